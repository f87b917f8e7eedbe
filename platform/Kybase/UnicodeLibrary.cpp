// Loading ICU's common library when it is first needed.

#include "Kybase/UnicodeLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace Kybase::Unicode {

namespace {

constexpr const char* kLibraryName = "libicuuc.so." U_ICU_VERSION_SHORT;
/// Room for the longest name of a call with its version, and more.
constexpr size_t kLongestCallName = 128;

[[noreturn]] void Missing(const char* inCall, const char* inReason)
{
    std::fprintf(stderr, "Plexa: %s cannot be loaded (%s): %s\n", kLibraryName, inCall,
        inReason != nullptr ? inReason : "not found");
    std::abort();
}

// The library makes its default locale the first time that it is read, and when memory runs short there it crashes,
// or takes its own lock a second time and never comes back: it is made apart as soon as the library is loaded.
bool MakeDefaultLocale(void* inLibrary)
{
    using DefaultLocale = decltype(&::uloc_getDefault);
    const auto defaultLocale = reinterpret_cast<DefaultLocale>(FindCall(inLibrary, "uloc_getDefault"));
    return defaultLocale == nullptr || MadeApart([defaultLocale] { return defaultLocale() != nullptr; });
}

constinit LazyLibrary sCommonLibrary { kLibraryName, MakeDefaultLocale };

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
