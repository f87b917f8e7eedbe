// The workings of edit records that their calls share: the dispatch record, the entry brackets, style runs, lines,
// hooks and the drawing passes.
#pragma once

#include "TextEdit/InlineHoles.h"

#include <Plexa/EventTimers.h>
#include <Plexa/TextEdit.h>
#include <Plexa/TextServices.h>

#include <Platform/ScriptLayout.h>
#include <Platform/SketchaTypes.h>

#include <cstddef>

struct OffScreenDataRec {
    CGrafPtr fOnScreenPort;
    GDHandle fOnScreenDev;
    GWorldPtr fOffScrWorld;
    PixMapHandle fOffScrPixMap;
    SInt16 fOffScrHite;
    SInt16 fOffScrWidth;
    Rect fOnScrRect;
};

/// What each record keeps beside its TERec.
struct TEDispatchRec {
    TEEOLHook eolHook;
    TEDrawHook drawHook;
    TEWidthHook widthHook;
    TEHitTestHook hitTestHook;
    SInt32 newTEFlags;
    SInt16 twoByteCharBuffer; ///< the first byte of a two-byte character in the high byte; -1: no such script
    SInt16 lastScript;
    TENWidthHook nWidthHook;
    TEWidthHook textWidthHook;
    SInt16 fReserved1;
    SInt16 fReserved2;
    Boolean fWantsOffScreen;
    Boolean fOffScreenInitialized;
    Boolean fAnchorForArrowDefined;
    Boolean fInputWindowStatusOnClose;
    Handle fOffScreenData;
    Rect fSecondCaret;
    RgnHandle fOutLineRgn;
    TSMDocumentID fTSMDocument;
    PxRefCon fInlineRefCon;
    TEInlineHoleRec* fInlineHoleList;
    Handle fHilitingRangeInfo;
    SInt16 fLastClickKind;
    SInt16 fCaretStatus;
    SInt16 fGrowPointIndent;
    SInt16 fAnchorStart;
    SInt16 fAnchorEnd;
    SInt16 fTEFindLineStart;
    SInt16 fTEFindLineEnd;
    Boolean fAllocatedTSMDocument;
    Boolean fRecalcTextInserted;
    Boolean fDrawDuringScroll;
    SInt32 fCaretPosition;
    TECaretHook fSavedCaretHook;
    TEInlineUpdateHook fOldPreUpdate;
    TEInlineUpdateHook fOldPostUpdate;
    EventLoopTimerRef fTEIdleTimerRef;
    EventHandlerRef fTEIdleEventHandlerRef;
    Boolean forceInlineHiliteVertical;
    SInt16 forceInlineHiliteShift;
};

/// What StdEntry saves and StdExit restores.
struct TETempRecord {
    GrafPtr fCurrentPort;
    UInt32 fRegs[9];
    RgnHandle fCurClip;
    SInt8 fMemoryState;
    RGBColor fForeColor;
    SInt16 fPortFont;
    SInt16 fPortSize;
    Style fPortFace;
    Boolean fLocked;
    SInt16 fPortMode;
    UInt32 fOldD2;
};

/// The entry and exit brackets: the record's port current and clipped to its view, its text state set, and
/// everything put back on exit, the text handle shrunk to the text.
void StdEntry(TETempRecord* theRecord, bool inDoLock, TEHandle inTE);
void StdExit(TETempRecord* theRecord, TEHandle inTE);
/// A development check that a record's hooks are all installed.
void CheckHooks(TEPtr inTE);

/// Brackets a call that edits, draws or measures: the record's port current and clipped to its view.
class TEEntry {
public:
    TEEntry(TEHandle inTE, bool inLock = true);
    ~TEEntry();
    TEEntry(const TEEntry&) = delete;
    TEEntry& operator=(const TEEntry&) = delete;

private:
    TEHandle fTE;
    TETempRecord fSaved {};
};

