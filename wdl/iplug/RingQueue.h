#pragma once

#include <atomic>

// A single-producer single-consumer ring of N slots (at most N - 1 items). Each index is written by
// one side only; release/acquire hands the slot contents across. A full ring drops the new item.
template <typename T, int N> class RingQueue
{
    static_assert(N >= 2, "a ring needs room for one item");

public:
    // Producer side.
    bool Push(const T& item)
    {
        const int write = writeIndex.load(std::memory_order_relaxed);
        const int next = (write + 1) % N;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        slots[write] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool Pop(T& item)
    {
        const int read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            return false;
        item = slots[read];
        readIndex.store((read + 1) % N, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool Empty() const
    {
        return readIndex.load(std::memory_order_relaxed) == writeIndex.load(std::memory_order_acquire);
    }

    static constexpr int Capacity() { return N - 1; }

private:
    alignas(64) std::atomic<int> writeIndex{0};
    alignas(64) std::atomic<int> readIndex{0};
    alignas(64) T slots[N] = {};
};
