// Shadings: colours that vary over the plane, given by a function.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

typedef struct DwFunctionCallbacks {
    UInt32 version;
    void (*evaluate)(void* inInfo, const float* inValues, float* outValues);
    void (*releaseInfo)(void* inInfo);
} DwFunctionCallbacks;

/// Makes a function of one input. inDomain and inRange hold a minimum and a maximum per value, or are null for 0 to 1.
PLEXA_EXPORT DwFunctionRef DwFunctionCreate(void* inInfo, size_t inDomainDimension, const float* inDomain,
    size_t inRangeDimension, const float* inRange, const DwFunctionCallbacks* inCallbacks);
PLEXA_EXPORT void DwFunctionRelease(DwFunctionRef inFunction);

/// Makes a shading along a line. The function gives the space's components, then optionally alpha; it is sampled here.
PLEXA_EXPORT DwShadingRef DwShadingCreateAxial(DwColorSpaceRef inSpace, DwPoint inStart, DwPoint inEnd,
    DwFunctionRef inFunction, bool inExtendStart, bool inExtendEnd);

PX_END_C
