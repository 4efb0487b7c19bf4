/*
 * Checks menus and shell dialogs whose answers come from a script queued before each call.
 * TrackPopupMenu follows a scripted path of item indices and posts the chosen item's id to the
 * owner as WM_COMMAND, which ChosenCommand takes from the queue. Message boxes, file, folder and
 * colour dialogs, folder paths, the module name and ShellExecute answer from the script. Calls()
 * keeps the texts each dialog was given.
 */
#include "W32Fixture.h"

using namespace w32test;

namespace
{
class MenusAndShellTest : public W32Fixture
{
protected:
    void SetUp() override
    {
        W32Fixture::SetUp();
        RegisterRecorder("Rec");
        owner =
            CreateWindowExA(0, "Rec", "owner", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        UnregisterClassA("Rec", nullptr);
        W32Fixture::TearDown();
    }
    // "a" (1), a submenu with "b" (2) and a greyed "c" (3), a separator, "d" (4).
    HMENU MakeMenu()
    {
        HMENU sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 2, "b");
        AppendMenuA(sub, MF_STRING | MF_GRAYED, 3, "c");
        HMENU top = CreatePopupMenu();
        AppendMenuA(top, MF_STRING | MF_CHECKED, 1, "a");
        AppendMenuA(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
        AppendMenuA(top, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(top, MF_STRING, 4, "d");
        return top;
    }
    // Returns -1 when no WM_COMMAND is queued for the owner; otherwise it removes the message and
    // returns its low word, the item id.
    int ChosenCommand()
    {
        MSG msg{};
        return PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE) ? LOWORD(msg.wParam) : -1;
    }

    HWND owner = nullptr;
};
} // namespace

TEST_F(MenusAndShellTest, TrackPopupMenuPostsTheScriptedChoiceAndRecordsTheMenu)
{
    struct Case
    {
        std::vector<int> path;
        int command; // -1: nothing posted
    };
    // Each path indexes the top menu, then the submenu: {0} picks "a" (1), {1, 0} picks "b" (2),
    // and {3} picks "d" (4). A greyed item, the separator, the submenu itself, index 9 and an
    // empty path post nothing.
    const Case cases[] = {{{0}, 1},  {{1, 0}, 2}, {{1, 1}, -1}, {{2}, -1},
                          {{1}, -1}, {{3}, 4},    {{9}, -1},    {{}, -1}};
    for (const Case& c : cases)
    {
        HMENU menu = MakeMenu();
        ScriptMenuChoice(c.path);
        EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTBUTTON, 0, 0, 0, owner, nullptr));
        EXPECT_EQ(c.command, ChosenCommand()) << ::testing::PrintToString(c.path);
        // A new menu is made for each case, and destroying the top menu must also free the
        // submenu, or TearDown's Reset would list it.
        EXPECT_TRUE(DestroyMenu(menu)) << "its submenu goes with it";
    }
    // Only the last tracked menu is recorded, with its four top items and the submenu's two.
    const std::vector<MenuItemRecord> shown = LastMenu();
    ASSERT_EQ(4u, shown.size());
    EXPECT_EQ(MF_CHECKED, shown[0].flags & MF_CHECKED);
    ASSERT_EQ(2u, shown[1].submenu.size());
    EXPECT_EQ("c", shown[1].submenu[1].text);
    EXPECT_EQ(MF_SEPARATOR, shown[2].flags);
    // One menu is shown for each of the eight cases, including those that post nothing.
    EXPECT_EQ(8, MenusShown());
}

TEST_F(MenusAndShellTest, DialogsRecordTheirCallsAndAnswerFromTheScript)
{
    ScriptMessageBoxResult(IDNO);
    EXPECT_EQ(IDNO, MessageBoxA(owner, "text", "caption", MB_YESNO));

    char file[16] = "start.txt";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // The filter is a double-terminated list of pairs; the record below shows the pairs joined
    // with '|'.
    ofn.lpstrFilter = "*.txt\0*.txt\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    EXPECT_FALSE(GetOpenFileNameA(&ofn)) << "cancelled";
    // The scripted path is 27 characters and the buffer holds 16, so the dialog fails;
    // "C:\\a\\b.txt" is 10 and fits.
    ScriptFileDialog("C:\\a\\much-too-long-name.txt");
    EXPECT_FALSE(GetSaveFileNameA(&ofn)) << "does not fit the buffer";
    ScriptFileDialog("C:\\a\\b.txt");
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ("C:\\a\\b.txt", file);
    // nFileOffset is the index of the file part "b.txt" after "C:\\a\\", so 5.
    EXPECT_EQ(5, ofn.nFileOffset);

    ScriptFolderDialog("C:\\Presets");
    char name[MAX_PATH];
    BROWSEINFOA browse{owner, nullptr, name, "Pick", BIF_EDITBOX, nullptr, 0, 0};
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    ASSERT_NE(nullptr, chosen);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(chosen, path));
    EXPECT_STREQ("C:\\Presets", path);
    // The returned item list is freed here so that nothing stays for TearDown.
    CoTaskMemFree(chosen);

    const std::vector<CallRecord> calls = Calls();
    // Five records: the message box, the open dialog, two save dialogs and the folder dialog,
    // whose title "Pick" is at index 4.
    ASSERT_EQ(5u, calls.size());
    EXPECT_EQ("MessageBoxA", calls[0].function);
    EXPECT_EQ((std::vector<std::string>{"text", "caption"}), calls[0].texts);
    EXPECT_EQ("*.txt|*.txt", calls[1].texts[0]);
    EXPECT_EQ("start.txt", calls[1].texts[1]);
    EXPECT_EQ("GetSaveFileNameA", calls[2].function);
    EXPECT_EQ("Pick", calls[4].texts[0]);
}

TEST_F(MenusAndShellTest, TheColourDialogRunsItsHookAndTheFoldersAreScripted)
{
    CHOOSECOLORA chooser{};
    chooser.hwndOwner = owner;
    chooser.Flags = CC_ENABLEHOOK;
    // A lambda that captures nothing converts to the hook's function pointer; it retitles the
    // dialog on WM_INITDIALOG, which LastColorDialogTitle then reports.
    chooser.lpfnHook = [](HWND dialog, UINT message, WPARAM, LPARAM) -> UINT_PTR
    {
        if (message == WM_INITDIALOG)
            SetWindowTextA(dialog, "Pick a colour");
        return 0;
    };
    ScriptColorDialog(true, RGB(1, 2, 3));
    EXPECT_TRUE(ChooseColorA(&chooser));
    EXPECT_EQ(RGB(1, 2, 3), chooser.rgbResult);
    EXPECT_EQ("Pick a colour", LastColorDialogTitle());
    EXPECT_FALSE(ChooseColorA(&chooser)) << "the script answers once";

    char path[MAX_PATH];
    EXPECT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path));
    // An empty folder path makes the lookup for that folder fail.
    SetFolder(CSIDL_DESKTOP, "");
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOP, FALSE));
    char module[8];
    // "C:\\Prog" is 7 characters plus the terminator; a return equal to the buffer size shows the
    // name was cut.
    EXPECT_EQ(8u, GetModuleFileNameA(nullptr, module, sizeof module)) << "cut to the buffer, as Win32 does";
    EXPECT_STREQ("C:\\Prog", module);
    ScriptShellExecuteResult(2);
    // ShellExecuteA returns its result code in an HINSTANCE, so it is cast back to an integer to
    // compare with the scripted 2.
    EXPECT_EQ(2, reinterpret_cast<std::intptr_t>(ShellExecuteA(owner, "open", "x", "", "", SW_SHOWNORMAL)));
}
