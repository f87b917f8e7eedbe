// The request to show the system's search window.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// Asks the system's user-interface server to search for a text, which may be NULL. procNotFound without a server.
PLEXA_EXPORT OSStatus PxSearchWindowShow(KyStringRef inSearchString);

PX_END_C
