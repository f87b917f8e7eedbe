// Keyboard layouts: the installed ways in which keys become characters, and the one that the key script types with.
#pragma once

#include <Plexa/ClassicEvents.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct OpaqueKeyboardLayoutRef* KeyboardLayoutRef;
typedef UInt32 KLPropertyTag;

/// What a layout tells. Pointers point into data that lasts as long as the process; objects belong to the layout.
enum PX_TYPED(KLPropertyTag) {
    kKLKCHRData = 0,             ///< Its 'KCHR' data, or NULL.
    kKLuchrData = 1,             ///< Its 'uchr' data, or NULL.
    kKLIdentifier = 2,           ///< SInt32.
    kKLIcon = 3,                 ///< IconRef.
    kKLLocalizedName = 4,        ///< KyStringRef.
    kKLName = 5,                 ///< KyStringRef.
    kKLGroupIdentifier = 6,      ///< SInt32, the script of its group.
    kKLKind = 7,                 ///< SInt32, a KLKind.
    kKLitlkData = 8,             ///< Its 'itlk' data, or NULL.
    kKLISOCode = 9,              ///< KyStringRef, or NULL.
    kKLUSBCountry = 10,          ///< KyNumberRef, or NULL.
    kKLKCHRSize = 11,            ///< UInt32.
    kKLuchrSize = 12,            ///< UInt32.
    kKLArrayIndex = 13,          ///< Its index among the layouts.
    kKLIconFamilyData = 14,      ///< Its icon family.
    kKLNameData = 15,            ///< Its name, UTF-8 ending with a NUL.
    kKLPathData = 16,            ///< Its bundle's URL string, UTF-8 ending with a NUL, or NULL.
    kKLCharacterRepertoire = 17, ///< KyArrayRef of ISO 15924 script codes, or NULL.
    kKLIsInvisible = 18,         ///< KyBooleanRef.
    kKLAlternateIcon = 19,       ///< IconRef.
    kKLButtonIcon = 20,          ///< IconRef.
};

typedef SInt32 KLKind;
enum PX_TYPED(KLKind) {
    kKLKCHRuchrKind = 0,
    kKLKCHRKind = 1,
    kKLuchrKind = 2,
};

/// The number of layouts, which stays what it was at the first call.
PLEXA_EXPORT OSStatus KLGetKeyboardLayoutCount(SInt32* outCount);

/// A layout by its index; paramErr outside 0 to the count less one. Layouts last as long as the process.
PLEXA_EXPORT OSStatus KLGetKeyboardLayoutAtIndex(SInt32 inIndex, KeyboardLayoutRef* outLayout);

/// A layout by identifier or by name; noErr and NULL when there is none.
PLEXA_EXPORT OSStatus KLGetKeyboardLayoutWithIdentifier(SInt32 inIdentifier, KeyboardLayoutRef* outLayout);
PLEXA_EXPORT OSStatus KLGetKeyboardLayoutWithName(KyStringRef inName, KeyboardLayoutRef* outLayout);

/// Writes one pointer-sized value. paramErr for a tag of 21 or more; resNotFound where the layout lacks the data.
PLEXA_EXPORT OSStatus KLGetKeyboardLayoutProperty(
    KeyboardLayoutRef inLayout, KLPropertyTag inPropertyTag, const void** outValue);

/// The layout of the current key script.
PLEXA_EXPORT OSStatus KLGetCurrentKeyboardLayout(KeyboardLayoutRef* outLayout);

/// Makes the layout that of the current key script, and switches the script again so that it takes it up.
PLEXA_EXPORT OSStatus KLSetCurrentKeyboardLayout(KeyboardLayoutRef inLayout);

/// The 'KCHR' data that the classic key translation uses, and its 'itlk' data. Either output may be NULL.
PLEXA_EXPORT OSStatus KLGetCurrentKCHRitlk(const void** outKCHR, const void** outItlk);
PLEXA_EXPORT OSStatus KLSetCurrentKCHRitlk(const void* inKCHR, const void* inItlk);

/// Whether a key event types a menu item's command character with its modifiers, through the current layout.
/// An encoding of -1 is the system script's.
PLEXA_EXPORT Boolean KeyEventMatchesMenuItem(SInt32 inMenuItemCmdEncoding, UInt32 inMenuItemCmdCharacter,
    UInt32 inMenuItemCmdModifiers, UInt16 inKeyEventKeycode, UInt32 inKeyEventCharacter, UInt32 inKeyEventModifiers);

/// Whether the key of a key event types the character, as it is, without the command key, or with shift turned.
PLEXA_EXPORT Boolean IsCmdChar(const EventRecord* inEvent, SInt16 inTest);

PX_END_C
