// The application as the root element of its accessibility hierarchy.

#include "Accessibility/AccessibilityInternal.h"
#include "Events/Application/PxApplication.h"
#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/AXElement.h>
#include <Platform/KyArray.h>
#include <Platform/KyBase.h>
#include <Platform/Processes.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/ThemeMenus.h>
#include <Plexa/Types.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

/// The caller releases it; null for a null object.
AXUIElementRef CopyElementOf(void* inObject)
{
    return inObject != nullptr ? AXUIElementCreateWithPxObjectAndIdentifier(static_cast<PxObjectRef>(inObject), 0)
                               : nullptr;
}

// The acquired menu is released at the end of the statement, after the element has been made from
// it. Without a root menu the result is null.
AXUIElementRef CopyRootMenuChild()
{
    return CopyElementOf(Adopted(AcquireRootMenu()).Get());
}

// Appends the application's own windows in window-list order. The children want help tags included
// and AXWindows wants them left out, hence the flag. After a failure the elements already added
// stay in the array.
OSStatus CopyWindowChildren(KyMutableArrayRef ioChildren, bool inIncludeHelpTags)
{
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
        // A window that is invisible only because the application is hidden still counts, so
        // hiding the application doesn't empty its list of windows.
        if (!IsWindowVisibleButFor(window, kWindowLatentVisibleAppHidden)
            || (!inIncludeHelpTags && ClassOfWindow(window) == kHelpWindowClass))
            continue;
        const auto element = Adopted(CopyElementOf(window));
        PX_REQUIRE(element != NULL, "CantCreateWindowAccessibleObject", memFullErr);
        // Sheets and drawers are reached through their parents.
        if (Adopted(_AXUIElementCopyParentPxObject(element)) == PxApplication::GetApplication())
            KyArrayAppendValue(ioChildren, element);
    }
    return noErr;
}

// Takes over the caller's reference to inElement and releases it once the parameter is set. A null
// element, such as when there is no main window, leaves the event unhandled instead of answering
// with nothing.
OSStatus AnswerWithNewElement(EventRef ioEvent, AXUIElementRef inElement)
{
    return inElement != nullptr ? SetParam(ioEvent, kEventParamAccessibleAttributeValue, Adopted(inElement))
                                : eventNotHandledErr;
}

}

// False as long as there is no application object; afterwards it reports what
// SetNamedAccessibleAttributeSelf last stored.
bool PxApplication::IsUIEnhancedForAX()
{
    const PxApplication* application = GetAppObject();
    return application != nullptr && application->fUIEnhancedForAX;
}

KyStringRef PxApplication::GetAccessibleRoleSelf(UInt64)
{
    return KYSTR("AXApplication");
}

// The menu bar comes first and the windows follow. A missing menu bar ends the call with an error
// before any window is added.
OSStatus PxApplication::GetAccessibleChildrenSelf(UInt64, KyMutableArrayRef ioChildren)
{
    const auto menuBar = Adopted(CopyRootMenuChild());
    PX_REQUIRE(menuBar != NULL, "CantCreateMenuAccessibleObject", memFullErr);
    KyArrayAppendValue(ioChildren, menuBar);
    return CopyWindowChildren(ioChildren, true);
}

// Open menus are asked before windows, as they lie above them. The caller owns the element; a
// point over neither menu nor window gives null with noErr.
OSStatus PxApplication::GetAccessibleChildAtPointSelf(UInt64, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    const Point where = ToSkPoint(inGlobalPoint);
    if (MenuRef menu = nullptr; _FindMenuUnderMouse(where, &menu, nullptr) == noErr && menu != nullptr) {
        UInt16 type = 0;
        // The menu under the mouse may be a submenu, so the first open menu decides: a pop-up is
        // itself the child, and any other belongs to the menu bar.
        PX_VERIFY(GetMenuType(_GetIndOpenMenu(0), &type));
        *outChild = type == kThemeMenuTypePopUp ? CopyElementOf(_GetIndOpenMenu(0)) : CopyRootMenuChild();
    } else {
        WindowRef window = nullptr;
        *outChild = FindWindow(where, &window) == inMenuBar ? CopyRootMenuChild() : CopyElementOf(window);
    }
    return noErr;
}

