// Items made from the names of resources or font families.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/CallGuard.h"

#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/FontMenus.h>
#include <Plexa/International.h>

#include <new>
#include <optional>
#include <set>

namespace {

// Gathers names from resources or from the font families into a sorted set, then inserts an item
// for each name. The entry points differ in type, insertion point and script filter, and all lead
// to _InsertIntlResMenu. The set orders the names and merges those that compare equal. The menu is
// not touched until the gathering has ended, so a font walk that must start again leaves no items
// behind.
enum : ResType {
    kDriverResType = 'DRVR',
    kFontFamilyResType = 'FOND',
};

struct ItemToAppendInfoRec {
    // Plain means Roman script with every byte from 0x20 to 0x7F. "Geneva" is plain, a name with
    // an accented letter above 0x7F is not, and an empty name counts as plain.
    bool IsPlain() const
    {
        return script == smRoman && std::all_of(name + 1, name + 1 + name[0], [](UInt8 inByte) {
            return inByte >= ' ' && inByte <= INT8_MAX;
        });
    }

    // Scripts are kept together, so names are compared only within one script. Two names that are
    // neither before nor after each other are one entry in the set, and the first one added stays.
    bool operator<(const ItemToAppendInfoRec& inOther) const
    {
        if (script != inOther.script)
            return ScriptOrder(script, inOther.script) < 0;
        if (IsPlain() && inOther.IsPlain())
            return RelString(name, inOther.name, true, true) < 0;
        return IUTextOrderSys(
                   name + 1, inOther.name + 1, name[0], inOther.name[0], script, script, scriptDefLang, scriptDefLang)
            < 0;
    }

    ScriptCode script = smRoman;
    Str255 name {};
};

struct ItemsToAddToMenuRec {
    /// False when memory is too short to hold the candidate, which ends the gathering.
    bool Add(const ItemToAppendInfoRec& inCandidate)
    try {
        if (IsListedName(inCandidate.name + 1, inCandidate.name[0])
            && (filter == kResMenuAllScripts || filter == inCandidate.script))
            sorted.insert(inCandidate);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }

