// The font menu object: the menus built from the layout library's fonts, their check marks, and the choice of a
// font for a text object's selection.

#include "Dozazirudu/Document/FontMenuObject.h"

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/MenuProperties.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>

namespace {

// Stored on each font item by SetFontItem, so a choice from the main menu and one from a submenu
// arrive under the same command.
constexpr MenuCommand kFontMenuCommand = 'ruvf';
// Creator and tag together name the item property that holds the instance index. SetFontItem
// writes it, and GetFontForFontMenuItem and FindFontMenuForFont read it back, so the three must
// agree on the pair and on its size of two bytes.
constexpr OSType kInstancePropertyCreator = 'rozo';
constexpr OSType kInstancePropertyTag = 'inix';
// An answer used between InsertFontInSortedList and Inserted: the record was dropped because its
// names are in the list already. Inserted turns it into noErr.
constexpr OSStatus kDuplicateFontErr = -48;
constexpr OSStatus kFontChangeDifferentFontErr = -8793;
// The length of the Axes and Values arrays. Loops over axes are held to it, since a font may
// report more axes than the arrays have room for.
constexpr ItemCount kMostAxes = 32;
// A Str255 holds no more than this, and the same limit keeps a length within an SInt16 when names
// are compared.
constexpr UInt32 kLongestMenuName = 255;
constexpr LangCode kSortLanguage = -5;
constexpr FontPlatformCode kMenuNamePlatform = kFontLegacyPlatform;
constexpr FontScriptCode kMenuNameScript = kFontRomanScript;
constexpr SInt16 kFamilyMark = '-';
constexpr SInt16 kNoMark = 0;
/// A submenu's ID must be above this to be searched for the selection's font.
constexpr MenuID kLowestSearchedSubmenu = 159;
// Applied to font items so that a name is shown as it is written. Characters that have a meaning
// in menu item text are then plain characters, and a name that begins with a hyphen does not turn
// its item into a divider.
constexpr MenuItemAttributes kFontItemSetAttributes = kMenuItemAttrIgnoreMeta;
constexpr MenuItemAttributes kFontItemClearedAttributes = kMenuItemAttrSeparator;

using Axes = std::array<RunaFontVariationAxis, kMostAxes>;
using Values = std::array<RunaFontVariationValue, kMostAxes>;

/// The values of a named instance; false when they cannot be read.
bool InstanceValues(RunaFontID inFont, ItemCount inIndex, Axes* outAxes, Values* outValues, ItemCount* outCount)
{
    return RunaGetFontInstance(inFont, inIndex, kMostAxes, outAxes->data(), outValues->data(), outCount) == noErr;
}

/// The default value of each of the font's axes, at most 32.
OSStatus DefaultValues(RunaFontID inFont, Axes* outAxes, Values* outValues, ItemCount* outCount)
{
    // The count is cut to the arrays' length before the loop, so a font with 40 axes gives the
    // values of its first 32 and the answer 32.
    ItemCount count = 0;
    PX_PROPAGATE(RunaCountFontVariations(inFont, &count));
    *outCount = std::min(count, kMostAxes);
    for (ItemCount axis = 0; axis < *outCount; ++axis)
        PX_PROPAGATE(RunaGetIndFontVariation(inFont, axis, &(*outAxes)[axis], nullptr, nullptr, &(*outValues)[axis]));
    return noErr;
}

/// One name of a font for the menu's platform and script, in any language.
bool FindMenuName(RunaFontID inFont, FontNameCode inCode, std::vector<UInt8>* outBytes)
{
    // The first call passes no buffer and learns the name's length and its index. The second call
    // fetches the bytes by that index into a vector of exactly that length.
    ByteCount length = 0;
    ItemCount index = 0;
    if (RunaFindFontName(
            inFont, inCode, kMenuNamePlatform, kMenuNameScript, kFontNoLanguageCode, 0, nullptr, &length, &index)
        != noErr)
        return false;
    outBytes->resize(length);
    return RunaGetIndFontName(inFont, index, length, reinterpret_cast<Ptr>(outBytes->data()), &length, nullptr, nullptr,
               nullptr, nullptr)
        == noErr;
}

// Negative, zero or positive as the first name sorts before, with or after the second. Lengths are
// cut to 255 before they are narrowed to SInt16, so names that differ only after byte 255 compare
// as equal.
SInt16 CompareNames(const UInt8* inFirst, UInt32 inFirstLength, ScriptCode inFirstScript, const UInt8* inSecond,
    UInt32 inSecondLength, ScriptCode inSecondScript)
{
    return TextOrder(inFirst, inSecond, static_cast<SInt16>(std::min(inFirstLength, kLongestMenuName)),
        static_cast<SInt16>(std::min(inSecondLength, kLongestMenuName)), inFirstScript, inSecondScript, kSortLanguage,
        kSortLanguage);
}

// Compares the family part alone, which stands at the start of the names buffer.
// BuildRunoFontMenu's sorting and the grouping in FontListToHierarchialMenu both use this test, so
// what sorts together is also grouped together.
SInt16 CompareFamilies(const FontNamesRecord& inFirst, const FontNamesRecord& inSecond)
{
    return CompareNames(inFirst.names.data(), inFirst.familyLength, inFirst.familyScript, inSecond.names.data(),
        inSecond.familyLength, inSecond.familyScript);
}

/// The settings of a font item: its font, its command and its instance, and its attributes.
OSStatus SetFontItem(MenuRef inMenu, MenuItemIndex inItem, const FontNamesRecord& inRecord)
{
    // An item without its font would apply another.
    PX_PROPAGATE(SetMenuItemRefCon(inMenu, inItem, static_cast<PxRefCon>(inRecord.fontID)));
    MenuItemDataRec data {};
    data.whichData = kMenuItemDataCommandID;
    data.cmdID = kFontMenuCommand;
    OSStatus status = SetMenuItemData(inMenu, inItem, false, &data);
    PX_CHECK_AS(status == noErr, "status == 0 ");
    // GetFontForFontMenuItem answers font 0 for an item without this property, so a failure here
    // is returned and the callers delete the item.
    status = SetMenuItemProperty(inMenu, inItem, kInstancePropertyCreator, kInstancePropertyTag,
        sizeof(inRecord.instanceIndex), &inRecord.instanceIndex);
    if (!PX_CHECK_AS(status == noErr, "status == 0 "))
        return status;
    return ChangeMenuItemAttributes(inMenu, inItem, kFontItemSetAttributes, kFontItemClearedAttributes);
}

TextEncoding EncodingOfScript(ScriptCode inScript)
{
    TextEncoding encoding = 0;
    UpgradeScriptInfoToTextEncoding(inScript, kTextLanguageDontCare, kTextRegionDontCare, nullptr, &encoding);
    return encoding;
}

// The result is null when the bytes cannot be read in the script's encoding; AppendMenuName checks
// for that. The create call hands over a reference, which Adopted takes without adding another.
Ref<KyStringRef> NameString(UInt32 inLength, const UInt8* inBytes, ScriptCode inScript)
{
    const TextEncoding encoding = EncodingOfScript(inScript);
    return Adopted(KyStringCreateWithBytes(nullptr, inBytes, static_cast<KyIndex>(inLength), encoding, false));
}

/// Inserts a record; a duplicate, which is discarded, counts as done.
OSStatus Inserted(FontNamesRecord* inRecord, std::vector<FontNamesRecord*>* ioList);

// The main menu comes from the handle that the client gave, so it is found even while it is not in
// the menu list. Any other ID is looked up in the menu list and gives null when no menu is
// installed under it.
MenuRef MenuOf(SInt16 inMenuID, const OpaqueRUVFontMenuObject& inObject)
{
    return inMenuID == inObject.fFontMenuID ? inObject.fFontMenuHdl : GetMenuHandle(inMenuID);
}

}

