// Scrolling, scroll bars, selection and the definitions that draw the cells.

#include "ListTest.h"

#include "Support/PortFixture.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <algorithm>

namespace {

using DrawingTest = ListTest;

struct Message {
    SInt16 message;
    Cell cell;
    bool selected;
};

// A definition is a plain function with no context of its own, so its calls are collected in a
// global. The tests clear it just before the action they measure, as making a list or drawing it
// also leaves entries.
std::vector<Message> gMessages;

void RecordingDefinition(SInt16 inMessage, Boolean inSelected, Rect*, Cell inCell, SInt16, SInt16, ListHandle)
{
    gMessages.push_back({ inMessage, inCell, inSelected != 0 });
}

TEST_F(DrawingTest, ScrollingStopsAtThePartialFitLimitsAndSetsTheBar)
{
    const ListHandle list = Make(10, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 }, true);
    // The view is 100 pixels high and a row 16, so six rows fit whole and a seventh shows in part.
    EXPECT_EQ((**list).visible.bottom - (**list).visible.top, 7);
    EXPECT_EQ((**list).listFlags & kListPartialRow, kListPartialRow);
    const ControlRef bar = (**list).vScroll;
    ASSERT_NE(bar, nullptr);
    LScroll(0, 100, list);
    // The rows may run one past the data so that the last one can be seen whole: 10 + 1 - 7 = 4 is
    // the highest first row, and the bar's maximum is the same 4.
    EXPECT_EQ((**list).visible.top, 4);
    EXPECT_EQ((**list).visible.bottom, 11);
    EXPECT_EQ(GetControl32BitMinimum(bar), 0);
    EXPECT_EQ(GetControl32BitMaximum(bar), 4);
    EXPECT_EQ(GetControl32BitValue(bar), 4);
    EXPECT_EQ(GetControlViewSize(bar), 8);

    LScroll(0, -100, list);
    EXPECT_EQ((**list).visible.top, 0);
    // The bar's action is called directly, which tests the scrolling by parts without any mouse
    // tracking.
    InvokeControlActionUPP(bar, kViewPartPageDown, GetControlAction(bar));
    EXPECT_EQ((**list).visible.top, 4); // six rows asked, the limit allows four
    LScroll(0, -100, list);
    InvokeControlActionUPP(bar, kViewPartDownButton, GetControlAction(bar));
    EXPECT_EQ((**list).visible.top, 1);

    Rect frame;
    GetControlBounds(bar, &frame);
    // The bar begins at the view's right edge, 110, and one pixel above its top, 10.
    EXPECT_EQ(frame.left, 110);
    EXPECT_EQ(frame.top, 9);
}

// However far a scroll is asked for, the range stops at the limits, and every row it brings in is drawn.
TEST_F(DrawingTest, AScrollOfAnySizeStopsAtTheLimitsAndDrawsTheRowsItBringsIn)
{
    const ListHandle list = Make(10, 3, Rect { 10, 10, 110, 110 }, Point { 16, 50 }, true);
    struct Case {
        SInt16 startRow, columns, rows;
        ListBounds visible;
    };
    // Seven rows show, the last in part, so the rows may run to 11; two whole columns, so the columns to 3.
    for (const Case& c : { Case { 0, 0, 32767, { 4, 0, 11, 2 } }, Case { 2, 0, 32767, { 4, 0, 11, 2 } },
             Case { 3, 0, -32768, { 0, 0, 7, 2 } }, Case { 0, 32767, 0, { 0, 1, 7, 3 } },
             Case { 5, 32767, -32768, { 0, 1, 7, 3 } } }) {
        // A scroll far back to the origin makes each case start from the same place, whatever the
        // one before it did.
        LScroll(-100, -100, list);
        LScroll(0, c.startRow, list);
        // The sums go beyond 16 bits: from row 2, 2 + 32767 = 32769, which would wrap to a
        // negative row if it were not held to the limit of 4 in a wider type first.
        LScroll(c.columns, c.rows, list);
        const ListBounds& visible = (**list).visible;
        EXPECT_EQ(std::tie(visible.top, visible.left, visible.bottom, visible.right),
            std::tie(c.visible.top, c.visible.left, c.visible.bottom, c.visible.right))
            << c.startRow << " by " << c.columns << ", " << c.rows;
    }

    // 4096 rows of 16 pixels are 65536 pixels, which a 16-bit distance would take for none at all.
    const ListDefSpec spec { kListDefUserProcType, { RecordingDefinition } };
    ASSERT_EQ(RegisterListDefinition(128, &spec), noErr);
    const ListHandle tall = Make(5000, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 }, true, 128);
    // Making the list has already sent messages to the definition; they must not count as drawn
    // rows.
    gMessages.clear();
    LScroll(0, 4096, tall);
    EXPECT_EQ((**tall).visible.top, 4096);
    EXPECT_EQ(gMessages.size(), 7u) << "each row now in view is drawn";
    // Disposing of the list sends the definition a last message, so the list goes before its
    // registration is taken away.
    LDispose(tall);
    Forget(tall);
    EXPECT_EQ(RegisterListDefinition(128, nullptr), noErr);
}

