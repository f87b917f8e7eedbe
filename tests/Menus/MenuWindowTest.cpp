// Where on the screen a menu may go, and the window that it opens in.
#include "Menus/TrackingFixture.h"

#include "Foundation/FailingAllocations.h"

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuData.h"
#include "Menus/Source/MenuWindows.h"
#include "Menus/Source/OpenMenus.h"
#include "Support/PortFixture.h"

namespace {

class MenuWindowTest : public TrackingFixture {
protected:
    MenuWindowTest()
        : TrackingFixture(Drawn::kByProcedure)
    {
    }

    /// The menu's window while it is open at a point.
    CGrafPtr PortWhenOpenAt(MenuRef inMenu, Point inWhere)
    {
        CGrafPtr port = nullptr;
        fDesk.Then([&] { port = GetMenuData(inMenu)->GetPort(); }).Key(kVirtualKeyEscape);
        TrackPopUp(inMenu, inWhere);
        return port;
    }
};

// A submenu that its definition draws goes to the right of its parent while it fits there with 8 pixels to spare,
// else to the left, else against the left of the room, and as high as its row while the room lets it.
TEST_F(MenuWindowTest, ADefinitionDrawnSubmenuGoesWhereTheRoomLetsIt)
{
    constexpr double kSubmenuDelay = 0.2;
    constexpr SInt16 kMargin = 8, kFar = 2000, kShift = 10;
    Rect room { 0, 0, kFar, kFar };
    const auto give = [](EventHandlerCallRef, EventRef inEvent, void* inRoom) -> OSStatus {
        return SetEventParameter(inEvent, kEventParamAvailableBounds, typeSkRectangle, sizeof(Rect), inRoom);
    };
    const EventTypeSpec ask { kEventClassMenu, kEventMenuGetPositioningBounds };
    Owned<EventHandlerRef, RemoveEventHandler> handlers[2];
    for (int which = 0; which < 2; ++which)
        InstallEventHandler(
            GetMenuEventTarget(which == 0 ? fPopUp : fSubmenu), give, 1, &ask, &room, handlers[which].Out());
    Rect parent {}, row {}, submenu {};
    const auto openIn = [&](const Rect& inRoom) {
        room = inRoom;
        submenu = {};
        // The pointer is still where the last case left it: it comes to the row again.
        MoveToItem(fPopUp, kOpen);
        MoveToItem(fPopUp, kRecent)
            .Wait(kSubmenuDelay)
            .Then([&] {
                parent = Bounds(fPopUp);
                row = Bounds(fPopUp, kRecent);
                submenu = Bounds(fSubmenu);
            })
            .Key(kVirtualKeyEscape);
        TrackPopUp(fPopUp);
        return submenu;
    };
    openIn(room);
    ASSERT_FALSE(EmptyRect(&submenu));
    const SInt16 width = submenu.right - submenu.left, height = submenu.bottom - submenu.top;
    EXPECT_EQ(submenu.left, parent.right);
    EXPECT_EQ(submenu.top, row.top);
    const struct {
        const char* what;
        Rect room;
        SInt16 left;
    } sides[] = {
        { "right, just fitting", { 0, 0, kFar, SInt16(parent.right + width + kMargin) }, parent.right },
        { "left, a pixel short on the right", { 0, 0, kFar, SInt16(parent.right + width + kMargin - 1) },
            SInt16(parent.left - width) },
        { "against the room's left, fitting on neither side",
            { 0, SInt16(parent.left - width - kMargin + 1), kFar, SInt16(parent.right + width + kMargin - 1) },
            SInt16(parent.left - width + 1) },
    };
    for (const auto& side : sides) {
        const Rect placed = openIn(side.room);
        EXPECT_EQ(placed.left, side.left) << side.what;
        EXPECT_EQ(placed.top, row.top) << side.what;
        EXPECT_EQ(placed.right - placed.left, width) << side.what;
    }
    // The menu's frame keeps a few pixels of its own inside the room, above and below.
    const Rect lowered = openIn({ SInt16(row.top + kShift), 0, kFar, kFar });
    EXPECT_GE(lowered.top, row.top + kShift);
    EXPECT_LT(lowered.top, row.top + kShift + kMargin);
    const Rect raised = openIn({ 0, 0, SInt16(row.top + height - kShift), kFar });
    EXPECT_LE(raised.bottom, row.top + height - kShift);
    EXPECT_GT(raised.bottom, row.top + height - kShift - kMargin);
    EXPECT_EQ(raised.bottom - raised.top, height);
}

// Below a submenu that opened to the left, the next one goes on to the left while it fits with 8 pixels to spare, else
// to the right, else against the right of the room.
TEST_F(MenuWindowTest, ADefinitionDrawnSubmenuBelowOneThatOpenedLeftGoesOnLeft)
{
    constexpr double kSubmenuDelay = 0.2;
    constexpr SInt16 kMargin = 8, kFar = 2000, kRow = 2;
    const MenuRef deeper = MakeTitled("", "x;y", kSubmenuID + 1);
    SetMenuItemHierarchicalMenu(fSubmenu, kRow, deeper);
    Rect room {};
    const auto give = [](EventHandlerCallRef, EventRef inEvent, void* inRoom) -> OSStatus {
        return SetEventParameter(inEvent, kEventParamAvailableBounds, typeSkRectangle, sizeof(Rect), inRoom);
    };
    const EventTypeSpec ask { kEventClassMenu, kEventMenuGetPositioningBounds };
    std::vector<Owned<EventHandlerRef, RemoveEventHandler>> handlers(3);
    const MenuRef asking[] = { fPopUp, fSubmenu, deeper };
    for (size_t which = 0; which < handlers.size(); ++which)
        InstallEventHandler(GetMenuEventTarget(asking[which]), give, 1, &ask, &room, handlers[which].Out());
    Rect parent {}, middle {}, placed {};
    const auto openIn = [&](const Rect& inRoom) {
        room = inRoom;
        placed = middle = {};
        MoveToItem(fPopUp, kOpen);
        MoveToItem(fPopUp, kRecent).Wait(kSubmenuDelay);
        MoveToItem(fSubmenu, kRow)
            .Wait(kSubmenuDelay)
            .Then([&] {
                parent = Bounds(fPopUp);
                middle = Bounds(fSubmenu);
                placed = Bounds(deeper);
            })
            .Key(kVirtualKeyEscape);
        TrackPopUp(fPopUp);
    };
    // The room is a pixel short for the middle menu on the right of the pop-up, so it opens to the left.
    openIn({ 0, 0, kFar, kFar });
    ASSERT_FALSE(EmptyRect(&parent));
    const SInt16 width = parent.right - parent.left;
    const auto shortOnTheRight = SInt16(parent.right + width + kMargin - 1);
    openIn({ 0, 0, kFar, shortOnTheRight });
    ASSERT_EQ(middle.right, parent.left) << "the middle menu opened to the left";
    const struct {
        const char* what;
        SInt16 roomLeft, roomRight, left;
    } cases[] = {
        { "left, fitting", 0, shortOnTheRight, SInt16(middle.left - width) },
        { "right, a pixel short on the left", SInt16(middle.left - width - kMargin + 1), shortOnTheRight,
            middle.right },
        { "against the room's right, fitting on neither side", SInt16(middle.left - width - kMargin + 1),
            SInt16(middle.right + width + kMargin - 1), SInt16(middle.right - 1) },
    };
    for (const auto& c : cases) {
        openIn({ 0, c.roomLeft, kFar, c.roomRight });
        EXPECT_EQ(placed.left, c.left) << c.what;
        EXPECT_EQ(placed.right - placed.left, width) << c.what;
    }
    SetMenuItemHierarchicalMenu(fSubmenu, kRow, nullptr);
}

// A pull-down that its definition draws hangs below its title, moved left as far as it has to be to keep 8 pixels from
// the screen's right edge.
TEST_F(MenuWindowTest, ADefinitionDrawnPullDownKeepsEightPixelsFromTheScreensRightEdge)
{
    constexpr double kLongPress = 0.5;
    constexpr SInt16 kMargin = 8;
    static SInt16 sWidth = 0;
    const auto wideRows = [](SInt16 inMessage, MenuRef inMenu, Rect* ioRect, Point inWhere, SInt16* ioItem) {
        RowsProcedure(inMessage, inMenu, ioRect, inWhere, ioItem);
        if (inMessage == kMenuSizeMsg && sWidth != 0)
            SetMenuWidth(inMenu, sWidth);
    };
    const MenuDefSpec spec { kMenuDefProcPtr, { wideRows } };
    SetMenuDefinition(fEdit, &spec);
    const auto openWithWidth = [&](SInt16 inWidth) {
        sWidth = inWidth;
        InvalidateMenuSize(fEdit);
        Rect shown {};
        fDesk.Press(Title(fEdit))
            .Wait(kLongPress)
            .Then([&] { shown = Bounds(fEdit); })
            .Key(kVirtualKeyEscape)
            .Release();
        TrackBar();
        return shown;
    };
    const Rect natural = openWithWidth(0);
    ASSERT_FALSE(EmptyRect(&natural));
    const SInt16 right = (*GetMainDevice())->gdRect.right;
    const SInt16 fitting = right - natural.left - kMargin;
    const struct {
        SInt16 width, left;
    } cases[] = { { fitting, natural.left }, { SInt16(fitting + 1), SInt16(natural.left - 1) },
        { SInt16(fitting + 100), SInt16(natural.left - 100) } };
    for (const auto& c : cases) {
        const Rect shown = openWithWidth(c.width);
        EXPECT_EQ(shown.left, c.left) << c.width;
        EXPECT_EQ(shown.top, natural.top) << c.width;
        EXPECT_EQ(shown.right - shown.left, c.width) << c.width;
    }
}

TEST_F(MenuWindowTest, PositioningBoundsLeaveTheBarToMenusThatOpenBelowIt)
{
    constexpr SInt16 kInset = 6;
    const Rect screen = (*GetMainDevice())->gdRect;
    const auto bar = SInt16(GetMBarHeightInPixels());
    ASSERT_GT(bar, 0);
    const struct {
        ThemeMenuType type;
        bool barShown;
        SInt16 top;
    } cases[] = {
        { kThemeMenuTypePullDown, true, bar },
        { kThemeMenuTypePopUp, true, kInset },
        { kThemeMenuTypeHierarchical, true, SInt16(bar + kInset) },
        { kThemeMenuTypePullDown, false, kInset },
        { kThemeMenuTypeHierarchical, false, kInset },
    };
    for (const auto& row : cases) {
        row.barShown ? ShowMenuBar() : HideMenuBar();
        Rect bounds {};
        GetAvailableMenuPositioningBounds(GetMainDevice(), row.type, false, &bounds);
        // A launcher bar along the bottom may take its own room there.
        EXPECT_EQ(bounds.top, screen.top + row.top) << row.type << (row.barShown ? " with" : " without") << " the bar";
        EXPECT_EQ(bounds.left, screen.left + kInset);
        EXPECT_EQ(bounds.right, screen.right - kInset);
        EXPECT_LE(bounds.bottom, screen.bottom - kInset);
        // Leaving out the menu's frame only narrows the room.
        Rect inside {};
        GetAvailableMenuPositioningBounds(GetMainDevice(), row.type, true, &inside);
        Rect both {};
        SectRect(&inside, &bounds, &both);
        EXPECT_TRUE(EqualRect(&both, &inside)) << row.type;
    }
    ShowMenuBar();
}

TEST_F(MenuWindowTest, DefinitionDrawnMenuKeepsItsWindowOnlyWhereItOpenedBefore)
{
    const CGrafPtr first = PortWhenOpenAt(fPopUp, kSpot);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PortWhenOpenAt(fPopUp, kSpot), first);
    const Point elsewhere { SInt16(kSpot.v + 40), SInt16(kSpot.h + 60) };
    EXPECT_NE(PortWhenOpenAt(fPopUp, elsewhere), first);
}

