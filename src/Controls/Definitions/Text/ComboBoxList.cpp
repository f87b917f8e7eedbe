// The floating list of strings under a text field: its strings, its window and browser, their size and scrolling,
// the selection and the reports of the browser.

#include "Controls/Definitions/Text/ComboBoxList.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/Text/ComboBox.h"
#include "Events/EventParameters.h"

#include "Support/ShortageSort.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/KyBase.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/ThemeText.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// With the tag below, the key under which the browser control stores a pointer to its list object;
// FromBrowser reads it back.
constexpr OSType kListPropertyCreator = 'cbbx';
constexpr OSType kListPropertyTag = 'cbob';
constexpr DataBrowserPropertyID kListColumn = 'cblc';
constexpr WindowGroupAttributes kListWindowGroupAttributes = 30;
// GetDimensions adds this on both sides of the widest string, 26 in all.
constexpr UInt16 kListDataBrowserTextPad = 13;
constexpr OSType kWindowWorksWhenModalTag = 'wmdl';
constexpr WindowAttributes kListWindowAttributes = kWindowStandardHandlerAttribute;
constexpr DataBrowserPropertyFlags kListColumnFlags = 0x00070000;
constexpr UInt16 kColumnAnyWidth = 0xFFFF;
constexpr SInt16 kHeaderFontFlags = 0x0041;
// Of the browser's notifications, ItemNotificationProc acts on this one and the next and ignores
// the others.
constexpr DataBrowserItemNotification kItemSelected = 5;
constexpr DataBrowserItemNotification kItemDoubleClicked = 7;
constexpr DataBrowserRevealOptions kRevealAndSelect = 0;
constexpr DataBrowserRevealOptions kRevealWithoutSelecting = 2;
constexpr DataBrowserTableViewHiliteStyle kFillHilite = 1;
constexpr UInt32 kFirstPixelRow = 1;
constexpr DataBrowserPropertyType kTextColumnType = 'text';
constexpr UInt32 kAppendColumn = UInt32(-1);
// Used for sorting and for prefix matching alike: "Item" equals "item", and "item 2" sorts before
// "item 10".
constexpr KyStringCompareFlags kListCompareOptions =
    kKyCompareCaseInsensitive | kKyCompareLocalized | kKyCompareNumerically;
// Shared by the search and the creation in AttachToParentWindow, so a group made for one list can
// be found again for another.
const KyStringRef kCommonGroupName = KYSTR("orvel.plexa.windowgroup.common");

// Item IDs name places, not strings: the string at index 0 is always shown by item 1. When strings
// shift, the IDs stay and the rows are read again. StringOfItem is the inverse.
DataBrowserItemID ItemOfIndex(KyIndex inIndex)
{
    return static_cast<DataBrowserItemID>(inIndex + 1);
}

/// Whether a string begins with another under the list's comparison.
bool BeginsWith(KyStringRef inString, KyStringRef inPrefix)
{
    // The head is cut to the prefix's length and compared as a whole. For "Apple" and "ap" the
    // head is "Ap", which equals "ap" since case is ignored.
    const KyIndex length = KyStringGetLength(inPrefix);
    if (KyStringGetLength(inString) < length)
        return false;
    const auto head = Adopted(KyStringCreateWithCharacters(nullptr, KyStringGetCharactersPtr(inString), length));
    return head != nullptr && CompareListStrings(head, inPrefix) == kKyCompareEqualTo;
}

}

// Anything but Home, End and Page Up becomes a page down, so callers filter the keys first, as
// HandleNavigationCharCode does.
ListScrollBehavior ScrollBehaviorForKey(UInt32 inCharCode)
{
    switch (inCharCode) {
    case kHomeCharCode: return ListScrollBehavior::kHome;
    case kEndCharCode: return ListScrollBehavior::kEnd;
    case kPageUpCharCode: return ListScrollBehavior::kPageUp;
    default: return ListScrollBehavior::kPageDown;
    }
}

// The timer is made at the first arming and then reused. Disarming pushes its next firing to
// forever instead of removing it, and disarming before it exists does nothing. The zero interval
// makes it fire once per arming.
void ArmCompletionTimer(
    EventLoopTimerRef& ioTimer, bool inArm, EventTimerInterval inDelay, EventLoopTimerUPP inProc, void* inUserData)
{
    if (ioTimer != nullptr)
        PX_VERIFY(SetEventLoopTimerNextFireTime(ioTimer, inArm ? inDelay : kEventDurationForever));
    else if (inArm)
        PX_VERIFY(InstallEventLoopTimer(GetCurrentEventLoop(), inDelay, 0, inProc, inUserData, &ioTimer));
}

// Replaces the whole text while keeping the user's own beginning unselected where it still fits.
// With "ap" before the selection, "apricot" goes in with "ricot" selected; "banana" does not begin
// with "ap" and is selected whole. The returned status covers the text alone; a failed selection
// is reported through outSelected.
OSStatus PutListStringInField(TControlText& ioText, KyStringRef inString, OSStatus* outSelected)
{
    UInt32 start = 0, end = 0;
    // Without a known selection, the new string is selected from its start.
    if (PX_VERIFY(ioText.GetSelection(&start, &end), "ItemSelected_CantGetSelection") != noErr)
        start = 0;
    if (start > 0) {
        const auto before = Adopted(ioText.CopySelectionTextToKyString(0, start));
        // If the text cannot be read, the old start is kept.
        if (before == nullptr)
            PX_REPORT("before != NULL", "ItemSelected_CantGetSelectionText", noErr);
        else if (!KyStringHasPrefix(inString, before))
            start = 0;
    }
    PX_TRY(ioText.SetSelectionTextKyString(0, kTextEnd, inString), "ItemSelected_CantSetString");
    const OSStatus selected = PX_VERIFY(ioText.SetSelection(start, kTextEnd));
    if (outSelected != nullptr)
        *outSelected = selected;
    return noErr;
}

// Sorting, insertion and prefix matching must share this comparison, or the binary search in
// AppendItem would look in the wrong order. It is looser than the equality that IndexOfString
// uses.
KyComparisonResult CompareListStrings(KyStringRef inLeft, KyStringRef inRight)
{
    return KyStringCompare(inLeft, inRight, kListCompareOptions);
}

// The strings.

