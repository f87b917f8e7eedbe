// The about boxes: the standard one from the library's design file and its text sources, the modal one of the
// library's template, and the string lists they read.
#include "DialogTest.h"

#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Plexa/AboutBox.h>

namespace {

// Opens the about boxes and reads back what they show through control data, view frames and dialog
// items. The fixture takes the front non-floating window for the box and looks its views up by id
// on each request, so its helpers need the box open and in front. AddStringList supplies the
// string lists that IndString and the modal box read. The modal box is gone when its call returns,
// so its event filter copies what is on show into gSeen while the dialog is still up.
constexpr OSType kAboutSignature = 'abou';
constexpr SInt16 kNameView = 2, kVersionView = 3, kDescriptionView = 4, kRightsView = 5;
constexpr ResID kStrings = 700;

// Builds the list as the resource stores it: a big-endian count, then each string as a length byte
// followed by its characters, so a string can have 255 at most. inCut drops bytes from the end but
// leaves the count and the lengths as they were, which makes a damaged list: "cut short" with a
// cut of 3 still claims 9 characters and has 6.
void AddStringList(ResID inID, std::vector<std::string_view> inStrings, size_t inCut = 0)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(static_cast<SInt16>(inStrings.size()));
    for (const std::string_view text : inStrings)
        writer.Write<UInt8>(static_cast<UInt8>(text.size())).WriteBytes(text.data(), text.size());
    std::vector<UInt8> bytes = writer.Take();
    bytes.resize(bytes.size() - inCut);
    AddResource('STR#', inID, bytes);
}

std::string IndString(ResID inList, SInt16 inIndex)
{
    Str255 text;
    // Filled beforehand so that a lookup which writes nothing cannot pass for an empty string: the
    // length byte would then be that of 'x', 120.
    std::fill(std::begin(text), std::end(text), 'x');
    GetIndString(text, inList, inIndex);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class AboutBoxTest : public DialogTest {
protected:
    void TearDown() override
    {
        // A test may have closed the box itself, in which case there may be no window left. The
        // box goes before the base class takes down what it set up.
        if (WindowRef window = AboutWindow())
            DisposeWindow(window);
        DialogTest::TearDown();
    }

    static WindowRef AboutWindow() { return FrontNonFloatingWindow(); }

    // Gives null when the front window has no view with this id.
    static ControlRef View(SInt32 inID)
    {
        const ControlID id { kAboutSignature, inID };
        ControlRef view = nullptr;
        GetControlByID(AboutWindow(), &id, &view);
        return view;
    }

    // The control hands out a string that the caller has to release, which Adopted takes care of.
    // A view that supplies no string leaves the pointer null and reads as empty text, so an empty
    // result does not prove that the view exists.
    static std::string Text(SInt32 inID)
    {
        KyStringRef text = nullptr;
        GetControlData(View(inID), kControlNoPart, kControlStaticTextKyStringTag, sizeof(text), &text, nullptr);
        const Ref<KyStringRef> owned = Adopted(text);
        return owned != nullptr ? ToStdString(owned) : std::string();
    }

    static PxRect Frame(PxViewRef inView)
    {
        PxRect frame {};
        PxViewGetFrame(inView, &frame);
        return frame;
    }

    static float Bottom(PxViewRef inView) { return Frame(inView).origin.y + Frame(inView).size.height; }

    static SInt16 ContentHeight()
    {
        // The content region leaves out the title bar, so the height can be compared with
        // positions of the views inside.
        Rect content {};
        GetWindowBounds(AboutWindow(), kWindowContentRgn, &content);
        return static_cast<SInt16>(content.bottom - content.top);
    }
};

Ref<KyDictionaryRef> Options(std::initializer_list<std::pair<KyStringRef, KyTypeRef>> inPairs)
{
    const Ref<KyMutableDictionaryRef> options = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    for (const auto& [key, value] : inPairs)
        KyDictionarySetValue(options, key, value);
    return options;
}

}

