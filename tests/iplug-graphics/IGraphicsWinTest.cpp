// IGraphicsWin on the Win32 stand-in: the window and its class, the timer, keys, the text entry,
// menus, dialogs, folders and the cursor.
#include "GraphicsTestSupport.h"
#include "TestEditor.h"

#include "LiceResources.h"

#include <cstring>
#include <memory>

using namespace graphicstest;
using w32test::Button;

namespace
{
// The host window's screen origin. The editor window opens there, so editor coordinates plus these
// offsets give screen points.
constexpr int kHostX = 100;
constexpr int kHostY = 50;

class IGraphicsWinTest : public GraphicsFixture
{
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        hostWindow = std::make_unique<w32test::HostWindow>(kHostX, kHostY, 1000, 400);
    }
    // The editor's window is closed first, while its parent host window still exists.
    void TearDown() override
    {
        if (editor)
            editor->CloseWindow();
        hostWindow.reset();
        GraphicsFixture::TearDown();
    }
    // Creates the editor at its standard size with the given frame rate and opens its window as a
    // child of the host.
    HWND Open(int fps = IGraphicsWin::kDefaultFps)
    {
        editor = MakeEditor(IGraphicsWin::kWidth, IGraphicsWin::kHeight, fps);
        return static_cast<HWND>(editor->OpenWindow(hostWindow->Handle()));
    }
    // A control that prompts for a value: parameter 2 (0 .. 100, no decimals), its display negated.
    ProbeControl* PromptingControl()
    {
        controller->GetParam(2)->SetNegateDisplay(true);
        auto* control = new ProbeControl(controller, IRECT(200, 100, 260, 140), 2);
        // false enables the prompt, so a double click opens the text entry.
        control->DisablePrompt(false);
        editor->AttachControl(control);
        // Pushes the parameter values to their controls, so the control holds parameter 2's value
        // before the entry reads it.
        controller->RedrawParamControls();
        return control;
    }
    void DoubleClick(int x, int y)
    {
        // Moving the clock on first keeps these two clicks from joining an earlier click into a
        // double click.
        w32test::Advance(1000);
        w32test::Click(kHostX + x, kHostY + y);
        w32test::Click(kHostX + x, kHostY + y);
    }
    std::string EntryText() const
    {
        // The buffer is zero-filled, so the result is empty if nothing is written into it.
        char text[64] = {};
        SendMessageA(editor->GetTextEntryWindow(), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }

    std::unique_ptr<w32test::HostWindow> hostWindow;
    IGraphicsWin* editor = nullptr;
};
} // namespace

// The editor window opens as a child of the host at the host's origin, with the standard size of
// 920 x 315. Its class asks for double clicks and has an arrow cursor. The window takes the focus
// once open.
TEST_F(IGraphicsWinTest, TheWindowIsAChildOfTheHostWithItsClassAndTimer)
{
    HWND window = Open();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(editor->WindowIsOpen());
    EXPECT_EQ(hostWindow->Handle(), GetParent(window));
    char text[32];
    GetClassNameA(window, text, sizeof text);
    EXPECT_STREQ("IPlugWndClass", text);
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ("IPlug", text);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(kHostX, r.left);
    EXPECT_EQ(kHostY, r.top);
    EXPECT_EQ(920, r.right - r.left);
    EXPECT_EQ(315, r.bottom - r.top);
    WNDCLASSA info{};
    ASSERT_TRUE(w32test::GetClassInfo(nullptr, "IPlugWndClass", &info));
    EXPECT_EQ(CS_DBLCLKS, info.style);
    EXPECT_EQ(nullptr, info.hbrBackground) << "nothing is erased before painting";
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), info.hCursor);
    // One timer, id 2, with a period of 1000 / fps milliseconds: 40 ms at the default rate.
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, UINT>>{{2, 40}}), w32test::Timers(window));
    EXPECT_EQ(window, GetFocus()) << "so the wheel works at once";
}

