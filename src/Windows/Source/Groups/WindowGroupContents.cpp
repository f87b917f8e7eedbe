// What a window group contains, and at which index.
#include "Support/CallGuard.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowList.h"

#include <algorithm>

namespace {

bool TestRecurse(WindowGroupContentOptions inOptions)
{
    return (inOptions & kWindowGroupContentsRecurse) != 0;
}

bool TestVisible(WindowGroupContentOptions inOptions)
{
    return (inOptions & kWindowGroupContentsVisible) != 0;
}

bool TestReturnWindows(WindowGroupContentOptions inOptions)
{
    return (inOptions & kWindowGroupContentsReturnWindows) != 0;
}

WindowGroupData* GroupOrRoot(WindowGroupRef inGroup)
{
    // A null reference stands for the root group, and so for the whole list.
    return inGroup != nullptr ? GetGroupData(inGroup) : GetRootGroupData();
}

/// The window behind this one, or null at the end of the list. A window that names itself as the next one would hold
/// the walk on it for ever: the list is corrupt, and the walk ends there.
WindowData* NextInWalk(const WindowData* inWindow)
{
    WindowData* const next = inWindow->GetNextWindow();
    return PX_CHECK_AS(next != inWindow, "window != GetNextWindow(window)") ? next : nullptr;
}

UInt32 StoredWindowCount(const WindowGroupData* inData, WindowGroupContentOptions inOptions)
{
    // Neither count needs a walk, but both include hidden windows.
    return TestRecurse(inOptions) ? inData->fSubWindowCount : inData->fWindowCount;
}

/// The first of the group's windows that match the options for which the test holds.
template<typename Test>
WindowData* FindInGroup(const WindowGroupData* inData, WindowGroupContentOptions inOptions, Test inTest)
{
    // This counts down for each window of the section, also for those that the options leave out.
    // The walk therefore ends at the section's last window and does not run on through the rest of
    // the list. It relies on the stored count being right.
    UInt32 remaining = inData->fSubWindowCount;
    for (WindowData* window = inData->fSectionHead; window != nullptr && remaining > 0; window = NextInWalk(window)) {
        if (!GroupContainsWindow(inData, window))
            continue;
        --remaining;
        // The test comes last, so it is called only for windows that match the options. Callers
        // build on this and count or collect inside it.
        if ((TestRecurse(inOptions) || GroupOfWindow(window) == inData)
            && (!TestVisible(inOptions) || window->IsVisible()) && inTest(window))
            return window;
    }
    return nullptr;
}

WindowData* WindowAtIndex(const WindowGroupData* inData, UInt32 inIndex, WindowGroupContentOptions inOptions)
{
    // Indexes start at 1: for index 2 the first match lowers it to 1, and the second to 0, which
    // ends the search. An index of 0 would wrap around to the largest value, but an empty group
    // never gets as far as the test.
    return FindInGroup(inData, inOptions, [&](const WindowData*) { return --inIndex == 0; });
}

/// Without `inRecurse` the count ends at the first window of a child group.
ItemCount CountVisibleWindows(const WindowGroupData* inData, bool inRecurse)
{
    ItemCount count = 0;
    // The count starts at the first visible window and goes on while the windows belong to the
    // group. Hidden windows in between add 0 but do not end it. This depends on a section being
    // one unbroken run of the list.
    for (const WindowData* window = WindowAtIndex(inData, 1, kWindowGroupContentsRecurse | kWindowGroupContentsVisible);
         window != nullptr && (inRecurse ? GroupContainsWindow(inData, window) : GroupOfWindow(window) == inData);
         window = NextInWalk(window))
        count += window->IsVisible();
    return count;
}

void AppendSubGroups(const WindowGroupData* inData, bool inRecurse, std::vector<WindowGroupData*>& ioGroups)
{
    for (WindowGroupData* child = inData->fChildData; child != nullptr; child = child->fNextData) {
        // Each child is added before its own children, which gives the depth-first order.
        ioGroups.push_back(child);
        if (inRecurse)
            AppendSubGroups(child, true, ioGroups);
    }
}

OSStatus CollectWindows(
    const WindowGroupData* inData, WindowGroupContentOptions inOptions, ItemCount inCount, void** outItems)
{
    // Zero has to be caught here: the countdown below would wrap around, and every matching window
    // would be written to the caller's array.
    if (inCount == 0)
        return errWindowNotFound;
    const WindowData* last = FindInGroup(inData, inOptions, [&](const WindowData* inWindow) {
        *outItems++ = inWindow->GetWindowRef();
        // The walk ends with the last window asked for, so at most that many items are written and
        // the array needs room for no more.
        return --inCount == 0;
    });
    return last != nullptr ? OSStatus { noErr } : errWindowNotFound;
}

}

