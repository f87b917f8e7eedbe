// Legacy text laid out by script: line breaks, pixels and offsets, words, highlight segments and display order.

#include <Platform/ScriptLayout.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>

#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"
#include "System/Text/FontText.h"
#include "System/Text/ScriptSystems.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace Unicode = Kybase::Unicode;

namespace {

constexpr int kFixedShift = 16;
// What PixelToChar reports as the remaining width when the pixel falls inside the text.
constexpr Fixed kFixedMinusOne = -(1 << kFixedShift);
constexpr SInt16 kRightToLeft = -1;

// Drops the fraction towards minus infinity: 1.75 gives 1 and -0.5 gives -1.
constexpr SInt16 ToShort(Fixed inValue)
{
    return static_cast<SInt16>(inValue >> kFixedShift);
}

// Shifting as unsigned keeps negative values well defined. The value has to fit in 16 signed bits,
// because the upper half is shifted out.
constexpr Fixed ToFixed(SInt32 inValue)
{
    return static_cast<Fixed>(static_cast<UInt32>(inValue) << kFixedShift);
}

// Control characters such as tab and return count as blanks too.
bool IsBlankByte(UInt8 inByte)
{
    return inByte <= ' ';
}

/// Width of the first inLength bytes in the current port's font.
SInt32 PrefixWidth(const void* inText, SInt32 inLength)
{
    // TextWidth takes a 16-bit length, so a longer prefix measures as its first 32767 bytes.
    return inLength <= 0 ? 0 : TextWidth(inText, 0, static_cast<SInt16>(std::min<SInt32>(inLength, INT16_MAX)));
}

/// The extra pixels that inSlop puts before an offset: it is spread evenly over the blanks.
SInt32 SlopBefore(const UInt8* inText, SInt32 inLength, Fixed inSlop, SInt32 inOffset)
{
    if (inSlop == 0)
        return 0;
    const auto blanks = std::count_if(inText, inText + inLength, IsBlankByte);
    if (blanks == 0)
        return 0;
    // A blank counts once the offset is past it, so the extra pixels widen the blank itself.
    const auto before = std::count_if(inText, inText + std::clamp<SInt32>(inOffset, 0, inLength), IsBlankByte);
    return static_cast<SInt32>((static_cast<SInt64>(inSlop) * before / blanks) >> kFixedShift);
}

/// A width scaled by the ratio's h parts, to the nearest pixel; a ratio with a zero part is 1:1.
SInt32 ScaledWidth(SInt32 inWidth, Point inNumerator, Point inDenominator)
{
    if (inNumerator.h == 0 || inDenominator.h == 0 || inNumerator.h == inDenominator.h)
        return inWidth;
    // The product is made in 64 bits, and half the denominator is added away from zero before the
    // division: a width of 5 at 1:2 gives 3, and -5 gives -3.
    const SInt64 scaled = static_cast<SInt64>(inWidth) * inNumerator.h;
    const SInt64 half = std::abs(inDenominator.h) / 2;
    return static_cast<SInt32>((scaled + (scaled >= 0 ? half : -half)) / inDenominator.h);
}

/// Where an offset of a segment is drawn: its scaled width before it and the slop of the blanks before it.
SInt32 PositionOf(
    const UInt8* inText, SInt32 inLength, Fixed inSlop, SInt32 inOffset, Point inNumerator, Point inDenominator)
{
    return ScaledWidth(PrefixWidth(inText, inOffset), inNumerator, inDenominator)
        + SlopBefore(inText, inLength, inSlop, inOffset);
}

/// A segment of a script written right to left, whose characters show in display order. Offsets are the bytes'.
class RightToLeftSegment {
public:
    // Builds the layout that the other methods read. Characters are stored in the order of their
    // bytes, while their left and right edges come from walking the display order from the left
    // with fWidth as a pen.
    RightToLeftSegment(const UInt8* inText, SInt32 inLength, Fixed inSlop, Point inNumerator, Point inDenominator)
    {
        const FontText::Characters characters = FontText::Decode({ inText, static_cast<size_t>(inLength) });
        const FontText::Display display = FontText::DisplayOf(characters);
        fCharacters.resize(characters.Count());
        for (size_t index = 0; index < fCharacters.size(); ++index) {
            Character& character = fCharacters[index];
            character.start = characters.byteStarts[index];
            // The list of byte starts has one entry more than there are characters, which gives
            // the last one its end.
            character.end = characters.byteStarts[index + 1];
            character.isRightToLeft = display.isRightToLeft[index];
        }
        for (const size_t index : display.leftToRight) {
            Character& character = fCharacters[index];
            const auto size = static_cast<SInt16>(character.end - character.start);
            character.left = fWidth;
            // Each width is scaled and rounded alone, so the total can differ from scaling the
            // whole text; callers take it from Width. A character's slop is the difference between
            // the shares at its two ends, so 10 pixels over three blanks widen them by 3, 3 and 4.
            fWidth +=
                ScaledWidth(TextWidth(inText, static_cast<SInt16>(character.start), size), inNumerator, inDenominator)
                + SlopBefore(inText, inLength, inSlop, character.end)
                - SlopBefore(inText, inLength, inSlop, character.start);
            character.right = fWidth;
        }
        fLength = inLength;
        fLeftToRight = display.leftToRight;
    }

