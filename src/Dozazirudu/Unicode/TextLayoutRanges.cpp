// The layout list: paragraph ranges that follow every edit, the bounded cache of built layouts, the settings pushed
// to every layout, batch line breaking and cursor movement across paragraphs.

#include "Dozazirudu/Unicode/TextLayoutRanges.h"

#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include <Platform/Memory.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

/// The paragraph table grows in large steps: a paste may bring thousands of paragraphs.
constexpr SInt16 kLayoutRangesGrowth = 128;

OSStatus SetOneControl(RunaTextLayout inLayout, RunaAttributeTag inTag, ByteCount inSize, const void* inValue)
{
    const ConstRunaAttributeValuePtr value = inValue;
    return RunaSetLayoutControlsWrapper(inLayout, 1, &inTag, &inSize, &value);
}

}

OSStatus CTextLayoutRanges::ITextLayoutRanges(CArray* inChars, CRunsRanges* inRuns, RunaTextLayout inTextLayout,
    CAttrObject* inProtoObj, CUnicodeDozazirudu* inOwner)
{
    fChars = inChars;
    fRuns = inRuns;
    fDozazirudu = inOwner;
    // Most paragraphs hold no object until they are laid out, and text may have millions of them.
    IObjectsRanges(inProtoObj, kLayoutRangesGrowth, TRangeObjectsPlace::kInSlots);
    fPendingLayout = new (std::nothrow) CTextLayoutObject;
    // The list takes the layout over: one that it has nowhere to hold is disposed of here.
    if (fPendingLayout == nullptr && inTextLayout != nullptr)
        RunaDisposeTextLayoutWrapper(inTextLayout);
    PX_REQUIRE(fPendingLayout != NULL, "NoMemoryForPendingLayout", memFullErr);
    fPendingLayout->ITextLayoutObject();
    fHolders.clear();
    fHoldersLost = false;
    fPendingLayout->BelongTo(this);
    fPendingLayout->SetAttributeValue(kAttrTextLayout, &inTextLayout);
    fMaxAllocatedLayouts = kMaxAllocatedLayouts;
    fCountOfFilledLayouts = 0;
    CTextLayoutObject* front = NewLayoutObject();
    if (front == nullptr || InsertObjectRange(-1, 0, front, false) != noErr) {
        PX_REPORT(
            "frontObj != NULL", front == nullptr ? "NoMemoryForFirstObject" : "InsertObjectRange_Failed", memFullErr);
        if (front != nullptr)
            front->Free();
        fPendingLayout->Free();
        fPendingLayout = nullptr;
        return memFullErr;
    }
    return noErr;
}

void CTextLayoutRanges::Free()
{
    CObjectsRanges::Free();
    if (fPendingLayout != nullptr)
        fPendingLayout->Free();
    fPendingLayout = nullptr;
}

void CTextLayoutRanges::FreeData(Boolean inCompact)
{
    if (CountRanges() > 0 && fPendingLayout != nullptr)
        fPendingLayout->Assign(ObjectAt(0), true);
    CObjectsRanges::FreeData(inCompact);
}

// Objects and the layout cache.

CTextLayoutObject* CTextLayoutRanges::NewLayoutObject()
{
    auto* object = static_cast<CTextLayoutObject*>(fPendingLayout->CreateNew());
    if (!PX_CHECK_AS(object != nullptr, "newObj != NULL", "CreateNew_For_Object_Failed"))
        return nullptr;
    const RunaTextLayout none = nullptr;
    object->SetAttributeValue(kAttrTextLayout, &none);
    return object;
}

CTextLayoutObject* CTextLayoutRanges::ObjectAt(SInt32 inIndex)
{
    if (inIndex < 0 || inIndex >= CountRanges())
        return nullptr;
    if (CTextLayoutObject* object = LayoutAt(inIndex); object != nullptr)
        return object;
    CTextLayoutObject* made = NewLayoutObject();
    if (made != nullptr && !PutObject(inIndex, made)) {
        made->Free();
        return nullptr;
    }
    return made;
}

CTextLayoutObject* CTextLayoutRanges::GetPendingLayout(SInt32 inOffset, SInt32 inLength)
{
    if (inLength != 0)
        return nullptr;
    const SInt32 count = CountChars();
    if (count != 0 && !(inOffset == count && EndsParagraph(CharsAt(0), count - 1, count)))
        return nullptr;
    if (fPendingLayout->IsInvalid()) {
        if (count != 0)
            fPendingLayout->Assign(ObjectAt(CountRanges() - 1), true);
        else
            fPendingLayout->SetDefaults(0, nullptr);
    }
    return fPendingLayout;
}

bool CTextLayoutRanges::EmptyLayoutObject(CTextLayoutObject* inObject)
{
    PX_REQUIRE(inObject != NULL, "EXIt", false);
    const bool hadLayout = inObject->EmptyLayout();
    if (hadLayout)
        DecrementAllocatedCount();
    return hadLayout;
}

OSStatus CTextLayoutRanges::ForgetLayoutThatMissed(CTextLayoutObject* inObject, OSStatus inStatus)
{
    // A layout that missed an edit measures text that is no longer there.
    if (inStatus != noErr && inObject != nullptr) {
        EmptyLayoutObject(inObject);
        inObject->ResyncSet(true);
    }
    return inStatus;
}

void CTextLayoutRanges::ForgetEveryLayout()
{
    // Each object that lets go of its layout leaves the holders.
    for (size_t left = fHolders.size(); left > 0 && !fHolders.empty(); --left)
        EmptyLayoutObject(fHolders.back());
    for (SInt32 index = 0; index < CountRanges(); ++index)
        if (CTextLayoutObject* object = LayoutAt(index); object != nullptr)
            object->ResyncSet(true);
}