OSStatus PxApplication::GetAccessibleChildAtFocusSelf(UInt64, AXUIElementRef* outChild)
{
    // Menu tracking takes the focus away from the windows: the menu bar has precedence, then an
    // open pop-up, then the window with the user focus. The result may be null.
    const UInt32 context = _GetCurrentMenuContext();
    if (context & kMenuContextMenuBarTracking)
        *outChild = CopyRootMenuChild();
    else
        *outChild = context & kMenuContextPopUpTracking ? CopyElementOf(_GetIndOpenMenu(0))
                                                        : CopyElementOf(GetUserFocusWindow());
    return noErr;
}

OSStatus PxApplication::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxObject::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    // The application is the root of the hierarchy, so the parent that every object lists by
    // default is taken out. The index is negative when the name isn't there.
    if (const KyIndex parent = KyArrayGetFirstIndexOfValue(ioNames, WholeRange(ioNames), KYSTR("AXParent"));
        parent >= 0)
        KyArrayRemoveValueAtIndex(ioNames, parent);
    for (const KyStringRef name :
        { KYSTR("AXFrontmost"), KYSTR("AXHidden"), KYSTR("AXFocusedUIElement"), KYSTR("AXTitle"), KYSTR("AXMenuBar"),
            KYSTR("AXWindows"), KYSTR("AXMainWindow"), KYSTR("AXFocusedWindow") })
        KyArrayAppendValue(ioNames, name);
    return noErr;
}

// Answers the attributes that only an application has and leaves the others to PxObject. Values go
// into the event's value parameter.
OSStatus PxApplication::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    constexpr EventParamName kValue = kEventParamAccessibleAttributeValue;
    switch (inAttributeID) {
    case kAXAttributeTitle: return SetParam(ioEvent, kValue, GetCurrentAppNameAsKyString());
    case kAXAttributeMenuBar: return AnswerWithNewElement(ioEvent, CopyRootMenuChild());
    case kAXAttributeWindows: {
        // Same walk as for the children, but without the menu bar and the help tags.
        const auto windows = MakeMutableArray();
        PX_PROPAGATE(CopyWindowChildren(windows, false));
        return SetParam(ioEvent, kValue, windows);
    }
    case kAXAttributeFrontmost: return SetParam(ioEvent, kValue, PlexkitIsCurrentProcessFrontProcess());
    case kAXAttributeMainWindow: return AnswerWithNewElement(ioEvent, CopyElementOf(GetMainWindow()));
    case kAXAttributeFocusedWindow: return AnswerWithNewElement(ioEvent, CopyElementOf(GetUserFocusWindow()));
    case kAXAttributeFocusedUIElement:
        return SetEventParameterWithAccessibilityObjectSpecifierForFocus(ioEvent, kValue);
    // The process call tells whether it is visible, so the answer is turned round.
    case kAXAttributeHidden: return SetParam(ioEvent, kValue, !IsProcessVisible(&kThisProcess));
    default: return PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    }
}

// Handles three attributes, each with a Boolean value, and passes the rest to PxObject. An event
// without a readable value returns the error and changes nothing.
OSStatus PxApplication::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    if (inAttributeID != kAXAttributeHidden && inAttributeID != kAXAttributeFrontmost
        && inAttributeID != kAXAttributeEnhancedUserInterface)
        return PxObject::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
    bool value = false;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, value));
    // Hidden set to true becomes a request to show of false, hence the negation.
    if (inAttributeID == kAXAttributeHidden)
        return ShowHideProcess(&kThisProcess, !value);
    // Setting it to false succeeds without doing anything: the application comes forward on
    // request but isn't sent back.
    if (inAttributeID == kAXAttributeFrontmost)
        return value ? PlexkitBringProcessForward(&kThisProcess, true) : noErr;
    fUIEnhancedForAX = value;
    return noErr;
}

OSStatus PxApplication::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // Relies on the numeric order of the constants: the title and everything from
    // kAXAttributeMenuBar to kAXAttributeHidden is answered here, and other attributes go to
    // PxObject. A constant added inside that range is reported as not settable until it is named
    // below.
    if (inAttributeID != kAXAttributeTitle
        && (inAttributeID < kAXAttributeMenuBar || inAttributeID > kAXAttributeHidden))
        return PxObject::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = inAttributeID == kAXAttributeFrontmost || inAttributeID == kAXAttributeHidden;
    return noErr;
}
