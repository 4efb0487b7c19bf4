// IVersionControl: a text (the version) shown in its text strip for 30 redraw ticks after a click on
// the control outside that strip. Only the editor's redraw pass may ask IsDirty, which counts down.
#pragma once

#include "ITextControl.h"

class IVersionControl : public ITextControl
{
public:
    static constexpr int kDisplayTicks = 30;

    IVersionControl(IPlugController* controller, const IRECT& rect, const IText& style, const char* text,
                    const IRECT& textRect);

    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    bool Draw(IGraphics* graphics) override;
    bool IsDirty() override;

private:
    IRECT textRect;
    int displayCounter = -1;
};
