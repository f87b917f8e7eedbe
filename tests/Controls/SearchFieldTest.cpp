// The search field: its geometry in each size, the events of its icons, its descriptive text, its attributes and
// its archive.

#include "Foundation/FailingAllocations.h"
#include "InputTest.h"

#include "Controls/Definitions/Text/UnicodeDualIconTextView.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/MenusPrivate.h>

namespace {

// With full keyboard access, Tab walks from 31 through the edit text part to 30, and the reverse
// walk goes the other way.
constexpr ControlPartCode kSearchPart = 31, kCancelPart = 30;
constexpr float kWidth = 200;
constexpr OptionBits kBoth = kPxSearchFieldAttributesCancel | kPxSearchFieldAttributesSearchIcon;
// Rect lists top, left, bottom, right, so the area is 22 high and 200 wide. It must agree with
// kWidth and the height of 22 that Make uses, because the clicks and pixel reads are computed from
// it.
const Rect kFieldArea { 20, 20, 42, 220 };

// Tests build a field with Make, drive it through the desk or by direct calls, and read the
// outcome from fCounts, TextOf or pixels. The one menu belongs to the fixture, so a test must not
// release what Menu returns.
class SearchFieldTest : public InputTest {
protected:
    void TearDown() override
    {
        if (fMenu != nullptr)
            ReleaseMenu(fMenu);
        InputTest::TearDown();
    }

    // The menu is created on the first call and the same one is returned afterwards, so a test may
    // call this repeatedly and still be looking at one menu.
    MenuRef Menu()
    {
        if (fMenu == nullptr)
            CreateNewMenu(500, 0, &fMenu);
        return fMenu;
    }

    /// A field 200 wide, in the window at (20, 20) when asked.
    PxViewRef Make(OptionBits inAttributes, MenuRef inMenu, KyStringRef inText = nullptr, bool inShown = true)
    {
        const PxRect bounds { { 0, 0 }, { kWidth, 22 } };
        PxViewRef field = nullptr;
        // EXPECT is needed here because ASSERT returns without a value, which a function returning
        // a PxViewRef cannot do.
        EXPECT_EQ(PxSearchFieldCreate(&bounds, inAttributes, inMenu, inText, &field), noErr);
        // A field that is not shown has no parent view. The tests that ask for one release it
        // themselves with KyRelease.
        if (inShown) {
            EXPECT_EQ(PxViewAddSubview(fRoot, field), noErr);
            // The casts are required: brace initialisation refuses to narrow a short to a float
            // unless the value is a constant expression.
            const PxRect frame { { float(kFieldArea.left), float(kFieldArea.top) }, { kWidth, 22 } };
            PxViewSetFrame(field, &frame);
            SetControlVisibility(field, true, true);
        }
        return field;
    }

    // The cast's result is dereferenced unchecked, so pass only a view that really is a
    // PxDualIconTextView.
    static PxDualIconTextView& Dual(PxViewRef inField) { return *ViewCast<PxDualIconTextView>(inField); }

    /// A rectangle of the field relative to its bounds' origin.
    static PxRect Local(PxViewRef inField, PxRect inRect)
    {
        PxRect bounds {};
        PxViewGetBounds(inField, &bounds);
        // Subtracting the origin lets one set of expected numbers serve fields in the window and
        // fields outside it. Negative results are possible, since a part may reach beyond the
        // bounds.
        return { { inRect.origin.x - bounds.origin.x, inRect.origin.y - bounds.origin.y }, inRect.size };
    }

    static PxRect TextRect(PxViewRef inField)
    {
        PxRect text {};
        Dual(inField).GetTextFieldBounds(&text);
        return Local(inField, text);
    }

    /// Counts the search field events of each kind that reach the field, and takes them.
    void Count(PxViewRef inField)
    {
        static constexpr EventTypeSpec kTypes[] = { { kEventClassSearchField, kEventSearchFieldCancelClicked },
            { kEventClassSearchField, kEventSearchFieldSearchClicked } };
        // The lambda captures nothing so that it can convert to a plain handler function; the
        // counters therefore arrive through inData.
        const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
            auto& counts = *static_cast<std::array<int, 3>*>(inData);
            ++counts[GetEventKind(inEvent)];
            // Returning noErr marks the event as handled, which keeps a click on the menu icon
            // from opening the menu in the tests that count.
            return noErr;
        };
        InstallEventHandler(GetControlEventTarget(inField), note, 2, kTypes, &fCounts, nullptr);
    }

