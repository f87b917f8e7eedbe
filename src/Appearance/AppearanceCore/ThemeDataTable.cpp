// Building, searching and filling the tables of theme data.

#include "Appearance/AppearanceCore/ThemeDataTable.h"

#include "Support/Report.h"

#include <Platform/SketchaCursors.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/ThemeVariants.h>

#include <algorithm>
#include <new>

namespace {

/// The variant's "overrides" are the base table itself.
constexpr UInt16 kNoOverrides = 1;

struct IDRun {
    SInt16 first;
    SInt16 last = first;
    SInt16 step = 1;
};

// The positions of these rows are part of the interface.
std::vector<ThemeDataTableRsrc> MakeDirectRows()
{
    std::vector<ThemeDataTableRsrc> rows;
    const auto add = [&](ResType inType, UInt16 inFlags, std::initializer_list<IDRun> inRuns) {
        for (const IDRun& run : inRuns) {
            for (SInt16 id = run.first; id <= run.last; id += run.step)
                rows.push_back({ inType, id, id, inFlags });
        }
    };
    constexpr UInt16 kOptional = ThemeDataTableRsrc::kOptional;
    add(kTypeAnimatedCursor, kOptional, { { 128, 130 } });
    add(kTypeMarks, kOptional, { { 384 } });
    add(kTypeColorCursor, kOptional, { { 128, 141 } });
    add(kTypeFrame, 0, { { 540, 541 }, { 560 } });
    add(kTypeLayout, 0,
        { { 128, 142, 2 }, { 143 }, { 256, 263 }, { 300, 301 }, { 310, 345, 5 }, { 350, 359 }, { 400, 422 },
            { 425, 427 }, { 430, 431 }, { 435, 436 }, { 440, 441 }, { 445, 446 }, { 450 }, { 460, 462 }, { 465, 483 },
            { 500, 503 }, { 510, 513 }, { 515, 518 }, { 520, 523 }, { 525 }, { 530, 533 }, { 540 }, { 550, 565, 5 },
            { 570, 582 }, { 600, 610, 5 }, { 700, 701 }, { 710, 711 }, { 720, 721 }, { 730, 731 }, { 740 },
            { 745, 747 }, { 750, 752 } });
    add(kTypePixMapList, 0,
        { { 200, 201 }, { 210, 211 }, { 220, 221 }, { 231 }, { 250, 252 }, { 260, 263 }, { 300, 301 }, { 310, 311 },
            { 321, 326 }, { 331, 336 }, { 340, 341 }, { 350, 351 }, { 355, 356 }, { 360, 364 }, { 370, 374 },
            { 380, 390 }, { 395, 396 }, { 450, 452 }, { 454, 460 }, { 462, 463 }, { 471, 476 }, { 481, 486 }, { 490 },
            { 2030 }, { 3080 }, { 3090 }, { 4000, 4280, 10 }, { 4390, 4410, 10 }, { 392 } });
    add(kTypeTransitions, kOptional, { { 128, 131 }, { 256, 257 }, { 300, 302 }, { 310, 325, 5 } });
    return rows;
}

std::pair<ResType, SInt16> KeyOf(const ThemeDataTableEntry* inEntry)
{
    return { inEntry->dataType, inEntry->localID };
}

template<typename HandleType>
void* Unflattened(OSStatus (*inUnflatten)(const void*, Size, HandleType*), ByteSpan inBytes, OSStatus* outStatus)
{
    HandleType handle = nullptr;
    *outStatus = inUnflatten(inBytes.data(), static_cast<Size>(inBytes.size()), &handle);
    return *outStatus == noErr ? handle : nullptr;
}

/// The data of a resource, converted where its type asks for it; the status is the conversion's.
ThemeData MakeThemeData(ResType inType, ByteSpan inBytes, OSStatus* outStatus)
{
    void* handle = nullptr;
    *outStatus = noErr;
    switch (inType) {
    case kTypeColorCursor: handle = Unflattened(SkUnflattenCCursor, inBytes, outStatus); break;
    case kTypeColorTable: handle = Unflattened(SkUnflattenCTable, inBytes, outStatus); break;
    case kTypePixelPattern: handle = Unflattened(SkUnflattenPixPat, inBytes, outStatus); break;
    default: return { inBytes, nullptr, NewThemeDataSerial() };
    }
    return handle != nullptr ? ThemeData { inBytes, handle, NewThemeDataSerial() } : ThemeData {};
}

void DisposeHandleOf(ResType inType, const ThemeData& inData)
{
    switch (inType) {
    case kTypeColorCursor: return DisposeCCursor(inData.As<CCrsrHandle>());
    case kTypeColorTable: return DisposeCTable(inData.As<CTabHandle>());
    case kTypePixelPattern: return DisposePixPat(inData.As<PixPatHandle>());
    }
}

}

