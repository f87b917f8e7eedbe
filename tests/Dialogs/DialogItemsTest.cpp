// The dialog record and its window, and the item list: reading, setting, finding, hiding, moving and sizing items.
#include "DialogTest.h"

#include "Dialogs/DialogRecord.h"
#include "Support/Ref.h"

#include <Platform/SketchaRegions.h>

namespace {

// Builds dialogs from small item lists and checks what the item calls answer for them. A test adds
// items to an ItemListWriter, hands it to Make of the base fixture, which notes the dialog in
// fDialogs for TearDown to dispose, and reads the items back through ItemHandle, ItemRect and
// ItemText. Those three all go through GetDialogItem, and that call is not a pure read: it opens
// the first edit field when none is open, so the order of calls matters wherever the keyboard
// focus is checked. Dialogs made with kDialogFlagsUseControlHierarchy hold their items as views
// and follow other rules than plain ones.
constexpr Rect kButton { 160, 230, 180, 300 };
constexpr Rect kText { 10, 60, 26, 300 };
constexpr Rect kField { 40, 60, 56, 300 };

class DialogItemsTest : public DialogTest {
protected:
    // The order of the Add calls fixes the item numbers the tests use: 1 is the button, 2 the
    // static text, 3 the edit field, and 4 is the first number that does not exist. With flags of
    // 0 Make goes through NewDialog, with others through NewFeaturesDialog.
    DialogRef MakeStandard(UInt32 inFlags = 0)
    {
        return Make(ItemListWriter()
                        .Add(kButtonItemKind, kButton, "OK")
                        .Add(kStaticTextItemKind, kText, "Name:")
                        .Add(kEditTextItemKind, kField, "abc"),
            inFlags);
    }
};

}

TEST_F(DialogItemsTest, ANewDialogIsAWindowOfTheDialogKindWithItsDefaultsAndIsFoundFromIt)
{
    const DialogRef dialog = MakeStandard();
    const WindowRef window = GetDialogWindow(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowKind(window), kDialogWindowKind);
    EXPECT_EQ(GetDialogFromWindow(window), dialog);
    EXPECT_EQ(GetDialogDefaultItem(dialog), 1);
    EXPECT_EQ(GetDialogCancelItem(dialog), 0);
    EXPECT_EQ(GetDialogPort(dialog), GetWindowPort(window));
    // The text record exists from the start, before a field is open, so a handle that is not null
    // says nothing about the focus.
    EXPECT_NE(GetDialogTextEditHandle(dialog), nullptr);
    // No field is open until an item call opens the first one.
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 0);
    EXPECT_EQ(CountDITL(dialog), 3);
    // The returned handle is dropped; the call is made for its side effect of opening the first
    // edit field, which is item 3.
    ItemHandle(dialog, 1);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 3);
}

// The failure value differs from call to call: -1 for the cancel and focus items, 0 for the
// default item, null for the window. A caller can't test them all in one way.
TEST_F(DialogItemsTest, InvalidReferencesAnswerTheFailureValuesAndAForeignOneCountsAsNone)
{
    const ReportLog log;
    EXPECT_EQ(GetDialogCancelItem(nullptr), -1);
    EXPECT_EQ(GetDialogDefaultItem(nullptr), 0);
    EXPECT_EQ(GetDialogKeyboardFocusItem(nullptr), -1);
    EXPECT_EQ(GetDialogWindow(nullptr), nullptr);
    EXPECT_TRUE(log.HasLabel("GetDialogCancelItem_BadDialog"));

    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kBounds, &window), noErr);
    // A live window passed as a dialog stands for a pointer that is not null and still names no
    // dialog. The calls must find that out by looking it up, as a null check would let it through.
    const auto foreign = reinterpret_cast<DialogRef>(window);
    EXPECT_EQ(GetDialogTextEditHandle(foreign), nullptr);
    EXPECT_EQ(CountDITL(foreign), 0);
    EXPECT_EQ(GetDialogFromWindow(window), nullptr);
    EXPECT_TRUE(log.HasLabel("GetDialogFromWindow_WindowNotADialog"));
    UInt32 flags = 0;
    EXPECT_EQ(__GetDialogFlags(foreign, &flags), paramErr);
    DisposeWindow(window);

    const DialogRef dialog = MakeStandard();
    DisposeDialog(dialog);
    // The dialog is already gone, so it has to leave fDialogs, or TearDown would dispose it a
    // second time.
    Forget(dialog);
    EXPECT_EQ(GetDialogWindow(dialog), nullptr);
}

