// The inline-input holes of an edit record: ranges of its text that an input method is composing.
#pragma once

#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TextEdit.h>

#include <cstddef>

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
