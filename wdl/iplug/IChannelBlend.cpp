/*
 * Maps a blend record to the raster layer's blit mode. A null blend, kBlendNone or an unknown
 * method copies using the source alpha, and clobber copies while ignoring it.
 */
#include "IChannelBlend.h"

int IChannelBlend::BlitMode(const IChannelBlend* blend)
{
    if (!blend)
        return kBlitCopy | kBlitUseSourceAlpha;
    switch (blend->method)
    {
    case kBlendClobber:
        return kBlitCopy; // the source's alpha channel is ignored
    case kBlendAdd:
        return kBlitAdd | kBlitUseSourceAlpha;
    case kBlendColorDodge:
        return kBlitColorDodge | kBlitUseSourceAlpha;
    default:
        return kBlitCopy | kBlitUseSourceAlpha;
    }
}