// Periods follow each window's own rate: 10 fps gives 100 ms and 50 fps gives 20 ms. A rate of 0
// falls back to the default 40 ms.
TEST_F(IGraphicsWinTest, EachWindowTicksAtItsOwnRateAndARateOfZeroTicksAtTheDefault)
{
    HWND slow = Open(10);
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, UINT>>{{2, 100}}), w32test::Timers(slow));
    IGraphicsWin fast(controller, 100, 100, 50);
    HWND fastWindow = static_cast<HWND>(fast.OpenWindow(hostWindow->Handle()));
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, UINT>>{{2, 20}}), w32test::Timers(fastWindow));
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, UINT>>{{2, 100}}), w32test::Timers(slow)) << "not shared";
    IGraphicsWin still(controller, 100, 100, 0);
    HWND stillWindow = static_cast<HWND>(still.OpenWindow(hostWindow->Handle()));
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, UINT>>{{2, 40}}), w32test::Timers(stillWindow));
}

// The window class is registered by the first open window and unregistered only when the last one
// closes, so two windows register it once. Opening again after that registers it a second time. A
// failed CreateWindow makes OpenWindow return null and still unregisters the class registered for
// that try, bringing the count to 3.
TEST_F(IGraphicsWinTest, TheClassLivesFromTheFirstOpenWindowToTheLastClose)
{
    Open();
    IGraphicsWin second(controller, 100, 100);
    second.OpenWindow(hostWindow->Handle());
    EXPECT_EQ(1, w32test::ClassRegistrations("IPlugWndClass"));
    editor->CloseWindow();
    EXPECT_EQ(0, w32test::ClassUnregistrations("IPlugWndClass"));
    second.CloseWindow();
    EXPECT_EQ(1, w32test::ClassUnregistrations("IPlugWndClass"));
    EXPECT_EQ(0, w32test::RegisteredClasses() - 1) << "only the host's class is left";
    editor->OpenWindow(hostWindow->Handle());
    EXPECT_EQ(2, w32test::ClassRegistrations("IPlugWndClass"));

    editor->CloseWindow();
    w32test::FailNextCreateWindow();
    EXPECT_EQ(nullptr, editor->OpenWindow(hostWindow->Handle()));
    EXPECT_FALSE(editor->WindowIsOpen());
    EXPECT_EQ(3, w32test::ClassUnregistrations("IPlugWndClass")) << "a failed open gives the class back";
}

TEST_F(IGraphicsWinTest, OpeningAgainRecreatesTheWindowWhereTheOldOneWas)
{
    HWND first = Open();
    // SetWindowPos takes coordinates in the parent's client area, so the window lands at the
    // host's origin plus (12, 34).
    SetWindowPos(first, nullptr, 12, 34, 800, 300, SWP_NOZORDER);
    HWND second = static_cast<HWND>(editor->OpenWindow(hostWindow->Handle()));
    EXPECT_FALSE(IsWindow(first));
    RECT r{};
    GetWindowRect(second, &r);
    EXPECT_EQ(kHostX + 12, r.left);
    EXPECT_EQ(kHostY + 34, r.top);
    EXPECT_EQ(800, r.right - r.left);
    EXPECT_EQ(300, r.bottom - r.top);
    // Only the host window and the new editor window are alive; the first editor window was
    // destroyed.
    EXPECT_EQ(1, w32test::LiveWindows() - 1);
}

