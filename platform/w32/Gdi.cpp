// GDI: fonts as handles carrying their description, 32-bit top-down DIB sections, memory and paint
// device contexts, and BitBlt from a memory DC onto a window's screen.
#include "W32State.h"

#include <algorithm>
#include <cstring>

using namespace w32;

namespace
{
// Hands out handles from state.nextGdiHandle in steps of 4 and files the object under that number.
// The caller must hold state.gdiLock, because the counter and the table are shared across threads.
// Example: with nextGdiHandle at 0x100000, the first object gets 0x100000 and the next gets
// 0x100004.
HGDIOBJ AddObject(State& state, std::unique_ptr<GdiObject> object)
{
    const std::uintptr_t handle = state.nextGdiHandle;
    state.nextGdiHandle += 4;
    state.gdiObjects[handle] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(handle);
}

// Call with the GDI lock held.
GdiObject* Find(State& state, const void* handle)
{
    const auto found = state.gdiObjects.find(reinterpret_cast<std::uintptr_t>(handle));
    // An unknown or already freed handle gives null rather than failing, so every caller checks
    // the result before using it.
    return found == state.gdiObjects.end() ? nullptr : found->second.get();
}
} // namespace

namespace w32
{

HDC CreatePaintDc(HWND window, const std::vector<RECT>& clip)
{
    State& state = State::Get();
    // The object is built before the lock is taken, so only the table insert is serialised. The
    // clip list is copied, so later changes to the caller's vector do not change what BitBlt draws
    // through this DC.
    auto dc = std::make_unique<GdiObject>();
    dc->kind = GdiObject::Kind::PaintDc;
    dc->paintWindow = window;
    dc->clip = clip;
    std::lock_guard<std::mutex> lock(state.gdiLock);
    return static_cast<HDC>(AddObject(state, std::move(dc)));
}

void ReleasePaintDc(HDC dc)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    GdiObject* object = Find(state, dc);
    // The kind check means a font, bitmap or memory DC handle passed here by mistake stays alive.
    if (object && object->kind == GdiObject::Kind::PaintDc)
        state.gdiObjects.erase(reinterpret_cast<std::uintptr_t>(dc));
}

void PaintDcColours(HDC dc, w32test::EditPaint& paint)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    // For an unknown handle, paint keeps whatever values it already held.
    if (GdiObject* object = Find(state, dc))
    {
        paint.textColor = object->textColor;
        paint.backgroundColor = object->backgroundColor;
        paint.backgroundMode = object->backgroundMode;
    }
}

} // namespace w32

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    // The flag is cleared as it is used, so one FailNextCreateFont request makes exactly one call
    // fail.
    if (state.failNextCreateFont)
    {
        state.failNextCreateFont = false;
        return nullptr;
    }
    auto font = std::make_unique<GdiObject>();
    font->kind = GdiObject::Kind::Font;
    LOGFONTA& lf = font->font;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Italic, underline and strike-out collapse to 1 or 0, so an italic argument of 0x80 is stored
    // as 1. The other DWORDs keep only their low 8 bits.
    lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
    lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied and the last byte is forced to 0, so a long
    // name is cut short but stays terminated. A null name becomes empty.
    std::strncpy(lf.lfFaceName, faceName ? faceName : "", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(state, std::move(font)));
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    GdiObject* object = Find(state, handle);
    // Only fonts answer, so bitmaps, brushes and DCs all give 0.
    if (!object || object->kind != GdiObject::Kind::Font)
        return 0;
    // With no buffer, the call reports the size it needs, which is the whole LOGFONTA.
    if (!buffer)
        return static_cast<int>(sizeof(LOGFONTA));
    // A size smaller than LOGFONTA copies just that many leading bytes and returns that count. A
    // negative size copies nothing.
    const int copied = std::min<int>(size, static_cast<int>(sizeof(LOGFONTA)));
    std::memcpy(buffer, &object->font, static_cast<size_t>(std::max(0, copied)));
    return copied;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    GdiObject* object = Find(state, handle);
    // DCs are freed through DeleteDC or ReleasePaintDc, and the stock brush is never freed.
    // Deleting any of them fails; fonts, bitmaps and non-stock brushes are erased.
    if (!object || object->stock || object->kind == GdiObject::Kind::MemoryDc ||
        object->kind == GdiObject::Kind::PaintDc)
        return FALSE;
    state.gdiObjects.erase(reinterpret_cast<std::uintptr_t>(handle));
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    // Only DC_BRUSH is supported. Every other index gives null.
    if (index != DC_BRUSH)
        return nullptr;
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    // Stock objects are made only below, so the first stock entry found is the brush. Repeated
    // calls return the same handle instead of making another.
    for (const auto& entry : state.gdiObjects)
    {
        if (entry.second->stock)
            return reinterpret_cast<HGDIOBJ>(entry.first);
    }
    auto brush = std::make_unique<GdiObject>();
    brush->kind = GdiObject::Kind::Brush;
    brush->stock = true;
    return AddObject(state, std::move(brush));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    GdiObject* context = Find(state, dc);
    GdiObject* object = Find(state, handle);
    // Only memory DCs take selections. An unknown DC or object makes the call fail with null.
    if (!context || !object || context->kind != GdiObject::Kind::MemoryDc)
        return nullptr;
    if (object->kind != GdiObject::Kind::Bitmap)
        return handle; // fonts and brushes: nothing to draw with here
    HGDIOBJ previous = context->selectedBitmap;
    context->selectedBitmap = handle;
    // Returns the bitmap that was selected before. When none was, it returns the new handle
    // itself, so a first selection never reports null.
    return previous ? previous : handle;
}