void CTextLayoutRanges::DecrementAllocatedCount()
{
    if (fCountOfFilledLayouts > 0)
        --fCountOfFilledLayouts;
}

void CTextLayoutRanges::LayoutHeld(CTextLayoutObject* inObject) noexcept
try {
    fHolders.push_back(inObject);
} catch (const std::bad_alloc&) {
    // The object keeps its layout all the same: one that it let go for want of a note would be lost.
    NoteMemoryShortage();
    fHoldersLost = true;
}

void CTextLayoutRanges::LayoutLetGo(CTextLayoutObject* inObject)
{
    if (const auto found = std::find(fHolders.begin(), fHolders.end(), inObject); found != fHolders.end()) {
        *found = fHolders.back();
        fHolders.pop_back();
    }
}

bool CTextLayoutRanges::RecycleLayoutObject(CTextLayoutObject* inObject, RunaTextLayout* outLayout)
{
    return inObject->RecycleLayout(outLayout);
}

OSStatus CTextLayoutRanges::RestoreLayoutObject(CTextLayoutObject* inObject, const UniChar* inText, SInt32 inLength,
    RunaTextLayout* outLayout, SInt32 inIndex, Boolean* ioDeletePreviousOne)
{
    PX_REQUIRE(
        inObject != NULL && outLayout != NULL && ioDeletePreviousOne != NULL, "restoreLayoutObject_paramErr", paramErr);
    RunaTextLayout layout = nullptr;
    bool takenOver = false;
    if (fCountOfFilledLayouts >= fMaxAllocatedLayouts) {
        if (*ioDeletePreviousOne) {
            CTextLayoutObject* previous = LayoutAt(inIndex - 1);
            takenOver = previous != nullptr && previous != inObject && RecycleLayoutObject(previous, &layout);
        }
        if (!takenOver)
            MakeRoom(inIndex);
    }
    const OSStatus status = inObject->RestoreLayout(inText, inLength, &layout, reinterpret_cast<PxRefCon>(this));
    if (status == noErr)
        inObject->SetRestoredAt(inIndex);
    if (status == noErr && !takenOver)
        ++fCountOfFilledLayouts;
    else if (status != noErr && takenOver)
        DecrementAllocatedCount();
    *ioDeletePreviousOne = takenOver;
    *outLayout = layout;
    PX_CHECK(fCountOfFilledLayouts <= fMaxAllocatedLayouts);
    return status;
}

void CTextLayoutRanges::MakeRoom(SInt32 inIndex)
{
    const SInt32 count = CountRanges();
    const auto emptyAt = [&](SInt32 inAt) {
        CTextLayoutObject* object = LayoutAt(inAt);
        return object != nullptr && EmptyLayoutObject(object);
    };
    if (inIndex == -1) {
        for (SInt32 index = 0; index < count && fCountOfFilledLayouts > 0; ++index)
            emptyAt(index);
        return;
    }
    if (fCountOfFilledLayouts < fMaxAllocatedLayouts)
        return;
    if (CTextLayoutObject* kept = LayoutAt(inIndex);
        fCountOfFilledLayouts == fMaxAllocatedLayouts && kept != nullptr && kept->GetTextLayout() != nullptr)
        return;
    SInt32 quota = std::min((fCountOfFilledLayouts / 3) * 2, fMaxAllocatedLayouts);
    // Filling the cache again and again as a long text is laid out from its start must not walk every paragraph
    // before the one asked for each time.
    if (const std::optional<std::vector<SInt32>> held = HolderIndices()) {
        EmptyFromBothEnds(*held, inIndex, quota);
        return;
    }
    SInt32 forward = 0, backward = count - 1;
    while (quota > 0 && fCountOfFilledLayouts > 0 && (forward < inIndex || backward > inIndex)) {
        if (forward < inIndex && emptyAt(forward++))
            --quota;
        if (quota > 0 && backward > inIndex && emptyAt(backward--))
            --quota;
    }
}

std::optional<std::vector<SInt32>> CTextLayoutRanges::HolderIndices() const
try {
    if (fHoldersLost)
        return std::nullopt;
    std::vector<SInt32> held;
    held.reserve(fHolders.size());
    for (const CTextLayoutObject* object : fHolders) {
        // The pending object is the list's own, never a paragraph's.
        if (object == fPendingLayout)
            continue;
        const SInt32 index = object->RestoredAt();
        if (index < 0 || LayoutAt(index) != object)
            return std::nullopt;
        held.push_back(index);
    }
    std::ranges::sort(held);
    return held;
} catch (const std::bad_alloc&) {
    // The paragraphs are walked instead, which needs no memory.
    return std::nullopt;
}

void CTextLayoutRanges::EmptyFromBothEnds(const std::vector<SInt32>& inHeld, SInt32 inIndex, SInt32 inQuota)
{
    // The walk's turn t looks at paragraph t from the start, then at paragraph t from the end: the held paragraphs
    // before the index come in that order from the front, those after it from the back.
    const SInt32 last = CountRanges() - 1;
    auto forward = inHeld.begin();
    const auto forwardEnd = std::ranges::lower_bound(inHeld, inIndex);
    auto backward = inHeld.rbegin();
    const auto backwardEnd = std::make_reverse_iterator(std::ranges::upper_bound(inHeld, inIndex));
    while (inQuota > 0 && fCountOfFilledLayouts > 0 && (forward != forwardEnd || backward != backwardEnd)) {
        const SInt32 forwardTurn = forward != forwardEnd ? *forward : std::numeric_limits<SInt32>::max();
        const SInt32 backwardTurn = backward != backwardEnd ? last - *backward : std::numeric_limits<SInt32>::max();
        const SInt32 turn = std::min(forwardTurn, backwardTurn);
        if (forwardTurn == turn && EmptyLayoutObject(LayoutAt(*forward++)))
            --inQuota;
        if (inQuota > 0 && backwardTurn == turn && EmptyLayoutObject(LayoutAt(*backward++)))
            --inQuota;
    }
}

