// The selection's arrow-key moves, the drawing of its highlight, caret and inactive outline, and hyperlinks.

#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Selection/SelectionSupport.h"

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Report.h"

#include <Platform/DwContext.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/LaunchServices.h>
#include <Platform/Runa.h>
#include <Platform/ScriptLayout.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

/// A launch that the launcher accepted and has not finished yet.
constexpr OSStatus kLaunchInProgressErr = -10818;
/// Pattern exclusive-or.
constexpr SInt16 kPatXorMode = 10;
// Pen pattern for the outline of an empty range. With any other range DrawInactivSelection leaves
// the pattern of the current pen as it is.
constexpr Pattern kGrayPattern { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };
/// The link states: shown as not pressed, and pressed over the link.
/// The schemes that a command-click may open.
constexpr std::u16string_view kOpenableSchemes[] = { u"http", u"https", u"ftp", u"mailto" };
/// The character categories that end a token under a command-click.
constexpr UInt32 kTokenEndCategories[] = { kCharCategoryControl, kCharCategorySpacingMark, kCharCategorySpace,
    kCharCategoryLineSeparator, kCharCategoryParagraphSeparator };

// Folds the letters A to Z and passes every other unit through unchanged, which is enough to
// compare against the plain ASCII scheme table.
char16_t Lower(char16_t inChar)
{
    return inChar >= u'A' && inChar <= u'Z' ? static_cast<char16_t>(inChar - u'A' + u'a') : inChar;
}
}

// Splits the text at its first colon into a scheme and a rest, matches the scheme against the
// table without regard to case, then tests the shape of the rest. Nothing is decoded or resolved
// here. ProcessURL relies on a false answer to leave the click to ordinary handling.
bool CSelection::IsOpenableURL(std::u16string_view inText)
{
    // A colon that ends the text is refused too: in "ftp:" the colon is at 3, and 3 + 1 equals the
    // size of 4. The rest taken further down is therefore at least one character long.
    const size_t colon = inText.find(u':');
    if (colon == std::u16string_view::npos || colon + 1 >= inText.size())
        return false;
    const std::u16string_view scheme = inText.substr(0, colon);
    const bool known = std::ranges::any_of(kOpenableSchemes, [&](std::u16string_view inScheme) {
        // Sizes are compared first, so a scheme that merely begins like an entry does not pass.
        // Only the caller's side is folded, which means that entries of the table must be written
        // in lower case.
        return inScheme.size() == scheme.size()
            && std::ranges::equal(inScheme, scheme, [](char16_t a, char16_t b) { return a == Lower(b); });
    });
    // Past this point the scheme equals one of the entries, so it isn't empty and front() below
    // may be read. A text that starts with its colon has an empty scheme and leaves here.
    if (!known)
        return false;
    // Web and file-transfer addresses name a host: "//" and something after it.
    const std::u16string_view rest = inText.substr(colon + 1);
    // The first letter is enough to tell mailto from the others, as no other entry of the table
    // starts with m. A new scheme with that letter would fall under the @ test as well.
    if (Lower(scheme.front()) == u'm')
        return rest.find(u'@') != std::u16string_view::npos;
    // A rest of "//" alone has a size of 2 and is refused, while "//a" with a size of 3 passes.
    return rest.size() > 2 && rest.starts_with(u"//");
}

// With the anchor at one end of the range both directions name the other end: for 3..8 anchored at
// 3 the answer is 8, anchored at 8 it is 3. With the anchor strictly inside, say at 5, forward
// gives 8 and backward gives 3.
TCharOffset CSelection::MovingEdge(const TCharOffsetRange& inRange, Boolean inForward) const
{
    if (inForward)
        return inRange.End() > fAnchorOffset.offset ? inRange.rangeEnd : inRange.rangeStart;
    return inRange.Start() < fAnchorOffset.offset ? inRange.rangeStart : inRange.rangeEnd;
}

// Works in two stages. The key and its modifiers first yield a new caret, through VerticalLine,
// FindTopLine, LineMove, WordMove or a step of one character. That caret then either extends the
// selection from its anchor, with shift, or replaces it. The answer compares the range before and
// after, so a key that has nowhere to go returns false.
Boolean CSelection::ArrowKey(UInt8 inKey, SInt32 inModifiers)
{
    PX_REQUIRE_AS(inKey >= kRLArrowCharacterCode && inKey <= kDownArrowCharacterCode,
        "(key >= kRLArrowCharacterCode) && (key <= kDownArrowCharacterCode)", "ArrowKey_NotAnArrow", Boolean(false));
    if (fDozazirudu == nullptr || fDisplay == nullptr || fDozazirudu->GetFormatter() == nullptr)
        return false;
    // The drawing methods refuse a level below zero, so 0 lets a forced move draw even after
    // DisableDrawing. The saved level has to be put back on each way out from here on.
    const SInt8 savedLevel = fSelectionVisLevel;
    if (fForceSelection)
        fSelectionVisLevel = 0;
    const Boolean command = (inModifiers & kSelectionCommandKey) != 0;
    const Boolean shift = (inModifiers & kSelectionShiftKey) != 0;
    const Boolean option = (inModifiers & kSelectionOptionKey) != 0;
    const Boolean vertical = inKey == kUpArrowCharacterCode || inKey == kDownArrowCharacterCode;
    const Boolean forward = inKey == kLRArrowCharacterCode || inKey == kDownArrowCharacterCode;
    const SInt32 length = fDozazirudu->CountCharsBytes();
    // A copy, since fSelRange changes below. The notification and the returned answer both need
    // the range as it was before the key.
    const TCharOffsetRange sel = fSelRange;
    TCharOffsetRange newRange { 0, 0 };
    // Set when LineMove has chosen fLRLineAnchor itself, so that UpdateAnchors is not asked to
    // invalidate that line straight afterwards.
    Boolean keepLineAnchor = false;

    if (vertical) {
        if (!command && !option) {
            VerticalLine(sel, &newRange, !forward);
        } else {
            TLongRect edge {};
            CalcRangeRect(Caret(forward ? sel.rangeEnd : sel.rangeStart), &edge, true);
            // A negative value means that no column is remembered. The first jump of a series
            // stores the caret's left edge, and the following ones keep it.
            if (fUpDownArrowsPix < 0)
                fUpDownArrowsPix = edge.left;
            if (command) {
                // Command goes to the very end or start of the text. The trailing edge asked for
                // at the end may still be changed by AdjustCharOffset below.
                newRange = forward ? Caret({ length, true }) : Caret({ 0, false });
            } else {
                const SInt32 offset = FindTopLine(!forward, sel);
                // No line was found at the edge of the view. The selection stays as it is, but the
                // drawing level must be restored before leaving.
                if (offset < 0) {
                    fSelectionVisLevel = savedLevel;
                    return false;
                }
                newRange = Caret({ offset, false });
            }
        }
    } else {
        // A horizontal move gives up the column kept for vertical jumps, so the next such jump
        // measures it anew from where the caret then stands.
        fUpDownArrowsPix = -1;
        if (command) {
            LineMove(sel, &newRange, forward);
            keepLineAnchor = true;
        } else if (option) {
            newRange = sel;
            // The status can be ignored: when the move fails, WordMove still leaves a caret at the
            // edge it started from, and newRange stays usable.
            WordMove(&newRange, forward);
        } else if (shift || sel.IsEmpty()) {
            // With shift, a range moves the edge away from its anchor. An empty selection has both
            // edges at the same offset, so either one would do.
            const TCharOffset edge = sel.IsEmpty() ? sel.rangeEnd : MovingEdge(sel, forward);
            // The Unicode engine answers where the caret lands on screen, which in right-to-left text lies against
            // the key's logical direction; the base engine answers a count of characters in the key's direction.
            const SInt32 advance = fDozazirudu->AdvanceOffset(edge.offset, forward, false);
            const bool landsOnScreen = dynamic_cast<CUnicodeDozazirudu*>(fDozazirudu) != nullptr;
            // Going backward from offset 10, an answer of 1 from the base engine becomes -1 and
            // the caret lands on 9. The Unicode engine's answer is added as it stands for both
            // keys.
            const SInt32 delta = landsOnScreen || forward ? advance : -advance;
            newRange = Caret({ edge.offset + delta, false });
        } else {
            // A plain arrow on a range collapses it without a further step: with 3..8 selected,
            // the forward key leaves the caret at 8 and the backward key leaves it at 3.
            newRange = Caret(forward ? sel.rangeEnd : sel.rangeStart);
        }
        CFormatter* formatter = fDozazirudu->GetFormatter();
        const SInt32 caret = newRange.Start();
        const Boolean lineStart = formatter->IsLineStart(caret, formatter->OffsetToLine({ caret, false }));
        // At the start of a line the caret takes the leading edge and stays on that line. Anywhere
        // else it takes the trailing edge. Both ends of the range get the same edge, as they
        // describe one caret.
        newRange.rangeStart.trailEdge = newRange.rangeEnd.trailEdge = !lineStart;
        // LineMove reads this direction to choose a line at a soft break, so a command move must
        // leave the one of the last move without command in place.
        if (!command)
            flastLRArrowDirection = forward ? 1 : 0;
    }
    // Command-down's trailing edge at the end of a text that ends in a return would put the caret on the line before
    // it: the offset after a line's end takes its leading edge, as after any other move.
    TCharOffset caret = newRange.rangeStart;
    // A vertical move that has already settled on a leading edge keeps it. Horizontal moves and
    // trailing edges go through the adjustment.
    if (!vertical || caret.trailEdge)
        AdjustCharOffset(&caret);
    newRange = Caret(caret);

    if (shift) {
        // A new caret inside the old range means that the selection shrinks: from 3..8 anchored at
        // 3, a caret at 6 reduces it and one at 9 extends it.
        fReduceSelection = !sel.IsEmpty() && sel.Contains(caret);
        // The flag is down while the two edges are set one after the other. Afterwards a single
        // notification carries the complete old and new ranges instead of a state halfway between.
        sendNotification = false;
        ExtendArrowSelection(caret, fReduceSelection);
        sendNotification = true;
        SendSelectedTextChangedNotification(sel, fSelRange);
    } else {
        // The vertical anchor is renewed after a horizontal move or when the caret reaches either
        // end of the text. Between those, a run of up and down moves keeps its column even when it
        // passes through shorter lines.
        const Boolean doVertical = !vertical || caret.offset == 0 || caret.offset == length;
        // The column is held across SetSelectionRange and put back, so that setting the caret for
        // one jump cannot lose the column for the next.
        const SInt32 keptPix = fUpDownArrowsPix;
        SetSelectionRange(newRange, true, true);
        fUpDownArrowsPix = keptPix;
        UpdateAnchors(newRange, doVertical, !keepLineAnchor);
    }
    fUserCaret = true;
    fSelectionVisLevel = savedLevel;
    return !(fSelRange == sel);
}

