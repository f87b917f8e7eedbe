// A lock that the thread holding it may take again, and that only that thread can let go.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

class RecursiveLock {
public:
    /// What `Unlock` answers to a thread that does not hold the lock, as a POSIX mutex that checks its owner does.
    static constexpr int kNotHeld = EPERM;

    void Lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        // Only the holder stores its own id here, so no other thread can read it as its own.
        if (fOwner.load(std::memory_order_relaxed) == self) {
            ++fDepth;
            return;
        }
        fMutex.lock();
        fOwner.store(self, std::memory_order_relaxed);
        fDepth = 1;
    }

    /// 0, or `kNotHeld` with nothing changed when the calling thread does not hold the lock.
    int Unlock()
    {
        if (fOwner.load(std::memory_order_relaxed) != std::this_thread::get_id())
            return kNotHeld;
        if (--fDepth == 0) {
            fOwner.store(std::thread::id(), std::memory_order_relaxed);
            fMutex.unlock();
        }
        return 0;
    }

private:
    std::mutex fMutex;
    std::atomic<std::thread::id> fOwner;
    std::uint32_t fDepth = 0;
};
