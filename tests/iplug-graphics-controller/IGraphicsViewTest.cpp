/*
 * Tests the VST3 view that the graphics controller makes for its editor. createView answers only
 * the exact name "editor", and only once an editor is attached. Each view holds a reference to the
 * controller and is forgotten when destroyed. attached() opens the one editor's window inside the
 * host's HWND and calls OnGUIOpen, while removed() closes it, clears the host's container and
 * calls OnGUIClose. The last test closes the view in the middle of a wheel gesture and checks that
 * the host's edit is ended.
 */
#include "ControllerTestSupport.h"

#include "IGraphicsView.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gmock/gmock.h>

using namespace Steinberg;
using controllertest::BareController;
using controllertest::ControllerFixture;
using graphicstest::FakeViewContainer;

namespace
{
class ViewTest : public ControllerFixture
{
protected:
    // A bare controller with an (empty) editor attached.
    BareController& MakeEditorController()
    {
        BareController& c = MakeController();
        c.AttachGraphics(new IGraphicsWin(&c));
        return c;
    }
    // Returns the editor's window handle, which is null while the window is closed. A controller
    // with an editor must already exist.
    HWND EditorWindow() const { return static_cast<HWND>(controller->GetGUI()->GetWindow()); }
};

TEST_F(ViewTest, OnlyTheExactNameEditorMakesAView)
{
    BareController& c = MakeController();
    EXPECT_EQ(c.createView("editor"), nullptr) << "no editor yet";
    c.AttachGraphics(new IGraphicsWin(&c));
    for (const char* name : {"Editor", "editorX", "edito", ""})
        EXPECT_EQ(c.createView(name), nullptr) << name;
    EXPECT_EQ(c.createView(nullptr), nullptr);

    IPtr<IPlugView> view = owned(c.createView("editor"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(c.NViews(), 1);
    // One reference is the test's and one is the view's. Releasing the view brings the count back
    // to one.
    EXPECT_EQ(c.getRefCount(), 2) << "the view holds the controller";
    view = nullptr;
    EXPECT_EQ(c.NViews(), 0) << "a destroyed view is forgotten";
    EXPECT_EQ(c.getRefCount(), 1);
}

TEST_F(ViewTest, SupportsHwndOnlyAndReportsTheEditorsSize)
{
    BareController& c = MakeController();
    // A view built directly with no editor attached refuses every request.
    auto* editorless = new IGraphicsView(&c);
    EXPECT_EQ(editorless->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    ViewRect rect(1, 2, 3, 4);
    EXPECT_EQ(editorless->getSize(&rect), kResultFalse);
    EXPECT_EQ(editorless->attached(nullptr, kPlatformTypeHWND), kResultFalse);
    editorless->release();

    c.AttachGraphics(new IGraphicsWin(&c));
    IPtr<IPlugView> view = owned(c.createView("editor"));
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    // The reported size is the editor's size, with the origin at 0,0.
    ASSERT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 920);
    EXPECT_EQ(rect.bottom, 315);
}

TEST_F(ViewTest, AttachedOpensTheWindowInTheHostsAndRemovedClosesIt)
{
    BareController& c = MakeEditorController();
    w32test::HostWindow host(0, 0, 1000, 400);
    IPtr<IPlugView> view = owned(c.createView("editor"));

    ASSERT_EQ(view->attached(host.Handle(), kPlatformTypeHWND), kResultOk);
    ASSERT_NE(EditorWindow(), nullptr);
    EXPECT_EQ(GetParent(EditorWindow()), host.Handle());
    EXPECT_THAT(c.calls, ::testing::ElementsAre("open"));

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(EditorWindow(), nullptr);
    EXPECT_THAT(c.calls, ::testing::ElementsAre("open", "close"));
    // Closing the window also unregisters the editor's window class, exactly once.
    EXPECT_EQ(w32test::ClassUnregistrations(IGraphicsWin::kWindowClassName), 1);
}

// attached() returns kResultOk even when no window opens, and OnGUIOpen and OnGUIClose are still
// called each time.
TEST_F(ViewTest, AnotherPlatformTypeOrAFailedWindowStillCountsAsAttached)
{
    BareController& c = MakeEditorController();
    w32test::HostWindow host(0, 0, 1000, 400);
    IPtr<IPlugView> view = owned(c.createView("editor"));

    EXPECT_EQ(view->attached(host.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(EditorWindow(), nullptr);
    EXPECT_EQ(view->removed(), kResultOk);

    w32test::FailNextCreateWindow();
    EXPECT_EQ(view->attached(host.Handle(), kPlatformTypeHWND), kResultOk);
    EXPECT_EQ(EditorWindow(), nullptr);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_THAT(c.calls, ::testing::ElementsAre("open", "close", "open", "close"));
}

// Two views share one editor. Attaching the second moves the window to its host, and only the view
// whose attach last opened the window may close it.
TEST_F(ViewTest, OnlyTheViewThatOpenedTheWindowClosesIt)
{
    BareController& c = MakeEditorController();
    w32test::HostWindow firstHost(0, 0, 1000, 400);
    w32test::HostWindow secondHost(0, 500, 1000, 400);
    IPtr<IPlugView> first = owned(c.createView("editor"));
    IPtr<IPlugView> second = owned(c.createView("editor"));
    EXPECT_EQ(c.NViews(), 2);

    first->attached(firstHost.Handle(), kPlatformTypeHWND);
    second->attached(secondHost.Handle(), kPlatformTypeHWND);
    EXPECT_EQ(GetParent(EditorWindow()), secondHost.Handle()) << "the one editor moved to the newer window";

    first->removed();
    EXPECT_NE(EditorWindow(), nullptr) << "the first view's removal leaves the second's window alone";
    second->removed();
    EXPECT_EQ(EditorWindow(), nullptr);
}

TEST_F(ViewTest, TheHostsContainerGoesWithTheWindowAndIsIgnoredWithoutEditor)
{
    BareController& bare = MakeController();
    FakeViewContainer container;
    // Without an editor the container is dropped, so setting it again below is required.
    bare.SetViewContainer(&container); // no editor: nothing to give it to

    bare.AttachGraphics(new IGraphicsWin(&bare));
    w32test::HostWindow host(0, 0, 1000, 400);
    IPtr<IPlugView> view = owned(bare.createView("editor"));
    view->attached(host.Handle(), kPlatformTypeHWND);
    bare.SetViewContainer(&container);
    EXPECT_EQ(bare.GetGUI()->GetViewContainer(), &container);
    view->removed();
    // removed() clears the container along with the window.
    EXPECT_EQ(bare.GetGUI()->GetViewContainer(), nullptr);
}

// The wheel begins an edit on the knob's parameter, 12. Removing the view before the gesture ends
// must still send the matching end.
TEST_F(ViewTest, ClosingTheViewMidGestureEndsTheHostEdit)
{
    // The fixture's editor, with a knob on parameter 12.
    IPtr<aaxfixture::FixtureEditorController> c = owned(new aaxfixture::FixtureEditorController);
    ASSERT_EQ(c->initialize(&host), kResultOk);
    c->setComponentHandler(log);
    w32test::HostWindow hostWindow(0, 0, 1000, 400);
    IPtr<IPlugView> view = owned(c->createView("editor"));
    view->attached(hostWindow.Handle(), kPlatformTypeHWND);
    w32test::Advance(40);

    const IRECT& knob = aaxfixture::FixtureEditorController::kGainKnobRect;
    w32test::MoveTo(knob.MidX(), knob.MidY());
    SetFocus(static_cast<HWND>(c->GetGUI()->GetWindow()));
    w32test::Wheel(120);
    w32test::Advance(500);
    view->removed();

    EXPECT_THAT(log->Gestures(), ::testing::ElementsAre("begin 12", "end 12"));
    // The view is released before terminate, and terminate is called before the controller is
    // released.
    view = nullptr;
    c->terminate();
    c = nullptr;
}
} // namespace
