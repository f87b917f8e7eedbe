// How a pop-up button finds, shares and lets go of its menu, and how it keeps its settings in an archive.

#include "InputTest.h"
#include "Support/KyValues.h"
#include "Support/TestFolder.h"

#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The IDs differ so that menus under them can stand in the menu list side by side.
constexpr MenuID kListedID = 200;
constexpr MenuID kEmptyID = 201;
constexpr MenuID kOtherID = 202;

// Each test runs twice, with true in a compositing window and with false in one that does not
// composite.
class PopupMenuTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    PopupMenuTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    void TearDown() override
    {
        // A menu leaves the menu list by its ID, which must be read while the menu is still valid,
        // so DeleteMenu comes before DisposeMenu.
        for (const MenuRef menu : fListed) {
            DeleteMenu(GetMenuID(menu));
            DisposeMenu(menu);
        }
        for (const ResFileRefNum file : fFiles)
            CloseResFile(file);
        InputTest::TearDown();
    }

    /// A menu of that many items, in the menu list when asked.
    static MenuRef MakeMenu(MenuID inID, int inItems)
    {
        MenuRef menu = nullptr;
        EXPECT_EQ(CreateNewMenu(inID, 0, &menu), noErr);
        // Menu items count from 1, and the texts follow: three items read "Item 1" to "Item 3".
        // With no items the menu stays empty. The caller owns the menu returned.
        for (int item = 1; item <= inItems; ++item)
            AppendMenuItemTextWithKyString(menu, MakeString("Item " + std::to_string(item)), 0, 0, nullptr);
        return menu;
    }
    MenuRef ListMenu(MenuID inID, int inItems)
    {
        const MenuRef menu = MakeMenu(inID, inItems);
        InsertMenu(menu, 0);
        // TearDown takes the menu out of the list and disposes of it, so a test must not dispose
        // of a listed menu itself.
        fListed.push_back(menu);
        return menu;
    }

    OSStatus MakePopup(MenuID inMenuID, SInt16 inTitleWidth = 0, SInt16 inJustification = 0, Style inStyle = 0)
    {
        // Clearing the field first means that a failed creation leaves null rather than the popup
        // made before it, which a test relies on when it expects no control.
        fControl = nullptr;
        return CreatePopupButtonControl(
            fWindow, &fBounds, KYSTR("Size:"), inMenuID, false, inTitleWidth, inJustification, inStyle, &fControl);
    }

    struct Range {
        SInt32 minimum, maximum, value;
        bool operator==(const Range&) const = default;
    };
    Range RangeOf(ControlRef inControl) const
    {
        return { GetControl32BitMinimum(inControl), GetControl32BitMaximum(inControl),
            GetControl32BitValue(inControl) };
    }

    /// The view's own keys, read back from an archive of it alone.
    static Ref<PxArchiveRef> Archived(ControlRef inControl)
    {
        Ref<PxArchiveRef> writer, reader;
        Ref<KyDataRef> data;
        EXPECT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
        // The view object itself is asked to encode, so its keys stand at the top level of the
        // archive, where NumberIn looks for them.
        EXPECT_EQ(PxView::FindPxView(inControl)->Encode(writer), noErr);
        EXPECT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
        EXPECT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr);
        return reader;
    }
    static std::optional<SInt16> NumberIn(PxArchiveRef inArchive, const char* inKey)
    {
        SInt16 value = 0;
        // A key that cannot be decoded gives nullopt and not 0, so a test can tell a setting left
        // out of the archive from one stored as zero.
        if (PxArchiveDecodeNumber(inArchive, MakeString(inKey), kKyNumberSInt16Type, &value) != noErr)
            return std::nullopt;
        return value;
    }

    /// Puts a file of these resources first in the search, until the test ends.
    void OpenResources(const std::vector<RMResourceEntry>& inEntries)
    {
        // The number of files opened so far ends the name, giving popup-resources0, then
        // popup-resources1, so a second file in one test does not overwrite the first.
        const std::string path = TestFolder() + "/popup-resources" + std::to_string(fFiles.size());
        ASSERT_EQ(RMWriteResourceFile(path.c_str(), inEntries.data(), inEntries.size()), noErr);
        FSRef file {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
        // A resource file just opened becomes the current one, where the search for resources
        // starts. TearDown closes it.
        fFiles.push_back(FSOpenResFile(&file, fsRdPerm));
        ASSERT_GT(fFiles.back(), 0);
    }

    ControlRef fControl = nullptr;
    // The bounds are 180 wide and 30 high, higher than the 20 of a plain button, so its place
    // within them can be told.
    const Rect fBounds { 20, 20, 50, 200 };
    std::vector<ResFileRefNum> fFiles;
    std::vector<MenuRef> fListed;
};

