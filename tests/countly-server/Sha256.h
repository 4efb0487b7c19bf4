#pragma once

#include <string>

namespace countlyStandIn
{
/** Lower-case hexadecimal SHA-256 (FIPS 180-4) of the text's bytes.

    The server's own implementation, so that a checksum is not checked with the same code that made it. */
std::string sha256Hex(const std::string& text);
} // namespace countlyStandIn
