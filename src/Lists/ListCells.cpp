// Adding and deleting rows and columns, the bytes of cells, the cell size, the view size, and walking the cells.

#include "Lists/ListInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Controls.h>
#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/WindowPainting.h>

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Keeps cells in two handles: the list handle ends in an array with one entry per cell, row by
// row, plus an end entry, and the cells handle holds the bytes. An entry holds the offset where
// its cell's data start and a selected bit, so a cell's length is the distance to the next entry.
// Edits change the bytes and then shift the later offsets; adding and deleting also change the
// array, the max index and the data bounds before AddDeleteUpdate scrolls and redraws. Resizing
// can move a handle, so pointers into it must be taken afresh afterwards.
constexpr SInt16 kGrowBoxSize = 16;

/// Keeps a handle's lock state across a change and restores it.
class SavedHandleState {
public:
    explicit SavedHandleState(Handle inHandle)
        : fHandle(inHandle)
        , fState(HGetState(inHandle))
    {
    }
    // A copy would restore the state a second time, possibly after someone else had changed it.
    SavedHandleState(const SavedHandleState&) = delete;
    // Runs on every way out of the scope, early returns and exceptions included.
    ~SavedHandleState() { HSetState(fHandle, fState); }

protected:
    // Not owned; the handle has to outlive this object.
    Handle fHandle;
    // The whole state byte, so that its other bits come back along with the lock.
    SInt8 fState;
};

/// Unlocks a handle for a change, so that it may move to grow, and gives it back its lock state afterwards.
class UnlockedHandle : private SavedHandleState {
public:
    explicit UnlockedHandle(Handle inHandle)
        : SavedHandleState(inHandle)
    {
        // Clears the lock bit alone. The base has already read the state, so the destructor still
        // restores the original lock.
        HSetState(fHandle, static_cast<SInt8>(fState & ~kHandleLockedMask));
    }
};

/// Gives the list handle room for this many cells and the end entry. Refuses an array past the largest.
bool ResizeCellArray(ListHandle inList, SInt64 inCells)
{
    // Worked out in 64 bits, so that a large count is refused below instead of wrapping. Three
    // rows of four columns need 13 entries, or 26 bytes at two bytes each.
    const SInt64 bytes = (inCells + 1) * EntryWidth(inList);
    if (bytes > kLargestCellArray)
        return false;
    const auto handle = reinterpret_cast<Handle>(inList);
    // The caller may have locked the list, and a locked block can often not grow in place.
    const UnlockedHandle unlocked(handle);
    SetHandleSize(handle, static_cast<Size>(kCellArrayOffset + bytes));
    // Read before the guard's destructor runs, so this is still the result of the resize.
    return MemError() == noErr;
}

// The pointer holds only until the list handle moves. An index equal to the cell count gives the
// end entry.
UInt8* EntryAt(ListHandle inList, SInt64 inIndex)
{
    return CellArrayBytes(inList) + inIndex * EntryWidth(inList);
}

/// Moves a run of entries; the handle has room for both places.
void MoveEntries(ListHandle inList, SInt64 inFrom, SInt64 inTo, SInt64 inCount)
{
    if (inCount > 0)
        std::memmove(EntryAt(inList, inTo), EntryAt(inList, inFrom), inCount * EntryWidth(inList));
}

// Gives a run of entries one value. Cells that share the offset of the entry after them have
// length zero, which is how new cells start out empty.
void FillEntries(ListHandle inList, SInt64 inFrom, SInt64 inCount, UInt32 inValue)
{
    const CellEntries entries(inList);
    for (SInt64 i = 0; i < inCount; ++i)
        entries.Set(static_cast<SInt32>(inFrom + i), inValue);
}

