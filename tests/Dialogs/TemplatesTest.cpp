// Dialogs and alerts from their templates in the resource chain: positions, extensions, colours and the stages.
#include "DialogTest.h"

#include "Dialogs/DialogCreation.h"
#include "Dialogs/DialogResources.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Footprint.h"

namespace {

// A Rect lists top, left, bottom, right, so this button is 70 wide and 20 high, and it lies to the
// right of Cancel on the same row.
constexpr Rect kOK { 60, 200, 80, 270 };
constexpr Rect kCancel { 60, 110, 80, 180 };
constexpr Rect kMessage { 10, 60, 40, 270 };
constexpr ControlID kIconID { 'icon', 1 };
constexpr Rect kTemplateBounds { 100, 100, 200, 400 };
// Ends the loop of the memory test if an alert keeps being refused however many allocations it is
// allowed.
constexpr std::size_t kMostAlertAllocations = 4096;

/// A dialog template: bounds, definition, visibility, close box, reference constant, item list, title and an
/// optional position word where the format puts it.
std::vector<UInt8> DialogTemplate(std::string_view inTitle, SInt16 inProcID, bool inVisible, SInt16 inItemsID,
    std::optional<UInt16> inPosition = std::nullopt, const Rect& inBounds = kTemplateBounds)
{
    // The fields before the title take 20 bytes: 8 of bounds, 2 of definition, four single bytes,
    // 4 of reference constant and 2 of item list ID. A title of n characters then takes n + 1,
    // which decides whether the position word needs a pad byte.
    BigEndianWriter writer;
    writer.Write<Rect>(inBounds).Write<SInt16>(inProcID).Write<UInt8>(inVisible).Write<UInt8>(0);
    // The reference constant is fixed at 7, which the GetNewDialog test reads back from the
    // window.
    writer.Write<UInt8>(0).Write<UInt8>(0).Write<SInt32>(7).Write<SInt16>(inItemsID);
    writer.WriteCountedString(CountedString(inTitle));
    // Without a position the template ends straight after the title, with no pad byte, so a reader
    // has to accept an odd length.
    if (inPosition)
        writer.Align(2).Write<UInt16>(*inPosition);
    return writer.Take();
}

// The stages word holds four bits for each of four stages, the first stage in the lowest four.
// Within a field, 4 shows the alert, 8 makes item 2 the default instead of item 1, and the low two
// bits count the beeps. So 0x4444 shows the alert silently at each stage with item 1 as its
// default.
std::vector<UInt8> AlertTemplate(SInt16 inItemsID, UInt16 inStages)
{
    BigEndianWriter writer;
    writer.Write<Rect>({ 100, 100, 200, 400 }).Write<SInt16>(inItemsID).Write<UInt16>(inStages);
    return writer.Take();
}

class TemplatesTest : public DialogTest {
protected:
    // The tests address these items by number, so their order matters: 1 is OK, 2 is Cancel and 3
    // is the message. Templates in this file refer to the list by its ID, 500.
    void SetUp() override
    {
        AddResource('DITL', 500,
            ItemListWriter()
                .Add(kButtonItemKind, kOK, "OK")
                .Add(kButtonItemKind, kCancel, "Cancel")
                .Add(kStaticTextItemKind, kMessage, "Are you sure?")
                .Bytes());
    }

    /// Runs an alert while the script presses Return, if it is shown.
    DialogItemIndex RunAlert(SInt16 inID, DialogItemIndex (*inCall)(SInt16, ModalFilterUPP) = Alert)
    {
        DialogItemIndex hit = 0;
        // The key is scripted before the call because a shown alert does not return until an item
        // is hit.
        fDesk.Key(kVirtualKeyReturn);
        fDesk.Run([&] { hit = inCall(inID, nullptr); });
        return hit;
    }
};

}

