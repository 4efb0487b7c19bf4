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

// The host side of the module's stand-in window system (it is private to the module, so a host makes
// the window it opens a plug-in's view in through these).
// A top-level window of width x height for the view container's native window; null on failure.
AAXWRAPPER_EXPORT void* AAXWrapper_OpenHostWindow(int32_t width, int32_t height);
AAXWRAPPER_EXPORT void AAXWrapper_CloseHostWindow(void* window);
// Copies what the window shows, its child windows laid over it, as (A << 24) | (R << 16) | (G << 8) | B
// rows top-down into pixels (room for width x height); false when the window is unknown or its size
// differs.
AAXWRAPPER_EXPORT bool AAXWrapper_ReadHostWindow(void* window, uint32_t* pixels, int32_t width,
                                                 int32_t height);
using AAXWrapper_OpenHostWindowProc = void* (*)(int32_t, int32_t);
using AAXWrapper_CloseHostWindowProc = void (*)(void*);
using AAXWrapper_ReadHostWindowProc = bool (*)(void*, uint32_t*, int32_t, int32_t);
