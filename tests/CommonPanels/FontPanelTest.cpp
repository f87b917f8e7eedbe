// The font panel on the in-memory screen: shown beside a document, it follows the text object's selection (echoed
// text too, whose echo characters move as they grow), its family, size list and size field restyle that selection,
// and closing it tells the selection's window.

#include "Support/Desk.h"

#include "CommonPanels/FontPanel.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Display/Line.h"
#include "Dozazirudu/Document/Document.h"

#include <gtest/gtest.h>

#include <Platform/Runa.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr Rect kDocumentBounds = { 100, 100, 400, 560 };

class FontPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass,
                      kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute, &kDocumentBounds, &fWindow),
            noErr);
        ShowWindow(fWindow);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        ASSERT_EQ(RUVSetCommandEventSupport(fObject, kRUVSupportFontCommandProcessing), noErr);
        const std::u16string_view text = u"panel text";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVSelectAll(fObject);
        RUVClearUndo(fObject);
        fDesk.Run();
    }
    void TearDown() override
    {
        if (FPIsFontPanelVisible())
            FPShowHideFontPanel();
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }

    /// Shows the panel as the Show Fonts command does, which also tells it of the selection.
    void ShowPanel()
    {
        PxCommand command {};
        command.commandID = kPxCommandShowHideFontPanel;
        ProcessPxCommand(&command);
        fDesk.Run();
        fPanel = GetFrontWindowOfClass(kFloatingWindowClass, true);
        ASSERT_NE(fPanel, nullptr);
    }

    ControlRef View(const ControlID& inID) const
    {
        ControlRef view = nullptr;
        GetControlByID(fPanel, &inID, &view);
        return view;
    }
    ListHandle List(const ControlID& inID) const
    {
        ListHandle list = nullptr;
        GetControlData(View(inID), kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
        return list;
    }
    std::string Cell(const ControlID& inID, SInt16 inRow) const
    {
        char bytes[256];
        SInt16 length = sizeof(bytes);
        LGetCell(bytes, &length, ::Cell { inRow, 0 }, List(inID));
        return std::string(bytes, size_t(length));
    }
    /// The selected row's text; empty with none selected.
    std::string Selected(const ControlID& inID) const
    {
        ::Cell cell { 0, 0 };
        return LGetSelect(true, &cell, List(inID)) ? Cell(inID, cell.v) : std::string();
    }
    SInt16 RowCount(const ControlID& inID) const
    {
        ListBounds data {};
        GetListDataBounds(List(inID), &data);
        return data.bottom;
    }
    /// Scrolls a row into view and gives the middle of its cell on the screen.
    Point RowPoint(const ControlID& inID, SInt16 inRow) const
    {
        LSetDrawingMode(true, List(inID));
        LScroll(0, SInt16(inRow - GetListVisibleCells(List(inID), &fVisible)->top), List(inID));
        Rect cell {};
        LRect(&cell, ::Cell { inRow, 0 }, List(inID));
        Rect content {};
        GetWindowBounds(fPanel, kWindowContentRgn, &content);
        return Point { SInt16(content.top + (cell.top + cell.bottom) / 2),
            SInt16(content.left + (cell.left + cell.right) / 2) };
    }
    SInt16 RowOf(const ControlID& inID, std::string_view inText) const
    {
        for (SInt16 row = 0; row < RowCount(inID); ++row)
            if (Cell(inID, row) == inText)
                return row;
        ADD_FAILURE() << "no row " << inText;
        return 0;
    }

    struct Style {
        RUVContinuousFlags flags;
        RunaFontID font;
        SInt16 points;
    };
    Style SelectionStyle() const
    {
        RUVTypeAttributes attributes[] = { { kRunaFontTag, sizeof(RunaFontID), {} },
            { kRUVSizeAttribute, sizeof(Fixed), {} } };
        RUVContinuousFlags flags = 0;
        RUVGetContinuousTypeAttributes(fObject, &flags, 2, attributes);
        return { flags, RunaFontID(attributes[0].data.dataValue), SInt16(attributes[1].data.dataValue >> 16) };
    }
    static std::string FamilyOf(RunaFontID inFont)
    {
        char bytes[256];
        ByteCount length = 0;
        RunaFindFontName(inFont, kFontFamilyName, kFontLegacyPlatform, kFontNoScriptCode, kFontNoLanguageCode,
            sizeof(bytes), bytes, &length, nullptr);
        return std::string(bytes, std::min<size_t>(length, sizeof(bytes)));
    }

    /// How far from its left the ink of the first family cell reaches, and its pixels, once it holds the text and is
    /// drawn.
    struct Ink {
        int width = 0;
        std::vector<UInt32> pixels;
    };
    Ink DrawnFirstFamily(std::string_view inText)
    {
        ListHandle list = List(FontPanel::kFamilyListID);
        LScroll(0, SInt16(-GetListVisibleCells(list, &fVisible)->top), list);
        LSetSelect(false, ::Cell { 0, 0 }, list);
        LSetCell(inText.data(), SInt16(inText.size()), ::Cell { 0, 0 }, list);
        LDraw(::Cell { 0, 0 }, list);
        fDesk.Run();
        Rect cell {};
        LRect(&cell, ::Cell { 0, 0 }, list);
        Rect content {};
        GetWindowBounds(fPanel, kWindowContentRgn, &content);
        OffsetRect(&cell, content.left, content.top);
        Ink ink { 0, Desk::Pixels(cell) };
        const size_t columns = size_t(cell.right - cell.left);
        // The cell's last column is past any short text: its background.
        const UInt32 background = ink.pixels[columns - 1];
        for (size_t index = 0; index < ink.pixels.size(); ++index)
            if (ink.pixels[index] != background)
                ink.width = std::max(ink.width, int(index % columns) + 1);
        return ink;
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
    WindowRef fPanel = nullptr;
    mutable ListBounds fVisible {};
};

/// Records the font panel's events that reach a target.
struct Heard {
    static OSStatus Record(EventHandlerCallRef inCall, EventRef inEvent, void* inHeard)
    {
        static_cast<Heard*>(inHeard)->kinds.push_back(GetEventKind(inEvent));
        return CallNextEventHandler(inCall, inEvent);
    }
    std::vector<UInt32> kinds;
};

TEST_F(FontPanelTest, ShowingThePanelShowsTheSelectionsFamilyFaceAndSize)
{
    EXPECT_FALSE(FPIsFontPanelVisible());
    ShowPanel();
    EXPECT_TRUE(FPIsFontPanelVisible());
    const Style style = SelectionStyle();
    ASSERT_EQ(style.flags & (kRUVFontContinuousMask | kRUVSizeContinuousMask),
        kRUVFontContinuousMask | kRUVSizeContinuousMask);
    EXPECT_EQ(Selected(FontPanel::kFamilyListID), FamilyOf(style.font));
    EXPECT_FALSE(Selected(FontPanel::kFaceListID).empty());
    EXPECT_GT(RowCount(FontPanel::kFamilyListID), 1) << "the installed families are listed";

    // A selection of two sizes has no one style to show.
    RUVSetSelection(fObject, 0, 5);
    RUVSetTypeAttributes(fObject, 1,
        std::array { RUVTypeAttributes { kRUVSizeAttribute, 4, { .dataValue = 24 << 16 } } }.data(),
        kRUVUseCurrentSelection, kRUVUseCurrentSelection);
    RUVSelectAll(fObject);
    EXPECT_EQ(Selected(FontPanel::kSizeListID), "");
    EXPECT_EQ(Selected(FontPanel::kFamilyListID), "");
    EXPECT_EQ(Selected(FontPanel::kFaceListID), "");
    RUVSetSelection(fObject, 0, 3);
    EXPECT_EQ(Selected(FontPanel::kSizeListID), "24");
    EXPECT_EQ(Selected(FontPanel::kFamilyListID), FamilyOf(style.font));
    EXPECT_EQ(SetFontInfoForSelection('qdst', 0, nullptr, nullptr), paramErr);
    EXPECT_EQ(SetFontInfoForSelection(kFontPanelRunaStyleType, 1, nullptr, nullptr), paramErr);
}

TEST_F(FontPanelTest, PickingAFamilyAndASizeRestylesTheSelection)
{
    ShowPanel();
    const Style before = SelectionStyle();
    // The first family that the text is not in.
    SInt16 row = 0;
    while (Cell(FontPanel::kFamilyListID, row) == FamilyOf(before.font))
        ++row;
    const std::string family = Cell(FontPanel::kFamilyListID, row);
    fDesk.Click(RowPoint(FontPanel::kFamilyListID, row)).Run();
    EXPECT_EQ(Selected(FontPanel::kFamilyListID), family);
    Style after = SelectionStyle();
    EXPECT_EQ(FamilyOf(after.font), family);
    EXPECT_EQ(after.points, before.points) << "choosing a family keeps the size";

    fDesk.Click(RowPoint(FontPanel::kSizeListID, RowOf(FontPanel::kSizeListID, "24"))).Run();
    after = SelectionStyle();
    EXPECT_EQ(after.points, 24);
    EXPECT_EQ(FamilyOf(after.font), family) << "choosing a size keeps the font";

    // A size typed into the field counts once it is confirmed; what is no size is put back.
    ControlRef field = View(FontPanel::kSizeFieldID);
    Rect bounds {};
    GetControlBounds(field, &bounds);
    Rect content {};
    GetWindowBounds(fPanel, kWindowContentRgn, &content);
    const Point inField { SInt16(content.top + (bounds.top + bounds.bottom) / 2),
        SInt16(content.left + bounds.left + 4) };
    for (const auto& [typed, size] :
        { std::pair { "30", 30 }, std::pair { "0", 30 }, std::pair { "x1", 30 }, std::pair { "200", 200 } }) {
        fDesk.DoubleClick(inField).Type(typed).Key(kVirtualKeyReturn).Run();
        EXPECT_EQ(SelectionStyle().points, size) << typed;
    }
    // One change for each choice that differed.
    int undos = 0;
    while (RUVCanUndo(fObject, nullptr)) {
        RUVUndo(fObject);
        ++undos;
    }
    EXPECT_EQ(undos, 4);
}

TEST_F(FontPanelTest, AFaceOfAType1OrCFFFamilyDrawsTheSelectionInIt)
{
    constexpr char kFamily[] = "URW Bookman";
    // Large enough for the widths of the two families to differ by more than rounding.
    RUVSetTypeAttributes(fObject, 1,
        std::array { RUVTypeAttributes { kRUVSizeAttribute, 4, { .dataValue = 48 << 16 } } }.data(),
        kRUVUseCurrentSelection, kRUVUseCurrentSelection);
    ShowPanel();
    SInt16 row = 0;
    while (row < RowCount(FontPanel::kFamilyListID) && Cell(FontPanel::kFamilyListID, row) != kFamily)
        ++row;
    if (row == RowCount(FontPanel::kFamilyListID))
        GTEST_SKIP() << "fonts-urw-base35 is needed";
    const auto lineWidth = [&] {
        Fixed width = 0, height = 0;
        RUVGetLineMetrics(fObject, 0, &width, &height);
        return width >> 16;
    };
    const SInt32 before = lineWidth();
    fDesk.Click(RowPoint(FontPanel::kFamilyListID, row)).Run();
    fDesk.Click(RowPoint(FontPanel::kFaceListID, RowOf(FontPanel::kFaceListID, "Light"))).Run();
    const Style chosen = SelectionStyle();
    EXPECT_EQ(FamilyOf(chosen.font), kFamily);

    // The line is as wide as the family's own glyphs make the text.
    FMFontFamily family = kInvalidFontFamily;
    FMGetFontFamilyInstanceFromFont(chosen.font, &family, nullptr);
    CGrafPtr port = CreateNewPort();
    TextFont(family);
    TextSize(chosen.points);
    const std::string_view text = "panel text";
    const SInt16 expected = TextWidth(text.data(), 0, SInt16(text.size()));
    DisposePort(port);
    EXPECT_NEAR(lineWidth(), expected, 2);
    EXPECT_GT(std::abs(lineWidth() - before), 2) << "the text kept its width";
}

TEST_F(FontPanelTest, ClosingThePanelTellsTheSelectionsWindowAndNothingElseChanges)
{
    Heard heard;
    constexpr EventTypeSpec kFontEvents[] = { { kEventClassFont, kEventFontPanelClosed },
        { kEventClassFont, kEventFontSelection } };
    InstallEventHandler(GetWindowEventTarget(fWindow), Heard::Record, 2, kFontEvents, &heard, nullptr);
    ShowPanel();
    const Style before = SelectionStyle();
    Rect closeBox {};
    GetWindowBounds(fPanel, kWindowCloseBoxRgn, &closeBox);
    fDesk.Click(Point { SInt16((closeBox.top + closeBox.bottom) / 2), SInt16((closeBox.left + closeBox.right) / 2) })
        .Run();
    EXPECT_FALSE(FPIsFontPanelVisible());
    EXPECT_EQ(heard.kinds, std::vector<UInt32> { kEventFontPanelClosed });
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    EXPECT_EQ(SelectionStyle().font, before.font);

    // Hiding it by the command closes it too; showing it again says nothing.
    ShowPanel();
    EXPECT_EQ(FPShowHideFontPanel(), noErr);
    EXPECT_FALSE(FPIsFontPanelVisible());
    EXPECT_EQ(heard.kinds, (std::vector<UInt32> { kEventFontPanelClosed, kEventFontPanelClosed }));
}

TEST_F(FontPanelTest, ANameInAnyScriptShowsAsItIs)
{
    ShowPanel();
    // Eight Greek letters, as a family's name comes from the catalogue in UTF-8.
    const Ink greek = DrawnFirstFamily("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac");
    const Ink latin = DrawnFirstFamily("Ellinika");
    const Ink unknown = DrawnFirstFamily("????????");
    EXPECT_GT(greek.width, 0);
    EXPECT_NE(greek.pixels, unknown.pixels);
    // Drawn as eight letters, not as sixteen bytes taken one by one.
    EXPECT_LT(greek.width, latin.width * 2);
}

TEST_F(FontPanelTest, ThePanelMatchesFontsOverTheEchoOfAParagraphAfterAnotherParagraphMovedIt)
{
    const RUVControlTag tag = kRUVDoFontSubstitutionTag;
    RUVControlData on {};
    on.uValue = 1;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &on), noErr);
    const std::u16string_view text = u"pin\rcode";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVEchoMode(fObject, u'*', 0, true), noErr);
    RUVSetSelection(fObject, 0, 3);
    ShowPanel();
    const Style before = SelectionStyle();
    // A long secret typed into the second paragraph grows the echo characters, which move; the panel is then told
    // of the selection in the first paragraph, whose fonts are matched over its echo where the echo now is.
    const std::u16string secret(200, u's');
    ASSERT_EQ(
        RUVSetData(fObject, 'utxt', secret.data(), secret.size() * sizeof(char16_t), kRUVEndOffset, kRUVEndOffset),
        noErr);
    fDesk.Run();
    RUVSetSelection(fObject, 0, 3);
    fDesk.Run();
    EXPECT_TRUE(FPIsFontPanelVisible());
    EXPECT_EQ(SelectionStyle().font, before.font);

    // Echo characters that cannot grow are let go; the failed edit still tells the panel of the selection.
    EchoCharInfo* echo = fObject->fDozazirudu->GetDisplayHandler()->GetEchoText();
    ASSERT_TRUE(echo != nullptr && echo->buffer != nullptr);
    _RefuseHandleGrowth(echo->buffer, true);
    const std::u16string longer(400, u's');
    EXPECT_NE(
        RUVSetData(fObject, 'utxt', longer.data(), longer.size() * sizeof(char16_t), kRUVEndOffset, kRUVEndOffset),
        noErr);
    if (echo->buffer != nullptr) {
        _RefuseHandleGrowth(echo->buffer, false);
    }
    RUVSetSelection(fObject, 0, 3);
    fDesk.Run();
    EXPECT_EQ(SelectionStyle().font, before.font);
}

}
