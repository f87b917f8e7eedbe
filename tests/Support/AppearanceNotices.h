// Hearing the notices that the appearance sends its client processes when a setting changes.
#pragma once

#include <Platform/KyRunLoop.h>
#include <Platform/OvEvents.h>
#include <Plexa/Appearance.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/Private/ListenersPrivate.h>

/// Whether this process, as an appearance client, is sent the notice once the toolbox message has been broadcast and
/// delivered.
inline bool HearsAppearanceNotice(ToolboxMessage inMessage, OSType inNotice)
{
    bool heard = false;
    const OvEventHandlerUPP hear = [](const OrvelEvent*, OrvelEvent*, PxRefCon inHeard) {
        *reinterpret_cast<bool*>(inHeard) = true;
        return OSErr(noErr);
    };
    if (OvInstallEventHandler(kAppearanceEventClass, inNotice, hear, PxRefCon(&heard), false) != noErr)
        return false;
    BroadcastToolboxMessage(inMessage, nullptr);
    while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
    EventRecord record {};
    while (WaitNextEvent(highLevelEventMask, &record, 0, nullptr))
        OvProcessOrvelEvent(&record);
    OvRemoveEventHandler(kAppearanceEventClass, inNotice, hear, false);
    return heard;
}