TStringListWindow::TStringListWindow(PxView* inOwner, KyArrayRef inList)
    : fOwner(inOwner)
{
    // The list works on its own mutable copy, so its edits do not reach the caller's array. A null
    // array gives an empty list.
    fList = inList != nullptr ? KyArrayCreateMutableCopy(nullptr, 0, inList)
                              : KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    // Fills the width cache now; later additions just widen it. No window exists yet, so the
    // current port is used.
    WidestStringWidth();
}

TStringListWindow::~TStringListWindow()
{
    // Hidden first, while the window and the browser still exist.
    Hide();
    if (fWindowGroup != nullptr)
        ReleaseWindowGroup(fWindowGroup);
    KyRelease(fList);
    // The browser was created inside the list window, so it goes before the window does.
    if (fListDB != nullptr)
        DisposeControl(fListDB);
    if (fListWindow != nullptr)
        ReleaseWindow(fListWindow);
}

// Replaces all the strings. A null array empties the list and is no failure. If copying fails, the
// list is left empty but usable, and the error is returned.
OSStatus TStringListWindow::SetList(KyArrayRef inList)
{
    // The rows go before the strings they show; the browser fetches text through fList by place.
    if (fListDB != nullptr)
        PX_TRY(RemoveDataBrowserItems(fListDB, kDataBrowserRootContainer, 0, nullptr, kDataBrowserNoProperty),
            "SetList_CantRemoveDataBrowserItems");
    KyRelease(fList);
    fWidthKnown = false;
    fIndexKnown = false;
    OSStatus status = noErr;
    fList = inList != nullptr ? KyArrayCreateMutableCopy(nullptr, 0, inList) : nullptr;
    if (inList != nullptr && fList == nullptr) {
        PX_REPORT("fList != NULL", "SetList_CantCreateMutableCopy", kybaseUnknownErr);
        status = kybaseUnknownErr;
    }
    if (fList == nullptr)
        fList = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    else if (fAutoSort)
        SortList();
    WidestStringWidth();
    if (status == noErr && fListDB != nullptr)
        status = AddAllItems();
    // fSelectedItem may still point to a string of the released array, so it has to be cleared.
    Invalidate();
    return status;
}

// The index counts only in an unsorted list and only below the present count; otherwise AppendItem
// picks the place.
OSStatus TStringListWindow::InsertItemAtIndex(KyIndex inIndex, KyStringRef inString)
{
    const KyIndex count = GetItemCount();
    if (fAutoSort || inIndex >= count)
        return AppendItem(inString, nullptr);
    KyArrayInsertValueAtIndex(fList, inIndex, inString);
    PX_PROPAGATE(TookString(count));
    // The strings after the new one have moved up by one, so the recorded indices are out of date.
    fIndexKnown = false;
    MeasureIntoCache(inString);
    return SyncRowsWithNewString(inIndex, count);
}

OSStatus TStringListWindow::TookString(KyIndex inOldCount) const
{
    // The array says nothing of a value that it has no room for.
    return GetItemCount() == inOldCount + 1 ? OSStatus { noErr } : OSStatus { memFullErr };
}

// Undoes an insertion. The removed string may have been the widest, so the width is measured anew
// when next needed. It returns memFullErr so that callers can return its result directly.
OSStatus TStringListWindow::TakeBack(KyIndex inAt)
{
    KyArrayRemoveValueAtIndex(fList, inAt);
    fIndexKnown = false;
    fWidthKnown = false;
    return memFullErr;
}

// Brings the rows in line after one insertion at inAt, and takes the string back if that fails, so
// a failed call leaves the strings as they were. inOldCount is the count before the insertion.
OSStatus TStringListWindow::SyncRowsWithNewString(KyIndex inAt, KyIndex inOldCount)
{
    // Stays in force if building the list of item IDs throws.
    OSStatus status = memFullErr;
    try {
        status = SyncRowsWithList(inOldCount);
    } catch (const std::bad_alloc&) {
    }
    if (status == noErr)
        return noErr;
    TakeBack(inAt);
    // The rows follow the strings back where they can; those that cannot show the strings at the next change.
    try {
        // The string is gone again, so the old count passed here is one higher, and a row added
        // before the failure is removed.
        SyncRowsWithList(inOldCount + 1);
    } catch (const std::bad_alloc&) {
    }
    return status;
}

// Adds a string at the end, or at its sorted place when sorting is on. outIndex receives the index
// of the first equal string, which may be an earlier duplicate: appending "a" to "a", "b" unsorted
// puts it at 2 but reports 0.
OSStatus TStringListWindow::AppendItem(KyStringRef inString, KyIndex* outIndex)
{
    const KyIndex count = GetItemCount();
    KyIndex at = count;
    if (fAutoSort) {
        // The place after every string that does not sort after it keeps the sort stable.
        KyIndex low = 0;
        // For "a", "B", "b", "c" and a new "B", the middle is first 2, where "b" compares equal,
        // so low becomes 3; then "c" sorts after it, so the place is 3.
        while (low < at) {
            const KyIndex middle = low + (at - low) / 2;
            const auto* const there = static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, middle));
            if (CompareListStrings(inString, there) == kKyCompareLessThan)
                at = middle;
            else
                low = middle + 1;
        }
        // An insertion inside the list moves later strings, unlike an append at the end, after
        // which the index can simply be extended.
        fIndexKnown = false;
    }
    KyArrayInsertValueAtIndex(fList, at, inString);
    PX_PROPAGATE(TookString(count));
    try {
        // emplace leaves an existing entry alone, so a duplicate keeps pointing to its first
        // occurrence.
        if (fIndexKnown)
            fFirstIndexOfHash.emplace(KyHash(inString), at);
        // The string must already be in the list, since the search covers its own place.
        if (outIndex != nullptr)
            *outIndex = FirstEqualIndex(inString, at);
    } catch (const std::bad_alloc&) {
        // The caller gets an error and no string, not a string whose index was never reported.
        return TakeBack(at);
    }
    MeasureIntoCache(inString);
    return SyncRowsWithNewString(at, count);
}

// An index past the end is no failure. Otherwise the last item ID goes, not the one at inIndex:
// removing index 0 of 3 strings drops item 3, and items 1 and 2 are read again with the strings
// that moved down.
OSStatus TStringListWindow::RemoveItemAtIndex(KyIndex inIndex)
{
    const KyIndex count = GetItemCount();
    if (inIndex >= count)
        return noErr;
    KyArrayRemoveValueAtIndex(fList, inIndex);
    // The removed string may have been the widest, and the cached maximum cannot shrink by itself.
    fWidthKnown = false;
    fIndexKnown = false;
    return SyncRowsWithList(count);
}

