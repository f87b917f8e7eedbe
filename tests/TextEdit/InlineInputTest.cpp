// Inline input in an edit record: an input method's updates reach the record through the document of the classic
// interface, and the record answers its queries.

#include "TextEditTest.h"

#include "Foundation/FailingAllocations.h"
#include "Support/ReportLog.h"
#include "TextEdit/TextEditInternal.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Plexa/Private/TextInputEventsPrivate.h>

#include <cstring>

namespace {

// Sent as 'srvi' with each request. The answer to a position query must carry the same value back.
const auto kInputMethod = reinterpret_cast<ComponentInstance>(uintptr_t { 0x5150 });
constexpr ScriptLanguageRecord kRoman { smRoman, 0 };

// Builds the bytes of a TextRangeArray. An inCount of 0 or more is written in place of the true
// number, so that a test can claim more ranges than the bytes hold: one range with inCount 9 gives
// an array that announces nine. The default of -1 writes the true number.
std::vector<UInt8> RangeArray(std::initializer_list<TextRange> inRanges, SInt16 inCount = -1)
{
    std::vector<UInt8> bytes(kTextRangeArrayHeader + inRanges.size() * sizeof(TextRange));
    reinterpret_cast<TextRangeArray*>(bytes.data())->fNumOfRanges =
        inCount >= 0 ? inCount : static_cast<SInt16>(inRanges.size());
    std::ranges::copy(inRanges, reinterpret_cast<TextRange*>(bytes.data() + kTextRangeArrayHeader));
    return bytes;
}

/// One request of an input method, in the inter-application form that reaches the record.
struct Request {
    OvEventID id;
    // Keyword, then type and raw bytes. Send puts them into the event in this order, after the
    // parameters it adds itself.
    std::vector<std::pair<OvKeyword, std::pair<DescType, std::vector<UInt8>>>> params;

    // Copies exactly sizeof(T) bytes, so the C++ type of the value decides the parameter's size:
    // an offset has to be passed as SInt32 { 0 }, not as a wider integer. Returns the request so
    // that calls can be chained.
    template<typename T>
    Request& With(OvKeyword inKeyword, DescType inType, const T& inValue)
    {
        const auto* bytes = reinterpret_cast<const UInt8*>(&inValue);
        params.push_back({ inKeyword, { inType, std::vector<UInt8>(bytes, bytes + sizeof(T)) } });
        return *this;
    }
    Request& WithBytes(OvKeyword inKeyword, DescType inType, std::vector<UInt8> inBytes)
    {
        params.push_back({ inKeyword, { inType, std::move(inBytes) } });
        return *this;
    }
};

// Each test gets a text services document of its own, whose interface record is tied to an edit
// record by Attach. Requests then go through Send as events, the way an input method's would, and
// the tests look at the edit record or at the reply.
class InlineInputTest : public TextEditTest {
protected:
    void SetUp() override
    {
        // This property makes the document one for edit records; its interface handle comes back
        // through the address passed as the reference constant.
        OSType type = kTSMDocumentTSMTEPropertyTag;
        ASSERT_EQ(NewTSMDocument(1, &type, &fDocument, reinterpret_cast<PxRefCon>(&fInterface)), noErr);
    }
    void TearDown() override { DeleteTSMDocument(fDocument); }

    // Makes an active record and points the interface at it. The caller owns the record and has to
    // keep it while requests are sent, and a further call points the same interface at the newer
    // record, which the loops below rely on.
    OwnedTE Attach(std::string_view inText, bool inStyled = false, const Rect& inView = kView)
    {
        OwnedTE record = Make(inText, inStyled, kDest, inView);
        (**fInterface).textH = record;
        TEActivate(record);
        return record;
    }

