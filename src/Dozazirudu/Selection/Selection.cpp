// The selection's range and states, the caret's geometry and blinking, clicks, shift-extension and drag-select.

#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Selection/SelectionSupport.h"

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Clock.h>
#include <Platform/KyString.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Accessibility.h>
#include <Plexa/InputState.h>

#include <cstdlib>
#include <optional>

// Turns points, clicks and offsets into the range held in fSelRange and keeps the mark on screen
// in step with it. SetSelectionRange replaces the range whole: the old mark goes off through
// Invalid, the new offsets are stored, and SetSelStat draws again. Shift-clicks and drags move one
// edge at a time through SetSelStart and SetSelEnd, whose MoveEdge repaints the band between the
// old edge and the new. Click joins the two paths, then runs DragSelection until the button goes
// up. Both paths drop the cached caret rectangle, which GetCaretRect works out again on demand.
UInt32 CSelection::fOSCaretTime = 0;
RgnHandle CSelection::fSelectRgn = nullptr;

namespace {

constexpr UInt16 kShiftModifier = 0x0200;
constexpr UInt16 kCommandModifier = 0x0100;
/// A run's click asks the engine to reformat the object and wants no drag-select.
constexpr UInt32 kClickConsumed = 2;
/// The run flag of an object that draws and tracks its own selection.
constexpr UInt32 kObjFlagCustomSelection = 1;
/// The click count that drags by whole lines while the view scrolls vertically.
constexpr SInt8 kLineDragCount = kSelLineClicks;
// The tuning of AutoScrollAmount, in pixels past the view's edge, except kAutoScrollDoublings and
// kAutoScrollBandLimit, which count bands of kAutoScrollBand pixels.
constexpr SInt32 kAutoScrollBand = 20;
constexpr SInt32 kAutoScrollDoublings = 4;
constexpr SInt32 kAutoScrollWholeStep = 40;
constexpr SInt32 kAutoScrollBandLimit = 10;
constexpr SInt32 kAutoScrollMost = 320;
constexpr OSType kMovieClassID = 'moov';

}

// The selection starts inactive, so Click refuses and SetSelectionRange will not turn the mark on
// until Focus has run. The engine and display pointers are not touched here.
void CSelection::ISelection()
{
    sendNotification = true;
    fClickTime = TickCount();
    fClickPoint = {};
    // With a count of 0, the first click comes out as 1 whether or not CalcCountClicks finds it
    // close to the time and point set here.
    fCountClick = 0;
    fAutoScroll = true;
    flastLRArrowDirection = 1;
    fRunaiSelDraw = 0;
    fSelStat = kSelectionInactive;
    fDrawn = false;
    fCaretTime = TickCount();
    fCaretDir = 1;
    fUserCaret = false;
    fDrawInactivSel = true;
    // A negative top marks the caret rectangle as not worked out; GetCaretRect tests for it.
    fCaretRect.top = -1;
    fCaretState = false;
    fUsingRunaiRgn = false;
    fSelRange = { 0, 0 };
    fUpDownArrowsPix = -1;
    fLRLineAnchor = -1;
    fForceSelection = false;
    fDragSelect = false;
    fSelRangeToModify = fSelRange;
    fFocus = false;
    fReduceSelection = false;
    fHighlightRegionHdl = SafeNewRgn();
    PX_CHECK(fHighlightRegionHdl != NULL);
    EnableDrawing();
}

// The handle is cleared after disposal, so a second call does nothing.
void CSelection::Free()
{
    if (fHighlightRegionHdl != nullptr)
        DisposeRgn(fHighlightRegionHdl);
    fHighlightRegionHdl = nullptr;
}

// Each call flips fUsingRunaiRgn as well as emptying the region: from false, one call leaves it
// true and a second puts it back to false.
void CSelection::ClearRunaiRegion()
{
    if (fHighlightRegionHdl != nullptr)
        SetEmptyRgn(fHighlightRegionHdl);
    fUsingRunaiRgn = !fUsingRunaiRgn;
}

// Gives the graphics object that makes up the whole range, or null. An object takes one offset in
// the text, so a range of another length cannot be one; the start is held below the text's length
// before the character there is read. The run is checked too, since a replacement character may
// sit in a text run.
CRunObject* CSelection::GraphicsObjectOf(const TCharOffsetRange& inRange) const
{
    if (fDozazirudu == nullptr || inRange.Len() != 1 || inRange.Start() >= fDozazirudu->CountCharsBytes())
        return nullptr;
    if (!MatchChar(fDozazirudu->GetCharPtr(inRange.Start()), kObjectReplacementChar))
        return nullptr;
    CRunObject* run = fDozazirudu->CharToRun({ inRange.Start(), false });
    return run != nullptr && !run->IsTextRun() ? run : nullptr;
}

// Null asks about the current selection. The object returned draws its own selected look, so
// callers must leave the usual highlight and band drawing alone for it.
CRunObject* CSelection::IsCustomSelection(const TCharOffsetRange* inRange)
{
    CRunObject* object = GraphicsObjectOf(inRange != nullptr ? *inRange : fSelRange);
    return object != nullptr && (object->GetObjFlags() & kObjFlagCustomSelection) != 0 ? object : nullptr;
}

