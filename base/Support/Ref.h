// Owning references: Ref for what is counted, Owned for what has one owner and a call that disposes of it.
#pragma once

#include <Platform/KyBase.h>

#include <cstddef>
#include <type_traits>
#include <utility>

/// How a Ref counts. A class (`Ref<PxView>`) is counted through its Retain and Release members.
template<typename T>
struct RefTraits {
    using Pointer = T*;
    static void Retain(Pointer inObject) { inObject->Retain(); }
    static void Release(Pointer inObject) { inObject->Release(); }
};

/// A reference of the C interface (`Ref<KyStringRef>`) is a Kybase object, unless its family says otherwise.
template<typename T>
struct RefTraits<T*> {
    using Pointer = T*;
    static void Retain(Pointer inObject) { KyRetain(inObject); }
    static void Release(Pointer inObject) { KyRelease(inObject); }
};

// These are not Kybase objects. Their families define how they are counted.
template<>
struct RefTraits<struct OpaqueEventRef*>;
template<>
struct RefTraits<IconRef>;

/// One counted reference, or null. Make one with Adopted (from a Create or Copy call) or Retained.
template<typename T>
class Ref {
public:
    using Pointer = typename RefTraits<T>::Pointer;

    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(const Ref& inOther)
        : fObject(Retaining(inOther.fObject))
    {
    }
    Ref(Ref&& inOther) noexcept
        : fObject(inOther.Leak())
    {
    }
    template<typename U>
    requires std::is_convertible_v<typename Ref<U>::Pointer, Pointer> Ref(Ref<U> inOther)
        : fObject(inOther.Leak())
    {
    }
    ~Ref() { Reset(); }

    // The old object goes last: the new one may be the same, or be owned by it.
    Ref& operator=(Ref inOther) noexcept
    {
        std::swap(fObject, inOther.fObject);
        return *this;
    }

    static Ref Adopt(Pointer inObject)
    {
        Ref result;
        result.fObject = inObject;
        return result;
    }
    static Ref Retain(Pointer inObject) { return Adopt(Retaining(inObject)); }

    Pointer Get() const { return fObject; }
    operator Pointer() const { return fObject; }
    Pointer operator->() const { return fObject; }

    /// Gives the reference to the caller.
    [[nodiscard]] Pointer Leak() { return std::exchange(fObject, nullptr); }

    /// For the out parameter of a call that hands over a reference.
    Pointer* Out()
    {
        Reset();
        return &fObject;
    }

    void Reset()
    {
        if (const Pointer object = Leak())
            RefTraits<T>::Release(object);
    }

private:
    static Pointer Retaining(Pointer inObject)
    {
        if (inObject != nullptr)
            RefTraits<T>::Retain(inObject);
        return inObject;
    }

    Pointer fObject = nullptr;
};

template<typename T>
concept SelfCounted = requires(T* inObject)
{
    inObject->Retain();
    inObject->Release();
};

template<typename T>
using RefFor = Ref<std::conditional_t<SelfCounted<T>, T, T*>>;

/// Takes over a reference that the caller owns.
template<typename T>
RefFor<T> Adopted(T* inObject)
{
    return RefFor<T>::Adopt(inObject);
}

/// Takes a reference of its own.
template<typename T>
RefFor<T> Retained(T* inObject)
{
    return RefFor<T>::Retain(inObject);
}

/// The only owner of a reference that `Dispose` ends: `Owned<RgnHandle, DisposeRgn> region(NewRgn())`.
template<typename Pointer, auto Dispose>
class Owned {
public:
    Owned() = default;
    explicit Owned(Pointer inObject)
        : fObject(inObject)
    {
    }
    Owned(Owned&& inOther) noexcept
        : fObject(inOther.Leak())
    {
    }
    ~Owned() { Reset(); }

    Owned& operator=(Owned&& inOther) noexcept
    {
        Reset(inOther.Leak());
        return *this;
    }

    Pointer Get() const { return fObject; }
    operator Pointer() const { return fObject; }
    Pointer operator->() const { return fObject; }

    [[nodiscard]] Pointer Leak() { return std::exchange(fObject, Pointer {}); }

    Pointer* Out()
    {
        Reset();
        return &fObject;
    }

    void Reset(Pointer inObject = {})
    {
        if (const Pointer old = std::exchange(fObject, inObject))
            Dispose(old);
    }

private:
    Pointer fObject {};
};
