/*
 * Checks the device metrics the analytics send. They must be an object of six string members in a
 * fixed order, with the values expected on Linux. Computing them and the display language must
 * leave the C locale, the C++ global locale and printf's number formatting as they were.
 */
#include "AnalyticsTestSupport.h"
#include "DeviceMetrics.h"
#include "JsonDocument.h"

#include <gmock/gmock.h>

#include <clocale>
#include <locale>

namespace
{
using quorindal::JsonDocument;

TEST(DeviceMetricsTest, HasTheSixMembersInOrder)
{
    // toVar turns the metrics into a var, and the test reads that var as a DynamicObject.
    const auto metrics = quorindal::analytics::getDeviceMetrics().toVar();
    auto* object = metrics.getDynamicObject();
    ASSERT_NE(object, nullptr);

    std::vector<juce::String> names;
    for (const auto& property : object->getProperties())
    {
        names.push_back(property.name.toString());
        EXPECT_TRUE(property.value.isString()) << property.name.toString();
    }
    EXPECT_THAT(
        names, testing::ElementsAre("_os", "_os_version", "_device", "_resolution", "_app_version", "_lang"));
    EXPECT_EQ(metrics["_os"].toString(), "Linux");
    EXPECT_EQ(metrics["_os_version"].toString(), "Linux");
    EXPECT_EQ(metrics["_app_version"].toString(), "2.0.4");
    EXPECT_EQ(metrics["_lang"].toString(), quorindal::analytics::getDisplayLanguage());

    const auto resolution = metrics["_resolution"].toString();
    // An empty resolution passes, as does any text containing an x, such as 1920x1080.
    EXPECT_TRUE(resolution.isEmpty() || resolution.matchesWildcard("*x*", false)) << resolution;
}

// The ctest entry of this test runs it with LC_ALL=de_DE.UTF-8 in the environment.
TEST(DeviceMetricsTest, LeavesTheProcessLocaleAlone)
{
    // The C locale and the C++ global locale are recorded before the calls and compared after
    // them.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const auto globalBefore = std::locale().name();

    const auto language = quorindal::analytics::getDisplayLanguage();
    quorindal::analytics::getDeviceMetrics();

    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(std::locale().name(), globalBefore);
    char buffer[16];
    // Under a German numeric locale %.1f would print "1,5". Getting "1.5" shows the C numeric
    // locale still applies.
    std::snprintf(buffer, sizeof(buffer), "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1.5");

    // The language can only be checked against a known value when the environment names a German
    // locale. Elsewhere the test checks only the locale.
    const juce::String environment = std::getenv("LC_ALL") != nullptr ? std::getenv("LC_ALL") : "";
    if (environment.startsWith("de_DE"))
    {
        EXPECT_EQ(language, "German-Germany");
    }
}
} // namespace
