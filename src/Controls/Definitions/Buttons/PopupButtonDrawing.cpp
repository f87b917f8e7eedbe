// The pop-up button's layout, its optimal size and its drawing.

#include "Controls/Definitions/Buttons/MenuItemIcon.h"
#include "Controls/Definitions/Buttons/PxPopupButton.h"
#include "LowMem/FontInput.h"

#include <Platform/Scripts.h>
#include <Plexa/International.h>

#include <cmath>

namespace {

constexpr SInt16 kLabelGap = 3;
constexpr SInt16 kVerticalPadding = 3;
constexpr float kIconGap = 2;
constexpr float kGroupTitleInset = 12;
constexpr float kGroupOverhang = 3;
constexpr SInt32 kNormalHeight = 20, kSmallHeight = 17, kMiniHeight = 15;

SInt16 ArrowWidthForHeight(float inHeight)
{
    constexpr SInt16 kNarrow = 16, kMedium = 19;
    return inHeight < kNarrow ? kNarrow : inHeight < kMedium ? kMedium : kWidePopupArrowWidth;
}

bool IsUsingSystemFont(ThemeFontID inFont)
{
    if (inFont == kThemeSystemFont || inFont == kThemeSmallSystemFont || inFont == kThemeMiniSystemFont)
        return true;
    const SInt16 family = GetPortTextFont(GetSkGlobalsThePort()), size = GetPortTextSize(GetSkGlobalsThePort());
    return (family == 0 || family == LMGetSysFontFam()) && (size == 0 || size == LMGetSysFontSize());
}

/// Takes a width from the side where lines begin, and returns that piece.
PxRect SliceLeading(PxRect& ioRect, float inWidth)
{
    PxRect piece = ioRect;
    piece.size.width = inWidth;
    ioRect.size.width -= inWidth;
    if (IsRightToLeft())
        piece.origin.x += ioRect.size.width;
    else
        ioRect.origin.x += inWidth;
    return piece;
}

void CenterVertically(PxRect& ioRect, float inHeight)
{
    ioRect.origin.y += (ioRect.size.height - inHeight) / 2;
    ioRect.size.height = inHeight;
}

}

PxPopupButton::PopupFont::PopupFont(const PxPopupButton& inButton, Purpose inPurpose)
    : ControlText(inButton, inButton.fFontStyle, kControlPopupButtonPart, inPurpose)
{
    _GetDefaultMenuFont(&fSavedMenuFont);
    MenuFontSpec font {};
    if (info.fontID == kThemeCurrentPortFont) {
        font.fontType = kMenuFontSketcha;
        font.u.skFont = { GetPortTextFont(GetSkGlobalsThePort()), GetPortTextSize(GetSkGlobalsThePort()) };
    } else {
        font.fontType = kMenuFontTheme;
        font.u.themeFont = info.fontID == kThemeSystemFont ? ThemeFontID { kThemeMenuItemFont } : info.fontID;
    }
    _SetDefaultMenuFont(&font);
}

void PxPopupButton::InvalidateLayout()
{
    fLayout.reset();
    ReshapeStructure();
}

void PxPopupButton::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect& inNewFrame)
{
    InvalidateLayout();
    fIndicatorWidth = ArrowWidthForHeight(inNewFrame.size.height);
}

void PxPopupButton::TitleChangedSelf()
{
    InvalidateLayout();
    Invalidate();
}

