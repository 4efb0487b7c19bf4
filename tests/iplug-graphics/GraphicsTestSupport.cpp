/*
 * Implements the shared test helpers. EditLog writes the host's edit calls as text and parses that
 * text back for queries and balance checks. EditorController forwards parameter values to the
 * editor it owns. FakeViewContainer answers from fields the tests set. ProbeControl logs its input
 * calls and draws a filled square. GraphicsFixture resets the window system and caches around each
 * test, and SignedStrip builds frame strips whose pixels identify their frame.
 */
#include "GraphicsTestSupport.h"

#include "IGraphics.h"
#include "IParam.h"

#include <cstdio>
#include <map>

using namespace Steinberg;

namespace graphicstest
{

tresult PLUGIN_API EditLog::beginEdit(Vst::ParamID id)
{
    events.push_back("begin " + std::to_string(id));
    return kResultOk;
}

tresult PLUGIN_API EditLog::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    char text[64];
    // Three decimals, so 0.51 for id 2 is logged as "perform 2 0.510". Performed reads values back
    // at that precision.
    std::snprintf(text, sizeof text, "perform %u %.3f", id, value);
    events.push_back(text);
    return kResultOk;
}

tresult PLUGIN_API EditLog::endEdit(Vst::ParamID id)
{
    events.push_back("end " + std::to_string(id));
    return kResultOk;
}

std::vector<std::string> EditLog::Gestures() const
{
    std::vector<std::string> gestures;
    for (const std::string& e : events)
    {
        // rfind with position 0 tests only for the "perform" prefix.
        if (e.rfind("perform", 0) != 0)
            gestures.push_back(e);
    }
    return gestures;
}

std::vector<double> EditLog::Performed(int paramIdx) const
{
    std::vector<double> values;
    for (const std::string& e : events)
    {
        unsigned id = 0;
        double value = 0.0;
        // An entry counts only when both the id and the value parse and the id matches the
        // requested index.
        if (std::sscanf(e.c_str(), "perform %u %lf", &id, &value) == 2 && static_cast<int>(id) == paramIdx)
            values.push_back(value);
    }
    return values;
}

::testing::AssertionResult EditLog::Balanced() const
{
    // operator[] creates entries as false, so an id never seen counts as closed.
    std::map<unsigned, bool> open;
    for (const std::string& e : events)
    {
        unsigned id = 0;
        if (std::sscanf(e.c_str(), "begin %u", &id) == 1)
        {
            // A begin while the same id is still open fails, so gestures may not nest.
            if (open[id])
                return ::testing::AssertionFailure()
                       << "a second begin " << id << " in " << ::testing::PrintToString(events);
            open[id] = true;
        }
        else if (std::sscanf(e.c_str(), "end %u", &id) == 1)
        {
            if (!open[id])
                return ::testing::AssertionFailure()
                       << "an end " << id << " without begin in " << ::testing::PrintToString(events);
            open[id] = false;
        }
        else if (std::sscanf(e.c_str(), "perform %u", &id) == 1 && !open[id])
            return ::testing::AssertionFailure()
                   << "a perform " << id << " outside a gesture in " << ::testing::PrintToString(events);
    }
    // Any id left open at the end fails.
    for (const auto& entry : open)
    {
        if (entry.second)
            return ::testing::AssertionFailure()
                   << "begin " << entry.first << " never ended in " << ::testing::PrintToString(events);
    }
    return ::testing::AssertionSuccess();
}

void EditorController::Attach(IGraphicsWin* editor)
{
    for (int i = 0; i < NParams(); ++i)
    {
        const IParam* param = GetParam(i);
        // Each value is clamped before it is normalised: 100 dB on the ±18 dB gain becomes 18,
        // then 1.0.
        const double value = param->ToNormalizedParam(param->Clamp(param->GetValue()));
        // Only controls whose main parameter is i are set here.
        for (int c = 0; c < editor->NControls(); ++c)
        {
            if (editor->GetControl(c)->ParamIdx() == i)
                editor->GetControl(c)->SetValueFromPlug(value, false);
        }
    }
    // The surface is prepared before the editor is stored.
    editor->PrepDraw();
    graphics = editor;
}

void EditorController::SetParameterFromPlug(int32_t paramIdx, double value, bool normalized)
{
    // The base controller handles the value first, then the editor gets it, if there is one.
    TestController::SetParameterFromPlug(paramIdx, value, normalized);
    if (graphics)
        graphics->SetParameterFromPlug(paramIdx, value, normalized);
}

