// Editing a list's text cell in place: the session that the edit item opens over the cell, typing into its field,
// the keys that end it, the text the client gets back and the notifications around it, in both kinds of window.
#include "DataBrowser/Browser/Browser.h"
#include "Support/Desk.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Platform/Clock.h>
#include <Platform/KyString.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace {

// Runs a list browser of three rows in a real window, with a small client behind it that answers
// for the cells' data. AnswerData serves the texts from gNames and logs what the browser hands
// back in gStored and gStoredTypes, while Note logs the start and stop of a session. SetUp empties
// those logs, so a test can compare them with a complete expected list. Keys arrive by two ways:
// HandleControlKey gives them straight to the browser, and fDesk sends them through the window to
// the focused field.
constexpr Rect kContent { 100, 100, 400, 500 };
// In the window's own coordinates, so a point on the screen needs kContent's corner added first.
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };
constexpr DataBrowserPropertyID kNameColumn = 'name';
constexpr DataBrowserPropertyID kIconColumn = 'icon';
constexpr DataBrowserPropertyID kCustomColumn = 'cust';
constexpr DataBrowserPropertyType kIconAndTextType = 'ticn';
constexpr DataBrowserPropertyID kEditableProperty = 3;
constexpr DataBrowserPropertyFlags kEditableColumnFlag = 1;
// The two messages that Note keeps.
constexpr UInt32 kEditStarted = 3, kEditStopped = 4;
constexpr SInt16 kEscapeKeyCode = 0x35;

// Item IDs count from 1, so item N has its text at index N - 1.
std::vector<std::string> gNames;
std::vector<std::pair<DataBrowserItemID, std::string>> gStored;
std::vector<DataBrowserItemNotification> gNotifications;
std::vector<DataBrowserPropertyType> gStoredTypes;
bool gEditable = true;

OSStatus AnswerData(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserItemDataRef ioData, Boolean inSet)
{
    // This comes before any use of the index: ID 0 would reach in front of the first name, and 4
    // past the last of the three.
    if (inItem == 0 || inItem > gNames.size())
        return errDataBrowserPropertyNotSupported;
    // A question about the item rather than a column's text, so it is answered before the column
    // check, which would refuse it.
    if (inProperty == kEditableProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, gEditable);
    if (inProperty != kNameColumn && inProperty != kIconColumn && inProperty != kCustomColumn)
        return errDataBrowserPropertyNotSupported;
    if (inSet) {
        KyStringRef text = nullptr;
        GetDataBrowserItemDataText(ioData, &text);
        // A missing string is logged as "(none)", which keeps it apart from a text that the user
        // emptied.
        gStored.emplace_back(inItem, text != nullptr ? ToStdString(text) : std::string("(none)"));
        gStoredTypes.push_back(GetDataBrowserItemDataType(ioData));
        // The new text becomes the cell's text, so the next session on the item opens with what
        // the last one stored.
        gNames[inItem - 1] = gStored.back().second;
        // The read handed over a reference of its own, which ends here once the text is copied.
        if (text != nullptr)
            KyRelease(text);
        return noErr;
    }
    // The local reference may go when the function returns, because the record holds one itself.
    const Ref<KyStringRef> name = MakeString(gNames[inItem - 1].c_str());
    return SetDataBrowserItemDataText(ioData, name);
}

/// The client's custom edit procedure: it agrees or refuses as the test says and remembers what it was handed.
bool gAgreeToEdit = false;
// SetUp does not reset this list or the answer above; a test that uses the custom procedure sets
// both itself.
std::vector<Rect> gOfferedEditRects;

Boolean PrepareCustomEdit(ControlRef, DataBrowserItemID, DataBrowserPropertyID, KyStringRef, Rect* ioRect, Boolean*)
{
    // Logged before the answer, so a refused request counts too. The rectangle goes back
    // unchanged.
    gOfferedEditRects.push_back(*ioRect);
    return gAgreeToEdit;
}

void Note(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    // Other messages, such as those about added items, would upset the exact comparisons of
    // gNotifications.
    if (inMessage == kEditStarted || inMessage == kEditStopped)
        gNotifications.push_back(inMessage);
}

