/*
 * Tests IPlugParameter, which presents an IParam record to the host as a VST3 Parameter. getInfo
 * reports the record's title, units, step count and default. toString and fromString convert
 * between normalised values and text, and toPlain and toNormalized convert between normalised and
 * plain values. Each test declares the IParam before the wrapper that points at it, so the wrapper
 * is destroyed first and never outlives its record.
 */
#include "IPlugParameter.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Copies each TChar into a char by truncation and stops at the first zero, which is enough for the
// ASCII text these tests compare.
std::string Narrow(const TChar* text)
{
    std::string narrow;
    for (; *text; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

// Widens through unsigned char so that a byte above 0x7F becomes the matching code unit rather
// than a sign-extended value.
std::u16string Wide(const char* text)
{
    std::u16string wide;
    for (; *text; ++text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return wide;
}

// A -16..16 dB parameter with step 0.1 and shape 1, set to its default of 0. Plain = -16 + 32 *
// normalised, so 0.5 reads 0 dB and 0.75 reads 8 dB.
struct GainParam
{
    GainParam()
    {
        param.InitDouble("Gain", 0.0, -16.0, 16.0, 0.1, "dB");
        param.SetValue(param.GetDefault());
    }
    IParam param;
};

// Formats one normalised value through toString into a String128 and returns it as narrow text.
std::string TextAt(const IPlugParameter& parameter, double normalized)
{
    String128 text;
    parameter.toString(normalized, text);
    return Narrow(text);
}
} // namespace

// With mapping points 0 -> 20 and 1 -> 330, the default of 20 normalises to 0. A step of 0.1 gives
// precision 1, and a continuous parameter reports stepCount 0.
TEST(IPlugParameterTest, TakesItsInfoFromTheRecord)
{
    IParam freq;
    freq.InitDouble("HiPassFreq", 20.0, 20.0, 330.0, 0.1, "Hz");
    freq.AddMappingPoint(0.0, 20.0);
    freq.AddMappingPoint(1.0, 330.0);
    freq.SetValue(freq.GetDefault());
    // Id, flags and unit id are passed to the wrapper and must come back unchanged from getInfo.
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&freq, 0, ParameterInfo::kCanAutomate, 0));

    const ParameterInfo& info = parameter->getInfo();
    EXPECT_EQ(Narrow(info.title), "HiPassFreq");
    EXPECT_EQ(info.shortTitle[0], 0);
    EXPECT_EQ(Narrow(info.units), "Hz");
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(parameter->getNormalized(), 0.0);
    EXPECT_EQ(parameter->getPrecision(), 1);
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
    EXPECT_EQ(info.unitId, 0);
}

// The record has the unit "s", but its default value 1 has a display text, so the reported units
// are empty. Values that have a display text show that text instead of a number.
TEST(IPlugParameterTest, UnitTextIsEmptyWhenTheDefaultHasADisplayText)
{
    IParam release;
    release.InitDouble("AutoRelease", 1.0, 0.0, 1.0, 1.0, "s");
    release.SetDisplayText(0, "off");
    release.SetDisplayText(1, "on");
    release.SetValue(release.GetDefault());
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&release, 5, 0, 0));
    EXPECT_EQ(parameter->getInfo().units[0], 0);
    EXPECT_EQ(TextAt(*parameter, 1.0), "on");
    EXPECT_EQ(TextAt(*parameter, 0.0), "off");
}

TEST(IPlugParameterTest, SwitchShowsThePositionTheValueTakes)
{
    IParam param;
    param.InitBool("AutoRelease", true);
    param.SetDisplayText(0, "off");
    param.SetDisplayText(1, "on");
    IPlugParameter parameter(&param, 5, ParameterInfo::kCanAutomate, 0);
    EXPECT_EQ(1, parameter.getInfo().stepCount);
    EXPECT_EQ("off", TextAt(parameter, 0.0));
    EXPECT_EQ("off", TextAt(parameter, 0.3));
    EXPECT_EQ("on", TextAt(parameter, 0.7)); // a set value of 0.7 lands on 1
    EXPECT_EQ("on", TextAt(parameter, 1.0));
}

// isTypeOf without base-class search matches only the class itself. With the search it also
// matches Parameter and FObject, and FCast from FObject to Parameter must succeed.
TEST(IPlugParameterTest, ClassIdentity)
{
    GainParam gain;
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&gain.param, 2, 0, 0));
    EXPECT_STREQ(parameter->isA(), "IPlugParameter");
    EXPECT_TRUE(parameter->isTypeOf("IPlugParameter", false));
    EXPECT_FALSE(parameter->isTypeOf("Parameter", false));
    EXPECT_TRUE(parameter->isTypeOf("Parameter", true));
    EXPECT_TRUE(parameter->isTypeOf("FObject", true));
    EXPECT_NE(FCast<Parameter>(static_cast<FObject*>(parameter.get())), nullptr);
}

