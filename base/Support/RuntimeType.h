// A runtime type that is registered at its first use.
#pragma once

#include <Platform/KyBase.h>

#include <atomic>

/// The type of a runtime class, registered when first asked for. A registration that fails for lack of memory is
/// made again at the next request, so that the type is not lost for the rest of the process.
class RuntimeType {
public:
    explicit constexpr RuntimeType(const KyRuntimeClass& inClass)
        : fClass(inClass)
    {
    }
    RuntimeType(const RuntimeType&) = delete;

    /// The type, or 0 while it cannot be registered.
    KyTypeID ID()
    {
        KyTypeID id = fID.load(std::memory_order_acquire);
        if (id != 0)
            return id;
        const KyTypeID registered = _KyRuntimeRegisterClass(&fClass);
        // Of two threads that register at once, both answer the first type stored.
        if (registered == 0 || fID.compare_exchange_strong(id, registered, std::memory_order_acq_rel))
            return registered;
        return id;
    }

private:
    const KyRuntimeClass& fClass;
    std::atomic<KyTypeID> fID = 0;
};
