// The window server's side of a change to the settings of the keyboard and the mouse.
#pragma once

namespace WindowServer {

/// Tells the application that its cached double-click and key-repeat times are stale.
void AnnounceDeviceParameters();

}
