// The object that answers accessibility clients for a text object that no view owns: its value, length,
// selection and focus, and the line, range, string and bounds questions with a parameter.

#include "Dozazirudu/Document/ObjectAccessibility.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectAttributeEvents.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"

#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/PxObject.h>

#include <cstdint>
#include <memory>
#include <new>

namespace {

// Stands for the end of the text whatever its length. CopyAccessibleText cuts it down to the real
// length when reading.
constexpr RUVOffset kWholeTextEnd = kRUVEndOffset;
constexpr RUVDataType kUnicodeData = 'utxt';
constexpr EventParamName kParamAttributeParameter = 'atpa';
constexpr EventParamName kParamAttributeSettable = 'atst';

// Registration, creation and the cast back to the adapter all use this ID and have to agree on it.
#define kAdapterClassID KYSTR("orvel.ZorePxObjectAdapter")
// This attribute has no case in the ID switch of GetNamedAccessibleAttribute, so it is recognised
// by its string.
#define kAttributeInsertionPointLine KYSTR("AXInsertionPointLineNumber")

// Compares without options, so case counts. A null name matches nothing, which spares the callers
// a test.
bool SameName(KyStringRef inName, KyStringRef inConstant)
{
    return inName != nullptr && KyStringCompare(inName, inConstant, 0) == kKyCompareEqualTo;
}

/// Whether the adapter answers the attribute with a parameter; the others it lists pass on.
bool IsAnsweredWithParameter(KyStringRef inName)
{
    // This list and the branches in GetNamedAccessibleParamrizedAttribute must change together: a
    // name with a branch but no place here is turned away before it reaches the branch.
    for (const KyStringRef name : { KYSTR("AXLineForIndex"), KYSTR("AXRangeForLine"), KYSTR("AXStringForRange"),
             KYSTR("AXBoundsForRange"), KYSTR("AXAttributedStringForRange") })
        if (SameName(inName, name))
            return true;
    return false;
}

// One test decides whether the selection attributes are listed, can be read and are reported as
// settable, so that a client gets consistent answers. Level 0 counts as shown, -1 does not.
bool SelectionShown(RUVObject inObject)
{
    return inObject->fDozazirudu->GetSelectionDisplayLevel() >= 0;
}

// Answers a copy of the characters from inStart up to inEnd. The copy belongs to this method and
// is released whether or not the event takes it.
OSStatus AnswerText(RUVObject inObject, RUVOffset inStart, RUVOffset inEnd, EventRef ioEvent)
{
    const KyStringRef text = CopyAccessibleText(inObject, inStart, inEnd);
    if (text == nullptr)
        return memFullErr;
    const OSStatus status = SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, text);
    KyRelease(text);
    return status;
}

/// Answers a new value of the accessibility object kinds and releases it.
OSStatus AnswerObject(KyTypeRef inValue, EventRef ioEvent)
{
    // A null value means that making it failed. Testing it here lets callers pass the result of a
    // create call straight in.
    if (inValue == nullptr)
        return memFullErr;
    const OSStatus status = SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, inValue);
    KyRelease(inValue);
    return status;
}

OSStatus AnswerNumber(SInt32 inValue, EventRef ioEvent)
{
    // The number is created by reading through a pointer, so the variable must have exactly the
    // type that the number type names: an int.
    int value = inValue;
    return AnswerObject(KyNumberCreate(nullptr, kKyNumberIntType, &value), ioEvent);
}

// Turns a start and an end into the location and length that clients expect: 5 to 9 becomes
// location 5, length 4.
OSStatus AnswerRange(RUVOffset inStart, RUVOffset inEnd, EventRef ioEvent)
{
    const KyRange range { static_cast<KyIndex>(inStart), static_cast<KyIndex>(inEnd) - static_cast<KyIndex>(inStart) };
    return AnswerObject(reinterpret_cast<KyTypeRef>(AXValueCreate(kAXValueKyRangeType, &range)), ioEvent);
}

bool ReadNumber(KyTypeRef inValue, SInt32* outValue)
{
    // The type is compared before the cast, as the value comes from a client and may be anything.
    // Null, another type and a failed conversion all give false.
    return inValue != nullptr && KyGetTypeID(inValue) == KyNumberGetTypeID()
        && KyNumberGetValue(reinterpret_cast<KyNumberRef>(inValue), kKyNumberSInt32Type, outValue);
}