// Moves the caret by one line from the edge away from the anchor. It aims at the column in
// fVerticalPositionAnchor and asks the display which character lies there, so the caret keeps its
// horizontal place rather than its character count.
void CSelection::VerticalLine(const TCharOffsetRange& inCurrent, TCharOffsetRange* outNew, Boolean inUp)
{
    CFormatter* formatter = fDozazirudu->GetFormatter();
    const SInt32 length = fDozazirudu->CountCharsBytes();
    // With the whole text selected there is no line to step from, and the caret goes to the start
    // or the end. The test on length keeps an empty text, where 0..0 would also match, out of this
    // case.
    if (inCurrent.Start() == 0 && inCurrent.End() == length && length > 0) {
        *outNew = inUp ? TCharOffsetRange(0, 0, true, false) : TCharOffsetRange(length, length, true, false);
        return;
    }
    // With the anchor at one end, both keys start from the other end: 3..8 anchored at 3 starts at
    // 8, anchored at 8 it starts at 3.
    TCharOffset edge = inUp ? (inCurrent.End() > fAnchorOffset.offset ? inCurrent.rangeEnd : inCurrent.rangeStart)
                            : (inCurrent.Start() < fAnchorOffset.offset ? inCurrent.rangeStart : inCurrent.rangeEnd);
    edge.trailEdge = inCurrent.rangeStart.trailEdge;
    SInt32 line = formatter->OffsetToLine(edge);
    const SInt32 lastLine = formatter->CountLines() - 1;
    SInt16 column = fVerticalPositionAnchor.h;
    CFrames* frames = fDisplay->GetFramesHandler();
    for (;;) {
        if (inUp) {
            // There is no line above the first one, so up ends at the start of the text.
            if (line == 0) {
                *outNew = Caret({ formatter->GetLineStart(0), false });
                return;
            }
            --line;
        } else {
            // An anchor exactly at the left of the current line means that the caret is travelling
            // along line starts. Column 0 then also finds the start of a line that begins further
            // left: from a line at 40 to one at 0, a column of 40 would land inside the text. Once
            // set, the 0 stays for the rest of the loop.
            if (fVerticalPositionAnchor.h == frames->LineToLongPoint(line).h)
                column = 0;
            if (line >= lastLine) {
                *outNew = Caret({ formatter->GetLineEnd(lastLine), true });
                return;
            }
            ++line;
        }
        const TLongPoint origin = frames->LineToLongPoint(line);
        Boolean outsideFrame = false, outsideLine = false;
        TCharOffsetRange hit {};
        // The point is given in absolute coordinates, at the height of the line's origin, and the
        // two outside flags are not used. A column beyond a short line is acceptable and takes
        // whatever character the display answers.
        fDisplay->LongPointToChar({ origin.v, column }, &hit, &outsideFrame, &outsideLine);
        *outNew = Caret(hit.rangeStart);
        const Boolean atLimit = inUp ? line == 0 : line == lastLine;
        // A neighbouring line can answer the very offset the move started from, since the end of
        // one line and the start of the next share it at a soft break. The loop then goes one line
        // further, because the caret would otherwise seem stuck. At the first or last line the
        // answer is taken as it is.
        if (hit.Start() != edge.offset || atLimit)
            return;
    }
}

