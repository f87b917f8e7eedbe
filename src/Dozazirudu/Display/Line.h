// CLine, the display's one line object: it lays out the line the display needs, keeps it until another is asked
// for, and answers what needs a laid-out line: its runs and widths, where it starts, full justification, offsets
// to pixels and back, the caret's side at a direction boundary; it draws the line, gives the spans of a highlight
// and shows every character as an echo character for passwords.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Platform/Runa.h>

#include <optional>

class CRulerObject;
class CLineHilitesList;

/// The flags of a line, the same in every record of it.
enum : OptionBits {
    kLineHasGraphic = 0x0003,
    kLineIsFlushed = 0x0008,
    kLineEndsParagraph = 0x0010,
};

/// The most runs that full justification spreads width over.
constexpr SInt16 kMaxLineRuns = 128;

/// Whether the layout reads the character at the relative offset right to left: its trailing edge lies left of its
/// leading one. None when the layout cannot say.
std::optional<bool> CharacterReadsRightToLeft(RunaTextLayout inLayout, UniCharArrayOffset inOffset);
/// Whether an embedded object reads right to left: the way that the layout reads its placeholder where it can say,
/// else from where its placeholder's caret stands, where the character after it begins and its width (its leading
/// edge is its right where the next character begins a width to its left) and, where that character lies elsewhere
/// (on the next line, or past a change of direction), the line's direction.
bool ObjectReadsRightToLeft(
    std::optional<bool> inPlaceholder, Fixed inLeading, Fixed inNext, Fixed inWidth, bool inLineReadsRightToLeft);

/// One span of a line's highlight, or the caret.
struct LineHilite {
    /// For a caret: its x at the top.
    Fixed leftEdge;
    /// For a caret: its x at the bottom; -1 marks an entry not in use.
    Fixed pixWidth;
    UniCharArrayOffset runaHiliteStart;
    UniCharArrayOffset runaHiliteEnd;
};

constexpr SInt32 kMaxLineHilites = 6;
constexpr Fixed kUnusedHilite = -1;

/// The spans of one highlight computation, in a static array first and then on the heap.
class CLineHilitesList {
public:
    CLineHilitesList();
    virtual ~CLineHilitesList();
    CLineHilitesList(const CLineHilitesList&) = delete;
    CLineHilitesList& operator=(const CLineHilitesList&) = delete;

    LineHilite* LineHilites() const { return lineHilites; }
    LineHilite* LastLineHilite() const { return lineHilites + numOfElem - 1; }
    SInt32 Count() const { return numOfElem; }
    /// The entry at the index, the list grown to hold it; the entry given when it already fits, and null when the
    /// list cannot grow (the list keeps what it has).
    LineHilite* GrowIfNecessary(LineHilite* inEntry, SInt32 inIndex);

private:
    Boolean usingStaticArray;
    SInt32 numOfElem;
    LineHilite* lineHilites;
    static LineHilite staticArray[kMaxLineHilites];
};

/// The echo of a password field: the pattern that every character is shown as.
class EchoCharInfo : public DozaziruduBaseObject {
public:
    EchoCharInfo() = default;
    ~EchoCharInfo();
    EchoCharInfo(const EchoCharInfo&) = delete;
    EchoCharInfo& operator=(const EchoCharInfo&) = delete;

    OSErr GrowEchoBuffer(SInt32 inNewSize);
    void FillEchoBuffer();

    Handle buffer = nullptr;
    SInt32 charBytes = 0;
    float sizeRatio = 1.0f;
    SInt16 runFont = 0;
    SInt16 runSize = 0;
    Boolean isSingleByte = true;
    UniChar pattern = '*';
};

class CLine : public DozaziruduBaseObject {
public:
    static void Start();

    void ILine(CStyledText* inStyledText, char inDirection, CRulersRanges* inRulers, SInt16 inSizeInfo);
    void Free();

    void Invalid() { fStart = -1; }
    void SetZoom(Point inNumer, Point inDenom);
    void SetDirection(char inDirection);
    void DoLineLayout(SInt32 lineStart, SInt32 lineLength, SInt16 maxWidth, SInt16 autoIndent, Boolean isDrawing);

    void GetLineWidth(Fixed* outWidth) const;
    void GetRunDisplayInfo(const LineRunInfo& inRun, LineRunDisplayInfo* outInfo);
    Fixed RunMeasure(const LineRunInfo& inRun);
    Fixed RunCharToPixel(const LineRunInfo& inRun, SInt32 inOffset, Boolean inLeading, RunaCaret* ioCaret);
    void SetRunEnv(const CRunObject* inRun, Boolean inForDrawing) const;
    SInt16 GetRunDirection(const LineRunInfo& inRun) const;
    /// The run of the offset, or -1; its left edge when asked for.
    SInt16 CharToRun(TCharOffset inOffset, Fixed* outLeftEdge) const;
    SInt16 CharacterToPixel(TCharOffset inOffset, char inCaretDirection, RunaCaret* ioCaret);
    CRunObject* PixelToCharacter(Fixed inHPixel, Fixed inVPixel, TCharOffsetRange* outRange);
    bool VisibleToBackOrder(TCharOffset* ioOffset, char inDirection) const;

