// The state that a server window carries: level, title, tags, opacity, transform and alpha, and who is in front.
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Platform/PlatformWindow.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowList.h"

#include <Platform/Displays.h>
#include <Platform/SketchaContexts.h>

namespace {

bool HasServerWindow(const WindowData* inWindow)
{
    return inWindow != nullptr && inWindow->GetPlatformWindow() != kDwSNullWindowID;
}

void ChangeTag(const WindowData* inWindow, DwSWindowTag inTag, bool inSet)
{
    if (!HasServerWindow(inWindow))
        return;
    const UInt32 mask = 1u << inTag % UInt32 { kDwSNumBitsInMask };
    (inSet ? DwSSetWindowTags : DwSClearWindowTags)(
        GetDwSConnectionID(), inWindow->GetPlatformWindow(), &mask, kDwSNumBitsInMask);
}

DwSWindowLevel NormalWindowLevel()
{
    return DwWindowLevelForKey(kDwNormalWindowLevelKey);
}

DwSWindowLevel LevelOfGroup(WindowGroupRef inGroup, UInt32 inLevelType)
{
    SInt32 level = NormalWindowLevel();
    PX_VERIFY(GetWindowGroupLevelOfType(inGroup, inLevelType, &level));
    return level;
}

bool IsWindowIgnoredForFrontWindow(const WindowData* inWindow)
{
    return inWindow->GetScope() != kWindowActivationScopeAll;
}

/// The first window that may stand for the process or, when none may, the last that is on the screen.
WindowData* GetBestFrontWindow()
{
    WindowData* best = nullptr;
    FindWindowFrom(GetFirstWindowData(), [&](WindowData* inWindow) {
        if (!IsWindowOnScreen(inWindow) || inWindow->GetClass() == kMenuBarWindowClass)
            return false;
        best = inWindow;
        return !IsWindowIgnoredForFrontWindow(inWindow);
    });
    return best;
}

}

DwSWindowLevel GetWindowLevelFromWindow(const WindowData* inWindow)
{
    DwSWindowLevel level = NormalWindowLevel();
    if (HasServerWindow(inWindow))
        DwSGetWindowLevel(GetDwSConnectionID(), inWindow->GetPlatformWindow(), &level);
    return level;
}

bool SyncPlatformWindowLevel(WindowData* inWindow, WindowGroupRef inGroup, bool inCurrentLevelOnly)
{
    if (!HasServerWindow(inWindow) || IsWindowBufferExternal(inWindow))
        return false;

    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID window = inWindow->GetPlatformWindow();
    PX_CHECK_AS(inGroup != nullptr, "inGroup != NULL");
    const WindowGroupRef base = GetBaseWindowGroup(inGroup);
    SInt32 level = NormalWindowLevel();
    PX_VERIFY(GetWindowGroupLevel(base, &level));

    DwSWindowLevel serverLevel = NormalWindowLevel();
    PX_VERIFY_AS(DwSGetWindowLevel(connection, window, &serverLevel), "DwSGetWindowLevel( cid, wid, &oldLevel ) == 0 ");
    const bool changed = serverLevel != level;
    if (changed)
        PX_VERIFY(DwSSetWindowLevel(connection, window, level));
    if (!inCurrentLevelOnly)
        PX_VERIFY(DwSSetWindowLevelsForActivation(connection, window, LevelOfGroup(base, kWindowGroupLevelPromoted),
            LevelOfGroup(base, kWindowGroupLevelInactive)));
    return changed;
}

SInt32 _GetWindowLevel(WindowRef inWindow)
try {
    PX_CHECK_AS(GetDwSConnectionID() != kDwSNullConnectionID, "connection != 0");
    return GetWindowLevelFromWindow(GetWindowData(inWindow));
}
PX_CATCH(SInt32 {})

OSStatus _SetWindowLevel(WindowRef inWindow, SInt32 inLevel)
try {
    const DwSConnectionID connection = GetDwSConnectionID();
    PX_CHECK_AS(connection != kDwSNullConnectionID, "connection != 0");
    if (const WindowData* data = GetWindowData(inWindow))
        DwSSetWindowLevel(connection, data->GetPlatformWindow(), inLevel);
    return noErr;
}
PX_CATCH(memFullErr)

SInt32 _GetWindowDepth(WindowRef inWindow)
try {
    static constexpr std::pair<DwSDepth, SInt32> kBitsPerPixel[] = { { kDwSDepth8BitGray, 8 },
        { kDwSDepth8BitColor, 8 }, { kDwSDepth16Bit, 16 }, { kDwSDepth32Bit, 32 }, { kDwSDepth64Bit, 64 } };

    DwSDepth depth = 0;
    DwSGetWindowDepth(GetDwSConnectionID(), GetNativeWindowFromWindowRef(inWindow), &depth);
    for (const auto& [code, bits] : kBitsPerPixel) {
        if (code == depth)
            return bits;
    }
    return 0;
}
PX_CATCH(SInt32 {})

