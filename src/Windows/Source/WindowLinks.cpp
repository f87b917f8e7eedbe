// What a window is linked to: its neighbours in the list, the groups that it owns, its toolbar and its tile's menu.

#include "Windows/Source/WindowLinks.h"

#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/LauncherTiles.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowOrder.h>

#include <Plexa/Toolbar.h>
#include <algorithm>

namespace {

// Answers for a window's links and changes them: its neighbours in the front-to-back list, the
// groups it owns, its tile menu and its toolbar. The calls that take a WindowRef first turn it
// into a WindowData and work on that, mostly refusing a bad ref with an error or an empty result.
// The set of owned groups is made with the first group and given up with the last, so a null set
// means no groups, and every reader has to allow for that. The getters hand out borrowed
// references.
constexpr OSType kToolbarItemViewItemTag = 'tbit';

WindowGroupRef AsGroup(const void* inValue)
{
    return static_cast<WindowGroupRef>(const_cast<void*>(inValue));
}

// The set keeps a reference to each group in it: adding retains the group and removing releases
// it. RemoveOwnedGroup relies on this and only balances its own extra retain.
KyMutableSetRef CreateGroupSet()
{
    KySetCallBacks callBacks {};
    callBacks.retain = [](KyAllocatorRef, const void* inGroup) {
        RetainWindowGroup(AsGroup(inGroup));
        return inGroup;
    };
    callBacks.release = [](KyAllocatorRef, const void* inGroup) { ReleaseWindowGroup(AsGroup(inGroup)); };
    return KySetCreateMutable(nullptr, 0, &callBacks);
}

bool IsMenuWindow(const WindowData* inWindow)
{
    return inWindow->GetClass() == kMenuWindowClass || inWindow->GetClass() == kMenuBarWindowClass;
}

/// The first window, from this one toward the back, for which the test holds.
template<typename Test>
WindowData* FindFrom(WindowData* inWindow, Test inTest)
{
    // The starting window is tested too, so a caller that wants to skip it has to pass the one
    // after it. Null comes back for an empty list or when no window passes.
    while (inWindow != nullptr && !inTest(inWindow))
        inWindow = inWindow->GetNextWindow();
    return inWindow;
}

}

WindowRef GetWindowList()
try {
    WindowData* const head = GetCurrentWindowContext()->GetWindowListHead();
    WindowData* first = head;
    if (ShouldIgnoreMenuWindowsInGetWindowList())
        first = FindFrom(first, std::not_fn(IsMenuWindow));
    // This looks for the first menu window and then for the first other window behind it. With the
    // list A, menu, B the answer is B; with A, B there is no menu window, the search gives null,
    // and the head A is returned instead.
    if (ShouldReturnFirstWindowAfterMenuWindowsInGetWindowList()) {
        first = FindFrom(FindFrom(first, IsMenuWindow), std::not_fn(IsMenuWindow));
        first = first != nullptr ? first : head;
    }
    return GetWindowRefOrNULL(first);
}
PX_CATCH(nullptr)

WindowRef GetNextWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetNextWindow_InvalidWindowRef", nullptr);
    return GetWindowRefOrNULL(data->GetNextWindow());
}
PX_CATCH(nullptr)

WindowRef GetPreviousWindow(WindowRef inWindow)
try {
    // The check only reports; the call goes on. When the ref yields no window data, the answer is
    // the last window of the list, found as the one with nothing after it.
    PX_CHECK_AS(inWindow != nullptr, "window != NULL");
    if (const WindowData* const data = GetWindowData(inWindow))
        return GetWindowRefOrNULL(data->GetPreviousWindow());
    return GetWindowRefOrNULL(FindFrom(GetCurrentWindowContext()->GetWindowListHead(),
        [](const WindowData* inCandidate) { return inCandidate->GetNextWindow() == nullptr; }));
}
PX_CATCH(nullptr)

WindowData* GetFirstWindowOnScreen()
{
    return FindFrom(GetCurrentWindowContext()->GetWindowListHead(), IsWindowOnScreen);
}

WindowData* GetNextWindowOnScreen(WindowData* inWindow)
{
    // The search starts at the next window, so the given one is never its own answer.
    return FindFrom(inWindow->GetNextWindow(), IsWindowOnScreen);
}

WindowData* GetPreviousWindowOnScreen(WindowData* inWindow)
{
    // Stepping comes before testing, so the given window is left out here too. Moving past the
    // head gives null and ends the loop.
    do
        inWindow = inWindow->GetPreviousWindow();
    while (inWindow != nullptr && !IsWindowOnScreen(inWindow));
    return inWindow;
}

WindowRef _GetNextWindowOnScreen(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetNextWindowOnScreen_InvalidWindow", nullptr);
    return GetWindowRefOrNULL(GetNextWindowOnScreen(data));
}
PX_CATCH(nullptr)

void AddOwnedGroup(WindowData* inWindow, WindowGroupRef inGroup)
{
    if (inWindow->GetOwnedGroups() == nullptr)
        inWindow->SetOwnedGroups(CreateGroupSet());
    // Adding a group twice is reported but not refused. The set still holds it once, so a single
    // removal takes it out.
    PX_CHECK_AS(!KySetContainsValue(inWindow->GetOwnedGroups(), inGroup), "!KySetContainsValue( set, group )");
    KySetAddValue(inWindow->GetOwnedGroups(), inGroup);
}

