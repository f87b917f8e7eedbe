// Cycling through the document windows or the floating windows.
//
// Selecting a window reorders the list, so a cycle works from a snapshot that lasts until something else changes it.
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowSelection.h"

#include <Plexa/WindowOrder.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Snapshot {
    std::vector<WindowRef> windows;
    SInt32 currentWindow = 0;
};
using RotatableWindowList = std::optional<Snapshot>;

Immortal<RotatableWindowList> sRotatableDocumentWindows;
Immortal<RotatableWindowList> sRotatableFloatingWindows;
UInt32 sRotateIgnoreZOrderCount = 0;

RotatableWindowList* GetRotatableWindowList(WindowActivationScope inScope)
{
    switch (inScope) {
    case kWindowActivationScopeIndependent: return &*sRotatableFloatingWindows;
    case kWindowActivationScopeAll: return &*sRotatableDocumentWindows;
    default: return nullptr;
    }
}

void InvalidateRotatableWindowList(WindowActivationScope inScope)
{
    if (RotatableWindowList* list = GetRotatableWindowList(inScope))
        list->reset();
}

WindowActivationScope ScopeOfOptions(OptionBits inOptions)
{
    return (inOptions & kRotateFloatingWindows) != 0 ? kWindowActivationScopeIndependent : kWindowActivationScopeAll;
}

Snapshot CreateRotatableWindowList(WindowRef inActiveWindow, WindowActivationScope inScope)
{
    Snapshot list;
    auto& windows = list.windows;
    for (const WindowData* data = GetFirstWindowData(); data != nullptr; data = data->GetNextWindow()) {
        if (IsWindowOnScreen(data) && !data->HasAttribute(kWindowDoesNotCycleAttribute) && data->GetScope() == inScope)
            windows.push_back(data->GetWindowRef());
    }

    auto current = std::ranges::find(windows, inActiveWindow);
    if (current == windows.end())
        current = std::ranges::find(windows, ActiveNonFloatingWindow());
    if (current == windows.end())
        current = std::ranges::find_if(windows, IsWindowHilited);
    if (current != windows.end())
        list.currentWindow = static_cast<SInt32>(current - windows.begin());
    return list;
}

/// Takes a copy: asking a window for its modality runs handlers.
WindowRef GetNextRotatableWindow(Snapshot inList, bool inReverse)
{
    const auto count = static_cast<SInt32>(inList.windows.size());
    SInt32 index = inList.currentWindow;
    for (SInt32 visited = 0; visited < count; ++visited) {
        index = inReverse ? (index > 0 ? index : count) - 1 : (index + 1) % count;
        if (index == inList.currentWindow)
            break;
        if (const WindowRef window = inList.windows[index]; IsValidWindowPtr(window) && CanClickActivateWindow(window))
            return window;
    }
    return nullptr;
}

void NoteListedWindow(Snapshot& ioList, WindowRef inWindow, bool inRotated)
{
    const auto found = std::ranges::find(ioList.windows, inWindow);
    if (found == ioList.windows.end())
        return;

    const auto index = static_cast<SInt32>(found - ioList.windows.begin());
    if (inRotated) {
        ioList.currentWindow = index;
        return;
    }
    ioList.windows.erase(found);
    if (ioList.currentWindow >= index)
        --ioList.currentWindow;
}

}

void UpdateRotatableWindowList(WindowData* inWindow, WindowListChange inChange, WindowActivationScope inOldScope)
{
    switch (inChange) {
    case kWindowListZOrder:
        if (sRotateIgnoreZOrderCount == 0)
            InvalidateRotatableWindowList(inWindow->GetScope());
        break;
    case kWindowListScopeChanged: InvalidateRotatableWindowList(inOldScope); [[fallthrough]];
    case kWindowListShown:
    case kWindowListExpanded: InvalidateRotatableWindowList(inWindow->GetScope()); break;
    case kWindowListRotate:
    case kWindowListHidden:
    case kWindowListCollapsed:
        if (RotatableWindowList* list = GetRotatableWindowList(inWindow->GetScope()); list != nullptr && *list)
            NoteListedWindow(**list, inWindow->GetWindowRef(), inChange == kWindowListRotate);
        break;
    }
}

OSStatus _RotateWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_RotateWindow_InvalidWindow", errInvalidWindowRef);
    {
        const ScopedValue ignoring(sRotateIgnoreZOrderCount, sRotateIgnoreZOrderCount + 1);
        _RequestWindowSelection(inWindow, inContent, 0);
    }
    if (WindowData* rotated = GetWindowDataQuietly(inWindow))
        UpdateRotatableWindowList(rotated, kWindowListRotate);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _RotateWindows(WindowRef inActiveWindow, OptionBits inOptions, WindowRef* outRotatedWindow)
try {
    PX_REQUIRE(inActiveWindow == nullptr || IsValidWindowPtr(inActiveWindow), "exception_RotateWindows_InvalidWindow",
        errInvalidWindowRef);

    const WindowActivationScope scope = ScopeOfOptions(inOptions);
    RotatableWindowList& list = *GetRotatableWindowList(scope);
    if (!list)
        list = CreateRotatableWindowList(inActiveWindow, scope);

    const WindowRef next = GetNextRotatableWindow(*list, (inOptions & kRotateWindowsBackward) != 0);
    if (next != nullptr && (inOptions & kRotateWindowsReportOnly) == 0)
        _RotateWindow(next);
    if (outRotatedWindow != nullptr)
        *outRotatedWindow = next;
    return noErr;
}
PX_CATCH(memFullErr)

ItemCount _CountRotatableWindows(OptionBits inOptions)
try {
    const WindowActivationScope scope = ScopeOfOptions(inOptions);
    const RotatableWindowList& list = *GetRotatableWindowList(scope);
    return static_cast<ItemCount>((list ? *list : CreateRotatableWindowList(nullptr, scope)).windows.size());
}
PX_CATCH(ItemCount {})