TEST_F(DialogItemsTest, AWindowMadeElsewhereBecomesADialogWithNoItemsThatStillHasClassicUpdates)
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                  &kBounds, &window),
        noErr);
    ASSERT_EQ(_CreatePrivateDialogRefAndBindToWindowRef(window, kDialogFlagsUseThemeBackground), noErr);
    const DialogRef dialog = GetDialogFromWindow(window);
    ASSERT_NE(dialog, nullptr);
    // Make did not create this dialog, so it is added by hand for TearDown to dispose.
    fDialogs.push_back(dialog);
    EXPECT_EQ(GetDialogWindow(dialog), window);
    EXPECT_EQ(GetDialogPort(dialog), GetWindowPort(window));
    EXPECT_EQ(GetWindowKind(window), kDialogWindowKind);
    EXPECT_EQ(CountDITL(dialog), 0);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 0);
    const _DialogRec* record = GetPrivateDialogRefFromPublicDialogRef(dialog);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->GetNavCompositing());
    EXPECT_TRUE(record->IsDialogThemeSavvy());

    // A composited window draws through its views; this one is still told to update as a classic dialog is.
    ShowWindow(window);
    // Showing the window may queue updates of its own. Emptying the queue first means that an
    // update found below comes from InvalWindowRect.
    FlushEventQueue(GetMainEventQueue());
    const Rect stale { 10, 10, 20, 20 };
    InvalWindowRect(window, &stale);
    const EventTypeSpec update { kEventClassWindow, kEventWindowUpdate };
    // Acquiring retains the event and leaves it in the queue, which is why the test releases its
    // own reference afterwards.
    const EventRef queued = AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &update, kEventQueueOptionsNone);
    EXPECT_NE(queued, nullptr);
    if (queued != nullptr)
        ReleaseEvent(queued);
}

TEST_F(DialogItemsTest, OnlyTheLowByteOfTheModalFlagsIsKept)
{
    const DialogRef dialog = MakeStandard();
    // 0x1234 has bits in both of its low bytes: the 0x12 is dropped and 0x34 comes back, with no
    // error for the lost part.
    ASSERT_EQ(__SetDialogFlags(dialog, 0x1234), noErr);
    UInt32 flags = 0;
    ASSERT_EQ(__GetDialogFlags(dialog, &flags), noErr);
    EXPECT_EQ(flags, 0x34u);
}

TEST_F(DialogItemsTest, AttributesAddToTheCreationFeaturesAndATestAsksForAnyOfItsBits)
{
    _DialogRec* record = GetPrivateDialogRefFromPublicDialogRef(MakeStandard(kDialogFlagsUseThemeControls));
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsDialogThemeSavvy());
    // One of the two bits asked for is set, and that is enough. The same call with the background
    // bit alone is false, so a caller that needs both bits must ask twice.
    EXPECT_TRUE(record->TestDialogAttribute(kDialogFlagsUseThemeBackground | kDialogFlagsUseThemeControls));
    EXPECT_FALSE(record->TestDialogAttribute(kDialogFlagsUseThemeBackground));
    record->SetDialogAttribute(kDialogFlagsUseThemeBackground);
    EXPECT_TRUE(record->IsDialogThemeSavvy());
    // Setting an attribute adds its bit to those present; the controls bit given at creation is
    // still there.
    EXPECT_EQ(record->GetFeatures(), UInt32 { kDialogFlagsUseThemeBackground | kDialogFlagsUseThemeControls });
}

