#include "FixtureEditor.h"
#include "FixtureProduct.h"
#include "AAXHostInstance.h"
#include "HostContainer.h"
#include "RecordingCollection.h"

#include "AAXWrapper_Description.h"
#include "AAXWrapper_Parameters.h"

#include "vst3/ModuleEntry.h"

#include "AAX_WrapperGUI.h"
#include "BitmapCache.h"
#include "IControl.h"
#include "IGraphics.h"
#include "W32TestDriver.h"

#include "AAX_IViewContainer.h"

#include <gmock/gmock.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using aaxfixture::FixtureEditorController;
using Request = ardix::aaxhost::HostController::Request;

namespace
{
// The editor variant of the fixture through the wrapper, with a GUI object initialised on it.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w32test::Reset();
        BitmapCache::Instance().Clear();
        EXPECT_EQ(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()), AAX_SUCCESS);
        auto& effect = *collection.descriptors.front();
        std::string error;
        instance = ardix::aaxhost::AAXHostInstance::create(effect, *effect.components[1], 48000.0f, error);
        ASSERT_TRUE(instance) << error;
        wrapper = dynamic_cast<AAXWrapper_Parameters*>(&instance->effect());
        // Read from the fixture's latest pointer right after the instance is made, so it is taken
        // to be this instance's controller.
        controller = FixtureEditorController::latest.load();
        ASSERT_NE(controller, nullptr);
        referencesBefore = controller->getRefCount();
        gui = std::make_unique<AAX_WrapperGUI>();
        ASSERT_EQ(gui->Initialize(&instance->effect()), AAX_SUCCESS);
    }

    // The GUI goes first, uninitialised and then destroyed, because it was initialised on the
    // instance's effect. Only after the instance and host window are gone does the leftover check
    // run.
    void TearDown() override
    {
        if (gui)
        {
            gui->Uninitialize();
            gui.reset();
        }
        instance.reset();
        hostWindow.reset();
        BitmapCache::Instance().Clear();
        const std::vector<std::string> leftovers = w32test::Reset();
        EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
    }

    // The host window is kept across reopenings, but each opening gets a new container. The
    // received list is cleared so a test sees only the values pushed by this opening: 13
    // parameters plus the master bypass, 14 in all.
    void Open()
    {
        if (!hostWindow)
            hostWindow = std::make_unique<w32test::HostWindow>(0, 0, 1000, 400);
        container = std::make_unique<HostContainer>(hostWindow->Handle());
        controller->received.clear();
        gui->SetViewContainer(container.get());
    }
    // A null container withdraws the view; calling this again with no view open is expected to do
    // nothing.
    void Close() { gui->SetViewContainer(nullptr); }
    HWND EditorWindow() const { return static_cast<HWND>(controller->GetGUI()->GetWindow()); }
    IControl* Knob() const { return controller->GetGUI()->GetControl(FixtureEditorController::kGainKnob); }

    ardix::aaxhost::RecordingCollection collection;
    std::unique_ptr<ardix::aaxhost::AAXHostInstance> instance;
    AAXWrapper_Parameters* wrapper = nullptr;
    FixtureEditorController* controller = nullptr;
    int referencesBefore = 0;
    std::unique_ptr<AAX_WrapperGUI> gui;
    std::unique_ptr<w32test::HostWindow> hostWindow;
    std::unique_ptr<HostContainer> container;
};

TEST_F(GuiTest, OpeningShowsTheEditorViewInTheHostsWindowWithEveryHostValue)
{
    // Initialize alone has taken one reference, before any view exists.
    EXPECT_EQ(controller->getRefCount(), referencesBefore + 1) << "held from the GUI's initialisation";
    // Set before opening, so 0.75 can only reach the controller and the knob through the values
    // pushed on Open.
    instance->setParameter("12", 0.75);
    Open();

    ASSERT_NE(gui->GetPlugView(), nullptr);
    EXPECT_EQ(controller->NViews(), 1);
    ASSERT_NE(EditorWindow(), nullptr);
    EXPECT_EQ(GetParent(EditorWindow()), hostWindow->Handle());
    EXPECT_EQ(controller->guiOpens, 1);
    EXPECT_EQ(controller->GetGUI()->GetViewContainer(), container.get());
    // Thirteen parameters and the master bypass, each with the host's value.
    ASSERT_EQ(controller->received.size(), 14u);
    EXPECT_THAT(controller->received, ::testing::Contains(std::make_pair(ParamID{12}, 0.75)));
    EXPECT_THAT(controller->received, ::testing::Contains(std::make_pair(ParamID{0x10000}, 0.0)));
    EXPECT_DOUBLE_EQ(Knob()->GetValue(), 0.75);
}