    SInt32 Width() const { return fWidth; }

    /// The caret of an offset. Where the characters on its two sides run in different directions, direction -1
    /// takes the edge of the right-to-left one, 0 that of the left-to-right one, and any other the leading edge of
    /// the character that starts at the offset.
    SInt32 CaretOf(SInt32 inOffset, SInt16 inDirection) const
    {
        if (fCharacters.empty())
            return 0;
        // An offset in the middle of a two-byte character finds that character, so its caret is
        // that of the character's start.
        const size_t after = IndexAt(inOffset);
        if (after == 0)
            return Leading(fCharacters.front());
        if (after == fCharacters.size())
            return Trailing(fCharacters.back());
        const Character& next = fCharacters[after];
        const Character& previous = fCharacters[after - 1];
        // Between characters of one direction there is a single caret, so the direction parameter
        // matters only at a change of direction.
        if (next.isRightToLeft == previous.isRightToLeft || (inDirection != 0 && inDirection != kRightToLeft))
            return Leading(next);
        const bool wantsRightToLeft = inDirection == kRightToLeft;
        // With a left-to-right character before the offset and a right-to-left one after it, -1
        // gives the right edge of the later one and 0 gives the right edge of the earlier one.
        return next.isRightToLeft == wantsRightToLeft ? Leading(next) : Trailing(previous);
    }

    struct Hit {
        SInt32 offset;
        bool isLeadingEdge;
    };

    /// The offset nearest to a position inside the segment: the leading edge of a character when the position is
    /// in its leading half.
    Hit HitAt(Fixed inPixel) const
    {
        // Only right edges are compared, in display order. A position left of the segment
        // therefore takes the leftmost character, and characters without width are passed over.
        const auto found = std::ranges::find_if(
            fLeftToRight, [&](size_t inIndex) { return ToFixed(fCharacters[inIndex].right) > inPixel; });
        const Character& character = fCharacters[found != fLeftToRight.end() ? *found : fLeftToRight.back()];
        // The exact middle counts as the right half.
        const bool isLeftHalf = inPixel - ToFixed(character.left) < ToFixed(character.right) - inPixel;
        // The leading half is the left one for left-to-right characters and the right one for the
        // others. A right-to-left character over pixels 10 to 20 hit at 17 gives its start and a
        // leading edge.
        if (isLeftHalf != character.isRightToLeft)
            return { character.start, true };
        return { character.end, false };
    }

    /// Each character where CaretOf puts its left edge.
    template<typename Draw>
    void ForEachCharacter(Draw inDraw) const
    {
        // The characters come in the order of their bytes, so the left edges may jump about.
        for (const Character& character : fCharacters)
            inDraw(character.start, character.end - character.start, character.left);
    }

