// The keyboard menu: made once, filled from the sorted input items with a divider between scripts, emptied and
// filled again by a rebuild; its enable-items handler; and the icons of its inputs.

#include "Keyboards/Source/KeyboardMenu.h"

#include "InputServices/InputServices.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Keyboards/Source/KeyboardMenuIcons.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/EventTargets.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>

#include <Platform/Memory.h>
#include <Platform/Resources.h>

namespace {

constexpr MenuItemAttributes kSeparatorAttribute = 64;
constexpr SInt16 kGenericInputIconID = kKeyboardInputIconID;
constexpr SInt16 kSystemInputIconID = kInputMethodIconID;
constexpr SInt16 kFirstScriptIconID = 16384;
constexpr SInt16 kIconIDsPerScript = 512;
constexpr ResFileRefNum kSystemFile = 0;
constexpr UInt8 kIconRefKind = 6;

// True only while RebuildKeybdMenu_NoReset runs its rebuild. It makes the rebuild keep what the
// pasteboard holds, and IsRebuildingWithoutReset lets other code ask for it.
Boolean sRebuildKeybdMenuNoReset = false;
UInt32 gInputIconCount = 0;

bool IsKeyboardClass(OSType inClass)
{
    return inClass == kKeyboardLayoutInputClass || inClass == kKeyboardInputMethodClass;
}

// Without a menu this does nothing, so BuildInputMenu can take the same steps to fill only its
// element array.
void InsertDivider(MenuRef inMenu, MenuItemIndex inAfter)
{
    if (inMenu != nullptr)
        InsertMenuItemTextWithKyString(inMenu, nullptr, inAfter, kSeparatorAttribute, 0);
}

// Applies the stored restriction again each time the menu asks for its items to be enabled.
// SetInputMenuState changes bits and flags in place, but these are local copies, so the stored
// restriction stays as it was. If it cannot be read, the event is left to other handlers.
OSStatus InputMenuHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    PX_CHECK_AS(GetEventClass(inEvent) == kEventClassMenu, "GetEventClass( event ) == kEventClassMenu");
    PX_CHECK_AS(GetEventKind(inEvent) == kEventMenuEnableItems, "GetEventKind( event ) == kEventMenuEnableItems");
    UInt8 state = 0;
    UInt32 bits = 0, flags = 0;
    if (GetAppEnabledKeyScriptsInfo(&state, &bits, &flags) != noErr)
        return eventNotHandledErr;
    SetInputMenuState(state, &bits, &flags);
    return noErr;
}

OSStatus CreateInputIconRefFromIconFamily(IconFamilyHandle inFamily, const InputIconOwner& inOwner, IconRef* outIcon)
{
    // The icon's type is the owner's first type plus its count: with a first type of 0 and 3 icons
    // made, the type is 3. The count must therefore move on after a success, which
    // MakeInputIconRef sees to, or the next icon would be registered under the same type.
    PX_TRY_AS(RegisterIconRefFromIconFamily(inOwner.creator, inOwner.firstType + inOwner.made, inFamily, outIcon),
        "status == 0 ", "CreateInputIconRefFromIconFamily_RegisterIconRefFailed");
    AcquireIconRef(*outIcon);
    return noErr;
}

OSStatus CreateInputIconRefFromIconSuite(IconSuiteRef inSuite, const InputIconOwner& inOwner, IconRef* outIcon)
{
    IconFamilyHandle family = nullptr;
    PX_TRY_AS(IconSuiteToIconFamily(inSuite, kSelectorAllAvailableData, &family), "status == 0 ",
        "CreateInputIconRefFromIconSuite_IconFamilyFailed");
    const OSStatus status = CreateInputIconRefFromIconFamily(family, inOwner, outIcon);
    // The family is a handle made for this call by the conversion, so it is freed here whether or
    // not the registration worked.
    DisposeHandle(reinterpret_cast<Handle>(family));
    return status;
}

