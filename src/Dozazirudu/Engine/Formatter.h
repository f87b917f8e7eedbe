// CFormatter, the line breaker of the engine: it owns the line table (the end offset of every display line of the
// whole text), breaks whole paragraphs through their layouts when words wrap, makes every paragraph one line when
// they do not, breaks a single line run by run when a line moves into a frame of another width, and keeps the frame
// formatter's line heights in step with every line it inserts, changes or removes.
#pragma once

#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/Storage/StyledText.h"

#include <vector>

class CFrames;
class CTextLayoutRanges;
struct OpaqueRUVObject;

/// What one line-breaking step produces.
struct TLineInfo {
    SInt32 lineEnd;
    TLineHeightInfo lineHeightInfo;
};

/// The state of one formatting pass.
struct TFormattingInfo {
    /// The line to insert or overwrite; -1 appends.
    SInt32 lineIndex;
    /// The end of the text that the old lines being replaced covered so far.
    SInt32 nextLineStart;
    /// How far the pass must format.
    SInt32 lastFormatChar;
};

class CFormatter;

/// What the batch callback is handed for each line.
struct BatchLineBreakRefCon {
    TFormattingInfo formatInfo;
    TLineInfo lineInfo;
    CFormatter* theFormatter;
    SInt32 lineIndex;
    SInt32 layoutOffsetStart;
    SInt16 layoutHeight;
    /// Single-style text without font substitution: one height serves every line of a layout.
    Boolean monostyleWithoutFS;
    /// The first failure to store a line, which ends the pass.
    OSStatus status;
};

/// A paragraph that a replace leaves as it was, in the text before the replace, and how far the replace moves it.
struct TUntouchedParagraph {
    SInt32 start;
    SInt32 end;
    SInt32 moved;
};

/// The line table grows in large steps for a document's engine.
constexpr SInt16 kLargeLineTableGrowth = 250;
constexpr SInt16 kSmallLineTableGrowth = 2;

/// A formatter's lines and their heights, copied aside before an edit, so that an edit that changes them and then
/// fails can give them back without asking for memory.
class CSavedLines {
public:
    CSavedLines() = default;
    ~CSavedLines();
    CSavedLines(const CSavedLines&) = delete;
    CSavedLines& operator=(const CSavedLines&) = delete;

private:
    friend class CFormatter;
    CRanges fEnds;
    CLinesHeights fHeights;
    SInt32 fLastLineIndex = -1;
    bool fHeld = false;
};

class CFormatter : public DozaziruduBaseObject {
public:
    CFormatter() = default;
    virtual ~CFormatter() = default;

    void IFormatter();
    void SetHandlers(CStyledText* inStyledText, CFrames* inFrames, CRulersRanges* inRulers, SInt16 inSizeInfo);
    /// Whether the handlers were taken and the line table holds its first line.
    bool IsWhole() const { return fLineEnds != nullptr && fLineEnds->CountElements() > 0; }
    void Free();
    /// Empties the line table, appending the empty first line again when asked.
    void FreeData(Boolean inAppendEmptyLine);
    void Compact();
    OSStatus ReserveLines(SInt32 inCount);
    /// Each paragraph of new text takes a line at least: room for all of them is made at once, so that text of many
    /// paragraphs grows the line table once, not by half again and again.
    void ReserveLinesForParagraphs(SInt32 inOffset, SInt32 inLength);