// The string handed out still belongs to the list; it is not retained for the caller.
OSStatus TStringListWindow::GetItemAtIndex(KyIndex inIndex, KyStringRef* outString) const
{
    const auto* const string = static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, inIndex));
    PX_REQUIRE(string != nullptr, "exception_GetItemAtIndex_CantGetValueAtIndex", OSStatus { kybaseUnknownErr });
    *outString = string;
    return noErr;
}

// Finds the first string equal by the array's own equality, not by CompareListStrings. A null
// string is answered with kKyNotFound.
KyIndex TStringListWindow::IndexOfString(KyStringRef inString) const
{
    return inString != nullptr ? KyArrayGetFirstIndexOfValue(fList, { 0, GetItemCount() }, inString) : kKyNotFound;
}

// Requires inString to be in the list at inAt already, so there is always at least that place to
// find.
KyIndex TStringListWindow::FirstEqualIndex(KyStringRef inString, KyIndex inAt)
{
    if (!fAutoSort) {
        // Appending one string after another looks each up by its hash, not along the whole list.
        if (!fIndexKnown) {
            fFirstIndexOfHash.clear();
            const KyIndex count = GetItemCount();
            // Walking from the front with emplace records the lowest index for each hash.
            for (KyIndex index = 0; index < count; ++index)
                fFirstIndexOfHash.emplace(KyHash(KyArrayGetValueAtIndex(fList, index)), index);
            fIndexKnown = true;
        }
        const auto found = fFirstIndexOfHash.find(KyHash(inString));
        // Different strings can share a hash, and then just the first of them is recorded. The
        // equality test catches this, and the search falls back to the whole list.
        if (found != fFirstIndexOfHash.end() && KyEqual(KyArrayGetValueAtIndex(fList, found->second), inString))
            return found->second;
        return IndexOfString(inString);
    }
    // Sorted, an equal string lies among those that compare the same, just before the new one.
    KyIndex first = inAt;
    // Take "a", "B", "b", "b", "c" with the new "b" at 3. The walk goes back to index 1, since "B"
    // compares the same, and stops at "a". The exact search over indices 1 to 3 then finds 2.
    while (first > 0) {
        const auto* const before = static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, first - 1));
        if (CompareListStrings(before, inString) != kKyCompareEqualTo)
            break;
        --first;
    }
    return KyArrayGetFirstIndexOfValue(fList, { first, inAt + 1 - first }, inString);
}

// Sorts the pointers in a separate vector and writes them back in one step, so the array never
// holds a half-sorted order. Strings that compare equal keep their order.
void TStringListWindow::SortList()
{
    const KyIndex count = GetItemCount();
    std::vector<const void*> values(static_cast<size_t>(count));
    KyArrayGetValues(fList, { 0, count }, values.data());
    const auto before = [](const void* inA, const void* inB) {
        return CompareListStrings(static_cast<KyStringRef>(inA), static_cast<KyStringRef>(inB)) == kKyCompareLessThan;
    };
    // A comparison that memory fails stops the sort, and the strings keep their order.
    if (!StableSortUnlessMemoryRunsShort(values, before))
        return;
    KyArrayReplaceValues(fList, { 0, count }, values.data(), count);
    fIndexKnown = false;
}

// Setting the present state again does nothing. Turning sorting off does not bring back an earlier
// order; it just lets later insertions go where they are asked for.
void TStringListWindow::SetAutoSort(bool inOn)
{
    if (inOn == fAutoSort)
        return;
    fAutoSort = inOn;
    SortList();
    if (fListDB == nullptr)
        return;
    // The rows keep their places while the strings move, so the highlight follows the chosen string.
    PX_VERIFY(DeselectAllRows());
    // A count of 0 with no items refreshes the whole container, so each row fetches its string
    // again.
    PX_VERIFY(UpdateDataBrowserItems(
        fListDB, kDataBrowserRootContainer, 0, nullptr, kDataBrowserNoProperty, kDataBrowserNoProperty));
    // RevealItem looks the string up afresh and so finds the row it has moved to.
    if (fSelectedItem != nullptr)
        PX_VERIFY(RevealItem(fSelectedItem, true));
}

OSStatus TStringListWindow::DeselectAllRows()
{
    // No list of items would mean every row.
    static constexpr DataBrowserItemID kNoRows[] = { kDataBrowserNoItem };
    return SetDataBrowserSelectedItems(fListDB, 0, kNoRows, kDataBrowserItemsAssign);
}

// Keeps the item IDs running from 1 to the count. Only the tail is added or removed: going from 3
// strings to 4 adds item 4, wherever the new string went. All rows are then read again. inOldCount
// is the number of rows before the change; without a browser just the selection is reset.
OSStatus TStringListWindow::SyncRowsWithList(KyIndex inOldCount)
{
    OSStatus status = noErr;
    if (fListDB != nullptr) {
        const KyIndex count = GetItemCount();
        if (count > inOldCount) {
            std::vector<DataBrowserItemID> added;
            for (KyIndex index = inOldCount; index < count; ++index)
                added.push_back(ItemOfIndex(index));
            status = AddDataBrowserItems(
                fListDB, kDataBrowserRootContainer, UInt32(added.size()), added.data(), kDataBrowserNoProperty);
        } else if (count < inOldCount) {
            std::vector<DataBrowserItemID> removed;
            for (KyIndex index = count; index < inOldCount; ++index)
                removed.push_back(ItemOfIndex(index));
            status = RemoveDataBrowserItems(
                fListDB, kDataBrowserRootContainer, UInt32(removed.size()), removed.data(), kDataBrowserNoProperty);
        }
        // A selected row may now show another string, so no row stays highlighted.
        if (status == noErr)
            status = DeselectAllRows();
        if (status == noErr)
            status = UpdateDataBrowserItems(
                fListDB, kDataBrowserRootContainer, 0, nullptr, kDataBrowserNoProperty, kDataBrowserNoProperty);
    }
    // Done even after a failure, because the strings themselves have changed.
    Invalidate();
    return status;
}

