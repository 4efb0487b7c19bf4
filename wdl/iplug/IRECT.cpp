#include "IRECT.h"

#include <algorithm>

bool IRECT::Contains(int x, int y) const
{
    return !Empty() && x >= L && x < R && y >= T && y < B;
}

bool IRECT::Overlaps(const IRECT& other) const
{
    return !Empty() && !other.Empty() && R >= other.L && L < other.R && B >= other.T && T < other.B;
}

IRECT IRECT::Intersect(const IRECT& other) const
{
    if (!Overlaps(other))
        return IRECT();
    // Because Overlaps accepts touching edges, the result can have zero width: (0,0,10,10) with
    // (10,0,20,10) gives (10,0,10,10).
    return IRECT(std::max(L, other.L), std::max(T, other.T), std::min(R, other.R), std::min(B, other.B));
}

IRECT IRECT::Union(const IRECT& other) const
{
    if (Empty())
        return other;
    if (other.Empty())
        return *this;
    return IRECT(std::min(L, other.L), std::min(T, other.T), std::max(R, other.R), std::max(B, other.B));
}
