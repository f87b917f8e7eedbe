// How a window presents itself to assistive software, and what that may do to it.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventDispatcher.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowData.h"

#include <Platform/KyURL.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowProxy.h>
#include <Plexa/WindowTransitions.h>

namespace {

/// The attributes that name a view of the frame, in the order in which they are listed.
struct FramePart {
    UInt32 attribute;
    const char* name;
    const PxViewID* viewID;
};

constexpr FramePart kFrameParts[] = {
    { kAXAttributeCloseButton, "AXCloseButton", &kPxViewWindowCloseBoxID },
    { kAXAttributeZoomButton, "AXZoomButton", &kPxViewWindowZoomBoxID },
    { kAXAttributeMinimizeButton, "AXMinimizeButton", &kPxViewWindowCollapseBoxID },
    { kAXAttributeToolbarButton, "AXToolbarButton", &kPxViewWindowToolbarButtonID },
    { kAXAttributeTitleUIElement, "AXTitleUIElement", &kPxViewWindowTitleID },
    { kAXAttributeGrowArea, "AXGrowArea", &kPxViewWindowGrowBoxID },
};

const FramePart* FramePartOf(UInt32 inAttribute)
{
    const auto part = std::ranges::find(kFrameParts, inAttribute, &FramePart::attribute);
    return part != std::end(kFrameParts) ? part : nullptr;
}

/// For no object, no element.
OSStatus CreateElement(PxObjectRef inObject, AXUIElementRef* outElement)
{
    *outElement = inObject != nullptr ? AXUIElementCreateWithPxObjectAndIdentifier(inObject, 0) : nullptr;
    PX_REQUIRE_AS(
        inObject == nullptr || *outElement != nullptr, "object != NULL", "CantCreateAccessibleObject", memFullErr);
    return noErr;
}

OSStatus AppendElement(PxObjectRef inObject, KyMutableArrayRef ioElements)
{
    Ref<AXUIElementRef> element;
    PX_PROPAGATE(CreateElement(inObject, element.Out()));
    if (element != nullptr)
        KyArrayAppendValue(ioElements, element);
    return noErr;
}

template<typename T>
OSStatus Answer(EventRef ioEvent, const T& inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inValue);
}

OSStatus AnswerElement(EventRef ioEvent, PxObjectRef inObject)
{
    Ref<AXUIElementRef> element;
    PX_PROPAGATE(CreateElement(inObject, element.Out()));
    return element != nullptr ? Answer(ioEvent, KyTypeRef { element.Get() }) : OSStatus { eventNotHandledErr };
}

OSStatus AnswerDocument(EventRef ioEvent, WindowRef inWindow)
{
    FSRef file {};
    PX_PROPAGATE(PxWindowGetProxyFSRef(inWindow, &file));
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
    return url != nullptr ? Answer(ioEvent, KyURLGetString(url)) : OSStatus { kybaseUnknownErr };
}

/// The window that a sheet or a drawer is attached to.
PxObjectRef ParentOf(const WindowData* inWindow)
{
    WindowRef parent = nullptr;
    if (inWindow->GetClass() == kSheetWindowClass)
        GetSheetWindowParent(inWindow->GetWindowRef(), &parent);
    else if (inWindow->GetClass() == kDrawerWindowClass)
        parent = GetDrawerParent(inWindow->GetWindowRef());
    return AsObjectRef(parent);
}

PxObjectRef ButtonOf(WindowRef inWindow, OSStatus (*inGetter)(WindowRef, ControlRef*))
{
    ControlRef button = nullptr;
    inGetter(inWindow, &button);
    return AsObjectRef(button);
}

