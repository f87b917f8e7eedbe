// Resolving boundaries, and the queries that need nothing more: rectangles and baselines.

#include "Appearance/Layouts/LayoutResolution.h"

#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <algorithm>
#include <cmath>
#include <new>

// Turns a layout's boundary records into coordinates for one rectangle, and works out from them
// where parts lie, which image they show and how their tiles are placed. gLayoutCache is the
// shared state: ResolveEverything fills it boundary by boundary, and CalculatePartRectDw then
// reads four positions for a part. RectOfParts runs the two in that order for both rectangle
// queries. The image and tile functions start from rectangles already worked out, and the baseline
// query needs no positions.
LayoutCache gLayoutCache;

namespace {

enum : SInt16 {
    kBoundaryTop = -1,
    kBoundaryLeft = -2,
    kBoundaryBottom = -3,
    kBoundaryRight = -4
};

// A boundary is named by a positive SInt16, so a layout cannot use more boundaries than this.
constexpr size_t kMaxBoundaryCount = 0x7FFF;

enum : UInt16 {
    kOffsetFixed,
    kOffsetMetaValue,
    kOffsetMidpoint
};

enum : UInt16 {
    kLimitNone,
    kLimitSnap,
    kLimitCollapse,
    kLimitStepsTowardLimit,
    kLimitStepsTowardStart
};

std::optional<SInt16> gComputedPixMapIndex;

// Adjusts a position by the room left between it and the limit boundary. A boundary that has not
// moved from its start takes its direction from where the limit lies.
OSStatus ApplyLimit(const ThemeBoundary& inBoundary, float inStart, float inLimit, float& ioPosition)
{
    // Mirrored so that the boundary always moves upward from its start.
    const bool isForward = ioPosition != inStart ? ioPosition > inStart : inLimit > inStart;
    const float sign = isForward ? 1 : -1;
    const float start = sign * inStart;
    const float limit = sign * inLimit;
    const float step = inBoundary.limit;
    float position = sign * ioPosition;
    const auto remainder = [&] { return static_cast<float>(std::fmod(double { limit - position }, step)); };

    switch (inBoundary.limitType) {
    case kLimitStepsTowardLimit:
        if (step == 0)
            return kLayoutBadLimitErr;
        // Start 0, position 10, limit 25 and step 10 leave a remainder of 5, so the boundary moves
        // to 15 and one whole step remains. A moved position past the limit is first pulled back
        // to it.
        if (position != start)
            position = std::min(position, limit);
        position += remainder();
        break;
    case kLimitStepsTowardStart:
        if (step == 0)
            return kLayoutBadLimitErr;
        // The same numbers move the other way: 10 - (10 - 5) is 5, two whole steps from the limit.
        // The move stops at the start.
        if (position != start)
            position = std::max(position - (step - remainder()), start);
        break;
    default:
        // Here the step is the least room allowed. With start 0, position 90, limit 100 and step
        // 16, the 10 left is too little: snapping gives 100 and collapsing gives 0.
        if (limit - position >= step)
            break;
        if (inBoundary.limitType > kLimitCollapse)
            return kLayoutBadLimitErr;
        position = inBoundary.limitType == kLimitSnap ? limit : start;
    }
    // Undoing the mirror can turn 0 into -0; adding 0 makes it plain 0 again.
    ioPosition = sign * position + 0.0f;
    return noErr;
}

/// The union of the rectangles of the parts that `inSelects(part)` chooses; empty at 0, 0 when none is chosen.
template<typename Selects>
OSStatus RectOfParts(const LayoutRequest& inRequest, Selects inSelects, DwRect* outBounds)
{
    PX_REQUIRE_AS(inRequest.layout, "inLayout != NULL", "emptygeomHandle", kLayoutEmptyErr);
    PX_TRY_AS(gLayoutCache.ResolveEverything(inRequest), "rectLayoutError == noErr", "resolveEverythingError");

    // Kept empty until a part is chosen, since a union begun with a zero rectangle could stretch
    // the result to the origin.
    std::optional<DwRect> bounds;
    for (const ThemePart& part : inRequest.layout.Parts()) {
        if (!inSelects(part))
            continue;
        DwRect rect {};
        PX_TRY(gLayoutCache.CalculatePartRectDw(part, &rect), "figureBoundaryError");
        bounds = bounds ? DwRectUnion(*bounds, rect) : rect;
    }
    *outBounds = bounds.value_or(DwRect {});
    return noErr;
}

}