    std::string TextOf(PxViewRef inField)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inField, kControlEditTextKyStringTag, &text), noErr);
        // A null string reads as "", so an empty field can be compared with an empty literal.
        const std::string result = text != nullptr ? ToStdString(text) : "";
        KyRelease(text);
        return result;
    }

    MenuRef fMenu = nullptr;
    // Indexed directly by event kind without a check, so a kind added to kTypes must be below the
    // array's size.
    std::array<int, 3> fCounts {};
};

TEST_F(SearchFieldTest, TheGeometryFollowsTheThemeInEachSize)
{
    // This field has the menu icon on the left and the cancel icon on the right, the widest pair
    // the test measures.
    const PxViewRef field = Make(kPxSearchFieldAttributesCancel, Menu());
    PxDualIconTextView& view = Dual(field);
    PxRect frame {}, left {}, right {}, total {};
    view.GetViewFrameBounds(&frame);
    view.GetLeftIconBounds(&left);
    view.GetRightIconBounds(&right);
    view.GetTotalBounds(&total);
    EXPECT_EQ(Local(field, frame), (PxRect { { 0, 0 }, { 200, 22 } }));
    // The text starts at 25, where the left icon ends, and stops at 25 + 152 = 177, one short of
    // the cancel icon at 178.
    EXPECT_EQ(TextRect(field), (PxRect { { 25, 3 }, { 152, 17 } }));
    EXPECT_EQ(Local(field, left), (PxRect { { 0, 0 }, { 25, 22 } }));
    EXPECT_EQ(Local(field, right), (PxRect { { 178, 0 }, { 22, 22 } }));
    // The total reaches 4 beyond the frame on every side: 200 + 4 + 4 = 208 wide and 22 + 4 + 4 =
    // 30 high.
    EXPECT_EQ(Local(field, total), (PxRect { { -4, -4 }, { 208, 30 } }));

    struct Case {
        OptionBits attributes;
        bool menu;
        PxRect text;
    };
    // The right edges show what the cancel icon costs: 20 + 157 = 177 with it, but 20 + 167 = 187
    // and 13 + 174 = 187 without it. The magnifying glass moves just the left edge, from 13 to 20.
    const Case cases[] = {
        { kBoth, false, { { 20, 3 }, { 157, 17 } } }, // a plain magnifying glass lets the text start 5 further left
        { 0, false, { { 13, 3 }, { 174, 17 } } },     // no icons: the plain insets
        { kPxSearchFieldAttributesSearchIcon, false, { { 20, 3 }, { 167, 17 } } },
    };
    for (const Case& c : cases) {
        const PxViewRef other = Make(c.attributes, c.menu ? Menu() : nullptr, nullptr, false);
        EXPECT_EQ(TextRect(other), c.text) << c.attributes;
        PxRect none {};
        if ((c.attributes & kPxSearchFieldAttributesCancel) == 0) {
            Dual(other).GetRightIconBounds(&none);
            EXPECT_TRUE(DwRectIsEmpty(none));
        }
        KyRelease(other);
    }

    // No new frame is set: the size tag alone takes the reported frame from 22 to 15 high and the
    // text from 17 to 11. Both rectangles must be fetched again, as the earlier copies do not
    // follow.
    EXPECT_EQ(SetViewData(field, kControlSizeTag, ControlSize { kControlSizeMini }), noErr);
    view.GetViewFrameBounds(&frame);
    EXPECT_EQ(frame.size.height, 15);
    const PxRect mini = TextRect(field);
    EXPECT_EQ(mini.origin.y, 2);
    EXPECT_EQ(mini.size.height, 11);
    // The large size must be refused, but the test leaves open which error says so.
    EXPECT_NE(SetViewData(field, kControlSizeTag, ControlSize { kControlSizeLarge }), noErr);
}

