/*
 * Drives the test product's VST 3 edit controller through the calls a host makes. These include
 * initialize and terminate, parameter and unit queries, text and value conversion,
 * setParamNormalized and MIDI controller assignment. They also cover state streams, component
 * state from the processor, processor messages and edits sent back through a component handler.
 * The fixture initializes a fresh controller with a host name the lookup knows and clears the
 * recorded changes. Records use their index as parameter id; bypass is 0x10000, the preset
 * parameter 0x10001, and MIDI controller parameters start at 0x10002.
 */
#include "TestProduct.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "vst3/ParameterChanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace testproduct;

namespace
{
// Keeps the edits and restarts that the controller sends to the host.
class RecordingHandler : public FObject, public IComponentHandler
{
public:
    // Accepts the edit brackets without recording them; only performEdit values are kept.
    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        // Stored as a ParamChange with offset 0, so tests read the id from index and the
        // normalised value from value.
        edits.push_back({static_cast<int32_t>(id), 0, value});
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        restarts.push_back(flags);
        return kResultOk;
    }
    std::vector<ParamChange> edits;
    std::vector<int32> restarts;
    // The FObject macros supply queryInterface for IComponentHandler and the reference counting
    // that the owning IPtr relies on.
    OBJ_METHODS(RecordingHandler, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IComponentHandler)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

std::u16string Text(const TChar* text)
{
    // Reinterprets the 16-bit TChar text as char16_t, up to its terminator, so it compares
    // directly with UTF-16 literals.
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

class IPlugControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kResultOk, controller->initialize(&host));
        // Drops whatever initialize recorded, so each test counts only its own changes.
        controller->changes.clear();
    }
    void TearDown() override { controller->terminate(); }

    TestHost host{"ProTools"};
    // owned takes over the reference that new returns, so the IPtr releases the controller when
    // the fixture goes away.
    IPtr<TestController> controller = owned(new TestController);
};

TEST_F(IPlugControllerTest, RegistersTheRecordsAndBypass)
{
    // One record per parameter plus the bypass parameter; no preset or MIDI parameters unless the
    // controller is built for them.
    ASSERT_EQ(kNumParams + 1, controller->getParameterCount());
    ParameterInfo info{};
    for (int32 i = 0; i < kNumParams; ++i)
    {
        ASSERT_EQ(kResultOk, controller->getParameterInfo(i, info));
        EXPECT_EQ(static_cast<ParamID>(i), info.id);
        EXPECT_EQ(ParameterInfo::kCanAutomate, info.flags);
        EXPECT_EQ(kRootUnitId, info.unitId);
    }
    ASSERT_EQ(kResultOk, controller->getParameterInfo(kNumParams, info));
    // Bypass has a fixed id above every record index, a single step, and is off by default.
    EXPECT_EQ(0x10000u, info.id);
    EXPECT_EQ(u"Bypass", Text(info.title));
    EXPECT_EQ(1, info.stepCount);
    EXPECT_EQ(0.0, info.defaultNormalizedValue);
    EXPECT_EQ(ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, info.flags);
    EXPECT_EQ(0, controller->getProgramListCount());
    // These two ids exist only in controllers built with presets or with MIDI input, as the later
    // tests show.
    EXPECT_EQ(nullptr, controller->getParameterObject(0x10001));
    EXPECT_EQ(nullptr, controller->getParameterObject(0x10002));
}

TEST_F(IPlugControllerTest, BadIndicesAreAnsweredNotThrown)
{
    ParameterInfo info{};
    // kNumParams itself is the bypass entry, so the first bad index is kNumParams + 1.
    EXPECT_EQ(kInvalidArgument, controller->getParameterInfo(-1, info));
    EXPECT_EQ(kInvalidArgument, controller->getParameterInfo(kNumParams + 1, info));
    UnitInfo unit{};
    // Without MIDI input only the root unit exists.
    ASSERT_EQ(1, controller->getUnitCount());
    ASSERT_EQ(kResultOk, controller->getUnitInfo(0, unit));
    EXPECT_EQ(kRootUnitId, unit.id);
    EXPECT_EQ(kNoParentUnitId, unit.parentUnitId);
    EXPECT_EQ(kNoProgramListId, unit.programListId);
    EXPECT_EQ(u"Root", Text(unit.name));
    EXPECT_EQ(kInvalidArgument, controller->getUnitInfo(1, unit));
    EXPECT_EQ(kInvalidArgument, controller->getUnitInfo(-1, unit));
}

