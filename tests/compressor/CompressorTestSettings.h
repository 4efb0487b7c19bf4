#pragma once

// The compressor engine's settings as one value, for tests that set an engine up by hand.

#include "CComp.h"

namespace corvanetest
{
// The parameter set's defaults.
struct Settings
{
    double inputGain = 0.0;
    double threshold = -10.0;
    double ratio = 1.5;
    double attack = 0.5;
    double release = 1.0;
    bool autoRelease = true;
    double makeUpGain = 0.0;
    bool outputMetering = false;
    double blend = 1.0; // 0..1
};

// The setters only store targets, which the engine picks up at its next block: the order is free.
inline void apply(corvane::CComp& engine, const Settings& s)
{
    engine.setInputGain(s.inputGain);
    engine.setRatio(s.ratio);
    engine.setThreshold(s.threshold);
    engine.setAutoRelease(s.autoRelease);
    engine.setAttack(s.attack);
    engine.setRelease(s.release);
    engine.setOutputMetering(s.outputMetering);
    engine.setMakeUpGain(s.makeUpGain);
    engine.setBlend(s.blend);
}
} // namespace corvanetest