// Compares only the metavalues up to the highest selector that the last resolution used, so a
// change in a later one keeps the positions. A null remembered layout never matches, which is how
// a failed resolution gets repeated.
bool LayoutCache::SameAsLastState(const LayoutRequest& inRequest) const
{
    return fLastState.layout && fLastState.layout == inRequest.layout
        && DwRectEqualToRect(fLastState.rect, inRequest.rect)
        && std::equal(
            fLastState.metaValues.begin(), fLastState.metaValues.begin() + fMetaCount, inRequest.metaValues.begin());
}

OSStatus LayoutCache::ResolveEverything(const LayoutRequest& inRequest)
{
    if (SameAsLastState(inRequest))
        return noErr;
    // Without a layout there is nothing to resolve, and nothing is remembered.
    PX_CHECK_AS(inRequest.layout, "inLayout != NULL");
    // Resolve reads the rectangle and metavalues from here, so they go in first. The layout stays
    // null until the loop ends, so that an early return cannot pass half the positions off as a
    // whole set.
    fLastState = inRequest;
    fLastState.layout = {};
    fMetaCount = 0;
    fPositions.clear();
    if (!ReservePositions(inRequest.layout.GetBoundaryCount()))
        return memFullErr;
    PX_CHECK_AS(inRequest.layout.GetBoundaryCount() <= kMaxBoundaryCount, "boundaryCount <= 0x7FFF");
    for (size_t i = 0; i < inRequest.layout.GetBoundaryCount(); ++i) {
        float position = 0;
        PX_PROPAGATE(Resolve(inRequest.layout.Boundary(i), &position));
        fPositions.push_back(position);
    }
    fLastState.layout = inRequest.layout;
    return noErr;
}

bool LayoutCache::ReservePositions(size_t inCount)
try {
    fPositions.reserve(inCount);
    return true;
} catch (const std::bad_alloc&) {
    // The cache is left with no room at all, so that the next resolution asks for it afresh.
    std::vector<float>().swap(fPositions);
    return false;
}

OSStatus LayoutCache::Resolve(const ThemeBoundary& inBoundary, float* outPosition)
{
    float start = 0;
    float limit = 0;
    PX_TRY_AS(FigureBoundaryPosDw(inBoundary.startBoundary, &start), "resolveEverythingError == noErr",
        "figureStartBoundaryPosErrorExit");
    // The limit is looked up only where it is used, so a bad limitBoundary does no harm in a
    // record that needs none.
    if (inBoundary.offsetType == kOffsetMidpoint || inBoundary.limitType != kLimitNone) {
        PX_TRY_AS(FigureBoundaryPosDw(inBoundary.limitBoundary, &limit), "resolveEverythingError == noErr",
            "figureLimitBoundaryPosErrorExit");
    }

    switch (inBoundary.offsetType) {
    case kOffsetFixed: *outPosition = start + inBoundary.value; break;
    case kOffsetMetaValue: {
        // The size picks a value counted from 1 and the sign picks the direction: -3 with a third
        // metavalue of 40 and a start of 100 gives 60.
        const size_t selector = std::abs(inBoundary.value);
        // A selector beyond the values a layout holds would read past them: it is refused as one of 0 is.
        if (selector == 0 || selector > fLastState.metaValues.size())
            return kLayoutBadMetaSelectorErr;
        const auto distance = static_cast<float>(fLastState.metaValues[selector - 1]);
        *outPosition = inBoundary.value > 0 ? start + distance : start - distance;
        fMetaCount = std::max(fMetaCount, selector);
        break;
    }
    // The limit boundary serves as the other end: 10 and 25 give 17.5, cut to 17.
    case kOffsetMidpoint: *outPosition = std::trunc((start + limit) / 2); break;
    default: return kLayoutBadOffsetTypeErr;
    }
    return inBoundary.limitType != kLimitNone ? ApplyLimit(inBoundary, start, limit, *outPosition) : noErr;
}