    // Sends the request to the current process and waits for the reply, so the record is already
    // updated when this returns. An inRefCon other than 0 goes out in place of the fixture's
    // interface handle.
    OSStatus Send(const Request& inRequest, OrvelEvent* outReply = nullptr, PxRefCon inRefCon = 0)
    {
        ScopedDesc address;
        const ProcessSerialNumber current { 0, kCurrentProcess };
        OvCreateDesc(typeProcessSerialNumber, &current, sizeof(current), &address);
        ScopedDesc event;
        OvCreateOrvelEvent('tmTE', inRequest.id, &address, kAutoGenerateReturnID, kAnyTransactionID, &event);
        const PxRefCon refCon = inRefCon != 0 ? inRefCon : reinterpret_cast<PxRefCon>(fInterface);
        // The request names the document it is meant for by this reference, not by the active
        // record.
        OvPutParamPtr(&event, 'refc', typeLongInteger, &refCon, sizeof(refCon));
        OvPutParamPtr(&event, 'srvi', typeComponentInstance, &kInputMethod, sizeof(kInputMethod));
        for (const auto& [keyword, value] : inRequest.params)
            OvPutParamPtr(&event, keyword, value.first, value.second.data(), static_cast<Size>(value.second.size()));
        // Takes the reply when the caller has no use for it.
        ScopedDesc reply;
        // Only the handling of the request is short of memory, never the making of it.
        std::optional<FailingAllocations> failing;
        if (fFailing)
            failing.emplace(fFailing->first, fFailing->second);
        const OSStatus result =
            OvSendMessage(&event, outReply != nullptr ? outReply : &reply, kOvWaitReply, kOvDefaultTimeout);
        // Read while the failing allocator is still in place. Without one this is false, so a
        // plain Send also clears what an earlier request left here.
        fRefused = failing && failing->Refused();
        return result;
    }

    /// Sends the request with allocations failing from the `inAllowed`th on, or only that one.
    OSStatus SendFailing(const Request& inRequest, std::size_t inAllowed, FailingAllocations::Failures inFailures)
    {
        fFailing = std::make_pair(inAllowed, inFailures);
        const OSStatus result = Send(inRequest);
        // Without the reset, the next plain Send would run short of memory as well.
        fFailing.reset();
        return result;
    }

    // An update with no highlight or update ranges unless the caller chains them on. inFixLength
    // is the number of leading bytes that are confirmed: 0 keeps the whole text in the hole, 1
    // confirms the first byte, and -1 confirms everything and closes the hole.
    static Request Update(std::string_view inText, SInt32 inFixLength)
    {
        Request request { 'updt', {} };
        request.With('sclg', typeIntlWritingCode, kRoman).With('fixl', typeLongInteger, inFixLength);
        request.WithBytes('kdat', typeChar, std::vector<UInt8>(inText.begin(), inText.end()));
        return request;
    }

    /// Composes raw text with the caret after it.
    static Request Raw(std::string_view inText)
    {
        // For "ab" the ranges are 0..2 as raw text and the empty range 2..2, which places the
        // caret at the end.
        const auto length = static_cast<SInt32>(inText.size());
        return Update(inText, 0).WithBytes(
            'hrng', typeTextRangeArray, RangeArray({ { 0, length, kTSMHiliteRawText }, { length, length, 1 } }));
    }

    // Gives -1 and -1 when the record has no hole, a pair that no open hole can have.
    static std::pair<SInt32, SInt32> HoleOf(TEHandle inTE)
    {
        const TEInlineHoleRec* hole = FindInlineInputHole(inTE);
        return hole != nullptr ? std::make_pair(hole->fInlineHoleBegin, hole->fInlineHoleEnd)
                               : std::make_pair(SInt32 { -1 }, SInt32 { -1 });
    }

    // The value starts as zeroes and the read's result is not looked at, so a parameter that is
    // not in the reply comes out as zero.
    template<typename T>
    static T ReplyValue(const OrvelEvent& inReply, OvKeyword inKeyword, DescType inType)
    {
        T value {};
        OvGetParamPtr(&inReply, inKeyword, inType, nullptr, &value, sizeof(T), nullptr);
        return value;
    }

    static std::u16string ReplyText(const OrvelEvent& inReply)
    {
        Size size = 0;
        DescType type = 0;
        if (OvSizeOfParam(&inReply, 'kdat', &type, &size) != noErr)
            return u"<none>";
        // The size is in bytes and the string counts UniChars: ten bytes make five characters.
        std::u16string text(static_cast<size_t>(size) / sizeof(UniChar), u'\0');
        OvGetParamPtr(&inReply, 'kdat', typeUnicodeText, nullptr, text.data(), size, nullptr);
        return text;
    }

