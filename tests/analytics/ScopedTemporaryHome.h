/*
 * Swaps HOME for a new temporary folder while the object lives, and in the destructor puts the old
 * value back and deletes the folder with everything written under it.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace analyticsTest
{
/** HOME points at a fresh folder for the object's life, so the analytics files land there. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        // createTempFile only chooses an unused name; createDirectory then makes the folder at
        // that name.
        folder = juce::File::createTempFile("home");
        folder.createDirectory();
        if (const auto* old = std::getenv("HOME"))
            previousHome = old;
        ::setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryHome()
    {
        ::setenv("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File getFolder() const { return folder; }
    juce::File getAnalyticsFolder() const
    {
        return folder.getChildFile(".config/Quorindal/Ardix Plug-In Suite/Analytics");
    }

    ScopedTemporaryHome(const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator=(const ScopedTemporaryHome&) = delete;

private:
    juce::File folder;
    juce::String previousHome;
};
} // namespace analyticsTest
