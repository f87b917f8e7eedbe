// Images in memory and their looks, copies of window contents, and colours in the display's spaces.
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Platform/KyBundle.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

// Makes copies of images with a look drawn in, caches them, copies window contents and sets
// colours in the display's spaces. Image copies all come from CreateTransformedDwImageCopy, which
// draws into a block of memory and then wraps that same block as an image; the bundle loader, the
// plain copy and the cache build on it. A created image is the caller's to release, while a cached
// one belongs to its slot until the slot is reused or released. Window copies share one path that
// ends in CopyWindowImageRectToContext.
constexpr DwPoint kWindowCopyOrigin { 20, 20 };

/// An image drawn with some alpha, then washed over with a gray.
struct Look {
    // The key that DrawWithLook searches by; a transform with no entry is drawn plain.
    IconTransformType transform;
    float imageAlpha;
    float washGray;
    float washColorAlpha;
    float washContextAlpha;
    DwCompositeOperation washOperation;
};

// The two wash alphas multiply. Disabled gives 0.5 x 0.8 = 0.4, and destination-out keeps the
// other 0.6, so an opaque pixel drawn at 0.8 ends at 0.48; only the wash's alpha counts there. The
// other two lay black over the image at a third and a half, turning a component of 0.9 into 0.6 or
// 0.45.
constexpr Look kLooks[] = {
    { kTransformDisabled, 0.8f, 0.667f, 0.5f, 0.8f, kDwCompositeDestinationOut },
    { kPxTransformDarkened, 1, 0, 1, 1.0f / 3, kDwCompositeSourceAtop },
    { kTransformSelected, 1, 0, 1, 0.5f, kDwCompositeSourceAtop },
};

void DrawWithLook(DwContextRef inContext, DwRect inBounds, DwImageRef inImage, IconTransformType inTransform)
{
    const Look* look = std::ranges::find(kLooks, inTransform, &Look::transform);
    if (look == std::end(kLooks)) {
        DwContextDrawImage(inContext, inBounds, inImage);
        return;
    }
    // The alpha, colour and operation set from here on stay in the context, so it should be one
    // that the caller is about to discard or has saved.
    DwContextSetAlpha(inContext, look->imageAlpha);
    DwContextDrawImage(inContext, inBounds, inImage);
    PxDwContextSetRGBFillColor(inContext, look->washGray, look->washGray, look->washGray, look->washColorAlpha);
    DwContextSetAlpha(inContext, look->washContextAlpha);
    // Set after the image is drawn, as the wash works on the pixels already there. Both operations
    // leave empty pixels empty, so the wash keeps to the image's shape.
    DwContextSetCompositeOperation(inContext, look->washOperation);
    DwContextFillRect(inContext, inBounds);
}

void ReleaseImageBits(void* inBlock, const void*, size_t)
{
    std::free(inBlock);
}

void ReleaseSlot(ImageCache& ioSlot)
{
    // An empty slot has no image to release. Clearing the slot below makes a second release do
    // nothing.
    if (ioSlot.transform != kTransformNone)
        DwImageRelease(ioSlot.image);
    ioSlot = {};
}

}

DwImageRef PlexkitGetFrameworkImage(KyStringRef inName, KyStringRef inType)
{
    const auto url = Adopted(KyBundleCopyResourceURL(PlexkitGetBundle(), inName, inType, nullptr));
    PX_REQUIRE_AS(url != nullptr, "url != NULL", "CantGetURL", nullptr);
    const auto provider = Adopted(DwDataProviderCreateWithURL(url));
    auto image = Adopted(DwImageCreateWithPNGDataProvider(provider, nullptr, false, kDwRenderingIntentDefault));
    const DwImageRef copy = image != nullptr ? CopyImageIntoRAM(image) : nullptr;
    // If no copy could be made, the loaded image is handed over instead, and Leak keeps it from
    // being released on return. If loading failed too, the result is null.
    return copy != nullptr ? copy : image.Leak();
}

DwImageRef CopyImageIntoRAM(DwImageRef inImage)
{
    // This transform has no look, so the pixels are drawn unchanged.
    return CreateTransformedDwImageCopy(inImage, kTransformNone);
}

