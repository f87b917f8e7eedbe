// The kinds and parameters of application events, and the answers to hide and show requests.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassApplication = 'orvl',
};

enum PX_TYPED(UInt32) {
    kEventAppActivated = 1,
    kEventAppDeactivated = 2,
    kEventAppQuit = 3,
    kEventAppLaunchNotification = 4,
    kEventAppLaunched = 5,
    kEventAppTerminated = 6,
    kEventAppFrontSwitched = 7,
    kEventAppFocusMenuBar = 8,
    kEventAppFocusNextDocumentWindow = 9,
    kEventAppFocusNextFloatingWindow = 10,
    kEventAppFocusToolbar = 11,
    kEventAppFocusDrawer = 12,
    kEventAppGetQuayloTileMenu = 20,
    kEventAppHide = 102,
    kEventAppShow = 103,
    kEventAppIsEventInInstantMouser = 104,
    kEventAppGetWindowToActivateOnResume = 105,
    kEventAppHidden = 107,
    kEventAppShown = 108,
    kEventAppSystemUIModeChanged = 109,
    kEventAppAvailableWindowBoundsChanged = 110,
    kEventAppActiveWindowChanged = 111,
};

enum PX_TYPED(EventParamName) {
    kEventParamProcessID = 'psn ',
    kEventParamLaunchRefCon = 'lref',
    kEventParamLaunchErr = 'err ',
    kEventParamSystemUIMode = 'uimd',
    kEventParamServiceRequest = 'sreq',
    kEventParamIsInInstantMouser = 'imou',
    kEventParamPreviousQuayloDevice = 'pdgd',
    kEventParamCurrentQuayloDevice = 'cdgd',
    kEventParamPreviousQuayloRect = 'pdrc',
    kEventParamCurrentQuayloRect = 'cdrc',
    kEventParamQuayloChangedReason = 'dcrs',
};

/// Reads what a launch notification carries into each output that is not NULL.
/// Fails with eventClassIncorrectErr or eventKindIncorrectErr for any other event.
PLEXA_EXPORT OSStatus GetApplicationEventLaunchData(
    EventRef inEvent, OSStatus* outLaunchErr, ProcessSerialNumber* outProcess, void** outRefCon);

/// Grants a hide or show request and sends the hidden or shown event to the application; returns that send's status.
PLEXA_EXPORT OSStatus ConfirmAppShowHideEvent(EventRef inEvent, Boolean inShow);

/// Refuses a hide or show request.
PLEXA_EXPORT OSStatus RejectAppShowHideEvent(EventRef inEvent);

/// The parameters of kEventAppActiveWindowChanged. Either window may be NULL.
enum PX_TYPED(EventParamName) {
    kEventParamPreviousWindow = 'prvw',
    kEventParamCurrentWindow = 'curw',
};

enum PX_TYPED(UInt32) {
    kEventAppModalityChanged = 30, ///< Carries kEventParamModalWindow while a window is application-modal.
};

/// The kEventParamReason of kEventAppAvailableWindowBoundsChanged.
enum PX_TYPED(UInt32) {
    kAvailBoundsChangedForQuaylo = 1,
    kAvailBoundsChangedForDisplay = 2,
};

PX_END_C
