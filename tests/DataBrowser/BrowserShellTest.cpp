// The data browser control through its public calls: creation, the client's procedures, the data tags and
// messages the browser answers itself, attributes and metrics, and the scroll geometry of its view. A small view of
// a style of its own stands in for the list view, over items kept in a plain list.

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/View/BrowserView.h"
#include "Events/EventParameters.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Geometry/WindowRects.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/TextEdit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Rect fields run top, left, bottom, right, here and in the brace lists below. The window's
// content is therefore 300 high and 400 wide.
constexpr Rect kContent { 100, 100, 400, 500 };
// In window coordinates, 200 high and 300 wide. Expected bounds further down are local to the
// control, so this rectangle appears there as 0, 0, 200, 300, or 3 pixels in from each side when
// the browser is framed.
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };
// PlainView answers this as both of its line increments, so a scroll of n lines is expected as n
// times 18 pixels.
constexpr UInt32 kLine = 18;

/// Items in one list, with a selection set.
class ListProxy : public IDataProxy {
public:
    // Answers whether the selection differs from what it was, not whether the call succeeded.
    // Turning off an empty selection, or turning on one that already holds every item, gives
    // false.
    bool SelectAll(BinaryState inSelect) override
    {
        const auto before = fSelected;
        fSelected.clear();
        if (inSelect == kTurnOn)
            fSelected.insert(fItems.begin(), fItems.end());
        return before != fSelected;
    }
    OSStatus SetSelection(UInt32 inCount, const BrowserItemID* inItems, BrowserSetOption inOperation) override
    {
        // Recorded before anything is inserted, so a test can tell how many items the browser
        // passed on from how many ended up selected. The two differ when an item was selected
        // already.
        lastSelectionCount = inCount;
        if (inOperation == kDataBrowserItemsAssign)
            fSelected.clear();
        for (UInt32 i = 0; i < inCount; ++i)
            fSelected.insert(inItems[i]);
        return noErr;
    }
    BrowserItemState ItemState(BrowserItemID inItem) const override
    {
        // An item outside the list is answered with an error code carried in the state type. The
        // browser has to recognise that value as an error before it reads it as state bits: item
        // 99 below must come out as not found and as not selected.
        if (std::ranges::find(fItems, inItem) == fItems.end())
            return static_cast<BrowserItemState>(errDataBrowserItemNotFound);
        return fSelected.contains(inItem) ? BrowserItemState { kBrowserItemIsSelected } : BrowserItemState { 0 };
    }
    OSStatus ForEachItem(BrowserItemID, BrowserItemState inState, IDataCallback& inCallback, bool) override
    {
        for (const BrowserItemID item : fItems) {
            const BrowserItemState state = ItemState(item);
            // An item passes when it has every bit asked for; the any-state value is compared
            // first, as a request for all items rather than as a set of bits. Asking for the
            // selected state with item 2 selected out of 1, 2 and 3 calls back for item 2 alone.
            if (inState == kBrowserItemAnyState || (state & inState) == inState)
                inCallback(item, state);
        }
        return noErr;
    }
    UInt32 NumItems(BrowserItemID, BrowserItemState inState, bool) const override
    {
        // Only the exact selected state counts the selection. Every other state, including a
        // combination that contains the selected bit, answers the length of the whole list.
        return inState == kBrowserItemIsSelected ? static_cast<UInt32>(fSelected.size())
                                                 : static_cast<UInt32>(fItems.size());
    }
    OSStatus SortItems(BrowserItemID, const IDataSorter&, bool) override { return noErr; }
    OSStatus UpdateItems(
        BrowserItemID, UInt32, const BrowserItemID*, const IDataSorter&, BrowserPropertyID, bool) override
    {
        return noErr;
    }
    OSStatus AddItems(BrowserItemID, UInt32 inCount, const BrowserItemID* inItems, const IDataSorter& inSorter) override
    {
        // The sorter is read here because it arrives by reference for this call; only these two
        // flags are kept, for the tests to compare afterwards.
        lastSorter = { inSorter.isValid, inSorter.preSorted };
        // One comparison of two arbitrary IDs, made so that the client's compare procedure runs
        // exactly once per call and can record which property it was given. The result is dropped
        // and the items keep the order they came in.
        if (inSorter.isValid)
            inSorter(1, 2);
        // Without a list of IDs the items are numbered from 1, so a count of 3 gives 1, 2, 3. The
        // numbering starts again at 1 on each call, and duplicates are not filtered out.
        for (UInt32 i = 0; i < inCount; ++i)
            fItems.push_back(inItems != nullptr ? inItems[i] : i + 1);
        return noErr;
    }
    // Removes everything, whatever count and list are given. It shows that a removal reached the
    // view's data, not which items it named.
    OSStatus RemoveItems(BrowserItemID, UInt32, const BrowserItemID*, const IDataSorter&) override
    {
        fItems.clear();
        fSelected.clear();
        return noErr;
    }
    UInt32 NumSelectedItems() const override { return static_cast<UInt32>(fSelected.size()); }

    // Public so that tests can both inspect the two collections and set them up without going
    // through the browser.
    std::vector<BrowserItemID> fItems;
    std::set<BrowserItemID> fSelected;
    UInt32 lastSelectionCount = 0;
    /// Whether the sorter of the last items added could compare, and whether it took them as sorted already.
    std::pair<bool, bool> lastSorter;
};

class PlainView : public TBrowserView {
public:
    PlainView(IBrowser& inBrowser, bool inHScroll, bool inVScroll)
        : TBrowserView(inBrowser, inHScroll, inVScroll, nullptr)
    {
    }

    IDataProxy& DataProxy() override { return fData; }
    const IDataProxy& DataProxy() const override { return fData; }
    // The counter rises whether or not there is a session to cancel, and there is none here, since
    // StartEditSession refuses. Tests compare it before and after an event to learn whether the
    // browser asked for the session to end.
    bool CancelEditSession(bool) override
    {
        ++cancellations;
        return true;
    }
    // Answered from a field, so that a test can make the browser treat this same view as a column
    // view halfway through.
    DataBrowserViewStyle ViewStyle() const override { return style; }
    OSStatus RevealItem(BrowserItemID, BrowserPropertyID, DataBrowserRevealOptions) override { return noErr; }
    OSStatus StartEditSession(BrowserItemID, BrowserPropertyID) override { return kDataNotSupportedErr; }
    bool GetItemAndPropertyOfSelection(bool, BrowserItemID*, BrowserPropertyID*) override { return false; }
    // Both outputs are zeroed to say that nothing is being edited. The edit item tag relies on
    // this: a caller's old values must come back cleared.
    void CurrentEditSession(BrowserItemID& outItem, BrowserPropertyID& outProperty) const override
    {
        outItem = 0;
        outProperty = 0;
    }
    UInt32 ViewHeight() const override { return height; }
    UInt32 ViewWidth() const override { return width; }
    UInt32 HScrollIncrement() const override { return kLine; }
    UInt32 VScrollIncrement() const override { return kLine; }
    // Goes through SelectAll, so it answers true only if something was selected.
    bool ClearSelection() override { return fData.SelectAll(kTurnOff); }
    bool CanTypeSelect() const override { return typeSelects; }
    // Receives the whole string typed so far, not the latest character, so typing two letters
    // leaves two entries, the second containing the first. Accepting the string is what lets the
    // browser answer the key as handled.
    bool TypeSelect(KyStringRef inString) override
    {
        typed.push_back(ToStdString(inString));
        return true;
    }
    ControlPartCode KeyDown(SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers) override
    {
        // Noted before the base class acts, so an entry stands for a key that got past the
        // client's filter, in the form the browser handed it on, whether or not type selection
        // then uses it.
        keys.push_back({ inCharCode, inModifiers });
        return TBrowserView::KeyDown(inKeyCode, inCharCode, inModifiers);
    }
    void ClickItem(Point) override { }
    TrackingResult TrackItem(Point, SInt32, UInt16) override { return {}; }
    bool DragItem(DragRef, const EventRecord&, SInt32&) override { return false; }
    void UpdateSelection(const UPoint32&, const UPoint32&, const UPoint32&) override { }
    // Notes each message together with the origin of the port that is current at that moment. The
    // two lists grow in step, so entry n of origins belongs to entry n of messages.
    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override
    {
        messages.push_back(inMessage);
        GrafPtr port = nullptr;
        GetPort(&port);
        Rect bounds {};
        GetPortBounds(port, &bounds);
        origins.push_back(TopLeftOf(bounds));
        return TBrowserView::SendMessage(inMessage, ioParameters);
    }

    // Collects the part numbers in the order the browser asks for them; the scroll bar inset test
    // compares that order too.
    void SignalRedraw(UInt16 inPart) override
    {
        redrawn.push_back(inPart);
        TBrowserView::SignalRedraw(inPart);
    }
    void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds) override
    {
        // New bounds first, old bounds second, in the order of the arguments.
        resizes.push_back({ inNewBounds, inOldBounds });
        TBrowserView::SetBounds(inNewBounds, inOldBounds);
    }

    using TBrowserView::fMaxOffset;
    using TBrowserView::fOffset;

    // The data lives inside the view, so it goes when the view is deleted or replaced, and a test
    // must not look at it after that.
    ListProxy fData;
    DataBrowserViewStyle style = kDataBrowserListView;
    int cancellations = 0;
    bool typeSelects = false;
    std::vector<std::string> typed;
    /// The character and modifiers of each key that reached the view.
    std::vector<std::pair<SInt16, UInt16>> keys;
    std::vector<SInt32> messages;
    std::vector<std::pair<Rect, Rect>> resizes;
    std::vector<UInt16> redrawn;
    std::vector<Point> origins;
    // Far beyond what a 16-bit coordinate holds, so that vertical positions have to be kept in 32
    // bits. The width below is less than the browser's own, so a test that scrolls sideways must
    // raise it first.
    UInt32 height = 100000;
    UInt32 width = 200;
};

// The defaulted comparison lets a whole list of notices be checked against a literal in one
// expectation, order included.
struct Notice {
    BrowserItemID item;
    DataBrowserItemNotification message;
    bool operator==(const Notice&) const = default;
};

// Outside the fixture because RecordNotice is a plain function with no way to reach the fixture
// object. It outlives each test, which is why SetUp empties it.
std::vector<Notice> gNotices;

void RecordNotice(ControlRef, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    gNotices.push_back({ inItem, inMessage });
}

// A compositing window holding one list view browser. The browser starts with the view its own
// style gives it, and tests that need to look inside replace that with a PlainView through
// InstallView.
class BrowserShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        gNotices.clear();
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                      &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        // The object behind the control, for calls that have no public counterpart. It belongs to
        // the control and is not deleted here; it ends with the browser, so a test that disposes
        // of fBrowser must not use it afterwards.
        fObject = TBrowser::FromControl(fBrowser);
        ASSERT_NE(fObject, nullptr);
    }

    // Takes the controls in the window with it, so tests leave their browsers, buttons and panes
    // alone. A second window that a test makes has to be disposed of by that test.
    void TearDown() override { DisposeWindow(fWindow); }

    PlainView& InstallView(bool inHScroll = true, bool inVScroll = true)
    {
        auto* view = new PlainView(*fObject, inHScroll, inVScroll);
        // Hands the new view over to the browser; nothing here deletes it. A second call replaces
        // the view, and the reference from the first call must then no longer be used.
        EXPECT_EQ(fObject->ReplaceView(view, kDataBrowserNoItem), noErr);
        return *view;
    }

    /// A browser of a style that has no view.
    TBrowser* MakeViewless()
    {
        ControlRef browser = nullptr;
        EXPECT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, 'none', &browser), noErr);
        return TBrowser::FromControl(browser);
    }

    // Returns nothing so that the fatal assertion can be used in it. Such an assertion leaves only
    // this helper, and the calling test goes on.
    void ListenToNotices()
    {
        DataBrowserCallbacks callbacks {};
        // Sets the version that SetDataBrowserCallbacks insists on. Only after this is a single
        // procedure filled in; the others stay unset.
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemNotificationCallback = &RecordNotice;
        ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    }

    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
    TBrowser* fObject = nullptr;
};

TEST_F(BrowserShellTest, TheClassRegistersOnceUnderItsIdentifier)
{
    const KyStringRef first = _PxDataBrowserRegisterClass();
    // Registering again must answer the very same string object, since the comparison is of the
    // references and not of the characters.
    EXPECT_EQ(_PxDataBrowserRegisterClass(), first);
    EXPECT_TRUE(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(fBrowser), first));
    EXPECT_EQ(Plexkit_CDEF::FromControl(fBrowser), fObject);
}

