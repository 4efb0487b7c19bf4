// The EQ's editor: opening it and its timer's cost.
#include "EditorBench.h"
#include "EqParameters.h"
#include "EqPluginEditor.h"
#include "MainProcessor.h"

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Tolvan EQ";
}

namespace
{
std::unique_ptr<ardixPluginSuite::PluginFilter> makeEq()
{
    return std::make_unique<ardixPluginSuite::PluginFilter>(
        tolvan::createParameterLayout(),
        [](ardixPluginSuite::PluginFilter& f)
        {
            return std::make_unique<tolvan::MainProcessor>(f.getValueTreeState(), f.getSampleRate(),
                                                           f.getBlockSize(), 2);
        },
        tolvan::createEditor);
}

ARDIX_EDITOR_BENCHMARKS(Eq, makeEq)
} // namespace

int main(int argc, char** argv)
{
    return editorbench::runBenchmarks(argc, argv);
}