OSStatus CreateInputIconRef(SInt16 inID, const InputIconOwner& inOwner, IconRef* outIcon)
{
    // Get1Resource looks only in the current resource file, so the caller must have selected the
    // right one with UseResFile. A failure here is an ordinary case: MakeInputIconRef then tries
    // an icon suite.
    const Handle family = Get1Resource('kcns', inID);
    if (family == nullptr)
        return resNotFound;
    const OSStatus status =
        CreateInputIconRefFromIconFamily(reinterpret_cast<IconFamilyHandle>(family), inOwner, outIcon);
    ReleaseResource(family);
    return status;
}

// Fills the suite from the small-icon resources of the current resource file. The 'kcs#' member is
// required and its absence ends the search; the 4-bit and 8-bit members are optional and are
// passed over when missing.
OSStatus GetInputItemIcon(SInt16 inID, IconSuiteRef inSuite)
{
    constexpr std::pair<ResType, ResType> kMembers[] = { { 'kcs#', 'ics#' }, { 'kcs4', 'ics4' }, { 'kcs8', 'ics8' } };
    OSStatus status = noErr;
    for (const auto& [keyboardType, iconType] : kMembers) {
        const Handle resource = Get1Resource(keyboardType, inID);
        if (resource == nullptr) {
            if (keyboardType == 'kcs#')
                return resNotFound;
            continue;
        }
        // The resource handle belongs to its resource file. The suite gets a copy, because
        // MakeInputIconRef later disposes of the suite together with its data, which must not free
        // a loaded resource.
        Handle copy = resource;
        HandToHand(&copy);
        status = AddIconToSuite(copy, inSuite, iconType);
    }
    return status;
}

// Tries the input's own icon first, then a stock icon chosen by whether there is a component. On
// failure the suite may already exist and still belongs to the caller, who disposes of it when it
// is not null.
OSStatus CreateInputIconSuite(bool inHasComponent, SInt16 inID, IconSuiteRef* outSuite)
{
    PX_TRY_AS(NewIconSuite(outSuite), "status == 0 ", "CreateInputIconSuite_NewIconSuite");
    if (GetInputItemIcon(inID, *outSuite) == noErr)
        return noErr;
    const ResFileRefNum saved = CurResFile();
    // With a component, the current file is the component's own, which was just searched; the
    // stock icon is looked up in the system file instead. The file that was current is selected
    // again below, since the caller still has to close it.
    if (inHasComponent)
        UseResFile(kSystemFile);
    const OSStatus status = GetInputItemIcon(inHasComponent ? kSystemInputIconID : kGenericInputIconID, *outSuite);
    UseResFile(saved);
    PX_CHECK_AS(status == noErr, "status == 0 ");
    return status;
}

}

MenuRef CreateInputMenu()
{
    MenuRef menu = nullptr;
    if (CreateNewMenu(kKeyboardMenuID, 0, &menu) != noErr || menu == nullptr)
        return nullptr;
    // A Pascal string: the first byte is the length, 5 for the letters of "input".
    const UInt8 title[] = "\x05input";
    if (SetMenuTitle(menu, title) != noErr) {
        DisposeMenu(menu);
        return nullptr;
    }
    static constexpr EventTypeSpec kEnableItems[] = { { kEventClassMenu, kEventMenuEnableItems } };
    // The handler sits on the menu itself and not on its items, so it stays in place when
    // RebuildKeybdMenu deletes the items and fills the same menu again.
    InstallEventHandler(
        GetMenuEventTarget(menu), InputMenuHandler, std::size(kEnableItems), kEnableItems, nullptr, nullptr);
    PX_CHECK_AS(CountMenuItems(menu) == 0, "CountMenuItems( aMenu ) == 0");
    return menu;
}

// Compares neighbours only, so the items must already be sorted by script. Scripts 0, 0, 1, 7 give
// 2 dividers; the unsorted 0, 1, 0 would also give 2 for only two scripts. With no item or one
// item the result is 0.
SInt32 GetNumberOfScriptDividers(const InputItemTempInfo* inItems, SInt32 inCount)
{
    SInt32 dividers = 0;
    for (SInt32 i = 1; i < inCount; ++i) {
        if (inItems[i].script != inItems[i - 1].script)
            ++dividers;
    }
    return dividers;
}

