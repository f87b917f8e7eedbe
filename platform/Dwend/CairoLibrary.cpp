// Loading the vector drawing library when it is first needed.

#include "Dwend/CairoLibrary.h"

#include <dlfcn.h>

#include <new>

namespace Cairo {

namespace {

constinit Kybase::LazyLibrary sLibrary { "libcairo.so.2" };

}

void* FindIn(Kybase::LazyLibrary& ioLibrary, const char* inName)
{
    void* const library = ioLibrary.Get();
    // To glibc's dlsym a null handle is RTLD_DEFAULT, which searches libraries already loaded;
    // skipping the lookup makes a failed load throw like a missing name.
    void* const address = library != nullptr ? dlsym(library, inName) : nullptr;
    if (address == nullptr)
        throw std::bad_alloc();
    return address;
}

void* Resolve(const char* inName)
{
    return FindIn(sLibrary, inName);
}

}
