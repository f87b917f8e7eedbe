// The drag's image, its mouse and modifiers, the drop location and the trash. Mouse locations cross between the
// service's pixel space and the toolbox's device space here.

#include "Drag/DragInfo.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/DwColor.h>
#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Platform/Icons.h>
#include <Platform/LauncherBar.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/LauncherTiles.h>
#include <Plexa/PxGeometry.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr float kTranslucency[] = { 0.37f, 0.5f, 0.75f, 1.0f };
constexpr DragImageFlags kTranslucencyMask = 3;
constexpr DragImageFlags kDragImageNoShadow = 0x20;
constexpr SInt16 kImageDepth = 32;
constexpr SInt16 kBytesPerPixel = 4;
constexpr Rect kTrashIconRect { 0, 0, 128, 128 };

using OwnedWorld = Owned<GWorldPtr, DisposeGWorld>;

/// Looks up the record and drops the image that it held.
OSErr PrepareForImage(DragRef inDrag, DragImageFlags inFlags, DragInfo** outInfo)
{
    if (!GetDragInfo(inDrag, outInfo))
        return badDragRefErr;
    DragInfo* info = *outInfo;
    if (info->dragImage != nullptr)
        DwImageRelease(std::exchange(info->dragImage, nullptr));
    info->dragImageAlpha = AlphaFromImageFlags(inFlags);
    return noErr;
}

/// The image's offset from the pointer where the service shows it now.
OSStatus GiveImageToService(const DragInfo& inInfo, RgnHandle inRegion)
{
    Rect bounds {};
    if (inRegion != nullptr)
        GetRegionBounds(inRegion, &bounds);
    const DwPoint pointer = DwSCurrentInputPointerPosition();
    const DwPoint offset { inInfo.dragImagePt.x - pointer.x - bounds.left,
        inInfo.dragImagePt.y - pointer.y - bounds.top };
    const Owned<DwSRegionObj, DwSReleaseRegion> mask(inRegion != nullptr ? KivRegionToNativeRegion(inRegion) : nullptr);
    VantorSetDwImage(inInfo.vantorRef, offset, inInfo.dragImage, mask, inInfo.dragImageAlpha);
    return VantorSetImageOptions(inInfo.vantorRef, VantorFlagsFromImageFlags(inInfo.dragImageFlags));
}

/// An image of its own alpha has no mask region.
void ForgetImageRegion(DragInfo& ioInfo)
{
    if (ioInfo.dragImageRgnOurs && ioInfo.dragImageRgn != nullptr)
        DisposeRgn(ioInfo.dragImageRgn);
    ioInfo.dragImageRgn = nullptr;
    ioInfo.dragImageRgnOurs = false;
}

OwnedWorld NewWorld(const Rect& inBounds, SInt16 inDepth)
{
    OwnedWorld world;
    if (NewGWorld(world.Out(), inDepth, &inBounds, nullptr, nullptr, 0) != noErr)
        return {};
    return world;
}

/// What the current port shows under the region.
OwnedWorld BuildImageForRegion(RgnHandle inRegion, SInt16 inDepth)
{
    Rect bounds {};
    GetRegionBounds(inRegion, &bounds);
    OwnedWorld world = NewWorld(bounds, inDepth);
    if (world == nullptr)
        return {};
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    Point topLeft { bounds.top, bounds.left }, bottomRight { bounds.bottom, bounds.right };
    GlobalToLocal(&topLeft);
    GlobalToLocal(&bottomRight);
    const Rect source { topLeft.v, topLeft.h, bottomRight.v, bottomRight.h };
    SetGWorld(world, nullptr);
    EraseRect(&bounds);
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(world), &source, &bounds, srcCopy, inRegion);
    SetGWorld(port, device);
    return world;
}

OwnedWorld BuildMaskForRegion(RgnHandle inRegion, const Rect& inImageBounds, SInt16 inDepth)
{
    OwnedWorld world = NewWorld(inImageBounds, inDepth);
    if (world == nullptr)
        return {};
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    SetGWorld(world, nullptr);
    EraseRect(&inImageBounds);
    if (EmptyRgn(inRegion))
        PaintRect(&inImageBounds);
    else
        PaintRgn(inRegion);
    SetGWorld(port, device);
    return world;
}

