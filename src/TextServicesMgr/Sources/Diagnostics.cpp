// Developer aids of the text services, all off unless an environment variable turns them on: client simulation, in
// which shift-option letter keys run test actions, a test text filter, and printers of the installed text services
// and of the process's name.

#include "TextServicesMgr/Sources/Diagnostics.h"

#include "Events/EventParameters.h"
#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "Keyboards/Source/InputItems.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Components.h>
#include <Platform/DwSEvents.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/KeyboardTypes.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/UserFocus.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr UInt32 kTestModifiers = shiftKey | optionKey;
constexpr UInt32 kKanaKeyCode = 104;
constexpr UInt32 kEisuKeyCode = 102;
constexpr UInt32 kScriptBitsMask = 0x7F00;
constexpr UInt32 kScriptBitsShift = 8;
constexpr UInt32 kTextServiceFlag = 0x8000;

bool Switch(const char* inName)
{
    const char* value = std::getenv(inName);
    return value != nullptr && std::atoi(value) != 0;
}

EventHandlerRef sTextFilterEventHandlerRef = nullptr;

void ToggleTestTextFilter()
{
    if (sTextFilterEventHandlerRef != nullptr) {
        RemoveEventHandler(sTextFilterEventHandlerRef);
        sTextFilterEventHandlerRef = nullptr;
        return;
    }
    static constexpr EventTypeSpec kFilter { kEventClassTextInput, kEventTextInputFilterText };
    InstallEventHandler(
        GetUserFocusEventTarget(), TSMTestTextFilterHandler, 1, &kFilter, nullptr, &sTextFilterEventHandlerRef);
}

bool sCharPaletteState = false;
bool sFiftyOnState = false;

#define kKanaInputMode KYSTR("kana")

/// The first installed keyboard input method of the Japanese script; null when there is none.
Component FirstJapaneseInputMethod()
{
    const std::vector<TSMComponentID> installed =
        GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smJapanese);
    return installed.empty() ? nullptr : ConvertToComponentID(installed.front());
}

/// Removes the Japanese script's default input mode and disables that mode of its input method.
void RemoveJapaneseDefaultInputMode()
{
    if (FirstJapaneseInputMethod() == nullptr)
        return;
    KyStringRef mode = nullptr;
    TSMComponentID component = 0;
    if (CopyDefaultInputMode(smJapanese, &mode, &component) != noErr || mode == nullptr)
        return;
    const auto owned = Adopted(mode);
    RemoveDefaultInputMode(smJapanese, true);
    DisableInputMode(owned, ConvertToComponentID(component));
}

/// Reads what the mode tests change, without changing anything.
void ReadJapaneseInputModeState()
{
    if (const Component inputMethod = FirstJapaneseInputMethod())
        IsInputModeEnabled(kKanaInputMode, inputMethod);
    KyStringRef mode = nullptr;
    TSMComponentID component = 0;
    if (CopyDefaultInputMode(smJapanese, &mode, &component) == noErr && mode != nullptr)
        KyRelease(mode);
}

void ReadEnabledInputSourcesAndModes()
{
    KyDictionaryRef enabled = nullptr;
    if (CopyEnabledInputSourcesAndInputModes(&enabled) == noErr && enabled != nullptr)
        KyRelease(enabled);
}

/// Enables the kana mode of the first Japanese input method and makes it the script's default mode.
void StoreKanaAsDefaultInputMode()
{
    const Component inputMethod = FirstJapaneseInputMethod();
    if (inputMethod == nullptr)
        return;
    EnableInputMode(kKanaInputMode, inputMethod);
    WriteDefaultInputMode(smJapanese, kKanaInputMode, smJapanese, ConvertToTSMID(inputMethod));
}

/// Switches a palette input method on (enabled and selected) or off, flipping its state when it is found.
void TogglePalette(const char* inBundleID, bool& ioState)
{
    const Component palette = TSMGetComponentForBundle(MakeString(inBundleID));
    if (palette == nullptr)
        return;
    ioState = !ioState;
    if (ioState) {
        EnableTextService(palette);
        SelectTextService(palette);
    } else {
        DeselectTextService(palette);
        DisableTextService(palette);
    }
}

/// The legacy code that the key gives without its modifiers; 0 when it gives none.
UInt8 TestKeyOf(EventRef inEvent)
{
    EventRef copy = CopyEvent(inEvent);
    if (copy == nullptr) {
        PX_REPORT("copy != NULL", "EventIsTSMKeyTest_Err", memFullErr);
        return 0;
    }
    SetParam(copy, kEventParamKeyModifiers, typeUInt32, UInt32 { 0 });
    TSMTempDeadKeyStorageRecord storage;
    const KeyboardLayoutRef layout = NoteTypingLayoutData(storage);
    UInt8 key = 0;
    if (const OSStatus err = TSMKeyTranslateEvent(copy, layout, &storage, 0, CodesMode::Tolerant); err != noErr)
        PX_REPORT("err == noErr", "EventIsTSMKeyTest_Err", err);
    else if (storage.charCodeCount > 0)
        key = storage.charCodeBuf[0];
    ReleaseEvent(copy);
    return key;
}

}

Boolean TSMTracingEvents()
{
    static const bool sTracing = Switch("TSMEventTracing");
    return sTracing;
}

Boolean TSMSimulateClient()
{
    static const bool sSimulating = Switch("TSMClientSimulation");
    return sSimulating;
}

