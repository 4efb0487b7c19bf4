#include "Controller.h"

#include "AnalyticsLock.h"
#include "BoundedTextFile.h"
#include "HostCommandLine.h"
#include "JsonDocument.h"
#include "StrictJson.h"
#include "SuiteIdentity.h"

namespace quorindal::analytics
{
namespace
{
/** Moves `c` past the decimal digits there; true when there was at least one. */
bool skipDigits(const char*& c)
{
    const auto* first = c;
    while (*c >= '0' && *c <= '9')
        ++c;
    return c > first;
}

/** True when the text is exactly one JSON number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][-+]?[0-9]+)?
    Scanned by hand, in one pass: a regular expression matcher recurses once per digit. */
bool isJsonNumber(const juce::String& text)
{
    const auto* c = text.toRawUTF8();
    if (*c == '-')
        ++c;
    if (*c == '0')
        ++c;
    else if (!(*c >= '1' && *c <= '9') || !skipDigits(c))
        return false;
    if (*c == '.' && !skipDigits(++c))
        return false;
    if (*c == 'e' || *c == 'E')
    {
        ++c;
        if (*c == '-' || *c == '+')
            ++c;
        if (!skipDigits(c))
            return false;
    }
    return *c == 0;
}

/** True when the text, white space around it aside, is exactly one JSON number, string, true, false or
    null: JSON that JUCE's parser turns down, because it reads only objects and arrays. A number too big
    for the strict check (which stops at what a double or JUCE's integers hold) is one too. */
bool isPlainJsonValue(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.startsWithChar('{') || trimmed.startsWithChar('['))
        return false;
    return checkStrictJson(trimmed).wasOk() || isJsonNumber(trimmed);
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

void Controller::endSession() noexcept
{
    try
    {
        const ScopedAnalyticsLock lock;
        countly.setSessionActive(false);
    }
    catch (...)
    {
        // Out of memory while logging the end: an editor's destructor comes this way, and the host
        // goes on without that session's end.
    }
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

    // Read once, bounded: a pipe, a device or a file grown since the size was taken is no crash log.
    const auto text = loadTextFileUpTo(crashLog, static_cast<int>(maximumCrashLogBytes));
    JsonDocument document{JsonValue()};
    if (!text.has_value() || text->trim().isEmpty() || document.parse(*text).failed())
    {
        juce::Logger::writeToLog("Failed to parse crash log properly... ");
        // A plain value (a number, true or false, a string, null) is JSON that is no report and never
        // will be: gone, or it would be taken up again at every start.
        if (text.has_value() && isPlainJsonValue(*text))
            crashLog.deleteFile();
        return;
    }

    auto* destination = SharedCountlyDestination::find();
    if (destination != nullptr && destination->setPendingCrash(document.getRoot(), crashLog))
    {
        juce::Logger::writeToLog("Last run crashed, uploading crash log: ");
        juce::Logger::writeToLog(*text);
    }
}
} // namespace quorindal::analytics
