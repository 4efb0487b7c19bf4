// IGraphicsWin's message boxes, file, folder and colour dialogs and standard folders.
#include "IGraphicsWin.h"

#include "IPlugController.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Long enough for a window class name; a longer name is cut to fit by GetClassNameA, which can
// make the comparison with the stored name miss.
constexpr int kMaxClassName = 128;
constexpr int kFileBufferLength = 255;
constexpr int kMaxDefaultExtension = 15;
// The colour dialog reads and writes exactly sixteen custom colours through lpCustColors.
constexpr int kCustomColors = 16;
// Bounds the climb from the editor to its top-level ancestor, so a broken parent chain cannot loop
// forever.
constexpr int kMessageBoxParentsMax = 64;

// Sets path to the folder of a module file: everything up to and including the last backslash.
void FolderOfModule(HMODULE module, StringBuffer* path)
{
    char file[IGraphicsWin::kMaxPathLength] = {};
    // Without a module handle GetModuleFileNameA names the process's executable. For example
    // "C:\Host\host.exe" becomes "C:\Host\".
    if (!GetModuleFileNameA(module, file, sizeof file))
    {
        path->Set("");
        return;
    }
    // A name cut short at the buffer size may come back without a terminator, so the last byte is
    // forced to one.
    file[sizeof file - 1] = '\0';
    char* lastSlash = std::strrchr(file, '\\');
    if (!lastSlash)
    {
        path->Set("");
        return;
    }
    // Keeps the backslash, so callers can append a file name directly.
    lastSlash[1] = '\0';
    path->Set(file);
}

// The drive and folder of a full path, as the file dialogs give it back: up to the last backslash.
std::string DriveAndFolder(const char* path)
{
    const char* lastSlash = std::strrchr(path, '\\');
    if (lastSlash)
        return std::string(path, lastSlash + 1);
    // Handles a bare drive such as "C:name.wav", giving "C:". Anything else gives an empty folder.
    if (path[0] && path[1] == ':')
        return std::string(path, 2);
    return std::string();
}

UINT_PTR CALLBACK ColorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    // lParam is the CHOOSECOLORA passed to ChooseColorA, and its lCustData carries the prompt set
    // in PromptForColor. Returning 0 leaves every message to the dialog's default handling.
    if (message == WM_INITDIALOG && lParam)
    {
        const auto* chooser = reinterpret_cast<const CHOOSECOLORA*>(lParam);
        const char* prompt = reinterpret_cast<const char*>(chooser->lCustData);
        if (prompt && prompt[0])
            SetWindowTextA(dialog, prompt);
    }
    return 0;
}
} // namespace

BOOL CALLBACK IGraphicsWin::FindMainWindow(HWND window, LPARAM lParam)
{
    auto* graphics = reinterpret_cast<IGraphicsWin*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Windows of other processes are skipped. Returning TRUE keeps the enumeration going, and
    // FALSE at the first match stops it.
    if (processId != graphics->processId)
        return TRUE;
    char className[kMaxClassName] = {};
    GetClassNameA(window, className, kMaxClassName);
    if (std::strcmp(className, graphics->mainWindowClassName.Get()) != 0)
        return TRUE;
    graphics->mainWindow = window;
    return FALSE;
}

HWND IGraphicsWin::GetMainWnd()
{
    // The cached window is returned without checking that it still exists.
    if (mainWindow)
        return mainWindow;
    if (editorWindow)
    {
        // With an editor open, the owner is its topmost ancestor. Its class name is remembered so
        // a later call without an editor can find that window again by enumerating the process's
        // top-level windows.
        HWND top = editorWindow;
        for (int depth = 0; depth < kMessageBoxParentsMax; ++depth)
        {
            HWND parent = GetParent(top);
            if (!parent)
                break;
            top = parent;
        }
        mainWindow = top;
        char className[kMaxClassName] = {};
        GetClassNameA(top, className, kMaxClassName);
        mainWindowClassName.Set(className);
    }
    else if (mainWindowClassName.GetLength() > 0)
    {
        processId = GetCurrentProcessId();
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(this));
    }
    return mainWindow;
}

int IGraphicsWin::ShowMessageBox(const char* text, const char* caption, int type)
{
    // type goes straight through as MessageBox flags, and the button id is returned; a null owner
    // gives an unowned box.
    return MessageBoxA(GetMainWnd(), text, caption, static_cast<UINT>(type));
}

void IGraphicsWin::HostPath(StringBuffer* path)
{
    if (path)
        FolderOfModule(nullptr, path);
}

void IGraphicsWin::PluginPath(StringBuffer* path)
{
    // If hInstance was never set, this is the host's folder as well.
    if (path)
        FolderOfModule(hInstance, path);
}

void IGraphicsWin::DesktopPath(StringBuffer* path)
{
    if (!path)
        return;
    char folder[MAX_PATH] = {};
    path->Set(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_DESKTOP, FALSE) ? folder : "");
}

void IGraphicsWin::VST3PresetsPath(StringBuffer* path, bool system)
{
    if (!path)
        return;
    char folder[MAX_PATH] = {};
    // The system flag picks the shared application-data folder; otherwise the user's Documents
    // folder is used. The result is "<folder>\VST3 Presets\<maker>\<product>", and without a
    // controller both names are empty.
    if (SHGetFolderPathA(nullptr, system ? CSIDL_COMMON_APPDATA : CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT,
                         folder) != S_OK)
    {
        path->Set("");
        return;
    }
    const char* maker = controller ? controller->GetMfrName() : "";
    const char* product = controller ? controller->GetProductName() : "";
    path->SetFormatted(kMaxPathLength, "%s\\VST3 Presets\\%s\\%s", folder, maker, product);
}

