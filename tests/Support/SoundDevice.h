// A sound device of the test's own in place of the host's while it lives: it keeps every sound it is given, and can
// be told to hold a sound until released, or to refuse to open.
#pragma once

#include "System/SoundOutput/SoundDevice.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class TestSoundDevice {
public:
    TestSoundDevice();
    TestSoundDevice(const TestSoundDevice&) = delete;
    ~TestSoundDevice();

    /// The sounds heard so far, in their order.
    std::vector<SoundOutput::Frames> Heard() const;
    /// Waits until that many sounds have been heard; false when they were not within the patience.
    bool WaitUntilHeard(size_t inCount, std::chrono::milliseconds inPatience = std::chrono::seconds(5)) const;
    /// How often a device was opened.
    int Openings() const;

    /// While held, a sound that is being played is not heard until Release.
    void Hold();
    void Release();
    void RefuseToOpen(bool inRefuse);

private:
    class Device;
    static std::unique_ptr<SoundOutput::Device> Open(const SoundOutput::Frames& inFormat);

    mutable std::mutex fLock;
    mutable std::condition_variable fChanged;
    std::vector<SoundOutput::Frames> fHeard;
    int fOpenings = 0;
    bool fHeld = false;
    bool fRefusing = false;
    SoundOutput::Opener fPrevious = nullptr;
};
