// The application's registered hot keys, and the stack of modes of the system-wide ones.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSHotKeys.h>
#include <Platform/DwSTypes.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/HotKeys.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <new>

namespace {

struct HotKey {
    UInt32 keyCode;
    UInt32 modifiers;
    EventHotKeyID id;
    EventTargetRef target;
};

struct HotKeyMode {
    OptionBits mode;
    uintptr_t serial;
};

constexpr OptionBits kModeOfFrontProcess = 1u << 31;
constexpr uintptr_t kTokenMask = 'hkey';

Immortal<std::map<EventHotKeyRef, std::unique_ptr<HotKey>>> sHotKeys;
Immortal<std::vector<HotKeyMode>> sHotKeyStack;
uintptr_t sTokens = 0;

bool HotKeyExists(UInt32 inKeyCode, UInt32 inModifiers)
{
    return std::ranges::any_of(*sHotKeys, [=](const auto& inEntry) {
        return inEntry.second->keyCode == inKeyCode && inEntry.second->modifiers == inModifiers;
    });
}

void SyncHotKeyMode()
{
    DwSSetGlobalHotKeyOperatingMode(GetDwSConnectionID(), IsAccessibilityAccessEnabled() ? GetSymbolicHotKeyMode() : 0);
}

}

OSStatus RegisterEventHotKey(UInt32 inKeyCode, UInt32 inModifiers, EventHotKeyID inID, EventTargetRef inTarget,
    OptionBits inOptions, EventHotKeyRef* outRef)
try {
    PX_REQUIRE(outRef != NULL, "NoOutput", paramErr);
    PX_REQUIRE(inTarget != NULL, "NoTarget", paramErr);
    PX_REQUIRE(inOptions == 0, "InvalidOptions", paramErr);
    *outRef = nullptr;
    // The window server holds a key code in 16 bits: a wider one would take another key there, so it is refused as
    // the server refuses a key that it cannot take.
    if (inKeyCode > std::numeric_limits<UInt16>::max())
        return eventInternalErr;
    if (HotKeyExists(inKeyCode, inModifiers))
        return eventHotKeyExistsErr;

    std::unique_ptr<HotKey> hotKey(new (std::nothrow) HotKey { inKeyCode, inModifiers, inID, inTarget });
    PX_REQUIRE(hotKey != nullptr, "CantAllocateHotKey", memFullErr);
    const auto ref = RecodeRef<EventHotKeyRef>(hotKey.get());
    // The entry is made first: once the window server holds the key, nothing may fail and leave it taken there.
    const auto entry = sHotKeys->emplace(ref, std::move(hotKey)).first;
    const DwSError error = DwSSetHotKeyWithExclusion(GetDwSConnectionID(), ref, kDwSNoHotKeyCharacter,
        static_cast<UInt16>(inKeyCode), EventModifiersToDwSFlags(inModifiers), false);
    if (error != kDwSErrorSuccess) {
        sHotKeys->erase(entry);
        return error == kDwSErrorNoneAvailable ? +eventHotKeyExistsErr : +eventInternalErr;
    }
    *outRef = ref;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UnregisterEventHotKey(EventHotKeyRef inHotKey)
try {
    PX_REQUIRE(IsValidHotKey(inHotKey), "UnregisterEventHotKey_InvalidHotKey", paramErr);
    DwSRemoveHotKey(GetDwSConnectionID(), inHotKey);
    sHotKeys->erase(inHotKey);
    return noErr;
}
PX_CATCH(memFullErr)

bool IsValidHotKey(EventHotKeyRef inHotKey)
{
    return sHotKeys->contains(inHotKey);
}

OSStatus CreateHotKeyEvent(EventHotKeyRef inHotKey, UInt32 inKind, EventRef* outEvent)
{
    PX_REQUIRE(IsValidHotKey(inHotKey), "CreateHotKeyEvent_InvalidHotKey", paramErr);
    const HotKey& hotKey = *sHotKeys->at(inHotKey);
    return NewEvent(kEventClassKeyboard, inKind)
        .With(kEventParamEventTarget, hotKey.target)
        .With(kEventParamDirectObject, typeEventHotKeyID, hotKey.id)
        .HandOver(outEvent);
}

void* PushSymbolicHotKeyMode(OptionBits inMode)
try {
    const bool isMarked = inMode != 0 && PlexkitIsCurrentProcessFrontProcess();
    sHotKeyStack->push_back({ isMarked ? inMode | kModeOfFrontProcess : inMode, ++sTokens });
    SyncHotKeyMode();
    return reinterpret_cast<void*>(sTokens ^ kTokenMask);
}
PX_CATCH(nullptr)

void PopSymbolicHotKeyMode(void* inToken)
try {
    PX_REQUIRE(inToken != NULL, "InvalidToken");
    PX_REQUIRE(sTokens != 0, "NoHotKeyStack");
    const uintptr_t serial = reinterpret_cast<uintptr_t>(inToken) ^ kTokenMask;
    const bool isTop = !sHotKeyStack->empty() && sHotKeyStack->back().serial == serial;
    std::erase_if(*sHotKeyStack, [=](const HotKeyMode& inEntry) { return inEntry.serial == serial; });
    if (isTop)
        SyncHotKeyMode();
}
PX_CATCH()

OptionBits GetSymbolicHotKeyMode()
try {
    return sHotKeyStack->empty() ? 0 : sHotKeyStack->back().mode;
}
PX_CATCH(OptionBits {})
