// Text objects whose edits and drawing run out of memory: each call answers a status, gives the port back as it was
// and leaves text that can be read, with its styles and paragraphs.

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"
#include "TextObjectFixture.h"

#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/TextDocumentKeys.h>
#include <Plexa/Windows.h>

#include <Platform/Fonts.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/TextEncodings.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>

#include <string>
#include <utility>
#include <vector>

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

// With every pooled region lent out, a drawing step that cannot have one more draws unclipped, in its own port, and
// still gives back the port that it found.
TEST_F(WindowObjectFixture, ADrawingStepWithoutARegionForItsClipGivesThePortBack)
{
    std::vector<std::unique_ptr<TempRegion>> lent;
    for (size_t count = 0; count < kTempReferenceCount; ++count)
        lent.push_back(std::make_unique<TempRegion>());
    {
        const FailingAllocations failing;
        RUVForceUpdate(fObject);
    }
    EXPECT_TRUE(PortIsGivenBack());
}

// The caret's blink narrows the clip of the window's port to the view while it draws: without a region to keep the
// clip in, it must leave the clip as it found it, and not empty, which would hide everything drawn there afterwards.
TEST_F(WindowObjectFixture, ACaretBlinkWithoutARegionForTheClipLeavesTheWindowsClipAsItWas)
{
    constexpr std::size_t kMostAllowed = 400;
    constexpr EventTimeout kBlinkWait = 0.05;
    RUVFocus(fObject, true);
    ASSERT_NE(fObject->fIdleTimerRef, nullptr);
    const auto blink = [&] {
        EXPECT_EQ(SetEventLoopTimerNextFireTime(fObject->fIdleTimerRef, 0), noErr);
        return RunCurrentEventLoop(kBlinkWait);
    };
    // A first blink makes what the loop keeps from then on, so that each run below meets the same allocations.
    blink();
    const GrafPtr port = GetWindowPort(fWindow);
    const RgnHandle before = NewRgn();
    const RgnHandle after = NewRgn();
    GetPortClipRegion(port, before);
    ASSERT_FALSE(EmptyRgn(before));
    std::vector<std::unique_ptr<TempRegion>> lent;
    for (size_t count = 0; count < kTempReferenceCount; ++count)
        lent.push_back(std::make_unique<TempRegion>());
    SweepFailingAllocations(
        "a blink", kMostAllowed,
        [&](FailingRun& inRun) {
            inRun.During(blink);
            GetPortClipRegion(port, after);
            EXPECT_TRUE(EqualRgn(before, after)) << "after " << inRun.Allowed();
            EXPECT_TRUE(PortIsGivenBack()) << "after " << inRun.Allowed();
            SetPortClipRegion(port, before);
        },
        FailingAllocations::Failures::kOne);
    DisposeRgn(before);
    DisposeRgn(after);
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
const UniChar* AnswerOtherText(SInt32, SInt32, const UniChar* inCandidate, SInt32 inCount, const void* inAnswer,
    SInt32* outCount, Boolean* outCancel)
{
    *outCancel = false;
    UniChar* text = std::exchange(*static_cast<UniChar**>(const_cast<void*>(inAnswer)), nullptr);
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

TEST_F(ShortMemoryFixture, ACutAndItsUndoAndRedoThatMemoryRunsShortForLeaveTheTextBeforeOrAfter)
{
    const std::u16string before = u"\u00e9t\u00e9 \U0001F600 sun", after = u"\u00e9\U0001F600 sun";
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a cut", kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(Set(before), noErr);
                RUVSetSelection(fObject, 1, 4);
                const OSStatus status = inRun.During([&] { return RUVCut(fObject); });
                const std::u16string cut = Readable(fObject).value_or(u"?");
                if (status == noErr) {
                    EXPECT_EQ(cut, after) << "after " << inRun.Allowed();
                    RUVUndo(fObject);
                    EXPECT_EQ(Readable(fObject), before) << "after " << inRun.Allowed();
                } else {
                    // With no memory left at all, a cut whose lines cannot be broken again is kept, failed.
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                    EXPECT_TRUE(cut == before || cut == after) << status << " after " << inRun.Allowed();
                }
            },
            failures);
        SweepFailingAllocations(
            "an undo and a redo of a cut", kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(Set(before), noErr);
                ASSERT_EQ(RUVClearUndo(fObject), noErr);
                RUVSetSelection(fObject, 1, 4);
                ASSERT_EQ(RUVCut(fObject), noErr);
                inRun.During([&] {
                    RUVUndo(fObject);
                    RUVRedo(fObject);
                });
                const std::optional<std::u16string> text = Readable(fObject);
                ASSERT_TRUE(text.has_value()) << "after " << inRun.Allowed();
                EXPECT_TRUE(*text == before || *text == after) << "after " << inRun.Allowed();
                // What is offered is what a step does.
                const bool undoable = RUVCanUndo(fObject, nullptr);
                RUVUndo(fObject);
                if (undoable) {
                    EXPECT_EQ(Readable(fObject), before) << "after " << inRun.Allowed();
                }
            },
            failures);
    }
}

