// What the text objects of the views need of the text engine's event handlers and its scrolling, in one place: the
// calls of the engine's interface that the views use for them.
#pragma once

#include <Plexa/UnicodeTextObjects.h>

/// The layout library's attribute tags that the text fields set, beside the engine's own colour and face.
enum : RUVTypeRunAttributes {
    kTextAttributeFontIDTag = 261,
    kTextAttributeSizeTag = 262,
};

/// Makes a view's target the engine's target.
OSStatus LinkEngineToTarget(RUVObject inObject, PxViewRef inView);
/// Marks an event so that the engine's own handler refuses it too.
void RefuseEventInEngine(RUVObject inObject, EventRef inEvent);
/// Hands a text-input event on to the engine's handler; where the target has none, the engine types the event's
/// text itself.
OSStatus PassTextInputToEngine(RUVObject inObject, EventHandlerCallRef inCallRef, EventRef inEvent);
/// Scrolls the text so that an offset shows.
void ShowEngineOffset(RUVObject inObject, UInt32 inOffset);
/// Scrolls by pixels; the deltas applied come back.
OSStatus ScrollEnginePixels(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal);
