// The calls that set and read a context's transforms, colours and other graphics state.

#include "Dwend/Context.h"
#include "Support/CallGuard.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Dwend;

// Undoes the vertical flip that kDeviceToCanvas adds when a transform is set, by negating the
// terms that yield y. A transform set with a translation of (5, 7) is held with y0 at -7 and read
// back as 7.
static DwAffineTransform ToDevice(const Matrix& inToCanvas)
{
    // Subtracting from zero negates without making a negative zero.
    return { float(inToCanvas.xx), float(0 - inToCanvas.yx), float(inToCanvas.xy), float(0 - inToCanvas.yy),
        float(inToCanvas.x0), float(0 - inToCanvas.y0) };
}

void DwContextTranslateCTM(DwContextRef inContext, float inX, float inY)
try {
    // The new transform goes on the left, so it applies to points before the existing one and is
    // measured in the current user space. After a scale by 2, translating by 10 moves drawing by
    // 20 pixels. Scaling, rotating and concatenating work the same way, so the order of calls
    // matters.
    if (inContext != nullptr)
        inContext->state.toCanvas = Translation(inX, inY) * inContext->state.toCanvas;
}
PX_CATCH()

void DwContextScaleCTM(DwContextRef inContext, float inX, float inY)
try {
    if (inContext != nullptr)
        inContext->state.toCanvas = Scaling(inX, inY) * inContext->state.toCanvas;
}
PX_CATCH()

void DwContextRotateCTM(DwContextRef inContext, float inRadians)
try {
    if (inContext != nullptr)
        inContext->state.toCanvas = Rotation(inRadians) * inContext->state.toCanvas;
}
PX_CATCH()

void DwContextConcatCTM(DwContextRef inContext, DwAffineTransform inTransform)
try {
    if (inContext != nullptr)
        inContext->state.toCanvas = ToMatrix(inTransform) * inContext->state.toCanvas;
}
PX_CATCH()

void DwContextSetCTM(DwContextRef inContext, DwAffineTransform inTransform)
try {
    // This replaces the transform instead of adding to it. The given one is in device space with y
    // upward, so the flip to canvas space comes last.
    if (inContext != nullptr)
        inContext->state.toCanvas = ToMatrix(inTransform) * kDeviceToCanvas;
}
PX_CATCH()

void DwContextResetCTM(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->state.toCanvas = kDeviceToCanvas;
}
PX_CATCH()

DwAffineTransform DwContextGetCTM(DwContextRef inContext)
try {
    return inContext != nullptr ? ToDevice(inContext->state.toCanvas) : DwAffineTransformIdentity;
}
PX_CATCH(DwAffineTransform {})

void DwContextSetBaseCTM(DwContextRef inContext, DwAffineTransform inTransform)
try {
    // The base transform is only stored here: state.toCanvas does not change, and neither does
    // where things are drawn.
    if (inContext != nullptr)
        inContext->baseToCanvas = ToMatrix(inTransform) * kDeviceToCanvas;
}
PX_CATCH()

DwAffineTransform DwContextGetBaseCTM(DwContextRef inContext)
try {
    return inContext != nullptr ? ToDevice(inContext->baseToCanvas) : DwAffineTransformIdentity;
}
PX_CATCH(DwAffineTransform {})

void DwContextSetAlpha(DwContextRef inContext, float inAlpha)
try {
    if (inContext != nullptr)
        inContext->state.alpha = Unit(inAlpha);
}
PX_CATCH()

void DwContextSetCompositeOperation(DwContextRef inContext, DwCompositeOperation inOperation)
try {
    // An operation outside the known range is ignored and the previous one stays.
    if (inContext != nullptr && inOperation >= kDwCompositeClear && inOperation <= kDwCompositePlusLighter)
        inContext->state.operation = inOperation;
}
PX_CATCH()

void DwContextSetShouldAntialias(DwContextRef inContext, bool inShouldAntialias)
try {
    if (inContext != nullptr)
        inContext->state.antialias = inShouldAntialias;
}
PX_CATCH()

void DwContextSetAllowsDithering(DwContextRef inContext, bool inAllowsDithering)
try {
    // This flag sits on the context itself, not in its graphics state.
    if (inContext != nullptr)
        inContext->allowsDithering = inAllowsDithering;
}
PX_CATCH()

