// Drawing contexts. Device space has its origin at the bottom left and y growing upward; images and text are upright
// where y grows upward. Every call ignores a null context, and geometry that is not finite draws nothing.
// A rectangle with a negative size is empty.
#pragma once

#include <Platform/DwImage.h>
#include <Platform/DwTypes.h>

PX_BEGIN_C

typedef SInt32 DwCompositeOperation;
enum PX_TYPED(DwCompositeOperation) {
    kDwCompositeClear = 0,
    kDwCompositeCopy = 1,
    kDwCompositeSourceOver = 2,
    kDwCompositeSourceIn = 3,
    kDwCompositeSourceOut = 4,
    kDwCompositeSourceAtop = 5,
    kDwCompositeDestinationOver = 6,
    kDwCompositeDestinationIn = 7,
    kDwCompositeDestinationOut = 8,
    kDwCompositeDestinationAtop = 9,
    kDwCompositeXor = 10,
    kDwCompositeDarken = 11,
    kDwCompositePlusLighter = 12,
};

typedef SInt32 DwInterpolationQuality;
enum PX_TYPED(DwInterpolationQuality) {
    kDwInterpolationDefault = 0,
    kDwInterpolationNone = 1,
    kDwInterpolationLow = 2,
    kDwInterpolationHigh = 3
};

typedef SInt32 DwLineCap;
enum PX_TYPED(DwLineCap) {
    kDwLineCapButt = 0,
    kDwLineCapRound = 1,
    kDwLineCapSquare = 2
};

typedef SInt32 DwLineJoin;
enum PX_TYPED(DwLineJoin) {
    kDwLineJoinMiter = 0,
    kDwLineJoinRound = 1,
    kDwLineJoinBevel = 2
};

typedef SInt32 DwPathDrawingMode;
enum PX_TYPED(DwPathDrawingMode) {
    kDwPathFill = 0,
    kDwPathEOFill = 1,
    kDwPathStroke = 2,
    kDwPathFillStroke = 3,
    kDwPathEOFillStroke = 4
};

typedef SInt32 DwTextDrawingMode;
enum PX_TYPED(DwTextDrawingMode) {
    kDwTextFill = 0,
    kDwTextStroke = 1,
    kDwTextFillStroke = 2,
    kDwTextInvisible = 3
};

PLEXA_EXPORT void DwContextRelease(DwContextRef inContext);
/// Shows what was drawn into a window's context now.
PLEXA_EXPORT void DwContextFlush(DwContextRef inContext);
/// Has what was drawn into a window's context shown with the window's next flush.
PLEXA_EXPORT void DwContextSynchronize(DwContextRef inContext);

/// Makes a context on 32-bit RGB pixels, top row first, premultiplied or without alpha (see DwImageAlphaInfo). With
/// null data it keeps cleared pixels of its own, and inBytesPerRow may be 0. Null for any other format.
PLEXA_EXPORT DwContextRef DwBitmapContextCreate(void* inData, size_t inWidth, size_t inHeight,
    size_t inBitsPerComponent, size_t inBytesPerRow, DwColorSpaceRef inSpace, DwImageAlphaInfo inAlphaInfo);
/// Copies the context's pixels into an image, which the caller releases.
PLEXA_EXPORT DwImageRef DwBitmapContextCreateImage(DwContextRef inContext);

/// Saves everything but the path and the text matrix. A restore without a save does nothing.
PLEXA_EXPORT void DwContextSaveGState(DwContextRef inContext);
PLEXA_EXPORT void DwContextRestoreGState(DwContextRef inContext);

PLEXA_EXPORT void DwContextTranslateCTM(DwContextRef inContext, float inX, float inY);
PLEXA_EXPORT void DwContextScaleCTM(DwContextRef inContext, float inX, float inY);
PLEXA_EXPORT void DwContextRotateCTM(DwContextRef inContext, float inRadians);
PLEXA_EXPORT void DwContextConcatCTM(DwContextRef inContext, DwAffineTransform inTransform);
/// The transform from user space to device space.
PLEXA_EXPORT DwAffineTransform DwContextGetCTM(DwContextRef inContext);
PLEXA_EXPORT void DwContextSetCTM(DwContextRef inContext, DwAffineTransform inTransform);
/// Makes user space the same as device space. The base transform stays.
PLEXA_EXPORT void DwContextResetCTM(DwContextRef inContext);
/// The transform to device space from base space, in which patterns, their phase and styles are measured.
PLEXA_EXPORT DwAffineTransform DwContextGetBaseCTM(DwContextRef inContext);
PLEXA_EXPORT void DwContextSetBaseCTM(DwContextRef inContext, DwAffineTransform inTransform);