// Paragraph ranges.

SInt32 CTextLayoutRanges::SearchLayoutTerminator(const UniChar* inChars, SInt32 inLength, UniChar* outChar)
{
    if (inChars == nullptr)
        return -1;
    const SInt32 index = FindLineTerminator(inChars, inLength);
    if (index >= inLength)
        return -1;
    const UniChar character = inChars[index];
    if (character == kCarriageReturnChar && index + 1 < inLength && inChars[index + 1] == kLineFeedChar) {
        *outChar = kLineFeedChar;
        return index + 1;
    }
    *outChar = character;
    return index;
}

bool CTextLayoutRanges::EndsParagraph(const UniChar* inChars, SInt32 inIndex, SInt32 inCount)
{
    const UniChar character = inChars[inIndex];
    if (character == kCarriageReturnChar)
        return inIndex + 1 >= inCount || inChars[inIndex + 1] != kLineFeedChar;
    return IsLineTerminatorChar(character);
}

SInt32 CTextLayoutRanges::CountParagraphEnds(SInt32 inOffset, SInt32 inLength)
{
    const UniChar* chars = CharsAt(0);
    const SInt32 count = CountChars();
    const SInt32 end = inOffset + inLength;
    SInt32 ends = 0;
    for (SInt32 index = inOffset + FindLineTerminator(chars + inOffset, inLength); index < end;
         index += 1 + FindLineTerminator(chars + index + 1, end - index - 1))
        ends += EndsParagraph(chars, index, count) ? 1 : 0;
    return ends;
}

bool CTextLayoutRanges::SearchWS(UniChar inChar)
{
    return inChar == '\t' || inChar == ' ' || IsLineTerminatorChar(inChar);
}

SInt32 CTextLayoutRanges::NextParagraphPiece(SInt32 inPosition, SInt32 inRemaining, bool* outEndsParagraph) const
{
    UniChar terminator = 0;
    const SInt32 found = SearchLayoutTerminator(CharsAt(inPosition), inRemaining, &terminator);
    *outEndsParagraph = found >= 0;
    return found >= 0 ? found + 1 : inRemaining;
}

bool CTextLayoutRanges::FollowsFinalTerminator(SInt32 inOffset, SInt32 inLength) const
{
    const SInt32 count = CountChars();
    return inOffset > 0 && inOffset + inLength == count && EndsParagraph(CharsAt(0), inOffset - 1, count);
}

OSStatus CTextLayoutRanges::BuildNewLayoutObjectsRanges(
    SInt32 inOffset, SInt32 /*inOldLen*/, SInt32 inRangeLen, CObjectsRanges** outNewObjects)
{
    *outNewObjects = nullptr;
    CObjectsRanges* table = nullptr;
    // The table is made as large as the paragraphs that it will hold, so that text of many line breaks takes no room
    // for growth beyond its ranges.
    const auto makeTable = [&]() {
        table = new (std::nothrow) CObjectsRanges;
        if (table == nullptr)
            return false;
        table->IObjectsRanges(nullptr, kLayoutRangesGrowth);
        table->Reserve(CountParagraphEnds(inOffset, inRangeLen) + 1);
        return true;
    };
    const bool followsFinalTerminator = FollowsFinalTerminator(inOffset, inRangeLen);
    SInt32 position = inOffset, remaining = inRangeLen;
    while (remaining > 0) {
        bool endsParagraph = false;
        const SInt32 chunk = NextParagraphPiece(position, remaining, &endsParagraph);
        if (!endsParagraph && table == nullptr) {
            if (!followsFinalTerminator) {
                AddNewLengthToLayoutObject(inOffset, inRangeLen);
                return noErr;
            }
            PX_REQUIRE_AS(makeTable(), "objects != NULL", "NoMemory_For_Ranges", memFullErr);
        } else if (table == nullptr) {
            PX_REQUIRE_AS(makeTable(), "objects != NULL", "NoMemory_For_Objects", memFullErr);
        }
        // A new paragraph gets its object when it is first laid out.
        if (table->InsertObjectRange(-1, table->GetLastRangeEnd() + chunk, nullptr, false) != noErr) {
            PX_REPORT("newLayoutObject != NULL", "NoMemory_For_Objects", memFullErr);
            table->Free();
            delete table;
            return memFullErr;
        }
        position += chunk;
        remaining -= chunk;
    }
    *outNewObjects = table;
    return noErr;
}

OSStatus CTextLayoutRanges::InsertNewParagraphs(SInt32 inOffset, SInt32 inLength)
{
    if (inLength <= 0)
        return noErr;
    const SInt32 end = inOffset + inLength;
    bool endsParagraph = false;
    const SInt32 firstLength = NextParagraphPiece(inOffset, inLength, &endsParagraph);
    if (!endsParagraph && !FollowsFinalTerminator(inOffset, inLength)) {
        AddNewLengthToLayoutObject(inOffset, inLength);
        return noErr;
    }
    // The pieces are counted first, so that room for all of them is made before any goes in.
    SInt32 pieces = 1;
    for (SInt32 position = inOffset + firstLength; position < end; ++pieces)
        position += NextParagraphPiece(position, end - position, &endsParagraph);
    // Besides a range for each piece, the first may cut the paragraph that it goes into in two.
    PX_REQUIRE_AS(Reserve(pieces + 1) == noErr, "objects != NULL", "NoMemory_For_Objects", memFullErr);
    PX_PROPAGATE(ReplaceLayoutRange(inOffset, 0, firstLength, nullptr, false));
    if (pieces == 1)
        return noErr;
    // The first piece ends at a boundary: the others go in after it, all at once, and get their objects when they
    // are first laid out.
    const SInt32 position = inOffset + firstLength;
    const SInt32 insertAt = OffsetToRangeIndex(TCharOffset(position, true)) + 1;
    PX_REQUIRE_AS(
        InsertElements(pieces - 1, nullptr, insertAt) != NULL, "objects != NULL", "NoMemory_For_Objects", memFullErr);
    SInt32 pieceEnd = position;
    for (SInt32 index = insertAt; index < insertAt + pieces - 1; ++index) {
        pieceEnd += NextParagraphPiece(pieceEnd, end - pieceEnd, &endsParagraph);
        PutRange(index, pieceEnd, nullptr);
    }
    ShiftEnds(insertAt + pieces - 1, inLength - firstLength);
    return noErr;
}

