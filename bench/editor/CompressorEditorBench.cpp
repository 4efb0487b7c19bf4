// The compressor's editor: opening it and its timer's cost.
#include "CompressorParameters.h"
#include "CompressorPluginEditor.h"
#include "EditorBench.h"
#include "MainProcessor.h"

// Each product binary defines this name for the shared ardixPluginSuite code it links; this one
// gives the compressor's.
juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Corvane Compressor";
}

namespace
{
// Each benchmark function calls this once, so every run starts from a fresh filter with default
// parameter values.
std::unique_ptr<ardixPluginSuite::PluginFilter> makeCompressor()
{
    return std::make_unique<ardixPluginSuite::PluginFilter>(corvane::createParameterLayout(),
                                                            corvane::createEngine, corvane::createEditor);
}

// Registers the first open, repeated opens and one idle timer tick, all under the Compressor name.
ARDIX_EDITOR_BENCHMARKS(Compressor, makeCompressor)
} // namespace

int main(int argc, char** argv)
{
    return editorbench::runBenchmarks(argc, argv);
}
