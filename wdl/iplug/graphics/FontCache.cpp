/*
 * Holds the process-wide font cache as a list of entries behind one mutex, each keyed by scale,
 * size, orientation, style, quality and face and owning its font. Public calls lock and use the
 * Locked helpers; FindOrMake holds the lock across lookup, creation and insertion.
 */
#include "FontCache.h"

#include "IText.h"
#include "lice_text.h"

#include <cstring>

namespace
{
constexpr int kFaceNameSize = 36;
} // namespace

struct FontCache::Entry
{
    double scale;
    int size;
    int orientation;
    int style;
    int quality;
    // 36 bytes, more than IText's 32-byte face field.
    char face[kFaceNameSize];
    LICE_CachedFont* font;

    Entry(const IText& text, double drawScale, LICE_CachedFont* cachedFont)
        : scale(drawScale), size(text.size), orientation(text.orientation), style(text.style),
          quality(text.quality), font(cachedFont)
    {
        // strncpy leaves the copy unterminated when the source is 35 characters or longer, hence
        // the next line.
        std::strncpy(face, text.font, kFaceNameSize - 1);
        face[kFaceNameSize - 1] = '\0';
    }
    ~Entry() { delete font; }

    bool Matches(const IText& text, double drawScale) const
    {
        // Scale is compared exactly, and colour and alignment are not in the key, so texts
        // differing only in those share a font.
        return scale == drawScale && size == text.size && orientation == text.orientation &&
               style == text.style && quality == text.quality &&
               std::strncmp(face, text.font, kFaceNameSize) == 0;
    }
};

FontCache& FontCache::Instance()
{
    static FontCache cache;
    return cache;
}

FontCache::~FontCache()
{
    entries.Empty(true);
}

LICE_CachedFont* FontCache::FindLocked(const IText& text, double scale) const
{
    for (int i = 0; i < entries.GetSize(); ++i)
    {
        const Entry* entry = entries.Get(i);
        if (entry->Matches(text, scale))
            return entry->font;
    }
    return nullptr;
}

void FontCache::AddLocked(LICE_CachedFont* font, const IText& text, double scale)
{
    Entry* entry = new Entry(text, scale, font);
    if (!entries.Add(entry))
        delete entry;
}

LICE_CachedFont* FontCache::Find(const IText& text, double scale)
{
    std::lock_guard<std::mutex> guard(lock);
    return FindLocked(text, scale);
}

void FontCache::Add(LICE_CachedFont* font, const IText& text, double scale)
{
    if (!font)
        return;
    std::lock_guard<std::mutex> guard(lock);
    AddLocked(font, text, scale);
}

LICE_CachedFont* FontCache::FindOrMake(const IText& text, double scale,
                                       const std::function<LICE_CachedFont*()>& make)
{
    std::lock_guard<std::mutex> guard(lock);
    if (LICE_CachedFont* found = FindLocked(text, scale))
        return found;
    LICE_CachedFont* made = make();
    if (!made)
        return nullptr;
    AddLocked(made, text, scale);
    // Looked up again so that a font deleted because the list could not grow comes back as null.
    return FindLocked(text, scale);
}

int FontCache::GetSize()
{
    std::lock_guard<std::mutex> guard(lock);
    return entries.GetSize();
}

void FontCache::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    entries.Empty(true);
}
