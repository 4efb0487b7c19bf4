// The effect-GUI creation procedure: every instance gets the GUI wrapper, which shows the hosted
// controller's own editor.
#include "AAXWrapper_Description.h"

#include "AAX_WrapperGUI.h"

#include <new>

AAX_IEffectGUI* CreateEffectGUI()
{
    return new (std::nothrow) AAX_WrapperGUI;
}
