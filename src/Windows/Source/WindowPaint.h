// Painting a window's frame and background, and repainting it around a change of shape.
#pragma once

#include "Windows/Source/WorkRegions.h"
#include <Plexa/WindowTypes.h>

class WindowData;

enum PaintReason {
    kPaintReasonShow,
    kPaintReasonReshape,
    kPaintReasonInvalidate,
    kPaintReasonJustBecause,
};

/// The region is in window coordinates; null is the whole structure.
void PaintWindow(WindowData* inWindow, RgnHandle inRegion, PaintReason inReason, bool inPostUpdate);
void DrawWindowPic(WindowRef inWindow);
void RemoveWindowContentPattern(WindowData* inWindow, bool inRemoveProperty);

/// Kept by the caller between the two ends of a reshape. The regions are null when none are tracked.
struct ReshapeWindowInfo {
    Owned<RgnHandle, ReleaseWorkRgn> oldStructureRgn;
    Owned<RgnHandle, ReleaseWorkRgn> oldContentRgn;
    Owned<RgnHandle, ReleaseWorkRgn> paintRgn;
};

OSStatus BeginWindowReshape(WindowData* inWindow, ReshapeWindowInfo* outInfo, bool* outEnableUpdates);
void EndWindowReshape(WindowData* inWindow, ReshapeWindowInfo* ioInfo, bool inPostUpdates);

/// Takes the content colour from a 'wctb' resource.
void SetWinColorFromColorTableResource(WindowRef inWindow, Handle inColorTable);

/// A view of a port-based window sets this property as it loses the focus, to have the next update erased first.
constexpr OSType kWindowEraseForFocusTag = 'focs';

/// Inverts a region of the current port for a while.
void FlashPortRegion(RgnHandle inRegion, UInt32 inTicks);

/// Paints the windows from the start to the stop, or for null to the back of the list. The region is global.
void PaintWindowRange(WindowData* inStartWindow, WindowData* inStopWindow, RgnHandle inClobbered, PaintReason inReason);