// The parameter picks the kind of window: true gives a compositing one, false one without that
// attribute.
class InlineEditTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Set again for each test, since a stored edit overwrites its entry.
        gNames = { "kiwi", "", "a much longer name than the others" };
        gStored.clear();
        gStoredTypes.clear();
        gNotifications.clear();
        gEditable = true;
        const WindowAttributes compositing = GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0;
        ASSERT_EQ(
            CreateNewWindow(kDocumentWindowClass, compositing | kWindowStandardHandlerAttribute, &kContent, &fWindow),
            noErr);
        // Only the window without compositing has its root control made by hand, before the
        // browser is created in it.
        if (!GetParam())
            CreateRootControl(fWindow, nullptr);
        ShowWindow(fWindow);
        fDesk.Run();
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &AnswerData;
        callbacks.u.v1.itemNotificationCallback = &Note;
        ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { kNameColumn, kDataBrowserTextType, kEditableColumnFlag };
        column.headerBtnDesc.minimumWidth = 60;
        // Kept below the width that an edit field takes, so that the first test can see the field
        // outgrow its column.
        column.headerBtnDesc.maximumWidth = 100;
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 0), noErr);
        // The record is used again, so the icon column takes over the width limits of the name
        // column.
        column.propertyDesc = { kIconColumn, kIconAndTextType, kEditableColumnFlag };
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 1), noErr);
        // With no ID list the three items get the IDs 1 to 3, which match the entries of gNames.
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0), noErr);
        fDesk.Run();
    }

    void TearDown() override
    {
        // Null when the window was not created or when a test has closed it already.
        if (fWindow != nullptr)
            DisposeWindow(fWindow);
    }

    // Null while no session is open, which is how the tests tell whether one began or ended.
    ControlRef Field() const { return TBrowser::FromControl(fBrowser)->EditText(); }

    std::string EditText() const
    {
        const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutable(nullptr, 0));
        EXPECT_EQ(GetDataBrowserEditText(fBrowser, text), noErr);
        return ToStdString(text);
    }

    // One call for each character, with key code 0 and no modifiers, so the keys do not depend on
    // the window's focus.
    void Type(const std::string& inText) const
    {
        for (const char character : inText)
            HandleControlKey(fBrowser, 0, character, 0);
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Compositing, InlineEditTest, testing::Bool());

/// Reaches the stamp of the browser's last click, which only a click sets.
struct ClickStamp : IBrowser {
    // Naming the member through the derived struct gives access to it, yet the pointer's type
    // belongs to IBrowser. It therefore applies to any browser object, with no cast to ClickStamp.
    static void Set(IBrowser& ioBrowser, SInt32 inTicks) { ioBrowser.*(&ClickStamp::fLastClickTime) = inTicks; }
};

} // namespace

TEST_P(InlineEditTest, TheEditItemOpensAFieldThatEndsWithReturnAndStoresTheText)
{
    const Ref<KyMutableStringRef> none = Adopted(KyStringCreateMutable(nullptr, 0));
    EXPECT_EQ(GetDataBrowserEditText(fBrowser, none), kDataNotSupportedErr) << "no session";
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
    ASSERT_NE(Field(), nullptr);
    DataBrowserItemID item = 0;
    DataBrowserPropertyID property = 0;
    ASSERT_EQ(GetDataBrowserEditItem(fBrowser, &item, &property), noErr);
    EXPECT_EQ(item, 1u);
    EXPECT_EQ(property, kNameColumn);
    EXPECT_EQ(EditText(), "kiwi");
    EXPECT_EQ(gNotifications, std::vector<DataBrowserItemNotification> { kEditStarted });

    Rect field {};
    GetControlBounds(Field(), &field);
    Rect browser {};
    GetControlBounds(fBrowser, &browser);
    // The column is at most 100 wide, so a field of 149 or more must reach beyond its cell; the
    // next check holds it inside the browser's right edge.
    EXPECT_GE(field.right - field.left, 149) << "a narrow column's field widens";
    EXPECT_LE(field.right, browser.right);

    // The field opens with its text selected. The arrow puts the caret behind "kiwi", so the next
    // characters are added; without it the "s" would replace the whole word.
    HandleControlKey(fBrowser, 0, kRightArrowCharCode, 0);
    Type("s!");
    EXPECT_EQ(EditText(), "kiwis!");
    HandleControlKey(fBrowser, 0, kReturnCharCode, 0);
    EXPECT_EQ(Field(), nullptr) << "Return ends the session";
    // One entry for the whole session: the client gets the text at the end, not after each
    // character.
    EXPECT_EQ(gStored, (std::vector<std::pair<DataBrowserItemID, std::string>> { { 1, "kiwis!" } }));
    EXPECT_EQ(gNotifications, (std::vector<DataBrowserItemNotification> { kEditStarted, kEditStopped }));
    // Asking for the edit item without a session is no error; it answers with item 0.
    ASSERT_EQ(GetDataBrowserEditItem(fBrowser, &item, &property), noErr);
    EXPECT_EQ(item, 0u);
}