TEST_F(DialogItemsTest, AnEmptyListHasNoItems)
{
    // A list starts with its item count less one as a signed 16-bit number. 0xFFFF is -1, and -1 +
    // 1 gives 0 items; two zero bytes would announce one item.
    const std::vector<UInt8> empty { 0xFF, 0xFF };
    Handle items = nullptr;
    PtrToHand(empty.data(), &items, static_cast<Size>(empty.size()));
    const DialogRef dialog = NewDialog(nullptr, &kBounds, CountedString(""), true, 1, kInFront, false, 0, items);
    fDialogs.push_back(dialog);
    EXPECT_EQ(CountDITL(dialog), 0);
    const ReportLog log;
    EXPECT_EQ(ItemHandle(dialog, 1), nullptr);
    EXPECT_TRUE(log.HasLabel("invalidGetItemPtrResult"));
}

TEST_F(DialogItemsTest, AnOddTextIsPaddedSoThatTheNextItemStartsOnAnEvenOffset)
{
    const std::vector<UInt8> bytes =
        ItemListWriter().Add(kStaticTextItemKind, kText, "abc").Add(kButtonItemKind, kButton, "OK").Bytes();
    // The count, then 14 bytes of the first item, its 3 bytes of text and a pad byte.
    EXPECT_EQ(bytes.size(), 2u + 18u + 16u);
    Handle items = nullptr;
    PtrToHand(bytes.data(), &items, static_cast<Size>(bytes.size()));
    Rect rect {};
    // Item 2 starts at offset 2 + 18 = 20. Without the pad byte it would start at 19, and the
    // rectangle read here would be shifted by a byte.
    GetDITLItemRectangle(items, 2, &rect);
    EXPECT_TRUE(EqualRect(&rect, &kButton));
    const ReportLog log;
    Rect untouched { 1, 2, 3, 4 };
    // The list holds two items, so 3 is one past the end. The call leaves the caller's rectangle
    // as it was, which the 1 in its top shows.
    GetDITLItemRectangle(items, 3, &untouched);
    EXPECT_EQ(untouched.top, 1);
    DisposeHandle(items);
}

TEST_F(DialogItemsTest, TheRectangleOfAListItemRefusesWhatItCannotReadInTheWordsOfItsChecks)
{
    const std::vector<UInt8> bytes = ItemListWriter().Add(kButtonItemKind, kButton, "OK").Bytes();
    Handle items = nullptr;
    PtrToHand(bytes.data(), &items, static_cast<Size>(bytes.size()));
    Rect rect { 1, 2, 3, 4 };
    // Each case breaks one precondition and keeps the others, so the first report names the check
    // that failed. In the third, the list of one item stores 0, the limit is 0 + 1 = 1, and 3 is
    // above it.
    const struct {
        Handle items;
        DialogItemIndex item;
        Rect* out;
        const char* text;
    } cases[] = {
        { nullptr, 1, &rect, "Plexa: inDITLHandle != NULL" },
        { items, 0, &rect, "Plexa: inItem > 0" },
        { items, 3, &rect, "Plexa: inItem <= (**(DITLHeaderHandle)inDITLHandle).numItems + 1" },
        { items, 1, nullptr, "Plexa: outRect != NULL" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        GetDITLItemRectangle(c.items, c.item, c.out);
        // This has to stop the test, as front() on an empty list of reports is undefined.
        ASSERT_FALSE(log.Reports().empty()) << c.text;
        EXPECT_EQ(log.Reports().front().text, c.text);
    }
    // The refused calls shared this rectangle and none of them wrote to it.
    EXPECT_EQ(rect.top, 1);
    DisposeHandle(items);
}

TEST_F(DialogItemsTest, TheTypeOfADisabledButtonHasTheDisabledBit)
{
    const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind | kItemDisableBit, kButton, "OK"));
    DialogItemType type = 0;
    const Handle view = ItemHandle(dialog, 1, &type);
    // 0x84 is the button kind, 4, with the disable bit, 0x80. Code that compares kinds has to mask
    // that bit off first.
    EXPECT_EQ(type, 0x84);
    // For a control item the handle that GetDialogItem answers is the control itself, so it must
    // not be read as text.
    EXPECT_TRUE(IsValidControlHandle(reinterpret_cast<ControlRef>(view)));
}