TEST_F(GuiTest, ReportsTheViewSizeOnlyWhileThereIsAView)
{
    AAX_Point size;
    // Filled in first so that a call which leaves the point alone shows as 7 by 8.
    size.vert = 7.0f;
    size.horz = 8.0f;
    EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 7.0f) << "untouched without a view";
    Open();
    EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 315.0f);
    EXPECT_EQ(size.horz, 920.0f);
}

TEST_F(GuiTest, TheHostsEchoOfTheParameterBeingEditedDoesNotReachTheController)
{
    Open();
    w32test::Advance(40);
    const IRECT& knob = FixtureEditorController::kGainKnobRect;
    w32test::MoveTo(knob.MidX(), knob.MidY());
    w32test::Press(w32test::Button::Left);
    w32test::MoveTo(knob.MidX(), knob.MidY() - 20);
    // Pressing on the gain knob and moving 20 pixels up opens an edit on parameter 12 in the
    // wrapper.
    EXPECT_TRUE(wrapper->IsBeingEdited("12"));
    controller->received.clear();

    // While 12 is being edited, its host echo is dropped. Parameter 4 is not being edited, so its
    // echo still passes.
    gui->ParameterUpdated("12");
    EXPECT_TRUE(controller->received.empty()) << "the echo of the drag";
    gui->ParameterUpdated("4");
    EXPECT_EQ(controller->received.size(), 1u) << "another parameter still arrives";

    // Letting the mouse go ends the edit, so the next echo of 12 reaches the controller again.
    w32test::Release(w32test::Button::Left);
    gui->ParameterUpdated("12");
    ASSERT_EQ(controller->received.size(), 2u);
    EXPECT_EQ(controller->received.back().first, 12u);
}

// A wheel gesture on the band knob (parameter 4), then a drag of the gain knob (parameter 12): two edits
// open at once. The parameter says which ends first, the drag (the mouse is let go) or the wheel gesture
// (a second passes without a step).
class TwoGesturesTest : public GuiTest, public ::testing::WithParamInterface<bool>
{
protected:
    // true: the drag is let go first; false: the wheel gesture times out first.
    bool DragEndsFirst() const { return GetParam(); }

    // The parameters among 4 and 12 whose host echo reached the controller.
    std::vector<ParamID> EchoesReceived()
    {
        controller->received.clear();
        gui->ParameterUpdated("4");
        gui->ParameterUpdated("12");
        std::vector<ParamID> ids;
        for (const auto& entry : controller->received)
            ids.push_back(entry.first);
        return ids;
    }

    // 1200 ms, past the second of wheel inactivity that ends the wheel gesture.
    static constexpr uint32_t kPastWheelTimeout = 1200;
};