Rect StructureBoundsOf(WindowRef inWindow)
{
    Rect bounds {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
    return bounds;
}

WindowRef MainWindow()
{
    return PlexkitIsCurrentProcessFrontProcess() ? ActiveNonFloatingWindow()
                                                 : GetFrontWindowOfClass(kDocumentWindowClass, true);
}

bool LooksLikeDialog(WindowRef inWindow)
{
    ThemeBrush brush = 0;
    return _GetWindowThemeBrush(inWindow, &brush) == noErr
        && (brush == kThemeBrushDialogBackgroundActive || brush == kThemeBrushDialogBackgroundInactive
            || brush == kThemeBrushModelessDialogBackgroundActive
            || brush == kThemeBrushModelessDialogBackgroundInactive);
}

OSStatus AnswerAttribute(const WindowData* inWindow, UInt32 inAttribute, EventRef ioEvent)
{
    const WindowRef window = inWindow->GetWindowRef();
    if (const FramePart* part = FramePartOf(inAttribute)) {
        ControlRef view = nullptr;
        PX_PROPAGATE(GetControlByID(window, part->viewID, &view));
        return AnswerElement(ioEvent, AsObjectRef(view));
    }
    switch (inAttribute) {
    case kAXAttributeTitle: return Answer(ioEvent, inWindow->GetTitle());
    case kAXAttributeFocused: return Answer(ioEvent, window == GetUserFocusWindow());
    case kAXAttributeWindow: return AnswerElement(ioEvent, ParentOf(inWindow));
    case kAXAttributePosition: return Answer(ioEvent, ToPxRect(StructureBoundsOf(window)).origin);
    case kAXAttributeSize: return Answer(ioEvent, ToPxRect(StructureBoundsOf(window)).size);
    case kAXAttributeMain: return Answer(ioEvent, window == MainWindow());
    case kAXAttributeMinimized: return Answer(ioEvent, inWindow->IsCollapsed());
    case kAXAttributeDefaultButton: return AnswerElement(ioEvent, ButtonOf(window, GetWindowDefaultButton));
    case kAXAttributeCancelButton: return AnswerElement(ioEvent, ButtonOf(window, GetWindowCancelButton));
    case kAXAttributeDocument: return AnswerDocument(ioEvent, window);
    default: return eventNotHandledErr;
    }
}

/// Nothing for an attribute that is not the window's own.
std::optional<bool> IsSettable(const WindowData* inWindow, UInt32 inAttribute)
{
    switch (inAttribute) {
    case kAXAttributeFocused:
    case kAXAttributePosition: return true;
    case kAXAttributeSize: return inWindow->HasAttribute(kWindowResizableAttribute);
    case kAXAttributeMain: return inWindow->GetScope() == kWindowActivationScopeAll;
    case kAXAttributeMinimized: return inWindow->HasAttribute(kWindowCollapseBoxAttribute);
    case kAXAttributeTitle:
    case kAXAttributeWindow:
    case kAXAttributeDefaultButton:
    case kAXAttributeCancelButton: return false;
    default: return FramePartOf(inAttribute) != nullptr ? std::optional(false) : std::nullopt;
    }
}

OSStatus SetPosition(WindowRef inWindow, EventRef inEvent)
{
    PxPoint position {};
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, position));
    Rect bounds = StructureBoundsOf(inWindow);
    OffsetRect(&bounds, ToCoordinate(position.x) - bounds.left, ToCoordinate(position.y) - bounds.top);
    return SetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
}

OSStatus SetSize(WindowRef inWindow, EventRef inEvent)
{
    PxSize size {};
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, size));
    const Rect limits = ResizeConstraints(inWindow, nullptr);
    const SInt32 width = std::min<SInt32>(std::max<SInt32>(ToSInt32(size.width), limits.left), limits.right);
    const SInt32 height = std::min<SInt32>(std::max<SInt32>(ToSInt32(size.height), limits.top), limits.bottom);
    const Point topLeft = TopLeftOf(StructureBoundsOf(inWindow));
    const Rect bounds = MakeRect(topLeft.h, topLeft.v, topLeft.h + width, topLeft.v + height);
    return SetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
}

OSStatus SetState(WindowRef inWindow, UInt32 inAttribute, EventRef inEvent)
{
    bool isOn = false;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, isOn));
    if (inAttribute == kAXAttributeMinimized)
        return CollapseWindow(inWindow, isOn);
    if (inAttribute == kAXAttributeFocused) {
        return PX_CHECK_MESSAGE(isOn, "", "Accessibility: Can't set window focus state to false")
            ? SetUserFocusWindow(inWindow)
            : OSStatus { paramErr };
    }
    return PX_CHECK_MESSAGE(isOn, "", "Accessibility: Can't set window main state to false")
        ? _RequestWindowSelection(inWindow, inContent, 0)
        : OSStatus { paramErr };
}

}

KyStringRef WindowData::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier != 0)
        return nullptr;
    if (fClass == kSheetWindowClass || fClass == kSheetAlertWindowClass)
        return KYSTR("AXSheet");
    return fClass == kHelpWindowClass ? KYSTR("AXHelpTag") : KYSTR("AXWindow");
}

