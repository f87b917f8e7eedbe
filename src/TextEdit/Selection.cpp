// The selection shown and hidden: highlight rectangles, the caret, the selection rectangle, anchors, redraws after an
// edit and the deletion of the selection.

#include "TextEdit/TextEditInternal.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

// The order of the values matters: HiliteOneLine tests for kMiddleLine or less, so the first and
// middle lines of a range are treated alike and just the last line is decided separately.
enum : SInt16 {
    kFirstLineOfMany = 0,
    kMiddleLine = 1,
    kLastLine = 2,
};

// Widens a piece of highlight out to the edge of the text area when the piece touches the matching
// border of the line's text. The two flags belong to the caller and outlive the call, so a line
// highlighted in several pieces is stretched once per side.
void DoHiliteRect(Rect inRect, SInt16 inLeftBorder, SInt16 inRightBorder, bool inExtendLeft, bool inExtendRight,
    bool* ioLeftExtended, bool* ioRightExtended, TEHandle inTE)
{
    // The edges come from measured offsets, and in right-to-left text the later offset can lie
    // further left.
    if (inRect.left > inRect.right)
        std::swap(inRect.left, inRect.right);
    const TERec& te = Rec(inTE);
    if (!GetFeatureFlag(inTE, teFeatureInlineInputActive)) {
        // With a border at 10, a piece starting at 10, destRect.left at 4 and viewRect.left at 0,
        // the piece is widened to start at 0. A piece starting at 11 keeps its edge and leaves the
        // flag clear for a later piece.
        if (!*ioLeftExtended && inExtendLeft && inRect.left <= inLeftBorder) {
            inRect.left = std::min(te.destRect.left, te.viewRect.left);
            *ioLeftExtended = true;
        }
        if (!*ioRightExtended && inExtendRight && inRightBorder <= inRect.right) {
            inRect.right = std::max(te.destRect.right, te.viewRect.right);
            *ioRightExtended = true;
        }
    }
    CallHighHook(inRect, inTE);
}

}