// References -1 to -4 name the sides of the rectangle, and positive ones count resolved boundaries
// from 1. Because positions are appended one at a time, a boundary can refer only to those before
// it: the third may name 1 or 2, but not itself.
OSStatus LayoutCache::FigureBoundaryPosDw(SInt16 inBoundaryRef, float* outPosition) const
{
    const DwRect& rect = fLastState.rect;
    switch (inBoundaryRef) {
    case kBoundaryTop: *outPosition = PxRectGetMinY(&rect); return noErr;
    case kBoundaryLeft: *outPosition = PxRectGetMinX(&rect); return noErr;
    case kBoundaryBottom: *outPosition = PxRectGetMaxY(&rect); return noErr;
    case kBoundaryRight: *outPosition = PxRectGetMaxX(&rect); return noErr;
    }
    if (inBoundaryRef <= 0
        || !PX_CHECK_AS(inBoundaryRef <= std::ssize(fPositions), "inBoundaryRef <= inLayoutCache->positionCount"))
        return kLayoutBadBoundaryErr;
    *outPosition = fPositions[inBoundaryRef - 1];
    return noErr;
}

OSStatus LayoutCache::CalculatePartRectDw(const ThemePart& inPart, DwRect* outRect) const
{
    float top = 0, left = 0, bottom = 0, right = 0;
    PX_TRY_AS(FigureBoundaryPosDw(inPart.top, &top), "err == 0 ", "CantFigureTopBoundary");
    PX_TRY_AS(FigureBoundaryPosDw(inPart.bottom, &bottom), "err == 0 ", "CantFigureBottomBoundary");
    PX_TRY_AS(FigureBoundaryPosDw(inPart.left, &left), "err == 0 ", "CantFigureLeftBoundary");
    PX_TRY_AS(FigureBoundaryPosDw(inPart.right, &right), "err == 0 ", "CantFigureRightBoundary");
    *outRect = { { left, top }, { std::abs(right - left), std::abs(bottom - top) } };
    return noErr;
}

SInt16 CalculateSubIDDw(
    const DwRect& inPartRect, const DwRect& inStartRect, const ThemeStateData& inFill, UInt16 inImageCount)
{
    // The shared index wraps round the image count: 7 among 3 images gives 1. Without an index or
    // images, fillSubID is used as it stands.
    if (inFill.fillFlags & ThemeStateData::kComputedIndex)
        return gComputedPixMapIndex && inImageCount != 0 ? static_cast<SInt16>(*gComputedPixMapIndex % inImageCount)
                                                         : inFill.fillSubID;
    if ((inFill.fillFlags & ThemeStateData::kIndexByPosition) && inFill.fillSubID != 0) {
        const auto whole = [](float inValue) { return static_cast<UInt32>(ToSInt32(inValue)); };
        // Here fillSubID is a count whose sign picks the axis: 4 with a part 13 to the right of
        // the start gives 1, and -8 with a bottom 10 above the start's gives 2.
        const UInt32 distance = inFill.fillSubID < 0
            ? whole(PxRectGetMaxY(&inStartRect)) - whole(PxRectGetMaxY(&inPartRect))
            : whole(inPartRect.origin.x) - whole(inStartRect.origin.x);
        return static_cast<SInt16>(distance % std::abs(inFill.fillSubID));
    }
    // With kRunsOnFromLayout, fillSubID is the period that PatternOriginOffset uses, and not an
    // image number.
    return inFill.fillFlags & ThemeStateData::kRunsOnFromLayout ? 0 : inFill.fillSubID;
}

