// What the script services tell the text services of the application's activation.
#pragma once

#include <Platform/Base.h>

/// The application came to the front: its document is activated again soon after.
OSStatus TSMHandleAppActivatedEvent();
/// The application went to the back.
OSStatus TSMHandleAppDeactivate();
