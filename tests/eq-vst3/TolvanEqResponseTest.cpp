// Frequency response of the built Tolvan EQ, measured through the host from impulse responses, against
// the analogue responses that the band tables follow. Bands sit on table positions so that the target is
// known exactly; the high-pass and low-pass that are always in the chain are divided out by their closed
// forms. At a rate without tables the 44100 Hz tables run at the real rate, so every corner scales with it.
#include "EqTableDesign.h"
#include "TolvanEqHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

namespace
{
using namespace eqvst3;
using eqTables::bellMagnitude;
using eqTables::bellShape;
using eqTables::highShelfCorner;
using eqTables::highShelfMagnitude;
using eqTables::highShelfShape;

constexpr double bellToleranceDb = 0.45;
constexpr double highShelfToleranceDb = 0.35;
// The pass tables are their closed forms to 10 digits; near 20 Hz at 192 kHz that rounding alone moves
// the high-pass by 0.008 dB.
constexpr double passToleranceDb = 0.01;

const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 32000.0};

// Table indices of the positions used below.
constexpr int q0667 = 0, q1 = 1, q2 = 2, q4 = 3;
constexpr int bellGain16 = 8, shelfGain16 = 8;
constexpr int shelf3300 = 0, shelf10000 = 3, shelf15000 = 4;

/** The plug-in's response at one rate, looked at in the frequencies of the tables it runs on. */
class MeasuredChain
{
public:
    MeasuredChain(HostedPlugin& plugin, double sampleRateToUse)
        : sampleRate(sampleRateToUse), tableRate(tableRateOf(sampleRateToUse)),
          response(
              impulseResponse(plugin, sampleRate, static_cast<int>(sampleRate))) // 1 s: every tail has died
    {
    }

    bool isValid() const { return !response.empty(); }

    /** The magnitude at `hz` of the tables' rate. */
    double at(double hz) const
    {
        return std::abs(responseAt(response, hz * sampleRate / tableRate, sampleRate));
    }

    /** Without the high-pass and low-pass at the given positions, by their closed forms. */
    double withoutPassesAt(double hz, double highPassHz, double lowPassHz) const
    {
        return at(hz) /
               (eqTables::passMagnitude(eqTables::highpassSections(highPassHz, tableRate), hz, tableRate) *
                eqTables::passMagnitude(eqTables::lowpassSections(lowPassHz, tableRate), hz, tableRate));
    }

    std::vector<double> grid(double extraHz = 0) const
    {
        auto points = eqTables::logGrid(20.0, eqTables::upperCheckFrequency(tableRate), 48);
        if (extraHz > 0)
            points.push_back(extraHz);
        return points;
    }

    const double sampleRate, tableRate;

private:
    const std::vector<double> response;
};

struct ResponseCase
{
    const char* name;
    Settings settings;
    std::function<double(double hz)> bands; // the target of the bands between the passes
    double toleranceDb;
    double highPassHz = 20.0;
    double lowPassHz = 18000.0; // LowPassFreq above 18 kHz runs at the last position
    double centreHz = 0;        // also checked, besides the grid
};

double flat(double)
{
    return 1.0;
}

