// The kinds of view that a design file names, with the settings of each kind.

#include "DesignFileFixture.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/IconReference.h"

using ControlKindTest = DesignFileFixture;

namespace {

// The three items give the pop-up tests their upper limit, so a selection of 9 must come out as 3.
const std::string kThreeItems = R"(<object name="menu" class="FwTalvinMenu"><array name="items" count="3">
    <object class="FwTalvinMenuItem"><string name="title">One</string></object>
    <object class="FwTalvinMenuItem"><string name="title">Two</string></object>
    <object class="FwTalvinMenuItem"><string name="title">Three</string></object></array></object>)";

// The titles come row by row, and the second row has one title for up to three columns. The group
// is 300 wide, which gives each of three columns 100.
std::string Radios(const std::string& inKeys)
{
    return R"(<object class="FwTalvinRadioGroup"><string name="bounds">10 10 110 310</string>
        <array name="radioTitles" count="2"><array count="3"><string>a</string><string>b</string><string>c</string>
        </array><array count="1"><string>d</string></array></array>)"
        + inKeys + "</object>";
}

/// The menu of a button: so many items, each checked.
std::string CheckedItems(int inItems)
{
    // The items have no titles, only marks, because the tests ask just for their number and for
    // which mark was cleared.
    std::string items;
    for (int item = 1; item <= inItems; ++item)
        items += R"(<object class="FwTalvinMenuItem"><boolean name="checked">true</boolean></object>)";
    return R"(<object name="menu" class="FwTalvinMenu"><array name="items" count="9">)" + items + "</array></object>";
}

}

// Type 1 makes the window's default button and type 2 its cancel button. Type 3 gets the cancel
// setting too, but the window's cancel button remains the second one.
TEST_F(ControlKindTest, ButtonTypesMakeTheWindowsDefaultAndCancelButtons)
{
    const WindowRef window = Build(OpenWindow(R"(
        <object class="FwTalvinButton"><int name="buttonType">1</int><string name="title">OK</string></object>
        <object class="FwTalvinButton"><int name="buttonType">2</int></object>
        <object class="FwTalvinButton"><int name="buttonType">3</int></object>)"));
    const auto views = Views(window);
    // The number is asserted before the views are taken by index, in the order of the file.
    ASSERT_EQ(views.size(), 3u);
    ControlRef button = nullptr;
    GetWindowDefaultButton(window, &button);
    EXPECT_EQ(button, views[0]);
    EXPECT_TRUE(DataOf<Boolean>(views[0], kControlPushButtonDefaultTag));
    GetWindowCancelButton(window, &button);
    EXPECT_EQ(button, views[1]);
    EXPECT_TRUE(DataOf<Boolean>(views[2], kControlPushButtonCancelTag));
    Ref<KyStringRef> title;
    CopyControlTitleAsKyString(views[0], title.Out());
    EXPECT_EQ(ToStdString(title), "OK");
}

TEST_F(ControlKindTest, APushButtonWithAContentTypeShowsItsIconWhereTheFileSays)
{
    // A button whose alignment cannot be read gives 0, so a button without its icon fails the
    // comparisons below instead of stopping the test.
    const auto alignment = [&](const std::string& inKeys) {
        const ControlRef button =
            Single(R"(<object class="FwTalvinButton"><string name="title">Go</string>)" + inKeys + "</object>");
        ControlPushButtonIconAlignment where = 0;
        const OSStatus status =
            GetControlData(button, kControlNoPart, kControlPushButtonIconAlignmentTag, sizeof(where), &where, nullptr);
        return status == noErr ? where : ControlPushButtonIconAlignment { 0 };
    };
    // Without an icon position in the file the icon stands on the left; the position 7 puts it on
    // the right.
    EXPECT_EQ(alignment(R"(<int name="contentType">2</int><int name="contentResID">128</int>)"),
        kControlPushButtonIconOnLeft);
    EXPECT_EQ(alignment(R"(<int name="contentType">2</int><int name="contentResID">128</int>
        <int name="iconPosition">7</int>)"),
        kControlPushButtonIconOnRight);
}

TEST_F(ControlKindTest, PopupButtonsNeedAMenuAndClampTheirSelection)
{
    // A pop-up button without a menu is left out and the window is still built, with no views.
    EXPECT_TRUE(Views(Build(OpenWindow(R"(<object class="FwTalvinPopupButton"/>)"))).empty());
    // The selection is held within the menu's three items: 9 comes down to 3, 0 goes up to 1, and
    // 2 stays as it is.
    const struct {
        int selected;
        SInt16 value;
    } cases[] = { { 9, 3 }, { 0, 1 }, { 2, 2 } };
    for (const auto& c : cases) {
        const ControlRef popup = Single(R"(<object class="FwTalvinPopupButton"><int name="selectedItem">)"
            + std::to_string(c.selected) + "</int>" + kThreeItems + "</object>");
        EXPECT_EQ(GetControlMaximum(popup), 3);
        EXPECT_EQ(GetControlValue(popup), c.value) << c.selected;
    }
}

TEST_F(ControlKindTest, ASmallPopupButtonAndItsMenuTakeTheSmallSystemFont)
{
    SInt16 smallSize = 0;
    Style face = 0;
    // The size is asked of the theme instead of being written here, so the test holds for whatever
    // size the theme gives.
    ASSERT_EQ(GetThemeFont(kThemeSmallSystemFont, smRoman, nullptr, &smallSize, &face), noErr);
    // The font is read from the menu and not from the control, since the small size has to reach
    // both separately.
    const auto menuFontSize = [](ControlRef inPopup) {
        SInt16 font = 0;
        UInt16 size = 0;
        GetMenuFont(DataOf<MenuRef>(inPopup, kControlPopupButtonMenuRefTag), &font, &size);
        return size;
    };
    const ControlRef normal = Single(R"(<object class="FwTalvinPopupButton">)" + kThreeItems + "</object>");
    const ControlRef small =
        Single(R"(<object class="FwTalvinPopupButton"><int name="controlSize">1</int>)" + kThreeItems + "</object>");
    EXPECT_EQ(DataOf<ControlFontStyleRec>(small, kControlFontStyleTag).font, kControlFontSmallSystemFont);
    EXPECT_EQ(menuFontSize(small), UInt16(smallSize));
    EXPECT_NE(menuFontSize(normal), UInt16(smallSize)) << "a normal pop-up leaves its menu's font alone";
}

// A content type of 132 without a content number must give the system's caution icon.
TEST_F(ControlKindTest, RoundButtonsShowTheSystemIconOfTheirCodes)
{
    const ControlRef button = Single(R"(<object class="FwTalvinRoundButton"><string name="bounds">10 10 35 35</string>
        <int name="contentType">132</int></object>)");
    // The reference owns the icon until the end of the test, which keeps it valid for the
    // comparison.
    Ref<IconRef> caution;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertCautionIcon, caution.Out()), noErr);
    const auto content = DataOf<ControlButtonContentInfo>(button, kControlContentTag);
    EXPECT_EQ(content.contentType, kControlContentIconRef);
    // The references themselves are compared, so the button must hold the very icon that the
    // system hands out for this type.
    EXPECT_EQ(content.u.iconRef, caution.Get());
}

