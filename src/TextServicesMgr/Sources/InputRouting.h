// What the event source and the dispatcher call in the text services, beside the raw-event calls of the public
// interface. An offer that is not taken gives eventNotHandledErr.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Platform/OvEvents.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/TextServices.h>
#include <Plexa/Types.h>

void InitTSMFirstEventTime();
void TSMHandleDwNotification(const DwSEventRecord* inRecord);

/// Clears the dead-key states of a key down or repeat, and translates the next queued key as if it followed it.
void ResetEventQueueAndEventDeadKeyState(EventRef inEvent);

OSStatus ConvertTextInputEventToOv(EventRef inEvent, OrvelEvent* outEvent, OrvelEvent* ioReply, Boolean inSendOnly);
OSStatus ConvertOvToTextInputEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, EventRef* ioEvent, Boolean inReplyOnly);

/// Selects the character palette's text service; -2510 when there is none.
OSStatus LaunchOrvelCharacterPalette();