void CTextLayoutRanges::AddNewLengthToLayoutObject(SInt32 inOffset, SInt32 inLengthToAdd)
{
    const SInt32 index = OffsetToRangeIndex(TCharOffset(inOffset, false));
    if (index < 0)
        return;
    ShiftEnds(index, inLengthToAdd);
    CTextLayoutObject* object = LayoutAt(index);
    if (object == nullptr || object->GetTextLayout() == nullptr)
        return;
    const SInt32 start = GetRangeStart(index);
    object->SyncAddress(CharsAt(start), kSyncKeepLength, nullptr);
    ForgetLayoutThatMissed(object,
        PX_VERIFY(RunaTextInsertedWrapper(object->GetTextLayout(), static_cast<UniCharArrayOffset>(inOffset - start),
            static_cast<UniCharCount>(inLengthToAdd))));
}

void CTextLayoutRanges::ValidateLayoutRange(SInt32 inOffset, SInt32 inRangeLen)
{
    const SInt32 end = inOffset + inRangeLen;
    SInt32 index = std::max<SInt32>(OffsetToRangeIndex(TCharOffset(inOffset, false)), 0);
    while (index < CountRanges() && GetRangeStart(index) <= end) {
        if (ValidateLayout(index))
            ++index;
    }
    // A merge may have joined the halves of a CR LF that an edit brought together. Every paragraph ended only at its
    // end before the edit, and the new text's paragraphs end at its terminators, so such a pair lies at the edit's
    // bounds, and only there is looked for: a scan of whole paragraphs would make edits that follow one another in a
    // long paragraph quadratic, and a paste cost its length twice.
    for (const SInt32 bound : { inOffset, end }) {
        const SInt32 from = bound - kTerminatorReach, to = bound + kTerminatorReach;
        SInt32 split = std::max<SInt32>(OffsetToRangeIndex(TCharOffset(std::max<SInt32>(from, 0), false)), 0);
        for (; split < CountRanges() && GetRangeStart(split) < to; ++split)
            SplitAtTerminator(split, from, to);
    }
}

bool CTextLayoutRanges::ValidateLayout(SInt32 inLayoutIndex)
{
    if (inLayoutIndex <= 0 || inLayoutIndex >= CountRanges())
        return true;
    const SInt32 previous = inLayoutIndex - 1;
    if (GetRangeLen(previous) == 0) {
        // The empty range gives way and this one keeps its object: a layout that it holds covers these characters.
        RemoveElements(previous, 1);
        return false;
    }
    const SInt32 start = GetRangeStart(inLayoutIndex);
    if (EndsParagraph(CharsAt(0), start - 1, CountChars()))
        return true;
    const SInt32 previousStart = GetRangeStart(previous);
    const SInt32 previousLength = start - previousStart;
    const SInt32 length = GetRangeLen(inLayoutIndex);
    SetRangeEnd(previous, GetRangeEnd(inLayoutIndex));
    RemoveElements(inLayoutIndex, 1);
    CTextLayoutObject* object = LayoutAt(previous);
    if (object != nullptr) {
        if (object->GetTextLayout() != nullptr && length > 0) {
            object->SyncAddress(CharsAt(previousStart), kSyncKeepLength, nullptr);
            ForgetLayoutThatMissed(object,
                PX_VERIFY(RunaTextInsertedWrapper(object->GetTextLayout(),
                    static_cast<UniCharArrayOffset>(previousLength), static_cast<UniCharCount>(length))));
        }
        object->ResyncSet(true);
    }
    return false;
}

void CTextLayoutRanges::SplitAtTerminator(SInt32 inIndex, SInt32 inFrom, SInt32 inTo)
{
    const SInt32 start = GetRangeStart(inIndex), end = GetRangeEnd(inIndex), count = CountChars();
    SInt32 cut = -1;
    for (SInt32 offset = std::max(start, inFrom); offset < std::min(end - 1, inTo) && cut < 0; ++offset)
        if (EndsParagraph(CharsAt(0), offset, count))
            cut = offset + 1;
    if (cut < 0)
        return;
    if (InsertObjectRange(inIndex + 1, end, nullptr, false) != noErr)
        return;
    SetRangeEnd(inIndex, cut);
    TellDeleted(inIndex, cut - start, end - cut);
}