// Building.

OpaqueRUVFontMenuObject::OpaqueRUVFontMenuObject(MenuRef inMenu, SInt16 inMenuID, SInt16 inStartHierMenuID)
    : fFontMenuHdl(inMenu)
    , fFontMenuID(inMenuID)
    , fLowHierMenu(inStartHierMenuID)
    , fHighHierMenu(inStartHierMenuID)
{
    if (!PX_CHECK_AS(fFontMenuHdl != nullptr, "fFontMenuHdl != NULL", "NoFontMenu")) {
        fBuildStatus = paramErr;
        return;
    }
    // The exception is caught inside the constructor on purpose: one that left it would mean that
    // the destructor never runs, and submenus already installed would stay in the menu list. The
    // status is kept instead, and RUVNewFontMenuObject reads it and deletes the object.
    try {
        fBuildStatus = BuildRunoFontMenu();
    } catch (const std::bad_alloc&) {
        // The object is discarded, and its destructor takes away the submenus made so far.
        fBuildStatus = memFullErr;
    }
    PX_CHECK_AS(fBuildStatus == noErr, "status == noErr", "BuildRunoFontMenuFailed");
}

OpaqueRUVFontMenuObject::~OpaqueRUVFontMenuObject()
{
    // Only the submenus this object made: a menu of the client's under one of their IDs stays.
    for (const auto& [menuID, menu] : fMadeSubmenus) {
        if (GetMenuHandle(menuID) == menu)
            DeleteMenu(menuID);
        // The submenu is disposed of whether or not it was still in the menu list, because this
        // object created it. The main menu belongs to the client and is left alone.
        DisposeMenu(menu);
    }
}

OSStatus OpaqueRUVFontMenuObject::BuildRunoFontMenu()
{
    ItemCount fontCount = 0;
    PX_PROPAGATE(RunaFontCount(&fontCount));
    if (fontCount == 0)
        return noErr;
    std::vector<RunaFontID> fonts(fontCount, 0);
    ItemCount filled = 0;
    PX_TRY_AS(RunaGetFontIDs(fonts.data(), fontCount, &filled), "status == noErr", "EXIT");
    // Fewer IDs may come back than were counted, and the unused zeros at the end are cut off. The
    // smaller of the two numbers also keeps the vector from growing past what was fetched.
    fonts.resize(std::min(filled, fontCount));
    // Fonts whose instances cannot be counted are left out.
    ItemCount instanceTotal = 0;
    for (RunaFontID& font : fonts) {
        ItemCount instances = 0;
        if (RunaCountFontInstances(font, &instances) != noErr)
            font = 0;
        else
            instanceTotal += instances;
    }
    std::vector<FontNamesRecord*> list;
    // The list holds bare pointers that it owns, so they are freed on every way out, exceptions
    // included. The menu items keep the font ID and the instance index themselves and need no
    // record once the menus are built.
    const ScopeExit freed([&list] {
        for (FontNamesRecord* record : list)
            delete record;
    });
    // A font adds at most one record for each instance and one for its default, so this room is
    // enough. Two fonts with 3 and 0 instances reserve 2 + 3 = 5 places.
    list.reserve(fonts.size() + instanceTotal);
    OSStatus status = noErr;
    for (const RunaFontID font : fonts) {
        if (font == 0)
            continue;
        ItemCount instances = 0;
        status = RunaCountFontInstances(font, &instances);
        if (instances > 0)
            status = InsertInstanceRecords(font, instances, &list);
        // The answer kFontDefaultInstance means that no named instance has the font's default
        // values, so the default look needs an entry of its own. When an instance does have them,
        // its entry already stands for the default and a second one would repeat it.
        if (InstanceMatchingDefaultVariations(font) == kFontDefaultInstance)
            status = Inserted(BuildFontNamesRecord(font, kFontDefaultInstance, kFontStyleName), &list);
    }
    FontListToHierarchialMenu(fFontMenuHdl, fLowHierMenu, list, &fNumSubmenus);
    return status;
}