/// Replaces a run of the cell data by other bytes, keeping a classic list under its 15-bit offsets.
OSStatus ReplaceCellBytes(ListHandle inList, SInt32 inOffset, SInt32 inOldLength, const void* inData, SInt32 inLength)
{
    const DataHandle cells = (**inList).cells;
    const SInt64 total = GetHandleSize(cells), delta = static_cast<SInt64>(inLength) - inOldLength;
    // An offset must not reach into the selected bit, so the limit depends on the width of the
    // entries.
    const SInt64 limit = IsModernList(inList) ? SInt64 { kBigCellSelectedMask } - 1 : kSmallListDataLimit - 1;
    // Checked before anything is changed, so a refused edit leaves the data as they were.
    PX_REQUIRE_AS(total + delta <= limit, "((*oldCellPtr) + (SmallListDataOffset) offset) < 32767", nullptr,
        OSStatus { memFullErr });
    const UnlockedHandle unlocked(cells);
    // The bytes behind the replaced run. With 20 bytes in all, putting 7 bytes in place of 3 at
    // offset 5 gives a delta of 4 and a tail of 12, which moves from offset 8 to 12.
    const SInt64 tail = total - inOffset - inOldLength;
    // Growing comes before the move, to make room for the tail.
    if (delta > 0) {
        SetHandleSize(cells, static_cast<Size>(total + delta));
        PX_PROPAGATE(MemError());
    }
    // Taken only now, because growing may have moved the block. For the same reason inData must
    // not point into the cell data.
    UInt8* bytes = reinterpret_cast<UInt8*>(*cells);
    // The old and new places of the tail can overlap, which memmove allows and memcpy does not.
    std::memmove(bytes + inOffset + inLength, bytes + inOffset + inOldLength, tail);
    // Removals pass a null pointer with length zero.
    if (inLength > 0)
        std::memcpy(bytes + inOffset, inData, inLength);
    // Shrinking waits until the tail has moved down; done earlier, it would cut off the last
    // bytes.
    if (delta < 0)
        SetHandleSize(cells, static_cast<Size>(total + delta));
    return noErr;
}

/// Removes a run of cell data bytes and shrinks the handle.
void RemoveCellBytes(ListHandle inList, SInt32 inFrom, SInt32 inTo)
{
    // inTo is exclusive. The null data pointer is never read, as the new length is zero.
    ReplaceCellBytes(inList, inFrom, inTo - inFrom, nullptr, 0);
}

// Empties the list in one go, closing up the data bounds in one direction only: deleting all rows
// keeps the columns, and the other way round.
void QuickDelete(ListHandle inList, bool inDeleteRows)
{
    ResizeCellArray(inList, 0);
    // With no cells left the end entry is the only one, and it has to match the empty data.
    SetEntry(inList, 0, 0);
    SetHandleSize((**inList).cells, 0);
    // Taken after the array was resized, which may have moved the record.
    ListRec& record = **inList;
    if (inDeleteRows)
        record.dataBounds.bottom = record.dataBounds.top;
    else
        record.dataBounds.right = record.dataBounds.left;
    // Shifts the visible cells back to the data's origin without changing their number: a visible
    // top of 12 over a data top of 0 moves up by 12.
    OffsetRect(
        &record.visible, record.dataBounds.left - record.visible.left, record.dataBounds.top - record.visible.top);
    SetListMaxIndex(inList, 0);
}

// Reports a count that is zero or negative and leaves the decision to the caller: LAddRow lets
// zero pass, LAddColumn does not.
bool CheckCount(SInt16 inCount, const char* inLabel)
{
    return PX_CHECK_AS(inCount > 0, "count > 0", inLabel);
}

/// Whether an edge of the data bounds can move out by the count: past the last coordinate every cell would be invalid.
bool CheckEdgeRoom(SInt16 inEdge, SInt16 inCount)
{
    // Added in 32 bits, since 32000 + 1000 would wrap in 16. An edge of exactly 32767 is still
    // allowed.
    return PX_CHECK_AS(
        SInt32 { inEdge } + inCount <= std::numeric_limits<SInt16>::max(), "edge + count <= 32767", nullptr);
}

/// Opens a gap of count entries before a column in every row, working up from the last row.
void OpenColumnGap(ListHandle inList, SInt32 inColumn, SInt32 inCount, SInt32 inColumns, SInt32 inRows)
{
    // The array must already have room for this many columns in every row. Adding one column at 1
    // to two rows of three moves the end entry from 6 to 8, row 1 from 3 to 4 and leaves row 0 at
    // 0, with the new entries at 5 and 1.
    const SInt64 newColumns = inColumns + inCount;
    const UInt32 mask = SelectedMask(inList);
    // The end entry goes first, as the rows moving up would overwrite it.
    SetEntry(inList, static_cast<SInt32>(inRows * newColumns), GetEntry(inList, inRows * inColumns));
    // Entries only move to higher places, so starting at the top would overwrite rows that had not
    // moved yet.
    for (SInt32 row = inRows - 1; row >= 0; --row) {
        const SInt64 oldStart = SInt64 { row } * inColumns, newStart = row * newColumns;
        // Read before this row moves, and without the selected bit, so new cells are empty and
        // unselected. At the right edge this is the old entry that follows the row, still intact
        // because the later rows were written further up.
        const UInt32 fill = GetEntry(inList, static_cast<SInt32>(oldStart + inColumn)) & ~mask;
        // The right part moves before the left, whose new place may cover it.
        MoveEntries(inList, oldStart + inColumn, newStart + inColumn + inCount, inColumns - inColumn);
        MoveEntries(inList, oldStart, newStart, inColumn);
        FillEntries(inList, newStart + inColumn, inCount, fill);
    }
}

