// The module resources LICE loads bitmaps from: (module, id, type) -> bytes. A module's resources are
// registered by the code that cmake/ArdixPngResources.cmake generates into it (or by a test), and the
// bytes must stay valid while they are registered. Safe to use from several threads.
#pragma once

#include <windows.h>

#include <cstddef>

namespace lice
{

struct ResourceBytes
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Adds or replaces the resource id of type (compared without letter case) for module.
void RegisterResource(HINSTANCE module, int id, const char* type, const void* data, std::size_t size);
void UnregisterResources(HINSTANCE module);
// False when the module has no such resource.
bool LookUpResource(HINSTANCE module, int id, const char* type, ResourceBytes* bytes);
// How often LookUpResource found the resource since it was registered: the tests' read counter.
int ResourceReads(HINSTANCE module, int id, const char* type);

} // namespace lice
