// The inline holes of an edit record: the text that an input method composes lives in the record, drawn with the
// highlight styles that the input method asks for, and each update replaces it piece by piece until it is
// confirmed.

#include "TextEdit/TextEditInternal.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/RangeArrays.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/TextServices.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// ReserveHole and TEStartNewInlineHole give this kind to a hole, and FindInlineInputHole looks for
// it whoever the owner is.
constexpr UInt32 kInlineInputHoleKind = 1;
constexpr SInt16 kFindWordForInlineInput = 16;
// Spare bytes in a newly allocated highlight block, so that a later update with a few more ranges
// fits without another allocation.
constexpr Size kHiliteRangeSlack = 256;

// Both signs count as a caret, because DoUpdateActiveInputArea asks before
// TECalculateHiliteNotInUpdateSubrange has turned negative styles positive.
bool IsCaretStyle(SInt16 inStyle)
{
    return inStyle == kTSMHiliteCaretPosition || inStyle == -kTSMHiliteCaretPosition;
}

SInt32 HoleLength(const TEInlineHoleRec& inHole)
{
    return inHole.fInlineHoleEnd - inHole.fInlineHoleBegin;
}

// The pointer leads into the vector itself: a write through it changes the caller's array, and
// resizing the vector would leave it dangling.
TextRange* RangesOf(std::vector<UInt8>& ioArray)
{
    return reinterpret_cast<TextRange*>(ioArray.data() + kTextRangeArrayHeader);
}

// The count comes from the array's own header, not from the vector's size, so the array must first
// have passed the check in LongestTextDuring.
SInt16 CountOf(const std::vector<UInt8>& inArray)
{
    return reinterpret_cast<const TextRangeArray*>(inArray.data())->fNumOfRanges;
}

/// The pairs of old and new ranges that an update-range array holds; an odd last range is no pair.
SInt16 PairsOf(const std::vector<UInt8>& inArray)
{
    return static_cast<SInt16>(CountOf(inArray) / 2);
}

/// The state that the steps of one update share.
struct UpdateState {
    TEHandle te;
    TEInlineHoleRec* hole;
    std::span<const UInt8> text;
    // How many bytes at the start of the text are confirmed, from 0 to the text's size; the
    // caller's -1 has been resolved by now.
    SInt32 fixLen;
    // The caller's arrays, changed in place: old update ranges are clamped, highlight ranges are
    // moved to record offsets and their negative styles made positive.
    InlineUpdateRanges& ranges;
    // Where the redraw starts; after several replacements it is the place of the last one made.
    SInt32 recalcStart = 0;
    // Bytes removed less bytes inserted, so growth is negative: three bytes replaced by five add
    // -2.
    SInt32 recalcDelta = 0;
    /// memFullErr once a slice of the new text could not be inserted.
    OSErr err = noErr;
};

TextRegionRange RangeOf(SInt32 inStart, SInt32 inEnd)
{
    return { inStart, inEnd };
}

/// Selects the range, deletes it and inserts a slice of the new text in its place.
void TE_ReplaceText(UpdateState& ioState, SInt32 inHoleBegin, SInt32 inHoleEnd, SInt32 inBegin, SInt32 inEnd)
{
    const TEHandle hTE = ioState.te;
    Rec(hTE).selStart = static_cast<SInt16>(inHoleBegin);
    Rec(hTE).selEnd = static_cast<SInt16>(inHoleEnd);
    bool clearNull = false;
    ioState.recalcDelta += DeleteSelection(hTE, &clearNull, nullptr);
    // The pairs are applied from the last to the first, so the final call leaves the lowest
    // changed offset here and the redraw covers every replacement.
    ioState.recalcStart = inHoleBegin;
    // An empty slice makes the replacement a plain deletion.
    if (inEnd <= inBegin)
        return;
    const bool styled = IsStyledText(Rec(hTE));
    const StScrpHandle null = styled ? NullScrap(hTE) : nullptr;
    std::optional<ScrpSTElement> style;
    // The style is copied out of the scrap's handle, since a pointer into a relocatable block
    // could go stale when the paste allocates memory.
    if (null != nullptr && (**null).scrpNStyles > 0)
        style = (**null).scrpStyleTab[0];
    const SInt16 inserted = PasteText(ioState.text.data() + inBegin, static_cast<SInt16>(inEnd - inBegin),
        style ? 1 : 0, style ? &*style : nullptr, kIgnoreKeyScript, hTE);
    // The deletion is not undone here: the failure is kept for the caller, the later steps still
    // run, and the difference counts the removed bytes alone.
    if (inserted == 0)
        ioState.err = memFullErr;
    ioState.recalcDelta -= inserted;
    if (styled)
        InvalidateNullScrap(hTE);
}

