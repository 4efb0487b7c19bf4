#include "CorvaneCompressorTestSupport.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
void ExpectClasses(IPluginFactory& factory)
{
    PFactoryInfo info;
    ASSERT_EQ(kResultOk, factory.getFactoryInfo(&info));
    EXPECT_STREQ("Quorindal", info.vendor);
    EXPECT_EQ(PFactoryInfo::kUnicode, info.flags);

    FUnknownPtr<IPluginFactory2> factory2(&factory);
    ASSERT_TRUE(factory2);
    ASSERT_EQ(2, factory.countClasses());
    struct Expected
    {
        const char* cid;
        const char* category;
        const char* name;
        uint32 flags;
        const char* subCategories;
    };
    const Expected expected[] = {
        {CorvaneCompressorProduct::kProcessorClassId, "Audio Module Class", "Corvane Compressor", 1,
         "Fx|Dynamics"},
        {CorvaneCompressorProduct::kControllerClassId, "Component Controller Class",
         "Corvane CompressorController", 0, ""},
    };
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 classInfo;
        ASSERT_EQ(kResultOk, factory2->getClassInfo2(i, &classInfo));
        EXPECT_EQ(0, std::memcmp(expected[i].cid, classInfo.cid, sizeof(TUID))) << i;
        EXPECT_EQ(PClassInfo::kManyInstances, classInfo.cardinality);
        EXPECT_STREQ(expected[i].category, classInfo.category);
        EXPECT_STREQ(expected[i].name, classInfo.name);
        EXPECT_EQ(expected[i].flags, classInfo.classFlags);
        EXPECT_STREQ(expected[i].subCategories, classInfo.subCategories);
        EXPECT_STREQ("", classInfo.vendor);
        EXPECT_STREQ("1.1", classInfo.version);
        EXPECT_STREQ("VST 3.6.5", classInfo.sdkVersion);
    }

    IAudioProcessor* processor = nullptr;
    ASSERT_EQ(kResultOk, factory.createInstance(CorvaneCompressorProduct::kProcessorClassId,
                                                IAudioProcessor::iid, reinterpret_cast<void**>(&processor)));
    processor->release();
    IEditController* controller = nullptr;
    ASSERT_EQ(kResultOk, factory.createInstance(CorvaneCompressorProduct::kControllerClassId,
                                                IEditController::iid, reinterpret_cast<void**>(&controller)));
    controller->release();
    void* nothing = nullptr;
    const TUID unknown = {};
    EXPECT_NE(kResultOk, factory.createInstance(unknown, IAudioProcessor::iid, &nothing));
    EXPECT_EQ(nullptr, nothing);
}
} // namespace

TEST(CorvaneCompressorFactoryTest, RegistersTheProcessorAndTheController)
{
    IPtr<IPluginFactory> factory = owned(CorvaneCompressorFactory::GetPluginFactory());
    ExpectClasses(*factory);
}

TEST(CorvaneCompressorFactoryTest, EveryCallReturnsTheSameFactoryWithOneMoreReference)
{
    IPluginFactory* first = CorvaneCompressorFactory::GetPluginFactory();
    const uint32 references = first->addRef() - 1;
    first->release();
    IPluginFactory* second = CorvaneCompressorFactory::GetPluginFactory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(references + 2, second->addRef());
    second->release();
    // The callers' references go; the module's own keeps it alive.
    second->release();
    first->release();
    IPtr<IPluginFactory> again = owned(CorvaneCompressorFactory::GetPluginFactory());
    EXPECT_EQ(first, again.get());
    EXPECT_EQ(2, again->countClasses());
}

TEST(CorvaneCompressorFactoryTest, ProcessorUidIsTheProcessorClass)
{
    FUID uid;
    CorvaneCompressorFactory::MakeProcessorUID(uid);
    EXPECT_EQ(FUID::fromTUID(CorvaneCompressorProduct::kProcessorClassId), uid);
}

TEST(CorvaneCompressorFactoryTest, ProductValuesForTheAaxDescription)
{
    EXPECT_EQ(0x63765871u, CorvaneCompressorProduct::kAaxProductId);
    EXPECT_EQ(0x63765871, CorvaneCompressorProduct::kUniqueId);
    EXPECT_EQ(0x5152444Cu, CorvaneCompressorProduct::kAaxManufacturerId);
    EXPECT_STREQ("Corvane Compressor\nCorvComp\nCVCO", CorvaneCompressorProduct::kAaxNames);
    EXPECT_EQ(2u, CorvaneCompressorProduct::kAaxCategory);
    EXPECT_EQ(0x51564B31u, CorvaneCompressorProduct::kAaxNativeTypeIds[0]);
    EXPECT_EQ(0x51564B32u, CorvaneCompressorProduct::kAaxNativeTypeIds[1]);
    EXPECT_EQ(0x51564B33u, CorvaneCompressorProduct::kAaxAudioSuiteTypeIds[0]);
    EXPECT_EQ(0x51564B34u, CorvaneCompressorProduct::kAaxAudioSuiteTypeIds[1]);
    EXPECT_EQ(0x00010100u, CorvaneCompressorProduct::kAaxPackageVersion);
    EXPECT_STREQ("1-1 2-2", CorvaneCompressorProduct::kAaxChannelConfigurations);
}

// The module's exported entry, found the way a host finds it in a loaded library.
TEST(CorvaneCompressorFactoryTest, ModuleExportsGetPluginFactory)
{
    void* module = dlopen(CORVANE_COMPRESSOR_AAX_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    ASSERT_NE(nullptr, getFactory);
    {
        IPtr<IPluginFactory> factory = owned(getFactory());
        ASSERT_TRUE(factory);
        ExpectClasses(*factory);
    }
    dlclose(module);
}
