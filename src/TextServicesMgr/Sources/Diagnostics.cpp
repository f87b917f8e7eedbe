// Developer aids of the text services, all off unless an environment variable turns them on: client simulation, in
// which shift-option letter keys run test actions, a test text filter, and printers of the installed text services
// and of the process's name.

#include "TextServicesMgr/Sources/Diagnostics.h"

#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Components.h>
#include <Platform/DwSEvents.h>
#include <Platform/Memory.h>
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
    UInt8 key = 0;
    if (const OSStatus err = TSMKeyTranslateEvent(copy, nullptr, &storage, 0, CodesMode::Tolerant); err != noErr)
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
    case 'e': PostKanaEisuuKeyEvent(false); break;
    case 'f': ToggleTestTextFilter(); break;
    case 'k': PostKanaEisuuKeyEvent(true); break;
    default: return eventNotHandledErr;
    }
    if (GetParamOrZero<UInt32>(inEvent, kEventParamUnicodeDeadKeyState) != 0)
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
            const auto fourChars = [](OSType inCode) {
                return std::string { static_cast<char>(inCode >> 24), static_cast<char>(inCode >> 16),
                    static_cast<char>(inCode >> 8), static_cast<char>(inCode) };
            };
            std::printf("ComponentID = 0x%lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(component)));
            std::printf("     Type:            %4.4s\n", fourChars(description.componentType).c_str());
            std::printf("     Class(Subtype):  %4.4s\n", fourChars(description.componentSubType).c_str());
            std::printf("     Script:         %d\n",
                static_cast<int>((description.componentFlags & kScriptBitsMask) >> kScriptBitsShift));
            std::printf("     Manufacturer:   %4.4s\n", fourChars(description.componentManufacturer).c_str());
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
