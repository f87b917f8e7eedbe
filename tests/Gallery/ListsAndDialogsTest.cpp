// The Lists and Dialogs pages as a person uses them: the data browser sorted by its headers, scrolled and opened,
// the column view and the list manager clicked, every alert, the sheet and the dialogs answered.

#include "Gallery/ListsPageFixture.h"

#include <Platform/Memory.h>

#include <set>
#include <string>
#include <utility>

namespace {

// Drives the gallery's Lists and Dialogs pages with scripted input and checks what the toolbox
// calls, the page's answer text or the screen's pixels then tell. A test queues clicks, keys,
// waits and callbacks on fDesk and starts them with Run; a callback queued with Then looks at a
// state that lasts only while a mouse button is down or a dialog is up. The list tests inherit the
// shown page and fBrowser from their fixture, while the dialog tests use the fixture declared
// further down, which shows their page first. ListOf gives the list manager tests the handle
// behind the box they click.
ListHandle ListOf(PxViewRef inBox)
{
    // The call's status is dropped, so the null start value is what lets a caller's ASSERT_NE
    // notice that no handle came back.
    ListHandle list = nullptr;
    GetControlData(inBox, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    return list;
}

TEST_F(ListsPageTest, TheBrowserHoldsAHundredThousandRowsSortedByName)
{
    UInt32 rows = 0;
    GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemAnyState, false, &rows);
    EXPECT_EQ(rows, kBrowserRows);
    DataBrowserPropertyID sortedBy = 0;
    GetDataBrowserSortProperty(fBrowser, &sortedBy);
    EXPECT_EQ(sortedBy, kNameColumn);
    // Rows count from 0 and items from 1, so in name order row 0 holds item 1. The check after it
    // compares only the first 40 rows, pair by pair, with the client's own compare callback.
    EXPECT_EQ(ItemAtRow(0), 1u);
    EXPECT_TRUE(FirstRowsAreSorted(kNameColumn, false));
}

TEST_F(ListsPageTest, AHeaderClickSortsByItsColumnAndASecondClickTurnsTheOrder)
{
    // Each call clicks once, so the order of the two matters: the list starts out sorted by name,
    // the first click moves the sort to size, and only then does the same header reverse it.
    ClickHeaderAndExpectSorting(kSizeColumn, kIncreasingOrder);
    ClickHeaderAndExpectSorting(kSizeColumn, kDecreasingOrder);
}

TEST_F(ListsPageTest, AHeaderDraggedAcrossTheOthersMovesItsColumn)
{
    // The kind column is the fourth. The move starts once the mouse has gone far enough sideways, and the column
    // passes one neighbour at each step, as far as the first.
    constexpr float kIntoKind = 30, kStep = 30, kIntoFirst = 10;
    // DragInHeader turns the step negative because the goal lies to the left. From a column
    // starting at 400 it would press at 430, move through 400, 370 and so on to 40, and let go at
    // 10.
    DragInHeader(ColumnLeft(kKindColumn) + kIntoKind, kIntoFirst, kStep);
    // An impossible start value: had it been 0, a call that wrote nothing would pass for a column
    // moved to the front.
    DataBrowserTableViewColumnIndex position = 99;
    GetDataBrowserTableViewColumnPosition(fBrowser, kKindColumn, &position);
    EXPECT_EQ(position, 0u);
    // The mark column gives up the first place, which shows that the others shifted by one and
    // that the two did not merely swap.
    GetDataBrowserTableViewColumnPosition(fBrowser, kMarkColumn, &position);
    EXPECT_EQ(position, 1u);
    DataBrowserPropertyID sortedBy = 0;
    GetDataBrowserSortProperty(fBrowser, &sortedBy);
    EXPECT_EQ(sortedBy, kNameColumn) << "a drag is no click";
}

TEST_F(ListsPageTest, TheWheelScrollsTheRows)
{
    // The pointer has to be over the rows before the wheel turns. The second scroll below relies
    // on it still being there.
    fDesk.MoveTo(RowSpot(2, 100)).Scroll(-10).Wait(0.3).Run();
    UInt32 top = 0;
    GetDataBrowserScrollPosition(fBrowser, &top, nullptr);
    EXPECT_GT(top, 0u);
    fDesk.Scroll(-10).Wait(0.3).Run();
    UInt32 further = 0;
    GetDataBrowserScrollPosition(fBrowser, &further, nullptr);
    EXPECT_GT(further, top);
}

TEST_F(ListsPageTest, TheTriangleOfAFolderOpensIt)
{
    constexpr DataBrowserTableViewRowIndex kFolderRow = 4;
    constexpr DataBrowserItemID kFolder = 5;
    // The rest of the test clicks by row but asks by item, so it stops here if row 4 does not hold
    // item 5.
    ASSERT_EQ(ItemAtRow(kFolderRow), kFolder);
    constexpr float kIntoTriangle = 14;
    fDesk.Click(RowSpot(kFolderRow, ColumnLeft(kNameColumn) + kIntoTriangle)).Wait(0.3).Run();

    DataBrowserItemState state = 0;
    GetDataBrowserItemState(fBrowser, kFolder, &state);
    // The state is a set of bits, so the disclosed bit is masked out and other bits, such as a
    // selection, do not matter.
    EXPECT_NE(state & kBrowserItemIsDisclosed, 0u);
    UInt32 inside = 0;
    GetDataBrowserItemCount(fBrowser, kFolder, kBrowserItemAnyState, false, &inside);
    EXPECT_EQ(inside, 3u);
    // The folder stays at row 4, its three items take rows 5 to 7, and item 6 moves from row 5 to
    // row 8.
    EXPECT_EQ(ItemAtRow(kFolderRow + 4), kFolder + 1) << "the folder's items come between it and the next row";
}

TEST_F(ListsPageTest, AClickInTheColumnViewOpensThePlaceInTheNextColumn)
{
    const PxViewRef columns = fGallery.View(kColumnBrowserView);
    // The column view's rows are as high as the list's, in the same font.
    const float rowHeight = fRowHeight;
    constexpr int kAsiaRow = 2;
    constexpr DataBrowserItemID kAsia = 3;
    // Unlike RowSpot, this adds no header height: the middle of row 2 is 2.5 row heights below the
    // view's top.
    fDesk.Click(PointIn(columns, 40, (kAsiaRow + 0.5f) * rowHeight)).Wait(0.5).Run();

    // The handle starts empty and the call sizes it to the path, so the number of items comes from
    // its size in bytes: 8 bytes would be two 4-byte item IDs.
    const Handle path = NewHandle(0);
    GetDataBrowserColumnViewPath(columns, path);
    const auto length = static_cast<size_t>(GetHandleSize(path)) / sizeof(DataBrowserItemID);
    // With an empty path, length - 1 below would wrap round to a huge index.
    ASSERT_GT(length, 0u);
    EXPECT_EQ(reinterpret_cast<const DataBrowserItemID*>(*path)[length - 1], kAsia);
    DisposeHandle(path);
    UInt32 countries = 0;
    GetDataBrowserItemCount(columns, kAsia, kBrowserItemAnyState, false, &countries);
    EXPECT_EQ(countries, 2u);
}

TEST_F(ListsPageTest, TheListManagerSelectsAClickedCellAndMovesWithTheArrows)
{
    const PxViewRef box = fGallery.View(kListManagerView);
    const ListHandle list = ListOf(box);
    ASSERT_NE(list, nullptr);
    constexpr float kCellWidth = 56, kCellHeight = 16;
    // 1.5 cells across and 2.5 down is (84, 40), the middle of the cell in column 1, row 2,
    // counted from 0. The arrow key then takes the selection to row 3.
    const DwPoint spot = PointIn(box, 1.5f * kCellWidth, 2.5f * kCellHeight);
    fDesk.Click(spot).Wait(0.1).Key(kVirtualKeyDownArrow).Wait(0.1).Run();
    Cell selected { 0, 0 };
    // LGetSelect searches onward from the cell it is given and returns the first selected one.
    // Starting at 0, 0, it would stop at row 2 if the arrow had extended the selection instead of
    // moving it.
    ASSERT_TRUE(LGetSelect(true, &selected, list));
    EXPECT_EQ(selected.v, 3);
    EXPECT_EQ(selected.h, 1);
}

TEST_F(ListsPageTest, TheListManagersScrollBarScrollsItsCells)
{
    const PxViewRef box = fGallery.View(kListManagerView);
    const ListHandle list = ListOf(box);
    ASSERT_NE(list, nullptr);
    const PxViewRef bar = GetListVerticalScrollBar(list);
    PxRect bounds {};
    PxViewGetBounds(bar, &bounds);
    // Four units above the bar's bottom edge lies within its down arrow. Each click there moves
    // the list by one cell, hence a top row of 2 after two.
    const DwPoint downArrow = PointIn(bar, bounds.size.width / 2, bounds.size.height - 4);
    fDesk.Click(downArrow).Wait(0.2).Click(downArrow).Wait(0.2).Run();
    ListBounds visible {};
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 2);
}

