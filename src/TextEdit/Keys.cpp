// Typed characters: arrows that move and extend the selection, deletion by character or word, the typing buffer
// that inserts a run of keys at once, and characters of two bytes typed one byte at a time.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyScripts.h>

#include <Platform/Memory.h>
#include <Platform/Platform.h>
#include <Platform/SketchaCursors.h>

#include <algorithm>

namespace {

// Key codes, not characters: they number the bits of the map that GetKeys fills.
enum : UInt16 {
    kShiftKeyCode = 56,
    kOptionKeyCode = 58,
};

/// The bytes typed and not yet inserted, shared by every record of the process.
struct TETextBufferingStruct {
    // The bytes in use; the handle is usually larger, so its size does not tell how much is
    // waiting.
    SInt32 fTextCount = 0;
    ScriptCode fTextScript = smRoman;
    Handle fText = nullptr;
    /// The record that the first waiting byte was typed into.
    TEHandle fOwner = nullptr;
};

TETextBufferingStruct gTextBuffer;

bool IsKeyDown(UInt16 inKeyCode)
{
    KeyMap keys;
    GetKeys(keys);
    const auto* bytes = reinterpret_cast<const UInt8*>(keys);
    // The key code is split into a byte and a bit: 58 is bit 2 of byte 7, as 58 / 8 is 7 with 2
    // left over.
    return (bytes[inKeyCode >> 3] >> (inKeyCode & 7) & 1) != 0;
}

ScriptCode KeyboardScript()
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
}

/// The anchor and the selection disagree: said to the developer, and editing goes on.
void ReportAnchorState(const char* inText)
{
    ReportFailure(inText, nullptr, nullptr, __FILE__, __LINE__, noErr);
}

// Replaces the selection with the typed bytes and brings holes, drawing, scrolling and caret into
// line. Refused typing leaves the record as it was. After an insertion the flag is false, because
// the null scrap has been dealt with here and TEKey must not do it again.
void DoKeyPaste(TEHandle inTE, const void* inText, SInt32 inCount, ScriptCode inScript, bool inLeadingEdge,
    bool* ioWantNullScrapCleared)
{
    const SInt32 selected = Rec(inTE).selEnd - Rec(inTE).selStart;
    // Typing that would take the text past its limit is refused.
    if (!RoomForInsertion(inTE, selected, inCount))
        return;
    RemoveInlineHolesInRange(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
    // The following holes are moved by the full count before the text changes: one byte typed over
    // 8-12 moves them by -3.
    const bool shifting = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selStart + inCount, false);
    ScriptCode selScript = smRoman;
    SInt16 delta = DeleteSelection(inTE, ioWantNullScrapCleared, &selScript);
    *ioWantNullScrapCleared = true;
    SInt16 styleCount = 0;
    ScrpSTElement* styles = nullptr;
    if (IsStyledText(Rec(inTE))) {
        const ScriptCode script = inScript == kIgnoreKeyScript ? KeyboardScript() : inScript;
        SynchronizeNullScrapFont(inTE, static_cast<SInt16>(Rec(inTE).selStart - 1), script);
        styleCount = 1;
        styles = (**NullScrap(inTE)).scrpStyleTab;
    }
    // Taken between the deletion and the paste, so that the redraw starts where the new text
    // begins.
    const SInt16 start = Rec(inTE).selStart;
    // Bytes removed less bytes inserted, the sign that RecalDraw takes: four replaced by one give
    // 3.
    delta = static_cast<SInt16>(
        delta - PasteText(inText, static_cast<SInt16>(inCount), styleCount, styles, kIgnoreKeyScript, inTE));
    RecalDraw(inTE, start, delta, true, true);
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        DoSelView(Rec(inTE).selStart, inLeadingEdge, inTE);
    SetLeadingEdgeClick(inTE, inLeadingEdge);
    CalcGrowPointIndent(Rec(inTE).selStart, inTE);
    if (shifting)
        EndShiftInlineHoles(inTE, Rec(inTE).selEnd);
    if (*ioWantNullScrapCleared && IsStyledText(Rec(inTE)))
        InvalidateNullScrap(inTE);
    *ioWantNullScrapCleared = false;
}

