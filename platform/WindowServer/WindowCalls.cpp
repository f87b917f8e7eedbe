// The calls that make, shape, draw and describe one window.

#include "Support/CallGuard.h"
#include "WindowServer/Server.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/KyString.h>

#include <cmath>

using namespace WindowServer;

namespace {

// Upper limit on the points of one warp mesh, columns times rows. DwSSetWindowWarp checks it
// before it multiplies the two.
constexpr SInt32 kMostWarpPoints = 4096;

// Accepts a shape in either of two forms. One whose bounds already start at the wanted pixel
// counts as being in screen coordinates and is returned as it is; another is shifted by the
// position. With a position of (100, 50), a shape starting at (0, 0) moves to (100, 50), one
// starting at (100, 50) stays, and one starting at (5, 0) ends up at (105, 50).
Region OutlineAt(DwSRegionObj inShape, float inX, float inY)
{
    const Region& shape = RegionOf(inShape);
    const int x = ToPixel(inX), y = ToPixel(inY);
    return shape.Bounds().left == x && shape.Bounds().top == y ? shape : shape.Offset(x, y);
}

float Clamped(float inValue, float inMaximum)
{
    return inValue > 0 ? std::min(inValue, inMaximum) : 0;
}

// False as soon as one value is NaN or infinite. Callers use it to turn down geometry before a
// window is touched.
bool AreFinite(std::initializer_list<float> inValues)
{
    return std::ranges::all_of(inValues, [](float inValue) { return std::isfinite(inValue); });
}

/// The frame of a call that may move a window under or away from the pointer.
template<typename Function>
DwSError ChangeGeometry(DwSConnectionID inConnection, DwSWindowID inWindow, Function inChange)
{
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& ioWindow) {
        // The status is kept rather than returned at once, so that tracking is brought up to date
        // even when the change reports an error. The change may return a status or nothing, as the
        // callers below do both.
        const DwSError status = StatusOf(inChange, ioWindow);
        ioServer.input.UpdateTracking();
        return status;
    });
}

}

// Returns a shared pointer, copied while the server is locked. The caller can go on using the
// buffer after the lock is gone, and after the window is released too. An unknown window gives
// null.
std::shared_ptr<Surface> WindowServer::WindowSurface(DwSWindowID inWindow)
{
    const LockedServer server;
    const Window* window = server->windows.Find(inWindow);
    return window ? window->Buffer() : nullptr;
}

// Returns a copy of the list. An unknown window and a window with nothing left to show both give
// an empty list. The lock covers the lookup; the list itself belongs to the thread that draws in
// the window, so this is meant to be called from that thread.
std::vector<PixelBox> WindowServer::UnflushedBoxes(DwSWindowID inWindow)
{
    const LockedServer server;
    const Window* window = server->windows.Find(inWindow);
    return window ? window->Unflushed() : std::vector<PixelBox>();
}

bool WindowServer::HasUnflushed(DwSWindowID inWindow)
{
    // The server-wide question comes first, so that the usual case of nothing waiting is answered
    // without locking the server or looking up the window here.
    if (!AnyUnflushed())
        return false;
    const LockedServer server;
    const Window* window = server->windows.Find(inWindow);
    return window != nullptr && !window->Unflushed().empty();
}

bool WindowServer::AnyUnflushed()
{
    return Window::AnyHasUnflushed();
}

// An unknown window is passed over in silence, as there is nothing to forget.
void WindowServer::ForgetUnflushed(DwSWindowID inWindow)
{
    const LockedServer server;
    if (Window* window = server->windows.Find(inWindow))
        window->ForgetUnflushed();
}

DwSError DwSNewWindowWithOpaqueShape(DwSConnectionID inConnection, DwSBackingType inBacking, float inX, float inY,
    DwSRegionObj inShape, DwSRegionObj inOpaqueShape, DwSWindowFlags, const UInt32* inTags, SInt32 inTagBits,
    DwSWindowID* outWindow)