Boolean IsTSMInputModesEnabled()
{
    static const bool sEnabled = [] {
        const char* value = std::getenv("TSMInputModesDisabled");
        return value == nullptr || std::atoi(value) == 0;
    }();
    return sEnabled;
}

void PostKanaEisuuKeyEvent(Boolean inKana)
{
    EventRef event = nullptr;
    if (CreateKeyboardEvent(kEventRawKeyDown, 0, 0, inKana ? kKanaKeyCode : kEisuKeyCode, 0, &event) != noErr)
        return;
    SetParam(event, kEventParamKeyboardType, typeUInt32, static_cast<UInt32>(LMGetKbdType()));
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
}

OSStatus EventIsTSMKeyTest(EventRef inEvent)
{
    UInt32 modifiers = 0;
    if (ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers) != noErr
        || (modifiers & kTestModifiers) != kTestModifiers)
        return eventNotHandledErr;
    switch (TestKeyOf(inEvent)) {
    case 'c': PrintAllTextServices(); break;
    case 'd': RemoveJapaneseDefaultInputMode(); break;
    case 'e': PostKanaEisuuKeyEvent(false); break;
    case 'f': ToggleTestTextFilter(); break;
    case 'i': ReadJapaneseInputModeState(); break;
    case 'k': PostKanaEisuuKeyEvent(true); break;
    case 'm': ReadEnabledInputSourcesAndModes(); break;
    case 'o': TogglePalette("orvel.50onPaletteIM", sFiftyOnState); break;
    case 'p': TogglePalette("orvel.CharacterPaletteIM", sCharPaletteState); break;
    case 's': StoreKanaAsDefaultInputMode(); break;
    default: return eventNotHandledErr;
    }
    UInt32 deadKeyState = 0;
    if (GetKeyboardEventDeadKeyState(inEvent, &deadKeyState) == noErr && deadKeyState != 0)
        SaveDeadKeyState(0);
    return noErr;
}

OSStatus TSMTestTextFilterHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    static const auto* const sReplacements =
        new std::map<UniChar, std::u16string> { { 0x3042, u"\u007A" }, { 0x3046, u"\u3044\u3046" }, { 0x3048, u"" },
            { 0x4E2D, u"" }, { 0x570B, u"\u4E2D\u570B" }, { 0x6587, u"\u0077" } };
    UInt32 size = 0;
    UniChar typed = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr) != noErr
        || size != sizeof(UniChar))
        return eventNotHandledErr;
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, &typed);
    const auto found = sReplacements->find(typed);
    if (found == sReplacements->end())
        return eventNotHandledErr;
    return SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText,
        static_cast<UInt32>(found->second.size() * sizeof(UniChar)), found->second.data());
}

void PrintAllTextServices()
{
    const ComponentDescription lookingFor { kTextServiceComponentType, 0, 0, kTextServiceFlag, kTextServiceFlag };
    for (Component component = FindNextComponent(nullptr, &lookingFor); component != nullptr;
         component = FindNextComponent(component, &lookingFor)) {
        Handle name = NewHandle(0);
        if (name == nullptr) {
            PX_REPORT("name != NULL", "PrintAllTextServices_Err", memFullErr);
            return;
        }
        ComponentDescription description {};
        const OSErr err = GetComponentInfo(component, &description, name, nullptr, nullptr);
        const auto* text = reinterpret_cast<const UInt8*>(*name);
        if (err != noErr) {
            DisposeHandle(name);
            return;
        }
        if (GetHandleSize(name) > 0 && text[0] > 0) {
            std::printf("ComponentID = 0x%lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(component)));
            std::printf("     Type:            %4.4s\n", FourCharText(description.componentType).chars);
            std::printf("     Class(Subtype):  %4.4s\n", FourCharText(description.componentSubType).chars);
            std::printf("     Script:         %d\n",
                static_cast<int>((description.componentFlags & kScriptBitsMask) >> kScriptBitsShift));
            std::printf("     Manufacturer:   %4.4s\n", FourCharText(description.componentManufacturer).chars);
            std::printf("     FlagsMask:      0x%lX\n", static_cast<unsigned long>(description.componentFlagsMask));
            std::printf("     Flags:          0x%lX\n", static_cast<unsigned long>(description.componentFlags));
            std::printf("     Name:           %.*s\n\n", text[0], reinterpret_cast<const char*>(text + 1));
        }
        DisposeHandle(name);
    }
}

void PrintTSMProcessName()
{
    KyStringRef name = GetCurrentAppNameAsKyString();
    char text[256] {};
    if (name != nullptr && KyStringGetCString(name, text, sizeof(text), kKyStringEncodingASCII))
        std::printf("%s", text);
}

void SendKeyEventStream()
{
    struct Transition {
        UInt16 character;
        UInt16 keyCode;
        Boolean down;
    };
    // Option-e, which leaves the acute accent pending, and then e, which it composes with.
    static constexpr Transition kStream[] = {
        { 0, kVirtualKeyOption, true },
        { 'e', kVirtualKeyE, true },
        { 'e', kVirtualKeyE, false },
        { 0, kVirtualKeyOption, false },
        { 'e', kVirtualKeyE, true },
        { 'e', kVirtualKeyE, false },
    };
    for (const Transition& key : kStream)
        DwPostKeyboardEvent(key.character, key.keyCode, key.down);
}
