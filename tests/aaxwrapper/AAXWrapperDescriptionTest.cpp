/*
 * Checks how the wrapper describes its effect to an AAX host and how it creates the
 * effect-parameters object. GetEffectDescriptions writes into a RecordingCollection, which keeps
 * each name, property, field and procedure it is given and can be set through RegistrationFaults
 * to lack a descriptor, return an error or throw at a chosen call. The creation tests compare the
 * count of live fixture objects before and after each test, so a failed creation must release all
 * it made.
 */
#include "WrappedFixture.h"

#include "AAXWrapper_RenderContext.h"

#include <stdexcept>

using namespace aaxtest;
using ardix::aaxhost::RecordedComponent;
using ardix::aaxhost::RecordedField;
using ardix::aaxhost::RegistrationFaults;

namespace
{
// The (property, value) pairs each component must record, in this order; the stem value appears
// twice and the two type identifiers differ per component.
std::vector<std::pair<uint32_t, int32_t>> ExpectedProperties(uint32_t stem, AAX_CTypeID nativeId,
                                                             AAX_CTypeID audioSuiteId)
{
    return {{56, 0},
            {51, static_cast<int32_t>(stem)},
            {52, static_cast<int32_t>(stem)},
            {60, 1},
            {300, 1},
            {11, static_cast<int32_t>(AAX_FourCharCode("QRDL"))},
            {12, static_cast<int32_t>(AAX_FourCharCode("afxT"))},
            {13, static_cast<int32_t>(nativeId)},
            {14, static_cast<int32_t>(audioSuiteId)}};
}
} // namespace

TEST(AAXWrapperDescription, RegistersOneEffectWithTheProductsValues)
{
    RecordingCollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()), AAX_SUCCESS);

    ASSERT_EQ(collection.effects.size(), 1u);
    EXPECT_EQ(collection.effects[0].id, "com.quorindal.aax.fixture");
    const auto& effect = *collection.effects[0].effect;
    const std::vector<std::string> names{"Ardix Fixture", "ArdixFix", "AFIX"};
    EXPECT_EQ(effect.names, names);
    EXPECT_EQ(collection.packageNames, names);
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{1});
    EXPECT_EQ(collection.manufacturerNames, std::vector<std::string>{"Quorindal"});
    EXPECT_EQ(collection.packageVersion, 0x00010100u);
    EXPECT_NE(effect.procedure(kAAX_ProcPtrID_Create_EffectParameters), nullptr);
    EXPECT_NE(effect.procedure(kAAX_ProcPtrID_Create_EffectGUI), nullptr);

    ASSERT_EQ(effect.components.size(), 2u);
    ASSERT_NE(effect.components[0]->processProperties, nullptr);
    EXPECT_EQ(effect.components[0]->processProperties->properties,
              ExpectedProperties(0x1, AAX_FourCharCode("AFX1"), AAX_FourCharCode("AFX3")));
    EXPECT_EQ(effect.components[1]->processProperties->properties,
              ExpectedProperties(0x00010002, AAX_FourCharCode("AFX2"), AAX_FourCharCode("AFX4")));
}

TEST(AAXWrapperDescription, DeclaresEveryContextFieldOnce)
{
    RecordingCollection collection;
    GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues());
    for (const RecordedComponent* component : collection.effects.at(0).effect->components)
    {
        ASSERT_EQ(component->fields.size(), 25u);
        EXPECT_EQ(component->processProc, &AAXWrapper_Parameters::StaticRenderAudio);
        for (int index = 0; index < 25; ++index)
        {
            const RecordedField* field = component->field(index);
            ASSERT_NE(field, nullptr) << index;
            switch (index)
            {
            case 0:
                EXPECT_EQ(field->kind, RecordedField::Kind::AudioIn);
                break;
            case 1:
                EXPECT_EQ(field->kind, RecordedField::Kind::AudioOut);
                break;
            case 2:
                EXPECT_EQ(field->kind, RecordedField::Kind::BufferLength);
                break;
            case 3:
                EXPECT_EQ(field->kind, RecordedField::Kind::Clock);
                break;
            case 7:
                EXPECT_EQ(field->kind, RecordedField::Kind::MidiNode);
                EXPECT_EQ(field->nodeType, AAX_eMIDINodeType_Transport);
                EXPECT_EQ(field->nodeName, "Transport");
                EXPECT_EQ(field->channelMask, 0xFFFFu);
                break;
            default:
                EXPECT_EQ(field->kind, RecordedField::Kind::PrivateData) << index;
                EXPECT_EQ(field->dataSize, index == 23 ? 8 : 4) << index;
            }
        }
    }
}

TEST(AAXWrapperDescription, MidiNodesOnlyWhenTheProductWantsThem)
{
    RecordingCollection collection;
    GetEffectDescriptions(&collection, MidiValues());
    const RecordedComponent& component = *collection.effects.at(0).effect->components.at(0);
    ASSERT_EQ(component.field(5)->kind, RecordedField::Kind::MidiNode);
    EXPECT_EQ(component.field(5)->nodeType, AAX_eMIDINodeType_LocalInput);
    EXPECT_EQ(component.field(5)->nodeName, "Ardix Fixture Midi");
    EXPECT_EQ(component.field(5)->channelMask, 1u);
    EXPECT_EQ(component.field(6)->nodeType, AAX_eMIDINodeType_LocalOutput);
    EXPECT_EQ(component.field(6)->nodeName, "Ardix Fixture MidiOut");
}

