// Range tables: CRanges cuts the offsets 0 ... length into consecutive ranges by their ends; CObjectsRanges maps each
// range to an attribute object, sharing equal objects and merging neighbours that carry the same one.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"

#include <vector>

struct TCharOffsetPair {
    SInt32 firstOffset;
    SInt32 lastOffset;
};

/// A span intersected with a table.
struct TSectRanges {
    SInt32 leadIndex;
    SInt32 leadCount;
    SInt32 leadSectCount;
    SInt32 insideIndex;
    SInt32 insideCount;
    SInt32 trailIndex;
    SInt32 trailCount;
    SInt32 trailSectCount;
};

class CRanges : public CLongTagArray {
public:
    void IRanges(SInt16 inElementSize, SInt16 inGrowth) { IArray(inElementSize, inGrowth); }
    virtual void FreeData(Boolean inCompact);

    SInt32 GetRangeEnd(SInt32 rangeIndex) const
    {
        // Every walk over a table asks for ends that it holds: those need no call.
        if (rangeIndex >= 0 && rangeIndex < CountElements())
            return KeyAt(rangeIndex);
        return EndOutside(rangeIndex);
    }
    SInt32 GetRangeStart(SInt32 rangeIndex) const { return rangeIndex <= 0 ? 0 : GetRangeEnd(rangeIndex - 1); }
    SInt32 GetRangeLen(SInt32 rangeIndex) const { return GetRangeEnd(rangeIndex) - GetRangeStart(rangeIndex); }
    void GetRangeBounds(SInt32 rangeIndex, TCharOffsetPair* outBounds) const;
    void SetRangeEnd(SInt32 rangeIndex, SInt32 inEnd);
    bool IsRangeEmpty(SInt32 rangeIndex) const { return GetRangeLen(rangeIndex) == 0; }
    /// A negative index is first found from the offset.
    bool IsRangeStart(SInt32 inOffset, SInt32 rangeIndex) const;
    SInt32 GetLastRangeEnd() const;
    /// A boundary belongs to the range that starts there, unless the offset is a trailing edge.
    SInt32 OffsetToRangeIndex(TCharOffset inOffset) const;
    SInt32 AbsoluteToRelativeOffset(const TCharOffset& inOffset) const;
    /// Adds the value to the ends of the ranges from the first; a negative count means to the end.
    void OffsetRanges(SInt32 inValue, SInt32 inFirst, SInt32 inCount);
    /// Returns the number of ranges wholly inside the span.
    SInt32 SectRanges(SInt32 inStart, SInt32 inLength, TSectRanges* outSect) const;

private:
    /// The end of an index outside the table: 0 before it, and the last end after it, which is reported.
    SInt32 EndOutside(SInt32 rangeIndex) const;
};

/// An element of a CObjectsRanges that keeps its objects in its ranges.
struct TObjectRange {
    SInt32 end;
    CAttrObject* object;
};

/// An element of a CObjectsRanges that keeps its objects in slots: 0 names no object.
struct TSlotRange {
    SInt32 end;
    UInt32 slot;
};

/// The part of a changed span in one range, with the object that it holds and the changed copy that it takes, or none
/// for an object that is changed in place.
struct TRangeChange {
    SInt32 start;
    SInt32 length;
    CAttrObject* object;
    CAttrObject* copy;
};

/// Where a CObjectsRanges keeps the objects of its ranges: in the ranges themselves, or, for a table of a great many
/// ranges that mostly hold none, in slots of their own that the ranges name, so that a range costs half as much.
enum class TRangeObjectsPlace {
    kInRanges,
    kInSlots
};

/// A table's ranges, each with a reference to its object, copied aside before an edit, so that an edit that changes
/// the table and then fails can give them back without asking for memory.
class CSavedRanges {
public:
    CSavedRanges() = default;
    ~CSavedRanges();
    CSavedRanges(const CSavedRanges&) = delete;
    CSavedRanges& operator=(const CSavedRanges&) = delete;

private:
    friend class CObjectsRanges;
    /// Lets go of the reference that each range holds to its object.
    void ReleaseObjects();

    CArray fRanges;
    TRangeObjectsPlace fPlace = TRangeObjectsPlace::kInRanges;
    std::vector<CAttrObject*> fSlotObjects;
    std::vector<UInt32> fFreeSlots;
    bool fHeld = false;
};

class CObjectsRanges : public CRanges {
public:
    /// The continuous object is owned; tables that never compute one may have none.
    void IObjectsRanges(
        CAttrObject* inContinuousObj, SInt16 inGrowth, TRangeObjectsPlace inPlace = TRangeObjectsPlace::kInRanges);

    void Free() override;
    SInt32 RemoveElements(SInt32 removeIndex, SInt32 countToRemove) override;
    void FreeData(Boolean inCompact) override;
    virtual CAttrObject* OffsetToObject(TCharOffset inOffset);
    /// Applies a change to a span and returns the OR of the flags of the attributes touched. A change that runs out of
    /// memory leaves every range as it was and answers memFullErr through the status, when one is asked for.
    virtual UInt32 UpdateRangeObjects(
        SInt32 inStart, SInt32 inLength, const AttrObjModifier& inModifier, OSStatus* outStatus = nullptr);
    virtual CAttrObject* GetContinuousObj(SInt32 inStart, SInt32 inLength);
    virtual void SetObjectRange(SInt32 inIndex, SInt32 inEnd, CAttrObject* inObject, Boolean inReference);

