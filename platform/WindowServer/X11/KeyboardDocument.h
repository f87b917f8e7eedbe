// The keyboard-layout document of one layout of the host's keymap, in the XML vocabulary that the toolbox compiles.
#pragma once

#include "Support/Ref.h"

#include <Platform/Base.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace WindowServer::X11 {

/// The symbols of a key's two levels, as the host's keymap binds a key that has no usual place: shift chooses the
/// second, and so does caps lock where the two are a letter's cases.
struct KeyLevels {
    xkb_keysym_t plain = XKB_KEY_NoSymbol;
    xkb_keysym_t shifted = XKB_KEY_NoSymbol;

    /// The levels of a binding; one with a single level types it with shift as well.
    static KeyLevels Of(xkb_keysym_t inPlain, xkb_keysym_t inShifted)
    {
        return { inPlain, inShifted != XKB_KEY_NoSymbol ? inShifted : inPlain };
    }
    bool operator==(const KeyLevels&) const = default;
};

/// A key that a program bound for a moment to symbols of its own, and that keeps typing them in the document after
/// the binding has gone, for the keys that were pressed while it stood.
struct RememberedKey {
    UInt16 key;
    KeyLevels levels;
};

/// Takes a reference to a keymap that layouts on other threads may hold. xkbcommon counts a keymap's references without
/// atomics, while the reader, the dispatcher and the application's thread each hold layouts of the same keymap.
xkb_keymap* RetainKeymap(xkb_keymap* inKeymap);
/// Gives up a reference to a keymap that layouts on other threads may hold.
void ReleaseKeymap(xkb_keymap* inKeymap);
using SharedKeymap = Owned<xkb_keymap*, ReleaseKeymap>;

/// The sequences of the dead keys and the compose key in the user's language, or in English where the language has
/// none. They are read the first time that a document needs them: reading them takes longer than all the rest of the
/// keymap, and a program that never reads its events never takes a layout.
class ComposeSequences {
public:
    /// The language is the one that the environment names now.
    ComposeSequences();

    /// May be null.
    xkb_compose_table* Table() const;

private:
    std::string fLocale;
    mutable std::once_flag fRead;
    mutable Owned<xkb_compose_table*, xkb_compose_table_unref> fTable;
};

/// One layout of the host's keymap as it stood at a moment.
struct KeyboardSource {
    SharedKeymap keymap;
    xkb_layout_index_t layout;
    /// May be null.
    std::shared_ptr<const ComposeSequences> compose;
    /// The virtual key of each X key code.
    std::array<std::optional<UInt16>, 256> keys;
    std::vector<RememberedKey> remembered;
};

/// The document: each key's characters with shift, caps lock and the option key (the third and fourth levels), the
/// control characters, the command key's Latin letters, and the dead keys' and compose key's sequences as states.
std::string MakeKeyboardDocument(const KeyboardSource& inSource);

}
