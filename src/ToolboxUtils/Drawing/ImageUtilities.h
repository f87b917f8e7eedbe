// Images, copies of window contents and colours, for drawing with Dwend.
#pragma once

#include <Platform/DwColor.h>
#include <Platform/DwContext.h>
#include <Plexa/DrawingUtilities.h>

#include <climits>

/// The pixels of the images that the toolbox makes: four 8-bit components.
constexpr size_t kImageBitsPerComponent = 8;
constexpr size_t kImageBitsPerPixel = 32;
constexpr size_t kImageBytesPerPixel = kImageBitsPerPixel / CHAR_BIT;

/// One slot of a cache of the looks of one image. Transform 0 marks an empty slot.
struct ImageCache {
    IconTransformType transform = kTransformNone;
    DwImageRef image = nullptr;
};

/// These three give an image for the caller to release, or null. The first loads a PNG of the library's bundle.
DwImageRef PlexkitGetFrameworkImage(KyStringRef inName, KyStringRef inType);
DwImageRef CopyImageIntoRAM(DwImageRef inImage);
DwImageRef CreateTransformedDwImageCopy(DwImageRef inImage, IconTransformType inTransform);

void InitDwImageCacheWithSize(ImageCache* inCache, ItemCount inCacheSize);
/// The image stays the cache's.
DwImageRef GetTransformedDwImageFromCacheWithSize(
    DwImageRef inImage, IconTransformType inTransform, ImageCache* inCache, ItemCount inCacheSize);
void ReleaseDwImageCacheWithSize(ImageCache* inCache, ItemCount inCacheSize);

/// Turns the y axis over, so that the rectangle stays where it is.
void FlipContextOverRect(DwContextRef inContext, DwRect inBounds);
/// Draws upright in a context whose y axis points down.
void DrawDwImageFlipped(DwContextRef inContext, DwRect inBounds, DwImageRef inImage);

/// Windows are the window server's. The source bounds count from the top, and null means all of the window;
/// the destination origin counts from the bottom.
void CopyWindowImageRectToContext(
    UInt32 inSource, DwContextRef inDestination, const DwRect* inSourceBounds, DwPoint inDestOriginFlipped);
void CopyWindowImageRect(
    UInt32 inSource, UInt32 inDestination, const DwRect* inSourceBounds, DwPoint inDestOriginFlipped);
void CopyWindowImage(UInt32 inSource, UInt32 inDestination);
/// A new window of the same shape and contents, which the caller releases.
UInt32 CreateDwSWindowCopy(UInt32 inOriginal);

/// Grows a rectangle of user space to the whole device pixels that it touches.
void OutsetRectToPixelBoundary(DwRect* ioRect, DwContextRef inContext);

/// Colours in the display's colour spaces.
void PxDwContextSetRGBFillColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha);
void PxDwContextSetRGBStrokeColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha);
void PxDwContextSetGrayFillColor(DwContextRef inContext, float inGray, float inAlpha);
void PxDwContextSetGrayStrokeColor(DwContextRef inContext, float inGray, float inAlpha);
/// Borrowed; they last as long as the process.
DwColorSpaceRef GetDisplayRGBColorspace();
DwColorSpaceRef GetDisplayGrayColorspace();
