/*
 * Tests Timer against the calling thread's TimerRunLoop, whose clock moves only when a test calls
 * advance, so each tick time can be checked exactly. RecordingCallback logs the loop's time on
 * every tick and then runs an optional hook, which lets a test stop, release or create timers from
 * inside a tick. The fixture records the thread's timer count in SetUp, so addedTimers counts only
 * what the test itself left registered. The tests cover firing at each interval, the order of
 * ticks due at the same time, changes made during a tick, a tick that throws, and which thread a
 * timer belongs to.
 */
#include "vst3/Timer.h"
#include "vst3/TimerRunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <new>
#include <thread>
#include <utility>
#include <vector>

using namespace Steinberg;

namespace
{
struct RecordingCallback : ITimerCallback
{
    void onTimer(Timer* timer) override
    {
        // Records the loop's clock rather than counting calls, so a test can check that each tick
        // fired at its own due time even when one advance covers several periods.
        times.push_back(TimerRunLoop::current().now());
        if (onTick)
            onTick(timer);
    }
    std::vector<uint64> times;
    // Left empty by default, and the check in onTimer then skips it.
    std::function<void(Timer*)> onTick;
};

// Counts are taken relative to what other tests on this thread may have left running.
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { timersBefore = TimerRunLoop::current().getTimerCount(); }
    int32 addedTimers() const { return TimerRunLoop::current().getTimerCount() - timersBefore; }
    uint64 now() const { return TimerRunLoop::current().now(); }
    void advance(uint32 ms) { TimerRunLoop::current().advance(ms); }

    int32 timersBefore = 0;
};
} // namespace

TEST_F(TimerTest, TicksEveryIntervalOnTheFakeClock)
{
    RecordingCallback callback;
    const uint64 start = now();
    // Creating a timer starts it, and its first tick falls one interval after the current fake
    // time.
    Timer* timer = Timer::create(&callback, 40);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isRunning());

    // At 39 ms nothing is due yet; the next millisecond reaches the deadline exactly, so a tick
    // fires at start + 40 and not later.
    advance(39);
    EXPECT_TRUE(callback.times.empty());
    advance(1);
    ASSERT_EQ(callback.times.size(), 1u);
    EXPECT_EQ(callback.times[0], start + 40);
    advance(120); // three periods in one pump: three ticks, each at its own time
    // The clock now stands at start + 160: 40 + 40 + 40 + 40, giving four ticks in all.
    EXPECT_EQ(callback.times, (std::vector<uint64>{start + 40, start + 80, start + 120, start + 160}));

    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    // Once stopped, the timer gets no tick however far the clock moves, but it keeps its reference
    // until release.
    advance(400);
    EXPECT_EQ(callback.times.size(), 4u);
    timer->release();
}

TEST_F(TimerTest, RefusesNullCallbackAndZeroInterval)
{
    RecordingCallback callback;
    // Neither call registers anything, so there is nothing to release.
    EXPECT_EQ(Timer::create(nullptr, 40), nullptr);
    EXPECT_EQ(Timer::create(&callback, 0), nullptr);
}

TEST_F(TimerTest, TwoTimersFireInTimeOrder)
{
    std::vector<int> order;
    RecordingCallback every40;
    RecordingCallback every50;
    every40.onTick = [&](Timer*) { order.push_back(40); };
    every50.onTick = [&](Timer*) { order.push_back(50); };
    Timer* a = Timer::create(&every40, 40);
    Timer* b = Timer::create(&every50, 50);
    advance(200);
    // 40 50 80 100 120 150 160 200(40 first: created first) 200(50)
    EXPECT_EQ(order, (std::vector<int>{40, 50, 40, 50, 40, 50, 40, 40, 50}));
    a->stop();
    a->release();
    b->stop();
    b->release();
}

TEST_F(TimerTest, StopAndReleaseFromInsideTheCallback)
{
    RecordingCallback callback;
    callback.onTick = [](Timer* timer)
    {
        timer->stop();
        timer->release();
    };
    // The return value is dropped because the callback stops and releases the timer on its first
    // tick at 40, so the loop has to cope with a timer going away during dispatch.
    Timer::create(&callback, 40);
    advance(200);
    EXPECT_EQ(callback.times.size(), 1u);
    // Zero shows that releasing from inside the tick also unregistered the timer.
    EXPECT_EQ(addedTimers(), 0);
}

TEST_F(TimerTest, StoppingAnotherTimerFromACallbackSkipsItsTick)
{
    RecordingCallback stopped;
    Timer* victim = Timer::create(&stopped, 40);
    RecordingCallback stopper;
    // Captures the victim by pointer, so stopping it from this tick must also remove a tick of the
    // victim's that was already scheduled.
    stopper.onTick = [victim](Timer*) { victim->stop(); };
    Timer* first = Timer::create(&stopper, 20);
    advance(40); // the stopper ticks at 20 before the victim's first tick at 40
    EXPECT_TRUE(stopped.times.empty());
    first->stop();
    first->release();
    // The victim is already stopped and only its reference remains to drop.
    victim->release();
}

