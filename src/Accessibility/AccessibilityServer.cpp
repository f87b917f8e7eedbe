// The callbacks through which the client library reaches this library's objects.

#include "Accessibility/AccessibilityServer.h"

#include "Accessibility/Accessible.h"
#include "Accessibility/NotificationRegistry.h"
#include "Events/Application/PxApplication.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/AXValue.h>
#include <Platform/Processes.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/Windows.h>

namespace {

// Swaps only eventNotHandledErr for the given error. Success and real failures pass through
// unchanged, so a client still learns why a request failed.
OSStatus Unhandled(OSStatus inStatus, AXError inInstead)
{
    return inStatus == eventNotHandledErr ? inInstead : inStatus;
}

// Two statuses mean that the element lacks the attribute: no handler took the event, or one did
// but left the value out. The second is first turned into the first, so both end as
// kAXErrorAttributeUnsupported, while memFullErr, say, stays itself.
OSStatus AttributeStatus(OSStatus inStatus)
{
    return Unhandled(
        inStatus == eventParameterNotFoundErr ? eventNotHandledErr : inStatus, kAXErrorAttributeUnsupported);
}

/// What a callback reports when the element of its data and tag cannot be had: the callbacks that hand the element
/// to an entry of the library make it, the others initialise their object from the data directly.
constexpr char kCantCreateElement[] = "CantCreateElement";
// A named array, because a string literal cannot be a template argument.
constexpr char kCantInitializeAccessible[] = "CantInitializeAccessible";

/// Makes a callback of a function that takes the element in place of its data and tag.
template<auto Function, const char* Label>
struct Callback;

// The specialisation takes the function's type apart to find the arguments that follow the
// element. CountValues, with an attribute and a count, thus gets a Run that takes data, type,
// attribute, count and the unused user data. A function fits only if it returns OSStatus and takes
// the element first.
template<typename... Arguments, OSStatus (*Function)(AXUIElementRef, Arguments...), const char* Label>
struct Callback<Function, Label> {
    /// The client library calls it through its table of C functions: memory that runs out is memFullErr.
    static AXError Run(KyDataRef inElementData, OSType inType, Arguments... inArguments, void*)
    try {
        // Held for this call only, so a function that needs the element for longer must keep its
        // own reference.
        Ref<AXUIElementRef> element;
        PX_TRY(CreateElementFromData(inElementData, inType, element.Out()), Label);
        return Function(element, inArguments...);
    }
    PX_CATCH(memFullErr)
};

// The two aliases differ only in the label they report; both make the element before the function
// runs.
template<auto Function>
using ElementCallback = Callback<Function, kCantCreateElement>;
template<auto Function>
using AccessibleCallback = Callback<Function, kCantInitializeAccessible>;

OSStatus IsSettable(AXUIElementRef inElement, KyStringRef inAttribute, KyBooleanRef* outSettable)
{
    Boolean settable = false;
    // On failure this returns at once and leaves outSettable unwritten.
    PX_PROPAGATE(PlexkitIsUIElementAttributeSettable(inElement, inAttribute, &settable));
    *outSettable = BooleanObject(settable);
    return noErr;
}

OSStatus CopyElementAt(AXUIElementRef inRoot, float inX, float inY, AXUIElementRef* outElement)
{
    const PxPoint point { inX, inY };
    return PlexkitCopyUIElementAtPosition(inRoot, &point, outElement);
}

OSStatus CountValues(AXUIElementRef inElement, KyStringRef inAttribute, SInt32* outCount)
{
    return AttributeStatus(Accessible(inElement).GetNamedAttributeDataCount(inAttribute, outCount));
}

OSStatus CopyValues(
    AXUIElementRef inElement, KyStringRef inAttribute, SInt32 inIndex, SInt32 inMaxValues, KyArrayRef* outValues)
{
    return AttributeStatus(Accessible(inElement).GetNamedAttributeData(inAttribute, inIndex, inMaxValues, outValues));
}

// No attribute is named here, so the status goes back without being turned into an unsupported
// attribute.
OSStatus CopyParameterizedNames(AXUIElementRef inElement, KyArrayRef* outNames)
{
    return Accessible(inElement).GetAllNames(Accessible::ElementType::kParameterizedAttributeNames, outNames);
}

// Serves plain attributes too: PlexkitCopyUIElementAttributeValue calls it with a null parameter.
OSStatus CopyParameterizedValue(
    AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef inParameter, KyTypeRef* outValue)
{
    return AttributeStatus(Accessible(inElement).GetNamedAttributeData(inAttribute, inParameter, outValue));
}

// The answer matches the request place by place. If the second of three names is unsupported, the
// array holds a value, an AXValue with the error, and a value. With the stop option the same
// request returns the error and no array.
OSStatus CopyMultipleValues(AXUIElementRef inElement, KyArrayRef inAttributes, UInt32 inOptions, KyArrayRef* outValues)
{
    const std::vector<KyTypeRef> names = ValuesOfArray(inAttributes);
    PX_REQUIRE(!names.empty(), "EmptyAttributeArray", kAXErrorIllegalArgument);
    auto values = MakeMutableArray();
    PX_REQUIRE(values != nullptr, "CantCreateValueArray", OSStatus(kybaseUnknownErr));
    for (const KyTypeRef entry : names) {
        Ref<KyTypeRef> value;
        // An entry that is not a string counts as an error in its own place and does not spoil the
        // others.
        const auto name = KyCast<KyStringRef>(entry);
        const AXError error = name != nullptr ? PlexkitCopyUIElementAttributeValue(inElement, name, value.Out())
                                              : kAXErrorIllegalArgument;
        if (error != noErr && (inOptions & kAXCopyMultipleAttributeOptionStopOnError))
            return error;
        // The error is wrapped as a value to fill the place; skipping it would shift all later
        // values against their names.
        if (error != noErr)
            value = Adopted(AXValueCreate(kAXValueAXErrorType, &error));
        // Each attribute has its place: a value or an error that memory runs out for fails the whole request.
        if (value == nullptr || !AppendValue(values, value))
            return memFullErr;
    }
    *outValues = values.Leak();
    // Success even if some places hold errors, so the caller has to look at each value.
    return noErr;
}

OSStatus GetWindow(AXUIElementRef inElement, void** outWindow)
{
    // The object is asked first, and any answer but eventNotHandledErr is final, even a failure.
    if (const OSStatus status = Accessible(inElement).GetDwWindow(outWindow); status != eventNotHandledErr)
        return status;
    const AccessibleRecord record = RecordOfElement(inElement);
    // The record's object may be a window, a menu or something else. Both casts are only
    // candidates, and neither is used before its validity test below.
    const auto window = reinterpret_cast<WindowRef>(record.object);
    const auto menu = reinterpret_cast<MenuRef>(record.object);
    uintptr_t id = 0;
    // Only an identifier of 0, the object itself, is looked up; a part inside an object goes on
    // with an id of 0 and ends as an illegal argument.
    if (record.identifier == 0)
        id = IsValidWindowPtr(window) ? GetNativeWindowFromWindowRef(window)
            : IsValidMenu(menu)       ? _PxMenuGetDwWindowID(menu)
                                      : 0;
    *outWindow = reinterpret_cast<void*>(id);
    return id != 0 ? AXError(noErr) : AXError(kAXErrorIllegalArgument);
}

AXError TalvinGetWindowCallback(KyDataRef inElementData, OSType inType, void** outWindow, void* inUserData)
try {
    // The type is checked before anything is made of the data, so elements of other kinds are
    // refused here.
    return inType == kTalvinElementType
        ? AccessibleCallback<GetWindow>::Run(inElementData, inType, outWindow, inUserData)
        : kAXErrorIllegalArgument;
}
PX_CATCH(memFullErr)

constexpr AXUIElementServerCallbacks sTalvinAccessibilityCallbacks {
    .copyAttributeNames = ElementCallback<PlexkitCopyUIElementAttributeNames>::Run,
    .copyAttributeValue = ElementCallback<PlexkitCopyUIElementAttributeValue>::Run,
    .isAttributeSettable = ElementCallback<IsSettable>::Run,
    .setAttributeValue = ElementCallback<PlexkitSetUIElementAttributeValue>::Run,
    .copyActionNames = ElementCallback<PlexkitCopyUIElementActionNames>::Run,
    .copyActionDescription = ElementCallback<PlexkitCopyUIElementActionDescription>::Run,
    .performAction = ElementCallback<PlexkitPerformUIElementAction>::Run,
    .copyElementAtPosition = ElementCallback<CopyElementAt>::Run,
    .addObserver = TalvinAddObserverCallback,
    .removeObserver = TalvinRemoveObserverCallback,
    .observerClientDied = TalvinObserverClientDiedCallback,
    .getAttributeValueCount = AccessibleCallback<CountValues>::Run,
    .copyAttributeValues = AccessibleCallback<CopyValues>::Run,
    .copyParameterizedAttributeNames = AccessibleCallback<CopyParameterizedNames>::Run,
    .copyParameterizedAttributeValue = AccessibleCallback<CopyParameterizedValue>::Run,
    .copyMultipleAttributeValues = AccessibleCallback<CopyMultipleValues>::Run,
    .getWindow = TalvinGetWindowCallback,
};

/// The accessible that a focus search starts from: the application's for no root or for the application's element, and
/// the element itself for one of this library's. A root that cannot be read answers the read's error.
OSStatus InitializeFocusRoot(AXUIElementRef inRootElement, Accessible& outRoot)
{
    if (inRootElement == nullptr)
        return outRoot.InitializeRoot();
    KyDataRef data = nullptr;
    OSType type = 0;
    PX_TRY(_AXUIElementGetData(inRootElement, &data, &type), "CantGetData");
    // The application's element carries no object of this library, so it has to be told apart
    // before the test below, which would refuse it.
    if (type == kAXApplicationElementType)
        return outRoot.InitializeRoot();
    // The type alone is not enough: an element of this library may no longer have an object behind
    // it, and then it is invalid as a root.
    PX_REQUIRE(type == kTalvinElementType && AXUIElementGetPxObject(inRootElement) != NULL, "CantInitializeRoot",
        kAXErrorInvalidUIElement);
    outRoot = Accessible(inRootElement);
    return noErr;
}

}

