/*
 * Checks powerOfTen against std::pow. Over [-2.4, 2.4] its relative error must stay within 8
 * epsilon, and it must be exact at 0 and 1. Any argument outside that range, including infinities,
 * must give pow's result exactly, and NaN must give NaN.
 */
#include "PowerOfTen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using tolvan::powerOfTen;

// Within 8 units in the last place of std::pow over the decibel values it serves (and a margin).
TEST(PowerOfTenTest, AgreesWithPowOverTheDecibelRange)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> argument(-2.4, 2.4);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        // The first 4801 arguments sweep -2.4 to 2.4 in steps of 0.001, reaching exactly 2.4 at i
        // = 4800; the rest are seeded draws, so every run repeats.
        const double x = i < 4801 ? -2.4 + 0.001 * i : argument(random);
        const double expected = std::pow(10.0, x);
        worst = std::max(worst, std::abs(powerOfTen(x) - expected) / expected);
    }
    EXPECT_LE(worst, 8 * std::numeric_limits<double>::epsilon());
    EXPECT_EQ(powerOfTen(0.0), 1.0);
    EXPECT_EQ(powerOfTen(1.0), 10.0);
}

TEST(PowerOfTenTest, OtherArgumentsGoToPow)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {-6.4, 3.0, 307.0, -330.0, 400.0, inf, -inf})
        EXPECT_EQ(powerOfTen(x), std::pow(10.0, x)) << x;
    EXPECT_TRUE(std::isnan(powerOfTen(std::numeric_limits<double>::quiet_NaN())));
}
} // namespace
