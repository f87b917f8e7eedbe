// Paths kept apart from a context. Wherever a transform is taken it may be null.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

PLEXA_EXPORT DwPathRef DwPathRetain(DwPathRef inPath);
PLEXA_EXPORT void DwPathRelease(DwPathRef inPath);

PLEXA_EXPORT bool DwPathIsEmpty(DwPathRef inPath);

PX_END_C
