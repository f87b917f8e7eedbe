// Appending, shortening, inserting and removing items; growing static text to its height; citations in texts.
#include "DialogTest.h"

#include "Dialogs/Citations.h"
#include "Support/FreshProcess.h"
#include "Support/Growth.h"

#include <algorithm>
#include <tuple>

namespace {

// Changes the item lists of live dialogs and checks that everything tied to them keeps up: the
// count, the rectangles, the views, the window's size and the number of the open edit field. Since
// items are known by number only, an insertion or removal renumbers those behind it, and the focus
// has to follow. A refused change must leave the dialog as it was. Calls without a result, such as
// AppendDITL, are checked through the labels in a ReportLog, the others through their status.
constexpr Rect kFirst { 10, 10, 26, 200 };
constexpr Rect kSecond { 40, 10, 56, 200 };
constexpr Rect kThird { 70, 10, 86, 200 };
constexpr SInt16 kOneMoreItemID = 700, kFarItemID = 701;
constexpr SInt16 kControlTemplateID = 702, kStyledItemsID = 703, kLaterStyledItemsID = 704;

class ItemChangesTest : public DialogTest {
protected:
    // Items 2 and 5 are the edit fields and 4 is the button; the focus checks below rest on these
    // numbers.
    DialogRef MakeFive()
    {
        return Make(ItemListWriter()
                        .Add(kStaticTextItemKind, kFirst, "one")
                        .Add(kEditTextItemKind, kSecond, "two")
                        .Add(kStaticTextItemKind, kThird, "three")
                        .Add(kButtonItemKind, { 100, 10, 120, 80 }, "four")
                        .Add(kEditTextItemKind, { 130, 10, 146, 200 }, "five"));
    }

    static std::vector<std::string> Texts(DialogRef inDialog)
    {
        std::vector<std::string> texts;
        for (SInt16 item = 1; item <= CountDITL(inDialog); ++item) {
            DialogItemType type = 0;
            ItemHandle(inDialog, item, &type);
            // The mask drops the disable bit so that a disabled button is recognised too. A
            // button's handle is a control and not text, so ItemText must not be asked for it.
            texts.push_back((type & 0x7F) == kButtonItemKind ? "button" : ItemText(inDialog, item));
        }
        return texts;
    }
};

std::string Cited(std::string_view inText, std::initializer_list<const char*> inCitations)
{
    Handle text = nullptr;
    PtrToHand(inText.data(), &text, static_cast<Size>(inText.size()));
    // The strings own the bytes and the citations only point at them. All strings are added before
    // the first pointer is taken, because a growing vector moves its elements and would leave
    // earlier pointers dangling.
    std::vector<CountedString> strings;
    std::vector<ConstStr255Param> citations;
    for (const char* citation : inCitations) {
        if (citation != nullptr)
            strings.emplace_back(citation);
    }
    size_t next = 0;
    // A null citation stays null in its place and uses up no string, so next moves on only for
    // those that are set.
    for (const char* citation : inCitations)
        citations.push_back(citation != nullptr ? ConstStr255Param(strings[next++]) : nullptr);
    CitationsCH(text, 0, static_cast<SInt16>(citations.size()), citations.data());
    std::string result(*text, static_cast<size_t>(GetHandleSize(text)));
    DisposeHandle(text);
    return result;
}

}

