// Analysing a paragraph of a layout: its directions and style runs once, and chunk by chunk, when they are asked for,
// its items shaped by style, script and font, each unit's advance and its boundaries; and setting a line of it at its
// width from that analysis, without shaping again.

#include "Dwend/Font.h"
#include "Kybase/Strings.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/ScopeGuard.h"
#include "Text/FontCatalog.h"
#include "Text/RunaLayout.h"

#include <cmath>
#include <hb.h>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Unicode = Kybase::Unicode;

using namespace Text;

namespace {

/// How long a chunk of a paragraph is at least, where the text allows it: a few screens of lines, shaped in well
/// under a millisecond.
constexpr UInt32 kChunkUnits = 4096;
/// A chunk with no word start after a space in this many units ends at the next cluster.
constexpr UInt32 kLongestChunkUnits = 4 * kChunkUnits;
/// The chunks of a paragraph that stay analysed: a reader walking a line across the end of one, and the lines on a
/// screen, find theirs among them.
constexpr size_t kKeptChunks = 4;
constexpr char16_t kFirstCombiningMark = 0x0300;

/// Which fonts a layout may take characters from that a style's font lacks.
struct FallbackPolicy {
    const OpaqueRunaFontFallbacks* fallbacks;
};

DwFontRef ChooseFallback(UTF32Char inCharacter, DwFontRef inFont, Presentation inPresentation, const void* inContext)
{
    const auto* fallbacks = static_cast<const FallbackPolicy*>(inContext)->fallbacks;
    if (fallbacks == nullptr)
        return FallbackFor(inCharacter, inFont, inPresentation);
    if (fallbacks->method == kRunaLastResortOnlyFallback)
        return nullptr;
    for (const RunaFontID id : fallbacks->fonts) {
        const Face* face = FaceWithID(id);
        if (face != nullptr && face->Font() != nullptr && face->Font()->GlyphFor(inCharacter) != 0)
            return face->Font();
    }
    return fallbacks->method == kRunaSequentialFallbacksExclusive ? nullptr
                                                                  : FallbackFor(inCharacter, inFont, inPresentation);
}

/// The items of a stretch of one style, each in a font that the layout may take its characters from.
std::vector<ShapeItem> ItemsOf(const OpaqueRunaTextLayout& inLayout, std::u16string_view inDisplayed, size_t inStart,
    size_t inEnd, const ResolvedStyle& inStyle)
{
    const auto* fallbacks = inLayout.ControlAs<RunaFontFallbacks>(kRunaLineFontFallbacksTag).value_or(nullptr);
    const FallbackPolicy policy { fallbacks };
    const bool substitutes = inLayout.fTransientFontMatching && inStyle.substitutesFonts;
    return Itemize(inDisplayed, inStart, inEnd, inStyle.font, substitutes ? ChooseFallback : nullptr, &policy);
}

/// Opening an iterator reads its rules, so each thread keeps one of each kind and gives it new text.
UBreakIterator* IteratorOf(UBreakIteratorType inType)
{
    struct Iterators {
        ~Iterators()
        {
            for (UBreakIterator* iterator : byType) {
                if (iterator != nullptr)
                    Unicode::ubrk_close(iterator);
            }
        }
        UBreakIterator* byType[UBRK_SENTENCE + 1] {};
    };
    static const ThreadObject<Iterators> sIterators;
    UBreakIterator*& iterator = sIterators.Get([] { return std::make_unique<Iterators>(); })->byType[inType];
    if (iterator == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        iterator = Unicode::ubrk_open(inType, "", nullptr, 0, &status);
        if (U_FAILURE(status))
            iterator = nullptr;
    }
    return iterator;
}

/// The units around a stretch of a paragraph that a break iterator reads to find the stretch's boundaries as it would
/// in the whole paragraph: its rules look only a few characters behind and ahead.
constexpr UInt32 kBreakContextUnits = 128;

/// Calls the function with each boundary of a kind from one offset of a paragraph to another, both included: the
/// iterator walks the paragraph's text in place, from a little before the first offset to a little after the last.
template<typename Function>
void ForEachBoundary(
    std::u16string_view inParagraph, UInt32 inStart, UInt32 inEnd, UBreakIteratorType inType, Function inFunction)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator = IteratorOf(inType);
    if (iterator == nullptr)
        return;
    const UInt32 from = inStart > kBreakContextUnits ? inStart - kBreakContextUnits : 0;
    const UInt32 to = std::min<size_t>(inParagraph.size(), inEnd + kBreakContextUnits);
    Unicode::ubrk_setText(iterator, reinterpret_cast<const UChar*>(inParagraph.data() + from), to - from, &status);
    if (U_FAILURE(status))
        return;
    for (SInt32 boundary = Unicode::ubrk_first(iterator); boundary != UBRK_DONE;
         boundary = Unicode::ubrk_next(iterator)) {
        const UInt32 offset = from + boundary;
        if (offset > inEnd || (offset >= inStart && !inFunction(offset)))
            break;
    }
    // The iterator must not keep looking at text that goes away.
    Unicode::ubrk_setText(iterator, nullptr, 0, &status);
}

/// The kinds of unit that the word and line rules tell apart in text of Basic Latin letters, digits, spaces and line
/// ends.
enum class PlainUnit : UInt8 {
    Other,
    LetterOrDigit,
    Space,
    CarriageReturn,
    LineFeed
};

PlainUnit PlainUnitOf(char16_t inUnit)
{
    if ((inUnit >= u'a' && inUnit <= u'z') || (inUnit >= u'A' && inUnit <= u'Z') || (inUnit >= u'0' && inUnit <= u'9'))
        return PlainUnit::LetterOrDigit;
    return inUnit == u' ' ? PlainUnit::Space
        : inUnit == u'\r' ? PlainUnit::CarriageReturn
        : inUnit == u'\n' ? PlainUnit::LineFeed
                          : PlainUnit::Other;
}

/// In such text the rules come down to these. A carriage return holds a line feed after it. Letters and digits hold
/// together in words, as spaces do, and every other pair has a word boundary between them. A line may break after a
/// line end, and after spaces before a letter or digit.
bool PlainBoundaryBetween(UBreakIteratorType inType, PlainUnit inBefore, PlainUnit inAfter)
{
    if (inBefore == PlainUnit::CarriageReturn && inAfter == PlainUnit::LineFeed)
        return false;
    if (inType == UBRK_WORD)
        return inBefore != inAfter || (inBefore != PlainUnit::LetterOrDigit && inBefore != PlainUnit::Space);
    return inBefore == PlainUnit::CarriageReturn || inBefore == PlainUnit::LineFeed
        || (inBefore == PlainUnit::Space && inAfter == PlainUnit::LetterOrDigit);
}

