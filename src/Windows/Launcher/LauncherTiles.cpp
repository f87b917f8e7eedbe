// Drawing into the launcher bar's tiles, and making images for them from pixel maps and patterns.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Source/WindowData.h"

#include <Platform/DwImage.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/LauncherTiles.h>
#include <Plexa/Private/WindowObjectPrivate.h>

namespace {

// Its top left corner is at zero, so right and bottom double as the width and height that
// CreateTilePort passes to PortSize.
constexpr Rect kTileRect { 0, 0, kCoreQuayloTileSize, kCoreQuayloTileSize };
// Eight bits a pixel for the mask, against 32 for the colours; CreateRGBA32FromPixMaps combines
// the two.
constexpr SInt16 kMaskDepth = 8;
constexpr SInt16 kColorDepth = 32;

// Gives a window release the single-argument form that Owned needs, by filling in the connection.
void ReleaseServerWindow(DwSWindowID inWindow)
{
    DwSReleaseWindow(GetDwSConnectionID(), inWindow);
}

using ImageWindow = Owned<DwSWindowID, ReleaseServerWindow>;
using World = Owned<GWorldPtr, DisposeGWorld>;

/// A server window, never shown, that carries an image to the launcher.
ImageWindow CreateImageWindow(DwImageRef inImage)
{
    RegisterAsQuayloClient();
    const DwRect tile = ToPxRect(kTileRect);
    // Both regions are needed only while the window is being made, and are released on every way
    // out of the function.
    Owned<DwSRegionObj, DwSReleaseRegion> shape;
    Owned<DwSRegionObj, DwSReleaseRegion> emptyShape;
    DwSNewRegionWithRect(&tile, shape.Out());
    PX_VERIFY_AS(DwSNewEmptyRegion(emptyShape.Out()), "DwSNewEmptyRegion( &emptyShape ) == 0 ");

    const UInt32 tags = 0;
    ImageWindow window;
    PX_VERIFY_AS(DwSNewWindowWithOpaqueShape(GetDwSConnectionID(), kDwSBufferedBackingType, 0, 0, shape, emptyShape, 0,
                     &tags, kDwSNumBitsInMask, window.Out()),
        "DwSNewWindowWithOpaqueShape( GetDwSConnectionID(), kDwSBufferedBackingType, 0, 0, shape, emptyShape , 0, "
        "&tags, kDwSNumBitsInMask, &window ) == 0 ");
    // The tile is cleared before drawing, so that transparent parts of the image do not show what
    // the window held before. The flush has to come before the launcher is given the window, or it
    // might take a tile whose drawing is still pending.
    if (const auto context = Adopted(DwWindowContextCreate(GetDwSConnectionID(), window, nullptr))) {
        DwContextClearRect(context, tile);
        DwContextDrawImage(context, tile, inImage);
        DwContextFlush(context);
    }
    return window;
}

/// 0 when the launcher has none.
DwSWindowID ApplicationTileWindow()
{
    RegisterAsQuayloClient();
    DwSWindowID window = kDwSNullWindowID;
    // The window is used only if the call succeeded, so whatever a failed call may have written to
    // it is ignored.
    return CoreQuayloGetProcessWindow(&window) == noErr ? window : DwSWindowID { kDwSNullWindowID };
}

// Makes a port that draws straight into a tile's window, sized and clipped to the whole tile. The
// caller owns it and must end it with the matching function. The port that was current on entry is
// put back on return.
CGrafPtr CreateTilePort(DwSWindowID inTileWindow)
{
    const SavedPort savedPort;
    const CGrafPtr port = CreateNewPort();
    SkBindPortToNativeWindow(port, inTileWindow);
    PortSize(kTileRect.right, kTileRect.bottom);
    SetPortVisibleRegion(port, OwnedRegion(kTileRect));
    return port;
}

/// Filled with the pattern, or without one with black.
OSStatus CreatePaintedWorld(const Rect& inBounds, SInt16 inDepth, PixPatHandle inPattern, World& outWorld)
{
    // A failure here returns before the current port has been changed, so there is nothing to
    // restore.
    PX_PROPAGATE(NewGWorld(outWorld.Out(), inDepth, &inBounds, nullptr, nullptr, 0));
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // The caller's port and device are put back after painting. Otherwise drawing would go on in a
    // world that is disposed of when its owner goes.
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(outWorld, nullptr);
    // Without a pattern the new port's own pen is used, which paints solid black.
    if (inPattern != nullptr)
        PenPixPat(inPattern);
    PaintRect(&inBounds);
    SetGWorld(savedPort, savedDevice);
    return noErr;
}

}