TEST_F(IPlugControllerTest, InitializeIdentifiesTheHostOnce)
{
    EXPECT_EQ(IPlugBase::kHostProTools, controller->GetHostId());
    // A second initialize without a terminate in between is refused.
    EXPECT_EQ(kResultFalse, controller->initialize(&host));
    EXPECT_STREQ("Tolvan EQ", controller->GetEffectName());
    EXPECT_STREQ("Quorindal", controller->GetMfrName());
    EXPECT_STREQ("Fx|EQ", controller->GetCategory());
}

TEST_F(IPlugControllerTest, TerminateThenInitializeRegistersTheParametersOnce)
{
    ASSERT_EQ(kResultOk, controller->terminate());
    ASSERT_EQ(kResultOk, controller->initialize(&host));
    // The counts are unchanged, so the new initialize added nothing twice.
    EXPECT_EQ(kNumParams + 1, controller->getParameterCount());
    EXPECT_EQ(1, controller->getUnitCount());
}

struct TextCase
{
    const char* name;
    ParamID id;
    double normalised;
    const char16_t* text;
};

class IPlugControllerTextTest : public IPlugControllerTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(IPlugControllerTextTest, ValuesAsText)
{
    String128 text = {};
    ASSERT_EQ(kResultOk, controller->getParamStringByValue(GetParam().id, GetParam().normalised, text));
    EXPECT_EQ(std::u16string(GetParam().text), Text(text));
}

// Gain maps 0..1 to -16..16 with one decimal, so 0.5 shows 0.0 and 1.0 shows 16.0. The mapped
// frequency record shows 175.0 at its midpoint, and record 2 shows whole numbers.
INSTANTIATE_TEST_SUITE_P(Values, IPlugControllerTextTest,
                         ::testing::Values(TextCase{"GainCentre", 0, 0.5, u"0.0"},
                                           TextCase{"GainTop", 0, 1.0, u"16.0"},
                                           TextCase{"MappedFrequency", 1, 0.5, u"175.0"},
                                           TextCase{"WholeNumbers", 2, 0.027, u"2"}),
                         [](const ::testing::TestParamInfo<TextCase>& testInfo)
                         { return testInfo.param.name; });

TEST_F(IPlugControllerTest, TextOfAHugeValueStaysBounded)
{
    // Far outside the range (toString does not clamp): the text must still fit its 31 characters.
    String128 text = {};
    ASSERT_EQ(kResultOk, controller->getParamStringByValue(0, 1e300, text));
    EXPECT_LE(Text(text).size(), 31u);
}

struct ParseCase
{
    const char* name;
    const char16_t* text;
    tresult result;
    double normalised;
};

class IPlugControllerParseTest : public IPlugControllerTest, public ::testing::WithParamInterface<ParseCase>
{
};

TEST_P(IPlugControllerParseTest, TextAsValue)
{
    ParamValue value = -1.0;
    std::u16string text = GetParam().text;
    EXPECT_EQ(GetParam().result,
              controller->getParamValueByString(0, reinterpret_cast<TChar*>(text.data()), value));
    EXPECT_DOUBLE_EQ(GetParam().normalised, value);
}

// Parsed text is a plain value: 0 normalises to (0 + 16) / 32 = 0.5, -8 to 8 / 32 = 0.25, and 100
// clamps to 1. A trailing unit is allowed. Text with no finite number returns kResultFalse and
// leaves the output at -1.
INSTANTIATE_TEST_SUITE_P(Texts, IPlugControllerParseTest,
                         ::testing::Values(ParseCase{"Zero", u"0", kResultOk, 0.5},
                                           ParseCase{"AboveMax", u"100", kResultOk, 1.0},
                                           ParseCase{"Decimal", u"-8.0 dB", kResultOk, 0.25},
                                           ParseCase{"NoNumber", u"abc", kResultFalse, -1.0},
                                           ParseCase{"NotANumber", u"nan", kResultFalse, -1.0},
                                           ParseCase{"Infinity", u"inf", kResultFalse, -1.0},
                                           ParseCase{"Empty", u"", kResultFalse, -1.0}),
                         [](const ::testing::TestParamInfo<ParseCase>& testInfo)
                         { return testInfo.param.name; });

