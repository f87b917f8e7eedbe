// The listeners of toolbox messages, and the notifications that carry a message between processes.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"

#include <Platform/DwSConnection.h>
#include <Platform/KyNotificationCenter.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <atomic>
#include <optional>

namespace {

#define kEventDataKey KYSTR("ToolboxMessageEventData")

/// A message travels under a name, or else comes from the window server.
struct NotificationMapping {
    ToolboxMessage toolboxMessage;
    const char* name;
    DwSNotificationType dwType = 0;
};

constexpr NotificationMapping kNotificationMappings[] = {
    { kToolboxMessageFontPreferencesChanged, "OrvelFontPreferencesChangedNotification" },
    { kToolboxMessageColorPreferencesChanged, "OrvelColorPreferencesChangedNotification" },
    { kToolboxMessageAppMenuTitleChanged, "orvel.appearance.appMenuTitleChangedNotification" },
    { kToolboxMessageColorVariantChanged, "OrvelLumoColorVariantChanged" },
    { kToolboxMessageScrollBarVariantChanged, "OrvelLumoScrollBarVariantChanged" },
    { kToolboxMessageNoRedisplayAppearanceChanged, "OrvelNoRedisplayAppearancePreferenceChanged" },
    { kToolboxMessageDatePreferencesChanged, "OrvelDatePreferencesChangedNotification" },
    { kToolboxMessageTimePreferencesChanged, "OrvelTimePreferencesChangedNotification" },
    { kToolboxMessageNumberPreferencesChanged, "OrvelNumberPreferencesChangedNotification" },
    { kToolboxMessageTextBehaviorPreferencesChanged, "OrvelTextBehaviorPreferencesChangedNotification" },
    { kToolboxMessageLanguagePreferencesChanged, "OrvelLanguagePreferencesChangedNotification" },
    { kToolboxMessageKeyboardMenuPreferencesChanged, "OrvelKeyboardMenuPreferencesChangedNotification" },
    { kToolboxMessageKeyboardPreferencesChanged, "OrvelKeyboardPreferencesChangedNotification" },
    { kToolboxMessageKeyboardSelectedItemsChanged, "OrvelKeyboardPreferencesSelectedItemsChangedNotification" },
    { kToolboxMessageSelectedInputMethodPasteboardInvalid, "OrvelSelectedInputMethodPasteboardInvalidNotification" },
    { kToolboxMessageScrivaMasterSwitchChanged, "OrvelKeyboardPreferencesScrivaMasterSwitchChangedNotification" },
    { kToolboxMessageScrivaEnabledListChanged, "OrvelKeyboardPreferencesScrivaEnabledListChangedNotification" },
    { kToolboxMessageInstalledInputSourcesChanged, "OrvelInstalledInputSourcesChangedNotification" },
    { kToolboxMessageEnabledInputSourcesChanged, "OrvelEnabledInputSourcesChangedNotification" },
    { kToolboxMessageSelectedInputSourcesChanged, "OrvelSelectedInputSourcesChangedNotification" },
    { kToolboxMessageMenuBarHidden, nullptr, kDwSNotificationMenuBarHidden },
    { kToolboxMessageMenuBarShown, nullptr, kDwSNotificationMenuBarShown },
    { kToolboxMessageBeginMenuTracking, "orvel.Plexa.beginMenuTrackingNotification" },
    { kToolboxMessageEndMenuTracking, "orvel.Plexa.endMenuTrackingNotification" },
    { kToolboxMessageCancelMenuTracking, "orvel.Plexa.cancelMenuTrackingNotification" },
    { kToolboxMessageKeyboardUIModeChanged, "orvel.KeyboardUIModeDidChange" },
    { kToolboxMessageScreenShotFormatChanged, "OrvelScreenShotFormatChanged" },
    { kToolboxMessageSystemTimeChanged, "orvel.MenuBarClock.ClockNotification" },
    { kToolboxMessageGradientValuesChanged, "OrvelGradientValuesChangedNotification" },
    { kToolboxMessageAntiAliasingChanged, "OrvelLumoAntiAliasingChanged" },
    { kToolboxMessageUserSessionActivated, "orvel.sessionDidMoveOnConsole" },
    { kToolboxMessageUserSessionDeactivated, "orvel.sessionDidMoveOffConsole" },
};

struct ProcNode {
    bool isSystem;
    ToolboxMessage message;
    ToolboxListenerProcPtr callback;
    void* userData;
};

/// The registered listeners, in registration order.
using ProcNodeHeaderHandle = std::vector<ProcNode>;

/// For each mapping, how many of this process's own posts are still to come back.
ItemCount sEchoesToIgnore[std::size(kNotificationMappings)];
/// For each mapping with a name, that name as a string, made at its first use and kept.
std::atomic<KyStringRef> gNotificationNames[std::size(kNotificationMappings)];

ProcNodeHeaderHandle& Listeners()
{
    static Immortal<ProcNodeHeaderHandle> sListeners;
    return *sListeners;
}

/// The listeners as they are now; none when memory is too short to copy them.
std::optional<ProcNodeHeaderHandle> CopyOfListeners()
try {
    return Listeners();
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

auto FindListener(ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage)
{
    return std::ranges::find_if(Listeners(), [&](const ProcNode& inListener) {
        return inListener.callback == inCallback && inListener.message == inMessage;
    });
}

bool HasListeners(ToolboxMessage inMessage)
{
    return std::ranges::count(Listeners(), inMessage, &ProcNode::message) > 0;
}

const NotificationMapping* MappingOf(ToolboxMessage inMessage)
{
    const auto* row = std::ranges::find(kNotificationMappings, inMessage, &NotificationMapping::toolboxMessage);
    return row != std::end(kNotificationMappings) ? row : nullptr;
}

ItemCount& EchoesToIgnore(const NotificationMapping& inMapping)
{
    return sEchoesToIgnore[&inMapping - kNotificationMappings];
}

/// The name that the mapping's message travels under; none when it has none or memory is too short to make it.
KyStringRef NotificationName(const NotificationMapping& inMapping)
{
    if (inMapping.name == nullptr)
        return nullptr;
    return KeptOnceFound(
        gNotificationNames[&inMapping - kNotificationMappings],
        [&] { return MakeString(inMapping.name, kKyStringEncodingRoman).Leak(); }, KyRelease);
}

OSStatus BroadcastInternal(ToolboxMessage inMessage, void* inEventData)
{
    NoteDrawingChanged();
    // A copy, as listeners may come and go meanwhile.
    const auto listeners = CopyOfListeners();
    PX_REQUIRE_AS(listeners, "err == 0 ", "exception_BroadcastInternal_CouldntCopyList", memFullErr);
    for (const bool system : { true, false }) {
        for (const ProcNode& listener : *listeners) {
            if (listener.message == inMessage && listener.isSystem == system)
                listener.callback(inMessage, inEventData, listener.userData);
        }
    }
    return noErr;
}

intptr_t EventDataIn(KyTypeRef userInfo)
{
    if (userInfo == nullptr)
        return 0;
    PX_REQUIRE_AS(KyCast<KyDictionaryRef>(userInfo) != nullptr, "KyDictionaryGetTypeID() == KyGetTypeID( userInfo )",
        "KyNotificationProc_WrongType", 0);
    const auto eventData = NumberValue<SInt32>(KyDictionaryGetValue(KyCast<KyDictionaryRef>(userInfo), kEventDataKey));
    PX_REQUIRE_AS(eventData, "kyNumber != NULL && KyNumberGetTypeID() == KyGetTypeID( kyNumber )",
        "KyNotificationProc_NoEventData", 0);
    return *eventData;
}

// The platform's delivery goes on to the next observer after these, so nothing may unwind out of them.
void KyNotificationProc(KyNotificationCenterRef, void* inMapping, KyStringRef, const void*, KyDictionaryRef inUserInfo)
{
    CallGuarded(__func__, [&] {
        const auto& mapping = *static_cast<const NotificationMapping*>(inMapping);
        if (EchoesToIgnore(mapping) > 0)
            --EchoesToIgnore(mapping);
        else
            BroadcastInternal(mapping.toolboxMessage, reinterpret_cast<void*>(EventDataIn(inUserInfo)));
    });
}

void DwNotificationProc(DwSNotificationType, void*, UInt32, void* inMapping)
{
    CallGuarded(__func__,
        [&] { BroadcastInternal(static_cast<const NotificationMapping*>(inMapping)->toolboxMessage, nullptr); });
}

OSStatus StartObserving(const NotificationMapping& inMapping)
{
    void* const token = const_cast<NotificationMapping*>(&inMapping);
    if (inMapping.name == nullptr) {
        DwSRegisterNotifyProc(DwNotificationProc, inMapping.dwType, token);
        return noErr;
    }
    // Without its name, the observer would hear every post.
    const KyStringRef name = NotificationName(inMapping);
    PX_REQUIRE(name != nullptr, "RegisterCallbackInternal_NoNotificationName", memFullErr);
    const bool observes = KyNotificationCenterAddObserver(KyNotificationCenterGetDistributedCenter(), token,
        KyNotificationProc, name, nullptr, kKyNotificationSuspensionBehaviorCoalesce);
    PX_REQUIRE(observes, "RegisterCallbackInternal_CantObserve", memFullErr);
    return noErr;
}

void StopObserving(const NotificationMapping& inMapping)
{
    void* const token = const_cast<NotificationMapping*>(&inMapping);
    if (inMapping.name == nullptr) {
        DwSRemoveNotifyProc(DwNotificationProc, inMapping.dwType, token);
        return;
    }
    // Observing made the name, which is kept.
    KyNotificationCenterRemoveObserver(
        KyNotificationCenterGetDistributedCenter(), token, NotificationName(inMapping), nullptr);
}

OSStatus RegisterCallbackInternal(const ProcNode& inListener)
{
    if (inListener.callback == nullptr)
        return paramErr;
    if (FindListener(inListener.callback, inListener.message) != Listeners().end())
        return noErr;

    // The room comes first, so that a list that cannot grow leaves nothing observing.
    Listeners().reserve(Listeners().size() + 1);
    const NotificationMapping* const mapping = MappingOf(inListener.message);
    if (mapping != nullptr && !HasListeners(inListener.message))
        PX_PROPAGATE(StartObserving(*mapping));
    Listeners().push_back(inListener);
    return noErr;
}

OSStatus BroadcastToOthers(ToolboxMessage inMessage, void* inEventData)
{
    const NotificationMapping* const mapping = MappingOf(inMessage);
    if (mapping == nullptr)
        return paramErr;
    if (mapping->name == nullptr)
        return noErr;

    Ref<KyMutableDictionaryRef> userInfo;
    if (inEventData != nullptr) {
        const auto kyNumber = MakeNumber(static_cast<SInt32>(reinterpret_cast<intptr_t>(inEventData)));
        PX_REQUIRE(kyNumber != NULL, "BroadcastToOthers_NoData", memFullErr);
        userInfo = MakeMutableDictionary();
        // A dictionary that cannot grow drops the data without a word, and the others would hear 0.
        PX_REQUIRE(kEventDataKey != nullptr && StoreValue(userInfo, kEventDataKey, kyNumber) == noErr,
            "BroadcastToOthers_NoData", memFullErr);
    }
    // An echo is waited for only when there is a post to come back.
    const KyStringRef name = NotificationName(*mapping);
    PX_REQUIRE(name != nullptr, "BroadcastToOthers_NoNotificationName", memFullErr);

    // Only a post that comes back is waited for: one that memory cut short would swallow another process's.
    if (KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(), name, nullptr, userInfo, true)
        && HasListeners(inMessage))
        ++EchoesToIgnore(*mapping);
    return noErr;
}

}

OSStatus RegisterToolboxListener(ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage, void* inUserData)
try {
    return RegisterCallbackInternal({ false, inMessage, inCallback, inUserData });
}
PX_CATCH(memFullErr)

OSStatus RegisterSystemToolboxListener(ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage, void* inUserData)
try {
    return RegisterCallbackInternal({ true, inMessage, inCallback, inUserData });
}
PX_CATCH(memFullErr)

OSStatus UnregisterToolboxListener(ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage)
try {
    if (inCallback == nullptr)
        return paramErr;
    const auto listener = FindListener(inCallback, inMessage);
    if (listener == Listeners().end())
        return noErr;

    Listeners().erase(listener);
    if (const NotificationMapping* mapping = MappingOf(inMessage); mapping != nullptr && !HasListeners(inMessage)) {
        StopObserving(*mapping);
        // The echoes now go unheard, and must not be made up for with other processes' posts later.
        EchoesToIgnore(*mapping) = 0;
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus BroadcastToolboxMessage(ToolboxMessage inMessage, void* inEventData)
try {
    PX_PROPAGATE(BroadcastInternal(inMessage, inEventData));
    return BroadcastToOthers(inMessage, inEventData);
}
PX_CATCH(memFullErr)
