// Identifiers as the platform's C++ code uses them.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyUUID.h>

namespace Kybase {

/// The identifier that a text spells, or null when it spells none. Throws when memory runs out, so that a text that
/// could not be read is not taken for one that names no identifier.
Ref<KyUUIDRef> UUIDFromText(KyStringRef inText);

}