TEST_F(ListsPageTest, TheListManagersCellsFollowItsThumbWhileItIsDragged)
{
    const PxViewRef box = fGallery.View(kListManagerView);
    const ListHandle list = ListOf(box);
    ASSERT_NE(list, nullptr);
    const PxViewRef bar = GetListVerticalScrollBar(list);
    constexpr float kAcross = 7, kOnThumb = 30, kLower = 120;
    // The cells' rectangle on the screen: the corner comes from the box, the size from the list's
    // view. A Rect takes top, left, bottom, right, so y comes before x.
    const Rect cells = [&] {
        const DwPoint corner = PointIn(box, 0, 0);
        Rect view {};
        GetListViewBounds(list, &view);
        return Rect { SInt16(corner.y), SInt16(corner.x), SInt16(corner.y + view.bottom - view.top),
            SInt16(corner.x + view.right - view.left) };
    }();
    const std::vector<UInt32> before = Desk::Pixels(cells);
    ListBounds visible {};
    std::vector<UInt32> during;
    // The list is read and its pixels are taken between Press and Release. After the release, the
    // same result could come from a list that scrolls only once the thumb is let go.
    fDesk.Press(PointIn(bar, kAcross, kOnThumb))
        .MoveTo(PointIn(bar, kAcross, kLower))
        .Wait(0.3)
        .Then([&] {
            GetListVisibleCells(list, &visible);
            during = Desk::Pixels(cells);
        })
        .Release()
        .Wait(0.3)
        .Run();
    EXPECT_GT(visible.top, 0);
    EXPECT_NE(during, before) << "the cells are drawn anew before the mouse is let go";
}

