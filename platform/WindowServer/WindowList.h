// All windows of the server, and what concerns several at once: groups, lookup, the front window and the menu bar.
#pragma once

#include "WindowServer/Window.h"

#include <map>

namespace WindowServer {

class Server;

class WindowList {
public:
    explicit WindowList(Server& ioServer)
        : fServer(ioServer)
    {
    }

    /// Null when the outline is too large; running out of memory throws.
    Window* Create(DwSConnectionID inOwner, DwSBackingType inBacking, const Region& inOutline);
    void Release(DwSWindowID inWindow);
    void ReleaseAllOf(DwSConnectionID inOwner);
    Window* Find(DwSWindowID inWindow);
    std::map<DwSWindowID, Window>& All() { return fWindows; }
    /// Front first.
    std::vector<Window*> OnScreen();
    /// The window that takes a click at a point; with `inStart`, one that is not in front of that window.
    Window* At(DwPoint inPoint, const Window* inStart = nullptr, bool inSkipStart = false);

    void Order(Window& ioWindow, DwSOrderOp inOp, const Window* inOther);
    void OrderWithGroup(Window& ioWindow, DwSOrderOp inOp, const Window* inOther);
    /// The window, and every window that moves when it does.
    std::vector<Window*> MovementGroupOf(Window& inWindow);
    void MoveWithGroup(Window& ioWindow, int inX, int inY);
    /// The next or the previous window that takes part in cycling, in the order of their creation.
    Window* NextInCycle(const Window& inFrom, bool inForward);
    void ProcessActivationChanged(bool inIsFront);

    /// The strip at the top of the screen that dragged windows stay out of.
    int MenuBarHeight();
    void UpdateBackstop();

    DwSWindowID front = kDwSNullWindowID;
    DwSWindowID focus = kDwSNullWindowID;
    DwSWindowID menuBar = kDwSNullWindowID;
    int reservedMenuBarHeight = 0;
    bool showsBackstop = false;
    std::pair<SInt16, SInt16> statusBarLimits;

private:
    Server& fServer;
    std::map<DwSWindowID, Window> fWindows;
    DwSWindowID fLastID = kDwSNullWindowID;
    const LayerRef fBackstop = std::make_shared<Layer>();
};

}
