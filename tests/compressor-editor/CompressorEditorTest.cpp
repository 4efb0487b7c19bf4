// corvane::PluginEditor, corvane::MainControls and the toggles on a real shell: geometry, bindings,
// focus order, the three needles, with snapshots of the editor for people to look at.
#include "CompressorEditorLayout.h"
#include "CompressorParameters.h"
#include "CompressorPluginEditor.h"
#include "MainControls.h"
#include "MainProcessor.h"
#include "PluginFilter.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

// The suite's getProductName is defined in the test binary and gives the name this build reports.
juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Corvane Compressor";
}

namespace
{
using ardixPluginSuite::PluginFilter;
using Consent = quorindal::analytics::Model::Consent;
namespace ids = corvane::ParameterIds;

constexpr float degrees(float radians)
{
    // Needle angles come back in radians, and the tests compare them in degrees.
    return radians * 180.0f / juce::MathConstants<float>::pi;
}

std::unique_ptr<PluginFilter> makeCompressor()
{
    // A full plug-in filter with the compressor's parameter layout, engine factory and editor
    // factory.
    return std::make_unique<PluginFilter>(corvane::createParameterLayout(), corvane::createEngine,
                                          corvane::createEditor);
}

class CompressorEditorTest : public testing::Test
{
protected:
    std::unique_ptr<PluginFilter> filter = makeCompressor();
    // Members initialise in declaration order, so the filter exists before the editor that takes
    // it by reference, and the editor is destroyed first.
    std::unique_ptr<corvane::PluginEditor> editor = std::make_unique<corvane::PluginEditor>(*filter);

    // The editor's content must be a MainControls for this dereference to hold.
    corvane::MainControls& controls() { return *dynamic_cast<corvane::MainControls*>(editor->getContent()); }

    void setParameter(const char* id, float realValue)
    {
        auto* parameter = filter->getValueTreeState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(realValue));
    }

    void processSilence()
    {
        // 1024 zero samples make one VST3 meter tick, so the engine's meters reach a first reading
        // on silence.
        juce::AudioBuffer<double> block(2, 1024);
        juce::MidiBuffer midi;
        block.clear();
        filter->processBlock(block, midi);
    }
};

TEST_F(CompressorEditorTest, IsTheFrameAroundTheArtworkAndTheControls)
{
    EXPECT_EQ(editor->getWidth(), 918);
    EXPECT_EQ(editor->getHeight(), 339);
    // The content sits inside a 15-pixel border left and right (15 + 888 + 15 = 918) and below a
    // 40-pixel band at the top (40 + 284 + 15 = 339).
    EXPECT_EQ(editor->getContent()->getBounds(), juce::Rectangle<int>(15, 40, 888, 284));

    // Indexed as getKnob numbers them, which follows the titles below, not the screen order; the
    // dry/wet knob is the smaller one at 46 pixels.
    const juce::Rectangle<int> knobBounds[] = {{35, 164, 51, 51}, {157, 52, 51, 51},  {157, 164, 51, 51},
                                               {284, 52, 51, 51}, {284, 164, 51, 51}, {777, 52, 51, 51},
                                               {780, 170, 46, 46}};
    const char* titles[] = {"Input Gain", "Ratio",       "Attack", "Threshold",
                            "Release",    "Makeup Gain", "Dry/Wet"};
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(controls().getKnob(i).getBounds(), knobBounds[i]);
        EXPECT_EQ(controls().getKnob(i).getTitle(), titles[i]);
    }
    EXPECT_EQ(controls().getMeteringSwitch().getBounds(), juce::Rectangle<int>(424, 183, 40, 31));
    EXPECT_EQ(controls().getMeteringSwitch().getTitle(), "Output Metering");
    EXPECT_EQ(controls().getAutoReleaseButton().getBounds(), juce::Rectangle<int>(228, 116, 32, 32));
    EXPECT_EQ(controls().getAutoReleaseButton().getTitle(), "Auto Release");
    EXPECT_EQ(controls().getLevelMeter().getBounds(), juce::Rectangle<int>(402, 76, 88, 39));
    // The threshold needle shares the level meter's face.
    EXPECT_EQ(controls().getThresholdMeter().getBounds(), controls().getLevelMeter().getBounds());
    EXPECT_EQ(controls().getGainReductionMeter().getBounds(), juce::Rectangle<int>(610, 122, 88, 39));
}

TEST_F(CompressorEditorTest, TabGoesThroughInputDetectorTimingOutputAndMetering)
{
    // Focus runs input gain, ratio, threshold, attack, release, auto release, make-up gain,
    // dry/wet, metering, so knobs 3 and 2 swap relative to their getKnob indices. Explicit focus
    // orders count from 1.
    juce::Component* expected[] = {
        &controls().getKnob(0), &controls().getKnob(1), &controls().getKnob(3),
        &controls().getKnob(2), &controls().getKnob(4), &controls().getAutoReleaseButton(),
        &controls().getKnob(5), &controls().getKnob(6), &controls().getMeteringSwitch()};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i]->getExplicitFocusOrder(), i + 1) << i;
}