TEST_F(SearchFieldTest, TheIconsSendTheirEventsAndCancelLeavesTheText)
{
    const PxViewRef field = Make(kPxSearchFieldAttributesCancel, Menu(), nullptr);
    Count(field);
    // The text is set first so that there is something for the cancel icon to leave alone.
    SetViewData(field, kControlEditTextKyStringTag, KYSTR("query"));
    Settle();
    // The menu icon acts at mouse-down: the application's handler takes the event before the menu opens.
    fDesk.Click(At(kFieldArea.left + 10, kFieldArea.top + 10)).Run();
    EXPECT_EQ(fCounts[kEventSearchFieldSearchClicked], 1);
    // An offset of 190 falls in the cancel icon, which spans 178 to 200, just as the offset of 10
    // fell in the menu icon, which spans 0 to 25.
    fDesk.Click(At(kFieldArea.left + 190, kFieldArea.top + 10)).Run();
    EXPECT_EQ(fCounts[kEventSearchFieldCancelClicked], 1);
    EXPECT_EQ(TextOf(field), "query");

    // A plain magnifying glass acts only when released over it.
    const PxViewRef plain = Make(kPxSearchFieldAttributesSearchIcon, nullptr, nullptr, false);
    ControlPartCode hit = 0;
    // Both fields report into the same array, so the counts of the first must be cleared before
    // the second is watched.
    fCounts = {};
    Count(plain);
    // The plain field is not in the window and cannot be clicked, so the hit is delivered by a
    // direct call.
    EXPECT_EQ(Dual(plain).SimulateHitSelf(kSearchPart, 0, &hit), noErr);
    EXPECT_EQ(fCounts[kEventSearchFieldSearchClicked], 1);
    EXPECT_EQ(Dual(plain).GetLeftIconBehavior(), PxDualIconTextView::kMomentary);
    EXPECT_EQ(Dual(field).GetLeftIconBehavior(), PxDualIconTextView::kDisplayMenu);
    KyRelease(plain);
}

// Without a handler of the application, a click on the menu icon shows the menu; over a window as high as the menus
// themselves, the menu goes one level above that window while it is shown.
TEST_F(SearchFieldTest, TheMenuShowsAboveItsWindowWhateverItsLevel)
{
    Make(0, Menu());
    AppendMenuItemTextWithKyString(Menu(), KYSTR("Recent"), 0, 0, nullptr);
    // Read before the menu has been opened, as the baseline for the first opening and for the
    // check that the level is restored.
    const SInt32 ownLevel = _GetMenuWindowLevel(Menu());
    std::vector<SInt32> shownAt;
    static constexpr EventTypeSpec kOpening { kEventClassMenu, kEventMenuOpening };
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inLevels) -> OSStatus {
        // The level has to be read while the menu is opening, because it returns to its own value
        // once the menu is gone.
        static_cast<std::vector<SInt32>*>(inLevels)->push_back(
            _GetMenuWindowLevel(GetParamOrZero<MenuRef>(inEvent, kEventParamDirectObject)));
        // Cancelling from inside the opening event ends the tracking at once; otherwise the menu
        // would stay up waiting for input that the test does not send.
        _CancelMenuTracking(true);
        return noErr;
    };
    InstallEventHandler(GetMenuEventTarget(Menu()), note, 1, &kOpening, &shownAt, nullptr);
    Settle();
    const DwPoint onIcon = At(kFieldArea.left + 10, kFieldArea.top + 10);
    fDesk.Click(onIcon).Run();

    WindowGroupRef high = nullptr;
    ASSERT_EQ(CreateWindowGroup(0, &high), noErr);
    const SInt32 menuLevel = DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey);
    // With the window's group at the pop-up menu level, the menu's ordinary level would no longer
    // put it in front of the window.
    SetWindowGroupLevel(high, menuLevel);
    SetWindowGroup(fWindow, high);
    // A group may be promoted above the level it was given, to stay in front of the groups behind it.
    const SInt32 windowLevel = _GetWindowLevel(fWindow);
    EXPECT_GE(windowLevel, menuLevel);
    fDesk.Click(onIcon).Run();
    // The first entry comes from the click at the window's ordinary level, the second from the
    // raised window. Having exactly two entries also shows that each click opened the menu once.
    EXPECT_EQ(shownAt, (std::vector<SInt32> { ownLevel, windowLevel + 1 }));
    EXPECT_EQ(_GetMenuWindowLevel(Menu()), ownLevel) << "the menu's own level is back once it is gone";
    // The window moves back to the document group before the temporary group is released.
    SetWindowGroup(fWindow, GetWindowGroupOfClass(kDocumentWindowClass));
    ReleaseWindowGroup(high);
}

