/*
 * Produces a parameter value's display string, either from its display texts or as a formatted
 * number.
 */
#include "ParamText.h"

#include "IParam.h"

#include <cstdio>

void FormatParamValue(const IParam& param, double plain, bool useDisplayTexts, char* text, int size)
{
    if (!text || size <= 0)
        return;
    if (useDisplayTexts)
    {
        if (const char* display = param.GetDisplayTextForValue(plain))
        {
            std::snprintf(text, static_cast<size_t>(size), "%s", display);
            return;
        }
    }
    // Zero is not negated, so a negated display never shows "-0".
    const double shown = (param.GetNegateDisplay() && plain != 0.0) ? -plain : plain;
    int32_t whole = 0;
    if (param.GetDisplayPrecision() == 0 && IParam::TruncateToInt32(shown, &whole))
        std::snprintf(text, static_cast<size_t>(size), "%d", whole);
    else
        std::snprintf(text, static_cast<size_t>(size), "%.*f", param.GetDisplayPrecision(), shown);
}
