// IRECT: an editor rectangle in pixels; right and bottom are exclusive. Only (0, 0, 0, 0) is empty,
// whatever the extent of another rectangle.
#pragma once

struct IRECT
{
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;

    IRECT() = default;
    IRECT(int left, int top, int right, int bottom) : L(left), T(top), R(right), B(bottom) {}

    bool Empty() const { return L == 0 && T == 0 && R == 0 && B == 0; }
    int W() const { return R - L; }
    int H() const { return B - T; }

    bool Contains(int x, int y) const;
    // Touching edges count as overlapping, but only from the left/top rectangle's side: a.Overlaps(b)
    // for a = (0,0,10,10), b = (10,0,20,10), not b.Overlaps(a). The redraw logic relies on this.
    bool Overlaps(const IRECT& other) const;
    // Empty when either is empty or they do not overlap.
    IRECT Intersect(const IRECT& other) const;
    // The other rectangle when one of them is empty.
    IRECT Union(const IRECT& other) const;
    // Computed in single precision and truncated towards zero.
    int MidX() const { return static_cast<int>(static_cast<float>(L + R) * 0.5f); }
    int MidY() const { return static_cast<int>(static_cast<float>(T + B) * 0.5f); }

    bool operator==(const IRECT& other) const
    {
        return L == other.L && T == other.T && R == other.R && B == other.B;
    }
    bool operator!=(const IRECT& other) const { return !(*this == other); }
};
