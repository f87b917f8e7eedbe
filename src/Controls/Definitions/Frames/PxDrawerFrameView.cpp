// The root view of a drawer.

#include "Controls/Definitions/Frames/PxDrawerFrameView.h"

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/Widgets/RoundedClip.h"
#include "Controls/Definitions/Frames/PxContentView.h"
#include "Controls/Definitions/MetalUtils.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DrawerWindowDef.h"
#include "Windows/Definitions/GrowOutline.h"

#include <Plexa/InputState.h>
#include <Plexa/ThemeCursors.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

// Draws a drawer's frame and gripper in a plain or a metal look, and lets the user resize the
// drawer from a strip along one edge. The look is the window's metal attribute, copied from the
// parent window; a change comes back as an attribute event, which repaints the view. Edge and
// parent are asked of the drawer's window object whenever they are needed, with defaults when
// there is none. One tracking area covers the resize strip and is renewed when the bounds, the
// attributes or the window change. The content view sits inside the frame's metrics and often
// stays unfilled, so that the background drawn here shows through.
constexpr OSType kDrawerViewKind = 'drwv';
constexpr float kResizeStripThickness = 8;
constexpr float kGripperLineLength = 12;
constexpr float kGripperLineAlpha = 0.5f;

// These kinds match the cases in `EventHandler`; a new case there needs its kind listed here too.
constexpr EventTypeSpec kEvents[] = {
    { kEventClassWindow, kEventWindowGetGrowImageRegion },
    { kEventClassWindow, kEventWindowShown },
    { kEventClassWindow, kEventWindowAttributesChanged },
};

/// Both looks have their pieces in the same order.
ThemeImageID Piece(ThemeImageID inPlainPiece, bool inMetal)
{
    // Carries a piece's distance from the plain top left over to the metal set. The plain top
    // right, one past the plain top left, becomes the one just past the metal top left.
    return inMetal ? inPlainPiece - kThemeImageDrawerTopLeft + kThemeImageWindowMetalTopLeft : inPlainPiece;
}

PxSize SizeOfPiece(ThemeImageID inPlainPiece, bool inMetal)
{
    return SizeOfThemeImage(Piece(inPlainPiece, inMetal));
}

float MetalGripperSize()
{
    // Looked up once and shared by all drawers. The width serves as the height too, so the dimple
    // is treated as a square.
    static const float sSize = SizeOfThemeImage(kThemeImageSplitterDimpleMetal).width;
    return sSize;
}

/// A rectangle of a length and a thickness, centred along an edge and a margin away from it.
PxRect RectAtEdge(
    const PxRect& inBounds, OptionBits inEdge, std::optional<float> inLength, float inThickness, float inMargin)
{
    // Any value but top and bottom counts as a side, and one that is not right either is placed
    // like the left edge. A drawer without a known edge therefore still gets a usable rectangle.
    const bool isSide = inEdge != kWindowEdgeTop && inEdge != kWindowEdgeBottom;
    const float along = isSide ? inBounds.size.height : inBounds.size.width;
    const float across = isSide ? inBounds.size.width : inBounds.size.height;
    const float length = inLength.value_or(along);
    // Cutting off the fraction keeps the start on a whole unit: a length of 12 along 301 starts at
    // 144, not 144.5.
    const float start = std::trunc((along - length) / 2);
    const float depth =
        inEdge == kWindowEdgeRight || inEdge == kWindowEdgeBottom ? across - inMargin - inThickness : inMargin;
    const PxRect rect =
        isSide ? DwRectMake(depth, start, inThickness, length) : DwRectMake(start, depth, length, inThickness);
    return DwRectOffset(rect, inBounds.origin.x, inBounds.origin.y);
}

}

OSStatus PxDrawerViewParentChanged(ControlRef inView, WindowRef inParent)
{
    auto* const view = ViewCast<PxDrawerFrameView>(inView);
    // A view that is not a drawer frame is refused with `paramErr`.
    PX_REQUIRE(view != NULL, "exception_PxDrawerViewParentChanged_InvalidView", paramErr);
    view->ParentChanged(inParent);
    return noErr;
}

KyStringRef PxDrawerFrameView::GetClassID()
{
    return RegisteredClassID<PxDrawerFrameView, PxView>(KYSTR("orvel.pxdrawerframeview"));
}

