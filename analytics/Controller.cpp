#include "Controller.h"

#include "AnalyticsLock.h"
#include "BoundedTextFile.h"
#include "HostCommandLine.h"
#include "JsonDocument.h"
#include "StrictJson.h"
#include "SuiteIdentity.h"

#include <algorithm>
#include <vector>

namespace quorindal::analytics
{
namespace
{
/** What the controllers of this binary's instances share: each instance has its own consent, and the
    others learn of a change from "analytics.xml", unless it could not be stored. Guarded by the
    analytics lock. */
struct ProcessConsent
{
    std::vector<Controller*> controllers;
    /** A withdrawal that could not be saved: the file still holds an older answer, which no instance of
        this process may take up again. Gone once a save succeeds or the file changes. */
    std::optional<Model::Consent> unsavedWithdrawal;
    /** True while that withdrawal is handed to the instances: theirs is no answer of their own to store. */
    bool handingOver = false;
};

ProcessConsent& processConsent()
{
    // Never destroyed: a controller may go during or after static destruction.
    static auto* shared = new ProcessConsent;
    return *shared;
}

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
                            [this] { storedConsentChanged(); })
{
    const ScopedAnalyticsLock lock;
    // Listening starts only after the stored consent is in, so the load itself changes nothing here.
    reloadConsent();
    if (const auto withdrawal = processConsent().unsavedWithdrawal; withdrawal.has_value())
    {
        // The file still holds the answer before it.
        if (model.getStoredConsent() != *withdrawal)
            model.setConsent(*withdrawal);
        saveUnsavedWithdrawal();
    }
    countly.setSuspended(model.getConsent() != Model::Consent::granted);
    uploadCrashLog(getCrashLogFile());
    model.addListener(this);
    // Its checks call into this controller, which is only now complete.
    analyticsFileObserver.start();
    // Last, as it is undone only by the destructor: from here on a withdrawal elsewhere reaches this one.
    processConsent().controllers.push_back(this);
}

Controller::~Controller()
{
    const ScopedAnalyticsLock lock;
    auto& controllers = processConsent().controllers;
    controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
    // First, so that no check of the file comes while the rest goes.
    analyticsFileObserver.stopTimer();
    try
    {
        countly.setSessionActive(false);
        // A host that lets its instances go may have made room meanwhile.
        saveUnsavedWithdrawal();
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

    auto& shared = processConsent();
    if (shared.handingOver)
        return;
    if (changedModel.saveToFile(analyticsFile).wasOk())
    {
        shared.unsavedWithdrawal.reset();
        return;
    }

    // The others would learn of it only from the file.
    const auto answer = changedModel.getStoredConsent();
    if (answer == Model::Consent::granted)
    {
        juce::Logger::writeToLog("Failed to save analytics consent: the grant holds in this instance alone");
        return;
    }
    juce::Logger::writeToLog("Failed to save analytics consent: the withdrawal holds in every instance");
    shared.unsavedWithdrawal = answer;
    const juce::ScopedValueSetter<bool> handingOver(shared.handingOver, true);
    for (size_t i = 0; i < shared.controllers.size(); ++i)
        if (auto& other = shared.controllers[i]->model; other.getStoredConsent() != answer)
            other.setConsent(answer); // heard by that instance's own listeners too, its editor among them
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

void Controller::storedConsentChanged()
{
    const ScopedAnalyticsLock lock;
    // Whoever wrote the file gave an answer newer than one that could not be saved here.
    processConsent().unsavedWithdrawal.reset();
    reloadConsent();
}

void Controller::saveUnsavedWithdrawal()
{
    auto& shared = processConsent();
    if (shared.unsavedWithdrawal == model.getStoredConsent() && model.saveToFile(analyticsFile).wasOk())
        shared.unsavedWithdrawal.reset();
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