TEST_P(InlineEditTest, EnterAndEscapeEndTheSessionToo)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 3, kNameColumn), noErr);
    EXPECT_EQ(EditText(), "a much longer name than the others") << "the whole text, however the cell shows it";
    HandleControlKey(fBrowser, 0, kEnterCharCode, 0);
    EXPECT_EQ(Field(), nullptr);
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 3, kNameColumn), noErr);
    // The character alone, with key code 0, is treated like any other key that does not end the
    // session.
    HandleControlKey(fBrowser, 0, kEscapeCharCode, 0);
    EXPECT_NE(Field(), nullptr) << "only the escape key's own code ends it";
    HandleControlKey(fBrowser, kEscapeKeyCode, kEscapeCharCode, 0);
    EXPECT_EQ(Field(), nullptr);
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 3, kNameColumn), noErr);
    // A key message holds the key code in its second byte: 0x35 becomes 0x3500.
    HandleControlKey(fBrowser, kEscapeKeyCode << 8, kEscapeCharCode, 0);
    EXPECT_EQ(Field(), nullptr) << "and so does its code where a key message holds it";
    // Three sessions ended and three texts arrived, though nothing was typed. Escape hands the
    // text over just as Enter does; it does not discard the edit.
    EXPECT_EQ(gStored.size(), 3u);
}

namespace {

ControlKeyFilterResult BlockEveryKey(ControlRef, SInt16*, SInt16*, EventModifiers*)
{
    return kControlKeyFilterBlockKey;
}

} // namespace

TEST_P(InlineEditTest, AKeyThatTheClientsFilterBlocksNeitherTypesNorEndsTheSession)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
    const ControlKeyFilterUPP filter = &BlockEveryKey;
    // The filter is set on the browser, not on the field, and while the session is already open.
    // It must apply to the field from then on.
    ASSERT_EQ(SetControlData(fBrowser, kControlNoPart, kControlKeyFilterTag, sizeof(filter), &filter), noErr);
    Type("s");
    HandleControlKey(fBrowser, 0, kReturnCharCode, 0);
    // The same kinds of key once more by way of the window, where they reach the field without
    // passing through HandleControlKey on the browser.
    fDesk.Type("t").Key(kVirtualKeyReturn).Run();
    ASSERT_NE(Field(), nullptr) << "no key ended the session";
    EXPECT_EQ(EditText(), "kiwi");
    EXPECT_TRUE(gStored.empty());
}

TEST_P(InlineEditTest, EachKeyThatEndsTheSessionLeavesNoReport)
{
    // The first element names the pair type; the braced ones after it take that type.
    for (const auto& [code, character] : { std::pair<SInt16, SInt16> { 0, kReturnCharCode }, { 0, kEnterCharCode },
             { kEscapeKeyCode, kEscapeCharCode } }) {
        // A new log for each key, started before the session opens, so a report points to the key
        // that caused it.
        const ReportLog reports;
        ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
        Type("x");
        HandleControlKey(fBrowser, code, character, 0);
        // The desk runs before the checks, so a report that comes only with later events is caught
        // as well.
        fDesk.Run();
        EXPECT_EQ(Field(), nullptr) << character;
        reports.ExpectOnly({});
    }

    // As the user ends it: the keys reach the field that holds the focus, by way of the window.
    for (const UInt16 key : { kVirtualKeyReturn, kVirtualKeyEscape }) {
        const ReportLog reports;
        ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
        fDesk.Type("y").Key(key).Run();
        EXPECT_EQ(Field(), nullptr) << key;
        reports.ExpectOnly({});
    }
}