struct ConversionCase
{
    const char* name;
    ParamID id;
    double in;
    double toPlain;
    double toNormalized;
};

class IPlugControllerConversionTest : public IPlugControllerTest,
                                      public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P(IPlugControllerConversionTest, ConvertsByIdentifier)
{
    EXPECT_DOUBLE_EQ(GetParam().toPlain, controller->normalizedParamToPlain(GetParam().id, GetParam().in));
    EXPECT_DOUBLE_EQ(GetParam().toNormalized,
                     controller->plainParamToNormalized(GetParam().id, GetParam().in));
}

// normalizedParamToPlain does not clamp: gain 100 gives -16 + 32 * 100 = 3184 and -100 gives
// -3216. plainParamToNormalized clamps, and turns plain 0.5 into 16.5 / 32 = 0.515625. Bypass and
// ids with no record, from 13 up to 0xFFFF, give 0 as plain and pass the input through as
// normalised.
INSTANTIATE_TEST_SUITE_P(
    Ids, IPlugControllerConversionTest,
    ::testing::Values(ConversionCase{"GainHalf", 0, 0.5, 0.0, 0.515625},
                      ConversionCase{"GainUnclampedToPlainClampedToNormalized", 0, 100.0, 3184.0, 1.0},
                      ConversionCase{"GainBelowTheRange", 0, -100.0, -3216.0, 0.0},
                      ConversionCase{"MappedFrequency", 1, 1.0, 330.0, 0.0}, // plain 1 Hz lies below 20 Hz
                      ConversionCase{"Bypass", 0x10000, 1.0, 0.0, 1.0},
                      ConversionCase{"FirstIdPastTheRecords", 13, 0.7, 0.0, 0.7},
                      ConversionCase{"LastIdBelowBypass", 0xFFFF, 0.3, 0.0, 0.3}),
    [](const ::testing::TestParamInfo<ConversionCase>& testInfo) { return testInfo.param.name; });

struct BypassCase
{
    double value;
    double reported;
};

class IPlugControllerBypassTest : public IPlugControllerTest, public ::testing::WithParamInterface<BypassCase>
{
};

TEST_P(IPlugControllerBypassTest, BypassFollowsTheHost)
{
    EXPECT_EQ(kResultOk, controller->setParamNormalized(0x10000, GetParam().value));
    EXPECT_EQ(GetParam().reported, controller->getParamNormalized(0x10000));
    EXPECT_EQ(GetParam().reported == 1.0, controller->IsBypassed());
}

// Bypass turns on only above 0.5, so 0.7 reports 1.0 while 0.5 reports 0.0, and IsBypassed follows
// the reported value.
INSTANTIATE_TEST_SUITE_P(Values, IPlugControllerBypassTest,
                         ::testing::Values(BypassCase{0.7, 1.0}, BypassCase{0.5, 0.0}, BypassCase{1.0, 1.0},
                                           BypassCase{0.0, 0.0}));

TEST_F(IPlugControllerTest, SetParamNormalizedUpdatesRecordEditorAndParameterObject)
{
    EXPECT_EQ(kResultOk, controller->setParamNormalized(0, 0.75));
    // 0.75 on the -16..16 gain gives -16 + 0.75 * 32 = 8.0.
    EXPECT_DOUBLE_EQ(8.0, controller->GetParam(0)->GetValue());
    EXPECT_DOUBLE_EQ(0.75, controller->getParamNormalized(0));
    EXPECT_DOUBLE_EQ(0.75, controller->getParameterObject(0)->getNormalized());
    // One setParamNormalized call leaves exactly one entry in fromPlug and one in changes.
    ASSERT_EQ(1u, controller->fromPlug.size());
    EXPECT_EQ(0, controller->fromPlug[0].index);
    EXPECT_EQ(1, controller->fromPlug[0].offset); // normalised
    EXPECT_EQ(0.75, controller->fromPlug[0].value);
    ASSERT_EQ(1u, controller->changes.size());
    EXPECT_EQ(0, controller->changes[0].offset);
}