void ReleaseImagePixels(void*, const void* inPixels, size_t)
{
    free(const_cast<void*>(inPixels));
}

/// Null for a record whose sizes do not describe its pixels: no width or height, rows too short, or more bytes than
/// can be counted.
DwImageRef CreateImageFromARGB32(const RGBA32Image& inImage)
{
    if (inImage.baseAddr == nullptr || inImage.width == 0 || inImage.height == 0
        || inImage.rowBytes / kBytesPerPixel < inImage.width)
        return nullptr;
    const UInt64 total = UInt64(inImage.rowBytes) * inImage.height;
    if (total > UInt64(std::numeric_limits<SInt32>::max()))
        return nullptr;
    void* pixels = malloc(size_t(total));
    PX_REQUIRE(pixels != nullptr, "CreateImageFromARGB32_NoMemory", DwImageRef { nullptr });
    memcpy(pixels, inImage.baseAddr, size_t(total));
    const Ref<DwDataProviderRef> provider =
        Adopted(DwDataProviderCreateWithData(nullptr, pixels, size_t(total), ReleaseImagePixels));
    const Ref<DwColorSpaceRef> space = Adopted(DwColorSpaceCreateDeviceRGB());
    return DwImageCreate(inImage.width, inImage.height, kImageBitsPerComponent, kImageBitsPerPixel, inImage.rowBytes,
        space, kDwImageAlphaPremultipliedFirst, provider, nullptr, false, kDwRenderingIntentDefault);
}

Point ToDevicePoint(DwPoint inPixel)
{
    PlexkitPixelToDevicePxPoint(&inPixel);
    return { ToCoordinate(std::trunc(inPixel.y)), ToCoordinate(std::trunc(inPixel.x)) };
}

void DragTrashDrawCallback(VantorRef inDrag, void*)
{
    DragInfo* info = nullptr;
    DwSWindowID trash = kDwSNullWindowID;
    if (!GetDragInfo(inDrag, &info) || CoreQuayloGetTrashWindow(&trash) != noErr)
        return;
    const Ref<DwContextRef> context = Adopted(DwWindowContextCreate(GetDwSConnectionID(), trash, nullptr));
    if (context == nullptr)
        return;
    const DwRect rect { {}, { float(kTrashIconRect.right), float(kTrashIconRect.bottom) } };
    DwContextClearRect(context, rect);
    PlotIconRefInDwContext(context, &rect, kAlignNone, kTransformNone, nullptr, 0, info->dragTrashIcon);
    DwContextFlush(context);
}

} // namespace

float AlphaFromImageFlags(DragImageFlags inFlags)
{
    return kTranslucency[inFlags & kTranslucencyMask];
}

UInt32 VantorFlagsFromImageFlags(DragImageFlags inFlags)
{
    return ((inFlags & kDragRegionAndImage) != 0 ? UInt32(kVantorImageWithRegion) : 0u)
        | ((inFlags & kDragImageNoShadow) == 0 ? UInt32(kVantorImageWithShadow) : 0u);
}

OSErr SetDragImage(DragRef inDrag, PixMapHandle inImage, RgnHandle inImageRgn, Point inOffset, DragImageFlags inFlags)
try {
    DragInfo* info = nullptr;
    PX_PROPAGATE(PrepareForImage(inDrag, inFlags, &info));
    OwnedWorld regionImage;
    if (inImage == nullptr) {
        PX_REQUIRE(inImageRgn != nullptr, "SetDragImage_NoImage", OSErr { paramErr });
        regionImage = BuildImageForRegion(inImageRgn, kImageDepth);
        PX_REQUIRE(regionImage != nullptr, "SetDragImage_CannotBuildImage", OSErr { memFullErr });
        inImage = GetGWorldPixMap(regionImage);
    }
    Rect imageBounds {};
    GetPixBounds(inImage, &imageBounds);
    RgnHandle region = inImageRgn;
    if (region == nullptr) {
        region = info->dragImageRgn != nullptr && info->dragImageRgnOurs ? info->dragImageRgn : NewRgn();
        RectRgn(region, &imageBounds);
        info->dragImageRgn = region;
        info->dragImageRgnOurs = true;
    }
    const OwnedWorld mask = BuildMaskForRegion(region, imageBounds, kImageDepth);
    PX_REQUIRE(mask != nullptr, "SetDragImage_CannotBuildMask", OSErr { memFullErr });
    PX_TRY(CreateDwImageFromPixMaps(inImage, GetGWorldPixMap(mask), &info->dragImage), "SetDragImage_CannotMakeImage");

    if (region != info->dragImageRgn) {
        if (info->dragImageRgnOurs)
            DisposeRgn(info->dragImageRgn);
        info->dragImageRgn = region;
        info->dragImageRgnOurs = false;
    }
    Rect regionBounds {};
    GetRegionBounds(region, &regionBounds);
    info->dragImagePt = { float(regionBounds.left + inOffset.h + imageBounds.left),
        float(regionBounds.top + inOffset.v + imageBounds.top) };
    info->dragImageFlags = inFlags;
    return OSErr(GiveImageToService(*info, region));
}
PX_CATCH(memFullErr)

