// Toolbox messages: changes that every process of the session may care about, and the listeners that hear of them.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef FourCharCode ToolboxMessage;

enum PX_TYPED(ToolboxMessage) {
    kToolboxMessageFontPreferencesChanged = 'vfnt',
    kToolboxMessageColorPreferencesChanged = 'hcol',
    kToolboxMessageAppMenuTitleChanged = 'apmt',
    kToolboxMessageColorVariantChanged = 'aacv',
    kToolboxMessageScrollBarVariantChanged = 'sclv',
    kToolboxMessageNoRedisplayAppearanceChanged = 'sdbc',
    kToolboxMessageDatePreferencesChanged = 'date',
    kToolboxMessageTimePreferencesChanged = 'time',
    kToolboxMessageNumberPreferencesChanged = 'numb',
    kToolboxMessageTextBehaviorPreferencesChanged = 'txtb',
    kToolboxMessageLanguagePreferencesChanged = 'lang',
    kToolboxMessageKeyboardMenuPreferencesChanged = 'kbdm',
    kToolboxMessageKeyboardPreferencesChanged = 'keyb',
    kToolboxMessageKeyboardSelectedItemsChanged = 'kslc',
    kToolboxMessageSelectedInputMethodPasteboardInvalid = 'selp',
    kToolboxMessageScrivaMasterSwitchChanged = 'icec',
    kToolboxMessageScrivaEnabledListChanged = 'iclc',
    kToolboxMessageInstalledInputSourcesChanged = 'isin',
    kToolboxMessageEnabledInputSourcesChanged = 'isen',
    kToolboxMessageSelectedInputSourcesChanged = 'issl',
    kToolboxMessageMenuBarHidden = 'mhid',
    kToolboxMessageMenuBarShown = 'msho',
    kToolboxMessageBeginMenuTracking = 'bmnt',
    kToolboxMessageEndMenuTracking = 'emnt',
    kToolboxMessageCancelMenuTracking = 'cmnt',
    kToolboxMessageKeyboardUIModeChanged = 'kuim',
    kToolboxMessageScreenShotFormatChanged = 'ssfc',
    kToolboxMessageSystemTimeChanged = 'stzc',
    kToolboxMessageGradientValuesChanged = 'grvc',
    kToolboxMessageAntiAliasingChanged = 'aatc',
    kToolboxMessageUserSessionActivated = 'usac',
    kToolboxMessageUserSessionDeactivated = 'usde',
};

/// From another process, the event data arrives as a signed 32-bit value.
typedef void (*ToolboxListenerProcPtr)(ToolboxMessage inMessage, void* inEventData, void* inUserData);

/// Adds an application's listener. A callback is registered once for a message, however often it is asked for.
PLEXA_EXPORT OSStatus RegisterToolboxListener(
    ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage, void* inUserData);

/// Adds a listener that is called before those of the application.
PLEXA_EXPORT OSStatus RegisterSystemToolboxListener(
    ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage, void* inUserData);

/// Removes a listener of either kind. One that is not registered is no error.
PLEXA_EXPORT OSStatus UnregisterToolboxListener(ToolboxListenerProcPtr inCallback, ToolboxMessage inMessage);

/// Calls this process's listeners and tells the other processes. A code that is not one of the above stays in this
/// process, and gives paramErr.
PLEXA_EXPORT OSStatus BroadcastToolboxMessage(ToolboxMessage inMessage, void* inEventData);

PX_END_C