TEST_F(BrowserShellTest, MakingAndMovingABrowserOfEachStyleReportsNothing)
{
    // The new view's font and bounds are set before it has a view to look after, and a window without compositing
    // tells the browser its drawing mode while it is made: none of that is a fault.
    WindowRef portWindow = nullptr;
    // Has no compositing attribute, unlike fWindow. The loop below runs both styles in both
    // windows, four browsers in all.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &portWindow), noErr);
    // Begins once the windows exist, so what it collects comes from making, moving and sizing the
    // browsers and from disposing of the second window with the browsers inside.
    const ReportLog log;
    for (const WindowRef window : { fWindow, portWindow }) {
        for (const DataBrowserViewStyle style : { kDataBrowserListView, kDataBrowserColumnView }) {
            ControlRef browser = nullptr;
            ASSERT_EQ(CreateDataBrowserControl(window, &kBrowserBounds, style, &browser), noErr);
            MoveControl(browser, 20, 30);
            SizeControl(browser, 250, 150);
        }
    }
    DisposeWindow(portWindow);
    for (const ReportLog::Report& report : log.Reports())
        ADD_FAILURE() << report.text << " " << report.message;
}

TEST_F(BrowserShellTest, ABrowserDisposedOfWithAViewInsideTakesItAlongAndReportsNothing)
{
    // The view goes after the browser's own record, as the control is torn down: the news of its removal must reach
    // nothing that is gone.
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(fWindow, &kBrowserBounds, 0, &pane), noErr);
    ASSERT_EQ(EmbedControl(pane, fBrowser), noErr);
    const ReportLog log;
    DisposeControl(fBrowser);
    // Embedding made the pane a child of the browser, so its handle must be invalid after the
    // browser alone was disposed of.
    EXPECT_FALSE(IsValidControlHandle(pane));
    for (const ReportLog::Report& report : log.Reports())
        ADD_FAILURE() << report.text << " " << report.message;
}

TEST_F(BrowserShellTest, WithoutAViewEveryRequestAnswersThatThereIsNone)
{
    ControlRef browser = nullptr;
    // Creation succeeds for a style that has no view. The lack of a view shows in the later calls,
    // as errDataBrowserNotConfigured rather than as an invalid control.
    ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, 'xxxx', &browser), noErr);
    DataBrowserViewStyle style = 0;
    EXPECT_EQ(GetDataBrowserViewStyle(browser, &style), errDataBrowserNotConfigured);
    const DataBrowserItemID items[] = { 1 };
    EXPECT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, 1, items, 0), errDataBrowserNotConfigured);
    EXPECT_EQ(TBrowser::FromControl(browser)->ViewStyle(), static_cast<DataBrowserViewStyle>(kDataBrowserNoView));
    // Asking again for a style without a view is refused with the same answer. The fixture's own
    // browser is then queried to show that the error belongs to the viewless control and not to
    // the call.
    EXPECT_EQ(SetDataBrowserViewStyle(browser, 'xxxx'), errDataBrowserNotConfigured);
    EXPECT_EQ(GetDataBrowserViewStyle(fBrowser, &style), noErr);
    EXPECT_EQ(style, static_cast<DataBrowserViewStyle>(kDataBrowserListView));
}

TEST_F(BrowserShellTest, AnInvalidControlIsRefusedAndNothingIsWritten)
{
    UInt32 top = 7;
    UInt32 left = 9;
    // The address of a local variable: not null, yet no control. It gets past any null check, so
    // the refusal has to come from the check that the handle is valid.
    const auto stale = reinterpret_cast<ControlRef>(&top);
    EXPECT_EQ(GetDataBrowserScrollPosition(stale, &top, &left), kInvalidViewErr);
    EXPECT_EQ(top, 7u);
    EXPECT_EQ(left, 9u);
    // With a real control the error changes to paramErr, because neither output was given. One of
    // the two may be missing, as the test of content past sixteen bits shows by asking for the top
    // alone.
    EXPECT_EQ(GetDataBrowserScrollPosition(fBrowser, nullptr, nullptr), paramErr);
    EXPECT_FALSE(EnableDataBrowserEditCommand(stale, 'copy'));
    EXPECT_FALSE(IsDataBrowserItemSelected(stale, 1));
    const DataBrowserItemID items[] = { 1 };
    EXPECT_EQ(AddDataBrowserItems(stale, kDataBrowserRootContainer, 1, items, 0), kInvalidViewErr);

    // The calls that reach the browser object itself refuse it as no browser, and say so.
    DataBrowserAttributes attributes = 0;
    Float32 value = 0;
    // These four answer paramErr where the calls above answer kInvalidViewErr for the same handle,
    // and they also leave a report. Callers that compare error codes depend on the difference.
    const std::function<OSStatus()> direct[] = {
        [&] { return DataBrowserChangeAttributes(stale, 1, 0); },
        [&] { return DataBrowserGetAttributes(stale, &attributes); },
        [&] { return DataBrowserSetMetric(stale, kBrowserMetricContentInset, false, 2); },
        [&] { return DataBrowserGetMetric(stale, kBrowserMetricContentInset, nullptr, &value); },
    };
    for (const auto& call : direct) {
        // A log for each call, so that the report of one cannot satisfy the expectation for the
        // next.
        const ReportLog reports;
        EXPECT_EQ(call(), paramErr);
        EXPECT_TRUE(reports.HasLabel("NotADataBrowserControl"));
    }
}

TEST_F(BrowserShellTest, MissingArgumentsAreRefusedBeforeTheControlIsLookedAt)
{
    // Only its address is used, as a control that is not valid. Since such a control would earn
    // kInvalidViewErr, a row that answers paramErr shows that the arguments were checked first.
    UInt32 storage = 0;
    const auto stale = reinterpret_cast<ControlRef>(&storage);
    DataBrowserItemID item = 0;
    DataBrowserPropertyID property = 0;
    Rect bounds {};
    Boolean answer = false;
    // Each row is a call with the status it must answer for the invalid control. Adding no items
    // is even a success, as the count of zero is noticed before the control is. The last three
    // rows show the opposite order, where the control is looked up first.
    const struct {
        const char* call;
        std::function<OSStatus()> make;
        OSStatus expected;
    } cases[] = {
        { "GetDataBrowserCallbacks", [&] { return GetDataBrowserCallbacks(stale, nullptr); }, paramErr },
        { "GetDataBrowserTarget", [&] { return GetDataBrowserTarget(stale, nullptr); }, paramErr },
        { "GetDataBrowserViewStyle", [&] { return GetDataBrowserViewStyle(stale, nullptr); }, paramErr },
        { "GetDataBrowserTableViewRowHeight", [&] { return GetDataBrowserTableViewRowHeight(stale, nullptr); },
            paramErr },
        { "SetDataBrowserScrollBarInset", [&] { return SetDataBrowserScrollBarInset(stale, nullptr); }, paramErr },
        { "SetDataBrowserColumnViewPath", [&] { return SetDataBrowserColumnViewPath(stale, 1, nullptr); }, paramErr },
        { "GetDataBrowserSelectionAnchor", [&] { return GetDataBrowserSelectionAnchor(stale, &item, nullptr); },
            paramErr },
        { "GetDataBrowserEditItem", [&] { return GetDataBrowserEditItem(stale, nullptr, &property); }, paramErr },
        { "GetDataBrowserHasScrollBars", [&] { return GetDataBrowserHasScrollBars(stale, nullptr, nullptr); },
            paramErr },
        { "GetDataBrowserItems", [&] { return GetDataBrowserItems(stale, 0, false, 0, nullptr); }, paramErr },
        { "GetDataBrowserItemPartBounds of property 0",
            [&] { return GetDataBrowserItemPartBounds(stale, 1, 0, kBrowserWholeCellPart, &bounds); }, paramErr },
        { "GetDataBrowserItemPartBounds of item 0",
            [&] { return GetDataBrowserItemPartBounds(stale, 0, 1, kBrowserWholeCellPart, &bounds); }, paramErr },
        { "AddDataBrowserItems of none", [&] { return AddDataBrowserItems(stale, 0, 0, nullptr, 0); }, noErr },
        // These look at their arguments only once the control is known.
        { "RemoveDataBrowserItems", [&] { return RemoveDataBrowserItems(stale, 0, 3, nullptr, 0); }, kInvalidViewErr },
        { "AddDataBrowserListViewColumn", [&] { return AddDataBrowserListViewColumn(stale, nullptr, 0); },
            kInvalidViewErr },
        { "GetDataBrowserListViewHeaderDesc", [&] { return GetDataBrowserListViewHeaderDesc(stale, 1, nullptr); },
            kInvalidViewErr },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make(), c.expected) << c.call;

    // Either of the two scroll-bar answers may be asked alone.
    Boolean other = 7;
    answer = 7;
    EXPECT_EQ(GetDataBrowserHasScrollBars(fBrowser, &answer, nullptr), noErr);
    EXPECT_EQ(GetDataBrowserHasScrollBars(fBrowser, nullptr, &other), noErr);
    EXPECT_NE(answer, 7);
    EXPECT_NE(other, 7);
    EXPECT_EQ(
        GetDataBrowserItemPartBounds(fBrowser, 1, kDataBrowserNoProperty, kBrowserWholeCellPart, &bounds), paramErr);
}

TEST_F(BrowserShellTest, AccessibilityCallsRefuseInTheOrderOfTheirChecksAndSaySo)
{
    UInt32 storage = 0;
    const auto stale = reinterpret_cast<ControlRef>(&storage);
    // A genuine control of another kind. Together with its own accessibility element it passes the
    // checks of validity and of matching, which leaves the check of kind as the only one that can
    // fail.
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &kBrowserBounds, KYSTR("OK"), &button), noErr);
    const Ref<AXUIElementRef> onBrowser =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fBrowser), 0));
    const Ref<AXUIElementRef> onButton =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(button), 0));
    DataBrowserAccessibilityItemInfo info {};
    const char* const kNotABrowser =
        "Plexa: kind.signature == kControlKindSignatureOrvel && kind.kind == kControlKindDataBrowser";
    // Each row spoils one thing and names the first check that must catch it. An element of the
    // button paired with the browser is an InvalidParameter, while the button paired with its own
    // element gets as far as NotADataBrowserControl.
    const struct {
        const char* step;
        AXUIElementRef element;
        ControlRef browser;
        DataBrowserAccessibilityItemInfo* info;
        OSStatus expected;
        const char* label;
        const char* text;
    } cases[] = {
        { "no element", nullptr, fBrowser, &info, paramErr, "InvalidParameter", nullptr },
        { "no control", onBrowser, stale, &info, kInvalidViewErr, "InvalidParameter", nullptr },
        { "no record", onBrowser, fBrowser, nullptr, paramErr, "InvalidParameter", nullptr },
        { "another object's element", onButton, fBrowser, &info, paramErr, "InvalidParameter", nullptr },
        { "another kind of control", onButton, button, &info, paramErr, "NotADataBrowserControl", kNotABrowser },
    };
    for (const auto& c : cases) {
        const ReportLog reports;
        EXPECT_EQ(AXUIElementGetDataBrowserItemInfo(c.element, c.browser, 1, c.info), c.expected) << c.step;
        // Exactly one report: the call stops at the first check that fails. The assertion is fatal
        // because the next lines index into the list.
        ASSERT_EQ(reports.Reports().size(), 1u) << c.step;
        EXPECT_EQ(reports.Reports()[0].label, c.label) << c.step;
        if (c.text != nullptr) {
            EXPECT_EQ(reports.Reports()[0].text, c.text) << c.step;
        }
    }
    // The creating call has only its null answer to give, so the label in the log tells the causes
    // apart. The first tuple is spelled out because the braced rows take their type from it, which
    // also turns the nullptr into a record pointer.
    for (const auto& [browser, record, label] : { std::tuple { stale, &info, "InvalidParameter" },
             { fBrowser, nullptr, "InvalidParameter" }, { button, &info, "NotADataBrowserControl" } }) {
        const ReportLog reports;
        EXPECT_EQ(AXUIElementCreateWithDataBrowserAndItemInfo(browser, record), nullptr) << label;
        EXPECT_TRUE(reports.HasLabel(label)) << label;
    }
}

TEST_F(BrowserShellTest, CallbacksOfAnotherVersionOrSizeAreRefusedAndTheOldOnesStay)
{
    InstallView();
    ListenToNotices();
    DataBrowserCallbacks callbacks {};
    // All procedures in this record are null, so if it were accepted in spite of its version, the
    // procedure installed above would be lost and the comparison with RecordNotice below would
    // fail.
    callbacks.version = 1;
    EXPECT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), paramErr);
    callbacks.version = 0;
    // Sent through the tag itself, since SetDataBrowserCallbacks leaves its caller no way to state
    // a size. The version is right again here, so the missing 4 bytes are the only reason to
    // refuse.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserCallbacksTag, sizeof(callbacks) - 4, &callbacks),
        paramErr);
    DataBrowserCallbacks stored {};
    ASSERT_EQ(GetDataBrowserCallbacks(fBrowser, &stored), noErr);
    EXPECT_EQ(stored.u.v1.itemNotificationCallback, &RecordNotice);

    DataBrowserCustomCallbacks custom {};
    custom.version = 1;
    EXPECT_EQ(SetDataBrowserCustomCallbacks(fBrowser, &custom), paramErr);
}