/// The rectangle of a range's characters in global coordinates. The range is measured in the text's own space, from
/// the frames' corner and before scrolling: it is moved to where the text is drawn first. The conversions only move
/// the rectangle, so they are found from its corner and applied to the whole of it: its corners may lie beyond a
/// short coordinate.
DwRect RangeBounds(CDozazirudu* inEngine, RUVOffset inStart, RUVOffset inEnd)
{
    // Measured in long coordinates, because a long text reaches beyond what a Point's 16-bit
    // fields hold.
    TLongRect longRect {};
    inEngine->GetSelectionHandler()->CalcRangeRect(
        TCharOffsetRange(static_cast<SInt32>(inStart), static_cast<SInt32>(inEnd)), &longRect, true);
    // The corner alone goes through the scroll conversion. Without a display there is nothing to
    // convert by, and it stays as measured.
    TLongPoint corner { longRect.top, longRect.left };
    if (const CDozaziruduDisplay* display = inEngine->GetDisplayHandler(); display != nullptr)
        corner = display->GetFramesHandler()->LongAbsToDraw(corner);
    // The zero point is converted in place of the corner: what comes back is the offset to add.
    // With a corner at 40000 and an offset of 100 the result is 40100, though neither 40000 nor
    // 40100 would fit in a Point.
    Point origin {};
    ConvertEnginePoint(inEngine, &origin, false);
    // Added in 64 bits, so large coordinates cannot overflow before they become floats. Width and
    // height come from the unmoved rectangle: left 10 and right 60 give 50 wherever the corner
    // lands.
    return DwRectMake(float(SInt64 { corner.h } + origin.h), float(SInt64 { corner.v } + origin.v),
        float(SInt64 { longRect.right } - longRect.left), float(SInt64 { longRect.bottom } - longRect.top));
}

}

// Attributes without a parameter.

OSStatus ZorePxObjectAdapter::GetAllAccessibleAttributeNames(EventRef inEvent)
{
    // The array belongs to the event. Names are appended to it in place, beside whatever it
    // already holds, so nothing is sent back or released.
    KyMutableArrayRef names = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names));
    for (const KyStringRef name : { KYSTR("AXFocused"), KYSTR("AXValue"), KYSTR("AXNumberOfCharacters") })
        KyArrayAppendValue(names, name);
    // With the selection not shown these names are left out, in line with RequireShownSelection,
    // which would refuse to answer them.
    if (SelectionShown(fdocObject)) {
        for (const KyStringRef name :
            { KYSTR("AXSelectedText"), KYSTR("AXSelectedTextRange"), kAttributeInsertionPointLine })
            KyArrayAppendValue(names, name);
    }
    return noErr;
}

// Called ahead of each answer about the selection. It gives an accessibility error and not
// eventNotHandledErr, so HandleAccessibilityEvent takes it as final and does not try the name as
// one with a parameter.
OSStatus ZorePxObjectAdapter::RequireShownSelection() const
{
    PX_REQUIRE_AS(SelectionShown(fdocObject), "iRUVObject->fDozazirudu->GetSelectionDisplayLevel() >= 0", "EXIT",
        OSStatus { kAXErrorNoValue });
    return noErr;
}

// Tries the attribute's ID first and its string second. The answer eventNotHandledErr means that
// the name is not one of these, and makes HandleAccessibilityEvent go on to the attributes with a
// parameter.
OSStatus ZorePxObjectAdapter::GetNamedAccessibleAttribute(KyStringRef inName, UInt32 inID, EventRef ioEvent)
{
    RUVOffset start = 0;
    RUVOffset end = 0;
    switch (inID) {
    case kAXAttributeSelectedText:
        PX_PROPAGATE(RequireShownSelection());
        RUVGetSelection(fdocObject, &start, &end);
        return AnswerText(fdocObject, start, end, ioEvent);
    // The whole text is readable even when the selection is not shown.
    case kAXAttributeValue: return AnswerText(fdocObject, 0, kWholeTextEnd, ioEvent);
    case kAXAttributeSelectedTextRange:
        PX_PROPAGATE(RequireShownSelection());
        RUVGetSelection(fdocObject, &start, &end);
        return AnswerRange(start, end, ioEvent);
    case kAXAttributeNumberOfCharacters: {
        // The data size is in bytes and a UniChar takes two: 20 bytes are 10 characters.
        const auto count = static_cast<UInt32>(RUVDataSize(fdocObject) / sizeof(UniChar));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeUInt32, count);
    }
    default: break;
    }
    if (!SameName(inName, kAttributeInsertionPointLine))
        return eventNotHandledErr;
    PX_PROPAGATE(RequireShownSelection());
    RUVGetSelection(fdocObject, &start, &end);
    // A selection that covers characters has no single insertion point. 4 to 4 answers the line of
    // offset 4; 4 to 7 answers no value.
    if (start != end)
        return kAXErrorNoValue;
    // With start equal to end, either one is the insertion point.
    return AnswerNumber(
        fdocObject->fDozazirudu->CharToLine(TCharOffset(static_cast<SInt32>(start), false), nullptr), ioEvent);
}

