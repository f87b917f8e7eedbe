// Action groups, which undo and redo as one, and the change counts of a text object by kind of change.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/KyString.h>

// The public calls check their arguments, hand the work to the text object and turn failures into
// plain results. RUVBeginActionGroup and RUVEndActionGroup switch one grouping state on the object
// and its engine, so groups follow one another and cannot nest. Changes are counted in a single
// total and also by kind, in fDoCounters and fRedoUndoCounters. The counts by kind can be read and
// cleared either with a mask or with a key, which is first turned into a mask.
const KyStringRef kRUVActionTyping = KYSTR("ruvActionTyping");
const KyStringRef kRUVActionCut = KYSTR("ruvActionCut");
const KyStringRef kRUVActionPaste = KYSTR("ruvActionPaste");
const KyStringRef kRUVActionClear = KYSTR("ruvActionClear");
const KyStringRef kRUVActionChangeFont = KYSTR("ruvActionChangeFont");
const KyStringRef kRUVActionChangeColor = KYSTR("ruvActionChangeColor");
const KyStringRef kRUVActionChangeSize = KYSTR("ruvActionChangeSize");
const KyStringRef kRUVActionChangeStyle = KYSTR("ruvActionChangeStyle");
const KyStringRef kRUVActionAlignLeft = KYSTR("ruvActionAlignLeft");
const KyStringRef kRUVActionAlignCenter = KYSTR("ruvActionAlignCenter");
const KyStringRef kRUVActionAlignRight = KYSTR("ruvActionAlignRight");
const KyStringRef kRUVActionDrop = KYSTR("ruvActionDrop");
const KyStringRef kRUVActionMove = KYSTR("ruvActionMove");
const KyStringRef kRUVActionChangeFontFeature = KYSTR("ruvActionChangeFontFeature");
const KyStringRef kRUVActionChangeFontVariation = KYSTR("ruvActionChangeFontVariation");
const KyStringRef kRUVActionChangeGlyphVariation = KYSTR("ruvActionChangeGlyphVariation");
const KyStringRef kRUVActionChangeTextPosition = KYSTR("ruvActionChangeTextPosition");
const KyStringRef kRUVActionUndoLast = KYSTR("ruvActionUndoLast");
const KyStringRef kRUVActionCountOfTextChanges = KYSTR("ruvActionCountOfTextChanges");
const KyStringRef kRUVActionCountOfStyleChanges = KYSTR("ruvActionCountOfStyleChanges");
const KyStringRef kRUVActionCountOfAllChanges = KYSTR("ruvActionCountOfAllChanges");

namespace {

bool SameKey(KyStringRef inKey, KyStringRef inCountKey)
{
    // Keys are compared by their characters, not by address, so an equal string made by the
    // application matches too. A null key matches nothing and never reaches the comparison.
    return inKey != nullptr && KyStringCompare(inKey, inCountKey, 0) == kKyCompareEqualTo;
}

}

void OpaqueRUVObject::StartGroupingAction(Boolean inOpen, Boolean inFirst, KyStringRef inKey)
{
    fGAState = inOpen;
    isTheFirstCommandInGrouping = inFirst;
    fCurrentGAKey = inKey;
    // The engine keeps its own copy of the grouping state, so every opening and closing has to go
    // through here to keep the two in step.
    fDozazirudu->SetGroupingActionStatus(inOpen);
}

ItemCount OpaqueRUVObject::ChangeCount() const
{
    const UInt32 count = fChangeCount.GetCount();
    // Inline input that is still open may not have been counted yet, so a count of 0 becomes 1
    // while it lasts. A count that is already above 0 is returned unchanged: 3 stays 3.
    return count == 0 && HasOpenInlineInput() ? 1 : count;
}

UInt32 OpaqueRUVObject::GetCountHelper(SInt16 inKind) const
{
    // Both sets count towards a kind: 3 changes in fDoCounters and 2 in fRedoUndoCounters give 5.
    return fDoCounters.GetCounter(inKind) + fRedoUndoCounters.GetCounter(inKind);
}

