// The floating list of strings on its own: its order, its closest fit, its scroll bar and paging, and what a change
// of its strings forgets.

#include "InputTest.h"

#include "Controls/Definitions/Text/ComboBox.h"
#include "Controls/Definitions/Text/ComboBoxList.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UInt16 kListWidth = 150;

Ref<KyStringRef> String(const std::string& inText)
{
    return Adopted(KyStringCreateWithCString(nullptr, inText.c_str(), kKyStringEncodingUTF8));
}

// The array retains each string it is given, which matters because the temporary from String() is
// released at the end of its statement.
Ref<KyArrayRef> Strings(const std::vector<std::string>& inTexts)
{
    const auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    for (const std::string& text : inTexts)
        KyArrayAppendValue(array, String(text).Get());
    // The local Ref gives up its own reference on return, so the result needs one more retain to
    // own the array.
    return Ref<KyArrayRef>(Retained(static_cast<KyArrayRef>(array.Get())));
}

std::vector<std::string> Texts(KyArrayRef inArray)
{
    std::vector<std::string> texts;
    for (KyIndex index = 0; index < KyArrayGetCount(inArray); ++index)
        texts.push_back(ToStdString(static_cast<KyStringRef>(KyArrayGetValueAtIndex(inArray, index))));
    return texts;
}

/// The keyword editor's list, which shows its browser here.
class ProbedList : public TTextDataList {
public:
    using TTextDataList::TTextDataList;

    /// The browser's vertical scroll position.
    UInt32 Top() const
    {
        UInt32 top = 0, left = 0;
        EXPECT_EQ(GetDataBrowserScrollPosition(ListBrowser(), &top, &left), noErr);
        return top;
    }
};

class ComboBoxListTest : public InputTest {
protected:
    // The list is built on a real combo box, so one without strings is put into the window first.
    void SetUp() override
    {
        InputTest::SetUp();
        const PxRect bounds { { 20, 20 }, { 200, 22 } };
        ASSERT_EQ(PxComboBoxCreate(&bounds, nullptr, nullptr, nullptr, kPxComboBoxStandardAttributes, &fOwner), noErr);
        ASSERT_EQ(PxViewAddSubview(fRoot, fOwner), noErr);
        Settle();
    }

    // The list holds on to the combo box it was made with, so it goes before the base class takes
    // down the window and its views.
    void TearDown() override
    {
        fList.reset();
        InputTest::TearDown();
    }

    // Replaces any list made before. The returned reference ends with the next call or with
    // TearDown.
    ProbedList& Make(const std::vector<std::string>& inTexts)
    {
        fList = std::make_unique<ProbedList>(ViewCast<PxComboBox>(fOwner), Strings(inTexts));
        return *fList;
    }

    PxViewRef fOwner = nullptr;
    std::unique_ptr<ProbedList> fList;
};

// The digits count as numbers, so "item2" comes before "item10", and "Cherry" stays ahead of
// "cherry" because equal strings keep the order they were given in.
TEST_F(ComboBoxListTest, SortsNumericallyWithoutCaseAndAppendsWhereItSorts)
{
    ProbedList& list = Make({ "item10", "Cherry", "item2", "almond", "cherry" });
    list.SetAutoSort(true);
    EXPECT_EQ(Texts(list.GetList()), (std::vector<std::string> { "almond", "Cherry", "cherry", "item2", "item10" }));

    EXPECT_EQ(list.InsertItemAtIndex(0, String("banana")), noErr);
    EXPECT_EQ(
        Texts(list.GetList()), (std::vector<std::string> { "almond", "banana", "Cherry", "cherry", "item2", "item10" }))
        << "sorted, an index has no meaning";
    // The index reported is where the string landed: "item3" follows four words and "item2", so it
    // gets 5, ahead of "item10".
    KyIndex index = -1;
    EXPECT_EQ(list.AppendItem(String("item3"), &index), noErr);
    EXPECT_EQ(index, 5);

    // With sorting off an index counts again, and one past the end, such as 99, means the end.
    list.SetAutoSort(false);
    EXPECT_EQ(list.InsertItemAtIndex(0, String("zebra")), noErr);
    EXPECT_EQ(list.InsertItemAtIndex(99, String("last")), noErr);
    EXPECT_EQ(Texts(list.GetList()).front(), "zebra");
    EXPECT_EQ(Texts(list.GetList()).back(), "last");
    // Removing past the end succeeds and removes nothing. The count is the five first strings and
    // the four added: 9.
    EXPECT_EQ(list.RemoveItemAtIndex(99), noErr);
    EXPECT_EQ(list.GetItemCount(), 9);
}

