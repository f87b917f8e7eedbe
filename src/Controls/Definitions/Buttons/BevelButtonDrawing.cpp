// Where a bevel button puts its graphic and its title, and how it draws them.

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Buttons/PxBevelButton.h"
#include "Controls/Source/ViewPortDrawing.h"

#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeElements.h>

#include <cmath>

namespace {

constexpr float kTextWidthPad = 12, kTextHeightPad = 6, kGraphicPad = 6;
constexpr SInt16 kHorizontalGap = 3, kVerticalGap = 2;
constexpr float kWidestForSmallArrow = 36;

// Runs from the largest size to the smallest. The values index `kTiers` and number the bits of
// GetIconStats, and the search for a fitting size relies on the descending order.
enum IconTier {
    kThumbnail,
    kHuge,
    kLarge,
    kSmall,
    kMini
};

// The thumbnail's selector is 0 because HasTier answers for that tier before it looks at
// selectors.
constexpr struct {
    PxSize size;
    ResType member;
    IconSelectorValue selector;
} kTiers[] = { { { 128, 128 }, kThumbnail32BitData, 0 }, { { 48, 48 }, kHuge1BitMask, kSelectorHuge1Bit },
    { { 32, 32 }, kLarge1BitMask, kSelectorLarge1Bit }, { { 16, 16 }, kSmall1BitMask, kSelectorSmall1Bit },
    { { 16, 12 }, kMini1BitMask, kSelectorMini1Bit } };

bool IsIcon(const LoadedContent& inContent)
{
    return inContent.Form() == ContentForm::kIconSuite || inContent.Form() == ContentForm::kIconRef;
}

// Content that is not a suite is read as an icon ref, so this may only be called for content that
// passes IsIcon. A suite never reports a thumbnail.
bool HasTier(const LoadedContent& inIcon, int inTier)
{
    Handle member = nullptr;
    // Starting from 0 makes a query that writes nothing count as having no sizes.
    IconSelectorValue sizes = 0;
    const auto& icon = inIcon.Info().u;
    if (inIcon.Form() == ContentForm::kIconSuite)
        return inTier != kThumbnail && GetIconFromSuite(&member, icon.iconSuite, kTiers[inTier].member) == noErr
            && member != nullptr;
    if (inTier == kThumbnail)
        return IsDataAvailableInIconRef(kThumbnail32BitData, icon.iconRef);
    GetIconSizesFromIconRef(kSelectorAll1BitData, &sizes, kIconServicesNormalUsageFlag, icon.iconRef);
    return (sizes & kTiers[inTier].selector) != 0;
}

/// One bit for each tier that the icon has.
UInt32 GetIconStats(const LoadedContent& inIcon)
{
    // An icon with only the large and small sizes gives 4 + 8 = 12.
    UInt32 stats = 0;
    for (int tier = kThumbnail; tier <= kMini; ++tier)
        SetBits(stats, 1u << tier, HasTier(inIcon, tier));
    return stats;
}

enum class Edge {
    kStart,
    kMiddle,
    kEnd
};

// The first edge is horizontal and the second vertical. The system direction is looked up on each
// call, and an alignment not listed is centred both ways.
std::pair<Edge, Edge> EdgesOf(ControlButtonGraphicAlignment inAlignment)
{
    using enum Edge;
    switch (inAlignment) {
    case kControlBevelButtonAlignSysDirection: return { IsRightToLeft() ? kEnd : kStart, kMiddle };
    case kControlBevelButtonAlignLeft: return { kStart, kMiddle };
    case kControlBevelButtonAlignRight: return { kEnd, kMiddle };
    case kControlBevelButtonAlignTop: return { kMiddle, kStart };
    case kControlBevelButtonAlignBottom: return { kMiddle, kEnd };
    case kControlBevelButtonAlignTopLeft: return { kStart, kStart };
    case kControlBevelButtonAlignBottomLeft: return { kStart, kEnd };
    case kControlBevelButtonAlignTopRight: return { kEnd, kStart };
    case kControlBevelButtonAlignBottomRight: return { kEnd, kEnd };
    default: return { kMiddle, kMiddle };
    }
}

/// In the middle, the graphic and the title are centred together and the offset does not count.
float Place(Edge inEdge, float inFreeRoom, float inOffset, float inTitle, bool inTitleIsFirst)
{
    // With 60 free beside the graphic and a title of 30, the pair starts at 15: the graphic goes
    // there if it comes first, or to 45 if the title does.
    if (inEdge == Edge::kMiddle)
        return std::floor((inFreeRoom - inTitle) / 2) + (inTitleIsFirst ? inTitle : 0);
    // The offset counts inward from the chosen edge: with 60 free, an offset of 4 gives 4 at the
    // start and 56 at the end.
    return inEdge == Edge::kStart ? inOffset : inFreeRoom - inOffset;
}

bool IsSideBySide(ControlButtonTextPlacement inPlace)
{
    return inPlace == kControlBevelButtonPlaceToRightOfGraphic || inPlace == kControlBevelButtonPlaceToLeftOfGraphic;
}

bool IsStacked(ControlButtonTextPlacement inPlace)
{
    return inPlace == kControlBevelButtonPlaceBelowGraphic || inPlace == kControlBevelButtonPlaceAboveGraphic;
}

}

