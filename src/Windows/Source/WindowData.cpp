// The window object's class, and how a window is put together and taken apart.

#include "Windows/Source/WindowData.h"

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/Tracking/MouseTracking.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Menu/WindowMenu.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Proxy/ProxyIcon.h"
#include "Windows/Source/ActiveWindowWatch.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/UserFocusWindow.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowCreation.h"
#include "Windows/Source/WindowLinks.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowListeners.h"
#include "Windows/Source/WindowPaint.h"

#include <Platform/Collections.h>
#include <Platform/Fonts.h>
#include <Platform/SketchaText.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/LauncherTiles.h>
#include <Plexa/Private/DragPrivate.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowPalettes.h>

PxObjectClassRef WindowData::sWindowDataClassRef = nullptr;

namespace {

constexpr EventTypeSpec kBaseClassEvents[] = {
    { kEventClassEventTarget, kEventTargetInstallStandardHandler },
    { kEventClassEventTarget, kEventTargetRemoveStandardHandler },
    { kEventClassWindow, kEventWindowInit },
    { kEventClassWindow, kEventWindowHitTest },
    { kEventClassWindow, kEventWindowGetRegion },
    { kEventClassWindow, kEventWindowPaint },
    { kEventClassWindow, kEventWindowShouldRecalcRegions },
    { kEventClassWindow, kEventWindowShown },
    { kEventClassWindow, kEventWindowHidden },
    { kEventClassWindow, kEventWindowBoundsChanged },
    { kEventClassWindow, kEventWindowCollapsed },
    { kEventClassWindow, kEventWindowExpanded },
};

UInt64 sLastSerial = 0;

PxWindowScaleMode ScaleModeFor(WindowAttributes inAttributes)
{
    if (PxGetScaleFactor() == 1.0f)
        return kPxWindowScaleModeUnscaled;
    if ((inAttributes & kWindowFrameworkScaledAttribute) != 0)
        return kPxWindowScaleModeFrameworkScaled;
    if ((inAttributes & kWindowApplicationScaledAttribute) != 0)
        return kPxWindowScaleModeApplicationScaled;
    return kPxWindowScaleModeMagnified;
}

/// Leaves the new port current.
CGrafPtr CreatePortAt(const Rect& inBounds)
{
    const CGrafPtr port = CreateNewPort();
    if (port != nullptr) {
        MovePortTo(inBounds.left, inBounds.top);
        PortSize(static_cast<SInt16>(RectWidth(inBounds)), static_cast<SInt16>(RectHeight(inBounds)));
    }
    return port;
}

void InsertBehind(WindowData* inWindow, WindowRef inBehind)
{
    if (inBehind == kFirstWindowOfClass) {
        InsertWindow(inWindow, AllOnes<WindowData*>(), inWindow->GetContext());
        return;
    }
    WindowData* behind = GetWindowData(inBehind);
    if (behind != nullptr) {
        PX_CHECK_MESSAGE(CheckWindowListPosition(GetWindowGroupOfClass(inWindow->GetClass()), &behind) == noErr, "",
            "NewWindow core: Application tried to order window behind a window not of the same class.");
    }
    InsertWindow(inWindow, behind, inWindow->GetContext());
}

OSStatus ProvideServerWindow(WindowData* inWindow, PlatformWindowRef inServerWindow, bool inHasRootView)
{
    if (static_cast<SInt32>(inServerWindow) > 0) {
        PX_TRY_AS(AttachPlatformWindow(inWindow, inServerWindow), "outStatus == 0 ", "CannotCreatePlatformWindow");
    } else if (!IsWindowBufferExternal(inWindow) && !inHasRootView) {
        Rect bounds {};
        PX_VERIFY_AS(GetWindowBounds(inWindow->GetWindowRef(), kWindowGlobalPortRgn, &bounds),
            "GetWindowBounds( GetWindowRef(), kWindowGlobalPortRgn, &bounds ) == 0 ");
        PX_TRY_AS(CreatePlatformWindow(inWindow, &bounds, kPlatformWindowNoAttributes), "err == 0 ",
            "CannotCreatePlatformWindow");
    }
    return noErr;
}

/// A window without its handlers would not answer its own clicks and close box: its creation fails instead.
OSStatus StartDefinitionAndHandlers(WindowData* inWindow)
{
    InitWindowDefinition(inWindow);
    if (!inWindow->IsBackedByView() && !inWindow->IsDesktopWindow() && inWindow->IsBuffered()
        && !IsWindowBufferExternal(inWindow) && !inWindow->HasFeature(kWindowIsOpaque))
        SetPlatformWindowOpacity(inWindow, false);
    CalculateWindowRegions(inWindow, false);

    PX_PROPAGATE(InstallBasicWindowHandler(inWindow->GetWindowRef()));
    return inWindow->HasStandardHandler() ? InstallStandardEventHandler(inWindow->GetEventTarget()) : noErr;
}

void HideAndAnnounceClosing(WindowData* inWindow)
{
    if (IsWindowBufferExternal(inWindow))
        inWindow->SetPlatformWindow(0);

    // The server window goes in a moment, so there is no need to order it out.
    inWindow->SetDwOrderingEnabled(false);
    ShowHide(inWindow->GetWindowRef(), false);
    inWindow->SetDwOrderingEnabled(true);

    NewEvent(kEventClassWindow, kEventWindowClosed)
        .With(kEventParamDirectObject, inWindow->GetWindowRef())
        .Send(inWindow->GetEventTarget(), kEventTargetSendToAllHandlers);
}

void EndModality(WindowRef inWindow)
{
    WindowModality modality = kWindowModalityNone;
    GetWindowModality(inWindow, &modality, nullptr);
    if (modality != kWindowModalityNone)
        SetWindowModality(inWindow, kWindowModalityNone, nullptr);
}

void LetGoOfGroupsAndDrawers(WindowData* inWindow)
{
    if (inWindow->GetOwnedGroups() != nullptr)
        PX_CHECK_AS(KySetGetCount(inWindow->GetOwnedGroups()) > 0, "KySetGetCount( fOwnedGroups ) > 0");
    for (const WindowGroupRef group : OwnedGroupsOf(inWindow))
        SetWindowGroupOwner(group, nullptr);

    if (const Ref<KyMutableSetRef> drawers = Adopted(inWindow->GetDrawers())) {
        PX_CHECK_AS(KySetGetCount(drawers) == 0, "KySetGetCount( fDrawers ) == 0");
        inWindow->SetDrawers(nullptr);
    }
}

/// Takes a window out of its group and the list, and out of the context's note of the active window, by steps that ask
/// for no memory. A teardown that memory ran out for half way leaves these undone, and the window must not outlive
/// them: a walk of the list would go on through what is gone.
void LeaveGroupAndList(WindowData* inWindow)
{
    if (WindowGroupData* group = GroupOfWindow(inWindow)) {
        inWindow->SetGroup(nullptr);
        ForgetWindowOfGroup(group, inWindow);
    }
    WindowContext* const context = inWindow->GetContext();
    if (context == nullptr)
        return;
    RemoveWindowFromList(inWindow, context);
    if (context->GetActiveWindow() == inWindow)
        context->SetActiveWindow(nullptr);
}

void DisposeOwnPalette(WindowData* inWindow)
{
    const PaletteHandle palette = inWindow->GetHasPalette() ? WhatPal(inWindow->GetWindowRef()) : nullptr;
    if (palette != nullptr && ((*palette)->pmDataFields[kPaletteFlagsField] & kPaletteDisposeWithWindowFlag) != 0)
        DisposePalette(palette);
}

}

