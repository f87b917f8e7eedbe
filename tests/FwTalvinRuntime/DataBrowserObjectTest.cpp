// The data browsers of a design file: a list view with its columns, and a column view, each with its settings.

#include "DesignFileFixture.h"

using DataBrowserObjectTest = DesignFileFixture;

namespace {

struct BrowserSettings {
    DataBrowserTableViewHiliteStyle hilite = 0;
    Boolean variableWidth = false, variableHeight = false;
    Rect inset {};
    Boolean horizontal = false, vertical = false;
    DataBrowserSelectionFlags selection = 0;
};

// Gathers the settings that the list view and the column view share, so that one test can compare
// both. A field that its getter does not write stays zero or false.
BrowserSettings SettingsOf(ControlRef inBrowser)
{
    BrowserSettings settings;
    GetDataBrowserTableViewHiliteStyle(inBrowser, &settings.hilite);
    GetDataBrowserTableViewGeometry(inBrowser, &settings.variableWidth, &settings.variableHeight);
    GetDataBrowserScrollBarInset(inBrowser, &settings.inset);
    GetDataBrowserHasScrollBars(inBrowser, &settings.horizontal, &settings.vertical);
    GetDataBrowserSelectionFlags(inBrowser, &settings.selection);
    return settings;
}

// The bounds are top, left, bottom, right, which makes a browser 200 high and 300 wide. Extra keys
// follow them inside the object.
std::string Browser(const char* inClass, const std::string& inKeys = "")
{
    return std::string(R"(<object class=")") + inClass + R"("><string name="bounds">10 10 210 310</string>)" + inKeys
        + "</object>";
}

// The property is a four-character code and identifies the column in later queries. A column given
// no other keys shows the defaults.
std::string Column(const char* inProperty, const std::string& inKeys = "")
{
    return std::string(R"(<object class="FwTalvinDBListViewColumn"><ostype name="propertyID">)") + inProperty
        + "</ostype>" + inKeys + "</object>";
}

UInt16 RowHeightOf(ControlRef inBrowser)
{
    UInt16 height = 0;
    GetDataBrowserTableViewRowHeight(inBrowser, &height);
    return height;
}

UInt32 ColumnCount(ControlRef inBrowser)
{
    UInt32 count = 0;
    GetDataBrowserTableViewColumnCount(inBrowser, &count);
    return count;
}

}

// The objects carry no keys but their bounds, so each value checked here is a default. The two
// styles differ in highlight, inset, scroll bars and row height.
TEST_F(DataBrowserObjectTest, EachViewStyleHasItsDefaults)
{
    const ControlRef list = Single(Browser("FwTalvinDBListView"));
    DataBrowserViewStyle style = 0;
    GetDataBrowserViewStyle(list, &style);
    EXPECT_EQ(style, kDataBrowserListView);
    BrowserSettings settings = SettingsOf(list);
    EXPECT_EQ(settings.hilite, 0u);
    EXPECT_TRUE(settings.variableWidth);
    EXPECT_FALSE(settings.variableHeight);
    // The inset is top, left, bottom, right: 15 is kept free at the bottom and the right. The
    // column view below keeps it only at the right.
    EXPECT_EQ(settings.inset, (Rect { 0, 0, 15, 15 }));
    EXPECT_TRUE(settings.horizontal && settings.vertical);
    EXPECT_EQ(settings.selection, 9u);
    EXPECT_EQ(RowHeightOf(list), 24) << "the font style that every view of a file is given again leaves it";
    // The list has no columns, so this is the width that applies to the table as a whole.
    UInt16 width = 0;
    GetDataBrowserTableViewColumnWidth(list, &width);
    EXPECT_EQ(width, 80);
    // Starts as the opposite of what is expected, so a getter that wrote nothing would fail the
    // test.
    Boolean plain = false;
    GetDataBrowserListViewUsePlainBackground(list, &plain);
    EXPECT_TRUE(plain);
    EXPECT_EQ(ColumnCount(list), 0u);
    EXPECT_TRUE(DataOf<Boolean>(list, kControlDataBrowserIncludesFrameAndFocusTag));

    const ControlRef columns = Single(Browser("FwTalvinDBColumnView"));
    GetDataBrowserViewStyle(columns, &style);
    EXPECT_EQ(style, kDataBrowserColumnView);
    settings = SettingsOf(columns);
    EXPECT_EQ(settings.hilite, 1u);
    EXPECT_EQ(settings.inset, (Rect { 0, 0, 0, 15 }));
    EXPECT_TRUE(settings.horizontal);
    EXPECT_FALSE(settings.vertical);
    EXPECT_EQ(RowHeightOf(columns), 22);
}

TEST_F(DataBrowserObjectTest, AListViewTakesItsKeysAndItsColumnsInOrder)
{
    // The keys are chosen to differ from the defaults that the test above finds, such as 40 for a
    // row height of 24 and 2 for selection flags of 9, so a key that was ignored would show.
    const ControlRef list = Single(Browser("FwTalvinDBListView",
        R"(<int name="listViewHeaderBtnHeight">0</int><boolean name="showFocusRing">false</boolean>
        <boolean name="listViewUsePlainBackground">false</boolean><int name="selectionFlags">2</int>
        <int name="rowHeight">40</int><array name="listViewColumns" count="3">)"
            + Column("aaaa", R"(<int name="minWidth">30</int><int name="maxWidth">60</int>
                <string name="titleString">First</string>)")
            + Column("bbbb") + Column("cccc", R"(<int name="propertyFlags">1</int>)") + "</array>"));
    // Starts at 99 because the expected height is 0, which an unwritten zero would imitate.
    UInt16 header = 99;
    GetDataBrowserListViewHeaderBtnHeight(list, &header);
    EXPECT_EQ(header, 0) << "a height of 0 is passed on";
    EXPECT_FALSE(DataOf<Boolean>(list, kControlDataBrowserIncludesFrameAndFocusTag));
    Boolean plain = true;
    GetDataBrowserListViewUsePlainBackground(list, &plain);
    EXPECT_FALSE(plain);
    EXPECT_EQ(SettingsOf(list).selection, 2u);
    EXPECT_EQ(RowHeightOf(list), 40) << "after the columns, whose adding sets the rows to the font's height";