ControlButtonTextPlacement PxBevelButton::GetButtonTextPlacement() const
{
    // Resolving the system direction here means that the layout methods only have to handle
    // concrete placements.
    if (fTextPlacement != kControlBevelButtonPlaceSysDirection)
        return fTextPlacement;
    return IsRightToLeft() ? kControlBevelButtonPlaceToLeftOfGraphic : kControlBevelButtonPlaceToRightOfGraphic;
}

PxSize PxBevelButton::RoomForTitle(PxSize inTitle) const
{
    const ControlButtonTextPlacement place = GetButtonTextPlacement();
    // The title takes room along one axis at most: 40 by 14 gives { 40, 0 } beside the graphic and
    // { 0, 14 } above or below it. For any other placement both are 0, and the two share the same
    // area.
    return { IsSideBySide(place) ? inTitle.width : 0, IsStacked(place) ? inTitle.height : 0 };
}

PxSize PxBevelButton::GetOptimalIconSize(PxSize inRoom)
{
    // The icon is examined once and the result kept, so `fIconStats` has to be cleared whenever
    // the content changes.
    if (!fIconStats)
        fIconStats = GetIconStats(fContent.Loaded());
    int fitting = kThumbnail;
    // Stops at the first tier no wider than the shorter side of the room: 40 by 50 gives 32. The
    // smallest tier is accepted even if it does not fit.
    while (fitting < kMini && std::min(inRoom.width, inRoom.height) < kTiers[fitting].size.width)
        ++fitting;
    // Scaled icons take the fitting size whether or not the icon has it.
    if (fForceScaledIcons)
        return kTiers[fitting].size;
    for (int tier = fitting; tier <= kMini; ++tier) {
        if ((*fIconStats & 1u << tier) != 0)
            return kTiers[tier].size;
    }
    // Nothing that fits exists, so a size larger than the room may be returned: in a room of 14 by
    // 14, an icon without a mini size gets 16 by 16.
    for (const int tier : { kSmall, kLarge }) {
        if ((*fIconStats & 1u << tier) != 0)
            return kTiers[tier].size;
    }
    return kTiers[fitting].size;
}

PxRect PxBevelButton::GetGraphicRect(const PxRect& inContent, PxSize inTitle)
{
    const LoadedContent& content = fContent.Load();
    if (!content)
        return {};
    const PxSize room = inContent.size, title = RoomForTitle(inTitle);
    // An icon adapts to the room that the title leaves, while other content keeps its natural size
    // even where that is larger than the room.
    const PxSize size = IsIcon(content) ? GetOptimalIconSize({ room.width - title.width, room.height - title.height })
                                        : content.NaturalSize();
    const auto [across, down] = EdgesOf(fGraphicAlignment);
    const ControlButtonTextPlacement place = GetButtonTextPlacement();
    // One flag can serve both axes, because the title's extent is 0 on the axis where it takes no
    // room.
    const bool titleIsFirst =
        place == kControlBevelButtonPlaceToLeftOfGraphic || place == kControlBevelButtonPlaceAboveGraphic;
    return DwRectOffset({ inContent.origin, size },
        Place(across, room.width - size.width, fGraphicOffset.h, title.width, titleIsFirst),
        Place(down, room.height - size.height, fGraphicOffset.v, title.height, titleIsFirst));
}