/// Takes count columns out of every row, moving the kept entries and their bytes down.
SInt32 CompactColumns(ListHandle inList, SInt32 inColumn, SInt32 inCount, SInt32 inColumns, SInt32 inRows)
{
    const CellEntries entries(inList);
    const UInt32 mask = entries.SelectedMask();
    const auto offset = [&](SInt64 inIndex) { return entries.Offset(static_cast<SInt32>(inIndex)); };
    // The raw pointer holds through the loop because nothing in it resizes a handle.
    UInt8* const bytes = reinterpret_cast<UInt8*>(*(**inList).cells);
    // The read index starts behind the first deleted run, the write index on it.
    SInt64 write = inColumn, read = inColumn + inCount;
    SInt32 total = 0;
    for (SInt32 row = 0; row < inRows; ++row) {
        // Adds the bytes of this row's deleted cells. Their entries are still the old ones, since
        // writing never catches up with them.
        total += offset(read) - offset(read - inCount);
        const bool last = row == inRows - 1;
        // A kept run goes on into the next row up to its deleted columns; the last row has only
        // its rest. Deleting column 1 from two rows of three keeps entries 2 and 3, then entry 5.
        const SInt64 keep = last ? inColumns - inColumn - inCount : inColumns - inCount;
        if (keep > 0) {
            const SInt32 from = offset(read), to = offset(read + keep);
            // The bytes move down by all that was deleted so far, not just by this row's share.
            std::memmove(bytes + from - total, bytes + from, to - from);
            for (SInt64 i = 0; i < keep; ++i) {
                const UInt32 entry = entries.Get(static_cast<SInt32>(read + i));
                // Lowers the offset by the same amount and carries the selected bit over.
                entries.Set(static_cast<SInt32>(write + i), ((entry & ~mask) - total) | (entry & mask));
            }
            write += keep;
        }
        if (last)
            entries.Set(static_cast<SInt32>(write), offset(read + keep) - total);
        else
            read += inColumns;
    }
    // The caller has to shrink the data handle by this total.
    return total;
}

/// The part of the view from a cell's corner to the view's bottom right.
Rect AreaFrom(ListHandle inList, Cell inCell, const ListBounds& inVisible)
{
    const ListRec& record = **inList;
    // Measured against the visible cells passed in, which need not be the record's current ones.
    // With a view top of 10, a visible top of 5 and cells 20 high, row 7 starts at 50.
    Rect area { static_cast<SInt16>(record.rView.top + (inCell.v - inVisible.top) * record.cellSize.v),
        static_cast<SInt16>(record.rView.left + (inCell.h - inVisible.left) * record.cellSize.h), record.rView.bottom,
        record.rView.right };
    // Cuts off what lies above or left of the view when the cell has been scrolled out.
    SectRect(&area, &record.rView, &area);
    return area;
}

} // namespace

// Shifts the offsets after a change in the cell bytes. With inStartNext the cell's own start stays
// and only the later ones move, as when its data grew; without it the cell's entry moves too, as
// after deleted rows.
void AdjustCellArray(ListHandle inList, Cell inCell, SInt32 inDelta, bool inStartNext)
{
    SInt32 index = 0;
    if (inDelta == 0 || !ValidCellToIndex(inList, inCell, &index))
        return;
    const CellEntries entries(inList);
    const UInt32 mask = entries.SelectedMask();
    // Runs up to and including the end entry, without which the last cell's length would be wrong.
    for (SInt32 i = inStartNext ? index + 1 : index; i <= entries.Count(); ++i) {
        const UInt32 entry = entries.Get(i);
        const SInt64 sum = SInt64 { static_cast<SInt32>(entry & ~mask) } + inDelta;
        if (entries.IsModern())
            PX_CHECK_AS(sum < SInt64 { kBigCellSelectedMask },
                "(((*cellPtr & ~kBigCellSelectedMask) + offset) & kBigCellSelectedMask) == 0");
        else
            PX_CHECK_AS(sum < kSmallListDataLimit, "((*oldCellPtr) + (SmallListDataOffset) offset) < 32767");
        // Changes the offset and keeps the selection: a selected entry at offset 16 with a delta
        // of 4 becomes offset 20, still selected.
        entries.Set(i, (static_cast<UInt32>(sum) & ~mask) | (entry & mask));
    }
}