    /// Up to three pairs of offsets whose carets (direction 1) are the two ends of stretches that show the bytes
    /// inFirst...inSecond, from left to right; the last pair takes in whatever lies beyond a third stretch.
    void Highlight(SInt32 inFirst, SInt32 inSecond, OffsetTable outOffsets) const
    {
        struct Stretch {
            SInt32 left, right, start, end;
        };
        std::vector<Stretch> stretches;
        const Character* previous = nullptr;
        for (const size_t index : fLeftToRight) {
            const Character& character = fCharacters[index];
            const bool isSelected = character.start >= inFirst && character.end <= inSecond;
            // From left to right the offsets climb in left-to-right text and fall in right-to-left
            // text, so the edge that must match depends on the direction.
            const bool continues = previous != nullptr && previous->isRightToLeft == character.isRightToLeft
                && (character.isRightToLeft ? character.end == previous->start : character.start == previous->end);
            // Equal right edges show that the previous character belongs to the last stretch.
            // Without this test a selected character could join a stretch across unselected ones.
            if (isSelected && continues && !stretches.empty() && stretches.back().right == previous->right) {
                Stretch& stretch = stretches.back();
                stretch = { stretch.left, character.right, std::min(stretch.start, character.start),
                    std::max(stretch.end, character.end) };
            } else if (isSelected) {
                stretches.push_back({ character.left, character.right, character.start, character.end });
            }
            // Unselected characters are remembered too, since they separate stretches.
            previous = &character;
        }
        constexpr size_t kPairs = 3;
        // The table has room for three pairs, so the third grows to cover the later stretches and
        // the gaps between them.
        if (stretches.size() > kPairs) {
            Stretch& last = stretches[kPairs - 1];
            for (auto beyond = stretches.begin() + kPairs; beyond != stretches.end(); ++beyond)
                last = { last.left, beyond->right, std::min(last.start, beyond->start),
                    std::max(last.end, beyond->end) };
            stretches.resize(kPairs);
        }
        for (size_t pair = 0; pair < kPairs; ++pair) {
            // Pairs without a stretch are written as empty.
            outOffsets[pair] = { 0, 0 };
            if (pair < stretches.size()) {
                const Stretch& stretch = stretches[pair];
                outOffsets[pair] = { OffsetAt(stretch.left, stretch.start, stretch.end),
                    OffsetAt(stretch.right, stretch.start, stretch.end) };
            }
        }
    }

private:
    // One character: its bytes from start up to but not including end, and the pixels of its two
    // edges on the screen.
    struct Character {
        SInt32 start = 0;
        SInt32 end = 0;
        SInt32 left = 0;
        SInt32 right = 0;
        bool isRightToLeft = false;
    };

    static SInt32 Leading(const Character& inCharacter)
    {
        return inCharacter.isRightToLeft ? inCharacter.right : inCharacter.left;
    }

    static SInt32 Trailing(const Character& inCharacter)
    {
        return inCharacter.isRightToLeft ? inCharacter.left : inCharacter.right;
    }

    /// The character that begins at an offset, or holds it; the count at the end.
    size_t IndexAt(SInt32 inOffset) const
    {
        // This works because the characters are kept in the order of their bytes, so their ends
        // ascend.
        const auto found =
            std::ranges::find_if(fCharacters, [&](const Character& inCharacter) { return inCharacter.end > inOffset; });
        return static_cast<size_t>(found - fCharacters.begin());
    }

    /// An offset whose caret (direction 1) lies at a position: one of a stretch's ends when it does, else any; when
    /// none does, the end of the stretch nearer to it.
    SInt16 OffsetAt(SInt32 inPosition, SInt32 inStart, SInt32 inEnd) const
    {
        // The stretch's own ends come first because another offset at a change of direction can
        // have its caret at the same pixel.
        for (const SInt32 offset : { inStart, inEnd }) {
            if (CaretOf(offset, 1) == inPosition)
                return static_cast<SInt16>(offset);
        }
        for (SInt32 offset = 0; offset <= fLength; ++offset) {
            if (CaretOf(offset, 1) == inPosition)
                return static_cast<SInt16>(offset);
        }
        // Equal distances choose the start.
        const bool isStartNearer =
            std::abs(CaretOf(inStart, 1) - inPosition) <= std::abs(CaretOf(inEnd, 1) - inPosition);
        return static_cast<SInt16>(isStartNearer ? inStart : inEnd);
    }

