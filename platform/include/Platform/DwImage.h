// Images and the data providers that hold their bytes.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

typedef void (*DwDataProviderReleaseDataCallback)(void* inInfo, const void* inData, size_t inSize);

/// Wraps bytes without copying them. inRelease, which may be null, is called when the provider goes.
PLEXA_EXPORT DwDataProviderRef DwDataProviderCreateWithData(
    void* inInfo, const void* inData, size_t inSize, DwDataProviderReleaseDataCallback inRelease);
PLEXA_EXPORT DwDataProviderRef DwDataProviderCreateWithKyData(KyDataRef inData);
/// Reads a file; null when it cannot be read.
PLEXA_EXPORT DwDataProviderRef DwDataProviderCreateWithURL(KyURLRef inURL);
PLEXA_EXPORT DwDataProviderRef DwDataProviderCreateWithFilename(const char* inPath);
/// Lends the provider's bytes.
PLEXA_EXPORT const void* DwDataProviderGetBytePtr(DwDataProviderRef inProvider);
PLEXA_EXPORT size_t DwDataProviderGetSize(DwDataProviderRef inProvider);

/// Where a pixel keeps its alpha. A 32-bit pixel with alpha FIRST is one word in host order, 0xAARRGGBB, as in windows
/// and offscreen worlds. With alpha LAST it is the bytes red, green, blue, alpha, as in files.
typedef UInt32 DwImageAlphaInfo;
enum PX_TYPED(DwImageAlphaInfo) {
    kDwImageAlphaNone = 0,
    kDwImageAlphaPremultipliedLast = 1,
    kDwImageAlphaPremultipliedFirst = 2,
    kDwImageAlphaLast = 3,
    kDwImageAlphaFirst = 4,
    kDwImageAlphaNoneSkipLast = 5,
    kDwImageAlphaNoneSkipFirst = 6,
};

/// The most bytes that the pixels of an image read from a file may take, four to a pixel; a larger one is refused
/// before any pixel is allocated. It is the largest window's buffer (kDwSWindowLargestPixelBytes): an image with more
/// pixels could never be shown whole, and a small file may ask for any number of them.
enum PX_TYPED(size_t) {
    kDwImageLargestPixelBytes = 1 << 29
};

typedef SInt32 DwColorRenderingIntent;
enum PX_TYPED(DwColorRenderingIntent) {
    kDwRenderingIntentDefault = 0
};

/// Makes an image, top row first, of 8-bit RGB or gray components (or 1-bit gray). The bytes are read when it is first
/// drawn. inDecode, when given, holds a low and a high value per component. Null for a format that is not known or a
/// provider that is too short.
PLEXA_EXPORT DwImageRef DwImageCreate(size_t inWidth, size_t inHeight, size_t inBitsPerComponent, size_t inBitsPerPixel,
    size_t inBytesPerRow, DwColorSpaceRef inSpace, DwImageAlphaInfo inAlphaInfo, DwDataProviderRef inProvider,
    const float* inDecode, bool inShouldInterpolate, DwColorRenderingIntent inIntent);
/// Decodes a PNG into the words that are drawn, so that the image holds one buffer of its pixels; null when the data
/// is not one, or when its pixels would pass kDwImageLargestPixelBytes.
PLEXA_EXPORT DwImageRef DwImageCreateWithPNGDataProvider(
    DwDataProviderRef inProvider, const float* inDecode, bool inShouldInterpolate, DwColorRenderingIntent inIntent);
/// The same pixels in another space with as many components; null otherwise.
PLEXA_EXPORT DwImageRef DwImageCreateCopyWithColorSpace(DwImageRef inImage, DwColorSpaceRef inSpace);
PLEXA_EXPORT DwImageRef DwImageRetain(DwImageRef inImage);
PLEXA_EXPORT void DwImageRelease(DwImageRef inImage);

PLEXA_EXPORT size_t DwImageGetWidth(DwImageRef inImage);
PLEXA_EXPORT size_t DwImageGetHeight(DwImageRef inImage);
PLEXA_EXPORT DwColorSpaceRef DwImageGetColorSpace(DwImageRef inImage);
PLEXA_EXPORT bool DwImageIsMask(DwImageRef inImage);

/// Tags an image with a number that names its contents within a domain.
PLEXA_EXPORT void DwImageSetSharedIdentifier(DwImageRef inImage, const char* inDomain, UInt64 inIdentifier);
/// The image's tag in that domain, or 0.
PLEXA_EXPORT UInt64 DwImageGetSharedIdentifier(DwImageRef inImage, const char* inDomain);

/// Writes an image as a PNG file; false on failure.
PLEXA_EXPORT bool DwImageWriteToPNGFile(DwImageRef inImage, const char* inPath);

PX_END_C
