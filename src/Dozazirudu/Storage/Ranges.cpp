// The range tables: ends kept in ascending order, each range of an object table holding one reference to its
// object, with equal objects shared and neighbours carrying the same object merged.

#include "Dozazirudu/Storage/Ranges.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr SInt32 kMostRangesAddedByAnEdit = 2;

}

void CRanges::FreeData(Boolean inCompact)
{
    SetElementsCount(0);
    if (inCompact)
        Compact();
}

SInt32 CRanges::EndOutside(SInt32 rangeIndex) const
{
    if (rangeIndex < 0)
        return 0;
    PX_CHECK(rangeIndex < this->CountElements());
    return GetLastRangeEnd();
}

void CRanges::GetRangeBounds(SInt32 rangeIndex, TCharOffsetPair* outBounds) const
{
    outBounds->firstOffset = GetRangeStart(rangeIndex);
    outBounds->lastOffset = GetRangeEnd(rangeIndex);
}

void CRanges::SetRangeEnd(SInt32 rangeIndex, SInt32 inEnd)
{
    if (PX_CHECK(rangeIndex < this->CountElements()) && rangeIndex >= 0)
        *static_cast<SInt32*>(GetElementPtr(rangeIndex)) = inEnd;
}

bool CRanges::IsRangeStart(SInt32 inOffset, SInt32 rangeIndex) const
{
    if (rangeIndex < 0)
        rangeIndex = OffsetToRangeIndex(TCharOffset(inOffset, false));
    return rangeIndex >= 0 && GetRangeStart(rangeIndex) == inOffset;
}

SInt32 CRanges::GetLastRangeEnd() const
{
    return CountElements() == 0 ? 0 : KeyAt(CountElements() - 1);
}

SInt32 CRanges::OffsetToRangeIndex(TCharOffset inOffset) const
{
    const SInt32 last = CountElements() - 1;
    if (last < 1)
        return last;
    SInt32 index = SearchBigger(inOffset.offset);
    if (inOffset.trailEdge && index > 0 && GetRangeStart(index) == inOffset.offset)
        --index;
    return index;
}

SInt32 CRanges::AbsoluteToRelativeOffset(const TCharOffset& inOffset) const
{
    return inOffset.offset - GetRangeStart(OffsetToRangeIndex(inOffset));
}

void CRanges::OffsetRanges(SInt32 inValue, SInt32 inFirst, SInt32 inCount)
{
    if (inValue == 0 || inFirst < 0)
        return;
    if (inCount < 0)
        inCount = CountElements() - inFirst;
    inCount = std::min(inCount, CountElements() - inFirst);
    if (inCount <= 0)
        return;
    // The ends of a table whose whole text is being removed stay as they are.
    if (inValue < 0 && GetLastRangeEnd() + inValue == 0)
        return;
    AddToArrayElements(inValue, static_cast<char*>(GetElementPtr(inFirst)), inCount, GetElementSize());
}

SInt32 CRanges::SectRanges(SInt32 inStart, SInt32 inLength, TSectRanges* outSect) const
{
    *outSect = {};
    const SInt32 end = inStart + inLength;
    const SInt32 lead = OffsetToRangeIndex(TCharOffset(inStart, false));
    if (lead < 0)
        return 0;
    TSectRanges& sect = *outSect;
    sect.leadIndex = lead;
    sect.leadCount = inStart - GetRangeStart(lead);
    sect.leadSectCount = std::min(GetRangeEnd(lead), end) - inStart;
    sect.trailIndex = end > GetRangeEnd(lead) ? OffsetToRangeIndex(TCharOffset(end, true)) : lead;
    sect.trailCount = GetRangeEnd(sect.trailIndex) - end;
    sect.trailSectCount = GetRangeLen(sect.trailIndex) - sect.trailCount;
    sect.insideIndex = lead;
    sect.insideCount = sect.trailIndex - lead + 1;
    if (!(inStart == GetRangeStart(lead) && end >= GetRangeEnd(lead))) {
        ++sect.insideIndex;
        --sect.insideCount;
    }
    if (sect.trailCount != 0)
        --sect.insideCount;
    sect.insideCount = std::max<SInt32>(sect.insideCount, 0);
    return sect.insideCount;
}