INSTANTIATE_TEST_SUITE_P(Compositing, PopupMenuTest, testing::Bool());

TEST_P(PopupMenuTest, TheMenuOfItsIDInTheListGivesTheRangeAndOutlivesTheView)
{
    const MenuRef listed = ListMenu(kListedID, 5);
    ListMenu(kEmptyID, 0);
    ASSERT_EQ(MakePopup(kListedID), noErr);
    // A menu with items gives a range from 1 to their count, with the first one chosen; the empty
    // menu below gives 0 throughout.
    EXPECT_EQ(RangeOf(fControl), (Range { 1, 5, 1 }));
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), listed);
    EXPECT_EQ(GetControlPopupMenuID(fControl), kListedID);
    // The popup only borrows a menu found in the list, so disposing of the view must leave the
    // menu valid.
    DisposeControl(fControl);
    EXPECT_TRUE(IsValidMenu(listed));

    ASSERT_EQ(MakePopup(kEmptyID), noErr);
    EXPECT_EQ(RangeOf(fControl), (Range { 0, 0, 0 }));
}

TEST_P(PopupMenuTest, WithoutAMenuIDThereIsNoMenuUntilOneIsHandedIn)
{
    ASSERT_EQ(MakePopup(kControlPopupButtonNoMenuID), noErr);
    EXPECT_EQ(RangeOf(fControl), (Range { 0, 0, 0 }));
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), nullptr);
    EXPECT_EQ(GetControlPopupMenuID(fControl), -1);

    const MenuRef menu = MakeMenu(kOtherID, 3);
    // Handing in a menu takes its ID along with it, and handing in null brings back the state
    // after creation, with no menu and the ID -1.
    SetControlPopupMenuHandle(fControl, menu);
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), menu);
    EXPECT_EQ(GetControlPopupMenuID(fControl), kOtherID);
    SetControlPopupMenuHandle(fControl, nullptr);
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), nullptr);
    EXPECT_EQ(GetControlPopupMenuID(fControl), -1);
    // The menu was never listed and the popup did not take it over, so the test disposes of it.
    DisposeMenu(menu);
}

TEST_P(PopupMenuTest, AMenuLentStaysTheCallersAndAMenuGivenGoesWithTheView)
{
    for (const bool given : { false, true }) {
        ASSERT_EQ(MakePopup(kControlPopupButtonNoMenuID), noErr);
        const MenuRef menu = MakeMenu(kOtherID, 2);
        // The tag alone decides who owns the menu. Under the owned tag it goes with the view, so
        // disposing of it again afterwards would free it twice; under the other tag it is left to
        // the test.
        const OSType tag = given ? kControlPopupButtonOwnedMenuRefTag : kControlPopupButtonMenuRefTag;
        ASSERT_EQ(SetControlData(fControl, 0, tag, sizeof(menu), &menu), noErr);
        DisposeControl(fControl);
        EXPECT_EQ(IsValidMenu(menu), !given) << given;
        if (!given)
            DisposeMenu(menu);
    }
}

