/*
 * Win32 back end of IGraphics: the editor lives in a child window whose class is registered once
 * per module and counted. WndProc finds the editor through the window's user data, set on
 * WM_CREATE, and HandleMessage turns paint, timer, key, mouse and wheel messages into IGraphics
 * calls. Redrawing is driven by the window's timer, which invalidates the dirty area and paints it
 * at once. Text entry runs in a subclassed EDIT child whose procedure only records a state; the
 * next timer tick then commits or cancels it. Popup menus give every item a command id and match
 * the chosen id back to its menu.
 */
#include "IGraphicsWin.h"

#include "IControl.h"
#include "IParam.h"
#include "IPlugController.h"

#include "lice.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The entry text is read up to this many characters, into a buffer one longer for the terminator.
constexpr int kMaxTypedText = 256;
// Menu labels longer than this are cut by snprintf.
constexpr int kMaxMenuLabel = 1024;

// Window classes belong to a module, so the open windows are counted per module: the class is
// registered with the first window of its module and unregistered after the last.
struct WindowClassUse
{
    // Windows of the module created and not yet destroyed.
    int openWindows = 0;
    // True from a successful RegisterClassA until a successful UnregisterClassA.
    bool registered = false;
};

std::map<HINSTANCE, WindowClassUse>& WindowClassUses()
{
    // Function-local static, so the map exists before the first window needs it.
    static std::map<HINSTANCE, WindowClassUse> uses;
    return uses;
}

IMouseMod MouseMod(WPARAM wParam)
{
    // Buttons, Shift and Ctrl come from the message's flags; Alt is not in them, so its current
    // state is read from the high bit of GetAsyncKeyState.
    return IMouseMod((wParam & MK_LBUTTON) != 0, (wParam & MK_RBUTTON) != 0, (wParam & MK_SHIFT) != 0,
                     (wParam & MK_CONTROL) != 0, (GetAsyncKeyState(VK_MENU) & 0x8000) != 0);
}

// The menu whose items own the command ids from firstId to firstId + item count - 1.
struct MenuBlock
{
    IPopupMenu* menu;
    int firstId;
};

// Each menu takes one command id per item (separators and submenus too), its block beginning where
// the last one ended; a submenu's block comes when the builder reaches it, after its parent's.
HMENU BuildMenu(IPopupMenu* menu, int& nextId, std::vector<MenuBlock>& blocks)
{
    HMENU handle = CreatePopupMenu();
    const int firstId = nextId;
    // nextId moves past the whole menu before any submenu is built. Example: a root menu of three
    // items whose item 1 has two items gets ids 0 to 2, and its submenu gets 3 to 4.
    nextId += menu->GetNItems();
    blocks.push_back(MenuBlock{menu, firstId});
    for (int i = 0; i < menu->GetNItems(); ++i)
    {
        const IPopupMenuItem* item = menu->GetItem(i);
        if (item->GetIsSeparator())
        {
            // A separator still uses up its id, which is never sent.
            AppendMenuA(handle, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        char label[kMaxMenuLabel];
        // Prefixes number items from 1. With kPrefixTwoDigits, the item at index 4 reads "05: "
        // followed by its text.
        switch (menu->GetPrefix())
        {
        case IPopupMenu::kPrefixOneDigit:
            std::snprintf(label, sizeof label, "%1d: %s", i + 1, item->GetText());
            break;
        case IPopupMenu::kPrefixTwoDigits:
            std::snprintf(label, sizeof label, "%02d: %s", i + 1, item->GetText());
            break;
        case IPopupMenu::kPrefixThreeDigits:
            std::snprintf(label, sizeof label, "%03d: %s", i + 1, item->GetText());
            break;
        default:
            std::snprintf(label, sizeof label, "%s", item->GetText());
            break;
        }
        if (IPopupMenu* submenu = item->GetSubmenu())
        {
            HMENU sub = BuildMenu(submenu, nextId, blocks);
            // The submenu's handle takes the place of a command id, so that item's id in the
            // parent's block is never sent.
            AppendMenuA(handle, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), label);
            continue;
        }
        UINT flags = MF_STRING;
        if (!item->GetEnabled())
            flags |= MF_GRAYED;
        // A title is disabled without being grayed, so it looks normal but cannot be chosen.
        if (item->GetIsTitle())
            flags |= MF_DISABLED;
        if (item->GetChecked())
            flags |= MF_CHECKED;
        AppendMenuA(handle, flags, static_cast<UINT_PTR>(firstId + i), label);
    }
    return handle;
}

} // namespace