    void SetFreeObjects(char inFree) { fFreeObjects = inFree != 0; }
    SInt32 CountRanges() const { return CountElements(); }
    void InvalLastContinuousStart() { fLastContStart = -1; }
    /// Whether the table has the continuous object that it was given: the tables of runs and rulers need theirs.
    bool HasContinuousObj() const { return fContinuousObj != nullptr; }
    /// A negative last means to the end.
    void FreeObjects(SInt32 inFirst, SInt32 inLast);
    CAttrObject* RangeIndexToObject(SInt32 inIndex) const;
    /// The range at an offset before the last end, its object and the characters left in it; -1 past the end.
    SInt32 GetNextObjectRange(SInt32 inOffset, CAttrObject** outObject, SInt32* outLength) const;
    CAttrObject* IndexToObjectLength(SInt32 inIndex, UInt32* ioLength) const;
    CAttrObject* SearchObject(const CAttrObject* inObject);
    /// The stored form of a new object: an equal one already held (the output then asks for a reference), the object
    /// itself, or a copy of it.
    CAttrObject* MapObject(CAttrObject* inObject, Boolean inTakeCopy, Boolean* outReference);
    OSStatus InsertObjectRange(SInt32 inIndex, SInt32 inEnd, CAttrObject* inObject, Boolean inReference);
    void ReplaceObject(SInt32 inIndex, CAttrObject* inObject);
    /// Gives a span of the existing text one object; the ends do not move.
    void ReplaceRangeObj(SInt32 inOffset, SInt32 inLength, CAttrObject* inObject, Boolean inReference);
    void ClearRange(SInt32 inOffset, SInt32 inLength);
    /// The edit of the text: a span of the old length becomes one of the new length with the object.
    OSStatus ReplaceRange(
        SInt32 offset, SInt32 inOldLength, SInt32 inNewLength, CAttrObject* inObject, Boolean inTakeCopy);
    /// Makes the edit of ReplaceRange to a new length with a copy of an object sure to succeed: room for the ranges
    /// that it may add, and the copy when the table holds no object equal to it, else null. ReplaceRange then takes
    /// the copy without copying it again; the caller frees it if it does not make the edit. A span that only goes
    /// needs neither. memFullErr leaves the table as it was.
    OSStatus ReadyReplace(SInt32 inNewLength, CAttrObject* inObject, CAttrObject** outCopy);
    /// Replaces a span by the ranges of another table, whose references are taken over: that table is left empty.
    /// One that cannot be taken for lack of memory (memFullErr) keeps its ranges and references.
    OSStatus ReplaceRange(SInt32 inOffset, SInt32 inOldLength, CObjectsRanges* newRanges, Boolean inPlug);
    void ConvertOffsets(const UInt32* offsets, SInt32 countOffsets);
    /// Copies the ranges aside with a reference to each of their objects; memFullErr when memory is too short.
    OSStatus SaveRanges(CSavedRanges& outSaved) const;
    /// Gives back the ranges that were saved, asking for no memory, and lets go of the objects of those that the
    /// table held instead.
    void PutBackRanges(CSavedRanges& ioSaved);

protected:
    /// The object of a range, with no bounds check.
    CAttrObject* ObjectIn(SInt32 inIndex) const;
    /// Makes the object the range's, with no bounds check and no reference counting; false, with the range as it
    /// was, when no slot can be had for it.
    bool PutObject(SInt32 inIndex, CAttrObject* inObject);
    /// Writes a range that was just made room for, and holds nothing yet.
    bool PutRange(SInt32 inIndex, SInt32 inEnd, CAttrObject* inObject);
    void UpdateRangesBounds(
        SInt32 inStart, SInt32 inEnd, CAttrObject* inObject, SInt32* outFirst, SInt32* outLast, bool* outMerged);
    void ReleaseRangeObject(SInt32 inIndex);
    /// The object of the range when it is equal to the given one; skips the object compared last on that side.
    CAttrObject* EqualObjectAt(SInt32 inIndex, const CAttrObject* inObject, const CAttrObject** ioLast);

    CAttrObject* fContinuousObj = nullptr;
    SInt32 fLastContStart = -1;
    SInt32 fLastContLen = 0;
    CAttrObject* fLastSearchedObj = nullptr;
    /// Where the last equal object was found: the next search starts there.
    SInt32 fSearchCursor = 0;
    Boolean fFreeObjects = true;

private:
    TObjectRange* RangeAt(SInt32 inIndex) const { return static_cast<TObjectRange*>(GetElementPtr(inIndex)); }
    TSlotRange* SlotRangeAt(SInt32 inIndex) const { return static_cast<TSlotRange*>(GetElementPtr(inIndex)); }
    /// A slot that holds the object; 0 when none can be had.
    UInt32 TakeSlot(CAttrObject* inObject);
    void GiveBackSlot(UInt32 inSlot);
    /// Makes the range one with the range before it when both carry the same shareable object, or equal ones.
    void JoinWithPrevious(SInt32 inIndex);
    /// Lists the ranges that a change crosses, with a changed copy of each object that is shared, before any range
    /// changes; memFullErr, with every copy given back, when one cannot be made whole.
    OSStatus PrepareChanges(SInt32 inStart, SInt32 inLength, const AttrObjModifier& inModifier,
        std::vector<TRangeChange>* outChanges, UInt32* outFlags, const CAttrObject** outContinuous);

    TRangeObjectsPlace fPlace = TRangeObjectsPlace::kInRanges;
    /// The objects of the slots, slot 0 standing for none; the slots that no range names are listed to be used again.
    std::vector<CAttrObject*> fSlotObjects;
    std::vector<UInt32> fFreeSlots;
};

/// Whether an object may be shared with others and merged with its neighbours.
inline bool IsShareable(const CAttrObject* inObject)
{
    return inObject != nullptr && (inObject->GetObjFlags() & kObjFlagNotShared) == 0;
}