TEST_F(DialogItemsTest, HidingMovesTheItemOnceAndShowingBringsItBack)
{
    const DialogRef dialog = MakeStandard();
    HideDialogItem(dialog, 1);
    // Hiding adds 16384 to the horizontal position: 230 becomes 16614. A second addition would
    // give 32998, past the 32767 that a 16-bit coordinate holds, so hiding a hidden item must do
    // nothing.
    HideDialogItem(dialog, 1);
    EXPECT_EQ(ItemRect(dialog, 1).left, kButton.left + 16384);
    ControlRef button = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, 1, &button), noErr);
    Rect bounds {};
    GetControlBounds(button, &bounds);
    // The control has to move together with the rectangle in the list; if only one of them moved,
    // drawing and hit testing would disagree.
    EXPECT_EQ(bounds.left, kButton.left + 16384);
    ShowDialogItem(dialog, 1);
    // The second call checks the other direction: taking 16384 from 230 again would leave the item
    // far to the left of the window.
    ShowDialogItem(dialog, 1);
    EXPECT_EQ(ItemRect(dialog, 1).left, kButton.left);
    GetControlBounds(button, &bounds);
    EXPECT_EQ(bounds.left, kButton.left);
}

TEST_F(DialogItemsTest, HidingTheOpenFieldClosesItAndShowingItOpensItAgain)
{
    const DialogRef dialog = MakeStandard();
    // Opens the field. Without this call the focus would be 0 before the hiding as well, and the
    // check after it would prove nothing.
    ItemHandle(dialog, 1);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 3);
    HideDialogItem(dialog, 3);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 0);
    ShowDialogItem(dialog, 3);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 3);
}

// Item numbers start at 1 but this answer starts at 0, so that -1 can mean no item: a hit on item
// 1 gives 0, one on item 3 gives 2. A caller adds 1 before using the answer as an item number.
TEST_F(DialogItemsTest, FindDialogItemAnswersAZeroBasedIndex)
{
    const DialogRef dialog = MakeStandard();
    // A Point holds its vertical part first. The casts are needed because braces refuse to narrow
    // the int sums to 16 bits.
    EXPECT_EQ(
        FindDialogItem(dialog, { static_cast<SInt16>(kButton.top + 2), static_cast<SInt16>(kButton.left + 2) }), 0);
    EXPECT_EQ(FindDialogItem(dialog, { static_cast<SInt16>(kField.top + 2), static_cast<SInt16>(kField.left + 2) }), 2);
    // Vertical 150 and horizontal 5 lies left of all three items.
    EXPECT_EQ(FindDialogItem(dialog, { 150, 5 }), -1);
}

TEST_F(DialogItemsTest, OnlyControlItemsOfAPlainDialogAreViews)
{
    const DialogRef dialog = MakeStandard();
    ControlRef view = nullptr;
    EXPECT_EQ(GetDialogItemAsControl(dialog, 1, &view), noErr);
    EXPECT_NE(view, nullptr);
    // The two errors tell two cases apart: item 2 exists but has no view, while item 4 does not
    // exist at all.
    EXPECT_EQ(GetDialogItemAsControl(dialog, 2, &view), kDialogItemNotViewErr);
    EXPECT_EQ(GetDialogItemAsControl(dialog, 4, &view), paramErr);
}

TEST_F(DialogItemsTest, AnIconResourceOfAnySizeIsDrawnAsABlackAndWhiteIcon)
{
    // The rectangle is 32 by 32, the size of a black and white icon. At one bit a pixel that takes
    // 32 * 32 / 8 = 128 bytes, the first of the sizes below; the longer resources have to draw the
    // same way.
    constexpr Rect kIcon { 10, 10, 42, 42 };
    constexpr UInt8 kAllBlack = 0xFF;
    const struct {
        SInt16 id;
        size_t size;
    } cases[] = { { 300, 128 }, { 301, 256 }, { 302, 4000 } };
    for (const auto& c : cases) {
        AddResource('ICON', c.id, std::vector<UInt8>(c.size, kAllBlack));
        const DialogRef dialog = Make(ItemListWriter().AddResource(kIconItemKind, kIcon, c.id));
        // GetCPixel reads from the current port, so the dialog's port is made current before the
        // pixel is fetched.
        SetPort(GetDialogPort(dialog));
        DrawDialog(dialog);
        // The colour starts off black, so a read that left it untouched would fail the check
        // instead of passing it.
        RGBColor color { 1, 1, 1 };
        GetCPixel(kIcon.left + 16, kIcon.top + 16, &color);
        EXPECT_EQ(color.red | color.green | color.blue, 0) << c.size << " bytes";
    }
}