const PxPopupButton::Layout& PxPopupButton::LayoutIfNecessary()
{
    if (fLayout && !(IsGroupBox() && fMenu != nullptr && IsMenuSizeInvalid(fMenu)))
        return *fLayout;

    std::optional<PxSize> title;
    if ((fLabelWidth != 0 || fMeasuresLabel) && !IsNullOrEmpty(GetTitle()))
        title = PopupFont(*this, ControlText::kMeasuring).Measure(GetTitle());
    if (fMeasuresLabel)
        fLabelWidth = title ? ToCoordinate(std::ceil(title->width)) + kLabelGap : 0;

    float baseline = 0;
    const PxSize size = GetOptimalSizeInternal(&baseline);
    Layout layout { .label = {}, .button = {}, .buttonAndLabel = GetBounds(), .groupFrame = {} };
    if (IsGroupBox())
        LayOutInGroup(layout, size, baseline);
    else
        layout.buttonAndLabel.size.height = size.height;
    layout.button = layout.buttonAndLabel;
    layout.label = SliceLeading(layout.button, fLabelWidth);
    if (title)
        CenterVertically(layout.label, std::ceil(title->height));
    return fLayout.emplace(layout);
}

void PxPopupButton::LayOutInGroup(Layout& ioLayout, PxSize inSize, float inBaseline) const
{
    ioLayout.groupFrame = GetBounds();
    if (!(inSize.width > 0 && inSize.height > 0))
        return;
    const float shift = ForSize<float>(GetSizeInternal(), 1, 2, 1);
    const float rise = ForSize<float>(GetSizeInternal(), 4, 3, 3);
    PxRect room = DwRectOffset(DwRectInset(GetBounds(), kGroupTitleInset, 0), shift, 0);
    ioLayout.buttonAndLabel = SliceLeading(room, std::min(std::floor(inSize.width), room.size.width));
    ioLayout.buttonAndLabel.size.height = inSize.height;
    const float top = std::floor(inSize.height + inBaseline - 1 - rise);
    ioLayout.groupFrame.origin.y += top;
    ioLayout.groupFrame.size.height -= top;
}

bool PxPopupButton::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    LayoutIfNecessary();
    *outSize = GetOptimalSizeInternal(outBaseline);
    return true;
}

PxSize PxPopupButton::GetOptimalSizeInternal(float* outBaseline)
{
    const Rect bounds = GetSkBounds();
    const PopupFont text(*this, ControlText::kMeasuring);
    FontInfo font {};
    PX_VERIFY(GetThemeFontInfo(text.info.fontID, GetApplicationTextEncoding(), text.info.state, &font));
    // A group box's bounds are the whole group, so even without a menu its pop-up is measured from its font.
    if (fMenu == nullptr && !IsGroupBox()) {
        StoreIfWanted(outBaseline, font.ascent - RectHeight(bounds));
        return DwSizeMake(RectWidth(bounds), AdjustToMinimumHeight(RectHeight(bounds), 0, text.info.fontID));
    }

    SInt32 iconHeight = 0;
    for (MenuItemIndex item = fMenu != nullptr ? CountMenuItems(fMenu) : 0; item > 0; --item)
        iconHeight = std::max(iconHeight, ToSInt32(MenuItemIcon(fMenu, item).GetSize().height));
    const SInt32 contentHeight = std::max<SInt32>(font.ascent + font.descent + font.leading, iconHeight);
    const SInt32 height =
        AdjustToMinimumHeight(contentHeight + fExtraHeight + kVerticalPadding, iconHeight, text.info.fontID);
    const SInt16 menuWidth = fMenu != nullptr ? GetMenuWidthSmartRecalc() : 0;
    StoreIfWanted(outBaseline, ((height - font.ascent - font.descent) >> 1) + font.ascent - height);
    return DwSizeMake(
        menuWidth > 0 ? menuWidth + fLabelWidth + ArrowWidthForHeight(height) : RectWidth(bounds), height);
}

SInt32 PxPopupButton::AdjustToMinimumHeight(SInt32 inHeight, SInt32 inIconHeight, ThemeFontID inFont) const
{
    SInt32 height = 0;
    if (GetSizeInternal() != kControlSizeAuto)
        height = MetricValue(ForSize(GetSizeInternal(), kThemeMetricPopupButtonHeight,
            kThemeMetricSmallPopupButtonHeight, kThemeMetricMiniPopupButtonHeight));
    else if (!IsUsingSystemFont(inFont) || inFont == kThemeMiniSystemFont)
        height = std::max(inHeight, kMiniHeight);
    else
        height = std::max(inHeight, inFont == kThemeSmallSystemFont ? kSmallHeight : kNormalHeight);
    return height < kNormalHeight && inIconHeight > 0 ? height + (height & 1) : height;
}