constexpr SInt16 kCaretOn = static_cast<SInt16>(0xFFFF);
constexpr SInt16 kLeadingEdgeHigh = static_cast<SInt16>(0xFF00);
/// The high byte of a record's active word, which makes its selection highlighted as in an active record.
constexpr SInt16 kActiveHighByte = static_cast<SInt16>(0xFF00);
constexpr SInt16 kEndOfLine = 13;
constexpr SInt16 kTextSlack = 32;
constexpr SInt16 kStyleSlack = 128;
constexpr SInt16 kLineSlack = 128;
constexpr SInt16 kIgnoreKeyScript = -1;
constexpr UInt8 kRightToLeftMark = 0x80;

inline TERec& Rec(TEHandle inTE)
{
    return **inTE;
}

inline TEDispatchRec& Dispatch(TEHandle inTE)
{
    return **(**inTE).hDispatchRec;
}

inline bool IsStyledText(const TERec& inTE)
{
    return inTE.txSize == -1;
}

inline bool IsUnstyledText(const TERec& inTE)
{
    return !IsStyledText(inTE);
}

inline bool IsCaretOn(const TERec& inTE)
{
    return (static_cast<UInt16>(inTE.caretState) >> 8) != 0;
}

/// The byte offset of the line starts in the record handle, and how many fit in it.
constexpr size_t kLineStartsOffset = offsetof(TERec, lineStarts);
SInt32 LineCapacity(TEHandle inTE);

TEStyleHandle GetStyleHandle(TEHandle inTE);
TEStyleRec& StyleRec(TEHandle inTE);
/// The first entries of the style table and the line-height table of a record's styles.
STElement* GetStyleTable(TEStylePtr inStyles);
LHElement* GetLHTable(TEStylePtr inStyles);
STElement* StyleTable(TEHandle inTE);
LHElement* LineHeights(TEHandle inTE);
StScrpHandle NullScrap(TEHandle inTE);
void SetLeadingEdgeClick(TEHandle inTE, bool inIsLeadingEdge);
bool HadLeadingEdgeClick(TEHandle inTE);
bool UserWantsSplitCaret();
bool IsBidiSystem();
bool GetFeatureFlag(TEHandle inTE, SInt16 inFeature);
void SetFeatureFlag(TEHandle inTE, SInt16 inFeature, bool inValue);
void CleanupSelection(TERec& ioTE);
/// Grows a handle to at least inUsed + inMore bytes, with slack, unlocking it meanwhile when asked.
OSErr DoHandleSize(Handle ioHandle, Size inUsed, Size inMore, Size inSlack, bool inDoLock);
/// Resizes a handle that may be locked, keeping its state.
OSErr ResizeKeepingState(Handle ioHandle, Size inSize);
TEHandle RecoverTEHandle(TEPtr inTE);
/// Whether the handle is a record that has not been disposed of.
bool IsLiveTEHandle(TEHandle inTE);
/// Whether the private scrap has a handle, without making one.
bool HasTEScrapHandle();

// Style runs, the style table and the null scrap.
const StyleRun* RunsOf(TEHandle inTE);
/// Where a run ends, within the text; the closing run of a full text starts at a negative offset.
SInt16 RunEnd(SInt16 inRun, TEHandle inTE);
SInt16 GetStyleForOffset(SInt16 inOffset, TEHandle inTE);
SInt16 GetStyleIndex(ScrpSTElement* inScrapStyle, SInt16 inScript, TEHandle inTE);
bool IsSameStyle(const STElement& inStyle, const ScrpSTElement& inScrapStyle);
OSErr SplitStyle(SInt16 inStart, SInt16 inEnd, SInt16* outRun, TEHandle inTE);
OSErr InsertEmptyStyleRuns(SInt16 inCount, SInt16 inOffset, SInt16* outFirstRun, SInt16* outLastRun, TEHandle inTE);
void CombineStyles(SInt16 inStartRun, SInt16 inEndRun, TEHandle inTE);
void CompactStyleTable(TEHandle inTE);
bool IsEdgeOfStyleRun(TEHandle inTE, bool inLeadingEdge, SInt16 inOffset, SInt16* outRun);
void InitializeDefaultStyles(TEHandle inTE);
void InvalidateNullScrap(TEHandle inTE);
UInt8 MarkStyle(UInt8* ioPadByte, SInt16 inFont);
Boolean Right2LeftStyle(SInt16 inRun, void* inStyleRecord);
void SetStyle(const STElement& inStyle);
void AdjustScrapStyle(ScrpSTElement& ioScrapStyle);
void SetScrapStyle(ScrpSTElement& outStyle, SInt16 inFont, Style inFace, UInt8 inFiller, SInt16 inSize,
    const RGBColor& inColor, SInt16 inHeight, SInt16 inAscent);
