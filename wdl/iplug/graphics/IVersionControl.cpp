/*
 * Shows the version text briefly after a click, counting redraw passes through IsDirty.
 */
#include "IVersionControl.h"

#include "IGraphics.h"

IVersionControl::IVersionControl(IPlugController* controller, const IRECT& rect, const IText& style,
                                 const char* versionText, const IRECT& strip)
    : ITextControl(controller, rect, style, versionText), textRect(strip)
{
}

void IVersionControl::OnMouseDown(int x, int y, IMouseMod* mod)
{
    if (textRect.Empty() || !textRect.Contains(x, y))
    {
        displayCounter = kDisplayTicks;
        SetDirty(true);
    }
}

bool IVersionControl::IsDirty()
{
    // After a click the counter is 30. The passes then see 29 down to 0 as dirty, and Draw shows
    // text only above 0; the next pass reaches -1, which is clean.
    if (displayCounter >= 0)
        --displayCounter;
    return displayCounter >= 0;
}

bool IVersionControl::Draw(IGraphics* g)
{
    if (displayCounter > 0 && string.GetLength() > 0)
        g->DrawIText(&text, string.Get(), &textRect, false);
    return true;
}
