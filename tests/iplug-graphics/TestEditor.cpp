/*
 * Builds the test editor: it loads the artwork strips, then attaches four knobs for parameters 1,
 * 2, 3 and 0, a meter with no parameter (-1), a version label and a caption. The attach order sets
 * each control's index, and the tests look controls up by EControl. Reordering these calls shifts
 * every index the tests use.
 */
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
    // With a gearing of 2, a drag twice the knob's height sweeps the whole range. The tests check
    // this with a 51-pixel drag on the gain knob.
    const double knobGearing = 2.0;
    const testartwork::Strips art = testartwork::AttachArtwork(g);

    // 16 and 43 bound the frames the clamped knob may show. At value 0 the tests expect frame 17.
    g->AttachControl(new IClampedKnobControl(controller, kHighPassRect, 1, art.mediumKnob, 16, 43,
                                             IKnobControl::kVertical, knobGearing));
    g->AttachControl(new IArdixKnobControl(controller, kBandLowRect, 2, art.smallKnob,
                                           IKnobControl::kVertical, knobGearing));
    g->AttachControl(new IArdixKnobControl(controller, kBandHighRect, 3, art.mediumKnob,
                                           IKnobControl::kVertical, knobGearing));
    g->AttachControl(
        new IArdixKnobControl(controller, kGainRect, 0, art.largeKnob, IKnobControl::kVertical, knobGearing));
    g->AttachControl(new IMeterControl(controller, kMeterRect, -1, art.needle));

    const IColor versionColor(255, 200, 205, 212);
    const IText versionStyle(12, &versionColor, "Arial");
    g->AttachControl(new IVersionControl(controller, kVersionRect, versionStyle, "v1.1", kVersionTextRect));

    const IColor captionColor(255, 120, 126, 134);
    // Far alignment puts the caption against the right edge of kCaptionRect.
    const IText captionStyle(10, &captionColor, "Verdana", IText::kStyleNormal, IText::kAlignFar);
    g->AttachControl(new ITextControl(controller, kCaptionRect, captionStyle, "Ardix test editor"));
}

} // namespace testeditor
