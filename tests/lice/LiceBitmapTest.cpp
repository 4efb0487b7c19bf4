/*
 * Checks LICE bitmaps, blits and circles against exact pixel values. Filled builds a one-colour
 * memory bitmap and At reads one pixel, so each case sets up tiny bitmaps, runs one LICE call and
 * compares the pixels. w32test::Reset clears the Win32 test driver's record of GDI objects, and
 * what it returns must be empty once a system bitmap is gone, which checks that the bitmap gives
 * back its section and DC. The other cases cover blend modes, clipping at both bitmaps' edges, and
 * that a circle outline blends each pixel only once.
 */
#include "W32TestDriver.h"
#include "lice.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
// New bitmaps start in this colour, so any pixel that differs from it has been drawn.
constexpr LICE_pixel kBlack = 0xFF000000u;

// The stand-in's pixel at (x, y).
LICE_pixel At(LICE_IBitmap& bitmap, int x, int y)
{
    return bitmap.getPixel(x, y);
}

LICE_MemBitmap Filled(int width, int height, LICE_pixel color)
{
    LICE_MemBitmap bitmap(width, height);
    // The clear is needed because a new bitmap starts black, not in the colour asked for.
    LICE_Clear(&bitmap, color);
    return bitmap;
}
} // namespace

TEST(LiceBitmapTest, NewBitmapsAreOpaqueBlackAndSystemBitmapsHaveADeviceContext)
{
    w32test::Reset();
    {
        LICE_MemBitmap memory(4, 3);
        LICE_SysBitmap system(5, 2);
        EXPECT_EQ(4, memory.getWidth());
        // The row span equals the width here, so index y * width + x reaches pixel (x, y)
        // directly.
        EXPECT_EQ(4, memory.getRowSpan());
        EXPECT_EQ(kBlack, At(memory, 3, 2));
        EXPECT_EQ(kBlack, At(system, 4, 1));
        EXPECT_EQ(nullptr, memory.getDC());
        EXPECT_NE(nullptr, system.getDC());
        LICE_Clear(&system, 0xFF112233u);
        EXPECT_TRUE(system.resize(2, 2));
        EXPECT_EQ(kBlack, At(system, 1, 1)) << "a resized bitmap starts black again";
        LICE_MemBitmap empty;
        EXPECT_EQ(nullptr, empty.getBits());
        // A negative size fails and leaves the bitmap empty, with width 0.
        EXPECT_FALSE(memory.resize(-1, 5));
        EXPECT_EQ(0, memory.getWidth());
    }
    EXPECT_TRUE(w32test::Reset().empty()) << "the system bitmap gave back its section and DC";
}

