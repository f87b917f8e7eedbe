// Joined buttons, and the segments that are drawn as such.
#include "Appearance/Widgets/JoinedButton.h"
#include "Support/CallGuard.h"

namespace {

/// A segment's images use these states for the looks of one that is on.
enum : ThemeDrawState {
    kSegmentStateOn = 3,
    kSegmentStatePressedOn = 4,
    kSegmentStateInactiveOn = 5,
};

// Reduces a bit-field state to one state that the images know. The tests run in order of
// precedence, so a segment that is both inactive and pressed looks inactive. A state that is not a
// bit field passes through unchanged, and inOn then has no effect.
ThemeDrawState SegmentImageState(ThemeDrawState inState, bool inOn)
{
    if (!IsBitFieldState(inState))
        return inState;
    if ((inState & kThemeDrawStateBitInactive) != 0)
        return inOn ? ThemeDrawState { kSegmentStateInactiveOn } : kThemeStateInactive;
    // On or off makes no difference here, unlike for an inactive segment above: a disabled one
    // that is on gets the plain inactive image.
    if ((inState & kThemeDrawStateBitDisabled) != 0)
        return kThemeStateInactive;
    if ((inState & kThemeDrawStateBitPressedUp) != 0)
        return inOn ? ThemeDrawState { kSegmentStatePressedOn } : kThemeStatePressed;
    return inOn ? ThemeDrawState { kSegmentStateOn } : kThemeStateActive;
}

}

JoinedButton::JoinedButton(ThemeImageID inStartImageID, PxThemeSegmentSize inSize, ThemeDrawState inImageState,
    PxThemeSegmentPosition inPosition, bool inIsInRow, const ImageReports& inReports)
    : fPosition(inPosition)
    , fIsInRow(inIsInRow)
{
    const ThemeImageSize size = inSize == kPxThemeSegmentSizeSmall ? kThemeImageSizeSmall
        : inSize == kPxThemeSegmentSizeMini                        ? kThemeImageSizeMini
                                                                   : kThemeImageSizeNormal;
    // This is the order of the image ids and of the reports, not the order on screen: the end cap
    // is start id + 1 and comes before the middle, which is start id + 2. Reordering it would pair
    // images with the wrong members.
    const std::array images { &fStartCap, &fEndCap, &fMiddle, &fSeparator };
    for (size_t piece = 0; piece < images.size(); ++piece) {
        const auto id = static_cast<ThemeImageID>(inStartImageID + piece);
        CheckStatus(
            _ThemeImageCreate(id, size, inImageState, images[piece]->Out()), inReports[piece], __FILE__, __LINE__);
    }
}

bool JoinedButton::HasStartCap() const
{
    return fPosition == kPxThemeSegmentPositionFirst || fPosition == kPxThemeSegmentPositionOnly;
}

bool JoinedButton::HasEndCap() const
{
    return fPosition == kPxThemeSegmentPositionLast || fPosition == kPxThemeSegmentPositionOnly;
}

// Measures along the line of buttons, so the drawing code can work with offsets and lengths
// without asking about the direction again.
float JoinedButton::LengthOf(DwImageRef inImage) const
{
    const DwSize size = SizeOfImage(inImage);
    return fIsInRow ? size.width : size.height;
}

// The offset counts from the left of a row or the top of a column; across, an image keeps its own size.
void JoinedButton::DrawPiece(
    DwImageRef inImage, const Box& inBounds, float inOffset, float inLength, DwContextRef inContext) const
{
    const DwSize size = SizeOfImage(inImage);
    // Since y grows upward, a column's offset is taken down from the top edge. In a column from y
    // 0 to 100, a piece at offset 10 with length 20 covers y 70 to 90. In a row the image hangs
    // from the top edge instead.
    const Box piece = fIsInRow ? Box(inBounds.x + inOffset, inBounds.Top() - size.height, inLength, size.height)
                               : Box(inBounds.x, inBounds.Top() - inOffset - inLength, size.width, inLength);
    DwContextDrawImage(inContext, piece, inImage);
}

void JoinedButton::Draw(
    const Box& inBounds, PxThemeSegmentAdornment inAdornment, float inGap, DwContextRef inContext) const
{
    const float length = fIsInRow ? inBounds.w : inBounds.h;
    const float separator = SeparatorLength();
    // The leading separator lies outside the bounds, just before their start. That is the strip
    // which a neighbour that ends there leaves free through its gap. The trailing one lies inside
    // the bounds, at their end.
    if (!HasStartCap() && (inAdornment & kPxThemeSegmentAdornmentLeadingSeparator) != 0)
        DrawPiece(fSeparator, inBounds, -separator, separator, inContext);
    if (!HasEndCap() && (inAdornment & kPxThemeSegmentAdornmentTrailingSeparator) != 0)
        DrawPiece(fSeparator, inBounds, length - separator, separator, inContext);

    // Made after the separators and alive until the end of the method, so it spans the caps and
    // the middle but not the separators.
    const FocusRing ring(inContext, (inAdornment & kPxThemeSegmentAdornmentFocus) != 0, kDwFocusRingOrderingAbove,
        fPosition == kPxThemeSegmentPositionMiddle ? 0 : 1);
    // The middle takes what the ends leave. With a length of 100, a start cap of 5, no end cap and
    // a gap of 1, it runs from 5 to 99. The gap stays open even if no trailing separator was asked
    // for.
    const float start = HasStartCap() ? LengthOf(fStartCap) : 0;
    const float end = HasEndCap() ? LengthOf(fEndCap) : inGap;
    if (HasStartCap())
        DrawPiece(fStartCap, inBounds, 0, start, inContext);
    DrawPiece(fMiddle, inBounds, start, length - start - end, inContext);
    if (HasEndCap())
        DrawPiece(fEndCap, inBounds, length - end, end, inContext);
}

OSStatus _PxThemeDrawSegment(const PxRect* inRect, const PxThemeSegmentDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inRect);

    // Inset images are used at normal size only; an inset segment of another size gets the images
    // of the standard kind.
    const bool inset = inDrawInfo->kind == kPxThemeSegmentKindInset && inDrawInfo->size == kPxThemeSegmentSizeNormal;
    constexpr JoinedButton::ImageReports kReports {
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID, imageSize, state, &leftCapImage ) == 0 ",
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+1, imageSize, state, &rightCapImage ) == 0 ",
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+2, imageSize, state, &fillImage ) == 0 ",
        PX_REPORT_PREFIX "_ThemeImageCreate( startImageID+3, imageSize, state, &separatorImage ) == 0 ",
    };
    const JoinedButton segment(inset ? kThemeImageInsetSegmentLeft : kThemeImageSegmentLeft, inDrawInfo->size,
        SegmentImageState(inDrawInfo->state, inDrawInfo->value == kThemeButtonOn), inDrawInfo->position, true,
        kReports);
    // Has to be a named object that lives through Draw, because DrawPiece counts on y growing
    // upward.
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inRect);
    // Passing the separator's own length as the gap makes the trailing separator fill exactly the
    // room that the middle leaves.
    segment.Draw(*inRect, inDrawInfo->adornment, segment.SeparatorLength(), inContext);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawSegment(const PxRect* inBounds, const PxThemeSegmentDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    return _PxThemeDrawSegment(inBounds, inInfo, inContext, inOrientation);
}
PX_CATCH(memFullErr)