TEST_F(BrowserShellTest, ItemsAndTheirStatesTravelThroughTheMessagesAndTags)
{
    PlainView& view = InstallView();
    // A count without a list of IDs is a valid request, and the items come out as 1, 2 and 3.
    // Removal differs, as the end of this test shows: there a count without a list is refused.
    EXPECT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0), noErr);
    EXPECT_EQ(view.fData.fItems, (std::vector<BrowserItemID> { 1, 2, 3 }));

    const DataBrowserItemID two[] = { 2 };
    EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, two, kDataBrowserItemsAssign), noErr);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 2));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 3));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 99));
    // A value that must still be there after the failed query: the output is written only when the
    // item is found.
    DataBrowserItemState state = 5;
    EXPECT_EQ(GetDataBrowserItemState(fBrowser, 99, &state), errDataBrowserItemNotFound);
    EXPECT_EQ(state, 5u);

    UInt32 count = 0;
    EXPECT_EQ(GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemAnyState, false, &count), noErr);
    EXPECT_EQ(count, 3u);

    // The IDs are appended to what the handle holds already.
    Handle items = NewHandle(2 * sizeof(DataBrowserItemID));
    EXPECT_EQ(GetDataBrowserItems(fBrowser, kDataBrowserRootContainer, false, kBrowserItemAnyState, items), noErr);
    EXPECT_EQ(GetHandleSize(items), static_cast<Size>(5 * sizeof(DataBrowserItemID)));
    EXPECT_EQ(reinterpret_cast<const DataBrowserItemID*>(*items)[2], 1u);
    DisposeHandle(items);
    EXPECT_EQ(GetDataBrowserItems(fBrowser, kDataBrowserRootContainer, false, kBrowserItemAnyState, nullptr), paramErr);

    // Three items to remove but no list of them is an error, whereas a count of zero without a
    // list means all the items of the container and empties it.
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0), paramErr);
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 0, nullptr, 0), noErr);
    EXPECT_TRUE(view.fData.fItems.empty());
}

TEST_F(BrowserShellTest, UnderTheOneItemFlagOnlyTheFirstListedItemIsSelected)
{
    PlainView& view = InstallView();
    AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0);
    EXPECT_EQ(SetDataBrowserSelectionFlags(fBrowser, kBrowserSelectOnlyOne), noErr);
    // Item 3 is listed before item 1, and so is the one that remains. This tells the first listed
    // apart from the lowest numbered.
    const DataBrowserItemID items[] = { 3, 1 };
    EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, items, kDataBrowserItemsAdd), noErr);
    // The browser shortens the request itself: the view's data is told of one item, rather than
    // being given two and left to choose.
    EXPECT_EQ(view.fData.lastSelectionCount, 1u);
    EXPECT_EQ(view.fData.fSelected, (std::set<BrowserItemID> { 3 }));
    EXPECT_FALSE(EnableDataBrowserEditCommand(fBrowser, 'sall'));
    // Carrying out the disabled command answers noErr all the same and changes nothing, so the
    // status alone does not tell whether anything was selected.
    EXPECT_EQ(ExecuteDataBrowserEditCommand(fBrowser, 'sall'), noErr);
    EXPECT_EQ(view.fData.fSelected.size(), 1u);

    SetDataBrowserSelectionFlags(fBrowser, 0);
    EXPECT_TRUE(EnableDataBrowserEditCommand(fBrowser, 'sall'));
    EXPECT_EQ(ExecuteDataBrowserEditCommand(fBrowser, 'sall'), noErr);
    EXPECT_EQ(view.fData.fSelected.size(), 3u);
}

TEST_F(BrowserShellTest, TheReservedPropertyTellsWhetherAnItemMayBeDeselected)
{
    PlainView& view = InstallView();
    AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0);
    // The selection may not become empty. With item 2 as the only one selected the answer is no;
    // with 1 and 3 selected one of them can go and the answer is yes.
    SetDataBrowserSelectionFlags(fBrowser, kBrowserNeverEmpty);
    const struct {
        std::set<BrowserItemID> selected;
        Boolean deselectable;
    } cases[] = { { { 2 }, false }, { { 1, 3 }, true } };
    for (const auto& c : cases) {
        view.fData.fSelected = c.selected;
        // Starts as the opposite of the expected answer, so a call that writes nothing fails the
        // comparison.
        BrowserBooleanData answer(!c.deselectable);
        EXPECT_EQ(fObject->GetClientData(1, kDataBrowserReservedProperty, static_cast<void*>(answer), false), noErr);
        EXPECT_EQ(answer._Boolean(), c.deselectable) << c.selected.size();
    }
    // Any property but the reserved one would go to the client, and no data procedure is
    // installed, so the request is not supported. The data pointer may be null here.
    EXPECT_EQ(fObject->GetClientData(1, 'name', nullptr, false), errDataBrowserPropertyNotSupported);
}

TEST_F(BrowserShellTest, ItemNotificationsAboutTheRootOrNoItemAndHiddenTargetChangesDoNotReachTheClient)
{
    PlainView& view = InstallView();
    ListenToNotices();
    const BrowserItemID root = fObject->Root();
    const ReportLog reports;
    // Whether a notification is passed on depends on the item and the message together: the root's
    // addition is dropped, yet a changed selection is told of the root. Item 4 is not in the list,
    // and its notifications are passed on regardless.
    const struct {
        BrowserItemID item;
        DataBrowserItemNotification message;
        bool heard;
    } cases[] = {
        { root, kItemAddedNotification, false },
        { root, kItemDeselectedNotification, false },
        { 4, kItemAddedNotification, true },
        { kDataBrowserNoItem, kContainerOpenedNotification, false },
        { kDataBrowserNoItem, kContainerClosedNotification, false },
        { 4, kContainerClosingNotification, true },
        { root, kSelectionChangedNotification, true },
        { 4, kItemDoubleClickedNotification, true },
    };
    for (const auto& c : cases) {
        gNotices.clear();
        fObject->NotifyItemEvent(c.item, c.message, nullptr);
        EXPECT_EQ(gNotices.size(), c.heard ? 1u : 0u) << c.item << " " << c.message;
    }
    // The eight calls together leave two reports of an illegal event. The other notifications that
    // were not heard were dropped without a word.
    EXPECT_EQ(std::ranges::count(reports.Reports(), std::string("Illegal ItemEvent"), &ReportLog::Report::message), 2);

    gNotices.clear();
    // A notification sent while hidden is dropped, not saved up: after hiding ends, the one
    // further call below leaves exactly one notice, where a delayed delivery would leave two.
    fObject->HideTargetNotifications(true);
    fObject->NotifyItemEvent(root, kTargetChangedNotification, nullptr);
    EXPECT_TRUE(gNotices.empty()) << "hidden";
    fObject->HideTargetNotifications(false);
    fObject->NotifyItemEvent(root, kTargetChangedNotification, nullptr);
    EXPECT_EQ(gNotices.size(), 1u);

    // The column view hears of its root's items.
    view.style = kDataBrowserColumnView;
    gNotices.clear();
    fObject->NotifyItemEvent(root, kItemAddedNotification, nullptr);
    EXPECT_EQ(gNotices, (std::vector<Notice> { { root, kItemAddedNotification } }));
}

namespace {

// Borrowed from the running test, which keeps the string alive and sets this back to null before
// its own reference ends.
KyStringRef sHelpString = nullptr;

/// Supplies a string as the minimum content and a null string as the maximum one.
void SupplyHelp(ControlRef, DataBrowserItemID, DataBrowserPropertyID, HMContentRequest inRequest,
    HMContentProvidedType* outProvided, HMHelpContentRec* ioContent)
{
    // Leaves the record alone when content is given back. The release that the test then observes
    // is therefore the browser's own work, not that of this procedure.
    if (inRequest != kHMSupplyContent)
        return;
    *outProvided = kHMContentProvided;
    ioContent->content[kHMMinimumContentIndex].contentType = kHMKyStringContent;
    ioContent->content[kHMMinimumContentIndex].u.tagKyString = sHelpString;
    ioContent->content[kHMMaximumContentIndex].contentType = kHMKyStringContent;
    ioContent->content[kHMMaximumContentIndex].u.tagKyString = nullptr;
}

}

TEST_F(BrowserShellTest, SuppliedHelpStringsAreHeldUntilTheContentIsGivenBack)
{
    InstallView();
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemHelpContentCallback = &SupplyHelp;
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    const auto string = Adopted(KyStringCreateWithCString(nullptr, "help", kKyStringEncodingUTF8));
    sHelpString = string;
    // Taken after the global was set, which retains nothing. The counts below are compared with
    // it, since the starting count need not be 1.
    const KyIndex before = KyGetRetainCount(string);

    HMHelpContentRec content {};
    HMContentProvidedType provided = kHMContentNotProvided;
    HelpContentRequest request { kHMSupplyContent, &provided, &content };
    fObject->GetHelpContent(4, 'name', request);
    EXPECT_EQ(provided, kHMContentProvided);
    EXPECT_EQ(KyGetRetainCount(string), before + 1) << "the browser holds what it hands on";
    // A copy: the packed record's field lies on a 2-byte boundary.
    const HMContentType second = content.content[kHMMaximumContentIndex].contentType;
    EXPECT_EQ(second, kHMNoContent) << "a null string is no content";

    // The same request, still pointing to the same record, goes back with another code, so the
    // browser finds in it the string that it retained. The count must fall by exactly the one it
    // rose by.
    request.request = kHMDisposeContent;
    fObject->GetHelpContent(4, 'name', request);
    EXPECT_EQ(KyGetRetainCount(string), before);
    sHelpString = nullptr;
}

TEST_F(BrowserShellTest, EditCommandsWithoutAnEditSession)
{
    InstallView();
    // Known commands are disabled and yet answer noErr when carried out, having done nothing.
    // Unknown ones, including the number just after kBrowserEditSelectAll, answer
    // kMessageNotSupportedErr. The four-character codes and the numbered constants are both
    // understood.
    const struct {
        DataBrowserEditCommand command;
        Boolean enabled;
        OSStatus executed;
    } cases[] = {
        { 'undo', false, noErr },
        { kBrowserEditUndo, false, noErr },
        { 'redo', false, noErr },
        { 'copy', false, noErr },
        { kBrowserEditCut, false, noErr },
        { kBrowserEditClear, false, noErr },
        { 'xxxx', false, kMessageNotSupportedErr },
        { kBrowserEditSelectAll + 1, false, kMessageNotSupportedErr },
    };
    const ReportLog reports;
    for (const auto& c : cases) {
        EXPECT_EQ(EnableDataBrowserEditCommand(fBrowser, c.command), c.enabled) << c.command;
        EXPECT_EQ(ExecuteDataBrowserEditCommand(fBrowser, c.command), c.executed) << c.command;
    }
    // Made by this test, so released by it. The expectation in between is not fatal, so the
    // release is reached even when it fails.
    KyMutableStringRef text = KyStringCreateMutable(nullptr, 0);
    EXPECT_EQ(GetDataBrowserEditText(fBrowser, text), kDataNotSupportedErr);
    KyRelease(text);
}

TEST_F(BrowserShellTest, ANewSortPropertyTellsTheClientAndTheViewAndTheSameOneDoesNothing)
{
    constexpr DataBrowserItemNotification kSortPropertyChanged = 1001;
    PlainView& view = InstallView();
    ListenToNotices();
    // Drops what installing the view and the procedures may have sent, so that the comparison
    // below sees the messages of one call.
    view.messages.clear();
    EXPECT_EQ(SetDataBrowserSortProperty(fBrowser, 'name'), noErr);
    EXPECT_EQ(gNotices, (std::vector<Notice> { { kDataBrowserNoItem, kSortPropertyChanged } }));
    EXPECT_EQ(view.messages, (std::vector<SInt32> { kDataBrowserSortPropertyChangedMsg }));
    gNotices.clear();
    view.messages.clear();
    // Setting the value it already has succeeds without a notice or a message, so a client may set
    // the sort property from its own notification without starting a loop.
    EXPECT_EQ(SetDataBrowserSortProperty(fBrowser, 'name'), noErr);
    EXPECT_TRUE(gNotices.empty());
    EXPECT_TRUE(view.messages.empty());
    DataBrowserPropertyID property = 0;
    EXPECT_EQ(GetDataBrowserSortProperty(fBrowser, &property), noErr);
    EXPECT_EQ(property, static_cast<DataBrowserPropertyID>('name'));
}