void CTextLayoutRanges::RemoveTextFromLayoutObject(SInt32 inOffset, SInt32 inRangeLen)
{
    const SInt32 count = CountRanges();
    if (count == 0 || inRangeLen <= 0)
        return;
    if (count > 1) {
        ReplaceLayoutRange(inOffset, inRangeLen, 0, nullptr, false);
        if (CountRanges() == 0) {
            CTextLayoutObject* first = NewLayoutObject();
            if (!PX_CHECK_AS(first != nullptr, "firstObject != NULL", "NoMemory_For_Objects")
                || InsertObjectRange(-1, 0, first, false) != noErr) {
                if (first != nullptr)
                    first->Free();
            }
        }
        return;
    }
    // The count removed, at most what the range holds: the range keeps the rest.
    const SInt32 removed = std::clamp(inRangeLen, 0, std::max<SInt32>(GetRangeEnd(0) - inOffset, 0));
    SetRangeEnd(0, GetRangeEnd(0) - removed);
    CTextLayoutObject* object = LayoutAt(0);
    if (object == nullptr || object->GetTextLayout() == nullptr || removed == 0)
        return;
    if (GetRangeEnd(0) == 0) {
        EmptyLayoutObject(object);
        return;
    }
    object->SyncAddress(CharsAt(0), kSyncKeepLength, nullptr);
    ForgetLayoutThatMissed(object,
        PX_VERIFY(RunaTextDeletedWrapper(
            object->GetTextLayout(), static_cast<UniCharArrayOffset>(inOffset), static_cast<UniCharCount>(removed))));
}

OSStatus CTextLayoutRanges::ReplaceRange(SInt32 inOffset, SInt32 inOldLen, CObjectsRanges* inNewRanges)
{
    if (inNewRanges == nullptr)
        return ReplaceLayoutRange(inOffset, inOldLen, 0, nullptr, false);
    const SInt32 countNew = inNewRanges->CountRanges();
    PX_REQUIRE_AS(countNew != 0, "countNewRanges != 0", "replaceRange_noRanges", paramErr);
    const SInt32 firstLength = inNewRanges->GetRangeLen(0);
    PX_PROPAGATE(ReplaceLayoutRange(inOffset, inOldLen, firstLength, inNewRanges->RangeIndexToObject(0), false));
    if (countNew == 1)
        return noErr;
    // The first range ends at a boundary: the others go in after it, all at once.
    const SInt32 position = inOffset + firstLength;
    const SInt32 insertAt = OffsetToRangeIndex(TCharOffset(position, true)) + 1;
    const SInt32 added = inNewRanges->GetLastRangeEnd() - firstLength;
    // The ranges are written straight into the room made for them: a copy on the way would cost as much again.
    if (InsertElements(countNew - 1, nullptr, insertAt) == nullptr) {
        for (SInt32 index = 1; index < countNew; ++index)
            if (CAttrObject* object = inNewRanges->RangeIndexToObject(index); object != nullptr)
                object->Free();
        return memFullErr;
    }
    for (SInt32 index = 1; index < countNew; ++index) {
        CAttrObject* object = inNewRanges->RangeIndexToObject(index);
        // A paragraph whose object finds no room is as one never laid out: it gets one when it is.
        if (!PutRange(insertAt + index - 1, position + inNewRanges->GetRangeEnd(index) - firstLength, object))
            object->Free();
    }
    ShiftEnds(insertAt + countNew - 1, added);
    return noErr;
}

OSStatus CTextLayoutRanges::ReplaceLayoutRange(
    SInt32 inOffset, SInt32 inOldLen, SInt32 inNewLen, CAttrObject* inObject, Boolean inTakeObjectCopy)
{
    PX_CHECK(inOffset <= this->GetLastRangeEnd());
    inOffset = std::clamp(inOffset, 0, GetLastRangeEnd());
    inOldLen = std::clamp(inOldLen, 0, GetLastRangeEnd() - inOffset);
    InvalLastContinuousStart();
    if (inOldLen > 0)
        DeleteSpan(inOffset, inOldLen);
    if (inNewLen <= 0) {
        if (inObject != nullptr && !inTakeObjectCopy)
            inObject->Free();
        return noErr;
    }
    // Without an object to copy, the new paragraph gets one when it is first laid out.
    PX_REQUIRE_AS(
        inObject != NULL || !inTakeObjectCopy, "theObject != NULL", "replaceLayoutRange_missingObject", memFullErr);
    CAttrObject* object = inObject;
    if (inTakeObjectCopy) {
        object = inObject->CreateNew();
        PX_REQUIRE_AS(object != NULL, "theObject != NULL", "replaceLayoutRange_missingObject", memFullErr);
        object->Assign(inObject, true);
    }
    return InsertSpan(inOffset, inNewLen, object);
}

void CTextLayoutRanges::DeleteSpan(SInt32 inOffset, SInt32 inLength)
{
    const SInt32 end = inOffset + inLength;
    const SInt32 lead = OffsetToRangeIndex(TCharOffset(inOffset, false));
    const SInt32 trail = OffsetToRangeIndex(TCharOffset(end, true));
    const SInt32 leadStart = GetRangeStart(lead), leadEnd = GetRangeEnd(lead);
    if (lead == trail) {
        if (inLength >= leadEnd - leadStart && CountRanges() > 1) {
            RemoveElements(lead, 1);
            ShiftEnds(lead, -inLength);
            return;
        }
        TellDeleted(lead, inOffset - leadStart, inLength);
        ShiftEnds(lead, -inLength);
        return;
    }
    const SInt32 trailStart = GetRangeStart(trail), trailEnd = GetRangeEnd(trail);
    const bool keepsLead = inOffset > leadStart, keepsTrail = end < trailEnd;
    if (keepsLead)
        TellDeleted(lead, inOffset - leadStart, leadEnd - inOffset);
    if (keepsTrail)
        TellDeleted(trail, 0, end - trailStart);
    if (keepsLead)
        SetRangeEnd(lead, inOffset);
    const SInt32 firstRemoved = keepsLead ? lead + 1 : lead;
    const SInt32 lastRemoved = keepsTrail ? trail - 1 : trail;
    if (lastRemoved >= firstRemoved)
        RemoveElements(firstRemoved, lastRemoved - firstRemoved + 1);
    ShiftEnds(firstRemoved, -inLength);
}