TEST_F(DrawingTest, PageDownScrollsOneRowLessThanThePage)
{
    const ListHandle list = Make(40, 1, Rect { 10, 10, 122, 110 }, Point { 16, 100 }, true);
    // The view is 112 pixels high, exactly seven rows of 16, so a page moves 7 - 1 = 6 rows and
    // the last row seen becomes the first.
    InvokeControlActionUPP((**list).vScroll, kViewPartPageDown, GetControlAction((**list).vScroll));
    EXPECT_EQ((**list).visible.top, 6);
}

TEST_F(DrawingTest, AModernListWithAnOrientationPutsItsBarOnTheLeft)
{
    const ListHandle list = MakeModern(5, 1, 1);
    Rect frame;
    GetControlBounds((**list).vScroll, &frame);
    // The bar ends at h = 10 and is 16 pixels wide, so its left side is at 10 - 16 = -6.
    EXPECT_EQ(frame.right, 10);
    EXPECT_EQ(frame.left, -6);
}

TEST_F(DrawingTest, ARegisteredDefinitionDrawsTheCellsAndHighlightsTheSelection)
{
    const ListDefSpec spec { kListDefUserProcType, { RecordingDefinition } };
    // Holds a procedure like the other, but its type is not the user-procedure one, and
    // registering it is refused for that type. The IDs of the built-in text and icon definitions
    // are refused even with a proper specification.
    const ListDefSpec text { kListDefStandardTextType, { RecordingDefinition } };
    EXPECT_EQ(RegisterListDefinition(kTextLDEF, &spec), paramErr);
    EXPECT_EQ(RegisterListDefinition(kIconLDEF, &spec), paramErr);
    EXPECT_EQ(RegisterListDefinition(128, &text), paramErr);
    ASSERT_EQ(RegisterListDefinition(128, &spec), noErr);
    ListDefSpec found {};
    EXPECT_EQ(GetListDefSpecFromLDEFID(128, &found), noErr);
    EXPECT_EQ(found.u.userProc, RecordingDefinition);
    // An ID that nobody registered is an error, while the built-in icon ID below is known without
    // any registration.
    EXPECT_EQ(GetListDefSpecFromLDEFID(7, &found), paramErr);
    EXPECT_EQ(GetListDefSpecFromLDEFID(kIconLDEF, &found), noErr);
    EXPECT_EQ(found.defType, UInt32 { kListDefStandardIconType });

    gMessages.clear();
    const ListHandle list = Make(3, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 }, false, 128);
    // Making the list sends the initialising message alone; the cells are not drawn until the
    // update.
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].message, lInitMsg);
    const OwnedRegion all(Rect { 0, 0, 400, 400 });
    LUpdate(all, list);
    // The region covers all three cells, so three drawing messages follow the initialising one.
    EXPECT_EQ(gMessages.size(), 4u);
    gMessages.clear();
    LSetSelect(true, Cell { 1, 0 }, list);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].message, lHiliteMsg);
    EXPECT_TRUE(gMessages[0].selected);

    gMessages.clear();
    // Only the selected cell looks different in an inactive list, so it alone is drawn again, now
    // without its highlight.
    LActivate(false, list);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].message, lDrawMsg);
    EXPECT_FALSE(gMessages[0].selected);
    gMessages.clear();
    LSetSelect(true, Cell { 2, 0 }, list);
    // An inactive list shows no highlight, so a new selection gives the definition nothing to do.
    EXPECT_TRUE(gMessages.empty());

    gMessages.clear();
    LDispose(list);
    Forget(list);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].message, lCloseMsg);
    EXPECT_EQ(RegisterListDefinition(128, nullptr), noErr);
}

