// Reading, drawing and hit-testing the description of a bevelled frame.
#include "Appearance/Layouts/FrameSpec.h"

#include "Appearance/DataEngine/DataEngine.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Memory.h>
#include <Platform/SketchaPixels.h>

#include <climits>

namespace {

// The first word of the data picks the width of a ring's bits: four bytes in the standard version,
// eight in the extended one.
enum : UInt16 {
    kStandardVersion = 2,
    kExtendedVersion = 3,
};
constexpr UInt8 kAlignmentBits = kAlignToRight | kAlignToBottom;
constexpr int kMiddlePosition = 8;
constexpr int kLastPosition = 16;
constexpr int kCornerBit = 15; ///< The top left corner in one word, the bottom right one in the other.

enum class Side {
    kLeft,
    kTop,
    kRight,
    kBottom,
};

/// Widens two sides of a standard ring, which has four positions at the start of a side, one in the middle and three
/// at the end.
UInt32 ExtendSides(UInt16 inSides)
{
    const auto extend = [](UInt32 inSide) {
        constexpr UInt32 kStart = 0xF0, kMiddle = 0x08, kEnd = 0x07, kWideMiddle = 0x0FF8;
        // For example, 0x88 becomes 0x8FF8: its highest bit moves to bit 15, and the middle bit
        // spreads over bits 3 to 11, which are the nine positions 4 to 12. The lowest three bits
        // keep their places.
        return (inSide & kStart) << CHAR_BIT | ((inSide & kMiddle) != 0 ? kWideMiddle : 0) | (inSide & kEnd);
    };
    // The lower byte can go in unmasked, since the constants in the lambda drop what lies above
    // it.
    return PackHalves(extend(inSides >> CHAR_BIT), extend(inSides));
}

RingBits ExtendFrameRing(UInt32 inBits)
{
    return { ExtendSides(HighHalf(inBits)), ExtendSides(LowHalf(inBits)) };
}

/// Positions count from the top or the left.
bool IsSet(const RingBits& inBits, Side inSide, int inPosition)
{
    // Left counts up from bit 15 and top counts down from it, so both find the top left corner at
    // position 0; right and bottom meet at bit 15 of the other word at position 16. Top must not
    // be asked for position 16 nor bottom for position 0, as the shift would be negative. Callers
    // keep to 1 to 15 there, because they give the corners to the upright sides.
    switch (inSide) {
    case Side::kLeft: return (inBits.leftAndTop >> (kCornerBit + inPosition) & 1) != 0;
    case Side::kTop: return (inBits.leftAndTop >> (kCornerBit - inPosition) & 1) != 0;
    case Side::kRight: return (inBits.rightAndBottom >> (kCornerBit + kLastPosition - inPosition) & 1) != 0;
    default: return (inBits.rightAndBottom >> (inPosition - 1) & 1) != 0;
    }
}

/// On a short side a pixel is near both ends, and counts from the preferred one.
int PositionOf(int inFromStart, int inFromEnd, bool inPreferStart)
{
    // On a side of 10 pixels, pixel 6 is 6 from the start and 3 from the end: it is position 6 if
    // the start is preferred, otherwise 16 - 3 = 13. On a side of 30, pixel 10 is far from both
    // ends and takes the middle position, 8.
    if (inFromStart < kMiddlePosition && (inPreferStart || inFromEnd >= kMiddlePosition))
        return inFromStart;
    return inFromEnd < kMiddlePosition ? kLastPosition - inFromEnd : kMiddlePosition;
}

// The corners belong to the upright sides.
void DrawSide(const Rect& r, const RingBits& inBits, Side inSide)
{
    const bool upright = inSide == Side::kLeft || inSide == Side::kRight;
    const int last = (upright ? RectHeight(r) : RectWidth(r)) - 1;
    const int end = upright ? last + 1 : last;
    const int h = inSide == Side::kRight ? r.right - 1 : r.left;
    const int v = inSide == Side::kBottom ? r.bottom - 1 : r.top;
    // The nearer end is preferred, and the centre pixel of an odd length goes with the start.
    const auto isOn = [&](int inAt) { return IsSet(inBits, inSide, PositionOf(inAt, last - inAt, 2 * inAt <= last)); };

    // Neighbouring pixels that are on are gathered into one run, so that a long side takes few
    // calls of PaintRect.
    for (int start = upright ? 0 : 1; start < end; ++start) {
        int stop = start;
        while (stop < end && isOn(stop))
            ++stop;
        const Rect run = upright ? MakeRect(h, v + start, h + 1, v + stop) : MakeRect(h + start, v, h + stop, v + 1);
        if (stop > start)
            PaintRect(&run);
        // The pixel at the stop is known to be off or past the end, so the loop's own increment
        // may step over it.
        start = stop;
    }
}

void DrawOneRing(const Rect& inRing, const RingBits& inBits)
{
    DrawSide(inRing, inBits, Side::kLeft);
    DrawSide(inRing, inBits, Side::kTop);
    // In a ring one pixel wide the right side is the same column as the left, and would add its
    // own bits to it. The bottom of a ring one pixel high is left out likewise.
    if (RectWidth(inRing) > 1)
        DrawSide(inRing, inBits, Side::kRight);
    if (RectHeight(inRing) > 1)
        DrawSide(inRing, inBits, Side::kBottom);
}

// The result is stored even where it is empty and the answer false. A negative inset makes the
// rectangle larger.
bool MyInsetRect(Rect* outRect, const Rect& inRect, int inInset)
{
    *outRect = MakeRect(inRect.left + inInset, inRect.top + inInset, inRect.right - inInset, inRect.bottom - inInset);
    return !EmptyRect(outRect);
}

// A pattern of one bit a pixel is the port's own: the pen takes a copy of its bits.
void SetPenToErasePat()
{
    // The case without a pattern sets just the colour, so it needs the solid pen that this leaves.
    PenNormal();
    const PixPatHandle pattern = SkPeekPortBackPixPat(GetSkGlobalsThePort());
    if (pattern == nullptr) {
        RGBColor background;
        GetBackColor(&background);
        RGBForeColor(&background);
    } else if (IsPixPatOwnedBySk(pattern)) {
        PenPat(reinterpret_cast<const Pattern*>(*(**pattern).patData));
    } else {
        PenPixPat(pattern);
    }
}

void ApplyPen(ThemeBrush inBrush, UInt8 inFlags, const Rect& inFrame)
{
    if (inBrush == 0)
        SetPenToErasePat();
    else
        PX_VERIFY(DataEngine::ApplyBrush(inBrush, true));
    // The pattern is aligned to the whole frame and not to the ring being drawn, so that rings
    // with the same flags share one origin.
    AlignPatToRect(GetSkGlobalsThePort(), inFlags & kAlignmentBits, inFrame);
}

}

