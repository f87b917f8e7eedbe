// The menu of a launcher tile.

#include "WindowServer/TileMenu.h"

#include "WindowServer/Artwork.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"

#include <Platform/KyArray.h>

namespace WindowServer {

namespace {

// Lays out, draws and hit-tests a pop-up menu on a screen layer of its own. FetchEntries turns the
// application's answer into entries, and the constructor sizes the layer to them, draws it and
// inserts it. RowOf is the one source of row positions for both drawing and hit-testing, so the
// two agree. Entries are identified by address, which works because the list is const for the
// menu's life.
constexpr int kRowHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kMargin = 5;
constexpr int kNarrowest = 120;
constexpr int kWidest = 400;
constexpr int kGapToTile = 10;
constexpr KyIndex kMostEntries = 64;
constexpr ShadowStyle kShadow { 4, 0.6f, 0, 3, true };
constexpr Color kPaper { 0.97, 0.97, 0.98 }, kInk { 0.1, 0.1, 0.12 }, kFaintInk { 0, 0, 0, 0.3 },
    kHighlight { 0.2, 0.45, 0.85 };

int HeightOf(const TileMenu::Entry& inEntry)
{
    return inEntry.name.empty() ? kSeparatorHeight : kRowHeight;
}

}

std::vector<TileMenu::Entry> TileMenu::FetchEntries(CoreQuayloItemRef inItem)
{
    Ref<KyArrayRef> items;
    CoreQuayloSendClientMessage(
        inItem == Launcher::kApplicationItem ? kCoreQuayloMessageGetApplicationMenu : kCoreQuayloMessageGetItemMenu,
        inItem, items.Out());

    std::vector<Entry> entries;
    // Without an array the loop does not run and the menu has no entries; those past the 64th are
    // dropped.
    for (KyIndex index = 0; items && index < std::min(KyArrayGetCount(items), kMostEntries); ++index) {
        const KyTypeRef item = KyArrayGetValueAtIndex(items, index);
        const std::string name = TextOf(ValueIn(item, KYSTR("name")));
        const CoreQuayloDoMenuCommandMessage message { UInt32(NumberIn(item, KYSTR("command"))),
            OSType(NumberIn(item, KYSTR("tag"))), 0, inItem };
        // An entry counts as enabled unless its value is exactly kKyBooleanFalse, and one without
        // a name never does.
        entries.push_back({ name, message, !name.empty() && ValueIn(item, KYSTR("enabled")) != kKyBooleanFalse });
    }
    return entries;
}

TileMenu::TileMenu(Screen& ioScreen, CoreQuayloItemRef inItem, std::vector<Entry> inEntries, const PixelBox& inTile)
    : fScreen(ioScreen)
    , fItem(inItem)
    , fEntries(std::move(inEntries))
    , fWidth(kNarrowest)
{
    // Measuring needs a canvas before the size of the real image is known.
    const auto scratch = Surface::Create(1, 1);
    int height = 2 * kMargin;
    for (const Entry& entry : fEntries) {
        fWidth = std::max(fWidth, MeasureLabel(Canvas(*scratch), entry.name, kWidest).Width());
        height += HeightOf(entry);
    }
    fLayer->level = DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey);
    fLayer->image = Surface::Create(fWidth, height);
    fLayer->shape = fLayer->image->Bounds();
    fLayer->shadowStyle = kShadow;
    // Moves the menu left if it would pass the right edge, and stops it at the top. Three names
    // and a separator are 10 + 66 + 9 = 85 high, so a tile at 700 puts the top at 605.
    fLayer->PlaceAt(
        std::min(inTile.left, fScreen.Bounds().right - fWidth), std::max(inTile.top - kGapToTile - height, 0));
    Draw();
    fScreen.Insert(fLayer, kDwSOrderAbove);
}

// The entry must be an element of fEntries, since the walk ends only at its address. The first
// named row spans 5 to 27.
PixelBox TileMenu::RowOf(const Entry& inEntry) const
{
    int top = kMargin;
    for (const Entry* above = fEntries.data(); above != &inEntry; ++above)
        top += HeightOf(*above);
    return { 0, top, fWidth, top + HeightOf(inEntry) };
}

const TileMenu::Entry* TileMenu::EntryAt(DwPoint inScreenPoint) const
{
    for (const Entry& entry : fEntries) {
        if (entry.isEnabled && BoxContains(RowOf(entry), fLayer->FromScreen(inScreenPoint)))
            return &entry;
    }
    return nullptr;
}

// Takes an entry of this menu, or null to clear the highlight, and repaints only on a change.
void TileMenu::Highlight(const Entry* inEntry)
{
    if (std::exchange(fHighlighted, inEntry) != inEntry)
        Draw();
}

void TileMenu::Draw()
{
    const Canvas canvas(*fLayer->image);
    canvas.Clear();
    canvas.AddRoundedBox(fLayer->image->Bounds(), kMargin);
    canvas.SetColor(kPaper);
    Cairo::cairo_fill(canvas);
    for (const Entry& entry : fEntries) {
        const PixelBox row = RowOf(entry);
        const int middle = row.top + row.Height() / 2;
        if (entry.name.empty())
            canvas.Fill(PixelBox { row.left, middle, row.right, middle + 1 }, kFaintInk);
        else if (&entry == fHighlighted)
            canvas.Fill(row, kHighlight);
        DrawLabelText(canvas, entry.name, row, &entry == fHighlighted ? kWhite : entry.isEnabled ? kInk : kFaintInk);
    }
    // The image was changed in place, so the screen has to be told to show it.
    fScreen.Invalidate(*fLayer);
}

}