void CObjectsRanges::IObjectsRanges(CAttrObject* inContinuousObj, SInt16 inGrowth, TRangeObjectsPlace inPlace)
{
    fPlace = inPlace;
    fSlotObjects.clear();
    fFreeSlots.clear();
    IRanges(inPlace == TRangeObjectsPlace::kInSlots ? sizeof(TSlotRange) : sizeof(TObjectRange), inGrowth);
    fContinuousObj = inContinuousObj;
    fLastContStart = -1;
    fLastContLen = 0;
    fLastSearchedObj = nullptr;
    fFreeObjects = true;
}

void CObjectsRanges::Free()
{
    if (fFreeObjects)
        FreeObjects(0, -1);
    if (fContinuousObj != nullptr)
        fContinuousObj->Free();
    fContinuousObj = nullptr;
    CRanges::Free();
}

void CObjectsRanges::FreeData(Boolean inCompact)
{
    FreeObjects(0, -1);
    fSlotObjects = {};
    fFreeSlots = {};
    InvalLastContinuousStart();
    CRanges::FreeData(inCompact);
}

SInt32 CObjectsRanges::RemoveElements(SInt32 removeIndex, SInt32 countToRemove)
{
    if (countToRemove > 0)
        FreeObjects(removeIndex, removeIndex + countToRemove - 1);
    return CRanges::RemoveElements(removeIndex, countToRemove);
}

void CObjectsRanges::FreeObjects(SInt32 inFirst, SInt32 inLast)
{
    if (inLast < 0 || inLast >= CountElements())
        inLast = CountElements() - 1;
    LockArray(false);
    for (SInt32 index = std::max<SInt32>(inFirst, 0); index <= inLast; ++index) {
        CAttrObject* object = ObjectIn(index);
        // The ranges are about to go or to be written again: their slots are free at once.
        if (fPlace == TRangeObjectsPlace::kInSlots)
            PutObject(index, nullptr);
        if (object != nullptr)
            object->Free();
    }
    UnlockArray();
    fLastSearchedObj = nullptr;
}

CAttrObject* CObjectsRanges::ObjectIn(SInt32 inIndex) const
{
    if (fPlace == TRangeObjectsPlace::kInRanges)
        return RangeAt(inIndex)->object;
    const UInt32 slot = SlotRangeAt(inIndex)->slot;
    return slot != 0 ? fSlotObjects[slot] : nullptr;
}

bool CObjectsRanges::PutObject(SInt32 inIndex, CAttrObject* inObject)
{
    if (fPlace == TRangeObjectsPlace::kInRanges) {
        RangeAt(inIndex)->object = inObject;
        return true;
    }
    TSlotRange* range = SlotRangeAt(inIndex);
    if (range->slot != 0 && inObject != nullptr) {
        fSlotObjects[range->slot] = inObject;
        return true;
    }
    const UInt32 slot = inObject != nullptr ? TakeSlot(inObject) : 0;
    if (inObject != nullptr && slot == 0)
        return false;
    GiveBackSlot(range->slot);
    range->slot = slot;
    return true;
}

bool CObjectsRanges::PutRange(SInt32 inIndex, SInt32 inEnd, CAttrObject* inObject)
{
    if (fPlace == TRangeObjectsPlace::kInRanges) {
        *RangeAt(inIndex) = { inEnd, inObject };
        return true;
    }
    *SlotRangeAt(inIndex) = { inEnd, 0 };
    return PutObject(inIndex, inObject);
}

