// The invisible container that keeps one of its radio buttons on, and has that button's number as its value.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Events/EventOwners.h"
#include "Support/CallGuard.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/RadioButton.h>

namespace {

// Keeps a group's value and the values of its subviews in step, in both directions. The value is
// the number of the subview that is on, counted from 1, or one of two special values for none and
// mixed. A new group value is spread over the subviews by AdjustSubControlValues, while a change
// in a subview comes back through SubviewValueChangedSelf and is turned into a new group value.
// OwnChanges marks the group's own changes in between, so that they do not come back as new ones.
// Adding or removing a subview shifts the numbers, so the maximum and the value are brought up to
// date then.
constexpr OSType kControlRadioGroupHandlerRefTag = 'rbeh';

// The feature decides, not the class, so a view of another class with the radio behaviour is
// followed too.
bool IsRadio(const PxView& inView)
{
    return inView.HasFeature(kControlHasRadioBehavior);
}

// Identifier 0 stands for the view as a whole. The result can be null, which the callers check
// before they use it.
Ref<AXUIElementRef> ElementOf(const PxView& inView)
{
    return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inView.GetEncodedRef(), 0));
}

class PxRadioGroup : public PxView {
public:
    explicit PxRadioGroup(PxObjectRef inRef)
        : PxView(inRef)
    {
        SetArchivingIgnored(false);
        ActivateInterface(kSubviewTracking);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxRadioGroup, PxView>(KYSTR("orvel.PxRadioGroup"), "PxRadioGroup");
    }

    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxRadioGroup_CantEncodeSuperClass");
        return PX_VERIFY(EncodeEmbeddedSubviews(inArchive), "PxRadioGroup_CantEncodeEmbeddedSubViews");
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxRadioGroup\n");
        PxView::PrintDebugInfo(ioLog);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindRadioGroup }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kControlSupportsEmbedding; }
    // Inside the bounds of a group that takes no input the answer is no part.
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, ShouldAcceptInput() ? kViewPartRadioGroup : kControlNoPart);
    }
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    // Nothing is painted here. Drawing only applies the group's value to the subviews again, in
    // case one has drifted from it.
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef) override { AdjustSubControlValues(GetValue()); }
    // This runs without OwnChanges when the value is set from outside, and still settles. With the
    // value changed from 1 to 3, button 1 goes off and asks for nothing, as the group's value is
    // no longer 1, and button 3 goes on and asks for 3, which the group already has.
    void ValueFieldChangedSelf() override { AdjustSubControlValues(GetValue()); }
    void SubviewAddedSelf(PxView* inSubview) override;
    void SubviewRemovedSelf(PxView* inSubview) override;
    void SubviewValueChangedSelf(PxView* inSubview) override;

    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override
    {
        return inIdentifier == 0 ? KYSTR("AXRadioGroup") : PxView::GetAccessibleRoleSelf(inIdentifier);
    }
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;

private:
    static OSStatus SubviewHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inGroup);

    SInt32 GetControlIndex(const PxView* inSubview) const;
    std::vector<PxView*> MixedSubviews() const;
    const PxView* SubviewNumbered(SInt32 inNumber) const;
    void AdjustSubControlValues(SInt32 inValue);
    std::optional<SInt32> ValueAfterChangeOf(const PxView& inSubview, SInt32 inNumber) const;
    void SetValueQuietly(PxView& ioView, SInt32 inValue);
    /// Has the group follow a radio button's value and clicks.
    void Supervise(PxView& ioSubview);
    // Identifier 0 is the group itself. With no button on, the value attribute is neither listed
    // nor answered here, and the base class deals with a request for it.
    bool HasAccessibleValue(UInt64 inIdentifier) const
    {
        return inIdentifier == 0 && GetValue() != kRadioGroupValueNone;
    }

    /// Keeps the group from taking the value changes that it makes itself for the user's, until the end of the
    /// scope however it ends, and counts the subviews without one that is leaving meanwhile. The group may be gone
    /// by then.
    class [[nodiscard]] OwnChanges {
    public:
        explicit OwnChanges(PxRadioGroup& ioGroup, const PxView* inLeaving = nullptr);
        OwnChanges(const OwnChanges&) = delete;
        ~OwnChanges();
        /// Whether the group is still there.
        explicit operator bool() const { return static_cast<bool>(fGroup); }

    private:
        // A watch and not a plain pointer, because setting a value can lead to the group being
        // destroyed before the scope ends.
        ViewWatch fGroup;
    };

    // A count and not a flag, so that the end of an inner scope does not lift the lock of an outer
    // one.
    UInt32 fValueSyncLockCount = 0;
    // Set only while SubviewRemovedSelf applies the new value. SubviewNumbered skips this view,
    // while GetControlIndex still counts it.
    const PxView* fLeavingSubview = nullptr;
};

