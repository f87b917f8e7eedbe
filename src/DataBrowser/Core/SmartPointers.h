// Reference-counted objects, and the pointers through which the data browser's classes refer to their partners.
#pragma once

#include <Platform/KyBase.h>

/// The base of cell content objects and cell geometry. A new object has no holders; the last release destroys it.
class ReferenceCountedObject {
public:
    ReferenceCountedObject() = default;
    ReferenceCountedObject(const ReferenceCountedObject&) = delete;
    ReferenceCountedObject& operator=(const ReferenceCountedObject&) = delete;
    virtual ~ReferenceCountedObject();

    /// False, with the count left as it is, when the count is at its greatest.
    bool Retain();
    void Release();
    UInt32 RefCount() const { return refCount; }

private:
    UInt32 refCount = 0;
};

/// The value callbacks of a dictionary whose values are reference-counted objects.
const void* RetainReferenceCountedObject(KyAllocatorRef inAllocator, const void* inValue);
void ReleaseReferenceCountedObject(KyAllocatorRef inAllocator, const void* inValue);

/// A pointer that never owns what it points to; using it while it is null is reported.
class _NonOwningSharedPtr {
public:
    _NonOwningSharedPtr(void* inPtr = nullptr)
        : fPtr(inPtr)
    {
    }
    _NonOwningSharedPtr& operator=(void* inPtr)
    {
        fPtr = inPtr;
        return *this;
    }
    void Clear() { fPtr = nullptr; }

    /// Reports a null pointer, and then gives it anyway.
    operator void*() const { return CheckPtr(); }
    void* Get() const { return fPtr; }

    bool operator==(const void* inPtr) const { return fPtr == inPtr; }
    bool operator!=(const void* inPtr) const { return fPtr != inPtr; }
    bool operator==(const _NonOwningSharedPtr& inOther) const { return fPtr == inOther.fPtr; }

private:
    void* CheckPtr() const
    {
        if (fPtr == nullptr) [[unlikely]]
            ReportNull();
        return fPtr;
    }
    static void ReportNull();

    void* fPtr;
};

/// The typed form of _NonOwningSharedPtr: NonOwningSharedPtr_TContainer and its kin.
template<typename T>
class NonOwningSharedPtr {
public:
    NonOwningSharedPtr(T* inPtr = nullptr)
        : fNonOwningSharedPtr(inPtr)
    {
    }
    NonOwningSharedPtr& operator=(T* inPtr)
    {
        fNonOwningSharedPtr = inPtr;
        return *this;
    }
    void Clear() { fNonOwningSharedPtr.Clear(); }

    operator T*() const { return static_cast<T*>(static_cast<void*>(fNonOwningSharedPtr)); }
    T* operator->() const { return *this; }
    T& operator*() const { return *static_cast<T*>(*this); }
    /// The pointer without the check, for tests of validity.
    T* Get() const { return static_cast<T*>(fNonOwningSharedPtr.Get()); }

    bool operator==(const T* inPtr) const { return fNonOwningSharedPtr == inPtr; }
    bool operator!=(const T* inPtr) const { return fNonOwningSharedPtr != inPtr; }
    bool operator==(const NonOwningSharedPtr& inOther) const
    {
        return fNonOwningSharedPtr == inOther.fNonOwningSharedPtr;
    }

private:
    _NonOwningSharedPtr fNonOwningSharedPtr;
};

/// The one owning variant: it deletes what it holds when it is given another object or ends.
template<typename T>
class OwningNonSharedPtr {
public:
    explicit OwningNonSharedPtr(T* inPtr = nullptr)
        : fPtr(inPtr)
    {
    }
    OwningNonSharedPtr(const OwningNonSharedPtr&) = delete;
    OwningNonSharedPtr& operator=(const OwningNonSharedPtr&) = delete;
    ~OwningNonSharedPtr() { Delete(); }

    OwningNonSharedPtr& operator=(T* inPtr)
    {
        if (inPtr != fPtr.Get()) {
            Delete();
            fPtr = inPtr;
        }
        return *this;
    }
    void Delete()
    {
        if (T* held = fPtr.Get()) {
            fPtr.Clear();
            delete held;
        }
    }
    operator T*() const { return fPtr; }
    T* operator->() const { return fPtr; }
    /// Comparisons look at the pointer without the check, as the non-owning pointer's do.
    bool operator==(const T* inPtr) const { return fPtr == inPtr; }
    bool operator!=(const T* inPtr) const { return fPtr != inPtr; }

private:
    NonOwningSharedPtr<T> fPtr;
};
