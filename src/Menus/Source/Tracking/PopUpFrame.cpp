// Placing a pop-up menu so that its item lies at a point, and moving, clipping or flipping it at the screen's edges.
#include "Menus/Source/Tracking/PopUpFrame.h"

#include "Menus/Source/Tracking/OpenMenuView.h"
#include "Support/Numeric.h"

namespace {

/// A menu that would show less than this many items moves to the other side of the point.
constexpr float kFewestVisibleItems = 4;

/// A stretch of one axis.
struct Span {
    float start = 0;
    float length = 0;

    float End() const { return start + length; }
};

Span VerticalSpan(const PxRect& inRect)
{
    return { inRect.origin.y, inRect.size.height };
}

Span HorizontalSpan(const PxRect& inRect)
{
    return { inRect.origin.x, inRect.size.width };
}

bool LineSegmentsOverlap(const Span& inFirst, const Span& inSecond)
{
    return inFirst.length != 0 && inSecond.length != 0 && inFirst.start < inSecond.End()
        && inFirst.End() > inSecond.start;
}

bool ShouldMoveMenu(
    OptionBits inOptions, float inVisibleNow, float inVisibleIfMoved, float inItemHeight, float inHeight)
{
    const bool movesToFit = (inOptions & (kMenuSelectContextual | kMenuSelectDontMoveToFit)) == kMenuSelectContextual;
    return (movesToFit && inVisibleIfMoved >= inHeight) || inVisibleNow < kFewestVisibleItems * inItemHeight;
}

Span SpanOfPart(PxViewRef inView, MenuItemIndex inItem)
{
    PxRect bounds {};
    PX_VERIFY(_PxViewGetPartBounds(inView, static_cast<PxViewPartCode>(inItem), &bounds));
    return VerticalSpan(bounds);
}

/// A hidden alternate stands for the one of its group that shows.
Span SpanOfItem(PxViewRef inView, MenuRef inMenu, MenuItemIndex inItem)
{
    Span span = SpanOfPart(inView, inItem);
    if (MenuItemIndex first = 0, last = 0;
        span.length == 0 && _PxMenuFindDynamicGroup(inMenu, inItem, &first, &last, nullptr)) {
        for (const MenuItemIndex item : Through<MenuItemIndex>(first, last)) {
            if (span.length != 0)
                break;
            span = SpanOfPart(inView, item);
        }
    }
    if (span.length == 0)
        span.length = MenuScrollInfo(inView).lineSize.height;
    return span;
}

/// The top of a frame that may stick out at one end, and then go to the other side of the point.
float MoveVertically(const Span& inFrame, float inPoint, float inItemHeight, const Span& inAvailable,
    const Span& inExclusion, OptionBits inOptions)
{
    const bool outAtTop = inFrame.start < inAvailable.start;
    if (outAtTop == (inFrame.End() > inAvailable.End()))
        return inFrame.start;
    const float height = inFrame.length;
    if (outAtTop) {
        const float top = LineSegmentsOverlap({ inPoint, height }, inExclusion) ? inExclusion.End() : inPoint;
        const bool moves =
            ShouldMoveMenu(inOptions, inFrame.End() - inAvailable.start, inAvailable.End() - top, inItemHeight, height);
        return moves ? top : inFrame.start;
    }
    const float bottom = LineSegmentsOverlap({ inPoint - height, height }, inExclusion) ? inExclusion.start : inPoint;
    const bool moves =
        ShouldMoveMenu(inOptions, inAvailable.End() - inFrame.start, bottom - inAvailable.start, inItemHeight, height);
    return moves ? bottom - height : inFrame.start;
}

Span PlaceHorizontally(float inLeft, float inWidth, const PxViewFrameMetrics& inMetrics, const Span& inAvailable,
    const Span& inExclusion, OptionBits inOptions)
{
    float left = inLeft - inMetrics.left;
    if (inLeft < inAvailable.start)
        left = LineSegmentsOverlap({ inAvailable.start, inWidth }, inExclusion) ? inExclusion.End() : inAvailable.start;
    if (left + inWidth <= inAvailable.End())
        return { left, inWidth };

    float right = inAvailable.End();
    if (!LineSegmentsOverlap({ right - inWidth, inWidth }, inExclusion)) {
        if (inOptions & kMenuSelectContextual)
            right = inLeft - inMetrics.right - 1;
    } else if (inExclusion.start - inAvailable.start > right - left) {
        right = inExclusion.start;
    } else {
        inWidth = right - left;
    }
    left = std::max(right - inWidth, inAvailable.start);
    return { left, right - left };
}

}

OSStatus GetPopupFrame(PxViewRef inView, MenuRef inMenu, const PxSize& inContentSize,
    const PxViewFrameMetrics& inMetrics, const PxRect& inAvailable, OptionBits inOptions, const PxPoint& inLocation,
    MenuItemIndex inItem, const PxRect& inExclusion, PxRect* outBounds, PxPoint* outOrigin)
{
    if (inItem == 0 && (inOptions & kMenuSelectFirstItemAtPoint) != 0)
        inItem = 1;
    const ItemCount count = _CountLinkedMenuItems(GetMenuData(inMenu));
    // The item after the last asks for the whole frame above the point, as a button that opens its menu upwards does.
    const bool isAfterLast = inItem == count + 1;
    Span item;
    if (isAfterLast)
        item.start = inContentSize.height;
    else if (inItem != 0 && inItem <= count)
        item = SpanOfItem(inView, inMenu, inItem);

    const Span available = VerticalSpan(inAvailable);
    const float frameHeight = inContentSize.height + inMetrics.top + inMetrics.bottom;
    const float point = std::min(std::max(inLocation.y, available.start + inMetrics.top), available.End());
    const float itemTop = std::min(point, available.End() - inMetrics.bottom - item.length);
    const bool isInContent = item.End() <= inContentSize.height;
    const float wantedTop =
        isAfterLast ? itemTop - frameHeight : itemTop - inMetrics.top - (isInContent ? item.start : item.length);
    // With no item placed, the height is 0 here as in the placement above: the frame moves only when it fits whole.
    const float frameTop =
        MoveVertically({ wantedTop, frameHeight }, point, item.length, available, VerticalSpan(inExclusion), inOptions);
    const float top = std::max(frameTop, available.start);
    const float bottom = std::min(frameTop + frameHeight, available.End());

    // The items stay where they were before the frame was clipped, unless that leaves the chosen one out of sight.
    const float visibleHeight = bottom - top - inMetrics.top - inMetrics.bottom;
    const float scrolled = std::min(std::max(top - frameTop, item.End() - visibleHeight), item.start);
    outOrigin->y = std::max(std::min(scrolled, inContentSize.height - visibleHeight), 0.0f);

    const Span across =
        PlaceHorizontally(inLocation.x + (inItem == 0 ? 1 : 0), inContentSize.width + inMetrics.left + inMetrics.right,
            inMetrics, HorizontalSpan(inAvailable), HorizontalSpan(inExclusion), inOptions);
    *outBounds = { { across.start, top }, { across.length, bottom - top } };
    return noErr;
}
