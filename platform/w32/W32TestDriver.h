// The test side of the headless Win32 stand-in: it plays the user (mouse, wheel, keys), moves the clock
// that fires window timers, reads what the windows painted, scripts what menus and dialogs answer, and
// finds what a test left behind. Not part of Win32; only tests and test hosts include it.
#pragma once

#include "windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace w32test
{

// The pixels a window painted: (A << 24) | (R << 16) | (G << 8) | B, rows top-down.
struct Screen
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// One item of the last menu that TrackPopupMenu showed.
struct MenuItemRecord
{
    std::string text;
    UINT flags = 0;
    UINT_PTR commandId = 0;
    std::vector<MenuItemRecord> submenu;
};

// Calls of the dialogs, shell and message boxes, in order.
struct CallRecord
{
    std::string function;
    HWND owner = nullptr;
    std::vector<std::string> texts; // the call's text arguments, in the order of the function's parameters
    DWORD flags = 0;
};

enum class Button
{
    Left,
    Right,
    Middle
};

// The clock, in milliseconds since the last Reset. Timers fire only inside Advance.
std::uint64_t Now();
// Moves the clock on, firing each due timer in time order (one WM_TIMER per period that passed) and
// dispatching what each tick posted and painted.
void Advance(std::uint32_t milliseconds);
// Dispatches the posted messages, then WM_PAINT to every window with an invalid region, until idle.
void Pump();

// The user. Positions are screen coordinates; the messages go to the window with the capture, else to
// the window under the pointer (mouse), the focus window (keys) or the focus window (wheel, as Win32
// sends it). Two left presses within 500 ms and 4 pixels on a CS_DBLCLKS window make a double click.
void MoveTo(int x, int y);
void Press(Button button);
void Release(Button button);
void Click(int x, int y, Button button = Button::Left);
void Wheel(int delta);
// Shift, Ctrl or Alt held down (VK_SHIFT, VK_CONTROL, VK_MENU).
void HoldKey(int virtualKey, bool down);
// WM_KEYDOWN, the character it types (if any) and WM_KEYUP, to the focus window.
void KeyPress(int virtualKey);
// Each character as its key press.
void Type(const char* text);

// What the window's paints left on its screen, and the destination rectangles of the blits into it.
Screen ReadScreen(HWND window);
// What the window shows with its visible child windows laid over it, as a user sees it.
Screen ReadComposedScreen(HWND window);
std::vector<RECT> BlitLog(HWND window);
void ClearBlitLog(HWND window);
// Times a window was sent WM_PAINT and left its region invalid (Pump then gives up on it).
int UnvalidatedPaints();
int PaintCount(HWND window);

// Menus: the next TrackPopupMenu chooses the item at this path of positions (the last one inside the
// submenus before it); an empty path, or none scripted, cancels.
void ScriptMenuChoice(const std::vector<int>& path);
std::vector<MenuItemRecord> LastMenu();
int MenusShown();

// Dialogs and the shell. An empty answer cancels.
void ScriptMessageBoxResult(int result);
void ScriptFileDialog(const std::string& chosenPath);
void ScriptFolderDialog(const std::string& chosenPath);
void ScriptColorDialog(bool ok, COLORREF chosen);
void ScriptShellExecuteResult(std::intptr_t result);
// The folder SHGetFolderPathA and SHGetSpecialFolderPathA answer for csidl; empty makes them fail.
void SetFolder(int csidl, const std::string& path);
// The file GetModuleFileNameA answers for a module (null: the host's executable).
void SetModulePath(HMODULE module, const std::string& path);
std::vector<CallRecord> Calls();
// The title the colour dialog showed after its hook ran.
std::string LastColorDialogTitle();

// Makes the next CreateFontA, or the next CreateWindowExA, fail.
void FailNextCreateFont();
void FailNextCreateWindow();

// Live counts.
int LiveFonts();
int LiveWindows();
int RegisteredClasses();
int CursorShowCount();
// How often a class was registered and unregistered since the last Reset.
int ClassRegistrations(const char* className);
int ClassUnregistrations(const char* className);
// A registered class's style and cursor, for checks; false when it is not registered.
bool GetClassInfo(HINSTANCE instance, const char* className, WNDCLASSA* info);
// The timers that run for a window: id and period.
std::vector<std::pair<UINT_PTR, UINT>> Timers(HWND window);
// The colours and font an edit control painted with last, through its parent's WM_CTLCOLOREDIT.
struct EditPaint
{
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    int backgroundMode = 0;
    HBRUSH brush = nullptr;
};
EditPaint LastEditPaint(HWND edit);

// Lists everything a test left behind (windows, classes, fonts, bitmaps, device contexts, item lists,
// a hidden cursor, an open OLE), then forgets all of it and sets the clock and the user back to the
// start. Empty when the test cleaned up.
std::vector<std::string> Reset();

// A top-level window for a plug-in to open its editor in, recording what reaches it (forwarded keys).
class HostWindow
{
public:
    HostWindow(int x, int y, int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return handle; }
    // Messages the host's window procedure received (message, wParam), oldest first.
    const std::vector<std::pair<UINT, WPARAM>>& Received() const;
    void ClearReceived();

private:
    HWND handle = nullptr;
};

} // namespace w32test