    ASSERT_EQ(ColumnCount(list), 3u);
    // The columns must stand at positions 0 to 2 in the order of the file's array.
    const DataBrowserPropertyID order[] = { 'aaaa', 'bbbb', 'cccc' };
    for (DataBrowserTableViewColumnIndex index = 0; index < 3; ++index) {
        DataBrowserPropertyID property = 0;
        GetDataBrowserTableViewColumnProperty(list, index, &property);
        EXPECT_EQ(property, order[index]) << index;
    }
    DataBrowserPropertyFlags flags = 0;
    GetDataBrowserPropertyFlags(list, 'bbbb', &flags);
    // The mask keeps bits 16 to 23 only, of which 17 and 18 are set by default; the other bits are
    // not compared.
    EXPECT_EQ(flags & 0x00FF0000, 0x00060000u) << "a column's default flags";
    GetDataBrowserPropertyFlags(list, 'cccc', &flags);
    // The whole value is compared this time: propertyFlags of 1 replaces the default bits and is
    // not added to them.
    EXPECT_EQ(flags, 1u);

    DataBrowserListViewHeaderDesc desc {};
    // The version tells the call which layout of the structure it is to fill, so it is set before
    // each query.
    desc.version = kBrowserHeaderDescVersion;
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(list, 'aaaa', &desc), noErr);
    EXPECT_EQ(desc.minimumWidth, 30);
    EXPECT_EQ(desc.maximumWidth, 60);
    // The description hands over a reference to the title, which Adopted takes on so that it is
    // released.
    EXPECT_EQ(ToStdString(Adopted(desc.titleString)), "First");
    // A fresh description clears what the first column left, so its 30, 60 and "First" cannot pass
    // for values of the second. That column gave no widths or title and shows the defaults: 20,
    // 100 and an empty title.
    desc = DataBrowserListViewHeaderDesc { .version = kBrowserHeaderDescVersion };
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(list, 'bbbb', &desc), noErr);
    EXPECT_EQ(desc.minimumWidth, 20);
    EXPECT_EQ(desc.maximumWidth, 100);
    EXPECT_EQ(ToStdString(Adopted(desc.titleString)), "");
}
