// The object that stands for a text object's text to accessibility clients, which the views that own the text
// answer for.

#include "Dozazirudu/Document/Document.h"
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
    PX_REQUIRE(
        IsValid(iRUVObject) && oObject != nullptr, "ruvGetAccessibilityPxObject_paramErr", OSStatus { paramErr });
    if (iRUVObject->fPxObjectRef == nullptr)
        PX_TRY(PxObjectCreate(RUVAccessibilityObject::GetClassID(), nullptr, &iRUVObject->fPxObjectRef),
            "ruvGetAccessibilityPxObject_cantCreate");
    *oObject = iRUVObject->fPxObjectRef;
    return noErr;
}
