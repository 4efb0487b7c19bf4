#pragma once

#include "CountlyController.h"
#include "FileObserver.h"
#include "Model.h"

#include <optional>

namespace quorindal::analytics
{
/** The Countly server and the credentials it knows the suite by. */
struct CountlyParameters
{
    juce::String appKey;              // 40 lower-case hexadecimal digits
    std::optional<juce::String> salt; // no value: requests carry no checksum
    juce::URL serverUrl;              // the base that "/i" is appended to
};

/** Joins the consent model to the Countly client of one plug-in instance.

    Loads the stored consent, watches "analytics.xml" so that an answer given in any instance, in any
    process, takes effect here, keeps the client suspended while the consent is not granted, saves
    every change of the consent, and forwards a crash log left by an earlier run.

    A withdrawal that cannot be saved still reaches every instance of this binary in the process at
    once (as if each had read it from the file), and instances made later take it too, until a save
    succeeds or the file changes; it is saved again whenever an instance comes or goes. A grant that
    cannot be saved stays with its own instance. Other processes, and the other product, a binary of its
    own, learn only from the file.

    Any thread: every entry takes the analytics lock (a host makes and destroys plug-in instances on its
    own threads, while the observer and the editor run on the message thread). The consent itself
    changes on the message thread, as every Model does. */
class Controller : public Model::ConsentListener
{
public:
    Controller(const Model& model, const CountlyParameters& parameters);
    /** Ends an active session first. */
    ~Controller() override;

    void consentChanged(Model& changedModel) override;

    /** True when the event was logged, false when the client dropped it for want of consent. */
    bool logEvent(const CountlyEvent& event);
    void setUserProperty(const juce::String& name, const juce::String& value);
    /** Begins a session if the consent is granted. */
    void startSession();
    /** Never throws: an editor's destructor ends its session. */
    void endSession() noexcept;
    /** Loads "analytics.xml" into the model; a change reaches every model copy's listeners. */
    void reloadConsent();

    CountlyController& getCountly() { return countly; }
    FileObserver& getFileObserver() { return analyticsFileObserver; }

    static constexpr int fileCheckMilliseconds = 200;

private:
    /** The observer saw the file change. */
    void storedConsentChanged();
    /** Stores the process's unsaved withdrawal, if this instance holds it. */
    void saveUnsavedWithdrawal();

    Model model;
    juce::File analyticsFile;
    CountlyController countly;
    // Last, so that it stops first; started at the end of the constructor.
    FileObserver analyticsFileObserver;
};

/** <application data folder>/Analytics. Nothing is created. */
juce::File getAnalyticsFolder();
/** "crash-log.json" in the analytics folder: JSON text that a crash handler may leave there. */
juce::File getCrashLogFile();
CountlySettings makeCountlySettings(const CountlyParameters& parameters);

/** A crash log bigger than this is not sent (nor read). */
constexpr juce::int64 maximumCrashLogBytes = 64 * 1024;

/** Hands a crash log to the process's Countly destination. The file stays until the report was
    delivered, so a log that cannot be sent now is tried again by a later run. Text that is not JSON
    stays too; a document that is one plain JSON value (no object or array) and nothing else is
    deleted. */
void uploadCrashLog(const juce::File& crashLog);
} // namespace quorindal::analytics
