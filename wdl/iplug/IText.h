// IText: how a control draws text. Every control starts with the defaults: "Verdana" 12, black text,
// white text-entry background, black text-entry foreground, normal, centred, 0 degrees, default quality.
#pragma once

#include "IColor.h"

struct IText
{
    enum EStyle
    {
        kStyleNormal = 0,
        kStyleBold = 1,
        kStyleItalic = 2
    };
    enum EAlign
    {
        kAlignNear = 0,
        kAlignCenter = 1,
        kAlignFar = 2
    };
    enum EQuality
    {
        kQualityDefault = 0,
        kQualityNonAntiAliased = 1,
        kQualityAntiAliased = 2,
        kQualityClearType = 3
    };

    static constexpr int kFontNameSize = 32;
    static constexpr int kDefaultSize = 12;
    static constexpr const char* kDefaultFont = "Verdana";

    char font[kFontNameSize] = {};
    int size = kDefaultSize;
    IColor color{255, 0, 0, 0};
    IColor textEntryBackground{255, 255, 255, 255};
    IColor textEntryForeground{255, 0, 0, 0};
    int style = kStyleNormal;
    int align = kAlignCenter;
    int orientation = 0; // degrees anticlockwise
    int quality = kQualityDefault;
    // Filled from the font cache on first drawing and kept; not owned.
    void* cachedFont = nullptr;

    // A null font or color keeps the default; the face name is cut to 31 characters.
    explicit IText(int textSize = kDefaultSize, const IColor* textColor = nullptr,
                   const char* fontName = nullptr, int textStyle = kStyleNormal, int textAlign = kAlignCenter,
                   int textOrientation = 0, int textQuality = kQualityDefault);

    void SetFont(const char* fontName);
};
