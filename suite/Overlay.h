#pragma once

#include "IgnoredComponent.h"

namespace ardixPluginSuite
{
/** Darkens everything behind a dialog and takes the clicks that land on it. */
class Overlay : public quorindal::IgnoredComponent
{
public:
    void paint(juce::Graphics& g) override;
};
} // namespace ardixPluginSuite