TEST_F(IPlugControllerTest, SetParamNormalizedWithoutAParameterObject)
{
    // 13 lies past the records, and 0x10001 and 0x10002 exist only with presets or MIDI input. All
    // three are refused without touching a record or restoring a preset.
    EXPECT_EQ(kResultFalse, controller->setParamNormalized(13, 0.5));
    EXPECT_EQ(kResultFalse, controller->setParamNormalized(0x10001, 1.0));
    EXPECT_EQ(kResultFalse, controller->setParamNormalized(0x10002, 1.0));
    EXPECT_TRUE(controller->changes.empty());
    EXPECT_EQ(0, controller->presetsRestored);
}

TEST_F(IPlugControllerTest, NaNFromTheHostChangesNothing)
{
    // NaN is refused before anything changes: the record keeps 0.0, the parameter object keeps (0
    // + 16) / 32 = 0.5, and nothing is passed on.
    EXPECT_EQ(kInvalidArgument, controller->setParamNormalized(0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(0.0, controller->GetParam(0)->GetValue());
    EXPECT_DOUBLE_EQ(0.5, controller->getParameterObject(0)->getNormalized());
    EXPECT_TRUE(controller->fromPlug.empty());
}

struct MappingCase
{
    const char* name;
    int32 bus;
    int16 channel;
    CtrlNumber controllerNumber;
    tresult result;
    ParamID id;
};

class IPlugControllerMappingTest : public IPlugControllerTest,
                                   public ::testing::WithParamInterface<MappingCase>
{
};

TEST_P(IPlugControllerMappingTest, MidiControllerAssignment)
{
    ParamID id = 0xDEAD;
    EXPECT_EQ(GetParam().result, controller->getMidiControllerAssignment(GetParam().bus, GetParam().channel,
                                                                         GetParam().controllerNumber, id));
    EXPECT_EQ(GetParam().id, id);
}

// Ids run in blocks of 130 per channel from 0x10002, so channel 2, controller 7 is 0x10002 + 2 *
// 130 + 7. Pitch bend, controller number 129, ends each block. Only bus 0, channels 0..15 and
// non-negative controller numbers are answered; otherwise the id keeps the 0xDEAD marker.
INSTANTIATE_TEST_SUITE_P(Assignments, IPlugControllerMappingTest,
                         ::testing::Values(MappingCase{"VolumeOnChannel2", 0, 2, 7, kResultOk, 0x10002 + 267},
                                           MappingCase{"FirstController", 0, 0, 0, kResultOk, 0x10002},
                                           MappingCase{"PitchBendOnChannel15", 0, 15,
                                                       ControllerNumbers::kPitchBend, kResultOk,
                                                       0x10002 + 15 * 130 + 129},
                                           MappingCase{"SecondBus", 1, 0, 7, kResultFalse, 0xDEAD},
                                           MappingCase{"Channel16", 0, 16, 7, kResultFalse, 0xDEAD},
                                           MappingCase{"NegativeController", 0, 0, -1, kResultFalse, 0xDEAD}),
                         [](const ::testing::TestParamInfo<MappingCase>& testInfo)
                         { return testInfo.param.name; });

TEST_F(IPlugControllerTest, StateIsSixteenBytes)
{
    MemoryStream stream;
    ASSERT_EQ(kResultOk, controller->getState(&stream));
    const std::vector<uint8_t> expected = {0x0C, 0, 0, 0, 0x74, 0x66, 0x66, 0x70, 0, 0, 2, 0, 0, 1, 1, 0};
    EXPECT_EQ(expected, StreamBytes(stream));

    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(kResultOk, controller->setState(&stream));
    // setState answers kResultOk for its own bytes, for an empty stream, and for six bytes whose
    // first word claims far more than follows. None of these reaches a parameter.
    EXPECT_EQ(kResultOk, controller->setState(MakeStream({})));
    EXPECT_EQ(kResultOk, controller->setState(MakeStream({0xFF, 0xFF, 0xFF, 0x7F, 0x74, 0x66})));
    EXPECT_TRUE(controller->changes.empty());
}

TEST_F(IPlugControllerTest, StateStreamFailures)
{
    // Null streams are argument errors, while a stream that refuses writes makes getState fail
    // with kResultFalse.
    EXPECT_EQ(kInvalidArgument, controller->getState(nullptr));
    EXPECT_EQ(kInvalidArgument, controller->setState(nullptr));
    EXPECT_EQ(kInvalidArgument, controller->setComponentState(nullptr));
    RefusingStream refusing;
    EXPECT_EQ(kResultFalse, controller->getState(&refusing));
}

TEST_F(IPlugControllerTest, ComponentStateFromTheProcessor)
{
    IPtr<TestProcessor> processor = owned(new TestProcessor);
    ASSERT_EQ(kResultOk, processor->initialize(&host));
    processor->GetParam(0)->SetValue(4.0);
    processor->GetParam(1)->SetValue(175.0);
    processor->GetParam(12)->SetValue(60.0);
    ParameterChanges changes(1);
    int32 index = 0;
    // Queues bypass on at sample 0; process reads it from inputParameterChanges, so the
    // processor's saved state carries bypass.
    changes.addParameterData(0x10000, index)->addPoint(0, 1.0, index);
    ProcessData data{};
    // The rest of data stays zeroed, so no samples are processed and only the parameter change
    // matters.
    data.symbolicSampleSize = kSample64;
    data.inputParameterChanges = &changes;
    processor->process(data);
    MemoryStream stream;
    ASSERT_EQ(kResultOk, processor->getState(&stream));
    processor->terminate();

    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(kResultOk, controller->setComponentState(&stream));
    EXPECT_EQ(4.0, controller->GetParam(0)->GetValue());
    // Gain 4 normalises to (4 + 16) / 32 = 0.625, and frequency 175 gives the 0.5 its text case
    // showed.
    EXPECT_DOUBLE_EQ(0.625, controller->getParameterObject(0)->getNormalized());
    EXPECT_DOUBLE_EQ(0.5, controller->getParameterObject(1)->getNormalized());
    EXPECT_EQ(60.0, controller->GetParam(12)->GetValue());
    EXPECT_TRUE(controller->IsBypassed());
    EXPECT_EQ(1.0, controller->getParamNormalized(0x10000));
    // One change for each record from the component state, and exactly one redraw.
    EXPECT_EQ(static_cast<size_t>(kNumParams), controller->changes.size());
    EXPECT_EQ(1, controller->redraws);
}

TEST_F(IPlugControllerTest, ShortComponentStateLeavesTheRestAlone)
{
    ASSERT_EQ(kResultOk, controller->setParamNormalized(0x10000, 1.0));
    controller->GetParam(2)->SetValue(50.0);
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, 6);
    AppendInt32(bytes, 0x70666674);
    bytes.push_back(0);
    bytes.push_back(2);
    // The first word announces 6 bytes: enough for the second word and 2 more, but not for a
    // bypass word. Bypass therefore stays on and record 2 keeps 50, while every record is still
    // reported.
    ASSERT_EQ(kResultOk, controller->setComponentState(MakeStream(bytes)));
    EXPECT_TRUE(controller->IsBypassed());
    EXPECT_EQ(50.0, controller->GetParam(2)->GetValue());
    EXPECT_EQ(static_cast<size_t>(kNumParams), controller->changes.size());

    std::vector<uint8_t> hostile;
    AppendInt32(hostile, 0x7FFFFFFF); // claims 2 GB, holds 16 bytes
    AppendInt32(hostile, 0x70666674);
    AppendInt32(hostile, 0x00020000);
    AppendInt32(hostile, 0);
    AppendInt32(hostile, 0x00010100);
    // Only the bytes actually present are read; they switch bypass off and leave record 2 at 50.
    ASSERT_EQ(kResultOk, controller->setComponentState(MakeStream(hostile)));
    EXPECT_FALSE(controller->IsBypassed());
    EXPECT_EQ(50.0, controller->GetParam(2)->GetValue());
}

struct UnreadableBypassCase
{
    const char* name;
    std::vector<uint8_t> bytes;
};

class IPlugControllerUnreadableBypassTest : public IPlugControllerTest,
                                            public ::testing::WithParamInterface<UnreadableBypassCase>
{
};

// The case above starts bypassed; a state without a bypass word must not switch bypass on either.
TEST_P(IPlugControllerUnreadableBypassTest, BypassStaysOff)
{
    ASSERT_FALSE(controller->IsBypassed());
    ASSERT_EQ(kResultOk, controller->setComponentState(MakeStream(GetParam().bytes)));
    EXPECT_FALSE(controller->IsBypassed());
    EXPECT_EQ(0.0, controller->getParamNormalized(0x10000));
}

// Appends each word through AppendInt32, in the order given.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        AppendInt32(bytes, w);
    return bytes;
}