// Highlights the part of inFirst..inLast that falls on one line. The sides that may stretch are
// settled first, then the line is handled whole (just a line end), as one part (unstyled text) or
// run by run in display order.
void HiliteOneLine(SInt16 inLine, SInt16 inFirst, SInt16 inLast, SInt16 inKind, TEHandle inTE)
{
    // Each side of a line is stretched at most once, whatever the other lines did.
    bool leftStretched = false, rightStretched = false;
    const TERec& te = Rec(inTE);
    if (inLine >= te.nLines)
        return;
    const SInt16 system = GetSysDirection();
    const SInt16 just = te.just == teFlushDefault ? system : te.just;
    // True when the text doesn't sit against the side where lines begin: centred, or aligned to
    // the opposite side. There is then a gap before the text, so the start side may stretch on the
    // last line too.
    const bool reversed = just == teCenter || just != system;
    Rect lineRect;
    SInt16 ascent = 0;
    GetLineRect(inLine, &lineRect, &ascent, inTE);
    const SInt16 lineStart = te.lineStarts[inLine];
    const SInt16 lineEnd = LineEnd(inLine, inTE);
    const Ptr text = *te.hText;
    const bool startSide = inKind <= kMiddleLine || reversed;
    // Lines before the last stretch at their end because the selection goes on below. The last one
    // does so just when it is also the final line of the text and has no line end of its own; the
    // lineEnd > 0 test keeps the read of the preceding character inside the text.
    const bool endSide = inKind <= kMiddleLine
        || (inKind == kLastLine && inLine >= te.nLines - 1 && lineEnd > 0
            && !CallEOLHook(inTE, static_cast<UInt8>(text[lineEnd - 1])));
    // Start and end become left and right here: in a left-to-right system (0) a line starts at the
    // left, otherwise at the right.
    const bool extendLeft = system == 0 ? startSide : endSide;
    const bool extendRight = system == 0 ? endSide : startSide;
    // A line holding nothing but its line end has no text to measure, so the whole line rectangle
    // is used, with both sides free to stretch.
    if (lineEnd - lineStart == 1 && CallEOLHook(inTE, static_cast<UInt8>(text[lineStart])) && inFirst != inLast) {
        Rect whole = lineRect;
        DoHiliteRect(whole, te.destRect.left, te.destRect.right, true, true, &leftStretched, &rightStretched, inTE);
        return;
    }
    SInt16 width = 0;
    const auto leftBorder = static_cast<SInt16>(lineRect.left + GetLineLeftIndent(inLine, &width, inTE));
    // Capped at the destination edge: if the text measures to 210 but destRect.right is 200, a
    // piece ending at 205 still counts as reaching the border.
    const auto rightBorder = std::min<SInt16>(static_cast<SInt16>(leftBorder + width), te.destRect.right);
    // Highlights inFrom..inTo within one part that shares a style. HiliteText works with offsets
    // from the start of the part, hence the subtractions, and can return several ranges because
    // neighbouring characters in mixed-direction text may be apart on screen. Unused ranges come
    // back empty and are skipped. inX is the left edge of the part.
    const auto hilite = [&](SInt16 inX, SInt16 inPartStart, SInt16 inPartEnd, SInt16 inFrom, SInt16 inTo) {
        OffsetTable segments;
        HiliteText(text + inPartStart, static_cast<SInt16>(inPartEnd - inPartStart),
            static_cast<SInt16>(inFrom - inPartStart), static_cast<SInt16>(inTo - inPartStart), segments);
        for (const OffPair& pair : segments) {
            if (pair.offFirst == pair.offSecond)
                continue;
            SInt16* const lineEntry = Rec(inTE).lineStarts + inLine;
            Rect r = lineRect;
            r.left = static_cast<SInt16>(inX
                + CallNWidthHook(inTE, static_cast<SInt16>(inPartEnd - inPartStart), pair.offFirst, 0, 1,
                    text + inPartStart, lineEntry));
            r.right = static_cast<SInt16>(inX
                + CallNWidthHook(inTE, static_cast<SInt16>(inPartEnd - inPartStart), pair.offSecond, 0, 1,
                    text + inPartStart, lineEntry));
            DoHiliteRect(r, leftBorder, rightBorder, extendLeft, extendRight, &leftStretched, &rightStretched, inTE);
        }
    };
    if (IsUnstyledText(te)) {
        hilite(leftBorder, lineStart, lineEnd, std::max(inFirst, lineStart), std::min(inLast, lineEnd));
        return;
    }
    SInt16 buffer[kFormatBufferRuns];
    Handle order = nullptr;
    SInt16 count = 0, next = 0;
    const SInt16* runs = FormatLine(buffer, &order, lineStart, lineEnd, &count, &next, inTE);
    SInt16 x = leftBorder;
    // Runs arrive in display order, which can differ from text order, so x has to be built up from
    // the widths of the runs already passed. A negative index ends the walk.
    for (SInt16 run; (run = GetNextStyleIndex(runs, &next, count)) >= 0;) {
        const StyleRun* all = StyleRec(inTE).runs;
        // Must precede the measuring below, which depends on the font set in the port.
        SetStyle(StyleTable(inTE)[all[run].styleIndex]);
        const SInt16 partStart = std::max(all[run].startChar, lineStart);
        const SInt16 nextStart = all[run + 1].startChar;
        // A negative next start stands for the end of the text. The closing run starts one past
        // the text length, and for a text of 32767 characters that wraps below zero.
        const SInt16 partEnd = std::min<SInt16>(nextStart < 0 ? te.teLength : nextStart, lineEnd);
        if (partEnd <= partStart)
            continue;
        const SInt16 partWidth = CallTextWidthHook(inTE, static_cast<SInt16>(partEnd - partStart), partStart, text);
        // A run strictly inside the selection is highlighted as a block, with no need to ask for
        // ranges. For a selection 3..20, a run 5..12 goes this way, while a run 3..12 touches the
        // selection's start and is measured through HiliteText.
        if (partStart > inFirst && partEnd < inLast) {
            Rect r = lineRect;
            r.left = x;
            r.right = static_cast<SInt16>(x + partWidth);
            DoHiliteRect(r, leftBorder, rightBorder, extendLeft, extendRight, &leftStretched, &rightStretched, inTE);
        } else if (inFirst < partEnd && inLast > partStart) {
            hilite(x, partStart, partEnd, std::max(inFirst, partStart), std::min(inLast, partEnd));
        }
        // Unselected runs advance x as well, or the runs after them would be highlighted too far
        // left.
        x = static_cast<SInt16>(x + partWidth);
    }
    // Hands back what FormatLine put in the order handle; nothing in the loop may return before
    // this.
    PostFormatLine(order);
}

