#pragma once

#include "CompressorEditorLayout.h"
#include "MeterComponent.h"
#include "PluginFilter.h"
#include "Slider.h"
#include "ToggleSwitch.h"

#include <array>

namespace corvane
{
/** The compressor's controls on its 888 x 284 content area: seven knobs, the metering switch, the auto
    release button and three needles (level, gain reduction, and the threshold over the level dial). */
class MainControls : public juce::Component
{
public:
    explicit MainControls(ardixPluginSuite::PluginFilter& filter);
    ~MainControls() override;

    /** Moves the needles to the engine's published values; without an engine they stay put. */
    void refreshMeters();

    ardixPluginSuite::Slider& getKnob(size_t index) { return knobs[index]; }
    ardixPluginSuite::MeterComponent& getLevelMeter() { return levelMeter; }
    ardixPluginSuite::MeterComponent& getGainReductionMeter() { return gainReductionMeter; }
    ardixPluginSuite::MeterComponent& getThresholdMeter() { return thresholdMeter; }
    ardixPluginSuite::ToggleSwitch& getMeteringSwitch() { return meteringSwitch; }
    ardixPluginSuite::ToggleButton& getAutoReleaseButton() { return autoReleaseButton; }

    /** The threshold needle's colour. */
    static constexpr uint32_t thresholdNeedleColour = 0xffbf0b09;

private:
    ardixPluginSuite::PluginFilter& filter;
    ardixPluginSuite::MeterComponent levelMeter;
    ardixPluginSuite::MeterComponent gainReductionMeter;
    ardixPluginSuite::MeterComponent thresholdMeter;
    juce::AudioParameterFloat* thresholdParameter;
    juce::AudioParameterBool* meteringParameter;
    std::array<ardixPluginSuite::Slider, editorLayout::knobs.size()> knobs;
    ardixPluginSuite::ToggleSwitch meteringSwitch;
    ardixPluginSuite::ToggleButton autoReleaseButton;
};
} // namespace corvane
