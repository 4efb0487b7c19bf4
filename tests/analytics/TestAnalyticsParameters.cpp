// Replaces the built-in server settings of the plug-ins in a test executable: the instance analytics
// that a test makes report to that test's stand-in server.
#include "AnalyticsParameters.h"
#include "AnalyticsTestSupport.h"

quorindal::analytics::CountlyParameters ardixPluginSuite::getAnalyticsParameters()
{
    return analyticsTest::instanceAnalyticsParameters;
}
