#pragma once

#include "CompressorParameters.h"

#include "ParameterTreeOwner.h"

/** The compressor's parameter tree with a bare processor to own it, as the shell owns it in the plug-in. */
class CompressorTree : public testsupport::ParameterTreeOwner
{
public:
    CompressorTree() : ParameterTreeOwner(corvane::createParameterLayout()) {}

    juce::RangedAudioParameter& parameter(const char* id) const { return *tree.getParameter(id); }

    /** Sets a parameter to a real value the way the host or the editor does: listeners run synchronously. */
    void set(const char* id, float realValue)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(realValue));
    }
};
