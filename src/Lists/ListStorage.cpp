// The list record's offset array, cell indexes and the auxiliary record of each list.

#include "Lists/ListInternal.h"

#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyDictionary.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr ResType kListDefinitionType = 'LDEF';

/// Made at the first use that has the memory for it.
KyMutableDictionaryRef GetListDict()
{
    static std::atomic<KyMutableDictionaryRef> sDictionary { nullptr };
    return KeptOnceFound(
        sDictionary, [] { return KyDictionaryCreateMutable(nullptr, 0, nullptr, nullptr); },
        [](KyMutableDictionaryRef inDictionary) { KyRelease(inDictionary); });
}

AuxiliaryListRecord& Aux(ListHandle inList)
{
    return *GetAuxiliaryListRecord(inList);
}

} // namespace

OSStatus NewAuxiliaryListRecord(ListHandle inList)
{
    const KyMutableDictionaryRef dictionary = GetListDict();
    void* memory = nullptr;
    const OSStatus status =
        dictionary != nullptr ? ToolboxMemAllocate(sizeof(AuxiliaryListRecord), &memory) : memFullErr;
    PX_REQUIRE_AS(status == noErr, "err == 0 ", "exception_NewAuxiliaryListRecord_GotMemError", status);
    auto* record = static_cast<AuxiliaryListRecord*>(memory);
    record->owningList = inList;
    // A dictionary that has no room for one more entry drops it, and every call on a list reads its record.
    if (StoreValue(dictionary, inList, record) != noErr) {
        ToolboxMemRelease(&memory);
        PX_REPORT("err == 0 ", "exception_NewAuxiliaryListRecord_GotMemError", memFullErr);
        return memFullErr;
    }
    return noErr;
}

AuxiliaryListRecord* GetAuxiliaryListRecord(ListHandle inList)
{
    PX_CHECK_AS(inList != nullptr, "theList");
    return static_cast<AuxiliaryListRecord*>(const_cast<void*>(KyDictionaryGetValue(GetListDict(), inList)));
}

void DisposeAuxiliaryListRecord(AuxiliaryListRecord* inRecord)
{
    if (inRecord == nullptr)
        return;
    KyDictionaryRemoveValue(GetListDict(), inRecord->owningList);
    void* memory = inRecord;
    ToolboxMemRelease(&memory);
}

bool IsModernList(ListHandle inList)
{
    const AuxiliaryListRecord* record = GetAuxiliaryListRecord(inList);
    return record != nullptr && record->isModern == 1;
}

void SetListIsModernList(ListHandle inList, bool inModern)
{
    Aux(inList).isModern = inModern;
}

SInt32 GetListMaxIndex(ListHandle inList)
{
    return Aux(inList).bigMaxIndex;
}

void SetListMaxIndex(ListHandle inList, SInt32 inMaxIndex)
{
    // Every list keeps the full value; the record's 16-bit field mirrors it while it fits.
    Aux(inList).bigMaxIndex = inMaxIndex;
    (**inList).maxIndex = static_cast<SInt16>(std::min<SInt32>(inMaxIndex, INT16_MAX));
}

UInt16 GetListOrientation(ListHandle inList)
{
    return IsModernList(inList) ? Aux(inList).orientation : UInt16 { 0 };
}

void SetListOrientation(ListHandle inList, UInt16 inOrientation)
{
    PX_REQUIRE_AS(IsModernList(inList), "IsModernList(theList) == true", "ListNotModern");
    Aux(inList).orientation = inOrientation;
}

bool GetListHasNewDefProc(ListHandle inList)
{
    AuxiliaryListRecord& record = Aux(inList);
    if (!record.hasNewDefProc)
        return false;
    const Handle definition = (**inList).listDefProc;
    if (definition != nullptr && definition != GetResource(kListDefinitionType, kTextLDEF)) {
        record.hasNewDefProc = false;
        return false;
    }
    return true;
}

void SetListHasNewDefProc(ListHandle inList, bool inHasNewDefProc)
{
    Aux(inList).hasNewDefProc = inHasNewDefProc;
}

ListDefUPP GetListCellDrawingProc(ListHandle inList)
{
    return Aux(inList).cellDrawProc;
}

void SetListCellDrawingProc(ListHandle inList, ListDefUPP inProc)
{
    Aux(inList).cellDrawProc = inProc;
}

void SetListHostView(ListHandle inList, ControlRef inView)
{
    if (AuxiliaryListRecord* const record = GetAuxiliaryListRecord(inList))
        record->hostView = inView;
}

ControlRef GetCompositedHostView(ListHandle inList)
{
    const AuxiliaryListRecord* const record = GetAuxiliaryListRecord(inList);
    return record != nullptr && record->hostView != nullptr && _IsControlCompositingEnabled(record->hostView)
        ? record->hostView
        : nullptr;
}

void NoteUndrawnChange(ListHandle inList)
{
    if (const ControlRef host = GetCompositedHostView(inList))
        PxViewSetNeedsDisplay(host, true);
}

SInt32 EntryWidth(ListHandle inList)
{
    return IsModernList(inList) ? sizeof(UInt32) : sizeof(UInt16);
}

SInt32 CellCount(ListHandle inList)
{
    return GetListMaxIndex(inList) / EntryWidth(inList);
}

UInt8* CellArrayBytes(ListHandle inList)
{
    return reinterpret_cast<UInt8*>(*inList) + kCellArrayOffset;
}