OSStatus PxDrawerFrameView::Create(ControlRef* outControl)
{
    return CreateFrameView(GetClassID(), outControl);
}

PxDrawerFrameView::PxDrawerFrameView(PxObjectRef inRef)
    : PxView(inRef)
{
    // Asks for the notice that `OwningWindowChangedSelf` answers, where the handler is moved and
    // the look is taken from the parent.
    RequestNotification(kOwningWindowChanged);
    SetAccessibilityIgnored(true);
}

OSStatus PxDrawerFrameView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
    PX_PROPAGATE(AddContentView(*this, fContent));
    // In a compositing window the frame paints the background beneath the content, so the content
    // has no fill. Otherwise the content paints the drawer's brush itself, and
    // `DrawPlainBackground` leaves that area out.
    if (IsWindowCompositing())
        fContent->SetNoFill();
    else
        fContent->SetThemeBrush(kThemeBrushDrawerBackground);
    return noErr;
}

void PxDrawerFrameView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxDrawerFrameView\n");
    PxView::PrintDebugInfo(ioLog);
}

ControlKind PxDrawerFrameView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kDrawerViewKind };
}

DrawerWindowDef* PxDrawerFrameView::GetDrawerWindow() const
{
    return FindObject<DrawerWindowDef>(GetWindowRef());
}

WindowRef PxDrawerFrameView::GetDrawerParent() const
{
    const DrawerWindowDef* const drawer = GetDrawerWindow();
    return drawer != nullptr ? drawer->GetParent() : nullptr;
}

OptionBits PxDrawerFrameView::GetEdge() const
{
    const DrawerWindowDef* const drawer = GetDrawerWindow();
    return drawer != nullptr ? drawer->GetCurrentEdge() : kWindowEdgeDefault;
}

void PxDrawerFrameView::SetMetal(bool inMetal)
{
    // Stops when the look is already right, which avoids a needless attribute event and repaint.
    if (GetWindowRef() != nullptr && inMetal != IsMetal()) {
        const WindowAttributes set = inMetal ? kWindowMetalAttribute : kWindowNoAttributes;
        // The exclusive or gives the bit to clear: turning metal on sets the bit and clears
        // nothing, turning it off sets nothing and clears the bit.
        ChangeWindowAttributes(GetWindowRef(), set, set ^ kWindowMetalAttribute);
    }
}

void PxDrawerFrameView::ParentChanged(WindowRef inParent)
{
    // A null parent has no attributes, so a drawer that loses its parent goes back to the plain
    // look.
    SetMetal((AttributesOfWindow(inParent) & kWindowMetalAttribute) != 0);
}

void PxDrawerFrameView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    if (fHandlerRef != nullptr) {
        fHandlerRef.Reset();
        SetMetal(false);
    }
    if (inNew != nullptr && GetDrawerWindow() != nullptr) {
        // The attributes are recorded and the handler installed before the parent's look is
        // applied. The change that `ParentChanged` may cause then reaches `AttributesChanged`,
        // which compares it with the right starting value.
        fAttributes = AttributesOfWindow(inNew);
        MoveHandlerToWindow(fHandlerRef, inNew, EventHandler, kEvents, this, KYSTR("PxDrawerFrameView"));
        if (const WindowRef parent = GetDrawerParent())
            ParentChanged(parent);
        else if (IsMetal() && fContent)
            fContent->SetNoFill();
        // The rounded corners let what is behind the window show, so the window must not count as
        // opaque.
        PxWindowChangeFeatures(inNew, 0, kWindowIsOpaque);
    }
    AdjustTrackingAreas();
}

OSStatus PxDrawerFrameView::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    auto* const view = static_cast<PxDrawerFrameView*>(inView);
    switch (GetEventKind(inEvent)) {
    case kEventWindowGetGrowImageRegion:
        return AnswerGrowImageRequest(inEvent, std::bind_front(&PxDrawerFrameView::GetGrowImageRegion, view));
    case kEventWindowShown: view->AdjustTrackingAreas(); break;
    case kEventWindowAttributesChanged: view->AttributesChanged(); break;
    }
    // The other two events are merely observed, and stay unhandled so that further handlers see
    // them as well.
    return eventNotHandledErr;
}