/// The pixels of a view and of a margin around it, row by row, and the width of those rows.
std::pair<std::vector<UInt32>, int> PixelsAround(PxViewRef inView, int inMargin = 3)
{
    PxRect bounds {};
    PxViewGetBounds(inView, &bounds);
    PxPoint corner { bounds.origin.x, bounds.origin.y };
    // Only the corner is converted to screen pixels. The size is used as it stands, so one view
    // unit counts as one pixel.
    PxPointConvert(&corner, kPxSpaceView, inView, kPxSpacePixel, nullptr);
    const int left = int(corner.x) - inMargin, top = int(corner.y) - inMargin;
    // The margin counts on both sides: a view of 15 by 100 with a margin of 3 gives an area of 21
    // by 106.
    const int width = int(bounds.size.width) + 2 * inMargin, height = int(bounds.size.height) + 2 * inMargin;
    const Rect area { SInt16(top), SInt16(left), SInt16(top + height), SInt16(left + width) };
    // The width goes along because the pixels are one flat run: the one at column x of row y is at
    // y * width + x.
    return { Desk::Pixels(area), width };
}

TEST_F(ListsPageTest, TheListManagersScrollBarFollowsTheCellsThatADragScrolls)
{
    const PxViewRef box = fGallery.View(kListManagerView);
    const ListHandle list = ListOf(box);
    ASSERT_NE(list, nullptr);
    const PxViewRef bar = GetListVerticalScrollBar(list);
    // The second value lies below the box, so the held mouse keeps scrolling the cells during the
    // wait.
    constexpr float kIntoCell = 20, kBelowTheList = 330;
    // No margin here: a cell redrawn beside the bar must not count as a change of the bar.
    const std::vector<UInt32> before = PixelsAround(bar, 0).first;
    std::vector<UInt32> during;
    ListBounds visible {};
    fDesk.Press(PointIn(box, kIntoCell, kIntoCell))
        .MoveTo(PointIn(box, kIntoCell, kBelowTheList))
        .Wait(0.5)
        .Then([&] {
            GetListVisibleCells(list, &visible);
            during = PixelsAround(bar, 0).first;
        })
        .Release()
        .Wait(0.2)
        .Run();
    EXPECT_GT(visible.top, 0) << "the drag scrolls the cells";
    EXPECT_NE(during, before) << "the thumb moves with them";
}

