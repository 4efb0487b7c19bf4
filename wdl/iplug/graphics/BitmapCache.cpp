/*
 * Holds the process-wide bitmap cache as a list of (module, id, bitmap) entries behind one mutex.
 * Public calls take the lock and use the Locked helpers, which expect it held; entries own their
 * bitmaps.
 */
#include "BitmapCache.h"

#include "lice.h"

struct BitmapCache::Entry
{
    const void* module;
    int id;
    LICE_IBitmap* bitmap;

    // So Empty(true) in Clear and the destructor frees the pictures too.
    ~Entry() { delete bitmap; }
};

BitmapCache& BitmapCache::Instance()
{
    static BitmapCache cache;
    return cache;
}

BitmapCache::~BitmapCache()
{
    entries.Empty(true);
}

LICE_IBitmap* BitmapCache::FindLocked(const void* module, int id) const
{
    for (int i = 0; i < entries.GetSize(); ++i)
    {
        const Entry* entry = entries.Get(i);
        // The first match wins; Add does not check for an existing key.
        if (entry->module == module && entry->id == id)
            return entry->bitmap;
    }
    return nullptr;
}

void BitmapCache::AddLocked(LICE_IBitmap* bitmap, const void* module, int id)
{
    Entry* entry = new Entry{module, id, bitmap};
    if (!entries.Add(entry))
        delete entry; // out of memory: the bitmap goes rather than leaking
}

LICE_IBitmap* BitmapCache::Find(const void* module, int id)
{
    std::lock_guard<std::mutex> guard(lock);
    return FindLocked(module, id);
}

void BitmapCache::Add(LICE_IBitmap* bitmap, const void* module, int id)
{
    if (!bitmap)
        return;
    std::lock_guard<std::mutex> guard(lock);
    AddLocked(bitmap, module, id);
}

LICE_IBitmap* BitmapCache::FindOrLoad(const void* module, int id, const std::function<LICE_IBitmap*()>& load)
{
    std::lock_guard<std::mutex> guard(lock);
    if (LICE_IBitmap* found = FindLocked(module, id))
        return found;
    LICE_IBitmap* loaded = load();
    if (!loaded)
        return nullptr; // not kept, so a later editor tries again
    AddLocked(loaded, module, id);
    // Looked up again rather than returning loaded: if the list could not grow, AddLocked deleted
    // the bitmap and this gives null.
    return FindLocked(module, id);
}

int BitmapCache::GetSize()
{
    std::lock_guard<std::mutex> guard(lock);
    return entries.GetSize();
}

void BitmapCache::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    entries.Empty(true);
}
