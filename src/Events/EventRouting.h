// What the event model calls in the window server's event source and in the dispatcher.
#pragma once

#include <Plexa/Events.h>

/// The one-time start-up of the event system.
void _FirstEventTime();

/// Converts every record that waits in the window server, and posts the events to the main queue.
OSStatus PullEventsFromWindowServer();

/// Sends an event to the dispatcher's target.
OSStatus ToolboxEventDispatcher(EventRef inEvent);

/// Whether the application is in the background.
Boolean IsAppSuspended();

/// Whether the application's activation is deferred.
Boolean _GetDeferredActivateEnabled();
void _SetDeferredActivateEnabled(Boolean inEnabled);
