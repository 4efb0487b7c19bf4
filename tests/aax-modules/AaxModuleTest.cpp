// Both built AAX modules as an AAX host sees them, through the AAX test host's library and its command:
// registration, parameters, the state chunk, bypass, mono and stereo, long blocks and bad input.
#include "AaxModuleProducts.h"
#include "AaxModuleTestSupport.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>

using namespace aaxmodule;

namespace
{
// Packs four characters big-endian, the first in the top byte: "ABCD" gives 0x41424344. Going
// through unsigned char keeps bytes above 0x7F from sign-extending; the string must hold at least
// four characters.
int32_t FourCharCode(const char* code)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
                                static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
                                static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
                                static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// Quotes each word and separates them with commas from the second word on: {"a","b"} gives
// ["a","b"] and an empty list gives []. Words are not escaped.
std::string JsonList(const std::vector<std::string>& words)
{
    std::string list = "[";
    for (const std::string& word : words)
        list += (list.size() > 1 ? ",\"" : "\"") + word + "\"";
    return list + "]";
}

// One command line's worth of host changes: every parameter to the same normalised value.
std::vector<std::string> SetEvery(const Product& product, const char* normalized)
{
    // For 13 parameters this is 39 words: "set 0 v set 1 v … set 12 v"; the master bypass is not
    // among them.
    std::vector<std::string> commands;
    for (size_t i = 0; i < product.parameters.size(); ++i)
        commands.insert(commands.end(), {"set", std::to_string(i), normalized});
    return commands;
}

class AaxModule : public ::testing::TestWithParam<Product>
{
protected:
    const Product& product() const { return GetParam(); }
    const char* module() const { return GetParam().module; }
    size_t count() const { return GetParam().parameters.size(); }
};

TEST_P(AaxModule, DescribesItselfToTheHostAsOneEffect)
{
    // Each fact is searched for as one piece, so its fields must appear adjacent and in this order
    // in the output.
    const testtools::ToolRun run = AaxHost(module(), {"describe"});
    ASSERT_EQ(0, run.status) << run.out;
    const std::string names = JsonList(product().names);
    const std::vector<std::string> facts = {
        "{\"result\":0,\"manufacturer\":[\"Quorindal\"],\"packageNames\":" + names +
            ",\"packageVersion\":\"0x00010100\",",
        "\"id\":\"" + std::string(product().effectId) + "\",\"names\":" + names + ",\"categories\":[" +
            std::to_string(product().category) + "],\"procedures\":[0,1]",
    };
    for (const std::string& fact : facts)
        EXPECT_NE(run.out.find(fact), std::string::npos) << fact << "\n" << run.out;

    // One component per channel configuration, mono first, each with its own type ids.
    for (int k = 0; k < 2; ++k)
    {
        // The stem is printed as eight hex digits in the component and as a decimal in its
        // property list: 0x00010002 appears as 65538.
        const int32_t stem = k == 0 ? 0x00000001 : 0x00010002;
        char stemText[16];
        std::snprintf(stemText, sizeof stemText, "0x%08X", static_cast<unsigned>(stem));
        const std::string component =
            std::string("\"inputStem\":\"") + stemText + "\",\"outputStem\":\"" + stemText +
            "\",\"manufacturerId\":\"QRDL\",\"productId\":\"" + product().productId + "\",\"nativeId\":\"" +
            product().nativeTypeIds[k] + "\",\"audioSuiteId\":\"" + product().audioSuiteTypeIds[k] +
            "\",\"renderProcedure\":true,\"properties\":[[56,0],[51," + std::to_string(stem) + "],[52," +
            std::to_string(stem) + "],[60,1],[300,1],[11," + std::to_string(FourCharCode("QRDL")) + "],[12," +
            std::to_string(FourCharCode(product().productId)) + "],[13," +
            std::to_string(FourCharCode(product().nativeTypeIds[k])) + "],[14," +
            std::to_string(FourCharCode(product().audioSuiteTypeIds[k])) + "]]";
        EXPECT_NE(run.out.find(component), std::string::npos) << component << "\n" << run.out;
    }
}

// Every component must declare 25 render-context fields. Fields 0 to 3 match the first four field
// kinds in order, field 7 is the MIDI transport node, and all others are private data of 4 bytes,
// except field 23, which holds 8.
TEST_P(AaxModule, DeclaresEveryContextFieldOfTheRenderCall)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    const auto* effect = host.loaded().effect();
    ASSERT_EQ(2u, effect->components.size());
    for (const auto* component : effect->components)
    {
        using Kind = ardix::aaxhost::RecordedField::Kind;
        ASSERT_EQ(25u, component->fields.size());
        for (AAX_CFieldIndex index = 0; index < 25; ++index)
        {
            const auto* field = component->field(index);
            ASSERT_NE(nullptr, field) << index;
            if (index <= 3)
                EXPECT_EQ(static_cast<Kind>(index), field->kind) << index; // in, out, length, clock
            else if (index == 7)
            {
                EXPECT_EQ(Kind::MidiNode, field->kind);
                EXPECT_EQ(AAX_eMIDINodeType_Transport, field->nodeType);
                EXPECT_EQ("Transport", field->nodeName);
            }
            else
            {
                EXPECT_EQ(Kind::PrivateData, field->kind) << index;
                EXPECT_EQ(index == 23 ? 8 : 4, field->dataSize) << index;
            }
        }
        EXPECT_NE(nullptr, component->processProc);
    }
    EXPECT_NE(nullptr, effect->procedure(0));
    EXPECT_NE(nullptr, effect->procedure(1));
}

