/*
 * One Countly session lasts as long as this object: it is started on construction and ended on
 * destruction.
 */
#include "AnalyticsSession.h"

namespace ardixPluginSuite
{
AnalyticsSession::AnalyticsSession(quorindal::analytics::Controller& controllerToUse)
    : controller(&controllerToUse)
{
    controller->startSession();
}

AnalyticsSession::~AnalyticsSession()
{
    controller->endSession();
}
} // namespace ardixPluginSuite
