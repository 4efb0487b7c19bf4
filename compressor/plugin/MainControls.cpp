/*
 * Sets up the compressor's controls from the positions in editorLayout. Each meter gets its angle
 * limit in radians, and each knob and toggle is placed, titled and attached to its parameter. The
 * keyboard focus order is then chained. On each editor tick, refreshMeters reads the engine's
 * meter values and the threshold parameter.
 */
#include "MainControls.h"

#include "FocusOrder.h"
#include "MainProcessor.h"

namespace corvane
{
namespace
{
void place(juce::Component& component, const ardixPluginSuite::layout::Bounds& bounds)
{
    component.setBounds(bounds.x, bounds.y, bounds.width, bounds.height);
}

juce::AudioProcessorValueTreeState& treeOf(ardixPluginSuite::PluginFilter& filter)
{
    return filter.getValueTreeState();
}
} // namespace

// The parameter pointers read filter in this initialiser list, so filter must stay declared before
// them. A missing parameter or one of another type leaves a null pointer, which refreshMeters
// checks.
MainControls::MainControls(ardixPluginSuite::PluginFilter& filterToUse)
    : filter(filterToUse), levelMeter(juce::degreesToRadians(editorLayout::levelMeter.maxDegrees)),
      gainReductionMeter(juce::degreesToRadians(editorLayout::gainReductionMeter.maxDegrees)),
      thresholdMeter(juce::degreesToRadians(editorLayout::thresholdMeter.maxDegrees)),
      thresholdParameter(
          dynamic_cast<juce::AudioParameterFloat*>(treeOf(filter).getParameter(ParameterIds::threshold))),
      meteringParameter(
          dynamic_cast<juce::AudioParameterBool*>(treeOf(filter).getParameter(ParameterIds::ioMetering)))
{
    place(levelMeter, editorLayout::levelMeter.bounds);
    addAndMakeVisible(levelMeter);
    place(gainReductionMeter, editorLayout::gainReductionMeter.bounds);
    gainReductionMeter.setLevel(1.0f); // no reduction until an engine says otherwise
    addAndMakeVisible(gainReductionMeter);
    thresholdMeter.setColour(ardixPluginSuite::MeterComponent::needleColourId,
                             juce::Colour(thresholdNeedleColour));
    place(thresholdMeter, editorLayout::thresholdMeter.bounds);
    addAndMakeVisible(thresholdMeter);

    // knobs[i] takes the layout's i-th entry, so the knob array follows the layout's construction
    // order.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& knobPlace = editorLayout::knobs[i];
        place(knobs[i], knobPlace.bounds);
        knobs[i].setTitle(knobPlace.title);
        ardixPluginSuite::attachToParameter(filter, knobs[i], knobPlace.parameterId);
        addAndMakeVisible(knobs[i]);
    }

    for (auto [toggle, layout] :
         {std::pair<ardixPluginSuite::ToggleButton*, const ardixPluginSuite::layout::Toggle*>{
              &meteringSwitch, &editorLayout::meteringSwitch},
          {&autoReleaseButton, &editorLayout::autoReleaseButton}})
    {
        place(*toggle, layout->bounds);
        toggle->setTitle(layout->title);
        ardixPluginSuite::attachToParameter(filter, *toggle, layout->parameterId);
        addAndMakeVisible(*toggle);
    }

    // Input, the detector's top row, then timing, output and metering.
    enum Knob : size_t
    {
        // These values must follow editorLayout::knobs' order (inputGain 0, ratio 1, attack 2,
        // threshold 3), not the focus order below.
        inputGain,
        ratio,
        attack,
        threshold,
        release,
        makeUpGain,
        blend
    };
    // Each then() places the next control after the previous one: ratio and threshold first, then
    // attack and release.
    ardixPluginSuite::FocusOrder(knobs[inputGain])
        .then(knobs[ratio])
        .then(knobs[threshold])
        .then(knobs[attack])
        .then(knobs[release])
        .then(autoReleaseButton)
        .then(knobs[makeUpGain])
        .then(knobs[blend])
        .then(meteringSwitch);
}

MainControls::~MainControls() = default;

void MainControls::refreshMeters()
{
    // Without a processor, or with one that is not a MainProcessor, every needle keeps its last
    // position.
    auto* engine = dynamic_cast<MainProcessor*>(filter.getProcessor());
    if (engine == nullptr)
        return;
    levelMeter.setLevel(engine->getLevelMeter());
    gainReductionMeter.setLevel(engine->getGainReductionMeter());
    // The threshold marks the input level: shown only while the level meter shows the input.
    if (meteringParameter != nullptr)
        thresholdMeter.setVisible(!meteringParameter->get());
    // The threshold's linear -50 to -10 dB range maps to 0 to 1. For example, -30 dB gives (−30 +
    // 50) / 40 = 0.5, the middle of the needle's ±20 degree swing.
    if (thresholdParameter != nullptr)
        thresholdMeter.setLevel(thresholdParameter->convertTo0to1(thresholdParameter->get()));
}
} // namespace corvane