try {
    // Checked before the server is involved, so that a bad argument leaves no window behind. The
    // opaque shape is not part of this check, and the flags parameter has no name because it is
    // not used.
    if (inShape == nullptr || outWindow == nullptr || inBacking > kDwSBufferedBackingType)
        return kDwSErrorIllegalArgument;
    return WithServer(inConnection, [&](Server& ioServer) -> DwSError {
        ioServer.ConnectToHost();
        Window* window = ioServer.windows.Create(inConnection, inBacking, OutlineAt(inShape, inX, inY));
        // Creation answers null rather than throwing here, and that is reported with the same
        // error as a shape that DwSSetWindowShapeWithWeighting cannot apply.
        if (window == nullptr)
            return kDwSErrorRangeCheck;
        window->SetOpaqueShape(RegionOf(inOpaqueShape));
        // Just the first 32-bit word of the tags is read. A null pointer or a bit count of 0 or
        // less gives a window without tags, whereas the later tag calls reject such arguments.
        window->options.tags = inTags && inTagBits > 0 ? *inTags : 0;
        return Answer(outWindow, window->ID());
    });
}
// The body is a function try block, so something thrown inside it, such as when memory runs out,
// becomes this return value instead of leaving the call.
PX_CATCH(kDwSErrorFailure)