// Answers whether the record must be redrawn. Without update ranges the whole hole gives way to
// the whole text; with them only the paired slices change, and an empty array changes nothing.
bool TEUpdateTextWithInput(UpdateState& ioState)
{
    TEInlineHoleRec& hole = *ioState.hole;
    ioState.recalcStart = hole.fInlineHoleEnd;
    if (!ioState.ranges.update) {
        TE_ReplaceText(
            ioState, hole.fInlineHoleBegin, hole.fInlineHoleEnd, 0, static_cast<SInt32>(ioState.text.size()));
        return true;
    }
    // From the last pair to the first, so that the earlier old offsets stay where they were.
    TextRange* pairs = RangesOf(*ioState.ranges.update);
    // With a hole at 10 and old ranges 1-2 and 4-5, the bytes at 14-15 are replaced first, so
    // 11-12 still names the right bytes whatever length the later slice had.
    for (SInt16 pair = static_cast<SInt16>(PairsOf(*ioState.ranges.update) - 1); pair >= 0; --pair) {
        const TextRange& old = pairs[pair * 2];
        const TextRange& replacement = pairs[pair * 2 + 1];
        // The old range counts from the hole's start and needs its offset added; the replacement
        // range counts from the start of the new text.
        TE_ReplaceText(ioState, hole.fInlineHoleBegin + old.fStart, hole.fInlineHoleBegin + old.fEnd,
            replacement.fStart, replacement.fEnd);
    }
    // Any range asks for a redraw, a lone one too, though only pairs change the text.
    return CountOf(*ioState.ranges.update) > 0;
}

// Forces the old ranges into the hole as it is before the text changes: in a hole of 4 bytes, 2-9
// becomes 2-4. LongestTextDuring clamps the same way, so the lengths it worked out match what is
// really deleted. The replacement ranges are left alone, as it has already refused those outside
// the text.
void TEFilterOldUpdateRanges(const UpdateState& inState)
{
    if (!inState.ranges.update)
        return;
    const SInt32 length = HoleLength(*inState.hole);
    TextRange* pairs = RangesOf(*inState.ranges.update);
    for (SInt16 pair = 0; pair < PairsOf(*inState.ranges.update); ++pair) {
        TextRange& old = pairs[pair * 2];
        if (!PX_CHECK_AS(0 <= old.fStart, "(0L <= oldRange->fStart)"))
            old.fStart = 0;
        if (!PX_CHECK_AS(old.fStart <= length,
                "(oldRange->fStart <= (inlineHole->fInlineHoleEnd - inlineHole->fInlineHoleBegin))"))
            old.fStart = length;
        if (!PX_CHECK_AS(0 <= old.fEnd, "(0L <= oldRange->fEnd)"))
            old.fEnd = 0;
        if (!PX_CHECK_AS(
                old.fEnd <= length, "(oldRange->fEnd <= (inlineHole->fInlineHoleEnd - inlineHole->fInlineHoleBegin))"))
            old.fEnd = length;
    }
}

/// Where the old highlight must be erased from; it is erased from there to the hole's end.
SInt32 TERemoveUpdateRangeHilite(const UpdateState& inState)
{
    const TEHandle hTE = inState.te;
    TEInlineHoleRec& hole = *inState.hole;
    SInt32 destroyed = hole.fInlineHoleBegin;
    // An empty array changes no text, so nothing is erased and the old highlight counts as intact
    // up to the hole's end.
    if (inState.ranges.update && CountOf(*inState.ranges.update) == 0) {
        destroyed = hole.fInlineHoleEnd;
    } else if (inState.ranges.update && Rec(hTE).just == teFlushLeft) {
        // The first pair has the lowest old start, because LongestTextDuring accepts pairs only in
        // ascending order. With another justification an edit can move text that stands before it
        // on the line, so there the whole hole keeps its place as the part to erase.
        const SInt32 start = hole.fInlineHoleBegin + RangesOf(*inState.ranges.update)[0].fStart;
        SInt16 wordStart = 0, wordEnd = 0;
        CallTEFindWord(static_cast<SInt16>(start), kFindWordForInlineInput, hTE, &wordStart, &wordEnd);
        // A change inside a word takes in the word before it as well. If the change is at 12 and
        // its word starts at 10, the second search asks at 9 and the erasing starts where that
        // word does.
        if (wordStart != start && wordStart > 0)
            CallTEFindWord(static_cast<SInt16>(wordStart - 1), kFindWordForInlineInput, hTE, &wordStart, &wordEnd);
        destroyed = wordStart;
        // A highlight range is not cut in two: with a range 8-14 and an erasing point of 10, the
        // point moves back to 8. The ranges already hold record offsets here, moved by
        // DoUpdateActiveInputArea.
        if (destroyed > hole.fInlineHoleBegin && inState.ranges.hilite) {
            const TextRange* ranges = RangesOf(*inState.ranges.hilite);
            for (SInt16 index = 0; index < CountOf(*inState.ranges.hilite); ++index) {
                if (ranges[index].fHiliteStyle >= 0 && ranges[index].fStart < destroyed
                    && destroyed < ranges[index].fEnd)
                    destroyed = ranges[index].fStart;
            }
        }
        if (destroyed <= hole.fInlineHoleBegin)
            destroyed = hole.fInlineHoleBegin;
    }
    // Highlighting toggles, so drawing the same range once more with the hole's old styles erases
    // it. This has to happen while the old text and offsets are still in place.
    if (destroyed != hole.fInlineHoleEnd)
        DoTSMHilite(hTE, &hole, destroyed, hole.fInlineHoleEnd);
    return destroyed;
}