    TSMDocumentID fDocument = nullptr;
    TSMTERecHandle fInterface = nullptr;
    // The number of allocations that may succeed and the way of failing after that. Empty except
    // during SendFailing.
    std::optional<std::pair<std::size_t, FailingAllocations::Failures>> fFailing;
    /// Whether the last request sent while allocations failed had one refused.
    bool fRefused = false;
};

}

TEST_F(InlineInputTest, ComposedTextLivesInAHoleUntilAllOfItIsConfirmed)
{
    // The caret stands after "xy", so the hole opens at offset 2.
    const OwnedTE record = Attach("xy");
    EXPECT_EQ(Send(Raw("ab")), noErr);
    EXPECT_EQ(TextOf(record), "xyab");
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 2 }, SInt32 { 4 }));
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(4), SInt16(4)));
    EXPECT_TRUE(GetFeatureFlag(record, teFeatureInlineInputActive));

    // A further update without update ranges replaces what the hole holds: "abc" takes the place
    // of "ab" and is not added to it.
    EXPECT_EQ(Send(Raw("abc")), noErr);
    EXPECT_EQ(TextOf(record), "xyabc");
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 2 }, SInt32 { 5 }));

    // Confirming part of it moves the hole past the confirmed bytes.
    EXPECT_EQ(Send(Update("AB", 1).WithBytes('hrng', typeTextRangeArray, RangeArray({ { 0, 1, 4 } }))), noErr);
    EXPECT_EQ(TextOf(record), "xyAB");
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 3 }, SInt32 { 4 }));

    // The hole holds just "B" at 3..4 by now. "B!" replaces that, and the fix length of -1
    // confirms both bytes and removes the hole.
    EXPECT_EQ(Send(Update("B!", -1)), noErr);
    EXPECT_EQ(TextOf(record), "xyAB!");
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { -1 }, SInt32 { -1 }));
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(5), SInt16(5)));
    EXPECT_EQ(Dispatch(record).fCaretPosition, 5);
    EXPECT_FALSE(GetFeatureFlag(record, teFeatureInlineInputActive));
}

TEST_F(InlineInputTest, AFirstUpdateReplacesTheSelectionAndUpdateRangesReplaceOnlyTheirPart)
{
    const OwnedTE record = Attach("hello world");
    // The selected "hello" is what the first update replaces, which puts the hole at 0 and not at
    // the end of the text.
    TESetSelect(0, 5, record);
    EXPECT_EQ(Send(Raw("abcd")), noErr);
    EXPECT_EQ(TextOf(record), "abcd world");
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 0 }, SInt32 { 4 }));
    // While the hole is open the selection cannot be changed, by a call or by a click.
    TESetSelect(6, 8, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(4), SInt16(4)));
    TEClick(TEGetPoint(8, record), false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(4), SInt16(4)));

    // The old range 1..3 of the hole becomes the new text's 1..2: "bc" turns into "X".
    EXPECT_EQ(Send(Update("aXd", 0).WithBytes(
                  'udng', typeTextRangeArray, RangeArray({ { 1, 3, 0 }, { 1, 2, 0 }, { 0, 0, 0 } }))),
        noErr);
    // The update ranges are read in pairs, old range then new range. The third range above has no
    // partner, and the update is still carried out.
    EXPECT_EQ(TextOf(record), "aXd world");
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 0 }, SInt32 { 3 }));

    // An empty update-range array changes no text.
    EXPECT_EQ(Send(Update("zzz", 0).WithBytes('udng', typeTextRangeArray, RangeArray({}))), noErr);
    EXPECT_EQ(TextOf(record), "aXd world");
    // An update that confirms nothing and brings no highlight ranges leaves the whole hole selected.
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(0), SInt16(3)));
}

