// The view that shows a window's title and its proxy icon.

#include "Controls/Definitions/Frames/PxWindowTitleView.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Icons.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowFramesPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/WindowProxy.h>
#include <Plexa/Windows.h>

#include <numbers>

namespace {

constexpr OSType kTitleViewKind = 'wtit';
// Lets code that holds just a control reference rotate the title through SetDataSelf.
constexpr OSType kRotatedTag = 'rota';
constexpr float kProxySize = 16;
// Measured from the left edge of the view and not from the icon: 19 less the icon's 16 leaves a
// gap of 3 before the text, prior to scaling.
constexpr float kTextOffsetAfterProxy = 19;
/// The most characters of the title that are measured and drawn: more than the widest title bar shows, and few enough
/// that laying them out costs little, however long the title.
constexpr KyIndex kMostShownCharacters = 8192;

/// The accessibility identifiers.
constexpr UInt64 kTitleElement = 0;
// Stands for the icon, which is not a view of its own. The accessibility methods below tell it
// from the title by this identifier.
constexpr UInt64 kProxyElement = 1;

// Registered on the window and not on this view. EventHandler separates the two classes: window
// events refresh the title, accessibility events add the proxy to the window's attributes.
constexpr EventTypeSpec kEvents[] = {
    { kEventClassWindow, kEventWindowTitleChanged },
    { kEventClassWindow, kEventWindowProxyChanged },
    { kEventClassWindow, kEventWindowDirtyStateChanged },
    { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
};

}

KyStringRef PxWindowTitleView::GetClassID()
{
    return RegisteredClassID<PxWindowTitleView, PxView>(KYSTR("orvel.pxwindowtitleview"));
}

OSStatus PxWindowTitleView::Create(ControlRef* outControl)
{
    return CreateFrameView(GetClassID(), outControl);
}

// A plain function for callers outside the class. Its try block keeps exceptions from Create from
// passing through to them.
OSStatus _PxWindowTitleViewCreate(ControlRef* outControl)
try {
    return PxWindowTitleView::Create(outControl);
}
PX_CATCH(memFullErr)

PxWindowTitleView::PxWindowTitleView(PxObjectRef inRef)
    : PxView(inRef)
{
    RequestNotification(kOwningWindowChanged);
    // Activation, hiliting and enabling each alter the colors of the text or the look of the icon,
    // so each has to cause a redraw.
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
}

void PxWindowTitleView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxWindowTitleView\n");
    PxView::PrintDebugInfo(ioLog);
}

ControlKind PxWindowTitleView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kTitleViewKind };
}

// The cached text size has its width and height swapped for a rotated title, so it must be
// measured again.
void PxWindowTitleView::SetRotated(bool inRotated)
{
    fIsRotated = inRotated;
    fTextSizeDirty = true;
}

OSStatus PxWindowTitleView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (inTag == kRotatedTag)
        return TakeAndSet<bool>(inSize, inData, [&](bool inRotated) { SetRotated(inRotated); });
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

// Mini is refused, which is why the frame gives that size to its buttons alone.
bool PxWindowTitleView::IsSizeAllowedSelf(ControlSize inSize)
{
    return inSize == kControlSizeNormal || inSize == kControlSizeSmall;
}

// Another window means another title and perhaps another scale, so the old measurement is dropped.
// The handler moves along, so that events come from the window the view is now in.
void PxWindowTitleView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    fTextSizeDirty = true;
    MoveHandlerToWindow(fHandlerRef, inNew, EventHandler, kEvents, this, KYSTR("PxWindowTitleView"));
}

OSStatus PxWindowTitleView::EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView)
{
    auto* const view = static_cast<PxWindowTitleView*>(inView);
    if (GetEventClass(inEvent) == kEventClassWindow)
        return view->HandleWindowEvent(GetEventKind(inEvent));
    // Without a proxy icon there is nothing to add, so the window's own accessibility handling
    // goes on undisturbed.
    return view->HasProxy() ? view->HandleWindowAccessibility(inCall, inEvent) : eventNotHandledErr;
}

OSStatus PxWindowTitleView::HandleWindowEvent(UInt32 inKind)
{
    // The flags are only ever raised here; GetTextSize and HasProxy clear them once they have
    // fetched new values.
    fTextSizeDirty |= inKind == kEventWindowTitleChanged;
    fProxyInfoDirty |= inKind == kEventWindowProxyChanged;
    Invalidate();
    // A new title or icon can change the optimal width, so the parent has to place the view again.
    // The modified state affects just the look, for which the redraw is enough.
    if (inKind != kEventWindowDirtyStateChanged && GetParent() != nullptr)
        GetParent()->LayoutChildren();
    return noErr;
}

ThemeFontID PxWindowTitleView::GetThemeFontID() const
{
    return GetSizeInternal() == kControlSizeSmall ? kThemeUtilityWindowTitleFont : kThemeWindowTitleFont;
}