bool DwContextGetAllowsDithering(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->allowsDithering : true;
}

void DwContextSetInterpolationQuality(DwContextRef inContext, DwInterpolationQuality inQuality)
try {
    // The value is stored unchecked. When an image shrinks, ChooseFilter gives its best filter to
    // whatever is neither none nor low.
    if (inContext != nullptr)
        inContext->state.interpolation = inQuality;
}
PX_CATCH()

void DwContextSetLineWidth(DwContextRef inContext, float inWidth)
try {
    // The comparison is false for NaN as well as for negative widths, so both leave the pen as it
    // was. Zero is accepted.
    if (inContext != nullptr && inWidth >= 0)
        inContext->state.pen.width = inWidth;
}
PX_CATCH()

float DwContextGetLineWidth(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->state.pen.width : 1;
}

void DwContextSetLineCap(DwContextRef inContext, DwLineCap inCap)
try {
    if (inContext != nullptr && inCap >= kDwLineCapButt && inCap <= kDwLineCapSquare)
        inContext->state.pen.cap = inCap;
}
PX_CATCH()

void DwContextSetLineDash(DwContextRef inContext, float inPhase, const float* inLengths, size_t inCount)
try {
    // A null list is fine with a count of zero, which asks for a solid line.
    if (inContext == nullptr || (inCount > 0 && inLengths == nullptr))
        return;
    Pen& pen = inContext->state.pen;
    // Dashes that are all zero would never advance along the line, so they mean a solid line too.
    // The old phase stays behind but has no effect, since setting new dashes sets it again.
    if (inCount == 0 || std::all_of(inLengths, inLengths + inCount, [](float inLength) { return inLength == 0; })) {
        pen.dashes.reset();
        return;
    }
    // Written as a negation so that NaN is caught along with negative lengths. One bad length, as
    // in 3, -1, rejects the whole call and keeps the earlier dashes and phase.
    if (std::any_of(inLengths, inLengths + inCount, [](float inLength) { return !(inLength >= 0); }))
        return;
    // The lengths are constant and shared, so copies of the pen are cheap. New dashes replace the
    // pointer, never the list behind it, so a pen copied earlier keeps its own.
    pen.dashes = std::make_shared<const std::vector<double>>(inLengths, inLengths + inCount);
    pen.dashPhase = inPhase;
}
PX_CATCH()

void DwContextSetLineJoin(DwContextRef inContext, DwLineJoin inJoin)
try {
    if (inContext != nullptr && inJoin >= kDwLineJoinMiter && inJoin <= kDwLineJoinBevel)
        inContext->state.pen.join = inJoin;
}
PX_CATCH()

void DwContextSetPatternPhase(DwContextRef inContext, DwSize inPhase)
try {
    if (inContext != nullptr)
        inContext->state.patternPhase = inPhase;
}
PX_CATCH()

void DwContextSetTextMatrix(DwContextRef inContext, DwAffineTransform inMatrix)
try {
    // The text matrix is held outside the graphics state. DrawGlyphs applies it before the current
    // transform at the time of drawing, so changing either affects only text drawn later.
    if (inContext != nullptr)
        inContext->textMatrix = inMatrix;
}
PX_CATCH()

DwAffineTransform DwContextGetTextMatrix(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->textMatrix : DwAffineTransformIdentity;
}

void DwContextSetTextDrawingMode(DwContextRef inContext, DwTextDrawingMode inMode)
try {
    if (inContext != nullptr)
        inContext->state.textMode = inMode;
}
PX_CATCH()

DwPoint DwContextGetTextPosition(DwContextRef inContext)
try {
    // The text position is the translation of the text matrix, so setting that matrix moves it as
    // well. Without a context the identity gives (0, 0).
    const DwAffineTransform matrix = DwContextGetTextMatrix(inContext);
    return { matrix.tx, matrix.ty };
}
PX_CATCH(DwPoint {})

void DwContextSetStyle(DwContextRef inContext, DwStyleRef inStyle)
try {
    // The state holds a reference of its own, so the caller remains responsible for the one passed
    // in.
    if (inContext != nullptr)
        inContext->state.style = Retained(inStyle);
}
PX_CATCH()