TEST_F(InlineInputTest, UpdatesThatDoNotFitTheirDataOrTheRecordAreRefusedWithNothingChanged)
{
    const OwnedTE record = Attach("xy");
    ASSERT_EQ(Send(Raw("ab")), noErr);
    const ReportLog log;
    // The open hole is two bytes long, at 2..4 of "xyab". A new range of 0..3 does not fit a text
    // of two bytes. The long text would bring the record to 2 + 32767 bytes, more than it can
    // hold. Replacing 0..1 by 0..1 leaves a hole of two bytes, which does not match the three of
    // "abc".
    const struct {
        const char* what;
        Request request;
    } cases[] = {
        { "fix length past the text", Update("ab", 3) },
        { "fix length below -1", Update("ab", -2) },
        { "update ranges beyond their bytes",
            Update("ab", 0).WithBytes('udng', typeTextRangeArray, RangeArray({ { 0, 1, 0 }, { 0, 1, 0 } }, 4)) },
        { "a new range past the text",
            Update("ab", 0).WithBytes('udng', typeTextRangeArray, RangeArray({ { 0, 1, 0 }, { 0, 3, 0 } })) },
        { "a negative new range",
            Update("ab", 0).WithBytes('udng', typeTextRangeArray, RangeArray({ { 0, 1, 0 }, { -1, 1, 0 } })) },
        { "highlight ranges beyond their bytes",
            Update("ab", 0).WithBytes('hrng', typeTextRangeArray, RangeArray({ { 0, 1, 2 } }, 9)) },
        { "a text past the record's limit", Update(std::string(32767, 'q'), 0) },
        { "old ranges that overlap",
            Update("abcd", 0).WithBytes(
                'udng', typeTextRangeArray, RangeArray({ { 0, 2, 0 }, { 0, 1, 0 }, { 1, 2, 0 }, { 1, 2, 0 } })) },
        // The update ranges say what changes in the hole: the hole they make must be as long as the new text.
        { "no update ranges for a longer text",
            Update("zzzzzzzz", 0).WithBytes('udng', typeTextRangeArray, RangeArray({})) },
        { "update ranges that make a hole shorter than the text",
            Update("abc", 0).WithBytes('udng', typeTextRangeArray, RangeArray({ { 0, 1, 0 }, { 0, 1, 0 } })) },
    };
    // The same record serves for all cases, so each refusal must leave the hole as it was for the
    // next one.
    for (const auto& c : cases) {
        EXPECT_EQ(Send(c.request), paramErr) << c.what;
        EXPECT_EQ(TextOf(record), "xyab") << c.what;
        EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 2 }, SInt32 { 4 })) << c.what;
    }
    // A document reference that is no live interface record is not followed.
    TSMTERec forged { record, nullptr, nullptr, 0, 0 };
    // The address of this pointer looks like a handle, and the record behind it names the real
    // edit record. If it were followed, "zz" would end up in the text.
    TSMTERecPtr forgedPointer = &forged;
    EXPECT_EQ(Send(Update("zz", -1), nullptr, reinterpret_cast<PxRefCon>(&forgedPointer)), paramErr);
    EXPECT_EQ(TextOf(record), "xyab");
}

// Sweeps the point at which memory runs out: in round n the first n allocations succeed and the
// later ones fail, so each allocation of the update gets its turn to be the first refused. The
// sweep ends with the round in which none was refused.
TEST_F(InlineInputTest, AFirstUpdateThatMemoryRunsOutForLeavesTheRecordWhole)
{
    // A bound for the sweep, so that an update that keeps asking for memory fails the test and
    // does not loop forever.
    constexpr std::size_t kMostAllocations = 1000;
    // The bit of a handle's state that says it is locked.
    constexpr SInt8 kLocked = 0x80;
    const Request update = Update("ab", 0);
    for (const bool styled : { false, true }) {
        for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
            // A new record for each round, so nothing left by a failed update can affect the next.
            const OwnedTE record = Attach("hello world", styled);
            TESetSelect(0, 5, record);
            TEFeatureFlag(teFeatureAutoScroll, kTEFeatureSet, record);
            const OSStatus err = SendFailing(update, allowed, FailingAllocations::Failures::kAll);
            const std::string where = (styled ? "styled, after " : "after ") + std::to_string(allowed);
            // A failed update keeps the selection it would have replaced; a sound one replaces it.
            EXPECT_EQ(TextOf(record), err == noErr ? "ab world" : "hello world") << where;
            // The last entry of the line starts is the text's length. A failure between changing
            // the text and breaking the lines would leave the two apart.
            EXPECT_EQ(LinesOf(record).back(), Rec(record).teLength) << where;
            // The flag was set before the request, so an update that turns it off for a while must
            // turn it on again on its failure paths too.
            EXPECT_TRUE(GetFeatureFlag(record, teFeatureAutoScroll)) << where;
            // A failure must not leave the dispatch record's handle locked.
            EXPECT_FALSE(HGetState(reinterpret_cast<Handle>(Rec(record).hDispatchRec)) & kLocked) << where;
            if (!fRefused)
                break;
            ASSERT_LT(allowed + 1, kMostAllocations) << where;
        }
    }
}