IGraphicsWin::IGraphicsWin(IPlugController* controller, int w, int h, int framesPerSecond)
    : IGraphics(controller, w, h, framesPerSecond),
      mainWindowClassName(nullptr, StringBuffer::kDefaultGranularity)
{
}

IGraphicsWin::~IGraphicsWin()
{
    // Closing here ends the window's gestures, entry and class count before the editor's members
    // go away.
    CloseWindow();
    delete[] customColors;
}

// Maps a virtual key to the framework's key code, or -1 for any key it does not know. Example: '7'
// becomes kKeyDigit0 + 7.
int IGraphicsWin::MapVirtualKey(WPARAM key)
{
    switch (key)
    {
    case VK_SPACE:
        return kKeySpace;
    case VK_UP:
        return kKeyUp;
    case VK_DOWN:
        return kKeyDown;
    case VK_LEFT:
        return kKeyLeft;
    case VK_RIGHT:
        return kKeyRight;
    default:
        break;
    }
    if (key >= '0' && key <= '9')
        return kKeyDigit0 + static_cast<int>(key - '0');
    // Only the letter keys: 0x61 .. 0x7A are the numeric keypad and function keys, not letters.
    if (key >= 'A' && key <= 'Z')
        return kKeyLetterA + static_cast<int>(key - 'A');
    // With -1 the key skips OnKeyDown and goes straight to the root window.
    return -1;
}

void IGraphicsWin::AcquireWindowClass()
{
    // operator[] makes the module's entry on its first use.
    WindowClassUse& use = WindowClassUses()[hInstance];
    // Every call adds one window. The class is registered only for the first open window, and only
    // if it is not still registered from an unregister that Windows refused.
    if (use.openWindows++ == 0 && !use.registered)
    {
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = WndProc;
        windowClass.hInstance = hInstance;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        // After a failed registration the flag stays false, and the next first window tries again.
        use.registered = RegisterClassA(&windowClass) != 0;
    }
    // Marks that this editor holds one count, so it is given back exactly once.
    windowCounted = true;
}

void IGraphicsWin::ReleaseWindowClassIfUnused()
{
    // find, unlike operator[], makes no entry for a module that never opened a window.
    auto found = WindowClassUses().find(hInstance);
    if (found == WindowClassUses().end())
        return;
    WindowClassUse& use = found->second;
    // Win32 refuses while a window of the class still exists; a later close tries again.
    if (use.openWindows == 0 && use.registered && UnregisterClassA(kWindowClassName, hInstance))
        use.registered = false;
}

// Opens the editor's window as a child of parent and returns its handle, or null when it cannot be
// made. A window already open keeps its position and size inside the new parent.
void* IGraphicsWin::OpenWindow(void* parent)
{
    HWND parentHandle = static_cast<HWND>(parent);
    parentWindow = parentHandle;
    int x = 0;
    int y = 0;
    int w = Width();
    int h = Height();
    if (editorWindow)
    {
        RECT parentRect{};
        RECT windowRect{};
        GetWindowRect(parentHandle, &parentRect);
        GetWindowRect(editorWindow, &windowRect);
        x = windowRect.left - parentRect.left;
        y = windowRect.top - parentRect.top;
        w = windowRect.right - windowRect.left;
        h = windowRect.bottom - windowRect.top;
        // The old window's count is given back here and taken again just below, so the editor
        // holds one count at a time.
        CloseWindow();
    }
    AcquireWindowClass();
    // this travels in the create parameters and is read back by WndProc on WM_CREATE.
    editorWindow = CreateWindowExA(0, kWindowClassName, "IPlug", WS_CHILD | WS_VISIBLE, x, y, w, h,
                                   parentHandle, nullptr, hInstance, this);
    if (!editorWindow)
    {
        // Gives back the count taken by AcquireWindowClass, since no window exists for it.
        --WindowClassUses()[hInstance].openWindows;
        windowCounted = false;
        ReleaseWindowClassIfUnused();
        return nullptr;
    }
    // The first tick draws the whole editor.
    SetAllControlsDirty();
    return editorWindow;
}