TEST_F(TemplatesTest, ThePositionWordFollowsTheTitleOnAnEvenOffsetAndCountsOnlyWithItsCheck)
{
    // The titles cover both parities. "Hi" ends at 23 and "" at 21, so each needs a pad byte,
    // while "Odd" ends at 24 and needs none. 0x3009 differs from 0x300A only in its low bits, and
    // that is enough for the word to be ignored and the position read as 0.
    const struct {
        std::string_view title;
        std::optional<UInt16> word;
        UInt16 position;
    } cases[] = {
        { "Hi", 0x300A, 0x300A },
        { "Odd", 0x300A, 0x300A },
        { "", 0xB00A, 0xB00A },
        { "Hi", 0x3009, 0 },
        { "Hi", std::nullopt, 0 },
    };
    for (const auto& c : cases) {
        const std::vector<UInt8> bytes = DialogTemplate(c.title, 1, true, 500, c.word);
        const auto dialog = ReadDialogTemplate(bytes);
        ASSERT_TRUE(dialog.has_value()) << c.title;
        EXPECT_EQ(dialog->autoPosition, c.position) << c.title;
        EXPECT_EQ(dialog->title[0], c.title.size());
    }
    // "Hi" leaves a pad byte: the word is at 24; a title that runs past the end is no template.
    EXPECT_EQ(DialogTemplate("Hi", 1, true, 500, 0x300A).size(), 26u);
    // "Hello" makes 26 bytes. Without the last two, the length byte still says 5 but only three
    // characters follow.
    std::vector<UInt8> cut = DialogTemplate("Hello", 1, true, 500);
    cut.resize(cut.size() - 2);
    EXPECT_FALSE(ReadDialogTemplate(cut).has_value());
}

