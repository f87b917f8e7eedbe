// Scrolling a view's pixels, and the events between a scrolling container and its content.
#include "Controls/Source/ViewScrolling.h"

#include "Controls/Source/DefinitionEvent.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Memory.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <cmath>

/// Where the pixels that stay inside a rectangle come to lie.
static PxRect ScrolledPartOf(const PxRect& inRect, float inDX, float inDY)
{
    return { { inRect.origin.x + std::max(inDX, 0.0f), inRect.origin.y + std::max(inDY, 0.0f) },
        { inRect.size.width - std::abs(inDX), inRect.size.height - std::abs(inDY) } };
}

OSStatus ScrollPlatformWindow(WindowRef inWindow, const PxRect& inRect, float inDX, float inDY, PxRect* outScrolledRect)
{
    Rect structure {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &structure);
    const PxRect source = ScrolledPartOf(inRect, -inDX, -inDY);
    const PxRect destination = ScrolledPartOf(inRect, inDX, inDY);
    const UInt32 native = GetNativeWindowFromWindowRef(inWindow);
    CopyWindowImageRect(
        native, native, &source, { destination.origin.x, RectHeight(structure) - PxRectGetMaxY(&destination) });
    StoreIfWanted(outScrolledRect, destination);
    return noErr;
}

static void InvalidateIfAny(PxView& ioView, const Shape& inArea)
{
    // Opaque subviews are no part of what shows of the view, but they have moved with it.
    if (!inArea.IsEmpty())
        ioView.InvalidateSubtree(inArea);
}

/// A rectangle that memory is too short to make a shape of has the whole view drawn again.
static void InvalidateRect(PxView& ioView, const PxRect& inRect)
{
    if (const Shape area(inRect); !area.IsEmpty())
        ioView.InvalidateSubtree(area);
    else if (!DwRectIsEmpty(inRect))
        ioView.InvalidateSubtree();
}

OSStatus PxView::ScrollRect(const PxRect* inRect, float inDX, float inDY, OptionBits inOptions)
{
    if (inDX == 0 && inDY == 0)
        return noErr;
    PX_REQUIRE(inRect == nullptr || DwRectContainsRect(GetBounds(), *inRect), "InvalidSubRect", paramErr);
    const PxRect rect = inRect != nullptr ? *inRect : GetBounds();

    const bool anyPixelStays = std::abs(inDX) < rect.size.width && std::abs(inDY) < rect.size.height;
    if (!anyPixelStays || !IsVisible() || GetWindowRef() == nullptr || IsLocalRectObscured(rect)) {
        InvalidateRect(*this, rect);
        return noErr;
    }

    // A shape that memory could not make answers empty, and a strip that nothing draws again would keep the pixels
    // that moved away: the shapes are made before a pixel moves, and a shortage at any step redraws the rectangle.
    const MemoryShortageWatch shortage;
    const Shape source(rect);
    const Shape destination(ScrolledPartOf(rect, inDX, inDY));
    if (shortage.Happened()) {
        InvalidateRect(*this, rect);
        return noErr;
    }
    const ViewWatch self(this);
    SendBitScrollToOpenGLViewsInSubHierarchy(kEventControlPixelsWillScroll);
    if (!self)
        return noErr;
    PxRect inWindow = rect;
    ConvertRectToView(inWindow, nullptr);
    ScrollPlatformWindow(GetWindowRef(), inWindow, inDX, inDY, nullptr);

    Shape invalid = source - destination;
    if ((inOptions & kScrollRectOptionMoveInvalidArea) != 0) {
        PX_CHECK_AS(std::trunc(inDX) == inDX, "(float)((SInt32)dX) == dX");
        PX_CHECK_AS(std::trunc(inDY) == inDY, "(float)((SInt32)dY) == dY");
        invalid |= (fInvalidRgn.Get() & source).Offset(inDX, inDY) & destination;
    }
    if ((inOptions & kScrollRectOptionDontInvalidate) == 0) {
        if (shortage.Happened())
            InvalidateRect(*this, rect);
        else
            InvalidateIfAny(*this, invalid);
    }
    SendBitScrollToOpenGLViewsInSubHierarchy(kEventControlPixelsDidScroll);
    return noErr;
}

/// Whether a sibling in front, the view's or an ancestor's, lies over the rectangle, or an ancestor cuts it off.
bool PxView::IsLocalRectObscured(const PxRect& inRect)
{
    if (fParentPane == nullptr)
        return false;
    PxRect rect = inRect;
    ConvertPointToSuperView(rect.origin);

    PxView& parent = *fParentPane;
    const Shape parentArea = parent.IsCompositingEnabled() ? parent.GetStructureRegion() : Shape(parent.GetBounds());
    const auto isInFront = [&](const PxView* inSibling) { return inSibling->fDepth < fDepth; };
    return !parentArea.Contains(rect) || std::ranges::any_of(parent.SubviewsMeeting(rect), isInFront)
        || parent.IsLocalRectObscured(rect);
}

void PxView::SendBitScrollToOpenGLViewsInSubHierarchy(UInt32 inKind)
{
    if (!IsOrIsParentOfOpenGLView())
        return;
    const ViewWatch self(this);
    if (HasFeature(kPxViewIsOpenGLView))
        DefinitionEvent(this, inKind).Notify();
    if (self)
        ForEachSubview([&](PxView& ioSubview) { ioSubview.SendBitScrollToOpenGLViewsInSubHierarchy(inKind); });
}

// A scrolling request goes to the view alone. Its target is made at the first request that needs it, and only memory
// keeps it from being made.
static OSStatus SendToView(PxView& ioView, const NewEvent& inEvent)
{
    const EventTargetRef target = ioView.GetEventTarget();
    return target != nullptr ? inEvent.Send(target, kEventTargetDontPropagate) : OSStatus { memFullErr };
}

OSStatus PxView::GetScrollingInfo(PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin)
{
    const NewEvent event(kEventClassScrollable, kEventScrollableGetInfo);
    PX_TRY(event.Status(), "exception_GetScrollingInfo_CouldntCreateEvent");
    PX_PROPAGATE(SendToView(*this, event));

    const auto read = [&](EventParamName inName, auto* outValue) {
        return outValue != nullptr
            ? PX_VERIFY(ReadParam(event, inName, *outValue), "exception_GetScrollingInfo_CantGetParameter")
            : noErr;
    };
    PX_PROPAGATE(read(kEventParamImageSize, outImageSize));
    PX_PROPAGATE(read(kEventParamViewSize, outViewSize));
    PX_PROPAGATE(read(kEventParamLineSize, outLineSize));
    return read(kEventParamOrigin, outOrigin);
}

OSStatus PxView::ScrollToLocation(const PxPoint& inLocation)
{
    NewEvent event(kEventClassScrollable, kEventScrollableScrollTo);
    PX_TRY(event.Status(), "exception_ScrollToLocation_CouldntCreateEvent");
    event.With(kEventParamOrigin, inLocation);
    return SendToView(*this, event);
}

void PxView::NotifyScrollableInfoChanged()
{
    if (fParentPane != nullptr
        && IsTargetInterestedInEventType(
            fParentPane->GetEventTarget(), kEventClassScrollable, kEventScrollableInfoChanged))
        NewEvent(kEventClassScrollable, kEventScrollableInfoChanged).Notify(fParentPane->GetEventTarget());
}