// Shared by measuring and drawing, so that both use the same font, state and scaling. Drawing then
// adds the settings that matter just for a box: vertical centering and the limit of one line.
PxThemeTextInfo PxWindowTitleView::GetTextInfo() const
{
    PxThemeTextInfo info {};
    info.state = DrawStateOfWindow(GetWindowRef());
    info.fontID = GetThemeFontID();
    info.options = kPxThemeTextBoxOptionAlwaysAntialias;
    SetBits(info.options, kPxThemeTextBoxOptionScaled, IsScaledByApplication(GetWindowRef()));
    info.truncationPosition = kPxThemeTextTruncationEnd;
    return info;
}

Ref<KyStringRef> PxWindowTitleView::CopyWindowTitle() const
{
    Ref<KyStringRef> title;
    CopyWindowTitleAsKyString(GetWindowRef(), title.Out());
    return title;
}

// Used for measuring and for drawing alike, so the measured width belongs to the text that is
// drawn. Accessibility reports the whole title instead.
Ref<KyStringRef> PxWindowTitleView::CopyShownTitle() const
{
    return CopyLeadingPart(CopyWindowTitle(), kMostShownCharacters);
}

PxSize PxWindowTitleView::GetTextSize()
{
    // Without a window there is nothing to measure. The flag then stays set and the last size is
    // returned, so the measuring happens once there is a window.
    if (fTextSizeDirty && GetWindowRef() != nullptr) {
        PxThemeTextInfo info = GetTextInfo();
        PxSize size {};
        PX_VERIFY(PxThemeGetTextDimensions(CopyShownTitle(), 0, &info, &size.width, &size.height, nullptr));
        // A title that measures 120 by 16 is reported as 16 by 120 when it runs along a side title
        // bar.
        fTextSize = fIsRotated ? PxSize { size.height, size.width } : size;
        fTextSizeDirty = false;
    }
    return fTextSize;
}

// Remembers whether the window has an icon, so that layout, hit testing and drawing needn't ask
// each time. The answer is refreshed after an event says that the proxy changed.
bool PxWindowTitleView::HasProxy()
{
    if (fProxyInfoDirty && GetWindowRef() != nullptr) {
        IconRef icon = nullptr;
        fHasProxy = GetWindowProxyIcon(GetWindowRef(), &icon) == noErr;
        fProxyInfoDirty = false;
    }
    return fHasProxy;
}

/// Empty without a proxy icon.
PxRect PxWindowTitleView::GetProxyBounds()
{
    // The icon's column takes the full height of the view at its left edge: at a scale of 1 the
    // first 16 units. The column is therefore clickable above and below the icon itself.
    PxRect bounds = GetBounds();
    bounds.size.width = HasProxy() ? ScaledLength(kProxySize, FrameScaleOfWindow(GetWindowRef())) : 0;
    return bounds;
}

// The text plus room for the icon, if there is one. At a scale of 1, a text of 100 by 14 with an
// icon gives 119 by 16: the offset of 19 widens it, and the icon's 16 exceeds the text's height.
bool PxWindowTitleView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    *outSize = GetTextSize();
    if (HasProxy()) {
        // The sums below add the icon to the width, which makes sense just for a horizontal title.
        PX_CHECK(!fIsRotated);
        const float scale = FrameScaleOfWindow(GetWindowRef());
        outSize->width += ScaledLength(kTextOffsetAfterProxy, scale);
        outSize->height = std::max(outSize->height, ScaledLength(kProxySize, scale));
    }
    StoreIfWanted(outBaseline, 0);
    return true;
}

OSStatus PxWindowTitleView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    // The icon is the part that takes clicks; without it the answer is an empty shape and not an
    // error.
    if (inPart == kControlClickableMetaPart || inPart == kTitlePartProxyIcon)
        return AnswerPartShape(HasProxy() ? Shape(GetProxyBounds()) : Shape(), ioRegion, outShape);
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

ControlPartCode PxWindowTitleView::GetPartHitSelf(const PxPoint& inPoint)
{
    // The icon lies inside the view's bounds, so it has to be tested before the text. Without an
    // icon this rectangle has no width and contains no point.
    if (DwRectContainsPoint(GetProxyBounds(), inPoint))
        return kTitlePartProxyIcon;
    return DwRectContainsPoint(GetBounds(), inPoint) ? ControlPartCode { kTitlePartText }
                                                     : ControlPartCode { kControlNoPart };
}

