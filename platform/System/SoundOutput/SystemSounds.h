// The sounds of the system's own: the alert sound and the sound of an item that vanishes, made when first played.
#pragma once

#include "System/SoundOutput/SoundDevice.h"

namespace SoundOutput {

constexpr UInt32 kVanishSound = 15;

/// The alert sound: a short, bright tone.
const Frames& AlertSound();

/// The system sound of that number; null for a number that has none.
const Frames* SystemSound(UInt32 inSoundID);

}