// Showing and hiding make the same call, so caretState has to stay in step with the number of
// times this was drawn. The rectangles are used as they stand; none is computed here.
void DrawCaret(TEHandle inTE)
{
    CallCaretHook(Rec(inTE).selRect, inTE);
    const Rect second = Dispatch(inTE).fSecondCaret;
    // Equal top and bottom mark the second caret as absent.
    if (second.top != second.bottom)
        CallCaretHook(second, inTE);
}

void HideCaret(TEHandle inTE)
{
    TERec& te = Rec(inTE);
    // Drawing a caret that is already off would put it back on screen, so the state is tested
    // first. An inactive record or a range selection has no caret to hide.
    if (te.active == 0 || te.selStart != te.selEnd || !IsCaretOn(te))
        return;
    CallTEDoCaret(inTE, te.selStart, HadLeadingEdgeClick(inTE));
    DrawCaret(inTE);
    Rec(inTE).caretState = 0;
}

void ShowCaret(TEHandle inTE)
{
    TERec& te = Rec(inTE);
    if (te.active == 0 || te.selStart != te.selEnd || IsCaretOn(te))
        return;
    CallTEDoCaret(inTE, te.selStart, HadLeadingEdgeClick(inTE));
    DrawCaret(inTE);
    Rec(inTE).caretState = kCaretOn;
}

// A range is highlighted by the same call in both directions, so calls to turn it on and off must
// alternate. The caret cases are guarded by caretState instead.
void TurnSelectionOnOff(bool inTurnOn, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    if (te.selStart != te.selEnd)
        CallTEDoHighlight(inTE, te.selStart, te.selEnd);
    else if (inTurnOn)
        ShowCaret(inTE);
    else
        HideCaret(inTE);
    // Turning off also clears the high byte and keeps the low one: 0x1234 becomes 0x0034.
    if (!inTurnOn)
        Rec(inTE).caretState = static_cast<SInt16>(Rec(inTE).caretState & 0x00FF);
}

// Recomputes selRect from the two ends of the selection; nothing is drawn.
void UpdateSelRect(TEHandle inTE)
{
    TERec& te = Rec(inTE);
    Point p1, p2;
    Offset2Point(te.selStart, 1, true, &p1, inTE);
    Offset2Point(te.selEnd, 1, false, &p2, inTE);
    // The point that comes first on screen: on a higher line, or further left on the same one.
    const bool p2First = p2.v < p1.v || (p2.v == p1.v && p2.h < p1.h);
    const Point& first = p2First ? p2 : p1;
    const Point& other = p2First ? p1 : p2;
    // The line is looked up with the same offset and the same edge flag that produced the upper
    // point, since an offset at a line break can belong to either of two lines.
    const SInt16 reference = p2First ? te.selEnd : te.selStart;
    const SInt16 line = Offset2LineIndex(reference, !p2First, inTE);
    Rect r = { first.v, first.h, other.v, other.h };
    // The points lie at the bottom of their lines, so the top is one line height higher: points at
    // v 32 and 64 with a height of 16 give 16 to 64.
    r.top = static_cast<SInt16>(r.top - GetLineHeight(line, inTE));
    Rec(inTE).selRect = r;
}

