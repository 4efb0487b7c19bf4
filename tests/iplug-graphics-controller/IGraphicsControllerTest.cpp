/*
 * Tests the graphics controller's handling of its editor: attaching and replacing editors, passing
 * host and plug-in values to bound controls, highlighting, and context menus in the AAX and VST3
 * paths. Each test gets a BareController from the fixture, attaches an IGraphicsWin carrying
 * ProbeControls, and checks the values and calls the controls recorded. Controls are handed to the
 * editor with AttachControl, and the editor is handed to the controller with AttachGraphics.
 * HostMenu and MenuHandler act as the VST3 host's context-menu service, and the fixture's teardown
 * releases the controller and checks that no windows are left.
 */
#include "ControllerTestSupport.h"

#include "IGraphicsView.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"

#include <gmock/gmock.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using controllertest::BareController;
using controllertest::ControllerFixture;
using controllertest::CountingEditor;
using graphicstest::ProbeControl;

namespace
{
// The gain parameter spans -18 to +18 dB, as the tests below show: -18 normalises to 0.0, +18 to
// 1.0, and 9 dB to (9 + 18) / 36 = 0.75.
constexpr int kGain = 12;
constexpr int kBand = 4;

using AttachTest = ControllerFixture;

// A gain of 100 dB is clamped to +18 dB, which normalises to 1.0. That value reaches the control
// bound to the gain, becomes its default, and also reaches the aux control, which is bound to no
// parameter (-1) and follows the gain only through its aux slot.
TEST_F(AttachTest, GivesBoundControlsTheirClampedValuesAsDefaultsAndKeepsTheEditor)
{
    BareController& c = MakeController();
    c.GetParam(kGain)->SetValue(100.0); // beyond +18 dB
    auto* editor = new IGraphicsWin(&c);
    auto* gain = new ProbeControl(&c, IRECT(10, 10, 20, 20), kGain);
    auto* band = new ProbeControl(&c, IRECT(30, 10, 40, 20), kBand);
    auto* aux = new ProbeControl(&c, IRECT(50, 10, 60, 20), -1);
    aux->AddAuxParam(kGain);
    editor->AttachControl(gain);
    editor->AttachControl(band);
    editor->AttachControl(aux);

    c.AttachGraphics(editor);

    EXPECT_EQ(c.GetGUI(), editor);
    EXPECT_DOUBLE_EQ(gain->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(gain->GetDefaultValue(), 1.0);
    // The band parameter is never set, so its control reads the parameter's own normalised value.
    EXPECT_DOUBLE_EQ(band->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(aux->GetAuxParamValue(0), 1.0);
    EXPECT_NE(editor->GetDrawBitmap(), nullptr) << "the surface is prepared";
}

// The first editor has an open window. Attaching a second editor must delete the first and close
// its window, so the only live window left is the test's host window.
TEST_F(AttachTest, ASecondEditorReplacesTheFirstWhichIsClosedAndDeleted)
{
    BareController& c = MakeController();
    int destroyed = 0;
    auto* first = new CountingEditor(&c, &destroyed);
    c.AttachGraphics(first);
    w32test::HostWindow host(0, 0, 1000, 400);
    first->OpenWindow(host.Handle());

    auto* second = new CountingEditor(&c, &destroyed);
    c.AttachGraphics(second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c.GetGUI(), second);
    EXPECT_EQ(w32test::LiveWindows(), 1) << "only the host's window is left";

    // Attaching nullptr does not delete the current editor: the count stays at one until the
    // controller is released, so attaching the same editor again is valid and keeps it.
    c.AttachGraphics(nullptr);
    c.AttachGraphics(second); // the same one again: kept
    EXPECT_EQ(c.GetGUI(), second);
    controller = nullptr;
    EXPECT_EQ(destroyed, 2) << "the controller deletes its editor";
}

// With no editor attached, each editor call below must return without effect, and no view can be
// made.
TEST_F(AttachTest, WithoutEditorEveryEditorOperationDoesNothing)
{
    BareController& c = MakeController();
    c.SetParameterFromPlug(kGain, 0.3, true);
    c.RedrawParamControls();
    c.SetAllControlsDirty();
    c.SetControlHighlight(kGain, true, 2);
    // The pointer is arbitrary and is never dereferenced, because without an editor there is
    // nothing to pass it to.
    c.SetViewContainer(reinterpret_cast<void*>(0x1234)); // ignored, not stored anywhere
    c.ShowContextMenu(1, kGain, 5, 5);
    EXPECT_EQ(c.createView("editor"), nullptr);
    EXPECT_EQ(c.NViews(), 0);
}

using ValuesTest = ControllerFixture;

// Both controls share one parameter, so each value must reach both. 0.75 arrives already
// normalised, and -18 dB arrives as a plain value and becomes 0.0.
TEST_F(ValuesTest, HostValuesReachEveryBoundControlPlainOrNormalised)
{
    BareController& c = MakeController();
    auto* editor = new IGraphicsWin(&c);
    auto* one = new ProbeControl(&c, IRECT(10, 10, 20, 20), kGain);
    auto* two = new ProbeControl(&c, IRECT(30, 10, 40, 20), kGain);
    editor->AttachControl(one);
    editor->AttachControl(two);
    c.AttachGraphics(editor);

    c.setParamNormalized(kGain, 0.75);
    EXPECT_DOUBLE_EQ(one->GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(two->GetValue(), 0.75);
    c.SetParameterFromPlug(kGain, -18.0, false);
    EXPECT_DOUBLE_EQ(one->GetValue(), 0.0);

    // Setting the parameter directly updates no control. RedrawParamControls then pushes 9 dB,
    // which is 0.75 normalised.
    c.GetParam(kGain)->SetValue(9.0);
    c.RedrawParamControls();
    EXPECT_DOUBLE_EQ(two->GetValue(), 0.75);

    // Once a control has been marked clean, SetAllControlsDirty must mark it dirty again.
    one->SetClean();
    one->SetClean();
    c.SetAllControlsDirty();
    EXPECT_TRUE(one->IsDirty());
}

using HighlightTest = ControllerFixture;

// A highlight goes to every control bound to the given parameter and leaves controls bound to
// other parameters alone.
TEST_F(HighlightTest, ReachesEveryControlOfTheParameterAndNoOther)
{
    BareController& c = MakeController();
    auto* editor = new IGraphicsWin(&c);
    auto* one = new ProbeControl(&c, IRECT(10, 10, 20, 20), kGain);
    auto* two = new ProbeControl(&c, IRECT(30, 10, 40, 20), kGain);
    auto* other = new ProbeControl(&c, IRECT(50, 10, 60, 20), kBand);
    for (IControl* control :
         {static_cast<IControl*>(one), static_cast<IControl*>(two), static_cast<IControl*>(other)})
        editor->AttachControl(control);
    c.AttachGraphics(editor);

    c.SetControlHighlight(kGain, true, 2);
    EXPECT_TRUE(one->IsHighlighted());
    EXPECT_TRUE(two->IsHighlighted());
    EXPECT_EQ(two->GetHighlightColor().ToPixel(), 0xFF00FF00u);
    EXPECT_FALSE(other->IsHighlighted());

    // No control is bound to parameter 7, so this call changes nothing.
    c.SetControlHighlight(7, true, 1); // bound to nothing
    EXPECT_FALSE(other->IsHighlighted());
    c.SetControlHighlight(kGain, false, 2);
    EXPECT_FALSE(one->IsHighlighted());
}

// The host side of a VST3 context menu: records what the plug-in put in it.
class HostMenu : public FObject, public IContextMenu
{
public:
    // Only addItem and popup are recorded. Reading or removing items refuses with kResultFalse.
    int32 PLUGIN_API getItemCount() override { return static_cast<int32>(items.size()); }
    tresult PLUGIN_API getItem(int32, Item&, IContextMenuTarget**) override { return kResultFalse; }
    tresult PLUGIN_API addItem(const Item& item, IContextMenuTarget* target) override
    {
        items.push_back(item);
        targets.push_back(target);
        return kResultOk;
    }
    tresult PLUGIN_API removeItem(const Item&, IContextMenuTarget*) override { return kResultFalse; }
    tresult PLUGIN_API popup(UCoord x, UCoord y) override
    {
        popups.emplace_back(x, y);
        return kResultOk;
    }
    // items and targets run in parallel, one entry per addItem call, in the order the items were
    // added.
    std::vector<Item> items;
    std::vector<IContextMenuTarget*> targets;
    std::vector<std::pair<UCoord, UCoord>> popups;

    OBJ_METHODS(HostMenu, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IContextMenu)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

// Adds IComponentHandler3 to the edit log, so the controller can reach the host's context-menu
// service through queryInterface.
class MenuHandler : public graphicstest::EditLog, public IComponentHandler3
{
public:
    IContextMenu* PLUGIN_API createContextMenu(IPlugView* view, const ParamID* paramId) override
    {
        // A null parameter pointer is recorded as 0xFFFFFFFF so that it cannot be mistaken for a
        // real id.
        requests.emplace_back(view, paramId ? *paramId : 0xFFFFFFFFu);
        // The caller receives a counted reference and must release it. The test later checks that
        // the count is back to one.
        menu->addRef();
        return menu;
    }
    // IComponentHandler3 is answered here, and every other interface falls through to EditLog.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, IComponentHandler3::iid, IComponentHandler3)
        return EditLog::queryInterface(iid, obj);
    }
    // Reference counting is forwarded to EditLog, so both bases share one count.
    uint32 PLUGIN_API addRef() override { return EditLog::addRef(); }
    uint32 PLUGIN_API release() override { return EditLog::release(); }

    IPtr<HostMenu> menu = owned(new HostMenu);
    std::vector<std::pair<IPlugView*, ParamID>> requests;
};

// A control that offers two items, the second disabled.
class MenuControl : public ProbeControl
{
public:
    using ProbeControl::ProbeControl;
    // Adds two items in order, and they become tags 0 and 1 in the host's menu. The parameter
    // index and position are ignored.
    void CreateContextMenu(IPopupMenu& menu, int paramIdx, int x) override
    {
        menu.AddItem("Learn MIDI");
        menu.AddItem("Forget", IPopupMenuItem::kDisabled);
    }
};

using ContextMenuTest = ControllerFixture;

// The format is left at its default here. A right-click opens one platform menu with no items, and
// the knob sees only "menu -1" and the release: no press, and no gesture in the edit log.
TEST_F(ContextMenuTest, InTheAaxBuildsARightClickShowsThePlatformMenuAndBeginsNoEdit)
{
    BareController& c = MakeController();
    auto* editor = new IGraphicsWin(&c);
    auto* knob = new ProbeControl(&c, IRECT(10, 10, 60, 60), kGain);
    editor->AttachControl(knob);
    c.AttachGraphics(editor);
    w32test::HostWindow host(0, 0, 1000, 400);
    editor->OpenWindow(host.Handle());

    w32test::MoveTo(20, 20);
    w32test::Press(w32test::Button::Right);
    w32test::Release(w32test::Button::Right);

    EXPECT_EQ(w32test::MenusShown(), 1);
    EXPECT_TRUE(w32test::LastMenu().empty());
    EXPECT_THAT(knob->calls, ::testing::ElementsAre("menu -1", "up")) << "no press reached the knob";
    EXPECT_TRUE(log->Gestures().empty());
    // The window is closed before teardown, which fails the test if any window is left behind.
    editor->CloseWindow();
}

// In VST3 the menu is requested from the host through IComponentHandler3, but only once a view
// exists.
TEST_F(ContextMenuTest, AsVst3TheHostMenuGetsTheControlsItemsAndPopsUpAtTheClick)
{
    BareController& c = MakeController();
    c.SetFormat(IPlugBase::kFormatVst3);
    auto handler = owned(new MenuHandler);
    c.setComponentHandler(handler);
    auto* editor = new IGraphicsWin(&c);
    auto* knob = new MenuControl(&c, IRECT(10, 10, 60, 60), kGain);
    editor->AttachControl(knob);
    c.AttachGraphics(editor);

    c.ShowContextMenu(0, kGain, 25, 30);
    EXPECT_TRUE(handler->requests.empty()) << "without a view there is no menu";

    IPtr<IPlugView> view = owned(c.createView("editor"));
    c.ShowContextMenu(0, kGain, 25, 30);
    ASSERT_EQ(handler->requests.size(), 1u);
    EXPECT_EQ(handler->requests[0].first, view.get());
    // The request carries the view that was created and the parameter that was clicked.
    EXPECT_EQ(handler->requests[0].second, static_cast<ParamID>(kGain));
    HostMenu& menu = *handler->menu;
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(String(menu.items[0].name), String("Learn MIDI"));
    EXPECT_EQ(menu.items[0].tag, 0);
    EXPECT_EQ(menu.items[0].flags, 0);
    EXPECT_EQ(menu.items[1].tag, 1);
    // The item's disabled flag is carried over as the host's kIsDisabled, and the enabled item has
    // flags of 0.
    EXPECT_EQ(menu.items[1].flags, IContextMenuItem::kIsDisabled);
    // The control itself is the target for its items, so the host's choice goes straight back to
    // it.
    EXPECT_EQ(menu.targets[0], static_cast<IContextMenuTarget*>(knob));
    EXPECT_THAT(menu.popups, ::testing::ElementsAre(std::make_pair(25, 30)));
    // The handler holds the only remaining reference, so the plug-in released the one it was
    // given.
    EXPECT_EQ(menu.getRefCount(), 1) << "the plug-in released the menu";
    EXPECT_EQ(w32test::MenusShown(), 0);
    // The view and the handler are released before teardown releases the controller.
    view = nullptr;
    c.setComponentHandler(nullptr);
}
} // namespace