// Gives the caller a new record to own, or null when the font should have no entry: a name could
// not be found, the family name is empty or reserved, or memory was short. InsertFontInSortedList
// accepts the null and does nothing.
FontNamesRecord* BuildFontNamesRecord(RunaFontID inFont, SInt16 inInstance, FontNameCode inStyleCode)
{
    std::vector<UInt8> family, style;
    if (!FindMenuName(inFont, kFontFamilyName, &family) || !FindMenuName(inFont, inStyleCode, &style))
        return nullptr;
    // Families whose names start so are the system's own, not for menus.
    if (family.empty() || family[0] == '.' || family[0] == '%')
        return nullptr;
    // Held by a unique_ptr until the end because appending the style name may throw, and the
    // record would otherwise be lost.
    std::unique_ptr<FontNamesRecord> record(new (std::nothrow) FontNamesRecord);
    if (record == nullptr)
        return nullptr;
    record->fontID = inFont;
    record->familyLength = static_cast<UInt32>(family.size());
    record->styleLength = static_cast<UInt32>(style.size());
    // Both names share one buffer, family first and with nothing between them. The family Times
    // with the style Bold gives TimesBold, a family length of 5, a style offset of 5 and a style
    // length of 4.
    record->styleOffset = record->familyLength;
    record->instanceIndex = inInstance;
    record->names = std::move(family);
    record->names.insert(record->names.end(), style.begin(), style.end());
    return record.release();
}

OSStatus InsertInstanceRecords(
    RunaFontID inFont, ItemCount inInstances, std::vector<FontNamesRecord*>* ioList, InstanceNameCodeProc inNameCode)
{
    OSStatus status = noErr;
    for (ItemCount index = 0; index < inInstances; ++index) {
        FontNameCode code = 0;
        // The code says which of the font's names serves as this instance's style name. An
        // instance whose code cannot be had gets no record, and the loop goes on to the next.
        status = inNameCode(inFont, index, &code);
        if (status == noErr)
            status = Inserted(BuildFontNamesRecord(inFont, static_cast<SInt16>(index), code), ioList);
    }
    return status;
}

// Family decides first and style only between equal families. The records of one family therefore
// stand side by side in the sorted list, which the grouping into submenus depends on. Zero means
// that both names are equal, whatever the font IDs are.
SInt16 CompareFontNames(const FontNamesRecord& inFirst, const FontNamesRecord& inSecond)
{
    if (const SInt16 order = CompareFamilies(inFirst, inSecond); order != 0)
        return order;
    return CompareNames(inFirst.names.data() + inFirst.styleOffset, inFirst.styleLength, inFirst.styleScript,
        inSecond.names.data() + inSecond.styleOffset, inSecond.styleLength, inSecond.styleScript);
}

namespace {

OSStatus Inserted(FontNamesRecord* inRecord, std::vector<FontNamesRecord*>* ioList)
{
    const OSStatus status = InsertFontInSortedList(inRecord, ioList);
    return status == kDuplicateFontErr ? noErr : status;
}

}

// Takes over the record in every case: it ends up in the list, or it is deleted here as a
// duplicate or for lack of memory. A caller must not touch it afterwards. The list must already be
// in the order of CompareFontNames.
OSStatus InsertFontInSortedList(FontNamesRecord* inRecord, std::vector<FontNamesRecord*>* ioList)
{
    if (inRecord == nullptr)
        return noErr;
    size_t low = 0;
    size_t high = ioList->size();
    // The place lies between low and high, and the range halves at each step. With four records
    // and a new one that belongs third, probe 2 sets high to 2, probe 1 sets low to 2, and the
    // record goes in at index 2.
    while (low < high) {
        const size_t probe = low + (high - low) / 2;
        const SInt16 order = CompareFontNames(*inRecord, *(*ioList)[probe]);
        if (order == 0) {
            delete inRecord;
            return kDuplicateFontErr;
        }
        if (order < 0)
            high = probe;
        else
            low = probe + 1;
    }
    try {
        ioList->insert(ioList->begin() + static_cast<std::ptrdiff_t>(low), inRecord);
    } catch (const std::bad_alloc&) {
        delete inRecord;
        return memFullErr;
    }
    return noErr;
}

