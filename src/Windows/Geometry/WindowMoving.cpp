// The one road by which a window is moved or resized, and the calls that lead to it.

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSelection.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/WindowOrder.h>

namespace {

struct MoveRequest {
    Point topLeft;                ///< Of the structure.
    std::optional<Point> size {}; ///< Of the structure; none for a plain move.
    bool front = false;
    bool postUpdate = true;
    const Rect* previousBounds = nullptr;
    UInt32 attributes = 0;
};

/// Makes a window that is about to move the one that its move-together group follows.
class GroupLead {
public:
    GroupLead(WindowData* inWindow, bool inWillMove)
    {
        if (!TestWindowGroupAttributes(inWindow->GetGroup(), kWindowGroupAttrMoveTogether))
            return;
        const WindowRef window = inWindow->GetWindowRef();
        const WindowGroupRef group = _FindContainingWindowGroup(window, nullptr, kWindowGroupAttrMoveTogether);
        fHasFollowers = CountWindowsInGroup(group) > 1;

        const WindowData* const leader = GetWindowDataQuietly(GetWindowGroupMovementParent(group));
        if (leader == nullptr || leader == inWindow || !inWillMove)
            return;
        SetWindowGroupMovementParent(group, window);
        if (leader->IsAsyncDragEnabled())
            fFormerLeader = WindowWatch(leader);
    }
    GroupLead(const GroupLead&) = delete;

    // The server can drag a group only by its leader, so a window that it drags gets the lead back.
    ~GroupLead()
    {
        const WindowRef leader = GetWindowRefOrNULL(fFormerLeader.Get());
        if (leader == nullptr)
            return;
        if (const WindowGroupRef group = _FindContainingWindowGroup(leader, nullptr, kWindowGroupAttrMoveTogether))
            SetWindowGroupMovementParent(group, leader);
    }

