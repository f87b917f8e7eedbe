// Decoding requests for buttons, and measuring buttons by their layouts.

#include "Appearance/DataEngine/ButtonParameters.h"

#include "Appearance/AppearanceCore/PixMapList.h"
#include "Appearance/AppearanceCore/ThemeMetricValues.h"

namespace {

enum : UInt16 {
    kTransitionChecked = 1 << 0,
    kTransitionMixed = 1 << 1,
    kTransitionClear = 1 << 4,
    kTransitionPressed = 1 << 5,
};

/// What a family makes of a request's value.
enum class Values {
    kNone,
    kOnOrMixed,
    kOnUnlessZero,
    kOnOnly
};

/// The ids of the buttons' layouts; a right-to-left layout follows its usual one. A tall layout serves a button
/// higher than the metric's height, a small one a lower button.
enum : SInt16 {
    kPushButtonLayout = 571,
    kSmallPushButtonLayout = 503,
    kTallPushButtonLayout = 500,
    kMiniPushButtonLayout = 570,
    kMetalPushButtonLayout = 580,
    kSmallMetalPushButtonLayout = 581,
    kTallMetalPushButtonLayout = 582,
    kCheckBoxLayout = 510,
    kSmallCheckBoxLayout = 512,
    kMiniCheckBoxLayout = 574,
    kRadioButtonLayout = 515,
    kSmallRadioButtonLayout = 517,
    kMiniRadioButtonLayout = 575,
    kBevelButtonLayout = 533,
    kRoundedBevelButtonLayout = 531,
    kArrowButtonLayout = 525,
    kSmallArrowButtonLayout = 572,
    kMiniArrowButtonLayout = 579,
    kPopupButtonLayout = 520,
    kSmallPopupButtonLayout = 522,
    kMiniPopupButtonLayout = 576,
    kDisclosureButtonLayout = 550,
    kIncDecButtonLayout = 540,
    kMiniIncDecButtonLayout = 578,
    kListHeaderButtonLayout = 605,
    kRoundButtonLayout = 555,
    kComboBoxLayout = 560,
    kSmallComboBoxLayout = 565,
    kMiniComboBoxLayout = 577,
};

constexpr SInt16 kDisclosureFramesID = 1026;
constexpr UInt16 kDisclosureMilliseconds = 80;

constexpr sTransitionSpec Turning(UInt16 inFrom, UInt16 inTo, UInt16 inFirstFrame)
{
    return { inFrom, inTo, inFirstFrame, UInt16(inFirstFrame + 1), kTypePixMapList, kDisclosureFramesID, 0,
        kDisclosureMilliseconds };
}
constexpr sTransitionSpec kRightDisclosureTransitions[] = { Turning(0, kTransitionChecked, 0),
    Turning(kTransitionChecked, 0, 2) };
constexpr sTransitionSpec kLeftDisclosureTransitions[] = { Turning(0, kTransitionChecked, 5),
    Turning(kTransitionChecked, 0, 7) };

ThemeButtonValue CheckedState(ThemeButtonValue inValue, Values inValues)
{
    if (inValues == Values::kNone || inValue == kThemeButtonOff)
        return kThemeButtonOff;
    if (inValue == kThemeButtonOn || inValues == Values::kOnUnlessZero)
        return kThemeButtonOn;
    return inValues == Values::kOnOrMixed ? kThemeButtonMixed : kThemeButtonOff;
}

BaseButtonInfo GetButtonAttributes(
    SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo, Values inValues, bool inHasHalves = false)
{
    // By variety; then off, on and mixed.
    constexpr LayoutState kStates[][3] = { { 0, 7, 8 }, { 1, 10, 11 }, { 3, 12, 13 }, { 5, 5, 5 }, { 3, 12, 13 },
        { 2, 14, 15 } };
    const TThemeDrawState& state = inInfo.State();
    const ThemeButtonAdornment adornment = inInfo.Original()->adornment;
    const ThemeButtonValue checked = CheckedState(inInfo.Original()->value, inValues);

    BaseButtonInfo button { .idLayout = inLayoutID,
        .transitionState = checked,
        .iLabelColor = state.BlackContent() ? kThemeTextColorDialogActive : kThemeTextColorDialogInactive,
        .layoutState = kStates[state.Variety()][checked] };
    SetBits(button.attributes, kLayoutAttributeFocus, (adornment & kThemeAdornmentFocus) && state.CanFocus());
    SetBits(button.attributes, kButtonAttributeSmall, adornment & kThemeAdornmentIndicatorOnly);
    SetBits(button.transitionState, kTransitionClear, state.Variety() == kThemeImageVarietyClear);
    SetBits(button.transitionState, kTransitionPressed, state.Variety() == kThemeImageVarietyPressed);
    if (inHasHalves && (state.PressedBits() & kThemeDrawStateBitPressedDown)) {
        button.layoutState = kButtonStatePressedOther;
        button.transitionState |= kTransitionClear;
    }
    return button;
}

bool IsPressed(const TThemeButtonDrawInfo& inInfo)
{
    return inInfo.State().Variety() == kThemeImageVarietyPressed;
}

BaseButtonInfo DecodePushButtonParms(SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo, bool inCanBeDefault = true)
{
    BaseButtonInfo button = GetButtonAttributes(inLayoutID, inInfo, Values::kNone);
    if (inCanBeDefault && (inInfo.Original()->adornment & kThemeAdornmentDefault)) {
        if (IsPressed(inInfo))
            button.layoutState = kButtonStatePressedOther;
        else if (!(inInfo.State().StateBits() & (kThemeDrawStateBitInactive | kThemeDrawStateBitDisabled)))
            button.layoutState = kButtonStateDefault;
    }
    if (IsPressed(inInfo))
        button.iLabelColor = kThemeTextColorPushButtonPressed;
    else
        button.iLabelColor =
            inInfo.State().BlackContent() ? kThemeTextColorPushButtonActive : kThemeTextColorPushButtonInactive;
    return button;
}

BaseButtonInfo DecodeRadioCheckParms(SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo, bool inIsCheckBox)
{
    BaseButtonInfo button = GetButtonAttributes(inLayoutID, inInfo, Values::kOnOrMixed);
    button.indicatorOnly = inInfo.Original()->adornment & kThemeAdornmentMarkOnly;
    if (ThemeCheckBoxStyle style {};
        inIsCheckBox && GetThemeCheckBoxStyle(&style) == noErr && style == kThemeCheckBoxCross)
        button.attributes |= kButtonAttributeAlternate;
    return button;
}

BaseButtonInfo DecodeBevelButtonParms(SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo)
{
    BaseButtonInfo button = GetButtonAttributes(inLayoutID, inInfo, Values::kOnOrMixed);
    const bool isSet = inInfo.Original()->value != kThemeButtonOff;
    if (IsPressed(inInfo))
        button.iLabelColor = kThemeTextColorBevelButtonPressed;
    else if (inInfo.State().BlackContent())
        button.iLabelColor = isSet ? kThemeTextColorBevelButtonStickyActive : kThemeTextColorBevelButtonActive;
    else
        button.iLabelColor = isSet ? kThemeTextColorBevelButtonStickyInactive : kThemeTextColorBevelButtonInactive;
    return button;
}

BaseButtonInfo DecodeArrowButtonParms(SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo)
{
    constexpr std::pair<ThemeButtonAdornment, LayoutAttributes> kArrows[] = {
        { kThemeAdornmentArrowLeft, kButtonAttributeLeft },
        { kThemeAdornmentArrowDown, kButtonAttributeDown },
        { kThemeAdornmentArrowUpAndDown, kButtonAttributeUp | kButtonAttributeDown },
        { kThemeAdornmentArrowUp, kButtonAttributeUp },
    };
    BaseButtonInfo button = GetButtonAttributes(inLayoutID, inInfo, Values::kNone);
    for (const auto& [adornment, attributes] : kArrows) {
        if (inInfo.Original()->adornment & adornment)
            button.attributes |= attributes;
    }
    return button;
}

BaseButtonInfo DecodeDisclosureParms(
    SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo, ThemeButtonValue inPreviousValue)
{
    constexpr LayoutState kHalfTurnedState = 20;
    const PxThemeButtonDrawInfo& info = *inInfo.Original();
    BaseButtonInfo button = GetButtonAttributes(inLayoutID, inInfo, Values::kOnOnly);
    button.indicatorOnly = info.adornment & kThemeAdornmentMarkOnly;
    SetBits(button.attributes, kButtonAttributeLeft, info.value == kThemeDisclosureLeft);

    const bool isHalfTurned = inPreviousValue == kNoPreviousValue && (info.adornment & kThemeAdornmentArrowDown)
        && (info.adornment & (kThemeAdornmentArrowLeft | kThemeAdornmentDisclosureFrame));
    const bool isLeft = (info.value == kThemeDisclosureDown ? inPreviousValue : info.value) == kThemeDisclosureLeft;
    if (isHalfTurned)
        button.layoutState = kHalfTurnedState;
    else if (PixMapListRec frames; GetPixMapList(kDisclosureFramesID, &frames) == noErr)
        button.transition = isLeft ? kLeftDisclosureTransitions : kRightDisclosureTransitions;
    return button;
}

BaseButtonInfo DecodeListHeaderButtonParms(SInt16 inLayoutID, const TThemeButtonDrawInfo& inInfo)
{
    constexpr std::pair<LayoutState, LayoutState> kHeaderStates[] = { { 1, 3 }, { 2, 2 }, { 3, 1 }, { 7, 4 }, { 10, 7 },
        { 12, 5 }, { 14, 6 } };
    constexpr int kFirstHeaderAdornmentBit = 6;
    constexpr LayoutAttributes kHeaderAttributes = 0xF;
    const BaseButtonInfo common = GetButtonAttributes(inLayoutID, inInfo, Values::kOnUnlessZero);
    BaseButtonInfo header { .idLayout = inLayoutID,
        .iLabelColor = common.iLabelColor,
        .attributes = inInfo.Original()->adornment >> kFirstHeaderAdornmentBit & kHeaderAttributes };
    for (const auto& [usual, own] : kHeaderStates) {
        if (usual == common.layoutState)
            header.layoutState = own;
    }
    return header;
}

BaseButtonInfo With(BaseButtonInfo inButton, LayoutAttributes inAttributes)
{
    inButton.attributes |= inAttributes;
    return inButton;
}

std::optional<BaseButtonInfo> Decode(
    ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, float inHeight, ThemeButtonValue inPreviousValue)
{
    const auto directed = [&](SInt16 inID) {
        return SInt16(inID + ((inInfo.Original()->adornment & kThemeAdornmentRightToLeft) != 0));
    };
    const auto plain = [&](SInt16 inID) { return GetButtonAttributes(inID, inInfo, Values::kNone); };
    const auto halves = [&](SInt16 inID) { return GetButtonAttributes(inID, inInfo, Values::kNone, true); };
    const auto byHeight = [&](ThemeMetric inMetric, SInt16 inLower, SInt16 inEqual, SInt16 inHigher) {
        const auto usual = static_cast<float>(MetricValue(inMetric));
        return inHeight < usual ? inLower : inHeight == usual ? inEqual : inHigher;
    };

    switch (inKind) {
    case kThemePushButton:
    case kThemePushButtonMetalSmall:
    case kThemeOldSmallRoundButton:
        return DecodePushButtonParms(
            byHeight(kThemeMetricPushButtonHeight, kSmallPushButtonLayout, kPushButtonLayout, kTallPushButtonLayout),
            inInfo);
    case kThemePushButtonNormal: return DecodePushButtonParms(kPushButtonLayout, inInfo);
    case kThemePushButtonSmall: return DecodePushButtonParms(kSmallPushButtonLayout, inInfo);
    case kThemePushButtonMini: return DecodePushButtonParms(kMiniPushButtonLayout, inInfo);
    case kThemePushButtonMetal:
    case kThemeOldPushButtonMetal:
        return DecodePushButtonParms(byHeight(kThemeMetricMetalPushButtonHeight, kSmallMetalPushButtonLayout,
                                         kMetalPushButtonLayout, kTallMetalPushButtonLayout),
            inInfo, false);
    case kThemeCheckBox: return DecodeRadioCheckParms(directed(kCheckBoxLayout), inInfo, true);
    case kThemeSmallCheckBox: return DecodeRadioCheckParms(directed(kSmallCheckBoxLayout), inInfo, true);
    case kThemeMiniCheckBox: return DecodeRadioCheckParms(kMiniCheckBoxLayout, inInfo, true);
    case kThemeRadioButton: return DecodeRadioCheckParms(directed(kRadioButtonLayout), inInfo, false);
    case kThemeSmallRadioButton: return DecodeRadioCheckParms(directed(kSmallRadioButtonLayout), inInfo, false);
    case kThemeMiniRadioButton: return DecodeRadioCheckParms(kMiniRadioButtonLayout, inInfo, false);
    case kThemeBevelButton:
    case kThemeSmallBevelButton:
    case kThemeLargeBevelButton: return DecodeBevelButtonParms(kBevelButtonLayout, inInfo);
    case kThemeRoundedBevelButton: return DecodeBevelButtonParms(kRoundedBevelButtonLayout, inInfo);
    case kThemeArrowButton: return DecodeArrowButtonParms(kArrowButtonLayout, inInfo);
    case kThemeArrowButtonSmall: return DecodeArrowButtonParms(kSmallArrowButtonLayout, inInfo);
    case kThemeArrowButtonMini: return DecodeArrowButtonParms(kMiniArrowButtonLayout, inInfo);
    case kThemePopupButton:
        return plain(directed(
            byHeight(kThemeMetricPopupButtonHeight, kSmallPopupButtonLayout, kPopupButtonLayout, kPopupButtonLayout)));
    case kThemePopupButtonNormal: return plain(directed(kPopupButtonLayout));
    case kThemePopupButtonSmall: return plain(directed(kSmallPopupButtonLayout));
    case kThemePopupButtonMini: return plain(kMiniPopupButtonLayout);
    case kThemeDisclosureButton: return DecodeDisclosureParms(kDisclosureButtonLayout, inInfo, inPreviousValue);
    case kThemeIncDecButton: return halves(kIncDecButtonLayout);
    case kThemeIncDecButtonSmall: return With(halves(kIncDecButtonLayout), kButtonAttributeSmall);
    case kThemeIncDecButtonMini: return halves(kMiniIncDecButtonLayout);
    case kThemeListHeaderButton: return DecodeListHeaderButtonParms(kListHeaderButtonLayout, inInfo);
    case kThemeRoundButton: return plain(kRoundButtonLayout);
    case kThemeLargeRoundButton: return With(plain(kRoundButtonLayout), kButtonAttributeLarge);
    case kThemeSmallRoundButton:
    case kThemeOldPushButtonMetalSmall: return With(plain(kRoundButtonLayout), kButtonAttributeAlternate);
    case kThemeComboBox: return plain(kComboBoxLayout);
    case kThemeComboBoxSmall: return plain(kSmallComboBoxLayout);
    case kThemeComboBoxMini: return plain(kMiniComboBoxLayout);
    }
    return std::nullopt;
}

constexpr struct FocusOutset {
    ThemeButtonKind kind;
    SInt16 left, top, right, bottom;
    SInt16 minimumHeight = 0;
    bool needsRegion = false;
} kFocusOutsets[] = {
    { kThemeCheckBox, 1, 0, 0, 0, 20 },
    { kThemeRadioButton, 1, 3, 1, 3, 22 },
    { kThemeArrowButton, 0, 1, 0, 0 },
    { kThemeRoundedBevelButton, 0, 1, 0, 0 },
    { kThemePopupButton, 0, 1, 1, 0 },
    { kThemePopupButtonNormal, 0, 1, 1, 0 },
    { kThemeDisclosureButton, 1, 0, 0, 0 },
    { kThemeIncDecButton, 0, 2, 0, 0 },
    { kThemeRoundButton, 0, 1, 0, 0, 0, true },
    { kThemeLargeRoundButton, 0, 2, 0, 0, 0, true },
    { kThemeSmallCheckBox, 2, 0, 0, 0, 18 },
    { kThemeSmallRadioButton, 2, 0, 2, 0, 21 },
    { kThemeMiniCheckBox, 3, 3, 3, 3, 10 },
    { kThemeMiniRadioButton, 3, 0, 3, 0, 17 },
    { kThemeIncDecButtonSmall, 0, 0, 2, 1 },
    { kThemePushButtonMini, 2, 3, 2, 2 },
};

void MakeRoomForFocus(ThemeButtonDrawParam& ioButton, RgnHandle ioRegion)
{
    const auto* found = std::ranges::find(kFocusOutsets, ioButton.kind, &FocusOutset::kind);
    if (found == std::end(kFocusOutsets) || (found->needsRegion && ioRegion == nullptr))
        return;
    FocusOutset outset = *found;
    DwRect& bounds = ioButton.rBounds;
    if (const SInt64 lacking = SInt64 { outset.minimumHeight } - ToSInt32(bounds.size.height);
        outset.minimumHeight != 0 && lacking > 0) {
        outset.top = static_cast<SInt16>(lacking / 2);
        outset.bottom = static_cast<SInt16>(lacking - outset.top);
    }
    bounds = { { bounds.origin.x - outset.left, bounds.origin.y - outset.top },
        { bounds.size.width + outset.left + outset.right, bounds.size.height + outset.top + outset.bottom } };
    if (ioRegion != nullptr && (ioButton.kind == kThemePopupButton || ioButton.kind == kThemePopupButtonNormal))
        UnionRgn(ioRegion, OwnedRegion(DwRectToRect(bounds)), ioRegion);
}

}

