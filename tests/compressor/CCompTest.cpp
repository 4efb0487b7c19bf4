/*
 * Exercises the CComp compressor engine with GoogleTest: its static gain curve, the coefficients
 * it derives from settings, attack and release through the signal path, parameter slews, key
 * input, blend, bypass, meters, recovery from non-finite samples, block-size independence and
 * agreement with a scalar reference. Helpers build an engine in the processor's order (sample
 * rate, settings, optional settle) and push stereo buffers through process() in blocks.
 * Coefficients are read with getCoefficients and indexed by the Coefficient enum. PlainCompressor
 * recomputes every output sample and meter tick from those same coefficients, so the vectorised
 * engine can be checked on each instruction set. Tests that switch instruction sets restore the
 * one chosen before them.
 */
#include "CComp.h"
#include "CompressorTestSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using corvane::CComp;

// Default sample rate; timeConstant converts poles at this rate only, so coefficients it reads
// must come from engines built at kRate.
constexpr double kRate = 48000.0;
// Default block length that process() cuts buffers into.
constexpr int kBlock = 512;
// Non-finite values used to poison the signal path and to check parametersDiffer.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using corvanetest::apply;
using corvanetest::Settings;

// Set up the way the processor does it, starting settled unless told otherwise.
std::unique_ptr<CComp> makeEngine(const Settings& s = {}, double rate = kRate, bool settled = true,
                                  CComp::Deliverable deliverable = CComp::Deliverable::vst3)
{
    // The deliverable is fixed at construction; the meter tests show it changes the tick length
    // and the gain reduction meter's starting value.
    auto engine = std::make_unique<CComp>(deliverable);
    // The rate comes before apply(), which sets the settings on an engine that already has its
    // rate.
    engine->setSampleRate(rate);
    apply(*engine, s);
    // settle() makes the slewed gains and blend start at their targets, so the first block already
    // runs at the final values (see NewEngineSlidesInUnlessSettled).
    if (settled)
        engine->settle();
    return engine;
}

// Two equal-length channels filled with one constant; tests overwrite samples where they need a
// waveform.
struct Stereo
{
    std::vector<double> left;
    std::vector<double> right;

    Stereo(std::size_t numSamples, double value) : left(numSamples, value), right(numSamples, value) {}
    // Returns int so that sample loops and block offsets can use int indices.
    int size() const { return static_cast<int>(left.size()); }
};

// Processes samples begin ... end-1 of x in place, in blocks of blockSize.
void process(CComp& engine, Stereo& x, int blockSize = kBlock, int begin = 0, int end = -1)
{
    // A negative end means the whole buffer.
    if (end < 0)
        end = x.size();
    // The last block is shortened: 1000 samples in blocks of 512 give one block of 512 and one of
    // 488.
    for (int offset = begin; offset < end; offset += blockSize)
    {
        // Pointers are advanced by offset, so the engine writes its output in place over the input
        // samples.
        double* channels[2] = {x.left.data() + offset, x.right.data() + offset};
        // Passing nullptr as the key makes the engine detect from the channels themselves, as
        // KeySignalReplacesTheDetector contrasts.
        engine.process(channels, nullptr, std::min(blockSize, end - offset));
    }
}

double processConstant(CComp& engine, double value, int numSamples)
{
    Stereo x(static_cast<std::size_t>(numSamples), value);
    process(engine, x);
    return x.left.back();
}

// Takes the magnitude first, so negative samples convert too; a zero gain gives minus infinity.
double toDb(double gain)
{
    return 20.0 * std::log10(std::fabs(gain));
}

// Checks both channels over the half-open range [begin, end).
bool allFinite(const Stereo& x, int begin, int end)
{
    for (int n = begin; n < end; ++n)
        if (!std::isfinite(x.left[n]) || !std::isfinite(x.right[n]))
            return false;
    return true;
}

// Time constant of a one-pole coefficient at kRate.
double timeConstant(double pole)
{
    // A one-pole filter with pole p decays by e after tau seconds when p = exp(-1 / (rate * tau)),
    // which this inverts. For example, a 30 ms constant at 48 kHz gives p = exp(-1/1440), about
    // 0.999306.
    return -1.0 / (kRate * std::log(pole));
}

// Indices into the array filled by getCoefficients; the order must match the engine's layout, as
// both the tests and PlainCompressor read it by these names.
enum Coefficient
{
    slope,
    attackCoefficient,
    // Stored negated: PlainCompressor runs m = attackCoefficient * y - attackFeedback * m, so the
    // pole itself is -attackFeedback.
    attackFeedback,
    releasePole,
    autoReleaseCoefficient,
    fastReleasePole,
    // This and thresholdScale multiply the detected level before the curve is evaluated (see
    // PlainCompressor).
    ratioLevelScale,
    thresholdScale,
    // Expected to read exactly zero.
    reserved
};

