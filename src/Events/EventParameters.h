// Typed access to event parameters, and an owned event that is built and sent in one expression.
//
//     const auto where = GetParam<PxPoint>(inEvent, kEventParamMouseLocation);
//     SetParam(inEvent, kEventParamControlPart, part);
//     return NewEvent(kEventClassControl, kEventControlHit).With(kEventParamDirectObject, view).Send(target);
//
// The size comes from the value's type and so does the type code, unless one is given. The integers that have a
// code of their own (a part, a mouse button, a menu item index) get it from the parameter's name.
#pragma once

#include "Support/Ref.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/WindowEvents.h>

#include <optional>
#include <type_traits>

template<>
struct RefTraits<EventRef> {
    using Pointer = EventRef;
    static void Retain(EventRef inEvent) { RetainEvent(inEvent); }
    static void Release(EventRef inEvent) { ReleaseEvent(inEvent); }
};

/// The type code of a C++ type. The family that owns a type may add it with PX_PARAM_TYPE.
template<typename T>
struct ParamTypeOf;

#define PX_PARAM_TYPE(type, code)                                                                                      \
    template<>                                                                                                         \
    struct ParamTypeOf<type> : std::integral_constant<EventParamType, code> {                                          \
    }

PX_PARAM_TYPE(bool, typeBoolean);
PX_PARAM_TYPE(Boolean, typeBoolean);
PX_PARAM_TYPE(char, typeChar);
PX_PARAM_TYPE(SInt16, typeSInt16);
PX_PARAM_TYPE(UInt16, typeUInt16);
PX_PARAM_TYPE(SInt32, typeSInt32);
PX_PARAM_TYPE(UInt32, typeUInt32);
PX_PARAM_TYPE(SInt64, typeSInt64);
PX_PARAM_TYPE(float, typeFloat32);
PX_PARAM_TYPE(double, typeFloat64);
PX_PARAM_TYPE(Point, typeSkPoint);
PX_PARAM_TYPE(Rect, typeSkRectangle);
PX_PARAM_TYPE(PxPoint, typePxPoint);
PX_PARAM_TYPE(PxSize, typePxSize);
PX_PARAM_TYPE(PxRect, typePxRect);
PX_PARAM_TYPE(PxCommand, typePxCommand);
PX_PARAM_TYPE(ProcessSerialNumber, typeProcessSerialNumber);
PX_PARAM_TYPE(void*, typeVoidPtr);
PX_PARAM_TYPE(KyTypeRef, typeKyTypeRef);
PX_PARAM_TYPE(KyStringRef, typeKyStringRef);
PX_PARAM_TYPE(KyMutableStringRef, typeKyMutableStringRef);
PX_PARAM_TYPE(KyArrayRef, typeKyArrayRef);
PX_PARAM_TYPE(KyMutableArrayRef, typeKyMutableArrayRef);
PX_PARAM_TYPE(KyDictionaryRef, typeKyDictionaryRef);
PX_PARAM_TYPE(KyMutableDictionaryRef, typeKyMutableDictionaryRef);
PX_PARAM_TYPE(DwContextRef, typeDwContextRef);
PX_PARAM_TYPE(DwImageRef, typeDwImageRef);
PX_PARAM_TYPE(GrafPtr, typeGrafPtr);
PX_PARAM_TYPE(RgnHandle, typeSkRgnHandle);
PX_PARAM_TYPE(Collection, typeCollection);
PX_PARAM_TYPE(EventRef, typeEventRef);
PX_PARAM_TYPE(EventTargetRef, typeEventTargetRef);
PX_PARAM_TYPE(PxObjectRef, typePxObjectRef);
PX_PARAM_TYPE(PxShapeRef, typePxShapeRef);
PX_PARAM_TYPE(PxMutableShapeRef, typePxShapeRef);
PX_PARAM_TYPE(WindowRef, typeWindowRef);
PX_PARAM_TYPE(ControlRef, typeControlRef);
PX_PARAM_TYPE(MenuRef, typeMenuRef);
PX_PARAM_TYPE(DragRef, typeDragRef);

