#pragma once
// Reading a bitmap editor's screen back as frames: which frame of a strip the window shows in a
// control's rectangle, found by composing the background (and any strips drawn below) with each frame
// as the editor draws them and comparing pixel for pixel. Also the driven clock of both timer kinds.

#include "BitmapLayout.h"
#include "IBitmap.h"
#include "IGraphics.h"
#include "IRECT.h"
#include "W32TestDriver.h"

#include "lice.h"
#include "vst3/TimerRunLoop.h"

#include <vector>

namespace editorprobe
{
// The framework's timers (processor and wrapper) and the windows' timers, a millisecond at a time so
// that each fires in time order, as on a host's one main thread.
inline void Advance(uint32_t milliseconds)
{
    for (uint32_t ms = 0; ms < milliseconds; ++ms)
    {
        Steinberg::TimerRunLoop::current().advance(1);
        w32test::Advance(1);
    }
}

// A strip frame drawn below the one looked for, as the editor draws it (source alpha, full weight).
struct Layer
{
    const IBitmap* strip;
    int frame;
};

inline int FrameOffset(const IBitmap& strip, int frame)
{
    return strip.N >= 2 && frame >= 2
               ? static_cast<int>(static_cast<double>(strip.H) * (frame - 1) / strip.N + 0.5)
               : 0;
}

// The frame (1 .. N) of strip that the screen shows in rect over the background and the layers; 0
// when it shows the background and layers alone, -1 when it shows none of these.
inline int ShownFrame(const w32test::Screen& screen, const IRECT& rect, const IBitmap& background,
                      const IBitmap& strip, const std::vector<Layer>& below = {})
{
    const int w = rect.W();
    const int h = rect.H();
    if (!background.bitmap || !strip.bitmap || rect.L < 0 || rect.T < 0 || rect.R > screen.width ||
        rect.B > screen.height)
        return -1;
    LICE_MemBitmap scratch(w, h);
    auto compose = [&](int frame)
    {
        // The background lies one row above the window's top.
        LICE_Blit(&scratch, static_cast<LICE_IBitmap*>(background.bitmap), 0, 0, rect.L, rect.T + 1, w, h,
                  1.0f, LICE_BLIT_MODE_COPY);
        for (const Layer& layer : below)
            LICE_Blit(&scratch, static_cast<LICE_IBitmap*>(layer.strip->bitmap), 0, 0, 0,
                      FrameOffset(*layer.strip, layer.frame), w, h, 1.0f, LICE_BLIT_USE_ALPHA);
        if (frame > 0)
            LICE_Blit(&scratch, static_cast<LICE_IBitmap*>(strip.bitmap), 0, 0, 0, FrameOffset(strip, frame),
                      w, h, 1.0f, LICE_BLIT_USE_ALPHA);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (scratch.getBits()[y * scratch.getRowSpan() + x] != screen.At(rect.L + x, rect.T + y))
                    return false;
        return true;
    };
    for (int frame = 0; frame <= strip.N; ++frame)
    {
        if (compose(frame))
            return frame;
    }
    return -1;
}
} // namespace editorprobe
