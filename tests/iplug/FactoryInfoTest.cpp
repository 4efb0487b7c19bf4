/*
 * Checks the factory description record and the class records that a VST 3 plug-in factory gives
 * to hosts. InitFactoryInfo fills one shared record, and GetFactoryInfo returns it. A
 * CPluginFactory built from that record hands it back through getFactoryInfo. Class records come
 * from the FactoryInfo helpers and are registered with a create function that returns null. They
 * are read back by index in registration order: once through the 8-bit PClassInfo2 query and once
 * through the UTF-16 PClassInfoW query.
 */
#include "FactoryInfo.h"

#include "vst3/CPluginFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
// The EQ's classes, as its deliverable registers them.
const TUID kProcessorCid = INLINE_UID(0xaa364d83, 0x949e5d4c, 0xa84ee95b, 0xd4fa43a0);
const TUID kControllerCid = INLINE_UID(0x26569071, 0x7bb0da4f, 0xacf00822, 0xdc0d64c1);

// True when the first count bytes are all zero; a count of 0 gives true.
bool AllZero(const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}
} // namespace

TEST(FactoryInfoTest, RecordIsZeroPaddedAndUnicode)
{
    InitFactoryInfo();
    InitFactoryInfo(); // once only
    const PFactoryInfo& info = GetFactoryInfo();
    EXPECT_EQ(std::memcmp(info.vendor, "Quorindal", 9), 0);
    // The 9 vendor characters plus 55 zero bytes cover the whole 64-byte name field, so nothing is
    // left unset behind the text.
    EXPECT_TRUE(AllZero(info.vendor + 9, 55));
    const size_t urlLength = std::strlen(FactoryInfo::kUrl);
    EXPECT_EQ(std::string(info.url), FactoryInfo::kUrl);
    EXPECT_TRUE(AllZero(info.url + urlLength, PFactoryInfo::kURLSize - urlLength));
    EXPECT_EQ(std::string(info.email), FactoryInfo::kEmail);
    // 16 is the SDK's unicode factory flag, which lets the host ask for the UTF-16 class records.
    EXPECT_EQ(info.flags, 16);
}

TEST(FactoryInfoTest, ClassInfosThroughTheFactory)
{
    InitFactoryInfo();
    auto* factory = new CPluginFactory(GetFactoryInfo());
    const PClassInfo2 processor = FactoryInfo::MakeProcessorClassInfo(kProcessorCid, "Tolvan EQ", "Fx|EQ");
    const PClassInfo2 controller =
        FactoryInfo::MakeControllerClassInfo(kControllerCid, "Tolvan EQController");
    // The create function never builds an object; only the registered records are read in this
    // test.
    auto none = [](void*) -> FUnknown* { return nullptr; };
    ASSERT_TRUE(factory->registerClass(&processor, none));
    ASSERT_TRUE(factory->registerClass(&controller, none));

    PFactoryInfo info;
    factory->getFactoryInfo(&info);
    EXPECT_STREQ(info.vendor, "Quorindal");

    PClassInfo2 first;
    ASSERT_EQ(factory->getClassInfo2(0, &first), kResultOk);
    const unsigned char expectedCid[16] = {0xaa, 0x36, 0x4d, 0x83, 0x94, 0x9e, 0x5d, 0x4c,
                                           0xa8, 0x4e, 0xe9, 0x5b, 0xd4, 0xfa, 0x43, 0xa0};
    EXPECT_EQ(std::memcmp(first.cid, expectedCid, 16), 0);
    EXPECT_EQ(first.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(first.category, "Audio Module Class");
    EXPECT_STREQ(first.name, "Tolvan EQ");
    EXPECT_EQ(first.classFlags, 1u);
    EXPECT_STREQ(first.subCategories, "Fx|EQ");
    EXPECT_STREQ(first.vendor, "");
    EXPECT_STREQ(first.version, "1.1");
    EXPECT_STREQ(first.sdkVersion, "VST 3.6.5");

    PClassInfoW second;
    // Index 1 is the controller because it was registered second. This query returns its name and
    // versions as UTF-16, while category and subcategories stay 8-bit.
    ASSERT_EQ(factory->getClassInfoUnicode(1, &second), kResultOk);
    const unsigned char expectedControllerCid[16] = {0x26, 0x56, 0x90, 0x71, 0x7b, 0xb0, 0xda, 0x4f,
                                                     0xac, 0xf0, 0x08, 0x22, 0xdc, 0x0d, 0x64, 0xc1};
    EXPECT_EQ(std::memcmp(second.cid, expectedControllerCid, 16), 0);
    EXPECT_STREQ(second.category, "Component Controller Class");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(second.name)), u"Tolvan EQController");
    EXPECT_EQ(second.classFlags, 0u);
    EXPECT_STREQ(second.subCategories, "");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(second.version)), u"1.1");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(second.sdkVersion)), u"VST 3.6.5");
    // The factory is reference counted, so release drops the reference it was created with instead
    // of a delete.
    factory->release();
}
