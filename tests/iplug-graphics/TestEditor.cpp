#include "TestEditor.h"

#include "IArdixKnobControl.h"
#include "IClampedKnobControl.h"
#include "IGraphics.h"
#include "IMeterControl.h"
#include "IVersionControl.h"

namespace testeditor
{

void CreateControls(IGraphics* g, IPlugController* controller)
{
    const double knobGearing = 2.0;
    g->AttachBackground(kBackgroundId, "background.png");
    const IBitmap large = g->LoadIBitmap(kLargeKnobId, "knob_lrg.png", kFrames);
    const IBitmap medium = g->LoadIBitmap(kMediumKnobId, "knob_med.png", kFrames);
    const IBitmap small = g->LoadIBitmap(kSmallKnobId, "knob_sml.png", kFrames);
    const IBitmap meter = g->LoadIBitmap(kMeterId, "vu.png", kFrames);

    g->AttachControl(new IClampedKnobControl(controller, kHighPassRect, 1, medium, 16, 43,
                                             IKnobControl::kVertical, knobGearing));
    g->AttachControl(
        new IArdixKnobControl(controller, kBandLowRect, 2, small, IKnobControl::kVertical, knobGearing));
    g->AttachControl(
        new IArdixKnobControl(controller, kBandHighRect, 3, medium, IKnobControl::kVertical, knobGearing));
    g->AttachControl(
        new IArdixKnobControl(controller, kGainRect, 0, large, IKnobControl::kVertical, knobGearing));
    g->AttachControl(new IMeterControl(controller, kMeterRect, -1, meter));

    const IColor versionColor(255, 200, 205, 212);
    const IText versionStyle(12, &versionColor, "Arial");
    g->AttachControl(new IVersionControl(controller, kVersionRect, versionStyle, "v1.1", kVersionTextRect));

    const IColor captionColor(255, 120, 126, 134);
    const IText captionStyle(10, &captionColor, "Verdana", IText::kStyleNormal, IText::kAlignFar);
    g->AttachControl(new ITextControl(controller, kCaptionRect, captionStyle, "Ardix test editor"));
}

} // namespace testeditor
