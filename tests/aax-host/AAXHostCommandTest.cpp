// ardix-aax-host as a script uses it: its outputs, files and exit codes.
#include "ToolRun.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using testtools::ToolRun;

// The tool gets the module path first, then the commands in order, all in one run.
ToolRun Host(const std::vector<std::string>& args, const char* module = ARDIX_FIXTURE_MODULE)
{
    std::vector<std::string> words{ARDIX_AAX_HOST, module};
    words.insert(words.end(), args.begin(), args.end());
    return testtools::RunTool(words);
}

// Prefixing keeps this test's files apart from others in the shared temporary directory.
std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "aaxhost_" + name;
}

// Writes a 48 kHz 16-bit PCM file; for 2 channels and 3000 frames, dataSize is 12000, the RIFF
// size 12036, the byte rate 192000 and the block align 4.
void WriteWav16(const std::string& path, int channels, int frames)
{
    std::vector<char> bytes;
    // Appends the low n bytes of v, least significant first, as RIFF requires.
    auto put = [&](uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(48000, 4);
    put(48000u * static_cast<uint32_t>(channels) * 2, 4);
    put(static_cast<uint32_t>(channels) * 2, 2);
    put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(dataSize, 4);
    for (int i = 0; i < frames * channels; ++i)
        put(static_cast<uint32_t>(static_cast<int16_t>(16384)), 2);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

TEST(AAXHostCommand, DescribePrintsTheRegistrationAsOneJsonLine)
{
    const ToolRun run = Host({"describe"});
    ASSERT_EQ(run.status, 0) << run.out;
    // The first newline being the last character means the whole description fits on one line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
    for (const char* fact :
         {"\"result\":0", "\"names\":[\"Ardix Fixture\",\"ArdixFix\",\"AFIX\"]", "\"categories\":[1]",
          "\"inputStem\":\"0x00010002\"", "\"nativeId\":\"AFX2\"", "\"audioSuiteId\":\"AFX3\"",
          "\"procedures\":[0,1]", "\"packageVersion\":\"0x00010100\"",
          "{\"index\":23,\"kind\":\"private-data\",\"size\":8}"})
        EXPECT_NE(run.out.find(fact), std::string::npos) << fact;
}

TEST(AAXHostCommand, ParamsListsOneLinePerParameter)
{
    // Setting HiPassFreq to normalised 1 first lets the listing show its top value, 330.0 Hz.
    const ToolRun run = Host({"set", "0", "1", "params"});
    ASSERT_EQ(run.status, 0) << run.out;
    // Each line holds the identifier, name, normalised value and text, separated by tabs; the
    // bypass line comes first and has an empty identifier.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "\tMaster Bypass\t0\tbypass");
    EXPECT_NE(run.out.find("\n0\tHiPassFreq\t1\t330.0 Hz\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n12\tGain\t0.5\t0.0 dB\n"), std::string::npos) << run.out;
}

TEST(AAXHostCommand, ProcessesAFileAndBypassPassesIt)
{
    const std::string input = TempPath("in.wav");
    const std::string processed = TempPath("processed.wav");
    const std::string bypassed = TempPath("bypassed.wav");
    WriteWav16(input, 2, 3000);
    // One run processes the file, turns bypass on and processes it again, so both outputs come
    // from the same instance.
    const ToolRun run = Host({"prepare", "48000", "1500", "stereo", "process", input, processed, "bypass",
                              "on", "process", input, bypassed});
    ASSERT_EQ(run.status, 0) << run.out;
    const testwav::Channels halved = testwav::Read(processed);
    const testwav::Channels passed = testwav::Read(bypassed);
    ASSERT_EQ(halved.size(), 2u);
    ASSERT_EQ(passed.size(), 2u);
    ASSERT_EQ(halved[1].size(), 3000u);
    ASSERT_EQ(passed[1].size(), 3000u);
    // The fixture halves the 0.5 input to 0.25, while bypass leaves it at 0.5.
    EXPECT_FLOAT_EQ(halved[1][2999], 0.25f);
    EXPECT_FLOAT_EQ(passed[1][2999], 0.5f);
}

TEST(AAXHostCommand, SavesAndLoadsTheChunk)
{
    const std::string chunk = TempPath("state.chunk");
    ToolRun run = Host({"set", "3", "0.75", "save-chunk", chunk, "chunk-size"});
    ASSERT_EQ(run.status, 0) << run.out;
    // The chunk is 156 bytes, the same size the library test sees.
    EXPECT_EQ(run.out, "156\n");
    // A second run starts a fresh instance, so the value can only come from the saved file.
    run = Host({"load-chunk", chunk, "params"});
    ASSERT_EQ(run.status, 0) << run.out;
    // Normalised 0.75 on a -16 .. 16 dB band shows as 8.0 dB.
    EXPECT_NE(run.out.find("\n3\tBand\t0.75\t8.0 dB\n"), std::string::npos) << run.out;
}

TEST(AAXHostCommand, BadInputGivesAMessageAndAnExitCode)
{
    const std::string shortChunk = TempPath("short.chunk");
    std::ofstream(shortChunk, std::ios::binary) << "0123456789";
    const std::string notWav = TempPath("not.wav");
    std::ofstream(notWav) << "plain text";
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Bad arguments exit with 2; failures from the module or the files exit with 1, and module
    // failures carry their result code in parentheses.
    const std::vector<Case> cases = {
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"set", "3"}, 2, "set needs 2 argument(s)"},
        {{"set", "3", "x"}, 2, "normalised number"},
        {{"set", "3", "1.5"}, 2, "normalised number"},
        {{"set", "99", "0.5"}, 1, "no parameter '99' (-20001)"},
        {{"prepare", "48000", "0", "stereo"}, 2, "block size"},
        {{"prepare", "48000", "512", "surround"}, 2, "mono or stereo"},
        {{"bypass", "maybe"}, 2, "on or off"},
        {{"load-chunk", shortChunk}, 1, "(-20008)"},
        {{"load-chunk", TempPath("missing.chunk")}, 1, "cannot read"},
        {{"process", notWav, TempPath("out.wav")}, 1, "is no WAV file"},
        {{"process", TempPath("missing.wav"), TempPath("out.wav")}, 1, "cannot read"},
    };
    for (const Case& c : cases)
    {
        const ToolRun run = Host(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        // rfind from position 0 checks that the output begins with the tool's prefix.
        EXPECT_EQ(run.out.rfind("ardix-aax-host: ", 0), 0u) << run.out;
    }
    // A missing module fails before any command runs.
    const ToolRun missing = Host({"describe"}, "/nonexistent/Nothing.aaxplugin");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no module at"), std::string::npos);
}
