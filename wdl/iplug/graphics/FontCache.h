// The process-wide cache of text fonts, shared by every editor: one font per face, size, style,
// orientation, quality and drawing scale, made once and kept until the library unloads. Fonts carry no
// colour; each drawing call passes its own, so editors on several threads never race over one.
#pragma once

#include "PtrList.h"

#include <functional>
#include <mutex>

class LICE_CachedFont;
struct IText;

class FontCache
{
public:
    static FontCache& Instance();

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    LICE_CachedFont* Find(const IText& text, double scale);
    // Takes the font.
    void Add(LICE_CachedFont* font, const IText& text, double scale);
    // The cached font for the text's key, or what make returns (kept when not null), under one lock.
    LICE_CachedFont* FindOrMake(const IText& text, double scale,
                                const std::function<LICE_CachedFont*()>& make);
    int GetSize();
    // Deletes every font. Only when no IText still points at one (tests, library unload).
    void Clear();

private:
    struct Entry;
    LICE_CachedFont* FindLocked(const IText& text, double scale) const;
    void AddLocked(LICE_CachedFont* font, const IText& text, double scale);

    std::mutex lock;
    PtrList<Entry> entries;
};
