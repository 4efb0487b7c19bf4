#pragma once
// What the graphics controller's tests share: a fresh window system and empty caches for each test
// (nothing may be left behind), a bare graphics controller on the fixture's parameters, and an editor
// that counts its own destruction.

#include "FixtureEditor.h"
#include "FixtureProduct.h"
#include "GraphicsTestSupport.h"

#include "IGraphicsController.h"
#include "IGraphicsWin.h"

namespace controllertest
{
// A graphics controller with the fixture's thirteen parameters and no editor of its own.
class BareController : public IGraphicsController
{
public:
    BareController()
        : IGraphicsController(aaxfixture::kEditorProcessorUid, aaxfixture::kNumParams, aaxfixture::kUniqueId,
                              "Bare", "Bare", "Quorindal", "Fx")
    {
        aaxfixture::DefineParams(*this);
    }
    void SetFormat(int32_t format) { pluginFormat = format; }
    void OnGUIOpen() override { calls.push_back("open"); }
    void OnGUIClose() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

class CountingEditor : public IGraphicsWin
{
public:
    CountingEditor(IPlugController* controller, int* destroyed)
        : IGraphicsWin(controller), destroyed(destroyed)
    {
    }
    ~CountingEditor() override { ++*destroyed; }

private:
    int* destroyed;
};

class ControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w32test::Reset();
        BitmapCache::Instance().Clear();
        FontCache::Instance().Clear();
    }
    void TearDown() override
    {
        controller = nullptr;
        BitmapCache::Instance().Clear();
        FontCache::Instance().Clear();
        const std::vector<std::string> leftovers = w32test::Reset();
        EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
    }

    // An initialised bare controller with the edit log as its component handler.
    BareController& MakeController()
    {
        controller = Steinberg::owned(new BareController);
        EXPECT_EQ(Steinberg::kResultOk, controller->initialize(&host));
        controller->setComponentHandler(log);
        return *controller;
    }

    testproduct::TestHost host{"ProTools"};
    Steinberg::IPtr<graphicstest::EditLog> log = Steinberg::owned(new graphicstest::EditLog);
    Steinberg::IPtr<BareController> controller;
};
} // namespace controllertest