TEST_F(ShortMemoryFixture, AnUndoOfNewTextThatMemoryRunsShortForLeavesARedoThatBringsTheTextBack)
{
    const std::u16string before = u"\u00e9t\u00e9 sun", after = u"\u00e9\u4e2d\u6587\U0001F600t\u00e9 sun";
    SweepFailingAllocations(
        "an undo of new text", kMostAllocations,
        [&](FailingRun& inRun) {
            ASSERT_EQ(Set(before), noErr);
            ASSERT_EQ(RUVClearUndo(fObject), noErr);
            ASSERT_EQ(Set(u"\u4e2d\u6587\U0001F600", 1, 1), noErr);
            inRun.During([&] { RUVUndo(fObject); });
            const std::optional<std::u16string> text = Readable(fObject);
            ASSERT_TRUE(text.has_value()) << "after " << inRun.Allowed();
            ASSERT_TRUE(*text == before || *text == after) << "after " << inRun.Allowed();
            // The new text that an undo took out comes back with the redo that is offered for it.
            if (*text == before && RUVCanRedo(fObject, nullptr)) {
                RUVRedo(fObject);
                EXPECT_EQ(Readable(fObject), after) << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ShortMemoryFixture, AnImageThatMemoryRunsShortForStaysItsCallersToFree)
{
    // The image goes between letters of the other direction, whose paragraph is broken again with it. However the
    // insertion fails, it answers that memory ran out, the text is as it was, the object that the call made for the
    // image is freed once, and the same image goes in once memory is there again.
    const std::u16string text = u"\u05D0\u05D1\u05D2\u05D3";
    const auto insert = [&] { return RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2); };
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "an image", kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(Set(text), noErr);
                const OSStatus status = inRun.During(insert);
                if (status == noErr) {
                    EXPECT_EQ(RUVDataSize(fObject), (text.size() + 1) * sizeof(UniChar)) << "after " << inRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                    EXPECT_EQ(Readable(fObject), text) << "after " << inRun.Allowed();
                    ASSERT_EQ(insert(), noErr) << "after " << inRun.Allowed();
                    EXPECT_EQ(RUVDataSize(fObject), (text.size() + 1) * sizeof(UniChar)) << "after " << inRun.Allowed();
                }
                ASSERT_EQ(Set(u""), noErr) << "after " << inRun.Allowed();
            },
            failures);
    }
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

namespace {

using Flavors = std::vector<std::pair<OSType, std::vector<UInt8>>>;

/// What the clipboard's first item holds in these flavours; a promised flavour is made as it is read.
Flavors ClipboardFlavors(std::initializer_list<OSType> inFlavors)
{
    Ref<PasteboardRef> clipboard;
    EXPECT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    PasteboardSynchronize(clipboard);
    PasteboardItemID item = nullptr;
    EXPECT_EQ(PasteboardGetItemIdentifier(clipboard, 1, &item), noErr);
    Flavors flavors;
    for (const OSType flavor : inFlavors) {
        const auto identifier = Adopted(MapTypeToFileTypeString(flavor));
        Ref<KyDataRef> data;
        EXPECT_EQ(PasteboardCopyItemFlavorData(clipboard, item, identifier, data.Out()), noErr);
        if (data != nullptr)
            flavors.emplace_back(
                flavor, std::vector<UInt8>(KyDataGetBytePtr(data), KyDataGetBytePtr(data) + KyDataGetLength(data)));
    }
    return flavors;
}

/// Another application's copy in these flavours.
void OfferOnClipboard(const Flavors& inFlavors)
{
    Ref<PasteboardRef> clipboard;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    ASSERT_EQ(PasteboardClear(clipboard), noErr);
    for (const auto& [flavor, bytes] : inFlavors) {
        const auto identifier = Adopted(MapTypeToFileTypeString(flavor));
        const auto data = Adopted(KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size())));
        ASSERT_EQ(
            PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), identifier, data, 0), noErr);
    }
}