SInt16 GetFontForOffset(SInt16 inOffset, TEHandle inTE);
ScriptCode GetScriptVariableForOffset(SInt16 inOffset, TEHandle inTE);
/// The text encoding of a font, from its script and name.
OSStatus GetFontEncoding(SInt16 inFont, TextEncoding* outEncoding);
void ClearScrpStyleFieldPadBytes(StScrpHandle ioScrap);
void SynchronizeScrap(SInt16 inOffset, TEHandle inTE);
void SynchronizeKeyboard(TEHandle inTE, SInt16 inOffset, bool inIsNonEmpty, bool inLeadingEdge);
void SynchronizeKBToNullScrap(TEHandle inTE);
void SynchronizeNullScrapFont(TEHandle inTE, SInt16 inOffset, ScriptCode inScript);
/// Grows the run array of the style record to hold inRuns entries and the closing one.
OSErr EnsureRunRoom(TEHandle inTE, SInt32 inRuns);

// Lines, offsets and points.
SInt16 Offset2LineIndex(SInt16 inOffset, bool inLeadingEdge, TEHandle inTE);
SInt16 GetTrueLastLine(TEHandle inTE);
bool PointToLine(SInt16 inV, SInt16* outLine, TEHandle inTE);
SInt16 GetLineHeight(SInt16 inLine, TEHandle inTE);
void GetLineRect(SInt16 inLine, Rect* outRect, SInt16* ioAscent, TEHandle inTE);
SInt16 GetLineWidth(SInt16 inLine, TEHandle inTE);
SInt16 GetLineLeftIndent(SInt16 inLine, SInt16* outWidth, TEHandle inTE);
SInt16 LineEnd(SInt16 inLine, TEHandle inTE);
void Offset2Point(SInt16 inOffset, SInt16 inDirection, bool inLeadingEdge, Point* outPoint, TEHandle inTE);
SInt16 StorageToDisplay(SInt16 inOffset, SInt16 inLineStart, SInt16 inLineEnd, SInt16 inDirection, TEHandle inTE);
constexpr SInt16 kFormatBufferRuns = 32;
SInt16* FormatLine(SInt16* ioBuffer, Handle* outHandle, SInt16 inLineStart, SInt16 inLineEnd, SInt16* outCount,
    SInt16* outFirst, TEHandle inTE);
SInt16 GetNextStyleIndex(const SInt16* inOrder, SInt16* ioNext, SInt16 inCount);
void PostFormatLine(Handle inHandle);
bool scanEOL(const UInt8* inText, SInt16 inStart, SInt16 inEnd, SInt16* outFound, TEHandle inTE);
/// Breaks a segment of a line: true when the line ends in it, at the width or after an end of line, which
/// outEOLFound tells apart.
bool DoLineBreak(const UInt8* inText, SInt16 inTextLength, SInt16 inStart, SInt16 inEnd, Fixed* ioWidth,
    SInt32* ioOffset, bool* outEOLFound, TEHandle inTE);
SInt16 GetPreviousCharacter(TEHandle inTE, SInt16 inOffset);
SInt16 GetNextCharacter(TEHandle inTE, SInt16 inOffset);
/// Where the line breaker says a line that starts at an offset ends.
SInt16 CallTEFindLine(SInt16 inLineStart, TEHandle inTE);
/// Where the text that an edit changed ends, for the recalculation that follows it; kNoRecalcChangedEnd forgets it.
constexpr SInt32 kNoRecalcChangedEnd = -1;
void SetRecalcChangedEnd(SInt32 inEnd);