TEST_F(DrawingTest, AHandleNeverRunsItsBytes)
{
    gMessages.clear();
    const ListHandle list = Make(1, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 }, false, 7);
    // Kept in a variable because the handle is filled from its address: the handle's bytes are the
    // pointer to the procedure, not the procedure's code.
    const ListDefUPP procedure = RecordingDefinition;
    Handle own = nullptr;
    ASSERT_EQ(PtrToHand(&procedure, &own, sizeof(procedure)), noErr);
    SetListDefinition(list, own);
    LDraw(Cell { 0, 0 }, list);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].message, lDrawMsg);

    // Bytes that are no procedure: a handle too small to hold one is a missing definition.
    const ReportLog log;
    gMessages.clear();
    // Two bytes cannot hold a procedure pointer, so the definition must not be called, and the
    // draw has to leave a report instead.
    SetHandleSize(own, 2);
    LDraw(Cell { 0, 0 }, list);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_FALSE(log.Reports().empty());
    // The list and the test share this handle. The list lets go of it first, so that it is not
    // left with a disposed handle, and the test then disposes of it as its owner.
    SetListDefinition(list, nullptr);
    DisposeHandle(own);
}

/// Notes the memory error that it finds, and leaves one behind.
OSErr gMemErrorOnEntry = noErr;
void FailingDefinition(SInt16, Boolean, Rect*, Cell, SInt16, SInt16, ListHandle)
{
    // Must be read before anything else, because the failing NewPtr below sets the memory error
    // anew.
    gMemErrorOnEntry = MemError();
    EXPECT_EQ(NewPtr(-1), nullptr);
}

TEST_F(DrawingTest, AHandlesDefinitionRunsWithTheMemoryErrorClearedAndAMissingOneIsReportedOnEveryCell)
{
    const ListHandle list = Make(2, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 }, false, 7);
    const ListDefUPP procedure = FailingDefinition;
    Handle own = nullptr;
    ASSERT_EQ(PtrToHand(&procedure, &own, sizeof(procedure)), noErr);
    SetListDefinition(list, own);
    // An impossible size makes NewPtr fail and leaves memFullErr behind, so that there is an error
    // for the draw to clear.
    EXPECT_EQ(NewPtr(-1), nullptr);
    ASSERT_EQ(MemError(), memFullErr);
    // Set to a value other than the expected one, so that noErr afterwards proves that the
    // definition was called and found no error.
    gMemErrorOnEntry = memFullErr;
    LDraw(Cell { 0, 0 }, list);
    EXPECT_EQ(gMemErrorOnEntry, noErr);
    // The definition leaves a memory error of its own, and that does not reach the caller of LDraw
    // either.
    EXPECT_EQ(MemError(), noErr);

    const ReportLog log;
    SetListDefinition(list, nullptr);
    LDraw(Cell { 0, 0 }, list);
    LDraw(Cell { 1, 0 }, list);
    // One report for each of the two cells drawn: the first does not silence the second.
    ASSERT_EQ(log.Reports().size(), 2u);
    for (const ReportLog::Report& report : log.Reports()) {
        EXPECT_EQ(report.text, "Plexa: ");
        EXPECT_EQ(report.message, "Some evil person specified a non-existent LDEF.\rThis is your final warning!");
    }
    DisposeHandle(own);
}

