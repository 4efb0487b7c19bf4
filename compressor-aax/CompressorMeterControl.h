#pragma once
// The compressor's own IMeterControl: a needle or marker strip drawn between a first and a last frame,
// which the meters and the threshold marker use. It has a namespace of its own, so that it and the
// framework's IMeterControl can live in one program.

#include "IBitmapControl.h"

namespace corvaneaax
{
class IMeterControl : public IBitmapControl
{
public:
    // No parameter: the controller sets the value.
    IMeterControl(IPlugController* controller, const IRECT& rect, const IBitmap& strip, int firstFrame,
                  int lastFrame);

    // Frame first + 1 .. last for 0 .. 1; frame 1 when first and last are equal or adjacent.
    bool Draw(IGraphics* graphics) override;
    void OnMouseDown(int x, int y, IMouseMod* mod) override {}
    void OnMouseWheel(int x, int y, IMouseMod* mod, int steps) override {}
    void DrawHighlight(IGraphics* graphics) override {}

private:
    int FrameShown() const;

    int firstFrame;
    int lastFrame;
};
} // namespace corvaneaax