WindowContext* GetCurrentWindowContext()
{
    static Immortal<WindowContext> sContext;
    return &*sContext;
}

WindowData* GetWindowData(WindowRef inWindow)
{
    if (inWindow == nullptr)
        return nullptr;
    PxObject* const object = PxObject::Find(inWindow);
    PX_REQUIRE_AS(object != nullptr, "PxObject::IsRefValid( windowRef )", "NotValidPxObject", nullptr);
    auto* const data = object->AsWindow();
    PX_CHECK_AS(data != nullptr, "object->IsOfClassRef( WindowData::sWindowDataClassRef )", "NotWindowData");
    return data;
}

WindowData* GetWindowDataQuietly(WindowRef inWindow)
{
    PxObject* const object = PxObject::Find(inWindow);
    return object != nullptr ? object->AsWindow() : nullptr;
}

Boolean IsValidWindowPtr(WindowRef inWindow)
try {
    return GetWindowDataQuietly(inWindow) != nullptr;
}
PX_CATCH(false)

KyStringRef WindowData::GetClassID()
{
    const KyStringRef classID = KYSTR("orvel.plexa.window");
    if (sWindowDataClassRef == nullptr)
        sWindowDataClassRef = PxObject::RegisterSubclass(classID, ConstructObject<WindowData>);
    return classID;
}

