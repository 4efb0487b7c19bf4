#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// One parameter record: range, curve, display texts and the conversions between plain and normalised
// values. The value is atomic because the processor's copy is read by the host's main thread (state)
// while the audio thread writes it (automation).
class IParam
{
public:
    enum EParamType : int32_t
    {
        kTypeNone = 0,
        kTypeBool = 1,
        // Nothing here makes the next two; the editor's text entry and value menu still tell them apart.
        kTypeInt = 2,
        kTypeEnum = 3,
        kTypeDouble = 4
    };

    static constexpr int kMaxTextLength = 31;

    struct DisplayText
    {
        int32_t value;
        char text[kMaxTextLength + 1];
    };

    struct MappingPoint
    {
        double normalised;
        double plain;
    };

    IParam() = default;
    IParam(const IParam&) = delete;
    IParam& operator=(const IParam&) = delete;

    void InitDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                    const char* label = "", const char* group = "", double shape = 1.0);
    // A two-position switch over 0..1: whatever value comes in, from host, editor or state, lands on 0 or 1.
    void InitBool(const char* name, bool defaultValue, const char* label = "", const char* group = "");
    void SetDisplayText(int32_t value, const char* text);
    void AddMappingPoint(double normalised, double plain);

    double FromNormalizedParam(double normalised) const;
    double ToNormalizedParam(double plain) const;
    // Ignores NaN; clamps the argument to [0, 1] and the result to [min, max].
    void SetNormalized(double normalised);
    double GetNormalized() const { return GetNormalized(GetValue()); }
    double GetNormalized(double plain) const;
    const char* GetLabelForHost() const;

    // The text shown for a plain value instead of a number, or null when there is none.
    const char* GetDisplayTextForValue(double plain) const;
    int GetNDisplayTexts() const { return static_cast<int>(displayTexts.size()); }
    // The text of entry index (null outside the list); its value goes to *value when value is not null.
    const char* GetDisplayText(int index, int32_t* value) const;
    int GetNMappingPoints() const { return static_cast<int>(mappingPoints.size()); }
    const MappingPoint* GetMappingPoint(int index) const;

    // Stores a plain value as it stands; callers clamp.
    void SetValue(double plain) { value.store(plain, std::memory_order_relaxed); }
    double GetValue() const { return value.load(std::memory_order_relaxed); }
    // A plain value limited to [min, max]; NaN gives min.
    double Clamp(double plain) const;
    // A plain value as this record holds it: clamped and, unless continuous, on a step.
    double Constrain(double plain) const;

    EParamType GetType() const { return type; }
    double GetMin() const { return min; }
    double GetMax() const { return max; }
    double GetStep() const { return step; }
    double GetShape() const { return shape; }
    double GetDefault() const { return defaultValue; }
    int32_t GetDisplayPrecision() const { return displayPrecision; }
    const char* GetName() const { return name; }
    const char* GetLabel() const { return label; }
    const char* GetGroup() const { return group; }
    bool GetNegateDisplay() const { return negateDisplay; }
    bool GetCanAutomate() const { return canAutomate; }
    bool IsReadOnly() const { return isReadOnly; }

    void SetNegateDisplay(bool negate) { negateDisplay = negate; }
    void SetCanAutomate(bool automate) { canAutomate = automate; }
    void SetIsReadOnly(bool readOnly) { isReadOnly = readOnly; }

    // v truncated towards zero, when it is a number inside the int32 range.
    static bool TruncateToInt32(double v, int32_t* result);

private:
    EParamType type = kTypeNone;
    std::atomic<double> value{0.0};
    double min = 0.0;
    double max = 1.0;
    double step = 1.0;
    double shape = 1.0;
    double defaultValue = 0.0;
    int32_t displayPrecision = 0;
    char name[kMaxTextLength + 1] = {};
    char label[kMaxTextLength + 1] = {};
    char group[kMaxTextLength + 1] = {};
    bool negateDisplay = false;
    bool canAutomate = true;
    bool isReadOnly = false;
    std::vector<DisplayText> displayTexts;
    std::vector<MappingPoint> mappingPoints;
};
