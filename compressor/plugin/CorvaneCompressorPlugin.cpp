// The VST3 compressor's entry point: the shell built from the compressor's parameters, engine and editor.
#include "CompressorParameters.h"
#include "CompressorPluginEditor.h"
#include "MainProcessor.h"
#include "PluginFilter.h"

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Corvane Compressor";
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ardixPluginSuite::PluginFilter(corvane::createParameterLayout(), corvane::createEngine,
                                              corvane::createEditor);
}
