// ardixPluginSuite::PluginEditor: the frame's geometry, which dialog shows when, the consent choice
// reaching every editor, focus and accessibility behind a dialog, the timer and the teardown.
#include "EditorFixture.h"
#include "PluginEditorHeader.h"

#include <gtest/gtest.h>

// Gives this test binary a definition of the suite's getProductName; the filter's getName returns
// this string, as the FixedAnswers test in PluginFilterTest.cpp checks.
juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Test Product";
}

namespace
{
using editortest::TestEditor;
using Consent = quorindal::analytics::Model::Consent;

// Each test gets a fresh filter from editortest::makeFilter and an editor built on it; members are
// destroyed in reverse order, so the editor goes before the filter it refers to.
class PluginEditorTest : public testing::Test
{
protected:
    std::unique_ptr<ardixPluginSuite::PluginFilter> filter = editortest::makeFilter();
    std::unique_ptr<TestEditor> editor = std::make_unique<TestEditor>(*filter);
};

TEST_F(PluginEditorTest, FramesTheArtworkWithHeaderAndMargins)
{
    // The numbers frame an 888×284 content area: 918 = 15 + 888 + 15 across, and 339 = 40 header +
    // 284 + 15 bottom margin down.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 918, 339));
    EXPECT_EQ(editor->getContent()->getBounds(), juce::Rectangle<int>(15, 40, 888, 284));
    EXPECT_EQ(editor->getHeader().getBounds(), juce::Rectangle<int>(0, 0, 918, 40));
    EXPECT_EQ(editor->getOverlay().getBounds(), editor->getLocalBounds());
    // Both dialogs sit where centring in the 918×339 editor puts them: (918 − 400) / 2 = 259 and
    // (339 − 200) / 2 = 69.5 taken as 69 for the panel, (918 − 482) / 2 = 218 and (339 − 270) / 2
    // = 34.5 taken as 34 for the form.
    EXPECT_EQ(editor->getPreferencesMenu().getBounds(), juce::Rectangle<int>(259, 69, 400, 200));
    EXPECT_EQ(editor->getConsentForm().getBounds(), juce::Rectangle<int>(218, 34, 482, 270));
    EXPECT_FALSE(editor->isResizable());
    EXPECT_EQ(editor->getVersionString(), "2.0.4");
}

TEST_F(PluginEditorTest, ScaledSizesRoundHalvesToEven)
{
    // 1777 / 2 = 888.5 rounds to 888, 1779 / 2 = 889.5 to 890.
    editor->setBackground(juce::Image(juce::Image::RGB, 1777, 569, true), 2.0);
    // The heights follow the same rule: 569 / 2 = 284.5 rounds to 284 and 571 / 2 = 285.5 to 286.
    // The editor adds 30 to the width for the two margins and 55 to the height for the header and
    // bottom margin.
    EXPECT_EQ(editor->getWidth(), 30 + 888);
    EXPECT_EQ(editor->getHeight(), 55 + 284);
    editor->setBackground(juce::Image(juce::Image::RGB, 1779, 571, true), 2.0);
    EXPECT_EQ(editor->getWidth(), 30 + 890);
    EXPECT_EQ(editor->getHeight(), 55 + 286);
}

TEST_F(PluginEditorTest, ChildrenStackBackgroundContentOverlayFormHeaderPanel)
{
    std::vector<juce::Component*> order;
    for (auto* child : editor->getChildren())
        order.push_back(child);
    // getChildren lists children back to front, so exactly six are expected, with the background
    // image at the back and the preferences panel frontmost. The header stays above the overlay,
    // and the panel above the form.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_NE(dynamic_cast<juce::ImageComponent*>(order[0]), nullptr);
    EXPECT_EQ(order[1], editor->getContent());
    EXPECT_EQ(order[2], &editor->getOverlay());
    EXPECT_EQ(order[3], &editor->getConsentForm());
    EXPECT_EQ(order[4], &editor->getHeader());
    EXPECT_EQ(order[5], &editor->getPreferencesMenu());
}

TEST_F(PluginEditorTest, ContentHandedOverLaterIsPlacedBehindTheOverlayAtOnce)
{
    // With false, the TestEditor starts without content, as the null getContent shows.
    TestEditor bare(*filter, false);
    EXPECT_EQ(bare.getContent(), nullptr);
    bare.setContent(std::make_unique<editortest::TestContent>());
    EXPECT_EQ(bare.getContent()->getBounds(), juce::Rectangle<int>(15, 40, 888, 284));
    // The content's index is one below the overlay's, so the content sits directly behind the
    // overlay and nothing can come between them.
    EXPECT_EQ(bare.getIndexOfChildComponent(bare.getContent()) + 1,
              bare.getIndexOfChildComponent(&bare.getOverlay()));
}

TEST_F(PluginEditorTest, UnknownConsentShowsTheFormOverTheDisabledContent)
{
    // The filter was just made and no answer has been given yet, so the form and its darkening
    // overlay show at once while the header stays usable above them.
    EXPECT_TRUE(editor->getConsentForm().isVisible());
    EXPECT_TRUE(editor->getOverlay().isVisible());
    EXPECT_FALSE(editor->getPreferencesMenu().isVisible());
    // The content is both hidden from accessibility clients and disabled, so neither a screen
    // reader nor the keyboard can reach controls covered by the form.
    EXPECT_FALSE(editor->getContent()->isAccessible());
    EXPECT_FALSE(editor->getContent()->isEnabled()) << "keys must not reach controls hidden by the form";
    EXPECT_TRUE(editor->getHeader().isVisible());
}

TEST_F(PluginEditorTest, AChoiceStoresTheConsentAndClearsTheWay)
{
    // Calling onChoice directly plays the form's answer without a click; the editor's handler
    // writes it into the filter's consent model.
    editor->getConsentForm().onChoice(Consent::denied);
    EXPECT_EQ(filter->getConsentModel().getConsent(), Consent::denied);
    EXPECT_FALSE(editor->getConsentForm().isVisible());
    EXPECT_FALSE(editor->getOverlay().isVisible());
    EXPECT_TRUE(editor->getContent()->isAccessible());
    EXPECT_TRUE(editor->getContent()->isEnabled());
}

TEST_F(PluginEditorTest, TheFormsButtonsAnswerGrantedAndDenied)
{
    std::vector<Consent> answers;
    auto& form = editor->getConsentForm();
    // Replacing onChoice records what each button sends without letting the answer reach the
    // model.
    form.onChoice = [&](Consent consent) { answers.push_back(consent); };
    form.getAcceptButton().onClick();
    form.getRefuseButton().onClick();
    EXPECT_EQ(answers, (std::vector<Consent>{Consent::granted, Consent::denied}));
}

TEST_F(PluginEditorTest, AChoiceInOneEditorHidesTheFormInEveryOther)
{
    // A second editor on the same filter watches the same consent model, so an answer given in the
    // first editor reaches it through the model. A granted answer also turns its sharing switch
    // on.
    TestEditor second(*filter);
    ASSERT_TRUE(second.getConsentForm().isVisible());
    editor->getConsentForm().onChoice(Consent::granted);
    EXPECT_FALSE(second.getConsentForm().isVisible());
    EXPECT_FALSE(second.getOverlay().isVisible());
    EXPECT_TRUE(second.getPreferencesMenu().getSharingSwitch().getToggleState());

    // A new editor opened after the answer never shows the form.
    TestEditor third(*filter);
    EXPECT_FALSE(third.getConsentForm().isVisible());
}

TEST_F(PluginEditorTest, ThePanelWinsOverTheFormAndClosingBringsTheFormBack)
{
    // Opening the panel hides the form although consent is still unknown, but the overlay stays
    // and the content stays disabled under the panel.
    editor->getHeader().getPreferencesButton().onClick();
    EXPECT_TRUE(editor->getPreferencesMenu().isVisible());
    EXPECT_FALSE(editor->getConsentForm().isVisible());
    EXPECT_TRUE(editor->getOverlay().isVisible());
    EXPECT_FALSE(editor->getContent()->isEnabled());

    editor->getPreferencesMenu().getCloseButton().onClick();
    EXPECT_FALSE(editor->getPreferencesMenu().isVisible());
    EXPECT_TRUE(editor->getConsentForm().isVisible()) << "still unknown";

    // Consent is set straight in the model while no dialog is open, and it takes the next
    // open-and-close of the panel for the editor to show that nothing covers the content any more.
    filter->getConsentModel().setConsent(Consent::granted);
    editor->getHeader().getPreferencesButton().onClick();
    editor->getPreferencesMenu().getCloseButton().onClick();
    EXPECT_FALSE(editor->getConsentForm().isVisible());
    EXPECT_FALSE(editor->getOverlay().isVisible());
    EXPECT_TRUE(editor->getContent()->isEnabled());
}

TEST_F(PluginEditorTest, AConsentChangeWhileThePanelIsOpenKeepsTheFormHidden)
{
    editor->getHeader().getPreferencesButton().onClick();
    // Each of these three model changes would show or hide the form if no panel were open; with
    // the panel open, the form stays hidden through all of them.
    filter->getConsentModel().setConsent(Consent::unknown);
    filter->getConsentModel().setConsent(Consent::granted);
    filter->getConsentModel().setConsent(Consent::unknown);
    EXPECT_FALSE(editor->getConsentForm().isVisible());
    EXPECT_TRUE(editor->getPreferencesMenu().isVisible());
}

TEST_F(PluginEditorTest, PaintsBlackBehindEverythingAndDarkensUnderADialog)
{
    const auto withForm = editor->createComponentSnapshot(editor->getLocalBounds());
    // (600, 20) lies in the 40-pixel header strip, which is above the overlay in z-order, so it
    // shows the undimmed black background while the form is up.
    EXPECT_EQ(withForm.getPixelAt(600, 20).getARGB(), 0xFF000000u);
    // x = 226 is inside the form, whose bounds start at x = 218; column 218 itself is the form's
    // outermost column.
    EXPECT_EQ(withForm.getPixelAt(226, 169).getARGB(), 0xFF303030u) << "the form's body";
    EXPECT_EQ(withForm.getPixelAt(218, 169).getARGB(), 0xFF505050u) << "its left border";
}

TEST_F(PluginEditorTest, TheTimerTicksTheProductThirtyTimesASecond)
{
    EXPECT_TRUE(editor->isTimerRunning());
    // Integer division gives 1000 / 30 = 33 ms, which is about 30.3 ticks a second.
    EXPECT_EQ(editor->getTimerInterval(), 1000 / 30);
    editor->timerCallback();
    // ticks counts the calls that reach the product's hook, so one direct timerCallback must give
    // exactly one tick.
    EXPECT_EQ(editor->ticks, 1);
}

TEST_F(PluginEditorTest, ClosingWithThePanelOpenLeavesNoListenerBehind)
{
    editor->getHeader().getPreferencesButton().onClick();
    // The editor is destroyed while its preferences panel is still open, so both the editor and
    // the panel must have unregistered from the consent model by then.
    editor.reset();
    // Listeners of the destroyed editor and panel would be called here and crash.
    filter->getConsentModel().setConsent(Consent::granted);
    filter->getConsentModel().setConsent(Consent::denied);
    EXPECT_EQ(filter->getConsentModel().getConsent(), Consent::denied);
}

TEST_F(PluginEditorTest, TheShellBuildsItsEditorThroughTheFactory)
{
    EXPECT_TRUE(filter->hasEditor());
    // createEditor hands back a raw pointer that the caller owns, so a unique_ptr takes it. The
    // dynamic_cast shows that the factory given by editortest::makeFilter built it.
    std::unique_ptr<juce::AudioProcessorEditor> made(filter->createEditor());
    EXPECT_NE(dynamic_cast<TestEditor*>(made.get()), nullptr);
}
} // namespace