OSErr SetDragImageWithAlpha(
    DragRef inDrag, PixMapHandle inImage, PixMapHandle inMask, Point inOffset, DragImageFlags inFlags)
try {
    DragInfo* info = nullptr;
    PX_REQUIRE(GetDragInfo(inDrag, &info), "SetDragImageWithAlpha_NoRecord", OSErr { badDragRefErr });
    PX_REQUIRE(inImage != nullptr && inMask != nullptr, "SetDragImageWithAlpha_NoPixMap", OSErr { paramErr });
    PX_REQUIRE(GetPixDepth(inMask) == kImageDepth, "SetDragImageWithAlpha_MaskNot32Bit", OSErr { paramErr });
    PX_PROPAGATE(PrepareForImage(inDrag, inFlags, &info));
    PX_TRY(CreateDwImageFromPixMaps(inImage, inMask, &info->dragImage), "SetDragImageWithAlpha_CannotMakeImage");
    Rect bounds {};
    GetPixBounds(inImage, &bounds);
    ForgetImageRegion(*info);
    info->dragImagePt = { float(bounds.left + inOffset.h), float(bounds.top + inOffset.v) };
    info->dragImageFlags = inFlags;
    return OSErr(GiveImageToService(*info, nullptr));
}
PX_CATCH(memFullErr)

OSStatus SetDragImageWithRGBA32(DragRef inDrag, const RGBA32Image* inImage, Point inOffset, OptionBits inFlags)
try {
    DragInfo* info = nullptr;
    PX_REQUIRE(GetDragInfo(inDrag, &info), "SetDragImageWithRGBA32_NoRecord", OSStatus { badDragRefErr });
    PX_REQUIRE(inImage != nullptr, "SetDragImageWithRGBA32_NoImage", OSStatus { paramErr });
    if (inImage->width == 0 || inImage->height == 0 || inImage->rowBytes / kBytesPerPixel < inImage->width)
        return paramErr;
    if (UInt64(inImage->rowBytes) * inImage->height > UInt64(std::numeric_limits<SInt32>::max()))
        return paramErr;
    PX_PROPAGATE(PrepareForImage(inDrag, inFlags, &info));
    info->dragImage = CreateImageFromARGB32(*inImage);
    PX_REQUIRE(info->dragImage != nullptr, "SetDragImageWithRGBA32_CannotMakeImage", OSStatus { memFullErr });
    ForgetImageRegion(*info);
    info->dragImagePt = { float(inOffset.h), float(inOffset.v) };
    info->dragImageFlags = inFlags;
    return GiveImageToService(*info, nullptr);
}
PX_CATCH(memFullErr)

OSStatus SetDragImageWithDwImage(DragRef inDrag, DwImageRef inImage, const PxPoint* inOffset, OptionBits inFlags)
try {
    DragInfo* info = nullptr;
    PX_REQUIRE(GetDragInfo(inDrag, &info), "SetDragImageWithDwImage_NoRecord", OSStatus { badDragRefErr });
    PX_REQUIRE(inImage != nullptr && inOffset != nullptr, "SetDragImageWithDwImage_NoImage", OSStatus { paramErr });
    // Retain before releasing: the new image may be the one already held.
    if (info->dragImage != inImage) {
        DwImageRetain(inImage);
        if (info->dragImage != nullptr)
            DwImageRelease(info->dragImage);
        info->dragImage = inImage;
    }
    info->dragImageAlpha = AlphaFromImageFlags(inFlags);
    ForgetImageRegion(*info);
    info->dragImagePt = *inOffset;
    info->dragImageFlags = inFlags | kDragImageGivenToService;
    VantorSetDwImage(inDrag, info->dragImagePt, inImage, nullptr, info->dragImageAlpha);
    return VantorSetImageOptions(inDrag, VantorFlagsFromImageFlags(inFlags));
}
PX_CATCH(memFullErr)

