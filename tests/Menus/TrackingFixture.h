// A bar of two menus, a pop-up and a submenu, and a log of what tracking tells the application.
#pragma once

#include "Menus/MenuFixture.h"
#include "Support/BarTracking.h"

#include <Platform/Platform.h>

#include <map>

// Builds the menus that a test tracks, drives the mouse over them and records the events that come
// back. The constructor fills the bar, installs Listen on the application target and runs fDesk
// once. A test then queues moves, clicks and ExpectOpen checks on fDesk, and starts tracking with
// TrackBar or TrackPopUp. Meanwhile Listen appends to fLog, sets fReason and calls fOnMenuEvent.
// Drawn chooses whether the menus keep the definition they were made with or get RowsProcedure, so
// the same steps can be tried against both.
enum class Drawn {
    kByView,
    kByProcedure
};

class TrackingFixture : public MenuFixture {
protected:
    enum : MenuID {
        kFileID = 200,
        kEditID,
        kPopUpID,
        kSubmenuID
    };
    enum : MenuItemIndex {
        // Indices start at 1 and follow the item strings of fFile and fPopUp: the disabled Off is
        // 3, Recent with its submenu is 4, Save is 5. A change to those strings has to be matched
        // here.
        kOpen = 1,
        kSeparator,
        kDisabled,
        kRecent,
        kSave,
        kPrint
    };
    static constexpr MenuCommand kSaveCommand = 'tsav';
    // A Point lists v before h: 200 down, 300 across.
    static constexpr Point kSpot { 200, 300 };
    static constexpr Point kNowhere { 500, 700 };
    static constexpr SInt16 kRowHeight = 20;
    static constexpr SInt16 kRowWidth = 120;

    explicit TrackingFixture(Drawn inDrawn = Drawn::kByView)
        : fDrawn(inDrawn)
    {
        for (const MenuRef menu : { fFile, fPopUp }) {
            SetMenuItemCommandID(menu, kSave, kSaveCommand);
            SetMenuItemHierarchicalMenu(menu, kRecent, fSubmenu);
        }
        // A beforeID of 0 inserts after the menus already in the bar, so File stands before Edit.
        InsertMenu(fFile, 0);
        InsertMenu(fEdit, 0);
        DrawMenuBar();
        // Each menu kind listed here needs an entry in the names map of Listen, whose at() throws
        // for a kind it lacks.
        const EventTypeSpec types[] = { { kEventClassMenu, kEventMenuBeginTracking },
            { kEventClassMenu, kEventMenuEndTracking }, { kEventClassMenu, kEventMenuPopulate },
            { kEventClassMenu, kEventMenuOpening }, { kEventClassMenu, kEventMenuEnableItems },
            { kEventClassMenu, kEventMenuTargetItem }, { kEventClassMenu, kEventMenuClosed },
            { kEventClassMenu, kEventMenuChangeTrackingMode }, { kEventClassCommand, kEventCommandProcess } };
        InstallEventHandler(GetApplicationEventTarget(), Listen, std::size(types), types, this, fHandler.Out());
        fDesk.Run();
    }

    MenuRef MakeTitled(std::string_view inTitle, std::string_view inItems, MenuID inMenuID)
    {
        const MenuRef menu = Make(inItems, inMenuID);
        SetMenuTitle(menu, Counted(inTitle));
        if (const MenuDefSpec spec { kMenuDefProcPtr, { RowsProcedure } }; fDrawn == Drawn::kByProcedure)
            SetMenuDefinition(menu, &spec);
        return menu;
    }

    static Point Middle(const Rect& inRect)
    {
        return { SInt16((inRect.top + inRect.bottom) / 2), SInt16((inRect.left + inRect.right) / 2) };
    }

    static Point Title(MenuRef inMenu)
    {
        Rect bounds {};
        _GetMenuTitleBounds(nullptr, inMenu, &bounds);
        return Middle(bounds);
    }

    static Rect Bounds(MenuRef inMenu, MenuItemIndex inItem = 0) { return Read(GetMenuItemBounds, inMenu, inItem); }

    /// Of the innermost menu for null.
    static MenuItemIndex Selected(MenuRef inMenu = nullptr)
    {
        // Zeroed first, so a call that writes nothing reads as item 0, no selection.
        MenuTrackingData data {};
        GetMenuTrackingData(inMenu, &data);
        return data.itemSelected;
    }