// Finds the line for a move by a page and answers the offset of its start, or -1 when no line is
// found. A caret away from the edge of the view first goes to the outermost line that fits in it.
// A caret already there moves on by about the height of the view.
SInt32 CSelection::FindTopLine(Boolean inUp, const TCharOffsetRange& inRange)
{
    CFormatter* formatter = fDozazirudu->GetFormatter();
    CFrameFormatter* heights = fDozazirudu->GetFrameFormatter();
    CFrames* frames = fDisplay->GetFramesHandler();
    // The moving edge keeps the side the selection gives it, so a caret at a line's start, drawn on that line, counts
    // on it. Taken as a trailing edge going up, it would count on the line above, and a page up from the first line
    // in view would go one line past the view's height.
    const TCharOffset edge = inUp ? (inRange.Start() < fAnchorOffset.offset ? inRange.rangeStart : inRange.rangeEnd)
                                  : (inRange.End() > fAnchorOffset.offset ? inRange.rangeEnd : inRange.rangeStart);
    const SInt32 line = formatter->OffsetToLine(edge);
    // This also allows the up branch below to read line - 1.
    if (inUp && line == 0)
        return 0;
    const SInt32 lastLine = formatter->CountLines() - 1;
    Rect view {};
    fDisplay->GetViewRect(&view);
    TLongRect absView {};
    frames->DrawToAbs(view, &absView);
    const auto lineTop = [&](SInt32 inLine) { return frames->LineToLongPoint(inLine).v; };
    const auto lineHeight = [&](SInt32 inLine) {
        TLineHeightInfo info {};
        heights->GetLineHeightInfo(inLine, &info, true);
        return static_cast<SInt32>(info.lineHeight);
    };
    const Boolean isEndLine = inUp ? line > 0 && lineTop(line - 1) <= absView.top
                                   : line < lastLine && lineTop(line + 1) + lineHeight(line + 1) >= absView.bottom;
    SInt32 target = line;
    if (isEndLine) {
        Rect margins {};
        frames->GetFramesMargins(&margins, true);
        const SInt32 neighbour = inUp ? line - 1 : line;
        const SInt32 available = absView.Height() - lineHeight(neighbour) - margins.top - margins.bottom;
        SInt32 sum = lineHeight(neighbour);
        target = neighbour;
        while (sum < available && (inUp ? target > 0 : target < lastLine)) {
            target += inUp ? -1 : 1;
            sum += lineHeight(target);
        }
    } else {
        // The bottom of a rectangle lies just outside it, so the last row of pixels in the view is
        // bottom - 1.
        const TLongPoint edgePoint { inUp ? absView.top : absView.bottom - 1, absView.left };
        TCharOffsetRange range {};
        Boolean outsideFrame = false, outsideLine = false;
        target = fDisplay->LongPointToLine(edgePoint, &range, &outsideFrame, &outsideLine);
        if (target < 0)
            return -1;
        // A line cut off by the view's edge gives way to its neighbour inside. With a view that
        // starts at 110, a line whose top is 100 is passed over for the next one. The bottom edge
        // is treated likewise in the other direction.
        if (inUp && lineTop(target) < absView.top && target < lastLine)
            ++target;
        if (!inUp && lineTop(target) + lineHeight(target) > absView.bottom && target > 0)
            --target;
    }
    // The target is held within the existing lines before its start is looked up.
    return formatter->GetLineStart(Clip(target, 0, lastLine));
}

// Asks the layout that covers the offset for the direction of its line. Without a layout, or when
// the layout answers with a real error, the engine's own direction stands in.
Boolean CSelection::LineIsRightToLeft(SInt32 inOffset)
{
    UInt32 relative = 0;
    void* owner = nullptr;
    const RunaTextLayout layout = fDozazirudu->GetRunaTextLayout(inOffset, &relative, &owner, false, false);
    if (layout == nullptr)
        return fDozazirudu->GetDirection() != 0;
    // A paragraph whose direction is not set takes the one of its text, which is what the layout answers then.
    UInt8 direction = 0;
    const OSStatus status =
        RunaGetLineControlWrapper(layout, relative, kRunaLineDirectionTag, sizeof(direction), &direction, nullptr);
    if (status != noErr && status != kRunaNotSetErr)
        return fDozazirudu->GetDirection() != 0;
    return direction != 0;
}

// Moves to the end of the line that lies on the key's side of the screen. It works out which line
// the moving edge belongs to and records it in fLRLineAnchor. The reading direction then decides
// whether the key means the logical start or the logical end.
void CSelection::LineMove(const TCharOffsetRange& inCurrent, TCharOffsetRange* outNew, Boolean inRight)
{
    CFormatter* formatter = fDozazirudu->GetFormatter();
    TCharOffset edge = MovingEdge(inCurrent, inRight);
    // The last plain arrow chooses between the two lines that meet at a soft break; a caret just after a line end
    // stands on the next line whichever way it went, as its trailing edge would take it back to the line before.
    const bool afterLineEnd = edge.offset > 0 && IsLineTerminatorChar(*fDozazirudu->GetCharPtr(edge.offset - 1));
    edge.trailEdge =
        !afterLineEnd && (inRight ? (inRight != (flastLRArrowDirection != 0)) : flastLRArrowDirection != 0);
    fLRLineAnchor = formatter->OffsetToLine(edge);
    TCharOffsetRange line {};
    formatter->GetLineRange(fLRLineAnchor, &line);
    const Boolean rightToLeft = LineIsRightToLeft(inCurrent.Start());
    // In right-to-left text the right side of the line is its logical start, so the two keys
    // change places.
    if (inRight == !rightToLeft) {
        // The line's end goes before whatever ends the paragraph, a return as much as a line feed, and before both
        // of a return and line feed: after them the caret would stand on the next line.
        SInt32 end = line.End();
        if (end > line.Start() && IsLineTerminatorChar(*fDozazirudu->GetCharPtr(end - 1))) {
            const bool lineFeed = MatchChar(fDozazirudu->GetCharPtr(end - 1), kLineFeedChar);
            --end;
            if (lineFeed && end > line.Start() && MatchChar(fDozazirudu->GetCharPtr(end - 1), kCarriageReturnChar))
                --end;
        }
        *outNew = Caret({ end, true });
    } else {
        *outNew = Caret({ line.Start(), false });
    }
}

// Replaces the range with a caret one word away from its moving edge. The target starts out as the
// current offset, so missing layouts or a failed call leave a caret where the edge was and report
// it through the status.
OSStatus CSelection::WordMove(TCharOffsetRange* ioRange, Boolean inForward)
{
    TCharOffset edge = MovingEdge(*ioRange, inForward);
    edge.trailEdge = false;
    CTextLayoutRanges* layouts = fDozazirudu->GetLayoutRanges();
    UInt32 moved = static_cast<UInt32>(edge.offset);
    const OSStatus status = layouts == nullptr ? OSStatus(paramErr)
        : inForward                            ? layouts->RightwardCursorPosition(edge.offset, kRunaByWord, &moved)
                                               : layouts->LeftwardCursorPosition(edge.offset, kRunaByWord, &moved);
    if (status == noErr)
        edge.offset = static_cast<SInt32>(moved);
    *ioRange = Caret(edge);
    return status;
}

// Sets the selection to lie between the anchor and the new caret, on whichever side the caret is.
// For a compositing view it also records the band to be drawn by the next Draw.
void CSelection::ExtendArrowSelection(TCharOffset inCaret, Boolean inReduce)
{
    const DrawEnvScope env(fDisplay, false);
    const TCharOffsetRange old = fSelRange;
    const Boolean compositing = fDozazirudu->IsCompositing();
    TCharOffsetRange band {};
    // Anchored at 3 with 3..8 selected, a caret at 6 leaves the band 6..8 that loses its
    // highlight, and a caret at 10 gives the band 3..10. The other branch mirrors this: anchored
    // at 8, a caret at 5 gives 3..5 and a caret at 1 gives 1..8.
    if (inCaret.offset > fAnchorOffset.offset) {
        SetSelStart(fAnchorOffset);
        SetSelEnd(inCaret);
        band = inReduce ? TCharOffsetRange(inCaret, old.rangeEnd) : TCharOffsetRange(old.rangeStart, inCaret);
    } else {
        SetSelStart(inCaret);
        SetSelEnd(fAnchorOffset);
        band = inReduce ? TCharOffsetRange(old.rangeStart, inCaret) : TCharOffsetRange(inCaret, old.rangeEnd);
    }
    // The band is used by Draw for a compositing view alone, so any other view is done once its
    // edges are set.
    if (!compositing)
        return;
    // A band whose ends came out in the wrong order is replaced by the whole new selection.
    if (band.Start() > band.End())
        band = fSelRange;
    // Tells HighlightRunaText to take the highlight off the band instead of putting it on.
    if (inReduce)
        fRunaiSelDraw = 1;
    fSelRangeToModify = band;
}