PxObjectClassRef WindowData::RegisterSubclass(KyStringRef inClassID, Factory inFactory)
{
    return PxObject::RegisterSubclass(inClassID, inFactory, GetClassID());
}

WindowData::WindowData(PxObjectRef inObjectRef)
    : PxObject(inObjectRef)
    , fSerial(++sLastSerial)
{
    SetEventTargetHandlerHooks(GetEventTarget(), nullptr, nullptr, GetNextTarget, this);
    NoteHandlerInstalled(InstallToolboxHandler(GetEventTarget(), BaseHandler, kBaseClassEvents, this));
}

void WindowData::NoteHandlerInstalled(OSStatus inStatus)
{
    if (fHandlersStatus == noErr)
        fHandlersStatus = inStatus;
}

OSStatus WindowData::Initialize(EventRef inEvent)
{
    // A constructor cannot fail: a handler of a class level that memory was too short for fails the window here.
    PX_PROPAGATE(fHandlersStatus);
    WindowClass windowClass = 0;
    WindowAttributes attributes = 0;
    Rect bounds {};
    PX_TRY_AS(ReadParam(inEvent, kEventParamNewWindowClass, typeWindowClass, windowClass), "result == 0 ",
        "ParameterMissing");
    PX_TRY_AS(ReadParam(inEvent, kEventParamNewWindowAttributes, typeWindowAttributes, attributes), "result == 0 ",
        "ParameterMissing");
    PX_TRY_AS(ReadParam(inEvent, kEventParamBounds, bounds), "result == 0 ", "ParameterMissing");

    return FinishConstruction(windowClass, attributes, &bounds,
        static_cast<ConstStr255Param>(GetParamOrZero<void*>(inEvent, kEventParamNewWindowTitle)),
        GetParam<PlatformWindowRef>(inEvent, kEventParamNewWindowServerWindow, typeVoidPtr).value_or(0),
        GetParam<WindowRef>(inEvent, kEventParamWindowRef).value_or(kFirstWindowOfClass),
        GetParamOrZero<ControlRef>(inEvent, kEventParamNewWindowRootView));
}

// After a failure the object model runs Destruct and the destructor, which release whatever has been acquired.
OSStatus WindowData::FinishConstruction(WindowClass inClass, WindowAttributes inAttributes, const Rect* inBounds,
    ConstStr255Param inTitle, PlatformWindowRef inServerWindow, WindowRef inBehind, ControlRef inRootView)
{
    PX_REQUIRE_AS(ValidWindowClass(inClass), "ValidWindowClass( windowClass )", nullptr, errUnrecognizedWindowClass);
    const SavedPort savedPort;

    AdjustAttributes(inClass, &inAttributes);
    TakeDefaultsOfClass(inClass, inAttributes);
    if (HasAttribute(kWindowHideOnFullScreenAttribute))
        InstallMenuBarListeners();
    fBufferingOptions = kWindowBufferPersistent | (inServerWindow != 0 ? UInt32 { kWindowBufferExternal } : 0);
    PX_PROPAGATE(CreatePorts(*inBounds));
    PX_PROPAGATE(CreateRegions());

    SetEventTargetDebugName(
        GetEventTarget(), FormatString(KYSTR("window 0x%lX"), reinterpret_cast<unsigned long>(GetWindowRef())));
    // Nothing that can throw comes between joining the list and being finalized: Destruct takes only a finalized
    // window out of the list.
    fContext = GetCurrentWindowContext();
    InsertBehind(this, inBehind);
    fPlatformWindow = inServerWindow != kNoExternalWindow ? inServerWindow : 0;
    if (inClass <= kMovableModalWindowClass)
        SetWindowModality(GetWindowRef(), kWindowModalityAppModal, nullptr);
    SetFinalized(true);

    PX_PROPAGATE(ProvideServerWindow(this, inServerWindow, inRootView != nullptr));
    if (inRootView != nullptr)
        PX_PROPAGATE(AdoptRootView(inRootView, *inBounds, inTitle));
    PX_PROPAGATE(StartDefinitionAndHandlers(this));
    // The server window is made at the content's size, and the frame that the definition adds may take it past.
    PX_REQUIRE(CanServerHoldWindow(this, ToPxRect(StructureBoundsOf(GetWindowRef())).size),
        "FinishConstruction_TooLarge", memFullErr);
    return noErr;
}

