// The help-tag window: pale yellow and slightly translucent, sized to the text and placed beside the hot rectangle,
// on the screen of the mouse. Tags of menus and of composited windows use a window whose user pane draws the text;
// the others a custom window whose definition paints it.

#include "HelpTags/HelpTagWindow.h"
#include "Accessibility/AccessibilityInternal.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/DwColor.h>
#include <Platform/DwContext.h>
#include <Platform/KyArray.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/MenuBar.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeText.h>
#include <Plexa/UserPane.h>
#include <Plexa/ViewLayout.h>
#include <Plexa/Views.h>
#include <Plexa/WindowDefinitions.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/Windows.h>

#include <unordered_map>

namespace {

constexpr WindowAttributes kCompositedAttributes = 0x200A0000;
constexpr WindowAttributes kCustomAttributes = 0x20030000;
constexpr WindowAttributes kClearedAttribute = 0x01000000;
constexpr UInt64 kOpaqueFeature = 0x4000;
constexpr UInt32 kDefinitionFeatures = 16;
constexpr Rect kInitialBounds { 0, 0, 20, 100 };
constexpr float kBackground[] = { 1.0f, 1.0f, 0.78f, 0.95f };
constexpr ThemeFontID kTagFont = kThemeSmallSystemFont;
constexpr ThemeTextColor kTagTextColor = -1;
constexpr SInt16 kTagTextDepth = 32;
constexpr SInt16 kHorizontalInset = 3;
constexpr SInt16 kVerticalInset = 2;
constexpr SInt16 kWidestUnwrapped = 249;
constexpr SInt16 kWrapWidth = 250;
constexpr SInt16 kSmallestHeight = 18;
constexpr SInt16 kHotRectMargin = 4;
constexpr SInt16 kScreenMargin = 4;
constexpr SInt16 kLastSide = kHMAbsoluteCenterAligned;
constexpr UInt32 kTitleAttributeID = 4;
constexpr OptionBits kTextBoxOptions = 0x00020000;
#define kHelpTagClassID KYSTR("orvel.plexa.window.helptag")
constexpr UInt32 kCompositingAttributeBit = 0x00080000;
constexpr PxScaleKind kPxLayoutScaleToParent = 0;
constexpr float kFillsParent = 1.0f;

void (*sFadeDone)(HelpTag*) = nullptr;

bool IsWindowCompositing(WindowRef inWindow)
{
    WindowAttributes attributes = 0;
    PX_VERIFY(GetWindowAttributes(inWindow, &attributes));
    return (attributes & kCompositingAttributeBit) != 0;
}

HelpTag* TagOf(WindowRef inWindow)
{
    return reinterpret_cast<HelpTag*>(GetWRefCon(inWindow));
}

/// The window's own element alone.
bool IsOwnElement(EventRef inEvent, WindowRef* outWindow)
{
    AXUIElementRef element = nullptr;
    if (ReadParam(inEvent, kEventParamAccessibleObject, typeKyTypeRef, element) != noErr)
        return false;
    UInt64 identifier = 1;
    AXUIElementGetIdentifier(element, &identifier);
    *outWindow = reinterpret_cast<WindowRef>(AXUIElementGetPxObject(element));
    return identifier == 0 && *outWindow != nullptr && IsValidWindowPtr(*outWindow);
}

OSStatus AnswerAccessibility(EventHandlerCallRef inCall, EventRef inEvent)
{
    WindowRef window = nullptr;
    if (!IsOwnElement(inEvent, &window))
        return eventNotHandledErr;
    if (GetEventKind(inEvent) == kEventAccessibleGetAllAttributeNames) {
        CallNextEventHandler(inCall, inEvent);
        KyMutableArrayRef names = nullptr;
        if (ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names) == noErr)
            KyArrayAppendValue(names, KYSTR("AXTitle"));
        return noErr;
    }
    KyStringRef name = nullptr;
    ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name);
    if (name == nullptr || GetAccessibilityAttributeID(name) != kTitleAttributeID)
        return eventNotHandledErr;
    const HelpTag* tag = TagOf(window);
    PX_REQUIRE(tag != nullptr && tag->string != nullptr, "HelpTagWindowDef_NoText", OSStatus { eventNotHandledErr });
    return SetEventParameter(
        inEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, sizeof(tag->string), &tag->string);
}

