// The calls that set and read a context's transforms, colours and other graphics state.

#include "Dwend/Context.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Dwend;

static DwAffineTransform ToDevice(const Matrix& inToCanvas)
{
    // Subtracting from zero negates without making a negative zero.
    return { float(inToCanvas.xx), float(0 - inToCanvas.yx), float(inToCanvas.xy), float(0 - inToCanvas.yy),
        float(inToCanvas.x0), float(0 - inToCanvas.y0) };
}

void DwContextTranslateCTM(DwContextRef inContext, float inX, float inY)
{
    if (inContext != nullptr)
        cairo_matrix_translate(&inContext->state.toCanvas, inX, inY);
}

void DwContextScaleCTM(DwContextRef inContext, float inX, float inY)
{
    if (inContext != nullptr)
        cairo_matrix_scale(&inContext->state.toCanvas, inX, inY);
}

void DwContextRotateCTM(DwContextRef inContext, float inRadians)
{
    if (inContext != nullptr)
        cairo_matrix_rotate(&inContext->state.toCanvas, inRadians);
}

void DwContextConcatCTM(DwContextRef inContext, DwAffineTransform inTransform)
{
    if (inContext != nullptr)
        inContext->state.toCanvas = ToMatrix(inTransform) * inContext->state.toCanvas;
}

void DwContextSetCTM(DwContextRef inContext, DwAffineTransform inTransform)
{
    if (inContext != nullptr)
        inContext->state.toCanvas = ToMatrix(inTransform) * kDeviceToCanvas;
}

void DwContextResetCTM(DwContextRef inContext)
{
    if (inContext != nullptr)
        inContext->state.toCanvas = kDeviceToCanvas;
}

DwAffineTransform DwContextGetCTM(DwContextRef inContext)
{
    return inContext != nullptr ? ToDevice(inContext->state.toCanvas) : DwAffineTransformIdentity;
}

void DwContextSetBaseCTM(DwContextRef inContext, DwAffineTransform inTransform)
{
    if (inContext != nullptr)
        inContext->baseToCanvas = ToMatrix(inTransform) * kDeviceToCanvas;
}

DwAffineTransform DwContextGetBaseCTM(DwContextRef inContext)
{
    return inContext != nullptr ? ToDevice(inContext->baseToCanvas) : DwAffineTransformIdentity;
}

void DwContextSetAlpha(DwContextRef inContext, float inAlpha)
{
    if (inContext != nullptr)
        inContext->state.alpha = Unit(inAlpha);
}

void DwContextSetCompositeOperation(DwContextRef inContext, DwCompositeOperation inOperation)
{
    if (inContext != nullptr && inOperation >= kDwCompositeClear && inOperation <= kDwCompositePlusLighter)
        inContext->state.operation = inOperation;
}

void DwContextSetShouldAntialias(DwContextRef inContext, bool inShouldAntialias)
{
    if (inContext != nullptr)
        inContext->state.antialias = inShouldAntialias;
}

void DwContextSetAllowsDithering(DwContextRef inContext, bool inAllowsDithering)
{
    if (inContext != nullptr)
        inContext->allowsDithering = inAllowsDithering;
}

bool DwContextGetAllowsDithering(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->allowsDithering : true;
}

void DwContextSetInterpolationQuality(DwContextRef inContext, DwInterpolationQuality inQuality)
{
    if (inContext != nullptr)
        inContext->state.interpolation = inQuality;
}

void DwContextSetLineWidth(DwContextRef inContext, float inWidth)
{
    if (inContext != nullptr && inWidth >= 0)
        inContext->state.pen.width = inWidth;
}

float DwContextGetLineWidth(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->state.pen.width : 1;
}

void DwContextSetLineCap(DwContextRef inContext, DwLineCap inCap)
{
    if (inContext != nullptr && inCap >= kDwLineCapButt && inCap <= kDwLineCapSquare)
        inContext->state.pen.cap = inCap;
}

void DwContextSetLineDash(DwContextRef inContext, float inPhase, const float* inLengths, size_t inCount)
{
    if (inContext == nullptr || (inCount > 0 && inLengths == nullptr))
        return;
    Pen& pen = inContext->state.pen;
    if (inCount == 0 || std::all_of(inLengths, inLengths + inCount, [](float inLength) { return inLength == 0; })) {
        pen.dashes.reset();
        return;
    }
    if (std::any_of(inLengths, inLengths + inCount, [](float inLength) { return !(inLength >= 0); }))
        return;
    pen.dashes = std::make_shared<const std::vector<double>>(inLengths, inLengths + inCount);
    pen.dashPhase = inPhase;
}

