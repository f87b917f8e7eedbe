// A Runa layout: the caller's text, its style runs, controls and soft breaks, and the analysis of each paragraph,
// which is made when first needed and kept until the layout hears of a change.
#pragma once

#include "Support/ScopeGuard.h"
#include "Text/RunaStyle.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>

struct OpaqueRunaFontFallbacks {
    std::vector<RunaFontID> fonts;
    RunaFontFallbackMethod method = kRunaDefaultFontFallbacks;
};

namespace Text {

/// One character of a line at its place on the screen.
struct Cell {
    /// Paragraph offsets.
    UInt32 start;
    UInt32 end;
    float left;
    float right;
    bool isRightToLeft;
    /// A caret may stand before it when moving by cluster.
    bool startsCluster;
    bool hangs;
};

/// A glyph of a line where it is drawn, from the line's origin, y growing upward.
struct LineGlyph {
    DwFontRef font;
    float size;
    DwGlyph glyph;
    DwPoint position;
    /// A paragraph offset.
    UInt32 cluster;
    UInt32 style;
    /// How many of the cluster's units begin at the cluster, for its first glyph; 0 for the others.
    UInt32 textLength;
};

/// A line of a paragraph, set at its width with its tabs, justification and flush.
struct LaidLine {
    UInt32 start = 0;
    UInt32 end = 0;
    float ascent = 0;
    float descent = 0;
    float leading = 0;
    /// Without the white space that hangs at its end.
    float width = 0;
    /// Where the first visible cell begins.
    float left = 0;
    /// From left to right.
    std::vector<Cell> cells;
    /// For each unit of the line: room added after it by tabs and justification.
    std::vector<float> extra;
    /// Each tab of the line, by its paragraph offset, with the room that it adds to its own advance to reach its
    /// stop: the part of `extra` that no justification gives.
    std::vector<std::pair<UInt32, float>> tabRooms;
    /// The glyphs, placed when the line is first drawn and kept with it: whatever changes them (the text, a style,
    /// the width, a setting of the layout) lays the line out anew.
    mutable std::optional<std::vector<LineGlyph>> glyphs;

    float Height() const { return ascent + descent + leading; }
};

/// What a paragraph comes to once analysed: directions, glyphs, advances and boundaries. A paragraph keeps only what
/// is small beside its text: its style runs, its direction and where its chunks begin. The glyphs, advances and
/// boundaries of a chunk are made when a unit of it is first asked for, from the caller's text in place, and only the
/// chunks used last are kept, so that a long paragraph costs a few chunks and not a record for each of its units.
/// Offsets are the paragraph's.
class Analysis {
public:
    enum Flag : UInt8 {
        kCharacterStart = 1 << 0,
        kClusterStart = 1 << 1,
        kWordBoundary = 1 << 2,
        kLineBreak = 1 << 3,
    };
    struct Item {
        UInt32 start;
        UInt32 end;
        /// An index into the paragraph's styles.
        UInt32 style;
        bool isRightToLeft;
        /// In points, from left to right, clusters as paragraph offsets.
        ShapedText glyphs;
    };
    /// A stretch of a line in one direction, in the order it is shown.
    struct VisualRun {
        UInt32 start;
        UInt32 end;
        bool isRightToLeft;
    };

    /// Analyses the paragraph of a layout that holds the units from inStart, as far as its direction and styles.
    Analysis(const OpaqueRunaTextLayout& inLayout, UInt32 inStart, UInt32 inLength);
    Analysis(const Analysis&) = delete;
    ~Analysis();

    /// Whether the styles it was made with are unchanged since.
    bool IsCurrent() const;
    /// The layout keeps the paragraph's units at another place after an edit before it.
    void MovedTo(UInt32 inStart);

