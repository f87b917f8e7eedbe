// The colours and styles that a template's item table gives the text items of its dialog.
#include "DialogTest.h"

namespace {

// Rectangles are given as top, left, bottom, right in the dialog's own coordinates, so this one is
// 30 high and 290 wide. It does not overlap kField, so red counted in one area cannot come from
// the text of the other.
constexpr Rect kMessage { 10, 10, 40, 300 };
constexpr Rect kField { 60, 10, 80, 300 };
// Both the item list and its item table use this ID. The 'dctb' and 'dlgx' resources go by the ID
// of the dialog template instead.
constexpr SInt16 kItemsID = 600;
constexpr RGBColor kRed { 0xFFFF, 0, 0 };

// Each kGives bit says that the matching field of ItemStyle counts. The last two change how a
// given field is read: the size as an addition to the default, the font as an offset to a name.
enum : UInt16 {
    kGivesFont = 0x0001,
    kGivesFace = 0x0002,
    kGivesSize = 0x0004,
    kGivesForeColor = 0x0008,
    kSizeIsRelative = 0x0010,
    kFontIsNamed = 0x8000,
};

std::vector<UInt8> DialogTemplate(const Rect& inBounds = { 100, 100, 200, 420 }, SInt16 inItemsID = kItemsID)
{
    BigEndianWriter writer;
    // The order and widths of these writes are the resource layout, filler bytes after the two
    // one-byte flags included. Moving or widening one shifts every field after it.
    writer.Write<Rect>(inBounds).Write<SInt16>(1).Write<UInt8>(true).Write<UInt8>(0);
    writer.Write<UInt8>(0).Write<UInt8>(0).Write<SInt32>(0).Write<SInt16>(inItemsID);
    writer.WriteCountedString(CountedString("Colours"));
    return writer.Take();
}

/// A colour table of the given entries; none makes the empty table, whose size field is -1.
std::vector<UInt8> DialogColors(const std::vector<RGBColor>& inEntries)
{
    BigEndianWriter writer;
    // The size field holds the last index, not the count: one entry gives 0. With no entries the
    // unsigned subtraction wraps round, and the cast brings it to -1.
    writer.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(static_cast<SInt16>(inEntries.size() - 1));
    for (const RGBColor& color : inEntries)
        writer.Write<UInt16>(0).Write<RGBColor>(color);
    return writer.Take();
}

/// The style that an item table gives one item.
struct ItemStyle {
    UInt16 flags = 0;
    // A family number, or with kFontIsNamed the byte offset of a counted name from the start of
    // the table.
    SInt16 font = 0;
    UInt8 face = 0;
    SInt16 size = 0;
    RGBColor foreColor {};
};

// An entry is a flags word and an offset word. A style is 2 + 1 + 1 + 2 + 6 + 6 + 2 = 20 bytes.
// Both must follow what ItemTable writes, since the offsets are computed from them.
constexpr size_t kEntrySize = 4, kStyleSize = 20;

/// An item table with a style for each item, and a font name after the styles.
std::vector<UInt8> ItemTable(const std::vector<ItemStyle>& inStyles, const char* inFontName = "")
{
    BigEndianWriter writer;
    // The styles start after all the entries. With two items the first style is at 8 and the
    // second at 8 + 20 = 28, and the font name follows at 48.
    const size_t first = kEntrySize * inStyles.size();
    for (size_t item = 0; item < inStyles.size(); ++item)
        writer.Write<UInt16>(inStyles[item].flags).Write<UInt16>(static_cast<UInt16>(first + item * kStyleSize));
    for (const ItemStyle& style : inStyles) {
        writer.Write<SInt16>(style.font).Write<UInt8>(style.face).Write<UInt8>(0).Write<SInt16>(style.size);
        writer.Write<RGBColor>(style.foreColor).Write<RGBColor>({ 0xFFFF, 0xFFFF, 0xFFFF }).Write<SInt16>(0);
    }
    writer.WriteCountedString(CountedString(inFontName));
    return writer.Take();
}

/// Where an item table of so many styles keeps the font name that follows them.
SInt16 FontNameOffset(size_t inStyles)
{
    // For seven styles this is (4 + 20) * 7 = 168.
    return static_cast<SInt16>((kEntrySize + kStyleSize) * inStyles);
}

// SetUp installs one item list and a red item table for it. A test then adds the resources that
// belong to its dialog's ID, calls Open, and reads the drawn pixels back through CountPixels.
class ItemColorsTest : public DialogTest {
protected:
    void SetUp() override
    {
        AddResource('DITL', kItemsID,
            ItemListWriter()
                .Add(kStaticTextItemKind, kMessage, "Message in the item colour")
                .Add(kEditTextItemKind, kField, "Field in the item colour")
                .Bytes());
        // One style for each item of the list, in the same order, both giving nothing but the red
        // text colour.
        AddResource('ictb', kItemsID, ItemTable(std::vector(2, ItemStyle { kGivesForeColor, 0, 0, 0, kRed })));
    }