// Works on fListDB, which has to be set and without rows, as after SetList's removal or right
// after creation.
OSStatus TStringListWindow::AddAllItems()
{
    const KyIndex count = GetItemCount();
    std::vector<DataBrowserItemID> items(static_cast<size_t>(count));
    for (KyIndex index = 0; index < count; ++index)
        items[static_cast<size_t>(index)] = ItemOfIndex(index);
    return AddDataBrowserItems(fListDB, kDataBrowserRootContainer, UInt32(count), items.data(), kDataBrowserNoProperty);
}

// Called after the strings change. fSelectedItem is a borrowed pointer into the array and could
// outlive its string. With it cleared, AdjustScrollBars also scrolls back to the top.
void TStringListWindow::Invalidate()
{
    fSelectedItem = nullptr;
    if (fListWindow != nullptr || fListDB != nullptr)
        PX_VERIFY(AdjustScrollBars());
}

// Turns an item ID back into a string, or null for no item or an ID beyond the list. The result
// still belongs to the array.
KyStringRef TStringListWindow::StringOfItem(DataBrowserItemID inItem) const
{
    if (inItem == kDataBrowserNoItem || KyIndex(inItem) > GetItemCount())
        return nullptr;
    return static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, KyIndex(inItem) - 1));
}

// Takes the first match in list order, not the shortest or nearest one. Null means that no string
// begins with the text.
KyStringRef TStringListWindow::GetClosestFitString(KyStringRef inString) const
{
    const KyIndex count = GetItemCount();
    for (KyIndex index = 0; index < count; ++index) {
        const auto* const candidate = static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, index));
        if (BeginsWith(candidate, inString))
            return candidate;
    }
    return nullptr;
}

// The window and the browser.

OSStatus TStringListWindow::LazyInit()
{
    // The window and the browser are made at first need, so a list that is never shown or measured
    // costs neither.
    if (fListWindow == nullptr)
        ConstructDisplay();
    // Both are tested, because construction can stop after the window. Callers use fListWindow and
    // fListDB unchecked once this succeeds.
    return fListWindow != nullptr && fListDB != nullptr ? noErr : OSStatus { memFullErr };
}

// Returns nothing; LazyInit judges the outcome by which members are set. The browser is created
// inside the window and so comes second.
void TStringListWindow::ConstructDisplay()
{
    if (PX_VERIFY(CreateListWindow(), "ConstructDisplay_CantCreateListWindow") != noErr)
        return;
    if (PX_VERIFY(CreateListBrowser(), "ConstructDisplay_CantCreateDataBrowserControl") != noErr)
        return;
    PX_VERIFY(AdjustScrollBars());
}

OSStatus TStringListWindow::CreateListWindow()
{
    // The window starts with no area; SetDimensions and SetGlobalPosition give it size and place
    // later.
    const Rect empty {};
    PX_TRY(CreateNewWindow(kHelpWindowClass, kListWindowAttributes, &empty, &fListWindow),
        "CreateComboBoxListWindow_CantCreateWindow");
    PX_VERIFY(_SetWindowShadow(fListWindow, kWindowShadowWithRim, kWindowFloatingShadow));
    // The derived lists add their own setup here. The window is never made from the base
    // constructor, so members such as fComboBox are already set.
    SetUpWindow(fListWindow);
    return noErr;
}

// Configures the browser through a local reference and stores it in fListDB near the end, so a
// failure on the way leaves fListDB null.
OSStatus TStringListWindow::CreateListBrowser()
{
    Rect bounds {};
    GetWindowPortBounds(fListWindow, &bounds);
    ControlRef browser = nullptr;
    PX_TRY(CreateDataBrowserControl(fListWindow, &bounds, kDataBrowserListView, &browser),
        "exception_CreateComboBoxListDB_CantCreateDataBrowserControl");
    // Reports a failed step, disposes of the half-made browser and returns false. The chain of
    // conditions below stops at the first false, so the browser is disposed of just once.
    const auto step = [&](OSStatus inStatus, const char* inLabel) {
        if (inStatus == noErr)
            return true;
        PX_REPORT("err == noErr", inLabel, inStatus);
        DisposeControl(browser);
        return false;
    };
    // The property stores the pointer's value, so its address is passed with the size of a
    // pointer.
    TStringListWindow* const self = this;
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = ItemDataProc;
    callbacks.u.v1.itemCompareCallback = ItemCompareProc;
    callbacks.u.v1.itemNotificationCallback = ItemNotificationProc;
    const Boolean noFrame = false;
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { kListColumn, kTextColumnType, kListColumnFlags };
    column.headerBtnDesc.minimumWidth = kColumnAnyWidth;
    column.headerBtnDesc.maximumWidth = kColumnAnyWidth;
    column.headerBtnDesc.titleString = KYSTR("ComboBox List");
    column.headerBtnDesc.btnFontStyle.flags = kHeaderFontFlags;
    // The pointer to the list is stored before the callbacks are set, since each callback that
    // needs the list finds it through this property.
    if (!step(SetControlProperty(browser, kListPropertyCreator, kListPropertyTag, sizeof(self), &self),
            "exception_CreateComboBoxListDB_CantSetReference")
        || !step(SetDataBrowserCallbacks(browser, &callbacks), "exception_CreateComboBoxListDB_CantSetDBCallbacks")
        || !step(SetControlData(
                     browser, kControlNoPart, kControlDataBrowserIncludesFrameAndFocusTag, sizeof(noFrame), &noFrame),
            "exception_CreateComboBoxListDB_CantSetControlFocus")
        || !step(SetControlVisibility(browser, true, true), "exception_CreateComboBoxListDB_CantSetVisibility")
        || !step(AddDataBrowserListViewColumn(browser, &column, kAppendColumn),
            "exception_CreateComboBoxListDB_CantAddDataBrowserColumn")
        || !step(SetDataBrowserListViewHeaderBtnHeight(browser, 0),
            "exception_CreateComboBoxListDB_CantTurnOffBrowserHeader")
        || !step(
            SetDataBrowserHasScrollBars(browser, false, false), "exception_CreateComboBoxListDB_CantSetUpScrollBars")
        || !step(SetDataBrowserSelectionFlags(browser, kBrowserSelectOnlyOne),
            "exception_CreateComboBoxListDB_CantSetOnlyOneSelectionFlag")
        || !step(SetDataBrowserTableViewHiliteStyle(browser, kFillHilite),
            "exception_CreateComboBoxListDB_CantSetHiliteStyle"))
        return paramErr;
    // AddAllItems works on fListDB, so it is set before the call and cleared again on failure,
    // before step disposes of the browser.
    fListDB = browser;
    if (const OSStatus status = AddAllItems(); status != noErr) {
        fListDB = nullptr;
        step(status, "exception_CreateComboBoxListDB_CantAddListItemsToDB");
        return status;
    }
    return noErr;
}

