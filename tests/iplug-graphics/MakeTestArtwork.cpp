// Draws the test editor's artwork into the folder given: a dark panel background of 920 x 315 with
// grouped knob scales and a meter face, three knob film strips (61 frames, -150 .. +150 degrees) and a
// VU needle strip (61 frames, -45 .. +45 degrees). The top-left pixel of frame k of every strip is
// 0xFF0000kk, so that a test reads which frame an editor drew from one pixel of its screen.
#include "lice_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// With 61 frames there are 60 steps: 5 degrees each spans -150 .. +150 and 1.5 degrees each spans
// -45 .. +45, with frame 31 at 0 degrees in both.
constexpr int kFrames = 61;
// Samples per axis, so Fill tests 4 x 4 = 16 points in each pixel.
constexpr int kSubsamples = 4;

// Components run from 0 to 1 with straight, not premultiplied, alpha. Values outside that range
// are only clamped when ToPixel packs them.
struct Color
{
    double r, g, b, a;
};

constexpr Color kPanel{0.118, 0.129, 0.145, 1.0};
constexpr Color kGroup{0.157, 0.169, 0.188, 1.0};
constexpr Color kBorder{0.235, 0.251, 0.275, 1.0};
constexpr Color kLabel{0.780, 0.800, 0.824, 1.0};
constexpr Color kTick{0.550, 0.570, 0.600, 1.0};
constexpr Color kAccent{0.878, 0.220, 0.196, 1.0};