OSStatus OpaqueRUVObject::GetActionChangeCount(UInt32 inMask, ItemCount* outCount) const
{
    ItemCount count = 0;
    // Text changes are typing and other edits together, and the two masks add up. With typing 4,
    // edits 2 and styles 3, the text mask gives 6, the style mask 3 and both 9. A mask with
    // neither bit gives 0 and still noErr.
    if (inMask & kRUVTextChangesCountMask)
        count += GetCountHelper(kCounterTyping) + GetCountHelper(kCounterEdits);
    if (inMask & kRUVStyleChangesCountMask)
        count += GetCountHelper(kCounterStyles);
    *outCount = count;
    return noErr;
}

OSStatus OpaqueRUVObject::ClearActionChangeCount(UInt32 inMask)
{
    // Both sets must be cleared, because GetCountHelper adds them and a leftover in either would
    // still show. The total in fChangeCount is not touched, so ChangeCount goes on as before.
    for (InputCounters* counters : { &fDoCounters, &fRedoUndoCounters }) {
        if (inMask & kRUVTextChangesCountMask) {
            counters->Clear(kCounterEdits);
            counters->Clear(kCounterTyping);
        }
        if (inMask & kRUVStyleChangesCountMask)
            counters->Clear(kCounterStyles);
    }
    return noErr;
}

namespace {

/// The count mask of a count key; the key of all changes selects none.
UInt32 MaskOfKey(KyStringRef inKey)
{
    // A null key, or one that matches neither comparison, leaves the mask at 0. Reading with it
    // then gives 0 and clearing with it changes nothing, both with noErr.
    UInt32 mask = 0;
    if (SameKey(inKey, kRUVActionCountOfTextChanges))
        mask |= kRUVTextChangesCountMask;
    if (SameKey(inKey, kRUVActionCountOfStyleChanges))
        mask |= kRUVStyleChangesCountMask;
    return mask;
}

}

OSStatus OpaqueRUVObject::GetGroupActionChangeCount(KyStringRef inKey, ItemCount* outCount) const
{
    return GetActionChangeCount(MaskOfKey(inKey), outCount);
}

OSStatus OpaqueRUVObject::ClearGroupActionChangeCount(KyStringRef inKey)
{
    return ClearActionChangeCount(MaskOfKey(inKey));
}

void OpaqueRUVObject::CountEditWithoutCommand()
{
    // An edit made without a command is entered by hand in both places, the counter of its kind
    // and the total, so that the two ways of asking agree that something changed.
    fDoCounters.Increment(kCounterEdits);
    fChangeCount.IncrementCount();
}

// The calls.

namespace {

bool IsVisible(RUVObject inObject)
{
    // The order of the tests matters, as each pointer is checked before it is followed. Callers
    // can therefore pass a null object straight in.
    return inObject != nullptr && inObject->fDozazirudu != nullptr && inObject->fDozazirudu->GetVisibilityState();
}

}

OSStatus RUVBeginActionGroup(RUVObject iRUVObject, KyStringRef iActionKey)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL",
        "ruvBeginActionGroup_paramErr", OSStatus { paramErr });
    // A second begin while a group is open is refused with paramErr, and the open group keeps its
    // key.
    PX_REQUIRE_AS(iRUVObject->GetGroupingActionState() != true, "iRUVObject->GetGroupingActionState() != true",
        "ruvBeginActionGroup_paramErr", OSStatus { paramErr });
    iRUVObject->StartGroupingAction(true, true, iActionKey);
    return noErr;
}
// The function body is a try block, and this handler supplies the result when an exception ends
// it.
PX_CATCH(memFullErr)

OSStatus RUVEndActionGroup(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL",
        "ruvEndActionGroup_paramErr", OSStatus { paramErr });
    // An end without a begin is refused, which keeps the number of finished groups right.
    PX_REQUIRE_AS(iRUVObject->GetGroupingActionState() == true, "iRUVObject->GetGroupingActionState() == true",
        "ruvEndActionGroup_paramErr", OSStatus { paramErr });
    iRUVObject->StartGroupingAction(false, false, nullptr);
    // The number goes up when a group closes, not when it opens, so it stays the same for the
    // whole group. A group in which nothing was changed is counted as well.
    ++iRUVObject->groupingActionRecordCount;
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

