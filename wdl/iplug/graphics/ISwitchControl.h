// ISwitchControl: a bitmap strip of a few positions bound to a parameter; the products' switches
// derive from it and decide how a click moves it.
#pragma once

#include "IBitmapControl.h"

class ISwitchControl : public IBitmapControl
{
public:
    using IBitmapControl::IBitmapControl;
};