TEST_P(InlineEditTest, ClosingTheWindowHandsTheTextToTheClientAndLeavesNoReport)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
    Type("x");
    // Started after the typing, so the log covers the closing alone.
    const ReportLog reports;
    DisposeWindow(fWindow);
    // TearDown would otherwise dispose of the same window again.
    fWindow = nullptr;
    // The client's callback is still called while the window goes away, so whatever it uses must
    // outlive the window.
    EXPECT_EQ(gStored, (std::vector<std::pair<DataBrowserItemID, std::string>> { { 1, "x" } }));
    reports.ExpectOnly({});
}

TEST_P(InlineEditTest, ACellWithoutTextOpensOnAnEmptyString)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 2, kNameColumn), noErr);
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(EditText(), "");
    Type("fig");
    // Item 0 with property 0 closes the open session and stores its text, as Return does.
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 0, 0), noErr) << "ends the session";
    EXPECT_EQ(gStored, (std::vector<std::pair<DataBrowserItemID, std::string>> { { 2, "fig" } }));
}

TEST_P(InlineEditTest, ACustomCellOpensOnlyWhenItsEditProcedureAgreesAndStoresATextRecord)
{
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { kCustomColumn, kDataBrowserCustomType, kEditableColumnFlag };
    column.headerBtnDesc.minimumWidth = 60;
    column.headerBtnDesc.maximumWidth = 60;
    ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 2), noErr);
    DataBrowserCustomCallbacks custom {};
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.editTextCallback = &PrepareCustomEdit;
    ASSERT_EQ(SetDataBrowserCustomCallbacks(fBrowser, &custom), noErr);
    // Needed because SetUp leaves this list alone, and the next check counts its entries from
    // zero.
    gOfferedEditRects.clear();

    gAgreeToEdit = false;
    // A refusal still returns noErr, so a caller cannot tell from the result whether a session
    // opened; the missing field shows it.
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 1, kCustomColumn), noErr);
    EXPECT_EQ(gOfferedEditRects.size(), 1u) << "the client was asked";
    EXPECT_EQ(Field(), nullptr) << "a refusal opens nothing";
    EXPECT_TRUE(gNotifications.empty());

    gAgreeToEdit = true;
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 1, kCustomColumn), noErr);
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(gNotifications, std::vector<DataBrowserItemNotification> { kEditStarted });
    Type("fig");
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 0, 0), noErr);
    EXPECT_EQ(gStored, (std::vector<std::pair<DataBrowserItemID, std::string>> { { 1, "fig" } }));
    // The column is a custom one, yet the record that carries the text back has the plain text
    // type.
    EXPECT_EQ(gStoredTypes, std::vector<DataBrowserPropertyType> { kDataBrowserTextType });
    EXPECT_EQ(gNotifications, (std::vector<DataBrowserItemNotification> { kEditStarted, kEditStopped }));
}

TEST_P(InlineEditTest, OnlyEditableItemsAndColumnsOpenASession)
{
    // The three refusals have separate errors: an unknown item, an unknown column, and a known
    // cell that the client declares not editable.
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 9, kNameColumn), errDataBrowserItemNotFound);
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 1, 'none'), errDataBrowserPropertyNotFound);
    gEditable = false;
    EXPECT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), errDataBrowserPropertyNotSupported);
    EXPECT_EQ(Field(), nullptr);
    EXPECT_TRUE(gNotifications.empty());
}

TEST_P(InlineEditTest, AClickOnTheTextOpensTheFieldWhereTheUserTypes)
{
    // A screen point, vertical part first: 100 + 10 + 30 = 140 down and 100 + 10 + 20 = 130
    // across. The 30 clears the header and lands in the first row, which shows item 1.
    const Point onKiwi { static_cast<SInt16>(kContent.top + kBrowserBounds.top + 30),
        static_cast<SInt16>(kContent.left + kBrowserBounds.left + 20) };
    // The check runs inside the sequence, between the wait and the keys, because Return has closed
    // the field again by the end.
    fDesk.Click(onKiwi).Wait(1.5).Then([&] { EXPECT_NE(Field(), nullptr) << "the automatic edit opened"; });
    fDesk.Key(kVirtualKeyRightArrow).Type("s").Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(Field(), nullptr);
    EXPECT_EQ(gStored, (std::vector<std::pair<DataBrowserItemID, std::string>> { { 1, "kiwis" } }));
}

