// The tables that turn a type and a local id into the resource of the theme file that holds the data for a variant.
#pragma once

#include "Appearance/Layouts/ThemeLayout.h"
#include "Support/ByteStream.h"

#include <Platform/Resources.h>

#include <memory>
#include <span>
#include <vector>

enum : ResType {
    kTypeAnimatedCursor = 'acur',
    kTypeColorCursor = 'crsr',
    kTypeColorTable = 'clut',
    kTypeFrame = 'frme',
    kTypeLayout = 'layo',
    kTypeMarks = 'cmrk',
    kTypeTransitions = 'tnst',
    kTypeDataTable = 'tdat',
    kTypeVariantList = 'tvar',
    kTypeThemeInformation = 'tinf',
};
constexpr SInt16 kVariantListID = 128;
constexpr SInt16 kThemeInformationID = 128;

/// A resource where it lies in the mapped file, and for a cursor, a colour table or a pattern the handle made of it.
/// Both are the theme's.
struct ThemeData {
    ByteSpan bytes;
    void* handle = nullptr;
    /// Tells these bytes from any that come to lie at the same address once they are gone.
    UInt64 serial = 0;

    explicit operator bool() const { return !bytes.empty(); }

    template<typename HandleType>
    HandleType As() const
    {
        return static_cast<HandleType>(handle);
    }
};

/// A number never handed out before, for telling apart bytes that were loaded at different times.
UInt64 NewThemeDataSerial();

/// Empty when the file has no such resource.
ByteSpan MappedResource(MappedResourceFileRef inFile, ResType inType, SInt16 inID);

struct ThemeDataTableRsrc {
    enum : UInt16 {
        kOptional = 1 << 0,
        kShared = 1 << 2
    };

    ResType dataType;
    SInt16 localID;
    SInt16 physicalID;
    UInt16 flags;
};

std::span<const ThemeDataTableRsrc> DirectThemeDataEntries();
std::vector<ThemeDataTableRsrc> ReadDataTableRows(ByteSpan inResource);

/// The index by which TTheme::GetIndexedData finds a layout of the built-in table.
SInt16 IndexOfLayout(SInt16 inLayoutID);

/// What the table holds for one variant of an entry: where it lies in the file, and what was made of it once asked for.
struct ThemeDataVariantData {
    SInt16 physicalID = 0;
    bool loadAttempted = false;
    ThemeData data;
};

/// Most entries are never loaded: an entry keeps the IDs of its variants, and what was loaded only once it is asked
/// for.
struct ThemeDataTableEntry {
    ResType dataType;
    SInt16 localID;
    UInt16 flags;
    std::unique_ptr<LayoutDataCache> dataCache;
    std::span<SInt16> physicalIDs; ///< One for each variant, in the table's list of them.
    std::unique_ptr<ThemeDataVariantData[]> loaded;
};

class ThemeDataTable {
public:
    ThemeDataTable(MappedResourceFileRef inFile, std::span<const ThemeDataTableRsrc> inRows, ByteSpan inVariantList);
    ThemeDataTable(const ThemeDataTable&) = delete;
    ~ThemeDataTable();

    size_t EntryCount() const { return fEntries.size(); }
    SInt16 VariantCount() const { return fVariantCount; }
    bool HasVariant(SInt32 inVariant) const { return inVariant >= 0 && inVariant < fVariantCount; }
    ThemeDataTableEntry& EntryAt(size_t inPosition) { return fEntries[inPosition]; }
    ThemeDataTableEntry* Find(ResType inType, SInt16 inLocalID);

    /// The file is asked once for each variant of an entry, whatever it answers but a shortage, which is thrown.
    ThemeData DataOf(ThemeDataTableEntry& ioEntry, SInt16 inVariant);
    /// What is held for a variant of an entry, without asking the file.
    static ThemeDataVariantData VariantOf(const ThemeDataTableEntry& inEntry, SInt16 inVariant);

private:
    OSStatus InsertVariantIDs(ByteSpan inVariantList);
    void LoadDataTableEntry(ThemeDataTableEntry& ioEntry, SInt16 inVariant);
    static void UnloadDataTableEntry(ThemeDataTableEntry& ioEntry);

    MappedResourceFileRef fFile;
    SInt16 fVariantCount;
    std::vector<SInt16> fPhysicalIDs; ///< The entries' variants in turn.
    std::vector<ThemeDataTableEntry> fEntries;
    std::vector<ThemeDataTableEntry*> fSorted;
};

/// The variants of a packed list, as far as it is sound.
std::vector<struct ThemeVariant> ReadThemeVariants(ByteSpan inVariantList);