OSStatus PaintCustomTag(WindowRef inWindow)
{
    const HelpTag* tag = TagOf(inWindow);
    CGrafPtr port = nullptr;
    GetPort(&port);
    DwContextRef context = nullptr;
    PX_TRY(SkBeginDwContext(port, &context), "HelpTagWindowDef_NoContext");
    Rect bounds {};
    GetPortBounds(port, &bounds);
    // The context's origin is the port's point (0, height) and its y grows upward, while the window's port has
    // global coordinates: the port's bounds lie at (left, -top) in the context.
    const DwRect all { { float(bounds.left), float(-bounds.top) },
        { float(bounds.right - bounds.left), float(bounds.bottom - bounds.top) } };
    DwContextClearRect(context, all);
    DwContextSetRGBFillColor(context, kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    DwContextFillRect(context, all);
    _SetThemeTextColorWithContext(kTagTextColor, kTagTextDepth, true, context);
    // The text box draws in the port's coordinates, the global ones of the content.
    Rect content {};
    GetWindowBounds(inWindow, kWindowContentRgn, &content);
    InsetRect(&content, kHorizontalInset, kVerticalInset);
    if (tag != nullptr && tag->string != nullptr)
        DrawThemeTextBox(tag->string, kTagFont, kThemeStateActive, true, &content, teFlushDefault, context);
    DwContextFlush(context);
    return SkEndDwContext(port, &context);
}

OSStatus AnswerRegion(EventRef inEvent)
{
    const auto code = GetParamOrZero<WindowRegionCode>(inEvent, kEventParamWindowRegionCode);
    const auto region = GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle);
    const auto window = GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject);
    if (code == kWindowContentRgn || code == kWindowStructureRgn) {
        Rect bounds {};
        GetWindowBounds(window, kWindowGlobalPortRgn, &bounds);
        RectRgn(region, &bounds);
        return noErr;
    }
    if (code == kWindowOpaqueRgn) {
        SetEmptyRgn(region);
        return noErr;
    }
    return errWindowRegionCodeInvalid;
}

OSStatus HelpTagWindowDef(EventHandlerCallRef inCall, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) == kEventClassAccessibility)
        return AnswerAccessibility(inCall, inEvent);
    if (GetEventClass(inEvent) != kEventClassWindow)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventWindowInit: return SetParam(inEvent, kEventParamWindowFeatures, kDefinitionFeatures);
    case kEventWindowPaint: return PaintCustomTag(GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject));
    case kEventWindowGetRegion: return AnswerRegion(inEvent);
    default: return eventNotHandledErr;
    }
}