    // The menu goes in the high word and the item in the low one: menu 200 and item 5 give 200 *
    // 65536 + 5 = 13107205.
    static SInt32 Result(MenuID inMenuID, MenuItemIndex inItem) { return inMenuID << 16 | inItem; }

    /// Adds a move to a point that is known only once the menus are open.
    Desk& MoveToFound(std::function<Point()> inWhere)
    {
        // The step holds its own copy of inWhere, as it runs after this call has returned. It asks
        // inWhere once per coordinate, so both answers must agree.
        return fDesk.Then([inWhere] { DwSInjectMouseMove({ float(inWhere().h), float(inWhere().v) }); });
    }

    Desk& MoveToItem(MenuRef inMenu, MenuItemIndex inItem)
    {
        return MoveToFound([=] { return Middle(Bounds(inMenu, inItem)); });
    }

    Desk& ClickInPlace()
    {
        return fDesk.Then([] { DwSInjectMouseButton(Desk::kLeft, true, 1); }).Release();
    }

    Desk& ExpectOpen(std::vector<MenuRef> inMenus, MenuItemIndex inSelected)
    {
        // The number is taken when the check is queued, not when it runs, so a failure at check 2
        // means the second ExpectOpen call of the test.
        return fDesk.Then([=, step = ++fChecks] {
            std::vector<MenuRef> open;
            for (ItemCount depth = 0; depth < _CountOpenMenus(); ++depth)
                open.push_back(_GetIndOpenMenu(depth));
            EXPECT_EQ(open, inMenus) << "check " << step;
            EXPECT_EQ(Selected(), inSelected) << "check " << step;
        });
    }

    SInt32 TrackBar() { return TrackBarFromPress(fDesk); }

    SInt32 TrackPopUp(MenuRef inMenu, Point inWhere = kSpot, SInt16 inItem = 0)
    {
        // Neither 0, for nothing chosen, nor a pair as made by Result, so -1 shows that the select
        // call did not run.
        SInt32 result = -1;
        fDesk.Run([&] { result = PopUpMenuSelect(inMenu, inWhere.v, inWhere.h, inItem); });
        return result;
    }

    Desk fDesk;
    // Has to stay above the menus: members are initialised in declaration order, and MakeTitled
    // reads fDrawn for each of them.
    const Drawn fDrawn;
    const MenuRef fFile = MakeTitled("File", "Open;-;(Off;Recent;Save/S;Print", kFileID);
    const MenuRef fEdit = MakeTitled("Edit", "Cut;Copy", kEditID);
    const MenuRef fPopUp = MakeTitled("", "Open;-;(Off;Recent;Save/S;Print", kPopUpID);
    const MenuRef fSubmenu = MakeTitled("", "One;Two;Three;Four;Five;Six", kSubmenuID);
    Texts fLog;
    UInt32 fReason = 0;
    bool fHandlesCommands = false;
    // May be empty. Listen calls it after logging the event and setting fReason, so it can read
    // both.
    std::function<void(UInt32 inKind)> fOnMenuEvent;

private:
    template<typename T>
    static T Parameter(EventRef inEvent, EventParamName inName)
    {
        T value {};
        EventParamType type = 0;
        // Asks for the parameter's own type, then reads it as that type, so no coercion is
        // requested. A missing parameter gives a zeroed T.
        if (GetEventParameter(inEvent, inName, typeWildCard, &type, 0, nullptr, nullptr) == noErr)
            GetEventParameter(inEvent, inName, type, nullptr, sizeof(T), nullptr, &value);
        return value;
    }

