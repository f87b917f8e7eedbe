// The window server's windows. Screen and window coordinates are pixels from the top left; a window's own
// coordinates start at the top left of its bounds. A call fails with kDwSErrorIllegalArgument for an unknown window.
#pragma once

#include <Platform/DwSTypes.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef UInt32 DwSBackingType;
enum PX_TYPED(DwSBackingType) {
    kDwSNonRetainedBackingType = 0,
    kDwSRetainedBackingType = 1,
    kDwSBufferedBackingType = 2
};

typedef UInt32 DwSWindowFlags;
enum PX_TYPED(DwSWindowFlags) {
    kDwSToolboxWindowFlag = 1,
    kDwSSolidFillWindowFlag = 4,
    kDwSLegacyShadowFlag = 8
};

/// The size of a tag mask: one word.
enum PX_TYPED(SInt32) {
    kDwSNumBitsInMask = 32
};

/// The bit numbers of a window's tags.
typedef UInt32 DwSWindowTag;
enum PX_TYPED(DwSWindowTag) {
    kDwSTagDocument = 0,
    kDwSTagFloating = 1,
    kDwSTagAttached = 7,
    kDwSTagIgnoreForEvents = 9,  ///< Clicks pass through.
    kDwSTagOpaqueForEvents = 10, ///< Transparent pixels take clicks too.
    kDwSTagServerDrags = 22,
    kDwSTagUtility = 24,
};

/// The most bytes that a window's pixels may take, four to a pixel: a window, or a reshape, that would pass it is
/// refused with kDwSErrorRangeCheck. A window keeps a buffer of all its pixels, so its size is its cost however little
/// of it shows. The limit holds four screens of 7,680 by 4,320 pixels, far past any window that people use, and it
/// keeps a window's worst moment (its old and new buffers while it is resized, and a copy of what showed while it is
/// drawn) well under 2 GB. A buffer of only the part that shows would drop the limit, but every port and context that
/// draws in a window takes its buffer as a whole.
enum PX_TYPED(size_t) {
    kDwSWindowLargestPixelBytes = 1 << 29
};

/// Which corner of the old contents a reshape keeps.
typedef UInt32 _DwSWindowSaveWeighting;
enum PX_TYPED(_DwSWindowSaveWeighting) {
    kDwSWindowNoSaveWeighting = 0,
    kDwSWindowUpperLeftWeighting = 1,
    kDwSWindowUpperRightWeighting = 2,
    kDwSWindowLowerLeftWeighting = 3,
    kDwSWindowLowerRightWeighting = 4,
    kDwSWindowNoEraseWeighting = 5,
};

typedef UInt32 DwSShadowFlags;
enum PX_TYPED(DwSShadowFlags) {
    kDwSShadowRim = 1,
    kDwSShadowFullStyle = 2,
    kDwSShadowNone = 4,
    kDwSShadowStandardActive = 8,
    kDwSShadowStandardInactive = 16,
};

typedef SInt32 DwSDepth;
enum PX_TYPED(DwSDepth) {
    kDwSDepth8BitGray = 1,
    kDwSDepth8BitColor = 2,
    kDwSDepth16Bit = 3,
    kDwSDepth32Bit = 4,
    kDwSDepth64Bit = 5
};

/// One point of a warp mesh: a point of the window, and where on the screen it is drawn.
typedef struct DwSWarpPoint {
    DwPoint local;
    DwPoint global;
} DwSWarpPoint;

/// The window properties that the server acts on. They are read when the window is ordered in or out.
#define kDwSFadeOnOrderInKey KYSTR("FadeOnOrderIn")
#define kDwSFadeOnOrderOutKey KYSTR("FadeOnOrderOut")
#define kDwSFadeDurationKey KYSTR("FadeDuration")

/// Makes a window whose outline is `inShape` moved by (inX, inY). It starts ordered out, clear and without a shadow.
PLEXA_EXPORT DwSError DwSNewWindowWithOpaqueShape(DwSConnectionID inConnection, DwSBackingType inBacking, float inX,
    float inY, DwSRegionObj inShape, DwSRegionObj inOpaqueShape, DwSWindowFlags inFlags, const UInt32* inTags,
    SInt32 inTagBits, DwSWindowID* outWindow);
PLEXA_EXPORT DwSError DwSReleaseWindow(DwSConnectionID inConnection, DwSWindowID inWindow);
PLEXA_EXPORT DwSError DwSGetWindowType(DwSConnectionID inConnection, DwSWindowID inWindow, DwSBackingType* outBacking);
PLEXA_EXPORT DwSError DwSGetWindowDepth(DwSConnectionID inConnection, DwSWindowID inWindow, DwSDepth* outDepth);