    bool HasFollowers() const { return fHasFollowers; }

private:
    bool fHasFollowers = false;
    WindowWatch fFormerLeader { nullptr };
};

/// The target is the structure of a window that is backed by a view, and the content of any other.
void ApplyBounds(WindowData* ioWindow, const Rect& inTarget, bool inMoves, bool inRecalc)
{
    if (inMoves && (ioWindow->IsVisible() || IsWindowBufferPersistent(ioWindow)))
        MovePlatformWindow(ioWindow, inTarget.left, inTarget.top, ioWindow->IsBackedByView());
    const Point size = SizeOf(inTarget);
    ioWindow->MoveResizeRgns(inTarget.left, inTarget.top, size.v, size.h, inRecalc);
}

/// memFullErr, with the window as it was, when the server cannot hold its pixels at the new size.
OSStatus ChangeBounds(WindowData* ioWindow, const MoveRequest& inRequest, const Rect& inOldStructure,
    const Rect& inOldContent, UpdateHold& ioHold)
{
    const WindowRef window = ioWindow->GetWindowRef();
    const WindowWatch watch(ioWindow);
    const GroupLead lead(ioWindow, inRequest.topLeft != TopLeftOf(inOldStructure));
    const SavedPort savedPort(ioWindow->GetGrafPort());

    const Rect metrics = ioWindow->GetFrameMetricsFromView();
    Rect structure = RectAt(inRequest.topLeft, inRequest.size.value_or(SizeOf(inOldStructure)));
    Rect content = WithoutFrame(structure, metrics);
    if (!inRequest.size)
        content = RectAt(TopLeftOf(content), SizeOf(inOldContent));
    SendBoundsChangeEvent(window, false, &inOldContent, inRequest.previousBounds, &content, &inOldStructure, &structure,
        inRequest.attributes);
    if (watch.IsGone())
        return noErr;

    structure = WithFrame(content, metrics);
    PX_REQUIRE(CanServerHoldWindow(ioWindow, ToPxRect(structure).size), "ChangeBounds_TooLarge", memFullErr);
    const Rect target = ioWindow->IsBackedByView() ? structure : content;
    const Rect reference = ioWindow->IsBackedByView() ? inOldStructure : inOldContent;
    const bool recalc = ShouldRecalcRegions(ioWindow, &inOldStructure, &structure);
    const bool reshape = recalc && ioWindow->IsVisible();

    ReshapeWindowInfo info;
    if (reshape) {
        bool updatesDisabled = false;
        if (const OSStatus status =
                PX_VERIFY_AS(BeginWindowReshape(ioWindow, &info, &updatesDisabled), "err == 0 ", "CantStartReshape"))
            return status;
        if (updatesDisabled || lead.HasFollowers())
            ioHold.Begin();
        // The caller's hold takes over from the reshape's.
        if (updatesDisabled)
            EnableScreenUpdates();
    }

    ApplyBounds(ioWindow, target, TopLeftOf(target) != TopLeftOf(reference), recalc);
    if (inRequest.front && !watch.IsGone()) {
        if (ioWindow->IsVisible())
            BringToFrontAndActivateWindow(ioWindow, ioWindow->GetGroup(), false);
        else
            BringToFront(window);
    }
    if (reshape && !watch.IsGone())
        EndWindowReshape(ioWindow, &info, inRequest.postUpdate);
    return noErr;
}

OSStatus MoveResizeWindowInternal(WindowData* ioWindow, const MoveRequest& inRequest)
{
    const WindowRef window = ioWindow->GetWindowRef();
    const WindowWatch watch(ioWindow);
    const Rect oldStructure = StructureBoundsOf(window);
    const Rect oldContent = GlobalPortBoundsOf(window);

    UpdateHold hold;
    PX_PROPAGATE(ChangeBounds(ioWindow, inRequest, oldStructure, oldContent, hold));
    if (watch.IsGone())
        return noErr;

    const Rect structure = StructureBoundsOf(window);
    Rect content = GlobalPortBoundsOf(window);
    if (structure != oldStructure || content != oldContent)
        SendBoundsChangeEvent(
            window, true, &oldContent, nullptr, &content, &oldStructure, &structure, inRequest.attributes);
    return noErr;
}

void ResizeRootView(WindowData* ioWindow, Point inSize)
{
    const Ref<PxView> root = Retained(ioWindow->GetStructureControl());
    const WindowWatch watch(ioWindow);
    root->DisableTrackingAreaUpdates();
    const ScopeExit resume([&] { root->EnableTrackingAreaUpdates(); });

    root->SetFrame(PxRect { root->GetFrame().origin, { static_cast<float>(inSize.h), static_cast<float>(inSize.v) } });
    if (watch.IsGone())
        return;
    CalculateWindowRegions(ioWindow, true);
    PlexkitOpenClip(ioWindow->GetGrafPort());
}

/// A definition that works in global coordinates needs a structure port whose local coordinates are global.
void AlignStructurePortWithScreen(WindowData* ioWindow)
{
    const CGrafPtr port = ioWindow->GetStructurePort();
    const SavedPort savedPort(port);
    Rect serverBounds {};
    GetPlatformWindowBoundsAsSkRect(ioWindow, &serverBounds);
    PlexkitSetPortOrigin(port, serverBounds.left, serverBounds.top);
    if (!SkIsPortBuffered(port))
        CalculateWindowRegions(ioWindow, false);
    if (!ioWindow->IsBackedByView())
        ioWindow->SyncControlBounds();
    ClipRect(&serverBounds);
}

}

void WindowData::MoveResizeRgns(SInt16 inH, SInt16 inV, SInt16 inHeight, SInt16 inWidth, bool inResize)
{
    const Point topLeft = MakePoint(inH, inV);
    const Point size = MakePoint(inWidth, inHeight);
    if (IsBackedByView()) {
        fGlobalTopLeft = ToPxPoint(topLeft);
        if (inResize)
            ResizeRootView(this, size);
    } else if (inResize) {
        const SavedPort savedPort;
        const Rect bounds = RectAt(topLeft, size);
        SetPortBounds(fGrafPort, &bounds);
        CalculateWindowRegions(this, false);
    } else if (!SkIsPortBuffered(fGrafPort)) {
        PlexkitSetPortLocation(fGrafPort, inH, inV);
    }

    if (!inResize && !IsComposited() && !HasFeature(kWindowUsesLocalCoordinates))
        AlignStructurePortWithScreen(this);
}

