// Icon and icon-and-text content, the container arrow and the label strips.
#include "DataBrowser/Table/IconObj.h"

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Files.h>
#include <Platform/KyString.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Draws icons and icon-text pairs in table cells, along with the container arrow and the label
// strips that tables share. A cell's content object takes the client's data first, then lays
// itself out in AcceptDataIfNewerThanCache, and after that can draw, answer hits and give its drag
// region, all from the rectangles that the layout stored. IconAndTextObj copies its record into an
// icon and a text part, places both through CalcIconAndTextLayout, and from then on moves and
// draws them together. The arrow icons and label images are held in static storage that is never
// freed.
constexpr SInt32 kFirstLabel = 1;
constexpr SInt32 kLastLabel = 7;
constexpr float kDisabledLabelAlpha = 0.3f;

/// The names of the label images, from label 1 to 7.
constexpr const char* kLabelImageNames[] = { "grey_middle", "green_middle", "purple_middle", "blue_middle",
    "yellow_middle", "red_middle", "orange_middle" };
// Labels index the names by label minus kFirstLabel, so the table must hold 7 - 1 + 1 = 7 names; a
// label added without its name stops the build here.
static_assert(std::size(kLabelImageNames) == kLastLabel - kFirstLabel + 1);

bool IsDisabledState(UInt32 inState)
{
    return inState == kThemeStateInactive || inState == kThemeStateUnavailable
        || inState == kThemeStateUnavailableInactive;
}

// The flags are added to the base with a bitwise or, so a transform that the client set in its
// data survives, and a selected icon in a disabled cell carries both flags.
IconTransformType TransformFor(IconTransformType inBase, bool inSelected, bool inDisabled)
{
    SInt32 transform = inBase;
    if (inSelected)
        transform |= kTransformSelected;
    if (inDisabled)
        transform |= kTransformDisabled;
    return static_cast<IconTransformType>(transform);
}

bool IsPoint(const Rect& inRect)
{
    return inRect.top == inRect.bottom && inRect.left == inRect.right;
}

/// The system's container arrow and its open look, fetched once and kept for the life of the process.
struct ContainerArrows {
    IconRef closed = nullptr;
    IconRef open = nullptr;
    IconTransformType openTransform = kTransformNone;

    ContainerArrows()
    {
        // When this fails, closed stays null and open is not looked up, so DrawContainerIndicator
        // finds no arrow for either look and draws nothing.
        PX_VERIFY(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kRightContainerArrowIcon, &closed));
        if (closed != nullptr)
            open = GetIconRefVariant(closed, kOpenIconVariant, &openTransform);
    }
};

} // namespace

// Icons

IconObj::IconObj()
{
    InitDwImageCacheWithSize(imageCache, kImageCacheSize);
}

IconObj::~IconObj()
{
    // The cache is a plain array that holds the transformed images, so it needs this explicit
    // release, with the same size that the constructor gave.
    ReleaseDwImageCacheWithSize(imageCache, kImageCacheSize);
}

bool IconObj::AcceptDataIfNewerThanCache(
    const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    if (!BrowserObj::AcceptDataIfNewerThanCache(inRect, inAlignment, inExtraInfo, inTimeStamp))
        return false;
    if (!HasContent()) {
        // An object without icon or image gets an empty rectangle but is still stamped below, so
        // it counts as laid out like any other.
        iconRect = Rect {};
    } else {
        CalcIconRect(&iconRect);
        AlignRect(inRect, &iconRect, inAlignment);
    }
    MarkCachedDataValidAsOfCurrentTime();
    return true;
}

void IconObj::Draw(UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    Draw(kNotHilited, true, inState, inContext);
}