// Moves between inactive, off and active by one of three ways: an object with its own selection is
// told of the state, a selection that cannot be drawn just records it, and otherwise the old mark
// is drawn off and the new one on. Asking for the present state does nothing, so this cannot be
// used to force a redraw.
void CSelection::SetSelStat(SInt8 inState, Boolean inAdjustSpellingMarks)
{
    if (inState == fSelStat)
        return;
    const Boolean canDraw = fSelectionVisLevel >= 0;
    if (CRunObject* custom = IsCustomSelection(nullptr)) {
        // CalcRangePosition reads this edge flag from fSelRange, so it is set first. Click clears
        // it again once the drag is over.
        if (canDraw)
            fSelRange.rangeStart.trailEdge = fDisplay != nullptr && fDisplay->GetDirection() != 0;
        RunPositionInfo position {};
        if (canDraw)
            CalcRangePosition(fSelRange, &position, custom);
        const DrawEnvScope env(fDisplay, true);
        custom->SetSel(inState, position, canDraw);
        fSelStat = inState;
        return;
    }
    if (!canDraw || fDisplay == nullptr) {
        fSelStat = inState;
        fCaretState = inState == kSelectionActive;
        return;
    }
    const DrawEnvScope env(fDisplay, false, !fSelRange.IsEmpty());
    // The caret state is worked out twice: here for the pass that removes the old mark, from the
    // state being left, and again below for the pass that draws the new one.
    fCaretState = inState == kSelectionActive && fSelStat != kSelectionInactive;
    // This pass must come before fSelStat changes, so that Draw still sees the state whose mark is
    // on screen. fRunaiSelDraw is up for this one call and must be back at 0 before the second
    // Draw.
    if (fDrawn) {
        fRunaiSelDraw = 1;
        Draw(nullptr);
        fRunaiSelDraw = 0;
    }
    fSelStat = inState;
    fCaretState = inState == kSelectionActive;
    if (inAdjustSpellingMarks && fDozazirudu != nullptr)
        fDozazirudu->UpdateSpellingMarks(fSelRange);
    Draw(nullptr);
}

// Returns whether the requested range differed from the old one, as it was asked for and before it
// is held to the text. With a text of 10 and 0 to 10 selected, a request for 0 to 50 returns true
// though the selection ends up as 0 to 10.
Boolean CSelection::SetSelectionRange(const TCharOffsetRange& inRange, Boolean inForceOn, Boolean inAdjustSpellingMarks)
{
    // An inactive selection takes the new range but stays inactive; Focus is what turns it on.
    const Boolean forceOn = fSelStat == kSelectionInactive ? false : inForceOn;
    // The same range still goes through when the caller forces it on and it is not active yet, for
    // instance a caret in the off half of its blink.
    if (inRange == fSelRange && (!forceOn || fSelStat == kSelectionActive))
        return false;
    const Boolean differs = !(inRange == fSelRange);
    // Kept now because Invalid puts the state to off. Without it, a selection that was active and
    // is not forced on would stay hidden after the change.
    const SInt8 previous = fSelStat;
    fLastSelRange = fSelRange;
    // The old mark is taken off while fSelRange still holds the old range; after the assignment
    // below, the old place could no longer be found from it.
    Invalid(true);
    if (sendNotification)
        SendSelectedTextChangedNotification(fLastSelRange, inRange);
    fSelRange = inRange;
    // The range is held to the text, whoever asks.
    if (fDozazirudu != nullptr) {
        const SInt32 length = fDozazirudu->CountCharsBytes();
        fSelRange.rangeStart.offset = Clip(fSelRange.Start(), 0, length);
        fSelRange.rangeEnd.offset = Clip(fSelRange.End(), 0, length);
    }
    fSelRange.CheckBounds();
    SetSelStat(forceOn ? kSelectionActive : previous, inAdjustSpellingMarks);
    // A caret just moved stays as it is for a full blink interval.
    DelayCaret();
    if (inAdjustSpellingMarks && fDozazirudu != nullptr) {
        // An edit may have left the last selection past the end of a shorter text.
        const SInt32 length = fDozazirudu->CountCharsBytes();
        fLastSelRange.rangeStart.offset = Clip(fLastSelRange.Start(), 0, length);
        fLastSelRange.rangeEnd.offset = Clip(fLastSelRange.End(), 0, length);
        fDozazirudu->SpellCheckInsertedText(fLastSelRange, false);
    }
    return differs;
}

// Forgets what was derived from the old range. The mark is turned off first, while the cached
// caret rectangle still describes it. MoveEdge passes false because it has already repainted the
// screen itself.
void CSelection::Invalid(Boolean inTurnSelOff)
{
    if (inTurnSelOff)
        SetSelStat(kSelectionOff, true);
    fUserCaret = false;
    fCaretDir = 1;
    fCaretRect.top = -1;
    fUpDownArrowsPix = -1;
}

void CSelection::DelayCaret()
{
    fCaretTime = TickCount();
}

// Gaining focus without turning the selection on leaves it off but able to be turned on; losing
// focus makes it inactive, which stops Idle and Click.
void CSelection::Focus(Boolean inBecomingFocused, Boolean inTurnSelOn)
{
    SInt8 state = kSelectionInactive;
    if (inBecomingFocused) {
        // The interval is shared by all selections and is 0 until one of them gains focus. Reading
        // it here picks up a changed system setting at the next focus.
        fOSCaretTime = GetCaretTime();
        state = inTurnSelOn ? kSelectionActive : kSelectionOff;
    }
    fFocus = inBecomingFocused;
    SetSelStat(state, true);
}

// Returns false when the selection is hidden or inactive, true otherwise. A caret blinks by
// swapping between active and off; a selected range does not blink, but a single selected graphics
// object is given time of its own.
Boolean CSelection::Idle()
{
    if (fSelectionVisLevel < 0 || fSelStat == kSelectionInactive)
        return false;
    if (!fSelRange.IsEmpty()) {
        if (CRunObject* object = GraphicsObjectOf(fSelRange)) {
            RunPositionInfo position {};
            CalcRangePosition(fSelRange, &position, object);
            const DrawEnvScope env(fDisplay, true);
            object->Idle(position);
        }
        return true;
    }
    if (TickCount() - fCaretTime < fOSCaretTime)
        return true;
    SetSelStat(fSelStat == kSelectionActive ? kSelectionOff : kSelectionActive, true);
    // The time is taken after drawing, so the next interval does not include the time the drawing
    // took.
    fCaretTime = TickCount();
    return true;
}

