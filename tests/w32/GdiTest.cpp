/*
 * Checks GDI behaviour. Fonts are handles from which GetObjectA gives back their description,
 * deleting twice fails, and a failure can be forced once. BitBlt inside BeginPaint changes only
 * the invalid region while the log keeps the full request. CreateDIBSection makes only top-down
 * 32-bit sections, and MakeDib builds exactly that kind.
 */
#include "W32Fixture.h"

using namespace w32test;

namespace
{
class GdiTest : public W32Fixture
{
};

HBITMAP MakeDib(int width, int height, std::uint32_t** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so pixel (x, y) is bits[y * width + x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
}
} // namespace

TEST_F(GdiTest, FontsAreHandlesThatCarryTheirDescription)
{
    HFONT font = CreateFontA(-14, 0, 900, 900, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                             "A face name longer than thirty-two");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(1, LiveFonts());
    LOGFONTA description{};
    EXPECT_EQ(static_cast<int>(sizeof description), GetObjectA(font, sizeof description, &description));
    EXPECT_EQ(-14, description.lfHeight);
    EXPECT_EQ(900, description.lfEscapement);
    EXPECT_EQ(FW_BOLD, description.lfWeight);
    EXPECT_EQ(1, description.lfItalic);
    EXPECT_EQ(CLEARTYPE_QUALITY, description.lfQuality);
    // lfFaceName holds 32 bytes with the terminator, so only the first 31 of the 34 characters are
    // kept.
    EXPECT_STREQ("A face name longer than thirty-", description.lfFaceName);
    EXPECT_TRUE(DeleteObject(font));
    // The handle is already gone, so a second delete fails and GetObjectA returns 0 below.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(0, LiveFonts());
    EXPECT_EQ(0, GetObjectA(font, sizeof description, &description));

    // The forced failure applies only to the next CreateFontA; the call after it succeeds again.
    FailNextCreateFont();
    EXPECT_EQ(nullptr, CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    HFONT next = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_NE(nullptr, next);
    DeleteObject(next);
}

TEST_F(GdiTest, BitBltCopiesOnlyThePaintedRegionAndLogsTheRequest)
{
    RegisterRecorder("Rec");
    HWND window = CreateWindowExA(0, "Rec", "w", WS_VISIBLE, 0, 0, 8, 4, nullptr, nullptr, nullptr, nullptr);
    Pump();
    std::uint32_t* bits = nullptr;
    HBITMAP bitmap = MakeDib(8, 4, &bits);
    ASSERT_NE(nullptr, bitmap);
    // Each pixel holds its own index in its low bits, so (2, 1) holds 1*8+2 = 10 and (3, 2) holds
    // 2*8+3 = 19.
    for (int i = 0; i < 32; ++i)
        bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, bitmap);

    // Right and bottom are exclusive, so the region covers x 2..3 and y 1..2; (1, 1) and (4, 2)
    // lie just outside it.
    const RECT invalid{2, 1, 4, 3};
    InvalidateRect(window, &invalid, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    EXPECT_EQ(2, paint.rcPaint.left);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "BeginPaint validates";
    // The blit covers the whole 8x4 window, yet only the painted region changes, while the log
    // records the requested width, so right is 8.
    EXPECT_TRUE(BitBlt(dc, 0, 0, 8, 4, memory, 0, 0, SRCCOPY));
    EndPaint(window, &paint);

    const Screen screen = ReadScreen(window);
    EXPECT_EQ(0xFF000000u | 10u, screen.At(2, 1));
    EXPECT_EQ(0xFF000000u | 19u, screen.At(3, 2));
    EXPECT_EQ(0xFF000000u, screen.At(1, 1)) << "outside the region nothing changed";
    EXPECT_EQ(0xFF000000u, screen.At(4, 2));
    ASSERT_EQ(1u, BlitLog(window).size());
    EXPECT_EQ(8, BlitLog(window)[0].right);

    DeleteDC(memory);
    DeleteObject(bitmap);
    DestroyWindow(window);
    UnregisterClassA("Rec", nullptr);
}

TEST_F(GdiTest, OnlyTopDown32BitSectionsAreMade)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    // Each of the two calls below breaks one rule (row order first, then bit depth), and each must
    // return no section.
    info.bmiHeader.biHeight = 4; // bottom-up
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
}