void IconObj::Draw(
    HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    PX_CHECK_AS(Prepped(), "prepped");
    // An icon outside the update region is skipped before any transform is computed or image
    // fetched.
    if (!HasContent() || !inContext.RectInUpdateRgn(iconRect))
        return;
    // inDrawHilite is false when the whole row was already filled with the hilite; the icon then
    // keeps its normal look although the mode says that the cell is hilited.
    const IconTransformType transform =
        TransformFor(data._IconTransformType(), inHiliteMode != kNotHilited && inDrawHilite, IsDisabledState(inState));
    // The icon reference wins when the record holds both; the image is used only without one.
    // HitTest and GetDragRgn choose in the same order, so what is drawn is also what is hit and
    // dragged.
    if (data._IconRef() == nullptr) {
        DrawImage(transform, inContext);
        return;
    }
    PxRect bounds;
    PX_VERIFY(_PxViewPlotIconRef(inContext.dwsContext(), PxRectFromSkRect(&iconRect, &bounds), kAlignAbsoluteCenter,
        transform, &data._RGBColor(), kPlotIconRefNormalFlags, data._IconRef()));
}

void IconObj::DrawImage(IconTransformType inTransform, const TDeviceRenderer::Context& inContext)
{
    // An image without a transform is drawn as it is and takes no slot of the two-entry cache; a
    // selected or disabled look is built through the cache, so that redrawing need not build it
    // again.
    DwImageRef image = inTransform == kTransformNone
        ? data._DwImageRef()
        : GetTransformedDwImageFromCacheWithSize(data._DwImageRef(), inTransform, imageCache, kImageCacheSize);
    if (image == nullptr)
        return;
    const float width = static_cast<float>(DwImageGetWidth(image));
    const float height = static_cast<float>(DwImageGetHeight(image));
    PxRect area;
    PxRectFromSkRect(&iconRect, &area);
    // The image keeps its own size and is centred, with its origin cut to whole units so that it
    // is not smeared across pixels. An image 13 wide in an area 16 wide at x 10 would start at
    // 11.5 and is placed at 11.
    const PxRect bounds { { std::trunc(area.origin.x + (area.size.width - width) / 2),
                              std::trunc(area.origin.y + (area.size.height - height) / 2) },
        { width, height } };
    // A larger image hangs over on both sides: 20 wide in an area 16 wide at x 10, it starts at 8,
    // and the clip keeps it out of the neighbouring cells. Save and restore depend on the same
    // flag, so they stay paired.
    const bool clips = width > area.size.width || height > area.size.height;
    DwContextRef context = inContext.dwsContext();
    if (clips) {
        DwContextSaveGState(context);
        DwContextClipToRect(context, area);
    }
    PX_VERIFY(PxViewDrawDwImage(context, &bounds, image));
    if (clips)
        DwContextRestoreGState(context);
}

bool IconObj::HitTest(const Rect& inMouseRect) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    if (data._IconRef() != nullptr) {
        // An empty rectangle at one spot stands for a point and goes to the point test. Point is
        // filled with the vertical coordinate first, hence top before left.
        if (IsPoint(inMouseRect)) {
            const Point where { inMouseRect.top, inMouseRect.left };
            return PtInIconRef(&where, &iconRect, kAlignAbsoluteCenter, kIconServicesNormalUsageFlag, data._IconRef());
        }
        return RectInIconRef(
            &inMouseRect, &iconRect, kAlignAbsoluteCenter, kIconServicesNormalUsageFlag, data._IconRef());
    }
    if (data._DwImageRef() != nullptr) {
        Rect common;
        return SectRect(&inMouseRect, &iconRect, &common);
    }
    return false;
}

void IconObj::GetDragRgn(RgnHandle ioRgn) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    // With neither icon nor image the region is left as the caller passed it.
    if (data._IconRef() != nullptr)
        PX_VERIFY(IconRefToRgn(ioRgn, &iconRect, kAlignAbsoluteCenter, kIconServicesNormalUsageFlag, data._IconRef()));
    else if (data._DwImageRef() != nullptr)
        RectRgn(ioRgn, &iconRect);
}

// Icons with text

IconAndTextObj::IconAndTextObj(UInt8 inOptions)
    : text(inOptions)
{
}

void IconAndTextObj::OffsetBy(SInt16 inDH, SInt16 inDV)
{
    OffsetRect(&itRect, inDH, inDV);
    icon.OffsetBy(inDH, inDV);
    text.OffsetBy(inDH, inDV);
}