OSStatus SetApplicationQuayloTileImage(DwImageRef inImage)
try {
    PX_REQUIRE(inImage != NULL, "SetApplicationQuayloTileImage_InvalidImage", paramErr);
    // The temporary image window lives until the end of this statement, and so is still there when
    // the launcher reads it. It is released as soon as the call returns. The overlay below relies
    // on the same rule.
    return CoreQuayloSetProcessImage(CreateImageWindow(inImage));
}
PX_CATCH(memFullErr)

OSStatus OverlayApplicationQuayloTileImage(DwImageRef inImage)
try {
    PX_REQUIRE(inImage != NULL, "OverlayApplicationQuayloTileImage_InvalidImage", paramErr);
    return CoreQuayloCompositeProcessImage(CreateImageWindow(inImage), kCoreQuayloCompositeOver, 0);
}
PX_CATCH(memFullErr)

OSStatus RestoreApplicationQuayloTileImage()
try {
    RegisterAsQuayloClient();
    // No image window is needed here: the launcher itself puts back the tile's usual image.
    return CoreQuayloRestoreProcessImage();
}
PX_CATCH(memFullErr)

CGrafPtr BeginSkContextForApplicationQuayloTile()
try {
    const DwSWindowID tile = ApplicationTileWindow();
    // Null when the launcher has no window for the application's tile. The matching end function
    // accepts null, so callers may pass on what they got.
    return tile != kDwSNullWindowID ? CreateTilePort(tile) : nullptr;
}
PX_CATCH(nullptr)

void EndSkContextForApplicationQuayloTile(CGrafPtr inPort)
try {
    if (inPort == nullptr)
        return;
    // The port is the caller's to end whatever the launcher now says of its tile: asking for the tile window first
    // and keeping the port when that fails would leave it undisposed for good.
    SkUnbindPortFromNativeWindow(inPort, nullptr);
    // The port is disposed of only after it has been unbound from the tile's window, since
    // unbinding needs a live port.
    DisposePort(inPort);
}
PX_CATCH()

DwContextRef BeginDwContextForApplicationQuayloTile()
try {
    const DwSWindowID tile = ApplicationTileWindow();
    // The context comes with one reference, which EndDwContextForApplicationQuayloTile releases.
    return tile != kDwSNullWindowID ? DwWindowContextCreate(GetDwSConnectionID(), tile, nullptr) : nullptr;
}
PX_CATCH(nullptr)

void EndDwContextForApplicationQuayloTile(DwContextRef inContext)
try {
    // Takes over the caller's reference and drops it at once.
    Adopted(inContext).Reset();
}
PX_CATCH()

OSStatus CreateSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr* outContext)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE(outContext != NULL, "InvalidOutput", paramErr);
    *outContext = nullptr;
    // By this point the output is null, so this failure and the later ones cannot leave a stale
    // port in the caller's variable. An expanded window has no tile to draw in.
    PX_REQUIRE_AS(data->IsCollapsed(), "IsWindowCollapsed( inWindow )", "NotCollapsed", windowWrongStateErr);
    RegisterAsQuayloClient();
    DwSWindowID tile = kDwSNullWindowID;
    // Whatever the launcher's own error was, the caller sees one general code. A tile window that
    // was obtained is held until ReleaseSkContextForCollapsedWindowQuayloTile gives it back.
    if (CoreQuayloGetItemQuayloWindow(data->GetPlatformWindow(), &tile) != noErr)
        return windowManagerInternalErr;
    *outContext = CreateTilePort(tile);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ReleaseSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr inContext)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_AS(inContext != nullptr, "port != NULL", "InvalidPort", paramErr);
    // The port goes first, because it draws into the tile's window, which the launcher is free to
    // take back after the next call.
    DisposePort(inContext);
    return CoreQuayloReleaseItemQuayloWindow(data->GetPlatformWindow());
}
PX_CATCH(memFullErr)

