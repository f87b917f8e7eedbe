// The object that stands for a text object's text to accessibility clients: the views that own the text answer
// for a plain one, and an adapter answers for a text that no view owns.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectAccessibility.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <Plexa/PxObject.h>

namespace {

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

/// The object that accessibility clients reach a text through; the views that own the text answer its events.
class RUVAccessibilityObject : public PxObject {
public:
    using PxObject::PxObject;
    static KyStringRef GetClassID()
    {
        return RegisteredClassID<RUVAccessibilityObject>(KYSTR("orvel.RUVAccessibilityObject"));
    }
};

}

OSStatus RUVGetAccessibilityPxObject(RUVObject iRUVObject, PxObjectRef* oObject)
{
    PX_REQUIRE_AS(iRUVObject != nullptr && oObject != nullptr, "iRUVObject != NULL",
        "ruvGetAccessibilityPxObject_paramErr", OSStatus { paramErr });
    const PxObjectRef owner = iRUVObject->GetPxObjectRef();
    *oObject = owner != nullptr ? owner : ZorePxObjectAdapter::Create(iRUVObject);
    return noErr;
}

OSStatus RUVGetViewAccessibilityPxObject(RUVObject iRUVObject, PxObjectRef* oObject)
{
    PX_REQUIRE(
        IsValid(iRUVObject) && oObject != nullptr, "ruvGetAccessibilityPxObject_paramErr", OSStatus { paramErr });
    if (iRUVObject->fPxObjectRef == nullptr)
        PX_TRY(PxObjectCreate(RUVAccessibilityObject::GetClassID(), nullptr, &iRUVObject->fPxObjectRef),
            "ruvGetAccessibilityPxObject_cantCreate");
    *oObject = iRUVObject->fPxObjectRef;
    return noErr;
}