/// The part of the new highlight before where the old one was erased, which still shows the old one.
bool TECalculateHiliteNotInUpdateSubrange(
    const UpdateState& inState, SInt32 inDestroyed, SInt32 inNewBegin, TextRegionRange* outRange)
{
    // Without highlight ranges the whole unconfirmed text counts as highlighted, so the stale part
    // runs from its start to where the erasing began.
    if (!inState.ranges.hilite) {
        *outRange = RangeOf(inNewBegin, inDestroyed);
        return outRange->fStart < outRange->fEnd;
    }
    // The ends start out swapped on purpose, so that the minimum and maximum below can only widen
    // the span towards real ranges.
    TextRegionRange span = RangeOf(inDestroyed, inNewBegin);
    TextRange* ranges = RangesOf(*inState.ranges.hilite);
    for (SInt16 index = 0; index < CountOf(*inState.ranges.hilite); ++index) {
        TextRange& range = ranges[index];
        if (range.fHiliteStyle < 0)
            range.fHiliteStyle = static_cast<SInt16>(-range.fHiliteStyle);
        // A caret position paints no highlight and must not widen the span.
        if (range.fHiliteStyle != kTSMHiliteCaretPosition) {
            span.fStart = std::min(span.fStart, range.fStart);
            span.fEnd = std::max(span.fEnd, range.fEnd);
        }
    }
    // With the erasing point at 20, the new start at 12 and ranges 12-16 and 16-25, the span grows
    // to 12-25 and is cut to 12-20. When no range starts before the erasing point the span is made
    // empty and the answer is false.
    if (span.fStart < inDestroyed)
        span.fEnd = std::min(span.fEnd, inDestroyed);
    else
        span.fEnd = span.fStart;
    *outRange = span;
    return span.fStart < span.fEnd;
}

// The hole keeps its own copy of the ranges, which must stay available for highlighting after the
// caller's array is gone.
void TESaveHiliteInfoForDraw(TEInlineHoleRec& ioHole, const std::optional<std::vector<UInt8>>& inHilite)
{
    if (!inHilite || CountOf(*inHilite) == 0) {
        // Only the count is cleared; the block stays with the hole for the next update.
        if (ioHole.fHiliteRange != nullptr && ioHole.fHiRangeSize > 0)
            reinterpret_cast<TextRangeArray*>(*ioHole.fHiliteRange)->fNumOfRanges = 0;
        return;
    }
    const auto size = static_cast<Size>(kTextRangeArrayHeader + CountOf(*inHilite) * sizeof(TextRange));
    // The block is replaced only when it is too small, so it never shrinks while the hole lives.
    if (size > ioHole.fHiRangeSize) {
        if (ioHole.fHiRangeSize > 0)
            DisposeHandle(ioHole.fHiliteRange);
        ioHole.fHiliteRange = NewHandle(size + kHiliteRangeSlack);
        // A size of 0 goes with a null handle after a failed allocation; TERemoveInlineHole tests
        // the size, so it will not dispose of the old block a second time.
        ioHole.fHiRangeSize = ioHole.fHiliteRange != nullptr ? static_cast<SInt32>(size + kHiliteRangeSlack) : 0;
        if (ioHole.fHiliteRange == nullptr)
            return;
    }
    std::memcpy(*ioHole.fHiliteRange, inHilite->data(), static_cast<size_t>(size));
}

// The order matters: the old highlight is erased with the hole's old offsets and styles, then the
// text is replaced and redrawn, then the hole takes its new offsets and styles, and last the new
// highlight is drawn. Moving the hole earlier would toggle the wrong bytes and leave traces of the
// old highlight.
void TEUpdateInputAreaTextAndHilite(UpdateState& ioState)
{
    const TEHandle hTE = ioState.te;
    TEInlineHoleRec& hole = *ioState.hole;
    const auto textSize = static_cast<SInt32>(ioState.text.size());
    // The difference may already hold a selection deleted by FindOrStartHole; the check further
    // down must compare this step's change alone.
    const SInt32 previousDelta = ioState.recalcDelta;
    const SInt32 oldEnd = hole.fInlineHoleEnd;
    ioState.recalcStart = hole.fInlineHoleEnd;
    // A selection deleted earlier needs a redraw even when this update changes no text.
    bool needRecalcDraw = ioState.recalcDelta != 0;
    const SInt32 newBegin = hole.fInlineHoleBegin + ioState.fixLen;
    const SInt32 newEnd = hole.fInlineHoleBegin + textSize;

    TEFilterOldUpdateRanges(ioState);
    SInt32 destroyed = TERemoveUpdateRangeHilite(ioState);
    // The call stands on the left so that it is made in every case; with the operands swapped, a
    // redraw already due would skip the replacement of the text.
    needRecalcDraw = TEUpdateTextWithInput(ioState) || needRecalcDraw;
    if (needRecalcDraw)
        RecalDraw(hTE, static_cast<SInt16>(ioState.recalcStart), static_cast<SInt16>(ioState.recalcDelta), true, false);
    // The confirmed text loses what is left of its old highlight. With the hole at 10, 4 bytes
    // confirmed and the erasing point at 17, 10-14 is toggled and the point stays; with the point
    // at 12, 10-12 is toggled and the point moves to 14, where the unconfirmed text starts.
    if (ioState.fixLen != 0) {
        DoTSMHilite(hTE, &hole, hole.fInlineHoleBegin, std::min(newBegin, destroyed));
        destroyed = std::max(newBegin, destroyed);
    }
    // For a hole 10-13 that takes five bytes the new end is 15: the end moves by 2 and the
    // difference changes by -2.
    PX_CHECK_AS((newEnd - oldEnd) == -(ioState.recalcDelta - previousDelta),
        "(newInlineHoleEnd - inlineHole->fInlineHoleEnd) == -(recalcDelta - prvRecalcDelta)");
    // With all the text confirmed there is nothing left to highlight. The hole still moves, to an
    // empty range after the text, because the caller reads its offsets before removing it.
    if (ioState.fixLen == textSize) {
        hole.fInlineHoleBegin = newBegin;
        hole.fInlineHoleEnd = newEnd;
        return;
    }
    TextRegionRange stale {};
    const bool adjust = TECalculateHiliteNotInUpdateSubrange(ioState, destroyed, newBegin, &stale);
    // The first toggle erases the stale part with the old styles; the same range is toggled again
    // below, once the hole holds the new styles, to draw it anew.
    if (adjust)
        DoTSMHilite(hTE, &hole, stale.fStart, stale.fEnd);
    hole.fInlineHoleBegin = newBegin;
    hole.fInlineHoleEnd = newEnd;
    TESaveHiliteInfoForDraw(hole, ioState.ranges.hilite);
    if (adjust)
        DoTSMHilite(hTE, &hole, stale.fStart, stale.fEnd);
    // This part was erased before the text changed, so a single toggle draws it.
    if (destroyed != newEnd)
        DoTSMHilite(hTE, &hole, destroyed, newEnd);
}

