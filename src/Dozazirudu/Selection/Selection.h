// CSelection, the selection and caret of one engine: the selected range or the caret, its three states, the caret's
// geometry and blinking, clicks counted into characters, words, lines and paragraphs, shift-extension and the
// drag-select loop with auto-scroll; arrow-key moves, the drawing of highlight, caret and inactive outline, and the
// hyperlinks of the text.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

class CDozaziruduDisplay;
class CHyperLink;
struct LineRunDisplayInfo;
struct TLineHeightInfo;

/// The states of a selection.
constexpr SInt8 kSelectionOff = 0;
constexpr SInt8 kSelectionActive = 1;
constexpr SInt8 kSelectionInactive = 2;

/// The click counts that select a character, a word, a line and a paragraph.
constexpr SInt8 kSelCharClicks = 1;
constexpr SInt8 kSelWordClicks = 2;
constexpr SInt8 kSelLineClicks = 3;
constexpr SInt8 kSelParagClicks = 4;

/// How far a following click may lie from the last, in each axis, and still continue its sequence.
constexpr SInt16 kClickMarg = 1;
/// The slowest auto-scroll step, in pixels.
constexpr SInt32 kAutoScrollPix = 5;

/// The arrow keys and the modifiers that change their moves.
enum : UInt8 {
    kRLArrowCharacterCode = 28,
    kLRArrowCharacterCode = 29,
    kUpArrowCharacterCode = 30,
    kDownArrowCharacterCode = 31,
};
enum : UInt16 {
    kSelectionCommandKey = 0x0100,
    kSelectionShiftKey = 0x0200,
    kSelectionOptionKey = 0x0800,
};

class CSelection : public DozaziruduBaseObject {
public:
    CSelection() = default;
    virtual ~CSelection() = default;
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

    void ISelection();
    void SetHandlers(CDozazirudu* inEngine, CDozaziruduDisplay* inDisplay)
    {
        fDozazirudu = inEngine;
        fDisplay = inDisplay;
    }
    virtual void Free();
    /// Called at each auto-scroll step of a drag-select with message 1 and the scroll delta.
    virtual void DoClickLoop(UInt16 /*inMessage*/, void* /*inData*/) { }

    // The range and its states.
    /// Whether the range differed; a forced redraw of the same range answers false.
    Boolean SetSelectionRange(const TCharOffsetRange& inRange, Boolean inForceOn, Boolean inAdjustSpellingMarks);
    void GetSelectionRange(TCharOffsetRange* outRange) const { *outRange = fSelRange; }
    void GetPreviousSelectionRange(TCharOffsetRange* outRange) const { *outRange = fLastSelRange; }
    void SetSelStat(SInt8 inState, Boolean inAdjustSpellingMarks);
    SInt8 GetSelStat() const { return fSelStat; }
    /// Turns the selection off when asked and forgets the caret's geometry.
    void Invalid(Boolean inTurnSelOff);
    /// Keeps the caret in its phase for a whole blink interval.
    void DelayCaret();
    void Focus(Boolean inBecomingFocused, Boolean inTurnSelOn);
    Boolean Idle();
    /// Ticks until the next idle call is wanted; 0xFFFFFFFF for never.
    UInt32 GetIdleTime() const;
    /// Whether the point is over the text; the cursor is set.
    Boolean SetCursor(Point inWhere);

    // Drawing level and modes.
    void DisableDrawing() { fSelectionVisLevel = -1; }
    void EnableDrawing() { fSelectionVisLevel = 1; }
    SInt8 GetDrawingLevel() const { return fSelectionVisLevel; }
    void SetAutoScroll(Boolean inAutoScroll) { fAutoScroll = inAutoScroll; }
    Boolean GetAutoScroll() const { return fAutoScroll; }
    void SetDragSelectMode(Boolean inDragging) { fDragSelect = inDragging; }
    Boolean IsDragSelectMode() const { return fDragSelect; }
    void SetForceSelectionDrawingOnArrowKey(Boolean inForce) { fForceSelection = inForce; }
    Boolean GetForceSelectionDrawingOnArrowKey() const { return fForceSelection; }
    Boolean IsReducingSelection() const { return fReduceSelection; }
    TCharOffset GetAnchorOffsetValue() const { return fAnchorOffset; }
    void SetDrawInactivSelStat(Boolean inDrawIt);
    /// Empties the outline region and switches its collection on or off.
    void ClearRunaiRegion();

