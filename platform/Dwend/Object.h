// What Dwend's classes add to being Kybase objects.
#pragma once

#include "Kybase/Runtime.h"

namespace Dwend {

/// A new object, owned by the result.
template<typename T, typename... Arguments>
Ref<T*> Make(Arguments&&... inArguments)
{
    return Adopted(Kybase::New<T>(std::forward<Arguments>(inArguments)...));
}

}

/// Defines the typed Retain call of a class.
#define DWEND_DEFINE_RETAIN(Class)                                                                                     \
    Class##Ref Class##Retain(Class##Ref inObject)                                                                      \
    {                                                                                                                  \
        return Ref<Class##Ref>::Retain(inObject).Leak();                                                               \
    }

/// Defines the typed Release call of a class.
#define DWEND_DEFINE_RELEASE(Class)                                                                                    \
    void Class##Release(Class##Ref inObject)                                                                           \
    {                                                                                                                  \
        KyRelease(inObject);                                                                                           \
    }

/// Defines the typed Retain and Release calls of a class.
#define DWEND_DEFINE_COUNTING(Class)                                                                                   \
    DWEND_DEFINE_RETAIN(Class)                                                                                         \
    DWEND_DEFINE_RELEASE(Class)