void SyncPlatformWindowTitle(WindowData* inWindow, KyStringRef inTitle)
{
    PX_REQUIRE_AS(inWindow != nullptr, "data != NULL", "exception_SyncPlatformWindowTitle_InvalidWindow");
    DwSSetWindowTitle(GetDwSConnectionID(), inWindow->GetPlatformWindow(), inTitle);
}

void SetPlatformWindowTag(WindowData* inWindow, UInt32 inTag)
{
    ChangeTag(inWindow, inTag, true);
}

void ClearPlatformWindowTag(WindowData* inWindow, UInt32 inTag)
{
    ChangeTag(inWindow, inTag, false);
}

OSStatus _PxWindowSetPlatformTag(WindowRef inWindow, UInt32 inTag)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    SetPlatformWindowTag(data, inTag);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxWindowClearPlatformTag(WindowRef inWindow, UInt32 inTag)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    ClearPlatformWindowTag(data, inTag);
    return noErr;
}
PX_CATCH(memFullErr)

void SetPlatformWindowAvailability(WindowData* inWindow)
{
    const bool isAlwaysAvailable = (inWindow->GetAvailability() & kPxWindowAlwaysAvailable) != 0;
    const bool isHiddenInOverview = (inWindow->GetAvailability() & kPxWindowHiddenInOverview) != 0;
    ChangeTag(inWindow, kDwSTagDocument, !isAlwaysAvailable && !isHiddenInOverview);
    ChangeTag(inWindow, kDwSTagFloating, !isAlwaysAvailable && isHiddenInOverview);
}

void SetPlatformWindowAttached(WindowData* inWindow, WindowData* inParent)
{
    if (inParent == nullptr) {
        ClearPlatformWindowTag(inWindow, kDwSTagAttached);
        SetPlatformWindowAvailability(inWindow);
    } else if ((inParent->GetAvailability() & kPxWindowHiddenInOverview) == 0) {
        SetPlatformWindowTag(inWindow, kDwSTagAttached);
        ClearPlatformWindowTag(inWindow, kDwSTagFloating);
        ClearPlatformWindowTag(inWindow, kDwSTagDocument);
    }
}

void SetWindowUtilityBehavior(WindowData* inWindow, bool inUtility)
{
    PX_REQUIRE_AS(inWindow != nullptr, "data != NULL", "exception_SetWindowUtilityBehavior_InvalidWindow");
    if (!HasServerWindow(inWindow))
        return;

    const DwSConnectionID connectionID = GetDwSConnectionID();
    const DwSWindowID wid = inWindow->GetPlatformWindow();
    if (inUtility) {
        PX_VERIFY_AS(DwSSetAvoidsActivation(connectionID, wid, true),
            "DwSSetAvoidsActivation( connectionID, wid, kDwSTrue ) == 0 ");
        PX_VERIFY_AS(
            DwSSetIgnoresOption(connectionID, wid, true), "DwSSetIgnoresOption( connectionID, wid, kDwSTrue ) == 0 ");
    } else {
        PX_VERIFY_AS(DwSSetDeferActivation(connectionID, wid, true),
            "DwSSetDeferActivation( connectionID, wid, kDwSTrue ) == 0 ");
        PX_VERIFY_AS(
            DwSSetDeferOrdering(connectionID, wid, true), "DwSSetDeferOrdering( connectionID, wid, kDwSTrue ) == 0 ");
        // A window that was a utility window would otherwise go on avoiding activation: its clicks would never again
        // be the ones that bring the application forward.
        PX_VERIFY_AS(DwSSetAvoidsActivation(connectionID, wid, false),
            "DwSSetAvoidsActivation( connectionID, wid, kDwSFalse ) == 0 ");
    }
    ChangeTag(inWindow, kDwSTagUtility, inUtility);
    PX_VERIFY(DwSSetWindowProperty(connectionID, wid, KYSTR("SetsCursorInBackground"), BooleanObject(inUtility)));
}

void SetWindowOpaqueForEvents(WindowData* inWindow, bool inOpaque)
{
    ChangeTag(inWindow, kDwSTagOpaqueForEvents, inOpaque);
}

void SetWindowIgnoredForEvents(WindowData* inWindow, bool inIgnored)
{
    ChangeTag(inWindow, kDwSTagIgnoreForEvents, inIgnored);
}

void SetWindowCycles(WindowData* inWindow, bool inCycles)
{
    if (HasServerWindow(inWindow))
        DwSSetIgnoresCycle(GetDwSConnectionID(), inWindow->GetPlatformWindow(), !inCycles);
}

void SetWindowIgnoredForFrontWindow(WindowData* inWindow)
{
    if (HasServerWindow(inWindow))
        DwSSetIgnoreAsFrontWindow(
            GetDwSConnectionID(), inWindow->GetPlatformWindow(), IsWindowIgnoredForFrontWindow(inWindow));
}

