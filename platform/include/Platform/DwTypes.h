// The references of Dwend, the 2-D drawing library. Each is a Kybase object: Create and Copy give a reference that
// the caller releases, Get lends one.
#pragma once

#include <Platform/Base.h>
#include <Platform/DwGeometry.h>
#include <Platform/KyBase.h>

typedef struct DwColorSpace* DwColorSpaceRef;
typedef struct DwDataProvider* DwDataProviderRef;
typedef struct DwFont* DwFontRef;
typedef struct DwFunction* DwFunctionRef;
typedef struct DwPattern* DwPatternRef;
typedef struct DwShading* DwShadingRef;
typedef struct DwStyle* DwStyleRef;

typedef UInt16 DwGlyph;
