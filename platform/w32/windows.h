// Stand-in for the parts of Win32 (user32, gdi32, kernel32, comdlg32, shell32, ole32) that the AAX
// editor calls, for a machine without Windows. It is headless: windows live in a table, painting goes
// to a pixel surface per window, time moves only when the test driver (W32TestDriver.h) advances it,
// and menus, dialogs and message boxes answer from a script and launch nothing.
//
// Like Win32's window functions, everything here belongs to one thread: the thread that runs the
// windows. Only the GDI object calls (fonts, bitmaps, device contexts) may be made from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

using BOOL = int;
using BYTE = unsigned char;
using CHAR = char;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ATOM = std::uint16_t;
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HGDIOBJ = void*;

// Each handle type becomes a pointer to its own struct, so HWND, HDC, HFONT and the rest are
// distinct types. Passing an HDC where an HWND is wanted fails to compile, and nullptr is the null
// handle of every kind.
#define W32_HANDLE(name)                                                                                     \
    struct name##__                                                                                          \
    {                                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    using name = name##__*

W32_HANDLE(HWND);
W32_HANDLE(HINSTANCE);
W32_HANDLE(HDC);
W32_HANDLE(HFONT);
W32_HANDLE(HMENU);
W32_HANDLE(HBRUSH);
W32_HANDLE(HBITMAP);
W32_HANDLE(HCURSOR);
W32_HANDLE(HICON);
#undef W32_HANDLE
using HMODULE = HINSTANCE;

// BOOL is a plain int, so these are int constants; test BOOL results for nonzero rather than
// comparing them with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HRESULT S_OK = 0;
// The literal is above the int32 range, so the cast yields a negative value. HRESULT failures are
// negative, while S_OK and other successes are zero or positive.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
// SHGetSpecialFolderPathA and SHGetFolderPathA take no buffer size, so in Win32 their path buffer
// must hold MAX_PATH chars, terminator included.
constexpr int MAX_PATH = 260;

// In Win32's convention right and bottom lie just outside the rectangle: left 10 and right 30
// cover 20 pixels, columns 10 to 29.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT
{
    LONG x;
    LONG y;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// In Win32 PeekMessageA fills this record and DispatchMessageA hands its first four fields to the
// window's procedure as arguments.
struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// In Win32 RegisterClassA files this under lpszClassName, CreateWindowExA picks the class by that
// string, and lpfnWndProc becomes the procedure of each window made from it.
struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// Win32 passes a pointer to this in WM_CREATE's lParam, with lpCreateParams holding
// CreateWindowExA's last argument. The size fields run cy, cx, y, x, the reverse of
// CreateWindowExA's x, y, width, height.
struct CREATESTRUCTA
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// In Win32 BeginPaint fills this and EndPaint takes it back; rcPaint is the area to redraw, and
// rgbReserved only pads the layout.
struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// In Win32 cbSize is set to sizeof(TRACKMOUSEEVENT). With TME_LEAVE in dwFlags, hwndTrack gets one
// WM_MOUSELEAVE when the pointer leaves it, and the request must then be made again.
struct TRACKMOUSEEVENT
{
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

constexpr int LF_FACESIZE = 32;

// In Win32 a negative lfHeight asks for that character height and a positive one for the cell
// height. lfFaceName holds at most LF_FACESIZE - 1 = 31 chars plus its terminator.
struct LOGFONTA
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

// Win32 pads each pixel row to a multiple of four bytes, which adds nothing at 32 bits per pixel:
// a 100-pixel row is 400 bytes, so biWidth * 4 is the stride.
struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows top-down (the only layout this stand-in makes)
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    // A one-entry trailing array, the C idiom for a table of variable length. With BI_RGB at 16
    // bits per pixel or more, Win32 expects no colour table here.
    DWORD bmiColors[1];
};

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of description and pattern, each zero-terminated, ending in two zeros
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    // In Win32 this is a 1-based index into lpstrFilter's pairs: 1 selects the first description
    // and pattern.
    DWORD nFilterIndex;
    // In Win32 lpstrFile is a buffer of nMaxFile chars. It holds the starting name on entry and
    // the chosen full path on success, and nFileOffset and nFileExtension are offsets into it for
    // the name and the extension.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

struct CHOOSECOLORA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    // In Win32 lpCustColors points to 16 COLORREFs that the dialog reads and updates. rgbResult is
    // the starting colour when Flags has CC_RGBINIT, and it holds the choice on return.
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

// Left incomplete, so callers only ever hold pointers. In Win32 the list SHBrowseForFolderA
// returns is turned into a path with SHGetPathFromIDListA, then released with CoTaskMemFree.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA
{
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    // In Win32 pszDisplayName must hold MAX_PATH chars and receives the chosen folder's display
    // name, not its full path.
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Window-private messages are numbered from WM_USER up, clear of every message above.
constexpr UINT WM_USER = 0x0400;

// Edit control messages and styles.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;

// Window styles, class styles and window data.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero, so a top-level overlapped window is simply one with neither WS_POPUP nor
// WS_CHILD set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr UINT CS_DBLCLKS = 0x0008;
// The GWLP indices are negative, which keeps them apart from the nonnegative byte offsets into the
// cbWndExtra bytes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr DWORD TME_LEAVE = 0x00000002;
// Win32 raises any shorter SetTimer interval to this many milliseconds.
constexpr UINT USER_TIMER_MINIMUM = 10;

// Mouse key state in a mouse message's wParam, and the wheel's unit.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These bits and MK_LBUTTON combine in the low word of a mouse message's wParam. Left button held
// with Shift gives MK_LBUTTON | MK_SHIFT = 0x0005, read back by GET_KEYSTATE_WPARAM.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
// Win32 numbers the keypad digits and the function keys consecutively, so VK_NUMPAD0 + 7 is keypad
// 7 and VK_F1 + 4 is F5.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_F1 = 0x70;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;

// Menus.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
// With MF_POPUP, AppendMenuA's idOrSubmenu carries a submenu HMENU cast to UINT_PTR instead of a
// command ID; MF_STRING being zero marks a plain text item.
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
// With TPM_RETURNCMD, Win32's TrackPopupMenu returns the chosen item's ID, or 0 if none, through
// its BOOL result instead of posting WM_COMMAND.
constexpr UINT TPM_RETURNCMD = 0x0100;

// GDI.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// GetStockObject(DC_BRUSH) gives a brush whose colour is whatever SetDCBrushColor last set on the
// device context it is selected into.
constexpr int DC_BRUSH = 18;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD CLEARTYPE_QUALITY = 5;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_CALCRECT = 0x0400;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
// MB_OKCANCEL answers IDOK or IDCANCEL and MB_YESNO answers IDYES or IDNO; MB_OK has a single
// button.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shell folders, shell execution and common dialogs.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;
constexpr DWORD CC_ENABLEHOOK = 0x0010;
constexpr DWORD CC_SOLIDCOLOR = 0x0080;
constexpr DWORD CC_ANYCOLOR = 0x0100;

// Resource names that are numbers.
inline LPCSTR MAKEINTRESOURCEA(int id)
{
    // Keeps only the low 16 bits of id as the pointer's value: 32512 stays 32512, while 70000
    // becomes 4464.
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
// A name whose pointer value fits in 16 bits is a number from MAKEINTRESOURCEA, not a string, and
// must not be read as chars; IS_INTRESOURCE(IDC_ARROW) is true.
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// For 0x00030002, LOWORD gives 2 and HIWORD gives 3; bits above 31 of a 64-bit value are dropped.
inline WORD LOWORD(std::uintptr_t value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
inline WORD HIWORD(std::uintptr_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
// The inverse of LOWORD and HIWORD: MAKELPARAM(2, 3) is 0x00030002, which is 196610.
inline WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
inline LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Mouse coordinates are signed 16-bit words.
inline int GET_X_LPARAM(LPARAM lParam)
{
    // The SHORT cast turns a low word of 0xFFFF into -1, so a point left of or above the client
    // area comes out negative instead of 65535.
    return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
}
inline int GET_Y_LPARAM(LPARAM lParam)
{
    return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
}
// Signed like the coordinates: a high word of 0xFF88 gives -120, one WHEEL_DELTA turned toward the
// user, while 120 is one notch away from the user.
inline SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wParam)
{
    return static_cast<SHORT>(HIWORD(wParam));
}
inline WORD GET_KEYSTATE_WPARAM(WPARAM wParam)
{
    return LOWORD(wParam);
}
// COLORREF keeps red in the lowest byte and blue in bits 16 to 23. RGB(0x12, 0x34, 0x56) is
// 0x00563412, and the Get*Value functions read the bytes back.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c & 0xFF);
}
inline constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
inline constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// kernel32
DWORD GetCurrentProcessId();
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);

// user32: classes and windows
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
int GetClassNameA(HWND window, LPSTR className, int maxCount);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
HWND GetAncestor(HWND window, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
// With GWLP_WNDPROC, Win32 returns the previous procedure, which CallWindowProcA then takes to
// pass on messages the new one does not handle.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int maxCount);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL EnumWindows(WNDENUMPROC enumProc, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

// user32: messages
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// In Win32 SendMessageA runs the window procedure before returning and gives back its result.
// PostMessageA queues the message for PeekMessageA and DispatchMessageA and returns at once.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// In Win32 filterMin and filterMax both 0 accept any message; PM_NOREMOVE leaves the message
// queued, while PM_REMOVE takes it off.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
LRESULT DispatchMessageA(const MSG* msg);

// user32: painting
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
// In Win32 BeginPaint and EndPaint come in pairs inside WM_PAINT, and InvalidateRect with a null
// rect marks the whole client area.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// user32: input
HWND SetCapture(HWND window);
// ReleaseCapture ends what SetCapture started; SetCapture returns the window that had capture
// before, or null.
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// A key that is down sets the top bit, so the SHORT is negative: GetAsyncKeyState(VK_SHIFT) < 0
// tests whether Shift is held.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// In Win32 ShowCursor returns the display counter after the change, and the cursor shows while
// that counter is 0 or above.
int ShowCursor(BOOL show);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
// In Win32, with a null timerProc, each interval posts WM_TIMER with the timer's id in wParam;
// KillTimer takes the same window and id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL KillTimer(HWND window, UINT_PTR id);

// user32: menus and message boxes
HMENU CreatePopupMenu();
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL DestroyMenu(HMENU menu);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// gdi32
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// SelectObject returns the object it replaces. In Win32 that object is selected back before
// DeleteDC, and an object still selected is not deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// In Win32, on success *bits points at the pixel memory, which belongs to the bitmap and is freed
// along with it by DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Win32's SetBkColor and SetTextColor return the previous colour, so it can be put back
// afterwards.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);

// comdlg32
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
// In Win32 the two file dialogs and ChooseColorA return FALSE when the user cancels, leaving the
// result fields unset.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
BOOL ChooseColorA(CHOOSECOLORA* cc);

// shell32 and ole32
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
HRESULT SHGetFolderPathA(HWND owner, int csidl, void* token, DWORD flags, LPSTR path);
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCommand);
// In Win32 a cancelled browse returns null; any other result is freed with CoTaskMemFree once
// read.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST idList, LPSTR path);
// In Win32 each successful OleInitialize is matched by one OleUninitialize on the same thread.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
void CoTaskMemFree(LPVOID memory);