void SetFrontPlatformWindow(WindowData* inWindow, bool inAllowNull)
{
    if (!PlexkitIsCurrentProcessFrontProcess())
        return;

    const DwSConnectionID connection = GetDwSConnectionID();
    WindowData* window = inWindow != nullptr ? inWindow : GetBestFrontWindow();
    if (window == nullptr || GetWindowLevelFromWindow(window) < NormalWindowLevel()) {
        if (inAllowNull)
            DwSSetFrontWindow(connection, kDwSNullWindowID);
    } else if (HasServerWindow(window)) {
        DwSSetIgnoreAsFrontWindow(connection, window->GetPlatformWindow(), false);
        DwSSetFrontWindow(connection, window->GetPlatformWindow());
        SetWindowIgnoredForFrontWindow(window);
    }
}

OSStatus ReleasePlatformWindowBackingStoreOnOrderOut(WindowData* inWindow, bool inRelease)
{
    PX_REQUIRE_AS(inWindow != nullptr, "windowObject !=NULL", nullptr, OSStatus { noErr });
    PX_CHECK_AS(inWindow->GetPlatformWindow() != kDwSNullWindowID, "windowObject->GetPlatformWindow() != 0");
    if (!inWindow->IsBuffered())
        return noErr;
    return PX_VERIFY_AS(
        DwSSetWindowToReleaseBackingOnOrderOut(GetDwSConnectionID(), inWindow->GetPlatformWindow(), inRelease),
        "err == 0 ");
}

void SetPlatformWindowOpacity(WindowData* inWindow, bool inOpaque)
{
    if (!IsWindowBufferExternal(inWindow) && inWindow->IsBuffered())
        PX_VERIFY_AS(DwSSetWindowOpacity(GetDwSConnectionID(), inWindow->GetPlatformWindow(), inOpaque),
            "DwSSetWindowOpacity( GetDwSConnectionID(), data->GetPlatformWindow(), isOpaque ) == 0 ");
}

bool IsPlatformWindowOpaque(WindowData* inWindow)
{
    Boolean isOpaque = false;
    PX_VERIFY(DwSGetWindowOpacity(GetDwSConnectionID(), inWindow->GetPlatformWindow(), &isOpaque));
    return isOpaque;
}

OSStatus SetWindowTransform(WindowRef inWindow, const DwAffineTransform* inTransform)
try {
    PX_REQUIRE(inTransform != nullptr, "exception_SetWindowTransform_nilInTransform", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowTransform_InvalidWindowRef", errInvalidWindowRef);
    return PX_VERIFY_AS(
        DwSSetWindowTransform(GetDwSConnectionID(), data->GetPlatformWindow(), *inTransform), "outStatus == 0 ");
}
PX_CATCH(memFullErr)

OSStatus GetWindowTransform(WindowRef inWindow, DwAffineTransform* outTransform)
try {
    PX_REQUIRE(outTransform != nullptr, "exception_GetWindowTransform_nilOutTransform", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowTransform_InvalidWindowRef", errInvalidWindowRef);
    return PX_VERIFY(DwSGetWindowTransform(GetDwSConnectionID(), data->GetPlatformWindow(), outTransform),
        "exception_GetWindowTransform_CannotGetWindowTransform");
}
PX_CATCH(memFullErr)

OSStatus SetWindowAlpha(WindowRef inWindow, float inAlpha)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowAlpha_InvalidWindowRef", errInvalidWindowRef);

    // The full shadow is only for a window that is wholly opaque.
    const bool usesFullShadow = CanWindowUseFullShadowStyle(data);
    float oldAlpha = 1;
    GetWindowAlpha(inWindow, &oldAlpha);
    if (usesFullShadow && oldAlpha == 1 && inAlpha < 1)
        AdjustPlatformWindowShadowsInternal(data, data->IsHighlighted(), false);
    const DwSError status = DwSSetWindowAlpha(GetDwSConnectionID(), data->GetPlatformWindow(), inAlpha);
    if (usesFullShadow && oldAlpha < 1 && inAlpha == 1)
        AdjustPlatformWindowShadows(data, data->IsHighlighted());
    return status;
}
PX_CATCH(memFullErr)

OSStatus GetWindowAlpha(WindowRef inWindow, float* outAlpha)
try {
    PX_REQUIRE(outAlpha != nullptr, "exception_GetWindowAlpha_nilOutAlpha", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowAlpha_InvalidWindowRef", errInvalidWindowRef);
    return DwSGetWindowAlpha(GetDwSConnectionID(), data->GetPlatformWindow(), outAlpha);
}
PX_CATCH(memFullErr)

OSStatus FillWindowAlphaChannel(WindowRef inWindow, float inAlpha)
{
    PX_CHECK_AS(inWindow != nullptr, "inWindow != NULL");
    const CGrafPtr port = GetWindowPort(inWindow);
    Ref<DwContextRef> context;
    PX_TRY(BeginDwSContextForPort(port, context.Out()), "exception_FillWindowAlphaChannel_BeginDwSContextForPort");

    DwContextSetCompositeOperation(context, kDwCompositeCopy);
    PxDwContextSetRGBFillColor(context, 0, 0, 0, inAlpha);
    DwContextFillRect(context, ToPxRect(BoundsOf(port)));
    DwContextFlush(context);
    return noErr;
}
