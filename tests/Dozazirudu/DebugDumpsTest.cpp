// The debug dumps of a text object and its runs: what they say of the object's kind, options, controls and
// geometry, and one style per run.

#include "Dozazirudu/Document/DebugDumps.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"

#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs one dump with stdout captured and returns what it printed. gtest allows only one stdout
// capture at a time, so this cannot be called while another capture is open.
std::string Dumped(void (*inDump)(RUVObject), RUVObject inObject)
{
    testing::internal::CaptureStdout();
    inDump(inObject);
    // Moves text still held in the stdio buffer into the capture before it is read back.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Matches a piece anywhere in the text, not line by line. Callers put "\n" at the end of a piece
// to pin the end of a line; its start stays open, so "Bit\n" matches any line that ends in "Bit".
bool Has(const std::string& inText, const char* inPart)
{
    return inText.find(inPart) != std::string::npos;
}

// Keeps its newline because LastLine returns the line with its newline and the two are compared
// whole.
constexpr char kSeparator[] = "========================================\n";

/// The line that a dump ends with.
std::string LastLine(const std::string& inText)
{
    // The search starts at the character before the final newline, so that newline is not taken
    // for the start of the last line. For "a\nbc\n" it begins at index 3, finds the newline at 1
    // and gives "bc\n".
    const size_t start = inText.size() < 2 ? 0 : inText.rfind('\n', inText.size() - 2);
    return start == std::string::npos ? inText : inText.substr(start + 1);
}

// Builds an expected line that holds an address. The format must have exactly one conversion, for
// an unsigned long, and the result must fit in 127 characters or snprintf cuts it off.
std::string Line(const char* inFormat, const void* inAddress)
{
    char line[128];
    std::snprintf(line, sizeof line, inFormat, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inAddress)));
    return line;
}

// Does for a layout what Dumped does for a text object, whose dump functions have another
// signature. The layout stays the caller's to dispose of.
std::string DumpedLayout(RunaTextLayout inLayout)
{
    testing::internal::CaptureStdout();
    ZOREDebug_DumpLayout(inLayout);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

/// A layout over a stretch of a text, which the caller disposes of.
RunaTextLayout LayoutOver(const std::u16string& inText, UniCharArrayOffset inOffset, UniCharCount inLength)
{
    // Starts as null so that callers can test the result. The check below is an EXPECT because
    // gtest's ASSERT macros only compile in functions that return void.
    RunaTextLayout layout = nullptr;
    EXPECT_EQ(RunaCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(inText.data()), inOffset, inLength,
                  inText.size(), 0, nullptr, nullptr, &layout),
        noErr);
    return layout;
}

}

TEST(DebugDumpsTest, TheObjectDumpSaysWhatTheObjectIs)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    std::string dump = Dumped(ZOREDebug_DumpObject, object);
    EXPECT_TRUE(Has(dump, "Standalone ZORE object\n"));
    EXPECT_TRUE(Has(dump, "RUVFrameOptions passed to New/Create:\n"));
    // With no options passed, the list under the heading must be empty. Option lines end in "Bit",
    // as kRUVReadOnlyBit does below, so this one piece rules them all out.
    EXPECT_FALSE(Has(dump, "Bit\n"));
    EXPECT_TRUE(Has(dump, "WordWrapState = kRUVAutoWrap\n"));
    EXPECT_TRUE(Has(dump, "No Vertical ScrollBar\n"));
    EXPECT_TRUE(Has(dump, "No Horizontal ScrollBar\n"));
    EXPECT_TRUE(Has(dump, "IOPrivileges = kRUVReadWrite\n"));
    RUVDeleteObject(object);

    ASSERT_EQ(RUVCreateObject(&frame, kRUVSystemClientMask | kRUVPxTextViewMask | kRUVReadOnlyMask, &object), noErr);
    dump = Dumped(ZOREDebug_DumpObject, object);
    EXPECT_TRUE(Has(dump, "Object embedded in a STF or EUT control\n"));
    EXPECT_FALSE(Has(dump, "Attached to WindowRef"));
    // The one read-only option must show in three places: as an option bit, as the I/O privileges
    // and as the NoUserIO control.
    EXPECT_TRUE(Has(dump, "kRUVReadOnlyBit\n"));
    EXPECT_TRUE(Has(dump, "IOPrivileges = kRUVReadOnly\n"));
    EXPECT_TRUE(Has(dump, "NoUserIO = kRUVReadOnly\n"));
    RUVDeleteObject(object);
    // A null object prints nothing at all, not even a header or a separator.
    EXPECT_EQ(Dumped(ZOREDebug_DumpObject, nullptr), "");
}