TEST_F(InlineInputTest, ALaterUpdateThatMemoryRunsOutForLeavesTheComposedTextAndItsHole)
{
    constexpr std::size_t kMostAllocations = 1000;
    const Request longer = Raw("abcdef");
    for (const bool styled : { false, true }) {
        // Not each refused allocation has to end in memFullErr, but at least one round of the
        // sweep must.
        bool answeredMemFull = false;
        for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
            const OwnedTE record = Attach("xy", styled);
            // Sent with memory to spare, so each round starts from the same hole at 2..4 and just
            // the longer update can fail.
            ASSERT_EQ(Send(Raw("ab")), noErr);
            const OSStatus err = SendFailing(longer, allowed, FailingAllocations::Failures::kAll);
            const std::string where = (styled ? "styled, after " : "after ") + std::to_string(allowed);
            answeredMemFull = answeredMemFull || err == memFullErr;
            // A failed update keeps the text composed so far, with its hole around it.
            if (err != noErr) {
                EXPECT_EQ(TextOf(record), "xyab") << where;
                EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 2 }, SInt32 { 4 })) << where;
            } else {
                EXPECT_EQ(TextOf(record), "xyabcdef") << where;
                EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 2 }, SInt32 { 8 })) << where;
            }
            // Holds for success and failure alike: a hole that reaches past the text would make
            // later edits work on bytes that are not there.
            EXPECT_LE(HoleOf(record).second, Rec(record).teLength) << where;
            EXPECT_EQ(LinesOf(record).back(), Rec(record).teLength) << where;
            if (!fRefused)
                break;
            ASSERT_LT(allowed + 1, kMostAllocations) << where;
        }
        // Memory that runs out for the text itself is answered as such.
        EXPECT_TRUE(answeredMemFull) << (styled ? "styled" : "plain");
    }
}

// Here one allocation fails and the following ones succeed, so the handler could carry on after a
// failed read. Such an update may return an error, but if it returns noErr, the text, caret and
// hole must be as requested.
TEST_F(InlineInputTest, AnUpdateWhoseParametersCannotBeReadIsNotAnsweredAsDone)
{
    constexpr std::size_t kMostAllocations = 1000;
    const Request update = Update("abc", 0).WithBytes(
        'hrng', typeTextRangeArray, RangeArray({ { 0, 3, kTSMHiliteRawText }, { 1, 1, kTSMHiliteCaretPosition } }));
    for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
        const OwnedTE record = Attach("hello world");
        TESetSelect(11, 11, record);
        // One allocation fails: a parameter that cannot be read is not taken as one left out.
        const OSStatus err = SendFailing(update, allowed, FailingAllocations::Failures::kOne);
        if (err == noErr) {
            const std::string where = "after " + std::to_string(allowed);
            EXPECT_EQ(TextOf(record), "hello worldabc") << where;
            // The text goes in at 11 and the caret range is 1..1, so the caret belongs at 12. Had
            // the highlight ranges been taken as left out, it would not be there.
            EXPECT_EQ(Dispatch(record).fCaretPosition, 12) << where;
            EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 11 }, SInt32 { 14 })) << where;
        }
        // Nothing was refused, so each allocation has had its turn and the test is done.
        if (!fRefused)
            return;
    }
    ADD_FAILURE() << "an update needs more than " << kMostAllocations << " allocations";
}