// Expects the list sorted by family. A family with one record becomes a plain item that carries
// its font; a family with several becomes an item with a submenu, whose items show the style names
// and carry the fonts.
OSStatus OpaqueRUVFontMenuObject::FontListToHierarchialMenu(
    MenuRef inMenu, SInt16 inFirstID, const std::vector<FontNamesRecord*>& inList, SInt16* outSubmenus)
{
    SInt16 submenus = 0;
    for (size_t first = 0; first < inList.size();) {
        // Moves end to the first record of another family, so the family is the half-open range
        // from first to end. It starts one past first, so the outer loop always advances.
        size_t end = first + 1;
        while (end < inList.size() && CompareFamilies(*inList[first], *inList[end]) == 0)
            ++end;
        const FontNamesRecord& lead = *inList[first];
        const bool grouped = end - first > 1;
        // An ID is used up only by a family with several records. With a first ID of 160 and
        // families of 1, 3 and 2 records, the second family gets 160 and the third 161; the value
        // worked out for the first is not used.
        const auto submenuID = static_cast<SInt16>(inFirstID + (grouped ? submenus++ : submenus));
        // A family whose item cannot be had is left out, as a font whose names cannot be read is.
        const MenuItemIndex familyItem =
            AppendMenuName(inMenu, lead.familyLength, lead.names.data(), lead.familyScript);
        if (familyItem == 0 || !grouped) {
            if (familyItem != 0 && SetFontItem(inMenu, familyItem, lead) != noErr)
                DeleteMenuItem(inMenu, familyItem);
            first = end;
            continue;
        }
        if (MenuRef submenu = NewMenuName(submenuID, lead.familyLength, lead.names.data()); submenu != nullptr) {
            for (size_t index = first; index < end; ++index) {
                const FontNamesRecord& record = *inList[index];
                const MenuItemIndex item = AppendMenuName(
                    submenu, record.styleLength, record.names.data() + record.styleOffset, record.styleScript);
                if (item != 0 && SetFontItem(submenu, item, record) != noErr)
                    DeleteMenuItem(submenu, item);
            }
            // Kept before it is installed, so that the object's end takes away every submenu that it installed.
            try {
                fMadeSubmenus.emplace_back(submenuID, submenu);
            } catch (const std::bad_alloc&) {
                // The submenu is not in fMadeSubmenus yet, so the destructor would not find it.
                // The exception then goes on to the constructor, which turns it into memFullErr.
                DisposeMenu(submenu);
                throw;
            }
            // The position -1 puts the menu into the part of the menu list meant for submenus, so
            // it gets no title in the menu bar. It must be installed, because later calls find it
            // by its ID through GetMenuHandle.
            InsertMenu(submenu, -1);
            SetMenuItemHierarchicalID(inMenu, familyItem, submenuID);
            // Raises the upper end of the ID range that IsFontMenu accepts. IDs are given out in
            // rising order, so the last one assigned is the highest.
            fHighHierMenu = submenuID;
        }
        first = end;
    }
    if (outSubmenus != nullptr)
        *outSubmenus = submenus;
    return noErr;
}

MenuRef NewMenuName(SInt16 inMenuID, UInt32 inLength, const UInt8* inBytes)
{
    MenuRef menu = nullptr;
    if (CreateNewMenu(static_cast<MenuID>(inMenuID), 0, &menu) != noErr || menu == nullptr)
        return nullptr;
    // The title is read as Roman script because FindMenuName asks for names of that script alone.
    SetMenuTitleWithKyString(menu, NameString(std::min(inLength, kLongestMenuName), inBytes, kFontRomanScript));
    return menu;
}

MenuItemIndex AppendMenuName(MenuRef inMenu, UInt32 inLength, const UInt8* inBytes, ScriptCode inScript)
{
    UInt32 length = inLength;
    if (length > kLongestMenuName) {
        length = kLongestMenuName;
        // The byte after the cut must not be the tail of a character.
        if (CharacterByteType(inBytes, static_cast<SInt16>(kLongestMenuName), inScript) > 0)
            --length;
    }
    // An item that cannot be appended is none: the last item of the menu is another's.
    const Ref<KyStringRef> name = NameString(length, inBytes, inScript);
    MenuItemIndex item = 0;
    if (name == nullptr || AppendMenuItemTextWithKyString(inMenu, name, 0, 0, &item) != noErr)
        return 0;
    // The item was just added at the end, so the menu's item count is its index.
    if (item == 0)
        item = CountMenuItems(inMenu);
    SetMenuItemTextEncoding(inMenu, item, EncodingOfScript(inScript));
    // Done here as well as in SetFontItem, since the item of a family with a submenu never passes
    // through SetFontItem.
    ChangeMenuItemAttributes(inMenu, item, kFontItemSetAttributes, kFontItemClearedAttributes);
    return item;
}

void RUVEnableItem(MenuRef inMenu, SInt16 inItem)
{
    EnableMenuItem(inMenu, static_cast<MenuItemIndex>(inItem));
}

void RUVDisableItem(MenuRef inMenu, SInt16 inItem)
{
    DisableMenuItem(inMenu, static_cast<MenuItemIndex>(inItem));
}

// Instances.

SInt16 InstanceMatchingVariations(RunaFontID inFont, ItemCount inCount, const RunaFontVariationValue* inValues)
{
    ItemCount instances = 0;
    if (RunaCountFontInstances(inFont, &instances) != noErr)
        return kFontNoInstance;
    // Keeps the comparison within the arrays. The caller's values must be in the order of the
    // font's own axes, because they are compared by position and the axis tags are not looked at.
    const ItemCount compared = std::min(inCount, kMostAxes);
    for (ItemCount index = 0; index < instances; ++index) {
        Axes axes {};
        Values values {};
        ItemCount count = 0;
        if (!InstanceValues(inFont, index, &axes, &values, &count) || count != inCount)
            continue;
        // The match must be exact, and the first instance that fits wins. If the instances have
        // the values 1, 1 and 2, 1, then asking for 2, 1 gives index 1.
        if (std::equal(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(compared), inValues))
            return static_cast<SInt16>(index);
    }
    return kFontNoInstance;
}

// Answers the index of the named instance that equals the font's defaults. A font without
// instances or axes, values that cannot be read and defaults that no instance has all give
// kFontDefaultInstance, so the caller never sees kFontNoInstance.
SInt16 InstanceMatchingDefaultVariations(RunaFontID inFont)
{
    ItemCount instances = 0, axisCount = 0;
    if (RunaCountFontInstances(inFont, &instances) != noErr || instances == 0
        || RunaCountFontVariations(inFont, &axisCount) != noErr || axisCount == 0)
        return kFontDefaultInstance;
    Axes axes {};
    Values values {};
    ItemCount count = 0;
    if (DefaultValues(inFont, &axes, &values, &count) != noErr)
        return kFontDefaultInstance;
    const SInt16 instance = InstanceMatchingVariations(inFont, count, values.data());
    return instance != kFontNoInstance ? instance : kFontDefaultInstance;
}

