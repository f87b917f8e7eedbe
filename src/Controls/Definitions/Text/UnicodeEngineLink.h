// What the text objects of the views need of the text engine's event handlers, its type attributes and its
// scrolling, in one place: the calls of the engine's interface that the views use for them.
#pragma once

#include <Plexa/UnicodeTextObjects.h>

/// One type attribute for the whole or part of a text: a tag, the size of its value and the value, which travels in
/// the data word when it takes four bytes or fewer.
struct TextTypeAttribute {
    UInt32 tag;
    ByteCount size;
    const void* data;
};

/// The tags of the type attributes that the text fields set.
enum : UInt32 {
    kTextAttributeColorTag = 'klor',
    kTextAttributeFontTag = 261,
    kTextAttributeSizeTag = 262,
    kTextAttributeFaceTag = 'face',
};

/// Makes a view's target the engine's target.
OSStatus LinkEngineToTarget(RUVObject inObject, PxViewRef inView);
/// Marks an event so that the engine's own handler refuses it too.
void RefuseEventInEngine(RUVObject inObject, EventRef inEvent);
/// Hands a text-input event on to the engine's handler; where the target has none, the engine types the event's
/// text itself.
OSStatus PassTextInputToEngine(RUVObject inObject, EventHandlerCallRef inCallRef, EventRef inEvent);
OSStatus SetEngineTypeAttributes(
    RUVObject inObject, UInt32 inStart, UInt32 inEnd, ItemCount inCount, const TextTypeAttribute* inAttributes);
/// Scrolls the text so that an offset shows.
void ShowEngineOffset(RUVObject inObject, UInt32 inOffset);
/// Scrolls by pixels; the deltas applied come back.
OSStatus ScrollEnginePixels(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal);
