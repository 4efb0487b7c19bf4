// The VST3 EQ exactly as shipped, except that it reports to the tests' stand-in server.
#include "../../eq/plugin/TolvanEqPlugin.cpp"
#include "LoopbackAnalyticsParameters.h"

// Beside createPluginFilter, so that the linker takes it instead of the built-in server settings.
quorindal::analytics::CountlyParameters ardixPluginSuite::getAnalyticsParameters()
{
    return loopbackAnalytics::getParameters();
}
