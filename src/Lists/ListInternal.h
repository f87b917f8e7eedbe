// What the list manager's parts share: the auxiliary record, the offset array and the internal accessors.
#pragma once

#include <Plexa/Lists.h>

#include <cstddef>

/// What a list needs that the public record has no room for; one per list, found by the list handle.
struct AuxiliaryListRecord {
    AuxiliaryListRecord* nextAuxRecord;
    ListHandle owningList;
    Boolean hasNewDefProc;
    ListDefUPP cellDrawProc;
    void* initialDefProc;
    Boolean isModern;
    SInt32 bigMaxIndex; ///< the end entry's byte position, for every list
    UInt16 orientation;
    ControlRef hostView; ///< the list box that shows the list, or none
};

/// The offset array begins at the record's own field, on a four-byte boundary after the fixed fields.
constexpr size_t kCellArrayOffset = offsetof(ListRec, cellArray);
static_assert(kCellArrayOffset % alignof(UInt32) == 0);
constexpr UInt16 kSmallCellSelectedMask = 0x8000;
/// A classic list's cell data ends before this byte.
constexpr SInt32 kSmallListDataLimit = 32767;
/// No offset array grows past this many bytes.
constexpr SInt64 kLargestCellArray = 0x7FFFFFFF;
constexpr UInt16 kCommandKeyModifier = 0x0100;
constexpr UInt16 kShiftKeyModifier = 0x0200;
constexpr Cell kNoCell { -1, -1 };

OSStatus NewAuxiliaryListRecord(ListHandle inList);
AuxiliaryListRecord* GetAuxiliaryListRecord(ListHandle inList);
void DisposeAuxiliaryListRecord(AuxiliaryListRecord* inRecord);

bool IsModernList(ListHandle inList);
void SetListIsModernList(ListHandle inList, bool inModern);
SInt32 GetListMaxIndex(ListHandle inList);
void SetListMaxIndex(ListHandle inList, SInt32 inMaxIndex);
UInt16 GetListOrientation(ListHandle inList);
void SetListOrientation(ListHandle inList, UInt16 inOrientation);
bool GetListHasNewDefProc(ListHandle inList);
void SetListHasNewDefProc(ListHandle inList, bool inHasNewDefProc);
ListDefUPP GetListCellDrawingProc(ListHandle inList);
void SetListCellDrawingProc(ListHandle inList, ListDefUPP inProc);
/// The view that draws the list in its own pass (a list box), which keeps the list's drawing off; none by default.
void SetListHostView(ListHandle inList, ControlRef inView);
/// The host view, when it is composited; none otherwise.
ControlRef GetCompositedHostView(ListHandle inList);
/// A change that the list did not draw, its drawing being off: a host view in a compositing window is drawn again.
void NoteUndrawnChange(ListHandle inList);

/// The offset array: entries by index, the offset without the selected bit.
SInt32 EntryWidth(ListHandle inList);
SInt32 CellCount(ListHandle inList);
UInt32 GetEntry(ListHandle inList, SInt32 inIndex);
void SetEntry(ListHandle inList, SInt32 inIndex, UInt32 inValue);
UInt32 SelectedMask(ListHandle inList);

/// The offset array with the list's kind looked up once, for the loops that visit every cell: the kind lives in a
/// table keyed by the list, too slow to consult once a cell in a list of millions. The count is the one when it was
/// made: the cells are not added or removed while one is in use.
class CellEntries {
public:
    explicit CellEntries(ListHandle inList);
    SInt32 Count() const { return fCount; }
    bool IsModern() const { return fModern; }
    UInt32 SelectedMask() const { return fMask; }
    UInt32 Get(SInt32 inIndex) const;
    void Set(SInt32 inIndex, UInt32 inValue) const;
    bool IsSelected(SInt32 inIndex) const { return (Get(inIndex) & fMask) != 0; }
    SInt32 Offset(SInt32 inIndex) const { return static_cast<SInt32>(Get(inIndex) & ~fMask); }

private:
    ListHandle fList;
    bool fModern;
    SInt32 fCount;
    UInt32 fMask;
};

SInt32 EntryOffset(ListHandle inList, SInt32 inIndex);
/// Where the entries of a list handle start.
UInt8* CellArrayBytes(ListHandle inList);
SInt32 ListColumns(ListHandle inList);
SInt32 ListRows(ListHandle inList);