    UInt32 Length() const { return fLength; }
    bool IsRightToLeft() const { return fIsRightToLeft; }
    /// A unit's embedding level; 0 for each unit of a paragraph without right-to-left text.
    UInt8 LevelAt(UInt32 inOffset) const { return fLevels.empty() ? 0 : fLevels[inOffset]; }
    /// A unit's level on the line from inStart to inEnd, where the white space at the end takes the base level.
    UInt8 LineLevelAt(UInt32 inStart, UInt32 inEnd, UInt32 inOffset) const;
    char16_t Unit(UInt32 inOffset) const { return fUnits[inOffset]; }
    /// The caller's units of the paragraph, in place.
    std::u16string_view Units() const { return { fUnits, fLength }; }
    /// A unit's share of its cluster's width.
    float Advance(UInt32 inOffset) const
    {
        const Chunk& chunk = ChunkAt(inOffset);
        return chunk.advance[inOffset - chunk.start];
    }
    /// The end is every kind of boundary.
    bool Is(UInt32 inOffset, Flag inFlag) const
    {
        if (inFlag == kWordBoundary)
            return IsWordBoundary(inOffset);
        const Chunk& chunk = ChunkAt(inOffset);
        if ((inFlag & (kWordBoundary | kLineBreak)) != 0 && (chunk.foundOnAsking & inFlag) == 0)
            Find(chunk, inFlag);
        return (chunk.flags[inOffset - chunk.start] & inFlag) != 0;
    }
    double Width(UInt32 inStart, UInt32 inEnd) const;
    UInt32 StyleIndexAt(UInt32 inOffset) const;
    const ResolvedStyle& StyleAt(UInt32 inOffset) const { return Style(StyleIndexAt(inOffset)); }
    const ResolvedStyle& Style(UInt32 inIndex) const { return fStyles[inIndex].first->Resolved(); }
    /// Calls the function with the style at the start of a range and with that of each run that begins inside it.
    void ForEachStyle(UInt32 inStart, UInt32 inEnd, const std::function<void(const ResolvedStyle&)>& inFunction) const;
    /// Calls the function with each item that holds units of a range, in the order of the text.
    void ForEachItem(UInt32 inStart, UInt32 inEnd, const std::function<void(const Item&)>& inFunction) const;
    /// The directions of a line, from left to right.
    std::vector<VisualRun> VisualRunsOf(UInt32 inStart, UInt32 inEnd) const;

    std::map<std::pair<UInt32, UInt32>, LaidLine> lines;

private:
    /// The analysis of a stretch of the paragraph. Its vectors are indexed from its start.
    struct Chunk {
        UInt32 start;
        UInt32 end;
        /// Each unit's share of its cluster's width; prefix[i] is the width of the chunk's units before start + i.
        std::vector<float> advance;
        std::vector<double> prefix;
        /// One more than the units. Word boundaries and line breaks are found when first asked for, as most
        /// paragraphs fit their lines and are never stepped through word by word.
        mutable std::vector<UInt8> flags;
        mutable UInt8 foundOnAsking = 0;
        /// In the order of the text.
        std::vector<Item> items;
    };
    struct StyleRun {
        UInt32 start;
        UInt32 style;
    };

    /// The chunk used last holds most of the offsets asked for; the end of the paragraph is in the last chunk.
    const Chunk& ChunkAt(UInt32 inOffset) const
    {
        if (fLast != nullptr && inOffset >= fLast->start && (inOffset < fLast->end || fLast->end == fLength))
            return *fLast;
        return KeepChunkAt(inOffset);
    }
    const Chunk& KeepChunkAt(UInt32 inOffset) const;
    /// The index of the chunk that holds an offset.
    size_t ChunkIndexAt(UInt32 inOffset) const;
    std::shared_ptr<const Chunk> MakeChunk(UInt32 inStart, UInt32 inEnd) const;
    /// Marks the word boundaries or the line breaks of a chunk.
    void Find(const Chunk& inChunk, Flag inFlag) const;
    /// Word boundaries come from the text alone: a chunk that is not kept is not made for them.
    bool IsWordBoundary(UInt32 inOffset) const;
    void FindLevels(bool inIsDirectionSet, bool inSetsRightToLeft);
    UInt8 BaseLevelAt(UInt32 inOffset) const;
    /// Where the white space at the end of a line begins, which takes the base level.
    UInt32 TrailingWhiteSpaceStart(UInt32 inStart, UInt32 inEnd) const;
    void FindChunks();
    /// Gives back the styles that the analysis holds.
    void ReleaseStyles();
    bool IsChunkStart(UInt32 inOffset) const;
    /// Whether the items of shaping the whole paragraph begin anew at a character after a space.
    bool ItemsDivideAt(UInt32 inOffset, UTF32Char inCharacter) const;

