// The operations of a context on premultiplied pixels, with the rounding of eight-bit compositing: each product of
// two bytes is rounded to the nearest byte, and each sum is held at a full byte.

#include "Dwend/RasterComposite.h"

#include "Dwend/Cairo.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Dwend {

namespace {

constexpr UInt32 kPair = 0x00FF00FF;
constexpr int kComponentBits = 8;
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr UInt32 kFullProduct = kOpaque * kOpaque;

/// The sums of two pairs of components, each held at a full byte.
UInt32 AddPairs(UInt32 inA, UInt32 inB)
{
    constexpr UInt32 kCarries = 0x01000100;
    const UInt32 sum = inA + inB;
    return (sum | (kCarries - (sum >> kComponentBits & kPair))) & kPair;
}

UInt32 AddPixels(UInt32 inA, UInt32 inB)
{
    return AddPairs(inA & kPair, inB & kPair)
        | AddPairs(inA >> kComponentBits & kPair, inB >> kComponentBits & kPair) << kComponentBits;
}

UInt32 Inverse(UInt32 inByte)
{
    return kOpaque - inByte;
}

/// A pixel times one byte plus another pixel times another.
UInt32 Weighed(UInt32 inA, UInt32 inWeightA, UInt32 inB, UInt32 inWeightB)
{
    return AddPixels(ScalePixel(inA, inWeightA), ScalePixel(inB, inWeightB));
}

/// Rounds a product of two bytes, or a sum of them, back to a byte.
UInt32 ByteOfProduct(UInt32 inProduct)
{
    constexpr UInt32 kHalf = 0x80;
    const UInt32 rounded = std::min(inProduct, kFullProduct) + kHalf;
    return (rounded + (rounded >> kComponentBits)) >> kComponentBits;
}

UInt32 Component(UInt32 inPixel, int inShift)
{
    return inPixel >> inShift & kOpaque;
}

UInt32 Darken(UInt32 inSource, UInt32 inTarget)
{
    const UInt32 sourceAlpha = AlphaOf(inSource), targetAlpha = AlphaOf(inTarget);
    UInt32 result = ByteOfProduct(targetAlpha * kOpaque + sourceAlpha * kOpaque - sourceAlpha * targetAlpha)
        << kAlphaShift;
    for (int shift = 0; shift <= kRedShift; shift += kComponentBits) {
        const UInt32 source = Component(inSource, shift), target = Component(inTarget, shift);
        const UInt32 product = Inverse(sourceAlpha) * target + Inverse(targetAlpha) * source
            + std::min(source * targetAlpha, target * sourceAlpha);
        result |= ByteOfProduct(product) << shift;
    }
    return result;
}

/// What each operation gives for a source pixel over a target pixel.
template<DwCompositeOperation kOperation>
UInt32 Combine(UInt32 inSource, UInt32 inTarget)
{
    const UInt32 sourceAlpha = AlphaOf(inSource), targetAlpha = AlphaOf(inTarget);
    switch (kOperation) {
    case kDwCompositeClear: return 0;
    case kDwCompositeCopy: return inSource;
    case kDwCompositeSourceOver:
        // Most of what is painted over is opaque or clear, and covers its target whole or not at all.
        if (sourceAlpha == kOpaque)
            return inSource;
        return inSource == 0 ? inTarget : AddPixels(inSource, ScalePixel(inTarget, Inverse(sourceAlpha)));
    case kDwCompositeSourceIn: return ScalePixel(inSource, targetAlpha);
    case kDwCompositeSourceOut: return ScalePixel(inSource, Inverse(targetAlpha));
    case kDwCompositeSourceAtop: return Weighed(inSource, targetAlpha, inTarget, Inverse(sourceAlpha));
    case kDwCompositeDestinationOver: return AddPixels(inTarget, ScalePixel(inSource, Inverse(targetAlpha)));
    case kDwCompositeDestinationIn: return ScalePixel(inTarget, sourceAlpha);
    case kDwCompositeDestinationOut: return ScalePixel(inTarget, Inverse(sourceAlpha));
    case kDwCompositeDestinationAtop: return Weighed(inSource, Inverse(targetAlpha), inTarget, sourceAlpha);
    case kDwCompositeXor: return Weighed(inSource, Inverse(targetAlpha), inTarget, Inverse(sourceAlpha));
    case kDwCompositeDarken: return Darken(inSource, inTarget);
    default: return AddPixels(inSource, inTarget);
    }
}

/// Whether an operation's result is mixed with the target by the coverage, rather than its source faded by it.
constexpr bool MixesByCoverage(DwCompositeOperation inOperation)
{
    return inOperation == kDwCompositeClear || inOperation == kDwCompositeCopy || inOperation == kDwCompositeSourceIn
        || inOperation == kDwCompositeSourceOut || inOperation == kDwCompositeDestinationIn
        || inOperation == kDwCompositeDestinationAtop;
}

/// The end of the run of source pixels from inFrom on whose alpha, masked, is as given: two at a time where they are.
size_t EndOfAlphaRun(const UInt32* inSource, size_t inFrom, size_t inEnd, UInt32 inMask, UInt32 inAlpha)
{
    constexpr UInt64 kBothHalves = 0x0000000100000001;
    const UInt64 mask = inMask * kBothHalves, alpha = inAlpha * kBothHalves;
    size_t end = inFrom;
    for (UInt64 two = 0; end + 2 <= inEnd; end += 2) {
        std::memcpy(&two, inSource + end, sizeof two);
        if ((two & mask) != alpha)
            break;
    }
    while (end < inEnd && (inSource[end] & inMask) == inAlpha)
        ++end;
    return end;
}

/// Most of what is painted over is opaque or clear: runs of opaque pixels are copied and runs of clear ones passed
/// over, and only the pixels between are mixed one at a time.
void CompositeOverRow(std::span<UInt32> ioTarget, const UInt32* inSource)
{
    constexpr UInt32 kAlphaMask = kOpaque << kAlphaShift, kEverything = ~UInt32(0);
    UInt32* const target = ioTarget.data();
    const size_t count = ioTarget.size();
    for (size_t x = 0; x < count;) {
        if (const size_t end = EndOfAlphaRun(inSource, x, count, kAlphaMask, kAlphaMask); end > x) {
            std::memcpy(target + x, inSource + x, (end - x) * sizeof(UInt32));
            x = end;
        } else if (const size_t clear = EndOfAlphaRun(inSource, x, count, kEverything, 0); clear > x) {
            x = clear;
        } else {
            target[x] = Combine<kDwCompositeSourceOver>(inSource[x], target[x]);
            ++x;
        }
    }
}

template<DwCompositeOperation kOperation>
void CompositeRowBy(std::span<UInt32> ioTarget, const UInt32* inSource, const UInt8* inCoverage)
{
    if constexpr (kOperation == kDwCompositeSourceOver) {
        if (inCoverage == nullptr)
            return CompositeOverRow(ioTarget, inSource);
    }
    if (inCoverage == nullptr) {
        for (UInt32& target : ioTarget)
            target = Combine<kOperation>(*inSource++, target);
        return;
    }
    for (UInt32& target : ioTarget) {
        const UInt32 coverage = *inCoverage++;
        const UInt32 source = *inSource++;
        if constexpr (MixesByCoverage(kOperation))
            target = Weighed(Combine<kOperation>(source, target), coverage, target, Inverse(coverage));
        else
            target = Combine<kOperation>(ScalePixel(source, coverage), target);
    }
}

template<DwCompositeOperation... kOperations>
constexpr auto MakeRowTable(std::integer_sequence<DwCompositeOperation, kOperations...>)
{
    return std::array { &CompositeRowBy<kOperations>... };
}

constexpr auto kRowTable =
    MakeRowTable(std::make_integer_sequence<DwCompositeOperation, kDwCompositePlusLighter + 1>());

/// The end of the run of pixels like the one at inFrom, two at a time.
size_t EndOfSameRun(std::span<const UInt32> inPixels, size_t inFrom)
{
    constexpr UInt64 kBothHalves = 0x0000000100000001;
    const UInt32 pixel = inPixels[inFrom];
    const UInt64 pair = pixel * kBothHalves;
    size_t end = inFrom + 1;
    for (UInt64 two = 0; end + 2 <= inPixels.size(); end += 2) {
        std::memcpy(&two, &inPixels[end], sizeof two);
        if (two != pair)
            break;
    }
    while (end < inPixels.size() && inPixels[end] == pixel)
        ++end;
    return end;
}

/// One pixel on targets that it covers whole. Much of what is drawn over is of one colour, which gives one result:
/// each run of one colour is worked out once and filled.
template<DwCompositeOperation kOperation>
void CompositeSolidBy(std::span<UInt32> ioTarget, UInt32 inPixel)
{
    for (size_t index = 0; index < ioTarget.size();) {
        const size_t end = EndOfSameRun(ioTarget, index);
        FillPixels(ioTarget.subspan(index, end - index), Combine<kOperation>(inPixel, ioTarget[index]));
        index = end;
    }
}

template<DwCompositeOperation... kOperations>
constexpr auto MakeSolidTable(std::integer_sequence<DwCompositeOperation, kOperations...>)
{
    return std::array { &CompositeSolidBy<kOperations>... };
}

constexpr auto kSolidTable =
    MakeSolidTable(std::make_integer_sequence<DwCompositeOperation, kDwCompositePlusLighter + 1>());

/// The end of the run of coverage bytes like the one at inFrom, before inEnd: eight at a time where they are all alike.
size_t EndOfRun(const UInt8* inCoverage, size_t inFrom, size_t inEnd)
{
    constexpr size_t kWord = sizeof(UInt64);
    UInt64 alike = 0;
    std::memset(&alike, inCoverage[inFrom], kWord);
    size_t end = inFrom + 1;
    for (UInt64 word = 0; end + kWord <= inEnd; end += kWord) {
        std::memcpy(&word, inCoverage + end, kWord);
        if (word != alike)
            break;
    }
    while (end < inEnd && inCoverage[end] == inCoverage[inFrom])
        ++end;
    return end;
}

/// The end of the run of coverage bytes that are neither whole nor none, from inFrom, before inEnd.
size_t EndOfPartialRun(const UInt8* inCoverage, size_t inFrom, size_t inEnd)
{
    size_t end = inFrom + 1;
    while (end < inEnd && inCoverage[end] != kOpaque && inCoverage[end] != 0)
        ++end;
    return end;
}

}

