// Loading ICU's common library when it is first needed.

#include "Kybase/UnicodeLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Kybase::Unicode {

namespace {

constexpr const char* kLibraryName = "libicuuc.so." U_ICU_VERSION_SHORT;
/// Room for the longest name of a call with its version, and more.
constexpr size_t kLongestCallName = 128;
/// What the loader says of a load that memory was too short for: its own words, or the system's for ENOMEM.
constexpr std::array<const char*, 2> kShortOfMemory { "out of memory", "Cannot allocate memory" };

[[noreturn]] void Missing(const char* inCall, const char* inReason)
{
    std::fprintf(stderr, "Plexa: %s cannot be loaded (%s): %s\n", kLibraryName, inCall,
        inReason != nullptr ? inReason : "not found");
    std::abort();
}

/// Whether the loader's reason for a failed load is a shortage of memory, which a later load may not meet.
bool IsShortOfMemory(const char* inReason)
{
    return inReason != nullptr && std::ranges::any_of(kShortOfMemory, [inReason](const char* inWords) {
        return std::strstr(inReason, inWords) != nullptr;
    });
}

// The library makes its default locale the first time that it is read, and when memory runs short there it takes its
// own lock a second time and never comes back: it is made now, before any call that memory may be short for reads it.
void MakeDefaultLocale(void* inLibrary)
{
    using DefaultLocale = decltype(&::uloc_getDefault);
    if (const auto defaultLocale = FindCall(inLibrary, "uloc_getDefault"))
        reinterpret_cast<DefaultLocale>(defaultLocale)();
}

constinit LazyLibrary sCommonLibrary { kLibraryName, MakeDefaultLocale };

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

void* FindCall(void* inLibrary, const char* inName)
{
    // The name is made on the stack: a call's first use needs no memory, which may be short by then.
    char name[kLongestCallName];
    const int length = std::snprintf(name, sizeof name, U_DISABLE_RENAMING ? "%s" : "%s_" U_ICU_VERSION_SHORT, inName);
    if (length < 0 || size_t(length) >= sizeof name)
        return nullptr;
    return dlsym(inLibrary, name);
}

void* Resolve(const char* inName)
{
    void* const library = sCommonLibrary.Get();
    if (library == nullptr)
        Missing(inName, "not found");
    void* const address = FindCall(library, inName);
    if (address == nullptr)
        Missing(inName, dlerror());
    return address;
}

}