TEST_F(ItemChangesTest, AppendedItemsArePlacedByTheMethodAndTheWindowGrows)
{
    const DialogRef dialog = MakeFive();
    const Rect port = BoundsOf(GetDialogPort(dialog));
    const Handle more = ItemListWriter().Add(kStaticTextItemKind, { 10, 10, 30, 100 }, "added").MakeHandle();
    AppendDITL(dialog, more, kDITLAppendBottom);
    EXPECT_EQ(CountDITL(dialog), 6);
    const Rect placed = ItemRect(dialog, 6);
    // For a port 200 high the item goes to 200 + 10 = 210 and, being 20 high, ends at 230. The
    // window then grows to 235, five pixels below it.
    EXPECT_EQ(placed.top, port.bottom + 10);
    EXPECT_EQ(placed.left, port.left + 10);
    EXPECT_EQ(BoundsOf(GetDialogPort(dialog)).bottom, placed.bottom + 5);
    EXPECT_EQ(ItemText(dialog, 6), "added");

    // A negative method places the list relative to an item: -3 means item 3, so the top is 70 +
    // 10 = 80 and the left 10 + 10 = 20. The same handle is appended again, so it stays the
    // caller's and is disposed of here.
    AppendDITL(dialog, more, -3);
    EXPECT_EQ(ItemRect(dialog, 7).top, kThird.top + 10);
    EXPECT_EQ(ItemRect(dialog, 7).left, kThird.left + 10);
    DisposeHandle(more);

    const ReportLog log;
    AppendDITL(dialog, nullptr, kDITLOverlay);
    EXPECT_TRUE(log.HasLabel("InvalidDITLHandle"));
    // The variant that loads a resource returns the error, where AppendDITL can only report one.
    EXPECT_EQ(AppendDialogItemList(dialog, 999, kDITLOverlay), resNotFound);
}

TEST_F(ItemChangesTest, AppendingOpensAFieldWhenNoneIsOpenAndSelectsItsText)
{
    const DialogRef dialog = Make(ItemListWriter().Add(kStaticTextItemKind, kFirst, "label"));
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 0);
    const Handle more = ItemListWriter().Add(kEditTextItemKind, kSecond, "typed").MakeHandle();
    AppendDITL(dialog, more, kDITLOverlay);
    DisposeHandle(more);
    // The label alone left nothing to open, so the appended field, now item 2, gets the focus. Its
    // whole text, 5 characters, is selected, ready to be typed over.
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 2);
    const TEHandle record = GetDialogTextEditHandle(dialog);
    EXPECT_EQ((**record).selStart, 0);
    EXPECT_EQ((**record).selEnd, 5);
}

TEST_F(ItemChangesTest, ShorteningAwayTheOpenFieldOpensTheFirstOneLeft)
{
    const DialogRef dialog = MakeFive();
    // Item 5 is opened on purpose. Left alone, item 2 would be the open field, and it survives the
    // shortening.
    SelectDialogItemText(dialog, 5, 0, 0);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 5);
    ShortenDITL(dialog, 2);
    EXPECT_EQ(CountDITL(dialog), 3);
    // Items 5 and 4 are gone, and with them the open field; of the three left, item 2 is the first
    // that can be edited.
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 2);
    ShortenDITL(dialog, 0);
    EXPECT_EQ(CountDITL(dialog), 3);
}

TEST_F(ItemChangesTest, AnInsertedItemTakesItsPlaceAndTheOpenFieldFollowsIt)
{
    const DialogRef dialog = MakeFive();
    SelectDialogItemText(dialog, 2, 0, 0);
    Handle text = nullptr;
    PtrToHand("new", &text, 3);
    // The number names the item to insert after, so 0 puts the new one first. The test does not
    // dispose of the text handle afterwards, since it now belongs to the item.
    EXPECT_EQ(InsertDialogItem(dialog, 0, kStaticTextItemKind, text, &kFirst), noErr);
    EXPECT_EQ(CountDITL(dialog), 6);
    EXPECT_EQ(ItemText(dialog, 1), "new");
    // The open field was item 2 and is now item 3. A focus that kept its number would point at the
    // static text "one".
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 3);
    // A number past the end is no error: the item goes in all the same, and a null handle is
    // accepted with it. A negative number or a null rectangle is refused.
    EXPECT_EQ(InsertDialogItem(dialog, 99, kStaticTextItemKind, nullptr, &kFirst), noErr);
    EXPECT_EQ(CountDITL(dialog), 7);

    const ReportLog log;
    EXPECT_EQ(InsertDialogItem(dialog, -1, 0, nullptr, &kFirst), paramErr);
    EXPECT_EQ(InsertDialogItem(dialog, 0, 0, nullptr, nullptr), paramErr);
    EXPECT_TRUE(log.HasLabel("invalidBox"));
}

