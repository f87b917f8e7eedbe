// The menu that a right click on a launcher tile opens, with the entries that the application supplies.
#pragma once

#include "WindowServer/Screen.h"

#include <Platform/LauncherBar.h>

#include <string>

namespace WindowServer {

class TileMenu {
public:
    struct Entry {
        /// Empty for a separator.
        std::string name;
        CoreQuayloDoMenuCommandMessage message;
        bool isEnabled;
    };

    /// Asks the application for a tile's entries. Hold no lock.
    static std::vector<Entry> FetchEntries(CoreQuayloItemRef inItem);

    /// Shows the menu above a tile for as long as it lives.
    TileMenu(Screen& ioScreen, CoreQuayloItemRef inItem, std::vector<Entry> inEntries, const PixelBox& inTile);
    TileMenu(const TileMenu&) = delete;
    ~TileMenu() { fScreen.Remove(*fLayer); }

    CoreQuayloItemRef Item() const { return fItem; }
    /// Null over a separator, a disabled entry or none.
    const Entry* EntryAt(DwPoint inScreenPoint) const;
    void Highlight(const Entry* inEntry);

private:
    PixelBox RowOf(const Entry& inEntry) const;
    void Draw();

    Screen& fScreen;
    const CoreQuayloItemRef fItem;
    const std::vector<Entry> fEntries;
    const Entry* fHighlighted = nullptr;
    int fWidth = 0;
    const LayerRef fLayer = std::make_shared<Layer>();
};

}