void DwContextSetLineJoin(DwContextRef inContext, DwLineJoin inJoin)
{
    if (inContext != nullptr && inJoin >= kDwLineJoinMiter && inJoin <= kDwLineJoinBevel)
        inContext->state.pen.join = inJoin;
}

void DwContextSetPatternPhase(DwContextRef inContext, DwSize inPhase)
{
    if (inContext != nullptr)
        inContext->state.patternPhase = inPhase;
}

void DwContextSetTextMatrix(DwContextRef inContext, DwAffineTransform inMatrix)
{
    if (inContext != nullptr)
        inContext->textMatrix = inMatrix;
}

DwAffineTransform DwContextGetTextMatrix(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->textMatrix : DwAffineTransformIdentity;
}

void DwContextSetTextDrawingMode(DwContextRef inContext, DwTextDrawingMode inMode)
{
    if (inContext != nullptr)
        inContext->state.textMode = inMode;
}

DwPoint DwContextGetTextPosition(DwContextRef inContext)
{
    const DwAffineTransform matrix = DwContextGetTextMatrix(inContext);
    return { matrix.tx, matrix.ty };
}

void DwContextSetStyle(DwContextRef inContext, DwStyleRef inStyle)
{
    if (inContext != nullptr)
        inContext->state.style = Retained(inStyle);
}

void DwContextSetShadowWithColor(DwContextRef inContext, DwSize inOffset, float inBlur, DwColorRef inColor)
{
    DwContextSetStyle(inContext, Adopted(DwStyleCreateShadow(inOffset, inBlur, inColor)));
}

// Fill and stroke keep a colour each, set by the same calls.
using Paint = Color GState::*;

static void SetPaintSpace(DwContextRef inContext, Paint inPaint, DwColorSpaceRef inSpace)
{
    if (inContext != nullptr && inSpace != nullptr)
        inContext->state.*inPaint = Color(inSpace);
}

static void SetPaintComponents(DwContextRef inContext, Paint inPaint, const float* inComponents)
{
    if (inContext == nullptr || inComponents == nullptr)
        return;
    Color& paint = inContext->state.*inPaint;
    paint = Color(paint.space, inComponents, paint.pattern);
}

static void SetPaintColor(DwContextRef inContext, Paint inPaint, DwColorRef inColor)
{
    if (inContext != nullptr && inColor != nullptr)
        inContext->state.*inPaint = inColor->value;
}

static void SetPaintRGB(DwContextRef inContext, Paint inPaint, float inRed, float inGreen, float inBlue, float inAlpha)
{
    if (inContext != nullptr)
        inContext->state.*inPaint = Color(DeviceRGB(), std::array { inRed, inGreen, inBlue, inAlpha }.data());
}

void DwContextSetFillColorSpace(DwContextRef inContext, DwColorSpaceRef inSpace)
{
    SetPaintSpace(inContext, &GState::fill, inSpace);
}

void DwContextSetFillColor(DwContextRef inContext, const float* inComponents)
{
    SetPaintComponents(inContext, &GState::fill, inComponents);
}

void DwContextSetFillColorWithColor(DwContextRef inContext, DwColorRef inColor)
{
    SetPaintColor(inContext, &GState::fill, inColor);
}

void DwContextSetRGBFillColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha)
{
    SetPaintRGB(inContext, &GState::fill, inRed, inGreen, inBlue, inAlpha);
}

void DwContextSetGrayFillColor(DwContextRef inContext, float inGray, float inAlpha)
{
    if (inContext != nullptr)
        inContext->state.fill = Color(DeviceGray(), std::array { inGray, inAlpha }.data());
}

void DwContextSetFillPattern(DwContextRef inContext, DwPatternRef inPattern, const float* inComponents)
{
    if (inContext != nullptr && inComponents != nullptr && inContext->state.fill.space->isPattern)
        inContext->state.fill = Color(inContext->state.fill.space, inComponents, inPattern);
}

void DwContextSetStrokeColorSpace(DwContextRef inContext, DwColorSpaceRef inSpace)
{
    SetPaintSpace(inContext, &GState::stroke, inSpace);
}

void DwContextSetStrokeColor(DwContextRef inContext, const float* inComponents)
{
    SetPaintComponents(inContext, &GState::stroke, inComponents);
}

void DwContextSetStrokeColorWithColor(DwContextRef inContext, DwColorRef inColor)
{
    SetPaintColor(inContext, &GState::stroke, inColor);
}

void DwContextSetRGBStrokeColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha)
{
    SetPaintRGB(inContext, &GState::stroke, inRed, inGreen, inBlue, inAlpha);
}

DwColorRef DwContextCopyFillColor(DwContextRef inContext)
{
    return inContext != nullptr ? Make<DwColor>(inContext->state.fill).Leak() : nullptr;
}
