// Message boxes, common dialogs, shell folders and execution, module paths: each call is recorded and
// answered from the test's script. Nothing is shown, opened or launched.
#include "W32State.h"

#include <algorithm>
#include <cstring>

using namespace w32;

namespace
{
std::string Text(const char* text)
{
    // Null turns into an empty string, so a record never holds a null.
    return text ? text : "";
}

void Record(const char* function, HWND owner, std::vector<std::string> texts, DWORD flags = 0)
{
    // Calls() later hands back the entries in call order.
    State::Get().calls.push_back(w32test::CallRecord{function, owner, std::move(texts), flags});
}

// Copies text into a buffer of size characters (terminator included); false when it does not fit.
bool CopyOut(const std::string& text, char* buffer, size_t size)
{
    // size counts the terminator, so "abc" needs 4. Nothing is written when the text does not fit.
    if (!buffer || size == 0 || text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The filter's pairs, joined with '|' for the record.
std::string FilterText(const char* filter)
{
    std::string joined;
    // The filter is a run of NUL-terminated strings ended by an empty one. Example:
    // "Text\0*.txt\0\0" is recorded as "Text|*.txt".
    while (filter && *filter)
    {
        if (!joined.empty())
            joined += '|';
        joined += filter;
        filter += std::strlen(filter) + 1;
    }
    return joined;
}

BOOL FileDialog(const char* function, OPENFILENAMEA* ofn)
{
    State& state = State::Get();
    if (!ofn)
        return FALSE;
    Record(function, ofn->hwndOwner,
           {FilterText(ofn->lpstrFilter), Text(ofn->lpstrFile), Text(ofn->lpstrInitialDir),
            Text(ofn->lpstrDefExt)},
           ofn->Flags);
    // The scripted answer is used once and cleared.
    const std::string answer = state.fileDialogAnswer;
    state.fileDialogAnswer.clear();
    // With no scripted answer, or a buffer too small for it, the dialog reports a cancel and
    // writes nothing.
    if (answer.empty() || !CopyOut(answer, ofn->lpstrFile, ofn->nMaxFile))
        return FALSE;
    // Example: for C:\dir\a.txt, the last backslash is at 6, so nFileOffset is 7. The dot is at 8,
    // so nFileExtension is 9.
    const size_t slash = answer.find_last_of('\\');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = answer.find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(name);
    // A dot that is not inside the file name part makes nFileExtension point at the terminator.
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > name ? dot + 1 : answer.size());
    return TRUE;
}
} // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    State& state = State::Get();
    const auto found = state.modulePaths.find(reinterpret_cast<std::uintptr_t>(module));
    if (found == state.modulePaths.end() || !fileName || size == 0)
        return 0;
    // Win32 cuts a long name to the buffer and answers the buffer's size.
    const std::string& path = found->second;
    const size_t length = std::min<size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), length);
    fileName[length] = 0;
    // Example: a 20-character path with size 10 copies 9 characters and a terminator, then returns
    // 10. A path that fits returns its own length.
    return path.size() >= size ? size : static_cast<DWORD>(length);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    static const std::string kSystem = "C:\\Windows\\system32";
    if (!CopyOut(kSystem, buffer, size))
        return static_cast<UINT>(kSystem.size() + 1);
    return static_cast<UINT>(kSystem.size());
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    Record("MessageBoxA", owner, {Text(text), Text(caption)}, type);
    // This is the scripted result, IDOK until a test sets another.
    return State::Get().messageBoxResult;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn)
{
    return FileDialog("GetOpenFileNameA", ofn);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn)
{
    return FileDialog("GetSaveFileNameA", ofn);
}

