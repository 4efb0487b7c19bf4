#pragma once
// The module's handle, through which the framework finds the module's resources: the base address and
// the file of the loaded library (the module handle of a Windows DLL is its base address).

// Stores the handle of the library this code is linked into; cheap to call again.
void AAXWrapper_StoreModuleHandle();
// Null before AAXWrapper_StoreModuleHandle.
void* AAXWrapper_GetModuleHandle();
// The library's file; empty before AAXWrapper_StoreModuleHandle.
const char* AAXWrapper_GetModulePath();