void WindowData::TakeDefaultsOfClass(WindowClass inClass, WindowAttributes inAttributes)
{
    fClass = inClass;
    fAttributes = inAttributes;
    fScaleMode = ScaleModeFor(inAttributes);
    fScope = ScopeFromClass(inClass);
    ShadowFromClass(inClass, &fShadowStyle, &fShadowWeight);
    fAvailability = AvailabilityFromClass(inClass);
    // A registered definition has its id by now, and needs the variant in it.
    if (SInt16 procID = 0;
        fDefProcID == 0 && MapClassAndAttributesToDefProc(inClass, inAttributes, kUnknownProcID, &procID))
        fDefProcID = procID;

    fMinResizeLimits = kPxSizeDefaultMinResizeLimit;
    fMaxResizeLimits = kPxSizeDefaultMaxResizeLimit;
    fWindowKind = kApplicationWindowKind;
    SetTitle(KYSTR(""));
    SetModified(true);
    SetSupportsFeatures(true);
    SetBuffered(true);
    SetDwOrderingEnabled(true);
}

OSStatus WindowData::CreatePorts(const Rect& inBounds)
{
    fGrafPort = CreatePortAt(inBounds);
    PX_REQUIRE(fGrafPort != NULL, "FailedToOpenPort", memFullErr);
    fStructurePort = CreatePortAt(inBounds);
    PX_REQUIRE(fStructurePort != NULL, "FailedToOpenStructPort", memFullErr);
    SetPort(fGrafPort);
    TextFont(kApplicationFontFamily);
    return noErr;
}

OSStatus WindowData::CreateRegions()
{
    fStructureRegion = NewRgn();
    PX_REQUIRE_AS(fStructureRegion != nullptr, "structureRgn != NULL", "CannotAllocateStructureRegion", memFullErr);
    fContentRegion = NewRgn();
    PX_REQUIRE_AS(fContentRegion != nullptr, "contentRgn != NULL", "CannotAllocateContentRegion", memFullErr);
    fServerClipRegion = NewRgn();
    PX_REQUIRE_AS(fServerClipRegion != nullptr, "serverRgn != NULL", "CannotAllocateServerRegion", memFullErr);
    fUpdateRegion = NewRgn();
    PX_REQUIRE_AS(fUpdateRegion != nullptr, "updateRgn != NULL", "CannotAllocateUpdateRegion", memFullErr);
    return noErr;
}

PxSize WindowData::PlaceAroundContent(const Rect& inContent, const Rect& inMetrics)
{
    fFrameMetrics = inMetrics;
    fGlobalTopLeft = ToPxPoint(MakePoint(inContent.left - inMetrics.left, inContent.top - inMetrics.top));
    return { static_cast<float>(RectWidth(inContent) + inMetrics.left + inMetrics.right),
        static_cast<float>(RectHeight(inContent) + inMetrics.top + inMetrics.bottom) };
}

OSStatus WindowData::AdoptRootView(ControlRef inRootView, const Rect& inBounds, ConstStr255Param inTitle)
{
    fFeatures |= kWindowIsOpaque;
    fStructureControl = PxView::FindPxView(inRootView);
    PX_REQUIRE(fStructureControl != NULL, "CantGetRootView", paramErr);
    SetBackedByView(true);
    SetControlData(inRootView, kControlNoPart, kFrameViewAttributesTag, sizeof(fAttributes), &fAttributes);
    SetControlData(inRootView, kControlNoPart, kFrameViewTitleTag, sizeof(inTitle), &inTitle);

    const Rect metrics = GetFrameMetricsFromView();
    const PxSize structure = PlaceAroundContent(inBounds, metrics);
    PX_REQUIRE(CanServerHoldWindow(this, structure), "AdoptRootView_TooLarge", memFullErr);
    PxRect frame = fStructureControl->GetFrame();
    if (fPlatformWindow == 0) {
        const Rect serverBounds = ToSkRect({ fGlobalTopLeft, frame.size });
        PX_TRY_AS(CreatePlatformWindow(this, &serverBounds, kPlatformWindowNoAttributes), "err == 0 ",
            "CannotCreatePlatformWindow");
    }

    frame.size = structure;
    fStructureControl->SetFrame(frame);
    fStructureControl->SetWindowRef(GetWindowRef());
    // A frame that the application scales learns its scale from its window, and is wider there.
    if (const Rect scaled = GetFrameMetricsFromView(); scaled != metrics) {
        frame.size = PlaceAroundContent(inBounds, scaled);
        fStructureControl->SetFrame(frame);
    }
    if (IsComposited())
        fStructureControl->SetPendingVisible();
    else
        fStructureControl->Show(true);
    return noErr;
}

