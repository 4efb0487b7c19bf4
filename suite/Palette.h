#pragma once

#include <cstdint>

// The suite's constant colours as ARGB words. Plain numbers, so that the artwork generator draws
// with exactly the colours the editors use.
namespace ardixPluginSuite::palette
{
inline constexpr uint32_t grey98 = 0xFFFCFCFC;
inline constexpr uint32_t grey87 = 0xFFDFDFDF;
inline constexpr uint32_t grey82 = 0xFFD0D0D0;
inline constexpr uint32_t grey69 = 0xFFB0B0B0;
inline constexpr uint32_t grey56 = 0xFF909090;
inline constexpr uint32_t grey44 = 0xFF707070;
inline constexpr uint32_t grey38 = 0xFF606060;
inline constexpr uint32_t grey31 = 0xFF505050;
inline constexpr uint32_t grey25 = 0xFF404040;
inline constexpr uint32_t grey19 = 0xFF303030;
inline constexpr uint32_t grey13 = 0xFF202020;
inline constexpr uint32_t grey6 = 0xFF101010;
inline constexpr uint32_t accent = 0xFFE11727;
inline constexpr uint32_t black = 0xFF000000;
} // namespace ardixPluginSuite::palette
