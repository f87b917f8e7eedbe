// Shapes: the Kybase object around a window-server region.

#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/Shape.h"

#include <Platform/DwContext.h>
#include <Platform/DwSRegions.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Private/PxShapePrivate.h>

#include <cmath>

struct __PxShape {
    KyRuntimeBase base;
    bool isMutable;
    DwSRegionObj region;
};

namespace {

using RegionOperation = DwSError (*)(DwSRegionObj, DwSRegionObj, DwSRegionObj*);

/// The region that one of the window server's calls makes, which the caller releases.
template<typename Call, typename... Arguments>
DwSRegionObj NewRegion(Call inCall, Arguments... inArguments)
{
    DwSRegionObj region = nullptr;
    inCall(inArguments..., &region);
    return region;
}

DwSRegionObj NewRegionFromLegacy(RgnHandle inRgn)
{
    const DwSRegionObj region = inRgn != nullptr ? KivRegionToNativeRegion(inRgn) : NewRegion(DwSNewEmptyRegion);
    PX_CHECK_AS(region != nullptr, "shape->region != NULL");
    return region;
}

DwSRegionObj NewOffsetRegion(PxShapeRef inShape, float inDX, float inDY)
{
    if (inDX == 0 && inDY == 0)
        return NewRegion(DwSCopyRegion, inShape->region);
    return NewRegion(DwSOffsetRegion, inShape->region, std::trunc(inDX), std::trunc(inDY));
}

/// Takes over the region.
PxMutableShapeRef NewShape(DwSRegionObj inRegion, bool inMutable = false)
{
    constexpr KyIndex kExtraBytes = sizeof(__PxShape) - sizeof(KyRuntimeBase);
    const KyTypeRef instance = _KyRuntimeCreateInstance(nullptr, PxShapeGetTypeID(), kExtraBytes, nullptr);
    if (instance == nullptr) {
        DwSReleaseRegion(inRegion);
        return nullptr;
    }
    const auto shape = static_cast<PxMutableShapeRef>(const_cast<void*>(instance));
    shape->isMutable = inMutable;
    shape->region = inRegion;
    return shape;
}

/// Takes over the region, which may have been made from the shape's old one.
OSStatus ReplaceRegion(PxMutableShapeRef ioShape, DwSRegionObj inRegion)
{
    DwSReleaseRegion(std::exchange(ioShape->region, inRegion));
    return noErr;
}

bool CheckOperands(PxShapeRef inShape1, PxShapeRef inShape2)
{
    return PX_CHECK(inShape1 != NULL, "NoShape1") && PX_CHECK(inShape2 != NULL, "NoShape2");
}

bool CheckMutable(PxShapeRef inShape, const char* inLabel)
{
    return PX_CHECK(inShape != NULL, "NoShape") && PX_CHECK_AS(inShape->isMutable, "IsMutable( inShape )", inLabel);
}

PxShapeRef CreateCombined(RegionOperation inOperation, PxShapeRef inShape1, PxShapeRef inShape2)
{
    if (!CheckOperands(inShape1, inShape2))
        return nullptr;
    return NewShape(NewRegion(inOperation, inShape1->region, inShape2->region));
}

OSStatus Combine(RegionOperation inOperation, PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
{
    if (!CheckOperands(inShape1, inShape2))
        return paramErr;
    PX_REQUIRE(inResult != NULL, "NoResult", paramErr);
    PX_REQUIRE_AS(inResult->isMutable, "IsMutable( inResult )", "ResultMustBeMutable", paramErr);
    return ReplaceRegion(inResult, NewRegion(inOperation, inShape1->region, inShape2->region));
}

DwSRegionObj RegionOf(KyTypeRef inShape)
{
    return static_cast<PxShapeRef>(inShape)->region;
}

void FinalizeShape(KyTypeRef inShape)
{
    DwSReleaseRegion(RegionOf(inShape));
}

Boolean AreShapesEqual(KyTypeRef inLeft, KyTypeRef inRight)
{
    return RegionOf(inLeft) == RegionOf(inRight) || DwSRegionsEqual(RegionOf(inLeft), RegionOf(inRight));
}

KyStringRef DescribeShape(KyTypeRef inShape)
{
    if (RegionOf(inShape) == nullptr)
        return FormatString(KYSTR("<PxShape %p> {null}"), inShape).Leak();
    const PxRect bounds = BoundsOfShape(static_cast<PxShapeRef>(inShape));
    const char* const form = DwSRegionIsRectangular(RegionOf(inShape)) ? "[rect]" : "[non-rect]";
    auto description = FormatString(KYSTR("<PxShape %p>{%g %g %g %g} %s"), inShape, bounds.origin.y, bounds.origin.x,
        DwRectGetMaxY(bounds), DwRectGetMaxX(bounds), form);
    return description.Leak();
}

}

KyTypeID PxShapeGetTypeID()
{
    static constexpr KyRuntimeClass kClass = {
        .className = "PxShape",
        .finalize = FinalizeShape,
        .equal = AreShapesEqual,
        .copyDebugDesc = DescribeShape,
    };
    static const KyTypeID sTypeID = _KyRuntimeRegisterClass(&kClass);
    return sTypeID;
}

PxShapeRef PxShapeCreateEmpty()
{
    return NewShape(NewRegion(DwSNewEmptyRegion));
}

PxMutableShapeRef PxShapeCreateMutable()
{
    return NewShape(NewRegion(DwSNewEmptyRegion), true);
}

PxShapeRef PxShapeCreateWithRect(const PxRect* inRect)
{
    return NewShape(inRect != nullptr ? NewRegion(DwSNewRegionWithRect, inRect) : NewRegion(DwSNewEmptyRegion));
}

PxShapeRef PxShapeCreateWithSkRgn(RgnHandle inRgn)
{
    return NewShape(NewRegionFromLegacy(inRgn));
}

PxShapeRef _PxShapeCreateWithDwSRegionObj(DwSRegionObj inRegion, Boolean inCopy)
{
    return NewShape(inCopy ? NewRegion(DwSCopyRegion, inRegion) : inRegion);
}

PxShapeRef PxShapeCreateCopy(PxShapeRef inShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", nullptr);
    return inShape->isMutable ? NewShape(NewRegion(DwSCopyRegion, inShape->region)) : Retained(inShape).Leak();
}

PxMutableShapeRef PxShapeCreateMutableCopy(PxShapeRef inShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", nullptr);
    return NewShape(NewRegion(DwSCopyRegion, inShape->region), true);
}

PxShapeRef PxShapeCreateIntersection(PxShapeRef inShape1, PxShapeRef inShape2)
{
    return CreateCombined(DwSIntersectRegion, inShape1, inShape2);
}

PxShapeRef PxShapeCreateUnion(PxShapeRef inShape1, PxShapeRef inShape2)
{
    return CreateCombined(DwSUnionRegion, inShape1, inShape2);
}

PxShapeRef PxShapeCreateDifference(PxShapeRef inShape1, PxShapeRef inShape2)
{
    return CreateCombined(DwSDiffRegion, inShape1, inShape2);
}

Boolean PxShapeIsEmpty(PxShapeRef inShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return DwSRegionIsEmpty(inShape->region);
}

Boolean PxShapeIsRectangular(PxShapeRef inShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return DwSRegionIsRectangular(inShape->region);
}

Boolean PxShapeContainsPoint(PxShapeRef inShape, const PxPoint* inPoint)
{
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return inPoint != nullptr && DwSPointInRegion(inShape->region, inPoint);
}

Boolean PxShapeIntersectsRect(PxShapeRef inShape, const PxRect* inRect)
{
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return inRect != nullptr && DwSRegionIntersectsRect(inShape->region, inRect);
}

Boolean _PxShapeContainsRect(PxShapeRef inShape, const PxRect* inRect)
{
    PX_REQUIRE(inShape != NULL, "NoShape", false);
    return inRect != nullptr && DwSRectInRegion(inShape->region, inRect);
}

PxRect* PxShapeGetBounds(PxShapeRef inShape, PxRect* outRect)
{
    PX_REQUIRE(inShape != NULL, "InvalidShape", outRect);
    DwSGetRegionBounds(inShape->region, outRect);
    return outRect;
}

DwSRegionObj _PxShapeGetNative(PxShapeRef inShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", nullptr);
    return inShape->region;
}

OSStatus PxShapeIntersect(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
{
    return Combine(DwSIntersectRegion, inShape1, inShape2, inResult);
}

OSStatus PxShapeDifference(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
{
    return Combine(DwSDiffRegion, inShape1, inShape2, inResult);
}

OSStatus PxShapeUnion(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult)
{
    return Combine(DwSUnionRegion, inShape1, inShape2, inResult);
}

OSStatus PxShapeOffset(PxMutableShapeRef inShape, float inDX, float inDY)
{
    if (!CheckMutable(inShape, "NotMutable"))
        return paramErr;
    return inDX == 0 && inDY == 0 ? noErr : ReplaceRegion(inShape, NewOffsetRegion(inShape, inDX, inDY));
}

OSStatus PxShapeSetEmpty(PxMutableShapeRef inShape)
{
    return CheckMutable(inShape, "NotMutable") ? ReplaceRegion(inShape, NewRegion(DwSNewEmptyRegion)) : paramErr;
}

OSStatus _PxShapeSetWithSkRgn(PxMutableShapeRef inShape, RgnHandle inRgn)
{
    return CheckMutable(inShape, "ShapeMustBeMutable") ? ReplaceRegion(inShape, NewRegionFromLegacy(inRgn)) : paramErr;
}

OSStatus _PxShapeSetShapeWithShape(PxMutableShapeRef inShape, PxShapeRef withShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(withShape != NULL, "NoShape", paramErr);
    return ReplaceRegion(inShape, NewRegion(DwSCopyRegion, withShape->region));
}

OSStatus _PxShapeSetShapeWithOffset(PxShapeRef inShape, float inDX, float inDY, PxMutableShapeRef outShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(outShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inShape != outShape, "CantSetShape", paramErr);
    return ReplaceRegion(outShape, NewOffsetRegion(inShape, inDX, inDY));
}

OSStatus _PxShapeSetImmutable(PxMutableShapeRef inShape)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    inShape->isMutable = false;
    return noErr;
}

OSStatus _PxShapeOutsetToPixelBoundary(PxMutableShapeRef inShape, DwContextRef inContext)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inContext != NULL, "NoContext", paramErr);

