// The settings of the keyboard and the mouse.

#include "Support/CallGuard.h"
#include "WindowServer/DeviceParameters.h"

#include <Platform/EventStatus.h>

#include <algorithm>
#include <atomic>
#include <string_view>

// Holds the click time and the key repeat times in one static set of atomics, which threads can
// read and set without a lock. The handle that callers open points at that set, and the functions
// ignore the handle passed to them, so closing it frees nothing and resets nothing. The device
// query answers from a constant table.
struct OpaqueHxEventHandle {
    std::atomic<double> clickTime = 0.5;
    std::atomic<double> repeatThreshold = 0.4;
    std::atomic<double> repeatInterval = 0.05;
};

namespace {

constexpr SInt32 kStandardKeyboard = 198;
constexpr HxEventSystemDevice kDevices[] = { { 0, 0, kHxDeviceTypeKeyboard, kStandardKeyboard },
    { 0, 1, kHxDeviceTypeMouse, 0 } };

// Every connection leads to the same settings.
constinit OpaqueHxEventHandle sSettings;

}

HxEventHandle HxOpenEventStatus()
{
    return &sSettings;
}

void HxCloseEventStatus(HxEventHandle) { }

double HxClickTime(HxEventHandle)
{
    return sSettings.clickTime;
}

void HxSetClickTime(HxEventHandle, double inSeconds)
try {
    // The value is stored before the announcement, so whoever reads it in response finds the new
    // one.
    sSettings.clickTime = inSeconds;
    WindowServer::AnnounceDeviceParameters();
}
PX_CATCH()

double HxKeyRepeatThreshold(HxEventHandle)
{
    return sSettings.repeatThreshold;
}

double HxKeyRepeatInterval(HxEventHandle)
{
    return sSettings.repeatInterval;
}

void HxSetKeyRepeatThreshold(HxEventHandle, double inSeconds)
try {
    sSettings.repeatThreshold = inSeconds;
    WindowServer::AnnounceDeviceParameters();
}
PX_CATCH()

void HxSetKeyRepeatInterval(HxEventHandle, double inSeconds)
try {
    sSettings.repeatInterval = inSeconds;
    WindowServer::AnnounceDeviceParameters();
}
PX_CATCH()

HxEventSystemDevice* HxEventSystemInfo(
    HxEventHandle, const char* inFlavor, HxEventSystemDevice* outDevices, UInt32* ioCount)
try {
    if (inFlavor == nullptr || std::string_view(inFlavor) != kHxEventDeviceInfo || outDevices == nullptr
        || ioCount == nullptr)
        return nullptr;
    *ioCount = std::min<UInt32>(*ioCount, std::size(kDevices));
    // The count came in as the room in outDevices and goes out as the number filled: room for 5
    // yields 2, room for 1 the keyboard alone.
    std::copy_n(kDevices, *ioCount, outDevices);
    return outDevices;
}
PX_CATCH(nullptr)
