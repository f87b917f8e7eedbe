// The library's own properties on a window, under the reserved creator.
#pragma once

#include <Plexa/WindowProperties.h>
#include <optional>

OSStatus SetWindowSystemProperty(WindowRef inWindow, OSType inTag, ByteCount inSize, const void* inData);
OSStatus GetWindowSystemProperty(
    WindowRef inWindow, OSType inTag, ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer);
OSStatus GetWindowSystemPropertySize(WindowRef inWindow, OSType inTag, ByteCount* outSize);
OSStatus RemoveWindowSystemProperty(WindowRef inWindow, OSType inTag);
OSStatus GetWindowSystemPropertyAttributes(WindowRef inWindow, OSType inTag, UInt32* outAttributes);
OSStatus ChangeWindowSystemPropertyAttributes(WindowRef inWindow, OSType inTag, UInt32 inSet, UInt32 inClear);

/// A property and the type of its value: `constexpr WindowProperty<Rect> kDragStart { 'widb' }`.
template<typename T>
struct WindowProperty {
    OSType tag;

    std::optional<T> Get(WindowRef inWindow) const
    {
        T value {};
        if (Read(inWindow, &value) != noErr)
            return std::nullopt;
        return value;
    }
    /// The value, and why there is none: errWindowPropertyNotFound for a window without it.
    OSStatus Read(WindowRef inWindow, T* outValue) const
    {
        return GetWindowSystemProperty(inWindow, tag, sizeof(T), nullptr, outValue);
    }
    OSStatus Set(WindowRef inWindow, const T& inValue) const
    {
        return SetWindowSystemProperty(inWindow, tag, sizeof(T), &inValue);
    }
    OSStatus Remove(WindowRef inWindow) const { return RemoveWindowSystemProperty(inWindow, tag); }
};

/// A window that has this property gets update events whatever its attributes, as a dialog must.
constexpr OSType kWindowAlwaysPostsUpdatesTag = 'wapo';
