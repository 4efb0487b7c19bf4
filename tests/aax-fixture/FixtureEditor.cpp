/*
 * An editor-side controller for a test fixture: it declares the fixture's parameters, attaches a
 * Windows graphics context and builds three knobs, a meter and a version label. A static atomic
 * pointer holds the most recently created instance and is cleared only by the instance it still
 * points to. Parameter values from the host are recorded in arrival order before they are passed
 * on, and a GAIN message drives the meter.
 */
#include "FixtureEditor.h"

#include "FixtureProduct.h"

#include "IArdixKnobControl.h"
#include "IGraphicsWin.h"
#include "IMeterControl.h"
#include "IVersionControl.h"
#include "TestArtwork.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace aaxfixture
{
namespace
{
constexpr double kGearing = 2.0;
} // namespace

std::atomic<FixtureEditorController*> FixtureEditorController::latest{nullptr};

FixtureEditorController::FixtureEditorController()
    : IGraphicsController(kEditorProcessorUid, kNumParams, kUniqueId, "Ardix Editor Fixture",
                          "Ardix Editor Fixture", "Quorindal", "Fx|EQ")
{
    DefineParams(*this);
    auto* graphics = new IGraphicsWin(this);
    graphics->SetHInstance(FixtureEditorModule());
    AttachGraphics(graphics);
    CreateControls(graphics);
}

FixtureEditorController::~FixtureEditorController()
{
    // compare_exchange_strong needs an lvalue for the expected value; latest is cleared only while
    // it still points here, so a newer instance stays recorded.
    FixtureEditorController* self = this;
    latest.compare_exchange_strong(self, nullptr);
}

FUnknown* PLUGIN_API FixtureEditorController::createInstance(void*)
{
    auto* controller = new FixtureEditorController;
    latest.store(controller);
    return static_cast<IEditController*>(controller);
}

void FixtureEditorController::CreateControls(IGraphics* g)
{
    const testartwork::Strips art = testartwork::AttachArtwork(g);
    g->AttachControl(
        new IArdixKnobControl(this, kFirstKnobRect, 0, art.mediumKnob, IKnobControl::kVertical, kGearing));
    g->AttachControl(
        new IArdixKnobControl(this, kBandKnobRect, 4, art.smallKnob, IKnobControl::kVertical, kGearing));
    g->AttachControl(
        new IArdixKnobControl(this, kGainKnobRect, 12, art.largeKnob, IKnobControl::kVertical, kGearing));
    // The meter is kept in a member so that OnMessage can drive it.
    meter = new IMeterControl(this, kMeterRect, -1, art.needle);
    g->AttachControl(meter);
    const IColor black(255, 0, 0, 0);
    const IText style(12, &black, "Arial");
    g->AttachControl(
        new IVersionControl(this, IRECT(53, 53, 100, 147), style, "v1.1", IRECT(53, 135, 100, 147)));
    RedrawParamControls();
}

void FixtureEditorController::RecreateControls()
{
    // Without an attached GUI there is nothing to build on, so nothing happens.
    if (GetGUI())
        CreateControls(GetGUI());
}

bool FixtureEditorController::OnMessage(IMessage* message)
{
    const char* id = message->getMessageID();
    double value = 0.0;
    // The id, the attribute list and the read of the float are all checked before value is used.
    if (id && std::strcmp(id, "GAIN") == 0 && message->getAttributes() &&
        message->getAttributes()->getFloat("GAIN", value) == kResultOk)
        meter->SetValueFromPlug(value, false);
    // While bypassed, every message leaves the meter at 0, even a GAIN message that has just set
    // it.
    if (IsBypassed())
        meter->SetValueFromPlug(0.0, false);
    return true;
}

tresult PLUGIN_API FixtureEditorController::setParamNormalized(ParamID id, ParamValue value)
{
    // Values are recorded before they are forwarded, so the list keeps every call in order,
    // whatever the base class answers.
    received.emplace_back(id, value);
    return IGraphicsController::setParamNormalized(id, value);
}
} // namespace aaxfixture