    /// Formats the lines that cover the range; reports the first and last line changed.
    virtual OSStatus Format(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine);
    /// The text lost the old length at the offset and gained the new length; the touched lines are broken again.
    virtual OSStatus ReplaceRange(
        SInt32 inOffset, SInt32 inOldLen, SInt32 inNewLen, SInt32* outFirstLine, SInt32* outLastLine);
    /// The paragraphs inside the span of the next replace that it leaves as they are, in order: their lines keep
    /// their breaks and heights and move with them, instead of being broken again. The replace forgets them.
    void KeepLinesOf(std::vector<TUntouchedParagraph> inParagraphs) { KeepLinesOf(std::move(inParagraphs), {}, {}); }
    /// The same, with the paragraphs that the replace before it took out and it gives back, where they stood before
    /// that replace and how far they moved since, and the paragraphs that it takes out, whose lines are kept for the
    /// replace after it.
    void KeepLinesOf(std::vector<TUntouchedParagraph> inParagraphs, std::vector<TUntouchedParagraph> inGivenBack,
        std::vector<TUntouchedParagraph> inReplaced)
    {
        fUntouched = std::move(inParagraphs);
        fGivenBack = std::move(inGivenBack);
        fReplaced = std::move(inReplaced);
    }
    /// Copies the lines and their heights aside, for text in one frame; the lines of text in several frames are also
    /// counted by the frames, and nothing is kept of them. memFullErr when memory is too short for the copy.
    OSStatus SaveLines(CSavedLines& outSaved) const;
    /// Gives back the lines that were saved, asking for no memory; the text must be the one that they were saved
    /// for.
    void PutBackLines(CSavedLines& ioSaved);
    virtual OSStatus SetLineInfo(const TLineInfo& inLine, TFormattingInfo* ioPass, Boolean inAllowReflow);
    virtual OSStatus InsertLine(const TLineInfo& inLine, TFormattingInfo* ioPass);
    /// Breaks one line from the offset within the width, run by run.
    virtual OSStatus BreakLine(SInt32 inLineStart, SInt16 inWidth, TLineInfo* outLine);
    /// The characters of the piece that join the line; negative when the line must end before the piece.
    virtual SInt16 BreakVisibleChars(
        SInt32 inLineStart, SInt32 inPieceStart, SInt16 inLength, Fixed* ioWidth, CRunObject* inRun);
    virtual SInt16 BreakRun(
        SInt32 inLineStart, SInt32 inPieceStart, SInt16 inLength, Fixed* ioWidth, CRunObject* inRun);
    /// 1 when the control character at the offset joins the line.
    virtual SInt16 BreakCtrlChar(SInt32 inLineStart, SInt32 inCtrlOffset, Fixed* ioWidth);
    SInt16 BreakAlignTabChars(
        SInt32 inLineStart, SInt32 inPieceStart, SInt16 inLength, Fixed* ioWidth, CRunObject* inRun);
    SInt32 CalculateAppropriateRunLength(SInt32 inStart, CRunObject** outRun, SInt32* outLength, SInt16* outAscent,
        SInt16* outDescent, SInt16* outLeading);
    void GetHeightInfoFromRange(SInt32 inLineStart, SInt32 inLineEnd, SInt16* outAscent, SInt16* outDescent,
        SInt16* outLeading, UInt32* ioHeightOptions);

    OSStatus FormatAll();
    OSStatus FormatRange(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine);
    OSStatus DoFormatting(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine);
    /// The first paragraph layout that an edit from the offset makes to be broken into lines again.
    SInt32 FirstLayoutToBreak(SInt32 inStart) const;
    OSStatus BatchBreakLines(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine);
    /// Lets each embedded object of a paragraph layout break as it would alone on an empty line of the width: one
    /// wider than that line is forced onto it and narrowed by what overflows, and the layout reserves what it keeps.
    void FitObjectsToLineWidth(SInt32 inLayoutIndex, SInt32 inLineWidth);
    OSStatus DontBatchBreakLines(SInt32 inStart, SInt32 inEnd, SInt32* outFirstLine, SInt32* outLastLine);
    static OSStatus BatchBreakLineCallback(RunaLineBreakPB* ioParams, void* inRefCon);
    /// Puts the context's line in the table as the next line of the pass; a failure is the context's status too.
    static OSStatus StoreReportedLine(BatchLineBreakRefCon* ioContext);
    void SetWordWrap(Boolean inWrap);
    Boolean HasWordWrap() const { return fWordWrap; }
    /// The layouts keep their own soft breaks: nothing to do.
    OSStatus SyncRunaSoftBreaksWithLineEnds(SInt32, SInt32, CTextLayoutRanges*) { return noErr; }

