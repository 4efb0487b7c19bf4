// Window classes, windows, messages, painting, input state and timers.
#include "W32State.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>

namespace w32
{

// Builds the single State on first use and runs ResetAll on it, so the EDIT and #32770 system
// classes exist before any window is created.
State& State::Get()
{
    static State* state = []
    {
        State* fresh = new State;
        fresh->ResetAll();
        return fresh;
    }();
    return *state;
}

std::string State::ClassKey(HINSTANCE instance, const char* name)
{
    // The key joins the module handle and the lowercased name, so lookups ignore case per module;
    // for example a null instance and "Edit" give "0:edit".
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(instance)) + ":";
    for (const char* c = name; *c; ++c)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return key;
}

const WindowClass* State::FindClass(HINSTANCE instance, const char* name) const
{
    auto found = classes.find(ClassKey(instance, name));
    // A module's own class is tried first; a name that module has not registered falls back to the
    // classes registered with a null instance, which is where AddSystemClass puts EDIT and #32770.
    if (found == classes.end())
        found = classes.find(ClassKey(nullptr, name)); // the system's classes
    return found == classes.end() ? nullptr : found->second.get();
}

Window* State::FindWindow(HWND handle)
{
    const auto found = windows.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == windows.end() ? nullptr : found->second.get();
}

// A window's rect is relative to its parent, so the screen position is the sum of the rects up the
// parent chain; a child at left 10 inside a top-level window at left 100 starts at screen x 110.
POINT State::ScreenOrigin(const Window& window) const
{
    POINT origin{window.rect.left, window.rect.top};
    for (HWND parent = window.parent; parent;)
    {
        const Window* p = const_cast<State*>(this)->FindWindow(parent);
        // A parent handle that no longer names a window ends the walk, and the origin gathered so
        // far is returned.
        if (!p)
            break;
        origin.x += p->rect.left;
        origin.y += p->rect.top;
        parent = p->parent;
    }
    return origin;
}

// A rectangle with no width or no height, or an inverted one, counts as empty.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Every empty result is made all zero, so callers can test it with IsEmpty and never see an
    // inverted rectangle.
    if (IsEmpty(r))
        return RECT{0, 0, 0, 0};
    return r;
}

// Empty rectangles are skipped; when all of them are empty, or the list is empty, the box stays
// {0, 0, 0, 0}.
RECT BoundingBox(const std::vector<RECT>& rects)
{
    RECT box{0, 0, 0, 0};
    bool any = false;
    for (const RECT& r : rects)
    {
        if (IsEmpty(r))
            continue;
        if (!any)
            box = r;
        else
            box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                       std::max(box.bottom, r.bottom)};
        any = true;
    }
    return box;
}

// Splits a minus b into at most four non-overlapping pieces: full-width bands above and below the
// cut, then side pieces only as tall as the cut. For a = {0,0,10,10} and b = {3,3,6,6} that is
// {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
std::vector<RECT> Subtract(const RECT& a, const RECT& b)
{
    const RECT cut = Intersect(a, b);
    // When b misses a, a comes back whole.
    if (IsEmpty(cut))
        return {a};
    std::vector<RECT> parts;
    if (a.top < cut.top)
        parts.push_back(RECT{a.left, a.top, a.right, cut.top});
    if (cut.bottom < a.bottom)
        parts.push_back(RECT{a.left, cut.bottom, a.right, a.bottom});
    if (a.left < cut.left)
        parts.push_back(RECT{a.left, cut.top, cut.left, cut.bottom});
    if (cut.right < a.right)
        parts.push_back(RECT{cut.right, cut.top, a.right, cut.bottom});
    return parts;
}

