/*
 * Checks the window manager. Classes are kept per module and matched without letter case. Child
 * windows carry create parameters and positions, and destruction runs from the parent down. Window
 * longs, text and procedure can be replaced, update regions merge and clip, and timers run on a
 * simulated clock. Posted messages queue until pumped, and Reset lists what a test leaves behind.
 * Module gives distinct HINSTANCE values so registrations for different modules can be told apart.
 */
#include "W32Fixture.h"

#include <algorithm>

using namespace w32test;

namespace
{
HINSTANCE Module(int n)
{
    // Each n gives a distinct non-null value, for example 1 gives 0x7001.
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x7000 + n));
}

bool Has(const std::vector<UINT>& messages, UINT message)
{
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

class WindowManagerTest : public W32Fixture
{
};
} // namespace

TEST_F(WindowManagerTest, ClassesAreKeptPerModuleWithoutLetterCaseAndOutliveNoWindow)
{
    ASSERT_NE(0, RegisterRecorder("Thing", CS_DBLCLKS, Module(1)));
    // "THING" equals "Thing" when case is ignored, so it is refused for Module(1) but accepted as
    // "thing" for Module(2).
    EXPECT_EQ(0, RegisterRecorder("THING", 0, Module(1))) << "already registered for that module";
    EXPECT_NE(0, RegisterRecorder("thing", 0, Module(2)));
    EXPECT_EQ(2, RegisteredClasses());
    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfo(Module(1), "Thing", &info));
    EXPECT_EQ(CS_DBLCLKS, info.style);

    // Lowercase "thing" with Module(1) finds the class registered as "Thing" for that module.
    HWND window =
        CreateWindowExA(0, "thing", "t", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, Module(1), nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(UnregisterClassA("Thing", Module(1))) << "Win32 refuses while a window of the class exists";
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("Thing", Module(1)));
    EXPECT_FALSE(UnregisterClassA("Thing", Module(1)));
    EXPECT_TRUE(UnregisterClassA("thing", Module(2)));
    EXPECT_EQ(2, ClassRegistrations("Thing") + ClassRegistrations("thing"));
    EXPECT_FALSE(UnregisterClassA("EDIT", nullptr)) << "system classes stay";
}

