// One button of a title bar: close, collapse, zoom or toolbar.

#include "Controls/Definitions/Frames/PxWindowButtonView.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Plexa/AccessibilityEvents.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/WindowFramesPrivate.h>
#include <Plexa/Windows.h>

namespace {

constexpr OSType kWindowButtonKind = 'wbut';
constexpr EventParamName kEventParamButtonKind = 'kind';
constexpr EventTypeSpec kEvents[] = { { kEventClassWindow, kEventWindowDirtyStateChanged } };

/// The further states of the close button's image.
enum : ThemeDrawState {
    kModifiedActive = 3,
    kModifiedPressed = 4,
    kModifiedInactive = 5,
};

struct ButtonKind {
    const char* name;
    ThemeImageID image;
    ThemeImageID metalImage;
    UInt32 event;
    UInt32 eventWithOptionKey;
};

constexpr ButtonKind kButtonKinds[] = {
    { "close", kThemeImageWindowCloseBox, kThemeImageWindowMetalCloseBox, kEventWindowClose, kEventWindowCloseAll },
    { "collapse", kThemeImageWindowCollapseBox, kThemeImageWindowMetalCollapseBox, kEventWindowCollapse,
        kEventWindowCollapseAll },
    { "zoom", kThemeImageWindowZoomBox, kThemeImageWindowMetalZoomBox, kEventWindowZoom, kEventWindowZoomAll },
    { "toolbar", kThemeImageWindowToolbarButton, kThemeImageWindowMetalToolbarButton, kEventWindowToolbarSwitchMode,
        kEventWindowToolbarSwitchMode },
};

ThemeDrawState ModifiedState(ThemeDrawState inState)
{
    switch (inState) {
    case kThemeStatePressed: return kModifiedPressed;
    case kThemeStateActive:
    case kThemeStateRollover: return kModifiedActive;
    default: return kModifiedInactive;
    }
}

ThemeImageSize ImageSizeFor(ControlSize inSize)
{
    switch (inSize) {
    case kControlSizeSmall: return kThemeImageSizeSmall;
    case kControlSizeMini: return kThemeImageSizeMini;
    default: return kThemeImageSizeNormal;
    }
}

}

KyStringRef PxWindowButtonView::GetClassID()
{
    return RegisteredClassID<PxWindowButtonView, PxView>(KYSTR("orvel.PxWindowButtonView"));
}

OSStatus PxWindowButtonView::Create(UInt32 inKind, ControlRef* outControl)
{
    PX_REQUIRE(inKind <= kPxWindowButtonToolbar, "InvalidKind", paramErr);
    return CreateFrameView(
        GetClassID(), outControl, [=](EventRef ioEvent) { SetParam(ioEvent, kEventParamButtonKind, inKind); });
}

OSStatus _PxWindowButtonViewCreate(UInt32 inKind, ControlRef* outControl)
try {
    return PxWindowButtonView::Create(inKind, outControl);
}
PX_CATCH(memFullErr)

PxWindowButtonView::PxWindowButtonView(PxObjectRef inRef)
    : PxView(inRef)
{
    RequestNotification(kOwningWindowChanged);
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
    SetAccessibilityActions(kAAPress);
}

OSStatus PxWindowButtonView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    UInt32 kind = 0;
    PX_TRY(ReadParam(inEvent, kEventParamButtonKind, kind), "ParameterMissing");
    PX_REQUIRE(kind <= kPxWindowButtonToolbar, "InvalidKind", paramErr);
    fKind = kind;
    WatchWindow(GetWindowRef());
    return noErr;
}

void PxWindowButtonView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    WatchWindow(inNew);
}

void PxWindowButtonView::WatchWindow(WindowRef inWindow)
{
    MoveHandlerToWindow(
        fHandlerRef, IsCloseButton() ? inWindow : nullptr, EventHandler, kEvents, this, KYSTR("PxWindowButtonView"));
}

OSStatus PxWindowButtonView::EventHandler(EventHandlerCallRef, EventRef, void* inView)
{
    static_cast<PxWindowButtonView*>(inView)->Invalidate();
    return eventNotHandledErr;
}

void PxWindowButtonView::SetMetal(bool inMetal)
{
    fMetal = inMetal;
    fOptimalSize.reset();
    Invalidate();
}

void PxWindowButtonView::SetRollover(bool inRollover)
{
    fRollover = inRollover;
    Invalidate();
}

ControlKind PxWindowButtonView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kWindowButtonKind };
}

