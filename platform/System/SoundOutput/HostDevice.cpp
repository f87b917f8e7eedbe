// The host's sound device: ALSA's default playback device, through its library loaded the first time a sound is
// played, so that a program that makes no sound neither maps it nor needs it.

#include "System/SoundOutput/SoundDevice.h"

#include "Services/SessionFolder.h"

#include <Platform/Sound.h>

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <new>
#include <optional>

namespace SoundOutput {

namespace {

constexpr const char* kLibraryName = "libasound.so.2";
constexpr const char* kDefaultDevice = "default";
/// Room for a tenth of a second ahead: short enough that a sound ends when its frames do.
constexpr unsigned kLatencyMicroseconds = 100000;
constexpr int kResample = 1;
constexpr int kQuietRecovery = 1;

/// The library's calls that a device uses, each found by its name.
struct Calls {
    decltype(&snd_pcm_open) open;
    decltype(&snd_pcm_nonblock) nonblock;
    decltype(&snd_pcm_set_params) setParams;
    decltype(&snd_pcm_prepare) prepare;
    decltype(&snd_pcm_writei) write;
    decltype(&snd_pcm_recover) recover;
    decltype(&snd_pcm_drain) drain;
    decltype(&snd_pcm_close) close;
    decltype(&snd_lib_error_set_handler) setErrorHandler;

    bool Complete() const
    {
        return open != nullptr && nonblock != nullptr && setParams != nullptr && prepare != nullptr && write != nullptr
            && recover != nullptr && drain != nullptr && close != nullptr && setErrorHandler != nullptr;
    }
};

template<typename Function>
Function Find(void* inLibrary, const char* inName)
{
    return reinterpret_cast<Function>(dlsym(inLibrary, inName));
}

/// The library prints what it cannot find to standard error; a machine without sound is no fault of the program.
void IgnoreLibraryError(const char*, int, const char*, int, const char*, ...) { }

std::optional<Calls> LoadCalls()
{
    void* const library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;
    const Calls calls { Find<decltype(Calls::open)>(library, "snd_pcm_open"),
        Find<decltype(Calls::nonblock)>(library, "snd_pcm_nonblock"),
        Find<decltype(Calls::setParams)>(library, "snd_pcm_set_params"),
        Find<decltype(Calls::prepare)>(library, "snd_pcm_prepare"),
        Find<decltype(Calls::write)>(library, "snd_pcm_writei"),
        Find<decltype(Calls::recover)>(library, "snd_pcm_recover"),
        Find<decltype(Calls::drain)>(library, "snd_pcm_drain"), Find<decltype(Calls::close)>(library, "snd_pcm_close"),
        Find<decltype(Calls::setErrorHandler)>(library, "snd_lib_error_set_handler") };
    if (!calls.Complete())
        return std::nullopt;
    calls.setErrorHandler(IgnoreLibraryError);
    return calls;
}

/// Null when the library or one of its calls is missing.
const Calls* TheCalls()
{
    static const std::optional<Calls> sCalls = LoadCalls();
    return sCalls ? &*sCalls : nullptr;
}

class HostDevice : public Device {
public:
    HostDevice(const Calls& inCalls, snd_pcm_t* inDevice)
        : fCalls(inCalls)
        , fDevice(inDevice)
    {
    }
    HostDevice(const HostDevice&) = delete;
    HostDevice& operator=(const HostDevice&) = delete;
    ~HostDevice() override { fCalls.close(fDevice); }

    OSStatus Play(const Frames& inFrames) override
    {
        // A device that has drained the sound before stops until it is prepared again.
        if (fCalls.prepare(fDevice) != 0)
            return noHardwareErr;
        const snd_pcm_uframes_t total = inFrames.samples.size() / inFrames.channels;
        for (snd_pcm_uframes_t done = 0; done < total;) {
            snd_pcm_sframes_t written =
                fCalls.write(fDevice, inFrames.samples.data() + done * inFrames.channels, total - done);
            // An underrun or a suspended device is set going again; what cannot be is the device's end.
            if (written < 0)
                written = fCalls.recover(fDevice, static_cast<int>(written), kQuietRecovery);
            if (written < 0)
                return noHardwareErr;
            done += static_cast<snd_pcm_uframes_t>(written);
        }
        return fCalls.drain(fDevice) == 0 ? noErr : OSStatus { noHardwareErr };
    }

private:
    const Calls& fCalls;
    snd_pcm_t* fDevice;
};

}

std::unique_ptr<Device> OpenHostDevice(const Frames& inFormat)
{
    const Calls* calls = HostDevicesAreOff() ? nullptr : TheCalls();
    if (calls == nullptr)
        return nullptr;
    snd_pcm_t* device = nullptr;
    // Opened without waiting, so that a device that another program holds is reported rather than waited for.
    if (calls->open(&device, kDefaultDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) != 0)
        return nullptr;
    std::unique_ptr<HostDevice> opened(new (std::nothrow) HostDevice(*calls, device));
    if (opened == nullptr) {
        calls->close(device);
        return nullptr;
    }
    if (calls->nonblock(device, 0) != 0
        || calls->setParams(device, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, inFormat.channels, inFormat.rate,
               kResample, kLatencyMicroseconds)
            != 0)
        return nullptr;
    return opened;
}

}