TEST_F(WindowManagerTest, ChildWindowsCarryCreateParamsPositionsAndDieWithTheirParent)
{
    RegisterRecorder("Rec");
    int payload = 7;
    HWND top =
        CreateWindowExA(0, "Rec", "top", WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // For a child, the menu argument is its id, so 99 comes back from GWLP_ID.
    HWND child = CreateWindowExA(0, "Rec", "child", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, top,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(99)), nullptr, &payload);
    EXPECT_EQ(&payload, Recorder::lastCreateParams);
    EXPECT_EQ(top, Recorder::lastCreateParent);
    HWND grandchild = CreateWindowExA(0, "EDIT", "x", WS_CHILD, 1, 2, 3, 4, child, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && child && grandchild);
    // A WS_CHILD window without a parent and a window of an unregistered class both fail.
    EXPECT_EQ(nullptr,
              CreateWindowExA(0, "Rec", "orphan", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, CreateWindowExA(0, "Nope", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));

    RECT rect{};
    // Top at (100, 50), child at +(10, 20) and grandchild at +(1, 2) put the grandchild at (111,
    // 72), and its size 3x4 ends it at (114, 76).
    GetWindowRect(grandchild, &rect);
    EXPECT_EQ(111, rect.left);
    EXPECT_EQ(72, rect.top);
    EXPECT_EQ(114, rect.right);
    EXPECT_EQ(76, rect.bottom);
    POINT p{111, 72};
    ScreenToClient(grandchild, &p);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    EXPECT_EQ(top, GetAncestor(grandchild, GA_ROOT));
    EXPECT_EQ(child, GetParent(grandchild));
    EXPECT_EQ(99, GetWindowLongPtrA(child, GWLP_ID));
    char name[16];
    EXPECT_EQ(4, GetClassNameA(grandchild, name, sizeof name));
    EXPECT_STREQ("EDIT", name);

    Recorder::Log().clear();
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_FALSE(DestroyWindow(child)) << "a stale handle is never another window";
    const std::vector<UINT> toTop = Recorder::Messages(top);
    const std::vector<UINT> toChild = Recorder::Messages(child);
    // The log was cleared before destroying, so the top window sees only WM_DESTROY followed by
    // WM_NCDESTROY.
    ASSERT_EQ(2u, toTop.size());
    EXPECT_EQ(WM_DESTROY, toTop[0]);
    EXPECT_EQ(WM_NCDESTROY, toTop[1]);
    EXPECT_TRUE(Has(toChild, WM_DESTROY));
    EXPECT_EQ(WM_DESTROY, Recorder::Log().front().message);
    EXPECT_EQ(top, Recorder::Log().front().window) << "the parent hears of it first";
    UnregisterClassA("Rec", nullptr);
}

TEST_F(WindowManagerTest, UserDataProcedureAndTextAreReplaceable)
{
    RegisterRecorder("Rec");
    HWND window = CreateWindowExA(0, "Rec", "title", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // SetWindowLongPtrA returns the previous value, 0 on a new window.
    EXPECT_EQ(0, SetWindowLongPtrA(window, GWLP_USERDATA, 1234));
    EXPECT_EQ(1234, GetWindowLongPtrA(window, GWLP_USERDATA));
    char text[8];
    EXPECT_EQ(5, GetWindowTextA(window, text, sizeof text));
    EXPECT_STREQ("title", text);
    // A 4-byte buffer holds 3 characters and the terminator, so "tit" is copied and 3 returned.
    EXPECT_EQ(3, GetWindowTextA(window, text, 4)) << "cut to the buffer";
    SetWindowTextA(window, "new");
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ("new", text);

    // The counter is static so the lambda captures nothing and converts to a WNDPROC.
    static int calls = 0;
    const WNDPROC replacement = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT
    {
        ++calls;
        return m == WM_USER ? 42 : DefWindowProcA(w, m, wp, lp);
    };
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)));
    // The previous procedure is the class's, Recorder::Proc.
    EXPECT_EQ(Recorder::Proc, previous);
    EXPECT_EQ(42, SendMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(1, calls);
    // Restore the recorder before destroying, so destruction goes through the class procedure
    // again.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    DestroyWindow(window);
    UnregisterClassA("Rec", nullptr);
}

TEST_F(WindowManagerTest, PaintingValidatesAndUnvalidatedPaintsAreCaught)
{
    RegisterRecorder("Rec");
    HWND window =
        CreateWindowExA(0, "Rec", "w", WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    Pump(); // the first paint of a visible window
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(window, &r, FALSE));

    const RECT a{10, 10, 20, 20};
    const RECT b{30, 5, 40, 15};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    // The update region is the bounding box of a and b: left 10, top min(10, 5) = 5, right 40,
    // bottom 20.
    ASSERT_TRUE(GetUpdateRect(window, &r, FALSE));
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(5, r.top);
    EXPECT_EQ(40, r.right);
    EXPECT_EQ(20, r.bottom);
    ValidateRect(window, &b);
    GetUpdateRect(window, &r, FALSE);
    EXPECT_EQ(20, r.right) << "what is left after validating one of the two";

    const RECT outside{90, 40, 200, 200};
    // Validate everything first, so the only invalid area is the new rectangle, clipped to the
    // 100x50 client area.
    ValidateRect(window, nullptr);
    InvalidateRect(window, &outside, FALSE);
    GetUpdateRect(window, &r, FALSE);
    EXPECT_EQ(100, r.right) << "clipped to the client area";
    EXPECT_EQ(50, r.bottom);

    const int before = PaintCount(window);
    UpdateWindow(window);
    // UpdateWindow paints only while something is invalid; the recorder validates, so the second
    // call paints nothing.
    EXPECT_EQ(before + 1, PaintCount(window));
    UpdateWindow(window);
    EXPECT_EQ(before + 1, PaintCount(window)) << "nothing invalid, no paint";

    // The recorder now returns from WM_PAINT without validating, and the driver counts that paint
    // as unvalidated; RegisterRecorder restores the flag for later tests.
    Recorder::validatesPaint = false;
    InvalidateRect(window, nullptr, FALSE);
    Pump();
    EXPECT_EQ(1, UnvalidatedPaints());
    DestroyWindow(window);
    UnregisterClassA("Rec", nullptr);
}