// Brings the view into line after rows or columns were added or deleted. The entries and data
// bounds must already be final, because the cells are drawn from them.
void AddDeleteUpdate(ListHandle inList, Cell inCell)
{
    const SavedPort savedPort((**inList).port);
    const ListBounds before = (**inList).visible;
    ListBounds justified = before;
    // False means that the visible cells have to move to the justified place. This happens even
    // with drawing off, so the scroll position stays right.
    if (!JustifyBounds(inList, &justified))
        MoveBounds(inList, justified, true);
    if (!ListDrawingIsOn(inList)) {
        NoteUndrawnChange(inList);
        return;
    }
    // Only the part from the changed cell onwards is erased and redrawn.
    const Rect area = AreaFrom(inList, inCell, before);
    EraseRect(&area);
    const OwnedRegion region(area);
    LUpdate(region, inList);
    SetScrollBarHilite(inList);
}

void LSetCell(const void* inData, SInt16 inLength, Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LSetCell_nilTheList");
    PX_REQUIRE_AS(inLength >= 0, "(dataLength >= 0)", "exception_LSetCell_DataLengthInvalid");
    SInt32 index = 0, offset = 0, length = 0;
    PX_REQUIRE_AS(ValidCellInfo(inList, inCell, &index, &offset, &length), "validCell==true",
        "exception_LSetCell_SetCellDataFailed");
    // The bytes are replaced first; if that fails, the entries still match the old data.
    PX_REQUIRE_AS(ReplaceCellBytes(inList, offset, length, inData, inLength) == noErr, "err == 0 ",
        "exception_LSetCell_AddDataFailed");
    // Only the difference counts: 3 bytes replaced by 7 push the later cells up by 4.
    AdjustCellArray(inList, inCell, inLength - length, true);
    LDraw(inCell, inList);
}
PX_CATCH()

void LAddToCell(const void* inData, SInt16 inLength, Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(inData != nullptr, "dataPtr != NULL", "exception_LAddToCell_nilDataPtr");
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LAddToCell_nilTheList");
    PX_REQUIRE_AS(inLength >= 0, "(dataLen >= 0)", "exception_LAddToCell_DataLengthInvalid");
    SInt32 index = 0, offset = 0, length = 0;
    // A cell outside the list is passed over without a report, unlike in LSetCell.
    if (!ValidCellInfo(inList, inCell, &index, &offset, &length))
        return;
    // Replacing zero bytes at the end of the cell inserts the new ones there.
    PX_REQUIRE_AS(ReplaceCellBytes(inList, offset + length, 0, inData, inLength) == noErr, "err == 0 ",
        "exception_LAddToCell_OutOfMemory");
    AdjustCellArray(inList, inCell, inLength, true);
    LDraw(inCell, inList);
}
PX_CATCH()

void LClrCell(Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LClrCell_nilTheList");
    // The cell stays in the list with length zero; only its bytes go.
    LSetCell(nullptr, 0, inCell, inList);
}
PX_CATCH()

void LGetCell(void* outData, SInt16* ioLength, Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(ioLength != nullptr, "dataLen != NULL", "exception_LGetCell_nilDataLen");
    // Failures after this point leave the caller with a length of zero instead of its buffer size.
    const auto fail = [ioLength] { *ioLength = 0; };
    if (!PX_CHECK_AS(outData != nullptr, "dataPtr != NULL", "exception_LGetCell_nilDataPtr"))
        return fail();
    if (!PX_CHECK_AS(inList != nullptr, "theList != NULL", "exception_LGetCell_nilTheList"))
        return fail();
    SInt32 index = 0, offset = 0, length = 0;
    if (!PX_CHECK_AS(ValidCellInfo(inList, inCell, &index, &offset, &length), "validCell==true", "GetCellDataFailed"))
        return fail();
    // Only reports. A negative size stays negative in the minimum, and the test below then copies
    // nothing.
    PX_CHECK_AS(*ioLength >= 0, "*dataLen >= 0");
    *ioLength = static_cast<SInt16>(std::min<SInt32>(*ioLength, length));
    // With room for 10 bytes and a cell of 25, 10 are copied and 10 is returned, so the caller
    // does not see that the data were cut.
    if (*ioLength >= 1)
        std::memcpy(outData, *(**inList).cells + offset, *ioLength);
}
PX_CATCH()