TEST_F(ControlKindTest, RadioGroupsSelectDownTheColumnsAndSizeTheirButtons)
{
    // In a grid of 2 rows, row 2 and column 3 give (3 - 1) * 2 + 2 = 6, counted down the columns.
    // Column 4 does not exist, so that selection falls back to 1, as does a missing one. The
    // heights 18, 15 and 12 follow the control size.
    const struct {
        const char* keys;
        SInt32 value;
        SInt16 height;
    } cases[] = {
        { R"(<int name="numRows">2</int><int name="numCols">3</int><int name="selectedRow">2</int>
            <int name="selectedCol">3</int>)",
            6, 18 },
        { R"(<int name="numRows">2</int><int name="numCols">3</int><int name="selectedRow">2</int>
            <int name="selectedCol">4</int><int name="controlSize">1</int>)",
            1, 15 },
        { R"(<int name="numRows">2</int><int name="numCols">3</int><int name="controlSize">3</int>)", 1, 12 },
    };
    for (const auto& c : cases) {
        const ControlRef group = Single(Radios(c.keys));
        const auto buttons = Subviews(group);
        // A button is made for each cell, titled or not: 2 * 3 = 6, although the file has only
        // four titles.
        ASSERT_EQ(buttons.size(), 6u) << c.keys;
        EXPECT_EQ(GetControl32BitValue(group), c.value) << c.keys;
        const Rect first = BoundsOf(buttons[0]);
        EXPECT_EQ(first.bottom - first.top, c.height) << c.keys;
        // The group's width of 300 is shared by three columns.
        EXPECT_EQ(first.right - first.left, 100) << c.keys;
        Ref<KyStringRef> title;
        // Counted down the columns, index 3 is the second row's second column, which has no title.
        // Counted along the rows it would be the button titled d, so the empty title proves the
        // order.
        CopyControlTitleAsKyString(buttons[3], title.Out());
        EXPECT_EQ(ToStdString(title), "") << "row 1 lacks a second column";
    }
    // A grid of 33 * 32 = 1056 buttons gets none at all, and neither does one with a negative
    // number of rows.
    EXPECT_TRUE(Subviews(Single(Radios(R"(<int name="numRows">33</int><int name="numCols">32</int>)"))).empty());
    EXPECT_TRUE(Subviews(Single(Radios(R"(<int name="numRows">-2</int>)"))).empty());
}

