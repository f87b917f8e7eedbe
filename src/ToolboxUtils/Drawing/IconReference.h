// How a Ref<IconRef> counts.
#pragma once

#include "Support/Ref.h"

#include <Platform/Icons.h>

// Maps a Ref's Retain and Release onto the icon's own acquire and release calls.
template<>
struct RefTraits<IconRef> {
    using Pointer = IconRef;
    static void Retain(Pointer inIcon) { AcquireIconRef(inIcon); }
    static void Release(Pointer inIcon) { ReleaseIconRef(inIcon); }
};
