// Text through FreeType from the embedded Plus Jakarta Sans faces. A Windows font height above 0 is
// the cell height (ascent + descent), below 0 the em height, as CreateFont takes them.
#include "EmbeddedFonts.h"
#include "lice_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// An lfWeight of 600 or more selects the semi-bold face, so 700 draws semi-bold and 400 draws
// regular.
constexpr int kSemiBoldFromWeight = 600;
// The em height in pixels used when lfHeight is 0.
constexpr int kDefaultHeight = 12;
// A slant of about 11 degrees for italics, in 16.16 fixed point.
constexpr FT_Fixed kItalicShear = 0x3400;
// Glyphs are drawn at quarter-pixel positions, so that spacing stays even at small sizes.
constexpr int kPhases = 4;
// 64 units make one pixel in 26.6, so each phase step is 16 units, a quarter of a pixel.
constexpr FT_Pos kPhaseStep = 64 / kPhases;

// FreeType's library object must not be used by two threads at once while faces are made or freed.
struct Library
{
    std::mutex lock;
    FT_Library library = nullptr;
};

// Built once on first call, which is thread-safe for a function-local static, and never deleted;
// if FreeType fails to start, library stays null and every Open fails.
Library& TheLibrary()
{
    static Library* library = []
    {
        auto* made = new Library;
        if (FT_Init_FreeType(&made->library) != 0)
            made->library = nullptr;
        return made;
    }();
    return *library;
}

struct Glyph
{
    // left and top give the coverage bitmap's offset from the pen position and up from the
    // baseline, as FreeType reports bitmap_left and bitmap_top.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    FT_Pos advance = 0; // 26.6
    FT_UInt index = 0;
    // One byte per pixel, row after row, width x height, from 0 to 255.
    std::vector<unsigned char> coverage;
};

// Lays the colour over the pixel with the share coverage x alpha / (255 x 255).
void BlendPixel(LICE_pixel& pixel, LICE_pixel color, int coverage, int alpha)
{
    constexpr int kFull = 255 * 255;
    // The share runs from 0 to 65025; coverage 255 with alpha 128 gives 32640, about half. The
    // pixel's alpha moves toward opaque.
    const int share = coverage * alpha;
    if (share <= 0)
        return;
    const auto mix = [share](int d, int s) { return (d * (kFull - share) + s * share + kFull / 2) / kFull; };
    pixel = LICE_RGBA(mix(LICE_GETR(pixel), LICE_GETR(color)), mix(LICE_GETG(pixel), LICE_GETG(color)),
                      mix(LICE_GETB(pixel), LICE_GETB(color)), mix(LICE_GETA(pixel), 255));
}
} // namespace

struct LICE_CachedFont::Impl
{
    // Serialises every public call on this font, because the face, its transform and the glyph
    // cache are shared.
    std::mutex lock;
    HFONT handle = nullptr;
    bool ownsHandle = false;
    FT_Face face = nullptr;
    bool monochrome = false;
    bool italic = false;
    int ascent = 0;
    int descent = 0;
    // Phase 0 to 3 times 256 plus the byte, so 'A' (65) at phase 2 has the key 577.
    std::unordered_map<int, Glyph> glyphs; // key: character + 256 x phase

    ~Impl() { Release(); }

    // The face is freed under the library lock. The HFONT is deleted only when ownership was
    // handed over.
    void Release()
    {
        if (face)
        {
            Library& library = TheLibrary();
            std::lock_guard<std::mutex> guard(library.lock);
            FT_Done_Face(face);
        }
        face = nullptr;
        glyphs.clear();
        if (ownsHandle && handle)
            DeleteObject(handle);
        handle = nullptr;
        ownsHandle = false;
    }

