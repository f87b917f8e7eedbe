// Making a window by class and attributes or from a definition, and counting the references to it.

#include "Windows/Source/WindowCreation.h"

#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewWatch.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxObjectClass.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/MinimalDefinition.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowOrder.h>

namespace {

using RootViewMaker = OSStatus (*)(ControlRef* outView);

// Binds a view creator and its one fixed argument into a function that fits RootViewMaker. Both
// are template arguments, so each pairing is a plain function whose address a Recipe can hold
// without any state.
template<auto Create, auto Argument>
OSStatus MakeView(ControlRef* outView)
{
    return Create(Argument, outView);
}

/// What a definition id is built from. Without a definition, the window class itself serves.
struct Recipe {
    // Empty means that the window is made from WindowData's own class, as ClassIDOfRecipe does for
    // a frameless window without compositing.
    std::optional<StandardDefinition> definition;
    // Null when the definition draws without a root view.
    RootViewMaker makeRootView = nullptr;
};

// Ids with a meaning of their own are matched first; the titled families are then matched by
// resource, so that all their variants share one recipe. Id 1031, for example, is no case of the
// first switch and reaches the document frame as resource 64.
Recipe RecipeFor(SInt16 inProcID, WindowAttributes inAttributes)
{
    using enum StandardDefinition;
    // For ids that have two forms: a compositing window is built around a view, any other uses the
    // older definition given as the alternative.
    const auto viewIfCompositing = [&](RootViewMaker inMaker, std::optional<StandardDefinition> inOtherwise) {
        return (inAttributes & kWindowCompositingAttribute) != 0 ? Recipe { kPxViewWrapperDef, inMaker }
                                                                 : Recipe { inOtherwise };
    };
    switch (inProcID) {
    case kWindowPlainDialogProc:
    case kWindowSimpleFrameProc:
        return viewIfCompositing(MakeView<CreatePlainWindowView, kPlainWindowViewFramed>, kPlainDialogDef);
    case kWindowShadowDialogProc: return { kAltPlainDialogDef };
    case kWindowModalDialogProc: return { kModalDialogDef };
    case kWindowMovableModalDialogProc:
    case kWindowMovableAlertProc:
    case kWindowMovableModalGrowProc: return { kPxViewWrapperDef, MakeView<CreateWindowFrameView, kModalFrameType> };
    case kWindowAlertProc: return { kModalAlertDef };
    case kWindowSheetProc:
    case kWindowSheetAlertProc: return { kPxViewWrapperDef, CreateSheetWindowView };
    case kWindowSimpleProc:
        return viewIfCompositing(MakeView<CreatePlainWindowView, kPlainWindowViewFrameless>, kSimpleFrameDef);
    case kWindowOverlayProc:
        return viewIfCompositing(MakeView<CreatePlainWindowView, kPlainWindowViewTransparent>, kOverlayWindowDef);
    // No view is made here even for a compositing window.
    case kWindowSelectionProc: return { kSelectionWindowDef };
    case kWindowFramelessProc:
        return viewIfCompositing(MakeView<CreatePlainWindowView, kPlainWindowViewTransparent>, std::nullopt);
    // Unlike the other recipes with a view, the drawer keeps a definition of its own instead of
    // the view wrapper.
    case kWindowDrawerProc: return { kDrawerWindowDef, CreateDrawerFrameView };
    case kWindowMenuProc: return viewIfCompositing(MakeView<CreateMenuWindowView, nullptr>, kSimpleFrameDef);
    case kWindowMenuBarProc: return { kPxViewWrapperDef, CreateMenuBarFrameView };
    case kWindowTearOffMenuProc: return { kPxViewWrapperDef, MakeView<CreateWindowFrameView, kUtilityFrameType> };
    }
    // The attributes that set the variants apart are not needed here, because the construction
    // event carries them to the window.
    switch (ProcIDToResourceID(inProcID)) {
    case kDocumentDefinitionResID: return { kPxViewWrapperDef, MakeView<CreateWindowFrameView, kDocumentFrameType> };
    case kFloatingDefinitionResID: return { kPxViewWrapperDef, MakeView<CreateWindowFrameView, kUtilityFrameType> };
    case kSideFloatingDefinitionResID:
        return { kPxViewWrapperDef, MakeView<CreateWindowFrameView, kSideUtilityFrameType> };
    // Every other id is taken to belong to a definition registered by resource id, which UseProcID
    // looks up.
    default: return { kClassicWDEFAdapter };
    }
}

// A maker's failure is checked but not returned. Callers see only the view, which is null when the
// recipe has no maker.
ControlRef MakeRootView(const Recipe& inRecipe)
{
    ControlRef view = nullptr;
    if (inRecipe.makeRootView != nullptr)
        PX_VERIFY(inRecipe.makeRootView(&view));
    return view;
}

// The identifier names the class of the standard definition, or the plain window class when the
// recipe has none.
KyStringRef ClassIDOfRecipe(const Recipe& inRecipe)
{
    return inRecipe.definition ? GetStandardDefinitionClassID(*inRecipe.definition) : WindowData::GetClassID();
}

// One adapter class serves all classic definitions, so the event has to carry the spec that says
// which of them this window uses.
KyStringRef UseClassicAdapter(const WindowDefSpec& inSpec, EventRef ioEvent)
{
    SetParam(ioEvent, kEventParamNewWindowDefSpec, typeWindowDefSpec, inSpec);
    return GetStandardDefinitionClassID(StandardDefinition::kClassicWDEFAdapter);
}

KyStringRef UseObjectClass(PxObjectClassRef inClassRef)
{
    // An unregistered reference yields null, which CreateWindowObject turns into its status for a
    // missing class.
    PxObjectClass* const objectClass = PxObjectClass::FindRegisteredRef(inClassRef);
    if (objectClass == nullptr)
        return nullptr;
    // A class that does not yet descend from the window class is made to, and this changes the
    // registered class itself and not just this window. Otherwise the later MakesWindows test
    // would refuse it.
    if (!objectClass->IsOfClass(WindowData::GetClassID()))
        objectClass->MakeSubclassOf(WindowData::GetClassID());
    return objectClass->GetClassID();
}

KyStringRef UseProcID(const WindowDefSpec& inSpec, WindowAttributes inAttributes, EventRef ioEvent)
{
    const Recipe recipe = RecipeFor(inSpec.u.procID, inAttributes);
    // The recipe only says that the id is not one of the standard ones. What it stands for depends
    // on what is registered for its resource, and with nothing registered there is no class to
    // make the window from.
    if (recipe.definition == StandardDefinition::kClassicWDEFAdapter) {
        WindowDefSpec registered {};
        if (!GetWindowDefSpec(ProcIDToResourceID(inSpec.u.procID), &registered))
            return nullptr;
        // The adapter receives the original spec, whose id still holds the variant in its low four
        // bits; the registered spec is looked up by resource alone.
        return registered.defType == kWindowDefObjectClass ? UseObjectClass(registered.u.classRef)
                                                           : UseClassicAdapter(inSpec, ioEvent);
    }
    // The view travels in the construction event. Until a window has taken it, it belongs to this
    // creation, and ConstructWindow releases it on failure.
    if (const ControlRef rootView = MakeRootView(recipe))
        SetParam(ioEvent, kEventParamNewWindowRootView, rootView);
    return ClassIDOfRecipe(recipe);
}

/// Also puts into the construction event what that class needs.
KyStringRef GetAppropriateWindowObjectClassID(
    const WindowDefSpec& inSpec, WindowAttributes inAttributes, EventRef ioEvent)
{
    // Each branch yields a class identifier, or null when there is no class for the spec, and
    // leaves the event complete for that class. It has to run before the event is used to create
    // the object.
    switch (inSpec.defType) {
    case kWindowDefProcPtr: return UseClassicAdapter(inSpec, ioEvent);
    case kWindowDefObjectClass: return UseObjectClass(inSpec.u.classRef);
    case kWindowDefProcID: return UseProcID(inSpec, inAttributes, ioEvent);
    case kWindowDefRootView:
        SetParam(ioEvent, kEventParamNewWindowRootView, inSpec.u.rootView);
        return ClassIDOfRecipe({ StandardDefinition::kPxViewWrapperDef });
    default: return nullptr;
    }
}

/// Whether the class registered under the identifier makes window objects; another may hold it.
bool MakesWindows(KyStringRef inClassID)
{
    const PxObjectClass* const objectClass = PxObjectClass::Lookup(inClassID, true);
    return objectClass != nullptr && objectClass->IsOfClass(WindowData::GetClassID());
}

/// Whether the definition is one of the library's own, whose class is named and registered at its first use: the
/// class can then be missing only because memory was too short for that.
bool IsOwnDefinition(const WindowDefSpec& inSpec, WindowAttributes inAttributes)
{
    switch (inSpec.defType) {
    case kWindowDefProcPtr:
    case kWindowDefRootView: return true;
    case kWindowDefProcID:
        // An id that goes to the adapter depends on a registration, so a missing class says
        // nothing about memory there.
        return RecipeFor(inSpec.u.procID, inAttributes).definition != StandardDefinition::kClassicWDEFAdapter;
    default: return false;
    }
}

/// `inNoClassStatus` is what a class that is not registered answers.
OSStatus CreateWindowObject(KyStringRef inClassID, EventRef inEvent, PxObjectRef* outObject, OSStatus inNoClassStatus)
{
    // Null and unregistered identifiers get the caller's status, since only the caller knows
    // whether short memory explains them. An identifier held by a class that makes no windows is
    // an internal error whichever definition was asked for.
    PX_REQUIRE_AS(inClassID != nullptr, "classID != NULL", "CantDetermineObjectClass", inNoClassStatus);
    PX_REQUIRE_AS(PxObjectClass::Lookup(inClassID, true) != nullptr, "MakesWindows(inClassID)",
        "CantDetermineObjectClass", inNoClassStatus);
    // Another class may hold the identifier.
    PX_REQUIRE(MakesWindows(inClassID), "CantDetermineObjectClass", windowManagerInternalErr);
    return PX_VERIFY_AS(PxObjectCreate(inClassID, inEvent, outObject), "outStatus == 0 ", "CantCreateWindow");
}

// An empty title counts as none: the event then has no title parameter, and NewWindowCommon does
// not call SetWTitle.
bool HasTitle(const NewWindowRequest& inRequest)
{
    return inRequest.title != nullptr && inRequest.title[0] != 0;
}

// Packs the parts of the request that do not depend on the definition. The definition spec or the
// root view is added afterwards by GetAppropriateWindowObjectClassID, so the event is not complete
// when it leaves here.
OSStatus CreateWindowConstructEvent(const NewWindowRequest& inRequest, EventRef* outEvent)
{
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    PX_TRY_AS(event.Status(), "result == 0 ", "CantCreateEvent");
    event.With(kEventParamNewWindowClass, typeWindowClass, inRequest.windowClass)
        .With(kEventParamNewWindowAttributes, typeWindowAttributes, inRequest.attributes)
        .WithIf(HasTitle(inRequest), kEventParamNewWindowTitle, typeVoidPtr, inRequest.title)
        .With(kEventParamBounds, inRequest.bounds)
        .With(kEventParamWindowRef, inRequest.behind)
        .With(kEventParamNewWindowServerWindow, typeVoidPtr, inRequest.serverWindow);
    return PX_VERIFY_AS(event.HandOver(outEvent), "result == 0 ", "CantSetParameter");
}

// Builds the event, picks the class, creates the object and then settles who owns the root view. A
// view made here for a definition id is released when creation fails, while a view lent by the
// caller is left with the caller.
OSStatus ConstructWindow(const NewWindowRequest& inRequest, WindowData** outWindow)
{
    Ref<EventRef> event;
    PX_TRY_AS(CreateWindowConstructEvent(inRequest, event.Out()), "outStatus == 0 ", "CantCreateEvent");
    // Has to come before the root view is read from the event, because this call is what puts it
    // there.
    const KyStringRef classID = GetAppropriateWindowObjectClassID(inRequest.defSpec, inRequest.attributes, event);
    const OSStatus noClassStatus =
        IsOwnDefinition(inRequest.defSpec, inRequest.attributes) ? memFullErr : windowManagerInternalErr;

    // Read back from the event, so one variable covers a view made from a recipe and one given by
    // the caller. It is a watch because a failed creation may already have destroyed the view.
    const ViewWatch rootView(PxView::FindPxView(GetParamOrZero<ControlRef>(event, kEventParamNewWindowRootView)));
    // A root view that the caller gives becomes the window's only with the window: one that fails after taking it
    // lets go of it, and the caller's reference is made again, or the caller would hold a view that is gone.
    const bool isLent = rootView.Get() != nullptr && inRequest.defSpec.defType == kWindowDefRootView;
    // Counted before the extra reference is taken, so that the count after a failure shows whether
    // the window had let go of one. With a count of 1 the view stands at 2 during creation.
    const KyIndex given = isLent ? rootView.Get()->GetRetainCount() : 0;
    if (isLent)
        rootView.Get()->Retain();
    PxObjectRef object = nullptr;
    const OSStatus status = CreateWindowObject(classID, event, &object, noClassStatus);
    if (status == noErr)
        *outWindow = FindObject<WindowData>(object);
    else if (rootView.Get() != nullptr && inRequest.defSpec.defType == kWindowDefProcID)
        rootView.Get()->Release();
    // Take a caller's count of 1, raised to 2. On success the extra reference is dropped and the
    // window keeps the one it was given. After a failure that never took the view, 2 is greater
    // than 1 and the extra one is dropped. After a failure that took and released it the count is
    // 1, so the extra reference stays as the caller's.
    if (isLent && (status == noErr || rootView.Get()->GetRetainCount() > given))
        rootView.Get()->Release();
    return status;
}

// The shared path of CreateNewWindow and CreateCustomWindow. A null spec means that the definition
// is chosen by class and attributes; a given spec is used as it is, apart from classic ids.
OSStatus CreateNewWindowInternal(const WindowDefSpec* inSpec, WindowClass inClass, WindowAttributes inAttributes,
    const Rect* inBounds, WindowRef* outWindow)
{
    PX_REQUIRE_AS(outWindow != nullptr, "outWindow != nil", "exception_CreateWindow_nilOutWindow", paramErr);
    *outWindow = nullptr;
    PX_REQUIRE_AS(inBounds != nullptr, "bounds != nil", "exception_CreateWindow_nilBounds", paramErr);
    PX_REQUIRE_AS(ValidWindowClass(inClass), "ValidWindowClass( windowClass )", "exception_CreateWindow_BadWindowClass",
        errUnrecognizedWindowClass);

    // The retired attribute goes before the lookup below, where for most classes it would be
    // decisive and leave the request without a matching row.
    NewWindowRequest request { inClass, inAttributes & ~kWindowRetiredAttribute,
        inSpec != nullptr ? *inSpec : DefSpecForProcID(kUnknownProcID), *inBounds };
    if (inSpec == nullptr) {
        // The id is written straight into the request. Failure means that the class has no row for
        // this mix of attributes, hence the error about attributes and not about the class.
        PX_REQUIRE_AS(
            MapClassAndAttributesToDefProc(inClass, request.attributes, kUnknownProcID, &request.defSpec.u.procID),
            "MapClassAndAttributesToDefProc( windowClass, attributes, kUnknownProcID, &defProc )",
            "exception_CreateWindow_BadWindowAttributes", errUnsupportedWindowAttributesForClass);
    } else if (inSpec->defType == kWindowDefProcID) {
        // RecipeFor knows only the newer ids. Left alone, id 0 would have resource 0 and go to the
        // classic adapter; as 1025 it gets the document frame view.
        MapClassicProcID(&request.defSpec.u.procID);
    }
    // Applies to any empty rectangle, not just one of zero by zero: 0 wide and 50 high also
    // becomes 1 by 1. The top left corner stays where it was.
    if (EmptyRect(inBounds) && ShouldHackZeroZeroWindowsToOneOne())
        request.bounds = MakeRect(inBounds->left, inBounds->top, inBounds->left + 1, inBounds->top + 1);

    WindowData* data = nullptr;
    PX_TRY_AS(NewWindowCommon(request, &data), "outStatus == 0 ", "exception_CreateWindow_CannotCreateWindow");
    data->SetCreatedWithCreateWindow(true);
    *outWindow = data->GetWindowRef();
    return noErr;
}

/// A window takes the view that it is built around for its own: one that a parent or another window holds would be
/// released from under it.
bool IsFreeView(ControlRef inView)
{
    // A null reference, or one that is not a view, has no view object and so counts as not free.
    const PxView* const view = PxView::FindPxView(inView);
    return view != nullptr && view->GetParentPane() == nullptr && view->GetWindowRef() == nullptr;
}

WindowAttributes AttributesImpliedByProcID(SInt16 inProcID)
{
    // Only the odd variants of the floating definitions are listed.
    const SInt16 resourceID = ProcIDToResourceID(inProcID);
    // Setting the lowest bit turns an even id into the listed one above it, so 1058 is looked up
    // as 1059, a floating window with a grow box. Odd ids stay as they are.
    if (resourceID == kFloatingDefinitionResID || resourceID == kSideFloatingDefinitionResID)
        inProcID |= 1;
    WindowClass windowClass = 0;
    WindowAttributes attributes = kWindowNoAttributes;
    // The result and the class are not used: an unknown id leaves no attributes, and the caller of
    // CreateCustomWindow names the class.
    MapDefProcToClassAndAttributes(inProcID, &windowClass, &attributes);
    return attributes;
}

}

