#pragma once

#include "PluginInstance.h"
#include "TeardownOrder.h"

#include <functional>
#include <memory>
#include <string_view>

namespace ardix::sdkhost
{
/** Runs `call` and prints "<subject> <step> <milliseconds> ms", flushed as the step returns, so that a
    host killed in a step shows which ones returned. */
void runTimed(const char* subject, std::string_view step, const std::function<void()>& call);

/** Runs every step of `order` on `instance`, each timed. */
void tearDownTimed(const char* subject, PluginInstance& instance, const TeardownOrder& order);

/** Makes an instance of the module's audio effect, timed as "<subject> make"; null, with the error
    printed, when that fails. */
std::unique_ptr<PluginInstance> makeTimed(const char* subject, const PluginModule& module,
                                          Steinberg::FUnknown* hostContext);
} // namespace ardix::sdkhost