    bool Open(const LOGFONTA& font)
    {
        const bool semiBold = font.lfWeight >= kSemiBoldFromWeight;
        const unsigned char* data = semiBold ? lice::fonts::kSemiBold : lice::fonts::kRegular;
        const std::size_t size = semiBold ? lice::fonts::kSemiBoldSize : lice::fonts::kRegularSize;
        Library& library = TheLibrary();
        {
            std::lock_guard<std::mutex> guard(library.lock);
            if (!library.library ||
                FT_New_Memory_Face(library.library, data, static_cast<FT_Long>(size), 0, &face) != 0)
            {
                face = nullptr;
                return false;
            }
        }
        // The face's Windows metrics decide the cell, as they do for GDI.
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // Falls back to the face's own ascender and descender when the font has no OS/2 table.
        const double unitsAbove = os2 ? os2->usWinAscent : face->ascender;
        const double unitsBelow = os2 ? os2->usWinDescent : -face->descender;
        const double units = face->units_per_EM;
        double em = 0.0;
        // A positive height is the cell. With a win ascent of 1000, a win descent of 250 and 1000
        // units per em, lfHeight 20 gives an em of 16 px, an ascent of 16 and a descent of 4.
        if (font.lfHeight > 0)
        {
            const int cell = font.lfHeight;
            em = cell * units / (unitsAbove + unitsBelow);
            ascent = static_cast<int>(std::lround(cell * unitsAbove / (unitsAbove + unitsBelow)));
            // The descent is the remainder, so ascent plus descent always equals the requested
            // cell despite rounding.
            descent = cell - ascent;
        }
        else
        {
            // A negative height is the em. Ascent and descent are rounded separately, so their sum
            // can differ from a cell computed in one step.
            em = font.lfHeight < 0 ? -static_cast<double>(font.lfHeight) : kDefaultHeight;
            ascent = static_cast<int>(std::lround(em * unitsAbove / units));
            descent = static_cast<int>(std::lround(em * unitsBelow / units));
        }
        // The size goes in 26.6 at 72 dpi, so one point is one pixel.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
        italic = font.lfItalic != 0;
        // Non-antialiased quality switches to 1-bit rendering, which GlyphOf expands to coverage
        // of 0 or 255.
        monochrome = font.lfQuality == NONANTIALIASED_QUALITY;
        return true;
    }