TEST_F(BrowserShellTest, MetricsAreOverriddenWithinTheirRangeOnly)
{
    InstallView();
    // One past the last metric is refused when setting, and again when reading further down.
    EXPECT_EQ(DataBrowserSetMetric(fBrowser, kBrowserMetricPerDepthGap + 1, false, 1), paramErr);
    EXPECT_EQ(DataBrowserSetMetric(fBrowser, kBrowserMetricContentInset, false, 3.9f), noErr);
    Boolean usingDefault = true;
    Float32 value = 0;
    EXPECT_EQ(DataBrowserGetMetric(fBrowser, kBrowserMetricContentInset, &usingDefault, &value), noErr);
    EXPECT_FALSE(usingDefault);
    EXPECT_EQ(value, 3.0f);
    // Truncated toward zero, and kept in 16 bits whatever the caller gives.
    for (const auto& [given, kept] : { std::pair { -3.9f, -3.0f }, { 70000.5f, 4464.0f }, { 1e10f, -1.0f } }) {
        EXPECT_EQ(DataBrowserSetMetric(fBrowser, kBrowserMetricIconAndTextGap, false, given), noErr);
        EXPECT_EQ(DataBrowserGetMetric(fBrowser, kBrowserMetricIconAndTextGap, &usingDefault, &value), noErr);
        EXPECT_EQ(value, kept) << given;
    }
    // With the default flag set the number passed along is ignored, and the earlier 3 is given up.
    // What the default amounts to is not checked, only that it is in use.
    EXPECT_EQ(DataBrowserSetMetric(fBrowser, kBrowserMetricContentInset, true, 0), noErr);
    EXPECT_EQ(DataBrowserGetMetric(fBrowser, kBrowserMetricContentInset, &usingDefault, &value), noErr);
    EXPECT_TRUE(usingDefault);
    // A metric that is not one answers paramErr and leaves what the caller holds.
    Boolean untouched = 9;
    EXPECT_EQ(DataBrowserGetMetric(fBrowser, kBrowserMetricPerDepthGap + 1, &untouched, &value), paramErr);
    EXPECT_EQ(untouched, 9);

    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &kBrowserBounds, KYSTR("OK"), &button), noErr);
    const ReportLog reports;
    EXPECT_EQ(DataBrowserSetMetric(button, kBrowserMetricContentInset, false, 2), paramErr);
    EXPECT_TRUE(reports.HasLabel("NotADataBrowserControl"));
}

TEST_F(BrowserShellTest, ABitBothSetAndClearedEndsClear)
{
    EXPECT_EQ(DataBrowserChangeAttributes(fBrowser, 0x3, 0), noErr);
    // The new bits are set before the others are cleared: 0x3 | 0x4 gives 0x7, and taking away 0x5
    // leaves 0x2. In the opposite order the result would be 0x6. Bits named in neither argument,
    // here 0x2, keep their value.
    EXPECT_EQ(DataBrowserChangeAttributes(fBrowser, 0x4, 0x4 | 0x1), noErr);
    DataBrowserAttributes attributes = 0;
    EXPECT_EQ(DataBrowserGetAttributes(fBrowser, &attributes), noErr);
    EXPECT_EQ(attributes, 0x2u);
}

TEST_F(BrowserShellTest, AFramedBrowserKeepsThreePixelsOnEverySide)
{
    Rect bounds {};
    fObject->GetBounds(bounds);
    // The control is 200 high and 300 wide, and the bounds are in its own coordinates: 3 from the
    // top and left, 200 - 3 = 197 and 300 - 3 = 297 for the other two. Without the frame the whole
    // control is the browser's.
    EXPECT_EQ(bounds, (Rect { 3, 3, 197, 297 }));
    const Boolean noFrame = false;
    EXPECT_EQ(
        SetControlData(fBrowser, kControlNoPart, kControlDataBrowserIncludesFrameAndFocusTag, 1, &noFrame), noErr);
    fObject->HasFrame(false);
    fObject->GetBounds(bounds);
    EXPECT_EQ(bounds, (Rect { 0, 0, 200, 300 }));
}

TEST_F(BrowserShellTest, GeneralTagsCheckTheirSizes)
{
    InstallView();
    const ControlKeyFilterUPP filter = nullptr;
    // Four bytes is too little for a procedure pointer only where pointers take 8 bytes, so this
    // line holds on 64-bit targets. A null filter of the right size is accepted.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kControlKeyFilterTag, 4, &filter), paramErr);
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kControlKeyFilterTag, sizeof(filter), &filter), noErr);
    const ControlSize size = kControlSizeSmall;
    // A wrong size for this tag answers kDataSizeMismatchErr, not the paramErr of the key filter
    // tag. The code that reports a bad size differs from tag to tag.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kControlSizeTag, 4, &size), kDataSizeMismatchErr);
    ControlKind kind {};
    EXPECT_EQ(GetControlData(fBrowser, kControlNoPart, kControlKindTag, sizeof(kind), &kind, nullptr), noErr);
    EXPECT_EQ(kind.kind, kControlKindDataBrowser);
    DataBrowserItemState state = 0;
    ItemStateRec record { { 1, &state } };
    // The state of an item can be read through this tag but not set, even with a complete record.
    // Selecting goes through the selected items tag.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserItemStateTag, sizeof(record), &record),
        kDataNotSupportedErr);
}

TEST_F(BrowserShellTest, TheDefinitionCatchesUpWithNewBoundsOnceAndHitsOnlyWithinThem)
{
    PlainView& view = InstallView();
    EXPECT_EQ(SendControlMessage(fBrowser, kControlMsgTestNewMsgSupport, nullptr), kControlSupportsNewMessages);
    // The definition message carries its point packed into the pointer-sized parameter. Point
    // lists the vertical coordinate first, so 170, 50 is 170 down and 50 across.
    const auto hit = [&](Point inWhere) {
        return SendControlMessage(
            fBrowser, kControlMsgHitTest, reinterpret_cast<void*>(PxRefCon { PackPoint(inWhere) }));
    };
    // The bounds are the view's own, within its frame.
    const Rect framed { 3, 3, 197, 297 };
    EXPECT_EQ(hit({ 1, 50 }), kControlNoPart) << "outside the bounds the view is not asked";
    EXPECT_NE(hit({ 170, 50 }), kControlNoPart);

    // Installing the view has already given it bounds; clearing the list leaves only what the new
    // size brings about.
    view.resizes.clear();
    // Takes the width before the height: 250 wide and 150 high become the framed bounds 3, 3, 147,
    // 247.
    SizeControl(fBrowser, 250, 150);
    SendControlMessage(fBrowser, kControlMsgTestNewMsgSupport, nullptr);
    SendControlMessage(fBrowser, kControlMsgTestNewMsgSupport, nullptr);
    // One change in spite of two messages: once the view has the new bounds, the browser must see
    // that nothing differs any more. The old bounds passed along are the ones the view had until
    // then.
    ASSERT_EQ(view.resizes.size(), 1u);
    EXPECT_EQ(view.resizes[0].first, (Rect { 3, 3, 147, 247 }));
    EXPECT_EQ(view.resizes[0].second, framed);
    // The point that hit before lies at 170 down, now below the bottom at 147.
    EXPECT_EQ(hit({ 170, 50 }), kControlNoPart) << "the bounds that it caught up with";
}

TEST_F(BrowserShellTest, AScrollBarInsetRedrawsTheBarsOfTheSidesThatChanged)
{
    constexpr UInt16 kVertical = 1;
    constexpr UInt16 kHorizontal = 2;
    PlainView& view = InstallView();
    Rect inset {};
    ASSERT_EQ(GetDataBrowserScrollBarInset(fBrowser, &inset), noErr);
    // A pointer to the member says which side to change. Top and bottom redraw the vertical bar,
    // left and right the horizontal one; a change of 0 redraws nothing, and a negative change
    // counts like a positive one.
    const struct {
        SInt16 Rect::*side;
        SInt16 by;
        std::vector<UInt16> redrawn;
    } steps[] = {
        { &Rect::top, 4, { kVertical } },
        { &Rect::top, 0, {} },
        { &Rect::right, 6, { kHorizontal } },
        { &Rect::left, 2, { kHorizontal } },
        { &Rect::bottom, -3, { kVertical } },
    };
    for (const auto& step : steps) {
        // Changes pile up from row to row, so each step differs from the inset stored before in
        // one side at most.
        inset.*step.side = static_cast<SInt16>(inset.*step.side + step.by);
        view.redrawn.clear();
        EXPECT_EQ(SetDataBrowserScrollBarInset(fBrowser, &inset), noErr);
        EXPECT_EQ(view.redrawn, step.redrawn) << step.by;
        Rect answered {};
        EXPECT_EQ(GetDataBrowserScrollBarInset(fBrowser, &answered), noErr);
        EXPECT_EQ(answered, inset);
    }
    const Rect both { SInt16(inset.top + 1), SInt16(inset.left + 1), inset.bottom, inset.right };
    view.redrawn.clear();
    EXPECT_EQ(SetDataBrowserScrollBarInset(fBrowser, &both), noErr);
    // Top and left changed in one call. Both bars are redrawn, each once, the horizontal one
    // first.
    EXPECT_EQ(view.redrawn, (std::vector<UInt16> { kHorizontal, kVertical }));
}

TEST_F(BrowserShellTest, WithoutCompositingAMessageSeesThePortAtOriginZeroAndTheOriginComesBack)
{
    constexpr SInt32 kAnyMessage = 4242;
    // Vertical first, so -9 down and 7 across, while SetOrigin below takes the horizontal value
    // first. Two different numbers, neither zero, would show the two coordinates being swapped or
    // one being forgotten.
    constexpr Point kOrigin { -9, 7 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &window), noErr);
    ControlRef browser = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(window, &kBrowserBounds, kDataBrowserListView, &browser), noErr);
    TBrowser& object = *TBrowser::FromControl(browser);
    auto* view = new PlainView(object, true, true);
    ASSERT_EQ(object.ReplaceView(view, kDataBrowserNoItem), noErr);

    SetPort(GetWindowPort(window));
    SetOrigin(kOrigin.h, kOrigin.v);
    // Installing the view may have sent messages already. After this the list holds the origin
    // seen during the one message sent next.
    view->origins.clear();
    // The number has no handler of its own, yet the message still passes through the view. The
    // change of origin therefore belongs to every such message and not to particular ones.
    SendControlMessage(browser, kAnyMessage, nullptr);
    ASSERT_EQ(view->origins.size(), 1u);
    EXPECT_EQ(view->origins[0], (Point { 0, 0 }));
    Rect bounds {};
    GetPortBounds(GetWindowPort(window), &bounds);
    EXPECT_EQ(TopLeftOf(bounds), kOrigin) << "the origin is the caller's again";
    SetOrigin(0, 0);
    DisposeWindow(window);
}

TEST_F(BrowserShellTest, ItemRecordsThatAreShortOrLackTheirPointersAreRefused)
{
    PlainView& view = InstallView();
    AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0);
    EXPECT_EQ(GetDataBrowserItemState(fBrowser, 2, nullptr), paramErr);
    EXPECT_EQ(
        GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemAnyState, false, nullptr), paramErr);
    // The record has its full size, but both of the pointers in it are null, so only a check of
    // the pointers themselves can refuse it.
    const IDPropertyPairRec noPair { { nullptr, nullptr } };
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserEditItemTag, sizeof(noPair), &noPair), paramErr);

    DataBrowserItemID item = 2;
    DataBrowserPropertyID property = 1;
    DataBrowserItemState state = 0;
    // A value no count below would give, to show that a refused request writes nothing.
    UInt32 count = 7;
    Handle items = NewHandle(0);
    IDPropertyPairRec pair { { &item, &property } };
    SetSelectedItemsRec selection { { 1, &item, kDataBrowserItemsAssign } };
    ItemStateRec itemState { { 2, &state } };
    GetItemCountRec itemCount { { kDataBrowserRootContainer, kBrowserItemAnyState, false, &count } };
    GetItemsRec allItems { { kDataBrowserRootContainer, kBrowserItemAnyState, items, false } };
    // Complete records passed with a size that is too small, most of them by a single byte.
    // Reading them whole would go past the end of what the caller said it handed over. The flag
    // picks setting or getting, since the edit item tag has to refuse both.
    const struct {
        OSType tag;
        void* record;
        Size size;
        bool isSet;
    } shortRecords[] = {
        { kDataBrowserEditItemTag, &pair, sizeof(pair) - 1, true },
        { kDataBrowserSelectedItemsTag, &selection, sizeof(selection) - 1, true },
        { kDataBrowserEditItemTag, &pair, sizeof(pair) - 1, false },
        { kDataBrowserItemStateTag, &itemState, sizeof(itemState) - 1, false },
        { kDataBrowserItemCountTag, &itemCount, 0, false },
        { kDataBrowserItemsTag, &allItems, sizeof(allItems) - 1, false },
    };
    for (const auto& c : shortRecords) {
        EXPECT_EQ(c.isSet ? SetControlData(fBrowser, kControlNoPart, c.tag, c.size, c.record)
                          : GetControlData(fBrowser, kControlNoPart, c.tag, c.size, c.record, nullptr),
            paramErr)
            << c.tag << (c.isSet ? " set" : " get");
    }
    // None of the refused calls had any effect: nothing is selected, the count is still 7 and the
    // handle still empty.
    EXPECT_TRUE(view.fData.fSelected.empty());
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(GetHandleSize(items), 0);
    // The same record that was refused one byte short succeeds at its full size, so the size was
    // the reason for the refusal.
    EXPECT_EQ(
        GetControlData(fBrowser, kControlNoPart, kDataBrowserItemsTag, sizeof(allItems), &allItems, nullptr), noErr);
    EXPECT_EQ(GetHandleSize(items), static_cast<Size>(3 * sizeof(DataBrowserItemID))) << "a whole record is taken";
    DisposeHandle(items);
}

