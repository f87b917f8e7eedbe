// The bottom-line input window: where it opens, how it sizes and zooms, and how an input method's text goes through
// it to a document that cannot take inline input.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"
#include "InputServices/FakeInputMethods.h"
#include "Support/FreshProcess.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/BottomLine.h"
#include "TextServicesMgr/Sources/EditRecordDocuments.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <Platform/Compatibility.h>

#include <cstring>

namespace {

// No component is opened to get this value; it is only put into events as the sender of an update
// or a request. Tests that need an instance tied to the document open a TestTextService and send
// that one's instance.
const auto kInputMethod = reinterpret_cast<ComponentInstance>(uintptr_t { 0x6160 });
constexpr ScriptLanguageRecord kRoman { smRoman, 0 };
constexpr DescType kPointType = 'Skpt';
constexpr Rect kDocumentBounds { 100, 100, 200, 300 };

// Builds a TextRangeArray as plain bytes, ready to be a parameter's data. A count of zero or more
// is written as given, whether or not it matches the ranges: RangeArray({ { 0, 1, 2 } }, 5) says
// five and holds one. With the default of -1 the count is the number of ranges passed.
std::vector<UInt8> RangeArray(std::initializer_list<TextRange> inRanges, SInt16 inCount = -1)
{
    // The size is the offset of fRange plus the ranges themselves, not sizeof the struct with
    // something added. The bytes therefore end exactly after the last range, and a count that is
    // too high really does reach past the data.
    std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + inRanges.size() * sizeof(TextRange));
    reinterpret_cast<TextRangeArray*>(bytes.data())->fNumOfRanges =
        inCount >= 0 ? inCount : static_cast<SInt16>(inRanges.size());
    std::memcpy(
        bytes.data() + offsetof(TextRangeArray, fRange), std::data(inRanges), inRanges.size() * sizeof(TextRange));
    return bytes;
}

// Builds the stored form of a window place: a 16-bit count and then each rectangle as top, left,
// bottom, right, high byte first whatever the machine's byte order. A coordinate of 300, 0x012C,
// becomes the bytes 1 and 44. The count is not compared with the rectangles, so BigEndianRects(1,
// {}) is two bytes that promise a rectangle and lack it.
std::vector<UInt8> BigEndianRects(SInt16 inCount, std::initializer_list<Rect> inRects)
{
    std::vector<UInt8> bytes { static_cast<UInt8>(inCount >> 8), static_cast<UInt8>(inCount) };
    for (const Rect& rect : inRects)
        for (const SInt16 value : { rect.top, rect.left, rect.bottom, rect.right }) {
            bytes.push_back(static_cast<UInt8>(value >> 8));
            bytes.push_back(static_cast<UInt8>(value));
        }
    return bytes;
}

// Drives the window through a document without Unicode input, whose text the window keeps in the
// edit record Context().te. Update and Ask build the events of an input method and hand them
// straight to doOrvelEvents for fDocument. What the window confirms comes back as text input
// events, which the handler from SetUp gathers in fTyped. A test thus compares two places:
// WindowText for what is still being typed, and fTyped for what has left the window.
class BottomLineWindowTest : public TextServicesTest {
protected:
    // The document is told to use the input window before it is activated, and both must succeed,
    // as a failed ASSERT here keeps the test body from running. The context is there once this is
    // done, but the window and its edit record are not: they come with the first update.
    void SetUp() override
    {
        fDocument = NewDocument({ kTextServiceDocumentInterfaceType });
        ASSERT_EQ(UseInputWindow(fDocument, true), noErr);
        ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
        // The handler stands on the dispatcher's target, so it sees confirmed text before any
        // other target does. Its noErr marks the event as handled and ends its way there; a
        // handler that a test adds later has to return eventNotHandledErr if this one is still to
        // collect the text.
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
            [this](EventRef inEvent) {
                fTyped += SentText(inEvent);
                return OSStatus { noErr };
            });
    }

    // Sends one update and returns the status of doOrvelEvents. The fix length counts bytes from
    // the start of the text: 0 leaves everything unconfirmed, -1 confirms everything, and 2 with
    // "niho" confirms "ni" and leaves "ho". An optional that is not given is left out of the event
    // altogether, which is not the same as sending an empty array.
    OSErr Update(std::string_view inText, SInt32 inFixLength, std::optional<std::vector<UInt8>> inHilite = {},
        std::optional<std::vector<UInt8>> inUpdate = {}, std::optional<TextRange> inPin = {})
    {
        ScopedDesc event;
        MakeUpdate(event, inText, inFixLength, inHilite, inUpdate, inPin);
        ScopedDesc reply;
        return doOrvelEvents(fDocument, &event, &reply);
    }

    // Kept apart from Update so that a test can build the event while memory is plentiful and then
    // let only its handling run short. The descriptor is the caller's, whose ScopedDesc holds it
    // for as long as the event is needed.
    static void MakeUpdate(ScopedDesc& outEvent, std::string_view inText, SInt32 inFixLength,
        const std::optional<std::vector<UInt8>>& inHilite = {}, const std::optional<std::vector<UInt8>>& inUpdate = {},
        const std::optional<TextRange>& inPin = {})
    {
        ScopedDesc& event = outEvent;
        ScopedDesc none;
        OvCreateOrvelEvent('tsvc', 'updt', &none, kAutoGenerateReturnID, kAnyTransactionID, &event);
        OvPutParamPtr(&event, 'srvi', typeComponentInstance, &kInputMethod, sizeof(kInputMethod));
        // The text goes in with its size and without a terminating zero, so an empty string is a
        // parameter of no bytes rather than a missing one.
        OvPutParamPtr(&event, 'kdat', typeChar, inText.data(), static_cast<Size>(inText.size()));
        OvPutParamPtr(&event, 'sclg', typeIntlWritingCode, &kRoman, sizeof(kRoman));
        OvPutParamPtr(&event, 'fixl', typeLongInteger, &inFixLength, sizeof(inFixLength));
        if (inHilite)
            OvPutParamPtr(&event, 'hrng', typeTextRangeArray, inHilite->data(), static_cast<Size>(inHilite->size()));
        // These ranges are read in pairs: the first names the stretch of the old text that is
        // replaced, the second where its replacement lies in the new text. For "abc" becoming
        // "abXc" the pair 1..2 and 1..3 says that "b" gave way to "bX".
        if (inUpdate)
            OvPutParamPtr(&event, 'udng', typeTextRangeArray, inUpdate->data(), static_cast<Size>(inUpdate->size()));
        if (inPin)
            OvPutParamPtr(&event, 'pnrg', typeTextRange, &*inPin, sizeof(*inPin));
    }

    /// Asks the window's document a question of the input method's; the reply's status.
    template<typename Parameter>
    OSErr Ask(OvEventID inID, OvKeyword inKeyword, DescType inType, const Parameter& inValue, ScopedDesc& outReply)
    {
        // The question carries the sender and a single parameter, whose keyword and type the
        // caller chooses. A test can therefore ask with the wrong keyword and see how a request is
        // refused that lacks the one it needs.
        ScopedDesc event;
        ScopedDesc none;
        OvCreateOrvelEvent('tsvc', inID, &none, kAutoGenerateReturnID, kAnyTransactionID, &event);
        OvPutParamPtr(&event, 'srvi', typeComponentInstance, &kInputMethod, sizeof(kInputMethod));
        OvPutParamPtr(&event, inKeyword, inType, &inValue, sizeof(inValue));
        // The reply has to be a real event before the call, because the answers are put into it as
        // parameters. Update gets by with an empty descriptor since it looks only at the status.
        OvCreateOrvelEvent('tsvc', inID, &none, kAutoGenerateReturnID, kAnyTransactionID, &outReply);
        return doOrvelEvents(fDocument, &event, &outReply);
    }

    // Reads one parameter of a reply and counts its absence as a test failure, naming the keyword.
    // The value starts zeroed, so after such a failure the caller compares with zero and not with
    // leftover memory. Several tests call this and drop the result: there the presence of the
    // parameter is the whole check.
    template<typename T>
    static T Answer(const ScopedDesc& inReply, OvKeyword inKeyword, DescType inType)
    {
        T value {};
        EXPECT_EQ(OvGetParamPtr(&inReply, inKeyword, inType, nullptr, &value, sizeof(T), nullptr), noErr)
            << std::string(reinterpret_cast<const char*>(&inKeyword), 4);
        return value;
    }

    // Looks the context up again at each call through the global that the whole process shares.
    // What a test changes in it, such as the font table or the pin range, is seen by the window's
    // code at once and stays until something sets it back.
    SWMContextXRec& Context() { return *ContextOf(gSWMContext); }

    /// Types "abc" unconfirmed and answers where its second character is, in global coordinates.
    Point TypeAbcAndFindItsSecondCharacter()
    {
        // Nothing is confirmed, so the three characters stay in the window. Offset 1 lies between
        // "a" and "b", which makes the answered place the start of "b". The angle that comes with
        // it, 0x005A0000, is 90 in 16.16 fixed point.
        EXPECT_EQ(Update("abc", 0), noErr);
        ScopedDesc reply;
        EXPECT_EQ(Ask('st2p', 'ofst', typeLongInteger, SInt32 { 1 }, reply), noErr);
        EXPECT_EQ(Answer<Fixed>(reply, 'kang', typeFixed), Fixed { 0x005A0000 });
        return Answer<Point>(reply, 'gpos', kPointType);
    }

    /// So many words that the window breaks them into lines.
    static std::string ManyWords()
    {
        // Eighty copies of five characters come to exactly 400, and the text ends in a space. A
        // line that breaks after a word therefore starts at a multiple of five and has a space as
        // its last character, which the caret test relies on when it measures a line.
        std::string text;
        while (text.size() < 400)
            text += "word ";
        return text;
    }

    // Copies the text out of the edit record's handle at once, so the result stays good when the
    // record changes later. Before the first update there is no edit record, and the answer is an
    // empty string.
    std::string WindowText()
    {
        const TEHandle te = Context().te;
        return te != nullptr ? std::string(*(**te).hText, static_cast<size_t>((**te).teLength)) : std::string();
    }

    // The bounds are in global coordinates, like the positions that the window answers, so the two
    // can be compared directly. The edit record's rectangles are in the window's own coordinates
    // and cannot.
    static Rect ContentOf(WindowRef inWindow)
    {
        Rect bounds {};
        GetWindowBounds(inWindow, kWindowContentRgn, &bounds);
        return bounds;
    }

    // The place the window takes when no usable one is stored: 24 pixels high, its bottom 29 above
    // that of the available area, inset by 16 on the left and 8 on the right. With an available
    // bottom of 768 the content runs from 715 to 739.
    static Rect DefaultContent()
    {
        Rect available {};
        GetAvailableWindowPositioningBounds(GetMainDevice(), &available);
        return { static_cast<SInt16>(available.bottom - 53), static_cast<SInt16>(available.left + 16),
            static_cast<SInt16>(available.bottom - 29), static_cast<SInt16>(available.right - 8) };
    }

    TSMDocumentID fDocument = nullptr;
    // Grows over the whole test, so later checks name everything typed so far: after "ab" and then
    // "cd" it holds "abcd". A test that compares single passes has to clear it between them.
    std::u16string fTyped;
};

}

// Opens a context again and again with ever more allocations let through. Each failure has to be a
// returned memFullErr with its label reported and the output parameter left as it was; a success
// has to write a new context there.
TEST(BottomLineContextTest, AContextThatMemoryRunsOutForIsReportedAndNotHandedOut)
{
    constexpr std::size_t kMostAllocations = 50;
    int marker = 0;
    // The address of a local variable is a value that no context can have. Had the output started
    // as null, a failure that wrote null into it could not be told from one that wrote nothing.
    void* const untouched = &marker;
    SweepFailingAllocations("a context", kMostAllocations, [&](FailingRun& inRun) {
        void* context = untouched;
        bool threw = false;
        const OSErr err = inRun.During([&] {
            // An exception is caught inside the measured call and noted apart from the error. It
            // is turned into memFullErr, which by itself would look just like a failure that was
            // properly returned, so only the flag tells the two apart.
            try {
                return swmDoOpen(&context);
            } catch (...) {
                threw = true;
                return OSErr { memFullErr };
            }
        });
        EXPECT_FALSE(threw) << "after " << inRun.Allowed();
        if (err != noErr) {
            EXPECT_STREQ(inRun.LastLabel(), "swmDoOpen_MemFull") << "after " << inRun.Allowed();
            EXPECT_EQ(err, memFullErr) << "after " << inRun.Allowed();
            EXPECT_EQ(context, untouched) << "after " << inRun.Allowed();
            return false;
        }
        EXPECT_NE(context, untouched);
        // Only a context that was really handed out is closed; otherwise the address of the local
        // marker would be passed on to be closed as one.
        if (context != untouched)
            swmDoClose(context);
        return true;
    });
}

