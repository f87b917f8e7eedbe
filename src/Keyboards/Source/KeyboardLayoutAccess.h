// Finding keyboard layouts and their key-translation data.
#pragma once

#include <Platform/Base.h>

#include <vector>

using KeyboardLayoutRef = const struct OpaqueKeyboardLayoutRef*;

constexpr SInt32 kKLDefaultIdentifier = 0;

/// The property that is a layout's 'KCHR' data.
constexpr UInt32 kKLKCHRData = 0;

/// The lengths of the modifier table and of each character table in that data.
constexpr size_t kKCHRModifierCount = 256;
constexpr size_t kKCHRKeyCount = 128;

OSStatus KLGetKeyboardLayoutWithIdentifier(SInt32 inIdentifier, KeyboardLayoutRef* outLayout);
OSStatus KLGetKeyboardLayoutProperty(KeyboardLayoutRef inLayout, UInt32 inProperty, const void** outValue);

/// The current layout's data and its remapping table, which may be null. Either output may be null.
OSStatus KLGetCurrentKCHRitlk(const void** outKCHR, const void** outItlk);

UInt8 LMGetKbdType();

/// The 'KCHR' data of the built-in layout.
std::vector<UInt8> MakeDefaultKeyLayout();

void LMSetKbdType(UInt8 inType);

void InstallScriptMgrEventHandler();