TEST_F(DialogItemsTest, AMovedPlainItemIsRedrawnAtItsNewPlace)
{
    const struct {
        SInt16 item;
        // Points are written vertical first, so { 10, 120 } means top 10 and left 120, while
        // MoveDialogItem takes the horizontal value first.
        Point to;
    } cases[] = { { 2, { 150, 150 } }, { 3, { 10, 120 } } };
    for (const auto& c : cases) {
        const DialogRef dialog = MakeStandard();
        fDesk.Run();
        const WindowRef window = GetDialogWindow(dialog);
        ValidWindowRect(window, &kBounds);
        EXPECT_EQ(MoveDialogItem(dialog, c.item, c.to.h, c.to.v), noErr);
        Rect moved = ItemRect(dialog, c.item);
        EXPECT_EQ(moved.left, c.to.h) << "item " << c.item;
        EXPECT_EQ(moved.top, c.to.v) << "item " << c.item;
        // The update region is in global coordinates and the item's rectangle in local ones. It is
        // converted only now because the checks above compare the local values.
        SkLocalToGlobalRect(GetDialogPort(dialog), &moved);
        const Owned<RgnHandle, DisposeRgn> pending(NewRgn());
        GetWindowRegion(window, kWindowUpdateRgn, pending);
        // RectInRgn is true as soon as the two overlap, so this asks that the new place is
        // pending, not that nothing else is.
        EXPECT_TRUE(RectInRgn(&moved, pending)) << "item " << c.item;
    }
}

TEST_F(DialogItemsTest, MovingAndSizingChangeTheRectangleAndTheView)
{
    const DialogRef dialog = MakeStandard();
    EXPECT_EQ(MoveDialogItem(dialog, 1, 20, 120), noErr);
    const Rect moved = ItemRect(dialog, 1);
    EXPECT_EQ(moved.left, 20);
    EXPECT_EQ(moved.top, 120);
    // A move keeps the size: the button is still 300 - 230 = 70 wide.
    EXPECT_EQ(moved.right - moved.left, kButton.right - kButton.left);
    EXPECT_EQ(SizeDialogItem(dialog, 1, 90, 24), noErr);
    ControlRef button = nullptr;
    GetDialogItemAsControl(dialog, 1, &button);
    Rect bounds {};
    GetControlBounds(button, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 90);
    EXPECT_EQ(bounds.bottom - bounds.top, 24);
    // The top stays at 120 from the move, and the new height of 24 puts the bottom at 144. The
    // control and the list are checked separately because both hold a rectangle.
    EXPECT_EQ(ItemRect(dialog, 1).bottom, 144);
    EXPECT_EQ(MoveDialogItem(dialog, 9, 0, 0), paramErr);
}

// The hidden text lies at 60 + 16384 = 16444. A move sets the position outright instead of
// shifting it, so the left becomes 30 and no ShowDialogItem is needed.
TEST_F(DialogItemsTest, MovingAHiddenItemShowsItAtItsNewPlace)
{
    const DialogRef dialog = MakeStandard();
    HideDialogItem(dialog, 2);
    EXPECT_EQ(MoveDialogItem(dialog, 2, 30, 70), noErr);
    EXPECT_EQ(ItemRect(dialog, 2).left, 30);
}