// The range to keep in view is the caller's pin, counted from the hole's new start, or else the
// caret, or else the hole's end. In the last case the hole's end is also stored as the caret
// position.
TextRegionRange TEGetInlineHolePinLimits(TEHandle inTE, const TEInlineHoleRec& inHole, const TextRange* inPin)
{
    TEDispatchRec& dispatch = Dispatch(inTE);
    if (inPin != nullptr)
        return RangeOf(inHole.fInlineHoleBegin + inPin->fStart, inHole.fInlineHoleBegin + inPin->fEnd);
    if (dispatch.fCaretStatus != 0)
        return RangeOf(dispatch.fCaretPosition, dispatch.fCaretPosition);
    dispatch.fCaretPosition = inHole.fInlineHoleEnd;
    return RangeOf(inHole.fInlineHoleEnd, inHole.fInlineHoleEnd);
}

// Hole offsets are 32 bits wide while the drawing calls take 16; limiting them to the text's
// length makes the narrowing lossless.
SInt16 ClampToText(TEHandle inTE, SInt32 inOffset)
{
    return static_cast<SInt16>(std::clamp<SInt32>(inOffset, 0, Rec(inTE).teLength));
}

void TEPinScrollInlineHole(TEHandle inTE, const TextRegionRange& inPin)
{
    const SInt16 pinStart = ClampToText(inTE, inPin.fStart);
    const SInt16 pinEnd = ClampToText(inTE, inPin.fEnd);
    // The line index counts from 0 and the height call takes lines counted from 1.
    const SInt32 line = Offset2LineIndex(pinStart, true, inTE) + 1;
    const SInt32 lineHeight = TEGetHeight(line, line, inTE);
    Point start {};
    Offset2Point(pinStart, 1, true, &start, inTE);
    // The point lies at the bottom of its line, so the top is found by going up one line height.
    // The rectangle has no width until the pin's other end is added.
    Rect pin { static_cast<SInt16>(start.v - lineHeight), start.h, start.v, start.h };
    if (pinStart != pinEnd) {
        Point end {};
        Offset2Point(pinEnd, 1, true, &end, inTE);
        pin.right = end.h;
        pin.bottom = end.v;
    }
    const Rect& view = Rec(inTE).viewRect;
    SInt32 dh = 0, dv = 0;
    // A negative distance moves the text left: a view ending at 200 and a pin ending at 230 give
    // -30.
    if (view.right < pin.right)
        dh = view.right - pin.right;
    if (view.left > pin.left)
        dh += view.left - pin.left;
    if (view.bottom < pin.bottom) {
        const SInt32 viewHeight = view.bottom - view.top;
        // A single line taller than its view could never fit, so the excess is forgiven: with a
        // view of 0-10 and a line of 14 whose bottom is at 14, the distance is 10 - 14 + 4 = 0 and
        // nothing scrolls.
        const SInt32 adjust = Rec(inTE).nLines <= 1 && viewHeight < lineHeight ? lineHeight - viewHeight : 0;
        dv = view.bottom - pin.bottom + adjust;
    }
    if (view.top > pin.top)
        dv += view.top - pin.top;
    if (dh == 0 && dv == 0)
        return;
    // The caret is hidden so that its image does not move along with the text, and shown again
    // only if it was on.
    const bool caretOn = IsCaretOn(Rec(inTE));
    if (caretOn)
        HideCaret(inTE);
    DoScroll(static_cast<SInt16>(dh), static_cast<SInt16>(dv), true, inTE);
    if (caretOn)
        ShowCaret(inTE);
}

