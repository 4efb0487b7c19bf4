#pragma once

#include "Controller.h"

namespace ardixPluginSuite
{
/** Held by the editor while it is showing: its life is one Countly session (begun only if the
    consent is granted). */
class AnalyticsSession
{
public:
    explicit AnalyticsSession(quorindal::analytics::Controller& controller);
    ~AnalyticsSession();

    AnalyticsSession(const AnalyticsSession&) = delete;
    AnalyticsSession& operator=(const AnalyticsSession&) = delete;

private:
    quorindal::analytics::Controller* controller;
};
} // namespace ardixPluginSuite