UInt32 BoundsChangeAttributes(
    const Rect& inOldContent, const Rect& inNewContent, const Rect& inOldStructure, const Rect& inNewStructure)
{
    UInt32 bits = 0;
    SetBits(bits, kWindowBoundsChangeOriginChanged, TopLeftOf(inOldContent) != TopLeftOf(inNewContent));
    SetBits(bits, kWindowBoundsChangeSizeChanged, SizeOf(inOldContent) != SizeOf(inNewContent));
    SetBits(bits, kWindowBoundsChangeStructureOriginChanged, TopLeftOf(inOldStructure) != TopLeftOf(inNewStructure));
    SetBits(bits, kWindowBoundsChangeStructureSizeChanged, SizeOf(inOldStructure) != SizeOf(inNewStructure));
    return bits;
}

void SendBoundsChangeEvent(WindowRef inWindow, bool inCommit, const Rect* inOldContent, const Rect* inPreviousContent,
    Rect* ioNewContent, const Rect* inOldStructure, const Rect* inNewStructure, UInt32 inAttributes)
{
    const UInt32 attributes =
        inAttributes | BoundsChangeAttributes(*inOldContent, *ioNewContent, *inOldStructure, *inNewStructure);
    NewEvent event(kEventClassWindow, inCommit ? kEventWindowBoundsChanged : kEventWindowBoundsChanging);
    event.With(kEventParamDirectObject, inWindow)
        .With(kEventParamAttributes, attributes)
        .With(kEventParamOriginalBounds, *inOldContent)
        .With(kEventParamPreviousBounds, inPreviousContent != nullptr ? *inPreviousContent : *inOldContent)
        .With(kEventParamCurrentBounds, *ioNewContent);

    const EventTargetRef target = GetWindowEventTarget(inWindow);
    if (inCommit)
        event.Send(target, kEventTargetSendToAllHandlers);
    else if (event.Send(target) == noErr)
        ReadParam(event, kEventParamCurrentBounds, *ioNewContent);
}

OSStatus SetWindowBoundsInternal(WindowRef inWindow, WindowRegionCode regionCode, const Rect* bounds,
    const Rect* inPreviousBounds, UInt32 inAttributes)
{
    PX_REQUIRE((regionCode == kWindowStructureRgn) || (regionCode == kWindowContentRgn),
        "exception_SetWindowBounds_UnsupportedRegionCode", paramErr);
    PX_REQUIRE(bounds != NULL, "exception_SetWindowBounds_nilBounds", paramErr);
    PX_REQUIRE(bounds->right >= bounds->left, "exception_SetWindowBounds_EmptyRect", paramErr);
    PX_REQUIRE(bounds->bottom >= bounds->top, "exception_SetWindowBounds_EmptyRect", paramErr);
    PX_REQUIRE_AS(SizeOf(*bounds) != Point {}, "(bounds->bottom != bounds->top) || (bounds->right != bounds->left )",
        "exception_SetWindowBounds_EmptyRect", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowBounds_InvalidWindowPtr", errInvalidWindowRef);

    Rect current {};
    PX_TRY_AS(GetWindowBounds(inWindow, regionCode, &current), "outStatus == 0 ",
        "exception_SetWindowBounds_CannotGetWindowBounds");
    Rect structure = *bounds;
    if (regionCode == kWindowContentRgn) {
        current = StructureBoundsOf(inWindow);
        structure = WithFrame(*bounds, data->GetFrameMetricsFromView());
    }

    MoveRequest request {
        .topLeft = TopLeftOf(structure), .previousBounds = inPreviousBounds, .attributes = inAttributes
    };
    if (SizeOf(structure) != SizeOf(current))
        request.size = SizeOf(structure);
    return MoveResizeWindowInternal(data, request);
}

OSStatus SetWindowBounds(WindowRef inWindow, WindowRegionCode inRegionCode, const Rect* inBounds)
try {
    return SetWindowBoundsInternal(inWindow, inRegionCode, inBounds, nullptr, 0);
}
PX_CATCH(memFullErr)

OSStatus _SetWindowBoundsWithOptions(
    WindowRef inWindow, WindowRegionCode inRegionCode, const Rect* inBounds, UInt32 inAttributes)
try {
    return SetWindowBoundsInternal(inWindow, inRegionCode, inBounds, nullptr, inAttributes);
}
PX_CATCH(memFullErr)

void MoveWindow(WindowRef inWindow, SInt16 inH, SInt16 inV, Boolean inFront)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_MoveWindow_InvalidWindowPtr");
    if (TopLeftOf(GlobalPortBoundsOf(inWindow)) == MakePoint(inH, inV)) {
        if (inFront)
            SelectWindow(inWindow);
        return;
    }
    const Rect metrics = data->GetFrameMetrics();
    MoveResizeWindowInternal(
        data, { .topLeft = MakePoint(inH - metrics.left, inV - metrics.top), .front = inFront != 0 });
}
PX_CATCH()