/// The word boundaries or line breaks from one offset to another, both included, as the break iterator finds them in
/// the units that it would read (ForEachBoundary), when those are all of the kinds above; false, marking nothing,
/// when not.
bool MarkPlainBoundaries(std::u16string_view inParagraph, UInt32 inStart, UInt32 inEnd, UBreakIteratorType inType,
    UInt8 inFlag, std::vector<UInt8>& ioFlags)
{
    if (inType != UBRK_WORD && inType != UBRK_LINE)
        return false;
    const UInt32 from = inStart > kBreakContextUnits ? inStart - kBreakContextUnits : 0;
    const UInt32 to = std::min<size_t>(inParagraph.size(), inEnd + kBreakContextUnits);
    const auto read = inParagraph.substr(from, to - from);
    if (std::ranges::any_of(read, [](char16_t inUnit) { return PlainUnitOf(inUnit) == PlainUnit::Other; }))
        return false;
    // The ends of what the iterator reads are boundaries to it.
    const auto mark = [&](UInt32 inOffset) {
        if (inOffset >= inStart && inOffset <= inEnd)
            ioFlags[inOffset - inStart] |= inFlag;
    };
    mark(from);
    for (UInt32 offset = std::max(inStart, from + 1); offset < to && offset <= inEnd; ++offset) {
        if (PlainBoundaryBetween(inType, PlainUnitOf(inParagraph[offset - 1]), PlainUnitOf(inParagraph[offset])))
            mark(offset);
    }
    mark(to);
    return true;
}

/// Marks the boundaries of a kind from one offset of a paragraph to another, both included.
void MarkBoundaries(std::u16string_view inParagraph, UInt32 inStart, UInt32 inEnd, UBreakIteratorType inType,
    UInt8 inFlag, std::vector<UInt8>& ioFlags)
{
    if (MarkPlainBoundaries(inParagraph, inStart, inEnd, inType, inFlag, ioFlags))
        return;
    ForEachBoundary(inParagraph, inStart, inEnd, inType, [&](UInt32 inOffset) {
        ioFlags[inOffset - inStart] |= inFlag;
        return true;
    });
}

/// The first cluster boundary at or after an offset.
UInt32 ClusterStartFrom(std::u16string_view inParagraph, UInt32 inOffset)
{
    UInt32 found = inParagraph.size();
    ForEachBoundary(inParagraph, inOffset, inParagraph.size(), UBRK_CHARACTER, [&](UInt32 inBoundary) {
        found = inBoundary;
        return false;
    });
    return found;
}

bool IsFractionPart(UTF32Char inCharacter)
{
    return inCharacter == kFractionSlash || Unicode::u_charType(inCharacter) == U_DECIMAL_DIGIT_NUMBER;
}

/// Where the fraction that an offset lies inside ends, if it ends soon: the digits on either side of a fraction slash
/// are shaped together. Elsewhere, the offset itself.
UInt32 FractionEndFrom(std::u16string_view inParagraph, UInt32 inOffset)
{
    const auto isPartAt = [&](size_t inAt) {
        size_t next = inAt;
        return inAt < inParagraph.size() && IsFractionPart(Kybase::NextCharacter(inParagraph, next));
    };
    const auto partStartBefore = [&](size_t inAt) {
        UInt32 before = inAt;
        UChar32 character = 0;
        U16_PREV(inParagraph.data(), 0, before, character);
        return IsFractionPart(character) ? std::optional<size_t>(before) : std::nullopt;
    };
    if (inOffset == 0 || !isPartAt(inOffset) || !partStartBefore(inOffset))
        return inOffset;
    bool holdsSlash = false;
    size_t start = inOffset;
    for (size_t looked = 0; looked < kLongestChunkUnits; ++looked) {
        const auto before = start > 0 ? partStartBefore(start) : std::nullopt;
        if (!before)
            break;
        start = *before;
        holdsSlash |= inParagraph[start] == kFractionSlash;
    }
    size_t end = inOffset;
    for (size_t looked = 0; looked < kLongestChunkUnits && isPartAt(end); ++looked) {
        holdsSlash |= inParagraph[end] == kFractionSlash;
        Kybase::NextCharacter(inParagraph, end);
    }
    return holdsSlash && !isPartAt(end) ? UInt32(end) : inOffset;
}

/// Each cluster of characters starts a cluster of units, but for a CR before an LF; below the combining marks the
/// characters are the clusters.
void MarkCharactersAndClusters(
    std::u16string_view inParagraph, UInt32 inStart, UInt32 inEnd, std::vector<UInt8>& ioFlags)
{
    const UInt32 length = inParagraph.size();
    const auto unit = [&](UInt32 inOffset) { return inParagraph[inOffset]; };
    for (UInt32 offset = inStart; offset <= inEnd; ++offset) {
        if (offset == length || !U16_IS_TRAIL(unit(offset)) || offset == 0 || !U16_IS_LEAD(unit(offset - 1)))
            ioFlags[offset - inStart] |= Analysis::kCharacterStart;
    }
    const UInt32 from = inStart > 0 ? inStart - 1 : 0;
    const auto near = inParagraph.substr(from, std::min(length, inEnd + 1) - from);
    if (!std::ranges::all_of(near, [](char16_t inUnit) { return inUnit < kFirstCombiningMark; })) {
        MarkBoundaries(inParagraph, inStart, inEnd, UBRK_CHARACTER, Analysis::kClusterStart, ioFlags);
        return;
    }
    for (UInt32 offset = inStart; offset <= inEnd; ++offset) {
        if (offset == 0 || offset == length || unit(offset - 1) != u'\r' || unit(offset) != u'\n')
            ioFlags[offset - inStart] |= Analysis::kClusterStart;
    }
}

/// Puts a glyph into points, with the spacing of its style, and whole points where device metrics are asked for. The
/// glyphs' clusters are offsets into the units given.
void ScaleGlyphs(std::u16string_view inUnits, const ResolvedStyle& inStyle, bool inWholePoints, ShapedText& ioGlyphs)
{
    for (size_t index = 0; index < ioGlyphs.size(); ++index) {
        ShapedGlyph& glyph = ioGlyphs[index];
        const bool endsCluster = index + 1 == ioGlyphs.size() || ioGlyphs[index + 1].cluster != glyph.cluster;
        if (inStyle.glyph && *inStyle.glyph != 0 && glyph.font == inStyle.font) {
            glyph.glyph = *inStyle.glyph;
            glyph.advance = glyph.font->Advance(glyph.glyph);
        }
        glyph.advance *= inStyle.size;
        glyph.offset = { glyph.offset.x * inStyle.size, glyph.offset.y * inStyle.size + inStyle.rise };
        if (inStyle.imposedWidth > 0)
            glyph.advance = endsCluster ? inStyle.imposedWidth : 0;
        if (endsCluster)
            glyph.advance += inStyle.spacing + inStyle.tracking;
        if (inWholePoints)
            glyph.advance = std::round(glyph.advance);
        if (IsLineEnd(inUnits[glyph.cluster]))
            glyph.advance = 0;
    }
}