// Tells the caller how long it may wait before Idle. A selection that is neither a caret nor a
// single object has no idle work, so it gives the largest value.
UInt32 CSelection::GetIdleTime() const
{
    if (fSelRange.IsEmpty())
        return fOSCaretTime;
    if (const CRunObject* object = GraphicsObjectOf(fSelRange))
        return static_cast<UInt32>(object->GetIdleTime());
    return 0xFFFFFFFF;
}

// Returns false outside the frame and leaves the cursor to the caller. Inside, the selected object
// is asked first, then the object under the point, and the I-beam is set when neither takes it. An
// object that sets the cursor ends the search.
Boolean CSelection::SetCursor(Point inWhere)
{
    if (fDisplay == nullptr)
        return false;
    TCharOffsetRange range {};
    Boolean outsideFrame = false, outsideLine = false;
    CRunObject* run = fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine);
    if (outsideFrame)
        return false;
    RunPositionInfo position {};
    CRunObject* active = IsPointInActivGraphics(inWhere, range, &position);
    if ((active == nullptr || !active->SetCursor(inWhere))
        && (run == nullptr || run->IsTextRun() || !run->SetCursor(inWhere)))
        SetCursorIBeam();
    return true;
}

// Gives the rectangle in the engine's coordinates, from the line that holds the range's start and
// the first highlight piece on it. A range over several lines gets its first piece alone, so
// IsPointInHilite cuts its range to one line first. Without a display, engine or formatter the
// rectangle is all zeros.
void CSelection::CalcRangeRect(const TCharOffsetRange& inRange, TLongRect* outRect, Boolean inLineBounds)
{
    *outRect = { 0, 0, 0, 0 };
    if (fDozazirudu == nullptr || fDisplay == nullptr || fDozazirudu->GetFormatter() == nullptr)
        return;
    const SInt32 line = fDozazirudu->GetFormatter()->OffsetToLine(inRange.rangeStart);
    const TLongPoint origin = fDisplay->GetFramesHandler()->LineToLongPoint(line);
    CLineHilitesList hilites;
    fDisplay->GetLineHilites(line, inRange, &hilites, inLineBounds, GetCaretDirection());
    const LineHilite& first = *hilites.LineHilites();
    TLineHeightInfo height {};
    fDozazirudu->GetFrameFormatter()->GetLineHeightInfo(line, &height, true);
    outRect->top = origin.v;
    outRect->left = origin.h + FixRound(first.leftEdge);
    outRect->bottom = outRect->top + height.lineHeight;
    // For an empty range pixWidth is a right edge measured from the line's origin, not a width.
    // With the origin at 10, a left edge of 30 and pixWidth 31, a caret spans 40 to 41, while a
    // range with those values spans 40 to 71.
    outRect->right = inRange.IsEmpty() ? origin.h + FixRound(first.pixWidth) : outRect->left + FixRound(first.pixWidth);
}

// Works for a caret alone. The frame is stored along with the rectangle, so both describe the same
// line.
void CSelection::CalcCaretRect()
{
    PX_CHECK(fSelRange.IsEmpty());
    CalcRangeRect(fSelRange, &fCaretRect, true);
    if (fDozazirudu != nullptr && fDozazirudu->GetFrameFormatter() != nullptr && fDozazirudu->GetFormatter() != nullptr)
        fCaretFrame = fDozazirudu->GetFrameFormatter()->LineToFrame(
            fDozazirudu->GetFormatter()->OffsetToLine(fSelRange.rangeStart));
}

bool CSelection::GetCaretRect(TLongRect* outRect)
{
    // A selection has no caret: the caller keeps its own rectangle rather than one cached for an old caret.
    if (!PX_CHECK(fSelRange.IsEmpty()))
        return false;
    // Worked out once and kept until Invalid sets the top below zero again, so repeated calls for
    // an unmoved caret cost nothing.
    if (fCaretRect.top < 0)
        CalcCaretRect();
    *outRect = fCaretRect;
    return fCaretRect.top >= 0;
}

// Turns a range into the geometry that a run's own calls take: drawing coordinates, widths as
// 16.16 fixed-point numbers, and the zoom. Given an object, it asks that object where its left
// edge lies and moves the rectangle there. SetupLineRunDisplayInfo reads fSelRange rather than the
// range passed here, so the two must agree when an object is given.
void CSelection::CalcRangePosition(const TCharOffsetRange& inRange, RunPositionInfo* outPosition, CRunObject* inObject)
{
    *outPosition = {};
    if (fDisplay == nullptr)
        return;
    TLongRect rect {};
    CalcRangeRect(inRange, &rect, false);
    if (inObject != nullptr) {
        LineRunDisplayInfo info {};
        SInt32 lineOffset = 0;
        if (SetupLineRunDisplayInfo(&info, &lineOffset, inObject)) {
            // The width is taken before the left edge moves; read afterwards, it would change with
            // the shift.
            const SInt32 width = rect.Width();
            const TLongPoint origin = fDisplay->GetFramesHandler()->LineToLongPoint(
                fDozazirudu->GetFormatter()->OffsetToLine(inRange.rangeStart));
            rect.left = origin.h + FixRound(inObject->CharacterToPixel(info, lineOffset, nullptr));
            rect.right = rect.left + width;
        }
    }
    CFrames* frames = fDisplay->GetFramesHandler();
    Rect drawn {};
    frames->AbsToDraw(rect, &drawn);
    Point numer {}, denom {};
    frames->GetZoom(&numer, &denom);
    SInt32 originH = 0, originV = 0;
    frames->GetDrawOrigin(&originH, &originV);
    outPosition->runLineTop = drawn.top;
    outPosition->runLineHeight = static_cast<SInt16>(drawn.bottom - drawn.top);
    outPosition->runLeftEdge = static_cast<Fixed>(drawn.left) << 16;
    // The width is cut to what is left of the total. With a total of 400 and an object drawn from
    // 350 to 450, the run gets 50, not 100.
    const SInt32 widthLeft = frames->GetTotalWidth() - drawn.left;
    outPosition->runTotalWidth = static_cast<Fixed>(std::min<SInt32>(drawn.right - drawn.left, widthLeft)) << 16;
    outPosition->zoomNumer = numer;
    outPosition->zoomDenom = denom;
}