template<typename T>
requires std::is_enum_v<T>
struct ParamTypeOf<T> : ParamTypeOf<std::underlying_type_t<T>> {
};

/// The type code of an integer parameter: the one that goes with its name, or else that of its width.
constexpr EventParamType IntegerParamType(EventParamName inName, EventParamType inByWidth)
{
    switch (inName) {
    case kEventParamControlPart:
    case kEventParamControlPreviousPart:
    case kEventParamControlCurrentPart:
    case kEventParamControlFirstPart:
    case kEventParamControlLastPart: return typeControlPartCode;
    case kEventParamControlDataTag: return typeEnumerated;
    case kEventParamControlParam:
    case kEventParamControlResult: return typeSInt32; // Even when it is as wide as a pointer.
    case kEventParamControlOrientation: return typeControlOrientation;
    case kEventParamClickActivation: return typeClickActivationResult;
    case kEventParamKeyModifiers: return typeUInt32;
    case kEventParamMouseButton: return typeMouseButton;
    case kEventParamMouseWheelAxis: return typeMouseWheelAxis;
    case kEventParamPostOptions: return typeEventTargetOptions;
    case kEventParamDisplayID: return typeDwDisplayID;
    case kEventParamWindowPartCode: return typeWindowPartCode;
    case kEventParamWindowDefPart: return typeWindowDefPartCode;
    case kEventParamWindowRegionCode: return typeWindowRegionCode;
    case kEventParamWindowModality: return typeWindowModality;
    case kEventParamWindowGrowSides: return typeWindowGrowSides;
    case kEventParamWindowTransitionAction: return typeWindowTransitionAction;
    case kEventParamWindowTransitionEffect: return typeWindowTransitionEffect;
    case kEventParamModalClickResult: return typeModalClickResult;
    case kEventParamMenuItemIndex:
    case kEventParamMenuPopupItem:
    case kEventParamParentMenuItem: return typeMenuItemIndex;
    case kEventParamMenuCommand: return typeMenuCommand;
    case kEventParamMenuDirection: return typeMenuDirection;
    case kEventParamMenuEventOptions: return typeMenuEventOptions;
    case kEventParamCurrentMenuTrackingMode:
    case kEventParamNewMenuTrackingMode: return typeMenuTrackingMode;
    case kEventParamMenuType: return typeThemeMenuType;
    case kEventParamMenuDrawState: return typeThemeMenuState;
    case kEventParamMenuItemType: return typeThemeMenuItemType;
    case kEventParamThemeDrawState: return typeThemeDrawState;
    case kEventParamThemeFont: return typeThemeFontID;
    case kEventParamThemeTextColor: return typeThemeTextColor;
    default: return inByWidth;
    }
}

template<typename T>
constexpr EventParamType ParamTypeFor(EventParamName inName)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return IntegerParamType(inName, ParamTypeOf<T>::value);
    else
        return ParamTypeOf<T>::value;
}

/// As GetEventParameter into a buffer of the size, without the type and size found. A value stored as the type and
/// size asked for is copied as it is, and a missing one answered at once: the library reads its own parameters so, many
/// times an event, and most of those that it asks for are optional.
OSStatus ReadEventParam(EventRef inEvent, EventParamName inName, EventParamType inType, UInt32 inSize, void* outValue);

/// Reads a parameter into a variable, which a failure leaves as it was. For PX_TRY, where the status is returned.
template<typename T>
OSStatus ReadParam(EventRef inEvent, EventParamName inName, EventParamType inType, T& outValue)
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Any byte may arrive, and only 0 and 1 are values of a bool.
    std::conditional_t<std::is_same_v<T, bool>, Boolean, T> value {};
    const OSStatus status = ReadEventParam(inEvent, inName, inType, sizeof(value), &value);
    if (status == noErr)
        outValue = value;
    return status;
}

template<typename T>
OSStatus ReadParam(EventRef inEvent, EventParamName inName, T& outValue)
{
    return ReadParam(inEvent, inName, ParamTypeFor<T>(inName), outValue);
}

