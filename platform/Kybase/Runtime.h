// Makes a C++ structure a Kybase object.
//
// The structure derives from KyRuntimeBase, has a `static constexpr const char* kName`, and may have the members
// `Equals(const T&)`, `Hash()` and `Describe()` (a std::string). Its destructor is its finalizer.
#pragma once

#include "Support/CacheLine.h"
#include "Support/Ref.h"

#include <Platform/KyBase.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace Kybase {

enum RuntimeFlag : UInt32 {
    kConstantFlag = 1 << 0,
    kFinalizedFlag = 1 << 1,
};

/// A new string from UTF-8; invalid bytes become replacement characters.
Ref<KyStringRef> MakeString(std::string_view inText);

/// An object's description as UTF-8.
std::string Describe(KyTypeRef inObject);

template<typename T>
constexpr KyRuntimeClass MakeClass()
{
    KyRuntimeClass result { .className = T::kName };
    result.finalize = [](KyTypeRef inObject) { static_cast<const T*>(inObject)->~T(); };
    if constexpr (requires { &T::Equals; }) {
        result.equal = [](KyTypeRef inLeft, KyTypeRef inRight) -> Boolean {
            return static_cast<const T*>(inLeft)->Equals(*static_cast<const T*>(inRight));
        };
    }
    if constexpr (requires { &T::Hash; })
        result.hash = [](KyTypeRef inObject) -> KyHashCode { return static_cast<const T*>(inObject)->Hash(); };
    if constexpr (requires { &T::Describe; })
        result.copyDebugDesc = [](KyTypeRef inObject) {
            return MakeString(static_cast<const T*>(inObject)->Describe()).Leak();
        };
    return result;
}

template<typename T>
inline constexpr KyRuntimeClass kClassOf = MakeClass<T>();

/// A type's identifier is the address of its class record.
template<typename T>
KyTypeID TypeIDOf()
{
    return reinterpret_cast<KyTypeID>(&kClassOf<T>);
}

/// Memory for an object of the type, from the C heap: a type aligned beyond what the heap promises has whole cache
/// lines of its own.
template<typename T>
void* AllocateFor()
{
    constexpr size_t kAlignment = alignof(T);
    if constexpr (kAlignment <= alignof(std::max_align_t))
        return std::malloc(sizeof(T));
    else
        return AllocateAligned(sizeof(T), kAlignment);
}

/// A new object with one reference. When memory is exhausted it throws, and the call that made it answers its
/// failure.
template<typename T, typename... Arguments>
T* New(Arguments&&... inArguments)
{
    std::unique_ptr<void, decltype(&std::free)> storage(AllocateFor<T>(), &std::free);
    if (storage == nullptr)
        throw std::bad_alloc();
    T* object = new (storage.get()) T(std::forward<Arguments>(inArguments)...);
    storage.release();
    static_cast<KyRuntimeBase&>(*object) = { &kClassOf<T>, 1, 0 };
    return object;
}

/// A new object with one reference, as New makes, whose block goes on for inRoom bytes more that are the object's own:
/// the constructor is given their address first. They are aligned as the object is, and freed with it.
template<typename T, typename... Arguments>
T* NewWithRoom(size_t inRoom, Arguments&&... inArguments)
{
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (inRoom > PTRDIFF_MAX - sizeof(T))
        throw std::bad_alloc();
    std::unique_ptr<void, decltype(&std::free)> storage(std::malloc(sizeof(T) + inRoom), &std::free);
    if (storage == nullptr)
        throw std::bad_alloc();
    void* const room = static_cast<std::byte*>(storage.get()) + sizeof(T);
    T* object = new (storage.get()) T(room, std::forward<Arguments>(inArguments)...);
    storage.release();
    static_cast<KyRuntimeBase&>(*object) = { &kClassOf<T>, 1, 0 };
    return object;
}

/// The header of an object in static storage, which is not counted.
template<typename T>
constexpr KyRuntimeBase ConstantHeader()
{
    return { &kClassOf<T>, 1, kConstantFlag };
}

/// The object as a reference of the given type, or null when it is of another.
template<typename Reference>
Reference As(KyTypeRef inObject, KyTypeID inType)
{
    return KyGetTypeID(inObject) == inType ? static_cast<Reference>(inObject) : nullptr;
}

/// The part of a range that lies within a sequence.
inline KyRange Clamped(KyRange inRange, size_t inSize)
{
    const auto size = static_cast<KyIndex>(inSize);
    const KyIndex start = std::clamp<KyIndex>(inRange.location, 0, size);
    const KyIndex length = std::max<KyIndex>(inRange.length, 0) + std::min<KyIndex>(inRange.location, 0);
    return { start, std::clamp<KyIndex>(length, 0, size - start) };
}

inline size_t ToSize(KyIndex inCount)
{
    return std::max<KyIndex>(inCount, 0);
}

template<typename T>
KyComparisonResult Order(const T& inLeft, const T& inRight)
{
    if (inLeft < inRight)
        return kKyCompareLessThan;
    return inRight < inLeft ? kKyCompareGreaterThan : kKyCompareEqualTo;
}

}
