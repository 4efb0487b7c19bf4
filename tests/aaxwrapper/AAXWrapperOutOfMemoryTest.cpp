// The calls an AAX host makes into the wrapper's effect-parameters object, each run once for every
// allocation it makes, with that allocation failing: the host gets an answer, never an exception, and
// nothing is left behind. The render path makes no allocation at all.
#include "WrappedFixture.h"

#include "AAXWrapperDisplayDelegate.h"
#include "FailingAllocations.h"
#include "GuardedChunk.h"
#include "HostController.h"

#include "AAX_CString.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

using namespace aaxtest;
using namespace testsupport;

namespace
{
// Each instance gets a chunk identifier of its own, whose size no instance has computed yet.
std::atomic<AAX_CTypeID> unseenChunkId{AAX_FourCharCode("oom0")};
AAX_IEffectParameters* CreateWithUnseenChunkId()
{
    return AAXWrapper_CreateEffectParameters(GetPluginFactory(), aaxfixture::kProcessorUid, unseenChunkId++);
}

// An initialised instance with what a host call needs made beforehand, so that only the call allocates.
struct Instance
{
    explicit Instance(bool unseenChunk)
        : fixture(2, false, 48000.0f, unseenChunk ? &CreateWithUnseenChunkId : nullptr),
          chunkId(fixture.wrapper->GetPluginId()),
          saved(unseenChunk ? std::vector<char>() : fixture.instance->getChunk(chunkId).data),
          record(saved.empty() ? 1 : saved.size())
    {
        record.chunk()->fChunkID = chunkId;
        std::copy(saved.begin(), saved.end(), record.chunk()->fData);
    }

    AAX_IEffectParameters& effect() { return *fixture.wrapper; }

    WrappedFixture fixture;
    AAX_CTypeID chunkId;
    std::vector<char> saved;
    ardix::aaxhost::GuardedChunk record;
};

struct HostCall
{
    const char* name;
    // Chunk sizes are computed once per chunk identifier; the call is to find none computed.
    bool unseenChunk;
    std::function<AAX_Result(Instance&)> call;
    // What the call may answer when memory runs out (a hosted side may also cope and the call succeed);
    // none for a call that is to allocate nothing at all.
    std::vector<AAX_Result> answers;
};

void PrintTo(const HostCall& call, std::ostream* out)
{
    *out << call.name;
}

const std::vector<AAX_Result> kFailedOrCoped{AAX_RESULT_UNEXPECTED_EXCEPTION, AAX_SUCCESS};

const HostCall kHostCalls[] = {
    {"UpdateParameterNormalizedValue",
     false,
     [](Instance& i)
     { return i.effect().UpdateParameterNormalizedValue("3", 0.5, AAX_eUpdateSource_Unspecified); },
     {}},
    {"UpdateMasterBypass",
     false,
     [](Instance& i)
     { return i.effect().UpdateParameterNormalizedValue("", 1.0, AAX_eUpdateSource_Unspecified); },
     {}},
    {"GetChunkSize", true,
     [](Instance& i)
     {
         uint32_t size = 0;
         return i.effect().GetChunkSize(i.chunkId, &size);
     },
     kFailedOrCoped},
    {"GetChunk", false, [](Instance& i) { return i.effect().GetChunk(i.chunkId, i.record.chunk()); },
     kFailedOrCoped},
    {"SetChunk", false, [](Instance& i) { return i.effect().SetChunk(i.chunkId, i.record.chunk()); },
     kFailedOrCoped},
    {"CompareActiveChunk", false,
     [](Instance& i)
     {
         bool equal = false;
         return i.effect().CompareActiveChunk(i.record.chunk(), &equal);
     },
     kFailedOrCoped},
};

class HostCallTest : public ::testing::TestWithParam<HostCall>
{
};

// A controller whose value texts carry long units, and which copies a text to read it: making and
// reading texts allocates.
class CopyingController : public Steinberg::Vst::EditController
{
public:
    CopyingController()
    {
        parameters.addParameter(STR16("Level"), STR16("decibels relative to full scale"), 0, 0.5,
                                Steinberg::Vst::ParameterInfo::kCanAutomate, 0);
    }

    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::TChar* text,
                                                        Steinberg::Vst::ParamValue& normalized) override
    {
        std::u16string copy(reinterpret_cast<const char16_t*>(text));
        return EditController::getParamValueByString(
            id, reinterpret_cast<Steinberg::Vst::TChar*>(copy.data()), normalized);
    }
};
} // namespace

TEST_P(HostCallTest, AnswersWithoutThrowingOrLeakingWhateverAllocationFails)
{
    const HostCall& hostCall = GetParam();
    ExpectEveryFailureAnswered(
        [&](long n)
        {
            Instance instance(hostCall.unseenChunk);
            return CallFailingAllocation(n, [&] { return hostCall.call(instance); });
        },
        hostCall.answers);
}