TEST_F(SearchFieldTest, TheDescriptiveTextShowsOnlyWhileEmptyAndUnfocused)
{
    const PxViewRef field = Make(kBoth, nullptr, KYSTR("Search here"));
    // Relative to the field this covers 25 to 175 across, inside the text area of 20 to 177, so
    // neither icon contributes pixels.
    const Rect text { 20, 45, 40, 195 };
    const auto described = Look(text);
    PxSearchFieldSetDescriptiveText(field, nullptr);
    const auto plain = Look(text);
    EXPECT_NE(described, plain);
    // Counts neutral pixels of middling brightness: 0x808080 qualifies, while black text at
    // 0x000000 and a white ground at 0xFFFFFF do not.
    const auto grey = std::count_if(described.begin(), described.end(), [](UInt32 inPixel) {
        const UInt32 red = (inPixel >> 16) & 0xFF, green = (inPixel >> 8) & 0xFF, blue = inPixel & 0xFF;
        return red == green && green == blue && red >= 0x70 && red < 0xF0;
    });
    EXPECT_GT(grey, 0);

    PxSearchFieldSetDescriptiveText(field, KYSTR("Search here"));
    // Once the field has text, setting or removing the description must not change a pixel, which
    // the two looks below compare.
    SetViewData(field, kControlEditTextKyStringTag, KYSTR("w"));
    const auto typed = Look(text);
    PxSearchFieldSetDescriptiveText(field, nullptr);
    EXPECT_EQ(Look(text), typed);
}

// Whatever the magnifying glass and its menu mark draw ends well before the first letter of the text.
TEST_F(SearchFieldTest, TheSearchIconLeavesRoomBeforeTheText)
{
    constexpr float kLeastGap = 4;
    constexpr int kPastTheFrame = 4; // the round cap's edge lies left of this, in the rows read
    // One channel below 0xC0 is enough, so a coloured pixel such as 0xFFFF80 counts as ink as well
    // as a dark one.
    const auto isInk = [](UInt32 inPixel) {
        return ((inPixel >> 16) & 0xFF) < 0xC0 || ((inPixel >> 8) & 0xFF) < 0xC0 || (inPixel & 0xFF) < 0xC0;
    };
    for (const ControlSize size : { kControlSizeNormal, kControlSizeSmall, kControlSizeMini }) {
        for (const bool menu : { true, false }) {
            const PxViewRef field = Make(kBoth, menu ? Menu() : nullptr);
            EXPECT_EQ(SetViewData(field, kControlSizeTag, size), noErr);
            PxRect frame {};
            Dual(field).GetViewFrameBounds(&frame);
            const PxRect text = TextRect(field);
            // The band runs from the field's left edge to the start of the text, over the text's
            // rows. At normal size with a menu it is 25 wide and 17 high, from (20, 23) in the
            // window.
            const Rect band { short(kFieldArea.top + text.origin.y), kFieldArea.left,
                short(kFieldArea.top + text.origin.y + text.size.height), short(kFieldArea.left + text.origin.x) };
            const auto pixels = Look(band);
            const int width = band.right - band.left;
            int lastInk = -1;
            for (size_t i = 0; i < pixels.size(); ++i) {
                // Pixels come row by row, so the remainder is the column: in a band 25 wide, index
                // 30 is column 5.
                const int x = int(i % width);
                if (x >= kPastTheFrame && isInk(pixels[i]))
                    lastInk = std::max(lastInk, x);
            }
            // Without this check an icon that drew nothing would leave lastInk at -1 and pass the
            // gap test below with ease.
            EXPECT_GE(lastInk, kPastTheFrame) << "size " << size << (menu ? " with a menu" : "");
            // lastInk is a column index, so the gap starts one past it. With the text at 25 and
            // the last ink in column 20, the gap is 25 - 21 = 4, the least accepted.
            EXPECT_GE(text.origin.x - (lastInk + 1), kLeastGap) << "size " << size << (menu ? " with a menu" : "");
            // The next field goes to the same place, so this one must be gone before its pixels
            // are read.
            DisposeControl(field);
        }
    }
}