constexpr EventTypeSpec kAccessibilityEvents[] = {
    { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
};

/// The class of the windows of tags in windows that do not composite, registered on first use. Null while memory is
/// too short to register it, and tried again at the next use, so that a shortage keeps no later tag from its window.
ToolboxObjectClassRef HelpTagClass()
{
    static ToolboxObjectClassRef sHelpTagClass = nullptr;
    if (sHelpTagClass != nullptr)
        return sHelpTagClass;
    static constexpr EventTypeSpec kEvents[] = {
        { kEventClassWindow, kEventWindowInit },
        { kEventClassWindow, kEventWindowPaint },
        { kEventClassWindow, kEventWindowGetRegion },
        kAccessibilityEvents[0],
        kAccessibilityEvents[1],
    };
    ToolboxObjectClassRef classRef = nullptr;
    FindToolboxObjectClass(kHelpTagClassID, &classRef);
    if (classRef == nullptr)
        PX_VERIFY(RegisterToolboxObjectClass(
            kHelpTagClassID, nullptr, std::size(kEvents), kEvents, HelpTagWindowDef, nullptr, &classRef));
    sHelpTagClass = classRef;
    return sHelpTagClass;
}

DwColorRef ContentColor()
{
    static DwColorRef const sContentColor = [] {
        const Ref<DwColorSpaceRef> space = Adopted(DwColorSpaceCreateDeviceRGB());
        return DwColorCreate(space, kBackground);
    }();
    return sContentColor;
}

OSStatus UserPaneHandler(EventHandlerCallRef, EventRef inEvent, void* inPane)
{
    PX_REQUIRE(GetEventKind(inEvent) == kEventControlDraw, "UserPaneHandler_NotDraw", OSStatus { eventNotHandledErr });
    const auto pane = static_cast<ControlRef>(inPane);
    const HelpTag* tag = TagOf(GetControlOwner(pane));
    const auto context = GetParamOrZero<DwContextRef>(inEvent, kEventParamDwContextRef);
    if (tag == nullptr || tag->string == nullptr || context == nullptr)
        return noErr;
    PxRect box {};
    PxViewGetBounds(pane, &box);
    box = { { box.origin.x + kHorizontalInset, box.origin.y + kVerticalInset },
        { box.size.width - 2 * kHorizontalInset, box.size.height - 2 * kVerticalInset } };
    PxThemeTextInfo info { 0, kThemeStateActive, kTagFont, kPxThemeTextHorizontalFlushLeft,
        kPxThemeTextVerticalFlushTop, kTextBoxOptions, kPxThemeTextTruncationNone, 0, false };
    PxThemeSetTextFill(kTagTextColor, nullptr, context, kPxThemeOrientationNormal);
    PxThemeDrawTextBox(tag->string, &box, &info, context, kPxThemeOrientationNormal);
    return noErr;
}

OSStatus AddTextPane(WindowRef inWindow)
{
    ControlRef pane = nullptr;
    PX_TRY(CreateUserPaneControl(inWindow, &kInitialBounds, 0, &pane), "CreateHelpTagWindow_NoPane");
    static constexpr EventTypeSpec kDraw { kEventClassControl, kEventControlDraw };
    InstallEventHandler(GetControlEventTarget(pane), UserPaneHandler, 1, &kDraw, pane, nullptr);
    PxViewRef content = nullptr;
    PxViewFindByID(PxViewGetRoot(inWindow), kPxViewWindowContentID, &content);
    if (content != nullptr)
        PxViewAddSubview(content, pane);
    PxLayoutInfo layout { kPxLayoutInfoVersionZero, {}, {}, {} };
    layout.scale.x = { content, kPxLayoutScaleToParent, kFillsParent };
    layout.scale.y = { content, kPxLayoutScaleToParent, kFillsParent };
    PxViewSetLayoutInfo(pane, &layout);
    return noErr;
}

OSStatus MakeWindow(bool inComposited, WindowRef* outWindow)
{
    if (inComposited) {
        PX_TRY(CreateNewWindow(kHelpWindowClass, kCompositedAttributes, &kInitialBounds, outWindow),
            "CreateHelpTagWindow_CannotCreate");
    } else {
        WindowDefSpec spec { kWindowDefObjectClass, {} };
        spec.u.classRef = HelpTagClass();
        PX_REQUIRE(spec.u.classRef != nullptr, "CreateHelpTagWindow_NoClass", OSStatus { memFullErr });
        PX_TRY(CreateCustomWindow(&spec, kHelpWindowClass, kCustomAttributes, &kInitialBounds, outWindow),
            "CreateHelpTagWindow_CannotCreate");
        _PxWindowSetCompleteRepaint(*outWindow, true);
    }
    ChangeWindowAttributes(*outWindow, 0, kClearedAttribute);
    if (!inComposited)
        return noErr;
    InstallEventHandler(GetWindowEventTarget(*outWindow), HelpTagWindowDef, std::size(kAccessibilityEvents),
        kAccessibilityEvents, nullptr, nullptr);
    _PxWindowSetContentColor(*outWindow, ContentColor());
    PxWindowChangeFeatures(*outWindow, 0, kOpaqueFeature);
    return AddTextPane(*outWindow);
}

/// The group one level above the owner's, made once for each level and ordered among the groups by level.
WindowGroupRef GroupForLevel(SInt32 inLevel)
{
    static auto* const sHelpTagGroups = new std::unordered_map<SInt32, WindowGroupRef>;
    if (const auto found = sHelpTagGroups->find(inLevel); found != sHelpTagGroups->end())
        return found->second;
    WindowGroupRef group = nullptr;
    if (!PX_CHECK(CreateWindowGroup(0, &group) == noErr && group != nullptr))
        return nullptr;
    SetWindowGroupLevel(group, inLevel);
    sHelpTagGroups->emplace(inLevel, group);
    for (WindowGroupRef sibling = GetWindowGroupOfClass(kHelpWindowClass); sibling != nullptr;
         sibling = GetWindowGroupSibling(sibling, false)) {
        SInt32 level = 0;
        if (sibling != group && GetWindowGroupLevel(sibling, &level) == noErr && level >= inLevel) {
            SendWindowGroupBehind(group, sibling);
            break;
        }
    }
    return group;
}

void SetWindowGroupForTag(WindowRef inWindow, SInt32 inOwnerLevel)
{
    if (inOwnerLevel == 0 || inOwnerLevel < _GetWindowLevel(inWindow))
        return;
    if (WindowGroupRef group = GroupForLevel(inOwnerLevel + 1))
        SetWindowGroup(inWindow, group);
}

SInt16 Half(SInt32 inValue)
{
    return SInt16(inValue / 2);
}

enum class Vertical {
    kBelow,
    kAbove,
    kCentred,
    kTop,
    kBottom
};
enum class Horizontal {
    kCentred,
    kLeading,
    kLeft,
    kRight,
    kLeftOf,
    kRightOf
};

constexpr Vertical kVertical[] = { Vertical::kBelow, Vertical::kAbove, Vertical::kCentred, Vertical::kBelow,
    Vertical::kCentred, Vertical::kAbove, Vertical::kAbove, Vertical::kTop, Vertical::kBottom, Vertical::kBelow,
    Vertical::kBelow, Vertical::kTop, Vertical::kBottom, Vertical::kAbove, Vertical::kBelow, Vertical::kCentred,
    Vertical::kCentred, Vertical::kBottom, Vertical::kTop, Vertical::kTop, Vertical::kTop, Vertical::kBottom,
    Vertical::kBottom, Vertical::kCentred };
constexpr Horizontal kHorizontal[] = { Horizontal::kCentred, Horizontal::kLeading, Horizontal::kLeftOf,
    Horizontal::kLeading, Horizontal::kRightOf, Horizontal::kLeft, Horizontal::kRight, Horizontal::kLeftOf,
    Horizontal::kLeftOf, Horizontal::kLeft, Horizontal::kRight, Horizontal::kRightOf, Horizontal::kRightOf,
    Horizontal::kCentred, Horizontal::kCentred, Horizontal::kRight, Horizontal::kLeft, Horizontal::kCentred,
    Horizontal::kCentred, Horizontal::kLeft, Horizontal::kRight, Horizontal::kLeft, Horizontal::kRight,
    Horizontal::kCentred };

void MoveTo(Rect& ioRect, SInt16 inLeft, SInt16 inTop)
try {
    OffsetRect(&ioRect, SInt16(inLeft - ioRect.left), SInt16(inTop - ioRect.top));
}
PX_CATCH()

void PlaceVertically(Rect& ioT, const Rect& inH, SInt16 inSide, SInt16 inHeight)
{
    switch (kVertical[inSide]) {
    case Vertical::kBelow: MoveTo(ioT, ioT.left, inH.bottom); break;
    case Vertical::kAbove: MoveTo(ioT, ioT.left, SInt16(inH.top - inHeight)); break;
    case Vertical::kCentred: MoveTo(ioT, ioT.left, SInt16(inH.top + Half(inH.bottom - inH.top - inHeight))); break;
    case Vertical::kTop: MoveTo(ioT, ioT.left, inH.top); break;
    case Vertical::kBottom: MoveTo(ioT, ioT.left, SInt16(inH.bottom - inHeight)); break;
    }
}

void PlaceHorizontally(Rect& ioT, const Rect& inH, SInt16 inSide, SInt16 inWidth)
{
    Horizontal place = kHorizontal[inSide];
    if (place == Horizontal::kLeading)
        place = GetSysDirection() != 0 ? Horizontal::kRight : Horizontal::kLeft;
    switch (place) {
    case Horizontal::kCentred: MoveTo(ioT, SInt16(inH.left + Half(inH.right - inH.left - inWidth)), ioT.top); break;
    case Horizontal::kLeft: MoveTo(ioT, inH.left, ioT.top); break;
    case Horizontal::kRight: MoveTo(ioT, SInt16(inH.right - inWidth), ioT.top); break;
    case Horizontal::kLeftOf: MoveTo(ioT, SInt16(inH.left - inWidth), ioT.top); break;
    case Horizontal::kRightOf: MoveTo(ioT, inH.right, ioT.top); break;
    case Horizontal::kLeading: break;
    }
}

/// The screen of the mouse, less the menu bar on the main one and the margin.
Rect UsableScreen(Point inMouse)
{
    Rect screen = (**PlexkitGetDeviceFromPoint(inMouse)).gdRect;
    if (PlexkitGetDeviceFromPoint(inMouse) == GetMainDevice())
        screen.top = SInt16(screen.top + GetMBarHeight());
    InsetRect(&screen, kScreenMargin, kScreenMargin);
    return screen;
}

void CorrectHorizontally(Rect& ioT, const Rect& inH, const Rect& inS, SInt16 inSide, SInt16 inWidth)
{
    if (ioT.left < inS.left) {
        const bool flip = inSide == kHMOutsideLeftCenterAligned || inSide == kHMOutsideLeftTopAligned
            || inSide == kHMOutsideLeftBottomAligned || (inSide == kHMOutsideTopLeftAligned && ioT.top < inS.top)
            || (inSide == kHMOutsideBottomLeftAligned && ioT.bottom > inS.bottom);
        MoveTo(ioT, flip ? inH.right : inS.left, ioT.top);
    } else if (ioT.right > inS.right) {
        const bool flip = inSide == kHMOutsideRightCenterAligned || inSide == kHMOutsideRightTopAligned
            || inSide == kHMOutsideRightBottomAligned || (inSide == kHMOutsideTopRightAligned && ioT.top < inS.top)
            || (inSide == kHMOutsideBottomRightAligned && ioT.bottom > inS.bottom);
        MoveTo(ioT, SInt16((flip ? inH.left : inS.right) - inWidth), ioT.top);
    }
}

void CorrectVertically(Rect& ioT, const Rect& inH, const Rect& inS, SInt16 inSide, SInt16 inHeight)
{
    if (ioT.top < inS.top) {
        const bool flip = inSide == kHMOutsideTopScriptAligned
            || (inSide == kHMOutsideTopLeftAligned && ioT.left < inS.left)
            || (inSide == kHMOutsideTopRightAligned && ioT.right > inS.right);
        MoveTo(ioT, ioT.left, flip ? inH.bottom : inS.top);
    } else if (ioT.bottom > inS.bottom) {
        const bool flip = inSide == kHMOutsideBottomScriptAligned
            || (inSide == kHMOutsideBottomLeftAligned && ioT.left < inS.left)
            || (inSide == kHMOutsideBottomRightAligned && ioT.right > inS.right);
        MoveTo(ioT, ioT.left, SInt16((flip ? inH.top : inS.bottom) - inHeight));
    }
}

void TagWindowFaded(DwSWindowID, void* inTag)
{
    if (sFadeDone != nullptr)
        sFadeDone(static_cast<HelpTag*>(inTag));
}

} // namespace

