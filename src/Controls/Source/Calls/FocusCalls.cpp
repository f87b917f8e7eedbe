// The calls that read, set and move the keyboard focus.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/MenuEnabling.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

namespace {

// Reads, sets, clears and advances the keyboard focus of a window, and keeps overrides of the
// order in which views take it. Calls that start from a window first check that it has a content
// root, then change the focus through ChangeFocus with the window's port current. After a change,
// the menus' enabling is invalidated if the window is the one with the user focus, since enabled
// commands can depend on it.
void NoteFocusChanged(WindowRef inWindow)
{
    if (inWindow == GetUserFocusWindow())
        InvalidateMenuEnabling(nullptr);
}

/// Makes a change of focus with the window's port current.
template<typename Change>
OSStatus ChangeFocus(WindowRef inWindow, Change inChange)
{
    const SavedPort savedPort(GetWindowPort(inWindow));
    // The status is held while the change is noted, so the menus are invalidated even if the
    // change failed. The old port comes back last, when savedPort goes out of scope.
    const OSStatus status = inChange();
    NoteFocusChanged(inWindow);
    return status;
}

OSErr MoveKeyboardFocus(WindowRef inWindow, bool inForward)
{
    PX_REQUIRE_AS(IsValidWindowPtr(inWindow), "IsValidWindowPtr( window )", "badWindowRef", paramErr);
    ControlRef root = nullptr;
    if (!HasNecessaryContentRootForWindow(inWindow) || GetRootControl(inWindow, &root) != noErr)
        return kNoRootControlErr;
    // The second argument to AdvanceFocus is false, so these classic calls never ask for
    // everything to be focusable, whatever the full tabbing setting is. PxViewAdvanceFocus does
    // take it into account.
    return static_cast<OSErr>(
        ChangeFocus(inWindow, [=] { return PxView::FindPxView(root)->AdvanceFocus(inForward, false); }));
}

}

// A compositing window passes on its attribute alone. Any other window must already have a
// non-composited root, and none is made here.
bool HasNecessaryContentRootForWindow(WindowRef inWindow)
{
    PX_CHECK(IsValidWindowPtr(inWindow));
    WindowAttributes attributes = 0;
    GetWindowAttributes(inWindow, &attributes);
    return (attributes & kWindowCompositingAttribute) != 0
        || PxView::GetNonCompositedRootForWindow(inWindow) != nullptr;
}

OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindow", errInvalidWindowRef);
    PX_REQUIRE(outControl != nullptr, "nilControl", paramErr);
    // On this path outControl is not written, so callers must check the status before they read
    // it.
    if (!HasNecessaryContentRootForWindow(inWindow))
        return kNoRootControlErr;
    *outControl = RefOfView(PxView::GetFocusForWindow(inWindow));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControlRef", kInvalidViewErr);
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindowRef", errInvalidWindowRef);
    if (!HasNecessaryContentRootForWindow(inWindow))
        return kNoRootControlErr;
    // A view that belongs to no root can't take the focus in any window, so it is refused before
    // the port is touched.
    PX_REQUIRE(view->GetRoot() != nullptr, "controlIsDetached", paramErr);
    return ChangeFocus(inWindow, [=] { return view->SetFocusPart(inPart, _IsFullTabbingEnabledForWindow(inWindow)); });
}
PX_CATCH(memFullErr)

OSStatus ClearKeyboardFocus(WindowRef inWindow)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindowRef", errInvalidWindowRef);
    if (!HasNecessaryContentRootForWindow(inWindow))
        return kNoRootControlErr;
    // The focus is read before the change starts. If no view has it, clearing succeeds with
    // nothing to do.
    PxView* const focus = PxView::GetFocusForWindow(inWindow);
    return ChangeFocus(inWindow, [=] { return focus != nullptr ? focus->SetFocusPart(kControlNoPart, false) : noErr; });
}
PX_CATCH(memFullErr)