DwSError DwSReleaseWindow(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& inFound) -> DwSError {
        // A window that belongs to the null connection cannot be released through this call.
        if (inFound.Owner() == kDwSNullConnectionID)
            return kDwSErrorInvalidOperation;
        // The window may be gone after this line, so inFound must not be used below it.
        ioServer.windows.Release(inWindow);
        return kDwSErrorSuccess;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowType(DwSConnectionID inConnection, DwSWindowID inWindow, DwSBackingType* outBacking)
try {
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return Answer(outBacking, inFound.Backing()); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowDepth(DwSConnectionID inConnection, DwSWindowID inWindow, DwSDepth* outDepth)
try {
    // The answer is the same whatever the window; the lookup is there so that the depth is given
    // for a window that exists.
    return WithWindow(inConnection, inWindow, [&](Window&) { return Answer(outDepth, kDwSDepth32Bit); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowBounds(DwSConnectionID inConnection, DwSWindowID inWindow, DwRect* outBounds)
try {
    // This is the buffer's box at the window's position. Transform and warp play no part in it;
    // DwSGetScreenRectForWindow takes them into account.
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return Answer(outBounds, ToRect(inFound.Bounds())); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetScreenRectForWindow(DwSConnectionID inConnection, DwSWindowID inWindow, DwRect* outRect)
try {
    return WithWindow(inConnection, inWindow, [&](Window& inFound) {
        const DwRect local = ToRect(inFound.Buffer()->Bounds());
        // Without a warp, one matrix describes where the window shows. The stored matrix leads
        // from the screen to the window, so its inverse takes the buffer's box to the screen. A
        // 200 by 100 buffer whose matrix shifts by (-30, -40) is reported at (30, 40) with its
        // size unchanged.
        if (inFound.Look().warp.points.empty())
            return Answer(
                outRect, DwRectApplyAffineTransform(local, DwAffineTransformInvert(inFound.Look().fromScreen)));
        // A warped window has no single matrix to invert, so the layer's extent is used, taken in
        // by one pixel on each side.
        return Answer(outRect, ToRect(inFound.Look().Extent().Outset(-1)));
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSMoveWindow(DwSConnectionID inConnection, DwSWindowID inWindow, const DwPoint* inTopLeft)
try {
    if (inTopLeft == nullptr)
        return kDwSErrorIllegalArgument;
    return ChangeGeometry(inConnection, inWindow, [&](Window& ioWindow) {
        // MoveBy wants a distance, so the present position is subtracted from the wanted one. A
        // window at (40, 20) sent to (100, 10) moves by (60, -10), and sending it there again
        // moves it by nothing.
        ioWindow.MoveBy(ToPixel(inTopLeft->x) - ioWindow.Bounds().left, ToPixel(inTopLeft->y) - ioWindow.Bounds().top);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSMoveWindowWithGroup(DwSConnectionID inConnection, DwSWindowID inWindow, const DwPoint* inTopLeft)
try {
    if (inTopLeft == nullptr)
        return kDwSErrorIllegalArgument;
    return ChangeGeometry(inConnection, inWindow, [&](Window& ioWindow) {
        // ChangeGeometry hands over just the window, so the server is reached through its own lock
        // object here.
        const LockedServer server;
        // The move comes before the events are posted, so that the group already stands in its new
        // place by then.
        server->windows.MoveWithGroup(ioWindow, ToPixel(inTopLeft->x), ToPixel(inTopLeft->y));
        // The client knows where it put this window; the others of its group are told, as during a drag.
        for (const Window* member : server->windows.MovementGroupOf(ioWindow)) {
            // Compares addresses, as the group contains the moved window itself.
            if (member != &ioWindow)
                server->input.PostCompound(kDwSEventKitDefined, kDwSKitWindowMoved, member);
        }
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowShapeWithWeighting(DwSConnectionID inConnection, DwSWindowID inWindow, float inX, float inY,
    DwSRegionObj inShape, _DwSWindowSaveWeighting inWeighting)
try {
    if (inShape == nullptr)
        return kDwSErrorIllegalArgument;
    return ChangeGeometry(inConnection, inWindow, [&](Window& ioWindow) {
        // An outline that is too large makes Reshape return false, which becomes a range error.
        // Running out of memory throws instead and is answered with the general failure below; the
        // window keeps its old shape in that case.
        return SuccessIf(ioWindow.Reshape(OutlineAt(inShape, inX, inY), inWeighting), kDwSErrorRangeCheck);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowShape(
    DwSConnectionID inConnection, DwSWindowID inWindow, float inX, float inY, DwSRegionObj inShape)
try {
    // Upper-left weighting is the default for callers that do not name one.
    return DwSSetWindowShapeWithWeighting(inConnection, inWindow, inX, inY, inShape, kDwSWindowUpperLeftWeighting);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outShape)
try {
    // The outline is given in screen coordinates, unlike the clip, which DwSGetWindowClipShape
    // gives in the window's own.
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return StoreRegion(inFound.Outline(), outShape); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowOpaqueShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetOpaqueShape(RegionOf(inShape)); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowClipShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape)
try {
    // A null shape removes the clip. An empty region is something else: it is kept as a clip that
    // contains nothing.
    return ChangeGeometry(inConnection, inWindow,
        [&](Window& ioWindow) { ioWindow.SetClip(inShape ? std::optional(RegionOf(inShape)) : std::nullopt); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowClipShape(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outShape)
try {
    // A window without a clip answers with the full bounds of its buffer, so the caller cannot
    // tell that from a clip of exactly that size.
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return StoreRegion(inFound.Clip(), outShape); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowTransform(DwSConnectionID inConnection, DwSWindowID inWindow, DwAffineTransform inTransform)
try {
    // One NaN or infinity would spread into each point computed with the matrix, so the six
    // numbers are checked before the window is looked up.
    if (const auto [a, b, c, d, tx, ty] = inTransform; !AreFinite({ a, b, c, d, tx, ty }))
        return kDwSErrorIllegalArgument;
    return ChangeGeometry(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetTransform(inTransform); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowTransform(DwSConnectionID inConnection, DwSWindowID inWindow, DwAffineTransform* outTransform)
try {
    // Gives back the matrix in the direction in which it is stored, from the screen to the window.
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return Answer(outTransform, inFound.Look().fromScreen); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowWarp(
    DwSConnectionID inConnection, DwSWindowID inWindow, SInt32 inColumns, SInt32 inRows, const DwSWarpPoint* inMesh)
try {
    Warp warp;
    // A null mesh, or 0 columns together with 0 rows, leaves the warp without points, which takes
    // an existing warp off the window.
    if (inMesh != nullptr && (inColumns != 0 || inRows != 0)) {
        // A mesh needs at least two points each way to enclose an area. Dividing the limit avoids
        // a product that could overflow, and the test on the rows has to come first because it
        // keeps 0 out of the division. With 64 rows the quotient is 64, so 64 columns pass and 65
        // do not; with 3 rows it is 1365.
        if (inColumns < 2 || inRows < 2 || inColumns > kMostWarpPoints / inRows)
            return kDwSErrorRangeCheck;
        // Just the column count is stored; the number of rows follows from the number of points.
        warp = { inColumns, { inMesh, inMesh + inColumns * inRows } };
    }
    // Both ends of each pair are checked, the place in the window and the place on the screen.
    // Without a mesh the loop has nothing to do.
    for (const auto& [local, global] : warp.points) {
        if (!AreFinite({ local.x, local.y, global.x, global.y }))
            return kDwSErrorIllegalArgument;
    }
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetWarp(std::move(warp)); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowAlpha(DwSConnectionID inConnection, DwSWindowID inWindow, float inAlpha)
try {
    // Values out of range are adjusted rather than refused, so DwSGetWindowAlpha may report
    // another number than the client sent: 1 after 1.5, for example.
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetAlpha(Clamped(inAlpha, 1)); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowAlpha(DwSConnectionID inConnection, DwSWindowID inWindow, float* outAlpha)
try {
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return Answer(outAlpha, inFound.Look().alpha); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowOpacity(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inOpaque)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetOpaque(inOpaque); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowOpacity(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outOpaque)
try {
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return Answer(outOpaque, inFound.IsOpaque()); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowShadowAndRimParameters(DwSConnectionID inConnection, DwSWindowID inWindow, float inSpread,
    float inDensity, SInt32 inDX, SInt32 inDY, DwSShadowFlags inFlags)
try {
    // Offsets may point left or up, so they are limited in both directions. Clamped would turn the
    // negative ones into 0.
    const auto offset = [](SInt32 inValue) {
        return std::clamp(inValue, -ShadowStyle::kMaximumOffset, ShadowStyle::kMaximumOffset);
    };
    ShadowStyle style;
    // With kDwSShadowNone set, the other parameters are ignored, the rim flag included, and the
    // window gets the default style.
    if ((inFlags & kDwSShadowNone) == 0)
        style = { Clamped(inSpread, ShadowStyle::kMaximumSpread), Clamped(inDensity, 1), offset(inDX), offset(inDY),
            (inFlags & kDwSShadowRim) != 0 };
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetShadowStyle(style); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSInvalidateWindowShadow(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    return WithWindow(inConnection, inWindow, [](Window& ioWindow) { ioWindow.InvalidateShadow(); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowAutofill(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inAutofill)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetAutofill(inAutofill); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowAutofill(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outAutofill)
try {
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return Answer(outAutofill, inFound.Autofills()); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowAutofillColor(
    DwSConnectionID inConnection, DwSWindowID inWindow, float inRed, float inGreen, float inBlue)
try {
    // Each component is limited to the range from 0 to 1 on its own, so one bad component does not
    // affect the others.
    const Color color { Clamped(inRed, 1), Clamped(inGreen, 1), Clamped(inBlue, 1) };
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetAutofillColor(color); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowAutofillColor(
    DwSConnectionID inConnection, DwSWindowID inWindow, float* outRed, float* outGreen, float* outBlue)
try {
    // The three pointers are checked together before anything is written, so the caller never gets
    // part of a color.
    if (outRed == nullptr || outGreen == nullptr || outBlue == nullptr)
        return kDwSErrorIllegalArgument;
    return WithWindow(inConnection, inWindow, [&](Window& inFound) {
        // Read from the layer, where the color is kept as its backing. The components are narrowed
        // to float for the caller.
        const Color& color = inFound.Look().backing;
        *outRed = static_cast<float>(color.red);
        *outGreen = static_cast<float>(color.green);
        *outBlue = static_cast<float>(color.blue);
        return kDwSErrorSuccess;
    });
}
PX_CATCH(kDwSErrorFailure)

DwContextRef DwWindowContextCreate(DwSConnectionID, DwSWindowID inWindow, KyDictionaryRef)
try {
    // The context shares ownership of the window's own buffer, not of a copy. What is drawn
    // through it lands in the window, and the buffer lives on if the window is released first.
    // Neither the connection nor the dictionary is looked at.
    auto surface = WindowSurface(inWindow);
    return surface ? Dwend::CreateContext(std::move(surface)) : nullptr;
}
PX_CATCH(nullptr)

void DwContextCopyWindowContentsToRect(
    DwContextRef inContext, DwRect inDestination, DwSConnectionID, DwSWindowID inWindow, DwRect inSource)
try {
    const auto surface = WindowSurface(inWindow);
    // The source is widened to whole pixels, as an image is cut from the buffer by pixel box.
    const PixelBox wanted = EnclosingBox(inSource);
    // An unknown window gives an empty box, as does a source that lies outside the window. The
    // return that follows also keeps an empty source from reaching the divisions below.
    const PixelBox box = surface ? wanted.Intersection(surface->Bounds()) : PixelBox {};
    if (box.IsEmpty())
        return;

    // What the window lacks of the source is left out of the destination, whose y grows upward.
    const float scaleX = inDestination.size.width / wanted.Width(),
                scaleY = inDestination.size.height / wanted.Height();
    // The box is measured from the bottom because y grows upward in the destination. Take a source
    // of 100 by 100, a window of 80 by 60 and a destination of 200 by 200 at the origin: the scale
    // is 2, so the picture is 160 by 120 and starts at y = (100 - 60) * 2 = 80, leaving the strip
    // below it untouched.
    const DwRect destination { { inDestination.origin.x + (box.left - wanted.left) * scaleX,
                                   inDestination.origin.y + (wanted.bottom - box.bottom) * scaleY },
        { box.Width() * scaleX, box.Height() * scaleY } };
    // The newly made image is adopted, so it is released once the drawing call is over.
    DwContextDrawImage(inContext, destination, Adopted(Dwend::CreateImage(*surface, box)));
}
PX_CATCH()

DwSError DwSFlushWindow(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inRegion)
try {
    // A null region stands for everything drawn since the last flush, which is different from an
    // empty region.
    return WithWindow(
        inConnection, inWindow, [&](Window& ioWindow) { ioWindow.Flush(inRegion ? &RegionOf(inRegion) : nullptr); });
}
PX_CATCH(kDwSErrorFailure)

// Nothing is locked for real: a window draws into a buffer of its own, whatever comes to cover it meanwhile.
DwSError DwSLockWindowVisibleRegion(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outVisible)
try {
    // The answer is the window's full outline on the screen, covered parts included. A caller that
    // does not want it may pass null.
    return WithWindow(inConnection, inWindow, [&](Window& inFound) {
        if (outVisible != nullptr)
            StoreRegion(inFound.Outline(), outVisible);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSUnlockWindowVisibleRegion(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    // Looks up the window and changes nothing, so it does not matter how often it is called for
    // each lock call.
    return WithWindow(inConnection, inWindow, [](Window&) {});
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowDirtyRegion(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj* outDirty)
try {
    return WithWindow(inConnection, inWindow, [&](Window& inFound) {
        // The region is kept in the window's coordinates, so that it stays right when the window
        // moves, and is shifted to the screen for the caller. A dirty pixel at (10, 10) in a
        // window at (100, 50) is reported at (110, 60).
        return StoreRegion(inFound.dirty.Offset(inFound.Bounds().left, inFound.Bounds().top), outDirty);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSClearWindowDirtyRegion(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    return WithWindow(inConnection, inWindow, [](Window& ioWindow) { ioWindow.dirty = {}; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowToReleaseBackingOnOrderOut(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inRelease)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.releasesBacking = inRelease; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowTags(DwSConnectionID inConnection, DwSWindowID inWindow, const UInt32* inTags, SInt32 inTagBits)
try {
    // The bit count has to match exactly, since one 32-bit word is what gets read.
    if (inTags == nullptr || inTagBits != kDwSNumBitsInMask)
        return kDwSErrorIllegalArgument;
    // Adds the given bits and leaves the others alone: 5 with 2 added becomes 7. Going through
    // ChangeGeometry has the tracking looked at again, as after a move.
    return ChangeGeometry(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.tags |= *inTags; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSClearWindowTags(DwSConnectionID inConnection, DwSWindowID inWindow, const UInt32* inTags, SInt32 inTagBits)
try {
    if (inTags == nullptr || inTagBits != kDwSNumBitsInMask)
        return kDwSErrorIllegalArgument;
    // Takes away the given bits and no others: 7 without 2 becomes 5. Clearing a bit that is not
    // set does nothing.
    return ChangeGeometry(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.tags &= ~*inTags; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowTags(DwSConnectionID inConnection, DwSWindowID inWindow, UInt32* outTags, SInt32 inTagBits)
try {
    if (inTagBits != kDwSNumBitsInMask)
        return kDwSErrorIllegalArgument;
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return Answer(outTags, inFound.options.tags); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowTitle(DwSConnectionID inConnection, DwSWindowID inWindow, KyStringRef inTitle)
try {
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& ioWindow) {
        // The title is an ordinary property, so DwSGetWindowProperty finds it under the same key.
        // A copy is stored so that the client may change its own string later, and a null title is
        // passed on as a null value.
        ioWindow.SetProperty(kDwSWindowTitleKey, Adopted(inTitle ? KyStringCreateCopy(nullptr, inTitle) : nullptr));
        // Comes after the property is set, so that the host is refreshed with the new title in
        // place. DwSSetWindowProperty makes no such call itself.
        ioServer.RefreshHost();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowProperty(DwSConnectionID inConnection, DwSWindowID inWindow, KyStringRef inKey, KyTypeRef inValue)
try {
    if (inKey == nullptr)
        return kDwSErrorIllegalArgument;
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetProperty(inKey, inValue); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowProperty(
    DwSConnectionID inConnection, DwSWindowID inWindow, KyStringRef inKey, KyTypeRef* outValue)
try {
    if (inKey == nullptr)
        return kDwSErrorIllegalArgument;
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return Answer(outValue, inFound.Property(inKey)); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSAddDragRegion(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inRegion)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) {
        // Regions add up over repeated calls until DwSClearDragRegion empties them. The tag marks
        // the window as one that has such a region, and setting it again is harmless.
        ioWindow.options.dragRegion |= RegionOf(inRegion);
        ioWindow.options.tags |= 1u << kDwSTagServerDrags;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRemoveDragSubregionForCommandModifier(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inRegion)
try {
    // Kept apart from the drag region instead of being cut out of it, so the two calls may come in
    // either order and the drag region stays whole.
    return WithWindow(
        inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.commandExclusion |= RegionOf(inRegion); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSClearDragRegion(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    // Both regions are emptied together, so that no old exclusion applies to a drag region added
    // later.
    return WithWindow(inConnection, inWindow,
        [](Window& ioWindow) { ioWindow.options.dragRegion = ioWindow.options.commandExclusion = {}; });
}
PX_CATCH(kDwSErrorFailure)
