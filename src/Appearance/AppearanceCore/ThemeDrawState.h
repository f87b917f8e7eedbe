// Decoding a draw state, which is either a small classic code or a set of bits.
#pragma once

#include "Appearance/AppearanceCore/ThemeImageMap.h"

#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeTracks.h>

#include <optional>

enum ThemeImageVariety : UInt32 {
    kThemeImageVarietyColored,
    kThemeImageVarietyClear,
    kThemeImageVarietyGrayed,
    kThemeImageVarietyRollover,
    kThemeImageVarietyNothingToScroll,
    kThemeImageVarietyPressed,
};

constexpr bool IsBitFieldState(ThemeDrawState inState)
{
    return (inState & kThemeDrawStateBitField) != 0;
}

class TThemeDrawState {
public:
    explicit TThemeDrawState(ThemeDrawState inState);

    ThemeDrawState Original() const { return fOriginal; }
    UInt32 StateBits() const { return fStateBits; }
    UInt32 ImageBits() const { return fStateBits & kImageBits; }
    UInt32 PressedBits() const { return fStateBits & kPressedBits; }
    ThemeImageVariety VarietyWithoutPressed() const { return fVarietyWithoutPressed; }
    ThemeImageVariety Variety() const
    {
        return PressedBits() != 0 ? kThemeImageVarietyPressed : fVarietyWithoutPressed;
    }

    /// Whether the state has no bits but these.
    bool Validate(UInt32 inAllowedBits) const { return (fStateBits & ~inAllowedBits) == 0; }
    bool OriginalIsValid() const;
    bool IsActive() const { return (fStateBits & kThemeDrawStateBitInactive) == 0; }
    bool BlackContent() const
    {
        return Variety() != kThemeImageVarietyGrayed && Variety() != kThemeImageVarietyNothingToScroll;
    }
    bool CanFocus() const
    {
        return (fStateBits & (kThemeDrawStateBitInactive | kThemeDrawStateBitDisabled | kThemeDrawStateBitNoFocus))
            == 0;
    }

private:
    static constexpr UInt32 kImageBits = 0x0000003F;
    static constexpr UInt32 kPressedBits = 0x7F000000;

    ThemeDrawState fOriginal;
    UInt32 fStateBits;
    ThemeImageVariety fVarietyWithoutPressed;
};

/// A button request, which must outlive this, with its state decoded.
class TThemeButtonDrawInfo {
public:
    explicit TThemeButtonDrawInfo(const PxThemeButtonDrawInfo* inInfo)
        : fState(inInfo != nullptr ? inInfo->state : kThemeStateInactive)
        , fOriginal(inInfo)
    {
    }

    const TThemeDrawState& State() const { return fState; }
    const PxThemeButtonDrawInfo* Original() const { return fOriginal; }
    const ThemeButtonDrawInfo* OriginalAsThemeButtonDrawInfo() const;

private:
    TThemeDrawState fState;
    const PxThemeButtonDrawInfo* fOriginal;
    mutable std::optional<ThemeButtonDrawInfo> fThemeButtonDrawInfo;
};

/// False for the classic kThemeStateUnavailableInactive.
bool IsStateInactiveOrDisabled(ThemeDrawState inState);
bool ShouldDrawFocus(bool inFocused, ThemeDrawState inState);
bool ShouldButtonFocus(ThemeButtonAdornment inAdornment, ThemeDrawState inState);

PxThemeButtonDrawInfo ButtonDrawInfoToPxTheme(ThemeButtonKind inKind, const ThemeButtonDrawInfo& inInfo);
ThemeButtonDrawInfo ButtonDrawInfoFromPxTheme(const PxThemeButtonDrawInfo& inInfo);
PxThemeTrackDrawInfo TrackDrawInfoToPxTheme(const ThemeTrackDrawInfo& inInfo);

OSStatus GrowBoxSizeAndKindFromDrawInfo(
    const PxThemeGrowBoxDrawInfo* inInfo, ThemeImageSize* outSize, ThemeImageID* outImage);
OSStatus GetTickMarkBounds(SInt16* outHeight, SInt16* outWidth, bool inHorizontal, ThemeTrackKind inSliderKind);
