/*
 * Supplies the product name and the JUCE entry point, which builds the filter from this fixture's
 * layout and engine factory.
 */
#include "FixtureProduct.h"

juce::String ardixPluginSuite::getProductName()
{
    return "Ardix Fixture";
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ardixPluginSuite::PluginFilter(fixture::createParameterLayout(), fixture::createEngine,
                                              nullptr);
}