TEST_F(ItemChangesTest, RemovingARangeIsCutAtTheEndAndTheItemsAfterItMoveUp)
{
    const DialogRef dialog = MakeFive();
    SelectDialogItemText(dialog, 5, 0, 0);
    // A start past the last item removes nothing and still succeeds, while a start of 0, tried at
    // the end, is a parameter error.
    EXPECT_EQ(RemoveDialogItems(dialog, 6, 1, true), noErr);
    EXPECT_EQ(CountDITL(dialog), 5);
    EXPECT_EQ(RemoveDialogItems(dialog, 1, 1, true), noErr);
    EXPECT_EQ(Texts(dialog), (std::vector<std::string> { "two", "three", "button", "five" }));
    // The open field "five" was item 5 and moves up to 4 with its text.
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 4);
    // Ten items are asked for from item 3 on, but only two are there, the button and "five". The
    // open field goes with them, and "two", now item 1, is opened instead.
    EXPECT_EQ(RemoveDialogItems(dialog, 3, 10, true), noErr);
    EXPECT_EQ(Texts(dialog), (std::vector<std::string> { "two", "three" }));
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 1);
    EXPECT_EQ(RemoveDialogItems(dialog, 0, 1, true), paramErr);
}

TEST_F(ItemChangesTest, RemovedViewsStayInTheWindowUnlessTheirDataGoes)
{
    const DialogRef dialog = Make(ItemListWriter()
                                      .Add(kButtonItemKind, kFirst, "A")
                                      .Add(kButtonItemKind, kSecond, "B")
                                      .Add(kButtonItemKind, kThird, "C"),
        kDialogFlagsUseControlHierarchy);
    ControlRef second = nullptr, third = nullptr;
    GetDialogItemAsControl(dialog, 2, &second);
    GetDialogItemAsControl(dialog, 3, &third);
    // With false as the last argument the item leaves the list but its control lives on, so
    // whoever removes it this way has to look after the control. The third button moves up to be
    // item 2.
    EXPECT_EQ(RemoveDialogItems(dialog, 2, 1, false), noErr);
    EXPECT_TRUE(IsValidControlHandle(second));
    ControlRef now = nullptr;
    GetDialogItemAsControl(dialog, 2, &now);
    EXPECT_EQ(now, third);
    // The same number now names the third button, and with true its control is destroyed as well.
    EXPECT_EQ(RemoveDialogItems(dialog, 2, 1, true), noErr);
    EXPECT_FALSE(IsValidControlHandle(third));
}

TEST_F(ItemChangesTest, AutoSizingGrowsStaticTextAndMovesWhatLiesBelowAndTheWindow)
{
    const std::string longText(200, 'w');
    const DialogRef dialog = Make(ItemListWriter()
                                      .Add(kStaticTextItemKind, { 10, 10, 26, 200 }, longText)
                                      .Add(kButtonItemKind, { 26, 10, 46, 80 }, "At")
                                      .Add(kButtonItemKind, { 25, 100, 45, 180 }, "Above"));
    const SInt16 before = BoundsOf(GetDialogPort(dialog)).bottom;
    EXPECT_EQ(AutoSizeDialog(dialog), noErr);
    const Rect grown = ItemRect(dialog, 1);
    const SInt16 delta = static_cast<SInt16>(grown.bottom - 26);
    EXPECT_GT(delta, 0);
    // The text ended at 26. The second item starts right there and moves down by the growth; the
    // third starts at 25, one pixel higher, and stays, although most of it lies below that line.
    EXPECT_EQ(ItemRect(dialog, 2).top, 26 + delta);
    EXPECT_EQ(ItemRect(dialog, 3).top, 25);
    EXPECT_EQ(BoundsOf(GetDialogPort(dialog)).bottom, before + delta);

    // Once it fits, nothing changes.
    EXPECT_EQ(AutoSizeDialog(dialog), noErr);
    EXPECT_EQ(ItemRect(dialog, 1).bottom, grown.bottom);
}

