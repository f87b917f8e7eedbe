// The effect of a sheet that slides out from under an edge: a likeness of its window, clipped to the slot.

#include "WindowServer/Server.h"

using namespace WindowServer;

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
    if (sheet == nullptr || sheet->IsOrderedIn() || ioAnimation.isHidden || !(ioAnimation.progress > 0))
        return;

    const PixelBox bounds = sheet->Bounds();
    const int tucked = ToPixel(bounds.Height() * (1 - std::min(ioAnimation.progress, 1.0f)));
    const PixelBox slot { ToPixel(ioAnimation.leftEdge), tucked, ToPixel(ioAnimation.rightEdge), bounds.Height() };
    const DwPoint origin = ioAnimation.origin.value_or(ToRect(bounds).origin);

    const LayerRef layer = ioAnimation.layer = sheet->CreateLikeness();
    layer->shape = layer->shape & slot;
    layer->backed = layer->backed & slot;
    layer->shadow.reset();
    layer->PlaceAt(ToPixel(origin.x), ToPixel(origin.y) - tucked);

    const Window* parent = ioServer.windows.Find(ioAnimation.parent);
    ioServer.screen.Insert(layer, kDwSOrderAbove, parent ? &parent->Look() : nullptr);
    sheet->standIn = layer;
}

template<typename Function>
DwSError Update(DwSWindowAnimation inAnimation, Function inChange)
{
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
{
    return DwSCreateMetalSheetWindowAnimationWithParent(
        inConnection, inSheet, inLeftEdge, inRightEdge, false, kDwSNullWindowID, outAnimation);
}

DwSError DwSCreateMetalSheetWindowAnimationWithParent(DwSConnectionID inConnection, DwSWindowID inSheet,
    float inLeftEdge, float inRightEdge, Boolean, DwSWindowID inParent, DwSWindowAnimation* outAnimation)
{
    if (outAnimation == nullptr)
        return kDwSErrorIllegalArgument;
    return WithWindow(inConnection, inSheet, [&](Window&) {
        *outAnimation = new DwSSheetAnimation { inSheet, inParent, inLeftEdge, inRightEdge };
    });
}

DwSError DwSSetWindowAnimationProgress(DwSWindowAnimation inAnimation, float inProgress)
{
    return Update(inAnimation, [&] {
        // A sheet that starts to roll up gives way to its likeness.
        const LockedServer server;
        if (Window* sheet = server->windows.Find(inAnimation->sheet); sheet && inProgress < 1)
            server->windows.Order(*sheet, kDwSOrderOut, nullptr);
        inAnimation->progress = inProgress;
    });
}

DwSError DwSUpdateWindowAnimationEdges(DwSWindowAnimation inAnimation, float inLeftEdge, float inRightEdge)
{
    return Update(inAnimation, [&] {
        inAnimation->leftEdge = inLeftEdge;
        inAnimation->rightEdge = inRightEdge;
    });
}

DwSError DwSUpdateWindowAnimationOrigin(DwSWindowAnimation inAnimation, float inX, float inY)
{
    return Update(inAnimation, [&] { inAnimation->origin = DwPoint { inX, inY }; });
}

DwSError DwSWindowAnimationHideSlot(DwSWindowAnimation inAnimation, Boolean inHide)
{
    return Update(inAnimation, [&] { inAnimation->isHidden = inHide; });
}

DwSError DwSReleaseWindowAnimation(DwSWindowAnimation inAnimation)
{
    const std::unique_ptr<DwSSheetAnimation> animation(inAnimation);
    return DwSWindowAnimationHideSlot(inAnimation, true);
}