// Attributes with a parameter.

OSStatus ZorePxObjectAdapter::GetAllAccessibleParameterizedAttributeNames(EventRef inEvent)
{
    KyMutableArrayRef names = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names));
    // Being listed here does not make a name answered: IsAnsweredWithParameter decides that, and a
    // question it turns down is left to other handlers.
    for (const KyStringRef name : { KYSTR("AXLineForIndex"), KYSTR("AXRangeForLine"), KYSTR("AXStringForRange"),
             KYSTR("AXRangeForPosition"), KYSTR("AXRangeForIndex"), KYSTR("AXBoundsForRange"),
             KYSTR("AXStyleRangeForIndex"), KYSTR("AXAttributedStringForRange") })
        KyArrayAppendValue(names, name);
    return noErr;
}

OSStatus ZorePxObjectAdapter::GetNamedAccessibleParamrizedAttribute(KyStringRef inName, EventRef ioEvent)
{
    // The engine is used directly below, so both the object and its engine must be there.
    PX_REQUIRE_AS(fdocObject != nullptr && fdocObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "EXIT", OSStatus { paramErr });
    // Tested before the parameter is read, so that a foreign attribute is passed on as not handled
    // and does not fail for lack of a parameter.
    if (!IsAnsweredWithParameter(inName))
        return eventNotHandledErr;
    KyTypeRef parameter = nullptr;
    PX_PROPAGATE(ReadParam(ioEvent, kParamAttributeParameter, typeKyTypeRef, parameter));
    if (parameter == nullptr)
        return eventNotHandledErr;
    CDozazirudu* engine = fdocObject->fDozazirudu;
    SInt32 number = 0;
    RUVOffset start = 0;
    RUVOffset end = 0;
    if (SameName(inName, KYSTR("AXLineForIndex"))) {
        // A parameter that is not a number, or a negative index, is an illegal argument and not a
        // missing value.
        if (!ReadNumber(parameter, &number) || number < 0)
            return kAXErrorIllegalArgument;
        return AnswerNumber(engine->CharToLine(TCharOffset(number, false), nullptr), ioEvent);
    }
    if (SameName(inName, KYSTR("AXRangeForLine"))) {
        // Lines count from 0, so with 3 lines the numbers 0 to 2 are accepted and 3 is refused
        // before GetLineRange sees it.
        if (!ReadNumber(parameter, &number) || number < 0 || number >= engine->GetFormatter()->CountLines())
            return kAXErrorIllegalArgument;
        TCharOffsetRange line {};
        engine->GetFormatter()->GetLineRange(number, &line);
        return AnswerRange(static_cast<RUVOffset>(line.Start()), static_cast<RUVOffset>(line.End()), ioEvent);
    }
    if (SameName(inName, KYSTR("AXStringForRange"))) {
        // A range that reaches beyond the text is accepted here and cut to the text's length by
        // CopyAccessibleText.
        if (!ReadAccessibleRange(parameter, &start, &end))
            return kAXErrorIllegalArgument;
        return AnswerText(fdocObject, start, end, ioEvent);
    }
    // Takes the event and not the parameter: it reads the parameter again and sets the answer
    // itself.
    if (SameName(inName, KYSTR("AXAttributedStringForRange")))
        return SetTextAttributeString(ioEvent, fdocObject);
    if (SameName(inName, KYSTR("AXBoundsForRange"))) {
        if (!ReadAccessibleRange(parameter, &start, &end))
            return kAXErrorIllegalArgument;
        const DwRect bounds = RangeBounds(engine, start, end);
        return AnswerObject(reinterpret_cast<KyTypeRef>(AXValueCreate(kAXValueDwRectType, &bounds)), ioEvent);
    }
    return eventNotHandledErr;
}

// Setting.