// Three cursors move through the loop: `next` over the inputs, `element` over the array and `item`
// over the menu numbers. An input moves all three; a divider moves only the last two, so the same
// input is met again on the next pass. Two Roman inputs and a Japanese one thus fill elements 1, 2
// and 4, with the divider at 3.
void BuildInputMenu(
    const InputItems& inItems, SInt32 inElementCount, MenuRef inMenu, std::vector<InputItemInfo>& ioItemArray)
{
    SMgrRecord* record = LMGetIntlSpec();
    const auto& items = inItems.items;
    if (items.empty() || ioItemArray.empty())
        return;
    size_t next = 0;
    SInt32 item = 1;
    size_t element = 1;
    ScriptCode currentScript = items[0].script;
    OSType currentClass = items[0].inputClass;
    SInt16 position = 1;
    // With a menu, the last two elements are kept for the final divider and the closing item.
    // Three inputs in two scripts take 7 elements: 0 unused, 1 to 4 for the inputs and their
    // divider, 5 and 6 for the ending. The limit is then 5, and `i` runs from 1 to 4.
    const SInt32 limit = inMenu != nullptr ? inElementCount - 2 : inElementCount;
    const auto insertAfterLast = [&](KyStringRef inName) {
        // `item` is the number that the new item will have, so it goes in after item - 1; the
        // first goes in after 0, at the top.
        if (inMenu != nullptr)
            InsertMenuItemTextWithKyString(inMenu, inName, static_cast<MenuItemIndex>(item - 1), 0, 0);
    };
    // The loop ends at whichever runs out first, the steps, the inputs or the elements, so a short
    // array leaves inputs out and is not written past its end.
    for (SInt32 i = 1; i < limit && next < items.size() && element < ioItemArray.size();) {
        const InputItemTempInfo& input = items[next];
        if (IsKeyboardClass(input.inputClass)) {
            if (input.script != currentScript) {
                // The new script must be recorded before going round again, or the same input
                // would produce a divider on every remaining pass.
                currentScript = input.script;
                position = 1;
                InsertDivider(inMenu, static_cast<MenuItemIndex>(item - 1));
                ++element;
                ++item;
                ++i;
                continue;
            }
            InputItemInfo& info = ioItemArray[element];
            info.inputId = input.inputId;
            info.scriptPosition = position;
            info.inputType = input.inputType;
            info.script = input.script;
            info.inputClass = input.inputClass;
            if (ScriptRecord* script = ScriptRecordOf(record, input.script)) {
                // Overwritten by each input of the script, so after the last one it holds how many
                // keyboard inputs the script has.
                script->scriptKCHRCount = static_cast<UInt8>(position);
                // Only an item number of 0 is replaced: a number that is already recorded stays,
                // and of several default inputs the first one counts.
                if (input.isDefaultInput && script->scriptKeysItemNum == 0)
                    SetScriptKeysItemNum(*script, item);
            }
            insertAfterLast(input.name);
            ++position;
            ++next;
            ++element;
            ++item;
            ++i;
        } else if (input.inputClass == kCharacterPaletteClass) {
            // The first palette after a lone layout takes that layout's place in the menu. With
            // the layout at item 1, `item` goes from 2 back to 1 and item 1 is deleted, while
            // `element` stays at 2. From here on, menu item n is element n + 1, which
            // MarkCurrentInputItem allows for. Recording the new class keeps this from happening
            // twice.
            if (input.inputClass != currentClass && gCharacterPalettesOnly) {
                currentClass = input.inputClass;
                currentScript = input.script;
                position = 1;
                --item;
                if (inMenu != nullptr)
                    DeleteMenuItem(inMenu, static_cast<MenuItemIndex>(item));
                continue;
            }
            if (input.inputClass == currentClass && input.script == currentScript) {
                InputItemInfo& info = ioItemArray[element];
                info.inputId = input.inputId;
                info.scriptPosition = position;
                info.inputType = input.inputType;
                info.script = input.script;
                info.inputClass = input.inputClass;
                info.isSelectedInput = input.isSelectedInput;
                info.name = input.name;
                if (input.name != nullptr)
                    insertAfterLast(input.name);
                ++position;
                ++next;
                ++element;
                ++item;
                ++i;
            } else {
                // Class and script are both brought up to date, so the next pass finds them equal
                // and places this same palette after the divider.
                currentClass = input.inputClass;
                currentScript = input.script;
                position = 1;
                InsertDivider(inMenu, static_cast<MenuItemIndex>(item - 1));
                ++element;
                ++item;
                ++i;
            }
        } else {
            // An input of another class has no place in the menu; staying on it would use up every step left.
            ++next;
            ++i;
        }
    }
    if (inMenu != nullptr) {
        // The ending is appended by the menu's real item count, not by `item`, so it comes last
        // wherever the loop stopped.
        InsertDivider(inMenu, CountMenuItems(inMenu));
        const UInt8 closing[] = "\x03...";
        InsertMenuItemText(inMenu, closing, CountMenuItems(inMenu));
        ioItemArray.back().script = -1;
    }
}