TEST_F(MenuWindowTest, ADisabledMenuOpensAsItsTypeMadeInactive)
{
    const ThemeMenuType type = GetMenuTypeAndActivation(fPopUp);
    EXPECT_EQ(type & kThemeMenuTypeInactive, 0u);
    DisableMenuItem(fPopUp, 0);
    EXPECT_EQ(GetMenuTypeAndActivation(fPopUp), type | kThemeMenuTypeInactive);
    EnableMenuItem(fPopUp, 0);
}

TEST_F(MenuWindowTest, AMenuThatGetsNoWindowIsNotRecordedAsOpen)
{
    constexpr std::size_t kMostAllocations = 1 << 14;
    constexpr Rect kMenuRect { 100, 100, 160, 200 };
    FailingAllocations::LoadTheUnwinder();
    MenuData* const menu = GetMenuData(fEdit);
    ASSERT_EQ(menu->GetPort(), nullptr);
    // While the pop-up is tracked, the other menu opens as its submenu would.
    const auto openWhileShort = [&](FailingRun& ioRun) {
        GrafPtr port = nullptr;
        // The calls that open menus answer an exception as memFullErr.
        const OSStatus status = ioRun.During([&] {
            try {
                return PrepareMenuWindow(menu, kMenuRect, &port);
            } catch (const std::bad_alloc&) {
                return OSStatus { memFullErr };
            }
        });
        // An open menu with nothing on the screen would keep the tracking waiting on it.
        if (status != noErr) {
            EXPECT_EQ(FindMBEntry(menu), nullptr) << status << " after " << ioRun.Allowed();
            return;
        }
        EXPECT_NE(port, nullptr) << "after " << ioRun.Allowed();
        EXPECT_NE(FindMBEntry(menu), nullptr) << "after " << ioRun.Allowed();
        CloseMenuWindow(menu, true);
    };
    fDesk
        .Then([&] {
            SweepFailingAllocations("opening a menu", kMostAllocations, openWhileShort,
                FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
        })
        .Key(kVirtualKeyEscape);
    TrackPopUp(fPopUp, kSpot);
}

// A definition that does not draw with the theme gets a box framed in black with a one-pixel shadow below and to the
// right, filled with the menu's own colour entry, else the bar's, else left white.
TEST_F(MenuWindowTest, AClassicDefinitionsMenuIsAFramedBoxWithAShadowInItsColourEntrysBackground)
{
    constexpr UInt32 kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
    constexpr RGBColor kRedRGB { 0xFFFF, 0, 0 }, kGreenRGB { 0, 0xFFFF, 0 }, kBlueRGB { 0, 0, 0xFFFF };
    constexpr SInt16 kInside = 10;
    const struct {
        const char* what;
        std::vector<MCEntry> entries;
        UInt32 inside;
    } cases[] = {
        { "no entries", {}, kWhite },
        { "the menu's own", { { kPopUpID, 0, kBlueRGB, kBlueRGB, kBlueRGB, kRedRGB, 0 } }, kRed },
        { "the bar's", { { 0, 0, kBlueRGB, kGreenRGB, kBlueRGB, kBlueRGB, 0 } }, kGreen },
    };
    for (const auto& c : cases) {
        DeleteMCEntries(kMCAnyMenu, kMCAnyItem);
        SetMCEntries(static_cast<SInt16>(c.entries.size()), c.entries.data());
        fDesk.MoveTo(kNowhere)
            .Then([&] {
                const Rect box = Bounds(fPopUp);
                const Point separator { SInt16(box.top + kRowHeight + kRowHeight / 2), SInt16(box.left + kInside) };
                EXPECT_EQ(Desk::Pixel(separator), c.inside) << c.what;
                for (const Point frame :
                    { Point { SInt16(box.top - 1), separator.h }, Point { box.bottom, separator.h },
                        Point { separator.v, SInt16(box.left - 1) }, Point { separator.v, box.right } })
                    EXPECT_EQ(Desk::Pixel(frame), kBlack) << c.what << " frame at " << frame.v << ", " << frame.h;
                for (const Point shadow :
                    { Point { SInt16(box.bottom + 1), separator.h }, Point { separator.v, SInt16(box.right + 1) } })
                    EXPECT_EQ(Desk::Pixel(shadow), kBlack) << c.what << " shadow at " << shadow.v << ", " << shadow.h;
                // The shadow starts a pixel in from the box's corners.
                for (const Point clear :
                    { Point { SInt16(box.bottom + 1), box.left }, Point { box.top, SInt16(box.right + 1) } })
                    EXPECT_NE(Desk::Pixel(clear), kBlack)
                        << c.what << " beside the shadow at " << clear.v << ", " << clear.h;
            })
            .Key(kVirtualKeyEscape);
        TrackPopUp(fPopUp);
    }
    DeleteMCEntries(kMCAnyMenu, kMCAnyItem);
}

using ViewMenuWindowTest = TrackingFixture;

TEST_F(ViewMenuWindowTest, TheWindowOfAnOpenMenuKeepsTheMouseFromItsOtherHandlers)
{
    std::vector<OSStatus> answers;
    fDesk.Then([&] {
        const WindowRef window = GetWindowFromPort(GetMenuData(fPopUp)->GetPort());
        ASSERT_NE(window, nullptr);
        for (const UInt32 kind :
            { kEventMouseDown, kEventMouseUp, kEventMouseMoved, kEventMouseDragged, kEventMouseWheelMoved }) {
            Owned<EventRef, ReleaseEvent> event;
            CreateEvent(nullptr, kEventClassMouse, kind, 0, kEventAttributeUserEvent, event.Out());
            const Point where = Middle(Bounds(fPopUp, kOpen));
            SetEventParameter(event, kEventParamMouseLocation, typeSkPoint, sizeof(where), &where);
            answers.push_back(SendEventToEventTarget(event, GetWindowEventTarget(window)));
        }
    });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    EXPECT_EQ(answers, std::vector<OSStatus>(5, paramErr));
}

}

