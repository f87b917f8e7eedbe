// Showing and selecting through the interface: the whole text selected, whether the selection is empty, and the
// selection scrolled into view.

#include "Dozazirudu/Document/Document.h"
#include "Support/Report.h"
#include <Plexa/UnicodeTextObjects.h>

namespace {

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

}

void RUVSelectAll(RUVObject iRUVObject)
{
    PX_REQUIRE_AS(IsValid(iRUVObject) && iRUVObject->fDozazirudu->GetVisibilityState(),
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL && iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvSelectAll_paramErr");
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    const TCharOffsetRange all(0, engine->CountCharsBytes(), false, true);
    engine->SetSelectionRange(all, true, true, true);
    iRUVObject->UpdateTFP();
}

Boolean RUVIsSelectionEmpty(RUVObject iRUVObject)
{
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL",
        "ruvIsSelectionEmpty_paramErr", Boolean { true });
    TCharOffsetRange selection {};
    iRUVObject->fDozazirudu->GetSelectionRange(&selection);
    return selection.IsEmpty();
}

void RUVShowSelection(RUVObject iRUVObject, Boolean iShowEnd)
{
    PX_REQUIRE_AS(
        IsValid(iRUVObject), "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "ruvShowSelection_paramErr");
    if (!iRUVObject->fDozazirudu->GetVisibilityState()) {
        // Shown once the object is visible again.
        iRUVObject->CacheShowSelectionInfo(iShowEnd);
        PX_REQUIRE_AS(false, "iRUVObject->fDozazirudu->GetVisibilityState()", "ruvShowSelection_paramErr");
    }
    iRUVObject->ShowSelection(true, iShowEnd);
    iRUVObject->UpdateTFP();
}
