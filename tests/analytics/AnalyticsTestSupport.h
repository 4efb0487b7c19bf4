#pragma once

#include "Controller.h"
#include "HostCommandLine.h"
#include "SharedCountlyDestination.h"
#include "ScopedTemporaryHome.h"
#include "StandInCountlyServer.h"
#include "StoredConsent.h"
#include "TakenEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace analyticsTest
{
using Event = juce::AnalyticsDestination::AnalyticsEvent;

inline constexpr const char* appKey = "00112233445566778899aabbccddeeff00112233";
inline constexpr const char* salt = "abcdefghijklmnopqrstuvwxyzab";

/** Collects the lines written to JUCE's logger for the object's life. */
class ScopedLogCapture : private juce::Logger
{
public:
    ScopedLogCapture() { juce::Logger::setCurrentLogger(this); }
    ~ScopedLogCapture() override { juce::Logger::setCurrentLogger(nullptr); }

    juce::StringArray lines;

private:
    void logMessage(const juce::String& message) override { lines.add(message); }
};

/** Records what juce::Analytics hands its destinations, as it happens. */
struct RecordingDestination : juce::AnalyticsDestination
{
    void logEvent(const AnalyticsEvent& event) override { events.push_back(event); }
    std::vector<AnalyticsEvent> events;
};

/** Adds a RecordingDestination to juce::Analytics for the object's life. */
class ScopedRecorder
{
public:
    ScopedRecorder() { juce::Analytics::getInstance()->addDestination(recorder); }
    ~ScopedRecorder() { juce::Analytics::getInstance()->getDestinations().removeObject(recorder, true); }

    std::vector<Event>& events() { return recorder->events; }
    std::vector<Event> eventsOfType(int eventType) const
    {
        std::vector<Event> matching;
        for (const auto& event : recorder->events)
            if (event.eventType == eventType)
                matching.push_back(event);
        return matching;
    }

private:
    RecordingDestination* recorder = new RecordingDestination; // owned by juce::Analytics
};

/** The events stored in the analytics folder `folder`, taken in for good (the files they were in go). */
inline std::deque<Event> takeStoredEvents(const juce::File& folder)
{
    auto taken = quorindal::analytics::EventsFile(folder).take();
    auto events = taken.getEvents();
    taken.removeSent(events.size(), std::chrono::steady_clock::now());
    return events;
}

inline Event makeEvent(const juce::String& name, int eventType, const juce::StringPairArray& parameters = {})
{
    return {name, eventType, 1234u, parameters, "user", {}};
}

inline juce::StringPairArray pairs(std::initializer_list<std::pair<const char*, const char*>> list)
{
    juce::StringPairArray result;
    for (const auto& [key, value] : list)
        result.set(key, value);
    return result;
}

inline std::vector<juce::String> toVector(const juce::StringArray& strings)
{
    return {strings.begin(), strings.end()};
}

/** Each request as "begin", its "session_duration", "end" and "<n> events", of those it carries. */
inline std::vector<juce::String>
summariseSessions(const std::vector<countlyStandIn::CountlyRequest>& requests)
{
    std::vector<juce::String> summaries;
    for (const auto& request : requests)
    {
        juce::StringArray parts;
        if (request.has("begin_session"))
            parts.add("begin");
        if (request.has("session_duration"))
            parts.add(request.field("session_duration"));
        if (request.has("end_session"))
            parts.add("end");
        if (request.has("events"))
            parts.add(juce::String(request.json("events").size()) + " events");
        summaries.push_back(parts.joinIntoString(" "));
    }
    return summaries;
}

inline void writeConsentFile(bool granted)
{
    writeStoredConsent(quorindal::analytics::getAnalyticsFolder(), granted);
}

inline quorindal::analytics::CountlyParameters
parametersFor(const countlyStandIn::StandInCountlyServer& server)
{
    return {appKey, juce::String(salt), juce::URL(server.getBaseUrl())};
}

/** What the instance analytics of the shell get from getAnalyticsParameters() in an executable that
    compiles TestAnalyticsParameters.cpp: the running AnalyticsTest's server. */
inline quorindal::analytics::CountlyParameters instanceAnalyticsParameters;

/** Skips unless the process runs with exactly the switches a test asks for, so that each ctest run
    of this executable (none, --bypass-analytics, --test-analytics) picks its own tests. */
inline bool runsWithSwitches(bool bypass, bool testAnalytics)
{
    return quorindal::hostCommandLineContains("--bypass-analytics") == bypass &&
           quorindal::hostCommandLineContains("--test-analytics") == testAnalytics;
}

/** A fresh HOME and a stand-in server for every test; skipped under either command-line switch. */
class AnalyticsTest : public testing::Test
{
protected:
    /** A destination that the test let go may still be stopping: it saves into this HOME. */
    ~AnalyticsTest() override
    {
        quorindal::analytics::SharedCountlyDestination::waitForStoppingDestinations(std::chrono::seconds(10));
    }

    void SetUp() override
    {
        if (!runsWithSwitches(false, false))
            GTEST_SKIP() << "runs without the analytics switches";
        instanceAnalyticsParameters = parametersFor(server);
    }

    ScopedTemporaryHome home;
    countlyStandIn::StandInCountlyServer server{appKey, salt};
};
} // namespace analyticsTest
