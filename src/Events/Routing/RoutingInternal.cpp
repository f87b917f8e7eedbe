// The small questions about windows, keys and access that the routing asks again and again.

#include "Events/Routing/RoutingInternal.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "Windows/Source/WindowVisibility.h"

#include <Platform/OvDescriptors.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Menus.h>
#include <Plexa/Types.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <new>

#include <unistd.h>

// Answers small questions about key events, windows and accessibility access, and hands out menus
// as event answers. The window lookups turn a failed call into a plain value, zero or the window
// itself, so callers need no status check. Reading key characters and answering with a menu do
// return a status.
OSStatus ReadKeyCharacters(EventRef inKeyEvent, std::vector<UInt8>& outCharacters)
{
    UInt32 size = 0;
    // The first call passes no buffer and asks only for the size, so that the vector has the exact
    // length before the second call fills it.
    PX_PROPAGATE(GetEventParameter(inKeyEvent, kEventParamKeyKivCharCodes, typeChar, nullptr, 0, &size, nullptr));
    // Running out of memory becomes a status here, so callers need not expect this exception.
    try {
        outCharacters.resize(size);
    } catch (const std::bad_alloc&) {
        PX_REPORT("characters != NULL", "ReadKeyCharacters_CantAllocate", memFullErr);
        return memFullErr;
    }
    // An empty vector may have no storage to point at, so the second read is skipped.
    if (size == 0)
        return noErr;
    return GetEventParameter(
        inKeyEvent, kEventParamKeyKivCharCodes, typeChar, nullptr, size, nullptr, outCharacters.data());
}

WindowClass ClassOfWindow(WindowRef inWindow)
{
    WindowClass windowClass = 0;
    return PX_VERIFY(GetWindowClass(inWindow, &windowClass)) == noErr ? windowClass : 0;
}

WindowAttributes ExpectedWindowAttributes(WindowRef inWindow)
{
    WindowAttributes attributes = 0;
    return PX_VERIFY(GetWindowAttributes(inWindow, &attributes)) == noErr ? attributes : 0;
}

WindowActivationScope ScopeOfWindow(WindowRef inWindow)
{
    WindowActivationScope scope = 0;
    return PX_VERIFY(GetWindowActivationScope(inWindow, &scope)) == noErr ? scope : 0;
}

WindowRef ModalTargetOrSelf(WindowRef inWindow)
{
    WindowModality modality = kWindowModalityNone;
    WindowRef target = nullptr;
    // The status can be ignored: after a failure the initial values still stand, and the window
    // itself is returned. The same happens for a target that is no longer valid.
    GetWindowModality(inWindow, &modality, &target);
    return modality == kWindowModalityWindowModal && IsValidWindowPtr(target) ? target : inWindow;
}

bool IsWindowVisibleButFor(WindowRef inWindow, WindowLatentVisibility inReasons)
{
    if (IsWindowVisible(inWindow))
        return true;
    WindowLatentVisibility reasons = 0;
    IsWindowLatentVisible(inWindow, &reasons);
    return WindowIsInvisibleOnlyForThisReason(reasons, inReasons);
}

bool IsAccessibilityAccessEnabled()
{
    // F_OK asks only whether the file exists, not whether it can be read. The answer is not
    // cached, so a change shows at the next call.
    return access(kAccessibilityAccessFile, F_OK) == 0;
}

OSStatus AnswerWithMenu(EventRef ioEvent, MenuRef inMenu)
{
    if (inMenu == nullptr)
        return eventNotHandledErr;
    // The reference is the receiver's only once the answer holds the menu: one retained first would have no owner.
    PX_PROPAGATE(SetParam(ioEvent, kEventParamMenuRef, inMenu));
    RetainMenu(inMenu);
    return noErr;
}