PxRadioGroup::OwnChanges::OwnChanges(PxRadioGroup& ioGroup, const PxView* inLeaving)
    : fGroup(&ioGroup)
{
    ++ioGroup.fValueSyncLockCount;
    ioGroup.fLeavingSubview = inLeaving;
}

PxRadioGroup::OwnChanges::~OwnChanges()
{
    // Null when the group went away during the scope; then there is no count left to lower.
    if (auto* const group = static_cast<PxRadioGroup*>(fGroup.Get())) {
        --group->fValueSyncLockCount;
        group->fLeavingSubview = nullptr;
    }
}

OSStatus PxRadioGroup::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxRadioGroup_CantInitializePxView");
    // Taken before the subviews are read, because SubviewAddedSelf runs for them and may choose
    // the first radio button in a group that has none on.
    const SInt32 value = GetValue();
    ArchiveReader reader(inArchive);
    GetSubviews(reader, *this, "PxRadioGroup_CantDecodeEmbeddedSubViews");
    // Adding the subviews has counted them a second time, and has turned them off.
    SetMaximum(CountSubPanes());
    // The maximum comes first, so that the value is set against the true number of subviews. With
    // three subviews archived, the maximum was 3, grew to 6 while they were added, and is now 3
    // again.
    SetValue(value);
    // Called outright because the group may already hold this value, in which case setting it is
    // no change, yet the buttons were turned off and must be set again.
    AdjustSubControlValues(GetValue());
    return reader.Status();
}

// Numbers run from 1 at the last subpane back through the previous ones. Every subview takes a
// number, radio button or not, and 0 means that the view is not in the group.
SInt32 PxRadioGroup::GetControlIndex(const PxView* inSubview) const
{
    SInt32 number = 1;
    for (const PxView* view = GetLastSubPane(); view != nullptr; view = view->GetPrevPane(), ++number) {
        if (view == inSubview)
            return number;
    }
    return 0;
}

// Only radio buttons are gathered, in the order of their numbers.
std::vector<PxView*> PxRadioGroup::MixedSubviews() const
{
    std::vector<PxView*> mixed;
    for (PxView* view = GetLastSubPane(); view != nullptr; view = view->GetPrevPane()) {
        if (IsRadio(*view) && view->GetValue() == kViewValueMixed)
            mixed.push_back(view);
    }
    return mixed;
}

// The reverse of GetControlIndex, except that the leaving subview takes no number. With A, B and C
// numbered 1 to 3 and A leaving, number 2 is C, not B.
const PxView* PxRadioGroup::SubviewNumbered(SInt32 inNumber) const
{
    SInt32 number = 0;
    for (const PxView* view = GetLastSubPane(); view != nullptr; view = view->GetPrevPane()) {
        if (view != fLeavingSubview && ++number == inNumber)
            return view;
    }
    return nullptr;
}

void PxRadioGroup::AdjustSubControlValues(SInt32 inValue)
{
    // A special value, or a number that no subview has, leaves this null, and then no subview is
    // turned on.
    const PxView* const chosen = inValue > 0 ? SubviewNumbered(inValue) : nullptr;
    ForEachSubview([&](PxView& ioSubview) {
        // Any value but mixed fixes the state of each subview. Mixed does not say which buttons
        // are meant, so those that are on become mixed and the others stay as they are.
        if (inValue != kRadioGroupValueMixed)
            ioSubview.SetValue(&ioSubview == chosen ? kViewValueOn : kViewValueOff);
        else if (ioSubview.GetValue() == kViewValueOn)
            ioSubview.SetValue(kViewValueMixed);
    });
}

/// Sets the value of the group or of a subview, without taking what follows from it for the user's doing.
void PxRadioGroup::SetValueQuietly(PxView& ioView, SInt32 inValue)
{
    const OwnChanges own(*this);
    ioView.SetValue(inValue);
    // The group may be gone after SetValue, so the watch is asked before any member is touched.
    // The value is read back, so the buttons follow what the group really holds.
    if (own && &ioView == this)
        AdjustSubControlValues(GetValue());
}