TEST_F(TemplatesTest, AVisibleTemplateIsPlacedAsItIsMadeAndAnInvisibleOneRightAfter)
{
    constexpr UInt16 kAlertPositionOnMainScreen = 0x300A;
    std::vector<Rect> placed;
    // Both templates differ only in visibility, so the content rectangles gathered here must
    // agree. The visible dialog comes first, as placed[0].
    for (const bool visible : { true, false }) {
        const SInt16 id = visible ? 512 : 513;
        AddResource('DLOG', id, DialogTemplate("Placed", 1, visible, 500, kAlertPositionOnMainScreen));
        const DialogRef dialog = GetNewDialog(id, nullptr, kInFront);
        ASSERT_NE(dialog, nullptr);
        fDialogs.push_back(dialog);
        EXPECT_EQ(IsWindowVisible(GetDialogWindow(dialog)), visible);
        Rect content {};
        GetWindowBounds(GetDialogWindow(dialog), kWindowContentRgn, &content);
        placed.push_back(content);
    }
    EXPECT_EQ(placed[0].left, placed[1].left);
    EXPECT_EQ(placed[0].top, placed[1].top);
    // Placing may move the window but not resize it: the content keeps the template's width of
    // 300.
    EXPECT_EQ(placed[0].right - placed[0].left, kTemplateBounds.right - kTemplateBounds.left);
    Rect screen {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
    // The sums of left and right are twice the centres, so a difference of 2 allows the centres to
    // be one pixel apart, which absorbs the rounding of odd widths.
    EXPECT_LE(std::abs((placed[0].left + placed[0].right) - (screen.left + screen.right)), 2)
        << "centred across the main screen";
}

TEST_F(TemplatesTest, AnExtendedAlertOfVersionZeroThatIsTooShortIsReadAsVersionOne)
{
    BigEndianWriter v0;
    // Version 0 has 16 more bytes between its two single-byte fields and the title, which puts the
    // title at offset 28.
    v0.Write<SInt16>(0).Write<UInt32>(0x03).Write<UInt32>(9).Write<UInt8>(1).Write<UInt8>(0).WriteZeros(16);
    v0.WriteCountedString(CountedString("Title"));
    const ExtendedAlertRecord full = ReadExtendedAlert(v0.Bytes());
    EXPECT_EQ(full.flags, 0x03u);
    EXPECT_EQ(full.refCon, 9u);
    EXPECT_EQ(full.title[0], 5);

    BigEndianWriter v1;
    // The version word still says 0, but the title starts at offset 12 and the record ends at 18,
    // before a version 0 title could begin. The reader has to fall back to the version 1 layout to
    // find it.
    v1.Write<SInt16>(0).Write<UInt32>(0).Write<UInt32>(0).Write<UInt8>(0).Write<UInt8>(0);
    v1.WriteCountedString(CountedString("Short"));
    const ExtendedAlertRecord shortOne = ReadExtendedAlert(v1.Bytes());
    EXPECT_EQ(shortOne.title[0], 5);
    // The first character shows that the title was read from the right offset, not merely that
    // some byte equal to 5 was taken for its length.
    EXPECT_EQ(shortOne.title[1], 'S');
}

TEST_F(TemplatesTest, AnExtendedAlertOfAnotherVersionIsPresentAndGivesNothingWhateverItsLength)
{
    SInt16 id = 560;
    for (const size_t length : { 2u, 11u, 40u }) {
        BigEndianWriter extension;
        // The record is 2 + 4 + 34 = 40 bytes, so the resize below only ever cuts. Its flags are
        // not zero, so zero flags in the result at 11 and 40 bytes mean that the field was left
        // unread.
        extension.Write<SInt16>(2).Write<UInt32>(kDialogFlagsUseThemeBackground).WriteZeros(34);
        std::vector<UInt8> bytes = extension.Take();
        bytes.resize(length);
        AddResource('ALRT', id, AlertTemplate(500, 0x4444));
        AddResource('alrx', id, bytes);
        AlertInfo info {};
        ASSERT_EQ(GetAlertTemplateAndColors(id++, info), noErr) << length;
        // The parts are released before the expectations, which read only the presence flag and
        // the extension record inside info.
        DisposeDialogParts(info.parts);
        EXPECT_TRUE(info.hasExtData) << length << " bytes";
        EXPECT_EQ(info.extension.flags, 0u) << length << " bytes";
        EXPECT_EQ(info.extension.title[0], 0) << length << " bytes";
    }
}

TEST_F(TemplatesTest, AnExtendedAlertTooShortForItsFieldsIsPresentWithWhatItHolds)
{
    struct Case {
        size_t length;
        UInt32 flags;
        UInt32 refCon;
    };
    BigEndianWriter extension;
    // These fields make 11 bytes, ending with a theme window byte of 1. The longest case below
    // stops at 10, so that byte is missing from each of them and has to read as false.
    extension.Write<SInt16>(1).Write<UInt32>(kDialogFlagsHandleMovableModal).Write<UInt32>(77).Write<UInt8>(1);
    const std::vector<UInt8> whole = extension.Take();
    SInt16 id = 580;
    // A field counts only when it is whole. One byte does not hold the version, 4 bytes hold the
    // version and half of the flags, 6 complete the flags, and 10 complete the reference constant
    // too.
    for (const Case& row : { Case { 1, 0, 0 }, Case { 4, 0, 0 }, Case { 6, 0x04, 0 }, Case { 10, 0x04, 77 } }) {
        const std::vector<UInt8> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(row.length));
        AddResource('ALRT', id, AlertTemplate(500, 0x4444));
        AddResource('alrx', id, bytes);
        AlertInfo info {};
        ASSERT_EQ(GetAlertTemplateAndColors(id++, info), noErr) << row.length;
        DisposeDialogParts(info.parts);
        EXPECT_TRUE(info.hasExtData) << row.length << " bytes";
        EXPECT_EQ(info.extension.flags, row.flags) << row.length << " bytes";
        EXPECT_EQ(info.extension.refCon, row.refCon) << row.length << " bytes";
        EXPECT_FALSE(info.extension.useThemeWindow) << row.length << " bytes";
        EXPECT_EQ(info.extension.title[0], 0) << row.length << " bytes";
    }
}

TEST_F(TemplatesTest, TheContentColourIsTheLastEntryOfValueZeroElseTheFirst)
{
    BigEndianWriter one;
    // A colour table starts with 8 bytes whose last word is the number of entries less one, so 0
    // here means one entry. Its value is 5, not 0, so the first entry is the fallback.
    one.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(0).Write<UInt16>(5).Write<RGBColor>({ 1, 2, 3 });
    const auto only = ReadContentColor(one.Bytes());
    ASSERT_TRUE(only.has_value());
    EXPECT_EQ(only->blue, 3);

    BigEndianWriter two;
    // Two entries, both of value 0: the later one wins, so red is 4 and not 9.
    two.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(1);
    two.Write<UInt16>(0).Write<RGBColor>({ 9, 9, 9 }).Write<UInt16>(0).Write<RGBColor>({ 4, 5, 6 });
    EXPECT_EQ(ReadContentColor(two.Bytes())->red, 4);

    BigEndianWriter lying;
    // The header claims 41 entries but only two bytes follow, so no colour may be read from beyond
    // the data.
    lying.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(40).Write<UInt16>(0);
    EXPECT_FALSE(ReadContentColor(lying.Bytes()).has_value());
}

