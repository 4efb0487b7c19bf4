// IGraphics: the editor core. It holds the controls (index 0 is the background; later controls draw
// over earlier ones and win hit tests), the off-screen surface they draw into, the dirty tracking and
// redraw pass that the window's timer drives, the drawing primitives, the routing of mouse and key
// events to controls with the host's edit gestures, and the propagation of parameter values to the
// controls bound to them. The platform operations are virtual; IGraphicsWin implements them.
//
// Everything here runs on the thread that owns the editor window. The bitmap and font caches are
// process-wide and locked (BitmapCache, FontCache).
#pragma once

#include "EditGestures.h"
#include "IBitmap.h"
#include "IChannelBlend.h"
#include "IColor.h"
#include "IMouseMod.h"
#include "IPopupMenu.h"
#include "IRECT.h"
#include "IText.h"
#include "PtrList.h"
#include "StringBuffer.h"

class AAX_IViewContainer;
class IControl;
class IParam;
class IPlugController;
class LICE_CachedFont;
class LICE_IBitmap;
class LICE_MemBitmap;
class LICE_SysBitmap;

class IGraphics
{
public:
    static constexpr int kDefaultFps = 25;

    // The keys IGraphics::OnKeyDown takes.
    enum EKey
    {
        kKeySpace = 0,
        kKeyUp = 1,
        kKeyDown = 2,
        kKeyLeft = 3,
        kKeyRight = 4,
        kKeyDigit0 = 5,  // .. kKeyDigit0 + 9
        kKeyLetterA = 15 // .. kKeyLetterA + 25
    };

    enum EFileAction
    {
        kFileOpen = 0,
        kFileSave = 1
    };

    IGraphics(IPlugController* controller, int width, int height, int fps = kDefaultFps);
    virtual ~IGraphics();
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    // Platform operations.
    virtual bool DrawScreen(IRECT* rect) = 0;
    virtual bool MeasureIText(IText* text, const char* str, IRECT* rect);
    virtual void ForceEndUserEdit() = 0;
    virtual void Resize(int width, int height);
    virtual bool WindowIsOpen();
    virtual int ShowMessageBox(const char* text, const char* caption, int type) = 0;
    // The (sub)menu an item was chosen from, with its chosen index set; null when nothing was chosen.
    virtual IPopupMenu* CreateIPopupMenu(IPopupMenu* menu, IRECT* rect) = 0;
    virtual void CreateTextEntry(IControl* control, IText* text, IRECT* rect, const char* str,
                                 IParam* param) = 0;
    virtual void HostPath(StringBuffer* path) = 0;
    virtual void PluginPath(StringBuffer* path) = 0;
    virtual void DesktopPath(StringBuffer* path) = 0;
    virtual void VST3PresetsPath(StringBuffer* path, bool system) = 0;
    virtual bool RevealPathInExplorer(StringBuffer* path, bool select) = 0;
    virtual void AppSupportPath(StringBuffer* path, bool system) = 0;
    virtual void SandboxSafeAppSupportPath(StringBuffer* path) = 0;
    virtual void PromptForFile(StringBuffer* file, int action, StringBuffer* directory,
                               const char* extensions) = 0;
    virtual void PromptForDirectory(StringBuffer* directory) = 0;
    virtual bool PromptForColor(IColor* color, const char* prompt) = 0;
    virtual void* OpenWindow(void* parent) = 0;
    virtual void CloseWindow() = 0;
    virtual void* GetWindow() = 0;
    virtual void HideMouseCursor(bool rememberPosition) {}
    virtual void ShowMouseCursor() {}
    virtual LICE_IBitmap* OSLoadBitmap(int id, const char* name) = 0;

    // Surfaces and controls.
    void PrepDraw();
    // The strip of resource id, decoded once per process; an empty IBitmap (no pixels, size 0) when it
    // cannot be loaded, which draws nothing.
    IBitmap LoadIBitmap(int id, const char* name, int frames = 1);
    IControl* AttachBackground(int id, const char* name);
    // Takes the control; its index, or -1 (and the control released) when it cannot be kept.
    int AttachControl(IControl* control);
    // Deletes every control, so that a layout can be built again from nothing; the mouse capture, the
    // mouse-over and the edit gestures that belonged to them end with them.
    virtual void RemoveAllControls();
    IControl* GetControl(int index) const { return controls.Get(index); }
    int NControls() const { return controls.GetSize(); }

