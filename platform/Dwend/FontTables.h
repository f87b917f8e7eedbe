// The tables of a face in a font file, as they stand in it.
#pragma once

#include <Platform/Base.h>

#include <span>

namespace Dwend {

/// A table's tag, of its four characters.
constexpr UInt32 TableTag(const char (&inName)[5])
{
    return UInt32(UInt8(inName[0])) << 24 | UInt32(UInt8(inName[1])) << 16 | UInt32(UInt8(inName[2])) << 8
        | UInt32(UInt8(inName[3]));
}

/// The bytes of a table of a face of a font file, by its tag and FreeType's index of the face; empty when the file
/// holds no such table or its place lies outside the file.
std::span<const UInt8> FaceTable(std::span<const UInt8> inFile, int inIndex, UInt32 inTag);

}
