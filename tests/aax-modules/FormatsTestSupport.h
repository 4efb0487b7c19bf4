#pragma once

// One product, two formats: the built AAX module in ardix-aax-host against the built VST3 plug-in in
// ardix-plugin-host, for the same input file and the same knob positions.

#include "AaxModuleProducts.h"
#include "AaxModuleTestSupport.h"

#include "AAX_CString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace formats
{
using namespace aaxmodule;

// A parameter of the product, by its AAX index, at a plain value.
struct Setting
{
    int index;
    double plain;
};

inline testtools::ToolRun Vst3Host(const std::string& bundle, const std::vector<std::string>& commands)
{
    std::vector<std::string> words{VST3_HOST, bundle};
    words.insert(words.end(), commands.begin(), commands.end());
    return testtools::RunTool(words);
}

// How a normalised position travels on a command line, the same text for both hosts.
inline std::string PositionText(double normalized)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", normalized);
    return text;
}

// What both builds show of one parameter: its VST3 id, and in both its name, default position and text.
struct ParameterPair
{
    std::string vst3Id;
    std::string name;
    std::string vst3DefaultPosition;
    std::string vst3DefaultText;
    std::string aaxDefaultPosition;
    std::string aaxDefaultText;
};

// Both hosts' parameter lists side by side, in the products' own order (the VST3 host lists its bypass
// last, the AAX host its master bypass first).
inline std::vector<ParameterPair> ParameterPairs(const Product& product, const std::string& bundle)
{
    const testtools::ToolRun vst3 = Vst3Host(bundle, {"params"});
    const testtools::ToolRun aax = AaxHost(product.module, {"params"});
    EXPECT_EQ(0, vst3.status) << vst3.out;
    EXPECT_EQ(0, aax.status) << aax.out;
    const auto aaxLines = ParamLines(aax.out);
    std::vector<ParameterPair> pairs;
    std::istringstream lines(vst3.out);
    std::string line;
    while (std::getline(lines, line) && pairs.size() < product.parameters.size())
    {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        std::string field;
        while (std::getline(columns, field, '\t'))
            fields.push_back(field);
        const auto aaxLine = aaxLines.find(std::to_string(pairs.size()));
        if (fields.size() < 4 || aaxLine == aaxLines.end())
            break;
        EXPECT_EQ(fields[1], aaxLine->second[1]) << "the two builds list their parameters in one order";
        pairs.push_back({fields[0], fields[1], fields[2], fields[3], aaxLine->second[2], aaxLine->second[3]});
    }
    EXPECT_EQ(product.parameters.size(), pairs.size()) << vst3.out;
    return pairs;
}

// The normalised position of a plain value, as the AAX module converts it. The VST3 build maps its
// parameters over the same ranges and points, so the position means the same value there.
inline double PositionOf(ModuleHost& module, int index, double plain)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", plain);
    double normalized = -1.0;
    EXPECT_EQ(AAX_SUCCESS, module.instance().effect().GetParameterValueFromString(
                               std::to_string(index).c_str(), &normalized, AAX_CString(text)))
        << index << " at " << text;
    return normalized;
}