// Each channel is clamped to 0..1 and rounded to the nearest of 0..255, e.g. 0.5 gives 127.5,
// which lround takes to 128.
LICE_pixel ToPixel(const Color& c)
{
    const auto channel = [](double v)
    { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return LICE_RGBA(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

Color FromPixel(LICE_pixel p)
{
    return Color{LICE_GETR(p) / 255.0, LICE_GETG(p) / 255.0, LICE_GETB(p) / 255.0, LICE_GETA(p) / 255.0};
}

// Lays colour c with coverage over the pixel (straight alpha, "over").
void Paint(LICE_IBitmap& bitmap, int x, int y, const Color& c, double coverage)
{
    // Points outside the bitmap are dropped here, so Fill's padded boxes may hang over the edges.
    if (x < 0 || y < 0 || x >= bitmap.getWidth() || y >= bitmap.getHeight() || coverage <= 0.0)
        return;
    LICE_pixel& pixel = bitmap.getBits()[y * bitmap.getRowSpan() + x];
    const Color d = FromPixel(pixel);
    const double a = c.a * std::min(coverage, 1.0);
    const double outA = a + d.a * (1.0 - a);
    // Both colours fully transparent; returning here avoids dividing by zero.
    if (outA <= 0.0)
        return;
    // Example: opaque colour at coverage 0.5 over an opaque pixel gives a = 0.5, outA = 1, so each
    // channel is half of each. Over a transparent pixel, mix returns the source channel unchanged
    // and only alpha drops to a.
    const auto mix = [&](double s, double t) { return (s * a + t * d.a * (1.0 - a)) / outA; };
    pixel = ToPixel(Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

// Fills the shape that inside(x, y) describes, antialiased by supersampling, within a bounding box.
template <class Inside>
void Fill(LICE_IBitmap& bitmap, double left, double top, double right, double bottom, const Color& c,
          Inside inside)
{
    // Whole pixels from floor of the box edge up to, not including, its ceiling are visited; each
    // is sampled at sub-pixel centres, and the share of hits becomes the coverage, e.g. 8 of 16
    // gives 0.5.
    for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(bottom)); ++y)
        for (int x = static_cast<int>(std::floor(left)); x < static_cast<int>(std::ceil(right)); ++x)
        {
            int hits = 0;
            for (int sy = 0; sy < kSubsamples; ++sy)
                for (int sx = 0; sx < kSubsamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSubsamples, y + (sy + 0.5) / kSubsamples);
            Paint(bitmap, x, y, c, static_cast<double>(hits) / (kSubsamples * kSubsamples));
        }
}

void Disc(LICE_IBitmap& bitmap, double cx, double cy, double r, const Color& c)
{
    // The box is one pixel larger than the circle on each side so edge pixels are always sampled.
    Fill(bitmap, cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, c,
         [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void Ring(LICE_IBitmap& bitmap, double cx, double cy, double inner, double outer, const Color& c)
{
    Fill(bitmap, cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, c,
         [&](double x, double y)
         {
             const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
             return d2 <= outer * outer && d2 >= inner * inner;
         });
}

// A line with round ends.
void Line(LICE_IBitmap& bitmap, double x0, double y0, double x1, double y1, double width, const Color& c)
{
    const double half = width / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // Padding by the full width, not half, keeps the round ends inside the box.
    Fill(bitmap, std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width,
         std::max(y0, y1) + width, c,
         [&](double x, double y)
         {
             // t projects the sample onto the segment, clamped to 0..1 so the nearest point is the
             // segment's own end; testing distance against half the width gives round caps. A
             // zero-length segment draws a disc at (x0, y0).
             const double t =
                 length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
             const double px = x0 + t * dx - x;
             const double py = y0 + t * dy - y;
             return px * px + py * py <= half * half;
         });
}

void RoundRect(LICE_IBitmap& bitmap, double l, double t, double r, double b, double radius, const Color& c)
{
    Fill(bitmap, l, t, r, b, c,
         [&](double x, double y)
         {
             // qx and qy are how far the sample lies past the straight edges into a corner zone;
             // both are zero along the sides, so only corners get the radius test.
             const double qx = std::max({l + radius - x, x - (r - radius), 0.0});
             const double qy = std::max({t + radius - y, y - (b - radius), 0.0});
             return x >= l && x <= r && y >= t && y <= b && qx * qx + qy * qy <= radius * radius;
         });
}

// The point at angle degrees (0 up, clockwise) and distance from the centre.
void Polar(double cx, double cy, double degrees, double distance, double& x, double& y)
{
    // y subtracts the cosine because bitmap y grows downward: 0 degrees points up, 90 degrees
    // gives (cx + distance, cy).
    const double radians = degrees * kPi / 180.0;
    x = cx + std::sin(radians) * distance;
    y = cy - std::cos(radians) * distance;
}

class Text
{
public:
    Text(int height, bool bold)
    {
        // The font handle is passed to the cached font with the owns flag, so Text keeps no handle
        // of its own.
        HFONT handle = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                   ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                   DEFAULT_PITCH, "Verdana");
        font.SetFromHFont(handle, LICE_FONT_FLAG_OWNS_HFONT);
    }
    // Centred on cx, its top at y.
    void Centred(LICE_IBitmap& bitmap, const char* text, int cx, int y, const Color& c)
    {
        // A 200 x 40 box centred on cx; DT_CENTER centres each line horizontally within it.
        RECT r{cx - 100, y, cx + 100, y + 40};
        font.DrawText(&bitmap, text, -1, &r, DT_CENTER, ToPixel(c));
    }

private:
    LICE_CachedFont font;
};

void Sign(LICE_IBitmap& strip, int frame, int frameHeight)
{
    // Index (frame - 1) * frameHeight rows down, column 0: for frame 3 of a 51-high strip that is
    // row 102, set to 0xFF000003.
    strip.getBits()[(frame - 1) * frameHeight * strip.getRowSpan()] =
        0xFF000000u | static_cast<LICE_pixel>(frame);
}

// One knob per frame, the pointer at -150 + 5 (k - 1) degrees.
LICE_MemBitmap KnobStrip(int size)
{
    // Frames are stacked vertically, frame k at rows (k - 1) * size; each is drawn into its own
    // cleared bitmap first so nothing bleeds between frames.
    LICE_MemBitmap strip(size, size * kFrames);
    LICE_Clear(&strip, 0);
    const double c = size / 2.0;
    const double body = size * 0.40;
    for (int k = 1; k <= kFrames; ++k)
    {
        LICE_MemBitmap frame(size, size);
        LICE_Clear(&frame, 0);
        // A translucent disc shifted down by 3.5 % of the size, one pixel larger than the body.
        Disc(frame, c, c + size * 0.035, body + 1, Color{0, 0, 0, 0.45}); // shadow
        Disc(frame, c, c, body, Color{0.22, 0.235, 0.255, 1});
        // A soft light from the top.
        for (int i = 0; i < 8; ++i)
            Disc(frame, c, c - body * 0.06 * i, body * (1.0 - 0.1 * i), Color{1, 1, 1, 0.025});
        Ring(frame, c, c, body - 1.0, body, Color{0.42, 0.44, 0.47, 1});
        double x0, y0, x1, y1;
        const double angle = -150.0 + 5.0 * (k - 1);
        Polar(c, c, angle, body * 0.25, x0, y0);
        Polar(c, c, angle, body * 0.86, x1, y1);
        // At size 51 the pointer is 2.55 wide; at size 36, 36 / 20 = 1.8 is raised to the 2-pixel
        // minimum.
        Line(frame, x0, y0, x1, y1, std::max(2.0, size / 20.0), Color{0.96, 0.97, 0.98, 1});
        // Copy mode replaces the strip's pixels, alpha included, rather than blending onto them.
        // Sign must come after this, or the copy would overwrite its pixel.
        LICE_Blit(&strip, &frame, 0, (k - 1) * size, 0, 0, size, size, 1.0f, LICE_BLIT_MODE_COPY);
        Sign(strip, k, size);
    }
    return strip;
}

// The VU needle over -45 .. +45 degrees from a pivot below the frame.
LICE_MemBitmap NeedleStrip(int width, int height)
{
    LICE_MemBitmap strip(width, height * kFrames);
    LICE_Clear(&strip, 0);
    for (int k = 1; k <= kFrames; ++k)
    {
        LICE_MemBitmap frame(width, height);
        LICE_Clear(&frame, 0);
        const double pivotX = width / 2.0;
        // The pivot sits 20 pixels below the frame, so at 0 degrees the needle runs from y =
        // height - 4 up to y = 3.
        const double pivotY = height + 20.0;
        double x0, y0, x1, y1;
        const double angle = -45.0 + 1.5 * (k - 1);
        Polar(pivotX, pivotY, angle, 24.0, x0, y0);
        Polar(pivotX, pivotY, angle, height + 17.0, x1, y1);
        Line(frame, x0, y0, x1, y1, 1.6, Color{0.95, 0.95, 0.95, 1});
        LICE_Blit(&strip, &frame, 0, (k - 1) * height, 0, 0, width, height, 1.0f, LICE_BLIT_MODE_COPY);
        Sign(strip, k, height);
    }
    return strip;
}

// Tick marks around a knob over its sweep, with end labels under it.
void Scale(LICE_IBitmap& bitmap, Text& small, double cx, double cy, double radius, double from, double to,
           const char* low, const char* high)
{
    // Ticks are spaced (to - from) / 10 apart, e.g. 30 degrees for -150 .. 150; ticks 0, 5 and 10
    // are major and longer.
    const int ticks = 11;
    for (int i = 0; i < ticks; ++i)
    {
        const double angle = from + (to - from) * i / (ticks - 1);
        double x0, y0, x1, y1;
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        Polar(cx, cy, angle, radius + 3, x0, y0);
        Polar(cx, cy, angle, radius + (major ? 8 : 6), x1, y1);
        Line(bitmap, x0, y0, x1, y1, major ? 1.4 : 1.0, kTick);
    }
    double lx, ly, hx, hy;
    Polar(cx, cy, from, radius + 10, lx, ly);
    Polar(cx, cy, to, radius + 10, hx, hy);
    // Casting truncates, and the labels are pushed 4 pixels outward from the ends and 2 down so
    // they clear the end ticks.
    small.Centred(bitmap, low, static_cast<int>(lx) - 4, static_cast<int>(ly) + 2, kTick);
    small.Centred(bitmap, high, static_cast<int>(hx) + 4, static_cast<int>(hy) + 2, kTick);
}

LICE_MemBitmap Background()
{
    LICE_MemBitmap bitmap(920, 315);
    for (int y = 0; y < 315; ++y)
    {
        // Shade falls from 1.12 at the top row to just above 1.0 at the bottom, lightening the
        // panel colour toward the top.
        const double shade = 1.0 + 0.12 * (1.0 - y / 315.0);
        const LICE_pixel row = ToPixel(Color{kPanel.r * shade, kPanel.g * shade, kPanel.b * shade, 1});
        std::fill(bitmap.getBits() + y * 920, bitmap.getBits() + (y + 1) * 920, row);
    }
    Text title(13, true);
    Text small(10, false);
    Text name(18, true);

    // The emblem, where the version shows when it is clicked.
    RoundRect(bitmap, 24, 22, 896, 296, 10, kBorder);
    // Drawing the inner rectangle one pixel inset over the kBorder one leaves a 1-pixel border;
    // the groups below use the same pair.
    RoundRect(bitmap, 25, 23, 895, 295, 9, Color{0.137, 0.149, 0.165, 1});
    Disc(bitmap, 76.5, 92, 22, kAccent);
    Ring(bitmap, 76.5, 92, 22, 23.5, Color{1, 1, 1, 0.25});
    name.Centred(bitmap, "T", 77, 82, Color{1, 1, 1, 1});
    small.Centred(bitmap, "ARDIX", 77, 119, kLabel);

    struct Group
    {
        double l, t, r, b;
        const char* title;
    };
    const Group groups[] = {
        {130, 40, 330, 284, "HIGH-PASS"}, {350, 40, 640, 284, "BAND"}, {660, 40, 880, 284, "OUTPUT"}};
    for (const Group& g : groups)
    {
        RoundRect(bitmap, g.l, g.t, g.r, g.b, 8, kBorder);
        RoundRect(bitmap, g.l + 1, g.t + 1, g.r - 1, g.b - 1, 7, kGroup);
        title.Centred(bitmap, g.title, static_cast<int>((g.l + g.r) / 2), static_cast<int>(g.t) + 10, kLabel);
    }
    // Scales for the knobs of the test editor (their rectangles are in TestEditor.cpp).
    Scale(bitmap, small, 230, 163, 23, -70, 60, "20", "330"); // a clamped knob sweeps frames 17 .. 43
    small.Centred(bitmap, "FREQ", 230, 205, kLabel);
    Scale(bitmap, small, 430, 160, 18, -150, 150, "0", "100");
    small.Centred(bitmap, "LOW", 430, 200, kLabel);
    Scale(bitmap, small, 550, 160, 23, -150, 150, "0", "100");
    small.Centred(bitmap, "HIGH", 550, 205, kLabel);
    Scale(bitmap, small, 836.5, 232.5, 25.5, -150, 150, "-16", "+16");
    small.Centred(bitmap, "GAIN", 836, 268, kLabel);

    // The meter's face: an arc of ticks over the needle's range, red at the top end.
    const double pivotX = 743;
    // 20 pixels below y 124, the same offset NeedleStrip puts its pivot below its frame.
    const double pivotY = 124 + 20;
    // Thirteen ticks 7.5 degrees apart cover -45 .. +45 like the needle; every third (i = 0, 3, 6,
    // 9, 12) is longer, and the last three, i = 10 .. 12, take the accent colour.
    for (int i = 0; i <= 12; ++i)
    {
        const double angle = -45.0 + 7.5 * i;
        double x0, y0, x1, y1;
        Polar(pivotX, pivotY, angle, 50, x0, y0);
        Polar(pivotX, pivotY, angle, i % 3 == 0 ? 57 : 54, x1, y1);
        Line(bitmap, x0, y0, x1, y1, 1.2, i >= 10 ? kAccent : kTick);
    }
    // A translucent dark rectangle laid over the face after the ticks, which it dims where they
    // overlap.
    RoundRect(bitmap, 694, 70, 792, 140, 6, Color{0.09, 0.10, 0.11, 0.55});
    small.Centred(bitmap, "VU", 743, 126, kLabel);
    return bitmap;
}

bool Write(const std::string& folder, const char* name, LICE_IBitmap& bitmap)
{
    // The path is the folder and name joined with a forward slash; on failure the path is reported
    // on stderr.
    const std::string path = folder + "/" + name;
    if (LICE_WritePNG(path.c_str(), &bitmap))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    // The result is ignored, so an existing folder is reused; a folder that cannot be made shows
    // up as a failed write.
    mkdir(folder.c_str(), 0755);
    LICE_MemBitmap background = Background();
    LICE_MemBitmap large = KnobStrip(51);
    LICE_MemBitmap medium = KnobStrip(46);
    LICE_MemBitmap small = KnobStrip(36);
    LICE_MemBitmap needle = NeedleStrip(86, 37);
    // The && chain stops at the first failed write, so the files after it are not written and the
    // exit code is 1.
    const bool written = Write(folder, "background.png", background) &&
                         Write(folder, "knob_lrg.png", large) && Write(folder, "knob_med.png", medium) &&
                         Write(folder, "knob_sml.png", small) && Write(folder, "vu.png", needle);
    return written ? 0 : 1;
}
