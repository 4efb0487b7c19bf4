/*
 * Fills itself with the scheme's overlay colour; under another look-and-feel it paints nothing.
 */
#include "Overlay.h"

#include "LookAndFeel.h"

namespace ardixPluginSuite
{
void Overlay::paint(juce::Graphics& g)
{
    if (const auto* suite = LookAndFeel::of(*this))
        g.fillAll(suite->getSuiteColours().overlay);
}
} // namespace ardixPluginSuite