TEST_F(TemplatesTest, GetNewDialogMakesTheTemplatesDialogAndRefusesStorageOrAMissingTemplate)
{
    AddResource('DLOG', 500, DialogTemplate("Confirm", 1, true, 500));
    const DialogRef dialog = GetNewDialog(500, nullptr, kInFront);
    ASSERT_NE(dialog, nullptr);
    fDialogs.push_back(dialog);
    EXPECT_EQ(CountDITL(dialog), 3);
    EXPECT_EQ(GetWRefCon(GetDialogWindow(dialog)), 7);
    EXPECT_TRUE(IsWindowVisible(GetDialogWindow(dialog)));
    EXPECT_EQ(ItemText(dialog, 3), "Are you sure?");

    // The log is set up ahead of the refused call, whose report it is then asked for.
    const ReportLog log;
    char storage[64];
    EXPECT_EQ(GetNewDialog(500, storage, kInFront), nullptr);
    EXPECT_TRUE(log.HasLabel("GetNewDialog_StoragePassed"));
    EXPECT_EQ(GetNewDialog(501, nullptr, kInFront), nullptr);
    // This template itself is sound, but its item list 599 does not exist, and that alone must
    // prevent the dialog.
    AddResource('DLOG', 502, DialogTemplate("No items", 1, true, 599));
    EXPECT_EQ(GetNewDialog(502, nullptr, kInFront), nullptr);
}

TEST_F(TemplatesTest, ATemplateWhoseWindowWouldPassTheBufferLimitMakesNoDialogAndTakesNoBuffer)
{
    // 25,642 by 29,734 pixels: 3 GB of buffer for a template of a few bytes.
    constexpr Rect kHuge { 40, 40, 29774, 25682 };
    AddResource('DLOG', 503, DialogTemplate("Huge", 1, false, 500, std::nullopt, kHuge));
    // A null result would also follow from a huge buffer that was asked for and not obtained. The
    // peak shows that the refusal comes before the buffer is requested.
    const size_t peak = PeakBytesOf([] { EXPECT_EQ(GetNewDialog(503, nullptr, kInFront), nullptr); });
    EXPECT_LT(peak, kMostBytesOfARefusal);

    // A content just within the limit, which only the frame takes past it.
    constexpr Rect kFramedPast { 40, 40, 40 + 8192 - 2, 40 + 16384 };
    // The content is 16384 wide and 8190 high, two rows short of 8192. A check of the content
    // alone would let it through, so the frame has to be counted as well.
    AddResource('DLOG', 504, DialogTemplate("Framed", 1, false, 500, std::nullopt, kFramedPast));
    EXPECT_EQ(GetNewDialog(504, nullptr, kInFront), nullptr);
}

TEST_F(TemplatesTest, AnExtendedTemplateMakesItsItemsViews)
{
    AddResource('DLOG', 510, DialogTemplate("Views", 1, true, 500));
    BigEndianWriter extension;
    // The extension stops after its flags, 6 bytes in all, which is enough for the control
    // hierarchy to be asked for.
    extension.Write<SInt16>(0).Write<UInt32>(kDialogFlagsUseThemeBackground | kDialogFlagsUseControlHierarchy);
    // The extension belongs to the template by having the same ID.
    AddResource('dlgx', 510, extension.Take());
    const DialogRef dialog = GetNewDialog(510, nullptr, kInFront);
    ASSERT_NE(dialog, nullptr);
    fDialogs.push_back(dialog);
    ControlRef root = nullptr;
    EXPECT_EQ(GetRootControl(GetDialogWindow(dialog), &root), noErr);
    ControlRef ok = nullptr;
    EXPECT_EQ(GetDialogItemAsControl(dialog, 1, &ok), noErr);
    ControlRef parent = nullptr;
    GetSuperControl(ok, &parent);
    // With the hierarchy flag the window has a root control, and the item's own control is
    // embedded directly in it.
    EXPECT_EQ(parent, root);
}