void LGetCellDataLocation(SInt16* outOffset, SInt16* outLength, Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LGetCellDataLocation_nilTheList");
    SInt32 offset = 0, length = 0;
    GetListCellDataLocation(inList, inCell, &offset, &length);
    *outOffset = static_cast<SInt16>(offset);
    *outLength = ClampedLength(length);
}
PX_CATCH()

void LGetCellDataLength(ListHandle inList, const Cell* inCell, SInt16* outLength)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LGetCellDataLength_nilTheList");
    PX_REQUIRE_AS(inCell != nullptr, "theCell != NULL", "exception_LGetCellDataLength_nilTheCell");
    PX_REQUIRE_AS(outLength != nullptr, "length != NULL", "exception_LGetCellDataLength_nilLength");
    SInt32 offset = 0, length = 0;
    GetListCellDataLocation(inList, *inCell, &offset, &length);
    *outLength = ClampedLength(length);
}
PX_CATCH()

SInt16 LAddRow(SInt16 inCount, SInt16 inRow, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LAddRow_nilTheList", SInt16 { -1 });
    // A count of zero is reported but goes on and adds nothing; a negative one is refused.
    if ((!CheckCount(inCount, nullptr) && inCount < 0) || !CheckEdgeRoom((**inList).dataBounds.bottom, inCount))
        return -1;
    const SInt32 columns = ListColumns(inList);
    const SInt16 left = (**inList).dataBounds.left;
    SInt32 index = 0, offset = 0, length = 0;
    // A row outside the list means adding at the bottom, where the index is that of the end entry.
    if (!ValidCellInfo(inList, Cell { inRow, left }, &index, &offset, &length)) {
        inRow = (**inList).dataBounds.bottom;
        index = RowStartIndex(inList, inRow);
        offset = columns > 0 ? EntryOffset(inList, index) : 0;
    }
    if (columns > 0 && inCount > 0) {
        const SInt64 added = SInt64 { inCount } * columns, cells = CellCount(inList);
        PX_REQUIRE_AS(
            ResizeCellArray(inList, cells + added), "err == 0 ", "exception_LAddRow_OutOfMemory", SInt16 { -1 });
        // The extra one is the end entry. Adding two rows before row 3 of a list of five rows and
        // two columns moves entries 6 to 10 up to 10 to 14 and fills 6 to 9.
        MoveEntries(inList, index, index + added, cells - index + 1);
        FillEntries(inList, index, added, static_cast<UInt32>(offset));
        // The max index is kept in bytes, not in cells.
        SetListMaxIndex(inList, static_cast<SInt32>((cells + added) * EntryWidth(inList)));
    }
    (**inList).dataBounds.bottom = static_cast<SInt16>((**inList).dataBounds.bottom + inCount);
    // Without columns only the bounds have grown and there is nothing to draw.
    if (columns > 0 && inCount > 0)
        AddDeleteUpdate(inList, Cell { inRow, left });
    return inRow;
}
PX_CATCH(SInt16 {})

SInt16 LAddColumn(SInt16 inCount, SInt16 inColumn, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LAddColumn_nilTheList", SInt16 { -1 });
    if (!CheckCount(inCount, "exception_LAddColumn_InvalidCountParam")
        || !CheckEdgeRoom((**inList).dataBounds.right, inCount))
        return -1;
    // A reference into the record, usable only until the array is resized; after that the bounds
    // are read through the handle again.
    const ListBounds& bounds = (**inList).dataBounds;
    if (inColumn > bounds.right || inColumn < bounds.left)
        inColumn = bounds.right;
    const SInt32 rows = ListRows(inList), columns = ListColumns(inList);
    // Without rows there are no entries to move, and only the bounds change.
    if (rows > 0) {
        const SInt64 cells = SInt64 { rows } * (columns + inCount);
        PX_REQUIRE_AS(ResizeCellArray(inList, cells), "err == 0 ", "exception_LAddColumn_OutOfMemory", SInt16 { -1 });
        OpenColumnGap(inList, inColumn - (**inList).dataBounds.left, inCount, columns, rows);
        SetListMaxIndex(inList, static_cast<SInt32>(cells * EntryWidth(inList)));
    }
    (**inList).dataBounds.right = static_cast<SInt16>((**inList).dataBounds.right + inCount);
    AddDeleteUpdate(inList, Cell { (**inList).dataBounds.top, inColumn });
    return inColumn;
}
PX_CATCH(SInt16 {})

