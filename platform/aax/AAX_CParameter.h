/*
 * Holds one parameter's state as a normalised value in 0..1. It converts through its own clones of
 * a taper (normalised to real) and a display (real to text), so the caller's delegates need not
 * outlive it. Setting the value goes to the automation controller when one is attached and is
 * stored directly otherwise; the update path always stores directly.
 */
#pragma once
// Stand-in for the SDK's parameter of a real type (bool, int or double) with its own copies of a taper
// and a display delegate.

#include "AAX_IController.h"
#include "AAX_IDisplayDelegate.h"
#include "AAX_IParameter.h"
#include "AAX_ITaperDelegate.h"

#include <memory>
#include <string>

template <typename T> class AAX_CParameter : public AAX_IParameter
{
public:
    // A null identifier becomes an empty string.
    AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taperDelegate, const AAX_IDisplayDelegate<T>& displayDelegate,
                   bool automatable)
        : id(identifier ? identifier : ""), displayName(name), taper(taperDelegate.Clone()),
          display(displayDelegate.Clone()), isAutomatable(automatable)
    {
        // The default is clamped by the taper before it is normalised, so a default outside the
        // range starts the parameter at the nearer end.
        defaultNormalized = taper->RealToNormalized(taper->ConstrainRealValue(defaultValue));
        normalized = defaultNormalized;
    }

    AAX_CParamID Identifier() const override { return id.c_str(); }
    const AAX_CString& Name() const override { return displayName; }
    bool Automatable() const override { return isAutomatable; }

    double GetNormalizedValue() const override { return normalized; }
    double GetNormalizedDefaultValue() const override { return defaultNormalized; }
    void SetNormalizedValue(double normalizedValue) override
    {
        // With a controller, the stored value stays as it is here; only UpdateNormalizedValue
        // changes it.
        if (automation)
            automation->PostSetValueRequest(id.c_str(), normalizedValue);
        else
            UpdateNormalizedValue(normalizedValue);
    }
    // Values outside 0..1 are clamped: 1.3 stores 1.0, and -0.2 stores 0.0.
    void UpdateNormalizedValue(double normalizedValue) override
    {
        // NaN compares false both ways and would stay NaN; it reads as 0.
        normalized = normalizedValue > 1.0 ? 1.0 : (normalizedValue >= 0.0 ? normalizedValue : 0.0);
    }

    // Steps and type are only stored; no conversion in this class uses them.
    uint32_t GetNumberOfSteps() const override { return steps; }
    void SetNumberOfSteps(uint32_t newSteps) override { steps = newSteps; }
    AAX_EParameterType GetType() const override { return type; }
    void SetType(AAX_EParameterType newType) override { type = newType; }

    // The real value is worked out from the normalised one on each call; no real value is stored.
    T GetValue() const { return taper->NormalizedToReal(normalized); }
    bool GetValueString(AAX_CString* valueString) const override
    {
        return display->ValueToString(GetValue(), valueString);
    }
    bool GetValueString(int32_t maxNumChars, AAX_CString* valueString) const override
    {
        return display->ValueToString(GetValue(), maxNumChars, valueString);
    }
    bool GetNormalizedValueString(double normalizedValue, int32_t maxNumChars,
                                  AAX_CString* valueString) const override
    {
        // Formats any normalised value given to it, not the stored one, and leaves the stored
        // state unchanged.
        return display->ValueToString(taper->NormalizedToReal(normalizedValue), maxNumChars, valueString);
    }
    bool GetNormalizedValueFromString(const AAX_CString& valueString, double* normalizedValue) const override
    {
        T value{};
        // On a parse failure *normalizedValue stays untouched; a parsed value outside the range is
        // clamped first, so "15" on a 0 to 10 linear taper gives 1.0.
        if (!normalizedValue || !display->StringToValue(valueString, &value))
            return false;
        *normalizedValue = taper->RealToNormalized(taper->ConstrainRealValue(value));
        return true;
    }

    // The pointer is only kept, not owned.
    void SetAutomationController(AAX_IController* controller) override { automation = controller; }

    const AAX_ITaperDelegate<T>& TaperDelegate() const { return *taper; }
    const AAX_IDisplayDelegate<T>& DisplayDelegate() const { return *display; }

private:
    std::string id;
    AAX_CString displayName;
    // The owned clones make the parameter itself non-copyable.
    std::unique_ptr<AAX_ITaperDelegate<T>> taper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> display;
    bool isAutomatable;
    double normalized = 0.0;
    double defaultNormalized = 0.0;
    uint32_t steps = 0;
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    AAX_IController* automation = nullptr;
};
