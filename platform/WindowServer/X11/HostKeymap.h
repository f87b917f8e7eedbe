// The X server's keymap, read with xkbcommon and kept in step with the server's notices, and the keyboard layout that
// is made of it: a key is known by its place, and the layout says what it types.
#pragma once

#include "Support/Ref.h"

#include <Platform/DwSEventRecord.h>

#include <array>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace WindowServer::X11 {

class HostKeymap {
public:
    /// Asks the server for its keyboard extension and the notices of its changes; unusable when it has none.
    explicit HostKeymap(xcb_connection_t* inConnection);

    bool IsUsable() const { return fKeymap != nullptr; }
    /// The type of the keyboard extension's events.
    uint8_t EventType() const { return fEventType; }

    /// Follows one of the keyboard extension's notices: a new keymap, or another layout in force. True when the
    /// layout's document changed.
    bool Follow(const xcb_generic_event_t& inNotice);

    std::optional<UInt16> KeyFor(xcb_keycode_t inCode) const { return fKeys[inCode]; }
    /// The keyboard-layout document of the layout in force.
    const std::string& Document() const { return fDocument; }

private:
    using Context = Owned<xkb_context*, xkb_context_unref>;
    using Keymap = Owned<xkb_keymap*, xkb_keymap_unref>;
    using ComposeTable = Owned<xkb_compose_table*, xkb_compose_table_unref>;

    /// A key that types and has no usual place, with the symbol that it types and the spare code that it got.
    struct SpareKey {
        xcb_keycode_t code;
        xkb_keysym_t symbol;
        UInt16 key;
    };

    bool Reload();
    bool FollowLayout(xkb_layout_index_t inLayout);
    void PlaceKeys();
    std::optional<UInt16> SpareKeyFor(xcb_keycode_t inCode, xkb_keysym_t inSymbol);
    std::optional<UInt16> LastSpareKeyOf(xcb_keycode_t inCode) const;
    bool Remake();

    xcb_connection_t* fConnection;
    int32_t fDevice = -1;
    uint8_t fEventType = 0;
    Context fContext;
    Keymap fKeymap;
    ComposeTable fCompose;
    xkb_layout_index_t fLayout = 0;
    std::array<std::optional<UInt16>, 256> fKeys;
    /// The least recently bound first. They stay in the document after their binding has gone.
    std::vector<SpareKey> fSpareKeys;
    std::string fDocument;
};

}