// Each case builds a fresh parameter whose default equals its minimum. At precision 0 the value is
// truncated toward zero: 0.27 on 0..10 is 2.7 -> "2", and 0.365 on -10..10 is -2.7 -> "-2".
// Precision 3 gives 0.667 + 3.333 * 0.5 = 2.3335 -> "2.333". Shape 2 gives 0.5^2 * 100 = 25.
// Normalised 1.5 gives -16 + 48 = 32.
TEST(IPlugParameterTest, ToString)
{
    struct Case
    {
        const char* what;
        double min, max, step, shape;
        bool negate;
        double normalized;
        const char* expected;
    };
    const Case cases[] = {
        {"gain", -16, 16, 0.1, 1, false, 0.5, "0.0"},
        {"negated gain, zero too", -16, 16, 0.1, 1, true, 0.5, "-0.0"},
        {"negated", -16, 16, 0.1, 1, true, 0.75, "-8.0"},
        {"precision 0 truncates", 0, 10, 1, 1, false, 0.27, "2"},
        {"precision 0 negative", -10, 10, 1, 1, false, 0.365, "-2"},
        {"precision 3", 0.667, 4, 0.001, 1, false, 0.5, "2.333"},
        {"shaped", 0, 100, 0.1, 2, false, 0.5, "25.0"},
        {"normalised beyond 1 is not clamped", -16, 16, 0.1, 1, false, 1.5, "32.0"},
    };
    for (const Case& c : cases)
    {
        IParam param;
        // The two empty strings fill the label and group arguments so that the shape can be passed
        // last.
        param.InitDouble("P", c.min, c.min, c.max, c.step, "", "", c.shape);
        param.SetNegateDisplay(c.negate);
        IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&param, 0, 0, 0));
        EXPECT_EQ(TextAt(*parameter, c.normalized), c.expected) << c.what;
    }
}

TEST(IPlugParameterTest, MappedFrequencyText)
{
    IParam freq;
    freq.InitDouble("Freq", 20.0, 20.0, 330.0, 0.1, "Hz");
    freq.AddMappingPoint(0.0, 20.0);
    freq.AddMappingPoint(1.0, 330.0);
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&freq, 0, 0, 0));
    // Linear between the two mapping points, 0.5 gives 20 + 0.5 * 310 = 175.
    EXPECT_EQ(TextAt(*parameter, 0.5), "175.0");
}

// The display text set for value 0 also covers every plain value whose integer part is 0, from
// -0.99 to 0.99. Plain 1 and -1 fall outside it and show as numbers.
TEST(IPlugParameterTest, DisplayTextCoversEverythingThatTruncatesToIt)
{
    GainParam gain;
    gain.param.SetDisplayText(0, "centre");
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&gain.param, 0, 0, 0));
    for (double plain : {-0.99, -0.5, 0.0, 0.5, 0.99})
        EXPECT_EQ(TextAt(*parameter, (plain + 16.0) / 32.0), "centre") << plain;
    EXPECT_EQ(TextAt(*parameter, 17.0 / 32.0), "1.0");
    EXPECT_EQ(TextAt(*parameter, 15.0 / 32.0), "-1.0");
}

// "%.1f" of 1e300 needs over 300 characters.
TEST(IPlugParameterTest, HugeValuesStayWithin31Characters)
{
    IParam huge;
    huge.InitDouble("Huge", 0.0, 0.0, 1e301, 0.1);
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&huge, 0, 0, 0));
    // Normalised 0.1 of 1e301 is 1e300, and its text is cut to 31 characters.
    EXPECT_EQ(TextAt(*parameter, 0.1).size(), 31u);

    IParam wide; // beyond int32 at precision 0: no undefined cast
    wide.InitDouble("Wide", 0.0, 0.0, 1e12, 1.0);
    IPtr<IPlugParameter> whole = owned(new IPlugParameter(&wide, 0, 0, 0));
    // All 13 digits must appear, with no conversion through a 32-bit integer.
    EXPECT_EQ(TextAt(*whole, 1.0), "1000000000000");
}