namespace {

UInt32 ReadEntry(ListHandle inList, SInt32 inIndex, bool inModern)
{
    const UInt8* at = CellArrayBytes(inList)
        + static_cast<SInt64>(inIndex) * static_cast<SInt64>(inModern ? sizeof(UInt32) : sizeof(UInt16));
    if (inModern) {
        UInt32 entry;
        std::memcpy(&entry, at, sizeof(entry));
        return entry;
    }
    UInt16 entry;
    std::memcpy(&entry, at, sizeof(entry));
    return entry;
}

void WriteEntry(ListHandle inList, SInt32 inIndex, UInt32 inValue, bool inModern)
{
    UInt8* at = CellArrayBytes(inList)
        + static_cast<SInt64>(inIndex) * static_cast<SInt64>(inModern ? sizeof(UInt32) : sizeof(UInt16));
    if (inModern) {
        std::memcpy(at, &inValue, sizeof(inValue));
        return;
    }
    const auto entry = static_cast<UInt16>(inValue);
    std::memcpy(at, &entry, sizeof(entry));
}

}

UInt32 GetEntry(ListHandle inList, SInt32 inIndex)
{
    return ReadEntry(inList, inIndex, IsModernList(inList));
}

CellEntries::CellEntries(ListHandle inList)
    : fList(inList)
    , fModern(IsModernList(inList))
    , fCount(CellCount(inList))
    , fMask(::SelectedMask(inList))
{
}

UInt32 CellEntries::Get(SInt32 inIndex) const
{
    return ReadEntry(fList, inIndex, fModern);
}

void CellEntries::Set(SInt32 inIndex, UInt32 inValue) const
{
    WriteEntry(fList, inIndex, inValue, fModern);
}

void SetEntry(ListHandle inList, SInt32 inIndex, UInt32 inValue)
{
    WriteEntry(inList, inIndex, inValue, IsModernList(inList));
}

UInt32 SelectedMask(ListHandle inList)
{
    return IsModernList(inList) ? kBigCellSelectedMask : kSmallCellSelectedMask;
}

SInt32 EntryOffset(ListHandle inList, SInt32 inIndex)
{
    return static_cast<SInt32>(GetEntry(inList, inIndex) & ~SelectedMask(inList));
}

SInt32 ListColumns(ListHandle inList)
{
    return std::max((**inList).dataBounds.right - (**inList).dataBounds.left, 0);
}

SInt32 ListRows(ListHandle inList)
{
    return std::max((**inList).dataBounds.bottom - (**inList).dataBounds.top, 0);
}

SInt32 RowStartIndex(ListHandle inList, SInt32 inRow)
{
    return ListColumns(inList) * (inRow - (**inList).dataBounds.top);
}

// Cells count from the corner of the data bounds, which need not be (0, 0): counted from (0, 0), the cells of such a
// list would lie past the offset array.
bool ValidCellToIndex(ListHandle inList, Cell inCell, SInt32* outIndex)
{
    const ListBounds& bounds = (**inList).dataBounds;
    *outIndex = RowStartIndex(inList, inCell.v) + (inCell.h - bounds.left);
    return bounds.left <= inCell.h && inCell.h < bounds.right && bounds.top <= inCell.v && inCell.v < bounds.bottom;
}

bool ValidCellInfo(ListHandle inList, Cell inCell, SInt32* outIndex, SInt32* outOffset, SInt32* outLength)
{
    if (!ValidCellToIndex(inList, inCell, outIndex))
        return false;
    *outOffset = EntryOffset(inList, *outIndex);
    *outLength = EntryOffset(inList, *outIndex + 1) - *outOffset;
    return true;
}

void GetListCellDataLocation(ListHandle inList, Cell inCell, SInt32* outOffset, SInt32* outLength)
{
    SInt32 index = 0;
    *outOffset = -1;
    *outLength = -1;
    PX_REQUIRE_AS(
        ValidCellInfo(inList, inCell, &index, outOffset, outLength), "validCell==true", "GetCellDataLocationFailed");
}

void IndexToCell(ListHandle inList, SInt32 inIndex, Cell* outCell)
{
    const ListBounds& bounds = (**inList).dataBounds;
    const SInt32 width = ListColumns(inList);
    *outCell = width == 0 ? Cell { bounds.top, bounds.left }
                          : Cell { static_cast<SInt16>(bounds.top + inIndex / width),
                                static_cast<SInt16>(bounds.left + inIndex % width) };
}

bool CellIsSelected(Cell inCell, ListHandle inList)
{
    SInt32 index = 0;
    return ValidCellToIndex(inList, inCell, &index) && (GetEntry(inList, index) & SelectedMask(inList)) != 0;
}

bool CellIsVisible(Cell inCell, ListHandle inList)
{
    const ListBounds& visible = (**inList).visible;
    return visible.left <= inCell.h && inCell.h < visible.right && visible.top <= inCell.v && inCell.v < visible.bottom;
}

bool SetCellSelectedBit(ListHandle inList, SInt32 inIndex, bool inSelected)
{
    const UInt32 entry = GetEntry(inList, inIndex), mask = SelectedMask(inList);
    const UInt32 changed = inSelected ? entry | mask : entry & ~mask;
    SetEntry(inList, inIndex, changed);
    return changed != entry;
}

SInt16 ClampedLength(SInt32 inLength)
{
    return static_cast<SInt16>(std::clamp<SInt32>(inLength, INT16_MIN, INT16_MAX));
}