void IGraphicsWin::CloseWindow()
{
    if (editorWindow)
    {
        // A local copy is kept, because the WM_DESTROY sent during DestroyWindow clears
        // editorWindow.
        HWND window = editorWindow;
        DestroyWindow(window);
        // A window destroyed behind our back sends nothing more; do its bookkeeping here.
        if (editorWindow == window)
            OnWindowDestroyed();
    }
    // Runs even without a window, so a class still registered after a refused unregister is tried
    // again.
    ReleaseWindowClassIfUnused();
}

void IGraphicsWin::OnWindowDestroyed()
{
    // The host must not wait for ever for the endEdit of a gesture this window began.
    EndEditGestures();
    CloseTextEntry();
    ReleaseMouseCapture();
    // With editorWindow cleared, WndProc no longer routes this window's messages to the editor.
    editorWindow = nullptr;
    // WM_DESTROY and CloseWindow can both arrive here; the flag keeps the count from dropping
    // twice.
    if (windowCounted)
    {
        --WindowClassUses()[hInstance].openWindows;
        windowCounted = false;
    }
}

LRESULT CALLBACK IGraphicsWin::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* graphics = static_cast<IGraphicsWin*>(create->lpCreateParams);
        // Stores the editor in the window's user data, where every later message looks it up.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(graphics));
        // Each window ticks at its own editor's rate.
        const int rate = graphics && graphics->FPS() > 0 ? graphics->FPS() : kDefaultFps;
        // Example: at 30 frames per second the period is 1000 / 30, truncated to 33 ms; a rate of
        // 0 or less falls back to kDefaultFps.
        SetTimer(window, kTimerId, static_cast<UINT>(1000.0 / rate), nullptr);
        // The wheel works at once.
        SetFocus(window);
        return 0;
    }
    auto* graphics = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that arrive before editorWindow is assigned, or after it has been cleared, get the
    // default handling.
    if (!graphics || window != graphics->editorWindow)
        return DefWindowProcA(window, message, wParam, lParam);
    return graphics->HandleMessage(window, message, wParam, lParam);
}