OSStatus CreateHelpTagWindow(HelpTag* ioTag)
{
    const UInt32 kind = ProviderBaseKind(ioTag->provider);
    const bool isMenu = kind == kHelpProviderMenuTitle || kind == kHelpProviderMenuItem;
    const WindowRef owner = isMenu ? nullptr : ProviderOwningWindow(ioTag->provider);
    const bool composited = isMenu || (owner != nullptr && IsWindowCompositing(owner));
    const SInt32 level = owner != nullptr ? _GetWindowLevel(owner) : 0;

    WindowRef window = nullptr;
    const HelpTag* current = CurrentHelpTag();
    if (current != nullptr && current->state != kHelpTagFading && current->window != nullptr
        && IsWindowCompositing(current->window) == composited) {
        window = current->window;
        RetainWindow(window);
    } else {
        PX_PROPAGATE(MakeWindow(composited, &window));
    }
    SetWindowGroupForTag(window, level);
    SetWRefCon(window, reinterpret_cast<PxRefCon>(ioTag));
    ioTag->window = window;
    ioTag->owningWindow = owner;
    return noErr;
}

OSStatus CalculateWindowPosition(Point inMouse, const HMHelpContentRec& inContent, Rect& ioBounds)
{
    Rect hot = inContent.absHotRect;
    InsetRect(&hot, SInt16(-kHotRectMargin), SInt16(-kHotRectMargin));
    const auto width = SInt16(ioBounds.right - ioBounds.left), height = SInt16(ioBounds.bottom - ioBounds.top);
    MoveTo(ioBounds, 0, 0);
    const SInt16 side = inContent.tagSide;
    PX_REQUIRE(side >= 0 && side <= kLastSide, "CalculateWindowPosition_BadSide", OSStatus { paramErr });
    PlaceVertically(ioBounds, hot, side, height);
    PlaceHorizontally(ioBounds, hot, side, width);
    SetHelpTagMouse(inMouse);
    const Rect screen = UsableScreen(inMouse);
    CorrectHorizontally(ioBounds, hot, screen, side, width);
    CorrectVertically(ioBounds, hot, screen, side, height);
    return noErr;
}

