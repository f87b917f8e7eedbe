// What a window does with typed keys, and the moving of the focus between its views and its drawers.

#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Events/WindowHandlers/WindowHandlerSteps.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KySet.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowTransitionsPrivate.h>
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
#include <vector>

namespace {

// Gives null both when no view has the focus and when the query fails, so callers need a single
// test.
ControlRef FocusOf(WindowRef inWindow)
{
    ControlRef view = nullptr;
    return PX_VERIFY(GetKeyboardFocus(inWindow, &view)) == noErr ? view : nullptr;
}

// A missing button leaves the key unhandled, so that others may still take it. An inactive one
// uses the key up without a click.
OSStatus PressButton(ControlRef inButton, UInt32 inModifiers)
{
    if (inButton == nullptr)
        return eventNotHandledErr;
    if (IsControlActive(inButton))
        PxViewSimulateClick(inButton, kViewPartButton, inModifiers, nullptr);
    return noErr;
}

/// The place of a drawer's edge in the order: the top first, then round the window one way or the other.
SInt32 GetEdgeValue(OptionBits inEdge, bool inForward)
{
    // Forward gives top 1, right 2, bottom 3, left 4. Backward swaps only right and left, since
    // top and bottom keep their places whichever way round one goes.
    switch (inEdge) {
    case kWindowEdgeTop: return 1;
    case kWindowEdgeRight: return inForward ? 2 : 4;
    case kWindowEdgeBottom: return 3;
    default: return inForward ? 4 : 2;
    }
}

bool IsOpenOrOpening(WindowRef inDrawer)
{
    // Relies on the numbering of the drawer states, in which opening and open lie below closing.
    return GetDrawerState(inDrawer) < kWindowDrawerClosing;
}

/// Closed drawers first; the open ones clockwise from the top left, or with the Boolean at inRefcon false,
/// anticlockwise from the top right.
SInt32 CompareDrawers(const void* inRefcon, const void* inObject1, const void* inObject2)
{
    const bool forward = *static_cast<const Boolean*>(inRefcon);
    const auto first = static_cast<WindowRef>(const_cast<void*>(inObject1));
    const auto second = static_cast<WindowRef>(const_cast<void*>(inObject2));
    const bool firstOpen = IsOpenOrOpening(first), secondOpen = IsOpenOrOpening(second);
    // With either one closed, the difference of the flags decides: closed against open gives 0 - 1
    // = -1, so the closed one sorts first. Two closed drawers compare as equal.
    if (!firstOpen || !secondOpen)
        return SInt32 { firstOpen } - SInt32 { secondOpen };
    const OptionBits edge = GetDrawerCurrentEdge(first);
    const SInt32 firstKey = GetEdgeValue(edge, forward),
                 secondKey = GetEdgeValue(GetDrawerCurrentEdge(second), forward);
    if (firstKey != secondKey)
        return firstKey - secondKey;

    // Both drawers lie on the same edge from here on, so their positions along it decide.
    Rect firstBounds {}, secondBounds {};
    GetWindowBounds(first, kWindowStructureRgn, &firstBounds);
    GetWindowBounds(second, kWindowStructureRgn, &secondBounds);
    SInt32 order = 0;
    switch (edge) {
    case kWindowEdgeTop: order = firstBounds.left - secondBounds.left; break;
    case kWindowEdgeRight: order = firstBounds.top - secondBounds.top; break;
    // Clockwise runs right to left along the bottom. With left sides at 100 and 300 the order is
    // 300 - 100 = 200, so the drawer at 300 comes first; going backward the sign turns and the one
    // at 100 does.
    case kWindowEdgeBottom: order = secondBounds.left - firstBounds.left; break;
    default:
        PX_CHECK(edge == kWindowEdgeLeft);
        order = secondBounds.top - firstBounds.top;
        break;
    }
    return forward ? order : -order;
}

/// The drawers of a window in the order of the focus, the closed ones first; none when they cannot be copied.
std::vector<WindowRef> SortedDrawers(WindowRef inParent, bool inForward)
{
    KySetRef copied = nullptr;
    if (PX_VERIFY(_CopyWindowDrawers(inParent, &copied)) != noErr || copied == nullptr)
        return {};
    // The copied set is owned here and released on return. The result holds plain window
    // references that are not retained.
    const auto set = Adopted(copied);
    std::vector<const void*> values(static_cast<size_t>(KySetGetCount(set)));
    KySetGetValues(set, values.data());
    std::vector<WindowRef> drawers;
    for (const void* value : values)
        drawers.push_back(static_cast<WindowRef>(const_cast<void*>(value)));
    const Boolean forward = inForward;
    if (drawers.size() > 1)
        std::ranges::sort(drawers,
            [&](WindowRef inFirst, WindowRef inSecond) { return CompareDrawers(&forward, inFirst, inSecond) < 0; });
    return drawers;
}

/// The open drawer after the focused one, or the first when the parent or no drawer has the focus.
WindowRef NextDrawerForFocus(const std::vector<WindowRef>& inDrawers, WindowRef inParent, WindowRef inFocus)
{
    WindowRef first = nullptr;
    bool seen = false;
    for (const WindowRef drawer : inDrawers) {
        if (!IsOpenOrOpening(drawer))
            continue;
        // The first open drawer is kept as the answer for when the loop ends without finding a
        // successor.
        if (first == nullptr) {
            first = drawer;
            if (inFocus == inParent)
                return first;
        }
        // This test comes before the one for the focused drawer, so that a drawer never counts as
        // its own successor. With A, B and C open, focus on B gives C.
        if (seen)
            return drawer;
        if (drawer == inFocus)
            seen = true;
    }
    // Reached when the focused drawer is the last open one, which wraps round to the first, or
    // when the focus is in none of them. A single open drawer that has the focus gives itself, and
    // no open drawer gives null.
    return first;
}

}