/// Gives each cluster's width to the clusters of characters inside it, evenly. Offsets in the item and its glyphs
/// are the chunk's, as are the flags and advances.
void ShareAdvances(const Analysis::Item& inItem, const std::vector<UInt8>& inFlags, std::vector<float>& ioAdvance)
{
    // Each glyph cluster's width, at its first unit.
    const UInt32 length = inItem.end - inItem.start;
    std::vector<float> widths(length, 0);
    std::vector<bool> isCluster(length, false);
    for (const ShapedGlyph& glyph : inItem.glyphs) {
        if (glyph.cluster < inItem.start || glyph.cluster >= inItem.end)
            continue;
        widths[glyph.cluster - inItem.start] += glyph.advance;
        isCluster[glyph.cluster - inItem.start] = true;
    }
    for (UInt32 start = inItem.start; start < inItem.end;) {
        UInt32 end = start + 1;
        while (end < inItem.end && !isCluster[end - inItem.start])
            ++end;
        if (isCluster[start - inItem.start]) {
            const auto takesShare = [&](UInt32 inUnit) {
                return inUnit == start || (inFlags[inUnit] & Analysis::kClusterStart) != 0;
            };
            UInt32 shares = 0;
            for (UInt32 unit = start; unit < end; ++unit)
                shares += takesShare(unit);
            for (UInt32 unit = start; unit < end; ++unit) {
                if (takesShare(unit))
                    ioAdvance[unit] = widths[start - inItem.start] / shares;
            }
        }
        start = end;
    }
}

bool IsSpace(char16_t inUnit)
{
    return inUnit == u' ' || inUnit == u'\u00A0' || inUnit == u'\u3000';
}

}

Analysis::Analysis(const OpaqueRunaTextLayout& inLayout, UInt32 inStart, UInt32 inLength)
    : fLayout(inLayout)
    , fLength(inLength)
{
    MovedTo(inStart);
    // A step that runs out of memory keeps the destructor from running, so the styles held so far are given back
    // here; each is held once it is listed.
    try {
        // The runs, walked once from the first that holds the paragraph.
        const auto& runs = fLayout.fRuns;
        size_t run = 0;
        UInt32 runStart = fLayout.Start();
        for (UInt32 offset = 0; offset < std::max<UInt32>(fLength, 1);) {
            const UInt32 absolute = fStart + offset;
            while (run + 1 < runs.size() && absolute >= runStart + runs[run].length)
                runStart += runs[run++].length;
            const RunaStyle style = runs.empty() ? DefaultStyle() : runs[run].style;
            const UInt32 runLength = runs.empty() ? 0 : runs[run].length;
            fStyles.emplace_back(style, style->Generation());
            RetainStyle(style);
            fStyleRuns.push_back({ offset, UInt32(fStyles.size() - 1) });
            const UInt32 end = std::min(fLength, runStart + runLength - fStart);
            offset = std::max(end, offset + 1);
        }

        const auto direction = fLayout.ControlAs<UInt8>(kRunaLineDirectionTag);
        const bool setsRightToLeft = direction && *direction == kRunaRightToLeft;
        if (setsRightToLeft || !RunsOnlyLeftToRight(Units()))
            FindLevels(direction.has_value(), setsRightToLeft);
        FindChunks();
        fChunkWidths.assign(fChunkStarts.size(), std::numeric_limits<double>::quiet_NaN());
    } catch (...) {
        ReleaseStyles();
        throw;
    }
}

Analysis::~Analysis()
{
    ReleaseStyles();
}

void Analysis::ReleaseStyles()
{
    for (const auto& [style, generation] : fStyles)
        ReleaseStyle(style);
    fStyles.clear();
}

void Analysis::MovedTo(UInt32 inStart)
{
    fStart = inStart;
    fUnits = reinterpret_cast<const char16_t*>(fLayout.Characters() + inStart);
}

void Analysis::FindLevels(bool inIsDirectionSet, bool inSetsRightToLeft)
{
    // The levels are resolved over the whole paragraph, from the caller's text in place; only they are kept.
    UErrorCode status = U_ZERO_ERROR;
    const Owned<UBiDi*, Unicode::Disposer<Unicode::ubidi_close>> bidi(Unicode::ubidi_open());
    const UBiDiLevel baseLevel = inIsDirectionSet ? UBiDiLevel(inSetsRightToLeft) : UBIDI_DEFAULT_LTR;
    Unicode::ubidi_setPara(bidi, reinterpret_cast<const UChar*>(fUnits), SInt32(fLength), baseLevel, nullptr, &status);
    fIsRightToLeft = U_SUCCESS(status) ? Unicode::ubidi_getParaLevel(bidi) % 2 == 1 : inSetsRightToLeft;
    const UBiDiLevel* levels = U_SUCCESS(status) && fLength > 0 ? Unicode::ubidi_getLevels(bidi, &status) : nullptr;
    if (levels == nullptr || U_FAILURE(status))
        return;
    fLevels.assign(levels, levels + fLength);
    const SInt32 count = Unicode::ubidi_countParagraphs(bidi);
    for (SInt32 index = 0; index < count; ++index) {
        SInt32 start = 0, limit = 0;
        UBiDiLevel level = 0;
        Unicode::ubidi_getParagraphByIndex(bidi, index, &start, &limit, &level, &status);
        if (!fBaseLevels.empty() && fBaseLevels.back().second == level)
            fBaseLevels.back().first = UInt32(limit);
        else
            fBaseLevels.emplace_back(UInt32(limit), level);
    }
}

UInt8 Analysis::BaseLevelAt(UInt32 inOffset) const
{
    const auto stretch = std::ranges::upper_bound(fBaseLevels, inOffset, {}, &std::pair<UInt32, UInt8>::first);
    return stretch != fBaseLevels.end() ? stretch->second : fBaseLevels.empty() ? 0 : fBaseLevels.back().second;
}