ByteSpan MappedResource(MappedResourceFileRef inFile, ResType inType, SInt16 inID)
{
    Size size = 0;
    const auto* bytes = static_cast<const UInt8*>(RMGetResource(inFile, inType, inID, &size, 0));
    return bytes != nullptr ? ByteSpan(bytes, static_cast<size_t>(size)) : ByteSpan();
}

std::span<const ThemeDataTableRsrc> DirectThemeDataEntries()
{
    static const std::vector<ThemeDataTableRsrc> sRows = MakeDirectRows();
    return sRows;
}

std::vector<ThemeDataTableRsrc> ReadDataTableRows(ByteSpan inResource)
{
    constexpr size_t kRowSize = 16;
    std::vector<ThemeDataTableRsrc> rows;
    for (BigEndianReader reader(inResource); reader.Remaining() >= kRowSize;) {
        BigEndianReader row(reader.ReadBytes(kRowSize));
        rows.push_back({ row.Read<ResType>(), row.Read<SInt16>(), row.Read<SInt16>(), row.Read<UInt16>() });
    }
    return rows;
}

SInt16 IndexOfLayout(SInt16 inLayoutID)
{
    const auto rows = DirectThemeDataEntries();
    const auto row = std::ranges::find_if(
        rows, [=](const auto& inRow) { return inRow.dataType == kTypeLayout && inRow.localID == inLayoutID; });
    return static_cast<SInt16>(~(row - rows.begin()));
}

std::vector<ThemeVariant> ReadThemeVariants(ByteSpan inVariantList)
{
    BigEndianReader reader(inVariantList);
    reader.Skip(2 * sizeof(SInt16));
    std::vector<ThemeVariant> variants;
    for (SInt16 left = reader.Read<SInt16>(); left > 0; --left) {
        ThemeVariant variant {};
        reader.ReadCountedString(variant.name);
        variant.resID = reader.Read<UInt16>();
        variant.colorSample = reader.Read<RGBColor>();
        if (!reader.Ok())
            break;
        variants.push_back(variant);
    }
    return variants;
}

ThemeDataTable::ThemeDataTable(
    MappedResourceFileRef inFile, std::span<const ThemeDataTableRsrc> inRows, ByteSpan inVariantList)
    : fFile(inFile)
    , fVariantCount(static_cast<SInt16>(std::max<size_t>(1, ReadThemeVariants(inVariantList).size())))
{
    const auto variants = static_cast<size_t>(fVariantCount);
    fPhysicalIDs.reserve(inRows.size() * variants);
    fEntries.reserve(inRows.size());
    for (const ThemeDataTableRsrc& row : inRows) {
        fPhysicalIDs.insert(fPhysicalIDs.end(), variants, row.physicalID);
        const std::span<SInt16> ids = std::span(fPhysicalIDs).last(variants);
        fEntries.push_back({ row.dataType, row.localID, row.flags, nullptr, ids, nullptr });
        fSorted.push_back(&fEntries.back());
    }
    std::ranges::stable_sort(fSorted, {}, KeyOf);
    if (fVariantCount > 1)
        InsertVariantIDs(inVariantList);
}

ThemeDataTable::~ThemeDataTable()
{
    std::ranges::for_each(fEntries, UnloadDataTableEntry);
}

