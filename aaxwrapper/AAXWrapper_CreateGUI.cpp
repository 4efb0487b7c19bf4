// The effect-GUI creation procedure. The GUI wrapper comes with the AAX editor; until then an instance
// has no GUI object and the host shows its generic parameter view.
#include "AAXWrapper_Description.h"

AAX_IEffectGUI* CreateEffectGUI()
{
    return nullptr;
}
