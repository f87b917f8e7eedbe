// The launcher bar: its tiles, their layout and picture, and the clicks that give minimised windows back.
#pragma once

#include "WindowServer/TileMenu.h"
#include "WindowServer/Window.h"

#include <Platform/LauncherBar.h>

namespace WindowServer {

class Server;

class Launcher {
public:
    /// The item of the application's own tile.
    static constexpr CoreQuayloItemRef kApplicationItem = 0;

    struct Tile {
        CoreQuayloItemRef item;
        DwSWindowID picture;
        std::string title;
    };

    explicit Launcher(Server& ioServer)
        : fServer(ioServer)
    {
    }

    Tile* FindTile(CoreQuayloItemRef inItem);
    /// The window that holds a tile's picture; null for an unknown item.
    Window* PictureOf(CoreQuayloItemRef inItem);
    void Minimize(Window& ioWindow, std::string inTitle);
    bool RemoveTile(CoreQuayloItemRef inItem);
    /// Draws a tile's picture afresh, from its window or as the standard application tile.
    bool ResetPicture(CoreQuayloItemRef inItem);

    /// The space that windows are to leave to the bar.
    PixelBox ReservedBox() const;
    PixelBox BoxOf(const Tile& inTile) const;
    CoreQuayloRectChangedReason LastReason() const { return fLastReason; }
    /// Lays the bar out after a change to its tiles, its settings or the screen.
    void Rearrange(CoreQuayloRectChangedReason inReason);

    bool Contains(DwPoint inPoint) const;
    bool IsHitIn(const Layer& inLayer, DwPoint inPoint) const { return &inLayer == fLayer.get() && Contains(inPoint); }
    void PointerMoved();
    /// An open menu takes the next click, wherever that is.
    bool HasMenu() const { return fMenu.has_value(); }
    void Click(DwPoint inPoint, bool inWantsMenu);
    /// Has the client's run loop deliver a message.
    void Tell(CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem);

    CoreQuayloClientCallback client = nullptr;
    void* clientData = nullptr;
    bool hidesItself = true;
    bool magnifies = false;
    CoreQuayloOrientation orientation = kCoreQuayloOrientationBottom;
    CoreQuayloPinning pinning = kCoreQuayloPinningMiddle;

private:
    void AddTile(CoreQuayloItemRef inItem, std::string inTitle);
    /// A box in the bar's terms: along the screen's edge from the shelf's start, and inward from that edge.
    PixelBox Place(int inStart, int inLength, int inNear, int inFar) const;
    int Length() const;
    int Pitch() const;
    PixelBox ShelfBox() const;
    std::optional<CoreQuayloItemRef> ItemAt(DwPoint inPoint) const;
    void OpenMenu(CoreQuayloItemRef inItem, std::vector<TileMenu::Entry> inEntries);
    void ChooseFromMenu(DwPoint inPoint);
    void Draw();
    void DrawTitle(const Canvas& inCanvas, const Tile& inTile) const;

    Server& fServer;
    /// The application's tile comes first, and is made when it is first needed.
    std::vector<Tile> fTiles;
    std::optional<CoreQuayloItemRef> fHovered;
    std::optional<TileMenu> fMenu;
    std::optional<PixelBox> fAnnouncedBox;
    CoreQuayloRectChangedReason fLastReason = kCoreQuayloRectChangedUnknown;
    const LayerRef fLayer = std::make_shared<Layer>();
};

}