// Makes the view that a window of this class and these attributes would be built around, without
// making the window. Null when no definition fits or when the recipe has no view.
ControlRef CreateRootViewFromClassID(WindowClass inClass, WindowAttributes inAttributes)
{
    SInt16 procID = kUnknownProcID;
    PX_REQUIRE_AS(MapClassAndAttributesToDefProc(inClass, inAttributes, kUnknownProcID, &procID),
        "MapClassAndAttributesToDefProc( winClass, attributes, kUnknownProcID, &procID )",
        "CreateRootViewFromClassID_CantMapClassAndAttributesToDefProc", nullptr);
    // A frameless window gets no view here even when it is compositing, although its recipe has
    // one for that case.
    return procID != kWindowFramelessProc ? MakeRootView(RecipeFor(procID, inAttributes)) : nullptr;
}

// Constructs the window, puts it in its group, sets title, reference constant and position, and
// shows it last, so that it appears with its final state. The caller's pointer is set only after
// showing, and stays untouched when construction or showing fails.
OSStatus NewWindowCommon(const NewWindowRequest& inRequest, WindowData** outWindow)
{
    // Noted before construction, since the activation step at the end needs the window that was
    // active beforehand. It is watched because that window may go away in the meantime, and it is
    // not looked up for a window that stays hidden.
    const WindowWatch previouslyActive(inRequest.visible ? GetWindowData(ActiveNonFloatingWindow()) : nullptr);
    WindowData* data = nullptr;
    PX_PROPAGATE(ConstructWindow(inRequest, &data));
    const WindowRef window = data->GetWindowRef();
    const WindowDefSpec& spec = inRequest.defSpec;
    // A new window starts as a document definition; only the document definition ids confirm it, and nothing here
    // takes it away.
    if (spec.defType == kWindowDefProcID && ProcIDToResourceID(spec.u.procID) == kDocumentDefinitionResID)
        data->SetDocumentDefProc(true);
    // True only for a window built around a view from the caller; custom procedures and object
    // classes do not count.
    data->SetCustomWindow(spec.defType == kWindowDefRootView);

    // A failure is reported but does not end the creation.
    PX_VERIFY_AS(
        SetWindowGroup(window, GetWindowGroupOfClass(inRequest.windowClass)), "SetWindowGroup( window, group ) == 0 ");
    if (HasTitle(inRequest))
        SetWTitle(window, inRequest.title);
    SetWRefCon(window, inRequest.refCon);
    // The status is not used, so a window that cannot be placed is still created.
    if (const auto position = inRequest.position)
        AutoPositionWindow(window, position->ScreenControl(), position->Horizontal(), position->Vertical());

    // Showing a window can run handlers that dispose of it. From here on the data pointer may be
    // used only after the watch has been asked.
    const WindowWatch watch(data);
    if (inRequest.visible) {
        // A window that memory kept from showing is not the window that was asked for.
        if (const OSStatus shown = ShowHide(window, true); shown != noErr && !watch.IsGone() && !data->IsVisible()) {
            // Gives up the reference that the caller would have received. This is reached only
            // while the window still exists and is not visible; one that did become visible is
            // kept despite the error.
            DisposeWindow(window);
            return shown;
        }
        // Activation is adjusted only for a window that survived being shown, and by way of the
        // watch the previously active one is passed as null if it has gone.
        if (!watch.IsGone())
            PotentiallyAdjustToNewWindowActivation(data, previouslyActive.Get(), data->GetContext(), nullptr, nullptr);
    }
    *outWindow = watch.Get();
    // A window disposed of while it was being shown gives the caller null and an error in place of
    // a dangling pointer.
    return watch.IsGone() ? OSStatus { errInvalidWindowRef } : OSStatus { noErr };
}