TEST_P(AaxModule, ExportsItsEntryPointsAndNothingElse)
{
    const std::string library = ardix::aaxhost::AAXHostModule::libraryPath(module());
    // nm lists each defined dynamic symbol as address, type and name. The whole set must equal the
    // entries exactly, so any added export fails the test as well as a missing one.
    const testtools::ToolRun run = testtools::RunTool({"nm", "-D", "--defined-only", library}, true);
    ASSERT_EQ(0, run.status) << run.out;
    std::set<std::string> exported;
    std::istringstream lines(run.out);
    std::string address, type, name;
    while (lines >> address >> type >> name)
        exported.insert(name);
    const std::set<std::string> entries = {"ACFRegisterPlugin",
                                           "ACFRegisterComponent",
                                           "ACFGetClassFactory",
                                           "ACFCanUnloadNow",
                                           "ACFStartup",
                                           "ACFShutdown",
                                           "ACFGetSDKVersion",
                                           "InitDll",
                                           "ExitDll",
                                           "GetPluginFactory",
                                           "AAXWrapper_AdvanceTimers",
                                           "AAXWrapper_OpenHostWindow",
                                           "AAXWrapper_CloseHostWindow",
                                           "AAXWrapper_ReadHostWindow"};
    EXPECT_EQ(entries, exported);
}

