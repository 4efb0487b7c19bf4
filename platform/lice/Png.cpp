// PNG through libpng's simplified API: BGRA bytes in memory are exactly our pixel words.
#include "LiceResources.h"
#include "lice.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

namespace
{
// A PNG's signature alone is 8 bytes.
constexpr std::size_t kSmallestPng = 8;
// Capping each side keeps width * 4, the byte stride handed to libpng, at most 131072, well inside
// png_int_32.
constexpr png_uint_32 kMaxSide = 1u << 15;

// Expects a png_image whose header a begin_read call has already read, and frees the image itself
// on each of its failure paths.
LICE_IBitmap* Decode(png_image& image)
{
    // BGRA asks libpng to convert any source format to four bytes per pixel in B, G, R, A memory
    // order, which on little-endian Windows is exactly (A << 24) | (R << 16) | (G << 8) | B.
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
    {
        png_image_free(&image);
        return nullptr;
    }
    std::unique_ptr<LICE_MemBitmap> bitmap;
    // An allowed but huge size such as 32768 x 32768 needs 4 GiB, so bad_alloc is caught and
    // turned into a null result instead of escaping the loader.
    try
    {
        bitmap =
            std::make_unique<LICE_MemBitmap>(static_cast<int>(image.width), static_cast<int>(image.height));
    }
    catch (const std::bad_alloc&)
    {
        png_image_free(&image);
        return nullptr;
    }
    // The stride is width * 4 bytes because a LICE_MemBitmap's row span equals its width.
    if (!bitmap->getBits() || !png_image_finish_read(&image, nullptr, bitmap->getBits(),
                                                     static_cast<png_int_32>(image.width * 4), nullptr))
    {
        png_image_free(&image);
        return nullptr;
    }
    return bitmap.release();
}
} // namespace

LICE_IBitmap* LICE_LoadPNGFromMemory(const void* data, std::size_t size)
{
    // Fewer than 8 bytes cannot even hold the signature, so these are rejected before libpng is
    // called.
    if (!data || size < kSmallestPng)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return nullptr;
    return Decode(image);
}

LICE_IBitmap* LICE_LoadPNG(const char* path)
{
    if (!path)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return nullptr;
    return Decode(image);
}

LICE_IBitmap* LICE_LoadPNGFromResource(HINSTANCE module, int id)
{
    lice::ResourceBytes bytes;
    if (!lice::LookUpResource(module, id, "PNG", &bytes) || bytes.size < kSmallestPng)
        return nullptr;
    return LICE_LoadPNGFromMemory(bytes.data, bytes.size);
}

bool LICE_WritePNG(const char* path, LICE_IBitmap* bitmap)
{
    if (!path || !bitmap || !bitmap->getBits() || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap->getWidth());
    image.height = static_cast<png_uint_32>(bitmap->getHeight());
    image.format = PNG_FORMAT_BGRA;
    // The stride comes from the row span, not the width, so bitmaps whose rows are padded still
    // write correctly.
    const bool written =
        png_image_write_to_file(&image, path, 0, bitmap->getBits(),
                                static_cast<png_int_32>(bitmap->getRowSpan() * 4), nullptr) != 0;
    png_image_free(&image);
    return written;
}