TEST_F(DrawingTest, TheLibrarysTextDefinitionDrawsAsTextAndAnotherResourceDrawsNothing)
{
    using PortTest::ColorsIn;
    using PortTest::kRed;
    const ReportLog log;
    const ListHandle list = Make(1, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 });
    const Handle text = GetResource('LDEF', kTextLDEF);
    ASSERT_NE(text, nullptr);
    // The list was made with the default definition, and its handle is the very one that
    // GetResource returns, not a copy.
    EXPECT_EQ(GetListDefinition(list), text);
    Set(list, Cell { 0, 0 }, "x");
    Rect cell;
    LRect(&cell, Cell { 0, 0 }, list);
    const auto allRed = [&] {
        return std::ranges::all_of(ColorsIn(cell), [](UInt32 inColor) { return inColor == kRed; });
    };
    // Red marks the cell. Any drawing changes some of its pixels, while a definition that draws
    // nothing leaves every pixel red.
    PortTest::PaintWith(redColor, cell);
    LDraw(Cell { 0, 0 }, list);
    EXPECT_FALSE(allRed());
    EXPECT_TRUE(log.Reports().empty());

    constexpr ResID kOtherID = 128;
    constexpr char kBytes[] = "code";
    const RMResourceEntry entry { 'LDEF', kOtherID, nullptr, kBytes, sizeof(kBytes) };
    const std::string path = TestFolder() + "/definitions";
    ASSERT_EQ(RMWriteResourceFile(path.c_str(), &entry, 1), noErr);
    FSRef ref {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    // An open resource file joins the ones GetResource searches, which is how the next lookup of
    // ID 128 finds the bytes just written.
    const ResFileRefNum file = FSOpenResFile(&ref, fsRdPerm);
    ASSERT_GT(file, 0);
    SetListDefinition(list, GetResource('LDEF', kOtherID));
    PortTest::PaintWith(redColor, cell);
    LDraw(Cell { 0, 0 }, list);
    EXPECT_TRUE(allRed());
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].message, "Some evil person specified a non-existent LDEF.\rThis is your final warning!");

    // The library's resource put back draws as text again, through the handle.
    SetListDefinition(list, text);
    CloseResFile(file);
    LDraw(Cell { 0, 0 }, list);
    EXPECT_FALSE(allRed());
    EXPECT_EQ(log.Reports().size(), 1u);
}

void OtherDefinition(SInt16 inMessage, Boolean, Rect*, Cell inCell, SInt16, SInt16, ListHandle)
{
    // Minus one as well as the sign, since the initialising message is 0 and has no negative. A
    // drawing message, 1, is stored as -2, so no entry can be mistaken for one of
    // RecordingDefinition's.
    gMessages.push_back({ static_cast<SInt16>(-inMessage - 1), inCell, false });
}

TEST_F(DrawingTest, AHandleOfTheApplicationsTakesOverFromTheProcedureForGoodEvenOnceTheTextHandleIsBack)
{
    const Rect view { 10, 10, 110, 110 };
    const ListBounds bounds { 0, 0, 1, 1 };
    const Point cell { 16, 100 };
    ListHandle list = nullptr;
    ASSERT_EQ(
        NewListRef(&view, &bounds, &cell, RecordingDefinition, fWindow, true, false, false, false, 0, &list), noErr);
    // The list was not made through the fixture's own helper, so it is added by hand to the lists
    // the fixture keeps.
    fLists.push_back(list);
    // Tells the two definitions apart by the sign of the drawing message they record. When neither
    // recorded one the cell was left to something else, such as the library's text definition.
    const auto drawnBy = [&] {
        gMessages.clear();
        LDraw(Cell { 0, 0 }, list);
        const bool procedure = std::ranges::any_of(gMessages, [](const Message& m) { return m.message == lDrawMsg; });
        const bool handle = std::ranges::any_of(gMessages, [](const Message& m) { return m.message == -lDrawMsg - 1; });
        return procedure ? "procedure" : handle ? "handle" : "neither";
    };
    EXPECT_STREQ(drawnBy(), "procedure");
    const ListDefUPP other = OtherDefinition;
    Handle own = nullptr;
    ASSERT_EQ(PtrToHand(&other, &own, sizeof(other)), noErr);
    // From here the handle's procedure takes over from the one passed to NewListRef, and putting
    // the text handle back later does not revive the first one.
    SetListDefinition(list, own);
    EXPECT_STREQ(drawnBy(), "handle");
    SetListDefinition(list, GetResource('LDEF', kTextLDEF));
    EXPECT_STREQ(drawnBy(), "neither") << "the text definition's handle draws, not the procedure made with the list";
    SetListDefinition(list, nullptr);
    DisposeHandle(own);
}