TEST_F(InlineInputTest, EditsAroundAHoleMoveItOrRemoveIt)
{
    const OwnedTE record = Attach("abcd");
    TESetSelect(2, 2, record);
    ASSERT_EQ(Send(Raw("XY")), noErr);
    ASSERT_EQ(HoleOf(record), std::make_pair(SInt32 { 2 }, SInt32 { 4 }));
    // Holes ignore selection calls; an edit elsewhere goes through the record's text calls.
    Rec(record).selStart = Rec(record).selEnd = 0;
    // Two bytes inserted at offset 0, ahead of the hole, shift it from 2..4 to 4..6.
    TEInsert("12", 2, record);
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { 4 }, SInt32 { 6 }));
    // The text is "12abXYcd" with the hole around "XY". Deleting 3..5 takes "b" and "X", so it
    // cuts across the start of the hole, and the hole goes away.
    Rec(record).selStart = 3;
    Rec(record).selEnd = 5;
    TEDelete(record);
    EXPECT_EQ(HoleOf(record), std::make_pair(SInt32 { -1 }, SInt32 { -1 }));
}

TEST_F(InlineInputTest, TheUpdateRoutinesRunBeforeAndAfterTheUpdate)
{
    const OwnedTE record = Attach("xy");
    // Static because the routines are lambdas without captures, as plain function pointers
    // require. It is cleared in case the test runs more than once in a process.
    static std::vector<std::string> sCalls;
    sCalls.clear();
    (**fInterface).preUpdateProc = [](TEHandle inTE, PxRefCon inRefCon) {
        sCalls.push_back("pre " + std::to_string(Rec(inTE).teLength) + " " + std::to_string(inRefCon));
    };
    (**fInterface).postUpdateProc = [](TEHandle inTE, SInt32 inFix, SInt32 inStart, SInt32 inEnd, SInt32, SInt32,
                                        PxRefCon inRefCon) {
        sCalls.push_back("post " + std::to_string(Rec(inTE).teLength) + " " + std::to_string(inFix) + " "
            + std::to_string(inStart) + ".." + std::to_string(inEnd) + " " + std::to_string(inRefCon));
    };
    (**fInterface).refCon = 77;
    EXPECT_EQ(Send(Raw("ab")), noErr);
    EXPECT_EQ(Send(Update("ab", -1)), noErr);
    // The first routine still sees the old length of 2, the second the new length of 4. For the
    // confirming update the fix length of -1 is passed on as the 2 bytes it stands for, and the
    // hole is reported as -1..-1 since it is already gone.
    const std::vector<std::string> expected { "pre 2 77", "post 4 0 2..4 77", "pre 4 77", "post 4 2 -1..-1 77" };
    EXPECT_EQ(sCalls, expected);
}

TEST_F(InlineInputTest, AutoScrollBringsThePinIntoViewByItsOverhang)
{
    // The view is 50 pixels wide, too narrow for the sixteen letters composed below.
    const Rect narrow { 10, 10, 30, 60 };
    const OwnedTE record = Attach("", false, narrow);
    (**fInterface).updateFlag = kTSMTEAutoScroll;
    const std::string text = "abcdefghijklmnop";
    // How far the end of the text, with one more pixel, lies beyond the view's right edge.
    const SInt16 overhang = static_cast<SInt16>(Width(text) + 1 - (narrow.right - kDest.left));
    ASSERT_GT(overhang, 0);
    EXPECT_EQ(Send(Raw(text)), noErr);
    EXPECT_TRUE(GetFeatureFlag(record, teFeatureInlineAutoScroll));
    // Scrolling moves the destination rectangle, and by no more than the overhang.
    EXPECT_EQ(Rec(record).destRect.left, kDest.left - overhang);
}

