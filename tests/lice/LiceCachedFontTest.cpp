/*
 * Tests LICE_CachedFont against the Win32 test driver, using fonts made with CreateFontA. MakeFont
 * hands the HFONT over with the owning flag, so destroying the font must delete the handle; the
 * fixture resets the driver before each test and in TearDown expects no GDI object to be left.
 * Measure sizes text through DT_CALCRECT with no bitmap, and InkOf scans a white bitmap for the
 * box and count of non-white pixels. Together they let tests check cell size, alignment, clipping,
 * colour and alpha, antialiasing, handle ownership and drawing from several threads.
 */
#include "W32TestDriver.h"
#include "lice_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr LICE_pixel kWhite = 0xFFFFFFFFu;

// Uses EXPECT rather than ASSERT, so the font is still returned, and later freed, if taking the
// handle fails.
std::unique_ptr<LICE_CachedFont> MakeFont(int height, int weight = FW_NORMAL, bool italic = false,
                                          DWORD quality = DEFAULT_QUALITY)
{
    HFONT handle = CreateFontA(height, 0, 0, 0, weight, italic, FALSE, FALSE, ANSI_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, "Verdana");
    auto font = std::make_unique<LICE_CachedFont>();
    EXPECT_TRUE(font->SetFromHFont(handle, LICE_FONT_FLAG_OWNS_HFONT | LICE_FONT_FLAG_FORCE_NATIVE));
    return font;
}

RECT Measure(LICE_CachedFont& font, const char* text)
{
    RECT r{0, 0, 0, 0};
    // A null bitmap with DT_CALCRECT only measures: r grows from 0, 0 to the text's extent, and -1
    // is the text length meaning the text runs to its terminating zero.
    font.DrawText(nullptr, text, -1, &r, DT_CALCRECT, 0xFF000000u);
    return r;
}

// The columns and rows that hold anything but white.
struct Ink
{
    // Starts past any real pixel in each direction, so the first ink pixel sets all four sides;
    // right and bottom are exclusive, x + 1 and y + 1.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, pixels = 0;
};

Ink InkOf(LICE_IBitmap& bitmap)
{
    Ink ink;
    for (int y = 0; y < bitmap.getHeight(); ++y)
        for (int x = 0; x < bitmap.getWidth(); ++x)
            if (bitmap.getPixel(x, y) != kWhite)
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
                ++ink.pixels;
            }
    return ink;
}

LICE_MemBitmap White(int width, int height)
{
    LICE_MemBitmap bitmap(width, height);
    LICE_Clear(&bitmap, kWhite);
    return bitmap;
}

class LiceCachedFontTest : public ::testing::Test
{
protected:
    void SetUp() override { w32test::Reset(); }
    void TearDown() override { EXPECT_TRUE(w32test::Reset().empty()) << "a font kept its handle"; }
};
} // namespace

TEST_F(LiceCachedFontTest, MeasuresTheCellHeightAndAWidthThatGrowsWithTheText)
{
    auto font = MakeFont(12);
    const RECT one = Measure(*font, "v1.1");
    EXPECT_EQ(12, one.bottom) << "a positive Windows height is the cell";
    EXPECT_GT(one.right, 10);
    EXPECT_LT(one.right, 40);
    EXPECT_GT(Measure(*font, "v1.1 and more").right, one.right);
    // A positive height of 18 gives a cell 18 high, as 12 did above.
    EXPECT_EQ(18, Measure(*MakeFont(18), "x").bottom);
    // Bold weights take the SemiBold face, whose strokes carry more ink.
    LICE_MemBitmap regular = White(80, 16);
    LICE_MemBitmap bold = White(80, 16);
    // The same rectangle serves both draws, so the two bitmaps differ only in weight.
    RECT r{0, 0, 80, 16};
    font->DrawText(&regular, "Gain Gain", -1, &r, 0, 0xFF000000u);
    MakeFont(12, FW_BOLD)->DrawText(&bold, "Gain Gain", -1, &r, 0, 0xFF000000u);
    long regularInk = 0;
    long boldInk = 0;
    for (int i = 0; i < 80 * 16; ++i)
    {
        // Black text on white: 255 minus the green channel is 0 on blank pixels and grows with
        // coverage, so the sum measures total ink.
        regularInk += 255 - LICE_GETG(regular.getBits()[i]);
        boldInk += 255 - LICE_GETG(bold.getBits()[i]);
    }
    // Integer arithmetic: bold must exceed regular by more than a tenth, for example 1100 or more
    // against 1000.
    EXPECT_GT(boldInk, regularInk * 11 / 10);
}

