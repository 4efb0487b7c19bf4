// Building a bitmap editor from a layout header (layout/BitmapLayout.h): the strips for the editor's
// scale, the rectangles of controls, and the version label the products show on their emblem.
#pragma once

#include "BitmapLayout.h"
#include "IBitmap.h"
#include "IRECT.h"

class IControl;
class IGraphics;
class IPlugController;
class IVersionControl;

namespace bitmapplacement
{
// The strip for the editor's scale: the 2x set at a scale of exactly 2, else the 1x set.
IBitmap LoadStrip(IGraphics* graphics, const bitmaplayout::Strip& strip);
IControl* AttachBackground(IGraphics* graphics, const bitmaplayout::Strip& background);
// A control at (x, y) of the 1x layout: the position times the scale (truncated) plus one frame.
IRECT StripRect(int x, int y, const IBitmap& bitmap, double scale);
// "v" and the version, in black Arial 12 centred in the text strip at the bottom of the emblem.
IVersionControl* MakeVersionLabel(IPlugController* controller, const bitmaplayout::Rect& emblem,
                                  int textHeight, double scale, const char* version);
} // namespace bitmapplacement
