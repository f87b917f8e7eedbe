// Small operations on ports and their clips.
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/Controls.h>
#include <Plexa/Views.h>

namespace {

/// Leaves the old clip in the first region and the narrowed one in the second.
void NarrowClip(RgnHandle inArea, RgnHandle outOldClip, RgnHandle outNewClip)
{
    GetClip(outOldClip);
    SectRgn(outOldClip, inArea, outNewClip);
    SetClip(outNewClip);
}

/// Keeps the clip in the record and narrows it to an area, of which the narrowed clip is first made a copy. A failure
/// leaves the clip and an empty record, so that restoring it does nothing.
template<typename MakeArea>
OSStatus SaveAndNarrowClip(ClipSaveInfo& outSave, MakeArea inMakeArea)
{
    outSave = {};
    OwnedRegion saveClip;
    PX_REQUIRE(saveClip != nullptr, "cantAllocateSaveClip", memFullErr);
    OwnedRegion resultClip = inMakeArea();
    PX_REQUIRE(resultClip != nullptr, "cantAllocateResultClip", memFullErr);
    NarrowClip(resultClip, saveClip, resultClip);
    outSave = { saveClip.Leak(), resultClip.Leak() };
    return noErr;
}

}

GrafPtr PlexkitSwapPort(GrafPtr inPort)
{
    GrafPtr previous = nullptr;
    SkSwapPort(inPort, &previous);
    return previous;
}

void PlexkitSetPortOrigin(GrafPtr inPort, SInt16 inX, SInt16 inY)
{
    const SavedPort saved(inPort);
    SetOrigin(inX, inY);
}

void TranslatePortOrigin(GrafPtr inPort, SInt16 inDX, SInt16 inDY)
{
    const Point origin = TopLeftOf(BoundsOf(inPort));
    PlexkitSetPortOrigin(inPort, static_cast<SInt16>(origin.h - inDX), static_cast<SInt16>(origin.v - inDY));
}

void PlexkitSetPortLocation(GrafPtr inPort, SInt16 inX, SInt16 inY)
{
    const SavedPort saved(inPort);
    MovePortTo(inX, inY);
}

void PlexkitSetPortSize(GrafPtr inPort, SInt16 inWidth, SInt16 inHeight)
{
    const SavedPort saved(inPort);
    PortSize(inWidth, inHeight);
}

void PlexkitSetPortLocationAndSize(GrafPtr inPort, SInt16 inX, SInt16 inY, SInt16 inWidth, SInt16 inHeight)
{
    const SavedPort saved(inPort);
    MovePortTo(inX, inY);
    PortSize(inWidth, inHeight);
}

void PlexkitOpenClip(GrafPtr inPort)
{
    const SavedPort saved(inPort);
    ClipRect(&kWideOpenRect);
}

OSStatus SetupClipForDrawing(GrafPtr port, const Rect* rDraw, RgnHandle* clipSave)
{
    const GrafPtr currentPort = GetSkGlobalsThePort();
    PX_CHECK(currentPort == port);
    PX_CHECK(port != NULL);
    PX_REQUIRE(rDraw != NULL, nullptr, paramErr);
    PX_REQUIRE(clipSave != NULL, nullptr, paramErr);

    *clipSave = nullptr;
    const OwnedRegion area(*rDraw);
    PX_REQUIRE_AS(area != nullptr, "tempRgn != NULL", "TempRgnAllocationFailed", memFullErr);
    *clipSave = NewRgn();
    PX_REQUIRE(*clipSave != NULL, "ClipSaveAllocationFailed", memFullErr);
    NarrowClip(area, *clipSave, area);
    return noErr;
}

OSStatus RestoreClipAfterDrawing(RgnHandle inClipSave)
{
    if (const OwnedRegion clip(inClipSave); clip != nullptr)
        SetClip(clip);
    return noErr;
}

OSStatus IntersectClipToRect(const Rect* rect, ClipSaveInfo* clipSave)
{
    PX_REQUIRE(rect != NULL, nullptr, paramErr);
    PX_REQUIRE(clipSave != NULL, nullptr, paramErr);
    return SaveAndNarrowClip(*clipSave, [rect] { return OwnedRegion(*rect); });
}

OSStatus IntersectClipToRegion(RgnHandle region, ClipSaveInfo* clipSave)
{
    PX_REQUIRE(region != NULL, nullptr, paramErr);
    PX_REQUIRE(clipSave != NULL, nullptr, paramErr);
    return SaveAndNarrowClip(*clipSave, [region] { return OwnedRegion::CopyOf(region); });
}

void RestoreClip(ClipSaveInfo* clipSave)
{
    PX_REQUIRE(clipSave != NULL, nullptr);
    const ClipSaveInfo saved = std::exchange(*clipSave, {});
    RestoreClipAfterDrawing(saved.saveClip);
    DisposeRgn(saved.resultClip);
}

void EmptySkVisRgn()
{
    SetPortVisibleRegion(GetSkGlobalsThePort(), OwnedRegion());
}

Boolean ControlIsVisible(ControlRef control, GrafPtr* port, Rect* r)
{
    PX_CHECK_AS(IsValidControlHandle(control), "IsValidControlHandle( control )");
    PX_REQUIRE(port != NULL, nullptr, false);
    PX_REQUIRE(r != NULL, nullptr, false);
    GetPort(port);
    PxRect bounds {};
    PxViewGetBounds(control, &bounds);
    *r = ToSkRect(bounds);

    const bool isPenShown = GetPortPenVisibility(*port) >= 0 || IsPortPictureBeingDefined(*port);
    return PxViewIsVisible(control) && isPenShown && !IsPortVisibleRegionEmpty(*port) && !EmptyRect(r);
}

void SmartCopyMask(const BitMap* inSource, const BitMap* inMask, const BitMap* inDest, const Rect* inSourceRect,
    const Rect* inMaskRect, const Rect* inDestRect)
{
    if (!IsPortPictureBeingDefined(GetSkGlobalsThePort())) {
        CopyMask(inSource, inMask, inDest, inSourceRect, inMaskRect, inDestRect);
        return;
    }
    // The region is mapped, not the bit map's bounds: a larger destination would read past the mask's bits.
    const OwnedRegion mask;
    if (BitMapToRegion(mask, inMask) != noErr)
        return;
    MapRgn(mask, &inMask->bounds, inDestRect);
    CopyBits(inSource, inDest, inSourceRect, inDestRect, srcCopy, mask);
}
