#pragma once

#include "Controller.h"

namespace ardixPluginSuite
{
/** The suite's Countly server, application key and checksum salt, compiled in from the build
    settings ARDIX_ANALYTICS_URL, ARDIX_ANALYTICS_APP_KEY and ARDIX_ANALYTICS_SALT.

    Defined once, in a library of its own. A test build of a plug-in defines its own in the file of
    its createPluginFilter, which the linker always takes, so the built-in one is then left out. */
quorindal::analytics::CountlyParameters getAnalyticsParameters();
} // namespace ardixPluginSuite
