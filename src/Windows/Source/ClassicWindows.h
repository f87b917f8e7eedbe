// What the classic ways to make a window read from the resource files.
#pragma once

#include <Platform/Resources.h>

/// The options of PxGetResource: search the current resource file alone, and load the resource's data.
constexpr UInt32 kPxResourceCurrentFileOnly = 1 << 0;
constexpr UInt32 kPxResourceLoad = 1 << 1;

/// Reads a resource with the loading switch set as the options say, for the call alone. No error but no handle
/// answers memFullErr.
OSStatus PxGetResource(ResType inType, ResID inID, UInt32 inOptions, Handle* outResource);