// An empty list shows nothing and still returns noErr. Otherwise the window is shown even if
// revealing the selection fails, and that failure is returned.
OSStatus TStringListWindow::Show(Point inGlobalTopLeft)
{
    if (GetItemCount() == 0)
        return noErr;
    PX_TRY(LazyInit(), "CantConstructDisplayOfList");
    PX_VERIFY(SetGlobalPosition(inGlobalTopLeft));
    OSStatus status = noErr;
    // Done before ShowWindow, so the list appears already scrolled to its selection.
    if (fSelectedItem != nullptr)
        status = RevealItem(fSelectedItem, true);
    ShowWindow(fListWindow);
    return status;
}

OSStatus TStringListWindow::Hide()
{
    if (fListWindow != nullptr)
        HideWindow(fListWindow);
    return noErr;
}

// False before the window has been created, so asking does not create it.
bool TStringListWindow::IsVisible() const
{
    return fListWindow != nullptr && IsWindowVisible(fListWindow);
}

void TStringListWindow::Draw()
{
    if (fListDB != nullptr)
        Draw1Control(fListDB);
}

// An attached list leaves the common group for the move and joins it again afterwards, so the move
// itself is made outside the group.
OSStatus TStringListWindow::SetGlobalPosition(Point inGlobalTopLeft)
{
    PX_TRY(LazyInit(), "SetGlobalPosition_CantLazyInit");
    const bool attached = IsAttachedToParent();
    if (attached)
        PX_VERIFY(AttachToParentWindow(false));
    MoveWindow(fListWindow, inGlobalTopLeft.h, inGlobalTopLeft.v, false);
    if (attached)
        PX_VERIFY(AttachToParentWindow(true));
    return noErr;
}

// The browser fills the window, so both get the same size. The need for a scroll bar depends on
// the height and is worked out again.
OSStatus TStringListWindow::SetDimensions(UInt16 inWidth, UInt16 inHeight)
{
    PX_TRY(LazyInit(), "SetDimensions_CantLazyInit");
    SizeWindow(fListWindow, SInt16(inWidth), SInt16(inHeight), true);
    SizeControl(fListDB, SInt16(inWidth), SInt16(inHeight));
    return AdjustScrollBars();
}

// Shows the vertical bar when the rows do not fit. It does nothing while the window or the browser
// is missing, so it can be called at any stage of construction.
OSStatus TStringListWindow::AdjustScrollBars()
{
    if (fListWindow == nullptr || fListDB == nullptr)
        return noErr;
    UInt16 rowHeight = 0;
    PX_TRY(GetDataBrowserTableViewRowHeight(fListDB, &rowHeight), "AdjustScrollBars_CantGetRowHeight");
    Rect content {};
    GetWindowBounds(fListWindow, kWindowContentRgn, &content);
    // Eight rows of 18 in a height of 144 fit exactly and need no bar; nine rows need 162 and get
    // one. The product is taken in 64 bits so that a long list cannot overflow it.
    const bool wantsVertical = SInt64(RectHeight(content)) < SInt64(rowHeight) * GetItemCount();
    PX_TRY(SetDataBrowserHasScrollBars(fListDB, false, wantsVertical), "AdjustScrollBars_CantEnableScrollBars");
    // Without a selection the list returns to its top; with one, the present scroll position is
    // kept.
    if (fSelectedItem == nullptr)
        PX_VERIFY(SetDataBrowserScrollPosition(fListDB, kFirstPixelRow, 0));
    Draw();
    return noErr;
}

// Each output may be null, but not all three. Asking creates the window and the browser if needed.
OSStatus TStringListWindow::GetDimensions(UInt16* outIdealWidth, UInt16* outRowHeight, Rect* outScrollBarInset)
{
    PX_REQUIRE(outIdealWidth != nullptr || outRowHeight != nullptr || outScrollBarInset != nullptr, nullptr,
        OSStatus { paramErr });
    PX_TRY(LazyInit(), "GetDimensions_CantInit");
    Boolean horizontal = false, vertical = false;
    PX_TRY(GetDataBrowserHasScrollBars(fListDB, &horizontal, &vertical), "GetDimensions_CantGetScrollBarsEnabledState");
    // Both bars are switched on while the control's size is read, and the earlier state, saved
    // above, is restored right after the measurement.
    PX_TRY(SetDataBrowserHasScrollBars(fListDB, true, true), "GetDimensions_CantSetScrollBarsEnabledState");
    ControlSize size = kControlSizeNormal;
    PX_VERIFY(GetControlData(fListDB, kControlNoPart, kControlSizeTag, sizeof(size), &size, nullptr));
    const bool wide = size == kControlSizeNormal || size == kControlSizeLarge;
    SInt32 barWidth = 0;
    PX_VERIFY(GetThemeMetric(wide ? kThemeMetricScrollBarWidth : kThemeMetricSmallScrollBarWidth, &barWidth));
    OSStatus status = SetDataBrowserHasScrollBars(fListDB, horizontal, vertical);
    if (outIdealWidth != nullptr) {
        // A widest string of 100 gives 126, and 141 with a vertical bar 15 wide. The result is
        // capped at what UInt16 holds instead of wrapping.
        SInt32 width = SInt32(WidestStringWidth()) + 2 * kListDataBrowserTextPad;
        if (vertical)
            width += barWidth;
        *outIdealWidth = UInt16(std::min<SInt32>(width, std::numeric_limits<UInt16>::max()));
    }
    if (outRowHeight != nullptr)
        status = GetDataBrowserTableViewRowHeight(fListDB, outRowHeight);
    // The bar's width is put in the right field; the other three sides are zero.
    if (outScrollBarInset != nullptr)
        *outScrollBarInset = { 0, 0, 0, SInt16(barWidth) };
    return status;
}

// Measures the strings once and keeps the maximum. Additions widen it through MeasureIntoCache;
// removals clear fWidthKnown and so cause a new pass here.
UInt16 TStringListWindow::WidestStringWidth()
{
    if (fWidthKnown)
        return fWidestString;
    fWidestString = 0;
    // Set before the loop, because MeasureIntoCache ignores strings while the width is not known.
    fWidthKnown = true;
    const KyIndex count = GetItemCount();
    for (KyIndex index = 0; index < count; ++index)
        MeasureIntoCache(static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, index)));
    return fWidestString;
}