std::vector<ResponseCase> responseCases()
{
    const auto bell = [](double centre, int q, int g)
    { return [=](double hz) { return bellMagnitude(hz, centre, bellShape(q, g)); }; };
    const auto bellCut = [](double centre, int q, int g)
    { return [=](double hz) { return 1.0 / bellMagnitude(hz, centre, bellShape(q, g)); }; };
    const auto shelf = [](int f, int g)
    { return [=](double hz) { return highShelfMagnitude(hz, highShelfCorner(f), highShelfShape(g)); }; };
    const auto shelfCut = [](int f, int g) {
        return [=](double hz) { return 1.0 / highShelfMagnitude(hz, highShelfCorner(f), highShelfShape(g)); };
    };
    return {
        {"Defaults", {}, flat, passToleranceDb},
        {"LowMid1200Boost16Q4",
         {{"lowMidFreq", 1200}, {"lowMidGain", 16}, {"lowMidQ", 4}},
         bell(1200, q4, bellGain16),
         bellToleranceDb,
         20,
         18000,
         1200},
        {"LowMid300Cut16Q1",
         {{"lowMidFreq", 300}, {"lowMidGain", -16}, {"lowMidQ", 1}},
         bellCut(300, q1, bellGain16),
         bellToleranceDb,
         20,
         18000,
         300},
        {"HiMid5000Boost16Q2",
         {{"hiMidFreq", 5000}, {"hiMidGain", 16}, {"hiMidQ", 2}},
         bell(5000, q2, bellGain16),
         bellToleranceDb,
         20,
         18000,
         5000},
        {"HiMid12800Cut16Q0667",
         {{"hiMidFreq", 12800}, {"hiMidGain", -16}, {"hiMidQ", 0.667}},
         bellCut(12800, q0667, bellGain16),
         bellToleranceDb,
         20,
         18000,
         12800},
        {"HiMid18000Boost16Q1",
         {{"hiMidFreq", 18000}, {"hiMidGain", 16}, {"hiMidQ", 1}},
         bell(18000, q1, bellGain16),
         bellToleranceDb},
        {"HiShelf10000Boost16",
         {{"hiShelfFreq", 10000}, {"hiShelfGain", 16}},
         shelf(shelf10000, shelfGain16),
         highShelfToleranceDb},
        {"HiShelf3300Cut16",
         {{"hiShelfFreq", 3300}, {"hiShelfGain", -16}},
         shelfCut(shelf3300, shelfGain16),
         highShelfToleranceDb},
        {"HiShelf15000Boost16",
         {{"hiShelfFreq", 15000}, {"hiShelfGain", 16}},
         shelf(shelf15000, shelfGain16),
         highShelfToleranceDb},
        {"HighPass56", {{"hiPassFreq", 56}}, flat, passToleranceDb, 56},
        {"HighPass270", {{"hiPassFreq", 270}}, flat, passToleranceDb, 270},
        {"LowPass4600", {{"lowPassFreq", 4600}}, flat, passToleranceDb, 20, 4600},
        {"LowPass10000", {{"lowPassFreq", 10000}}, flat, passToleranceDb, 20, 10000},
        {"LowPassAt18000", {{"lowPassFreq", 18000}}, flat, passToleranceDb, 20, 18000},
        // Every band at once: each keeps its own tolerance, so the sum bounds the cascade.
        {"Cascade",
         {{"hiPassFreq", 95},
          {"lowMidFreq", 150},
          {"lowMidGain", 16},
          {"lowMidQ", 2},
          {"hiMidFreq", 2400},
          {"hiMidGain", -16},
          {"hiMidQ", 4},
          {"hiShelfFreq", 6800},
          {"hiShelfGain", 16},
          {"lowPassFreq", 15000}},
         [=](double hz) {
             return bell(150, q2, bellGain16)(hz) * bellCut(2400, q4, bellGain16)(hz) *
                    shelf(2, shelfGain16)(hz);
         },
         2 * bellToleranceDb + highShelfToleranceDb,
         95,
         15000},
    };
}

/** One instance of the plug-in for a whole table of cases: loading it per case would dominate the run. */
template <typename Param> class SharedTolvanEqTest : public testing::TestWithParam<Param>
{
protected:
    static void SetUpTestSuite()
    {
        juce::String error;
        plugin = loadTolvanEq(error);
        ASSERT_NE(plugin, nullptr) << error;
    }
    static void TearDownTestSuite() { plugin.reset(); }

    static std::unique_ptr<HostedPlugin> plugin;
};

template <typename Param> std::unique_ptr<HostedPlugin> SharedTolvanEqTest<Param>::plugin;

class TolvanEqResponseTest : public SharedTolvanEqTest<std::tuple<ResponseCase, double>>
{
};

TEST_P(TolvanEqResponseTest, FollowsTheAnalogueTargetOfItsBands)
{
    ASSERT_NE(plugin, nullptr);
    const auto& [c, rate] = GetParam();
    applySettings(*plugin, c.settings);
    const MeasuredChain chain(*plugin, rate);
    ASSERT_TRUE(chain.isValid());

    double worst = 0, worstHz = 0;
    for (double hz : chain.grid(c.centreHz))
    {
        const double error =
            std::abs(decibels(chain.withoutPassesAt(hz, c.highPassHz, c.lowPassHz) / c.bands(hz)));
        EXPECT_LE(error, c.toleranceDb) << "at " << hz << " Hz of the tables";
        if (error > worst)
            worst = error, worstHz = hz;
    }
    std::printf("[ worst    ] %-22s at %6.0f Hz: %.4f dB (at %.0f Hz)\n", c.name, rate, worst, worstHz);
}

INSTANTIATE_TEST_SUITE_P(AllRates, TolvanEqResponseTest,
                         testing::Combine(testing::ValuesIn(responseCases()), testing::ValuesIn(rates)),
                         [](const auto& testCase)
                         {
                             return std::string(std::get<0>(testCase.param).name) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(testCase.param)));
                         });

// ---- the low shelf: no tolerance against an analogue shape, but exact rows and stated facts ----
// At 0 dB the low shelf is transparent, so the chain with every band flat is its reference.

class TolvanEqLowShelfTest : public TolvanEqResponseTest
{
};