// These two are told of a change that the view core goes on to make: they report what runs short of memory and
// return, so that the change is made whole.
void PxRadioGroup::SubviewAddedSelf(PxView* inSubview)
try {
    // A radio button is tied to the group before anything that may run short, so that the group follows it whatever
    // comes after.
    const bool isRadio = IsRadio(*inSubview);
    if (isRadio)
        Supervise(*inSubview);
    // Changing the maximum or a value can run other code that destroys either view, so both are
    // checked again before the next step.
    const ViewWatch self(this), subview(inSubview);
    {
        const OwnChanges own(*this);
        // Grows for every subview, not only for radio buttons, because every subview takes a
        // number.
        SetMaximum(GetMaximum() + 1);
    }
    if (!self || !subview || !isRadio)
        return;
    // A radio button that joins a group with none on becomes the chosen one, and otherwise it is
    // turned off. In an empty group the first button added gives the value 1, and the second is
    // set to off while the value stays 1.
    if (GetValue() == kRadioGroupValueNone)
        SetValueQuietly(*this, GetControlIndex(inSubview));
    else
        SetValueQuietly(*inSubview, kViewValueOff);
}
PX_CATCH()

void PxRadioGroup::Supervise(PxView& ioSubview)
{
    ioSubview.SetSupervisor(this);
    // One handler serves both events and tells them apart by their kind.
    constexpr EventTypeSpec kEvents[] = { { kEventClassControl, kEventControlHit },
        { kEventClassControl, kEventControlSimulateClick } };
    EventHandlerRef handler = nullptr;
    // Above the subview's own handlers, which answer the simulated click themselves and would keep it from the group.
    PX_VERIFY(InstallEventHandler(
        ioSubview.GetEventTarget(), SubviewHandler, std::size(kEvents), kEvents, GetControlRef(), &handler));
    // The handler reference is kept on the subview's control, where SubviewRemovedSelf finds it
    // again to remove the handler.
    PX_VERIFY(SetControlSystemProperty(
        ioSubview.GetControlRef(), kControlRadioGroupHandlerRefTag, sizeof(handler), &handler));
}

void PxRadioGroup::SubviewRemovedSelf(PxView* inSubview)
try {
    EventHandlerRef handler = nullptr;
    // The handler is looked for only when this group is the supervisor, as it is for the radio
    // buttons that Supervise has tied to it.
    if (inSubview->GetSupervisor() == this
        && GetControlSystemProperty(
               inSubview->GetControlRef(), kControlRadioGroupHandlerRefTag, sizeof(handler), nullptr, &handler)
            == noErr)
        PX_VERIFY(RemoveEventHandler(handler));
    inSubview->SetSupervisor(nullptr);

    // Must be asked while the subview is still linked, because afterwards it would have no number.
    const SInt32 number = GetControlIndex(inSubview);
    SInt32 value = GetValue();
    if (value == kRadioGroupValueMixed) {
        // The group stays mixed while another mixed button remains. An empty list passes the test
        // as well, so with no mixed button left the value becomes none.
        if (std::ranges::all_of(MixedSubviews(), [=](const PxView* inView) { return inView == inSubview; }))
            value = kRadioGroupValueNone;
    } else if (number <= value) {
        // With the value 3, removing subview 1 gives 2, removing subview 3 gives none, and
        // removing subview 4 changes nothing.
        value = number == value ? SInt32 { kRadioGroupValueNone } : value - 1;
    }

    // The subview is still linked, but the value names the others by their numbers once it has gone: applying it
    // counts them without the leaving one, so that they are right at once, not only at the next draw.
    const OwnChanges own(*this, inSubview);
    SetValue(value);
    if (own)
        SetMaximum(GetMaximum() - 1);
    if (own)
        AdjustSubControlValues(GetValue());
}
PX_CATCH()

std::optional<SInt32> PxRadioGroup::ValueAfterChangeOf(const PxView& inSubview, SInt32 inNumber) const
{
    // An answer is a new value for the group, and no answer leaves it alone. A button that turns
    // on gives its own number, and one that turns mixed makes the whole group mixed.
    switch (inSubview.GetValue()) {
    case kViewValueOn: return inNumber;
    case kViewValueMixed: return kRadioGroupValueMixed;
    case kViewValueOff:
        // The chosen button itself has gone off, so none is on now.
        if (GetValue() == inNumber)
            return kRadioGroupValueNone;
        // A single button left mixed is no longer a mixture, so it becomes the chosen one. With
        // buttons 2 and 3 mixed and 3 turned off, the value becomes 2, and applying it turns
        // button 2 on.
        if (const auto mixed = MixedSubviews(); GetValue() == kRadioGroupValueMixed && mixed.size() == 1)
            return GetControlIndex(mixed.front());
    }
    return std::nullopt;
}

void PxRadioGroup::SubviewValueChangedSelf(PxView* inSubview)
{
    // While the count is above zero the change comes from the group itself; answering it would
    // change the value again halfway through the adjustment.
    if (fValueSyncLockCount > 0)
        return;
    const SInt32 number = GetControlIndex(inSubview);
    PX_REQUIRE(number != 0, "InvalidChangedIndex");
    if (const auto value = ValueAfterChangeOf(*inSubview, number))
        SetValueQuietly(*this, *value);
}