// Raises the cached maximum if this string is wider. With no valid maximum it does nothing, since
// the next full pass will include the string.
void TStringListWindow::MeasureIntoCache(KyStringRef inString)
{
    if (!fWidthKnown)
        return;
    GrafPtr port = fListWindow != nullptr ? GetWindowPort(fListWindow) : nullptr;
    // Before the list window exists, the current port serves for measuring.
    if (port == nullptr)
        GetPort(&port);
    const SavedPort saved(port);
    Point bounds {};
    // A string that cannot be measured leaves the maximum as it was, and a negative width counts
    // as zero.
    if (PX_VERIFY(GetThemeTextDimensions(inString, kThemeViewsFont, kThemeStateActive, false, &bounds, nullptr))
        == noErr)
        fWidestString = std::max<UInt16>(fWidestString, UInt16(std::max<SInt16>(bounds.h, 0)));
}

// Scrolling and the selection.

OSStatus TStringListWindow::ScrollList(SInt32 inVerticalDelta, SInt32 inHorizontalDelta)
{
    // A hidden list keeps its position. The browser exists whenever the window is visible here, or
    // the call below reports the failure.
    if (!IsVisible())
        return noErr;
    Boolean horizontal = false, vertical = false;
    PX_TRY(GetDataBrowserHasScrollBars(fListDB, &horizontal, &vertical), "ScrollList_CantGetScrollEnabled");
    if (!horizontal && !vertical)
        return noErr;
    UInt32 top = 0, left = 0;
    PX_TRY(GetDataBrowserScrollPosition(fListDB, &top, &left), "ScrollList_CantGetScrollBarPosition");
    // Moves a position by a delta and keeps it between 0 and the largest. From 30, a delta of -36
    // gives 0 and does not wrap the unsigned value; from 30, a delta of 18 with a largest of 36
    // gives 36.
    const auto step = [](UInt32 inPosition, SInt32 inDelta, SInt64 inLargest) {
        const SInt64 largest = std::max<SInt64>(inLargest, 0);
        if (inDelta < 0)
            return -SInt64(inDelta) > SInt64(inPosition) ? UInt32 { 0 } : UInt32(SInt64(inPosition) + inDelta);
        return UInt32(std::min<SInt64>(SInt64(inPosition) + inDelta, largest));
    };
    if (vertical) {
        UInt16 rowHeight = 0;
        PX_VERIFY(GetDataBrowserTableViewRowHeight(fListDB, &rowHeight));
        Rect content {};
        GetWindowBounds(fListWindow, kWindowContentRgn, &content);
        // The largest position leaves the last row at the bottom: ten rows of 18 in a height of
        // 144 give 36. Rows shorter than the window give a negative value, which step treats as 0.
        top = step(top, inVerticalDelta, SInt64(rowHeight) * GetItemCount() - RectHeight(content));
    }
    if (horizontal) {
        UInt16 ideal = 0;
        PX_VERIFY(GetDimensions(&ideal, nullptr, nullptr));
        left = step(left, inHorizontalDelta, ideal);
    }
    const OSStatus status = SetDataBrowserScrollPosition(fListDB, top, left);
    Draw();
    return status;
}

// Home and End reveal the first or last row without selecting it, and on an empty list they return
// paramErr. The page keys work out a pixel distance and leave the limits to the other ScrollList.
OSStatus TStringListWindow::ScrollList(ListScrollBehavior inBehavior)
{
    switch (inBehavior) {
    case ListScrollBehavior::kHome:
    case ListScrollBehavior::kEnd: {
        const KyIndex count = GetItemCount();
        PX_REQUIRE(count > 0, "ScrollList_NoItem", OSStatus { paramErr });
        if (fListDB == nullptr)
            return noErr;
        const KyIndex index = inBehavior == ListScrollBehavior::kHome ? 0 : count - 1;
        return RevealDataBrowserItem(fListDB, ItemOfIndex(index), kListColumn, kRevealWithoutSelecting);
    }
    case ListScrollBehavior::kPageUp:
    case ListScrollBehavior::kPageDown: {
        if (fListDB == nullptr)
            return noErr;
        UInt16 rowHeight = 0;
        PX_TRY(GetDataBrowserTableViewRowHeight(fListDB, &rowHeight), "ScrollList_CantGetDimensions");
        Rect content {};
        GetWindowBounds(fListWindow, kWindowContentRgn, &content);
        // One row less than the window's height, so one row stays in view from page to page: 144
        // high with rows of 18 moves by 126.
        const SInt32 page = RectHeight(content) - rowHeight;
        return ScrollList(inBehavior == ListScrollBehavior::kPageUp ? -page : page, 0);
    }
    }
    PX_REPORT("Unknown scroll behavior", nullptr, noErr);
    return noErr;
}

// Scrolls to a string and, if asked, selects it. A null string clears the selection, and an
// unknown one returns errDataBrowserItemNotFound and changes nothing. Before the browser exists
// nothing is recorded either.
OSStatus TStringListWindow::RevealItem(KyStringRef inString, bool inSelect)
{
    if (fListDB == nullptr)
        return noErr;
    if (inString == nullptr)
        return ClearSelection();
    const KyIndex index = IndexOfString(inString);
    if (index == kKyNotFound)
        return errDataBrowserItemNotFound;
    const OSStatus status = RevealDataBrowserItem(
        fListDB, ItemOfIndex(index), kListColumn, inSelect ? kRevealAndSelect : kRevealWithoutSelecting);
    // Holds the array's own string, not the argument, so the pointer does not depend on the caller
    // keeping its string.
    if (inSelect)
        fSelectedItem = static_cast<KyStringRef>(KyArrayGetValueAtIndex(fList, index));
    return status;
}

// Moves the selection by one row and stops at either end without wrapping. With nothing selected,
// both directions pick the first row.
OSStatus TStringListWindow::SelectNeighbour(bool inUp)
{
    const KyIndex count = GetItemCount();
    if (count == 0)
        return noErr;
    KyIndex index = 0;
    if (fSelectedItem != nullptr) {
        // The selection is kept as a string, so its place is looked up each time and survives a
        // change of order.
        index = IndexOfString(fSelectedItem);
        PX_CHECK(index != kKyNotFound);
        if (index == kKyNotFound)
            index = 0;
        else if (inUp && index > 0)
            --index;
        else if (!inUp && index < count - 1)
            ++index;
    }
    KyStringRef string = nullptr;
    PX_PROPAGATE(GetItemAtIndex(index, &string));
    return RevealItem(string, true);
}