TEST_F(ControlKindTest, BevelButtonsTakeTheirLookAndTheirMenusValue)
{
    // This button names nothing but its bounds, so the values checked next are the defaults for
    // content and text alignment.
    const ControlRef plain = Single(R"(<object class="FwTalvinBevelButton"><string name="bounds">10 10 50 90</string>
        </object>)");
    ControlButtonContentInfo content {};
    ASSERT_EQ(GetBevelButtonContentInfo(plain, &content), noErr);
    EXPECT_EQ(content.contentType, kControlContentCIconRes);
    EXPECT_EQ(content.u.resID, 1);
    EXPECT_EQ(DataOf<ControlButtonTextAlignment>(plain, kControlBevelButtonTextAlignTag), 1);
    EXPECT_EQ(DataOf<ThemeButtonKind>(
                  Single(R"(<object class="FwTalvinBevelButton"><boolean name="rounded">true</boolean></object>)"),
                  kControlBevelButtonKindTag),
        kThemeRoundedBevelButton);

    // The menu's item 0 of a command menu is stored by the button as its first item.
    const struct {
        // A file without a selection selects the first item. The behavior 16384 keeps the mark of
        // the selected item, whereas 8192 still clears the mark of item 5 but leaves the button's
        // value at 1.
        const char* keys;
        MenuItemIndex selected;
        SInt16 value;
        bool markCleared;
    } menus[] = {
        { "", 1, 1, true },
        { R"(<int name="selectedItem">5</int>)", 5, 5, true },
        { R"(<int name="selectedItem">5</int><int name="menuBehavior">16384</int>)", 5, 5, false },
        { R"(<int name="selectedItem">5</int><int name="menuBehavior">8192</int>)", 5, 1, true },
    };
    for (const auto& c : menus) {
        const ControlRef button =
            Single(std::string(R"(<object class="FwTalvinBevelButton">)") + c.keys + CheckedItems(5) + "</object>");
        // The value starts at -1, which no row expects, so a call that reports success without
        // writing fails as well.
        SInt16 value = -1;
        ASSERT_EQ(GetBevelButtonMenuValue(button, &value), noErr) << c.keys;
        EXPECT_EQ(value, c.value) << c.keys;
        MenuRef menu = nullptr;
        ASSERT_EQ(GetBevelButtonMenuHandle(button, &menu), noErr) << c.keys;
        // The menu must hold the five items present and not the nine that its count claims.
        // Otherwise the mark read below could belong to an item that is not there.
        ASSERT_EQ(CountMenuItems(menu), 5) << c.keys;
        SInt16 mark = 0;
        // The item looked at is the one selected in the file, which in the last row differs from
        // the button's value.
        GetItemMark(menu, c.selected, &mark);
        EXPECT_EQ(mark == 0, c.markCleared) << c.keys;
    }
}

TEST_F(ControlKindTest, DisclosureControlsStartOpenOnlyWhenTheFileSaysSo)
{
    // The two kinds use opposite keys: a triangle opens when collapsed is false, a disclosure
    // button when value is true. Without its key either one starts closed, at 0.
    const struct {
        const char* object;
        OSType kind;
        SInt32 value;
    } cases[] = {
        { R"(<object class="FwTalvinTriangle"/>)", kControlKindDisclosureTriangle, 0 },
        { R"(<object class="FwTalvinTriangle"><boolean name="collapsed">false</boolean></object>)",
            kControlKindDisclosureTriangle, 1 },
        { R"(<object class="FwTalvinDisclosureButton"/>)", kControlKindDisclosureButton, 0 },
        { R"(<object class="FwTalvinDisclosureButton"><boolean name="value">true</boolean></object>)",
            kControlKindDisclosureButton, 1 },
    };
    for (const auto& c : cases) {
        const ControlRef view = Single(c.object);
        ControlKind kind {};
        GetControlKind(view, &kind);
        EXPECT_EQ(kind.kind, c.kind) << c.object;
        EXPECT_EQ(GetControl32BitValue(view), c.value) << c.object;
    }
}

