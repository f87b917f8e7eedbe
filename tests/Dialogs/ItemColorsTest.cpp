// The colours and styles that a template's item table gives the text items of its dialog.
#include "DialogTest.h"

namespace {

constexpr Rect kMessage { 10, 10, 40, 300 };
constexpr Rect kField { 60, 10, 80, 300 };
constexpr SInt16 kItemsID = 600;
constexpr RGBColor kRed { 0xFFFF, 0, 0 };

enum : UInt16 {
    kGivesSize = 0x0004,
    kGivesForeColor = 0x0008,
    kSizeIsRelative = 0x0010,
};

std::vector<UInt8> DialogTemplate()
{
    BigEndianWriter writer;
    writer.Write<Rect>({ 100, 100, 200, 420 }).Write<SInt16>(1).Write<UInt8>(true).Write<UInt8>(0);
    writer.Write<UInt8>(0).Write<UInt8>(0).Write<SInt32>(0).Write<SInt16>(kItemsID);
    writer.WriteCountedString(CountedString("Colours"));
    return writer.Take();
}

/// A colour table of the given entries; none makes the empty table, whose size field is -1.
std::vector<UInt8> DialogColors(const std::vector<RGBColor>& inEntries)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(static_cast<SInt16>(inEntries.size() - 1));
    for (const RGBColor& color : inEntries)
        writer.Write<UInt16>(0).Write<RGBColor>(color);
    return writer.Take();
}

/// An item table that gives every item of a list of this many the same style: a colour, and a size.
std::vector<UInt8> ItemTable(SInt16 inItems, UInt16 inFlags, SInt16 inSize, RGBColor inColor)
{
    constexpr size_t kEntrySize = 4;
    BigEndianWriter writer;
    const auto styleAt = static_cast<UInt16>(kEntrySize * static_cast<size_t>(inItems));
    for (SInt16 item = 0; item < inItems; ++item)
        writer.Write<UInt16>(inFlags).Write<UInt16>(styleAt);
    writer.Write<SInt16>(0).Write<UInt8>(0).Write<UInt8>(0).Write<SInt16>(inSize);
    writer.Write<RGBColor>(inColor).Write<RGBColor>({ 0xFFFF, 0xFFFF, 0xFFFF }).Write<SInt16>(0);
    return writer.Take();
}

class ItemColorsTest : public DialogTest {
protected:
    void SetUp() override
    {
        AddResource('DITL', kItemsID,
            ItemListWriter()
                .Add(kStaticTextItemKind, kMessage, "Message in the item colour")
                .Add(kEditTextItemKind, kField, "Field in the item colour")
                .Bytes());
        AddResource('ictb', kItemsID, ItemTable(2, kGivesForeColor, 0, kRed));
    }

    /// The dialog of a template with this id, its companions added first.
    DialogRef Open(SInt16 inID)
    {
        AddResource('DLOG', inID, DialogTemplate());
        const DialogRef dialog = GetNewDialog(inID, nullptr, kInFront);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr)
            fDialogs.push_back(dialog);
        return dialog;
    }

    /// The pixels of an area that pass a test, once the dialog has drawn itself.
    template<typename Test>
    static int CountPixels(DialogRef inDialog, const Rect& inArea, Test inTest)
    {
        SetPort(GetDialogPort(inDialog));
        DrawDialog(inDialog);
        int count = 0;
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
            return inColor.red > 0xC000 && inColor.green < 0x4000 && inColor.blue < 0x4000;
        });
    }
};

}

TEST_F(ItemColorsTest, TextItemsDrawInTheirTablesColourWhateverTheDialogColourTable)
{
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

    const int dark = CountPixels(dialog, kMessage, [](const RGBColor& inColor) {
        return inColor.red < 0x4000 && inColor.green < 0x4000 && inColor.blue < 0x4000;
    });
    EXPECT_GT(dark, 20);
}