SInt16 PxPopupButton::GetMenuWidthSmartRecalc() const
{
    if (IsMenuSizeInvalid(fMenu))
        CalcMenuSize(fMenu);
    return GetMenuWidth(fMenu);
}

OSStatus PxPopupButton::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    PxRect area = GetBounds();
    if (inPart == kControlPopupButtonPart) {
        area = LayoutIfNecessary().button;
    } else if (inPart == kControlContentMetaPart) {
        if (!IsGroupBox())
            return kInvalidPartCodeErr;
        GetGroupBoxContentRect(
            fGroupStyle == kPrimaryGroup, false, GetSizeInternal(), &area, &LayoutIfNecessary().buttonAndLabel, &area);
    } else if (inPart != kControlStructureMetaPart) {
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    } else if (IsGroupBox()) {
        area.origin.y -= kGroupOverhang;
        area.size.height += kGroupOverhang;
    } else {
        return AnswerPlainStructure(ioRegion, outShape);
    }
    return AnswerPartShape(area, ioRegion, outShape);
}

OSStatus PxPopupButton::AnswerPlainStructure(RgnHandle ioRegion, PxShapeRef* outShape)
{
    const Layout layout = LayoutIfNecessary();
    const OwnedRegion button(ToSkRect(BackgroundBounds(layout.button, GetThemeButtonDrawInfo())));
    PX_REQUIRE(button != nullptr, "CantAllocateButtonShape", memFullErr);
    const OwnedRegion title(ToSkRect(layout.label));
    PX_REQUIRE(title != nullptr, "CantAllocateTitleShape", memFullErr);
    UnionRgn(button, title, button);
    PX_REQUIRE(SkError() == noErr, "CantAllocateTotalShape", memFullErr);
    if (ioRegion != nullptr) {
        CopyRgn(button, ioRegion);
        PX_REQUIRE(SkError() == noErr, "CantAllocateTotalShape", memFullErr);
        return noErr;
    }
    *outShape = PxShapeCreateWithSkRgn(button);
    PX_REQUIRE(*outShape != nullptr, "CantAllocateTotalShape", memFullErr);
    return noErr;
}

PxThemeButtonDrawInfo PxPopupButton::GetThemeButtonDrawInfo()
{
    ControlSize size = GetSizeInternal();
    PxThemeButtonDrawInfo info = MakeDirectedDrawInfo(IsNormalSmallOrMini(size)
            ? ForSize(size, kThemePopupButtonNormal, kThemePopupButtonSmall, kThemePopupButtonMini)
            : kThemePopupButton);
    const PxSize button = LayoutIfNecessary().button.size;
    if (!IsNormalSmallOrMini(size) && button.height < MetricValue(kThemeMetricPopupButtonHeight))
        size = button.height < MetricValue(kThemeMetricSmallPopupButtonHeight) ? kControlSizeMini : kControlSizeSmall;
    // A button no wider than its arrow shows only the arrow.
    constexpr float kArrowWidth = 25;
    constexpr float kSmallArrowWidth = 22;
    constexpr float kMiniArrowWidth = 20;
    const float arrowWidth = ForSize<float>(size, kArrowWidth, kSmallArrowWidth, kMiniArrowWidth);
    SetBits(info.adornment, kThemeAdornmentIndicatorOnly, button.width <= arrowWidth);
    return info;
}

void PxPopupButton::AlignText(ControlText& ioText) const
{
    ioText.AlignAsLabel();
    switch (fLabelJust) {
    case kThemeTextFlushRight: ioText.info.horizontalFlushness = kPxThemeTextHorizontalFlushRight; break;
    case kThemeTextFlushLeft: ioText.info.horizontalFlushness = kPxThemeTextHorizontalFlushLeft; break;
    case kThemeTextCentered: ioText.info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter; break;
    }
}

