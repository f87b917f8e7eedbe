// The settings of a window that are a field or a flag of its record, and little more.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/WindowEvents.h>

namespace {

constexpr WindowProperty<Rect> kStandardState { 'wztd' };
constexpr WindowProperty<Rect> kUserState { 'wzsr' };

Rect* GetZoomState(WindowRef inWindow, const WindowProperty<Rect>& inState, Rect* outRect)
{
    PX_REQUIRE_AS(outRect != nullptr, "rect != NULL", "exception_GetWindowStandardState_nilRect", nullptr);
    *outRect = inState.Get(inWindow).value_or(Rect {});
    return outRect;
}

OSStatus SetZoomState(WindowRef inWindow, const WindowProperty<Rect>& inState, const Rect* inRect)
{
    PX_REQUIRE_AS(inRect != nullptr, "rect != NULL", nullptr, paramErr);
    return inState.Set(inWindow, *inRect);
}

void AsyncDragSwitched(WindowData* inWindow)
{
    if (!inWindow->HasAttribute(kWindowAsyncDragAttribute) || NotifyWindow(inWindow, kEventWindowAttributesChanged))
        SyncPlatformWindowAsyncDragRegion(inWindow);
}

bool ValidAvailability(PxWindowAvailability inAvailability)
{
    return (inAvailability & ~(kPxWindowHiddenInOverview | kPxWindowAlwaysAvailable)) == 0;
}

}

void WindowData::ProhibitAsyncDrag()
{
    if (fAsyncDrag.prohibitLevel++ == 0)
        AsyncDragSwitched(this);
}

void WindowData::AllowAsyncDrag()
{
    if (PX_CHECK(IsAsyncDragProhibited()) && --fAsyncDrag.prohibitLevel == 0)
        AsyncDragSwitched(this);
}

OSStatus SetWindowModified(WindowRef inWindow, Boolean inModified)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowModified_InvalidWindowPtr", errInvalidWindowRef);
    const bool modified = inModified;
    if (data->IsModified() == modified && data->IsCloseBoxModified() == modified)
        return noErr;
    data->SetModified(modified);
    data->SetCloseBoxModified(modified);
    ModifiedWindowDefinition(data, modified);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetWindowShadow(WindowRef inWindow, UInt32 inStyle, UInt32 inWeight)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowShadow_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_AS(inStyle <= kWindowShadowWithRim, "inStyle >= kWindowNoShadow && inStyle <= kWindowShadowWithRim",
        "exception_SetWindowShadow_InvalidStyle", paramErr);
    PX_REQUIRE_AS(inWeight <= kWindowMenuShadow, "inWeight >= 0 && inWeight <= kWindowMenuShadow",
        "exception_SetWindowShadow_InvalidWeight", paramErr);
    data->SetShadowStyle(static_cast<UInt8>(inStyle));
    data->SetShadowWeight(static_cast<UInt8>(inWeight));
    SetWindowShadowEnabled(data, inStyle != kWindowNoShadow && !data->HasAttribute(kWindowNoShadowAttribute));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetWindowShadow(WindowRef inWindow, UInt32* outStyle, UInt32* outWeight)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowShadow_InvalidWindow", errInvalidWindowRef);
    StoreIfWanted(outStyle, data->GetShadowStyle());
    StoreIfWanted(outWeight, data->GetShadowWeight());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowFeatures(WindowRef inWindow, UInt32* outFeatures)
try {
    StoreIfWanted(outFeatures, 0);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowFeatures_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outFeatures != NULL, "exception_GetWindowFeatures_nilFeatures", paramErr);
    if (!data->GetSupportsFeatures())
        return kMessageNotSupportedErr;
    *outFeatures = data->GetFeatures();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxWindowChangeFeatures(WindowRef inWindow, UInt64 inSet, UInt64 inClear)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE_AS(inSet != inClear, "( inSetThese ^ inClearThese ) != 0", "NoSpecifiedChanges", noErr);
    const bool wasOpaque = data->HasFeature(kWindowIsOpaque);
    data->SetFeatures(static_cast<UInt32>((data->GetFeatures() | inSet) & ~inClear));
    data->SetFeaturesCached(true);
    if (data->HasFeature(kWindowIsOpaque) != wasOpaque)
        SetPlatformWindowOpacity(data, !wasOpaque);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _ChangeWindowFeatures(WindowRef inWindow, UInt32 inSet, UInt32 inClear)
try {
    return PxWindowChangeFeatures(inWindow, inSet, inClear);
}
PX_CATCH(memFullErr)