// Hooks.
bool CallEOLHook(TEHandle inTE, UInt8 inChar);
void CallDrawHook(TEHandle inTE, SInt16 inOffset, SInt16 inLength, Ptr inText);
/// The record's width hook; nothing here measures through it, the segment width hook does.
SInt16 CallWidthHook(TEHandle inTE, SInt16 inLength, SInt16 inOffset, Ptr inText);
/// Always the default word break, whatever the record's slot holds.
bool CallWordBreak(Ptr inText, SInt16 inCharPos, TEPtr inTE);
SInt16 CallTextWidthHook(TEHandle inTE, SInt16 inLength, SInt16 inOffset, Ptr inText);
SInt16 CallNWidthHook(TEHandle inTE, SInt16 inRunLength, SInt16 inRunOffset, SInt16 inSlop, SInt16 inDirection,
    Ptr inText, SInt16* inLineStart);
bool CallHitTestHook(TEHandle inTE, SInt16 inRunLength, SInt16 inRunOffset, SInt16 inSlop, Ptr inText, UInt16* outWidth,
    UInt16* outCharOffset, Boolean* outLeadingEdge);
void CallHighHook(const Rect& inRect, TEHandle inTE);
void CallCaretHook(const Rect& inRect, TEHandle inTE);
bool CallClickLoop(TEHandle inTE);
void CallTERecalc(TEHandle inTE, SInt16 inChangeLength, SInt16* outFirst, SInt16* outLast);
void CallTEFindWord(SInt16 inPos, SInt16 inCaller, TEHandle inTE, SInt16* outStart, SInt16* outEnd);
void CallTEDoDraw(TEHandle inTE, SInt16 inFirst, SInt16 inLast);
void CallTEDoHighlight(TEHandle inTE, SInt16 inFirst, SInt16 inLast);
void CallTEDoCaret(TEHandle inTE, SInt16 inOffset, bool inLeadingEdge);
SInt16 CallTEDoFind(TEHandle inTE, Point inPoint, bool* outLeadingEdge);
void NoopCaretHook(const Rect* inRect, TEPtr inTE);
void InitializeHooks(TEHandle inTE);

// The default hooks that the record's slots hold.
Boolean DefaultTEWdBreak(Ptr inText, SInt16 inCharPos);
Boolean DefaultClickLoop(TEPtr inTE);
void DefaultHighHook(const Rect* inRect, TEPtr inTE);
void DefaultCaretHook(const Rect* inRect, TEPtr inTE);
void DefaultTERecalc(TEPtr inTE, UInt16 inChangeLength, SInt16* outLineStart, SInt16* outFirst, SInt16* outLast);
void DefaultTEDoText(TEPtr inTE, UInt16 inFirst, UInt16 inLast, SInt16 inSelector, GrafPtr* outPort, SInt16* outPos);
void DefaultTEFindWord(UInt16 inPos, SInt16 inCaller, TEPtr inTE, TEHandle inHandle, UInt16* outStart, UInt16* outEnd);

// The work of the process-wide defaults. The engine runs it directly while a default is installed, so that a
// failure reaches the call that asked for it; the defaults themselves stop any exception, for the application's
// hooks that call them.
void RecalText(TEHandle inTE, SInt16 inDeltaLength, SInt16* outDrawLineStart, SInt16* outFirst, SInt16* outLast);
void FindWordAround(UInt16 inPos, SInt16 inCaller, TEHandle inTE, UInt16* outStart, UInt16* outEnd);

// Drawing passes.
void DoDraw(TEHandle inTE, SInt16 inStart, SInt16 inEnd);
void DoHilite(TEHandle inTE, SInt16 inStart, SInt16 inEnd);
void DoCaret(TEHandle inTE, SInt16 inOffset);
SInt16 DoSearch(TEHandle inTE);
void TSMHighHook(const Rect* inRect, TEPtr inTE);