TEST_P(PopupMenuTest, AMenuIDThatNamesNoMenuFailsCreationButNotALaterChange)
{
    // No menu has this ID yet, in the list or in a resource. Creation reports that and makes no
    // control.
    EXPECT_EQ(MakePopup(kOtherID), resNotFound);
    EXPECT_EQ(fControl, nullptr);

    const MenuRef listed = ListMenu(kListedID, 2);
    ASSERT_EQ(MakePopup(kListedID), noErr);
    // On a popup that exists, the same ID is accepted and merely leaves it without a menu. It can
    // still be bound again, as the next call does with the listed one.
    EXPECT_EQ(SetControlData(fControl, 0, kControlPopupButtonMenuIDTag, sizeof(MenuID), &kOtherID), noErr);
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), nullptr);
    SetControlPopupMenuID(fControl, kListedID);
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), listed);
    EXPECT_EQ(GetControlPopupMenuID(fControl), kListedID);
}

TEST_P(PopupMenuTest, ACopyReadFromTheResourceGivesWayToAMenuOfItsIDInTheList)
{
    // A 'MENU' resource of two items under the id that the list does not hold yet.
    std::string data;
    // Writes a number of inSize bytes with the highest byte first, as resources store them:
    // word(202, 2) appends 0x00 and 0xCA.
    const auto word = [&](UInt32 inValue, int inSize) {
        for (int shift = (inSize - 1) * 8; shift >= 0; shift -= 8)
            data.push_back(static_cast<char>(inValue >> shift));
    };
    // Writes a Pascal string, one byte of length and then the characters, so a text may have at
    // most 255.
    const auto text = [&](const std::string& inText) {
        word(static_cast<UInt32>(inText.size()), 1);
        data += inText;
    };
    // The order is that of a 'MENU' resource: the ID, width and height, the definition's ID, a
    // filler, the enable flags and the title. In 0x7 the lowest bit enables the menu and the next
    // two its two items.
    word(kOtherID, 2), word(0, 4), word(0, 2), word(0, 2), word(0x7, 4), text("Sizes");
    for (const char* item : { "Small", "Large" })
        text(item), word(0, 4);
    // An empty item text ends the list of items.
    word(0, 1);
    OpenResources({ { 'MENU', kOtherID, nullptr, data.data(), static_cast<Size>(data.size()) } });

    ASSERT_EQ(MakePopup(kOtherID), noErr);
    const MenuRef copy = GetControlPopupMenuHandle(fControl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RangeOf(fControl), (Range { 1, 2, 1 }));
    // This menu has the copy's ID but is listed only after the popup was bound, so the popup first
    // meets it when it draws.
    const MenuRef listed = ListMenu(kOtherID, 4);
    DrawControls(fWindow);
    Settle();
    EXPECT_EQ(GetControlPopupMenuHandle(fControl), listed) << "drawing the chosen item looks in the list first";
    EXPECT_TRUE(IsValidMenu(copy)) << "kept until the menu is bound anew";
    // No menu is listed under this ID in this test. Binding anew still lets go of the copy, even
    // though nothing takes its place.
    SetControlPopupMenuID(fControl, kListedID);
    EXPECT_FALSE(IsValidMenu(copy));
}

TEST_P(PopupMenuTest, AClassicPopupThatListsResourcesTakesTheirNamesAsItsRange)
{
    // The popup needs a menu to fill, and starting from an empty one means that the two items
    // counted below come from the resources' names.
    ListMenu(kListedID, 0);
    OpenResources({ { 'snd ', 128, "Basso", "x", 1 }, { 'snd ', 129, "Glass", "y", 1 } });
    constexpr SInt16 kPopupDefinition = 400, kListsResources = 0x4;
    constexpr unsigned char kTitle[] = "\006Sound:";
    // A classic popup reads NewControl's numbers in its own way: the minimum is the menu's ID, the
    // maximum the title's width, and the reference value the type of the resources to list.
    const ControlRef popup =
        NewControl(fWindow, &fBounds, kTitle, true, 0, kListedID, 60, kPopupDefinition | kListsResources, 'snd ');
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(CountMenuItems(GetControlPopupMenuHandle(popup)), 2);
    EXPECT_EQ(RangeOf(popup), (Range { 1, 2, 1 }));
    EXPECT_TRUE(IsControlVisible(popup));
}

