// The objects of which a process has one, and which exist only for the sake of their event target.
#pragma once

#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/EventTargetsPrivate.h>

/// The named target of the one object of a class, which is made on first use and then has its `SetUp` called. The
/// object is kept only with its target: memory that runs out leaves neither, and the next request tries again.
template<typename Class>
EventTargetRef GetSoleTarget(KyStringRef inDebugName)
{
    static Class* sObject = nullptr;
    if (sObject != nullptr)
        return sObject->GetEventTarget();
    auto* const object = new Class(nullptr);
    const EventTargetRef target = object->GetEventTarget();
    if (target != nullptr)
        SetEventTargetDebugName(target, inDebugName);
    // A target that could not be set up whole would answer for good without doing its part.
    if (target == nullptr || Class::SetUp(target) != noErr) {
        const PxObjectRef ref = object->GetEncodedRef();
        object->Destruct();
        KyRelease(ref);
        return nullptr;
    }
    sObject = object;
    return target;
}
