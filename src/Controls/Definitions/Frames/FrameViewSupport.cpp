// What the views of a window's frame share.

#include "Controls/Definitions/Frames/FrameViewSupport.h"

#include "Controls/Definitions/Frames/PxContentView.h"
#include "Controls/Definitions/Frames/PxGrowBoxView.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Definitions/GrowOutline.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

#include <cmath>

// Gives frame views their common steps: building and adopting subviews, reading a window's
// attributes and scale, computing rectangles and shapes, and tracking the mouse. A subview is
// first held by an owner that disposes of it, then handed to its parent, while the caller keeps a
// watch on it. The tracking area remembers its last rectangle, so setting an equal one costs
// nothing and an empty one just removes the area. The window queries accept a null window and fall
// back to neutral answers, so views may call them before they are in a window.
void RectTrackingArea::Set(PxView& ioView, const PxRect& inRect)
{
    if (DwRectEqualToRect(inRect, fRect))
        return;
    fRect = inRect;
    // The view removes only an area it still has, so an area gone with its view's others is passed over.
    if (const PxViewTrackingAreaRef old = std::exchange(fArea, nullptr); old != nullptr)
        ioView.RemoveTrackingArea(old);
    if (!DwRectIsEmpty(inRect))
        ioView.AddTrackingArea(inRect, 0, &fArea);
}

// Builds the construction event first, lets `inPrepare` add parameters to it, and then constructs
// the object from it. `outControl` is written on success alone, so a caller's variable keeps its
// value after a failure.
OSStatus CreateFrameView(KyStringRef inClassID, ControlRef* outControl, const std::function<void(EventRef)>& inPrepare,
    const char* inEventLabel)
{
    PX_REQUIRE(outControl != NULL, "InvalidOutput", paramErr);
    Ref<EventRef> event;
    const OSStatus made = CreateControlConstructEvent(nullptr, nullptr, nullptr, event.Out());
    // Without a label this check lets a failure pass, and the next line returns it unreported.
    PX_REQUIRE(made == noErr || inEventLabel == nullptr, inEventLabel, made);
    PX_PROPAGATE(made);
    if (inPrepare)
        inPrepare(event);
    PxObjectRef object = nullptr;
    PX_PROPAGATE(CreateObjectOfOwnClass(inClassID, event, &object));
    *outControl = reinterpret_cast<ControlRef>(object);
    return noErr;
}

OSStatus AddContentView(PxView& ioRoot, ChildView<PxContentView>& outContent)
{
    ControlRef control = nullptr;
    PX_TRY(PxContentView::Create(&control), "CantCreateContent");
    // `made` owns the view until `HandToParent` succeeds. If the parent refuses it, the view is
    // disposed of on return, and the watch in `outContent` turns null with it.
    MadeView made(control);
    outContent = ChildView(ViewCast<PxContentView>(control));
    PX_PROPAGATE(HandToParent(ioRoot, made));
    outContent->SetID(kPxViewWindowContentID);
    outContent->Show(false);
    return noErr;
}

ChildView<PxGrowBoxView> AddGrowBox(PxView& ioRoot, bool inTransparent)
{
    ControlRef control = nullptr;
    if (PX_VERIFY_AS(PxGrowBoxView::Create(inTransparent, &control), "PxGrowBoxView::Create") != noErr)
        return {};
    MadeView made(control);
    const ChildView growBox(ViewCast<PxGrowBoxView>(control));
    growBox->SetID(kPxViewWindowGrowBoxID);
    if (HandToParent(ioRoot, made) != noErr)
        return {};
    AutoSizeButton(*growBox.Get());
    growBox->Show(false);
    return growBox;
}

PxSize OptimalSizeOf(PxView& inView)
{
    PxSize size {};
    float baseline = 0;
    inView.GetOptimalSize(&size, &baseline);
    return size;
}

void AutoSizeButton(PxView& ioView)
{
    // The origin is read from the present frame, so only the size changes.
    ioView.SetFrame(PxRect { ioView.GetFrame().origin, OptimalSizeOf(ioView) });
}

WindowAttributes AttributesOfWindow(WindowRef inWindow)
{
    WindowAttributes attributes = kWindowNoAttributes;
    if (inWindow != nullptr)
        PX_VERIFY(GetWindowAttributes(inWindow, &attributes));
    return attributes;
}

ThemeDrawState DrawStateOfWindow(WindowRef inWindow)
{
    return inWindow != nullptr && IsWindowHilited(inWindow) ? kThemeStateActive : kThemeStateInactive;
}

// Empty unless the application itself scales the window. Both public queries build on this: one
// asks whether there is a factor, the other takes 1 when there is none.
static std::optional<float> ApplicationScale(WindowRef inWindow)
{
    PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
    float factor = 1;
    if (inWindow != nullptr)
        PX_VERIFY(PxWindowGetScaleMode(inWindow, &mode, &factor));
    return mode == kPxWindowScaleModeApplicationScaled ? std::optional(factor) : std::nullopt;
}

bool IsScaledByApplication(WindowRef inWindow)
{
    return ApplicationScale(inWindow).has_value();
}

float FrameScaleOfWindow(WindowRef inWindow)
{
    return ApplicationScale(inWindow).value_or(1);
}