OSStatus ZorePxObjectAdapter::ReplaceWithString(EventRef inEvent, RUVOffset inStart, RUVOffset inEnd)
{
    KyTypeRef value = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value));
    // Read as a general object and then checked, since clients may send any type for a value. Null
    // is refused with the wrong types.
    if (value == nullptr || KyGetTypeID(value) != KyStringGetTypeID())
        return kAXErrorIllegalArgument;
    const auto text = reinterpret_cast<KyStringRef>(value);
    const KyIndex length = KyStringGetLength(text);
    // One unit more than the string holds, so that an empty string still has a buffer.
    const std::unique_ptr<UniChar[]> characters(new (std::nothrow) UniChar[static_cast<size_t>(length) + 1]);
    // The allocation does not throw, so a string too large for memory ends as a status with the
    // text untouched.
    if (characters == nullptr)
        return memFullErr;
    KyStringGetCharacters(text, KyRange { 0, length }, characters.get());
    // The size is in bytes: 3 characters give 6. The same call serves the whole value and the
    // selected text, which differ in the range they replace.
    return RUVSetData(
        fdocObject, kUnicodeData, characters.get(), static_cast<ByteCount>(length) * sizeof(UniChar), inStart, inEnd);
}

// Works by ID alone, as each attribute that can be set here has one; the name is left unused.
OSStatus ZorePxObjectAdapter::SetNamedAccessibleAttribute(KyStringRef /*inName*/, UInt32 inID, EventRef inEvent)
{
    switch (inID) {
    case kAXAttributeFocused: {
        Boolean focused = false;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, focused));
        // Focusing answers no status, so once the parameter is read the attribute counts as set.
        RUVFocus(fdocObject, focused);
        return noErr;
    }
    case kAXAttributeValue: return ReplaceWithString(inEvent, 0, kWholeTextEnd);
    case kAXAttributeSelectedText: {
        RUVOffset start = 0;
        RUVOffset end = 0;
        // The range to replace is the selection at this moment, not one that the client read
        // earlier.
        RUVGetSelection(fdocObject, &start, &end);
        return ReplaceWithString(inEvent, start, end);
    }
    case kAXAttributeSelectedTextRange: {
        KyTypeRef value = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value));
        RUVOffset start = 0;
        RUVOffset end = 0;
        // Also turns away a null value. A client's location 3 and length 4 arrive as start 3 and
        // end 7.
        if (!ReadAccessibleRange(value, &start, &end))
            return kAXErrorIllegalArgument;
        return RUVSetSelection(fdocObject, start, end);
    }
    default: return eventNotHandledErr;
    }
}

// Answers through a parameter of the event and through the status: the parameter says whether the
// attribute can be set, the status whether it is one of these.
OSStatus ZorePxObjectAdapter::GetAccessibleIsNamedAttributeSettable(EventRef ioEvent)
{
    KyStringRef name = nullptr;
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name));
    Boolean settable = false;
    bool known = true;
    switch (GetAccessibilityAttributeID(name)) {
    case kAXAttributeFocused: settable = true; break;
    // Depends on the object's current state, so text that the user may not change is reported as
    // not settable.
    case kAXAttributeValue: settable = fdocObject->UserCanModify(); break;
    case kAXAttributeSelectedText:
    case kAXAttributeSelectedTextRange: settable = SelectionShown(fdocObject); break;
    default: known = false; break;
    }
    // Set even for an unknown attribute, with false. The status below then says not handled, so
    // another handler can still answer.
    const OSStatus status = SetParam(ioEvent, kParamAttributeSettable, typeBoolean, settable);
    return known ? status : OSStatus { eventNotHandledErr };
}

// Events.

OSStatus ZorePxObjectAdapter::HandleAccessibilityEvent(EventRef ioEvent)
{
    const UInt32 kind = GetEventKind(ioEvent);
    switch (kind) {
    case kEventAccessibleGetAllAttributeNames: return GetAllAccessibleAttributeNames(ioEvent);
    case kEventAccessibleGetNamedAttribute:
    case kEventAccessibleSetNamedAttribute: {
        KyStringRef name = nullptr;
        PX_PROPAGATE(ReadParam(ioEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name));
        const UInt32 id = GetAccessibilityAttributeID(name);
        // Setting has no counterpart with a parameter, so its status is returned as it is.
        if (kind == kEventAccessibleSetNamedAttribute)
            return SetNamedAccessibleAttribute(name, id, ioEvent);
        const OSStatus status = GetNamedAccessibleAttribute(name, id, ioEvent);
        // Only eventNotHandledErr leads to the second try. An attribute that is known but has no
        // value at the moment keeps its own error.
        return status == eventNotHandledErr ? GetNamedAccessibleParamrizedAttribute(name, ioEvent) : status;
    }
    case kEventAccessibleIsNamedAttributeSettable: return GetAccessibleIsNamedAttributeSettable(ioEvent);
    case kEventAccessibleGetAllParameterizedAttributeNames: return GetAllAccessibleParameterizedAttributeNames(ioEvent);
    default: return eventNotHandledErr;
    }
}