// Starts from the font's default values, lays the style's own variations over them and looks for
// an instance with the result. A style that sets one axis out of two is thus matched with the
// default of the other. The status is always noErr; the outcome is in outInstance.
OSStatus runaGetStyleFontInstance(RunaStyle inStyle, RunaFontID inFont, SInt16* outInstance)
{
    SInt16 instance = kFontDefaultInstance;
    ItemCount axisCount = 0;
    if (inFont != 0 && RunaCountFontVariations(inFont, &axisCount) == noErr && axisCount > 0) {
        Axes axes {};
        Values values {};
        ItemCount count = 0;
        if (DefaultValues(inFont, &axes, &values, &count) == noErr) {
            Axes styleAxes {};
            Values styleValues {};
            ItemCount styleCount = 0;
            // Tells two kinds of failed match apart. Values still at the defaults are the font's
            // default look, so they count as kFontDefaultInstance; values that the style changed
            // and that no instance has stay kFontNoInstance.
            bool atDefaults = true;
            if (RunaGetAllFontVariationsWrapper(inStyle, kMostAxes, styleAxes.data(), styleValues.data(), &styleCount)
                    == noErr
                && styleCount > 0) {
                for (ItemCount axis = 0; axis < count; ++axis) {
                    for (ItemCount set = 0; set < std::min(styleCount, kMostAxes); ++set) {
                        // The style lists its variations in its own order, so they are paired by
                        // axis tag. A variation for an axis that this font lacks finds no partner
                        // and is ignored.
                        if (styleAxes[set] == axes[axis] && styleValues[set] != values[axis]) {
                            values[axis] = styleValues[set];
                            atDefaults = false;
                        }
                    }
                }
            }
            instance = InstanceMatchingVariations(inFont, count, values.data());
            if (instance == kFontNoInstance && atDefaults)
                instance = kFontDefaultInstance;
        }
    }
    if (outInstance != nullptr)
        *outInstance = instance;
    return noErr;
}

// The object's calls.

OSStatus OpaqueRUVFontMenuObject::GetFontMenuHandle(MenuRef* outMenu, SInt16* outMenuID) const
{
    if (outMenu != nullptr)
        *outMenu = fFontMenuHdl;
    if (outMenuID != nullptr)
        *outMenuID = fFontMenuID;
    return noErr;
}

Boolean OpaqueRUVFontMenuObject::IsFontMenu(SInt16 inMenuID) const
{
    // Both ends of the submenu range count. If the submenus run from 160 to 163, then 160 and 163
    // are font menus and 164 is not.
    return inMenuID == fFontMenuID || (inMenuID >= fLowHierMenu && inMenuID <= fHighHierMenu);
}

RunaFontID OpaqueRUVFontMenuObject::GetFontForFontMenuItem(SInt16 inMenuID, SInt16 inItem, SInt16* ioInstance) const
{
    MenuRef menu = MenuOf(inMenuID, *this);
    PxRefCon font = 0;
    SInt16 instance = 0;
    ByteCount size = 0;
    // Both the font and the instance must be readable. Otherwise the answer is font 0 and
    // ioInstance keeps what the caller put there, as happens for a family item that merely opens a
    // submenu.
    if (menu == nullptr || GetMenuItemRefCon(menu, static_cast<MenuItemIndex>(inItem), &font) != noErr
        || GetMenuItemProperty(menu, static_cast<MenuItemIndex>(inItem), kInstancePropertyCreator, kInstancePropertyTag,
               sizeof(instance), &size, &instance)
            != noErr)
        return 0;
    if (ioInstance != nullptr)
        *ioInstance = instance;
    return static_cast<RunaFontID>(font);
}

OSStatus OpaqueRUVFontMenuObject::SetFont(RUVObject inObject, SInt16 inMenuID, SInt16 inItem)
{
    if (!IsFontMenu(inMenuID) || inItem < 1)
        return paramErr;
    SInt16 instance = kFontDefaultInstance;
    RunaFontID font = GetFontForFontMenuItem(inMenuID, inItem, &instance);
    std::array<RUVTypeAttributes, 2> attributes {};
    attributes[0].tag = kRunaFontTag;
    attributes[0].size = sizeof(RunaFontID);
    attributes[0].data.dataValue = font;
    ItemCount count = 1;
    Axes axes {};
    Values values {};
    RUVRunaiVariations variations {};
    ItemCount axisCount = 0;
    if (instance != kFontDefaultInstance
        && InstanceValues(font, static_cast<ItemCount>(instance), &axes, &values, &axisCount)
        && axisCount < kMostAxes) {
        // The record points into the local arrays, so these must live until RUVSetTypeAttributes
        // has returned.
        variations = { static_cast<UInt32>(axisCount), axes.data(), values.data() };
        attributes[1].tag = kRUVRunaVariationsAttribute;
        attributes[1].size = sizeof(RUVRunaiVariations);
        attributes[1].data.runaVariations = &variations;
        count = 2;
    }
    const auto status = static_cast<SInt16>(
        RUVSetTypeAttributes(inObject, count, attributes.data(), kRUVUseCurrentSelection, kRUVUseCurrentSelection));
    // The mark also moves for kFontChangeDifferentFontErr, while the caller still receives that
    // status. Any other error leaves the old mark in place.
    if (status == noErr || status == kFontChangeDifferentFontErr)
        SetCheckMark(inMenuID, inItem);
    return status;
}

