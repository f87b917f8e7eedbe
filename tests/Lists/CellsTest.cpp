// The offset array, rows, columns and the bytes of cells.

#include "ListTest.h"

#include <cstring>
#include <functional>

namespace {

using CellsTest = ListTest;

TEST_F(CellsTest, CellsAreIndexedRowByRowWithOneEndEntry)
{
    // Three rows of two columns make six cells and seven entries: a cell's length is the next
    // entry's offset less its own, so the last cell needs an end entry after it.
    const ListHandle list = Make(3, 2);
    EXPECT_EQ(CellCount(list), 6);
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(list)), static_cast<Size>(kCellArrayOffset + 7 * sizeof(UInt16)));
    SInt32 index = 0;
    // The index is row times columns plus column: 1 * 2 + 1 = 3. IndexToCell goes the other way, 5
    // giving row 2, column 1.
    EXPECT_TRUE(ValidCellToIndex(list, Cell { 1, 1 }, &index));
    EXPECT_EQ(index, 3);
    Cell cell;
    IndexToCell(list, 5, &cell);
    EXPECT_EQ(cell.v, 2);
    EXPECT_EQ(cell.h, 1);
    // The bottom and right bounds are exclusive, so row 3 and column 2 are already outside.
    EXPECT_FALSE(ValidCellToIndex(list, Cell { 3, 0 }, &index));
    EXPECT_FALSE(ValidCellToIndex(list, Cell { 0, 2 }, &index));
    // A modern list keeps four-byte entries at this same offset, so it has to be aligned for them
    // too.
    EXPECT_EQ(kCellArrayOffset % alignof(UInt32), 0u);
}

TEST_F(CellsTest, TheRecordsCellArrayFieldHoldsTheOffsetArray)
{
    // Applications of the classic interface read the entries through the record's own field.
    const ListHandle classic = Make(2, 2);
    Letters(classic);
    LSetSelect(true, Cell { 1, 1 }, classic);
    // The top bit of an entry marks its cell as selected and the rest is the offset of its bytes.
    // Cell { 1, 1 } is entry 3 and starts at byte 3; the end entry, 4, carries no mark.
    const UInt16 expected[] = { 0, 1, 2, 0x8000 | 3, 4 };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(static_cast<UInt16>((**classic).cellArray[i]), expected[i]) << "entry " << i;

    const ListHandle modern = MakeModern(1, 2);
    Set(modern, Cell { 0, 0 }, "abc");
    LSetSelect(true, Cell { 0, 1 }, modern);
    // Modern entries are 32 bits wide, so they are copied out as bytes instead of being indexed
    // through the field. The empty selected cell starts at 3, after "abc", and the end entry is 3
    // as well.
    UInt32 entries[3];
    std::memcpy(entries, (**modern).cellArray, sizeof(entries));
    EXPECT_EQ(entries[0], 0u);
    EXPECT_EQ(entries[1], kBigCellSelectedMask | 3);
    EXPECT_EQ(entries[2], 3u);
}

