// The fixture's AAX description values (the MIDI variant, with MIDI input and output nodes).
#include "FixtureProduct.h"

#include "AAXWrapper_EffectValues.h"

const AAXWrapper_EffectValues& AAXWrapper_GetEffectValues()
{
    static const AAXWrapper_EffectValues values{
        "Ardix Midi Fixture\nArdixMid\nAMID",
        1,
        AAX_FourCharCode("afxM"),
        {AAX_FourCharCode("AFM1"), AAX_FourCharCode("AFM2")},
        {AAX_FourCharCode("AFM3"), AAX_FourCharCode("AFM4")},
        "Ardix Midi Fixture Midi",
        "Ardix Midi Fixture MidiOut",
        "com.quorindal.aax.midifixture",
        aaxfixture::kMidiProcessorUid,
        "1-1 2-2",
        "Quorindal",
        AAX_FourCharCode("QRDL"),
        0x00010100,
        true,
    };
    return values;
}