TEST_F(IGraphicsWinTest, AWindowDestroyedFromOutsideLeavesNoStaleHandle)
{
    HWND window = Open();
    // Destroying the parent destroys the child too, and the editor notices it no longer has a
    // window.
    DestroyWindow(hostWindow->Handle());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(editor->WindowIsOpen());
    editor->CloseWindow(); // nothing to destroy, but the class can go now
    EXPECT_EQ(1, w32test::ClassUnregistrations("IPlugWndClass"));

    hostWindow = std::make_unique<w32test::HostWindow>(kHostX, kHostY, 1000, 400);
    window = static_cast<HWND>(editor->OpenWindow(hostWindow->Handle()));
    // WM_CLOSE also ends the window and leaves the editor closed.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(editor->WindowIsOpen());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(IGraphicsWinTest, AnOpenedWindowIsPaintedWholeOnce)
{
    HWND window = Open();
    auto* probe = new ProbeControl(controller, IRECT(0, 0, 920, 315), -1);
    editor->AttachControl(probe);
    // One 40 ms timer period gives the window its first paint.
    w32test::Advance(40);
    editor->CloseWindow();
    probe->draws = 0;
    window = static_cast<HWND>(editor->OpenWindow(hostWindow->Handle()));
    w32test::Advance(40);
    // After reopening, the full-size probe is drawn once and blitted once at the full 920 x 315.
    // The second tick finds nothing left to draw.
    EXPECT_EQ(1, probe->draws) << "painted once, whole, and clean afterwards";
    const std::vector<RECT> blits = w32test::BlitLog(window);
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ(920, blits[0].right - blits[0].left);
    EXPECT_EQ(315, blits[0].bottom - blits[0].top);
}

TEST_F(IGraphicsWinTest, APaintWithoutControlsStillValidates)
{
    HWND window = Open();
    InvalidateRect(window, nullptr, FALSE);
    // Pump delivers the WM_PAINT. The paint must validate the window even with no controls, or the
    // update region would remain.
    w32test::Pump();
    EXPECT_EQ(0, w32test::UnvalidatedPaints());
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(IGraphicsWinTest, VirtualKeysMapToTheEditorsKeys)
{
    struct Case
    {
        WPARAM key;
        int mapped;
    };
    // The tested codes map as follows: space 0; up, down, left and right 1 to 4; '0' .. '9' to 5
    // .. 14; and 'A' .. 'Z' to 15 .. 40, since 15 + 25 = 40. The other codes tested give -1.
    const Case cases[] = {{VK_SPACE, 0}, {VK_UP, 1},   {VK_DOWN, 2},     {VK_LEFT, 3},   {VK_RIGHT, 4},
                          {'0', 5},      {'9', 14},    {'A', 15},        {'Z', 40},      {0x61, -1},
                          {VK_F1, -1},   {VK_TAB, -1}, {VK_NUMPAD0, -1}, {VK_RETURN, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.mapped, IGraphicsWin::MapVirtualKey(c.key)) << c.key;
}

TEST_F(IGraphicsWinTest, KeysNobodyTakesGoToTheHostsWindowOnce)
{
    Open();
    ProbeControl* background = new ProbeControl(controller, IRECT(0, 0, 920, 315), -1);
    editor->AttachControl(background);
    // The pointer rests over the background only, so no control can take the key.
    w32test::MoveTo(kHostX + 500, kHostY + 100);
    // Earlier messages are cleared, so only these two presses are counted.
    hostWindow->ClearReceived();
    w32test::KeyPress('Q');
    w32test::KeyPress(VK_F1);
    std::vector<std::pair<UINT, WPARAM>> keys;
    // Only key messages are compared; any other messages the host receives are skipped.
    for (const auto& m : hostWindow->Received())
    {
        if (m.first == WM_KEYDOWN || m.first == WM_KEYUP)
            keys.push_back(m);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}, {WM_KEYDOWN, VK_F1}, {WM_KEYUP, VK_F1}};
    EXPECT_EQ(expected, keys);
    EXPECT_TRUE(background->calls.empty()) << "the background never gets a key";
}

TEST_F(IGraphicsWinTest, ATypedValueIsFilteredAndCommittedInsideAGesture)
{
    HWND window = Open();
    PromptingControl();
    const int fontsBefore = w32test::LiveFonts();
    DoubleClick(230, 120);
    HWND entry = editor->GetTextEntryWindow();
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(window, GetParent(entry));
    EXPECT_EQ(IGraphicsWin::kTextEntryId, GetWindowLongPtrA(entry, GWLP_ID));
    EXPECT_EQ("-3", EntryText()) << "the value 3 with its display negated";
    const LRESULT selection = SendMessageA(entry, EM_GETSEL, 0, 0);
    EXPECT_EQ(0, LOWORD(static_cast<WPARAM>(selection)));
    EXPECT_EQ(2, HIWORD(static_cast<WPARAM>(selection))) << "all of it selected";
    RECT r{};
    GetWindowRect(entry, &r);
    EXPECT_EQ(31, r.right - r.left) << "30 x 16 around the control's centre, one more each way";
    EXPECT_EQ(17, r.bottom - r.top);
    EXPECT_EQ(IGraphicsWin::kEntryEditing, editor->GetTextEntryState());
    EXPECT_EQ(fontsBefore + 1, w32test::LiveFonts());

    // Clearing the log leaves only the events of the commit.
    log->Clear();
    w32test::Type("ab-1.5");
    EXPECT_EQ("-1.5", EntryText()) << "letters are not typed into a number";
    w32test::KeyPress(VK_BACK);
    w32test::Type("25");
    EXPECT_EQ("-1.25", EntryText()) << "Backspace works, and the entry holds at most 7 characters";
    w32test::KeyPress(VK_RETURN);
    EXPECT_TRUE(log->events.empty()) << "carried out at the next tick";
    w32test::Advance(40);
    EXPECT_EQ(nullptr, editor->GetTextEntryWindow());
    EXPECT_FALSE(IsWindow(entry));
    EXPECT_EQ(fontsBefore, w32test::LiveFonts()) << "the entry's font is freed";
    EXPECT_EQ((std::vector<std::string>{"begin 2", "perform 2 0.013", "end 2"}), log->events);
    EXPECT_DOUBLE_EQ(1.25, controller->GetParam(2)->GetValue());
}

TEST_F(IGraphicsWinTest, EscapeOrAClickInTheEditorCancelsAndNothingRedrawsMeanwhile)
{
    HWND window = Open();
    editor->AttachControl(new ProbeControl(controller, IRECT(600, 100, 650, 150), 0));
    PromptingControl();
    // One tick first lets the initial paint happen, so the blit log cleared below starts empty.
    w32test::Advance(40);
    DoubleClick(230, 120);
    w32test::ClearBlitLog(window);
    // A parameter change on another control during typing would normally cause a redraw. Over the
    // five ticks in 200 ms, no blit happens while the entry is open.
    controller->setParamNormalized(0, 0.9);
    w32test::Advance(200);
    EXPECT_TRUE(w32test::BlitLog(window).empty()) << "no redraw while the user types";
    w32test::KeyPress(VK_ESCAPE);
    // Escape closes the entry at the next tick. Drawing resumes on the tick after that.
    w32test::Advance(40);
    EXPECT_EQ(nullptr, editor->GetTextEntryWindow());
    w32test::Advance(40);
    EXPECT_FALSE(w32test::BlitLog(window).empty()) << "drawing resumes";

    DoubleClick(230, 120);
    ASSERT_NE(nullptr, editor->GetTextEntryWindow());
    log->Clear();
    w32test::Type("7");
    // A click elsewhere in the editor cancels the entry. The typed 7 is never performed.
    w32test::Click(kHostX + 700, kHostY + 250);
    w32test::Advance(40);
    EXPECT_EQ(nullptr, editor->GetTextEntryWindow());
    EXPECT_TRUE(log->events.empty()) << "a click in the editor cancels";
}

TEST_F(IGraphicsWinTest, TheEntryPaintsInItsControlsColours)
{
    Open();
    ProbeControl* control = PromptingControl();
    // The entry takes its background and text colours from the control's IText.
    control->GetText().textEntryBackground = IColor(255, 10, 20, 30);
    control->GetText().textEntryForeground = IColor(255, 200, 210, 220);
    DoubleClick(230, 120);
    w32test::Pump();
    const w32test::EditPaint paint = w32test::LastEditPaint(editor->GetTextEntryWindow());
    EXPECT_EQ(RGB(10, 20, 30), paint.backgroundColor);
    EXPECT_EQ(RGB(200, 210, 220), paint.textColor);
    EXPECT_EQ(OPAQUE, paint.backgroundMode);
    EXPECT_EQ(GetStockObject(DC_BRUSH), paint.brush);
    // Closes the entry from code; like the other ways out, it takes effect at the next tick.
    editor->ForceEndUserEdit();
    w32test::Advance(40);
    EXPECT_EQ(nullptr, editor->GetTextEntryWindow());
}

// Each menu level gets a block of command ids after its parent's block. The top level's five items
// take 0 .. 4, the submenu's two take 5 and 6, and the nested menu's item takes 7. A scripted path
// such as {1, 1, 0} picks top item 1 (sub), then sub's item 1 (c), then nested item 0 (d). The
// call returns the menu that owns the chosen item, and only that menu records a chosen index.
// Checked, separator, disabled and title items keep their Win32 flags, and a disabled item cannot
// be chosen.
TEST_F(IGraphicsWinTest, MenuItemsTakeIdsInBlocksAndAChoiceReturnsItsOwnMenu)
{
    HWND window = Open();
    IPopupMenu menu;
    menu.SetPrefix(IPopupMenu::kPrefixTwoDigits);
    menu.AddItem("a", IPopupMenuItem::kChecked);
    auto* sub = new IPopupMenu;
    sub->AddItem("b");
    auto* nested = new IPopupMenu;
    nested->AddItem("d");
    sub->AddItem(new IPopupMenuItem("c", IPopupMenuItem::kNoFlags, nested));
    menu.AddItem(new IPopupMenuItem("sub", IPopupMenuItem::kNoFlags, sub));
    menu.AddSeparator();
    menu.AddItem("e", IPopupMenuItem::kDisabled);
    menu.AddItem("t", IPopupMenuItem::kTitle);

    IRECT at(10, 10, 10, 10);
    w32test::ScriptMenuChoice({1, 1, 0});
    EXPECT_EQ(nested, editor->CreateIPopupMenu(&menu, &at));
    EXPECT_EQ(0, nested->GetChosenItemIdx());
    EXPECT_EQ(-1, menu.GetChosenItemIdx());
    EXPECT_EQ(-1, sub->GetChosenItemIdx());

    const std::vector<w32test::MenuItemRecord> shown = w32test::LastMenu();
    ASSERT_EQ(5u, shown.size());
    EXPECT_EQ("01: a", shown[0].text);
    EXPECT_EQ(MF_CHECKED, shown[0].flags & MF_CHECKED);
    EXPECT_EQ(0u, shown[0].commandId);
    EXPECT_EQ("02: sub", shown[1].text);
    EXPECT_EQ(MF_SEPARATOR, shown[2].flags);
    EXPECT_EQ(3u, shown[3].commandId);
    EXPECT_EQ(MF_GRAYED, shown[3].flags & MF_GRAYED);
    EXPECT_EQ(MF_DISABLED, shown[4].flags & MF_DISABLED);
    EXPECT_EQ(5u, shown[1].submenu[0].commandId) << "the submenu's block after its parent's";
    EXPECT_EQ(7u, shown[1].submenu[1].submenu[0].commandId);

    w32test::ScriptMenuChoice({1, 0});
    EXPECT_EQ(sub, editor->CreateIPopupMenu(&menu, &at));
    EXPECT_EQ(0, sub->GetChosenItemIdx());
    w32test::ScriptMenuChoice({0});
    EXPECT_EQ(&menu, editor->CreateIPopupMenu(&menu, &at));
    EXPECT_EQ(0, menu.GetChosenItemIdx());
    w32test::ScriptMenuChoice({3});
    EXPECT_EQ(nullptr, editor->CreateIPopupMenu(&menu, &at)) << "a disabled item cannot be chosen";

    RECT dirty{};
    // After a menu closes, the whole editor is invalidated.
    ASSERT_TRUE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_EQ(920, dirty.right) << "the whole editor is painted after a menu";
}

TEST_F(IGraphicsWinTest, MenuNumberingFollowsThePrefix)
{
    Open();
    const std::pair<int, const char*> cases[] = {{IPopupMenu::kNoPrefix, "x"},
                                                 {IPopupMenu::kPrefixOneDigit, "1: x"},
                                                 {IPopupMenu::kPrefixTwoDigits, "01: x"},
                                                 {IPopupMenu::kPrefixThreeDigits, "001: x"}};
    // With no choice scripted, the menu returns null. Only the item's text, with the prefix
    // numbering, is checked.
    for (const auto& c : cases)
    {
        IPopupMenu menu;
        menu.SetPrefix(c.first);
        menu.AddItem("x");
        IRECT at(0, 0, 0, 0);
        EXPECT_EQ(nullptr, editor->CreateIPopupMenu(&menu, &at)) << "nothing chosen";
        EXPECT_EQ(c.second, w32test::LastMenu()[0].text);
    }
}

// The extension list "txt wav" becomes the filter *.txt;*.wav, and its first entry becomes the
// default extension. An empty folder starts the dialog on the desktop. On success, the file
// receives the full path and the folder receives everything up to and including the last
// backslash. Saving asks before overwriting, and opening requires an existing file. With no window
// open, no dialog is shown and the file is emptied.
TEST_F(IGraphicsWinTest, TheFileDialogGetsAFilterAFolderAndABoundedName)
{
    Open();
    StringBuffer file("preset.txt");
    StringBuffer folder;
    w32test::ScriptFileDialog("C:\\Presets\\Mine.txt");
    editor->PromptForFile(&file, IGraphics::kFileSave, &folder, "txt wav");
    EXPECT_STREQ("C:\\Presets\\Mine.txt", file.Get());
    EXPECT_STREQ("C:\\Presets\\", folder.Get());
    const w32test::CallRecord call = w32test::Calls().back();
    EXPECT_EQ("GetSaveFileNameA", call.function);
    EXPECT_EQ(editor->GetWindow(), call.owner);
    EXPECT_EQ("*.txt;*.wav|*.txt;*.wav", call.texts[0]);
    EXPECT_EQ("preset.txt", call.texts[1]);
    EXPECT_EQ("C:\\Users\\Engineer\\Desktop", call.texts[2]) << "an empty folder starts on the desktop";
    EXPECT_EQ("txt", call.texts[3]);
    EXPECT_EQ(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, call.flags);

    // A 400-character name is cut to fit the dialog's buffer. The unscripted dialog is cancelled
    // and leaves the file empty.
    file.Set(std::string(400, 'x').c_str());
    editor->PromptForFile(&file, IGraphics::kFileOpen, &folder, "wav");
    EXPECT_STREQ("", file.Get()) << "cancelled";
    EXPECT_EQ(254u, w32test::Calls().back().texts[1].size()) << "a long name is cut to the buffer";
    EXPECT_EQ(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, w32test::Calls().back().flags);

    editor->CloseWindow();
    file.Set("kept?");
    editor->PromptForFile(&file, IGraphics::kFileOpen, &folder, "wav");
    EXPECT_STREQ("", file.Get()) << "no window, no dialog";
}

// A chosen folder gets a trailing backslash. The second, unscripted prompt empties the folder. The
// colour dialog replaces only red, green and blue and keeps the alpha of 77. With the window
// closed, the colour prompt returns false even with an answer scripted.
TEST_F(IGraphicsWinTest, TheFolderAndColourDialogsAnswerAsTheUserDid)
{
    Open();
    StringBuffer folder("old");
    w32test::ScriptFolderDialog("D:\\Sounds");
    editor->PromptForDirectory(&folder);
    EXPECT_STREQ("D:\\Sounds\\", folder.Get());
    const w32test::CallRecord browse = w32test::Calls().back();
    EXPECT_EQ("Choose a Directory", browse.texts[0]);
    EXPECT_EQ(BIF_NEWDIALOGSTYLE | BIF_EDITBOX, browse.flags);
    editor->PromptForDirectory(&folder);
    EXPECT_STREQ("", folder.Get());

    IColor color(77, 1, 2, 3);
    w32test::ScriptColorDialog(true, RGB(40, 50, 60));
    EXPECT_TRUE(editor->PromptForColor(&color, "Knob colour"));
    EXPECT_EQ(IColor(77, 40, 50, 60), color);
    EXPECT_EQ("Knob colour", w32test::LastColorDialogTitle());
    EXPECT_EQ(CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR,
              w32test::Calls().back().flags);
    EXPECT_FALSE(editor->PromptForColor(&color, nullptr));
    editor->CloseWindow();
    w32test::ScriptColorDialog(true, RGB(1, 1, 1));
    EXPECT_FALSE(editor->PromptForColor(&color, nullptr));
}

TEST_F(IGraphicsWinTest, StandardFoldersAndThePluginsOwnFolder)
{
    // No window is needed: the paths come from the module's file path and the system folders.
    editor = MakeEditor();
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0xA000));
    // The handle is only a key for SetModulePath, which gives this module a file path.
    editor->SetHInstance(module);
    w32test::SetModulePath(module, "C:\\Program Files\\Common Files\\Avid\\Tolvan EQ.aaxplugin");
    StringBuffer path;
    editor->HostPath(&path);
    EXPECT_STREQ("C:\\Program Files\\Avid\\Pro Tools\\", path.Get());
    // The plugin path is the module's folder, including the trailing backslash.
    editor->PluginPath(&path);
    EXPECT_STREQ("C:\\Program Files\\Common Files\\Avid\\", path.Get());
    editor->DesktopPath(&path);
    EXPECT_STREQ("C:\\Users\\Engineer\\Desktop", path.Get());
    editor->VST3PresetsPath(&path, false);
    EXPECT_STREQ("C:\\Users\\Engineer\\Documents\\VST3 Presets\\Quorindal\\Tolvan EQ", path.Get());
    editor->VST3PresetsPath(&path, true);
    EXPECT_STREQ("C:\\ProgramData\\VST3 Presets\\Quorindal\\Tolvan EQ", path.Get());
    editor->AppSupportPath(&path, false);
    EXPECT_STREQ("C:\\Users\\Engineer\\AppData\\Local", path.Get());
    editor->SandboxSafeAppSupportPath(&path);
    EXPECT_STREQ("C:\\Users\\Engineer\\AppData\\Local", path.Get());
    editor->AppSupportPath(&path, true);
    EXPECT_STREQ("C:\\ProgramData", path.Get());
    // With an empty documents folder, the VST3 presets path comes back empty.
    w32test::SetFolder(CSIDL_PERSONAL, "");
    editor->VST3PresetsPath(&path, false);
    EXPECT_STREQ("", path.Get()) << "no documents folder, no path";
}