LayoutRequest ThemeButtonDrawParam::LargestRequest() const
{
    constexpr LayoutState kLargestState = 18;
    return { layout, rButton, attributes, { kind == kThemeListHeaderButton ? 0 : kLargestState } };
}

OSStatus SetupButtonParms(ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, const DwRect& inRect,
    ThemeButtonDrawParam* outButton, ThemeButtonValue inPreviousValue)
{
    const auto decoded = Decode(inKind, inInfo, inRect.size.height, inPreviousValue);
    PX_REQUIRE(decoded, "CantDecodeParms", paramErr);
    *outButton = { *decoded, inKind, &inInfo, ThemeLayoutRef::WithID(decoded->idLayout), inRect, inRect, inRect };
    return outButton->layout ? OSStatus(noErr) : resNotFound;
}

OSStatus CalcButtonLabel(ThemeButtonDrawParam& ioButton)
{
    const LayoutRegion region =
        ioButton.kind == kThemeListHeaderButton ? LayoutRegion(kLayoutRegionContent) : LayoutRegion(kButtonLabelRegion);
    PX_PROPAGATE(LayoutEngine::RectLayout(ioButton.Request(), region, &ioButton.rLabel));
    const float inset = ioButton.kind == kThemeBevelButton ? 1 : ioButton.kind == kThemeLargeBevelButton ? 2 : 0;
    DwRect& label = ioButton.rLabel;
    label = { { label.origin.x + inset, label.origin.y + inset },
        { std::max(0.0f, label.size.width - 2 * inset), std::max(0.0f, label.size.height - 2 * inset) } };
    return noErr;
}

