// Holding what a window-server connection shows on the screen as it is, for a scope.
#pragma once

#include <Platform/DwSConnection.h>

/// Holds the connection's screen updates back until the end of the scope, however the scope is left. A hold that the
/// server refused is not given back.
class [[nodiscard]] ServerUpdateHold {
public:
    explicit ServerUpdateHold(DwSConnectionID inConnection)
        : fConnection(inConnection)
        , fIsHolding(DwSDisableUpdate(inConnection) == kDwSErrorSuccess)
    {
    }
    ServerUpdateHold(const ServerUpdateHold&) = delete;
    ~ServerUpdateHold()
    {
        if (fIsHolding)
            DwSReenableUpdate(fConnection);
    }

private:
    const DwSConnectionID fConnection;
    const bool fIsHolding;
};
