// The fixture's AAX description values (the editor variant).
#include "FixtureProduct.h"

#include "AAXWrapper_EffectValues.h"

// The function-local static is built once, on first call, and every later call returns the same
// object.
const AAXWrapper_EffectValues& AAXWrapper_GetEffectValues()
{
    // The editor variant has its own codes, names and identifier, and its last field is
    // kEditorProcessorUid, the processor class that names the editor controller.
    static const AAXWrapper_EffectValues values{
        "Ardix Editor Fixture\nArdixEdF\nAEDF",
        1,
        AAX_FourCharCode("afxE"),
        {AAX_FourCharCode("AFE1"), AAX_FourCharCode("AFE2")},
        {AAX_FourCharCode("AFE3"), AAX_FourCharCode("AFE4")},
        "Ardix Editor Fixture Midi",
        "Ardix Editor Fixture MidiOut",
        "com.quorindal.aax.fixture.editor",
        aaxfixture::kEditorProcessorUid,
    };
    return values;
}