// A toolbar lays a field out at the size that it asks for, which may leave no room between its icons.
TEST_F(SearchFieldTest, AFieldTooNarrowForItsTextDrawsWithoutAReport)
{
    // At a width of 200 the text gets 157, so the icons and insets take 43; a width of 30 would
    // leave the text -13.
    for (const float width : { 0.0f, 30.0f }) {
        // Created before the field so that it also catches reports made during creation and
        // layout.
        const ReportLog reports;
        const PxViewRef field = Make(kBoth, nullptr, KYSTR("Search here"));
        const PxRect frame { { float(kFieldArea.left), float(kFieldArea.top) }, { width, 22 } };
        PxViewSetFrame(field, &frame);
        Look(kFieldArea);
        reports.ExpectOnly({});
        DisposeControl(field);
    }
}

TEST_F(SearchFieldTest, TabVisitsTheIconsOnlyWithFullKeyboardAccessAndASpacePressesTheFocusedIcon)
{
    const PxViewRef field = Make(kBoth, nullptr);
    Count(field);
    const auto focus = [field] {
        // Starting from -1 tells a call that wrote nothing apart from one that answered
        // kControlNoPart.
        PxViewPartCode part = -1;
        PxViewGetFocusPart(field, &part);
        return part;
    };
    // Each walk ends with kControlNoPart, which leaves the field unfocused and ready for the next
    // case. A walk added here must end the same way.
    const struct {
        bool full;
        ControlFocusPart direction;
        std::vector<ControlPartCode> walk;
    } cases[] = {
        { false, kControlFocusNextPart, { kControlEditTextPart, kControlNoPart } },
        { false, kControlFocusPrevPart, { kControlEditTextPart, kControlNoPart } },
        { true, kControlFocusNextPart, { kSearchPart, kControlEditTextPart, kCancelPart, kControlNoPart } },
        { true, kControlFocusPrevPart, { kCancelPart, kControlEditTextPart, kSearchPart, kControlNoPart } },
    };
    for (const auto& c : cases) {
        _SetFullTabbingEnabled(c.full);
        std::vector<ControlPartCode> walk;
        for (size_t step = 0; step < c.walk.size(); ++step) {
            SetKeyboardFocus(fWindow, field, c.direction);
            walk.push_back(focus());
        }
        EXPECT_EQ(walk, c.walk) << "full " << c.full << ", direction " << c.direction;
    }

    // An icon asked for by its part takes the focus whatever the access; a space then presses it.
    _SetFullTabbingEnabled(false);
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, kSearchPart), noErr);
    ASSERT_EQ(focus(), kSearchPart);
    fDesk.Type(" ").Run();
    EXPECT_EQ(fCounts[kEventSearchFieldSearchClicked], 1);
    // The empty text shows that the space went to the icon and was not typed as well.
    EXPECT_EQ(TextOf(field), "");

    // In the text a space is typed, and Return selects the whole text.
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, kControlEditTextPart), noErr);
    fDesk.Type("a b").Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(TextOf(field), "a b");
    ControlEditTextSelectionRec selection {};
    GetControlData(field, kControlNoPart, kControlEditTextSelectionTag, sizeof selection, &selection, nullptr);
    // Three characters were typed, so a selection from 0 to 3 is the whole text.
    EXPECT_EQ(std::pair(selection.selStart, selection.selEnd), std::pair(SInt16(0), SInt16(3)));
    // The count is still 1: neither the typed space nor Return sent another search event.
    EXPECT_EQ(fCounts[kEventSearchFieldSearchClicked], 1);
}

