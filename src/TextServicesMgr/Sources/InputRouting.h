// What the event source and the dispatcher call in the text services. An offer that is not taken gives
// eventNotHandledErr.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Platform/OvEvents.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/TextServices.h>
#include <Plexa/Types.h>

void InitTSMFirstEventTime();
void TSMHandleDwNotification(const DwSEventRecord* inRecord);
void TSMUpdateHotKeySettings();

/// Stores in a raw key event the characters that the current layout gives for it.
OSStatus TSMProcessRawKeyCode(EventRef ioEvent);
/// Turns a raw key into text input.
OSStatus TSMProcessRawKeyEvent(EventRef inEvent);
void TSMResetDeadKeyStateFromEvent(EventRef inEvent);

void TSMIsEventInsideWindowInlineRegion(EventRef inEvent, WindowRef inWindow, Boolean* outIsInside);
Boolean TSMIsScrivaWithMouseEnabled();
void TSMSetScrivaWithMouseEnabled(Boolean inEnabled);
/// Clears the dead-key states of a key down or repeat, and translates the next queued key as if it followed it.
void ResetEventQueueAndEventDeadKeyState(EventRef inEvent);
OSStatus TSMProcessMouseEvent(EventRef inEvent);
OSStatus TSMProcessTabletEvent(EventRef inEvent);
OSStatus TSMProcessScrivaEvent(EventRef inEvent);

OSStatus ConvertTextInputEventToOv(EventRef inEvent, OrvelEvent* outEvent, OrvelEvent* ioReply, Boolean inSendOnly);
OSStatus ConvertOvToTextInputEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, EventRef* ioEvent, Boolean inReplyOnly);

/// Selects the character palette's text service; -2510 when there is none.
OSStatus LaunchOrvelCharacterPalette();

/// Makes the state the pending dead-key state of the current script's layout, and answers the old one; 0 also
/// clears what is pending.
UInt32 TSMSetDeadKeyState(UInt32 inNewState);