TEST_F(TolvanEqLowShelfTest, GivenRowsAt160HzComeOutExactly)
{
    ASSERT_NE(plugin, nullptr);
    applySettings(*plugin, {});
    const MeasuredChain flatChain(*plugin, eqTables::kTellingRate);
    const struct
    {
        double gainDb;
        const double* row;
    } cases[] = {{2, eqTables::kLowShelf160Boost2},
                 {16, eqTables::kLowShelf160Boost16},
                 {-16, eqTables::kLowShelf160Cut16}};
    for (const auto& c : cases)
    {
        applySettings(*plugin, {{"lowShelfFreq", 160}, {"lowShelfGain", c.gainDb}});
        const MeasuredChain chain(*plugin, eqTables::kTellingRate);
        const double k = std::pow(10.0, c.gainDb / 20) - 1;
        for (double hz : chain.grid())
            EXPECT_NEAR(decibels(chain.at(hz) / flatChain.at(hz)),
                        decibels(eqTables::lowShelfMagnitude(c.row, k, hz, eqTables::kTellingRate)), 1e-4)
                << c.gainDb << " dB at " << hz << " Hz";
    }
}

struct LowShelfCase
{
    double positionHz;
    double gainDb;
    double halfWayHz; // at 44100 Hz
};

class TolvanEqLowShelfFactsTest : public SharedTolvanEqTest<std::tuple<LowShelfCase, double>>
{
};

TEST_P(TolvanEqLowShelfFactsTest, LevelHalfWayAndCutMirroringBoost)
{
    ASSERT_NE(plugin, nullptr);
    const auto& [c, rate] = GetParam();
    applySettings(*plugin, {});
    const MeasuredChain flatChain(*plugin, rate);
    applySettings(*plugin, {{"lowShelfFreq", c.positionHz}, {"lowShelfGain", c.gainDb}});
    const MeasuredChain boost(*plugin, rate);
    applySettings(*plugin, {{"lowShelfFreq", c.positionHz}, {"lowShelfGain", -c.gainDb}});
    const MeasuredChain cut(*plugin, rate);
    ASSERT_TRUE(flatChain.isValid() && boost.isValid() && cut.isValid());
    const auto boostDb = [&](double hz) { return decibels(boost.at(hz) / flatChain.at(hz)); };

    double worstMirror = 0;
    for (double hz : boost.grid())
    {
        const double product = boostDb(hz) + decibels(cut.at(hz) / flatChain.at(hz));
        EXPECT_NEAR(product, 0.0, 0.01) << "cut against boost at " << hz << " Hz";
        worstMirror = std::max(worstMirror, std::abs(product));
    }

    const double excessAt20Hz = boostDb(20.0) - c.gainDb;
    if (c.positionHz >= 95)
    {
        EXPECT_NEAR(excessAt20Hz, 0.0, 0.11) << "level at 20 Hz";
    }
    else if (c.gainDb == 16)
    {
        EXPECT_NEAR(excessAt20Hz, c.positionHz == 56 ? 0.4 : 1.15, 0.03) << "level at 20 Hz";
    }

    if (rate == 44100.0)
    {
        double low = 20, high = 5000;
        for (int i = 0; i < 40; ++i)
        {
            const double mid = std::sqrt(low * high);
            (boostDb(mid) > c.gainDb / 2 ? low : high) = mid;
        }
        EXPECT_NEAR(low, c.halfWayHz, 0.01 * c.halfWayHz) << "half-way frequency";
    }
    std::printf(
        "[ worst    ] low shelf %3.0f Hz %2.0f dB at %6.0f Hz: 20 Hz level %+.3f dB, cut x boost %.4f dB\n",
        c.positionHz, c.gainDb, rate, excessAt20Hz, worstMirror);
}

const LowShelfCase lowShelfCases[] = {
    {33, 2, 115}, {56, 2, 232},  {95, 2, 410},  {160, 2, 678},  {270, 2, 992},
    {33, 16, 78}, {56, 16, 167}, {95, 16, 313}, {160, 16, 553}, {270, 16, 861},
};

INSTANTIATE_TEST_SUITE_P(AllRates, TolvanEqLowShelfFactsTest,
                         testing::Combine(testing::ValuesIn(lowShelfCases), testing::ValuesIn(rates)),
                         [](const auto& testCase)
                         {
                             const auto& c = std::get<0>(testCase.param);
                             return std::to_string(static_cast<int>(c.positionHz)) + "Hz_" +
                                    std::to_string(static_cast<int>(c.gainDb)) + "dB_" +
                                    std::to_string(static_cast<int>(std::get<1>(testCase.param)));
                         });
} // namespace
