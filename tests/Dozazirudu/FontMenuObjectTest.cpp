// The font menu object: the menus built from the installed fonts, their items' settings, the check marks that
// follow the selection, the fonts that a choice sets, and what it leaves alone.

#include "Dozazirudu/Document/FontMenuObject.h"

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/RunaFonts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/MenuProperties.h>
#include <Plexa/Menus.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr MenuID kFontMenuID = 140;
constexpr SInt16 kFirstSubmenuID = 200;

std::string ItemText(MenuRef inMenu, MenuItemIndex inItem)
{
    KyStringRef text = nullptr;
    CopyMenuItemTextAsKyString(inMenu, inItem, &text);
    char bytes[256] = {};
    if (text != nullptr) {
        KyStringGetCString(text, bytes, sizeof(bytes), kKyStringEncodingUTF8);
        KyRelease(text);
    }
    return bytes;
}

MenuItemIndex FindItem(MenuRef inMenu, std::string_view inText)
{
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item)
        if (ItemText(inMenu, item) == inText)
            return item;
    return 0;
}

struct FontMenuFixture : TextObjectFixtureBase {
    void SetUp() override
    {
        TextObjectFixtureBase::SetUp();
        ASSERT_EQ(CreateNewMenu(kFontMenuID, 0, &fMenu), noErr);
        ASSERT_EQ(RUVNewFontMenuObject(fMenu, kFontMenuID, kFirstSubmenuID, &fFontMenu), noErr);
        ASSERT_NE(fFontMenu, nullptr);
    }
    void TearDown() override
    {
        RUVDisposeFontMenuObject(fFontMenu);
        ReleaseMenu(fMenu);
        TextObjectFixtureBase::TearDown();
    }
    /// The submenu of a family and the item of one of its styles.
    std::pair<MenuID, MenuItemIndex> Style(std::string_view inFamily, std::string_view inStyle)
    {
        MenuID submenu = 0;
        GetMenuItemHierarchicalID(fMenu, FindItem(fMenu, inFamily), &submenu);
        MenuRef menu = GetMenuHandle(submenu);
        return { submenu, menu != nullptr ? FindItem(menu, inStyle) : MenuItemIndex { 0 } };
    }
    RunaFontID SelectionFont()
    {
        RUVTypeAttributes font { kRunaFontTag, sizeof(RunaFontID), {} };
        RUVContinuousFlags flags = 0;
        EXPECT_EQ(RUVGetContinuousTypeAttributes(fObject, &flags, 1, &font), noErr);
        return font.data.dataValue;
    }
    SInt16 Mark(MenuRef inMenu, MenuItemIndex inItem)
    {
        SInt16 mark = 0;
        GetItemMark(inMenu, inItem, &mark);
        return mark;
    }

    MenuRef fMenu = nullptr;
    RUVFontMenuObject fFontMenu = nullptr;
};

}

TEST_F(FontMenuFixture, FamiliesOfSeveralStylesGetSubmenusWhoseItemsCarryTheirFonts)
{
    const MenuItemIndex single = FindItem(fMenu, "DejaVu Math TeX Gyre");
    ASSERT_NE(single, 0);
    MenuID none = 0;
    GetMenuItemHierarchicalID(fMenu, single, &none);
    EXPECT_EQ(none, 0);
    MenuCommand command = 0;
    GetMenuItemCommandID(fMenu, single, &command);
    EXPECT_EQ(command, 'ruvf');
    SInt16 instance = 0;
    ByteCount size = 0;
    EXPECT_EQ(GetMenuItemProperty(fMenu, single, 'rozo', 'inix', sizeof(instance), &size, &instance), noErr);
    EXPECT_EQ(instance, kFontDefaultInstance);

    const auto [submenuID, bold] = Style("DejaVu Sans", "Bold");
    EXPECT_GE(submenuID, kFirstSubmenuID);
    ASSERT_NE(bold, 0);
    MenuRef submenu = GetMenuHandle(submenuID);
    PxRefCon font = 0;
    GetMenuItemRefCon(submenu, bold, &font);
    std::array<char, 64> name {};
    ByteCount length = 0;
    ASSERT_EQ(RunaFindFontName(static_cast<RunaFontID>(font), kFontStyleName, kFontLegacyPlatform, kFontRomanScript,
                  kFontNoLanguageCode, name.size(), name.data(), &length, nullptr),
        noErr);
    EXPECT_EQ(std::string(name.data(), length), "Bold");

    // The families are in order, each once.
    EXPECT_LT(FindItem(fMenu, "DejaVu Sans"), FindItem(fMenu, "DejaVu Serif"));
    EXPECT_LT(FindItem(fMenu, "Inter"), FindItem(fMenu, "Orvel Sans"));
}

