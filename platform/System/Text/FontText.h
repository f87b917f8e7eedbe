// Classic text in the current port's font: the characters that its bytes stand for in the font's script, and the order
// in which they show.
#pragma once

#include <Platform/Base.h>

#include <span>
#include <string>
#include <vector>

namespace FontText {

/// The characters of some bytes, each of one byte or, in a two-byte script, of two.
struct Characters {
    std::u16string text;
    /// Where each character begins in the bytes, and then the number of bytes.
    std::vector<SInt32> byteStarts;
    /// Where each character begins in the text, and then the text's length.
    std::vector<size_t> unitStarts;

    size_t Count() const { return byteStarts.size() - 1; }
};

/// Bytes that are malformed in the script's encoding are read as Roman, in which every byte means something.
Characters Decode(std::span<const UInt8> inBytes);

/// Whether the script of the current port's font is written right to left.
bool IsRightToLeft();

/// How characters show in a paragraph that runs right to left: digits and Latin letters in it still run left to right.
struct Display {
    /// The indexes of the characters from left to right.
    std::vector<size_t> leftToRight;
    /// For each character in storage order, whether it runs right to left.
    std::vector<bool> isRightToLeft;
};

Display DisplayOf(const Characters& inCharacters);

}
