// The settings of a window that are a field or a flag of its record, and little more.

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
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowModified_InvalidWindowPtr", errInvalidWindowRef);
    const bool modified = inModified;
    if (data->IsModified() == modified && data->IsCloseBoxModified() == modified)
        return noErr;
    data->SetModified(modified);
    data->SetCloseBoxModified(modified);
    ModifiedWindowDefinition(data, modified);
    return noErr;
}

OSStatus _SetWindowShadow(WindowRef inWindow, UInt32 inStyle, UInt32 inWeight)
{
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

OSStatus _GetWindowShadow(WindowRef inWindow, UInt32* outStyle, UInt32* outWeight)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowShadow_InvalidWindow", errInvalidWindowRef);
    StoreIfWanted(outStyle, data->GetShadowStyle());
    StoreIfWanted(outWeight, data->GetShadowWeight());
    return noErr;
}

OSStatus GetWindowFeatures(WindowRef inWindow, UInt32* outFeatures)
{
    StoreIfWanted(outFeatures, 0);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowFeatures_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outFeatures != NULL, "exception_GetWindowFeatures_nilFeatures", paramErr);
    if (!data->GetSupportsFeatures())
        return kMessageNotSupportedErr;
    *outFeatures = data->GetFeatures();
    return noErr;
}

OSStatus PxWindowChangeFeatures(WindowRef inWindow, UInt64 inSet, UInt64 inClear)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE_AS(inSet != inClear, "( inSetThese ^ inClearThese ) != 0", "NoSpecifiedChanges", noErr);
    const bool wasOpaque = data->HasFeature(kWindowIsOpaque);
    data->SetFeatures(static_cast<UInt32>((data->GetFeatures() | inSet) & ~inClear));
    data->SetFeaturesCached(true);
    if (data->HasFeature(kWindowIsOpaque) != wasOpaque)
        SetPlatformWindowOpacity(data, !wasOpaque);
    return noErr;
}

OSStatus _ChangeWindowFeatures(WindowRef inWindow, UInt32 inSet, UInt32 inClear)
{
    return PxWindowChangeFeatures(inWindow, inSet, inClear);
}

OSStatus PxWindowChangeAvailability(WindowRef inWindow, PxWindowAvailability inSet, PxWindowAvailability inClear)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PxWindowChangeAvailability_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_AS(ValidAvailability(inSet), "ValidAvailability( inSetAvailability )",
        "exception_PxWindowChangeAvailability_InvalidAvailToSet", paramErr);
    PX_REQUIRE_AS(ValidAvailability(inClear), "ValidAvailability( inClearAvailability )",
        "exception_PxWindowChangeAvailability_InvalidAvailToClear", paramErr);
    data->SetAvailability((data->GetAvailability() & ~inClear) | inSet);
    SetPlatformWindowAvailability(data);
    return noErr;
}

OSStatus PxWindowGetScaleMode(WindowRef inWindow, PxWindowScaleMode* outMode, float* outScaleFactor)
{
    const WindowData* const data = GetWindowData(inWindow);
    if (data == nullptr)
        return errInvalidWindowRef;
    StoreIfWanted(outMode, data->GetScaleMode());
    StoreIfWanted(outScaleFactor, PxGetScaleFactor());
    return noErr;
}

OSStatus SetWindowGadgetDropThreshold(WindowRef inWindow, Boolean inZeroThreshold)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowGadgetDropThreshold_InvalidWindowPtr", errInvalidWindowRef);
    PX_CHECK(not data->IsVisible());
    data->SetZeroGadgetDropThreshold(inZeroThreshold);
    return noErr;
}

OSStatus SetWindowLatentPosition(WindowRef inWindow, const PxPoint* inPosition)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowLatentPosition_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inPosition != NULL, nullptr, paramErr);
    data->SetLatentPosition(*inPosition);
    data->SetHasLatentPosition(true);
    return noErr;
}

Boolean GetWindowLatentPosition(WindowRef inWindow, PxPoint* outPosition)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowLatentPosition_InvalidWindowPtr", false);
    if (data->GetHasLatentPosition())
        StoreIfWanted(outPosition, data->GetLatentPosition());
    return data->GetHasLatentPosition();
}

OSStatus SetWindowResizeLimits(WindowRef inWindow, const PxSize* inMinLimits, const PxSize* inMaxLimits)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowResizeLimits_InvalidWindowRef", errInvalidWindowRef);
    if (inMinLimits != nullptr)
        data->SetMinResizeLimits(*inMinLimits);
    if (inMaxLimits != nullptr)
        data->SetMaxResizeLimits(*inMaxLimits);
    return noErr;
}

OSStatus GetWindowResizeLimits(WindowRef inWindow, PxSize* outMinLimits, PxSize* outMaxLimits)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowResizeLimits_InvalidWindowRef", errInvalidWindowRef);
    StoreIfWanted(outMinLimits, data->GetMinResizeLimits());
    StoreIfWanted(outMaxLimits, data->GetMaxResizeLimits());
    return noErr;
}

OSStatus _SetWindowResizeLimits(WindowRef inWindow, const PxSize* inMinLimits, const PxSize* inMaxLimits)
{
    return SetWindowResizeLimits(inWindow, inMinLimits, inMaxLimits);
}

OSStatus _GetWindowResizeLimits(WindowRef inWindow, PxSize* outMinLimits, PxSize* outMaxLimits)
{
    return GetWindowResizeLimits(inWindow, outMinLimits, outMaxLimits);
}

Rect* GetWindowStandardState(WindowRef inWindow, Rect* outRect)
{
    return GetZoomState(inWindow, kStandardState, outRect);
}

Rect* GetWindowUserState(WindowRef inWindow, Rect* outRect)
{
    return GetZoomState(inWindow, kUserState, outRect);
}

OSStatus SetWindowStandardState(WindowRef inWindow, const Rect* inRect)
{
    return SetZoomState(inWindow, kStandardState, inRect);
}

OSStatus SetWindowUserState(WindowRef inWindow, const Rect* inRect)
{
    return SetZoomState(inWindow, kUserState, inRect);
}

void _InvalidateWindowOpaqueRegion(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_InvalidateWindowOpaqueRegion_InvalidWindow");
    if (!data->HasFeature(kWindowIsOpaque) && !IsWindowBufferExternal(data))
        data->SetOpaqueRegionInvalid(true);
}

void _InvalidateWindowDragRegion(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_InvalidateWindowDragRegion_InvalidWindow");
    if (data->IsAsyncDragEnabled())
        data->SetDragRegionInvalid(true);
}

// Nothing depends on the widths of titles that were measured before the system font changed.
void RecalculateAllWindowTitleWidths() { }

OSStatus _PxWindowSetBackingStoreReleasedOnHide(WindowRef inWindow, Boolean inRelease)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    return ReleasePlatformWindowBackingStoreOnOrderOut(data, inRelease);
}