TEST_F(FontMenuFixture, ChoosingAStyleSetsItsFontAndMovesTheMarks)
{
    ASSERT_EQ(Set(u"some text"), noErr);
    RUVSetSelection(fObject, 0, 4);
    const auto [sansID, sansBold] = Style("DejaVu Sans", "Bold");
    ASSERT_EQ(RUVDoFontMenuSelection(fObject, fFontMenu, sansID, sansBold), noErr);
    PxRefCon font = 0;
    GetMenuItemRefCon(GetMenuHandle(sansID), sansBold, &font);
    EXPECT_EQ(SelectionFont(), font);
    const MenuItemIndex sans = FindItem(fMenu, "DejaVu Sans");
    EXPECT_EQ(Mark(GetMenuHandle(sansID), sansBold), 18);
    EXPECT_EQ(Mark(fMenu, sans), '-');

    const auto [serifID, serifItalic] = Style("DejaVu Serif", "Italic");
    RUVSetSelection(fObject, 5, 9);
    ASSERT_EQ(RUVDoFontMenuSelection(fObject, fFontMenu, serifID, serifItalic), noErr);
    EXPECT_EQ(Mark(GetMenuHandle(sansID), sansBold), 0);
    EXPECT_EQ(Mark(fMenu, sans), 0);
    EXPECT_EQ(Mark(fMenu, FindItem(fMenu, "DejaVu Serif")), '-');

    // Preparing the menu for a selection in the first font checks that one again.
    RUVSetSelection(fObject, 0, 4);
    EXPECT_EQ(RUVPrepareFontMenu(fObject, fFontMenu), noErr);
    EXPECT_EQ(Mark(GetMenuHandle(sansID), sansBold), 18);
    // Two fonts in the selection: no mark at all.
    RUVSetSelection(fObject, 0, 9);
    EXPECT_EQ(RUVPrepareFontMenu(fObject, fFontMenu), noErr);
    EXPECT_EQ(Mark(GetMenuHandle(sansID), sansBold), 0);
    EXPECT_EQ(Mark(fMenu, sans), 0);
}

TEST_F(FontMenuFixture, RefusalsChangeNothing)
{
    ASSERT_EQ(Set(u"text"), noErr);
    RUVSetSelection(fObject, 0, 4);
    const RunaFontID before = SelectionFont();
    const auto [sansID, sansBold] = Style("DejaVu Sans", "Bold");
    EXPECT_EQ(RUVDoFontMenuSelection(fObject, fFontMenu, sansID, 0), paramErr);
    EXPECT_EQ(RUVDoFontMenuSelection(fObject, fFontMenu, 99, 1), paramErr);
    EXPECT_EQ(RUVDoFontMenuSelection(fObject, nullptr, sansID, sansBold), paramErr);
    ASSERT_EQ(SetPrivileges(kRUVReadOnly), noErr);
    EXPECT_EQ(RUVDoFontMenuSelection(fObject, fFontMenu, sansID, sansBold), kRUVErrReadOnlyText);
    EXPECT_EQ(SelectionFont(), before);
    EXPECT_EQ(Mark(GetMenuHandle(sansID), sansBold), 0);

    EXPECT_EQ(RUVPrepareFontMenu(nullptr, fFontMenu), noErr);
    EXPECT_FALSE(IsMenuItemEnabled(fMenu, 0));
    EXPECT_EQ(RUVPrepareFontMenu(fObject, nullptr), paramErr);
    RUVFontMenuObject none = nullptr;
    EXPECT_EQ(RUVNewFontMenuObject(nullptr, 1, 2, &none), paramErr);
    EXPECT_EQ(RUVGetFontMenuHandle(fFontMenu, nullptr), paramErr);
    MenuRef menu = nullptr;
    EXPECT_EQ(RUVGetFontMenuHandle(fFontMenu, &menu), noErr);
    EXPECT_EQ(menu, fMenu);
}

