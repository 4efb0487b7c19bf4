// The EQ's editor: opening it and its timer's cost.
#include "EditorBench.h"
#include "EqParameters.h"
#include "EqPluginEditor.h"
#include "MainProcessor.h"

// The product name the shared suite code asks for, given here for the EQ.
juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Tolvan EQ";
}

namespace
{
// Called once per benchmark function, so each run gets a new filter at default settings.
std::unique_ptr<ardixPluginSuite::PluginFilter> makeEq()
{
    return std::make_unique<ardixPluginSuite::PluginFilter>(tolvan::createParameterLayout(),
                                                            tolvan::createEngine, tolvan::createEditor);
}

// Registers the same three editor benchmarks under the Eq name.
ARDIX_EDITOR_BENCHMARKS(Eq, makeEq)
} // namespace

int main(int argc, char** argv)
{
    return editorbench::runBenchmarks(argc, argv);
}
