/*
 * Tests how the wrapper presents the wrapped VST3 product's parameters to the AAX host and how
 * changes travel in both directions. Host calls to setParameter raise the effect's change count
 * and wait in a queue until the next render, where the processor receives them at sample offset 0.
 * Controller edits go to the host as Touch, Set and Release requests, and the host's echo brings
 * the value back to the processor. Each test builds a fresh WrappedFixture and checks what the
 * fixture processor, the controller and the host recorded.
 */
#include "WrappedFixture.h"

#include "AAX_CString.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <cstring>
#include <string>

using namespace aaxtest;
using Request = ardix::aaxhost::HostController::Request;
using Steinberg::Vst::ParamID;

namespace
{
// Reads the effect's pending change count. The status from GetNumberOfChanges is ignored, so a
// failed call reads as 0.
int32_t Changes(AAX_IEffectParameters& effect)
{
    int32_t count = 0;
    effect.GetNumberOfChanges(&count);
    return count;
}

// Scans every (id, value) notification the controller has recorded and reports whether any of them
// carries this VST3 id.
bool Received(const aaxfixture::FixtureController& controller, ParamID id)
{
    for (const auto& entry : controller.received)
        if (entry.first == id)
            return true;
    return false;
}
} // namespace

// The host sees 14 parameters. Index 0 is the master bypass, and indices 1 to 13 hold the
// product's parameters with ids "0" to "12", so the parameter with id i sits at index i + 1.
TEST(AAXWrapperParameters, MirrorsEachProductParameterAsAContinuousParameterWithADecimalId)
{
    WrappedFixture fixture;
    const auto parameters = fixture.instance->parameters();
    ASSERT_EQ(parameters.size(), 14u);
    for (int i = 0; i < 13; ++i)
    {
        const auto& p = parameters[static_cast<size_t>(i) + 1];
        EXPECT_EQ(p.id, std::to_string(i));
        EXPECT_EQ(p.steps, 55);
        EXPECT_EQ(p.type, AAX_eParameterType_Continuous);
        EXPECT_TRUE(p.automatable);
    }
    EXPECT_EQ(parameters[1].name, "HiPassFreq");
    EXPECT_EQ(parameters[13].name, "Gain");
    // The default is the plain default, mapped back: 120 Hz on 33..270.
    double normalized = 0.0;
    fixture.instance->effect().GetParameterDefaultNormalizedValue("1", &normalized);
    // For id "1" the expected value is (120 - 33) / (270 - 33) = 87 / 237, about 0.3671.
    EXPECT_NEAR(normalized, (120.0 - 33.0) / (270.0 - 33.0), 1e-9);
}

TEST(AAXWrapperParameters, TheVst3BypassIsTheMasterBypass)
{
    WrappedFixture fixture;
    const auto parameters = fixture.instance->parameters();
    const auto& bypass = parameters.at(0);
    // The bypass has the empty string as its AAX id, and the wrapper reports the same empty id as
    // the master bypass, so hosts address it as "".
    EXPECT_EQ(bypass.id, "");
    EXPECT_EQ(bypass.name, "Master Bypass");
    EXPECT_EQ(bypass.steps, 2);
    EXPECT_EQ(bypass.type, AAX_eParameterType_Discrete);
    EXPECT_EQ(bypass.text, "bypass");
    EXPECT_EQ(fixture.instance->masterBypassId(), "");
    // On this 2-step discrete parameter, 1.0 is the engaged state, and its text changes from
    // "bypass" to "on".
    ASSERT_EQ(fixture.instance->setParameter("", 1.0), AAX_SUCCESS);
    EXPECT_EQ(fixture.instance->parameters().at(0).text, "on");
    EXPECT_EQ(fixture.wrapper->GetMasterBypassId(), "");
}

// "99" is neither "" nor any of "0" to "12". It is refused, the change count stays the same, and
// the next block receives no changes.
TEST(AAXWrapperParameters, AnUnknownIdIsRefusedAndCountsNoChange)
{
    WrappedFixture fixture;
    const int32_t before = Changes(fixture.instance->effect());
    EXPECT_EQ(fixture.instance->setParameter("99", 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(Changes(fixture.instance->effect()), before);
    fixture.render(64);
    EXPECT_TRUE(fixture.lastChanges().empty());
}

TEST(AAXWrapperParameters, AHostChangeReachesTheProcessorAtTheStartOfTheNextBlockOnly)
{
    WrappedFixture fixture;
    fixture.render(64);
    const int32_t before = Changes(fixture.instance->effect());
    ASSERT_EQ(fixture.instance->setParameter("3", 0.75), AAX_SUCCESS);
    // The change is counted at once, but the processor does not see it yet.
    EXPECT_EQ(Changes(fixture.instance->effect()), before + 1);

    fixture.render(64);
    const auto changes = fixture.lastChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].id, 3u);
    EXPECT_EQ(changes[0].offset, 0);
    EXPECT_DOUBLE_EQ(changes[0].value, 0.75);
    // For parameter 3, the normalized value 0.75 reaches the product as the plain value 8.0.
    EXPECT_NEAR(fixture.processor->GetParam(3)->GetValue(), 8.0, 1e-9);

    // Not through the timer: the controller learns host changes from the GUI wrapper.
    fixture.controller->received.clear();
    fixture.tick();
    EXPECT_FALSE(Received(*fixture.controller, 3));
    // The earlier block drained the queue, so each host change reaches the processor exactly once.
    fixture.render(64);
    EXPECT_TRUE(fixture.lastChanges().empty());
}

