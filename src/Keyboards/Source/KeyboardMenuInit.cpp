// The keyboard menu's start-up: the input items gathered or taken from the session, the menu made when there is
// more than one input, the per-script records filled, the key script checked and its input activated.

#include "Keyboards/Source/KeyboardMenu.h"

#include "InputServices/InputServices.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/KeyboardMenuMode.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Plexa/MenuBar.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>

Boolean gKeybdMenuInitialized = false;
Boolean gCharacterPalettesOnly = false;

bool IsRebuildingWithoutReset();

namespace {

constexpr UInt32 kInputTypeInputMethodBit = 2;
const std::vector<TextServiceClass> kKeyboardMenuClasses = { 'inpm', 'cplt', 'scrv', 'dict' };
const std::vector<TextServiceClass> kSelectableClasses = { 'cplt', 'scrv', 'dict' };

bool IsInputMethod(const InputItemTempInfo& inItem)
{
    return (inItem.inputType & kInputTypeInputMethodBit) != 0;
}

/// Records each default input method of the published items for the text services manager.
bool NoteDefaultInputMethods(const InputItems& inItems)
{
    bool hasInputMethods = false;
    for (UInt32 i = 0; i < inItems.inputItemsCount && i < inItems.items.size(); ++i) {
        const InputItemTempInfo& item = inItems.items[i];
        if (!IsInputMethod(item))
            continue;
        hasInputMethods = true;
        if (item.isDefaultInput && GetScriptVariable(item.script, smScriptEnabled) != 0
            && GetKeyScriptState(item.script))
            SetDefIMInfoComponent(item.script, item.inputClass, ConvertToComponentID(item.inputId));
    }
    return hasInputMethods;
}

void SettleOtherClasses(bool inHasInputMethods)
{
    bool selected = inHasInputMethods;
    if (!selected) {
        KyArrayRef components = nullptr;
        if (ReadSelectedInputMethodsOfClass(0, &components) == noErr && components != nullptr) {
            selected = KyArrayGetCount(components) > 0;
            KyRelease(components);
        }
    }
    if (!selected)
        return;
    const ScriptLanguageRecord current = utGetCurrentScriptInfo(nullptr, nullptr);
    EstablishDefaultInputMethodsOfAllClassesNotIn(kKeyboardMenuClasses);
    EstablishSelectedInputMethodsOfClassesIn(kSelectableClasses);
    utSetCurrentScriptInfo(current.fScript, current.fLanguage);
}

/// Removes every item of the menu, if there is one.
void EmptyMenu(MenuRef inMenu)
{
    if (inMenu != nullptr && CountMenuItems(inMenu) != 0)
        DeleteMenuItems(inMenu, 1, CountMenuItems(inMenu));
}

/// Whether the menu has one item for each input element of the item array (the palettes alone leave out the layout).
bool MenuMatchesItems(const SMgrRecord* inRecord, MenuRef inMenu)
{
    return CountMenuItems(inMenu) + (gCharacterPalettesOnly ? 1 : 0) + 1 == ItemArrayCount(inRecord);
}

/// The old in-application keyboard menu stands last in the menu bar while it holds the inputs, and leaves it when it
/// does not. Otherwise the text input menu of the bar's extras shows the inputs.
void ShowInMenuBar(const SMgrRecord* inRecord)
{
    const MenuRef menu = inRecord->smgrInputMenuHandle;
    if (menu == nullptr)
        return;
    if (inRecord->smgrKbdMenuAvail)
        InsertMenu(menu, 0);
    else if (GetMenuHandle(GetMenuID(menu)) == menu)
        DeleteMenu(GetMenuID(menu));
    InvalMenuBar();
}

}