void PxDrawerFrameView::AttributesChanged()
{
    const WindowAttributes attributes = AttributesOfWindow(GetWindowRef());
    // The exchange stores the new attributes and hands back the old ones, so the exclusive or
    // leaves just the bits that differ.
    const WindowAttributes changed = attributes ^ std::exchange(fAttributes, attributes);
    AdjustTrackingAreas();
    if ((changed & kWindowMetalAttribute) != 0) {
        if (fContent)
            fContent->SetNoFill();
        Invalidate();
    }
    // The gripper is drawn for resizable drawers alone, so it has to appear or vanish with this
    // attribute.
    if ((changed & kWindowResizableAttribute) != 0)
        Invalidate(GetGripperBounds());
}

const PxViewFrameMetrics& PxDrawerFrameView::Metrics()
{
    if (!fMetrics) {
        const bool metal = IsMetal();
        fMetrics = { SizeOfPiece(kThemeImageDrawerTop, metal).height, SizeOfPiece(kThemeImageDrawerLeft, metal).width,
            SizeOfPiece(kThemeImageDrawerBottom, metal).height, SizeOfPiece(kThemeImageDrawerRight, metal).width };
    }
    return *fMetrics;
}

bool PxDrawerFrameView::GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics)
{
    *outMetrics = Metrics();
    return true;
}

void PxDrawerFrameView::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    // Setting the content's frame may run code that disposes of this view, so the watch is asked
    // before any member is used again.
    const ViewWatch self(this);
    // Empty bounds go to the content unchanged. Insetting them would keep the size at 0 but still
    // move the origin by the metrics.
    if (fContent)
        fContent->SetFrame(DwRectIsEmpty(GetBounds()) ? GetBounds() : InsetByMetrics(GetBounds(), Metrics()));
    if (self)
        AdjustTrackingAreas();
}

OSStatus PxDrawerFrameView::GetGrowImageRegion(const Rect& inContent, RgnHandle ioRegion)
{
    const auto [top, left, bottom, right] = Metrics();
    SetEmptyRgn(ioRegion);
    // The negated metrics grow the content outward to the frame's outer edge. The outline dragged
    // during a resize thus shows both the whole drawer and its content.
    PX_PROPAGATE(AddOutline(ToSkRect(InsetByMetrics(ToPxRect(inContent), { -top, -left, -bottom, -right })), ioRegion));
    return AddOutline(inContent, ioRegion);
}

OSStatus PxDrawerFrameView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    // The rounded corners are see-through, so the opaque part leaves out a rectangle at each
    // corner, measured from the corner images.
    if (inPart == kControlOpaqueMetaPart) {
        const bool metal = IsMetal();
        const PxSize topLeft = SizeOfPiece(kThemeImageDrawerTopLeft, metal);
        const PxViewFrameMetrics corners { topLeft.height, topLeft.width,
            SizeOfPiece(kThemeImageDrawerBottomLeft, metal).height,
            SizeOfPiece(kThemeImageDrawerTopRight, metal).width };
        return AnswerPartShape(ShapeWithoutCorners(GetBounds(), corners), ioRegion, outShape);
    }
    // A drawer with a parent answers an empty shape here; one without a parent gets the answer of
    // the base class.
    if (inPart == kControlClickableMetaPart && GetDrawerParent() != nullptr)
        return AnswerPartShape(Shape(), ioRegion, outShape);
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

// A drawer that cannot be resized answers "not handled" for every point, so its frame still takes the click.
ControlPartCode PxDrawerFrameView::GetPartHitSelf(const PxPoint& inPoint)
{
    return IsResizable() ? PartIfInside(*this, inPoint) : ControlPartCode { eventNotHandledErr };
}

PxRect PxDrawerFrameView::GetGripperBounds() const
{
    if (!IsMetal())
        return RectAtEdge(GetBounds(), GetEdge(), kGripperLineLength, 1, 1);
    constexpr float kMargin = 2;
    constexpr float kBottomMargin = 3;
    return RectAtEdge(GetBounds(), GetEdge(), MetalGripperSize(), MetalGripperSize(),
        GetEdge() == kWindowEdgeBottom ? kBottomMargin : kMargin);
}

