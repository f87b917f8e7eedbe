// The calls that turn a key press into the item that it chooses.

#include "Events/StandardEventClasses.h"
#include "Menus/Source/Keys/KeySearch.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Views/PxStandardMenuView.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaCursors.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/International.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr UInt32 kLetterCount = 26;
constexpr int kMenuIDShift = 16;

int sKeyMatchingLevel = 0;

bool PrintKeyMatchingStatus()
{
    static const char* const sSetting = std::getenv("PlexkitPrintKeyMatchingStatus");
    static const bool sIsOn = sSetting != nullptr && std::atoi(sSetting) != 0;
    return sIsOn;
}

std::string TraceIndent()
{
    return std::string(static_cast<size_t>(sKeyMatchingLevel), '\t');
}

void PrepareSearch(CheckMenuData& ioData)
{
    ioData.appScript = GetApplicationScript();
    ioData.eventRawMods = ioData.eventMods;
    ioData.eventMods &= kKeyEquivalentModifiers;
    if ((ioData.eventMods & controlKey) && ioData.eventChar >= 1 && ioData.eventChar <= kLetterCount)
        ioData.eventAltChar = ioData.eventChar - 1 + 'a';
    if (!ioData.useKeyCode) {
        ioData.eventChar = LowercaseForKeyScript(ioData.eventChar);
        return;
    }
    const TextEncoding encoding = GetApplicationTextEncoding();
    ioData.requiresCmdKey = CurrentKeyLayoutRequiresCommandKey(ioData.eventMods, ioData.eventKey);
    ioData.charWithoutCmd = TranslateKey(ioData.eventKey, ioData.eventMods & ~cmdKey, encoding);
    ioData.charWithoutShift = TranslateKey(ioData.eventKey, ioData.eventMods & ~shiftKey, encoding);
}

}

bool CheckMenusForKeyEvent(MenuData* inRoot, CheckMenuData& ioData)
{
    PX_CHECK_AS(!ioData.outCharMatch, "data->outCharMatch.data == NULL");
    PX_CHECK_AS(!ioData.outVkeyMatch, "data->outVkeyMatch.data == NULL");
    ++sKeyMatchingLevel;
    const ScopeExit leave([] { --sKeyMatchingLevel; });
    PrepareSearch(ioData);
    if (const KeyCacheResults cached = CheckMenuKeyCache(inRoot, ioData); cached != kMenuKeyCacheInvalid)
        return cached == kMenuKeyCacheMatchFound;
    const bool rebuilds = ioData.caching;
    // A search that an exception cuts short has not seen every item, and the next one rebuilds again.
    ScopeExit cutShort([rebuilds] {
        if (rebuilds)
            EndMenuKeyCacheRebuild(false);
    });
    const bool found = SearchMenusForKeyEvent(inRoot, ioData);
    cutShort.Dismiss();
    if (rebuilds)
        EndMenuKeyCacheRebuild(!found && ioData.caching);
    return found;
}

