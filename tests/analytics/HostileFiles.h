#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace analyticsTest
{
/** Text of `levels` nested JSON arrays, never closed: JUCE's parser recurses once per level. */
inline juce::String deepJsonArrays(int levels)
{
    return juce::String::repeatedString("[", levels);
}

/** Text of `levels` nested JSON objects, never closed. */
inline juce::String deepJsonObjects(int levels)
{
    return juce::String::repeatedString("{\"a\":", levels);
}

/** Text of `levels` nested XML elements inside an analytics file that grants consent. */
inline juce::String deepXml(int levels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Analytics><UserPreferences "
           "userConsentsToAnalytics=\"1\"/>" +
           juce::String::repeatedString("<a>", levels) + juce::String::repeatedString("</a>", levels) +
           "</Analytics>\n";
}

/** A named pipe at `file` that nothing ever writes: opening it for reading the usual way blocks. */
inline bool putNamedPipe(const juce::File& file)
{
    file.deleteFile();
    return ::mkfifo(file.getFullPathName().toRawUTF8(), 0600) == 0;
}

/** A symbolic link at `file` to a device that reads zeros without end. */
inline bool putLinkToDevZero(const juce::File& file)
{
    file.deleteFile();
    return ::symlink("/dev/zero", file.getFullPathName().toRawUTF8()) == 0;
}

inline bool isNamedPipe(const juce::File& file)
{
    struct stat status
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO(status.st_mode);
}

inline bool isSymbolicLink(const juce::File& file)
{
    struct stat status
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK(status.st_mode);
}

/** Runs `call` to its end on a thread with a stack of `stackBytes`, as small as a host's own thread may
    have: what recursion a file can drive overflows there long before it does on the main thread. */
inline void runOnSmallStack(std::function<void()> call, size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const auto start = [](void* argument) -> void*
    {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, start, &call) == 0)
        pthread_join(thread, nullptr);
    else
        ADD_FAILURE() << "no thread with a small stack";
    pthread_attr_destroy(&attributes);
}
} // namespace analyticsTest
