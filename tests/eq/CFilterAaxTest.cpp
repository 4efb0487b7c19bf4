// The AAX EQ's build of the filters (tolvan_filter_aax): setters act at once.
#include "FilterProbe.h"

#include "CHighpass.h"
#include "CLowShelf.h"
#include "CParametric.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tolvan;

static_assert(TOLVAN_FILTER_AAX, "this test covers the AAX build of the filters");

TEST(CFilterAaxTest, GainAndFrequencySettersRampOneStepAndRecomputeAtOnce)
{
    FilterProbe<CParametric> bell;
    bell.prepare(44100);
    const int updates = bell.coefficientUpdates;
    bell.setGain(16);
    EXPECT_DOUBLE_EQ(bell.getGain(), 1.6);
    EXPECT_EQ(bell.coefficientUpdates, updates + 1);
    bell.setFrequency(600);
    EXPECT_DOUBLE_EQ(bell.getFrequency(), 60);
    EXPECT_EQ(bell.coefficientUpdates, updates + 2);

    // The update steps carry on towards the targets.
    std::vector<double> block(257, 0.0);
    bell.process(block.data(), 257);
    EXPECT_DOUBLE_EQ(bell.getGain(), 1.6 + 0.1 * (16 - 1.6));
    EXPECT_DOUBLE_EQ(bell.getFrequency(), 114);
    bell.runUntilSettled();
    EXPECT_EQ(bell.getGain(), 16);
    EXPECT_EQ(bell.getFrequency(), 600);

    // A value equal to the current one changes nothing.
    const int settled = bell.coefficientUpdates;
    bell.setGain(16);
    bell.setFrequency(600);
    EXPECT_EQ(bell.coefficientUpdates, settled);
}

TEST(CFilterAaxTest, QSetterActsAtOnce)
{
    FilterProbe<CParametric> bell;
    bell.prepare(48000);
    bell.setQ(2);
    EXPECT_EQ(bell.getQ(), 2);
    const int updates = bell.coefficientUpdates;
    bell.setQ(2);
    EXPECT_EQ(bell.coefficientUpdates, updates);
    bell.runUntilSettled(5000);
    EXPECT_EQ(bell.getQ(), 2);
}

TEST(CFilterAaxTest, ProcessingIsTheSame)
{
    // Cadence and start behaviour do not differ between the builds.
    FilterProbe<CLowShelf> shelf;
    FilterProbe<CHighpass> highpass;
    shelf.prepare(44100);
    highpass.prepare(44100);
    std::vector<double> block(300, 1.0);
    highpass.process(block.data(), 300);
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ(block[i], 0.0) << i;
    shelf.process(block.data(), 300);
    EXPECT_EQ(shelf.updateSteps, 300 / 17);
    EXPECT_EQ(highpass.updateSteps, 1);
}
