// Loading a library when it is first needed.

#include "Kybase/LazyLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace Kybase {

namespace {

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

void* LazyLibrary::Get()
{
    if (void* const library = fLibrary.load(std::memory_order_acquire))
        return library;
    const std::lock_guard loading(fLoading);
    if (void* const library = fLibrary.load(std::memory_order_relaxed); library != nullptr || fIsMissing)
        return library;
    void* const library = dlopen(fName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* const reason = dlerror();
        if (IsShortOfMemory(reason))
            throw std::bad_alloc();
        fIsMissing = true;
        return nullptr;
    }
    if (fPrelude != nullptr)
        fPrelude(library);
    fLibrary.store(library, std::memory_order_release);
    return library;
}

}
