// Plain text's line ends: the kind that a file was read with, the same text with every line ending in one kind, and
// a text that mixes them written with each line's own, in UTF-8 or in UTF-16 of either byte order.

#include "Editor.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr char16_t kReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr unsigned char kLittleEndianMark[] = { 0xFF, 0xFE };

/// The units of a text's bytes: bytes of UTF-8, or pairs of UTF-16 in the order that its mark says (most
/// significant first when it has none).
class Units {
public:
    Units(const std::string& inBytes, bool inIsUTF16)
        : fBytes(inBytes)
        , fWidth(inIsUTF16 ? 2 : 1)
        , fLittleEndian(inIsUTF16 && HasMark(kLittleEndianMark))
    {
    }

    size_t Count() const { return fBytes.size() / fWidth; }
    char16_t At(size_t inIndex) const
    {
        if (fWidth == 1)
            return char16_t(static_cast<unsigned char>(fBytes[inIndex]));
        const auto first = static_cast<unsigned char>(fBytes[2 * inIndex]);
        const auto second = static_cast<unsigned char>(fBytes[2 * inIndex + 1]);
        return fLittleEndian ? char16_t(second << 8 | first) : char16_t(first << 8 | second);
    }
    /// The bytes of one unit, in the text's own order.
    std::string Bytes(char16_t inUnit) const
    {
        if (fWidth == 1)
            return std::string(1, char(inUnit));
        const std::array<char, 2> bytes { char(inUnit >> 8), char(inUnit & 0xFF) };
        return fLittleEndian ? std::string { bytes[1], bytes[0] } : std::string { bytes[0], bytes[1] };
    }

private:
    bool HasMark(const unsigned char (&inMark)[2]) const
    {
        return fBytes.size() >= 2 && static_cast<unsigned char>(fBytes[0]) == inMark[0]
            && static_cast<unsigned char>(fBytes[1]) == inMark[1];
    }

    const std::string& fBytes;
    size_t fWidth;
    bool fLittleEndian;
};

/// A line of a text, in units: where it starts, how long it is without its end, and its end, if it has one.
struct Piece {
    size_t start = 0;
    size_t length = 0;
    std::optional<LineEnd> end;
};

/// The lines of a text; the last one may have no end.
/// Hands each line that has an end to the function, until it answers false; the result is where the units after
/// the last line end start.
template<typename Visit>
size_t ForEachEndedLine(const Units& inUnits, Visit inVisit)
{
    size_t start = 0;
    for (size_t index = 0; index < inUnits.Count(); ++index) {
        const char16_t unit = inUnits.At(index);
        if (unit != kReturn && unit != kLineFeed)
            continue;
        const bool isPair = unit == kReturn && index + 1 < inUnits.Count() && inUnits.At(index + 1) == kLineFeed;
        const LineEnd end = isPair ? LineEnd::kCRLF : unit == kReturn ? LineEnd::kCR : LineEnd::kLF;
        if (!inVisit(Piece { start, index - start, end }))
            break;
        index += isPair ? 1 : 0;
        start = index + 1;
    }
    return start;
}

std::vector<Piece> PiecesOf(const Units& inUnits)
{
    std::vector<Piece> pieces;
    const size_t rest = ForEachEndedLine(inUnits, [&](const Piece& inPiece) {
        pieces.push_back(inPiece);
        return true;
    });
    if (rest < inUnits.Count())
        pieces.push_back({ rest, inUnits.Count() - rest, std::nullopt });
    return pieces;
}

bool SameUnits(const Units& inLeft, size_t inLeftStart, const Units& inRight, size_t inRightStart, size_t inLength)
{
    for (size_t index = 0; index < inLength; ++index)
        if (inLeft.At(inLeftStart + index) != inRight.At(inRightStart + index))
            return false;
    return true;
}

std::string EndBytes(const Units& inUnits, LineEnd inKind)
{
    switch (inKind) {
    case LineEnd::kLF: return inUnits.Bytes(kLineFeed);
    case LineEnd::kCR: return inUnits.Bytes(kReturn);
    case LineEnd::kCRLF: return inUnits.Bytes(kReturn) + inUnits.Bytes(kLineFeed);
    }
    return {};
}

}