namespace
{
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// System classes are keyed with a null instance, the key FindClass falls back to, and the system
// flag makes UnregisterClassA refuse them.
void AddSystemClass(State& state, const char* name, WNDPROC proc)
{
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = name;
    windowClass->proc = proc;
    windowClass->system = true;
    state.classes[State::ClassKey(nullptr, name)] = std::move(windowClass);
}

// The client area is the whole window rect moved to 0,0; windows here have no frame.
RECT ClientRect(const Window& window)
{
    return RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
}

// Keeps the pixels in the overlap of the old and new sizes at their top-left positions and fills
// any new area with opaque black; growing 100x50 to 120x50 keeps columns 0 to 99 and blacks out
// 100 to 119.
void ResizeScreen(Window& window)
{
    const RECT client = ClientRect(window);
    w32test::Screen resized;
    resized.width = std::max<LONG>(0, client.right);
    resized.height = std::max<LONG>(0, client.bottom);
    resized.pixels.assign(static_cast<size_t>(resized.width) * resized.height, 0xFF000000u);
    for (int y = 0; y < std::min(resized.height, window.screen.height); ++y)
        for (int x = 0; x < std::min(resized.width, window.screen.width); ++x)
            resized.pixels[static_cast<size_t>(y) * resized.width + x] = window.screen.At(x, y);
    window.screen = std::move(resized);
}

void DestroyRecursively(State& state, HWND handle)
{
    Window* window = state.FindWindow(handle);
    // The destroying flag makes a second call for the same window, for example DestroyWindow from
    // inside its WM_DESTROY handler, return at once.
    if (!window || window->destroying)
        return;
    window->destroying = true;
    // The window gets WM_DESTROY before its children are destroyed and WM_NCDESTROY after them,
    // and its record stays in the map until the end, so its procedure can still read its data
    // during both messages.
    SendMessageA(handle, WM_DESTROY, 0, 0);
    // The children list is copied because each child's destruction removes it from this list.
    for (HWND child : std::vector<HWND>(window->children))
        DestroyRecursively(state, child);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);

    // Timers, capture, focus and mouse tracking on this handle are dropped so none of them refers
    // to the destroyed window.
    state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                      [handle](const Timer& t) { return t.window == handle; }),
                       state.timers.end());
    if (state.capture == handle)
        state.capture = nullptr;
    if (state.focus == handle)
        state.focus = nullptr;
    if (state.tracked == handle)
        state.tracked = nullptr;
    if (Window* parent = state.FindWindow(window->parent))
        parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), handle),
                               parent->children.end());
    state.topLevel.erase(std::remove(state.topLevel.begin(), state.topLevel.end(), handle),
                         state.topLevel.end());
    state.windows.erase(reinterpret_cast<std::uintptr_t>(handle));
}
} // namespace

void State::ResetAll()
{
    // Each pidl entry's owned object is released before the map itself is cleared further down.
    for (auto& entry : pidls)
        entry.second.reset();
    classes.clear();
    windows.clear();
    topLevel.clear();
    posted.clear();
    timers.clear();
    clock = 0;
    // nextHandle and nextTimerOrder are left as they are, so handles from before a reset stay
    // unknown to FindWindow afterwards.
    capture = focus = tracked = nullptr;
    unvalidatedPaints = 0;
    registrations.clear();
    unregistrations.clear();
    cursor = POINT{0, 0};
    cursorShowCount = 0;
    buttons[0] = buttons[1] = buttons[2] = false;
    shift = control = alt = false;
    lastClickWindow = nullptr;
    lastClickTime = 0;
    lastClickWasDouble = false;
    menus.clear();
    menuChoice.clear();
    lastMenu.clear();
    menusShown = 0;
    calls.clear();
    // An unscripted message box answers IDOK.
    messageBoxResult = IDOK;
    fileDialogAnswer.clear();
    folderDialogAnswer.clear();
    colorDialogOk = false;
    colorDialogAnswer = 0;
    lastColorDialogTitle.clear();
    // Any value above 32 is what ShellExecute callers read as success.
    shellExecuteResult = 42;
    folders = {{CSIDL_DESKTOP, "C:\\Users\\Engineer\\Desktop"},
               {CSIDL_PERSONAL, "C:\\Users\\Engineer\\Documents"},
               {CSIDL_LOCAL_APPDATA, "C:\\Users\\Engineer\\AppData\\Local"},
               {CSIDL_COMMON_APPDATA, "C:\\ProgramData"}};
    modulePaths = {{0, "C:\\Program Files\\Avid\\Pro Tools\\ProTools.exe"}};
    pidls.clear();
    oleInitCount = 0;
    failNextCreateFont = false;
    failNextCreateWindow = false;
    {
        std::lock_guard<std::mutex> lock(gdiLock);
        // Only stock GDI objects survive a reset; the map is walked under gdiLock.
        for (auto it = gdiObjects.begin(); it != gdiObjects.end();)
            it = it->second->stock ? std::next(it) : gdiObjects.erase(it);
    }
    // classes.clear() above also removed the system classes, so they are added again here.
    AddSystemClass(*this, "EDIT", EditWindowProc);
    AddSystemClass(*this, "#32770", DialogWindowProc);
}

} // namespace w32