PLEXA_EXPORT void DwContextSetAlpha(DwContextRef inContext, float inAlpha);
/// Every operation acts only within the shape or the image rectangle that is drawn.
PLEXA_EXPORT void DwContextSetCompositeOperation(DwContextRef inContext, DwCompositeOperation inOperation);
PLEXA_EXPORT void DwContextSetShouldAntialias(DwContextRef inContext, bool inShouldAntialias);
/// Kept for the caller to read back: pixels of 32 bits are never dithered.
PLEXA_EXPORT void DwContextSetAllowsDithering(DwContextRef inContext, bool inAllowsDithering);
PLEXA_EXPORT bool DwContextGetAllowsDithering(DwContextRef inContext);
PLEXA_EXPORT void DwContextSetInterpolationQuality(DwContextRef inContext, DwInterpolationQuality inQuality);
PLEXA_EXPORT void DwContextSetLineWidth(DwContextRef inContext, float inWidth);
PLEXA_EXPORT float DwContextGetLineWidth(DwContextRef inContext);
/// Strokes in dashes of the given lengths, from the phase on; no lengths, or only zeros, draw solid lines.
PLEXA_EXPORT void DwContextSetLineDash(DwContextRef inContext, float inPhase, const float* inLengths, size_t inCount);
PLEXA_EXPORT void DwContextSetLineCap(DwContextRef inContext, DwLineCap inCap);
PLEXA_EXPORT void DwContextSetLineJoin(DwContextRef inContext, DwLineJoin inJoin);

/// Sets the shadow or focus ring of later drawing; null for none.
PLEXA_EXPORT void DwContextSetStyle(DwContextRef inContext, DwStyleRef inStyle);
/// Sets a shadow style, measured in base space; a null colour takes the style away.
PLEXA_EXPORT void DwContextSetShadowWithColor(
    DwContextRef inContext, DwSize inOffset, float inBlur, DwColorRef inColor);

/// Setting a space sets the colour to opaque black.
PLEXA_EXPORT void DwContextSetFillColorSpace(DwContextRef inContext, DwColorSpaceRef inSpace);
PLEXA_EXPORT void DwContextSetStrokeColorSpace(DwContextRef inContext, DwColorSpaceRef inSpace);
/// Takes the components of the current space (device gray at first), then alpha.
PLEXA_EXPORT void DwContextSetFillColor(DwContextRef inContext, const float* inComponents);
PLEXA_EXPORT void DwContextSetStrokeColor(DwContextRef inContext, const float* inComponents);
PLEXA_EXPORT void DwContextSetFillColorWithColor(DwContextRef inContext, DwColorRef inColor);
PLEXA_EXPORT void DwContextSetStrokeColorWithColor(DwContextRef inContext, DwColorRef inColor);
PLEXA_EXPORT void DwContextSetRGBFillColor(
    DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha);
PLEXA_EXPORT void DwContextSetRGBStrokeColor(
    DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha);
PLEXA_EXPORT void DwContextSetGrayFillColor(DwContextRef inContext, float inGray, float inAlpha);
/// The current space must be a pattern space; inComponents are those of its base, then alpha.
PLEXA_EXPORT void DwContextSetFillPattern(DwContextRef inContext, DwPatternRef inPattern, const float* inComponents);
/// Moves the origin of patterns, in base space.
PLEXA_EXPORT void DwContextSetPatternPhase(DwContextRef inContext, DwSize inPhase);
/// The fill colour, which the caller releases.
PLEXA_EXPORT DwColorRef DwContextCopyFillColor(DwContextRef inContext);

PLEXA_EXPORT void DwContextBeginPath(DwContextRef inContext);
PLEXA_EXPORT void DwContextMoveToPoint(DwContextRef inContext, float inX, float inY);
PLEXA_EXPORT void DwContextAddLineToPoint(DwContextRef inContext, float inX, float inY);
PLEXA_EXPORT void DwContextAddCurveToPoint(DwContextRef inContext, float inControl1X, float inControl1Y,
    float inControl2X, float inControl2Y, float inX, float inY);