TEST_F(TemplatesTest, AlertStagesBeepShowAndHideByTheirFields)
{
    // Read from the low end, 0x8421 beeps once, beeps twice, shows the alert, and finally does
    // neither, as 8 only selects a default item.
    AddResource('ALRT', 520, AlertTemplate(500, 0x8421));
    AddResource('ALRT', 521, AlertTemplate(500, 0x4444));
    ResetAlertStage();
    // The fourth and fifth calls give the same result because the stage stays at the last one.
    // Running 521 in between starts the count of 520 again, so the last row beeps once like the
    // first.
    const struct {
        SInt16 id;
        UInt32 beeps;
        DialogItemIndex hit;
    } cases[] = {
        { 520, 1, -1 },
        { 520, 2, -1 },
        { 520, 0, 1 },
        { 520, 0, -1 },
        { 520, 0, -1 },
        { 521, 0, 1 },
        { 520, 1, -1 },
    };
    for (const auto& c : cases) {
        const UInt32 before = GetSysBeepCount();
        // A stage that shows nothing has to return -1 by itself, so it is called without a script.
        // Only the shown ones get a Return to answer them.
        const DialogItemIndex hit = c.hit == -1 ? Alert(c.id, nullptr) : RunAlert(c.id);
        EXPECT_EQ(hit, c.hit) << c.id;
        EXPECT_EQ(GetSysBeepCount() - before, c.beeps) << c.id;
    }
    EXPECT_EQ(GetAlertStage(), 1);
    // An alert without a template answers -1, just like a stage that is not shown.
    EXPECT_EQ(Alert(599, nullptr), -1);
}

TEST_F(TemplatesTest, AnAlertThatMemoryRunsShortOfAnswersNoItem)
{
    AddResource('ALRT', 540, AlertTemplate(500, 0x4444));
    FailingAllocations::LoadTheUnwinder();
    // The drawing library in C that draws the icons fails badly when its own allocations do.
    constexpr auto kAllocators = FailingAllocations::Allocators::kCxxOnly;
    for (const auto call : { Alert, StopAlert, NoteAlert, CautionAlert }) {
        // Each round allows one allocation more than the last, until a round passes with none
        // refused. Starting at true lets the first round run. If the limit is reached instead, the
        // value is still true and the check after the loop fails.
        bool refused = true;
        for (std::size_t allowed = 0; refused && allowed < kMostAlertAllocations; ++allowed) {
            ResetAlertStage();
            // Memory is short until the alert waits for the user, who then presses Return.
            std::optional<FailingAllocations> failing;
            // This runs from two places: from the scripted step once the alert waits, and after
            // the call in case the alert never got that far. The answer is read before the reset
            // destroys the object that holds it. A second run finds the optional empty and leaves
            // the recorded answer alone.
            const auto endShortage = [&] {
                if (failing.has_value())
                    refused = failing->Refused();
                failing.reset();
            };
            // One step: a step schedules the next before it acts, which a shortage would refuse.
            fDesk.Then([&] {
                endShortage();
                DwPostKeyboardEvent(0, kVirtualKeyReturn, true);
                DwPostKeyboardEvent(0, kVirtualKeyReturn, false);
            });
            DialogItemIndex hit = 0;
            fDesk.Run([&] {
                // The shortage starts inside Run, immediately before the call, so that it strikes
                // the alert and not the preparation of the script.
                failing.emplace(allowed, FailingAllocations::Failures::kAll, kAllocators);
                hit = call(540, nullptr);
                endShortage();
            });
            // The alert was shown and Return chose its default item, or it could not be shown.
            EXPECT_TRUE(hit == 1 || (refused && hit == -1)) << hit << " after " << allowed;
        }
        EXPECT_FALSE(refused) << "an alert needs more allocations";
    }
}

TEST_F(TemplatesTest, AShownAlertMakesItsFirstItemTheDefaultAndASecondButtonTheCancel)
{
    AddResource('ALRT', 530, AlertTemplate(500, 0xCC44));
    ResetAlertStage();
    DialogItemIndex hit = 0;
    // Item 1 is the default in the first stage, which leaves item 2, the second button, to answer
    // Escape.
    fDesk.Key(kVirtualKeyEscape);
    fDesk.Run([&] { hit = StopAlert(530, nullptr); });
    EXPECT_EQ(hit, 2);
    // The second stage's item 2 is the default, and there is no cancel item.
    fDesk.Key(kVirtualKeyEscape).Key(kVirtualKeyReturn);
    fDesk.Run([&] { hit = NoteAlert(530, nullptr); });
    EXPECT_EQ(hit, 2);
}