TEST_P(PopupMenuTest, CreationSettingsAreNormalizedAndKeptInTheArchive)
{
    // A width of -1 asks for a measured title and is not archived, while -5 is raised to 0 and
    // stored. The justification 255 is -1 when read as a signed byte. The style goes into the high
    // byte, so bold, 1, becomes 256 and italic with underline, 6, becomes 0x600. Zero for
    // justification or style is left out.
    const struct {
        SInt16 titleWidth, justification;
        Style style;
        std::optional<SInt16> archivedWidth, archivedJustification, archivedStyle;
    } cases[] = {
        { -5, 0, 0, 0, std::nullopt, std::nullopt },
        { -1, 0, 0, std::nullopt, std::nullopt, std::nullopt },
        { 40, 255, kFaceBold, 40, -1, 256 },
        { 40, teFlushLeft, kFaceItalic | kFaceUnderline, 40, teFlushLeft, 0x600 },
    };
    for (const auto& row : cases) {
        ASSERT_EQ(MakePopup(kControlPopupButtonNoMenuID, row.titleWidth, row.justification, row.style), noErr);
        const Ref<PxArchiveRef> archive = Archived(fControl);
        EXPECT_EQ(NumberIn(archive, "PxTitleWidth"), row.archivedWidth) << row.titleWidth;
        EXPECT_EQ(NumberIn(archive, "PxJustification"), row.archivedJustification) << row.justification;
        EXPECT_EQ(NumberIn(archive, "PxTitleStyle"), row.archivedStyle) << int { row.style };

        // Encoding the decoded view once more shows that reading the archive restored the style
        // and the width, including those that were left out.
        const Ref<KyTypeRef> decoded = RoundTrip(fControl);
        ASSERT_NE(decoded.Get(), nullptr);
        const Ref<PxArchiveRef> again = Archived(AsControl(decoded));
        EXPECT_EQ(NumberIn(again, "PxTitleStyle"), row.archivedStyle) << int { row.style };
        EXPECT_EQ(NumberIn(again, "PxTitleWidth"), row.archivedWidth) << row.titleWidth;
        DisposeControl(fControl);
    }
}

TEST_P(PopupMenuTest, AFontStyleKeepsOnlyTheFlagsOfTheFont)
{
    ASSERT_EQ(MakePopup(kControlPopupButtonNoMenuID), noErr);
    ControlFontStyleRec style {};
    // The field is signed, hence the casts both ways. Of all sixteen bits 0x3A7 remain: 0x8, 0x10,
    // 0x40 and everything above 0x200 are dropped.
    style.flags = static_cast<SInt16>(0xFFFF);
    ASSERT_EQ(SetControlFontStyle(fControl, &style), noErr);
    ControlFontStyleRec kept {};
    ASSERT_EQ(GetControlData(fControl, 0, kControlFontStyleTag, sizeof(kept), &kept, nullptr), noErr);
    EXPECT_EQ(static_cast<UInt16>(kept.flags), 0x3A7);
}