// The host sees one more parameter than the product has: the master bypass, with id "", comes
// first, and row i follows at position i + 1 with id "i". On a fresh instance each parameter's
// current normalised value equals its default.
TEST_P(AaxModule, MirrorsEveryParameterWithTheMasterBypassFirst)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    const auto parameters = host.instance().parameters();
    ASSERT_EQ(count() + 1, parameters.size());
    EXPECT_EQ("", host.instance().masterBypassId());
    const AAXHostInstance::Parameter& bypass = parameters[0];
    EXPECT_EQ("", bypass.id);
    EXPECT_EQ("Master Bypass", bypass.name);
    EXPECT_EQ(2, bypass.steps);
    EXPECT_EQ(AAX_eParameterType_Discrete, bypass.type);
    EXPECT_EQ("bypass", bypass.text); // the wrapper's text for "not bypassed"

    for (size_t i = 0; i < count(); ++i)
    {
        const AAXHostInstance::Parameter& p = parameters[i + 1];
        const ParameterRow& row = product().parameters[i];
        EXPECT_EQ(std::to_string(i), p.id);
        EXPECT_EQ(row.name, p.name);
        EXPECT_EQ(row.defaultText, p.text) << row.name;
        EXPECT_EQ(row.automatable, p.automatable) << row.name;
        // Switches too: the wrapper mirrors every parameter as continuous with 55 steps.
        EXPECT_EQ(AAX_eParameterType_Continuous, p.type) << row.name;
        EXPECT_EQ(55, p.steps) << row.name;
        double defaultNormalized = -1.0;
        host.instance().effect().GetParameterDefaultNormalizedValue(p.id.c_str(), &defaultNormalized);
        EXPECT_EQ(defaultNormalized, p.normalized) << row.name;
    }
}

// One host run per end sets every parameter to it and prints the parameters. Each printed line has
// four fields: field 1 is the name, field 2 the normalised value as given and field 3 the
// displayed text.
TEST_P(AaxModule, ShowsEachParameterAtTheEndsOfItsRange)
{
    for (const char* end : {"0", "1"})
    {
        std::vector<std::string> commands = SetEvery(product(), end);
        commands.push_back("params");
        const testtools::ToolRun run = AaxHost(module(), commands);
        ASSERT_EQ(0, run.status) << run.out;
        const auto lines = ParamLines(run.out);
        for (size_t i = 0; i < count(); ++i)
        {
            const ParameterRow& row = product().parameters[i];
            const auto line = lines.find(std::to_string(i));
            ASSERT_NE(lines.end(), line) << run.out;
            ASSERT_EQ(4u, line->second.size()) << run.out;
            EXPECT_EQ(row.name, line->second[1]);
            EXPECT_EQ(end, line->second[2]) << row.name;
            EXPECT_EQ(end[0] == '0' ? row.textAtMinimum : row.textAtMaximum, line->second[3]) << row.name;
        }
    }
}

// For the EQ, controllerAt is 36 + 8 × 13 = 140. The int64 at 0 is 124, the processor block from
// 16 to 140, and the int64 at 8 is 16, the controller block from 140 to 156. Each block then opens
// with an int32 counting its remaining bytes (120 and 12), followed by fixed words. The version at
// 32 equals the package version the describe test expects. The parameters' plain values follow as
// doubles from 36, and the bypass flag sits at 28.
TEST_P(AaxModule, ChunkHoldsBothStatesInTheirLayout)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    const std::vector<char> chunk = host.Chunk();
    const uint32_t size = product().chunkSize;
    ASSERT_EQ(size, chunk.size());
    const size_t controllerAt = 36 + 8 * count();
    ASSERT_EQ(controllerAt + 16, chunk.size());

    EXPECT_EQ(static_cast<int64_t>(controllerAt - 16), ReadAt<int64_t>(chunk, 0)); // processor state
    EXPECT_EQ(16, ReadAt<int64_t>(chunk, 8));                                      // controller state
    EXPECT_EQ(static_cast<int32_t>(controllerAt - 20), ReadAt<int32_t>(chunk, 16));
    EXPECT_EQ(0x70666674, ReadAt<int32_t>(chunk, 20));
    EXPECT_EQ(0x00020000, ReadAt<int32_t>(chunk, 24));
    EXPECT_EQ(0, ReadAt<int32_t>(chunk, 28)); // not bypassed
    EXPECT_EQ(0x00010100, ReadAt<int32_t>(chunk, 32));
    for (size_t i = 0; i < count(); ++i)
        EXPECT_EQ(product().parameters[i].defaultPlain, ReadAt<double>(chunk, 36 + 8 * i))
            << product().parameters[i].name;
    EXPECT_EQ(12, ReadAt<int32_t>(chunk, controllerAt));
    EXPECT_EQ(0x70666674, ReadAt<int32_t>(chunk, controllerAt + 4));
    EXPECT_EQ(0x00020000, ReadAt<int32_t>(chunk, controllerAt + 8));
    EXPECT_EQ(0x00010100, ReadAt<int32_t>(chunk, controllerAt + 12));

    uint32_t announced = 0;
    // The size the instance announces must match the chunk it writes, and the chunk id is the
    // product id as a four-character code.
    EXPECT_EQ(AAX_SUCCESS, host.instance().effect().GetChunkSize(host.instance().chunkId(), &announced));
    EXPECT_EQ(size, announced);
    EXPECT_EQ(FourCharCode(product().productId), static_cast<int32_t>(host.instance().chunkId()));
}