TEST_F(ItemChangesTest, AutoSizingMeasuresEachTextWhereTheGrowthOfThoseAboveItLeftIt)
{
    const std::string longText(200, 'w');
    const DialogRef dialog = Make(ItemListWriter()
                                      .Add(kStaticTextItemKind, { 10, 10, 26, 200 }, longText)
                                      .Add(kStaticTextItemKind, { 26, 10, 42, 200 }, longText)
                                      .Add(kButtonItemKind, { 42, 10, 62, 80 }, "Below both"));
    const SInt16 before = BoundsOf(GetDialogPort(dialog)).bottom;
    EXPECT_EQ(AutoSizeDialog(dialog), noErr);
    const SInt16 first = static_cast<SInt16>(ItemRect(dialog, 1).bottom - 26);
    const Rect second = ItemRect(dialog, 2);
    EXPECT_GT(first, 0);
    // The second text lies directly under the first and has to be moved before it is measured.
    // Measured at its old place, it would be given a wrong bottom.
    EXPECT_EQ(second.top, 26 + first);
    // The text was 42 - 26 = 16 high, so what exceeds that is its own growth. The button under
    // both moves by the sum of the two growths.
    const SInt16 grown = static_cast<SInt16>(second.bottom - second.top - 16);
    EXPECT_EQ(grown, first) << "the same text in the same width grows alike";
    EXPECT_EQ(ItemRect(dialog, 3).top, 42 + first + grown);
    EXPECT_EQ(BoundsOf(GetDialogPort(dialog)).bottom, before + first + grown);
}

TEST_F(ItemChangesTest, AutoSizingTheLongestItemListReachesItsLastItem)
{
    constexpr SInt16 kLongestList = 32767;
    ItemListWriter items;
    items.Add(kStaticTextItemKind, { 10, 10, 26, 60 }, std::string(60, 'w'));
    // The counter is 32 bits wide because the last item is 32767: a 16-bit one could not pass it,
    // and the loop would never end.
    for (SInt32 item = 2; item <= kLongestList; ++item)
        items.Add(kStaticTextItemKind, { 30, 10, 46, 60 }, "x");
    const DialogRef dialog = Make(items);
    ASSERT_EQ(CountDITL(dialog), kLongestList);
    EXPECT_EQ(AutoSizeDialog(dialog), noErr);
    const SInt16 delta = static_cast<SInt16>(ItemRect(dialog, 1).bottom - 26);
    EXPECT_GT(delta, 0);
    // The first text is far too long for its 50 pixels and grows. The others start at 30, below
    // its old bottom of 26, so the very last one must have moved as well.
    EXPECT_EQ(ItemRect(dialog, kLongestList).top, 30 + delta);
    EXPECT_EQ(ItemRect(dialog, kLongestList).bottom, 46 + delta);
}

