// The settings of the keyboard and the mouse, in seconds. A change holds for this process only.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef struct OpaqueHxEventHandle* HxEventHandle;

/// Open and close a connection to the settings.
PLEXA_EXPORT HxEventHandle HxOpenEventStatus(void);
PLEXA_EXPORT void HxCloseEventStatus(HxEventHandle inHandle);

/// The longest time between the clicks of a double click.
PLEXA_EXPORT double HxClickTime(HxEventHandle inHandle);
PLEXA_EXPORT void HxSetClickTime(HxEventHandle inHandle, double inSeconds);

/// The time before a held key repeats, and between its repeats.
PLEXA_EXPORT double HxKeyRepeatThreshold(HxEventHandle inHandle);
PLEXA_EXPORT double HxKeyRepeatInterval(HxEventHandle inHandle);
PLEXA_EXPORT void HxSetKeyRepeatThreshold(HxEventHandle inHandle, double inSeconds);
PLEXA_EXPORT void HxSetKeyRepeatInterval(HxEventHandle inHandle, double inSeconds);

#define kHxEventDeviceInfo "Evs_EventDeviceInfo"
enum PX_TYPED(SInt32) {
    kHxDeviceTypeKeyboard = 1,
    kHxDeviceTypeMouse = 2,
    kHxMaxDevices = 20
};

typedef struct HxEventSystemDevice {
    SInt32 interface;
    SInt32 interfaceAddress;
    SInt32 deviceType;
    SInt32 id;
} HxEventSystemDevice;

/// Lists the input devices (kHxEventDeviceInfo). *ioCount is the room, then the number listed, in records. Returns
/// outDevices, or null for another flavor.
PLEXA_EXPORT HxEventSystemDevice* HxEventSystemInfo(
    HxEventHandle inHandle, const char* inFlavor, HxEventSystemDevice* outDevices, UInt32* ioCount);

PX_END_C