TEST_F(DialogItemsTest, SettingAnItemOfAPlainDialogStoresWhatItIsGiven)
{
    const DialogRef dialog = MakeStandard();
    const Handle text = ItemHandle(dialog, 2);
    const Rect other { 1, 2, 3, 4 };
    // In a plain dialog the handle, the whole type byte and the rectangle go into the list as
    // given. The item's own handle is passed back in so that its text is kept while the other two
    // change.
    SetDialogItem(dialog, 2, kStaticTextItemKind | kItemDisableBit, text, &other);
    DialogItemType type = 0;
    Rect rect {};
    EXPECT_EQ(ItemHandle(dialog, 2, &type, &rect), text);
    EXPECT_EQ(type, kStaticTextItemKind | kItemDisableBit);
    EXPECT_TRUE(EqualRect(&rect, &other));
    EXPECT_EQ(SetDialogItemRectangle(dialog, 2, &kText), noErr);
    EXPECT_EQ(SetDialogItemRectangle(dialog, 4, &kText), paramErr);
}

TEST_F(DialogItemsTest, ItemTextGoesThroughTheItemHandle)
{
    const DialogRef dialog = MakeStandard();
    EXPECT_EQ(ItemText(dialog, 2), "Name:");
    // Fetching the handle of item 3 also opens it, so the new text has to reach the text record as
    // well as the item.
    SetDialogItemText(ItemHandle(dialog, 3), CountedString("hello"));
    EXPECT_EQ(ItemText(dialog, 3), "hello");
    const TEHandle record = GetDialogTextEditHandle(dialog);
    // The record edits the item's handle itself, not a copy. Its length must follow a change of
    // text, or editing would go on with the old 3 characters instead of 5.
    EXPECT_EQ((**record).hText, ItemHandle(dialog, 3));
    EXPECT_EQ((**record).teLength, 5);

    // A handle of no dialog is only given the text; a long one is read as its first 255 bytes.
    Handle loose = NewHandle(300);
    Str255 text {};
    // The first byte of a counted string is its length and can't exceed 255, so 300 bytes are cut
    // to 255. Only the length is checked, as the bytes of a new handle are not set.
    GetDialogItemText(loose, text);
    EXPECT_EQ(text[0], 255);
    SetDialogItemText(loose, CountedString("xy"));
    // The handle shrinks from 300 bytes to the 2 characters; the length byte is not stored in it.
    EXPECT_EQ(GetHandleSize(loose), 2);
    DisposeHandle(loose);
}

TEST_F(DialogItemsTest, SelectingItemTextOpensTheFieldWithThatSelection)
{
    const DialogRef dialog =
        Make(ItemListWriter().Add(kEditTextItemKind, kText, "first").Add(kEditTextItemKind, kField, "second field"));
    ItemHandle(dialog, 1);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 1);
    // An end of 32767 asks for everything and is cut to the 12 characters of "second field".
    // Selecting also moves the focus from item 1 to item 2.
    SelectDialogItemText(dialog, 2, 0, 32767);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 2);
    const TEHandle record = GetDialogTextEditHandle(dialog);
    EXPECT_EQ((**record).selStart, 0);
    EXPECT_EQ((**record).selEnd, 12);
    // A negative end means the end of the text too, so the selection runs from 3 to 12.
    SelectDialogItemText(dialog, 2, 3, -1);
    EXPECT_EQ((**record).selStart, 3);
    EXPECT_EQ((**record).selEnd, 12);
    const ReportLog log;
    // The dialog has two items, so 3 is out of range. The call has no result to return, and the
    // report is the only sign of the refusal.
    SelectDialogItemText(dialog, 3, 0, 0);
    EXPECT_TRUE(log.HasLabel("invalidItemNo2"));
}

TEST_F(DialogItemsTest, AOneLineRightAlignedFieldLaysOutToTheLeft)
{
    const DialogRef dialog = MakeStandard();
    const TEHandle record = GetDialogTextEditHandle(dialog);
    (**record).just = teFlushRight;
    SelectDialogItemText(dialog, 3, 0, 0);
    // The field is 300 - 60 = 240 wide, so the layout rectangle starts at 60 - 240 = -180. The
    // view rectangle stays at 60 and still clips the text to the field.
    EXPECT_EQ((**record).destRect.left, kField.left - (kField.right - kField.left));
    EXPECT_EQ((**record).viewRect.left, kField.left);
}

