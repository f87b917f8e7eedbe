// From a control's font style to the font of the current port and a text request for the theme.

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/PxViewInternal.h"
#include "LowMem/FontInput.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Windows.h>

namespace {

// The flags a style may have and still be described by a theme font alone. Face, size and mode are
// not among them, since they change the port's font in ways that a theme font id cannot express.
constexpr SInt16 kFlagsThatThemeFontsAllow = kControlUseFontMask | kControlUseForeColorMask | kControlUseBackColorMask
    | kControlUseJustMask | kControlUseThemeFontIDMask;

// One bit of the mask is enough, which ThemeFontOfStyle relies on when it passes two flags
// together.
bool Uses(const ControlFontStyleRec& inStyle, SInt16 inMask)
{
    return (inStyle.flags & inMask) != 0;
}

/// The theme font that a style names, by a meta font or by its id.
std::optional<ThemeFontID> NamedThemeFont(const ControlFontStyleRec& inStyle)
{
    // The font flag wins over the theme id flag: with both set, the number is read as a meta font.
    // Without either, the style names no font.
    if (!Uses(inStyle, kControlUseFontMask))
        return Uses(inStyle, kControlUseThemeFontIDMask) ? std::optional<ThemeFontID>(inStyle.font) : std::nullopt;
    switch (inStyle.font) {
    case kControlFontBigSystemFont: return kThemeSystemFont;
    case kControlFontSmallSystemFont: return kThemeSmallSystemFont;
    case kControlFontSmallBoldSystemFont: return kThemeSmallEmphasizedSystemFont;
    case kControlFontViewSystemFont: return kThemeViewsFont;
    case kControlFontMiniSystemFont: return kThemeMiniSystemFont;
    // Ordinary font numbers end up here, and so does the window font, which ApplyFont handles on
    // its own.
    default: return std::nullopt;
    }
}

ThemeFontID ThemeFontOfStyle(const ControlFontStyleRec& inStyle)
{
    // A small system font with a size flag, for example, gives kThemeCurrentPortFont, so that the
    // text is drawn with what ApplyStyle has put in the port.
    if ((inStyle.flags & ~kFlagsThatThemeFontsAllow) != 0)
        return kThemeCurrentPortFont;
    if (Uses(inStyle, kControlUseFontMask | kControlUseThemeFontIDMask))
        return NamedThemeFont(inStyle).value_or(kThemeCurrentPortFont);
    // The style sets just colours or justification here, and a compatibility switch decides
    // between the port's font and the system font.
    return ShouldNotUseSystemFontWhenNoneSpecifiedCalculatingControlFont() ? kThemeCurrentPortFont : kThemeSystemFont;
}

/// Returns whether the font came with a face and a size of its own.
bool ApplyFont(ControlRef inControl, const ControlFontStyleRec& inStyle)
{
    const auto named = NamedThemeFont(inStyle);
    // A style that names no font still gets the system font, but returns false, so that its own
    // face and size may be applied over it.
    if (named || !Uses(inStyle, kControlUseFontMask)) {
        UseThemeFont(named.value_or(kThemeSystemFont), smSystemScript);
        return named.has_value();
    }
    if (inStyle.font == kControlFontWindowFont) {
        UseWindowFont(inControl);
        return true;
    }
    // An ordinary font number sets the family and nothing else, so face and size are left to the
    // style.
    TextFont(inStyle.font);
    return false;
}

void ApplyStyle(ControlRef inControl, const ControlFontStyleRec& inStyle)
{
    // A theme or window font keeps its own face and size unless the style asks to add to it. A
    // small system font with size 14 therefore ignores the 14 without kControlAddToMetaFontMask.
    if (!ApplyFont(inControl, inStyle) || Uses(inStyle, kControlAddToMetaFontMask)) {
        if (Uses(inStyle, kControlUseFaceMask))
            TextFace(inStyle.style);
        // With the add flag the size is a difference: 2 with a default of 12 gives 14.
        if (Uses(inStyle, kControlUseSizeMask))
            TextSize(inStyle.size + (Uses(inStyle, kControlAddFontSizeMask) ? DefaultFontSize() : 0));
    }
    if (Uses(inStyle, kControlUseModeMask))
        TextMode(inStyle.mode);
    if (Uses(inStyle, kControlUseForeColorMask)) {
        // A solid pattern makes the pen lay down the pure foreground colour; one left over from
        // earlier drawing would mix in the background. The white background pattern below does the
        // same for erasing.
        PenPat(&kBlackPattern);
        RGBForeColor(&inStyle.foreColor);
    }
    if (Uses(inStyle, kControlUseBackColorMask)) {
        BackPat(&kWhitePattern);
        RGBBackColor(&inStyle.backColor);
    }
}

bool IsScaledByApplication(WindowRef inWindow)
{
    PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
    float factor = 1;
    // No window counts as not scaled, and so does a scale mode that cannot be read.
    return inWindow != nullptr && PX_VERIFY(PxWindowGetScaleMode(inWindow, &mode, &factor)) == noErr
        && mode == kPxWindowScaleModeApplicationScaled;
}

}