void SetAnchor(SInt16 inStart, SInt16 inEnd, bool inDefineArrowAnchor, TEHandle inTE)
{
    TEDispatchRec& dispatch = Dispatch(inTE);
    dispatch.fAnchorStart = inStart;
    dispatch.fAnchorEnd = inEnd;
    dispatch.fAnchorForArrowDefined = inDefineArrowAnchor;
}

// The arrow anchor holds while both anchor offsets are ends of the selection. For a selection
// 4..9, anchors 4 and 9 pass, while 4 and 6 clear the flag; the offsets themselves stay as they
// are.
void ValidateAnchorPoint(TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    TEDispatchRec& dispatch = Dispatch(inTE);
    const auto isEnd = [&](SInt16 inOffset) { return inOffset == te.selStart || inOffset == te.selEnd; };
    if (!isEnd(dispatch.fAnchorStart) || !isEnd(dispatch.fAnchorEnd))
        dispatch.fAnchorForArrowDefined = false;
}

void CalcGrowPointIndent(SInt16 inGrow, TEHandle inTE)
{
    Point point;
    Offset2Point(inGrow, 1, HadLeadingEdgeClick(inTE), &point, inTE);
    // Stored relative to destRect.left, so it is a distance into the text area and not a port
    // coordinate.
    Dispatch(inTE).fGrowPointIndent = static_cast<SInt16>(point.h - Rec(inTE).destRect.left);
}

// Borrows the record's highlight hook and selection to highlight inHilite. The returned hook and
// outSaved must both go to EndTSMHilite, which puts them back. The selection fields are written
// directly, so anchors, keyboard and selRect are left alone.
TEHighHook BeginTSMHilite(
    TEHandle inTE, const TEInlineHoleRec* inHole, const TextRegionRange& inHilite, TextRegionRange* outSaved)
{
    const TEHighHook previous = Rec(inTE).highHook;
    Rec(inTE).highHook = TSMHighHook;
    *outSaved = { Rec(inTE).selStart, Rec(inTE).selEnd };
    TEDispatchRec& dispatch = Dispatch(inTE);
    // Taken from the hole without a copy and kept until EndTSMHilite clears it, so the hole has to
    // last that long.
    dispatch.fHilitingRangeInfo = inHole != nullptr ? inHole->fHiliteRange : nullptr;
    dispatch.forceInlineHiliteVertical = inHole != nullptr && inHole->forceInlineHiliteVertical;
    dispatch.forceInlineHiliteShift = inHole != nullptr ? inHole->forceInlineHiliteShift : SInt16(0);
    Rec(inTE).selStart = static_cast<SInt16>(inHilite.fStart);
    Rec(inTE).selEnd = static_cast<SInt16>(inHilite.fEnd);
    return previous;
}

void EndTSMHilite(TEHandle inTE, TEHighHook inSavedHook, const TextRegionRange& inSaved)
{
    TEDispatchRec& dispatch = Dispatch(inTE);
    dispatch.fHilitingRangeInfo = nullptr;
    dispatch.forceInlineHiliteVertical = false;
    dispatch.forceInlineHiliteShift = 0;
    Rec(inTE).highHook = inSavedHook;
    Rec(inTE).selStart = static_cast<SInt16>(inSaved.fStart);
    Rec(inTE).selEnd = static_cast<SInt16>(inSaved.fEnd);
}

void BeginTSMCaret(TEHandle inTE)
{
    // Comes before the hook is replaced: with NoopCaretHook in place, a caret on screen could no
    // longer be erased.
    HideCaret(inTE);
    // A second call before the matching end must not save NoopCaretHook over the real hook.
    if (Dispatch(inTE).fSavedCaretHook == nullptr)
        Dispatch(inTE).fSavedCaretHook = Rec(inTE).caretHook;
    Rec(inTE).caretHook = NoopCaretHook;
}

