/*
 * Checks the wrapper's single state chunk: a header of two 64-bit lengths followed by the
 * processor's state and then the controller's, the error codes for unknown identifiers and
 * indices, restoring through SetChunk, refusing lengths that do not fit, and comparing.
 * ChunkFixture wraps one WrappedFixture and reads the chunk through it. The last test builds its
 * own effect on a controller that can refuse to write its state. Every offset used below follows
 * from the lengths checked in the first test.
 */
#include "WrappedFixture.h"

#include <atomic>
#include <cstring>

using namespace aaxtest;

namespace
{
// The identifier the fixture's instances are made with; the wrapper reports it as chunk index 0
// and answers any other identifier with an invalid-chunk error.
constexpr AAX_CTypeID kChunkId = AAX_FourCharCode("afxT");

// Reads by memcpy rather than a cast, since offsets such as 20 or 36 are not aligned for the type;
// the caller keeps offset plus the value's size within the data.
int64_t Int64At(const std::vector<char>& data, size_t offset)
{
    int64_t value = 0;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

int32_t Int32At(const std::vector<char>& data, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

double DoubleAt(const std::vector<char>& data, size_t offset)
{
    double value = 0;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

// Writes over bytes already there, so the data must be long enough; used to alter a copy of a
// saved chunk.
void PutDouble(std::vector<char>& data, size_t offset, double value)
{
    std::memcpy(data.data() + offset, &value, sizeof value);
}

void PutInt64(std::vector<char>& data, size_t offset, int64_t value)
{
    std::memcpy(data.data() + offset, &value, sizeof value);
}

struct ChunkFixture : testing::Test
{
    WrappedFixture fixture;
    // Keeps only the bytes, dropping the result and the announced size.
    std::vector<char> saved() { return fixture.instance->getChunk(kChunkId).data; }
    // A failing comparison call counts as a test failure and leaves the answer at false.
    bool equal(const std::vector<char>& data, AAX_CTypeID id = kChunkId)
    {
        bool same = false;
        EXPECT_EQ(fixture.instance->compareChunk(id, data, same), AAX_SUCCESS);
        return same;
    }
};
} // namespace

TEST_F(ChunkFixture, HoldsBothStatesBehindTheirLengths)
{
    // Bytes 0 and 8 hold the processor and controller lengths, 124 and 16, and 16 + 124 + 16 gives
    // the 156 announced. The processor's part starts at 16 with its own count of 120, four 32-bit
    // words, then doubles at 36 + 8 * index for parameters 0 to 12, ending at 36 + 8 * 13 = 140,
    // where the controller's 16 bytes begin.
    const auto read = fixture.instance->getChunk(kChunkId);
    ASSERT_EQ(read.result, AAX_SUCCESS);
    EXPECT_EQ(read.announcedSize, 156u);
    const std::vector<char>& data = read.data;
    ASSERT_EQ(data.size(), 156u);
    EXPECT_EQ(Int64At(data, 0), 124);
    EXPECT_EQ(Int64At(data, 8), 16);
    EXPECT_EQ(Int32At(data, 16), 120);
    EXPECT_EQ(Int32At(data, 20), 0x70666674);
    EXPECT_EQ(Int32At(data, 24), 0x00020000);
    EXPECT_EQ(Int32At(data, 28), 0);
    EXPECT_EQ(Int32At(data, 32), 0x00010100);
    EXPECT_DOUBLE_EQ(DoubleAt(data, 36), 20.0);
    EXPECT_DOUBLE_EQ(DoubleAt(data, 44), 120.0);
    EXPECT_DOUBLE_EQ(DoubleAt(data, 36 + 8 * 5), 2.333);
    // The controller's part follows the same pattern: 12 counts the three 32-bit words after it.
    EXPECT_EQ(Int32At(data, 140), 12);
    EXPECT_EQ(Int32At(data, 144), 0x70666674);
    EXPECT_EQ(Int32At(data, 148), 0x00020000);
    EXPECT_EQ(Int32At(data, 152), 0x00010100);
}

TEST_F(ChunkFixture, AnswersTheChunkErrorCodes)
{
    AAX_IEffectParameters& effect = fixture.instance->effect();
    // Starts at 1 to show that an out-of-range index clears the identifier to 0.
    AAX_CTypeID id = 1;
    EXPECT_EQ(effect.GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(effect.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kChunkId);
    int32_t count = 0;
    effect.GetNumberOfChunks(&count);
    EXPECT_EQ(count, 1);

    // Starts at 7 to show that an unknown identifier zeroes the size.
    uint32_t size = 7;
    EXPECT_EQ(effect.GetChunkSize(AAX_FourCharCode("othr"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fixture.instance->getChunk(AAX_FourCharCode("othr")).result, AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(fixture.instance->setChunk(AAX_FourCharCode("othr"), saved()), AAX_ERROR_INVALID_CHUNK_ID);
}

TEST_F(ChunkFixture, ASecondInstanceGetsTheSameSize)
{
    // A fresh instance works out the same 156 bytes without its chunk having been read first.
    WrappedFixture second;
    uint32_t size = 0;
    EXPECT_EQ(second.instance->effect().GetChunkSize(kChunkId, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 156u);
}

TEST_F(ChunkFixture, SetChunkRestoresBothSidesAndReplacesWaitingHostChanges)
{
    std::vector<char> data = saved();
    PutDouble(data, 36 + 8 * 3, 8.0);   // band 3 at +8 dB: normalised 0.75
    PutDouble(data, 36 + 8 * 12, -9.0); // gain at -9 dB: normalised 0.25
    // With echoes deferred, the host change of 0.1 to parameter 3 is held back; SetChunk must drop
    // it and leave one new change in its place, which GetNumberOfChanges shows as before + 1.
    fixture.instance->controller().setDeferredEchoes(true);
    fixture.instance->setParameter("3", 0.1); // waits for the next block, and must never arrive
    const int32_t before = [&]
    {
        int32_t n = 0;
        fixture.instance->effect().GetNumberOfChanges(&n);
        return n;
    }();

    ASSERT_EQ(fixture.instance->setChunk(kChunkId, data), AAX_SUCCESS);
    int32_t after = 0;
    fixture.instance->effect().GetNumberOfChanges(&after);
    EXPECT_EQ(after, before + 1);

    // Every AAX parameter asks the host for the restored value.
    const auto& requests = fixture.instance->controller().requests;
    EXPECT_EQ(requests.size(), 14u);
    // The restored values reach the AAX side only once the host echoes them back.
    fixture.instance->controller().deliverEchoes();
    double value = 0;
    fixture.instance->effect().GetParameterNormalizedValue("3", &value);
    EXPECT_DOUBLE_EQ(value, 0.75);
    fixture.instance->effect().GetParameterNormalizedValue("12", &value);
    EXPECT_DOUBLE_EQ(value, 0.25);

    // One rendered block carries the restored values to the processor, and no change of 0.1 may be
    // among those it received.
    fixture.render(64);
    EXPECT_DOUBLE_EQ(fixture.processor->GetParam(3)->GetValue(), 8.0);
    EXPECT_DOUBLE_EQ(fixture.processor->GetParam(12)->GetValue(), -9.0);
    for (const auto& change : fixture.lastChanges())
        EXPECT_NE(change.value, 0.1) << "a dropped host change arrived";
    EXPECT_DOUBLE_EQ(fixture.controller->GetParam(3)->GetValue(), 8.0);
}

TEST_F(ChunkFixture, LengthsThatDoNotFitTheChunkAreRefusedWhole)
{
    // Each bad copy must be refused with AAX_ERROR_INCORRECT_CHUNK_SIZE. Traced: tooLong asks for
    // 10000 bytes where 140 follow the header; sumTooLong makes 124 + 17 = 141, one past the end;
    // huge makes the sum overflow 64 bits; the 12-byte copy cannot even hold both lengths.
    const std::vector<char> good = saved();
    const std::vector<std::pair<const char*, std::vector<char>>> bad = [&]
    {
        std::vector<char> tooLong = good;
        PutInt64(tooLong, 0, 10000);
        std::vector<char> negative = good;
        PutInt64(negative, 8, -1);
        std::vector<char> sumTooLong = good;
        PutInt64(sumTooLong, 8, 17);
        std::vector<char> huge = good;
        PutInt64(huge, 0, INT64_MAX);
        PutInt64(huge, 8, INT64_MAX);
        return std::vector<std::pair<const char*, std::vector<char>>>{
            {"processor length past the end", tooLong},
            {"negative controller length", negative},
            {"lengths adding up past the end", sumTooLong},
            {"lengths that overflow", huge},
            {"shorter than the lengths", std::vector<char>(good.begin(), good.begin() + 12)},
            {"empty", {}}};
    }();
    // A known value first, normalised 1.0 giving 16.0, so a partly applied chunk would show at the
    // next render.
    fixture.instance->setParameter("3", 1.0);
    fixture.render(16);
    for (const auto& [what, data] : bad)
    {
        EXPECT_EQ(fixture.instance->setChunk(kChunkId, data), AAX_ERROR_INCORRECT_CHUNK_SIZE) << what;
        // Renders after each refusal so that anything the refused chunk passed to the processor
        // would show in parameter 3.
        fixture.render(16);
        EXPECT_DOUBLE_EQ(fixture.processor->GetParam(3)->GetValue(), 16.0) << what;
    }
}

TEST_F(ChunkFixture, CompareIgnoresTheBypassAndForeignChunksButSeesOneStep)
{
    // Byte 28, which the layout test saw as 0, acts as the bypass and is ignored, as is the word
    // at 20; a chunk given under another identifier also compares equal.
    const std::vector<char> present = saved();
    EXPECT_TRUE(equal(present));

    std::vector<char> bypassed = present;
    bypassed[28] = 1;
    EXPECT_TRUE(equal(bypassed));
    EXPECT_TRUE(equal(present, AAX_FourCharCode("othr")));
    std::vector<char> noMagic = present;
    noMagic[20] = 0;
    EXPECT_TRUE(equal(noMagic));

    // One step of the host's 32-bit comparison: 1 / 2^32 of the 330 - 20 Hz range.
    std::vector<char> oneStep = present;
    // Parameter 0 spans 20 to 330 Hz, so moving it by that fraction of 310 must count as a
    // difference.
    PutDouble(oneStep, 36, 20.0 + 310.0 * 2.0 / 4294967295.0);
    EXPECT_FALSE(equal(oneStep));

    std::vector<char> controllerByte = present;
    // A flipped bit at 150, inside the controller's part, makes the chunks unequal, so those bytes
    // are compared too.
    controllerByte[150] ^= 1;
    EXPECT_FALSE(equal(controllerByte));

    // A chunk cut to 60 bytes compares unequal rather than failing the call.
    EXPECT_FALSE(equal(std::vector<char>(present.begin(), present.begin() + 60)));
}

namespace
{
// A controller whose state cannot be written while refuseState is set.
std::atomic<bool> refuseState{false};

// Answers kResultFalse from getState while refuseState is set, otherwise writes the fixture
// controller's usual state.
class FlakyController : public aaxfixture::FixtureController
{
public:
    FlakyController() : FixtureController(false) {}
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* stream) override
    {
        return refuseState ? Steinberg::kResultFalse : FixtureController::getState(stream);
    }
};

Steinberg::FUnknown* MakeFlakyController(void*)
{
    // The cast hands the factory the IEditController interface of the new object.
    return static_cast<Steinberg::Vst::IEditController*>(new FlakyController);
}
} // namespace

// While the controller refuses, GetChunkSize still succeeds but counts only 16 + 124 = 140 bytes.
// Once it writes again, its state no longer fits that 140-byte record, so GetChunk refuses rather
// than write past the GuardedChunk. The next GetChunkSize gives 156, so the size from the
// incomplete state was not kept.
TEST(AAXWrapperChunkSize, OnlyACompleteStateSetsTheSizeAndNoChunkOutgrowsWhatWasAnnounced)
{
    constexpr AAX_CTypeID kFlakyId = AAX_FourCharCode("flky");
    std::unique_ptr<AAX_IEffectParameters> effect(AAXWrapper_CreateEffectParameters(
        FactoryWithController(MakeFlakyController), aaxfixture::kProcessorUid, kFlakyId));
    ASSERT_TRUE(effect);
    ardix::aaxhost::HostController host(48000.0f, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
    ASSERT_EQ(effect->Initialize(&host), AAX_SUCCESS);

    refuseState = true;
    uint32_t size = 0;
    ASSERT_EQ(effect->GetChunkSize(kFlakyId, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 140u) << "the controller's side is empty";
    refuseState = false;
    // The state is whole again and longer than the host's record: refused, nothing written past it.
    ardix::aaxhost::GuardedChunk shortRecord(size);
    EXPECT_EQ(effect->GetChunk(kFlakyId, shortRecord.chunk()), AAX_ERROR_INCORRECT_CHUNK_SIZE);

    ASSERT_EQ(effect->GetChunkSize(kFlakyId, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 156u);
    ardix::aaxhost::GuardedChunk record(size);
    EXPECT_EQ(effect->GetChunk(kFlakyId, record.chunk()), AAX_SUCCESS);
    EXPECT_EQ(record.chunk()->fSize, 156);
    effect->Uninitialize();
}
