// The process-wide services of the library: its environment, its bundle and zeroed memory.
#pragma once

#include <Platform/KyBundle.h>

/// An environment variable as an integer, 0 when it is not set. Each is read once.
SInt32 PlexkitGetEnvironmentVariable(KyStringRef inName);

/// The library's own bundle and its identifier, both borrowed.
KyBundleRef PlexkitGetBundle();
KyStringRef PlexkitGetBundleIDName();

/// Allocates zeroed memory. On failure the variable keeps its value.
OSStatus ToolboxMemAllocate(size_t inSize, void** outMemory);

/// Frees the memory and clears the variable.
void ToolboxMemRelease(void** ioMemory);