using namespace w32;

namespace
{
State& S()
{
    return State::Get();
}
} // namespace

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    State& state = S();
    // A class needs a name and a window procedure; without either nothing is registered.
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    const std::string key = State::ClassKey(windowClass->hInstance, windowClass->lpszClassName);
    // Because the key is lowercased, "MyClass" and "myclass" for the same module count as the same
    // class and the second registration returns 0.
    if (state.classes.count(key))
        return 0; // already registered for this module
    auto entry = std::make_unique<WindowClass>();
    entry->name = windowClass->lpszClassName;
    entry->style = windowClass->style;
    entry->proc = windowClass->lpfnWndProc;
    entry->instance = windowClass->hInstance;
    entry->cursor = windowClass->hCursor;
    entry->background = windowClass->hbrBackground;
    state.classes[key] = std::move(entry);
    // The counter is keyed by the name exactly as passed, not by the lowercased key.
    ++state.registrations[windowClass->lpszClassName];
    // The atom grows with the number of classes; after a Reset, which leaves the two system
    // classes, the first registration returns 0xC003.
    return static_cast<ATOM>(0xC000 + state.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    State& state = S();
    if (!className)
        return FALSE;
    // Only the exact module's key is looked up, with no fall back to the system classes.
    const auto found = state.classes.find(State::ClassKey(instance, className));
    if (found == state.classes.end() || found->second->system)
        return FALSE;
    // Win32 refuses while a window of the class exists.
    for (const auto& entry : state.windows)
    {
        if (entry.second->windowClass == found->second.get())
            return FALSE;
    }
    state.classes.erase(found);
    ++state.unregistrations[className];
    return TRUE;
}