TEST(DebugDumpsTest, TheRunDumpListsEachRunWithItsStyle)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    // The size is in bytes: ten UTF-16 characters of two bytes each make 20.
    ASSERT_EQ(RUVSetData(object, 'utxt', u"plain bold", 20, 0, kRUVEndOffset), noErr);
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    // Sizes are 16.16 fixed-point numbers, so 20 << 16 is 20 points and the dump must print it as
    // 20.000000.
    size.data.dataValue = static_cast<UInt32>(20 << 16);
    // Styling only offsets 6 to 10, the word "bold", splits the text into two runs: 0 with length
    // 6, "plain " with its space, and 6 with length 4.
    ASSERT_EQ(RUVSetTypeAttributes(object, 1, &size, 6, 10), noErr);
    const std::string dump = Dumped(ZOREDebug_DumpRuns, object);
    EXPECT_TRUE(Has(dump, "starts at: 0 has length: 6\n"));
    EXPECT_TRUE(Has(dump, "starts at: 6 has length: 4\n"));
    EXPECT_TRUE(Has(dump, "kRunaSizeTag = 20.000000\n"));
    RUVDeleteObject(object);
}

TEST(DebugDumpsTest, DumpsCloseTheirIndentsAndPrintAddressesWhole)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    const RUVControlTag tag = kRUVRefConTag;
    RUVControlData data {};
    // This value needs more than 32 bits. A dump that cut it to 32 would print 56789abc, and the
    // check for the whole number would fail.
    data.pointerValue = reinterpret_cast<void*>(uintptr_t { 0x123456789ABC });
    ASSERT_EQ(RUVSetRUVObjectControls(object, false, 1, &tag, &data), noErr);

    const struct {
        void (*dump)(RUVObject);
        const char* header;
    } dumps[] = { { ZOREDebug_DumpObject, "Dumping info for RUVObject 0x%lX\n" },
        { ZOREDebug_DumpRuns, "Dumping runs for RUVObject 0x%lX\n" } };
    for (const auto& d : dumps) {
        const std::string dump = Dumped(d.dump, object);
        EXPECT_TRUE(Has(dump, Line(d.header, object).c_str())) << d.header;
        // An indent left open would put spaces before the closing separator, and the last line
        // would no longer equal it.
        EXPECT_EQ(LastLine(dump), kSeparator) << d.header;
    }
    EXPECT_TRUE(Has(Dumped(ZOREDebug_DumpObject, object), "RefCon = 123456789abc\n"));
    RUVDeleteObject(object);
}

TEST(DebugDumpsTest, TheRunDumpShowsTheStyleOfAnEmbeddedObject)
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    RegisterEmbeddedRunPrototypes(kUsageImages);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"ab", 4, 0, kRUVEndOffset), noErr);
    // The empty range at offset 2 inserts the image after "ab" and replaces nothing. The image
    // takes one character position, hence the run at 2 with length 1.
    ASSERT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    const std::string dump = Dumped(ZOREDebug_DumpRuns, object);
    const size_t image = dump.find("starts at: 2 has length: 1\n");
    ASSERT_NE(image, std::string::npos);
    const size_t opening = dump.find("==============\n", image);
    // The pattern ends in a newline, so it matches the tail of a longer rule too. Searching from
    // one past the first match therefore finds the next rule, not the same one again.
    const size_t closing = dump.find("==============\n", opening + 1);
    ASSERT_NE(closing, std::string::npos);
    // Between the two rules there must be at least one "name = value" line, which shows that the
    // image's run has its style listed.
    EXPECT_NE(dump.substr(opening, closing - opening).find(" = "), std::string::npos)
        << dump.substr(image, closing - image);
    RUVDeleteObject(object);
}

// A layout over a stretch of its text is dumped over that stretch: its location, its text and each of its styles,
// with no failure for the characters outside it.
TEST(DebugDumpsTest, TheLayoutDumpShowsTheStretchOfTextThatTheLayoutCovers)
{
    const std::u16string text = u"one two three four";
    const struct {
        UniCharArrayOffset offset;
        UniCharCount length;
        // The text has 18 characters. The stretches are the whole of it, "one two" from the start,
        // and "two three" from offset 4, which leaves text out on both sides.
        const char* style;
    } stretches[] = { { 0, 18, "At offset: 0 length: 18\n" }, { 0, 7, "At offset: 0 length: 7\n" },
        { 4, 9, "At offset: 4 length: 9\n" } };
    for (const auto& stretch : stretches) {
        const RunaTextLayout layout = LayoutOver(text, stretch.offset, stretch.length);
        ASSERT_NE(layout, nullptr);
        const std::string dump = DumpedLayout(layout);
        // Disposed of before the checks, so a failed ASSERT cannot leak it. Afterwards only the
        // pointer's value is used, to build the expected header.
        RunaDisposeTextLayout(layout);
        const std::string where = std::to_string(stretch.offset) + "+" + std::to_string(stretch.length);
        // A range-for over a braced list needs every element to have the same type, so the plain
        // literals are turned into strings by adding an empty one. The total length stays 18 for
        // every stretch, and "[  ]" is the list without soft breaks.
        for (const std::string& piece : { Line("Dumping info for RunaTextLayout 0x%lx\n", layout),
                 "storedInHandle: false\n" + std::string(), "offset: " + std::to_string(stretch.offset) + "\n",
                 "length: " + std::to_string(stretch.length) + "\n", "total length: 18\n" + std::string(),
                 "Soft Line Breaks:\n" + std::string(), "[  ]\n" + std::string(), std::string(stretch.style) })
            EXPECT_TRUE(Has(dump, piece.c_str())) << where << ": " << piece << " in\n" << dump;
        for (const char* failure : { "## RunaGetSoftLineBreaks failed", "## RunaGetRunStyle failed" })
            EXPECT_FALSE(Has(dump, failure)) << where << "\n" << dump;
        // The first run has no separator before it, wherever the layout's stretch starts.
        const size_t styles = dump.find("Styles:\n");
        ASSERT_NE(styles, std::string::npos) << where;
        EXPECT_EQ(dump.substr(styles, dump.find("At offset: ", styles) - styles).find("======"), std::string::npos)
            << where << "\n"
            << dump;
        EXPECT_EQ(LastLine(dump), kSeparator) << where;
    }
}