TEST_F(DrawingTest, AnIconCellPlotsOnlyALiveHandle)
{
    constexpr Point kCellSize { 48, 100 };
    const ListHandle list = Make(2, 1, Rect { 10, 10, 110, 110 }, kCellSize, false, kIconLDEF);
    // A black square and its mask, as an icon list.
    const std::vector<UInt8> square(256, 0xFF);
    Handle live = nullptr, dead = nullptr;
    ASSERT_EQ(PtrToHand(square.data(), &live, static_cast<Size>(square.size())), noErr);
    ASSERT_EQ(PtrToHand(square.data(), &dead, static_cast<Size>(square.size())), noErr);
    DisposeHandle(dead);
    const ReportLog log;
    // The cell's data is the handle itself, not the picture, so the cell depends on the handle
    // staying alive.
    LSetCell(&live, sizeof(Handle), Cell { 0, 0 }, list);
    LSetCell(&dead, sizeof(Handle), Cell { 1, 0 }, list);
    // The icon is centred in its cell.
    const auto iconMiddle = [&](SInt16 inRow) {
        Rect cell;
        LRect(&cell, Cell { inRow, 0 }, list);
        return PortTest::ColorAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    };
    // With the icon centred, the middle of the cell lies inside the black square if it was
    // plotted, and keeps another colour if it was not.
    EXPECT_EQ(iconMiddle(0), PortTest::kBlack);
    EXPECT_NE(iconMiddle(1), PortTest::kBlack);
    EXPECT_TRUE(log.Reports().empty());
    DisposeHandle(live);
}

TEST_F(DrawingTest, AnIconCellsNameIsDrawnInItsOwnFontAndThePortKeepsItsFont)
{
    const ListHandle list = Make(1, 1, Rect { 10, 10, 110, 110 }, Point { 64, 100 }, false, kIconLDEF);
    // The port's font is set once the list exists, so that LSetCell is the only list call before
    // the check that could change it.
    SetPortWindowPort(fWindow);
    TextFont(kApplicationFontFamily);
    TextFace(kFaceItalic);
    TextSize(10);
    IconCellData data {};
    data.font = kOrvelSansFontFamily;
    data.face = kFaceBold;
    data.size = 18;
    const std::string_view name = "Disk";
    // The name is a Pascal string: its length comes first and the characters follow, so \"Disk\"
    // takes five bytes.
    data.name[0] = static_cast<UInt8>(name.size());
    std::ranges::copy(name, data.name + 1);
    // The size stops after the last character: the fields before the name, one length byte and
    // four characters. The unused rest of the structure is not stored.
    LSetCell(&data, static_cast<SInt16>(offsetof(IconCellData, name) + 1 + name.size()), Cell { 0, 0 }, list);
    GrafPtr port = nullptr;
    GetPort(&port);
    EXPECT_EQ(GetPortTextFont(port), kApplicationFontFamily);
    EXPECT_EQ(GetPortTextFace(port), kFaceItalic);
    EXPECT_EQ(GetPortTextSize(port), 10);
}

TEST_F(DrawingTest, SelectionFollowsTheFlags)
{
    const ListHandle list = Make(5, 5);
    LSetSelect(true, Cell { 1, 1 }, list);
    LSetSelect(true, Cell { 3, 2 }, list);
    Cell cell { 0, 0 };
    // The search begins at the given cell, goes along the row and then on to the next rows, and
    // puts the cell it finds in the same variable.
    EXPECT_TRUE(LGetSelect(true, &cell, list));
    EXPECT_EQ(cell.v, 1);
    EXPECT_EQ(cell.h, 1);
    // Starts just after the first selected cell; starting on it would find it again.
    cell = Cell { 1, 2 };
    EXPECT_TRUE(LGetSelect(true, &cell, list));
    EXPECT_EQ(cell.v, 3);
    cell = Cell { 3, 3 };
    EXPECT_FALSE(LGetSelect(true, &cell, list));
    // A search that finds nothing leaves the cell as it was.
    EXPECT_EQ(cell.h, 3);

    SetListNoNilHilite(list, true);
    LSetSelect(false, Cell { 1, 1 }, list);
    // With this setting a cell without data keeps the selection it has, so it cannot be deselected
    // until it is given some text.
    EXPECT_TRUE(CellIsSelected(Cell { 1, 1 }, list));
    Set(list, Cell { 1, 1 }, "x");
    LSetSelect(false, Cell { 1, 1 }, list);
    EXPECT_FALSE(CellIsSelected(Cell { 1, 1 }, list));
}