TEST_F(FontMenuFixture, AHandlerDictionaryNamingTheFontMenuPreparesItAndTakesItsChoices)
{
    WindowRef holder = nullptr;
    const Rect bounds { 100, 100, 300, 400 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &holder), noErr);
    ASSERT_EQ(RUVSetEventTarget(fObject, reinterpret_cast<PxObjectRef>(holder)), noErr);
    ASSERT_EQ(RUVSetCommandEventSupport(fObject, kRUVSupportFontCommandProcessing), noErr);
    RUVFocus(fObject, true);
    // The font menu's group joins the handler that the command group put on the menu's target.
    const EventTargetRef target = GetMenuEventTarget(fMenu);
    KyMutableDictionaryRef groups = KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr);
    KyDictionarySetValue(groups, KYSTR("CommandTarget"), target);
    KyDictionarySetValue(groups, KYSTR("FontMenuObject"), fFontMenu);
    RUVTalvinEventInfo info { true, 0, 0, groups };
    const RUVControlTag tag = kRUVTalvinEventHandlersTag;
    RUVControlData data {};
    data.pointerValue = &info;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    KyRelease(groups);

    ASSERT_EQ(Set(u"text"), noErr);
    RUVSetSelection(fObject, 0, 4);
    const auto [sansID, sansBold] = Style("DejaVu Sans", "Bold");
    MenuRef submenu = GetMenuHandle(sansID);
    const auto choose = [&](MenuRef inMenu, MenuItemIndex inItem) {
        PxCommand command {};
        command.commandID = 'ruvf';
        command.attributes = kPxCommandFromMenu;
        command.menu = { inMenu, inItem };
        return NewEvent(kEventClassCommand, kEventCommandProcess).With(kEventParamDirectObject, command).Send(target);
    };
    EXPECT_EQ(choose(submenu, sansBold), noErr);
    PxRefCon font = 0;
    GetMenuItemRefCon(submenu, sansBold, &font);
    EXPECT_EQ(SelectionFont(), font);

    // Enabling the menu's items checks the selection's font again; another menu's items are not the object's.
    SetItemMark(submenu, sansBold, 0);
    EXPECT_EQ(
        NewEvent(kEventClassMenu, kEventMenuEnableItems).With(kEventParamDirectObject, fMenu).Send(target), noErr);
    EXPECT_EQ(Mark(submenu, sansBold), 18);
    MenuRef other = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &other), noErr);
    AppendMenuItemTextWithKyString(other, KYSTR("item"), 0, 0, nullptr);
    EXPECT_EQ(choose(other, 1), eventNotHandledErr);
    ReleaseMenu(other);

    // A font command that comes from a window or from nowhere is another's, and passes on without a report.
    for (const UInt32 source : { UInt32 { kPxCommandFromWindow }, UInt32 { 0 } }) {
        const ReportLog reports;
        PxCommand command {};
        command.commandID = 'ruvf';
        command.attributes = source;
        command.window = holder;
        EXPECT_EQ(
            NewEvent(kEventClassCommand, kEventCommandProcess).With(kEventParamDirectObject, command).Send(target),
            eventNotHandledErr);
        for (const ReportLog::Report& report : reports.Reports())
            ADD_FAILURE() << report.label << " from a command of source " << source;
    }

    // Without the font commands the choice passes on.
    ASSERT_EQ(RUVSetCommandEventSupport(fObject, 0), noErr);
    EXPECT_EQ(choose(submenu, sansBold), eventNotHandledErr);
    RUVDeleteObject(fObject);
    fObject = nullptr;
    DisposeWindow(holder);
}

TEST_F(FontMenuFixture, DisposingRemovesOnlyTheSubmenus)
{
    const MenuID submenu = Style("DejaVu Sans", "Bold").first;
    ASSERT_NE(GetMenuHandle(submenu), nullptr);
    ASSERT_EQ(RUVDisposeFontMenuObject(fFontMenu), noErr);
    fFontMenu = nullptr;
    EXPECT_EQ(GetMenuHandle(submenu), nullptr);
    EXPECT_GT(CountMenuItems(fMenu), 0);
    EXPECT_EQ(RUVDisposeFontMenuObject(nullptr), paramErr);
}

TEST_F(FontMenuFixture, DisposingLeavesAClientMenuUnderASubmenuID)
{
    const MenuID submenu = Style("DejaVu Sans", "Bold").first;
    MenuRef made = GetMenuHandle(submenu);
    ASSERT_NE(made, nullptr);
    // The client takes the ID over for a menu of its own.
    DeleteMenu(submenu);
    MenuRef own = nullptr;
    ASSERT_EQ(CreateNewMenu(submenu, 0, &own), noErr);
    InsertMenu(own, -1);
    ASSERT_EQ(RUVDisposeFontMenuObject(fFontMenu), noErr);
    fFontMenu = nullptr;
    EXPECT_EQ(GetMenuHandle(submenu), own);
    DeleteMenu(submenu);
    DisposeMenu(own);
}