OSStatus MoveWindowStructure(WindowRef inWindow, SInt16 inH, SInt16 inV)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_MoveWindow_InvalidWindowPtr", errInvalidWindowRef);
    Rect structure {};
    PX_VERIFY_AS(GetWindowBounds(inWindow, kWindowStructureRgn, &structure),
        "GetWindowBounds( window, kWindowStructureRgn, &structureRect ) == 0 ");
    if (TopLeftOf(structure) != MakePoint(inH, inV))
        MoveResizeWindowInternal(data, { .topLeft = MakePoint(inH, inV) });
    return noErr;
}
PX_CATCH(memFullErr)

void SizeWindow(WindowRef inWindow, SInt16 inWidth, SInt16 inHeight, Boolean inUpdate)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SizeWindow_InvalidWindowPtr");
    const Point size = MakePoint(inWidth, inHeight);
    Rect portBounds {};
    if (size == Point {} || size == SizeOf(*GetPortBounds(data->GetGrafPort(), &portBounds)))
        return;
    MoveResizeWindowInternal(data,
        { .topLeft = TopLeftOf(StructureBoundsOf(inWindow)),
            .size = SizeOf(WithFrame(RectAt({}, size), data->GetFrameMetrics())),
            .postUpdate = inUpdate != 0 });
}
PX_CATCH()

bool CanWindowHaveContentSize(WindowRef inWindow, Point inSize)
{
    const WindowData* data = GetWindowDataQuietly(inWindow);
    return data != nullptr
        && CanServerHoldWindow(data, ToPxRect(WithFrame(RectAt({}, inSize), data->GetFrameMetrics())).size);
}

OSStatus OffsetWindowContent(WindowRef inWindow, SInt16 inHeight)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    PxView* const content = data->GetContentControl();
    if (!PX_CHECK(content != NULL))
        return windowManagerInternalErr;

    OffsetRgn(data->GetContentRegion(), 0, inHeight);
    const Rect contentBounds = BoundsOf(data->GetContentRegion());
    PlexkitSetPortLocation(data->GetGrafPort(), contentBounds.left, contentBounds.top);

    PxRect frame = content->GetFrame();
    content->Hide(data->IsComposited());
    content->SetFrame(*PxRectOffset(&frame, 0, inHeight));
    content->Show(data->IsComposited());

    CalculateWindowRegions(data, false);
    if (data->IsVisible())
        PaintWindow(data, nullptr, kPaintReasonJustBecause, true);
    return noErr;
}

OSStatus ShowHideWindowToolbar(WindowRef inWindow, Boolean inShow, Boolean inAnimate)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    if (data->GetToolbar() == nullptr)
        return noErr;
    return inShow ? WindowDefShowToolbar(data, inAnimate) : WindowDefHideToolbar(data, inAnimate);
}
PX_CATCH(memFullErr)

Boolean IsWindowToolbarVisible(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", false);
    return data->GetToolbar() != nullptr && WindowDefIsToolbarVisible(data);
}
PX_CATCH(false)