LRESULT IGraphicsWin::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Destruction is handled ahead of text entry, so its bookkeeping always runs.
    if (message == WM_DESTROY)
    {
        OnWindowDestroyed();
        return 0;
    }
    // The EDIT child asks its parent for colours with this message, and the answer is given even
    // while the user types.
    if (message == WM_CTLCOLOREDIT)
        return EntryColors(reinterpret_cast<HDC>(wParam));
    // While the user types, every other message, the timer included, gets the default handling.
    // The timer only resumes once the state has left kEntryEditing.
    if (entryWindow && entryState == kEntryEditing)
    {
        // No redraw while the user types; a click in the editor cancels.
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        {
            entryState = kEntryCancel;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Unpacked for every message, but the values mean something only for the mouse messages.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message)
    {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return 0;
    case WM_PAINT:
    {
        RECT update;
        // Draws just the area Windows reports as needing paint, without erasing the background
        // first.
        if (GetUpdateRect(window, &update, FALSE))
        {
            IRECT area(update.left, update.top, update.right, update.bottom);
            Draw(&area);
        }
        return 0;
    }
    case WM_CLOSE:
        // Closes through CloseWindow, so the window's bookkeeping runs.
        CloseWindow();
        return 0;
    case WM_TIMER:
        if (wParam == kTimerId)
            OnTimer();
        return 0;
    case WM_KEYDOWN:
    {
        // A key that OnKeyDown handles stops here; any other key goes on to the root window and
        // the default handling.
        const int key = MapVirtualKey(wParam);
        if (key >= 0)
        {
            POINT cursor{0, 0};
            // Key messages carry no position, so the cursor's current position is taken and
            // converted to client coordinates.
            GetCursorPos(&cursor);
            ScreenToClient(window, &cursor);
            if (OnKeyDown(cursor.x, cursor.y, key))
                return 0;
        }
        ForwardToRoot(message, wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_KEYUP:
        ForwardToRoot(message, wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
    {
        IMouseMod mod = MouseMod(wParam);
        // With no button held the move is a hover, and WM_MOUSELEAVE is requested only when
        // OnMouseOver reports true. With a button held, it is a drag only while this window has
        // the capture and no entry is open.
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON)))
        {
            if (OnMouseOver(x, y, &mod))
            {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
            }
        }
        else if (GetCapture() == window && !entryWindow)
            OnMouseDrag(x, y, &mod);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    {
        // Reached only when an entry exists but is not being edited: the click commits the entry
        // and goes no further.
        if (entryWindow)
        {
            entryState = kEntryCommit;
            return 0;
        }
        // The focus brings keys and the wheel here, and the capture keeps a drag going outside the
        // window.
        SetFocus(window);
        SetCapture(window);
        IMouseMod mod = MouseMod(wParam);
        OnMouseDown(x, y, &mod);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
        ReleaseCapture();
        IMouseMod mod = MouseMod(wParam);
        OnMouseUp(x, y, &mod);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    {
        IMouseMod mod = MouseMod(wParam);
        // The capture is taken only when a control handles the double click, so a drag that
        // follows reaches it.
        if (OnMouseDblClick(x, y, &mod))
            SetCapture(window);
        return 0;
    }
    case WM_MOUSEWHEEL:
    {
        if (entryWindow)
        {
            entryState = kEntryCancel;
            return 0;
        }
        // Less than a notch moves nothing (and opens no gesture).
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (steps == 0)
            return 0;
        RECT windowRect{};
        GetWindowRect(window, &windowRect);
        // The wheel's wParam holds the delta in its high word, so the button flags are taken from
        // its low word.
        IMouseMod mod = MouseMod(GET_KEYSTATE_WPARAM(wParam));
        // Wheel positions are screen coordinates, so the window's screen top-left is subtracted
        // from them.
        OnMouseWheel(x - windowRect.left, y - windowRect.top, &mod, steps);
        return 0;
    }
    case WM_MOUSELEAVE:
        OnMouseOut();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT IGraphicsWin::EntryColors(HDC dc)
{
    // The entry shows its own colours, also while the user types in it.
    if (!entryWindow || !entryControl)
        return 0;
    const IText& style = entryControl->GetText();
    const IColor& back = style.textEntryBackground;
    const IColor& front = style.textEntryForeground;
    SetBkColor(dc, RGB(static_cast<BYTE>(back.R), static_cast<BYTE>(back.G), static_cast<BYTE>(back.B)));
    SetTextColor(dc, RGB(static_cast<BYTE>(front.R), static_cast<BYTE>(front.G), static_cast<BYTE>(front.B)));
    SetBkMode(dc, OPAQUE);
    // The stock DC brush is what Windows uses to paint the edit's background.
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

void IGraphicsWin::ForwardToRoot(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window without a parent is its own root: sending to it again would never end.
    HWND root = GetAncestor(editorWindow, GA_ROOT);
    // Keys the editor leaves are passed on to the top-level window.
    if (root && root != editorWindow)
        SendMessageA(root, message, wParam, lParam);
}

void IGraphicsWin::OnTimer()
{
    // A pending commit, cancel or update is handled in place of drawing on this tick. Example:
    // after kEntryCommit, this tick commits and closes the entry, and the next one draws.
    if (entryWindow && entryState != kEntryNone)
    {
        TextEntryStep();
        return;
    }
    IRECT dirty;
    if (!IsDirty(&dirty))
        return;
    RECT area{dirty.L, dirty.T, dirty.R, dirty.B};
    // The dirty area is invalidated without erasing, and UpdateWindow then paints it at once
    // rather than waiting for the queue.
    InvalidateRect(editorWindow, &area, FALSE);
    if (entryWindow)
    {
        // The entry box is not painted over.
        RECT entryRect{};
        GetWindowRect(entryWindow, &entryRect);
        POINT topLeft{entryRect.left, entryRect.top};
        POINT bottomRight{entryRect.right, entryRect.bottom};
        // The entry's screen rectangle is converted to editor client coordinates, so it can be
        // taken out of the area to paint.
        ScreenToClient(editorWindow, &topLeft);
        ScreenToClient(editorWindow, &bottomRight);
        RECT entryClient{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        ValidateRect(editorWindow, &entryClient);
        UpdateWindow(editorWindow);
        // The next tick only clears this state, so a redraw made with the entry open is followed
        // by one tick without drawing.
        entryState = kEntryUpdate;
    }
    else
        UpdateWindow(editorWindow);
}

bool IGraphicsWin::DrawScreen(IRECT* rect)
{
    // Returns false only when there is no window; otherwise BeginPaint and EndPaint run even when
    // there is nothing to copy.
    if (!editorWindow)
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(editorWindow, &paint);
    if (drawBitmap && drawBitmap->getDC() && rect)
        BitBlt(dc, rect->L, rect->T, rect->W(), rect->H(), drawBitmap->getDC(), rect->L, rect->T, SRCCOPY);
    EndPaint(editorWindow, &paint);
    return true;
}

void IGraphicsWin::ForceEndUserEdit()
{
    // The entry closes on the next timer tick, and only if one is open.
    entryState = kEntryCancel;
}

void IGraphicsWin::Resize(int w, int h)
{
    if (w == Width() && h == Height())
        return;
    // The differences are taken before IGraphics::Resize, because Width and Height return the new
    // size after it.
    const int dw = w - Width();
    const int dh = h - Height();
    IGraphics::Resize(w, h);
    if (editorWindow)
    {
        RECT windowRect{};
        GetWindowRect(editorWindow, &windowRect);
        // The window grows by the same amount as the editor, which keeps any border around the
        // client area. Example: 400x300 to 500x300 turns a 402x302 window into 502x302.
        SetWindowPos(editorWindow, nullptr, 0, 0, windowRect.right - windowRect.left + dw,
                     windowRect.bottom - windowRect.top + dh, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        RECT all{0, 0, w, h};
        InvalidateRect(editorWindow, &all, FALSE);
    }
}

void IGraphicsWin::RemoveAllControls()
{
    // The entry's control is about to be deleted.
    CloseTextEntry();
    IGraphics::RemoveAllControls();
}

IPopupMenu* IGraphicsWin::CreateIPopupMenu(IPopupMenu* menu, IRECT* rect)
{
    // The capture is released so the menu's own loop gets the mouse.
    ReleaseMouseCapture();
    if (!menu || !rect || !editorWindow)
        return nullptr;
    int nextId = 0;
    std::vector<MenuBlock> blocks;
    HMENU handle = BuildMenu(menu, nextId, blocks);
    // The menu opens at the bottom-left corner of rect, converted to screen coordinates.
    POINT at{rect->L, rect->B};
    ClientToScreen(editorWindow, &at);
    IPopupMenu* result = nullptr;
    if (TrackPopupMenu(handle, TPM_LEFTBUTTON, at.x, at.y, 0, editorWindow, nullptr))
    {
        MSG msg;
        // The choice is posted as WM_COMMAND and taken off the queue here, so HandleMessage never
        // sees it. A high word of zero marks a menu command.
        if (PeekMessageA(&msg, editorWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HIWORD(msg.wParam) == 0)
        {
            const int id = LOWORD(msg.wParam);
            for (const MenuBlock& block : blocks)
            {
                // Example, with the blocks above: id 4 lies in the submenu's block starting at 3,
                // so the submenu's item 1 is chosen and returned.
                if (id >= block.firstId && id < block.firstId + block.menu->GetNItems())
                {
                    block.menu->SetChosenItemIdx(id - block.firstId);
                    result = block.menu;
                    break;
                }
            }
        }
    }
    // Destroying the root menu also destroys its submenus.
    DestroyMenu(handle);
    InvalidateRect(editorWindow, nullptr, FALSE);
    return result;
}

void IGraphicsWin::CreateTextEntry(IControl* control, IText* text, IRECT* rect, const char* str,
                                   IParam* param)
{
    // One entry at a time, and only while the editor's window exists.
    if (!control || !text || !rect || entryWindow || !editorWindow)
        return;
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL;
    if (text->align == IText::kAlignCenter)
        style |= ES_CENTER;
    else if (text->align == IText::kAlignFar)
        style |= ES_RIGHT;
    entryWindow = CreateWindowExA(
        0, "EDIT", str, style, rect->L, rect->T, rect->W() + 1, rect->H() + 1, editorWindow,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kTextEntryId)), hInstance, nullptr);
    if (!entryWindow)
        return;
    entryFont =
        CreateFontA(text->size, 0, 0, 0, text->style == IText::kStyleBold ? FW_BOLD : FW_DONTCARE,
                    text->style == IText::kStyleItalic, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, text->font);
    SendMessageA(entryWindow, WM_SETFONT, reinterpret_cast<WPARAM>(entryFont), 0);
    // All text is selected, so typing replaces it.
    SendMessageA(entryWindow, EM_SETSEL, 0, -1);
    // The control's text entry length limits how many characters the edit takes.
    SendMessageA(entryWindow, EM_LIMITTEXT, static_cast<WPARAM>(control->GetTextEntryLength()), 0);
    entryControl = control;
    entryParam = param;
    // The procedure is ours before the entry takes the focus, so the entry starts in the editing state.
    entryDefaultProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(entryWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TextEntryProc)));
    SetFocus(entryWindow);
}

LRESULT CALLBACK IGraphicsWin::TextEntryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The entry's parent is the editor window, whose user data holds the editor.
    auto* graphics = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(GetParent(window), GWLP_USERDATA));
    if (!graphics || window != graphics->entryWindow)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message)
    {
    case WM_SETFOCUS:
        // Gaining the focus means the user is editing, and losing it commits.
        graphics->entryState = kEntryEditing;
        break;
    case WM_KILLFOCUS:
        graphics->entryState = kEntryCommit;
        break;
    case WM_KEYDOWN:
        // Tab, Return and Escape are swallowed so the multiline edit does not insert them.
        if (wParam == VK_TAB || wParam == VK_RETURN)
        {
            graphics->entryState = kEntryCommit;
            return 0;
        }
        if (wParam == VK_ESCAPE)
        {
            graphics->entryState = kEntryCancel;
            return 0;
        }
        break;
    case WM_CHAR:
    {
        const IParam* param = graphics->entryParam;
        // Without a parameter any character passes; Backspace always does.
        if (!param || wParam == VK_BACK)
            break;
        const char c = static_cast<char>(wParam);
        const int type = param->GetType();
        // Types from kTypeBool to kTypeEnum take digits and signs only, kTypeDouble also takes
        // '.', and any other type takes every character.
        const bool numeric = type >= IParam::kTypeBool && type <= IParam::kTypeEnum;
        const bool decimal = type == IParam::kTypeDouble;
        if (numeric || decimal)
        {
            const bool allowed =
                std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || (decimal && c == '.');
            if (!allowed)
                return 0;
        }
        break;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == 1)
        {
            graphics->entryState = kEntryCommit;
            return 0;
        }
        break;
    default:
        break;
    }
    // Everything not swallowed above goes on to the EDIT class's own procedure.
    return CallWindowProcA(graphics->entryDefaultProc, window, message, wParam, lParam);
}

void IGraphicsWin::TextEntryStep()
{
    switch (entryState)
    {
    case kEntryCancel:
        CloseTextEntry();
        break;
    case kEntryCommit:
        CommitTextEntry();
        CloseTextEntry();
        break;
    case kEntryUpdate:
        entryState = kEntryNone;
        break;
    default:
        break;
    }
}

void IGraphicsWin::CommitTextEntry()
{
    if (!entryControl || !entryParam)
        return;
    // Example: for an enum whose display texts are "Off" for 0 and "On" for 1, typing "On" gives 1
    // through the text match, and typing "1" matches no text and gives 1 through atof. Text that
    // atof cannot read gives 0.
    char typed[kMaxTypedText + 1] = {};
    SendMessageA(entryWindow, WM_GETTEXT, kMaxTypedText, reinterpret_cast<LPARAM>(typed));
    const int type = entryParam->GetType();
    bool matched = false;
    double value = 0.0;
    if (type == IParam::kTypeBool || type == IParam::kTypeEnum)
    {
        for (int i = 0; i < entryParam->GetNDisplayTexts(); ++i)
        {
            int32_t displayValue = 0;
            const char* text = entryParam->GetDisplayText(i, &displayValue);
            if (text && std::strcmp(text, typed) == 0)
            {
                value = displayValue;
                matched = true;
                break;
            }
        }
    }
    // Digits are all that can be typed here, so a number that matches no text is taken as it stands.
    if (!matched)
    {
        value = std::atof(typed);
        if (entryParam->GetNegateDisplay())
            value = -value;
    }
    // A typed value reaches the host inside a gesture of its own.
    const int paramIdx = entryControl->ParamIdx();
    BeginSingleEdit(paramIdx);
    // The control receives the normalized value with its flag set to true.
    entryControl->SetValueFromPlug(entryParam->GetNormalized(value), true);
    EndSingleEdit();
}

void IGraphicsWin::CloseTextEntry()
{
    if (entryWindow)
    {
        // The original procedure is restored first, so the messages sent while the entry is
        // destroyed bypass TextEntryProc.
        SetWindowLongPtrA(entryWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entryDefaultProc));
        DestroyWindow(entryWindow);
    }
    if (entryFont)
        DeleteObject(entryFont);
    entryWindow = nullptr;
    entryFont = nullptr;
    entryControl = nullptr;
    entryParam = nullptr;
    entryDefaultProc = nullptr;
    // Every entry field is reset, so later checks see no entry at all.
    entryState = kEntryNone;
}