// Does nothing to the browser when no selection is recorded. The index is taken before
// fSelectedItem is cleared, because it names the row to deselect.
OSStatus TStringListWindow::ClearSelection()
{
    if (fSelectedItem == nullptr)
        return noErr;
    const KyIndex index = IndexOfString(fSelectedItem);
    fSelectedItem = nullptr;
    if (fListDB == nullptr || index == kKyNotFound)
        return noErr;
    const DataBrowserItemID item = ItemOfIndex(index);
    return SetDataBrowserSelectedItems(fListDB, 1, &item, kDataBrowserItemsRemove);
}

OSStatus TStringListWindow::SetFontStyle(const ControlFontStyleRec& inStyle)
{
    // Has to be read before LazyInit, which creates the window.
    const bool made = fListWindow == nullptr;
    PX_TRY(LazyInit(), "CBLSetFontStyle_CantLazyInit");
    PX_VERIFY(SetControlData(fListDB, kControlNoPart, kControlFontStyleTag, sizeof(inStyle), &inStyle));
    // Rows added just now have shown nothing in another font; refreshing them would sort and flatten them again.
    if (made)
        return noErr;
    // Rows that were there before are refreshed to show the new font.
    return UpdateDataBrowserItems(
        fListDB, kDataBrowserRootContainer, 0, nullptr, kDataBrowserNoProperty, kDataBrowserNoProperty);
}

OSStatus TStringListWindow::SetSize(ControlSize inSize)
{
    PX_TRY(LazyInit(), "CBLSetSize_CantLazyInit");
    return SetControlData(fListDB, kControlNoPart, kControlSizeTag, sizeof(inSize), &inSize);
}

// The common window group.

OSStatus TStringListWindow::AttachToParentWindow(bool inAttach)
{
    // Detaching takes both windows out of the group, gives up this object's hold on it and forgets
    // the parent. Without a group it just clears the members.
    if (!inAttach) {
        if (fWindowGroup != nullptr) {
            PX_VERIFY(_ReduceWindowGroup(fListWindow));
            PX_VERIFY(_ReduceWindowGroup(fParentWindow));
            ReleaseWindowGroup(fWindowGroup);
        }
        fWindowGroup = nullptr;
        fParentGroup = nullptr;
        fParentWindow = nullptr;
        return noErr;
    }
    // Attaching twice would overwrite fWindowGroup and lose the reference it holds.
    PX_REQUIRE(!IsAttachedToParent() && fListWindow != nullptr, nullptr, OSStatus { paramErr });
    fParentWindow = fOwner->GetWindowRef();
    PX_REQUIRE(fParentWindow != nullptr, nullptr, OSStatus { paramErr });
    fParentGroup = GetWindowGroup(fParentWindow);
    PX_VERIFY(_SetParentGroupProperty(fParentWindow));
    PX_VERIFY(_SetParentGroupProperty(fListWindow));
    if (WindowGroupRef found =
            _FindContainingWindowGroup(fParentWindow, kCommonGroupName, kListWindowGroupAttributes)) {
        // Detaching releases the group whether it was found or created, so a found one is retained
        // to match.
        RetainWindowGroup(found);
        fWindowGroup = found;
        // The attributes are cleared while the windows join, as they are on a newly created group,
        // and set again in the last step.
        PX_VERIFY(ChangeWindowGroupAttributes(fWindowGroup, 0, kListWindowGroupAttributes));
    } else {
        PX_TRY(CreateWindowGroup(0, &fWindowGroup), "ConstructDisplay_CantCreateWindowGroup");
        PX_VERIFY(SetWindowGroupName(fWindowGroup, kCommonGroupName));
        // The new group is placed under the parent window's former group, which is why
        // fParentGroup is read before the parent window changes group.
        PX_TRY(SetWindowGroupParent(fWindowGroup, fParentGroup), "ConstructDisplay_CantSetWindowGroupParent");
    }
    PX_TRY(SetWindowGroup(fParentWindow, fWindowGroup), "ConstructDisplay_CantSetParentInWindowGroup");
    PX_TRY(SetWindowGroup(fListWindow, fWindowGroup), "ConstructDisplay_CantSetListWindowInWindowGroup");
    PX_VERIFY(BringToFront(fListWindow));
    // Attaching also makes the list visible.
    ShowWindow(fListWindow);
    // From here on IsAttachedToParent answers true; until then the group exists without the
    // attributes that it looks for.
    PX_VERIFY(ChangeWindowGroupAttributes(fWindowGroup, kListWindowGroupAttributes, 0));
    return noErr;
}

// Having a group is not enough: its attributes must be set as well, which AttachToParentWindow
// does last. A group that cannot be asked counts as not attached.
bool TStringListWindow::IsAttachedToParent() const
{
    if (fWindowGroup == nullptr)
        return false;
    WindowGroupAttributes attributes = 0;
    if (GetWindowGroupAttributes(fWindowGroup, &attributes) != noErr)
        return false;
    return (attributes & kListWindowGroupAttributes) != 0;
}

// The browser's procedures.

TStringListWindow* TStringListWindow::FromBrowser(ControlRef inBrowser)
{
    // Null if the property is missing or has another size, so the callbacks can refuse a browser
    // that no list has claimed.
    TStringListWindow* list = nullptr;
    ByteCount size = 0;
    if (GetControlProperty(inBrowser, kListPropertyCreator, kListPropertyTag, sizeof(list), &size, &list) != noErr
        || size != sizeof(list))
        return nullptr;
    return list;
}

// Supplies the text of a row when the browser asks. Since it reads fList by the item's place at
// that moment, a refresh is all that is needed after strings move.
OSStatus TStringListWindow::ItemDataProc(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioItemData, Boolean)
{
    if (inProperty != kListColumn)
        return noErr;
    const TStringListWindow* const list = FromBrowser(inBrowser);
    PX_REQUIRE(list != nullptr, nullptr, OSStatus { errDataBrowserItemNotFound });
    const KyStringRef string = list->StringOfItem(inItem);
    // An ID beyond the present strings is refused instead of being read past the array's end.
    if (string == nullptr)
        return errDataBrowserItemNotFound;
    return SetDataBrowserItemDataText(ioItemData, string);
}

