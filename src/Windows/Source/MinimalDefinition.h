// The least that a definition must answer, and the classes of window that answer little more.
#pragma once

#include <Plexa/PxObject.h>

/// Answers the init, hit-test and get-region requests for a window that is all content.
OSStatus AnswerAsMinimalDefinition(EventRef ioEvent);

/// The definition of windows whose server window belongs to somebody else.
ToolboxObjectClassRef GetExternalWindowClass();

/// The older-scheme class of plain windows: document windows that are all content, with a line around them that
/// is drawn only when they have no shadow.
OSStatus PlainWindowClassHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