TEST_F(BrowserShellTest, ItemRecordsInLargerBuffersAreTakenFromTheirStart)
{
    PlainView& view = InstallView();
    AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0);
    /// A record with room to spare behind it, as a caller may hand in.
    const auto padded = [](const auto& inRecord) {
        // The filler is not zero, so a browser that read beyond the record would meet odd values
        // rather than harmless ones. The buffer holds a copy of the record, but the pointers in it
        // still lead to the local variables, where the answers arrive.
        std::vector<char> buffer(sizeof(inRecord) + 16, '\x55');
        std::memcpy(buffer.data(), &inRecord, sizeof(inRecord));
        return buffer;
    };
    DataBrowserItemID item = 2;
    DataBrowserPropertyID property = 1;
    // Has to come before the edit item is read: that request points to the same variable and sets
    // it to zero. The record of the state further down names item 2 directly for the same reason.
    auto selection = padded(SetSelectedItemsRec { { 1, &item, kDataBrowserItemsAssign } });
    EXPECT_EQ(SetControlData(
                  fBrowser, kControlNoPart, kDataBrowserSelectedItemsTag, Size(selection.size()), selection.data()),
        noErr);
    EXPECT_EQ(view.fData.fSelected, (std::set<BrowserItemID> { 2 }));

    auto editItem = padded(IDPropertyPairRec { { &item, &property } });
    EXPECT_EQ(GetControlData(
                  fBrowser, kControlNoPart, kDataBrowserEditItemTag, Size(editItem.size()), editItem.data(), nullptr),
        noErr);
    EXPECT_EQ(item, kDataBrowserNoItem) << "no edit session: both outputs are cleared";
    EXPECT_EQ(property, kDataBrowserNoProperty);

    DataBrowserItemState state = 0;
    UInt32 count = 0;
    Handle items = NewHandle(0);
    auto itemState = padded(ItemStateRec { { 2, &state } });
    auto itemCount = padded(GetItemCountRec { { kDataBrowserRootContainer, kBrowserItemAnyState, false, &count } });
    auto allItems = padded(GetItemsRec { { kDataBrowserRootContainer, kBrowserItemAnyState, items, false } });
    for (auto* request : { &itemState, &itemCount, &allItems }) {
        // The three buffers have one type, so the tag is chosen by which buffer the pointer leads
        // to. A request added to the loop needs a branch here, or it is sent as the items tag.
        const OSType tag = request == &itemState ? kDataBrowserItemStateTag
            : request == &itemCount              ? kDataBrowserItemCountTag
                                                 : kDataBrowserItemsTag;
        EXPECT_EQ(GetControlData(fBrowser, kControlNoPart, tag, Size(request->size()), request->data(), nullptr), noErr)
            << tag;
    }
    // Selected by the assignment at the start of this test, and so also a proof that the state was
    // really read.
    EXPECT_EQ(state, kBrowserItemIsSelected);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(GetHandleSize(items), static_cast<Size>(3 * sizeof(DataBrowserItemID)));
    DisposeHandle(items);
}

TEST_F(BrowserShellTest, AMessageWithoutTheParameterItReadsIsRefusedInEitherStyle)
{
    ControlRef columns = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserColumnView, &columns), noErr);
    // The message is sent without a parameter to a browser of each style, each with the view that
    // its own style made. A view of this file's own would not show the difference between the two
    // columns of statuses.
    const struct {
        SInt32 message;
        OSStatus list;
        OSStatus column;
    } cases[] = {
        { kDataBrowserEnableEditCommandMsg, paramErr, paramErr },
        { kDataBrowserExecuteEditCommandMsg, paramErr, paramErr },
        { kDataBrowserAddItemsMsg, paramErr, paramErr },
        { kDataBrowserRevealItemMsg, paramErr, paramErr },
        { kDataBrowserUpdateItemsMsg, paramErr, paramErr },
        { kDataBrowserForEachItemMsg, paramErr, paramErr },
        { kDataBrowserRemoveItemsMsg, paramErr, paramErr },
        { kDataBrowserOpenContainerMsg, paramErr, paramErr },
        { kDataBrowserSortContainerMsg, paramErr, paramErr },
        { kDataBrowserCloseContainerMsg, paramErr, paramErr },
        // The column style ignores a move of the selection anchor, and so reads nothing.
        { kDataBrowserMoveSelectionAnchorMsg, paramErr, noErr },
        // The column style has no columns of properties to add or remove.
        { kDataBrowserAddListViewColumnMsg, paramErr, kMessageNotSupportedErr },
        { kDataBrowserRemoveColumnMsg, paramErr, kMessageNotSupportedErr },
    };
    for (const auto& c : cases) {
        const auto message = static_cast<ControlDefProcMessage>(c.message);
        EXPECT_EQ(static_cast<OSStatus>(SendControlMessage(fBrowser, message, nullptr)), c.list) << c.message;
        EXPECT_EQ(static_cast<OSStatus>(SendControlMessage(columns, message, nullptr)), c.column) << c.message;
    }
}

TEST_F(BrowserShellTest, TheScrollBarTagRefusesAMissingPointerOrAShortRecord)
{
    Boolean off = false;
    Boolean horizontal = true;
    const BooleanPairRec none { { nullptr, nullptr } };
    const BooleanPairRec half { { &off, nullptr } };
    const BooleanPairRec both { { &off, &off } };
    // Setting needs both pointers and a whole record. The last two rows point to complete records
    // and fail by size alone, once by a single byte and once with nothing.
    const struct {
        const BooleanPairRec* record;
        Size size;
    } refused[] = { { &none, sizeof(none) }, { &half, sizeof(half) }, { &both, sizeof(both) - 1 }, { &both, 0 } };
    for (const auto& c : refused)
        EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserHasScrollBarsTag, c.size, c.record), paramErr)
            << c.size;
    // Reading is less strict than setting: either pointer may be missing, and the answer is
    // written to the other.
    BooleanPairRec answer { { &horizontal, nullptr } };
    EXPECT_EQ(
        GetControlData(fBrowser, kControlNoPart, kDataBrowserHasScrollBarsTag, sizeof(answer) - 1, &answer, nullptr),
        paramErr);
    EXPECT_TRUE(horizontal) << "nothing is written for a short record";
    // Turns off both bars, so that the final read changes the variable from true to false and
    // cannot pass by leaving it alone.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserHasScrollBarsTag, sizeof(both), &both), noErr);
    EXPECT_EQ(GetControlData(fBrowser, kControlNoPart, kDataBrowserHasScrollBarsTag, sizeof(answer), &answer, nullptr),
        noErr);
    EXPECT_FALSE(horizontal);
}

TEST_F(BrowserShellTest, TheContentAndTheWholeBrowserHaveOneRegionAndOtherPartsNone)
{
    const struct {
        ControlPartCode part;
        OSStatus status;
    } cases[] = { { kControlStructureMetaPart, noErr }, { kControlContentMetaPart, noErr },
        { kViewPartIndicator, kInvalidPartCodeErr } };
    std::vector<Rect> answered;
    for (const auto& c : cases) {
        // A new region is empty, so for the refused part the empty bounds show that the region was
        // left as it was.
        RgnHandle region = NewRgn();
        EXPECT_EQ(GetControlRegion(fBrowser, c.part, region), c.status) << c.part;
        Rect bounds {};
        GetRegionBounds(region, &bounds);
        EXPECT_EQ(EmptyRect(&bounds), c.status != noErr) << c.part;
        if (c.status == noErr)
            answered.push_back(bounds);
        DisposeRgn(region);
    }
    // Fatal, since the next line reads both entries.
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[0], answered[1]) << "both are the framed bounds of the whole browser";
}

TEST_F(BrowserShellTest, AHelpRequestWithoutARecordOrWithContentAlreadyProvidedIsReported)
{
    InstallView();
    const ReportLog reports;
    SInt16 provided = kHMContentProvided;
    // The provided flag is already wrong in this call too, but only the missing record is
    // reported. The check of the record comes first and ends the request. The second call has a
    // record, and so gets to the check of the flag.
    fObject->HelpContent(Point { 20, 20 }, kHMSupplyContent, &provided, nullptr);
    HMHelpContentRec content {};
    fObject->HelpContent(Point { 20, 20 }, kHMSupplyContent, &provided, &content);
    std::vector<std::string> texts;
    for (const ReportLog::Report& report : reports.Reports())
        texts.push_back(report.text);
    EXPECT_EQ(texts,
        (std::vector<std::string> { "Plexa: content != NULL", "Plexa: *contentProvided == kHMContentNotProvided" }));
}

// Works on rectangles alone and needs no window, hence no fixture.
TEST(InlineEditBounds, ANarrowFieldWidensAwayFromItsTextWithinTheContent)
{
    const Rect content { 0, 0, 300, 400 };
    // A field narrower than 149 is widened to 149 and then cut at the content. Flush left grows to
    // the right, 100 + 149 = 249; flush right grows to the left, 180 - 149 = 31; centred text
    // grows on both sides, 100..150 becoming 51..200. A field of -100..-1 would become -125..24
    // and is cut to 0..24. Widths of 148 and 149 mark the limit.
    const struct {
        SInt32 justification;
        Rect field;
        Rect widened;
    } cases[] = {
        { teFlushLeft, { 10, 100, 30, 150 }, { 10, 100, 30, 249 } },
        { teFlushLeft, { 10, 300, 30, 350 }, { 10, 300, 30, 400 } },
        { teFlushRight, { 10, 100, 30, 180 }, { 10, 31, 30, 180 } },
        { teFlushRight, { 10, 10, 30, 60 }, { 10, 0, 30, 60 } },
        { teCenter, { 10, 100, 30, 150 }, { 10, 51, 30, 200 } },
        { teCenter, { 10, -100, 30, -1 }, { 10, 0, 30, 24 } },
        { teFlushLeft, { 10, 0, 30, 200 }, { 10, 0, 30, 200 } },
        { teFlushLeft, { 10, 100, 30, 248 }, { 10, 100, 30, 249 } },
        { teFlushLeft, { 10, 100, 30, 249 }, { 10, 100, 30, 249 } },
        { teFlushRight, { 10, 100, 30, 248 }, { 10, 99, 30, 248 } },
        { teFlushRight, { 10, 100, 30, 249 }, { 10, 100, 30, 249 } },
    };
    for (const auto& c : cases) {
        Rect field = c.field;
        WidenEditBounds(field, content, c.justification);
        EXPECT_EQ(field, c.widened) << c.justification << " from " << c.field.left << ".." << c.field.right;
    }
}

// Adds nothing to the base fixture; it groups the geometry tests under a name of their own.
class BrowserViewGeometryTest : public BrowserShellTest { };

TEST_F(BrowserViewGeometryTest, PartsOfAViewWithoutScrollBars)
{
    PlainView& view = InstallView(false, false);
    Rect whole {};
    fObject->GetBounds(whole);
    const Rect vertical = view.Bounds(kBrowserViewVScrollBarPart);
    const Rect horizontal = view.Bounds(kBrowserViewHScrollBarPart);
    EXPECT_TRUE(EmptyRect(&vertical));
    EXPECT_TRUE(EmptyRect(&horizontal));
    EXPECT_EQ(view.Bounds(kBrowserViewContentPart), whole);
}

