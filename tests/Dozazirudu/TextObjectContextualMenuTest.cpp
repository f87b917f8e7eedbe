// A text object's contextual menu: a control-click shows it instead of moving the selection, an object without
// one lets the click go on, and a compositing object shows it where its client says the mouse is.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Support/Desk.h"

#include <gtest/gtest.h>

#include <Platform/SketchaPorts.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Windows.h>

#include <cstdlib>
#include <string_view>

namespace {

// Three tests send a control-click to an object in a shown window and look at two results: how
// many menus are open while the menu tracks, and where the selection stands afterwards. The
// fixture leaves the caret at the start of the text, away from where the click lands, so that a
// moved selection shows. What must happen while a menu is open is queued on the desk before the
// call that opens it, since that call returns only once the Escape key has closed the menu.
constexpr RUVCommandEventSupportOptions kEditCommands =
    kRUVSupportEditCommandProcessing | kRUVSupportEditCommandUpdating;
constexpr std::u16string_view kText = u"alpha beta gamma";
// "alpha " takes offsets 0 to 5, so 7 is the caret place between the "b" and the "e" of "beta".
constexpr RUVOffset kInBeta = 7;

void SetText(RUVObject inObject)
{
    ASSERT_EQ(RUVSetData(inObject, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
}

std::pair<RUVOffset, RUVOffset> Selection(RUVObject inObject)
{
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    return { start, end };
}

struct ContextualMenuFixture : ::testing::Test {
    void SetUp() override
    {
        const Rect bounds { 100, 100, 300, 500 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ShowWindow(fWindow);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        SetText(fObject);
        ASSERT_EQ(RUVSetSelection(fObject, 0, 0), noErr);
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    /// A mouse-down inside "beta", in global coordinates.
    EventRecord ClickInBeta(EventModifiers inModifiers) const
    {
        // The offset's point lies at the top of its line, so two pixels are added to put the click
        // within the line. LocalToGlobal converts by the current port, which is why the window's
        // port is made current first.
        Point where {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, kInBeta, &where), noErr);
        where.v = static_cast<SInt16>(where.v + 2);
        CPortSwitch port(GetWindowPort(fWindow));
        LocalToGlobal(&where);
        EventRecord record {};
        record.what = mouseDown;
        record.where = where;
        record.modifiers = inModifiers;
        return record;
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

}

TEST_F(ContextualMenuFixture, AControlClickShowsTheMenuAndTheClickStopsThere)
{
    ASSERT_EQ(RUVSetCommandEventSupport(fObject, kEditCommands), noErr);
    const EventRecord click = ClickInBeta(controlKey);
    ItemCount open = 0;
    // The menu is counted from inside its tracking; after RUVClick returns it is gone, as the last
    // check shows.
    fDesk.Then([&] { open = _CountOpenMenus(); }).Key(kVirtualKeyEscape);
    fDesk.Run([&] { RUVClick(fObject, &click); });
    EXPECT_EQ(open, 1u);
    // Without spell checking the menu is for the selection, which stays.
    EXPECT_EQ(Selection(fObject), std::make_pair(RUVOffset { 0 }, RUVOffset { 0 }));
    EXPECT_EQ(_CountOpenMenus(), 0u);
}

TEST_F(ContextualMenuFixture, WithoutAMenuTheControlClickMovesTheCaret)
{
    const EventRecord click = ClickInBeta(controlKey);
    // Command event support was not turned on here, so the object has no menu to show and answers
    // false; RUVClick then treats the same event as a plain click.
    EXPECT_FALSE(fObject->fDozazirudu->DisplayContextualMenu(click.where));
    RUVClick(fObject, &click);
    EXPECT_EQ(Selection(fObject), std::make_pair(kInBeta, kInBeta));
}

TEST_F(ContextualMenuFixture, ACompositingObjectShowsTheMenuWhereItsClientSaysTheMouseIs)
{
    // The two points lie far apart, so the menu's place tells which one was used. A Point gives
    // its vertical coordinate first.
    static constexpr Point kClientMouse { 150, 220 };
    static constexpr Point kGivenPoint { 420, 640 };
    RUVObject object = nullptr;
    ASSERT_EQ(
        RUVNewObject(nullptr, fWindow, nullptr, kRUVDoCompositingMask, 0, 0, 0, &object, nullptr, nullptr), noErr);
    SetText(object);
    ASSERT_EQ(RUVSetCommandEventSupport(object, kEditCommands), noErr);
    RUVRegisterMouseLocationProc(
        object,
        [](Boolean, Point, PxRefCon inRefCon) {
            RUVSetMouseLocation(reinterpret_cast<RUVObject>(inRefCon), kClientMouse);
        },
        reinterpret_cast<PxRefCon>(object));
    Rect shown {};
    fDesk.Then([&] { GetMenuItemBounds(_GetIndOpenMenu(0), 0, &shown); }).Key(kVirtualKeyEscape);
    Boolean wasShown = false;
    fDesk.Run([&] { wasShown = object->fDozazirudu->DisplayContextualMenu(kGivenPoint); });
    EXPECT_TRUE(wasShown);
    // Item 0 must start within four pixels of (150, 220), which a menu shown at the given point
    // could not do.
    EXPECT_LE(std::abs(shown.top - kClientMouse.v), 4);
    EXPECT_LE(std::abs(shown.left - kClientMouse.h), 4);
    RUVDeleteObject(object);
}