OSStatus CreateNewWindow(
    WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds, WindowRef* outWindow)
try {
    // The null spec asks for a definition chosen by class and attributes. Here as in the other
    // public calls, an exception is caught at the boundary and becomes a status.
    return CreateNewWindowInternal(nullptr, inClass, inAttributes, inContentBounds, outWindow);
}
PX_CATCH(memFullErr)

OSStatus CreateCustomWindow(const WindowDefSpec* inSpec, WindowClass inClass, WindowAttributes inAttributes,
    const Rect* inContentBounds, WindowRef* outWindow)
try {
    // Clears the result before any check, and accepts a null pointer at this stage;
    // CreateNewWindowInternal is what refuses it with paramErr.
    StoreIfWanted(outWindow, nullptr);
    PX_REQUIRE_AS(inSpec != nullptr, "customSpec != NULL", "exception_CreateCustomWindow_nilCustomSpec", paramErr);
    PX_REQUIRE_AS(inSpec->defType <= kWindowDefRootView, "valid_def_type( customSpec )",
        "exception_CreateCustomWindow_CorruptWindowDefSpec", paramErr);
    // The members of the spec share storage, so each is read only after its type has been tested.
    // A null root view is caught by IsFreeView further down.
    const bool lacksDefinition = (inSpec->defType == kWindowDefProcPtr && inSpec->u.defProc == nullptr)
        || (inSpec->defType == kWindowDefObjectClass && inSpec->u.classRef == nullptr);
    PX_REQUIRE_AS(!lacksDefinition, "customSpec->u.defProc != NULL",
        "exception_CreateCustomWindow_CorruptWindowDefSpec", paramErr);
    PX_REQUIRE_AS(inSpec->defType != kWindowDefRootView || IsFreeView(inSpec->u.rootView),
        "IsFreeView( customSpec->u.rootView )", "exception_CreateCustomWindow_CorruptWindowDefSpec", paramErr);
    // The id's variant adds to the attributes of the caller: 1031 brings full zoom and a grow box
    // even when neither was passed. Classic ids work too, because the lookup converts them itself.
    if (inSpec->defType == kWindowDefProcID)
        inAttributes |= AttributesImpliedByProcID(inSpec->u.procID);
    return CreateNewWindowInternal(inSpec, inClass, inAttributes, inContentBounds, outWindow);
}
PX_CATCH(memFullErr)