TEST_F(BottomLineWindowTest, TheWindowOpensAlongTheBottomOfTheScreenWithItsTextAreaAndPopUp)
{
    // Where this answers true the body is left at once, and the checks below run only where it
    // answers false. The context and its window belong to the process and outlive a test, so a
    // placement, font or text left by one test would otherwise change the starting state of the
    // next.
    if (RanInFreshProcess())
        return;
    // The window does not exist until an update needs it, so one has to come before the context
    // can be asked for its window. The second range is empty and marks the caret at offset 2,
    // after "ka".
    ASSERT_EQ(Update("ka", 0, RangeArray({ { 0, 2, kTSMHiliteRawText }, { 2, 2, 1 } })), noErr);
    const WindowRef window = Context().swmWindow;
    ASSERT_NE(window, nullptr);
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    EXPECT_EQ(windowClass, kUtilityWindowClass);
    WindowAttributes attributes = 0;
    GetWindowAttributes(window, &attributes);
    // All bits of the mask have to be set, and others may be set besides, which this comparison
    // does not look at. The next check names one attribute that has to be clear.
    EXPECT_EQ(attributes & 0x02000037u, 0x02000037u);
    EXPECT_EQ(attributes & kWindowHideOnFullScreenAttribute, 0u);
    SInt32 systemValue = 0;
    EXPECT_EQ(Gestalt('swex', &systemValue), noErr);
    EXPECT_EQ(systemValue, 1) << "the context says it exists";
    EXPECT_TRUE(IsWindowVisible(window));
    const Rect content = ContentOf(window);
    const Rect expected = DefaultContent();
    EXPECT_EQ(std::make_tuple(content.top, content.left, content.bottom, content.right),
        std::make_tuple(expected.top, expected.left, expected.bottom, expected.right));
    // The edit record's view is in window coordinates. In a content 24 pixels high it keeps a
    // margin of 2 above, below and on the left, and it ends 46 before the right edge to leave room
    // for the pop-up.
    const Rect text = (**Context().te).viewRect;
    const SInt16 width = static_cast<SInt16>(content.right - content.left);
    EXPECT_EQ(std::make_tuple(text.top, text.left, text.bottom, text.right),
        std::make_tuple(SInt16(2), SInt16(2), SInt16(22), SInt16(width - 46)));
    // The pop-up is a square of 22 pixels that ends 19 before the right edge and so begins at
    // width - 41. That is 5 pixels to the right of the text area's end at width - 46.
    const Rect popup = Context().popupBox;
    EXPECT_EQ(popup.right - popup.left, 22);
    EXPECT_EQ(popup.bottom - popup.top, 22);
    EXPECT_EQ(popup.right, width - 19);

    // Only the window's own minimum size is answered: at least 70 by 24, and no maximum.
    WindowRef other = nullptr;
    ASSERT_EQ(
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kDocumentBounds, &other), noErr);
    // Every question goes to the input window's target, while the direct object names the window
    // that is asked about. The third row asks there about another window, so the handler has to go
    // by the parameter and not by the target it was called on. A Point lists the vertical value
    // first: { 24, 70 } is 24 high and 70 wide.
    const struct {
        UInt32 kind;
        WindowRef asked;
        std::optional<Point> size;
    } limits[] = {
        { kEventWindowGetMinimumSize, window, Point { 24, 70 } },
        { kEventWindowGetMaximumSize, window, std::nullopt },
        { kEventWindowGetMinimumSize, other, std::nullopt },
    };
    for (const auto& l : limits) {
        EventRef limit = nullptr;
        CreateEvent(nullptr, kEventClassWindow, l.kind, 0, 0, &limit);
        SetEventParameter(limit, kEventParamDirectObject, typeWindowRef, sizeof(l.asked), &l.asked);
        // The status is noErr for the questions that get no size as well, so it cannot tell the
        // cases apart. Whether the dimensions parameter is in the event afterwards is what
        // decides.
        EXPECT_EQ(SendEventToEventTarget(limit, GetWindowEventTarget(window)), noErr);
        Point size {};
        const bool answered =
            GetEventParameter(limit, kEventParamDimensions, typeSkPoint, nullptr, sizeof(size), nullptr, &size)
            == noErr;
        EXPECT_EQ(answered, l.size.has_value()) << l.kind;
        if (answered && l.size) {
            EXPECT_EQ(std::make_pair(size.v, size.h), std::make_pair(l.size->v, l.size->h));
        }
        ReleaseEvent(limit);
    }
    DisposeWindow(other);

    // The default placement does not zoom; once the user resizes it, two zooms come back to the user's place.
    const auto zoom = [window] {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassWindow, kEventWindowZoom, 0, 0, &event);
        SendEventToEventTarget(event, GetWindowEventTarget(window));
        ReleaseEvent(event);
    };
    // Mode 1 stands for the default placement. Zooming from there has no other place to go to, so
    // neither the bounds nor the mode change.
    zoom();
    EXPECT_EQ(ContentOf(window).top, expected.top);
    EXPECT_EQ(Context().zoomMode, 1);
    MoveWindow(window, 40, 60, false);
    EXPECT_EQ(Context().zoomMode, 1) << "a move alone leaves the placement the default one";
    // The size is what turns the placement into the user's own. The bounds read right after it,
    // with the corner from the earlier move and 300 by 40 pixels, are what the second zoom has to
    // bring back.
    SizeWindow(window, 300, 40, true);
    const Rect user = ContentOf(window);
    zoom();
    EXPECT_EQ(ContentOf(window).left, expected.left);
    // Mode 2 is the zoomed state with a user's place remembered behind it. It shows the default
    // placement just as mode 1 does, but a further zoom leads back.
    EXPECT_EQ(Context().zoomMode, 2);
    zoom();
    const Rect back = ContentOf(window);
    EXPECT_EQ(std::make_tuple(back.top, back.left, back.bottom, back.right),
        std::make_tuple(user.top, user.left, user.bottom, user.right));
}

// Follows one word through the window in three updates: "nih" is all unconfirmed, "niho" confirms
// its first half, and "ho" is confirmed whole with -1.
TEST_F(BottomLineWindowTest, ConfirmedTextLeavesTheWindowAsTypedText)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("nih", 0, RangeArray({ { 0, 3, kTSMHiliteRawText }, { 3, 3, 1 } })), noErr);
    EXPECT_EQ(WindowText(), "nih");
    EXPECT_TRUE(fTyped.empty());
    // Confirming the first two bytes posts them and leaves the rest.
    ASSERT_EQ(Update("niho", 2, RangeArray({ { 0, 2, kTSMHiliteConvertedText }, { 2, 2, 1 } }),
                  RangeArray({ { 3, 3, 0 }, { 3, 4, 0 } })),
        noErr);
    // The update's pair of ranges, 3..3 and 3..4, inserts the fourth character at the end of
    // "nih", which makes "niho". The fix length of 2 then takes "ni" off the front, so exactly the
    // two halves turn up in the two places.
    EXPECT_EQ(fTyped, u"ni");
    EXPECT_EQ(WindowText(), "ho");
    ASSERT_EQ(Update("ho", -1), noErr);
    EXPECT_EQ(fTyped, u"niho");
    EXPECT_EQ(WindowText(), "");
    // With no text left there is nothing to highlight, and the kept ranges go with the text.
    // Ranges that stayed behind would describe offsets into a text that is no longer there.
    EXPECT_EQ(Context().hiliteArrayHandle, nullptr);
}

// A confirmed piece that cannot be posted for want of memory is lost, but it leaves the window all the same: the
// window never shows confirmed text as if it were still being typed. (The request's own descriptors may run out of
// memory too; the interface that an input method calls answers that as a memory error.)
TEST_F(BottomLineWindowTest, ConfirmedTextThatMemoryRunsOutForLeavesTheWindowAllTheSame)
{
    if (RanInFreshProcess())
        return;
    // An empty update makes the window and its edit record beforehand. The sweep then runs out of
    // memory only in the confirming itself and not in the opening of the window.
    ASSERT_EQ(Update("", 0), noErr);
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations("a confirming update", kMostAllocations, [&](FailingRun& inRun) {
        // Each pass starts with an empty window and nothing typed. A failed pass may leave "na"
        // behind, which would otherwise become the old text of the next one.
        TESetText("", 0, Context().te);
        fTyped.clear();
        ScopedDesc update;
        MakeUpdate(update, "kana", 2);
        ScopedDesc reply;
        // The update was built above, outside the measured call, so the allocations refused here
        // are those made while it is handled. A bad_alloc that comes out is accepted; the state of
        // the window afterwards is what counts.
        inRun.During([&] {
            try {
                doOrvelEvents(fDocument, &update, &reply);
            } catch (const std::bad_alloc&) {
            }
        });
        const std::string left = WindowText();
        // Of "kana" the first two bytes are confirmed. The window may hold the remaining "na", or
        // nothing if even that could not be kept, but "ka" or "kana" would show confirmed text as
        // still being typed.
        EXPECT_TRUE(left.empty() || left == "na") << left << " after " << inRun.Allowed();
        // Only a pass in which no allocation was refused has to deliver the confirmed piece. In
        // the others "ka" may be lost, so nothing is asked of fTyped.
        if (!inRun.Refused()) {
            EXPECT_EQ(fTyped, u"ka");
        }
    });
}

TEST_F(BottomLineWindowTest, TheWindowAnswersWhereItsTextIsAndWhetherItShows)
{
    if (RanInFreshProcess())
        return;
    const Point second = TypeAbcAndFindItsSecondCharacter();
    const Rect content = ContentOf(Context().swmWindow);
    EXPECT_TRUE(PtInRect(second, &content));
    // An offset past the text is refused, and a position is given all the same.
    ScopedDesc past;
    EXPECT_EQ(Ask('st2p', 'ofst', typeLongInteger, SInt32 { 9 }, past), -1800);
    // The value is dropped: this checks that the refused request still carries a position. An
    // input method that places its own window by the answer then has one in either case.
    Answer<Point>(past, 'gpos', kPointType);

    // A point in the text finds its offset inside the input area; one outside the window does not.
    ScopedDesc inside;
    // Two pixels up and one to the right of the answered place lands on the character "b" itself
    // and not on the edge between two characters, where rounding could choose either neighbour.
    const Point below { static_cast<SInt16>(second.v - 2), static_cast<SInt16>(second.h + 1) };
    EXPECT_EQ(Ask('p2st', 'cpos', kPointType, below, inside), noErr);
    EXPECT_EQ(Answer<SInt16>(inside, 'rgnc', typeShortInteger), 3);
    EXPECT_EQ(Answer<SInt32>(inside, 'ofst', typeLongInteger), 1);
    Answer<Boolean>(inside, 'klef', typeBoolean);
    ScopedDesc outside;
    EXPECT_EQ(Ask('p2st', 'cpos', kPointType, Point { 5, 5 }, outside), noErr);
    EXPECT_EQ(Answer<SInt16>(outside, 'rgnc', typeShortInteger), 1);

    // The update has left the window visible, so hiding comes first and both passes bring about a
    // real change. The answer and the window itself are compared, as a reply could merely repeat
    // the request.
    for (const Boolean show : { false, true }) {
        ScopedDesc shown;
        EXPECT_EQ(Ask('shiw', 'shiw', typeBoolean, show, shown), noErr);
        EXPECT_EQ(Answer<Boolean>(shown, 'shiw', typeBoolean), show);
        EXPECT_EQ(IsWindowVisible(Context().swmWindow), show);
    }
}

// Draws a converted clause, "abc", followed by a raw one, "def", with the caret at the end, and
// reads single pixels along the height of the underline.
TEST_F(BottomLineWindowTest, ConvertedTextIsUnderlinedToTwoPixelsShortOfItsEnd)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("abcdef", 0,
                  RangeArray({ { 0, 3, kTSMHiliteConvertedText }, { 3, 6, kTSMHiliteRawText }, { 6, 6, 1 } })),
        noErr);
    DrawWindow(Context(), nullptr);
    // Pixels are read from the current port in its own coordinates, and the edit record's points
    // are in those of the window. The window's port therefore has to be current before anything is
    // measured or read.
    SetPortWindowPort(Context().swmWindow);
    Rect line {};
    GetLineRect(0, &line, Context());
    constexpr SInt16 kUnderlineRise = 3;
    const auto v = static_cast<SInt16>(line.bottom - kUnderlineRise);
    // The clause ends where the character at offset 3 begins. With that at 40, the underline is
    // black at 37 and white at 38: the pixels 38 and 39 stay free, which keeps the underlines of
    // neighbouring clauses from running together.
    const SInt16 clauseEnd = TEGetPoint(3, Context().te).h;
    EXPECT_EQ(PortTest::ColorAt(TEGetPoint(1, Context().te).h, v), PortTest::kBlack);
    EXPECT_EQ(PortTest::ColorAt(clauseEnd - 3, v), PortTest::kBlack);
    EXPECT_EQ(PortTest::ColorAt(clauseEnd - 2, v), PortTest::kWhite);
}

TEST_F(BottomLineWindowTest, ACaretAtTheStartOfAWrappedLineStandsAtTheEndOfTheLineBefore)
{
    if (RanInFreshProcess())
        return;
    const std::string text = ManyWords();
    // The first update is there only to learn where the text breaks, since that depends on the
    // font and on the screen's width. The same text is then sent again with the caret exactly on
    // the break.
    ASSERT_EQ(Update(text, 0), noErr);
    const TEHandle te = Context().te;
    ASSERT_GT((**te).nLines, 1);
    const SInt16 second = (**te).lineStarts[1];
    ASSERT_EQ(Update(text, 0, RangeArray({ { second, second, 1 } })), noErr);
    DrawWindow(Context(), nullptr);
    SetPortWindowPort(Context().swmWindow);
    const Point lineStart = TEGetPoint(second, te);
    const Point firstLine = TEGetPoint(0, te);
    // Measures the first line without its closing space and steps one pixel back, as the caret
    // stands one pixel before its position. If the second line starts at offset 50, the first 49
    // bytes are measured.
    const auto endOfFirst =
        static_cast<SInt16>(firstLine.h + TextWidth(*(**te).hText, 0, static_cast<SInt16>(second - 1)) - 1);
    // The caret is drawn where the first line's last word ends, not at the second line's left edge.
    EXPECT_GT(lineStart.v, firstLine.v);
    EXPECT_EQ(Context().oldCursorBottom.h, endOfFirst);
    // One pixel left of the second line's start is where the caret would stand if the offset's own
    // position were used. The offset belongs to both lines' edges, and the drawing has to choose
    // the earlier one.
    EXPECT_NE(Context().oldCursorBottom.h, lineStart.h - 1);
}

