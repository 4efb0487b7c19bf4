// IBitmap: a bitmap strip of N frames (stacked, or side by side when framesAreHorizontal). Frames are
// numbered from 1. W and H are those of the whole strip; the bitmap belongs to the bitmap cache.
#pragma once

struct IBitmap
{
    void* bitmap = nullptr;
    int W = 0;
    int H = 0;
    int N = 1;
    bool framesAreHorizontal = false;

    IBitmap() = default;
    IBitmap(void* image, int width, int height, int frames = 1, bool horizontal = false)
        : bitmap(image), W(width), H(height), N(frames), framesAreHorizontal(horizontal)
    {
    }
};