    /// The dialog of a template with this id, its companions added first.
    DialogRef Open(SInt16 inID, const std::vector<UInt8>& inTemplate = DialogTemplate())
    {
        // The template goes in last, right before GetNewDialog, so a colour table or extension for
        // the same ID must already have been added by the caller.
        AddResource('DLOG', inID, inTemplate);
        const DialogRef dialog = GetNewDialog(inID, nullptr, kInFront);
        // An EXPECT, because the ASSERT macros can only be used in functions that return void.
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr)
            fDialogs.push_back(dialog);
        return dialog;
    }

    /// The pixels of an area that pass a test, once the dialog has drawn itself.
    template<typename Test>
    static int CountPixels(DialogRef inDialog, const Rect& inArea, Test inTest)
    {
        // GetCPixel reads from the current port in its local coordinates, so the port has to be
        // set before the loop.
        SetPort(GetDialogPort(inDialog));
        DrawDialog(inDialog);
        int count = 0;
        // Row by row, with the bottom and right edges left out. The test is called exactly once
        // for each pixel in this order, which lets a caller record the pixels as well as count
        // them.
        for (SInt16 v = inArea.top; v < inArea.bottom; ++v) {
            for (SInt16 h = inArea.left; h < inArea.right; ++h) {
                RGBColor color {};
                GetCPixel(h, v, &color);
                count += inTest(color);
            }
        }
        return count;
    }

    static int RedPixels(DialogRef inDialog, const Rect& inArea)
    {
        return CountPixels(inDialog, inArea, [](const RGBColor& inColor) {
            // The limits accept nearly pure red only. An edge pixel blended halfway with white,
            // about 0xFFFF, 0x8000, 0x8000, is not counted.
            return inColor.red > 0xC000 && inColor.green < 0x4000 && inColor.blue < 0x4000;
        });
    }
};

}

TEST_F(ItemColorsTest, TextItemsDrawInTheirTablesColourWhateverTheDialogColourTable)
{
    // One case has a single grey entry and the other an empty table, so the item colours must not
    // depend on what the dialog's table contains.
    const struct {
        SInt16 id;
        std::vector<RGBColor> dialogColors;
    } cases[] = {
        { 601, { { 0xEEEE, 0xEEEE, 0xEEEE } } },
        { 602, {} },
    };
    for (const auto& c : cases) {
        AddResource('dctb', c.id, DialogColors(c.dialogColors));
        const DialogRef dialog = Open(c.id);
        EXPECT_GT(RedPixels(dialog, kMessage), 20) << c.dialogColors.size() << " dialog colours";
        EXPECT_GT(RedPixels(dialog, kField), 20) << c.dialogColors.size() << " dialog colours";
    }
}

TEST_F(ItemColorsTest, ADialogWithoutAColourTableLeavesItsItemTableUnused)
{
    // No 'dctb' is added for 603, while the red item table from SetUp is still there.
    EXPECT_EQ(RedPixels(Open(603), kMessage), 0);
}

TEST_F(ItemColorsTest, AThemeSavvyDialogDrawsItsStaticTextInTheThemeColour)
{
    BigEndianWriter extension;
    extension.Write<SInt16>(0).Write<UInt32>(kDialogFlagsUseThemeBackground);
    AddResource('dlgx', 604, extension.Take());
    const DialogRef dialog = Open(604);
    EXPECT_EQ(RedPixels(dialog, kMessage), 0);
    EXPECT_EQ(RedPixels(dialog, kField), 0);

    // Counting dark pixels shows that the message was really drawn. Without it, a blank dialog
    // would also pass the two checks for no red.
    const int dark = CountPixels(dialog, kMessage, [](const RGBColor& inColor) {
        return inColor.red < 0x4000 && inColor.green < 0x4000 && inColor.blue < 0x4000;
    });
    EXPECT_GT(dark, 20);
}

namespace {

/// A family that draws otherwise than the port's default one, and its name.
std::pair<FMFontFamily, std::string> AnotherFamily(DialogRef inDialog)
{
    const SInt16 usual = GetPortTextFont(GetDialogPort(inDialog));
    FMFontFamilyIterator families {};
    FMCreateFontFamilyIterator(&families);
    FMFontFamily family = kInvalidFontFamily;
    Str255 name {};
    while (FMGetNextFontFamily(&families, &family) == noErr) {
        // The name is fetched last, so it is read only for a family that has passed the other two
        // tests.
        if (family != usual && family != kOrvelSansFontFamily && FMGetFontFamilyName(family, name) == noErr)
            break;
    }
    FMDisposeFontFamilyIterator(&families);
    // A Str255 keeps its length in the first byte and its text from the second on.
    return { family, std::string(reinterpret_cast<const char*>(name + 1), name[0]) };
}

}