    // Values from the plug to the controls bound to the parameter.
    void SetParameterFromPlug(int paramIdx, double value, bool normalized);
    void SetAllControlsDirty();
    void PromptUserInput(IControl* control, IParam* param, IRECT* rect);
    // The platform's context menu for a control bound to a parameter (what the AAX builds show).
    void ShowContextMenu(int controlIdx, int paramIdx, int x, int y);

    // The redraw pass.
    bool IsDirty(IRECT* rect);
    bool Draw(IRECT* rect);

    // Mouse and keys, in editor coordinates.
    void OnMouseDown(int x, int y, IMouseMod* mod);
    void OnMouseUp(int x, int y, IMouseMod* mod);
    void OnMouseDrag(int x, int y, IMouseMod* mod);
    bool OnMouseDblClick(int x, int y, IMouseMod* mod);
    void OnMouseWheel(int x, int y, IMouseMod* mod, int steps);
    bool OnMouseOver(int x, int y, IMouseMod* mod);
    void OnMouseOut();
    bool OnKeyDown(int x, int y, int key);
    void HandleMouseOver(bool canHandle) { handleMouseOver = canHandle; }
    void ReleaseMouseCapture();
    int GetMouseCapture() const { return mouseCapture; }
    int GetMouseOver() const { return mouseOver; }

    // Drawing primitives for controls; bitmaps are clipped to the area being drawn.
    bool DrawBitmap(IBitmap* bitmap, IRECT* dest, int srcX, int srcY, IChannelBlend* blend = nullptr);
    bool DrawBitmap(IBitmap* bitmap, IRECT* dest, int frame, IChannelBlend* blend = nullptr);
    // Draws (or measures into rect) one line of text; false when no font can be made.
    bool DrawIText(IText* text, const char* str, IRECT* rect, bool measure = false);
    bool FillCircle(const IColor* color, int cx, int cy, float radius, IChannelBlend* blend = nullptr);
    LICE_CachedFont* CacheFont(IText* text);

    // The AAX host's view container, which IGraphics::OnMouseDown offers clicks on parameters to.
    void SetViewContainer(AAX_IViewContainer* container) { viewContainer = container; }
    AAX_IViewContainer* GetViewContainer() const { return viewContainer; }

    IPlugController* GetController() const { return controller; }
    LICE_SysBitmap* GetDrawBitmap() const { return drawBitmap; }
    int Width() const { return width; }
    int Height() const { return height; }
    int FPS() const { return fps; }
    double GetScale() const { return scale; }

protected:
    // The module the bitmaps come from: part of the bitmap cache's key.
    virtual const void* ResourceModule() const { return nullptr; }
    // Ends every host edit gesture still open (the window is going away).
    void EndEditGestures() { gestures.EndAll(); }
    // A single edit (a typed value) sent inside its own gesture.
    void BeginSingleEdit(int paramIdx) { gestures.BeginSingle(paramIdx); }
    void EndSingleEdit() { gestures.EndSingle(); }
    void DeleteControls();

    PtrList<IControl> controls;
    IRECT drawRect;
    bool cursorHidden = false;
    double scale = 1.0;
    int hiddenCursorX = -1;
    int hiddenCursorY = -1;
    LICE_SysBitmap* drawBitmap = nullptr;
    AAX_IViewContainer* viewContainer = nullptr;
    LICE_MemBitmap* spareBitmap = nullptr;
    int width;
    int height;
    int fps;
    int mouseCapture = -1;
    int mouseOver = -1;
    int mouseX = 0;
    int mouseY = 0;
    bool handleMouseOver = false;
    IPlugController* controller;

private:
    int GetMouseControlIdx(int x, int y, bool mouseOver = false);

    EditGestures gestures;
};
