// The present state of the mouse and the keyboard, their settings, secure input and mouse capture.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/EventStatus.h>
#include <Platform/KyPreferences.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/InputState.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/Windows.h>

#include <atomic>

namespace {

using EventStatus = Owned<HxEventHandle, HxCloseEventStatus>;

constexpr SInt16 kDoubleClickDistance = 5;
constexpr UInt32 kButtonCount = 32;
constexpr UInt32 kDefaultCaretTime = 34;
constexpr SInt64 kMillisecondsPerSecond = 1000;
constexpr UInt8 kDefaultKeyboardType = 198;
constexpr SInt32 kPlaceholderKeyboardID = 31;

/// Keeps a setting that was given in ticks from coming back one short.
constexpr double kRepeatRounding = 0.005;

constexpr struct {
    DwSModifierKey key;
    UInt32 bit;
} kModifierKeys[] = {
    { kDwSModifierKeyCommand, cmdKey },
    { kDwSModifierKeyShift, shiftKey },
    { kDwSModifierKeyControl, controlKey },
    { kDwSModifierKeyCapsLock, alphaLock },
    { kDwSModifierKeyOption, optionKey },
    { kDwSModifierKeyNumericPad, kEventKeyModifierNumLockMask },
    { kDwSModifierKeyFunction, kEventKeyModifierFnMask },
};

// Each is negative until it has been read.
constexpr double kStale = -1;
constinit std::atomic<double> sDoubleClickTime = kStale;
constinit std::atomic<double> sRepeatThreshold = kStale;
constinit std::atomic<double> sRepeatInterval = kStale;

constinit std::atomic<SInt32> sSecureInputEnableCount = 0;

void ReadKeyboardParametersIfStale()
{
    if (sRepeatThreshold != kStale)
        return;
    const EventStatus status(HxOpenEventStatus());
    sRepeatInterval = HxKeyRepeatInterval(status);
    sRepeatThreshold = HxKeyRepeatThreshold(status);
}

UInt32 ReadCaretTime()
{
    const auto period = NumberValue<SInt32>(
        Adopted(KyPreferencesCopyAppValue(KYSTR("BzTextInsertionPointBlinkPeriod"), kKyPreferencesCurrentApplication)));
    return period ? std::max<SInt64>(1, SInt64 { *period } * kTicksPerSecond / kMillisecondsPerSecond)
                  : kDefaultCaretTime;
}

OSStatus SetCapture(WindowRef inWindow, DwSEventMask inStartMask, DwSEventMask inEndMask)
{
    PX_REQUIRE_AS(
        inWindow == nullptr || IsValidWindowPtr(inWindow), "IsValidWindowPtr( inWindow )", "InvalidWindow", paramErr);
    const DwSWindowID window = inWindow != nullptr ? GetNativeWindowFromWindowRef(inWindow) : 0;
    return DwSSetEventCapture(GetDwSConnectionID(), window, inStartMask, inEndMask);
}

}

void GetGlobalMouse(Point* outLocation)
try {
    PxPoint location {};
    DwSGetCurrentCursorLocation(GetDwSConnectionID(), &location);
    if (PxGetScaleFactor() != 1)
        PxPointConvert(&location, kPxSpacePixel, nullptr, kPxSpaceDevice, nullptr);
    *outLocation = ToSkPoint(location);
}
PX_CATCH()

void GetMouse(Point* outLocation)
try {
    GetGlobalMouse(outLocation);
    GlobalToLocal(outLocation);
}
PX_CATCH()

Boolean Button()
try {
    UInt32 state = 0;
    DwSGetCurrentMouseButtonState(GetDwSConnectionID(), &state);
    return (state & kDwSLeftButtonStateBit) != 0;
}
PX_CATCH(false)

UInt32 GetCurrentButtonState()
try {
    UInt32 state = 0;
    for (UInt32 button = 0; button < kButtonCount; ++button)
        SetBits(state, 1U << button, DwSInputButtonState(kDwSHardwareInput, button));
    return state;
}
PX_CATCH(UInt32 {})

UInt32 GetCurrentKeyModifiers()
try {
    UInt32 modifiers = 0;
    for (const auto& [key, bit] : kModifierKeys)
        SetBits(modifiers, bit, DwSInputModifierKeyState(kDwSSessionInput, key));
    return modifiers;
}
PX_CATCH(UInt32 {})