// An answer of false means that the byte was not stored, and InsertKey then inserts it directly.
bool AppendToTextBuffer(TEHandle inTE, ScriptCode inScript, UInt8 inByte)
{
    if (gTextBuffer.fText == nullptr) {
        gTextBuffer.fText = NewHandleClear(kTextSlack);
        gTextBuffer.fTextCount = 0;
    }
    if (gTextBuffer.fText == nullptr)
        return false;
    // One buffer never mixes scripts, nor the typing of two records.
    if (gTextBuffer.fTextCount > 0 && (inScript != gTextBuffer.fTextScript || gTextBuffer.fOwner != inTE))
        FlushTextBuffer(inTE);
    // The first byte decides script and owner for the whole run.
    if (gTextBuffer.fTextCount == 0) {
        gTextBuffer.fTextScript = inScript;
        gTextBuffer.fOwner = inTE;
    }
    // When the buffer cannot grow, the waiting bytes are inserted to empty it and the byte goes
    // into the space already there.
    if (DoHandleSize(gTextBuffer.fText, gTextBuffer.fTextCount, 1, kTextSlack, false) != noErr) {
        FlushTextBuffer(inTE);
        gTextBuffer.fTextScript = inScript;
    }
    if (GetHandleSize(gTextBuffer.fText) <= gTextBuffer.fTextCount)
        return false;
    (*gTextBuffer.fText)[gTextBuffer.fTextCount++] = static_cast<char>(inByte);
    return true;
}

// Answers 0 for a character of one byte, 1 for a first byte now held back and 2 when the pair is
// complete; the character is set only for 2. A first byte 0x82 is held as 0x8200, and a following
// 0xA0 makes 0x82A0.
SInt16 AppendInternal2ByteBuf(TEHandle inTE, UInt8 inByte, UInt16* outChar)
{
    TEDispatchRec& dispatch = Dispatch(inTE);
    if (dispatch.twoByteCharBuffer != 0) {
        *outChar = static_cast<UInt16>((static_cast<UInt16>(dispatch.twoByteCharBuffer) & 0xFF00) | inByte);
        dispatch.twoByteCharBuffer = 0;
        return 2;
    }
    if (CharacterByteType(&inByte, 0, KeyboardScript()) == smFirstByte) {
        dispatch.twoByteCharBuffer = static_cast<SInt16>(inByte << 8);
        return 1;
    }
    return 0;
}

// Answers the end of the selection that the arrow moves. With an anchor it is the end opposite to
// it: for 5-9 anchored at 5 it is 9. Without one the direction decides: left or up moves 5 and,
// when extending, anchors 9.
SInt16 CalcArrowGrowPoint(bool inExtend, UInt8 inArrow, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    TEDispatchRec& dispatch = Dispatch(inTE);
    if (inExtend && dispatch.fAnchorForArrowDefined) {
        if (te.selStart == dispatch.fAnchorStart)
            return te.selEnd;
        if (te.selEnd == dispatch.fAnchorStart)
            return te.selStart;
        ReportAnchorState("Text editing: Unexpected State in CalcArrowGrowPoint (Anchor defined logic).");
        return 0;
    }
    const bool backward = inArrow == kLeftArrowCharCode || inArrow == kUpArrowCharCode;
    const SInt16 grow = backward ? te.selStart : te.selEnd;
    const SInt16 anchor = backward ? te.selEnd : te.selStart;
    dispatch.fAnchorForArrowDefined = false;
    if (inExtend)
        SetAnchor(anchor, anchor, true, inTE);
    return grow;
}

// An offset where a line wraps belongs to two lines, and the edge says which of them is meant.
bool IsLineEnd(SInt16 inOffset, bool inLeadingEdge, TEHandle inTE)
{
    const SInt16 line = Offset2LineIndex(inOffset, inLeadingEdge, inTE);
    return inOffset == LineEnd(line, inTE);
}

bool StartsRightToLeftRun(TEHandle inTE, SInt16 inOffset, bool inLeadingEdge)
{
    // Set by IsEdgeOfStyleRun, so that test has to come before the one that reads the run.
    SInt16 run = 0;
    return IsStyledText(Rec(inTE)) && IsEdgeOfStyleRun(inTE, inLeadingEdge, inOffset, &run)
        && Right2LeftStyle(run, &StyleRec(inTE));
}