// The pin comes into view from whichever side it lies: the start of a hole left of the view comes to the view's
// left edge, and a hole on a line scrolled out above comes to the view's top.
TEST_F(InlineInputTest, AutoScrollBringsAPinLeftOfOrAboveTheViewToThatEdge)
{
    (**fInterface).updateFlag = kTSMTEAutoScroll;
    // Wide enough to fill the narrow view, so that showing the hole's end pushes its start out on
    // the left.
    const std::string composed(20, 'M');
    for (const bool styled : { false, true }) {
        const Rect narrow { 10, 10, 30, 60 };
        const Rect wide { 10, 10, 30, 5000 };
        // The wide destination keeps the text on one line, while the narrow view makes it scroll
        // sideways.
        const OwnedTE line = Make(std::string(100, 'a'), styled, wide, narrow);
        (**fInterface).textH = line;
        TEActivate(line);
        TESetSelect(100, 100, line);
        ASSERT_EQ(Send(Raw(composed)), noErr);
        // Without a pin range the view followed the end of the hole. The next step proves
        // something only if the hole's start at 100 is now out of view.
        ASSERT_LT(TEGetPoint(100, line).h, narrow.left) << styled;
        // The pin range counts from the start of the hole, so 0..0 stands for record offset 100.
        EXPECT_EQ(Send(Raw(composed).With('pnrg', typeTextRange, TextRange { 0, 0, 0 })), noErr);
        EXPECT_EQ(TEGetPoint(100, line).h, narrow.left) << styled;

        const Rect shallow { 10, 10, 60, 210 };
        std::string lines;
        for (int count = 0; count < 40; ++count)
            lines += "line of words\r";
        const OwnedTE record = Attach(lines, styled, shallow);
        TESetSelect(5, 5, record);
        // Moves the line with the caret above the view, while the forty lines leave enough text to
        // fill it.
        TEScroll(0, -300, record);
        ASSERT_LT(TEGetPoint(5, record).v, shallow.top) << styled;
        EXPECT_EQ(Send(Raw("QQ")), noErr);
        // TEGetPoint gives the bottom of the line, so the line's height is taken off to get its
        // top. Offset 7 is the end of the hole: 5 plus the two bytes of "QQ".
        EXPECT_EQ(TEGetPoint(7, record).v - TEGetHeight(1, 1, record), shallow.top) << styled;
    }
}

TEST_F(InlineInputTest, AOneLineFieldShorterThanItsLineUnderlinesTheComposedTextAtTheBottomOfTheView)
{
    FontInfo font {};
    GetFontInfo(&font);
    // The line must need more than one row below the baseline, or the view below would not cut it
    // off.
    ASSERT_GT(font.descent + font.leading, 1);
    // One row below the baseline shows; letters without descenders leave it white.
    const auto viewHeight = static_cast<SInt16>(font.ascent + 1);
    const Rect field { kDest.top, kDest.left, static_cast<SInt16>(kDest.top + viewHeight), kDest.right };
    const OwnedTE record = Attach("", false, field);
    const std::string text = "aaaa";
    const auto length = static_cast<SInt32>(text.size());
    EXPECT_EQ(Send(Update(text, 0).WithBytes('hrng', typeTextRangeArray,
                  RangeArray({ { 0, length, kTSMHiliteConvertedText }, { length, length, 1 } }))),
        noErr);
    const TEInlineHoleRec* hole = FindInlineInputHole(record);
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->forceInlineHiliteVertical);
    // The view is one row taller than the ascent, so the underline is moved to 1 below the
    // baseline, the last row that shows.
    EXPECT_EQ(hole->forceInlineHiliteShift, viewHeight - font.ascent);
    // A rectangle's bottom lies just past its last row.
    const int lastRow = field.bottom - 1;
    // Looks one pixel into each of the four letters, so a gap under any of them is found.
    for (SInt16 offset = 0; offset < length; ++offset) {
        const int h = TEGetPoint(offset, record).h + 1;
        EXPECT_EQ(PortTest::ColorAt(h, lastRow), PortTest::kBlack) << offset;
    }
}

