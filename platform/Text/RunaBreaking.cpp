// Breaking a layout's paragraphs into lines of a width, from the analysis: each line costs what it holds.

#include "Dwend/Font.h"
#include "Text/Lookups.h"
#include "Text/RunaLayout.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"

using namespace Text;

namespace {

struct Break {
    UInt32 offset;
    bool isInWord;
};

/// The widest advance a tab may take: to the next stop.
float TabRoom(const OpaqueRunaTextLayout& inLayout, float inX)
{
    return FromFixed(NextTabStop(inLayout.fTabs, inX).tabPosition) - inX;
}

/// The longest line from a paragraph offset that fits: white space may hang past the width.
Break FindBreak(const OpaqueRunaTextLayout& inLayout, const Analysis& inAnalysis, UInt32 inStart, float inWidth)
{
    const UInt32 length = inAnalysis.Length();
    const auto text = [&](UInt32 inOffset) { return inAnalysis.Unit(inOffset); };
    UInt32 lastCluster = inStart;
    float x = 0;
    for (UInt32 index = inStart; index < length; ++index) {
        if (IsLineEnd(text(index)))
            return { length, false };
        if (index > inStart && inAnalysis.Is(index, Analysis::kClusterStart))
            lastCluster = index;
        const float advance = text(index) == u'\t' ? TabRoom(inLayout, x) : inAnalysis.Advance(index);
        if (!IsHangingSpace(text(index)) && x + advance > inWidth && inWidth > 0) {
            // Only a line that does not fit looks for its breaks.
            for (UInt32 last = index; last > inStart; --last) {
                if (inAnalysis.Is(last, Analysis::kLineBreak))
                    return { last, false };
            }
            return { lastCluster, true };
        }
        x += advance;
    }
    return { length, false };
}

/// Room that a measured line leaves below the width: breaking adds the advances up a unit at a time in single
/// precision, each rounding by at most a few parts in a hundred million of the sum, and shares a cluster's advance
/// among its characters.
constexpr double kMeasuredRoom = 0.5;
constexpr double kRoundingRoomPerUnit = 1e-6;
/// The most characters measured to see whether they fit: more than the widest line holds.
constexpr UInt32 kMeasuredUnits = 2048;
/// The longest paragraph whose lines are broken from the measures of its words: each line reads it whole, to know
/// that it is plain text. A longer one is analysed in pieces.
constexpr UInt32 kLongestMeasuredParagraph = 4096;

/// Whether printable Basic Latin characters in the style's font fit the width with room to spare, each as wide as
/// shaping may set it with the room the style adds after it, rounded as the glyph's advance would be: the widest
/// advance rounds to at least what any narrower one does.
bool FitsByAdvances(
    const ResolvedStyle& inStyle, std::u16string_view inShown, double inWidth, bool inWholePoints, double inRoom)
{
    // A width or a glyph that the style imposes is not the glyphs' own.
    if (inStyle.imposedWidth > 0 || (inStyle.glyph && *inStyle.glyph != 0))
        return false;
    const std::optional<BasicLatinWidths>& widest = WidestBasicLatinWidths(inStyle.font);
    if (!widest)
        return false;
    const float after = inStyle.spacing + inStyle.tracking;
    double width = 0;
    for (const char16_t unit : inShown) {
        const float advance = (*widest)[unit] * inStyle.size + after;
        // A glyph that moves the pen back does not bring the line's reach back with it, so the sum only grows: a
        // long paragraph is known not to fit once part of it does not.
        width += std::max(0.0f, inWholePoints ? std::round(advance) : advance);
        if (!(width + inRoom <= inWidth))
            return false;
    }
    return width + inRoom <= inWidth;
}

/// The characters of a paragraph before the line end that may close it.
UInt32 ShownLength(const UniChar* inText, UInt32 inLength)
{
    if (inLength == 0 || !IsLineEnd(inText[inLength - 1]))
        return inLength;
    return inLength - (inLength > 1 && inText[inLength - 2] == u'\r' && inText[inLength - 1] == u'\n' ? 2 : 1);
}

/// Whether a font has a glyph for each of the characters.
bool HasGlyphsOf(DwFontRef inFont, std::u16string_view inShown)
{
    return inFont->HasEveryPrintableBasicLatin()
        || std::ranges::none_of(inShown, [&](char16_t inUnit) { return inFont->GlyphFor(inUnit) == 0; });
}

/// Whether characters in one style fit the width on one line: they are printable Basic Latin, save the line end that
/// may close them, in the style's font, and each taken as wide as the font's widest glyph among those characters,
/// with the room the style adds after it, fits, or, measured by their glyphs' own advances and the most that shaping
/// may add to each, or else from the words kept as breaking would measure them, they fit with room to spare. Only as
/// many characters are read as could be measured.
bool FitsUnbroken(
    const ResolvedStyle& inStyle, const UniChar* inText, UInt32 inLength, float inWidth, bool inWholePoints)
{
    if (inStyle.font == nullptr || !inStyle.features.empty())
        return false;
    // Rounding to whole points adds at most half a point to each.
    constexpr float kRoundingRoom = 0.5f;
    const float glyph =
        inStyle.imposedWidth > 0 ? inStyle.imposedWidth : inStyle.font->WidestBasicLatinAdvance() * inStyle.size;
    const double widest =
        glyph + std::max(0.0f, inStyle.spacing + inStyle.tracking) + (inWholePoints ? kRoundingRoom : 0);
    const UInt32 shown = ShownLength(inText, inLength);
    // However wide each of them is set, this many fit.
    const bool fitsByBound = shown <= inWidth / widest;
    if (!fitsByBound && shown > kMeasuredUnits)
        return false;
    if (!DwFont::AllPrintableBasicLatin({ reinterpret_cast<const char16_t*>(inText), shown }))
        return false;
    if (!HasGlyphsOf(inStyle.font, { reinterpret_cast<const char16_t*>(inText), shown }))
        return false;
    if (fitsByBound)
        return true;
    // The line end is shaped as a space, which must be in the font too for the text to stay one item.
    if (shown < inLength && !HasGlyphsOf(inStyle.font, u" "))
        return false;
    const double room = kMeasuredRoom + kRoundingRoomPerUnit * inLength * inWidth;
    if (FitsByAdvances(inStyle, { reinterpret_cast<const char16_t*>(inText), shown }, inWidth, inWholePoints, room))
        return true;
    const std::optional<double> reach =
        PlainTextReach(inStyle, { reinterpret_cast<const char16_t*>(inText), inLength }, inWholePoints, inWidth);
    return reach && *reach + room <= inWidth;
}

/// Whether a unit is a letter or digit of Basic Latin, a space, a return or a line feed: between such units a line
/// breaks only after spaces before a letter or digit, and after a line end.
bool IsPlainBreakingUnit(char16_t inUnit)
{
    return (inUnit >= u'a' && inUnit <= u'z') || (inUnit >= u'A' && inUnit <= u'Z')
        || (inUnit >= u'0' && inUnit <= u'9') || inUnit == u' ' || inUnit == u'\r' || inUnit == u'\n';
}

bool SetsWholePoints(const OpaqueRunaTextLayout& inLayout)
{
    return (inLayout.ControlAs<UInt32>(kRunaLineLayoutOptionsTag).value_or(0) & kRunaLineUseDeviceMetricsMask) != 0;
}

/// The style of a stretch of a layout in one style run laid out left to right, or none.
const ResolvedStyle* OneLeftToRightStyle(OpaqueRunaTextLayout& ioLayout, UInt32 inStart, UInt32 inEnd)
{
    UInt32 runStart = 0;
    UInt32 runLength = 0;
    const ResolvedStyle& style = ioLayout.StyleAt(inStart, &runStart, &runLength)->Resolved();
    const bool isOneRun = ioLayout.fRuns.empty() || (runStart <= inStart && inEnd <= runStart + runLength);
    const auto direction = ioLayout.ControlAs<UInt8>(kRunaLineDirectionTag);
    return isOneRun && !(direction && *direction == kRunaRightToLeft) ? &style : nullptr;
}

/// Whether a paragraph of one style run, laid out left to right, surely fits the width on one line, as above. Such a
/// paragraph is not shaped until it is drawn or asked about.
bool SurelyFits(OpaqueRunaTextLayout& ioLayout, UInt32 inStart, UInt32 inEnd, float inWidth)
{
    if (inWidth <= 0)
        return true;
    const ResolvedStyle* style = OneLeftToRightStyle(ioLayout, inStart, inEnd);
    return style != nullptr
        && FitsUnbroken(*style, ioLayout.Characters() + inStart, inEnd - inStart, inWidth, SetsWholePoints(ioLayout));
}

/// Where a line of a paragraph of one style run of plain text, laid out left to right, surely ends when broken from
/// an offset, from the words kept, or none. Such a paragraph is not shaped until it is drawn or asked about.
std::optional<UInt32> SurelyEnds(
    OpaqueRunaTextLayout& ioLayout, UInt32 inStart, UInt32 inEnd, UInt32 inLineStart, float inWidth)
{
    const ResolvedStyle* style = OneLeftToRightStyle(ioLayout, inStart, inEnd);
    if (inWidth <= 0 || inEnd - inStart > kLongestMeasuredParagraph || style == nullptr || style->font == nullptr)
        return std::nullopt;
    const std::u16string_view paragraph(
        reinterpret_cast<const char16_t*>(ioLayout.Characters()) + inStart, inEnd - inStart);
    const std::u16string_view shown =
        paragraph.substr(0, ShownLength(ioLayout.Characters() + inStart, inEnd - inStart));
    if (!std::ranges::all_of(paragraph, IsPlainBreakingUnit) || !HasGlyphsOf(style->font, shown)
        || (shown.size() < paragraph.size() && !HasGlyphsOf(style->font, u" ")))
        return std::nullopt;
    const double room = kMeasuredRoom + kRoundingRoomPerUnit * (inEnd - inLineStart) * inWidth;
    const std::optional<size_t> end =
        PlainTextLineEnd(*style, paragraph, inLineStart - inStart, SetsWholePoints(ioLayout), inWidth, room);
    return end ? std::optional(inStart + UInt32(*end)) : std::nullopt;
}

/// Keeps a break, in order, unless it is already kept.
void KeepBreak(OpaqueRunaTextLayout& ioLayout, UInt32 inOffset)
{
    auto& breaks = ioLayout.fSoftBreaks;
    const auto place = std::ranges::lower_bound(breaks, inOffset);
    if (place == breaks.end() || *place != inOffset) {
        breaks.insert(place, inOffset);
        ioLayout.BreaksChanged();
    }
}

void ClearBreaks(OpaqueRunaTextLayout& ioLayout, UInt32 inStart, UInt32 inEnd)
{
    const auto erased =
        std::erase_if(ioLayout.fSoftBreaks, [&](UInt32 inBreak) { return inBreak >= inStart && inBreak < inEnd; });
    if (erased > 0)
        ioLayout.BreaksChanged();
}

/// Breaks one line from an offset, which must lie in the layout's text.
Break BreakOne(OpaqueRunaTextLayout& ioLayout, UInt32 inLineStart, float inWidth)
{
    const UInt32 index = ioLayout.ParagraphAt(inLineStart);
    const UInt32 paragraphStart = ioLayout.Paragraphs()[index].start;
    const UInt32 paragraphEnd = ioLayout.Paragraphs()[index].End();
    // A paragraph that did not surely fit is measured from its first line on.
    if (inLineStart == paragraphStart && SurelyFits(ioLayout, inLineStart, paragraphEnd, inWidth))
        return { paragraphEnd, false };
    if (const std::optional<UInt32> end = SurelyEnds(ioLayout, paragraphStart, paragraphEnd, inLineStart, inWidth))
        return { *end, false };
    const Analysis& analysis = ioLayout.AnalysisOf(index);
    const Break found = FindBreak(ioLayout, analysis, inLineStart - paragraphStart, inWidth);
    return { found.offset + paragraphStart, found.isInWord };
}

float WidthFor(const OpaqueRunaTextLayout& inLayout, RunaTextMeasurement inWidth, UInt32 inLineStart)
{
    return FromFixed(inWidth != 0 ? inWidth : inLayout.ControlAs<Fixed>(kRunaLineWidthTag, inLineStart).value_or(0));
}

/// The range a batch call covers, with the values that mean all of it.
std::pair<UInt32, UInt32> RangeOf(const OpaqueRunaTextLayout& inLayout, UInt32 inStart, UInt32 inLength)
{
    const UInt32 start = inStart == kRunaFromTextBeginning ? inLayout.Start() : inStart;
    const UInt32 length = inLength == kRunaToTextEnd && inLayout.Holds(start) ? inLayout.End() - start : inLength;
    return { start, length };
}

/// Breaks a range into lines, keeping the breaks, and calls the function for each line.
template<typename Function>
OSStatus BreakRange(
    RunaTextLayout ioLayout, UInt32 inStart, UInt32 inLength, RunaTextMeasurement inWidth, Function inEachLine)
{
    if (!IsLayout(ioLayout))
        return kRunaInvalidTextLayoutErr;
    const auto [start, length] = RangeOf(*ioLayout, inStart, inLength);
    if (!HoldsRange(ioLayout, start, length))
        return kRunaInvalidTextRangeErr;
    const UInt32 end = start + length;
    ClearBreaks(*ioLayout, start + 1, end);
    UInt32 lineStart = start;
    do {
        Break found = BreakOne(*ioLayout, lineStart, WidthFor(*ioLayout, inWidth, lineStart));
        if (found.offset == lineStart && lineStart < ioLayout->End()) {
            UniCharArrayOffset next = lineStart;
            RunaNextCursorPosition(ioLayout, lineStart, kRunaByCharacterCluster, &next);
            found.offset = std::max(next, lineStart + 1);
        }
        const UInt32 paragraphEnd = ioLayout->Paragraphs()[ioLayout->ParagraphAt(lineStart)].End();
        if (found.offset < paragraphEnd && found.offset < end)
            KeepBreak(*ioLayout, found.offset);
        if (const OSStatus status = inEachLine(lineStart, found); status != noErr)
            return status;
        lineStart = found.offset;
    } while (lineStart < end);
    return noErr;
}

}