TEST_F(BottomLineWindowTest, TheCaretIsDrawnAsALineBeforeItsCharacterAtTheEndAndInsideTheText)
{
    if (RanInFreshProcess())
        return;
    // Offset 3 is after the last character and 1 is between two of them. At the end no glyph
    // follows the caret, so the two places could be drawn by different rules.
    for (const SInt16 caret : { 3, 1 }) {
        ASSERT_EQ(Update("nih", 0, RangeArray({ { 0, 3, kTSMHiliteRawText }, { caret, caret, 1 } })), noErr);
        DrawWindow(Context(), nullptr);
        SetPortWindowPort(Context().swmWindow);
        const Point at = TEGetPoint(caret, Context().te);
        const auto column = static_cast<SInt16>(at.h - 1);
        FontInfo info {};
        // The caret is as high as the window's font, so the font has to be measured with the
        // window's port set. With at.v 20 and a font height of 15 the loop below goes from 2 to
        // 16, which is just 15 pixels.
        GetFontInfo(&info);
        // From 4 pixels above the line's bottom up through the font's height, and nowhere else in that column.
        for (SInt16 v = static_cast<SInt16>(at.v - 3 - (info.ascent + info.descent + info.leading)); v <= at.v - 4; ++v)
            EXPECT_EQ(PortTest::ColorAt(column, v), PortTest::kBlack) << caret << " " << v;
        // The caret's lowest pixel is at at.v - 4. Two pixels further down the same column has to
        // be white, or the line would reach below the characters.
        EXPECT_EQ(PortTest::ColorAt(column, at.v - 2), PortTest::kWhite) << caret;
    }
}

TEST_F(BottomLineWindowTest, RawTextOverTwoLinesIsUnderlinedInGrayUnderEachOfThemAsFarAsItGoes)
{
    if (RanInFreshProcess())
        return;
    const std::string text = ManyWords();
    ASSERT_EQ(Update(text, 0), noErr);
    // A window of a few lines shows the second one too.
    constexpr SInt16 kWidth = 300;
    constexpr SInt16 kHeight = 80;
    // The default window is one line high, which would leave the second line outside its port
    // where no pixel can be read. The new width breaks the text anew, so the line starts are read
    // only after this.
    SizeWindow(Context().swmWindow, kWidth, kHeight, true);
    const TEHandle te = Context().te;
    ASSERT_GT((**te).nLines, 2);
    const SInt16 second = (**te).lineStarts[1];
    // Ten characters on either side of the break make one range that has to be drawn in two
    // pieces: from its start to the end of the first line, and from the left edge of the second
    // line to its end.
    const auto start = static_cast<SInt16>(second - 10);
    const auto end = static_cast<SInt16>(second + 10);
    ASSERT_EQ(Update(text, 0, RangeArray({ { start, end, kTSMHiliteRawText }, { end, end, 1 } })), noErr);
    DrawWindow(Context(), nullptr);
    SetPortWindowPort(Context().swmWindow);
    // A gray line is every other pixel: of two neighbours, one is black and the other is not.
    const auto grayAt = [](SInt16 inH, SInt16 inV) {
        return (PortTest::ColorAt(inH, inV) == PortTest::kBlack)
            != (PortTest::ColorAt(inH + 1, inV) == PortTest::kBlack);
    };
    constexpr SInt16 kUnderlineRise = 3;
    Rect first {};
    Rect next {};
    GetLineRect(0, &first, Context());
    GetLineRect(1, &next, Context());
    const auto firstV = static_cast<SInt16>(first.bottom - kUnderlineRise);
    const auto nextV = static_cast<SInt16>(next.bottom - kUnderlineRise);
    const SInt16 startH = TEGetPoint(start, te).h;
    const SInt16 endH = TEGetPoint(end, te).h;
    EXPECT_FALSE(grayAt(static_cast<SInt16>(startH - 4), firstV));
    EXPECT_TRUE(grayAt(static_cast<SInt16>(startH + 1), firstV));
    // The first piece goes on to the right edge of the line's rectangle and does not stop where
    // the last word does. The second begins at its rectangle's left edge, without a gap.
    EXPECT_TRUE(grayAt(static_cast<SInt16>(first.right - 4), firstV));
    EXPECT_TRUE(grayAt(next.left, nextV));
    EXPECT_TRUE(grayAt(static_cast<SInt16>(endH - 4), nextV));
    // Beyond the range's end on the second line there is nothing, just as there is nothing 4
    // pixels before its start on the first. The two checks together bound the underline at both
    // ends.
    EXPECT_FALSE(grayAt(static_cast<SInt16>(endH + 2), nextV));
}

TEST_F(BottomLineWindowTest, APinRangeStartingAtMinusOneIsNoPinRangeAndTheCaretBecomesThePin)
{
    if (RanInFreshProcess())
        return;
    // An empty range with the caret's style at offset 2 gives the position that has to turn up as
    // the pin range when none is sent.
    const std::vector<UInt8> hilite = RangeArray({ { 0, 3, kTSMHiliteRawText }, { 2, 2, kTSMHiliteCaretPosition } });
    ASSERT_EQ(Update("nih", 0, hilite), noErr);
    // The third entry ends at 3 and still counts as no pin range, because the start alone decides.
    // Taken literally it would leave the pin at -1..3.
    const std::optional<TextRange> pins[] = { std::nullopt, TextRange { -1, -1, 0 }, TextRange { -1, 3, 0 } };
    for (const auto& pin : pins) {
        const std::string what = pin ? std::to_string(pin->fStart) + ".." + std::to_string(pin->fEnd) : "none";
        // Each pass begins from 0..0, a pin range that none of the cases can yield. Without this
        // the 2..2 of the pass before would still be there and hide an update that set nothing.
        Context().thePinRange = { 0, 0, 0 };
        ASSERT_EQ(Update("nih", 0, hilite, {}, pin), noErr) << what;
        EXPECT_EQ(std::make_pair(Context().thePinRange.fStart, Context().thePinRange.fEnd),
            std::make_pair(SInt32 { 2 }, SInt32 { 2 }))
            << what;
    }
}

TEST_F(BottomLineWindowTest, TextConfirmedWholeLeavesAHiddenWindowHiddenAndALoneRangeThatIsNoCaretChangesNothing)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("ab", 0, RangeArray({ { 0, 2, kTSMHiliteRawText }, { 2, 2, 1 } })), noErr);
    const WindowRef window = Context().swmWindow;
    ASSERT_TRUE(IsWindowVisible(window));
    // A single range that is not a caret neither draws nor replaces the kept ranges.
    ASSERT_EQ(Update("ab", 0, RangeArray({ { 0, 1, kTSMHiliteConvertedText } })), noErr);
    // The array with two ranges from the first update has to be the one that is still kept. Had
    // the lone range replaced it, the count would be 1 and the first style that of converted text.
    ASSERT_NE(Context().hiliteArrayHandle, nullptr);
    const auto* kept = reinterpret_cast<const TextRangeArray*>(*Context().hiliteArrayHandle);
    EXPECT_EQ(kept->fNumOfRanges, 2);
    EXPECT_EQ(kept->fRange[0].fHiliteStyle, kTSMHiliteRawText);

    ASSERT_EQ(Update("ab", -1), noErr);
    EXPECT_EQ(fTyped, u"ab");
    HideWindow(window);
    // Text confirmed as it comes never shows the window; text left unconfirmed does.
    ASSERT_EQ(Update("cd", 2), noErr);
    // A fix length equal to the text's length confirms everything, just as -1 does. The window is
    // emptied again within the same update, so there is nothing to show it for.
    EXPECT_EQ(fTyped, u"abcd");
    EXPECT_EQ(WindowText(), "");
    EXPECT_FALSE(IsWindowVisible(window));
    // The counterpart: one byte left unconfirmed has to bring the hidden window back, or the user
    // would be typing into something unseen.
    ASSERT_EQ(Update("e", 0), noErr);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(BottomLineWindowTest, UpdatesThatDoNotFitTheirDataAreRefusedWithTheWindowUnchanged)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("abc", 0), noErr);
    // Each row breaks one rule and keeps the others. A count of 5 comes with the bytes of one
    // range; 0..9 lies outside a text of three bytes; and the pair 0..1 and 0..7 wants seven bytes
    // of a new text that has four.
    const struct {
        const char* what;
        std::string text;
        SInt32 fix;
        std::optional<std::vector<UInt8>> hilite;
        std::optional<std::vector<UInt8>> update;
    } cases[] = {
        { "fix length past the text", "abc", 4, {}, {} },
        { "fix length below -1", "abc", -3, {}, {} },
        { "highlight count past its bytes", "abc", 0, RangeArray({ { 0, 1, 2 } }, 5), {} },
        { "a highlight range past the text", "abc", 0, RangeArray({ { 0, 9, 2 }, { 1, 1, 1 } }), {} },
        { "update count past its bytes", "abcd", 0, {}, RangeArray({ { 0, 1, 0 } }, 4) },
        { "a new range past the text", "abcd", 0, {}, RangeArray({ { 0, 1, 0 }, { 0, 7, 0 } }) },
    };
    for (const auto& c : cases) {
        // The checks have to come before any change: after each refusal the window still holds the
        // "abc" from before the loop, which is also the old text that the next row's update is
        // measured against.
        EXPECT_EQ(Update(c.text, c.fix, c.hilite, c.update), paramErr) << c.what;
        EXPECT_EQ(WindowText(), "abc") << c.what;
    }
    EXPECT_TRUE(fTyped.empty());
    // An odd last range has no partner and is ignored, whatever it holds.
    EXPECT_EQ(Update("abXc", 0, {}, RangeArray({ { 1, 2, 0 }, { 1, 3, 0 }, { 0, 99, 0 } })), noErr);
    // The pair 1..2 and 1..3 puts "bX" in the place of "b". The third range would reach far past
    // the text, but with no partner it is not looked at and does not make the update fail.
    EXPECT_EQ(WindowText(), "abXc");
}

TEST_F(BottomLineWindowTest, AStoredPlaceIsUsedOnlyWhenItIsWhole)
{
    if (RanInFreshProcess())
        return;
    const Rect available = [] {
        Rect bounds {};
        GetAvailableWindowPositioningBounds(GetMainDevice(), &bounds);
        return bounds;
    }();
    // A place well inside the main screen, 30 pixels high and 300 wide, that differs from the
    // default in every edge. It serves twice: spoiled in two ways as a bad place, and whole as the
    // good one.
    const Rect onScreen { static_cast<SInt16>(available.top + 100), static_cast<SInt16>(available.left + 100),
        static_cast<SInt16>(available.top + 130), static_cast<SInt16>(available.left + 400) };
    // A count of one with no rectangle after it is no place at all, and neither is an empty rectangle, nor one
    // that comes within a few pixels of the screens' edge.
    const Rect inverted { onScreen.bottom, onScreen.right, onScreen.top, onScreen.left };
    Rect screens {};
    // The gray region covers all screens together, so its right edge is the outer edge of the
    // desktop and not a border between two screens.
    GetRegionBounds(GetGrayRgn(), &screens);
    const Rect nearTheEdge { onScreen.top, onScreen.left, onScreen.bottom, static_cast<SInt16>(screens.right - 2) };
    for (const std::vector<UInt8>& bad :
        { BigEndianRects(1, {}), BigEndianRects(1, { inverted }), BigEndianRects(1, { nearTheEdge }) }) {
        // Every pass writes the same preference again, so each place takes the one before it. It
        // has to be written before the update, since the window looks for its place when it is
        // made.
        TBSetToolboxPreference(
            kKyPreferencesAnyHost, "Text Services Manager", 'nrct', 500, static_cast<UInt32>(bad.size()), bad.data());
        ASSERT_EQ(Update("a", 0), noErr);
        // Mode 1 says that the stored place was turned down and the default one used. The top edge
        // is compared as well, because the mode alone would not show where the window went.
        EXPECT_EQ(Context().zoomMode, 1);
        EXPECT_EQ(ContentOf(Context().swmWindow).top, DefaultContent().top);
        // The window and the edit record are disposed of and both fields cleared, so the next
        // update has to make them anew and reads the preference again. A field left set would name
        // something already gone.
        DisposeWindow(Context().swmWindow);
        Context().swmWindow = nullptr;
        TEDispose(Context().te);
        Context().te = nullptr;
    }

    const std::vector<UInt8> stored = BigEndianRects(1, { onScreen });
    TBSetToolboxPreference(
        kKyPreferencesAnyHost, "Text Services Manager", 'nrct', 500, static_cast<UInt32>(stored.size()), stored.data());
    ASSERT_EQ(Update("a", 0), noErr);
    // Mode 0 is a place of the user's own that was taken from the preferences. All four edges come
    // back exactly as they were stored, without being fitted to the screen.
    EXPECT_EQ(Context().zoomMode, 0);
    const Rect content = ContentOf(Context().swmWindow);
    EXPECT_EQ(std::make_tuple(content.top, content.left, content.bottom, content.right),
        std::make_tuple(onScreen.top, onScreen.left, onScreen.bottom, onScreen.right));
}

