// The keyboard-layout document of one layout of the host's keymap, in the XML vocabulary that the toolbox compiles.
#pragma once

#include "Support/Ref.h"

#include <Platform/Base.h>

#include <array>
#include <optional>
#include <string>
#include <vector>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace WindowServer::X11 {

/// A key that a program bound for a moment to a symbol of its own, and that keeps typing that symbol in the
/// document after the binding has gone, for the keys that were pressed while it stood.
struct RememberedKey {
    UInt16 key;
    xkb_keysym_t symbol;
};

/// One layout of the host's keymap as it stood at a moment.
struct KeyboardSource {
    Owned<xkb_keymap*, xkb_keymap_unref> keymap;
    xkb_layout_index_t layout;
    /// The sequences of the dead keys and the compose key; may be null.
    Owned<xkb_compose_table*, xkb_compose_table_unref> compose;
    /// The virtual key of each X key code.
    std::array<std::optional<UInt16>, 256> keys;
    std::vector<RememberedKey> remembered;
};

/// The document: each key's characters with shift, caps lock and the option key (the third and fourth levels), the
/// control characters, the command key's Latin letters, and the dead keys' and compose key's sequences as states.
std::string MakeKeyboardDocument(const KeyboardSource& inSource);

}
