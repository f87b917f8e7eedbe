// Text objects whose edits and drawing run out of memory: each call answers a status, gives the port back as it was
// and leaves text that can be read, with its styles and paragraphs.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "TextObjectFixture.h"

#include <Plexa/Windows.h>

#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

#include <string>
#include <utility>

namespace {

constexpr std::size_t kMostAllocations = 2000;

/// A text object bound to a window, edited while another window's port is the current one.
struct WindowObjectFixture : TextObjectFixtureBase {
    void SetUp() override
    {
        const Rect bounds { 100, 100, 300, 400 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fOther), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        SetPortWindowPort(fOther);
    }
    void TearDown() override
    {
        TextObjectFixtureBase::TearDown();
        fObject = nullptr;
        DisposeWindow(fWindow);
        DisposeWindow(fOther);
    }
    /// Whether the port that was current before the object's call is current again.
    bool PortIsGivenBack() const
    {
        GrafPtr port = nullptr;
        GetPort(&port);
        return port == GetWindowPort(fOther);
    }

    WindowRef fWindow = nullptr;
    WindowRef fOther = nullptr;
};

}

TEST_F(WindowObjectFixture, TheFirstEditOfAProcessThatRunsOutOfMemoryGivesThePortBack)
{
    // The first edit of a process is the first to record what it does to the view's frames.
    if (RanInFreshProcess())
        return;
    SweepFailingAllocations("the first edit", kMostAllocations, [&](FailingRun& inRun) {
        const OSStatus status = inRun.During([&] { return Set(u"hello"); });
        ASSERT_TRUE(PortIsGivenBack()) << "after " << inRun.Allowed();
        EXPECT_EQ(Text(), status == noErr ? u"hello" : u"") << "after " << inRun.Allowed();
        // The next edit with memory sets its drawing up and gives it back again.
        ASSERT_EQ(Set(u""), noErr);
        ASSERT_TRUE(PortIsGivenBack()) << "after " << inRun.Allowed();
    });
}

namespace {

struct ShortMemoryFixture : TextObjectFixtureBase { };

/// The text of the object, or none when it cannot be read.
std::optional<std::u16string> Readable(RUVObject inObject)
{
    Handle data = nullptr;
    if (RUVGetData(inObject, 0, kRUVEndOffset, &data) != noErr)
        return std::nullopt;
    std::u16string text(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
    DisposeHandle(data);
    return text;
}

const UniChar kOtherText[] = { 'X', 'Y' };

/// A should-change callback that answers other text in the buffer that it is given, made before memory runs out,
/// and lets the text pass without one.
const UniChar* AnswerOtherText(
    SInt32, SInt32, const UniChar* inCandidate, SInt32 inCount, void* inAnswer, SInt32* outCount, Boolean* outCancel)
{
    *outCancel = false;
    UniChar* text = std::exchange(*static_cast<UniChar**>(inAnswer), nullptr);
    if (text == nullptr) {
        *outCount = inCount;
        return inCandidate;
    }
    std::copy(std::begin(kOtherText), std::end(kOtherText), text);
    *outCount = static_cast<SInt32>(std::size(kOtherText));
    return text;
}

}

TEST_F(ShortMemoryFixture, ARedoOfParagraphsThatRunsOutOfMemoryLeavesTheTextBeforeOrAfterIt)
{
    const std::u16string before = u"ab\rcd", after = u"ax\ry\rzb\rcd";
    SweepFailingAllocations(
        "a redo", kMostAllocations,
        [&](FailingRun& inRun) {
            ASSERT_EQ(Set(before), noErr);
            ASSERT_EQ(Set(u"x\ry\rz", 1, 1), noErr);
            RUVUndo(fObject);
            ASSERT_EQ(Readable(fObject), before);
            inRun.During([&] { RUVRedo(fObject); });
            const std::optional<std::u16string> text = Readable(fObject);
            ASSERT_TRUE(text.has_value()) << "after " << inRun.Allowed();
            EXPECT_TRUE(*text == before || *text == after) << "after " << inRun.Allowed();
            // Each paragraph is still there to be edited.
            ASSERT_EQ(Set(u"!", 0, 0), noErr) << "after " << inRun.Allowed();
            EXPECT_EQ(Readable(fObject), u"!" + *text) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ShortMemoryFixture, OtherTextThatCannotBeTakenForLackOfMemoryIsNoCancel)
{
    UniChar* answer = nullptr;
    ASSERT_EQ(_RUVSetShouldChangeInRangeProc(fObject, AnswerOtherText, &answer), noErr);
    SweepFailingAllocations(
        "an edit with other text", kMostAllocations,
        [&](FailingRun& inRun) {
            ASSERT_EQ(Set(u"abc"), noErr);
            answer = static_cast<UniChar*>(std::malloc(sizeof kOtherText));
            const OSStatus status = inRun.During([&] { return Set(u"q", 1, 2); });
            // An answer that the object did not ask for is still the test's.
            std::free(std::exchange(answer, nullptr));
            if (status == noErr)
                EXPECT_EQ(Text(), u"aXYc") << "after " << inRun.Allowed();
            else
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}