OSStatus PxWindowButtonView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kWindowButtonMetalTag: return TakeAndSet<bool>(inSize, inData, [&](bool inOn) { SetMetal(inOn); });
    case kWindowButtonRolloverTag: return TakeAndSet<bool>(inSize, inData, [&](bool inOn) { SetRollover(inOn); });
    case kWindowButtonInPaletteTag: return TakeData(fInPalette, inSize, inData);
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

bool PxWindowButtonView::IsSizeAllowedSelf(ControlSize inSize)
{
    return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeMini;
}

bool PxWindowButtonView::IsCloseButton(UInt64 inIdentifier) const
{
    return fKind == kPxWindowButtonClose && inIdentifier == 0;
}

bool PxWindowButtonView::ShowsModified() const
{
    return IsCloseButton() && GetWindowRef() != nullptr && DoesWindowCloseBoxShowModified(GetWindowRef());
}

ThemeDrawState PxWindowButtonView::GetDrawState() const
{
    if (!IsEnabled())
        return kThemeStateInactive;
    if (GetSyntheticHilite() == kFramePartBody)
        return kThemeStatePressed;
    if (fRollover)
        return kThemeStateRollover;
    if (!IsActive())
        return kThemeStateInactive;
    return fInPalette ? ThemeDrawState { kThemeStateActive } : DrawStateOfWindow(GetWindowRef());
}

Ref<DwImageRef> PxWindowButtonView::CreateImage() const
{
    const ButtonKind& kind = kButtonKinds[fKind];
    const ThemeImageSize size = ImageSizeFor(GetSizeInternal());
    const ThemeDrawState state = ShowsModified() ? ModifiedState(GetDrawState()) : GetDrawState();
    return ThemeImage(fMetal && size == kThemeImageSizeNormal ? kind.metalImage : kind.image, size, state);
}

bool PxWindowButtonView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    if (!fOptimalSize)
        fOptimalSize = ScaledSize(SizeOfImage(CreateImage()), FrameScaleOfWindow(GetWindowRef()));
    *outSize = *fOptimalSize;
    StoreIfWanted(outBaseline, 0);
    return true;
}

void PxWindowButtonView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!PX_CHECK(inContext != NULL))
        return;
    if (const Ref<DwImageRef> image = CreateImage())
        DrawDwImageFlipped(inContext, GetBounds(), image);
}

ControlPartCode PxWindowButtonView::GetPartHitSelf(const PxPoint& inPoint)
{
    return PartIfInside(*this, inPoint);
}

bool PxWindowButtonView::GetClickActivationSelf(EventRef, ClickActivationResult* outResult)
{
    // Closing a modified window will ask a question, for which it should be in front.
    *outResult = ShowsModified() ? kActivateAndHandleClick : kDoNotActivateAndHandleClick;
    return true;
}

bool PxWindowButtonView::ControlHitSelf(ControlRef inControl, ControlPartCode, UInt32 inModifiers)
{
    PX_CHECK(inControl == GetControlRef());
    const ButtonKind& kind = kButtonKinds[fKind];
    SendWindowEvent((inModifiers & optionKey) != 0 ? kind.eventWithOptionKey : kind.event, inModifiers);
    return true;
}

OSStatus PxWindowButtonView::SendWindowEvent(UInt32 inKind, UInt32 inModifiers)
{
    NewEvent event(kEventClassWindow, inKind);
    event.With(kEventParamDirectObject, GetWindowRef()).With(kEventParamKeyModifiers, inModifiers);
    return event.Send(GetWindowEventTarget(GetWindowRef()));
}

KyStringRef PxWindowButtonView::GetAccessibleRoleSelf(UInt64)
{
    return KYSTR("AXButton");
}

KyStringRef PxWindowButtonView::GetAccessibleSubRoleSelf(UInt64)
{
    switch (fKind) {
    case kPxWindowButtonClose: return KYSTR("AXCloseButton");
    case kPxWindowButtonCollapse: return KYSTR("AXMinimizeButton");
    case kPxWindowButtonZoom: return KYSTR("AXZoomButton");
    default: return KYSTR("AXToolbarButton");
    }
}

OSStatus PxWindowButtonView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    if (IsCloseButton(inIdentifier))
        KyArrayAppendValue(ioNames, KYSTR("AXEdited"));
    return noErr;
}

OSStatus PxWindowButtonView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (IsCloseButton(inIdentifier) && inAttributeID == kAXAttributeEdited)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, ShowsModified());
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxWindowButtonView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    if (!IsCloseButton(inIdentifier) || inAttributeID != kAXAttributeEdited)
        return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = false;
    return noErr;
}

void PxWindowButtonView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxWindowButtonView");
        ioLog.WriteProperty("Kind", "%s", kButtonKinds[fKind].name);
    }
    PxView::PrintDebugInfo(ioLog);
}