// Picks one way to show the selection: a pending band of a compositing view, an object that draws
// its own selection, the active highlight or caret, or one of the inactive looks. The tests are
// ordered, and an earlier case returns before the later ones are considered.
void CSelection::Draw(const Rect* inRect)
{
    fDrawn = true;
    if (fSelStat == kSelectionInactive && (!fDrawInactivSel || fSelRange.IsEmpty()))
        return;
    if (fDozazirudu == nullptr || fDisplay == nullptr)
        return;
    // The band left by an extension is drawn once and then emptied, so the following call shows
    // the full selection again. During a drag the full range is drawn in place of the band. This
    // comes before the visibility tests below, but SelectRect still refuses a drawing level below
    // zero.
    if (fDozazirudu->IsCompositing() && !fSelRangeToModify.IsEmpty()) {
        SelectRange(fDragSelect ? fSelRange : fSelRangeToModify, GetCaretDirection(), inRect);
        fSelRangeToModify = Caret(fSelRangeToModify.rangeStart);
        return;
    }
    CRunObject* custom = IsCustomSelection(nullptr);
    // A selection that is off still shows when an object draws it by itself.
    if (fSelectionVisLevel < 0 || !fDozazirudu->GetVisibilityState()
        || (fSelStat == kSelectionOff && custom == nullptr))
        return;
    const DrawEnvScope env(fDisplay, false);
    if (custom != nullptr) {
        RunPositionInfo position {};
        CalcRangePosition(fSelRange, &position, custom);
        // A compositing object draws only into its context, and draws everything again each time: the frame goes
        // there, plainly, where the port's pen would reach nothing that the object shows.
        if (fDozazirudu->IsCompositing() && fDozazirudu->IsDwContextAvailable()) {
            custom->DrawSelectionInContext(position, fDozazirudu->GetDwContextRef(), RunDrawingBounds(*fDozazirudu));
            return;
        }
        // While the outline is being collected, what the object draws goes between OpenRgn and
        // CloseRgn and ends up in fHighlightRegionHdl.
        if (fUsingRunaiRgn)
            OpenRgn();
        custom->DrawSelection(position);
        if (fUsingRunaiRgn)
            CloseRgn(fHighlightRegionHdl);
        return;
    }
    // The port's origin may have moved since the text was last drawn.
    fDisplay->SyncOwnDwContextWithPort();
    if (fSelStat == kSelectionActive) {
        SelectRange(fSelRange, GetCaretDirection(), inRect);
    } else if (fSelStat == kSelectionInactive && fDozazirudu->GetDrawSelectionWhenInactiveState()
        && !fSelRange.IsEmpty()) {
        if (fDozazirudu->IsDwContextAvailable()) {
            // With collection off the highlight is really drawn, and since the state is still
            // inactive, HighlightRunaText chooses the inactive look.
            fUsingRunaiRgn = false;
            SelectRange(fSelRange, GetCaretDirection(), inRect);
        } else if (fDozazirudu->IsCompositing()) {
            // A compositing view draws only in its drawing pass, with its context: outside it the current port is
            // no port of the view's, so the view is redrawn, which draws the inactive highlight there.
            Rect view {};
            fDisplay->GetViewRect(&view);
            fDisplay->AddToInvalidatedArea(&view);
            fDisplay->BroadcastInvalidatedArea();
        } else {
            // The state is active for the time of the collection, so PreSelection and
            // PostSelection stay out of it. PostSelection would otherwise draw the outline as
            // well, and an exclusive-or outline drawn twice disappears. The region is emptied
            // before the lines add to it, and collection ends before the one outline is drawn.
            fSelStat = kSelectionActive;
            ClearRunaiRegion();
            SelectRange(fSelRange, GetCaretDirection(), inRect);
            fUsingRunaiRgn = false;
            fSelStat = kSelectionInactive;
            DrawInactivSelection(nullptr);
        }
    }
    if (fDozazirudu->NeedSpellCheckMarkSelection())
        fDozazirudu->ExtraAdornment(KyRange { fSelRange.Start(), fSelRange.Len() });
}

// Turns a range into lines and hands each frame in view its share, or draws the caret for an empty
// range at the selection's start. The pair PreSelection and PostSelection encloses the frames, and
// nothing returns between them.
void CSelection::SelectRange(const TCharOffsetRange& inRange, SInt8 inCaretDir, const Rect* inRect)
{
    if (fDozazirudu == nullptr || fDisplay == nullptr || fDozazirudu->GetFormatter() == nullptr
        || fDozazirudu->GetFrameFormatter() == nullptr)
        return;
    if (inRange.IsEmpty() && inRange.Start() == fSelRange.Start()) {
        SelectCaret();
        return;
    }
    CFormatter* formatter = fDozazirudu->GetFormatter();
    const SInt32 firstLine = formatter->OffsetToLine(inRange.rangeStart);
    const SInt32 lastLine = formatter->OffsetToLine({ inRange.End(), true });
    PreSelection();
    CSectFrames frames {};
    fDisplay->GetViewFrames(&frames);
    for (SInt32 frame = frames.GetNextFrame(); frame >= 0; frame = frames.GetNextFrame())
        SelectFrame(frame, inRange, firstLine, lastLine, 1, inRect);
    PostSelection();
    (void)inCaretDir;
}

void CSelection::SelectCaret()
{
    TLongRect caret {};
    if (!GetCaretRect(&caret))
        return;
    // Without a context a compositing view cannot draw now, so the caret's area is invalidated and
    // the caret appears in the next drawing pass. The area is widened around the thin caret, by
    // one more pixel on either side when it stands at 0, where DrawCaret shifts the line.
    if (fDozazirudu->IsCompositing() && !fDozazirudu->IsDwContextAvailable()) {
        Rect drawn {};
        fDisplay->GetFramesHandler()->AbsToDraw(caret, &drawn);
        if (drawn.left == 0 && drawn.right == 0)
            InsetRect(&drawn, -2, -1);
        else
            InsetRect(&drawn, -1, -1);
        fDisplay->AddToInvalidatedArea(&drawn);
        fDisplay->BroadcastInvalidatedArea();
        return;
    }
    // The line number -1 marks the rectangle as a caret, and DrawRunaHighlight sends it to
    // DrawCaret.
    SelectRect(caret, fCaretFrame, -1, -1, -1);
}

