/*
 * Tests Model, which keeps analytics consent in the userConsentsToAnalytics property of a
 * UserPreferences child of an Analytics ValueTree. The tests cover reading stored values, storing
 * and clearing them, and notifying listeners on each copy. They also cover the exact XML text that
 * a save produces and how loading a file merges into the tree. ModelTest skips itself when the
 * host command line has --bypass-analytics, and ModelBypassSwitchTest runs only then, so one run
 * of the executable covers one mode. SuiteIdentityTest checks the suite's fixed name, version and
 * data folder.
 */
#include "HostCommandLine.h"
#include "Model.h"
#include "SuiteIdentity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using quorindal::analytics::Model;
using Consent = Model::Consent;

// Records which Model called it, so that a test can tell apart copies that share one tree.
struct RecordingListener : Model::ConsentListener
{
    void consentChanged(Model& model) override { calls.push_back(&model); }
    std::vector<Model*> calls;
};

// A new, empty tree for each case, so no case sees another case's preferences.
juce::ValueTree makeAnalyticsTree()
{
    return juce::ValueTree("Analytics");
}

class ModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (quorindal::hostCommandLineContains("--bypass-analytics"))
            GTEST_SKIP() << "runs without --bypass-analytics";
    }

    // One path shared by the file tests; each case overwrites it with saveToFile or
    // replaceWithText.
    juce::TemporaryFile file{".xml"};
};

TEST(SuiteIdentityTest, NamesVersionAndFolder)
{
    EXPECT_EQ(ardixPluginSuite::getSuiteName(), "Ardix Plug-In Suite");
    EXPECT_EQ(ardixPluginSuite::getSuiteVersion(), "2.0.4");
    // The data folder must sit two levels below the user application data directory.
    const auto folder = ardixPluginSuite::getAppDataFolder();
    EXPECT_EQ(folder.getFileName(), "Ardix Plug-In Suite");
    EXPECT_EQ(folder.getParentDirectory().getFileName(), "Quorindal");
    EXPECT_EQ(folder.getParentDirectory().getParentDirectory(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));
}

TEST_F(ModelTest, StartsUnknownAndCreatesTheUserPreferencesNode)
{
    auto tree = makeAnalyticsTree();
    Model model(tree);
    EXPECT_EQ(model.getConsent(), Consent::unknown);
    // Constructing a Model adds the UserPreferences child when it is missing.
    EXPECT_TRUE(tree.getChildWithName("UserPreferences").isValid());
    Model second(tree);
    // A second Model on the same tree finds that child and adds no other.
    EXPECT_EQ(tree.getNumChildren(), 1);
}

TEST_F(ModelTest, ReadsTheStoredProperty)
{
    struct Case
    {
        juce::var stored;
        Consent expected;
    };
    // Booleans and the strings "1" and "0" all read as a choice; void and undefined read as no
    // choice.
    const Case cases[] = {
        {true, Consent::granted}, {false, Consent::denied},        {"1", Consent::granted},
        {"0", Consent::denied},   {juce::var(), Consent::unknown}, {juce::var::undefined(), Consent::unknown},
    };
    for (const auto& c : cases)
    {
        auto tree = makeAnalyticsTree();
        Model model(tree);
        // Written straight into the tree after the Model exists, so getConsent must see values set
        // behind its back.
        tree.getChildWithName("UserPreferences").setProperty("userConsentsToAnalytics", c.stored, nullptr);
        EXPECT_EQ(model.getConsent(), c.expected) << c.stored.toString();
    }
}