TEST_F(MenuWindowTest, AScrolledImageMovesItsRowsAndColumnsAndKeepsItsEdges)
{
    // A menu's port covers its window.
    const PortTest::WindowPort buffered;
    ASSERT_TRUE(SkIsPortBuffered(buffered.port));
    MovePortTo(0, 0);
    PortSize(60, 50);
    SetPortVisibleRegion(buffered.port, OwnedRegion(BoundsOf(buffered.port.Get())));
    constexpr Rect kArea { 0, 0, 30, 40 };
    // Rows of 1 to 30 in red, and columns of 1 to 40 in blue.
    const auto paint = [&] {
        for (int v = kArea.top; v < kArea.bottom; ++v) {
            for (int h = kArea.left; h < kArea.right; ++h) {
                const RGBColor color { static_cast<UInt16>((v + 1) << 8), 0, static_cast<UInt16>((h + 1) << 8) };
                const Rect pixel = MakeRect(h, v, h + 1, v + 1);
                RGBForeColor(&color);
                PaintRect(&pixel);
            }
        }
        SkFlushPortBuffer(buffered.port, nullptr);
    };
    const auto rowAndColumnAt = [](int inH, int inV) {
        const UInt32 color = PortTest::ColorAt(inH, inV);
        return std::pair { static_cast<int>(color >> 16) - 1, static_cast<int>(color & 0xFF) - 1 };
    };
    const struct {
        SInt16 h;
        SInt16 v;
    } scrolls[] = { { 0, -5 }, { 0, 5 }, { -3, 0 }, { 4, -2 } };
    for (const auto& [dh, dv] : scrolls) {
        paint();
        ASSERT_EQ(ScrollMenuImage(fPopUp, &kArea, dh, dv, nullptr), noErr);
        for (int v = kArea.top; v < kArea.bottom; ++v) {
            for (int h = kArea.left; h < kArea.right; ++h) {
                const int fromV = v - dv, fromH = h - dh;
                const bool moved =
                    fromV >= kArea.top && fromV < kArea.bottom && fromH >= kArea.left && fromH < kArea.right;
                const std::pair<int, int> expected = moved ? std::pair { fromV, fromH } : std::pair { v, h };
                EXPECT_EQ(rowAndColumnAt(h, v), expected) << "by " << dh << ", " << dv << " at " << h << ", " << v;
            }
        }
    }
}