DwImageRef CreateTransformedDwImageCopy(DwImageRef inImage, IconTransformType inTransform)
{
    const size_t width = DwImageGetWidth(inImage);
    const size_t height = DwImageGetHeight(inImage);
    const size_t rowBytes = width * kImageBytesPerPixel;
    // Zeroed, so the image is drawn onto clear pixels and keeps its own transparency.
    std::unique_ptr<void, decltype(&std::free)> bits(std::calloc(height, rowBytes), &std::free);
    void* const ptr = bits.get();
    PX_REQUIRE(ptr != NULL, "CantAllocateImageTemp", nullptr);
    // The block is passed twice: as the data, and as the pointer that ReleaseImageBits is given to
    // free.
    const auto provider = Adopted(DwDataProviderCreateWithData(ptr, ptr, rowBytes * height, ReleaseImageBits));
    // The block still belongs to bits here, so this return frees it.
    if (provider == nullptr)
        return nullptr;
    // The provider frees the block from now on.
    bits.release();

    const DwColorSpaceRef space = GetDisplayRGBColorspace();
    auto context = Adopted(DwBitmapContextCreate(
        ptr, width, height, kImageBitsPerComponent, rowBytes, space, kDwImageAlphaPremultipliedFirst));
    PX_CHECK_AS(context != nullptr, "context != NULL");
    DrawWithLook(context, DwRectMake(0, 0, width, height), inImage, inTransform);
    // Drawing must be finished before the image is made, as the two share the same pixels.
    context.Reset();
    // The image keeps the provider, and the provider keeps the block, once the local reference is
    // gone.
    return DwImageCreate(width, height, kImageBitsPerComponent, kImageBitsPerPixel, rowBytes, space,
        kDwImageAlphaPremultipliedFirst, provider, nullptr, true, kDwRenderingIntentDefault);
}

OSStatus PxCreateTransformedDwImage(DwImageRef inImage, OptionBits inTransform, DwImageRef* outImage)
try {
    if (outImage == nullptr)
        return paramErr;
    // Either way the caller gets one reference to release: a retain of the same image, or a new
    // copy.
    const auto transform = static_cast<IconTransformType>(inTransform);
    *outImage = transform == kTransformNone ? DwImageRetain(inImage) : CreateTransformedDwImageCopy(inImage, transform);
    return *outImage != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

void InitDwImageCacheWithSize(ImageCache* inCache, ItemCount inCacheSize)
{
    // Slots are overwritten without a release, so this is for new slots or ones already released.
    std::fill_n(inCache, inCacheSize, ImageCache {});
}

DwImageRef GetTransformedDwImageFromCacheWithSize(
    DwImageRef inImage, IconTransformType inTransform, ImageCache* inCache, ItemCount inCacheSize)
{
    // The caller's own image comes back with no added reference, so the result is not to be
    // released, just like a cached one. With no slots, the transform is not applied.
    if (inTransform == kTransformNone || inCacheSize == 0)
        return inImage;
    const std::span slots(inCache, inCacheSize);
    // Matched by transform alone: asking with a second image would return the first one's look.
    if (const auto found = std::ranges::find(slots, inTransform, &ImageCache::transform); found != slots.end())
        return found->image;

    // A copy that memory was too short for is not kept, so the next request makes it again.
    const DwImageRef copy = CreateTransformedDwImageCopy(inImage, inTransform);
    if (copy == nullptr)
        return nullptr;
    // When no slot is empty, the first gives way. With two slots holding A and B, asking for C
    // drops A, and asking for A again then drops C.
    const auto empty = std::ranges::find(slots, kTransformNone, &ImageCache::transform);
    ImageCache& slot = empty != slots.end() ? *empty : slots.front();
    // Ends the life of the image that was here, so callers must not hold a cached image across
    // later requests.
    ReleaseSlot(slot);
    slot = { inTransform, copy };
    return copy;
}

void ReleaseDwImageCacheWithSize(ImageCache* inCache, ItemCount inCacheSize)
{
    std::for_each_n(inCache, inCacheSize, ReleaseSlot);
}

void FlipContextOverRect(DwContextRef inContext, DwRect inBounds)
{
    // For y 10 and height 20 the shift is 30 + 10 = 40, so y becomes 40 - y and 10 and 30 change
    // places. Scaling first would turn the shift over too.
    DwContextTranslateCTM(inContext, 0, DwRectGetMaxY(inBounds) + inBounds.origin.y);
    DwContextScaleCTM(inContext, 1, -1);
}

void DrawDwImageFlipped(DwContextRef inContext, DwRect inBounds, DwImageRef inImage)
{
    // Keeps the flip from reaching the caller's later drawing.
    const SavedGState saved(inContext);
    FlipContextOverRect(inContext, inBounds);
    DwContextDrawImage(inContext, inBounds, inImage);
}

void CopyWindowImageRectToContext(
    UInt32 inSource, DwContextRef inDestination, const DwRect* inSourceBounds, DwPoint inDestOriginFlipped)
{
    PX_REQUIRE(inSource != kDwSNullWindowID, nullptr);
    DwRect sourceBounds {};
    if (inSourceBounds != nullptr) {
        sourceBounds = *inSourceBounds;
    } else {
        DwSGetWindowBounds(GetDwSConnectionID(), inSource, &sourceBounds);
        // Only the size is wanted; the source rectangle counts from the window's own corner, not
        // the screen's.
        sourceBounds.origin = DwPointZero;
    }
    // Both rectangles have one size, so nothing is scaled.
    DwContextCopyWindowContentsToRect(
        inDestination, { inDestOriginFlipped, sourceBounds.size }, GetDwSConnectionID(), inSource, sourceBounds);
}

void CopyWindowImageRect(
    UInt32 inSource, UInt32 inDestination, const DwRect* inSourceBounds, DwPoint inDestOriginFlipped)
{
    const auto context = Adopted(DwWindowContextCreate(GetDwSConnectionID(), inDestination, nullptr));
    if (context == nullptr)
        return;
    // Replaces the destination's pixels, alpha included, instead of blending over them.
    DwContextSetCompositeOperation(context, kDwCompositeCopy);
    CopyWindowImageRectToContext(inSource, context, inSourceBounds, inDestOriginFlipped);
    // Sends the drawing to the window before the context is released.
    DwContextFlush(context);
}

void CopyWindowImage(UInt32 inSource, UInt32 inDestination)
{
    CopyWindowImageRect(inSource, inDestination, nullptr, DwPointZero);
}

UInt32 CreateDwSWindowCopy(UInt32 inOriginal)
{
    PX_CHECK(inOriginal != kDwSNullWindowID);
    const DwSConnectionID connection = GetDwSConnectionID();
    Owned<DwSRegionObj, DwSReleaseRegion> shape, empty;
    PX_VERIFY_AS(DwSGetWindowShape(connection, inOriginal, shape.Out()),
        "DwSGetWindowShape( connection, inOriginal, &shape ) == 0 ");
    PX_VERIFY_AS(DwSNewEmptyRegion(empty.Out()), "DwSNewEmptyRegion( &empty ) == 0 ");

    const UInt32 noTags = 0;
    DwSWindowID copy = kDwSNullWindowID;
    PX_VERIFY(DwSNewWindowWithOpaqueShape(connection, kDwSBufferedBackingType, kWindowCopyOrigin.x, kWindowCopyOrigin.y,
        shape, empty, kDwSSolidFillWindowFlag | kDwSLegacyShadowFlag, &noTags, kDwSNumBitsInMask, &copy));
    // Needs the new window to exist. Nothing here orders it onto the screen.
    CopyWindowImage(inOriginal, copy);
    return copy;
}

void OutsetRectToPixelBoundary(DwRect* ioRect, DwContextRef inContext)
{
    const DwAffineTransform ctm = DwContextGetCTM(inContext);
    // Rounded in device space, then carried back. At a scale of 2, 1.2 to 3.3 is 2.4 to 6.6 in
    // pixels, grows to 2 to 7 and returns as 1 to 3.5.
    const DwRect pixels = DwRectIntegral(DwRectApplyAffineTransform(*ioRect, ctm));
    *ioRect = DwRectApplyAffineTransform(pixels, DwAffineTransformInvert(ctm));
}

void PxDwContextSetRGBFillColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha)
{
    const float components[] = { inRed, inGreen, inBlue, inAlpha };
    // The space goes first, as the components are read in it and setting it resets the colour.
    DwContextSetFillColorSpace(inContext, GetDisplayRGBColorspace());
    DwContextSetFillColor(inContext, components);
}

void PxDwContextSetRGBStrokeColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha)
{
    const float components[] = { inRed, inGreen, inBlue, inAlpha };
    DwContextSetStrokeColorSpace(inContext, GetDisplayRGBColorspace());
    DwContextSetStrokeColor(inContext, components);
}

void PxDwContextSetGrayFillColor(DwContextRef inContext, float inGray, float inAlpha)
{
    // A gray space has one component, followed by alpha.
    const float components[] = { inGray, inAlpha };
    DwContextSetFillColorSpace(inContext, GetDisplayGrayColorspace());
    DwContextSetFillColor(inContext, components);
}

void PxDwContextSetGrayStrokeColor(DwContextRef inContext, float inGray, float inAlpha)
{
    const float components[] = { inGray, inAlpha };
    DwContextSetStrokeColorSpace(inContext, GetDisplayGrayColorspace());
    DwContextSetStrokeColor(inContext, components);
}

DwColorSpaceRef GetDisplayRGBColorspace()
{
    // Each space has a static of its own, and callers share what it holds.
    static std::atomic<DwColorSpaceRef> sSpace;
    return KeptOnceFound(sSpace, DwColorSpaceCreateDisplayRGB, DwColorSpaceRelease);
}

DwColorSpaceRef GetDisplayGrayColorspace()
{
    static std::atomic<DwColorSpaceRef> sSpace;
    return KeptOnceFound(sSpace, DwColorSpaceCreateDisplayGray, DwColorSpaceRelease);
}