TEST_F(ModelTest, SetConsentStoresBooleansAndUnknownRemovesTheProperty)
{
    auto tree = makeAnalyticsTree();
    Model model(tree);
    const auto preferences = tree.getChildWithName("UserPreferences");

    model.setConsent(Consent::granted);
    // Stored as a boolean, not as text.
    EXPECT_TRUE(preferences["userConsentsToAnalytics"].isBool());
    EXPECT_EQ(model.getConsent(), Consent::granted);

    model.setConsent(Consent::denied);
    EXPECT_EQ(model.getConsent(), Consent::denied);

    model.setConsent(Consent::unknown);
    EXPECT_FALSE(preferences.hasProperty("userConsentsToAnalytics"));
    EXPECT_EQ(model.getConsent(), Consent::unknown);

    model.setConsent(Consent::granted);
    // A value outside the enum reads back as unknown, as if the property were cleared.
    model.setConsent(static_cast<Consent>(7));
    EXPECT_EQ(model.getConsent(), Consent::unknown);
}

TEST_F(ModelTest, EveryCopyHearsAChangeOnceWithItself)
{
    auto tree = makeAnalyticsTree();
    Model first(tree);
    // The copy shares first's tree but keeps its own listener list.
    Model second(first);
    RecordingListener firstListener, secondListener;
    first.addListener(&firstListener);
    // Adding the same listener twice and adding null must still give one call per change.
    first.addListener(&firstListener);
    first.addListener(nullptr);
    second.addListener(&secondListener);

    first.setConsent(Consent::granted);
    EXPECT_THAT(firstListener.calls, testing::ElementsAre(&first));
    EXPECT_THAT(secondListener.calls, testing::ElementsAre(&second));

    // Setting the stored value again is no change, so nobody is called.
    first.setConsent(Consent::granted); // same value: no change
    EXPECT_EQ(firstListener.calls.size(), 1u);
}

TEST_F(ModelTest, ListenersAreCalledLastAddedFirst)
{
    auto tree = makeAnalyticsTree();
    Model model(tree);
    std::vector<int> order;
    struct Tagged : Model::ConsentListener
    {
        Tagged(std::vector<int>& o, int t) : order(o), tag(t) {}
        void consentChanged(Model&) override { order.push_back(tag); }
        std::vector<int>& order;
        int tag;
    } a(order, 1), b(order, 2);
    model.addListener(&a);
    model.addListener(&b);
    model.setConsent(Consent::denied);
    // The listener added last is called first.
    EXPECT_THAT(order, testing::ElementsAre(2, 1));
}

TEST_F(ModelTest, SavedFileHasTheExactTextOfEachConsent)
{
    // CRLF line ends, with a blank line after the declaration.
    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Analytics>\r\n";
    const juce::String footer = "</Analytics>\r\n";
    struct Case
    {
        Consent consent;
        juce::String element;
    };
    const Case cases[] = {
        {Consent::granted, "  <UserPreferences userConsentsToAnalytics=\"1\"/>\r\n"},
        {Consent::denied, "  <UserPreferences userConsentsToAnalytics=\"0\"/>\r\n"},
        {Consent::unknown, "  <UserPreferences/>\r\n"},
    };
    for (const auto& c : cases)
    {
        auto tree = makeAnalyticsTree();
        Model model(tree);
        // Grants consent first, so the unknown case must remove a stored property rather than find
        // it already absent.
        model.setConsent(Consent::granted);
        model.setConsent(c.consent);
        model.saveToFile(file.getFile());

        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.getFile().loadFileAsData(bytes));
        EXPECT_EQ(bytes.toString(), header + c.element + footer);

        // And it reads back as stored, in a fresh instance.
        auto freshTree = makeAnalyticsTree();
        Model fresh(freshTree);
        // Starts from a different consent, so the load must actually change it.
        fresh.setConsent(c.consent == Consent::unknown ? Consent::granted : Consent::unknown);
        fresh.loadFromFile(file.getFile());
        EXPECT_EQ(fresh.getConsent(), c.consent);
    }
}

