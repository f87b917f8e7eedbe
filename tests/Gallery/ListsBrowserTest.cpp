// The Lists page's data browser as a person changes it: a check box clicked, a name edited in place, the rows sorted
// by their dates, a column widened by its header's edge; what the person gave the rows is what the client answers.

#include "Gallery/ListsPageFixture.h"

#include "DataBrowser/Core/ItemData.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

class ListsBrowserTest : public ListsPageTest {
protected:
    /// The edit field hides its text while the text takes a key, and the text reports that it shows its selection,
    /// or its scroll bars, only once it is seen again.
    void TearDown() override
    {
        std::vector<const char*> expected(std::begin(kExpectedReports), std::end(kExpectedReports));
        expected.push_back("Plexa: iRUVObject->fDozazirudu->GetVisibilityState()");
        fReports.ExpectOnly(expected);
    }

    DataBrowserItemDataProcPtr AnswerData() const
    {
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        GetDataBrowserCallbacks(fBrowser, &callbacks);
        return callbacks.u.v1.itemDataCallback;
    }

    /// The mark that the client gives the row now.
    ThemeButtonValue MarkOf(DataBrowserItemID inItem) const
    {
        BrowserButtonDrawInfoData record;
        EXPECT_EQ(AnswerData()(fBrowser, inItem, kMarkColumn, record, false), noErr);
        ThemeButtonValue mark = kThemeButtonMixed;
        GetDataBrowserItemDataButtonValue(record, &mark);
        return mark;
    }

    /// The name that the client gives the row now.
    std::string NameOf(DataBrowserItemID inItem) const
    {
        BrowserIconAndTextData record;
        EXPECT_EQ(AnswerData()(fBrowser, inItem, kNameColumn, record, false), noErr);
        return record._KyStringRef() != nullptr ? Utf8Of(record._KyStringRef()) : std::string();
    }

    /// Within the name column, past the end of a row's name, where more typed into its field shows.
    Rect TypedArea(DataBrowserTableViewRowIndex inRow) const
    {
        constexpr float kPastTheName = 96, kAcross = 30, kDown = 6;
        const DwPoint middle = RowSpot(inRow, ColumnLeft(kNameColumn) + kPastTheName);
        return Rect { SInt16(middle.y - kDown), SInt16(middle.x), SInt16(middle.y + kDown),
            SInt16(middle.x + kAcross) };
    }

    DataBrowserItemID EditedItem() const
    {
        DataBrowserItemID item = 0;
        DataBrowserPropertyID property = 0;
        GetDataBrowserEditItem(fBrowser, &item, &property);
        return item;
    }

    /// On the text of a row's name, past the triangle and the icon.
    DwPoint NameSpot(DataBrowserTableViewRowIndex inRow) const
    {
        constexpr float kIntoText = 60;
        return RowSpot(inRow, ColumnLeft(kNameColumn) + kIntoText);
    }
};

TEST_F(ListsBrowserTest, ACheckBoxClickTurnsTheMarkWhichTheClientKeeps)
{
    constexpr DataBrowserTableViewRowIndex kRow = 2;
    const DataBrowserItemID item = ItemAtRow(kRow);
    const DwPoint box = RowSpot(kRow, ColumnLeft(kMarkColumn) + ColumnWidth(kMarkColumn) / 2);
    ASSERT_EQ(MarkOf(item), kThemeButtonOff);
    fDesk.Click(box).Wait(0.3).Run();
    EXPECT_EQ(MarkOf(item), kThemeButtonOn);
    EXPECT_EQ(MarkOf(ItemAtRow(kRow + 1)), kThemeButtonOff) << "the next row keeps its own";
    fDesk.Click(box).Wait(0.3).Run();
    EXPECT_EQ(MarkOf(item), kThemeButtonOff) << "a box without a mixed state goes back to off";
    EXPECT_EQ(EditedItem(), 0u) << "a mark is no text to edit";
}

