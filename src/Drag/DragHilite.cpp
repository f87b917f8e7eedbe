// The drag highlight: a ring two pixels wide, inverted in the highlight colour in the current port. The drag's record
// remembers which pixels are inverted, so that every change inverts only what differs.

#include "Drag/DragInfo.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Memory.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/ThemeColors.h>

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
};

void SetUpHiliteColors()
{
    gWindowRGB = kDefaultHilite;
    GetThemeBrushAsColor(kThemeBrushDragHilite, kColourDepth, true, &gWindowRGB);
}

void MyDrawingProc(SInt16 inDepth, SInt16, GDHandle, PxRefCon inRecord)
{
    PX_CHECK(inDepth > 0);
    const auto* record = reinterpret_cast<const DrawingRecord*>(inRecord);
    if (inDepth > 1) {
        LMSetHiliteMode(LMGetHiliteMode() & ~kHiliteBit);
        PenMode(srcXor);
    } else {
        PenPat(&kCheckerboard);
        PenMode(record->ditherEven ? notPatXor : patXor);
    }
    PaintRgn(record->region);
}

void InvertMyRegion(RgnHandle inRegion, bool inDitherEven)
{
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

/// Cuts a region to what the port lets through.
void ClipToPort(RgnHandle ioRegion, CGrafPtr inPort)
{
    const OwnedRegion clip, visible;
    GetPortClipRegion(inPort, clip);
    GetPortVisibleRegion(inPort, visible);
    SectRgn(ioRegion, clip, ioRegion);
    SectRgn(ioRegion, visible, ioRegion);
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

/// Inverts a difference that was cut to the port, and notes it as shown.
void InvertAndRecord(DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort)
{
    ClipToPort(ioDifference, inPort);
    InvertMyRegion(ioDifference, Phase(ioInfo));
    XorRgn(ioInfo.onScreenHilite, ioDifference, ioInfo.onScreenHilite);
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
        return MemError();
    const CGrafPtr port = CurrentPort();
    SynchPattern(*info, port);
    inStep(*info, difference.Get(), port);
    FlushIfBuffered(port);
    return noErr;
}

} // namespace

OSStatus ShowDragHilite(DragRef inDrag, RgnHandle inFrame, Boolean inInside)
try {
    DragInfo* info = nullptr;
    PX_PROPAGATE(TrackedInfo(inDrag, "ShowDragHilite_NotTracked", &info));
    if (inFrame == nullptr || EmptyRgn(inFrame))
        return paramErr;
    SetUpHiliteColors();
    OwnedRegion difference;
    if (difference == nullptr)
        return MemError();
    const CGrafPtr port = CurrentPort();
    SynchPattern(*info, port);

    CopyRgn(inFrame, info->idealHilite);
    const SInt16 inset = inInside ? kRingWidth : SInt16(-kRingWidth);
    InsetRgn(info->idealHilite, inset, inset);
    XorRgn(inFrame, info->idealHilite, info->idealHilite);
    XorRgn(info->onScreenHilite, info->idealHilite, difference);
    info->flags |= kDragInfoPatternPhase;
    info->portSynch = PortOrigin(port);
    InvertAndRecord(*info, difference, port);
    FlushIfBuffered(port);
    return noErr;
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
    return WhileHiliting(
        inDrag, "DragPreScroll_NotTracked", [&](DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort) {
            OffsetRgn(ioInfo.onScreenHilite, inDH, inDV);
            DiffRgn(ioInfo.onScreenHilite, ioInfo.idealHilite, ioDifference);
            ClipToPort(ioDifference, inPort);
            DiffRgn(ioInfo.onScreenHilite, ioDifference, ioInfo.onScreenHilite);
            OffsetRgn(ioDifference, SInt16(-inDH), SInt16(-inDV));
            InvertMyRegion(ioDifference, Phase(ioInfo));
            if (((inDH & 1) != 0) != ((inDV & 1) != 0))
                ioInfo.flags ^= kDragInfoPatternPhase;
        });
}
PX_CATCH(memFullErr)

OSStatus DragPostScroll(DragRef inDrag)
try {
    return WhileHiliting(
        inDrag, "DragPostScroll_NotTracked", [&](DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort) {
            XorRgn(ioInfo.onScreenHilite, ioInfo.idealHilite, ioDifference);
            InvertAndRecord(ioInfo, ioDifference, inPort);
        });
}
PX_CATCH(memFullErr)

OSStatus UpdateDragHilite(DragRef inDrag, RgnHandle inUpdateRgn)
try {
    return WhileHiliting(
        inDrag, "UpdateDragHilite_NotTracked", [&](DragInfo& ioInfo, RgnHandle ioDifference, CGrafPtr inPort) {
            CopyRgn(ioInfo.idealHilite, ioDifference);
            if (inUpdateRgn != nullptr)
                SectRgn(ioDifference, inUpdateRgn, ioDifference);
            // The redraw erased these pixels, which the record still counts as inverted: they are inverted again, and
            // stay counted.
            ClipToPort(ioDifference, inPort);
            InvertMyRegion(ioDifference, Phase(ioInfo));
            UnionRgn(ioInfo.onScreenHilite, ioDifference, ioInfo.onScreenHilite);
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