bool IGraphicsWin::RevealPathInExplorer(StringBuffer* path, bool select)
{
    // A quote in the path would end the quoted argument and hand the rest to explorer as its own.
    if (!path || path->GetLength() == 0 || std::strchr(path->Get(), '"'))
        return false;
    char systemFolder[MAX_PATH] = {};
    GetSystemDirectoryA(systemFolder, MAX_PATH);
    std::string workingFolder = std::string(systemFolder) + "\\";
    // "/select," makes explorer open the containing folder with the item highlighted instead of
    // opening the item itself.
    std::string parameters = select ? "/select," : "";
    parameters += "\"" + std::string(path->Get()) + "\\\"";
    HINSTANCE result = ShellExecuteA(editorWindow, "open", "explorer.exe", parameters.c_str(),
                                     workingFolder.c_str(), SW_SHOWNORMAL);
    // The shell answers a value above 32 for success.
    return reinterpret_cast<std::intptr_t>(result) > 32;
}

void IGraphicsWin::AppSupportPath(StringBuffer* path, bool system)
{
    if (!path)
        return;
    char folder[MAX_PATH] = {};
    const bool found = SHGetFolderPathA(nullptr, system ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA, nullptr,
                                        SHGFP_TYPE_CURRENT, folder) == S_OK;
    // On failure the path is set empty rather than left unchanged.
    path->Set(found ? folder : "");
}

void IGraphicsWin::SandboxSafeAppSupportPath(StringBuffer* path)
{
    AppSupportPath(path, false);
}

void IGraphicsWin::PromptForFile(StringBuffer* file, int action, StringBuffer* directory,
                                 const char* extensions)
{
    if (!file)
        return;
    if (!editorWindow)
    {
        file->Set("");
        return;
    }
    // An empty directory is replaced by the desktop folder, which then becomes the dialog's
    // starting folder. A null directory leaves the start to the system.
    if (directory && directory->GetLength() == 0)
        DesktopPath(directory);

    char fileName[kFileBufferLength] = {};
    // Prefills the dialog with the current name, cut to 254 characters.
    std::snprintf(fileName, sizeof fileName, "%s", file->Get());

    // "txt wav" gives "*.txt;*.wav" as both description and pattern.
    std::string patterns;
    char defaultExtension[kMaxDefaultExtension + 1] = {};
    if (extensions)
    {
        std::string list(extensions);
        size_t start = 0;
        while (start < list.size())
        {
            const size_t end = list.find(' ', start);
            const std::string extension =
                list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!extension.empty())
            {
                if (!patterns.empty())
                    patterns += ';';
                else
                    std::snprintf(defaultExtension, sizeof defaultExtension, "%s", extension.c_str());
                patterns += "*." + extension;
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    std::string filter = patterns;
    filter += '\0';
    filter += patterns;
    // c_str adds one more terminator, giving the double-null ending the filter format needs.
    filter += '\0';

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = editorWindow;
    ofn.lpstrFilter = patterns.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = kFileBufferLength;
    ofn.lpstrInitialDir = directory ? directory->Get() : nullptr;
    ofn.lpstrDefExt = defaultExtension[0] ? defaultExtension : nullptr;
    BOOL chosen = FALSE;
    // Any action other than kFileSave opens an existing file.
    if (action == kFileSave)
    {
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        chosen = GetSaveFileNameA(&ofn);
    }
    else
    {
        ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        chosen = GetOpenFileNameA(&ofn);
    }
    // Cancel or failure leaves both an empty file name and the directory unchanged.
    if (!chosen)
    {
        file->Set("");
        return;
    }
    fileName[kFileBufferLength - 1] = '\0';
    // On success the directory follows the chosen file. For example "D:\Samples\kick.wav" gives
    // directory "D:\Samples\" and file the full path.
    if (directory)
        directory->Set(DriveAndFolder(fileName).c_str(), kMaxPathLength);
    file->Set(fileName);
}

void IGraphicsWin::PromptForDirectory(StringBuffer* directory)
{
    if (!directory)
        return;
    // The new-style folder dialog needs OLE initialised on this thread; it is paired with
    // OleUninitialize below.
    OleInitialize(nullptr);
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = editorWindow;
    info.pszDisplayName = displayName;
    info.lpszTitle = "Choose a Directory";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    if (LPITEMIDLIST chosen = SHBrowseForFolderA(&info))
    {
        char path[MAX_PATH] = {};
        // If the choice has no file-system path, the directory is left as it was.
        if (SHGetPathFromIDListA(chosen, path))
        {
            directory->Set(path);
            directory->Append("\\");
        }
        CoTaskMemFree(chosen);
    }
    else
        directory->Set("");
    OleUninitialize();
}

bool IGraphicsWin::PromptForColor(IColor* color, const char* prompt)
{
    if (!editorWindow || !color)
        return false;
    // Created once and kept, so the custom colours a user picks survive from one dialog to the
    // next.
    if (!customColors)
        customColors = new COLORREF[kCustomColors]();
    CHOOSECOLORA chooser{};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = editorWindow;
    chooser.rgbResult =
        RGB(static_cast<BYTE>(color->R), static_cast<BYTE>(color->G), static_cast<BYTE>(color->B));
    chooser.lpCustColors = customColors;
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
    chooser.lCustData = reinterpret_cast<LPARAM>(prompt);
    chooser.lpfnHook = ColorDialogHook;
    if (!ChooseColorA(&chooser))
        return false;
    color->R = GetRValue(chooser.rgbResult);
    color->G = GetGValue(chooser.rgbResult);
    color->B = GetBValue(chooser.rgbResult);
    return true;
}
