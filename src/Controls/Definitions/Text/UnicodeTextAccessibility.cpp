// The accessibility bridge of the views that own a text object.

#include "Controls/Definitions/Text/UnicodeTextAccessibility.h"

#include "Events/EventParameters.h"
#include "Support/KyValues.h"

#include <Platform/AXElement.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/PxObject.h>

#include "Accessibility/AccessibilityInternal.h"

// Connects a view's accessibility handler to its text and supplies the pieces that such a handler
// needs. The first call for the object installs the handler on the object's event target and keeps
// both in the caller's variables; later calls return the kept object without installing again.
// Requests are read from the event into a TextAccessibilityRequest, the name first and the id
// derived from it. Answers go back into the same event, as added names or as an attribute value,
// except for a focus request, which moves the keyboard focus. The caller's two variables are the
// only state kept between calls.
PxObjectRef TextAccessibilityObjectWithHandler(TUnicodeText& inText, EventHandlerUPP inHandler, void* inUserData,
    PxObjectRef& ioObject, EventHandlerRef& ioHandler)
{
    if (ioObject != nullptr)
        return ioObject;
    ioObject = inText.GetAccessibilityPxObject();
    PX_REQUIRE_AS(ioObject != nullptr, "fAccessibilityObject != NULL", "GetRUVAXObject_CantGetObject", PxObjectRef {});
    static const EventTypeSpec kAccessibilityEvents[] = {
        { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
    };
    // The object is already stored at this point, so an installation that fails is reported but
    // the object is still returned, and later calls do not try again.
    PX_VERIFY(InstallEventHandler(PxObjectGetEventTarget(ioObject), inHandler, std::size(kAccessibilityEvents),
        kAccessibilityEvents, inUserData, &ioHandler));
    return ioObject;
}

OSStatus ReadTextAccessibilityRequest(EventRef inEvent, TextAccessibilityRequest* outRequest)
{
    AXUIElementRef element = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleObject, typeAccessibleObjectRef, element),
        "RUVAXHandler_CantGetAccessibleObject");
    AXUIElementGetIdentifier(element, &outRequest->identifier);
    // A request for all names carries no attribute name, so reading one would fail; name and
    // attribute keep their null and 0.
    if (GetEventKind(inEvent) == kEventAccessibleGetAllAttributeNames)
        return noErr;
    return ReadTextAccessibilityAttribute(inEvent, outRequest);
}

OSStatus ReadTextAccessibilityAttribute(EventRef inEvent, TextAccessibilityRequest* ioRequest)
{
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, ioRequest->name),
        "CantGetAttributeName");
    ioRequest->attribute = GetAccessibilityAttributeID(ioRequest->name);
    return noErr;
}

OSStatus AnswerTextAttributeNames(EventHandlerCallRef inCallRef, EventRef inEvent, TUnicodeText& inText,
    std::initializer_list<KyStringRef> inViewNames)
{
    KyMutableArrayRef names = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names),
        "RUVAXHandler_CantGetParam");
    // This has to run before the text's names are added, since appendOnce compares with what the
    // array holds by then. Its result is not used.
    CallNextEventHandler(inCallRef, inEvent);
    // The text's own handlers have given some of the text's names already: each name is listed once.
    const auto appendOnce = [names](KyTypeRef inName) {
        if (!KyArrayContainsValue(names, WholeRange(names), inName))
            KyArrayAppendValue(names, inName);
    };
    // The text writes into an array of its own, so that its names pass through appendOnce too.
    const auto textNames = MakeMutableArray();
    PX_REQUIRE(textNames != nullptr, "CantCreateNames", OSStatus { memFullErr });
    PX_PROPAGATE(inText.GetAllAccessibleAttributeNames(textNames));
    for (const KyTypeRef name : ValuesOfArray(textNames))
        appendOnce(name);
    for (const KyStringRef name : inViewNames)
        appendOnce(name);
    return noErr;
}

OSStatus AnswerTextFieldRole(UInt32 inAttribute, EventRef ioEvent)
{
    const KyStringRef kRole = KYSTR("AXTextField");
    if (inAttribute == kAXAttributeRole)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, kRole);
    if (inAttribute != kAXAttributeRoleDescription)
        return eventNotHandledErr;
    const auto description = Adopted(_AXCopyRoleDescription(kRole));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, description.Get());
}

OSStatus FocusFromAccessibility(PxView& inView, EventRef inEvent)
{
    Boolean focused = false;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, focused), "CantGetAttribute");
    // Asking for focus when the text part already has it succeeds without touching the focus
    // again.
    if (focused && inView.GetFocusPart() != kControlEditTextPart)
        return SetKeyboardFocus(inView.GetWindowRef(), inView.GetControlRef(), kControlEditTextPart);
    return noErr;
}