/// Whether an update asks for something the record can do: a fix length within the text, ranges that fit their
/// arrays, new update ranges within the text that make the hole as long as the text, and a result within the
/// record's limit. Answers the longest that the record's text grows to while the slices replace their ranges, or
/// nothing for an update that is not sound.
std::optional<SInt32> LongestTextDuring(TEHandle inTE, std::span<const UInt8> inText, SInt32 inFixLen,
    const InlineUpdateRanges& inRanges, ComponentInstance inContext, UInt32 inHoleID)
{
    const auto textSize = static_cast<SInt32>(inText.size());
    // A fix length of -1 stands for the whole text, so it is the one negative value let through.
    if (textSize > kTEMaxLength || inFixLen < -1 || inFixLen > textSize)
        return std::nullopt;
    // The arrays are checked before any count or range is read from them.
    if ((inRanges.update && !IsWholeRangeArray(*inRanges.update))
        || (inRanges.hilite && !IsWholeRangeArray(*inRanges.hilite))
        || (inRanges.clauses && !IsWholeOffsetArray(*inRanges.clauses)))
        return std::nullopt;
    const TERec& te = Rec(inTE);
    // Without a hole the selection is replaced by an empty one, which the update ranges then index.
    const TEInlineHoleRec* hole = TEFindInlineHoleByOwner(inTE, inContext, inHoleID);
    const SInt32 holeLength = hole != nullptr ? HoleLength(*hole) : 0;
    const SInt32 kept = te.teLength - (hole != nullptr ? holeLength : te.selEnd - te.selStart);
    // In a text of 50 with a hole of 6, 44 bytes are kept. Without update ranges a new text of 8
    // gives 52; with them the count starts from the full 50 and follows the pairs.
    SInt32 length = kept + (inRanges.update ? holeLength : textSize);
    SInt32 longest = length;
    if (inRanges.update) {
        const auto* pairs = reinterpret_cast<const TextRange*>(inRanges.update->data() + kTextRangeArrayHeader);
        // The pairs are applied from the last to the first: their old ranges must follow each other in the hole.
        SInt32 nextStart = holeLength;
        for (SInt16 pair = static_cast<SInt16>(PairsOf(*inRanges.update) - 1); pair >= 0; --pair) {
            const TextRange& old = pairs[pair * 2];
            const TextRange& replacement = pairs[pair * 2 + 1];
            if (replacement.fStart < 0 || replacement.fEnd > textSize || replacement.fStart > replacement.fEnd)
                return std::nullopt;
            const SInt32 oldStart = std::clamp<SInt32>(old.fStart, 0, holeLength);
            const SInt32 oldEnd = std::clamp<SInt32>(old.fEnd, 0, holeLength);
            // Touching ranges are accepted, overlapping or descending ones are not, since a
            // replacement would then shift or remove bytes that an earlier pair still has to name.
            if (oldStart > oldEnd || oldEnd > nextStart)
                return std::nullopt;
            nextStart = oldStart;
            length += (replacement.fEnd - replacement.fStart) - (oldEnd - oldStart);
            // The text can be longer halfway than at the end: from 50, a last pair that puts 6
            // bytes for 2 gives 54, and a first pair that puts 1 for 5 returns to 50. Room is
            // needed for 54.
            longest = std::max(longest, length);
        }
        // The hole takes the new text's length: ranges that make it otherwise would leave the hole, and the
        // caret within it, past the text that it holds.
        if (length - kept != textSize)
            return std::nullopt;
    }
    if (length > kTEMaxLength || length < 0)
        return std::nullopt;
    return longest;
}

/// Links an empty hole at the selection's start, which the hole of the update then reuses.
bool ReserveHole(TEHandle inTE, ComponentInstance inContext, UInt32 inHoleID)
{
    TEInlineHoleRec* hole = nullptr;
    const SInt16 start = Rec(inTE).selStart;
    if (TENewInlineHole(inTE, inContext, start, inHoleID, kInlineInputHoleKind, &hole) != noErr)
        return false;
    // The hole starts before the selection's end, so the shift that follows the deletion leaves it
    // where it is.
    hole->fInlineHoleBegin = hole->fInlineHoleEnd = start;
    return true;
}

/// Step 3 of an update: the owner's hole, made when it has none, after the selection that it replaces is deleted.
TEInlineHoleRec* FindOrStartHole(
    TEHandle inTE, ComponentInstance inContext, UInt32 inHoleID, SInt32* ioRecalcDelta, bool* outShifted)
{
    // A hole that the owner already has is used as it stands, and the selection is not deleted
    // then.
    TEInlineHoleRec* hole = TEFindInlineHoleByOwner(inTE, inContext, inHoleID);
    if (hole != nullptr)
        return hole;
    TERec& te = Rec(inTE);
    if (te.selStart != te.selEnd) {
        // The highlight is turned off while the offsets still describe it.
        TurnSelectionOnOff(false, inTE);
        RemoveInlineHolesInRange(inTE, te.selStart, te.selEnd);
        // The hole's record is made before the selection goes, so that an update without memory deletes nothing.
        if (Dispatch(inTE).fInlineHoleList == nullptr && !ReserveHole(inTE, inContext, inHoleID)) {
            TurnSelectionOnOff(true, inTE);
            return nullptr;
        }
        *outShifted = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selStart, false);
        bool clearNull = false;
        *ioRecalcDelta += DeleteSelection(inTE, &clearNull, nullptr);
        Rec(inTE).selEnd = Rec(inTE).selStart;
    }
    // The error code can be ignored, because the hole's pointer is set to null when the call
    // fails.
    TEStartNewInlineHole(inTE, inContext, inHoleID, &hole);
    return hole;
}

}

TEInlineHoleRec* FindInlineInputHole(TEHandle inTE)
{
    for (TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList; hole != nullptr; hole = hole->fNext) {
        if (hole->fInlineHoleKind == kInlineInputHoleKind)
            return hole;
    }
    return nullptr;
}

TEInlineHoleRec* TEFindInlineHoleByOwner(TEHandle inTE, ComponentInstance inContext, UInt32 inHoleID)
{
    for (TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList; hole != nullptr; hole = hole->fNext) {
        if (hole->fInlineHoleOwner == inContext && hole->fInlineHoleID == inHoleID)
            return hole;
    }
    return nullptr;
}

