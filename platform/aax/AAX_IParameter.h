#pragma once
// Stand-in for the SDK's parameter interface: identity, normalised value, steps, kind and text.
// SetNormalizedValue asks the host (through the automation controller, once there is one); the host
// answers with UpdateNormalizedValue.

#include "AAX_CString.h"
#include "AAX_Enums.h"

class AAX_IController;

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_CParamID Identifier() const = 0;
    virtual const AAX_CString& Name() const = 0;
    virtual bool Automatable() const = 0;

    virtual double GetNormalizedValue() const = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetNormalizedValue(double normalizedValue) = 0;
    virtual void UpdateNormalizedValue(double normalizedValue) = 0;

    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual void SetNumberOfSteps(uint32_t steps) = 0;
    virtual AAX_EParameterType GetType() const = 0;
    virtual void SetType(AAX_EParameterType type) = 0;

    virtual bool GetValueString(AAX_CString* valueString) const = 0;
    virtual bool GetValueString(int32_t maxNumChars, AAX_CString* valueString) const = 0;
    virtual bool GetNormalizedValueString(double normalizedValue, int32_t maxNumChars,
                                          AAX_CString* valueString) const = 0;
    virtual bool GetNormalizedValueFromString(const AAX_CString& valueString,
                                              double* normalizedValue) const = 0;

    virtual void SetAutomationController(AAX_IController* controller) = 0;
};