UInt32 Analysis::TrailingWhiteSpaceStart(UInt32 inStart, UInt32 inEnd) const
{
    // White space, separators and the controls of embeddings and isolates, unless the line ends its paragraph.
    constexpr UInt32 kTrailing = U_MASK(U_WHITE_SPACE_NEUTRAL) | U_MASK(U_SEGMENT_SEPARATOR) | U_MASK(U_BLOCK_SEPARATOR)
        | U_MASK(U_BOUNDARY_NEUTRAL) | U_MASK(U_LEFT_TO_RIGHT_EMBEDDING) | U_MASK(U_LEFT_TO_RIGHT_OVERRIDE)
        | U_MASK(U_RIGHT_TO_LEFT_EMBEDDING) | U_MASK(U_RIGHT_TO_LEFT_OVERRIDE) | U_MASK(U_POP_DIRECTIONAL_FORMAT)
        | U_MASK(U_LEFT_TO_RIGHT_ISOLATE) | U_MASK(U_RIGHT_TO_LEFT_ISOLATE) | U_MASK(U_FIRST_STRONG_ISOLATE)
        | U_MASK(U_POP_DIRECTIONAL_ISOLATE);
    UInt32 start = inEnd;
    for (bool isLast = true; start > inStart; isLast = false) {
        UInt32 before = start;
        UChar32 character = 0;
        U16_PREV(fUnits, inStart, before, character);
        const UCharDirection direction = Unicode::u_charDirection(character);
        if ((isLast && direction == U_BLOCK_SEPARATOR) || (U_MASK(direction) & kTrailing) == 0)
            break;
        start = before;
    }
    return start;
}

UInt8 Analysis::LineLevelAt(UInt32 inStart, UInt32 inEnd, UInt32 inOffset) const
{
    if (fLevels.empty())
        return 0;
    return inOffset >= TrailingWhiteSpaceStart(inStart, inEnd) ? BaseLevelAt(inEnd - 1) : fLevels[inOffset];
}

bool Analysis::ItemsDivideAt(UInt32 inOffset, UTF32Char inCharacter) const
{
    if (LevelAt(inOffset - 1) != LevelAt(inOffset) || StyleIndexAt(inOffset - 1) != StyleIndexAt(inOffset))
        return true;
    // The space and the character are each set in a font of their own whatever stands around them.
    const std::u16string_view after = Units().substr(inOffset, U16_LENGTH(inCharacter));
    const std::u16string pair = u" " + std::u16string(after);
    const auto items = ItemsOf(fLayout, pair, 0, pair.size(), StyleAt(inOffset));
    return items.size() == 2 && items.front().font != items.back().font;
}