    void RemoveLines(SInt32 inFirstLine, SInt32 inCount, CFormatReflowLines* ioReflow);
    SInt32 RemoveFormattedLines(SInt32 inLine, CFormatReflowLines* ioReflow);
    bool AppendEmptyLine();
    void RemoveEmptyLineAfterText();
    /// Gives the empty line after a final terminator the height of the line before it; the last line changed grows
    /// to it when that height was another.
    void FollowLineBeforeInEmptyLastLine(SInt32* ioLastLine);
    void CheckFramesReflow(CFormatReflowLines* ioReflow, TFormattingInfo* ioPass, SInt32* ioNextFormatOffset);

    SInt32 CountLines() const { return fLastLineIndex + 1; }
    SInt32 CountLines(UInt32 inContainerStart, UInt32 inContainerEnd) const;
    SInt32 OffsetToLine(TCharOffset inOffset) const { return fLineEnds->OffsetToRangeIndex(inOffset); }
    SInt32 GetLineStart(SInt32 inLine) const { return fLineEnds->GetRangeStart(inLine); }
    SInt32 GetLineEnd(SInt32 inLine) const { return fLineEnds->GetRangeEnd(inLine); }
    void GetLineRange(SInt32 inLine, TCharOffsetRange* outRange) const
    {
        outRange->Set(GetLineStart(inLine), GetLineEnd(inLine), false, true);
    }
    bool IsLineStart(SInt32 inOffset, SInt32 inLine) const { return fLineEnds->IsRangeStart(inOffset, inLine); }
    bool IsLineFeed(SInt32 inOffset) const;

    void SetObject(OpaqueRUVObject* inObject) { fObject = inObject; }
    void SetLayoutRanges(CTextLayoutRanges* inLayouts) { fLayoutRanges = inLayouts; }
    CTextLayoutRanges* GetLayoutRanges() const { return fLayoutRanges; }
    void SetDirection(char inDirection) { fDirection = inDirection; }
    char GetDirection() const { return fDirection; }
    /// Formatting is suspended while the level is negative: the lines' ends still follow each edit, and the spans
    /// that were to be formatted are joined into one, which is formatted when the last suspension ends. Edits that
    /// follow one another then break a paragraph that they all touch once, not once each.
    void SuspendFormatting() { --fFormatLevel; }
    /// Ends one suspension; at the last, formats what the edits touched and reports its first and last line, which
    /// are -1 when nothing was.
    OSStatus ResumeFormatting(SInt32* outFirstLine, SInt32* outLastLine);

