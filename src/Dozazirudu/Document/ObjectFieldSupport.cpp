// What the text fields and views ask of a text object beyond the editing calls: a line's full metrics and the
// object that stands for the text to accessibility clients.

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

OSStatus RUVGetAllLineMetrics(RUVObject iRUVObject, UInt32 iLineNumber, Fixed* oLineWidth, Fixed* oLineHeight,
    SInt16* oAscent, SInt16* oDescent, SInt16* oLeading)
{
    PX_REQUIRE(IsValid(iRUVObject) && oLineWidth != nullptr && oLineHeight != nullptr, "ruvGetAllLineMetrics_paramErr",
        OSStatus { paramErr });
    SInt16 ascent = 0;
    SInt16 descent = 0;
    SInt16 leading = 0;
    PX_TRY(iRUVObject->fDozazirudu->GetLineMetrics(
               iLineNumber, oLineWidth, oLineHeight, &ascent, &descent, &leading, true),
        "ruvGetAllLineMetrics_getLineMetrics");
    if (oAscent != nullptr)
        *oAscent = ascent;
    if (oDescent != nullptr)
        *oDescent = descent;
    if (oLeading != nullptr)
        *oLeading = leading;
    return noErr;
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
