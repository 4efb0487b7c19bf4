#pragma once

#include "ToggleButton.h"

namespace ardixPluginSuite
{
/** The toggle drawn as a slide switch: the compressor's input/output metering switch. */
class ToggleSwitch : public ToggleButton
{
public:
    ToggleSwitch();
};
} // namespace ardixPluginSuite
