// The objects of which a process has one, and which exist only for the sake of their event target.
#pragma once

#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/EventTargetsPrivate.h>

/// The named target of the one object of a class, which is made on first use and then has its `SetUp` called.
template<typename Class>
EventTargetRef GetSoleTarget(KyStringRef inDebugName)
{
    static Class* sObject = nullptr;
    if (sObject == nullptr) {
        sObject = new Class(nullptr);
        SetEventTargetDebugName(sObject->GetEventTarget(), inDebugName);
        Class::SetUp(sObject->GetEventTarget());
    }
    return sObject->GetEventTarget();
}