void LDelRow(SInt16 inCount, SInt16 inRow, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LDelRow_nilTheList");
    // A copy, because the record can move and its bounds change before the last use.
    const ListBounds bounds = (**inList).dataBounds;
    const SInt32 rows = ListRows(inList);
    // A count of zero deletes all rows.
    if (inCount == 0 || (inRow == bounds.top && inCount >= rows)) {
        QuickDelete(inList, true);
        AddDeleteUpdate(inList, Cell { bounds.top, bounds.left });
        return;
    }
    if (inCount < 0 || inRow < bounds.top || inRow >= bounds.bottom)
        return;
    const SInt32 start = RowStartIndex(inList, inRow);
    // The end is judged by its row, not by the validity of its cell: a list without columns has no valid cells,
    // and would lose every row after the first deleted one.
    if (inRow + inCount >= bounds.bottom)
        inCount = static_cast<SInt16>(bounds.bottom - inRow);
    const SInt32 end = RowStartIndex(inList, inRow + inCount);
    // Both offsets are read before the bytes and entries change.
    const SInt32 startOffset = EntryOffset(inList, start), endOffset = EntryOffset(inList, end);
    RemoveCellBytes(inList, startOffset, endOffset);
    const SInt32 cells = CellCount(inList);
    // Closes the gap, end entry included. Deleting rows 1 and 2 of four rows by two columns moves
    // entries 6 to 8 down to 2 to 4.
    MoveEntries(inList, end, start, cells - end + 1);
    const SInt32 newCells = cells - (end - start);
    SetListMaxIndex(inList, newCells * EntryWidth(inList));
    // Starts at the row itself, as its entries are now those from behind the gap. The bounds are
    // still the old ones, so the row counts as valid even when the last rows were deleted.
    AdjustCellArray(inList, Cell { inRow, bounds.left }, -(endOffset - startOffset), false);
    PX_CHECK_AS(ResizeCellArray(inList, newCells), "err == 0 ", "DeleteRowFailed");
    (**inList).dataBounds.bottom = static_cast<SInt16>((**inList).dataBounds.bottom - inCount);
    AddDeleteUpdate(inList, Cell { inRow, bounds.left });
}
PX_CATCH()

void LDelColumn(SInt16 inCount, SInt16 inColumn, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LDelColumn_nilTheList");
    const ListBounds bounds = (**inList).dataBounds;
    const SInt32 rows = ListRows(inList), columns = ListColumns(inList);
    if (inCount == 0 || (inColumn == bounds.left && inCount >= columns)) {
        QuickDelete(inList, false);
        AddDeleteUpdate(inList, Cell { bounds.top, bounds.left });
        return;
    }
    SInt32 index = 0;
    if (inCount < 0)
        return;
    // Limits the count to the columns that exist. A column beyond the right edge gives zero or
    // less here and is refused by the next test.
    inCount = static_cast<SInt16>(std::min<SInt32>(inCount, bounds.right - inColumn));
    if (!ValidCellToIndex(inList, Cell { bounds.top, inColumn }, &index))
        return;
    const SInt32 total = CompactColumns(inList, inColumn - bounds.left, inCount, columns, rows);
    const SInt32 cells = rows * (columns - inCount);
    SetListMaxIndex(inList, cells * EntryWidth(inList));
    (**inList).dataBounds.right = static_cast<SInt16>(bounds.right - inCount);
    const DataHandle data = (**inList).cells;
    {
        // The block ends the unlocking as soon as the data handle has its new size.
        const UnlockedHandle unlocked(data);
        SetHandleSize(data, GetHandleSize(data) - total);
    }
    PX_REQUIRE_AS(MemError() == noErr, "err == 0 ", "exception_LDelColumn_CellsSetSizeFailed");
    PX_REQUIRE_AS(ResizeCellArray(inList, cells), "err == 0 ", "exception_LDelColumn_ListSetSizeFailed");
    AddDeleteUpdate(inList, Cell { bounds.top, inColumn });
}
PX_CATCH()

