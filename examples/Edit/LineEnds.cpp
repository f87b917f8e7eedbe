// Plain text's line ends: the kind that a file was read with, and the same text with every line ending in one kind,
// in UTF-8 or in UTF-16 of either byte order.

#include "Editor.h"

#include <array>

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
