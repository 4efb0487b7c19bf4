#pragma once

namespace ardixPluginSuite
{
/** The maker's privacy page, opened from the consent form and the preferences panel. */
inline constexpr const char* privacyPolicyUrl = "https://www.quorindal.com/privacy";
} // namespace ardixPluginSuite
