// The test's sound device.

#include "Support/SoundDevice.h"

#include <Platform/Sound.h>

namespace {

constexpr UInt32 kAnyRate = 8000;

// Open is handed over as a plain function and gets no object, so it finds the test's device
// through this pointer. Only one TestSoundDevice may therefore live at a time.
TestSoundDevice* sCurrent = nullptr;

}

class TestSoundDevice::Device : public SoundOutput::Device {
public:
    explicit Device(TestSoundDevice& inOwner)
        : fOwner(inOwner)
    {
    }

    OSStatus Play(const SoundOutput::Frames& inFrames) override
    {
        std::unique_lock guard(fOwner.fLock);
        // The wait gives up the lock while the sound is held, so Hold, Release and Heard can still
        // take it. The sound joins fHeard only after the release.
        fOwner.fChanged.wait(guard, [this] { return !fOwner.fHeld; });
        fOwner.fHeard.push_back(inFrames);
        // WaitUntilHeard and a held Play wait on the same condition variable, so all waiters are
        // woken and each checks its own condition.
        fOwner.fChanged.notify_all();
        return noErr;
    }

private:
    TestSoundDevice& fOwner;
};

TestSoundDevice::TestSoundDevice()
{
    // Set before the opener is exchanged, since Open dereferences it. The destructor goes the
    // other way round for the same reason.
    sCurrent = this;
    fPrevious = SoundOutput::ExchangeOpener(Open);
}

TestSoundDevice::~TestSoundDevice()
{
    // Sounds still waiting are heard before the device goes: a silent one that is waited for comes after them.
    Release();
    SoundOutput::Play({ kAnyRate, 1, {} }, true);
    SoundOutput::ExchangeOpener(fPrevious);
    sCurrent = nullptr;
}

std::unique_ptr<SoundOutput::Device> TestSoundDevice::Open(const SoundOutput::Frames&)
{
    TestSoundDevice& self = *sCurrent;
    const std::lock_guard guard(self.fLock);
    if (self.fRefusing)
        return nullptr;
    ++self.fOpenings;
    return std::make_unique<Device>(self);
}

std::vector<SoundOutput::Frames> TestSoundDevice::Heard() const
{
    const std::lock_guard guard(fLock);
    return fHeard;
}

bool TestSoundDevice::WaitUntilHeard(size_t inCount, std::chrono::milliseconds inPatience) const
{
    std::unique_lock guard(fLock);
    // The count runs from construction, not from this call: with two sounds already heard, asking
    // for 2 returns at once and asking for 3 waits for one more.
    return fChanged.wait_for(guard, inPatience, [&] { return fHeard.size() >= inCount; });
}

int TestSoundDevice::Openings() const
{
    const std::lock_guard guard(fLock);
    return fOpenings;
}

void TestSoundDevice::Hold()
{
    const std::lock_guard guard(fLock);
    fHeld = true;
}

void TestSoundDevice::Release()
{
    {
        const std::lock_guard guard(fLock);
        fHeld = false;
    }
    fChanged.notify_all();
}

void TestSoundDevice::RefuseToOpen(bool inRefuse)
{
    const std::lock_guard guard(fLock);
    fRefusing = inRefuse;
}