namespace {

/// Searches, and hilites the title above the item unless this is only a query.
MenuKeyMatch ChooseItem(const char* inCaller, MenuData* inRoot, CheckMenuData& ioData)
{
    if (PrintKeyMatchingStatus())
        std::fprintf(stderr, "\n%s%s(%c):\n", TraceIndent().c_str(), inCaller, static_cast<char>(ioData.eventChar));
    if (!CheckMenusForKeyEvent(inRoot, ioData))
        return {};
    const MenuKeyMatch match = ioData.outVkeyMatch ? ioData.outVkeyMatch : ioData.outCharMatch;
    MenuData* menu = GetMenuData(match.menu);
    if (menu == nullptr)
        return {};
    if (!ioData.QueryOnly() && match.item <= menu->GetItemCount() && _IsMenuItemEnabled(menu, 0)
        && _IsMenuItemEnabled(menu, match.item))
        _HiliteMenuTitle(nullptr, menu, false);
    return match;
}

UInt32 ComposeMenuSelectionResult(const MenuKeyMatch& inMatch)
{
    const MenuData* menu = GetMenuData(inMatch.menu);
    return menu != nullptr ? static_cast<UInt32>(menu->GetID()) << kMenuIDShift | inMatch.item : 0;
}

bool IsKeyPressKind(UInt32 inKind)
{
    return inKind == kEventRawKeyDown || inKind == kEventRawKeyRepeat;
}

/// The one byte that the event types, or 0; nothing for an event that cannot be a key equivalent.
std::optional<UInt8> GetEventCharacter(EventRef inEvent)
{
    UInt32 size = 0;
    OSStatus err = GetEventParameter(inEvent, kEventParamKeyKivCharCodes, typeChar, nullptr, 0, &size, nullptr);
    PX_REQUIRE(err == noErr, "exception_IsMenuKeyEvent_CantGetCharCount", std::nullopt);
    if (size > 1)
        return std::nullopt;
    if (size == 1 && GetScriptManagerVariable(smKeyScript) != smUnicodeScript)
        return static_cast<UInt8>(GetParamOrZero<char>(inEvent, kEventParamKeyKivCharCodes));

    err = GetEventParameter(inEvent, kEventParamKeyUnicodes, typeUnicodeText, nullptr, 0, &size, nullptr);
    PX_REQUIRE(err == noErr, "exception_IsMenuKeyEvent_CantGetCharCount", std::nullopt);
    if (size > sizeof(UniChar))
        return std::nullopt;
    if (size < sizeof(UniChar))
        return 0;
    const UniChar unit = GetParam<UniChar>(inEvent, kEventParamKeyUnicodes, typeUnicodeText).value_or(0);
    const Owned<KyStringRef, KyRelease> string(KyStringCreateWithCharacters(nullptr, &unit, 1));
    PX_REQUIRE(string != nullptr, "exception_IsMenuKeyEvent_CouldntCreateKyString", std::nullopt);
    Str255 text {};
    return KyStringGetPascalString(string, text, sizeof(text), GetApplicationTextEncoding()) && text[0] == 1 ? text[1]
                                                                                                             : 0;
}

}

bool _IsMenuKeyEvent(
    MenuData* inRoot, EventRef inEvent, MenuEventOptions inOptions, MenuData** outMenu, MenuItemIndex* outItem)
{
    const auto character = GetEventCharacter(inEvent);
    if (!character)
        return false;
    CheckMenuData data;
    data.useKeyCode = ReadParam(inEvent, kEventParamKeyCode, data.eventKey) == noErr;
    data.autoRepeat = GetEventKind(inEvent) == kEventRawKeyRepeat;
    data.keyEvent = Retained(inEvent);
    data.eventMods = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
    data.eventChar = *character;
    data.options = inOptions;
    const MenuKeyMatch match = ChooseItem("IsMenuKeyEvent", inRoot, data);
    if (!match)
        return false;
    StoreIfWanted(outMenu, GetMenuData(match.menu));
    StoreIfWanted(outItem, match.item);
    return true;
}

Boolean IsMenuKeyEvent(
    MenuRef inRootMenu, EventRef inEvent, MenuEventOptions inOptions, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    MenuData* rootData = GetMenuData(inRootMenu);
    PX_REQUIRE(inRootMenu == NULL || rootData != NULL, "exception_IsMenuKeyEvent_InvalidMenu", false);
    PX_REQUIRE(GetEventClass(inEvent) == kEventClassKeyboard, "exception_IsMenuKeyEvent_InvalidEventClass", false);
    PX_REQUIRE(IsKeyPressKind(GetEventKind(inEvent)), "exception_IsMenuKeyEvent_InvalidEventKind", false);
    MenuData* menu = nullptr;
    const bool found = _IsMenuKeyEvent(rootData, inEvent, inOptions, &menu, outItem);
    StoreIfWanted(outMenu, MenuRefOf(menu));
    return found;
}
PX_CATCH(false)

Boolean CouldBeMenuKeyEvent(MenuRef inRootMenu, EventRef inEvent)
try {
    PX_CHECK(inRootMenu == NULL);
    return GetEventClass(inEvent) == kEventClassKeyboard && IsKeyPressKind(GetEventKind(inEvent))
        && (GetMatchKeyInstallCount() != 0
            || CouldBeMenuModifiers(GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers)));
}
PX_CATCH(false)