TEST_F(WindowManagerTest, TimersFireInTimeOrderOncePerPeriodAndDieWithTheirWindow)
{
    RegisterRecorder("Rec");
    HWND a = CreateWindowExA(0, "Rec", "a", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExA(0, "Rec", "b", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetTimer(a, 2, 40, nullptr);
    SetTimer(b, 7, 25, nullptr);
    // A 1 ms period is raised to USER_TIMER_MINIMUM, as the listing shows.
    SetTimer(b, 8, 1, nullptr);
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, UINT>>{{7, 25}, {8, USER_TIMER_MINIMUM}}), Timers(b));
    // Killing timer 8 leaves only timers 7 and 2 to fire.
    KillTimer(b, 8);
    Recorder::Log().clear();

    Advance(100);
    std::vector<std::pair<HWND, WPARAM>> ticks;
    for (const Recorder::Message& m : Recorder::Log())
    {
        if (m.message == WM_TIMER)
            ticks.emplace_back(m.window, m.wParam);
    }
    // Timer 7 every 25 ms fires at 25, 50, 75 and 100, and timer 2 every 40 ms fires at 40 and 80,
    // each once and merged in time order.
    const std::vector<std::pair<HWND, WPARAM>> expected{{b, 7}, {a, 2}, {b, 7}, {b, 7}, {a, 2}, {b, 7}};
    EXPECT_EQ(expected, ticks) << "25, 40, 50, 75, 80, 100";
    EXPECT_EQ(100u, Now());

    DestroyWindow(b);
    Recorder::Log().clear();
    // The clock goes from 100 to 140, so only a's tick at 120 falls inside; b and its timer are
    // gone.
    Advance(40);
    EXPECT_EQ((std::vector<UINT>{WM_TIMER}), Recorder::Messages(a));
    EXPECT_TRUE(Timers(b).empty());
    DestroyWindow(a);
    UnregisterClassA("Rec", nullptr);
}

TEST_F(WindowManagerTest, PostedMessagesQueueUntilPumpedAndPeekFilters)
{
    RegisterRecorder("Rec");
    HWND window = CreateWindowExA(0, "Rec", "w", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(5, 0), 0);
    MSG msg{};
    // The filter matches neither posted message, so nothing is removed.
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    // WM_COMMAND is taken out ahead of the earlier WM_USER, leaving only WM_USER for the pump to
    // dispatch.
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(5, LOWORD(msg.wParam));
    Recorder::Log().clear();
    Pump();
    EXPECT_EQ((std::vector<UINT>{WM_USER}), Recorder::Messages(window));
    DestroyWindow(window);
    // Posting to a destroyed window fails.
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    UnregisterClassA("Rec", nullptr);
}

TEST_F(WindowManagerTest, ResetListsWhatATestLeftBehind)
{
    RegisterRecorder("Leaky");
    CreateWindowExA(0, "Leaky", "left open", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Verdana");
    CreatePopupMenu();
    ShowCursor(FALSE);
    const std::vector<std::string> leftovers = Reset();
    // Five things were left open above: the window, the "Leaky" class, the font, the menu and the
    // hidden cursor.
    EXPECT_EQ(5u, leftovers.size()) << ::testing::PrintToString(leftovers);
    // Reset also clears what it lists, so a second call finds nothing and no window is left alive.
    EXPECT_TRUE(Reset().empty());
    EXPECT_EQ(0, LiveWindows());
}
