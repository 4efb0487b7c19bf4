#include "IPlugParameter.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int kMaxTextChars = 127; // a String128 less its terminator

// Widens through unsigned char: char is signed here and would turn 0xE9 into 0xFFE9.
void Widen(const char* text, TChar* out, int capacity)
{
    int i = 0;
    for (; text && text[i] != 0 && i < capacity - 1; ++i)
        out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

locale_t CLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

// Switches this thread to the C locale for the scope, so a host running in de_DE still gets "175.0".
class ScopedCLocale
{
public:
    ScopedCLocale() : previous(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(previous); }

private:
    locale_t previous;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The span of a leading decimal number: [sign] digits [. digits] [e [sign] digits]. Nothing else is
// taken, so "nan", "inf" and "0x10" (read as 0) cannot slip through strtod.
int LeadingNumberLength(const char* text)
{
    int i = 0;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    int digits = 0;
    while (IsDigit(text[i]))
        ++i, ++digits;
    if (text[i] == '.')
    {
        ++i;
        while (IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (text[i] == 'e' || text[i] == 'E')
    {
        int j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        if (IsDigit(text[j]))
        {
            while (IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}
} // namespace

IPlugParameter::IPlugParameter(IParam* record, int32 id, int32 flags, int32 unitId) : param(record)
{
    Widen(param->GetName(), info.title, kMaxTextChars + 1);
    info.shortTitle[0] = 0;
    Widen(param->GetLabelForHost(), info.units, kMaxTextChars + 1);

    int32_t steps = 0;
    if (param->GetType() != IParam::kTypeDouble &&
        !IParam::TruncateToInt32(param->GetMax() - param->GetMin(), &steps))
        steps = 0;
    info.stepCount = steps;

    // Below the minimum the inverse of a shaped curve is NaN; a host must never see that as a default.
    double defaultNormalized = param->ToNormalizedParam(param->GetDefault());
    if (std::isnan(defaultNormalized))
        defaultNormalized = param->GetNormalized(param->GetDefault());
    info.defaultNormalizedValue = defaultNormalized;
    valueNormalized = defaultNormalized;

    precision = param->GetDisplayPrecision();
    info.id = static_cast<ParamID>(id);
    info.flags = flags;
    info.unitId = unitId;
}

void IPlugParameter::toString(ParamValue normalized, String128 string) const
{
    // A switch shows the position the value would take, not the text of a value it never holds.
    double plain = param->FromNormalizedParam(normalized);
    if (param->GetType() != IParam::kTypeDouble)
        plain = param->Constrain(plain);
    if (const char* displayText = param->GetDisplayTextForValue(plain))
    {
        Widen(displayText, string, 128);
        return;
    }

    const double shown = param->GetNegateDisplay() ? -plain : plain;
    char text[kMaxValueTextLength + 1] = {};
    {
        ScopedCLocale cLocale;
        int32_t truncated = 0;
        if (precision > 0)
            std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(precision), shown);
        else if (IParam::TruncateToInt32(shown, &truncated))
            std::snprintf(text, sizeof(text), "%d", static_cast<int>(truncated));
        else
            std::snprintf(text, sizeof(text), "%.0f", std::trunc(shown)); // beyond int32: no undefined cast
    }
    Widen(text, string, 128);
}

bool IPlugParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (!string)
        return false;
    char text[kMaxTextChars + 1] = {};
    int length = 0;
    for (; string[length] != 0 && length < kMaxTextChars; ++length)
        text[length] = string[length] < 0x80 ? static_cast<char>(string[length]) : '_';

    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    const int numberLength = LeadingNumberLength(start);
    if (numberLength == 0)
        return false;

    char number[kMaxTextChars + 1] = {};
    for (int i = 0; i < numberLength; ++i)
        number[i] = start[i];
    const double value = strtod_l(number, nullptr, CLocale()); // overflow gives +-HUGE_VAL, clamped below
    normalized = param->GetNormalized(value);
    return true;
}

ParamValue IPlugParameter::toPlain(ParamValue normalized) const
{
    return param->FromNormalizedParam(normalized);
}

ParamValue IPlugParameter::toNormalized(ParamValue plain) const
{
    return param->GetNormalized(plain);
}
