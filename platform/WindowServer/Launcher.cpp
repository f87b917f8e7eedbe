// The launcher bar.

#include "WindowServer/Launcher.h"

#include "WindowServer/Artwork.h"
#include "WindowServer/Server.h"

namespace WindowServer {

namespace {

constexpr int kTileSide = 52;
constexpr int kPadding = 6;
constexpr int kEdgeGap = 4;
// The shelf and its gap take 4 + 52 + 2 * 6 = 68 pixels inward from the screen's edge.
constexpr int kThickness = kEdgeGap + kTileSide + 2 * kPadding;
constexpr int kHiddenThickness = 4;
constexpr int kMagnification = 8;
/// The room around the shelf in which a title can appear.
constexpr int kTitleRoom = 220;
constexpr PixelBox kPictureBox { 0, 0, kCoreQuayloTileSize, kCoreQuayloTileSize };

}

// The pointer leads into fTiles, so it holds only until a tile is added or removed.
Launcher::Tile* Launcher::FindTile(CoreQuayloItemRef inItem)
{
    if (fTiles.empty() && inItem == kApplicationItem)
        AddTile(kApplicationItem, {});
    const auto found = std::ranges::find(fTiles, inItem, &Tile::item);
    return found != fTiles.end() ? &*found : nullptr;
}

Window* Launcher::PictureOf(CoreQuayloItemRef inItem)
{
    const Tile* tile = FindTile(inItem);
    return tile ? fServer.windows.Find(tile->picture) : nullptr;
}

// The picture window belongs to no connection, and its flush redraws the bar. The tile must be in
// fTiles before ResetPicture, which looks it up through FindTile: with the list still empty,
// FindTile would add the application's tile again without end.
void Launcher::AddTile(CoreQuayloItemRef inItem, std::string inTitle)
{
    Window* picture = fServer.windows.Create(kDwSNullConnectionID, kDwSBufferedBackingType, kPictureBox);
    picture->flushHandler = [this] { Draw(); };
    fTiles.push_back({ inItem, picture->ID(), std::move(inTitle) });
    ResetPicture(inItem);
}

bool Launcher::ResetPicture(CoreQuayloItemRef inItem)
{
    const Window* picture = PictureOf(inItem);
    if (picture == nullptr)
        return false;
    // A minimised window's item is its window ID, so the item alone finds the window to draw. An
    // item that finds none gets the application tile.
    if (const Window* window = fServer.windows.Find(inItem)) {
        const LayerRef likeness = window->CreateLikeness();
        // The likeness is drawn into a surface of the window's own size first, and that is then
        // fitted into the square picture. Only the four members named here survive the assignment;
        // the others return to their defaults.
        const auto flat = Surface::Create(window->Bounds().Width(), window->Bounds().Height());
        *likeness = {
            .image = likeness->image, .shape = likeness->shape, .backed = likeness->backed, .backing = likeness->backing
        };
        likeness->Draw({ *flat }, flat->Bounds(), Now());

        const Canvas canvas(*picture->Buffer());
        canvas.Clear();
        canvas.DrawFitted(*flat, kPictureBox);
    } else {
        DrawApplicationTile(*picture->Buffer());
    }
    Draw();
    return true;
}

void Launcher::Minimize(Window& ioWindow, std::string inTitle)
{
    // Called for its side effect: FindTile makes the application's tile only while the list is
    // empty, so this must come before the window's own tile is added.
    FindTile(kApplicationItem);
    // A window that already has a tile keeps it, with its first title and picture.
    if (FindTile(ioWindow.ID()) == nullptr)
        AddTile(ioWindow.ID(), std::move(inTitle));
    fServer.windows.Order(ioWindow, kDwSOrderOut, nullptr);
    Rearrange(kCoreQuayloRectChangedItems);
}

bool Launcher::RemoveTile(CoreQuayloItemRef inItem)
{
    // The search bypasses FindTile, which could add the application's tile to an empty list.
    const auto tile = std::ranges::find(fTiles, inItem, &Tile::item);
    if (inItem == kApplicationItem || tile == fTiles.end())
        return false;
    // The ID is copied because erasing the tile invalidates the iterator.
    const DwSWindowID picture = tile->picture;
    fTiles.erase(tile);
    fServer.windows.Release(picture);
    Rearrange(kCoreQuayloRectChangedItems);
    return true;
}

// The distance from one tile's start to the next, which shrinks as tiles fill the edge. With 1000
// pixels and 20 tiles it is 994 / 20 = 49, giving a length of 20 * 49 + 6 = 986. It stays between
// 7, which leaves a tile one pixel, and 58, which gives it its full 52.
int Launcher::Pitch() const
{
    const PixelBox screen = fServer.screen.Bounds();
    const int room = (orientation == kCoreQuayloOrientationBottom ? screen.Width() : screen.Height()) - kPadding;
    return std::clamp(room / std::max<int>(fTiles.size(), 1), kPadding + 1, kTileSide + kPadding);
}

int Launcher::Length() const
{
    return std::max<int>(fTiles.size(), 1) * Pitch() + kPadding;
}

// On a 1000 by 800 screen with its origin at 0, a centred bottom shelf of one tile is 64 long, so
// it starts at (1000 - 64) / 2 = 468 and covers 468 to 532 across and 732 to 796 down.
PixelBox Launcher::Place(int inStart, int inLength, int inNear, int inFar) const
{
    const PixelBox screen = fServer.screen.Bounds();
    const int spare = (orientation == kCoreQuayloOrientationBottom ? screen.Width() : screen.Height()) - Length();
    const int start = inStart
        + (pinning == kCoreQuayloPinningStart      ? 0
                : pinning == kCoreQuayloPinningEnd ? spare
                                                   : spare / 2);
    if (orientation == kCoreQuayloOrientationLeft)
        return { inNear, start, inFar, start + inLength };
    if (orientation == kCoreQuayloOrientationRight)
        return { screen.right - inFar, start, screen.right - inNear, start + inLength };
    return { start, screen.bottom - inFar, start + inLength, screen.bottom - inNear };
}

PixelBox Launcher::ShelfBox() const
{
    return Place(0, Length(), kEdgeGap, kThickness);
}

PixelBox Launcher::ReservedBox() const
{
    return Place(0, Length(), 0, hidesItself ? kHiddenThickness : kThickness);
}

// The tile's index comes from its address, so inTile must be an element of fTiles and not a copy.
// At full pitch the third tile starts 6 + 2 * 58 = 122 pixels along the shelf.
PixelBox Launcher::BoxOf(const Tile& inTile) const
{
    return Place(kPadding + int(&inTile - fTiles.data()) * Pitch(), Pitch() - kPadding, kEdgeGap + kPadding,
        kThickness - kPadding);
}

void Launcher::Rearrange(CoreQuayloRectChangedReason inReason)
{
    // A bar that hides itself still shows while there is a minimised window to give back or the
    // application is hidden.
    const bool shows = !hidesItself || fTiles.size() > 1 || fServer.process.IsHidden();
    fMenu.reset();
    fServer.screen.Remove(*fLayer);
    if (shows) {
        FindTile(kApplicationItem);
        // The layer is larger than the shelf so that titles have somewhere to be drawn, but is
        // clipped to the screen.
        const PixelBox area = ShelfBox().Outset(kTitleRoom).Intersection(fServer.screen.Bounds());
        fLayer->level = DwWindowLevelForKey(kDwQuayloWindowLevelKey);
        fLayer->image = Surface::Create(std::max(area.Width(), 0), std::max(area.Height(), 0));
        fLayer->shape = fLayer->image->Bounds();
        fLayer->PlaceAt(area.left, area.top);
        fServer.screen.Insert(fLayer, kDwSOrderAbove);
        fHovered.reset();
        Draw();
    }

    // Nobody needs to hear of a hidden bar's strip growing longer.
    const bool isNews = !hidesItself || inReason != kCoreQuayloRectChangedItems;
    // An empty fAnnouncedBox differs from every box, so the first news is told. When isNews is
    // false the exchange is skipped, and the box last announced stays the one that later changes
    // are compared with.
    if (isNews && std::exchange(fAnnouncedBox, ReservedBox()) != ReservedBox()) {
        fLastReason = inReason;
        Tell(kCoreQuayloMessageRectChanged, kApplicationItem);
    }
}

void Launcher::Draw()
{
    // Rearrange gives the layer its image before inserting it, so a layer that the screen holds
    // has one to draw on.
    if (!fServer.screen.Holds(*fLayer))
        return;
    const Canvas canvas(*fLayer->image);
    canvas.Clear();
    // After this shift the boxes below can be used in screen coordinates.
    Cairo::cairo_translate(canvas, fLayer->fromScreen.tx, fLayer->fromScreen.ty);
    DrawShelf(canvas, ShelfBox());
    for (const Tile& tile : fTiles) {
        // An empty fHovered equals no item, not even the application's 0.
        const bool isHovered = tile.item == fHovered;
        if (const Window* picture = fServer.windows.Find(tile.picture))
            canvas.DrawFitted(*picture->Buffer(), BoxOf(tile).Outset(isHovered && magnifies ? kMagnification : 0));
        if (isHovered)
            DrawTitle(canvas, tile);
    }
    fServer.screen.Invalidate(*fLayer);
}

void Launcher::DrawTitle(const Canvas& inCanvas, const Tile& inTile) const
{
    const std::string& title = inTile.item == kApplicationItem ? fServer.process.Name() : inTile.title;
    // The tile's box ends 6 pixels inside the shelf, so an outset of 14 puts the label 8 beyond
    // it, clear of a magnified tile. With the label's limit of 220 - 8 = 212, a title beside the
    // shelf ends within kTitleRoom.
    const PixelBox tile = BoxOf(inTile).Outset(kPadding + kMagnification);
    PixelBox label = MeasureLabel(inCanvas, title, kTitleRoom - kMagnification);
    if (orientation == kCoreQuayloOrientationBottom)
        label = label.Offset((tile.left + tile.right - label.Width()) / 2, tile.top - label.Height());
    else
        label = label.Offset(orientation == kCoreQuayloOrientationLeft ? tile.right : tile.left - label.Width(),
            (tile.top + tile.bottom - label.Height()) / 2);
    if (!title.empty())
        DrawLabel(inCanvas, title, label);
}

bool Launcher::Contains(DwPoint inPoint) const
{
    return fServer.screen.Holds(*fLayer) && BoxContains(ShelfBox(), inPoint);
}

std::optional<CoreQuayloItemRef> Launcher::ItemAt(DwPoint inPoint) const
{
    for (const Tile& tile : fTiles) {
        // Half the padding on each side makes neighbours meet: at full pitch the first two tiles
        // take 3 to 61 and 61 to 119, leaving no dead strip between them.
        if (BoxContains(BoxOf(tile).Outset(kPadding / 2), inPoint) && Contains(inPoint))
            return tile.item;
    }
    return std::nullopt;
}

void Launcher::PointerMoved()
{
    if (fMenu)
        fMenu->Highlight(fMenu->EntryAt(fServer.input.Pointer()));
    // While a menu is open no tile counts as hovered, so no title shows.
    const auto item = fMenu ? std::nullopt : ItemAt(fServer.input.Pointer());
    if (std::exchange(fHovered, item) != item)
        Draw();
}

void Launcher::OpenMenu(CoreQuayloItemRef inItem, std::vector<TileMenu::Entry> inEntries)
{
    // The tile is looked up again because it may have gone while the entries were being fetched.
    if (const Tile* tile = FindTile(inItem); tile != nullptr && !inEntries.empty())
        fMenu.emplace(fServer.screen, inItem, std::move(inEntries), BoxOf(*tile));
    PointerMoved();
}

// Needs an open menu. A click outside its entries just closes it.
void Launcher::ChooseFromMenu(DwPoint inPoint)
{
    if (const TileMenu::Entry* entry = fMenu->EntryAt(inPoint)) {
        // Item and message are captured by value, since the menu that holds them is reset below.
        fServer.RunOnMainLoop([item = fMenu->Item(), message = entry->message]() mutable {
            CoreQuayloSendClientMessage(kCoreQuayloMessageDoMenuCommand, item, &message);
        });
    }
    fMenu.reset();
}

void Launcher::Click(DwPoint inPoint, bool inWantsMenu)
{
    const auto item = ItemAt(inPoint);
    if (fMenu)
        ChooseFromMenu(inPoint);
    else if (item && inWantsMenu)
        fServer.RunOnMainLoop([item] {
            // The entries are fetched before LockedServer is called, and the menu is then opened
            // through the server that it returns.
            auto entries = TileMenu::FetchEntries(*item);
            LockedServer()->launcher.OpenMenu(*item, std::move(entries));
        });
    else if (item == kApplicationItem)
        fServer.process.BringToFront();
    else if (item)
        Tell(kCoreQuayloMessageSelectItem, *item);
}

void Launcher::Tell(CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem)
{
    // Without a client nothing is queued.
    if (client != nullptr)
        fServer.RunOnMainLoop([=] { CoreQuayloSendClientMessage(inMessage, inItem, nullptr); });
}

}