// The range includes its start but not its end, and a hole that surrounds it counts too. A hole
// 10-15 is found by 12-13, by the empty range 12-12 and by 15-20, which its end touches, but not
// by 5-10.
TEInlineHoleRec* TEFindInlineHoleByRange(TEHandle inTE, SInt32 inStart, SInt32 inEnd)
{
    for (TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList; hole != nullptr; hole = hole->fNext) {
        const bool beginIn = hole->fInlineHoleBegin >= inStart && hole->fInlineHoleBegin < inEnd;
        const bool endIn = hole->fInlineHoleEnd >= inStart && hole->fInlineHoleEnd < inEnd;
        const bool around = hole->fInlineHoleBegin <= inStart && inEnd < hole->fInlineHoleEnd;
        if (beginIn || endIn || around)
            return hole;
    }
    return nullptr;
}

TEInlineHoleRec* TEFindLastInlineHole(TEHandle inTE)
{
    TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList;
    while (hole != nullptr && hole->fNext != nullptr)
        hole = hole->fNext;
    return hole;
}

// Relies on the holes being linked in ascending order. An empty hole exactly at the offset is
// passed over, so a hole just started at the insertion point is not shifted by the text going into
// it; a hole 10-14 is still found for offset 10.
TEInlineHoleRec* TEFindInlineHoleBeyondOffset(TEHandle inTE, SInt32 inOffset)
{
    TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList;
    while (hole != nullptr && hole->fInlineHoleBegin < inOffset)
        hole = hole->fNext;
    if (hole != nullptr && hole->fInlineHoleBegin == inOffset && hole->fInlineHoleEnd == inOffset)
        hole = hole->fNext;
    return hole;
}

// The first hole is accepted by its start alone, the later ones by their end: for offset 15 a lone
// hole 12-20 is the answer, but after a hole 5-8 it is not, and 5-8 is returned.
TEInlineHoleRec* TEFindInlineHoleNotBeyondOffset(TEHandle inTE, SInt32 inOffset)
{
    TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList;
    if (hole == nullptr || hole->fInlineHoleBegin > inOffset)
        return nullptr;
    while (hole->fNext != nullptr && hole->fNext->fInlineHoleEnd <= inOffset)
        hole = hole->fNext;
    return hole;
}

// A hole already in the list is taken over whoever owns it, and a record is allocated only for an
// empty list. The old offsets and highlight ranges stay in a reused record, so callers set the
// offsets themselves.
OSErr TENewInlineHole(TEHandle inTE, ComponentInstance inContext, SInt32 inStart, UInt32 inHoleID, UInt32 inKind,
    TEInlineHoleRec** outHole)
{
    *outHole = nullptr;
    TEDispatchRec& dispatch = Dispatch(inTE);
    TEInlineHoleRec* hole = dispatch.fInlineHoleList;
    if (hole == nullptr) {
        TEInlineHoleRec* after = TEFindInlineHoleNotBeyondOffset(inTE, inStart);
        // The cleared record starts with no highlight block and a block size of 0, which
        // TESaveHiliteInfoForDraw depends on. A pointer block does not move, so links to it stay
        // valid.
        hole = reinterpret_cast<TEInlineHoleRec*>(NewPtrClear(sizeof(TEInlineHoleRec)));
        if (hole == nullptr) {
            PX_REPORT("newInlineHole", "NewInlineHole_NewPtrClear_failure", MemError());
            return MemError() != noErr ? MemError() : OSErr { memFullErr };
        }
        // The dispatch record is looked up again because it lives in a handle, which the
        // allocation may have moved.
        TEInlineHoleRec** link = after != nullptr ? &after->fNext : &Dispatch(inTE).fInlineHoleList;
        hole->fNext = *link;
        *link = hole;
    }
    hole->fInlineHoleOwner = inContext;
    hole->fInlineHoleID = inHoleID;
    hole->fInlineHoleKind = inKind;
    *outHole = hole;
    return noErr;
}

OSErr TEStartNewInlineHole(TEHandle inTE, ComponentInstance inContext, UInt32 inHoleID, TEInlineHoleRec** outHole)
{
    const SInt16 start = Rec(inTE).selStart;
    const OSErr err = TENewInlineHole(inTE, inContext, start, inHoleID, kInlineInputHoleKind, outHole);
    if (err != noErr) {
        PX_REPORT("(inlineHoleAllocErr == noErr)", "TEStartNewInlineHole_failure", err);
        return err;
    }
    TEInlineHoleRec& hole = **outHole;
    hole.fInlineHoleBegin = hole.fInlineHoleEnd = start;
    const TERec& te = Rec(inTE);
    if (IsStyledText(te))
        SynchronizeNullScrapFont(inTE, static_cast<SInt16>(std::max(start - 1, 0)),
            static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript)));
    if (Rec(inTE).nLines < 2) {
        const SInt32 line = Offset2LineIndex(start, true, inTE) + 1;
        const SInt32 lineHeight = TEGetHeight(line, line, inTE);
        const SInt32 viewHeight = Rec(inTE).viewRect.bottom - Rec(inTE).viewRect.top;
        // When a single line is taller than its view, the highlight gets a fixed vertical shift: a
        // view of 10 and an ascent of 12 give -2. The ascent is that of the null scrap's style
        // where there is one.
        if (viewHeight < lineHeight) {
            const StScrpHandle null = IsStyledText(Rec(inTE)) ? NullScrap(inTE) : nullptr;
            const SInt16 ascent = null != nullptr ? (**null).scrpStyleTab[0].scrpAscent : Rec(inTE).fontAscent;
            hole.forceInlineHiliteVertical = true;
            hole.forceInlineHiliteShift = static_cast<SInt16>(viewHeight - ascent);
        }
    }
    return noErr;
}

