// Libraries that a program loads the first time that it needs them, rather than at its start, and their calls.
#pragma once

#include <atomic>
#include <mutex>
#include <new>
#include <type_traits>

namespace Kybase {

/// Runs a function on a thread of its own, once a megabyte is free, and waits for it: for what a library makes once
/// for the process and keeps as it came out, half made, or crashes over, where one of its allocations failed. A
/// shortage that the calling thread meets halfway through its work, or a limit set on that thread's allocations, does
/// not reach into the making. The function neither loads a library nor looks up a call: where a load fails for want
/// of memory, the system's loader may keep its lock with the thread that asked, so the making's calls are found on
/// that thread first. Throws std::bad_alloc, before anything is made, when memory is too short to start the thread.
void RunApart(void (*inRun)(void*), void* inContext);

/// What a function answers, run as RunApart runs it; the answer made of nothing where memory ran short in it.
template<typename Making>
std::invoke_result_t<Making&> MadeApart(Making inMaking)
{
    std::invoke_result_t<Making&> made {};
    struct Run {
        Making& making;
        decltype(made)& result;
    } run { inMaking, made };
    RunApart(
        [](void* inRun) {
            auto& each = *static_cast<Run*>(inRun);
            try {
                each.result = each.making();
            } catch (const std::bad_alloc&) {
            }
        },
        &run);
    return made;
}

/// A library, loaded by its name the first time that it is asked for, from any thread. A load that fails for want
/// of memory is tried again at the next request; a library that is not there stays missing.
class LazyLibrary {
public:
    /// The prelude runs once the library is loaded, before any thread is given it, and answers whether it made what it
    /// makes; where it did not, memory is taken to have run short, and the next request runs it again.
    explicit constexpr LazyLibrary(const char* inName, bool (*inPrelude)(void*) = nullptr)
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
    bool (*fPrelude)(void*);
    std::mutex fLoading;
    std::atomic<void*> fLibrary { nullptr };
    /// Loaded, and given out once its prelude has made all.
    void* fLoaded = nullptr;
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