OSStatus RunaBreakLine(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, RunaTextMeasurement iLineWidth,
    Boolean iUseAsSoftLineBreak, UniCharArrayOffset* oLineBreak)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (!iTextLayout->Holds(iLineStart))
        return kRunaInvalidTextRangeErr;
    const float width = WidthFor(*iTextLayout, iLineWidth, iLineStart);
    if (width < 0)
        return paramErr;
    const Break found = BreakOne(*iTextLayout, iLineStart, width);
    const UInt32 paragraphEnd = iTextLayout->Paragraphs()[iTextLayout->ParagraphAt(iLineStart)].End();
    if (iUseAsSoftLineBreak && found.offset > iLineStart) {
        // A break of an earlier breaking inside the line would cut it again, also where the paragraph ends it.
        const bool endsAtBreak = found.offset < paragraphEnd;
        ClearBreaks(*iTextLayout, iLineStart + 1, found.offset + (endsAtBreak ? 1 : 0));
        if (endsAtBreak)
            KeepBreak(*iTextLayout, found.offset);
    }
    StoreIfWanted(oLineBreak, found.offset);
    return found.isInWord ? kRunaLineBreakInWord : noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaBatchBreakLines(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength,
    RunaTextMeasurement iLineWidth, ItemCount* oBreakCount)
