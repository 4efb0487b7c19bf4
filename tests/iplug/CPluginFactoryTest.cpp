/*
 * Checks CPluginFactory with two registered classes: an effect whose creation function builds a
 * CountedEffect, and a class whose creation function returns null. liveEffects counts
 * CountedEffect objects alive, so a test can see whether createInstance leaks its own reference or
 * frees a failed object. Each test gets a fresh factory from the fixture, which releases it at the
 * end.
 */
#include "vst3/CPluginFactory.h"
#include "vst3/AudioEffect.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Rises in each CountedEffect constructor and falls in each destructor, so it is 0 whenever no
// effect is alive.
int liveEffects = 0;

struct CountedEffect : AudioEffect
{
    CountedEffect() { ++liveEffects; }
    ~CountedEffect() override { --liveEffects; }
};

FUnknown* createEffect(void*)
{
    // Converts through IAudioProcessor so the pointer reaches FUnknown along one interface base.
    return static_cast<IAudioProcessor*>(new CountedEffect);
}

FUnknown* createNothing(void*)
{
    return nullptr;
}

// kUnknownCid is never registered. kWideCid is registered only inside RegistrationChecks.
const TUID kEffectCid = INLINE_UID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
const TUID kOtherCid = INLINE_UID(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const TUID kUnknownCid = INLINE_UID(9, 9, 9, 9);
const TUID kWideCid = INLINE_UID(5, 6, 7, 8);

// VST char16 strings become std::u16string so they can be compared with u"" literals.
std::u16string text(const char16* t)
{
    return reinterpret_cast<const char16_t*>(t);
}

class CPluginFactoryTest : public ::testing::Test
{
protected:
    CPluginFactoryTest()
        : factory(new CPluginFactory(PFactoryInfo("Vendor", "https://x.test", "a@x.test", 16)))
    {
        // Arguments are cid, cardinality, category, name, class flags (1), subcategories, vendor
        // (empty), version and SDK version. The name ends in the single byte 0xE9.
        PClassInfo2 effect(kEffectCid, PClassInfo::kManyInstances, "Audio Module Class", "Effect \xE9", 1,
                           "Fx|EQ", "", "1.1", "VST 3.6.5");
        EXPECT_TRUE(factory->registerClass(&effect, createEffect));
        PClassInfo2 broken(kOtherCid, PClassInfo::kManyInstances, "Component Controller Class", "Broken", 0,
                           "", "", "1.1", "VST 3.6.5");
        EXPECT_TRUE(factory->registerClass(&broken, createNothing));
    }
    ~CPluginFactoryTest() override { factory->release(); }

    CPluginFactory* factory;
};
} // namespace

TEST_F(CPluginFactoryTest, FactoryInfo)
{
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Vendor");
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(CPluginFactoryTest, ClassInfosInEveryForm)
{
    // Classes are indexed in registration order: 0 is the effect, 1 is "Broken".
    ASSERT_EQ(factory->countClasses(), 2);

    PClassInfo basic;
    ASSERT_EQ(factory->getClassInfo(0, &basic), kResultOk);
    EXPECT_EQ(std::memcmp(basic.cid, kEffectCid, sizeof(TUID)), 0);
    EXPECT_EQ(basic.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(basic.category, "Audio Module Class");

    PClassInfo2 info2;
    ASSERT_EQ(factory->getClassInfo2(1, &info2), kResultOk);
    EXPECT_STREQ(info2.name, "Broken");
    EXPECT_EQ(info2.classFlags, 0u);
    EXPECT_STREQ(info2.version, "1.1");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.6.5");

    PClassInfoW wide;
    ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(text(wide.name), u"Effect \u00E9"); // widened as unsigned, not sign-extended
    EXPECT_STREQ(wide.subCategories, "Fx|EQ");
    EXPECT_EQ(wide.classFlags, 1u);
    EXPECT_EQ(text(wide.version), u"1.1");
    EXPECT_EQ(text(wide.sdkVersion), u"VST 3.6.5");
    // The vendor was registered empty, so the wide form is an empty string too.
    EXPECT_EQ(text(wide.vendor), u"");
}

TEST_F(CPluginFactoryTest, BadIndexIsInvalidArgument)
{
    PClassInfo basic;
    PClassInfo2 info2;
    PClassInfoW wide;
    // -1 and 2, which equals the class count, fall just outside the valid range on each side.
    for (int32 index : {-1, 2})
    {
        EXPECT_EQ(factory->getClassInfo(index, &basic), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &info2), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &wide), kInvalidArgument);
    }
}

