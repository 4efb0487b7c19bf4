// The editors in real windows (run under run-with-display.sh): keyboard focus around the dialogs of
// the editor shell, and both built plug-ins opening their editors in the headless host, repeatedly
// while audio runs, with screen grabs kept in the artifacts folder.
#include "EditorFixture.h"
#include "PluginEditorHeader.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Test Product";
}

namespace
{
using Consent = quorindal::analytics::Model::Consent;

/** A test editor on the desktop, as a host's window would hold it. */
class ShownEditorTest : public testing::Test
{
protected:
    ShownEditorTest()
    {
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    ~ShownEditorTest() override { editor.reset(); }

    juce::Component& firstControl() { return editor->getTestContent()->first; }

    std::unique_ptr<ardixPluginSuite::PluginFilter> filter = editortest::makeFilter();
    std::unique_ptr<editortest::TestEditor> editor = std::make_unique<editortest::TestEditor>(*filter);
};

TEST_F(ShownEditorTest, NoControlTakesTheFocusBehindTheConsentForm)
{
    ASSERT_TRUE(editor->isShowing());
    ASSERT_TRUE(editor->getConsentForm().isVisible());
    EXPECT_FALSE(firstControl().hasKeyboardFocus(false));
    firstControl().grabKeyboardFocus();
    EXPECT_FALSE(firstControl().hasKeyboardFocus(false)) << "a key here would change a hidden parameter";

    editor->getConsentForm().onChoice(Consent::granted);
    EXPECT_TRUE(firstControl().hasKeyboardFocus(false)) << "with the form gone the controls take the keys";
}

TEST_F(ShownEditorTest, OpeningThePanelMovesTheFocusToItAndNotBehindIt)
{
    filter->getConsentModel().setConsent(Consent::denied);
    editor->updateOverlays();
    ASSERT_TRUE(firstControl().hasKeyboardFocus(false));

    editor->getHeader().getPreferencesButton().onClick();
    auto& close = editor->getPreferencesMenu().getCloseButton();
    EXPECT_TRUE(close.hasKeyboardFocus(false));
    EXPECT_FALSE(firstControl().hasKeyboardFocus(false));

    // Tab from the panel never reaches the controls behind it.
    auto traverser = editor->createKeyboardFocusTraverser();
    for (auto* component = static_cast<juce::Component*>(&close); component != nullptr;)
    {
        component = traverser->getNextComponent(component);
        EXPECT_NE(component, &firstControl());
        EXPECT_NE(component, &editor->getTestContent()->second);
        if (component == &close)
            break;
    }

    close.onClick();
    EXPECT_TRUE(firstControl().hasKeyboardFocus(false)) << "the panel closed: back to the controls";
}

TEST_F(ShownEditorTest, AnAnswerFromAnotherInstanceLeavesTheFocusWhereTheUserIs)
{
    auto otherFilter = editortest::makeFilter();
    auto otherEditor = std::make_unique<editortest::TestEditor>(*otherFilter);
    otherEditor->addToDesktop(0);
    otherEditor->setVisible(true);
    ASSERT_TRUE(otherEditor->getConsentForm().isVisible());

    editor->getConsentForm().onChoice(Consent::granted);
    ASSERT_TRUE(firstControl().hasKeyboardFocus(false)) << "the user answered here";

    // The other instance reads the answer from the file a moment later.
    otherFilter->getConsentModel().setConsent(Consent::granted);
    EXPECT_FALSE(otherEditor->getConsentForm().isVisible());
    EXPECT_TRUE(otherEditor->getTestContent()->first.isEnabled());
    EXPECT_TRUE(firstControl().hasKeyboardFocus(false));
    EXPECT_FALSE(otherEditor->getTestContent()->first.hasKeyboardFocus(false));
    otherEditor.reset();
}

/** Runs the headless host on a built plug-in: its editor shown once with a screen grab (kept in the
    artifacts folder), opened and closed a dozen times while audio runs, and shown again. */
void expectEditorOpensInAHostWindow(const char* bundle, const juce::String& name)
{
    const auto grab = testsupport::artifactsFolder().getChildFile(name + "-hosted-editor.png");
    grab.deleteFile();

    juce::ChildProcess host;
    ASSERT_TRUE(host.start(juce::StringArray{ARDIX_PLUGIN_HOST, bundle, "prepare", "48000", "512", "stereo",
                                             "float", "editor", grab.getFullPathName(), "editor-cycles", "12",
                                             "editor", grab.getFullPathName()}));
    const auto output = host.readAllProcessOutput();
    host.waitForProcessToFinish(120000);
    ASSERT_EQ(host.getExitCode(), 0u) << output;

    const auto image = juce::ImageFileFormat::loadFrom(grab);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 918);
    EXPECT_EQ(image.getHeight(), 339);
    // Nothing stored in this HOME: the consent form shows over the darkened controls.
    EXPECT_EQ(image.getPixelAt(600, 20).getARGB(), 0xFF000000u) << "the header band";
    EXPECT_EQ(image.getPixelAt(226, 169).getARGB(), 0xFF303030u) << "the form's body";
    EXPECT_EQ(image.getPixelAt(218, 169).getARGB(), 0xFF505050u) << "the form's border";
}

TEST(HostedEditorTest, TheEqOpensInAHostWindowAgainAndAgainWhileAudioRuns)
{
    expectEditorOpensInAHostWindow(TOLVAN_EQ_BUNDLE, "eq");
}

TEST(HostedEditorTest, TheCompressorOpensInAHostWindowAgainAndAgainWhileAudioRuns)
{
    expectEditorOpensInAHostWindow(CORVANE_COMPRESSOR_BUNDLE, "compressor");
}
} // namespace