TEST_F(IGraphicsWinTest, RevealingAPathQuotesItAndRefusesAQuoteInIt)
{
    Open();
    StringBuffer path("C:\\Presets");
    EXPECT_TRUE(editor->RevealPathInExplorer(&path, true));
    const w32test::CallRecord call = w32test::Calls().back();
    EXPECT_EQ("ShellExecuteA", call.function);
    EXPECT_EQ((std::vector<std::string>{"open", "explorer.exe", "/select,\"C:\\Presets\\\"",
                                        "C:\\Windows\\system32\\"}),
              call.texts);
    EXPECT_EQ(static_cast<DWORD>(SW_SHOWNORMAL), call.flags);
    w32test::ScriptShellExecuteResult(2);
    EXPECT_FALSE(editor->RevealPathInExplorer(&path, false)) << "the shell's failure";
    EXPECT_EQ("\"C:\\Presets\\\"", w32test::Calls().back().texts[2]);

    const size_t calls = w32test::Calls().size();
    StringBuffer hostile("C:\\x\" /e,C:\\Windows");
    EXPECT_FALSE(editor->RevealPathInExplorer(&hostile, true));
    StringBuffer empty;
    EXPECT_FALSE(editor->RevealPathInExplorer(&empty, true));
    EXPECT_EQ(calls, w32test::Calls().size());
}