void OpaqueRUVFontMenuObject::PrepareFontMenu(RUVObject inObject)
{
    if (inObject == nullptr) {
        // Item 0 stands for the menu as a whole, so without a text object the entire font menu is
        // disabled. The marks are left as they are.
        RUVDisableItem(fFontMenuHdl, 0);
        return;
    }
    RUVEnableItem(fFontMenuHdl, 0);
    std::array<RUVTypeAttributes, 2> attributes {};
    // The order matters: FindFontMenuForFont takes the first entry as the font and the second as
    // the instance.
    attributes[0] = { kRunaFontTag, sizeof(RunaFontID), {} };
    attributes[1] = { kRUVRunaVariationsAttribute, sizeof(SInt16), {} };
    RUVContinuousFlags flags = 0;
    const OSStatus status = RUVGetContinuousTypeAttributes(inObject, &flags, attributes.size(), attributes.data());
    PX_CHECK_AS(status == noErr, "status == noErr");
    SInt16 menuID = fFontMenuID;
    SInt16 item = 0;
    // The mark is set only when the selection has attributes in common and a menu item stands for
    // them. In any other case the old mark is removed, so the menu does not show the font of an
    // earlier selection.
    if (status == noErr && flags != 0
        && FindFontMenuForFont(fFontMenuHdl, attributes.size(), attributes.data(), &menuID, &item))
        SetCheckMark(menuID, item);
    else
        ClearOldCheckMark();
}

// Searches depth first: an item's submenu is looked through before the item itself. The item
// looked for is given either by font and instance or by name, depending on the first attribute's
// tag. ioMenuID changes only when the match lies in a submenu; otherwise it keeps the ID that the
// caller put in.
Boolean OpaqueRUVFontMenuObject::FindFontMenuForFont(
    MenuRef inMenu, ItemCount inCount, const RUVTypeAttributes* inAttributes, SInt16* ioMenuID, SInt16* outItem) const
{
    const MenuItemIndex items = CountMenuItems(inMenu);
    for (const MenuItemIndex item : Through<MenuItemIndex>(1, items)) {
        MenuID submenuID = 0;
        if (GetMenuItemHierarchicalID(inMenu, item, &submenuID) == noErr && submenuID > kLowestSearchedSubmenu) {
            if (MenuRef submenu = GetMenuHandle(submenuID); submenu != nullptr) {
                SInt16 found = static_cast<SInt16>(submenuID);
                if (FindFontMenuForFont(submenu, inCount, inAttributes, &found, outItem)) {
                    *ioMenuID = found;
                    return true;
                }
            }
        }
        if (inAttributes[0].tag == kRunaFontTag) {
            if (!PX_CHECK_AS(inCount == 2, "attrCount == 2", "EXIT"))
                return false;
            PxRefCon font = 0;
            UInt16 instance = 0;
            ByteCount size = 0;
            if (GetMenuItemRefCon(inMenu, item, &font) == noErr && font == inAttributes[0].data.dataValue
                && GetMenuItemProperty(
                       inMenu, item, kInstancePropertyCreator, kInstancePropertyTag, sizeof(instance), &size, &instance)
                    == noErr
                && instance == static_cast<UInt16>(inAttributes[1].data.dataValue)) {
                *outItem = static_cast<SInt16>(item);
                return true;
            }
        } else if (inAttributes[0].tag == kRUVFontNameAttribute && inAttributes[0].data.dataPtr != nullptr) {
            Str255 text {};
            GetMenuItemText(inMenu, item, text);
            const auto* name = static_cast<const UInt8*>(inAttributes[0].data.dataPtr);
            // Both are Pascal strings with a length byte in front, and case and accents must
            // agree.
            if (EqualString(text, name, true, true)) {
                *outItem = static_cast<SInt16>(item);
                return true;
            }
        }
    }
    return false;
}

void OpaqueRUVFontMenuObject::SetCheckMark(SInt16 inMenuID, SInt16 inItem)
{
    // Item 0 means that nothing is marked. The old marks go first, because the fields that locate
    // them are overwritten below.
    if (fLastMenuItemChecked != 0) {
        if (MenuRef checked = MenuOf(fLastMenuIDChecked, *this); checked != nullptr)
            CheckMenuItem(checked, static_cast<MenuItemIndex>(fLastMenuItemChecked), false);
        if (fLastMenuItemOnMainMenuChecked != 0)
            SetItemMark(fFontMenuHdl, static_cast<MenuItemIndex>(fLastMenuItemOnMainMenuChecked), kNoMark);
    }
    if (MenuRef menu = MenuOf(inMenuID, *this); menu != nullptr)
        CheckMenuItem(menu, static_cast<MenuItemIndex>(inItem), true);
    // For the main menu the marked item is the item itself. For a submenu it becomes the family's
    // item, or 0 when no item opens that submenu. Choosing item 3 of submenu 161, opened by main
    // item 7, checks item 3, puts the hyphen on 7 and records 161, 3 and 7.
    fLastMenuItemOnMainMenuChecked = inItem;
    if (inMenuID != fFontMenuID) {
        fLastMenuItemOnMainMenuChecked = 0;
        for (const MenuItemIndex item : Through<MenuItemIndex>(1, CountMenuItems(fFontMenuHdl))) {
            MenuID submenuID = 0;
            if (GetMenuItemHierarchicalID(fFontMenuHdl, item, &submenuID) == noErr && submenuID == inMenuID) {
                SetItemMark(fFontMenuHdl, item, kFamilyMark);
                fLastMenuItemOnMainMenuChecked = static_cast<SInt16>(item);
                break;
            }
        }
    }
    fLastMenuIDChecked = inMenuID;
    fLastMenuItemChecked = inItem;
}