TEST_P(TwoGesturesTest, TheEchoesOfTheEditStillOpenStayWithTheHost)
{
    Open();
    w32test::Advance(40);
    // Cleared so that only the touches and releases made by this test's input are counted below.
    instance->controller().requests.clear();
    const IRECT& band = FixtureEditorController::kBandKnobRect;
    const IRECT& gain = FixtureEditorController::kGainKnobRect;
    w32test::MoveTo(band.MidX(), band.MidY());
    // Gives the editor window focus so the wheel step is delivered to it.
    SetFocus(EditorWindow());
    w32test::Wheel(WHEEL_DELTA);
    w32test::MoveTo(gain.MidX(), gain.MidY());
    w32test::Press(w32test::Button::Left);
    w32test::MoveTo(gain.MidX(), gain.MidY() - 20);
    // Right after the drag starts, neither echo comes through.
    EXPECT_TRUE(EchoesReceived().empty()) << "both edits are open";

    if (DragEndsFirst())
    {
        w32test::Release(w32test::Button::Left);
        EXPECT_THAT(EchoesReceived(), ::testing::ElementsAre(12u)) << "the wheel gesture is still open";
        w32test::Advance(kPastWheelTimeout);
    }
    else
    {
        w32test::Advance(kPastWheelTimeout);
        EXPECT_THAT(EchoesReceived(), ::testing::ElementsAre(4u)) << "the drag is still open";
        w32test::Release(w32test::Button::Left);
    }
    EXPECT_THAT(EchoesReceived(), ::testing::ElementsAre(4u, 12u));

    // The host saw each edit touched once and released once.
    std::vector<std::string> gestures;
    // Set requests are skipped; the order of touches and releases alone shows which edit ended
    // first.
    for (const Request& request : instance->controller().requests)
    {
        if (request.kind != Request::Kind::Set)
            gestures.push_back((request.kind == Request::Kind::Touch ? "touch " : "release ") +
                               request.paramId);
    }
    if (DragEndsFirst())
        EXPECT_THAT(gestures, ::testing::ElementsAre("touch 4", "touch 12", "release 12", "release 4"));
    else
        EXPECT_THAT(gestures, ::testing::ElementsAre("touch 4", "touch 12", "release 4", "release 12"));
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, TwoGesturesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& order)
                         { return order.param ? "DragEndsFirst" : "WheelEndsFirst"; });

TEST_F(GuiTest, MasterBypassReachesTheVst3BypassAndUnknownIdsNothing)
{
    Open();
    // The host's master bypass at 1.0 should arrive as VST3 parameter 0x10000 at 1.0. Id 99 and a
    // null id reach nothing, so the count stays at 1.
    instance->setParameter(instance->masterBypassId(), 1.0);
    controller->received.clear();
    gui->ParameterUpdated("");
    EXPECT_THAT(controller->received, ::testing::ElementsAre(std::make_pair(ParamID{0x10000}, 1.0)));
    gui->ParameterUpdated("99");
    gui->ParameterUpdated(nullptr);
    EXPECT_EQ(controller->received.size(), 1u);
}

