// The host's clipboard on X: the CLIPBOARD selection.
#pragma once

#include "Services/Pasteboard/HostClipboard.h"

#include <atomic>
#include <xcb/xcb.h>

namespace WindowServer::X11 {

/// The server time of the last key or button that the host's window took, 0 before the first: a selection is owned
/// from the moment of the input that asked for it.
extern std::atomic<xcb_timestamp_t> gLastInputTime;

/// The clipboard on a connection of its own to the display, which is opened when the clipboard is first used, and at
/// each use after that while it could not be opened or once it has failed; it does nothing while it has none.
std::unique_ptr<HostClipboard> OpenClipboard(const char* inDisplay);

}