TEST(FontMenuBuildingTest, NamesAreCutAndRecordsSortedWithoutDuplicates)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(141, 0, &menu), noErr);
    const std::string longName(300, 'a');
    const MenuItemIndex item =
        AppendMenuName(menu, static_cast<UInt32>(longName.size()), reinterpret_cast<const UInt8*>(longName.data()), 0);
    EXPECT_EQ(ItemText(menu, item).size(), 255u);
    // A name that starts like a separator stays text.
    const MenuItemIndex dash = AppendMenuName(menu, 1, reinterpret_cast<const UInt8*>("-"), 0);
    EXPECT_EQ(ItemText(menu, dash), "-");
    ReleaseMenu(menu);

    RunaFontID fonts[2] = {};
    ItemCount count = 0;
    ASSERT_EQ(RunaGetFontIDs(fonts, 2, &count), noErr);
    std::vector<FontNamesRecord*> list;
    ASSERT_EQ(
        InsertFontInSortedList(BuildFontNamesRecord(fonts[1], kFontDefaultInstance, kFontStyleName), &list), noErr);
    ASSERT_EQ(
        InsertFontInSortedList(BuildFontNamesRecord(fonts[0], kFontDefaultInstance, kFontStyleName), &list), noErr);
    EXPECT_EQ(InsertFontInSortedList(BuildFontNamesRecord(fonts[0], kFontDefaultInstance, kFontStyleName), &list), -48);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_LT(CompareFontNames(*list[0], *list[1]), 0);
    for (FontNamesRecord* record : list)
        delete record;
    EXPECT_EQ(InstanceMatchingDefaultVariations(fonts[0]), kFontDefaultInstance);
}

namespace {

/// The instance whose name code cannot be had; the others have the style name.
ItemCount sFailingInstance = 0;
constexpr OSStatus kNoNameCodeErr = -32;

OSStatus NameCodeFailingOnce(RunaFontID, ItemCount inIndex, FontNameCode* outCode)
{
    if (inIndex == sFailingInstance)
        return kNoNameCodeErr;
    *outCode = kFontStyleName;
    return noErr;
}

}

TEST(FontMenuBuildingTest, AnInstanceWithoutANameCodeIsPassedOverAndTheOthersGetTheirRecords)
{
    RunaFontID font = 0;
    ItemCount count = 0;
    ASSERT_EQ(RunaGetFontIDs(&font, 1, &count), noErr);
    // Each instance has the style name here, so that the first record made takes the place of the others.
    const struct {
        ItemCount failing;
        SInt16 recorded;
        OSStatus status;
    } cases[] = { { 0, 1, noErr }, { 1, 0, noErr }, { 2, 0, kNoNameCodeErr } };
    for (const auto& c : cases) {
        sFailingInstance = c.failing;
        std::vector<FontNamesRecord*> list;
        EXPECT_EQ(InsertInstanceRecords(font, 3, &list, NameCodeFailingOnce), c.status) << c.failing;
        ASSERT_EQ(list.size(), 1u) << c.failing;
        EXPECT_EQ(list[0]->instanceIndex, c.recorded) << c.failing;
        for (FontNamesRecord* record : list)
            delete record;
    }
}

