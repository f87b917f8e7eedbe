// Decoding draw states, and converting requests between their classic and their Px forms.

#include "Appearance/AppearanceCore/ThemeDrawState.h"

#include "Appearance/AppearanceCore/ThemeContext.h"

#include <Plexa/ThemeMetrics.h>

namespace {

UInt32 StateBitsOf(ThemeDrawState inState)
{
    switch (inState) {
    case kThemeStateInactive: return kThemeDrawStateBitInactive;
    case kThemeStateActive: return 0;
    case kThemeStatePressedUp: return kThemeDrawStateBitPressedUp;
    case kThemeStatePressedDown: return kThemeDrawStateBitPressedDown;
    case kThemeStateRollover: return kThemeDrawStateBitRollover;
    case kThemeStateUnavailableInactive: return kThemeDrawStateBitInactive | kThemeDrawStateBitDisabled;
    }
    return IsBitFieldState(inState) ? inState & ~kThemeDrawStateBitField : kThemeDrawStateBitDisabled;
}

ThemeImageVariety VarietyOf(UInt32 inBits)
{
    const bool isActive = !(inBits & kThemeDrawStateBitInactive);
    if (inBits & kThemeDrawStateBitNothingToScroll)
        return kThemeImageVarietyNothingToScroll;
    if ((inBits & kThemeDrawStateBitDisabled) || !(isActive || (inBits & kThemeDrawStateBitClearInactive)))
        return kThemeImageVarietyGrayed;
    if (inBits & kThemeDrawStateBitRollover)
        return kThemeImageVarietyRollover;
    return isActive ? kThemeImageVarietyColored : kThemeImageVarietyClear;
}

}

TThemeDrawState::TThemeDrawState(ThemeDrawState inState)
    : fOriginal(inState)
    , fStateBits(StateBitsOf(inState))
    , fVarietyWithoutPressed(VarietyOf(fStateBits))
{
}

bool TThemeDrawState::OriginalIsValid() const
{
    if (IsBitFieldState(fOriginal))
        return Validate(kImageBits | kPressedBits);
    return fOriginal <= kThemeStatePressedDown
        || (fOriginal >= kThemeStateRollover && fOriginal <= kThemeStateUnavailableInactive);
}

const ThemeButtonDrawInfo* TThemeButtonDrawInfo::OriginalAsThemeButtonDrawInfo() const
{
    if (!fThemeButtonDrawInfo && fOriginal != nullptr)
        fThemeButtonDrawInfo = ButtonDrawInfoFromPxTheme(*fOriginal);
    return fThemeButtonDrawInfo ? &*fThemeButtonDrawInfo : nullptr;
}

bool IsStateInactiveOrDisabled(ThemeDrawState inState)
{
    if (IsBitFieldState(inState))
        return (inState & (kThemeDrawStateBitInactive | kThemeDrawStateBitDisabled)) != 0;
    return inState == kThemeStateInactive || inState == kThemeStateUnavailable;
}

bool ShouldDrawFocus(bool inFocused, ThemeDrawState inState)
{
    return inFocused && (IsBitFieldState(inState) ? TThemeDrawState(inState).CanFocus() : inState == kThemeStateActive);
}

bool ShouldButtonFocus(ThemeButtonAdornment inAdornment, ThemeDrawState inState)
{
    return ShouldDrawFocus(
        inAdornment & kThemeAdornmentFocus, inState == kThemeStatePressed ? kThemeStateActive : inState);
}

PxThemeButtonDrawInfo ButtonDrawInfoToPxTheme(ThemeButtonKind inKind, const ThemeButtonDrawInfo& inInfo)
{
    return { 0, inInfo.state, inKind, inInfo.value, inInfo.adornment, {} };
}

ThemeButtonDrawInfo ButtonDrawInfoFromPxTheme(const PxThemeButtonDrawInfo& inInfo)
{
    return { inInfo.state, inInfo.value, inInfo.adornment };
}

PxThemeTrackDrawInfo TrackDrawInfoToPxTheme(const ThemeTrackDrawInfo& inInfo)
{
    return { 0, inInfo.kind, ToPxRect(inInfo.bounds), inInfo.min, inInfo.max, inInfo.value, 0, inInfo.attributes,
        inInfo.enableState, inInfo.filler1, inInfo.trackInfo };
}

OSStatus GrowBoxSizeAndKindFromDrawInfo(
    const PxThemeGrowBoxDrawInfo* inInfo, ThemeImageSize* outSize, ThemeImageID* outImage)
{
    PX_REQUIRE_INFO(inInfo);
    if (inInfo->size > kPxThemeGrowBoxSizeSmall || inInfo->kind > kPxThemeGrowBoxKindNone)
        return paramErr;
    const bool growsLeft = inInfo->direction & kThemeGrowLeft;
    *outSize = inInfo->size;
    if (inInfo->kind == kPxThemeGrowBoxKindNormal)
        *outImage = growsLeft ? kThemeImageGrowBoxLeft : kThemeImageGrowBox;
    else
        *outImage = growsLeft ? kThemeImageNoGrowBoxLeft : kThemeImageNoGrowBox;
    return noErr;
}

OSStatus GetTickMarkBounds(SInt16* outHeight, SInt16* outWidth, bool inHorizontal, ThemeTrackKind inSliderKind)
{
    ThemeMetric metric = 0;
    switch (inSliderKind) {
    case kThemeMediumSlider:
        metric = inHorizontal ? kThemeMetricHSliderTickHeight : kThemeMetricVSliderTickWidth;
        break;
    case kThemeSmallSlider:
        metric = inHorizontal ? kThemeMetricSmallHSliderTickHeight : kThemeMetricSmallVSliderTickWidth;
        break;
    case kThemeMiniSlider:
        metric = inHorizontal ? kThemeMetricMiniHSliderTickHeight : kThemeMetricMiniVSliderTickWidth;
        break;
    default: PX_CHECK_MESSAGE(false, "", "whoa! bad slider kind"); return paramErr;
    }

    SInt32 height = 0;
    PX_TRY(GetThemeMetric(metric, &height), "GetTickMarkBounds_GetThemeMetricFailed");
    *outHeight = static_cast<SInt16>(height);
    *outWidth = 1;
    return noErr;
}