float ScaledLength(float inLength, float inFactor)
{
    // Rounds down to whole units: a length of 15 at a factor of 1.25 is 18.75 and gives 18.
    return std::floor(inLength * inFactor);
}

PxSize ScaledSize(PxSize inSize, float inFactor)
{
    return { ScaledLength(inSize.width, inFactor), ScaledLength(inSize.height, inFactor) };
}

void MoveHandlerToWindow(OwnedEventHandler& ioHandler, WindowRef inWindow, EventHandlerUPP inProc, EventTypes inTypes,
    void* inUserData, KyStringRef inDebugName)
{
    // The old handler goes first, even when there is no new window, so a view that leaves its
    // window stops getting that window's events.
    ioHandler.Reset();
    if (inWindow == nullptr)
        return;
    if (InstallToolboxHandler(GetWindowEventTarget(inWindow), inProc, inTypes, inUserData, ioHandler.Out()) == noErr)
        SetEventHandlerDebugName(ioHandler, inDebugName);
}

ControlPartCode PartIfInside(const PxView& inView, const PxPoint& inPoint)
{
    return DwRectContainsPoint(inView.GetBounds(), inPoint) ? ControlPartCode { kFramePartBody }
                                                            : ControlPartCode { kControlNoPart };
}

// The event gives the mouse in the view's own coordinates. The point is converted out of the view,
// turned into an integer point, and then moved from the window to the screen.
Point GlobalMouseOfTrackEvent(const PxView& inView, EventRef inEvent)
{
    auto where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
    inView.ConvertPointToView(where, nullptr);
    Point global = ToSkPoint(where);
    PlexkitWindowToGlobalPoint(inView.GetWindowRef(), &global);
    return global;
}

ClickActivationResult ActivationUnlessCommandKey(EventRef inEvent)
{
    const bool command = (GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers) & cmdKey) != 0;
    return command ? kDoNotActivateAndHandleClick : kActivateAndHandleClick;
}

// Insets larger than the rectangle give a size of 0, never a negative one: a width of 10 with 6 on
// both sides gives 0, though the origin still moves by 6. Negative metrics make the rectangle grow
// outward.
PxRect InsetByMetrics(const PxRect& inRect, const PxViewFrameMetrics& inMetrics)
{
    return DwRectMake(inRect.origin.x + inMetrics.left, inRect.origin.y + inMetrics.top,
        std::max(inRect.size.width - inMetrics.left - inMetrics.right, 0.0f),
        std::max(inRect.size.height - inMetrics.top - inMetrics.bottom, 0.0f));
}

PxRect RectInCorner(const PxRect& inBounds, Corner inCorner, PxSize inSize)
{
    // Starts at the top left and moves along an axis just for the far sides. In bounds of 200 by
    // 100 at the origin, a size of 15 by 15 at the bottom right lands at (185, 85).
    PxRect rect { inBounds.origin, inSize };
    if (inCorner == Corner::kTopRight || inCorner == Corner::kBottomRight)
        rect.origin.x += inBounds.size.width - inSize.width;
    if (inCorner == Corner::kBottomLeft || inCorner == Corner::kBottomRight)
        rect.origin.y += inBounds.size.height - inSize.height;
    return rect;
}

OSStatus AddGrowBoxOutline(const Rect& inContent, PxSize inGrowBoxSize, RgnHandle ioRegion)
{
    return AddOutline(ToSkRect(RectInCorner(ToPxRect(inContent), Corner::kBottomRight, inGrowBoxSize)), ioRegion);
}

bool InvalidateGrownArea(PxView& ioView, const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    // Sizes alone are compared, so a move without growth adds nothing. Growth in one direction is
    // enough to go on, even if the other shrinks.
    if (inNewBounds.size.width <= inOldBounds.size.width && inNewBounds.size.height <= inOldBounds.size.height)
        return false;
    // Both rectangles are widened to whole pixels before the subtraction. Growth from 10.2 to 10.8
    // stays within the same 11 pixels, so nothing is invalidated, yet the answer is still true.
    const Shape added = Shape(DwRectIntegral(inNewBounds)) - Shape(DwRectIntegral(inOldBounds));
    if (!added.IsEmpty())
        ioView.Invalidate(added.Get());
    return true;
}

void SetPatternOrigin(DwContextRef inContext, PxPoint inOrigin)
{
    // The pattern phase is not subject to the context's transform, so the point has to be
    // transformed here.
    const DwPoint phase = DwPointApplyAffineTransform(inOrigin, DwContextGetCTM(inContext));
    DwContextSetPatternPhase(inContext, { phase.x, phase.y });
}

Shape ShapeWithoutCorners(const PxRect& inBounds, const PxViewFrameMetrics& inCorners)
{
    // Unites a strip of full height with one of full width. With bounds of 100 by 80 and insets of
    // 10, these are 80 by 80 and 100 by 60, and together they miss just four corners of 10 by 10.
    return Shape(InsetByMetrics(inBounds, { 0, inCorners.left, 0, inCorners.right }))
        | Shape(InsetByMetrics(inBounds, { inCorners.top, 0, inCorners.bottom, 0 }));
}
