// Screen devices, the device loop, and notice of display changes.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

/// Device attributes, as bit numbers. `gdDevType` is set for colour.
enum PX_TYPED(SInt16) {
    gdDevType = 0,
    mainScreen = 11,
    screenDevice = 13,
    screenActive = 15
};

/// Devices are Sketcha's. A screen's lasts as long as the process, and follows the display's size.
PLEXA_EXPORT GDHandle GetMainDevice(void);
PLEXA_EXPORT GDHandle GetDeviceList(void);
PLEXA_EXPORT GDHandle GetNextDevice(GDHandle inDevice);
PLEXA_EXPORT GDHandle DMGetFirstScreenDevice(Boolean inActiveOnly);
PLEXA_EXPORT GDHandle DMGetNextScreenDevice(GDHandle inDevice, Boolean inActiveOnly);
/// The deepest screen under a global rectangle, or null.
PLEXA_EXPORT GDHandle GetMaxDevice(const Rect* inGlobalRect);
PLEXA_EXPORT Boolean TestDeviceAttribute(GDHandle inDevice, SInt16 inAttribute);
PLEXA_EXPORT GDHandle GetGDevice(void);
PLEXA_EXPORT void SetGDevice(GDHandle inDevice);
/// 0 for a device that is no screen.
PLEXA_EXPORT UInt32 SkGetDwDirectDisplayID(GDHandle inDevice);
/// An unknown display gives the main screen if `inFailToMain`, else kSkNoSuchDisplayErr.
PLEXA_EXPORT OSErr DMGetGDeviceByDisplayID(UInt32 inDisplay, GDHandle* outDevice, Boolean inFailToMain);
/// The main screen as a source or destination for CopyBits. Returns its argument.
PLEXA_EXPORT BitMap* GetSkGlobalsScreenBits(BitMap* outBits);

typedef UInt32 DeviceLoopFlags;
enum PX_TYPED(DeviceLoopFlags) {
    singleDevices = 1 << 0,
    dontMatchSeeds = 1 << 1,
    allDevices = 1 << 2
};

typedef void (*DeviceLoopDrawingProcPtr)(SInt16 inDepth, SInt16 inDeviceFlags, GDHandle inDevice, PxRefCon inUserData);
typedef DeviceLoopDrawingProcPtr DeviceLoopDrawingUPP;

/// Calls the procedure for the current port's device, with the visible region narrowed to `inRegion` meanwhile.
/// It is not called when nothing of the region is visible, unless the flags hold `allDevices` or a picture is being
/// recorded.
PLEXA_EXPORT void DeviceLoop(
    RgnHandle inRegion, DeviceLoopDrawingUPP inProc, PxRefCon inUserData, DeviceLoopFlags inFlags);

enum PX_TYPED(UInt32) {
    kNotifyWindowBufferDepthChanged = 1 << 1,
    kNotifyScreenResolutionChanged = 1 << 2
};
typedef void (*SkDisplayNotifyProcPtr)(UInt32 inMessage, void* inUserData);

/// Has the procedure called, for the life of the process, after each change of the kinds in the mask.
PLEXA_EXPORT OSStatus SkRegisterPlexkitCallback(UInt32 inMessages, SkDisplayNotifyProcPtr inProc, void* inUserData);

PX_END_C
