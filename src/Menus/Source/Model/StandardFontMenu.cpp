// The standard font menu: the families, with submenus of their faces.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/Model/FontMenuRecord.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <Platform/Resources.h>
#include <Platform/RunaFonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>
#include <Plexa/FontMenus.h>

#include <map>

namespace {

// Builds a font menu at the end of a menu and keeps a record on item 0 of what was added. A
// hierarchical build sorts the fonts into families and faces first, then gives a family with one
// face a plain item and a larger one a submenu; the other kind of build leaves the work to
// _AppendResMenu. The record holds the font generation, the item range and the submenu IDs. An
// update compares that generation with the current one and, when they differ, removes the recorded
// parts and builds again with the recorded options. A selection is turned back into a family
// through the values that NoteFace stored.
enum : OSType {
    kFamilyTag = 'fmly',
    kFontTag = 'font',
};

// Marks a face that is the font itself and not one of its named instances. AttachFaces tells the
// two apart by it.
constexpr SInt16 kPlainFace = 0x7FFF;

struct FamilyProperty {
    FMFontFamily fontFamily;
    FMFontStyle fontStyle;
};

// What an item stores under kFontTag. The reserved field fills the two bytes that would otherwise
// pad the record, so that they have a defined value.
struct FontInstance {
    FMFont font;
    SInt16 fontInstanceIndex;
    SInt16 reserved = 0;
};

// Order and equality come from the text and its script. Names that differ only in platform or
// language are therefore one key, which brings the fonts of a family together. FindBestFontName
// keeps the bytes to 255 at most, so their size fits the SInt16 that TextOrder takes.
struct FontName {
    bool operator<(const FontName& inOther) const
    {
        return TextOrder(bytes.data(), inOther.bytes.data(), static_cast<SInt16>(bytes.size()),
                   static_cast<SInt16>(inOther.bytes.size()), static_cast<ScriptCode>(script),
                   static_cast<ScriptCode>(inOther.script), currentDefLang, currentDefLang)
            < 0;
    }