constexpr std::u16string_view kStyledWords = u"bold text";

/// Asks the clipboard for its Unicode styles, which a copy promised, and lets them go; what memory refused is not
/// this reader's to judge.
void ReadUnicodeStyles()
{
    PasteboardRef clipboard = nullptr;
    if (PasteboardCreate(kPasteboardClipboard, &clipboard) != noErr)
        return;
    PasteboardItemID item = nullptr;
    KyDataRef data = nullptr;
    const auto identifier = Adopted(MapTypeToFileTypeString('ustl'));
    PasteboardSynchronize(clipboard);
    if (identifier != nullptr && PasteboardGetItemIdentifier(clipboard, 1, &item) == noErr
        && PasteboardCopyItemFlavorData(clipboard, item, identifier, &data) == noErr)
        KyRelease(data);
    KyRelease(clipboard);
}

}

TEST_F(ShortMemoryFixture, AStyledPasteThatMemoryRunsShortForAnswersMemFullAndKeepsTheText)
{
    // Two runs, copied here and offered back as another application's Unicode or classic flavours.
    ASSERT_EQ(Set(kStyledWords), noErr);
    RUVTypeAttributes size {};
    size.tag = kRUVSizeAttribute;
    size.size = sizeof(UInt32);
    size.data.dataValue = 24U << 16;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 0, 4), noErr);
    RUVSelectAll(fObject);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    const struct {
        const char* name;
        Flavors flavors;
        const char* bufferReport;
    } cases[] = {
        { "Unicode", ClipboardFlavors({ 'utxt', 'ustl' }), "Plexa: runInfo != NULL" },
        { "classic", ClipboardFlavors({ 'TEXT', 'styl' }), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.flavors.size(), 2U);
        OfferOnClipboard(c.flavors);
        // As the Edit menu would, before the paste.
        ASSERT_TRUE(RUVIsScrapPastable());
        bool bufferReported = false;
        SweepFailingAllocations(
            c.name, kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(Set(u"before"), noErr);
                RUVSelectAll(fObject);
                inRun.Watch(c.bufferReport);
                const OSStatus status = inRun.During([&] { return RUVPaste(fObject); });
                bufferReported = bufferReported || inRun.WatchedWasReported();
                EXPECT_EQ(CDozazirudu::GetLocalScrap()->GetClientDocumentObject(), nullptr)
                    << "after " << inRun.Allowed();
                // Whatever memory refused, the text is the one there was or the one on offer, never a stand-in,
                // and a paste that answers a failure has changed nothing.
                const std::u16string text = Text();
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                    EXPECT_EQ(text, u"before") << "after " << inRun.Allowed();
                } else {
                    EXPECT_EQ(text, kStyledWords) << "after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
        // The buffers of the styles are asked for as the Unicode styles say, and a refusal is named.
        if (c.bufferReport != nullptr) {
            EXPECT_TRUE(bufferReported);
        }
    }
}

// With memory failing for good from any step of the paste on, the flavours that cannot be read are no flavours
// missing: the paste answers that memory ran out.
TEST_F(ShortMemoryFixture, APasteThatMemoryFailsForGoodForAnswersMemFullAndKeepsTheText)
{
    ASSERT_EQ(Set(u"clipped"), noErr);
    RUVSelectAll(fObject);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    SweepFailingAllocations(
        "a paste", kMostAllocations,
        [&](FailingRun& inRun) {
            ASSERT_EQ(Set(u"before"), noErr);
            RUVSelectAll(fObject);
            const OSStatus status = inRun.During([&] { return RUVPaste(fObject); });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                EXPECT_EQ(Text(), u"before") << "after " << inRun.Allowed();
            } else {
                EXPECT_EQ(Text(), u"clipped") << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kAll);
}

TEST_F(ShortMemoryFixture, UnicodeStylesAskedForWhenMemoryRunsShortNameTheBufferThatCouldNotBeHad)
{
    ASSERT_EQ(Set(kStyledWords), noErr);
    RUVSelectAll(fObject);
    for (const char* report : { "Plexa: styleRunInfo != NULL", "Plexa: styles != NULL", "Plexa: buffer != NULL" }) {
        SCOPED_TRACE(report);
        bool reported = false;
        SweepFailingAllocations(
            report, kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(RUVCopy(fObject), noErr);
                inRun.Watch(report);
                inRun.During(ReadUnicodeStyles);
                reported = reported || inRun.WatchedWasReported();
            },
            FailingAllocations::Failures::kOne);
        EXPECT_TRUE(reported);
    }
}

