#pragma once
// A loaded module with its registration: what a test or the command starts from. Instances made from it
// must go before it does.

#include "AAXHostInstance.h"
#include "AAXHostModule.h"
#include "RecordingCollection.h"

#include <memory>
#include <string>

namespace ardix::aaxhost
{

class AAXHostSession
{
public:
    // Loads and registers the module; null with a message in error when it cannot be loaded. A
    // registration that fails still gives a session (see registrationResult).
    static std::unique_ptr<AAXHostSession> open(const std::string& path, std::string& error,
                                                RegistrationFaults faults = {});

    AAX_Result registrationResult() const { return result; }
    const RecordingCollection& registration() const { return collection; }
    // The first effect added, or null.
    const RecordedEffect* effect() const;
    // The component with this many input and output channels, or null.
    const RecordedComponent* componentFor(int32_t channels) const;
    // Null with a message in error when there is no such component or no instance could be made.
    std::unique_ptr<AAXHostInstance> instantiate(float sampleRate, int32_t channels,
                                                 std::string& error) const;
    // Fires the module's timers on the calling thread.
    bool advanceTimers(uint32_t milliseconds) const { return module->advanceTimers(milliseconds); }
    const AAXHostModule& loadedModule() const { return *module; }

private:
    explicit AAXHostSession(RegistrationFaults faults) : collection(std::move(faults)) {}

    std::unique_ptr<AAXHostModule> module;
    RecordingCollection collection;
    AAX_Result result = AAX_SUCCESS;
};

// The registration as one JSON object (names, category, ids, stem formats, fields, properties,
// procedures), as the `describe` command prints it.
std::string RegistrationJson(const RecordingCollection& registration, AAX_Result result);

} // namespace ardix::aaxhost
