// The keyboard menu's event handlers: choosing an item, the first opening that completes names and icons, the
// menu's title for accessibility, the palettes' show and hide texts, and the JIS Kana and Eisu keys.

#include "Keyboards/Source/KeyboardMenu.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Events/EventParameters.h"
#include "InputServices/InputServices.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Plexa/AccessibilityEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Private/EventRoutingPrivate.h>

#include <Platform/Components.h>
#include <Platform/KyBundle.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>

Boolean gKeyboardMenuOpeningDone = false;

namespace {

#define kKeyboardMenuTable KYSTR("KeyboardMenu")

constexpr UInt32 kEisuKeyCode = 102;
constexpr UInt32 kKanaKeyCode = 104;
constexpr UInt32 kKeyDownKind = 1;
constexpr UInt32 kKeyRepeatKind = 2;
constexpr UInt32 kSequenceEndKind = 4;
constexpr UInt32 kAXTitleAttributeID = 4;
constexpr UInt32 kCommandFromMenu = 1;
constexpr size_t kHotKeyContextSize = 48;
constexpr DwSSymbolicHotKey kNextScriptHotKey = 60;
constexpr DwSSymbolicHotKey kNextInputHotKey = 61;

/// A string of the library's "KeyboardMenu" table, loaded once per process.
KyStringRef LocalizedString(KyStringRef inKey, KyStringRef& ioCache)
{
    if (ioCache == nullptr)
        ioCache = PlexkitCopyPreferredLanguageString(inKey, kKeyboardMenuTable);
    PX_CHECK_AS(ioCache != nullptr, "ioCache != NULL");
    return ioCache;
}

KyStringRef ShowPaletteFormat()
{
    static KyStringRef sString = nullptr;
    return LocalizedString(KYSTR("ShowPalette"), sString);
}

KyStringRef HidePaletteFormat()
{
    static KyStringRef sString = nullptr;
    return LocalizedString(KYSTR("HidePalette"), sString);
}

KyStringRef CustomizeMenuText()
{
    static KyStringRef sString = nullptr;
    return LocalizedString(KYSTR("Customize Menu..."), sString);
}

KyStringRef InputTitle()
{
    static KyStringRef sString = nullptr;
    return LocalizedString(KYSTR("Input"), sString);
}

/// The count of input elements, which should match the menu's items (and one more with the palettes alone).
SInt32 CheckedInputCount(SMgrRecord* inRecord, MenuRef inMenu)
{
    const SInt32 count = ItemArrayCount(inRecord) - 1;
    PX_CHECK(count == CountMenuItems(inMenu) + (gCharacterPalettesOnly ? 1 : 0));
    return count;
}

SInt32 ElementOfMenuItem(SInt32 inMenuItem)
{
    return gCharacterPalettesOnly ? inMenuItem + 1 : inMenuItem;
}

void UpdateShowHideMenuItem(const InputItemInfo& inItem, MenuRef inMenu, MenuItemIndex inIndex, Boolean inSelect)
{
    // Both formats are loaded at once, so that a missing one is told of at the first update.
    const KyStringRef hide = HidePaletteFormat();
    const KyStringRef show = ShowPaletteFormat();
    const KyStringRef format = inSelect ? hide : show;
    if (format == nullptr)
        return;
    const auto text = FormatString(format, inItem.name != nullptr ? inItem.name.Get() : KYSTR(""));
    SetMenuItemTextWithKyString(inMenu, inIndex, text);
}

OSStatus KeyboardMenuHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* record = static_cast<SMgrRecord*>(inUserData);
    switch (GetEventClass(inEvent)) {
    case kEventClassCommand: {
        PxCommand command {};
        PX_TRY(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command), "KeyboardMenuHandler_Failed");
        if ((command.attributes & kCommandFromMenu) == 0 || command.menu.menuRef != record->smgrInputMenuHandle)
            return eventNotHandledErr;
        KeyboardMenuItemHandler(record, command.menu.menuItemIndex);
        return noErr;
    }
    case kEventClassMenu: {
        MenuRef menu = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamDirectObject, typeMenuRef, menu), "KeyboardMenuHandler_Failed");
        KeyboardMenuOpeningHandler(record, menu);
        return eventNotHandledErr;
    }
    case kEventClassAccessibility: {
        AXUIElementRef element = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleObject, element), "KeyboardMenuHandler_Failed");
        UInt64 identifier = 0;
        AXUIElementGetIdentifier(element, &identifier);
        if (identifier != 0)
            return eventNotHandledErr;
        KyStringRef name = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeName, name), "KeyboardMenuHandler_Failed");
        if (GetAccessibilityAttributeID(name) != kAXTitleAttributeID || InputTitle() == nullptr)
            return eventNotHandledErr;
        const KyStringRef title = InputTitle();
        SetEventParameter(inEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, sizeof title, &title);
        return noErr;
    }
    default: return eventNotHandledErr;
    }
}

