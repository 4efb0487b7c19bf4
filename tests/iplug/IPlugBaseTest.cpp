/*
 * Checks the plug base behind both sides of a plug-in: host lookup by name, the identity fixed at
 * construction, how SetHost picks the plug-in format, and the parameter state block.
 * SerializeState writes a version word and then one double for each parameter that is not
 * read-only. UnserializeState calls UnserializeParams, which here reads the block through
 * ReadParamBlock. It applies only the values that were delivered and reports a change for every
 * parameter.
 */
#include "IPlugBase.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// A plug base that applies what it reads, as both sides do.
class TestPlugBase : public IPlugBase
{
public:
    // Every parameter gets range -10..10, default 1.0 and step 0.1, which the state tests read
    // back.
    explicit TestPlugBase(int nParams) : IPlugBase(nParams, 0x746C7645)
    {
        for (int i = 0; i < nParams; ++i)
            GetParam(i)->InitDouble("P", 1.0, -10.0, 10.0, 0.1);
    }

    // ReadParamBlock fills values and marks in delivered which values the chunk held. It returns
    // the position after the block, or -1 when the chunk ends inside it. Parameters not delivered
    // keep their value, yet OnParamChange runs for every index either way.
    int32_t UnserializeParams(const ByteChunk& chunk, int32_t pos) override
    {
        std::vector<double> values(static_cast<size_t>(NParams()));
        // A bool array is used because std::vector<bool> has no data() pointer to pass on.
        std::unique_ptr<bool[]> delivered(new bool[static_cast<size_t>(NParams())]);
        pos = ReadParamBlock(chunk, pos, values.data(), delivered.get());
        for (int i = 0; i < NParams(); ++i)
        {
            if (delivered[static_cast<size_t>(i)])
                GetParam(i)->SetValue(values[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < NParams(); ++i)
            OnParamChange(i, 0);
        return pos;
    }
    void SetLatency(int32_t samples) override { latency = samples; }
    // Records each index that was told of a change, so tests can count the notifications.
    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override { changes.push_back(paramIdx); }

    std::vector<int32_t> changes;
};

struct HostCase
{
    const char* name;
    int32_t id;
};

class IPlugBaseHostTest : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(IPlugBaseHostTest, LookUpHostFindsTheFirstSubstringInTableOrder)
{
    EXPECT_EQ(GetParam().id, IPlugBase::LookUpHost(GetParam().name));
}

// Matching ignores case, while spaces must match. An empty or null name gives 0. A name holding
// two known substrings gets the id of the entry listed first in the table, which is why one case
// yields 9 rather than 2.
INSTANTIATE_TEST_SUITE_P(Names, IPlugBaseHostTest,
                         ::testing::Values(HostCase{"ProTools", 2}, HostCase{"PROTOOLS", 2},
                                           HostCase{"Pro Tools", 0}, HostCase{"ProTools Live", 9},
                                           HostCase{"vst3-au wrapper", 29}, HostCase{"VST3-AU Wrapper", 29},
                                           HostCase{"Nuendo and Cubase", 3}, HostCase{"REAPER", 1},
                                           HostCase{"Ableton Live 11", 9}, HostCase{"Logic Pro", 21},
                                           HostCase{"Studio One (PreSonus)", 26},
                                           HostCase{"VST3PluginTestHost", 27}, HostCase{"Ardour", 28},
                                           HostCase{"Standalone", 24}, HostCase{"My VST3 HostApplication", 0},
                                           HostCase{"", 0}, HostCase{nullptr, 0}));

TEST(IPlugBaseTest, ConstructionSetsTheIdentity)
{
    TestPlugBase plug(13);
    EXPECT_EQ(13, plug.NParams());
    // The unique id is the one passed to the constructor, while manufacturer id and version are
    // the base's fixed values.
    EXPECT_EQ(0x746C7645, plug.GetUniqueId());
    EXPECT_EQ(0x5152444C, plug.GetMfrId());
    EXPECT_EQ(0x00010100, plug.GetVersion());
    EXPECT_EQ(IPlugBase::kFormatAax, plug.GetPluginFormat());
    EXPECT_EQ(-1, plug.GetHostId());
    EXPECT_FALSE(plug.IsBypassed());
    EXPECT_FALSE(plug.IsInstrument());
    EXPECT_FALSE(plug.HasMidiIn());
    EXPECT_FALSE(plug.HasMidiOut());
    // GetParam checks the index and gives null outside 0..NParams()-1.
    EXPECT_EQ(nullptr, plug.GetParam(-1));
    EXPECT_EQ(nullptr, plug.GetParam(13));
}

struct FormatCase
{
    const char* name;
    int32_t hostId;
    int32_t format;
};

class IPlugBaseFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(IPlugBaseFormatTest, SetHostPicksThePluginFormat)
{
    TestPlugBase plug(1);
    plug.SetHost(GetParam().name);
    EXPECT_EQ(GetParam().hostId, plug.GetHostId());
    EXPECT_EQ(GetParam().format, plug.GetPluginFormat());
    EXPECT_EQ(0, plug.GetHostVersion());
}

// Only the wrapper host id 29 selects format 2. Any other name, known or not, gives format 4, and
// the host version stays 0.
INSTANTIATE_TEST_SUITE_P(Hosts, IPlugBaseFormatTest,
                         ::testing::Values(FormatCase{"vst3-au wrapper", 29, 2}, FormatCase{"ProTools", 2, 4},
                                           FormatCase{"Unknown host", 0, 4}));

TEST(IPlugBaseTest, HostNamesLongerThanTheCopyAreCut)
{
    // The substring lies behind the 255 characters that are searched.
    const std::string name = std::string(300, 'x') + "reaper";
    EXPECT_EQ(0, IPlugBase::LookUpHost(name.c_str()));
}

TEST(IPlugBaseTest, SerializeStateWritesTheVersionAndOneDoublePerParameter)
{
    TestPlugBase plug(3);
    plug.GetParam(1)->SetValue(-2.5);
    plug.GetParam(2)->SetIsReadOnly(true);
    ByteChunk chunk;
    ASSERT_TRUE(plug.SerializeState(chunk));
    // 4 version bytes plus one 8-byte double each for parameters 0 and 1; read-only parameter 2
    // writes nothing.
    ASSERT_EQ(4 + 2 * 8, chunk.Size());
    int32_t version = 0;
    double v0 = 0.0, v1 = 0.0;
    int pos = chunk.GetInt32(&version, 0);
    pos = chunk.GetDouble(&v0, pos);
    pos = chunk.GetDouble(&v1, pos);
    EXPECT_EQ(0x00010100, version);
    // Parameter 0 still holds the 1.0 default set in the constructor.
    EXPECT_EQ(1.0, v0);
    EXPECT_EQ(-2.5, v1);
    EXPECT_EQ(chunk.Size(), pos);
}

TEST(IPlugBaseTest, UnserializeStateRestoresWhatSerializeStateWrote)
{
    TestPlugBase source(4);
    for (int i = 0; i < 4; ++i)
        source.GetParam(i)->SetValue(i * 2.0 - 3.0);
    ByteChunk chunk;
    ASSERT_TRUE(source.SerializeState(chunk));

    TestPlugBase target(4);
    EXPECT_EQ(chunk.Size(), target.UnserializeState(chunk, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i * 2.0 - 3.0, target.GetParam(i)->GetValue());
    EXPECT_EQ(4u, target.changes.size());
}

TEST(IPlugBaseTest, ShortBlockLeavesWhatItCannotDeliverUnchanged)
{
    TestPlugBase plug(13);
    for (int i = 0; i < 13; ++i)
        plug.GetParam(i)->SetValue(5.0);
    ByteChunk chunk;
    chunk.PutDouble(-4.0);
    chunk.PutInt32(0); // 12 bytes: the second value is incomplete

    // The 4 trailing bytes cannot hold a double, so the block read returns -1 after delivering
    // parameter 0.
    EXPECT_EQ(-1, plug.UnserializeParams(chunk, 0));
    EXPECT_EQ(-4.0, plug.GetParam(0)->GetValue());
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(5.0, plug.GetParam(i)->GetValue()) << "parameter " << i;
    // All 13 parameters are notified even though only one value arrived.
    EXPECT_EQ(13u, plug.changes.size());
}

TEST(IPlugBaseTest, ValuesOutsideTheRangeAreClamped)
{
    TestPlugBase plug(3);
    ByteChunk chunk;
    chunk.PutDouble(std::numeric_limits<double>::quiet_NaN());
    chunk.PutDouble(-1e9);
    chunk.PutDouble(1e9);
    // 3 doubles of 8 bytes put the end of the block at 24. NaN lands on the minimum, like -1e9
    // does.
    EXPECT_EQ(24, plug.UnserializeParams(chunk, 0));
    EXPECT_EQ(-10.0, plug.GetParam(0)->GetValue());
    EXPECT_EQ(-10.0, plug.GetParam(1)->GetValue());
    EXPECT_EQ(10.0, plug.GetParam(2)->GetValue());
}

TEST(IPlugBaseTest, ReadOnlyParametersConsumeNoBytes)
{
    TestPlugBase plug(3);
    plug.GetParam(1)->SetIsReadOnly(true);
    plug.GetParam(1)->SetValue(7.0);
    ByteChunk chunk;
    chunk.PutDouble(2.0);
    chunk.PutDouble(3.0);
    // Read-only parameter 1 is skipped, so two doubles, 16 bytes, cover all three parameters and
    // parameter 1 keeps 7.0.
    EXPECT_EQ(16, plug.UnserializeParams(chunk, 0));
    EXPECT_EQ(2.0, plug.GetParam(0)->GetValue());
    EXPECT_EQ(7.0, plug.GetParam(1)->GetValue());
    EXPECT_EQ(3.0, plug.GetParam(2)->GetValue());
}

TEST(IPlugBaseTest, UnserializeStateWithoutRoomForTheVersionReadsNothing)
{
    TestPlugBase plug(2);
    ByteChunk chunk;
    chunk.PutInt32(0);
    // At position 2 only 2 of the 4 version bytes remain, and -1 is no position at all, so both
    // calls return -1.
    EXPECT_EQ(-1, plug.UnserializeState(chunk, 2));
    EXPECT_EQ(-1, plug.UnserializeState(chunk, -1));
    EXPECT_EQ(1.0, plug.GetParam(0)->GetValue());
    EXPECT_EQ(4u, plug.changes.size()); // every parameter is still told, twice
}
} // namespace