TEST_F(GuiTest, HighlightsReachTheBoundControlsAndUnknownIdsAreRefused)
{
    Open();
    // The highlight goes to the control bound to parameter 12, and switching it off clears it. An
    // id with no bound control is refused.
    EXPECT_EQ(gui->SetControlHighlightInfo("12", true, 3), AAX_SUCCESS);
    EXPECT_TRUE(Knob()->IsHighlighted());
    EXPECT_EQ(Knob()->GetHighlightColor().ToPixel(), 0xFFFFFF00u);
    EXPECT_EQ(gui->SetControlHighlightInfo("77", true, 1), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(gui->SetControlHighlightInfo("12", false, 3), AAX_SUCCESS);
    EXPECT_FALSE(Knob()->IsHighlighted());
}

TEST_F(GuiTest, AResizeRequestGoesToTheHostButIsNotTakenAsDone)
{
    Open();
    // The 640 by 200 request reaches the container as horz 640, vert 200. The answer is still
    // kResultFalse, so the view is not taken as resized. A null view or null rect never reaches
    // the container, so the size count stays at 1.
    ViewRect rect(0, 0, 640, 200);
    EXPECT_EQ(gui->resizeView(gui->GetPlugView(), &rect), kResultFalse);
    ASSERT_EQ(container->sizes.size(), 1u);
    EXPECT_EQ(container->sizes[0].vert, 200.0f);
    EXPECT_EQ(container->sizes[0].horz, 640.0f);
    EXPECT_EQ(gui->resizeView(nullptr, &rect), kResultFalse);
    EXPECT_EQ(gui->resizeView(gui->GetPlugView(), nullptr), kResultFalse);
    EXPECT_EQ(container->sizes.size(), 1u);

    void* frame = nullptr;
    // The GUI answers as an IPlugFrame only. Asking it for IPlugView fails and sets the out
    // pointer to null.
    EXPECT_EQ(gui->queryInterface(IPlugFrame::iid, &frame), kResultOk);
    EXPECT_EQ(frame, static_cast<IPlugFrame*>(gui.get()));
    EXPECT_EQ(gui->queryInterface(IPlugView::iid, &frame), kNoInterface);
    EXPECT_EQ(frame, nullptr);
}

TEST_F(GuiTest, CloseAndReopenShowTheEditorAgainWithBalancedReferences)
{
    Open();
    Close();
    EXPECT_EQ(gui->GetPlugView(), nullptr);
    EXPECT_EQ(EditorWindow(), nullptr);
    EXPECT_EQ(controller->NViews(), 0) << "the view was released";
    EXPECT_EQ(controller->GetGUI()->GetViewContainer(), nullptr);
    // Closing releases the view but not the controller, which a later container will need.
    EXPECT_EQ(controller->getRefCount(), referencesBefore + 1) << "still held for a later container";

    Open();
    EXPECT_NE(EditorWindow(), nullptr);
    EXPECT_EQ(controller->received.size(), 14u);
    Close();
    // Open, Close, Open, Close, Close gives 2 opens and 2 closes, so the extra Close did not close
    // anything again.
    Close();
    EXPECT_EQ(controller->guiOpens, 2);
    EXPECT_EQ(controller->guiCloses, 2);
    EXPECT_EQ(controller->getRefCount(), referencesBefore + 1);
    gui->Uninitialize();
    gui.reset();
    // Uninitialize gives back the reference taken at initialisation; it is not given back a second
    // time when the GUI is destroyed.
    EXPECT_EQ(controller->getRefCount(), referencesBefore) << "given back exactly once";
}

TEST_F(GuiTest, AGuiDestroyedWithItsWindowOpenClosesItAndGivesTheControllerBack)
{
    Open();
    // Destroying the GUI with its window open closes the editor and drops the controller
    // reference, with no Uninitialize call.
    gui.reset();
    EXPECT_EQ(EditorWindow(), nullptr);
    EXPECT_EQ(controller->guiCloses, 1);
    EXPECT_EQ(controller->getRefCount(), referencesBefore);
}

// The wrapper built on the plain fixture's factory, under its own four-char code.
AAX_IEffectParameters* CreatePlainFixture()
{
    return AAXWrapper_CreateEffectParameters(GetPluginFactory(), aaxfixture::kProcessorUid,
                                             AAX_FourCharCode("afxT"));
}

// The plain fixture's controller makes no view and has no highlighting.
TEST(GuiWithoutEditorTest, ShowsNothingAndRefusesHighlights)
{
    ardix::aaxhost::RecordingCollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection, AAXWrapper_GetEffectValues()), AAX_SUCCESS);
    auto& effect = *collection.descriptors.front();
    for (auto& procedure : effect.procedures)
    {
        // Swapping the parameters' create procedure makes the instance below run the plain fixture
        // instead of the editor variant.
        if (procedure.first == kAAX_ProcPtrID_Create_EffectParameters)
            procedure.second = reinterpret_cast<void*>(&CreatePlainFixture);
    }
    std::string error;
    auto plain = ardix::aaxhost::AAXHostInstance::create(effect, *effect.components[1], 48000.0f, error);
    ASSERT_TRUE(plain) << error;
    AAX_WrapperGUI gui;
    ASSERT_EQ(gui.Initialize(&plain->effect()), AAX_SUCCESS);
    // A container with no window is enough here, because this controller makes no view.
    HostContainer container(nullptr);
    gui.SetViewContainer(&container);
    EXPECT_EQ(gui.GetPlugView(), nullptr);
    AAX_Point size;
    size.horz = 3.0f;
    EXPECT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, 3.0f);
    EXPECT_EQ(gui.SetControlHighlightInfo("3", true, 0), AAX_ERROR_INVALID_PARAMETER_ID);
    gui.Uninitialize();
}
} // namespace