OSStatus SetDragDrawingProc(DragRef, DragDrawingUPP, void*)
try {
    return ShouldReturnNoErrFromSetDragDrawingProc() ? OSStatus(noErr) : OSStatus(unimpErr);
}
PX_CATCH(memFullErr)

OSErr GetDragMouse(DragRef inDrag, Point* outMouse, Point* outPinnedMouse)
try {
    DwPoint mouse {}, pinned {};
    const OSStatus status = VantorGetMouseLocation(inDrag, &mouse, &pinned);
    StoreIfWanted(outMouse, ToDevicePoint(mouse));
    StoreIfWanted(outPinnedMouse, ToDevicePoint(pinned));
    return OSErr(status);
}
PX_CATCH(memFullErr)

OSErr SetDragMouse(DragRef inDrag, Point inPinnedMouse)
try {
    if (PxGetScaleFactor() != 1.0f) {
        DwPoint pinned {};
        if (VantorGetMouseLocation(inDrag, nullptr, &pinned) == noErr && ToDevicePoint(pinned) == inPinnedMouse)
            return noErr;
    }
    PxPoint where { float(inPinnedMouse.h), float(inPinnedMouse.v) };
    PlexkitDeviceToPixelPxPoint(&where);
    return OSErr(VantorSetMouseLocation(inDrag, where));
}
PX_CATCH(memFullErr)

OSErr GetDragOrigin(DragRef inDrag, Point* outInitialMouse)
try {
    if (outInitialMouse == nullptr)
        return paramErr;
    DwPoint origin {};
    PX_PROPAGATE(VantorGetOrigin(inDrag, &origin));
    *outInitialMouse = ToDevicePoint(origin);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetDragModifiers(DragRef inDrag, SInt16* outModifiers, SInt16* outMouseDownModifiers, SInt16* outMouseUpModifiers)
try {
    UInt32 now = 0, down = 0, up = 0;
    PX_PROPAGATE(VantorGetModifiers(inDrag, &now, &down, &up));
    StoreIfWanted(outModifiers, SInt16(VantorModifiersToKivModifiers(now)));
    StoreIfWanted(outMouseDownModifiers, SInt16(VantorModifiersToKivModifiers(down)));
    StoreIfWanted(outMouseUpModifiers, SInt16(VantorModifiersToKivModifiers(up)));
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetDropLocation(DragRef inDrag, OvDesc* outLocation)
try {
    return OSErr(VantorGetDropLocation(inDrag, outLocation));
}
PX_CATCH(memFullErr)

OSErr SetDropLocation(DragRef inDrag, const OvDesc* inLocation)
try {
    return OSErr(VantorSetDropLocation(inDrag, inLocation));
}
PX_CATCH(memFullErr)

OSStatus GetStandardDropLocation(DragRef inDrag, StandardDropLocation* outLocation)
try {
    return VantorGetStandardDropLocation(inDrag, outLocation);
}
PX_CATCH(memFullErr)

OSStatus SetStandardDropLocation(DragRef inDrag, StandardDropLocation inLocation)
try {
    return VantorSetStandardDropLocation(inDrag, inLocation);
}
PX_CATCH(memFullErr)

OSStatus SetDragTrashLabel(DragRef inDrag, KyStringRef inLabel)
try {
    return VantorSetTrashLabel(inDrag, inLabel, 0);
}
PX_CATCH(memFullErr)

OSStatus SetDragTrashIcon(DragRef inDrag, IconRef inIcon)
try {
    DragInfo* info = nullptr;
    if (!GetDragInfo(inDrag, &info))
        return badDragRefErr;
    if (inIcon == nullptr)
        return paramErr;
    AcquireIconRef(inIcon);
    if (info->dragTrashIcon != nullptr)
        ReleaseIconRef(info->dragTrashIcon);
    info->dragTrashIcon = inIcon;
    VantorSetTrashDrawProc(inDrag, DragTrashDrawCallback, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)