// A submenu drawn by views opens to the right of its parent while it fits; else on the side with more room, narrowed
// to that room when it fits on neither.
TEST_F(ViewMenuWindowTest, ASubmenuOpensOnTheSideWithMoreRoomNarrowedToIt)
{
    constexpr double kSubmenuDelay = 0.2;
    constexpr SInt16 kFar = 2000;
    Rect room { 0, 0, kFar, kFar };
    const auto give = [](EventHandlerCallRef, EventRef inEvent, void* inRoom) -> OSStatus {
        return SetEventParameter(inEvent, kEventParamAvailableBounds, typeSkRectangle, sizeof(Rect), inRoom);
    };
    const EventTypeSpec ask { kEventClassMenu, kEventMenuGetPositioningBounds };
    Owned<EventHandlerRef, RemoveEventHandler> handlers[2];
    for (int which = 0; which < 2; ++which)
        InstallEventHandler(
            GetMenuEventTarget(which == 0 ? fPopUp : fSubmenu), give, 1, &ask, &room, handlers[which].Out());
    Rect parent {}, submenu {};
    const auto openIn = [&](const Rect& inRoom) {
        room = inRoom;
        submenu = {};
        MoveToItem(fPopUp, kOpen);
        MoveToItem(fPopUp, kRecent)
            .Wait(kSubmenuDelay)
            .Then([&] {
                parent = Bounds(fPopUp);
                submenu = Bounds(fSubmenu);
            })
            .Key(kVirtualKeyEscape);
        TrackPopUp(fPopUp);
        return submenu;
    };
    openIn(room);
    ASSERT_FALSE(EmptyRect(&submenu));
    const SInt16 width = submenu.right - submenu.left;
    EXPECT_EQ(submenu.left, parent.right);
    const struct {
        const char* what;
        SInt16 roomLeft, roomRight;
        SInt16 left, right;
    } cases[] = {
        { "right, just fitting", 0, SInt16(parent.right + width), parent.right, SInt16(parent.right + width) },
        { "left, a pixel short on the right", 0, SInt16(parent.right + width - 1), SInt16(parent.left - width),
            parent.left },
        { "right and narrowed, with more room there than on the left", SInt16(parent.left - width + 10),
            SInt16(parent.right + width - 1), parent.right, SInt16(parent.right + width - 1) },
        { "left and narrowed, with more room there than on the right", SInt16(parent.left - width + 2),
            SInt16(parent.right + width - 3), SInt16(parent.left - width + 2), parent.left },
    };
    ASSERT_GT(parent.left, width) << "the parent leaves room on its left";
    for (const auto& c : cases) {
        const Rect placed = openIn({ 0, c.roomLeft, kFar, c.roomRight });
        EXPECT_EQ(placed.left, c.left) << c.what;
        EXPECT_EQ(placed.right, c.right) << c.what;
    }
}