TEST_F(BrowserViewGeometryTest, TheCornerIsTheSquareBetweenTwoScrollBars)
{
    PlainView& both = InstallView(true, true);
    const SInt16 width = fObject->GetScrollBarWidthWithOverlap();
    Rect whole {};
    fObject->GetBounds(whole);
    // The bars run along the bottom and the right, each as wide as GetScrollBarWidthWithOverlap
    // answers. The corner takes that width off both sides, and the content ends at the corner's
    // top left point.
    EXPECT_EQ(both.Bounds(kBrowserViewCornerPart),
        (Rect { static_cast<SInt16>(whole.bottom - width), static_cast<SInt16>(whole.right - width), whole.bottom,
            whole.right }));
    EXPECT_EQ(both.Bounds(kBrowserViewContentPart),
        (Rect { whole.top, whole.left, static_cast<SInt16>(whole.bottom - width),
            static_cast<SInt16>(whole.right - width) }));

    // Replaces the view above, which is not used from here on.
    PlainView& one = InstallView(false, true);
    const Rect corner = one.Bounds(kBrowserViewCornerPart);
    // The product is zero when either side is, so the test does not fix which side of the missing
    // corner collapses.
    EXPECT_EQ(RectWidth(corner) * RectHeight(corner), 0);
}

TEST_F(BrowserViewGeometryTest, TheWholeContentIsCutAtSixteenBits)
{
    PlainView& view = InstallView(true, true);
    // The height of 100000 that the view answers cannot be expressed in a Rect. The bottom must
    // stop at the largest 16-bit value rather than wrap round to a negative one.
    Rect best { 0, 0, 32760, 100 };
    view.CalcBounds(kBrowserViewWholeContentPart, best);
    EXPECT_EQ(best.bottom, 32767);
}

TEST_F(BrowserViewGeometryTest, ScrollBarValuesStandForOffsetsMovedIntoTheSignedRange)
{
    // The offset is unsigned and the control's value signed, so the whole range is moved down by
    // 2^31. Offset 0 becomes the smallest value, and 300 becomes -2147483648 + 300 = -2147483348.
    // Reading a bar's value as an offset without moving it back gives a wrong position.
    EXPECT_EQ(ScrollValueOfOffset(0), INT32_MIN);
    EXPECT_EQ(ScrollValueOfOffset(0xFFFFFFFF), INT32_MAX);
    EXPECT_EQ(OffsetOfScrollValue(INT32_MIN), 0u);

    PlainView& view = InstallView(true, true);
    // Brings the scroll range up to date from the height of the view. The tests that scroll
    // vertically by position, wheel or autoscroll do this first.
    view.PostVScrollUpdate();
    const ControlRef bar = view.AcquireScrollBar(TBrowserView::VScrollBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetControl32BitValue(bar), INT32_MIN);
    EXPECT_EQ(SetDataBrowserScrollPosition(fBrowser, 300, 0), noErr);
    EXPECT_EQ(GetControl32BitValue(bar), ScrollValueOfOffset(300));
}

TEST_F(BrowserViewGeometryTest, ScrollingIsCutToTheScrollRange)
{
    PlainView& view = InstallView(true, true);
    // Vertical first, so these give a horizontal offset of 20 in a range from 0 to 40. The test
    // sets them directly instead of deriving them from content sizes.
    view.fOffset = MakeUPoint32(0, 20);
    view.fMaxOffset = MakeUPoint32(0, 40);
    const struct {
        SInt32 asked;
        SInt32 scrolled;
        UInt32 offset;
    } cases[] = { { 50, 20, 0 }, { -50, -20, 40 } };
    for (const auto& c : cases) {
        SInt32 horiz = c.asked;
        SInt32 vert = 0;
        // Both arguments are also answers: they come back as the distance really scrolled, which
        // the caller needs when it moves the picture along.
        view.Scroll(horiz, vert);
        EXPECT_EQ(horiz, c.scrolled) << c.asked;
        EXPECT_EQ(view.GetScrollPosition().h, c.offset) << c.asked;
        // Back to the middle, so that the next row does not start at the end the previous one ran
        // into.
        view.fOffset.h = 20;
    }
}

TEST_F(BrowserViewGeometryTest, ContentPastSixteenBitsScrollsAndAPositionOfAnotherSizeIsRefused)
{
    PlainView& view = InstallView(true, true);
    view.PostVScrollUpdate();
    EXPECT_GT(view.GetMaxScrollPosition().v, 32767u);
    EXPECT_EQ(SetDataBrowserScrollPosition(fBrowser, 50000, 0), noErr);
    UInt32 top = 0;
    EXPECT_EQ(GetDataBrowserScrollPosition(fBrowser, &top, nullptr), noErr);
    EXPECT_EQ(top, 50000u);
    const UInt32 half = 5;
    // The tag takes the vertical and the horizontal position together. A lone 32-bit number is
    // refused, and the position set earlier stays.
    EXPECT_EQ(SetControlData(fBrowser, kControlNoPart, kDataBrowserScrollPositionTag, sizeof(half), &half), paramErr);
    EXPECT_EQ(view.GetScrollPosition().v, 50000u);
}

TEST_F(BrowserViewGeometryTest, AWheelOfThreeLinesMovesThreeLineIncrements)
{
    PlainView& view = InstallView(true, true);
    view.PostVScrollUpdate();
    // A negative delta moves down the content, 3 lines of 18 making 54.
    view.MouseWheelScroll(Point {}, -3, 0, false);
    EXPECT_EQ(view.GetScrollPosition().v, 3 * kLine);
    // With the last argument true the delta counts pixels instead of lines, so 3 back from 54
    // gives 51 and not 0.
    view.MouseWheelScroll(Point {}, 3, 0, true);
    EXPECT_EQ(view.GetScrollPosition().v, 3 * kLine - 3);
}

TEST_F(BrowserViewGeometryTest, AutoScrollingBelowTheContentReportsTheDistance)
{
    PlainView& view = InstallView(true, true);
    view.PostVScrollUpdate();
    const Rect content = view.Bounds(kBrowserViewContentPart);
    const Point below { static_cast<SInt16>(content.bottom - 5 + 20), static_cast<SInt16>(content.left + 50) };
    // The answer packs two things: the direction in the low byte, 2 for down, and the distance
    // from bit 8 upward. For 20 pixels that is 2 + 5120 = 5122.
    EXPECT_EQ(view.AutoScrollView(below, true, true), 2u + (20u << 8));
    const Point above { static_cast<SInt16>(content.top), static_cast<SInt16>(content.left + 50) };
    // Even at the very top edge nothing is asked for while the view stands at its start.
    EXPECT_EQ(view.AutoScrollView(above, true, true), 0u);
    // The packed answer is fed to the other form of the call, which does the scrolling: a distance
    // of 20 moves 20 lines, 360 pixels.
    view.AutoScrollView(below, view.AutoScrollView(below, true, true), nullptr);
    EXPECT_EQ(view.GetScrollPosition().v, 20 * kLine);
}

// Reaches the browser through events sent to its control, the way the window would, instead of
// through calls on the object.
class BrowserEventsTest : public BrowserShellTest {
protected:
    OSStatus Send(NewEvent& inEvent) { return SendEventToEventTarget(inEvent, GetControlEventTarget(fBrowser)); }

    OSStatus TypeText(const std::u16string& inText)
    {
        NewEvent event(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
        // The size is in bytes, two for each UTF-16 unit. The browser gets no terminating zero and
        // must work from this size.
        SetEventParameter(
            event, kEventParamTextInputSendText, typeUnicodeText, inText.size() * sizeof(char16_t), inText.data());
        return Send(event);
    }
};

TEST_F(BrowserEventsTest, AWheelScrollsAlongItsAxis)
{
    PlainView& view = InstallView(true, true);
    // The usual 200 is narrower than the browser, which would leave no horizontal range to scroll
    // in.
    view.width = 100000;
    view.PostHScrollUpdate();
    view.PostVScrollUpdate();
    for (const EventMouseWheelAxis axis : { kEventMouseWheelAxisY, kEventMouseWheelAxisX }) {
        NewEvent wheel(kEventClassMouse, kEventMouseWheelMoved);
        wheel.With(kEventParamMouseLocation, typeSkPoint, Point { 150, 150 })
            .With(kEventParamMouseWheelAxis, typeMouseWheelAxis, axis)
            .With(kEventParamMouseWheelDelta, typeSInt32, SInt32 { -2 });
        EXPECT_EQ(Send(wheel), noErr);
    }
    // Checked after both events. If a wheel moved along both axes, each offset would come to 4
    // lines instead of 2.
    EXPECT_EQ(view.GetScrollPosition().v, 2 * kLine);
    EXPECT_EQ(view.GetScrollPosition().h, 2 * kLine);
}

TEST_F(BrowserEventsTest, OnlyAResizeOfTheWindowEndsTheEditSession)
{
    PlainView& view = InstallView();
    // Installing the view may have asked for cancellations already, so only the growth counts. A
    // resize may ask more than once, hence greater and not one more.
    const int before = view.cancellations;
    MoveWindow(fWindow, 150, 150, false);
    EXPECT_EQ(view.cancellations, before);
    SizeWindow(fWindow, 350, 250, false);
    EXPECT_GT(view.cancellations, before);
}

TEST_F(BrowserEventsTest, AfterAMoveToAnotherWindowOnlyThatWindowsResizeEndsTheEditSession)
{
    PlainView& view = InstallView();
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                  &kContent, &other),
        noErr);
    ControlRef root = nullptr;
    ASSERT_EQ(GetRootControl(other, &root), noErr);
    // Moves the control to the other window, so the browser has to stop watching the first one and
    // watch the second. The disposal of that window at the end takes the browser with it; fBrowser
    // is not to be used after that.
    ASSERT_EQ(EmbedControl(fBrowser, root), noErr);
    const int before = view.cancellations;
    SizeWindow(fWindow, 350, 250, false);
    EXPECT_EQ(view.cancellations, before) << "the window that the browser left";
    SizeWindow(other, 350, 250, false);
    EXPECT_GT(view.cancellations, before) << "the window that the browser is in";
    DisposeWindow(other);
}

TEST_F(BrowserEventsTest, AClickForASubViewIsTakenOnlyInsideTheBrowserAndNeverIntercepted)
{
    InstallView();
    // Window coordinates, horizontal first. The browser spans 10 to 310 across and 10 to 210 down,
    // so 380 is to the right of it and 290 below it, though both points are still within the
    // window's content.
    const struct {
        PxPoint where;
        Boolean taken;
    } cases[] = { { { 150, 110 }, true }, { { 380, 110 }, false }, { { 150, 290 }, false } };
    for (const auto& c : cases) {
        NewEvent mouse(kEventClassMouse, kEventMouseDown);
        mouse.With(kEventParamWindowMouseLocation, typePxPoint, c.where);
        NewEvent wants(kEventClassControl, kEventControlWantsMouseEvent);
        wants.With(kEventParamMouseEvent, typeEventRef, static_cast<EventRef>(mouse));
        // Handled in each case: the refusal is told in the result parameter and not by the status,
        // so both have to be looked at.
        EXPECT_EQ(Send(wants), noErr);
        EXPECT_EQ(GetParam<Boolean>(wants, kEventParamResult, typeBoolean), c.taken) << c.where.x << "," << c.where.y;
        EXPECT_EQ(GetParam<Boolean>(wants, kEventParamIntercept, typeBoolean), Boolean { false });
    }
}

TEST_F(BrowserEventsTest, ADrawIntoAPortOfItsOwnLeavesTheCurrentPortAsItWas)
{
    InstallView();
    const CGrafPtr own = CreateNewPort();
    ASSERT_NE(own, nullptr);
    const CGrafPtr current = CreateNewPort();
    // A port that is neither the window's nor the one to draw into. Finding it current again
    // proves that the browser restores what it found, rather than setting some usual port.
    SetPort(reinterpret_cast<GrafPtr>(current));
    NewEvent draw(kEventClassControl, kEventControlDraw);
    draw.With(kEventParamGrafPort, typeGrafPtr, reinterpret_cast<GrafPtr>(own));
    Send(draw);
    GrafPtr after = nullptr;
    GetPort(&after);
    EXPECT_EQ(after, reinterpret_cast<GrafPtr>(current));
    DisposePort(own);
    DisposePort(current);
}

TEST_F(BrowserEventsTest, TypedTextSelectsByTheStringSoFarAndATabGoesOn)
{
    PlainView& view = InstallView();
    view.typeSelects = true;
    // Answered as not handled, so that the tab can move the focus, and it adds nothing to the
    // typed string: the entries that follow begin with z.
    EXPECT_EQ(TypeText(u"\t"), eventNotHandledErr);
    // Two characters in one event are taken one after the other, giving z and then zz.
    EXPECT_EQ(TypeText(u"zz"), noErr);
    EXPECT_EQ(view.typed, (std::vector<std::string> { "z", "zz" }));

    // A pause of more than twice the key-repeat threshold begins a new string.
    view.typed.clear();
    const EventTime start = GetCurrentEventTime();
    // Ten seconds on, so that the z's typed just before cannot run into this string. The next key
    // follows after 0.1 seconds and continues it; the one after a pause of 2.9 seconds starts
    // afresh.
    fObject->KeyDown(0, 'm', 0, start + 10, true);
    fObject->KeyDown(0, 'e', 0, start + 10.1, true);
    fObject->KeyDown(0, 'k', 0, start + 13, true);
    EXPECT_EQ(view.typed, (std::vector<std::string> { "m", "me", "k" }));

    view.typeSelects = false;
    // The view declines, so the text is answered as not handled and may go on to someone else.
    EXPECT_EQ(TypeText(u"q"), eventNotHandledErr);
}