FrameSpec::FrameSpec(ByteSpan inBytes)
{
    BigEndianReader reader(inBytes);
    const auto version = reader.Read<UInt16>();
    reader.Skip(sizeof(UInt16));
    fFrameFlags = reader.Read<UInt8>();
    fMinInset = reader.Read<SInt8>();
    reader.Skip(sizeof(SInt8));
    fMaxInset = reader.Read<SInt8>();
    fFaceColor = reader.Read<SInt16>();
    // The count comes from the data, so the loop also ends as soon as the reader has run out of
    // bytes.
    for (auto count = reader.Read<UInt16>(); count > 0 && reader.Ok(); --count) {
        // The order of the reads is the order of the bytes. It holds because a braced list is
        // evaluated from left to right, which the arguments of a call are not.
        fRings.push_back({ reader.Read<UInt8>(), reader.Read<SInt8>(), reader.Read<SInt16>(),
            version == kExtendedVersion ? RingBits { reader.Read<UInt32>(), reader.Read<UInt32>() }
                                        : ExtendFrameRing(reader.Read<UInt32>()) });
    }
    fIsVersionKnown = reader.Ok() && (version == kStandardVersion || version == kExtendedVersion);
}

OSStatus FrameSpec::GetBounds(const Rect& inRect, Rect* outBounds) const
{
    if (!fIsVersionKnown)
        return paramErr;
    // An empty result is no error here, so callers that draw have to test for it themselves.
    MyInsetRect(outBounds, inRect, fMinInset);
    return noErr;
}

bool FrameSpec::GetFaceRect(const Rect& inRect, Rect* outFace) const
{
    return MyInsetRect(outFace, inRect, fMaxInset);
}

