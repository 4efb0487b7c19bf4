#pragma once

// What every AAX deliverable's inner VST3 factory must hold: the maker's information, the processor
// and controller classes that make what they name, one factory per module, and the module's exported
// GetPluginFactory.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

namespace aaxtest
{
struct ClassExpectation
{
    const char* cid;
    const char* category;
    const char* name;
    Steinberg::uint32 flags;
    const char* subCategories;
};

// classes[0] the processor, classes[1] the controller.
inline void ExpectInnerFactory(Steinberg::IPluginFactory& factory, const ClassExpectation (&classes)[2])
{
    using namespace Steinberg;
    PFactoryInfo info;
    ASSERT_EQ(kResultOk, factory.getFactoryInfo(&info));
    EXPECT_STREQ("Quorindal", info.vendor);
    EXPECT_EQ(PFactoryInfo::kUnicode, info.flags);

    FUnknownPtr<IPluginFactory2> factory2(&factory);
    ASSERT_TRUE(factory2);
    ASSERT_EQ(2, factory.countClasses());
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 classInfo;
        ASSERT_EQ(kResultOk, factory2->getClassInfo2(i, &classInfo));
        EXPECT_EQ(0, std::memcmp(classes[i].cid, classInfo.cid, sizeof(TUID))) << i;
        EXPECT_EQ(PClassInfo::kManyInstances, classInfo.cardinality);
        EXPECT_STREQ(classes[i].category, classInfo.category);
        EXPECT_STREQ(classes[i].name, classInfo.name);
        EXPECT_EQ(classes[i].flags, classInfo.classFlags);
        EXPECT_STREQ(classes[i].subCategories, classInfo.subCategories);
        EXPECT_STREQ("", classInfo.vendor);
        EXPECT_STREQ("1.1", classInfo.version);
        EXPECT_STREQ("VST 3.6.5", classInfo.sdkVersion);
    }

    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ(kResultOk, factory.createInstance(classes[0].cid, Vst::IAudioProcessor::iid,
                                                reinterpret_cast<void**>(&processor)));
    processor->release();
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(kResultOk, factory.createInstance(classes[1].cid, Vst::IEditController::iid,
                                                reinterpret_cast<void**>(&controller)));
    controller->release();
    void* nothing = nullptr;
    const TUID unknown = {};
    EXPECT_NE(kResultOk, factory.createInstance(unknown, Vst::IAudioProcessor::iid, &nothing));
    EXPECT_EQ(nullptr, nothing);
}

// Every call answers the same factory with one more reference, and the module's own reference keeps
// it alive whatever the callers release.
inline void ExpectOneFactoryPerModule(Steinberg::IPluginFactory* (*getFactory)())
{
    using namespace Steinberg;
    IPluginFactory* first = getFactory();
    const uint32 references = first->addRef() - 1;
    first->release();
    IPluginFactory* second = getFactory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(references + 2, second->addRef());
    second->release();
    second->release();
    first->release();
    IPtr<IPluginFactory> again = owned(getFactory());
    EXPECT_EQ(first, again.get());
    EXPECT_EQ(2, again->countClasses());
}

// The module's exported entry, found the way a host finds it in a loaded library.
inline void ExpectModuleExportsFactory(const char* modulePath, const ClassExpectation (&classes)[2])
{
    using namespace Steinberg;
    void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    ASSERT_NE(nullptr, getFactory);
    {
        IPtr<IPluginFactory> factory = owned(getFactory());
        ASSERT_TRUE(factory);
        ExpectInnerFactory(*factory, classes);
    }
    dlclose(module);
}
} // namespace aaxtest
