// Libraries that a program loads the first time that it needs them, rather than at its start, and their calls.
#pragma once

#include <atomic>
#include <mutex>

namespace Kybase {

/// A library, loaded by its name the first time that it is asked for, from any thread. A load that fails for want
/// of memory is tried again at the next request; a library that is not there stays missing.
class LazyLibrary {
public:
    /// The prelude runs once the library is loaded, before any other thread is given it.
    explicit constexpr LazyLibrary(const char* inName, void (*inPrelude)(void*) = nullptr)
        : fName(inName)
        , fPrelude(inPrelude)
    {
    }
    LazyLibrary(const LazyLibrary&) = delete;

    /// The library, or null when it is not there. Throws std::bad_alloc when memory is too short to load it now.
    void* Get();
    const char* Name() const { return fName; }

private:
    const char* fName;
    void (*fPrelude)(void*);
    std::mutex fLoading;
    std::atomic<void*> fLibrary { nullptr };
    bool fIsMissing = false;
};

template<typename Function, void* (*inResolve)(const char*)>
class LibraryCall;

/// A call of a library that is loaded when it is first needed, found by its name on its first use, from any thread,
/// by a function that answers its address, or throws.
template<typename Result, typename... Arguments, void* (*inResolve)(const char*)>
class LibraryCall<Result(Arguments...), inResolve> {
public:
    using Address = Result (*)(Arguments...);

    explicit constexpr LibraryCall(const char* inName)
        : fName(inName)
    {
    }

    Result operator()(Arguments... inArguments) const { return Get()(inArguments...); }

    /// The call's address, where a function is passed.
    operator Address() const { return Get(); }

    Address Get() const
    {
        Address address = fAddress.load(std::memory_order_acquire);
        if (address == nullptr) {
            // Two threads may both resolve it: they find the same address.
            address = reinterpret_cast<Address>(inResolve(fName));
            fAddress.store(address, std::memory_order_release);
        }
        return address;
    }

private:
    const char* fName;
    mutable std::atomic<Address> fAddress { nullptr };
};

/// A call as a function object that an owner can be given: `Owned<UBiDi*, Unicode::Disposer<Unicode::ubidi_close>>`.
template<const auto& inCall>
inline constexpr auto Disposer = [](auto* inObject) { inCall(inObject); };

}