    // Clicks.
    /// Whether the click was handled as a selection click; refused while inactive.
    Boolean Click(const EventRecord& inEvent, ClickCommandInfo* ioCommand, TClickProc inProc, void* inProcData);
    SInt8 CalcCountClicks(Point inWhere, UInt32 inWhen) const;
    /// The scroll a drag with the mouse outside the view asks for; the point is pinned into the view.
    void CalcAutoScrollParams(Point* ioWhere, UInt32 inElapsed, TLongPoint* outDelta) const;
    /// The step of auto-scroll for a distance outside the view: 5, 10, 20, 40 pixels, then whole 40s, at most 320.
    static SInt32 AutoScrollAmount(SInt32 inDistance);
    Boolean IsPointInHilite(Point inWhere);

    // Geometry.
    /// The caret's rectangle in absolute coordinates; false while the selection is not a caret.
    bool GetCaretRect(TLongRect* outRect);
    void CalcRangeRect(const TCharOffsetRange& inRange, TLongRect* outRect, Boolean inLineBounds);
    void UpdateAnchors(const TCharOffsetRange& inRange, Boolean inDoVertical, Boolean inInvalLineAnchor);
    /// A caret at the start of the text or after a line feed takes the leading edge, at the end the trailing one.
    void AdjustCharOffset(TCharOffset* ioOffset) const;
    void SendSelectedTextChangedNotification(const TCharOffsetRange& inFirst, const TCharOffsetRange& inSecond);

    // Keyboard and drawing.
    /// Moves or extends the selection for an arrow key; whether the selection changed.
    Boolean ArrowKey(UInt8 inKey, SInt32 inModifiers);
    /// Draws the highlight or the caret, within the rectangle when one is given.
    void Draw(const Rect* inRect);
    void SelectRange(const TCharOffsetRange& inRange, SInt8 inCaretDir, const Rect* inRect);
    /// A copy of the collected outline for the caller to dispose of.
    RgnHandle GetSelectRgn(Boolean inOutlineOnly, Boolean inGlobalCoord) const;

    // Hyperlinks.
    Boolean IsPointOnHyperLink(Point inWhere, CHyperLink** outLink, const CRunObject** outRun);
    void TrackHyperLink(Point inWhere, CHyperLink* inLink, const CRunObject* inRun);
    /// Opens the token under a command-click when it is an absolute URL of a scheme that may be opened.
    Boolean ProcessURL(Point inWhere, TCharOffsetRange* outRange);
    void FindWhiteSpaceBoundaries(TCharOffset* ioOffset, Boolean inForward) const;
    /// Whether a command-click may open the text: http, https, ftp and mailto, with a scheme and more.
    static bool IsOpenableURL(std::u16string_view inText);

    /// The object that draws and tracks its own selection over the range (the selection for none).
    CRunObject* IsCustomSelection(const TCharOffsetRange* inRange);

    static UInt32 fOSCaretTime;

protected:
    // Clicks, extension and drag.
    Boolean GetClickRange(Point inWhere, SInt8 inCount, TCharOffsetRange* outRange);
    void ExtendSelection(const TCharOffsetRange& inExtension, Boolean inPin);
    void SetSelStart(TCharOffset inStart);
    void SetSelEnd(TCharOffset inEnd);
    void MoveEdge(const TCharOffsetRange& inNewRange, TCharOffsetRange inBand, Boolean inInwards);
    void DragSelection(const TCharOffsetRange& inAnchor, TClickProc inProc, void* inProcData);
    /// Hands a click to the active object under it, in the engine's drawing environment.
    void ClickObject(CRunObject* inObject, const RunPositionInfo& inPosition, const TCharOffsetRange& inClickRange,
        Point inWhere, SInt32 inModifiers, ClickCommandInfo* ioCommand);
    void AdjustDragRangeForSingleLineSelection(
        Point inMouse, const TCharOffsetRange& inAnchor, TCharOffsetRange* ioDrag);
    CRunObject* IsPointInActivGraphics(Point inWhere, const TCharOffsetRange& inRange, RunPositionInfo* outPosition);
    void CalcRangePosition(const TCharOffsetRange& inRange, RunPositionInfo* outPosition, CRunObject* inObject);
    Boolean SetupLineRunDisplayInfo(LineRunDisplayInfo* outInfo, SInt32* outLineOffset, CRunObject* inObject);
    void CalcCaretRect();
    SInt8 GetCaretDirection() const { return fSelRange.IsEmpty() ? fCaretDir : 1; }
    /// The graphics object that the range holds alone, or none.
    CRunObject* GraphicsObjectOf(const TCharOffsetRange& inRange) const;
    /// The text object that owns the engine, or none.
    const OpaqueRUVObject* OwningTextObject() const;
    /// Whether the character at the offset ends its paragraph; a CR followed by an LF does not.
    Boolean EndsParagraph(SInt32 inOffset, SInt32 inLength) const;
    void ParagraphAt(SInt32 inOffset, TCharOffsetRange* outRange) const;

