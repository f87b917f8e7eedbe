// The keys under which the rows of a menu element hold their values.
//
// A key is a string. Those of the two tables also have a number, which travels in place of the string's address.
#pragma once

#include <Platform/KyString.h>

enum MenuElementKey : UInt8 {
    kMenuElementKeyNone = 0,

    kMenuElementKeyCallbackID = 1,
    kMenuElementKeyCallbackRefcon,
    kMenuElementKeyIndirect,
    kMenuElementKeyIdentifier,
    kMenuElementKeyLabel,
    kMenuElementKeyIcon,
    kMenuElementKeyImage,
    kMenuElementKeyBounds,
    kMenuElementKeyAttributes,
    kMenuElementKeyCommandID,
    kMenuElementKeyShortHelpText,
    kMenuElementKeyLongHelpText,
    kMenuElementKeyEnabled,
    kMenuElementKeyFontID,
    kMenuElementKeyFontSize,
    kMenuElementKeyThemeFont,
    kMenuElementKeyTextEncoding,
    kMenuElementKeyRefcon,

    kMenuElementKeyMenuID = 40,
    kMenuElementKeyWidth,
    kMenuElementKeyHeight,
    kMenuElementKeyStr255,
    kMenuElementKeyCommandKey,
    kMenuElementKeyCommandChar,
    kMenuElementKeyVirtualKey,
    kMenuElementKeyGlyph,
    kMenuElementKeyModifiers,
    kMenuElementKeyIconID,
    kMenuElementKeyMarkChar,
    kMenuElementKeyStyle,
    kMenuElementKeySubmenuID,
    kMenuElementKeySubmenuRef,
    kMenuElementKeySubmenuRefFromID,
    kMenuElementKeyMinimumWidth,
    kMenuElementKeyTitleExtraSpace,
    kMenuElementKeyIconType,
    kMenuElementKeyIconHandle,
    kMenuElementKeyIconName,
    kMenuElementKeyIconDict,
    kMenuElementKeyCalloutLocation,
    kMenuElementKeyCalloutOffset,
    kMenuElementKeyProperties,
    kMenuElementKeyIndent,
    kMenuElementKeyIconSize,
    kMenuElementKeyWindowLevel,
    kMenuElementKeyItemViewClass,
    kMenuElementKeyItemViewInitEvent,
    kMenuElementKeyItemView,
};

constexpr uintptr_t kMenuElementNumericKeyLimit = 256;
constexpr uintptr_t kMenuElementFirstStringKey = 4096;

inline KyStringRef AsElementKey(MenuElementKey inKey)
{
    return reinterpret_cast<KyStringRef>(static_cast<uintptr_t>(inKey));
}

/// The number of a key of the tables, any other string as it is, and null for what is neither.
KyStringRef _MenuElementGetNormalizedKeyName(KyStringRef inKey);

/// The string of a key; null for a number that has none.
KyStringRef _MenuElementGetExternalKeyName(KyStringRef inKey);

inline KyStringRef GetNormalizedKey(KyStringRef inKey)
{
    const bool isNumber = reinterpret_cast<uintptr_t>(inKey) < kMenuElementNumericKeyLimit;
    return isNumber ? inKey : _MenuElementGetNormalizedKeyName(inKey);
}

/// The number of a normalized key; none for a string.
inline MenuElementKey GetNumericKey(KyStringRef inKey)
{
    const auto bits = reinterpret_cast<uintptr_t>(inKey);
    return bits < kMenuElementNumericKeyLimit ? static_cast<MenuElementKey>(bits) : kMenuElementKeyNone;
}

#define kMenuElementIndirect KYSTR("orvel.pxelement.indirect")
#define kMenuElementIdentifier KYSTR("orvel.pxelement.id")
#define kMenuElementLabel KYSTR("orvel.pxelement.label")
#define kMenuElementImage KYSTR("orvel.pxelement.image")
#define kMenuElementShortHelpText KYSTR("orvel.pxelement.shorthelptext")
#define kMenuElementLongHelpText KYSTR("orvel.pxelement.longhelptext")
#define kMenuElementMenuCommandKey KYSTR("orvel.pxelement.menu.cmdkey")
#define kMenuElementMenuModifiers KYSTR("orvel.pxelement.menu.modifiers")
#define kMenuElementSubmenuID KYSTR("orvel.pxelement.menu.submenuid")
#define kMenuElementSubmenuRef KYSTR("orvel.pxelement.menu.submenuref")