UInt32 CObjectsRanges::TakeSlot(CAttrObject* inObject)
{
    try {
        if (fSlotObjects.empty())
            fSlotObjects.push_back(nullptr);
        if (fFreeSlots.empty()) {
            fSlotObjects.push_back(inObject);
            return static_cast<UInt32>(fSlotObjects.size() - 1);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const UInt32 slot = fFreeSlots.back();
    fFreeSlots.pop_back();
    fSlotObjects[slot] = inObject;
    return slot;
}

void CObjectsRanges::GiveBackSlot(UInt32 inSlot)
{
    if (inSlot == 0)
        return;
    fSlotObjects[inSlot] = nullptr;
    // A slot that cannot be listed is not used again; it names no object.
    try {
        fFreeSlots.push_back(inSlot);
    } catch (const std::bad_alloc&) {
    }
}

CAttrObject* CObjectsRanges::OffsetToObject(TCharOffset inOffset)
{
    const SInt32 index = OffsetToRangeIndex(inOffset);
    return index >= 0 ? ObjectIn(index) : nullptr;
}

CAttrObject* CObjectsRanges::RangeIndexToObject(SInt32 inIndex) const
{
    return inIndex >= 0 && inIndex < CountElements() ? ObjectIn(inIndex) : nullptr;
}

SInt32 CObjectsRanges::GetNextObjectRange(SInt32 inOffset, CAttrObject** outObject, SInt32* outLength) const
{
    if (inOffset < 0 || inOffset >= GetLastRangeEnd()) {
        *outObject = nullptr;
        *outLength = 0;
        return -1;
    }
    const SInt32 index = OffsetToRangeIndex(TCharOffset(inOffset, false));
    *outObject = ObjectIn(index);
    *outLength = GetRangeEnd(index) - inOffset;
    return index;
}

CAttrObject* CObjectsRanges::IndexToObjectLength(SInt32 inIndex, UInt32* ioLength) const
{
    if (inIndex < 1 || inIndex >= CountElements())
        return nullptr;
    *ioLength = static_cast<UInt32>(GetRangeEnd(inIndex) - static_cast<SInt32>(*ioLength));
    return ObjectIn(inIndex);
}

CAttrObject* CObjectsRanges::SearchObject(const CAttrObject* inObject)
{
    // Restyling goes range by range, so an equal object is most often near the last one found: the search spreads
    // out from there, and a run of ranges sharing one object is compared once.
    const SInt32 count = CountElements();
    if (count == 0)
        return nullptr;
    const SInt32 cursor = Clip(fSearchCursor, 0, count - 1);
    const CAttrObject* comparedAfter = nullptr;
    const CAttrObject* comparedBefore = nullptr;
    CAttrObject* found = nullptr;
    LockArray(false);
    for (SInt32 step = 0; found == nullptr && (cursor + step < count || cursor - step > 0); ++step) {
        if (const SInt32 after = cursor + step; after < count)
            found = EqualObjectAt(after, inObject, &comparedAfter);
        if (const SInt32 before = cursor - step - 1; found == nullptr && before >= 0)
            found = EqualObjectAt(before, inObject, &comparedBefore);
    }
    UnlockArray();
    return found;
}

CAttrObject* CObjectsRanges::EqualObjectAt(SInt32 inIndex, const CAttrObject* inObject, const CAttrObject** ioLast)
{
    CAttrObject* object = ObjectIn(inIndex);
    if (object == nullptr || object == *ioLast)
        return nullptr;
    *ioLast = object;
    if (!object->IsEqual(inObject))
        return nullptr;
    fSearchCursor = inIndex;
    return object;
}

CAttrObject* CObjectsRanges::MapObject(CAttrObject* inObject, Boolean inTakeCopy, Boolean* outReference)
{
    CAttrObject* found = nullptr;
    if (IsShareable(inObject)) {
        if (fLastSearchedObj != nullptr && fLastSearchedObj->IsEqual(inObject))
            found = fLastSearchedObj;
        else
            found = SearchObject(inObject);
    }
    CAttrObject* result = inObject;
    if (found != nullptr) {
        // The caller handed its object over and the table already holds an equal one.
        if (!inTakeCopy)
            inObject->Free();
        *outReference = true;
        result = found;
    } else {
        *outReference = false;
        if (inTakeCopy) {
            result = inObject->CreateNew();
            if (result != nullptr) {
                // A copy that runs out of memory on the way, thrown or short, is given up, not left to no one.
                CAttrObject* copy = result;
                ScopeExit freeing([copy] { copy->Free(); });
                copy->Assign(inObject, true);
                if (copy->RanShort())
                    result = nullptr;
                else
                    freeing.Dismiss();
            }
        }
    }
    fLastSearchedObj = result;
    return result;
}

OSStatus CObjectsRanges::InsertObjectRange(SInt32 inIndex, SInt32 inEnd, CAttrObject* inObject, Boolean inReference)
{
    if (inReference)
        inObject->Reference();
    if (inIndex < 0)
        inIndex = CountElements();
    if (InsertElements(1, nullptr, inIndex) == nullptr) {
        if (inReference)
            inObject->Free();
        return memFullErr;
    }
    if (!PutRange(inIndex, inEnd, inObject)) {
        CRanges::RemoveElements(inIndex, 1);
        if (inReference)
            inObject->Free();
        return memFullErr;
    }
    return noErr;
}

void CObjectsRanges::SetObjectRange(SInt32 inIndex, SInt32 inEnd, CAttrObject* inObject, Boolean inReference)
{
    // Reference before releasing: the new object may be the one the range holds.
    if (inReference)
        inObject->Reference();
    CAttrObject* old = ObjectIn(inIndex);
    SetRangeEnd(inIndex, inEnd);
    if (!PutObject(inIndex, inObject)) {
        // The range keeps the object that it had; the one that it was to hold goes.
        PX_REPORT("PutObject(inIndex, inObject)", "SetObjectRange_NoSlot", memFullErr);
        inObject->Free();
        return;
    }
    if (old != nullptr)
        old->Free();
    fLastSearchedObj = nullptr;
}

void CObjectsRanges::ReleaseRangeObject(SInt32 inIndex)
{
    CAttrObject* old = ObjectIn(inIndex);
    if (old == fLastSearchedObj)
        fLastSearchedObj = nullptr;
    if (old != nullptr)
        old->Free();
}

void CObjectsRanges::ReplaceObject(SInt32 inIndex, CAttrObject* inObject)
{
    ReleaseRangeObject(inIndex);
    // Without a slot the range holds none, and the object handed over goes.
    if (!PutObject(inIndex, inObject)) {
        PX_REPORT("PutObject(inIndex, inObject)", "ReplaceObject_NoSlot", memFullErr);
        inObject->Free();
    }
}

void CObjectsRanges::UpdateRangesBounds(
    SInt32 inStart, SInt32 inEnd, CAttrObject* inObject, SInt32* outFirst, SInt32* outLast, bool* outMerged)
{
    TSectRanges sect;
    SectRanges(inStart, inEnd - inStart, &sect);
    SInt32 first = sect.leadIndex, last = sect.trailIndex;
    const SInt32 previous = sect.leadCount != 0 ? sect.leadIndex : sect.leadIndex - 1;
    CAttrObject* previousObject = RangeIndexToObject(previous);
    SInt32 next = -1;
    if (inEnd < GetLastRangeEnd())
        next = sect.trailCount == 0 && sect.trailIndex != CountElements() - 1 ? sect.trailIndex + 1 : sect.trailIndex;
    CAttrObject* nextObject = RangeIndexToObject(next);
    const bool shareable = IsShareable(inObject);

    if (sect.leadCount != 0) {
        if (previousObject != inObject || !shareable) {
            if (next == sect.leadIndex) {
                // The span lies strictly inside one range: its part before the span becomes a range of its own.
                InsertObjectRange(sect.leadIndex, inStart, previousObject, true);
                ++last;
                ++next;
            } else {
                SetRangeEnd(sect.leadIndex, inStart);
            }
        }
        ++first;
    }
    if (next >= 0 && next == last)
        --last;
    if (previousObject == inObject && shareable) {
        if (nextObject == inObject) {
            SetRangeEnd(previous, GetRangeEnd(next));
            last = next;
        } else {
            SetRangeEnd(previous, inEnd);
        }
    }
    *outFirst = first;
    *outLast = last;
    *outMerged = shareable && (previousObject == inObject || nextObject == inObject);
}

void CObjectsRanges::ReplaceRangeObj(SInt32 inOffset, SInt32 inLength, CAttrObject* inObject, Boolean inReference)
{
    if (inObject == nullptr)
        return;
    InvalLastContinuousStart();
    SInt32 first = 0, last = 0;
    bool merged = false;
    UpdateRangesBounds(inOffset, inOffset + inLength, inObject, &first, &last, &merged);
    if (!merged) {
        if (first > last) {
            InsertObjectRange(first, inOffset + inLength, inObject, inReference);
        } else {
            SetObjectRange(first, inOffset + inLength, inObject, inReference);
            ++first;
        }
    } else if (!inReference) {
        // A merged object is held by its neighbour already; the reference handed in is not needed.
        inObject->Free();
    }
    if (last >= first)
        RemoveElements(first, last - first + 1);
}

void CObjectsRanges::ClearRange(SInt32 inOffset, SInt32 inLength)
{
    if (inLength <= 0)
        return;
    InvalLastContinuousStart();
    if (inLength >= GetLastRangeEnd()) {
        FreeData(true);
        return;
    }
    TSectRanges sect;
    SectRanges(inOffset, inLength, &sect);
    SInt32 absorbing = -1;
    if (sect.leadCount != 0)
        absorbing = sect.leadIndex;
    else if (sect.trailCount != 0)
        absorbing = sect.trailIndex;
    else if (sect.leadIndex > 0 && IsShareable(RangeIndexToObject(sect.leadIndex - 1)))
        absorbing = sect.leadIndex - 1;

    SInt32 firstToShift = sect.insideIndex;
    if (absorbing >= 0) {
        ReplaceRangeObj(inOffset, inLength, RangeIndexToObject(absorbing), true);
        firstToShift = OffsetToRangeIndex(TCharOffset(inOffset, false));
    } else if (sect.insideCount > 0) {
        RemoveElements(sect.insideIndex, sect.insideCount);
    }
    OffsetRanges(-inLength, firstToShift, -1);
}

OSStatus CObjectsRanges::ReplaceRange(
    SInt32 offset, SInt32 inOldLength, SInt32 inNewLength, CAttrObject* inObject, Boolean inTakeCopy)
{
    PX_CHECK(offset <= this->GetLastRangeEnd());
    offset = std::clamp(offset, 0, GetLastRangeEnd());
    inOldLength = std::clamp(inOldLength, 0, GetLastRangeEnd() - offset);
    InvalLastContinuousStart();

    if (inNewLength <= 0) {
        ClearRange(offset, inOldLength);
        if (inObject != nullptr && !inTakeCopy)
            inObject->Free();
        return noErr;
    }

    // The new span may cut a range in three: room for the two ranges that adds is made before anything changes, so
    // that a table that cannot grow is left as it was (and the caller keeps the object it offered).
    if (Reserve(kMostRangesAddedByAnEdit) != noErr)
        return memFullErr;
    Boolean reference = true;
    CAttrObject* object =
        inObject != nullptr ? MapObject(inObject, inTakeCopy, &reference) : OffsetToObject(TCharOffset(offset, false));
    if (object == nullptr)
        return memFullErr;

    if (inOldLength > 0) {
        ReplaceRangeObj(offset, inOldLength, object, reference);
        OffsetRanges(inNewLength - inOldLength, OffsetToRangeIndex(TCharOffset(offset, false)), -1);
    } else if (CountElements() > 0) {
        OffsetRanges(inNewLength, OffsetToRangeIndex(TCharOffset(offset, false)), -1);
        ReplaceRangeObj(offset, inNewLength, object, reference);
    } else {
        return InsertObjectRange(-1, inNewLength, object, reference);
    }
    return noErr;
}

OSStatus CObjectsRanges::ReadyReplace(SInt32 inNewLength, CAttrObject* inObject, CAttrObject** outCopy)
{
    *outCopy = nullptr;
    if (inNewLength <= 0)
        return noErr;
    if (Reserve(kMostRangesAddedByAnEdit) != noErr)
        return memFullErr;
    // An equal object that the table holds is shared, as MapObject shares it, and needs no copy.
    if (inObject == nullptr || (IsShareable(inObject) && SearchObject(inObject) != nullptr))
        return noErr;
    CAttrObject* copy = inObject->CreateNew();
    if (copy == nullptr)
        return memFullErr;
    copy->Assign(inObject, true);
    if (copy->RanShort()) {
        copy->Free();
        return memFullErr;
    }
    *outCopy = copy;
    return noErr;
}

OSStatus CObjectsRanges::ReplaceRange(SInt32 inOffset, SInt32 inOldLength, CObjectsRanges* newRanges, Boolean inPlug)
{
    PX_REQUIRE(newRanges, "ReplaceRange_NoRanges", paramErr);
    const SInt32 countNewRanges = newRanges->CountRanges();
    if (!PX_CHECK(countNewRanges))
        return ReplaceRange(inOffset, inOldLength, 0, nullptr, false);

    TSectRanges sectInfo;
    if (inPlug && inOldLength != 0)
        SectRanges(inOffset, inOldLength, &sectInfo);
    // Plugging takes whole ranges out; a range that begins or ends inside one is replaced range by range, and so is
    // every range of a table that keeps its objects in slots, which the new ranges do not name.
    if (!inPlug || inOldLength == 0 || sectInfo.leadCount != 0 || sectInfo.trailCount != 0
        || fPlace == TRangeObjectsPlace::kInSlots) {
        // Each range may add one more and the first may cut one in three: room for all of them is made first, so
        // that no range is taken over unless all are.
        if (Reserve(countNewRanges + kMostRangesAddedByAnEdit) != noErr)
            return memFullErr;
        SInt32 running = inOffset;
        OSStatus result = noErr;
        for (SInt32 index = 0; index < countNewRanges; ++index) {
            const SInt32 length = newRanges->GetRangeLen(index);
            const OSStatus status = ReplaceRange(
                running, index == 0 ? inOldLength : 0, length, newRanges->RangeIndexToObject(index), false);
            if (result == noErr)
                result = status;
            running += length;
        }
        // Each range's object was handed over, merged into an equal one or released.
        newRanges->SetElementsCount(0);
        return result;
    }

    const SInt32 covered = sectInfo.trailIndex - sectInfo.leadIndex + 1;
    PX_PROPAGATE(Reserve(countNewRanges - covered));
    const SInt32 newLength = newRanges->GetLastRangeEnd();
    FreeObjects(sectInfo.leadIndex, sectInfo.trailIndex);
    // The covered ranges' objects are released once, above: the slots that the new ranges do not take go without
    // releasing them again. Reserved above, so nothing here can fail.
    if (countNewRanges < covered)
        CRanges::RemoveElements(sectInfo.leadIndex, covered - countNewRanges);
    else if (countNewRanges > covered)
        InsertElements(countNewRanges - covered, nullptr, sectInfo.leadIndex);
    SetElementsVal(sectInfo.leadIndex, newRanges->GetElementPtr(0), countNewRanges);
    AddToArrayElements(
        inOffset, static_cast<char*>(GetElementPtr(sectInfo.leadIndex)), countNewRanges, GetElementSize());
    OffsetRanges(newLength - inOldLength, sectInfo.leadIndex + countNewRanges, -1);
    // The ranges plugged in may carry the object of a neighbour, or one equal to it (an undo or a redo puts back what
    // was there): the table stays one range for each run of one style. The later seam first, so that joining it
    // leaves the index of the earlier one as it was.
    JoinWithPrevious(sectInfo.leadIndex + countNewRanges);
    JoinWithPrevious(sectInfo.leadIndex);
    InvalLastContinuousStart();
    newRanges->SetElementsCount(0);
    return noErr;
}

void CObjectsRanges::JoinWithPrevious(SInt32 inIndex)
{
    if (inIndex <= 0 || inIndex >= CountElements())
        return;
    CAttrObject* object = ObjectIn(inIndex);
    CAttrObject* previous = ObjectIn(inIndex - 1);
    if (object == nullptr || previous == nullptr || !IsShareable(object) || !IsShareable(previous))
        return;
    if (object != previous && !previous->IsEqual(object))
        return;
    SetRangeEnd(inIndex - 1, GetRangeEnd(inIndex));
    // Each range holds a reference to its object: the one that goes gives its own back, and an equal object read
    // back from a stream goes with it.
    RemoveElements(inIndex, 1);
}

void CObjectsRanges::ConvertOffsets(const UInt32* offsets, SInt32 countOffsets)
{
    PX_REQUIRE(offsets != NULL, "ConvertOffsets_NoOffsets");
    PX_REQUIRE(countOffsets == this->CountRanges(), "RangeCount_Does_Not_Match");
    for (SInt32 index = 0; index < countOffsets; ++index)
        SetRangeEnd(index, static_cast<SInt32>(offsets[index]));
}

CAttrObject* CObjectsRanges::GetContinuousObj(SInt32 inStart, SInt32 inLength)
{
    if (inStart == fLastContStart && inLength == fLastContLen)
        return fContinuousObj;
    if (fContinuousObj == nullptr)
        return nullptr;
    fLastContStart = inStart;
    fLastContLen = inLength;
    bool valid = false;
    if (inLength == 0) {
        if (CAttrObject* object = OffsetToObject(TCharOffset(inStart, false)); object != nullptr) {
            fContinuousObj->Assign(object, true);
            valid = true;
        }
    } else {
        bool first = true;
        for (SInt32 offset = inStart, remaining = inLength; remaining > 0;) {
            CAttrObject* object = nullptr;
            SInt32 length = 0;
            if (GetNextObjectRange(offset, &object, &length) < 0)
                break;
            if (first) {
                fContinuousObj->Assign(object, true);
                valid = !fContinuousObj->IsInvalid();
                first = false;
            } else if (!(valid = fContinuousObj->Common(object))) {
                break;
            }
            offset += length;
            remaining -= length;
        }
    }
    if (!valid)
        fContinuousObj->Invalid();
    return fContinuousObj;
}

UInt32 CObjectsRanges::UpdateRangeObjects(
    SInt32 inStart, SInt32 inLength, const AttrObjModifier& inModifier, OSStatus* outStatus)
{
    const auto answer = [&](OSStatus inStatus) {
        if (outStatus != nullptr)
            *outStatus = inStatus;
    };
    // A copy of the modifier that memory was short for changes nothing, which is no success.
    answer(inModifier.RanShort() ? OSStatus { memFullErr } : OSStatus { noErr });
    if (inModifier.fObj == nullptr && inModifier.fAttr == 0)
        return 0;
    // The span's ends may each cut a range: room for both is made before any range changes.
    if (const OSStatus reserved = inLength > 0 ? Reserve(kMostRangesAddedByAnEdit) : noErr; reserved != noErr) {
        PX_REPORT("reserved == noErr", "Out_Of_Memory", reserved);
        answer(reserved);
        return 0;
    }
    std::vector<TRangeChange> changes;
    UInt32 flags = 0;
    const CAttrObject* continuous = nullptr;
    if (const OSStatus prepared = PrepareChanges(inStart, inLength, inModifier, &changes, &flags, &continuous);
        prepared != noErr) {
        PX_REPORT("newObj != NULL", "Out_Of_Memory", prepared);
        // The copies showed their looks over the text as they were changed: the objects that stay put theirs back.
        for (const TRangeChange& change : changes)
            if (IsShareable(change.object))
                change.object->RestoreLookOver(change.start, change.length);
        answer(prepared);
        return 0;
    }
    for (const TRangeChange& change : changes) {
        if (change.copy == nullptr) {
            flags |= change.object->Update(inModifier, continuous);
            continue;
        }
        CAttrObject* stored = change.copy;
        Boolean reference = false;
        // Copies of Unicode text runs are never shared.
        if (stored->GetClassId() != kUnicodeTextRunClassID)
            stored = MapObject(stored, false, &reference);
        ReplaceRangeObj(change.start, change.length, stored, reference);
    }
    return flags;
}

OSStatus CObjectsRanges::PrepareChanges(SInt32 inStart, SInt32 inLength, const AttrObjModifier& inModifier,
    std::vector<TRangeChange>* outChanges, UInt32* outFlags, const CAttrObject** outContinuous)
try {
    // Until every copy is made whole, a failure gives back those that were.
    ScopeExit unmade([&] {
        for (TRangeChange& change : *outChanges)
            if (change.copy != nullptr)
                std::exchange(change.copy, nullptr)->Free();
    });
    *outContinuous = GetContinuousObj(inStart, inLength);
    InvalLastContinuousStart();
    while (inLength > 0) {
        CAttrObject* object = nullptr;
        SInt32 rangeLength = 0;
        if (GetNextObjectRange(inStart, &object, &rangeLength) < 0 || object == nullptr)
            break;
        const SInt32 spanLength = std::min(inLength, rangeLength);
        outChanges->push_back({ inStart, spanLength, object, nullptr });
        if (IsShareable(object)) {
            CAttrObject* copy = object->CreateNew();
            if (copy == nullptr)
                return memFullErr;
            outChanges->back().copy = copy;
            copy->Assign(object, true);
            if (inModifier.fObj != nullptr) {
                *outFlags |= copy->Update(inModifier.fObj, inModifier.fMessage, *outContinuous);
            } else {
                TAttrValueBuffer value = inModifier.fAttrValue;
                SetAttrBufferSpan(value.data(), inStart, inStart + spanLength);
                *outFlags |= copy->Update(inModifier.fAttr, value.data(), inModifier.fMessage, *outContinuous);
            }
            if (copy->RanShort())
                return memFullErr;
        }
        inStart += rangeLength;
        inLength -= rangeLength;
    }
    unmade.Dismiss();
    return noErr;
} catch (const std::bad_alloc&) {
    return memFullErr;
}

// Ranges saved aside.

CSavedRanges::~CSavedRanges()
{
    if (fHeld)
        ReleaseObjects();
    fRanges.Free();
}

void CSavedRanges::ReleaseObjects()
{
    for (SInt32 index = 0; index < fRanges.CountElements(); ++index) {
        CAttrObject* object = nullptr;
        if (fPlace == TRangeObjectsPlace::kInRanges) {
            object = static_cast<const TObjectRange*>(fRanges.GetElementPtr(index))->object;
        } else if (const UInt32 slot = static_cast<const TSlotRange*>(fRanges.GetElementPtr(index))->slot; slot != 0) {
            object = fSlotObjects[slot];
        }
        if (object != nullptr)
            object->Free();
    }
}

OSStatus CObjectsRanges::SaveRanges(CSavedRanges& outSaved) const
try {
    PX_REQUIRE(!outSaved.fHeld, "SaveRanges_AlreadyHeld", OSStatus(paramErr));
    if (CopyElementsTo(outSaved.fRanges) != noErr)
        return memFullErr;
    outSaved.fPlace = fPlace;
    outSaved.fSlotObjects = fSlotObjects;
    outSaved.fFreeSlots = fFreeSlots;
    // The saved ranges hold the very objects of the table: a reference that would answer a copy is no use here.
    for (SInt32 index = 0; index < CountElements(); ++index)
        if (CAttrObject* object = ObjectIn(index); object != nullptr)
            object->AddReference();
    outSaved.fHeld = true;
    return noErr;
} catch (const std::bad_alloc&) {
    return memFullErr;
}

void CObjectsRanges::PutBackRanges(CSavedRanges& ioSaved)
{
    if (!ioSaved.fHeld || !PX_CHECK(ioSaved.fPlace == fPlace))
        return;
    SwapElements(ioSaved.fRanges);
    fSlotObjects.swap(ioSaved.fSlotObjects);
    fFreeSlots.swap(ioSaved.fFreeSlots);
    fLastSearchedObj = nullptr;
    fSearchCursor = 0;
    InvalLastContinuousStart();
    // The objects of the ranges given up go once the table holds the saved ones again: a run's release may read it.
    ioSaved.ReleaseObjects();
    ioSaved.fHeld = false;
}
