// The built-in "EDIT" class: one line of text with a selection and a length limit, typed into through
// WM_CHAR. It paints no glyphs; its paint asks the parent for its colours (WM_CTLCOLOREDIT) as Win32's
// does, and keeps what it got for the tests.
#include "W32State.h"

#include <algorithm>
#include <cstring>

using namespace w32;

namespace
{
// Made on first use, so any message, even one sent before WM_CREATE, finds an EditState.
EditState& Edit(Window& window)
{
    if (!window.edit)
        window.edit = std::make_unique<EditState>();
    return *window.edit;
}

void ReplaceSelection(HWND handle, EditState& edit, const std::string& insert)
{
    // The selection may run backwards (start after end), so it is ordered before replacing.
    const int start = std::min(edit.selectionStart, edit.selectionEnd);
    const int end = std::max(edit.selectionStart, edit.selectionEnd);
    const int kept = static_cast<int>(edit.text.size()) - (end - start);
    // Example: "hello" with limit 6 and "el" selected keeps 3 characters and leaves room for 3, so
    // typing "XYZ" gives "hXYZlo" with the caret at 4. WM_SETTEXT ignores the limit, so kept can
    // exceed it; room then stays 0 and nothing is inserted.
    const int room = std::max(0, edit.limit - kept);
    const std::string typed = insert.substr(0, static_cast<size_t>(room));
    edit.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), typed);
    edit.selectionStart = edit.selectionEnd = start + static_cast<int>(typed.size());
    InvalidateRect(handle, nullptr, TRUE);
}
} // namespace

namespace w32
{

LRESULT EditWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = State::Get().FindWindow(handle);
    if (!window)
        return 0;
    EditState& edit = Edit(*window);
    switch (message)
    {
    case WM_CREATE:
        edit.text = window->text;
        return 0;
    case WM_SETTEXT:
        edit.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        edit.selectionStart = edit.selectionEnd = 0;
        InvalidateRect(handle, nullptr, TRUE);
        return TRUE;
    case WM_GETTEXT:
    {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam is the buffer size including the terminator: a 4-byte buffer and "hello" give
        // "hel" and a return of 3.
        const size_t length = std::min(edit.text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, edit.text.data(), length);
        buffer[length] = 0;
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(edit.text.size());
    case WM_SETFONT:
        edit.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(edit.font);
    case EM_SETSEL:
    {
        const int length = static_cast<int>(edit.text.size());
        // Cast through intptr_t so a wParam of -1 comes out as -1.
        const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const int end = static_cast<int>(lParam);
        if (start == -1)
        {
            edit.selectionStart = edit.selectionEnd; // -1 removes the selection
            return 0;
        }
        edit.selectionStart = std::clamp(start, 0, length);
        // A negative end selects up to the end of the text, so (0, -1) selects everything.
        edit.selectionEnd = (end < 0) ? length : std::clamp(end, 0, length);
        return 0;
    }
    case EM_GETSEL:
        return MAKELPARAM(static_cast<WORD>(edit.selectionStart), static_cast<WORD>(edit.selectionEnd));
    case EM_LIMITTEXT:
        edit.limit = wParam ? static_cast<int>(wParam) : 30000;
        return 0;
    case WM_CHAR:
    {
        // Control characters other than backspace and Enter are dropped; bytes from 0x20 up,
        // including those above 0x7F, are inserted.
        const char c = static_cast<char>(wParam);
        if (c == '\b')
        {
            // With no selection, backspace first widens it by one character to the left; at the
            // start of the text it deletes nothing but still repaints.
            if (edit.selectionStart == edit.selectionEnd && edit.selectionStart > 0)
                --edit.selectionStart;
            ReplaceSelection(handle, edit, "");
        }
        else if (c == '\r')
        {
            // A single-line edit ignores Enter.
            if (window->style & ES_MULTILINE)
                ReplaceSelection(handle, edit, "\r\n");
        }
        else if (static_cast<unsigned char>(c) >= 0x20)
            ReplaceSelection(handle, edit, std::string(1, c));
        return 0;
    }
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        const LRESULT brush =
            window->parent ? SendMessageA(window->parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(handle))
                           : 0;
        // The parent's WM_CTLCOLOREDIT handler has run by now, so the window is looked up again
        // rather than trusting window and edit, which that handler may have destroyed.
        if (Window* self = State::Get().FindWindow(handle))
        {
            EditState& painted = Edit(*self);
            PaintDcColours(dc, painted.lastPaint);
            // lastPaint then holds what PaintDcColours took from dc plus the brush the parent
            // returned, 0 when there is no parent.
            painted.lastPaint.brush = reinterpret_cast<HBRUSH>(brush);
        }
        EndPaint(handle, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace w32
