// The offset, range and rectangle operations, and the engine's small routines on memory, numbers and characters.

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include "Support/Report.h"
#include "Support/UnitBlocks.h"

#include <Platform/Memory.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Does the arithmetic on offset ranges and rectangles, and gives the engine helpers for allocating
// handles, scaling integers and scanning UTF-16 text. The routines keep no state between calls:
// results go back by return value, through output pointers or in place. The rounding variants of
// the scaling routines meet in LongRoundUp, and the terminator scans share IsLineTerminatorChar.
// Searches differ in how they report no match: most give -1, but FindLineTerminator gives the
// length.
constexpr SInt32 kMaxDrawingCoordinate = 32767;
constexpr SInt32 kMaxControlScanLength = 32767;

}

void TCharOffsetRange::CheckBounds()
{
    if (rangeStart.offset > rangeEnd.offset)
        std::swap(rangeStart.offset, rangeEnd.offset);
}

bool TCharOffsetRange::IntersectOffsetRange(TCharOffsetRange inOther) const
{
    // The enclosing case needs its own test: for 4 to 6 against 2 to 9, neither end of the other
    // range lies inside this one.
    return Contains(inOther) || inOther.Contains(*this) || Contains(inOther.rangeStart) || Contains(inOther.rangeEnd);
}

void TLongRect::Inset(SInt32 inH, SInt32 inV)
{
    left += inH;
    right -= inH;
    top += inV;
    bottom -= inV;
}

void TLongRect::Offset(SInt32 inH, SInt32 inV)
{
    left += inH;
    right += inH;
    top += inV;
    bottom += inV;
}

bool TLongRect::Sect(const TLongRect& inOther, TLongRect* outResult) const
{
    // Built in a local first, so the output may be one of the two operands. Rectangles that only
    // share an edge give a zero height or width and count as not overlapping.
    const TLongRect result(std::max(top, inOther.top), std::max(left, inOther.left), std::min(bottom, inOther.bottom),
        std::min(right, inOther.right));
    if (result.top < result.bottom && result.left < result.right) {
        *outResult = result;
        return true;
    }
    *outResult = { 0, 0, 0, 0 };
    return false;
}

void TLongRect::Union(const TLongRect& inOther, TLongRect* outResult) const
{
    *outResult = { std::min(top, inOther.top), std::min(left, inOther.left), std::max(bottom, inOther.bottom),
        std::max(right, inOther.right) };
}

Handle AllocateBlock(SInt32 inSize, char /*inTemporary*/, SInt16* outError)
{
    // Temporary memory and the application heap are one heap here.
    const Handle block = NewHandle(inSize);
    *outError = MemError();
    return block;
}

Handle AllocateTempHandle(SInt32 inSize, char inLock, SInt16* outError)
{
    // A second attempt overwrites the error of the first, so the caller sees the outcome of the
    // last one made.
    Handle block = AllocateBlock(inSize, false, outError);
    if (block == nullptr)
        block = AllocateBlock(inSize, true, outError);
    if (block != nullptr && inLock)
        HLock(block);
    return block;
}

SInt32 Clip(SInt32 inValue, SInt32 inLower, SInt32 inUpper)
{
    // Crossed bounds still give a defined result, unlike with std::clamp: for lower 10 and upper
    // 3, the value 5 gives 10 and 12 gives 3.
    return inValue <= inLower ? inLower : std::min(inValue, inUpper);
}

SInt16 ClipToInt(SInt32 inValue)
{
    // Leaving out -32768 means that a result can be negated and still fit 16 bits.
    return static_cast<SInt16>(std::clamp(inValue, -kMaxDrawingCoordinate, kMaxDrawingCoordinate));
}

void SwapLong(SInt32* ioA, SInt32* ioB)
{
    std::swap(*ioA, *ioB);
}

SInt32 LongRoundUp(SInt32 inValue, SInt16 inDivisor)
{
    // 7 by 2 gives 3 + 1 = 4, and -7 by 2 gives -3 + 1 = -2. The divisor must not be 0.
    return inValue / inDivisor + (inValue % inDivisor != 0 ? 1 : 0);
}

SInt16 ShortRoundUp(SInt16 inValue, SInt16 inDivisor)
{
    return static_cast<SInt16>(LongRoundUp(inValue, inDivisor));
}

SInt16 ScaleVal(SInt16 inValue, SInt16 inNumerator, SInt16 inDenominator, Boolean inRoundUp)
{
    if (inNumerator == inDenominator)
        return inValue;
    const auto product = static_cast<SInt16>(inValue * inNumerator);
    // 10 at 3/4 has the product 30, which gives 8 when rounding up and 7 otherwise.
    return inRoundUp ? ShortRoundUp(product, inDenominator) : static_cast<SInt16>(product / inDenominator);
}

SInt32 LongScaleVal(SInt32 inValue, SInt16 inNumerator, SInt16 inDenominator, Boolean inRoundUp)
{
    if (inNumerator == inDenominator)
        return inValue;
    // Large values are divided before they are multiplied, so the remainder is dropped and the
    // round-up flag has no effect: 40001 at 3/2 gives 20000 * 3 = 60000. Values from 0 to 32767
    // multiply first, since their product with a 16-bit numerator fits 32 bits.
    if (inValue > kMaxDrawingCoordinate) {
        // An unlimited frame's height, zoomed in, would pass the 32-bit range: it stays the largest value.
        const SInt64 scaled = static_cast<SInt64>(inValue / inDenominator) * inNumerator;
        return static_cast<SInt32>(std::clamp<SInt64>(scaled, INT32_MIN, INT32_MAX));
    }
    const SInt32 product = inValue * inNumerator;
    return inRoundUp ? LongRoundUp(product, inDenominator) : product / inDenominator;
}