TEST_F(BottomLineWindowTest, EachScriptKeepsItsFontAndAMissingOneIsNotFound)
{
    if (RanInFreshProcess())
        return;
    SWMContextXRec& context = Context();
    SInt16 font = 0;
    // Script 40 has no entry yet, and each getter says so in its own way: an error for the font, a
    // length of zero for the text, and -2 at both ends for the pin range. The pin starts as 1..1
    // so that an untouched output would show.
    EXPECT_EQ(GetSWMFontID(context, 40, &font), resNotFound);
    EXPECT_EQ(GetSWMScriptTextLength(context, 40), 0);
    TextRange pin { 1, 1, 0 };
    GetSWMScriptTextPinRange(context, 40, &pin);
    EXPECT_EQ(std::make_pair(pin.fStart, pin.fEnd), std::make_pair(SInt32 { -2 }, SInt32 { -2 }));
    EXPECT_EQ(SetSWMFontID(context, 41, 7), noErr);
    EXPECT_EQ(SetSWMFontID(context, 42, 8), noErr);
    // Script 41 gets its second font after 42 was added, so its entry is no longer the last one.
    // The new value has to replace the old in place.
    EXPECT_EQ(SetSWMFontID(context, 41, 9), noErr);
    EXPECT_EQ(GetSWMFontID(context, 41, &font), noErr);
    EXPECT_EQ(font, 9);
    // Setting a font for a script that already has an entry must not add another, since a lookup
    // could then find the older one. The size is taken here and compared after the next change.
    const size_t size = context.swmFontIDTable.size();
    EXPECT_EQ(SetSWMFontID(context, 42, 3), noErr);
    EXPECT_EQ(context.swmFontIDTable.size(), size);
}

TEST_F(BottomLineWindowTest, AStartingFontIsTakenFromThePreferencesOnlyWhenItsNameIsWhole)
{
    if (RanInFreshProcess())
        return;
    // A name that no family has comes to a family number of its own, unlike the application font's.
    const std::vector<UInt8> whole { 4, 'Z', 'y', 'x', 'w' };
    SInt16 named = 0;
    // GetFNum takes a Pascal string: the first byte of the array, 4, is the length of the name
    // that follows. The same bytes can therefore serve as the stored preference.
    GetFNum(whole.data(), &named);
    Str255 applicationName {};
    // The application font is resolved to its name and from there to a family number. This gives
    // the number of the real family behind it, which is what the window's font is compared with at
    // the end.
    GetFontName(kApplicationFontFamily, applicationName);
    SInt16 application = 0;
    GetFNum(applicationName, &application);
    // If both numbers were the same, neither half of this test could tell which font had been
    // used.
    ASSERT_NE(named, application);
    // The item's number is the script code, so each script has a starting font of its own. It is
    // stored before the first update, because the font is looked up when the window is made.
    TBSetToolboxPreference(kKyPreferencesAnyHost, "Text Services Manager", 'STR ', smRoman,
        static_cast<UInt32>(whole.size()), whole.data());
    ASSERT_EQ(Update("a", 0), noErr);
    SInt16 font = 0;
    EXPECT_EQ(GetSWMFontID(Context(), smRoman, &font), noErr);
    EXPECT_EQ(font, named);

    // A length byte that promises more than the item holds is no name: the script's application font is used.
    std::vector<UInt8> cut = whole;
    // The length byte now promises 200 characters while four follow. Reading the name by its
    // length alone would run 195 bytes and more past the end of the item.
    cut[0] = 200;
    TBSetToolboxPreference(
        kKyPreferencesAnyHost, "Text Services Manager", 'STR ', smRoman, static_cast<UInt32>(cut.size()), cut.data());
    DisposeWindow(Context().swmWindow);
    Context().swmWindow = nullptr;
    TEDispose(Context().te);
    Context().te = nullptr;
    // The font found for Roman is kept in this table, so clearing the window alone would bring the
    // same font back from there. With a single blank entry left, the next update has to go to the
    // preferences again.
    Context().swmFontIDTable.assign(1, {});
    ASSERT_EQ(Update("a", 0), noErr);
    EXPECT_EQ(GetSWMFontID(Context(), smRoman, &font), noErr);
    EXPECT_EQ(font, application);
}

TEST_F(BottomLineWindowTest, EachScriptKeepsItsTextHiliteAndPinAcrossAChangeOfScript)
{
    if (RanInFreshProcess())
        return;
    // The caret is placed at 1, inside the text, so that the range kept for the script differs
    // from one that merely follows the text's end.
    const std::vector<UInt8> hilite = RangeArray({ { 0, 2, kTSMHiliteRawText }, { 1, 1, 1 } });
    ASSERT_EQ(Update("ka", 0, hilite), noErr);
    SWMContextXRec& context = Context();
    ASSERT_NE(context.hiliteArrayHandle, nullptr);
    const TextRange pin = context.thePinRange;

    // The key script is switched first and the window told of it afterwards; both steps are needed
    // each time. On the way out the window puts away the text, highlight and pin range of the old
    // script and takes up what the new one has kept.
    UseKeyScript(smJapanese);
    swmHandleScriptChange(smJapanese);
    EXPECT_EQ(WindowText(), "");
    EXPECT_EQ(context.hiliteArrayHandle, nullptr);
    // Nothing was ever kept for Japanese, so the window gets no text, no ranges and -2 as the
    // pin's start. The Roman pin range must not stay behind for the new script.
    EXPECT_EQ(context.thePinRange.fStart, -2);

    UseKeyScript(smRoman);
    swmHandleScriptChange(smRoman);
    EXPECT_EQ(WindowText(), "ka");
    ASSERT_NE(context.hiliteArrayHandle, nullptr);
    // The ranges are compared byte for byte with the array that was sent, count included. The
    // handle's own length is not looked at, only as many bytes as that array has.
    EXPECT_EQ(std::vector<UInt8>(*context.hiliteArrayHandle, *context.hiliteArrayHandle + hilite.size()), hilite);
    EXPECT_EQ(
        std::make_pair(context.thePinRange.fStart, context.thePinRange.fEnd), std::make_pair(pin.fStart, pin.fEnd));
}

// Text that cannot be kept for want of memory is lost, but the window is still emptied for the new script.
TEST_F(BottomLineWindowTest, AChangeOfScriptThatMemoryRunsOutForStillEmptiesTheWindow)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("ka", 0, RangeArray({ { 0, 2, kTSMHiliteRawText }, { 2, 2, 1 } })), noErr);
    SWMContextXRec& context = Context();
    constexpr std::size_t kMostAllocations = 50;
    SweepFailingAllocations("a change of script", kMostAllocations, [&](FailingRun& inRun) {
        // A pass may have ended in Japanese with the Roman text lost, so each one goes back to
        // Roman and sets the text afresh. The text comes last, because the change of script puts
        // its own kept text into the window.
        UseKeyScript(smRoman);
        swmHandleScriptChange(smRoman);
        TESetText("ka", 2, context.te);
        UseKeyScript(smJapanese);
        // Only the window's part of the change is short of memory; the key script is already
        // switched. The lambda answers whether an exception came out, since the caller of a script
        // change gets no status to look at.
        const bool threw = inRun.During([&] {
            try {
                swmHandleScriptChange(smJapanese);
                return false;
            } catch (...) {
                return true;
            }
        });
        EXPECT_FALSE(threw) << "after " << inRun.Allowed();
        EXPECT_EQ(WindowText(), "") << "after " << inRun.Allowed();
        EXPECT_EQ(context.sl.fScript, smJapanese) << "after " << inRun.Allowed();
        // With an allocation refused the text may be gone, and that is allowed. Whether it comes
        // back is asked only of a pass that had all the memory it wanted.
        if (inRun.Refused())
            return;
        // With memory enough the text comes back with its script.
        UseKeyScript(smRoman);
        swmHandleScriptChange(smRoman);
        EXPECT_EQ(WindowText(), "ka");
    });
}

namespace {

/// Changes the text-service language from Roman to Japanese with ever more allocations let through: after a failure
/// the language and the input window's script are both the old ones, after success both the new.
void SweepAChangeOfLanguage()
{
    ASSERT_NE(gSWMContext, nullptr);
    SWMContextXRec& context = *ContextOf(gSWMContext);
    // The language is asked of the script itself. A pair whose language does not belong to its
    // script is refused with paramErr, and then the change would fail for a reason that has
    // nothing to do with memory.
    const ScriptLanguageRecord roman { smRoman, static_cast<LangCode>(GetScriptVariable(smRoman, smScriptLang)) };
    const ScriptLanguageRecord japanese { smJapanese,
        static_cast<LangCode>(GetScriptVariable(smJapanese, smScriptLang)) };
    constexpr std::size_t kMostAllocations = 200;
    SweepFailingAllocations("a change of language", kMostAllocations, [&](FailingRun& inRun) {
        // Each pass has to begin in Roman, and the window's script is checked along with it.
        // Otherwise a pass that starts in Japanese would change nothing and count as a success.
        ASSERT_EQ(SetTextServiceLanguage(&roman), noErr);
        ASSERT_EQ(context.sl.fScript, smRoman);
        // The edit record exists only when the window works for a document without Unicode input.
        // With a text object there may be none, and the text is then left as it is.
        if (context.te != nullptr)
            TESetText("ka", 2, context.te);
        const OSStatus status = inRun.During([&] { return SetTextServiceLanguage(&japanese); });
        ScriptLanguageRecord now {};
        ASSERT_EQ(GetTextServiceLanguage(&now), noErr);
        // The status decides which script is expected, and the manager's language and the window's
        // script are both measured against it. A change that went halfway, with one moved and the
        // other not, fails in either case.
        const ScriptCode expected = status == noErr ? smJapanese : smRoman;
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
        EXPECT_EQ(now.fScript, expected) << "after " << inRun.Allowed();
        EXPECT_EQ(context.sl.fScript, expected) << "after " << inRun.Allowed();
    });
}

}

// A change of language that memory runs out for, to a script with an input method of its own, leaves the language
// and the window's script as they were.
TEST_F(BottomLineWindowTest, AChangeOfLanguageToAnInputMethodThatMemoryRunsOutForChangesNothing)
{
    if (RanInFreshProcess())
        return;
    const Component kana = RegisterFakeInputMethod(
        "Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", {}, kTextServiceFlag | langJapanese);
    // The input method is enabled before it is made the default for Japanese. With it in place,
    // the change of language has an input method to bring up as well as the window to switch, so
    // there are more points where memory can run out.
    ASSERT_EQ(EnableTextService(kana), noErr);
    ScriptLanguageRecord japanese { smJapanese, static_cast<LangCode>(GetScriptVariable(smJapanese, smScriptLang)) };
    ASSERT_EQ(SetDefaultInputMethod(kana, &japanese), noErr);
    ASSERT_EQ(Update("ka", 0, RangeArray({ { 0, 2, kTSMHiliteRawText }, { 2, 2, 1 } })), noErr);
    SweepAChangeOfLanguage();
}

TEST_F(BottomLineWindowTest, TheFontMenuIsNotRebuiltForTheSameScriptAndThePortsFontOnlyMovesTheMark)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("ka", 0), noErr);
    SWMContextXRec& context = Context();
    // Sends an event and releases it, so each of the helpers below makes a fresh event and nobody
    // has to clean up after them.
    const auto send = [&](EventRef inEvent, EventTargetRef inTarget) {
        const OSStatus status = SendEventToEventTarget(inEvent, inTarget);
        ReleaseEvent(inEvent);
        return status;
    };
    // Plays the opening of the pop-up without any mouse: the menu gets the same event that it
    // would get before it is shown, with itself as the direct object.
    const auto open = [&] {
        EventRef opening = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassMenu, kEventMenuOpening, 0, kEventAttributeNone, &opening), noErr);
        SetEventParameter(opening, kEventParamDirectObject, typeMenuRef, sizeof(MenuRef), &context.swmPopupMenu);
        return send(opening, GetMenuEventTarget(context.swmPopupMenu));
    };
    // Plays the end of a pop-up choice. The event says nothing of the item; the handler takes it
    // from swmLastTartetedMenuItem, which therefore has to be set before this is called.
    const auto hit = [&] {
        EventRef pressed = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, kEventAttributeNone, &pressed), noErr);
        return send(pressed, GetControlEventTarget(context.swmPopupArrow));
    };
    const ItemCount items = CountMenuItems(context.swmPopupMenu);
    ASSERT_GT(items, 0U);
    EXPECT_EQ(open(), noErr);
    const MenuItemIndex checked = context.swmPrevCheckedMenuItem;
    ASSERT_NE(checked, 0);
    // The second opening is for the same script. The item count and the checked item have to be
    // those of the first, as a rebuilt menu would lose its mark or gain its items twice.
    EXPECT_EQ(open(), noErr);
    EXPECT_EQ(CountMenuItems(context.swmPopupMenu), items);
    EXPECT_EQ(context.swmPrevCheckedMenuItem, checked);

    // A press with no item targeted is not the window's to handle.
    context.swmLastTartetedMenuItem = 0;
    EXPECT_EQ(hit(), eventNotHandledErr);

    // The window's own font, chosen from another item, changes no font and only moves the check mark.
    const SInt16 portFont = GetPortTextFont(GetWindowPort(context.swmWindow));
    MenuItemIndex same = 0;
    // Menu items count from 1, so 0 can stand for none found. The search wants an item other than
    // the checked one that leads to the same family, and it stops at the first.
    for (MenuItemIndex index = 1; index <= CountMenuItems(context.swmPopupMenu) && same == 0; ++index) {
        FMFontFamily family = 0;
        FMFontStyle style = 0;
        if (index != checked && GetFontFamilyFromMenuSelection(context.swmPopupMenu, index, &family, &style) == noErr
            && family == portFont)
            same = index;
    }
    // If the family has only the one item, that item is chosen again. The checks that follow hold
    // for it too, though the mark then does not move.
    if (same == 0)
        same = checked;
    context.swmLastTartetedMenuItem = same;
    EXPECT_EQ(hit(), noErr);
    EXPECT_EQ(GetPortTextFont(GetWindowPort(context.swmWindow)), portFont);
    // The port and the edit record each hold a font number, and the two have to agree, since text
    // is drawn with one and measured with the other.
    EXPECT_EQ((**context.te).txFont, portFont);
    EXPECT_EQ(context.swmPrevCheckedMenuItem, same);
    CharParameter mark = 0;
    GetItemMark(context.swmPopupMenu, same, &mark);
    EXPECT_NE(mark, 0);
}