void OpaqueRUVFontMenuObject::ClearOldCheckMark()
{
    if (fLastMenuItemChecked != 0)
        if (MenuRef checked = MenuOf(fLastMenuIDChecked, *this); checked != nullptr)
            CheckMenuItem(checked, static_cast<MenuItemIndex>(fLastMenuItemChecked), false);
    // The family's mark is removed separately only when it is a different item from the one just
    // unchecked. After a choice of item 4 in the main menu both fields hold 4 and the first step
    // was enough.
    if (fLastMenuItemOnMainMenuChecked != 0
        && (fLastMenuIDChecked != fFontMenuID || fLastMenuItemOnMainMenuChecked != fLastMenuItemChecked))
        SetItemMark(fFontMenuHdl, static_cast<MenuItemIndex>(fLastMenuItemOnMainMenuChecked), kNoMark);
    // With the fields at zero the next SetCheckMark or ClearOldCheckMark finds nothing to take
    // away.
    fLastMenuIDChecked = 0;
    fLastMenuItemChecked = 0;
    fLastMenuItemOnMainMenuChecked = 0;
}

SInt16 OpaqueRUVFontMenuObject::GetSkFontFamily(SInt16 inMenuID, SInt16 inItem) const
{
    // Submenu items show style names, which are no family names to look up, so items of the main
    // menu alone are accepted.
    if (inMenuID != fFontMenuID || inItem == 0 || fFontMenuHdl == nullptr)
        return 0;
    Str255 name {};
    GetMenuItemText(fFontMenuHdl, static_cast<MenuItemIndex>(inItem), name);
    SInt16 family = 0;
    GetFNum(name, &family);
    return family;
}

// The best name.

Boolean BetterEncoding(const FontNameEncoding& inNew, const FontNameEncoding& inOld, const FontNameEncoding& inWanted)
{
    constexpr UInt32 kAny = 0xFFFFFFFF;
    // A wanted field of all ones accepts any value. Wanting the legacy platform with any script
    // and language is met by every legacy name and by no Unicode name.
    const auto matches = [&](const FontNameEncoding& inEncoding) {
        return (inWanted.platform == kAny || inEncoding.platform == inWanted.platform)
            && (inWanted.script == kAny || inEncoding.script == inWanted.script)
            && (inWanted.language == kAny || inEncoding.language == inWanted.language);
    };
    const auto differsFromWanted = [&](const FontNameEncoding& inEncoding) { return !matches(inEncoding); };
    bool comparePlatform = inWanted.platform == kAny;
    bool compareScript = inWanted.script == kAny;
    bool compareLanguage = inWanted.language == kAny;
    // When an encoding misses what is wanted, a matching old one stays and otherwise a matching
    // new one wins. If neither matches, all three fields are ranked. When both match, they can
    // differ only in the fields left open, so only those are ranked.
    if (differsFromWanted(inNew) || differsFromWanted(inOld)) {
        if (matches(inOld))
            return false;
        if (matches(inNew))
            return true;
        comparePlatform = compareScript = compareLanguage = true;
    }
    // Platforms: the legacy platform first, then Unicode, then any other.
    const auto platformRank = [](UInt32 inPlatform) {
        return inPlatform == kFontLegacyPlatform ? 0 : inPlatform == kFontUnicodePlatform ? 1 : 2;
    };
    if (comparePlatform && inNew.platform != inOld.platform)
        return platformRank(inNew.platform) < platformRank(inOld.platform);
    // Script and language are ranked for legacy names only. At this point the platforms are equal,
    // or both match the one wanted.
    if (inNew.platform == kFontLegacyPlatform) {
        if (compareScript && inNew.script != inOld.script)
            return ScriptOrder(static_cast<ScriptCode>(inNew.script), static_cast<ScriptCode>(inOld.script)) < 0;
        if (compareLanguage && inNew.language != inOld.language)
            return LanguageOrder(static_cast<LangCode>(inNew.language), static_cast<LangCode>(inOld.language)) < 0;
    }
    // A tie keeps the old name, so among equally good names the one found first stays.
    return false;
}