// Offers the raw key behind the text input to the window's own keys first, and only then feeds its
// characters to the focused view.
OSStatus HandleWindowTextInput(EventRef inEvent, WindowRef inWindow)
{
    const auto key = GetParamOrZero<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent);
    if (key != nullptr) {
        // Any result but "not handled" ends the matter, errors included, so that a key that moved
        // the focus or pressed a button is not typed into a view as well.
        if (const OSStatus result = HandleStandardWindowKeyEvent(key, inWindow, true); result != eventNotHandledErr)
            return result;
    }

    const ControlRef view = FocusOf(inWindow);
    if (view == nullptr)
        return eventNotHandledErr;
    // The missing key is an error only once a view has the focus; without one the event has
    // already been passed on as not handled.
    PX_REQUIRE(key != NULL, nullptr, eventParameterNotFoundErr);
    // A key for the focused view is the window's even when it has no 8-bit characters to feed it.
    UInt32 size = 0;
    // With no buffer this call asks only for the size of the characters.
    if (GetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, nullptr, 0, &size, nullptr) != noErr || size == 0)
        return noErr;
    std::vector<UInt8> characters;
    PX_TRY(ReadKeyCharacters(key, characters), nullptr);

    const auto keyCode = static_cast<SInt16>(GetParamOrZero<UInt32>(key, kEventParamKeyCode));
    // One key may carry several characters. Feeding stops at the first one the view refuses, and
    // the key counts as handled all the same.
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
    // Only the significant modifiers take part in the comparisons below; a simulated click still
    // gets the full set.
    const UInt32 held = modifiers & kSignificantModifiers;

    // Tab with Option alone is left to others. A failed advance also counts as not handled, so its
    // error code does not reach the caller.
    if (character == kTabCharCode && inAllowFocusChange)
        return held != optionKey && AdvanceFocusToNextControl(inWindow, held) == noErr ? noErr : +eventNotHandledErr;
    ControlRef button = nullptr;
    if (character == kReturnCharCode || character == kEnterCharCode) {
        GetWindowDefaultButton(inWindow, &button);
    } else if (IsUserCancelEventRef(inEvent)) {
        GetWindowCancelButton(inWindow, &button);
        // Escape without modifiers takes the focus from the toolbar back to the content, but only
        // in a window without a cancel button. Command-period also counts as a cancel, yet fails
        // the test of the key code.
        if (button == nullptr && held == 0 && GetParamOrZero<UInt32>(inEvent, kEventParamKeyCode) == kVirtualKeyEscape
            && IsFocusOnToolbar(inWindow)) {
            SendWindowFocusContent(inWindow, inEvent);
            return noErr;
        }
    }
    // The button is still null for every other key, and for a window that lacks the button in
    // question, which makes the result "not handled".
    return PressButton(button, modifiers);
}

// Climbs from the focused view to the nearest one that confines the focus, that view itself
// included, and advances within it. Tab therefore does not leave such a group.
OSStatus AdvanceFocusToNextControl(WindowRef inWindow, UInt32 inModifiers)
{
    ControlRef group = FocusOf(inWindow);
    while (group != nullptr && !_PxViewIsFocusConstraint(group))
        group = PxViewGetSuperview(group);
    // Without a focused view, or with no confining view above it, the whole window is the group.
    if (group == nullptr)
        PX_VERIFY(GetRootControl(inWindow, &group));
    return PxViewAdvanceFocus(group, static_cast<UInt16>(inModifiers));
}

// Climbs from the focused view towards the root of the content. A focus whose chain of superviews
// ends without meeting that root lies outside the content, and counts as being on the toolbar.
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

// Moves the focus from a window or one of its drawers to the next open drawer; Shift goes round
// the other way.
void HandleFocusOnDrawer(WindowRef inWindow, EventRef inEvent)
{
    const WindowRef focus = GetUserFocusWindow();
    // From a drawer the search runs among its siblings, so the parent is taken from the drawer and
    // not from the window passed in.
    const WindowRef parent =
        focus != nullptr && ClassOfWindow(focus) == kDrawerWindowClass ? GetDrawerParent(focus) : inWindow;
    // A parent that is blocked by a document-modal window keeps the focus where it is.
    if (!PX_CHECK(parent != NULL) || PxWindowIsDocumentModalTarget(parent, nullptr))
        return;
    const WindowRef next = NextDrawerForFocus(SortedDrawers(parent, !(ModifiersOf(inEvent) & shiftKey)), parent, focus);
    if (next == nullptr)
        return;
    // The drawer must have the user focus before it is asked to place the focus within its
    // content.
    SetUserFocusWindow(next);
    SendWindowFocusContent(next, inEvent);
}
