// How a tree of views belongs to a window, and the window's two kinds of root.
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventDispatcher.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Windows.h>

static constexpr WindowProperty<PxView*> kNonCompositedRoot { 'cntl' };

const PxViewID kPxViewWindowContentID { 'wind', 1 };
const PxViewID kPxViewWindowCloseBoxID { 'wind', 2 };
const PxViewID kPxViewWindowCollapseBoxID { 'wind', 3 };
const PxViewID kPxViewWindowZoomBoxID { 'wind', 4 };
const PxViewID kPxViewWindowToolbarButtonID { 'wind', 5 };
const PxViewID kPxViewWindowTitleID { 'wind', 6 };
const PxViewID kPxViewWindowGrowBoxID { 'wind', 7 };
const PxViewID kPxViewWindowToolbarID { 'wind', 8 };
const PxViewID kPxViewMenuContentID { 'menu', 0 };

WindowRef PxView::GetWindowRef() const
{
    const PxView* view = this;
    // The nearest window on the way up is the answer, so a view linked without a window of its own
    // already reports its parent's.
    while (view->fWindow == nullptr && view->fParentPane != nullptr)
        view = view->fParentPane;
    return view->fWindow;
}

PxView* PxView::GetRoot()
{
    PxView* view = this;
    // Gives null for a tree that belongs to no root, where GetTrueRoot still answers with the
    // topmost view.
    while (view != nullptr && !view->fIsRoot)
        view = view->fParentPane;
    return view;
}

PxView* PxView::GetTrueRoot()
{
    PxView* view = this;
    while (view->fParentPane != nullptr)
        view = view->fParentPane;
    return view;
}

bool PxView::IsContentRoot() const
{
    const WindowRef window = GetWindowRef();
    return window != nullptr && GetNonCompositedRootForWindow(window) == this;
}

bool PxView::IsWindowCompositing() const
{
    const WindowRef window = GetWindowRef();
    return window != nullptr && _TestWindowAttribute(window, kWindowCompositingAttribute);
}

PxView* PxView::GetRootForWindow(WindowRef inWindow)
{
    return FindPxView(_GetWindowStructureControl(inWindow));
}

PxView* PxView::GetNonCompositedRootForWindow(WindowRef inWindow)
{
    // A window without the property has no such root, and the answer is null.
    return kNonCompositedRoot.Get(inWindow).value_or(nullptr);
}

OSStatus PxView::SetNonCompositedRootForWindow(WindowRef inWindow, PxView* inRoot)
{
    return inRoot != nullptr ? kNonCompositedRoot.Set(inWindow, inRoot) : kNonCompositedRoot.Remove(inWindow);
}

void PxView::ResignAsContentRoot(WindowRef inWindow)
{
    // The window's record is removed only if it names this view, so another root's entry stays
    // untouched.
    if (fIsRoot && GetNonCompositedRootForWindow(inWindow) == this)
        SetNonCompositedRootForWindow(inWindow, nullptr);
}

void PxView::SetWindowRef(WindowRef inWindow)
{
    // Only the top of a tree is given a window directly; views below it learn of theirs through
    // the notification.
    PX_CHECK(GetParentPane() == nullptr);
    const WindowRef oldWindow = std::exchange(fWindow, inWindow);
    fGrafPort = inWindow != nullptr ? GetWindowStructurePort(inWindow) : nullptr;
    // Being a root follows from having a window: taking the window away makes the view an ordinary
    // one again. The notification comes last, so handlers see these fields already set.
    fIsRoot = inWindow != nullptr;
    InvalidateVisRgn();
    NotifyOwningWindowChanged(oldWindow, inWindow, false);
}

void PxView::NotifyOwningWindowChanged(WindowRef inFrom, WindowRef inTo, bool inWindowTearingDown)
{
    const ViewWatch self(this);
    // The areas in the old window are dealt with first, before fWindow changes throughout the
    // subtree.
    if (inFrom != nullptr)
        InvalidateTrackingAreas(true, inFrom);
    NotifySubtreeWindowChanged(inFrom, inTo, inWindowTearingDown);
    // Only now does each view of the subtree name the window that its areas go to.
    if (self && inTo != nullptr)
        UpdateTrackingAreas();
}

void PxView::NotifySubtreeWindowChanged(WindowRef inFrom, WindowRef inTo, bool inWindowTearingDown)
{
    const ViewWatch self(this);
    // When the window itself is being torn down, its focus, buttons and content root are not
    // cleaned up here.
    if (inFrom != nullptr && !inWindowTearingDown) {
        ClearFocusAndSpecialButtons(inFrom);
        if (!self)
            return;
        ResignAsContentRoot(inFrom);
    }
    // Stored before the event, so that a handler asking for the window gets the new one. Each view
    // is told before its subviews, and if its handler disposes of it the walk goes no deeper.
    fWindow = inTo;
    SendOwningWindowChanged(0, inFrom, inTo);
    if (self && fFirstSubPane != nullptr)
        ForEachSubview(
            [&](PxView& ioSubview) { ioSubview.NotifySubtreeWindowChanged(inFrom, inTo, inWindowTearingDown); });
}

void PxView::ClearFocusAndSpecialButtons(WindowRef inWindow)
{
    const ControlRef control = GetControlRef();
    // The old window must not go on naming a view that has left it as its focus, focus constraint,
    // default button or cancel button. Each is cleared only if it is this very view, so settings
    // that name other views stay.
    if (GetFocusForWindow(inWindow) == this)
        _ClearKeyboardFocusWithExtremePrejudice(inWindow);
    if (GetDefaultFocusConstraintForWindow(inWindow) == this)
        SetDefaultFocusConstraintForWindow(inWindow, nullptr);
    if (ControlRef button = nullptr; GetWindowDefaultButton(inWindow, &button) == noErr && button == control)
        SetWindowDefaultButton(inWindow, nullptr);
    if (ControlRef button = nullptr; GetWindowCancelButton(inWindow, &button) == noErr && button == control)
        SetWindowCancelButton(inWindow, nullptr);
}

WindowRef GetWindowForTML(PxView* inView)
{
    PX_REQUIRE(inView != nullptr, "InvalidView", WindowRef {});
    const WindowRef window = inView->GetWindowRef();
    // With the compatibility switch on, a view whose window is not visible answers with the window
    // of the last mouse down instead.
    if (ShouldPassMouseDownWindowToTrackMouseLocationWithOptions() && !IsWindowVisible(window))
        return GetLastMouseDownWindow();
    return window;
}