TEST_F(ControlKindTest, ValueIndicatorsAndPlainViewsTakeTheirRanges)
{
    // All views made here have the same bounds, 20 high and 100 wide, so that only the class and
    // its keys differ.
    const auto view = [&](const std::string& inClass, const std::string& inKeys) {
        return Single(
            R"(<object class=")" + inClass + R"("><string name="bounds">10 10 30 110</string>)" + inKeys + "</object>");
    };
    // Where a row leaves out a limit the default shows: a minimum of 0, and a maximum of 100 for
    // the relevance and progress bars. The last three kinds have no range, so all their numbers
    // are 0.
    const struct {
        const char* objectClass;
        const char* keys;
        OSType kind;
        SInt32 value, minimum, maximum;
    } cases[] = {
        { "FwTalvinLittleArrows", R"(<int name="initialValue">5</int><int name="minimumValue">1</int>
            <int name="maximumValue">9</int>)",
            kControlKindLittleArrows, 5, 1, 9 },
        { "FwTalvinScrollBar", R"(<int name="initialValue">4</int><int name="maximumValue">40</int>)",
            kControlKindScrollBar, 4, 0, 40 },
        { "FwTalvinRelevanceBar", R"(<int name="initialValue">30</int>)", kControlKindRelevanceBar, 30, 0, 100 },
        { "FwTalvinSlider", R"(<int name="initialValue">-3</int><int name="minimumValue">-10</int>
            <int name="maximumValue">10</int>)",
            kControlKindSlider, -3, -10, 10 },
        { "FwTalvinProgressBar", R"(<boolean name="indeterminate">false</boolean><int name="initialValue">7</int>)",
            kControlKindProgressBar, 7, 0, 100 },
        { "FwTalvinPlacard", "", kControlKindPlacard, 0, 0, 0 },
        { "FwTalvinSeparator", "", kControlKindSeparator, 0, 0, 0 },
        { "FwTalvinPopupArrow", R"(<int name="orientation">3</int>)", kControlKindPopupArrow, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        const ControlRef made = view(c.objectClass, c.keys);
        ControlKind kind {};
        GetControlKind(made, &kind);
        // The kind is checked along with the numbers, because a wrong kind of view could hold the
        // same range.
        EXPECT_EQ(kind.kind, c.kind) << c.objectClass;
        EXPECT_EQ(GetControl32BitValue(made), c.value) << c.objectClass;
        EXPECT_EQ(GetControl32BitMinimum(made), c.minimum) << c.objectClass;
        EXPECT_EQ(GetControl32BitMaximum(made), c.maximum) << c.objectClass;
    }
    // The settings that only one kind has are checked singly: the arrows' step, the scroll bar's
    // view size and the progress bar's switch.
    EXPECT_EQ(DataOf<SInt32>(view("FwTalvinLittleArrows", R"(<int name="increment">3</int>)"),
                  kControlLittleArrowsIncrementValueTag),
        3);
    EXPECT_EQ(GetControlViewSize(view("FwTalvinScrollBar", R"(<int name="viewSize">20</int>)")), 20);
    // The switch has to be turned off in the file to show anything, since a progress bar is
    // indeterminate by default.
    EXPECT_FALSE(DataOf<Boolean>(view("FwTalvinProgressBar", R"(<boolean name="indeterminate">false</boolean>)"),
        kControlProgressBarIndeterminateTag));
}

// The same group is built in both kinds of window. Its corner lies at top 20 and left 30, two
// different numbers, so swapped coordinates would show.
TEST_F(ControlKindTest, RadioButtonsStandInTheGroupsOwnCoordinatesOnlyInACompositingWindow)
{
    const std::string group = R"(<object class="FwTalvinRadioGroup"><string name="bounds">20 30 120 230</string>
        <int name="controlSize">1</int><array name="radioTitles" count="2"><array count="1"><string>a</string></array>
        <array count="1"><string>b</string></array></array></object>)";
    for (const bool compositing : { false, true }) {
        const std::string keys = compositing ? R"(<boolean name="compositing">true</boolean>)" : "";
        // If the group was not built, at throws, and the test fails there instead of reading past
        // the end.
        const auto buttons = Subviews(Views(Build(OpenWindow(group, keys))).at(0));
        ASSERT_EQ(buttons.size(), 2u) << compositing;
        const Rect first = BoundsOf(buttons[0]), second = BoundsOf(buttons[1]);
        // In a compositing window the buttons count from the group's own corner, so the first lies
        // at 0, 0. In the other kind it lies at the group's place in the window. A Point holds the
        // vertical value first.
        const Point corner = compositing ? Point { 0, 0 } : Point { 20, 30 };
        EXPECT_EQ(first.top, corner.v) << compositing;
        EXPECT_EQ(first.left, corner.h) << compositing;
        EXPECT_EQ(first.bottom - first.top, 15) << "a small button";
        // The distance between the two tops is the 15 of a small button and the gap of 3.
        EXPECT_EQ(second.top - first.top, 18) << "a small group's buttons lie three pixels apart";
    }
}

