/*
 * Checks an EDIT child under a recorder-class parent: typing into a selection under a length
 * limit, deleting with backspace, cut-off WM_GETTEXT, and painting that asks the parent for
 * colours while the set font stays. SetUp makes the parent before the edit because the edit is its
 * child. TearDown destroys the parent, which takes the edit with it, before unregistering "Rec",
 * so the fixture's final Reset finds nothing left.
 */
#include "W32Fixture.h"

using namespace w32test;

namespace
{
class EditControlTest : public W32Fixture
{
protected:
    void SetUp() override
    {
        W32Fixture::SetUp();
        RegisterRecorder("Rec");
        parent =
            CreateWindowExA(0, "Rec", "p", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        edit = CreateWindowExA(0, "EDIT", "12.5", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 40, 16,
                               parent, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(parent);
        UnregisterClassA("Rec", nullptr);
        W32Fixture::TearDown();
    }
    std::string Text() const
    {
        char text[64] = {};
        // WM_GETTEXT writes at most 63 characters plus a terminator into the zeroed buffer, so the
        // array always converts to a terminated string.
        SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
};
} // namespace

TEST_F(EditControlTest, TypingReplacesTheSelectionWithinTheLimit)
{
    EXPECT_EQ("12.5", Text());
    // Select all of "12.5" and then cap the text at 4 characters, so typing first replaces the
    // selection and then stops at the limit: "-3.25" leaves "-3.2".
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    SetFocus(edit);
    Type("-3.25");
    EXPECT_EQ("-3.2", Text());
    KeyPress(VK_BACK);
    EXPECT_EQ("-3.", Text());
    // Selecting only the first character makes backspace delete that selection, not the character
    // before the caret, so "-3." becomes "3.".
    SendMessageA(edit, EM_SETSEL, 0, 1);
    KeyPress(VK_BACK);
    EXPECT_EQ("3.", Text());
    EXPECT_EQ(2, SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
    char shortBuffer[2];
    // A 2-byte buffer holds one character and the terminator, so the call copies "3" and returns 1
    // although the text is 2 long.
    EXPECT_EQ(1, SendMessageA(edit, WM_GETTEXT, sizeof shortBuffer, reinterpret_cast<LPARAM>(shortBuffer)));
}

TEST_F(EditControlTest, PaintingAsksTheParentForColoursAndKeepsTheFont)
{
    HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Verdana");
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessageA(edit, WM_GETFONT, 0, 0));
    // Clear the log so only the messages caused by this pump are counted.
    Recorder::Log().clear();
    Pump();
    const std::vector<UINT> messages = Recorder::Messages(parent);
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), WM_CTLCOLOREDIT));
    DeleteObject(font);
}