TEST_F(ListsPageTest, TheListManagersScrollBarsShowWhenItsPageFirstShows)
{
    // Nothing is clicked or scrolled first, so the bar must have been drawn by showing the page
    // alone.
    const auto [bar, width] = PixelsAround(GetListVerticalScrollBar(ListOf(fGallery.View(kListManagerView))), 0);
    std::set<UInt32> colours;
    // Walks down the middle of the bar, one pixel a row: with a width of 15 it reads pixels 7, 22,
    // 37 and so on.
    for (size_t pixel = width / 2; pixel < bar.size(); pixel += width)
        colours.insert(bar[pixel]);
    EXPECT_GT(colours.size(), 2u) << "the track, the thumb and the arrows are drawn";
}

TEST_F(ListsPageTest, TheListManagerLooksTheSameWhenItsPageIsShownAgain)
{
    const PxViewRef box = fGallery.View(kListManagerView);
    // The click gives the list the focus, and the default margin of 3 pixels takes in the ring
    // around the frame.
    fDesk.Click(PointIn(box, 20, 20)).Wait(0.2).Run();
    const std::vector<UInt32> focused = PixelsAround(box).first;
    fGallery.Perform(kShowPage + 1);
    fDesk.Wait(0.3).Run();
    fGallery.Perform(kShowPage + kListsPage);
    fDesk.Wait(0.3).Run();
    EXPECT_TRUE(PixelsAround(box).first == focused) << "the frame, its focus ring and the bars are whole";
}

class DialogsPageTest : public GalleryTest {
protected:
    DialogsPageTest()
    {
        // The page must be showing before a test starts, since its answer view is where the
        // results are read.
        fGallery.Perform(kShowPage + kDialogsPage);
        fDesk.Wait(0.2).Run();
    }

    std::string Answer() const { return TextOf(fGallery.View(kAnswerView), kControlStaticTextKyStringTag); }

    /// Runs a command that blocks until the key answers it, and tells whether a window of the class showed
    /// meanwhile.
    bool AnswerWithKey(UInt32 inCommand, UInt16 inKey, WindowClass inShown = kMovableModalWindowClass)
    {
        bool shown = false;
        // The command does not return until its dialog is answered, so it runs as a queued step
        // and the steps after it carry on meanwhile. Called directly, it would keep the key from
        // ever being queued. The window is looked for before the key, which closes it.
        fDesk.Then([&] { fGallery.Perform(inCommand); })
            .Wait(0.5)
            .Then([&] { shown = FrontOf(inShown) != nullptr; })
            .Key(inKey)
            .Wait(0.5)
            .Run();
        return shown;
    }
};

TEST_F(DialogsPageTest, EveryAlertTellsWhichButtonAnsweredIt)
{
    // No two neighbouring cases share an answer, so text left by the previous alert cannot pass
    // for the next one's. Return takes the default button and Escape cancels.
    const struct {
        UInt32 command;
        UInt16 key;
        const char* answer;
    } cases[] = {
        { kShowStopAlert, kVirtualKeyReturn, "The stop alert: OK." },
        { kShowNoteAlert, kVirtualKeyReturn, "The note alert: OK." },
        { kShowCautionAlert, kVirtualKeyReturn, "The caution alert: Save." },
        { kShowCautionAlert, kVirtualKeyEscape, "The caution alert: Cancel." },
        { kShowPlainAlert, kVirtualKeyReturn, "The plain alert: Search." },
        { kShowPlainAlert, kVirtualKeyEscape, "The plain alert: Cancel." },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(AnswerWithKey(c.command, c.key, kMovableAlertWindowClass)) << c.answer;
        EXPECT_EQ(Answer(), c.answer);
        EXPECT_EQ(FrontOf(kMovableAlertWindowClass), nullptr) << c.answer;
    }
}