TEST(StringListTest, AnEntryIsCopiedAndAnyMissingOneIsEmpty)
{
    AddStringList(kStrings, { "first", "", "third" });
    AddStringList(kStrings + 1, { "whole", "cut short" }, 3);
    // Indexes count from 1. Zero, a negative index, one past the count, an entry that runs beyond
    // the end of the data and a list that does not exist all give an empty string. The entry in
    // front of the damaged one can still be read.
    const struct {
        ResID list;
        SInt16 index;
        const char* expected;
    } kCases[] = {
        { kStrings, 1, "first" },
        { kStrings, 2, "" },
        { kStrings, 3, "third" },
        { kStrings, 4, "" },
        { kStrings, 0, "" },
        { kStrings, -1, "" },
        { kStrings + 1, 1, "whole" },
        { kStrings + 1, 2, "" },
        { kStrings + 2, 1, "" },
    };
    for (const auto& test : kCases)
        EXPECT_EQ(IndString(test.list, test.index), test.expected) << test.list << " " << test.index;
}

TEST_F(AboutBoxTest, TheOptionsFillTheBoxAndASecondCallReusesItsWindow)
{
    // A version may be a number as well as a string; 5 is shown as "5".
    const Ref<KyNumberRef> five = MakeNumber(SInt32 { 5 });
    const Ref<KyDictionaryRef> options =
        Options({ { KYSTR("PxAboutBoxName"), static_cast<KyTypeRef>(KYSTR("Sketchpad")) },
            { KYSTR("PxAboutBoxVersion"), static_cast<KyTypeRef>(five.Get()) },
            { KYSTR("PxAboutBoxDescription"), KYSTR("Draws lines and circles.") },
            { KYSTR("PxAboutBoxCopyright"), KYSTR("Made by the sketchers") } });
    ASSERT_EQ(PxAboutBox(options), noErr);
    const WindowRef window = AboutWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(Text(kNameView), "Sketchpad");
    EXPECT_EQ(Text(kVersionView), "5");
    EXPECT_EQ(Text(kDescriptionView), "Draws lines and circles.");
    EXPECT_EQ(Text(kRightsView), "Made by the sketchers");
    EXPECT_TRUE(IsControlVisible(View(kDescriptionView)));
    EXPECT_TRUE(IsControlVisible(View(kRightsView)));
    // The rights follow 8 below the description, and the window ends 20 below the last view.
    // Frames are in floating point while the window's bounds are whole numbers, hence the
    // truncation.
    EXPECT_EQ(Frame(View(kRightsView)).origin.y, Bottom(View(kDescriptionView)) + 8);
    EXPECT_EQ(ContentHeight(), std::trunc(Bottom(View(kRightsView)) + 20));
    WindowAttributes attributes = 0;
    GetWindowAttributes(window, &attributes);
    EXPECT_EQ(attributes & 0x08000000, 0u);

    // The box is still open, so this call has to fill the same window with the new name rather
    // than open a second one.
    const Ref<KyDictionaryRef> renamed = Options({ { KYSTR("PxAboutBoxName"), KYSTR("Sketchpad Pro") } });
    ASSERT_EQ(PxAboutBox(renamed), noErr);
    EXPECT_EQ(AboutWindow(), window);
    EXPECT_EQ(Text(kNameView), "Sketchpad Pro");
}

TEST_F(AboutBoxTest, TheNameIsInTheLargerThemeFontAndTheVersionAndRightsInTheSmallOneAllCentred)
{
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    constexpr SInt16 kNameThemeFont = 4, kSmallThemeFont = 6, kCentred = 1;
    const struct {
        SInt16 view;
        SInt16 font;
    } cases[] = { { kNameView, kNameThemeFont }, { kVersionView, kSmallThemeFont }, { kRightsView, kSmallThemeFont } };
    for (const auto& c : cases) {
        ControlFontStyleRec style {};
        ASSERT_EQ(
            GetControlData(View(c.view), kControlNoPart, kControlFontStyleTag, sizeof(style), &style, nullptr), noErr);
        // Compared as a whole, so any further flag in the style would fail the test too.
        EXPECT_EQ(style.flags, kControlUseThemeFontIDMask | kControlUseJustMask) << "view " << c.view;
        EXPECT_EQ(style.font, c.font) << "view " << c.view;
        EXPECT_EQ(style.just, kCentred) << "view " << c.view;
    }
}

