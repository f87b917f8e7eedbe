// The observers that translate key events while they wait in a queue.
#pragma once

#include <Plexa/Private/EventLoopPrivate.h>

void KeyEventPostedObserver(EventLoopObserverTime inTime, EventRef inEvent, void* inUserData);
void KeyEventDeQueuedObserver(EventLoopObserverTime inTime, EventRef inEvent, void* inUserData);
