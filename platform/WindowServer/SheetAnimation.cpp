// The effect of a sheet that slides out from under an edge: a likeness of its window, clipped to the slot.

#include "Support/CallGuard.h"
#include "WindowServer/Server.h"

using namespace WindowServer;

// Shows a partly opened sheet as a clipped copy of its window, while the window itself is ordered
// out. Each setter goes through Update, which changes the state under the server's lock and then
// has Redraw replace the layer with a new one. Windows are held by ID and looked up on each
// redraw, so either may go away in between. The creator owns the animation until
// DwSReleaseWindowAnimation, which hides the layer and frees the state.
struct DwSSheetAnimation {
    DwSWindowID sheet;
    DwSWindowID parent;
    float leftEdge;
    float rightEdge;
    std::optional<DwPoint> origin;
    float progress = 0;
    bool isHidden = false;
    LayerRef layer;
};

namespace {

void Redraw(Server& ioServer, DwSSheetAnimation& ioAnimation)
{
    if (const LayerRef old = std::exchange(ioAnimation.layer, nullptr))
        ioServer.screen.Remove(*old);
    Window* sheet = ioServer.windows.Find(ioAnimation.sheet);
    // The old layer is already gone here, so each of these cases leaves nothing on the screen. The
    // negated comparison also catches a progress that is not a number.
    if (sheet == nullptr || sheet->IsOrderedIn() || ioAnimation.isHidden || !(ioAnimation.progress > 0))
        return;

    const PixelBox bounds = sheet->Bounds();
    // A sheet 200 high at progress 0.25 has 150 rows tucked away. The slot keeps rows 150 to 200,
    // and placing the layer 150 above the origin puts the first visible row on the origin.
    const int tucked = ToPixel(bounds.Height() * (1 - std::min(ioAnimation.progress, 1.0f)));
    const PixelBox slot { ToPixel(ioAnimation.leftEdge), tucked, ToPixel(ioAnimation.rightEdge), bounds.Height() };
    const DwPoint origin = ioAnimation.origin.value_or(ToRect(bounds).origin);

    const LayerRef layer = ioAnimation.layer = sheet->CreateLikeness();
    layer->shape = layer->shape & slot;
    layer->backed = layer->backed & slot;
    // The copied mask belongs to the whole outline, not to the clipped one.
    layer->shadow.reset();
    layer->PlaceAt(ToPixel(origin.x), ToPixel(origin.y) - tucked);

    const Window* parent = ioServer.windows.Find(ioAnimation.parent);
    ioServer.screen.Insert(layer, kDwSOrderAbove, parent ? &parent->Look() : nullptr);
    // Lets the window remove the likeness when it is ordered in or destroyed.
    sheet->standIn = layer;
}

template<typename Function>
DwSError Update(DwSWindowAnimation inAnimation, Function inChange)
{
    // Checked before the change runs, since the callers' functions use the pointer unchecked.
    if (inAnimation == nullptr)
        return kDwSErrorIllegalArgument;
    const LockedServer server;
    inChange();
    Redraw(*server, *inAnimation);
    return kDwSErrorSuccess;
}

}

DwSError DwSCreateSheetWindowAnimation(DwSConnectionID inConnection, DwSWindowID inSheet, float inLeftEdge,
    float inRightEdge, DwSWindowAnimation* outAnimation)
try {
    return DwSCreateMetalSheetWindowAnimationWithParent(
        inConnection, inSheet, inLeftEdge, inRightEdge, false, kDwSNullWindowID, outAnimation);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSCreateMetalSheetWindowAnimationWithParent(DwSConnectionID inConnection, DwSWindowID inSheet,
    float inLeftEdge, float inRightEdge, Boolean, DwSWindowID inParent, DwSWindowAnimation* outAnimation)
try {
    if (outAnimation == nullptr)
        return kDwSErrorIllegalArgument;
    // Nothing shows yet, because progress starts at 0 and Redraw has not run.
    return WithWindow(inConnection, inSheet, [&](Window&) {
        *outAnimation = new DwSSheetAnimation { inSheet, inParent, inLeftEdge, inRightEdge };
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowAnimationProgress(DwSWindowAnimation inAnimation, float inProgress)
try {
    return Update(inAnimation, [&] {
        // A sheet that starts to roll up gives way to its likeness.
        const LockedServer server;
        // The window has to go out before Update redraws, as Redraw shows no likeness of a sheet
        // that is ordered in.
        if (Window* sheet = server->windows.Find(inAnimation->sheet); sheet && inProgress < 1)
            server->windows.Order(*sheet, kDwSOrderOut, nullptr);
        inAnimation->progress = inProgress;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSUpdateWindowAnimationEdges(DwSWindowAnimation inAnimation, float inLeftEdge, float inRightEdge)
try {
    return Update(inAnimation, [&] {
        inAnimation->leftEdge = inLeftEdge;
        inAnimation->rightEdge = inRightEdge;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSUpdateWindowAnimationOrigin(DwSWindowAnimation inAnimation, float inX, float inY)
try {
    return Update(inAnimation, [&] { inAnimation->origin = DwPoint { inX, inY }; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSWindowAnimationHideSlot(DwSWindowAnimation inAnimation, Boolean inHide)
try {
    return Update(inAnimation, [&] { inAnimation->isHidden = inHide; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSReleaseWindowAnimation(DwSWindowAnimation inAnimation)
try {
    // The state is freed only after the call below has returned, so hiding still works on a live
    // object. For null, that call answers the error and nothing is freed.
    const std::unique_ptr<DwSSheetAnimation> animation(inAnimation);
    return DwSWindowAnimationHideSlot(inAnimation, true);
}
PX_CATCH(kDwSErrorFailure)