TEST_P(AaxModule, ChunkRoundTripsBetweenTwoRunsOfTheHost)
{
    // Two separate processes share nothing but the saved file. The first run also prints the chunk
    // size on its own line and saves with the bypass on, so byte 28 holds 1.
    const std::string saved = TempFile("saved.chunk");
    const std::string again = TempFile("again.chunk");
    testtools::ToolRun run = AaxHost(module(), {"set", "0", "0.25", "set", "3", "0.75", "bypass", "on",
                                                "params", "chunk-size", "save-chunk", saved});
    ASSERT_EQ(0, run.status) << run.out;
    const auto before = ParamLines(run.out);
    EXPECT_NE(std::string::npos, run.out.find("\n" + std::to_string(product().chunkSize) + "\n")) << run.out;
    const std::vector<char> bytes = ReadBytes(saved);
    ASSERT_EQ(product().chunkSize, bytes.size());
    EXPECT_EQ(1, ReadAt<int32_t>(bytes, 28)); // bypassed

    // Loading and saving again must reproduce the file byte for byte and bring back parameters "0"
    // and "3" and the bypass.
    run = AaxHost(module(), {"load-chunk", saved, "params", "save-chunk", again});
    ASSERT_EQ(0, run.status) << run.out;
    EXPECT_EQ(bytes, ReadBytes(again));
    const auto after = ParamLines(run.out);
    for (const std::string id : {"0", "3"})
        EXPECT_EQ(before.at(id), after.at(id));
    EXPECT_EQ("on", after.at("")[3]); // the master bypass came back too
}

TEST_P(AaxModule, ComparesTheActiveStateWithAStoredChunk)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    AAXHostInstance& instance = host.instance();
    const std::vector<char> stored = host.Chunk();
    const auto compare = [&](const std::vector<char>& chunk)
    {
        bool equal = false;
        EXPECT_EQ(AAX_SUCCESS, instance.compareChunk(instance.chunkId(), chunk, equal));
        return equal;
    };
    EXPECT_TRUE(compare(stored));

    // The processor takes a host change with the next render call; then its state differs.
    host.Set("1", 0.3);
    // A render call is needed before comparing; the same holds after setChunk, whose change also
    // shows up in the host's change count.
    host.Process(Channels(2, std::vector<float>(64)));
    EXPECT_FALSE(compare(stored));
    int32_t changesBefore = 0;
    instance.effect().GetNumberOfChanges(&changesBefore);
    EXPECT_EQ(AAX_SUCCESS, instance.setChunk(instance.chunkId(), stored));
    int32_t changesAfter = 0;
    instance.effect().GetNumberOfChanges(&changesAfter);
    EXPECT_GT(changesAfter, changesBefore); // the host sees a changed instance
    host.Process(Channels(2, std::vector<float>(64)));
    EXPECT_TRUE(compare(stored));

    // The bypass alone does not make a state differ; a stored chunk cut short does.
    std::vector<char> bypassed = stored;
    // Setting byte 28 flips only the bypass flag, which the comparison does not count; a 40-byte
    // chunk stops inside the parameter values.
    WriteAt<int32_t>(bypassed, 28, 1);
    EXPECT_TRUE(compare(bypassed));
    EXPECT_FALSE(compare(std::vector<char>(stored.begin(), stored.begin() + 40)));
}

