// Things that are undone when a scope ends, and things that are never undone.
#pragma once

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <pthread.h>
#include <type_traits>
#include <utility>

/// Runs a function at the end of the scope, unless dismissed.
template<typename Function>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Function inFunction)
        : fFunction(std::move(inFunction))
    {
    }
    ScopeExit(const ScopeExit&) = delete;
    ~ScopeExit()
    {
        if (fArmed)
            fFunction();
    }

    void Dismiss() { fArmed = false; }

private:
    Function fFunction;
    bool fArmed = true;
};

/// Gives a variable a value until the end of the scope.
template<typename T>
class [[nodiscard]] ScopedValue {
public:
    ScopedValue(T& ioVariable, std::type_identity_t<T> inValue)
        : fVariable(ioVariable)
        , fSaved(std::exchange(ioVariable, std::move(inValue)))
    {
    }
    ScopedValue(const ScopedValue&) = delete;
    ~ScopedValue() { fVariable = std::move(fSaved); }

private:
    T& fVariable;
    T fSaved;
};

/// A static that is never destroyed. Nothing is torn down at exit, where threads and handlers may still use it.
template<typename T>
class Immortal {
public:
    template<typename... Arguments>
    explicit Immortal(Arguments&&... inArguments)
    {
        new (fStorage) T(std::forward<Arguments>(inArguments)...);
    }
    Immortal(const Immortal&) = delete;

    T& operator*() { return *std::launder(reinterpret_cast<T*>(fStorage)); }
    T* operator->() { return &**this; }

private:
    alignas(T) unsigned char fStorage[sizeof(T)];
};

/// What lives as long as the process and is found or made at its first use, kept once there is something: a use that
/// finds or makes nothing, as when memory ran short, looks or makes again at the next. Where two threads make it at
/// once, the later hands what it made to inDispose and answers what the earlier kept.
template<typename Reference, typename Lookup, typename Dispose = void (*)(Reference)>
Reference KeptOnceFound(std::atomic<Reference>& ioKept, Lookup inLookup, Dispose inDispose = nullptr)
{
    Reference kept = ioKept.load(std::memory_order_acquire);
    if (kept != nullptr)
        return kept;
    const Reference found = inLookup();
    if (found == nullptr || ioKept.compare_exchange_strong(kept, found, std::memory_order_acq_rel))
        return found;
    if constexpr (std::is_pointer_v<Dispose>) {
        if (inDispose == nullptr)
            return kept;
    }
    inDispose(found);
    return kept;
}

/// A value kept as KeptOnceFound keeps a reference: inLookup answers it, or std::nullopt where it found nothing, as
/// when memory ran short, and then this use answers inNone and the next looks again.
template<typename Value, typename Lookup>
Value KeptValueOnceFound(std::atomic<const Value*>& ioKept, Lookup inLookup, Value inNone = Value {})
{
    const Value* const kept = KeptOnceFound(
        ioKept,
        [&]() -> const Value* {
            const std::optional<Value> found = inLookup();
            return found ? new (std::nothrow) const Value(*found) : nullptr;
        },
        [](const Value* inValue) { delete inValue; });
    return kept != nullptr ? *kept : inNone;
}

/// Runs a cleanup as a thread ends, for the threads that arm it. It stands in for a thread-local object with a
/// destructor, which the C library notes at the thread's first use and ends the process when memory is too short to
/// note. Made as a static, it asks for no memory.
class ThreadEndCleanup {
public:
    explicit ThreadEndCleanup(void (*inCleanup)(void*))
        : fIsMade(pthread_key_create(&fKey, inCleanup) == 0)
    {
    }
    ThreadEndCleanup(const ThreadEndCleanup&) = delete;

    /// The cleanup will run with the data, which must not be null, as the current thread ends; throws where the
    /// thread library cannot keep it.
    void Arm(const void* inData) const
    {
        if (!fIsMade || pthread_setspecific(fKey, inData) != 0)
            throw std::bad_alloc();
    }

    /// What the current thread armed the cleanup with; null where it has not.
    void* Armed() const { return fIsMade ? pthread_getspecific(fKey) : nullptr; }

private:
    pthread_key_t fKey {};
    const bool fIsMade;
};

/// An object of each thread that asks for it, made at the thread's first ask and deleted as the thread ends, in place
/// of a thread-local object with a destructor (see ThreadEndCleanup). Made as a static.
template<typename T>
class ThreadObject {
public:
    ThreadObject() = default;
    ThreadObject(const ThreadObject&) = delete;

    /// The thread's object, made with inMake at the first ask that it makes one for; null while it makes none. Throws
    /// where the object cannot be kept.
    template<typename Make>
    T* Get(Make inMake) const
    {
        if (void* kept = fCleanup.Armed())
            return static_cast<T*>(kept);
        std::unique_ptr<T> made = inMake();
        if (made != nullptr)
            fCleanup.Arm(made.get());
        return made.release();
    }

private:
    static void Delete(void* inObject) { delete static_cast<T*>(inObject); }

    const ThreadEndCleanup fCleanup { Delete };
};
