// Analysing a paragraph of a layout once: its directions, its items shaped by style, script and font, each unit's
// advance and its boundaries; and setting a line of it at its width from that analysis, without shaping again.

#include "Dwend/Font.h"
#include "Text/FontCatalog.h"
#include "Text/RunaLayout.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

using namespace Text;

namespace {

/// Which fonts a layout may take characters from that a style's font lacks.
struct FallbackPolicy {
    const OpaqueRunaFontFallbacks* fallbacks;
};

DwFontRef ChooseFallback(UTF32Char inCharacter, DwFontRef inFont, const void* inContext)
{
    const auto* fallbacks = static_cast<const FallbackPolicy*>(inContext)->fallbacks;
    if (fallbacks == nullptr)
        return FallbackFor(inCharacter, inFont);
    if (fallbacks->method == kRunaLastResortOnlyFallback)
        return nullptr;
    for (const RunaFontID id : fallbacks->fonts) {
        const Face* face = FaceWithID(id);
        if (face != nullptr && face->Font() != nullptr && face->Font()->GlyphFor(inCharacter) != 0)
            return face->Font();
    }
    return fallbacks->method == kRunaSequentialFallbacksExclusive ? nullptr : FallbackFor(inCharacter, inFont);
}

/// Opening an iterator reads its rules, so each thread keeps one of each kind and gives it new text.
UBreakIterator* IteratorOf(UBreakIteratorType inType)
{
    struct Iterators {
        ~Iterators()
        {
            for (UBreakIterator* iterator : byType) {
                if (iterator != nullptr)
                    ubrk_close(iterator);
            }
        }
        UBreakIterator* byType[UBRK_SENTENCE + 1] {};
    };
    thread_local Iterators sIterators;
    UBreakIterator*& iterator = sIterators.byType[inType];
    if (iterator == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        iterator = ubrk_open(inType, "", nullptr, 0, &status);
        if (U_FAILURE(status))
            iterator = nullptr;
    }
    return iterator;
}

void MarkBoundaries(const Analysis& ioAnalysis, UBreakIteratorType inType, Analysis::Flag inFlag)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto& text = ioAnalysis.text;
    UBreakIterator* iterator = IteratorOf(inType);
    if (iterator == nullptr)
        return;
    ubrk_setText(iterator, reinterpret_cast<const UChar*>(text.data()), text.size(), &status);
    if (U_FAILURE(status))
        return;
    for (SInt32 boundary = ubrk_first(iterator); boundary != UBRK_DONE; boundary = ubrk_next(iterator))
        ioAnalysis.flags[boundary] |= inFlag;
    // The iterator must not keep looking at text that goes away.
    ubrk_setText(iterator, nullptr, 0, &status);
}

void MarkBoundaries(Analysis& ioAnalysis)
{
    const UInt32 length = ioAnalysis.Length();
    ioAnalysis.flags.assign(length + 1, 0);
    for (UInt32 index = 0; index <= length; ++index) {
        if (index == length || !U16_IS_TRAIL(ioAnalysis.text[index]) || index == 0
            || !U16_IS_LEAD(ioAnalysis.text[index - 1]))
            ioAnalysis.flags[index] |= Analysis::kCharacterStart;
    }
    // Below the combining marks every character is a cluster of its own, but for a CR before an LF.
    constexpr char16_t kFirstCombiningMark = 0x0300;
    const auto& text = ioAnalysis.text;
    if (std::ranges::all_of(text, [](char16_t inUnit) { return inUnit < kFirstCombiningMark; })) {
        for (UInt32 index = 0; index <= length; ++index) {
            if (index == 0 || index == length || text[index - 1] != u'\r' || text[index] != u'\n')
                ioAnalysis.flags[index] |= Analysis::kClusterStart;
        }
    } else {
        MarkBoundaries(ioAnalysis, UBRK_CHARACTER, Analysis::kClusterStart);
    }
}

/// Puts a glyph into points, with the spacing of its style, and whole points where device metrics are asked for.
void ScaleGlyphs(const Analysis& inAnalysis, const ResolvedStyle& inStyle, bool inWholePoints, ShapedText& ioGlyphs)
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
        if (IsLineEnd(inAnalysis.text[glyph.cluster]))
            glyph.advance = 0;
    }
}

