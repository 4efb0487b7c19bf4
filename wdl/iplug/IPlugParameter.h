// IPlugParameter: the host-visible VST3 parameter of one IParam record. Title, unit text, step count,
// default and precision are taken from the record when it is made; text and value conversions go
// through the record's own curve. Texts are formatted and parsed in the C locale, whatever the host's.
#pragma once

#include "IParam.h"

#include "public.sdk/source/vst/vstparameters.h"

class IPlugParameter : public Steinberg::Vst::Parameter
{
public:
    static constexpr int kMaxValueTextLength = 31;

    // The record stays the caller's and must outlive this object.
    IPlugParameter(IParam* param, Steinberg::int32 id, Steinberg::int32 flags, Steinberg::int32 unitId);

    IParam* GetParam() const { return param; }

    OBJ_METHODS(IPlugParameter, Parameter)

    // A display text of the plain value truncated to an integer wins; otherwise the number with the
    // record's precision, sign reversed when it negates its display.
    void toString(Steinberg::Vst::ParamValue valueNormalized,
                  Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
    // Reads a leading decimal number (no nan, inf or hex), clamps it to the range and normalises it;
    // false, with valueNormalized untouched, when the text starts with no number.
    bool fromString(const Steinberg::Vst::TChar* string,
                    Steinberg::Vst::ParamValue& valueNormalized) const SMTG_OVERRIDE;
    // Unclamped, not rounded to the step.
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const SMTG_OVERRIDE;
    // Clamped to the range first.
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const SMTG_OVERRIDE;

private:
    IParam* param;
};