void MarkCurrentInputItem(SMgrRecord* inRecord)
{
    const MenuRef menu = inRecord->smgrInputMenuHandle;
    if (menu == nullptr || inRecord->smgrKeyboardMenuPtr == nullptr)
        return;
    // A key script without a record gives 0, or -1 with palettes only. Neither is a menu item, so
    // every check mark is removed. With palettes only, a recorded item 1 also gives 0: that layout
    // is no longer in the menu.
    const ScriptRecord* script = ScriptRecordOf(inRecord, inRecord->KeyScript());
    // Menu item n is element n, or n + 1 when the menu holds only the palettes after one layout.
    const SInt32 current = (script != nullptr ? script->scriptKeysItemNum : 0) - (gCharacterPalettesOnly ? 1 : 0);
    for (const MenuItemIndex item : Through<MenuItemIndex>(1, CountMenuItems(menu)))
        CheckMenuItem(menu, item, item == current);
}

OSStatus RebuildKeybdMenu()
try {
    SMgrRecord* record = LMGetIntlSpec();
    record->Munge();
    if (record->smgrKeyboardMenuPtr != nullptr) {
        // Only the items go; the menu itself is kept. The icons must be released before the
        // element array is dropped, since the array holds the only references used to release them
        // here.
        if (record->smgrInputMenuHandle != nullptr)
            DeleteMenuItems(record->smgrInputMenuHandle, 1, CountMenuItems(record->smgrInputMenuHandle));
        // The closing element's 32-bit words hold nothing to dispose of: no handle fits in them.
        for (InputItemInfo& element : *record->smgrKeyboardMenuPtr)
            ReleaseInputIconRef(element);
        record->smgrKeyboardMenuPtr.reset();
    }
    gKeyboardMenuOpeningDone = false;
    InvalidateKeyboardMenuShortcuts();
    InvalidateEnabledKeyScript();
    for (const OSType tsClass : { OSType(kKeyboardInputMethodClass), kCharacterPaletteClass, OSType('dict') })
        InvalidateEnabledInputMethodsOfClass(tsClass);
    // Clearing the pasteboard makes the inputs be gathered afresh. A rebuild without reset leaves
    // what is published there for use.
    if (!sRebuildKeybdMenuNoReset) {
        ResetPasteboardInputItemTempInfo();
        ResetPasteboardTextServiceCollection(kPBEnabledInputMethods);
        ResetPasteboardTextServiceCollection(kPBEnabledKeyScripts);
    }
    // CallRegisterSystemComponents acts once until this flag is cleared; without this line the
    // next call would register nothing.
    gCallRegisterSystemComponentsDone = false;
    CallRegisterSystemComponents();
    return InitKeybdMenu();
}
PX_CATCH(memFullErr)

OSStatus RebuildKeybdMenu_NoReset()
{
    sRebuildKeybdMenuNoReset = true;
    const OSStatus status = RebuildKeybdMenu();
    sRebuildKeybdMenuNoReset = false;
    return status;
}

bool IsRebuildingWithoutReset()
{
    return sRebuildKeybdMenuNoReset;
}

