#include "Controller.h"

#include "HostCommandLine.h"
#include "JsonDocument.h"
#include "SuiteIdentity.h"

namespace quorindal::analytics
{
namespace
{
/** True when the text is one JSON value that is neither an object nor an array, which JUCE's parser
    turns down: as the only element of an array it passes. */
bool isPlainJsonValue(const juce::String& text)
{
    juce::var wrapped;
    if (juce::JSON::parse("[" + text + "]", wrapped).failed() || wrapped.size() != 1)
        return false;
    return !wrapped[0].isObject() && !wrapped[0].isArray();
}
} // namespace

Controller::Controller(const Model& modelToCopy, const CountlyParameters& parameters)
    : model(modelToCopy), analyticsFile(getAnalyticsFolder().getChildFile("analytics.xml")),
      countly(makeCountlySettings(parameters)),
      analyticsFileObserver(analyticsFile, juce::RelativeTime::milliseconds(fileCheckMilliseconds),
                            [this] { reloadConsent(); })
{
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
    countly.setSessionActive(false);
}

void Controller::consentChanged(Model& changedModel)
{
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
    return countly.logEvent(event);
}

void Controller::setUserProperty(const juce::String& name, const juce::String& value)
{
    countly.getUser().setUserProperty(name, value);
}

void Controller::startSession()
{
    countly.setSessionActive(model.getConsent() == Model::Consent::granted);
}

void Controller::endSession()
{
    countly.setSessionActive(false);
}

void Controller::reloadConsent()
{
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
