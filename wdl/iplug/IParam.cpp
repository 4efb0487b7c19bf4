/*
 * Holds one parameter's definition and value, and converts between the host's 0..1 range and plain
 * values. InitDouble, or InitBool which goes through it, fills the record. The curve is a power
 * shape over [min, max] until any mapping point exists; from then on it is straight lines between
 * the points. SetNormalized passes incoming values through FromNormalizedParam and Constrain
 * before storing them, and GetNormalized clamps and converts back. Display texts replace the
 * number for integer plain values.
 */
#include "IParam.h"

#include <cmath>
#include <cstring>

namespace
{
// Copies at most kMaxTextLength characters and always terminates, so dest needs kMaxTextLength + 1
// bytes; a null source gives an empty text.
void CopyText(char* dest, const char* src)
{
    if (!src)
        src = "";
    std::strncpy(dest, src, IParam::kMaxTextLength);
    dest[IParam::kMaxTextLength] = '\0';
}
} // namespace

bool IParam::TruncateToInt32(double v, int32_t* result)
{
    // The comparison fails for NaN too.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return false;
    *result = static_cast<int32_t>(v);
    return true;
}

void IParam::InitDouble(const char* newName, double defaultVal, double minVal, double maxVal, double newStep,
                        const char* newLabel, const char* /*newGroup*/, double newShape)
{
    if (type == kTypeNone)
        type = kTypeDouble;
    CopyText(name, newName);
    CopyText(label, newLabel);
    group[0] = '\0';
    // Stored before min and max change, so the default is not clamped here.
    SetValue(defaultVal);
    defaultValue = defaultVal;
    min = minVal;
    // The range is at least one step wide, measured with the step being defined now.
    max = maxVal < minVal + newStep ? minVal + newStep : maxVal;
    step = newStep;
    isReadOnly = false;

    displayPrecision = 0;
    // Counts the decimal places of the step, at most 6: a step of 0.5 gives 1 (0.5, then 5), and a
    // whole step gives 0.
    for (double s = step; s != std::floor(s) && displayPrecision < 6; s *= 10.0)
        ++displayPrecision;

    // A zero shape keeps the previous one, which ToNormalizedParam divides by.
    if (newShape != 0.0)
        shape = newShape;
}

void IParam::InitBool(const char* newName, bool defaultVal, const char* newLabel, const char* newGroup)
{
    // Set first so that InitDouble keeps it; the step of 1 then makes Constrain round every value
    // to 0 or 1.
    if (type == kTypeNone)
        type = kTypeBool;
    InitDouble(newName, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, newLabel, newGroup);
}

void IParam::SetDisplayText(int32_t displayValue, const char* text)
{
    DisplayText entry{};
    entry.value = displayValue;
    CopyText(entry.text, text);
    displayTexts.push_back(entry);
}

void IParam::AddMappingPoint(double normalised, double plain)
{
    // Keeps the points in ascending normalised order; a new point goes before existing points that
    // have the same normalised value.
    auto it = mappingPoints.begin();
    while (it != mappingPoints.end() && it->normalised < normalised)
        ++it;
    mappingPoints.insert(it, MappingPoint{normalised, plain});
}

double IParam::FromNormalizedParam(double n) const
{
    // Example: min 0, max 100, shape 2 and n 0.5 give 25.
    if (mappingPoints.empty())
        return min + (max - min) * std::pow(n, shape);

    // Outside the points the curve stays flat at the first or last plain value. With points (0,
    // 0), (0.5, 10) and (1, 100), n 0.75 gives 10 + 90 * 0.25 / 0.5 = 55.
    if (n <= mappingPoints.front().normalised)
        return mappingPoints.front().plain;
    for (size_t i = 1; i < mappingPoints.size(); ++i)
    {
        const MappingPoint& p = mappingPoints[i];
        if (p.normalised >= n)
        {
            // An exact hit returns here, which also stops two points with the same normalised
            // value from dividing by zero.
            if (n == p.normalised)
                return p.plain;
            const MappingPoint& q = mappingPoints[i - 1];
            return q.plain + (p.plain - q.plain) * (n - q.normalised) / (p.normalised - q.normalised);
        }
    }
    return mappingPoints.back().plain;
}

double IParam::ToNormalizedParam(double v) const
{
    // Inverse of the power curve: 25 in 0..100 with shape 2 gives sqrt(0.25) = 0.5. The walk below
    // assumes plain values rise along the points.
    if (mappingPoints.empty())
        return std::pow((v - min) / (max - min), 1.0 / shape);

    if (v <= mappingPoints.front().plain)
        return mappingPoints.front().normalised;
    for (size_t i = 1; i < mappingPoints.size(); ++i)
    {
        const MappingPoint& p = mappingPoints[i];
        if (p.plain >= v)
        {
            if (v == p.plain)
                return p.normalised;
            const MappingPoint& q = mappingPoints[i - 1];
            return q.normalised + (p.normalised - q.normalised) * (v - q.plain) / (p.plain - q.plain);
        }
    }
    return mappingPoints.back().normalised;
}

double IParam::Clamp(double plain) const
{
    if (std::isnan(plain) || plain < min)
        return min;
    if (plain > max)
        return max;
    return plain;
}

double IParam::Constrain(double plain) const
{
    if (type != kTypeDouble && !std::isnan(plain))
        plain = std::floor(plain / step + 0.5) * step;
    return Clamp(plain);
}

void IParam::SetNormalized(double normalised)
{
    // A host or editor value outside [0, 1], or NaN, must not carry the DSP outside the range.
    if (std::isnan(normalised))
        return;
    normalised = normalised < 0.0 ? 0.0 : (normalised > 1.0 ? 1.0 : normalised);
    const double plain = FromNormalizedParam(normalised);
    // A curve that yields NaN leaves the stored value unchanged.
    if (std::isnan(plain))
        return;
    SetValue(Constrain(plain));
}

double IParam::GetNormalized(double plain) const
{
    // Clamping first keeps the power curve's base inside [0, 1].
    return ToNormalizedParam(Clamp(plain));
}

const char* IParam::GetDisplayTextForValue(double plain) const
{
    int32_t key = 0;
    // Plain values truncate to their key, so 2.7 finds the entry for 2; NaN or a value outside
    // int32 finds none.
    if (!TruncateToInt32(plain, &key))
        return nullptr;
    for (const DisplayText& entry : displayTexts)
    {
        if (entry.value == key && entry.text[0] != '\0')
            return entry.text;
    }
    return nullptr;
}

const char* IParam::GetDisplayText(int index, int32_t* displayValue) const
{
    if (index < 0 || index >= GetNDisplayTexts())
        return nullptr;
    if (displayValue)
        *displayValue = displayTexts[static_cast<size_t>(index)].value;
    return displayTexts[static_cast<size_t>(index)].text;
}

const IParam::MappingPoint* IParam::GetMappingPoint(int index) const
{
    if (index < 0 || index >= GetNMappingPoints())
        return nullptr;
    return &mappingPoints[static_cast<size_t>(index)];
}

const char* IParam::GetLabelForHost() const
{
    // The label is left out when a display text replaces the number.
    return GetDisplayTextForValue(GetValue()) ? "" : label;
}