TEST_F(CellsTest, SettingACellMovesTheLaterOffsetsAndKeepsTheirSelection)
{
    const ListHandle list = Make(2, 2);
    Letters(list);
    LSetSelect(true, Cell { 1, 1 }, list);
    Set(list, Cell { 0, 0 }, "melon");
    LAddToCell("s", 1, Cell { 0, 1 }, list);
    // Cells writes commas between columns, bars between rows and a star after a selected cell.
    EXPECT_EQ(Cells(list), "melon,bs|c,d*");
    SInt16 offset = 0, length = 0;
    LGetCellDataLocation(&offset, &length, Cell { 1, 1 }, list);
    // "melon", "bs" and "c" come first: 5 + 2 + 1 = 8. The entry moves from 3 to 8 with its
    // selection bit untouched, so code that shifts offsets must add to the low bits alone.
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(GetEntry(list, 3), 0x8000u | 8);
    LClrCell(Cell { 0, 0 }, list);
    EXPECT_EQ(Cells(list), ",bs|c,d*");

    char buffer[4];
    // The length goes in as the room in the buffer and comes back as the bytes copied: 2 of the
    // cell's 10.
    SInt16 wanted = 2;
    Set(list, Cell { 1, 0 }, "0123456789");
    LGetCell(buffer, &wanted, Cell { 1, 0 }, list);
    EXPECT_EQ(wanted, 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
}

TEST_F(CellsTest, RowsAreAddedAndDeleted)
{
    const ListHandle list = Make(3, 2);
    Letters(list);
    // The arguments are the count and the row to insert before; the result is the first new row. A
    // row past the end, such as 99, is taken as the end, here 3.
    EXPECT_EQ(LAddRow(2, 99, list), 3);
    EXPECT_EQ(Cells(list), "a,b|c,d|e,f|,|,");
    EXPECT_EQ(LAddRow(1, 1, list), 1);
    EXPECT_EQ(Cells(list), "a,b|,|c,d|e,f|,|,");
    // A count that runs past the data is cut to the rows there are: from row 4 only two are left
    // to delete.
    LDelRow(10, 4, list);
    EXPECT_EQ(Cells(list), "a,b|,|c,d|e,f");
    LDelRow(1, 1, list);
    EXPECT_EQ(Cells(list), "a,b|c,d|e,f");
    EXPECT_EQ(LAddRow(-1, 0, list), -1);
    // A count of zero deletes every row, even though the row given is outside the data.
    LDelRow(0, 5, list);
    EXPECT_EQ((**list).dataBounds.bottom, 0);
    EXPECT_EQ(GetHandleSize((**list).cells), 0);

    // Without columns there are no cells, and the rows exist only in dataBounds. New rows then go
    // to the end whatever row is asked for: 2 comes back although 0 was given.
    const ListHandle empty = Make(2, 0);
    EXPECT_EQ(LAddRow(3, 0, empty), 2);
    EXPECT_EQ((**empty).dataBounds.bottom, 5);
    EXPECT_EQ(CellCount(empty), 0);
    LDelRow(2, 1, empty);
    EXPECT_EQ((**empty).dataBounds.bottom, 3);
    // Three rows are left, so a count of 5 from row 1 takes two and leaves one.
    LDelRow(5, 1, empty);
    EXPECT_EQ((**empty).dataBounds.bottom, 1);
}

TEST_F(CellsTest, RowsAndColumnsAreNotAddedPastTheLastCoordinate)
{
    constexpr SInt16 kLast = INT16_MAX;
    const ReportLog log;
    // Each list is one short of the last coordinate, 32767. Adding two would need 32768 and is
    // refused whole, not cut to one; adding one fits exactly, and after that even one more is
    // refused.
    const ListHandle tall = Make(kLast - 1, 1), wide = Make(1, kLast - 1), bare = Make(kLast - 1, 0);
    for (const ListHandle list : { tall, wide })
        Set(list, Cell { 0, 0 }, "a");
    EXPECT_EQ(LAddRow(2, 0, tall), -1);
    EXPECT_EQ(LAddColumn(2, 0, wide), -1);
    EXPECT_EQ(LAddRow(2, 0, bare), -1);
    EXPECT_EQ(LAddRow(1, 0, tall), 0);
    EXPECT_EQ(LAddColumn(1, 0, wide), 0);
    // The list without columns appends its row, so the result is the old bottom edge, 32766, and
    // not the 0 asked for.
    EXPECT_EQ(LAddRow(1, 0, bare), kLast - 1);
    EXPECT_EQ(LAddRow(1, kLast, tall), -1);
    EXPECT_EQ(LAddColumn(1, kLast, wide), -1);
    EXPECT_EQ(LAddRow(1, 0, bare), -1);
    EXPECT_EQ((**tall).dataBounds.bottom, kLast);
    EXPECT_EQ((**wide).dataBounds.right, kLast);
    EXPECT_EQ((**bare).dataBounds.bottom, kLast);
    EXPECT_EQ(CellCount(tall), kLast);
    EXPECT_EQ(CellCount(wide), kLast);
    EXPECT_EQ(Get(tall, Cell { 1, 0 }), "a");
    EXPECT_EQ(Get(wide, Cell { 0, 1 }), "a");
    constexpr const char* kRefusal[] = { "Plexa: edge + count <= 32767" };
    log.ExpectOnly(kRefusal);
    // Three lists are refused twice each, once for two more and once when already full.
    EXPECT_EQ(log.Reports().size(), 6u);
}

TEST_F(CellsTest, ARowAddedToAHundredThousandCellsCostsOneMoveOfTheirEntries)
{
    constexpr SInt16 kColumns = 4, kAdded = 50;
    // Inserting before row 0 puts every existing entry behind the new ones, so each call has the
    // most to move.
    const auto addRows = [&](ListHandle inList) {
        return [=] {
            for (SInt16 row = 0; row < kAdded; ++row)
                EXPECT_EQ(LAddRow(1, 0, inList), 0);
        };
    };
    // The same number of moves of the same bytes, on their own.
    constexpr size_t kEntriesSize = (100'000 + 1) * sizeof(UInt16);
    std::vector<UInt8> entries(kEntriesSize + kColumns * sizeof(UInt16) * kAdded, 1);
    const auto moveEntries = [&] {
        for (SInt16 row = 0; row < kAdded; ++row)
            std::memmove(entries.data() + kColumns * sizeof(UInt16), entries.data(), kEntriesSize);
    };
    constexpr SInt16 kFewRows = 25, kManyRows = 25'000;
    // The big list has 25,000 * 4 = 100,000 cells, the number that kEntriesSize is worked out for.
    // A change to either has to be made to both.
    const ListHandle fewList = Make(kFewRows, kColumns), manyList = Make(kManyRows, kColumns);
    LSetDrawingMode(false, fewList);
    LSetDrawingMode(false, manyList);
    const auto [few, many, moves] = QuickestInTurns(addRows(fewList), addRows(manyList), moveEntries);
    EXPECT_EQ(entries.back(), 1);
    // Each timed run adds its 50 rows to the same list, so the lists keep growing from run to run
    // and the final count includes all the runs.
    EXPECT_EQ(CellCount(fewList), (kFewRows + kTimedRuns * kAdded) * kColumns);
    EXPECT_EQ(CellCount(manyList), (kManyRows + kTimedRuns * kAdded) * kColumns);
    // The small list's time stands for the cost of a call that does not depend on size. On top of
    // it the big list may spend ten times the bare moves and a fixed slack, so a second pass over
    // the entries passes, but work that grows with the added rows times the cells in many passes
    // does not.
    EXPECT_LE(many, few + 10 * moves + 0.005);
}

TEST_F(CellsTest, ColumnsAreAddedAndDeletedInEveryRow)
{
    const ListHandle list = Make(2, 2);
    Letters(list);
    LSetSelect(true, Cell { 0, 0 }, list);
    EXPECT_EQ(LAddColumn(1, 0, list), 0);
    // A new column puts an entry into every row, not one block into the array, and the selection
    // of a follows it from column 0 to column 1.
    EXPECT_EQ(Cells(list), ",a*,b|,c,d");
    EXPECT_EQ(LAddColumn(1, 7, list), 3);
    EXPECT_EQ(Cells(list), ",a*,b,|,c,d,");

    const ListHandle wide = Make(2, 3);
    Letters(wide);
    for (const Cell cell : { Cell { 0, 0 }, Cell { 0, 2 }, Cell { 1, 0 } })
        LSetSelect(true, cell, wide);
    LDelColumn(1, 1, wide);
    EXPECT_EQ(Cells(wide), "a*,c*|d*,f");
    // The deleted column's bytes, b and e, lie apart in the cell data; both must go and the rest
    // close up.
    EXPECT_EQ(std::string(*(**wide).cells, GetHandleSize((**wide).cells)), "acdf");
    LDelColumn(5, 1, wide);
    EXPECT_EQ(Cells(wide), "a*|d*");
    // As with rows, a count of zero deletes every column.
    LDelColumn(0, 0, wide);
    EXPECT_EQ((**wide).dataBounds.right, 0);
}

// Data bounds may start anywhere: each cell is found from the corner of the data, and none reaches past the array.
TEST_F(CellsTest, AListWhoseDataStartsAwayFromTheOriginKeepsEveryCellInItsPlace)
{
    const Rect view { 10, 10, 110, 110 };
    // The bounds are top, left, bottom, right: rows 1 to 3 and columns 2 and 3. A cell's index
    // therefore needs the corner taken off first: { 3, 2 } is (3 - 1) * 2 + (2 - 2) = 4, the fifth
    // letter, e.
    const ListBounds bounds { 1, 2, 4, 4 };
    const ListHandle list = LNew(&view, &bounds, Point { 16, 50 }, kTextLDEF, fWindow, true, false, false, false);
    ASSERT_NE(list, nullptr);
    fLists.push_back(list);
    Letters(list);
    EXPECT_EQ(Cells(list), "a,b|c,d|e,f");
    EXPECT_EQ(std::string(*(**list).cells, GetHandleSize((**list).cells)), "abcdef");
    Set(list, Cell { 3, 3 }, "fig");
    LSetSelect(true, Cell { 2, 3 }, list);
    Cell selected { 1, 2 };
    ASSERT_TRUE(LGetSelect(true, &selected, list));
    EXPECT_EQ(selected.v, 2);
    EXPECT_EQ(selected.h, 3);
    Cell found { 1, 2 };
    ASSERT_TRUE(LSearch("e", 1, nullptr, &found, list));
    EXPECT_EQ(found.v, 3);
    EXPECT_EQ(found.h, 2);

    // Rows are named by their own coordinates, not counted from the top of the data: row 2 is the
    // second one here, so the new row lands after "a,b".
    EXPECT_EQ(LAddRow(1, 2, list), 2);
    EXPECT_EQ(Cells(list), "a,b|,|c,d*|e,fig");
    // The bounds now run from 1 to 5, so 99 is cut to 5, the bottom edge, and not to the row count
    // of 4.
    EXPECT_EQ(LAddRow(1, 99, list), 5);
    EXPECT_EQ(Cells(list), "a,b|,|c,d*|e,fig|,");
    LDelRow(1, 2, list);
    EXPECT_EQ(Cells(list), "a,b|c,d*|e,fig|,");
    EXPECT_EQ(LAddColumn(1, 3, list), 3);
    EXPECT_EQ(Cells(list), "a,,b|c,,d*|e,,fig|,,");
    LDelColumn(1, 2, list);
    EXPECT_EQ(Cells(list), ",b|,d*|,fig|,");
    // Rows 1 to 4 are left; deleting two from row 3 reaches exactly to the bottom edge.
    LDelRow(2, 3, list);
    EXPECT_EQ(Cells(list), ",b|,d*");
    EXPECT_EQ(std::string(*(**list).cells, GetHandleSize((**list).cells)), "bd");
}

// Columns added and deleted at the data's left edge, the last rows deleted from its top, and a walk of its cells, on
// data bounds away from the origin.
TEST_F(CellsTest, AListAwayFromTheOriginAddsAndDeletesAtItsEdgesAndWalksFromItsCorner)
{
    const Rect view { 10, 10, 110, 110 };
    const ListBounds bounds { 3, 5, 5, 7 };
    const ListHandle list = LNew(&view, &bounds, Point { 16, 50 }, kTextLDEF, fWindow, true, false, false, false);
    ASSERT_NE(list, nullptr);
    fLists.push_back(list);
    Letters(list);
    LSetSelect(true, Cell { 3, 5 }, list);
    LSetSelect(true, Cell { 4, 6 }, list);
    EXPECT_EQ(LAddColumn(1, 5, list), 5);
    EXPECT_EQ(Cells(list), ",a*,b|,c,d*");
    // After the insertion at column 5 the old first column is column 6, so this deletes a and c,
    // along with a's selection.
    LDelColumn(1, 6, list);
    EXPECT_EQ(Cells(list), ",b|,d*");
    EXPECT_EQ(std::string(*(**list).cells, GetHandleSize((**list).cells)), "bd");
    LDelColumn(1, 5, list);
    EXPECT_EQ(Cells(list), "b|d*");

    Rect corner {};
    LRect(&corner, Cell { 3, 5 }, list);
    // The first data cell is drawn at the corner of the view, which holds only if the visible
    // range also starts at { 3, 5 }.
    EXPECT_EQ(corner.top, view.top);
    EXPECT_EQ(corner.left, view.left);

    Cell walked { 3, 5 };
    std::string order = Get(list, walked);
    while (LNextCell(true, true, &walked, list))
        order += Get(list, walked);
    EXPECT_EQ(order, "bd");
    // The walk that fails leaves the cell one row below the data, at its left edge: 5 is both the
    // bottom bound and the left column here.
    EXPECT_EQ(walked.v, 5);
    EXPECT_EQ(walked.h, 5);

    LDelRow(1, 3, list);
    EXPECT_EQ(Cells(list), "d*");
    // One row is left, row 3. Row 2 is above it and row 4 is the exclusive bottom edge, so neither
    // call may change anything.
    LDelRow(1, 2, list);
    LDelRow(1, 4, list);
    EXPECT_EQ(Cells(list), "d*") << "a row outside the data was deleted";
    LDelRow(1, 3, list);
    EXPECT_EQ((**list).dataBounds.bottom, 3);
    EXPECT_EQ(CellCount(list), 0);
    // With the last row gone, the visible range stays at the data's corner and does not fall back
    // to the origin.
    EXPECT_EQ((**list).visible.top, 3);
    EXPECT_EQ((**list).visible.left, 5);
}

TEST_F(CellsTest, ALockedListOrCellHandleStillGrowsAndStaysLocked)
{
    // The handles must move to grow this much, which a locked block cannot; the list manager unlocks them for the
    // change and locks them again.
    constexpr SInt16 kManyRows = 100;
    const std::string longText(200, 'x');
    const ListHandle list = Make(2, 2);
    Letters(list);
    const auto listHandle = reinterpret_cast<Handle>(list);
    const Handle cells = (**list).cells;
    HLock(listHandle);
    HLock(cells);
    const ReportLog log;

    EXPECT_EQ(LAddRow(kManyRows, 2, list), 2);
    EXPECT_EQ(LAddColumn(kManyRows, 2, list), 2);
    // Both handles have to grow: the offsets to 102 * 102 = 10,404 cells, and the cell data by the
    // two long texts.
    EXPECT_EQ(CellCount(list), (2 + kManyRows) * (2 + kManyRows));
    Set(list, Cell { 0, 0 }, longText);
    LAddToCell(longText.data(), static_cast<SInt16>(longText.size()), Cell { 1, 1 }, list);
    EXPECT_TRUE(Get(list, Cell { 0, 0 }) == longText);
    EXPECT_TRUE(Get(list, Cell { 1, 1 }) == "d" + longText);
    EXPECT_FALSE(log.HasLabel("exception_LSetCell_AddDataFailed"));
    EXPECT_FALSE(log.HasLabel("exception_LAddToCell_OutOfMemory"));

    // The lock bit must be back on both handles after the changes, because a caller that locked
    // them may hold pointers into them from then on.
    EXPECT_NE(HGetState(listHandle) & kHandleLockedMask, 0);
    EXPECT_NE(HGetState(cells) & kHandleLockedMask, 0);
    // The locks set by this test are taken off again before the list is left to the fixture.
    HSetState(listHandle, 0);
    HSetState(cells, 0);
}

TEST_F(CellsTest, AClassicListRefusesDataPastItsOffsets)
{
    const ListHandle list = Make(1, 2);
    const ReportLog log;
    const std::string big(20000, 'x');
    Set(list, Cell { 0, 0 }, big);
    // The selection bit leaves 15 bits for an offset, at most 32767. The second text would end at
    // 40000, so it is refused whole: its cell stays empty and the data keeps its 20000 bytes.
    Set(list, Cell { 0, 1 }, big);
    EXPECT_EQ(Get(list, Cell { 0, 1 }), "");
    EXPECT_TRUE(log.HasLabel("exception_LSetCell_AddDataFailed"));
    EXPECT_EQ(GetHandleSize((**list).cells), 20000);
}

TEST_F(CellsTest, AModernListKeepsLongCellsWhole)
{
    const ListHandle list = MakeModern(1, 2);
    const std::string big(40000, 'y');
    LSetCell(big.data(), 30000, Cell { 0, 0 }, list);
    // 32767 is the longest length that a 16-bit signed count can pass in one call, which is why
    // the longer cell below is built up with LAddToCell.
    LSetCell(big.data(), 32767, Cell { 0, 1 }, list);
    LSetSelect(true, Cell { 0, 1 }, list);
    SInt32 offset = 0, length = 0;
    GetListCellDataLocation(list, Cell { 0, 1 }, &offset, &length);
    EXPECT_EQ(offset, 30000);
    EXPECT_EQ(length, 32767);
    EXPECT_EQ(GetEntry(list, 1), kBigCellSelectedMask | 30000);
    // The largest index is the byte offset of the end entry: two cells of four bytes each.
    EXPECT_EQ(GetListMaxIndex(list), 8);

    // A cell longer than 16 bits hold, and the next one across a 64 KB boundary, keep their lengths; a length handed
    // out in 16 bits is clamped.
    LAddToCell(big.data(), 10000, Cell { 0, 0 }, list);
    const std::string other(30000, 'z');
    LSetCell(other.data(), 30000, Cell { 0, 1 }, list);
    GetListCellDataLocation(list, Cell { 0, 1 }, &offset, &length);
    // The first cell is now 30000 + 10000 bytes long, so the second runs from 40000 to 70000,
    // across 65536.
    EXPECT_EQ(offset, 40000);
    EXPECT_EQ(length, 30000);
    SInt16 shortLength = 0;
    const Cell first { 0, 0 }, second { 0, 1 };
    LGetCellDataLength(list, &first, &shortLength);
    EXPECT_EQ(shortLength, 32767);
    LGetCellDataLength(list, &second, &shortLength);
    EXPECT_EQ(shortLength, 30000);
    // The fixture's Get hands back just the first 256 bytes of this cell, so the full length is
    // checked separately above.
    EXPECT_EQ(Get(list, second), std::string(256, 'z'));
}

TEST_F(CellsTest, ListsPastSixteenThousandCellsWorkAndAnArrayPastTwoGigabytesIsRefused)
{
    constexpr SInt16 kRows = 20'000, kLast = kRows - 1;
    const ListHandle many = Make(kRows, 1);
    Set(many, Cell { kLast, 0 }, "z");
    LSetSelect(true, Cell { kLast, 0 }, many);
    Cell cell { 0, 0 };
    EXPECT_TRUE(LGetSelect(true, &cell, many));
    EXPECT_EQ(cell.v, kLast);
    EXPECT_EQ(Get(many, Cell { kLast, 0 }), "z");
    // Two-byte entries put the end entry at byte 40000. The accessor gives that in full, while the
    // record's 16-bit maxIndex stops at 32767.
    EXPECT_EQ(GetListMaxIndex(many), kRows * 2);
    EXPECT_EQ((**many).maxIndex, INT16_MAX);
    EXPECT_EQ(LAddRow(1, 0, many), 0);
    // The row added at the top moves the last cell from 19999 to 20000, with its text and its
    // selection.
    EXPECT_EQ(Get(many, Cell { kRows, 0 }), "z");
    EXPECT_TRUE(CellIsSelected(Cell { kRows, 0 }, many));

    const ReportLog log;
    const Rect view { 10, 10, 110, 110 };
    const ListBounds everything { 0, 0, INT16_MAX, INT16_MAX };
    const Point size { 16, 50 };
    ListHandle refused = nullptr;
    EXPECT_EQ(
        NewListRef(&view, &everything, &size, nullptr, fWindow, true, false, false, false, 0, &refused), memFullErr);
    EXPECT_EQ(refused, nullptr);
    // 32767 rows of 16385 four-byte entries are past 2^31 bytes.
    const ListHandle tall = MakeModern(INT16_MAX, 1);
    // With the 16384 new columns, 32767 * 16385 entries of four bytes make 2,147,549,180 bytes,
    // which is 65,532 past 2^31. The size has to be worked out in more than 32 bits, or it would
    // wrap and look acceptable.
    EXPECT_EQ(LAddColumn(16'384, 1, tall), -1);
    EXPECT_EQ((**tall).dataBounds.right, 1);
    EXPECT_EQ(CellCount(tall), INT16_MAX);
    // The same number of cells as rows is refused too, and leaves the handle as it was.
    const ListHandle wide = MakeModern(1, INT16_MAX);
    const Size before = GetHandleSize(reinterpret_cast<Handle>(wide));
    EXPECT_EQ(LAddRow(16'384, 1, wide), -1);
    EXPECT_EQ((**wide).dataBounds.bottom, 1);
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(wide)), before);
    EXPECT_TRUE(log.HasLabel("CreateListFailed"));
    EXPECT_TRUE(log.HasLabel("exception_LAddRow_OutOfMemory"));
    EXPECT_TRUE(log.HasLabel("exception_LAddColumn_OutOfMemory"));
}

TEST_F(CellsTest, CellsAreWalkedAndSearched)
{
    const ListHandle list = Make(2, 3);
    Letters(list);
    Cell cell { 0, 2 };
    // With both directions allowed, the step from the end of a row goes to the first column of the
    // next.
    EXPECT_TRUE(LNextCell(true, true, &cell, list));
    EXPECT_EQ(cell.v, 1);
    EXPECT_EQ(cell.h, 0);
    cell = Cell { 1, 2 };
    EXPECT_FALSE(LNextCell(true, true, &cell, list));
    // The failed step still changes the cell, to the row below the data, so a caller must go by
    // the result and not by the cell.
    EXPECT_EQ(cell.v, 2);

    cell = Cell { 0, 0 };
    EXPECT_TRUE(LSearch("e", 1, nullptr, &cell, list));
    EXPECT_EQ(cell.v, 1);
    EXPECT_EQ(cell.h, 1);
    // The search goes forward from the given cell and does not wrap: from f, the e just before it
    // is not found.
    cell = Cell { 1, 2 };
    EXPECT_FALSE(LSearch("e", 1, nullptr, &cell, list));
    cell = Cell { 0, 0 };
    // A match function returns 0 for a match and anything else to go on. This one ignores the text
    // searched for, so "?" plays no part, and d at { 1, 0 } is the first cell it accepts.
    const auto anyLetterAfterC = [](Ptr inCell, Ptr, SInt16 inLength, SInt16) -> SInt16 {
        return inLength == 1 && inCell[0] > 'c' ? 0 : 1;
    };
    EXPECT_TRUE(LSearch("?", 1, anyLetterAfterC, &cell, list));
    EXPECT_EQ(cell.v, 1);
    EXPECT_EQ(cell.h, 0);
}

TEST_F(CellsTest, CellSizeSetsTheVisibleRangeAndThePartialFlags)
{
    // The view is 72 high and 100 wide. Rows of 16 give 4.5, so a fifth row shows in part and sets
    // its flag; columns of 50 fit exactly twice and set none.
    const ListHandle list = Make(20, 4, Rect { 10, 10, 82, 110 });
    EXPECT_EQ((**list).visible.bottom, 5);
    EXPECT_EQ((**list).visible.right, 2);
    EXPECT_EQ((**list).listFlags & (kListPartialRow | kListPartialColumn), kListPartialRow);

    // A zero in the cell size asks for a default: the width is the view's divided by the columns,
    // 200 / 3 = 66, and the height comes from the font.
    const ListHandle defaults = Make(2, 3, Rect { 10, 10, 110, 210 }, Point { 0, 0 });
    SInt16 baseline = 0;
    // The sample text is measured in the current port, so the list's own window must be current
    // for the heights to agree.
    SetPortWindowPort(fWindow);
    EXPECT_EQ((**defaults).cellSize.h, 66);
    EXPECT_EQ((**defaults).cellSize.v, MeasureSampleTextHeight(&baseline));
    // A view 2 wide over 3 columns divides to 0, which is raised to 1 so that a column always has
    // some width.
    const ListHandle narrow = Make(2, 3, Rect { 10, 10, 110, 12 }, Point { 16, 0 });
    EXPECT_EQ((**narrow).cellSize.h, 1);

    const ReportLog log;
    // Zero is a default only when the list is made; afterwards it is refused, and the old width of
    // 50 stays.
    LCellSize(Point { 16, 0 }, list);
    EXPECT_TRUE(log.HasLabel("SetCellSizeWidthFailed"));
    EXPECT_EQ((**list).cellSize.h, 50);
}

TEST_F(CellsTest, SizingTheViewMovesItsScrollBarAndKeepsTheVisibleCellsInsideTheData)
{
    const ListHandle list = Make(20, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 }, true);
    // Scrolling by 100 rows in a list of 20 stops at the end, so the view starts the resize at its
    // last rows. Growing it there could show rows past the data if the top did not move up.
    LScroll(0, 100, list);
    const ListBounds scrolled = (**list).visible;

    LSize(150, 200, list);
    EXPECT_EQ((**list).rView.right, 160);
    EXPECT_EQ((**list).rView.bottom, 210);
    EXPECT_EQ((**list).visible.bottom - (**list).visible.top, 13) << "200 pixels of 16-pixel rows, the last in part";
    EXPECT_EQ((**list).visible.bottom, scrolled.bottom) << "the taller view shows more of the rows above";
    EXPECT_LT((**list).visible.top, scrolled.top);
    Rect bar {};
    GetControlBounds((**list).vScroll, &bar);
    // The bar sits against the view's new right edge, 10 + 150, and reaches one pixel past it
    // above and below: 9 to 211 around 10 to 210.
    EXPECT_EQ(bar.left, 160);
    EXPECT_EQ(bar.top, 9);
    EXPECT_EQ(bar.bottom, 211);

    const ReportLog log;
    LSize(-1, 10, list);
    EXPECT_TRUE(log.HasLabel("SizeListWidthFailed"));
    EXPECT_EQ((**list).rView.right, 160);
}

TEST_F(CellsTest, ListsAreTrackedByWindow)
{
    const ListHandle first = Make(1, 1), second = Make(1, 1);
    // Lists are numbered from 1 in each window. Disposing of the first moves the second into its
    // place, and 0 or a number past the end gives null.
    EXPECT_EQ(_eGetNthListInWindow(fWindow, 2), second);
    LDispose(first);
    // LDispose has already freed the handle, so the fixture must not keep it as one of its lists.
    Forget(first);
    EXPECT_EQ(_eGetNthListInWindow(fWindow, 1), second);
    EXPECT_EQ(_eGetNthListInWindow(fWindow, 2), nullptr);
    EXPECT_EQ(_eGetNthListInWindow(fWindow, 0), nullptr);
    // Load and unload hooks touch neither the table nor the lists in it.
    EXPECT_EQ(INIT_Lists(nullptr), noErr);
    TERM_Lists();
    EXPECT_EQ(_eGetNthListInWindow(fWindow, 1), second);
}

TEST_F(CellsTest, AccessorsCheckTheirListAndKeepTheirBytes)
{
    const ListHandle list = Make(1, 1);
    SetListSelectionFlags(list, 0x180);
    // Only the low byte of 0x180 is stored, and it is widened as a signed byte: 0x80 reads back as
    // -128. That byte is the OnlyOne bit alone, so clearing it leaves 0.
    EXPECT_EQ(static_cast<SInt32>(GetListSelectionFlags(list)), -128);
    EXPECT_TRUE(GetListOnlyOne(list));
    SetListOnlyOne(list, false);
    EXPECT_EQ(GetListSelectionFlags(list), 0u);
    // The value needs 33 bits, so a reference constant cut to 32 on the way in or out would not
    // compare equal.
    SetListRefCon(list, PxRefCon { 0x123456789 });
    EXPECT_EQ(GetListRefCon(list), PxRefCon { 0x123456789 });
    const ReportLog log;
    EXPECT_EQ(GetListRefCon(nullptr), 0);
    EXPECT_TRUE(log.HasLabel("GetListRefCon_BadList"));
    const ListBounds bad { 0, 0, 1, 1 };
    // A list that has not been clicked yet answers with row -1, which is no cell.
    EXPECT_EQ(LLastClick(list).v, -1);
    Point cellSize { 5, 5 };
    const Rect view { 0, 0, 10, 10 };
    ListDefSpec spec { 3, { nullptr } };
    ListHandle made = nullptr;
    EXPECT_EQ(CreateCustomList(&view, &bad, cellSize, &spec, fWindow, true, false, false, false, &made), paramErr);
}

TEST_F(CellsTest, TheRecordsPreconditionsAreReportedInTheirOwnWordsAndChangeNothing)
{
    const ListHandle list = Make(1, 1);
    Set(list, Cell { 0, 0 }, "a");
    SInt16 length = 0;
    const Cell outside { 0, 1 };
    const struct {
        const char* what;
        std::function<void()> call;
        const char* text;
        const char* label;
    } cases[] = {
        { "an invalid cell's data location", [&] { LGetCellDataLength(list, &outside, &length); },
            "Plexa: validCell==true", "GetCellDataLocationFailed" },
        { "the orientation of a classic list", [&] { SetListOrientation(list, 1); },
            "Plexa: IsModernList(theList) == true", "ListNotModern" },
        { "the record of no list", [&] { EXPECT_EQ(GetAuxiliaryListRecord(nullptr), nullptr); }, "Plexa: theList", "" },
    };
    for (const auto& c : cases) {
        // A new log for each case keeps the count at one report, whatever the earlier cases wrote.
        const ReportLog log;
        c.call();
        ASSERT_EQ(log.Reports().size(), 1u) << c.what;
        EXPECT_EQ(log.Reports()[0].text, c.text) << c.what;
        EXPECT_EQ(log.Reports()[0].label, c.label) << c.what;
    }
    // The length starts at 0 and is written even when the cell is invalid, so -1 is the caller's
    // sign of failure.
    EXPECT_EQ(length, -1) << "an invalid cell has no length";
    EXPECT_EQ(GetListOrientation(list), 0u);
    EXPECT_EQ(Get(list, Cell { 0, 0 }), "a");
}

TEST_F(CellsTest, EachFlagSetterTurnsOnlyItsOwnBitOnAndOff)
{
    const ListHandle list = Make(1, 1);
    const struct {
        void (*set)(ListHandle, bool);
        bool (*get)(ListHandle);
        // Tells which of the two flag bytes holds the bit: the selection flags when true, the list
        // flags when false.
        bool selection;
        UInt8 bit;
    } cases[] = {
        { SetListOnlyOne, GetListOnlyOne, true, OnlyOne },
        { SetListExtendDrag, GetListExtendDrag, true, ExtendDrag },
        { SetListNoDisjoint, GetListNoDisjoint, true, NoDisjoint },
        { SetListNoExtend, GetListNoExtend, true, NoExtend },
        { SetListNoRect, GetListNoRect, true, NoRect },
        { SetListUseSense, GetListUseSense, true, UseSense },
        { SetListNoNilHilite, GetListNoNilHilite, true, NoNilHilite },
        { SetListAutoScrollVertical, GetListAutoScrollVertical, false, kListAutoScrollVertical },
        { SetListAutoScrollHorizontal, GetListAutoScrollHorizontal, false, kListAutoScrollHorizontal },
    };
    const auto bits = [&](bool inSelection) {
        // The cast drops the sign extension of the selection flags, which would make 0x80 read as
        // a negative number and not as the bit.
        return static_cast<UInt8>(inSelection ? GetListSelectionFlags(list) : GetListFlags(list));
    };
    for (const auto& c : cases) {
        SetListSelectionFlags(list, 0);
        SetListFlags(list, 0);
        c.set(list, true);
        EXPECT_EQ(bits(c.selection), c.bit) << int { c.bit };
        EXPECT_EQ(bits(!c.selection), 0) << int { c.bit };
        EXPECT_TRUE(c.get(list));
        // Starting from all ones shows what starting from zero cannot: that clearing a bit leaves
        // its neighbours set. For OnlyOne, 0xFF becomes 0x7F, while the other byte stays 0xFF.
        SetListSelectionFlags(list, 0xFF);
        SetListFlags(list, 0xFF);
        c.set(list, false);
        EXPECT_EQ(bits(c.selection), 0xFF & ~c.bit) << int { c.bit };
        EXPECT_EQ(bits(!c.selection), 0xFF) << int { c.bit };
        EXPECT_FALSE(c.get(list));
    }
}

} // namespace
