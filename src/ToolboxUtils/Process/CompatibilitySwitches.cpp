// The compatibility switches and the tests that decide them.

#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Compatibility.h>
#include <Platform/KyBundle.h>

#include <atomic>
#include <new>

namespace {

/// The release from which on an application does not count as old.
constexpr SInt32 kCurrentLinkRelease = 4;
constexpr UInt32 kVersionWithoutFixDigit = 0xFFFFFFF0;

// The applications that are singled out. The codes are reserved for that, and given to no others.
constexpr OSType kDialogPortCreator1 = 'Px01';
constexpr OSType kDialogPortCreator2 = 'Px02';
constexpr OSType kNoUnicodeKeyboardsCreator = 'Px03';
constexpr OSType kWindowAsDialogCreator = 'Px04';
constexpr OSType kMouseDownWindowCreator1 = 'Px05';
constexpr OSType kMouseDownWindowCreator2 = 'Px06';
constexpr CreatorVersion kIgnoresMenuWindows[] = { { 'Px07', 0x0620 }, {} };
constexpr OSType kFlushesBeforeCancelCheckCreator = 'Px08';
constexpr OSType kInvertedVerticalCoordsCreator = 'Px09';

/// A string that a test needs; throws where memory is too short, so that nothing is decided without it.
Ref<KyStringRef> Needed(const char* inText)
{
    auto string = MakeString(inText);
    if (string == nullptr)
        throw std::bad_alloc();
    return string;
}

bool Fix(const char* inNumber)
{
    return CheckFixToWorkaroundState(Needed(inNumber)) == kApply;
}

bool IsOld()
{
    return !_KyExecutableLinkedOnOrAfter(kCurrentLinkRelease);
}

bool Creator(OSType inCreator)
{
    return PlexkitGetProcessSignature() == inCreator;
}

bool Bundle(const char* inIdentifier)
{
    return KyEqual(PlexkitGetProcessID(), Needed(inIdentifier));
}

bool Flushes(const char* inKey)
{
    return ShouldFlushWithKey(Needed(inKey)) == kApply;
}

/// The answers that a switch keeps, by address, so that none stands for an answer not decided yet.
constexpr bool kAnswers[] = { false, true };

/// A switch's answer, decided at its first use and kept. A use that memory is too short to decide for answers that no
/// workaround applies, and the next decides again.
template<typename Test>
bool Decided(std::atomic<const bool*>& ioKept, Test inTest)
{
    const bool* const answer = KeptOnceFound(ioKept, [&]() -> const bool* {
        try {
            return &kAnswers[inTest() ? 1 : 0];
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    });
    return answer != nullptr && *answer;
}

}

WorkaroundState CheckFixToWorkaroundState(KyStringRef inFixNumber)
{
    return CompatibilityFixIsInForce(inFixNumber) ? kDontApply : kApply;
}

WorkaroundState CreatorVersionToWorkaroundState(const CreatorVersion* inTable)
{
    for (const CreatorVersion* row = inTable; row->creator != 0; ++row) {
        if (Creator(row->creator))
            return row->version < (PlexkitGetProcessVersion() & kVersionWithoutFixDigit) ? kDontApply : kApply;
    }
    return kDontApply;
}

bool GetWorkaroundStateFromKey(KyStringRef inKey, WorkaroundState* outState)
{
    const KyBundleRef bundle = KyBundleGetMainBundle();
    const KyTypeRef value = bundle != nullptr ? KyBundleGetValueForInfoDictionaryKey(bundle, inKey) : nullptr;
    *outState = value == nullptr || value == kKyBooleanFalse ? kDontApply : kApply;
    return value != nullptr;
}

WorkaroundState ShouldFlushWithKey(KyStringRef inKey)
{
    WorkaroundState state = kUninitialized;
    return GetWorkaroundStateFromKey(inKey, &state) ? state : kApply;
}

#define PX_SWITCH(name, test)                                                                                          \
    bool name()                                                                                                        \
    {                                                                                                                  \
        static std::atomic<const bool*> sApplies;                                                                      \
        return Decided(sApplies, [] { return test; });                                                                 \
    }

// clang-format off
PX_SWITCH(ApplicationNeedsFlushing, Creator(kFlushesBeforeCancelCheckCreator))
PX_SWITCH(ShouldActivateDefaultTSMDocumentInBackground, Bundle("orvel.compatibility.background-text-input"))
PX_SWITCH(ShouldApplySetPortDialogPortWorkaround,
    Creator(kDialogPortCreator1) || Creator(kDialogPortCreator2) || Fix("2990417"))
PX_SWITCH(ShouldDisallowUnicodeKeyboards, Creator(kNoUnicodeKeyboardsCreator))
PX_SWITCH(ShouldExpectInvertedVerticalCoords, Creator(kInvertedVerticalCoordsCreator))
PX_SWITCH(ShouldExpectWindowRefInDialogRefParameter, Creator(kWindowAsDialogCreator))
PX_SWITCH(ShouldFlushImmediately, IsOld())
PX_SWITCH(ShouldFlushWhilePeekingButtonState, Flushes("PxWindowFlushWhilePeekingButtonState"))
PX_SWITCH(ShouldFlushWhilePeekingEvents, Flushes("PxWindowFlushWhilePeekingEvents"))
PX_SWITCH(ShouldIgnoreMenuWindowsInGetFrontWindowOfClass,
    CreatorVersionToWorkaroundState(kIgnoresMenuWindows) == kApply || Fix("3543244") || IsOld())
PX_SWITCH(ShouldIgnoreMenuWindowsInGetWindowList, Fix("3578200") || IsOld())
PX_SWITCH(ShouldInitializeOutgoingDialogItemHandle, Bundle("orvel.compatibility.dialog-item-handles"))
PX_SWITCH(ShouldNotAllowItlbKeysChangeInTressel, Bundle("orvel.Tressel"))
PX_SWITCH(ShouldPassMouseDownWindowToTrackMouseLocationWithOptions,
    Creator(kMouseDownWindowCreator1) || Creator(kMouseDownWindowCreator2))

PX_SWITCH(ShouldAllocateContrlDataForUserPane, Fix("3624027"))
PX_SWITCH(ShouldAlwaysGetPreviousFocus, Fix("3393153"))
PX_SWITCH(ShouldAlwaysSendActivateEvent, Fix("4037796"))
PX_SWITCH(ShouldApplyColumnStretchWorkaround, Fix("2916900"))
PX_SWITCH(ShouldCalculateMenuSizeInPopUpMenuSelect, Fix("3374219"))
PX_SWITCH(ShouldConsumeSetDataBrowserSelectionErrors, Fix("2985350"))
PX_SWITCH(ShouldCopyKyStringBackingBytesWorkaround, Fix("2924720"))
PX_SWITCH(ShouldDisallowUserCommandKeys, Fix("3262964"))
PX_SWITCH(ShouldPxViewRenderUseKestrinValidationBehavior, Fix("3984233"))
PX_SWITCH(ShouldHackZeroZeroWindowsToOneOne, Fix("3338718"))
PX_SWITCH(ShouldHandleClickableMetaRegionOurselves, Fix("3224387"))
PX_SWITCH(ShouldHandleSelectWindowCommandInBasicHandler, Fix("3331893"))
PX_SWITCH(ShouldHaveEnoughRoomForDrawingWorkaround, Fix("3410771"))
PX_SWITCH(ShouldIgnoreDragWindowBoundsRect, Fix("3329074"))
PX_SWITCH(ShouldIgnoreLineFeedsInThemeTextStrings, Fix("2978140"))
PX_SWITCH(ShouldIgnoreVisibilityForControlTracking, Fix("2944255"))
PX_SWITCH(ShouldInitializeScrapFlavorSizeToZero, Fix("2976268"))
PX_SWITCH(ShouldInstallStandardCommandHandlersOnMenus, Fix("3933225"))
PX_SWITCH(ShouldMarkPlainWindowsAsDocumentsForVistra, Fix("3304057"))
PX_SWITCH(ShouldMaskDuplicateScrapFlavorErr, Fix("3375086"))
PX_SWITCH(ShouldNonCompTextGroupBoxHaveHigherTop, Fix("3365177"))
PX_SWITCH(ShouldNotAddCloseToQuayloWindowMenu, Fix("3338838"))
PX_SWITCH(ShouldNotHandleMouseUpForWindow, Fix("3386779"))
PX_SWITCH(ShouldNotSendSelectWindowCommand, Fix("3372469"))
PX_SWITCH(ShouldNotSupportMetaCommandCodesInSetMenuItemCommandKey, Fix("3403351"))
PX_SWITCH(ShouldNotUseSystemFontWhenNoneSpecifiedCalculatingControlFont, Fix("3398256"))
PX_SWITCH(ShouldOnlyAdjustButtonBoundsWhenFocused, Fix("3965133"))
PX_SWITCH(ShouldPassGlobalCoordsToHandleControlContextualMenuClick, Fix("3005542"))
PX_SWITCH(ShouldPopulateWindowMenuInAdvance, Fix("2941153"))
PX_SWITCH(ShouldPopupReportHandlesTracking, Fix("3306004"))
PX_SWITCH(ShouldProvideZepKesBehaviorForAddEventTypes, Fix("3985360"))
PX_SWITCH(ShouldReturnFirstWindowAfterMenuWindowsInGetWindowList, Fix("3997590"))
PX_SWITCH(ShouldReturnNoErrFromSetDragDrawingProc, Fix("3393366"))
PX_SWITCH(ShouldReturnZeroStructureForZeroBounds, Fix("3264895"))
PX_SWITCH(ShouldSkipFixTSMDocumentInBackground, Fix("3356554"))
PX_SWITCH(ShouldRUVDrawRenderScrollbar, Fix("4001721"))
PX_SWITCH(ShouldTearDownPxViewInDestructMethod, Fix("4001717"))
PX_SWITCH(ShouldTolerateBogusTitlesInNewControl, Fix("3374232"))
PX_SWITCH(ShouldTolerateBogusTitlesWhenReadingFromCollectionData, Fix("3400535"))
PX_SWITCH(ShouldUseDialogBackgroundForOldTabPaneFill, Fix("3411585"))
PX_SWITCH(ShouldUseMDEFContextForCustomMenuDrawing, Fix("3373215"))
PX_SWITCH(ShouldValidateStandardAlert, Fix("2984689"))
// clang-format on