// Ends what BeginTSMCaret began, according to whether an inline hole remains and whether it has a
// caret of its own. inRedraw means the caret is being repainted, not shown anew.
void EndTSMCaret(TEHandle inTE, bool inRedraw)
{
    TEDispatchRec& dispatch = Dispatch(inTE);
    TEInlineHoleRec* hole = FindInlineInputHole(inTE);
    if (hole != nullptr && dispatch.fCaretStatus != 0) {
        Rec(inTE).selStart = Rec(inTE).selEnd = static_cast<SInt16>(dispatch.fCaretPosition);
        Rec(inTE).caretHook = dispatch.fSavedCaretHook;
        dispatch.fSavedCaretHook = nullptr;
        if (!inRedraw && dispatch.fCaretStatus > 0)
            ShowCaret(inTE);
        // A negative status holds the caret back once: at -1 the test above skips ShowCaret, the
        // status becomes 1 here, and the next call outside a redraw shows it. The flip must
        // therefore follow that test.
        if (Dispatch(inTE).fCaretStatus < 0)
            Dispatch(inTE).fCaretStatus = static_cast<SInt16>(-Dispatch(inTE).fCaretStatus);
    } else if (hole != nullptr) {
        // Without a caret of its own the hole is selected whole, and the empty caret hook stays
        // installed.
        Rec(inTE).selStart = static_cast<SInt16>(hole->fInlineHoleBegin);
        Rec(inTE).selEnd = static_cast<SInt16>(hole->fInlineHoleEnd);
    }
    // ShowCaret would return at once for a caret already marked as on, so it is drawn directly.
    if (hole != nullptr && inRedraw && IsCaretOn(Rec(inTE)))
        DrawCaret(inTE);
    // No hole is left, so the selection collapses to the last caret position, which also becomes
    // the anchor. The real hook has to be back before ShowCaret, or the caret would be marked as
    // on without being drawn.
    if (hole == nullptr && !inRedraw) {
        Rec(inTE).selStart = Rec(inTE).selEnd = static_cast<SInt16>(dispatch.fCaretPosition);
        SetAnchor(Rec(inTE).selStart, Rec(inTE).selEnd, true, inTE);
        if (dispatch.fSavedCaretHook != nullptr)
            Rec(inTE).caretHook = dispatch.fSavedCaretHook;
        Dispatch(inTE).fSavedCaretHook = nullptr;
        ShowCaret(inTE);
    }
}

// The hole is looked up after DoTSMHilite, so the result is the one present once that call is
// done.
TEInlineHoleRec* ActivateAllInlineHoles(TEHandle inTE)
{
    DoTSMHilite(inTE, nullptr, 0, 0);
    return FindInlineInputHole(inTE);
}

TEInlineHoleRec* DeactivateAllInlineHoles(TEHandle inTE)
{
    DoTSMHilite(inTE, nullptr, 0, 0);
    return FindInlineInputHole(inTE);
}