OSStatus _ClearKeyboardFocusWithExtremePrejudice(WindowRef inWindow)
try {
    // Asks the focused view to give up the focus first. Only if that fails is the window's focus
    // set to null directly, without the view's consent.
    return ClearKeyboardFocus(inWindow) == noErr ? noErr : PX_VERIFY(PxView::SetFocusForWindow(inWindow, nullptr));
}
PX_CATCH(memFullErr)

OSErr AdvanceKeyboardFocus(WindowRef inWindow)
try {
    return MoveKeyboardFocus(inWindow, true);
}
PX_CATCH(memFullErr)

OSErr ReverseKeyboardFocus(WindowRef inWindow)
try {
    return MoveKeyboardFocus(inWindow, false);
}
PX_CATCH(memFullErr)

OSStatus PxViewAdvanceFocus(PxViewRef inRootForFocus, UInt16 inModifiers)
try {
    PX_REQUIRE_VIEW(rootForFocus, inRootForFocus, "InvalidControl", kInvalidViewErr);
    const WindowRef window = rootForFocus->GetWindowRef();
    PX_REQUIRE_AS(
        window != nullptr, "rootForFocus->GetWindowRef() != NULL", "CantFocusWindowlessControl", kCouldNotSetFocusErr);

    // The option key reverses the window's setting. With full tabbing off, option makes everything
    // focusable; with it on, option limits the move to the usual views; without option the setting
    // stands.
    const bool focusEverything = (_IsFullTabbingEnabledForWindow(window) != 0) != ((inModifiers & optionKey) != 0);
    // Shift moves backwards, so the focus goes forward only when that key is up.
    const OSStatus status = rootForFocus->AdvanceFocus((inModifiers & shiftKey) == 0, focusEverything);
    NoteFocusChanged(window);
    return status;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetFocusPart(PxViewRef inView, PxViewPartCode* outFocusPart)
try {
    PX_REQUIRE_VIEW(control, inView, "InvalidControlRef", kUnknownViewErr);
    PX_REQUIRE(outFocusPart != nullptr, "InvalidOutFocusPart", paramErr);
    return control->GetFocusPart(outFocusPart);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetNextFocus(PxViewRef inView, PxViewRef inNextFocus)
try {
    PX_REQUIRE_VIEW(control, inView, "InvalidControlRef", kUnknownViewErr);
    // Null is a valid request that removes the override. Any other reference must be a real view,
    // or the present override is kept.
    if (inNextFocus == nullptr)
        return control->SetNextFocusOverride(nullptr);
    PX_REQUIRE_VIEW(nextFocus, inNextFocus, "InvalidControlRef", kUnknownViewErr);
    return control->SetNextFocusOverride(nextFocus);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetFirstSubViewFocus(PxViewRef inParent, PxViewRef inSubView)
try {
    PX_REQUIRE_VIEW(parent, inParent, "InvalidControlRef", kUnknownViewErr);
    // Null removes the override here too, leaving the parent without a chosen first subview.
    if (inSubView == nullptr)
        return parent->SetChildFocusOverride(nullptr);
    PX_REQUIRE_VIEW(subView, inSubView, "InvalidControlRef", kUnknownViewErr);
    return parent->SetChildFocusOverride(subView);
}
PX_CATCH(memFullErr)

Boolean PxViewSubtreeContainsFocus(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(data, inView, "InvalidPxViewRef", false);
    return data->SubtreeContainsKeyboardFocus(false);
}
PX_CATCH(false)

OSStatus _PxViewSetIsFocusConstraint(PxViewRef inView, Boolean inIsConstraint)
try {
    PX_REQUIRE_VIEW(data, inView, "InvalidControlRef", kUnknownViewErr);
    data->SetIsFocusConstraint(inIsConstraint);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean _PxViewIsFocusConstraint(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(data, inView, "InvalidControlRef", false);
    return data->GetIsFocusConstraint();
}
PX_CATCH(false)

OSStatus _PxViewClearFocusConstraintForWindow(WindowRef inWindow)
try {
    // Passing null clears the window's default constraint. Views marked by
    // _PxViewSetIsFocusConstraint are not changed here.
    return PxView::SetDefaultFocusConstraintForWindow(inWindow, nullptr);
}
PX_CATCH(memFullErr)