TEST(AAXWrapperParameters, MasterBypassSilencesNotesThenBypassesAndTellsTheController)
{
    WrappedFixture fixture;
    ASSERT_EQ(fixture.instance->setParameter("", 1.0), AAX_SUCCESS);
    fixture.render(64);
    const auto changes = fixture.lastChanges();
    // The block carries two changes, in this order: all-notes-off, then the VST3 bypass.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, AAXWrapper_Parameters::kAllNotesOffParamId);
    EXPECT_DOUBLE_EQ(changes[0].value, 1.0);
    EXPECT_EQ(changes[1].id, AAXWrapper_Parameters::kVstBypassParamId);
    EXPECT_DOUBLE_EQ(changes[1].value, 1.0);
    EXPECT_EQ(changes[1].offset, 0);
    // Bypassed: the input passes.
    EXPECT_FLOAT_EQ(fixture.outputs[0][10], 0.25f);
    EXPECT_FLOAT_EQ(fixture.outputs[1][10], 0.5f);

    fixture.controller->received.clear();
    fixture.tick();
    ASSERT_FALSE(fixture.controller->received.empty());
    // Unlike plain host changes, the all-notes-off change is passed to the controller on the
    // timer, and it comes first.
    EXPECT_EQ(fixture.controller->received[0].first, AAXWrapper_Parameters::kAllNotesOffParamId);
}

TEST(AAXWrapperParameters, HostChangesNeverOverflowAndTheLatestValueWins)
{
    WrappedFixture fixture;
    // Far more changes between two blocks than any ring would hold.
    for (int i = 0; i <= 1000; ++i)
        fixture.instance->setParameter(std::to_string(i % 13), i / 1000.0);
    fixture.render(64);
    const auto changes = fixture.lastChanges();
    // 1001 calls touch only 13 ids. Repeated sets of one id collapse into a single change, so the
    // queue holds at most one entry per parameter.
    EXPECT_EQ(changes.size(), 13u);
    for (const auto& change : changes)
        EXPECT_DOUBLE_EQ(change.value, (1000 - (12 - static_cast<int>(change.id))) / 1000.0) << change.id;
}

TEST(AAXWrapperParameters, ControllerEditsBecomeTouchSetAndRelease)
{
    WrappedFixture fixture;
    auto& requests = fixture.instance->controller().requests;
    requests.clear();
    // Between beginEdit and endEdit, IsBeingEdited reports the edit under the parameter's decimal
    // AAX id.
    EXPECT_EQ(fixture.wrapper->beginEdit(4), Steinberg::kResultOk);
    EXPECT_TRUE(fixture.wrapper->IsBeingEdited("4"));
    EXPECT_EQ(fixture.wrapper->performEdit(4, 0.25), Steinberg::kResultOk);
    EXPECT_EQ(fixture.wrapper->endEdit(4), Steinberg::kResultOk);
    EXPECT_FALSE(fixture.wrapper->IsBeingEdited("4"));

    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, Request::Kind::Touch);
    EXPECT_EQ(requests[1].kind, Request::Kind::Set);
    EXPECT_EQ(requests[1].paramId, "4");
    EXPECT_DOUBLE_EQ(requests[1].value, 0.25);
    EXPECT_EQ(requests[2].kind, Request::Kind::Release);

    // The host's echo queued the value for the processor.
    fixture.render(32);
    ASSERT_EQ(fixture.lastChanges().size(), 1u);
    EXPECT_EQ(fixture.lastChanges()[0].id, 4u);

    // Identifiers without an AAX twin are ignored.
    requests.clear();
    // 0x12345 matches no AAX parameter. Its begin, perform and end calls make no requests and
    // leave no edit open.
    fixture.wrapper->beginEdit(0x12345);
    fixture.wrapper->performEdit(0x12345, 0.5);
    fixture.wrapper->endEdit(0x12345);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(fixture.wrapper->IsBeingEdited("4"));
}