TEST_F(ComboBoxListTest, TheClosestFitIsTheFirstLongEnoughMatchInListOrder)
{
    // A candidate must be at least as long as the text given: "ab" passes over "a" and stops at
    // "Abc", although "abd" fits too. An empty text fits the first string, and "abcd" is longer
    // than all three.
    ProbedList& list = Make({ "a", "Abc", "abd" });
    const struct {
        const char* given;
        const char* expected;
    } cases[] = { { "ab", "Abc" }, { "ABD", "abd" }, { "", "a" }, { "abcd", nullptr }, { "x", nullptr } };
    for (const auto& entry : cases) {
        const KyStringRef fit = list.GetClosestFitString(String(entry.given));
        if (entry.expected == nullptr)
            EXPECT_EQ(fit, nullptr) << entry.given;
        else
            EXPECT_EQ(ToStdString(fit), entry.expected) << entry.given;
    }
}

TEST_F(ComboBoxListTest, AnEmptyListNeverShowsAndNullLeavesItEmpty)
{
    ProbedList& list = Make({ "one" });
    EXPECT_EQ(list.SetList(nullptr), noErr);
    EXPECT_EQ(list.GetItemCount(), 0);
    // Showing an empty list is no error, so the status alone doesn't tell whether a window came
    // up.
    EXPECT_EQ(list.Show({ 100, 100 }), noErr);
    EXPECT_FALSE(list.IsVisible());
}

TEST_F(ComboBoxListTest, PagesScrollByAWindowLessARowAndStopAtTheLastRow)
{
    std::vector<std::string> texts;
    for (int row = 0; row < 20; ++row)
        texts.push_back("Row " + std::to_string(row));
    ProbedList& list = Make(texts);
    // GetDimensions takes null for whatever the caller doesn't want, which lets each value be
    // asked for by itself here.
    UInt16 rowHeight = 0;
    Rect inset {};
    ASSERT_EQ(list.GetDimensions(nullptr, &rowHeight, &inset), noErr);
    ASSERT_GT(rowHeight, 0);
    EXPECT_GT(inset.right, 0) << "the inset is a scroll bar's width";

    // Taller than every row: no scroll bar, and the ideal width has no room for one.
    ASSERT_EQ(list.SetDimensions(kListWidth, UInt16(rowHeight * 21)), noErr);
    UInt16 plain = 0;
    ASSERT_EQ(list.GetDimensions(&plain, nullptr, nullptr), noErr);
    // Six rows of height for twenty strings call for a scroll bar, and the ideal width grows by
    // just the inset read above.
    ASSERT_EQ(list.SetDimensions(kListWidth, UInt16(rowHeight * 6)), noErr);
    UInt16 scrolled = 0;
    ASSERT_EQ(list.GetDimensions(&scrolled, nullptr, nullptr), noErr);
    EXPECT_EQ(scrolled, plain + inset.right);

    ASSERT_EQ(list.Show({ 100, 100 }), noErr);
    ASSERT_TRUE(list.IsVisible());
    // The window shows six rows and a page moves by five, so one row stays in sight from page to
    // page.
    const UInt32 page = UInt32(rowHeight * 5);
    const UInt32 start = list.Top();
    EXPECT_EQ(list.ScrollList(ListScrollBehavior::kPageDown), noErr);
    EXPECT_EQ(list.Top(), start + page);
    // Five more pages would ask for row 30, but the scrolling stops at 20 rows less the 6 visible,
    // which is 14. A page up from there leads to row 9.
    for (int step = 0; step < 5; ++step)
        list.ScrollList(ListScrollBehavior::kPageDown);
    EXPECT_EQ(list.Top(), UInt32(rowHeight * 14)) << "the last row at the window's bottom";
    EXPECT_EQ(list.ScrollList(ListScrollBehavior::kPageUp), noErr);
    EXPECT_EQ(list.Top(), UInt32(rowHeight * 14) - page);
}

TEST_F(ComboBoxListTest, ChangingTheStringsForgetsTheSelection)
{
    ProbedList& list = Make({ "one", "two", "three" });
    ASSERT_EQ(list.SetDimensions(kListWidth, 100), noErr);
    // GetItemAtIndex lends the list's own string, so the selection below is compared by pointer
    // and nothing is released here.
    KyStringRef two = nullptr;
    ASSERT_EQ(list.GetItemAtIndex(1, &two), noErr);
    EXPECT_EQ(list.RevealItem(two, true), noErr);
    EXPECT_EQ(list.GetSelectionString(), two);
    // Even a string added after the selected one, which moves no row above it, clears the
    // selection.
    EXPECT_EQ(list.AppendItem(String("four"), nullptr), noErr);
    EXPECT_EQ(list.GetSelectionString(), nullptr);
}

}
