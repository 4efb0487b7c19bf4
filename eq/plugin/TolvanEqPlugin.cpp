// The VST3 EQ's entry point: the shell built from the EQ's parameters, engine and editor.
#include "EqParameters.h"
#include "EqPluginEditor.h"
#include "MainProcessor.h"
#include "PluginFilter.h"

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Tolvan EQ";
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ardixPluginSuite::PluginFilter(tolvan::createParameterLayout(), tolvan::createEngine,
                                              tolvan::createEditor);
}