void DoUpdateRect(const Rect& inUpdate, TEHandle inTE)
{
    SInt16 first, last;
    const bool firstOver = PointToLine(inUpdate.top, &first, inTE);
    first = firstOver ? std::max<SInt16>(static_cast<SInt16>(first - 1), 0) : SInt16(0);
    const bool lastOver = PointToLine(inUpdate.bottom, &last, inTE);
    last = lastOver ? std::min<SInt16>(static_cast<SInt16>(last + 1), Rec(inTE).nLines) : Rec(inTE).nLines;
    const TERec& te = Rec(inTE);
    // The entry at nLines closes the table of line starts, so it is a valid index and gives the
    // end of the last line.
    const SInt16 from = te.lineStarts[std::min(first, te.nLines)];
    const SInt16 to = te.lineStarts[std::min(last, te.nLines)];
    CallTEDoDraw(inTE, from, to);
    if (te.active != 0)
        DoTSMHilite(inTE, nullptr, from, to);
    const bool hasHole = FindInlineInputHole(inTE) != nullptr;
    if (Rec(inTE).selStart != Rec(inTE).selEnd) {
        // With an inline hole the ordinary highlight is left out; DoTSMHilite above handles the
        // drawn range of an active record.
        if (!hasHole)
            CallTEDoHighlight(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
        return;
    }
    const bool bracket = te.active != 0 && hasHole;
    if (bracket)
        BeginTSMCaret(inTE);
    if (IsCaretOn(Rec(inTE))) {
        CallTEDoCaret(inTE, Rec(inTE).selStart, HadLeadingEdgeClick(inTE));
        DrawCaret(inTE);
    }
    if (bracket)
        EndTSMCaret(inTE, true);
}

// Recalculates lines from inFrom, then redraws the range the recalculation reports. selStart is
// lent to the recalculation and must be restored before drawing.
void RecalDraw(TEHandle inTE, SInt16 inFrom, SInt16 inLength, bool inTextInserted, bool inOffScreen)
{
    const SInt16 saved = Rec(inTE).selStart;
    // After an insertion the change ends at the caret: selStart 13 with inFrom 10 gives 13.
    // Otherwise it ends inLength after inFrom, a negative length counting as zero.
    SetRecalcChangedEnd(inTextInserted ? std::max(saved, inFrom) : inFrom + std::max<SInt16>(inLength, 0));
    Rec(inTE).selStart = inFrom;
    Dispatch(inTE).fRecalcTextInserted = inTextInserted;
    SInt16 first = 0, last = 0;
    CallTERecalc(inTE, inLength, &first, &last);
    // Reset at once, so a later recalculation doesn't take this edit's end for its own.
    SetRecalcChangedEnd(kNoRecalcChangedEnd);
    Rec(inTE).selStart = saved;
    Dispatch(inTE).fWantsOffScreen = inOffScreen;
    CallTEDoDraw(inTE, first, last);
    Dispatch(inTE).fWantsOffScreen = false;
}

void SetSelectionRange(SInt32 inStart, SInt32 inEnd, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    // An unchanged range returns before anything else, so the anchors and the keyboard script are
    // kept.
    if (inStart == te.selStart && inEnd == te.selEnd)
        return;
    te.selStart = static_cast<SInt16>(inStart);
    te.selEnd = static_cast<SInt16>(inEnd);
    // Runs before the anchors are set, so that they match the offsets finally stored.
    CleanupSelection(te);
    SetAnchor(te.selStart, te.selEnd, false, inTE);
    if (te.teLength > 0) {
        // For a range the keyboard follows the first selected character; for a caret it follows
        // the character before it.
        const bool isRange = te.selStart != te.selEnd;
        SynchronizeKeyboard(inTE, te.selStart, isRange, isRange);
    }
    UpdateSelRect(inTE);
}

// Cuts the selection and returns CutText's result, or 0 for an empty selection. outScript is
// written just for styled text with something selected.
SInt16 DeleteSelection(TEHandle inTE, bool* outWantNullScrapCleared, ScriptCode* outScript)
{
    *outWantNullScrapCleared = true;
    TERec& te = Rec(inTE);
    if (te.selStart == te.selEnd)
        return 0;
    if (IsStyledText(te)) {
        SInt16 run = 0;
        // When the selection starts where a run starts, deleting it can remove that run and its
        // style. The style is first copied to the null scrap, so text typed next can still use it,
        // and the caller is told not to clear the scrap.
        if (IsEdgeOfStyleRun(inTE, true, te.selStart, &run)) {
            const SInt16 next = StyleRec(inTE).runs[run + 1].startChar;
            CopyToStyleScrap(
                te.selStart, std::min<SInt16>(next < 0 ? te.teLength : next, te.teLength), NullScrap(inTE), inTE);
            *outWantNullScrapCleared = false;
        }
        // Read before the cut, because afterwards the offset can fall in a different run.
        if (outScript != nullptr)
            *outScript = GetScriptVariableForOffset(Rec(inTE).selStart, inTE);
    }
    return CutText(inTE, false);
}
