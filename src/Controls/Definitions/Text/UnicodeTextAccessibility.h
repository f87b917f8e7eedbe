// What the views that own a text object share in answering for the text's accessibility object: its handler, the
// request that an event carries, and the answers that are the same for every such view.
#pragma once

#include "Controls/Definitions/Text/UnicodeTextObject.h"

/// One request to the text's accessibility object.
struct TextAccessibilityRequest {
    UInt64 identifier = 0;
    KyStringRef name = nullptr;
    UInt32 attribute = 0;
};

/// The text's accessibility object, with a handler of the view's installed on its target for the four attribute
/// requests the first time it is asked for; null (reported) when the text has none.
PxObjectRef TextAccessibilityObjectWithHandler(TUnicodeText& inText, EventHandlerUPP inHandler, void* inUserData,
    PxObjectRef& ioObject, EventHandlerRef& ioHandler);
/// Reads the element and the attribute's name of a request; a request for the names has no name.
OSStatus ReadTextAccessibilityRequest(EventRef inEvent, TextAccessibilityRequest* outRequest);
/// Reads only the attribute's name of a request, and its id.
OSStatus ReadTextAccessibilityAttribute(EventRef inEvent, TextAccessibilityRequest* ioRequest);
/// Lets the next handler give its names, then adds the text's and the view's.
OSStatus AnswerTextAttributeNames(EventHandlerCallRef inCallRef, EventRef inEvent, TUnicodeText& inText,
    std::initializer_list<KyStringRef> inViewNames);
/// The role and its description, which every such view gives as a text field's; eventNotHandledErr for others.
OSStatus AnswerTextFieldRole(UInt32 inAttribute, EventRef ioEvent);
/// A client's request to focus the view: true focuses its text part when it lacks it, false does nothing.
OSStatus FocusFromAccessibility(PxView& inView, EventRef inEvent);