void TERemoveInlineHole(TEHandle inTE, TEInlineHoleRec* inHole)
{
    TEInlineHoleRec** link = &Dispatch(inTE).fInlineHoleList;
    if (!PX_CHECK_AS(*link != nullptr, "tmpInlineHole", "fInlineHoleList_failure"))
        return;
    // Walking the links rather than the records lets the first hole be unlinked in the same way as
    // a later one. A hole that is not in the list is not disposed of.
    while (*link != nullptr && *link != inHole)
        link = &(*link)->fNext;
    if (*link == nullptr)
        return;
    *link = inHole->fNext;
    if (inHole->fHiRangeSize > 0)
        DisposeHandle(inHole->fHiliteRange);
    DisposePtr(reinterpret_cast<Ptr>(inHole));
}

void RemoveInlineHolesInRange(TEHandle inTE, SInt32 inStart, SInt32 inEnd)
{
    for (TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList; hole != nullptr;) {
        // Read before the hole can be removed, since removal frees the record that holds the link.
        TEInlineHoleRec* next = hole->fNext;
        const bool beginIn = hole->fInlineHoleBegin >= inStart && hole->fInlineHoleBegin < inEnd;
        const bool endIn = hole->fInlineHoleEnd >= inStart && hole->fInlineHoleEnd < inEnd;
        // A hole that merely surrounds the range is kept, unlike in TEFindInlineHoleByRange: 12-13
        // leaves a hole 10-15 alone, while 12-16 removes it.
        if (beginIn || endIn)
            TERemoveInlineHole(inTE, hole);
        hole = next;
    }
}

void UpdateTrailingInlineHoleOffsets(TEHandle inTE, SInt32 inStart, SInt32 inShift)
{
    for (TEInlineHoleRec* hole = TEFindInlineHoleBeyondOffset(inTE, inStart); hole != nullptr; hole = hole->fNext) {
        hole->fInlineHoleBegin += inShift;
        hole->fInlineHoleEnd += inShift;
    }
}

// Erases the highlight of the holes that follow and moves their offsets. An answer of true obliges
// the caller to call EndShiftInlineHoles after the text has changed, or they stay without
// highlight. Replacing 8-12 with one byte passes 12 and 9, a shift of -3.
Boolean BeginShiftInlineHoles(TEHandle inTE, SInt32 inShiftStart, SInt32 inShiftEnd, Boolean inSameStyleUsed)
{
    if (inSameStyleUsed && inShiftStart == inShiftEnd)
        return false;
    DoTSMHilite(inTE, nullptr, inShiftStart, inShiftStart);
    UpdateTrailingInlineHoleOffsets(inTE, inShiftStart, inShiftEnd - inShiftStart);
    return true;
}

void EndShiftInlineHoles(TEHandle inTE, SInt32 inShiftStart)
{
    DoTSMHilite(inTE, nullptr, inShiftStart, inShiftStart);
}

void DoTSMHilite(TEHandle inTE, TEInlineHoleRec* inHole, SInt32 inBegin, SInt32 inEnd)
{
    // The highlight hook is put in place for one call and the previous hook and range are restored
    // at once, so that ordinary selection drawing is not affected.
    const auto toggle = [inTE](const TEInlineHoleRec* inOne, SInt32 inFrom, SInt32 inTo) {
        TextRegionRange saved {};
        const TEHighHook previous = BeginTSMHilite(inTE, inOne, RangeOf(inFrom, inTo), &saved);
        CallTEDoHighlight(inTE, ClampToText(inTE, inFrom), ClampToText(inTE, inTo));
        EndTSMHilite(inTE, previous, saved);
    };
    if (inHole != nullptr) {
        toggle(inHole, inBegin, inEnd);
        return;
    }
    TEInlineHoleRec* first = TEFindInlineHoleBeyondOffset(inTE, inBegin);
    // Equal offsets do not mean an empty range here but every hole from that offset to the end of
    // the list; the shifting functions rely on it.
    TEInlineHoleRec* last =
        inBegin == inEnd ? TEFindLastInlineHole(inTE) : TEFindInlineHoleNotBeyondOffset(inTE, inEnd);
    if (first == nullptr || last == nullptr)
        return;
    for (TEInlineHoleRec* hole = first; hole != nullptr; hole = hole->fNext) {
        toggle(hole, hole->fInlineHoleBegin, hole->fInlineHoleEnd);
        if (hole == last)
            break;
    }
}