// Selection, caret and redraw.
void HiliteOneLine(SInt16 inLine, SInt16 inFirst, SInt16 inLast, SInt16 inKind, TEHandle inTE);
void DrawCaret(TEHandle inTE);
void HideCaret(TEHandle inTE);
void ShowCaret(TEHandle inTE);
void TurnSelectionOnOff(bool inTurnOn, TEHandle inTE);
void UpdateSelRect(TEHandle inTE);
void SetAnchor(SInt16 inStart, SInt16 inEnd, bool inDefineArrowAnchor, TEHandle inTE);
void ValidateAnchorPoint(TEHandle inTE);
void CalcGrowPointIndent(SInt16 inGrow, TEHandle inTE);
void BeginTSMCaret(TEHandle inTE);
void EndTSMCaret(TEHandle inTE, bool inRedraw);
TEInlineHoleRec* ActivateAllInlineHoles(TEHandle inTE);
TEInlineHoleRec* DeactivateAllInlineHoles(TEHandle inTE);
void DoUpdateRect(const Rect& inUpdate, TEHandle inTE);
void RecalDraw(TEHandle inTE, SInt16 inFrom, SInt16 inLength, bool inTextInserted, bool inOffScreen);
void SetSelectionRange(SInt32 inStart, SInt32 inEnd, TEHandle inTE);
SInt16 DeleteSelection(TEHandle inTE, bool* outWantNullScrapCleared, ScriptCode* outScript);

// Word breaks and scrolling.
void DoSelView(SInt16 inOffset, bool inLeadingEdge, TEHandle inTE);
void DoScroll(SInt16 inDH, SInt16 inDV, bool inPin, TEHandle inTE);
void DisposeOffScrWorld(TEHandle inTE);
/// Line drawing off screen: lines are drawn straight into the record's port, so BeginOffScreen answers false.
bool BeginOffScreen(SInt16 inWidth, SInt16 inHite, TEHandle inTE);
bool UpdateOffScrWorld(SInt16 inWidth, SInt16 inHite, TEHandle inTE);
void EndOffScreen(TEHandle inTE);
void SetOnScreenRect(const Rect& inOnScrRect, TEHandle inTE);
void CopyOffScreenBits(TEHandle inTE);

// Editing.
SInt16 PasteText(const void* inText, SInt16 inLength, SInt16 inStyleCount, ScrpSTElement* inStyles,
    ScriptCode inKeyScript, TEHandle inTE);
SInt16 CutText(TEHandle inTE, bool inStylesOnly);
OSErr CopyToStyleScrap(SInt16 inFrom, SInt16 inTo, StScrpHandle ioScrap, TEHandle inTE);
SInt32 DoStyleInsert(const void* inText, SInt32 inLength, StScrpHandle inStyles, TEHandle inTE);
/// Whether inserting inMore bytes keeps the text within 32,767 bytes.
bool RoomForInsertion(TEHandle inTE, SInt32 inRemoved, SInt32 inMore);

// Typing, clicks and the caret.
void FlushTextBuffer(TEHandle inTE);
bool CheckFlushTextBuffer(TEHandle inTE);
/// Empties the typing buffer when a record is made or disposed of. Bytes that wait for another live record are
/// inserted into it first, so that they are not lost; those of inDisposed are dropped with it.
void SettleTextBuffer(TEHandle inDisposed);
void DiscardTextBuffer();
void FindWordBoundaries(SInt16 inGrow, SInt16* outStart, SInt16* outEnd, bool inLeadingEdge, TEHandle inTE);
void CalcAnchor(SInt16 inStart, SInt16 inEnd, TEHandle inTE);
void AdjustHiliteFromAnchor(SInt16 inStart, SInt16 inEnd, TEHandle inTE);
void DeactivateTE(TEHandle inTE, bool inFromDispose);
bool IsTrackingTEClick();
/// Pushes the caret timer's next firing half a blink ahead.
void PushCaretTimer(TEHandle inTE);
