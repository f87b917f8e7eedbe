// The seam to the host's window system, which shows the screen and supplies input.
#pragma once

#include <memory>

namespace WindowServer {

class Server;

class Host {
public:
    virtual ~Host() = default;

    /// The screen, the cursor or the title has changed. Called with the server locked, so it only takes note.
    virtual void Refresh() = 0;

    /// Shows what has changed, and returns once the display has it. Called without the lock.
    virtual void ShowFrame() = 0;
};

/// Null when the screen is to stay in memory. Called with the server locked.
std::unique_ptr<Host> OpenHost(Server& ioServer);

}