void LCellSize(Point inCellSize, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LCellSize_nilTheList");
    // Both sizes are divisors below, so zero has to be refused.
    PX_REQUIRE_AS(inCellSize.h >= 1, "cellSize.h >= 1", "SetCellSizeWidthFailed");
    PX_REQUIRE_AS(inCellSize.v >= 1, "cellSize.v >= 1", "SetCellSizeHeightFailed");
    ListRec& record = **inList;
    record.cellSize = inCellSize;
    const SInt32 height = record.rView.bottom - record.rView.top, width = record.rView.right - record.rView.left;
    // Rounds up, so that a partly shown row counts: a height of 100 with rows of 30 gives 4
    // visible rows.
    record.visible.bottom = static_cast<SInt16>(record.visible.top + (height + inCellSize.v - 1) / inCellSize.v);
    record.visible.right = static_cast<SInt16>(record.visible.left + (width + inCellSize.h - 1) / inCellSize.h);
    // Both flags are cleared first, since the new size may fit the view exactly.
    record.listFlags = static_cast<SInt8>(record.listFlags & ~(kListPartialRow | kListPartialColumn));
    if (height % inCellSize.v != 0)
        record.listFlags |= kListPartialRow;
    if (width % inCellSize.h != 0)
        record.listFlags |= kListPartialColumn;
}
PX_CATCH()

void LSize(SInt16 inWidth, SInt16 inHeight, ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LSize_nilTheList");
    PX_REQUIRE_AS(inWidth >= 0, "listWidth >= 0", "SizeListWidthFailed");
    PX_REQUIRE_AS(inHeight >= 0, "listHeight >= 0", "SizeListHeightFailed");
    const SavedPort savedPort((**inList).port);
    const WindowRef window = GetListOwningWindow(inList);
    // Erases a bar at its old place and marks it for redrawing; this has to happen before the bar
    // moves.
    const auto eraseBar = [window](ControlRef inBar, SInt16 inExtra) {
        Rect frame;
        GetControlBounds(inBar, &frame);
        frame.bottom = static_cast<SInt16>(frame.bottom + inExtra);
        EraseRect(&frame);
        InvalWindowRect(window, &frame);
    };
    // The grow box below the vertical bar is erased along with it.
    if ((**inList).vScroll != nullptr)
        eraseBar((**inList).vScroll, ((**inList).listFlags & kListHasGrowBox) ? kGrowBoxSize : 0);
    if ((**inList).hScroll != nullptr)
        eraseBar((**inList).hScroll, 0);
    // Copied before the view changes, to work out later which pixels can stay.
    const Rect oldView = (**inList).rView;
    ListRec& record = **inList;
    record.rView.right = static_cast<SInt16>(record.rView.left + inWidth);
    record.rView.bottom = static_cast<SInt16>(record.rView.top + inHeight);
    // The cell size is unchanged; the call recounts the visible cells and partial flags for the
    // new view.
    LCellSize((**inList).cellSize, inList);
    const auto placeBar = [inList](ControlRef inBar, bool inVertical) {
        Rect frame;
        if (inVertical)
            GetVerticalScrollRect(inList, &frame);
        else
            GetHorizontalScrollRect(inList, &frame);
        // Hidden first, so that moving and sizing do not draw the bar halfway.
        SetControlVisibility(inBar, false, false);
        MoveControl(inBar, frame.left, frame.top);
        SizeControl(inBar, frame.right - frame.left, frame.bottom - frame.top);
    };
    if ((**inList).vScroll != nullptr)
        placeBar((**inList).vScroll, true);
    if ((**inList).hScroll != nullptr)
        placeBar((**inList).hScroll, false);
    ListBounds justified = (**inList).visible;
    if (!JustifyBounds(inList, &justified)) {
        const Rect newView = (**inList).rView;
        InvalWindowRect(window, &newView);
        const ListBounds old = (**inList).visible;
        // The whole view was just marked for redrawing; what is already drawn is now taken out
        // again, at its place after scrolling. If the visible top goes from 12 to 10 with cells 20
        // high, it lies 40 lower.
        Rect kept = oldView;
        OffsetRect(&kept, static_cast<SInt16>((old.left - justified.left) * (**inList).cellSize.h),
            static_cast<SInt16>((old.top - justified.top) * (**inList).cellSize.v));
        SectRect(&kept, &newView, &kept);
        ValidDrawnRect(window, kept);
        MoveBounds(inList, justified, false);
    }
    DrawScrollBars(inList);
}
PX_CATCH()