OSStatus PxWindowChangeAvailability(WindowRef inWindow, PxWindowAvailability inSet, PxWindowAvailability inClear)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PxWindowChangeAvailability_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_AS(ValidAvailability(inSet), "ValidAvailability( inSetAvailability )",
        "exception_PxWindowChangeAvailability_InvalidAvailToSet", paramErr);
    PX_REQUIRE_AS(ValidAvailability(inClear), "ValidAvailability( inClearAvailability )",
        "exception_PxWindowChangeAvailability_InvalidAvailToClear", paramErr);
    data->SetAvailability((data->GetAvailability() & ~inClear) | inSet);
    SetPlatformWindowAvailability(data);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxWindowGetScaleMode(WindowRef inWindow, PxWindowScaleMode* outMode, float* outScaleFactor)
try {
    const WindowData* const data = GetWindowData(inWindow);
    if (data == nullptr)
        return errInvalidWindowRef;
    StoreIfWanted(outMode, data->GetScaleMode());
    StoreIfWanted(outScaleFactor, PxGetScaleFactor());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowGadgetDropThreshold(WindowRef inWindow, Boolean inZeroThreshold)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowGadgetDropThreshold_InvalidWindowPtr", errInvalidWindowRef);
    PX_CHECK(not data->IsVisible());
    data->SetZeroGadgetDropThreshold(inZeroThreshold);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowLatentPosition(WindowRef inWindow, const PxPoint* inPosition)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowLatentPosition_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inPosition != NULL, nullptr, paramErr);
    data->SetLatentPosition(*inPosition);
    data->SetHasLatentPosition(true);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean GetWindowLatentPosition(WindowRef inWindow, PxPoint* outPosition)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowLatentPosition_InvalidWindowPtr", false);
    if (data->GetHasLatentPosition())
        StoreIfWanted(outPosition, data->GetLatentPosition());
    return data->GetHasLatentPosition();
}
PX_CATCH(false)

OSStatus SetWindowResizeLimits(WindowRef inWindow, const PxSize* inMinLimits, const PxSize* inMaxLimits)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowResizeLimits_InvalidWindowRef", errInvalidWindowRef);
    if (inMinLimits != nullptr)
        data->SetMinResizeLimits(*inMinLimits);
    if (inMaxLimits != nullptr)
        data->SetMaxResizeLimits(*inMaxLimits);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowResizeLimits(WindowRef inWindow, PxSize* outMinLimits, PxSize* outMaxLimits)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowResizeLimits_InvalidWindowRef", errInvalidWindowRef);
    StoreIfWanted(outMinLimits, data->GetMinResizeLimits());
    StoreIfWanted(outMaxLimits, data->GetMaxResizeLimits());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetWindowResizeLimits(WindowRef inWindow, const PxSize* inMinLimits, const PxSize* inMaxLimits)
try {
    return SetWindowResizeLimits(inWindow, inMinLimits, inMaxLimits);
}
PX_CATCH(memFullErr)

OSStatus _GetWindowResizeLimits(WindowRef inWindow, PxSize* outMinLimits, PxSize* outMaxLimits)
try {
    return GetWindowResizeLimits(inWindow, outMinLimits, outMaxLimits);
}
PX_CATCH(memFullErr)

Rect* GetWindowStandardState(WindowRef inWindow, Rect* outRect)
try {
    return GetZoomState(inWindow, kStandardState, outRect);
}
PX_CATCH(nullptr)

Rect* GetWindowUserState(WindowRef inWindow, Rect* outRect)
try {
    return GetZoomState(inWindow, kUserState, outRect);
}
PX_CATCH(nullptr)

OSStatus SetWindowStandardState(WindowRef inWindow, const Rect* inRect)
try {
    return SetZoomState(inWindow, kStandardState, inRect);
}
PX_CATCH(memFullErr)

OSStatus SetWindowUserState(WindowRef inWindow, const Rect* inRect)
try {
    return SetZoomState(inWindow, kUserState, inRect);
}
PX_CATCH(memFullErr)

void _InvalidateWindowOpaqueRegion(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_InvalidateWindowOpaqueRegion_InvalidWindow");
    if (!data->HasFeature(kWindowIsOpaque) && !IsWindowBufferExternal(data))
        data->SetOpaqueRegionInvalid(true);
}
PX_CATCH()

void _InvalidateWindowDragRegion(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_InvalidateWindowDragRegion_InvalidWindow");
    if (data->IsAsyncDragEnabled())
        data->SetDragRegionInvalid(true);
}
PX_CATCH()

// Nothing depends on the widths of titles that were measured before the system font changed.
void RecalculateAllWindowTitleWidths() { }

OSStatus _PxWindowSetBackingStoreReleasedOnHide(WindowRef inWindow, Boolean inRelease)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    return ReleasePlatformWindowBackingStoreOnOrderOut(data, inRelease);
}
PX_CATCH(memFullErr)