TEST_F(TimerTest, ReleasingWithoutStopUnregisters)
{
    RecordingCallback callback;
    Timer* timer = Timer::create(&callback, 10);
    EXPECT_EQ(addedTimers(), 1);
    // No stop is called: release alone takes the timer off the loop, and the advance below shows
    // that no tick follows.
    timer->release();
    EXPECT_EQ(addedTimers(), 0);
    advance(100);
    EXPECT_TRUE(callback.times.empty());
}

TEST_F(TimerTest, TimerCreatedInACallbackStartsAtThatTick)
{
    RecordingCallback inner;
    Timer* created = nullptr;
    RecordingCallback outer;
    outer.onTick = [&](Timer* timer)
    {
        // Made during the outer tick at 40, so the inner timer's first tick is 40 + 50 = 90 and
        // its next is 140; the outer timer stops itself and ticks only once.
        created = Timer::create(&inner, 50);
        timer->stop();
    };
    const uint64 start = now();
    Timer* timer = Timer::create(&outer, 40);
    advance(140);
    EXPECT_EQ(inner.times, (std::vector<uint64>{start + 90, start + 140}));
    created->stop();
    created->release();
    // Already stopped inside its own tick, so only release is left.
    timer->release();
}

// A host's pump catches what a tick throws (memory running out); the loop must go on after it.
TEST_F(TimerTest, ATickThatThrowsLeavesTheLoopRunningAndTheTimerCounted)
{
    RecordingCallback throwing;
    bool throwNext = true;
    throwing.onTick = [&](Timer*)
    {
        // std::exchange returns the old flag and clears it, so only the first tick throws.
        if (std::exchange(throwNext, false))
            throw std::bad_alloc();
    };
    RecordingCallback after;
    const uint64 start = now();
    Timer* first = Timer::create(&throwing, 40);
    Timer* second = Timer::create(&after, 40);
    // Read before the throw and compared after it, to show that unwinding out of a tick neither
    // adds nor drops a reference.
    const uint32 references = first->getRefCount();

    // The throwing timer ticks at 40 and its exception leaves advance, yet the clock still reaches
    // start + 50 and the second timer's tick at 40 stays pending.
    EXPECT_THROW(advance(50), std::bad_alloc);
    EXPECT_EQ(now(), start + 50) << "the clock reached its target";
    EXPECT_EQ(first->getRefCount(), references);
    EXPECT_TRUE(after.times.empty()) << "the tick after the throwing one has not fired yet";

    // Moves the clock to start + 90, so the pending tick at 40 fires late and both timers then
    // tick at 80; the throwing timer's 40 was logged because times is filled before the hook runs.
    advance(40);
    EXPECT_EQ(throwing.times, (std::vector<uint64>{start + 40, start + 80}));
    EXPECT_EQ(after.times, (std::vector<uint64>{start + 40, start + 80})) << "its tick at 40 fired late";
    first->release();
    second->release();
}

TEST_F(TimerTest, FiresOnlyOnTheCreatingThread)
{
    RecordingCallback callback;
    std::thread::id firedOn;
    callback.onTick = [&](Timer*) { firedOn = std::this_thread::get_id(); };
    std::promise<void> workerTicked;
    std::promise<void> mainAdvanced;
    std::future<void> mayStop = mainAdvanced.get_future();
    bool runningWhileMainAdvanced = false;
    std::thread worker(
        [&]
        {
            // Created on the worker, so the worker's loop owns it and only advance calls on that
            // thread can fire it.
            Timer* timer = Timer::create(&callback, 40);
            TimerRunLoop::current().advance(40);
            workerTicked.set_value();
            mayStop.wait(); // the timer keeps running while the main thread pumps its own loop
            runningWhileMainAdvanced = timer->isRunning();
            timer->stop();
            timer->release();
        });
    workerTicked.get_future().wait();
    advance(400); // this thread's loop knows nothing of the worker's timer
    const size_t ticks = callback.times.size();
    const std::thread::id lastFiredOn = firedOn;
    mainAdvanced.set_value();
    worker.join();

    EXPECT_TRUE(runningWhileMainAdvanced);
    EXPECT_EQ(ticks, 1u);
    // firedOn is written only in the tick, so this shows the single tick ran on the worker.
    EXPECT_NE(lastFiredOn, std::this_thread::get_id());
}

TEST_F(TimerTest, ThreadEndLeavesItsTimersStopped)
{
    RecordingCallback callback;
    Timer* timer = nullptr;
    // The worker ends right after creating the timer; the timer must then report stopped, and the
    // main thread still has to release it.
    std::thread worker([&] { timer = Timer::create(&callback, 40); });
    worker.join();
    EXPECT_FALSE(timer->isRunning());
    timer->release();
}
