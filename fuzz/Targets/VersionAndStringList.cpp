// A string list read entry by entry, and the 'vers' resource whose short version string the about box shows.

#include "FuzzTarget.h"

namespace {

constexpr ResID kListID = 128;
constexpr ResID kVersionID = 1;
/// Reading every entry of a list is quadratic in its count; past this many entries the rest tell nothing new.
constexpr SInt16 kEntriesRead = 64;

std::vector<UInt8> StringListBytes(std::initializer_list<std::string_view> inStrings)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(static_cast<SInt16>(inStrings.size()));
    for (const std::string_view text : inStrings)
        writer.Write<UInt8>(static_cast<UInt8>(text.size())).WriteBytes(text.data(), text.size());
    return writer.Take();
}

std::vector<UInt8> VersionBytes(std::string_view inShort, std::string_view inLong)
{
    BigEndianWriter writer;
    writer.Write<UInt8>(1).Write<UInt8>(0x20).Write<UInt8>(0x80).Write<UInt8>(0).Write<SInt16>(0);
    writer.Write<UInt8>(static_cast<UInt8>(inShort.size())).WriteBytes(inShort.data(), inShort.size());
    writer.Write<UInt8>(static_cast<UInt8>(inLong.size())).WriteBytes(inLong.data(), inLong.size());
    return writer.Take();
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 2);
    const ResourceFileScope file({ EntryOf('STR#', kListID, parts[0]), EntryOf('vers', kVersionID, parts[1]) });
    for (SInt16 index = -1; index <= kEntriesRead; ++index) {
        Str255 text {};
        GetIndString(text, kListID, index);
    }
    if (PxAboutBox(nullptr) == noErr)
        DisposeWindow(FrontNonFloatingWindow());
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        JoinParts({ StringListBytes({ "About", "Sample", "1.0" }), VersionBytes("1.0", "1.0, our own") }),
        JoinParts({ StringListBytes({ "", "x" }), VersionBytes("", "") }),
    };
}

}

PLEXA_FUZZ_TARGET(VersionAndStringList, Run, Seeds);