/// Shared ending of the four arrows: the null scrap, scrolling and the keyboard, which is synchronised with the
/// edge that the arrow says.
void FinishArrow(TEHandle inTE, SInt16 inCurrent, bool inLeadingEdge, bool inKBLeadingEdge, bool inSyncEdge,
    bool* ioWantNullScrapCleared)
{
    TERec& te = Rec(inTE);
    // A caret on the leading edge of a style run takes the style of the character after it. The
    // flag is cleared so that TEKey does not throw that style away before the next key is typed.
    if (te.selStart == te.selEnd && inLeadingEdge && inKBLeadingEdge && IsStyledText(te)
        && IsEdgeOfStyleRun(inTE, true, inCurrent, nullptr)) {
        CopyToStyleScrap(inCurrent, GetNextCharacter(inTE, inCurrent), NullScrap(inTE), inTE);
        *ioWantNullScrapCleared = false;
    }
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        DoSelView(inCurrent, inLeadingEdge, inTE);
    if (*ioWantNullScrapCleared)
        SynchronizeKeyboard(inTE, Rec(inTE).selStart, Rec(inTE).selStart != Rec(inTE).selEnd, inSyncEdge);
    else
        SynchronizeKBToNullScrap(inTE);
}

void MoveOrExtend(TEHandle inTE, SInt16 inCurrent, bool inShift)
{
    if (inShift) {
        // Extending updates the selection and its highlight inside the call; a plain move sets
        // both ends itself.
        AdjustHiliteFromAnchor(inCurrent, inCurrent, inTE);
    } else {
        SetAnchor(inCurrent, inCurrent, true, inTE);
        Rec(inTE).selStart = Rec(inTE).selEnd = inCurrent;
    }
}

void HandleHorizontalArrow(TEHandle inTE, bool inRight, bool* ioWantNullScrapCleared, bool inShift, bool inOption)
{
    *ioWantNullScrapCleared = true;
    TERec& te = Rec(inTE);
    bool leadingEdge = !inRight, kbLeadingEdge = !inRight;
    // A plain arrow on a selection only collapses it, without a step: from 5-9, left goes to 5 and
    // right to 9.
    const bool collapsing = !inShift && te.selStart != te.selEnd;
    if (collapsing)
        CallTEDoHighlight(inTE, te.selStart, te.selEnd);
    const SInt16 grow = CalcArrowGrowPoint(inShift, inRight ? kRightArrowCharCode : kLeftArrowCharCode, inTE);
    SInt16 current = grow;
    if (!collapsing && !inRight && grow > 0) {
        SInt16 start, end;
        if (inOption) {
            FindWordBoundaries(grow, &start, &end, false, inTE);
            current = start;
        } else {
            current = GetPreviousCharacter(inTE, grow);
        }
    } else if (!collapsing && inRight && grow < Rec(inTE).teLength) {
        SInt16 start, end;
        if (inOption) {
            FindWordBoundaries(grow, &start, &end, true, inTE);
            current = end;
        } else {
            current = GetNextCharacter(inTE, grow);
        }
    }
    if (collapsing) {
        if (!inRight && StartsRightToLeftRun(inTE, current, false))
            leadingEdge = kbLeadingEdge = false;
        if (inRight && StartsRightToLeftRun(inTE, current, true))
            leadingEdge = kbLeadingEdge = true;
    } else if (!inShift) {
        // At a line's end the two edges part: the caret takes the leading one, the keyboard the
        // trailing one. FinishArrow then leaves the following character's style alone, as it needs
        // both to be leading.
        if (IsLineEnd(current, leadingEdge, inTE)) {
            kbLeadingEdge = false;
            leadingEdge = true;
        } else if (inRight && StartsRightToLeftRun(inTE, current, true)) {
            leadingEdge = kbLeadingEdge = true;
        }
    }
    SetLeadingEdgeClick(inTE, leadingEdge);
    if (inShift) {
        AdjustHiliteFromAnchor(current, current, inTE);
        CalcGrowPointIndent(current, inTE);
    } else {
        SetAnchor(current, current, true, inTE);
        CalcGrowPointIndent(current, inTE);
        Rec(inTE).selStart = Rec(inTE).selEnd = current;
    }
    // The left arrow synchronises the keyboard with the caret's edge, the right arrow with the keyboard's own.
    FinishArrow(
        inTE, current, leadingEdge, kbLeadingEdge, inRight ? kbLeadingEdge : leadingEdge, ioWantNullScrapCleared);
}

