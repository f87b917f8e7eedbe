// The hot keys that connections have registered, and the table of symbolic hot keys.
#pragma once

#include <Platform/DwSHotKeys.h>

#include <array>
#include <optional>
#include <vector>

namespace WindowServer {

/// The modifiers that tell one hot key from another.
constexpr DwSEventFlags kHotKeyModifiers = kDwSFlagShift | kDwSFlagControl | kDwSFlagOption | kDwSFlagCommand;

struct HotKey {
    DwSConnectionID connection;
    void* identifier;
    UInt16 keyCode;
    DwSEventFlags modifiers;
    bool isExclusive;
    bool isDown = false;
};

struct SymbolicHotKey {
    std::optional<DwSSymbolicHotKeyNotice> value;
    bool isEnabled = false;
};

struct HotKeys {
    HotKeys();

    std::vector<HotKey> registered;
    std::array<SymbolicHotKey, kDwSLastSymbolicHotKey + 1> symbolic;
    DwSGlobalHotKeyOperatingMode mode = kDwSGlobalHotKeysEnabled;
};

}
