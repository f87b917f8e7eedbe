// While the per-class input services are not built, their preferences hold nothing to convert.

#include "InputServices/InputServices.h"

KyArrayRef CreateCompatibilityEnabledInputSourcesArray()
{
    return nullptr;
}

KyArrayRef CreateCompatibilitySelectedInputSourcesArray()
{
    return nullptr;
}
