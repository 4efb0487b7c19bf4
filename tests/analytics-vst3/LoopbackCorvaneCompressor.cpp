// The VST3 compressor exactly as shipped, except that it reports to the tests' stand-in server.
#include "../../compressor/plugin/CorvaneCompressorPlugin.cpp"
#include "LoopbackAnalyticsParameters.h"

// Beside createPluginFilter, so that the linker takes it instead of the built-in server settings.
quorindal::analytics::CountlyParameters ardixPluginSuite::getAnalyticsParameters()
{
    return loopbackAnalytics::getParameters();
}
