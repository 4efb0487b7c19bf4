/*
 * Turns a mirrored parameter's plain value into text and back through the hosted controller's
 * normalised conversions and string calls. MakeText serves both ValueToString forms, which differ
 * only in the separator put before the units.
 */
#include "AAXWrapperDisplayDelegate.h"

#include "AAXWrapper_Text.h"

#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

bool AAXWrapperDisplayDelegate<double>::MakeText(double value, const char* separator,
                                                 AAX_CString* valueString) const
try
{
    if (!valueString)
        return false;
    // The controller formats normalised values, so the plain value the host hands in is mapped
    // first.
    const ParamValue normalized = controller->plainParamToNormalized(paramId, value);
    String128 text{};
    if (controller->getParamStringByValue(paramId, normalized, text) != kResultOk)
        return false;
    std::string narrow;
    AAXWrapper_Text::Utf16ToUtf8(text, narrow);

    // The framework's product parameters have identifier = index.
    ParameterInfo info{};
    // Units are added only when the controller describes the parameter and its units text is not
    // empty; otherwise the bare value is kept.
    if (controller->getParameterInfo(static_cast<int32>(paramId), info) == kResultOk && info.units[0] != 0)
    {
        std::string units;
        AAXWrapper_Text::Utf16ToUtf8(info.units, units);
        narrow += separator;
        narrow += units;
    }
    valueString->Set(narrow.c_str());
    return true;
}
catch (...)
{
    return false;
}

bool AAXWrapperDisplayDelegate<double>::ValueToString(double value, AAX_CString* valueString) const
{
    return MakeText(value, " ", valueString);
}

bool AAXWrapperDisplayDelegate<double>::ValueToString(double value, int32_t /*maxNumChars*/,
                                                      AAX_CString* valueString) const
{
    return MakeText(value, "", valueString);
}

bool AAXWrapperDisplayDelegate<double>::StringToValue(const AAX_CString& valueString, double* value) const
try
{
    if (!value)
        return false;
    TChar text[kMaxParsedUnits + 1] = {};
    // The buffer starts zeroed and the conversion is limited to its length.
    AAXWrapper_Text::Utf8ToUtf16(valueString.Get(), reinterpret_cast<char16*>(text), kMaxParsedUnits + 1);
    ParamValue normalized = 0.0;
    if (controller->getParamValueByString(paramId, text, normalized) != kResultOk)
    {
        *value = 0.0;
        return false;
    }
    *value = controller->normalizedParamToPlain(paramId, normalized);
    return true;
}
catch (...)
{
    if (value)
        *value = 0.0;
    return false;
}