// The table is constant and lasts as long as the program, so the caller neither changes nor frees
// it.
const AXUIElementServerCallbacks* GetTalvinAccessibilityCallbacks()
{
    return &sTalvinAccessibilityCallbacks;
}

void LazyInitializeAccessibility()
{
    constexpr UInt32 kFacelessApplication = 1;
    static bool sInitialized;
    // The exchange comes first and sets the flag whatever follows. A faceless application or a
    // failed registration is therefore settled on the first call and not tried again.
    if (!std::exchange(sInitialized, true) && ApplicationTypeGet() != kFacelessApplication)
        PX_VERIFY_AS(_AXUIElementRegisterServerWithRunLoop(&sTalvinAccessibilityCallbacks, nullptr, nullptr),
            "_AXUIElementRegisterServerWithRunLoop( &sTalvinAccessibilityCallbacks, NULL, NULL ) == 0 ");
}

OSStatus PlexkitCopyUIElementAttributeNames(AXUIElementRef inElement, KyArrayRef* outNames)
{
    return Accessible(inElement).GetAllNames(Accessible::ElementType::kAttributeNames, outNames);
}

OSStatus PlexkitCopyUIElementAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef* outValue)
{
    return CopyParameterizedValue(inElement, inAttribute, nullptr, outValue);
}

