// IGraphicsWin: IGraphics on Win32. It opens the editor's child window ("IPlugWndClass") inside the
// host's window, runs the redraw timer (frames-per-second ticks of the window's own rate), turns window
// messages into the mouse and key calls of IGraphics, copies the drawing surface to the screen, and
// supplies the platform operations: popup menus, a one-line text entry for typing a value, message
// boxes, the file, folder and colour dialogs, standard folders, cursor hiding and PNG loading from the
// module's resources. Everything runs on the thread that created the window.
#pragma once

#include "IGraphics.h"

#include <windows.h>

class IGraphicsWin : public IGraphics
{
public:
    static constexpr const char* kWindowClassName = "IPlugWndClass";
    static constexpr UINT_PTR kTimerId = 2;
    static constexpr int kWidth = 920;
    static constexpr int kHeight = 315;
    static constexpr int kTextEntryId = 99;
    static constexpr int kMaxPathLength = 256;

    // States of the text entry.
    enum ETextEntryState
    {
        kEntryNone = 0,
        kEntryEditing = 1,
        kEntryUpdate = 2,
        kEntryCancel = 3,
        kEntryCommit = 4
    };

    explicit IGraphicsWin(IPlugController* controller, int width = kWidth, int height = kHeight,
                          int fps = kDefaultFps);
    ~IGraphicsWin() override;

    // The module the window class and the PNG resources belong to.
    void SetHInstance(HINSTANCE instance) { hInstance = instance; }
    HINSTANCE GetHInstance() const { return hInstance; }

    bool DrawScreen(IRECT* rect) override;
    void ForceEndUserEdit() override;
    void Resize(int width, int height) override;
    void RemoveAllControls() override;
    int ShowMessageBox(const char* text, const char* caption, int type) override;
    IPopupMenu* CreateIPopupMenu(IPopupMenu* menu, IRECT* rect) override;
    void CreateTextEntry(IControl* control, IText* text, IRECT* rect, const char* str,
                         IParam* param) override;
    void HostPath(StringBuffer* path) override;
    void PluginPath(StringBuffer* path) override;
    void DesktopPath(StringBuffer* path) override;
    void VST3PresetsPath(StringBuffer* path, bool system) override;
    bool RevealPathInExplorer(StringBuffer* path, bool select) override;
    void AppSupportPath(StringBuffer* path, bool system) override;
    void SandboxSafeAppSupportPath(StringBuffer* path) override;
    void PromptForFile(StringBuffer* file, int action, StringBuffer* directory,
                       const char* extensions) override;
    void PromptForDirectory(StringBuffer* directory) override;
    bool PromptForColor(IColor* color, const char* prompt) override;
    void* OpenWindow(void* parent) override;
    void CloseWindow() override;
    void* GetWindow() override { return editorWindow; }
    void HideMouseCursor(bool rememberPosition) override;
    void ShowMouseCursor() override;
    LICE_IBitmap* OSLoadBitmap(int id, const char* name) override;

    // The top-level window that owns message boxes (cached once found); may be null.
    HWND GetMainWnd();
    HWND GetTextEntryWindow() const { return entryWindow; }
    int GetTextEntryState() const { return entryState; }

    // The key IGraphics::OnKeyDown takes for a virtual key, or -1.
    static int MapVirtualKey(WPARAM virtualKey);

protected:
    const void* ResourceModule() const override { return hInstance; }

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TextEntryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static BOOL CALLBACK FindMainWindow(HWND window, LPARAM lParam);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    void TextEntryStep();
    void CommitTextEntry();
    void CloseTextEntry();
    // Bookkeeping for a window that is going away, whoever destroys it.
    void OnWindowDestroyed();
    void ForwardToRoot(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT EntryColors(HDC dc);
    void AcquireWindowClass();
    void ReleaseWindowClassIfUnused();

    HINSTANCE hInstance = nullptr;
    HWND editorWindow = nullptr;
    HWND entryWindow = nullptr;
    IControl* entryControl = nullptr;
    IParam* entryParam = nullptr;
    WNDPROC entryDefaultProc = nullptr;
    HFONT entryFont = nullptr;
    int entryState = kEntryNone;
    COLORREF* customColors = nullptr;
    DWORD processId = 0;
    StringBuffer mainWindowClassName;
    HWND parentWindow = nullptr;
    HWND mainWindow = nullptr;
    bool windowCounted = false;
};