TEST_P(AaxModule, RefusesAChunkThatDoesNotHoldWhatItAnnounces)
{
    const std::string saved = TempFile("saved.chunk");
    ASSERT_EQ(0, AaxHost(module(), {"save-chunk", saved}).status);
    std::vector<char> good = ReadBytes(saved);

    // Four bad chunks: one announcing 10000 bytes of processor state, one with a negative
    // controller size, one of 10 bytes and one empty. Each host run fails with status 1 and
    // reports the same error code.
    std::vector<char> overlong = good;
    WriteAt<int64_t>(overlong, 0, 10000); // processor state past the end
    std::vector<char> negative = good;
    WriteAt<int64_t>(negative, 8, -16);
    const std::vector<std::vector<char>> bad = {
        overlong, negative, std::vector<char>(good.begin(), good.begin() + 10), std::vector<char>()};
    for (size_t i = 0; i < bad.size(); ++i)
    {
        const std::string path = TempFile("bad" + std::to_string(i) + ".chunk");
        WriteBytes(path, bad[i]);
        const testtools::ToolRun run = AaxHost(module(), {"set", "1", "0.5", "load-chunk", path});
        EXPECT_EQ(1, run.status) << i;
        EXPECT_NE(std::string::npos, run.out.find("(-20008)")) << run.out;
    }

    // Nothing changed: the instance still has the value set before.
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    host.Set("1", 0.5);
    host.Process(Channels(2, std::vector<float>(64)));
    const std::vector<char> before = host.Chunk();
    EXPECT_EQ(AAX_ERROR_INCORRECT_CHUNK_SIZE, host.instance().setChunk(host.instance().chunkId(), overlong));
    host.Process(Channels(2, std::vector<float>(64)));
    EXPECT_EQ(before, host.Chunk());
}

TEST_P(AaxModule, BypassPassesTheInputUntouched)
{
    const std::string input = TempFile("in.wav");
    testwav::Write(input, Programme(6000));
    const std::string processed = TempFile("processed.wav");
    const std::string bypassed = TempFile("bypassed.wav");
    const std::string resumed = TempFile("resumed.wav");
    // One run processes the same input three times: with the audible change, with the bypass on
    // and with the bypass off again. Only the bypassed file must equal the input exactly; the
    // other two differ by more than 0.1.
    const testtools::ToolRun run =
        AaxHost(module(), {"set", product().audibleId, std::to_string(product().audibleValue), "process",
                           input, processed, "bypass", "on", "process", input, bypassed, "bypass", "off",
                           "process", input, resumed});
    ASSERT_EQ(0, run.status) << run.out;
    const Channels in = testwav::Read(input);
    EXPECT_EQ(in, testwav::Read(bypassed));
    EXPECT_GT(MaxDifference(in, testwav::Read(processed)), 0.1f);
    EXPECT_GT(MaxDifference(in, testwav::Read(resumed)), 0.1f);
}

