/*
 * Opens a plug-in instance's editor and reads back what it shows. The effect's GUI procedure makes
 * the GUI object, which is initialised on the instance's effect. The module's window entries then
 * open a host window, and a HostViewContainer wrapping that window is handed to the GUI last. The
 * destructor undoes these steps in reverse. read() takes the whole fixed-size window and crops its
 * top-left view area, and WritePng turns that picture into an RGBA PNG with libpng's simplified
 * API.
 */
#include "AAXHostEditor.h"

#include "AAX_IEffectDescriptor.h"

#include <png.h>

#include <algorithm>

namespace ardix::aaxhost
{

AAX_Result HostViewContainer::GetModifiers(uint32_t* modifiers)
{
    // A null out-pointer is refused; otherwise no modifier keys are ever reported.
    if (!modifiers)
        return AAX_ERROR_NULL_OBJECT;
    *modifiers = 0;
    return AAX_SUCCESS;
}

AAX_Result HostViewContainer::SetViewSize(AAX_Point& size)
{
    // The window is never resized. Requests are only logged in call order, with duplicates kept.
    sizeRequests.push_back(size);
    return AAX_SUCCESS;
}

std::unique_ptr<AAXHostEditor> AAXHostEditor::open(const AAXHostModule& module, const RecordedEffect& effect,
                                                   AAXHostInstance& instance, std::string& error)
{
    const AAXHostModule::WindowEntries& entries = module.windowEntries();
    // The window entries are checked first: all three of open, close and read must be present, or
    // no GUI object is made.
    if (!entries)
    {
        error = module.path() + " has no editor windows";
        return nullptr;
    }
    auto create =
        reinterpret_cast<AAX_CCreateEffectGUIProc>(effect.procedure(kAAX_ProcPtrID_Create_EffectGUI));
    if (!create)
    {
        error = "the effect registered no GUI procedure";
        return nullptr;
    }
    // The editor exists before the GUI object, so every later early return destroys a partly built
    // editor through the destructor. For example, when Initialize fails, the object is
    // uninitialised and deleted, and no window is closed.
    std::unique_ptr<AAXHostEditor> editor(new AAXHostEditor);
    editor->module = &module;
    editor->guiObject = create();
    if (!editor->guiObject)
    {
        error = "the GUI procedure made no object";
        return nullptr;
    }
    if (const AAX_Result result = editor->guiObject->Initialize(&instance.effect()); result != AAX_SUCCESS)
    {
        error = "the GUI object refused to initialise (" + std::to_string(result) + ")";
        return nullptr;
    }
    // The window always opens at the fixed 2048 x 1024 size, whatever view size the GUI later
    // reports.
    editor->window = entries.open(kWindowWidth, kWindowHeight);
    if (!editor->window)
    {
        error = "no host window could be made";
        return nullptr;
    }
    editor->viewContainer = std::make_unique<HostViewContainer>(editor->window);
    // The container is made only after the window exists and is handed to the GUI only after that.
    // A failure before this point leaves the GUI without a container.
    editor->guiObject->SetViewContainer(editor->viewContainer.get());
    return editor;
}

AAXHostEditor::~AAXHostEditor()
{
    // The container is withdrawn before Uninitialize, and the window is closed only after the GUI
    // object is deleted. The module must outlive the editor, because its entries close the window.
    if (guiObject)
    {
        if (viewContainer)
            guiObject->SetViewContainer(nullptr);
        guiObject->Uninitialize();
        delete guiObject;
    }
    if (window)
        module->windowEntries().close(window);
}

AAX_Point AAXHostEditor::viewSize() const
{
    AAX_Point size;
    // The result of GetViewSize is ignored, so a GUI that writes nothing yields the
    // default-constructed point.
    guiObject->GetViewSize(&size);
    return size;
}

AAXHostEditor::Picture AAXHostEditor::read() const
{
    Picture picture;
    const AAX_Point size = viewSize();
    const auto width = static_cast<int32_t>(size.horz);
    const auto height = static_cast<int32_t>(size.vert);
    // Any view larger than the window, or not positive, gives an empty picture. For example, a
    // 2049-wide view is rejected.
    if (width <= 0 || height <= 0 || width > kWindowWidth || height > kWindowHeight)
        return picture;
    std::vector<uint32_t> whole(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    if (!module->windowEntries().read(window, whole.data(), kWindowWidth, kWindowHeight))
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    // Each view row is copied from the same row of the full-width buffer. With a width of 400, row
    // 2 starts at 4096 in the window buffer and at 800 in the picture.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(whole.begin() + static_cast<std::ptrdiff_t>(y) * kWindowWidth, width,
                    picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    return picture;
}

bool WritePng(const AAXHostEditor::Picture& picture, const std::string& path)
{
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    std::vector<unsigned char> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    // Each pixel is reordered from its A,R,G,B word into R,G,B,A bytes, keeping the low 8 bits of
    // each shift. For example, 0x80FF0000 becomes FF 00 00 80.
    for (const uint32_t pixel : picture.pixels)
    {
        bytes.push_back(static_cast<unsigned char>(pixel >> 16));
        bytes.push_back(static_cast<unsigned char>(pixel >> 8));
        bytes.push_back(static_cast<unsigned char>(pixel));
        bytes.push_back(static_cast<unsigned char>(pixel >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive rows from the width. The image is freed whether or not
    // the write succeeded.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

} // namespace ardix::aaxhost