bool Analysis::IsChunkStart(UInt32 inOffset) const
{
    if (Unit(inOffset - 1) != u' ')
        return false;
    size_t next = inOffset;
    const UTF32Char character = Kybase::NextCharacter(Units(), next);
    // A character that begins a cluster of its own and is shaped as text.
    constexpr UInt32 kJoinsOrIsNoText = U_GC_M_MASK | U_GC_C_MASK | U_GC_Z_MASK;
    if ((Unicode::CategoryMask(character) & kJoinsOrIsNoText) != 0
        || Unicode::u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return false;
    if (ItemsDivideAt(inOffset, character))
        return true;
    const ResolvedStyle& style = StyleAt(inOffset);
    if (!style.features.empty() || style.font == nullptr || style.font->GlyphFor(character) == 0
        || style.font->GlyphFor(u' ') == 0)
        return false;
    // A word after a space that is shaped word by word, in the space's run or after it, is shaped alone either way.
    const bool isRightToLeft = LevelAt(inOffset) % 2 == 1;
    constexpr char16_t kFirstGraphic = 0x21, kLastGraphic = 0x7E;
    if (!isRightToLeft && character >= kFirstGraphic && character <= kLastGraphic)
        return ShapesWordByWord(style.font, fHoldsFractions);
    // Otherwise a word of a script after a space after a letter of that script, in a font that shapes the script
    // without looking at spaces: the run before the space keeps its script when shaped apart.
    const UInt32 script = ScriptOf(character);
    if (script == HB_SCRIPT_COMMON || inOffset < 2)
        return false;
    UInt32 before = inOffset - 1;
    UChar32 previous = 0;
    U16_PREV(fUnits, 0, before, previous);
    return ScriptOf(previous) == script && style.font->GlyphFor(previous) != 0 && LevelAt(before) == LevelAt(inOffset)
        && StyleIndexAt(before) == StyleIndexAt(inOffset)
        && ShapesApartAtSpaces(style.font, script, isRightToLeft, fHoldsFractions);
}

void Analysis::FindChunks()
{
    fChunkStarts = { 0 };
    const std::u16string_view text = Units();
    fHoldsFractions = text.find(kFractionSlash) != text.npos;
    for (UInt32 last = 0; fLength - last > kChunkUnits;) {
        UInt32 start = last + kChunkUnits;
        while (start < fLength && start < last + kLongestChunkUnits && !IsChunkStart(start))
            ++start;
        if (start < fLength && start >= last + kLongestChunkUnits)
            start = ClusterStartFrom(text, FractionEndFrom(text, start));
        if (start >= fLength)
            return;
        fChunkStarts.push_back(start);
        last = start;
    }
}

bool Analysis::IsCurrent() const
{
    return std::ranges::all_of(
        fStyles, [](const auto& inEntry) { return inEntry.first->Generation() == inEntry.second; });
}

UInt32 Analysis::StyleIndexAt(UInt32 inOffset) const
{
    const auto after = std::ranges::upper_bound(fStyleRuns, inOffset, {}, &StyleRun::start);
    return std::prev(after)->style;
}

void Analysis::ForEachStyle(
    UInt32 inStart, UInt32 inEnd, const std::function<void(const ResolvedStyle&)>& inFunction) const
{
    auto run = std::prev(std::ranges::upper_bound(fStyleRuns, inStart, {}, &StyleRun::start));
    inFunction(Style(run->style));
    for (++run; run != fStyleRuns.end() && run->start < inEnd; ++run)
        inFunction(Style(run->style));
}

size_t Analysis::ChunkIndexAt(UInt32 inOffset) const
{
    return size_t(std::ranges::upper_bound(fChunkStarts, inOffset) - fChunkStarts.begin()) - 1;
}

const Analysis::Chunk& Analysis::KeepChunkAt(UInt32 inOffset) const
{
    const size_t index = ChunkIndexAt(inOffset);
    const UInt32 start = fChunkStarts[index];
    auto kept = std::ranges::find(fKept, start, &Chunk::start);
    if (kept == fKept.end()) {
        const UInt32 end = index + 1 < fChunkStarts.size() ? fChunkStarts[index + 1] : fLength;
        fKept.insert(fKept.begin(), MakeChunk(start, end));
        fChunkWidths[index] = fKept.front()->prefix.back();
        if (fKept.size() > kKeptChunks)
            fKept.pop_back();
    } else {
        std::rotate(fKept.begin(), kept, kept + 1);
    }
    fLast = fKept.front().get();
    return *fLast;
}

void Analysis::Find(const Chunk& inChunk, Flag inFlag) const
{
    inChunk.foundOnAsking |= inFlag;
    MarkBoundaries(
        Units(), inChunk.start, inChunk.end, inFlag == kWordBoundary ? UBRK_WORD : UBRK_LINE, inFlag, inChunk.flags);
}

bool Analysis::IsWordBoundary(UInt32 inOffset) const
{
    // A chunk's end belongs to the next chunk, as it does for the chunks kept; the paragraph's end to the last.
    const UInt32 wordsEnd = fWordsStart + UInt32(fWords.size()) - 1;
    if (!fWords.empty() && inOffset >= fWordsStart && (inOffset < wordsEnd || wordsEnd == fLength))
        return (fWords[inOffset - fWordsStart] & kWordBoundary) != 0;
    const size_t index = ChunkIndexAt(inOffset);
    const UInt32 start = fChunkStarts[index];
    if (const auto kept = std::ranges::find(fKept, start, &Chunk::start); kept != fKept.end()) {
        const Chunk& chunk = **kept;
        if ((chunk.foundOnAsking & kWordBoundary) == 0)
            Find(chunk, kWordBoundary);
        return (chunk.flags[inOffset - start] & kWordBoundary) != 0;
    }
    if (fWords.empty() || fWordsStart != start) {
        const UInt32 end = index + 1 < fChunkStarts.size() ? fChunkStarts[index + 1] : fLength;
        fWords.assign(end - start + 1, 0);
        MarkBoundaries(Units(), start, end, UBRK_WORD, kWordBoundary, fWords);
        fWordsStart = start;
    }
    return (fWords[inOffset - start] & kWordBoundary) != 0;
}

double Analysis::Width(UInt32 inStart, UInt32 inEnd) const
{
    double width = 0;
    for (UInt32 offset = inStart; offset < inEnd;) {
        // A whole chunk measured before is not made again.
        const size_t index = ChunkIndexAt(offset);
        const UInt32 chunkEnd = index + 1 < fChunkStarts.size() ? fChunkStarts[index + 1] : fLength;
        if (offset == fChunkStarts[index] && chunkEnd <= inEnd && !std::isnan(fChunkWidths[index])) {
            width += fChunkWidths[index];
            offset = chunkEnd;
            continue;
        }
        const Chunk& chunk = ChunkAt(offset);
        const UInt32 to = std::min(inEnd, chunk.end);
        width += chunk.prefix[to - chunk.start] - chunk.prefix[offset - chunk.start];
        offset = to;
    }
    return width;
}

void Analysis::ForEachItem(UInt32 inStart, UInt32 inEnd, const std::function<void(const Item&)>& inFunction) const
{
    for (UInt32 offset = inStart; offset < inEnd;) {
        ChunkAt(offset);
        // Held, so that a function that reads other chunks does not drop this one.
        const std::shared_ptr<const Chunk> chunk = fKept.front();
        for (const Item& item : chunk->items) {
            if (item.end > inStart && item.start < inEnd)
                inFunction(item);
        }
        offset = chunk->end;
    }
}

std::vector<Analysis::VisualRun> Analysis::VisualRunsOf(UInt32 inStart, UInt32 inEnd) const
{
    if (inEnd <= inStart)
        return {};
    if (fLevels.empty())
        return { { inStart, inEnd, false } };
    // The line's runs of one level, in the order of the text; the white space at its end takes the base level.
    struct LevelRun {
        UInt32 start;
        UInt32 end;
        UInt8 level;
    };
    std::vector<LevelRun> runs;
    const UInt32 trailing = TrailingWhiteSpaceStart(inStart, inEnd);
    const UInt8 baseLevel = BaseLevelAt(inEnd - 1);
    UInt8 highest = 0, lowest = UBIDI_MAX_EXPLICIT_LEVEL + 1;
    for (UInt32 offset = inStart; offset < inEnd; ++offset) {
        const UInt8 level = offset >= trailing ? baseLevel : fLevels[offset];
        if (runs.empty() || runs.back().level != level) {
            runs.push_back({ offset, offset + 1, level });
            highest = std::max(highest, level);
            lowest = std::min(lowest, level);
        } else {
            runs.back().end = offset + 1;
        }
    }
    // From the highest level down to the lowest odd one, each stretch of runs at that level or above is reversed.
    for (int level = highest; level >= (lowest | 1); --level) {
        for (auto run = runs.begin(); run != runs.end();) {
            const auto below = [level](const LevelRun& inRun) { return inRun.level < level; };
            const auto end = std::find_if(run, runs.end(), below);
            std::reverse(run, end);
            run = std::find_if_not(end, runs.end(), below);
        }
    }
    std::vector<VisualRun> visual;
    visual.reserve(runs.size());
    for (const LevelRun& run : runs)
        visual.push_back({ run.start, run.end, run.level % 2 == 1 });
    return visual;
}

std::shared_ptr<const Analysis::Chunk> Analysis::MakeChunk(UInt32 inStart, UInt32 inEnd) const
{
    auto made = std::make_shared<Chunk>();
    Chunk& chunk = *made;
    chunk.start = inStart;
    chunk.end = inEnd;
    const UInt32 length = inEnd - inStart;
    const std::u16string_view paragraph = Units();
    const std::u16string_view units = paragraph.substr(inStart, length);
    chunk.flags.assign(length + 1, 0);
    MarkCharactersAndClusters(paragraph, inStart, inEnd, chunk.flags);

    std::vector<UInt8> levels(length, 0);
    if (!fLevels.empty())
        std::copy_n(fLevels.begin() + inStart, length, levels.begin());
    std::vector<UInt32> styleOf(length);
    for (UInt32 index = 0; index < length; ++index)
        styleOf[index] = index > 0 && !std::ranges::binary_search(fStyleRuns, inStart + index, {}, &StyleRun::start)
            ? styleOf[index - 1]
            : StyleIndexAt(inStart + index);

    std::u16string displayed(units);
    std::ranges::transform(displayed, displayed.begin(), Displayed);
    chunk.advance.assign(length, 0);
    const bool wholePoints =
        (fLayout.ControlAs<UInt32>(kRunaLineLayoutOptionsTag).value_or(0) & kRunaLineUseDeviceMetricsMask) != 0;
    for (UInt32 start = 0; start < length;) {
        UInt32 end = start + 1;
        while (end < length && styleOf[end] == styleOf[start] && levels[end] == levels[start])
            ++end;
        const ResolvedStyle& style = Style(styleOf[start]);
        const bool isRightToLeft = levels[start] % 2 == 1;
        for (const ShapeItem& shapeItem : ItemsOf(fLayout, displayed, start, end, style)) {
            Item item { UInt32(shapeItem.start), UInt32(shapeItem.end), styleOf[start], isRightToLeft, {} };
            item.glyphs.reserve(shapeItem.end - shapeItem.start);
            ShapeInto(displayed, shapeItem, isRightToLeft, style.features, item.glyphs);
            ScaleGlyphs(units, style, wholePoints, item.glyphs);
            ShareAdvances(item, chunk.flags, chunk.advance);
            // A run of fewer glyphs than units gives back the rest.
            item.glyphs.shrink_to_fit();
            item.start += inStart;
            item.end += inStart;
            for (ShapedGlyph& glyph : item.glyphs)
                glyph.cluster += inStart;
            chunk.items.push_back(std::move(item));
        }
        start = end;
    }
    chunk.prefix.assign(length + 1, 0);
    for (UInt32 index = 0; index < length; ++index)
        chunk.prefix[index + 1] = chunk.prefix[index] + chunk.advance[index];
    return made;
}

namespace {

/// How a style sets a word's width: all that scaling the shaped glyphs reads.
struct WordSetting {
    DwFontRef font = nullptr;
    float size = 0;
    float spacing = 0;
    float tracking = 0;
    float imposedWidth = 0;
    std::optional<DwGlyph> glyph;
    bool wholePoints = false;

    bool operator==(const WordSetting&) const = default;
};

/// A word's width, with the spaces after it, and the farthest that it reaches from its start; and the same of its
/// characters before those spaces, which do not hang past a line's end.
struct WordMeasure {
    double width;
    double reach;
    double bodyWidth;
    double bodyReach;
};

/// Plain text has no unit set as a space but the space and the line ends.
bool IsPlainSpace(char16_t inUnit)
{
    return inUnit == u' ' || IsLineEnd(inUnit);
}

/// Where the characters of a word of plain text end, before the spaces after it.
size_t BodyEnd(std::u16string_view inUnits, size_t inStart)
{
    size_t end = inStart;
    while (end < inUnits.size() && !IsPlainSpace(inUnits[end]))
        ++end;
    return end;
}

/// Where a word of plain text ends, with the spaces after it.
size_t WordEnd(std::u16string_view inUnits, size_t inStart)
{
    size_t end = BodyEnd(inUnits, inStart);
    while (end < inUnits.size() && IsPlainSpace(inUnits[end]))
        ++end;
    return end;
}

/// The words measured in one setting, each by its own characters, for the thread that measured them. A text repeats
/// its words: this keeps what they come to once scaled. Two generations: when the young one is full the old one is
/// dropped, with the words not met again meanwhile, so that a vocabulary the size of a generation stays whole however
/// often its text is measured again.
class WordMeasures {
public:
    /// The measure of a word in a setting, or none if it was not measured in it lately.
    const WordMeasure* Find(const WordSetting& inSetting, std::u16string_view inWord)
    {
        if (!(inSetting == fSetting)) {
            fYoung.clear();
            fOld.clear();
            fSetting = inSetting;
        }
        if (const auto found = fYoung.find(inWord); found != fYoung.end())
            return &found->second;
        const auto old = fOld.find(inWord);
        return old != fOld.end() ? &Keep(inWord, old->second) : nullptr;
    }

    /// Measures the words of a stretch of text from a word not measured yet, and keeps them. The stretch is shaped as
    /// the analysis shapes it, its new words in one piece, and their glyphs are kept: a paragraph that turns out not
    /// to fit is analysed next, from the same glyphs.
    void MeasureFrom(const ResolvedStyle& inStyle, bool inWholePoints, std::u16string_view inUnits, size_t inStart)
    {
        size_t end = inStart;
        while (end < inUnits.size() && end - inStart < kStretchUnits)
            end = WordEnd(inUnits, end);
        const std::u16string_view stretch = inUnits.substr(inStart, end - inStart);
        std::u16string displayed(stretch);
        std::ranges::transform(displayed, displayed.begin(), Displayed);
        ShapedText glyphs;
        glyphs.reserve(displayed.size());
        ShapeInto(displayed, { 0, displayed.size(), inStyle.font, HB_SCRIPT_LATIN }, false, {}, glyphs);
        ScaleGlyphs(stretch, inStyle, inWholePoints, glyphs);
        // Left to right, the glyphs of each word follow those of the word before it.
        size_t glyph = 0;
        for (size_t start = 0; start < stretch.size();) {
            const size_t bodyEnd = BodyEnd(stretch, start);
            const size_t wordEnd = WordEnd(stretch, start);
            WordMeasure measure { 0, 0, 0, 0 };
            for (; glyph < glyphs.size() && glyphs[glyph].cluster < wordEnd; ++glyph) {
                measure.width += glyphs[glyph].advance;
                measure.reach = std::max(measure.reach, measure.width);
                if (glyphs[glyph].cluster < bodyEnd) {
                    measure.bodyWidth = measure.width;
                    measure.bodyReach = measure.reach;
                }
            }
            Keep(stretch.substr(start, wordEnd - start), measure);
            start = wordEnd;
        }
    }

private:
    /// Each generation holds a long document's vocabulary, some tens of thousands of words, many of them kept twice:
    /// with the space after them and, at a paragraph's end, without it. A generation smaller than that drops words
    /// that its text meets again, and shapes them again, on every pass over it.
    static constexpr size_t kGenerationWords = 65536;
    /// The most units measured in one shaping: a few lines' worth, so that a long paragraph whose first line is all
    /// that is asked about is not shaped whole.
    static constexpr size_t kStretchUnits = 256;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view inWord) const { return std::hash<std::u16string_view>()(inWord); }
    };
    using Generation = std::unordered_map<std::u16string, WordMeasure, Hash, std::equal_to<>>;

    const WordMeasure& Keep(std::u16string_view inWord, WordMeasure inMeasure)
    {
        if (fYoung.size() >= kGenerationWords)
            fOld = std::exchange(fYoung, {});
        return fYoung.try_emplace(std::u16string(inWord), inMeasure).first->second;
    }

    WordSetting fSetting;
    Generation fYoung;
    Generation fOld;
};