TEST_F(InlineInputTest, TheRecordAnswersQueriesAboutItsText)
{
    const OwnedTE record = Attach("hello world");
    TESetSelect(3, 3, record);
    ScopedDesc reply;
    EXPECT_EQ(Send(Request { 'gtxt', {} }, &reply), noErr);
    // Starts at -1 so that the 0 expected below has to come from the reply. With a bare caret the
    // text parameter is there, but empty.
    Size size = -1;
    DescType type = 0;
    EXPECT_EQ(OvSizeOfParam(&reply, 'kdat', &type, &size), noErr);
    EXPECT_EQ(size, 0);

    // The text is 11 bytes long. Ranges are cut to it, so 6..40 becomes 6..11 and -9..2 becomes
    // 0..2, and offset 99 gives the empty range 11..11. With 'klef' false, the character before
    // the offset is asked for, and offset 0 has none.
    const struct {
        const char* what;
        Request request;
        std::u16string text;
        SInt32 start, end;
    } cases[] = {
        { "a character after offset 0", Request { 'gcap', {} }.With('ofst', typeLongInteger, SInt32 { 0 }), u"h", 0,
            1 },
        { "the empty range before offset 0",
            Request { 'gcap', {} }.With('ofst', typeLongInteger, SInt32 { 0 }).With('klef', typeBoolean, false), u"", 0,
            0 },
        { "an offset past the text", Request { 'gcap', {} }.With('ofst', typeLongInteger, SInt32 { 99 }), u"", 11, 11 },
        { "a word", Request { 'gwap', {} }.With('ofst', typeLongInteger, SInt32 { 8 }), u"world", 6, 11 },
        { "a range cut at the text's end", Request { 'gspa', {} }.With('grrg', typeTextRange, TextRange { 6, 40, 0 }),
            u"world", 6, 11 },
        { "a range from before the text", Request { 'gspa', {} }.With('grrg', typeTextRange, TextRange { -9, 2, 0 }),
            u"he", 0, 2 },
    };
    for (const auto& c : cases) {
        ScopedDesc answer;
        EXPECT_EQ(Send(c.request, &answer), noErr) << c.what;
        EXPECT_EQ(ReplyText(answer), c.text) << c.what;
        const auto range = ReplyValue<TextRange>(answer, 'grrg', typeTextRange);
        EXPECT_EQ(std::make_pair(range.fStart, range.fEnd), std::make_pair(c.start, c.end)) << c.what;
        // Whatever part was asked for, this range ends at the length of the whole text.
        EXPECT_EQ(ReplyValue<TextRange>(answer, 'trrg', typeTextRange).fEnd, 11) << c.what;
    }
}

TEST_F(InlineInputTest, PositionsAndOffsetsAreRelativeToTheHole)
{
    const OwnedTE record = Attach("hello");
    TESetSelect(2, 2, record);
    ScopedDesc before;
    // There is no hole yet, so offset 0 means the caret at 2.
    EXPECT_EQ(Send(Request { 'st2p', {} }.With('ofst', typeLongInteger, SInt32 { 0 }), &before), noErr);
    const Point caret = TEGetPoint(2, record);
    EXPECT_EQ(ReplyValue<Point>(before, 'gpos', 'Skpt').h, caret.h);

    ASSERT_EQ(Send(Raw("XYZ")), noErr);
    ScopedDesc inHole;
    EXPECT_EQ(Send(Request { 'st2p', {} }.With('ofst', typeLongInteger, SInt32 { 1 }), &inHole), noErr);
    // The hole starts at 2, so its offset 1 is offset 3 of the record.
    EXPECT_EQ(ReplyValue<Point>(inHole, 'gpos', 'Skpt').h, TEGetPoint(3, record).h);
    // Far beyond the eight bytes of "heXYZllo". Unlike the text queries, which cut a range to fit,
    // this one answers with an error.
    EXPECT_EQ(Send(Request { 'st2p', {} }.With('ofst', typeLongInteger, SInt32 { 40 })), -1800);

    Point inside = TEGetPoint(3, record);
    // TEGetPoint gives a point on the bottom edge of the line at the letter's left side. Two
    // pixels up and one to the right lies inside the letter at offset 3.
    inside.v = static_cast<SInt16>(inside.v - 2);
    inside.h = static_cast<SInt16>(inside.h + 1);
    ScopedDesc offset;
    EXPECT_EQ(Send(Request { 'p2st', {} }.With('cpos', 'Skpt', inside), &offset), noErr);
    EXPECT_EQ(ReplyValue<SInt32>(offset, 'rgnc', typeLongInteger), 3);
    // Record offset 3 less the hole's start at 2.
    EXPECT_EQ(ReplyValue<SInt32>(offset, 'ofst', typeLongInteger), 1);
    EXPECT_EQ(ReplyValue<ComponentInstance>(offset, 'srvi', typeComponentInstance), kInputMethod);

    ScopedDesc outside;
    EXPECT_EQ(Send(Request { 'p2st', {} }.With('cpos', 'Skpt', Point { 300, 300 }), &outside), noErr);
    // A point away from the text gets 1 here, where the point inside the hole got 3.
    EXPECT_EQ(ReplyValue<SInt32>(outside, 'rgnc', typeLongInteger), 1);
}