OSStatus PlexkitIsUIElementAttributeSettable(AXUIElementRef inElement, KyStringRef inAttribute, Boolean* outSettable)
{
    const OSStatus status = Accessible(inElement).IsNamedAttributeSettable(inAttribute, outSettable);
    // An unsupported attribute is an ordinary answer, so it is sorted out before PX_VERIFY sees
    // the status.
    return status == eventNotHandledErr ? kAXErrorAttributeUnsupported
                                        : PX_VERIFY(status, "CantGetAttributeSettability");
}

OSStatus PlexkitSetUIElementAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef inValue)
{
    // Unlike the reads, this passes eventParameterNotFoundErr through as it is.
    return Unhandled(Accessible(inElement).SetNamedAttributeData(inAttribute, inValue), kAXErrorAttributeUnsupported);
}

OSStatus PlexkitCopyUIElementActionNames(AXUIElementRef inElement, KyArrayRef* outNames)
{
    return Accessible(inElement).GetAllNames(Accessible::ElementType::kActionNames, outNames);
}

OSStatus PlexkitCopyUIElementActionDescription(
    AXUIElementRef inElement, KyStringRef inAction, KyStringRef* outDescription)
{
    // The same translation as for attributes, but with the error for actions, so a client can tell
    // which kind of name was refused.
    return Unhandled(
        Accessible(inElement).GetNamedActionDescription(inAction, outDescription), kAXErrorActionUnsupported);
}

OSStatus PlexkitPerformUIElementAction(AXUIElementRef inElement, KyStringRef inAction)
{
    return Unhandled(Accessible(inElement).PerformNamedAction(inAction), kAXErrorActionUnsupported);
}

OSStatus PlexkitCopyUIElementAtPosition(
    AXUIElementRef inRootElement, const PxPoint* inPoint, AXUIElementRef* outElement)
{
    // The point is dereferenced without a test, so it must not be null.
    return PX_VERIFY(Accessible(inRootElement).HitTest(*inPoint, outElement), "CantHitTestRoot");
}

OSStatus PlexkitCopyUIElementAtFocus(AXUIElementRef inRootElement, AXUIElementRef* outElement)
{
    *outElement = nullptr;
    Accessible root;
    // The result is cleared before this, so a caller finds null and not an old value when the root
    // is refused.
    PX_PROPAGATE(InitializeFocusRoot(inRootElement, root));
    return PX_VERIFY(root.GetFocus(outElement), "CantGetFocus");
}

// The null root below makes the search start from the application. Having no focus is no failure:
// the event is left without the parameter and the answer is noErr, so a reader of the event must
// allow for its absence.
OSStatus SetEventParameterWithAccessibilityObjectSpecifierForFocus(EventRef inEvent, EventParamName inName)
{
    Ref<AXUIElementRef> focus;
    PX_PROPAGATE(PlexkitCopyUIElementAtFocus(nullptr, focus.Out()));
    return focus != nullptr ? PX_VERIFY(SetParam(inEvent, inName, typeKyTypeRef, focus), "CantSetEventParameter")
                            : noErr;
}

bool PlexkitIsUIEnhanced()
{
    return PxApplication::IsUIEnhancedForAX();
}