/// Whether the analysis of a paragraph in one style shapes it word by word: a longer paragraph is analysed in chunks,
/// and only a font whose words are shaped alone is shaped a word at a time.
bool IsMeasuredWordByWord(const ResolvedStyle& inStyle, std::u16string_view inParagraph)
{
    return inParagraph.size() <= kChunkUnits && inStyle.font != nullptr && inStyle.features.empty()
        && ShapesWordByWord(inStyle.font, false);
}

/// The measure of the word of a paragraph from an offset to another, from the words kept in the style.
const WordMeasure& MeasureOf(
    const ResolvedStyle& inStyle, bool inWholePoints, std::u16string_view inParagraph, size_t inStart, size_t inEnd)
{
    static const ThreadObject<WordMeasures> sThreadMeasures;
    WordMeasures& measures = *sThreadMeasures.Get([] { return std::make_unique<WordMeasures>(); });
    const WordSetting setting { inStyle.font, inStyle.size, inStyle.spacing, inStyle.tracking, inStyle.imposedWidth,
        inStyle.glyph, inWholePoints };
    const std::u16string_view word = inParagraph.substr(inStart, inEnd - inStart);
    if (const WordMeasure* measure = measures.Find(setting, word))
        return *measure;
    measures.MeasureFrom(inStyle, inWholePoints, inParagraph, inStart);
    return *measures.Find(setting, word);
}

}

