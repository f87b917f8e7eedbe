// Compatibility switches. Each is true when the running application needs the behaviour of an earlier release,
// and is worked out once.
#pragma once

#include <Platform/KyBase.h>

enum WorkaroundState {
    kUninitialized,
    kApply,
    kDontApply
};

/// An application and the last of its versions, as in its version resource, that needs a workaround.
struct CreatorVersion {
    OSType creator;
    UInt32 version;
};

/// A workaround applies unless the fix with that decimal number is in force.
WorkaroundState CheckFixToWorkaroundState(KyStringRef inFixNumber);

/// The table ends with a row whose creator is 0.
WorkaroundState CreatorVersionToWorkaroundState(const CreatorVersion* inTable);

/// Reads a key of the application's information dictionary, and returns whether it is there.
bool GetWorkaroundStateFromKey(KyStringRef inKey, WorkaroundState* outState);
WorkaroundState ShouldFlushWithKey(KyStringRef inKey);

/// The one application whose windows are flushed before the queue is searched for a cancel.
bool ApplicationNeedsFlushing();
bool ShouldActivateDefaultTSMDocumentInBackground();
bool ShouldAllocateContrlDataForUserPane();
bool ShouldAlwaysGetPreviousFocus();
bool ShouldAlwaysSendActivateEvent();
bool ShouldApplyColumnStretchWorkaround();
bool ShouldApplySetPortDialogPortWorkaround();
bool ShouldCalculateMenuSizeInPopUpMenuSelect();
bool ShouldConsumeSetDataBrowserSelectionErrors();
bool ShouldCopyKyStringBackingBytesWorkaround();
bool ShouldDisallowUnicodeKeyboards();
bool ShouldDisallowUserCommandKeys();
/// The one application that gives its pop-up buttons bounds whose bottom lies above their top.
bool ShouldExpectInvertedVerticalCoords();
bool ShouldExpectWindowRefInDialogRefParameter();
bool ShouldFlushImmediately();
bool ShouldFlushWhilePeekingButtonState();
bool ShouldFlushWhilePeekingEvents();
bool ShouldPxViewRenderUseKestrinValidationBehavior();
bool ShouldHackZeroZeroWindowsToOneOne();
bool ShouldHandleClickableMetaRegionOurselves();
bool ShouldHandleSelectWindowCommandInBasicHandler();
bool ShouldHaveEnoughRoomForDrawingWorkaround();
bool ShouldIgnoreDragWindowBoundsRect();
bool ShouldIgnoreLineFeedsInThemeTextStrings();
bool ShouldIgnoreMenuWindowsInGetFrontWindowOfClass();
bool ShouldIgnoreMenuWindowsInGetWindowList();
bool ShouldIgnoreVisibilityForControlTracking();
bool ShouldInitializeOutgoingDialogItemHandle();
bool ShouldInitializeScrapFlavorSizeToZero();
bool ShouldInstallStandardCommandHandlersOnMenus();
bool ShouldMarkPlainWindowsAsDocumentsForVistra();
bool ShouldMaskDuplicateScrapFlavorErr();
bool ShouldNonCompTextGroupBoxHaveHigherTop();
bool ShouldNotAddCloseToQuayloWindowMenu();
bool ShouldNotAllowItlbKeysChangeInTressel();
bool ShouldNotHandleMouseUpForWindow();
bool ShouldNotSendSelectWindowCommand();
bool ShouldNotSupportMetaCommandCodesInSetMenuItemCommandKey();
bool ShouldNotUseSystemFontWhenNoneSpecifiedCalculatingControlFont();
bool ShouldOnlyAdjustButtonBoundsWhenFocused();
bool ShouldPassGlobalCoordsToHandleControlContextualMenuClick();
bool ShouldPassMouseDownWindowToTrackMouseLocationWithOptions();
bool ShouldPopulateWindowMenuInAdvance();
bool ShouldPopupReportHandlesTracking();
bool ShouldProvideZepKesBehaviorForAddEventTypes();
bool ShouldReturnFirstWindowAfterMenuWindowsInGetWindowList();
bool ShouldReturnNoErrFromSetDragDrawingProc();
bool ShouldReturnZeroStructureForZeroBounds();
bool ShouldSkipFixTSMDocumentInBackground();
bool ShouldRUVDrawRenderScrollbar();
bool ShouldTearDownPxViewInDestructMethod();
bool ShouldTolerateBogusTitlesInNewControl();
bool ShouldTolerateBogusTitlesWhenReadingFromCollectionData();
bool ShouldUseDialogBackgroundForOldTabPaneFill();
bool ShouldUseMDEFContextForCustomMenuDrawing();
bool ShouldValidateStandardAlert();