// Text is read as a leading number, clamped into -16..16 and then normalised. "100" clamps to 1.0.
// "-8" gives (−8 + 16) / 32 = 0.25. "-1e999" overflows and clamps to 0. "1e" reads as 1, giving
// 17/32. Spaces before the number and a trailing unit are accepted. Text with no leading number,
// including "nan" and "inf", is refused.
TEST(IPlugParameterTest, FromString)
{
    struct Case
    {
        const char* text;
        bool parsed;
        double normalized; // for -16 .. 16, shape 1
    };
    const Case cases[] = {
        {"100", true, 1.0},
        {"-8", true, 0.25},
        {"  -8 dB", true, 0.25},
        {"+4.0", true, 0.625},
        {".5", true, 16.5 / 32.0},
        {"8.", true, 0.75},
        {"-1e999", true, 0.0},
        {"2e1", true, 1.0},
        {"0x10", true, 0.5}, // the leading number is 0
        {"1e", true, 17.0 / 32.0},
        // no number: refused, where it once answered true with 0
        {"abc", false, -1.0},
        {"", false, -1.0},
        {"-", false, -1.0},
        {"e5", false, -1.0},
        {"nan", false, -1.0},
        {"inf", false, -1.0},
        {"-infinity", false, -1.0},
    };
    GainParam gain;
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&gain.param, 0, 0, 0));
    for (const Case& c : cases)
    {
        // The -1 sentinel shows that a refused parse leaves the output untouched.
        ParamValue normalized = -1.0;
        const std::u16string text = Wide(c.text);
        // The char16_t buffer is handed over as the SDK's TChar pointer.
        EXPECT_EQ(parameter->fromString(reinterpret_cast<const TChar*>(text.c_str()), normalized), c.parsed)
            << c.text;
        EXPECT_DOUBLE_EQ(normalized, c.normalized) << c.text;
    }
    ParamValue untouched = 0.3;
    // A null text must return false without writing to the output, which stays at 0.3.
    EXPECT_FALSE(parameter->fromString(nullptr, untouched));
    EXPECT_EQ(untouched, 0.3);
}

// The object is first set to 0.9 to show that toNormalized does not depend on its current value.
// toNormalized clamps into 0..1 and maps NaN to 0. toPlain does not clamp: 1.25 gives -16 + 40 =
// 24.
TEST(IPlugParameterTest, PlainAndNormalised)
{
    GainParam gain;
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&gain.param, 0, 0, 0));
    parameter->setNormalized(0.9);
    EXPECT_EQ(parameter->toNormalized(20.0), 1.0); // clamped, whatever the object's own value
    EXPECT_EQ(parameter->toNormalized(-20.0), 0.0);
    EXPECT_EQ(parameter->toNormalized(NAN), 0.0);
    EXPECT_EQ(parameter->toNormalized(8.0), 0.75);
    EXPECT_EQ(parameter->toPlain(0.75), 8.0);
    EXPECT_EQ(parameter->toPlain(1.25), 24.0); // not clamped
}

TEST(IPlugParameterTest, ShapedDefaultBelowTheMinimumIsNotNaN)
{
    IParam shaped;
    // The default 0 lies below the minimum 1, with shape 2. The reported default must come out as
    // 0, not NaN.
    shaped.InitDouble("Shaped", 0.0, 1.0, 100.0, 0.1, "", "", 2.0); // default below min
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&shaped, 0, 0, 0));
    EXPECT_EQ(parameter->getInfo().defaultNormalizedValue, 0.0);
}

// A host running with a comma as decimal separator must still see and type points.
TEST(IPlugParameterTest, TextIsLocaleIndependent)
{
    // Names are tried in order until newlocale succeeds, and only the numeric category is
    // replaced.
    locale_t german = static_cast<locale_t>(nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
        if ((german = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))))
            break;
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // uselocale changes only this thread's locale. The probe records what "%.1f" prints while the
    // comma locale is in force.
    const locale_t previous = uselocale(german);
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);

    IParam freq;
    freq.InitDouble("Freq", 20.0, 20.0, 330.0, 0.1, "Hz");
    freq.AddMappingPoint(0.0, 20.0);
    freq.AddMappingPoint(1.0, 330.0);
    IPtr<IPlugParameter> parameter = owned(new IPlugParameter(&freq, 0, 0, 0));
    // Both the formatting and the parse below must run while the comma locale is active.
    const std::string text = TextAt(*parameter, 0.5);
    ParamValue normalized = 0.0;
    const std::u16string typed = u"175.0";
    const bool parsed = parameter->fromString(reinterpret_cast<const TChar*>(typed.c_str()), normalized);

    // The previous locale is restored and the new one freed before any expectation is checked, so
    // the thread is back to normal whatever the results.
    uselocale(previous);
    freelocale(german);
    EXPECT_STREQ(probe, "1,5"); // the locale really was in force
    EXPECT_EQ(text, "175.0");
    EXPECT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(normalized, 0.5);
}