TEST_P(InlineEditTest, ASecondClickWithinTheDoubleClickTimeCancelsTheAutomaticEdit)
{
    const Point onKiwi { static_cast<SInt16>(kContent.top + kBrowserBounds.top + 30),
        static_cast<SInt16>(kContent.left + kBrowserBounds.left + 20) };
    // The wait outlasts the double-click time by a second, so an edit still pending would have
    // opened. The cast keeps the fraction: 30 ticks at 60 a second give 0.5, where whole numbers
    // would give 0.
    fDesk.DoubleClick(onKiwi).Wait(static_cast<double>(GetDblTime()) / kTicksPerSecond + 1.0).Run();
    EXPECT_EQ(Field(), nullptr);
    EXPECT_TRUE(gNotifications.empty());
}

TEST_P(InlineEditTest, AClickStampedAheadOfTheTickCountIsLongPastAndStartsTheAutomaticEdit)
{
    constexpr UInt32 kAhead = kTicksPerSecond;
    const Point onKiwi { static_cast<SInt16>(kContent.top + kBrowserBounds.top + 30),
        static_cast<SInt16>(kContent.left + kBrowserBounds.left + 20) };
    // The stamp is changed after the click and before the wait is over, so the pending edit meets
    // a click that seems to lie in the future. If that counted as recent, no field would open.
    fDesk.Click(onKiwi)
        .Then([&] { ClickStamp::Set(*TBrowser::FromControl(fBrowser), static_cast<SInt32>(TickCount() + kAhead)); })
        .Wait(1.5)
        .Run();
    EXPECT_NE(Field(), nullptr);
}

TEST_P(InlineEditTest, AClickStampedAfterTheWaitBeganStillStartsTheAutomaticEditOnceItsTimeHasPassed)
{
    // The stamp follows the start of the wait; the wait's timer may then come a little before the time is up.
    constexpr UInt32 kLate = 6;
    const Point onKiwi { static_cast<SInt16>(kContent.top + kBrowserBounds.top + 30),
        static_cast<SInt16>(kContent.left + kBrowserBounds.left + 20) };
    // Six ticks are a tenth of a second at 60 a second. The extra second of waiting leaves room
    // for an edit that opens that much later.
    fDesk.Click(onKiwi)
        .Then([&] { ClickStamp::Set(*TBrowser::FromControl(fBrowser), static_cast<SInt32>(TickCount() + kLate)); })
        .Wait(static_cast<double>(GetDblTime()) / kTicksPerSecond + 1.0)
        .Run();
    EXPECT_NE(Field(), nullptr);
}

TEST_P(InlineEditTest, AnIconAndTextCellStoresItsTextAsAnIconAndTextRecord)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kIconColumn), noErr);
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(EditText(), "kiwi");
    HandleControlKey(fBrowser, 0, kRightArrowCharCode, 0);
    Type("!");
    HandleControlKey(fBrowser, 0, kReturnCharCode, 0);
    EXPECT_EQ(gStored, (std::vector<std::pair<DataBrowserItemID, std::string>> { { 1, "kiwi!" } }));
    // Here the record keeps the column's own type, unlike the custom column, whose text comes back
    // as plain text.
    EXPECT_EQ(gStoredTypes, std::vector<DataBrowserPropertyType> { kIconAndTextType });
    EXPECT_EQ(gNotifications, (std::vector<DataBrowserItemNotification> { kEditStarted, kEditStopped }));
}

TEST_P(InlineEditTest, TheFieldTakesTheCellsJustification)
{
    for (const SInt16 just : { SInt16(teFlushRight), SInt16(teCenter) }) {
        DataBrowserListViewHeaderDesc header {};
        // The version goes in before the call, which reads it to know the layout that it is to
        // fill.
        header.version = kBrowserHeaderDescVersion;
        // The whole description is read first, so writing it back changes nothing but the
        // justification.
        ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kNameColumn, &header), noErr);
        // Without this flag the value in the just field does not count.
        header.btnFontStyle.flags |= kControlUseJustMask;
        header.btnFontStyle.just = just;
        ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kNameColumn, &header), noErr);
        // The title came with a reference for the caller. It is released only after the
        // description that contains it has been set.
        if (header.titleString != nullptr)
            KyRelease(header.titleString);
        ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
        ASSERT_NE(Field(), nullptr);
        ControlFontStyleRec style {};
        ASSERT_EQ(GetControlData(Field(), kControlNoPart, kControlFontStyleTag, sizeof(style), &style, nullptr), noErr);
        EXPECT_NE(style.flags & kControlUseJustMask, 0) << just;
        EXPECT_EQ(style.just, just);
        // Ends the session, so the next pass opens a new field that must pick up the new
        // justification.
        HandleControlKey(fBrowser, 0, kReturnCharCode, 0);
    }
}