    SInt16 filter;
    std::set<ItemToAppendInfoRec> sorted {};
};

// From 0x4000 up, every 512 IDs belong to the next script: 0x4000 gives 1, 0x4200 gives 2 and
// 0xBFFF gives 64. The ID is taken as unsigned because those from 0x8000 up are negative as a
// ResID and would otherwise miss the range.
ScriptCode ResourceIDToScriptCode(UInt16 inResourceID)
{
    constexpr UInt16 kFirstScriptID = 0x4000, kLastScriptID = 0xBFFF, kIDsPerScript = 512;
    if (inResourceID < kFirstScriptID || inResourceID > kLastScriptID)
        return smRoman;
    return static_cast<ScriptCode>((inResourceID - kFirstScriptID) / kIDsPerScript + 1);
}

/// The resource's name and script, read without loading its data.
std::optional<ItemToAppendInfoRec> NamedResource(ResType inType, SInt16 inIndex)
{
    const Boolean loaded = LMGetResLoad();
    // Loading is a setting shared with all other resource calls, so it is put back straight after
    // the lookup, before the null check can return.
    SetResLoad(false);
    const Handle resource = GetIndResource(inType, inIndex);
    SetResLoad(loaded);
    if (resource == nullptr)
        return std::nullopt;
    ItemToAppendInfoRec candidate;
    ResID id = 0;
    GetResInfo(resource, &id, nullptr, candidate.name);
    candidate.script = ResourceIDToScriptCode(static_cast<UInt16>(id));
    return candidate;
}

/// A candidate that memory cannot hold ends the gathering, and those gathered before it are kept.
void AddResources(ItemsToAddToMenuRec& ioList, ResType inType)
{
    // Resource indexes start at 1. The counter is wider than the SInt16 index passed on, so that
    // stepping past a count of 32767 cannot overflow it.
    for (SInt32 index = 1, count = CountResources(inType); index <= count; ++index) {
        const auto candidate = NamedResource(inType, static_cast<SInt16>(index));
        if (candidate && !ioList.Add(*candidate))
            return;
    }
}

/// One walk over the families, which leaves the list empty unless it completes; a family that memory cannot hold
/// ends it.
OSStatus AddFontsToInsertionList(ItemsToAddToMenuRec& ioList)
{
    FMFontFamilyIterator iterator;
    PX_PROPAGATE(FMCreateFontFamilyIterator(&iterator));
    OSStatus status;
    for (FMFontFamily family; (status = FMGetNextFontFamily(&iterator, &family)) == noErr;) {
        ItemToAppendInfoRec candidate;
        TextEncoding encoding = 0;
        // A family whose name, encoding or script cannot be read is passed over and the walk goes
        // on. The status changes only when Add fails, which ends the walk with an empty list.
        if (FMGetFontFamilyName(family, candidate.name) == noErr
            && FMGetFontFamilyTextEncoding(family, &encoding) == noErr
            && RevertTextEncodingToScriptInfo(encoding, &candidate.script, nullptr, nullptr) == noErr
            && !ioList.Add(candidate)) {
            status = memFullErr;
            break;
        }
    }
    FMDisposeFontFamilyIterator(&iterator);
    if (status != kFMIterationCompleted)
        ioList.sorted.clear();
    return status;
}

// Turns the two special filter codes into a real script at the time of the call; other codes pass
// through unchanged.
ScriptCode ResolveScript(SInt16 inScript)
{
    if (inScript == kResMenuApplicationScript)
        return GetApplicationScript();
    return inScript == kResMenuPortScript ? FontScript() : inScript;
}

void _InsertIntlResMenu(MenuData* inMenu, ResType inType, SInt16 inAfterItem, SInt16 inScriptFilter)
{
    if (!PX_CHECK_MESSAGE(
            inType != kDriverResType, "theType != 'DRVR'", "AppendResMenu('DRVR') is not necessary in Talvin."))
        return;
    const bool fonts = inType == kFontResType || inType == kFontFamilyResType;
    ItemsToAddToMenuRec list { ResolveScript(inScriptFilter) };
    if (!fonts)
        AddResources(list, inType);
    // A change to the fonts during the walk makes it start again, with the list already cleared.
    // Any other result ends the loop, so a failed walk inserts nothing.
    while (fonts && AddFontsToInsertionList(list) == kFMIterationScopeModified) { }

    MenuItemIndex item = NormalizeInsertionItem(inMenu, static_cast<MenuItemIndex>(std::max<SInt16>(inAfterItem, 0)));
    for (const ItemToAppendInfoRec& candidate : list.sorted) {
        // The text goes in after the old value of item, which then becomes the new item's own
        // number: with item at 3, the name becomes item 4 and the encoding below is set on 4. A
        // failure keeps the items already inserted.
        if (_InsertMenuItemText(inMenu, candidate.name, item++) != noErr)
            return;
        const ScriptCode script =
            candidate.script == smUninterp ? ScriptCode { smRoman } : ResolveScript(candidate.script);
        // The legacy encodings are numbered like the scripts, so a cast is enough.
        if (fonts)
            _SetMenuItemTextEncoding(inMenu, item, static_cast<TextEncoding>(script));
    }
}

}

// For callers inside the model that already hold the MenuData: it makes no check of the menu and
// lets exceptions through, as AppendFontItems expects under its caller's guard.
void _AppendResMenu(MenuData* inMenu, ResType inType)
{
    _InsertIntlResMenu(inMenu, inType, kMenuAfterLastItem, kResMenuAllScripts);
}

void AppendResMenu(MenuRef inMenu, ResType inType)
try {
    PX_REQUIRE_MENU(inMenu, "AppendResMenu");
    _InsertIntlResMenu(menuData, inType, kMenuAfterLastItem, kResMenuAllScripts);
}
PX_CATCH()

void InsertResMenu(MenuRef inMenu, ResType inType, SInt16 inAfterItem)
try {
    PX_REQUIRE_MENU(inMenu, "InsertResMenu");
    _InsertIntlResMenu(menuData, inType, inAfterItem, kResMenuAllScripts);
}
PX_CATCH()

void InsertFontResMenu(MenuRef inMenu, SInt16 inAfterItem, SInt16 inScriptFilter)
try {
    PX_REQUIRE_MENU(inMenu, "InsertFontResMenu");
    _InsertIntlResMenu(menuData, kFontFamilyResType, inAfterItem, inScriptFilter);
}
PX_CATCH()

void InsertIntlResMenu(MenuRef inMenu, ResType inType, SInt16 inAfterItem, SInt16 inScriptFilter)
try {
    PX_REQUIRE_MENU(inMenu, "InsertIntlResMenu");
    _InsertIntlResMenu(menuData, inType, inAfterItem, inScriptFilter);
}
PX_CATCH()
