// The theme file while it is being put together: its resources, and the tables through which they are found.
#pragma once

#include "Support/ByteStream.h"

#include <map>
#include <utility>

class ThemeFile {
public:
    using Bytes = std::vector<UInt8>;

    static constexpr ResType kPixMapList = 'pxm#';
    static constexpr ResType kLayout = 'layo';
    static constexpr ResType kCursor = 'crsr';

    /// A resource that the library finds by itself.
    void Add(ResType inType, SInt16 inID, Bytes inData);

    /// A resource that the library finds through the file's table, unless its own has a row for it.
    void AddListed(ResType inType, SInt16 inID, Bytes inData);

    /// What the graphite variant has in place of a resource.
    void AddGraphite(ResType inType, SInt16 inID, Bytes inData);

    /// Adds the tables and writes the file.
    OSStatus Write(const char* inPath);

private:
    using Key = std::pair<ResType, SInt16>;
    using Table = std::map<Key, SInt16>;

    void AddTable(SInt16 inID, const Table& inRows);
    void AddVariants();

    std::map<Key, Bytes> fResources;
    Table fListed;
    Table fGraphite;
};

void AddTables(ThemeFile& ioFile);
void AddCursors(ThemeFile& ioFile);

/// The brushes that layouts and backgrounds are filled with. The negative ones are the theme's own.
enum : SInt16 {
    kBrushDelimiterActive = 17,
    kBrushDelimiterInactive = 18,
    kBrushFocus = 19,
    kBrushDrawer = 51,
    kBrushTabPane = -6,
    kBrushPlacard = -7,
    kBrushWindowHeader = -8,
    kBrushSecondaryGroup = -9,
    kBrushPrimaryGroup = -11,
};