TEST_F(DialogsPageTest, TheSheetAnswersOnTheMainWindow)
{
    for (const auto& [key, answer] : { std::pair { kVirtualKeyEscape, "The sheet: Cancel." },
             std::pair { kVirtualKeyReturn, "The sheet: Replace." } }) {
        // A sheet does not block its caller, so the command is called directly and the key is sent
        // in a later run.
        fGallery.Perform(kShowStandardSheet);
        fDesk.Wait(1).Run();
        WindowRef sheet = nullptr;
        GetSheetWindowParent(GetFrontWindowOfClass(kSheetWindowClass, true), &sheet);
        EXPECT_EQ(sheet, fGallery.MainWindow()) << answer;
        fDesk.Key(key).Wait(1).Run();
        EXPECT_EQ(Answer(), answer);
        EXPECT_EQ(FrontOf(kSheetWindowClass), nullptr) << answer;
    }
}

TEST_F(DialogsPageTest, ASecondSheetWaitsUntilTheFirstIsAnswered)
{
    // The palette's and the menu's sheet is asked for with the standard sheet up, and the other way round.
    for (const auto& [first, second] :
        { std::pair { kShowStandardSheet, kShowSheet }, std::pair { kShowSheet, kShowStandardSheet } }) {
        fGallery.Perform(first);
        fDesk.Wait(1).Run();
        const WindowRef shown = FrontOf(kSheetWindowClass);
        ASSERT_NE(shown, nullptr);
        fGallery.Perform(second);
        fDesk.Wait(1).Run();
        // The second request must neither replace the first sheet nor cover it: the front sheet is
        // still the same window, and it is the one that blocks the main window.
        EXPECT_EQ(FrontOf(kSheetWindowClass), shown) << first;
        WindowRef blocking = nullptr;
        EXPECT_TRUE(PxWindowIsDocumentModalTarget(fGallery.MainWindow(), &blocking));
        EXPECT_EQ(blocking, shown) << first;
        // Two keys for two sheets: Escape answers the one showing, and Return the one that was
        // waiting and comes up after it.
        fDesk.Key(kVirtualKeyEscape).Key(kVirtualKeyReturn).Wait(1).Run();
        EXPECT_EQ(FrontOf(kSheetWindowClass), nullptr) << first;
    }
}

TEST_F(DialogsPageTest, TheModalDialogKeepsWhatWasClicked)
{
    // The dialog's content lies where its bounds put it, and its items where the item list puts them.
    constexpr DwPoint kBothSides { 220 + 28, 180 + 49 }, kCurrentPage { 220 + 158, 180 + 87 };
    fDesk.Then([&] { fGallery.Perform(kShowModalDialog); })
        .Wait(0.5)
        .Click(kBothSides)
        .Wait(0.2)
        .Click(kCurrentPage)
        .Wait(0.2)
        .Key(kVirtualKeyReturn)
        .Wait(0.5)
        .Run();
    // Nothing clicks the collated item, so that word shows the item's initial state, while the
    // other two come from the clicks.
    EXPECT_EQ(Answer(), "The modal dialog: OK, collated, on both sides, the current page.");
    AnswerWithKey(kShowModalDialog, kVirtualKeyEscape);
    EXPECT_EQ(Answer(), "The modal dialog: Cancel.");
}

TEST_F(DialogsPageTest, TheModalDialogsControlsSitOnItsOwnBackground)
{
    // Beside each item's text, and in the margin to the right of every item.
    constexpr DwPoint kMargin { 220 + 312, 180 + 25 };
    constexpr DwPoint kBesideItems[] = { { 220 + 280, 180 + 25 }, { 220 + 280, 180 + 49 }, { 220 + 130, 180 + 87 },
        { 220 + 295, 180 + 87 }, { 220 + 230, 180 + 134 } };
    UInt32 margin = 0;
    std::vector<UInt32> beside;
    fDesk.Then([&] { fGallery.Perform(kShowModalDialog); })
        .Wait(0.5)
        .Then([&] {
            // The colours are read while the dialog is up. The margin serves as the reference, so
            // no particular background colour is assumed, and an item that paints a ground of its
            // own shows up as a difference.
            margin = fDesk.Pixel(kMargin);
            for (const DwPoint& spot : kBesideItems)
                beside.push_back(fDesk.Pixel(spot));
        })
        .Key(kVirtualKeyEscape)
        .Wait(0.5)
        .Run();
    for (size_t index = 0; index < beside.size(); ++index)
        EXPECT_EQ(beside[index], margin) << index;
}

