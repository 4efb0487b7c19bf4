#pragma once

#include "AnalyticsTimer.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quorindal
{
/** Calls `onChange` when a file changes, checked on a timer.

    A change is any difference from what the previous check saw: the modification time to the
    nanosecond, the file's identity (a replace through a rename makes a new file) or its size, and
    the file appearing or going. The checks run on the message thread, under the analytics lock. */
class FileObserver : public analytics::AnalyticsTimer
{
public:
    /** Takes the file's state now; checking starts with start(), once whatever `onChange` calls is
        ready. */
    FileObserver(const juce::File& file, juce::RelativeTime interval, std::function<void()> onChange = {});
    ~FileObserver() override;

    /** Checks every interval from now on; a change since construction is seen at the first check. */
    void start();

    void timerCallback() override;

    std::function<void()> onChange;

private:
    struct Stamp
    {
        bool exists = false;
        juce::int64 modifiedNanoseconds = 0;
        juce::uint64 identity = 0;
        juce::int64 size = 0;

        bool operator==(const Stamp& other) const;
    };
    Stamp readStamp() const;

    juce::File file;
    juce::RelativeTime interval;
    Stamp lastSeen;
};
} // namespace quorindal