TEST_F(IGraphicsWinTest, MessageBoxesBelongToTheHostsTopWindow)
{
    Open();
    // The message box's result is passed straight back to the caller.
    w32test::ScriptMessageBoxResult(IDCANCEL);
    EXPECT_EQ(IDCANCEL, editor->ShowMessageBox("Really?", "Tolvan EQ", MB_OKCANCEL));
    const w32test::CallRecord call = w32test::Calls().back();
    EXPECT_EQ(hostWindow->Handle(), call.owner);
    EXPECT_EQ((std::vector<std::string>{"Really?", "Tolvan EQ"}), call.texts);
    EXPECT_EQ(MB_OKCANCEL, call.flags);

    editor->CloseWindow();
    // The host's top window, once found, is still known after the editor's window has closed.
    EXPECT_EQ(hostWindow->Handle(), editor->GetMainWnd()) << "kept once found";
    IGraphicsWin fresh(controller, 100, 100);
    EXPECT_EQ(nullptr, fresh.GetMainWnd()) << "never opened, nothing known";
}

// Hiding twice lowers the show count only once, to -1. Showing puts the cursor back at (300, 200),
// where it was hidden, and restores the count to 0. A second show changes nothing.
TEST_F(IGraphicsWinTest, AHiddenCursorComesBackWhereItWas)
{
    Open();
    w32test::MoveTo(300, 200);
    editor->HideMouseCursor(true);
    editor->HideMouseCursor(true);
    EXPECT_EQ(-1, w32test::CursorShowCount());
    w32test::MoveTo(10, 10);
    editor->ShowMouseCursor();
    EXPECT_EQ(0, w32test::CursorShowCount());
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(300, p.x);
    EXPECT_EQ(200, p.y);
    editor->ShowMouseCursor();
    EXPECT_EQ(0, w32test::CursorShowCount());
}

TEST_F(IGraphicsWinTest, OnlyPngResourcesOfTheModuleLoad)
{
    editor = MakeEditor();
    editor->SetHInstance(GraphicsTestModule());
    // Only PNG resources of the module load. The name must end in .png, in any letter case: a .bmp
    // name, a name without the dot, a null name and an unknown id all give null.
    std::unique_ptr<LICE_IBitmap> png(editor->OSLoadBitmap(testartwork::kMeterId, "VU.PNG"));
    ASSERT_NE(nullptr, png);
    EXPECT_EQ(86, png->getWidth());
    EXPECT_EQ(nullptr, editor->OSLoadBitmap(testartwork::kMeterId, "vu.bmp"));
    EXPECT_EQ(nullptr, editor->OSLoadBitmap(testartwork::kMeterId, "png"));
    EXPECT_EQ(nullptr, editor->OSLoadBitmap(testartwork::kMeterId, nullptr));
    EXPECT_EQ(nullptr, editor->OSLoadBitmap(999, "missing.png"));
}