void IGraphicsWin::HideMouseCursor(bool rememberPosition)
{
    // The flag keeps ShowCursor's display counter to one decrement per hide.
    if (cursorHidden)
        return;
    POINT position{0, 0};
    if (rememberPosition)
        GetCursorPos(&position);
    // Without rememberPosition, 0,0 is stored.
    hiddenCursorX = position.x;
    hiddenCursorY = position.y;
    ShowCursor(FALSE);
    cursorHidden = true;
}

void IGraphicsWin::ShowMouseCursor()
{
    if (!cursorHidden)
        return;
    // The position is restored only when the stored coordinates do not sum to zero, which covers
    // the 0,0 stored without rememberPosition.
    if (hiddenCursorX + hiddenCursorY != 0)
        SetCursorPos(hiddenCursorX, hiddenCursorY);
    ShowCursor(TRUE);
    cursorHidden = false;
}

LICE_IBitmap* IGraphicsWin::OSLoadBitmap(int id, const char* name)
{
    // The extension is whatever follows the last dot; a name without a dot loads nothing.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot)
        return nullptr;
    std::string extension(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "png")
        return nullptr;
    // Only PNG names load, from the module's resource with the given id; every other extension
    // gives null.
    return LICE_LoadPNGFromResource(hInstance, id);
}
