/*
 * Checks mouse and keyboard routing. A host window of a plain class sits at screen (100, 100),
 * 300x200. Its CS_DBLCLKS child sits at client (10, 10), so at screen (110, 110), 100x50. Clicks
 * are found in screen coordinates and reach the window under the pointer in its client
 * coordinates. Further tests cover capture, double-click timing, modifier state, wheel routing,
 * focus, leave tracking and the cursor. SetUp pumps and then clears the log, so each test sees
 * only the messages it causes.
 */
#include "W32Fixture.h"

using namespace w32test;

namespace
{
// A host window at (100, 100) with a CS_DBLCLKS child at (10, 10) inside it.
class InputTest : public W32Fixture
{
protected:
    void SetUp() override
    {
        W32Fixture::SetUp();
        RegisterRecorder("Rec", CS_DBLCLKS);
        // "Plain" uses the same recording procedure but has no CS_DBLCLKS, so host messages are
        // logged and the host never gets double clicks.
        WNDCLASSA plain{};
        plain.lpfnWndProc = Recorder::Proc;
        plain.lpszClassName = "Plain";
        RegisterClassA(&plain);
        host = CreateWindowExA(0, "Plain", "host", WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
        child = CreateWindowExA(0, "Rec", "child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, host, nullptr,
                                nullptr, nullptr);
        Pump();
        Recorder::Log().clear();
    }
    void TearDown() override
    {
        DestroyWindow(host);
        UnregisterClassA("Rec", nullptr);
        UnregisterClassA("Plain", nullptr);
        W32Fixture::TearDown();
    }

    std::vector<Recorder::Message> MouseMessages(HWND window) const
    {
        std::vector<Recorder::Message> found;
        for (const Recorder::Message& m : Recorder::Log())
        {
            // The range from WM_MOUSEMOVE to WM_MOUSEWHEEL includes every button message, so
            // moves, clicks and wheels are all kept.
            if (m.window == window && m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL)
                found.push_back(m);
        }
        return found;
    }

    HWND host = nullptr;
    HWND child = nullptr;
};
} // namespace

TEST_F(InputTest, ClicksGoToTheWindowUnderThePointerInClientCoordinates)
{
    // Screen (115, 120) minus the child's origin (110, 110) gives client (5, 10).
    Click(115, 120);
    const auto messages = MouseMessages(child);
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ(WM_MOUSEMOVE, messages[0].message);
    EXPECT_EQ(WM_LBUTTONDOWN, messages[1].message);
    EXPECT_EQ(MK_LBUTTON, messages[1].wParam);
    EXPECT_EQ(5, GET_X_LPARAM(messages[1].lParam));
    EXPECT_EQ(10, GET_Y_LPARAM(messages[1].lParam));
    EXPECT_EQ(WM_LBUTTONUP, messages[2].message);
    EXPECT_EQ(0u, messages[2].wParam);

    // (250, 250) is outside the child (x 110..210, y 110..160), so the child still has only the
    // three earlier messages.
    Click(250, 250);
    EXPECT_EQ(3u, MouseMessages(child).size()) << "outside every window: nobody hears it";
}

TEST_F(InputTest, TheCaptureTakesTheMouseEvenOutsideWithNegativeCoordinates)
{
    SetCapture(child);
    EXPECT_EQ(child, GetCapture());
    // The pointer is left of and above the child, yet the capture gets the move: (100, 105) minus
    // (110, 110) is (-10, -5).
    MoveTo(100, 105);
    const auto messages = MouseMessages(child);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(-10, GET_X_LPARAM(messages[0].lParam));
    EXPECT_EQ(-5, GET_Y_LPARAM(messages[0].lParam));
    ReleaseCapture();
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(InputTest, ASecondQuickClickOnADoubleClickClassIsADoubleClick)
{
    Click(120, 120);
    // 200 ms apart, and one pixel off, is still close enough for a double click; the 501 ms case
    // below is not.
    Advance(200);
    Click(121, 121);
    std::vector<UINT> kinds;
    for (const auto& m : MouseMessages(child))
    {
        if (m.message != WM_MOUSEMOVE)
            kinds.push_back(m.message);
    }
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}), kinds);

    Recorder::Log().clear();
    Advance(200);
    Click(121, 121);
    // After the log is cleared, index 0 is this click's move, so index 1 is its button message, a
    // plain down after a completed double click.
    EXPECT_EQ(WM_LBUTTONDOWN, MouseMessages(child)[1].message) << "a third click starts again";

    Recorder::Log().clear();
    Click(250, 150); // on the host, whose class has no double clicks
    Click(250, 150);
    for (const auto& m : MouseMessages(host))
        EXPECT_NE(WM_LBUTTONDBLCLK, m.message);

    Recorder::Log().clear();
    Click(120, 120);
    Advance(501);
    Click(120, 120);
    // Indices 0..2 are the first click's move, down and up, and 3 is the second click's move, so 4
    // is the second down.
    EXPECT_EQ(WM_LBUTTONDOWN, MouseMessages(child)[4].message) << "too slow";
}