OSStatus UpdateCollapsedWindowQuayloTile(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    return CoreQuayloUpdateWindow(data->GetPlatformWindow());
}
PX_CATCH(memFullErr)

OSStatus _CreateSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr* outContext)
try {
    // A second entry point to the same code. The checks are all in the function it calls, as with
    // the two wrappers below.
    return CreateSkContextForCollapsedWindowQuayloTile(inWindow, outContext);
}
PX_CATCH(memFullErr)

OSStatus _ReleaseSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr inContext)
try {
    return ReleaseSkContextForCollapsedWindowQuayloTile(inWindow, inContext);
}
PX_CATCH(memFullErr)

OSStatus _UpdateCollapsedWindowQuayloTile(WindowRef inWindow)
try {
    return UpdateCollapsedWindowQuayloTile(inWindow);
}
PX_CATCH(memFullErr)

void ReleaseImageData(void*, const void* inData, size_t)
{
    // Data providers hand back a const pointer, while the disposal routine wants a plain one. The
    // size is not needed to free the block.
    DisposeRGBA32ImageData(static_cast<Ptr>(const_cast<void*>(inData)));
}

OSStatus CreateDwImageFromPixMaps(PixMapHandle inSource, PixMapHandle inMask, DwImageRef* outImage)
try {
    // Clears the result before the checks, so that each failure leaves a null image. StoreIfWanted
    // is used because outImage itself has not been checked yet.
    StoreIfWanted(outImage, nullptr);
    PX_REQUIRE(inSource != NULL, "CreateDwImageFromPixMaps_InvalidSource", paramErr);
    PX_REQUIRE(inMask != NULL, "CreateDwImageFromPixMaps_InvalidMask", paramErr);
    PX_REQUIRE(outImage != NULL, "CreateDwImageFromPixMaps_InvalidOutput", paramErr);
    RGBA32Image pixels {};
    PX_PROPAGATE(CreateRGBA32FromPixMaps(inSource, inMask, &pixels));
    // The pixels are the provider's once it is made; until then they are ours to give back.
    Owned<Ptr, DisposeRGBA32ImageData> buffer(pixels.baseAddr);
    // The row size is widened to size_t first, so the product is not worked out in a narrower
    // type. With 512 bytes a row and 128 rows it is 65536 bytes.
    const auto provider = Adopted(
        DwDataProviderCreateWithData(nullptr, buffer, size_t { pixels.rowBytes } * pixels.height, ReleaseImageData));
    // There is no provider to own the pixels, so buffer still has them and frees them on return.
    if (provider == nullptr)
        return memFullErr;
    (void)buffer.Leak();
    *outImage = DwImageCreate(pixels.width, pixels.height, kImageBitsPerComponent, kColorDepth, pixels.rowBytes,
        GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedLast, provider, nullptr, false, kDwRenderingIntentDefault);
    // If no image could be made, releasing the provider frees the pixels through ReleaseImageData,
    // and nothing is left for the caller to clean up.
    return *outImage != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}
PX_CATCH(memFullErr)

OSStatus CreateRGBA32ImageFromPixPat(PixPatHandle inPixPat, RGBA32Image* outImage)
{
    // The pattern must not be null: its handle is followed here without a check.
    const Rect patternBounds = (*(*inPixPat)->patMap)->bounds;
    // The tile is moved to the origin and keeps its size. Bounds with left 20, top 10, right 28
    // and bottom 18 become left 0, top 0, right 8 and bottom 8.
    const Rect tile = MakeRect(0, 0, RectWidth(patternBounds), RectHeight(patternBounds));
    World mask;
    World colors;
    // A mask painted black all over makes every pixel of the result opaque.
    PX_PROPAGATE(CreatePaintedWorld(tile, kMaskDepth, nullptr, mask));
    PX_PROPAGATE(CreatePaintedWorld(tile, kColorDepth, inPixPat, colors));
    // The pixels are converted into a block of their own, so both worlds can go when the function
    // returns. That block belongs to the caller.
    return CreateRGBA32FromPixMaps(GetGWorldPixMap(colors), GetGWorldPixMap(mask), outImage);
}
