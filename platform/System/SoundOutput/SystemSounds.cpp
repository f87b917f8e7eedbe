// The system's sounds, drawn from a few numbers: a tone that dies away, and a puff of noise whose brightness falls.

#include "System/SoundOutput/SystemSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundOutput {

namespace {

constexpr UInt32 kRate = 22050;
constexpr double kFullScale = 32767.0;

constexpr double kAlertSeconds = 0.16;
constexpr double kAlertPitch = 880.0;
constexpr double kAlertOvertone = 2.0; ///< Times the pitch, at a quarter of its loudness.
constexpr double kAlertLoudness = 0.35;
constexpr double kAlertAttackSeconds = 0.004;
constexpr double kAlertDecaySeconds = 0.045;

constexpr double kVanishSeconds = 0.3;
constexpr double kVanishLoudness = 0.8;
constexpr double kVanishDecaySeconds = 0.08;
constexpr double kVanishBrightest = 0.6; ///< The smoothing of the noise at the start, and at the end.
constexpr double kVanishDullest = 0.05;

/// A fixed sequence of numbers between -1 and 1 that sound as noise: the same puff every time.
class Noise {
public:
    double Next()
    {
        constexpr UInt32 kMultiplier = 1664525u, kIncrement = 1013904223u;
        fState = fState * kMultiplier + kIncrement;
        return static_cast<double>(fState) / 2147483648.0 - 1.0;
    }

private:
    UInt32 fState = 1;
};

template<typename Sample>
Frames Draw(double inSeconds, Sample inSample)
{
    Frames frames;
    frames.rate = kRate;
    const size_t count = static_cast<size_t>(inSeconds * kRate);
    frames.samples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double value = std::clamp(inSample(static_cast<double>(i) / kRate), -1.0, 1.0);
        frames.samples.push_back(static_cast<SInt16>(std::lround(value * kFullScale)));
    }
    return frames;
}

Frames MakeAlert()
{
    return Draw(kAlertSeconds, [](double inTime) {
        const double phase = 2 * std::numbers::pi * kAlertPitch * inTime;
        const double envelope = std::min(inTime / kAlertAttackSeconds, 1.0) * std::exp(-inTime / kAlertDecaySeconds);
        return kAlertLoudness * envelope * (std::sin(phase) + std::sin(kAlertOvertone * phase) / 4);
    });
}

Frames MakeVanish()
{
    Noise noise;
    double smoothed = 0;
    return Draw(kVanishSeconds, [&](double inTime) {
        const double brightness = kVanishBrightest + (kVanishDullest - kVanishBrightest) * inTime / kVanishSeconds;
        smoothed += brightness * (noise.Next() - smoothed);
        return kVanishLoudness * std::exp(-inTime / kVanishDecaySeconds) * smoothed;
    });
}

}

const Frames& AlertSound()
{
    static const auto* const sAlert = new Frames(MakeAlert());
    return *sAlert;
}

const Frames* SystemSound(UInt32 inSoundID)
{
    if (inSoundID != kVanishSound)
        return nullptr;
    static const auto* const sVanish = new Frames(MakeVanish());
    return sVanish;
}

}
