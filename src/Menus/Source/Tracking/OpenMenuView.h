// What tracking keeps on the view of an open menu, and how it scrolls that view.
#pragma once

#include "Menus/Source/Tracking/TrackingInternal.h"

/// It lives as long as the menu does.
struct OpenMenuHandlerData {
    MenuSelectData* menuSelectData = nullptr; ///< The session that last opened the menu, which may be over.
    MenuData* menuData = nullptr;
    Ref<PxViewRef> view;
    bool ignoreFocusChange = false;
    bool scrollAllowed = false;
    UInt32 scrollArrowEntered = 0; ///< When the mouse came into the window but not the items, in ticks.
    UInt32 scrollStart = 0;
    OwnedEventTimer scrollTimer;
    // No tracking area is kept: the scroll timer and an event observer follow the mouse without area events.
    OwnedEventHandler scrollHandler;
    OwnedEventHandler focusHandler;
};

/// Null for a view that has never been opened.
OpenMenuHandlerData* GetItemViewOpenMenuData(PxViewRef inView);
OSStatus EnsureOpenMenuHandlers(MenuSelectData& ioData, MenuData* inMenu, PxViewRef inView);

/// Whether a change of the view's focus is kept from the selection. Returns what held before.
bool SetViewFocusChangeIgnored(PxViewRef inView, bool inIgnore);

struct MenuScrollInfo {
    explicit MenuScrollInfo(PxViewRef inView)
    {
        PX_VERIFY(_PxViewGetScrollingInfo(inView, &imageSize, &viewSize, &lineSize, &origin));
    }

    float MaxOrigin() const { return std::max(imageSize.height - viewSize.height, 0.0f); }

    PxSize imageSize {};
    PxSize viewSize {};
    PxSize lineSize {};
    PxPoint origin {};
};

/// Grows the window as far as the screen allows, and scrolls by the rest. True when the items moved in the view.
bool ScrollOpenMenu(const MenuSelectData& inData, MenuData* inMenu, float inOriginY);

/// Only the innermost menu scrolls, and has the mouse: this moves that role to or from it.
void SendScrollingStatusEvent(MenuSelectData& ioData, MenuData* inMenu, bool inBecomeScrollable);
OSStatus AutoScrollHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inHandlerData);
