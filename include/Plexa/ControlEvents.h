// The kinds and parameters of the events that views receive and send.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassControl = 'cntl',
    kEventClassScrollable = 'scrl',
};

enum PX_TYPED(UInt32) {
    kEventControlHit = 1,
    kEventControlSimulateHit = 2,
    kEventControlHitTest = 3,
    kEventControlDraw = 4,
    kEventControlApplyBackground = 5,
    kEventControlApplyTextColor = 6,
    kEventControlSetFocusPart = 7,
    kEventControlGetFocusPart = 8,
    kEventControlActivate = 9,
    kEventControlDeactivate = 10,
    kEventControlSetCursor = 11,
    /// The right button on the view, before the click: kEventParamMouseLocation in the view's coordinates and
    /// kEventParamWindowMouseLocation in the window's. Answered noErr, the press is taken; otherwise a click follows.
    kEventControlContextualMenuClick = 12,
    kEventControlClick = 13,
    kEventControlGetNextFocusCandidate = 14,
    kEventControlGetAutoToggleValue = 15,
    kEventControlInterceptSubviewClick = 16,
    kEventControlGetClickActivation = 17,
    kEventControlDragEnter = 18,
    kEventControlDragWithin = 19,
    kEventControlDragLeave = 20,
    kEventControlDragReceive = 21,
    kEventControlInvalidateForSizeChange = 22,
    kEventControlTrackingAreaEntered = 23,
    kEventControlTrackingAreaExited = 24,
    kEventControlGetActiveClickActivation = 25,
    /// A handler that tracks the mouse itself answers the part that the click ended in as kEventParamControlPart
    /// (kControlNoPart for none); without that answer the click ends there, and no hit follows.
    kEventControlTrack = 51,
    kEventControlGetScrollToHereStartPoint = 52,
    kEventControlGetIndicatorDragConstraint = 53,
    kEventControlIndicatorMoved = 54,
    kEventControlGhostingFinished = 55,
    kEventControlGetActionProcPart = 56,
    kEventControlGetPartRegion = 101,
    kEventControlGetPartBounds = 102,
    kEventControlSetData = 103,
    kEventControlGetData = 104,
    kEventControlGetSizeConstraints = 105,
    kEventControlGetFrameMetrics = 106,
    kEventControlCopyShape = 107,
    kEventControlValueFieldChanged = 151,
    kEventControlAddedSubControl = 152,
    kEventControlRemovingSubControl = 153,
    kEventControlBoundsChanged = 154,
    kEventControlStructureRegionChanged = 156,
    kEventControlVisibilityChanged = 157,
    kEventControlTitleChanged = 158,
    kEventControlOwningWindowChanged = 159,
    kEventControlHiliteChanged = 160,
    kEventControlEnabledStateChanged = 161,
    kEventControlLayoutInfoChanged = 162,
    kEventControlCompositingModeChanged = 163,
    kEventControlArbitraryMessage = 201,
    kEventControlInitialize = 1000,
    kEventControlDispose = 1001,
    kEventControlGetOptimalBounds = 1003,
    kEventControlSubValueChanged = 2001,
    kEventControlGetSubviewForDrag = 2007,
    kEventControlParentBoundsChanged = 2009,
    kEventControlLayoutChildren = 2010,
    kEventControlCopyPartRangeShape = 2012,
    kEventControlWantsMouseEvent = 2013,
    kEventControlAncestorPositionChangedPrivate = 2014,
    kEventControlPixelsWillScroll = 2015, ///< These two go to the OpenGL views inside a view that scrolls.
    kEventControlPixelsDidScroll = 2016,
    kEventControlSimulateClick = 2017,
};

enum PX_TYPED(UInt32) {
    kEventScrollableGetInfo = 1,
    kEventScrollableInfoChanged = 2,
    kEventScrollableEmbedded = 3, ///< The view was added to a scroll view.
    kEventScrollableRemoved = 4,  ///< The view was taken out of a scroll view.
    kEventScrollableScrollTo = 10,
};

enum PX_TYPED(EventParamName) {
    kEventParamControlPart = 'cprt',
    kEventParamControlSubControl = 'csub',
    kEventParamControlSubview = 'csvw',
    kEventParamControlAncestor = 'canc',
    kEventParamControlAction = 'caup',
    kEventParamControlMessage = 'cmsg',
    kEventParamControlParam = 'cprm',
    kEventParamControlResult = 'crsl',
    kEventParamControlSupportsNewMessages = 'csnm',
    kEventParamControlFeatures = 'cftr',
    kEventParamControlDataTag = 'cdtg',
    kEventParamControlDataBuffer = 'cdbf',
    kEventParamControlDataBufferSize = 'cdbs',
    kEventParamControlOriginalOwningWindow = 'coow',
    kEventParamControlCurrentOwningWindow = 'ccow',
    kEventParamControlRegion = 'crgn',
    kEventParamControlPrefersShape = 'cpsh',
    kEventParamControlFocusEverything = 'cfev',
    kEventParamControlOptimalBounds = 'cobn',
    kEventParamControlOptimalBaselineOffset = 'cobo',
    kEventParamControlPartAutoRepeats = 'caur',
    kEventParamControlDrawDepth = 'cddp',
    kEventParamControlDrawInColor = 'cdic',
    kEventParamControlPartBounds = 'cpbd',
    kEventParamControlFrameMetrics = 'cfmt',
    kEventParamControlPreviousPart = 'copc',
    kEventParamControlCurrentPart = 'cnpc',
    kEventParamControlFirstPart = 'cfpt',
    kEventParamControlLastPart = 'clpt',
    kEventParamControlIndicatorDragConstraint = 'cidc',
    kEventParamControlIndicatorRegion = 'cirn',
    kEventParamControlIsGhosting = 'cgst',
    kEventParamControlIndicatorOffset = 'ciof',
    kEventParamControlWouldAcceptDrop = 'cldg',
    kEventParamStartControl = 'cstc',
    kEventParamNextControl = 'cnxc',
    kEventParamMouseEvent = 'mous',
    kEventParamIntercept = 'cime',
    kEventParamPxViewTrackingArea = 'ctra',
};

/// Initial settings, carried by the event that initialises a view.
enum PX_TYPED(EventParamName) {
    kEventParamControlValue = 'cval',
    kEventParamControlMinimum = 'cmin',
    kEventParamControlMaximum = 'cmax',
    kEventParamControlTitle = 'ctit',
    kEventParamControlDefSpec = 'cdef',
    kEventParamControlOrientation = 'cori',
    kEventParamControlFontStyle = 'cfsr',
    kEventParamControlAutoToggle = 'catg',
    kEventParamControlGroupIsPrimary = 'cgpr',
    kEventParamControlIconContent = 'cici', ///< Its type code is its name, as is that of the next.
    kEventParamControlButtonContent = 'cbci',
    kEventParamControlDontTrack = 'cdtk',
    kEventParamControlScrollBarLiveTracking = 'live',
    kEventParamControlSliderLiveTracking = 'cslt',
    kEventParamControlSliderTickMarks = 'cstm',
};

/// What a scrollable view says of itself, with kEventParamOrigin.
enum PX_TYPED(EventParamName) {
    kEventParamImageSize = 'imsz',
    kEventParamViewSize = 'vwsz',
    kEventParamLineSize = 'lnsz',
};

/// Creates a control event of any kind whose direct object is the view. The caller releases it.
/// Fails with paramErr for an invalid view or a negative time.
PLEXA_EXPORT OSStatus CreateControlEvent(UInt32 inKind, EventTime inWhen, ControlRef inControl, EventRef* outEvent);

PX_END_C
