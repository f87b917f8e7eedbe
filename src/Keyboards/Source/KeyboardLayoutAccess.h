// Finding keyboard layouts and their key-translation data, inside the library.
#pragma once

#include <Plexa/KeyboardLayouts.h>
#include <Plexa/KeyboardTypes.h>
#include <Plexa/Types.h>

#include "Support/ByteStream.h"

#include <vector>

constexpr SInt32 kKLDefaultIdentifier = 0;
constexpr KLPropertyTag kKLPropertyTagCount = 21;

constexpr ResType kKCHRResourceType = 'KCHR';
constexpr ResType kUchrResourceType = 'uchr';
constexpr ResType kItlkResourceType = 'itlk';

/// The lengths of the modifier table and of each character table in 'KCHR' data.
constexpr size_t kKCHRModifierCount = 256;
constexpr size_t kKCHRKeyCount = 128;

/// Whether 'KCHR' data is whole: its tables and dead keys lie within its size, and its modifier table names only
/// tables that it has.
bool IsWholeKeyLayoutData(ByteSpan inData);

/// The 'KCHR' data of the built-in layout.
std::vector<UInt8> MakeDefaultKeyLayout();

void InstallScriptMgrEventHandler();

/// The host keyboard's layout came or changed: the layouts are read again from their folders, and the host's becomes
/// the current one, enabled and selected. References to the layouts read before stay usable.
void UseHostKeyboardLayout();
/// Gives a key event the host's layout that types now, which it keeps until it is translated.
void NoteHostKeyboardLayoutOfKey(EventRef ioEvent);
/// The host's layout that a key came under, while the host's layout types and a later one of the host has replaced it
/// since; else none. Keys that wait in the queue so type as they were meant.
KeyboardLayoutRef FormerHostKeyboardLayoutOfKey(EventRef inEvent);