// A state with a magic word but no bypass word after it, one with a negative length, and an empty
// one.
INSTANTIATE_TEST_SUITE_P(
    Chunks, IPlugControllerUnreadableBypassTest,
    ::testing::Values(UnreadableBypassCase{"MagicWithoutBypassWord", Words({6, 0x70666674, 0x20000})},
                      UnreadableBypassCase{"NegativeLength", Words({-5, 0x70666674, 0x20000, 1, 0x10100})},
                      UnreadableBypassCase{"Empty", {}}),
    [](const ::testing::TestParamInfo<UnreadableBypassCase>& testInfo) { return testInfo.param.name; });

TEST_F(IPlugControllerTest, EditorChangesGoToTheHost)
{
    auto handler = owned(new RecordingHandler);
    controller->setComponentHandler(handler);
    // 0.25 gives -16 + 0.25 * 32 = -8.0 on the record, and the same normalised value goes to the
    // host's performEdit.
    controller->SetParameterFromGUI(0, 0.25);
    EXPECT_DOUBLE_EQ(-8.0, controller->GetParam(0)->GetValue());
    ASSERT_EQ(1u, handler->edits.size());
    EXPECT_EQ(0, handler->edits[0].index);
    EXPECT_EQ(0.25, handler->edits[0].value);
    // The host's answer, not the editor, moves the parameter object.
    EXPECT_DOUBLE_EQ(0.5, controller->getParameterObject(0)->getNormalized());
    ASSERT_EQ(1u, controller->changes.size());

    // Indices outside the records are ignored and send nothing to the host.
    controller->SetParameterFromGUI(13, 0.5);
    controller->SetParameterFromGUI(-1, 0.5);
    EXPECT_EQ(1u, handler->edits.size());

    handler->edits.clear();
    // Sends one edit per record with its current normalised value, so record 0 repeats 0.25.
    controller->InformHostOfAllParams();
    ASSERT_EQ(static_cast<size_t>(kNumParams), handler->edits.size());
    EXPECT_EQ(12, handler->edits[12].index);
    EXPECT_DOUBLE_EQ(0.25, handler->edits[0].value);
    // Clears the handler so the controller no longer holds the recording handler.
    controller->setComponentHandler(nullptr);
}