/// The window's place on the screen, and the size of its buffer.
PLEXA_EXPORT DwSError DwSGetWindowBounds(DwSConnectionID inConnection, DwSWindowID inWindow, DwRect* outBounds);
/// The rectangle that the window covers once its transform or warp is applied.
PLEXA_EXPORT DwSError DwSGetScreenRectForWindow(DwSConnectionID inConnection, DwSWindowID inWindow, DwRect* outRect);
/// Moves the top left of the bounds to a point; "with group" carries the window's movement group along.
PLEXA_EXPORT DwSError DwSMoveWindow(DwSConnectionID inConnection, DwSWindowID inWindow, const DwPoint* inTopLeft);
PLEXA_EXPORT DwSError DwSMoveWindowWithGroup(
    DwSConnectionID inConnection, DwSWindowID inWindow, const DwPoint* inTopLeft);

/// Moves and resizes at once: the outline becomes `inShape` moved by (inX, inY), unless it already begins at that
/// point.
PLEXA_EXPORT DwSError DwSSetWindowShapeWithWeighting(DwSConnectionID inConnection, DwSWindowID inWindow, float inX,
    float inY, DwSRegionObj inShape, _DwSWindowSaveWeighting inWeighting);
PLEXA_EXPORT DwSError DwSSetWindowShape(
    DwSConnectionID inConnection, DwSWindowID inWindow, float inX, float inY, DwSRegionObj inShape);
/// The outline in screen coordinates; the caller releases it.
PLEXA_EXPORT DwSError DwSGetWindowShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outShape);
/// The part, in window coordinates, that hides what is behind it although the window as a whole is not opaque.
PLEXA_EXPORT DwSError DwSSetWindowOpaqueShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape);
/// Shows only a part of the window, given in window coordinates; null shows all of it.
PLEXA_EXPORT DwSError DwSSetWindowClipShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape);
/// The clip, or the whole window when there is none; the caller releases it.
PLEXA_EXPORT DwSError DwSGetWindowClipShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outShape);

/// The transform maps the screen to the window, so a window at (x, y) has the translation (-x, -y).
/// A move keeps the transform's scale and rotation.
PLEXA_EXPORT DwSError DwSSetWindowTransform(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwAffineTransform inTransform);
PLEXA_EXPORT DwSError DwSGetWindowTransform(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwAffineTransform* outTransform);
/// Draws the window through a mesh of `inRows` rows of `inColumns` points; no points remove the warp.
PLEXA_EXPORT DwSError DwSSetWindowWarp(
    DwSConnectionID inConnection, DwSWindowID inWindow, SInt32 inColumns, SInt32 inRows, const DwSWarpPoint* inMesh);

PLEXA_EXPORT DwSError DwSSetWindowAlpha(DwSConnectionID inConnection, DwSWindowID inWindow, float inAlpha);
PLEXA_EXPORT DwSError DwSGetWindowAlpha(DwSConnectionID inConnection, DwSWindowID inWindow, float* outAlpha);
/// An opaque window has the autofill colour behind all its pixels, as every window has in its opaque shape.
PLEXA_EXPORT DwSError DwSSetWindowOpacity(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inOpaque);
PLEXA_EXPORT DwSError DwSGetWindowOpacity(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outOpaque);
/// `inSpread` is the blur's standard deviation in pixels, `inDensity` its darkness from 0 to 1.
PLEXA_EXPORT DwSError DwSSetWindowShadowAndRimParameters(DwSConnectionID inConnection, DwSWindowID inWindow,
    float inSpread, float inDensity, SInt32 inDX, SInt32 inDY, DwSShadowFlags inFlags);
/// Has the shadow made again from the window's pixels.
PLEXA_EXPORT DwSError DwSInvalidateWindowShadow(DwSConnectionID inConnection, DwSWindowID inWindow);
/// The autofill colour is white at first. With autofill on, a window that is given one shows it until it is drawn in.
PLEXA_EXPORT DwSError DwSSetWindowAutofill(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inAutofill);
PLEXA_EXPORT DwSError DwSGetWindowAutofill(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outAutofill);
PLEXA_EXPORT DwSError DwSSetWindowAutofillColor(
    DwSConnectionID inConnection, DwSWindowID inWindow, float inRed, float inGreen, float inBlue);
PLEXA_EXPORT DwSError DwSGetWindowAutofillColor(
    DwSConnectionID inConnection, DwSWindowID inWindow, float* outRed, float* outGreen, float* outBlue);

/// A context on the window's buffer, with its origin at the bottom left; it follows the window's size.
/// The caller releases it. Null for an unknown window.
PLEXA_EXPORT DwContextRef DwWindowContextCreate(
    DwSConnectionID inConnection, DwSWindowID inWindow, KyDictionaryRef inOptions);