    /// The width that the frames give lines, less the margins, in whole pixels.
    SInt32 LineFormatWidth() const;

protected:
    /// Removes every layout's soft breaks and line width once words no longer wrap.
    void CleanRunaBreaks();
    bool IsMonostyleWithoutFS() const;
    /// The line height of a layout's first line from its line ascent and descent controls.
    OSStatus LayoutLineHeight(RunaTextLayout inLayout, Boolean inMonostyle, TLineHeightInfo* outHeight) const;
    /// Puts a reported line in the table: inserted past the old lines, else written over them.
    OSStatus StoreLine(const TLineInfo& inLine, TFormattingInfo* ioPass);
    /// Shows the window of a document being loaded once two views of text are laid out.
    void ShowDocumentProgressively(SInt32 inLaidOutHeight, SInt32 inViewHeight, Boolean* ioDraw);
    /// At the end of the pass: the scroll bars, the window when it is not shown yet, and the document forgotten.
    void FinishDocumentShow(Boolean inDraw);
    SInt32 DocumentViewHeight() const;
    /// Records the control characters and the ruler of the paragraph that starts at the offset.
    void LookupParagraphRuler(SInt32 inOffset);
    /// Moves the span still to format with an edit of the old length at the offset into one of the new length.
    void FollowSuspendedSpan(SInt32 inOffset, SInt32 inOldLen, SInt32 inNewLen);
    /// After text of the size difference was put in at the start of the line: the last line changed is the first
    /// when that is the line before, which alone took the text.
    void KeepOneLineWhenShifted(
        SInt32 inLine, SInt32 inLineStart, SInt32 inDiff, const SInt32* inFirstLine, SInt32* ioLastLine) const;
    /// Takes a new line at an index of the table: at the end it goes in at once; before old lines it is gathered with
    /// the lines just before it, once the table has room for them all. False when there is no memory for it.
    bool GatherLine(SInt32 inLineEnd, SInt32 inLineIndex);
    /// Takes back the line that GatherLine took last, at the same index.
    void UngatherLine(SInt32 inLineIndex);
    /// Puts the gathered lines into the table in one move. Every step of a pass but inserting the next line, and the
    /// pass's end, does so first.
    void PlaceGatheredLines();
    /// Takes the lines of the paragraphs to keep out of the table before the replace changes it. A paragraph whose
    /// lines do not cover it exactly, or whose lines might move into another frame, is broken again.
    void TakeKeptLines();
    /// Stores the kept lines of the paragraph of a layout in place of breaking it, when it has them and its layout is
    /// not built, whose soft breaks breaking would set. A line that cannot be stored is the context's status.
    bool StoreKeptLines(SInt32 inLayoutIndex, BatchLineBreakRefCon* ioContext);
    void ForgetKeptLines();
    /// Forgets the lines of the paragraphs that the last replace took out: the lines are all broken again.
    void ForgetTakenOutLines();
    /// A paragraph's start and length, and where its lines begin among those kept and how many they are.
    struct TKeptParagraph {
        SInt32 start;
        SInt32 length;
        size_t firstLine;
        size_t lineCount;
    };
    /// Copies the lines of paragraphs out of the table, for each its start where it will stand; a paragraph whose lines
    /// do not cover it exactly is left out.
    void CopyLinesOf(const std::vector<TUntouchedParagraph>& inParagraphs, std::vector<TKeptParagraph>& ioKept,
        std::vector<TLineInfo>& ioLines) const;

    CStyledText* fStyledText = nullptr;
    CRulersRanges* fRulersRanges = nullptr;
    CFrames* fFrames = nullptr;
    CFrameFormatter* fFrameFormatter = nullptr;
    CRanges* fLineEnds = nullptr;
    /// The ends of the lines that a pass inserts one after another before old lines, and the index of the first;
    /// empty outside a pass.
    std::vector<SInt32> fGathered;
    SInt32 fGatheredAt = 0;
    /// How many lines the table has room for beyond its own.
    SInt32 fGatheredRoom = 0;
    /// The paragraphs that the next replace leaves as they are; then, during it, their lines: for each paragraph its
    /// start in the new text and its first line in the kept lines, whose ends are relative to the paragraph's start.
    std::vector<TUntouchedParagraph> fUntouched;
    std::vector<TKeptParagraph> fKept;
    std::vector<TLineInfo> fKeptLines;
    /// The paragraphs that the next replace gives back and those that it takes out; and the lines of those that the
    /// last replace took out, by where they stood before it, with the width they were broken at.
    std::vector<TUntouchedParagraph> fGivenBack;
    std::vector<TUntouchedParagraph> fReplaced;
    std::vector<TKeptParagraph> fTakenOut;
    std::vector<TLineInfo> fTakenOutLines;
    SInt32 fTakenOutWidth = 0;
    CRunsRanges* fRunsRanges = nullptr;
    Boolean fWordWrap = true;
    OpaqueRUVObject* fObject = nullptr;
    SInt16 fFormatLevel = 0;
    /// The span that suspended formatting has still to format, in the text as it now stands; empty when start > end.
    SInt32 fSuspendedStart = 0;
    SInt32 fSuspendedEnd = -1;
    CRulerObject* fParagraphRuler = nullptr;
    CTextLayoutRanges* fLayoutRanges = nullptr;
    Fixed fLineFormattingWidth = 0;
    SInt32 fLastLineIndex = -1;
    TPendingTab fPendingTab {};
    Fixed fTabMungedWidth = 0;
    Fixed fLineStartBlanks = 0;
    char fDirection = 0;
};

/// The control characters of the paragraph being broken, shared by every engine.
extern CParagCtrlChars* gParagCtrlChars;
