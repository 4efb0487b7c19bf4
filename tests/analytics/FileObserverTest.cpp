/*
 * Exercises a FileObserver on a temporary XML file by calling its timerCallback directly and
 * counting onChange calls, so no test waits on a real timer. The tests require that start arms a
 * 200 ms timer and that each check reports a change once and a quiet check reports nothing. A
 * deletion, a step of only nanoseconds in the modification time, and an older file renamed over
 * the watched one must each count as a change.
 */
#include "FileObserver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
/** Its timer is driven by calling it, never by waiting. */
class FileObserverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set after construction, so only checks made from here on are counted.
        observer.onChange = [this] { ++changes; };
    }

    void setModificationTime(juce::int64 seconds, long nanoseconds)
    {
        // utimensat takes the access time first, then the modification time; both get the same
        // value here.
        const timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                                   {static_cast<time_t>(seconds), nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.getFile().getFullPathName().toRawUTF8(), times, 0), 0);
    }

    juce::TemporaryFile file{".xml"};
    // Built from file, so file must stay declared above it, because members are initialised in
    // declaration order.
    quorindal::FileObserver observer{file.getFile(), juce::RelativeTime::milliseconds(200)};
    int changes = 0;
};

TEST_F(FileObserverTest, ChecksOnItsIntervalOnceStarted)
{
    EXPECT_FALSE(observer.isTimerRunning()) << "its owner may not be ready for a change yet";
    file.getFile().replaceWithText("meanwhile");
    observer.start();
    EXPECT_TRUE(observer.isTimerRunning());
    EXPECT_EQ(observer.getTimerInterval(), 200);

    observer.timerCallback();
    EXPECT_EQ(changes, 1) << "a change made before the start is seen at the first check";
}

TEST_F(FileObserverTest, ReportsEachChangeOnceAndNothingElse)
{
    // A TemporaryFile only names a path, so nothing exists on disk yet.
    observer.timerCallback();
    EXPECT_EQ(changes, 0) << "no file, no change";

    file.getFile().replaceWithText("one");
    observer.timerCallback();
    observer.timerCallback();
    EXPECT_EQ(changes, 1);

    // Two writes within one second, so a check that compared whole seconds would miss the second
    // one.
    file.getFile().replaceWithText("two"); // within the same second as the first
    observer.timerCallback();
    EXPECT_EQ(changes, 2);

    file.getFile().deleteFile();
    observer.timerCallback();
    EXPECT_EQ(changes, 3);
}

TEST_F(FileObserverTest, SeesAChangeOfOnlyNanosecondsInTheSameFile)
{
    file.getFile().replaceWithText("same");
    setModificationTime(1700000000, 100);
    observer.timerCallback();
    // Taken after the first check, which may or may not report the file's first modification time.
    const auto before = changes;

    setModificationTime(1700000000, 200);
    observer.timerCallback();
    EXPECT_EQ(changes, before + 1);
}

TEST_F(FileObserverTest, SeesAnOlderFileReplacingTheWatchedOne)
{
    file.getFile().replaceWithText("new");
    observer.timerCallback();
    const auto before = changes;

    // Another process's copy, written earlier and renamed into place now.
    const auto other = file.getFile().getSiblingFile("other.xml");
    other.replaceWithText("old");
    // A modification time earlier than the watched file's, so a check that looked only for a later
    // time would miss this replacement.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, other.getFullPathName().toRawUTF8(), times, 0);
    ASSERT_TRUE(other.moveFileTo(file.getFile()));

    observer.timerCallback();
    EXPECT_EQ(changes, before + 1);
}
} // namespace