OSStatus CalcButtonBounds(ThemeButtonDrawParam& ioButton, RgnHandle outRegion)
{
    ioButton.rBounds = ioButton.rButton;
    if (outRegion == nullptr) {
        PX_PROPAGATE(LayoutEngine::RectLayout(ioButton.Request(), ioButton.Region(), &ioButton.rBounds));
    } else {
        CopyRgn(OwnedRegion(DwRectToRect(ioButton.rButton)), outRegion);
        PX_PROPAGATE(LayoutEngine::RegionLayout(ioButton.LargestRequest(), ioButton.Region(), true, outRegion));
        ioButton.rBounds = ToPxRect(BoundsOf(outRegion));
    }
    if (ioButton.Adornment() & kThemeAdornmentFocus)
        MakeRoomForFocus(ioButton, outRegion);
    return noErr;
}

namespace DataEngine {

OSStatus GetButtonBackgroundBounds(
    const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, DwRect* outBounds)
{
    ThemeButtonDrawParam button;
    PX_PROPAGATE(SetupButtonParms(inKind, inInfo, inRect, &button));
    PX_TRY(CalcButtonBounds(button), "ButtonBoundsCalcFailed");
    *outBounds = button.rBounds;
    return noErr;
}

OSStatus GetButtonContentBounds(
    const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, DwRect* outBounds)
{
    ThemeButtonDrawParam button;
    PX_TRY(SetupButtonParms(inKind, inInfo, inRect, &button), "ButtonLabelSetupFailed");
    PX_TRY(CalcButtonLabel(button), "ButtonLabelCalcFailed");
    *outBounds = button.rLabel;
    return noErr;
}

OSStatus GetButtonRegion(
    const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, RgnHandle outRegion)
{
    constexpr SInt16 kFocusOutset = 3;
    ThemeButtonDrawParam button;
    PX_PROPAGATE(SetupButtonParms(inKind, inInfo, inRect, &button));
    PX_TRY(LayoutEngine::RegionLayout(button.Request(), button.Region(), true, outRegion), "ButtonRgnCalcFailed");
    if (button.attributes & kLayoutAttributeFocus)
        InsetRgn(outRegion, -kFocusOutset, -kFocusOutset);
    return noErr;
}

}