LineEnd LineEndOf(const std::string& inBytes, bool inIsUTF16)
{
    const Units units(inBytes, inIsUTF16);
    for (size_t index = 0; index < units.Count(); ++index) {
        if (units.At(index) == kLineFeed)
            return LineEnd::kLF;
        if (units.At(index) == kReturn)
            return index + 1 < units.Count() && units.At(index + 1) == kLineFeed ? LineEnd::kCRLF : LineEnd::kCR;
    }
    return LineEnd::kLF;
}

std::string WithLineEnds(const std::string& inBytes, bool inIsUTF16, LineEnd inKind)
{
    const Units units(inBytes, inIsUTF16);
    const std::string lineEnd = inKind == LineEnd::kLF ? units.Bytes(kLineFeed)
        : inKind == LineEnd::kCR                       ? units.Bytes(kReturn)
                                                       : units.Bytes(kReturn) + units.Bytes(kLineFeed);
    const size_t width = inIsUTF16 ? 2 : 1;
    std::string result;
    result.reserve(inBytes.size());
    for (size_t index = 0; index < units.Count(); ++index) {
        const char16_t unit = units.At(index);
        if (unit != kReturn && unit != kLineFeed) {
            result.append(inBytes, index * width, width);
            continue;
        }
        if (unit == kReturn && index + 1 < units.Count() && units.At(index + 1) == kLineFeed)
            ++index;
        result += lineEnd;
    }
    // A last odd byte is not a unit, and stays.
    result.append(inBytes, units.Count() * width);
    return result;
}

LineEnds LineEnds::Of(const std::string& inBytes, bool inIsUTF16)
{
    LineEnds ends(LineEndOf(inBytes, inIsUTF16));
    const Units units(inBytes, inIsUTF16);
    // Only a text that mixes its line ends keeps its lines, to compare those written with.
    bool mixed = false;
    ForEachEndedLine(units, [&](const Piece& inPiece) {
        mixed = *inPiece.end != ends.fKind;
        return !mixed;
    });
    if (!mixed)
        return ends;
    ends.fBytes = inBytes;
    ends.fIsUTF16 = inIsUTF16;
    ForEachEndedLine(units, [&](const Piece& inPiece) {
        ends.fLines.push_back({ inPiece.start, inPiece.length, *inPiece.end });
        return true;
    });
    return ends;
}

std::string LineEnds::Apply(const std::string& inBytes, bool inIsUTF16) const
{
    if (fLines.empty())
        return WithLineEnds(inBytes, inIsUTF16, fKind);
    const Units read(fBytes, fIsUTF16);
    const Units units(inBytes, inIsUTF16);
    const std::vector<Piece> pieces = PiecesOf(units);
    const size_t ended =
        size_t(std::ranges::count_if(pieces, [](const Piece& inPiece) { return inPiece.end.has_value(); }));
    const auto same = [&](size_t inPiece, size_t inLine) {
        return pieces[inPiece].length == fLines[inLine].length
            && SameUnits(units, pieces[inPiece].start, read, fLines[inLine].start, pieces[inPiece].length);
    };
    const size_t shared = std::min(ended, fLines.size());
    size_t first = 0;
    while (first < shared && same(first, first))
        ++first;
    size_t last = 0;
    while (first + last < shared && same(ended - 1 - last, fLines.size() - 1 - last))
        ++last;
    const bool sameCountBetween = ended == fLines.size();
    const auto endOf = [&](size_t inPiece) {
        if (inPiece < first)
            return fLines[inPiece].end;
        if (inPiece >= ended - last)
            return fLines[fLines.size() - (ended - inPiece)].end;
        return sameCountBetween ? fLines[inPiece].end : fKind;
    };
    const size_t width = inIsUTF16 ? 2 : 1;
    std::string result;
    result.reserve(inBytes.size());
    for (size_t index = 0; index < pieces.size(); ++index) {
        result.append(inBytes, pieces[index].start * width, pieces[index].length * width);
        if (pieces[index].end)
            result += EndBytes(units, endOf(index));
    }
    // A last odd byte is not a unit, and stays.
    result.append(inBytes, units.Count() * width);
    return result;
}
