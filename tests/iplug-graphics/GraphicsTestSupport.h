// What the editor tests share: a controller on the framework's test product that owns an editor and
// passes parameter values to it (as the graphics controller will), a component handler that logs the
// host's edit gestures, a fake AAX view container, and a fixture that starts every test from a fresh
// window system and empty caches and checks that nothing was left behind.
#pragma once

#include "BitmapCache.h"
#include "FontCache.h"
#include "IControl.h"
#include "IGraphicsWin.h"
#include "TestProduct.h"
#include "W32TestDriver.h"

#include "AAX_IViewContainer.h"
#include "lice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace graphicstest
{

// The host's side of the edit gestures, as text: "begin 2", "perform 2 0.510", "end 2".
class EditLog : public Steinberg::FObject, public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }

    // The gestures only: "begin 2", "end 2".
    std::vector<std::string> Gestures() const;
    // The values performed for a parameter, in order.
    std::vector<double> Performed(int paramIdx) const;
    // Every begin matched by one end of the same parameter, never nested, none open.
    ::testing::AssertionResult Balanced() const;
    void Clear() { events.clear(); }

    std::vector<std::string> events;

    OBJ_METHODS(EditLog, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IComponentHandler)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

// The test product's controller with an editor that it owns and feeds with parameter values.
class EditorController : public testproduct::TestController
{
public:
    EditorController() = default;
    ~EditorController() override { delete graphics; }

    // Gives every bound control its parameter's value, prepares the surface and keeps the editor.
    void Attach(IGraphicsWin* editor);
    IGraphicsWin* Graphics() const { return graphics; }

    void SetParameterFromPlug(int32_t paramIdx, double value, bool normalized) override;
    void RedrawParamControls() override;
    void SetAllControlsDirty() override;

private:
    IGraphicsWin* graphics = nullptr;
};

// The AAX host's view container: records what the editor asks and answers from a script.
class FakeViewContainer : public AAX_IViewContainer
{
public:
    void* GetPtr() override { return nullptr; }
    AAX_Result GetModifiers(uint32_t* modifiers) override;
    AAX_Result SetViewSize(AAX_Point&) override { return AAX_SUCCESS; }
    AAX_Result HandleParameterMouseDown(AAX_CParamID paramId, uint32_t modifiers) override;

    uint32_t hostModifiers = 0;
    AAX_Result mouseDownResult = 1; // not handled
    std::vector<std::pair<std::string, uint32_t>> mouseDowns;
};

// A control that records the calls it gets and draws a filled square of its own colour.
class ProbeControl : public IControl
{
public:
    ProbeControl(IPlugController* controller, const IRECT& rect, int paramIdx,
                 LICE_pixel color = 0xFF4080C0u);

    bool Draw(IGraphics* graphics) override;
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseUp(int x, int y, IMouseMod* mod) override;
    void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) override;
    void OnMouseDblClick(int x, int y, IMouseMod* mod) override;
    bool OnKeyDown(int x, int y, int key) override;
    void OnContextMenuSelection(int index) override;

    std::vector<std::string> calls;
    IMouseMod lastMod;
    int draws = 0;
    bool handlesKeys = false;

private:
    LICE_pixel color;
};

// A fresh window system and empty caches for every test; nothing may be left behind.
class GraphicsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An initialised controller with the edit log as its component handler and an editor of
    // width x height at fps attached (no controls yet).
    IGraphicsWin* MakeEditor(int width = IGraphicsWin::kWidth, int height = IGraphicsWin::kHeight,
                             int fps = IGraphicsWin::kDefaultFps);
    void DestroyEditor();

    testproduct::TestHost host{"ProTools"};
    Steinberg::IPtr<EditLog> log = Steinberg::owned(new EditLog);
    Steinberg::IPtr<EditorController> controller;
};

// A strip of frames frames, each frame of frameHeight rows filled with 0xFF0000kk for frame k.
LICE_MemBitmap* SignedStrip(int width, int frameHeight, int frames);

} // namespace graphicstest
