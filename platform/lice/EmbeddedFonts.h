// The Plus Jakarta Sans faces compiled into the library (generated from .deps/fonts at build time).
#pragma once

#include <cstddef>

namespace lice::fonts
{
extern const unsigned char kRegular[];
extern const std::size_t kRegularSize;
extern const unsigned char kSemiBold[];
extern const std::size_t kSemiBoldSize;
} // namespace lice::fonts