namespace {

/// The names that a font configuration of the test's own gives three faces of one installed family.
struct FaceNames {
    const char* oblique;
    const char* bold;
    const char* rest;
};

/// One face that users may choose, and two that the system keeps to itself.
constexpr FaceNames kRenamedFaces { "Plexa Test Shown", "%Plexa Test Percent", ".Plexa Test Dot" };

bool IsFamily(std::string_view inName)
{
    RunaFontID font = 0;
    return RunaFindFontFromName(inName.data(), inName.size(), kFontFamilyName, kFontNoPlatformCode, kFontNoScriptCode,
               kFontNoLanguageCode, &font)
        == noErr;
}

/// Writes a font configuration that gives the faces their names and keeps its cache in the test's folder, and makes
/// the catalogue read it.
void UseFontConfiguration(const FaceNames& inNames)
{
    constexpr char kFamily[] = "DejaVu Sans Mono";
    std::string text = "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <cachedir>"
        + TestFolder() + "/font-cache</cachedir>\n";
    const auto rename = [&](const char* inStyle, const char* inName) {
        text += std::string("  <match target=\"scan\">\n    <test name=\"family\"><string>") + kFamily
            + "</string></test>\n";
        if (inStyle != nullptr)
            text += std::string("    <test name=\"style\"><string>") + inStyle + "</string></test>\n";
        text += std::string("    <edit name=\"family\" mode=\"assign_replace\"><string>") + inName
            + "</string></edit>\n  </match>\n";
    };
    rename("Oblique", inNames.oblique);
    rename("Bold", inNames.bold);
    rename(nullptr, inNames.rest);
    text += "</fontconfig>\n";
    const std::string configuration = TestFolder() + "/fonts.conf";
    std::ofstream(configuration) << text;
    setenv("FONTCONFIG_FILE", configuration.c_str(), 1);
}

/// A new menu with the font menu made in it.
void MakeFontMenu(MenuRef& outMenu, RUVFontMenuObject& outFontMenu)
{
    ASSERT_EQ(CreateNewMenu(kFontMenuID, 0, &outMenu), noErr);
    ASSERT_EQ(RUVNewFontMenuObject(outMenu, kFontMenuID, kFirstSubmenuID, &outFontMenu), noErr);
}

/// Every item's text, with those of the submenus.
std::vector<std::string> AllItemTexts(MenuRef inMenu)
{
    std::vector<std::string> texts;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        texts.push_back(ItemText(inMenu, item));
        MenuRef submenu = nullptr;
        if (GetMenuItemHierarchicalMenu(inMenu, item, &submenu) == noErr && submenu != nullptr)
            std::ranges::copy(AllItemTexts(submenu), std::back_inserter(texts));
    }
    return texts;
}

}

TEST(FontMenuHiddenFamiliesTest, FamiliesNamedWithADotOrAPercentAreLeftOut)
{
    // The font catalogue is read once per process, from the configuration of its start.
    if (RanInFreshProcess())
        return;
    UseFontConfiguration(kRenamedFaces);
    ASSERT_TRUE(IsFamily("Plexa Test Shown"));
    ASSERT_TRUE(IsFamily(".Plexa Test Dot"));
    ASSERT_TRUE(IsFamily("%Plexa Test Percent"));

    MenuRef menu = nullptr;
    RUVFontMenuObject fontMenu = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeFontMenu(menu, fontMenu));
    const std::vector<std::string> texts = AllItemTexts(menu);
    EXPECT_NE(std::ranges::find(texts, "Plexa Test Shown"), texts.end());
    for (const std::string& text : texts)
        EXPECT_TRUE(text.empty() || (text[0] != '.' && text[0] != '%')) << text;
    RUVDisposeFontMenuObject(fontMenu);
    ReleaseMenu(menu);
}

namespace {

/// Two faces named in letters of other scripts: one in letters that the menu's script holds, the other in letters
/// that it does not.
constexpr FaceNames kFacesOfOtherScripts { "Müller Grotesk", "日本語", "中文字" };

}

// The menu names each family in the menu's script: a family whose name that script cannot hold is left out, as one
// without a name, rather than shown as question marks that other such families would share.
TEST(FontMenuScriptsTest, FamiliesAreNamedInTheMenusScriptOrLeftOut)
{
    if (RanInFreshProcess())
        return;
    UseFontConfiguration(kFacesOfOtherScripts);
    ASSERT_TRUE(IsFamily("M\x9Fller Grotesk"));

    MenuRef menu = nullptr;
    RUVFontMenuObject fontMenu = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeFontMenu(menu, fontMenu));
    const std::vector<std::string> texts = AllItemTexts(menu);
    EXPECT_NE(std::ranges::find(texts, "M\xC3\xBCller Grotesk"), texts.end());
    for (const std::string& text : texts)
        EXPECT_EQ(text.find('?'), std::string::npos) << text;
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
        TextEncoding encoding = 1;
        ASSERT_EQ(GetMenuItemTextEncoding(menu, item, &encoding), noErr);
        EXPECT_EQ(encoding, TextEncoding { kTextEncodingKivRoman }) << ItemText(menu, item);
    }
    RUVDisposeFontMenuObject(fontMenu);
    ReleaseMenu(menu);
}

