// What the rest of the library asks about the current text services document.
#pragma once

#include <Platform/Base.h>

/// False when there is none.
Boolean IsCurrentTSMDocumentUnicode();