OSStatus InitKeybdMenu()
{
    SMgrRecord* record = LMGetIntlSpec();
    bool available = record->smgrKbdMenuAvail;
    gKeybdMenuInitialized = true;
    InputItems items;
    UInt32 scripts = 0;
    bool hasInputMethods = false;
    if (GetPasteboardInputItemTempInfo(items, &scripts)) {
        SetInputMethodScripts(scripts);
        if (items.inputItemsCount + items.selectableItemsCount > 1)
            hasInputMethods = NoteDefaultInputMethods(items);
    } else {
        items = BuildTempInputMenuItemsInfo();
        PX_REQUIRE_AS(!items.items.empty(), "tempInfo != NULL", "TempInfoPtrFailure", OSStatus(memFullErr));
        SetPasteboardInputItemTempInfo(items, GetInputMethodScripts());
    }
    SInt32 keyboardCount = static_cast<SInt32>(items.inputItemsCount);
    SInt32 selectableCount = static_cast<SInt32>(items.selectableItemsCount);
    const SInt32 total = keyboardCount + selectableCount;
    SInt32 elementCount = total;
    const bool showAlways = (record->GenFlags() & kShowKeyboardMenuAlwaysFlag) != 0;
    const bool needMenu = total > 1 || selectableCount > 0 || showAlways;
    const bool firstIsInputMethod = !items.items.empty() && IsInputMethod(items.items[0]);
    if (needMenu) {
        if (record->smgrInputMenuHandle == nullptr) {
            record->smgrInputMenuHandle = CreateInputMenu();
            InstallKeyboardMenuEventHandler(record);
        }
        keyboardCount += GetNumberOfScriptDividers(items.items.data(), static_cast<SInt32>(items.inputItemsCount));
        selectableCount += GetNumberOfScriptDividers(
            items.items.data() + items.inputItemsCount, static_cast<SInt32>(items.selectableItemsCount));
        if ((keyboardCount > 1 || firstIsInputMethod || showAlways) && selectableCount > 0)
            ++selectableCount;
        elementCount = keyboardCount + selectableCount + 2;
        available = true;
    } else {
        available = false;
    }
    gCharacterPalettesOnly = keyboardCount == 1 && !firstIsInputMethod && selectableCount > 0 && !showAlways;
    ++elementCount;
    MenuRef menu = available ? record->smgrInputMenuHandle : nullptr;
    if (needMenu && record->smgrInputMenuHandle == nullptr) {
        available = false;
        elementCount -= 2;
    }
    std::unique_ptr<std::vector<InputItemInfo>> itemArray;
    try {
        itemArray =
            std::make_unique<std::vector<InputItemInfo>>(static_cast<size_t>(std::max<SInt32>(elementCount, 1)));
    } catch (const std::bad_alloc&) {
        // Nothing is built: the menu and its array stay as they were.
    }
    PX_REQUIRE_AS(itemArray != nullptr, "inputMenuData != NULL", nullptr, OSStatus(memFullErr));
    for (UInt32 i = 0; i < items.inputItemsCount; ++i) {
        if (ScriptRecord* script = ScriptRecordOf(record, items.items[i].script))
            script->scriptKeysItemNum = 0;
    }
    EmptyMenu(menu);
    BuildInputMenu(items, elementCount, menu, *itemArray);
    record->smgrKeyboardMenuPtr = std::move(itemArray);
    // Menu item n stands for element n: a menu that memory ran short for would offer one input under another's
    // item. It is left empty and not offered, and the start-up answers the shortage.
    const bool menuShort = menu != nullptr && !MenuMatchesItems(record, menu);
    if (menuShort) {
        EmptyMenu(menu);
        available = false;
    }
    ScriptCode old = record->KeyScript();
    ScriptCode valid = smRoman;
    if (record->smgrKbdMenuAvail) {
        valid = ValidKeyScript(old);
    } else {
        old = ReadKeyScript();
        valid = ValidKeyScript(old);
    }
    record->smgrKbdMenuAvail = available;
    if (IsOldKeyboardMenuEnabled())
        ShowInMenuBar(record);
    items = {};
    const ScriptRecord* validRecord = ScriptRecordOf(record, valid);
    SInt16 item = validRecord != nullptr ? validRecord->scriptKeysItemNum : SInt16(0);
    if (item == 0)
        item = record->smgrEntry[smRoman].scriptKeysItemNum;
    // Counters and flags are held by scopes: a shortage that ends the activation early must not leave every later
    // switch unwritten or unswapped.
    {
        const KeyboardMenuWriteSuspension quiet(IsRebuildingWithoutReset());
        {
            gDontCallxSwapKybd = true;
            const ScopeExit swapping([] { gDontCallxSwapKybd = false; });
            ActivateNewInput(item, false);
        }
        SettleOtherClasses(hasInputMethods);
    }
    if (valid != old) {
        const ScopedValue notToPreferences(gKeyboardMenuDontWriteToKyPrefs, gKeyboardMenuDontWriteToKyPrefs + 1);
        BeginPasteboardDontWritePreferredScript();
        const ScopeExit ending([] { EndPasteboardDontWritePreferredScript(); });
        WriteKeyScript(valid, record->LastScript());
    }
    if (gThisAppIsActive)
        SMHandleAppActivatedEvent();
    return menuShort ? OSStatus(memFullErr) : OSStatus(noErr);
}

ScriptCode ValidKeyScript(ScriptCode inScript)
{
    const ScriptCode system = LMGetIntlSpec()->SysScript();
    if (!GetKeyScriptState(inScript))
        return system;
    if (inScript == smUnicodeScript) {
        UInt32 unicode = 0;
        GetAppEnabledKeyScriptsInfo(nullptr, nullptr, &unicode);
        if ((unicode & kUnicodeScriptEnabledMask) == 0)
            return system;
    }
    return inScript;
}

bool IsKeyboardMenuAvailable()
{
    return LMGetIntlSpec()->smgrKbdMenuAvail;
}
