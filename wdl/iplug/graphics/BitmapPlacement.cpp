/*
 * Turns a 1x layout into controls at the editor's scale: strips and the background use the 2x ids
 * and names only at a scale of exactly 2, and layout positions are multiplied by the scale and
 * truncated.
 */
#include "BitmapPlacement.h"

#include "IControl.h"
#include "IGraphics.h"
#include "IVersionControl.h"

#include <string>

namespace bitmapplacement
{
namespace
{
bool Twice(const IGraphics* graphics)
{
    return graphics->GetScale() == 2.0;
}

int Scaled(int position, double scale)
{
    // Truncates toward zero: 15 at scale 1.5 gives 22.
    return static_cast<int>(scale * position);
}
} // namespace

IBitmap LoadStrip(IGraphics* graphics, const bitmaplayout::Strip& strip)
{
    const bool twice = Twice(graphics);
    return graphics->LoadIBitmap(twice ? strip.id2x : strip.id, twice ? strip.name2x : strip.name,
                                 strip.frames);
}

IControl* AttachBackground(IGraphics* graphics, const bitmaplayout::Strip& background)
{
    const bool twice = Twice(graphics);
    return graphics->AttachBackground(twice ? background.id2x : background.id,
                                      twice ? background.name2x : background.name);
}

IRECT StripRect(int x, int y, const IBitmap& bitmap, double scale)
{
    const int left = Scaled(x, scale);
    const int top = Scaled(y, scale);
    const int frameHeight = bitmap.N > 0 ? bitmap.H / bitmap.N : bitmap.H;
    // Size comes from the loaded strip, not the scale: a strip 40 wide and 400 high with 10 frames
    // at (15, 20) and scale 2 gives (30, 40) to (70, 80).
    return IRECT(left, top, left + bitmap.W, top + frameHeight);
}

IVersionControl* MakeVersionLabel(IPlugController* controller, const bitmaplayout::Rect& emblem,
                                  int textHeight, double scale, const char* version)
{
    const IRECT rect(Scaled(emblem.left, scale), Scaled(emblem.top, scale), Scaled(emblem.right, scale),
                     Scaled(emblem.bottom, scale));
    // The text strip is the lowest textHeight * scale pixels of the emblem: 12 at scale 2 gives
    // 24.
    const IRECT textRect(rect.L, static_cast<int>(rect.B - textHeight * scale), rect.R, rect.B);
    const IColor black(255, 0, 0, 0);
    const IText style(textHeight, &black, "Arial", IText::kStyleNormal, IText::kAlignCenter, 0,
                      IText::kQualityDefault);
    const std::string text = std::string("v") + version;
    return new IVersionControl(controller, rect, style, text.c_str(), textRect);
}
} // namespace bitmapplacement