// A mono instance filters its one channel as a stereo one filters each of two equal channels.
TEST_P(AaxModule, MonoSoundsLikeEachOfTwoEqualStereoChannels)
{
    Channels twin = Programme(9000);
    twin[1] = twin[0];
    const std::string input = TempFile("in.wav");
    testwav::Write(input, twin);
    const std::string mono = TempFile("mono.wav");
    const std::string stereo = TempFile("stereo.wav");
    // The same changes to ids 1, 2 and 4 follow each prepare, since a new configuration is set up
    // before them. The stereo output must differ from the input by more than 0.01, showing the
    // settings are heard.
    const std::vector<std::string> settings = {"set", "1", "0.3", "set", "2", "0.6", "set", "4", "0.7"};
    std::vector<std::string> commands = {"prepare", "48000", "512", "mono"};
    commands.insert(commands.end(), settings.begin(), settings.end());
    commands.insert(commands.end(), {"process", input, mono, "prepare", "48000", "512", "stereo"});
    commands.insert(commands.end(), settings.begin(), settings.end());
    commands.insert(commands.end(), {"process", input, stereo});
    const testtools::ToolRun run = AaxHost(module(), commands);
    ASSERT_EQ(0, run.status) << run.out;

    const Channels monoOut = testwav::Read(mono);
    const Channels stereoOut = testwav::Read(stereo);
    ASSERT_EQ(1u, monoOut.size());
    ASSERT_EQ(2u, stereoOut.size());
    ASSERT_EQ(twin[0].size(), monoOut[0].size());
    EXPECT_GT(MaxDifference(twin, stereoOut), 0.01f);
    EXPECT_LT(MaxDifference(Channels{stereoOut[0]}, monoOut), 1e-6f);
    EXPECT_LT(MaxDifference(Channels{stereoOut[1]}, monoOut), 1e-6f);
}

// The wrapper hands the processor at most 1024 frames at a time: a host call of any length sounds as
// the same audio in short calls does.
TEST_P(AaxModule, LongRenderCallsSoundLikeShortOnes)
{
    // Both hosts get the same setting; one renders a second of audio in 512-frame calls, the other
    // in a single 48000-frame call, and the outputs must agree within 1e-6.
    const Channels input = Programme(48000);
    ModuleHost shortCalls(module());
    ModuleHost longCalls(module());
    ASSERT_TRUE(shortCalls.ok() && longCalls.ok()) << shortCalls.error();
    for (ModuleHost* host : {&shortCalls, &longCalls})
        host->Set(product().audibleId, product().audibleValue);
    const Channels expected = shortCalls.Process(input, 512);
    EXPECT_LT(MaxDifference(expected, longCalls.Process(input, 48000)), 1e-6f);

    // The command too, with its own block size.
    const std::string in = TempFile("in.wav");
    const std::string out = TempFile("out.wav");
    testwav::Write(in, input);
    // The command run prepares with 8192-frame blocks and must match the 512-frame result as well.
    const testtools::ToolRun run =
        AaxHost(module(), {"prepare", "48000", "8192", "stereo", "set", product().audibleId,
                           std::to_string(product().audibleValue), "process", in, out});
    ASSERT_EQ(0, run.status) << run.out;
    EXPECT_LT(MaxDifference(expected, testwav::Read(out)), 1e-6f);
}

// NaN and infinity in the input leave no trace once the input is finite again.
TEST_P(AaxModule, RecoversFromNonFiniteInput)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    host.Set(product().audibleId, product().audibleValue);
    // NaN and both infinities go in at samples 1000 to 1002. The check covers only samples from
    // 24000 on, which must all be finite, and that half must still differ from silence by more
    // than 0.1.
    Channels input = Programme(48000);
    input[0][1000] = std::numeric_limits<float>::quiet_NaN();
    input[1][1001] = std::numeric_limits<float>::infinity();
    input[0][1002] = -std::numeric_limits<float>::infinity();
    const Channels output = host.Process(input);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 24000; i < output[c].size(); ++i)
            ASSERT_TRUE(std::isfinite(output[c][i])) << "channel " << c << " sample " << i;
    EXPECT_GT(MaxDifference(Channels{std::vector<float>(output[0].begin() + 24000, output[0].end())},
                            Channels{std::vector<float>(24000)}),
              0.1f);
}