SInt32 MenuKey(CharParameter inCharacter)
try {
    CheckMenuData data;
    data.eventMods = cmdKey;
    data.eventChar = static_cast<UInt8>(inCharacter);
    return static_cast<SInt32>(ComposeMenuSelectionResult(ChooseItem("MenuKey", nullptr, data)));
}
PX_CATCH(SInt32 {})

UInt32 MenuEvent(const EventRecord* inEvent)
try {
    if (inEvent == nullptr)
        return 0;
    WindowRef window = nullptr;
    if (inEvent->what == mouseDown && FindWindow(inEvent->where, &window) == inMenuBar) {
        InitCursor();
        return static_cast<UInt32>(MenuSelect(inEvent->where));
    }
    if (inEvent->what != keyDown && inEvent->what != autoKey)
        return 0;
    CheckMenuData data;
    data.useKeyCode = true;
    data.eventMods = inEvent->modifiers;
    data.eventKey = static_cast<UInt8>(inEvent->message >> kKeyCodeShift);
    data.eventChar = static_cast<UInt8>(inEvent->message);
    return ComposeMenuSelectionResult(ChooseItem("MenuEvent", nullptr, data));
}
PX_CATCH(UInt32 {})

OSStatus _RemoveDuplicateMenuKey(MenuRef inRootMenu, MenuRef inMenu, MenuItemIndex inItem)
try {
    MenuData* rootData = GetMenuData(inRootMenu);
    PX_REQUIRE(inRootMenu == NULL || rootData != NULL, "exception_RemoveDuplicateMenuKey_InvalidMenu", menuInvalidErr);
    PX_REQUIRE_MENU(inMenu, "RemoveDuplicateMenuKey", menuInvalidErr);
    PX_REQUIRE(inItem != 0 && ResolveLinkedMenuItem(&menuData, &inItem),
        "exception_RemoveDuplicateMenuKey_ItemOutOfRange", paramErr);
    const MenuCommandKey key = FetchItemCommandKey(menuData, inItem);
    if (!key)
        return noErr;

    // A key that the menus draw as a glyph, or that has no character, is looked for by the key. Its event carries
    // the character 0 all the same, since the search refuses an event without one.
    Boolean usesKeyboardFont = false;
    UInt8 character =
        key.useVKey ? CharFromVirtualKey(key.vkey, menuData->Item(inItem).GetModifiers(), &usesKeyboardFont) : key.ch;
    const bool byKeyCode = key.useVKey && (usesKeyboardFont || character == 0);
    if (byKeyCode)
        character = 0;
    const UInt32 modifiers = GetItemEventModifiers(menuData, inItem);
    NewEvent event(kEventClassKeyboard, kEventRawKeyDown);
    event.With(kEventParamKeyModifiers, modifiers)
        .With(kEventParamKeyKivCharCodes, static_cast<char>(character))
        .WithIf(byKeyCode, kEventParamKeyCode, UInt32 { key.vkey });

    const Ref<MenuData> keep = Retained(menuData);
    constexpr MenuEventOptions kOptions = kMenuEventIncludeDisabledItems | kMenuEventQueryOnly | kMenuEventSimpleCheck;
    MenuData* first = nullptr;
    MenuItemIndex firstItem = 0;
    if (_IsMenuKeyEvent(rootData, event, kOptions, &first, &firstItem) && (first != menuData || firstItem != inItem)) {
        _SetItemCmd(menuData, inItem, 0);
        ChangeMenuItemSystemAttributes(menuData, inItem, 0, kMenuItemAttrUseVirtualKey);
    }
    return noErr;
}
PX_CATCH(memFullErr)

void _PrintCommandStatus(const PxCommand* inCommand)
try {
    if (!PrintKeyMatchingStatus() || inCommand == nullptr || !(inCommand->attributes & kPxCommandFromMenu))
        return;
    Ref<KyStringRef> text;
    if (CopyMenuItemTextAsKyString(inCommand->menu.menuRef, inCommand->menu.menuItemIndex, text.Out()) == noErr
        && text != nullptr)
        std::fprintf(stderr, "%sUpdateStatus for %s\n", TraceIndent().c_str(), ToStdString(text).c_str());
}
PX_CATCH()