OSStatus KBMenuSetTextServiceSelected(TextServiceClass inClass, TSMComponentID inComponent, Boolean inSelect,
    SetTextServiceSelectedKindContext* inContext, SetTextServiceSelectedCoreProc inCore)
{
    SMgrRecord* record = LMGetIntlSpec();
    if (record->smgrKeyboardMenuPtr != nullptr && record->smgrInputMenuHandle != nullptr) {
        const SInt32 count = CheckedInputCount(record, record->smgrInputMenuHandle);
        for (SInt32 i = 1; i < count; ++i) {
            InputItemInfo& item = *ItemAt(record, i);
            if (item.inputClass != kCharacterPaletteClass || item.inputId != inComponent)
                continue;
            item.isSelectedInput = inSelect;
            UpdateShowHideMenuItem(item, record->smgrInputMenuHandle,
                static_cast<MenuItemIndex>(gCharacterPalettesOnly ? i - 1 : i), inSelect);
            break;
        }
    }
    return inCore(inClass, inComponent, inSelect, inContext);
}

}

void InstallKeyboardMenuHandler(SMgrRecord* inRecord)
{
    static constexpr EventTypeSpec kKeyboardMenuEventTypeSpec[] = { { kEventClassCommand, kEventCommandProcess },
        { kEventClassMenu, kEventMenuOpening }, { kEventClassAccessibility, kEventAccessibleGetNamedAttribute } };
    if (inRecord->smgrInputMenuHandle == nullptr)
        return;
    PX_VERIFY_AS(InstallEventHandler(GetMenuEventTarget(inRecord->smgrInputMenuHandle), KeyboardMenuHandler,
                     std::size(kKeyboardMenuEventTypeSpec), kKeyboardMenuEventTypeSpec, inRecord, nullptr),
        "err == noErr", "InstallKeyboardMenuHandler_Failed");
}

void InstallKeyboardMenuEventHandler(SMgrRecord* inRecord)
{
    InstallKeyboardMenuHandler(inRecord);
    RegisterSetTextServiceSelectedHook(kCharacterPaletteClass, KBMenuSetTextServiceSelected);
}

OSStatus TalvinCustomizeKeyboardMenu()
{
    return PlexkitOpenPreferencesPane(KYSTR("Localization"));
}

OSStatus KeyboardMenuItemHandler(SMgrRecord* inRecord, MenuItemIndex inMenuItem)
{
    if (inMenuItem == 0)
        return noErr;
    HiliteMenu(0);
    const SInt32 element = ElementOfMenuItem(inMenuItem);
    InputItemInfo* item = ItemAt(inRecord, element);
    if (item == nullptr)
        return noErr;
    if (item->script == -1)
        return TalvinCustomizeKeyboardMenu();
    if (item->inputClass == kCharacterPaletteClass) {
        const Component component = ConvertToComponentID(item->inputId);
        return item->isSelectedInput ? DeselectTextService(component) : SelectTextService(component);
    }
    return ActivateNewInput(static_cast<SInt16>(element), true);
}

namespace {

/// A text service's resources may name, in 'cbnm' 0, the bundle whose name it goes by in the menu.
void TakeNameOfNamedBundle(InputItemInfo& ioItem, MenuRef inMenuRef, MenuItemIndex inIndex)
{
    constexpr ResType kBundleNameResource = 'cbnm';
    const ResFileRefNum file = OpenComponentResFile(ConvertToComponentID(ioItem.inputId));
    if (file < 1)
        return;
    if (const Handle resource = Get1Resource(kBundleNameResource, 0)) {
        DetachResource(resource);
        const auto* bytes = reinterpret_cast<const UInt8*>(*resource);
        const Size size = GetHandleSize(resource);
        const auto identifier = size > 0 && size > Size(bytes[0])
            ? Adopted(KyStringCreateWithPascalString(nullptr, bytes, kKyStringEncodingRoman))
            : Ref<KyStringRef>();
        const KyBundleRef bundle = identifier != nullptr ? KyBundleGetBundleWithIdentifier(identifier) : nullptr;
        if (const auto name = KyCast<KyStringRef>(KyBundleGetValueForInfoDictionaryKey(bundle, kKyBundleNameKey))) {
            ioItem.name = Retained(name);
            if (ioItem.inputClass != kCharacterPaletteClass)
                SetMenuItemTextWithKyString(inMenuRef, inIndex, name);
        }
        DisposeHandle(resource);
    }
    CloseComponentResFile(file);
}

}