PxRect PxDrawerFrameView::GetResizeBounds() const
{
    // The strip is at least 8 thick, and thicker when the metal dimple is larger, so the dimple
    // cannot outgrow it.
    const float thickness = IsMetal() ? std::max(MetalGripperSize(), kResizeStripThickness) : kResizeStripThickness;
    // No length is given, so the strip runs along the whole edge.
    return RectAtEdge(GetBounds(), GetEdge(), std::nullopt, thickness, 0);
}

void PxDrawerFrameView::AdjustTrackingAreas()
{
    // A hidden window is passed over; the shown event calls this again. A drawer that cannot be
    // resized sets an empty rectangle, which removes the area.
    if (GetWindowRef() != nullptr && IsWindowVisible(GetWindowRef()))
        fResizeArea.Set(*this, IsResizable() ? GetResizeBounds() : DwRectZero);
}

bool PxDrawerFrameView::TrackingAreaEnteredSelf(PxViewTrackingAreaRef inArea)
{
    if (!fResizeArea.Is(inArea))
        return false;
    const WindowRef parent = GetDrawerParent();
    // The resize cursor appears only in an active drawer, and not while a document-modal window
    // blocks its parent.
    if (GetDrawerWindow() != nullptr && IsWindowActive(GetWindowRef())
        && (parent == nullptr || !PxWindowIsDocumentModalTarget(parent, nullptr))) {
        const bool isSide = GetEdge() == kWindowEdgeLeft || GetEdge() == kWindowEdgeRight;
        SetThemeCursor(isSide ? kThemeResizeLeftRightCursor : kThemeResizeUpDownCursor);
        fShowingResizeCursor = true;
    }
    // The area is this view's own, so the event counts as handled even when the cursor stays as it
    // was.
    return true;
}

bool PxDrawerFrameView::TrackingAreaExitedSelf(PxViewTrackingAreaRef inArea)
{
    // Areas that belong to others are left to them, so the cursor is not reset on their account.
    if (!fResizeArea.Is(inArea))
        return false;
    RestoreCursor();
    return true;
}

void PxDrawerFrameView::RestoreCursor()
{
    SetThemeCursor(kThemeArrowCursor);
    fShowingResizeCursor = false;
}

OSStatus PxDrawerFrameView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    // A drawer without a parent whose window has the asynchronous drag attribute is moved by the
    // window server, so no resize starts here.
    const bool isDraggedByServer =
        GetDrawerParent() == nullptr && (AttributesOfWindow(GetWindowRef()) & kWindowAsyncDragAttribute) != 0;
    if (!IsResizable() || isDraggedByServer)
        return noErr;

    // The view may be disposed of while the resize runs, so the watch guards the use of members
    // afterwards.
    const ViewWatch self(this);
    ResizeWindow(GetWindowRef(), GlobalMouseOfTrackEvent(*this, inEvent), nullptr, nullptr);
    if (self && fShowingResizeCursor) {
        Point mouse {};
        GetGlobalMouse(&mouse);
        PxPoint where {};
        // After the resize the strip may no longer lie under the mouse. The cursor goes back to
        // the arrow when the point is outside the new strip, or when it cannot be converted.
        if (GlobalToLocalPoint(ToPxPoint(mouse), &where) != noErr || !DwRectContainsPoint(GetResizeBounds(), where))
            RestoreCursor();
    }
    *outPart = kFramePartBody;
    return noErr;
}

void PxDrawerFrameView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!PX_CHECK(inContext != NULL))
        return;
    const ThemeDrawState state = DrawStateOfWindow(GetWindowRef());
    // The background methods change the clip and the compositing mode without restoring them. The
    // border and the gripper are drawn under those settings, and this one saved state undoes them
    // at the end.
    const SavedGState saved(inContext);
    if (IsMetal())
        DrawMetalBackground(state, inContext);
    else
        DrawPlainBackground(inContext);
    DrawBorder(state, inContext);
    if (IsResizable())
        DrawGripper(state, inContext);
}