try {
    ItemCount breaks = 0;
    const OSStatus status =
        BreakRange(iTextLayout, iRangeStart, iRangeLength, iLineWidth, [&](UInt32, const Break& inBreak) {
            const auto& soft = iTextLayout->fSoftBreaks;
            breaks += inBreak.offset < iTextLayout->End() && std::ranges::binary_search(soft, inBreak.offset);
            return noErr;
        });
    StoreIfWanted(oBreakCount, breaks);
    return status;
}
PX_CATCH(memFullErr)

OSStatus RunaLineBreakEngine(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength,
    RunaLineBreakPB* ioParams, RunaLineBreakProcPtr iCallback, void* iRefCon)
try {
    if (ioParams == nullptr || iCallback == nullptr)
        return paramErr;
    ItemCount count = 0;
    bool stopped = false;
    const OSStatus status = BreakRange(iTextLayout, iRangeStart, iRangeLength, ioParams->iTargetLineWidth,
        [&](UInt32 inLineStart, const Break& inBreak) -> OSStatus {
            ioParams->oLineStart = inLineStart;
            ioParams->oLineEnd = inBreak.offset;
            ioParams->oLineCount = ++count;
            ioParams->oBreakUnit = inBreak.isInWord ? kRunaByCharacter : kRunaByWord;
            // Measures that no control sets come from the paragraph's analysis, which may be made only now: a
            // failure to make it fails the breaking, so that no line is reported with measures it does not have.
            if ((ioParams->iDataRequestMask & kRunaLineBreakWantsAscentAndDescent) != 0) {
                for (const auto& [tag, measure] : { std::pair { kRunaLineAscentTag, &ioParams->oLineAscent },
                         std::pair { kRunaLineDescentTag, &ioParams->oLineDescent } })
                    if (const OSStatus status =
                            RunaGetLineControl(iTextLayout, inLineStart, tag, sizeof(Fixed), measure, nullptr);
                        status != noErr && status != kRunaNotSetErr)
                        return status;
            }
            if (iCallback(ioParams, iRefCon) == noErr)
                return noErr;
            stopped = true;
            return kRunaLineBreakStoppedErr;
        });
    return stopped ? kRunaLineBreakStoppedErr : status;
}
PX_CATCH(memFullErr)