std::vector<WindowGroupData*> GetSubGroups(const WindowGroupData* inData, bool inRecurse)
{
    std::vector<WindowGroupData*> groups;
    AppendSubGroups(inData, inRecurse, groups);
    return groups;
}

std::vector<WindowRef> WindowsOfGroup(const WindowGroupData* inData, bool inRecurse)
{
    std::vector<WindowRef> windows;
    FindInGroup(inData, inRecurse ? UInt32 { kWindowGroupContentsRecurse } : 0, [&](const WindowData* inWindow) {
        windows.push_back(inWindow->GetWindowRef());
        // Never accepting a window makes the walk cover the whole section; the null that it
        // returns is of no use here.
        return false;
    });
    return windows;
}

bool GroupContainsWindow(const WindowGroupData* inData, const WindowData* inWindow)
{
    // The climb starts at the window's own group, so windows of nested groups count as contained
    // at any depth.
    for (const WindowGroupData* data = GroupOfWindow(inWindow); data != nullptr; data = data->fParentData) {
        if (data == inData)
            return true;
    }
    // The root contains every window, even one that has no group at the moment and for which the
    // loop does not run at all.
    return IsRootGroup(inData);
}

WindowData* LastWindowOfGroup(const WindowGroupData* inData)
{
    // The last window has the index that equals the section's count. For an empty group this asks
    // for index 0, which gives null.
    return WindowAtIndex(inData, inData->fSubWindowCount, kWindowGroupContentsRecurse);
}

ItemCount CountWindowGroupContents(WindowGroupRef inGroup, WindowGroupContentOptions inOptions)
try {
    WindowGroupData* const data = GroupOrRoot(inGroup);
    PX_REQUIRE_AS(data != nullptr, "ValidGroup( inGroup )", "exception_CountItemsInWindowGroup_InvalidGroup", 0);
    // Without the option for windows the groups below are counted, and the visible option has no
    // effect.
    if (!TestReturnWindows(inOptions))
        return static_cast<ItemCount>(GetSubGroups(data, TestRecurse(inOptions)).size());
    // Visibility is not part of the stored counts, so only this case has to walk the list.
    return TestVisible(inOptions) ? CountVisibleWindows(data, TestRecurse(inOptions))
                                  : StoredWindowCount(data, inOptions);
}
PX_CATCH(ItemCount {})

OSStatus GetWindowGroupContents(WindowGroupRef inGroup, WindowGroupContentOptions inOptions, ItemCount inAllowedItems,
    ItemCount* outNumItems, void** outItems)
try {
    WindowGroupData* const data = GroupOrRoot(inGroup);
    PX_REQUIRE_AS(data != nullptr, "ValidGroup( inGroup )", "exception_GetWindowGroupContents_InvalidGroup",
        windowGroupInvalidErr);
    ItemCount count = 0;
    OSStatus status = noErr;
    if (TestReturnWindows(inOptions)) {
        count = std::min<ItemCount>(inAllowedItems, StoredWindowCount(data, inOptions));
        if (outItems != nullptr)
            status = CollectWindows(data, inOptions, count, outItems);
    } else {
        const auto groups = GetSubGroups(data, TestRecurse(inOptions));
        count = static_cast<ItemCount>(groups.size());
        // Without an array the full number of groups is reported, so a caller can ask for the size
        // first. With 5 groups and room for 2, the first call gives 5 and the call with an array
        // gives 2.
        if (outItems != nullptr) {
            count = std::min(count, inAllowedItems);
            std::transform(groups.begin(), groups.begin() + count, outItems, GetGroupRef);
        }
    }
    if (outNumItems != nullptr)
        *outNumItems = count;
    return status;
}
PX_CATCH(memFullErr)

OSStatus GetIndexedWindow(
    WindowGroupRef inGroup, UInt32 inIndex, WindowGroupContentOptions inOptions, WindowRef* outWindow)
