// IChannelBlend: how a control's bitmap is blended onto the editor, and its blit mode and overall alpha
// for the raster layer. A missing blend copies with the source's alpha at full weight.
#pragma once

struct IChannelBlend
{
    enum EBlendMethod
    {
        kBlendNone = 0,
        kBlendClobber = 1,
        kBlendAdd = 2,
        kBlendColorDodge = 3
    };

    // Blit modes of the raster layer; kBlitUseSourceAlpha is ORed into the others.
    static constexpr int kBlitCopy = 0;
    static constexpr int kBlitAdd = 1;
    static constexpr int kBlitColorDodge = 2;
    static constexpr int kBlitUseSourceAlpha = 0x10000;

    int method = kBlendNone;
    float weight = 1.0f;

    IChannelBlend() = default;
    IChannelBlend(int blendMethod, float blendWeight = 1.0f) : method(blendMethod), weight(blendWeight) {}

    static int BlitMode(const IChannelBlend* blend);
    static float BlitAlpha(const IChannelBlend* blend) { return blend ? blend->weight : 1.0f; }
};