int GetClassNameA(HWND handle, LPSTR className, int maxCount)
{
    Window* window = S().FindWindow(handle);
    if (!window || !className || maxCount <= 0)
        return 0;
    const std::string& name = window->windowClass->name;
    // The name is cut to maxCount - 1 characters plus a terminator; "EDIT" with maxCount 3 writes
    // "ED" and returns 2.
    const int length = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
    std::memcpy(className, name.data(), static_cast<size_t>(length));
    className[length] = 0;
    return length;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    State& state = S();
    // The scripted failure is used up by this one call, before any argument is checked.
    if (state.failNextCreateWindow)
    {
        state.failNextCreateWindow = false;
        return nullptr;
    }
    if (!className)
        return nullptr;
    const WindowClass* windowClass = state.FindClass(instance, className);
    if (!windowClass)
        return nullptr;
    // A child window needs a live parent; for a window without WS_CHILD the parent argument is not
    // stored and it joins the top-level list.
    if ((style & WS_CHILD) && !state.FindWindow(parent))
        return nullptr;

    auto window = std::make_unique<Window>();
    HWND handle = reinterpret_cast<HWND>(state.nextHandle);
    // Each new handle is 4 above the one before.
    state.nextHandle += 4; // handles are never reused, so a stale one is always told apart
    window->handle = handle;
    window->windowClass = windowClass;
    window->parent = (style & WS_CHILD) ? parent : nullptr;
    window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    window->style = style;
    window->exStyle = exStyle;
    window->text = windowName ? windowName : "";
    // A child's hMenu argument is its control id; top-level windows get id 0.
    window->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    window->proc = windowClass->proc;
    window->instance = instance;
    ResizeScreen(*window);
    Window* created = window.get();
    // The window is stored and linked into its parent or the top-level list before WM_CREATE, so
    // its procedure can already call functions on the handle.
    state.windows[reinterpret_cast<std::uintptr_t>(handle)] = std::move(window);
    if (created->parent)
        state.FindWindow(created->parent)->children.push_back(handle);
    else
        state.topLevel.push_back(handle);

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // A procedure that answers WM_CREATE with -1 gets its window destroyed again and the caller
    // receives null.
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE, so it is looked up again; a
    // visible window gets its whole client area invalidated for the next paint.
    if (state.FindWindow(handle) && (style & WS_VISIBLE))
        InvalidateRect(handle, nullptr, TRUE);
    return state.FindWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle)
{
    State& state = S();
    if (!state.FindWindow(handle))
        return FALSE;
    DestroyRecursively(state, handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return S().FindWindow(handle) != nullptr;
}

HWND GetParent(HWND handle)
{
    Window* window = S().FindWindow(handle);
    return window ? window->parent : nullptr;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    State& state = S();
    Window* window = state.FindWindow(handle);
    if (!window)
        return nullptr;
    // Any flag other than GA_PARENT walks up to the top-level window; a top-level window returns
    // itself.
    if (flags == GA_PARENT)
        return window->parent;
    while (window->parent)
        window = state.FindWindow(window->parent);
    return window->handle;
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    State& state = S();
    Window* window = state.FindWindow(handle);
    if (!window || !rect)
        return FALSE;
    const POINT origin = state.ScreenOrigin(*window);
    *rect = RECT{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
                 origin.y + (window->rect.bottom - window->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    Window* window = S().FindWindow(handle);
    if (!window || !rect)
        return FALSE;
    *rect = ClientRect(*window);
    return TRUE;
}

// The insert-after argument is ignored, and x and y are relative to the parent as the stored rect
// is.
BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return FALSE;
    RECT rect = window->rect;
    // A move keeps the size by shifting right and bottom by the same amount as left and top.
    if (!(flags & SWP_NOMOVE))
    {
        rect.right += x - rect.left;
        rect.bottom += y - rect.top;
        rect.left = x;
        rect.top = y;
    }
    if (!(flags & SWP_NOSIZE))
    {
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    // WM_SIZE is sent and the screen resized only when width or height changed; a plain move sends
    // nothing.
    const bool resized = (rect.right - rect.left) != (window->rect.right - window->rect.left) ||
                         (rect.bottom - rect.top) != (window->rect.bottom - window->rect.top);
    window->rect = rect;
    if (resized)
    {
        ResizeScreen(*window);
        // The low word of lParam carries the new width and the high word the new height.
        SendMessageA(
            handle, WM_SIZE, 0,
            MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
    }
    return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return 0;
    switch (index)
    {
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_ID:
        return window->id;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    default:
        // Indexes not handled here read as 0.
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return 0;
    LONG_PTR previous = 0;
    switch (index)
    {
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        break;
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->proc);
        // A null procedure leaves the current one in place, though the previous value is still
        // returned; the returned value is what a subclassing procedure passes to CallWindowProcA.
        if (value)
            window->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        previous = window->id;
        window->id = value;
        break;
    default:
        // Other indexes, GWLP_HINSTANCE among them, are not written and return 0.
        break;
    }
    return previous;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    // The text goes through WM_SETTEXT, so a procedure that handles the message can change or
    // refuse it; DefWindowProcA stores it and answers TRUE.
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND handle, LPSTR text, int maxCount)
{
    // A negative maxCount becomes 0, which makes the default WM_GETTEXT write nothing and return
    // 0.
    return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(std::max(0, maxCount)),
                                         reinterpret_cast<LPARAM>(text)));
}

namespace
{
// Moves a point by the window's screen origin, times direction (-1: to the client, 1: to the screen).
BOOL MoveByOrigin(HWND handle, POINT* point, int direction)
{
    // With no frame the client origin equals the window's screen origin, so one offset serves both
    // directions.
    State& state = S();
    Window* window = state.FindWindow(handle);
    if (!window || !point)
        return FALSE;
    const POINT origin = state.ScreenOrigin(*window);
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return TRUE;
}
} // namespace

BOOL ScreenToClient(HWND handle, POINT* point)
{
    return MoveByOrigin(handle, point, -1);
}

BOOL ClientToScreen(HWND handle, POINT* point)
{
    return MoveByOrigin(handle, point, 1);
}

BOOL EnumWindows(WNDENUMPROC enumProc, LPARAM lParam)
{
    if (!enumProc)
        return FALSE;
    // The list is copied and each handle rechecked, so a callback may destroy windows; TRUE is
    // returned even when a callback stops the walk early.
    for (HWND handle : std::vector<HWND>(S().topLevel))
    {
        if (IsWindow(handle) && !enumProc(handle, lParam))
            break;
    }
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId)
{
    if (!IsWindow(handle))
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    // Every live window reports thread id 1 in the current process.
    return 1;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(handle, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = S();
    Window* window = state.FindWindow(handle);
    if (!window)
        return 0;
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    // The default paint validates the whole invalid region through BeginPaint, so a window that
    // leaves WM_PAINT to this procedure is not counted as an unvalidated paint.
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXT:
    {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam is the buffer size including the terminator; with text "Hello" and wParam 4 the
        // buffer gets "Hel" and 3 is returned.
        const size_t length = std::min(window->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, window->text.data(), length);
        buffer[length] = 0;
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_MOUSEWHEEL:
        // Win32 hands an unhandled wheel on to the parent.
        return window->parent ? SendMessageA(window->parent, message, wParam, lParam) : 0;
    default:
        return 0;
    }
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return 0;
    // Messages are delivered at once by calling the window's current procedure; a stale handle
    // yields 0.
    return window->proc(handle, message, wParam, lParam);
}

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = S();
    // A null handle is allowed and queues a message for no window; any other handle must be live.
    if (handle && !state.FindWindow(handle))
        return FALSE;
    state.posted.push_back(
        MSG{handle, message, wParam, lParam, static_cast<DWORD>(state.clock), state.cursor});
    return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND handle, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    State& state = S();
    for (auto it = state.posted.begin(); it != state.posted.end(); ++it)
    {
        if (handle && it->hwnd != handle)
            continue;
        // A filter of 0 and 0 takes every message; otherwise the message must lie within filterMin
        // to filterMax.
        if ((filterMin || filterMax) && (it->message < filterMin || it->message > filterMax))
            continue;
        if (msg)
            *msg = *it;
        // The first matching message in posting order is returned, and removed only with
        // PM_REMOVE.
        if (removeMessage & PM_REMOVE)
            state.posted.erase(it);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    // A message posted with a null handle reaches no procedure here, because SendMessageA finds no
    // window and returns 0.
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return FALSE;
    // A null rect means the whole client area, and every area is clipped to the client, so an area
    // wholly outside it adds nothing.
    const RECT area = Intersect(rect ? *rect : ClientRect(*window), ClientRect(*window));
    if (!IsEmpty(area))
    {
        window->invalid.push_back(area);
        // New invalid area clears paintFailed, so a window that once left its region invalid is
        // painted again.
        window->paintFailed = false;
    }
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return FALSE;
    // A null rect validates everything; otherwise the rect is cut out of each invalid piece, which
    // may split one piece into up to four.
    if (!rect)
    {
        window->invalid.clear();
        return TRUE;
    }
    std::vector<RECT> remaining;
    for (const RECT& r : window->invalid)
        for (const RECT& part : Subtract(r, *rect))
            remaining.push_back(part);
    window->invalid = std::move(remaining);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return FALSE;
    // The answer is the box around all invalid pieces, and FALSE when nothing is invalid.
    const RECT box = BoundingBox(window->invalid);
    if (rect)
        *rect = box;
    return IsEmpty(box) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND handle)
{
    Window* window = S().FindWindow(handle);
    if (!window)
        return FALSE;
    // Paints at once when anything is invalid, counting the paint for PaintCount, without waiting
    // for Pump.
    if (!IsEmpty(BoundingBox(window->invalid)))
    {
        ++window->paints;
        SendMessageA(handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    Window* window = S().FindWindow(handle);
    if (!window || !paint)
        return nullptr;
    std::memset(paint, 0, sizeof *paint);
    std::vector<RECT> clip;
    // Empty pieces are left out of the clip; the paint rectangle is the box around the rest.
    for (const RECT& r : window->invalid)
    {
        if (!IsEmpty(r))
            clip.push_back(r);
    }
    paint->rcPaint = BoundingBox(clip);
    // Clearing the invalid list here is what validates the window, before any drawing happens.
    window->invalid.clear();
    paint->hdc = CreatePaintDc(handle, clip);
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc)
        ReleasePaintDc(paint->hdc);
    return TRUE;
}

HWND SetCapture(HWND handle)
{
    State& state = S();
    HWND previous = state.capture;
    // An unknown handle leaves the capture unchanged, but the previous capture is still returned.
    if (state.FindWindow(handle))
        state.capture = handle;
    return previous;
}

BOOL ReleaseCapture()
{
    // Capture is dropped without sending any message.
    S().capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return S().capture;
}

HWND SetFocus(HWND handle)
{
    State& state = S();
    // A stale handle changes nothing and returns null; a null handle takes the focus away.
    if (handle && !state.FindWindow(handle))
        return nullptr;
    HWND previous = state.focus;
    if (previous == handle)
        return previous;
    // Focus moves before WM_KILLFOCUS, so GetFocus inside that handler already answers the new
    // window.
    state.focus = handle;
    if (previous && state.FindWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // WM_SETFOCUS is sent only if the WM_KILLFOCUS handler did not move the focus elsewhere.
    if (handle && state.focus == handle)
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    return S().focus;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    State& state = S();
    // Only leave tracking is supported, and only one window at a time is tracked; a new call
    // replaces the old one.
    if (!track || !(track->dwFlags & TME_LEAVE) || !state.FindWindow(track->hwndTrack))
        return FALSE;
    state.tracked = track->hwndTrack;
    return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    const State& state = S();
    bool down = false;
    switch (virtualKey)
    {
    case VK_SHIFT:
        down = state.shift;
        break;
    case VK_CONTROL:
        down = state.control;
        break;
    case VK_MENU:
        down = state.alt;
        break;
    case VK_LBUTTON:
        down = state.buttons[0];
        break;
    case VK_RBUTTON:
        down = state.buttons[1];
        break;
    default:
        break;
    }
    // A held key returns the high bit set; the middle button and any other key always read as up.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    S().cursor = POINT{x, y};
    return TRUE;
}

int ShowCursor(BOOL show)
{
    State& state = S();
    // The count starts at 0 after Reset and goes down by one for each hide and up by one for each
    // show.
    state.cursorShowCount += show ? 1 : -1;
    return state.cursorShowCount;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName)
{
    // Only the system's cursors exist here; a cursor handle is just its resource number.
    if (instance || !IS_INTRESOURCE(cursorName))
        return nullptr;
    // The resource number itself is the handle, so IDC_ARROW comes back as the same value.
    return reinterpret_cast<HCURSOR>(const_cast<char*>(cursorName));
}

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapse, TIMERPROC)
{
    State& state = S();
    if (!state.FindWindow(handle))
        return 0;
    // Periods below USER_TIMER_MINIMUM are raised to it.
    const UINT period = std::max(elapse, USER_TIMER_MINIMUM);
    for (Timer& timer : state.timers)
    {
        if (timer.window == handle && timer.id == id)
        {
            // Setting an existing id again replaces its period and restarts it from now; at clock
            // 1000 a period of 250 makes it due at 1250.
            timer.period = period;
            timer.due = state.clock + period;
            return id;
        }
    }
    // The order number breaks ties between timers due at the same moment; a new timer with id 0
    // returns 1.
    state.timers.push_back(Timer{handle, id, period, state.clock + period, state.nextTimerOrder++});
    return id ? id : 1;
}

BOOL KillTimer(HWND handle, UINT_PTR id)
{
    State& state = S();
    const auto before = state.timers.size();
    state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                      [&](const Timer& t) { return t.window == handle && t.id == id; }),
                       state.timers.end());
    // TRUE only when a timer with this window and id was removed.
    return state.timers.size() != before ? TRUE : FALSE;
}
