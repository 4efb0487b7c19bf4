// The editor shell's analytics session in this process, on a real display (run-with-display.sh): the
// session follows the editor as it or its host window is shown and hidden and as it moves into and out
// of that window; an editor that never shows reports nothing.
#include "AnalyticsTestSupport.h"
#include "EditorFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Test Product";
}

namespace
{
using namespace analyticsTest;
using Consent = quorindal::analytics::Model::Consent;
using testing::ElementsAre;

class PluginEditorSessionTest : public AnalyticsTest
{
protected:
    // Destroys the editor before the filter it was built from, so the editor's last session end is
    // logged before the instance's own end.
    void TearDown() override
    {
        editor.reset();
        filter.reset();
    }

    // Without a grant, no consent file is written, so the consent stays unknown rather than
    // denied. The file is written before the filter exists, so the filter finds it when it is
    // made.
    void makeInstance(bool granted)
    {
        if (granted)
            writeConsentFile(true);
        filter = editortest::makeFilter();
        editor = std::make_unique<editortest::TestEditor>(*filter);
    }

    /** What the instance logged, in order: "begin", "end", "update" and the usage events' names. */
    std::vector<juce::String> logged()
    {
        std::vector<juce::String> names;
        // Maps the recorder's event types to names. Type 0 keeps the usage event's own name, 1
        // becomes "begin", 2 becomes "end", and any other type becomes "update". For example, type
        // 2 is logged as "end".
        for (const auto& event : recorder.events())
            names.push_back(event.eventType == 0   ? event.name
                            : event.eventType == 1 ? juce::String("begin")
                            : event.eventType == 2 ? juce::String("end")
                                                   : juce::String("update"));
        return names;
    }

    std::unique_ptr<ardixPluginSuite::PluginFilter> filter;
    std::unique_ptr<editortest::TestEditor> editor;
    ScopedRecorder recorder;
};

TEST_F(PluginEditorSessionTest, ShowingAndHidingTheWindowBeginsAndEndsSessionsAndTheInstanceEndsLast)
{
    makeInstance(true);
    // Being on the desktop is not enough: a session needs the window to be visible as well.
    editor->addToDesktop(0);
    EXPECT_FALSE(editor->hasAnalyticsSession()) << "a window not yet visible";
    editor->setVisible(true);
    EXPECT_TRUE(editor->hasAnalyticsSession());
    editor->setVisible(false);
    EXPECT_FALSE(editor->hasAnalyticsSession());
    editor->setVisible(true);
    EXPECT_TRUE(editor->hasAnalyticsSession());

    // The editor goes first, so its "end" comes before "instance-end".
    editor.reset(); // closed while showing
    filter.reset();
    EXPECT_THAT(logged(), ElementsAre("instance-start", "begin", "end", "begin", "end", "instance-end"));
}

TEST_F(PluginEditorSessionTest, TheSessionFollowsTheEditorIntoAndOutOfAHostWindow)
{
    makeInstance(true);
    editor->setVisible(true);
    juce::Component hostWindow;
    hostWindow.setBounds(editor->getLocalBounds());
    hostWindow.addToDesktop(0);
    hostWindow.setVisible(true);

    // The editor becomes a child of a window that is already showing, so its session begins here.
    hostWindow.addAndMakeVisible(*editor);
    EXPECT_TRUE(editor->hasAnalyticsSession());
    hostWindow.setVisible(false);
    EXPECT_FALSE(editor->hasAnalyticsSession()) << "the host hid its window";
    hostWindow.setVisible(true);
    EXPECT_TRUE(editor->hasAnalyticsSession());
    // Once removed, the editor stays flagged visible but has no showing window, which ends the
    // session.
    hostWindow.removeChildComponent(editor.get());
    EXPECT_FALSE(editor->hasAnalyticsSession());

    EXPECT_THAT(logged(), ElementsAre("instance-start", "begin", "end", "begin", "end"));
}

TEST_F(PluginEditorSessionTest, AnEditorThatNeverShowsReportsNothing)
{
    makeInstance(true);
    EXPECT_TRUE(filter->hasEditor()) << "a host's question builds and drops an editor";
    // An editor that is dropped without ever showing leaves the controller unstarted and nothing
    // recorded.
    editor.reset();
    EXPECT_FALSE(filter->getAnalyticsController().hasStarted());
    EXPECT_TRUE(recorder.events().empty());
}

TEST_F(PluginEditorSessionTest, AGrantGivenInTheShowingEditorBeginsTheSessionAndTheTimerReportsTheStart)
{
    makeInstance(false);
    editor->addToDesktop(0);
    editor->setVisible(true);
    ASSERT_TRUE(editor->getConsentForm().isVisible());
    EXPECT_TRUE(recorder.events().empty()) << "nothing while the consent is unknown";
    auto& analytics = filter->getAnalyticsController();
    EXPECT_FALSE(analytics.hasStarted());

    // The grant begins the session at once. The instance's start waits for the controller's timer.
    editor->getConsentForm().onChoice(Consent::granted);
    EXPECT_THAT(logged(), ElementsAre("begin"));
    ASSERT_TRUE(analytics.isTimerRunning());
    // Calling the callback directly stands in for the wait, so "instance-start" lands between
    // "begin" and the "end" from hiding.
    analytics.timerCallback(); // the 30 seconds are up
    editor->setVisible(false);
    EXPECT_THAT(logged(), ElementsAre("begin", "instance-start", "end"));
}
} // namespace