TEST_F(ListsBrowserTest, ANameEditedInPlaceIsTheRowsNameOnceTheEditEnds)
{
    constexpr DataBrowserTableViewRowIndex kRow = 1;
    const DataBrowserItemID item = ItemAtRow(kRow);
    ASSERT_EQ(NameOf(item), "Item 2");
    // The first click selects the row; a click on the name of the selected row opens its field after a moment.
    fDesk.Click(NameSpot(kRow)).Wait(1).Click(NameSpot(kRow)).Wait(1.5).Run();
    ASSERT_EQ(EditedItem(), item) << "a click on the selected name opens its field after a moment";
    const Rect typedArea = TypedArea(kRow);
    const std::vector<UInt32> before = Desk::Pixels(typedArea);
    fDesk.Key(kVirtualKeyRightArrow).Type(" and more").Wait(0.3).Run();
    EXPECT_NE(Desk::Pixels(typedArea), before) << "the field shows what is typed";
    fDesk.Key(kVirtualKeyReturn).Wait(0.3).Run();
    EXPECT_EQ(EditedItem(), 0u);
    EXPECT_EQ(NameOf(item), "Item 2 and more");

    // Return on the selected row opens the field again; escape ends it as return does, with what was typed.
    fDesk.Key(kVirtualKeyReturn).Wait(0.3).Run();
    ASSERT_EQ(EditedItem(), item);
    fDesk.Key(kVirtualKeyRightArrow).Type("!").Key(kVirtualKeyEscape).Wait(0.3).Run();
    EXPECT_EQ(EditedItem(), 0u);
    EXPECT_EQ(NameOf(item), "Item 2 and more!");
    EXPECT_EQ(NameOf(ItemAtRow(kRow + 1)), "Item 3");
}

TEST_F(ListsBrowserTest, TheDateHeaderSortsTheRowsByDateBothWays)
{
    ClickHeaderAndExpectSorting(kDateColumn, kIncreasingOrder);
    EXPECT_EQ(ItemAtRow(0) % 7, 0u) << "the rows without a date come first";
    ClickHeaderAndExpectSorting(kDateColumn, kDecreasingOrder);
    EXPECT_NE(ItemAtRow(0) % 7, 0u) << "the latest date first";
}

TEST_F(ListsBrowserTest, AHeaderEdgeDraggedSidewaysResizesItsColumn)
{
    // The edge between the name and the size headers belongs to the name column, and follows the mouse. The columns
    // fill the list, so the name narrows first and then takes back some of the room that it left.
    const float before = ColumnWidth(kNameColumn), sizeLeft = ColumnLeft(kSizeColumn);
    constexpr float kNarrower = 30, kWiderAgain = 20, kStep = 5;
    DragInHeader(sizeLeft, sizeLeft - kNarrower, kStep);
    EXPECT_EQ(ColumnWidth(kNameColumn), before - kNarrower);
    EXPECT_EQ(ColumnLeft(kSizeColumn), sizeLeft - kNarrower) << "the columns after it move along";
    DragInHeader(sizeLeft - kNarrower, sizeLeft - kNarrower + kWiderAgain, kStep);
    EXPECT_EQ(ColumnWidth(kNameColumn), before - kNarrower + kWiderAgain);
    DataBrowserPropertyID sortedBy = 0;
    GetDataBrowserSortProperty(fBrowser, &sortedBy);
    EXPECT_EQ(sortedBy, kNameColumn) << "a resize is no click";
}

}

TEST_F(ListsBrowserTest, AClickedRowShowsSelectedAcrossItsColumns)
{
    constexpr DataBrowserTableViewRowIndex kRow = 2;
    // Past the end of the size's text, where only the row's background shows.
    const DwPoint size = RowSpot(kRow, ColumnLeft(kSizeColumn) + ColumnWidth(kSizeColumn) - 6);
    const UInt32 unselected = fDesk.Pixel(size);
    fDesk.Click(size).Wait(0.3).Run();
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, ItemAtRow(kRow)));
    EXPECT_NE(fDesk.Pixel(size), unselected);
}
