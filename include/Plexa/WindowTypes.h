// The classes, attributes, parts, regions and statuses that all window calls share.
#pragma once

#include <Plexa/Types.h>

// Sets out the numbers that window calls and their callers exchange, as plain C constants beside
// integer types of fixed width. Two kinds of numbering are mixed here. Classes, part codes, region
// codes and scale modes are plain values compared for equality, while attributes, features, latent
// visibility, availability and bounds changes are bits that combine with OR. Some names cover more
// than one bit, and testing those for nonzero differs from testing them for equality.
PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    // The numbers have gaps: -5608 and -5609 are not named here, and the region code error,
    // -30593, lies far from the rest. A range check from -5618 to -5600 therefore misses it.
    errInvalidWindowRef = -5600,
    errUnsupportedWindowAttributesForClass = -5601,
    errWindowDoesNotHaveProxy = -5602,
    errInvalidWindowProperty = -5603,
    errWindowPropertyNotFound = -5604,
    errUnrecognizedWindowClass = -5605,
    errCorruptWindowDescription = -5606,
    errUserWantsToDragWindow = -5607,
    errWindowNotFound = -5610,
    errWindowDoesNotFitOnscreen = -5611,
    windowAttributeImmutableErr = -5612,
    windowAttributesConflictErr = -5613,
    windowManagerInternalErr = -5614,
    windowWrongStateErr = -5615,
    windowGroupInvalidErr = -5616,
    windowAppModalStateAlreadyExistsErr = -5617,
    windowNoAppModalStateErr = -5618,
    errWindowRegionCodeInvalid = -30593,
};

typedef UInt32 WindowClass;
enum PX_TYPED(WindowClass) {
    // Classes are successive numbers, not bits, so they cannot be joined into a set: 1 | 2 gives
    // 3, which is the modal class. The last value has all 32 bits set and must be compared whole,
    // not used as a mask.
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kNonRetainedWindowClass = 7,
    kUtilityWindowClass = 8,
    kMenuWindowClass = 9,
    kHelpWindowClass = 10,
    kSheetWindowClass = 11,
    kToolbarWindowClass = 12,
    kPlainWindowClass = 13,
    kOverlayWindowClass = 14,
    kSheetAlertWindowClass = 15,
    kAltPlainWindowClass = 16,
    kSelectionWindowClass = 17,
    kSimpleWindowClass = 18,
    kDesktopWindowClass = 19,
    kDrawerWindowClass = 20,
    kMenuBarWindowClass = 21,
    kTearOffMenuWindowClass = 22,
    kAllWindowClasses = 0xFFFFFFFF,
};

typedef UInt32 WindowAttributes;
enum PX_TYPED(WindowAttributes) {
    // Bits 10, 12, 13 and 22 have no name here. Full zoom is two bits, 2 | 4 = 6, so a nonzero
    // test also accepts a window that zooms one way only; compare the masked value with 6 to
    // require both. The standard document set comes to 1 | 6 | 8 | 16 = 0x1F. The unsigned 1u
    // matters for bit 31, which a signed int cannot hold as a positive value.
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowHorizontalZoomAttribute = 1u << 1,
    kWindowVerticalZoomAttribute = 1u << 2,
    kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute,
    kWindowCollapseBoxAttribute = 1u << 3,
    kWindowResizableAttribute = 1u << 4,
    kWindowSideTitlebarAttribute = 1u << 5,
    kWindowToolbarButtonAttribute = 1u << 6,
    kWindowPlasticAttribute = 1u << 7,
    kWindowMetalAttribute = 1u << 8,
    kWindowNoTitleBarAttribute = 1u << 9,
    kWindowMetalNoContentSeparatorAttribute = 1u << 11,
    kWindowUtilityAttribute = 1u << 14,
    kWindowDoesNotCycleAttribute = 1u << 15,
    kWindowNoUpdatesAttribute = 1u << 16,
    kWindowNoActivatesAttribute = 1u << 17,
    kWindowOpaqueForEventsAttribute = 1u << 18,
    kWindowCompositingAttribute = 1u << 19,
    kWindowFrameworkScaledAttribute = 1u << 20,
    kWindowNoShadowAttribute = 1u << 21,
    kWindowAsyncDragAttribute = 1u << 23,
    kWindowHideOnSuspendAttribute = 1u << 24,
    kWindowStandardHandlerAttribute = 1u << 25,
    kWindowHideOnFullScreenAttribute = 1u << 26,
    kWindowInWindowMenuAttribute = 1u << 27,
    kWindowLiveResizeAttribute = 1u << 28,
    kWindowIgnoreClicksAttribute = 1u << 29,
    kWindowApplicationScaledAttribute = 1u << 30,
    kWindowNoConstrainAttribute = 1u << 31,
    kWindowStandardDocumentAttributes =
        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute | kWindowResizableAttribute,
};

/// What a window's definition can do.
enum PX_TYPED(UInt32) {
    // The last value has two bits, 30 and 1, and bit 1 is also kWindowCanZoom. Only a comparison
    // of the masked value with all of 0x40000002 tells it from plain zooming.
    kWindowCanGrow = 1u << 0,
    kWindowCanZoom = 1u << 1,
    kWindowCanCollapse = 1u << 2,
    kWindowIsModal = 1u << 3,
    kWindowCanGetWindowRegion = 1u << 4,
    kWindowIsAlert = 1u << 5,
    kWindowHasTitleBar = 1u << 6,
    kWindowSupportsDragHilite = 1u << 7,
    kWindowSupportsModifiedBit = 1u << 8,
    kWindowCanSetupProxyDragImage = 1u << 10,
    kWindowCanMeasureTitle = 1u << 11,
    kWindowSupportsGetGrowImageRegion = 1u << 13,
    kWindowIsOpaque = 1u << 14,
    kWindowUsesLocalCoordinates = 1u << 17, ///< Its regions and hit tests are relative to the window.
    kWindowDefSupportsColorGrafPort = 0x40000002,
};