TEST_F(IPlugControllerTest, LatencyChangeRestartsTheComponent)
{
    // Without a handler the new latency is only stored.
    controller->SetLatency(32);
    EXPECT_EQ(32, controller->GetLatency());
    auto handler = owned(new RecordingHandler);
    controller->setComponentHandler(handler);
    controller->SetLatency(64);
    // With a handler attached, one latency change asks the host once for a restart with
    // kLatencyChanged.
    EXPECT_EQ((std::vector<int32>{kLatencyChanged}), handler->restarts);
    controller->setComponentHandler(nullptr);
}

// Builds a host message that carries only the given id, with no attributes set.
IPtr<IMessage> Message(const char* id)
{
    auto message = owned(new HostMessage);
    message->setMessageID(id);
    return message;
}

TEST_F(IPlugControllerTest, NotifyRoutesProcessorMessages)
{
    EXPECT_EQ(kInvalidArgument, controller->notify(nullptr));
    IMidiMsg msg;
    msg.status = 0x90;
    msg.data1 = 60;
    auto midi = Message("MidiMsg");
    midi->getAttributes()->setBinary("data", &msg, sizeof msg);
    // A MidiMsg carrying the message bytes under data is passed on as one MIDI message; without
    // that attribute it is refused.
    EXPECT_EQ(kResultOk, controller->notify(midi));
    ASSERT_EQ(1u, controller->midi.size());
    EXPECT_EQ(60, controller->midi[0].data1);
    EXPECT_EQ(kResultFalse, controller->notify(Message("MidiMsg")));

    const uint8_t payload[3] = {0xF0, 0x01, 0xF7};
    auto sysEx = Message("SysEx");
    sysEx->getAttributes()->setBinary("data", payload, 3);
    // The SysEx bytes are copied whole into sysEx; a message without data is refused.
    EXPECT_EQ(kResultOk, controller->notify(sysEx));
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x01, 0xF7}), controller->sysEx);
    EXPECT_EQ(kResultFalse, controller->notify(Message("SysEx")));

    // Ids other than MidiMsg and SysEx are recorded in messages whatever the answer.
    EXPECT_EQ(kResultOk, controller->notify(Message("GAIN")));
    EXPECT_EQ(kResultFalse, controller->notify(Message("Other")));
    EXPECT_EQ((std::vector<std::string>{"GAIN", "Other"}), controller->messages);
}