    std::vector<Character> fCharacters;
    // Indices into fCharacters, from the leftmost on the screen to the rightmost.
    std::vector<size_t> fLeftToRight;
    SInt32 fWidth = 0;
    SInt32 fLength = 0;
};

/// The offsets where characters begin, and the length at the end.
std::vector<SInt32> CharacterStarts(const UInt8* inText, SInt32 inLength)
{
    const TextEncoding encoding = EncodingOfScript(FontScript());
    std::vector<SInt32> starts;
    for (SInt32 offset = 0; offset < inLength; offset += Kybase::IsLeadByte(inText[offset], encoding) ? 2 : 1)
        starts.push_back(offset);
    starts.push_back(inLength);
    if (starts.size() > 1 && starts[starts.size() - 2] > inLength)
        starts.erase(starts.end() - 2);
    return starts;
}

/// What kind of word a character belongs to; neighbours of one kind make one word, except lone marks.
enum class WordKind {
    Letters,
    Blanks,
    Mark
};

// Blanks are tested first so that white space still divides words under the line wrap table, where
// everything else is Letters. "end." is then one word, while other tables set the full stop apart
// as a Mark. Non-spacing marks count as letters, so an accent does not cut a word.
WordKind KindOf(char32_t inCharacter, BreakTablePtr inBreaks)
{
    if (inCharacter <= ' ' || Unicode::u_isUWhiteSpace(inCharacter))
        return WordKind::Blanks;
    if (inBreaks == kLineWrapBreaks || Unicode::u_isalnum(inCharacter) || inCharacter == '_'
        || Unicode::u_charType(inCharacter) == U_NON_SPACING_MARK)
        return WordKind::Letters;
    return WordKind::Mark;
}

/// The characters of a text: where each begins, found cheaply, and its kind, decoded only when asked for.
class Characters {
public:
    // The length and the offsets count UTF-16 units for Unicode text and bytes for other scripts.
    // The text is not copied and must outlive the object, because Kind reads it later.
    Characters(const void* inText, SInt16 inLength, BreakTablePtr inBreaks, ScriptCode inScript)
        : fText(inText)
        , fBreaks(inBreaks)
        , fIsUnicode(inScript == smUnicodeScript)
        , fEncoding(fIsUnicode ? kTextEncodingUnicodeDefault : EncodingOfScript(ExplicitScript(inScript)))
    {
        const auto* units = static_cast<const UniChar*>(inText);
        const auto* bytes = static_cast<const UInt8*>(inText);
        for (SInt32 index = 0; index < inLength;) {
            fStarts.push_back(index);
            // A pair is taken only when both halves lie within the length; a lone first half is a
            // character of its own.
            const bool isPair = fIsUnicode
                ? U16_IS_LEAD(units[index]) && index + 1 < inLength && U16_IS_TRAIL(units[index + 1])
                : Kybase::IsLeadByte(bytes[index], fEncoding) && index + 1 < inLength;
            index += isPair ? 2 : 1;
        }
        // The closing entry gives the last character its end and makes Start(Count()) valid.
        fStarts.push_back(inLength);
    }

    SInt32 Count() const { return static_cast<SInt32>(fStarts.size()) - 1; }
    SInt32 Start(SInt32 inIndex) const { return fStarts[inIndex]; }
    const std::vector<SInt32>& Starts() const { return fStarts; }

    WordKind Kind(SInt32 inIndex) const
    {
        const SInt32 start = fStarts[inIndex];
        const auto size = static_cast<size_t>(fStarts[inIndex + 1] - start);
        char32_t character;
        if (fIsUnicode) {
            const auto* units = static_cast<const UniChar*>(fText) + start;
            character = size == 2 ? U16_GET_SUPPLEMENTARY(units[0], units[1]) : units[0];
        } else {
            const auto* bytes = static_cast<const UInt8*>(fText) + start;
            const auto decoded = Kybase::Decode({ bytes, size }, fEncoding);
            // Bytes that do not decode are read as Roman by their first byte, so each character
            // gets a kind. When several code points come out, the first decides.
            character = decoded && !decoded->empty() ? (*decoded)[0] : Kybase::RomanToUnicode(bytes[0]);
        }
        return KindOf(character, fBreaks);
    }

private:
    const void* fText;
    BreakTablePtr fBreaks;
    bool fIsUnicode;
    TextEncoding fEncoding;
    std::vector<SInt32> fStarts;
};

}

