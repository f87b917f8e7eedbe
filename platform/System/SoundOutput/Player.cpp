// The player: one thread plays the process's sounds in the order they were asked for, on one device at a time, which
// it keeps open while sounds of the same format follow each other and closes when none is left waiting.

#include "System/SoundOutput/SoundDevice.h"

#include <Platform/Sound.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace SoundOutput {

namespace {

struct Job {
    Frames frames;
    std::unique_ptr<Device> device; ///< Opened by the caller when the player had none.
    std::promise<OSStatus> heard;
};

struct Player {
    std::mutex lock;
    std::condition_variable waiting;
    std::deque<Job> jobs;
    /// While true the player's thread holds a device, or is about to: a caller then leaves the opening to it, so
    /// that a device that serves one program at a time is never asked for twice.
    bool busy = false;
    bool started = false;
};

std::atomic<Opener> sOpener { nullptr };

Player& ThePlayer()
{
    static auto* const sPlayer = new Player;
    return *sPlayer;
}

std::unique_ptr<Device> Open(const Frames& inFormat)
{
    const Opener opener = sOpener.load();
    return opener != nullptr ? opener(inFormat) : OpenHostDevice(inFormat);
}

OSStatus PlayJob(Job& ioJob, std::unique_ptr<Device>& ioDevice, Frames& ioFormat)
{
    if (ioJob.device != nullptr) {
        ioDevice = std::move(ioJob.device);
    } else if (ioDevice == nullptr || !ioFormat.SameFormat(ioJob.frames)) {
        ioDevice.reset();
        ioDevice = Open(ioJob.frames);
    }
    ioFormat.rate = ioJob.frames.rate;
    ioFormat.channels = ioJob.frames.channels;
    return ioDevice != nullptr ? ioDevice->Play(ioJob.frames) : OSStatus { noHardwareErr };
}

[[noreturn]] void Run(Player& ioPlayer)
{
    std::unique_ptr<Device> device;
    Frames format;
    std::unique_lock guard(ioPlayer.lock);
    for (;;) {
        ioPlayer.waiting.wait(guard, [&] { return !ioPlayer.jobs.empty(); });
        Job job = std::move(ioPlayer.jobs.front());
        ioPlayer.jobs.pop_front();
        guard.unlock();
        const OSStatus status = PlayJob(job, device, format);
        guard.lock();
        // Closed before the caller hears of it, so that a caller that waited finds the player idle.
        if (ioPlayer.jobs.empty()) {
            device.reset();
            ioPlayer.busy = false;
        }
        job.heard.set_value(status);
    }
}

}

Opener ExchangeOpener(Opener inOpener)
{
    return sOpener.exchange(inOpener);
}

OSStatus Play(Frames inFrames, bool inWait)
{
    Player& player = ThePlayer();
    Job job { std::move(inFrames), nullptr, {} };
    std::future<OSStatus> heard = job.heard.get_future();
    {
        const std::lock_guard guard(player.lock);
        if (!player.busy) {
            job.device = Open(job.frames);
            if (job.device == nullptr)
                return noHardwareErr;
        }
        if (!player.started) {
            std::thread([&player] { Run(player); }).detach();
            player.started = true;
        }
        player.busy = true;
        player.jobs.push_back(std::move(job));
    }
    player.waiting.notify_one();
    return inWait ? heard.get() : noErr;
}

}
