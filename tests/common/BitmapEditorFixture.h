#pragma once
// A product's editor open in a stand-in host window, for the product editors' tests (needs the editor
// core tests' support code, GraphicsTestSupport.cpp, for the host's edit log).

#include "BitmapEditorProbe.h"

#include "FontCache.h"
#include "GraphicsTestSupport.h"
#include "IControl.h"
#include "IGraphicsWin.h"

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>

namespace editorprobe
{
// The processor's "GAIN" message as a controller receives it; a negative value leaves one out.
inline void SendGain(Steinberg::Vst::IConnectionPoint& controller, double level, double gainReduction = -1.0)
{
    Steinberg::IPtr<Steinberg::Vst::IMessage> message = Steinberg::owned(new Steinberg::Vst::HostMessage);
    message->setMessageID("GAIN");
    if (level >= -0.5)
        message->getAttributes()->setFloat("GAIN", level);
    if (gainReduction >= 0.0)
        message->getAttributes()->setFloat("GAIN_REDUCTION", gainReduction);
    controller.notify(message);
}

// What may happen to an editor that already shows values. Each ends with the product building the
// editor's controls again, as it must after its controls went.
enum class EditorChange
{
    rebuilt,  // built again as it is
    resized,  // resized, which deletes its controls, and back to its size
    replaced, // another editor attached in its place, then opened in the window
};

constexpr EditorChange kEditorChanges[] = {EditorChange::rebuilt, EditorChange::resized,
                                           EditorChange::replaced};

inline std::string EditorChangeName(const ::testing::TestParamInfo<EditorChange>& info)
{
    const char* const names[] = {"Rebuilt", "Resized", "Replaced"};
    return names[static_cast<int>(info.param)];
}

// Another instance of a product (Host) with a new editor open in a host window of its own: what an
// editor shows that was never rebuilt, resized or replaced.
template <class Host> class FreshEditor
{
public:
    FreshEditor() : view(Steinberg::owned(Controller().createView("editor")))
    {
        EXPECT_EQ(view->attached(hostWindow.Handle(), Steinberg::kPlatformTypeHWND), Steinberg::kResultOk);
    }
    ~FreshEditor() { view->removed(); }

    auto& Controller() { return product.Controller(); }
    HWND Window() { return static_cast<HWND>(Controller().GetGUI()->GetWindow()); }

private:
    w32test::HostWindow hostWindow{0, 450, 1000, 400};
    Host product;
    Steinberg::IPtr<Steinberg::IPlugView> view;
};

// The editor has the controls that fresh has, in the same order: of the same class, at the same
// place, bound to the same parameter, showing the same value, restoring the same default, hidden alike.
inline void ExpectSameControls(IGraphics& editor, IGraphics& fresh)
{
    ASSERT_EQ(editor.NControls(), fresh.NControls());
    for (int i = 0; i < fresh.NControls(); ++i)
    {
        IControl& control = *editor.GetControl(i);
        IControl& expected = *fresh.GetControl(i);
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(typeid(control), typeid(expected));
        EXPECT_EQ(control.GetRECT(), expected.GetRECT());
        EXPECT_EQ(control.ParamIdx(), expected.ParamIdx());
        EXPECT_DOUBLE_EQ(control.GetValue(), expected.GetValue());
        if (expected.ParamIdx() >= 0)
        {
            EXPECT_DOUBLE_EQ(control.GetDefaultValue(), expected.GetDefaultValue()) << "Alt-click's value";
        }
        EXPECT_EQ(control.IsHidden(), expected.IsHidden());
    }
}

// The two windows show the same picture, pixel for pixel.
inline void ExpectSamePicture(HWND window, HWND freshWindow)
{
    const w32test::Screen screen = w32test::ReadScreen(window);
    const w32test::Screen expected = w32test::ReadScreen(freshWindow);
    ASSERT_EQ(screen.width, expected.width);
    ASSERT_EQ(screen.height, expected.height);
    int differing = 0;
    std::string first;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.At(x, y) != expected.At(x, y) && differing++ == 0)
                first = " first at " + std::to_string(x) + ", " + std::to_string(y);
    EXPECT_EQ(differing, 0) << "pixels differ," << first;
}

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

    void SendGain(double level, double gainReduction = -1.0)
    {
        editorprobe::SendGain(Controller(), level, gainReduction);
    }

    // The same parameter values (index, normalised) and meter reading to this product and to fresh.
    void SendToBoth(FreshEditor<Host>& fresh, std::initializer_list<std::pair<int, double>> values,
                    double level, double gainReduction = -1.0)
    {
        for (auto* controller : {&Controller(), &fresh.Controller()})
        {
            for (const auto& [paramIdx, value] : values)
                controller->setParamNormalized(paramIdx, value);
            editorprobe::SendGain(*controller, level, gainReduction);
        }
    }

    // This editor has the controls of fresh's and shows the same picture.
    void ExpectSameAs(FreshEditor<Host>& fresh)
    {
        ExpectSameControls(*Editor(), *fresh.Controller().GetGUI());
        ExpectSamePicture(Window(), fresh.Window());
    }

    // The change, then the controls built again; meanwhile runs while the editor has no controls (just
    // before the rebuild for a plain rebuild).
    void ChangeEditor(EditorChange change, const std::function<void()>& meanwhile)
    {
        IGraphics* editor = Editor();
        const int width = editor->Width();
        const int height = editor->Height();
        switch (change)
        {
        case EditorChange::rebuilt:
            meanwhile();
            Controller().RecreateControls();
            break;
        case EditorChange::resized:
            editor->Resize(width + 80, height + 60);
            meanwhile();
            editor->Resize(width, height);
            Controller().RecreateControls();
            break;
        case EditorChange::replaced:
        {
            view->removed();
            auto* replacement = new IGraphicsWin(&Controller(), width, height);
            replacement->SetHInstance(static_cast<IGraphicsWin*>(editor)->GetHInstance());
            Controller().AttachGraphics(replacement);
            meanwhile();
            Controller().RecreateControls();
            ASSERT_EQ(view->attached(hostWindow->Handle(), Steinberg::kPlatformTypeHWND),
                      Steinberg::kResultOk);
            break;
        }
        }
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