    static OSStatus Listen(EventHandlerCallRef, EventRef inEvent, void* inTest)
    {
        auto& test = *static_cast<TrackingFixture*>(inTest);
        if (GetEventClass(inEvent) == kEventClassCommand) {
            test.fLog.push_back(
                Parameter<PxCommand>(inEvent, kEventParamDirectObject).commandID == kSaveCommand ? "save" : "command");
            return test.fHandlesCommands ? noErr : OSStatus { eventNotHandledErr };
        }
        const UInt32 kind = GetEventKind(inEvent);
        const std::string id = std::to_string(GetMenuID(Parameter<MenuRef>(inEvent, kEventParamDirectObject)));
        const bool isShowing = Parameter<UInt32>(inEvent, kEventParamMenuContext)
            & (kMenuContextMenuBarTracking | kMenuContextPopUpTracking);
        const std::map<UInt32, std::string> names { { kEventMenuBeginTracking, "begin" },
            { kEventMenuEndTracking, "end" }, { kEventMenuPopulate, "populate " + id },
            { kEventMenuOpening, "opening " + id }, { kEventMenuEnableItems, "enable " + id },
            { kEventMenuClosed, "closed " + id }, { kEventMenuChangeTrackingMode, "mode" },
            { kEventMenuTargetItem,
                "target " + std::to_string(Parameter<UInt16>(inEvent, kEventParamMenuItemIndex)) } };
        if (!isShowing)
            return eventNotHandledErr;
        test.fLog.push_back(names.at(kind));
        if (kind == kEventMenuEndTracking)
            test.fReason = Parameter<UInt32>(inEvent, kEventParamMenuDismissed);
        if (test.fOnMenuEvent)
            test.fOnMenuEvent(kind);
        // Logging must not consume the event, so it goes on to other handlers.
        return eventNotHandledErr;
    }

    static Rect Row(const Rect& inMenu, MenuItemIndex inItem)
    {
        // With the menu's top at 100, item 5 spans 180 to 200. Item 0 would give a row above the
        // menu, so callers rule it out.
        return { SInt16(inMenu.top + (inItem - 1) * kRowHeight), inMenu.left, SInt16(inMenu.top + inItem * kRowHeight),
            inMenu.right };
    }

    /// A menu of blank rows, of which the selected one is inverted.
protected:
    /// Draws the items as rows of a fixed size, and measures the menu by them.
    static void RowsProcedure(SInt16 inMessage, MenuRef inMenu, Rect* ioRect, Point inWhere, SInt16* ioItem)
    {
        const auto height = SInt16(CountMenuItems(inMenu) * kRowHeight);
        // For the pop-up message h is read as the top and v as the left, and ioItem brings in the
        // item to place at the point and takes out the menu's top. Item 5 at h 200 gives 200 - 4 *
        // 20 = 120, which puts row 5 at 200; items 0 and 1 leave the top at 200.
        if (inMessage == kMenuSizeMsg) {
            SetMenuWidth(inMenu, kRowWidth);
            SetMenuHeight(inMenu, height);
        } else if (inMessage == kMenuPopUpMsg) {
            *ioItem = SInt16(inWhere.h - std::max(*ioItem - 1, 0) * kRowHeight);
            *ioRect = { *ioItem, inWhere.v, SInt16(*ioItem + height), SInt16(inWhere.v + kRowWidth) };
        } else if (inMessage == kMenuCalcItemMsg) {
            *ioRect = { 0, 0, kRowHeight, kRowWidth };
        } else if (inMessage == kMenuFindItemMsg) {
            MenuTrackingData& data = reinterpret_cast<MenuDefTrackingData*>(ioItem)->trackingData;
            // A point 45 below the top gives 45 / 20 + 1 = 3. PtInRect leaves out the bottom edge,
            // so the last row is not overrun.
            data.itemUnderMouse = PtInRect(inWhere, ioRect) ? (inWhere.v - ioRect->top) / kRowHeight + 1 : 0;
            // Over the disabled item 3 the item under the mouse is 3 but the selected one is 0.
            data.itemSelected = IsMenuItemEnabled(inMenu, data.itemUnderMouse) ? data.itemUnderMouse : 0;
            data.itemRect = data.itemUnderMouse != 0 ? Row(*ioRect, data.itemUnderMouse) : Rect {};
        } else if (inMessage == kMenuHiliteItemMsg) {
            const auto& change = *reinterpret_cast<MenuDefHiliteData*>(ioItem);
            // Inverting twice restores a row, so the previous item turns plain as the new one
            // turns dark. Either may be 0, for no item.
            for (const MenuItemIndex item : { change.previousItem, change.newItem }) {
                if (const Rect row = Row(*ioRect, item); item != 0)
                    InvertRect(&row);
            }
        }
    }

private:
    Owned<EventHandlerRef, RemoveEventHandler> fHandler;
    int fChecks = 0;
};
