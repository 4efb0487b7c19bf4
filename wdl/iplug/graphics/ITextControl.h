// ITextControl: a line of text in the control's text style.
#pragma once

#include "IControl.h"
#include "StringBuffer.h"

class ITextControl : public IControl
{
public:
    ITextControl(IPlugController* controller, const IRECT& rect, const IText& style,
                 const char* text = nullptr);

    bool Draw(IGraphics* graphics) override;

    // Marks the control dirty only when the text changes.
    void SetTextFromPlug(const char* text);
    const char* GetTextString() const { return string.Get(); }

protected:
    StringBuffer string;
};