INSTANTIATE_TEST_SUITE_P(AAXWrapperOutOfMemory, HostCallTest, ::testing::ValuesIn(kHostCalls),
                         [](const ::testing::TestParamInfo<HostCall>& call) { return call.param.name; });

TEST(AAXWrapperOutOfMemory, EffectInitAnswersAnErrorAndLeaksNoParameter)
{
    ExpectEveryFailureAnswered(
        [](long n)
        {
            ardix::aaxhost::HostController host(48000.0f, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
            std::unique_ptr<AAX_IEffectParameters> effect(CreateEffectParameters());
            const FailedCall outcome = CallFailingAllocation(n, [&] { return effect->Initialize(&host); });
            effect->Uninitialize();
            return outcome;
        },
        kFailedOrCoped);
}

// The SDK's base asks the delegate for the texts the host wants; it answers false rather than throw.
TEST(AAXWrapperOutOfMemory, DisplayDelegateMakesNoTextAndReadsNoneWhenMemoryRunsOut)
{
    auto controller = Steinberg::owned(new CopyingController);
    const AAXWrapperDisplayDelegate<double> display(controller, 0);
    const AAX_CString typed("0.25 as the user typed it into the host");
    struct Case
    {
        const char* name;
        // Reads a value from a text rather than making a text.
        bool reads;
        std::function<bool(AAX_CString&, double&)> call;
    };
    const Case cases[] = {
        {"text", false, [&](AAX_CString& text, double&) { return display.ValueToString(0.75, &text); }},
        {"short text", false,
         [&](AAX_CString& text, double&) { return display.ValueToString(0.75, 4, &text); }},
        {"value", true, [&](AAX_CString&, double& value) { return display.StringToValue(typed, &value); }},
    };
    for (const Case& c : cases)
    {
        for (long n = 1;; ++n)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", allocation " << n);
            AAX_CString text("kept");
            double value = -1.0;
            bool done = false;
            const FailedCall outcome = CallFailingAllocation(n,
                                                             [&]
                                                             {
                                                                 done = c.call(text, value);
                                                                 return AAX_SUCCESS;
                                                             });
            EXPECT_FALSE(outcome.threw);
            if (!outcome.reachedFailure)
            {
                EXPECT_TRUE(done);
                EXPECT_GT(n, 1) << "nothing was allocated";
                break;
            }
            EXPECT_FALSE(done);
            if (c.reads)
                EXPECT_EQ(value, 0.0);
            else
                EXPECT_EQ(text.StdString(), "kept");
            if (::testing::Test::HasFailure())
                break;
        }
    }
}

// The framework's controller loses blocks of its own when its initialisation runs out of memory, so the
// processors and controllers are what is counted here.
TEST(AAXWrapperOutOfMemory, CreationGivesTheHostNullAndReleasesWhatItMade)
{
    const int objectsBefore = aaxfixture::LiveObjects();
    ExpectEveryFailureAnswered(
        [&](long n)
        {
            AAX_IEffectParameters* effect = nullptr;
            const FailedCall outcome =
                CallFailingAllocation(n,
                                      [&]
                                      {
                                          effect = CreateEffectParameters();
                                          return effect ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
                                      });
            delete effect;
            EXPECT_EQ(aaxfixture::LiveObjects(), objectsBefore) << "allocation " << n;
            return outcome;
        },
        {AAX_ERROR_NULL_OBJECT, AAX_SUCCESS}, CountedLeaks::None);
}

// No try block guards the render path: it allocates nothing, so there is nothing to catch.
TEST(AAXWrapperOutOfMemory, RenderingAllocatesNothingFromTheFirstBlockOn)
{
    for (const bool midi : {false, true})
    {
        WrappedFixture fixture(2, midi);
        std::vector<std::vector<float>> channels(4, std::vector<float>(3000, 0.25f));
        float* inputs[] = {channels[0].data(), channels[1].data()};
        float* outputs[] = {channels[2].data(), channels[3].data()};
        AAX_CMidiPacket note;
        note.mLength = 3;
        note.mData[0] = 0x90;
        note.mData[1] = 60;
        note.mData[2] = 100;
        fixture.instance->midiInput().incoming.assign(4, note);
        fixture.instance->midiOutput().posted.reserve(64);
        fixture.instance->setParameter("3", 0.25);
        fixture.instance->setParameter(fixture.instance->masterBypassId(), 1.0);

        testsupport::failAllocation(1);
        fixture.instance->render(inputs, outputs, 512);
        fixture.instance->render(inputs, outputs, 3000);
        EXPECT_FALSE(testsupport::allocationFailed()) << (midi ? "MIDI" : "plain");
        testsupport::failAllocation(0);
        EXPECT_GE(fixture.processor->observed.processCalls.load(), 4);
    }
}
