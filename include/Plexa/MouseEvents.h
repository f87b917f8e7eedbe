// The kinds and parameters of mouse and tablet events.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassMouse = 'mous',
    kEventClassTablet = 'tblt',
};

enum PX_TYPED(UInt32) {
    kEventMouseDown = 1,
    kEventMouseUp = 2,
    kEventMouseMoved = 5,
    kEventMouseDragged = 6,
    kEventMouseEntered = 8,
    kEventMouseExited = 9,
    kEventMouseWheelMoved = 10,
    kEventMouseScroll = 11,
};

enum PX_TYPED(UInt32) {
    kEventTabletPoint = 1,
    kEventTabletProximity = 2,
};

enum PX_TYPED(EventParamName) {
    kEventParamMouseButton = 'mbtn',
    kEventParamClickCount = 'ccnt',
    kEventParamMouseDelta = 'mdta',
    kEventParamMouseChord = 'chor', ///< One bit for each button that is down.
    kEventParamMouseWheelAxis = 'mwax',
    kEventParamMouseWheelDelta = 'mwdl',
    kEventParamMouseWheelSmoothVerticalDelta = 'saxy',
    kEventParamMouseWheelSmoothHorizontalDelta = 'saxx',
    kEventParamMouseTrackingRef = 'mtrf',
    kEventParamMouseForcedActivation = 'fact', ///< The click has brought the application to the front.
    kEventParamMouseSeenByTextServices = 'tsmm',
    kEventParamTabletEventType = 'tblt',
    kEventParamTabletPointRec = 'tbrc',
    kEventParamTabletProximityRec = 'tbpx',
};

typedef UInt16 EventMouseButton;
enum PX_TYPED(EventMouseButton) {
    kEventMouseButtonPrimary = 1,
    kEventMouseButtonSecondary = 2,
    kEventMouseButtonTertiary = 3,
};

typedef UInt16 EventMouseWheelAxis;
enum PX_TYPED(EventMouseWheelAxis) {
    kEventMouseWheelAxisX = 0,
    kEventMouseWheelAxisY = 1,
};

PX_END_C
