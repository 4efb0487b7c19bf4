/*
 * Drives simulated input and time for tests, and reads back what windows drew and what the program
 * asked for. Mouse, key and wheel calls become messages posted to the capture, focus or hit window
 * and are then pumped. Pump drains state.posted and, once the queue is empty, paints windows that
 * still have invalid regions. Advance steps the virtual clock and fires due timers in due-time
 * order, pumping after each. Script calls leave one-shot answers in the shared State for the menu
 * and dialog code to take and clear; query calls copy counts and logs out; Reset lists what is
 * still alive and then clears everything.
 */
#include "W32TestDriver.h"
#include "W32State.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

using namespace w32;

namespace
{
// A second left press counts as a double click within 500 clock units and within 4 pixels of the
// first on each axis.
constexpr std::uint64_t kDoubleClickTime = 500;
constexpr int kDoubleClickDistance = 4;
constexpr const char* kHostClassName = "ArdixTestHostWindow";

State& S()
{
    return State::Get();
}

// The deepest visible window under the screen point, later siblings first.
HWND WindowAt(State& state, HWND handle, POINT point)
{
    Window* window = state.FindWindow(handle);
    if (!window || !(window->style & WS_VISIBLE))
        return nullptr;
    RECT screen;
    GetWindowRect(handle, &screen);
    // Right and bottom edges are exclusive, so a point on a window's right border is outside it.
    if (point.x < screen.left || point.x >= screen.right || point.y < screen.top || point.y >= screen.bottom)
        return nullptr;
    // Searches later children first, because they lie on top.
    for (auto child = window->children.rbegin(); child != window->children.rend(); ++child)
    {
        if (HWND hit = WindowAt(state, *child, point))
            return hit;
    }
    return handle;
}

HWND WindowAt(State& state, POINT point)
{
    // Later top-level windows are tried first, matching the child order.
    for (auto top = state.topLevel.rbegin(); top != state.topLevel.rend(); ++top)
    {
        if (HWND hit = WindowAt(state, *top, point))
            return hit;
    }
    return nullptr;
}

WPARAM KeyState(const State& state)
{
    // Alt has no MK_ flag, so it never shows up here.
    WPARAM flags = 0;
    if (state.buttons[0])
        flags |= MK_LBUTTON;
    if (state.buttons[1])
        flags |= MK_RBUTTON;
    if (state.buttons[2])
        flags |= MK_MBUTTON;
    if (state.shift)
        flags |= MK_SHIFT;
    if (state.control)
        flags |= MK_CONTROL;
    return flags;
}

// Posts a mouse message in the target's client coordinates and dispatches it.
void SendMouse(State& state, UINT message)
{
    // A captured window gets every mouse message wherever the cursor is. With no capture and
    // nothing under the cursor, the event is dropped.
    HWND target = state.capture ? state.capture : WindowAt(state, state.cursor);
    if (!target)
        return;
    POINT client = state.cursor;
    ScreenToClient(target, &client);
    // Each coordinate is cut to 16 bits, so a negative client x of -3 travels as 0xFFFD in the low
    // word.
    PostMessageA(target, message, KeyState(state),
                 MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    w32test::Pump();
}

// Looks at the class style, so only windows of classes with CS_DBLCLKS ever get WM_LBUTTONDBLCLK.
bool ClassHasDoubleClicks(State& state, HWND handle)
{
    Window* window = state.FindWindow(handle);
    return window && (window->windowClass->style & CS_DBLCLKS);
}

// The character that TranslateMessage would make of a key, or 0.
char CharacterOf(const State& state, int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<char>(state.shift ? virtualKey : std::tolower(virtualKey));
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<char>(virtualKey);
    switch (virtualKey)
    {
    case VK_SPACE:
        return ' ';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_OEM_MINUS:
        return '-';
    case VK_OEM_PERIOD:
        return '.';
    case VK_OEM_PLUS:
        return state.shift ? '+' : '=';
    default:
        return 0;
    }
}

// Maps a character back to a virtual key for Type, returning 0 for anything without one. The
// caller sets shift, since '+' and '=' share a key here.
int KeyOf(char c)
{
    if (c >= 'a' && c <= 'z')
        return std::toupper(static_cast<unsigned char>(c));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    switch (c)
    {
    case ' ':
        return VK_SPACE;
    case '-':
        return VK_OEM_MINUS;
    case '.':
        return VK_OEM_PERIOD;
    case '+':
    case '=':
        return VK_OEM_PLUS;
    case '\b':
        return VK_BACK;
    case '\r':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    default:
        return 0;
    }
}

std::vector<std::pair<UINT, WPARAM>>& HostMessages()
{
    // One list is shared by all host windows and kept across them until it is cleared.
    static std::vector<std::pair<UINT, WPARAM>> messages;
    return messages;
}

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostMessages().emplace_back(message, wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

namespace w32test
{

std::uint64_t Now()
{
    return S().clock;
}

void Pump()
{
    State& state = S();
    // The round limit stops a handler that keeps posting messages from looping for ever.
    for (int round = 0; round < 10000; ++round)
    {
        // Queued messages always go before any paint.
        if (!state.posted.empty())
        {
            const MSG msg = state.posted.front();
            state.posted.pop_front();
            DispatchMessageA(&msg);
            continue;
        }
        // Win32 makes WM_PAINT when nothing else is queued.
        HWND toPaint = nullptr;
        // The first window in handle order with an invalid area is painted. Windows marked
        // paintFailed are skipped, so one window that never validates does not hold up the others.
        for (const auto& entry : state.windows)
        {
            const Window& window = *entry.second;
            if (!window.paintFailed && !IsEmpty(BoundingBox(window.invalid)))
            {
                toPaint = window.handle;
                break;
            }
        }
        if (!toPaint)
            return;
        UpdateWindow(toPaint);
        if (Window* window = state.FindWindow(toPaint); window && !IsEmpty(BoundingBox(window->invalid)))
        {
            // A window procedure that never validates would be painted for ever.
            window->paintFailed = true;
            ++state.unvalidatedPaints;
        }
    }
}

void Advance(std::uint32_t milliseconds)
{
    State& state = S();
    // The end time is fixed before anything runs, so handlers that read the clock do not move it.
    const std::uint64_t target = state.clock + milliseconds;
    Pump();
    for (;;)
    {
        Timer* next = nullptr;
        for (Timer& timer : state.timers)
        {
            // Picks the earliest due timer within reach. Ties go to the lower creation order.
            if (timer.due <= target &&
                (!next || timer.due < next->due || (timer.due == next->due && timer.order < next->order)))
                next = &timer;
        }
        if (!next)
            break;
        // The clock stands at the timer's due time while its handler runs.
        state.clock = next->due;
        next->due += next->period;
        // The window and id are copied because the handler may add or remove timers, which can
        // move or free *next. Example: at clock 0, a 100 ms timer and Advance(250) fire at 100 and
        // 200, leave the clock at 250, and leave the timer due at 300.
        const HWND window = next->window;
        const UINT_PTR id = next->id;
        SendMessageA(window, WM_TIMER, id, 0);
        Pump();
    }
    state.clock = target;
}

void MoveTo(int x, int y)
{
    State& state = S();
    state.cursor = POINT{x, y};
    const HWND under = state.capture ? state.capture : WindowAt(state, state.cursor);
    // Leaving the tracked window posts WM_MOUSELEAVE once and ends tracking, before the move
    // itself is sent.
    if (state.tracked && under != state.tracked)
    {
        const HWND left = state.tracked;
        state.tracked = nullptr;
        PostMessageA(left, WM_MOUSELEAVE, 0, 0);
    }
    SendMouse(state, WM_MOUSEMOVE);
}

void Press(Button button)
{
    State& state = S();
    const int index = static_cast<int>(button);
    state.buttons[index] = true;
    if (button == Button::Right)
        return SendMouse(state, WM_RBUTTONDOWN);
    if (button == Button::Middle)
        return SendMouse(state, WM_MBUTTONDOWN);

    const HWND target = state.capture ? state.capture : WindowAt(state, state.cursor);
    // Needs the same target, time and distance limits, a class with CS_DBLCLKS, and a previous
    // press that was not itself a double. A third quick click therefore starts a new single press.
    const bool isDouble = target && !state.lastClickWasDouble && target == state.lastClickWindow &&
                          state.clock - state.lastClickTime <= kDoubleClickTime &&
                          std::abs(state.cursor.x - state.lastClickPoint.x) <= kDoubleClickDistance &&
                          std::abs(state.cursor.y - state.lastClickPoint.y) <= kDoubleClickDistance &&
                          ClassHasDoubleClicks(state, target);
    // Every left press is remembered, including one over no window, so the next press can be
    // compared with it.
    state.lastClickWindow = target;
    state.lastClickTime = state.clock;
    state.lastClickPoint = state.cursor;
    state.lastClickWasDouble = isDouble;
    SendMouse(state, isDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
}

void Release(Button button)
{
    State& state = S();
    state.buttons[static_cast<int>(button)] = false;
    // The release goes to the capture window or the window under the cursor, just like the press.
    SendMouse(state, button == Button::Left    ? WM_LBUTTONUP
                     : button == Button::Right ? WM_RBUTTONUP
                                               : WM_MBUTTONUP);
}

void Click(int x, int y, Button button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void Wheel(int delta)
{
    State& state = S();
    // Wheel messages go to the focus window and carry the cursor in screen coordinates. With no
    // focus, nothing is sent.
    if (!state.focus)
        return;
    // The signed delta sits in the high word, so -120 travels as 0xFF88.
    const WPARAM wParam =
        MAKEWPARAM(static_cast<WORD>(KeyState(state)), static_cast<WORD>(static_cast<SHORT>(delta)));
    PostMessageA(state.focus, WM_MOUSEWHEEL, wParam,
                 MAKELPARAM(static_cast<WORD>(state.cursor.x), static_cast<WORD>(state.cursor.y)));
    Pump();
}

void HoldKey(int virtualKey, bool down)
{
    State& state = S();
    // Only the modifier flags are tracked. Any other key changes nothing.
    if (virtualKey == VK_SHIFT)
        state.shift = down;
    else if (virtualKey == VK_CONTROL)
        state.control = down;
    else if (virtualKey == VK_MENU)
        state.alt = down;
}

void KeyPress(int virtualKey)
{
    State& state = S();
    if (!state.focus)
        return;
    // Down, character and up are each pumped in turn. Focus is checked again before each later
    // step, because a handler may move or clear it.
    PostMessageA(state.focus, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
    Pump();
    if (const char c = CharacterOf(state, virtualKey); c && state.focus)
    {
        PostMessageA(state.focus, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
        Pump();
    }
    if (state.focus)
    {
        // The lParam marks a key release with a repeat count of 1, in the Win32 layout.
        PostMessageA(state.focus, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001));
        Pump();
    }
}

void Type(const char* text)
{
    State& state = S();
    for (const char* c = text; c && *c; ++c)
    {
        const int key = KeyOf(*c);
        // Shift is held just for upper-case letters and '+', then put back as it was. Characters
        // with no key are skipped.
        const bool shifted = (*c >= 'A' && *c <= 'Z') || *c == '+';
        const bool wasShift = state.shift;
        state.shift = shifted;
        if (key)
            KeyPress(key);
        state.shift = wasShift;
    }
}

Screen ReadScreen(HWND handle)
{
    Window* window = S().FindWindow(handle);
    return window ? window->screen : Screen();
}

Screen ReadComposedScreen(HWND handle)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return Screen();
    // Copies the window's own screen, then lays each visible child's composed screen at the
    // child's rect offset, clipped to the parent. Later children overwrite earlier ones, and
    // hidden children and their descendants are left out.
    Screen composed = window->screen;
    for (HWND childHandle : window->children)
    {
        Window* child = S().FindWindow(childHandle);
        if (!child || !(child->style & WS_VISIBLE))
            continue;
        const Screen part = ReadComposedScreen(childHandle);
        for (int y = 0; y < part.height; ++y)
        {
            const int row = child->rect.top + y;
            if (row < 0 || row >= composed.height)
                continue;
            for (int x = 0; x < part.width; ++x)
            {
                const int column = child->rect.left + x;
                if (column >= 0 && column < composed.width)
                    composed.pixels[static_cast<size_t>(row) * composed.width + column] = part.At(x, y);
            }
        }
    }
    return composed;
}

std::vector<RECT> BlitLog(HWND handle)
{
    Window* window = S().FindWindow(handle);
    return window ? window->blits : std::vector<RECT>();
}

void ClearBlitLog(HWND handle)
{
    if (Window* window = S().FindWindow(handle))
        window->blits.clear();
}

int UnvalidatedPaints()
{
    // Counts each window whose WM_PAINT left its region invalid. That happens at most once per
    // window, because paintFailed then stops further paints.
    return S().unvalidatedPaints;
}

int PaintCount(HWND handle)
{
    Window* window = S().FindWindow(handle);
    return window ? window->paints : 0;
}

void ScriptMenuChoice(const std::vector<int>& path)
{
    S().menuChoice = path;
}

std::vector<MenuItemRecord> LastMenu()
{
    return S().lastMenu;
}

int MenusShown()
{
    return S().menusShown;
}

void ScriptMessageBoxResult(int result)
{
    S().messageBoxResult = result;
}

void ScriptFileDialog(const std::string& chosenPath)
{
    S().fileDialogAnswer = chosenPath;
}

void ScriptFolderDialog(const std::string& chosenPath)
{
    S().folderDialogAnswer = chosenPath;
}

void ScriptColorDialog(bool ok, COLORREF chosen)
{
    S().colorDialogOk = ok;
    S().colorDialogAnswer = chosen;
}

void ScriptShellExecuteResult(std::intptr_t result)
{
    S().shellExecuteResult = result;
}

void SetFolder(int csidl, const std::string& path)
{
    S().folders[csidl] = path;
}

void SetModulePath(HMODULE module, const std::string& path)
{
    S().modulePaths[reinterpret_cast<std::uintptr_t>(module)] = path;
}

std::vector<CallRecord> Calls()
{
    return S().calls;
}

std::string LastColorDialogTitle()
{
    return S().lastColorDialogTitle;
}

void FailNextCreateFont()
{
    // Taken because CreateFontA reads and clears this flag under gdiLock.
    std::lock_guard<std::mutex> lock(S().gdiLock);
    S().failNextCreateFont = true;
}

void FailNextCreateWindow()
{
    S().failNextCreateWindow = true;
}

int LiveFonts()
{
    State& state = S();
    std::lock_guard<std::mutex> lock(state.gdiLock);
    return static_cast<int>(std::count_if(state.gdiObjects.begin(), state.gdiObjects.end(),
                                          [](const auto& entry)
                                          { return entry.second->kind == GdiObject::Kind::Font; }));
}

int LiveWindows()
{
    return static_cast<int>(S().windows.size());
}

int RegisteredClasses()
{
    const State& state = S();
    // System classes are built in, so only classes the program registered are counted.
    return static_cast<int>(std::count_if(state.classes.begin(), state.classes.end(),
                                          [](const auto& entry) { return !entry.second->system; }));
}

int CursorShowCount()
{
    return S().cursorShowCount;
}

int ClassRegistrations(const char* className)
{
    const auto found = S().registrations.find(className);
    return found == S().registrations.end() ? 0 : found->second;
}

int ClassUnregistrations(const char* className)
{
    const auto found = S().unregistrations.find(className);
    return found == S().unregistrations.end() ? 0 : found->second;
}

bool GetClassInfo(HINSTANCE instance, const char* className, WNDCLASSA* info)
{
    const auto found = S().classes.find(State::ClassKey(instance, className));
    // System classes are hidden here too. The extra bytes and the menu name come back as zero and
    // null.
    if (found == S().classes.end() || found->second->system || !info)
        return false;
    const WindowClass& entry = *found->second;
    *info = WNDCLASSA{entry.style,  entry.proc,       0,       0,      entry.instance, nullptr,
                      entry.cursor, entry.background, nullptr, nullptr};
    return true;
}

std::vector<std::pair<UINT_PTR, UINT>> Timers(HWND window)
{
    std::vector<std::pair<UINT_PTR, UINT>> found;
    for (const Timer& timer : S().timers)
    {
        if (timer.window == window)
            found.emplace_back(timer.id, timer.period);
    }
    return found;
}

EditPaint LastEditPaint(HWND edit)
{
    Window* window = S().FindWindow(edit);
    return window && window->edit ? window->edit->lastPaint : EditPaint();
}

std::vector<std::string> Reset()
{
    State& state = S();
    std::vector<std::string> leftovers;
    // Lists everything still alive before clearing, so a test can fail on leaks. The stock brush
    // does not count, because it is never freed.
    for (const auto& entry : state.windows)
        leftovers.push_back("window of class " + entry.second->windowClass->name + " \"" +
                            entry.second->text + "\"");
    for (const auto& entry : state.classes)
    {
        if (!entry.second->system)
            leftovers.push_back("class " + entry.second->name);
    }
    {
        std::lock_guard<std::mutex> lock(state.gdiLock);
        std::map<GdiObject::Kind, int> counts;
        for (const auto& entry : state.gdiObjects)
        {
            if (!entry.second->stock)
                ++counts[entry.second->kind];
        }
        // A fixed order keeps the leftover messages stable from run to run.
        const std::pair<GdiObject::Kind, const char*> names[] = {{GdiObject::Kind::Font, "font"},
                                                                 {GdiObject::Kind::Bitmap, "bitmap"},
                                                                 {GdiObject::Kind::MemoryDc, "memory DC"},
                                                                 {GdiObject::Kind::PaintDc, "paint DC"},
                                                                 {GdiObject::Kind::Brush, "brush"}};
        for (const auto& name : names)
        {
            if (counts[name.first])
                leftovers.push_back(std::to_string(counts[name.first]) + " " + name.second + "(s)");
        }
    }
    if (!state.menus.empty())
        leftovers.push_back(std::to_string(state.menus.size()) + " menu(s)");
    if (!state.pidls.empty())
        leftovers.push_back(std::to_string(state.pidls.size()) + " item list(s)");
    if (state.cursorShowCount != 0)
        leftovers.push_back("cursor show count " + std::to_string(state.cursorShowCount));
    if (state.oleInitCount != 0)
        leftovers.push_back("OLE initialised " + std::to_string(state.oleInitCount) + " time(s)");
    // The host message log and then the whole state are cleared, so the next test starts empty.
    HostMessages().clear();
    state.ResetAll();
    return leftovers;
}

HostWindow::HostWindow(int x, int y, int width, int height)
{
    // The host class is registered only if it is not already present, so several host windows can
    // share it.
    if (!S().FindClass(nullptr, kHostClassName))
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = HostWindowProc;
        windowClass.lpszClassName = kHostClassName;
        RegisterClassA(&windowClass);
    }
    handle = CreateWindowExA(0, kHostClassName, "Host", WS_OVERLAPPED | WS_VISIBLE, x, y, width, height,
                             nullptr, nullptr, nullptr, nullptr);
    // Messages sent while the window was being created are dropped, so Received() starts empty.
    HostMessages().clear();
}

HostWindow::~HostWindow()
{
    DestroyWindow(handle);
    // The class is unregistered only when no host window remains. This keeps ClassUnregistrations
    // and the leftover report in balance.
    bool lastHost = true;
    for (const auto& entry : S().windows)
    {
        if (entry.second->windowClass->name == kHostClassName)
            lastHost = false;
    }
    if (lastHost)
        UnregisterClassA(kHostClassName, nullptr);
}

const std::vector<std::pair<UINT, WPARAM>>& HostWindow::Received() const
{
    // The list is shared by all host windows, so it also holds messages sent to other live hosts.
    return HostMessages();
}

void HostWindow::ClearReceived()
{
    HostMessages().clear();
}

} // namespace w32test