// A submenu that the side of its parent's opening leaves too little room for opens on the other side, and goes on in
// that direction; one taller than the room takes the room's whole height from its top.
TEST_F(ViewMenuWindowTest, ASubmenuSwitchesSidesWhereItsParentsSideHasNoRoomAndKeepsToTheRoomsHeight)
{
    constexpr double kSubmenuDelay = 0.2;
    constexpr SInt16 kFar = 2000;
    const MenuRef deeper = MakeTitled("", "Alpha;Beta", kSubmenuID + 1);
    SetMenuItemHierarchicalMenu(fSubmenu, 1, deeper);
    Rect room { 0, 0, kFar, kFar };
    const auto give = [](EventHandlerCallRef, EventRef inEvent, void* inRoom) -> OSStatus {
        return SetEventParameter(inEvent, kEventParamAvailableBounds, typeSkRectangle, sizeof(Rect), inRoom);
    };
    const EventTypeSpec ask { kEventClassMenu, kEventMenuGetPositioningBounds };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(fPopUp), give, 1, &ask, &room, handler.Out());

    const auto frameOf = [](MenuRef inMenu) {
        Rect frame {};
        GetWindowBounds(GetWindowFromPort(GetMenuData(inMenu)->GetPort()), kWindowStructureRgn, &frame);
        return frame;
    };
    struct Placed {
        Rect parent, parentFrame, submenu, submenuFrame, deeper;
        MenuDirection submenuDirection, deeperDirection;
    } placed {};
    const auto open = [&](bool inDeeper) {
        placed = {};
        MoveToItem(fPopUp, kOpen);
        MoveToItem(fPopUp, kRecent).Wait(kSubmenuDelay);
        if (inDeeper)
            MoveToItem(fSubmenu, 1).Wait(kSubmenuDelay);
        fDesk
            .Then([&] {
                placed.parent = Bounds(fPopUp);
                placed.parentFrame = frameOf(fPopUp);
                placed.submenu = Bounds(fSubmenu);
                placed.submenuFrame = frameOf(fSubmenu);
                placed.submenuDirection = _GetOpenMenuDirection(fSubmenu);
                if (inDeeper) {
                    placed.deeper = Bounds(deeper);
                    placed.deeperDirection = _GetOpenMenuDirection(deeper);
                }
            })
            .Key(kVirtualKeyEscape);
        TrackPopUp(fPopUp);
    };
    open(false);
    const Rect parent = placed.parent, parentFrame = placed.parentFrame;
    const SInt16 width = placed.submenu.right - placed.submenu.left;
    const SInt16 height = placed.submenuFrame.bottom - placed.submenuFrame.top;
    ASSERT_GT(parent.left, width + 10) << "the parent leaves room on its left";

    // The submenu is a pixel short on the right and opens left, with 10 pixels to spare; the deeper one then has
    // those 10 on the left, more on the right, and opens right.
    room = { 0, SInt16(parent.left - width - 10), kFar, SInt16(parent.right + width - 1) };
    open(true);
    EXPECT_EQ(placed.submenu.right, parent.left);
    EXPECT_EQ(placed.submenuDirection, kPxMenuLeftDirection);
    EXPECT_EQ(placed.deeper.left, placed.submenu.right);
    EXPECT_EQ(placed.deeperDirection, kPxMenuRightDirection);

    // A room no taller than the parent, whose separator makes it shorter than the submenu.
    room = { parentFrame.top, 0, parentFrame.bottom, kFar };
    ASSERT_LT(parentFrame.bottom - parentFrame.top, height);
    open(false);
    EXPECT_EQ(placed.submenuFrame.top, room.top);
    EXPECT_EQ(placed.submenuFrame.bottom, room.bottom);
}