// Serves both the life of the adapter and its questions. inInstance is the pointer that the
// construct case stored in the event, so that case must not use it.
OSStatus ZorePxObjectAdapter::EventHandler(EventHandlerCallRef /*inCallRef*/, EventRef inEvent, void* inInstance)
{
    auto* adapter = static_cast<ZorePxObjectAdapter*>(inInstance);
    if (GetEventClass(inEvent) == kEventClassPxObject) {
        switch (GetEventKind(inEvent)) {
        case kEventPxObjectConstruct: {
            auto* created = new (std::nothrow) ZorePxObjectAdapter;
            // Allocated without throwing, so that no exception crosses into the toolbox that sent
            // the event.
            if (created == nullptr)
                return eventNotHandledErr;
            // What is stored is the pointer itself, hence the size of a pointer and its address.
            // The toolbox hands it back as inInstance with later events.
            return SetEventParameter(inEvent, kEventParamPxObjectInstance, typeVoidPtr, sizeof(created), &created);
        }
        // Frees the adapter alone; the document is not its own. Deleting null does nothing, so no
        // test is needed.
        case kEventPxObjectDestruct: delete adapter; return noErr;
        default: return eventNotHandledErr;
        }
    }
    // Between construction and SetRUVObject the adapter has no document. Questions that come in
    // that time are passed on and not answered.
    if (GetEventClass(inEvent) == kEventClassAccessibility && adapter != nullptr && adapter->fdocObject != nullptr)
        return adapter->HandleAccessibilityEvent(inEvent);
    return eventNotHandledErr;
}

// Making one.

namespace {

bool RegisterAdapterClass()
{
    // Set only after the registration succeeds, so a failure is tried again at the next Create,
    // while a success is not repeated.
    static bool sRegistered = false;
    if (sRegistered)
        return true;
    // Only the kinds listed are delivered: a new case in HandleAccessibilityEvent also needs its
    // kind here.
    static constexpr EventTypeSpec kEvents[] = {
        { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectDestruct },
        { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
        { kEventClassAccessibility, kEventAccessibleGetAllParameterizedAttributeNames },
    };
    // No base class is named and no user data is given; the handler finds its state through the
    // instance pointer.
    const OSStatus status = PxObjectRegisterSubclass(
        kAdapterClassID, nullptr, 0, &ZorePxObjectAdapter::EventHandler, std::size(kEvents), kEvents, nullptr, nullptr);
    PX_REQUIRE_AS(status == noErr, "status == 0 ", "ruvGetAccessibilityPxObject_paramErr", false);
    sRegistered = true;
    return true;
}

}

PxObjectRef ZorePxObjectAdapter::Create(OpaqueRUVObject* inDocument)
{
    // Must come first, since an object can be created only from a class that is registered.
    if (!RegisterAdapterClass())
        return nullptr;
    EventRef initialize = nullptr;
    PX_REQUIRE_AS(CreateEvent(nullptr, kEventClassPxObject, kEventPxObjectInitialize, GetCurrentEventTime(),
                      kEventAttributeNone, &initialize)
            == noErr,
        "status == 0 ", "ruvGetAccessibilityPxObject_paramErr", PxObjectRef {});
    PxObjectRef object = nullptr;
    const OSStatus status = PxObjectCreate(kAdapterClassID, initialize, &object);
    // Released before the result is tested, so that neither outcome leaks it.
    ReleaseEvent(initialize);
    PX_REQUIRE_AS(
        status == noErr && object != nullptr, "status == 0 ", "ruvGetAccessibilityPxObject_paramErr", PxObjectRef {});
    // The cast to the class ID gives the instance pointer stored at construction, which is the
    // adapter. From here on it answers for the document.
    static_cast<ZorePxObjectAdapter*>(PxObjectDynamicCast(object, kAdapterClassID))->SetRUVObject(inDocument);
    // The document keeps the reference that creation gave. The caller gets the same pointer
    // without a retain of its own and must not release it.
    inDocument->SetPxObjectRef(object);
    return object;
}