Fixed FixScaleVal(Fixed inValue, SInt16 inNumerator, SInt16 inDenominator)
{
    if (inNumerator == inDenominator)
        return inValue;
    // The 64-bit product keeps the fraction bits from overflowing before the division: 1.5 at 2/3
    // is 98304 * 2 / 3 = 65536, which is 1.0.
    return static_cast<Fixed>(static_cast<SInt64>(inValue) * inNumerator / inDenominator);
}

void AddToArrayElements(SInt32 inValue, char* ioArray, SInt32 inCount, SInt16 inElementSize)
{
    for (SInt32 index = 0; index < inCount; ++index, ioArray += inElementSize) {
        SInt32 field;
        // Copying the bytes asks no alignment of the array, whose elements may have any stride
        // that holds the 32-bit field.
        std::memcpy(&field, ioArray, sizeof(field));
        field += inValue;
        std::memcpy(ioArray, &field, sizeof(field));
    }
}

bool CompareBytes(const void* inFirst, const void* inSecond, SInt32 inCount)
{
    // A count of zero or less is equal without either pointer being read.
    return inCount <= 0 || std::memcmp(inFirst, inSecond, static_cast<size_t>(inCount)) == 0;
}

bool EqualRGB(const RGBColor& inFirst, const RGBColor& inSecond)
{
    return inFirst.red == inSecond.red && inFirst.green == inSecond.green && inFirst.blue == inSecond.blue;
}

Fixed CalculateXIntercept(Fixed inY, Fixed inY1, Fixed inX, Fixed inX1)
{
    // Only the whole parts take part, so x values of 1.25 and 1.75 count as the same and give 0.
    const SInt32 y = inY >> 16, y1 = inY1 >> 16, x = inX >> 16, x1 = inX1 >> 16;
    if (x == x1)
        return 0;
    // For (x 4, y 2) and (x 6, y 6) the slope is 2, the intercept 2 - 8 = -6 and the result 3. The
    // division truncates, so a slope between -1 and 1 is treated as flat; a negative crossing is
    // returned as 0.
    const SInt32 slope = (y - y1) / (x - x1);
    if (slope == 0)
        return 0;
    const SInt32 intercept = y - x * slope;
    const SInt32 result = -intercept / slope;
    return result < 0 ? 0 : static_cast<Fixed>(static_cast<UInt32>(result) << 16);
}

bool IsCharSequenceLineTerminator(const void* iChars, Boolean inTestCRLF)
{
    PX_REQUIRE(iChars != NULL, "isCharSequenceLineTerminator_paramErr", false);
    const auto* chars = static_cast<const UniChar*>(iChars);
    // This reads the unit after a CR, so the caller must have one there. In a CR LF pair the CR
    // answers false and the LF true, which ends the paragraph once, after the pair.
    if (chars[0] == kCarriageReturnChar && inTestCRLF)
        return chars[1] != kLineFeedChar;
    return IsLineTerminatorChar(chars[0]);
}

bool IsLayoutTerminator(const UniChar* inChars)
{
    return IsCharSequenceLineTerminator(inChars, true);
}

SInt16 GetUniCtrlCharOffset(const UniChar* inChars, SInt32 inLength, UniChar* outChar)
{
    // The cap keeps each index within the 16-bit result. The output character is written only on a
    // match.
    const SInt32 length = std::min(inLength, kMaxControlScanLength);
    for (SInt32 index = 0; index < length; ++index) {
        const UniChar character = inChars[index];
        if (character == kVerticalTabChar || character == kEnterChar || IsLineTerminatorChar(character)) {
            *outChar = character;
            return static_cast<SInt16>(index);
        }
    }
    return -1;
}

SInt32 SearchUniChar(UniChar inChar, const UniChar* inChars, SInt32 inLength)
{
    using namespace UnitBlocks;
    // A negative length is searched as empty, so it gives -1.
    const auto count = static_cast<size_t>(std::max(inLength, 0));
    const size_t found = FindFirst(
        inChars, count, [inChar](Block inBlock) { return inBlock == Each(inChar); },
        [inChar](UniChar inOther) { return inOther == inChar; });
    return found < count ? static_cast<SInt32>(found) : -1;
}

SInt32 FindLineTerminator(const UniChar* inChars, SInt32 inLength)
{
    using namespace UnitBlocks;
    // The block test below rests on this order: one comparison with CR also covers LF, and the two
    // separators form one range.
    static_assert(kLineFeedChar < kCarriageReturnChar && kLineSeparatorChar + 1 == kParagraphSeparatorChar);
    const auto mayHold = [](Block inBlock) {
        // This is a coarse filter that also accepts other low characters such as tab;
        // IsLineTerminatorChar makes the exact choice.
        return (inBlock <= Each(kCarriageReturnChar)) | Within(inBlock, kLineSeparatorChar, kParagraphSeparatorChar);
    };
    return static_cast<SInt32>(
        FindFirst(inChars, static_cast<size_t>(std::max(inLength, 0)), mayHold, IsLineTerminatorChar));
}

SInt32 SearchUniCharBack(UniChar inChar, const UniChar* inChars, SInt32 inLengthBefore)
{
    const bool eitherNewline = inChar == kCarriageReturnChar || inChar == kLineFeedChar;
    // The pointer stands just past the text searched, and the units before it must be readable for
    // the whole given length. With "a", CR, "b" before it, a search for LF gives 2.
    for (SInt32 distance = 1; distance <= inLengthBefore; ++distance) {
        const UniChar character = inChars[-distance];
        if (character == inChar || (eitherNewline && (character == kCarriageReturnChar || character == kLineFeedChar)))
            return distance;
    }
    return -1;
}
