// Stand-in for the parts of LICE (WDL's raster library) that the AAX editor uses: system and memory
// bitmaps, blits with an overall alpha and a blend mode, circle outlines, and PNG loading from memory,
// files and the module's resources. Text is in lice_text.h, the resource table in LiceResources.h.
//
// Pixels are 32-bit (A << 24) | (R << 16) | (G << 8) | B with straight (not premultiplied) alpha; a new
// bitmap is opaque black.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using LICE_pixel = std::uint32_t;

constexpr LICE_pixel LICE_RGBA(int r, int g, int b, int a)
{
    return (static_cast<LICE_pixel>(a & 0xFF) << 24) | (static_cast<LICE_pixel>(r & 0xFF) << 16) |
           (static_cast<LICE_pixel>(g & 0xFF) << 8) | static_cast<LICE_pixel>(b & 0xFF);
}
constexpr int LICE_GETA(LICE_pixel p)
{
    return static_cast<int>((p >> 24) & 0xFF);
}
constexpr int LICE_GETR(LICE_pixel p)
{
    return static_cast<int>((p >> 16) & 0xFF);
}
constexpr int LICE_GETG(LICE_pixel p)
{
    return static_cast<int>((p >> 8) & 0xFF);
}
constexpr int LICE_GETB(LICE_pixel p)
{
    return static_cast<int>(p & 0xFF);
}

// Blit modes: the low bits choose the operation; LICE_BLIT_USE_ALPHA weights each source pixel by its
// own alpha as well as by the overall alpha.
constexpr int LICE_BLIT_MODE_COPY = 0;
constexpr int LICE_BLIT_MODE_ADD = 1;
constexpr int LICE_BLIT_MODE_DODGE = 2;
constexpr int LICE_BLIT_MODE_MASK = 0xFF;
constexpr int LICE_BLIT_USE_ALPHA = 0x10000;

class LICE_IBitmap
{
public:
    virtual ~LICE_IBitmap() = default;

    virtual LICE_pixel* getBits() = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Pixels from one row to the next.
    virtual int getRowSpan() const = 0;
    // New size; the contents become opaque black. False when the memory cannot be had (the bitmap
    // is then empty).
    virtual bool resize(int width, int height) = 0;
    // A device context to blit from, or null for bitmaps that have none.
    virtual HDC getDC() const { return nullptr; }

    LICE_pixel getPixel(int x, int y) { return getBits()[static_cast<size_t>(y) * getRowSpan() + x]; }
};

// A bitmap in plain memory.
class LICE_MemBitmap : public LICE_IBitmap
{
public:
    LICE_MemBitmap(int width = 0, int height = 0);

    LICE_pixel* getBits() override { return pixels.empty() ? nullptr : pixels.data(); }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    int getRowSpan() const override { return width; }
    bool resize(int width, int height) override;

private:
    std::vector<LICE_pixel> pixels;
    int width = 0;
    int height = 0;
};

// A bitmap whose pixels are a Win32 DIB section with a device context, so it can be blitted to a
// window.
class LICE_SysBitmap : public LICE_IBitmap
{
public:
    LICE_SysBitmap(int width = 0, int height = 0);
    ~LICE_SysBitmap() override;
    LICE_SysBitmap(const LICE_SysBitmap&) = delete;
    LICE_SysBitmap& operator=(const LICE_SysBitmap&) = delete;

    LICE_pixel* getBits() override { return bits; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    int getRowSpan() const override { return width; }
    bool resize(int width, int height) override;
    HDC getDC() const override { return dc; }

private:
    void Release();

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    LICE_pixel* bits = nullptr;
    int width = 0;
    int height = 0;
};

// Copies the w x h area at (srcx, srcy) of src to (dstx, dsty) of dest, clipped to both bitmaps,
// blended with the overall alpha (0 .. 1) and the mode.
void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstx, int dsty, int srcx, int srcy, int w, int h,
               float alpha, int mode);
// Blends one pixel in; nothing outside the bitmap.
void LICE_PutPixel(LICE_IBitmap* dest, int x, int y, LICE_pixel color, float alpha, int mode);
// A one-pixel circle outline around the centre (both rounded to whole pixels), each pixel blended once.
// Antialiasing is not offered.
void LICE_Circle(LICE_IBitmap* dest, float cx, float cy, float radius, LICE_pixel color, float alpha,
                 int mode, bool antialias);
// Fills the whole bitmap with one pixel value.
void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color);

// A new memory bitmap decoded from PNG bytes, or null for bytes that are not a complete PNG.
LICE_IBitmap* LICE_LoadPNGFromMemory(const void* data, std::size_t size);
LICE_IBitmap* LICE_LoadPNG(const char* path);
// The PNG resource id of module (resource type "PNG"); null when it is missing, too small to be a PNG
// (7 bytes or fewer) or damaged.
LICE_IBitmap* LICE_LoadPNGFromResource(HINSTANCE module, int id);
// Writes the bitmap as an RGBA PNG; false on failure.
bool LICE_WritePNG(const char* path, LICE_IBitmap* bitmap);