TEST_F(DialogsPageTest, TheAlertFromItsTemplateAnswersEachTime)
{
    // OK comes again after Cancel to show that an alert built from the template leaves it fit for
    // another use, whichever button ended it.
    for (const auto& [key, answer] : { std::pair { kVirtualKeyReturn, "The alert from its template: OK." },
             std::pair { kVirtualKeyEscape, "The alert from its template: Cancel." },
             std::pair { kVirtualKeyReturn, "The alert from its template: OK." } }) {
        EXPECT_TRUE(AnswerWithKey(kShowTemplateAlert, key, kModalWindowClass)) << answer;
        EXPECT_EQ(Answer(), answer);
    }
}

TEST_F(DialogsPageTest, TheDialogFromResourcesClosesOnReturnAndOnEscapeAndTellsWhatItWasGiven)
{
    const struct {
        UInt16 key;
        const char* answer;
    } cases[] = {
        { kVirtualKeyReturn, "The dialog from its templates: OK, Ada of London, “Tab moves”." },
        { kVirtualKeyEscape, "The dialog from its templates: Cancel." },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(AnswerWithKey(kShowForm, c.key)) << c.answer;
        EXPECT_EQ(FrontOf(kMovableModalWindowClass), nullptr) << c.answer;
        EXPECT_EQ(Answer(), c.answer);
    }
    // The name field has the focus and its text selected: typing replaces it.
    fDesk.Then([&] { fGallery.Perform(kShowForm); }).Wait(0.5).Type("Bob").Key(kVirtualKeyReturn).Wait(0.5).Run();
    // Only the name changes. London and the quoted text stay as the dialog first offers them, so
    // the typing reached that one field.
    EXPECT_EQ(Answer(), "The dialog from its templates: OK, Bob of London, “Tab moves”.");
}

TEST_F(GalleryTest, EveryPageOpensFromTheViewMenuAndItsTab)
{
    // The key codes are listed one by one, so nothing depends on their being consecutive. Page 1
    // is at index 0, hence page - 1 below.
    constexpr UInt16 kDigits[kPageCount] = { kVirtualKey1, kVirtualKey2, kVirtualKey3, kVirtualKey4, kVirtualKey5,
        kVirtualKey6, kVirtualKey7, kVirtualKey8, kVirtualKey9 };
    for (int page = kPageCount; page >= 1; --page) {
        fDesk.Key(kDigits[page - 1], kDwSFlagCommand).Wait(0.1).Run();
        EXPECT_EQ(GetControl32BitValue(fGallery.View(kPageChooserView)), page);
    }
}

TEST_F(GalleryTest, ThePaletteFromTheDesignFileSendsItsCommands)
{
    fGallery.Perform(kShowPalette);
    fDesk.Wait(0.5).Run();
    const WindowRef palette = FrontOf(kFloatingWindowClass);
    ASSERT_NE(palette, nullptr);
    const Rect content = ContentBounds(palette);
    constexpr float kGraphiteAcross = 85, kGraphiteDown = 82;
    // The offsets count from the palette's content, so the click finds its button wherever the
    // palette opens.
    fDesk.Click(DwPoint { content.left + kGraphiteAcross, content.top + kGraphiteDown }).Wait(0.2).Run();
    UniChar mark = 0;
    // The command has no direct result to read, so its check mark in the menus stands for it. The
    // null menu makes the call search the menu bar.
    GetMenuCommandMark(nullptr, kUseGraphite, &mark);
    EXPECT_EQ(mark, kCheckCharCode);
    // Leaves blue chosen, so that the graphite setting does not outlast the test.
    fGallery.Perform(kUseBlue);
}

}