OSStatus CTextLayoutRanges::InsertSpan(SInt32 inOffset, SInt32 inLength, CAttrObject* inObject)
{
    const SInt32 lastEnd = GetLastRangeEnd();
    if (CountRanges() == 1 && lastEnd == 0) {
        ReplaceObject(0, inObject);
        SetRangeEnd(0, inLength);
        return noErr;
    }
    if (CountRanges() == 0 || inOffset >= lastEnd)
        return InsertObjectRange(-1, lastEnd + inLength, inObject, false);
    const SInt32 index = OffsetToRangeIndex(TCharOffset(inOffset, false));
    const SInt32 start = GetRangeStart(index), end = GetRangeEnd(index);
    if (inOffset == start) {
        if (InsertObjectRange(index, inOffset + inLength, inObject, false) != noErr) {
            if (inObject != nullptr)
                inObject->Free();
            return memFullErr;
        }
        ShiftEnds(index + 1, inLength);
        return noErr;
    }
    // Inside a paragraph: its characters after the new range become a paragraph of their own, to be joined again
    // when no terminator parts them.
    if (Reserve(2) != noErr) {
        if (inObject != nullptr)
            inObject->Free();
        return memFullErr;
    }
    TellDeleted(index, inOffset - start, end - inOffset);
    SetRangeEnd(index, inOffset);
    InsertObjectRange(index + 1, inOffset + inLength, inObject, false);
    InsertObjectRange(index + 2, end + inLength, nullptr, false);
    ShiftEnds(index + 3, inLength);
    return noErr;
}

void CTextLayoutRanges::ShiftEnds(SInt32 inFirst, SInt32 inDelta)
{
    const SInt32 count = CountRanges() - inFirst;
    if (inDelta != 0 && inFirst >= 0 && count > 0)
        AddToArrayElements(inDelta, static_cast<char*>(GetElementPtr(inFirst)), count, GetElementSize());
}

OSStatus CTextLayoutRanges::TellDeleted(SInt32 inIndex, SInt32 inRelativeOffset, SInt32 inLength)
{
    CTextLayoutObject* object = LayoutAt(inIndex);
    if (object == nullptr || object->GetTextLayout() == nullptr || inLength <= 0)
        return noErr;
    object->SyncAddress(CharsAt(GetRangeStart(inIndex)), kSyncKeepLength, nullptr);
    object->ResyncSet(true);
    return ForgetLayoutThatMissed(object,
        PX_VERIFY_AS(RunaTextDeletedWrapper(object->GetTextLayout(), static_cast<UniCharArrayOffset>(inRelativeOffset),
                         static_cast<UniCharCount>(inLength)),
            "status == noErr", "replacelayoutRange_runaTextDeleted"));
}

SInt32 CTextLayoutRanges::GetMoreCharactersToReplace(SInt32 inStartOffset, SInt32 inEndOffset)
{
    const SInt32 endIndex = OffsetToRangeIndex(TCharOffset(inEndOffset, true));
    SInt32 startIndex = OffsetToRangeIndex(TCharOffset(inStartOffset, false));
    const SInt32 end = std::max(GetRangeEnd(endIndex), inEndOffset);
    SInt32 start = GetRangeStart(startIndex);
    if (start > 0 && start == inStartOffset && EndsParagraph(CharsAt(0), start - 1, CountChars()))
        start = GetRangeStart(--startIndex);
    return end - start;
}

void CTextLayoutRanges::UpdateLayout(SInt32 inOffset, SInt32 inLength, SInt32 inNewLength)
{
    const SInt32 index = OffsetToRangeIndex(TCharOffset(inOffset, false));
    CTextLayoutObject* object = LayoutAt(index);
    if (object == nullptr || object->GetTextLayout() == nullptr)
        return;
    const SInt32 start = GetRangeStart(index);
    object->SyncAddress(CharsAt(start), kSyncKeepLength, nullptr);
    const auto relative = static_cast<UniCharArrayOffset>(inOffset - start);
    const OSStatus deleted = inLength > 0
        ? PX_VERIFY(RunaTextDeletedWrapper(object->GetTextLayout(), relative, static_cast<UniCharCount>(inLength)))
        : OSStatus { noErr };
    if (ForgetLayoutThatMissed(object, deleted) == noErr && inNewLength > 0)
        ForgetLayoutThatMissed(object,
            PX_VERIFY(
                RunaTextInsertedWrapper(object->GetTextLayout(), relative, static_cast<UniCharCount>(inNewLength))));
}

// Settings pushed to every layout.

template<typename Apply>
OSStatus CTextLayoutRanges::ForEachLayout(const char* inLabel, Apply inApply)
{
    // Only the built layouts are visited: a walk over every paragraph would make each repaint of a long text cost
    // its length.
    ForEachBuiltLayout(true, [&](RunaTextLayout inLayout) { PX_VERIFY(inApply(inLayout), inLabel); });
    return noErr;
}

OSStatus CTextLayoutRanges::SetLineWidth(SInt32 inLineWidth, RunaTextLayout inLayout)
{
    const Fixed width = PixelsToFixed(inLineWidth);
    const auto apply = [&](RunaTextLayout inEach) {
        return SetOneControl(inEach, kRunaLineWidthTag, sizeof(Fixed), &width);
    };
    if (inLayout != nullptr)
        return apply(inLayout);
    return ForEachLayout("setLineWidth_missingLayoutObject", apply);
}

OSStatus CTextLayoutRanges::SetFontFallbacks(RunaFontFallbacks inFallbacks)
{
    return ForEachLayout("setFontFallbacks_missingLayoutObject",
        [&](RunaTextLayout inEach) { return CTextLayoutObject::SetFontFallbacks(inEach, inFallbacks); });
}