// Breaks one style run of a line. A run that fits takes its width from ioWidth and returns
// smBreakOverflow, so the caller can go on with the next run. Otherwise ioOffset receives the
// break, after a blank where there is one.
SInt16 StyledLineBreak(const void* inText, SInt32 inTextLength, SInt32 inRunStart, SInt32 inRunEnd, SInt32,
    Fixed* ioWidth, SInt32* ioOffset)
try {
    const auto* text = static_cast<const UInt8*>(inText);
    const SInt32 runStart = std::clamp<SInt32>(inRunStart, 0, std::max<SInt32>(inTextLength, 0));
    const SInt32 runEnd = std::clamp<SInt32>(inRunEnd, runStart, std::max<SInt32>(inTextLength, 0));
    // On entry a value other than zero marks the first run of the line. It has to be read here
    // because the same variable receives the result.
    const bool isFirstRun = *ioOffset != 0;
    const UInt8* run = text + runStart;
    const SInt32 length = runEnd - runStart;
    const SInt32 available = ToShort(*ioWidth);

    // Measure prefixes that double until one is too wide, so that a long run costs what its first line holds.
    constexpr SInt32 kFirstProbe = 16;
    SInt32 probe = kFirstProbe;
    while (probe < length && PrefixWidth(run, probe) <= available)
        probe *= 2;
    if (probe >= length) {
        // Blanks at the end may hang over the margin, so only the visible part has to fit. The
        // width taken off still includes them, which can leave the remainder negative.
        const SInt32 visible = VisibleLength(run, length);
        if (PrefixWidth(run, visible) <= available) {
            *ioWidth -= ToFixed(PrefixWidth(run, length));
            *ioOffset = runEnd;
            return smBreakOverflow;
        }
    }

    // The most characters that fit, found by halving; the width of a prefix grows with it.
    const SInt32 bound = std::min(probe, length);
    // The bound may cut a two-byte character when it comes from a probe. That prefix has already
    // measured too wide, so the search cannot settle on it.
    std::vector<SInt32> starts = CharacterStarts(run, bound);
    size_t low = 0, high = starts.size() - 1;
    while (low < high) {
        // Rounding up makes the range shrink each time: with low 3 and high 4 it tests 4, while
        // rounding down would test 3 again and again.
        const size_t middle = (low + high + 1) / 2;
        if (PrefixWidth(run, starts[middle]) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    SInt32 fits = starts[low];
    // Blanks after the last character that fits stay on this line, so the next one does not begin
    // with them.
    while (fits < length && IsBlankByte(run[fits]))
        ++fits;
    // Goes back to the nearest blank and breaks just after it.
    for (SInt32 offset = fits; offset > 0; --offset) {
        if (IsBlankByte(run[offset - 1])) {
            *ioOffset = runStart + offset;
            return smBreakWord;
        }
    }
    // The run has no blank to break at. After an earlier run on the line, the whole run moves to
    // the next line. The first run has nothing before it, so it is cut between characters and
    // takes at least one even when none fits, which lets the caller make progress.
    if (!isFirstRun) {
        *ioOffset = runStart;
        return smBreakWord;
    }
    *ioOffset = runStart + std::max<SInt32>(starts[low], starts.size() > 1 ? starts[1] : length);
    return smBreakChar;
}
PX_CATCH(SInt16 {})

SInt16 CharToPixel(const void* inText, SInt32 inLength, Fixed inSlop, SInt32 inOffset, SInt16 inDirection, SInt16,
    Point inNumerator, Point inDenominator)
try {
    const auto* text = static_cast<const UInt8*>(inText);
    const SInt32 length = std::max<SInt32>(inLength, 0);
    const SInt32 offset = std::clamp<SInt32>(inOffset, 0, length);
    // The direction parameter matters only for a right-to-left font; elsewhere each offset has one
    // position.
    const SInt32 pixel = FontText::IsRightToLeft()
        ? RightToLeftSegment(text, length, inSlop, inNumerator, inDenominator).CaretOf(offset, inDirection)
        : PositionOf(text, length, inSlop, offset, inNumerator, inDenominator);
    // Limits the result to 16 bits, so a far position stays at the edge of the range instead of
    // wrapping round to the other side.
    return static_cast<SInt16>(std::clamp<SInt32>(pixel, INT16_MIN, INT16_MAX));
}
PX_CATCH(SInt16 {})

SInt16 PixelToChar(const void* inText, SInt32 inLength, Fixed inSlop, Fixed inPixel, Boolean* outLeadingEdge,
    Fixed* outWidthRemaining, SInt16, Point inNumerator, Point inDenominator)
try {
    const auto* text = static_cast<const UInt8*>(inText);
    const SInt32 length = std::max<SInt32>(inLength, 0);
    const auto positionOf = [&](SInt32 inOffset) {
        return ToFixed(PositionOf(text, length, inSlop, inOffset, inNumerator, inDenominator));
    };
    // Measured once and only for a right-to-left font. The tests of this optional below also
    // choose which layout is used.
    const std::optional<RightToLeftSegment> segment = FontText::IsRightToLeft()
        ? std::optional<RightToLeftSegment>(std::in_place, text, length, inSlop, inNumerator, inDenominator)
        : std::nullopt;
    const Fixed total = segment ? ToFixed(segment->Width()) : positionOf(length);
    // At or past the end the answer is the length on a trailing edge. The remaining width is the
    // distance beyond the text, which a caller can carry into the next run. Empty text ends here
    // too, so the code below has at least one character.
    if (inPixel >= total || length == 0) {
        *outLeadingEdge = false;
        *outWidthRemaining = inPixel - total;
        return static_cast<SInt16>(length);
    }
    *outWidthRemaining = kFixedMinusOne;
    if (segment) {
        const RightToLeftSegment::Hit hit = segment->HitAt(inPixel);
        *outLeadingEdge = hit.isLeadingEdge;
        return static_cast<SInt16>(hit.offset);
    }
    const std::vector<SInt32> starts = CharacterStarts(text, length);
    size_t low = 0, high = starts.size() - 1;
    // Narrows down to the character around the pixel: the start at high lies to its right, and the
    // start at low does not unless the pixel is left of the text. The width of a prefix must not
    // shrink as it grows.
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        (positionOf(starts[middle]) <= inPixel ? low : high) = middle;
    }
    const Fixed left = positionOf(starts[low]);
    const Fixed right = positionOf(starts[high]);
    // In a character from 10 to 20, pixel 14 gives its start and a leading edge, while 15 gives
    // its end and a trailing edge.
    const bool isLeftHalf = inPixel - left < right - inPixel;
    *outLeadingEdge = isLeftHalf;
    return static_cast<SInt16>(isLeftHalf ? starts[low] : starts[high]);
}
PX_CATCH(SInt16 {})

void DrawJustified(const void* inText, SInt32 inLength, Fixed inSlop, SInt16, Point inNumerator, Point inDenominator)
try {
    const auto* text = static_cast<const UInt8*>(inText);
    // The drawing calls take 16-bit offsets, so text past 32767 bytes is not drawn.
    const SInt32 length = std::clamp<SInt32>(inLength, 0, INT16_MAX);
    Point pen {};
    // Each piece is placed from this first position rather than from where the last one left the
    // pen, so rounding does not add up.
    GetPen(&pen);
    const auto drawAt = [&](SInt32 inPosition, SInt32 inFrom, SInt32 inCount) {
        MoveTo(static_cast<SInt16>(pen.h + inPosition), pen.v);
        DrawScaledText(text, static_cast<SInt16>(inFrom), static_cast<SInt16>(inCount), inNumerator, inDenominator);
    };
    // Without slop, right-to-left text is drawn below in one piece like any other.
    if (inSlop != 0 && FontText::IsRightToLeft()) {
        // Each character stands where CharToPixel puts it, in display order.
        const RightToLeftSegment segment(text, length, inSlop, inNumerator, inDenominator);
        segment.ForEachCharacter(
            [&](SInt32 inStart, SInt32 inCount, SInt32 inLeft) { drawAt(inLeft, inStart, inCount); });
        // The pen ends after the text, as it does in the other branch, so that the next run can
        // follow.
        MoveTo(static_cast<SInt16>(pen.h + segment.Width()), pen.v);
        return;
    }
    // With slop, each blank ends a piece, and each piece starts where CharToPixel puts it.
    SInt32 from = 0;
    for (SInt32 to = 1; to <= length; ++to) {
        // Without slop only the end of the text passes, so it is drawn in one call. With slop, "ab
        // cd" is drawn as bytes 0 to 3 and then 3 to 5.
        if (to < length && (inSlop == 0 || !IsBlankByte(text[to - 1])))
            continue;
        drawAt(PositionOf(text, length, inSlop, from, inNumerator, inDenominator), from, to - from);
        from = to;
    }
    MoveTo(static_cast<SInt16>(pen.h + PositionOf(text, length, inSlop, length, inNumerator, inDenominator)), pen.v);
}
PX_CATCH()

void FindWordBreaks(const void* inText, SInt16 inLength, SInt16 inOffset, Boolean inLeadingEdge, BreakTablePtr inBreaks,
    OffsetTable outOffsets, ScriptCode inScript)
try {
    const SInt32 offset = std::clamp<SInt32>(inOffset, 0, std::max<SInt16>(inLength, 0));
    for (int pair = 0; pair < 3; ++pair)
        outOffsets[pair] = { 0, 0 };
    // What a failure below leaves: an empty word at the offset.
    outOffsets[0] = { static_cast<SInt16>(offset), static_cast<SInt16>(offset) };
    if (inText == nullptr || inLength <= 0)
        return;
    const Characters characters(inText, inLength, inBreaks, inScript);
    const SInt32 count = characters.Count();
    // The character that decides: the one at the offset, or the one before it on a trailing edge.
    const std::vector<SInt32>& starts = characters.Starts();
    // Finds the last character that starts at or before the offset: with starts 0, 1 and 3, offset
    // 2 gives the second. The closing entry is left out so that an offset at the end still finds
    // the last character.
    SInt32 index = static_cast<SInt32>(std::upper_bound(starts.begin(), starts.end() - 1, offset) - starts.begin()) - 1;
    if (!inLeadingEdge && index >= 0 && starts[index] == offset)
        --index;
    // A trailing edge at offset 0 has no character before it and comes here as -1, so the first
    // one decides.
    index = std::clamp<SInt32>(index, 0, count - 1);
    // A leading edge at the end has no character after it, so the word is empty.
    if (offset >= inLength && inLeadingEdge) {
        outOffsets[0] = { inLength, inLength };
        return;
    }
    const WordKind kind = characters.Kind(index);
    SInt32 first = index, last = index;
    // A mark is a word by itself, even beside another mark.
    if (kind != WordKind::Mark) {
        while (first > 0 && characters.Kind(first - 1) == kind)
            --first;
        while (last + 1 < count && characters.Kind(last + 1) == kind)
            ++last;
    }
    // For the last character this reads the closing entry, which is the length.
    outOffsets[0] = { static_cast<SInt16>(characters.Start(first)), static_cast<SInt16>(characters.Start(last + 1)) };
}
PX_CATCH()

void HiliteText(const void* inText, SInt16 inLength, SInt16 inFirst, SInt16 inSecond, OffsetTable outOffsets)
try {
    const SInt16 length = std::max<SInt16>(inLength, 0);
    // The two ends may come in either order.
    const SInt16 first = std::clamp<SInt16>(std::min(inFirst, inSecond), 0, length);
    const SInt16 second = std::clamp<SInt16>(std::max(inFirst, inSecond), 0, length);
    if (inText != nullptr && first < second && FontText::IsRightToLeft()) {
        // Zero slop and zero ratios mean plain widths. The pixels serve only to find the
        // stretches, which are returned as offsets.
        RightToLeftSegment(static_cast<const UInt8*>(inText), length, 0, {}, {}).Highlight(first, second, outOffsets);
        return;
    }
    // Left-to-right text shows a selection as one stretch, and an empty selection needs no more
    // than one pair in either direction.
    outOffsets[0] = { first, second };
    outOffsets[1] = { 0, 0 };
    outOffsets[2] = { 0, 0 };
}
PX_CATCH()

void GetFormatOrder(SInt16* ioOrder, SInt16 inFirst, SInt16 inLast, Boolean inLineRightToLeft,
    StyleRunDirectionProcPtr inDirection, void* inParameter)
try {
    if (ioOrder == nullptr || inLast < inFirst)
        return;
    const SInt32 count = inLast - inFirst + 1;
    std::vector<SInt16> order(ioOrder, ioOrder + count);
    const auto isRightToLeft = [&](SInt32 inIndex) {
        // Without a callback each run counts as left to right.
        return inDirection != nullptr && inDirection(order[inIndex], inParameter);
    };
    // Blocks that run against the line's direction are reversed in place; then a right-to-left line shows its
    // blocks from right to left.
    for (SInt32 start = 0; start < count;) {
        SInt32 end = start + 1;
        const bool against = isRightToLeft(start) != static_cast<bool>(inLineRightToLeft);
        while (end < count && (isRightToLeft(end) != static_cast<bool>(inLineRightToLeft)) == against)
            ++end;
        // Only entries that have already been tested move, so the callback still sees the later
        // runs in their first order.
        if (against)
            std::reverse(order.begin() + start, order.begin() + end);
        start = end;
    }
    if (inLineRightToLeft)
        std::ranges::reverse(order);
    std::ranges::copy(order, ioOrder);
}
PX_CATCH()

SInt32 VisibleLength(const void* inText, SInt32 inLength)
try {
    const auto* text = static_cast<const UInt8*>(inText);
    SInt32 length = std::max<SInt32>(inLength, 0);
    while (length > 0 && IsBlankByte(text[length - 1]))
        --length;
    return length;
}
PX_CATCH(SInt32 {})

OSStatus UCGetCharProperty(const UniChar* inText, UniCharCount inLength, UInt32 inProperty, UInt32* outValue)
try {
    if (inText == nullptr || inLength == 0 || outValue == nullptr)
        return paramErr;
    char32_t character = inText[0];
    // A surrogate pair is joined into one character when both halves are present; a lone surrogate
    // is looked up as it is.
    if (U16_IS_LEAD(inText[0]) && inLength > 1 && U16_IS_TRAIL(inText[1]))
        character = U16_GET_SUPPLEMENTARY(inText[0], inText[1]);
    switch (inProperty) {
    case kCharPropertyCategory: {
        // Indexed by the value of u_charType, so the entries must stay in the order of ICU's
        // general categories.
        static constexpr UInt32 kCategories[U_CHAR_CATEGORY_COUNT] = {
            kCharCategoryUnassigned,
            kCharCategoryUppercase,
            kCharCategoryLowercase,
            kCharCategoryTitlecase,
            kCharCategoryModifierLetter,
            kCharCategoryOtherLetter,
            kCharCategoryNonSpacingMark,
            kCharCategoryEnclosingMark,
            kCharCategorySpacingMark,
            kCharCategoryDecimalDigit,
            kCharCategoryLetterNumber,
            kCharCategoryOtherNumber,
            kCharCategorySpace,
            kCharCategoryLineSeparator,
            kCharCategoryParagraphSeparator,
            kCharCategoryControl,
            kCharCategoryFormat,
            kCharCategoryPrivateUse,
            kCharCategorySurrogate,
            kCharCategoryDash,
            kCharCategoryOpen,
            kCharCategoryClose,
            kCharCategoryConnector,
            kCharCategoryOtherPunctuation,
            kCharCategoryMath,
            kCharCategoryCurrency,
            kCharCategoryModifierSymbol,
            kCharCategoryOtherSymbol,
            kCharCategoryInitialQuote,
            kCharCategoryFinalQuote,
        };
        *outValue = kCategories[Unicode::u_charType(character)];
        return noErr;
    }
    case kCharPropertyCombiningClass: *outValue = Unicode::u_getCombiningClass(character); return noErr;
    // An unknown property leaves outValue untouched.
    default: return paramErr;
    }
}
PX_CATCH(memFullErr)