/// Gives each cluster's width to the clusters of characters inside it, evenly.
void ShareAdvances(Analysis& ioAnalysis, const Analysis::Item& inItem)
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
                return inUnit == start || ioAnalysis.Is(inUnit, Analysis::kClusterStart);
            };
            UInt32 shares = 0;
            for (UInt32 unit = start; unit < end; ++unit)
                shares += takesShare(unit);
            for (UInt32 unit = start; unit < end; ++unit) {
                if (takesShare(unit))
                    ioAnalysis.advance[unit] = widths[start - inItem.start] / shares;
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

Analysis::~Analysis()
{
    if (bidi != nullptr)
        ubidi_close(bidi);
    for (const auto& [style, generation] : styles)
        ReleaseStyle(style);
}

void Analysis::Find(Flag inFlag) const
{
    foundOnAsking |= inFlag;
    MarkBoundaries(*this, inFlag == kWordBoundary ? UBRK_WORD : UBRK_LINE, inFlag);
}

const ResolvedStyle& Analysis::StyleAt(UInt32 inOffset) const
{
    return styles[styleOf[std::min<size_t>(inOffset, styleOf.size() - 1)]].first->Resolved();
}

const Analysis& OpaqueRunaTextLayout::AnalysisOf(UInt32 inParagraph)
{
    Paragraph& paragraph = fParagraphs[inParagraph];
    if (paragraph.analysis) {
        const bool isCurrent = std::ranges::all_of(paragraph.analysis->styles,
            [](const auto& inEntry) { return inEntry.first->Generation() == inEntry.second; });
        if (isCurrent)
            return *paragraph.analysis;
        paragraph.analysis.reset();
        fLinesFound = false;
    }

    auto analysis = std::make_unique<Analysis>();
    Analysis& result = *analysis;
    const UniChar* characters = Characters() + paragraph.start;
    result.text.assign(characters, characters + paragraph.length);
    const UInt32 length = result.Length();

    for (UInt32 offset = 0; offset < std::max<UInt32>(length, 1);) {
        UInt32 runStart = 0;
        UInt32 runLength = 0;
        RunaStyle style = StyleAt(paragraph.start + offset, &runStart, &runLength);
        RetainStyle(style);
        result.styles.emplace_back(style, style->Generation());
        const UInt32 end = std::min(length, runStart + runLength - paragraph.start);
        result.styleOf.resize(std::max(end, 1u), result.styles.size() - 1);
        offset = std::max(end, offset + 1);
    }

    const auto direction = ControlAs<UInt8>(kRunaLineDirectionTag);
    const UBiDiLevel baseLevel = direction ? UBiDiLevel(*direction == kRunaRightToLeft) : UBIDI_DEFAULT_LTR;
    result.levels.assign(length, 0);
    // Nearly every paragraph is left to right throughout, and has one run in each of its lines.
    if (baseLevel == 1 || !RunsOnlyLeftToRight(result.text)) {
        UErrorCode status = U_ZERO_ERROR;
        result.bidi = ubidi_open();
        ubidi_setPara(
            result.bidi, reinterpret_cast<const UChar*>(result.text.data()), length, baseLevel, nullptr, &status);
        result.isRightToLeft = ubidi_getParaLevel(result.bidi) % 2 == 1;
        for (UInt32 index = 0; index < length; ++index)
            result.levels[index] = ubidi_getLevelAt(result.bidi, index);
    }

    MarkBoundaries(result);
    std::u16string displayed(result.text);
    std::ranges::transform(displayed, displayed.begin(), Displayed);
    result.advance.assign(length, 0);

    const auto* fallbacks = ControlAs<RunaFontFallbacks>(kRunaLineFontFallbacksTag).value_or(nullptr);
    const FallbackPolicy policy { fallbacks };
    const bool wholePoints =
        (ControlAs<UInt32>(kRunaLineLayoutOptionsTag).value_or(0) & kRunaLineUseDeviceMetricsMask) != 0;
    for (UInt32 start = 0; start < length;) {
        UInt32 end = start + 1;
        while (
            end < length && result.styleOf[end] == result.styleOf[start] && result.levels[end] == result.levels[start])
            ++end;
        const ResolvedStyle& style = result.StyleAt(start);
        const bool isRightToLeft = result.levels[start] % 2 == 1;
        const bool substitutes = fTransientFontMatching && style.substitutesFonts;
        for (const ShapeItem& shapeItem :
            Itemize(displayed, start, end, style.font, substitutes ? ChooseFallback : nullptr, &policy)) {
            Analysis::Item item { UInt32(shapeItem.start), UInt32(shapeItem.end), result.styleOf[start], isRightToLeft,
                {} };
            item.glyphs.reserve(shapeItem.end - shapeItem.start);
            ShapeInto(displayed, shapeItem, isRightToLeft, style.features, item.glyphs);
            ScaleGlyphs(result, style, wholePoints, item.glyphs);
            ShareAdvances(result, item);
            // The glyphs are kept as long as the paragraph is: a run of fewer glyphs than units gives back the rest.
            item.glyphs.shrink_to_fit();
            result.items.push_back(std::move(item));
        }
        start = end;
    }
    result.prefix.assign(length + 1, 0);
    for (UInt32 index = 0; index < length; ++index)
        result.prefix[index + 1] = result.prefix[index] + result.advance[index];

    paragraph.analysis = std::move(analysis);
    return result;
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
    const auto& text = inAnalysis.text;

    // Tabs: the room to the next stop, less what must stand before it for a centre or right stop.
    float x = 0;
    for (UInt32 index = inStart; index < inEnd; ++index) {
        if (text[index] == u'\t') {
            UInt32 segmentEnd = index + 1;
            while (segmentEnd < inEnd && text[segmentEnd] != u'\t')
                ++segmentEnd;
            const float segment = inAnalysis.Width(index + 1, segmentEnd);
            const RunaTab stop = NextTabStop(fTabs, x);
            const float position = FromFixed(stop.tabPosition);
            const RunaTabType type = stop.tabType;
            const float before = type == kRunaRightTab ? segment : type == kRunaCenterTab ? segment / 2 : 0;
            const float room = std::max(0.0f, position - x - before);
            line.extra[index - inStart] = room - inAnalysis.advance[index];
        }
        x += inAnalysis.advance[index] + line.extra[index - inStart];
    }

    UInt32 visibleEnd = inEnd;
    if ((options & kRunaLineHangSpacesMask) != 0) {
        while (visibleEnd > inStart && IsHangingSpace(text[visibleEnd - 1]))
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
            if (IsSpace(text[index]))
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

    // Cells from left to right, as the line's direction runs show them.
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* lineBidi = inAnalysis.bidi != nullptr ? ubidi_openSized(inEnd - inStart, 0, &status) : nullptr;
    if (lineBidi != nullptr && inEnd > inStart)
        ubidi_setLine(inAnalysis.bidi, inStart, inEnd, lineBidi, &status);
    SInt32 runCount = inEnd > inStart ? 1 : 0;
    if (lineBidi != nullptr)
        runCount = inEnd > inStart && U_SUCCESS(status) ? ubidi_countRuns(lineBidi, &status) : 0;
    float pen = 0;
    const auto addCell = [&](UInt32 inCellStart, UInt32 inCellEnd, bool inIsRightToLeft) {
        const float width = widthOf(inCellStart, inCellEnd);
        line.cells.push_back({ inCellStart, inCellEnd, pen, pen + width, inIsRightToLeft,
            inAnalysis.Is(inCellStart, Analysis::kClusterStart), inCellStart >= visibleEnd });
        pen += width;
    };
    for (SInt32 run = 0; run < runCount; ++run) {
        SInt32 logicalStart = 0;
        SInt32 runLength = SInt32(inEnd - inStart);
        const bool isRightToLeft =
            lineBidi != nullptr && ubidi_getVisualRun(lineBidi, run, &logicalStart, &runLength) == UBIDI_RTL;
        const UInt32 runStart = inStart + logicalStart;
        const UInt32 runEnd = runStart + runLength;
        std::vector<UInt32> starts;
        for (UInt32 index = runStart; index < runEnd; ++index) {
            if (inAnalysis.Is(index, Analysis::kCharacterStart))
                starts.push_back(index);
        }
        if (isRightToLeft)
            std::ranges::reverse(starts);
        for (const UInt32 start : starts) {
            UInt32 end = start + 1;
            while (end < runEnd && !inAnalysis.Is(end, Analysis::kCharacterStart))
                ++end;
            addCell(start, end, isRightToLeft);
        }
    }
    if (lineBidi != nullptr)
        ubidi_close(lineBidi);

    // Hanging white space stays outside the flush; the line's direction decides on which side.
    float visibleLeft = inAnalysis.isRightToLeft ? pen - line.width : 0;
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
    take(inAnalysis.StyleAt(inStart));
    for (UInt32 index = inStart + 1; index < inEnd; ++index) {
        if (inAnalysis.styleOf[index] != inAnalysis.styleOf[index - 1])
            take(inAnalysis.StyleAt(index));
    }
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
    const UInt32 start = before > paragraph.start ? before : paragraph.start;
    const UInt32 end = after != fSoftBreaks.end() && *after < paragraph.End() ? *after : paragraph.End();
    return { index, start, end, 0 };
}