/// Moves to the first point and joins the others to it in order.
PLEXA_EXPORT void DwContextAddLines(DwContextRef inContext, const DwPoint* inPoints, size_t inCount);
/// Adds a closed subpath that runs from the least corner along x first: counter-clockwise where y grows upward.
PLEXA_EXPORT void DwContextAddRect(DwContextRef inContext, DwRect inRect);
PLEXA_EXPORT void DwContextAddRects(DwContextRef inContext, const DwRect* inRects, size_t inCount);
/// Adds an arc, joined to the current point by a line. Clockwise means toward smaller angles.
PLEXA_EXPORT void DwContextAddArc(DwContextRef inContext, float inX, float inY, float inRadius, float inStartAngle,
    float inEndAngle, bool inClockwise);
PLEXA_EXPORT void DwContextClosePath(DwContextRef inContext);
PLEXA_EXPORT bool DwContextIsPathEmpty(DwContextRef inContext);

/// These paint the current path and empty it.
PLEXA_EXPORT void DwContextDrawPath(DwContextRef inContext, DwPathDrawingMode inMode);
PLEXA_EXPORT void DwContextFillPath(DwContextRef inContext);
PLEXA_EXPORT void DwContextStrokePath(DwContextRef inContext);
/// These leave the current path alone.
PLEXA_EXPORT void DwContextFillRect(DwContextRef inContext, DwRect inRect);
PLEXA_EXPORT void DwContextStrokeRect(DwContextRef inContext, DwRect inRect);
PLEXA_EXPORT void DwContextStrokeRectWithWidth(DwContextRef inContext, DwRect inRect, float inWidth);
/// Makes the rectangle transparent.
PLEXA_EXPORT void DwContextClearRect(DwContextRef inContext, DwRect inRect);
/// How many painting calls (paths, rectangles, images and shadings) memory has cut short on the context since it was
/// made: they answer nothing, so a caller that answers for its drawing compares the count before and after. 0 for null.
PLEXA_EXPORT size_t DwContextGetCutShortCount(DwContextRef inContext);

/// Intersects the clip with the current path and empties the path. An empty path clips everything away.
PLEXA_EXPORT void DwContextClip(DwContextRef inContext);
PLEXA_EXPORT void DwContextEOClip(DwContextRef inContext);
PLEXA_EXPORT void DwContextClipToRect(DwContextRef inContext, DwRect inRect);
PLEXA_EXPORT void DwContextClipToRects(DwContextRef inContext, const DwRect* inRects, size_t inCount);
/// Opens the clip to the whole context.
PLEXA_EXPORT void DwContextResetClip(DwContextRef inContext);
/// The box around the clip in user space; the null rectangle when nothing can be drawn.
PLEXA_EXPORT DwRect DwContextGetClipBoundingBox(DwContextRef inContext);
/// Starts gathering the box around the ink of the glyphs drawn into pixels, clip or not; a second begin starts again.
PLEXA_EXPORT void DwContextBeginGlyphInk(DwContextRef inContext);
/// The box around the ink gathered since the begin, in user space, and ends the gathering; the null rectangle when
/// no glyph inked.
PLEXA_EXPORT DwRect DwContextEndGlyphInk(DwContextRef inContext);

/// Scales an image into a rectangle, its top row at the rectangle's greatest y.
PLEXA_EXPORT void DwContextDrawImage(DwContextRef inContext, DwRect inRect, DwImageRef inImage);
/// Fills the clip with copies of an image, one of which lies in the rectangle.
PLEXA_EXPORT void DwContextDrawTiledImage(DwContextRef inContext, DwRect inRect, DwImageRef inImage);
/// Fills the clip with a shading, laid out in user space.
PLEXA_EXPORT void DwContextDrawShading(DwContextRef inContext, DwShadingRef inShading);

/// Gathers drawing into a group, which the end call paints with the alpha, operation, style and clip now in force.
/// Inside the group the first three have their defaults. inOptions is reserved.
PLEXA_EXPORT void DwContextBeginTransparencyLayer(DwContextRef inContext, KyDictionaryRef inOptions);
PLEXA_EXPORT void DwContextEndTransparencyLayer(DwContextRef inContext);

/// The text matrix maps text space to user space; its translation is the text position.
PLEXA_EXPORT void DwContextSetTextMatrix(DwContextRef inContext, DwAffineTransform inMatrix);
PLEXA_EXPORT DwAffineTransform DwContextGetTextMatrix(DwContextRef inContext);
PLEXA_EXPORT DwPoint DwContextGetTextPosition(DwContextRef inContext);
PLEXA_EXPORT void DwContextSetTextDrawingMode(DwContextRef inContext, DwTextDrawingMode inMode);

PX_END_C
