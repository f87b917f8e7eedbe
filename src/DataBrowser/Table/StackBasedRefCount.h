// A holder on the stack that keeps one reference to a counted object for as long as it holds it.
#pragma once

#include "DataBrowser/Core/SmartPointers.h"
#include "Support/Report.h"

/// Retains what it is given and releases it when given another object or when it ends. A failed retain is
/// reported and leaves the holder as it was.
template<typename T>
class StackBasedRefCount {
public:
    StackBasedRefCount() = default;
    explicit StackBasedRefCount(T* inObject)
    {
        if (inObject != nullptr && PX_CHECK_AS(inObject->Retain(), "rc->Retain()"))
            fNonOwningSharedPtr = inObject;
    }
    StackBasedRefCount(const StackBasedRefCount&) = delete;
    StackBasedRefCount& operator=(const StackBasedRefCount&) = delete;
    ~StackBasedRefCount() { Release(); }

    StackBasedRefCount& operator=(T* inObject)
    {
        if (inObject == fNonOwningSharedPtr.Get())
            return *this;
        if (inObject != nullptr && !PX_CHECK_MESSAGE(inObject->Retain(), "rc->Retain()", "Unable to retain a refCount"))
            return *this;
        Release();
        fNonOwningSharedPtr = inObject;
        return *this;
    }

    T* operator->() const { return fNonOwningSharedPtr; }
    T& operator*() const { return *fNonOwningSharedPtr; }
    operator T*() const { return fNonOwningSharedPtr; }
    /// The object without the check, for tests of presence.
    T* Get() const { return fNonOwningSharedPtr.Get(); }
    bool operator==(const T* inObject) const { return fNonOwningSharedPtr.Get() == inObject; }
    bool operator!=(const T* inObject) const { return fNonOwningSharedPtr.Get() != inObject; }

private:
    void Release()
    {
        if (T* held = fNonOwningSharedPtr.Get()) {
            fNonOwningSharedPtr.Clear();
            held->Release();
        }
    }

    NonOwningSharedPtr<T> fNonOwningSharedPtr;
};
