// The objects of which a process has one, and which exist only for the sake of their event target.
#pragma once

#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/EventTargetsPrivate.h>

#include <new>

/// The named target of the one object of a class, which is made on first use and then has its `SetUp` called. The
/// object is kept only with its target: memory that runs out, for either or for the name, leaves neither and answers
/// null, and the next request tries again. The caller reports the failure.
template<typename Class>
EventTargetRef GetSoleTarget(const char* inDebugName)
{
    static Class* sObject = nullptr;
    if (sObject != nullptr)
        return sObject->GetEventTarget();
    auto* const object = static_cast<Class*>(PxObject::MakeWithRef(ConstructObject<Class>, nullptr));
    if (object == nullptr)
        return nullptr;
    EventTargetRef target = nullptr;
    try {
        target = object->GetEventTarget();
    } catch (const std::bad_alloc&) {
        target = nullptr;
    }
    const KyStringRef name = _KyStringMakeConstant(inDebugName);
    // A target that could not be set up whole would answer for good without doing its part.
    if (target == nullptr || name == nullptr || SetEventTargetDebugName(target, name) != noErr
        || Class::SetUp(target) != noErr) {
        const PxObjectRef ref = object->GetEncodedRef();
        object->Destruct();
        KyRelease(ref);
        return nullptr;
    }
    sObject = object;
    return target;
}
