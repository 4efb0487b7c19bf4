#pragma once

#include "IGraphicsController.h"

// The AAX compressor's edit-controller side: the nine parameters and the bitmap editor (six knobs, two
// switches, the level and gain-reduction meters that the processor's "GAIN" message moves, the threshold
// marker that follows the threshold, the version label) with the compressor's view.
class CorvaneCompressorController : public IGraphicsController
{
public:
    CorvaneCompressorController();

    // A new controller as the factory hands it out: one reference, null when memory runs out.
    static Steinberg::FUnknown* createInstance(void* context);

    // Threshold moves the marker; I/O Metering hides it while the level meter follows the output.
    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override;
    // Any message: "GAIN" moves the meters; while bypassed they rest. Always handled.
    bool OnMessage(Steinberg::Vst::IMessage* message) override;
    // Builds the attached editor's controls again, in place of the ones it has: as a new editor has
    // them, showing the parameters, the meters and the marker as they are now.
    void RecreateControls() override;

    // 0..1 each: level 1 at 0 dBFS, 0 at -60 dBFS; gain reduction 1 for none, 0 for 20 dB.
    double GetLevelMeterValue() const { return levelMeter; }
    double GetGainReductionMeterValue() const { return gainReductionMeter; }
    // The threshold's knob position, 0 at -50 dB to 1 at -10 dB.
    double GetThresholdMarkerValue() const { return thresholdMarker; }
    bool IsThresholdMarkerVisible() const { return thresholdMarkerVisible; }

    static constexpr double kLevelAtRest = 0.0;
    static constexpr double kGainReductionAtRest = 1.0;

private:
    // The editor (CorvaneCompressorEditor.cpp): made, built on, then attached.
    void BuildEditor();
    void CreateControls(IGraphics* graphics);
    // The editor's meters and marker show the values above.
    void ShowMeters(bool level, bool gainReduction);
    void ShowThresholdMarker();

    double levelMeter = kLevelAtRest;
    double gainReductionMeter = kGainReductionAtRest;
    double thresholdMarker = 1.0;
    bool thresholdMarkerVisible = true;
    // Where the meters and the marker sit in the editor, which owns them.
    int levelMeterIdx = -1;
    int gainReductionMeterIdx = -1;
    int thresholdMarkerIdx = -1;
};
