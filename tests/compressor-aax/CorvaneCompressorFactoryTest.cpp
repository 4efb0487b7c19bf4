/*
 * Checks the AAX compressor's plug-in factory from outside: the two classes it registers, that
 * repeated calls hand back one shared factory, that the built module exports the factory entry
 * point, that the processor UID equals the processor class id, and the literal product constants
 * the AAX description is built from. The kClasses table feeds both the in-process check and the
 * module-export check, so both compare against the same two class records.
 */
#include "CorvaneCompressorFactory.h"
#include "CorvaneCompressorProduct.h"
#include "InnerFactoryChecks.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace
{
// Processor first, then controller; the last two fields of each record are 1 and "Fx|Dynamics" for
// the processor and 0 and an empty string for the controller.
const aaxtest::ClassExpectation kClasses[2] = {
    {CorvaneCompressorProduct::kProcessorClassId, "Audio Module Class", "Corvane Compressor", 1,
     "Fx|Dynamics"},
    {CorvaneCompressorProduct::kControllerClassId, "Component Controller Class",
     "Corvane CompressorController", 0, ""},
};
} // namespace

TEST(CorvaneCompressorFactoryTest, RegistersTheProcessorAndTheController)
{
    // owned() adopts the reference GetPluginFactory returns, so the IPtr releases it at the end of
    // the test instead of adding one more.
    IPtr<IPluginFactory> factory = owned(CorvaneCompressorFactory::GetPluginFactory());
    aaxtest::ExpectInnerFactory(*factory, kClasses);
}

TEST(CorvaneCompressorFactoryTest, EveryCallReturnsTheSameFactoryWithOneMoreReference)
{
    aaxtest::ExpectOneFactoryPerModule(CorvaneCompressorFactory::GetPluginFactory);
}

TEST(CorvaneCompressorFactoryTest, ModuleExportsGetPluginFactory)
{
    aaxtest::ExpectModuleExportsFactory(CORVANE_COMPRESSOR_AAX_MODULE_FILE, kClasses);
}

TEST(CorvaneCompressorFactoryTest, ProcessorUidIsTheProcessorClass)
{
    FUID uid;
    CorvaneCompressorFactory::MakeProcessorUID(uid);
    EXPECT_EQ(FUID::fromTUID(CorvaneCompressorProduct::kProcessorClassId), uid);
}

TEST(CorvaneCompressorFactoryTest, ProductValuesForTheAaxDescription)
{
    // Each value is pinned as a literal, so changing a product constant fails here. The product id
    // and unique id are the same number, one in unsigned form and one in signed form.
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
