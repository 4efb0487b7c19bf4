// The stand-in's process-wide state: the tables behind the handles. Private to platform/w32.
#pragma once

#include "W32TestDriver.h"
#include "windows.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace w32
{

struct WindowClass
{
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool system = false; // built in ("EDIT", the dialog class): never registered by a program
};

// The built-in edit control's text and selection.
struct EditState
{
    std::string text;
    int selectionStart = 0;
    int selectionEnd = 0;
    int limit = 30000;
    HFONT font = nullptr;
    w32test::EditPaint lastPaint;
};

struct Window
{
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation order; later ones lie on top
    RECT rect{};                // relative to the parent's client area (screen for top-level windows)
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    std::vector<RECT> invalid; // client coordinates; may overlap
    bool paintFailed = false;  // its last WM_PAINT left the region invalid
    int paints = 0;
    bool destroying = false;
    w32test::Screen screen;
    std::vector<RECT> blits;
    std::unique_ptr<EditState> edit;
};

struct Timer
{
    HWND window;
    UINT_PTR id;
    UINT period;
    std::uint64_t due;
    std::uint64_t order;
};

struct GdiObject
{
    enum class Kind
    {
        Font,
        Bitmap,
        MemoryDc,
        PaintDc,
        Brush
    };
    Kind kind;
    bool stock = false;
    LOGFONTA font{};
    std::vector<std::uint32_t> pixels; // a bitmap's rows, top-down
    int width = 0;
    int height = 0;
    HGDIOBJ selectedBitmap = nullptr; // memory DC
    HWND paintWindow = nullptr;       // paint DC
    std::vector<RECT> clip;           // paint DC: the region being painted
    COLORREF textColor = 0;
    COLORREF backgroundColor = RGB(255, 255, 255);
    COLORREF brushColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
};

struct MenuItem
{
    std::string text;
    UINT flags = 0;
    UINT_PTR commandId = 0;
    HMENU submenu = nullptr;
};

struct Menu
{
    std::vector<MenuItem> items;
};

struct Pidl
{
    std::string path;
};

struct State
{
    // Never destroyed: caches of static lifetime may still release handles while the process exits.
    static State& Get();

    void ResetAll();

    // Windows
    std::map<std::string, std::unique_ptr<WindowClass>> classes; // key: instance + lower-case name
    std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel;
    std::uintptr_t nextHandle = 0x1000;
    std::deque<MSG> posted;
    std::vector<Timer> timers;
    std::uint64_t nextTimerOrder = 0;
    std::uint64_t clock = 0;
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND tracked = nullptr; // TrackMouseEvent's window
    int unvalidatedPaints = 0;
    std::map<std::string, int> registrations;
    std::map<std::string, int> unregistrations;

    // The user
    POINT cursor{0, 0};
    int cursorShowCount = 0;
    bool buttons[3] = {false, false, false};
    bool shift = false;
    bool control = false;
    bool alt = false;
    HWND lastClickWindow = nullptr;
    std::uint64_t lastClickTime = 0;
    POINT lastClickPoint{0, 0};
    bool lastClickWasDouble = false;

    // Menus
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    std::vector<int> menuChoice;
    std::vector<w32test::MenuItemRecord> lastMenu;
    int menusShown = 0;

    // Dialogs, shell and paths
    std::vector<w32test::CallRecord> calls;
    int messageBoxResult = IDOK;
    std::string fileDialogAnswer;
    std::string folderDialogAnswer;
    bool colorDialogOk = false;
    COLORREF colorDialogAnswer = 0;
    std::string lastColorDialogTitle;
    std::intptr_t shellExecuteResult = 42;
    std::map<int, std::string> folders;
    std::map<std::uintptr_t, std::string> modulePaths;
    std::map<std::uintptr_t, std::unique_ptr<Pidl>> pidls;
    int oleInitCount = 0;

    // Failures on request
    bool failNextCreateFont = false;
    bool failNextCreateWindow = false;

    // GDI objects may be made and freed from any thread.
    std::mutex gdiLock;
    std::map<std::uintptr_t, std::unique_ptr<GdiObject>> gdiObjects;
    std::uintptr_t nextGdiHandle = 0x100000;

    // Lookups
    Window* FindWindow(HWND handle);
    const WindowClass* FindClass(HINSTANCE instance, const char* name) const;
    static std::string ClassKey(HINSTANCE instance, const char* name);
    POINT ScreenOrigin(const Window& window) const;
};

// The edit control's window procedure and the dialog class's, registered as system classes.
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// GDI helpers shared by the window code (the state's GDI lock is taken inside).
HDC CreatePaintDc(HWND window, const std::vector<RECT>& clip);
void ReleasePaintDc(HDC dc);
void PaintDcColours(HDC dc, w32test::EditPaint& paint);

// Rectangles
bool IsEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT BoundingBox(const std::vector<RECT>& rects);
// The parts of a that lie outside b (up to four rectangles).
std::vector<RECT> Subtract(const RECT& a, const RECT& b);

} // namespace w32