void HandleVerticalArrow(TEHandle inTE, bool inDown, bool* ioWantNullScrapCleared, bool inShift)
{
    *ioWantNullScrapCleared = true;
    TERec& te = Rec(inTE);
    // Kept from before the move, because it tells on which line a caret at a wrap stands.
    const bool saveLeadingEdge = HadLeadingEdgeClick(inTE);
    bool leadingEdge = inDown, kbLeadingEdge = inDown;
    // Read before CalcArrowGrowPoint, which may change it.
    const bool anchorWasDefined = Dispatch(inTE).fAnchorForArrowDefined;
    const bool collapsing = !inShift && te.selStart != te.selEnd;
    if (collapsing)
        CallTEDoHighlight(inTE, te.selStart, te.selEnd);
    const SInt16 grow = CalcArrowGrowPoint(inShift, inDown ? kDownArrowCharCode : kUpArrowCharCode, inTE);
    // An anchor that was already there keeps the remembered indent, so extending across a short
    // line does not lose the column.
    if (!anchorWasDefined)
        CalcGrowPointIndent(grow, inTE);
    const SInt16 line = Offset2LineIndex(grow, saveLeadingEdge, inTE);
    SInt16 current;
    if (collapsing) {
        current = inDown ? Rec(inTE).selEnd : Rec(inTE).selStart;
        leadingEdge = kbLeadingEdge = !inDown;
        if (inDown && IsLineEnd(current, false, inTE))
            leadingEdge = true;
    } else if (inDown ? line < Rec(inTE).nLines - 1 : line > 0) {
        Point point;
        Offset2Point(grow, 1, saveLeadingEdge, &point, inTE);
        point.h = static_cast<SInt16>(Dispatch(inTE).fGrowPointIndent + Rec(inTE).destRect.left);
        Rect lineRect, target;
        SInt16 ascent = 0, targetAscent = 0;
        GetLineRect(line, &lineRect, &ascent, inTE);
        GetLineRect(static_cast<SInt16>(inDown ? line + 1 : line - 1), &target, &targetAscent, inTE);
        // Aims at the baseline of the target line. Going down, the bottom of this line is the top
        // of the next: a bottom of 12 and a target ascent of 9 give 21.
        point.v = static_cast<SInt16>((inDown ? lineRect.bottom : target.top) + targetAscent);
        bool edge = false;
        current = CallTEDoFind(inTE, point, &edge);
        leadingEdge = kbLeadingEdge = edge;
    } else {
        // With no line to go to, down moves to the end of the text and up to its start.
        current = inDown ? Rec(inTE).teLength : SInt16(0);
    }
    MoveOrExtend(inTE, current, inShift);
    SetLeadingEdgeClick(inTE, leadingEdge);
    FinishArrow(inTE, current, leadingEdge, kbLeadingEdge, kbLeadingEdge, ioWantNullScrapCleared);
}

void HandleLeftArrow(TEHandle inTE, bool* ioWantNullScrapCleared, bool inShift, bool inOption)
{
    HandleHorizontalArrow(inTE, false, ioWantNullScrapCleared, inShift, inOption);
}

void HandleRightArrow(TEHandle inTE, bool* ioWantNullScrapCleared, bool inShift, bool inOption)
{
    HandleHorizontalArrow(inTE, true, ioWantNullScrapCleared, inShift, inOption);
}

/// The option key does nothing to a vertical move.
void HandleUpArrow(TEHandle inTE, bool* ioWantNullScrapCleared, bool inShift, bool)
{
    HandleVerticalArrow(inTE, false, ioWantNullScrapCleared, inShift);
}

void HandleDownArrow(TEHandle inTE, bool* ioWantNullScrapCleared, bool inShift, bool)
{
    HandleVerticalArrow(inTE, true, ioWantNullScrapCleared, inShift);
}

