/*
 * Computes SHA-256 of a whole string held in memory. The text is copied and padded to a multiple
 * of 64 bytes, each 64-byte block is expanded into 64 schedule words and mixed into eight running
 * hash words over 64 rounds, and those words are printed as 64 lower-case hex digits. All
 * arithmetic wraps modulo 2^32 through uint32_t.
 */
#include "Sha256.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace countlyStandIn
{
namespace
{
// One constant per round, indexed by the round number in the compression loop below.
constexpr std::array<uint32_t, 64> roundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Only called with counts from 2 to 25, so neither shift reaches 32.
uint32_t rotateRight(uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}
} // namespace

std::string sha256Hex(const std::string& text)
{
    std::vector<uint8_t> message(text.begin(), text.end());
    const auto bitLength = static_cast<uint64_t>(message.size()) * 8;
    // Padding is a 0x80 byte, zeros up to 56 mod 64, then the bit length as 8 big-endian bytes. A
    // 3-byte text becomes 3+1+52+8 = 64 bytes, one block; a 56-byte text already has 57 bytes
    // after the marker, so it pads to 120 and ends at 128, two blocks; an empty text still gives
    // one block.
    message.push_back(0x80);
    while (message.size() % 64 != 56)
        message.push_back(0);
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<uint8_t>(bitLength >> shift));

    std::array<uint32_t, 8> hash{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    for (size_t block = 0; block < message.size(); block += 64)
    {
        std::array<uint32_t, 64> w{};
        // The first 16 words are the block's bytes read big-endian; the other 48 are derived from
        // earlier words.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(message[block + 4 * i]) << 24 |
                   static_cast<uint32_t>(message[block + 4 * i + 1]) << 16 |
                   static_cast<uint32_t>(message[block + 4 * i + 2]) << 8 | message[block + 4 * i + 3];
        for (int i = 16; i < 64; ++i)
        {
            const auto s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const auto s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }

        auto [a, b, c, d, e, f, g, h] = hash;
        for (int i = 0; i < 64; ++i)
        {
            const auto s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
            const auto choice = (e & f) ^ (~e & g);
            const auto temp1 = h + s1 + choice + roundConstants[i] + w[i];
            const auto s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
            const auto majority = (a & b) ^ (a & c) ^ (b & c);
            const auto temp2 = s0 + majority;
            h = g;
            g = f;
            f = e;
            e = d + temp1;
            d = c;
            c = b;
            b = a;
            a = temp1 + temp2;
        }
        // Adding the working variables back into the running hash is what carries state from one
        // block to the next.
        const std::array<uint32_t, 8> added{a, b, c, d, e, f, g, h};
        for (int i = 0; i < 8; ++i)
            hash[i] += added[i];
    }

    std::string hex;
    char digits[9];
    for (const auto word : hash)
    {
        // digits holds eight hex characters plus the terminator, and "%08x" keeps leading zeros,
        // so each word adds exactly 8 characters.
        std::snprintf(digits, sizeof(digits), "%08x", word);
        hex += digits;
    }
    return hex;
}
} // namespace countlyStandIn