ThemeDataTableEntry* ThemeDataTable::Find(ResType inType, SInt16 inLocalID)
{
    const std::pair key(inType, inLocalID);
    const auto found = std::ranges::lower_bound(fSorted, key, {}, KeyOf);
    return found != fSorted.end() && KeyOf(*found) == key ? *found : nullptr;
}

ThemeData ThemeDataTable::DataOf(ThemeDataTableEntry& ioEntry, SInt16 inVariant)
{
    if (!VariantOf(ioEntry, inVariant).loadAttempted)
        LoadDataTableEntry(ioEntry, inVariant);
    return ioEntry.loaded[inVariant].data;
}

ThemeDataVariantData ThemeDataTable::VariantOf(const ThemeDataTableEntry& inEntry, SInt16 inVariant)
{
    return inEntry.loaded ? inEntry.loaded[inVariant] : ThemeDataVariantData { inEntry.physicalIDs[inVariant] };
}

OSStatus ThemeDataTable::InsertVariantIDs(ByteSpan inVariantList)
{
    const std::vector<ThemeVariant> variants = ReadThemeVariants(inVariantList);
    for (size_t variant = 0; variant < variants.size(); ++variant) {
        if (variants[variant].resID == kNoOverrides)
            continue;
        const auto id = static_cast<SInt16>(variants[variant].resID);
        PX_REQUIRE(RMGetResource(fFile, kTypeDataTable, id, nullptr, 0), "InsertVariantIDs_NoVariantsRsrc", ResError());
        for (const ThemeDataTableRsrc& row : ReadDataTableRows(MappedResource(fFile, kTypeDataTable, id))) {
            ThemeDataTableEntry* entry = Find(row.dataType, row.localID);
            if (entry == nullptr)
                continue;
            entry->flags |= row.flags & ThemeDataTableRsrc::kShared;
            entry->physicalIDs[variant] = row.physicalID;
            if (entry->flags & ThemeDataTableRsrc::kShared)
                std::ranges::fill(entry->physicalIDs, row.physicalID);
        }
    }
    return noErr;
}

void ThemeDataTable::LoadDataTableEntry(ThemeDataTableEntry& ioEntry, SInt16 inVariant)
{
    if (ioEntry.dataType == kTypeLayout && ioEntry.dataCache == nullptr)
        ioEntry.dataCache = std::make_unique<LayoutDataCache>();
    if (!ioEntry.loaded) {
        ioEntry.loaded = std::make_unique<ThemeDataVariantData[]>(ioEntry.physicalIDs.size());
        for (size_t variant = 0; variant < ioEntry.physicalIDs.size(); ++variant)
            ioEntry.loaded[variant].physicalID = ioEntry.physicalIDs[variant];
    }

    ThemeDataVariantData& slot = ioEntry.loaded[inVariant];
    OSStatus made = noErr;
    if (const ByteSpan bytes = MappedResource(fFile, ioEntry.dataType, slot.physicalID); !bytes.empty())
        slot.data = MakeThemeData(ioEntry.dataType, bytes, &made);
    else if (ResError() == memFullErr)
        made = memFullErr;
    // A missing resource is looked for once; one that memory could not read or convert is looked for at the next ask,
    // or a passing shortage would take the theme's layouts, cursors, patterns or colours away for good.
    slot.loadAttempted = made != memFullErr;
    if (ioEntry.flags & ThemeDataTableRsrc::kShared)
        std::fill_n(ioEntry.loaded.get(), ioEntry.physicalIDs.size(), slot);
    // Nor is it answered as missing: the call that asked answers the shortage.
    if (made == memFullErr)
        throw std::bad_alloc();
}

void ThemeDataTable::UnloadDataTableEntry(ThemeDataTableEntry& ioEntry)
{
    for (size_t variant = 0; ioEntry.loaded && variant < ioEntry.physicalIDs.size(); ++variant) {
        const ThemeDataVariantData& slot = ioEntry.loaded[variant];
        if (slot.data.handle != nullptr)
            DisposeHandleOf(ioEntry.dataType, slot.data);
        if (ioEntry.flags & ThemeDataTableRsrc::kShared)
            break;
    }
}

UInt64 NewThemeDataSerial()
{
    static UInt64 sLastSerial = 0;
    return ++sLastSerial;
}