    const DwAffineTransform toDevice = DwContextGetCTM(inContext);
    const DwAffineTransform fromDevice = DwAffineTransformInvert(toDevice);
    std::vector<DwRect> rects;
    const Owned<DwSRegionEnumeratorObj, DwSReleaseRegionEnumerator> walk(DwSRegionEnumerator(inShape->region));
    while (const DwRect* rect = DwSNextRect(walk)) {
        const DwRect pixels = DwRectIntegral(DwRectApplyAffineTransform(*rect, toDevice));
        rects.push_back(DwRectApplyAffineTransform(pixels, fromDevice));
    }
    if (rects.empty())
        return noErr;
    return ReplaceRegion(inShape, NewRegion(DwSNewRegionWithRectList, rects.data(), static_cast<SInt32>(rects.size())));
}

OSStatus PxShapeGetAsSkRgn(PxShapeRef inShape, RgnHandle outRgn)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    return NativeRegionToKivRegion(inShape->region, outRgn);
}

RgnHandle PxShapeCreateCopyAsSkRgn(PxShapeRef inShape)
{
    Owned<RgnHandle, DisposeRgn> region(NewRgn());
    return PxShapeGetAsSkRgn(inShape, region) == noErr ? region.Leak() : nullptr;
}

OSStatus PxShapeSetSkClip(PxShapeRef inShape, CGrafPtr inPort)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inPort != NULL, "NoPort", paramErr);
    const Owned<RgnHandle, DisposeRgn> skRgn(PxShapeCreateCopyAsSkRgn(inShape));
    PX_REQUIRE(skRgn != NULL, "CantCreateSkRgn", memFullErr);
    SetPortClipRegion(inPort, skRgn);
    return noErr;
}

OSStatus PxShapeReplacePathInDwContext(PxShapeRef inShape, DwContextRef inContext)
{
    PX_REQUIRE(inShape != NULL, "NoShape", paramErr);
    PX_REQUIRE(inContext != NULL, "NoContext", paramErr);
    DwContextReplacePathWithShapePath(inContext, inShape->region);
    return noErr;
}
