#pragma once
// AAXWrapperDisplayDelegate<double>: the texts of a mirrored continuous parameter, made and read by the
// hosted controller, with the parameter's units behind the value. The host calls these through the SDK,
// so they throw nothing: running out of memory makes no text and reads none.

#include "AAX_IDisplayDelegate.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

template <typename T> class AAXWrapperDisplayDelegate;

template <> class AAXWrapperDisplayDelegate<double> : public AAX_IDisplayDelegate<double>
{
public:
    // Texts the host hands in are read up to this many UTF-16 units.
    static constexpr int kMaxParsedUnits = 1023;

    // The controller is not counted: the wrapper keeps it alive longer than any parameter.
    AAXWrapperDisplayDelegate(Steinberg::Vst::IEditController* controller, Steinberg::Vst::ParamID paramId)
        : controller(controller), paramId(paramId)
    {
    }

    AAXWrapperDisplayDelegate* Clone() const override { return new AAXWrapperDisplayDelegate(*this); }
    // Value, one blank, units; false (text untouched) when the controller makes no text.
    bool ValueToString(double value, AAX_CString* valueString) const override;
    // Value directly followed by the units; the limit is not applied.
    bool ValueToString(double value, int32_t maxNumChars, AAX_CString* valueString) const override;
    // False and 0 when the controller cannot read the text.
    bool StringToValue(const AAX_CString& valueString, double* value) const override;

private:
    bool MakeText(double value, const char* separator, AAX_CString* valueString) const;

    Steinberg::Vst::IEditController* controller;
    Steinberg::Vst::ParamID paramId;
};
