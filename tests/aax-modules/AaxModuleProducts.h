/*
 * Describes what a host should find in each of the two built modules. For each it records the
 * names, category, type and effect ids and state-chunk size. It adds one row per parameter with
 * its default and its displayed text at both ends, and one change that makes the output audible.
 * TolvanEQ and CorvaneCompressor each build their Product once in a function-local static and
 * return it by reference. The test suites instantiate their parameterised cases from these two
 * values and name the cases by label. Row order fixes the AAX ids: row i is id "i".
 */
#pragma once

// What an AAX host should find in each of the two built modules.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace aaxmodule
{
// defaultPlain is in the parameter's own unit (Hz, dB, seconds, ratio) and is compared with the
// doubles stored in the state chunk; the three texts are compared with what the host displays.
struct ParameterRow
{
    const char* name;
    double defaultPlain;
    const char* defaultText;
    const char* textAtMinimum; // at normalised 0
    const char* textAtMaximum; // at normalised 1
    bool automatable;
};

struct Product
{
    const char* label; // names the test cases
    const char* module;
    std::vector<std::string> names; // long to short
    uint32_t category;
    const char* productId;
    // Index 0 is the mono component and 1 the stereo one, matching the order the describe test
    // walks them in.
    const char* nativeTypeIds[2];     // mono, stereo
    const char* audioSuiteTypeIds[2]; // mono, stereo
    const char* effectId;
    // Always 36 + 8 × parameter count + 16: 13 EQ parameters give 36 + 104 + 16 = 156, and 9
    // compressor parameters give 124.
    uint32_t chunkSize;
    std::vector<ParameterRow> parameters; // by index: the AAX ids "0", "1", ...
    // A change that makes the processed output differ from the input.
    const char* audibleId;
    // A normalised value for audibleId; the command-line tests pass it through std::to_string, so
    // 0.25 reaches the host as "0.250000".
    double audibleValue;
};

// For the names of failing cases.
inline void PrintTo(const Product& product, std::ostream* out)
{
    *out << product.label;
}

inline const Product& TolvanEQ()
{
    // The EQ's ids run from "0" (HiPassFreq) to "12" (Gain); every row is automatable.
    static const Product product{
        "TolvanEQ",
        TOLVAN_EQ_AAX_MODULE,
        {"Tolvan EQ", "TolvanEQ", "TVEQ"},
        1,
        "tlvE",
        {"QVT1", "QVT2"},
        {"QVT3", "QVT4"},
        "com.quorindal.aax.tolvaneq",
        156,
        {
            {"HiPassFreq", 20.0, "20.0 Hz", "20.0 Hz", "330.0 Hz", true},
            {"LowShelfFreq", 120.0, "120.0 Hz", "33.0 Hz", "270.0 Hz", true},
            {"LowShelfGain", 0.0, "0.0 dB", "-16.0 dB", "16.0 dB", true},
            {"LowMidFreq", 600.0, "600.0 Hz", "40.0 Hz", "1200.0 Hz", true},
            {"LowMidGain", 0.0, "0.0 dB", "-16.0 dB", "16.0 dB", true},
            {"LowMidQ", 2.333, "2.333", "0.667", "4.000", true},
            {"HiMidFreq", 5000.0, "5000.0 Hz", "600.0 Hz", "18000.0 Hz", true},
            {"HiMidGain", 0.0, "0.0 dB", "-16.0 dB", "16.0 dB", true},
            {"HiMidQ", 2.333, "2.333", "0.667", "4.000", true},
            {"HiShelfFreq", 10000.0, "10000 Hz", "3300 Hz", "15000 Hz", true},
            {"HiShelfGain", 0.0, "0.0 dB", "-16.0 dB", "16.0 dB", true},
            {"LowPassFreq", 22000.0, "22000 Hz", "3900 Hz", "22000 Hz", true},
            {"Gain", 0.0, "0.0 dB", "-18.0 dB", "18.0 dB", true},
        },
        "2",
        1.0, // the low shelf at +16 dB
    };
    return product;
}

inline const Product& CorvaneCompressor()
{
    // "I/O Metering" is the one row in either product that is not automatable.
    static const Product product{
        "CorvaneCompressor",
        CORVANE_COMPRESSOR_AAX_MODULE,
        {"Corvane Compressor", "CorvComp", "CVCO"},
        2,
        "cvXq",
        {"QVK1", "QVK2"},
        {"QVK3", "QVK4"},
        "com.quorindal.aax.corvanecompressor",
        124,
        {
            {"InputGain", 0.0, "0.0 dB", "-18.0 dB", "18.0 dB", true},
            {"Threshold", -10.0, "-10.0 dB", "-50.0 dB", "-10.0 dB", true},
            {"Ratio", 1.5, "1.50", "1.50", "50.00", true},
            {"Attack", 0.5, "0.50 s", "0.00 s", "1.00 s", true},
            {"Release", 1.0, "1.00 s", "0.10 s", "4.00 s", true},
            {"AutoRelease", 1.0, "on", "off", "on", true},
            {"MakeUpGain", 0.0, "0.00 dB", "0.00 dB", "40.00 dB", true},
            {"I/O Metering", 0.0, "off", "off", "on", false},
            {"Blend", 100.0, "100", "0", "100", true},
        },
        "6",
        0.25, // +10 dB of make-up
    };
    return product;
}
} // namespace aaxmodule