TEST_F(CompressorEditorTest, TogglesFollowTheirParametersAndShowTheirFrame)
{
    auto& button = controls().getAutoReleaseButton();
    EXPECT_TRUE(button.getToggleState()) << "auto release is on by default";
    button.setToggleState(false, juce::sendNotificationSync); // as a click does
    // The raw value counts as on at 0.5 or above, so this checks that the click reached the
    // parameter.
    EXPECT_FALSE(filter->getValueTreeState().getRawParameterValue(ids::autoRelease)->load() >= 0.5f);

    auto& meteringSwitch = controls().getMeteringSwitch();
    EXPECT_FALSE(meteringSwitch.getToggleState());
    // Setting the parameter rather than the switch checks the binding in the other direction.
    setParameter(ids::ioMetering, 1.0f); // a state restore, say
    EXPECT_TRUE(meteringSwitch.getToggleState());
    // Frame 1 of the switch strip is the lit one: its picture differs from frame 0.
    const auto* strip = meteringSwitch.getFilmStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getNumFrames(), 2);
    // Each frame is 80 by 62 pixels, twice the switch's 40 by 31 bounds.
    EXPECT_EQ(strip->getFrame(1).getBounds(), juce::Rectangle<int>(0, 0, 80, 62));
}

TEST_F(CompressorEditorTest, NeedlesFollowTheEngineAndTheThresholdMarksTheInputScale)
{
    auto& threshold = controls().getThresholdMeter();
    EXPECT_EQ(threshold.findColour(ardixPluginSuite::MeterComponent::needleColourId).getARGB(), 0xffbf0b09u);
    EXPECT_EQ(controls().getLevelMeter().findColour(ardixPluginSuite::MeterComponent::needleColourId),
              juce::Colours::black);

    controls().refreshMeters(); // no engine yet: nothing moves, and nothing shows a reduction
    // At rest the level needle sits at -30 degrees, the threshold needle at -20, and the gain
    // reduction needle at +30, its no-reduction end.
    EXPECT_FLOAT_EQ(degrees(controls().getLevelMeter().getNeedleAngle()), -30.0f);
    EXPECT_FLOAT_EQ(degrees(threshold.getNeedleAngle()), -20.0f);
    EXPECT_FLOAT_EQ(degrees(controls().getGainReductionMeter().getNeedleAngle()), 30.0f);

    filter->prepareToPlay(48000.0, 1024);
    controls().refreshMeters(); // an engine that has not reached its first meter tick
    EXPECT_FLOAT_EQ(degrees(controls().getGainReductionMeter().getNeedleAngle()), 30.0f);

    // The threshold maps linearly at one degree per dB, with -30 dB at the centre, so -50 dB gives
    // -20 degrees and -10 dB gives +20.
    const std::pair<float, float> thresholdAngles[] = {{-50.0f, -20.0f}, {-30.0f, 0.0f}, {-10.0f, 20.0f}};
    for (auto [dB, angle] : thresholdAngles)
    {
        setParameter(ids::threshold, dB);
        controls().refreshMeters();
        EXPECT_NEAR(degrees(threshold.getNeedleAngle()), angle, 1e-3f) << dB;
    }
    EXPECT_TRUE(threshold.isVisible());
    // With I/O metering on, the level meter shows the output, so the threshold mark, which belongs
    // to the input scale, is hidden.
    setParameter(ids::ioMetering, 1.0f);
    controls().refreshMeters();
    EXPECT_FALSE(threshold.isVisible()) << "the level meter shows the output";

    // Silence gives no reduction, so after one tick the needle stays at +30 degrees.
    processSilence();
    controls().refreshMeters();
    EXPECT_NEAR(degrees(controls().getGainReductionMeter().getNeedleAngle()), 30.0f, 1e-3f) << "no reduction";
    // releaseResources pairs the prepareToPlay above.
    filter->releaseResources();
}

TEST_F(CompressorEditorTest, SnapshotsWithTheConsentFormAndWithout)
{
    // The first snapshot is taken before consent is decided and shows the consent form; denying
    // consent removes the form for the second.
    testsupport::writeSnapshot(*editor, "compressor-editor-consent-form");
    editor->getConsentModel().setConsent(Consent::denied);
    const auto plain = testsupport::writeSnapshot(*editor, "compressor-editor");
    // Pixel (600, 20) lies in the header band, above the content's top edge at 40.
    EXPECT_EQ(plain.getPixelAt(600, 20).getARGB(), 0xFF000000u) << "the header band";
}
} // namespace