/// The parts that FindWindow tells apart (WindowPartCode).
enum PX_TYPED(WindowPartCode) {
    inDesk = 0,
    inMenuBar = 1,
    inSysWindow = 2,
    inContent = 3,
    inDrag = 4,
    inGrow = 5,
    inGoAway = 6,
    inZoomIn = 7,
    inZoomOut = 8,
    inCollapseBox = 11,
    inProxyIcon = 12,
    inToolbarButton = 13,
    inStructure = 15,
};

/// What a definition's hit test answers: the window part less 2.
typedef SInt16 WindowDefPartCode;
enum PX_TYPED(WindowDefPartCode) {
    // Adding 2 turns a hit into a window part: wInContent 1 becomes inContent 3, and wInStructure
    // 13 becomes inStructure 15. wNoHit needs handling first, since 0 + 2 would read as
    // inSysWindow, and wInWidget would give 14, which has no named part.
    wNoHit = 0,
    wInContent = 1,
    wInDrag = 2,
    wInGrow = 3,
    wInGoAway = 4,
    wInZoomIn = 5,
    wInZoomOut = 6,
    wInCollapseBox = 9,
    wInProxyIcon = 10,
    wInToolbarButton = 11,
    wInWidget = 12,
    wInStructure = 13,
};

typedef UInt16 WindowRegionCode;
enum PX_TYPED(WindowRegionCode) {
    // The codes stay below 0x8000, so the mask can be added without disturbing them: the content
    // region in port coordinates is 33 + 0x8000 = 0x8021. Take the mask off before comparing a
    // code.
    kWindowTitleBarRgn = 0,
    kWindowTitleTextRgn = 1,
    kWindowCloseBoxRgn = 2,
    kWindowZoomBoxRgn = 3,
    kWindowDragRgn = 5,
    kWindowGrowRgn = 6,
    kWindowCollapseBoxRgn = 7,
    kWindowTitleProxyIconRgn = 8,
    kWindowStructureRgn = 32,
    kWindowContentRgn = 33,
    kWindowUpdateRgn = 34,
    kWindowOpaqueRgn = 35,
    kWindowFrameWithoutTitleBarRgn = 36,
    kWindowSheetAlignRgn = 38, ///< A sheet hangs from its top edge.
    kWindowServerClipRgn = 39,
    kWindowGlobalPortRgn = 40,
    kWindowToolbarButtonRgn = 41,
    kWindowLocalRgnMask = 0x8000, ///< Added to a code, asks for the region in the coordinates of the window's port.
};

typedef UInt32 WindowActivationScope;
enum PX_TYPED(WindowActivationScope) {
    kWindowActivationScopeNone = 0,
    kWindowActivationScopeIndependent = 1,
    kWindowActivationScopeAll = 2,
};

/// Why a window that was shown is not on the screen.
typedef UInt32 WindowLatentVisibility;
enum PX_TYPED(WindowLatentVisibility) {
    // Several reasons can hold at once. The last name joins two of them, 2 | 8 = 10, so a nonzero
    // test against it asks for either one.
    kWindowLatentVisibleFloater = 1u << 0,
    kWindowLatentVisibleSuspend = 1u << 1,
    kWindowLatentVisibleFullScreen = 1u << 2,
    kWindowLatentVisibleAppHidden = 1u << 3,
    kWindowLatentVisibleCollapsedOwner = 1u << 4,
    kWindowLatentVisibleCollapsedGroup = 1u << 5,
    kWindowLatentVisibleCollapsedModalTarget = 1u << 31,
    kWindowLatentVisibleMayBecomeModal = kWindowLatentVisibleSuspend | kWindowLatentVisibleAppHidden,
};

typedef UInt32 PxWindowAvailability;
enum PX_TYPED(PxWindowAvailability) {
    kPxWindowHiddenInOverview = 1u << 0,
    kPxWindowAlwaysAvailable = 1u << 1,
};

typedef UInt32 PxWindowScaleMode;
enum PX_TYPED(PxWindowScaleMode) {
    // These are modes, not attribute bits: framework scaling is 2 here but bit 20 among the
    // attributes.
    kPxWindowScaleModeUnscaled = 0,
    kPxWindowScaleModeMagnified = 1,
    kPxWindowScaleModeFrameworkScaled = 2,
    kPxWindowScaleModeApplicationScaled = 3,
};

/// The bits of kEventParamAttributes in the bounds events.
enum PX_TYPED(UInt32) {
    // Bits combine, so a change of both size and origin carries 4 | 8 = 12.
    kWindowBoundsChangeUserDrag = 1u << 0,
    kWindowBoundsChangeUserResize = 1u << 1,
    kWindowBoundsChangeSizeChanged = 1u << 2,
    kWindowBoundsChangeOriginChanged = 1u << 3,
    kWindowBoundsChangeZoom = 1u << 4,
    kWindowBoundsChangeStructureOriginChanged = 1u << 5,
    kWindowBoundsChangeStructureSizeChanged = 1u << 6,
};

/// Places that may stand for a "behind" window.
#define kFirstWindowOfClass ((WindowRef)(intptr_t)-1)
// Being NULL, this place is what a caller asks for by passing no "behind" window.
#define kLastWindowOfClass ((WindowRef)NULL)

PX_END_C
