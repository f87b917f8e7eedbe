// All windows of the server.

#include "WindowServer/WindowList.h"

#include "Support/ScopeGuard.h"
#include "WindowServer/Server.h"

#include <ranges>

namespace WindowServer {

// Windows live in a map by ID, while their stacking order is read from the screen's layers, which
// lookups walk from the front, finding each layer's window in the map. Changes of order go through
// Order, which also keeps the launcher's tiles and the menu bar's backstop in step. The group
// operations find members by the parent IDs in the windows' options.
Window* WindowList::Create(DwSConnectionID inOwner, DwSBackingType inBacking, const Region& inOutline)
{
    const DwSWindowID id = ++fLastID;
    // A map never moves its elements, so a pointer to a window holds until that window is erased.
    Window& window = fWindows.try_emplace(id, fServer.screen, id, inOwner, inBacking).first->second;
    // A window too large for its shape, or short of memory for it, is not kept.
    ScopeExit forget([&] { fWindows.erase(id); });
    if (!window.Reshape(inOutline, kDwSWindowNoSaveWeighting))
        return nullptr;
    // The guard is still armed here, so a throw also takes the new window out of the map.
    fServer.screen.ReserveLayers(fWindows.size());
    forget.Dismiss();
    return &window;
}

void WindowList::Release(DwSWindowID inWindow)
{
    fServer.launcher.RemoveTile(inWindow);
    fWindows.erase(inWindow);
    // This must follow the erase: MenuBarHeight then finds no bar and falls back on the reserved
    // height.
    if (inWindow == menuBar)
        UpdateBackstop();
    fServer.input.UpdateTracking();
}

void WindowList::ReleaseAllOf(DwSConnectionID inOwner)
{
    // Release erases from the map, which would break a loop running over it, so the IDs are
    // gathered first.
    std::vector<DwSWindowID> owned;
    for (const auto& [id, window] : fWindows) {
        if (window.Owner() == inOwner)
            owned.push_back(id);
    }
    for (const DwSWindowID id : owned)
        Release(id);
}

Window* WindowList::Find(DwSWindowID inWindow)
{
    const auto found = fWindows.find(inWindow);
    return found != fWindows.end() ? &found->second : nullptr;
}

std::vector<Window*> WindowList::OnScreen()
{
    std::vector<Window*> windows;
    for (const LayerRef& layer : fServer.screen.Layers() | std::views::reverse) {
        if (Window* window = Find(layer->window))
            windows.push_back(window);
    }
    return windows;
}

Window* WindowList::At(DwPoint inPoint, const Window* inStart, bool inSkipStart)
{
    // With windows A, B, C from the front and B as the start, A is passed over, B is tested unless
    // skipped, then C. A start that is off screen would never be met, so the search begins at
    // once.
    bool isSearching = inStart == nullptr || !inStart->IsOrderedIn();
    for (const LayerRef& layer : fServer.screen.Layers() | std::views::reverse) {
        if (isSearching && fServer.launcher.IsHitIn(*layer, inPoint))
            return nullptr;
        Window* window = Find(layer->window);
        if (window == nullptr)
            continue;
        isSearching |= window == inStart;
        if (isSearching && !(inSkipStart && window == inStart) && window->TakesClickAt(inPoint))
            return window;
    }
    return nullptr;
}

void WindowList::Order(Window& ioWindow, DwSOrderOp inOp, const Window* inOther)
{
    const bool wasOrderedIn = ioWindow.IsOrderedIn();
    ioWindow.Order(inOp, inOther);
    if (inOp != kDwSOrderOut)
        fServer.launcher.RemoveTile(ioWindow.ID());
    // Only a change between in and out counts; restacking a visible bar notifies nobody.
    if (ioWindow.ID() == menuBar && wasOrderedIn != ioWindow.IsOrderedIn()) {
        UpdateBackstop();
        fServer.RunOnMainLoop(
            [=] { Notify(wasOrderedIn ? kDwSNotificationMenuBarHidden : kDwSNotificationMenuBarShown); });
    }
}

void WindowList::OrderWithGroup(Window& ioWindow, DwSOrderOp inOp, const Window* inOther)
{
    Order(ioWindow, inOp, inOther);
    for (auto& [id, child] : fWindows) {
        // A child that is out stays out; one that is in goes out with its parent or takes its own
        // side of it.
        if (child.options.orderingParent == ioWindow.ID() && child.IsOrderedIn())
            Order(child, inOp == kDwSOrderOut ? inOp : child.options.orderingSide, &ioWindow);
    }
}

std::vector<Window*> WindowList::MovementGroupOf(Window& inWindow)
{
    std::vector<Window*> group { &inWindow };
    // The group grows during the loop, hence the index. Each window names one movement parent, so
    // only the starting window could be reached twice, and it is excluded.
    for (size_t index = 0; index < group.size(); ++index) {
        for (auto& [id, child] : fWindows) {
            if (child.options.movementParent == group[index]->ID() && &child != &inWindow)
                group.push_back(&child);
        }
    }
    return group;
}

void WindowList::MoveWithGroup(Window& ioWindow, int inX, int inY)
{
    // Read before the loop, which moves this window too. Going from (100, 50) to (130, 40) shifts
    // each member by 30 and -10.
    const PixelBox from = ioWindow.Bounds();
    for (Window* member : MovementGroupOf(ioWindow))
        member->MoveBy(inX - from.left, inY - from.top);
}

Window* WindowList::NextInCycle(const Window& inFrom, bool inForward)
{
    std::vector<Window*> ring;
    for (auto& [id, window] : fWindows) {
        const bool takesPart = window.IsOrderedIn() && !window.options.ignoresCycle && !window.options.ignoredAsFront;
        // The starting window joins even if it takes no part, so that it has a place to count
        // from.
        if (&window == &inFrom || (takesPart && window.Owner() == inFrom.Owner() && id != menuBar))
            ring.push_back(&window);
    }
    if (ring.size() < 2)
        return nullptr;
    const size_t index = std::ranges::find(ring, &inFrom) - ring.begin();
    // Adding the size less one steps back without going below zero: from index 0 of 3, (0 + 2) % 3
    // gives 2.
    return ring[(index + (inForward ? 1 : ring.size() - 1)) % ring.size()];
}

void WindowList::ProcessActivationChanged(bool inIsFront)
{
    // Each window goes to the front of its new level, so going from the back keeps their order.
    const std::vector<Window*> windows = OnScreen();
    for (Window* window : windows | std::views::reverse) {
        if (const auto& levels = window->options.activeAndInactiveLevels; levels && levels->first != levels->second)
            window->SetLevel(inIsFront ? levels->first : levels->second);
    }
    for (auto& [id, window] : fWindows)
        window.SetHidden(window.options.hidesInBackground && !inIsFront);
}

int WindowList::MenuBarHeight()
{
    const Window* bar = Find(menuBar);
    // A reserved height other than 0 wins over the bar's own; with neither, the result is 0.
    return reservedMenuBarHeight == 0 && bar && bar->IsOrderedIn() ? bar->Bounds().bottom : reservedMenuBarHeight;
}

void WindowList::UpdateBackstop()
{
    Screen& screen = fServer.screen;
    // Taken out first in every case, so the return below leaves no backstop, and its level and
    // shape change only while it is out.
    screen.Remove(*fBackstop);
    if (!showsBackstop || MenuBarHeight() <= 0)
        return;
    fBackstop->level = DwWindowLevelForKey(kDwBackstopMenuLevelKey);
    fBackstop->shape = fBackstop->backed = PixelBox { 0, 0, screen.Bounds().right, MenuBarHeight() };
    screen.Insert(fBackstop, kDwSOrderAbove);
}

}