void PxWindowTitleView::DrawProxy(DwContextRef inContext)
{
    const WindowRef window = GetWindowRef();
    IconRef icon = nullptr;
    // Asks the window again instead of trusting the cached answer, because the icon itself is
    // needed, and draws nothing if it has gone.
    if (GetWindowProxyIcon(window, &icon) != noErr)
        return;
    IconTransformType transform = kTransformNone;
    SetBits(transform, kTransformSelected, GetSyntheticHilite() == kTitlePartProxyIcon);
    // The icon looks disabled in a window that isn't hilited, and also in one whose proxy can't be
    // dragged.
    SetBits(transform, kTransformDisabled, !IsWindowHilited(window) || !_CanWindowTrackProxyDrag(window));
    // Rounded outward to whole coordinates, since the scaled column may end on a fraction.
    const PxRect bounds = DwRectIntegral(GetProxyBounds());
    _PxViewPlotIconRef(
        inContext, &bounds, kAlignAbsoluteCenter, transform, nullptr, kIconServicesNormalUsageFlag, icon);
}

void PxWindowTitleView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!PX_CHECK(inContext != NULL) || GetWindowRef() == nullptr)
        return;
    PxRect box = GetBounds();
    if (HasProxy()) {
        DrawProxy(inContext);
        // Moves the left edge of the text past the icon by the same offset that GetOptimalSizeSelf
        // added to the width, so a view of optimal size has room for the full text.
        box = InsetByMetrics(box, { 0, ScaledLength(kTextOffsetAfterProxy, FrameScaleOfWindow(GetWindowRef())), 0, 0 });
    }

    PxThemeTextInfo info = GetTextInfo();
    info.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    info.truncationMaxLines = 1;
    // The text color and the rotation below change the context; this puts the old state back when
    // the method ends.
    const SavedGState saved(inContext);
    _SetThemeTextColorWithContext(info.state == kThemeStateActive ? kThemeTextColorDocumentWindowTitleActive
                                                                  : kThemeTextColorDocumentWindowTitleInactive,
        kThemeDrawingDepth, true, inContext);
    // Moves the origin to the bottom left corner and turns the axes a quarter, so the text reads
    // upward. For a box of 16 by 120 at the origin, the far corner (120, 16) of the swapped box
    // lands on (16, 0), so the text still covers the same area.
    if (fIsRotated) {
        DwContextTranslateCTM(inContext, box.origin.x, DwRectGetMaxY(box));
        DwContextRotateCTM(inContext, -std::numbers::pi_v<float> / 2);
        std::swap(box.size.width, box.size.height);
    }
    PX_VERIFY(PxThemeDrawTextBox(CopyShownTitle(), &box, &info, inContext, kPxThemeOrientationNormal));
}

bool PxWindowTitleView::GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult)
{
    *outResult = ActivationUnlessCommandKey(inEvent);
    return true;
}

// Returns true if the click was used up. A path select click is tried first, and just in a hilited
// window; after it comes a press on the icon, provided the proxy can be dragged.
bool PxWindowTitleView::TrackProxyClick(EventRef inEvent, PxPoint inWindowPoint, UInt32 inModifiers)
{
    const WindowRef window = GetWindowRef();
    // The global point is made while inWindowPoint is still in window coordinates; the conversion
    // further down overwrites it with local ones.
    Point global = ToSkPoint(inWindowPoint);
    PlexkitWindowToGlobalPoint(window, &global);
    if (IsWindowHilited(window) && _IsWindowPathSelectClickAtPointWithModifiers(window, global, inModifiers))
        return HandleClickInPathSelect(window, GetEventTime(inEvent));

    // A null source view stands for the window's coordinates. GetPartHit needs the point in those
    // of this view.
    ConvertPointFromView(inWindowPoint, nullptr);
    return GetPartHit(inWindowPoint) == kTitlePartProxyIcon && _CanWindowTrackProxyDrag(window)
        && HandleClickInProxy(window, global, inEvent);
}

OSStatus PxWindowTitleView::ClickSelf(EventRef inEvent)
{
    // Noted before tracking starts, as other code may run during a drag or a menu. It is tested
    // again before the click is passed on.
    const ViewWatch parent(GetParent());
    if (HasProxy()) {
        PxPoint where {};
        UInt32 modifiers = 0;
        PX_TRY(ReadParam(inEvent, kEventParamWindowMouseLocation, where), "CantGetMouseLocation");
        PX_TRY(ReadParam(inEvent, kEventParamKeyModifiers, modifiers), "CantGetKeyModifiers");
        if (TrackProxyClick(inEvent, where, modifiers))
            return noErr;
    }
    // Clicks that the proxy doesn't use go to the parent, so the title text behaves like the rest
    // of the title bar. A view without a parent leaves the event unhandled.
    return parent ? parent->Click(inEvent) : eventNotHandledErr;
}

// The caller owns the element it gets back, which is why the callers here hold it in a Ref or hand
// it on through their own output.
OSStatus PxWindowTitleView::CreateElement(UInt64 inIdentifier, AXUIElementRef* outElement)
{
    *outElement = AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), inIdentifier);
    return *outElement != nullptr ? OSStatus { noErr } : memFullErr;
}

