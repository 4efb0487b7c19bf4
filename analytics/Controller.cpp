#include "Controller.h"

#include "AnalyticsLock.h"
#include "HostCommandLine.h"
#include "JsonDocument.h"
#include "SuiteIdentity.h"

#include <regex>

namespace quorindal::analytics
{
namespace
{
/** True when the text, white space around it aside, is exactly one JSON number, string, true, false or
    null: JSON that JUCE's parser turns down, because it reads only objects and arrays. */
bool isPlainJsonValue(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed == "true" || trimmed == "false" || trimmed == "null")
        return true;
    if (trimmed.startsWithChar('"'))
    {
        auto end = trimmed.getCharPointer();
        juce::var value;
        return juce::JSON::parseQuotedString(end, value).wasOk() && end.isEmpty();
    }
    static const std::regex number("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][-+]?[0-9]+)?");
    return std::regex_match(trimmed.toStdString(), number);
}
} // namespace

Controller::Controller(const Model& modelToCopy, const CountlyParameters& parameters)
    : model(modelToCopy), analyticsFile(getAnalyticsFolder().getChildFile("analytics.xml")),
      countly(makeCountlySettings(parameters)),
      analyticsFileObserver(analyticsFile, juce::RelativeTime::milliseconds(fileCheckMilliseconds),
                            [this] { reloadConsent(); })
{
    const ScopedAnalyticsLock lock;
    // Listening starts only after the stored consent is in, so the load itself changes nothing here.
    reloadConsent();
    countly.setSuspended(model.getConsent() != Model::Consent::granted);
    uploadCrashLog(getCrashLogFile());
    model.addListener(this);
    // Last: its checks call into this controller, which is only now complete.
    analyticsFileObserver.start();
}

Controller::~Controller()
{
    const ScopedAnalyticsLock lock;
    // First, so that no check of the file comes while the rest goes.
    analyticsFileObserver.stopTimer();
    try
    {
        countly.setSessionActive(false);
    }
    catch (...)
    {
        // Out of memory: the session's end is lost, and the host goes on.
    }
}

void Controller::consentChanged(Model& changedModel)
{
    const ScopedAnalyticsLock lock;
    const bool granted = changedModel.getConsent() == Model::Consent::granted;
    if (!granted)
        countly.setSessionActive(false); // logs the end while logging is still on
    countly.setSuspended(!granted);
    if (granted)
        countly.setSessionActive(true);
    changedModel.saveToFile(analyticsFile);
}

bool Controller::logEvent(const CountlyEvent& event)
{
    const ScopedAnalyticsLock lock;
    return countly.logEvent(event);
}

void Controller::setUserProperty(const juce::String& name, const juce::String& value)
{
    countly.getUser().setUserProperty(name, value);
}

void Controller::startSession()
{
    const ScopedAnalyticsLock lock;
    countly.setSessionActive(model.getConsent() == Model::Consent::granted);
}

void Controller::endSession()
{
    const ScopedAnalyticsLock lock;
    countly.setSessionActive(false);
}

void Controller::reloadConsent()
{
    const ScopedAnalyticsLock lock;
    if (!analyticsFile.existsAsFile() || hostCommandLineContains(CountlyController::testAnalyticsSwitch))
        return;
    model.loadFromFile(analyticsFile);
}

juce::File getAnalyticsFolder()
{
    return ardixPluginSuite::getAppDataFolder().getChildFile("Analytics");
}

juce::File getCrashLogFile()
{
    return getAnalyticsFolder().getChildFile("crash-log.json");
}

CountlySettings makeCountlySettings(const CountlyParameters& parameters)
{
    CountlySettings settings;
    settings.serverUrl = parameters.serverUrl;
    settings.appKey = parameters.appKey;
    settings.analyticsFolder = getAnalyticsFolder();
    // Until the stored consent has been read, nothing may be logged or sent.
    settings.startSuspended = true;
    settings.salt = parameters.salt.value_or(juce::String());
    return settings;
}

void uploadCrashLog(const juce::File& crashLog)
{
    if (!crashLog.existsAsFile())
        return;

    if (crashLog.getSize() > maximumCrashLogBytes)
    {
        juce::Logger::writeToLog("Crash log too big to upload: " + juce::String(crashLog.getSize()) +
                                 " bytes");
        return;
    }

    const JsonDocument document(crashLog);
    if (!document.wasOk())
    {
        juce::Logger::writeToLog("Failed to parse crash log properly... ");
        // A plain value (a number, true or false, a string, null) is JSON that is no report and never
        // will be: gone, or it would be taken up again at every start.
        if (isPlainJsonValue(crashLog.loadFileAsString()))
            crashLog.deleteFile();
        return;
    }

    auto* destination = SharedCountlyDestination::find();
    if (destination != nullptr && destination->setPendingCrash(document.getRoot(), crashLog))
    {
        juce::Logger::writeToLog("Last run crashed, uploading crash log: ");
        juce::Logger::writeToLog(crashLog.loadFileAsString());
    }
}
} // namespace quorindal::analytics
