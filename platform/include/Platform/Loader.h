// Code loaded by path at run time.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(OSErr) {
    cfragNoSymbolErr = -2802,
    cfragNoLibraryErr = -2804
};

/// The address of a symbol of the library at a path, which is loaded on first use and kept.
PLEXA_EXPORT OSErr GetLoaderEntryPoint(const char* inLibraryPath, const char* inSymbolName, void** outAddress);

PX_END_C
