// The drag highlight: a ring two pixels wide, inverted in the highlight colour in the current port. The drag's record
// remembers which pixels are inverted, so that every change inverts only what differs.

#include "Drag/DragInfo.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/ThemeColors.h>

#include <utility>

namespace {

constexpr SInt16 kRingWidth = 2;
constexpr SInt16 kColourDepth = 32;
constexpr UInt8 kHiliteBit = 0x80;
constexpr RGBColor kDefaultHilite { 32768, 32768, 32768 };
constexpr Pattern kCheckerboard { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };

RGBColor gWindowRGB = kDefaultHilite;

struct DrawingRecord {
    RgnHandle region;
    bool ditherEven;
    /// Whether a device was drawn on, and whether memory was too short to draw on one.
    bool drew = false;
    bool failed = false;
};

void SetUpHiliteColors()
{
    gWindowRGB = kDefaultHilite;
    GetThemeBrushAsColor(kThemeBrushDragHilite, kColourDepth, true, &gWindowRGB);
}

void MyDrawingProc(SInt16 inDepth, SInt16, GDHandle, PxRefCon inRecord)
{
    PX_CHECK(inDepth > 0);
    auto* record = reinterpret_cast<DrawingRecord*>(inRecord);
    if (inDepth > 1) {
        LMSetHiliteMode(LMGetHiliteMode() & ~kHiliteBit);
        PenMode(srcXor);
    } else {
        PenPat(&kCheckerboard);
        PenMode(record->ditherEven ? notPatXor : patXor);
    }
    PaintRgn(record->region);
    if (SkError() == noErr)
        record->drew = true;
    else
        record->failed = true;
}

/// Answers whether the region was inverted. Memory too short to draw may leave it as it was, or the device loop may
/// not reach the drawing at all.
bool InvertMyRegion(RgnHandle inRegion, bool inDitherEven)
{
    if (EmptyRgn(inRegion))
        return true;
    PenState pen {};
    GetPenState(&pen);
    CGrafPtr port = nullptr;
    GetPort(&port);
    RGBColor saved {};
    GetPortHiliteColor(port, &saved);
    HiliteColor(&gWindowRGB);
    DrawingRecord record { inRegion, inDitherEven };
    DeviceLoop(inRegion, MyDrawingProc, reinterpret_cast<PxRefCon>(&record), 0);
    HiliteColor(&saved);
    SetPenState(&pen);
    return record.drew && !record.failed;
}

CGrafPtr CurrentPort()
{
    CGrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

Point PortOrigin(CGrafPtr inPort)
{
    Rect bounds {};
    GetPixBounds(GetPortPixMap(inPort), &bounds);
    return { bounds.top, bounds.left };
}

/// Both regions follow the port's pixels when they have moved.
void SynchPattern(DragInfo& ioInfo, CGrafPtr inPort)
{
    const Point origin = PortOrigin(inPort);
    if (origin.h == ioInfo.portSynch.h && origin.v == ioInfo.portSynch.v)
        return;
    const auto dh = SInt16(origin.h - ioInfo.portSynch.h), dv = SInt16(origin.v - ioInfo.portSynch.v);
    OffsetRgn(ioInfo.idealHilite, dh, dv);
    OffsetRgn(ioInfo.onScreenHilite, dh, dv);
    ioInfo.portSynch = origin;
}

bool IsHiliting(const DragInfo& inInfo)
{
    return !EmptyRgn(inInfo.idealHilite);
}

bool Phase(const DragInfo& inInfo)
{
    return (inInfo.flags & kDragInfoPatternPhase) != 0;
}

/// Cuts a region to what the port lets through. Where memory is too short for that it reports and answers
/// memFullErr, and the region is as it was.
OSStatus ClipToPort(RgnHandle ioRegion, CGrafPtr inPort)
{
    const OwnedRegion clip, visible;
    PX_REQUIRE(clip != nullptr && visible != nullptr, "ClipToPort_CantMakeRegions", OSStatus { memFullErr });
    PX_REQUIRE_AS(GetPortClipRegion(inPort, clip) != nullptr && GetPortVisibleRegion(inPort, visible) != nullptr,
        "clipRgn != NULL", "ClipToPort_CantCopyRegions", OSStatus { memFullErr });
    SectRgn(clip, visible, clip);
    PX_REQUIRE_AS(SkError() == noErr, "clipRgn != NULL", "ClipToPort_CantCut", OSStatus { memFullErr });
    SectRgn(ioRegion, clip, ioRegion);
    PX_REQUIRE_AS(SkError() == noErr, "clipRgn != NULL", "ClipToPort_CantCut", OSStatus { memFullErr });
    return noErr;
}

/// Makes region calls in turn while each succeeds: the region calls leave SkError memFullErr where memory was too
/// short for them. Answers whether all succeeded.
template<typename... Calls>
bool RegionCallsSucceed(Calls&&... inCalls)
{
    return ((inCalls(), SkError() == noErr) && ...);
}

void FlushIfBuffered(CGrafPtr inPort)
{
    if (SkIsPortBuffered(inPort))
        SkFlushPortBuffer(inPort, nullptr);
}

/// The record of a drag whose highlight regions exist, or the error for one. The regions exist only while the drag
/// is tracked: a call outside that is reported under the caller's label.
OSStatus TrackedInfo(DragRef inDrag, const char* inLabel, DragInfo** outInfo)
{
    if (!GetDragInfo(inDrag, outInfo))
        return badDragRefErr;
    PX_REQUIRE(
        (*outInfo)->idealHilite != nullptr && (*outInfo)->onScreenHilite != nullptr, inLabel, OSStatus { paramErr });
    return noErr;
}

/// Inverts a difference that was cut to the port, and notes it as shown. The new record is made before any pixel
/// changes: memory too short to cut the difference, to note it or to draw it leaves the record as it was.
OSStatus InvertAndRecord(DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort)
{
    PX_PROPAGATE(ClipToPort(ioDifference, inPort));
    OwnedRegion shown;
    PX_REQUIRE_AS(shown != nullptr && RegionCallsSucceed([&] { XorRgn(ioInfo.onScreenHilite, ioDifference, shown); }),
        "onScreenRgn != NULL", "InvertAndRecord_CantRecord", OSStatus { memFullErr });
    PX_REQUIRE(InvertMyRegion(ioDifference, Phase(ioInfo)), "InvertAndRecord_CantDraw", OSStatus { memFullErr });
    const RgnHandle record = shown.Leak();
    shown.Reset(std::exchange(ioInfo.onScreenHilite, record));
    return noErr;
}

/// Before a scroll by (inDH, inDV), whose record has moved with it already: inverts back the pixels that the scroll
/// would carry out of the highlight, and takes them out of the record. The new record is made aside first, so that
/// memory too short for any step leaves the record as it was.
OSStatus RestoreBeforeScroll(DragInfo& ioInfo, CGrafPtr inPort, SInt16 inDH, SInt16 inDV)
{
    const OwnedRegion leaving;
    OwnedRegion kept;
    PX_REQUIRE(leaving != nullptr && kept != nullptr, "DragPreScroll_CantMakeRegions", OSStatus { memFullErr });
    PX_REQUIRE_AS(RegionCallsSucceed([&] { DiffRgn(ioInfo.onScreenHilite, ioInfo.idealHilite, leaving); }),
        "diffRgn != NULL", "DragPreScroll_CantMakeRegions", OSStatus { memFullErr });
    PX_PROPAGATE(ClipToPort(leaving, inPort));
    PX_REQUIRE_AS(RegionCallsSucceed([&] { DiffRgn(ioInfo.onScreenHilite, leaving, kept); },
                      [&] { OffsetRgn(leaving, SInt16(-inDH), SInt16(-inDV)); }),
        "onScreenRgn != NULL", "DragPreScroll_CantRecord", OSStatus { memFullErr });
    PX_REQUIRE(InvertMyRegion(leaving, Phase(ioInfo)), "DragPreScroll_CantDraw", OSStatus { memFullErr });
    const RgnHandle record = kept.Leak();
    kept.Reset(std::exchange(ioInfo.onScreenHilite, record));
    return noErr;
}

/// Inverts again the pixels of the highlight in an area that a redraw erased, and makes aside the record of them
/// together with what the redraw left of the old one. Answers memFullErr where memory is too short for either.
OSStatus RedrawErased(const DragInfo& inInfo, RgnHandle ioRedrawn, RgnHandle inLeft, const OwnedRegion& outShown)
{
    PX_REQUIRE_AS(outShown != nullptr
            && RegionCallsSucceed([&] { SectRgn(ioRedrawn, inInfo.idealHilite, ioRedrawn); },
                [&] { UnionRgn(inLeft, ioRedrawn, outShown); }),
        "onScreenRgn != NULL", "UpdateDragHilite_CantRecord", OSStatus { memFullErr });
    PX_REQUIRE(InvertMyRegion(ioRedrawn, Phase(inInfo)), "UpdateDragHilite_CantDraw", OSStatus { memFullErr });
    return noErr;
}

/// Runs a step of a highlight that is shown, with a work region, in the current port with the regions brought in line;
/// then flushes the port. Without a highlight nothing is done.
template<typename Step>
OSStatus WhileHiliting(DragRef inDrag, const char* inLabel, Step inStep)
{
    DragInfo* info = nullptr;
    PX_PROPAGATE(TrackedInfo(inDrag, inLabel, &info));
    if (!IsHiliting(*info))
        return noErr;
    OwnedRegion difference;
    if (difference == nullptr)
        return memFullErr;
    const CGrafPtr port = CurrentPort();
    SynchPattern(*info, port);
    const OSStatus status = inStep(*info, difference.Get(), port);
    FlushIfBuffered(port);
    return status;
}

} // namespace

OSStatus ShowDragHilite(DragRef inDrag, RgnHandle inFrame, Boolean inInside)
try {
    DragInfo* info = nullptr;
    PX_PROPAGATE(TrackedInfo(inDrag, "ShowDragHilite_NotTracked", &info));
    if (inFrame == nullptr || EmptyRgn(inFrame))
        return paramErr;
    SetUpHiliteColors();
    const OwnedRegion difference, ring;
    if (difference == nullptr || ring == nullptr)
        return memFullErr;
    const CGrafPtr port = CurrentPort();
    SynchPattern(*info, port);

    const SInt16 inset = inInside ? kRingWidth : SInt16(-kRingWidth);
    // The ring is made aside, so that memory too short for it leaves the highlight as it was.
    PX_REQUIRE_AS(RegionCallsSucceed([&] { CopyRgn(inFrame, ring); }, [&] { InsetRgn(ring, inset, inset); },
                      [&] { XorRgn(inFrame, ring, ring); }, [&] { XorRgn(info->onScreenHilite, ring, difference); },
                      [&] { CopyRgn(ring, info->idealHilite); }),
        "ringRgn != NULL", "ShowDragHilite_CantMakeRing", OSStatus { memFullErr });
    info->flags |= kDragInfoPatternPhase;
    info->portSynch = PortOrigin(port);
    const OSStatus status = InvertAndRecord(*info, difference, port);
    FlushIfBuffered(port);
    return status;
}
PX_CATCH(memFullErr)

OSStatus HideDragHilite(DragRef inDrag)
try {
    DragInfo* info = nullptr;
    PX_PROPAGATE(TrackedInfo(inDrag, "HideDragHilite_NotTracked", &info));
    const CGrafPtr port = CurrentPort();
    SynchPattern(*info, port);
    if (!EmptyRgn(info->onScreenHilite))
        InvertMyRegion(info->onScreenHilite, Phase(*info));
    SetEmptyRgn(info->onScreenHilite);
    SetEmptyRgn(info->idealHilite);
    FlushIfBuffered(port);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DragPreScroll(DragRef inDrag, SInt16 inDH, SInt16 inDV)
try {
    DragInfo* info = nullptr;
    PX_PROPAGATE(TrackedInfo(inDrag, "DragPreScroll_NotTracked", &info));
    if (!IsHiliting(*info))
        return noErr;
    const CGrafPtr port = CurrentPort();
    SynchPattern(*info, port);
    // The scroll comes whatever this answers: the record and the phase follow it, also where memory is too short to
    // restore anything before it. A record that cannot follow takes the highlight off the screen instead, for the step
    // after the scroll to show again.
    OSStatus status = noErr;
    OffsetRgn(info->onScreenHilite, inDH, inDV);
    if (SkError() == noErr) {
        status = RestoreBeforeScroll(*info, port, inDH, inDV);
    } else {
        PX_REPORT("onScreenRgn != NULL", "DragPreScroll_CantMoveRecord", memFullErr);
        if (InvertMyRegion(info->onScreenHilite, Phase(*info)))
            SetEmptyRgn(info->onScreenHilite);
        status = memFullErr;
    }
    if (((inDH & 1) != 0) != ((inDV & 1) != 0))
        info->flags ^= kDragInfoPatternPhase;
    FlushIfBuffered(port);
    return status;
}
PX_CATCH(memFullErr)

OSStatus DragPostScroll(DragRef inDrag)
try {
    return WhileHiliting(inDrag, "DragPostScroll_NotTracked",
        [&](DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort) -> OSStatus {
            XorRgn(ioInfo.onScreenHilite, ioInfo.idealHilite, ioDifference);
            return InvertAndRecord(ioInfo, ioDifference, inPort);
        });
}
PX_CATCH(memFullErr)

OSStatus UpdateDragHilite(DragRef inDrag, RgnHandle inUpdateRgn)
try {
    return WhileHiliting(inDrag, "UpdateDragHilite_NotTracked",
        [&](DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort) -> OSStatus {
            // The redraw erased the pixels of the record that it reached, which the port's clip let through.
            PX_REQUIRE_AS(RegionCallsSucceed([&] {
                CopyRgn(inUpdateRgn != nullptr ? inUpdateRgn : ioInfo.idealHilite, ioDifference);
            }),
                "updateRgn != NULL", "UpdateDragHilite_CantCut", OSStatus { memFullErr });
            PX_PROPAGATE(ClipToPort(ioDifference, inPort));
            OwnedRegion erased;
            PX_REQUIRE_AS(
                erased != nullptr && RegionCallsSucceed([&] { DiffRgn(ioInfo.onScreenHilite, ioDifference, erased); }),
                "onScreenRgn != NULL", "UpdateDragHilite_CantErase", OSStatus { memFullErr });
            // From here the record loses the erased pixels whatever fails; those of the highlight that are drawn
            // again join it once more.
            OwnedRegion shown;
            const OSStatus status = RedrawErased(ioInfo, ioDifference, erased, shown);
            OwnedRegion& record = status == noErr ? shown : erased;
            const RgnHandle kept = record.Leak();
            record.Reset(std::exchange(ioInfo.onScreenHilite, kept));
            return status;
        });
}
PX_CATCH(memFullErr)

OSStatus GetDragHiliteColor(WindowRef inWindow, RGBColor* outColor)
try {
    if (inWindow == nullptr || outColor == nullptr)
        return paramErr;
    SetUpHiliteColors();
    *outColor = gWindowRGB;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetDragRegion(DragRef, RgnHandle, Point*)
{
    return unimpErr;
}

OSStatus SetDragRegion(DragRef, RgnHandle, Point*)
{
    return unimpErr;
}