TEST_F(BottomLineWindowTest, TheCloseBoxTypesTheWholeTextConfirmedOrNotAndHidesTheEmptiedWindow)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("nih", 0, RangeArray({ { 0, 3, kTSMHiliteRawText }, { 3, 3, 1 } })), noErr);
    const WindowRef window = Context().swmWindow;
    ASSERT_TRUE(IsWindowVisible(window));
    ASSERT_NE(Context().hiliteArrayHandle, nullptr);
    // Plays a click in the close box. The window is captured by value and named as the direct
    // object, so the same event can be sent a second time after the window was hidden.
    const auto closeBox = [window] {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &event);
        SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(window), &window);
        const OSStatus status = SendEventToEventTarget(event, GetWindowEventTarget(window));
        ReleaseEvent(event);
        return status;
    };
    EXPECT_EQ(closeBox(), noErr);
    // Three raw characters that were never confirmed are typed all the same. Closing must not
    // throw away what the user has entered, so it acts like an update with a fix length of -1.
    EXPECT_EQ(fTyped, u"nih");
    EXPECT_EQ(WindowText(), "");
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(Context().hiliteArrayHandle, nullptr);
    // The window is only hidden, and an empty one types nothing.
    ASSERT_EQ(Context().swmWindow, window);
    // The window is shown by hand only to be closed once more while it is empty. Had the first
    // close left any text, it would be typed twice and fTyped would grow.
    ShowWindow(window);
    EXPECT_EQ(closeBox(), noErr);
    EXPECT_EQ(fTyped, u"nih");
}

TEST_F(BottomLineWindowTest, ClosingForADocumentHidesTheWindowAndOnlyAFlushEmptiesIt)
{
    if (RanInFreshProcess())
        return;
    const std::vector<UInt8> hilite = RangeArray({ { 0, 2, kTSMHiliteRawText }, { 1, 1, 1 } });
    ASSERT_EQ(Update("ka", 0, hilite), noErr);
    SWMContextXRec& context = Context();
    ASSERT_EQ(context.sl.fScript, smRoman);
    // Without a flush the window is put out of sight and the document is marked as inactive, but
    // the text and its highlight stay where they are, ready for when the document is used again.
    utCloseSWMWindow(fDocument, false);
    EXPECT_FALSE(IsWindowVisible(context.swmWindow));
    EXPECT_FALSE(RecordOf(fDocument).iDocActiveP);
    EXPECT_EQ(WindowText(), "ka");
    ASSERT_NE(context.hiliteArrayHandle, nullptr);

    // With the text-service script moved on, a flush keeps the text for the window's script and throws away what
    // the current script had kept.
    ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
    // Gives the window a pin range that differs from both the caret at 1 and the older range
    // below, so it is plain later which of them was kept.
    context.thePinRange = { 0, 2, 0 };
    Handle older = nullptr;
    // Builds an entry for Japanese with a text, its length and a pin range, as if left from
    // earlier typing. The handles passed to the entry are not disposed of here; the flush below
    // has to get rid of the text.
    ASSERT_EQ(PtrToHand("xy", &older, 2), noErr);
    ASSERT_EQ(SetSWMScriptTextLength(context, smJapanese, 2), noErr);
    ASSERT_EQ(SetSWMScriptTextData(context, smJapanese, older), noErr);
    const TextRange olderPin { 0, 1, 0 };
    ASSERT_EQ(SetSWMScriptTextPinRange(context, smJapanese, &olderPin), noErr);
    // From here the key script is Japanese while the window's own script is still Roman, as
    // swmHandleScriptChange is not called. This is the state in which the flush has to choose the
    // right entry.
    UseKeyScript(smJapanese);
    utCloseSWMWindow(fDocument, true);
    EXPECT_FALSE(IsWindowVisible(context.swmWindow));
    EXPECT_EQ(WindowText(), "");
    EXPECT_EQ(context.hiliteArrayHandle, nullptr);
    EXPECT_EQ(context.thePinRange.fStart, kNoPinRange);

    const Handle kept = GetSWMScriptTextData(context, smRoman);
    ASSERT_NE(kept, nullptr);
    // "ka" has to be filed under Roman, the script it was typed in. Filed under the key script it
    // would come up again in the middle of Japanese input.
    EXPECT_EQ(std::string(*kept, static_cast<size_t>(GetSWMScriptTextLength(context, smRoman))), "ka");
    const Handle keptHilite = GetSWMScriptTextHiliteData(context, smRoman);
    ASSERT_NE(keptHilite, nullptr);
    EXPECT_EQ(std::vector<UInt8>(*keptHilite, *keptHilite + hilite.size()), hilite);
    TextRange pin {};
    GetSWMScriptTextPinRange(context, smRoman, &pin);
    EXPECT_EQ(std::make_pair(pin.fStart, pin.fEnd), std::make_pair(SInt32 { 0 }, SInt32 { 2 }));

    // The older "xy" is gone together with its length and its pin range. A null text with a length
    // of 2 left beside it would make a later reader run past nothing.
    EXPECT_EQ(GetSWMScriptTextData(context, smJapanese), nullptr);
    EXPECT_EQ(GetSWMScriptTextLength(context, smJapanese), 0);
    GetSWMScriptTextPinRange(context, smJapanese, &pin);
    EXPECT_EQ(std::make_pair(pin.fStart, pin.fEnd), std::make_pair(kNoPinRange, kNoPinRange));
}

TEST_F(BottomLineWindowTest, APointFindsItsOffsetOnlyOverTheWindowsTextAndAnOffsetOnlyInsideTheText)
{
    if (RanInFreshProcess())
        return;
    const Point second = TypeAbcAndFindItsSecondCharacter();
    const Rect content = ContentOf(Context().swmWindow);
    const SInt16 v = static_cast<SInt16>(second.v - 2);
    // The three places go from the text outwards. 60 pixels from the right edge is 14 inside the
    // text area, which ends at 46, and on the line's height, but beyond the last character: it
    // yields the end offset 3, yet the region of a point outside the input.
    const struct {
        const char* what;
        Point where;
        SInt16 region;
        SInt32 offset;
        bool leadingEdge;
    } points[] = {
        { "on the text", { v, static_cast<SInt16>(second.h + 1) }, 3, 1, true },
        { "in the window past the text's end", { v, static_cast<SInt16>(content.right - 60) }, 1, 3, false },
        { "outside the window", { static_cast<SInt16>(content.top - 40), content.left }, 1, 0, false },
    };
    for (const auto& p : points) {
        ScopedDesc reply;
        EXPECT_EQ(Ask('p2st', 'cpos', kPointType, p.where, reply), noErr) << p.what;
        EXPECT_EQ(Answer<SInt16>(reply, 'rgnc', typeShortInteger), p.region) << p.what;
        EXPECT_EQ(Answer<SInt32>(reply, 'ofst', typeLongInteger), p.offset) << p.what;
        Boolean leading = false;
        // The last column tells whether the leading edge parameter is in the reply at all, not
        // which value it has. It makes sense only for a point on a character, so the other two
        // places must leave it out.
        EXPECT_EQ(OvGetParamPtr(&reply, 'klef', typeBoolean, nullptr, &leading, sizeof(leading), nullptr) == noErr,
            p.leadingEdge)
            << p.what;
    }

    const TERec& te = **Context().te;
    // Offset 3 equals the length of "abc" and is still valid: it is the place behind the last
    // character, where the caret stands at the end. 4 is the first one too many, and -1 is refused
    // as well.
    const struct {
        SInt32 offset;
        OSErr result;
    } offsets[] = { { 0, noErr }, { 3, noErr }, { 4, -1800 }, { -1, -1800 } };
    for (const auto& o : offsets) {
        ScopedDesc reply;
        EXPECT_EQ(Ask('st2p', 'ofst', typeLongInteger, o.offset, reply), o.result) << o.offset;
        // The result is given twice, as the returned status and as a parameter of the reply, and
        // the two have to agree. The font's measures are there for refused offsets too.
        EXPECT_EQ(Answer<SInt16>(reply, 'errn', typeShortInteger), o.result) << o.offset;
        Answer<Point>(reply, 'gpos', kPointType);
        EXPECT_EQ(Answer<SInt32>(reply, 'ktxf', typeLongInteger), te.txFont) << o.offset;
        // The size is a whole number in the edit record and a Fixed in the reply, so it moves up
        // by 16 bits: 12 becomes 0x000C0000.
        EXPECT_EQ(Answer<Fixed>(reply, 'ktps', typeFixed), Fixed { te.txSize } << 16) << o.offset;
        EXPECT_EQ(Answer<SInt16>(reply, 'ktlh', typeShortInteger), te.lineHeight) << o.offset;
        EXPECT_EQ(Answer<SInt16>(reply, 'ktas', typeShortInteger), te.fontAscent) << o.offset;
    }
}

TEST_F(BottomLineWindowTest, AnInputMethodsTextInputRequestForAPositionGetsItsAnswerWhateverTheResult)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smRoman);
    const ComponentInstance instance = OpenComponent(method.GetComponent());
    ASSERT_NE(instance, nullptr);
    // SendTextInputEvent is given no document. The event names the instance, and this record is
    // what ties the instance to fDocument, so it has to be there before the first event is sent.
    ASSERT_EQ(SetComponentInstanceElemInfo(instance, method.GetComponent(), kRoman, TextServiceTextType::UnicodePrimary,
                  fDocument, kKeyboardInputMethodClass),
        noErr);
    ASSERT_EQ(Update("abc", 0), noErr);
    const TERec& te = **Context().te;
    const struct {
        SInt32 offset;
        OSStatus result;
    } offsets[] = { { 1, noErr }, { 4, -1800 }, { -1, -1800 } };
    for (const auto& o : offsets) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateTextInputEvent(kEventTextInputOffsetToPos, 0, &event), noErr);
        SetEventParameter(
            event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
        SetEventParameter(event, kEventParamTextInputSendTextOffset, typeLongInteger, sizeof(o.offset), &o.offset);
        // The refusal has to come back through the whole way from the input method's side, and
        // with the reply parameters still set on the event, although the status is an error.
        EXPECT_EQ(SendTextInputEvent(event), o.result) << o.offset;
        Point point {};
        EXPECT_EQ(GetEventParameter(
                      event, kEventParamTextInputReplyPoint, kPointType, nullptr, sizeof(point), nullptr, &point),
            noErr)
            << o.offset;
        // Reads one reply parameter and compares it, with the type of the expected value deciding
        // how many bytes are read. A caller therefore passes exactly the type that the parameter
        // is stored in, as with the SInt32 made from the font number.
        const auto reply = [&]<typename T>(EventParamName inName, EventParamType inType, T inExpected) {
            T value {};
            EXPECT_EQ(GetEventParameter(event, inName, inType, nullptr, sizeof(value), nullptr, &value), noErr)
                << o.offset;
            EXPECT_EQ(value, inExpected) << o.offset;
        };
        reply(kEventParamTextInputReplyFont, typeLongInteger, SInt32 { te.txFont });
        reply(kEventParamTextInputReplyPointSize, typeFixed, Fixed { te.txSize } << 16);
        reply(kEventParamTextInputReplyLineHeight, typeShortInteger, te.lineHeight);
        reply(kEventParamTextInputReplyLineAscent, typeShortInteger, te.fontAscent);
        reply(kEventParamTextInputReplyTextAngle, typeFixed, Fixed { 0x005A0000 });
        ReleaseEvent(event);
    }
    // The record is removed while the instance is still open, and only then is the component
    // closed, so no record is left that names a closed instance.
    RemoveComponentInstanceElem(instance);
    CloseComponent(instance);
}

TEST_F(BottomLineWindowTest, ARequestWithoutAContextOrItsParameterIsRefusedAndSaysWhy)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("abc", 0), noErr);
    // A request that lacks its required parameter.
    for (const OvEventID id : { 'p2st', 'st2p' }) {
        // A keyword that neither request knows stands where the point or the offset should be. The
        // value's type does not matter then, as the request already fails when it looks for its
        // own parameter.
        ScopedDesc reply;
        EXPECT_EQ(Ask(id, 'none', typeLongInteger, SInt32 { 0 }, reply), errOvDescNotFound);
        EXPECT_EQ(Answer<SInt16>(reply, 'errn', typeShortInteger), errOvDescNotFound);
    }
    // A document whose requests the window does not serve has no context.
    RecordOf(fDocument).iDocSWMContext = nullptr;
    ScopedDesc place;
    EXPECT_EQ(Ask('p2st', 'cpos', kPointType, Point { 5, 5 }, place), tsmDocNotActiveErr);
    EXPECT_EQ(Answer<SInt16>(place, 'errn', typeShortInteger), tsmDocNotActiveErr);
    // Even without a context the point gets a region, 1, the same as for a point outside the
    // window. An input method that reads only this answer then treats the point as not being in
    // its text.
    EXPECT_EQ(Answer<SInt16>(place, 'rgnc', typeShortInteger), 1);
    ScopedDesc position;
    EXPECT_EQ(Ask('st2p', 'ofst', typeLongInteger, SInt32 { 0 }, position), tsmDocNotActiveErr);
    EXPECT_EQ(Answer<SInt16>(position, 'errn', typeShortInteger), tsmDocNotActiveErr);
    ScopedDesc shown;
    EXPECT_EQ(Ask('shiw', 'shiw', typeBoolean, Boolean { true }, shown), tsmDocNotActiveErr);
    SInt16 error = 0;
    // Unlike the two position requests, the request to show the window gives its error only as the
    // returned status and puts none into the reply.
    EXPECT_NE(OvGetParamPtr(&shown, 'errn', typeShortInteger, nullptr, &error, sizeof(error), nullptr), noErr);
    // The document gets its context back, so that whatever ends the test finds it as SetUp had
    // left it.
    RecordOf(fDocument).iDocSWMContext = gSWMContext;
}