OSStatus CalculateHelpTagBounds(Point inMouse, HelpTag* inTag, Rect* outBounds)
{
    Point size { 0, 0 };
    GetThemeTextDimensions(inTag->string, kTagFont, kThemeStateActive, false, &size, nullptr);
    if (size.h > kWidestUnwrapped) {
        size = { 0, kWrapWidth };
        GetThemeTextDimensions(inTag->string, kTagFont, kThemeStateActive, true, &size, nullptr);
    }
    Rect bounds {};
    GetWindowBounds(inTag->window, kWindowContentRgn, &bounds);
    bounds.right = SInt16(bounds.left + size.h);
    bounds.bottom = SInt16(bounds.top + size.v);
    InsetRect(&bounds, SInt16(-kHorizontalInset), SInt16(-kVerticalInset));
    if (bounds.bottom - bounds.top < kSmallestHeight)
        bounds.bottom = SInt16(bounds.top + kSmallestHeight);
    PX_TRY(CalculateWindowPosition(inMouse, inTag->content, bounds), "CalculateHelpTagBounds_CannotPlace");
    *outBounds = bounds;
    return noErr;
}

OSStatus ResizeAndShowHelpTag(Point inMouse, HelpTag* ioTag)
{
    Rect bounds {};
    PX_TRY(CalculateHelpTagBounds(inMouse, ioTag, &bounds), "ResizeAndShowHelpTag_NoBounds");
    Rect old {};
    GetWindowBounds(ioTag->window, kWindowContentRgn, &old);
    SetWindowBounds(ioTag->window, kWindowContentRgn, &bounds);
    if (!IsWindowVisible(ioTag->window)) {
        ShowWindow(ioTag->window);
        return noErr;
    }
    const auto object = reinterpret_cast<PxObjectRef>(ioTag->window);
    for (KyStringRef notification : { KYSTR("AXUIElementDestroyed"), KYSTR("AXCreated"), KYSTR("AXHelpTagCreated") })
        AXNotificationPxObjectNotify(notification, object, 0);
    const bool sameSize =
        old.right - old.left == bounds.right - bounds.left && old.bottom - old.top == bounds.bottom - bounds.top;
    if (sameSize) {
        if (IsWindowCompositing(ioTag->window))
            _PxViewSetSubtreeNeedsDisplay(PxViewGetRoot(ioTag->window), true);
        else
            ReshapeCustomWindow(ioTag->window);
    }
    return noErr;
}

void FadeHelpTagWindow(HelpTag* inTag, void (*inDone)(HelpTag* inTag))
{
    sFadeDone = inDone;
    constexpr float kFadeSeconds = 0.5f;
    constexpr UInt32 kFramesPerSecond = 20;
    FadePlatformWindows(1, &inTag->window, kFadeSeconds, kFramesPerSecond, nullptr, false, TagWindowFaded, inTag);
}