/// The proxy icon is an attribute of the window too.
OSStatus PxWindowTitleView::HandleWindowAccessibility(EventHandlerCallRef inCall, EventRef ioEvent)
{
    const KyStringRef proxyName = KYSTR("AXProxy");
    if (GetEventKind(ioEvent) == kEventAccessibleGetAllAttributeNames) {
        // The other handlers go first, so that the array already holds the window's own names when
        // ours is added. Their status is returned unchanged.
        const OSStatus status = CallNextEventHandler(inCall, ioEvent);
        if (const auto names = GetParamOrZero<KyMutableArrayRef>(ioEvent, kEventParamAccessibleAttributeNames))
            KyArrayAppendValue(names, proxyName);
        return status;
    }

    KyStringRef name = nullptr;
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamAccessibleAttributeName, name));
    // A request for another attribute is left unhandled, so that the window can answer it.
    if (name == nullptr || !KyEqual(name, proxyName))
        return eventNotHandledErr;
    // The proxy can be read but not replaced through accessibility.
    if (GetEventKind(ioEvent) == kEventAccessibleIsNamedAttributeSettable)
        return SetParam(ioEvent, kEventParamAccessibleAttributeSettable, false);

    Ref<AXUIElementRef> proxy;
    PX_PROPAGATE(CreateElement(kProxyElement, proxy.Out()));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, proxy);
}

KyStringRef PxWindowTitleView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    switch (inIdentifier) {
    case kTitleElement: return KYSTR("AXStaticText");
    case kProxyElement: return KYSTR("AXImage");
    default: return PxView::GetAccessibleRoleSelf(inIdentifier);
    }
}

OSStatus PxWindowTitleView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (inIdentifier != kTitleElement)
        return eventNotHandledErr;
    Ref<AXUIElementRef> proxy;
    PX_PROPAGATE(CreateElement(kProxyElement, proxy.Out()));
    KyArrayAppendValue(ioChildren, proxy);
    return noErr;
}

OSStatus PxWindowTitleView::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    // Mirrors GetAccessibleChildrenSelf, where the icon is listed under the title; the two must
    // agree for the tree to be walked both ways.
    return inIdentifier == kProxyElement ? CreateElement(kTitleElement, outParent)
                                         : PxView::GetAccessibleParentSelf(inIdentifier, outParent);
}

OSStatus PxWindowTitleView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (inIdentifier != kTitleElement)
        return eventNotHandledErr;
    PxPoint where {};
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    *outChild = nullptr;
    // Null together with noErr means that no child lies at the point, so the title element itself
    // is the one hit.
    return GetPartHit(where) == kTitlePartProxyIcon ? CreateElement(kProxyElement, outChild) : noErr;
}

OSStatus PxWindowTitleView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    switch (inIdentifier) {
    case kTitleElement:
        PX_PROPAGATE(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
        // Added to the names from the base class, and answered in GetNamedAccessibleAttributeSelf.
        KyArrayAppendValue(ioNames, KYSTR("AXValue"));
        return noErr;
    case kProxyElement:
        // The icon is not a view, so its names are listed in full here and nothing is taken from
        // the base class. A name added here also needs an answer, from GetProxyAttribute or its
        // default case.
        for (const KyStringRef name : { KYSTR("AXRole"), KYSTR("AXRoleDescription"), KYSTR("AXParent"),
                 KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize") })
            KyArrayAppendValue(ioNames, name);
        return noErr;
    default: return eventNotHandledErr;
    }
}

OSStatus PxWindowTitleView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    // Sent off first, so that the icon isn't given the title's answers.
    if (inIdentifier == kProxyElement)
        return GetProxyAttribute(inName, inAttributeID, ioEvent);
    // Gives the full title, not the shortened copy used for drawing.
    if (inIdentifier == kTitleElement && inAttributeID == kAXAttributeValue)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, CopyWindowTitle());
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxWindowTitleView::GetProxyAttribute(KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeRoleDescription:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue,
            Adopted(PxCopyAccessibilityRoleDescription(GetAccessibleRoleSelf(kProxyElement), nullptr)));
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
        // Icon and title are in the same window, so the question is passed on in the name of the
        // title element.
        return PxView::GetNamedAccessibleAttributeSelf(kTitleElement, inName, inAttributeID, ioEvent);
    case kAXAttributePosition: {
        PxPoint position {};
        // The icon's column starts at the view's own origin, so that point serves as its position
        // once it is made global.
        PX_PROPAGATE(LocalToGlobalPoint(GetBounds().origin, &position));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, position);
    }
    case kAXAttributeSize:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, PxSize { kProxySize, kProxySize });
    default: return PxView::GetNamedAccessibleAttributeSelf(kProxyElement, inName, inAttributeID, ioEvent);
    }
}