OSStatus WindowData::Destruct()
{
    if (!IsFinalized())
        return PxObject::Destruct();

    const WindowRef window = GetWindowRef();
    const ActiveWindowWatch active(this);
    HideAndAnnounceClosing(this);
    _RemoveDragHandlersFromWindow(window);
    EndModality(window);
    {
        const SavedPort savedPort(fStructurePort);
        DisposeWindowDefinition(this);
        LetGoOfGroupsAndDrawers(this);
        PX_VERIFY_AS(RemoveWindowFromGroup(window), "RemoveWindowFromGroup( GetWindowRef() ) == 0 ");
        RemoveWindowFromList(this, fContext);

        // A handler of the closing may have activated the window again.
        if (fContext->GetActiveWindow() == this)
            fContext->SetActiveWindow(nullptr);
        if (active.NeedsSuccessor())
            AdjustToNewWindowActivation(nullptr, fContext, nullptr, nullptr);
        // Whoever is active now, the windows from the front through it are put back in step with the list.
        if (const WindowData* nowActive = fContext->GetActiveWindow())
            _ReorderWindowsTogether(kFirstWindowOfClass, nowActive->GetWindowRef());
    }
    return PxObject::Destruct();
}

WindowData::~WindowData()
{
    LeaveGroupAndList(this);
    SetTearingDown(true);
    if (IsFinalized())
        ReleaseViews();
    DisposeOwnPalette(this);
    ForgetPendingEvents();
    ForgetUserFocusWindow(GetWindowRef());
    RemoveWindowFromWindowMenu(this);
    SetWindowQuayloTileMenu(GetWindowRef(), nullptr);

    RemoveWindowContentPattern(this, false);
    if (fWindowPic != nullptr)
        KillPicture(fWindowPic);
    for (RgnHandle* region : { &fStructureRegion, &fContentRegion, &fServerClipRegion, &fUpdateRegion })
        OwnedRegion(std::exchange(*region, nullptr)).Reset();
    if (HasAttribute(kWindowHideOnFullScreenAttribute))
        RemoveMenuBarListeners();

    DisposePortsAndServerWindow();
    RemoveAnyExistingProxyIcon(this);
    DisposeCollection(fCollection);
}

void WindowData::ReleaseViews()
{
    const WindowRef window = GetWindowRef();
    _ClearKeyboardFocusWithExtremePrejudice(window);
    _PxViewClearFocusConstraintForWindow(window);
    SetWindowDefaultButton(window, nullptr);
    SetWindowCancelButton(window, nullptr);

    if (fStructureControl != nullptr) {
        // A root that somebody else holds too must not go on naming this window.
        if (fStructureControl->GetRetainCount() > 1)
            fStructureControl->SetWindowRef(nullptr);
        fContentControl = ViewWatch();
        fStructureControl->Release();
        fStructureControl = nullptr;
    }
    fToolbar.Reset();
    DisposeAllMouseTrackingRegionsInWindow(window);
}

void WindowData::ForgetPendingEvents()
{
    for (EventRef* stored : { &fUpdateEvent, &fActivateEvent, &fDeactivateEvent }) {
        const Ref<EventRef> event = Adopted(std::exchange(*stored, nullptr));
        if (event != nullptr && IsEventInQueue(GetEventQueue(), event))
            RemoveEventFromQueue(GetEventQueue(), event);
    }

    WindowContext* const context = GetCurrentWindowContext();
    if (const EventRef changed = context->GetActiveWindowChangedEvent(false)) {
        if (context->GetPrevActiveWindow() == this) {
            SetParam(changed, kEventParamPreviousWindow, WindowRef {});
            context->SetPrevActiveWindow(nullptr);
        }
        PX_CHECK_AS(
            GetParamOrZero<WindowRef>(changed, kEventParamCurrentWindow) != GetWindowRef(), "windowParam != window");
    }
}

void WindowData::DisposePortsAndServerWindow()
{
    fDwContext.Reset();
    if (!IsWindowBufferExternal(this) && fPlatformWindow != 0)
        DisposePlatformWindow(this);

    for (CGrafPtr* stored : { &fGrafPort, &fStructurePort }) {
        const Owned<CGrafPtr, DisposePort> port(std::exchange(*stored, nullptr));
        if (port != nullptr && port == GetSkGlobalsThePort())
            SetPort(GetDesktopPort());
    }
}