ThemeFontID CalculateControlThemeFont(const ControlFontStyleRec* inStyle)
{
    return inStyle != nullptr && inStyle->flags != 0 ? ThemeFontOfStyle(*inStyle) : ThemeFontID(kThemeSystemFont);
}

OSStatus CalculateControlFont(ControlRef inControl, GrafPtr inCurrentPort, const ControlFontStyleRec* inStyle,
    bool inConsiderWindowFont, ThemeFontID* outThemeFont, SInt16* outJustification, FontState* outSavedState)
{
    PX_CHECK(outThemeFont != NULL);
    PX_CHECK(!inConsiderWindowFont || IsValidControlHandle(inControl));
    PX_CHECK(inCurrentPort != NULL || (outSavedState == NULL && !inConsiderWindowFont));
    // The font calls below take no port and act on the current one, so the port passed in must be
    // that one.
    PX_CHECK(inCurrentPort == NULL || inCurrentPort == GetSkGlobalsThePort());
    // The old font must be saved before anything below changes it, or the caller would put back
    // the new one.
    if (outSavedState != nullptr && inCurrentPort != nullptr)
        SavePortFontState(inCurrentPort, outSavedState);

    ThemeFontID font = CalculateControlThemeFont(inStyle);
    SInt16 justification = kThemeTextFlushDefault;
    // A style with any flag set wins over the window font, which is considered only when the style
    // is null or empty.
    if (inStyle != nullptr && inStyle->flags != 0) {
        ApplyStyle(inControl, *inStyle);
        if (Uses(*inStyle, kControlUseJustMask))
            justification = inStyle->just;
    } else if (inConsiderWindowFont) {
        font = kThemeCurrentPortFont;
        UseWindowFont(inControl);
    } else {
        // With neither style nor window font, the port is reset, so that the text does not depend
        // on what was drawn there before.
        constexpr FontState kPlain { .font = 0, .size = 0, .face = 0, .mode = srcOr };
        RestoreFontState(&kPlain);
    }
    StoreIfWanted(outThemeFont, font);
    StoreIfWanted(outJustification, justification);
    return noErr;
}

OSStatus CalculateControlTextInfo(ControlRef inControl, GrafPtr inCurrentPort, const ControlFontStyleRec* inStyle,
    bool inConsiderWindowFont, ControlPartCode inPressablePart, PxThemeTextInfo* outTextInfo, FontState* outSavedState)
{
    PX_REQUIRE(outTextInfo != NULL, nullptr, paramErr);
    ThemeFontID font = kThemeSystemFont;
    SInt16 just = kThemeTextFlushDefault;
    PX_TRY(CalculateControlFont(inControl, inCurrentPort, inStyle, inConsiderWindowFont, &font, &just, outSavedState),
        "CalculateControlTextInfo_CantGetControlFont");

    PxThemeTextInfo& info = *outTextInfo;
    info.version = 0;
    info.state = CalculateThemeDrawStateForControl(inControl, inPressablePart);
    info.fontID = font;
    // Right and centred are matched by value; all else, the default justification included, is
    // flush left.
    info.horizontalFlushness = just == kThemeTextFlushRight ? kPxThemeTextHorizontalFlushRight
        : just == kThemeTextCentered                        ? kPxThemeTextHorizontalFlushCenter
                                                            : kPxThemeTextHorizontalFlushLeft;
    info.verticalFlushness = kPxThemeTextVerticalFlushTop;
    info.options = kPxThemeTextBoxOptionAlwaysAntialias | kPxThemeTextBoxOptionOnePointWider;
    SetBits(info.options, kPxThemeTextBoxOptionScaled, IsScaledByApplication(GetControlOwner(inControl)));
    info.truncationPosition = kPxThemeTextTruncationNone;
    info.truncationMaxLines = 0;
    return noErr;
}

void UseWindowFont(ControlRef inControl)
{
    const WindowRef window = GetControlOwner(inControl);
    const GrafPtr port = window != nullptr ? GetWindowPort(window) : nullptr;
    // If the window's port is the current one, its font is already in place. With no window the
    // font is left alone as well, and only the text mode below is set.
    if (port != nullptr && port != GetSkGlobalsThePort()) {
        TextFont(GetPortTextFont(port));
        TextSize(GetPortTextSize(port));
        TextFace(GetPortTextFace(port));
    }
    TextMode(srcOr);
}