bool IconAndTextObj::AcceptDataIfNewerThanCache(
    const Rect& inBounds, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    // The layout aligns the pair by the font's justification, while MoveIfOnlyWider uses
    // inAlignment; if they differed, a resized cell would jump between two alignments.
    PX_CHECK_AS(
        NormalizeAlignment(inAlignment) == text.Font().Just(), "::NormalizeAlignment(a) == Text().Font().Just()");
    // While no original string is recorded, the object is laid out in full without asking for its
    // age. The string is recorded now because FullLayout later overwrites the one in data with the
    // text as shown.
    if (text.OriginalString() == nullptr) {
        itRect = inBounds;
        text.OriginalString(data._KyStringRef());
    } else {
        if (!CachedDataIsOlderThan(inTimeStamp))
            return false;
        bool changed = false;
        // True means that the new bounds are dealt with, and changed says whether the pair was
        // moved; false goes on to a full layout.
        if (MoveIfOnlyWider(inBounds, inAlignment, changed))
            return changed;
    }
    FullLayout(inBounds, inExtraInfo);
    return true;
}

bool IconAndTextObj::MoveIfOnlyWider(const Rect& inBounds, Alignment inAlignment, bool& outChanged)
{
    outChanged = false;
    const SInt16 newWidth = RectWidth(inBounds);
    const SInt16 newHeight = RectHeight(inBounds);
    const SInt16 currWidth = RectWidth(itRect);
    const SInt16 currHeight = RectHeight(itRect);
    // A zero stamp means that there is no earlier layout to move, and another height can change
    // the icon's size, so both need a full layout.
    if (TimeStamp() == 0 || newHeight != currHeight)
        return false;
    if (newWidth == currWidth)
        return true;
    // Truncated text may show more in a wider cell, a condensed font may return to normal, and a
    // narrower cell may need truncation: none of these is a mere move.
    if (text.Truncated() || newWidth <= currWidth || (Font().Style() & kCondenseFace) != 0)
        return false;
    const Alignment alignment = NormalizeAlignment(inAlignment);
    if (alignment == kFlushLeft)
        return true;
    // The old width is placed in the new bounds. A pair laid out 100 wide in bounds that now run
    // from 0 to 140 starts at 20 when centred and at 40 when flush right. itRect keeps its width
    // of 100, so the next widening is measured from the last full layout.
    Rect placed = inBounds;
    VCenteredRect(&placed, static_cast<UInt16>(currHeight));
    if (alignment == kCenter) {
        HCenteredRect(&placed, static_cast<UInt16>(currWidth));
    } else {
        PX_CHECK_AS(alignment == kFlushRight, "a == kFlushRight");
        placed.left = static_cast<SInt16>(placed.right - currWidth);
    }
    OffsetBy(static_cast<SInt16>(placed.left - itRect.left), static_cast<SInt16>(placed.top - itRect.top));
    outChanged = true;
    return true;
}

void IconAndTextObj::FullLayout(const Rect& inBounds, const ExtraUncachedLayoutInfo& inExtraInfo)
{
    itRect = inBounds;
    BrowserIconData& iconData = icon.IconData();
    iconData._IconRef(data._IconRef());
    iconData._IconTransformType(data._IconTransformType());
    iconData._RGBColor(data._RGBColor());
    iconData._DwImageRef(data._DwImageRef());
    // Starts again from the whole string, since the last layout may have left a truncated one
    // here, which could never grow back.
    text.TextData()._KyStringRef(text.OriginalString());
    // Reparsing drops the condensed face that an earlier layout may have set; the check below
    // relies on it, and so does MoveIfOnlyWider, which takes that face as a sign of a tight fit.
    Font().ReparseFont();
    PX_CHECK_AS((Font().Style() & kCondenseFace) == 0, "_IsFlagOff(Font().Style(), condense)");
    {
        const SaveFontStateAsNeeded font(Font());
        // The layout takes the string by reference and may put a truncated one in its place. The
        // extra reference taken here lets the single release below serve in either case, without
        // touching the original.
        KyStringRef shown =
            text.OriginalString() != nullptr ? static_cast<KyStringRef>(KyRetain(text.OriginalString())) : nullptr;
        const bool truncated = CalcIconAndTextLayout(shown, itRect, &icon.Bounds(), &text.Bounds(), Font(),
            inExtraInfo.fIconAndTextGap, TruncOptions(text.Options()));
        text.TextData()._KyStringRef(shown);
        if (shown != nullptr)
            KyRelease(shown);
        PX_CHECK_AS(!truncated || text.TextData()._KyStringRef() != text.OriginalString(),
            "!truncated || (Text().data._KyStringRef() != Text().OriginalString())");
    }
    data._KyStringRef(text.TextData()._KyStringRef());
    itRect = inBounds;
    // The parts do not pass through their own AcceptDataIfNewerThanCache here, so they must be
    // stamped along with the pair.
    icon.MarkCachedDataValidAsOfCurrentTime();
    text.MarkCachedDataValidAsOfCurrentTime();
    MarkCachedDataValidAsOfCurrentTime();
}