std::optional<double> Text::PlainTextReach(
    const ResolvedStyle& inStyle, std::u16string_view inUnits, bool inWholePoints, double inLimit)
{
    if (!IsMeasuredWordByWord(inStyle, inUnits))
        return std::nullopt;
    // Every unit is in the font, so the analysis makes the text one item and shapes it a word at a time, each word
    // with the spaces after it, as which line ends are set.
    double pen = 0;
    double reach = 0;
    for (size_t start = 0; start < inUnits.size() && reach <= inLimit;) {
        const size_t end = WordEnd(inUnits, start);
        const WordMeasure& measure = MeasureOf(inStyle, inWholePoints, inUnits, start, end);
        reach = std::max(reach, pen + measure.reach);
        pen += measure.width;
        start = end;
    }
    return reach;
}

std::optional<size_t> Text::PlainTextLineEnd(const ResolvedStyle& inStyle, std::u16string_view inParagraph,
    size_t inLineStart, bool inWholePoints, double inWidth, double inRoom)
{
    // A line that begins inside a word would measure only part of it.
    if (!IsMeasuredWordByWord(inStyle, inParagraph) || (inLineStart > 0 && !IsPlainSpace(inParagraph[inLineStart - 1])))
        return std::nullopt;
    // Breaking adds the advances up from the line's start and stops at the first character that passes the width,
    // spaces hanging: the line then ends at the last break before it, here the start of its word.
    double pen = 0;
    for (size_t start = inLineStart; start < inParagraph.size();) {
        const size_t end = WordEnd(inParagraph, start);
        const WordMeasure& measure = MeasureOf(inStyle, inWholePoints, inParagraph, start, end);
        if (pen + measure.bodyReach + inRoom > inWidth) {
            // Unless the word surely passes the width, or is the line's first, the analysis decides.
            const bool passes = pen + measure.bodyWidth > inWidth + inRoom;
            return passes && start > inLineStart ? std::optional(start) : std::nullopt;
        }
        pen += measure.width;
        start = end;
    }
    return inParagraph.size();
}

const Analysis& OpaqueRunaTextLayout::AnalysisOf(UInt32 inParagraph)
{
    Paragraph& paragraph = fParagraphs[inParagraph];
    if (paragraph.analysis) {
        if (paragraph.analysis->IsCurrent())
            return *paragraph.analysis;
        paragraph.analysis.reset();
        fLinesFound = false;
    }
    paragraph.analysis = std::make_unique<Analysis>(*this, paragraph.start, paragraph.length);
    return *paragraph.analysis;
}

LaidLine OpaqueRunaTextLayout::LayOutLine(
    const Analysis& inAnalysis, const Paragraph& inParagraph, UInt32 inStart, UInt32 inEnd)
{
    LaidLine line;
    line.start = inStart;
    line.end = inEnd;
    line.extra.assign(inEnd - inStart, 0);
    const UInt32 absoluteStart = inParagraph.start + inStart;
    const float lineWidth = FromFixed(ControlAs<Fixed>(kRunaLineWidthTag, absoluteStart).value_or(0));
    const UInt32 options = ControlAs<UInt32>(kRunaLineLayoutOptionsTag, absoluteStart).value_or(0);
    const auto text = [&](UInt32 inOffset) { return inAnalysis.Unit(inOffset); };

    // Tabs: the room to the next stop, less what must stand before it for a centre or right stop. Past the last tab
    // the pen is not needed.
    const std::u16string_view lineUnits = inAnalysis.Units().substr(inStart, inEnd - inStart);
    const size_t lastTab = lineUnits.rfind(u'\t');
    const UInt32 tabsEnd = lastTab == lineUnits.npos ? inStart : inStart + UInt32(lastTab) + 1;
    float x = 0;
    for (UInt32 index = inStart; index < tabsEnd; ++index) {
        if (text(index) == u'\t') {
            UInt32 segmentEnd = index + 1;
            while (segmentEnd < inEnd && text(segmentEnd) != u'\t')
                ++segmentEnd;
            const float segment = inAnalysis.Width(index + 1, segmentEnd);
            const RunaTab stop = NextTabStop(fTabs, x);
            const float position = FromFixed(stop.tabPosition);
            const RunaTabType type = stop.tabType;
            const float before = type == kRunaRightTab ? segment : type == kRunaCenterTab ? segment / 2 : 0;
            const float room = std::max(0.0f, position - x - before);
            line.extra[index - inStart] = room - inAnalysis.Advance(index);
            line.tabRooms.emplace_back(index, line.extra[index - inStart]);
        }
        x += inAnalysis.Advance(index) + line.extra[index - inStart];
    }

    UInt32 visibleEnd = inEnd;
    if ((options & kRunaLineHangSpacesMask) != 0) {
        while (visibleEnd > inStart && IsHangingSpace(text(visibleEnd - 1)))
            --visibleEnd;
    }
    const auto widthOf = [&](UInt32 inFrom, UInt32 inTo) {
        double width = inAnalysis.Width(inFrom, inTo);
        for (UInt32 index = inFrom; index < inTo; ++index)
            width += line.extra[index - inStart];
        return float(width);
    };
    line.width = widthOf(inStart, visibleEnd);

    const float justification = FromFract(ControlAs<Fract>(kRunaLineJustificationFactorTag, absoluteStart).value_or(0));
    const bool isLastLine = inEnd == inAnalysis.Length();
    const bool justifies = justification > 0 && lineWidth > line.width
        && !(isLastLine && (options & kRunaLineLastLineNotJustifiedMask) != 0);
    if (justifies) {
        std::vector<UInt32> gaps;
        for (UInt32 index = inStart; index < visibleEnd; ++index) {
            if (IsSpace(text(index)))
                gaps.push_back(index);
        }
        if (gaps.empty()) {
            for (UInt32 index = inStart + 1; index < visibleEnd; ++index) {
                if (inAnalysis.Is(index, Analysis::kClusterStart))
                    gaps.push_back(index - 1);
            }
        }
        const float share = (lineWidth - line.width) * justification / std::max<size_t>(gaps.size(), 1);
        for (const UInt32 gap : gaps)
            line.extra[gap - inStart] += share;
        if (!gaps.empty())
            line.width = widthOf(inStart, visibleEnd);
    }

    // Cells from left to right, as the line's direction runs show them. Each run's characters are measured in the
    // order of the text, in one walk over it, so that a line longer than the chunks kept is analysed once; a cell
    // holds its width until the run is in order and its place is known.
    float pen = 0;
    const auto endCell = [&](UInt32 inEnd) {
        Cell& last = line.cells.back();
        last.end = inEnd;
        last.right = widthOf(last.start, inEnd);
    };
    for (const auto& [runStart, runEnd, isRightToLeft] : inAnalysis.VisualRunsOf(inStart, inEnd)) {
        const size_t first = line.cells.size();
        for (UInt32 index = runStart; index < runEnd; ++index) {
            if (!inAnalysis.Is(index, Analysis::kCharacterStart))
                continue;
            if (line.cells.size() > first)
                endCell(index);
            line.cells.push_back({ index, index, 0, 0, isRightToLeft, inAnalysis.Is(index, Analysis::kClusterStart),
                index >= visibleEnd });
        }
        if (line.cells.size() == first)
            continue;
        endCell(runEnd);
        const auto run = line.cells.begin() + ptrdiff_t(first);
        if (isRightToLeft)
            std::reverse(run, line.cells.end());
        for (auto cell = run; cell != line.cells.end(); ++cell) {
            const float width = cell->right;
            cell->left = pen;
            cell->right = pen + width;
            pen += width;
        }
    }

    // Hanging white space stays outside the flush; the line's direction decides on which side.
    float visibleLeft = inAnalysis.IsRightToLeft() ? pen - line.width : 0;
    const float flush = FromFract(ControlAs<Fract>(kRunaLineFlushFactorTag, absoluteStart).value_or(0));
    line.left = lineWidth > 0 ? (lineWidth - line.width) * flush : 0;
    for (Cell& cell : line.cells) {
        cell.left += line.left - visibleLeft;
        cell.right += line.left - visibleLeft;
    }

    const LineMetrics metrics = MetricsOf(inAnalysis, inParagraph, inStart, inEnd);
    line.ascent = metrics.ascent;
    line.descent = metrics.descent;
    line.leading = metrics.leading;
    return line;
}