    const OpaqueRunaTextLayout& fLayout;
    UInt32 fStart = 0;
    /// The caller's text stays where it is while the layout keeps the paragraph's analysis.
    const char16_t* fUnits = nullptr;
    UInt32 fLength;
    bool fIsRightToLeft = false;
    /// A paragraph with a fraction slash is shaped across words around it: the fraction features must not look at a
    /// space at the start of a chunk.
    bool fHoldsFractions = false;
    /// Only a paragraph that holds right-to-left text keeps the embedding level of each unit, and the base level of
    /// each stretch that the bidirectional algorithm takes for a paragraph (a separator such as U+001C ends one),
    /// with the stretch's end.
    std::vector<UInt8> fLevels;
    std::vector<std::pair<UInt32, UInt8>> fBaseLevels;
    /// The styles of the runs, retained, with the generation each had.
    std::vector<std::pair<RunaStyle, UInt64>> fStyles;
    std::vector<StyleRun> fStyleRuns;
    /// Where each chunk begins: a place where the text may be shaped apart with the glyphs of shaping it whole.
    std::vector<UInt32> fChunkStarts;
    /// The width of each chunk once it has been made, or NaN: a line that spans chunks is measured without shaping
    /// them again.
    mutable std::vector<double> fChunkWidths;
    /// The chunks used last, the latest first.
    mutable std::vector<std::shared_ptr<const Chunk>> fKept;
    mutable const Chunk* fLast = nullptr;
    /// The word boundaries of the chunk that begins at the start, for a chunk that is not kept: a text stepped through
    /// word by word, as spell checking steps through it, is not shaped for that.
    mutable UInt32 fWordsStart = 0;
    mutable std::vector<UInt8> fWords;
};

}

struct OpaqueRunaTextLayout {
    struct Run {
        UniCharCount length;
        RunaStyle style;
    };
    struct Paragraph {
        /// Absolute; the length takes in its terminator.
        UInt32 start;
        UInt32 length;
        std::unique_ptr<Text::Analysis> analysis;

        UInt32 End() const { return start + length; }
    };
    /// A line of the whole layout, from the top.
    struct LineSlot {
        UInt32 paragraph;
        UInt32 start;
        UInt32 end;
        /// The baseline's distance below the first line's.
        float baseline;
    };
    /// A control's bytes, held in place, so that setting and clearing a control, as drawing does for each line,
    /// allocates nothing.
    class Value {
    public:
        static constexpr size_t kLargest = sizeof(RunaBaselineDeltas);

        /// As many zeros.
        explicit Value(size_t inSize)
            : fSize(std::min(inSize, kLargest))
        {
        }
        Value(const UInt8* inBytes, size_t inSize)
            : Value(inSize)
        {
            std::copy_n(inBytes, fSize, fBytes.begin());
        }
        UInt8* data() { return fBytes.data(); }
        const UInt8* data() const { return fBytes.data(); }
        size_t size() const { return fSize; }

    private:
        std::array<UInt8, kLargest> fBytes {};
        size_t fSize;
    };
    /// Controls with their tags, each tag once.
    using Controls = std::vector<std::pair<RunaAttributeTag, Value>>;

    ~OpaqueRunaTextLayout();

    /// The caller's text, from its first unit: the layout's own lies at fOffset.
    const UniChar* Characters() const { return fPointer; }
    UInt32 Start() const { return fOffset; }
    UInt32 End() const { return fOffset + fLength; }
    bool Holds(UInt32 inOffset) const { return inOffset >= Start() && inOffset <= End(); }

    void SetText(const UniChar* inPointer, UInt32 inOffset, UInt32 inLength, UInt32 inTotal);
    /// The same text at another place.
    void TextMoved(const UniChar* inPointer);
    /// Adjusts runs, breaks and paragraphs to an edit of inOld units at a place that now hold inNew. When memory runs
    /// out before the edit is in, the layout is left as it was.
    void Edited(UInt32 inStart, UInt32 inOld, UInt32 inNew);
    void SetRunStyle(RunaStyle inStyle, UInt32 inStart, UInt32 inLength);
    RunaStyle StyleAt(UInt32 inOffset, UInt32* outRunStart = nullptr, UInt32* outRunLength = nullptr) const;

    /// Forget what depends on a setting: the analyses, or only the lines set from them.
    void ClearAnalyses(UInt32 inFrom = 0);
    void ClearLines();
    /// Lines are kept by their extent, so new breaks only call for a new table of them.
    void BreaksChanged() { fLinesFound = false; }

