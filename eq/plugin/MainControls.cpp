/*
 * Places the meter and 13 knobs where the editor layout says and binds each knob to its parameter.
 * It also chains the knobs' keyboard focus. refreshMeters copies the engine's level to the meter.
 */
#include "MainControls.h"

#include "FocusOrder.h"
#include "MainProcessor.h"

namespace tolvan
{
MainControls::MainControls(ardixPluginSuite::PluginFilter& filterToUse)
    : filter(filterToUse), meter(juce::degreesToRadians(editorLayout::outputMeter.maxDegrees))
{
    const auto& meterBounds = editorLayout::outputMeter.bounds;
    meter.setBounds(meterBounds.x, meterBounds.y, meterBounds.width, meterBounds.height);
    addAndMakeVisible(meter);

    // Knob i takes layout entry i, so the knob array and the layout must stay in the same order.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& place = editorLayout::knobs[i];
        auto& knob = knobs[i];
        knob.setRotaryRange(juce::degreesToRadians(place.startDegrees),
                            juce::degreesToRadians(place.endDegrees));
        knob.setBounds(place.bounds.x, place.bounds.y, place.bounds.width, place.bounds.height);
        knob.setTitle(place.title);
        ardixPluginSuite::attachToParameter(filter, knob, place.parameterId);
        addAndMakeVisible(knob);
    }

    // Column by column, as laid out.
    ardixPluginSuite::FocusOrder order(knobs.front());
    // Each knob follows the one before it, so Tab moves in the array's column order.
    for (size_t i = 1; i < knobs.size(); ++i)
        order.then(knobs[i]);
}

MainControls::~MainControls() = default;

void MainControls::refreshMeters()
{
    // Without a processor, or with one that isn't a MainProcessor, the meter keeps its last level.
    if (auto* engine = dynamic_cast<MainProcessor*>(filter.getProcessor()))
        meter.setLevel(engine->getMeterLevel());
}
} // namespace tolvan
