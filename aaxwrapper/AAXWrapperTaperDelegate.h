#pragma once
// AAXWrapperTaperDelegate<double>: the value mapping of a mirrored continuous parameter, done by the
// hosted controller so that the AAX host maps exactly as the VST3 parameter does.

#include "AAX_ITaperDelegate.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

template <typename T> class AAXWrapperTaperDelegate;

template <> class AAXWrapperTaperDelegate<double> : public AAX_ITaperDelegate<double>
{
public:
    // The controller is not counted: the wrapper keeps it alive longer than any parameter.
    AAXWrapperTaperDelegate(Steinberg::Vst::IEditController* controller, Steinberg::Vst::ParamID paramId)
        : controller(controller), paramId(paramId)
    {
    }

    AAXWrapperTaperDelegate* Clone() const override { return new AAXWrapperTaperDelegate(*this); }
    double GetMaximumValue() const override;
    double GetMinimumValue() const override;
    // The range is taken to rise with the normalised value.
    double ConstrainRealValue(double value) const override;
    double NormalizedToReal(double normalizedValue) const override;
    double RealToNormalized(double realValue) const override;

private:
    Steinberg::Vst::IEditController* controller;
    Steinberg::Vst::ParamID paramId;
};