    FontPlatformCode platform = kFontNoPlatformCode;
    FontScriptCode script = kFontNoScriptCode;
    FontLanguageCode language = kFontNoLanguageCode;
    std::string bytes;
};

using Faces = std::map<FontName, FontInstance>;
using Families = std::map<FontName, Faces>;

// Tells whether the candidate should replace the best name so far. The tests run from strongest to
// weakest: fitting the wanted codes, then a legacy platform, then Unicode, then script order
// between legacy names, and last the language order.
bool BetterEncoding(const FontName& inCandidate, const FontName& inCurrent, const FontName& inWanted)
{
    // A name fits when its codes have no bit that the wanted code lacks. The no-code values have
    // all bits set, so a FontName left at its defaults lets every name fit.
    const auto fits = [&](const FontName& inName) {
        return !(inName.platform & ~inWanted.platform) && !(inName.script & ~inWanted.script)
            && !(inName.language & ~inWanted.language);
    };
    if (fits(inCandidate) != fits(inCurrent))
        return fits(inCandidate);
    // Both names fit here, since a difference was settled above. With a wanted platform given, the
    // one found first stays.
    if (fits(inCurrent) && inWanted.platform != kFontNoPlatformCode)
        return false;
    for (const FontPlatformCode preferred : { kFontLegacyPlatform, kFontUnicodePlatform }) {
        if ((inCandidate.platform == preferred) != (inCurrent.platform == preferred))
            return inCandidate.platform == preferred;
    }
    if (inCandidate.platform == kFontLegacyPlatform && inCandidate.script != inCurrent.script)
        return ScriptOrder(static_cast<ScriptCode>(inCandidate.script), static_cast<ScriptCode>(inCurrent.script)) < 0;
    return LanguageOrder(static_cast<LangCode>(inCandidate.language), static_cast<LangCode>(inCurrent.language)) < 0;
}

/// Nothing unless the best name is in a legacy encoding.
std::optional<FontName> FindBestFontName(RunaFontID inFont, FontNameCode inCode, const FontName& inWanted)
{
    std::optional<FontName> best;
    ItemCount count = 0;
    RunaCountFontNames(inFont, &count);
    for (ItemCount index = 0; index < count; ++index) {
        FontName name;
        FontNameCode code = 0;
        char bytes[UINT8_MAX];
        ByteCount length = 0;
        if (RunaGetIndFontName(
                inFont, index, sizeof(bytes), bytes, &length, &code, &name.platform, &name.script, &name.language)
                != noErr
            || code != inCode)
            continue;
        // The length may be that of the whole name even when the buffer took only part of it, so
        // no more than the buffer's 255 bytes are read.
        name.bytes.assign(bytes, std::min<size_t>(length, sizeof(bytes)));
        // An exact match cannot be bettered, so the search stops at once.
        if (name.platform == inWanted.platform && name.script == inWanted.script && name.language == inWanted.language)
            return name;
        if (!best || BetterEncoding(name, *best, inWanted))
            best = name;
    }
    return best && best->platform == kFontLegacyPlatform ? best : std::nullopt;
}

// The style is looked for in the encoding of the family name that was found, so that both can be
// read with one script. A font lacking either name is left out.
void AddFace(Families& ioFamilies, RunaFontID inFont, SInt16 inInstance, FontNameCode inStyleCode)
{
    const auto family = FindBestFontName(inFont, kFontFamilyName, {});
    if (!family || !IsListedName(family->bytes.data(), family->bytes.size()))
        return;
    // The family is entered only once a style is known, so no family is without faces. The
    // insertion keeps the face already there when two have the same style name.
    if (const auto style = FindBestFontName(inFont, inStyleCode, *family))
        ioFamilies[*family].insert({ *style, { inFont, inInstance } });
}

// A font whose family or encoding cannot be found counts as unsupported.
bool IsSupportedSketchaScript(RunaFontID inFont)
{
    constexpr TextEncoding kUnsupported[] = { smArabic, smHebrew, smDevanagari, smGurmukhi, smGujarati, smOriya,
        smBengali, smTamil, smTelugu, smKannada, smMalayalam, smSinhalese, smBurmese, smKhmer, smThai, smLao, smTibetan,
        smMongolian, smEthiopic, smExtArabic };
    FamilyProperty family {};
    TextEncoding script = 0;
    return FMGetFontFamilyInstanceFromFont(inFont, &family.fontFamily, &family.fontStyle) == noErr
        && FOGetFontFamilyTextEncoding(family.fontFamily, &script) == noErr
        && std::ranges::count(kUnsupported, script) == 0;
}

// True when the instance sets every axis that is looked at to its standard value, which makes it
// the same face as the font without an instance. A font with no axes has no such instance.
bool HasDefaultVariations(RunaFontID inFont, ItemCount inInstance)
{
    constexpr ItemCount kMostAxes = 32;
    RunaFontVariationAxis axes[kMostAxes];
    RunaFontVariationValue values[kMostAxes];
    ItemCount axisCount = 0, valueCount = 0;
    if (RunaCountFontVariations(inFont, &axisCount) != noErr || axisCount == 0
        || RunaGetFontInstance(inFont, inInstance, kMostAxes, axes, values, &valueCount) != noErr
        || valueCount != axisCount)
        return false;
    // The arrays hold 32 axes, so the limit keeps the reads inside them whatever count the font
    // reports.
    for (ItemCount axis = 0; axis < std::min(axisCount, kMostAxes); ++axis) {
        RunaFontVariationValue minimum, maximum, standard;
        if (RunaGetIndFontVariation(inFont, axis, axes, &minimum, &maximum, &standard) != noErr
            || values[axis] != standard)
            return false;
    }
    return true;
}

void AddFont(Families& ioFamilies, RunaFontID inFont, OptionBits inOptions)
{
    // Without the instances option the count stays 0, the loop below does not run, and the font
    // adds its plain face alone.
    ItemCount instances = 0;
    if ((inOptions & kFontMenuInstancesOption) && RunaCountFontInstances(inFont, &instances) != noErr)
        return;
    if (!(inOptions & kFontMenuAllScriptsOption) && !IsSupportedSketchaScript(inFont))
        return;
    bool plainFaceIsNamed = false;
    for (ItemCount instance = 0; instance < instances; ++instance) {
        if (FontNameCode code; RunaGetFontInstanceNameCode(inFont, instance, &code) == noErr)
            AddFace(ioFamilies, inFont, static_cast<SInt16>(instance), code);
        plainFaceIsNamed |= HasDefaultVariations(inFont, instance);
    }
    // An instance with standard values already stands for the plain face, and adding that too
    // would list it twice. With instances Light, Regular and Bold, where Regular is standard,
    // three faces are offered to AddFace; were none standard, the plain face would be a fourth.
    if (!plainFaceIsNamed)
        AddFace(ioFamilies, inFont, kPlainFace, kFontStyleName);
}

// Answers 0 when the name cannot be made into a string or no item was appended. Callers take 0 as
// a name to pass over, since item 0 is the menu itself.
MenuItemIndex AppendMenuName(MenuData* inMenu, const FontName& inName)
{
    MenuItemIndex item = 0;
    if (const auto text = MakeString(inName.bytes, inName.script); text != nullptr)
        _AppendMenuItemTextWithKyString(inMenu, text, 0, 0, &item);
    return item;
}

void NoteFace(MenuData* inMenu, MenuItemIndex inItem, const FontInstance& inFace)
{
    SetMenuValue(inMenu, inItem, kFontTag, inFace, kFontMenuCreator);
    // The family is stored only if the font belongs to one. GetFontFamilyFromMenuSelection goes by
    // the item's text when this value is absent.
    if (FamilyProperty family;
        FMGetFontFamilyInstanceFromFont(inFace.font, &family.fontFamily, &family.fontStyle) == noErr)
        SetMenuValue(inMenu, inItem, kFamilyTag, family, kFontMenuCreator);
}

/// The list of installed menus becomes the submenu's owner. An installed submenu is counted before it is attached,
/// so that the record names it whatever follows, and the next submenu takes another ID.
OSStatus AttachFaces(MenuData* inMenu, MenuItemIndex inItem, const Faces& inFaces, FontMenuProperty& ioBuilt)
{
    // The IDs follow one another: with a first ID of 200 and three submenus counted, the next is
    // 203. RemoveFonts relies on this run having no gaps.
    const auto submenuID = static_cast<MenuID>(ioBuilt.firstHierMenuID + ioBuilt.hierMenuCount);
    Ref<MenuData> submenu;
    // The family's item then stays without a submenu and the build goes on. The ID was not
    // counted, so the next family takes it.
    if (_CreateNewMenu(submenuID, 0, submenu.Out()) != noErr)
        return noErr;
    submenu->SetTitleString(inMenu->Item(inItem).GetItemString());
    for (const auto& [name, face] : inFaces) {
        if (const MenuItemIndex item = AppendMenuName(submenu, name)) {
            // Italic sets the named instances apart from the plain face.
            _SetItemStyle(submenu, item, face.fontInstanceIndex != kPlainFace ? SInt16 { kFaceItalic } : 0);
            NoteFace(submenu, item, face);
        }
    }
    _InsertMenu(submenu, kInsertHierarchicalMenu);
    // The insertion gives no result here, so looking the ID up is how its failure is noticed.
    if (_GetMenuHandle(submenuID) == nullptr)
        return memFullErr;
    ++ioBuilt.hierMenuCount;
    return _SetMenuItemHierarchicalID(inMenu, inItem, submenuID);
}

OSStatus AppendFontMenu(MenuData* inMenu, FontMenuProperty& ioBuilt)
{
    ItemCount count = 0;
    PX_PROPAGATE(RunaFontCount(&count));
    std::vector<RunaFontID> fonts(count);
    // With no fonts the vector is empty and its data may be null, so the IDs are not asked for.
    if (count != 0)
        PX_PROPAGATE(RunaGetFontIDs(fonts.data(), count, &count));
    // All fonts are sorted before the first item is added, because faces of one family can come
    // from fonts far apart in the list and the number of faces decides between an item and a
    // submenu.
    Families families;
    for (const RunaFontID font : fonts)
        AddFont(families, font, ioBuilt.options);
    for (const auto& [name, faces] : families) {
        const MenuItemIndex item = AppendMenuName(inMenu, name);
        // A family has at least one face, so the branch below is reached with two or more.
        if (item != 0 && faces.size() == 1)
            NoteFace(inMenu, item, faces.begin()->second);
        else if (item != 0)
            PX_PROPAGATE(AttachFaces(inMenu, item, faces, ioBuilt));
    }
    return noErr;
}

OSStatus AppendFontItems(MenuData* inMenu, FontMenuProperty& ioBuilt)
{
    if (ioBuilt.options & kHierarchicalFontMenuOption) {
        PX_TRY(AppendFontMenu(inMenu, ioBuilt), "CreateStandardFontMenu_AppendFontMenuFailed");
        return noErr;
    }
    // _AppendResMenu returns nothing, and its outcome is read from ResError. An error left by an
    // earlier call would otherwise be taken for a failure of this one.
    LMSetResErr(noErr);
    _AppendResMenu(inMenu, kFontResType);
    PX_TRY(ResError(), "CreateStandardFontMenu_AppendResMenuFailed");
    return noErr;
}

/// A generation that is not the catalogue's: the next update takes out what the record names and builds again.
FMGeneration OutOfDate()
{
    // The subtraction wraps at 0 to the largest value, which also differs from the current
    // generation.
    return FMGetGeneration() - 1;
}

void Record(MenuData* inMenu, const FontMenuProperty& inBuilt)
{
    // The record is rewritten in place, which takes no memory, so an update's records cannot fail.
    SetMenuValue(inMenu, 0, kFontMenuTag, inBuilt, kFontMenuCreator);
}

/// Appends the fonts after the menu's last item and records them. A failed build is not recorded as built: a new menu
/// keeps no record, and an update's record names what the build added as out of date, so that the next update takes
/// it out and tries again rather than taking out the items that now follow the record's old range.
OSStatus _CreateStandardFontMenu(
    MenuData* inMenu, MenuID inFirstHierMenuID, OptionBits inOptions, ItemCount* outHierMenuCount)
{
    const ItemCount before = inMenu->GetItemCount();
    // The generation is read before the fonts are. If they change during the build, the record is
    // already older than the catalogue and the next update builds again.
    FontMenuProperty built { FMGetGeneration(), static_cast<MenuItemIndex>(before + 1), inFirstHierMenuID, inOptions, 0,
        0 };
    Answer(outHierMenuCount, 0);
    // The guard turns an exception into memFullErr, so that the counting and recording below still
    // take place after a build that broke off halfway.
    const OSStatus status = CallGuarded(
        "CreateStandardFontMenu", [&] { return AppendFontItems(inMenu, built); }, OSStatus { memFullErr });
    // Counted from the menu rather than from the build, so a partial build is measured too: 4
    // items before and 24 after give a range of 20 that starts at item 5.
    built.itemCount = static_cast<UInt16>(inMenu->GetItemCount() - before);
    Answer(outHierMenuCount, built.hierMenuCount);
    if (status == noErr)
        return SetMenuValue(inMenu, 0, kFontMenuTag, built, kFontMenuCreator);
    if (GetMenuValue<FontMenuProperty>(inMenu, 0, kFontMenuTag, kFontMenuCreator)) {
        built.seed = OutOfDate();
        Record(inMenu, built);
    }
    return status;
}

/// Takes out the submenus and the items of an out-of-date build and records what is left of it: nothing, or the items
/// when memory was too short to delete them.
OSStatus RemoveFonts(MenuData* inMenu, FontMenuProperty inBuilt)
{
    for (UInt16 index = 0; index < inBuilt.hierMenuCount; ++index)
        DeleteMenu(static_cast<MenuID>(inBuilt.firstHierMenuID + index));
    // Cleared before the record is written, so that a later update does not delete menus that have
    // since taken these IDs.
    inBuilt.hierMenuCount = 0;
    const ItemCount count = inMenu->GetItemCount();
    // The application may have removed items since the build, so the range is cut to what the menu
    // still holds. A first item of 5 and a count of 20 in a menu of 18 leave 14, items 5 to 18. A
    // start outside the menu leaves nothing to delete.
    inBuilt.itemCount = inBuilt.firstItem >= 1 && inBuilt.firstItem <= count
        ? static_cast<UInt16>(std::min<ItemCount>(inBuilt.itemCount, count + 1 - inBuilt.firstItem))
        : 0;
    const auto deleteItems = [&] { return _DeleteMenuItems(inMenu, inBuilt.firstItem, inBuilt.itemCount); };
    const OSStatus deleted =
        inBuilt.itemCount == 0 ? noErr : CallGuarded("UpdateStandardFontMenu", deleteItems, OSStatus { memFullErr });
    // The item count, not the status, shows whether the items went. Once they are gone the record
    // describes an empty range just past the last item.
    if (inMenu->GetItemCount() != count) {
        inBuilt.firstItem = static_cast<MenuItemIndex>(inMenu->GetItemCount() + 1);
        inBuilt.itemCount = 0;
    }
    Record(inMenu, inBuilt);
    return deleted;
}

}