// Builds a settled engine for the settings and copies out all kNumCoefficients values.
std::vector<double> coefficientsOf(const Settings& s, double rate = kRate)
{
    auto engine = makeEngine(s, rate);
    std::vector<double> out(CComp::kNumCoefficients);
    engine->getCoefficients(out.data());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Static curve

struct StaticGainCase
{
    // Threshold in dB.
    double threshold;
    double ratio;
    // Steady input level in dBFS and the gain in dB the curve should give for it.
    double levelDbfs;
    double expectedDb;
};

class CCompStaticGain : public testing::TestWithParam<StaticGainCase>
{
};

TEST_P(CCompStaticGain, CurveGivesTheGainForASteadyLevel)
{
    const auto& p = GetParam();
    Settings s;
    s.threshold = p.threshold;
    s.ratio = p.ratio;
    auto engine = makeEngine(s);
    // Converts dBFS to a linear level, so -20 dBFS becomes 0.1, and compares with a 0.006 dB
    // tolerance.
    EXPECT_NEAR(engine->gainReductionCurve(std::pow(10.0, p.levelDbfs / 20.0)), p.expectedDb, 0.006);
}

TEST_P(CCompStaticGain, SteadyDcSettlesOnTheCurve)
{
    const auto& p = GetParam();
    // Both release modes must settle on the same curve value; the mode only shapes how the gain
    // gets there.
    for (bool autoRelease : {false, true})
    {
        Settings s;
        s.threshold = p.threshold;
        s.ratio = p.ratio;
        s.autoRelease = autoRelease;
        auto engine = makeEngine(s);
        const double level = std::pow(10.0, p.levelDbfs / 20.0);
        // One second of DC at the level; the output divided by the level is the applied gain.
        const double out = processConstant(*engine, level, static_cast<int>(kRate));
        EXPECT_NEAR(toDb(out / level), p.expectedDb, 0.01) << "auto release " << autoRelease;
    }
}

// Full-scale DC (0 dBFS, linear 1.0) across thresholds and ratios.
INSTANTIATE_TEST_SUITE_P(
    AtFullScale, CCompStaticGain,
    testing::Values(StaticGainCase{-10.0, 1.5, 0.0, -6.258}, StaticGainCase{-50.0, 1.5, 0.0, -34.09},
                    StaticGainCase{-20.0, 10.0, 0.0, -19.57}, StaticGainCase{-30.0, 4.0, 0.0, -29.32},
                    StaticGainCase{-30.0, 2.0, 0.0, -25.26}, StaticGainCase{-10.0, 50.0, 0.0, -9.77}));

// At a -10 dB threshold and ratio 1.5, reduction is zero at -20 dBFS but already -0.40 dB at -15
// dBFS, so the curve bends in below the threshold rather than starting at it.
INSTANTIATE_TEST_SUITE_P(
    ByInputLevel, CCompStaticGain,
    testing::Values(StaticGainCase{-10.0, 1.5, -20.0, 0.0}, StaticGainCase{-10.0, 1.5, -15.0, -0.40},
                    StaticGainCase{-10.0, 1.5, -10.0, -1.86}, StaticGainCase{-10.0, 1.5, -6.0, -3.39},
                    StaticGainCase{-10.0, 1.5, 6.0, -9.69}, StaticGainCase{-30.0, 4.0, -20.0, -9.13}));

TEST(CComp, SilenceAndQuietSignalsAreNotReduced)
{
    auto engine = makeEngine();
    // With default settings, both zero and a level of 0.1 (-20 dBFS) give exactly zero reduction.
    EXPECT_EQ(engine->gainReductionCurve(0.0), 0.0);
    EXPECT_EQ(engine->gainReductionCurve(0.1), 0.0);
    // Output is the input bit for bit when nothing is reduced and all gains are at 0 dB.
    Stereo x(4096, 0.0);
    // A 0.05 amplitude sine (about -26 dBFS) stays below where the default curve reduces.
    for (int n = 0; n < x.size(); ++n)
        x.left[n] = x.right[n] = 0.05 * std::sin(0.01 * n);
    const Stereo in = x;
    process(*engine, x);
    // EXPECT_EQ on whole vectors demands bit-exact output, not merely close output.
    EXPECT_EQ(x.left, in.left);
    EXPECT_EQ(x.right, in.right);
}

// ---------------------------------------------------------------------------------------------
// Coefficients and time constants

TEST(CComp, AttackTimeConstantFollowsThePositionAndTheRatio)
{
    // Attack knob position and ratio with the time constant in milliseconds they should give.
    const struct
    {
        double position;
        double ratio;
        double tauMs;
    } cases[] = {{0.0, 1.5, 0.0901},  {0.25, 1.5, 3.615}, {0.5, 1.5, 7.140},  {0.75, 1.5, 35.34},
                 {1.0, 1.5, 70.59},   {0.0, 2.0, 0.1288}, {0.0, 3.0, 0.1503}, {0.0, 5.0, 0.1640},
                 {0.0, 10.0, 0.1735}, {0.0, 50.0, 0.1805}};
    for (const auto& c : cases)
    {
        Settings s;
        s.attack = c.position;
        s.ratio = c.ratio;
        const auto k = coefficientsOf(s);
        // The feedback coefficient is stored negated, so negating it gives the pole.
        const double feedback = -k[attackFeedback];
        // The tolerance is 0.2 % of the expected constant.
        EXPECT_NEAR(timeConstant(feedback) * 1000.0, c.tauMs, c.tauMs * 2e-3) << c.position << " " << c.ratio;
        // attackCoefficient is exactly 1 - pole, which gives the attack filter unity gain at DC.
        EXPECT_EQ(k[attackCoefficient], 1.0 - feedback);
    }
}

TEST(CComp, ReleaseTimeConstants)
{
    // Release settings in seconds map onto somewhat different time constants, for example 0.1 onto
    // 0.1034 s and 4.0 onto 2.3124 s.
    for (const auto& [release, tau] : {std::pair{0.1, 0.1034}, {1.0, 0.6132}, {4.0, 2.3124}})
    {
        Settings s;
        s.release = release;
        EXPECT_NEAR(timeConstant(coefficientsOf(s)[releasePole]), tau, 5e-5) << release;
    }
    const auto k = coefficientsOf({});
    // With default settings the fast release part has a 30 ms time constant.
    EXPECT_NEAR(timeConstant(k[fastReleasePole]), 0.03, 1e-12);
    // autoReleaseCoefficient is a step size rather than a pole, so it is converted through 1 - k;
    // the slow part comes out at 0.74 s.
    EXPECT_NEAR(timeConstant(1.0 - k[autoReleaseCoefficient]), 0.74, 1e-9);
}

TEST(CComp, SlopeAndLevelScalesFollowTheRatioTables)
{
    // At each ratio breakpoint the slope is exactly the table entry.
    for (int i = 0; i < CComp::kNumRatioBreakpoints; ++i)
    {
        Settings s;
        s.ratio = CComp::kRatioBreakpoints[i];
        const auto k = coefficientsOf(s);
        EXPECT_DOUBLE_EQ(k[slope], CComp::kSlopes[i]) << s.ratio;
        // The offset index is clamped to kNumRatioBreakpoints - 2, so the last breakpoint reuses
        // the offset of the one before it. The scale is 10^(-offset/20); an offset of 6 dB would
        // give about 0.501.
        const double offsetDb = CComp::kLevelOffsetsDb[std::min(i, CComp::kNumRatioBreakpoints - 2)];
        EXPECT_DOUBLE_EQ(k[ratioLevelScale], std::pow(10.0, -offsetDb / 20.0)) << s.ratio;
    }
    Settings s;
    s.ratio = 4.0; // midway between 3 and 5
    // Between breakpoints the slope is interpolated linearly: halfway between 1.42 and 1.51 is
    // 1.465.
    EXPECT_DOUBLE_EQ(coefficientsOf(s)[slope], (1.42 + 1.51) / 2.0);
    s.threshold = -50.0;
    // Both checked points fit a scale of 10^(-(threshold + 50) / 20): -50 dB gives 1.0 and -10 dB
    // gives 10^(-2).
    EXPECT_DOUBLE_EQ(coefficientsOf(s)[thresholdScale], 1.0);
    s.threshold = -10.0;
    EXPECT_DOUBLE_EQ(coefficientsOf(s)[thresholdScale], 0.01);
    EXPECT_EQ(coefficientsOf(s)[reserved], 0.0);
}

TEST(CComp, WithoutASampleRateThePolesAreZeroAndTheOutputStaysFinite)
{
    // Without setSampleRate every pole reads zero and every step coefficient reads one, so the
    // filters reach their input in a single sample.
    CComp engine;
    double k[CComp::kNumCoefficients];
    engine.getCoefficients(k);
    EXPECT_EQ(k[attackFeedback], 0.0);
    EXPECT_EQ(k[releasePole], 0.0);
    EXPECT_EQ(k[fastReleasePole], 0.0);
    EXPECT_EQ(k[attackCoefficient], 1.0);
    EXPECT_EQ(k[autoReleaseCoefficient], 1.0);

    // Even so, +6 dB of input gain and a full blend on 0.9 DC must not produce NaN or infinity.
    engine.setInputGain(6.0);
    engine.setBlend(1.0);
    Stereo x(2048, 0.9);
    process(engine, x);
    EXPECT_TRUE(allFinite(x, 0, x.size()));
}

// ---------------------------------------------------------------------------------------------
// Attack and release through the signal path

TEST(CComp, AttackStepFromSilence)
{
    // A 4 s fixed release keeps the release out of the way, so only the attack smoothing shapes
    // the step. Attack position 0.5 gives 7.14 ms, which is about 343 samples at 48 kHz.
    Settings s;
    s.autoRelease = false;
    s.release = 4.0;
    s.threshold = -50.0;
    s.attack = 0.5;
    auto engine = makeEngine(s);
    // 0.1 s of silence makes the step start from no reduction.
    processConstant(*engine, 0.0, 4800);

    Stereo x(static_cast<std::size_t>(kRate), 1.0);
    process(*engine, x);
    // In the gain formula exp2(min(0, m * slope * 1.77 + 0.06)), the +0.06 keeps the exponent
    // positive while m is still zero, so the first sample gets a gain of exactly 1.
    EXPECT_EQ(x.left[0], 1.0);                   // the gain element's offset lets the first sample through
    // The 0.06 term is about 0.36 dB. Removing it, the final -34.09 dB is -34.45 dB, and 1 - e^-1
    // = 0.632 of that is -21.78 dB. Adding 0.36 back gives -21.4 dB at sample 342, the 343rd
    // filter update.
    EXPECT_NEAR(toDb(x.left[342]), -21.4, 0.05); // one time constant: 343 samples
    EXPECT_NEAR(toDb(x.left.back()), -34.09, 0.01);
    // Both channels share one gain.
    EXPECT_EQ(x.left, x.right);
}

TEST(CComp, FixedReleaseAfterCompression)
{
    Settings s;
    s.autoRelease = false;
    s.release = 4.0;
    s.threshold = -50.0;
    auto engine = makeEngine(s);
    // One second of full scale settles the gain near -34.1 dB before the level drops.
    processConstant(*engine, 1.0, static_cast<int>(kRate));

    // At 1e-4 (-80 dBFS) the curve target is 0 dB, so only the 2.31 s release pole shapes the
    // recovery.
    Stereo x(static_cast<std::size_t>(2 * kRate) + 1, 1e-4);
    process(*engine, x);
    // Readings at 0.5, 1 and 2 s; the reduction shrinks by roughly exp(-t / 2.31) from its settled
    // value.
    EXPECT_NEAR(toDb(x.left[24000] / 1e-4), -27.5, 0.1);
    EXPECT_NEAR(toDb(x.left[48000] / 1e-4), -22.1, 0.1);
    EXPECT_NEAR(toDb(x.left[96000] / 1e-4), -14.2, 0.1);
}

TEST(CComp, AutoReleaseCombinesAFastAndASlowRecovery)
{
    Settings s;
    s.autoRelease = true;
    s.attack = 0.0;
    s.threshold = -50.0;
    auto engine = makeEngine(s);
    processConstant(*engine, 1.0, static_cast<int>(kRate));

    // After full-scale DC, the 30 ms fast part is largely gone by 0.1 s (-29.8 dB at sample 4800).
    // What remains recovers on the 0.74 s slow part.
    Stereo x(static_cast<std::size_t>(1.5 * kRate) + 1, 1e-4);
    process(*engine, x);
    EXPECT_NEAR(toDb(x.left[4800] / 1e-4), -29.8, 0.1);
    EXPECT_NEAR(toDb(x.left[35520] / 1e-4), -12.3, 0.1);
    EXPECT_NEAR(toDb(x.left[72000] / 1e-4), -4.2, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Slews, start and mix

// First sample index at which the output of a quiet constant reaches its final value.
int samplesToSettle(const Stereo& x)
{
    // Relies on the slewed value snapping exactly onto its target and staying there; returns -1
    // only if no sample equals the last.
    for (int n = 0; n < x.size(); ++n)
        if (x.left[n] == x.left.back())
            return n;
    return -1;
}

// At 180 dB per second, 18 dB takes 0.1 s, less the 0.1 dB snap window. At 48 kHz each step is
// 0.00375 dB. Sample 4773 is still 0.10125 dB away and slews, while sample 4774 is 0.0975 dB away
// and snaps: hence 4774.
TEST(CComp, InputGainSlewsEighteenDecibelsInAboutATenthOfASecond)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        for (double target : {18.0, -18.0})
        {
            auto engine = makeEngine({}, rate);
            // One settled block before the change, so the slew starts at a block boundary.
            processConstant(*engine, 1e-3, kBlock);
            engine->setInputGain(target);
            Stereo x(static_cast<std::size_t>(0.2 * rate), 1e-3);
            process(*engine, x);
            // Exact equality holds because snapping sets the gain to the target itself rather than
            // stepping past it.
            EXPECT_EQ(x.left.back(), 1e-3 * std::pow(10.0, target / 20.0)) << rate;
            EXPECT_NEAR(samplesToSettle(x) / rate, 0.0995, 0.0002) << rate << " " << target;
        }
    }
    auto engine = makeEngine({}, kRate);
    processConstant(*engine, 1e-3, kBlock);
    engine->setInputGain(18.0);
    Stereo x(9600, 1e-3);
    process(*engine, x);
    EXPECT_EQ(samplesToSettle(x), 4774);
}

TEST(CComp, MakeUpGainAndBlendSlewAndMix)
{
    // Blend from 1 to 0 takes 0.2 s, the make-up gain the same 180 dB per second as the input gain.
    Settings s;
    s.inputGain = 6.0;
    auto engine = makeEngine(s);
    processConstant(*engine, 1e-3, kBlock);
    // The blend moves 5 per second, so going from 1 to 0 takes 0.2 s. At exactly 0 the output is
    // the dry sample itself.
    engine->setBlend(0.0);
    Stereo x(static_cast<std::size_t>(0.3 * kRate), 1e-3);
    process(*engine, x);
    EXPECT_NEAR(samplesToSettle(x) / kRate, 0.2, 0.0005);
    EXPECT_EQ(x.left.back(), 1e-3);

    engine = makeEngine();
    processConstant(*engine, 1e-3, kBlock);
    // 36 dB at 180 dB per second is 0.2 s; the 0.1 dB snap takes 0.0005 s off it.
    engine->setMakeUpGain(36.0);
    Stereo y(static_cast<std::size_t>(0.3 * kRate), 1e-3);
    process(*engine, y);
    EXPECT_NEAR(samplesToSettle(y) / kRate, 0.1995, 0.0002);
    EXPECT_DOUBLE_EQ(y.left.back(), 1e-3 * std::pow(10.0, 36.0 / 20.0));

    const struct
    {
        double makeUpGain;
        double blend;
        double expected;
    } mixes[] = {{0.0, 1.0, 0.48651}, {0.0, 0.5, 0.7433}, {6.0, 1.0, 0.9707}};
    for (const auto& m : mixes)
    {
        Settings mix;
        mix.makeUpGain = m.makeUpGain;
        mix.blend = m.blend;
        auto e = makeEngine(mix);
        EXPECT_NEAR(processConstant(*e, 1.0, static_cast<int>(kRate)), m.expected, 5e-5);
    }
}

TEST(CComp, NewEngineSlidesInUnlessSettled)
{
    Settings s;
    s.inputGain = 6.0;
    s.makeUpGain = 10.0;
    s.blend = 1.0;

    // Settled: the first sample already carries 6 + 10 = 16 dB, and the gain stays flat through
    // the block.
    auto settled = makeEngine(s, kRate, true);
    Stereo x(kBlock, 1e-3);
    process(*settled, x);
    const double expected = 1e-3 * std::pow(10.0, 6.0 / 20.0) * std::pow(10.0, 10.0 / 20.0);
    EXPECT_NEAR(x.left[0] / expected, 1.0, 1e-12);
    EXPECT_EQ(x.left[0], x.left.back());

    // Without settling the engine starts from 0 dB and a 50 % blend.
    auto sliding = makeEngine(s, kRate, false);
    Stereo y(kBlock, 1e-3);
    process(*sliding, y);
    EXPECT_NEAR(toDb(y.left[0] / 1e-3), 0.0, 0.01);
    EXPECT_LT(y.left.back(), expected / 2.0);
}

TEST(CComp, SettlingTakesTheTargetsSetBeforeTheFirstBlock)
{
    auto engine = makeEngine();
    // Targets set after settle() but before any audio still take effect at once on the first
    // block.
    engine->setInputGain(-12.0);
    engine->setBlend(0.25);
    Stereo x(16, 1e-3);
    process(*engine, x);
    const double wet = 1e-3 * std::pow(10.0, -12.0 / 20.0);
    // A wet signal at -12 dB (0.251) mixes at 0.25 with 0.75 of the dry signal.
    EXPECT_DOUBLE_EQ(x.left[0], wet * 0.25 + 0.75 * 1e-3);
}

TEST(CComp, KeySignalReplacesTheDetector)
{
    Settings s;
    s.threshold = -50.0;
    s.attack = 0.0;
    auto engine = makeEngine(s);
    Stereo x(kBlock, 0.9);
    const std::vector<double> quietKey(kBlock, 1e-4);
    double* channels[2] = {x.left.data(), x.right.data()};
    // A key signal at -80 dBFS leaves a loud input untouched.
    engine->process(channels, quietKey.data(), kBlock);
    EXPECT_EQ(x.left.back(), 0.9);

    Stereo y(kBlock, 1e-4);
    const std::vector<double> loudKey(kBlock, -1.0); // the detector takes the magnitude
    double* quietChannels[2] = {y.left.data(), y.right.data()};
    // A full-scale key reduces a quiet input by the full-scale curve value for a -50 dB threshold,
    // and the negative key shows that only its magnitude counts.
    engine->process(quietChannels, loudKey.data(), kBlock);
    EXPECT_NEAR(toDb(y.left.back() / 1e-4), -34.09, 0.01);
}

TEST(CComp, BlendZeroOutputsTheUntouchedInput)
{
    Settings s;
    s.inputGain = 12.0;
    s.makeUpGain = 20.0;
    s.threshold = -50.0;
    s.blend = 0.0;
    // With a blend of 0 the gains and a low threshold must not reach the output at all, not even
    // in the last bit.
    auto engine = makeEngine(s);
    Stereo x(8192, 0.0);
    for (int n = 0; n < x.size(); ++n)
    {
        x.left[n] = 0.9 * std::sin(0.013 * n);
        x.right[n] = -0.7 * std::cos(0.021 * n);
    }
    const Stereo in = x;
    process(*engine, x);
    EXPECT_EQ(x.left, in.left);
    EXPECT_EQ(x.right, in.right);
}

TEST(CComp, BypassPassesAudioAndFreezesEverything)
{
    Settings s;
    s.threshold = -40.0;
    s.inputGain = 3.0;
    auto reference = makeEngine(s, kRate, false);
    // Two identical unsettled engines see the same first buffer; then one is bypassed for 5000
    // samples.
    auto bypassed = makeEngine(s, kRate, false);

    Stereo first(3000, 0.8), second(3000, 0.3);
    Stereo firstCopy = first, secondCopy = second;
    process(*reference, first);
    process(*bypassed, firstCopy);

    const double level = bypassed->getLevelMeter();
    const double reduction = bypassed->getGainReductionMeter();
    bypassed->setBypass(true);
    Stereo passed(5000, -0.6);
    const Stereo in = passed;
    process(*bypassed, passed);
    EXPECT_EQ(passed.left, in.left);
    EXPECT_EQ(passed.right, in.right);
    // Bypass must leave the meters frozen at their values from before it.
    EXPECT_EQ(bypassed->getLevelMeter(), level);
    EXPECT_EQ(bypassed->getGainReductionMeter(), reduction);
    // wasProcessed still reports that process() ran while bypassed.
    EXPECT_TRUE(bypassed->wasProcessed());
    bypassed->setBypass(false);

    // Slews, smoothing states and meter counters resume where they stopped.
    process(*reference, second);
    process(*bypassed, secondCopy);
    // Identical output after bypass proves that no slew, smoothing state or meter counter advanced
    // during it.
    EXPECT_EQ(second.left, secondCopy.left);
    EXPECT_EQ(reference->getLevelMeter(), bypassed->getLevelMeter());
    EXPECT_EQ(reference->getGainReductionMeter(), bypassed->getGainReductionMeter());
}

TEST(CComp, SetterTakesEffectAtTheNextBlock)
{
    Settings s;
    s.attack = 0.0;
    s.autoRelease = false;
    s.release = 0.1;
    // Attack 0 and a 0.1 s release let one 512-sample block reach each new curve value.
    auto engine = makeEngine(s);
    EXPECT_NEAR(toDb(processConstant(*engine, 1.0, kBlock)), -6.258, 0.01);
    engine->setRatio(10.0);
    engine->setThreshold(-20.0);
    EXPECT_NEAR(toDb(processConstant(*engine, 1.0, kBlock)), -19.57, 0.01);
    engine->setRatio(1.5);
    engine->setThreshold(-50.0);
    EXPECT_NEAR(toDb(processConstant(*engine, 1.0, kBlock)), -34.09, 0.01);
}

TEST(CComp, ParameterSetReportsAndStoresChanges)
{
    CComp engine;
    // The first six arguments are read back by the getters; parametersDiffer compares those six.
    engine.setParameters(-20.0, 4.0, 0.3, 2.0, 6.0, true, false);
    EXPECT_EQ(engine.getThreshold(), -20.0);
    EXPECT_EQ(engine.getRatio(), 4.0);
    EXPECT_EQ(engine.getAttack(), 0.3);
    EXPECT_EQ(engine.getRelease(), 2.0);
    EXPECT_EQ(engine.getMakeUpGain(), 6.0);
    EXPECT_TRUE(engine.getAutoRelease());
    EXPECT_FALSE(engine.parametersDiffer(-20.0, 4.0, 0.3, 2.0, 6.0, true));
    EXPECT_TRUE(engine.parametersDiffer(-20.0, 4.0, 0.3, 2.0, 6.0, false));
    // A NaN ratio counts as a change, since NaN compares unequal to every value.
    EXPECT_TRUE(engine.parametersDiffer(-20.0, kNaN, 0.3, 2.0, 6.0, true));
}

// ---------------------------------------------------------------------------------------------
// Meters

struct MeterCase
{
    CComp::Deliverable deliverable;
    // Length of one meter tick in samples.
    int tickSamples;
    // Gain reduction meter reading before the first tick.
    double gainReductionAtStart;
};

class CCompMeterTick : public testing::TestWithParam<MeterCase>
{
};

TEST_P(CCompMeterTick, MetersChangeOnlyAtTheTick)
{
    const auto& p = GetParam();
    Settings s;
    s.threshold = -50.0;
    auto engine = makeEngine(s, kRate, true, p.deliverable);
    EXPECT_EQ(engine->getLevelMeter(), 0.0);
    EXPECT_EQ(engine->getGainReductionMeter(), p.gainReductionAtStart);

    Stereo x(static_cast<std::size_t>(p.tickSamples), 1.0);
    // Blocks of 97 samples do not line up with the tick. Everything up to the tick's last sample
    // must leave both meters unchanged; that last single sample then triggers the update.
    process(*engine, x, 97, 0, p.tickSamples - 1);
    EXPECT_EQ(engine->getLevelMeter(), 0.0);
    EXPECT_EQ(engine->getGainReductionMeter(), p.gainReductionAtStart);
    process(*engine, x, 1, p.tickSamples - 1, p.tickSamples);
    // The level meter maps dB to dB / 60 + 1, so 0 dBFS reads 1.0.
    EXPECT_EQ(engine->getLevelMeter(), 1.0); // input metering of a constant 1.0 at 0 dB
    EXPECT_LT(engine->getGainReductionMeter(), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, CCompMeterTick,
                         testing::Values(MeterCase{CComp::Deliverable::vst3, 1024, 0.0},
                                         MeterCase{CComp::Deliverable::aax, 512, 1.0}));

// Processes exactly one 1024-sample tick of DC on a settled engine and returns the level meter.
double levelMeterFor(double dc, bool outputMetering, double makeUpGain = 0.0)
{
    Settings s;
    s.outputMetering = outputMetering;
    s.makeUpGain = makeUpGain;
    s.threshold = -10.0;
    auto engine = makeEngine(s);
    processConstant(*engine, dc, 1024);
    return engine->getLevelMeter();
}

TEST(CComp, LevelMeterReadsMagnitudes)
{
    // 0.05 is -26.02 dB, which reads -26.02 / 60 + 1, about 0.566.
    const double expected = 20.0 * std::log10(0.05) / 60.0 + 1.0;
    EXPECT_DOUBLE_EQ(levelMeterFor(0.05, false), expected);
    EXPECT_DOUBLE_EQ(levelMeterFor(-0.05, false), expected);

    Stereo x(1024, 0.0);
    // Alternating -0.05 and 0.01: the meter holds the largest magnitude within the tick, 0.05.
    for (int n = 0; n < x.size(); ++n)
        x.left[n] = x.right[n] = n % 2 == 0 ? -0.05 : 0.01;
    auto engine = makeEngine();
    process(*engine, x);
    EXPECT_DOUBLE_EQ(engine->getLevelMeter(), expected);
}

TEST(CComp, LevelMeterFollowsInputOrOutput)
{
    // A quiet signal is not reduced, so the output is the input raised by the make-up gain.
    EXPECT_DOUBLE_EQ(levelMeterFor(0.01, false, 12.0), 20.0 * std::log10(0.01) / 60.0 + 1.0);
    // Output metering adds the 12 dB make-up gain: (-40 + 12) / 60 + 1, about 0.533.
    EXPECT_NEAR(levelMeterFor(0.01, true, 12.0), (20.0 * std::log10(0.01) + 12.0) / 60.0 + 1.0, 1e-12);
}

TEST(CComp, LevelMeterFallsPerTickToItsFloor)
{
    auto engine = makeEngine();
    processConstant(*engine, 0.0, 1024);
    // The decayed peak never falls below 1e-4 (-80 dB), and -80 / 60 + 1 = -1/3.
    EXPECT_DOUBLE_EQ(engine->getLevelMeter(), -1.0 / 3.0);

    processConstant(*engine, 1.0, 1024);
    EXPECT_EQ(engine->getLevelMeter(), 1.0);
    processConstant(*engine, 0.0, 1024);
    // After a full-scale tick, one silent tick closes 7.5 % of the gap to zero: 1 - 0.075 = 0.925.
    EXPECT_DOUBLE_EQ(engine->getLevelMeter(), 20.0 * std::log10(0.925) / 60.0 + 1.0);
    // 0.925^200 is about 1.6e-7, below the floor, so the meter rests at -1/3.
    processConstant(*engine, 0.0, 1024 * 200);
    EXPECT_DOUBLE_EQ(engine->getLevelMeter(), -1.0 / 3.0);
}

TEST(CComp, GainReductionMeterShowsTheMinimumSinceTheLastTick)
{
    Settings s;
    s.threshold = -50.0;
    s.attack = 0.0;
    s.autoRelease = false;
    s.release = 0.1;
    auto engine = makeEngine(s);
    processConstant(*engine, 1.0, 1024);
    const double reduced = engine->getGainReductionMeter();
    // The gain reduction meter maps dB to dB / 20 + 1: -34.09 dB reads about -0.70.
    EXPECT_NEAR(reduced, -34.09 / 20.0 + 1.0, 0.01);

    // Once the gain has recovered, the next tick no longer shows the earlier reduction.
    processConstant(*engine, 0.0, 1024 * 100);
    // The meter shows the minimum gain since the last tick, which resets at every tick.
    EXPECT_EQ(engine->getGainReductionMeter(), 1.0);

    // 100 samples stay within one tick. takeGainReductionMin returns the minimum collected since
    // it was last taken and clears wasProcessed; with nothing processed since, the next call
    // returns 1.0.
    processConstant(*engine, 1.0, 100);
    EXPECT_TRUE(engine->wasProcessed());
    EXPECT_LT(engine->takeGainReductionMin(), 0.1);
    EXPECT_FALSE(engine->wasProcessed());
    EXPECT_EQ(engine->takeGainReductionMin(), 1.0);
}

// ---------------------------------------------------------------------------------------------
// Hostile input

struct PoisonCase
{
    // Non-finite value written into the input.
    double value;
    // Whether the right channel is poisoned too, or only the left.
    bool bothChannels;
    bool autoRelease;
};

class CCompRecovery : public testing::TestWithParam<PoisonCase>
{
};

TEST_P(CCompRecovery, OutputAndMetersAreFiniteAgainWithinOneBlock)
{
    const auto& p = GetParam();
    Settings s;
    s.threshold = -40.0;
    s.autoRelease = p.autoRelease;
    for (bool outputMetering : {false, true})
    {
        for (double after : {0.5, 0.0})
        {
            s.outputMetering = outputMetering;
            auto engine = makeEngine(s);

            const int length = static_cast<int>(2 * kRate);
            // Poison starts 100 samples into block 10 and lasts 50 samples. Checks begin with the
            // first block starting after the poison, at 5632, so the engine must recover within
            // one block.
            const int poisonAt = 10 * kBlock + 100;
            const int poisonEnd = poisonAt + 50;
            Stereo x(static_cast<std::size_t>(length), 0.5);
            for (int n = poisonAt; n < length; ++n)
            {
                x.left[n] = n < poisonEnd ? p.value : after;
                x.right[n] = n < poisonEnd && p.bothChannels ? p.value : after;
            }
            for (int offset = 0; offset < length; offset += kBlock)
            {
                const int blockLength = std::min(kBlock, length - offset);
                double* channels[2] = {x.left.data() + offset, x.right.data() + offset};
                engine->process(channels, nullptr, blockLength);
                if (offset > poisonEnd)
                {
                    ASSERT_TRUE(allFinite(x, offset, offset + blockLength)) << offset;
                    ASSERT_TRUE(std::isfinite(engine->getLevelMeter()));
                    ASSERT_TRUE(std::isfinite(engine->getGainReductionMeter()));
                }
            }
            if (after == 0.0)
            {
                // After silence the output is exactly zero, with no residue left over from the bad
                // samples.
                EXPECT_EQ(x.left.back(), 0.0);
                EXPECT_EQ(x.right.back(), 0.0);
            }
            else
            {
                // It ends up where an engine that never saw the bad samples is.
                auto fresh = makeEngine(s);
                const double settledOut = processConstant(*fresh, 0.5, length);
                EXPECT_NEAR(x.left.back(), settledOut, 1e-6);
                EXPECT_NEAR(x.right.back(), settledOut, 1e-6);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NonFiniteSamples, CCompRecovery,
                         testing::Values(PoisonCase{kNaN, true, true}, PoisonCase{kNaN, true, false},
                                         PoisonCase{kNaN, false, true}, PoisonCase{kInf, false, true},
                                         PoisonCase{kInf, true, false}, PoisonCase{-kInf, true, true},
                                         PoisonCase{-kInf, false, false}),
                         [](const testing::TestParamInfo<PoisonCase>& poison)
                         {
                             // Builds a distinct alphanumeric name for each of the seven cases, as
                             // GoogleTest requires for parameter names.
                             const double v = poison.param.value;
                             return std::string(std::isnan(v) ? "NaN"
                                                : v > 0       ? "PlusInf"
                                                              : "MinusInf") +
                                    (poison.param.bothChannels ? "InBoth" : "InLeft") +
                                    (poison.param.autoRelease ? "AutoRelease" : "FixedRelease");
                         });

// ---------------------------------------------------------------------------------------------
// Blocks, threads and the written-out arithmetic

Stereo programme(int numSamples)
{
    // A 220 Hz left and a 331 Hz right tone, phase-shifted and inverted, under a 1.3 Hz envelope
    // between 0 and 1. Peaks reach 1.4 and 0.9, so the level sweeps across the threshold and the
    // two channels differ.
    Stereo x(static_cast<std::size_t>(numSamples), 0.0);
    for (int n = 0; n < numSamples; ++n)
    {
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * M_PI * 1.3 * n / kRate);
        x.left[n] = 1.4 * envelope * std::sin(2.0 * M_PI * 220.0 * n / kRate);
        x.right[n] = -0.9 * envelope * std::sin(2.0 * M_PI * 331.0 * n / kRate + 0.4);
    }
    return x;
}

// On every code path: each cuts blocks into vectors of its own width, with partial ones at the ends.
TEST(CComp, BlockSizeDoesNotChangeTheResult)
{
    Settings s;
    s.threshold = -30.0;
    s.ratio = 5.0;
    s.inputGain = 4.0;
    s.makeUpGain = 3.0;
    s.blend = 0.8;
    // The chosen set is saved and restored at the end. useInstructionSet returns false for a set
    // the processor lacks, and that set is then skipped.
    const auto chosen = CComp::instructionSet();
    for (const auto set :
         {CComp::InstructionSet::sse2, CComp::InstructionSet::avx2Fma, CComp::InstructionSet::avx512Vl})
    {
        if (!CComp::useInstructionSet(set))
            continue;
        SCOPED_TRACE(CComp::instructionSetName());
        for (bool autoRelease : {false, true})
        {
            s.autoRelease = autoRelease;
            // Not settled, so that the slews run across block boundaries too.
            auto whole = makeEngine(s, kRate, false);
            Stereo expected = programme(1 << 16);
            // Reference run: the whole 65536-sample programme as a single block.
            process(*whole, expected, 1 << 16);

            for (int blockSize : {1, 7, 512, 1000, 4096})
            {
                auto sliced = makeEngine(s, kRate, false);
                Stereo x = programme(1 << 16);
                process(*sliced, x, blockSize);
                EXPECT_EQ(x.left, expected.left) << blockSize;
                EXPECT_EQ(x.right, expected.right) << blockSize;
                EXPECT_EQ(sliced->getLevelMeter(), whole->getLevelMeter()) << blockSize;
                EXPECT_EQ(sliced->getGainReductionMeter(), whole->getGainReductionMeter()) << blockSize;
            }
        }
    }
    CComp::useInstructionSet(chosen);
}

// The per-sample steps written out one sample and one meter step at a time, with every power of
// ten and the curve's logarithm evaluated at every sample.
class PlainCompressor
{
public:
    // A scalar model of the engine that takes every coefficient from the engine itself.
    explicit PlainCompressor(double rate) : m_rate(rate) {}

    // Must be called with the same Settings the engine was last given, since the coefficients come
    // from the engine while the targets come from s.
    void processBlock(const CComp& settings, const Settings& s, double* left, double* right, int numSamples)
    {
        double k[CComp::kNumCoefficients];
        settings.getCoefficients(k);
        // Per-sample steps: 180 dB per second for the gains, 5 per second for the blend.
        const double dbStep = 180.0 / m_rate;
        const double blendStep = 5.0 / m_rate;
        for (int n = 0; n < numSamples; ++n)
        {
            const double dryLeft = left[n], dryRight = right[n];
            m_inputGain = slew(m_inputGain, s.inputGain, dbStep, 0.1);
            const double g = std::pow(10.0, m_inputGain / 20.0);
            double l = dryLeft * g, r = dryRight * g;
            // Input metering reads the signal after the input gain but before compression.
            if (!s.outputMetering)
                meter(l, r);
            // The detector takes the larger magnitude of the two channels, so both channels share
            // one gain.
            const double x = std::fmax(std::fabs(l), std::fabs(r));
            const double v = x * k[thresholdScale] * k[ratioLevelScale];
            const double c = -2.38714128109653 -
                             0.640469614319393 * std::log(5.26701272074567 * v + 0.0178615460309078) -
                             0.138627144172033 * v;
            // Clamping at 0 means the curve never yields a boost.
            const double target = std::min(c, 0.0);
            double y;
            if (s.autoRelease)
            {
                // More reduction is needed. The slow part moves toward 0.789 of the target, and
                // the fast part takes the rest, so their sum lands on the target at once.
                if (m_fast + m_slow > target)
                {
                    m_slow = m_slow + k[autoReleaseCoefficient] * (0.789 * target - m_slow);
                    m_fast = target - m_slow;
                }
                else
                {
                    // Recovering. The fast part decays by its pole, and what it loses passes into
                    // the slow part, which itself leaks at the auto release rate.
                    const double fast = k[fastReleasePole] * m_fast;
                    m_slow = (1.0 - k[autoReleaseCoefficient]) * m_slow + (1.0 - k[fastReleasePole]) * m_fast;
                    m_fast = fast;
                }
                y = m_fast + m_slow;
            }
            else
            {
                // Fixed release: more reduction is taken at once, while recovery multiplies the
                // held value (zero or negative) by the pole, decaying it toward 0.
                m_hold = target > m_hold ? m_hold * k[releasePole] : target;
                y = m_hold;
            }
            m_attack = k[attackCoefficient] * y - k[attackFeedback] * m_attack;
            const double u = std::exp2(std::min(0.0, m_attack * k[slope] * 1.77 + 0.06));
            // The minimum gain feeds the gain reduction meter at the next tick.
            m_gainMin = std::min(m_gainMin, u);
            m_makeUp = slew(m_makeUp, s.makeUpGain, dbStep, 0.1);
            const double mg = std::pow(10.0, m_makeUp / 20.0);
            m_blend = slew(m_blend, s.blend, blendStep, 0.001);
            // A blend of exactly 0 copies the dry samples, keeping the output bit-exact as
            // BlendZeroOutputsTheUntouchedInput requires.
            if (m_blend == 0.0)
            {
                l = dryLeft;
                r = dryRight;
            }
            else if (m_blend <= 1.0)
            {
                l = u * mg * l * m_blend + (1.0 - m_blend) * dryLeft;
                r = u * mg * r * m_blend + (1.0 - m_blend) * dryRight;
            }
            // Output metering reads after the mix, so it includes the make-up gain and the blend.
            if (s.outputMetering)
                meter(l, r);
            left[n] = l;
            right[n] = r;
            // Meters advance after each sample, so a tick can fall anywhere within a block.
            updateMeters();
        }
    }

    double level = 0.0;
    double gainReduction = 0.0;

private:
    // Moves by a fixed step and snaps to the target once within snap. For example, current 17.9025
    // with target 18 is 0.0975 away, below 0.1, so it returns 18.
    static double slew(double current, double target, double step, double snap)
    {
        if (std::fabs(current - target) < snap)
            return target;
        return target > current ? current + step : current - step;
    }

    void meter(double l, double r) { m_peak = std::max(m_peak, std::max(std::fabs(l), std::fabs(r))); }

    void updateMeters()
    {
        // Limiting the peak to 1.0 keeps the level meter at or below 1.0.
        m_peak = std::min(m_peak, 1.0);
        // One tick is 1024 samples, the vst3 tick length.
        if (++m_counter < 1024)
            return;
        // A rising peak is taken at once; a falling one closes 7.5 % of the gap per tick, never
        // going below 1e-4.
        m_decay = m_peak > m_decay ? m_peak : std::max(1e-4, m_decay - (m_decay - m_peak) * 0.075);
        level = 20.0 * std::log10(m_decay) / 60.0 + 1.0;
        gainReduction = 20.0 * std::log10(m_gainMin) / 20.0 + 1.0;
        m_gainMin = 1.0;
        m_peak = 0.0;
        m_counter = 0;
    }

    double m_rate;
    // The gains start at 0 dB and the blend at 0.5, matching an engine that has not been settled.
    double m_inputGain = 0.0, m_makeUp = 0.0, m_blend = 0.5;
    double m_fast = 0.0, m_slow = 0.0, m_hold = 0.0, m_attack = 0.0;
    double m_gainMin = 1.0, m_peak = 0.0, m_decay = 0.0;
    int m_counter = 0;
};

// The engine runs its logarithms and powers over whole stretches in vector code (with fused
// multiply-adds where the processor has them), so it may differ from the plain arithmetic in the last
// bits: never by more than 1e-9 of the signal's peak (-180 dB), at any rate and on every code path.
TEST(CComp, MatchesThePlainPerSampleArithmeticUnderAutomation)
{
    const auto chosen = CComp::instructionSet();
    for (const auto set :
         {CComp::InstructionSet::sse2, CComp::InstructionSet::avx2Fma, CComp::InstructionSet::avx512Vl})
    {
        if (!CComp::useInstructionSet(set))
            continue;
        for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
            for (bool autoRelease : {false, true})
            {
                SCOPED_TRACE(testing::Message() << CComp::instructionSetName() << " at " << rate
                                                << " Hz, auto release " << autoRelease);
                Settings s;
                s.autoRelease = autoRelease;
                // Pairing output metering with auto release covers both metering modes with no
                // extra loop.
                s.outputMetering = autoRelease;
                auto engine = makeEngine(s, rate, false);
                PlainCompressor plain(rate);

                Stereo x = programme(1 << 16);
                Stereo y = x;
                for (int block = 0; block * kBlock < x.size(); ++block)
                {
                    // A new setting every few blocks: gains, blend and curve move while audio runs.
                    if (block % 5 == 0)
                    {
                        const int step = block / 5;
                        s.inputGain = (step % 7) * 3.0 - 9.0;
                        s.threshold = -10.0 - (step % 9) * 5.0;
                        s.ratio = 1.5 + (step % 4) * 3.1;
                        s.attack = (step % 6) / 5.0;
                        s.release = 0.1 + (step % 3) * 1.3;
                        s.makeUpGain = (step % 5) * 4.5;
                        s.blend = (step % 4) / 3.0;
                        // Applied before both models process the block, so the engine's
                        // coefficients match s.
                        apply(*engine, s);
                    }
                    double* channels[2] = {x.left.data() + block * kBlock, x.right.data() + block * kBlock};
                    engine->process(channels, nullptr, kBlock);
                    plain.processBlock(*engine, s, y.left.data() + block * kBlock,
                                       y.right.data() + block * kBlock, kBlock);
                    // Meters are compared after every block to within 1e-9.
                    ASSERT_NEAR(engine->getLevelMeter(), plain.level, 1e-9) << block;
                    ASSERT_NEAR(engine->getGainReductionMeter(), plain.gainReduction, 1e-9) << block;
                }
                double peak = 0.0, largest = 0.0;
                for (int n = 0; n < x.size(); ++n)
                {
                    peak = std::max({peak, std::abs(y.left[n]), std::abs(y.right[n])});
                    largest = std::max(
                        {largest, std::abs(x.left[n] - y.left[n]), std::abs(x.right[n] - y.right[n])});
                }
                // A peak above 0.1 keeps the relative bound meaningful: output that had gone
                // silent would pass trivially.
                EXPECT_GT(peak, 0.1);
                // The largest difference on either channel must stay within 1e-9 of the peak.
                EXPECT_LE(largest, 1e-9 * peak);
            }
    }
    CComp::useInstructionSet(chosen);
}

TEST(CComp, SettersFromAnotherThreadWhileProcessing)
{
    auto engine = makeEngine();
    std::atomic<bool> done{false};
    // Changes every setter, and switches the sample rate every 50 iterations, while the main
    // thread processes; only finiteness is checked.
    std::thread automation(
        [&]
        {
            // The atomic flag stops the loop once processing ends.
            for (int i = 0; !done.load(); ++i)
            {
                const double x = (i % 100) / 100.0;
                engine->setThreshold(-50.0 + 40.0 * x);
                engine->setRatio(1.5 + 48.5 * x);
                engine->setAttack(x);
                engine->setRelease(0.1 + 3.9 * x);
                engine->setMakeUpGain(40.0 * x);
                engine->setInputGain(-18.0 + 36.0 * x);
                engine->setBlend(x);
                engine->setAutoRelease(i % 2 == 0);
                engine->setOutputMetering(i % 3 == 0);
                if (i % 50 == 0)
                    engine->setSampleRate(i % 100 == 0 ? 48000.0 : 96000.0);
            }
        });
    Stereo x = programme(static_cast<int>(4 * kRate));
    process(*engine, x);
    done.store(true);
    // Joining before the checks means no setter still runs while the meters are read.
    automation.join();
    EXPECT_TRUE(allFinite(x, 0, x.size()));
    EXPECT_TRUE(std::isfinite(engine->getLevelMeter()));
    EXPECT_TRUE(std::isfinite(engine->getGainReductionMeter()));
}

} // namespace
