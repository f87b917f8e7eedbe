// The translation of X key codes and modifiers into the window server's.
#pragma once

#include <Platform/DwSEventRecord.h>

#include <array>
#include <optional>
#include <string_view>
#include <xcb/xcb.h>

namespace WindowServer::X11 {

/// The symbols of the usual English keys, by virtual key code; a zero stands for a key that types none of them.
inline constexpr std::string_view kSymbolsByKey { "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.\0 `", 51 };
inline constexpr std::string_view kShiftedSymbolsByKey { "ASDFHGZXCV\0BQWERYT!@#$^%+(&_*)}OU{IP\0LJ\"K:|<?NM>\0 ~",
    51 };

/// The key of a symbol that types no character, such as a modifier, an arrow or a function key.
std::optional<UInt16> NamedKeyFor(xcb_keysym_t inSymbol);

/// The key codes of a layout without the keyboard extension: a key is known by the symbol printed on it.
class Keys {
public:
    /// Reads the X server's present layout.
    void Load(xcb_connection_t* inConnection);
    std::optional<UInt16> KeyFor(xcb_keycode_t inCode) const { return fKeys[inCode]; }

private:
    std::array<std::optional<UInt16>, 256> fKeys;
};

/// The host's Control is the command key, Alt and the third level the option key, and Super the control key.
DwSEventFlags ModifiersFor(uint16_t inState);

}