void GetKeys(KeyMap outKeys)
try {
    DwSGetKeys(outKeys);
}
PX_CATCH()

void GetDoubleClickParameters(double* outTime, SInt16* outDistance)
{
    if (outTime != nullptr && sDoubleClickTime == kStale)
        sDoubleClickTime = static_cast<float>(HxClickTime(EventStatus(HxOpenEventStatus())));
    StoreIfWanted(outTime, sDoubleClickTime);
    StoreIfWanted(outDistance, kDoubleClickDistance);
}

UInt32 GetDblTime()
try {
    double time = 0;
    GetDoubleClickParameters(&time, nullptr);
    return EventTimeToTicks(time);
}
PX_CATCH(UInt32 {})

void FlushDoubleClickParameters()
{
    sDoubleClickTime = kStale;
}

double GetKeyRepeatThreshold()
{
    ReadKeyboardParametersIfStale();
    return sRepeatThreshold;
}

double GetKeyRepeatInterval()
{
    ReadKeyboardParametersIfStale();
    return sRepeatInterval;
}

void SetKeyRepeatThreshold(double inValue)
{
    HxSetKeyRepeatThreshold(EventStatus(HxOpenEventStatus()), inValue);
}

void SetKeyRepeatInterval(double inValue)
{
    HxSetKeyRepeatInterval(EventStatus(HxOpenEventStatus()), inValue);
}

void FlushKeyboardParameters()
{
    sRepeatThreshold = kStale;
}

SInt16 LMGetKeyThresh()
try {
    return LowHalf(EventTimeToTicks(GetKeyRepeatThreshold() + kRepeatRounding));
}
PX_CATCH(SInt16 {})

SInt16 LMGetKeyRepThresh()
try {
    return LowHalf(EventTimeToTicks(GetKeyRepeatInterval() + kRepeatRounding));
}
PX_CATCH(SInt16 {})

void LMSetKeyThresh(SInt16 inTicks)
try {
    SetKeyRepeatThreshold(static_cast<double>(inTicks) / kTicksPerSecond);
}
PX_CATCH()

void LMSetKeyRepThresh(SInt16 inTicks)
try {
    SetKeyRepeatInterval(static_cast<double>(inTicks) / kTicksPerSecond);
}
PX_CATCH()

OSStatus EnableSecureEventInput()
try {
    if (++sSecureInputEnableCount == 1)
        DwSSetSecureEventInput(GetDwSConnectionID(), true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DisableSecureEventInput()
try {
    if (sSecureInputEnableCount == 0)
        return paramErr;
    if (--sSecureInputEnableCount == 0)
        DwSSetSecureEventInput(GetDwSConnectionID(), false);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsSecureEventInputEnabled()
try {
    return DwSIsSecureEventInputSet();
}
PX_CATCH(false)

UInt8 GetKeyboardType()
try {
    const EventStatus status(HxOpenEventStatus());
    PX_REQUIRE_AS(
        status != nullptr, "hdl != (HxEventHandle) NULL", "GetKeyboardType_NoHxEventHandle", kDefaultKeyboardType);
    HxEventSystemDevice devices[kHxMaxDevices];
    UInt32 count = kHxMaxDevices;
    if (HxEventSystemInfo(status, kHxEventDeviceInfo, devices, &count) == nullptr)
        return kDefaultKeyboardType;
    for (const HxEventSystemDevice& device : std::span(devices, count)) {
        if (device.deviceType == kHxDeviceTypeKeyboard && device.id != kPlaceholderKeyboardID)
            return static_cast<UInt8>(device.id);
    }
    return kDefaultKeyboardType;
}
PX_CATCH(UInt8 {})

UInt32 GetCaretTime()
try {
    static const UInt32 sCaretTime = ReadCaretTime();
    return sCaretTime;
}
PX_CATCH(UInt32 {})

OSStatus _SetMouseCapture(WindowRef inWindow)
try {
    return SetCapture(inWindow, DwSEventMaskBit(kDwSEventLeftMouseDown), DwSEventMaskBit(kDwSEventLeftMouseUp));
}
PX_CATCH(memFullErr)

OSStatus _ReleaseMouseCapture(WindowRef inWindow)
try {
    return SetCapture(inWindow, 0, 0);
}
PX_CATCH(memFullErr)

OSStatus _CancelMouseCapture()
try {
    return _ReleaseMouseCapture(nullptr);
}
PX_CATCH(memFullErr)
