#pragma once
// Pictures for a product editor where the build has drawn none (the artwork program needs JUCE, so a
// build without JUCE has an editor without pictures): every strip of the product's layout at its sizes
// for both scales. Frame k of a strip has the pixel 0xFF0000kk at its top left and a line whose
// column and colour follow k, and is transparent elsewhere, so that a needle drawn over another one
// leaves it visible; the background is an opaque gradient. Tests read frames from these as from the
// real pictures.

#include "BitmapEditorProbe.h"
#include "BitmapLayout.h"
#include "LiceResources.h"
#include "lice.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <list>
#include <unistd.h>
#include <vector>

namespace standinartwork
{
inline void DrawBackground(LICE_IBitmap& bitmap)
{
    const int w = bitmap.getWidth();
    const int h = bitmap.getHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.getBits()[y * bitmap.getRowSpan() + x] = 0xFF000030u |
                                                            static_cast<LICE_pixel>(x * 255 / w) << 16 |
                                                            static_cast<LICE_pixel>(y * 255 / h) << 8;
}

inline void DrawFrames(LICE_IBitmap& bitmap, int frames)
{
    const int w = bitmap.getWidth();
    const int h = bitmap.getHeight();
    const int span = bitmap.getRowSpan();
    LICE_pixel* pixels = bitmap.getBits();
    std::fill(pixels, pixels + span * h, 0u);
    for (int k = 1; k <= frames; ++k)
    {
        const int top = editorprobe::FrameOffset(IBitmap(nullptr, w, h, frames), k);
        const int column = 1 + (k - 1) * (w - 2) / (frames - 1);
        pixels[top * span] = 0xFF000000u | static_cast<LICE_pixel>(k);
        for (int y = top + 1; y < top + h / frames; ++y)
            pixels[y * span + column] =
                0xFF00C000u | static_cast<LICE_pixel>(k) << 16 | static_cast<LICE_pixel>(k);
    }
}

// The strip as PNG bytes; empty when they cannot be made.
inline std::vector<unsigned char> DrawStrip(int width, int height, int frames)
{
    LICE_MemBitmap strip(width, height);
    if (frames > 1)
        DrawFrames(strip, frames);
    else
        DrawBackground(strip);

    char path[] = "/tmp/ardix-stand-in-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0)
        return {};
    close(file);
    std::vector<unsigned char> png;
    if (LICE_WritePNG(path, &strip))
    {
        std::ifstream in(path, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path);
    return png;
}

// Registers pictures of the strips as module's PNG resources, unless the module has pictures of its
// own; the first strip is the background.
inline void ProvideFor(HINSTANCE module, std::initializer_list<const bitmaplayout::Strip*> strips)
{
    if (lice::LookUpResource(module, strips.begin()[0]->id, "PNG", nullptr))
        return;
    // Registered resources must stay where they are for as long as the process runs.
    static std::list<std::vector<unsigned char>> pictures;
    for (const bitmaplayout::Strip* strip : strips)
    {
        pictures.push_back(DrawStrip(strip->width, strip->height, strip->frames));
        lice::RegisterResource(module, strip->id, "PNG", pictures.back().data(), pictures.back().size());
        pictures.push_back(DrawStrip(strip->width2x, strip->height2x, strip->frames));
        lice::RegisterResource(module, strip->id2x, "PNG", pictures.back().data(), pictures.back().size());
    }
}
} // namespace standinartwork
