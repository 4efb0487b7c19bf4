// analytics-instance-host: loads a .vst3 bundle, keeps one instance alive for a while, then
// releases it; the analytics tests run it as a second process beside their own.
//
//   analytics-instance-host <bundle.vst3> <milliseconds> [host switches ...]
//
// The switches (e.g. --bypass-analytics) are only there for the plug-in to find on the command line.
// Prints "loaded" once the instance exists. Exit status 0 on success, 1 otherwise.
#include "HostedPlugin.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: analytics-instance-host <bundle.vst3> <milliseconds> [switches ...]\n";
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::String error;
    auto plugin = ardix::testhost::HostedPlugin::load(juce::File(juce::String(argv[1])), error);
    if (plugin == nullptr)
    {
        std::cerr << error << '\n';
        return 1;
    }
    std::cout << "loaded" << std::endl;
    juce::MessageManager::getInstance()->runDispatchLoopUntil(juce::String(argv[2]).getIntValue());
    plugin.reset();
    return 0;
}