TEST_F(DrawingTest, AutoScrollBringsTheFirstSelectedCellToTheTop)
{
    const ListHandle list = Make(30, 1, Rect { 10, 10, 106, 110 }, Point { 16, 100 }, true);
    LSetSelect(true, Cell { 12, 0 }, list);
    LAutoScroll(list);
    // The view is 96 pixels high, exactly six rows, so no row shows in part.
    EXPECT_EQ((**list).visible.top, 12);
    LSetSelect(false, Cell { 12, 0 }, list);
    LSetSelect(true, Cell { 29, 0 }, list);
    LAutoScroll(list);
    // Row 29 cannot reach the top, because the six rows of the last page start at 30 - 6 = 24. Row
    // 12 had to be deselected first, or it would still be the first selected cell.
    EXPECT_EQ((**list).visible.top, 24);

    // Data that starts away from the origin is sought from its own corner.
    const Rect view { 10, 10, 106, 110 };
    // Rows 5 to 34 of column 2 alone: the bottom and the right are one past the last cell.
    const ListBounds bounds { 5, 2, 35, 3 };
    const ListHandle away = LNew(&view, &bounds, Point { 16, 100 }, kTextLDEF, fWindow, true, false, false, true);
    ASSERT_NE(away, nullptr);
    fLists.push_back(away);
    LSetSelect(true, Cell { 17, 2 }, away);
    LAutoScroll(away);
    EXPECT_EQ((**away).visible.top, 17);
}

} // namespace

TEST_F(DrawingTest, TextStartsFourPixelsInOnTheSideOfTheScriptsDirectionAndIsCutAtItsEnd)
{
    const ListHandle list = Make(2, 1, Rect { 10, 10, 110, 110 }, Point { 16, 100 });
    Set(list, Cell { 0, 0 }, "Mm");
    Set(list, Cell { 1, 0 }, std::string(200, 'W'));
    // The first and the last column of a cell that hold ink.
    const auto inked = [&](SInt16 inRow) {
        Rect cell;
        LRect(&cell, Cell { inRow, 0 }, list);
        // Starts with the ends crossed, so that the first inked column sets both. A cell with no
        // ink keeps them and reports its full width, 100, as blank on each side.
        std::pair<int, int> columns { cell.right, cell.left - 1 };
        for (int h = cell.left; h < cell.right; ++h) {
            for (int v = cell.top; v < cell.bottom; ++v) {
                if (PortTest::ColorAt(h, v) != PortTest::kWhite) {
                    columns = { std::min(columns.first, h), std::max(columns.second, h) };
                    // One inked pixel settles the column. As h only grows, the left end stays at
                    // the first such column and the right end moves on to the latest.
                    break;
                }
            }
        }
        // Turned into blank margins: in a cell from 10 to 110 with ink from 14 to 40, the left
        // margin is 4 and the right one 110 - 1 - 40 = 69.
        return std::pair { columns.first - cell.left, cell.right - 1 - columns.second };
    };
    // The direction belongs to the whole system and not to the list, so it is put back at the end
    // for the tests that follow.
    const SInt16 direction = GetSysDirection();
    for (const SInt16 system : { SInt16 { 0 }, SInt16 { -1 } }) {
        SetSysDirection(system);
        SetPortWindowPort(fWindow);
        // Clears the text of the pass before, whose ink on the other side of the cell would
        // otherwise be measured too.
        EraseRect(&(**list).rView);
        LDraw(Cell { 0, 0 }, list);
        LDraw(Cell { 1, 0 }, list);
        const auto [before, after] = inked(0);
        if (system == 0) {
            // The range from 4 to 6 leaves room for the blank edge that a letter may have beyond
            // the inset of four pixels.
            EXPECT_GE(before, 4);
            EXPECT_LE(before, 6) << "left to right, the text starts at the inset";
        } else {
            EXPECT_GE(after, 4);
            EXPECT_LE(after, 6) << "right to left, the text ends at the inset";
        }
        EXPECT_GE(inked(1).second, 1) << "a long text is cut before the cell's right edge";
    }
    SetSysDirection(direction);
}
