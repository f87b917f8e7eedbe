// The translation of X key codes and modifiers into the window server's.
#pragma once

#include <Platform/DwSEventRecord.h>

#include <array>
#include <optional>
#include <xcb/xcb.h>

namespace WindowServer::X11 {

class Keys {
public:
    /// Reads the X server's present layout.
    void Load(xcb_connection_t* inConnection);
    std::optional<UInt16> KeyFor(xcb_keycode_t inCode) const { return fKeys[inCode]; }

private:
    std::array<std::optional<UInt16>, 256> fKeys;
};

/// The host's Control is the command key, Alt the option key and Super the control key.
DwSEventFlags ModifiersFor(uint16_t inState);

}