// The typed string survives a pause of up to twice the key-repeat threshold, which counts as a second when it is
// longer than that or below zero.
TEST_F(BrowserEventsTest, TypedTextSurvivesAPauseOfTwiceTheKeyThresholdAndNeverMoreThanTwoSeconds)
{
    PlainView& view = InstallView();
    view.typeSelects = true;
    // The threshold is shared beyond this browser, so it is put back at the end. The expectations
    // in between are not fatal, which lets the restoring lines run.
    const SInt16 saved = LMGetKeyThresh();
    // A tick is a sixtieth of a second. 30 ticks are 0.5 seconds, so the limit is 1 second, and
    // 0.9 and 1.1 lie on either side. 600 ticks would be 10 seconds and -6 is below zero; each
    // counts as 1 second and gives a limit of 2.
    const struct {
        SInt16 thresholdTicks;
        EventTime pause;
        bool continues;
    } cases[] = {
        { 30, 0.9, true },
        { 30, 1.1, false },
        { 600, 1.9, true },
        { 600, 2.1, false },
        { -6, 1.9, true },
        { -6, 2.1, false },
    };
    EventTime when = GetCurrentEventTime();
    for (const auto& c : cases) {
        LMSetKeyThresh(c.thresholdTicks);
        // Follows each change of the threshold, the restoring one at the end included, so that the
        // value just set is the one the next keys are measured by.
        FlushKeyboardParameters();
        view.typed.clear();
        // Longer than any limit, so that the last letter of one row is not continued by the first
        // of the next.
        when += 10;
        fObject->KeyDown(0, 'm', 0, when, true);
        fObject->KeyDown(0, 'e', 0, when + c.pause, true);
        EXPECT_EQ(view.typed, (std::vector<std::string> { "m", c.continues ? "me" : "e" }))
            << c.thresholdTicks << " ticks, a pause of " << c.pause;
    }
    LMSetKeyThresh(saved);
    FlushKeyboardParameters();
}

/// Blocks an x and turns an a into a b.
ControlKeyFilterResult BlockXTurnAIntoB(ControlRef, SInt16*, SInt16* ioCharCode, EventModifiers*)
{
    // A blocked key leaves the character as it is; the changed character counts only because the
    // last line lets the key pass.
    if (*ioCharCode == 'x')
        return kControlKeyFilterBlockKey;
    if (*ioCharCode == 'a')
        *ioCharCode = 'b';
    return kControlKeyFilterPassKey;
}

// The client's key filter sees a key before the view, may change it, and a key that it blocks ends the typed string.
// So does a key that type selection leaves alone.
TEST_F(BrowserEventsTest, TheClientsKeyFilterComesFirstAndAnyKeyNotTypedEndsTheTypedString)
{
    PlainView& view = InstallView();
    view.typeSelects = true;
    const ControlKeyFilterUPP filter = &BlockXTurnAIntoB;
    ASSERT_EQ(SetControlData(fBrowser, kControlNoPart, kControlKeyFilterTag, sizeof(filter), &filter), noErr);
    struct Key {
        SInt16 character;
        UInt16 modifiers;
    };
    const struct {
        Key between;
        bool reachesView;
    } cases[] = {
        { { 'x', 0 }, false },
        { { kBackspaceCharCode, 0 }, true },
        { { kEscapeCharCode, 0 }, true },
        { { 'c', cmdKey }, true },
    };
    // Each case long after the one before, whose last letter would otherwise begin its string.
    EventTime when = GetCurrentEventTime();
    for (const auto& c : cases) {
        view.typed.clear();
        view.keys.clear();
        // The three keys of a case share one time. No pause can therefore end the string, and a d
        // that stands alone must be due to the key between.
        when += 10;
        // The a is turned into a b by the filter, so type selection sees b. Answering with the
        // content part means that the key was used; the key between answers no part.
        EXPECT_EQ(fObject->KeyDown(0, 'a', 0, when, true), kBrowserViewContentHitPart);
        EXPECT_EQ(fObject->KeyDown(0, c.between.character, c.between.modifiers, when, true), kControlNoPart);
        fObject->KeyDown(0, 'd', 0, when, true);
        EXPECT_EQ(view.typed, (std::vector<std::string> { "b", "d" })) << c.between.character;
        // Three keys reach the view, or two when the filter blocked the one in the middle. The
        // blocked key ends the string although the view hears nothing of it.
        EXPECT_EQ(view.keys.size(), c.reachesView ? 3u : 2u) << c.between.character;
        EXPECT_EQ(view.keys.front().first, 'b');
    }
}

// Command-[ and Command-] step between the columns of a column view as the arrows do; elsewhere they stay as typed.
TEST_F(BrowserEventsTest, CommandBracketsAreArrowsOnlyInAColumnView)
{
    struct Case {
        DataBrowserViewStyle style;
        char16_t typed;
        UInt32 modifiers;
        SInt16 character;
        UInt16 passedModifiers;
    };
    // The Command bit is taken off along with the translation while Shift is kept, so the view
    // sees a plain or an extending arrow. A bracket without Command, another letter with it, and
    // any bracket in a list view pass unchanged.
    const Case cases[] = {
        { kDataBrowserColumnView, u']', cmdKey | shiftKey, kRightArrowCharCode, shiftKey },
        { kDataBrowserColumnView, u'[', cmdKey, kLeftArrowCharCode, 0 },
        { kDataBrowserColumnView, u']', 0, ']', 0 },
        { kDataBrowserColumnView, u'a', cmdKey, 'a', cmdKey },
        { kDataBrowserListView, u']', cmdKey, ']', cmdKey },
    };
    PlainView& view = InstallView();
    view.typeSelects = true;
    for (const Case& c : cases) {
        view.style = c.style;
        view.keys.clear();
        NewEvent key(kEventClassKeyboard, kEventRawKeyDown);
        key.With(kEventParamKeyModifiers, typeUInt32, c.modifiers);
        NewEvent text(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
        SetEventParameter(text, kEventParamTextInputSendText, typeUnicodeText, sizeof(c.typed), &c.typed);
        // The modifiers do not come with the text but with the keyboard event inside it, which the
        // browser has to unpack.
        text.With(kEventParamTextInputSendKeyboardEvent, typeEventRef, static_cast<EventRef>(key));
        Send(text);
        ASSERT_EQ(view.keys.size(), 1u);
        EXPECT_EQ(view.keys[0].first, c.character) << char(c.typed);
        EXPECT_EQ(view.keys[0].second, c.passedModifiers) << char(c.typed);
    }
}

TEST_F(BrowserEventsTest, TextOfNoCharactersOrAnOddByteCountIsReadSafely)
{
    PlainView& view = InstallView();
    view.typeSelects = true;
    const ReportLog reports;
    // Empty text is a reported fault and is not handled. No key reaches the view from it, as the
    // final comparison confirms.
    EXPECT_EQ(TypeText(u""), eventNotHandledErr);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: charCount > 0");
    const char16_t oneAndAHalf[] = { u'x', u'y' };
    NewEvent event(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    // Three bytes hold one whole character and half of another. The count is rounded down, so x is
    // typed and the stray byte is dropped.
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, 3, oneAndAHalf);
    EXPECT_EQ(Send(event), noErr);
    EXPECT_EQ(view.typed, (std::vector<std::string> { "x" }));
}

TEST_F(BrowserEventsTest, AParameterThatCannotBeReadIsReportedWithTheWholeCall)
{
    PlainView& view = InstallView();
    view.typeSelects = true;
    NewEvent noText(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    NewEvent noSubView(kEventClassControl, kEventControlRemovingSubControl);
    NewEvent noMouse(kEventClassControl, kEventControlWantsMouseEvent);
    NewEvent mouse(kEventClassMouse, kEventMouseDown);
    NewEvent noPoint(kEventClassControl, kEventControlWantsMouseEvent);
    // Carries a mouse event that itself has no location, so the first read succeeds and the
    // second, on the inner event, fails.
    noPoint.With(kEventParamMouseEvent, typeEventRef, static_cast<EventRef>(mouse));
    NewEvent noWheel(kEventClassMouse, kEventMouseWheelMoved);
    NewEvent noScroll(kEventClassMouse, kEventMouseScroll);
    NewEvent noCommand(kEventClassCommand, kEventCommandProcess);
    // The text of the failed expression is compared character by character, spaces included, so a
    // rewording in the browser has to be matched here. The wheel event appears three times and the
    // scroll event twice, because a failed read does not stop the following ones from being tried
    // and reported.
    const std::pair<NewEvent*, const char*> cases[] = {
        { &noText,
            "Plexa: GetEventParameter( inEvent, kEventParamTextInputSendText, typeUnicodeText, NULL, 0, &byteCount, "
            "NULL ) == 0 " },
        { &noSubView,
            "Plexa: ::GetEventParameter( inEvent, kEventParamControlSubControl, typeControlRef, NULL, "
            "sizeof( subControl ), NULL, &subControl ) == 0 " },
        { &noMouse,
            "Plexa: ::GetEventParameter( inEvent, kEventParamMouseEvent, typeEventRef, NULL, sizeof( event ), NULL, "
            "&event ) == 0 " },
        { &noPoint,
            "Plexa: ::GetEventParameter( event, kEventParamWindowMouseLocation, typePxPoint, NULL, sizeof( where ), "
            "NULL, &where ) == 0 " },
        { &noWheel,
            "Plexa: ::GetEventParameter( inEvent, kEventParamMouseLocation, typeSkPoint, NULL, sizeof( where ), NULL, "
            "&where ) == 0 " },
        { &noWheel,
            "Plexa: ::GetEventParameter( inEvent, kEventParamMouseWheelAxis, typeMouseWheelAxis, NULL, "
            "sizeof( axis ), NULL, &axis ) == 0 " },
        { &noWheel,
            "Plexa: ::GetEventParameter( inEvent, kEventParamMouseWheelDelta, typeSInt32, NULL, sizeof( delta ), "
            "NULL, &delta ) == 0 " },
        { &noScroll,
            "Plexa: ::GetEventParameter( inEvent, kEventParamMouseWheelSmoothVerticalDelta, typeSInt32, NULL, "
            "sizeof( vertical ), NULL, &vertical ) == 0 " },
        { &noScroll,
            "Plexa: ::GetEventParameter( inEvent, kEventParamMouseWheelSmoothHorizontalDelta, typeSInt32, NULL, "
            "sizeof( horizontal ), NULL, &horizontal ) == 0 " },
        { &noCommand,
            "Plexa: ::GetEventParameter( inEvent, kEventParamDirectObject, typePxCommand, NULL, sizeof( command ), "
            "NULL, &command ) == 0 " },
    };
    for (const auto& [event, text] : cases) {
        const ReportLog reports;
        Send(*event);
        // One among the reports is enough, since an event that lacks several parameters leaves a
        // report for each.
        EXPECT_TRUE(std::ranges::any_of(reports.Reports(), [&](const ReportLog::Report& inReport) {
            return inReport.text == text;
        })) << text;
    }
}

// Two characters or more are read into a buffer made for them.
TEST_F(BrowserEventsTest, TextThatMemoryRunsOutForIsReportedAndAnswersMemFullErr)
{
    constexpr std::size_t kMostAllowed = 200;
    PlainView& view = InstallView();
    view.typeSelects = true;
    FailingAllocations::LoadTheUnwinder();
    const char16_t typed[] = { u'b', u'e' };
    NewEvent event(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, sizeof typed, typed);
    bool refused = true;
    bool reported = false;
    // Each round lets one more allocation succeed before one is refused, so every allocation on
    // the way has its turn to fail. The loop ends with the first round in which nothing was
    // refused.
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        OSStatus status = noErr;
        bool buffer = false;
        {
            // The block ends the failing before the expectations run, so their own allocations are
            // not refused or counted.
            FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            failing.Watch("Plexa: charBuffer != NULL");
            status = Send(event);
            refused = failing.Refused();
            buffer = failing.WatchedWasReported();
        }
        // Only the round that hit the character buffer says something about the status. Refusals
        // elsewhere may end differently and are not judged.
        if (buffer) {
            EXPECT_EQ(status, memFullErr) << allowed;
            reported = true;
        }
    }
    // Without this, a watched text that no longer matched the browser's would let the loop pass
    // without having checked anything.
    EXPECT_TRUE(reported);
    EXPECT_FALSE(refused) << "typing needs more than " << kMostAllowed << " allocations";
}

TEST_F(BrowserEventsTest, TheSelectAllCommandFollowsTheSelectionFlags)
{
    InstallView();
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Select All"), 0, 'sall', nullptr);
    // Disabled beforehand, so that finding the item enabled shows the browser did it.
    DisableMenuItem(menu, 1);
    PxCommand command {};
    command.commandID = 'sall';
    // Says that the menu fields below are filled in; the browser then knows which item to enable
    // or disable.
    command.attributes = kPxCommandFromMenu;
    command.menu.menuRef = menu;
    command.menu.menuItemIndex = 1;
    NewEvent update(kEventClassCommand, kEventCommandUpdateStatus);
    update.With(kEventParamDirectObject, typePxCommand, command);
    EXPECT_EQ(Send(update), noErr);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));

    SetDataBrowserSelectionFlags(fBrowser, kBrowserSelectOnlyOne);
    // The same event is sent again after the flag is set. The item must be disabled even though
    // the answer is not handled.
    EXPECT_EQ(Send(update), eventNotHandledErr) << "the next handler may enable it for a Select All of its own";
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    ReleaseMenu(menu);
}