TEST_F(ModelTest, LoadNotifiesOwnListenersTwiceAndOtherCopiesOnce)
{
    auto savedTree = makeAnalyticsTree();
    Model saved(savedTree);
    saved.setConsent(Consent::granted);
    saved.saveToFile(file.getFile());

    auto tree = makeAnalyticsTree();
    Model loading(tree);
    Model other(loading);
    RecordingListener loadingListener, otherListener;
    loading.addListener(&loadingListener);
    other.addListener(&otherListener);

    loading.loadFromFile(file.getFile());
    EXPECT_EQ(loading.getConsent(), Consent::granted);
    EXPECT_EQ(loadingListener.calls.size(), 2u);
    EXPECT_EQ(otherListener.calls.size(), 1u);
}

TEST_F(ModelTest, LoadMergesFilesThatDifferFromWhatWasStored)
{
    struct Case
    {
        const char* text;
        Consent expected;
    };
    const Case cases[] = {
        // No attribute clears a stored consent.
        {"<Analytics><UserPreferences/></Analytics>", Consent::unknown},
        // The root's name is not checked.
        {"<Other><UserPreferences userConsentsToAnalytics=\"0\"/></Other>", Consent::denied},
        // Not XML: nothing changes below the Analytics node.
        {"this is not xml", Consent::granted},
        {"", Consent::granted},
    };
    for (const auto& c : cases)
    {
        auto tree = makeAnalyticsTree();
        Model model(tree);
        model.setConsent(Consent::granted);
        ASSERT_TRUE(file.getFile().replaceWithText(c.text));
        model.loadFromFile(file.getFile());
        EXPECT_EQ(model.getConsent(), c.expected) << c.text;
    }
}

TEST_F(ModelTest, LoadKeepsExtraChildrenAndAttributesAndWritesThemBack)
{
    ASSERT_TRUE(file.getFile().replaceWithText("<Analytics><UserPreferences userConsentsToAnalytics=\"1\" "
                                               "theme=\"dark\"/><Extra a=\"b\"/></Analytics>"));
    auto tree = makeAnalyticsTree();
    Model model(tree);
    model.loadFromFile(file.getFile());
    EXPECT_EQ(model.getConsent(), Consent::granted);
    // An unknown child survives the load into the tree and is written back on save.
    EXPECT_EQ(tree.getChildWithName("Extra")["a"].toString(), "b");

    juce::TemporaryFile saved(".xml");
    model.saveToFile(saved.getFile());
    EXPECT_TRUE(saved.getFile().loadFileAsString().contains("<Extra a=\"b\"/>"));
}

TEST_F(ModelTest, MissingFileChangesNothing)
{
    auto tree = makeAnalyticsTree();
    Model model(tree);
    model.setConsent(Consent::denied);
    RecordingListener listener;
    model.addListener(&listener);
    // A path that does not exist, so consent stays as set and no listener is called.
    model.loadFromFile(file.getFile().getSiblingFile("does-not-exist.xml"));
    EXPECT_EQ(model.getConsent(), Consent::denied);
    EXPECT_TRUE(listener.calls.empty());
}

// Runs only with "--bypass-analytics" on the command line (a CTest entry of its own passes it).
TEST(ModelBypassSwitchTest, ReadsDeniedWhateverIsStoredButStillStores)
{
    // Skips unless the switch is present, the reverse of ModelTest's SetUp.
    if (!quorindal::hostCommandLineContains("--bypass-analytics"))
        GTEST_SKIP() << "needs --bypass-analytics on the command line";

    auto tree = makeAnalyticsTree();
    Model model(tree);
    RecordingListener listener;
    model.addListener(&listener);
    // Reads denied although nothing is stored yet.
    EXPECT_EQ(model.getConsent(), Consent::denied);
    model.setConsent(Consent::granted);
    EXPECT_EQ(model.getConsent(), Consent::denied);
    // Granted is still written to the tree even though getConsent keeps reading denied.
    EXPECT_TRUE(static_cast<bool>(tree.getChildWithName("UserPreferences")["userConsentsToAnalytics"]));
    // One notification for the stored change, though the consent read back never moved.
    EXPECT_EQ(listener.calls.size(), 1u);
}
} // namespace