// The fonts always follow the menu's last item, and the menu records where they went rather than the item it was
// asked to put them after: an update deletes the recorded items, and so never takes the application's own.
OSStatus CreateStandardFontMenu(
    MenuRef inMenu, MenuItemIndex, MenuID inFirstHierMenuID, OptionBits inOptions, ItemCount* outHierMenuCount)
try {
    PX_REQUIRE_MENU(inMenu, "CreateStandardFontMenu", menuInvalidErr);
    return _CreateStandardFontMenu(menuData, inFirstHierMenuID, inOptions, outHierMenuCount);
}
PX_CATCH(memFullErr)

OSStatus UpdateStandardFontMenu(MenuRef inMenu, ItemCount* outHierMenuCount)
try {
    PX_REQUIRE_MENU(inMenu, "UpdateStandardFontMenu", menuInvalidErr);
    const auto built = GetMenuValue<FontMenuProperty>(menuData, 0, kFontMenuTag, kFontMenuCreator);
    PX_REQUIRE(built.has_value(), "UpdateStandardFontMenu_GetMenuItemPropertyFailed", menuPropertyNotFoundErr);
    // The fonts are as they were, so the menu is left alone and the recorded number of submenus is
    // the answer.
    if (built->seed == FMGetGeneration())
        return Answer(outHierMenuCount, built->hierMenuCount);
    // When the removal fails, the record keeps its old generation, so a later update comes this
    // way again.
    PX_PROPAGATE(RemoveFonts(menuData, *built));
    return _CreateStandardFontMenu(menuData, built->firstHierMenuID, built->options, outHierMenuCount);
}
PX_CATCH(memFullErr)

OSStatus GetFontFamilyFromMenuSelection(
    MenuRef inMenu, MenuItemIndex inItem, FMFontFamily* outFamily, FMFontStyle* outStyle)
try {
    PX_REQUIRE_OWN_ITEM("GetFontFamilyFromMenuSelection");
    PX_REQUIRE(outFamily != nullptr && outStyle != nullptr, "GetFontFromFontMenuSelection_RestrictedParameterPassed",
        paramErr);
    auto family = GetMenuValue<FamilyProperty>(menuData, inItem, kFamilyTag, kFontMenuCreator);
    // Items made by _AppendResMenu carry no family value, nor do faces whose font had no family.
    // Their text is looked up as a family name, with style 0.
    if (!family) {
        Str255 name;
        _GetMenuItemText(menuData, inItem, name);
        family = { FMGetFontFamilyFromName(name), 0 };
    }
    *outFamily = family->fontFamily;
    *outStyle = family->fontStyle;
    return noErr;
}
PX_CATCH(memFullErr)
