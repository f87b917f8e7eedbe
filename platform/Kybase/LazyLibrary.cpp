// Loading a library when it is first needed.

#include "Kybase/LazyLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace Kybase {

namespace {

/// The bytes that must be free before a library makes its state.
constexpr size_t kMakingBytes = 1 << 20;

/// What the loader says of a load that memory was too short for: its own words, or the system's for ENOMEM.
constexpr std::array<const char*, 2> kShortOfMemory { "out of memory", "Cannot allocate memory" };

/// Whether the loader's reason for a failed load is a shortage of memory, which a later load may not meet.
bool IsShortOfMemory(const char* inReason)
{
    return inReason != nullptr && std::ranges::any_of(kShortOfMemory, [inReason](const char* inWords) {
        return std::strstr(inReason, inWords) != nullptr;
    });
}

}

void RunApart(void (*inRun)(void*), void* inContext)
{
    if (std::unique_ptr<char[]>(new (std::nothrow) char[kMakingBytes]) == nullptr)
        throw std::bad_alloc();
    try {
        std::thread(inRun, inContext).join();
    } catch (const std::system_error&) {
        // The thread could not be started, for want of memory for its stack or its own data.
        throw std::bad_alloc();
    }
}

void* LazyLibrary::Get()
{
    if (void* const library = fLibrary.load(std::memory_order_acquire))
        return library;
    const std::lock_guard loading(fLoading);
    if (void* const library = fLibrary.load(std::memory_order_relaxed); library != nullptr || fIsMissing)
        return library;
    if (fLoaded == nullptr) {
        fLoaded = dlopen(fName, RTLD_NOW | RTLD_LOCAL);
        if (fLoaded == nullptr) {
            const char* const reason = dlerror();
            if (IsShortOfMemory(reason))
                throw std::bad_alloc();
            fIsMissing = true;
            return nullptr;
        }
    }
    if (fPrelude != nullptr && !fPrelude(fLoaded))
        throw std::bad_alloc();
    fLibrary.store(fLoaded, std::memory_order_release);
    return fLoaded;
}

}