OSStatus PxRadioGroup::SubviewHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inGroup)
{
    if (GetEventKind(inEvent) == kEventControlHit) {
        ControlRef control = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamDirectObject, control), "CantGetSubControl");
        PX_REQUIRE_VIEW(button, control, "CantGetSubControl", kInvalidViewErr);
        // A button that does not toggle by itself is turned on here. The group then learns of it
        // as of any other change, through SubviewValueChangedSelf.
        if (!button->HasFeature(kControlAutoToggles))
            button->SetValue(kViewValueOn);
        // Reported as not handled, so that the hit still reaches the button's other handlers.
        return eventNotHandledErr;
    }

    // The handler is given the group's control reference, not a view pointer, so the view is
    // looked up at each event and watched during the click.
    const ViewWatch group(FindPxView(static_cast<ControlRef>(inGroup)));
    if (!group)
        return eventNotHandledErr;
    UInt32 modifiers = 0;
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyModifiers, modifiers));
    const SInt32 before = group->GetValue();
    // The button's own handlers run first, so that the comparison below sees the outcome. The
    // group reports a hit only if its value moved: a click on button 3 with the value 1 does, a
    // click on the button already on does not.
    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    if (group && group->GetValue() != before)
        group->NotifyControlHit(kViewPartRadioGroup, modifiers);
    return status;
}

OSStatus PxRadioGroup::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    const ViewWatch self(this);
    // Remembered so that the part can be reported only for a click that changed the value. A click
    // on the button already on gives no part.
    const SInt32 before = GetValue();
    PxPoint where {};
    PX_VERIFY(ReadParam(inEvent, kEventParamMouseLocation, where));
    if (PxView* const subview = FindSubPaneHit(where)) {
        // The subview reads the mouse location in its own coordinates, so the event is rewritten
        // before it is passed on. The window location is added only if the event has none.
        PxPoint inSubview = where, inWindow = where;
        ConvertPointToView(inSubview, subview);
        ConvertPointToView(inWindow, nullptr);
        SetParam(inEvent, kEventParamMouseLocation, inSubview);
        if (!HasParam(inEvent, kEventParamWindowMouseLocation))
            SetParam(inEvent, kEventParamWindowMouseLocation, inWindow);
        // The click may destroy the group, so the lines below ask the watch before they read the
        // value.
        subview->ClickSelf(inEvent);
    }
    *outPart = self && GetValue() != before ? kViewPartRadioGroup : kControlNoPart;
    return noErr;
}

OSStatus PxRadioGroup::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (HasAccessibleValue(inIdentifier))
        KyArrayAppendValue(ioNames, KYSTR("AXValue"));
    return status;
}

OSStatus PxRadioGroup::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inAttributeID == kAXAttributeValue && HasAccessibleValue(inIdentifier)) {
        // The answer has two shapes: an array with an element for each mixed button, or the single
        // element of the chosen one.
        if (GetValue() == kRadioGroupValueMixed) {
            const auto elements = MakeMutableArray();
            PX_REQUIRE(elements != nullptr, "CantCreateArrayOfChildren", OSStatus { kybaseUnknownErr });
            for (const PxView* subview : MixedSubviews()) {
                const auto element = ElementOf(*subview);
                // Appending returns no status, so a count that has not grown is how a failure is
                // noticed.
                const KyIndex before = KyArrayGetCount(elements);
                if (element != nullptr)
                    KyArrayAppendValue(elements, element);
                PX_REQUIRE(element != nullptr && KyArrayGetCount(elements) > before, "CantCreateChildElementForArray",
                    OSStatus { memFullErr });
            }
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, elements);
        }
        // If no subview has this number, the request falls through to the base class.
        if (const PxView* const chosen = GetNthSubPane(GetValue()); PX_CHECK(chosen != NULL, "CantGetNthSubView")) {
            const auto element = ElementOf(*chosen);
            PX_REQUIRE(element != nullptr, "CantCreateChildElement", OSStatus { memFullErr });
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, element);
        }
    }
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxRadioGroup::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // The value can be read but not set through accessibility; other attributes are left to the
    // base class.
    if (inAttributeID != kAXAttributeValue || !HasAccessibleValue(inIdentifier))
        return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = false;
    return noErr;
}

}

PX_BUILT_IN_CLASS(_PxRadioGroupRegisterClass, PxRadioGroup)

OSStatus CreateRadioGroupControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl)
try {
    // The minimum is the mixed value, so that the group's range takes it in. The maximum is not
    // given here, as it grows with each subview added.
    return ControlBuilder(inWindow, inBounds)
        .With(kEventParamControlMinimum, SInt32 { kRadioGroupValueMixed })
        .Create(PxRadioGroup::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