TEST_F(LiceCachedFontTest, AlignsInsideTheRectangleAndClipsToIt)
{
    auto font = MakeFont(14);
    const int width = Measure(*font, "Mid").right;
    struct Case
    {
        UINT flags;
        int expectedLeft;
    };
    // The rectangle runs from 10 to 90, 80 wide; for a text 30 wide, centred ink starts at 10 + 25
    // = 35 and right-aligned ink at 60.
    const Case cases[] = {{DT_LEFT, 10}, {DT_CENTER, 10 + (80 - width) / 2}, {DT_RIGHT, 90 - width}};
    for (const Case& c : cases)
    {
        LICE_MemBitmap bitmap = White(100, 30);
        RECT r{10, 5, 90, 25};
        // The returned height is 14 for each alignment, the cell height of this font.
        EXPECT_EQ(14, font->DrawText(&bitmap, "Mid", -1, &r, c.flags, 0xFF000000u));
        const Ink ink = InkOf(bitmap);
        // Two pixels of slack allow for blank space at the sides of glyphs.
        EXPECT_NEAR(c.expectedLeft, ink.left, 2) << c.flags;
        EXPECT_GE(ink.top, 5);
        EXPECT_LE(ink.bottom, 5 + 14);
    }
    LICE_MemBitmap bitmap = White(100, 30);
    // Only 6 pixels wide, so any ink outside 10 to 16 would show that the text was not clipped.
    RECT narrow{10, 5, 16, 25};
    font->DrawText(&bitmap, "Wide text", -1, &narrow, 0, 0xFF000000u);
    const Ink ink = InkOf(bitmap);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 16);
}

TEST_F(LiceCachedFontTest, TheColourComesWithEachCallAndItsAlphaOnlyOnRequest)
{
    auto font = MakeFont(16);
    LICE_MemBitmap red = White(60, 20);
    RECT r{0, 0, 60, 20};
    // The colour's alpha is 0, yet without LICE_DT_USEFGALPHA the text is still drawn in red.
    font->DrawText(&red, "Hello", -1, &r, 0, LICE_RGBA(255, 0, 0, 0));
    int reddish = 0;
    for (int i = 0; i < 60 * 20; ++i)
        reddish += LICE_GETR(red.getBits()[i]) == 255 && LICE_GETG(red.getBits()[i]) < 128;
    EXPECT_GT(reddish, 10) << "without the flag the colour's alpha is ignored";

    LICE_MemBitmap invisible = White(60, 20);
    // With the flag set, alpha 0 makes every glyph pixel transparent, so nothing differs from
    // white.
    font->DrawText(&invisible, "Hello", -1, &r, LICE_DT_USEFGALPHA, LICE_RGBA(255, 0, 0, 0));
    EXPECT_EQ(0, InkOf(invisible).pixels);
}

TEST_F(LiceCachedFontTest, NonAntialiasedQualityDrawsOnlyFullPixels)
{
    auto font = MakeFont(16, FW_NORMAL, false, NONANTIALIASED_QUALITY);
    LICE_MemBitmap bitmap = White(80, 20);
    RECT r{0, 0, 80, 20};
    font->DrawText(&bitmap, "Quality", -1, &r, 0, 0xFF000000u);
    int partial = 0;
    for (int i = 0; i < 80 * 20; ++i)
        partial += bitmap.getBits()[i] != kWhite && bitmap.getBits()[i] != 0xFF000000u;
    EXPECT_EQ(0, partial);
    // Shows the text was drawn at all, so a count of zero above means no blending and not an empty
    // bitmap.
    EXPECT_GT(InkOf(bitmap).pixels, 20);
}

TEST_F(LiceCachedFontTest, AFontWithoutAUsableHandleDrawsNothingAndFreesIt)
{
    LICE_CachedFont unset;
    RECT r{0, 0, 10, 10};
    // A font with no handle measures nothing and reports height 0.
    EXPECT_EQ(0, unset.DrawText(nullptr, "x", -1, &r, DT_CALCRECT, 0));
    HGDIOBJ notAFont = GetStockObject(DC_BRUSH);
    // A stock brush is refused because it is not a font.
    EXPECT_FALSE(unset.SetFromHFont(static_cast<HFONT>(notAFont), 0));
    HFONT real = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    {
        LICE_CachedFont borrowing;
        // No owning flag, so the destructor at the closing brace must leave the handle alive.
        borrowing.SetFromHFont(real, LICE_FONT_FLAG_FORCE_NATIVE);
        EXPECT_EQ(real, borrowing.GetHFont());
    }
    EXPECT_EQ(1, w32test::LiveFonts()) << "a font that does not own its handle leaves it";
    // The test deletes its own handle, so TearDown finds nothing live.
    DeleteObject(real);
}

TEST_F(LiceCachedFontTest, DrawsFromSeveralThreadsInTheirOwnColours)
{
    // One font is shared by four threads, each drawing 50 times into its own bitmap in its own
    // colour.
    auto font = MakeFont(14);
    const LICE_pixel colors[4] = {LICE_RGBA(255, 0, 0, 255), LICE_RGBA(0, 255, 0, 255),
                                  LICE_RGBA(0, 0, 255, 255), LICE_RGBA(0, 0, 0, 255)};
    std::vector<LICE_MemBitmap> bitmaps;
    for (int t = 0; t < 4; ++t)
        bitmaps.push_back(White(120, 20));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 50; ++i)
                {
                    RECT r{0, 0, 120, 20};
                    font->DrawText(&bitmaps[static_cast<size_t>(t)], "Threads 0123", -1, &r, 0, colors[t]);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
    {
        int own = 0;
        for (int i = 0; i < 120 * 20; ++i)
            own += bitmaps[static_cast<size_t>(t)].getBits()[i] == colors[t];
        EXPECT_GT(own, 10) << t;
    }
}