PxRect PxBevelButton::GetTextRect(const PxRect& inContent, const PxRect& inGraphic, PxSize inTitle) const
{
    const Rect graphic = ToSkRect(inGraphic);
    const SInt16 height = ToCoordinate(inTitle.height);
    Rect text = ToSkRect(inContent);
    // Centres the title vertically, which stands unless it goes above or below the graphic: 14 in
    // a content 20 high starts 3 down.
    text.top += (RectHeight(text) - height) / 2;
    // Without a graphic no case applies, and the title keeps the full width of the content.
    switch (fContent.Loaded() ? GetButtonTextPlacement() : 0) {
    case kControlBevelButtonPlaceToRightOfGraphic: text.left = graphic.right + kHorizontalGap; break;
    case kControlBevelButtonPlaceToLeftOfGraphic: text.right = graphic.left - kHorizontalGap; break;
    case kControlBevelButtonPlaceBelowGraphic: text.top = graphic.bottom + kVerticalGap; break;
    case kControlBevelButtonPlaceAboveGraphic: text.top = graphic.top - kVerticalGap - height; break;
    }
    // Set last, because the cases above may have moved the top.
    text.bottom = text.top + height;
    return ToPxRect(text);
}

bool PxBevelButton::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    const PxRect bounds = GetBounds();
    const PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    PxRect content {};
    PX_REQUIRE(
        PxThemeGetButtonContentBounds(&bounds, &info, &content) == noErr, "CantGetThemeButtonContentBounds", true);
    ControlText text(*this, fStyle, kViewPartButton, ControlText::kMeasuring);
    text.SetDefaultFont(kThemeLabelFont);
    const auto title = text.Measure(GetTitle(), "CantGetDimensions");
    if (!title)
        return true;

    const bool hasTitle = !IsNullOrEmpty(GetTitle());
    PxSize size = hasTitle ? PxSize { title->width + kTextWidthPad, title->height + kTextHeightPad } : PxSize {};
    if (const LoadedContent& loaded = fContent.Load()) {
        // Beside a title an icon is counted as 16 by 16, whatever the button's present size.
        // Without one, its size comes from the present content bounds.
        const PxSize graphic = hasTitle && IsIcon(loaded) ? kTiers[kSmall].size : GetGraphicRect(content, *title).size;
        const float width = graphic.width + kGraphicPad, height = graphic.height + kGraphicPad;
        const ControlButtonTextPlacement place = GetButtonTextPlacement();
        // A title of 40 by 14 pads to 52 by 20 and a small icon to 22 by 22. Side by side that
        // makes 52 + 3 + 22 = 77 wide and 22 high. Stacked, the heights add up instead, and
        // otherwise the larger extent counts both ways.
        size.width = IsSideBySide(place) ? size.width + kHorizontalGap + width : std::max(size.width, width);
        size.height = IsStacked(place) ? size.height + kVerticalGap + height : std::max(size.height, height);
    }
    const float inset = content.origin.x - bounds.origin.x;
    *outSize = { size.width + inset, size.height + inset };
    StoreIfWanted(outBaseline, 0);
    return true;
}

bool PxBevelButton::GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum)
{
    // Both limits are the optimal size, so the constraints allow just one size. The baseline is
    // not wanted here, which StoreIfWanted permits.
    if (GetOptimalSizeSelf(outMinimum, nullptr))
        *outMaximum = *outMinimum;
    return true;
}

void PxBevelButton::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
    const PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    const auto label = DrawBody(info, context);
    if (!label)
        return;
    ControlText text(*this, fStyle, kViewPartButton);
    text.SetDefaultFont(kThemeLabelFont);
    // Measured once and kept, so `fLabelSize` has to be cleared when the title or its font
    // changes. A failed measurement counts as an empty size.
    if (!fLabelSize)
        fLabelSize = text.Measure(GetTitle()).value_or(PxSize {});

    const SavedGState saved(context);
    DwContextClipToRect(context, *label);
    // One unit while the button is pressed, and otherwise 0.
    const float shift = fOffsetContents && GetSyntheticHilite() == kViewPartButton;
    // Stays unshifted, because the title is placed against it and each of the two is shifted when
    // drawn. Shifting it here would move the title twice.
    const PxRect graphic = GetGraphicRect(*label, *fLabelSize);
    if (fContent.Loaded()) {
        // The context's clip does not cover drawing that goes through the port, so the label's
        // clip is set there too.
        const SavedClip portClip(ToSkRect(*label));
        DrawGraphic(DwRectOffset(graphic, shift, shift), context);
    }
    if (!IsNullOrEmpty(GetTitle()))
        DrawTextContents(DwRectOffset(GetTextRect(*label, graphic, *fLabelSize), shift, shift), text, context);
    // Drawn last, so it lies over the graphic and the title, and it does not move when the button
    // is pressed.
    if (fMenuRef != nullptr)
        DrawMenuArrow(*label, info.state, context);
}

