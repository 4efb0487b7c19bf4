#pragma once
// A plug-in instance's editor as an AAX host shows it: the effect's GUI object made by its creation
// procedure and initialised on the instance, a host window of the module's window system with a view
// container around it, and what the window shows read back as pixels.

#include "AAXHostInstance.h"
#include "AAXHostModule.h"

#include "AAX_IEffectGUI.h"
#include "AAX_IViewContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace ardix::aaxhost
{

// The host's view container: the native window, and a record of what the plug-in asked of it.
class HostViewContainer : public AAX_IViewContainer
{
public:
    explicit HostViewContainer(void* window) : window(window) {}

    void* GetPtr() override { return window; }
    AAX_Result GetModifiers(uint32_t* modifiers) override;
    AAX_Result SetViewSize(AAX_Point& size) override;
    // Leaves every click to the plug-in.
    AAX_Result HandleParameterMouseDown(AAX_CParamID, uint32_t) override { return 1; }

    std::vector<AAX_Point> sizeRequests;

private:
    void* window;
};

class AAXHostEditor
{
public:
    // The host window is this large; the editor opens at its top left.
    static constexpr int32_t kWindowWidth = 2048;
    static constexpr int32_t kWindowHeight = 1024;

    struct Picture
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> pixels; // (A << 24) | (R << 16) | (G << 8) | B, rows top-down
    };

    // Opens the instance's editor in a new host window; null with a message in error when the module
    // has no window system or the effect no GUI.
    static std::unique_ptr<AAXHostEditor> open(const AAXHostModule& module, const RecordedEffect& effect,
                                               AAXHostInstance& instance, std::string& error);
    // Withdraws the container, uninitialises and deletes the GUI object, closes the window.
    ~AAXHostEditor();
    AAXHostEditor(const AAXHostEditor&) = delete;
    AAXHostEditor& operator=(const AAXHostEditor&) = delete;

    AAX_IEffectGUI& gui() { return *guiObject; }
    HostViewContainer& container() { return *viewContainer; }
    // The size the GUI reports (0 x 0 without a view).
    AAX_Point viewSize() const;
    // What the window shows within the view's size; empty when it cannot be read.
    Picture read() const;

private:
    AAXHostEditor() = default;

    const AAXHostModule* module = nullptr;
    void* window = nullptr;
    AAX_IEffectGUI* guiObject = nullptr;
    std::unique_ptr<HostViewContainer> viewContainer;
};

// Writes the picture as an 8-bit RGBA PNG; false when it cannot be written.
bool WritePng(const AAXHostEditor::Picture& picture, const std::string& path);

} // namespace ardix::aaxhost