TEST(LiceBitmapTest, EachBlitModeBlendsItsOwnWay)
{
    struct Case
    {
        const char* name;
        LICE_pixel dst;
        LICE_pixel src;
        float alpha;
        int mode;
        LICE_pixel expected;
    };
    // Worked values: 0xC8 (200) at half weight over black gives 100 (0x64), and a source alpha of
    // 0x80 gives the same; add clamps 0x80 + 0x80 and 0xF0 + 0x20 to 0xFF while 0x10 + 0x20 gives
    // 0x30; dodge takes 0x40 under 0x80 to 0x80, and under white to 0xFF.
    const Case cases[] = {
        {"copy ignores the source alpha", 0xFF102030u, 0x40A0B0C0u, 1.0f, LICE_BLIT_MODE_COPY, 0x40A0B0C0u},
        {"copy at half weight", 0xFF000000u, 0xFFC8C8C8u, 0.5f, LICE_BLIT_MODE_COPY, 0xFF646464u},
        {"copy with the source alpha, opaque", 0xFF102030u, 0xFFA0B0C0u, 1.0f,
         LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA, 0xFFA0B0C0u},
        {"copy with the source alpha, transparent", 0xFF102030u, 0x00A0B0C0u, 1.0f,
         LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA, 0xFF102030u},
        {"copy with a half-transparent source", 0xFF000000u, 0x80C8C8C8u, 1.0f,
         LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA, 0xFF646464u},
        {"zero weight changes nothing", 0xFF102030u, 0xFFFFFFFFu, 0.0f, LICE_BLIT_MODE_COPY, 0xFF102030u},
        {"add saturates", 0xFF80F010u, 0xFF802020u, 1.0f, LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA,
         0xFFFFFF30u},
        {"dodge brightens", 0xFF404040u, 0xFF808080u, 1.0f, LICE_BLIT_MODE_DODGE | LICE_BLIT_USE_ALPHA,
         0xFF808080u},
        {"dodge with white", 0xFF010203u, 0xFFFFFFFFu, 1.0f, LICE_BLIT_MODE_DODGE | LICE_BLIT_USE_ALPHA,
         0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        // Fresh 1 x 1 bitmaps for each case, so no result carries into the next case.
        LICE_MemBitmap dst = Filled(1, 1, c.dst);
        LICE_MemBitmap src = Filled(1, 1, c.src);
        LICE_Blit(&dst, &src, 0, 0, 0, 0, 1, 1, c.alpha, c.mode);
        EXPECT_EQ(c.expected, At(dst, 0, 0)) << c.name;
    }
}

TEST(LiceBitmapTest, BlitsAreClippedToBothBitmaps)
{
    struct Case
    {
        int dstx, dsty, srcx, srcy, w, h;
        std::set<std::pair<int, int>> painted; // destination pixels that took a source pixel
    };
    // Traces: at -1, -1 only source pixel (1, 1) lands, at (0, 0); a source x of -1 drops the
    // column outside the source and shifts the rest, so columns 1 and 2 are painted; a source at
    // 3, 3 lies wholly outside the 3 x 3 source; a width of 0 paints nothing.
    const Case cases[] = {
        {0, 0, 0, 0, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {-1, -1, 0, 0, 2, 2, {{0, 0}}},
        {3, 3, 0, 0, 5, 5, {{3, 3}}},
        {0, 0, -1, 0, 3, 1, {{1, 0}, {2, 0}}},
        {0, 0, 3, 3, 4, 4, {}},
        {0, 0, 0, 0, 0, 5, {}},
    };
    for (const Case& c : cases)
    {
        // The destination starts black and the source is white, so a white pixel is one the blit
        // wrote.
        LICE_MemBitmap dst(4, 4);
        LICE_MemBitmap src = Filled(3, 3, 0xFFFFFFFFu);
        LICE_Blit(&dst, &src, c.dstx, c.dsty, c.srcx, c.srcy, c.w, c.h, 1.0f, LICE_BLIT_MODE_COPY);
        std::set<std::pair<int, int>> painted;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (At(dst, x, y) == 0xFFFFFFFFu)
                    painted.insert({x, y});
        EXPECT_EQ(c.painted, painted) << c.dstx << "," << c.dsty << " from " << c.srcx << "," << c.srcy;
    }
}

TEST(LiceBitmapTest, CirclesAreOutlinesWithEachPixelBlendedOnce)
{
    LICE_MemBitmap bitmap(9, 9);
    // Radius 2 around (4, 4) at half weight: each pixel blended once reads 0x64, and a pixel
    // blended twice would read 0x96 (0x64 + half of 0xC8 - 0x64).
    LICE_Circle(&bitmap, 4.0f, 4.0f, 2.0f, 0xFFC8C8C8u, 0.5f, LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA,
                false);
    std::set<std::pair<int, int>> ring;
    for (int y = 0; y < 9; ++y)
    {
        for (int x = 0; x < 9; ++x)
        {
            const LICE_pixel p = At(bitmap, x, y);
            if (p != kBlack)
            {
                EXPECT_EQ(0xFF646464u, p) << "blended once at half weight: " << x << "," << y;
                ring.insert({x - 4, y - 4});
            }
        }
    }
    // Offsets from the centre: twelve pixels, symmetric on both axes, and none at distance 0 or 1,
    // so the circle is drawn as an outline and not filled.
    const std::set<std::pair<int, int>> expected{{2, 0},  {2, 1},   {1, 2},   {0, 2},  {-1, 2}, {-2, 1},
                                                 {-2, 0}, {-2, -1}, {-1, -2}, {0, -2}, {1, -2}, {2, -1}};
    EXPECT_EQ(expected, ring);
    // No result is checked; the circle only has to be drawn with most of it outside the bitmap.
    LICE_Circle(&bitmap, 0.0f, 0.0f, 3.0f, 0xFFFFFFFFu, 1.0f, LICE_BLIT_MODE_COPY, false); // partly outside
}