TEST_F(ItemChangesTest, CitationsAreReplacedDepthFirstAndUnsetOnesRemoved)
{
    // Only ^0 to ^3 are citations; ^4, ^x and a caret at the end are plain text. With no citation
    // set a text is left alone, but once one is set the unset ones are removed. Within its own
    // text a citation counts as unset, which keeps it from repeating forever: "a^0b" becomes "ab"
    // when "z" is set too, and stays "a^0b" when nothing else is.
    const struct {
        const char* text;
        std::initializer_list<const char*> citations;
        const char* result;
    } cases[] = {
        { "x^0y", { nullptr, nullptr, nullptr, nullptr }, "x^0y" },
        { "^0 and ^1", { "abc", nullptr, nullptr, nullptr }, "abc and " },
        { "[^0]", { "a^0b", "z", nullptr, nullptr }, "[ab]" },
        { "[^0]", { "a^0b", nullptr, nullptr, nullptr }, "[a^0b]" },
        { "[^0]", { "^1", "deep", nullptr, nullptr }, "[deep]" },
        { "end^", { "a", nullptr, nullptr, nullptr }, "end^" },
        { "^4^x^", { "a", nullptr, nullptr, nullptr }, "^4^x^" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cited(c.text, c.citations), c.result) << c.text;
}

TEST_F(ItemChangesTest, ACitedStringKeepsAtMost255AsItsLength)
{
    const std::string longest(200, 'p');
    const CountedString citation(longest);
    // A counted string: the 4 is the length of the two citations that follow.
    const UInt8 text[] = { 4, '^', '0', '^', '0' };
    StringHandle string = NewString(text);
    Cite4(string, citation, nullptr, nullptr, nullptr);
    EXPECT_EQ((*string)[0], 255);
    // Both citations are put in full, 2 * 200 = 400 characters plus the length byte. Only the
    // length byte stops at 255, so the handle's size, not that byte, tells how much is stored.
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(string)), 401);
    DisposeHandle(reinterpret_cast<Handle>(string));
}

TEST_F(ItemChangesTest, ParameterTextIsDrawnWithoutChangingTheItemsText)
{
    // The parameter texts are the process's, and none can be unset again.
    if (RanInFreshProcess())
        return;
    ParamText(CountedString("abc"), nullptr, nullptr, nullptr);
    const DialogRef dialog = Make(ItemListWriter().Add(kStaticTextItemKind, kFirst, "^0"));
    DrawDialog(dialog);
    // The replacement goes into what is drawn and not into the item's handle, so a later ParamText
    // can still find the ^0.
    EXPECT_EQ(ItemText(dialog, 1), "^0");
}

TEST_F(ItemChangesTest, AListCannotGrowWhileItsItemsAreBeingDrawn)
{
    // Static, because the procedure must be a lambda without captures to become a function
    // pointer. It starts as noErr, so finding memFullErr later also proves that the procedure ran.
    static OSStatus sInsertedWhileDrawing = noErr;
    const DialogRef dialog = Make(ItemListWriter().Add(kUserItemKind, kFirst).Add(kStaticTextItemKind, kSecond, "two"));
    const UserItemUPP draw = [](DialogRef inDialog, SInt16) {
        sInsertedWhileDrawing = InsertDialogItem(inDialog, 0, kStaticTextItemKind, nullptr, &kThird);
    };
    SetDialogItem(dialog, 1, kUserItemKind, reinterpret_cast<Handle>(draw), &kFirst);
    {
        const ReportLog log;
        DrawDialog(dialog);
        // The list is locked while its items are walked, since moving it would pull the items from
        // under the walk. A locked handle can't grow, so the insertion fails and the list stays
        // whole.
        EXPECT_TRUE(log.HasLabel("SetHandleSizeFailed"));
    }
    EXPECT_EQ(sInsertedWhileDrawing, memFullErr);
    EXPECT_EQ(CountDITL(dialog), 2);
    EXPECT_EQ(ItemText(dialog, 2), "two");
    EXPECT_EQ(InsertDialogItem(dialog, 0, kStaticTextItemKind, nullptr, &kThird), noErr)
        << "the lock ends with the walk";
    EXPECT_EQ(CountDITL(dialog), 3);
}