void HandleArrow(TEHandle inTE, UInt8 inArrow, bool* ioWantNullScrapCleared, bool inShift, bool inOption)
{
    switch (inArrow) {
    case kLeftArrowCharCode: HandleLeftArrow(inTE, ioWantNullScrapCleared, inShift, inOption); break;
    case kRightArrowCharCode: HandleRightArrow(inTE, ioWantNullScrapCleared, inShift, inOption); break;
    case kUpArrowCharCode: HandleUpArrow(inTE, ioWantNullScrapCleared, inShift, inOption); break;
    default: HandleDownArrow(inTE, ioWantNullScrapCleared, inShift, inOption); break;
    }
}

/// Whether typed bytes are put together into two-byte characters.
bool Internal2ByteBufOK(TEHandle inTE)
{
    // The value -1 switches the pairing off. A held first byte has a low byte of 0, so it cannot
    // be mistaken for it.
    return Dispatch(inTE).twoByteCharBuffer != -1;
}

void DeleteKey(TEHandle inTE, bool inBackward, bool inOption, bool* ioClearNullScrap, bool* outDeleted)
{
    // The character to delete may still be waiting in the buffer, so that goes into the text
    // first.
    if (CheckFlushTextBuffer(inTE))
        FlushTextBuffer(inTE);
    TERec& te = Rec(inTE);
    // Without a selection the key first selects the character or word beside the caret, then
    // deletes it like any selection.
    if (te.selStart == te.selEnd) {
        SInt16 start, end;
        if (inBackward && !inOption) {
            te.selStart = GetPreviousCharacter(inTE, te.selStart);
        } else if (inBackward) {
            FindWordBoundaries(te.selStart, &start, &end, false, inTE);
            // The word search may answer a start after the caret; the minimum keeps the selection
            // from turning inside out.
            Rec(inTE).selStart = std::min(start, Rec(inTE).selStart);
        } else if (!inOption) {
            te.selEnd = GetNextCharacter(inTE, te.selStart);
        } else {
            FindWordBoundaries(te.selEnd, &start, &end, true, inTE);
            Rec(inTE).selEnd = std::max(end, Rec(inTE).selEnd);
        }
    }
    *outDeleted = Rec(inTE).selStart != Rec(inTE).selEnd;
    // At the start or end of the text there may be nothing to remove, and the caller then leaves
    // the null scrap alone.
    if (!*outDeleted)
        return;
    RemoveInlineHolesInRange(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
    const bool shifting = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selStart, false);
    ScriptCode selScript = KeyboardScript();
    const SInt16 removed = DeleteSelection(inTE, ioClearNullScrap, &selScript);
    RecalDraw(inTE, Rec(inTE).selStart, removed, true, true);
    SetLeadingEdgeClick(inTE, true);
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        DoSelView(Rec(inTE).selStart, true, inTE);
    CalcGrowPointIndent(Rec(inTE).selStart, inTE);
    // The keyboard follows the script of the deleted text, ready for typing its replacement.
    if (IsStyledText(Rec(inTE)) && selScript != KeyboardScript())
        KeyScript(selScript);
    if (shifting)
        EndShiftInlineHoles(inTE, Rec(inTE).selEnd);
}

void InsertKey(TEHandle inTE, UInt8 inByte, bool* ioClearNullScrap)
{
    const ScriptCode script = KeyboardScript();
    if (GetFeatureFlag(inTE, teFeatureTextBuffering) && AppendToTextBuffer(inTE, script, inByte))
        return;
    if (CheckFlushTextBuffer(inTE))
        FlushTextBuffer(inTE);
    UInt8 bytes[2] = { inByte, 0 };
    SInt32 count = 1;
    if (Internal2ByteBufOK(inTE)) {
        UInt16 character = 0;
        const SInt16 kind = AppendInternal2ByteBuf(inTE, inByte, &character);
        // A first byte alone is not shown; the text changes when the second arrives.
        if (kind == 1)
            return;
        if (kind == 2) {
            bytes[0] = static_cast<UInt8>(character >> 8);
            bytes[1] = static_cast<UInt8>(character);
            count = 2;
        }
    }
    DoKeyPaste(inTE, bytes, count, kIgnoreKeyScript, true, ioClearNullScrap);
}

}