OSStatus RunaSetSoftLineBreak(RunaTextLayout iTextLayout, UniCharArrayOffset iLineBreak)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (!iTextLayout->Holds(iLineBreak))
        return kRunaInvalidTextRangeErr;
    // A break at the end is kept too: a caller marks with it a text that it lays out as one line.
    if (iLineBreak > iTextLayout->Start())
        KeepBreak(*iTextLayout, iLineBreak);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaGetSoftLineBreaks(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength,
    ItemCount iMaximumBreaks, UniCharArrayOffset oBreaks[], ItemCount* oBreakCount)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    const auto [start, length] = RangeOf(*iTextLayout, iRangeStart, iRangeLength);
    if (!HoldsRange(iTextLayout, start, length))
        return kRunaInvalidTextRangeErr;
    ItemCount count = 0;
    for (const UInt32 offset : iTextLayout->fSoftBreaks) {
        if (offset < start || offset > start + length)
            continue;
        if (oBreaks != nullptr && count < iMaximumBreaks)
            oBreaks[count] = offset;
        ++count;
    }
    StoreIfWanted(oBreakCount, oBreaks != nullptr ? std::min(count, iMaximumBreaks) : count);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaClearSoftLineBreaks(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    const auto [start, length] = RangeOf(*iTextLayout, iRangeStart, iRangeLength);
    if (!HoldsRange(iTextLayout, start, length))
        return kRunaInvalidTextRangeErr;
    ClearBreaks(*iTextLayout, start, start + length + 1);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean RunaStyleSurelyFitsOneLine(RunaStyle iStyle, const UniChar iText[], UniCharCount iLength,
    RunaTextMeasurement iLineWidth, RunaLineLayoutOptions iOptions, RunaTextMeasurement* oAscent,
    RunaTextMeasurement* oDescent)
try {
    if (!IsStyle(iStyle) || (iText == nullptr && iLength != 0) || iLineWidth <= 0)
        return false;
    const ResolvedStyle& style = iStyle->Resolved();
    const bool wholePoints = (iOptions & kRunaLineUseDeviceMetricsMask) != 0;
    if (!FitsUnbroken(style, iText, UInt32(iLength), FromFixed(iLineWidth), wholePoints))
        return false;
    StoreIfWanted(oAscent, ToFixed(style.ascent));
    StoreIfWanted(oDescent, ToFixed(style.descent));
    return true;
}
PX_CATCH(Boolean { false })
