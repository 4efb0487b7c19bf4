// The VST3 EQ's entry point: the shell built from the EQ's parameters, engine and editor.
#include "EqParameters.h"
#include "EqPluginEditor.h"
#include "MainProcessor.h"
#include "PluginFilter.h"

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Tolvan EQ";
}

namespace tolvan
{
std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter)
{
    return std::make_unique<MainProcessor>(
        filter.getValueTreeState(), filter.getSampleRate(), filter.getBlockSize(),
        std::max(filter.getTotalNumInputChannels(), filter.getTotalNumOutputChannels()));
}
} // namespace tolvan

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ardixPluginSuite::PluginFilter(tolvan::createParameterLayout(), tolvan::createEngine,
                                              tolvan::createEditor);
}
