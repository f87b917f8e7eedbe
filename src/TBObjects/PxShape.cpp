// Shapes: the Kybase object around a window-server region.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/RuntimeType.h"
#include "TBObjects/Shape.h"

#include <Platform/DwContext.h>
#include <Platform/DwSRegions.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Private/PxShapePrivate.h>

#include <cmath>

// Wraps a window-server region in a reference-counted Kybase object and offers geometry on it.
// Functions that create a shape make a region first and give it to NewShape, which owns it from
// then on. Functions that change a shape build the complete new region before ReplaceRegion swaps
// it in, so a failure leaves the old contents. The set operations share CreateCombined for new
// shapes and Combine for existing ones. The last functions convert shapes to legacy regions and
// hand them to ports and drawing contexts.
struct __PxShape {
    // Must stay the first member: the runtime and this code use the same address for the header
    // and the shape, and NewShape counts the extra bytes from its end.
    KyRuntimeBase base;
    // Tested by CheckMutable and Combine before a change, and by PxShapeCreateCopy to decide
    // whether sharing will do.
    bool isMutable;
    // Owned by the shape. NewShape and ReplaceRegion both turn null away, so a finished shape has
    // a region.
    DwSRegionObj region;
};

namespace {

using RegionOperation = DwSError (*)(DwSRegionObj, DwSRegionObj, DwSRegionObj*);

/// The region that one of the window server's calls makes, which the caller releases.
template<typename Call, typename... Arguments>
DwSRegionObj NewRegion(Call inCall, Arguments... inArguments)
{
    // The call's status is dropped. A call that fails without storing a region leaves this null,
    // which NewShape and ReplaceRegion treat as a shortage of memory. The call must take its
    // output as the last argument.
    DwSRegionObj region = nullptr;
    inCall(inArguments..., &region);
    return region;
}

DwSRegionObj NewRegionFromLegacy(RgnHandle inRgn)
{
    // No legacy region means an empty one, not a failure. A conversion that fails is reported and
    // the null passed on.
    const DwSRegionObj region = inRgn != nullptr ? KivRegionToNativeRegion(inRgn) : NewRegion(DwSNewEmptyRegion);
    PX_CHECK_AS(region != nullptr, "shape->region != NULL");
    return region;
}

DwSRegionObj NewOffsetRegion(PxShapeRef inShape, float inDX, float inDY)
{
    // Even without movement the answer is a new region, because the caller takes ownership of it.
    if (inDX == 0 && inDY == 0)
        return NewRegion(DwSCopyRegion, inShape->region);
    // Offsets lose their fraction towards zero: 2.7 moves by 2, and -1.5 by -1.
    return NewRegion(DwSOffsetRegion, inShape->region, std::trunc(inDX), std::trunc(inDY));
}

/// Takes over the region. A region that the window server could not make, for lack of memory, makes no shape. Either
/// shortage is noted, for a caller that takes no shape for an empty one can tell it from one.
PxMutableShapeRef NewShape(DwSRegionObj inRegion, bool inMutable = false)
{
    if (inRegion == nullptr) {
        NoteMemoryShortage();
        return nullptr;
    }
    // The runtime adds the size of its own header, so only the bytes after it are asked for.
    constexpr KyIndex kExtraBytes = sizeof(__PxShape) - sizeof(KyRuntimeBase);
    const KyTypeRef instance = _KyRuntimeCreateInstance(nullptr, PxShapeGetTypeID(), kExtraBytes, nullptr);
    if (instance == nullptr) {
        NoteMemoryShortage();
        // The region was taken over on entry, so it would leak if it were not released on this
        // path too.
        DwSReleaseRegion(inRegion);
        return nullptr;
    }
    const auto shape = static_cast<PxMutableShapeRef>(const_cast<void*>(instance));
    shape->isMutable = inMutable;
    shape->region = inRegion;
    return shape;
}

/// Takes over the region, which may have been made from the shape's old one; a region that could not be made leaves
/// the old one.
OSStatus ReplaceRegion(PxMutableShapeRef ioShape, DwSRegionObj inRegion)
{
    if (inRegion == nullptr)
        return memFullErr;
    // The new region is in place before the old one is released, so the shape does not point at a
    // released region in between.
    DwSReleaseRegion(std::exchange(ioShape->region, inRegion));
    return noErr;
}

bool CheckOperands(PxShapeRef inShape1, PxShapeRef inShape2)
{
    // The second operand is checked only if the first passes, so two nulls give one report,
    // NoShape1.
    return PX_CHECK(inShape1 != NULL, "NoShape1") && PX_CHECK(inShape2 != NULL, "NoShape2");
}

bool CheckMutable(PxShapeRef inShape, const char* inLabel)
{
    // The null test guards the read of the flag. The label lets each caller keep its own wording
    // in the report.
    return PX_CHECK(inShape != NULL, "NoShape") && PX_CHECK_AS(inShape->isMutable, "IsMutable( inShape )", inLabel);
}

PxShapeRef CreateCombined(RegionOperation inOperation, PxShapeRef inShape1, PxShapeRef inShape2)
{
    if (!CheckOperands(inShape1, inShape2))
        return nullptr;
    // The result is immutable, whatever the operands are.
    return NewShape(NewRegion(inOperation, inShape1->region, inShape2->region));
}

OSStatus Combine(RegionOperation inOperation, PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
{
    if (!CheckOperands(inShape1, inShape2))
        return paramErr;
    PX_REQUIRE(inResult != NULL, "NoResult", paramErr);
    PX_REQUIRE_AS(inResult->isMutable, "IsMutable( inResult )", "ResultMustBeMutable", paramErr);
    // The result may also be an operand, as in intersecting A with B into A: both old regions are
    // read before A's is released.
    return ReplaceRegion(inResult, NewRegion(inOperation, inShape1->region, inShape2->region));
}

DwSRegionObj RegionOf(KyTypeRef inShape)
{
    // The cast is unchecked. It relies on the runtime calling these procedures only for instances
    // of the shape type.
    return static_cast<PxShapeRef>(inShape)->region;
}

void FinalizeShape(KyTypeRef inShape)
{
    DwSReleaseRegion(RegionOf(inShape));
}

Boolean AreShapesEqual(KyTypeRef inLeft, KyTypeRef inRight)
{
    // One region is equal to itself without asking the window server. Mutability plays no part: a
    // mutable shape can equal an immutable one.
    return RegionOf(inLeft) == RegionOf(inRight) || DwSRegionsEqual(RegionOf(inLeft), RegionOf(inRight));
}

KyStringRef DescribeShape(KyTypeRef inShape)
{
    if (RegionOf(inShape) == nullptr)
        return FormatString(KYSTR("<PxShape %p> {null}"), inShape).Leak();
    const PxRect bounds = BoundsOfShape(static_cast<PxShapeRef>(inShape));
    const char* const form = DwSRegionIsRectangular(RegionOf(inShape)) ? "[rect]" : "[non-rect]";
    // The numbers are top, left, bottom, right. A shape at x 10, y 20, 30 wide and 40 high prints
    // as {20 10 60 40}.
    auto description = FormatString(KYSTR("<PxShape %p>{%g %g %g %g} %s"), inShape, bounds.origin.y, bounds.origin.x,
        DwRectGetMaxY(bounds), DwRectGetMaxX(bounds), form);
    return description.Leak();
}

}

KyTypeID PxShapeGetTypeID()
try {
    // Static, because the runtime goes on using the class description after registration.
    static constexpr KyRuntimeClass kClass = {
        .className = "PxShape",
        .finalize = FinalizeShape,
        .equal = AreShapesEqual,
        .copyDebugDesc = DescribeShape,
    };
    // Built once, at the first call, with simultaneous first calls made to wait, so all shapes
    // share one type ID.
    static RuntimeType sType(kClass);
    return sType.ID();
}
PX_CATCH(KyTypeID {})

PxShapeRef PxShapeCreateEmpty()
try {
    return NewShape(NewRegion(DwSNewEmptyRegion));
}
PX_CATCH(nullptr)

PxMutableShapeRef PxShapeCreateMutable()
try {
    return NewShape(NewRegion(DwSNewEmptyRegion), true);
}
PX_CATCH(nullptr)

PxShapeRef PxShapeCreateWithRect(const PxRect* inRect)
try {
    // A null rectangle makes an empty shape rather than an error.
    return NewShape(inRect != nullptr ? NewRegion(DwSNewRegionWithRect, inRect) : NewRegion(DwSNewEmptyRegion));
}
PX_CATCH(nullptr)

PxShapeRef PxShapeCreateWithSkRgn(RgnHandle inRgn)
try {
    return NewShape(NewRegionFromLegacy(inRgn));
}
PX_CATCH(nullptr)

PxShapeRef _PxShapeCreateWithDwSRegionObj(DwSRegionObj inRegion, Boolean inCopy)
try {
    // Without inCopy the shape takes over the caller's region, which is released even when no
    // shape can be made. With it, the caller keeps its own.
    return NewShape(inCopy ? NewRegion(DwSCopyRegion, inRegion) : inRegion);
}
PX_CATCH(nullptr)

PxShapeRef PxShapeCreateCopy(PxShapeRef inShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", nullptr);
    // An immutable shape is shared by retaining it, so the answer can be the same pointer. A
    // mutable one needs its own region, or later changes would show in the copy. Either way the
    // caller releases the answer.
    return inShape->isMutable ? NewShape(NewRegion(DwSCopyRegion, inShape->region)) : Retained(inShape).Leak();
}
PX_CATCH(nullptr)

PxMutableShapeRef PxShapeCreateMutableCopy(PxShapeRef inShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", nullptr);
    return NewShape(NewRegion(DwSCopyRegion, inShape->region), true);
}
PX_CATCH(nullptr)

PxShapeRef PxShapeCreateIntersection(PxShapeRef inShape1, PxShapeRef inShape2)
try {
    return CreateCombined(DwSIntersectRegion, inShape1, inShape2);
}
PX_CATCH(nullptr)

PxShapeRef PxShapeCreateUnion(PxShapeRef inShape1, PxShapeRef inShape2)
try {
    return CreateCombined(DwSUnionRegion, inShape1, inShape2);
}
PX_CATCH(nullptr)

PxShapeRef PxShapeCreateDifference(PxShapeRef inShape1, PxShapeRef inShape2)
try {
    // Unlike union and intersection, this depends on the order of the operands.
    return CreateCombined(DwSDiffRegion, inShape1, inShape2);
}
PX_CATCH(nullptr)

Boolean PxShapeIsEmpty(PxShapeRef inShape)
try {
    // A null shape is reported and answers false, so false alone does not show that the shape
    // covers anything.
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return DwSRegionIsEmpty(inShape->region);
}
PX_CATCH(false)

Boolean PxShapeIsRectangular(PxShapeRef inShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return DwSRegionIsRectangular(inShape->region);
}
PX_CATCH(false)

Boolean PxShapeContainsPoint(PxShapeRef inShape, const PxPoint* inPoint)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return inPoint != nullptr && DwSPointInRegion(inShape->region, inPoint);
}
PX_CATCH(false)

