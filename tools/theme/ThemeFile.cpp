// Writing the theme file with its data tables and its list of variants.

#include "ThemeFile.h"

#include "Palette.h"

#include <Platform/Resources.h>

#include <string_view>

namespace {

// Collects resources under their type and id, and turns them into one resource file when Write is
// called. AddListed and AddGraphite also note rows, which Write lays out as two tables beside the
// list of variants. These go through Add into the same map, so they must be in place before the
// map is read for writing.
constexpr SInt16 kBaseTableID = 1;
constexpr SInt16 kGraphiteTableID = 2;
constexpr SInt16 kVariantListID = 128;
constexpr SInt16 kGraphiteIDOffset = 10000;

/// The library's own table has rows for the ids that we use below this one.
constexpr SInt16 kFirstUnknownID = 1000;

}

void ThemeFile::Add(ResType inType, SInt16 inID, Bytes inData)
{
    // Data added again under the same type and id replaces the earlier data, so a repeated Write
    // renews its tables instead of doubling them.
    fResources[{ inType, inID }] = std::move(inData);
}

void ThemeFile::AddListed(ResType inType, SInt16 inID, Bytes inData)
{
    Add(inType, inID, std::move(inData));
    if (inID >= kFirstUnknownID)
        fListed[{ inType, inID }] = inID;
}

void ThemeFile::AddGraphite(ResType inType, SInt16 inID, Bytes inData)
{
    // A replacement for id 400 is stored as 10400, and its row leads from 400 to 10400. Ids above
    // 22767 would not fit SInt16 after the shift.
    const auto physicalID = static_cast<SInt16>(inID + kGraphiteIDOffset);
    Add(inType, physicalID, std::move(inData));
    fGraphite[{ inType, inID }] = physicalID;
}

OSStatus ThemeFile::Write(const char* inPath)
{
    AddTable(kBaseTableID, fListed);
    AddTable(kGraphiteTableID, fGraphite);
    AddVariants();

    std::vector<RMResourceEntry> entries;
    // The entries only point into the map's data, so fResources must stay unchanged until the file
    // is written.
    for (const auto& [key, data] : fResources)
        entries.push_back({ key.first, key.second, nullptr, data.data(), static_cast<Size>(data.size()) });
    return RMWriteResourceFile(inPath, entries.data(), static_cast<ItemCount>(entries.size()));
}

void ThemeFile::AddTable(SInt16 inID, const Table& inRows)
{
    constexpr size_t kFlagsAndReserved = 8;
    BigEndianWriter table;
    for (const auto& [key, physicalID] : inRows)
        table.Write<ResType>(key.first)
            .Write<SInt16>(key.second)
            .Write<SInt16>(physicalID)
            .WriteZeros(kFlagsAndReserved);
    Add('tdat', inID, table.Take());
}

void ThemeFile::AddVariants()
{
    const struct {
        std::string_view name;
        SInt16 table;
        Color sample;
    } variants[] = {
        { "Blue", kBaseTableID, kBlue.strong },
        { "", kBaseTableID, kBlue.strong },
        { "Graphite", kGraphiteTableID, kGraphite.strong },
    };

    BigEndianWriter list;
    list.Write<SInt16>(0).Write<SInt16>(1).Write<SInt16>(std::size(variants));
    for (const auto& variant : variants) {
        list.Write<UInt8>(variant.name.size()).WriteBytes(variant.name.data(), variant.name.size());
        list.Write<SInt16>(variant.table).Write<RGBColor>(variant.sample.AsRGBColor());
    }
    Add('tvar', kVariantListID, list.Take());
}