KyStringRef WindowData::GetAccessibleSubRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier != 0)
        return nullptr;
    switch (fClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass: return KYSTR("AXDialog");
    case kFloatingWindowClass: return KYSTR("AXFloatingWindow");
    case kDocumentWindowClass: return LooksLikeDialog(GetWindowRef()) ? KYSTR("AXDialog") : KYSTR("AXStandardWindow");
    case kUtilityWindowClass: return KYSTR("AXSystemFloatingWindow");
    case kToolbarWindowClass:
    case kPlainWindowClass:
    case kOverlayWindowClass:
    case kAltPlainWindowClass:
    case kSimpleWindowClass: return KYSTR("AXUnknown");
    default: return nullptr;
    }
}

OSStatus WindowData::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    PX_PROPAGATE(AppendElement(AsObjectRef(RefOfView(GetStructureControl())), ioChildren));
    WindowRef modalWindow = nullptr;
    return IsWindowModalTarget(GetWindowRef(), &modalWindow) ? AppendElement(AsObjectRef(modalWindow), ioChildren)
                                                             : OSStatus { noErr };
}

OSStatus WindowData::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    if (const PxObjectRef parent = ParentOf(this))
        return CreateElement(parent, outParent);
    *outParent = AXUIElementCreateApplication();
    PX_REQUIRE_AS(*outParent != nullptr, "object != NULL", "CantCreateAccessibleObject", memFullErr);
    return noErr;
}

OSStatus WindowData::GetAccessibleChildAtPointSelf(UInt64 inIdentifier, const PxPoint&, AXUIElementRef* outChild)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    return CreateElement(AsObjectRef(RefOfView(GetStructureControl())), outChild);
}

OSStatus WindowData::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    const ControlRef root = RefOfView(GetStructureControl());
    return CreateElement(root != nullptr && PxViewSubtreeContainsFocus(root) ? AsObjectRef(root) : nullptr, outChild);
}

OSStatus WindowData::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxObject::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (status != noErr || inIdentifier != 0)
        return status;

    const WindowRef window = GetWindowRef();
    const auto offerIf = [&](bool inOffered, const char* inName) {
        if (inOffered)
            AppendOrThrow(ioNames, MakeString(inName));
    };
    offerIf(!IsNullOrEmpty(fTitle), "AXTitle");
    offerIf(true, "AXSize");
    offerIf(true, "AXPosition");
    offerIf(fClass != kHelpWindowClass, "AXMain");
    offerIf(fClass != kHelpWindowClass, "AXMinimized");
    offerIf(fClass == kSheetWindowClass || fClass == kDrawerWindowClass, "AXWindow");
    ControlRef view = nullptr;
    for (const FramePart& part : kFrameParts)
        offerIf(GetControlByID(window, part.viewID, &view) == noErr, part.name);
    FSRef file {};
    offerIf(PxWindowGetProxyFSRef(window, &file) == noErr, "AXDocument");
    offerIf(ButtonOf(window, GetWindowDefaultButton) != nullptr, "AXDefaultButton");
    offerIf(ButtonOf(window, GetWindowCancelButton) != nullptr, "AXCancelButton");
    return noErr;
}

OSStatus WindowData::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    const OSStatus status =
        inIdentifier == 0 ? AnswerAttribute(this, inAttributeID, ioEvent) : OSStatus { eventNotHandledErr };
    if (status != eventNotHandledErr)
        return status;
    return PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus WindowData::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    const std::optional<bool> settable = inIdentifier == 0 ? IsSettable(this, inAttributeID) : std::nullopt;
    if (!settable)
        return PxObject::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = *settable;
    return noErr;
}

OSStatus WindowData::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef, UInt32 inAttributeID, EventRef inEvent)
{
    if (inIdentifier != 0 || !IsSettable(this, inAttributeID).value_or(false))
        return eventNotHandledErr;
    switch (inAttributeID) {
    case kAXAttributePosition: return SetPosition(GetWindowRef(), inEvent);
    case kAXAttributeSize: return SetSize(GetWindowRef(), inEvent);
    default: return SetState(GetWindowRef(), inAttributeID, inEvent);
    }
}

OSStatus WindowData::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxObject::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    if (inIdentifier != 0)
        return status;
    KyArrayAppendValue(ioNames, KYSTR("AXRaise"));
    return noErr;
}

OSStatus WindowData::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    if (inIdentifier == 0 && inActionID == kAXActionRaise)
        return _RequestWindowSelection(GetWindowRef(), inContent, 0);
    return PxObject::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
}
