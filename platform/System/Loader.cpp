// Libraries loaded by path, once each, and never unloaded.

#include <Platform/Loader.h>

#include <dlfcn.h>

#include "Support/CallGuard.h"
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex sLock;

std::map<std::string, void*>& Libraries()
{
    static auto* const sLibraries = new std::map<std::string, void*>;
    return *sLibraries;
}

void* LoadedLibrary(const char* inPath)
{
    const std::lock_guard guard(sLock);
    auto& libraries = Libraries();
    if (const auto found = libraries.find(inPath); found != libraries.end())
        return found->second;
    void* library = dlopen(inPath, RTLD_NOW | RTLD_LOCAL);
    // A library that cannot be loaded is tried again at the next request.
    if (library != nullptr)
        libraries.emplace(inPath, library);
    return library;
}

}

OSErr GetLoaderEntryPoint(const char* inLibraryPath, const char* inSymbolName, void** outAddress)
try {
    if (inLibraryPath == nullptr || inSymbolName == nullptr || outAddress == nullptr)
        return paramErr;
    *outAddress = nullptr;
    void* library = LoadedLibrary(inLibraryPath);
    if (library == nullptr)
        return cfragNoLibraryErr;
    *outAddress = dlsym(library, inSymbolName);
    return *outAddress != nullptr ? OSErr { noErr } : OSErr { cfragNoSymbolErr };
}
PX_CATCH(memFullErr)