TEST_F(SearchFieldTest, AFieldWithoutADrawingContextDrawsNothingAndSaysSo)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a context is made by the C allocator, which fails only without a sanitiser";
    const PxViewRef field = Make(kBoth, nullptr);
    GrafPtr port = nullptr;
    // The current port is saved because the world below changes it, and it is put back at the end.
    GetPort(&port);
    // Away from the window's port the field makes a context of its own, which memory is too short for.
    const PortTest::World world { 10, 10 };
    // The results are carried out of the block so that the expectations, which may allocate
    // themselves, run after the failing allocations have ended.
    bool reported = false;
    const char* label = nullptr;
    {
        FailingAllocations failing;
        failing.Watch("Plexa: context != NULL");
        Dual(field).DrawSelf(kControlNoPart, nullptr, nullptr);
        reported = failing.WatchedWasReported();
        label = failing.LastLabel();
    }
    EXPECT_TRUE(reported);
    EXPECT_STREQ(label, "CantCreateContext");
    SetGWorld(port, nullptr);
}

TEST_F(SearchFieldTest, TheAttributeCallsCheckTheirWordsAndTheView)
{
    const PxViewRef field = Make(kPxSearchFieldAttributesCancel, Menu());
    OptionBits attributes = 0;
    EXPECT_EQ(PxSearchFieldGetAttributes(field, &attributes), noErr);
    EXPECT_EQ(attributes, kBoth); // a menu is a search icon
    // An unknown bit is refused both in the word to set and in the word to clear, and the
    // attributes read below are unchanged by either attempt.
    EXPECT_EQ(PxSearchFieldChangeAttributes(field, 4, 0), paramErr);
    EXPECT_EQ(PxSearchFieldChangeAttributes(field, 0, 8), paramErr);
    EXPECT_EQ(PxSearchFieldGetAttributes(field, nullptr), paramErr);
    EXPECT_EQ(PxSearchFieldGetAttributes(field, &attributes), noErr);
    EXPECT_EQ(attributes, kBoth);

    // Taking the menu away also takes the search icon attribute that came with it, leaving just
    // the cancel icon.
    EXPECT_EQ(PxSearchFieldSetSearchMenu(field, nullptr), noErr);
    EXPECT_EQ(PxSearchFieldGetAttributes(field, &attributes), noErr);
    EXPECT_EQ(attributes, kPxSearchFieldAttributesCancel);
    // Starting from a real menu proves that the call wrote the null.
    MenuRef menu = Menu();
    EXPECT_EQ(PxSearchFieldGetSearchMenu(field, &menu), noErr);
    EXPECT_EQ(menu, nullptr);

    // Any other view is refused, and so is a missing out-parameter.
    KyStringRef text = KYSTR("x");
    EXPECT_EQ(PxSearchFieldGetAttributes(fRoot, &attributes), paramErr);
    EXPECT_EQ(PxSearchFieldCopyDescriptiveText(fRoot, &text), paramErr);
    EXPECT_EQ(PxSearchFieldSetDescriptiveText(nullptr, text), paramErr);
    EXPECT_EQ(PxSearchFieldGetSearchMenu(field, nullptr), paramErr);
    EXPECT_EQ(PxSearchFieldCreate(nullptr, 0, nullptr, nullptr, nullptr), paramErr);
}

TEST_F(SearchFieldTest, RemovingTheFocusedCancelIconClearsTheFocus)
{
    const PxViewRef field = Make(kBoth, nullptr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, kCancelPart), noErr);
    ControlRef focus = nullptr;
    GetKeyboardFocus(fWindow, &focus);
    EXPECT_EQ(focus, field);
    // The icon is removed while it holds the focus. The window must then have no focused control,
    // rather than a focus on a part that is gone or one moved to the text.
    EXPECT_EQ(PxSearchFieldChangeAttributes(field, 0, kPxSearchFieldAttributesCancel), noErr);
    GetKeyboardFocus(fWindow, &focus);
    EXPECT_EQ(focus, nullptr);
}

