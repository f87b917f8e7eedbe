// Regions of a window whose crossing by the mouse is reported. A region that is not live gives paramErr.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct OpaqueMouseTrackingRef* MouseTrackingRef;

typedef struct MouseTrackingRegionID {
    OSType signature;
    SInt32 id;
} MouseTrackingRegionID;

/// The coordinates of a region and of its clip. The regions of one signature in a window must agree in them.
typedef UInt32 MouseTrackingOptions;
enum PX_TYPED(MouseTrackingOptions) {
    kMouseTrackingOptionsLocalClip = 0,  ///< The port's; the content region clips too.
    kMouseTrackingOptionsGlobalClip = 1, ///< The screen's; the structure region clips too.
    kMouseTrackingOptionsWindowClip = 2, ///< The window's; the structure region clips once the region is changed.
};

/// Sends mouse-entered and mouse-exited events to the target, or for NULL to the window. The clip may be NULL, here
/// and below. The caller releases the region, which may outlive its window.
PLEXA_EXPORT OSStatus CreateMouseTrackingRegion(WindowRef inWindow, RgnHandle inRegion, RgnHandle inClip,
    MouseTrackingOptions inOptions, MouseTrackingRegionID inID, PxRefCon inRefCon, EventTargetRef inTargetToNotify,
    MouseTrackingRef* outMouseTrackingRef);
PLEXA_EXPORT OSStatus RetainMouseTrackingRegion(MouseTrackingRef inRef);
PLEXA_EXPORT OSStatus ReleaseMouseTrackingRegion(MouseTrackingRef inRef);

/// Give a region another shape, clip or place.
PLEXA_EXPORT OSStatus ChangeMouseTrackingRegion(MouseTrackingRef inRef, RgnHandle inRegion, RgnHandle inClip);
PLEXA_EXPORT OSStatus ClipMouseTrackingRegion(MouseTrackingRef inRef, RgnHandle inClip);
PLEXA_EXPORT OSStatus MoveMouseTrackingRegion(
    MouseTrackingRef inRef, SInt16 inDeltaH, SInt16 inDeltaV, RgnHandle inClip);
PLEXA_EXPORT OSStatus SetMouseTrackingRegionEnabled(MouseTrackingRef inRef, Boolean inEnabled);

/// What the region was created with.
PLEXA_EXPORT OSStatus GetMouseTrackingRegionID(MouseTrackingRef inRef, MouseTrackingRegionID* outID);
PLEXA_EXPORT OSStatus GetMouseTrackingRegionRefCon(MouseTrackingRef inRef, PxRefCon* outRefCon);

/// The same for all the regions of one signature in a window; paramErr when it has only others.
PLEXA_EXPORT OSStatus ClipWindowMouseTrackingRegions(WindowRef inWindow, OSType inSignature, RgnHandle inClip);
PLEXA_EXPORT OSStatus MoveWindowMouseTrackingRegions(
    WindowRef inWindow, OSType inSignature, SInt16 inDeltaH, SInt16 inDeltaV, RgnHandle inClip);
PLEXA_EXPORT OSStatus SetWindowMouseTrackingRegionsEnabled(WindowRef inWindow, OSType inSignature, Boolean inEnabled);
/// Releases each of them once. One that is retained elsewhere goes on tracking.
PLEXA_EXPORT OSStatus ReleaseWindowMouseTrackingRegions(WindowRef inWindow, OSType inSignature);

PX_END_C