// The reference DC is ignored. Each memory DC starts with no bitmap selected.
HDC CreateCompatibleDC(HDC)
{
    State& state = State::Get();
    auto dc = std::make_unique<GdiObject>();
    dc->kind = GdiObject::Kind::MemoryDc;
    std::lock_guard<std::mutex> lock(state.gdiLock);
    return static_cast<HDC>(AddObject(state, std::move(dc)));
}

BOOL DeleteDC(HDC dc)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    GdiObject* object = Find(state, dc);
    // Only memory DCs are freed here. A bitmap still selected into the DC stays in the table until
    // DeleteObject frees it.
    if (!object || object->kind != GdiObject::Kind::MemoryDc)
        return FALSE;
    state.gdiObjects.erase(reinterpret_cast<std::uintptr_t>(dc));
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD)
{
    // Only 32-bit BI_RGB with DIB_RGB_COLORS, a positive width and a negative height (top-down
    // rows) is accepted. Every other format gives null.
    if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth <= 0 ||
        info->bmiHeader.biHeight >= 0)
        return nullptr;
    const std::int64_t width = info->bmiHeader.biWidth;
    const std::int64_t height = -static_cast<std::int64_t>(info->bmiHeader.biHeight);
    // The product is computed in 64 bits, so it cannot overflow before the check. Example: 20000
    // by 20000 is 400,000,000 pixels, which is over 2^28 (268,435,456), so the call fails.
    if (width * height > (std::int64_t{1} << 28))
        return nullptr;
    auto bitmap = std::make_unique<GdiObject>();
    bitmap->kind = GdiObject::Kind::Bitmap;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    // Pixels start at zero. *bits points into this vector, so it stays usable as long as the
    // vector is not resized.
    bitmap->pixels.assign(static_cast<size_t>(width * height), 0u);
    if (bits)
        *bits = bitmap->pixels.data();
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    return static_cast<HBITMAP>(AddObject(state, std::move(bitmap)));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    State& state = State::Get();
    if (rop != SRCCOPY)
        return FALSE;
    HWND target = nullptr;
    std::vector<RECT> clip;
    const std::uint32_t* sourcePixels = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    {
        // Everything needed is copied out under the lock, and the lock is dropped before the
        // window is looked up and its screen is written.
        std::lock_guard<std::mutex> lock(state.gdiLock);
        GdiObject* to = Find(state, dest);
        GdiObject* from = Find(state, source);
        if (!to || !from || to->kind != GdiObject::Kind::PaintDc || from->kind != GdiObject::Kind::MemoryDc)
            return FALSE;
        GdiObject* bitmap = Find(state, from->selectedBitmap);
        if (!bitmap)
            return FALSE;
        target = to->paintWindow;
        clip = to->clip;
        sourcePixels = bitmap->pixels.data();
        sourceWidth = bitmap->width;
        sourceHeight = bitmap->height;
    }
    Window* window = state.FindWindow(target);
    if (!window)
        return FALSE;
    // Every accepted call logs the full requested rectangle, before clipping, for BlitLog.
    window->blits.push_back(RECT{x, y, x + width, y + height});
    w32test::Screen& screen = window->screen;
    // Only what lies inside the painted region, the screen and the source is copied.
    const RECT sourceArea{x - sourceX, y - sourceY, x - sourceX + sourceWidth, y - sourceY + sourceHeight};
    const RECT wanted = Intersect(
        Intersect(RECT{x, y, x + width, y + height}, RECT{0, 0, screen.width, screen.height}), sourceArea);
    for (const RECT& region : clip)
    {
        // Each painted region is clipped on its own. Where regions overlap, the same pixels are
        // simply copied again.
        const RECT r = Intersect(wanted, region);
        for (LONG row = r.top; row < r.bottom; ++row)
        {
            // Screen row maps to source row row - y + sourceY. Example: with y 10 and sourceY 0,
            // screen row 12 reads source row 2.
            const std::uint32_t* from =
                sourcePixels + static_cast<size_t>(row - y + sourceY) * sourceWidth + (r.left - x + sourceX);
            std::copy(from, from + (r.right - r.left),
                      screen.pixels.begin() + static_cast<size_t>(row) * screen.width + r.left);
        }
    }
    return TRUE;
}

namespace
{
// Sets one of a device context's drawing settings; the previous value, or failed for a bad handle.
template <class T> T SwapSetting(HDC dc, T GdiObject::*setting, T value, T failed)
{
    State& state = State::Get();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    GdiObject* object = Find(state, dc);
    if (!object)
        return failed;
    // The member pointer lets the four setters below share one lookup. It works on any object
    // kind, not only DCs.
    const T previous = object->*setting;
    object->*setting = value;
    return previous;
}

// The colour setters return this when the handle is unknown. SetBkMode uses 0 instead.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;
} // namespace

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return SwapSetting(dc, &GdiObject::backgroundColor, color, kInvalidColor);
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return SwapSetting(dc, &GdiObject::textColor, color, kInvalidColor);
}

int SetBkMode(HDC dc, int mode)
{
    return SwapSetting(dc, &GdiObject::backgroundMode, mode, 0);
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
    return SwapSetting(dc, &GdiObject::brushColor, color, kInvalidColor);
}