namespace {

/// Inserts the waiting bytes into the record they were typed into, from a call made on another record.
void FlushIntoOwner(TEHandle inOwner)
{
    // The owner gets its own entry and its own hidden caret, since the calling function prepared
    // another record. FlushTextBuffer then finds the owner itself and inserts directly, so the two
    // functions do not call each other again.
    const TEEntry entry(inOwner);
    HideCaret(inOwner);
    FlushTextBuffer(inOwner);
    ShowCaret(inOwner);
}

}

// Waiting bytes are inserted only if their owner is still live and is not the record being
// disposed of; otherwise they are dropped. The buffer is freed in both cases.
void SettleTextBuffer(TEHandle inDisposed)
{
    const TEHandle owner = gTextBuffer.fOwner;
    if (CheckFlushTextBuffer(owner) && owner != inDisposed && IsLiveTEHandle(owner))
        FlushIntoOwner(owner);
    DiscardTextBuffer();
}

void DiscardTextBuffer()
{
    gTextBuffer.fTextCount = 0;
    DisposeHandle(gTextBuffer.fText);
    gTextBuffer.fText = nullptr;
    gTextBuffer.fOwner = nullptr;
}

// The record is ignored: bytes waiting for another record count as well, and FlushTextBuffer sends
// them there.
bool CheckFlushTextBuffer(TEHandle)
{
    return gTextBuffer.fText != nullptr && gTextBuffer.fTextCount != 0;
}

void FlushTextBuffer(TEHandle inTE)
{
    // Whichever record meets the waiting bytes first, they go where they were typed.
    if (const TEHandle owner = gTextBuffer.fOwner;
        gTextBuffer.fTextCount > 0 && owner != inTE && owner != nullptr && IsLiveTEHandle(owner)) {
        FlushIntoOwner(owner);
        return;
    }
    if (gTextBuffer.fTextCount > 0) {
        const SInt8 state = HGetState(gTextBuffer.fText);
        // DoKeyPaste receives a bare pointer into the handle while it allocates memory, so the
        // block must not move.
        HLock(gTextBuffer.fText);
        bool clearNullScrap = true;
        const SInt32 count = gTextBuffer.fTextCount;
        // Cleared before the paste, so that a flush reached from within it finds nothing and the
        // bytes are not inserted twice.
        gTextBuffer.fTextCount = 0;
        // The script is the one the bytes were typed in, which the keyboard may have left since.
        DoKeyPaste(inTE, *gTextBuffer.fText, count, gTextBuffer.fTextScript, false, &clearNullScrap);
        HSetState(gTextBuffer.fText, state);
    }
    gTextBuffer.fTextCount = 0;
    if (!GetFeatureFlag(inTE, teFeatureTextBuffering) && gTextBuffer.fText != nullptr)
        SetHandleSize(gTextBuffer.fText, kTextSlack);
}

void FindWordBoundaries(SInt16 inGrow, SInt16* outStart, SInt16* outEnd, bool inLeadingEdge, TEHandle inTE)
{
    const bool saved = HadLeadingEdgeClick(inTE);
    // At a boundary between two words the edge chooses the one to find; the record's own edge is
    // put back after the search.
    SetLeadingEdgeClick(inTE, inLeadingEdge);
    CallTEFindWord(inGrow, teFindWordClick, inTE, outStart, outEnd);
    SetLeadingEdgeClick(inTE, saved);
}

void CalcAnchor(SInt16 inStart, SInt16 inEnd, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    SInt16 anchor;
    if (inEnd > te.selEnd) {
        anchor = te.selStart;
    } else if (inStart < te.selStart) {
        anchor = te.selEnd;
    } else if (inStart == inEnd) {
        // The end farther from the click becomes the anchor, so the nearer one moves: in 10-20 a
        // click at 13 anchors 20. A click exactly in the middle also anchors the end.
        anchor = std::abs(inStart - te.selStart) > std::abs(inStart - te.selEnd) ? te.selStart : te.selEnd;
    } else {
        // A range inside the selection is judged by the middle: in 10-20 the middle is 15, so
        // 11-14 anchors 20 and 16-19 anchors 10.
        const SInt16 midWay = static_cast<SInt16>((te.selStart + te.selEnd) / 2);
        anchor = std::abs(inStart - midWay) < std::abs(inEnd - midWay) ? te.selStart : te.selEnd;
    }
    SetAnchor(anchor, anchor, false, inTE);
}