TEST_F(ItemChangesTest, ListsThatWouldPassTheLargestItemCountAreRefusedAndTheDialogKeptAsItWas)
{
    constexpr SInt16 kLargestCount = 32767;
    ItemListWriter full;
    // The counter stops at 32767, the largest value of its type, without having to go past it.
    for (SInt16 item = 0; item < kLargestCount; ++item)
        full.Add(kStaticTextItemKind, kFirst, "ab");
    const DialogRef dialog = Make(full);
    ASSERT_EQ(CountDITL(dialog), kLargestCount);
    // The list is copied before the item is added, so full keeps its 32,767 items.
    EXPECT_EQ(CountDITL(Make(ItemListWriter(full).Add(kStaticTextItemKind, kFirst))), 0)
        << "a stored count of 32,767 means one item too many, and the list is unreadable";

    const ItemListWriter one = ItemListWriter().Add(kStaticTextItemKind, kSecond, "more");
    AddResource('DITL', kOneMoreItemID, one.Bytes());
    const Handle more = one.MakeHandle();
    {
        const ReportLog log;
        AppendDITL(dialog, more, kDITLAppendBottom);
        // AppendDITL has no result, so its refusal shows in the report; the two calls after it
        // return paramErr for the same reason.
        EXPECT_TRUE(log.HasLabel("TooManyItems"));
        EXPECT_EQ(AppendDialogItemList(dialog, kOneMoreItemID, kDITLAppendBottom), paramErr);
        EXPECT_EQ(InsertDialogItem(dialog, 0, kStaticTextItemKind, nullptr, &kThird), paramErr);
    }
    DisposeHandle(more);
    EXPECT_EQ(CountDITL(dialog), kLargestCount);
    EXPECT_EQ(ItemText(dialog, kLargestCount), "ab");

    // Makes room for three, leaving 32,764; appending one gives 32,765. The refusals were
    // therefore about the count and did no harm to the dialog.
    ShortenDITL(dialog, 3);
    EXPECT_EQ(CountDITL(dialog), kLargestCount - 3);
    EXPECT_EQ(AppendDialogItemList(dialog, kOneMoreItemID, kDITLOverlay), noErr) << "a list that fits is appended";
    EXPECT_EQ(CountDITL(dialog), kLargestCount - 2);
    EXPECT_EQ(ItemText(dialog, kLargestCount - 2), "more");
}

TEST_F(ItemChangesTest, ListsThatWouldGrowTheWindowPastItsBufferLimitAreRefusedAndTheDialogKeptAsItWas)
{
    // An item at 29,000 by 25,000 would grow the dialog to 2.9 GB of pixels.
    const ItemListWriter far = ItemListWriter().Add(kStaticTextItemKind, { 29000, 25000, 29016, 25100 }, "far");
    AddResource('DITL', kFarItemID, far.Bytes());
    const DialogRef dialog = Make(ItemListWriter().Add(kStaticTextItemKind, kFirst, "one"), 0, 1, false);
    const Rect port = BoundsOf(GetDialogPort(dialog));
    const Handle more = far.MakeHandle();
    // The memory is measured during the refusals because the size must be checked before a buffer
    // is asked for, not after one has been made and thrown away.
    const size_t peak = PeakBytesOf([&] {
        const ReportLog log;
        AppendDITL(dialog, more, kDITLOverlay);
        EXPECT_TRUE(log.HasLabel("DialogTooLarge"));
        EXPECT_EQ(AppendDialogItemList(dialog, kFarItemID, kDITLAppendBottom), memFullErr);
    });
    DisposeHandle(more);
    EXPECT_LT(peak, kMostBytesOfARefusal);
    EXPECT_EQ(CountDITL(dialog), 1);
    const Rect kept = BoundsOf(GetDialogPort(dialog));
    EXPECT_EQ(std::tie(kept.right, kept.bottom), std::tie(port.right, port.bottom));

    // The item ends at 3100, so the window grows to 3105 by 2021, at four bytes a pixel about 25
    // MB, far from the 2.9 GB refused above.
    const Handle near = ItemListWriter().Add(kStaticTextItemKind, { 2000, 3000, 2016, 3100 }, "near").MakeHandle();
    AppendDITL(dialog, near, kDITLOverlay);
    DisposeHandle(near);
    EXPECT_EQ(CountDITL(dialog), 2);
    EXPECT_EQ(BoundsOf(GetDialogPort(dialog)).right, 3105) << "a grow within the limit is had";
}