void DwContextSetShadowWithColor(DwContextRef inContext, DwSize inOffset, float inBlur, DwColorRef inColor)
try {
    // The new style arrives with a reference that the temporary takes over and drops at the end of
    // the statement, by when the state holds its own. A shadow is a style, so it replaces
    // whichever style was set before.
    DwContextSetStyle(inContext, Adopted(DwStyleCreateShadow(inOffset, inBlur, inColor)));
}
PX_CATCH()

// Fill and stroke keep a colour each, set by the same calls.
using Paint = Color GState::*;

// Starts a fresh colour in the space, so the earlier components and pattern are gone. Code that
// wants a certain colour in it has to set the space first and the components after.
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
    // The space and pattern carry over and only the components change. The list has no count, so
    // it must be as long as the current space needs: for device RGB that is red, green, blue and
    // alpha, for device gray just gray and alpha.
    paint = Color(paint.space, inComponents, paint.pattern);
}

static void SetPaintColor(DwContextRef inContext, Paint inPaint, DwColorRef inColor)
{
    // The colour's value is copied, so the state does not depend on the caller's object
    // afterwards.
    if (inContext != nullptr && inColor != nullptr)
        inContext->state.*inPaint = inColor->value;
}

static void SetPaintRGB(DwContextRef inContext, Paint inPaint, float inRed, float inGreen, float inBlue, float inAlpha)
{
    // This also switches the space to device RGB, so later bare components are read as RGB. The
    // array lives only until the end of the statement, so its pointer is good for the constructor
    // call alone.
    if (inContext != nullptr)
        inContext->state.*inPaint = Color(DeviceRGB(), std::array { inRed, inGreen, inBlue, inAlpha }.data());
}

void DwContextSetFillColorSpace(DwContextRef inContext, DwColorSpaceRef inSpace)
try {
    SetPaintSpace(inContext, &GState::fill, inSpace);
}
PX_CATCH()

void DwContextSetFillColor(DwContextRef inContext, const float* inComponents)
try {
    SetPaintComponents(inContext, &GState::fill, inComponents);
}
PX_CATCH()

void DwContextSetFillColorWithColor(DwContextRef inContext, DwColorRef inColor)
try {
    SetPaintColor(inContext, &GState::fill, inColor);
}
PX_CATCH()

void DwContextSetRGBFillColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha)
try {
    SetPaintRGB(inContext, &GState::fill, inRed, inGreen, inBlue, inAlpha);
}
PX_CATCH()

void DwContextSetGrayFillColor(DwContextRef inContext, float inGray, float inAlpha)
try {
    if (inContext != nullptr)
        inContext->state.fill = Color(DeviceGray(), std::array { inGray, inAlpha }.data());
}
PX_CATCH()

void DwContextSetFillPattern(DwContextRef inContext, DwPatternRef inPattern, const float* inComponents)
try {
    // A pattern is taken only while the fill's space is a pattern one, so
    // DwContextSetFillColorSpace has to come first; otherwise the call leaves the fill unchanged.
    // The space is passed on, since assigning a new colour replaces it whole.
    if (inContext != nullptr && inComponents != nullptr && inContext->state.fill.space->isPattern)
        inContext->state.fill = Color(inContext->state.fill.space, inComponents, inPattern);
}
PX_CATCH()

void DwContextSetStrokeColorSpace(DwContextRef inContext, DwColorSpaceRef inSpace)
try {
    SetPaintSpace(inContext, &GState::stroke, inSpace);
}
PX_CATCH()

void DwContextSetStrokeColor(DwContextRef inContext, const float* inComponents)
try {
    SetPaintComponents(inContext, &GState::stroke, inComponents);
}
PX_CATCH()

void DwContextSetStrokeColorWithColor(DwContextRef inContext, DwColorRef inColor)
try {
    SetPaintColor(inContext, &GState::stroke, inColor);
}
PX_CATCH()

void DwContextSetRGBStrokeColor(DwContextRef inContext, float inRed, float inGreen, float inBlue, float inAlpha)
try {
    SetPaintRGB(inContext, &GState::stroke, inRed, inGreen, inBlue, inAlpha);
}
PX_CATCH()

DwColorRef DwContextCopyFillColor(DwContextRef inContext)
try {
    // Makes a new colour object from the current fill, so later changes to the context do not show
    // in it. Leaking hands its reference to the caller, who has to release it.
    return inContext != nullptr ? Make<DwColor>(inContext->state.fill).Leak() : nullptr;
}
PX_CATCH(nullptr)