// The platform, script and language go in as wishes and come out as the encoding of the name
// chosen; they change only on success. An exact match is tried first, and failing that the names
// with this code are ranked by BetterEncoding.
OSStatus runaFindBestFontName(RunaFontID inFont, FontNameCode inCode, FontPlatformCode* ioPlatform,
    FontScriptCode* ioScript, FontLanguageCode* ioLanguage, ByteCount inMaximumLength, Ptr outName,
    ByteCount* outLength, ItemCount* outIndex)
{
    constexpr UInt32 kAny = 0xFFFFFFFF;
    const FontNameEncoding wanted { *ioPlatform, *ioScript, *ioLanguage };
    // Script and language codes get their meaning from the platform, so they may be given only
    // along with one.
    PX_REQUIRE_AS(wanted.platform != kAny || (wanted.script == kAny && wanted.language == kAny), "PARAM_ERR",
        "PARAM_ERR", OSStatus { paramErr });
    ItemCount best = 0;
    FontNameEncoding bestEncoding = wanted;
    // The direct lookup is used only when all three fields are fixed. With an open field it could
    // return a name that fits but ranks lower than another.
    const bool exact = wanted.platform != kAny && wanted.script != kAny && wanted.language != kAny
        && RunaFindFontName(inFont, inCode, wanted.platform, wanted.script, wanted.language, 0, nullptr, nullptr, &best)
            == noErr;
    if (!exact) {
        PX_PROPAGATE(RunaFindFontName(inFont, inCode, kAny, kAny, kAny, 0, nullptr, nullptr, &best));
        FontNameCode code = 0;
        PX_PROPAGATE(RunaGetIndFontName(inFont, best, 0, nullptr, nullptr, &code, &bestEncoding.platform,
            &bestEncoding.script, &bestEncoding.language));
        ItemCount names = 0;
        PX_PROPAGATE(RunaCountFontNames(inFont, &names));
        // The search starts after the first name with this code, which is the best so far. Names
        // that cannot be read or have another code are passed over.
        for (ItemCount index = best + 1; index < names; ++index) {
            FontNameEncoding encoding {};
            if (RunaGetIndFontName(
                    inFont, index, 0, nullptr, nullptr, &code, &encoding.platform, &encoding.script, &encoding.language)
                    == noErr
                && code == inCode && BetterEncoding(encoding, bestEncoding, wanted)) {
                best = index;
                bestEncoding = encoding;
            }
        }
    }
    if (outIndex != nullptr)
        *outIndex = best;
    *ioPlatform = bestEncoding.platform;
    *ioScript = bestEncoding.script;
    *ioLanguage = bestEncoding.language;
    // The name is fetched only on request. A caller that passes a length pointer but no buffer
    // learns the size it needs.
    if (outName != nullptr || outLength != nullptr)
        return RunaGetIndFontName(
            inFont, best, inMaximumLength, outName, outLength, nullptr, nullptr, nullptr, nullptr);
    return noErr;
}

// The entries.

OSStatus RUVNewFontMenuObject(
    MenuRef iFontMenuHandle, SInt16 iMenuID, SInt16 iStartHierMenuID, RUVFontMenuObject* oRUVFontMenuObject)
try {
    PX_REQUIRE_AS(iFontMenuHandle != nullptr && oRUVFontMenuObject != nullptr, "iFontMenuHandle != NULL",
        "ruvNewFontMenuObject_paramErr", OSStatus { paramErr });
    *oRUVFontMenuObject = nullptr;
    auto* object = new (std::nothrow) OpaqueRUVFontMenuObject(iFontMenuHandle, iMenuID, iStartHierMenuID);
    PX_REQUIRE_AS(object != nullptr, "object != NULL", "ruvNewFontMenuObject_memFullErr", OSStatus { memFullErr });
    // An object whose menus could not be built is never handed out.
    if (const OSStatus status = object->BuildStatus(); status != noErr) {
        // Deleting runs the destructor, which removes the submenus made before the failure. The
        // client's pointer stays null.
        delete object;
        return status;
    }
    *oRUVFontMenuObject = object;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetFontMenuHandle(RUVFontMenuObject iFontMenuObject, MenuRef* oFontMenuHandle)
try {
    PX_REQUIRE_AS(iFontMenuObject != nullptr && oFontMenuHandle != nullptr, "iFontMenuObject != NULL",
        "ruvGetFontMenuHandle_paramErr", OSStatus { paramErr });
    return iFontMenuObject->GetFontMenuHandle(oFontMenuHandle, nullptr);
}
PX_CATCH(memFullErr)

Boolean RUVFontMenuObjectIsFontMenu(RUVFontMenuObject iFontMenuObject, MenuID iMenuID)
{
    return iFontMenuObject != nullptr && iFontMenuObject->IsFontMenu(static_cast<SInt16>(iMenuID));
}

OSStatus RUVPrepareFontMenu(RUVObject iRUVObject, RUVFontMenuObject iFontMenuObject)
try {
    // Only the menu object is required. A null text object is allowed and makes PrepareFontMenu
    // disable the menu.
    PX_REQUIRE_AS(
        iFontMenuObject != nullptr, "iFontMenuObject != NULL", "ruvPrepareFontMenu_paramErr", OSStatus { paramErr });
    iFontMenuObject->PrepareFontMenu(iRUVObject);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVDoFontMenuSelection(
    RUVObject iRUVObject, RUVFontMenuObject iFontMenuObject, SInt16 iMenuID, SInt16 iMenuItem)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr
            && iRUVObject->fDozazirudu->GetVisibilityState() && iFontMenuObject != nullptr,
        "iRUVObject != NULL", "ruvDoFontMenuSelection_paramErr", OSStatus { paramErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    OSStatus status = iFontMenuObject->SetFont(iRUVObject, iMenuID, iMenuItem);
    PX_CHECK_AS(status == noErr, "status == noErr", "ruvDoFontMenuSelection_setFont");
    // The font may be set without error and still be marked as unsupported for the selection. That
    // result then replaces the status, but an error from SetFont is kept as it is.
    if (status == noErr && engine->IsSelectedFontSupported() != noErr) {
        status = static_cast<OSStatus>(engine->IsSelectedFontSupported());
        PX_REPORT("isSelectedFontSupported == noErr", "ruvDoFontMenuSelection_isSelectedFontSupported", status);
    }
    // Reset after success and failure alike, so that the next choice does not read the result of
    // this one.
    engine->SetSelectedFontSupportedTag(noErr);
    return status;
}
PX_CATCH(memFullErr)

OSStatus RUVDisposeFontMenuObject(RUVFontMenuObject iFontMenuObject)
try {
    PX_REQUIRE_AS(iFontMenuObject != nullptr, "iFontMenuObject != NULL", "ruvDisposeFontMenuObject_paramErr",
        OSStatus { paramErr });
    // Takes the submenus out of the menu list and disposes of them. The client keeps the main
    // menu, with the items that were added to it.
    delete iFontMenuObject;
    return noErr;
}
PX_CATCH(memFullErr)