TEST_F(TemplatesTest, AlertIconsShowTheApplicationsIconWithoutTakingItFromItsHolders)
{
    AddResource('ALRT', 550, AlertTemplate(500, 0x4444));
    const int holders = ApplicationIconHolders();
    // Without a holder to begin with, the comparison after each alert could not show a reference
    // released once too often.
    ASSERT_GT(holders, 0);
    for (const auto call : { StopAlert, NoteAlert, CautionAlert }) {
        ResetAlertStage();
        EXPECT_EQ(RunAlert(550, call), 1);
        // A higher count would mean that the alert kept a reference to the icon, a lower one that
        // it released a reference belonging to someone else.
        EXPECT_EQ(ApplicationIconHolders(), holders);
    }
}

TEST_F(TemplatesTest, AnAlertWithAnIconHasTheIconViewWhileItRuns)
{
    AddResource('ALRT', 540, AlertTemplate(500, 0x4444));
    const struct {
        DialogItemIndex (*call)(SInt16, ModalFilterUPP);
        SInt16 iconID;
    } cases[] = {
        { StopAlert, kStopIcon },
        { CautionAlert, kCautionIcon },
        { NoteAlert, kNoteIcon },
        { Alert, -1 },
    };
    for (const auto& c : cases) {
        ResetAlertStage();
        // The scripted step fills these while the alert is open. Once the alert has closed, the
        // control reference is only compared with null, while the bounds and content are copies
        // and can still be read.
        ControlRef icon = nullptr;
        Rect bounds {};
        ControlButtonContentInfo content {};
        // The control has to be looked up before Return is pressed, since that key closes the
        // alert and its window.
        fDesk.Wait(0.2)
            .Then([&] {
                GetControlByID(ActiveNonFloatingWindow(), &kIconID, &icon);
                if (icon == nullptr)
                    return;
                GetControlBounds(icon, &bounds);
                GetControlData(icon, kControlNoPart, kControlContentTag, sizeof(content), &content, nullptr);
            })
            .Key(kVirtualKeyReturn);
        fDesk.Run([&] { c.call(540, nullptr); });
        // An ID of -1 marks the plain alert, whose lookup must find nothing.
        if (c.iconID == -1) {
            EXPECT_EQ(icon, nullptr) << "a plain alert has no icon";
            continue;
        }
        ASSERT_NE(icon, nullptr) << c.iconID;
        // The icon is 32 by 32, with its top left corner 20 across and 10 down in the window.
        EXPECT_EQ(bounds.left, 20);
        EXPECT_EQ(bounds.top, 10);
        EXPECT_EQ(bounds.right, 52);
        EXPECT_EQ(bounds.bottom, 42);
        EXPECT_EQ(content.contentType, kControlContentAlertIconRes) << c.iconID;
        EXPECT_EQ(content.u.resID, c.iconID);
    }
}

TEST_F(TemplatesTest, AnAlertsPlainAndMovableDefinitionsBecomeTheModalOnes)
{
    // The alert rows turn definition 7 into a modal window and 9 into a movable modal one, while 1
    // is modal already. The last row is an ordinary dialog whose definition 5 gives the movable
    // modal class.
    const struct {
        bool isAlert;
        SInt16 procID;
        WindowClass windowClass;
    } cases[] = {
        { true, 7, kModalWindowClass },
        { true, 9, kMovableModalWindowClass },
        { true, 1, kModalWindowClass },
        { false, 5, kMovableModalWindowClass },
    };
    const CountedString title("Alert");
    for (const auto& c : cases) {
        DialogParts parts;
        parts.dialogItems = ItemListWriter().Add(kButtonItemKind, kOK, "OK").MakeHandle();
        const DialogCreationRequest request { { 100, 100, 200, 400 }, title, false, c.procID, kInFront, false, 0, 0,
            c.isAlert, 0 };
        _DialogRec* made = CreateDialog(request, parts);
        // The parts are released whether or not the dialog was made, so this comes before the
        // assertion that may leave the test.
        DisposeDialogParts(parts);
        ASSERT_NE(made, nullptr) << c.procID;
        fDialogs.push_back(made->GetDialogPtr());
        WindowClass windowClass = 0;
        GetWindowClass(made->GetWindow(), &windowClass);
        EXPECT_EQ(windowClass, c.windowClass) << c.procID;
    }
}
