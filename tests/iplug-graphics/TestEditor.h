// The test editor: a few controls of each kind on the framework's test product, on artwork drawn by
// MakeTestArtwork and embedded as this test module's PNG resources.
#pragma once

#include "IRECT.h"
#include "TestArtwork.h"

#include <windows.h>

class IGraphics;
class IPlugController;

HINSTANCE GraphicsTestModule();

namespace testeditor
{

// Control indices and where they sit.
enum EControl
{
    kBackground = 0,
    kHighPass, // parameter 1, frames 17 .. 43 of the medium strip
    kBandLow,  // parameter 2, small strip
    kBandHigh, // parameter 3, medium strip
    kGain,     // parameter 0, large strip
    kMeter,    // no parameter
    kVersion,  // no parameter
    kCaption,  // no parameter
    kNumControls
};

const IRECT kHighPassRect(207, 140, 253, 186);
const IRECT kBandLowRect(412, 142, 448, 178);
const IRECT kBandHighRect(527, 137, 573, 183);
const IRECT kGainRect(811, 207, 862, 258);
const IRECT kMeterRect(700, 87, 786, 124);
const IRECT kVersionRect(53, 53, 100, 147);
const IRECT kVersionTextRect(53, 135, 100, 147);
const IRECT kCaptionRect(24, 299, 896, 311);

// Builds the controls on the editor, in the order of EControl.
void CreateControls(IGraphics* graphics, IPlugController* controller);
} // namespace testeditor
