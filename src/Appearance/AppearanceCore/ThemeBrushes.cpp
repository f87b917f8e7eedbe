// The theme's tables of brushes and of text colours.

#include "Appearance/AppearanceCore/Theme.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Memory.h>
#include <Plexa/ThemeColors.h>

namespace {

constexpr SInt16 kSystemPlutID = 386;
constexpr SInt16 kThemePlutID = 387;
constexpr ResType kTypeColorList = 'clr#';
constexpr SInt16 kColorListID = 384;

/// One colour of the text-colour list, as the list stores it.
struct ClutRef {
    RGBColor rgb;
};
static_assert(sizeof(ClutRef) == 3 * sizeof(UInt16));

/// In the theme's own table, which is not what the public calls mean by this number.
constexpr SInt16 kOldTabPaneFillBrush = -5;

constexpr RGBColor kSystemDetailColor { 0x4200, 0x7C00, 0xCD00 };

}

OSStatus TTheme::GetBrush(SInt16 inBrushID, ThemeBrushRec* outBrush)
{
    if (inBrushID == 0)
        return paramErr;
    const bool isReplaced = inBrushID == kOldTabPaneFillBrush && ShouldUseDialogBackgroundForOldTabPaneFill();
    const SInt16 id = isReplaced ? SInt16(kThemeBrushDialogBackgroundActive) : inBrushID;

    BrushCache& cache = id > 0 ? fSystemPlutCache : fThemePlutCache;
    auto found = cache.find(id);
    if (found == cache.end()) {
        // A table that memory was too short to read is no brush that the theme lacks: the next request reads it.
        const MemoryShortageWatch shortage;
        ThemeBrushDictItem item;
        if (!LoadOnePlutEntry(id > 0 ? kSystemPlutID : kThemePlutID, std::abs(id), &item))
            return shortage.Happened() ? OSStatus(memFullErr) : OSStatus(resNotFound);
        found = cache.emplace(id, std::move(item)).first;
    }
    *outBrush = found->second.brush;
    return noErr;
}

bool TTheme::LoadOnePlutEntry(SInt16 inPlutID, SInt32 inIndex, ThemeBrushDictItem* outItem)
{
    constexpr size_t kShortEntrySize = 8;
    constexpr size_t kLongEntrySize = 12;
    const ByteSpan plut = MappedResource(fMappedThemeRef, kTypePatternManager, inPlutID);
    PX_REQUIRE(!plut.empty(), "loadPlutFailed", false);

    BigEndianReader table(plut);
    const size_t entrySize = table.Read<UInt16>() == 0 ? kShortEntrySize : kLongEntrySize;
    table.Skip(2 * sizeof(UInt16));
    if (inIndex < 1 || inIndex > table.Read<SInt16>())
        return false;
    table.Skip((inIndex - 1) * entrySize);

    // What a short entry lacks reads as 0.
    BigEndianReader entry(table.ReadBytes(entrySize));
    return table.Ok()
        && LoadBrush(
            { entry.Read<SInt16>(), entry.Read<RGBColor>(), entry.Read<SInt16>(), entry.Read<UInt16>() }, outItem);
}

bool TTheme::LoadBrush(const PlutEntryVersOne& inEntry, ThemeBrushDictItem* outItem)
{
    ThemeBrushRec& brush = outItem->brush;
    brush = { .rgb = inEntry.color, .pixmapID = inEntry.pixmapID, .pixmapIndex = inEntry.pixmapIndex };
    if (inEntry.patternID != 0) {
        const ByteSpan pattern = MappedResource(fMappedThemeRef, kTypePixelPattern, inEntry.patternID);
        SkUnflattenPixPat(pattern.data(), static_cast<Size>(pattern.size()), outItem->pattern.Out());
        brush.ppat = outItem->pattern;
        PX_REQUIRE(brush.ppat != NULL, "ppatNotFound", false);
    }
    const OSStatus err = GetPixMapList(inEntry.pixmapID, &brush.pixmapListP, &brush.pixmapCTabH);
    PX_REQUIRE(err == noErr, "getPixMapListFailed", false);
    return true;
}

OSStatus TTheme::GetTextColor(SInt16 inIndex, RGBColor* outColor)
{
    switch (inIndex) {
    case kThemeTextColorWhite: *outColor = kWhiteRGB; return noErr;
    case kThemeTextColorBlack: *outColor = kBlackRGB; return noErr;
    case kThemeTextColorSystemDetail: *outColor = kSystemDetailColor; return noErr;
    }

    // A list that memory was too short to read is no list that the theme lacks: the next request reads it.
    const MemoryShortageWatch shortage;
    if (fColorList.empty())
        fColorList = MappedResource(fMappedThemeRef, kTypeColorList, kColorListID);
    PX_REQUIRE(!fColorList.empty(), "CantGetColorList", shortage.Happened() ? OSStatus(memFullErr) : resNotFound);

    BigEndianReader list(fColorList);
    list.Skip(sizeof(UInt16));
    const auto count = list.Read<SInt16>();
    PX_REQUIRE(inIndex >= 1 && inIndex <= count && list.Holds(inIndex, sizeof(ClutRef)), "InvalidColorIndex", paramErr);
    list.Skip((inIndex - 1) * sizeof(ClutRef));
    const ClutRef entry { list.Read<RGBColor>() };
    *outColor = entry.rgb;
    return noErr;
}