// Describes the selected object to its run, from fSelRange and the line it is on. The offset
// returned counts from the start of that line.
Boolean CSelection::SetupLineRunDisplayInfo(LineRunDisplayInfo* outInfo, SInt32* outLineOffset, CRunObject* inObject)
{
    UInt32 relative = 0;
    void* owner = nullptr;
    const RunaTextLayout layout =
        fDozazirudu->GetRunaTextLayout(fSelRange.Start(), &relative, &owner, false, fSelRange.rangeStart.trailEdge);
    PX_CHECK(layout != NULL);
    UniCharCount layoutLength = 0;
    if (layout != nullptr) {
        void* text = nullptr;
        Boolean inHandle = false;
        UniCharArrayOffset offset = 0;
        UniCharCount total = 0;
        PX_CHECK_AS(
            RunaGetTextLocation(layout, &text, &inHandle, &offset, &layoutLength, &total) == noErr, "status == noErr");
    }
    // In right-to-left text, a selection that reaches the layout's end is measured from its end
    // offset. With a layout of 8 and 7 to 8 selected, the offset is 8; in left-to-right text it is
    // 7. If no layout was found the length stays 0 and the start is used.
    const Boolean rightToLeft = fDozazirudu->GetDirection() != 0;
    const SInt32 at = rightToLeft && layoutLength != 0 && static_cast<UniCharCount>(fSelRange.End()) == layoutLength
        ? fSelRange.End()
        : fSelRange.Start();
    const SInt32 line = fDozazirudu->GetFormatter()->OffsetToLine({ at, false });
    const SInt32 lineStart = fDozazirudu->GetFormatter()->GetLineStart(line);
    *outLineOffset = at - lineStart;
    Point numer {}, denom {};
    fDisplay->GetZoom(&numer, &denom);
    *outInfo = { fDozazirudu->GetCharPtr(lineStart), static_cast<SInt16>(fSelRange.Len()), fDozazirudu->GetDirection(),
        0, 0, 0, numer, denom, fDozazirudu };
    // The object measures itself from this same structure, so the other members must be filled
    // before the call.
    outInfo->runWidth = inObject->MeasureWidth(*outInfo);
    return true;
}

// Returns false when the click set no range: the selection is inactive, the point gave nothing, or
// a hyperlink took it. Otherwise it does not return until the drag has ended, and the client's
// procedure may run many times before then.
Boolean CSelection::Click(const EventRecord& inEvent, ClickCommandInfo* ioCommand, TClickProc inProc, void* inProcData)
{
    if (fSelStat == kSelectionInactive || fDozazirudu == nullptr || fDisplay == nullptr)
        return false;
    Point where = inEvent.where;
    // A composited view asks its client where the mouse is in its own coordinates, as the drag that follows does.
    if (fDozazirudu->IsCompositing()) {
        fDisplay->GetCurrentMouseLocation(&where, true);
    } else {
        // GlobalToLocal converts for the current port, so the text's port is set for it and the
        // caller's port put back.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(fDozazirudu->GetTextPort());
        GlobalToLocal(&where);
        SetPort(saved);
    }
    // Counted before the time and point are overwritten, since the count compares this click with
    // the previous one.
    fCountClick = CalcCountClicks(where, inEvent.when);
    fClickTime = inEvent.when;
    fClickPoint = where;
    const Boolean shift = (inEvent.modifiers & kShiftModifier) != 0;

    TCharOffsetRange clickRange {};
    // A Command-click on a URL supplies its own range, and the range for the click count is then
    // not looked up.
    const Boolean openedURL = (inEvent.modifiers & kCommandModifier) != 0 && ProcessURL(where, &clickRange);
    if (!openedURL && !GetClickRange(where, fCountClick, &clickRange))
        return false;
    CHyperLink* link = nullptr;
    const CRunObject* linkRun = nullptr;
    if (IsPointOnHyperLink(where, &link, &linkRun)) {
        TrackHyperLink(where, link, linkRun);
        return false;
    }
    // A Shift-click inside a selected movie goes to the movie instead of extending the selection.
    // The position must be worked out before the point can be tested, hence the comma expression.
    CRunObject* selected = GraphicsObjectOf(fSelRange);
    RunPositionInfo position {};
    const Boolean inMovie = selected != nullptr && selected->GetClassId() == kMovieClassID
        && (CalcRangePosition(fSelRange, &position, selected), selected->IsPointInside(where, position));

    Boolean consumed = false;
    if (shift && !inMovie) {
        // The drag that follows must pivot on the edge that stayed put. With 5 to 10 selected, a
        // Shift-click at 15 moves the end, so 5 is the pivot; one at 2 moves the start, so 10 is.
        // When neither edge moved and the click was at the start, the end is the pivot.
        const TCharOffsetRange old = fSelRange;
        ExtendSelection(clickRange, false);
        const Boolean startMoved = !(fSelRange.rangeStart == old.rangeStart);
        const Boolean nothingMoved = startMoved == false && fSelRange.rangeEnd == old.rangeEnd;
        const TCharOffset fixed =
            startMoved || (nothingMoved && clickRange.Start() == old.Start()) ? old.rangeEnd : old.rangeStart;
        clickRange = Caret(fixed);
    } else if (CRunObject* object = IsPointInActivGraphics(where, clickRange, &position)) {
        ClickObject(object, position, clickRange, where, inEvent.modifiers, ioCommand);
        // The object's range is formatted again with the drawing environment put back.
        consumed = ioCommand != nullptr && (ioCommand->clickFlags & kClickConsumed) != 0;
        if (consumed)
            fDozazirudu->Format(0, clickRange.Start(), clickRange.Len());
    } else {
        SetSelectionRange(clickRange, true, true);
        UpdateAnchors(clickRange, true, true);
        if (CRunObject* single = GraphicsObjectOf(fSelRange))
            CalcRangePosition(fSelRange, &position, single);
    }
    if (!consumed)
        DragSelection(clickRange, inProc, inProcData);
    // Undoes the edge flag that SetSelStat may have set on the start for an object with its own
    // selection.
    if (!fSelRange.IsEmpty())
        fSelRange.rangeStart.trailEdge = false;
    // Set last, because the range changes above go through Invalid, which clears it.
    fUserCaret = true;
    return true;
}