void LRect(Rect* outCellRect, Cell inCell, ListHandle inList)
try {
    PX_REQUIRE_AS(outCellRect != nullptr, "cellRect != NULL", "exception_LRect_nilCellRect");
    if (!PX_CHECK_AS(inList != nullptr, "theList != NULL", "exception_LRect_theList")) {
        *outCellRect = Rect {};
        return;
    }
    const ListRec& record = **inList;
    // Not cut to the view: with a view top of 10, a visible top of 5 and cells 20 high, row 3 gets
    // a top of -30.
    outCellRect->top = static_cast<SInt16>(record.rView.top + (inCell.v - record.visible.top) * record.cellSize.v);
    outCellRect->bottom = static_cast<SInt16>(outCellRect->top + record.cellSize.v);
    outCellRect->left = static_cast<SInt16>(record.rView.left + (inCell.h - record.visible.left) * record.cellSize.h);
    outCellRect->right = static_cast<SInt16>(outCellRect->left + record.cellSize.h);
}
PX_CATCH()

Boolean LNextCell(Boolean inHNext, Boolean inVNext, Cell* ioCell, ListHandle inList)
try {
    PX_REQUIRE_AS(ioCell != nullptr, "theCell != NULL", "exception_LNextCell_nilTheCell", Boolean { false });
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LNextCell_nilTheList", Boolean { false });
    SInt32 index = 0;
    if (!ValidCellToIndex(inList, *ioCell, &index))
        return false;
    const ListBounds& bounds = (**inList).dataBounds;
    bool found = false;
    // Steps along the row and goes back to the left edge at its end. With inHNext alone the walk
    // stops there, with the cell already set to the row's start.
    if (inHNext) {
        ++ioCell->h;
        found = ioCell->h < bounds.right;
        if (!found)
            ioCell->h = bounds.left;
    }
    // With both directions this goes on to the next row; with inVNext alone it walks down one
    // column. After the last row the cell is left one row below the data, so it must not be used
    // once the result is false.
    if (!found && inVNext) {
        ++ioCell->v;
        found = ioCell->v < bounds.bottom;
    }
    return found;
}
PX_CATCH(false)

Boolean LSearch(const void* inPattern, SInt16 inLength, ListSearchUPP inSearch, Cell* ioCell, ListHandle inList)
try {
    PX_REQUIRE_AS(inPattern != nullptr, "dataPtr != NULL", "exception_LSearch_nilDataPtr", Boolean { false });
    PX_REQUIRE_AS(ioCell != nullptr, "theCell != NULL", "exception_LSearch_nilTheCell", Boolean { false });
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LSearch_nilTheList", Boolean { false });
    PX_REQUIRE_AS(inLength >= 0, "(dataLen >= 0)", "exception_LSearch_DataLengthInvalid", Boolean { false });
    const DataHandle cells = (**inList).cells;
    const SavedHandleState state(cells);
    // The search procedure is the application's code and may move memory while it holds a pointer
    // to the cell's bytes. The saved state undoes the lock on every return.
    HLock(cells);
    SInt32 index = 0, offset = 0, length = 0;
    PX_REQUIRE_AS(ValidCellInfo(inList, *ioCell, &index, &offset, &length), "validCell==true",
        "GetCellDataLocationFailed", Boolean { false });
    // The start cell is searched too, so a caller looking for the next match has to step on first.
    do {
        ValidCellInfo(inList, *ioCell, &index, &offset, &length);
        const auto cellBytes = *cells + offset;
        const SInt16 cellLength = ClampedLength(length);
        // Zero means a match, for the application's procedure as for IdenticalText.
        const SInt16 result = inSearch != nullptr
            ? inSearch(cellBytes, const_cast<Ptr>(static_cast<const char*>(inPattern)), cellLength, inLength)
            : IdenticalText(cellBytes, inPattern, cellLength, inLength, nullptr);
        // The cell is left on the match for the caller.
        if (result == 0)
            return true;
    } while (LNextCell(true, true, ioCell, inList));
    return false;
}
PX_CATCH(false)
