// tolvan::PluginEditor and tolvan::MainControls on a real shell: geometry, knobs, focus order and the
// meter, with snapshots of the editor for people to look at.
#include "EqEditorLayout.h"
#include "EqParameters.h"
#include "EqPluginEditor.h"
#include "MainControls.h"
#include "MainProcessor.h"
#include "PluginEditorHeader.h"
#include "PluginFilter.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

// Gives this test binary its definition of the suite's product-name function.
juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Tolvan EQ";
}

namespace
{
using ardixPluginSuite::PluginFilter;
using Consent = quorindal::analytics::Model::Consent;

// Builds the shell from the EQ's parameter layout and its engine and editor factories, so the
// editor under test sits on a real parameter tree.
std::unique_ptr<PluginFilter> makeEq()
{
    return std::make_unique<PluginFilter>(tolvan::createParameterLayout(), tolvan::createEngine,
                                          tolvan::createEditor);
}

class EqEditorTest : public testing::Test
{
protected:
    // Members are initialised in declaration order, so the filter exists before the editor is
    // built over it, and the editor is destroyed first; swapping these two lines would build the
    // editor from an empty pointer.
    std::unique_ptr<PluginFilter> filter = makeEq();
    std::unique_ptr<tolvan::PluginEditor> editor = std::make_unique<tolvan::PluginEditor>(*filter);

    // Dereferences the cast without a check; only the frame test asserts that the content really
    // is a MainControls.
    tolvan::MainControls& controls() { return *dynamic_cast<tolvan::MainControls*>(editor->getContent()); }
};

TEST_F(EqEditorTest, IsTheFrameAroundTheArtworkAndTheControls)
{
    EXPECT_EQ(editor->getWidth(), 918);
    EXPECT_EQ(editor->getHeight(), 339);
    EXPECT_FALSE(editor->isResizable());
    ASSERT_NE(dynamic_cast<tolvan::MainControls*>(editor->getContent()), nullptr);
    // The content leaves 15 px on each side (15 + 888 + 15 = 918) and 40 px above and 15 below it
    // (40 + 284 + 15 = 339).
    EXPECT_EQ(editor->getContent()->getBounds(), juce::Rectangle<int>(15, 40, 888, 284));
}

TEST_F(EqEditorTest, KnobsSitWhereTheArtworkDrawsTheirScalesAndTurnThroughTheirRanges)
{
    // One entry per knob, in the layout's order.
    struct Expected
    {
        juce::Rectangle<int> bounds;
        int firstFrame;
        int lastFrame;
    };
    // -70..+60 degrees: frames 16..42; -135..+135: 3..57; -60..+70: 18..44; the default 0..60.
    const Expected expected[] = {
        {{36, 162, 46, 46}, 16, 42}, {{157, 40, 51, 51}, 0, 60},  {{159, 197, 46, 46}, 0, 60},
        {{284, 40, 51, 51}, 0, 60},  {{292, 130, 35, 35}, 3, 57}, {{286, 197, 46, 46}, 0, 60},
        {{408, 40, 51, 51}, 0, 60},  {{416, 130, 35, 35}, 3, 57}, {{410, 197, 46, 46}, 0, 60},
        {{534, 40, 51, 51}, 0, 60},  {{537, 197, 46, 46}, 0, 60}, {{652, 162, 46, 46}, 18, 44},
        {{795, 191, 51, 51}, 0, 60}};
    // The loop runs over the layout's knob list, so `expected` must hold one entry for each of its
    // knobs.
    for (size_t i = 0; i < tolvan::editorLayout::knobs.size(); ++i)
    {
        auto& knob = controls().getKnob(i);
        SCOPED_TRACE(knob.getTitle());
        EXPECT_EQ(knob.getTitle(), tolvan::editorLayout::knobs[i].title);
        EXPECT_EQ(knob.getBounds(), expected[i].bounds);
        // Focus order is the knob's index plus one, so tabbing follows the layout's order.
        EXPECT_EQ(knob.getExplicitFocusOrder(), static_cast<int>(i) + 1);
        // Driving the knob to each end of its range checks the filmstrip frame shown at both ends
        // of its travel.
        knob.setValue(knob.getMinimum());
        EXPECT_EQ(knob.getCurrentFrameIndex(), expected[i].firstFrame);
        knob.setValue(knob.getMaximum());
        EXPECT_EQ(knob.getCurrentFrameIndex(), expected[i].lastFrame);
    }
}

TEST_F(EqEditorTest, KnobsFollowTheirParametersBothWays)
{
    auto& tree = filter->getValueTreeState();
    auto* gain = tree.getParameter(tolvan::ParameterIds::gain);
    // Host to knob: the real -6 dB goes in as a normalised value and must come back out of the
    // knob in real units.
    gain->setValueNotifyingHost(gain->convertTo0to1(-6.0f));
    auto& outputKnob = controls().getKnob(12);
    EXPECT_NEAR(outputKnob.getValue(), -6.0, 1e-4);

    auto& lowMidQ = controls().getKnob(4);
    // With a synchronous notification the slider's listeners run before setValue returns, so the
    // parameter can be read straight away.
    lowMidQ.setValue(3.0, juce::sendNotificationSync);
    EXPECT_NEAR(tree.getRawParameterValue(tolvan::ParameterIds::lowMidQ)->load(), 3.0f, 1e-3f);
}

TEST_F(EqEditorTest, TheNeedleRestsUntilThereIsAnEngineThenShowsTheOutputLevel)
{
    auto& meter = controls().getMeter();
    controls().refreshMeters();
    // With no engine yet, the needle rests at -pi/6.
    EXPECT_FLOAT_EQ(meter.getNeedleAngle(), -juce::MathConstants<float>::pi / 6.0f);

    filter->prepareToPlay(48000.0, 1024);
    juce::AudioBuffer<double> block(2, 1024);
    juce::MidiBuffer midi;
    // Eight blocks of 1024 samples at 1.0 on both channels, so the meter has published a reading
    // near full scale.
    for (int i = 0; i < 8; ++i)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill(block.getWritePointer(c), 1.0, block.getNumSamples());
        filter->processBlock(block, midi);
    }
    controls().refreshMeters();
    EXPECT_GT(meter.getLevel(), 0.9f);
    filter->releaseResources();

