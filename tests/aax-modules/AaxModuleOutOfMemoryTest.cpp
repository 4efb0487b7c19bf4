// The entry points of both built AAX modules that a host calls outside the AAX interfaces, when memory
// runs out: the host gets an answer, never an exception, and the module goes on working.
#include "AaxModuleProducts.h"
#include "AaxModuleTestSupport.h"
#include "FailingAllocations.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

using namespace aaxmodule;
using namespace testsupport;

namespace
{
class AaxModuleOutOfMemory : public ::testing::TestWithParam<Product>
{
protected:
    const char* module() const { return GetParam().module; }
};

// Loading a module stores its handle; a process of its own makes sure that no other test stored it first.
TEST_P(AaxModuleOutOfMemory, InitDllAllocatesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string library = ardix::aaxhost::AAXHostModule::libraryPath(module());
    EXPECT_EXIT(
        {
            void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
            auto initDll = handle ? reinterpret_cast<bool (*)()>(dlsym(handle, "InitDll")) : nullptr;
            if (!initDll)
                std::_Exit(2);
            failAllocation(1);
            const bool initialised = initDll();
            const bool allocated = allocationFailed();
            failAllocation(0);
            std::_Exit(initialised && !allocated ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The processor's meter message is made on the module's timer; whichever of its allocations fails, the
// timer pump throws nothing at the host, and the timers go on ticking afterwards.
TEST_P(AaxModuleOutOfMemory, TheTimerPumpThrowsNothingAndKeepsTheTimersRunning)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    TappedPair pair(host);
    pair.FirstMessage();
    ExpectEveryFailureAnswered(
        [&](long n)
        {
            return CallFailingAllocation(n,
                                         [&]
                                         {
                                             pair.AdvanceClock(40.0);
                                             return AAX_SUCCESS;
                                         });
        },
        {AAX_SUCCESS}, CountedLeaks::None);

    const size_t before = pair.messages().size();
    pair.AdvanceClock(80.0);
    EXPECT_EQ(pair.messages().size(), before + 2);
}

TEST_P(AaxModuleOutOfMemory, TheHostWindowEntriesAnswerNullOrFalse)
{
    ModuleHost host(module());
    ASSERT_TRUE(host.ok()) << host.error();
    const auto& window = host.loaded().loadedModule().windowEntries();
    ASSERT_TRUE(window);
    constexpr int32_t kWidth = 920;
    constexpr int32_t kHeight = 315;
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);

    ExpectEveryFailureAnswered(
        [&](long n)
        {
            void* opened = nullptr;
            const FailedCall outcome =
                CallFailingAllocation(n,
                                      [&]
                                      {
                                          opened = window.open(kWidth, kHeight);
                                          return opened ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
                                      });
            if (opened)
                window.close(opened);
            return outcome;
        },
        {AAX_ERROR_NULL_OBJECT}, CountedLeaks::None);

    void* opened = window.open(kWidth, kHeight);
    ASSERT_NE(opened, nullptr);
    ExpectEveryFailureAnswered(
        [&](long n)
        {
            return CallFailingAllocation(n,
                                         [&] {
                                             return window.read(opened, pixels.data(), kWidth, kHeight)
                                                        ? AAX_SUCCESS
                                                        : AAX_ERROR_NULL_OBJECT;
                                         });
        },
        {AAX_ERROR_NULL_OBJECT}, CountedLeaks::None);
    EXPECT_TRUE(window.read(opened, pixels.data(), kWidth, kHeight));
    window.close(opened);
}

INSTANTIATE_TEST_SUITE_P(Products, AaxModuleOutOfMemory, ::testing::Values(TolvanEQ(), CorvaneCompressor()),
                         [](const ::testing::TestParamInfo<Product>& product)
                         { return product.param.label; });
} // namespace