try {
    // Zero is refused here because the search counts from 1.
    PX_REQUIRE(inIndex > 0, "exception_GetIndexedWindow_InvalidIndex", paramErr);
    PX_REQUIRE_AS(outWindow != nullptr, "outWindow != NULL", "exception_GetIndexedWindow_NullWindow", paramErr);
    *outWindow = GetWindowRefOrNULL(WindowAtIndex(GroupOrRoot(inGroup), inIndex, inOptions));
    return *outWindow != nullptr ? OSStatus { noErr } : errWindowNotFound;
}
PX_CATCH(memFullErr)

OSStatus GetWindowIndex(
    WindowRef inWindow, WindowGroupRef inStartGroup, WindowGroupContentOptions inOptions, UInt32* outIndex)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_GetWindowIndex_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_AS(outIndex != nullptr, "outIndex != NULL", "exception_GetWindowIndex_NullIndex", paramErr);

    UInt32 index = 0;
    const bool found = FindInGroup(GroupOrRoot(inStartGroup), inOptions, [&](const WindowData* inOther) {
        // Only windows that match the options raise the index, so the result is the place among
        // those and not in the whole list. If the window is the third match, the search ends with
        // 3. A window that the options leave out is not found, and the index is then 0.
        ++index;
        return inOther == data;
    });
    *outIndex = found ? index : 0;
    return found ? OSStatus { noErr } : errWindowNotFound;
}
PX_CATCH(memFullErr)

Boolean IsWindowContainedInGroup(WindowRef inWindow, WindowGroupRef inGroup)
try {
    const WindowData* window = GetWindowData(inWindow);
    // A null group is reported and gives false; here it does not stand for the root.
    return PX_CHECK_AS(inGroup != nullptr, "inGroup != NULL") && window != nullptr
        && GroupContainsWindow(GetGroupData(inGroup), window);
}
PX_CATCH(false)

bool IsGroupContainedInGroup(WindowGroupRef inGroup, WindowGroupRef inSomeGroup, WindowGroupRef* outTopmostContained)
{
    PX_CHECK(inGroup != NULL);
    PX_CHECK(inSomeGroup != NULL);
    PX_CHECK(inGroup != inSomeGroup);
    // Climbs from the inner group. Each group passed is noted after the comparison, so on success
    // the output holds the group directly below the outer one: for a group inside a second group
    // inside the outer one, that is the second. When the result is false the output has been
    // changed as well, to the last group passed.
    for (const WindowGroupData* data = GetGroupData(inGroup); data != nullptr; data = data->fParentData) {
        if (data->groupRef == inSomeGroup)
            return true;
        if (outTopmostContained != nullptr)
            *outTopmostContained = data->groupRef;
    }
    return false;
}

bool IsWindowInGroup(WindowRef inWindow, WindowGroupRef inGroup)
{
    const WindowData* window = GetWindowData(inWindow);
    // Only direct membership counts here; a window in a child group gives false, unlike in
    // IsWindowContainedInGroup.
    return window != nullptr && window->GetGroup() == inGroup;
}

ItemCount CountWindowsInGroup(WindowGroupRef inGroup)
{
    // This takes in the windows of all groups below, hidden ones too.
    return GroupOrRoot(inGroup)->fSubWindowCount;
}

WindowRef GetFrontWindowOfGroup(WindowGroupRef inGroup, bool inMustBeVisible)
{
    // If the window need not be visible, the first one of the section is taken, even when it
    // belongs to a child group.
    return GetWindowRefOrNULL(FindInGroup(GroupOrRoot(inGroup), kWindowGroupContentsRecurse,
        [&](const WindowData* inWindow) { return !inMustBeVisible || inWindow->IsVisible(); }));
}

WindowRef GetLastWindowOfGroup(WindowGroupRef inGroup)
{
    return GetWindowRefOrNULL(LastWindowOfGroup(GroupOrRoot(inGroup)));
}

UInt32 GetWindowRootIndex(WindowRef inWindow)
{
    // The start value is what an invalid window returns, since GetWindowIndex then leaves before
    // it writes the index. Found windows count from 1 over the whole list.
    UInt32 index = 0;
    PX_VERIFY_AS(GetWindowIndex(inWindow, nullptr, kWindowGroupContentsRecurse, &index),
        "GetWindowIndex( inWindow, NULL, kWindowGroupContentsRecurse, &index ) == 0 ");
    return index;
}