TEST(DebugDumpsTest, TheLayoutDumpMarksEveryFifthSoftBreakAndStartsALineAfterEveryTwentieth)
{
    // Longer than the last break at 50, so that each break falls inside the text.
    const std::u16string text(60, u'a');
    const RunaTextLayout layout = LayoutOver(text, 0, text.size());
    ASSERT_NE(layout, nullptr);
    // Breaks at every offset from 1 make the nth break sit at offset n, so both numbers in "5 (5)"
    // agree.
    for (UniCharArrayOffset offset = 1; offset <= 50; ++offset)
        ASSERT_EQ(RunaSetSoftLineBreak(layout, offset), noErr);
    const std::string dump = DumpedLayout(layout);
    RunaDisposeTextLayout(layout);
    const size_t open = dump.find("[ 1, 2, 3, 4, 5 (5), 6, ");
    const size_t close = dump.find(" ]\n", open);
    ASSERT_NE(open, std::string::npos) << dump;
    ASSERT_NE(close, std::string::npos) << dump;
    const std::string breaks = dump.substr(open, close - open);
    // Fifty breaks pass twenty and forty but not sixty, which gives two newlines. The newline
    // after the closing bracket lies outside the substring and is not counted.
    EXPECT_EQ(std::ranges::count(breaks, '\n'), 2) << breaks;
    for (const char* piece : { "20 (20), \n", "40 (40), \n", "45 (45), 46", "50" })
        EXPECT_TRUE(Has(breaks, piece)) << piece << " in\n" << breaks;
}

// Memory that runs short anywhere in a dump ends that part of it with a report; nothing is thrown out of the call.
TEST(DebugDumpsTest, ADumpThatMemoryRunsShortForReportsAndReturns)
{
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    const RunaAttributeTag tags[] = { kRunaSizeTag, kRunaSkBoldfaceTag };
    Fixed size = 20 << 16;
    Boolean bold = true;
    const ByteCount sizes[] = { sizeof size, sizeof bold };
    const RunaAttributeValuePtr values[] = { &size, &bold };
    ASSERT_EQ(RunaSetAttributes(style, 2, tags, sizes, values), noErr);
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"plain", 10, 0, kRUVEndOffset), noErr);
    FailingAllocations::LoadTheUnwinder();

    const struct {
        const char* name;
        std::function<void()> dump;
        // True where at least one run of the sweep must report the missing attribute records. The
        // object dump is only held to throwing nothing.
        bool reportsTheRecords;
    } dumps[] = {
        { "style", [style] { ZOREDebug_DumpRunaiStyle(style, nullptr); }, true },
        { "runs", [object] { ZOREDebug_DumpRuns(object); }, true },
        { "object", [object] { ZOREDebug_DumpObject(object); }, false },
    };
    for (const auto& d : dumps) {
        SCOPED_TRACE(d.name);
        constexpr std::size_t kMostAllocations = 5000;
        // Gathered over the whole sweep, since only some allocation limits make the watched
        // request fail.
        bool reported = false;
        // Failures are collected here because gtest prints its messages to stdout, where the
        // capture would swallow them.
        std::vector<std::size_t> threw;
        // What the dumps print is not looked at; what the test finds is said once the printing is over.
        testing::internal::CaptureStdout();
        SweepFailingAllocations(d.name, kMostAllocations, [&](FailingRun& inRun) {
            inRun.Watch("Plexa: attributeInfoPtr != NULL");
            try {
                inRun.During(d.dump);
            } catch (...) {
                threw.push_back(inRun.Allowed());
            }
            reported = reported || inRun.WatchedWasReported();
        });
        testing::internal::GetCapturedStdout();
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty vector.
        EXPECT_TRUE(threw.empty()) << "thrown out of the call with " << threw.front() << " allocations allowed";
        if (d.reportsTheRecords) {
            EXPECT_TRUE(reported) << "no report of the attribute records that could not be had";
        }
    }
    // The lambdas above hold plain copies of the object and the style, so both must outlive the
    // last sweep.
    RUVDeleteObject(object);
    RunaDisposeStyle(style);
}