TEST_F(ItemChangesTest, TenTimesTheItemsCostAtMostTheirShareOfTimeAndMemory)
{
    constexpr SInt16 kItems = 1000;
    constexpr int kRuns = 3;
    const auto list = [](SInt16 inCount) {
        ItemListWriter items;
        for (SInt16 item = 0; item < inCount; ++item) {
            // The rows repeat after ten items, so the tops stay between 10 and 190 however long
            // the list is, and coordinates neither overflow nor make the window grow with the
            // count.
            const Rect place { SInt16(10 + item % 10 * 20), 10, SInt16(26 + item % 10 * 20), 200 };
            item % 2 == 0 ? items.Add(kStaticTextItemKind, place, "a label")
                          : items.Add(kEditTextItemKind, place, "an entry");
        }
        return items;
    };
    // A dialog made of the list, or one of a single item that the list is appended to.
    const auto make = [](const ItemListWriter& inItems, SInt16 inCount) {
        // The list is captured by reference, so it has to outlive the returned function; few and
        // many below do, as they live to the end of the test.
        return [&inItems, inCount] {
            const DialogRef dialog = NewDialog(
                nullptr, &kBounds, CountedString("Dialog"), true, 1, kInFront, false, 0, inItems.MakeHandle());
            ASSERT_EQ(CountDITL(dialog), inCount);
            // Disposed of here and not left to TearDown, so that dialogs of earlier runs don't add
            // to the memory and time of later ones.
            DisposeDialog(dialog);
        };
    };
    const auto append = [](const ItemListWriter& inItems, SInt16 inCount) {
        return [&inItems, inCount] {
            const DialogRef dialog = NewDialog(nullptr, &kBounds, CountedString("Dialog"), true, 1, kInFront, false, 0,
                ItemListWriter().Add(kButtonItemKind, kFirst, "OK").MakeHandle());
            const Handle more = inItems.MakeHandle();
            AppendDITL(dialog, more, kDITLAppendBottom);
            DisposeHandle(more);
            // One more than the list, for the button the dialog already had.
            ASSERT_EQ(CountDITL(dialog), inCount + 1);
            DisposeDialog(dialog);
        };
    };
    const ItemListWriter few = list(kItems), many = list(kItems * kTenTimes);
    ExpectLinearGrowth(GrowthOf<kRuns>(make(few, kItems), make(many, kItems * kTenTimes)), "a new dialog's items");
    ExpectLinearGrowth(GrowthOf<kRuns>(append(few, kItems), append(many, kItems * kTenTimes)), "appended items");
}

