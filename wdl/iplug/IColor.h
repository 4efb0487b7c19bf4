// IColor: A, R, G, B, each 0 .. 255, and its 32-bit pixel (A << 24 | R << 16 | G << 8 | B).
#pragma once

#include <cstdint>

struct IColor
{
    int A = 255;
    int R = 0;
    int G = 0;
    int B = 0;

    IColor() = default;
    IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

    // The low byte of each channel.
    std::uint32_t ToPixel() const
    {
        return (static_cast<std::uint32_t>(A & 0xFF) << 24) | (static_cast<std::uint32_t>(R & 0xFF) << 16) |
               (static_cast<std::uint32_t>(G & 0xFF) << 8) | static_cast<std::uint32_t>(B & 0xFF);
    }

    bool operator==(const IColor& other) const
    {
        return A == other.A && R == other.R && G == other.G && B == other.B;
    }
    bool operator!=(const IColor& other) const { return !(*this == other); }
};
