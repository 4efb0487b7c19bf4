/*
 * Places a chunk record at the end of an anonymous read-write mapping whose last page is made
 * inaccessible, and unmaps it on destruction. When mmap fails, the record stays null and data()
 * returns nothing.
 */
#include "GuardedChunk.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace ardix::aaxhost
{

GuardedChunk::GuardedChunk(size_t dataSize) : dataCapacity(dataSize)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t used = AAX_CHUNK_HEADER_SIZE + dataSize;
    // Whole pages for the header plus data, plus one more for the guard. For example, with
    // 4096-byte pages and 5000 bytes used, (5000+4095)/4096 is 2, so 3 pages are mapped.
    mappingSize = ((used + page - 1) / page + 1) * page;
    void* memory = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    mapping = memory;
    char* guardPage = static_cast<char*>(mapping) + mappingSize - page;
    mprotect(guardPage, page, PROT_NONE);
    // The header's fields want 4-byte alignment; at most 3 bytes lie between the data and the guard.
    const auto start = reinterpret_cast<uintptr_t>(guardPage - used) & ~static_cast<uintptr_t>(3);
    record = reinterpret_cast<AAX_SPlugInChunk*>(start);
    std::memset(record, 0, AAX_CHUNK_HEADER_SIZE);
    record->fSize = static_cast<int32_t>(dataSize);
}

GuardedChunk::~GuardedChunk()
{
    if (mapping)
        munmap(mapping, mappingSize);
}

std::vector<char> GuardedChunk::data() const
{
    if (!record || record->fSize <= 0)
        return {};
    // A size the plug-in wrote beyond the room is cut to dataCapacity, so the copy never reads
    // into the guard page.
    const size_t size =
        static_cast<size_t>(record->fSize) < dataCapacity ? static_cast<size_t>(record->fSize) : dataCapacity;
    return std::vector<char>(record->fData, record->fData + size);
}

} // namespace ardix::aaxhost
