// A borrowed callable: what std::function is to a function that is kept, this is to one that is only called.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template<typename Signature>
class FunctionRef;

/// Refers to a callable that outlives it, as an argument does the call that it is passed to. Unlike std::function it
/// never allocates, so that it serves on the roads that must not fail for want of memory, such as a teardown.
template<typename Result, typename... Arguments>
class FunctionRef<Result(Arguments...)> {
public:
    template<typename Function>
    requires(!std::is_same_v<std::remove_cvref_t<Function>,
                 FunctionRef> && std::is_invocable_r_v<Result, Function&, Arguments...>)
        FunctionRef(Function&& inFunction)
    noexcept
        : fObject(const_cast<void*>(static_cast<const void*>(std::addressof(inFunction))))
        , fCall([](void* inObject, Arguments... inArguments) -> Result {
            auto& function = *static_cast<std::remove_reference_t<Function>*>(inObject);
            if constexpr (std::is_void_v<Result>)
                std::invoke(function, std::forward<Arguments>(inArguments)...);
            else
                return std::invoke(function, std::forward<Arguments>(inArguments)...);
        })
    {
    }

    Result operator()(Arguments... inArguments) const
    {
        return fCall(fObject, std::forward<Arguments>(inArguments)...);
    }

private:
    void* fObject;
    Result (*fCall)(void*, Arguments...);
};