void PxBevelButton::DrawGraphic(const PxRect& inArea, DwContextRef inContext)
{
    LoadedContent& content = fContent.Load();
    IconTransformType transform = GetSyntheticHilite() == kViewPartButton ? kTransformSelected : kTransformNone;
    // Disabled replaces selected. A button whose minimum equals its maximum counts as disabled
    // here, as does a mixed value.
    if (!ShouldAcceptInput() || GetMinimum() == GetMaximum() || GetValue() == kViewValueMixed)
        transform = kTransformDisabled;
    if (IsIcon(content) || content.Form() == ContentForm::kImage)
        transform |= fTransform;
    content.Draw(*this, inArea, kAlignAbsoluteCenter, transform, inContext);
}

void PxBevelButton::DrawTextContents(PxRect inArea, ControlText& ioText, DwContextRef inContext)
{
    const bool isRight = fTextAlignment == kControlBevelButtonAlignTextFlushRight
        || (fTextAlignment != kControlBevelButtonAlignTextFlushLeft && IsRightToLeft());
    if (fTextAlignment == kControlBevelButtonAlignTextCenter) {
        ioText.info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    } else {
        ioText.info.horizontalFlushness = isRight ? kPxThemeTextHorizontalFlushRight : kPxThemeTextHorizontalFlushLeft;
        inArea.origin.x += isRight ? 0 : fTextOffset;
        // The offset narrows the area for either flush side, but only left-flushed text also
        // moves. For x 10, width 80 and offset 5, left gives 15 to 90 and right gives 10 to 85.
        // Centred text ignores the offset.
        inArea.size.width -= fTextOffset;
    }
    ioText.info.truncationPosition = kPxThemeTextTruncationEnd;
    ioText.info.truncationMaxLines = 1;

    ThemeTextColor color = IsSticky() ? kThemeTextColorBevelButtonStickyInactive : kThemeTextColorBevelButtonInactive;
    // Pressed is tested first, so it wins over both the sticky and the inactive colours.
    if ((ioText.info.state & kThemeDrawStateBitPressedUp) != 0)
        color = kThemeTextColorBevelButtonPressed;
    else if (IsActive() && IsEnabled())
        color = IsSticky() ? kThemeTextColorBevelButtonStickyActive : kThemeTextColorBevelButtonActive;
    _SetThemeTextColorWithContext(color, kViewDrawingDepth, true, inContext);
    ioText.Draw(GetTitle(), inArea, inContext);
}

void PxBevelButton::DrawMenuArrow(const PxRect& inLabel, ThemeDrawState inState, DwContextRef inContext) const
{
    const bool isSmall = inLabel.size.width <= kWidestForSmallArrow;
    PxRect arrow {};
    PX_VERIFY(_ThemeImageGetSize(fMenuOnRight ? kThemeImagePopupArrowRight : kThemeImagePopupArrowDown,
        isSmall ? kThemeImageSizeSmall : kThemeImageSizeNormal, inState, &arrow.size));
    const PxRect room = DwRectInset(inLabel, 1, 1);
    // The condition adds 1 as a number: a small arrow moves one unit into the inset, downward here
    // or to the right in the next line.
    const float freeHeight = room.size.height - arrow.size.height + (isSmall && !fMenuOnRight);
    arrow.origin.x = DwRectGetMaxX(room) - arrow.size.width + (isSmall && fMenuOnRight);
    // With 14 free, a centred arrow starts 7 down, and one that is not centred sits at the bottom.
    arrow.origin.y = room.origin.y + (fCenterPopupGlyph ? std::floor((freeHeight + 1) / 2) : freeHeight);
    const PxThemePopupArrowDrawInfo info { 0, inState, fMenuOnRight ? kThemeArrowRight : kThemeArrowDown,
        isSmall ? kThemeArrow5pt : kThemeArrow7pt };
    PxThemeDrawPopupArrow(&arrow, &info, inContext, kPxThemeOrientationNormal);
}