TEST_F(AboutBoxTest, TheBoxShowsTheApplicationsIconWithoutTakingItFromItsHolders)
{
    // The icon view takes a reference of its own while the box is open, and gives it back with the window.
    const int holders = ApplicationIconHolders();
    ASSERT_GT(holders, 0);
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    EXPECT_EQ(ApplicationIconHolders(), holders + 1);
    // The second call finds the box open and must not add another holder: the count stays one
    // above the start.
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    EXPECT_EQ(ApplicationIconHolders(), holders + 1);
    // Closed here rather than in TearDown, so that the count can be read after the window has
    // gone.
    DisposeWindow(AboutWindow());
    EXPECT_EQ(ApplicationIconHolders(), holders);
}

TEST_F(AboutBoxTest, WithoutDescriptionOrRightsBothHideAndTheWindowEndsBelowTheVersion)
{
    const Ref<KyDictionaryRef> options =
        Options({ { KYSTR("PxAboutBoxName"), KYSTR("Tiny") }, { KYSTR("PxAboutBoxVersion"), KYSTR("1.0b2") } });
    ASSERT_EQ(PxAboutBox(options), noErr);
    EXPECT_EQ(Text(kVersionView), "1.0b2");
    EXPECT_FALSE(IsControlVisible(View(kDescriptionView)));
    EXPECT_FALSE(IsControlVisible(View(kRightsView)));
    // The hidden rights view moves up to where the description starts, so no gap is kept for
    // either.
    EXPECT_EQ(Frame(View(kRightsView)).origin.y, Frame(View(kDescriptionView)).origin.y);
    // With both hidden, the height is measured from the version, the last view still visible.
    EXPECT_EQ(ContentHeight(), std::trunc(Bottom(View(kVersionView)) + 20));
}

TEST_F(AboutBoxTest, WithoutOptionsTheProcessNameAndTheVersionResourceAreShown)
{
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    const ProcessSerialNumber current { 0, kCurrentProcess };
    KyStringRef name = nullptr;
    ASSERT_EQ(CopyProcessName(&current, &name), noErr);
    const Ref<KyStringRef> process = Adopted(name);
    EXPECT_EQ(Text(kNameView), ToStdString(process));
    // In this resource the short version string has its length in byte 6 and its characters from
    // byte 7 on.
    Handle version = GetResource('vers', 1);
    ASSERT_NE(version, nullptr);
    const UInt8* bytes = reinterpret_cast<const UInt8*>(*version);
    EXPECT_EQ(Text(kVersionView), std::string(reinterpret_cast<const char*>(bytes + 7), bytes[6]));
    // Without this, an empty string in both the resource and the view would satisfy the comparison
    // above.
    EXPECT_FALSE(Text(kVersionView).empty());
}

TEST_F(AboutBoxTest, AVersionOfAnotherKindGivesNoneAndAStringTableLookupOfTheKeyItselfIsNotFound)
{
    // The first call puts "3" into the version view. The second reuses the window, so the empty
    // text at the end shows that the old version was cleared and not merely left unset.
    const Ref<KyDictionaryRef> first = Options({ { KYSTR("PxAboutBoxVersion"), static_cast<KyTypeRef>(KYSTR("3")) } });
    ASSERT_EQ(PxAboutBox(first), noErr);
    // The named table does not exist, so the name is shown as given. A boolean is neither a string
    // nor a number and yields no version.
    const Ref<KyDictionaryRef> options = Options({ { KYSTR("PxAboutBoxStringFile"), KYSTR("NoSuchTable") },
        { KYSTR("PxAboutBoxName"), KYSTR("Fallback") }, { KYSTR("PxAboutBoxVersion"), kKyBooleanTrue } });
    ASSERT_EQ(PxAboutBox(options), noErr);
    EXPECT_EQ(Text(kNameView), "Fallback");
    EXPECT_EQ(Text(kVersionView), "");
}

TEST_F(AboutBoxTest, ClosingTheBoxLetsTheNextCallMakeANewOne)
{
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    const WindowRef first = AboutWindow();
    DisposeWindow(first);
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    // The new window is not compared with the first, since a disposed window's address may be used
    // again. Finding the name view shows that the new window is a complete box.
    ASSERT_NE(AboutWindow(), nullptr);
    const ControlID id { kAboutSignature, kNameView };
    ControlRef view = nullptr;
    EXPECT_EQ(GetControlByID(AboutWindow(), &id, &view), noErr);
}