void PxPopupButton::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (HasInvertedBounds())
        return;
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
    const Layout layout = LayoutIfNecessary();
    const PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    const StSaveColorPenState savedColors;
    EraseBehindPortBasedView(*this, BackgroundBounds(layout.button, info));
    EraseBehindPortBasedView(*this, layout.label);
    if (IsGroupBox()) {
        DrawGroupBoxWithContext(GetControlRef(), fGroupStyle == kPrimaryGroup, info.state, &layout.buttonAndLabel,
            &layout.groupFrame, context);
    }

    PopupFont text(*this, ControlText::kDrawing);
    AlignText(text);
    if (!DwRectIsEmpty(layout.label)) {
        if (!fMeasuresLabel) {
            text.info.truncationPosition = kPxThemeTextTruncationEnd;
            text.info.truncationMaxLines = 1;
        }
        SetUpTextColorForAnything(context, true);
        text.Draw(GetTitle(), layout.label, context);
    }

    PxRect label {};
    PX_VERIFY(PxThemeDrawButton(&layout.button, &info, context, kPxThemeOrientationNormal, &label));
    if ((info.adornment & kThemeAdornmentIndicatorOnly) == 0)
        DrawButtonContents(label, text, context);
}

void PxPopupButton::ApplyFontOfCurrentItem(ControlText& ioText) const
{
    Style style = 0;
    SInt16 commandChar = 0, script = 0;
    GetItemStyle(fMenu, CurrentItem(), &style);
    GetItemCmd(fMenu, CurrentItem(), &commandChar);
    GetItemIcon(fMenu, CurrentItem(), &script);
    if (style != 0) {
        TextFace(style);
        ioText.info.fontID = kThemeCurrentPortFont;
    }
    if (commandChar != kMenuCmdScript || script == LowHalf(kMenuNoTextEncoding))
        return;
    if (const SInt16 family = GetScriptVariable(static_cast<UInt8>(script), smScriptSysFond); family >= 0) {
        TextFont(family);
        ioText.info.fontID = kThemeCurrentPortFont;
    }
}

void PxPopupButton::DrawButtonContents(const PxRect& inLabel, ControlText& ioText, DwContextRef inContext)
{
    AcquirePopupMenuRef();
    if (CurrentItem() == 0)
        return;
    Ref<KyStringRef> name;
    PX_REQUIRE(CopyMenuItemTextAsKyString(fMenu, CurrentItem(), name.Out()) == noErr, "CantGetMenuItemText");
    ApplyFontOfCurrentItem(ioText);

    PxRect room = inLabel;
    if (const MenuItemIcon icon(fMenu, CurrentItem()); icon) {
        PxRect area = SliceLeading(room, icon.GetSize().width);
        SliceLeading(room, kIconGap);
        CenterVertically(area, icon.GetSize().height);
        icon.Draw(*this, area, CalculateTransformForControl(GetControlRef(), kControlPopupButtonPart), inContext);
    }
    if (!(room.size.width > 0))
        return;

    PxThemeTextInfo& info = ioText.info;
    info.truncationPosition = KyStringGetLength(name) > 1 ? kPxThemeTextTruncationEnd : kPxThemeTextTruncationNone;
    info.truncationMaxLines = 1;
    info.options |= kPxThemeTextBoxOptionDontClip;
    ioText.AlignAsLabel();
    const SavedGState saved(inContext);
    DwContextClipToRect(inContext, inLabel);
    SetUpTextColorForAnything(inContext, true);
    ioText.Draw(name, room, inContext);
}

bool PxPopupButton::ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext)
{
    return fGroupStyle == kSecondaryGroup
        && ApplySecondaryGroupBackground(*this, LayoutIfNecessary().groupFrame, inContext);
}