TEST_F(ControlKindTest, IndicatorsTakeTheirOwnSizes)
{
    // Without a control size the arrows ignore the lower right corner of the file and take 16 by
    // 16: 10 + 16 = 26 and 20 + 16 = 36.
    const Rect arrows = BoundsOf(
        Single(R"(<object class="FwTalvinChasingArrows"><string name="bounds">10 20 100 200</string></object>)"));
    EXPECT_EQ(arrows, (Rect { 10, 20, 26, 36 }));
    // A control size of 0 written in the file is not the same as none, for it keeps the bounds as
    // they are given.
    const Rect normal = BoundsOf(Single(R"(<object class="FwTalvinChasingArrows"><int name="controlSize">0</int>
        <string name="bounds">10 20 100 200</string></object>)"));
    EXPECT_EQ(normal, (Rect { 10, 20, 100, 200 }));

    // A bare progress bar shows its defaults: size 2, a maximum of 100 and the indeterminate look.
    const ControlRef bar = Single(R"(<object class="FwTalvinProgressBar"><string name="bounds">0 0 20 100</string>
        </object>)");
    EXPECT_EQ(DataOf<ControlSize>(bar, kControlSizeTag), 2);
    EXPECT_EQ(GetControl32BitMaximum(bar), 100);
    EXPECT_TRUE(DataOf<Boolean>(bar, kControlProgressBarIndeterminateTag));
}

TEST_F(ControlKindTest, ClocksAndWindowHeadersTakeTheirSwitches)
{
    // A clock can be edited and is not live unless the file says otherwise. The last row sets only
    // one switch, to show that they do not depend on each other.
    const struct {
        const char* keys;
        bool focusable, live;
    } clocks[] = {
        { "", true, false },
        { R"(<boolean name="isEditable">false</boolean><boolean name="isLive">true</boolean>)", false, true },
        { R"(<boolean name="isLive">true</boolean>)", true, true },
    };
    for (const auto& clock : clocks) {
        const ControlRef view = Single(std::string(R"(<object class="FwTalvinClockDate">)") + clock.keys
            + R"(<string name="bounds">0 0 20 100</string></object>)");
        UInt32 features = 0;
        ASSERT_EQ(GetControlFeatures(view, &features), noErr) << clock.keys;
        // Whether a clock can be edited is read from its support for focus.
        EXPECT_EQ((features & kControlSupportsFocus) != 0, clock.focusable) << clock.keys;
        Boolean animates = false;
        // Being live is judged by whether the clock answers for this tag at all; the value that it
        // returns is not looked at.
        const bool live =
            GetControlData(view, 0, kControlClockAnimatingTag, sizeof(animates), &animates, nullptr) == noErr;
        EXPECT_EQ(live, clock.live) << clock.keys;
    }

    // Without the key a header is a plain one, so the first round checks the default and the
    // second the setting.
    for (const bool listHeader : { false, true }) {
        const ControlRef header = Single(std::string(R"(<object class="FwTalvinWindowHeader">)")
            + (listHeader ? R"(<boolean name="listHeader">true</boolean>)" : "")
            + R"(<string name="bounds">0 0 20 100</string></object>)");
        EXPECT_EQ(DataOf<Boolean>(header, kControlWindowHeaderIsListHeaderTag) != 0, listHeader);
    }
}

TEST_F(ControlKindTest, StaticTextTakesItsOwnJustificationAndTheFileFont)
{
    // The sign of the font style chooses its meaning: -2 is stored as a font number and 3 as a
    // theme font, each with its own flag. The flags are compared whole, so a setting that the file
    // does not name must not set its flag either.
    const struct {
        const char* keys;
        SInt16 flags, font, just;
    } cases[] = {
        { "", 0, 0, 0 },
        { R"(<int name="justification">-1</int>)", kControlUseJustMask, 0, -1 },
        { R"(<int name="fontStyle">-2</int>)", kControlUseFontMask, -2, 0 },
        { R"(<int name="fontStyle">3</int>)", kControlUseThemeFontIDMask, 3, 0 },
    };
    for (const auto& c : cases) {
        const ControlRef text =
            Single(std::string(R"(<object class="FwTalvinStaticText"><string name="title">Hi</string>)") + c.keys
                + "</object>");
        const auto style = DataOf<ControlFontStyleRec>(text, kControlStaticTextStyleTag);
        EXPECT_EQ(style.flags, c.flags) << c.keys;
        EXPECT_EQ(style.font, c.font) << c.keys;
        EXPECT_EQ(style.just, c.just) << c.keys;
        KyStringRef title = nullptr;
        GetControlData(text, kControlNoPart, kControlStaticTextKyStringTag, sizeof(title), &title, nullptr);
        // The title is received as an owned reference, and adopting it releases it after the
        // comparison.
        EXPECT_EQ(ToStdString(Adopted(title)), "Hi");
    }
}

TEST_F(ControlKindTest, MovieViewsReportTheMissingMovieSupportAndLeaveTheRestOfTheWindow)
{
    // The log must exist before the window is built, since the reports it is asked about are made
    // during the build.
    const ReportLog log;
    const auto views = Views(Build(OpenWindow(R"(<object class="FwTalvinPxMovieView"><int name="attributes">3</int>
        </object><object class="FwTalvinUserPane"/>)")));
    // Only the user pane is left: the movie view is dropped on its own and does not take the
    // objects after it along.
    ASSERT_EQ(views.size(), 1u);
    ControlKind kind {};
    GetControlKind(views[0], &kind);
    EXPECT_EQ(kind.kind, kControlKindUserPane);
    EXPECT_TRUE(log.HasLabel("EnterMovies"));
    EXPECT_TRUE(log.HasLabel("PxMovieViewCreate"));
}

// The strings stand in the file in the wrong order, with beta first, so the sorted list below
// shows that the sort setting took effect and was not merely stored.
TEST_F(ControlKindTest, ComboBoxesTakeTheirSwitchesTextAndStrings)
{
    const ControlRef comboBox = Single(R"(<object class="FwTalvinComboBox"><string name="title">Pick</string>
        <boolean name="autoCompletion">FALSE</boolean><boolean name="autoSort">TRUE</boolean>
        <array name="list" count="2"><string>beta</string><string>Alpha</string></array>
        </object>)");
    OptionBits attributes = 0;
    ASSERT_EQ(PxComboBoxGetAttributes(comboBox, &attributes), noErr);
    // The attributes are compared as a whole. Disclosure and list sizing are on although the file
    // does not name them, and completion is off because the file says so.
    EXPECT_EQ(attributes,
        OptionBits {
            kPxComboBoxAutoDisclosureAttribute | kPxComboBoxAutoSortAttribute | kPxComboBoxAutoSizeListAttribute });
    // The count is asserted before the items are taken by index.
    ASSERT_EQ(PxComboBoxGetItemCount(comboBox), 2u);
    std::vector<std::string> strings;
    for (KyIndex index = 0; index < 2; ++index) {
        Ref<KyStringRef> string;
        ASSERT_EQ(PxComboBoxCopyTextItemAtIndex(comboBox, index, string.Out()), noErr);
        strings.push_back(ToStdString(string));
    }
    EXPECT_EQ(strings, (std::vector<std::string> { "Alpha", "beta" }));
    Ref<KyStringRef> text;
    // The title of the file becomes the text in the edit field, so it is asked of the edit part
    // and not of the control's title.
    ASSERT_EQ(GetControlData(comboBox, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(KyStringRef),
                  text.Out(), nullptr),
        noErr);
    EXPECT_EQ(ToStdString(text), "Pick");
}

TEST_F(ControlKindTest, SearchFieldsAndTextViewsTakeTheirSettings)
{
    const ControlRef field = Single(R"(<object class="FwTalvinSearchField">
        <boolean name="hasCancelIcon">TRUE</boolean><string name="descriptiveText">Find</string></object>)");
    OptionBits attributes = 0;
    ASSERT_EQ(PxSearchFieldGetAttributes(field, &attributes), noErr);
    // Only the cancel attribute may be set, because the file names no other.
    EXPECT_EQ(attributes, OptionBits { kPxSearchFieldAttributesCancel });
    Ref<KyStringRef> text;
    ASSERT_EQ(PxSearchFieldCopyDescriptiveText(field, text.Out()), noErr);
    EXPECT_EQ(ToStdString(text), "Find");

    const ControlRef view = Single(R"(<object class="FwTalvinTextView"/>)");
    // A text view without settings must still have its RUV object.
    EXPECT_NE(PxTextViewGetRUVObject(view), nullptr);
}

// An edit field is a Unicode one only when the file says so, and only that one takes the single-line setting.
TEST_F(ControlKindTest, OnlyAUnicodeEditFieldTakesTheSingleLineSetting)
{
    for (const bool unicode : { false, true }) {
        const ControlRef field =
            Single(std::string(R"(<object class="FwTalvinEditText"><string name="bounds">10 10 30 110</string>
            <boolean name="isSingleLine">TRUE</boolean>)")
                + (unicode ? R"(<boolean name="isUnicode">TRUE</boolean>)" : "") + "</object>");
        ControlKind kind {};
        GetControlKind(field, &kind);
        EXPECT_EQ(kind.kind, OSType { unicode ? kControlKindEditUnicodeText : kControlKindEditText });
        // The result of the call is not checked; a plain edit field that refuses the tag leaves
        // false in place, which is the answer expected of it.
        Boolean singleLine = false;
        GetControlData(field, kControlNoPart, kControlEditTextSingleLineTag, sizeof(singleLine), &singleLine, nullptr);
        EXPECT_EQ(singleLine != 0, unicode);
    }
}

// An icon of an icon reference shows the system's icon of that type; icons and image wells take their content and
// transforms, and icons and pictures do not track unless the file says they do.
TEST_F(ControlKindTest, IconsPicturesAndImageWellsTakeTheirContentTransformsAndTracking)
{
    // For an icon reference the content number holds the icon's four-character type, written as a
    // decimal number.
    const ControlRef icon = Single(R"(<object class="FwTalvinIcon"><string name="bounds">10 10 42 42</string>
        <int name="contentType">132</int><int name="contentResID">)"
        + std::to_string(kGenericFolderIcon) + R"(</int><int name="transform">16384</int></object>)");
    const auto content = DataOf<ControlButtonContentInfo>(icon, kControlContentTag);
    EXPECT_EQ(content.contentType, kControlContentIconRef);
    IconRef folder = nullptr;
    // This reference is a bare one, so it is released by hand, after the comparison that needs it.
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder), noErr);
    EXPECT_EQ(content.u.iconRef, folder);
    ReleaseIconRef(folder);
    EXPECT_EQ(DataOf<IconTransformType>(icon, kControlIconTransformTag), kTransformSelected);

    // The well uses a resource content, so the number 128 stays a resource ID and is not looked up
    // as a system icon. Its transform has a key and a tag of its own.
    const ControlRef well = Single(R"(<object class="FwTalvinImageWell"><string name="bounds">10 10 60 60</string>
        <int name="contentType">1</int><int name="contentResID">128</int><int name="contentTransform">1</int></object>)");
    const auto wellContent = DataOf<ControlButtonContentInfo>(well, kControlContentTag);
    EXPECT_EQ(wellContent.contentType, kControlContentIconSuiteRes);
    EXPECT_EQ(wellContent.u.resID, 128);
    EXPECT_EQ(DataOf<IconTransformType>(well, kControlImageWellTransformTag), kTransformDisabled);

    const auto tracks = [this](const std::string& inObject) {
        // The features start at zero, so a failed call reads as a view that does not track.
        UInt32 features = 0;
        GetControlFeatures(Single(inObject), &features);
        return (features & kControlHandlesTracking) != 0;
    };
    // An icon view that does not track says that it handles tracking itself, and does nothing with it.
    EXPECT_TRUE(tracks(R"(<object class="FwTalvinIcon"><string name="bounds">10 10 42 42</string></object>)"));
    EXPECT_FALSE(tracks(R"(<object class="FwTalvinIcon"><string name="bounds">10 10 42 42</string>
        <boolean name="dontTrack">FALSE</boolean></object>)"));
    // For a picture the feature means what it says: it is missing by default and appears once
    // dontTrack is false, the reverse of the icon's answers above.
    EXPECT_FALSE(tracks(R"(<object class="FwTalvinPicture"><string name="bounds">10 10 42 42</string></object>)"));
    EXPECT_TRUE(tracks(R"(<object class="FwTalvinPicture"><string name="bounds">10 10 42 42</string>
        <boolean name="dontTrack">FALSE</boolean></object>)"));
}

TEST_F(ControlKindTest, ImageAndScrollViewsTakeTheirFramesAndLooks)
{
    // The keys alpha and opaque are set to values other than an image view's usual look, while
    // scaling is left out and must be off.
    const ControlRef image = Single(R"(<object class="FwTalvinImageView"><string name="viewFrame">5 6 70 80</string>
        <float name="alpha">0.5</float><boolean name="opaque">FALSE</boolean></object>)");
    EXPECT_FLOAT_EQ(PxImageViewGetAlpha(image), 0.5f);
    EXPECT_FALSE(PxImageViewIsOpaque(image));
    EXPECT_FALSE(PxImageViewGetScaleToFit(image));
    // A view frame is written as left, top, width and height, unlike bounds. So 5 6 70 80 gives
    // top 6, left 5, bottom 6 + 80 = 86 and right 5 + 70 = 75.
    EXPECT_EQ(BoundsOf(image), (Rect { 6, 5, 86, 75 }));

    // Each of the two scroll views turns on one switch and must show the other one off, so
    // switches read from each other's key would fail.
    const ControlRef scroll = Single(R"(<object class="FwTalvinScrollView"><string name="viewFrame">0 0 200 100</string>
        <boolean name="allowGrowBox">TRUE</boolean></object>)");
    EXPECT_TRUE(PxScrollViewGetAllowGrow(scroll));
    EXPECT_FALSE(PxScrollViewGetScrollBarAutoHide(scroll));
    const ControlRef hiding = Single(R"(<object class="FwTalvinScrollView"><string name="viewFrame">0 0 200 100</string>
        <boolean name="autoHideScrollBars">TRUE</boolean></object>)");
    EXPECT_TRUE(PxScrollViewGetScrollBarAutoHide(hiding));
    EXPECT_FALSE(PxScrollViewGetAllowGrow(hiding));
    // A scroll view that may scroll in neither direction is not made at all.
    EXPECT_TRUE(Views(Build(OpenWindow(R"(<object class="FwTalvinScrollView">
        <boolean name="scrollVertically">FALSE</boolean><boolean name="scrollHorizontally">FALSE</boolean>
        </object>)")))
                    .empty());
}

TEST_F(ControlKindTest, SegmentsServeTheFirstBuildOfTheirView)
{
    // The reference is kept in a variable because the test builds from it twice, and what the
    // first build does to the file matters for the second.
    const FwBrevRef brev =
        OpenWindow(R"(<object class="FwTalvinSegmentView"><string name="viewFrame">10 10 200 24</string>
        <array name="segments" count="3">
          <object class="FwTalvinSegment"><string name="label">One</string><int name="value">1</int>
            <int name="creatorCode">1802073715</int></object>
          <object class="FwTalvinSegment"><int name="behavior">3</int><int name="value">1</int>
            <ostype name="command">cmnd</ostype><boolean name="autoWidth">FALSE</boolean><int name="width">80</int>
            <boolean name="enabled">FALSE</boolean></object>
          <object class="FwTalvinSegment"><int name="contentType">132</int></object>
          <string>not a segment</string></array></object>)");
    const ControlRef view = Views(Build(brev)).at(0);
    // The string at the end of the array is skipped, and the three segment objects remain.
    // Segments are numbered from 1 in the calls below.
    ASSERT_EQ(PxSegmentedViewGetSegmentCount(view), 3u);
    EXPECT_EQ(PxSegmentedViewGetSegmentValue(view, 1), 0) << "a momentary segment is given no value";
    // The first segment has a creator code but no content type, and the code alone gives it no
    // image.
    EXPECT_EQ(PxSegmentedViewGetSegmentImageContentType(view, 1), kControlNoContent);
    KyStringRef label = nullptr;
    PxSegmentedViewCopySegmentLabel(view, 1, &label);
    EXPECT_EQ(ToStdString(Adopted(label)), "One");
    // The second segment has the same value of 1 in the file as the first; its behavior of 3 is
    // what lets the value through.
    EXPECT_EQ(PxSegmentedViewGetSegmentValue(view, 2), 1);
    EXPECT_EQ(PxSegmentedViewGetSegmentCommand(view, 2), UInt32 { 'cmnd' });
    EXPECT_FALSE(PxSegmentedViewIsSegmentEnabled(view, 2));
    // The flag starts as true, so the false below must come from the call, which reports the fixed
    // width of 80.
    Boolean automatic = true;
    EXPECT_EQ(PxSegmentedViewGetSegmentContentWidth(view, 2, &automatic), 80);
    EXPECT_FALSE(automatic);
    EXPECT_EQ(PxSegmentedViewGetSegmentImageContentType(view, 3), kControlContentIconRef)
        << "a segment with a content type shows the system's caution icon";

    // The second build from the same reference makes the view again but without segments, since
    // the first build has used them up.
    EXPECT_EQ(PxSegmentedViewGetSegmentCount(Views(Build(brev)).at(0)), 0u);
}
