// Makes a C++ class a Kybase object.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyBase.h>

#include <new>
#include <utility>

namespace Dwend {

/// T names itself in `kClassName`, and is compared by address unless it has `Equals` and `Hash`.
template<typename T>
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;

    static KyTypeID TypeID()
    {
        static const KyTypeID sType = Register();
        return sType;
    }

    template<typename... Arguments>
    static Ref<T*> Create(Arguments&&... inArguments)
    {
        void* memory = const_cast<void*>(_KyRuntimeCreateInstance(nullptr, TypeID(), sizeof(T) - sizeof(KyRuntimeBase), nullptr));
        if (memory == nullptr)
            return nullptr;
        // Construction leaves the header undefined, so it is put back afterwards.
        const KyRuntimeBase header = *static_cast<KyRuntimeBase*>(memory);
        T* object = new (memory) T(std::forward<Arguments>(inArguments)...);
        object->fHeader = header;
        return Ref<T*>::Adopt(object);
    }

private:
    static KyTypeID Register()
    {
        KyRuntimeClass record {};
        record.className = T::kClassName;
        record.finalize = [](KyTypeRef inObject) { static_cast<const T*>(inObject)->~T(); };
        if constexpr (requires(const T& inObject) { inObject.Equals(inObject); }) {
            record.equal = [](KyTypeRef inLeft, KyTypeRef inRight) -> Boolean { return static_cast<const T*>(inLeft)->Equals(*static_cast<const T*>(inRight)); };
            record.hash = [](KyTypeRef inObject) { return static_cast<const T*>(inObject)->Hash(); };
        }
        return _KyRuntimeRegisterClass(&record);
    }

    KyRuntimeBase fHeader;
};

}

/// Defines the typed Retain and Release calls of a class.
#define DWEND_DEFINE_COUNTING(Class) \
    Class##Ref Class##Retain(Class##Ref inObject) \
    { \
        return Ref<Class##Ref>::Retain(inObject).Leak(); \
    } \
    void Class##Release(Class##Ref inObject) \
    { \
        KyRelease(inObject); \
    }
