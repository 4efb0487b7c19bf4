/*
 * Allocates in-memory and DIB-section bitmaps, both filled with opaque black, and clears any
 * bitmap one row at a time. Both resize paths check the size against a pixel cap first. The memory
 * bitmap falls back to 0 x 0 when the size is refused or the allocation fails, while the DIB
 * bitmap drops its old resources before it creates new ones.
 */
#include "lice.h"

#include <algorithm>
#include <limits>
#include <new>

namespace
{
constexpr LICE_pixel kOpaqueBlack = 0xFF000000u;
// Larger bitmaps are refused rather than risking an allocation that cannot succeed.
constexpr long long kMaxPixels = 1LL << 28;

// The product is taken in long long so that it cannot overflow int; for example 20000 x 20000 =
// 400,000,000 exceeds 2^28 and is refused.
bool SizeIsSane(int width, int height)
{
    return width >= 0 && height >= 0 && static_cast<long long>(width) * height <= kMaxPixels;
}
} // namespace

LICE_MemBitmap::LICE_MemBitmap(int w, int h)
{
    resize(w, h);
}

bool LICE_MemBitmap::resize(int w, int h)
{
    const bool sane = SizeIsSane(w, h);
    if (!sane)
        w = h = 0;
    try
    {
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kOpaqueBlack);
    }
    catch (const std::bad_alloc&)
    {
        pixels.clear();
        w = h = 0;
    }
    width = w;
    height = h;
    // True only when the size was accepted and the whole buffer exists; on false the bitmap is
    // still a valid 0 x 0 one.
    return sane && static_cast<long long>(pixels.size()) == static_cast<long long>(w) * h;
}

LICE_SysBitmap::LICE_SysBitmap(int w, int h)
{
    resize(w, h);
}

LICE_SysBitmap::~LICE_SysBitmap()
{
    Release();
}

void LICE_SysBitmap::Release()
{
    if (dc)
        DeleteDC(dc);
    if (bitmap)
        DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    bits = nullptr;
    width = height = 0;
}

bool LICE_SysBitmap::resize(int w, int h)
{
    Release();
    // A 0 x 0 request succeeds with no DIB; any other empty or oversized request fails after the
    // old bitmap is already gone.
    if (!SizeIsSane(w, h) || w == 0 || h == 0)
        return w == 0 && h == 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!bitmap)
        return false;
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    bits = static_cast<LICE_pixel*>(memory);
    width = w;
    height = h;
    std::fill(bits, bits + static_cast<size_t>(w) * h, kOpaqueBlack);
    return true;
}

void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color)
{
    if (!dest || !dest->getBits())
        return;
    for (int y = 0; y < dest->getHeight(); ++y)
    {
        // Rows are stepped by the row span rather than the width, and only the first width pixels
        // of each row are filled.
        LICE_pixel* row = dest->getBits() + static_cast<size_t>(y) * dest->getRowSpan();
        std::fill(row, row + dest->getWidth(), color);
    }
}
