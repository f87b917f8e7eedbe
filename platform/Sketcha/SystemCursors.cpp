// The system's cursors, built from areas.
#include "Sketcha/SystemCursors.h"

#include <cmath>
#include <numbers>

namespace Sketcha {

namespace {

// Builds each cursor from areas computed on demand instead of stored pictures. The shape functions
// work out the black marks and sometimes a white body, MakeCursor turns these into the data and
// mask bits, and SetCursorBits packs an area into rows. The lookup functions at the end map an ID
// to a shape and answer nullopt for one they do not know.
constexpr Point kMiddle { 7, 7 };
constexpr int kFramesPerTurn = 8;
// Frame 0 of the watch is watchCursor itself, so frames 1 to 7 take the IDs from here to -20715.
// The hands follow from -20714 to -20709 and the spinner from -20708 to -20701, so the ranges meet
// without overlapping.
constexpr SInt16 kSecondWatchFrameID = -20721;
constexpr SInt16 kFirstSpinnerFrameID = -20708;
constexpr SInt16 kFirstHandFrameID = -20714;
constexpr int kFingerCount = 5;
constexpr int kAllFingers = (1 << kFingerCount) - 1;
constexpr int kIndexFinger = 1;

/// Black marks with a white edge, on a white body.
Cursor MakeCursor(const Area& inMarks, Point inHotSpot, const Area& inBody = {})
{
    Cursor cursor { {}, {}, inHotSpot };
    SetCursorBits(cursor.data, inMarks);
    // A pixel in the mask but not in the data shows white, and one in neither is transparent.
    // Growing the marks by a pixel gives the edge that keeps them visible on a dark ground.
    SetCursorBits(cursor.mask, inMarks.Inset(-1, -1) | inBody);
    return cursor;
}

/// A ring with a hand at some eighth of a turn: the hand of a watch, or the two spokes of a spinner.
Cursor Dial(int inFrame, bool inIsWatch)
{
    constexpr PixelBox kFace { 1, 1, 14, 14 };
    constexpr double kHandLength = 5;
    // The watch hand turns 45 degrees a frame. The spinner's two spokes look the same after half a
    // turn, so its eight frames are 22.5 degrees apart.
    const double angle = inFrame * (inIsWatch ? 2 : 1) * std::numbers::pi / kFramesPerTurn;
    // The cosine is subtracted because y points down. For watch frame 2 the angle is 90 degrees
    // and the tip lies at 7 + 5 = 12 across and 7 down, at three o'clock.
    const auto tip = [angle](double inLength) {
        return SkPointMake(
            kMiddle.h + std::lround(inLength * std::sin(angle)), kMiddle.v - std::lround(inLength * std::cos(angle)));
    };
    const Area face = Area::RoundRect(kFace, kCursorSide, kCursorSide);
    const Area hand = Area::Stroke(tip(inIsWatch ? 0 : -kHandLength), tip(kHandLength), { 1, 1 });
    return MakeCursor((face - face.Inset(1, 1)) | hand, kMiddle, face);
}

// The outline lies just outside the body: for a body starting at column 4 it is column 3, and
// MakeCursor puts the white edge in column 2.
Cursor Outlined(const Area& inBody, Point inHotSpot)
{
    return MakeCursor(inBody.Inset(-1, -1) - inBody, inHotSpot, inBody);
}

/// One bit for each finger that is raised, from the index finger to the little one and then the thumb.
Cursor Hand(int inRaised, Point inHotSpot = kMiddle)
{
    constexpr int kThumb = kFingerCount - 1;
    // The square strip over the rounded palm fills its upper corners, so the outer fingers join it
    // without a notch.
    Area body = Area::RoundRect({ 4, 8, 15, 15 }, 4, 4) | PixelBox { 4, 8, 15, 10 };
    // A raised finger starts at row 1 and a folded one at row 6. They are 2 wide and 3 apart, and
    // the free column between neighbours is filled by the outline.
    for (int finger = 0; finger < kThumb; ++finger)
        body = body | PixelBox { 4, inRaised >> finger & 1 ? 1 : 6, 6, 8 }.Offset(3 * finger, 0);
    // These are points, vertical first: the thumb runs from column 1, row 7 to column 4, row 11.
    if (inRaised >> kThumb & 1)
        body = body | Area::Stroke({ 7, 1 }, { 11, 4 }, { 2, 2 });
    return Outlined(body, inHotSpot);
}

/// A bar with an arrow toward either side or both.
Cursor Resizer(bool inIsVertical, bool inGoesBack, bool inGoesForth)
{
    const auto isMarked = [=](int inX, int inY) {
        const int along = inIsVertical ? inY - kMiddle.v : inX - kMiddle.h;
        const int across = std::abs(inIsVertical ? inX - kMiddle.h : inY - kMiddle.v);
        // The middle line is marked in full as the bar. Other pixels on a side without an arrow
        // stay clear.
        if (along == 0 || !(along < 0 ? inGoesBack : inGoesForth))
            return along == 0;
        // The shaft is one pixel wide. The head starts 3 from the middle, where it reaches 3 to
        // either side, and narrows to a point at 6.
        return across == 0 || (std::abs(along) >= 3 && std::abs(along) + across <= 6);
    };
    return MakeCursor(Area::Where({ 1, 1, 14, 14 }, isMarked), kMiddle);
}

Cursor NotAllowed()
{
    const Area disc = Area::RoundRect({ 1, 1, 15, 15 }, kCursorSide, kCursorSide);
    const Area ring = disc - Area::RoundRect({ 3, 3, 13, 13 }, kCursorSide, kCursorSide);
    // The disc serves as the body, so the gaps between ring and stroke are white rather than
    // transparent.
    return MakeCursor(ring | Area::Stroke({ 3, 3 }, { 11, 11 }, { 2, 2 }), kMiddle, disc);
}

Cursor Poof()
{
    const auto puff = [](int inX, int inY) {
        return Area::RoundRect(PixelBox { 0, 0, 7, 7 }.Offset(inX, inY), kCursorSide, kCursorSide);
    };
    // The puffs are united before they are outlined, so no lines show where they overlap.
    return Outlined(puff(1, 6) | puff(4, 2) | puff(8, 5) | puff(5, 7), kMiddle);
}

}

void SetCursorBits(Bits16& outBits, const Area& inArea)
{
    for (int y = 0; y < kCursorSide; ++y) {
        // Each row is cleared first because its bits are only ever added. Parts of the area
        // outside the square are dropped.
        outBits[y] = 0;
        for (int x = 0; x < kCursorSide; ++x)
            outBits[y] |= inArea.Contains(x, y) ? CursorBit(x) : 0;
    }
}

Cursor ArrowCursor()
{
    // Row 1 holds one pixel and row 8 eight, which makes the slanted side. The hot spot is the tip
    // at 1, 1.
    const Area head = Area::Where({ 1, 1, 9, 10 }, [](int inX, int inY) { return inX <= inY; });
    return MakeCursor(head | Area::Stroke({ 9, 4 }, { 14, 6 }, { 1, 2 }) | PixelBox { 1, 10, 3, 11 }, { 1, 1 });
}

std::optional<Cursor> SystemCursor(SInt16 inID)
{
    const auto boxes = [](std::initializer_list<PixelBox> inBoxes) { return Area(std::span(inBoxes)); };
    if (inID == iBeamCursor)
        return MakeCursor(boxes({ { 7, 2, 8, 14 }, { 5, 1, 10, 2 }, { 5, 14, 10, 15 } }), kMiddle);
    if (inID == crossCursor)
        return MakeCursor(boxes({ { 7, 1, 8, 14 }, { 1, 7, 14, 8 } }), kMiddle);
    if (inID == plusCursor)
        return MakeCursor(boxes({ { 6, 2, 9, 13 }, { 2, 6, 13, 9 } }), kMiddle);
    if (inID == watchCursor)
        return Dial(0, true);
    // The first hand, -20714, would come out as frame 8 and is kept out by the upper limit.
    if (const int frame = inID - kSecondWatchFrameID + 1; frame > 0 && frame < kFramesPerTurn)
        return Dial(frame, true);
    if (const int frame = inID - kFirstSpinnerFrameID; frame >= 0 && frame < kFramesPerTurn)
        return Dial(frame, false);
    return std::nullopt;
}

std::optional<Cursor> CountingHandCursor(SInt16 inID)
{
    const int count = inID - kFirstHandFrameID;
    // A count of 3 gives the bits 0b111, the first three fingers from the index finger on; 5 adds
    // the thumb, and 0 is a fist.
    return count >= 0 && count <= kFingerCount ? std::optional(Hand((1 << count) - 1)) : std::nullopt;
}

std::optional<Cursor> ServiceCursor(TessidCursor inCursor)
{
    switch (inCursor) {
    case kTessidNotAllowed: return NotAllowed();
    case kTessidClosedHand: return Hand(0);
    case kTessidOpenHand: return Hand(kAllFingers);
    // The hot spot is row 1, column 4, at the top of the raised index finger.
    case kTessidPointingHand: return Hand(kIndexFinger, { 1, 4 });
    case kTessidResizeLeft:
    case kTessidResizeRight:
    // Each direction is dropped only for the opposite single arrow: resizing left goes back but
    // not forth, while the two-way cursor differs from both and keeps both arrows.
    case kTessidResizeLeftRight: return Resizer(false, inCursor != kTessidResizeRight, inCursor != kTessidResizeLeft);
    case kTessidResizeUp:
    case kTessidResizeDown:
    case kTessidResizeUpDown: return Resizer(true, inCursor != kTessidResizeDown, inCursor != kTessidResizeUp);
    case kTessidCross: return SystemCursor(crossCursor);
    case kTessidPoof: return Poof();
    default: return std::nullopt;
    }
}

}