TEST_F(BottomLineWindowTest, AShowRequestLeavesAShownWindowAndOneTheApplicationUsesOnlyClearsItsFlag)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Update("ab", 0), noErr);
    SWMContextXRec& context = Context();
    // Each row gives the state before, the request, and the state after. In the third the window
    // is hidden and the application uses it: a request to show only clears the flag and the window
    // stays hidden. The last row is the same request without the flag, and there the window does
    // appear. In the fourth it is shown already, so nothing changes and the flag stays.
    const struct {
        bool visible;
        bool appUses;
        Boolean show;
        bool visibleAfter;
        bool appUsesAfter;
    } cases[] = {
        { true, false, true, true, false },
        { false, false, false, false, false },
        { false, true, true, false, false },
        { true, true, true, true, true },
        { false, false, true, true, false },
    };
    for (const auto& c : cases) {
        if (c.visible)
            ShowWindow(context.swmWindow);
        else
            HideWindow(context.swmWindow);
        context.appUsesInputWindowP = c.appUses;
        ScopedDesc reply;
        EXPECT_EQ(Ask('shiw', 'shiw', typeBoolean, c.show, reply), noErr);
        // The answer is the state that came of the request, not the request itself: the third row
        // asks for true and is told false.
        EXPECT_EQ(Answer<Boolean>(reply, 'shiw', typeBoolean), c.visibleAfter);
        EXPECT_EQ(IsWindowVisible(context.swmWindow), c.visibleAfter);
        EXPECT_EQ(context.appUsesInputWindowP, c.appUsesAfter);
    }
}

TEST_F(TextServicesTest, TheTextServiceLanguageIsCheckedAndAKeyboardLayoutIsNoInputMethod)
{
    ScriptLanguageRecord current {};
    EXPECT_EQ(GetTextServiceLanguage(&current), noErr);
    // Setting the language that is already current has to succeed and change nothing, which the
    // comparison after it confirms.
    EXPECT_EQ(SetTextServiceLanguage(&current), noErr);
    ScriptLanguageRecord after {};
    GetTextServiceLanguage(&after);
    EXPECT_EQ(std::make_pair(after.fScript, after.fLanguage), std::make_pair(current.fScript, current.fLanguage));
    // One more than the script's own language makes a pair that does not belong together. The
    // script is a valid one, so it is the combination that is refused.
    ScriptLanguageRecord wrong { smRoman, static_cast<LangCode>(GetScriptVariable(smRoman, smScriptLang) + 1) };
    EXPECT_EQ(SetTextServiceLanguage(&wrong), paramErr);
    ScriptLanguageRecord roman { smRoman, static_cast<LangCode>(GetScriptVariable(smRoman, smScriptLang)) };
    Component component = nullptr;
    // Roman has a default, but it is a keyboard layout. That gets an error of its own, and the
    // caller is not handed the layout as if it were an input method.
    EXPECT_EQ(GetDefaultInputMethod(&component, &roman), tsmDefaultIsNotInputMethodErr);
}

namespace {

/// A document that takes Unicode: the window keeps its text in a text object and the requests come as events.
class BottomLineTextObjectTest : public TextServicesTest {
protected:
    // The steps are those of the fixture for edit records; the document's property tag alone makes
    // the difference. It says that the document takes Unicode, and the window then works with
    // Context().ruvObj and not with an edit record.
    void SetUp() override
    {
        fDocument = NewDocument({ kTSMDocumentUnicodePropertyTag });
        ASSERT_EQ(UseInputWindow(fDocument, true), noErr);
        ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
            [this](EventRef inEvent) {
                fTyped += SentText(inEvent);
                return OSStatus { noErr };
            });
    }

    // Builds the update as an event and gives it directly to doTextInputEvents for the document.
    // The fix length and the ranges count bytes and not characters, so tests multiply by kBytes:
    // for "niho", 2 * kBytes confirms "ni". An empty highlight vector leaves the parameter out.
    OSStatus Update(std::u16string_view inText, SInt32 inFixBytes, std::vector<UInt8> inHilite)
    {
        EventRef event = nullptr;
        CreateEvent(
            nullptr, kEventClassTextInput, kEventTextInputUpdateActiveInputArea, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(kInputMethod),
            &kInputMethod);
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
            static_cast<UInt32>(inText.size() * sizeof(UniChar)), inText.data());
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(inFixBytes), &inFixBytes);
        if (!inHilite.empty())
            SetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray,
                static_cast<UInt32>(inHilite.size()), inHilite.data());
        const OSStatus status = doTextInputEvents(fDocument, event);
        ReleaseEvent(event);
        return status;
    }

    void TearDown() override
    {
        // The window lives as long as the process, but its text object keeps its runs inside byte streams, where
        // the leak checker cannot follow them: it goes with the test.
        if (gSWMContext == nullptr)
            return;
        // The text object is deleted before the drawing context that was made for it is released.
        // Both fields are then cleared, since the context outlives the test and must not name what
        // is gone.
        SWMContextXRec& context = Context();
        if (context.ruvObj != nullptr)
            RUVDeleteObject(context.ruvObj);
        context.ruvObj = nullptr;
        if (context.ruvDwContext != nullptr)
            DwContextRelease(context.ruvDwContext);
        context.ruvDwContext = nullptr;
    }

    SWMContextXRec& Context() { return *ContextOf(gSWMContext); }

    /// Leaves in the script's entry the highlight and pin range that an edit record's text kept there earlier.
    void KeepEditRecordsHiliteAndPin(ScriptCode inScript)
    {
        // The range and the pin made here differ from anything that the window itself holds. If
        // they turn up after the text was kept, they are leftovers that were not replaced.
        const std::vector<UInt8> older = RangeArray({ { 0, 1, kTSMHiliteConvertedText } });
        Handle hilite = nullptr;
        ASSERT_EQ(PtrToHand(older.data(), &hilite, static_cast<Size>(older.size())), noErr);
        ASSERT_EQ(SetSWMScriptTextHiliteData(Context(), inScript, hilite), noErr);
        const TextRange pin { 0, 1, 0 };
        ASSERT_EQ(SetSWMScriptTextPinRange(Context(), inScript, &pin), noErr);
    }

    /// The text object has no highlight or pin range of the window's, so none is kept with its text.
    void ExpectNoHiliteOrPinKept(ScriptCode inScript)
    {
        EXPECT_EQ(GetSWMScriptTextHiliteData(Context(), inScript), nullptr);
        TextRange pin {};
        GetSWMScriptTextPinRange(Context(), inScript, &pin);
        EXPECT_EQ(std::make_pair(pin.fStart, pin.fEnd), std::make_pair(kNoPinRange, kNoPinRange));
    }

    // The object hands its text out as bytes, so two of them make one UTF-16 unit.
    std::u16string ObjectText()
    {
        const std::vector<UInt8> bytes = TextObjectText(Context().ruvObj);
        return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t));
    }

    TSMDocumentID fDocument = nullptr;
    std::u16string fTyped;
};

// Events measure text in bytes while the text object counts UTF-16 units. A caret at 2 * kBytes in
// an update is therefore RUVOffset 2 in the object.
constexpr SInt32 kBytes = sizeof(UniChar);
/// How many pixels of its line's height a caret may lack at its ends.
constexpr int kCaretSlack = 2;

}

TEST_F(BottomLineTextObjectTest, AUnicodeDocumentsInputIsShownInATextObjectAndConfirmedTextIsTyped)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"nih", 0, RangeArray({ { 0, 3 * kBytes, kTSMHiliteRawText }, { 3 * kBytes, 3 * kBytes, 1 } })), noErr);
    ASSERT_NE(Context().ruvObj, nullptr);
    EXPECT_EQ(ObjectText(), u"nih");
    EXPECT_TRUE(IsWindowVisible(Context().swmWindow));
    EXPECT_TRUE(fTyped.empty());
    ASSERT_EQ(Update(u"niho", 2 * kBytes,
                  RangeArray({ { 2 * kBytes, 4 * kBytes, kTSMHiliteConvertedText }, { 4 * kBytes, 4 * kBytes, 1 } })),
        noErr);
    // The confirmed text is typed at once and leaves the window, whose inline text stays open: the next update
    // replaces it, caret and all.
    EXPECT_EQ(fTyped, u"ni");
    // The update puts the caret at byte 8 of "niho". Four bytes are confirmed and leave, so byte 4
    // of the remaining "ho" is left, which is offset 2 in the object. The ranges thus refer to the
    // whole text sent, not to the part that stays.
    EXPECT_EQ(ObjectText(), u"ho");
    const auto caret = [this] {
        RUVOffset start = 0, end = 0;
        RUVGetSelection(Context().ruvObj, &start, &end);
        return std::make_pair(start, end);
    };
    EXPECT_EQ(caret(), std::make_pair(RUVOffset { 2 }, RUVOffset { 2 }));
    ASSERT_EQ(Update(u"hon", 0, RangeArray({ { 0, 3 * kBytes, kTSMHiliteRawText }, { kBytes, kBytes, 1 } })), noErr);
    EXPECT_EQ(ObjectText(), u"hon");
    // The caret at one character in has moved from the end of the old text. It comes from the new
    // update's ranges, as nothing of the earlier selection is carried over.
    EXPECT_EQ(caret(), std::make_pair(RUVOffset { 1 }, RUVOffset { 1 }));
    ASSERT_EQ(Update(u"hon", -1, {}), noErr);
    EXPECT_EQ(fTyped, u"nihon");
    EXPECT_EQ(ObjectText(), u"");

    // The window draws the object's text; without one a request finds no window state to answer for.
    DrawWindow(Context(), nullptr);
    EXPECT_EQ(HandleTalvinShowHideInputWindow(nullptr, nullptr), tsmDocNotActiveErr);
}

TEST_F(BottomLineTextObjectTest, AChangeOfLanguageThatMemoryRunsOutForChangesNothing)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    SweepAChangeOfLanguage();
}

TEST_F(BottomLineTextObjectTest, ALegacyInputMethodsInterApplicationUpdateIsShownInTheTextObjectAndTyped)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smRoman);
    const ComponentInstance instance = OpenComponent(method.GetComponent());
    ASSERT_NE(instance, nullptr);
    // The instance is recorded as a legacy one while the document takes Unicode. This mismatch is
    // the point of the test: the text has to be converted on its way between the two.
    ASSERT_EQ(SetComponentInstanceElemInfo(instance, method.GetComponent(), kRoman, TextServiceTextType::Legacy,
                  fDocument, kKeyboardInputMethodClass),
        noErr);
    // The input method sends legacy text, which the window takes in Unicode as the document does.
    const auto update = [&](SInt32 inFixLength, const std::vector<UInt8>& inHilite) {
        ScopedDesc request, reply;
        EXPECT_EQ(CreateOrvelEvent(fDocument, 'updt', &request), noErr);
        OvPutParamPtr(&request, 'srvi', typeComponentInstance, &instance, sizeof(instance));
        // Four bytes in the Roman script's encoding, where 0x8E is the e with an acute accent. In
        // the object it has to be the single unit U+00E9. The ranges that go with it count these
        // legacy bytes, so the caret at 4 is at the end.
        OvPutParamPtr(&request, 'kdat', typeChar, "caf\x8E", 4);
        OvPutParamPtr(&request, 'fixl', typeLongInteger, &inFixLength, sizeof(inFixLength));
        if (!inHilite.empty())
            OvPutParamPtr(&request, 'hrng', typeTextRangeArray, inHilite.data(), static_cast<Size>(inHilite.size()));
        // The request goes the way an input method sends it and waits for the reply, so by the
        // time the status comes back the window has taken the text and can be looked at.
        return SendOvFromTSMComponent(
            &request, &reply, kOvWaitReply, kOvNormalPriority, kOvDefaultTimeout, nullptr, nullptr);
    };
    EXPECT_EQ(update(0, RangeArray({ { 0, 4, kTSMHiliteRawText }, { 4, 4, kTSMHiliteCaretPosition } })), noErr);
    ASSERT_NE(Context().ruvObj, nullptr);
    EXPECT_EQ(ObjectText(), u"caf\u00E9");
    EXPECT_TRUE(IsWindowVisible(Context().swmWindow));
    EXPECT_TRUE(fTyped.empty());
    // The same text is sent again with -1, which confirms all of it. It has to come out converted
    // just once, and the window has to be empty afterwards.
    EXPECT_EQ(update(-1, {}), noErr);
    EXPECT_EQ(fTyped, u"caf\u00E9");
    EXPECT_EQ(ObjectText(), u"");
    RemoveComponentInstanceElem(instance);
    CloseComponent(instance);
}

TEST_F(BottomLineTextObjectTest, TheDocumentStaysActiveWhenTheWindowMakesItsTextObject)
{
    if (RanInFreshProcess())
        return;
    // Checked before the update as well, so that a failure further down can only come from the
    // making of the text object.
    ASSERT_EQ(TSMGetActiveDocument(), fDocument);
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    ASSERT_NE(Context().ruvObj, nullptr);
    EXPECT_EQ(TSMGetActiveDocument(), fDocument);
    EXPECT_EQ(ObjectText(), u"ka");
    // The window's object still answers the updates that follow, and the confirmed text reaches the document.
    ASSERT_EQ(Update(u"kan", -1, {}), noErr);
    EXPECT_EQ(fTyped, u"kan");
    EXPECT_EQ(ObjectText(), u"");
    EXPECT_EQ(TSMGetActiveDocument(), fDocument);
}