namespace {

/// The family name of a font in the menu's script.
std::string FamilyOf(RunaFontID inFont)
{
    char bytes[256] = {};
    ByteCount length = 0;
    if (RunaFindFontName(inFont, kFontFamilyName, kFontLegacyPlatform, kFontRomanScript, kFontNoLanguageCode,
            sizeof(bytes), bytes, &length, nullptr)
        != noErr)
        return "<none>";
    const auto name = Adopted(KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes),
        static_cast<KyIndex>(std::min<ByteCount>(length, sizeof(bytes))), kKyStringEncodingRoman, false));
    char text[512] = {};
    KyStringGetCString(name, text, sizeof(text), kKyStringEncodingUTF8);
    return text;
}

/// Items of the menu whose font is not of the family that they, or their submenu's family item, name. An item that
/// memory ran short for while it was set up and again while it was taken away may be left with no font: it applies
/// none, rather than another's.
std::vector<std::string> MisnamedItems(MenuRef inMenu)
{
    std::vector<std::string> misnamed;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        const std::string family = ItemText(inMenu, item);
        MenuRef submenu = nullptr;
        GetMenuItemHierarchicalMenu(inMenu, item, &submenu);
        const auto check = [&](MenuRef inItems, MenuItemIndex inItem) {
            PxRefCon font = 0;
            GetMenuItemRefCon(inItems, inItem, &font);
            if (font != 0 && FamilyOf(static_cast<RunaFontID>(font)) != family)
                misnamed.push_back(family + " / " + ItemText(inItems, inItem));
        };
        if (submenu == nullptr) {
            check(inMenu, item);
            continue;
        }
        for (MenuItemIndex style = 1; style <= CountMenuItems(submenu); ++style)
            check(submenu, style);
    }
    return misnamed;
}

}

// A font menu that memory runs short for is made or refused: a refused one is handed out to nobody and leaves no
// submenu of its own installed, and each item of one that is made names the family of the font it carries. The menu
// is made of a few faces, a family of one and one of two, beside the system's family, for a sweep of few runs.
TEST(FontMenuBuildingTest, AMenuThatMemoryRunsShortForIsMadeOrRefusedWithNoSubmenuLeft)
{
    const std::filesystem::path folder = TestFolder() + "/few-fonts";
    if (std::getenv("FONTCONFIG_FILE") == nullptr
        || std::getenv("FONTCONFIG_FILE") != (folder / "fonts.conf").string()) {
        const char* places[] = { "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
            "/usr/share/fonts/dejavu" };
        const auto place = std::ranges::find_if(places, [](const char* inPlace) {
            return std::filesystem::exists(std::filesystem::path(inPlace) / "DejaVuSansMono.ttf");
        });
        if (place == std::end(places))
            GTEST_SKIP() << "DejaVu Sans Mono is needed";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* file : { "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf" })
            std::filesystem::create_symlink(std::filesystem::path(*place) / file, folder / file);
        std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder.string()
                                             << "</dir><cachedir>" << (folder / "cache").string()
                                             << "</cachedir><match target=\"scan\"><test name=\"style\"><string>"
                                                "Oblique</string></test><edit name=\"family\" mode=\"assign_replace\">"
                                                "<string>Plexa Test One</string></edit></match></fontconfig>\n";
        setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), true);
    }
    if (RanInFreshProcess()) {
        unsetenv("FONTCONFIG_FILE");
        return;
    }
    MenuRef menu = nullptr;
    RUVFontMenuObject whole = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeFontMenu(menu, whole));
    ASSERT_NE(FindItem(menu, "Plexa Test One"), 0);
    ASSERT_NE(GetMenuHandle(kFirstSubmenuID), nullptr);
    ASSERT_TRUE(MisnamedItems(menu).empty());
    RUVDisposeFontMenuObject(whole);
    DeleteMenuItems(menu, 1, CountMenuItems(menu));
    SweepFailingAllocations("a font menu", 5000, [&](FailingRun& inRun) {
        RUVFontMenuObject fontMenu = nullptr;
        const OSStatus status =
            inRun.During([&] { return RUVNewFontMenuObject(menu, kFontMenuID, kFirstSubmenuID, &fontMenu); });
        const std::string where = "after " + std::to_string(inRun.Allowed());
        if (status == noErr) {
            EXPECT_EQ(MisnamedItems(menu), std::vector<std::string> {}) << where;
            RUVDisposeFontMenuObject(fontMenu);
        } else {
            EXPECT_EQ(fontMenu, nullptr) << where;
        }
        EXPECT_EQ(GetMenuHandle(kFirstSubmenuID), nullptr) << where;
        DeleteMenuItems(menu, 1, CountMenuItems(menu));
    });
    ReleaseMenu(menu);
}
