// The floating-point geometry of the 2-D drawing library, and its most used references.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef struct DwPoint {
    float x;
    float y;
} DwPoint;

typedef struct DwSize {
    float width;
    float height;
} DwSize;

typedef struct DwRect {
    DwPoint origin;
    DwSize size;
} DwRect;

typedef struct DwContext* DwContextRef;
typedef struct DwImage* DwImageRef;
typedef struct DwColor* DwColorRef;

PX_END_C
