// The fixture's AAX description values (the plain variant).
#include "FixtureProduct.h"

#include "AAXWrapper_EffectValues.h"

// The function-local static is built once, on first call, and every later call returns the same
// object.
const AAXWrapper_EffectValues& AAXWrapper_GetEffectValues()
{
    // The first string holds three names separated by newlines; the describe test expects them
    // back as Ardix Fixture, ArdixFix and AFIX.
    static const AAXWrapper_EffectValues values{
        "Ardix Fixture\nArdixFix\nAFIX",
        1,
        AAX_FourCharCode("afxT"),
        {AAX_FourCharCode("AFX1"), AAX_FourCharCode("AFX2")},
        {AAX_FourCharCode("AFX3"), AAX_FourCharCode("AFX4")},
        "Ardix Fixture Midi",
        "Ardix Fixture MidiOut",
        "com.quorindal.aax.fixture",
        aaxfixture::kProcessorUid,
    };
    return values;
}
