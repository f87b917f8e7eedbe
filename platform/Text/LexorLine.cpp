// Lexor lines: making them from attributed strings, truncating, justifying, measuring and drawing them.

#include "Text/LexorLine.h"

#include "Dwend/Context.h"
#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Text/LexorFont.h"

#include <Platform/KyAttributedString.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>

using namespace Text;

// Turns attributed strings into laid-out lines and derives truncated and justified lines from
// them. StyledText splits the string into runs of one TextStyle, and LayOut appends the runs of a
// range to a Line, which an LxLine then wraps. The calls that alter a line work on a copy, so an
// existing LxLine keeps its layout. Truncation first picks a range of clusters to cut and then
// replaces it with the token, if there is one.
const KyStringRef kLxFontAttributeName = KYSTR("LxFont");
const KyStringRef kLxKernAttributeName = KYSTR("LxKern");
const KyStringRef kLxUnderlineStyleAttributeName = KYSTR("LxUnderline");
const KyStringRef kLxForegroundColorFromContextAttributeName = KYSTR("LxForegroundColorFromContext");
const KyStringRef kLxTabularFiguresAttributeName = KYSTR("LxTabularFigures");

namespace {

// True counts as 1, and a missing value or one that is neither a boolean nor a number as 0. This
// lets flags be given as either booleans or numbers.
float NumberOf(KyTypeRef inValue)
{
    float number = inValue == kKyBooleanTrue;
    if (const auto value = Kybase::As<KyNumberRef>(inValue, KyNumberGetTypeID()))
        KyNumberGetValue(value, kKyNumberFloat32Type, &number);
    return number;
}

TextStyle StyleOf(KyDictionaryRef inAttributes)
{
    const auto attribute = [=](KyStringRef inName) {
        return inAttributes != nullptr ? KyDictionaryGetValue(inAttributes, inName) : nullptr;
    };
    // Without a usable font attribute, the text is set in the system face at the system size.
    const auto font = Kybase::As<LxFontRef>(attribute(kLxFontAttributeName), Kybase::TypeIDOf<LxFont>());
    return {
        .font = OpenedFont(font != nullptr ? font->face : SystemFace()),
        .size = font != nullptr ? font->size : float(kSystemFontSize),
        .kern = NumberOf(attribute(kLxKernAttributeName)),
        .isUnderlined = NumberOf(attribute(kLxUnderlineStyleAttributeName)) != 0,
        .usesContextColor = NumberOf(attribute(kLxForegroundColorFromContextAttributeName)) != 0,
        .hasTabularFigures = NumberOf(attribute(kLxTabularFiguresAttributeName)) != 0,
    };
}

// A missing token takes no room, so callers need not test for one.
double WidthOf(LxLineRef inLine)
{
    return inLine != nullptr ? inLine->line.Width() : 0;
}

// The line must not be null. A width of NaN never fits.
bool Fits(LxLineRef inLine, double inWidth)
{
    return inLine->line.Width() <= inWidth;
}

/// The range to cut so that the rest fits. Clusters are kept from the side, or the narrower side, that stays.
KyRange RangeToCut(const Line& inLine, double inRoom, LxLineTruncationType inType)
{
    const std::vector<Line::Cluster> clusters = inLine.Clusters();
    size_t first = 0;
    size_t end = clusters.size();
    double head = 0;
    double tail = 0;
    // At least one cluster is always left to cut, even if all would fit. Take five clusters of
    // width 10 and a room of 25: cutting at the end keeps the first two, cutting in the middle
    // keeps the first and the last, as a third would need 30.
    while (end - first > 1) {
        // In the middle case a tie goes to the head, so the first cluster is tried before the
        // last.
        const bool keepsHead = inType == kLxLineTruncationMiddle ? head <= tail : inType != kLxLineTruncationStart;
        const double width = clusters[keepsHead ? first : end - 1].width;
        if (!(head + tail + width <= inRoom))
            break;
        (keepsHead ? head : tail) += width;
        keepsHead ? ++first : --end;
    }
    const KyRange& range = inLine.Range();
    // An index past the last cluster stands for the end of the line's range, which makes the cut
    // reach the end of the text. For a line without clusters the cut is empty.
    const auto locationOf = [&](size_t inIndex) {
        return inIndex < clusters.size() ? clusters[inIndex].location : range.location + range.length;
    };
    return { locationOf(first), locationOf(end) - locationOf(first) };
}

// A null token removes the range and puts nothing in its place.
LxLineRef CreateReplacing(LxLineRef inLine, const KyRange& inRange, LxLineRef inToken)
{
    Line line = inLine->line;
    line.Replace(inRange, inToken != nullptr ? &inToken->line : nullptr);
    return Kybase::New<LxLine>(std::move(line));
}

}

StyledText::StyledText(KyAttributedStringRef inString)
    : fCharacters(Kybase::View(KyAttributedStringGetString(inString)))
{
    for (KyIndex index = 0; index < KyIndex(fCharacters.size());) {
        // Preset to the rest of the string, so that the style covers all of it if the lookup
        // leaves the range alone.
        KyRange run { index, KyIndex(fCharacters.size()) - index };
        const TextStyle style = StyleOf(KyAttributedStringGetAttributes(inString, index, &run));
        // Moves on by at least one character, so an empty run cannot stall the loop. Each run is
        // stored by its end only; its start is the end of the one before.
        index = std::max(index + 1, run.location + run.length);
        fRuns.push_back({ index, style });
    }
}

