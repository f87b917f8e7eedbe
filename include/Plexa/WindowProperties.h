// Data that an application attaches to a window, by creator and tag.
#pragma once

#include <Plexa/WindowTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kWindowSystemCreator = 'kivs', ///< The library's own; these calls refuse it with errInvalidWindowProperty.
};

enum PX_TYPED(UInt32) {
    kWindowPropertyPersistent = 1u << 0,
};

/// Stores a copy of the bytes, in place of any stored before.
PLEXA_EXPORT OSStatus SetWindowProperty(
    WindowRef inWindow, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData);

/// These answer errWindowPropertyNotFound when there is no such property. The actual size may be left NULL.
PLEXA_EXPORT OSStatus GetWindowProperty(WindowRef inWindow, OSType inCreator, OSType inTag, ByteCount inBufferSize,
    ByteCount* outActualSize, void* outBuffer);
PLEXA_EXPORT OSStatus GetWindowPropertySize(WindowRef inWindow, OSType inCreator, OSType inTag, ByteCount* outSize);
PLEXA_EXPORT OSStatus RemoveWindowProperty(WindowRef inWindow, OSType inCreator, OSType inTag);
PLEXA_EXPORT OSStatus GetWindowPropertyAttributes(
    WindowRef inWindow, OSType inCreator, OSType inTag, UInt32* outAttributes);
PLEXA_EXPORT OSStatus ChangeWindowPropertyAttributes(
    WindowRef inWindow, OSType inCreator, OSType inTag, UInt32 inSet, UInt32 inClear);

PX_END_C