BOOL ChooseColorA(CHOOSECOLORA* cc)
{
    State& state = State::Get();
    if (!cc)
        return FALSE;
    Record("ChooseColorA", cc->hwndOwner, {}, cc->Flags);
    // Cleared first, so a failed call does not leave the previous call's title behind.
    state.lastColorDialogTitle.clear();
    // A window is created so the hook has a real handle to work on. Its title is read after the
    // hook has run, so tests see what the hook set.
    HWND dialog = CreateWindowExA(0, "#32770", "Color", WS_POPUP, 0, 0, 400, 300, cc->hwndOwner, nullptr,
                                  nullptr, nullptr);
    if ((cc->Flags & CC_ENABLEHOOK) && cc->lpfnHook)
        cc->lpfnHook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(cc));
    char title[256] = {};
    GetWindowTextA(dialog, title, sizeof title);
    state.lastColorDialogTitle = title;
    DestroyWindow(dialog);
    // On OK the flag is cleared, so a later call cancels unless scripted again.
    if (!state.colorDialogOk)
        return FALSE;
    state.colorDialogOk = false;
    cc->rgbResult = state.colorDialogAnswer;
    return TRUE;
}

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL)
{
    Record("SHGetSpecialFolderPathA", owner, {}, static_cast<DWORD>(csidl));
    const auto found = State::Get().folders.find(csidl);
    // An empty path counts the same as an unknown folder. The output buffer is taken to hold
    // MAX_PATH characters.
    if (found == State::Get().folders.end() || found->second.empty())
        return FALSE;
    return CopyOut(found->second, path, MAX_PATH) ? TRUE : FALSE;
}

HRESULT SHGetFolderPathA(HWND owner, int csidl, void*, DWORD, LPSTR path)
{
    Record("SHGetFolderPathA", owner, {}, static_cast<DWORD>(csidl));
    const auto found = State::Get().folders.find(csidl);
    if (found == State::Get().folders.end() || found->second.empty())
        return E_FAIL;
    // A path too long for MAX_PATH fails with E_FAIL and writes nothing.
    return CopyOut(found->second, path, MAX_PATH) ? S_OK : E_FAIL;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCommand)
{
    Record("ShellExecuteA", owner, {Text(operation), Text(file), Text(parameters), Text(directory)},
           static_cast<DWORD>(showCommand));
    return reinterpret_cast<HINSTANCE>(State::Get().shellExecuteResult);
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info)
{
    State& state = State::Get();
    if (!info)
        return nullptr;
    Record("SHBrowseForFolderA", info->hwndOwner, {Text(info->lpszTitle)}, info->ulFlags);
    const std::string answer = state.folderDialogAnswer;
    // Used once and cleared. No answer means the user cancelled, and null is returned.
    state.folderDialogAnswer.clear();
    if (answer.empty())
        return nullptr;
    auto pidl = std::make_unique<Pidl>();
    pidl->path = answer;
    // The Pidl's own address serves as the handle. state.pidls owns it until CoTaskMemFree, and
    // Reset reports any left over.
    LPITEMIDLIST handle = reinterpret_cast<LPITEMIDLIST>(pidl.get());
    state.pidls[reinterpret_cast<std::uintptr_t>(handle)] = std::move(pidl);
    return handle;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST idList, LPSTR path)
{
    const auto& pidls = State::Get().pidls;
    const auto found = pidls.find(reinterpret_cast<std::uintptr_t>(idList));
    if (found == pidls.end())
        return FALSE;
    return CopyOut(found->second->path, path, MAX_PATH) ? TRUE : FALSE;
}

HRESULT OleInitialize(LPVOID)
{
    // Reset reports the count if initialise and uninitialise calls do not balance.
    ++State::Get().oleInitCount;
    return S_OK;
}

void OleUninitialize()
{
    --State::Get().oleInitCount;
}

void CoTaskMemFree(LPVOID memory)
{
    // Only item lists made by SHBrowseForFolderA are tracked. Any other pointer is ignored,
    // because erasing a missing key does nothing.
    State::Get().pidls.erase(reinterpret_cast<std::uintptr_t>(memory));
}
