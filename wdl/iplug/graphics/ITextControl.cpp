/*
 * Draws a stored string in the control's text style, and redraws only when the host's new text
 * differs.
 */
#include "ITextControl.h"

#include "IGraphics.h"

#include <cstring>

ITextControl::ITextControl(IPlugController* controller, const IRECT& rect, const IText& style,
                           const char* initial)
    : IControl(controller, rect), string(initial)
{
    text = style;
}

bool ITextControl::Draw(IGraphics* g)
{
    if (string.GetLength() > 0)
        return g->DrawIText(&text, string.Get(), &rect, false);
    // An empty string draws only the highlight.
    DrawHighlight(g);
    return true;
}

void ITextControl::SetTextFromPlug(const char* newText)
{
    // A null text compares as empty, so null replacing an empty string marks nothing dirty.
    if (std::strcmp(newText ? newText : "", string.Get()) != 0)
    {
        SetDirty(false);
        string.Set(newText);
    }
}
