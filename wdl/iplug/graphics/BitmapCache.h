// The process-wide cache of decoded bitmaps, shared by every editor of every instance: each (module, id)
// is decoded once and kept until the library unloads. The module is part of the key, so two products
// in one process never see each other's pictures under the same id.
#pragma once

#include "PtrList.h"

#include <functional>
#include <mutex>

class LICE_IBitmap;

class BitmapCache
{
public:
    static BitmapCache& Instance();

    BitmapCache() = default;
    ~BitmapCache();
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    LICE_IBitmap* Find(const void* module, int id);
    // Takes the bitmap.
    void Add(LICE_IBitmap* bitmap, const void* module, int id);
    // The cached bitmap, or what load makes of it (kept when not null). The lock is held across the
    // lookup, the load and the addition, so that concurrent callers decode an id only once.
    LICE_IBitmap* FindOrLoad(const void* module, int id, const std::function<LICE_IBitmap*()>& load);
    int GetSize();
    // Deletes every bitmap. Only when no editor can still draw one (tests, library unload).
    void Clear();

private:
    struct Entry;
    LICE_IBitmap* FindLocked(const void* module, int id) const;
    void AddLocked(LICE_IBitmap* bitmap, const void* module, int id);

    std::mutex lock;
    PtrList<Entry> entries;
};