TEST_F(BottomLineTextObjectTest, TheWindowsTextObjectLeavesTheTypingDocumentsInputMethodsAlone)
{
    if (RanInFreshProcess())
        return;
    // As in the front application, where activating a document activates its services.
    SetTSMContextActiveState(true);
    // A document's activation reaches its services only when the application counts as active and
    // frontmost, so both states are set before the document is activated again.
    SetTSMSimulatedFrontMostState(true);
    ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
    TestTextService service(kInkInputMethodClass, smRoman);
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenTextService(fDocument, service.GetComponent(), &instance), noErr);
    // One activation has to be on record before the update. This shows that requests do reach the
    // service, without which the zeros further down would prove nothing. The list is then cleared
    // to count from the update on.
    ASSERT_EQ(std::ranges::count(service.fRequests, kCMActivateTextService), 1);
    service.fRequests.clear();
    // The first update makes the window's text object; the service that sent it goes on typing undisturbed.
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    ASSERT_NE(Context().ruvObj, nullptr);
    // Both counts have to be zero. If making the object switched documents for a moment and back
    // again, the active document would be the right one afterwards, but the service would have
    // been stopped and started in the middle of its typing.
    EXPECT_EQ(std::ranges::count(service.fRequests, kCMDeactivateTextService), 0);
    EXPECT_EQ(std::ranges::count(service.fRequests, kCMActivateTextService), 0);
    EXPECT_EQ(TSMGetActiveDocument(), fDocument);
    EXPECT_TRUE(IsWindowVisible(Context().swmWindow));
    EXPECT_EQ(ObjectText(), u"ka");
    ASSERT_EQ(Update(u"kan", -1, {}), noErr);
    EXPECT_EQ(fTyped, u"kan");
    EXPECT_EQ(CloseTextService(fDocument, instance), noErr);
}

TEST_F(BottomLineTextObjectTest, TheInputMethodsCaretIsDrawnAsALineWhereTheUpdatePutsIt)
{
    if (RanInFreshProcess())
        return;
    struct Case {
        const char* what;
        std::u16string_view text;
        SInt32 caret;
    };
    const Case cases[] = {
        { "at the end", u"nih", 3 },
        { "inside the text", u"nihon", 2 },
    };
    for (const Case& c : cases) {
        const auto length = static_cast<SInt32>(c.text.size());
        ASSERT_EQ(
            Update(c.text, 0,
                RangeArray({ { 0, length * kBytes, kTSMHiliteRawText }, { c.caret * kBytes, c.caret * kBytes, 1 } })),
            noErr)
            << c.what;
        const RUVObject object = Context().ruvObj;
        RUVOffset start = 0, end = 0;
        RUVGetSelection(object, &start, &end);
        EXPECT_EQ(start, static_cast<RUVOffset>(c.caret)) << c.what;
        EXPECT_EQ(end, static_cast<RUVOffset>(c.caret)) << c.what;
        Point at {};
        // The point is the top of the line at that character. The columns are scanned from there
        // downwards, unlike with TEGetPoint, whose points lie at the line's bottom.
        ASSERT_EQ(RUVOffsetToPoint(object, static_cast<RUVOffset>(c.caret), &at), noErr);
        Fixed width = 0, height = 0;
        ASSERT_EQ(RUVGetLineMetrics(object, 0, &width, &height), noErr);
        // The caret is the one column that is black from the top of its line to the bottom; no glyph is.
        const auto carets = [&] {
            SetPortWindowPort(Context().swmWindow);
            const Rect frame = GetTERect(Context().swmWindow);
            std::vector<int> found;
            for (int h = frame.left; h < frame.right; ++h) {
                int black = 0;
                for (int v = at.v; v < at.v + FixRound(height); ++v)
                    black += PortTest::ColorAt(h, v) == PortTest::kBlack ? 1 : 0;
                if (black >= FixRound(height) - kCaretSlack)
                    found.push_back(h);
            }
            return found;
        };
        // Shown by the update itself, where the last one's caret is gone, and again by the window's drawing.
        EXPECT_EQ(carets(), std::vector<int> { at.h }) << c.what;
        // The caret may be drawn once by the update and once more by this, and it has to end up
        // visible. Were it drawn by inverting, a second drawing without erasing would make it
        // vanish.
        DrawWindow(Context(), nullptr);
        EXPECT_EQ(carets(), std::vector<int> { at.h }) << c.what;
    }
    // Once all is confirmed the window holds no text and draws no caret.
    ASSERT_EQ(Update(u"nihon", -1, {}), noErr);
    EXPECT_TRUE(ObjectText().empty());
}

TEST_F(BottomLineTextObjectTest, AfterAResizeAWrappedTextIsDrawnWithOneCaretOnTheLineTheUpdatePutsIt)
{
    if (RanInFreshProcess())
        return;
    // Made with the window's first size, then given a text area 80 pixels wide and 36 high: two lines of this text.
    constexpr SInt16 kWidth = 126;
    constexpr SInt16 kHeight = 40;
    const std::u16string_view text = u"nihongo no nyuuryoku";
    const auto length = static_cast<SInt32>(text.size());
    // The text is sent without a caret range, in the window's first size, so that the object has
    // laid it out once before the resize asks for a new layout.
    ASSERT_EQ(Update(text, 0, RangeArray({ { 0, length * kBytes, kTSMHiliteRawText } })), noErr);
    SizeWindow(Context().swmWindow, kWidth, kHeight, true);
    const RUVObject object = Context().ruvObj;
    ItemCount lines = 0;
    ASSERT_EQ(RUVGetLineCount(object, &lines), noErr);
    // The scan below knows just two tops, one for each line, so a text that broke into one or
    // three lines would make it read the wrong rows.
    ASSERT_EQ(lines, 2U);
    Point first {};
    ASSERT_EQ(RUVOffsetToPoint(object, 0, &first), noErr);
    Fixed width = 0, height = 0;
    ASSERT_EQ(RUVGetLineMetrics(object, 0, &width, &height), noErr);
    const auto lineHeight = static_cast<int>(FixRound(height));
    const int tops[] = { first.v, first.v + lineHeight };
    // The columns of the text area that are black over the line's whole height, and how many black pixels lie
    // on the line outside them.
    struct Line {
        std::vector<int> carets;
        int glyphPixels = 0;
    };
    // Sorts the columns of one line: an almost full one counts as a caret, and the pixels of all
    // others are added up as glyphs. A line whose text was wiped out shows up as a sum of zero.
    const auto lineAt = [&](int inTop) {
        SetPortWindowPort(Context().swmWindow);
        const Rect frame = GetTERect(Context().swmWindow);
        Line found;
        for (int h = frame.left; h < frame.right; ++h) {
            int black = 0;
            for (int v = inTop; v < inTop + lineHeight; ++v)
                black += PortTest::ColorAt(h, v) == PortTest::kBlack ? 1 : 0;
            if (black >= lineHeight - kCaretSlack)
                found.carets.push_back(h);
            else
                found.glyphPixels += black;
        }
        return found;
    };
    // On the second line, back on the first, and at the end: each update leaves one caret, and both lines' text.
    for (const SInt32 caret : { length - 2, 2, length }) {
        // The text has 20 characters, so the carets come at 18, 2 and 20. The jump from the second
        // line to the first and back means that each update has to erase a caret on the line that
        // it does not draw one on.
        ASSERT_EQ(Update(text, 0,
                      RangeArray({ { 0, length * kBytes, kTSMHiliteRawText }, { caret * kBytes, caret * kBytes, 1 } })),
            noErr)
            << caret;
        Point at {};
        ASSERT_EQ(RUVOffsetToPoint(object, static_cast<RUVOffset>(caret), &at), noErr);
        const int line = at.v == tops[0] ? 0 : 1;
        // The line was chosen by comparing with the first top only. This makes sure that the other
        // choice really is the second line's top and not some height between the two.
        ASSERT_EQ(at.v, tops[line]) << caret;
        const Line withCaret = lineAt(tops[line]);
        const Line other = lineAt(tops[1 - line]);
        EXPECT_EQ(withCaret.carets, std::vector<int> { at.h }) << caret;
        EXPECT_EQ(other.carets, std::vector<int> {}) << caret;
        // Both lines must still show their text. A redraw that erased the whole area to get rid of
        // the old caret and then drew only the caret's line would pass the checks above.
        EXPECT_GT(withCaret.glyphPixels, 0) << caret;
        EXPECT_GT(other.glyphPixels, 0) << caret;
    }
}

TEST_F(BottomLineTextObjectTest, ResizingTheWindowResizesItsTextObject)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    ASSERT_NE(Context().ruvObj, nullptr);
    constexpr SInt16 kWidth = 300;
    constexpr SInt16 kHeight = 40;
    SizeWindow(Context().swmWindow, kWidth, kHeight, true);
    Rect view {};
    RUVGetViewRect(Context().ruvObj, &view);
    // With 300 by 40 the view runs from 2 to 254 across and from 2 to 38 down, by the same margins
    // that the edit record has.
    EXPECT_EQ(std::make_tuple(view.top, view.left, view.bottom, view.right),
        std::make_tuple(SInt16(2), SInt16(2), SInt16(kHeight - 2), SInt16(kWidth - 46)));
    PxRect frame {};
    ASSERT_EQ(RUVGetPxRect(Context().ruvObj, kRUVFrameRectKey, &frame), noErr);
    // The frame that the object lays its lines out in is kept beside the view and has to follow
    // it: 252 wide and 36 high. With only the view changed, text would still wrap at the old
    // width.
    EXPECT_EQ(frame.size.width, kWidth - 48);
    EXPECT_EQ(frame.size.height, kHeight - 4);
}

TEST_F(BottomLineTextObjectTest, AResizeWhileAnotherModesDocumentIsActiveResizesTheTextObjectToo)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    ASSERT_NE(Context().ruvObj, nullptr);
    // A document without Unicode input takes over the window, which the user resizes meanwhile.
    const TSMDocumentID other = NewDocument({ kTextServiceDocumentInterfaceType });
    // The second document works with the edit record, so while it is active the text object is not
    // the one in use. The resize comes just then and still has to reach the object.
    ASSERT_EQ(UseInputWindow(other, true), noErr);
    ASSERT_EQ(ActivateTSMDocument(other), noErr);
    constexpr SInt16 kWidth = 126;
    constexpr SInt16 kHeight = 40;
    SizeWindow(Context().swmWindow, kWidth, kHeight, true);
    ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
    // Back in the Unicode document, a text too long for one line of the new width wraps onto two.
    const std::u16string_view text = u"nihongo no nyuuryoku";
    const auto length = static_cast<SInt32>(text.size());
    ASSERT_EQ(Update(text, 0, RangeArray({ { 0, length * kBytes, kTSMHiliteRawText } })), noErr);
    Rect view {};
    RUVGetViewRect(Context().ruvObj, &view);
    // Two results are checked, as each could go wrong alone: the view says that the new size, 2 to
    // 80 across, has arrived, and the line count says that the text is laid out by it.
    EXPECT_EQ(std::make_tuple(view.top, view.left, view.bottom, view.right),
        std::make_tuple(SInt16(2), SInt16(2), SInt16(kHeight - 2), SInt16(kWidth - 46)));
    ItemCount lines = 0;
    ASSERT_EQ(RUVGetLineCount(Context().ruvObj, &lines), noErr);
    EXPECT_EQ(lines, 2U);
}

TEST_F(BottomLineTextObjectTest, AFontPickedFromThePopUpIsTheFontOfTheWholeText)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    SWMContextXRec& context = Context();
    ASSERT_NE(context.ruvObj, nullptr);
    // Fills the menu for the window's script, as opening the pop-up would, so that there are items
    // to search. The search then takes the first item whose family differs from the port's font.
    SyncFontMenuForScript(context, context.sl.fScript);
    // The first family of the menu that is not the window's font.
    const SInt16 portFont = GetPortTextFont(GetWindowPort(context.swmWindow));
    MenuItemIndex item = 0;
    FMFontFamily family = 0;
    FMFontStyle style = 0;
    for (MenuItemIndex index = 1; index <= CountMenuItems(context.swmPopupMenu) && item == 0; ++index) {
        if (GetFontFamilyFromMenuSelection(context.swmPopupMenu, index, &family, &style) == noErr && family != portFont)
            item = index;
    }
    ASSERT_NE(item, 0);
    // The item is set by hand, as tracking the menu would have done, and the hit that follows
    // makes the window act on it.
    context.swmLastTartetedMenuItem = item;
    EventRef hit = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, kEventAttributeNone, &hit), noErr);
    EXPECT_EQ(SendEventToEventTarget(hit, GetControlEventTarget(context.swmPopupArrow)), noErr);
    ReleaseEvent(hit);

    // The attributes are asked of the selection, so all of the text is selected first. With the
    // caret alone selected, the answer would say nothing of the characters typed before the font
    // was picked.
    ASSERT_EQ(RUVSetSelection(context.ruvObj, 0, kRUVEndOffset), noErr);
    RUVTypeAttributes font {};
    font.tag = kRUVFontAttribute;
    font.size = sizeof(SInt16);
    RUVContinuousFlags continuous = 0;
    ASSERT_EQ(RUVGetContinuousTypeAttributes(context.ruvObj, &continuous, 1, &font), noErr);
    // The flag says that one font runs through the whole selection. Without it the value read next
    // would be the font of a part of the text only.
    EXPECT_NE(continuous & kRUVFontContinuousMask, 0U);
    EXPECT_EQ(static_cast<SInt16>(font.data.dataValue), family);
}