    // The engine is gone: the needle keeps its last place.
    const auto last = meter.getLevel();
    controls().refreshMeters();
    // After releaseResources a refresh leaves the level exactly where it was.
    EXPECT_EQ(meter.getLevel(), last);
}

TEST_F(EqEditorTest, SnapshotsWithTheConsentFormAndWithout)
{
    EXPECT_TRUE(editor->getConsentForm().isVisible());
    // writeSnapshot hands back the image it wrote, so single pixels can be checked against known
    // colours.
    const auto withForm = testsupport::writeSnapshot(*editor, "eq-editor-consent-form");
    // The form's body, its border, and the header band stay as drawn.
    EXPECT_EQ(withForm.getPixelAt(226, 169).getARGB(), 0xFF303030u);
    EXPECT_EQ(withForm.getPixelAt(218, 169).getARGB(), 0xFF505050u);
    EXPECT_EQ(withForm.getPixelAt(600, 20).getARGB(), 0xFF000000u);

    // Granting consent through the model is enough to hide the form.
    editor->getConsentModel().setConsent(Consent::granted);
    EXPECT_FALSE(editor->getConsentForm().isVisible());
    const auto plain = testsupport::writeSnapshot(*editor, "eq-editor");
    // Without the overlay the artwork shows at full brightness.
    const auto darkened = withForm.getPixelAt(100, 300).getBrightness();
    // The overlay must darken this artwork pixel to less than 1/1.6 of its brightness without the
    // overlay.
    EXPECT_GT(plain.getPixelAt(100, 300).getBrightness(), darkened * 1.6f);

    // Calls the button's handler directly, as a click would, to open the preferences panel.
    editor->getHeader().getPreferencesButton().onClick();
    const auto preferences = testsupport::writeSnapshot(*editor, "eq-editor-preferences");
    EXPECT_EQ(preferences.getPixelAt(279, 79).getARGB(), 0xFF202020u) << "the panel's title band";
    EXPECT_EQ(preferences.getPixelAt(267, 200).getARGB(), 0xFF303030u) << "its body";
}
} // namespace