namespace {

Flavors UnicodeFlavor(std::u16string_view inText)
{
    const auto* bytes = reinterpret_cast<const UInt8*>(inText.data());
    return { { 'utxt', std::vector<UInt8>(bytes, bytes + inText.size() * sizeof(char16_t)) } };
}

}

TEST_F(ShortMemoryFixture, AClipboardLookThatMemoryRunsShortForIsTakenAgainAndNeverPastesAnEarlierCopy)
{
    const struct {
        const char* name;
        bool pastes; ///< Whether the look that memory runs short for is the paste itself, or the Edit menu's.
    } cases[] = { { "paste", true }, { "pastable", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SweepFailingAllocations(
            c.name, kMostAllocations,
            [&](FailingRun& inRun) {
                // The object has seen another application's earlier copy before the later one comes.
                OfferOnClipboard(UnicodeFlavor(u"earlier"));
                ASSERT_EQ(Set(u"before"), noErr);
                RUVSelectAll(fObject);
                ASSERT_EQ(RUVPaste(fObject), noErr);
                ASSERT_EQ(Text(), u"earlier");
                OfferOnClipboard(UnicodeFlavor(u"later"));
                ASSERT_EQ(Set(u"before"), noErr);
                RUVSelectAll(fObject);
                const OSStatus status = inRun.During([&] {
                    if (c.pastes)
                        return RUVPaste(fObject);
                    RUVIsScrapPastable();
                    return OSStatus(noErr);
                });
                EXPECT_NE(Text(), u"earlier") << "after " << inRun.Allowed();
                // A paste that answers noErr took the later copy's text, not an object made of it.
                if (c.pastes && status == noErr) {
                    EXPECT_EQ(Text(), u"later") << "after " << inRun.Allowed();
                }
                if (status != noErr) {
                    EXPECT_EQ(Text(), u"before") << "after " << inRun.Allowed();
                }
                // With memory back, the next paste takes the later copy.
                ASSERT_EQ(Set(u"before"), noErr);
                RUVSelectAll(fObject);
                EXPECT_EQ(RUVPaste(fObject), noErr) << "after " << inRun.Allowed();
                EXPECT_EQ(Text(), u"later") << "after " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
    }
}

TEST_F(ShortMemoryFixture, ALinkThatADocumentReadHasNoMemoryForIsLeftOutAndTheTextIsRead)
{
    const std::u16string_view document = u"see the news";
    ASSERT_EQ(Set(document), noErr);
    ASSERT_EQ(AttachLink(fObject, "https://example.org/news", 4, 7), noErr);
    Ref<KyDataRef> own;
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', own.Out()), noErr);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVZOREDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    // Each allocation of the link's reading is asked for as the link's own, and its refusal named.
    for (const char* report : { "Plexa: bytes != NULL", "Plexa: fHyperLink != NULL" }) {
        SCOPED_TRACE(report);
        bool reported = false;
        SweepFailingAllocations(
            "a document read", kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(Set(u"before"), noErr);
                inRun.Watch(report);
                const OSStatus status =
                    inRun.During([&] { return RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, own, nullptr); });
                reported = reported || inRun.WatchedWasReported();
                // A read that answers a failure changed nothing; one that could not have its link has its text.
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                    EXPECT_EQ(Text(), u"before") << "after " << inRun.Allowed();
                } else {
                    EXPECT_EQ(Text(), document) << "after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
        EXPECT_TRUE(reported);
    }
}

// Letters of different widths: while they are echoed each stands for one echo character, and the carets stand the
// same distance apart. Echo that memory is too short for is refused, never answered as on while the letters show.
TEST_F(ShortMemoryFixture, EchoThatMemoryRunsShortForIsRefusedAndNeverAnsweredOnWhileTheLettersShow)
{
    const std::u16string_view letters = u"WiMl";
    const auto shown = [&] {
        Bitmap bitmap(kWidth, kHeight);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &all);
        return !DwRectIsEmpty(bitmap.Inked());
    };
    const auto echoed = [&] {
        std::vector<SInt16> carets;
        for (RUVOffset offset = 0; offset <= letters.size(); ++offset) {
            Point point {};
            EXPECT_EQ(RUVOffsetToPoint(fObject, offset, &point), noErr);
            carets.push_back(point.h);
        }
        for (size_t index = 2; index < carets.size(); ++index)
            if (carets[index] - carets[index - 1] != carets[1] - carets[0])
                return false;
        return carets[1] > carets[0];
    };
    ASSERT_EQ(Set(letters), noErr);
    ASSERT_FALSE(echoed());
    SweepFailingAllocations("echo", kMostAllocations, [&](FailingRun& inRun) {
        ASSERT_EQ(RUVEchoMode(fObject, u'*', kTextEncodingUnicodeDefault, false), noErr);
        const OSStatus status =
            inRun.During([&] { return RUVEchoMode(fObject, u'*', kTextEncodingUnicodeDefault, true); });
        // With memory back the lines are laid out again, as the next edit would.
        RUVRecalcTextLayout(fObject);
        EXPECT_TRUE(shown()) << "after " << inRun.Allowed();
        if (status == noErr)
            EXPECT_TRUE(echoed()) << "after " << inRun.Allowed();
        else
            EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
    });
}

TEST_F(WindowObjectFixture, AKeyThatMemoryRunsShortForTakesNoTextAwayWithTheTypingBeforeIt)
{
    RUVFocus(fObject, true);
    const std::u16string original = u"a\u05D0b \U0001F600c";
    const auto type = [&](UniChar inUnit) {
        EventRecord key {};
        key.what = keyDown;
        key.message = 'x';
        return RUVPsuedoUnicodeKeyDown(fObject, &key, &inUnit, sizeof(inUnit));
    };
    SweepFailingAllocations("a key", kMostAllocations, [&](FailingRun& inRun) {
        ASSERT_EQ(Set(original), noErr);
        ASSERT_EQ(RUVClearUndo(fObject), noErr);
        ASSERT_EQ(RUVSetSelection(fObject, 2, 2), noErr);
        ASSERT_EQ(type(0x0645), noErr);
        inRun.During([&] { return type(0x0645); });
        // With memory back, undoing all the typing gives the text as it was, every character of it.
        for (int step = 0; step < 4 && RUVCanUndo(fObject, nullptr); ++step)
            RUVUndo(fObject);
        EXPECT_EQ(Readable(fObject), original) << "after " << inRun.Allowed();
    });
}

namespace {

/// Where a line starts and ends, and how wide and high it is.
struct LineShape {
    RUVOffset start = 0;
    RUVOffset end = 0;
    Fixed width = 0;
    Fixed height = 0;
    bool operator==(const LineShape&) const = default;
};

std::vector<LineShape> LinesOf(RUVObject inObject)
{
    ItemCount count = 0;
    EXPECT_EQ(RUVGetLineCount(inObject, &count), noErr);
    std::vector<LineShape> lines(count);
    for (ItemCount index = 0; index < count; ++index) {
        LineShape& line = lines[index];
        RUVFindElementByIndex(inObject, 0, kRUVEndOffset, kRUVLineElement, index, &line.start, &line.end);
        RUVGetLineMetrics(inObject, index, &line.width, &line.height);
    }
    return lines;
}

/// The object's characters one at a time, a picture standing as the object replacement character: the text as a
/// whole cannot be read while a picture is in it.
std::u16string CharactersOf(RUVObject inObject)
{
    constexpr char16_t kPicture = u'\uFFFC';
    std::u16string text;
    const RUVOffset length = RUVDataSize(inObject) / sizeof(char16_t);
    for (RUVOffset offset = 0; offset < length; ++offset) {
        Handle data = nullptr;
        RUVGetData(inObject, offset, offset + 1, &data);
        const bool character = data != nullptr && GetHandleSize(data) == sizeof(char16_t);
        text.push_back(character ? *reinterpret_cast<const char16_t*>(*data) : kPicture);
        DisposeHandle(data);
    }
    return text;
}

/// Wrapped text in two directions, with a larger size over part of it and a picture in it.
struct StyledPictureFixture : TextObjectFixtureBase {
    static constexpr SInt16 kNarrow = 150;
    static constexpr int kLength = 300;
    static constexpr RUVOffset kPictureAt = 50;

    void SetUp() override
    {
        MakeObject(PxRect { { 0, 0 }, { kNarrow, kHeight } });
        for (int index = 0; index < kLength; ++index)
            fBase.push_back(Character(index));
    }
    void TearDown() override
    {
        if (fOther != nullptr)
            RUVDeleteObject(fOther);
        TextObjectFixtureBase::TearDown();
    }
    static char16_t Character(int inIndex)
    {
        constexpr int kParagraph = 37, kWord = 11, kHebrewRun = 50, kHebrewLength = 20, kLetters = 26;
        if (inIndex % kParagraph == kParagraph - 1)
            return u'\r';
        if (inIndex % kWord == kWord - 1)
            return u' ';
        if (inIndex % kHebrewRun < kHebrewLength)
            return static_cast<char16_t>(u'\u05D0' + inIndex % kHebrewLength);
        return static_cast<char16_t>(u'a' + inIndex % kLetters);
    }
    void Fill(RUVObject inObject)
    {
        constexpr Fixed kLarge = 24 << 16;
        ASSERT_EQ(RUVSetData(inObject, 'utxt', fBase.data(), fBase.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
        size.data.dataValue = kLarge;
        ASSERT_EQ(RUVSetTypeAttributes(inObject, 1, &size, 10, 30), noErr);
        ASSERT_EQ(RUVSetData(inObject, 'PNGf', kRedPNG, sizeof kRedPNG, kPictureAt, kPictureAt), noErr);
    }
    /// A fresh object filled as the fixture's, with the edit made when one is given.
    template<typename Edit>
    RUVObject Fresh(Edit&& inEdit)
    {
        if (fOther != nullptr)
            RUVDeleteObject(fOther);
        const PxRect frame { { 0, 0 }, { kNarrow, kHeight } };
        EXPECT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &fOther), noErr);
        Fill(fOther);
        inEdit(fOther);
        return fOther;
    }

    std::u16string fBase;
    RUVObject fOther = nullptr;
};

}

// However an edit runs short of memory, it either answers noErr and is whole, or answers that memory ran out and
// leaves the text, its picture and its lines exactly as they were.
TEST_F(StyledPictureFixture, AnEditThatMemoryRunsShortForIsWholeOrLeavesTheTextAndItsLinesAsTheyWere)
{
    constexpr auto kOnce = FailingAllocations::Failures::kOne;
    constexpr auto kForGood = FailingAllocations::Failures::kAll;
    struct Case {
        const char* name;
        OSStatus (*edit)(RUVObject);
        FailingAllocations::Failures failures;
    };
    const auto insertion = [](RUVObject inObject) {
        constexpr std::u16string_view kText = u"x\r\u05D0\u05D1 y\u2028z";
        return RUVSetData(inObject, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 20, 20);
    };
    const auto deletion = [](RUVObject inObject) { return RUVSetData(inObject, 'utxt', nullptr, 0, 15, 45); };
    const auto replace = [](RUVObject inObject) {
        constexpr std::u16string_view kText = u"x\r\u05D0\u05D1 y\u2028z";
        return RUVSetData(inObject, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 5, 60);
    };
    const auto paste = [](RUVObject inObject) {
        EXPECT_EQ(RUVSetSelection(inObject, 12, 40), noErr);
        // A copy that memory runs short for leaves the text as it was, as the sweep asks.
        if (const OSStatus copied = RUVCopy(inObject); copied != noErr)
            return copied;
        EXPECT_EQ(RUVSetSelection(inObject, 3, 3), noErr);
        return RUVPaste(inObject);
    };
    const auto styleChange = [](RUVObject inObject) {
        constexpr Fixed kSmall = 9 << 16;
        RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
        size.data.dataValue = kSmall;
        return RUVSetTypeAttributes(inObject, 1, &size, 3, 70);
    };
    const auto fontChange = [](RUVObject inObject) {
        // Looked up once, by the edit made with memory to find what it gives.
        static const FMFontFamily serif = FMGetFontFamilyForKind("serif");
        RUVTypeAttributes font { kRUVFontAttribute, sizeof(UInt32), {} };
        font.data.dataValue = static_cast<UInt16>(serif);
        return RUVSetTypeAttributes(inObject, 1, &font, 3, 70);
    };
    const auto cut = [](RUVObject inObject) {
        EXPECT_EQ(RUVSetSelection(inObject, 12, 40), noErr);
        return RUVCut(inObject);
    };
    const auto clear = [](RUVObject inObject) {
        EXPECT_EQ(RUVSetSelection(inObject, 12, 40), noErr);
        return RUVClear(inObject);
    };
    const Case cases[] = {
        { "an insertion", insertion, kOnce },
        { "an insertion, memory failing for good", insertion, kForGood },
        { "a deletion", deletion, kOnce },
        { "a deletion, memory failing for good", deletion, kForGood },
        { "a replace across paragraphs and the picture", replace, kOnce },
        { "a replace across paragraphs and the picture, memory failing for good", replace, kForGood },
        // A picture larger than the fixture's, whose room on the line the layout must be given.
        { "a second picture",
            [](RUVObject inObject) { return RUVSetData(inObject, 'PNGf', kBluePNG, sizeof kBluePNG, 25, 25); }, kOnce },
        { "a style change across the larger letters and the picture", styleChange, kOnce },
        { "a style change across the larger letters and the picture, memory failing for good", styleChange, kForGood },
        { "a font change across the larger letters and the picture", fontChange, kOnce },
        { "a font change across the larger letters and the picture, memory failing for good", fontChange, kForGood },
        { "a cut of the larger letters", cut, kOnce },
        { "a cut of the larger letters, memory failing for good", cut, kForGood },
        { "a clear of the larger letters", clear, kOnce },
        { "a clear of the larger letters, memory failing for good", clear, kForGood },
        { "a paste of the larger letters copied", paste, kOnce },
        { "a paste of the larger letters copied, memory failing for good", paste, kForGood },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RUVObject before = Fresh([](RUVObject) {});
        const std::u16string beforeText = CharactersOf(before);
        const std::vector<LineShape> beforeLines = LinesOf(before);
        RUVObject after = Fresh([&](RUVObject inObject) { ASSERT_EQ(c.edit(inObject), noErr); });
        const std::u16string afterText = CharactersOf(after);
        const std::vector<LineShape> afterLines = LinesOf(after);
        SweepFailingAllocations(
            c.name, kMostAllocations,
            [&](FailingRun& inRun) {
                MakeObject(PxRect { { 0, 0 }, { kNarrow, kHeight } });
                Fill(fObject);
                const OSStatus status = inRun.During([&] { return c.edit(fObject); });
                if (status == noErr) {
                    EXPECT_EQ(CharactersOf(fObject), afterText) << "after " << inRun.Allowed();
                    EXPECT_EQ(LinesOf(fObject), afterLines) << "after " << inRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                    EXPECT_EQ(CharactersOf(fObject), beforeText) << "after " << inRun.Allowed();
                    EXPECT_EQ(LinesOf(fObject), beforeLines) << "after " << inRun.Allowed();
                }
            },
            c.failures);
    }
}

// An undo answers no status: it is whole, or the text is left as it was, each with its own lines.
TEST_F(StyledPictureFixture, AnUndoThatMemoryRunsShortForIsWholeOrLeavesTheTextAndItsLinesAsTheyWere)
{
    const auto replace = [](RUVObject inObject) {
        constexpr std::u16string_view kText = u"x\r\u05D0\u05D1 y\u2028z";
        ASSERT_EQ(RUVSetData(inObject, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 5, 60), noErr);
    };
    RUVObject before = Fresh(replace);
    const std::u16string beforeText = CharactersOf(before);
    const std::vector<LineShape> beforeLines = LinesOf(before);
    RUVObject after = Fresh([&](RUVObject inObject) {
        replace(inObject);
        RUVUndo(inObject);
    });
    const std::u16string afterText = CharactersOf(after);
    const std::vector<LineShape> afterLines = LinesOf(after);
    ASSERT_NE(afterText, beforeText);
    SweepFailingAllocations(
        "an undo", kMostAllocations,
        [&](FailingRun& inRun) {
            MakeObject(PxRect { { 0, 0 }, { kNarrow, kHeight } });
            Fill(fObject);
            replace(fObject);
            inRun.During([&] { RUVUndo(fObject); });
            const std::u16string text = CharactersOf(fObject);
            const bool undone = text == afterText;
            EXPECT_TRUE(undone || text == beforeText) << "after " << inRun.Allowed();
            EXPECT_EQ(LinesOf(fObject), undone ? afterLines : beforeLines) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// A key answers no status: the text that it leaves is the one with the letter, in the style of the letters around it,
// or the one without, each with its own lines.
TEST_F(StyledPictureFixture, AKeyThatMemoryRunsShortForTypesItsLetterWholeOrNotAtAll)
{
    constexpr RUVOffset kCaret = 20;
    const auto type = [](RUVObject inObject) {
        EventRecord key {};
        key.what = keyDown;
        key.message = 'x';
        const UniChar unit = u'x';
        return RUVPsuedoUnicodeKeyDown(inObject, &key, &unit, sizeof(unit));
    };
    RUVObject before = Fresh([](RUVObject) {});
    const std::u16string beforeText = CharactersOf(before);
    const std::vector<LineShape> beforeLines = LinesOf(before);
    RUVObject after = Fresh([&](RUVObject inObject) {
        ASSERT_EQ(RUVSetSelection(inObject, kCaret, kCaret), noErr);
        ASSERT_EQ(type(inObject), noErr);
    });
    const std::u16string afterText = CharactersOf(after);
    const std::vector<LineShape> afterLines = LinesOf(after);
    ASSERT_NE(afterText, beforeText);
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll })
        SweepFailingAllocations(
            failures == FailingAllocations::Failures::kOne ? "a key, memory failing once" : "a key", kMostAllocations,
            [&](FailingRun& inRun) {
                MakeObject(PxRect { { 0, 0 }, { kNarrow, kHeight } });
                Fill(fObject);
                ASSERT_EQ(RUVSetSelection(fObject, kCaret, kCaret), noErr);
                inRun.During([&] { return type(fObject); });
                const std::u16string text = CharactersOf(fObject);
                const bool typed = text == afterText;
                EXPECT_TRUE(typed || text == beforeText) << "after " << inRun.Allowed();
                EXPECT_EQ(LinesOf(fObject), typed ? afterLines : beforeLines)
                    << (failures == FailingAllocations::Failures::kOne ? "once " : "for good ") << "after "
                    << inRun.Allowed();
            },
            failures);
}

TEST_F(WindowObjectFixture, AFirstKeyThatMemoryRunsShortForLeavesNothingToPutBack)
{
    RUVFocus(fObject, true);
    const std::u16string original = u"ab\u05D0\u05D1cd";
    // A key that starts a run of typing: over a selection, and deleting backward and forward at a caret, where the
    // run keeps more of the text than the key takes.
    const struct {
        const char* name;
        RUVOffset start, end;
        UniChar key;
    } cases[] = { { "a key over a selection", 2, 4, 'x' }, { "a backspace", 3, 3, kBackspaceCharCode },
        { "a forward delete", 3, 3, kDeleteCharCode } };
    // Memory that stays short keeps a replace that failed half way from being undone; memory short for one call
    // lets it be undone.
    for (const auto& c : cases)
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne })
            SweepFailingAllocations(
                c.name, kMostAllocations,
                [&](FailingRun& inRun) {
                    ASSERT_EQ(Set(original), noErr);
                    ASSERT_EQ(RUVClearUndo(fObject), noErr);
                    ASSERT_EQ(RUVSetSelection(fObject, c.start, c.end), noErr);
                    inRun.During([&] {
                        EventRecord key {};
                        key.what = keyDown;
                        key.message = c.key;
                        UniChar unit = c.key;
                        return RUVPsuedoUnicodeKeyDown(fObject, &key, &unit, sizeof(unit));
                    });
                    // With memory back, undoing gives the text as it was before the key, and no letter twice.
                    for (int step = 0; step < 4 && RUVCanUndo(fObject, nullptr); ++step)
                        RUVUndo(fObject);
                    EXPECT_EQ(Readable(fObject), original) << c.name << " after " << inRun.Allowed();
                },
                failures);
}