TEST_F(ItemColorsTest, AnItemTableGivesTheFontFaceAndSizeOfEachTextItem)
{
    // Rows start at 10, 46, 82 and so on, each 32 high with a gap of 4. All have the same size and
    // text, so their pixels can be compared one by one.
    constexpr SInt16 kID = 610, kStep = 36, kWidth = 240, kMore = 10;
    const SInt16 usualSize = GetDefFontSize();
    // The first field is the open one, drawn by the edit record; the others are drawn as text boxes.
    enum {
        kOpen,
        kPlain,
        kLarger,
        kRelative,
        kBold,
        kNumbered,
        kNamed,
        kCount
    };
    ItemListWriter items;
    std::vector<Rect> rects;
    for (SInt16 item = 0; item < kCount; ++item) {
        rects.push_back({ SInt16(10 + kStep * item), 10, SInt16(10 + kStep * item + kStep - 4), SInt16(10 + kWidth) });
        items.Add(kEditTextItemKind, rects.back(), "Hamburg 1234");
    }
    AddResource('DITL', kID, items.Bytes());
    AddResource('dctb', kID, DialogColors({ { 0xFFFF, 0xFFFF, 0xFFFF } }));
    // The seven rows end at 10 + 36 * 6 + 32 = 258, inside a height of 20 + 36 * 7 = 272.
    const Rect bounds { 60, 60, SInt16(80 + kStep * kCount), SInt16(80 + kWidth) };
    // The probe is opened before the item table exists, because the table needs a font that
    // differs from the one in a dialog's port. It shares the item list but has its own template
    // ID.
    const DialogRef probe = Open(kID + 1, DialogTemplate(bounds, kID));
    const auto [family, familyName] = AnotherFamily(probe);
    ASSERT_NE(family, kInvalidFontFamily);

    // Every style starts with no flags, so kOpen and kPlain keep the dialog's usual font, face and
    // size.
    std::vector<ItemStyle> styles(kCount);
    // With a default size of 12, say, this asks for 22 outright, and the relative style below
    // reaches the same 22 as 12 + 10.
    styles[kLarger] = { kGivesSize, 0, 0, SInt16(usualSize + kMore) };
    styles[kRelative] = { kGivesSize | kSizeIsRelative, 0, 0, kMore };
    styles[kBold] = { kGivesFace, 0, kFaceBold };
    styles[kNumbered] = { kGivesFont, family };
    styles[kNamed] = { kGivesFont | kFontIsNamed, FontNameOffset(kCount) };
    AddResource('ictb', kID, ItemTable(styles, familyName.c_str()));
    const DialogRef dialog = Open(kID, DialogTemplate(bounds, kID));
    ASSERT_EQ(GetPortTextSize(GetDialogPort(dialog)), 0) << "the relative size adds to the default size";

    // CountPixels serves here only to visit the pixels, and its count is ignored. Each result has
    // 32 * 240 = 7680 entries in the same order, so equal vectors mean identical drawing.
    const auto pixels = [&](SInt16 inItem) {
        std::vector<bool> dark;
        CountPixels(dialog, rects[inItem], [&](const RGBColor& inColor) {
            dark.push_back(inColor.red < 0x8000);
            return true;
        });
        return dark;
    };
    EXPECT_NE(pixels(kLarger), pixels(kPlain));
    EXPECT_EQ(pixels(kRelative), pixels(kLarger));
    EXPECT_NE(pixels(kBold), pixels(kPlain));
    EXPECT_NE(pixels(kNumbered), pixels(kPlain)) << familyName;
    // The name and the number mean the same family, so the two rows must match exactly.
    EXPECT_EQ(pixels(kNamed), pixels(kNumbered)) << familyName;
}

TEST_F(ItemColorsTest, TheContentTakesTheDialogColourTableUnlessTheDialogIsThemeSavvy)
{
    constexpr RGBColor kGreen { 0, 0xFFFF, 0 };
    const struct {
        SInt16 id;
        UInt32 flags;
        bool green;
    } cases[] = { { 620, 0, true }, { 621, kDialogFlagsUseControlHierarchy, true },
        { 622, kDialogFlagsUseThemeBackground, false } };
    for (const auto& c : cases) {
        AddResource('dctb', c.id, DialogColors({ kGreen }));
        // The first case gets no 'dlgx' at all, rather than one with zero flags.
        if (c.flags != 0) {
            BigEndianWriter extension;
            extension.Write<SInt16>(0).Write<UInt32>(c.flags);
            AddResource('dlgx', c.id, extension.Take());
        }
        RGBColor content {};
        GetWindowContentColor(GetDialogWindow(Open(c.id)), &content);
        // The colour is compared exactly. For the theme-savvy case this says only that the content
        // is not the table's green, not which colour it is.
        EXPECT_EQ(content.red == 0 && content.green == 0xFFFF && content.blue == 0, c.green) << "flags " << c.flags;
    }
}