void EditorController::RedrawParamControls()
{
    TestController::RedrawParamControls();
    if (!graphics)
        return;
    // Pushes each parameter's plain value, with normalized false, to every bound control.
    for (int i = 0; i < NParams(); ++i)
        graphics->SetParameterFromPlug(i, GetParam(i)->GetValue(), false);
}

void EditorController::SetAllControlsDirty()
{
    // Does nothing when no editor is attached. The base version is not called.
    if (graphics)
        graphics->SetAllControlsDirty();
}

AAX_Result FakeViewContainer::GetModifiers(uint32_t* modifiers)
{
    // A null pointer is skipped, and success is still returned.
    if (modifiers)
        *modifiers = hostModifiers;
    return AAX_SUCCESS;
}

AAX_Result FakeViewContainer::HandleParameterMouseDown(AAX_CParamID paramId, uint32_t modifiers)
{
    // A null parameter id is recorded as an empty string.
    mouseDowns.emplace_back(paramId ? paramId : "", modifiers);
    return mouseDownResult;
}

ProbeControl::ProbeControl(IPlugController* controller, const IRECT& rect, int paramIdx, LICE_pixel fill)
    : IControl(controller, rect, paramIdx), color(fill)
{
}

bool ProbeControl::Draw(IGraphics* graphics)
{
    ++draws;
    // Fills a bitmap the size of the control's rect with its colour, draws it over the rect, then
    // draws the highlight on top.
    LICE_MemBitmap square(rect.W(), rect.H());
    LICE_Clear(&square, color);
    IBitmap bitmap(&square, square.getWidth(), square.getHeight());
    graphics->DrawBitmap(&bitmap, &rect, 0, 0, nullptr);
    DrawHighlight(graphics);
    return true;
}

void ProbeControl::OnMouseDown(int x, int y, IMouseMod* mod)
{
    calls.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    // Copies the modifiers, so mod must not be null. The call is then passed on to IControl.
    lastMod = *mod;
    IControl::OnMouseDown(x, y, mod);
}

// Release and drag are only recorded and are not passed on.
void ProbeControl::OnMouseUp(int x, int y, IMouseMod* mod)
{
    calls.push_back("up");
}

void ProbeControl::OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod)
{
    calls.push_back("drag " + std::to_string(dX) + "," + std::to_string(dY));
}

void ProbeControl::OnMouseDblClick(int x, int y, IMouseMod* mod)
{
    calls.push_back("dblclick");
    IControl::OnMouseDblClick(x, y, mod);
}

bool ProbeControl::OnKeyDown(int x, int y, int key)
{
    calls.push_back("key " + std::to_string(key));
    // Returns handlesKeys, so each test decides whether the key counts as handled.
    return handlesKeys;
}

void ProbeControl::OnContextMenuSelection(int index)
{
    calls.push_back("menu " + std::to_string(index));
}

void GraphicsFixture::SetUp()
{
    w32test::Reset();
    BitmapCache::Instance().Clear();
    FontCache::Instance().Clear();
}

void GraphicsFixture::TearDown()
{
    // The editor and its windows are destroyed before the caches are cleared and leftovers are
    // checked.
    DestroyEditor();
    BitmapCache::Instance().Clear();
    FontCache::Instance().Clear();
    const std::vector<std::string> leftovers = w32test::Reset();
    EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
}

IGraphicsWin* GraphicsFixture::MakeEditor(int width, int height, int fps)
{
    // Assigning a new controller releases any earlier one. The new controller deletes its editor
    // when it is destroyed.
    controller = owned(new EditorController);
    EXPECT_EQ(kResultOk, controller->initialize(&host));
    controller->setComponentHandler(log);
    auto* editor = new IGraphicsWin(controller, width, height, fps);
    controller->Attach(editor);
    return editor;
}

void GraphicsFixture::DestroyEditor()
{
    // Does nothing when no editor was made, so TearDown can always call it.
    if (!controller)
        return;
    // The controller is terminated before it is released.
    controller->terminate();
    controller = nullptr;
}

LICE_MemBitmap* SignedStrip(int width, int frameHeight, int frames)
{
    // The caller owns the returned strip. Frames are numbered from 1, so every pixel of frame 3 is
    // 0xFF000003.
    auto* strip = new LICE_MemBitmap(width, frameHeight * frames);
    for (int k = 1; k <= frames; ++k)
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < width; ++x)
                strip->getBits()[((k - 1) * frameHeight + y) * width + x] =
                    0xFF000000u | static_cast<LICE_pixel>(k);
    return strip;
}

} // namespace graphicstest