/// A parameter's value, unless it is missing or cannot be converted. A reference is borrowed from the event.
template<typename T>
std::optional<T> GetParam(EventRef inEvent, EventParamName inName, EventParamType inType)
{
    T value {};
    if (ReadParam(inEvent, inName, inType, value) != noErr)
        return std::nullopt;
    return value;
}

template<typename T>
std::optional<T> GetParam(EventRef inEvent, EventParamName inName)
{
    return GetParam<T>(inEvent, inName, ParamTypeFor<T>(inName));
}

/// As GetParam, with zero, false or null for a parameter that is missing.
template<typename T>
T GetParamOrZero(EventRef inEvent, EventParamName inName)
{
    return GetParam<T>(inEvent, inName).value_or(T {});
}

inline bool HasParam(EventRef inEvent, EventParamName inName)
{
    UInt32 size = 0;
    return GetEventParameter(inEvent, inName, typeWildCard, nullptr, 0, &size, nullptr) == noErr;
}

/// What a value is stored as: an owning reference stands for the reference that it holds.
template<typename T>
auto ParamValue(const T& inValue)
{
    if constexpr (requires { inValue.Get(); }) {
        return inValue.Get();
    } else {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_array_v<T>);
        return inValue;
    }
}

template<typename T>
OSStatus SetParam(EventRef inEvent, EventParamName inName, EventParamType inType, const T& inValue)
{
    const auto value = ParamValue(inValue);
    return SetEventParameter(inEvent, inName, inType, sizeof(value), &value);
}

template<typename T>
OSStatus SetParam(EventRef inEvent, EventParamName inName, const T& inValue)
{
    return SetParam(inEvent, inName, ParamTypeFor<decltype(ParamValue(inValue))>(inName), inValue);
}

inline bool IsEvent(EventRef inEvent, OSType inClass, UInt32 inKind)
{
    return GetEventClass(inEvent) == inClass && GetEventKind(inEvent) == inKind;
}

/// An event that its maker owns. The first failure while it is built sticks, and is what sending or posting returns.
class NewEvent {
public:
    NewEvent(OSType inClass, UInt32 inKind, EventAttributes inAttributes = kEventAttributeNone, EventTime inWhen = 0)
        : fStatus(CreateEvent(nullptr, inClass, inKind, inWhen, inAttributes, fEvent.Out()))
    {
    }

    /// Takes a name and a value, or a name, a type code and a value.
    template<typename... Parameter>
    NewEvent& With(EventParamName inName, const Parameter&... inParameter)
    {
        if (fStatus == noErr)
            fStatus = SetParam(fEvent, inName, inParameter...);
        return *this;
    }

    template<typename... Parameter>
    NewEvent& WithIf(bool inWanted, EventParamName inName, const Parameter&... inParameter)
    {
        return inWanted ? With(inName, inParameter...) : *this;
    }

    OSStatus Send(EventTargetRef inTarget, EventTargetOptions inOptions = 0) const
    {
        return fStatus != noErr ? fStatus : SendEventToEventTargetWithOptions(fEvent, inTarget, inOptions);
    }

    /// Sends to every handler of this one target, as a notification is sent.
    OSStatus Notify(EventTargetRef inTarget) const
    {
        return Send(inTarget, kEventTargetDontPropagate | kEventTargetSendToAllHandlers);
    }

    OSStatus Post(EventPriority inPriority = kEventPriorityStandard, EventQueueRef inQueue = GetMainEventQueue()) const
    {
        return fStatus != noErr ? fStatus : PostEventToQueue(inQueue, fEvent, inPriority);
    }

    /// Gives the event to the caller of a creating function; null after a failure.
    OSStatus HandOver(EventRef* outEvent)
    {
        *outEvent = fStatus == noErr ? fEvent.Leak() : nullptr;
        return fStatus;
    }

    OSStatus Status() const { return fStatus; }
    EventRef Get() const { return fEvent; }
    operator EventRef() const { return fEvent; }

private:
    Ref<EventRef> fEvent;
    OSStatus fStatus;
};