    // The glyph of c moved right by phase quarters of a pixel.
    const Glyph& GlyphOf(unsigned char c, int phase)
    {
        const int key = c + 256 * phase;
        const auto found = glyphs.find(key);
        if (found != glyphs.end())
            return found->second;
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        FT_Vector offset{phase * kPhaseStep, 0};
        // The transform is set before each uncached load because every phase has its own offset;
        // phase 3 shifts the glyph by 48/64 of a pixel.
        FT_Set_Transform(face, italic ? &shear : nullptr, &offset);
        Glyph glyph;
        glyph.index = FT_Get_Char_Index(face, c); // Latin-1 is the first block of Unicode
        // Light hinting keeps the shapes; the advances are the unhinted ones, so spacing stays even.
        const FT_Int32 load = FT_LOAD_RENDER | (monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        // When loading fails, the glyph is cached empty with no advance, so that character takes
        // no space and draws nothing.
        if (FT_Load_Glyph(face, glyph.index, load) == 0)
        {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.height = static_cast<int>(bitmap.rows);
            // Shifting by 10 turns 16.16 into 26.6; 0x80000 (8 px) becomes 512, which is still 8
            // px.
            glyph.advance = slot->linearHoriAdvance >> 10; // 16.16 to 26.6
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
            for (int y = 0; y < glyph.height; ++y)
            {
                // The pitch can be negative, so the row offset is signed.
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                for (int x = 0; x < glyph.width; ++x)
                {
                    // Mono bitmaps pack eight pixels per byte, most significant bit first.
                    const unsigned char value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                                    ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                                    : row[x];
                    glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = value;
                }
            }
        }
        // References into an unordered_map survive later inserts, so a returned glyph stays valid
        // until Release clears the cache.
        return glyphs.emplace(key, std::move(glyph)).first->second;
    }

    // The pen positions (26.6) of each character and the line's width in pixels.
    int Layout(const unsigned char* text, int count, std::vector<FT_Pos>& pens)
    {
        FT_Pos pen = 0;
        FT_UInt previous = 0;
        pens.clear();
        for (int i = 0; i < count; ++i)
        {
            // Indices and advances come from the phase-0 glyph; the drawing pass chooses the phase
            // from each pen position.
            const Glyph& glyph = GlyphOf(text[i], 0);
            // Kerning applies only between two found glyphs, and its x is added in 26.6 like the
            // advances.
            if (previous && glyph.index && FT_HAS_KERNING(face))
            {
                FT_Vector kerning{0, 0};
                FT_Get_Kerning(face, previous, glyph.index, FT_KERNING_DEFAULT, &kerning);
                pen += kerning.x;
            }
            pens.push_back(pen);
            pen += glyph.advance;
            previous = glyph.index;
        }
        // Rounds to the nearest pixel: a pen of 600 (9.375 px) becomes 632 >> 6 = 9.
        return static_cast<int>((pen + 32) >> 6);
    }
};

LICE_CachedFont::LICE_CachedFont() : impl(std::make_unique<Impl>()) {}

LICE_CachedFont::~LICE_CachedFont() = default;

// The previous face and handle go first, even when the new font then fails.
bool LICE_CachedFont::SetFromHFont(HFONT font, int flags)
{
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->Release();
    LOGFONTA description{};
    if (!font || GetObjectA(font, sizeof description, &description) != static_cast<int>(sizeof description))
    {
        // An owned font that cannot be read is deleted here, so ownership is taken on every path.
        if (font && (flags & LICE_FONT_FLAG_OWNS_HFONT))
            DeleteObject(font);
        return false;
    }
    impl->handle = font;
    impl->ownsHandle = (flags & LICE_FONT_FLAG_OWNS_HFONT) != 0;
    // If the face does not open, the handle is still kept, but DrawText draws nothing because
    // there is no face.
    return impl->Open(description);
}

HFONT LICE_CachedFont::GetHFont() const
{
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->handle;
}

int LICE_CachedFont::DrawText(LICE_IBitmap* dest, const char* text, int count, RECT* rect, UINT flags,
                              LICE_pixel color)
{
    std::lock_guard<std::mutex> guard(impl->lock);
    // Returns 0 without a face, text or rect; every later path returns the line height.
    if (!impl->face || !text || !rect)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // A negative count means the text ends at its terminating zero.
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    std::vector<FT_Pos> pens;
    const int width = impl->Layout(bytes, count, pens);
    const int height = impl->ascent + impl->descent;
    // Only measures: the rect is set from its top-left to the line's width and height, and nothing
    // is drawn.
    if (flags & DT_CALCRECT)
    {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    if (!dest || !dest->getBits())
        return height;

    // DT_CENTER wins over DT_RIGHT. Centring divides by two in integers, so text 41 wide in a rect
    // 100 wide starts 29 in.
    int x = rect->left;
    if (flags & DT_CENTER)
        x = rect->left + (rect->right - rect->left - width) / 2;
    else if (flags & DT_RIGHT)
        x = rect->right - width;
    // Only the horizontal flags are read; the baseline always sits one ascent below the rect's
    // top.
    const int baseline = rect->top + impl->ascent;
    // Without LICE_DT_USEFGALPHA the colour's alpha is ignored and glyphs draw at full strength.
    const int alphaScale = (flags & LICE_DT_USEFGALPHA) ? LICE_GETA(color) : 255;
    // The clip is where the rect and the bitmap overlap, so text that spills past the rect is cut
    // off.
    const int clipLeft = std::max<int>(rect->left, 0);
    const int clipTop = std::max<int>(rect->top, 0);
    const int clipRight = std::min<int>(rect->right, dest->getWidth());
    const int clipBottom = std::min<int>(rect->bottom, dest->getHeight());
    for (int i = 0; i < count; ++i)
    {
        // Half a step rounds the pen to the nearest quarter pixel: 600 + 8 = 608, 608 & 63 = 32
        // gives phase 2, and 608 >> 6 = 9 whole pixels.
        const FT_Pos pen = pens[static_cast<size_t>(i)] + kPhaseStep / 2;
        const int phase = static_cast<int>((pen & 63) / kPhaseStep);
        const Glyph& glyph = impl->GlyphOf(bytes[i], phase);
        // Whole pixels of the pen plus the phase-shifted glyph's own left bearing.
        const int originX = x + static_cast<int>(pen >> 6) + glyph.left;
        const int originY = baseline - glyph.top;
        for (int gy = 0; gy < glyph.height; ++gy)
        {
            const int py = originY + gy;
            if (py < clipTop || py >= clipBottom)
                continue;
            LICE_pixel* row = dest->getBits() + static_cast<size_t>(py) * dest->getRowSpan();
            for (int gx = 0; gx < glyph.width; ++gx)
            {
                const int px = originX + gx;
                if (px < clipLeft || px >= clipRight)
                    continue;
                const int coverage = glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx];
                BlendPixel(row[px], color, coverage, alphaScale);
            }
        }
    }
    return height;
}
