#pragma once
// Entry points every AAX module of the suite exports besides the AAX ones: the VST3 module entries of
// the hosted component, and the pump of the main thread's timers. On this platform the wrapper's and
// the framework's timers are run by the thread that created them, when that thread's loop is advanced;
// a host drives it from its own main loop (a test host from a fake clock).

#include <cstdint>

#define AAXWRAPPER_EXPORT extern "C" __attribute__((visibility("default")))

// Fires the calling thread's timers that fall due within the next milliseconds.
AAXWRAPPER_EXPORT void AAXWrapper_AdvanceTimers(uint32_t milliseconds);
using AAXWrapper_AdvanceTimersProc = void (*)(uint32_t);