void KeyboardMenuOpeningHandler(SMgrRecord* inRecord, MenuRef inMenuRef)
{
    if (gKeyboardMenuOpeningDone)
        return;
    gKeyboardMenuOpeningDone = true;
    CallRegisterSystemComponents();
    if (inRecord->smgrKeyboardMenuPtr == nullptr || inMenuRef == nullptr)
        return;
    const SInt32 count = CheckedInputCount(inRecord, inMenuRef);
    const ResFileRefNum saved = CurResFile();
    SInt32 lastInput = 0;
    MenuItemIndex index = 1;
    for (SInt32 i = gCharacterPalettesOnly ? 2 : 1; i < count; ++i, ++index) {
        InputItemInfo& item = *ItemAt(inRecord, i);
        if (item.scriptPosition == 0)
            continue;
        lastInput = i;
        if (item.iconRef == nullptr)
            SetInputItemIconRef(item);
        if (item.iconRef != nullptr)
            SetMenuItemIconHandle(inMenuRef, index, kMenuIconRefType, reinterpret_cast<Handle>(item.iconRef));
        if (!item.inputBundleDone) {
            item.inputBundleDone = true;
            if (item.inputType == kInputTypeTextService)
                TakeNameOfNamedBundle(item, inMenuRef, index);
        }
        if (item.inputClass == kCharacterPaletteClass)
            UpdateShowHideMenuItem(item, inMenuRef, index, item.isSelectedInput);
    }
    UseResFile(saved);
    const InputItemInfo* closing = ItemAt(inRecord, count);
    if (PX_CHECK_AS(closing != nullptr && closing->script == -1, "inputsInfo->script == smSystemScript")
        && lastInput != 0 && CustomizeMenuText() != nullptr)
        SetMenuItemTextWithKyString(inMenuRef, CountMenuItems(inMenuRef), CustomizeMenuText());
}

Boolean WouldConsumeJISKeyEisu(SMgrRecord* inRecord)
{
    if (inRecord->Enabled() < 2)
        return false;
    KyStringRef japanese = nullptr, roman = nullptr;
    TSMComponentID component = 0;
    CopyDefaultInputMode(smJapanese, &japanese, &component);
    CopyDefaultInputMode(smRoman, &roman, &component);
    const bool consume = japanese != nullptr && roman == nullptr;
    if (japanese != nullptr)
        KyRelease(japanese);
    if (roman != nullptr)
        KyRelease(roman);
    return consume;
}

OSStatus ProcessKanaEisuKey(UInt32 inEventKind, UInt32 inKeyCode)
{
    SMgrRecord* record = LMGetIntlSpec();
    if (inEventKind == kKeyDownKind) {
        if (inKeyCode != kEisuKeyCode && inKeyCode != kKanaKeyCode)
            return eventNotHandledErr;
        KeyScript(inKeyCode == kEisuKeyCode ? -20 : -19);
        return IsKeyScriptHandled(record);
    }
    if (inEventKind == kKeyRepeatKind) {
        if (inKeyCode == kKanaKeyCode)
            return noErr;
        if (inKeyCode == kEisuKeyCode)
            return WouldConsumeJISKeyEisu(record) ? noErr : eventNotHandledErr;
    }
    return eventNotHandledErr;
}

void SelectNextInputSource(UInt32 inAction, void** ioContext)
try {
    SMgrRecord* record = LMGetIntlSpec();
    const auto step = [](DwSSymbolicHotKey inHotKey) {
        UInt32 keyCode = 0, modifiers = 0;
        Boolean enabled = false;
        _GetSymbolicHotKeyValue(inHotKey, &keyCode, &modifiers, &enabled);
        ProcessInputSourceSwitchKeySequenceCandidate(kKeyDownKind, modifiers, keyCode);
    };
    switch (inAction) {
    case 0:
        if (ioContext != nullptr)
            *ioContext = new std::array<UInt8, kHotKeyContextSize> {};
        break;
    case 1:
    case 2: step(kNextInputHotKey); break;
    case 3: step(kNextScriptHotKey); break;
    case 4:
        ProcessInputSourceSwitchKeySequenceCandidate(kSequenceEndKind, 0, 0);
        if (ioContext != nullptr) {
            delete static_cast<std::array<UInt8, kHotKeyContextSize>*>(*ioContext);
            *ioContext = nullptr;
        }
        break;
    default: break;
    }
    record->smgrKeyScriptResult = true;
}
PX_CATCH()