DwPoint PatternOriginOffset(const DwRect& inPartRect, const DwRect& inStartRect, const ThemeStateData& inFill)
{
    constexpr UInt32 kIndexFlags =
        ThemeStateData::kComputedIndex | ThemeStateData::kIndexByPosition | ThemeStateData::kRunsOnFromLayout;
    // Either index flag rules out running on, and a period of 0 would divide by zero below.
    if ((inFill.fillFlags & kIndexFlags) != ThemeStateData::kRunsOnFromLayout || inFill.fillSubID == 0)
        return {};
    const auto offset = [&](float inPart, float inStart) {
        // A period of 8, a part at 29 and a start at 10 give 19 % 8 = 3 and an offset of -3, so a
        // tile begins at 26, two periods from the start.
        return static_cast<float>(-(ToSInt32(std::trunc(inPart) - inStart) % std::abs(inFill.fillSubID)));
    };
    if (inFill.fillSubID < 0)
        return { 0, offset(inPartRect.origin.y, inStartRect.origin.y) };
    return { offset(inPartRect.origin.x, inStartRect.origin.x), 0 };
}

DwPoint AnchorPoint(UInt16 inAnchor, const DwRect& inPartRect, const DwRect& inStartRect)
{
    if (inAnchor == kAnchorLayout)
        return inStartRect.origin;
    return { IsRightAnchor(inAnchor) ? PxRectGetMaxX(&inPartRect) : inPartRect.origin.x,
        IsBottomAnchor(inAnchor) ? PxRectGetMaxY(&inPartRect) : inPartRect.origin.y };
}

// Also forgets the remembered layout, so the next request resolves again. The computed image index
// is left as it is.
void ReleaseLayoutGlobals()
{
    gLayoutCache = {};
}

namespace LayoutEngine {

void SetComputedPixMapIndex(std::optional<SInt16> inIndex)
{
    gComputedPixMapIndex = inIndex;
}

std::optional<SInt16> GetComputedPixMapIndex()
{
    return gComputedPixMapIndex;
}

// A region numbered 32 or above has no bit, and its rectangle takes in no part: matching every part's set against an
// empty mask would give the rectangle of the whole layout for a region that none belongs to.
OSStatus RectLayout(const LayoutRequest& inRequest, LayoutRegion inRegion, DwRect* outBounds)
{
    const UInt32 mask = RegionMask(inRegion);
    return RectOfParts(
        inRequest, [&](const ThemePart& inPart) { return inPart.IsInMask(mask, inRequest.attributes); }, outBounds);
}

OSStatus RectLayoutExactParts(
    const LayoutRequest& inRequest, UInt32 inPartsToExamine, UInt32 inPartsToMatch, DwRect* outBounds)
{
    // Examining 0x300 and matching 0x100 chooses parts in region 8 that are not in 9. With nothing
    // to examine, the match bits serve as both, so other regions are ignored.
    const UInt32 examined = inPartsToExamine != 0 ? inPartsToExamine : inPartsToMatch;
    return RectOfParts(
        inRequest,
        [&](const ThemePart& inPart) {
            return (inPart.regionSet & examined) == inPartsToMatch && inPart.IsAdmittedBy(inRequest.attributes);
        },
        outBounds);
}

OSStatus GetLabelBaselineOffset(
    ThemeLayoutRef inLayout, LayoutRegion inRegion, LayoutAttributes inAttributes, Boolean* outFound, float* outOffset)
{
    PX_REQUIRE_AS(inLayout, "inLayout != NULL", "emptygeomHandle", kLayoutEmptyErr);
    *outFound = false;
    *outOffset = 0;
    for (const ThemePart& part : inLayout.Parts()) {
        const auto fill = inLayout.GetThemePartThemeStateData(part);
        // IsIn wraps the region number at 64, so 73 finds the baseline of region 9, where
        // RectLayout would choose no part. The fill is the active state's, and its fillSubID is
        // the offset itself.
        if (part.IsIn(inRegion, inAttributes) && fill && fill->fillType == kFillTypeBaseline) {
            *outFound = true;
            *outOffset = fill->fillSubID;
            return noErr;
        }
    }
    return kLayoutEmptyErr;
}

}
