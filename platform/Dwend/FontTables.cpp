// Finding a table of a face in a font file.

#include "Dwend/FontTables.h"

#include "Support/ByteStream.h"
#include "Support/Numeric.h"

namespace Dwend {

// Finds a table by walking the big-endian table directory of a face. In a collection, the low half
// of the index picks the face's directory offset; any other file has its directory at the start.
// Offsets in the records count from the start of the file, even within a collection.
std::span<const UInt8> FaceTable(std::span<const UInt8> inFile, int inIndex, UInt32 inTag)
{
    constexpr UInt32 kCollection = 0x74746366; // 'ttcf'
    constexpr size_t kCollectionFaces = 12;
    constexpr size_t kDirectoryHeader = 12;
    constexpr size_t kRecordSize = 16;
    BigEndianReader reader(inFile);
    size_t directory = 0;
    if (reader.Read<UInt32>() == kCollection) {
        reader.Seek(kCollectionFaces + sizeof(UInt32) * size_t(LowHalf(inIndex)));
        directory = reader.Read<UInt32>();
    }
    reader.Seek(directory + sizeof(UInt32));
    const UInt16 count = reader.Read<UInt16>();
    reader.Seek(directory + kDirectoryHeader);
    for (UInt16 index = 0; index < count && reader.Ok(); ++index) {
        reader.Seek(directory + kDirectoryHeader + kRecordSize * index);
        const UInt32 tag = reader.Read<UInt32>();
        reader.Skip(sizeof(UInt32));
        const UInt32 offset = reader.Read<UInt32>();
        const UInt32 length = reader.Read<UInt32>();
        // The offset is checked first so that the subtraction cannot wrap. In a 100-byte file,
        // offset 90 with length 20 gives an empty span.
        if (reader.Ok() && tag == inTag)
            return offset <= inFile.size() && length <= inFile.size() - offset ? inFile.subspan(offset, length)
                                                                               : std::span<const UInt8>();
    }
    return {};
}

}