TEST_F(ItemChangesTest, AResourceControlTakesItsTemplatesSizeInANewDialogAndItsItemsSizeWhenAppended)
{
    // An 80 by 20 check box: bounds, value, visible and a filler byte, maximum, minimum, proc id, reference, title.
    BigEndianWriter control;
    control.Write<Rect>({ 0, 0, 20, 80 }).Write<SInt16>(0).Write<UInt8>(1).Write<UInt8>(0);
    control.Write<SInt16>(1).Write<SInt16>(0).Write<SInt16>(1).Write<SInt32>(0);
    control.WriteCountedString(CountedString("Keep"));
    AddResource('CNTL', kControlTemplateID, control.Bytes());
    // The item is 10 by 10 with its corner at top 50 and left 40, deliberately unlike the
    // template's 80 by 20, so the bounds tell whose size was used.
    constexpr Rect kItem { 50, 40, 60, 50 };
    ItemListWriter items;
    items.AddResource(kResourceControlItemKind, kItem, kControlTemplateID);
    const auto viewBounds = [](DialogRef inDialog, SInt16 inItem) {
        ControlRef view = nullptr;
        Rect bounds {};
        // If the item has no view the bounds stay zero, and the comparison fails instead of
        // reading from a null control.
        if (GetDialogItemAsControl(inDialog, inItem, &view) == noErr)
            GetControlBounds(view, &bounds);
        return std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right);
    };

    const DialogRef made = Make(items);
    // Corner from the item, size from the template: 50 + 20 = 70 and 40 + 80 = 120. The list keeps
    // the item's own rectangle, so the two differ from here on.
    EXPECT_EQ(viewBounds(made, 1), std::tuple(50, 40, 70, 120));
    const Rect listed = ItemRect(made, 1);
    EXPECT_EQ(std::tuple(listed.top, listed.left, listed.bottom, listed.right), std::tuple(50, 40, 60, 50));

    const DialogRef appended = Make(ItemListWriter().Add(kButtonItemKind, kFirst, "OK"));
    const Handle more = items.MakeHandle();
    AppendDITL(appended, more, kDITLOverlay);
    DisposeHandle(more);
    // When appended, the control is fitted to its item, and its bottom and right are 60 and 50.
    EXPECT_EQ(viewBounds(appended, 2), std::tuple(50, 40, 60, 50));
}

TEST_F(ItemChangesTest, AFontTableStylesTheAppendedControlItemsEntryByEntryAndReportsTheEntriesLeftOver)
{
    constexpr SInt16 kSizes[] = { 18, 20, 22 };
    // The entries of a table of the version, each a style of one size and an empty font name.
    const auto table = [&](SInt16 inVersion) {
        BigEndianWriter writer;
        writer.Write<SInt16>(inVersion).Write<SInt16>(std::size(kSizes));
        for (const SInt16 size : kSizes) {
            // The mask marks the size as the one field to use; the font, style, mode and colours
            // are written as zeros only to fill the entry.
            writer.Write<SInt16>(1).Write<SInt16>(kControlUseSizeMask).Write<SInt16>(0).Write<SInt16>(size);
            writer.Write<SInt16>(0).Write<SInt16>(0).Write<SInt16>(0);
            writer.Write<RGBColor>({}).Write<RGBColor>({}).Write<UInt8>(0);
        }
        return writer.Bytes();
    };
    const ItemListWriter items =
        ItemListWriter().Add(kStaticTextItemKind, kSecond, "plain").Add(kButtonItemKind, kThird, "styled");
    const struct {
        SInt16 id, version, size;
        bool reported;
    } cases[] = {
        // The plain text item passes its entry by; the button takes the next; the third entry has no item.
        { kStyledItemsID, 0, kSizes[1], true },
        { kLaterStyledItemsID, 1, 0, false },
    };
    for (const auto& c : cases) {
        AddResource('DITL', c.id, items.Bytes());
        // The font table has the same number as its item list, which is how the append finds it.
        AddResource('dftb', c.id, table(c.version));
        const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kFirst, "OK"));
        const ReportLog log;
        ASSERT_EQ(AppendDialogItemList(dialog, c.id, kDITLOverlay), noErr) << c.version;
        ControlRef button = nullptr;
        // Item 1 is the dialog's own button and 2 the appended text, so the styled button is 3. In
        // the first case it gets the second entry, size 20, and the entry of size 22 is left over.
        ASSERT_EQ(GetDialogItemAsControl(dialog, 3, &button), noErr) << c.version;
        ControlFontStyleRec style {};
        GetControlData(button, kControlNoPart, kControlFontStyleTag, sizeof(style), &style, nullptr);
        // The style record is zeroed before the call. For a table of version 1 the size stays 0
        // and nothing is reported, so its entries are not applied at all.
        EXPECT_EQ(style.size, c.size) << c.version;
        const bool reported = std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
            return inReport.message.find("more entries in this font table") != std::string::npos;
        });
        EXPECT_EQ(reported, c.reported) << c.version;
    }
}
