#pragma once

#include "JsonValue.h"

#include <mutex>

namespace quorindal::analytics
{
/** The anonymous user identifier, a random UUID kept in "user.id" so that every instance and every
    run of every product reports the same one, and a few user properties.

    The identifier is fixed at construction; the properties are locked because the analytics worker
    thread reads them for every request. */
class UserIdentity
{
public:
    explicit UserIdentity(const juce::File& analyticsFolder);

    juce::String getUserId() const { return userId; }

    void setUserProperty(const juce::String& name, const juce::String& value);
    bool hasUserProperties() const;
    /** An object of string properties in the order first set; void when there are none. */
    JsonValue getUserPropertiesJson() const;

    /** The UUID that `text` holds, or a null one unless it is exactly 32 hexadecimal digits (any case,
        dashes anywhere, white space around it). */
    static juce::Uuid parseUserId(const juce::String& text);

    /** "user.id" holds 36 characters; a bigger file is not read. */
    static constexpr int maximumFileBytes = 1024;

private:
    juce::File userIdFile;
    juce::String userId;
    mutable std::mutex lock;
    juce::StringPairArray userProperties;
};
} // namespace quorindal::analytics