TEST_F(DialogItemsTest, ItemsAsViewsAreFoundThroughTheViewUnderThePoint)
{
    const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kButton, "OK").Add(kUserItemKind, kText),
        kDialogFlagsUseControlHierarchy);
    ControlRef pane = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, 2, &pane), noErr);
    ControlKind kind {};
    GetControlKind(pane, &kind);
    EXPECT_EQ(kind.kind, kControlKindUserPane);
    // A user item has no control in a plain dialog, but here it is a user pane and can be hit. The
    // answer 1 is zero based and means item 2.
    EXPECT_EQ(FindDialogItem(dialog, { static_cast<SInt16>(kText.top + 2), static_cast<SInt16>(kText.left + 2) }), 1);
}

TEST_F(DialogItemsTest, SettingAnItemAsAViewKeepsItsViewAndTakesTheRectangleTheDisabledBitAndAUserProcedure)
{
    constexpr Rect kMoved { 120, 200, 150, 290 };
    const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kButton, "OK").Add(kUserItemKind, kText),
        kDialogFlagsUseControlHierarchy);
    const Handle button = ItemHandle(dialog, 1);
    // A handle that the dialog must not take over. The test disposes of it at the end, which would
    // be wrong if an item still held it.
    const Handle other = NewHandle(4);
    SetDialogItem(dialog, 1, kStaticTextItemKind | kItemDisableBit, other, &kButton);
    DialogItemType type = 0;
    EXPECT_EQ(ItemHandle(dialog, 1, &type), button);
    EXPECT_EQ(type, kButtonItemKind | kItemDisableBit) << "only the disabled bit is taken";

    // The same call without the disable bit clears it again, and this time the rectangle differs,
    // so the control has to move with it.
    SetDialogItem(dialog, 1, kButtonItemKind, other, &kMoved);
    EXPECT_EQ(ItemHandle(dialog, 1, &type), button);
    EXPECT_EQ(type, kButtonItemKind);
    Rect bounds {};
    GetControlBounds(reinterpret_cast<ControlRef>(button), &bounds);
    EXPECT_EQ(bounds.left, kMoved.left);
    EXPECT_EQ(bounds.bottom, kMoved.bottom);
    DisposeHandle(other);

    // A lambda without captures converts to a plain function pointer, which is what a user item
    // stores as its handle.
    const UserItemUPP draw = [](DialogRef, SInt16) {};
    SetDialogItem(dialog, 2, kUserItemKind, reinterpret_cast<Handle>(draw), &kText);
    EXPECT_EQ(ItemHandle(dialog, 2), reinterpret_cast<Handle>(draw)) << "the pane holds the procedure";
}