// Draws the part of the range that falls into one frame, from top to bottom. The running rectangle
// holds the top of the next line, so the height of every line passed must be added once, drawn or
// not. A height left out or added twice would shift all the highlights below it.
void CSelection::SelectFrame(SInt32 inFrame, const TCharOffsetRange& inRange, SInt32 inFirstLine, SInt32 inLastLine,
    SInt8 inCaretDir, const Rect* inRect)
{
    CFrameFormatter* heights = fDozazirudu->GetFrameFormatter();
    TCharOffsetPair lines {};
    if (!heights->GetFrameLineRange(inFrame, &lines) || lines.lastOffset < lines.firstOffset
        || inLastLine < lines.firstOffset || inFirstLine > lines.lastOffset)
        return;
    TLongRect running {};
    fDisplay->GetFramesHandler()->GetAbsTextBounds(inFrame, &running, true);
    SInt32 first = std::max(inFirstLine, lines.firstOffset);
    const SInt32 last = std::min(inLastLine, lines.lastOffset);
    // False when the selection goes on into a later frame. The last line here then counts as a
    // middle line and gets no separate call at the end.
    const Boolean endsHere = inLastLine <= lines.lastOffset;
    SkipLines(lines.firstOffset, first - 1, &running);
    // The increment takes the first line out of the middle block. A selection that began in an
    // earlier frame has no first line here, and its block starts with the frame's own first line.
    if (inFirstLine >= lines.firstOffset)
        SelectLine(first++, inFrame, inRange, inCaretDir, &running);
    // The lines between the first and the last are drawn only where they can show.
    const SInt32 middleEnd = endsHere ? last - 1 : last;
    SInt32 drawFrom = first, drawTo = middleEnd;
    // When the whole block misses the clip, drawTo ends up before first: the loop draws nothing
    // and the SkipLines after it accounts for the heights.
    if (!endsHere && first <= middleEnd && !MiddleLinesInClip(running, first, middleEnd))
        drawTo = first - 1;
    SInt32 coveredFirst = 0, coveredLast = 0;
    if (inRect != nullptr && LinesInArea(inFrame, *inRect, &coveredFirst, &coveredLast)) {
        drawFrom = std::max(drawFrom, coveredFirst - 1);
        drawTo = std::min(drawTo, coveredLast + 1);
    }
    SkipLines(first, std::min(drawFrom, middleEnd + 1) - 1, &running);
    for (SInt32 line = drawFrom; line <= drawTo; ++line)
        SelectLine(line, inFrame, inRange, inCaretDir, &running);
    SkipLines(std::max(drawTo + 1, drawFrom), middleEnd, &running);
    // For a selection of a single line, first has already gone past last, which keeps that line
    // from being drawn twice.
    if (endsHere && last >= first)
        SelectLine(last, inFrame, inRange, inCaretDir, &running);
}

// An empty span, with the first line after the last, adds nothing. SelectFrame counts on that and
// passes such spans without testing them.
void CSelection::SkipLines(SInt32 inFirstLine, SInt32 inLastLine, TLongRect* ioLineRect) const
{
    if (inFirstLine <= inLastLine)
        ioLineRect->top += fDozazirudu->GetFrameFormatter()->GetLinesHeight(inFirstLine, inLastLine, true);
}

Boolean CSelection::MiddleLinesInClip(const TLongRect& inLineRect, SInt32 inFirstLine, SInt32 inLastLine) const
{
    GrafPtr port = fDozazirudu->GetTextPort();
    if (port == nullptr)
        return true;
    TLongRect block = inLineRect;
    block.bottom = block.top + fDozazirudu->GetFrameFormatter()->GetLinesHeight(inFirstLine, inLastLine, true);
    Rect drawn {};
    fDisplay->GetFramesHandler()->AbsToDraw(block, &drawn);
    const TempRegion clip;
    GetPortClipRegion(port, clip);
    return RectInRgn(&drawn, clip);
}

Boolean CSelection::LinesInArea(SInt32 inFrame, const Rect& inArea, SInt32* outFirstLine, SInt32* outLastLine) const
{
    CArray covered;
    covered.IArray(sizeof(TSectLines), 2);
    Rect area = inArea;
    SInt16 count = 0;
    Boolean found = fDisplay->GetFramesHandler()->SectLines(&area, inFrame, &count, &covered);
    const SInt32 elements = covered.CountElements();
    found = found && elements > 0;
    if (found) {
        const auto& firstGroup = *static_cast<const TSectLines*>(covered.GetElementPtr(0));
        const auto& lastGroup = *static_cast<const TSectLines*>(covered.GetElementPtr(elements - 1));
        *outFirstLine = firstGroup.firstLine;
        *outLastLine = lastGroup.firstLine + lastGroup.countLines - 1;
    }
    covered.Free();
    return found;
}

// Highlights one line and moves the running rectangle to the top of the next. Both ways out
// advance that top, as SelectFrame places the following lines by it.
void CSelection::SelectLine(
    SInt32 inLine, SInt32 inFrame, const TCharOffsetRange& inRange, SInt8 inCaretDir, TLongRect* ioLineRect)
{
    CFrames* frames = fDisplay->GetFramesHandler();
    TLineHeightInfo height {};
    fDozazirudu->GetFrameFormatter()->GetLineHeightInfo(inLine, &height, true);
    const TLongPoint origin = frames->LongAbsToDraw(frames->LineToLongPoint(inLine));
    Rect view {};
    fDisplay->GetViewRect(&view);
    // A line below the view, or more than its own height above the drawing origin, is not measured
    // or drawn, yet its height still counts.
    if (origin.v > view.bottom || origin.v < -height.lineHeight) {
        ioLineRect->top += height.lineHeight;
        return;
    }
    const Boolean lastLine = inLine == fDozazirudu->GetFormatter()->CountLines() - 1;
    CLineHilitesList hilites;
    fDisplay->GetLineHilites(inLine, inRange, &hilites, !lastLine, inCaretDir);
    const LineHilite& first = *hilites.LineHilites();
    TLongRect band = *ioLineRect;
    band.bottom = band.top + height.lineHeight;
    // A negative width leaves the band as wide as the line rectangle. Otherwise it is cut to the
    // highlighted stretch: with a left of 50, a leftEdge of 20 and a width of 100 it runs from 70
    // to 170, but not beyond the right of the line rectangle.
    if (first.pixWidth >= 0) {
        if (first.leftEdge > 0)
            band.left = ioLineRect->left + FixRound(first.leftEdge);
        band.right = std::min(ioLineRect->left + FixRound(first.leftEdge + first.pixWidth), ioLineRect->right);
    }
    // Outside a redraw, a compositing view just marks the band for its next pass. Collecting the
    // outline is exempt, as it needs the shape at once and puts nothing on screen.
    if (fDozazirudu->IsCompositing() && !fDisplay->IsRedraw() && !fUsingRunaiRgn) {
        Rect drawn {};
        frames->AbsToDraw(band, &drawn);
        fDisplay->AddToInvalidatedArea(&drawn);
        fDisplay->BroadcastInvalidatedArea();
    } else {
        SelectRect(band, inFrame, static_cast<SInt32>(first.runaHiliteStart), static_cast<SInt32>(first.runaHiliteEnd),
            inLine);
    }
    ioLineRect->top = band.bottom;
}

void CSelection::SelectRect(
    const TLongRect& inRect, SInt32 inFrame, SInt32 inLineStart, SInt32 inLineEnd, SInt32 inLine)
{
    // Carets and lines both pass through here, so this one test hides them together, including
    // what Draw sends on before its own test of the level.
    if (fSelectionVisLevel < 0)
        return;
    TLongRect frameBounds {};
    fDisplay->GetFramesHandler()->GetAbsTextBounds(inFrame, &frameBounds, true);
    Rect frameRect {};
    fDisplay->GetFramesHandler()->AbsToDraw(frameBounds, &frameRect);
    DrawRunaHighlight(inRect, frameRect, inLineStart, inLineEnd, inLine);
}