    void Draw(const Rect& inLineRect, SInt16 inAscent);
    void GetLineHilites(
        TCharOffsetRange inRange, CLineHilitesList* ioHilites, Boolean inLineBounds, char inCaretDirection);
    SInt32 CalcRunHilite(SInt32 inStart, SInt32 inEnd, SInt16 inRun, Fixed* outStartPixel, Fixed* outWidth,
        Fixed* ioRunLeft, Boolean inLineBounds);
    /// Turns echo on with the pattern, or off. memFullErr when memory is too short for the echo: the echo there was,
    /// or none, stays.
    OSErr SetEchoText(const UInt8* inPattern, SInt32 inPatternLength, SInt16 inFont, SInt16 inSize,
        Boolean inSingleByte, Boolean inOn);
    EchoCharInfo* GetEchoText() const { return fEchoInfo; }

    CArray* GetRunaRunsArray() const { return fRunaRuns; }
    CArray* GetLineRunsArray() const { return fOrderedRuns; }
    void ClearOrderedRuns() { fOrderedRuns->SetElementsCount(0); }
    SInt32 GetLineStart() const { return fStart; }
    Fixed GetLeftEdge() const { return fLeftEdge; }
    SInt16 CountRuns() const { return static_cast<SInt16>(fLastRun + 1); }
    const LineRunInfo& RunAt(SInt32 inIndex) const
    {
        return *static_cast<const LineRunInfo*>(fOrderedRuns->GetElementPtr(inIndex));
    }
    const RunaRunInfo& RunaRunAt(SInt32 inIndex) const
    {
        return *static_cast<const RunaRunInfo*>(fRunaRuns->GetElementPtr(inIndex));
    }

private:
    LineRunInfo& MutableRunAt(SInt32 inIndex)
    {
        return *static_cast<LineRunInfo*>(fOrderedRuns->GetElementPtr(inIndex));
    }
    RunaRunInfo& MutableRunaRunAt(SInt32 inIndex)
    {
        return *static_cast<RunaRunInfo*>(fRunaRuns->GetElementPtr(inIndex));
    }
    char LineJustification(SInt32 lineLength) const;
    void DefineRuns(SInt32 lineStart, SInt32 lineLength);
    void InsertRun(CRunObject* inRun, SInt32 inStart, SInt32 inLength);
    /// Measures the runs and answers their width; notes in ioWhole a run that memory was too short to measure.
    Fixed DefineRunWidths(bool* ioWhole);
    void DefineRunsExtraWidths(Fixed inBlankWidth);
    Fixed CalcFullJustifPortions(Fixed* outPortions);
    void DefineRunaRunWidths(SInt32 lineStart, SInt32 lineLength, char inJustification);
    void OrderRuns();
    CRunObject* UnicodePixelToCharacter(Fixed inHPixel, Fixed inVPixel, TCharOffsetRange* outRange);
    void RunaPixelToChar(RunaTextLayout inLayout, Fixed inHPixel, Fixed inVPixel, TCharOffsetRange* outRange,
        UInt32 inRelativeLineStart);
    SInt16 RunaPixelToRun(Fixed* ioPosition, SInt32 inOffset);
    void UniDraw(const Rect& inLineRect, SInt16 inAscent);
    void DrawUnicodeTextInLine(
        const LineRunInfo& inRun, Fixed inX, SInt16 inY, SInt32 inLength, const Rect& inLineRect, SInt16 inAscent);
    void AdornRunaLine(const Rect& inLineRect, SInt16 inAscent);
    Fixed FixGraphicDrawSpot(const LineRunInfo& inRun, const LineRunDisplayInfo& inInfo, const Rect& inLineRect);
    Fixed GraphicLeftEdge(const LineRunInfo& inRun, const LineRunDisplayInfo& inInfo) const;
    void RunaiziseLineHilties(LineHilite* ioHilite, const RunaCaret& inCaret) const;
    void GrowEchoForRun(const CRunObject* inRun, SInt32 inLength);
    bool IsLineTerminatorAt(SInt32 inOffset) const;

    CStyledText* fStyledText = nullptr;
    CRunsRanges* fRunsRanges = nullptr;
    EchoCharInfo* fEchoInfo = nullptr;
    CRulersRanges* fRulersRanges = nullptr;
    CRulerObject* fLineRuler = nullptr;
    SInt32 fStart = -1;
    // A line of a paragraph that does not wrap is the whole paragraph.
    SInt32 fVisLen = 0;
    Boolean fNoDraw = true;
    char fDirection = 0;
    Point fNumer { 1, 1 };
    Point fDenom { 1, 1 };
    CArray* fOrderedRuns = nullptr;
    CArray* fRunaRuns = nullptr;
    SInt16 fLastRun = -1;
    Fixed fLeftEdge = 0;
    Fixed fMaxWidth = 0;
};