// The two kinds of input differ in who owns the icon. A layout's icon is a property of the layout
// and is only borrowed, while GetIconRef gives a text service's icon a reference that
// ReleaseInputIconRef must give back.
OSStatus SetInputItemIconRef(InputItemInfo& ioElement)
{
    if (ioElement.inputType != kInputTypeTextService) {
        KeyboardLayoutRef layout = nullptr;
        OSStatus status = KLGetKeyboardLayoutWithIdentifier(ioElement.inputId, &layout);
        if (status == noErr && layout != nullptr)
            status = KLGetKeyboardLayoutProperty(
                layout, kKLIcon, const_cast<const void**>(reinterpret_cast<void**>(&ioElement.iconRef)));
        PX_CHECK_AS(status == noErr, "status == 0 ", "SetInputItemIconRef_Failed");
        return status;
    }
    return GetIconRef(kOnSystemDisk, 'kivs', 'thng', &ioElement.iconRef);
}

// Releases only what SetInputItemIconRef acquired. A layout's borrowed icon is merely forgotten.
// Clearing the field makes a second call harmless.
void ReleaseInputIconRef(InputItemInfo& ioElement)
{
    if (ioElement.inputType == kInputTypeTextService && ioElement.iconRef != nullptr)
        ReleaseIconRef(ioElement.iconRef);
    ioElement.iconRef = nullptr;
}

OSStatus GetInputIconRef(Component inComponent, SInt16 inScriptOrResourceID, IconRef* outIconRef)
try {
    InputIconOwner keyboardMenu { 'kbdm', 0, gInputIconCount };
    return MakeInputIconRef(keyboardMenu, inComponent, inScriptOrResourceID, outIconRef);
}
PX_CATCH(memFullErr)

OSStatus MakeInputIconRef(
    InputIconOwner& ioOwner, Component inComponent, SInt16 inScriptOrResourceID, IconRef* outIconRef)
{
    PX_REQUIRE_AS(outIconRef != nullptr, "outIconRef != NULL", "GetInputIconRef_NULL", OSStatus(paramErr));
    *outIconRef = nullptr;
    InstallKeyboardMenuIcons();
    // The current resource file is shared state, and the searches below depend on it. It is saved
    // here and selected again at the end.
    const ResFileRefNum saved = CurResFile();
    SInt16 id = inScriptOrResourceID;
    bool hasComponent = inComponent != nullptr;
    ResFileRefNum componentFile = -1;
    if (hasComponent) {
        CallRegisterSystemComponents();
        // Each script has its own block of 512 ids starting from script 1: script 1 gives 16384
        // and script 2 gives 16896. The Unicode script lies outside this scheme and uses -1.
        id = inScriptOrResourceID == smUnicodeScript
            ? SInt16(-1)
            : static_cast<SInt16>(kFirstScriptIconID + kIconIDsPerScript * (inScriptOrResourceID - 1));
        componentFile = OpenComponentResFile(inComponent);
        // A component whose file cannot be opened is treated as none: the stock input-method icon
        // is taken from the system file, and there is no file to close at the end.
        if (componentFile < 1) {
            hasComponent = false;
            id = kSystemInputIconID;
        }
    }
    UseResFile(hasComponent ? componentFile : kSystemFile);
    // An icon family is tried first. Only when that fails is a suite put together from the small
    // icons, with its stock icon as the last resort.
    OSStatus status = CreateInputIconRef(id, ioOwner, outIconRef);
    IconSuiteRef suite = nullptr;
    if (status != noErr) {
        status =
            PX_VERIFY_AS(CreateInputIconSuite(hasComponent, id, &suite), "status == 0 ", "GetInputIconRef_IconSuite");
        if (status == noErr)
            status = PX_VERIFY_AS(
                CreateInputIconRefFromIconSuite(suite, ioOwner, outIconRef), "status == 0 ", "GetInputIconRef_IconRef");
    }
    // Counted only on success, so a failed attempt does not use up a type.
    if (status == noErr)
        ++ioOwner.made;
    if (suite != nullptr)
        DisposeIconSuite(suite, true);
    // The component's file is still current when it is closed, so the saved file has to be
    // selected after this and not before.
    if (hasComponent)
        CloseComponentResFile(componentFile);
    UseResFile(saved);
    return status;
}
