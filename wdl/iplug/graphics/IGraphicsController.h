#pragma once
// IGraphicsController: the framework's edit controller with an editor. It owns one IGraphics for its
// whole life, passes parameter values to the editor's controls, makes the VST3 view "editor" that a
// host opens in its window, takes the AAX host's view container and highlighting (AAXView_Interface)
// and shows a control's context menu.

#include "IPlugController.h"

#include "AAXView_Interface.h"

class IControl;
class IGraphics;
class IGraphicsView;
class IPopupMenu;

class IGraphicsController : public IPlugController, public AAXView_Interface
{
public:
    static constexpr const char* kEditorViewName = "editor";

    IGraphicsController(const Steinberg::FUID& processorClassId, int nParams, int32_t uniqueId,
                        const char* effectName, const char* productName, const char* mfrName,
                        const char* category);
    ~IGraphicsController() override;

    // Takes the editor: its bound controls get their parameters' values (which become their
    // defaults) and its surface is prepared. An editor attached before is closed and deleted.
    void AttachGraphics(IGraphics* graphics);
    IGraphics* GetGUI() const { return graphics; }
    // The editor's control at index; null without an editor or when it has no such control (the editor
    // deletes its controls when it is resized, rebuilt or replaced, so keep the index, not the control).
    IControl* GetEditorControl(int index) const;

    // IPlugController: values to the editor's controls.
    void RedrawParamControls() override;
    void SetAllControlsDirty() override;
    void SetParameterFromPlug(int32_t paramIdx, double value, bool normalized) override;

    // Builds the product's controls on the attached editor again.
    virtual void RecreateControls() {}

    // The context menu of a right click on a control bound to paramIdx: the VST3 host's menu when the
    // plug-in runs as VST3, the platform's otherwise. Always handled here.
    bool ShowContextMenu(int controlIdx, int paramIdx, int x, int y) override;

    // IEditController: a new view on the editor for exactly "editor", else null.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    // EditController: a view is going away; it is forgotten.
    void editorDestroyed(Steinberg::Vst::EditorView* view) override;

    // AAXView_Interface
    void SetViewContainer(void* container) override;
    void SetControlHighlight(int paramIdx, bool highlighted, int colour) override;

    // The window belongs to the view that opened it last: only that view closes it.
    void SetWindowOwner(const IGraphicsView* view) { windowOwner = view; }
    bool OwnsWindow(const IGraphicsView* view) const { return windowOwner == view; }
    int NViews() const { return static_cast<int>(views.size()); }

protected:
    // Gives the controls of graphics bound to a parameter that parameter's default as their first
    // value: the value that becomes their default, which Alt-click restores, even when the controls are
    // made after the parameters moved.
    void SetControlDefaults(IGraphics* graphics) const;

private:
    void ShowHostContextMenu(IControl* control, IPopupMenu& menu, int paramIdx, int x, int y);

    IGraphics* graphics = nullptr;
    const IGraphicsView* windowOwner = nullptr;
};