TEST(AAXWrapperDescription, AnEmptyNamePieceEndsTheWalk)
{
    AAXWrapper_EffectValues values = AAXWrapper_GetEffectValues();
    values.names = "Long Name\n\nLost";
    RecordingCollection collection;
    GetEffectDescriptions(&collection, values);
    EXPECT_EQ(collection.descriptors.at(0)->names, std::vector<std::string>{"Long Name"});
}

TEST(AAXWrapperDescription, ABadConfigurationTokenUsesUpNoTypeId)
{
    AAXWrapper_EffectValues values = AAXWrapper_GetEffectValues();
    values.channelConfigurations = "1-1 x-y 9-9";
    RecordingCollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection, values), AAX_SUCCESS);
    const auto& components = collection.effects.at(0).effect->components;
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(components[1]->property(AAX_eProperty_PlugInID_Native)),
              AAX_FourCharCode("AFX2"));
    EXPECT_EQ(static_cast<uint32_t>(components[1]->property(AAX_eProperty_InputStemFormat)), 0xFF9C0000u);
}

TEST(AAXWrapperDescription, StemFormatsByChannelCount)
{
    // One to eight channels each map to a value of their own; 0 and 9 fall outside and share
    // 0xFF9C0000.
    const std::vector<std::pair<int, uint32_t>> table{
        {1, 0x00000001}, {2, 0x00010002}, {3, 0x00020003}, {4, 0x00040004}, {5, 0x00050005},
        {6, 0x00060006}, {7, 0x00080007}, {8, 0x000C0008}, {9, 0xFF9C0000}, {0, 0xFF9C0000}};
    for (const auto& [channels, stem] : table)
        EXPECT_EQ(AAXWrapper_StemFormatForChannels(channels), stem) << channels;
}

TEST(AAXWrapperDescription, NoDescriptorIsANullObjectError)
{
    RegistrationFaults faults;
    faults.noDescriptor = true;
    RecordingCollection collection(faults);
    EXPECT_EQ(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(collection.manufacturerNames.empty());
}

TEST(AAXWrapperDescription, AFailingCallKeepsTheEffectOutButStillNamesTheMaker)
{
    RegistrationFaults faults;
    faults.addNameResult = AAX_ERROR_INVALID_PARAMETER_ID;
    RecordingCollection collection(faults);
    EXPECT_EQ(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()),
              AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_TRUE(collection.effects.empty());
    EXPECT_EQ(collection.manufacturerNames, std::vector<std::string>{"Quorindal"});
    EXPECT_EQ(collection.packageVersion, 0x00010100u);
}

TEST(AAXWrapperDescription, AThrowingHostCallPassesThroughTheDescription)
{
    RegistrationFaults faults;
    faults.throwIn = "AddProperty";
    RecordingCollection collection(faults);
    EXPECT_THROW(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()), std::runtime_error);
}

// Creation failures give back everything they made.
class AAXWrapperCreation : public testing::Test
{
protected:
    void SetUp() override { liveBefore = aaxfixture::LiveObjects(); }
    // Any object still alive, or released once too often, leaves the count different.
    void TearDown() override { EXPECT_EQ(aaxfixture::LiveObjects(), liveBefore); }
    int liveBefore = 0;
};

TEST_F(AAXWrapperCreation, AProcessorThatIsAlsoItsControllerIsNotHosted)
{
    // The factory knows this class, yet the wrapper refuses to host it; the teardown count covers
    // whatever was made on the way.
    EXPECT_EQ(AAXWrapper_CreateEffectParameters(GetPluginFactory(), aaxfixture::kCombinedUid, 1), nullptr);
}

TEST_F(AAXWrapperCreation, AnUnknownClassOrNoFactoryMakesNothing)
{
    EXPECT_EQ(AAXWrapper_CreateEffectParameters(GetPluginFactory(), Steinberg::FUID(1, 2, 3, 4), 1), nullptr);
    EXPECT_EQ(AAXWrapper_CreateEffectParameters(nullptr, aaxfixture::kProcessorUid, 1), nullptr);
}

namespace
{
// Fails initialize, so creation must stop and return null with the count unchanged.
class RefusingController : public aaxfixture::FixtureController
{
public:
    RefusingController() : FixtureController(false) {}
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown*) override
    {
        return Steinberg::kResultFalse;
    }
};

Steinberg::FUnknown* MakeRefusingController(void*)
{
    return static_cast<Steinberg::Vst::IEditController*>(new RefusingController);
}
} // namespace

TEST_F(AAXWrapperCreation, AControllerThatRefusesToInitialiseLeavesNothingBehind)
{
    Steinberg::IPluginFactory* factory = FactoryWithController(MakeRefusingController);
    EXPECT_EQ(AAXWrapper_CreateEffectParameters(factory, aaxfixture::kProcessorUid, 1), nullptr);
}

TEST_F(AAXWrapperCreation, TheModulesProcedureMakesAnInitialisedWrapper)
{
    // The module's procedure returns an AAXWrapper_Parameters with plug-in id afxT and a
    // controller already attached; deleting it through the AAX interface must bring the live count
    // back.
    AAX_IEffectParameters* effect = CreateEffectParameters();
    ASSERT_NE(effect, nullptr);
    auto* wrapper = dynamic_cast<AAXWrapper_Parameters*>(effect);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetPluginId(), AAX_FourCharCode("afxT"));
    EXPECT_NE(wrapper->GetController(), nullptr);
    delete effect;
}
