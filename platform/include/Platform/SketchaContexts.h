// The bridges from Sketcha to Dwend and the window server: contexts on ports, and regions and pictures in their terms.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaRegions.h>

PX_BEGIN_C

struct DwSRegion;

/// A context on the pixels of a 32-bit port, clipped to the port's shape. Its y axis points up from (0, 0) at the
/// port's bottom left, whatever the port's origin. The caller releases it.
PLEXA_EXPORT OSStatus CreateDwContextForPort(CGrafPtr inPort, DwContextRef* outContext);
/// A context that draws just where the port would: after SyncDwContextOriginWithPort and ClipDwSContextToSkClip.
/// Flipping it by the port's height gives the port's local coordinates. The caller releases it.
PLEXA_EXPORT OSStatus BeginDwSContextForPort(CGrafPtr inPort, DwContextRef* outContext);
PLEXA_EXPORT OSStatus BeginDwSContextForPortWithAlpha(CGrafPtr inPort, DwContextRef* outContext);
/// A context for a port's drawing, as BeginDwSContextForPort gives it; SkEndDwContext ends it.
PLEXA_EXPORT OSStatus SkBeginDwContext(CGrafPtr inPort, DwContextRef* outContext);
/// Flushes what was drawn into the port, releases the context and sets the reference to null.
PLEXA_EXPORT OSStatus SkEndDwContext(CGrafPtr inPort, DwContextRef* ioContext);

typedef struct _cairo cairo_t;
/// From now on, the text that any context on an offscreen world of depth 32 fills plainly (in a colour, straight onto
/// the pixels) reaches a cairo context as glyphs of the fonts' own files, and leaves the pixels as they were: the rest
/// of a page whose text is vectors. The cairo context's user space is the world's pixels, y growing downward from
/// the top left; the world keeps a reference to it. Null gives text pixels again. kSkInvalidPortErr for another port.
PLEXA_EXPORT OSStatus SkSetPortTextTarget(CGrafPtr inPort, cairo_t* inTarget);

/// Replaces the transform of a port's context by the one in which local (h, v) is at (h, port height - v).
PLEXA_EXPORT OSStatus SyncDwContextOriginWithPort(DwContextRef inContext, CGrafPtr inPort);
/// Narrows the clip of a port's context to the port's clip and visible region, whatever its transform.
PLEXA_EXPORT OSStatus ClipDwSContextToSkClip(DwContextRef inContext, CGrafPtr inPort);
/// Narrows the clip of a context whose origin is in sync with a port of these bounds, to a region of that port.
PLEXA_EXPORT OSStatus ClipDwContextToRegion(DwContextRef inContext, const Rect* inPortBounds, RgnHandle inRegion);

enum PX_TYPED(UInt32) {
    kSkPathOutline = 1 << 0,
    kSkPathFlipped = 1 << 1,
    kSkPathReplacesCurrent = 1 << 2
};
/// Adds the region to the context's path, coordinate for coordinate, or with kSkPathFlipped mirrored in the port's
/// height.
PLEXA_EXPORT OSStatus SkNewDwPathFromSkRegion(
    DwContextRef inContext, const Rect* inPortBounds, RgnHandle inRegion, UInt32 inOptions);

/// A new window-server region of the same pixels, which the caller releases.
PLEXA_EXPORT const struct DwSRegion* KivRegionToNativeRegion(RgnHandle inRegion);
/// Sets a region to the pixels of a window-server region.
PLEXA_EXPORT OSStatus NativeRegionToKivRegion(const struct DwSRegion* inRegion, RgnHandle outRegion);

typedef struct OpaquePict* SkPictRef;
/// A copy of the picture in the provider's bytes, which the caller releases; null if they are no picture.
PLEXA_EXPORT SkPictRef SkPictCreateWithProvider(DwDataProviderRef inProvider);
PLEXA_EXPORT void SkPictRelease(SkPictRef inPicture);
/// Draws it upright where y points up. What the picture leaves untouched stays clear.
PLEXA_EXPORT OSStatus SkPictDrawToDwContext(DwContextRef inContext, DwRect inRect, SkPictRef inPicture);

PX_END_C
