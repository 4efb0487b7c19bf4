#include "UserIdentity.h"

#include "BoundedTextFile.h"
#include "FileReplacement.h"

namespace quorindal::analytics
{
UserIdentity::UserIdentity(const juce::File& analyticsFolder)
    : userIdFile(analyticsFolder.getChildFile("user.id"))
{
    // A file too big to hold an identifier is replaced like any other that holds none.
    auto uuid = parseUserId(loadTextFileUpTo(userIdFile, maximumFileBytes).value_or(juce::String()));
    if (uuid.isNull())
    {
        uuid = juce::Uuid();
        // When this fails (logged) the new identifier still serves this run, and the old file stays as
        // it was; the next run makes another.
        userIdFile.getParentDirectory().createDirectory();
        replaceFileWithText(userIdFile, uuid.toDashedString());
    }
    userId = uuid.toDashedString();
}

juce::Uuid UserIdentity::parseUserId(const juce::String& text)
{
    // JUCE's own parser takes any letter for a digit and pads short text, so "hello" would pass.
    const auto digits = text.trim().removeCharacters("-");
    if (digits.length() != 32 || !digits.containsOnly("0123456789abcdefABCDEF"))
        return juce::Uuid::null();
    return juce::Uuid(digits);
}

void UserIdentity::setUserProperty(const juce::String& name, const juce::String& value)
{
    std::lock_guard<std::mutex> guard(lock);
    userProperties.set(name, value);
}

bool UserIdentity::hasUserProperties() const
{
    std::lock_guard<std::mutex> guard(lock);
    return userProperties.size() > 0;
}

JsonValue UserIdentity::getUserPropertiesJson() const
{
    std::lock_guard<std::mutex> guard(lock);
    JsonValue properties;
    for (int i = 0; i < userProperties.size(); ++i)
        properties.setString(userProperties.getAllKeys()[i], userProperties.getAllValues()[i]);
    return properties;
}
} // namespace quorindal::analytics
