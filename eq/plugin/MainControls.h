#pragma once

#include "EqEditorLayout.h"
#include "MeterComponent.h"
#include "PluginFilter.h"
#include "Slider.h"

#include <array>

namespace tolvan
{
/** The EQ's controls on its 888 x 284 content area: the 13 knobs bound to their parameters and the
    output meter. The background artwork draws the scales; this paints nothing itself. */
class MainControls : public juce::Component
{
public:
    explicit MainControls(ardixPluginSuite::PluginFilter& filter);
    ~MainControls() override;

    /** Moves the needle to the engine's published level; without an engine it stays where it is. */
    void refreshMeters();

    ardixPluginSuite::Slider& getKnob(size_t index) { return knobs[index]; }
    ardixPluginSuite::MeterComponent& getMeter() { return meter; }

private:
    ardixPluginSuite::PluginFilter& filter;
    ardixPluginSuite::MeterComponent meter;
    std::array<ardixPluginSuite::Slider, editorLayout::knobs.size()> knobs;
};
} // namespace tolvan