TEST_F(IPlugControllerTest, QueryInterface)
{
    void* obj = nullptr;
    // Each successful query adds a reference, so the test releases it straight away.
    EXPECT_EQ(kResultOk, controller->queryInterface(IMidiMapping::iid, &obj));
    ASSERT_NE(nullptr, obj);
    static_cast<IMidiMapping*>(obj)->release();
    EXPECT_EQ(kResultOk, controller->queryInterface(IUnitInfo::iid, &obj));
    static_cast<IUnitInfo*>(obj)->release();
    EXPECT_EQ(kResultOk, controller->queryInterface(IEditController2::iid, &obj));
    static_cast<IEditController2*>(obj)->release();
    // The controller does not offer the processor interface and sets obj to null when it refuses.
    EXPECT_EQ(kNoInterface, controller->queryInterface(IAudioProcessor::iid, &obj));
    EXPECT_EQ(nullptr, obj);
}

struct NameCase
{
    int controllerNumber;
    const char* name;
};

class IPlugControllerNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(IPlugControllerNameTest, MidiControllerNames)
{
    EXPECT_EQ(GetParam().name, IPlugController::MidiControllerName(GetParam().controllerNumber));
}

// Controller numbers with a name of their own get it; others, such as 3 and 120, show as Contr.
// followed by the number.
INSTANTIATE_TEST_SUITE_P(Numbers, IPlugControllerNameTest,
                         ::testing::Values(NameCase{0, "BankSel.MSB"}, NameCase{3, "Contr. 3"},
                                           NameCase{7, "MainVolume"}, NameCase{66, "Sostenuto "},
                                           NameCase{70, "SoundCont 1"}, NameCase{79, "SoundCont 10"},
                                           NameCase{91, "FX 1 Depth"}, NameCase{95, "FX 5 Depth"},
                                           NameCase{120, "Contr. 120"}, NameCase{123, "AllNoteOff"},
                                           NameCase{127, "PolyModeOn"}));

// How many times the controller is initialized (with a terminate between) before it is looked at.
class IPlugControllerMidiTest : public ::testing::TestWithParam<int>
{
};

