// A lock for work of a few instructions, which costs one atomic exchange to take and one store to let go.
#pragma once

#include <atomic>
#include <thread>

/// Meets the standard's Lockable, for std::lock_guard. A thread that finds it taken gives up its turn until it is
/// free, so it suits only what is held for a handful of loads and stores, and never across a call that may wait.
class BriefLock {
public:
    void lock()
    {
        while (fTaken.exchange(true, std::memory_order_acquire)) {
            while (fTaken.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }

    bool try_lock()
    {
        return !fTaken.load(std::memory_order_relaxed) && !fTaken.exchange(true, std::memory_order_acquire);
    }

    void unlock() { fTaken.store(false, std::memory_order_release); }

private:
    std::atomic<bool> fTaken = false;
};