// Renders the input file in both builds, once per run of settings; each run starts from a new instance
// at the defaults with the run's settings in place before the first sample. Results in run order,
// AAX first.
inline std::vector<std::pair<Channels, Channels>> RenderBoth(const Product& product,
                                                             const std::string& bundle,
                                                             const std::vector<std::vector<Setting>>& runs,
                                                             const std::string& input, const char* layout)
{
    ModuleHost converter(product.module);
    EXPECT_TRUE(converter.ok()) << converter.error();
    const std::vector<ParameterPair> parameters = ParameterPairs(product, bundle);
    if (!converter.ok() || parameters.size() != product.parameters.size())
        return {};

    std::vector<std::string> aaxCommands;
    std::vector<std::string> vst3Commands;
    for (size_t run = 0; run < runs.size(); ++run)
    {
        std::vector<std::string> positions;
        for (const ParameterPair& parameter : parameters)
            positions.push_back(parameter.vst3DefaultPosition);
        for (const Setting& setting : runs[run])
            positions[static_cast<size_t>(setting.index)] =
                PositionText(PositionOf(converter, setting.index, setting.plain));

        // AAX: the settings go into a chunk, which a new instance takes before its first block. VST3:
        // the settings are in place when prepare makes the engine.
        const std::string chunk = TempFile("run" + std::to_string(run) + ".chunk");
        aaxCommands.insert(aaxCommands.end(), {"prepare", "48000", "512", layout});
        for (const Setting& setting : runs[run])
            aaxCommands.insert(aaxCommands.end(), {"set", std::to_string(setting.index),
                                                   positions[static_cast<size_t>(setting.index)]});
        aaxCommands.insert(aaxCommands.end(),
                           {"save-chunk", chunk, "prepare", "48000", "512", layout, "load-chunk", chunk,
                            "process", input, TempFile("aax" + std::to_string(run) + ".wav")});
        for (size_t i = 0; i < parameters.size(); ++i)
            vst3Commands.insert(vst3Commands.end(), {"set", parameters[i].vst3Id, positions[i]});
        vst3Commands.insert(vst3Commands.end(), {"prepare", "48000", "512", layout, "float", "process", input,
                                                 TempFile("vst3" + std::to_string(run) + ".wav")});
    }
    const testtools::ToolRun aax = AaxHost(product.module, aaxCommands);
    const testtools::ToolRun vst3 = Vst3Host(bundle, vst3Commands);
    EXPECT_EQ(0, aax.status) << aax.out;
    EXPECT_EQ(0, vst3.status) << vst3.out;

    std::vector<std::pair<Channels, Channels>> outputs;
    for (size_t run = 0; run < runs.size(); ++run)
        outputs.emplace_back(testwav::Read(TempFile("aax" + std::to_string(run) + ".wav")),
                             testwav::Read(TempFile("vst3" + std::to_string(run) + ".wav")));
    return outputs;
}

// Both builds list the same parameters in the same order at the same default positions, and print
// their defaults as given: AAX text, then VST3 text.
inline void
ExpectSameParametersWithTheirOwnTexts(const Product& product, const std::string& bundle,
                                      const std::vector<std::pair<std::string, std::string>>& texts)
{
    const std::vector<ParameterPair> pairs = ParameterPairs(product, bundle);
    ASSERT_EQ(texts.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        EXPECT_NEAR(std::stod(pairs[i].vst3DefaultPosition), std::stod(pairs[i].aaxDefaultPosition), 1e-6)
            << pairs[i].name;
        EXPECT_EQ(texts[i].first, pairs[i].aaxDefaultText) << pairs[i].name;
        EXPECT_EQ(texts[i].second, pairs[i].vst3DefaultText) << pairs[i].name;
    }
}

// Bypassed from the start, with an audible setting in place, both builds pass the input: the AAX one
// untouched, the VST3 one through its double-precision path.
inline void ExpectBypassPassesTheInputInBoth(const Product& product, const std::string& bundle)
{
    const Channels programme = Programme(24000);
    const std::string input = TempFile("in.wav");
    testwav::Write(input, programme);
    const std::vector<ParameterPair> ids = ParameterPairs(product, bundle);
    ASSERT_EQ(product.parameters.size(), ids.size());
    const std::string position = PositionText(product.audibleValue);
    const testtools::ToolRun aax = AaxHost(product.module, {"set", product.audibleId, position, "bypass",
                                                            "on", "process", input, TempFile("aax.wav")});
    const testtools::ToolRun vst3 = Vst3Host(
        bundle, {"set", ids[std::stoul(product.audibleId)].vst3Id, position, "bypass", "on", "prepare",
                 "48000", "512", "stereo", "float", "process", input, TempFile("vst3.wav")});
    ASSERT_EQ(0, aax.status) << aax.out;
    ASSERT_EQ(0, vst3.status) << vst3.out;
    EXPECT_EQ(programme, testwav::Read(TempFile("aax.wav")));
    const Channels vst3Output = testwav::Read(TempFile("vst3.wav"));
    ASSERT_EQ(programme.size(), vst3Output.size());
    ASSERT_EQ(programme[0].size(), vst3Output[0].size());
    EXPECT_LT(MaxDifference(programme, vst3Output), 1e-7f);
}

// The largest magnitude from a sample on, per channel.
inline std::vector<float> Peaks(const Channels& signal, size_t from = 0)
{
    std::vector<float> peaks;
    for (const auto& channel : signal)
    {
        float peak = 0.0f;
        for (size_t i = from; i < channel.size(); ++i)
            peak = std::max(peak, std::fabs(channel[i]));
        peaks.push_back(peak);
    }
    return peaks;
}
} // namespace formats