// Sends a caret on to DrawCaret and turns a line's highlighted offsets, which count from the start
// of the line, into one or more calls of HighlightRunaText.
void CSelection::DrawRunaHighlight(
    const TLongRect& inRect, const Rect& /*inFrameRect*/, SInt32 inLineStart, SInt32 inLineEnd, SInt32 inLine)
{
    if (inLine < 0) {
        DrawCaret(inRect);
        return;
    }
    CFormatter* formatter = fDozazirudu->GetFormatter();
    CFrames* frames = fDisplay->GetFramesHandler();
    const TLongPoint origin = frames->LongAbsToDraw(frames->LineToLongPoint(inLine));
    const Point drawOrigin { ClipToInt(origin.v), ClipToInt(origin.h) };
    TLineHeightInfo height {};
    fDozazirudu->GetFrameFormatter()->GetLineHeightInfo(inLine, &height, true);
    const SInt32 lineStart = formatter->GetLineStart(inLine);
    UInt32 relativeLine = 0;
    void* owner = nullptr;
    const RunaTextLayout layout = fDozazirudu->GetRunaTextLayout(lineStart, &relativeLine, &owner, true, false);
    if (layout == nullptr)
        return;
    // A line made of its terminator alone is highlighted over that one character, without going
    // through the pieces, so an empty paragraph inside a selection still shows.
    if (formatter->GetLineEnd(inLine) - lineStart == 1 && IsLineTerminatorChar(*fDozazirudu->GetCharPtr(lineStart))) {
        HighlightRunaText(layout, drawOrigin, height, lineStart + inLineStart, 1);
        return;
    }
    // A negative start is taken as the start of the line, and an end before the start becomes the
    // start, which leaves an empty stretch that returns below.
    const SInt32 start = lineStart + std::max<SInt32>(inLineStart, 0);
    const SInt32 end = lineStart + std::max<SInt32>(inLineEnd, inLineStart);
    if (end <= start)
        return;
    // The display's pieces of the line place each stretch of a highlight that a tab or control splits.
    CArray* pieces = fDisplay->GetRunaRunsArray();
    if (pieces == nullptr || pieces->CountElements() == 0) {
        HighlightRunaText(layout, drawOrigin, height, start, end - start);
        return;
    }
    // Each stretch is highlighted where the line places its piece, over its letters.
    const auto* first = static_cast<const RunaRunInfo*>(pieces->GetElementPtr(0));
    const TLinePiecePlaces places(layout, first, pieces->CountElements(), fDozazirudu->GetDirection());
    SInt32 runningStart = start;
    for (SInt32 index = 0; index < pieces->CountElements(); ++index) {
        // A copy: highlighting may lay the line out again, and the array with it.
        const RunaRunInfo piece = *static_cast<const RunaRunInfo*>(pieces->GetElementPtr(index));
        const SInt32 pieceEnd = piece.runaAbsRunOffset + static_cast<SInt32>(piece.runaRunLen);
        // Pieces that end before the highlight begins are passed over. With a highlight 5..18 and
        // pieces 0..8, 8..9 and 9..20, the stretches are 5..8, 8..9 and 9..18, each with the shift
        // of its own piece, and the last one ends the loop.
        if (pieceEnd <= runningStart)
            continue;
        const SInt32 stop = std::min(pieceEnd, end);
        const auto x = static_cast<SInt16>(ClipToInt(drawOrigin.h + FixRound(places.Shift(index))));
        HighlightRunaText(layout, { drawOrigin.v, x }, height, runningStart, stop - runningStart);
        if (pieceEnd >= end)
            break;
        runningStart = pieceEnd;
    }
}

// Shows the caret in its visible phase and takes it away in the other by redrawing the text
// beneath it. It needs an owning text object that may be modified, a context to draw into, and no
// imaging under way.
void CSelection::DrawCaret(const TLongRect& inRect)
{
    if (OwningTextObject() == nullptr || fDozazirudu->UserCannotModify() || CDozazirudu::IsImaging())
        return;
    const DwContextRef context = fDozazirudu->GetDwContextRef();
    if (context == nullptr || !fDozazirudu->IsDwContextAvailable())
        return;
    Rect caret {};
    fDisplay->GetFramesHandler()->AbsToDraw(inRect, &caret);
    GrafPtr port = fDozazirudu->GetTextPort();
    Rect bounds {};
    if (port != nullptr)
        GetPortBounds(port, &bounds);
    else
        fDisplay->GetViewRect(&bounds);
    // Balanced by the restore at the end. Nothing may return in between, as the context and the
    // port would then keep the caret's clip.
    DwSaveGStateWrapper(context);
    // The caret stays within the display: the port and the context are clipped to it while it is drawn.
    TempRegion savedClip;
    if (port != nullptr) {
        GetClip(savedClip);
        Rect clip {};
        fDisplay->GetViewRect(&clip);
        fDisplay->CalcClipRect(&clip);
        ClipRect(&clip);
        DwClipToSkClipWrapper(context, port);
    } else {
        DwRect view {};
        ConvertSkRectToDwRect(bounds, bounds, &view);
        DwContextClipToRect(context, view);
    }
    if (fCaretState) {
        Point top { caret.top, caret.left };
        Point bottom { caret.bottom, caret.right };
        // A caret at 0 is drawn one pixel to the right, so that it does not fall on the very edge.
        if (caret.left == 0 || inRect.left == 0)
            ++top.h;
        if (caret.right == 0 || inRect.right == 0)
            ++bottom.h;
        // Without the focus the caret's line is not drawn, even in its visible phase.
        if (fFocus) {
            if (port == nullptr && fDozazirudu->IsCompositing()) {
                Rect area = caret;
                InsetRect(&area, -1, -1);
                fDisplay->AddToInvalidatedArea(&area);
            }
            DwDrawLine(context, top, bottom, bounds, kDwLineBlack);
        }
    } else {
        // The ends of a slanted caret may lie either way round, so they are put in order first.
        // The area then grows by a pixel on both sides, and by one more for a caret at 0: it runs
        // from -1 to 2 and covers the line that was drawn at 1.
        Rect erase { caret.top, std::min(caret.left, caret.right), caret.bottom, std::max(caret.left, caret.right) };
        erase.left -= 1;
        erase.right += 1;
        if (caret.left == 0 && caret.right == 0)
            erase.right += 1;
        Rect redrawn {};
        fDisplay->DrawFrameText(0, kDrawFrameOffscreen, &erase, &redrawn);
    }
    if (port != nullptr)
        SetClip(savedClip);
    DwRestoreGStateWrapper(context);
}

