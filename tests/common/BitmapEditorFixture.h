#pragma once
// A product's editor open in a stand-in host window, for the product editors' tests (needs the editor
// core tests' support code, GraphicsTestSupport.cpp, for the host's edit log).

#include "BitmapEditorProbe.h"

#include "FontCache.h"
#include "GraphicsTestSupport.h"

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <memory>
#include <string>

namespace editorprobe
{
// A product (Host: its processor and controller, connected) with its editor view open in a host window
// and the host's edit log as the controller's component handler; nothing may be left behind.
template <class Host> class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w32test::Reset();
        hostWindow = std::make_unique<w32test::HostWindow>(0, 0, 1000, 400);
        product = std::make_unique<Host>();
        Controller().setComponentHandler(log);
        view = Steinberg::owned(Controller().createView("editor"));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(hostWindow->Handle(), Steinberg::kPlatformTypeHWND), Steinberg::kResultOk);
        Advance(40);
    }
    void TearDown() override
    {
        if (view)
            view->removed();
        view = nullptr;
        product.reset();
        hostWindow.reset();
        FontCache::Instance().Clear();
        const std::vector<std::string> leftovers = w32test::Reset();
        EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
    }

    auto& Controller() { return product->Controller(); }
    IGraphics* Editor() { return Controller().GetGUI(); }
    HWND Window() { return static_cast<HWND>(Editor()->GetWindow()); }
    IControl* Control(int index) { return Editor()->GetControl(index); }
    IBitmap Strip(const bitmaplayout::Strip& strip)
    {
        return Editor()->LoadIBitmap(strip.id, strip.name, strip.frames);
    }

    // The frame of strip the window shows for a control, over the background and the layers.
    int ShownFrame(int controlIdx, const bitmaplayout::Strip& background, const bitmaplayout::Strip& strip,
                   const std::vector<Layer>& below = {})
    {
        return editorprobe::ShownFrame(w32test::ReadScreen(Window()), Control(controlIdx)->GetRECT(),
                                       Strip(background), Strip(strip), below);
    }

    // The processor's "GAIN" message as the controller receives it; a negative value leaves one out.
    void SendGain(double level, double gainReduction = -1.0)
    {
        Steinberg::IPtr<Steinberg::Vst::IMessage> message = Steinberg::owned(new Steinberg::Vst::HostMessage);
        message->setMessageID("GAIN");
        if (level >= -0.5)
            message->getAttributes()->setFloat("GAIN", level);
        if (gainReduction >= 0.0)
            message->getAttributes()->setFloat("GAIN_REDUCTION", gainReduction);
        Controller().notify(message);
    }

    // What the window shows, kept as a picture for people.
    bool SaveScreen(const char* fileName)
    {
        const w32test::Screen screen = w32test::ReadScreen(Window());
        LICE_MemBitmap shot(screen.width, screen.height);
        std::copy(screen.pixels.begin(), screen.pixels.end(), shot.getBits());
        return LICE_WritePNG((std::string(ARDIX_ARTIFACTS_DIR) + "/" + fileName).c_str(), &shot);
    }

    std::unique_ptr<w32test::HostWindow> hostWindow;
    std::unique_ptr<Host> product;
    Steinberg::IPtr<graphicstest::EditLog> log = Steinberg::owned(new graphicstest::EditLog);
    Steinberg::IPtr<Steinberg::IPlugView> view;
};
} // namespace editorprobe