TEST(AAXWrapperParameters, EachEditStaysOpenUntilItsOwnEndWhateverTheOrder)
{
    struct Case
    {
        ParamID first;
        ParamID second;
        ParamID endedFirst;
    };
    // Both ending orders are tried for two product parameters (4 and 12), and for the bypass id
    // 0x10000 paired with parameter 3.
    const Case cases[] = {{4, 12, 4}, {4, 12, 12}, {0x10000, 3, 3}, {0x10000, 3, 0x10000}};
    for (const Case& c : cases)
    {
        WrappedFixture fixture;
        AAXWrapper_Parameters& wrapper = *fixture.wrapper;
        // Here 0x10000 stands for the master bypass, whose AAX id is empty. Every other id maps to
        // its decimal form.
        auto aaxId = [](ParamID id) { return id == 0x10000 ? std::string() : std::to_string(id); };
        // endedLast is the member of the pair that endedFirst is not. For example, {4, 12, 12}
        // gives 4.
        const ParamID endedLast = c.endedFirst == c.first ? c.second : c.first;
        SCOPED_TRACE(testing::Message()
                     << c.first << " and " << c.second << ", " << c.endedFirst << " ends first");

        wrapper.beginEdit(c.first);
        wrapper.beginEdit(c.second);
        EXPECT_TRUE(wrapper.IsBeingEdited(aaxId(c.first).c_str()));
        EXPECT_TRUE(wrapper.IsBeingEdited(aaxId(c.second).c_str()));
        wrapper.endEdit(c.endedFirst);
        EXPECT_FALSE(wrapper.IsBeingEdited(aaxId(c.endedFirst).c_str()));
        EXPECT_TRUE(wrapper.IsBeingEdited(aaxId(endedLast).c_str()));
        wrapper.endEdit(endedLast);
        EXPECT_FALSE(wrapper.IsBeingEdited(aaxId(endedLast).c_str()));
    }
}

TEST(AAXWrapperParameters, RestartReportsLatencyAndRefusesOtherFlags)
{
    WrappedFixture fixture;
    auto& latencies = fixture.instance->controller().latencies;
    const size_t before = latencies.size();
    // A latency change is passed on as one extra latency report to the host controller.
    EXPECT_EQ(fixture.wrapper->restartComponent(Steinberg::Vst::kLatencyChanged), Steinberg::kResultOk);
    EXPECT_EQ(latencies.size(), before + 1);
    EXPECT_EQ(fixture.wrapper->restartComponent(Steinberg::Vst::kMidiCCAssignmentChanged),
              Steinberg::kResultOk);
    // kMidiCCAssignmentChanged is accepted without comment, while kParamValuesChanged is answered
    // with kResultFalse.
    EXPECT_EQ(fixture.wrapper->restartComponent(Steinberg::Vst::kParamValuesChanged),
              Steinberg::kResultFalse);
}

TEST(AAXWrapperParameters, PlaysTheHostProToolsForTheHostedPair)
{
    WrappedFixture fixture;
    Steinberg::Vst::String128 name{};
    ASSERT_EQ(fixture.wrapper->getName(name), Steinberg::kResultOk);
    const char expected[] = "ProTools";
    // sizeof counts the terminating zero, so nine char16 values are compared, including the end of
    // the string.
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(name[i], static_cast<Steinberg::char16>(expected[i]));
    EXPECT_EQ(fixture.processor->GetHostId(), IPlugBase::kHostProTools);

    void* object = nullptr;
    Steinberg::TUID cid;
    Steinberg::Vst::IMessage::iid.toTUID(cid);
    // createInstance builds IMessage and IAttributeList objects. The caller owns each one and must
    // release it.
    ASSERT_EQ(fixture.wrapper->createInstance(cid, cid, &object), Steinberg::kResultOk);
    static_cast<Steinberg::Vst::IMessage*>(object)->release();
    Steinberg::Vst::IAttributeList::iid.toTUID(cid);
    ASSERT_EQ(fixture.wrapper->createInstance(cid, cid, &object), Steinberg::kResultOk);
    static_cast<Steinberg::Vst::IAttributeList*>(object)->release();
    Steinberg::Vst::IComponent::iid.toTUID(cid);
    // Any other class id is refused, and the output pointer is set to null.
    EXPECT_EQ(fixture.wrapper->createInstance(cid, cid, &object), Steinberg::kResultFalse);
    EXPECT_EQ(object, nullptr);

    void* face = nullptr;
    EXPECT_EQ(fixture.wrapper->queryInterface(Steinberg::Vst::IComponentHandler::iid, &face),
              Steinberg::kResultOk);
    // The wrapper itself serves as the IComponentHandler and as the IUnitHandler. It is not an
    // IEditController, and a failed query sets the output to null.
    EXPECT_EQ(face, static_cast<Steinberg::Vst::IComponentHandler*>(fixture.wrapper));
    EXPECT_EQ(fixture.wrapper->queryInterface(Steinberg::Vst::IUnitHandler::iid, &face),
              Steinberg::kResultOk);
    EXPECT_EQ(fixture.wrapper->queryInterface(Steinberg::Vst::IEditController::iid, &face),
              Steinberg::kNoInterface);
    EXPECT_EQ(face, nullptr);
}
