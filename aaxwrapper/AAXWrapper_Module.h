#pragma once
#include <cstdint>

// The module's handle, through which the framework finds the module's resources: the base address and
// the file of the loaded library (the module handle of a Windows DLL is its base address).

// Stores the handle of the library this code is linked into; cheap to call again.
void AAXWrapper_StoreModuleHandle();
// Null before AAXWrapper_StoreModuleHandle.
void* AAXWrapper_GetModuleHandle();
// The library's file; empty before AAXWrapper_StoreModuleHandle.
const char* AAXWrapper_GetModulePath();

// The clock of the module's window system: advanced together with the timers by
// AAXWrapper_AdvanceTimers. Null (the default) where no window system is linked in.
using AAXWrapper_WindowClock = void (*)(uint32_t milliseconds);
void AAXWrapper_SetWindowClock(AAXWrapper_WindowClock clock);
AAXWrapper_WindowClock AAXWrapper_GetWindowClock();