void PxDrawerFrameView::DrawMetalBackground(ThemeDrawState inState, DwContextRef inContext) const
{
    PxRect bounds = GetBounds();
    // Clearing comes before the clip, so the corners outside the rounded shape end up transparent
    // instead of keeping old pixels.
    DwContextClearRect(inContext, bounds);
    ClipRounded(inContext, bounds, nullptr);
    DwContextSetCompositeOperation(inContext, kDwCompositeSourceOver);

    // A drawer at the side shows half of the texture, whose highlight so lies toward the parent.
    if (GetEdge() == kWindowEdgeRight)
        bounds.origin.x = -bounds.size.width;
    // Doubling the width stretches the texture to twice the drawer. At a width of 200, a right
    // drawer draws it from -200 to 200 and shows its right half; a left one draws it from 0 to 400
    // and shows its left half.
    if (GetEdge() == kWindowEdgeLeft || GetEdge() == kWindowEdgeRight)
        bounds.size.width *= 2;
    DwContextDrawImage(inContext, bounds, ThemeImage(kThemeImageMetalBackground, kThemeImageSizeNormal, inState));
}

void PxDrawerFrameView::DrawPlainBackground(DwContextRef inContext) const
{
    const PxRect bounds = GetBounds();
    // With no content to spare, or in a compositing window, the whole view is cleared and painted.
    // Otherwise the clearing is kept to the four corners, so the content's pixels are not wiped.
    if (IsWindowCompositing() || !fContent) {
        DwContextClearRect(inContext, bounds);
        ClipRounded(inContext, bounds, nullptr);
    } else {
        // Counting up works because the corner images are numbered in the order of the loop: top
        // left, top right, bottom left, bottom right.
        ThemeImageID piece = kThemeImageDrawerTopLeft;
        for (const Corner corner : { Corner::kTopLeft, Corner::kTopRight, Corner::kBottomLeft, Corner::kBottomRight })
            DwContextClearRect(inContext, RectInCorner(bounds, corner, SizeOfPiece(piece++, false)));
        const PxRect content = fContent->GetFrame();
        ClipRounded(inContext, bounds, &content);
    }
    SetPatternOrigin(inContext, { bounds.size.height, 0 });
    PxThemeSetFill(kThemeBrushDrawerBackground, nullptr, inContext, kPxThemeOrientationNormal);
    DwContextFillRect(inContext, bounds);
}

void PxDrawerFrameView::DrawBorder(ThemeDrawState inState, DwContextRef inContext) const
{
    const bool metal = IsMetal();
    const FramePainter painter(GetBounds(), inState, inContext);
    // The corners come first because the edges need their sizes: the top edge, for example, gets
    // the widths of both top corners and the height of the left one.
    const PxSize topLeft = painter.DrawCorner(Corner::kTopLeft, Piece(kThemeImageDrawerTopLeft, metal));
    const PxSize topRight = painter.DrawCorner(Corner::kTopRight, Piece(kThemeImageDrawerTopRight, metal));
    const PxSize bottomLeft = painter.DrawCorner(Corner::kBottomLeft, Piece(kThemeImageDrawerBottomLeft, metal));
    const PxSize bottomRight = painter.DrawCorner(Corner::kBottomRight, Piece(kThemeImageDrawerBottomRight, metal));
    painter.DrawEdge(kWindowEdgeTop, Piece(kThemeImageDrawerTop, metal), topLeft.width, topRight.width, topLeft.height);
    painter.DrawEdge(kWindowEdgeBottom, Piece(kThemeImageDrawerBottom, metal), bottomLeft.width, bottomRight.width,
        bottomLeft.height);
    painter.DrawEdge(
        kWindowEdgeLeft, Piece(kThemeImageDrawerLeft, metal), topLeft.height, bottomLeft.height, topLeft.width);
    painter.DrawEdge(
        kWindowEdgeRight, Piece(kThemeImageDrawerRight, metal), topRight.height, bottomRight.height, topRight.width);
}

void PxDrawerFrameView::DrawGripper(ThemeDrawState inState, DwContextRef inContext) const
{
    if (IsMetal()) {
        // The metal gripper is an image that follows the window's active state; the plain one is a
        // half-transparent black line that looks the same in both states.
        DrawDwImageFlipped(
            inContext, GetGripperBounds(), ThemeImage(kThemeImageSplitterDimpleMetal, kThemeImageSizeNormal, inState));
    } else {
        PxDwContextSetGrayFillColor(inContext, 0, kGripperLineAlpha);
        DwContextFillRect(inContext, GetGripperBounds());
    }
}