TEST_P(PopupMenuTest, OptimalSizeIsTheMenusWidthWithTheTitleAndTheArrowAndTheFontsHeight)
{
    const MenuRef menu = ListMenu(kListedID, 3);
    ASSERT_EQ(MakePopup(kListedID, 40), noErr);
    // Measures afresh on each call, so each setting changed below shows in the next answer, as a
    // pair of width and height.
    const auto best = [&] {
        Rect rect {};
        SInt16 baseline = 0;
        EXPECT_EQ(GetBestControlRect(fControl, &rect, &baseline), noErr);
        return std::pair(rect.right - rect.left, rect.bottom - rect.top);
    };
    const auto [width, height] = best();
    EXPECT_EQ(height, 20) << "the least height of the system font";
    // The 40 is the title width given at creation, and the 22 is what the button adds to the
    // menu's own width.
    EXPECT_EQ(width, GetMenuWidth(menu) + 40 + 22);

    const SInt16 extra = 10;
    ASSERT_EQ(SetControlData(fControl, 0, kControlPopupButtonExtraHeightTag, sizeof(extra), &extra), noErr);
    FontInfo font {};
    ASSERT_EQ(GetThemeFontInfo(kThemeSystemFont, GetApplicationTextEncoding(), kThemeStateActive, &font), noErr);
    // The font's height, the extra height and 3 are added up, but never to less than 20. A font 16
    // high would give 16 + 10 + 3 = 29.
    EXPECT_EQ(best().second, std::max(font.ascent + font.descent + font.leading + extra + 3, 20));

    SInt32 metric = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricSmallPopupButtonHeight, &metric), noErr);
    // The extra height of 10 is still set here, and the theme's height overrides that as well.
    ASSERT_EQ(SetViewData(fControl, kControlSizeTag, ControlSize { kControlSizeSmall }), noErr);
    EXPECT_EQ(best().second, metric) << "a size of its own takes the theme's height, whatever the font";
}

TEST_P(PopupMenuTest, APlainPopupStandsAtTheTopOfItsBoundsAndHasNoContent)
{
    ListMenu(kListedID, 3);
    ASSERT_EQ(MakePopup(kListedID), noErr);
    // A compositing window's views answer in their own coordinates.
    const SInt16 top = GetParam() ? 0 : fBounds.top;
    const OwnedRegion region;
    ASSERT_EQ(GetControlRegion(fControl, kControlPopupButtonPart, region), noErr);
    const Rect button = BoundsOf(region);
    EXPECT_EQ(button.top, top);
    EXPECT_EQ(button.bottom - button.top, 20) << "the optimal height of the system font";
    // The part is refused with an error rather than answered with an empty region.
    EXPECT_EQ(GetControlRegion(fControl, kControlContentMetaPart, region), kInvalidPartCodeErr);

    // A measured title takes its text's width and a gap of 3; without a title the button takes the whole width.
    Point text {};
    ASSERT_EQ(
        GetThemeTextDimensions(KYSTR("Size:"), kThemeSystemFont, kThemeStateActive, false, &text, nullptr), noErr);
    for (const KyStringRef title : { KYSTR("Size:"), KYSTR("") }) {
        ControlRef measured = nullptr;
        // The title width of -1 asks the popup to measure its title.
        ASSERT_EQ(CreatePopupButtonControl(fWindow, &fBounds, title, kListedID, false, -1, 0, 0, &measured), noErr);
        ASSERT_EQ(GetControlRegion(measured, kControlPopupButtonPart, region), noErr);
        const SInt16 left = GetParam() ? 0 : fBounds.left;
        EXPECT_EQ(BoundsOf(region).left - left, KyStringGetLength(title) > 0 ? text.h + 3 : 0);
        // The right edge stays at the full width of 180 whatever the title takes: 180 - 0 when
        // compositing, 200 - 20 otherwise.
        EXPECT_EQ(BoundsOf(region).right - left, fBounds.right - fBounds.left);
        DisposeControl(measured);
    }

    ControlRef group = nullptr;
    const Rect groupBounds { 80, 20, 200, 200 };
    ASSERT_EQ(
        CreatePopupGroupBoxControl(fWindow, &groupBounds, KYSTR("Show:"), true, kListedID, true, -1, 0, 0, &group),
        noErr);
    ASSERT_EQ(GetControlRegion(group, kControlStructureMetaPart, region), noErr);
    const Rect structure = BoundsOf(region);
    const SInt16 groupTop = GetParam() ? 0 : groupBounds.top;
    // The popup in the title reaches 3 above the group's bounds. The structure thus runs from 77
    // to 200 in the window's coordinates, or from -3 to 120 in the view's own.
    EXPECT_EQ(structure.top, groupTop - 3);
    EXPECT_EQ(structure.bottom, groupTop + groupBounds.bottom - groupBounds.top);
}

}