TEST_F(InputTest, ModifiersReachTheKeyStateAndAltTheAsyncState)
{
    HoldKey(VK_SHIFT, true);
    HoldKey(VK_CONTROL, true);
    HoldKey(VK_MENU, true);
    MoveTo(120, 120);
    Press(Button::Right);
    // Alt has no MK_ flag, so wParam carries only the right button, shift and control, and Alt is
    // read from the high bit of GetAsyncKeyState.
    EXPECT_EQ(MK_RBUTTON | MK_SHIFT | MK_CONTROL, MouseMessages(child).back().wParam);
    EXPECT_NE(0, GetAsyncKeyState(VK_MENU) & 0x8000);
    Release(Button::Right);
    HoldKey(VK_MENU, false);
    EXPECT_EQ(0, GetAsyncKeyState(VK_MENU));
}

TEST_F(InputTest, TheWheelGoesToTheFocusInScreenCoordinatesAndUpToTheParent)
{
    SetFocus(child);
    MoveTo(130, 140);
    Recorder::Log().clear();
    // -240 is two wheel notches of 120 each; lParam keeps the screen position (130, 140), not
    // client coordinates.
    Wheel(-240);
    std::vector<Recorder::Message> wheels;
    for (const auto& m : Recorder::Log())
    {
        if (m.message == WM_MOUSEWHEEL)
            wheels.push_back(m);
    }
    ASSERT_EQ(2u, wheels.size()) << "the child's default handling passes it on";
    EXPECT_EQ(child, wheels[0].window);
    EXPECT_EQ(host, wheels[1].window);
    EXPECT_EQ(-240, GET_WHEEL_DELTA_WPARAM(wheels[0].wParam));
    EXPECT_EQ(130, GET_X_LPARAM(wheels[0].lParam));
    EXPECT_EQ(140, GET_Y_LPARAM(wheels[0].lParam));
}

TEST_F(InputTest, FocusChangesAreAnnouncedAndKeysGoToTheFocus)
{
    SetFocus(host);
    Recorder::Log().clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(host, SetFocus(child));
    EXPECT_EQ((std::vector<UINT>{WM_KILLFOCUS}), Recorder::Messages(host));
    EXPECT_EQ((std::vector<UINT>{WM_SETFOCUS}), Recorder::Messages(child));

    Recorder::Log().clear();
    KeyPress('A');
    // Without shift, 'A' yields the character 'a', so the typed characters read "ab-1.5".
    Type("b-1.5");
    std::string typed;
    for (const auto& m : Recorder::Log())
    {
        if (m.message == WM_CHAR)
            typed += static_cast<char>(m.wParam);
    }
    EXPECT_EQ("ab-1.5", typed);
    EXPECT_EQ(WM_KEYDOWN, Recorder::Messages(child).front());
    EXPECT_EQ(WM_KEYUP, Recorder::Messages(child).back());

    DestroyWindow(child);
    EXPECT_EQ(nullptr, GetFocus());
    KeyPress(VK_SPACE); // nobody has the focus: dropped
}

TEST_F(InputTest, TrackedWindowsHearWhenThePointerLeaves)
{
    MoveTo(120, 120);
    // Only TME_LEAVE is asked for on the child, so a leave comes only when the pointer exits the
    // child.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, child, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    MoveTo(125, 125);
    const auto before = Recorder::Messages(child);
    EXPECT_EQ(0, std::count(before.begin(), before.end(), WM_MOUSELEAVE));
    MoveTo(250, 150);
    const auto messages = Recorder::Messages(child);
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), WM_MOUSELEAVE));
    // The request was used up by the first leave, so going back in and out again without a new
    // request gives no second WM_MOUSELEAVE.
    MoveTo(120, 120);
    MoveTo(250, 150);
    const auto after = Recorder::Messages(child);
    EXPECT_EQ(1, std::count(after.begin(), after.end(), WM_MOUSELEAVE)) << "one leave per request";
}

TEST_F(InputTest, CursorPositionAndVisibilityCount)
{
    SetCursorPos(5, 6);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(5, p.x);
    EXPECT_EQ(6, p.y);
    // ShowCursor returns the new display count: it starts at 0, hiding makes it -1 and showing
    // brings it back to 0.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(0, ShowCursor(TRUE));
    EXPECT_NE(nullptr, LoadCursorA(nullptr, IDC_ARROW));
}