    // Arrow keys.
    void VerticalLine(const TCharOffsetRange& inCurrent, TCharOffsetRange* outNew, Boolean inUp);
    SInt32 FindTopLine(Boolean inUp, const TCharOffsetRange& inRange);
    void LineMove(const TCharOffsetRange& inCurrent, TCharOffsetRange* outNew, Boolean inRight);
    OSStatus WordMove(TCharOffsetRange* ioRange, Boolean inForward);
    void ExtendArrowSelection(TCharOffset inCaret, Boolean inReduce);
    /// The edge that a move changes: the one away from the anchor.
    TCharOffset MovingEdge(const TCharOffsetRange& inRange, Boolean inForward) const;
    Boolean LineIsRightToLeft(SInt32 inOffset);

    // Drawing.
    void SelectCaret();
    void SelectFrame(SInt32 inFrame, const TCharOffsetRange& inRange, SInt32 inFirstLine, SInt32 inLastLine,
        SInt8 inCaretDir, const Rect* inRect);
    void SelectLine(
        SInt32 inLine, SInt32 inFrame, const TCharOffsetRange& inRange, SInt8 inCaretDir, TLongRect* ioLineRect);
    /// Moves the running line rectangle down past lines that are not drawn.
    void SkipLines(SInt32 inFirstLine, SInt32 inLastLine, TLongRect* ioLineRect) const;
    /// Whether the block of lines starting at the rectangle's top reaches the port's clip; true without a port.
    Boolean MiddleLinesInClip(const TLongRect& inLineRect, SInt32 inFirstLine, SInt32 inLastLine) const;
    /// The first and last line of the frame that a drawing area covers; false when it covers none.
    Boolean LinesInArea(SInt32 inFrame, const Rect& inArea, SInt32* outFirstLine, SInt32* outLastLine) const;
    void SelectRect(const TLongRect& inRect, SInt32 inFrame, SInt32 inLineStart, SInt32 inLineEnd, SInt32 inLine);
    void DrawRunaHighlight(
        const TLongRect& inRect, const Rect& inFrameRect, SInt32 inLineStart, SInt32 inLineEnd, SInt32 inLine);
    void DrawCaret(const TLongRect& inRect);
    OSStatus HighlightRunaText(
        RunaTextLayout inLayout, Point inOrigin, const TLineHeightInfo& inHeight, SInt32 inOffset, SInt32 inLength);
    void DrawGraphicsInRange(SInt32 inOffset, SInt32 inLength, Fixed inX, Fixed inY);
    void DrawInactivSelection(const Rect* inRect);
    void PreSelection();
    void PostSelection();

    CDozazirudu* fDozazirudu = nullptr;
    CDozaziruduDisplay* fDisplay = nullptr;
    Boolean sendNotification = true;
    UInt32 fClickTime = 0;
    Point fClickPoint {};
    SInt8 fCountClick = 0;
    Boolean fAutoScroll = true;
    SInt8 flastLRArrowDirection = 1;
    SInt8 fRunaiSelDraw = 0;
    SInt8 fSelStat = kSelectionInactive;
    Boolean fDrawn = false;
    SInt8 fSelectionVisLevel = 1;
    UInt32 fCaretTime = 0;
    SInt8 fCaretDir = 1;
    Boolean fUserCaret = false;
    Boolean fDrawInactivSel = true;
    TLongRect fCaretRect { -1, 0, 0, 0 };
    Boolean fCaretState = false;
    Boolean fUsingRunaiRgn = false;
    Fixed fRangeRectLeftEdge = 0;
    Fixed fRangeRectRightEdge = 0;
    RgnHandle fHighlightRegionHdl = nullptr;
    SInt32 fCaretFrame = 0;
    TCharOffsetRange fSelRange { 0, 0 };
    TCharOffsetRange fLastSelRange { 0, 0 };
    SInt32 fUpDownArrowsPix = -1;
    TCharOffset fAnchorOffset { 0 };
    Point fVerticalPositionAnchor {};
    SInt32 fLRLineAnchor = -1;
    Boolean fForceSelection = false;
    Boolean fDragSelect = false;
    TCharOffsetRange fSelRangeToModify { 0, 0 };
    Boolean fFocus = false;
    Boolean fReduceSelection = false;

    static RgnHandle fSelectRgn;
};