Line StyledText::LayOut(KyIndex inStart, KyIndex inEnd) const
{
    Line line;
    // inStart serves as the cursor. With runs ending at 4 and 10, laying out 2 to 7 appends 2 to 4
    // and then 4 to 7. Runs that end before the start, or follow inEnd, give no text and are
    // skipped.
    for (const auto& [runEnd, style] : fRuns) {
        const KyIndex end = std::min(runEnd, inEnd);
        if (end <= inStart)
            continue;
        line.Append(style, std::u16string_view(fCharacters).substr(inStart, end - inStart), inStart);
        inStart = end;
    }
    return line;
}

LxLineRef LxLineCreateWithAttributedString(KyAttributedStringRef inString)
try {
    if (inString == nullptr)
        return nullptr;
    const StyledText text(inString);
    return Kybase::New<LxLine>(text.LayOut(0, text.Characters().size()));
}
PX_CATCH(nullptr)

LxLineRef LxLineCreateTruncatedLine(LxLineRef inLine, double inWidth, LxLineTruncationType inType, LxLineRef inToken)
try {
    // A line that already fits is returned itself with another reference, not copied.
    if (inLine == nullptr || Fits(inLine, inWidth))
        return Retained(inLine).Leak();
    const double room = inWidth - WidthOf(inToken);
    // A token wider than the whole width leaves negative room, and no line is made.
    return room >= 0 ? CreateReplacing(inLine, RangeToCut(inLine->line, room, inType), inToken) : nullptr;
}
PX_CATCH(nullptr)

LxLineRef LxLineCreateTruncatedLineWithTokenCallback(
    LxLineRef inLine, double inWidth, LxLineTruncationType inType, LxLineTokenCallback inCallback, void* inInfo)
try {
    if (inLine == nullptr || inCallback == nullptr || Fits(inLine, inWidth))
        return LxLineCreateTruncatedLine(inLine, inWidth, inType, nullptr);
    // The callback needs the cut to make its token, but the cut depends on the token's width. The
    // first cut therefore assumes a token of no width. With five clusters of 10 and a width of 30,
    // cutting at the end removes two; a token 12 wide leaves room for only one cluster, so four
    // are cut and the callback is asked again for a token that matches them.
    KyRange cut = RangeToCut(inLine->line, inWidth, inType);
    auto token = Adopted(inCallback(cut, inInfo));
    if (const KyRange wider = RangeToCut(inLine->line, inWidth - WidthOf(token), inType); wider.length != cut.length) {
        cut = wider;
        token = Adopted(inCallback(cut, inInfo));
    }
    return WidthOf(token) <= inWidth ? CreateReplacing(inLine, cut, token) : nullptr;
}
PX_CATCH(nullptr)

LxLineRef LxLineCreateJustifiedLine(LxLineRef inLine, float inFactor, double inWidth)
try {
    if (inLine == nullptr || !std::isfinite(inWidth) || inWidth <= 0)
        return nullptr;
    Line line = inLine->line;
    // Must come before the width is read, since the extra is reckoned from the line with its
    // trailing space hung.
    line.HangTrailingSpace();
    const double extra = inWidth - line.Width();
    // A line that is too long is shrunk by the full excess whatever the factor; only stretching is
    // scaled. At a width of 200 and a factor of 0.5, a line of 180 gains 10 and a line of 210
    // loses 10.
    line.Justify(extra < 0 ? extra : extra * Dwend::Unit(inFactor));
    return Kybase::New<LxLine>(std::move(line));
}
PX_CATCH(nullptr)

double LxLineGetTypographicBounds(
    LxLineRef inLine, KyRange inRange, float* outAscent, float* outDescent, float* outLeading)
try {
    const LineMetrics metrics = inLine != nullptr ? inLine->line.Metrics() : LineMetrics();
    StoreIfWanted(outAscent, metrics.ascent);
    StoreIfWanted(outDescent, metrics.descent);
    StoreIfWanted(outLeading, metrics.leading);
    // Only the width follows the range, and an empty range means the whole line. Ascent, descent
    // and leading are always those of the whole line.
    return inLine != nullptr && inRange.length > 0 ? inLine->line.Width(inRange) : WidthOf(inLine);
}
PX_CATCH(double {})

double LxLineGetPenOffsetForFlush(LxLineRef inLine, float inFactor, double inWidth)
try {
    // Trailing space is left out so that the visible text is what gets aligned: 150 of text in 200
    // at a factor of 0.5 starts at 25. Text wider than the width gives a negative offset.
    return inLine != nullptr && inFactor > 0
        ? (inWidth - inLine->line.WidthWithoutTrailingSpace()) * Dwend::Unit(inFactor)
        : 0;
}
PX_CATCH(double {})

KyRange LxLineGetStringRange(LxLineRef inLine)
try {
    return inLine != nullptr ? inLine->line.Range() : KyRange {};
}
PX_CATCH(KyRange {})

void LxLineDraw(LxLineRef inLine, DwContextRef inContext)
try {
    if (inLine == nullptr || inContext == nullptr)
        return;
    inLine->line.Draw(inContext);
    // Done after drawing, so that text drawn next continues where this line ends. The advance
    // includes trailing space.
    inContext->AdvanceText(float(inLine->line.Width()));
}
PX_CATCH()