// A click continues the series when it comes within the double-click time and within kClickMarg
// pixels of the last point on both axes; otherwise the count starts again at 1. Counts without a
// case of their own in GetClickRange select a paragraph.
SInt8 CSelection::CalcCountClicks(Point inWhere, UInt32 inWhen) const
{
    if (inWhen - fClickTime > GetDblTime() || std::abs(inWhere.h - fClickPoint.h) > kClickMarg
        || std::abs(inWhere.v - fClickPoint.v) > kClickMarg)
        return 1;
    return static_cast<SInt8>(fCountClick + 1);
}

// The object gets the click count from fCountClick, which Click must have updated, and the bounds
// of the frame that holds the click's line.
void CSelection::ClickObject(CRunObject* inObject, const RunPositionInfo& inPosition,
    const TCharOffsetRange& inClickRange, Point inWhere, SInt32 inModifiers, ClickCommandInfo* ioCommand)
{
    const DrawEnvScope env(fDisplay, true);
    const SInt32 frame = fDozazirudu->GetFrameFormatter()->LineToFrame(
        fDozazirudu->GetFormatter()->OffsetToLine(inClickRange.rangeStart));
    Rect frameBounds {};
    fDisplay->GetFramesHandler()->GetTextBounds(frame, &frameBounds, true);
    inObject->Click(inPosition, fCountClick, inWhere, inModifiers, ioCommand, &frameBounds);
}

// inOffset must be from 0 to inLength - 1, because the character there is read without a check.
Boolean CSelection::EndsParagraph(SInt32 inOffset, SInt32 inLength) const
{
    // The last character has no follower to pair with: what lies past the text is not part of it.
    const Boolean hasNext = inOffset + 1 < inLength;
    return IsCharSequenceLineTerminator(fDozazirudu->GetCharPtr(inOffset), hasNext);
}

// Includes the paragraph's own terminator. In "ab\ncd", offset 1 gives 0 to 3, and offset 4 gives
// 3 to 5, where the text ends with no terminator to add. An offset outside the text is first
// brought to its nearest end.
void CSelection::ParagraphAt(SInt32 inOffset, TCharOffsetRange* outRange) const
{
    const SInt32 length = fDozazirudu->CountCharsBytes();
    SInt32 start = Clip(inOffset, 0, length);
    while (start > 0 && !EndsParagraph(start - 1, length))
        --start;
    SInt32 end = Clip(inOffset, 0, length);
    while (end < length && !EndsParagraph(end, length))
        ++end;
    if (end < length)
        ++end;
    outRange->Set(start, end, false, true);
}

// Picks a character, word, line or paragraph by the click count. On false the caller's range is
// left as it was. A start still below zero means nothing was hit.
Boolean CSelection::GetClickRange(Point inWhere, SInt8 inCount, TCharOffsetRange* outRange)
{
    Boolean outsideFrame = false, outsideLine = false;
    TCharOffsetRange range { -1, -1 };
    switch (inCount) {
    case kSelCharClicks: fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine); break;
    case kSelWordClicks:
        fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine);
        if (range.Start() >= 0)
            fDozazirudu->CharToWord(range.rangeStart, &range);
        // A point with no word to select refuses the click, rather than setting a caret.
        if (range.IsEmpty())
            return false;
        break;
    case kSelLineClicks:
        if (fDisplay->PointToLine(fDisplay->ClientPointToLines(inWhere), &range, &outsideFrame, &outsideLine) < 0)
            return false;
        break;
    default:
        fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine);
        if (range.Start() >= 0)
            ParagraphAt(range.Start(), &range);
        break;
    }
    if (range.Start() < 0)
        return false;
    *outRange = range;
    return true;
}

// Moves the edge that the extension passes or, for a point inside, the nearer one. With 5 to 10
// selected, 2 moves the start and 15 the end; 7 gives 7 to 10, and 8 gives 5 to 8. On a tie the
// end moves.
void CSelection::ExtendSelection(const TCharOffsetRange& inExtension, Boolean inPin)
{
    const DrawEnvScope env(fDisplay, false);
    const SInt32 dStart = fSelRange.Start() - inExtension.Start();
    const SInt32 dEnd = inExtension.End() - fSelRange.End();
    if (dStart > 0 || (dStart <= 0 && dEnd <= 0 && std::abs(dStart) < std::abs(dEnd))) {
        SetSelStart(inExtension.rangeStart);
        return;
    }
    // Pinning first collapses the selection onto its end, so it grows from there: 5 to 10 with an
    // extension of 12 to 15 becomes 10 to 15.
    if (inPin)
        SetSelStart(fSelRange.rangeEnd);
    SetSelEnd(inExtension.rangeEnd);
}

