// The least that a definition must answer, and the classes of window that answer little more.
#pragma once

#include <Plexa/PxObject.h>

/// Answers the init, hit-test and get-region requests for a window that is all content.
OSStatus AnswerAsMinimalDefinition(EventRef ioEvent);

/// The definition of windows whose server window belongs to somebody else.
ToolboxObjectClassRef GetExternalWindowClass();
