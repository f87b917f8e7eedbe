// The inline-input holes of an edit record: ranges of its text that an input method is composing.
#pragma once

#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TextEdit.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

/// Where the ranges of a TextRangeArray begin in a handle that holds one.
constexpr size_t kTextRangeArrayHeader = offsetof(TextRangeArray, fRange);

/// An offset range: the selection that a hole's drawing keeps aside.
struct TextRegionRange {
    SInt32 fStart;
    SInt32 fEnd;
};

/// One hole, linked from the record's dispatch record in text order.
struct TEInlineHoleRec {
    SInt32 fInlineHoleBegin;
    SInt32 fInlineHoleEnd;
    void* fInlineHoleOwner; ///< the text service's component instance
    Handle fHiliteRange;    ///< the TextRangeArray last drawn, or null
    Boolean forceInlineHiliteVertical;
    SInt16 forceInlineHiliteShift;
    UInt32 fInlineHoleID;
    UInt32 fInlineHoleKind;
    SInt32 fHiRangeSize;
    TEInlineHoleRec* fNext;
};

/// Brackets the drawing of a hole's highlight over inHilite: the highlight hook draws underlines, and the selection
/// briefly holds the range. Answers the highlight hook to give back to EndTSMHilite.
TEHighHook BeginTSMHilite(
    TEHandle inTE, const TEInlineHoleRec* inHole, const TextRegionRange& inHilite, TextRegionRange* outSaved);
void EndTSMHilite(TEHandle inTE, TEHighHook inSavedHook, const TextRegionRange& inSaved);

/// The arrays of one update, copied from the request: each may be absent.
struct InlineUpdateRanges {
    std::optional<std::vector<UInt8>> update;  ///< a TextRangeArray of pairs: old range, new range
    std::optional<std::vector<UInt8>> hilite;  ///< a TextRangeArray, relative to the unconfirmed text
    std::optional<std::vector<UInt8>> clauses; ///< an OffsetArray
    std::optional<TextRange> pin;
};

OSErr TENewInlineHole(TEHandle inTE, ComponentInstance inContext, SInt32 inStart, UInt32 inHoleID, UInt32 inKind,
    TEInlineHoleRec** outHole);
/// A new empty hole of inline input at the selection's start.
OSErr TEStartNewInlineHole(TEHandle inTE, ComponentInstance inContext, UInt32 inHoleID, TEInlineHoleRec** outHole);
void TERemoveInlineHole(TEHandle inTE, TEInlineHoleRec* inHole);
void UpdateTrailingInlineHoleOffsets(TEHandle inTE, SInt32 inStart, SInt32 inShift);
TEInlineHoleRec* TEFindInlineHoleByOwner(TEHandle inTE, ComponentInstance inContext, UInt32 inHoleID);
/// The first hole that begins or ends in [inStart, inEnd), or that holds the range.
TEInlineHoleRec* TEFindInlineHoleByRange(TEHandle inTE, SInt32 inStart, SInt32 inEnd);
TEInlineHoleRec* TEFindLastInlineHole(TEHandle inTE);
/// The first hole at or after the offset, passing over an empty one that sits exactly there.
TEInlineHoleRec* TEFindInlineHoleBeyondOffset(TEHandle inTE, SInt32 inOffset);
/// The hole after which a hole at the offset belongs; null when the first begins after it.
TEInlineHoleRec* TEFindInlineHoleNotBeyondOffset(TEHandle inTE, SInt32 inOffset);
/// Puts an input method's update into its hole: new text, the confirmed length, the highlight and the caret. paramErr,
/// with nothing changed, for a fix length outside -1 to the text's size, arrays whose counts do not fit their bytes,
/// new ranges outside the text, update ranges that leave the hole longer or shorter than the text, or a result past
/// 32,767 bytes.
OSErr DoUpdateActiveInputArea(TEHandle inTE, ComponentInstance inContext, std::span<const UInt8> inText,
    SInt32 inFixLen, InlineUpdateRanges& ioRanges, UInt32 inHoleID);

/// Installs the text-input event handlers of edit records, once per process.
void InstallTSMHandlers();

/// The first hole of inline input, or null.
TEInlineHoleRec* FindInlineInputHole(TEHandle inTE);
/// Removes the holes that begin or end in [inStart, inEnd).
void RemoveInlineHolesInRange(TEHandle inTE, SInt32 inStart, SInt32 inEnd);
/// Before an edit that moves the text at inShiftStart to inShiftEnd; true when holes are being shifted.
Boolean BeginShiftInlineHoles(TEHandle inTE, SInt32 inShiftStart, SInt32 inShiftEnd, Boolean inSameStyleUsed);
void EndShiftInlineHoles(TEHandle inTE, SInt32 inShiftStart);
/// Toggles the highlight of a hole, or of all holes with null, over inBegin...inEnd.
void DoTSMHilite(TEHandle inTE, TEInlineHoleRec* inHole, SInt32 inBegin, SInt32 inEnd);
