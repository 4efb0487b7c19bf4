// IBitmapControl: one frame of a bitmap strip, chosen by the value. The editor's background and the
// products' static images are bitmap controls of one frame.
#pragma once

#include "IBitmap.h"
#include "IControl.h"

class IBitmapControl : public IControl
{
public:
    IBitmapControl(IPlugController* controller, const IRECT& rect, int paramIdx, const IBitmap& bitmap,
                   const IChannelBlend& blend = IChannelBlend());

    bool Draw(IGraphics* graphics) override;

protected:
    IBitmap bitmap;
};
