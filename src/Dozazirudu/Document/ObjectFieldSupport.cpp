// The object that stands for a text object's text to accessibility clients: the object that the text belongs to,
// or else an adapter that answers for the text, on whose target the views that own the text add their answers.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectAccessibility.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Plexa/PxObject.h>

OSStatus RUVGetAccessibilityPxObject(RUVObject iRUVObject, PxObjectRef* oObject)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && oObject != nullptr, "iRUVObject != NULL",
        "ruvGetAccessibilityPxObject_paramErr", OSStatus { paramErr });
    const PxObjectRef owner = iRUVObject->GetPxObjectRef();
    *oObject = owner != nullptr ? owner : ZorePxObjectAdapter::Create(iRUVObject);
    return noErr;
}
PX_CATCH(memFullErr)
