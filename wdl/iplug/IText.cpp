/*
 * Constructs text styles, routing the face through SetFont so that the constructor and later
 * changes share one copy rule.
 */
#include "IText.h"

#include <cstring>

IText::IText(int textSize, const IColor* textColor, const char* fontName, int textStyle, int textAlign,
             int textOrientation, int textQuality)
    : size(textSize), style(textStyle), align(textAlign), orientation(textOrientation), quality(textQuality)
{
    if (textColor)
        color = *textColor;
    SetFont(fontName);
}

void IText::SetFont(const char* fontName)
{
    // strncpy leaves no terminator for long names, hence the next line.
    std::strncpy(font, fontName ? fontName : kDefaultFont, kFontNameSize - 1);
    font[kFontNameSize - 1] = 0;
}