void IconAndTextObj::Draw(UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    Draw(kNotHilited, true, inState, false, inContext);
}

void IconAndTextObj::Draw(
    HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, bool, const TDeviceRenderer::Context& inContext)
{
    PX_CHECK_AS(Prepped(), "prepped");
    icon.Draw(inHiliteMode, inDrawHilite, inState, inContext);
    text.Draw(inHiliteMode, inDrawHilite, inState, inContext);
}

bool IconAndTextObj::HitTest(const Rect& inMouseRect) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    return icon.HitTest(inMouseRect) || text.HitTest(inMouseRect);
}

void IconAndTextObj::GetDragRgn(RgnHandle ioRgn) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    icon.GetDragRgn(ioRgn);
    // The text gets a region of its own and is joined to the icon's afterwards, so neither part
    // overwrites the other.
    const TRegion textRgn;
    text.GetDragRgn(textRgn);
    UnionRgn(ioRgn, textRgn, ioRgn);
}

bool CalcIconAndTextLayout(KyStringRef& ioString, Rect inEnclRect, Rect* outIconRect, Rect* outTextRect,
    FontCache::FontStyle& inFontStyle, UInt16 inIconAndTextGap, Truncation inTruncation)
{
    *outTextRect = inEnclRect;
    *outIconRect = inEnclRect;
    // Without an alignment there is nothing to place: both rectangles stay the whole enclosing one
    // and the string is left alone.
    if (inFontStyle.Just() == kNoAlignment)
        return false;
    PX_VERIFY(
        CalcHorizontalLayout(outIconRect, kDataBrowserIconAndTextType, kDataBrowserIconType, 0, inIconAndTextGap));
    PX_VERIFY(
        CalcHorizontalLayout(outTextRect, kDataBrowserIconAndTextType, kDataBrowserTextType, 0, inIconAndTextGap));
    // The text is first set flush left, beside the icon, whatever the font's alignment; the pair
    // is aligned as a whole below.
    const bool truncated = CalcStringRect(ioString, *outTextRect, outTextRect, inFontStyle, kFlushLeft, inTruncation);
    const Alignment alignment = NormalizeAlignment(inFontStyle.Just());
    if (alignment == kFlushLeft)
        return truncated;
    Rect both;
    UnionRectEmptyIsValid(outIconRect, outTextRect, &both);
    AlignRect(inEnclRect, &both, alignment);
    // Both parts move by the same distance, so the gap between them holds. In a rectangle from 0
    // to 100, an icon at 0 to 16 and a text at 20 to 50 make a pair 50 wide; centred it starts at
    // 25, and the parts land at 25 to 41 and 45 to 75.
    const SInt16 shift = static_cast<SInt16>(both.left - outIconRect->left);
    OffsetRect(outIconRect, shift, 0);
    OffsetRect(outTextRect, shift, 0);
    return truncated;
}

// Shared drawings