TEST_F(CPluginFactoryTest, CreateInstanceHandsOverOneReference)
{
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(reinterpret_cast<FIDString>(kEffectCid), IAudioProcessor::iid, &obj),
              kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(liveEffects, 1);
    auto* processor = static_cast<IAudioProcessor*>(obj);
    // Release returning 0 shows the factory kept no extra reference beyond the one handed to the
    // caller.
    EXPECT_EQ(processor->release(), 0u); // the creation reference was dropped
    EXPECT_EQ(liveEffects, 0);
}

TEST_F(CPluginFactoryTest, CreateInstanceFailures)
{
    struct Case
    {
        const char* what;
        const TUID& cid;
        FIDString iid;
    };
    const Case cases[] = {
        {"interface the class lacks", kEffectCid, IEditController::iid},
        {"unknown class", kUnknownCid, IAudioProcessor::iid},
        {"creation function fails", kOtherCid, IAudioProcessor::iid},
    };
    for (const Case& c : cases)
    {
        // obj is preset to a non-null value so the check proves createInstance clears it on each
        // failure. All three failures report kNoInterface.
        void* obj = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(c.cid), c.iid, &obj), kNoInterface)
            << c.what;
        EXPECT_EQ(obj, nullptr) << c.what;
        EXPECT_EQ(liveEffects, 0) << c.what;
    }
    // A null out pointer is refused as an invalid argument rather than a missing interface.
    EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(kEffectCid), IAudioProcessor::iid, nullptr),
              kInvalidArgument);
}

TEST_F(CPluginFactoryTest, RegistrationChecks)
{
    // A second class with a registered cid, or a null info pointer, is refused. The original
    // registration stays in place.
    PClassInfo2 again(kEffectCid, 1, "Audio Module Class", "Again", 0, "", "", "", "");
    EXPECT_FALSE(factory->registerClass(&again, createEffect));
    EXPECT_FALSE(factory->registerClass(static_cast<PClassInfo2*>(nullptr), createEffect));
    EXPECT_TRUE(factory->isClassRegistered(FUID::fromTUID(kEffectCid)));

    // The wide form is refused with a null creation function and accepted with one, becoming class
    // 2. Read back through getClassInfo2, a character that does not fit in one byte comes out as
    // '_'.
    PClassInfoW wide(kWideCid, 1, "Audio Module Class", u"Wide \u20AC", 0, "", u"", u"2", u"");
    EXPECT_FALSE(factory->registerClass(&wide, nullptr));
    ASSERT_TRUE(factory->registerClass(&wide, createEffect));
    PClassInfo2 narrowed;
    ASSERT_EQ(factory->getClassInfo2(2, &narrowed), kResultOk);
    EXPECT_STREQ(narrowed.name, "Wide _");
    EXPECT_STREQ(narrowed.version, "2");
}

TEST_F(CPluginFactoryTest, AnswersAllThreeFactoryInterfaces)
{
    // Each successful query adds a reference, which is released at once.
    for (FIDString iid : {FUnknown::iid, IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid})
    {
        void* obj = nullptr;
        ASSERT_EQ(factory->queryInterface(iid, &obj), kResultOk);
        static_cast<FUnknown*>(obj)->release();
    }
    // obj starts non-null so the check shows a refused query clears it.
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->queryInterface(IAudioProcessor::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}