// A command that cannot be carried out now goes on along the chain, so that the application may carry it out.
TEST_F(BrowserEventsTest, ProcessingACommandAnswersWhetherTheBrowserCarriedItOut)
{
    InstallView();
    AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0);
    // Undo, redo and copy have nothing to act on without an edit session. Unlike
    // ExecuteDataBrowserEditCommand, which answers noErr for them, the event answers that it was
    // not handled.
    const std::pair<UInt32, OSStatus> cases[] = {
        { 'undo', eventNotHandledErr },
        { 'redo', eventNotHandledErr },
        { kPxCommandCopy, eventNotHandledErr },
        { 'sall', noErr },
    };
    for (const auto& [id, expected] : cases) {
        PxCommand command {};
        command.commandID = id;
        NewEvent process(kEventClassCommand, kEventCommandProcess);
        process.With(kEventParamDirectObject, typePxCommand, command);
        EXPECT_EQ(Send(process), expected) << FourCharText(id).chars;
    }
    UInt32 selected = 0;
    EXPECT_EQ(
        GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemIsSelected, false, &selected), noErr);
    // The noErr for Select All was earned: all three items are selected.
    EXPECT_EQ(selected, 3U);
}

// A definition message that reaches the control once its browser is gone finds no browser rather than a freed one.
TEST_F(BrowserEventsTest, TheDataHandleNamesTheBrowserUntilItIsDestructed)
{
    // The control's data handle is the address of the browser object itself and not a real handle,
    // so it must not be given to calls that work on handles.
    EXPECT_EQ(GetControlDataHandle(fBrowser), reinterpret_cast<Handle>(fObject));
    struct Heard {
        ControlRef control;
        bool destructed = false;
        Handle after = nullptr;
    } heard { fBrowser };
    const auto afterTheBrowser = [](EventHandlerCallRef inCall, EventRef inEvent, void* ioHeard) {
        // Installed after the browser's own handler and therefore called before it. Passing the
        // event on first lets the browser go away, and what follows sees the control as it is
        // afterwards.
        const OSStatus status = CallNextEventHandler(inCall, inEvent);
        auto& heard = *static_cast<Heard*>(ioHeard);
        heard.destructed = true;
        heard.after = GetControlDataHandle(heard.control);
        return status;
    };
    // A handler without captures converts to a plain procedure, which is why its results travel
    // through the pointer to the local record.
    constexpr EventTypeSpec kDestruct { kEventClassPxObject, kEventPxObjectDestruct };
    ASSERT_EQ(
        InstallEventHandler(GetControlEventTarget(fBrowser), afterTheBrowser, 1, &kDestruct, &heard, nullptr), noErr);
    DisposeControl(fBrowser);
    EXPECT_TRUE(heard.destructed);
    EXPECT_EQ(heard.after, nullptr);
}

class BrowserControlTest : public BrowserShellTest { };

TEST_F(BrowserControlTest, FocusByNextPartTogglesAndIsReported)
{
    // The answer is the part that has the focus, 1 for the browser and 0 for none. There is only
    // one part, so moving on from it leaves the browser.
    EXPECT_EQ(fObject->Focus(kControlFocusNextPart), 1);
    EXPECT_TRUE(fObject->Focused());
    EXPECT_EQ(fObject->Focus(kControlFocusNextPart), 0);
    EXPECT_FALSE(fObject->Focused());
    EXPECT_EQ(fObject->Focus(kControlNoPart), 0);
}

TEST_F(BrowserControlTest, AnyPartOfTheViewHitsAsTheContent)
{
    InstallView();
    EXPECT_EQ(fObject->HitTest(Point { 50, 50 }), kBrowserViewContentHitPart);
    // Outside the 200 by 300 of the browser, so no part is hit.
    EXPECT_EQ(fObject->HitTest(Point { 500, 500 }), kControlNoPart);
}

TEST_F(BrowserControlTest, ADoubleClickIsWithinTheTimeAndTheDistance)
{
    InstallView();
    SetDataBrowserSelectionFlags(fBrowser, 0);
    const Point first { 50, 50 };
    // Tracking a click is what sets the time and place that the later questions are compared with,
    // so it has to happen first.
    ASSERT_NE(fObject->Track(first, 0, 0), kControlNoPart);
    const SInt32 clicked = fObject->LastClickTime();
    const auto limit = static_cast<SInt32>(GetDblTime());
    const Point near { 50, 51 };
    const Point far { 50, 50 + 100 };
    // The limit is included: a second click exactly the double-click time later still counts, one
    // tick later it does not. The far point is well within the time and fails by its 100 pixels of
    // distance alone.
    EXPECT_TRUE(fObject->DoubleClick(near, clicked + limit));
    EXPECT_FALSE(fObject->DoubleClick(near, clicked + limit + 1));
    EXPECT_FALSE(fObject->DoubleClick(far, clicked + 1));
}

TEST_F(BrowserControlTest, CountingItemsOfAnItemThatIsNoContainerIsRefused)
{
    InstallView();
    UInt32 count = 77;
    // Item 5 is neither the root nor a container, so the browser refuses before it counts, and the
    // 77 stays.
    EXPECT_EQ(
        GetDataBrowserItemCount(fBrowser, 5, kBrowserItemAnyState, false, &count), errDataBrowserPropertyNotSupported);
    EXPECT_EQ(count, 77u);
    // Zero is accepted as a target and read back as zero; the 9 set before the query shows that it
    // was written.
    EXPECT_EQ(SetDataBrowserTarget(fBrowser, 0), noErr);
    DataBrowserItemID target = 9;
    EXPECT_EQ(GetDataBrowserTarget(fBrowser, &target), noErr);
    EXPECT_EQ(target, 0u);
}

}

namespace {

// Set by the test of the client's menu, which also releases it. HandOutMenu passes it on without
// retaining it.
MenuRef gClientMenu = nullptr;
std::vector<UInt32> gChoice;

void HandOutMenu(ControlRef, MenuRef* outMenu, UInt32* outHelpType, KyStringRef*, OvDesc*)
{
    *outMenu = gClientMenu;
    *outHelpType = 3;
}

void HearChoice(ControlRef, MenuRef inMenu, UInt32 inSelectionType, SInt16 inMenuID, MenuItemIndex inMenuItem)
{
    // Four numbers: whether the menu is the one handed out, then the kind of selection, the menu's
    // ID and the item. An empty list means that no choice was reported.
    gChoice = { inMenu == gClientMenu, inSelectionType, static_cast<UInt32>(inMenuID), inMenuItem };
}

} // namespace

std::vector<DataBrowserPropertyID> gComparedBy;

Boolean CompareRecordingProperty(ControlRef, DataBrowserItemID, DataBrowserItemID, DataBrowserPropertyID inProperty)
{
    gComparedBy.push_back(inProperty);
    return true;
}

int gMenuRequests = 0;

void HandOutNothing(ControlRef, MenuRef* outMenu, UInt32* outHelpType, KyStringRef*, OvDesc*)
{
    // Counts the requests, so that a click which asks twice is noticed. The null menu set below
    // means that the client has nothing to show.
    ++gMenuRequests;
    *outMenu = nullptr;
    *outHelpType = 0;
}

TEST_F(BrowserShellTest, AddedItemsArePreSortedOnlyByTheCurrentSortPropertyAndAreComparedByIt)
{
    PlainView& view = InstallView();
    const DataBrowserItemID item = 1;
    // Adding must work without a compare procedure; the sorter then counts as unable to compare,
    // and the items as not sorted.
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserNoItem, 1, &item, kDataBrowserNoProperty), noErr);
    EXPECT_EQ(view.fData.lastSorter, std::make_pair(false, false)) << "without a compare procedure";

    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemCompareCallback = &CompareRecordingProperty;
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    // The items count as sorted when the property given with them is the current sort property.
    // Two times no property also matches, yet does not count: nothing says in which order such
    // items would be.
    const struct {
        DataBrowserPropertyID sortProperty, preSortProperty;
        bool preSorted;
    } cases[] = {
        { kDataBrowserNoProperty, kDataBrowserNoProperty, false },
        { 'name', 'name', true },
        { 'name', 'date', false },
        { 'name', kDataBrowserNoProperty, false },
    };
    for (const auto& c : cases) {
        SetDataBrowserSortProperty(fBrowser, c.sortProperty);
        gComparedBy.clear();
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserNoItem, 1, &item, c.preSortProperty), noErr);
        EXPECT_EQ(view.fData.lastSorter, std::make_pair(true, c.preSorted)) << c.preSortProperty;
        // One comparison, made by ListProxy when it adds the item. It uses the browser's sort
        // property even where the items were announced as sorted by another.
        EXPECT_EQ(gComparedBy, (std::vector<DataBrowserPropertyID> { c.sortProperty })) << c.preSortProperty;
    }
}

TEST_F(BrowserShellTest, AContextualClickWithoutAMenuShowsNothingAndLeavesNoClickBehind)
{
    InstallView();
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.getContextualMenuCallback = &HandOutNothing;
    callbacks.u.v1.selectContextualMenuCallback = &HearChoice;
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    gMenuRequests = 0;
    gChoice.clear();
    const ReportLog log;
    // Twice, because a click left pending by the first would show in the second, either in the
    // number of requests or in the flag asked for at the end.
    for (int click = 1; click <= 2; ++click) {
        // The flag for a displayed menu starts as true, so the browser has to clear it itself.
        ControlContextualMenuClickRec record { { 20, 20 }, true };
        EXPECT_EQ(SendControlMessage(fBrowser, kControlMsgContextualMenuClick, &record), 0);
        EXPECT_FALSE(record.menuDisplayed);
        EXPECT_EQ(gMenuRequests, click);
        EXPECT_FALSE(fObject->ContextualMenuClick());
    }
    EXPECT_TRUE(gChoice.empty()) << "no choice is reported for a menu that was not shown";
    log.ExpectOnly({});
}

TEST_F(BrowserShellTest, TheClientsContextualMenuIsHeldFromItsRequestToTheChoice)
{
    ASSERT_EQ(CreateNewMenu(7, 0, &gClientMenu), noErr);
    MenuRef menu = nullptr;
    UInt32 helpType = 9;
    KyStringRef help = nullptr;
    OvDesc selection { typeNull, nullptr };
    fObject->GetContextualMenu(menu, helpType, help, selection);
    EXPECT_EQ(menu, nullptr) << "without a procedure the outputs keep their values";
    EXPECT_EQ(helpType, 9u);

    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.getContextualMenuCallback = &HandOutMenu;
    callbacks.u.v1.selectContextualMenuCallback = &HearChoice;
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    // Compared with, rather than assumed to be 1. The request adds a reference so that the menu
    // outlives anything the client does while it is shown.
    const ItemCount before = GetMenuRetainCount(gClientMenu);
    fObject->GetContextualMenu(menu, helpType, help, selection);
    EXPECT_EQ(menu, gClientMenu);
    EXPECT_EQ(helpType, 3u);
    EXPECT_EQ(GetMenuRetainCount(gClientMenu), before + 1);
    // Tells the client its choice and then gives up the reference taken by the request, so every
    // menu obtained must come back through this call, or its count stays too high. The arguments
    // arrive unchanged: kind 1, menu ID 7, item 2.
    fObject->SelectContextualMenu(menu, 1, 7, 2);
    EXPECT_EQ(gChoice, (std::vector<UInt32> { 1, 1, 7, 2 }));
    EXPECT_EQ(GetMenuRetainCount(gClientMenu), before);
    // The reference from creating the menu, which is the test's own.
    ReleaseMenu(gClientMenu);
}