OSStatus FrameSpec::Paint(const Rect& inRect, bool inWithFace, Ink inInk) const
{
    Rect area;
    PX_PROPAGATE(GetBounds(inRect, &area));
    // Without rings nothing is painted, not even a face that was asked for.
    if (EmptyRect(&area) || fRings.empty())
        return noErr;

    const StSaveColorPenState saved;
    PenNormal();
    // Background ink is set once for all the rings and the face, black ink is the normal pen as it
    // stands, and brushes are set anew for each ring.
    if (inInk == Ink::kBackground)
        SetPenToErasePat();
    for (const FrameRing& ring : fRings) {
        // The rings need not be sorted by inset, so one that finds no room does not end the loop.
        if (!MyInsetRect(&area, inRect, ring.inset))
            continue;
        if (inInk == Ink::kBrushes)
            ApplyPen(ring.color, ring.flags, inRect);
        DrawOneRing(area, ring.bits);
    }
    // The face starts one pixel inside the largest inset, which leaves a ring at that inset
    // uncovered. With an inset of 2, a frame from 0 to 20 has its face from 3 to 17.
    if (inWithFace && MyInsetRect(&area, inRect, fMaxInset + 1)) {
        if (inInk == Ink::kBrushes)
            ApplyPen(fFaceColor, fFrameFlags, inRect);
        PaintRect(&area);
    }
    return noErr;
}

OSStatus FrameSpec::ApplyBackground(const Rect& inRect) const
{
    Rect face;
    // A face without a colour or without room leaves the port's background as it is.
    if (!MyInsetRect(&face, inRect, fMaxInset + 1) || fFaceColor == 0)
        return noErr;
    PX_TRY(DataEngine::ApplyBrush(fFaceColor, false), "CantApplyBrush");
    if ((fFrameFlags & kAlignmentBits) != 0)
        AlignPatToRect(GetSkGlobalsThePort(), fFrameFlags, inRect);
    return noErr;
}

OSStatus FrameSpec::GetMask(const Rect& inRect, bool inWithFace, BitMap** outMask) const
{
    constexpr SInt32 kSpareBits = 15;
    Rect bounds;
    PX_PROPAGATE(GetBounds(inRect, &bounds));
    const SInt32 rowBytes = (std::max(RectWidth(bounds), 0) + kSpareBits) / CHAR_BIT;
    // The pixels must start out clear, because painting only sets those that are on. A rectangle
    // turned inside out by its insets counts as zero wide or high, and still yields a header.
    Owned<Ptr, DisposePtr> block(NewPtrClear(sizeof(BitMap) + rowBytes * std::max(RectHeight(bounds), 0)));
    PX_REQUIRE(block != nullptr, "GetFrameMask_AllocFailed", memFullErr);
    auto* mask = reinterpret_cast<BitMap*>(block.Get());
    *mask = { block.Get() + sizeof(BitMap), static_cast<SInt16>(rowBytes), bounds };

    Owned<GWorldPtr, DisposeGWorld> world;
    // The world draws straight into the block's pixels. It has the bounds of the frame itself, so
    // Paint can take the caller's rectangle unmoved.
    PX_REQUIRE(NewGWorldFromPtr(world.Out(), 1, &bounds, nullptr, nullptr, 0, mask->baseAddr, rowBytes) == noErr,
        "GetFrameMask_CantGetGWorld", memFullErr);
    // Paint draws in the current port. On return the port is restored before the world is disposed
    // of, as locals go in reverse order.
    const SavedPort port(world);
    Paint(inRect, inWithFace, Ink::kBlack);
    *outMask = reinterpret_cast<BitMap*>(block.Leak());
    return noErr;
}

bool FrameSpec::HitTest(const Rect& inRect, Point inPoint) const
{
    Rect area;
    if (GetBounds(inRect, &area) != noErr || !PtInRect(inPoint, &area))
        return false;
    if (GetFaceRect(inRect, &area) && PtInRect(inPoint, &area))
        return fFaceColor != 0;

    // The least distance to an edge is the inset of the ring that would hold the point; it is
    // negative outside the rectangle. In a rectangle from 0 to 20 both ways, the point h 5, v 2
    // has distances 5, 14, 2 and 17: inset 2, top side, position 3.
    const int distances[] = { inPoint.h - inRect.left, inRect.right - 1 - inPoint.h, inPoint.v - inRect.top,
        inRect.bottom - 1 - inPoint.v };
    const int inset = std::ranges::min(distances);
    const int left = distances[0] - inset, right = distances[1] - inset;
    const int top = distances[2] - inset, bottom = distances[3] - inset;
    // Upright sides are tried first, since they own the corners.
    const Side side = left == 0 ? Side::kLeft : right == 0 ? Side::kRight : bottom == 0 ? Side::kBottom : Side::kTop;
    const int position = left == 0 || right == 0 ? PositionOf(top, bottom, side == Side::kRight)
                                                 : PositionOf(left, right, side == Side::kTop);
    return std::ranges::any_of(
        fRings, [&](const FrameRing& inRing) { return inRing.inset == inset && IsSet(inRing.bits, side, position); });
}