TEST_P(IPlugControllerMidiTest, MidiInputAddsControllerParametersPerChannel)
{
    TestHost host;
    // true turns on MIDI input, which adds per-channel controller parameters and units at
    // initialize.
    auto controller = owned(new TestController(true));
    ASSERT_EQ(kResultOk, controller->initialize(&host));
    for (int i = 1; i < GetParam(); ++i)
    {
        ASSERT_EQ(kResultOk, controller->terminate());
        ASSERT_EQ(kResultOk, controller->initialize(&host));
    }
    // 16 channels of 130 controller parameters each sit on top of the records and bypass. The
    // units are the root, one MIDI Controllers parent and one per channel. A second initialize
    // after terminate gives the same counts.
    EXPECT_EQ(kNumParams + 1 + 16 * 130, controller->getParameterCount());
    EXPECT_EQ(1 + 1 + 16, controller->getUnitCount());
    ParameterInfo info{};
    ASSERT_EQ(kResultOk, controller->getParameterInfoByTag(0x10002 + 2 * 130 + 7, info));
    EXPECT_EQ(u"MainVolume", Text(info.title));
    EXPECT_EQ(0, info.flags);
    EXPECT_EQ(4, info.unitId); // root 0, "MIDI Controllers" 1, "Ch 1" 2, "Ch 2" 3, "Ch 3" 4
    // Pitch bend on the first channel starts at its centre, 0.5.
    ASSERT_EQ(kResultOk, controller->getParameterInfoByTag(0x10002 + 129, info));
    EXPECT_EQ(u"Pitch Bend", Text(info.title));
    EXPECT_EQ(0.5, info.defaultNormalizedValue);
    UnitInfo unit{};
    ASSERT_EQ(kResultOk, controller->getUnitInfo(4, unit));
    EXPECT_EQ(u"Ch 3", Text(unit.name));
    EXPECT_EQ(1, unit.parentUnitId); // "MIDI Controllers"
    controller->terminate();
}

INSTANTIATE_TEST_SUITE_P(Initializations, IPlugControllerMidiTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& testInfo) {
                             return testInfo.param == 1 ? std::string("Once") : std::string("AfterTerminate");
                         });

TEST(IPlugControllerShapeTest, ShapedDefaultBelowTheMinimumReachesTheHostAsANumber)
{
    TestHost host;
    auto controller = owned(new TestController);
    // Before initialize, record 2 gets shape 2 with default 0 below its minimum 1. Unclamped, (0 -
    // 1) / 99 is negative and its square root would be NaN.
    controller->GetParam(2)->InitDouble("Shaped", 0.0, 1.0, 100.0, 0.1, "", "", 2.0);
    ASSERT_EQ(kResultOk, controller->initialize(&host));
    Parameter* parameter = controller->getParameterObject(2);
    ASSERT_NE(nullptr, parameter);
    EXPECT_FALSE(std::isnan(parameter->getNormalized()));
    EXPECT_EQ(parameter->getInfo().defaultNormalizedValue, parameter->getNormalized());
    EXPECT_EQ(0.0, parameter->getNormalized());
    controller->terminate();
}

TEST(IPlugControllerPresetTest, PresetParameterReachesTheLastPreset)
{
    TestHost host;
    // No MIDI input and 2 presets, which adds the preset parameter 0x10001 and one program list.
    auto controller = owned(new TestController(false, 2));
    ASSERT_EQ(kResultOk, controller->initialize(&host));
    EXPECT_NE(nullptr, controller->getParameterObject(0x10001));
    EXPECT_EQ(1, controller->getProgramListCount());

    EXPECT_FALSE(controller->RestorePreset(-1));
    EXPECT_FALSE(controller->RestorePreset(2));
    // Normalised 1.0 on the preset parameter picks the last preset, index 1 of 2, and restores it
    // once.
    EXPECT_EQ(kResultOk, controller->setParamNormalized(0x10001, 1.0));
    EXPECT_EQ(1, controller->GetCurrentPreset());
    EXPECT_EQ(1, controller->presetsRestored);

    String128 name;
    ASSERT_EQ(kResultOk, controller->getProgramName(0x10001, 1, name));
    EXPECT_EQ(u"user preset 1", Text(name));
    // Past the presets the name is empty but the call still succeeds; list id 0 is not a program
    // list.
    ASSERT_EQ(kResultOk, controller->getProgramName(0x10001, 5, name));
    EXPECT_EQ(u"", Text(name));
    EXPECT_EQ(kResultFalse, controller->getProgramName(0, 0, name));

    // A filled preset brings its values back.
    controller->GetParam(0)->SetValue(12.0);
    ASSERT_TRUE(controller->RestorePreset(0)); // fills preset 0 with 12 dB
    controller->GetParam(0)->SetValue(-12.0);
    ASSERT_TRUE(controller->RestorePreset(0));
    // Preset 0, filled while the record held 12, brings 12 back over the -12 set afterwards.
    EXPECT_EQ(12.0, controller->GetParam(0)->GetValue());
    controller->terminate();
}
} // namespace