// Repaints just the band an edge passed over, so the rest of the highlight does not flicker.
// inInwards means the band leaves the selection rather than joining it.
void CSelection::MoveEdge(const TCharOffsetRange& inNewRange, TCharOffsetRange inBand, Boolean inInwards)
{
    // A caret has no highlight to extend, and an object that draws its own selection cannot be
    // drawn in bands, so these go through the full change. Being turned off first, a new empty
    // range stays off and a non-empty one is forced on.
    if (fSelRange.IsEmpty() || IsCustomSelection(nullptr) != nullptr || IsCustomSelection(&inNewRange) != nullptr) {
        SetSelStat(kSelectionOff, true);
        SetSelectionRange(inNewRange, !inNewRange.IsEmpty(), true);
        return;
    }
    if (inInwards)
        fRunaiSelDraw = 1;
    // When compositing, fSelRange already holds the new range while the band is drawn; otherwise
    // it still holds the old one. Drawing code that reads fSelRange depends on this order.
    const Boolean compositing = fDozazirudu != nullptr && fDozazirudu->IsCompositing();
    if (compositing)
        fSelRange = inNewRange;
    SelectRange(inBand, 1, nullptr);
    if (!compositing)
        fSelRange = inNewRange;
    fRunaiSelDraw = 0;
    // Set directly, since the screen is already right and SetSelStat would draw the whole
    // selection again.
    fSelStat = inNewRange.IsEmpty() ? kSelectionOff : kSelectionActive;
    Invalid(false);
}

// With 5 to 10 selected, a start of 2 adds the band between 2 and 5, and a start of 7 removes the
// one between 5 and 7.
void CSelection::SetSelStart(TCharOffset inStart)
{
    if (inStart == fSelRange.rangeStart)
        return;
    const TCharOffsetRange newRange { inStart, fSelRange.rangeEnd };
    TCharOffsetRange band { fSelRange.rangeStart, inStart };
    const Boolean backwards = inStart.offset < fSelRange.Start();
    band.CheckBounds();
    if (backwards)
        band.rangeStart.trailEdge = true;
    MoveEdge(newRange, band, !backwards);
}

// With 5 to 10 selected, an end of 14 adds the band from 10 to 14 and an end of 8 removes the one
// from 8 to 10.
void CSelection::SetSelEnd(TCharOffset inEnd)
{
    if (inEnd == fSelRange.rangeEnd)
        return;
    const TCharOffsetRange newRange { fSelRange.rangeStart, inEnd };
    TCharOffsetRange band { fSelRange.rangeEnd, inEnd };
    const Boolean grows = inEnd.offset > fSelRange.End();
    band.CheckBounds();
    // With the flag false, an offset at a line break counts as the start of the next line. A
    // growing band therefore begins on the line of its first new character, not at the end of the
    // line before.
    if (grows)
        band.rangeStart.trailEdge = false;
    else
        band.rangeEnd.trailEdge = false;
    MoveEdge(newRange, band, !grows);
}

void CSelection::UpdateAnchors(const TCharOffsetRange& inRange, Boolean inDoVertical, Boolean inInvalLineAnchor)
{
    fAnchorOffset = inRange.rangeStart;
    if (inInvalLineAnchor)
        fLRLineAnchor = -1;
    // The point is kept where the engine places the text, not where the view shows it: a vertical move compares
    // it with the lines' own origins, which do not move when the view scrolls.
    if (inDoVertical && fDisplay != nullptr) {
        TLongPoint point {};
        fDisplay->CharToPoint(fAnchorOffset, &point.v, &point.h, nullptr);
        fVerticalPositionAnchor = { ClipToInt(point.v), ClipToInt(point.h) };
    }
}

// Settles which side of a line break the offset belongs to; offsets elsewhere in the text keep
// their flag. The order matters at the end of a text: after "ab\n" offset 3 stays on the empty
// last line, while after "ab" offset 2 takes the trailing edge. Testing for 0 first also keeps
// offset - 1 from going below zero.
void CSelection::AdjustCharOffset(TCharOffset* ioOffset) const
{
    const SInt32 offset = ioOffset->offset;
    // Any line terminator, a typed CR as much as an LF, puts the offset after it at the start of the next line.
    const CFormatter* formatter = fDozazirudu != nullptr ? fDozazirudu->GetFormatter() : nullptr;
    if (offset == 0 || (formatter != nullptr && formatter->IsLineFeed(offset - 1))) {
        ioOffset->trailEdge = false;
        return;
    }
    if (fDozazirudu != nullptr && offset >= fDozazirudu->CountCharsBytes())
        ioOffset->trailEdge = true;
}

// The step grows with the distance past the edge. Up to 79 pixels it doubles every 20:
// kAutoScrollPix below 20, eight times that from 60. From 80 to 199 it is the distance rounded
// down to a multiple of 40, so 119 gives 80 and 199 gives 160. From 200 on it is 320. The distance
// must not be negative, as it sets the shift.
SInt32 CSelection::AutoScrollAmount(SInt32 inDistance)
{
    const SInt32 step = inDistance / kAutoScrollBand;
    if (step < kAutoScrollDoublings)
        return kAutoScrollPix << step;
    if (step < kAutoScrollBandLimit)
        return inDistance / kAutoScrollWholeStep * kAutoScrollWholeStep;
    return kAutoScrollMost;
}