    const std::vector<Paragraph>& Paragraphs();
    /// The index of the paragraph that holds an offset; the end of the text is in the last.
    UInt32 ParagraphAt(UInt32 inOffset);
    const Text::Analysis& AnalysisOf(UInt32 inParagraph);
    /// Lines start at paragraphs and soft breaks.
    const std::vector<LineSlot>& Lines();
    UInt32 LineAt(UInt32 inOffset);
    /// The extent of the line that holds an offset, without setting every line of the layout; no baseline.
    LineSlot SlotAt(UInt32 inOffset);
    const Text::LaidLine& LaidOut(const LineSlot& inSlot);
    struct LineMetrics {
        float ascent = 0;
        float descent = 0;
        float leading = 0;
    };
    /// What a line's height takes from its styles and the line controls, without laying the line out.
    LineMetrics MetricsOf(const LineSlot& inSlot);

    /// The control that a line has, its own or the layout's; null when neither is set.
    const Value* Control(RunaAttributeTag inTag, UInt32 inLineStart = UINT32_MAX) const;
    template<typename T>
    std::optional<T> ControlAs(RunaAttributeTag inTag, UInt32 inLineStart = UINT32_MAX) const
    {
        const Value* value = Control(inTag, inLineStart);
        if (value == nullptr || value->size() != sizeof(T))
            return std::nullopt;
        T result;
        std::copy_n(value->data(), sizeof result, reinterpret_cast<UInt8*>(&result));
        return result;
    }

    const UniChar* fPointer = nullptr;
    UInt32 fOffset = 0;
    UInt32 fLength = 0;
    UInt32 fTotalLength = 0;
    PxRefCon fRefCon = 0;
    std::vector<Run> fRuns;
    Controls fControls;
    std::map<UInt32, Controls> fLineControls;
    /// Absolute, in order.
    std::vector<UInt32> fSoftBreaks;
    std::vector<RunaTab> fTabs;
    bool fTransientFontMatching = false;
    RunaHighlightMethod fHighlightMethod = kRunaRedrawHighlighting;
    RunaUnhighlightData fUnhighlightData {};

private:
    void FindParagraphs();
    /// Gives the paragraphs found again after an edit the analyses of those that it left alone.
    void KeepAnalysesAround(UInt32 inStart, UInt32 inOld, SInt64 inDelta);
    Text::LaidLine LayOutLine(
        const Text::Analysis& inAnalysis, const Paragraph& inParagraph, UInt32 inStart, UInt32 inEnd);
    LineMetrics MetricsOf(
        const Text::Analysis& inAnalysis, const Paragraph& inParagraph, UInt32 inStart, UInt32 inEnd) const;

    std::vector<Paragraph> fParagraphs;
    bool fParagraphsFound = false;
    std::vector<LineSlot> fLines;
    bool fLinesFound = false;
};

namespace Text {

bool IsLayout(RunaTextLayout inLayout);
/// The first stop right of a place on a line: one of the layout's, or else the next of a stop every half inch.
RunaTab NextTabStop(const std::vector<RunaTab>& inTabs, float inX);
/// The units of a break, caret or run call must lie in the layout's text.
bool HoldsRange(RunaTextLayout inLayout, UniCharArrayOffset inStart, UniCharCount inLength);
/// How far from its start a paragraph of printable Basic Latin in one style, each of whose characters its font has,
/// reaches at the widest when set left to right on one line, as its analysis would set it: its words shaped one by
/// one from the words kept, with the style's spacing and rounding. The walk stops once it is past the limit. None
/// where the analysis would shape the text whole, or in more than one piece.
std::optional<double> PlainTextReach(
    const ResolvedStyle& inStyle, std::u16string_view inUnits, bool inWholePoints, double inLimit);
/// Where a line of a paragraph of Basic Latin letters, digits and spaces in one style, each of whose characters its
/// font has, ends when broken from a word's start to a width as its analysis would break it, from the words kept as
/// above, where no sum comes within the room of the width. None where one does, where the line would break in a
/// word, or where the analysis would not shape the paragraph a word at a time.
std::optional<size_t> PlainTextLineEnd(const ResolvedStyle& inStyle, std::u16string_view inParagraph,
    size_t inLineStart, bool inWholePoints, double inWidth, double inRoom);

}