namespace {

// What the filter saw at its latest call. Each call overwrites the texts, the icon and the default
// flag, while calls counts up, so a test resets the whole before it opens the dialog.
struct Seen {
    std::string title, name, version, rights;
    SInt16 icon = 0;
    bool defaultIsOK = false;
    int calls = 0;
};
// Global because the filter is a plain function and is given no pointer to data of the test's own.
Seen gSeen;

// Reads the text through the item's handle. The buffer starts zeroed, so an item that yields no
// text gives an empty string.
std::string ItemString(DialogRef inDialog, SInt16 inItem)
{
    DialogItemType type = 0;
    Handle item = nullptr;
    Rect bounds {};
    GetDialogItem(inDialog, inItem, &type, &item, &bounds);
    Str255 text {};
    GetDialogItemText(item, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Answers 0 when the item is not a control or has no icon id to give, which the test can tell from
// the negative id it expects.
SInt16 IconFamilyOf(DialogRef inDialog, SInt16 inItem)
{
    ControlRef view = nullptr;
    SInt16 id = 0;
    if (GetDialogItemAsControl(inDialog, inItem, &view) == noErr)
        GetControlData(view, kControlNoPart, kControlIconResourceIDTag, sizeof(id), &id, nullptr);
    return id;
}

// Returning true makes the dialog take the item set here as hit. The first call reports item 2 and
// the second item 1, the OK button, so a count of 2 shows that the dialog outlasted a hit on
// another item and ended with OK.
Boolean PressOKOnSecondCall(DialogRef inDialog, EventRecord*, DialogItemIndex* outItemHit)
{
    Str255 title {};
    GetWTitle(GetDialogWindow(inDialog), title);
    gSeen.title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
    gSeen.name = ItemString(inDialog, 3);
    gSeen.version = ItemString(inDialog, 4);
    gSeen.rights = ItemString(inDialog, 6);
    gSeen.icon = IconFamilyOf(inDialog, 2);
    gSeen.defaultIsOK = GetDialogDefaultItem(inDialog) == 1;
    // The first press is of another item, which keeps the dialog up.
    *outItemHit = ++gSeen.calls == 1 ? 2 : 1;
    return true;
}

}

TEST_F(AboutBoxTest, TheModalBoxShowsTheStringListAndRunsUntilOK)
{
    constexpr ResID kAboutStrings = kStrings + 10;
    // The entries are, in order, the title, the name, the version and the rights. The filter reads
    // them from the window's title and from items 3, 4 and 6.
    AddStringList(kAboutStrings, { "About Sketchpad", "Sketchpad", "Version 2", "Made by the sketchers" });
    // Kept to show afterwards that the dialog has closed and the window that was in front, if
    // there was one, is there again.
    const WindowRef before = FrontNonFloatingWindow();
    gSeen = {};
    EXPECT_EQ(StandardInternalAboutBox(kAboutStrings, -20701, -20701, PressOKOnSecondCall), noErr);
    EXPECT_EQ(gSeen.icon, -20701);
    EXPECT_EQ(gSeen.calls, 2);
    EXPECT_EQ(gSeen.title, "About Sketchpad");
    EXPECT_EQ(gSeen.name, "Sketchpad");
    EXPECT_EQ(gSeen.version, "Version 2");
    EXPECT_EQ(gSeen.rights, "Made by the sketchers");
    EXPECT_TRUE(gSeen.defaultIsOK);
    EXPECT_EQ(FrontNonFloatingWindow(), before);
}

TEST_F(AboutBoxTest, TheLibraryCarriesItsOwnAboutStringsAndVersion)
{
    ASSERT_EQ(PxAboutBox(nullptr), noErr);
    EXPECT_EQ(IndString(-20701, 1), "About Plexa");
    EXPECT_EQ(IndString(-20701, 2), "Plexa");
    const Handle version = GetResource('vers', 1);
    ASSERT_NE(version, nullptr);
    const UInt8* bytes = reinterpret_cast<const UInt8*>(*version);
    const std::string shortVersion(reinterpret_cast<const char*>(bytes + 7), bytes[6]);
    // The third string repeats the short version from the version resource behind the word
    // "Version", so the two have to be changed together.
    EXPECT_EQ(IndString(-20701, 3), "Version " + shortVersion);
}
