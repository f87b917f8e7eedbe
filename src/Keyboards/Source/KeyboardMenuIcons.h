// The keyboard menu's icons in the system file.
#pragma once

#include <Platform/Components.h>
#include <Platform/Icons.h>

constexpr SInt16 kKeyboardInputIconID = -16491;
constexpr SInt16 kInputMethodIconID = -16492;

/// Adds them to the system file, once.
void InstallKeyboardMenuIcons();

/// Who registers the icons made of input methods' resources: a creator, and the count of the icons made so far, which
/// gives each its own type, starting at the first one's.
struct InputIconOwner {
    OSType creator;
    OSType firstType;
    UInt32& made;
};

/// An input method's icon, or a resource id's, from the resources as `GetInputIconRef` finds it, registered for the
/// owner.
OSStatus MakeInputIconRef(
    InputIconOwner& ioOwner, Component inComponent, SInt16 inScriptOrResourceID, IconRef* outIconRef);
