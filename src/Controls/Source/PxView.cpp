// The view class, and the life of a view from construction to destruction.
#include "Controls/Source/PxViewInternal.h"

#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/SubviewIndex.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Collections.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Application.h>
#include <Plexa/International.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/TextInputEvents.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <vector>

namespace {

template<UInt32... Kinds>
constexpr std::array<EventTypeSpec, sizeof...(Kinds)> kControlEvents { { { kEventClassControl, Kinds }... } };

constexpr auto& kEvents = kControlEvents<kEventControlInitialize, kEventControlDraw, kEventControlApplyBackground,
    kEventControlApplyTextColor, kEventControlGetData, kEventControlSetData, kEventControlHitTest,
    kEventControlSimulateHit, kEventControlSimulateClick, kEventControlHit, kEventControlClick, kEventControlTrack,
    kEventControlContextualMenuClick, kEventControlValueFieldChanged, kEventControlBoundsChanged,
    kEventControlParentBoundsChanged, kEventControlGetAutoToggleValue, kEventControlWantsMouseEvent,
    kEventControlInterceptSubviewClick, kEventControlGetNextFocusCandidate, kEventControlGetFocusPart,
    kEventControlGetPartRegion, kEventControlGetPartBounds, kEventControlGetSizeConstraints, kEventControlHiliteChanged,
    kEventControlEnabledStateChanged, kEventControlActivate, kEventControlDeactivate, kEventControlGetOptimalBounds,
    kEventControlLayoutChildren, kEventControlGetFrameMetrics, kEventControlGetClickActivation,
    kEventControlTitleChanged, kEventControlGetSubviewForDrag, kEventControlVisibilityChanged,
    kEventControlArbitraryMessage, kEventControlInvalidateForSizeChange>;

constexpr EventTypeSpec kWindowFocusEvents[] = { { kEventClassWindow, kEventWindowFocusRelinquish },
    { kEventClassWindow, kEventWindowFocusAcquired } };

/// What a view's own handler takes from the start: one list, so that every view installs it in one step.
constexpr auto kViewEvents = [] {
    std::array<EventTypeSpec, kEvents.size() + std::size(kWindowFocusEvents)> events {};
    std::ranges::copy(kEvents, events.begin());
    std::ranges::copy(kWindowFocusEvents, events.begin() + kEvents.size());
    return events;
}();
/// The control kinds of the own handler's first types, one bit each, to be looked up before it is installed.
constexpr UInt32 kKindsInTable = 2048;
constexpr UInt32 kKindsInWord = 64;
static_assert(
    std::ranges::all_of(kEvents, [](const EventTypeSpec& inType) { return inType.eventKind < kKindsInTable; }));
constexpr auto kOwnControlKinds = [] {
    std::array<UInt64, kKindsInTable / kKindsInWord> bits {};
    for (const EventTypeSpec& type : kEvents)
        bits[type.eventKind / kKindsInWord] |= UInt64 { 1 } << type.eventKind % kKindsInWord;
    return bits;
}();

bool IsFirstTypeOfOwnHandler(EventTypeSpec inType)
{
    if (inType.eventClass != kEventClassControl)
        return std::ranges::find(kWindowFocusEvents, inType) != std::end(kWindowFocusEvents);
    return inType.eventKind < kKindsInTable
        && (kOwnControlKinds[inType.eventKind / kKindsInWord] >> inType.eventKind % kKindsInWord & 1) != 0;
}

constexpr EventTypeSpec kCommandEvents[] = { { kEventClassCommand, kEventCommandProcess } };
constexpr EventTypeSpec kKeyboardFocusEvents[] = { { kEventClassControl, kEventControlSetFocusPart },
    { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent } };
constexpr EventTypeSpec kScrollableEvents[] = { { kEventClassScrollable, kEventScrollableGetInfo },
    { kEventClassScrollable, kEventScrollableScrollTo } };
constexpr EventTypeSpec kUserSessionEvents[] = { { kEventClassSystem, kEventSystemUserSessionActivated },
    { kEventClassSystem, kEventSystemUserSessionDeactivated } };

EventTypes EventsOfInterface(PxView::Interface inGroup)
{
    switch (inGroup) {
    case PxView::kCommand: return kCommandEvents;
    case PxView::kDragAndDrop:
        return kControlEvents<kEventControlDragEnter, kEventControlDragLeave, kEventControlDragWithin,
            kEventControlDragReceive>;
    case PxView::kKeyboardFocus: return kKeyboardFocusEvents;
    case PxView::kMouseTracking:
        return kControlEvents<kEventControlTrackingAreaEntered, kEventControlTrackingAreaExited>;
    case PxView::kScrollable: return kScrollableEvents;
    case PxView::kSubviewTracking:
        return kControlEvents<kEventControlAddedSubControl, kEventControlRemovingSubControl,
            kEventControlSubValueChanged>;
    case PxView::kSubviewAddRemove:
        return kControlEvents<kEventControlAddedSubControl, kEventControlRemovingSubControl>;
    case PxView::kUserSession: return kUserSessionEvents;
    }
    return {};
}

/// A request of the types of an event group is the group's bit; the notification's comes after them.
constexpr UInt16 kOwningWindowChangedRequest = 1U << (PxView::kUserSession + 1);

UInt16 RequestOfInterface(PxView::Interface inGroup)
{
    return static_cast<UInt16>(1U << inGroup);
}

EventTypes TypesOfRequest(int inRequest)
{
    if (inRequest <= PxView::kUserSession)
        return EventsOfInterface(static_cast<PxView::Interface>(inRequest));
    return kControlEvents<kEventControlOwningWindowChanged>;
}

/// An item of another size counts as missing.
template<typename T>
std::optional<T> InitialItem(Collection inData, CollectionTag inTag)
{
    T value {};
    SInt32 size = sizeof(T);
    if (GetCollectionItem(inData, inTag, 0, &size, &value) != noErr || size != sizeof(T))
        return std::nullopt;
    return value;
}

OSStatus ReadInitialTitle(Collection inData, Ref<KyStringRef>& ioTitle)
{
    if (SInt32 size = 0; GetCollectionItem(inData, kControlCollectionTagUnicodeTitle, 0, &size, nullptr) == noErr) {
        // The buffer is the start of the title's data: memory too short for either is the data's failure.
        const std::unique_ptr<UInt8[]> bytes(new (std::nothrow) UInt8[static_cast<size_t>(size)]);
        PX_REQUIRE_AS(bytes != nullptr, "titleData != NULL", "CantCreateTitleKyData", kybaseUnknownErr);
        PX_TRY(
            GetCollectionItem(inData, kControlCollectionTagUnicodeTitle, 0, &size, bytes.get()), "CantGetTitleKyData");
        const Ref<KyDataRef> data = MakeData(bytes.get(), static_cast<size_t>(size));
        PX_REQUIRE_AS(data != nullptr, "titleData != NULL", "CantCreateTitleKyData", kybaseUnknownErr);
        const auto title = Adopted(KyStringCreateFromExternalRepresentation(nullptr, data, kKyStringEncodingUnicode));
        PX_REQUIRE(title != nullptr, "CantCreateKyStringTitle2", kybaseUnknownErr);
        ioTitle = title;
        return noErr;
    }

    Str255 text;
    constexpr SInt32 kLongestText = sizeof(text) - 1;
    SInt32 length = kLongestText;
    if (GetCollectionItem(inData, kControlCollectionTagTitle, 0, &length, &text[1]) != noErr)
        return noErr;
    text[0] = static_cast<UInt8>(std::min(length, kLongestText));
    const auto title = Adopted(TBStringCreateWithPascalString(text, GetApplicationTextEncoding(), true));
    if (title == nullptr && ShouldTolerateBogusTitlesWhenReadingFromCollectionData())
        return noErr;
    PX_REQUIRE(title != nullptr, "CantCreateKyStringTitle", kybaseUnknownErr);
    ioTitle = title;
    return noErr;
}

Ref<KyStringRef> CopyOfInitialTitle(KyStringRef inTitle)
{
    if (!ShouldCopyKyStringBackingBytesWorkaround())
        return Adopted(KyStringCreateCopy(nullptr, inTitle));
    // A buffer that cannot be had is answered as no title, which the caller reports: nothing throws out of a view.
    std::vector<UniChar> characters;
    try {
        characters.resize(static_cast<size_t>(KyStringGetLength(inTitle)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    KyStringGetCharacters(inTitle, WholeRange(inTitle), characters.data());
    return Adopted(KyStringCreateWithCharacters(nullptr, characters.data(), static_cast<KyIndex>(characters.size())));
}

bool IsTearingDown(WindowRef inWindow)
{
    return inWindow != nullptr && _IsWindowTearingDown(inWindow);
}

}

PX_BUILT_IN_CLASS(_PxViewRegisterClass, PxView)

KyStringRef PxView::GetClassID()
{
    return RegisteredClassID<PxView>(kPxViewClassID);
}

PxObjectClassRef PxView::RegisterSubclass(KyStringRef inClassID, Factory inFactory)
{
    return PxObject::RegisterSubclass(inClassID, inFactory, GetClassID());
}

PxView* PxView::FindPxView(ControlRef inRef)
{
    PxObject* const object = PxObject::Find(inRef);
    return object != nullptr ? object->AsView() : nullptr;
}

void ViewWatch::Watch(PxView* inView)
{
    if (inView == nullptr || inView->fUnwatchable)
        return;
    fView = inView;
    fNext = std::exchange(inView->fWatches, this);
    if (fNext != nullptr)
        fNext->fPrevious = this;
}

void ViewWatch::Forget()
{
    if (fView == nullptr)
        return;
    (fPrevious != nullptr ? fPrevious->fNext : fView->fWatches) = fNext;
    if (fNext != nullptr)
        fNext->fPrevious = fPrevious;
    fView = nullptr;
    fPrevious = fNext = nullptr;
}

void ViewWatch::ViewDestroyed(PxView& ioView)
{
    ioView.fUnwatchable = true;
    for (ViewWatch* watch = std::exchange(ioView.fWatches, nullptr); watch != nullptr;) {
        ViewWatch* const next = watch->fNext;
        watch->fView = nullptr;
        watch->fPrevious = watch->fNext = nullptr;
        watch = next;
    }
}

PxView::PxView(PxObjectRef inRef)
    : PxObject(inRef)
    , fTitle(Retained(KYSTR("")))
{
}

OSStatus PxView::MakeOwnHandlers(EventTargetRef inTarget)
{
    SetOwnEventTargetHandlerHooks(inTarget, nullptr, nullptr, GetNextTarget, this);
    PX_PROPAGATE(InstallOwnEventHandler(inTarget, EventHandler, kViewEvents, this, &fHandler));
    // A target without the types asked for before it was made would leave the view deaf to them for good; failing,
    // it is not kept, and the next request makes it again with all of them.
    for (unsigned requests = fRequestsBeforeTarget; requests != 0; requests &= requests - 1)
        PX_PROPAGATE(AddOwnHandlerTypes(fHandler, TypesOfRequest(std::countr_zero(requests))));
    if (fFinalized)
        NameTarget(inTarget);
    return noErr;
}

bool PxView::OwnHandlersTake(EventTypeSpec inType) const
{
    if (IsFirstTypeOfOwnHandler(inType))
        return true;
    for (unsigned requests = fRequestsBeforeTarget; requests != 0; requests &= requests - 1) {
        const EventTypes types = TypesOfRequest(std::countr_zero(requests));
        if (std::ranges::find(types, inType) != types.end())
            return true;
    }
    return false;
}

OSStatus PxView::AddOwnTypes(UInt16 inRequest, EventTypes inTypes)
{
    // Until the target is made a request is a bit. The same request again makes it, for a handler that is given a
    // type twice holds it twice.
    if (GetMadeEventTarget() == nullptr && (fRequestsBeforeTarget & inRequest) == 0) {
        fRequestsBeforeTarget |= inRequest;
        return noErr;
    }
    // Only memory keeps a target from being made.
    if (GetEventTarget() == nullptr)
        return memFullErr;
    return AddOwnHandlerTypes(fHandler, inTypes);
}

void PxView::NameTarget(EventTargetRef inTarget)
{
    SetEventTargetDebugNameFormat(inTarget, KYSTR("control 0x%lX"), reinterpret_cast<uintptr_t>(GetControlRef()));
}

PxView::~PxView()
{
    if (!ShouldTearDownPxViewInDestructMethod())
        TearDown();
    ViewWatch::ViewDestroyed(*this);

    DisposeCollection(fProperties);
    for (const RgnHandle region : { fClipRegion, fAggregateClipRegion }) {
        if (region != nullptr)
            DisposeRgn(region);
    }
    DeactivateInterface(kUserSession);

    if (const EventTargetRef target = GetMadeEventTarget())
        LeaveEventTarget(target, fHandler);
    fDebugStart = kDeadStart;
    fDebugEnd = kDeadEnd;
}

OSStatus PxView::Destruct()
{
    PrefetchTrackingAreaRemoval();
    const WindowRef window = GetWindowRef();
    const bool tearingDown = IsTearingDown(window);
    if (window != nullptr && !tearingDown)
        ClearFocusAndSpecialButtons(window);
    // A window tearing down releases its views from its own destructor: erasing or invalidating would reach into
    // what is left of it, and nothing of it will be seen again.
    if (fFinalized && IsVisible())
        HideAsItGoes(!tearingDown);
    if (ShouldTearDownPxViewInDestructMethod())
        TearDown();
    return PxObject::Destruct();
}

void PxView::HideAsItGoes(bool inDraw)
{
    try {
        Hide(inDraw);
    } catch (const std::bad_alloc&) {
        // Working out what it uncovered needs memory; marking the whole tree that it was in does not.
        MarkVisStale()->InvalidateSubtree();
    }
}

void PxView::TearDown()
{
    const WindowRef window = GetWindowRef();
    const bool tearingDown = IsTearingDown(window);
    DisposeSubPanes(tearingDown);
    PX_CHECK(fFirstSubPane == nullptr);
    if (window != nullptr && !tearingDown)
        ResignAsContentRoot(window);

    if (fFinalized) {
        if (fParentPane != nullptr)
            fParentPane->SendRemovingSubControl(this);
        SendControlDefDispose(this);
    }
    // A view that was linked in with its parent names its window through the parent only, so the window that its
    // areas are registered with is taken before the view leaves.
    const WindowRef areasWindow = GetWindowRef();
    if (fParentPane != nullptr)
        UnlinkFromCurrentParent(false);
    RemoveTrackingAreas(areasWindow, IsTearingDown(areasWindow));
    FlushImageCache();
}

OSStatus PxView::Initialize(EventRef inEvent)
{
    if (const auto frame = GetParam<PxRect>(inEvent, kEventParamBounds)) {
        fFrame = *frame;
        fBounds.size = frame->size;
        InvalidateStructure();
    }
    const auto data = GetParamOrZero<Collection>(inEvent, kEventParamInitCollection);
    if (data != nullptr)
        PX_TRY(ReadBasicDataFromCollection(data), "CantReadBasicDataFromCollection");
    else
        PX_PROPAGATE(ReadBasicDataFromEvent(inEvent));
    return InitializeCommon(FindPxView(GetParamOrZero<ControlRef>(inEvent, kEventParamControlRef)), data);
}

OSStatus PxView::ReadBasicDataFromEvent(EventRef inEvent)
{
    if (const auto minimum = GetParam<SInt32>(inEvent, kEventParamControlMinimum))
        SetMinimum(*minimum);
    if (const auto maximum = GetParam<SInt32>(inEvent, kEventParamControlMaximum))
        SetMaximum(*maximum);
    if (const auto value = GetParam<SInt32>(inEvent, kEventParamControlValue))
        SetValue(*value);
    if (const auto given = GetParamOrZero<KyStringRef>(inEvent, kEventParamControlTitle)) {
        const Ref<KyStringRef> title = CopyOfInitialTitle(given);
        PX_REQUIRE(title != nullptr, "CantAllocateUnicodeBuffer", memFullErr);
        fTitle = title;
    }
    return noErr;
}

OSStatus PxView::ReadBasicDataFromCollection(Collection inData)
{
    if (const auto minimum = InitialItem<SInt32>(inData, kControlCollectionTagMinimum))
        SetMinimum(*minimum);
    if (const auto maximum = InitialItem<SInt32>(inData, kControlCollectionTagMaximum))
        SetMaximum(*maximum);
    if (const auto value = InitialItem<SInt32>(inData, kControlCollectionTagValue))
        SetValue(*value);
    fRefCon = InitialItem<PxRefCon>(inData, kControlCollectionTagRefCon).value_or(fRefCon);
    if (const auto narrowRefCon = InitialItem<SInt32>(inData, kControlCollectionTagRefCon))
        fRefCon = *narrowRefCon;
    fVariant = InitialItem<ControlVariant>(inData, kControlCollectionTagVariant).value_or(fVariant);
    return ReadInitialTitle(inData, fTitle);
}

OSStatus PxView::InitializeCommon(PxView* inParent, Collection inInitData)
{
    if (inParent != nullptr)
        LinkIntoContainer(inParent);

    SInt32 newMessages = 0;
    UInt32 features = 0;
    const OSStatus status = SendControlDefInitialize(this, inInitData, &newMessages, &features);
    if (status != eventNotHandledErr)
        PX_TRY(status, "CantInitializeControl");

    fSupportsNewMessages = newMessages == kControlSupportsNewMessages;
    SetClassicFeatures(features);
    fFeaturesCached = true;
    Finalize();
    if (fParentPane != nullptr)
        SendControlDefAddedSubControl(fParentPane, GetControlRef());
    InstallControlOwningWindowDragHandlersAsNecessary(this, GetWindowRef());
    if (const EventTargetRef target = GetMadeEventTarget())
        NameTarget(target);
    return noErr;
}

void PxView::Finalize()
{
    PX_CHECK(!fFinalized);
    fFinalized = true;
}

OSStatus PxView::ActivateInterface(Interface inGroup)
{
    const EventTypes types = EventsOfInterface(inGroup);
    if (inGroup == kUserSession) {
        if (fUserSessionHandler != nullptr)
            return noErr;
        return InstallEventHandler(GetApplicationEventTarget(), UserSessionListener, static_cast<UInt32>(types.size()),
            types.data(), this, &fUserSessionHandler);
    }
    if (inGroup == kMouseTracking && fMouseTrackingInterfaceIsActivated)
        return noErr;
    if (inGroup == kDragAndDrop)
        fTracksDrags = true;
    // A group that memory kept out is asked for again by the next activation.
    PX_PROPAGATE(AddOwnTypes(RequestOfInterface(inGroup), types));
    if (inGroup == kMouseTracking)
        fMouseTrackingInterfaceIsActivated = true;
    return noErr;
}

void PxView::DeactivateInterface(Interface inGroup)
{
    if (!PX_CHECK_MESSAGE(inGroup == kUserSession, "false", "DeactivateInterface not supported for that interface!!"))
        return;
    if (const EventHandlerRef handler = std::exchange(fUserSessionHandler, nullptr))
        RemoveEventHandler(handler);
}

void PxView::RequestNotification(Notification inNotification)
{
    if (inNotification == kOwningWindowChanged)
        AddOwnTypes(kOwningWindowChangedRequest, kControlEvents<kEventControlOwningWindowChanged>);
}

OSStatus PxView::UserSessionListener(EventHandlerCallRef, EventRef, void* inView)
{
    static_cast<PxView*>(inView)->UserSessionActiveStateChanged();
    return noErr;
}

SendAudience PxView::GetOwnHandlerAudience(UInt32 inKind, bool inToEveryHandler) const
{
    const EventTypeSpec type = { kEventClassControl, inKind };
    if (GetMadeEventTarget() == nullptr)
        return OwnHandlerAudienceBeforeTarget(type, inToEveryHandler);
    return GetSendAudience(fHandler, type, inToEveryHandler);
}

bool PxView::IsOurHandlerOverridden(OverrideFlag inFlag, UInt32 inClass, UInt32 inKind)
{
    // No handler but the view's own and the root's is installed before the target is made.
    const EventTargetRef target = GetMadeEventTarget();
    if (target == nullptr)
        return false;
    // The count stops at its greatest value, after which it says nothing.
    const UInt32 count = GetOwnEventTargetModificationCount(target);
    if (std::exchange(fLastTargetModificationCount, count) != count || count == UINT32_MAX)
        fCheckedOverriddenFlags = 0;
    if ((fCheckedOverriddenFlags & inFlag) == 0) {
        SetBits(fOverriddenFlags, inFlag, IsOwnHandlerOverridden(fHandler, { inClass, inKind }));
        fCheckedOverriddenFlags |= inFlag;
    }
    return (fOverriddenFlags & inFlag) != 0;
}