void FillPixels(std::span<UInt32> outPixels, UInt32 inPixel)
{
    // Copying what is filled already over what follows is quicker than storing word by word.
    constexpr size_t kFirst = 8;
    const size_t count = outPixels.size();
    UInt32* pixels = outPixels.data();
    size_t filled = std::min(count, kFirst);
    std::fill_n(pixels, filled, inPixel);
    while (filled < count) {
        const size_t more = std::min(filled, count - filled);
        std::memcpy(pixels + filled, pixels, more * sizeof(UInt32));
        filled += more;
    }
}

void CompositeRow(
    DwCompositeOperation inOperation, std::span<UInt32> ioTarget, const UInt32* inSource, const UInt8* inCoverage)
{
    if (inOperation >= 0 && size_t(inOperation) < kRowTable.size())
        kRowTable[size_t(inOperation)](ioTarget, inSource, inCoverage);
}

void CompositeSolidRow(
    DwCompositeOperation inOperation, std::span<UInt32> ioTarget, UInt32 inPixel, const UInt8* inCoverage)
{
    if (inOperation < 0 || size_t(inOperation) >= kSolidTable.size())
        return;
    constexpr UInt8 kWhole = kOpaque;
    const bool fillsWhole =
        inOperation == kDwCompositeCopy || (inOperation == kDwCompositeSourceOver && AlphaOf(inPixel) == kOpaque);
    if (inCoverage == nullptr) {
        if (fillsWhole)
            FillPixels(ioTarget, inPixel);
        else
            kSolidTable[size_t(inOperation)](ioTarget, inPixel);
        return;
    }
    // A few pixels of the source at a time, for the runs that are partly covered.
    constexpr size_t kChunk = 64;
    std::array<UInt32, kChunk> source;
    source.fill(inPixel);
    for (size_t x = 0; x < ioTarget.size();) {
        const UInt8 first = inCoverage[x];
        const bool isPartial = first != kWhole && first != 0;
        const size_t end = isPartial ? EndOfPartialRun(inCoverage, x, std::min(ioTarget.size(), x + kChunk))
                                     : EndOfRun(inCoverage, x, ioTarget.size());
        const std::span run = ioTarget.subspan(x, end - x);
        if (first == kWhole && fillsWhole)
            FillPixels(run, inPixel);
        else if (first == kWhole)
            kSolidTable[size_t(inOperation)](run, inPixel);
        else if (isPartial)
            CompositeRow(inOperation, run, source.data(), inCoverage + x);
        x = end;
    }
}

void IntersectCoverage(std::span<UInt8> ioCoverage, std::span<const UInt8> inOther)
{
    UInt8* coverage = ioCoverage.data();
    const UInt8* other = inOther.data();
    for (size_t index = 0, count = std::min(ioCoverage.size(), inOther.size()); index < count; ++index) {
        if (other[index] != kOpaque)
            coverage[index] = UInt8(ByteOfProduct(UInt32(coverage[index]) * other[index]));
    }
}

}