// Gives no scroll and leaves the point alone while the mouse is in the view. Outside it, the point
// is pinned to the view after the scroll is worked out from where the mouse really was.
void CSelection::CalcAutoScrollParams(Point* ioWhere, UInt32 /*inElapsed*/, TLongPoint* outDelta) const
{
    PX_REQUIRE(ioWhere != NULL && outDelta != NULL, "CalcAutoScrollParams_NoArguments");
    *outDelta = { 0, 0 };
    if (fDisplay == nullptr)
        return;
    Rect view {};
    fDisplay->GetViewRect(&view);
    if (PtInRect(*ioWhere, &view))
        return;
    // Speed follows the vertical distance alone; a mouse that is out to the side but level with
    // the view scrolls at the slowest step.
    SInt32 distance = 1;
    if (ioWhere->v >= view.bottom)
        distance = ioWhere->v - view.bottom;
    else if (ioWhere->v < view.top)
        distance = view.top - ioWhere->v;
    const SInt32 amount = AutoScrollAmount(std::max<SInt32>(distance, 1));
    Boolean scrollRight = true;
    SInt32 hAmount = amount;
    // A single-line text does not scroll vertically, and scrolls right by no more than the line
    // still hidden there. With a step of 80 and 30 pixels hidden it moves 30; with nothing hidden
    // it does not move right.
    if (fDozazirudu != nullptr && fDozazirudu->GetSingleLineOnlyState()) {
        CFrames* frames = fDisplay->GetFramesHandler();
        CFormatter* formatter = fDozazirudu->GetFormatter();
        Rect margins {};
        frames->GetFramesMargins(&margins, true);
        TLongPoint scrolled {};
        fDisplay->GetScrolledValues(&scrolled);
        TCharOffset lineEnd { formatter != nullptr ? formatter->GetLineEnd(0) : 0, true };
        // The display gives the line's end where it is drawn, already scrolled; the scroll is taken off once.
        const SInt32 endH = frames->HDrawToAbs(fDisplay->CharToLongPoint(lineEnd, nullptr).h);
        const SInt32 beyond = view.left + endH + margins.right - scrolled.h - view.right;
        scrollRight = beyond > 0;
        hAmount = std::min(amount, std::max<SInt32>(beyond, 0));
    } else if (ioWhere->v >= view.bottom) {
        outDelta->v = -amount;
    } else if (ioWhere->v < view.top) {
        outDelta->v = amount;
    }
    if (ioWhere->h >= view.right && scrollRight)
        outDelta->h = -hAmount;
    else if (ioWhere->h < view.left)
        outDelta->h = amount;
    fDisplay->AdjustScrollValues(outDelta);
    // A rectangle's right and bottom lie just outside it, hence the - 1: in a view from 0 to 200,
    // a point at 250 is pinned to 199.
    ioWhere->h = static_cast<SInt16>(Clip(ioWhere->h, view.left, view.right - 1));
    ioWhere->v = static_cast<SInt16>(Clip(ioWhere->v, view.top, view.bottom - 1));
}

// Replaces the range under the mouse by an empty one at the line's end or at the text's start;
// elsewhere the range stays as it was. DragSelection then stretches the selection from the anchor
// to it.
void CSelection::AdjustDragRangeForSingleLineSelection(
    Point inMouse, const TCharOffsetRange& inAnchor, TCharOffsetRange* ioDrag)
{
    CFrames* frames = fDisplay->GetFramesHandler();
    const TLongPoint origin = frames->LineToLongPoint(0);
    // The display gives the anchor where it is drawn; the mouse and the line are compared in the engine's space.
    const TLongPoint drawn = fDisplay->CharToLongPoint(inAnchor.rangeStart, nullptr);
    const TLongPoint anchor { frames->VDrawToAbs(drawn.v), frames->HDrawToAbs(drawn.h) };
    TLineHeightInfo height {};
    fDozazirudu->GetFrameFormatter()->GetLineHeightInfo(0, &height, true);
    TLongPoint mouse {};
    frames->DrawToAbs(inMouse, &mouse);
    // Right of the anchor and up at the line's top, the drag takes the rest of the line; lower down on the line the
    // characters under the mouse decide.
    if (mouse.h > anchor.h && mouse.v <= origin.v) {
        const SInt32 end = fDozazirudu->GetFormatter()->GetLineEnd(0);
        *ioDrag = { TCharOffset(end, true), TCharOffset(end, true) };
    } else if (mouse.h <= anchor.h && mouse.v > origin.v + height.lineHeight) {
        *ioDrag = { 0, 0 };
    }
}

// Follows the mouse until the button goes up, keeping inAnchor selected throughout. Each turn
// finds the range under the mouse, moves the edges to it and scrolls if the mouse is outside the
// view.
void CSelection::DragSelection(const TCharOffsetRange& inAnchor, TClickProc inProc, void* inProcData)
{
    // Held in an optional so that it can be given up around the client's calls in the loop and
    // taken again after them.
    std::optional<DrawEnvScope> env(std::in_place, fDisplay, false);
    const TCharOffsetRange initial = fSelRange;
    TCharOffsetRange last { 0, 0 };
    UInt32 scrollStart = TickCount();
    SetDragSelectMode(true);
    // A drag that memory runs out in ends with it, and the selections after it are told of again.
    const ScopeExit ended([&] {
        sendNotification = true;
        SetDragSelectMode(false);
    });
    // The steps of the drag are not reported one by one; a single notification follows the loop.
    sendNotification = false;
    Boolean cursorSet = false;
    while (MouseButtonDown()) {
        Point mouse {};
        fDisplay->GetCurrentMouseLocation(&mouse, true);
        Point pinned = mouse;
        TLongPoint delta {};
        CalcAutoScrollParams(&pinned, TickCount() - scrollStart, &delta);
        fClickPoint = pinned;
        SInt8 count = fCountClick;
        if (delta.v != 0)
            count = kLineDragCount;
        else
            scrollStart = TickCount();
        TCharOffsetRange newRange {};
        if (GetClickRange(mouse, count, &newRange)) {
            if (fDozazirudu->GetSingleLineOnlyState() && fDozazirudu->GetFormatter()->CountLines() == 1
                && !(inAnchor.rangeStart.trailEdge && inAnchor.rangeEnd.trailEdge)) {
                fDisplay->GetCurrentMouseLocation(&mouse, true);
                AdjustDragRangeForSingleLineSelection(mouse, inAnchor, &newRange);
            }
            const TCharOffsetRange before = fSelRange;
            // The anchor stays inside the selection whichever way the mouse goes. With a word at 5
            // to 8 as anchor, the mouse over 12 to 15 gives 5 to 15, and over 1 to 3 gives 1 to 8.
            // A range strictly inside the anchor moves neither edge.
            if (newRange.End() >= inAnchor.End()) {
                SetSelStart(inAnchor.rangeStart);
                SetSelEnd(newRange.rangeEnd);
                flastLRArrowDirection = 1;
                fLRLineAnchor = fDozazirudu->GetFormatter()->OffsetToLine(newRange.rangeEnd);
            } else if (newRange.Start() <= inAnchor.Start()) {
                SetSelStart(newRange.rangeStart);
                SetSelEnd(inAnchor.rangeEnd);
                flastLRArrowDirection = 0;
                fLRLineAnchor = fDozazirudu->GetFormatter()->OffsetToLine(newRange.rangeStart);
            }
            const Boolean shrank = fSelRange.Start() > before.Start() || fSelRange.End() < before.End();
            if (fDozazirudu->IsCompositing() && shrank && (before.Contains(fSelRange) || fSelRange.Contains(before)))
                fRunaiSelDraw = 1;
            if (!cursorSet && !(newRange == initial)) {
                SetCursorIBeam();
                cursorSet = true;
            }
        }
        if (delta.v != 0 || delta.h != 0) {
            if (fAutoScroll)
                fDisplay->Scroll(&delta);
            // The drawing environment is put back before the click loop and the client's procedure
            // run, as they may draw or change the port themselves. Both are told of the scroll
            // even when fAutoScroll is off and the display was not scrolled here.
            env.reset();
            DoClickLoop(1, &delta);
            if (inProc != nullptr)
                inProc(1, &delta, inProcData);
            env.emplace(fDisplay, false);
        }
        last = newRange;
    }
    sendNotification = true;
    SendSelectedTextChangedNotification(initial, last);
}