// The floating-point mode is the host's: a render call leaves it as it was, flush-to-zero or not (the
// exception flags in the low six bits are the arithmetic's to set).
TEST_P(AaxModule, LeavesTheHostsFloatingPointModeAsItFoundIt)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    host.Set(product().audibleId, product().audibleValue);
    Channels input = Programme(4096);
    input[0][7] = 1e-40f; // subnormal
    // The host's mode is restored at the end, so later tests in the process do not inherit FTZ or
    // DAZ from this one.
    const unsigned int hostMode = _mm_getcsr();
    for (unsigned int mode : {hostMode & ~0x8040u, hostMode | 0x8040u}) // without and with FTZ and DAZ
    {
        _mm_setcsr(mode);
        host.Process(input);
        EXPECT_EQ(mode & ~0x3Fu, _mm_getcsr() & ~0x3Fu);
    }
    _mm_setcsr(hostMode);
}

TEST_P(AaxModule, RunsAtEveryHostRate)
{
    // At every rate, including 22050 below the usual ones, a stereo host must give finite output
    // that differs from silence by more than 0.1.
    for (float rate : {44100.0f, 88200.0f, 96000.0f, 192000.0f, 22050.0f})
    {
        ModuleHost host(module(), 2, rate);
        ASSERT_TRUE(host.ok()) << host.error();
        host.Set(product().audibleId, product().audibleValue);
        const Channels output = host.Process(Programme(4096));
        for (const auto& channel : output)
            for (float sample : channel)
                ASSERT_TRUE(std::isfinite(sample)) << rate;
        EXPECT_GT(MaxDifference(output, Channels(2, std::vector<float>(4096))), 0.1f) << rate;
    }
}

// The host's audio thread renders while its main thread automates every parameter, switches the bypass,
// saves, compares and restores the chunk and runs the timers that send the meters: nothing torn, nothing
// lost, the output always finite. ThreadSanitizer runs it too.
using AaxModuleThread = AaxModule;

// stop is atomic so the audio loop sees it from the main thread. Over 300 steps the main thread
// sets parameter i % count to one of seven values, 0, 1/6, … 1, and switches the bypass every 25
// steps. At i = 50 the EQ's id "11" gets 1/6 and the bypass turns on. Every 30 steps the main
// thread compares, saves and restores the chunk, and each step advances the clock 10 ms.
TEST_P(AaxModuleThread, RendersBesideAutomationChunksAndTimers)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    AAXHostInstance& instance = host.instance();
    const std::vector<char> stored = host.Chunk();

    Channels programme = Programme(kBlock);
    Channels output(2, std::vector<float>(kBlock));
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio(
        [&]
        {
            float* in[] = {programme[0].data(), programme[1].data()};
            float* out[] = {output[0].data(), output[1].data()};
            while (!stop.load())
            {
                instance.render(in, out, kBlock);
                for (const auto& channel : output)
                    for (float sample : channel)
                        if (!std::isfinite(sample))
                            finite = false;
            }
        });
    for (int i = 0; i < 300; ++i)
    {
        instance.setParameter(std::to_string(i % count()), (i % 7) / 6.0);
        if (i % 25 == 0)
            host.SetBypass(i % 50 == 0);
        if (i % 30 == 0)
        {
            bool equal = false;
            instance.compareChunk(instance.chunkId(), stored, equal);
            // A chunk saved while rendering runs must still have the product's full size.
            EXPECT_EQ(product().chunkSize, host.Chunk().size());
            EXPECT_EQ(AAX_SUCCESS, instance.setChunk(instance.chunkId(), stored));
        }
        host.AdvanceClock(10.0);
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
}

// The alias is a suite of its own and needs its own instantiation; it runs the same two products.
INSTANTIATE_TEST_SUITE_P(Products, AaxModuleThread, ::testing::Values(TolvanEQ(), CorvaneCompressor()),
                         [](const ::testing::TestParamInfo<Product>& product)
                         { return product.param.label; });

INSTANTIATE_TEST_SUITE_P(Products, AaxModule, ::testing::Values(TolvanEQ(), CorvaneCompressor()),
                         [](const ::testing::TestParamInfo<Product>& product)
                         { return product.param.label; });
} // namespace