/// The index of a row's first cell; the row may be the one below the last.
SInt32 RowStartIndex(ListHandle inList, SInt32 inRow);
bool ValidCellToIndex(ListHandle inList, Cell inCell, SInt32* outIndex);
bool ValidCellInfo(ListHandle inList, Cell inCell, SInt32* outIndex, SInt32* outOffset, SInt32* outLength);
void GetListCellDataLocation(ListHandle inList, Cell inCell, SInt32* outOffset, SInt32* outLength);
void IndexToCell(ListHandle inList, SInt32 inIndex, Cell* outCell);
bool CellIsSelected(Cell inCell, ListHandle inList);
bool CellIsVisible(Cell inCell, ListHandle inList);
/// Sets or clears a cell's selected bit; true when that changed it.
bool SetCellSelectedBit(ListHandle inList, SInt32 inIndex, bool inSelected);
/// A 16-bit length handed out, clamped.
SInt16 ClampedLength(SInt32 inLength);

// Internal accessors: the list is taken as valid.
WindowRef GetListOwningWindow(ListHandle inList);
GrafPtr GetListOwningPort(ListHandle inList);
Rect GetListDisplayRect(ListHandle inList);
void SetListDisplayRect(ListHandle inList, const Rect& inRect);
Point GetListIndent(ListHandle inList);
void SetListIndent(ListHandle inList, Point inIndent);
ListBounds GetListVisibleBounds(ListHandle inList);
bool GetListActiveState(ListHandle inList);
SInt32 GetListLastClickTime(ListHandle inList);
Point GetListClickCoordinates(ListHandle inList);
Cell GetListLastCellClicked(ListHandle inList);
PxRefCon GetListReference(ListHandle inList);
void SetListReference(ListHandle inList, PxRefCon inRefCon);
/// The two bars, vertical first; either out pointer may be null.
void GetListScrollBars(ListHandle inList, ControlRef* outVertical, ControlRef* outHorizontal);
ListBounds GetPartialFitDataBounds(ListHandle inList);
bool ListDrawingIsOn(ListHandle inList);
#define PX_LIST_FLAG_DECLARATIONS(getter, setter)                                                                      \
    bool getter(ListHandle inList);                                                                                    \
    void setter(ListHandle inList, bool inOn);
PX_LIST_FLAG_DECLARATIONS(GetListOnlyOne, SetListOnlyOne)
PX_LIST_FLAG_DECLARATIONS(GetListExtendDrag, SetListExtendDrag)
PX_LIST_FLAG_DECLARATIONS(GetListNoDisjoint, SetListNoDisjoint)
PX_LIST_FLAG_DECLARATIONS(GetListNoExtend, SetListNoExtend)
PX_LIST_FLAG_DECLARATIONS(GetListNoRect, SetListNoRect)
PX_LIST_FLAG_DECLARATIONS(GetListUseSense, SetListUseSense)
PX_LIST_FLAG_DECLARATIONS(GetListNoNilHilite, SetListNoNilHilite)
PX_LIST_FLAG_DECLARATIONS(GetListAutoScrollVertical, SetListAutoScrollVertical)
PX_LIST_FLAG_DECLARATIONS(GetListAutoScrollHorizontal, SetListAutoScrollHorizontal)

// Steps shared between the parts.
void AddDeleteUpdate(ListHandle inList, Cell inCell);
void AdjustCellArray(ListHandle inList, Cell inCell, SInt32 inDelta, bool inStartNext);
bool JustifyBounds(ListHandle inList, ListBounds* ioBounds);
void MoveBounds(ListHandle inList, const ListBounds& inVisible, bool inUpdate);
void LScrollCore(SInt16 inColumns, SInt16 inRows, ListHandle inList, bool inAdjustScrollBar);
void DrawOrHiliteCell(ListHandle inList, Cell inCell, SInt16 inMessage);
void DrawScrollBars(ListHandle inList);
void SetScrollBarHilite(ListHandle inList);
void ValidDrawnRect(WindowRef inWindow, const Rect& inRect);
void GetVerticalScrollRect(ListHandle inList, Rect* outRect);
void GetHorizontalScrollRect(ListHandle inList, Rect* outRect);
void ScrollBarActionProc(ControlRef inBar, ControlPartCode inPart);
void SetPreviousThumbValue(SInt16 inValue);
void ForEachSelectedCell(ListHandle inList, void (*inProc)(ListHandle, SInt32));
void DeselectCellProc(ListHandle inList, SInt32 inIndex);
void DrawCellProc(ListHandle inList, SInt32 inIndex);
/// The height of the sample text in the current port's font.
SInt16 MeasureSampleTextHeight(SInt16* outBaseline);

// Definitions.
OSStatus LoadListDefinition(SInt16 inID, ListDefUPP* outProc, Handle* outHandle);
OSStatus ListDefinitionInitialize(ListHandle inList);
OSStatus ListDefinitionDispose(ListHandle inList);
OSStatus ListDefinitionDrawItem(
    ListHandle inList, Cell inCell, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected);
OSStatus ListDefinitionHiliteItem(
    ListHandle inList, Cell inCell, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected);
