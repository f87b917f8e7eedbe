// The parts of a window by which the server may drag it.
#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Plexa/Private/PxShapePrivate.h>
#include <Plexa/Views.h>

namespace {

// Works out where a window can be dragged and gives those areas to the server. Windows backed by a
// view derive them from the structure view, its title and its toolbar; other windows derive them
// from their window regions. Both ways fill the same pair of shapes, one that starts a drag and
// one that is exempt while the command key is down. The same shapes also answer whether a window
// can be dragged at all.
constexpr ControlPartCode kTitleProxyIconPart = 2;

/// What a definition keeps out of its drag region.
constexpr WindowRegionCode kUndraggableRgn = 42;

/// In window coordinates. The command shape starts no drag while the command key is down.
struct DragShapes {
    Shape drag;
    Shape command;
};

OSStatus AddTitleCommandShape(PxView* inTitle, Shape& ioCommand)
{
    Ref<PxShapeRef> part;
    PX_TRY(inTitle->CopyPartShape(kTitleProxyIconPart, part.Out()), "CantCopyProxyShape");
    // Without a proxy icon the title adds nothing, and the command shape stays as it was.
    if (Shape(part.Get()).IsEmpty())
        return noErr;

    PX_TRY(inTitle->CopyPartShape(kControlStructureMetaPart, part.Out()), "CantCopyStructureShape");
    Shape title(part.Get());
    inTitle->ConvertShapeToView(title, nullptr);
    ioCommand |= title;
    return noErr;
}

OSStatus CopyViewDragShapes(PxView* inStructure, bool inWantsCommand, DragShapes& outShapes)
{
    outShapes.drag = inStructure->CopyClickableShape();
    // Without a title view, or when the command shape is not wanted, the toolbar is skipped as
    // well and just the drag shape is filled.
    PxView* title = inWantsCommand ? inStructure->FindByID(kPxViewWindowTitleID) : nullptr;
    if (title == nullptr)
        return noErr;

    PX_PROPAGATE(AddTitleCommandShape(title, outShapes.command));
    if (PxView* toolbar = inStructure->FindByID(kPxViewWindowToolbarID); toolbar != nullptr && toolbar->IsVisible()) {
        Shape clickable = toolbar->CopyCommandClickableShape();
        toolbar->ConvertShapeToView(clickable, nullptr);
        outShapes.command |= clickable;
    }
    return noErr;
}

Shape ShapeOfRegion(WindowRef inWindow, WindowRegionCode inCode)
{
    const OwnedRegion region;
    // A region that cannot be had counts as empty, so subtracting it in RegionDragShapes changes
    // nothing.
    return GetWindowRegion(inWindow, inCode, region) == noErr ? Shape(region.Get()) : Shape();
}

DragShapes RegionDragShapes(const WindowData* inWindow)
{
    const WindowRef window = inWindow->GetWindowRef();
    const Shape proxy = ShapeOfRegion(window, kWindowTitleProxyIconRgn);
    const Shape drag = ShapeOfRegion(window, kWindowDragRgn) - ShapeOfRegion(window, kUndraggableRgn) - proxy;
    const Shape command = proxy.IsEmpty() ? Shape() : ShapeOfRegion(window, kWindowTitleTextRgn);
    // Both shapes move by the origin of the drag shape, which keeps their relative position: a
    // drag shape at 100, 50 and title text at 140, 52 end up at 0, 0 and 40, 2.
    const PxPoint origin = drag.Bounds().origin;
    return { drag.Offset(-origin.x, -origin.y), command.Offset(-origin.x, -origin.y) };
}

OSStatus CopyWindowDragShapes(WindowData* inWindow, bool inWantsCommand, DragShapes& outShapes)
{
    if (!inWindow->IsBackedByView()) {
        outShapes = RegionDragShapes(inWindow);
        return noErr;
    }
    PxView* structure = inWindow->GetStructureControl();
    // A missing structure view leaves both shapes empty with noErr, so the window counts as not
    // draggable.
    return PX_CHECK(structure) ? CopyViewDragShapes(structure, inWantsCommand, outShapes) : OSStatus { noErr };
}

}

OSStatus SyncPlatformWindowAsyncDragRegion(WindowData* inWindow)
{
    if (IsWindowBufferExternal(inWindow))
        return noErr;

    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID window = inWindow->GetPlatformWindow();
    // The old areas go first, since the new ones are added to what the server holds. If the shapes
    // then cannot be made, neither is sent and the window is left without a drag region.
    DwSClearDragRegion(connection, window);

    DragShapes shapes;
    const OSStatus status = CopyWindowDragShapes(inWindow, true, shapes);
    if (status == noErr && !shapes.drag.IsEmpty())
        DwSAddDragRegion(connection, window, _PxShapeGetNative(shapes.drag));
    if (status == noErr && !shapes.command.IsEmpty())
        DwSRemoveDragSubregionForCommandModifier(connection, window, _PxShapeGetNative(shapes.command));

    if (!inWindow->IsAsyncDragEnabled())
        ClearPlatformWindowTag(inWindow, kDwSTagServerDrags);
    // The mark is cleared even after a failure, which the caller learns from the status alone.
    inWindow->SetDragRegionInvalid(false);
    return status;
}

bool IsWindowDraggable(WindowData* inWindow)
{
    DragShapes shapes;
    // The command shape has no bearing on the answer and is not requested; a failure counts as not
    // draggable.
    return CopyWindowDragShapes(inWindow, false, shapes) == noErr && !shapes.drag.IsEmpty();
}