// A dialog has one text record, and with items as views every edit item answers that same record.
// The characters belong to the items, each in its own handle, and the record shows the item that
// has the focus.
TEST_F(DialogItemsTest, EditItemsAsViewsKeepTheirOwnTextsOverTheSharedRecord)
{
    constexpr Rect kSecond { 70, 60, 86, 300 };
    const DialogRef dialog = Make(ItemListWriter()
                                      .Add(kButtonItemKind, kButton, "OK")
                                      .Add(kEditTextItemKind, kField, "first")
                                      .Add(kEditTextItemKind, kSecond, "second"),
        kDialogFlagsUseControlHierarchy);
    ControlRef first = nullptr, second = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, 2, &first), noErr);
    ASSERT_EQ(GetDialogItemAsControl(dialog, 3, &second), noErr);
    ControlKind kind {};
    GetControlKind(first, &kind);
    EXPECT_EQ(kind.kind, kControlKindEditText);

    const TEHandle shared = GetDialogTextEditHandle(dialog);
    TEHandle shown = nullptr;
    ASSERT_EQ(GetControlData(first, 0, kControlEditTextTEHandleTag, sizeof(shown), &shown, nullptr), noErr);
    EXPECT_EQ(shown, shared);
    EXPECT_EQ(ItemText(dialog, 2), "first");
    EXPECT_EQ(ItemText(dialog, 3), "second");

    // The focus has to move first, so that the key below is typed into the second item and the
    // record shows that one.
    ASSERT_EQ(SetKeyboardFocus(GetDialogWindow(dialog), second, kControlEditTextPart), noErr);
    EXPECT_EQ(HandleControlKey(second, 0, '!', 0), kControlEditTextPart);
    // The key replaced all of "second", so taking the focus had left the whole text selected.
    EXPECT_EQ(ItemText(dialog, 3), "!");
    Handle own = nullptr;
    ASSERT_EQ(GetControlData(first, 0, kControlEditTextTextHandleTag, sizeof(own), &own, nullptr), noErr);
    EXPECT_NE((**shared).hText, own) << "the shared record shows the focused item";

    // Drawing the other item shows its own characters and leaves the shared record as it was.
    const SInt16 selEnd = (**shared).selEnd;
    // Taken before the drawing. To draw the unfocused item the record may have to show other text
    // for a moment, and it must be put back, or typing would go on in the wrong item.
    const Handle showing = (**shared).hText;
    Draw1Control(first);
    EXPECT_EQ((**shared).hText, showing);
    EXPECT_EQ((**shared).selEnd, selEnd);
    EXPECT_EQ(ItemText(dialog, 2), "first");
}

TEST_F(DialogItemsTest, OnlyTheReferenceConstantTmTEMakesADialogThatTakesInlineInput)
{
    const struct {
        PxRefCon refCon;
        // The constant has to be there at creation, so the test calls NewDialog itself, as Make
        // passes 0. 'tmTF' differs from 'tmTE' in the last character only and shows that the whole
        // value is compared.
        bool takesInlineInput;
    } cases[] = { { 'tmTE', true }, { 0, false }, { 'tmTF', false } };
    for (const auto& c : cases) {
        const DialogRef dialog =
            NewDialog(nullptr, &kBounds, CountedString("Dialog"), false, 1, kInFront, false, c.refCon, nullptr);
        ASSERT_NE(dialog, nullptr);
        fDialogs.push_back(dialog);
        EXPECT_EQ(IsTSMTEDialog(dialog) != 0, c.takesInlineInput) << c.refCon;
        EXPECT_EQ(GetTSMTEDialogDocumentID(dialog) != nullptr, c.takesInlineInput) << c.refCon;
    }
}

TEST_F(DialogItemsTest, TheDebugDumpListsTheRecordAndEachItemWithItsHandleAndRectangle)
{
    const DialogRef dialog = MakeStandard();
    SetWRefCon(GetDialogWindow(dialog), 42);
    testing::internal::CaptureStdout();
    GDBShowDialogInfo(dialog);
    const std::string dump = testing::internal::GetCapturedStdout();
    char item[64];
    // The handle is printed as at least eight hexadecimal digits and the rectangle as top, left,
    // bottom, right, here 40 60 56 300.
    std::snprintf(item, sizeof(item), "   3: 0x%.8lX (%d %d %d %d)\n",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ItemHandle(dialog, 3))), kField.top, kField.left,
        kField.bottom, kField.right);
    // The cast of item gives the entries one type, const char*; a plain char array among the
    // literals would keep the braced list from being deduced.
    for (const char* expected : { "Dialog ", "Window", "TextHandle", "Default Item", "Cancel Item",
             "Keyboard Focus Item", "RefCon", "NumItems", static_cast<const char*>(item) })
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in\n" << dump;
    EXPECT_NE(dump.find(": 42\n"), std::string::npos) << dump;
    // The dump gives the real count, 3, and not the stored 2, which is one less.
    EXPECT_NE(dump.find(": 3\n"), std::string::npos) << "the number of items in\n" << dump;

    const ReportLog log;
    testing::internal::CaptureStdout();
    GDBShowDialogInfo(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Passed nil dialog into GDBShowDialogInfo\n");
    EXPECT_TRUE(log.HasLabel("noDialogPtr"));
}
