/*
 * Checks that the EQ's plugin factory registers a processor class and a controller class, that
 * repeated calls behave as one factory per module, and that the built module exports the factory.
 * It also checks the product constants used for the AAX description. Each test passes these values
 * to a shared aaxtest helper or compares them directly.
 */
#include "InnerFactoryChecks.h"
#include "TolvanEQFactory.h"
#include "TolvanEQProduct.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace
{
// One table serves both the registration check and the module-export check, so a change to either
// class's description is made here once.
const aaxtest::ClassExpectation kClasses[2] = {
    {TolvanEQProduct::kProcessorClassId, "Audio Module Class", "Tolvan EQ", 1, "Fx|EQ"},
    {TolvanEQProduct::kControllerClassId, "Component Controller Class", "Tolvan EQController", 0, ""},
};
} // namespace

TEST(TolvanEQFactoryTest, RegistersTheProcessorAndTheController)
{
    // owned adopts the reference GetPluginFactory returns, so the IPtr releases it when the test
    // ends.
    IPtr<IPluginFactory> factory = owned(TolvanEQFactory::GetPluginFactory());
    aaxtest::ExpectInnerFactory(*factory, kClasses);
}

TEST(TolvanEQFactoryTest, EveryCallReturnsTheSameFactoryWithOneMoreReference)
{
    aaxtest::ExpectOneFactoryPerModule(TolvanEQFactory::GetPluginFactory);
}

TEST(TolvanEQFactoryTest, ModuleExportsGetPluginFactory)
{
    aaxtest::ExpectModuleExportsFactory(TOLVAN_EQ_AAX_MODULE_FILE, kClasses);
}

TEST(TolvanEQFactoryTest, ProcessorUidIsTheProcessorClass)
{
    FUID uid;
    TolvanEQFactory::MakeProcessorUID(uid);
    // The helper must fill the FUID with exactly the processor's class id.
    EXPECT_EQ(FUID::fromTUID(TolvanEQProduct::kProcessorClassId), uid);
}

TEST(TolvanEQFactoryTest, ProductValuesForTheAaxDescription)
{
    EXPECT_EQ(0x746C7645u, TolvanEQProduct::kAaxProductId);
    // The product id and the unique id hold the same number, one unsigned and one signed.
    EXPECT_EQ(0x746C7645, TolvanEQProduct::kUniqueId);
    EXPECT_EQ(0x5152444Cu, TolvanEQProduct::kAaxManufacturerId);
    // Three names, separated by newlines.
    EXPECT_STREQ("Tolvan EQ\nTolvanEQ\nTVEQ", TolvanEQProduct::kAaxNames);
    EXPECT_EQ(1u, TolvanEQProduct::kAaxCategory);
    EXPECT_EQ(0x51565431u, TolvanEQProduct::kAaxNativeTypeIds[0]);
    EXPECT_EQ(0x51565432u, TolvanEQProduct::kAaxNativeTypeIds[1]);
    EXPECT_EQ(0x51565433u, TolvanEQProduct::kAaxAudioSuiteTypeIds[0]);
    EXPECT_EQ(0x51565434u, TolvanEQProduct::kAaxAudioSuiteTypeIds[1]);
    // The same package version the processor test expects in its saved state.
    EXPECT_EQ(0x00010100u, TolvanEQProduct::kAaxPackageVersion);
    EXPECT_STREQ("1-1 2-2", TolvanEQProduct::kAaxChannelConfigurations);
}
