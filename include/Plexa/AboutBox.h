// The standard about box.
#pragma once

#include <Platform/KyDictionary.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// Shows it. The options may be NULL.
PLEXA_EXPORT OSStatus PxAboutBox(KyDictionaryRef inOptions);

PX_END_C