void RemoveOwnedGroup(WindowData* inWindow, WindowGroupRef inGroup)
{
    const KyMutableSetRef set = inWindow->GetOwnedGroups();
    PX_REQUIRE(set != NULL, nullptr);
    PX_REQUIRE_AS(KySetContainsValue(set, inGroup), "KySetContainsValue( set, group )", nullptr);

    // The group must not be destroyed, and come back here, while the set is half changed.
    RetainWindowGroup(inGroup);
    KySetRemoveValue(set, inGroup);
    // The last group takes the set with it. The window forgets the set before the reference is
    // released, so GetOwnedGroups cannot return a set that is already gone.
    if (KySetGetCount(set) == 0) {
        inWindow->SetOwnedGroups(nullptr);
        KyRelease(set);
    }
    ReleaseWindowGroup(inGroup);
}

// The result is a copy, so a caller can add or remove groups while walking it. It holds no
// references: a group that loses its last one meanwhile leaves a stale entry behind.
std::vector<WindowGroupRef> OwnedGroupsOf(const WindowData* inWindow)
{
    std::vector<WindowGroupRef> groups;
    if (const KySetRef set = inWindow->GetOwnedGroups()) {
        // KySetGetValues takes no limit and writes every member, so the buffer must be sized from
        // the count first.
        std::vector<const void*> values(static_cast<size_t>(KySetGetCount(set)));
        KySetGetValues(set, values.data());
        std::ranges::transform(values, std::back_inserter(groups), AsGroup);
    }
    return groups;
}

ItemCount CountWindowOwnedGroups(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_CountWindowOwnedGroups_InvalidWindow", ItemCount {});
    return data->GetOwnedGroups() != nullptr ? static_cast<ItemCount>(KySetGetCount(data->GetOwnedGroups())) : 0;
}
PX_CATCH(ItemCount {})

OSStatus GetWindowOwnedGroups(
    WindowRef inWindow, ItemCount inMaxCount, ItemCount* outActualCount, WindowGroupRef* ioGroups)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowOwnedGroups_InvalidWindow", errInvalidWindowRef);
    const std::vector<WindowGroupRef> groups = OwnedGroupsOf(data);
    // The count is that of all owned groups, not of those copied. With five groups and a maximum
    // of two, outActualCount gets 5 and two refs are written. A null array asks for the count
    // alone.
    StoreIfWanted(outActualCount, static_cast<ItemCount>(groups.size()));
    if (ioGroups != nullptr)
        std::copy_n(groups.begin(), std::min<size_t>(inMaxCount, groups.size()), ioGroups);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowQuayloTileMenu(WindowRef inWindow, MenuRef inMenu)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowQuayloTileMenu_InvalidWindow", errInvalidWindowRef);
    // This takes over the reference that the window held and drops it when the call ends. By then
    // the new menu has been retained, so setting the same menu again does not lose its last
    // reference.
    const Ref<MenuRef> old = Adopted(data->GetQuayloTileMenu());
    data->SetQuayloTileMenu(Retained(inMenu).Leak());
    return noErr;
}
PX_CATCH(memFullErr)

MenuRef GetWindowQuayloTileMenu(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowQuayloTileMenu_InvalidWindow", nullptr);
    return data->GetQuayloTileMenu();
}
PX_CATCH(nullptr)

OSStatus SetWindowToolbar(WindowRef inWindow, PxToolbarRef inToolbar)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    if (inToolbar == data->GetToolbar())
        return noErr;

    // The definition still has to let go of the old one.
    const Ref<PxToolbarRef> old = Retained(data->GetToolbar());
    // The window data changes first, so a definition that asks for the toolbar during the next
    // call already finds the new one. The definition's status becomes the result, and the new
    // toolbar stays set even if that is an error.
    data->SetToolbar(inToolbar);
    return WindowDefSetToolbar(data, inToolbar);
}
PX_CATCH(memFullErr)

OSStatus GetWindowToolbar(WindowRef inWindow, PxToolbarRef* outToolbar)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    StoreIfWanted(outToolbar, data->GetToolbar());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetWindowToolbar(WindowRef inWindow, PxToolbarRef inToolbar)
try {
    return SetWindowToolbar(inWindow, inToolbar);
}
PX_CATCH(memFullErr)

OSStatus _GetWindowToolbar(WindowRef inWindow, PxToolbarRef* outToolbar)
try {
    return GetWindowToolbar(inWindow, outToolbar);
}
PX_CATCH(memFullErr)

ControlRef _PxWindowGetToolbarView(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", nullptr);
    PxView* const root = data->GetStructureControl();
    return root != nullptr ? RefOfView(root->FindByID(kPxViewWindowToolbarID)) : nullptr;
}
PX_CATCH(nullptr)

ControlRef _PxWindowGetToolbarItemView(WindowRef inWindow, PxObjectRef inItem)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", nullptr);
    PX_REQUIRE_AS(inItem != nullptr, "inItem != nil", "InvalidItem", nullptr);
    const PxView* const toolbarView = PxView::FindPxView(_PxWindowGetToolbarView(inWindow));
    // An item of some other toolbar can have no view here, so the subviews are not searched for
    // it.
    if (toolbarView == nullptr || PxToolbarItemGetToolbar(inItem) != data->GetToolbar())
        return nullptr;
    for (PxView* view = toolbarView->GetFirstSubview(); view != nullptr; view = view->GetNextView()) {
        PxObjectRef item = nullptr;
        // Each direct subview is asked which item it stands for. A view that does not know the tag
        // returns an error and is passed over.
        if (view->GetData(kToolbarItemViewItemTag, kControlNoPart, sizeof(item), nullptr, &item) == noErr
            && item == inItem)
            return RefOfView(view);
    }
    return nullptr;
}
PX_CATCH(nullptr)