// No item ever sorts before another, so the browser imposes no order of its own; the order is that
// of fList.
Boolean TStringListWindow::ItemCompareProc(
    ControlRef, DataBrowserItemID, DataBrowserItemID, DataBrowserPropertyID inSortProperty)
{
    PX_CHECK(inSortProperty == kDataBrowserNoProperty);
    return false;
}

// The way from a click or a selection in the browser to the owner: the item becomes a string, and
// the derived list's ItemSelected or ItemChosen passes it on. A double click counts as choosing.
void TStringListWindow::ItemNotificationProc(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage != kItemSelected && inMessage != kItemDoubleClicked)
        return;
    TStringListWindow* const list = FromBrowser(inBrowser);
    PX_REQUIRE(list != nullptr, nullptr);
    const KyStringRef string = list->StringOfItem(inItem);
    // The browser can name an item that stands for no string; nothing is reported then.
    if (string == nullptr)
        return;
    PX_VERIFY(inMessage == kItemSelected ? list->ItemSelected(string) : list->ItemChosen(string));
}

// The combo box's list.

TComboBoxList::TComboBoxList(PxComboBox* inComboBox, KyArrayRef inList)
    : TStringListWindow(inComboBox, inList)
    , fComboBox(inComboBox)
{
}

TComboBoxList::~TComboBoxList() = default;

void TComboBoxList::SetUpWindow(WindowRef inWindow)
{
    const Boolean worksWhenModal = true;
    PX_VERIFY(SetWindowSystemProperty(inWindow, kWindowWorksWhenModalTag, sizeof(worksWhenModal), &worksWhenModal));
    // Accessibility for the list is arranged by the combo box, while the window itself is left out
    // of the accessibility hierarchy by the next call.
    fComboBox->SetupAccessibilityForDisclosureList(inWindow);
    PX_VERIFY(PxObjectSetAccessibilityIgnored(reinterpret_cast<PxObjectRef>(inWindow), true));
}

// Records the selection before telling the combo box, which puts the string in its field and sends
// its own notification with the index.
OSStatus TComboBoxList::ItemSelected(KyStringRef inString)
{
    const KyIndex index = IndexOfString(inString);
    fSelectedItem = inString;
    return fComboBox->ItemSelected(inString, index);
}

// The combo box completes the choice: it fills the field and closes this list.
OSStatus TComboBoxList::ItemChosen(KyStringRef inString)
{
    fSelectedItem = inString;
    return fComboBox->ItemChosen(inString);
}

// The keyword editor's list.

TTextDataList::TTextDataList(PxView* inParentView, KyArrayRef inList)
    : TStringListWindow(inParentView, inList)
{
}

// The handler has this object as its user data, so it is removed here, before the base destructor
// releases the window.
TTextDataList::~TTextDataList()
{
    if (fWindowHandler != nullptr)
        RemoveEventHandler(fWindowHandler);
}

void TTextDataList::SetUpWindow(WindowRef inWindow)
{
    static constexpr EventTypeSpec kTextDataListEvents[] = {
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    };
    // The base class calls this once the window exists; the handler answers accessibility
    // questions put to the window.
    PX_VERIFY(InstallEventHandler(GetWindowEventTarget(inWindow), PxComboBoxListEventHandlerProc,
        std::size(kTextDataListEvents), kTextDataListEvents, this, &fWindowHandler));
}

// Differs from the base version in three ways. An unknown or null string is passed to the browser
// as no item, and selecting it clears fSelectedItem. The selection is recorded only on success. It
// is also recorded before a browser exists, so that Show can reveal it later.
OSStatus TTextDataList::RevealItem(KyStringRef inString, bool inSelect)
{
    const KyIndex index = IndexOfString(inString);
    OSStatus status = noErr;
    if (ListBrowser() != nullptr)
        status = RevealDataBrowserItem(ListBrowser(),
            index == kKyNotFound ? DataBrowserItemID { kDataBrowserNoItem } : ItemOfIndex(index), kListColumn,
            inSelect ? kRevealAndSelect : kRevealWithoutSelecting);
    if (inSelect && status == noErr)
        fSelectedItem =
            index == kKyNotFound ? nullptr : static_cast<KyStringRef>(KyArrayGetValueAtIndex(GetList(), index));
    return status;
}

// Tells the owner's control that something happened, without parameters; the string itself is in
// fSelectedItem. What the handlers return is ignored, so noErr means just that the event could be
// created.
OSStatus TTextDataList::SendListEvent(UInt32 inKind)
{
    NewEvent event(kEventClassTextDataList, inKind);
    PX_REQUIRE(event.Status() == noErr, "CantCreateEvent", event.Status());
    event.Send(GetControlEventTarget(Owner()->GetControlRef()));
    return noErr;
}

OSStatus TTextDataList::ItemSelected(KyStringRef inString)
{
    // Set before the event goes out, so that a handler asking the list already finds the new
    // selection.
    fSelectedItem = inString;
    return SendListEvent(kEventTextDataListItemSelected);
}

OSStatus TTextDataList::ItemChosen(KyStringRef inString)
{
    fSelectedItem = inString;
    return SendListEvent(kEventTextDataListItemChosen);
}

OSStatus TTextDataList::PxComboBoxListEventHandlerProc(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* const list = static_cast<TTextDataList*>(inUserData);
    PX_REQUIRE(list != nullptr && IsEvent(inEvent, kEventClassAccessibility, kEventAccessibleGetNamedAttribute),
        nullptr, OSStatus { eventNotHandledErr });
    return list->HandleAccessibilityEvent(inEvent);
}

// Names the owner view as the window's accessibility parent, which ties the separate list window
// to the view it serves. Other attributes are left to the next handler.
OSStatus TTextDataList::HandleAccessibilityEvent(EventRef inEvent)
{
    KyStringRef name = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name), "NoAccessibleAttributeName");
    if (GetAccessibilityAttributeID(name) != kAXAttributeParent)
        return eventNotHandledErr;
    const auto parent = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Owner()->GetEncodedRef(), 0));
    // If no object can be made, the question passes on unanswered.
    PX_REQUIRE(parent != nullptr, "CantCreateAccessibleObject", OSStatus { eventNotHandledErr });
    return PX_VERIFY(
        SetParam(inEvent, kEventParamAccessibleAttributeValue, typeAccessibleObjectRef, parent.Get()), "CantSetParent");
}