OSStatus _PxWindowCreateWithDwWindow(
    WindowClass inClass, WindowAttributes inAttributes, UInt32 inServerWindow, WindowRef* outWindow)
try {
    PX_REQUIRE_AS(
        outWindow != nullptr, "outWindow != nil", "exception_PxWindowCreateWithDwWindow_nilOutWindow", paramErr);
    *outWindow = nullptr;
    PX_REQUIRE_AS(
        inServerWindow != 0, "inWindowID != NULL", "exception_PxWindowCreateWithDwWindow_NullWindowID", paramErr);
    PX_REQUIRE_AS(ValidWindowClass(inClass), "ValidWindowClass( inWindowClass )",
        "exception_PxWindowCreateWithDwWindow_BadWindowClass", errUnrecognizedWindowClass);
    // The id is resolved here because this path goes straight to NewWindowCommon, which expects a
    // finished spec.
    SInt16 procID = kUnknownProcID;
    PX_REQUIRE_AS(MapClassAndAttributesToDefProc(inClass, inAttributes, kUnknownProcID, &procID),
        "MapClassAndAttributesToDefProc( inWindowClass, inWindowAttributes, kUnknownProcID, &defProc )",
        "exception_PxWindowCreateWithDwWindow_BadWindowAttributes", errUnsupportedWindowAttributesForClass);

    NewWindowRequest request { inClass, inAttributes, DefSpecForProcID(procID), {} };
    request.serverWindow = inServerWindow;
    // The bounds come from the existing server window, so the caller has none to pass.
    GetPlatformWindowBounds(inServerWindow, &request.bounds);
    WindowData* data = nullptr;
    PX_TRY_AS(
        NewWindowCommon(request, &data), "outStatus == 0 ", "exception_PxWindowCreateWithDwWindow_CannotCreateWindow");
    data->SetCreatedWithCreateWindow(true);
    *outWindow = data->GetWindowRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateWindowWithDwSWindow(
    WindowClass inClass, WindowAttributes inAttributes, SInt32 inServerWindow, WindowRef* outWindow)
try {
    PX_REQUIRE_AS(
        outWindow != nullptr, "outWindow != nil", "exception_CreateWindowWithDwSWindow_nilOutWindow", paramErr);
    *outWindow = nullptr;
    PX_REQUIRE_AS(ValidWindowClass(inClass), "ValidWindowClass( inClass )",
        "exception_CreateWindowWithDwSWindow_BadWindowClass", errUnrecognizedWindowClass);

    // All these windows use the external window class, so no definition id is looked up and the
    // attributes cannot fail to match one.
    NewWindowRequest request { inClass, inAttributes,
        { kWindowDefObjectClass, { .classRef = GetExternalWindowClass() } }, {} };
    // Zero and negative ids mean that there is no server window yet. The request then holds
    // kNoExternalWindow and the bounds stay empty, until SyncWindowToDwSWindow attaches one.
    request.serverWindow = inServerWindow > 0 ? static_cast<PlatformWindowRef>(inServerWindow) : kNoExternalWindow;
    if (inServerWindow > 0)
        GetPlatformWindowBounds(request.serverWindow, &request.bounds);
    WindowData* data = nullptr;
    PX_PROPAGATE(NewWindowCommon(request, &data));
    *outWindow = data->GetWindowRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SyncWindowToDwSWindow(WindowRef inWindow, SInt32 inServerWindow)
try {
    PX_REQUIRE_WINDOW(windowData, inWindow, "exception_SyncWindowToDwSWindow_InvalidWindowPtr", errInvalidWindowRef);
    const auto serverWindow = static_cast<PlatformWindowRef>(inServerWindow);
    // The same server window as before: nothing is detached, and only the ports and regions are
    // brought up to its present bounds.
    if (inServerWindow > 0 && serverWindow == windowData->GetPlatformWindow()) {
        Rect bounds {};
        GetPlatformWindowBounds(serverWindow, &bounds);
        const SavedPort savedPort(windowData->GetGrafPort());
        // PortSize and SetOrigin act on the current port, so the order counts: the content port
        // takes the size before the structure port is made current. The saved port puts the
        // earlier one back on return.
        PortSize(static_cast<SInt16>(RectWidth(bounds)), static_cast<SInt16>(RectHeight(bounds)));
        SetPort(windowData->GetStructurePort());
        // Gives the structure port global coordinates: for a server window at 100 across and 50
        // down, its top left corner becomes that point.
        SetOrigin(bounds.left, bounds.top);
        CalculateWindowRegions(windowData, false);
        return noErr;
    }
    // Has to be read before LeavePlatformWindow, after which the window no longer shows what it
    // had.
    const bool leavesItsOwn =
        windowData->GetPlatformWindow() != kDwSNullWindowID && !IsWindowBufferExternal(windowData);
    // The old server window is left before another is attached, and an id of zero or less stops at
    // leaving.
    LeavePlatformWindow(windowData);
    if (inServerWindow > 0)
        AttachPlatformWindow(windowData, serverWindow);
    // The regions are worked out again in either case. Where the window has just lost its own
    // server window, this is also the step after which it may have a new one, as the next
    // condition tests.
    CalculateWindowRegions(windowData, false);
    // A window that released a server window of its own is given a new one by its shape, whose content port would
    // begin at the structure's top left until the window next changes its shape.
    if (inServerWindow <= 0 && leavesItsOwn && windowData->GetPlatformWindow() != kDwSNullWindowID
        && SkIsPortBuffered(windowData->GetGrafPort()))
        PlacePortInStructure(windowData);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CloneWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowPtr", errInvalidWindowRef);
    // Each call has to be balanced by one ReleaseWindow or DisposeWindow.
    data->Retain();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RetainWindow(WindowRef inWindow)
try {
    return CloneWindow(inWindow);
}
PX_CATCH(memFullErr)

OSStatus ReleaseWindow(WindowRef inWindow)
try {
    // Tested here because DisposeWindow returns nothing and could not tell the caller about an
    // invalid window.
    PX_REQUIRE_AS(GetWindowData(inWindow) != nullptr, "GetWindowData( window ) != NULL",
        "exception_ReleaseWindow_InvalidWindow", errInvalidWindowRef);
    DisposeWindow(inWindow);
    return noErr;
}
PX_CATCH(memFullErr)

void DisposeWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_DisposeWindow_InvalidWindowPtr");
    // Drops one reference and no more. A window that was retained elsewhere lives on after this
    // call.
    data->Release();
}
PX_CATCH()

OSStatus GetWindowOwnerCount(WindowRef inWindow, ItemCount* outCount)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowOwnerCount_InvalidWindowPtr", errInvalidWindowRef);
    // A null count pointer is allowed; the call then only tells whether the window is valid.
    StoreIfWanted(outCount, static_cast<ItemCount>(data->GetRetainCount()));
    return noErr;
}
PX_CATCH(memFullErr)

ItemCount GetWindowRetainCount(WindowRef inWindow)
try {
    // Starts at zero and the status is not used, so an invalid window has a count of 0.
    ItemCount count = 0;
    GetWindowOwnerCount(inWindow, &count);
    return count;
}
PX_CATCH(ItemCount {})