TEST_P(InlineEditTest, AnEditTextShorterThanAStringReferenceIsRefusedAndTheTextKept)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
    // On the heap, so that a read past its one byte is caught by the address checker.
    const auto oneByte = std::make_unique<char[]>(1);
    // The size given is 1, less than a string reference takes, so it has to be checked before the
    // data is read.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserEditTextTag, 1, oneByte.get()), paramErr);
    EXPECT_EQ(EditText(), "kiwi");
}

TEST_P(InlineEditTest, TheFieldsFilterAndValidationReportAControlThatIsNotTheField)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
    ControlRef stranger = nullptr;
    ASSERT_EQ(CreateUserPaneControl(fWindow, &kBrowserBounds, 0, &stranger), noErr);
    // With the field's reference value the stranger leads both procedures to the same browser, and
    // the comparison with the real field is what fails.
    SetControlReference(stranger, GetControlReference(Field()));
    const ReportLog reports;
    SInt16 keyCode = 0, charCode = 'a';
    EventModifiers modifiers = 0;
    TBrowser::KeyFilterProc(stranger, &keyCode, &charCode, &modifiers);
    TBrowser::EditTextValidation(stranger);
    std::vector<std::string> texts;
    for (const ReportLog::Report& report : reports.Reports())
        texts.push_back(report.text);
    // One report from each of the two procedures, with the same text.
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            "Plexa: browser->EditText() == control", "Plexa: browser->EditText() == control" }));
    DisposeControl(stranger);
}

TEST_P(InlineEditTest, AResizedWindowEndsTheSessionAndAMovedOneKeepsIt)
{
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 1, kNameColumn), noErr);
    Rect moved = kContent;
    // Both edges shift alike: the rectangle becomes 130, 120, 430, 520 and stays 400 wide.
    OffsetRect(&moved, 20, 30);
    ASSERT_EQ(SetWindowBounds(fWindow, kWindowContentRgn, &moved), noErr);
    EXPECT_NE(Field(), nullptr) << "a move keeps the session";
    Rect grown = moved;
    // Only the right edge goes out, from 520 to 560, so the corner stays put and the size alone
    // differs from the move before.
    grown.right += 40;
    ASSERT_EQ(SetWindowBounds(fWindow, kWindowContentRgn, &grown), noErr);
    EXPECT_EQ(Field(), nullptr) << "a resize ends it";
    EXPECT_EQ(gNotifications, (std::vector<DataBrowserItemNotification> { kEditStarted, kEditStopped }));
}

TEST_P(InlineEditTest, TheCellDrawsNoTextBesideTheFieldsShorterText)
{
    // The strip compared below starts 40 into the cell and stops 4 short of its end, so a 250 wide
    // cell leaves 206 to compare.
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kNameColumn, 250), noErr);
    ASSERT_EQ(SetDataBrowserEditItem(fBrowser, 3, kNameColumn), noErr);
    fDesk.Type("x").Run();
    ASSERT_NE(Field(), nullptr);
    Rect edited {}, blank {};
    ASSERT_EQ(GetDataBrowserItemPartBounds(fBrowser, 3, kNameColumn, kBrowserWholeCellPart, &edited), noErr);
    // Item 2 has an empty text, which makes its row the picture of a cell without any.
    ASSERT_EQ(GetDataBrowserItemPartBounds(fBrowser, 2, kNameColumn, kBrowserWholeCellPart, &blank), noErr);
    // Past the one character typed, the edited row shows what the empty row shows.
    const auto strip = [](const Rect& inCell) {
        constexpr SInt16 kPastTyped = 40, kMargin = 4;
        const Rect area { static_cast<SInt16>(kContent.top + inCell.top + kMargin),
            static_cast<SInt16>(kContent.left + inCell.left + kPastTyped),
            static_cast<SInt16>(kContent.top + inCell.bottom - kMargin),
            static_cast<SInt16>(kContent.left + inCell.right - kMargin) };
        return Desk::Pixels(area);
    };
    EXPECT_EQ(strip(edited), strip(blank));
}