TEST_F(BottomLineTextObjectTest, AnInlineSessionAcrossScriptsIsKeptUnderTheScriptItTypesIn)
{
    if (RanInFreshProcess())
        return;
    const ScriptCode script = smJapanese;
    UseKeyScript(script);
    TestTextService method(kKeyboardInputMethodClass, script, { script, smUnicodeScript });
    method.Enable();
    // The input method is opened for the document in Japanese, so that it has an instance with a
    // record in the table. The test changes that record further down.
    ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(fDocument, script, true), noErr);
    // The first update makes the window's text object.
    ASSERT_EQ(
        Update(u"k", 0, RangeArray({ { 0, 1 * kBytes, kTSMHiliteRawText }, { 1 * kBytes, 1 * kBytes, 1 } })), noErr);
    const DefaultIMInstanceElem* opened = FindDefIMInstanceElem(fDocument, script, kKeyboardInputMethodClass);
    ASSERT_TRUE(opened != nullptr && opened->openedDefIMCInstance != nullptr);
    // The session began in a mode of another script and now types in the current one.
    const ComponentInstance instance = opened->openedDefIMCInstance;
    ComponentInstanceXElem* element = FindComponentInstanceElem(instance);
    ASSERT_NE(element, nullptr);
    // Puts the record into the state of a session that began in Roman and now types in Japanese:
    // the last mode's script and the instance's script differ. The update that follows has to note
    // the script in use now, not the one the session began in.
    element->compIsVistraEnabled = false;
    element->inlineSessionNeedsPrefsCleanup = true;
    element->lastInputModeScript = smRoman;
    element->compInstanceSLRec.fScript = script;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    EXPECT_EQ(Context().mixedInputModeSessionScript, script);
    // The update may have grown the instance table.
    element = FindComponentInstanceElem(instance);
    // The record was looked up again because a pointer from before the update may point into the
    // table's old storage. The two flags are then put back before the input methods are closed.
    ASSERT_NE(element, nullptr);
    element->inlineSessionNeedsPrefsCleanup = false;
    element->compIsVistraEnabled = true;
    utCloseAllIMForDoc(fDocument);
}

TEST_F(BottomLineTextObjectTest, AFlushingCloseKeepsTheObjectsTextForItsScriptAndEmptiesTheWindow)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    SWMContextXRec& context = Context();
    ASSERT_EQ(context.sl.fScript, smRoman);
    // Roman already has ranges and a pin from an edit record's text. When the object's text is
    // filed there, they have to go, since they would describe offsets in a text that is no longer
    // kept.
    KeepEditRecordsHiliteAndPin(smRoman);

    // The text-service script has moved on, so the text is kept for the script that it was typed in.
    UseKeyScript(smJapanese);
    utCloseSWMWindow(fDocument, true);
    EXPECT_FALSE(IsWindowVisible(context.swmWindow));
    EXPECT_EQ(ObjectText(), u"");
    const Handle kept = GetSWMScriptTextData(context, smRoman);
    ASSERT_NE(kept, nullptr);
    // The kept length is in bytes, so "ka" is 4 and is divided by kBytes to get the two units to
    // compare.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*kept),
                  static_cast<size_t>(GetSWMScriptTextLength(context, smRoman) / kBytes)),
        u"ka");
    ExpectNoHiliteOrPinKept(smRoman);
}

TEST_F(BottomLineTextObjectTest, TextKeptAcrossAChangeOfScriptTakesTheWindowsHiliteAndPinRange)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText }, { 2 * kBytes, 2 * kBytes, 1 } })), noErr);
    SWMContextXRec& context = Context();
    KeepEditRecordsHiliteAndPin(smRoman);

    UseKeyScript(smJapanese);
    swmHandleScriptChange(smJapanese);
    // The same rule as for a flush, reached by the other way: a change of script files the
    // object's text under the script being left, again with its length in bytes.
    EXPECT_EQ(GetSWMScriptTextLength(context, smRoman), 2 * kBytes);
    ExpectNoHiliteOrPinKept(smRoman);
}

TEST_F(BottomLineTextObjectTest, ConfirmedTextKeysCarryItsLegacyFormAndTextWithoutOneIsReportedAndTypedWithNone)
{
    if (RanInFreshProcess())
        return;
    // The keyboard event that comes with the text carries its legacy form, and none when it has none: a
    // placeholder would be typed by whatever takes the key's characters.
    std::vector<std::string> keyTexts;
    // This handler is added after the one from SetUp on the same target and so runs before it. It
    // only notes what the key event carries and returns eventNotHandledErr, which lets the event
    // go on to the first handler and into fTyped.
    InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
        [&keyTexts](EventRef inEvent) {
            EventRef key = nullptr;
            GetEventParameter(
                inEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(key), nullptr, &key);
            UInt32 count = 0;
            std::string codes;
            // The first call has no buffer and yields the number of bytes, the second fills a
            // string of that size. A key without a legacy form leaves the string empty, and it is
            // still added to the list, so every confirmed text has one entry.
            if (key != nullptr && GetKeyboardEventKivCharCodes(key, 0, &count, nullptr) == noErr) {
                codes.resize(count);
                GetKeyboardEventKivCharCodes(key, count, &count, codes.data());
            }
            keyTexts.push_back(codes);
            return OSStatus { eventNotHandledErr };
        });
    ASSERT_EQ(Update(u"ka", -1, {}), noErr);
    EXPECT_EQ(fTyped, u"ka");
    ASSERT_EQ(Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText } })), noErr);
    // The log starts after "ka" was confirmed, so a report found in it belongs to the characters
    // that follow.
    const ReportLog log;
    // Characters that the Roman script's encoding lacks.
    ASSERT_EQ(Update(u"\u6F22\u5B57", -1, {}), noErr);
    EXPECT_EQ(fTyped, u"ka\u6F22\u5B57");
    EXPECT_TRUE(log.HasLabel("TSMPostText_CantConvert"));
    // Two events in order: the first with its legacy form, the second with none. The Unicode text
    // arrived in both cases, as fTyped shows, so only the key's own characters are missing.
    EXPECT_EQ(keyTexts, (std::vector<std::string> { "ka", "" }));
}

TEST_F(BottomLineTextObjectTest, TheWindowsTextObjectAnswersWhereItsTextIsAndTheWindowWhetherItShows)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"nih", 0, RangeArray({ { 0, 3 * kBytes, kTSMHiliteRawText }, { 3 * kBytes, 3 * kBytes, 1 } })), noErr);
    const WindowRef window = Context().swmWindow;
    // Makes an event, lets one callback put in the question and another read the answer, and
    // returns the status. The reading has to happen here, between the handling and the release,
    // because the reply parameters live in the event.
    const auto request = [this](UInt32 inKind, auto inFill, auto inRead) {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassTextInput, inKind, 0, kEventAttributeNone, &event);
        inFill(event);
        const OSStatus status = doTextInputEvents(fDocument, event);
        inRead(event);
        ReleaseEvent(event);
        return status;
    };
    Point second {};
    EXPECT_EQ(request(
                  kEventTextInputOffsetToPos,
                  [](EventRef inEvent) {
                      const SInt32 offset = 1 * kBytes;
                      SetEventParameter(
                          inEvent, kEventParamTextInputSendTextOffset, typeLongInteger, sizeof(offset), &offset);
                  },
                  [&second](EventRef inEvent) {
                      EXPECT_EQ(GetEventParameter(inEvent, kEventParamTextInputReplyPoint, typeSkPoint, nullptr,
                                    sizeof(second), nullptr, &second),
                          noErr);
                  }),
        noErr);
    Rect content {};
    GetWindowBounds(window, kWindowContentRgn, &content);
    EXPECT_TRUE(PtInRect(second, &content));
    SInt32 region = 0;
    SInt32 offset = -1;
    EXPECT_EQ(request(
                  kEventTextInputPosToOffset,
                  [&second](EventRef inEvent) {
                      const Point inside { static_cast<SInt16>(second.v - 2), static_cast<SInt16>(second.h + 1) };
                      SetEventParameter(
                          inEvent, kEventParamTextInputSendCurrentPoint, typeSkPoint, sizeof(inside), &inside);
                  },
                  [&](EventRef inEvent) {
                      GetEventParameter(inEvent, kEventParamTextInputReplyRegionClass, typeLongInteger, nullptr,
                          sizeof(region), nullptr, &region);
                      GetEventParameter(inEvent, kEventParamTextInputReplyTextOffset, typeLongInteger, nullptr,
                          sizeof(offset), nullptr, &offset);
                  }),
        noErr);
    EXPECT_EQ(region, 3);
    // The offset comes back in bytes, so the second character is at 2 and not at 1. The point
    // asked about was made from the position of that same byte offset, and the two requests thus
    // have to be each other's inverse.
    EXPECT_EQ(offset, 1 * kBytes);

    // Each state is asked for twice, so the second request finds the window already as wanted. It
    // has to be answered just like the first, with the window left alone.
    for (const Boolean show : { false, false, true, true }) {
        // Starts as the opposite of what is expected, so a reply that lacks the parameter cannot
        // pass by chance.
        Boolean answered = !show;
        EXPECT_EQ(request(
                      kEventTextInputShowHideBottomWindow,
                      [show](EventRef inEvent) {
                          SetEventParameter(
                              inEvent, kEventParamTextInputSendShowHide, typeBoolean, sizeof(show), &show);
                      },
                      [&answered](EventRef inEvent) {
                          GetEventParameter(inEvent, kEventParamTextInputReplyShowHide, typeBoolean, nullptr,
                              sizeof(answered), nullptr, &answered);
                      }),
            noErr);
        EXPECT_EQ(answered, show);
        EXPECT_EQ(IsWindowVisible(window), show);
    }
}

TEST_F(BottomLineTextObjectTest, TheCloseBoxTypesTheObjectsWholeTextAndHidesTheEmptiedWindow)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(
        Update(u"nih", 0, RangeArray({ { 0, 3 * kBytes, kTSMHiliteRawText }, { 3 * kBytes, 3 * kBytes, 1 } })), noErr);
    const WindowRef window = Context().swmWindow;
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &event);
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(window), &window);
    EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(window)), noErr);
    ReleaseEvent(event);
    EXPECT_EQ(fTyped, u"nih");
    EXPECT_EQ(ObjectText(), u"");
    EXPECT_FALSE(IsWindowVisible(window));
    // The window is hidden and not disposed of, so the context keeps the same one for the next
    // update.
    EXPECT_EQ(Context().swmWindow, window);
}

TEST_F(BottomLineTextObjectTest, TextConfirmedInASharedSessionIsSentInTheSessionsScript)
{
    if (RanInFreshProcess())
        return;
    std::vector<ScriptLanguageRecord> scripts;
    std::vector<size_t> legacyLengths;
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent }, [&](EventRef inEvent) {
            // Starts with values that no script has, so an event without the parameter shows in
            // the comparison. The record and the length are collected here and compared only after
            // the update is done.
            ScriptLanguageRecord script { -1, -1 };
            GetEventParameter(
                inEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode, nullptr, sizeof(script), nullptr, &script);
            scripts.push_back(script);
            EventRef key = nullptr;
            GetEventParameter(
                inEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(key), nullptr, &key);
            UInt32 count = 0;
            GetKeyboardEventKivCharCodes(key, 0, &count, nullptr);
            legacyLengths.push_back(count);
            return OSStatus { eventNotHandledErr };
        });
    ASSERT_EQ(Update(u"ka", 0, RangeArray({ { 0, 2 * kBytes, kTSMHiliteRawText } })), noErr);
    // Sets the session's script by hand, while the window's own script stays as it was. The
    // confirmed text has to be sent under this one, and it is also the encoding that the legacy
    // form is made in.
    Context().mixedInputModeSessionScript = smJapanese;
    const ReportLog log;
    ASSERT_EQ(Update(u"\u6F22\u5B57", -1, {}), noErr);
    EXPECT_EQ(fTyped, u"\u6F22\u5B57");
    ASSERT_EQ(scripts.size(), 1U);
    const auto japanese = static_cast<LangCode>(GetScriptVariable(smJapanese, smScriptLang));
    EXPECT_EQ(
        std::make_pair(scripts[0].fScript, scripts[0].fLanguage), std::make_pair(ScriptCode { smJapanese }, japanese));
    // In the session's encoding the characters have their legacy form.
    EXPECT_EQ(legacyLengths, (std::vector<size_t> { 4 }));
    // The two characters take two bytes each in the Japanese encoding, so the legacy form has 4.
    // The same characters under Roman are reported as not convertible, which must not happen here.
    EXPECT_FALSE(log.HasLabel("TSMPostText_CantConvert"));
    // The session ends when all its text is confirmed, and its script is cleared. Left set, it
    // would also be used for the next text, whatever script that is typed in.
    EXPECT_EQ(Context().mixedInputModeSessionScript, kNoScript);
}

// The text that a dialog's click confirms: only a window that holds text has its document's input confirmed.
TEST_F(BottomLineWindowTest, AFlushConfirmsTheInputOnlyWhileTheWindowHoldsText)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smRoman);
    // The method is made the default for Roman and opened for the document, so that there is an
    // input method which can be asked to finish its input and which notes each request that it
    // gets.
    SetDefIMInfoComponent(smRoman, kKeyboardInputMethodClass, method.GetComponent());
    ASSERT_EQ(
        utOpenIM4Document(fDocument, method.GetComponent(), smRoman, kKeyboardInputMethodClass, true, false), noErr);
    const auto fixes = [&method] { return std::ranges::count(method.fRequests, SInt16 { kCMFixTextService }); };
    EXPECT_FALSE(TSMBottomLineWindowHasText());
    // With an empty window the flush succeeds and asks nothing of the input method. A document
    // that has no pending input is thus not disturbed by a click.
    EXPECT_EQ(FlushTSMBottomLineWindow(), noErr);
    EXPECT_EQ(fixes(), 0);

    ASSERT_EQ(Update("nih", 0), noErr);
    EXPECT_TRUE(TSMBottomLineWindowHasText());
    EXPECT_EQ(FlushTSMBottomLineWindow(), noErr);
    // The flush passes the task on to the input method as a single request to fix its text. The
    // count went from 0 to 1 only after the window held "nih".
    EXPECT_EQ(fixes(), 1);
    utCloseAllIMForDoc(fDocument);
}