OpaqueRunaTextLayout::LineMetrics OpaqueRunaTextLayout::MetricsOf(const LineSlot& inSlot)
{
    const Analysis& analysis = AnalysisOf(inSlot.paragraph);
    const Paragraph& paragraph = fParagraphs[inSlot.paragraph];
    return MetricsOf(analysis, paragraph, inSlot.start - paragraph.start, inSlot.end - paragraph.start);
}

OpaqueRunaTextLayout::LineMetrics OpaqueRunaTextLayout::MetricsOf(
    const Analysis& inAnalysis, const Paragraph& inParagraph, UInt32 inStart, UInt32 inEnd) const
{
    LineMetrics metrics;
    const auto take = [&](const ResolvedStyle& inStyle) {
        metrics.ascent = std::max(metrics.ascent, inStyle.ascent);
        metrics.descent = std::max(metrics.descent, inStyle.descent);
        metrics.leading = std::max(metrics.leading, inStyle.leading);
    };
    inAnalysis.ForEachStyle(inStart, inEnd, take);
    const UInt32 absoluteStart = inParagraph.start + inStart;
    metrics.ascent = FromFixed(ControlAs<Fixed>(kRunaLineAscentTag, absoluteStart).value_or(ToFixed(metrics.ascent)));
    metrics.descent =
        FromFixed(ControlAs<Fixed>(kRunaLineDescentTag, absoluteStart).value_or(ToFixed(metrics.descent)));
    return metrics;
}

const LaidLine& OpaqueRunaTextLayout::LaidOut(const LineSlot& inSlot)
{
    const Analysis& analysis = AnalysisOf(inSlot.paragraph);
    const Paragraph& paragraph = fParagraphs[inSlot.paragraph];
    const std::pair key(inSlot.start - paragraph.start, inSlot.end - paragraph.start);
    auto& lines = paragraph.analysis->lines;
    if (const auto found = lines.find(key); found != lines.end())
        return found->second;
    return lines.emplace(key, LayOutLine(analysis, paragraph, key.first, key.second)).first->second;
}

const std::vector<OpaqueRunaTextLayout::LineSlot>& OpaqueRunaTextLayout::Lines()
{
    if (fLinesFound)
        return fLines;
    Paragraphs();
    fLines.clear();
    float baseline = 0;
    float previousBottom = 0;
    auto nextBreak = fSoftBreaks.begin();
    for (UInt32 index = 0; index < fParagraphs.size(); ++index) {
        const Paragraph& paragraph = fParagraphs[index];
        UInt32 start = paragraph.start;
        do {
            while (nextBreak != fSoftBreaks.end() && *nextBreak <= start)
                ++nextBreak;
            const UInt32 end =
                nextBreak != fSoftBreaks.end() && *nextBreak < paragraph.End() ? *nextBreak : paragraph.End();
            fLines.push_back({ index, start, end, 0 });
            // Only the metrics: a line's cells are made when something asks for them, so that a long paragraph
            // does not keep a cell for each of its characters.
            const LineMetrics line = MetricsOf(fLines.back());
            baseline = fLines.size() == 1 ? 0 : previousBottom + line.ascent;
            fLines.back().baseline = baseline;
            previousBottom = baseline + line.descent + line.leading;
            start = end;
        } while (start < paragraph.End());
    }
    fLinesFound = true;
    return fLines;
}

UInt32 OpaqueRunaTextLayout::LineAt(UInt32 inOffset)
{
    const auto& lines = Lines();
    const auto after = std::ranges::upper_bound(lines, inOffset, {}, &LineSlot::start);
    return std::max<ptrdiff_t>(after - lines.begin() - 1, 0);
}

OpaqueRunaTextLayout::LineSlot OpaqueRunaTextLayout::SlotAt(UInt32 inOffset)
{
    if (fLinesFound)
        return fLines[LineAt(inOffset)];
    // A line begins at its paragraph or at the last break inside it, and ends at the next.
    const UInt32 index = ParagraphAt(inOffset);
    const Paragraph& paragraph = fParagraphs[index];
    const auto after = std::ranges::upper_bound(fSoftBreaks, inOffset);
    const UInt32 before = after != fSoftBreaks.begin() ? *std::prev(after) : 0;
    const UInt32 start = before > paragraph.start && before < paragraph.End() ? before : paragraph.start;
    const UInt32 end = after != fSoftBreaks.end() && *after < paragraph.End() ? *after : paragraph.End();
    return { index, start, end, 0 };
}