OSStatus CTextLayoutRanges::SetDwContextRef(DwContextRef inContext)
{
    return ForEachLayout("setDwContextRef_missingLayoutObject", [&](RunaTextLayout inEach) {
        if (inContext == nullptr) {
            const RunaAttributeTag tag = kRunaDwContextTag;
            return RunaClearLayoutControls(inEach, 1, &tag);
        }
        return SetOneControl(inEach, kRunaDwContextTag, sizeof(DwContextRef), &inContext);
    });
}

OSStatus CTextLayoutRanges::SetUnhighlightBackground(const RunaUnhighlightData* inData)
{
    PX_REQUIRE_AS(inData != NULL, "iUnhighlightData != NULL", "EXIT_PARAMERR", paramErr);
    return ForEachLayout("setUnhighlightBackground_missingLayoutObject", [&](RunaTextLayout inEach) {
        return RunaSetHighlightingMethod(inEach, kRunaUseUnhighlightBackground, inData);
    });
}

OSStatus CTextLayoutRanges::SetJustification(Fract inJustification)
{
    return ForEachLayout("setJustification_missingLayoutObject", [&](RunaTextLayout inEach) {
        return SetOneControl(inEach, kRunaLineFlushFactorTag, sizeof(Fract), &inJustification);
    });
}

void CTextLayoutRanges::FillTabs(const RUVTab& inTab, RunaTab* outTabs)
{
    const RunaTabType type = inTab.tabType == -1 ? kRunaRightTab : inTab.tabType == 1 ? kRunaCenterTab : kRunaLeftTab;
    for (UInt32 index = 0; index < kRunaMaximumTabs; ++index)
        outTabs[index] = { PixelsToFixed(static_cast<SInt32>(index + 1) * inTab.value), type };
}

OSStatus CTextLayoutRanges::SetTabs(const RUVTab& inTab)
{
    RunaTab tabs[kRunaMaximumTabs];
    FillTabs(inTab, tabs);
    return ForEachLayout("setTabs_missingLayoutObject",
        [&](RunaTextLayout inEach) { return RunaSetTabArray(inEach, tabs, kRunaMaximumTabs); });
}

// Lines and the cursor.

OSStatus CTextLayoutRanges::BatchBreakLines(
    SInt32 inLayoutIndex, SInt32 inLineWidth, RunaLineBreakProcPtr inCallback, void* inRefCon)
{
    const SInt32 length = GetRangeLen(inLayoutIndex);
    RunaLineBreakPB params {};
    // Most paragraphs of a long text are out of sight: one that surely fits its line is not laid out until it is
    // drawn or asked about, and its line is reported as the layout would report it.
    if (fDozazirudu->SurelyOneLine(
            inLayoutIndex, PixelsToFixed(inLineWidth), &params.oLineAscent, &params.oLineDescent)) {
        params.oLineCount = 1;
        params.oLineEnd = static_cast<UniCharArrayOffset>(length);
        if (inCallback != nullptr)
            inCallback(&params, inRefCon);
        return noErr;
    }
    RunaTextLayout layout = fDozazirudu->GetIndexedTextLayout(inLayoutIndex, false, true);
    // A paragraph's object or layout that cannot be made had no memory for it.
    if (layout == nullptr)
        return inLayoutIndex >= 0 && inLayoutIndex < CountRanges() ? OSStatus { memFullErr } : OSStatus { -1 };
    // The paragraph is broken whole, so none of the breaks that it had may stay: the library's breaking keeps one at
    // the paragraph's end, where deleting the paragraph's last line leaves it, and a short paragraph is not broken.
    RunaClearSoftLineBreaksWrapper(layout, kRunaFromTextBeginning, kRunaToTextEnd);
    const bool isLast = inLayoutIndex == CountRanges() - 1;
    if (length < (isLast ? 2 : 3)) {
        if (inCallback == nullptr)
            return noErr;
        params.oLineCount = 1;
        params.oLineStart = 0;
        params.oLineEnd = static_cast<UniCharArrayOffset>(length);
        RunaGetLineControlWrapper(layout, 0, kRunaLineAscentTag, sizeof(Fixed), &params.oLineAscent, nullptr);
        RunaGetLineControlWrapper(layout, 0, kRunaLineDescentTag, sizeof(Fixed), &params.oLineDescent, nullptr);
        inCallback(&params, inRefCon);
        SetLineWidth(inLineWidth, layout);
        return noErr;
    }
    params.iDataRequestMask = kRunaLineBreakWantsAscentAndDescent;
    params.iTargetLineWidth = PixelsToFixed(inLineWidth);
    const OSStatus status =
        RunaLineBreakEngine(layout, kRunaFromTextBeginning, kRunaToTextEnd, &params, inCallback, inRefCon);
    SetLineWidth(inLineWidth, layout);
    return status == kRunaLineBreakStoppedErr || status == kRunaNotSetErr ? noErr : status;
}

bool CTextLayoutRanges::IsRightToLeft(RunaTextLayout inLayout) const
{
    UInt8 direction = kRunaLeftToRight;
    if (RunaGetLayoutControlWrapper(inLayout, kRunaLineDirectionTag, sizeof(UInt8), &direction, nullptr) != noErr)
        return fDozazirudu->GetDirection() == kDirectionRightToLeft;
    return direction == kRunaRightToLeft;
}

bool CTextLayoutRanges::SplitsTerminator(SInt32 inOffset) const
{
    return inOffset > 0 && inOffset < CountChars() && *CharsAt(inOffset - 1) == kCarriageReturnChar
        && *CharsAt(inOffset) == kLineFeedChar;
}

UInt32 CTextLayoutRanges::BeforeTerminator(SInt32 inParagraphStart, UInt32 inRelative) const
{
    // The edge of a paragraph's line that shows its terminator stands past it, in the next paragraph: the caret goes
    // before it instead, and before both of a CR LF, which is one terminator of two units.
    const SInt32 offset = inParagraphStart + static_cast<SInt32>(inRelative);
    if (inRelative == 0 || !IsLineTerminatorChar(*CharsAt(offset - 1)))
        return inRelative;
    return SplitsTerminator(offset - 1) ? inRelative - 2 : inRelative - 1;
}