// An unsound update is refused before the pre-update hook runs or anything changes. The hole is
// then found or made, the highlight ranges are moved to record offsets, text and highlight are
// replaced, and a fully confirmed hole is removed before the post-update hook is called.
OSErr DoUpdateActiveInputArea(TEHandle inTE, ComponentInstance inContext, std::span<const UInt8> inText,
    SInt32 inFixLen, InlineUpdateRanges& ioRanges, UInt32 inHoleID)
{
    const std::optional<SInt32> longest = LongestTextDuring(inTE, inText, inFixLen, ioRanges, inContext, inHoleID);
    if (!longest)
        return paramErr;
    TEDispatchRec* dispatch = &Dispatch(inTE);
    const PxRefCon refCon = dispatch->fInlineRefCon;
    if (dispatch->fOldPreUpdate != nullptr)
        dispatch->fOldPreUpdate(inTE, refCon);

    const auto dispatchHandle = reinterpret_cast<Handle>(Rec(inTE).hDispatchRec);
    const SInt8 dispatchState = HGetState(dispatchHandle);
    std::optional<TEEntry> entry;
    // Held as an optional so that the entry can be closed around the post-update hook and opened
    // again after it.
    entry.emplace(inTE, true);
    // References into the dispatch record are kept across calls that may move memory, so its
    // handle is locked.
    HLock(dispatchHandle);
    // Automatic scrolling is off during the replacement; the view is moved once, at the end, by
    // the pin.
    const bool autoScroll = GetFeatureFlag(inTE, teFeatureAutoScroll);
    SetFeatureFlag(inTE, teFeatureAutoScroll, false);
    // Restored on every way out, a failure thrown from inside the update too.
    const ScopeExit restore([&] {
        if (autoScroll)
            SetFeatureFlag(inTE, teFeatureAutoScroll, true);
        entry.reset();
        HSetState(dispatchHandle, dispatchState);
    });
    // The text's room comes first: an update that memory is too short for deletes nothing of the text it replaces.
    if (DoHandleSize(Rec(inTE).hText, *longest, 0, kTextSlack, true) != noErr)
        return memFullErr;

    const auto textSize = static_cast<SInt32>(inText.size());
    SInt32 recalcDelta = 0;
    bool shifted = false;
    TEInlineHoleRec* hole = FindOrStartHole(inTE, inContext, inHoleID, &recalcDelta, &shifted);
    if (hole == nullptr) {
        PX_REPORT("inlineHole", "NewInlineHole_failure", memFullErr);
        return memFullErr;
    }
    const SInt32 fixLen = inFixLen == -1 ? textSize : inFixLen;
    // An empty text with a fix length of 0 also confirms everything, which is how an update can
    // end the hole by clearing it.
    const bool confirmsAll = fixLen == textSize;
    dispatch = &Dispatch(inTE);
    SetFeatureFlag(inTE, teFeatureInlineInputActive, true);
    SInt16 caretStatus = 0;
    dispatch->fCaretStatus = 0;
    if (ioRanges.hilite) {
        // The ranges arrive counted from the start of the unconfirmed text: with the hole at 10
        // and 3 bytes confirmed, 0-4 becomes 13-17.
        const SInt32 newBegin = hole->fInlineHoleBegin + fixLen;
        TextRange* ranges = RangesOf(*ioRanges.hilite);
        for (SInt16 index = 0; index < CountOf(*ioRanges.hilite); ++index) {
            ranges[index].fStart += newBegin;
            ranges[index].fEnd += newBegin;
            if (!IsCaretStyle(ranges[index].fHiliteStyle))
                continue;
            // The input method may name any offset; the selection is set from this one, so it is kept within the
            // unconfirmed text, where a caret of the hole can be, and never past the record's text.
            dispatch->fCaretPosition = std::clamp<SInt32>(ranges[index].fStart, newBegin, newBegin + textSize - fixLen);
            if (!confirmsAll)
                caretStatus = ranges[index].fHiliteStyle;
        }
    }
    BeginTSMCaret(inTE);
    const bool shift =
        shifted || BeginShiftInlineHoles(inTE, hole->fInlineHoleEnd, hole->fInlineHoleBegin + textSize, true);
    UpdateState state { inTE, hole, inText, fixLen, ioRanges, 0, recalcDelta };
    TEUpdateInputAreaTextAndHilite(state);
    if (shift)
        EndShiftInlineHoles(inTE, hole->fInlineHoleEnd);
    Dispatch(inTE).fCaretStatus = caretStatus;
    const TextRegionRange pin = TEGetInlineHolePinLimits(inTE, *hole, ioRanges.pin ? &*ioRanges.pin : nullptr);
    // Copied now, because a fully confirmed hole is freed before the hook is told its range.
    TextRegionRange holeRange = RangeOf(hole->fInlineHoleBegin, hole->fInlineHoleEnd);
    if (confirmsAll) {
        SetFeatureFlag(inTE, teFeatureInlineInputActive, false);
        if (Dispatch(inTE).fCaretStatus == 0)
            Dispatch(inTE).fCaretPosition = hole->fInlineHoleEnd;
        TERemoveInlineHole(inTE, hole);
        // A range of -1 to -1 tells the hook that no hole is left.
        holeRange = RangeOf(-1, -1);
    }
    EndTSMCaret(inTE, false);

    if (Dispatch(inTE).fOldPostUpdate != nullptr) {
        // The field is declared with another function type, so the pointer is converted back to
        // the type with the longer argument list before the call.
        const auto post =
            reinterpret_cast<TSMTEPostUpdateUPP>(reinterpret_cast<void (*)()>(Dispatch(inTE).fOldPostUpdate));
        // The hook runs with the entry closed and the handle's state restored, so the record is in
        // its ordinary state if the hook uses it. Automatic scrolling remains off until the
        // function returns.
        entry.reset();
        HSetState(dispatchHandle, dispatchState);
        post(inTE, fixLen, holeRange.fStart, holeRange.fEnd, pin.fStart, pin.fEnd, refCon);
        entry.emplace(inTE, true);
        HLock(dispatchHandle);
    }
    if (GetFeatureFlag(inTE, teFeatureInlineAutoScroll))
        TEPinScrollInlineHole(inTE, pin);
    if (confirmsAll)
        CalcGrowPointIndent(Rec(inTE).selStart, inTE);
    // Text that could not be inserted is a failure, though the record is left whole.
    return state.err;
}
