#pragma once

namespace loopbackAnalytics
{
/** The credentials that the tests' stand-in server expects from the loopback builds. */
inline constexpr const char* appKey = "00112233445566778899aabbccddeeff00112233";
inline constexpr const char* salt = "abcdefghijklmnopqrstuvwxyzab";
/** The environment variable that names the stand-in server. */
inline constexpr const char* serverVariable = "ARDIX_TEST_ANALYTICS_URL";
/** Without the variable: port 9 (discard) on the loopback interface, refused, never off this machine. */
inline constexpr const char* unreachableServer = "http://127.0.0.1:9";
} // namespace loopbackAnalytics