// An empty range, as from a plain click, stands for the current selection. The position filled in
// is that of fSelRange, and it is left alone when there is no object. A range equal to the
// selection needs no further test; otherwise the selected object must contain the point.
CRunObject* CSelection::IsPointInActivGraphics(
    Point inWhere, const TCharOffsetRange& inRange, RunPositionInfo* outPosition)
{
    CRunObject* object = GraphicsObjectOf(inRange.IsEmpty() ? fSelRange : inRange);
    CRunObject* selected = GraphicsObjectOf(fSelRange);
    if (object == nullptr)
        return nullptr;
    CalcRangePosition(fSelRange, outPosition, object);
    if (inRange == fSelRange)
        return object;
    return selected != nullptr && selected->IsPointInside(inWhere, *outPosition) ? object : nullptr;
}

Boolean CSelection::IsPointInHilite(Point inWhere)
{
    if (fSelRange.IsEmpty() || fDisplay == nullptr || IsPointOnHyperLink(inWhere, nullptr, nullptr))
        return false;
    TCharOffsetRange range {};
    Boolean outsideFrame = false, outsideLine = false;
    CRunObject* run = fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine);
    if (outsideLine)
        return false;
    // A hit strictly between the two ends needs no geometry. At the ends the offset alone cannot
    // tell which side of the edge the point is on, so the rectangle is tested below.
    if (range.Start() > fSelRange.Start() && range.End() < fSelRange.End())
        return true;
    TCharOffsetRange line {};
    fDisplay->PointToLine(fDisplay->ClientPointToLines(inWhere), &line, &outsideFrame, &outsideLine);
    // The selection is cut to the line under the point: a line of 0 to 20 and a selection of 15 to
    // 40 leave 15 to 20. Nothing in common means the point is not on the highlight.
    TCharOffsetRange inside { std::max(line.rangeStart, fSelRange.rangeStart,
                                  [](auto a, auto b) { return a.offset < b.offset; }),
        std::min(line.rangeEnd, fSelRange.rangeEnd, [](auto a, auto b) { return a.offset < b.offset; }) };
    if (inside.Start() >= inside.End())
        return false;
    TLongRect rect {};
    CalcRangeRect(inside, &rect, false);
    if (run != nullptr && !run->IsTextRun()) {
        const SInt32 width = rect.Width();
        const TLongPoint left = fDisplay->CharToLongPoint(range.rangeStart, nullptr);
        rect.left = left.h;
        rect.right = left.h + width;
    }
    Rect drawn {};
    fDisplay->GetFramesHandler()->AbsToDraw(rect, &drawn);
    return PtInRect(inWhere, &drawn);
}

// Falls back to the engine's document object when the engine is of another class or has no owner
// set. The cast gives null for a null engine.
const OpaqueRUVObject* CSelection::OwningTextObject() const
{
    // The text object that owns a Unicode engine is known to its inline-input layer.
    const auto* inputEngine = dynamic_cast<const CTSMDozazirudu*>(fDozazirudu);
    const OpaqueRUVObject* owner = inputEngine != nullptr ? inputEngine->GetOwnerObject() : nullptr;
    if (owner == nullptr && fDozazirudu != nullptr)
        owner = fDozazirudu->GetDocumentObject();
    return owner;
}

// Does nothing without an owner that has an accessibility object. Offsets alone are compared, so a
// change of edge flag at the same place is not announced.
void CSelection::SendSelectedTextChangedNotification(const TCharOffsetRange& inFirst, const TCharOffsetRange& inSecond)
{
    const OpaqueRUVObject* owner = OwningTextObject();
    if (owner == nullptr || owner->GetPxObjectRef() == nullptr)
        return;
    if (inFirst.Start() == inSecond.Start() && inFirst.End() == inSecond.End())
        return;
    AXNotificationPxObjectNotify(KYSTR("AXSelectedTextChanged"), owner->GetPxObjectRef(), 0);
}
