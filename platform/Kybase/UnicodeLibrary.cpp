// Loading ICU's common library when it is first needed.

#include "Kybase/UnicodeLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kybase::Unicode {

namespace {

constexpr const char* kLibraryName = "libicuuc.so." U_ICU_VERSION_SHORT;

[[noreturn]] void Missing(const char* inCall)
{
    const char* const reason = dlerror();
    std::fprintf(stderr, "Plexa: %s cannot be loaded (%s): %s\n", kLibraryName, inCall,
        reason != nullptr ? reason : "not found");
    std::abort();
}

void* Library()
{
    static void* const sLibrary = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    return sLibrary;
}

}

void* FindCall(void* inLibrary, const char* inName)
{
    std::string name(inName);
    if (!U_DISABLE_RENAMING)
        name += "_" U_ICU_VERSION_SHORT;
    return dlsym(inLibrary, name.c_str());
}

void* Resolve(const char* inName)
{
    void* const library = Library();
    void* const address = library != nullptr ? FindCall(library, inName) : nullptr;
    if (address == nullptr)
        Missing(inName);
    return address;
}

}
