// Blits, single pixels and circles. Blending is in integers: a pixel takes the share k / 65280 of the
// source, k = weight (0 .. 256) x the source's alpha (or 255 without the source's alpha), so that a full
// weight copies exactly and a half-transparent source gives the rounded half.
#include "lice.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace
{
constexpr int kFullShare = 256 * 255;

int WeightOf(float alpha)
{
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 256;
    return static_cast<int>(alpha * 256.0f + 0.5f);
}

int Mix(int dst, int src, int share)
{
    return (dst * (kFullShare - share) + src * share + kFullShare / 2) / kFullShare;
}

int Dodge(int dst, int src)
{
    if (src >= 255)
        return 255;
    return std::min(255, dst * 255 / (255 - src));
}

// Moves a negative start to 0, the other origin along with it, and shortens the run.
void ClipStart(int& start, int& other, int& length)
{
    if (start >= 0)
        return;
    length += start;
    other -= start;
    start = 0;
}

LICE_pixel Blend(LICE_pixel dst, LICE_pixel src, int weight, int mode)
{
    const bool useAlpha = (mode & LICE_BLIT_USE_ALPHA) != 0;
    const int share = weight * (useAlpha ? LICE_GETA(src) : 255);
    if (share == 0)
        return dst;
    const int op = mode & LICE_BLIT_MODE_MASK;
    int channels[3];
    const int dstChannels[3] = {LICE_GETR(dst), LICE_GETG(dst), LICE_GETB(dst)};
    const int srcChannels[3] = {LICE_GETR(src), LICE_GETG(src), LICE_GETB(src)};
    for (int c = 0; c < 3; ++c)
    {
        const int d = dstChannels[c];
        const int s = srcChannels[c];
        if (op == LICE_BLIT_MODE_ADD)
            channels[c] = std::min(255, d + Mix(0, s, share));
        else if (op == LICE_BLIT_MODE_DODGE)
            channels[c] = Mix(d, Dodge(d, s), share);
        else
            channels[c] = Mix(d, s, share);
    }
    // Copying without the source's alpha takes its alpha channel like a colour; the other modes lay the
    // source over the destination.
    const int alpha = (op == LICE_BLIT_MODE_COPY && !useAlpha) ? Mix(LICE_GETA(dst), LICE_GETA(src), share)
                                                               : Mix(LICE_GETA(dst), 255, share);
    return LICE_RGBA(channels[0], channels[1], channels[2], alpha);
}
} // namespace

void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstx, int dsty, int srcx, int srcy, int w, int h,
               float alpha, int mode)
{
    if (!dest || !src || !dest->getBits() || !src->getBits())
        return;
    // Clip to the source, then to the destination, moving both origins together.
    ClipStart(srcx, dstx, w);
    ClipStart(srcy, dsty, h);
    ClipStart(dstx, srcx, w);
    ClipStart(dsty, srcy, h);
    w = std::min({w, src->getWidth() - srcx, dest->getWidth() - dstx});
    h = std::min({h, src->getHeight() - srcy, dest->getHeight() - dsty});
    if (w <= 0 || h <= 0)
        return;
    const int weight = WeightOf(alpha);
    for (int y = 0; y < h; ++y)
    {
        const LICE_pixel* from = src->getBits() + static_cast<size_t>(srcy + y) * src->getRowSpan() + srcx;
        LICE_pixel* to = dest->getBits() + static_cast<size_t>(dsty + y) * dest->getRowSpan() + dstx;
        if (weight == 256 && mode == LICE_BLIT_MODE_COPY)
        {
            std::copy(from, from + w, to);
            continue;
        }
        for (int x = 0; x < w; ++x)
            to[x] = Blend(to[x], from[x], weight, mode);
    }
}

void LICE_PutPixel(LICE_IBitmap* dest, int x, int y, LICE_pixel color, float alpha, int mode)
{
    if (!dest || !dest->getBits() || x < 0 || y < 0 || x >= dest->getWidth() || y >= dest->getHeight())
        return;
    LICE_pixel& pixel = dest->getBits()[static_cast<size_t>(y) * dest->getRowSpan() + x];
    pixel = Blend(pixel, color, WeightOf(alpha), mode);
}

void LICE_Circle(LICE_IBitmap* dest, float cx, float cy, float radius, LICE_pixel color, float alpha,
                 int mode, bool)
{
    if (!dest || !(radius >= 0.0f))
        return;
    const int centreX = static_cast<int>(std::lround(cx));
    const int centreY = static_cast<int>(std::lround(cy));
    const int r = static_cast<int>(std::lround(radius));
    // Midpoint circle; the set keeps pixels that two octants share from being blended twice.
    std::set<std::pair<int, int>> points;
    int x = r;
    int y = 0;
    int error = 1 - r;
    while (x >= y)
    {
        const std::pair<int, int> octants[8] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                                {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : octants)
            points.insert({centreX + p.first, centreY + p.second});
        ++y;
        if (error < 0)
            error += 2 * y + 1;
        else
        {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    for (const auto& p : points)
        LICE_PutPixel(dest, p.first, p.second, color, alpha, mode);
}