// Handles one stretch of a line in one of two ways: it adds the stretch's shape to the outline
// region, or it draws or removes the highlight and then draws the graphics objects within it
// again.
OSStatus CSelection::HighlightRunaText(
    RunaTextLayout inLayout, Point inOrigin, const TLineHeightInfo& inHeight, SInt32 inOffset, SInt32 inLength)
{
    UInt32 relative = 0;
    void* owner = nullptr;
    // Called for the relative offset alone. The layout to work with is the one passed in, so the
    // one returned here is not used.
    fDozazirudu->GetRunaTextLayout(inOffset, &relative, &owner, false, false);
    // Layout positions are fixed-point numbers with 16 bits of fraction, hence the shift. The
    // baseline lies an ascent below the top of the line.
    const Fixed x = static_cast<Fixed>(inOrigin.h) << 16;
    const Fixed y = static_cast<Fixed>(inOrigin.v + inHeight.lineAscent) << 16;
    if (fUsingRunaiRgn) {
        const TempRegion region;
        const OSStatus status =
            RunaGetTextHighlightWrapper(inLayout, x, y, relative, static_cast<UniCharCount>(inLength), region);
        // A failed call adds nothing, so the shapes collected so far stay whole.
        if (status == noErr)
            UnionRgn(fHighlightRegionHdl, region, fHighlightRegionHdl);
        return status;
    }
    // Highlights are drawn as the text is: upwards from the bottom of the port, or of the view without one.
    Rect bounds {};
    if (GrafPtr port = fDozazirudu->GetTextPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        fDisplay->GetViewRect(&bounds);
    // In bounds 400 high, a baseline 100 below the top is 300 above the bottom.
    const Fixed upY = (static_cast<Fixed>(bounds.bottom - bounds.top) << 16) - y;
    // Paired with RestoreDwendState below. The status is carried to the end rather than returned
    // early, so that the pair stays balanced when a highlight fails.
    fDisplay->ClipForDw();
    OSStatus status = noErr;
    const auto length = static_cast<UniCharCount>(inLength);
    // A request to remove the highlight goes before the look of the state.
    if (fRunaiSelDraw != 0)
        status = RunaUnhighlightTextWrapper(inLayout, x, upY, relative, length, fDozazirudu);
    else if (fSelStat == kSelectionInactive)
        status = RunaHighlightInactiveTextWrapper(inLayout, x, upY, relative, length, fDozazirudu);
    else
        status = RunaHighlightTextWrapper(inLayout, x, upY, relative, length, fDozazirudu);
    // The highlight goes over the objects in its range, so they are drawn again on top of it. They
    // take the downward y, not the flipped one.
    DrawGraphicsInRange(inOffset, inLength, x, y);
    fDisplay->RestoreDwendState();
    // In a compositing view the request to remove the highlight is used up by this call.
    if (fDozazirudu->IsCompositing())
        fRunaiSelDraw = 0;
    return status;
}

// Looks for the placeholder characters of graphics objects in the stretch and draws each object at
// the position its layout gives. Stretches that reach beyond the text are cut to its length.
void CSelection::DrawGraphicsInRange(SInt32 inOffset, SInt32 inLength, Fixed inX, Fixed inY)
{
    const SInt32 end = std::min(inOffset + inLength, fDozazirudu->CountCharsBytes());
    for (SInt32 offset = inOffset; offset < end; ++offset) {
        if (!MatchChar(fDozazirudu->GetCharPtr(offset), kObjectReplacementChar))
            continue;
        // The placeholder alone does not prove that there is an object: it can also stand in a
        // text run, which is passed over.
        CRunObject* run = fDozazirudu->CharToRun({ offset, false });
        if (run == nullptr || run->IsTextRun())
            continue;
        UInt32 relative = 0;
        void* owner = nullptr;
        const RunaTextLayout layout = fDozazirudu->GetRunaTextLayout(offset, &relative, &owner, false, false);
        if (layout == nullptr)
            continue;
        Fixed ascent = 0, descent = 0;
        ByteCount size = 0;
        // A line control that nobody set is answered "not set" with the layout's own value, which is no failure.
        const auto isRead = [](OSStatus inStatus) { return inStatus == noErr || inStatus == kRunaNotSetErr; };
        PX_CHECK_AS(isRead(RunaGetLineControl(layout, relative, kRunaLineAscentTag, sizeof(ascent), &ascent, &size)),
            "status == 0 ");
        PX_CHECK_AS(isRead(RunaGetLineControl(layout, relative, kRunaLineDescentTag, sizeof(descent), &descent, &size)),
            "status == 0 ");
        // Where a caret crosses the baseline: a slanted one between its ends, by the line's ascent and descent.
        const auto onBaseline = [&](UInt32 inRelative) {
            RunaCaret caret {}, second {};
            Boolean split = false;
            RunaOffsetToPosition(layout, inRelative, true, &caret, &second, &split);
            // With an ascent of 12, a descent of 4, fX at 8 and fDeltaX at 0, the baseline is
            // crossed at 8 * 4 / 16 = 2. The product of two fixed-point values needs 64 bits. A
            // line without any height would divide by zero and takes fDeltaX as it is.
            const Fixed total = ascent + descent;
            return caret.fDeltaX
                + (total != 0 ? static_cast<Fixed>(static_cast<SInt64>(caret.fX - caret.fDeltaX) * descent / total)
                              : 0);
        };
        LineRunDisplayInfo info { fDozazirudu->GetCharPtr(offset), 1, fDozazirudu->GetDirection(), 0, 0, 0, { 1, 1 },
            { 1, 1 }, fDozazirudu };
        // The width is measured before the position is worked out, because an object among
        // right-to-left letters is placed by it.
        info.runWidth = run->MeasureWidth(info);
        // The object is drawn again where the line drew it: among letters that read right to left, its placeholder's
        // caret is at its right.
        const Fixed leading = onBaseline(relative);
        const bool rightToLeft = ObjectReadsRightToLeft(CharacterReadsRightToLeft(layout, relative), leading,
            onBaseline(relative + 1), info.runWidth, LineIsRightToLeft(offset));
        // With the leading caret at 100 and a width of 30, an object among right-to-left letters
        // is drawn from 70, otherwise from 100.
        const Fixed drawX = inX + (rightToLeft ? leading - info.runWidth : leading);
        const SInt16 h = WholePixels(drawX), v = WholePixels(inY);
        const Rect rect { static_cast<SInt16>(v - WholePixels(ascent)), h,
            static_cast<SInt16>(v + WholePixels(descent)), 0 };
        MoveTo(h, v);
        run->Draw(info, drawX, rect, WholePixels(ascent));
    }
}

// Borrows an empty region for the time of an inactive drawing. It must be followed by
// PostSelection, which gives the region back. The region is a static member, shared by all
// selections.
void CSelection::PreSelection()
{
    if (fSelStat != kSelectionInactive)
        return;
    fSelectRgn = TempRegions().GetRegion();
    if (fSelectRgn != nullptr)
        SetEmptyRgn(fSelectRgn);
}

// Does its work only for an inactive selection whose region was obtained. Clearing the pointer
// after the return keeps a later call from giving the same region back again.
void CSelection::PostSelection()
{
    if (fSelStat != kSelectionInactive || fSelectRgn == nullptr)
        return;
    DrawInactivSelection(nullptr);
    TempRegions().DoneWithRegion(fSelectRgn);
    fSelectRgn = nullptr;
}

// Frames the given rectangle or the collected region in exclusive-or mode, so that the same call
// made again takes the outline away. Pen and background colour are put back as they were found.
void CSelection::DrawInactivSelection(const Rect* inRect)
{
    PX_CHECK(fDrawInactivSel);
    PenState pen {};
    GetPenState(&pen);
    if (fSelRange.IsEmpty())
        PenPat(&kGrayPattern);
    PenMode(kPatXorMode);
    RGBColor back {};
    GetBackColor(&back);
    RGBColor background {};
    fDisplay->GetBackgroundColor(&background);
    RGBBackColor(&background);
    // The outline is drawn in the highlight colour.
    LMSetHiliteMode(static_cast<UInt8>(LMGetHiliteMode() & ~kSkHiliteModeOffMask));
    if (inRect != nullptr)
        FrameRect(inRect);
    else if (fHighlightRegionHdl != nullptr)
        FrameRgn(fHighlightRegionHdl);
    RGBBackColor(&back);
    SetPenState(&pen);
}

// The result is null when no region could be made, and an empty region when there is no highlight
// region to copy.
RgnHandle CSelection::GetSelectRgn(Boolean inOutlineOnly, Boolean inGlobalCoord) const
{
    RgnHandle region = SafeNewRgn();
    if (region == nullptr || fHighlightRegionHdl == nullptr)
        return region;
    CopyRgn(fHighlightRegionHdl, region);
    // Taking away the same shape shrunk by one pixel leaves a ring one pixel wide along its edge.
    if (inOutlineOnly) {
        const TempRegion inner;
        CopyRgn(region, inner);
        InsetRgn(inner, 1, 1);
        DiffRgn(region, inner, region);
    }
    if (inGlobalCoord) {
        // The current port's origin, converted to global coordinates, is the distance by which the
        // region has to move. The port of the view must therefore be the current one.
        Point origin {};
        LocalToGlobal(&origin);
        OffsetRgn(region, origin.h, origin.v);
    }
    return region;
}

// While the selection isn't inactive the new setting is just stored. Otherwise the screen has to
// follow at once, and the order of drawing and setting differs between the two directions.
void CSelection::SetDrawInactivSelStat(Boolean inDrawIt)
{
    if (inDrawIt == fDrawInactivSel)
        return;
    if (fSelStat != kSelectionInactive) {
        fDrawInactivSel = inDrawIt;
        return;
    }
    if (inDrawIt) {
        // Draw returns at once while the flag is off, so the flag goes on first.
        fDrawInactivSel = true;
        Draw(nullptr);
    } else {
        // The flag must still be on for this call to draw at all. Where the selection shows as an
        // exclusive-or outline, the second drawing removes it.
        Draw(nullptr);
        fDrawInactivSel = false;
    }
}

// Needs a hit inside both a frame and a line, on a run that carries a link attribute. Either
// output may be null, and both are left untouched when the answer is false.
Boolean CSelection::IsPointOnHyperLink(Point inWhere, CHyperLink** outLink, const CRunObject** outRun)
{
    if (fDisplay == nullptr)
        return false;
    TCharOffsetRange range {};
    Boolean outsideFrame = false, outsideLine = false;
    CRunObject* run = fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine);
    if (run == nullptr || outsideFrame || outsideLine)
        return false;
    CHyperLink* link = nullptr;
    if (!run->GetAttributeValue(kAttrHyperLink, &link) || link == nullptr)
        return false;
    if (outLink != nullptr)
        *outLink = link;
    if (outRun != nullptr)
        *outRun = run;
    return true;
}