// The lock keeps the user's edits out, by command or key, while the program still sets the text.
TEST_F(SearchFieldTest, ALockedFieldTakesNoEditsFromTheUser)
{
    const PxViewRef field = Make(kBoth, nullptr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, kControlEditTextPart), noErr);
    Settle();
    // Typing, rather than setting the text, gives the undo command below an edit that it could
    // take back.
    fDesk.Type("abc").Run();
    ASSERT_EQ(TextOf(field), "abc");
    ClearCurrentScrap();
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    // One UTF-16 unit, two bytes, goes on the scrap so that a paste would visibly change the text.
    PutScrapFlavor(scrap, 'utxt', kScrapFlavorMaskNone, 2, u"x");
    const auto process = [field](UInt32 inCommand) {
        const PxCommand command { 0, inCommand };
        return NewEvent(kEventClassCommand, kEventCommandProcess)
            .With(kEventParamDirectObject, typePxCommand, command)
            .Send(GetControlEventTarget(field));
    };

    ASSERT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(true)), noErr);
    const UInt32 edits[] = { 'undo', kPxCommandCut, kPxCommandClear, kPxCommandPaste };
    for (const UInt32 edit : edits) {
        // The whole text is selected again before each command, because cut and clear with nothing
        // selected would leave it alone even in an unlocked field.
        EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 0, 3 }), noErr);
        process(edit);
        EXPECT_EQ(TextOf(field), "abc") << edit;
    }
    HandleControlKey(field, kVirtualKeyX, 'x', 0);
    EXPECT_EQ(TextOf(field), "abc");
    // The program's own change passes the lock, and "set" becomes the text that the last undo must
    // bring back.
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("set"))), noErr);
    EXPECT_EQ(TextOf(field), "set");

    // Unlocked, it is the user's again.
    ASSERT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(false)), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, kControlEditTextPart), noErr);
    Settle();
    fDesk.Type("d").Run();
    // The result is "d" and not "setd", so the typing replaced the whole text.
    EXPECT_EQ(TextOf(field), "d");
    EXPECT_EQ(process('undo'), noErr);
    EXPECT_EQ(TextOf(field), "set");
}

TEST_F(SearchFieldTest, AnArchiveKeepsTheAttributesMenuAndDescription)
{
    const PxViewRef field = Make(kPxSearchFieldAttributesCancel, Menu(), KYSTR("Find"));
    const auto copy = RoundTrip(field);
    const PxViewRef restored = AsControl(copy);
    ASSERT_NE(restored, nullptr);
    OptionBits attributes = 0;
    EXPECT_EQ(PxSearchFieldGetAttributes(restored, &attributes), noErr);
    // The field was made with the cancel attribute alone; the search icon bit comes from its menu,
    // so it shows that the menu survived too.
    EXPECT_EQ(attributes, kBoth);
    MenuRef menu = nullptr;
    EXPECT_EQ(PxSearchFieldGetSearchMenu(restored, &menu), noErr);
    // Just the presence of a menu is checked, not that it is the same object as the original.
    EXPECT_NE(menu, nullptr);
    KyStringRef text = nullptr;
    EXPECT_EQ(PxSearchFieldCopyDescriptiveText(restored, &text), noErr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ToStdString(text), "Find");
    KyRelease(text);
    // These are the numbers of a field with a menu and a cancel icon, so the restored field lays
    // itself out like the original.
    EXPECT_EQ(TextRect(restored), (PxRect { { 25, 3 }, { 152, 17 } }));
}

TEST_F(SearchFieldTest, ItsTextElementReadsWhatIsTyped)
{
    const PxViewRef field = Make(kPxSearchFieldAttributesCancel, nullptr, KYSTR("Search here"));
    // The typed text differs from the description so that the value read below shows which of the
    // two was answered.
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("Find"))), noErr);
    Settle();
    // The point is 100 across and 11 down in the field, well inside the text and clear of both
    // icons.
    const DwPoint inText = At(kFieldArea.left + kWidth / 2, kFieldArea.top + 11);
    Ref<AXUIElementRef> text;
    ASSERT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), inText.x, inText.y, text.Out()),
        noErr);
    ASSERT_NE(text.Get(), nullptr);
    Ref<KyTypeRef> value;
    EXPECT_EQ(AXUIElementCopyAttributeValue(text, KYSTR("AXValue"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(value.Get())), "Find");
}

}