// Moves the selection towards the new range and toggles only the difference, which avoids flicker
// and keeps the inverted highlight in step with the offsets. Anchored at 10, a selection 10-20
// moved to 15 toggles 15-20 and becomes 10-15.
void AdjustHiliteFromAnchor(SInt16 inStart, SInt16 inEnd, TEHandle inTE)
{
    const SInt16 anchorStart = Dispatch(inTE).fAnchorStart;
    const SInt16 anchorEnd = Dispatch(inTE).fAnchorEnd;
    TERec& te = Rec(inTE);
    const auto toggle = [inTE](SInt16 inFrom, SInt16 inTo) { CallTEDoHighlight(inTE, inFrom, inTo); };
    if (inStart < te.selStart) {
        toggle(inStart, te.selStart);
        te.selStart = inStart;
    } else if (inStart > te.selStart && inStart < anchorStart) {
        toggle(te.selStart, inStart);
        Rec(inTE).selStart = inStart;
    } else if (inEnd > te.selEnd) {
        toggle(te.selEnd, inEnd);
        Rec(inTE).selEnd = inEnd;
    } else if (inEnd < te.selEnd && inEnd > anchorEnd) {
        toggle(inEnd, te.selEnd);
        Rec(inTE).selEnd = inEnd;
    } else if (anchorStart <= inStart && inEnd <= anchorEnd) {
        if (te.selStart != anchorStart) {
            toggle(te.selStart, anchorStart);
            Rec(inTE).selStart = anchorStart;
        }
        if (Rec(inTE).selEnd != anchorEnd) {
            toggle(anchorEnd, Rec(inTE).selEnd);
            Rec(inTE).selEnd = anchorEnd;
        }
    } else if (inStart != te.selStart && inEnd != te.selEnd) {
        ReportAnchorState("Text editing: Unexpected State in Sel/Anchor logic.");
    }
    // When the new range crosses the anchor, the far side must be given up. From 10-20 anchored at
    // 10, a move to 6 has already toggled 6-10; here 10-20 is toggled off and the selection ends
    // at 10.
    if (anchorStart > inStart) {
        if (Rec(inTE).selEnd != anchorEnd)
            toggle(anchorEnd, Rec(inTE).selEnd);
        Rec(inTE).selEnd = anchorEnd;
    } else if (inEnd > anchorEnd) {
        if (Rec(inTE).selStart != anchorStart)
            toggle(Rec(inTE).selStart, anchorStart);
        Rec(inTE).selStart = anchorStart;
    }
    UpdateSelRect(inTE);
}

void TEKey(SInt16 inKey, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEKey_NoRecord");
    const auto character = static_cast<UInt8>(inKey & 0xFF);
    // The argument is reduced to its character byte, so the modifier keys are read from the
    // keyboard's present state.
    const bool shift = IsKeyDown(kShiftKeyCode);
    const bool option = IsKeyDown(kOptionKeyCode);
    const TEEntry entry(inTE);
    HideCaret(inTE);
    ObscureCursor();
    ValidateAnchorPoint(inTE);
    bool clearNullScrap = true;
    bool changed = false;
    switch (character) {
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode:
        // Waiting text would change the offsets that the arrow starts from, so it is inserted
        // first.
        if (CheckFlushTextBuffer(inTE))
            FlushTextBuffer(inTE);
        HandleArrow(inTE, character, &clearNullScrap, shift, option);
        changed = true;
        break;
    case kBackspaceCharCode:
    case kDeleteCharCode: DeleteKey(inTE, character == kBackspaceCharCode, option, &clearNullScrap, &changed); break;
    // The changed flag stays false here: DoKeyPaste handles the null scrap itself, and a byte that
    // is only buffered must leave the waiting style in place.
    default: InsertKey(inTE, character, &clearNullScrap); break;
    }
    if (changed && clearNullScrap && IsStyledText(Rec(inTE)))
        InvalidateNullScrap(inTE);
    ShowCaret(inTE);
    PushCaretTimer(inTE);
}
PX_CATCH()

void TEInsert(const void* inText, SInt32 inLength, TEHandle inTE)
try {
    // Plain insertion is styled insertion without a style scrap.
    TEStyleInsert(inText, inLength, nullptr, inTE);
}
PX_CATCH()