/// Draws a rectangle of a window (window coordinates, y down) into a rectangle of a context, as an image is drawn.
/// The context may be the window's own, and the rectangles may overlap.
PLEXA_EXPORT void DwContextCopyWindowContentsToRect(
    DwContextRef inContext, DwRect inDestination, DwSConnectionID inConnection, DwSWindowID inWindow, DwRect inSource);

/// Puts on the screen what was drawn into a region of the window (window coordinates; null for all that was drawn).
PLEXA_EXPORT DwSError DwSFlushWindow(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inRegion);
/// The window's visible part in screen coordinates, when asked for; the caller releases it.
PLEXA_EXPORT DwSError DwSLockWindowVisibleRegion(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outVisible);
PLEXA_EXPORT DwSError DwSUnlockWindowVisibleRegion(DwSConnectionID inConnection, DwSWindowID inWindow);
/// The part, in screen coordinates, that a reshape left without contents; the caller releases it.
PLEXA_EXPORT DwSError DwSGetWindowDirtyRegion(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outDirty);
PLEXA_EXPORT DwSError DwSClearWindowDirtyRegion(DwSConnectionID inConnection, DwSWindowID inWindow);
/// Allows the server to drop its own copy of the pixels while the window is out. What was drawn is always kept.
PLEXA_EXPORT DwSError DwSSetWindowToReleaseBackingOnOrderOut(
    DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inRelease);

PLEXA_EXPORT DwSError DwSSetWindowTags(
    DwSConnectionID inConnection, DwSWindowID inWindow, const UInt32* inTags, SInt32 inTagBits);
PLEXA_EXPORT DwSError DwSClearWindowTags(
    DwSConnectionID inConnection, DwSWindowID inWindow, const UInt32* inTags, SInt32 inTagBits);
/// The tags that are set, one bit each as the two calls above take them.
PLEXA_EXPORT DwSError DwSGetWindowTags(
    DwSConnectionID inConnection, DwSWindowID inWindow, UInt32* outTags, SInt32 inTagBits);
/// Sets the property kDwSWindowTitleKey.
PLEXA_EXPORT DwSError DwSSetWindowTitle(DwSConnectionID inConnection, DwSWindowID inWindow, KyStringRef inTitle);
#define kDwSWindowTitleKey KYSTR("Title")
/// The value is retained; null removes the property.
PLEXA_EXPORT DwSError DwSSetWindowProperty(
    DwSConnectionID inConnection, DwSWindowID inWindow, KyStringRef inKey, KyTypeRef inValue);
/// The value is borrowed, and null when the window has no such property.
PLEXA_EXPORT DwSError DwSGetWindowProperty(
    DwSConnectionID inConnection, DwSWindowID inWindow, KyStringRef inKey, KyTypeRef* outValue);

/// Adds to the part (window coordinates) by which the server itself drags the window, and sets kDwSTagServerDrags.
PLEXA_EXPORT DwSError DwSAddDragRegion(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inRegion);
/// Names a part that starts no drag while the command key is down.
PLEXA_EXPORT DwSError DwSRemoveDragSubregionForCommandModifier(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inRegion);
PLEXA_EXPORT DwSError DwSClearDragRegion(DwSConnectionID inConnection, DwSWindowID inWindow);

/// The effect of a sheet that slides out from under an edge. It draws the sheet's window while that is still ordered
/// out.
typedef struct DwSSheetAnimation* DwSWindowAnimation;

/// The edges, in the sheet's coordinates, are those of the slot that it comes out of. The caller releases the
/// animation.
PLEXA_EXPORT DwSError DwSCreateSheetWindowAnimation(DwSConnectionID inConnection, DwSWindowID inSheet, float inLeftEdge,
    float inRightEdge, DwSWindowAnimation* outAnimation);
/// The same, drawn directly in front of a parent window.
PLEXA_EXPORT DwSError DwSCreateMetalSheetWindowAnimationWithParent(DwSConnectionID inConnection, DwSWindowID inSheet,
    float inLeftEdge, float inRightEdge, Boolean inMetal, DwSWindowID inParent, DwSWindowAnimation* outAnimation);
/// From 0, tucked away, to 1, fully out.
PLEXA_EXPORT DwSError DwSSetWindowAnimationProgress(DwSWindowAnimation inAnimation, float inProgress);
PLEXA_EXPORT DwSError DwSUpdateWindowAnimationEdges(
    DwSWindowAnimation inAnimation, float inLeftEdge, float inRightEdge);
/// Where on the screen the sheet's top left will be when it is fully out.
PLEXA_EXPORT DwSError DwSUpdateWindowAnimationOrigin(DwSWindowAnimation inAnimation, float inX, float inY);
/// Removes the animation's drawing, or allows it again.
PLEXA_EXPORT DwSError DwSWindowAnimationHideSlot(DwSWindowAnimation inAnimation, Boolean inHide);
PLEXA_EXPORT DwSError DwSReleaseWindowAnimation(DwSWindowAnimation inAnimation);

PX_END_C