// Follows the mouse from the press on a link until the button is released, and launches the link
// when the release is over it. The link shows as pressed while the mouse is over it and goes back
// to its earlier state elsewhere.
void CSelection::TrackHyperLink(Point inWhere, CHyperLink* inLink, const CRunObject* inRun)
{
    if (inLink == nullptr || inRun == nullptr)
        return;
    TCharOffsetRange click {};
    if (!GetClickRange(inWhere, kSelCharClicks, &click))
        return;
    // The link can span several runs. A first index that stays negative means that none was found,
    // and tracking ends before anything has changed.
    SInt32 first = -1, last = -1;
    fDozazirudu->GetHyperLinkRunRange(click, inLink, &first, &last);
    if (first < 0)
        return;
    CRunsRanges* runs = fDozazirudu->GetRunsRanges();
    const SInt32 linkStart = runs->GetRangeStart(first), linkEnd = runs->GetRangeEnd(last);
    const UInt32 oldState = inLink->GetState();
    // A point is over the link when its character lies from linkStart up to, but not including,
    // linkEnd, and the point is outside neither the frame nor the line.
    const auto inside = [&](Point inPoint) {
        TCharOffsetRange hit {};
        Boolean outsideFrame = false, outsideLine = false;
        fDisplay->PointToChar(inPoint, &hit, &outsideFrame, &outsideLine);
        return !outsideFrame && !outsideLine && hit.Start() >= linkStart && hit.Start() < linkEnd;
    };
    // The link's runs take the look of each state they pass through.
    const auto show = [&](UInt32 inState) {
        fDozazirudu->SetHyperLinkStyle(first, last, inState);
        inLink->SetState(inState);
        fDisplay->DrawChars(linkStart, linkEnd, 0);
    };
    fDozazirudu->SetHyperLinkStyle(first, last, kHyperLinkStatePressed);
    inLink->SetState(kHyperLinkStatePressed);
    SetSelectionRange(click, true, true);
    fDisplay->DrawChars(linkStart, linkEnd, 0);
    Point mouse = inWhere;
    while (MouseButtonDown()) {
        Point now {};
        fDisplay->GetCurrentMouseLocation(&now, true);
        if (now.h == mouse.h)
            continue;
        mouse = now;
        // The runs are restyled and redrawn when the state really changes, not at each movement.
        const UInt32 wanted = inside(now) ? kHyperLinkStatePressed : oldState;
        if (wanted != inLink->GetState())
            show(wanted);
    }
    // The position is read again after the release, as the one kept by the loop may be older. This
    // last reading decides whether the link is launched.
    fDisplay->GetCurrentMouseLocation(&mouse, true);
    if (inside(mouse)) {
        // The visited look is on screen before the launch starts.
        show(kHyperLinkStateVisited);
        inLink->Launch();
    } else if (inLink->GetState() != oldState) {
        show(oldState);
    }
}

// Moves the offset to the edge of the token around it. In "go abc x" an offset of 4 becomes 6
// going forward, the place of the space, and 3 going backward, just after the space before. A
// character whose category cannot be read does not end the token.
void CSelection::FindWhiteSpaceBoundaries(TCharOffset* ioOffset, Boolean inForward) const
{
    const SInt32 length = fDozazirudu->CountCharsBytes();
    const auto stops = [&](SInt32 inOffset) {
        UInt32 category = 0;
        return UCGetCharProperty(fDozazirudu->GetCharPtr(inOffset), 1, kCharPropertyCategory, &category) == noErr
            && std::ranges::find(kTokenEndCategories, category) != std::end(kTokenEndCategories);
    };
    SInt32 offset = Clip(ioOffset->offset, 0, length);
    if (inForward) {
        while (offset < length && !stops(offset))
            ++offset;
    } else {
        // The backward search begins with the character at the offset itself, or with the last one
        // when the offset is at the end. In an empty text this starts at -1 and the answer is 0.
        SInt32 at = std::min(offset, length - 1);
        while (at >= 0 && !stops(at))
            --at;
        offset = at + 1;
    }
    ioOffset->offset = offset;
}

// Grows the clicked word to the whole token between separators, tests it with IsOpenableURL and
// hands it to the system. A false answer means that nothing was opened, and the range is then left
// untouched.
Boolean CSelection::ProcessURL(Point inWhere, TCharOffsetRange* outRange)
{
    TCharOffsetRange word {};
    if (!GetClickRange(inWhere, kSelWordClicks, &word) || word.IsEmpty())
        return false;
    TCharOffsetRange line {};
    Boolean outsideFrame = false, outsideLine = false;
    fDisplay->PointToChar(inWhere, &line, &outsideFrame, &outsideLine);
    if (outsideFrame || outsideLine)
        return false;
    // A word selection stops at punctuation inside an address, so both ends are moved outwards to
    // the nearest separator.
    FindWhiteSpaceBoundaries(&word.rangeEnd, true);
    FindWhiteSpaceBoundaries(&word.rangeStart, false);
    if (word.IsEmpty())
        return false;
    // A view into the engine's own text, without a copy. It must not be used once the text has
    // changed.
    const std::u16string_view token(
        reinterpret_cast<const char16_t*>(fDozazirudu->GetCharPtr(word.Start())), static_cast<size_t>(word.Len()));
    // Only an address of the web, of file transfer or of mail is opened; any other word is an ordinary click.
    if (!IsOpenableURL(token))
        return false;
    const KyStringRef string =
        KyStringCreateWithCharacters(nullptr, fDozazirudu->GetCharPtr(word.Start()), static_cast<KyIndex>(word.Len()));
    if (string == nullptr)
        return false;
    const KyURLRef url = KyURLCreateWithString(nullptr, string, nullptr);
    // The string is no longer needed once the URL has been made, and releasing it before the null
    // test covers the failing path as well. The URL is likewise released before its launch status
    // is looked at.
    KyRelease(string);
    if (url == nullptr)
        return false;
    const OSStatus status = LqOpenKyURLRef(url, nullptr);
    KyRelease(url);
    // A launch still in progress counts as opened.
    if (status != noErr && status != kLaunchInProgressErr)
        return false;
    *outRange = word;
    return true;
}