OSStatus CTextLayoutRanges::CursorStep(
    SInt32 inOffset, RunaCursorMovementType inType, Boolean inRightward, UInt32* outNewOffset)
{
    UInt32 relative = 0;
    RunaTextLayout layout = fDozazirudu->GetRunaTextLayout(inOffset, &relative, nullptr, true, false);
    if (layout == nullptr)
        return paramErr;
    const SInt32 paragraphStart = inOffset - static_cast<SInt32>(relative);
    const SInt32 paragraphEnd = paragraphStart + (CountChars() == 0 ? 0 : GetRangeLen(OffsetToRangeIndex(inOffset)));
    // The caret goes from paragraph to paragraph the way the whole text runs (below); the layout is told, so that it
    // lets the caret into a paragraph of the other direction where its lines lead on that way.
    const bool textRunsRightToLeft = fDozazirudu->GetDirection() == kDirectionRightToLeft;
    const UInt8 flow = textRunsRightToLeft ? UInt8 { kRunaRightToLeft } : UInt8 { kRunaLeftToRight };
    const auto step = [&](RunaTextLayout inLayout, UInt32 inFrom, UniCharArrayOffset* outTo) {
        PX_PROPAGATE(SetOneControl(inLayout, kRunaLineFlowDirectionTag, sizeof(flow), &flow));
        return inRightward ? RunaRightwardCursorPositionWrapper(inLayout, inFrom, inType, outTo)
                           : RunaLeftwardCursorPositionWrapper(inLayout, inFrom, inType, outTo);
    };
    UniCharArrayOffset moved = relative;
    PX_PROPAGATE(step(layout, relative, &moved));
    SInt32 base = paragraphStart;
    // A move that stays put, or goes past the paragraph's terminator, leaves the paragraph at one of its sides. Which
    // paragraph lies that way follows the direction of the whole text, not the paragraph's own: a paragraph of the
    // other direction would otherwise send the caret back to the one it came from, and the arrows could pass neither.
    const SInt32 reached = paragraphStart + static_cast<SInt32>(moved);
    const bool pastTerminator =
        reached == paragraphEnd && paragraphEnd > paragraphStart && IsLineTerminatorChar(*CharsAt(paragraphEnd - 1));
    if (moved != relative && !pastTerminator) {
        *outNewOffset = static_cast<UInt32>(reached);
        return noErr;
    }
    const bool toNext = inRightward != textRunsRightToLeft;
    moved = relative;
    if (toNext && paragraphEnd > paragraphStart) {
        UInt32 nextRelative = 0;
        RunaTextLayout next = fDozazirudu->GetRunaTextLayout(paragraphEnd, &nextRelative, nullptr, true, false);
        if (next != nullptr && next != layout) {
            PX_PROPAGATE(step(next, kRunaFromPreviousLayout, &moved));
            base = paragraphEnd;
            moved = BeforeTerminator(base, moved);
        }
    } else if (!toNext && paragraphStart > 0) {
        UInt32 previousRelative = 0;
        RunaTextLayout previous =
            fDozazirudu->GetRunaTextLayout(paragraphStart, &previousRelative, nullptr, true, true);
        if (previous != nullptr && previous != layout) {
            PX_PROPAGATE(step(previous, kRunaFromFollowingLayout, &moved));
            base = paragraphStart - static_cast<SInt32>(previousRelative);
            moved = BeforeTerminator(base, moved);
        }
    }
    *outNewOffset = static_cast<UInt32>(base + static_cast<SInt32>(moved));
    return noErr;
}

OSStatus CTextLayoutRanges::CursorPosition(
    SInt32 inOffset, RunaCursorMovementType inType, Boolean inRightward, UInt32* outNewOffset)
{
    if (outNewOffset == nullptr) {
        PX_DEBUG_MESSAGE(inRightward ? "ZORE: NULL pointer passed into CTextLayoutRanges::RightwardCursorPosition"
                                     : "ZORE: NULL pointer passed into CTextLayoutRanges::LeftwardCursorPosition");
        return paramErr;
    }
    PX_PROPAGATE(CursorStep(inOffset, inType, inRightward, outNewOffset));
    if (inType != kRunaByWord)
        return noErr;
    const SInt32 count = CountChars();
    const auto isWhiteAt = [&](SInt32 inAt) { return inAt >= 0 && inAt < count && SearchWS(*CharsAt(inAt)); };
    // A word move goes on over white space, a run of spaces and tabs as much as a single one, until it no longer
    // moves; the count only bounds a move that would come back to where it was. What a step crossed begins at the
    // lesser of its two offsets, whichever way the text runs: right to left, the left arrow goes on in the text.
    SInt32 from = inOffset;
    for (SInt32 moves = 0; moves <= count; ++moves) {
        const auto reached = static_cast<SInt32>(*outNewOffset);
        if (!isWhiteAt(std::min(from, reached)))
            break;
        UInt32 further = *outNewOffset;
        if (CursorStep(reached, inType, inRightward, &further) != noErr || static_cast<SInt32>(further) == reached)
            break;
        from = reached;
        *outNewOffset = further;
    }
    return noErr;
}

OSStatus CTextLayoutRanges::LeftwardCursorPosition(SInt32 inOffset, RunaCursorMovementType inType, UInt32* outNewOffset)
{
    return CursorPosition(inOffset, inType, false, outNewOffset);
}

OSStatus CTextLayoutRanges::RightwardCursorPosition(
    SInt32 inOffset, RunaCursorMovementType inType, UInt32* outNewOffset)
{
    return CursorPosition(inOffset, inType, true, outNewOffset);
}