Boolean PxShapeIntersectsRect(PxShapeRef inShape, const PxRect* inRect)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    // A rectangle that lies half inside the shape passes this test but fails _PxShapeContainsRect.
    // A null rectangle gives false without a report.
    return inRect != nullptr && DwSRegionIntersectsRect(inShape->region, inRect);
}
PX_CATCH(false)

Boolean _PxShapeContainsRect(PxShapeRef inShape, const PxRect* inRect)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return inRect != nullptr && DwSRectInRegion(inShape->region, inRect);
}
PX_CATCH(false)

PxRect* PxShapeGetBounds(PxShapeRef inShape, PxRect* outRect)
try {
    // For a null shape the rectangle keeps its old values, and the same pointer comes back as on
    // success.
    PX_REQUIRE(inShape != NULL, "InvalidShape", outRect);
    DwSGetRegionBounds(inShape->region, outRect);
    return outRect;
}
PX_CATCH(nullptr)

DwSRegionObj _PxShapeGetNative(PxShapeRef inShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", nullptr);
    // The region is borrowed: it is not retained for the caller, and the next change of the shape
    // releases it.
    return inShape->region;
}
PX_CATCH(DwSRegionObj {})

OSStatus PxShapeIntersect(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
try {
    return Combine(DwSIntersectRegion, inShape1, inShape2, inResult);
}
PX_CATCH(memFullErr)

OSStatus PxShapeDifference(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
try {
    return Combine(DwSDiffRegion, inShape1, inShape2, inResult);
}
PX_CATCH(memFullErr)

OSStatus PxShapeUnion(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
try {
    return Combine(DwSUnionRegion, inShape1, inShape2, inResult);
}
PX_CATCH(memFullErr)

OSStatus PxShapeOffset(PxMutableShapeRef inShape, float inDX, float inDY)
try {
    if (!CheckMutable(inShape, "NotMutable"))
        return paramErr;
    // Mutability is checked before the shortcut, so an immutable shape gets paramErr even for an
    // offset of 0, 0.
    return inDX == 0 && inDY == 0 ? noErr : ReplaceRegion(inShape, NewOffsetRegion(inShape, inDX, inDY));
}
PX_CATCH(memFullErr)

OSStatus PxShapeSetEmpty(PxMutableShapeRef inShape)
try {
    return CheckMutable(inShape, "NotMutable") ? ReplaceRegion(inShape, NewRegion(DwSNewEmptyRegion)) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus _PxShapeSetWithSkRgn(PxMutableShapeRef inShape, RgnHandle inRgn)
try {
    // A null legacy region empties the shape.
    return CheckMutable(inShape, "ShapeMustBeMutable") ? ReplaceRegion(inShape, NewRegionFromLegacy(inRgn)) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus _PxShapeSetShapeWithShape(PxMutableShapeRef inShape, PxShapeRef withShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(withShape != NULL, "NoShape", paramErr);
    // The region is copied because each shape releases its own. Setting a shape to itself works,
    // as the copy is made before the old region goes.
    return ReplaceRegion(inShape, NewRegion(DwSCopyRegion, withShape->region));
}
PX_CATCH(memFullErr)

OSStatus _PxShapeSetShapeWithOffset(PxShapeRef inShape, float inDX, float inDY, PxMutableShapeRef outShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(outShape != NULL, "NoShape", paramErr);
    // Moving a shape in place is refused here; PxShapeOffset does that.
    PX_REQUIRE(inShape != outShape, "CantSetShape", paramErr);
    return ReplaceRegion(outShape, NewOffsetRegion(inShape, inDX, inDY));
}
PX_CATCH(memFullErr)

OSStatus _PxShapeSetImmutable(PxMutableShapeRef inShape)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    // No function here sets the flag back. From now on CheckMutable refuses the shape and
    // PxShapeCreateCopy shares it.
    inShape->isMutable = false;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxShapeOutsetToPixelBoundary(PxMutableShapeRef inShape, DwContextRef inContext)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inContext != NULL, "NoContext", paramErr);

    const DwAffineTransform toDevice = DwContextGetCTM(inContext);
    const DwAffineTransform fromDevice = DwAffineTransformInvert(toDevice);
    std::vector<DwRect> rects;
    const Owned<DwSRegionEnumeratorObj, DwSReleaseRegionEnumerator> walk(DwSRegionEnumerator(inShape->region));
    while (const DwRect* rect = DwSNextRect(walk)) {
        // Each rectangle is rounded outwards in device pixels and mapped back. At a scale of 2, x
        // from 0.25 to 1.25 becomes 0.5 to 2.5, grows to 0 to 3, and returns as 0 to 1.5.
        const DwRect pixels = DwRectIntegral(DwRectApplyAffineTransform(*rect, toDevice));
        rects.push_back(DwRectApplyAffineTransform(pixels, fromDevice));
    }
    // An empty shape has no rectangles to grow and stays as it is.
    if (rects.empty())
        return noErr;
    return ReplaceRegion(inShape, NewRegion(DwSNewRegionWithRectList, rects.data(), static_cast<SInt32>(rects.size())));
}
PX_CATCH(memFullErr)

OSStatus PxShapeGetAsSkRgn(PxShapeRef inShape, RgnHandle outRgn)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    return NativeRegionToKivRegion(inShape->region, outRgn);
}
PX_CATCH(memFullErr)

RgnHandle PxShapeCreateCopyAsSkRgn(PxShapeRef inShape)
try {
    Owned<RgnHandle, DisposeRgn> region(NewRgn());
    // The new region is given to the caller only after a successful conversion; otherwise its
    // owner disposes of it on return.
    return PxShapeGetAsSkRgn(inShape, region) == noErr ? region.Leak() : nullptr;
}
PX_CATCH(nullptr)

OSStatus PxShapeSetSkClip(PxShapeRef inShape, CGrafPtr inPort)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inPort != NULL, "NoPort", paramErr);
    // This legacy region is temporary and is disposed of when the function returns.
    const Owned<RgnHandle, DisposeRgn> skRgn(PxShapeCreateCopyAsSkRgn(inShape));
    // The helper answers null for any failure, so an error from the conversion itself also comes
    // out as memFullErr.
    PX_REQUIRE(skRgn != NULL, "CantCreateSkRgn", memFullErr);
    SetPortClipRegion(inPort, skRgn);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxShapeReplacePathInDwContext(PxShapeRef inShape, DwContextRef inContext)
try {
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inContext != NULL, "NoContext", paramErr);
    // Nothing is painted or clipped here. The shape takes the place of the context's current path,
    // for the caller to use.
    DwContextReplacePathWithShapePath(inContext, inShape->region);
    return noErr;
}
PX_CATCH(memFullErr)