void DrawContainerIndicator(bool inSelected, bool inInFocusedColumn, bool inEnabled,
    const TDeviceRenderer::Context& inContext, const Rect* inContRect)
{
    static const auto* const arrows = new ContainerArrows;
    const bool openLook = inSelected && inInFocusedColumn;
    IconRef arrow = openLook ? arrows->open : arrows->closed;
    if (arrow == nullptr || inContRect == nullptr)
        return;
    const IconTransformType transform =
        TransformFor(openLook ? arrows->openTransform : IconTransformType(kTransformNone), inSelected, !inEnabled);
    PxRect bounds;
    PX_VERIFY(_PxViewPlotIconRef(inContext.dwsContext(), PxRectFromSkRect(inContRect, &bounds), kAlignCenterRight,
        transform, nullptr, kPlotIconRefNormalFlags, arrow));
}

DwImageRef GetLabelImage(SInt32 inLabelIndex)
{
    static auto* const labels = new std::array<DwImageRef, std::size(kLabelImageNames)> {};
    PX_REQUIRE_AS(inLabelIndex >= kFirstLabel && inLabelIndex <= kLastLabel, "inLabelIndex >= 1 && inLabelIndex <= 7",
        nullptr, nullptr);
    DwImageRef& image = (*labels)[static_cast<size_t>(inLabelIndex - kFirstLabel)];
    // A failed load leaves the slot null, so the next call tries again. Label 3 uses slot 2,
    // purple_middle. Callers share the stored reference and must not release it.
    if (image == nullptr) {
        const auto name = Adopted(
            KyStringCreateWithCString(nullptr, kLabelImageNames[inLabelIndex - kFirstLabel], kKyStringEncodingASCII));
        image = PlexkitGetFrameworkImage(name, KYSTR("png"));
        PX_CHECK_AS(image != nullptr, "sLabels[ inLabelIndex - 1 ] != NULL");
    }
    return image;
}

void DrawLabelInRect(SInt32 inLabelIndex, const DwRect& inOuterBoundingRectangle, bool inRoundLeftEdge,
    bool inRoundRightEdge, bool inEnabled, DwContextRef inContext)
{
    // Other numbers mean a row without a label and return quietly here, before GetLabelImage would
    // report them.
    if (inLabelIndex < kFirstLabel || inLabelIndex > kLastLabel)
        return;
    DwImageRef image = GetLabelImage(inLabelIndex);
    if (image == nullptr)
        return;
    const DwRect& box = inOuterBoundingRectangle;
    const float radius = DwRectGetHeight(box) / 2;
    const float minX = DwRectGetMinX(box);
    const float maxX = DwRectGetMaxX(box);
    const float minY = DwRectGetMinY(box);
    const float maxY = DwRectGetMaxY(box);
    const float midY = DwRectGetMidY(box);
    constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
    constexpr float kThreeQuarterTurns = 3 * std::numbers::pi_v<float> / 2;

    DwContextSaveGState(inContext);
    // Mirrors the drawing within the box, since images are drawn upside down in a flipped view.
    // For a box from y 10 to 30 the shift is 40, so y 10 becomes 30 and 30 becomes 10, and the box
    // covers the same area.
    DwContextTranslateCTM(inContext, 0, maxY + minY);
    DwContextScaleCTM(inContext, 1, -1);
    DwContextBeginPath(inContext);
    if (inRoundLeftEdge) {
        // Runs from maxY round the left side to minY, the same way as the straight edge in the
        // other branch. Either left end can therefore join either right end, which runs from minY
        // back to maxY, without the outline crossing itself.
        DwContextAddArc(inContext, minX + radius, midY, radius, kQuarterTurn, kThreeQuarterTurns, false);
    } else {
        DwContextMoveToPoint(inContext, minX, maxY);
        DwContextAddLineToPoint(inContext, minX, minY);
    }
    if (inRoundRightEdge) {
        DwContextAddArc(inContext, maxX - radius, midY, radius, kThreeQuarterTurns, kQuarterTurn, false);
    } else {
        DwContextAddLineToPoint(inContext, maxX, minY);
        DwContextAddLineToPoint(inContext, maxX, maxY);
    }
    DwContextClosePath(inContext);
    DwContextClip(inContext);
    // Set inside the saved state, so the dimming ends with the restore, as do the clip and the
    // mirroring.
    if (!inEnabled)
        DwContextSetAlpha(inContext, kDisabledLabelAlpha);
    DwContextDrawImage(inContext, box, image);
    DwContextRestoreGState(inContext);
}
