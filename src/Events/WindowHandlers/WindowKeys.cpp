// What a window does with typed keys, and the moving of the focus between its views and its drawers.

#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Events/WindowHandlers/WindowHandlerSteps.h"
#include "Support/Report.h"

#include <Platform/VirtualKeys.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <algorithm>

namespace {

ControlRef FocusOf(WindowRef inWindow)
{
    ControlRef view = nullptr;
    return PX_VERIFY(GetKeyboardFocus(inWindow, &view)) == noErr ? view : nullptr;
}

OSStatus PressButton(ControlRef inButton, UInt32 inModifiers)
{
    if (inButton == nullptr)
        return eventNotHandledErr;
    if (IsControlActive(inButton))
        PxViewSimulateClick(inButton, kViewPartButton, inModifiers, nullptr);
    return noErr;
}

/// Sorts clockwise from the top left, or anticlockwise from the top right.
std::pair<int, int> PlaceOfDrawer(WindowRef inDrawer, bool inForward)
{
    Rect bounds {};
    GetWindowBounds(inDrawer, kWindowStructureRgn, &bounds);
    const int sign = inForward ? 1 : -1;
    switch (GetDrawerCurrentEdge(inDrawer)) {
    case kWindowEdgeTop: return { 1, sign * bounds.left };
    case kWindowEdgeRight: return { inForward ? 2 : 4, sign * bounds.top };
    case kWindowEdgeBottom: return { 3, -sign * bounds.left };
    default: return { inForward ? 4 : 2, -sign * bounds.top };
    }
}

std::vector<WindowRef> OpenDrawersInOrder(WindowRef inParent, bool inForward)
{
    std::vector<WindowRef> drawers;
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
        if (ClassOfWindow(window) == kDrawerWindowClass && GetDrawerParent(window) == inParent
            && GetDrawerState(window) < kWindowDrawerClosing)
            drawers.push_back(window);
    }
    std::ranges::sort(drawers, {}, [=](WindowRef inDrawer) { return PlaceOfDrawer(inDrawer, inForward); });
    return drawers;
}

}

OSStatus HandleWindowTextInput(EventRef inEvent, WindowRef inWindow)
{
    const auto key = GetParamOrZero<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent);
    if (key != nullptr) {
        if (const OSStatus result = HandleStandardWindowKeyEvent(key, inWindow, true); result != eventNotHandledErr)
            return result;
    }

    const ControlRef view = FocusOf(inWindow);
    if (view == nullptr)
        return eventNotHandledErr;
    PX_REQUIRE(key != NULL, nullptr, eventParameterNotFoundErr);
    // A key for the focused view is the window's even when it has no 8-bit characters to feed it.
    UInt32 size = 0;
    if (GetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, nullptr, 0, &size, nullptr) != noErr || size == 0)
        return noErr;
    std::vector<UInt8> characters;
    PX_TRY(ReadKeyCharacters(key, characters), nullptr);

    const auto keyCode = static_cast<SInt16>(GetParamOrZero<UInt32>(key, kEventParamKeyCode));
    for (const UInt8 character : characters) {
        if (HandleControlKey(view, keyCode, character, static_cast<UInt16>(ModifiersOf(key))) == kControlNoPart)
            break;
    }
    return noErr;
}

OSStatus HandleStandardWindowKeyEvent(EventRef inEvent, WindowRef inWindow, bool inAllowFocusChange)
{
    if (!IsKeyPress(inEvent))
        return eventNotHandledErr;
    UInt32 character = 0;
    GetKeyboardEventKeyChar(inEvent, &character);
    const UInt32 modifiers = ModifiersOf(inEvent);
    const UInt32 held = modifiers & kSignificantModifiers;

    if (character == kTabCharCode && inAllowFocusChange)
        return held != optionKey && AdvanceFocusToNextControl(inWindow, held) == noErr ? noErr : +eventNotHandledErr;
    ControlRef button = nullptr;
    if (character == kReturnCharCode || character == kEnterCharCode) {
        GetWindowDefaultButton(inWindow, &button);
    } else if (IsUserCancelEventRef(inEvent)) {
        GetWindowCancelButton(inWindow, &button);
        if (button == nullptr && held == 0 && GetParamOrZero<UInt32>(inEvent, kEventParamKeyCode) == kVirtualKeyEscape
            && IsFocusOnToolbar(inWindow)) {
            SendWindowFocusContent(inWindow, inEvent);
            return noErr;
        }
    }
    return PressButton(button, modifiers);
}

OSStatus AdvanceFocusToNextControl(WindowRef inWindow, UInt32 inModifiers)
{
    ControlRef group = FocusOf(inWindow);
    while (group != nullptr && !_PxViewIsFocusConstraint(group))
        group = PxViewGetSuperview(group);
    if (group == nullptr)
        PX_VERIFY(GetRootControl(inWindow, &group));
    return PxViewAdvanceFocus(group, static_cast<UInt16>(inModifiers));
}

bool IsFocusOnToolbar(WindowRef inFocusWindow)
{
    ControlRef view = inFocusWindow != nullptr ? FocusOf(inFocusWindow) : nullptr;
    if (view == nullptr)
        return false;
    ControlRef root = nullptr;
    GetRootControl(inFocusWindow, &root);
    while (view != nullptr && view != root)
        view = PxViewGetSuperview(view);
    return view == nullptr;
}

void HandleFocusOnDrawer(WindowRef inWindow, EventRef inEvent)
{
    const WindowRef focus = GetUserFocusWindow();
    const WindowRef parent =
        focus != nullptr && ClassOfWindow(focus) == kDrawerWindowClass ? GetDrawerParent(focus) : inWindow;
    if (!PX_CHECK(parent != NULL) || PxWindowIsDocumentModalTarget(parent, nullptr))
        return;
    const std::vector<WindowRef> drawers = OpenDrawersInOrder(parent, !(ModifiersOf(inEvent) & shiftKey));
    if (drawers.empty())
        return;

    auto next = std::ranges::find(drawers, focus);
    if (next == drawers.end() || ++next == drawers.end())
        next = drawers.begin();
    SetUserFocusWindow(*next);
    SendWindowFocusContent(*next, inEvent);
}
