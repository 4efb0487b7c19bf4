// Stand-in for LICE's cached font: text drawn from a Windows font description. It renders with
// FreeType from the suite's own face, Plus Jakarta Sans, compiled into the library, whatever Windows
// face the description names (weights from 600 up take the SemiBold face, italics are slanted), so a
// module needs no font file at run time. One line of Latin-1 text; escapement is not drawn.
#pragma once

#include "lice.h"

#include <memory>

// SetFromHFont flags.
constexpr int LICE_FONT_FLAG_FORCE_NATIVE = 0x200;
constexpr int LICE_FONT_FLAG_OWNS_HFONT = 0x400;
// DrawText flag: the colour's alpha weights the text (otherwise the text is opaque).
constexpr UINT LICE_DT_USEFGALPHA = 0x40000000;

class LICE_CachedFont
{
public:
    LICE_CachedFont();
    ~LICE_CachedFont();
    LICE_CachedFont(const LICE_CachedFont&) = delete;
    LICE_CachedFont& operator=(const LICE_CachedFont&) = delete;

    // Takes the font's height, weight, italic and quality; with LICE_FONT_FLAG_OWNS_HFONT the handle is
    // deleted with this font (or at once, when it cannot be used). False (and nothing to draw with) for
    // a handle that is not a font.
    bool SetFromHFont(HFONT font, int flags);
    HFONT GetHFont() const;

    // Draws one line of text (count < 0: up to its end) into rect on dest in color, clipped to rect;
    // DT_CENTER and DT_RIGHT align it, LICE_DT_USEFGALPHA applies the colour's alpha. With DT_CALCRECT
    // nothing is drawn and rect's right and bottom become left + width and top + height. Answers the
    // text's height, 0 without a font. Safe to call from several threads.
    int DrawText(LICE_IBitmap* dest, const char* text, int count, RECT* rect, UINT flags, LICE_pixel color);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