Boolean CanUndoActionOrRedo(RUVObject inObject, Boolean inUndo, KyStringRef* outActionKey, const char* inLabel)
{
    if (!(IsVisible(inObject) && inObject->UserCanModify())) {
        PX_REPORT("iRUVObject != NULL && iRUVObject->fDozazirudu != NULL && "
                  "iRUVObject->fDozazirudu->GetVisibilityState() && iRUVObject->UserCanModify()",
            inLabel, paramErr);
        // A refused call still fills in a key when the caller asked for one, so the caller does
        // not read an unset variable along with the false result.
        if (outActionKey != nullptr)
            *outActionKey = KYSTR("kRUVUndoLastActionKey");
        return false;
    }
    // One path serves both questions: inUndo is true for undo and false for redo.
    return inObject->CanUndo(inUndo, outActionKey);
}

}

Boolean RUVCanUndoAction(RUVObject iRUVObject, KyStringRef* oActionKey)
try {
    return CanUndoActionOrRedo(iRUVObject, true, oActionKey, "ruvCanUndoAction_paramErr");
}
PX_CATCH(false)

Boolean RUVCanRedoAction(RUVObject iRUVObject, KyStringRef* oActionKey)
try {
    return CanUndoActionOrRedo(iRUVObject, false, oActionKey, "ruvCanRedoAction_paramErr");
}
PX_CATCH(false)

ItemCount RUVGetChangeCount(RUVObject iRUVObject)
try {
    // This call has no status to return, so an object that is null or not visible gives 0, the
    // same as an object without changes.
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject->fDozazirudu->GetVisibilityState()", "ruvGetChangeCount_paramErr",
        ItemCount { 0 });
    return iRUVObject->ChangeCount();
}
PX_CATCH(ItemCount {})

OSStatus RUVGetActionChangeCount(RUVObject iRUVObject, UInt32 iCountMask, ItemCount* oCount)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject) && oCount != nullptr, "oCount != NULL", "ruvGetActionChangeCount_paramErr",
        OSStatus { paramErr });
    PX_TRY_AS(iRUVObject->GetActionChangeCount(iCountMask, oCount), "status == 0 ", "ruvGetActionChangeCount_getCount");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVClearActionChangeCount(RUVObject iRUVObject, UInt32 iCountMask)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvClearActionChangeCount_paramErr", OSStatus { paramErr });
    PX_TRY_AS(iRUVObject->ClearActionChangeCount(iCountMask), "status == 0 ", "ruvClearActionChangeCount_getCount");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetCountForActionType(RUVObject iRUVObject, KyStringRef iActionKey, ItemCount* oCount)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject) && oCount != nullptr, "oCount != NULL", "ruvGetGroupActionChangeCount_paramErr",
        OSStatus { paramErr });
    // This asks the same question as RUVGetActionChangeCount, but by key: the text key gives the
    // count that the text mask would give.
    return iRUVObject->GetGroupActionChangeCount(iActionKey, oCount);
}
PX_CATCH(memFullErr)

OSStatus RUVClearCountForActionType(RUVObject iRUVObject, KyStringRef iActionKey)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvClearTheGroupActionChangeCount_paramErr", OSStatus { paramErr });
    return iRUVObject->ClearGroupActionChangeCount(iActionKey);
}
PX_CATCH(memFullErr)

OSStatus RUVSetActionNameMapper(RUVObject iRUVObject, RUVActionKeyMapperProcPtr iMapper, void* iUserData)
try {
    // Unlike the count calls, this one does not ask for visibility, so a mapper can be set on an
    // object that is not shown.
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "ruvObject != NULL", "EXIT",
        OSStatus { paramErr });
    iRUVObject->fDozazirudu->SetActionNameMapperCallBack(iMapper, iUserData);
    return noErr;
}
PX_CATCH(memFullErr)
