/*
 * Keeps one process-wide table from (module handle, id, upper-cased type) to registered byte
 * ranges, and every function holds its mutex for its whole body. RegisterResource adds or
 * overwrites an entry with a read count of zero, and LookUpResource finds an entry and raises its
 * count. ResourceReads reports that count, and UnregisterResources drops all entries of one
 * module. Only pointers are stored, so the bytes must outlive their entry.
 */
#include "LiceResources.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace
{
struct Entry
{
    const unsigned char* data;
    std::size_t size;
    int reads;
};

using Key = std::tuple<std::uintptr_t, int, std::string>;

struct Table
{
    std::mutex lock;
    std::map<Key, Entry> entries;
};

// Never destroyed: modules unregister from their own static destructors while the process exits.
Table& TheTable()
{
    static Table* table = new Table;
    return *table;
}

// Upper-cases the type byte by byte, so "png" and "PNG" make the same key; a null type becomes the
// empty string.
Key KeyOf(HINSTANCE module, int id, const char* type)
{
    std::string upper;
    for (const char* c = type ? type : ""; *c; ++c)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return Key(reinterpret_cast<std::uintptr_t>(module), id, upper);
}
} // namespace

namespace lice
{

void RegisterResource(HINSTANCE module, int id, const char* type, const void* data, std::size_t size)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // Assigning through operator[] replaces an existing entry whole, so re-registering a resource
    // also resets its reads to 0.
    table.entries[KeyOf(module, id, type)] = Entry{static_cast<const unsigned char*>(data), size, 0};
}

void UnregisterResources(HINSTANCE module)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto key = reinterpret_cast<std::uintptr_t>(module);
    // erase returns the following iterator, so the loop moves on in both branches without touching
    // an erased node.
    for (auto it = table.entries.begin(); it != table.entries.end();)
        it = std::get<0>(it->first) == key ? table.entries.erase(it) : std::next(it);
}

bool LookUpResource(HINSTANCE module, int id, const char* type, ResourceBytes* bytes)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.entries.find(KeyOf(module, id, type));
    if (found == table.entries.end())
        return false;
    ++found->second.reads;
    if (bytes)
        *bytes = ResourceBytes{found->second.data, found->second.size};
    return true;
}

int ResourceReads(HINSTANCE module, int id, const char* type)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.entries.find(KeyOf(module, id, type));
    return found == table.entries.end() ? 0 : found->second.reads;
}

} // namespace lice
