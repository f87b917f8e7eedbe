// The first call of a process that handles text, made while memory runs short: the character library, the shaping of
// the faces and the font configuration are made then, once for the process. Each allocation of the call fails in
// turn, with all after it: the call answers its failure, or its whole result, and never crashes or hangs, and the
// call works once memory is back.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMostAllocations = 20000;
/// A call that takes a lock a second time never returns: the process that runs the test ends after this long.
constexpr unsigned kSecondsToFinish = 240;

constexpr const char* kCharacterLibrary = "libicuuc.so";
constexpr const char* kCollationLibrary = "libicui18n.so";

const std::u16string kText = u"Hello world again";

bool IsLoaded(const char* inLibrary)
{
    return dl_iterate_phdr(
               [](dl_phdr_info* inInfo, size_t, void* inName) {
                   return std::strstr(inInfo->dlpi_name, static_cast<const char*>(inName)) != nullptr ? 1 : 0;
               },
               const_cast<char*>(inLibrary))
        != 0;
}

constexpr const char* kCannotFail = "the libraries allocate with the C allocator, which fails only without a sanitiser";

/// In the process that runs the test alone, the first to handle text: it is ended where the test takes too long.
void BeginFirstTextUse()
{
    alarm(kSecondsToFinish);
    EXPECT_FALSE(IsLoaded(kCharacterLibrary)) << "text was handled before the test began";
    EXPECT_FALSE(IsLoaded(kCollationLibrary)) << "text was collated before the test began";
}

KyStringRef String(const char* inText)
{
    return KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8);
}

using OwnedLayout = Owned<RunaTextLayout, RunaDisposeTextLayout>;

/// The text laid out in the default style; the status of the failure where it could not be.
OSStatus LayOut(OwnedLayout& outLayout)
{
    RunaTextLayout layout = nullptr;
    const auto* text = reinterpret_cast<const UniChar*>(kText.data());
    const OSStatus status =
        RunaCreateTextLayoutWithTextPtr(text, 0, kText.size(), kText.size(), 0, nullptr, nullptr, &layout);
    outLayout.Reset(layout);
    return status;
}

/// What a first call answered: its status, and its result where it had one.
struct Answer {
    OSStatus status = noErr;
    SInt64 result = 0;

    bool operator==(const Answer&) const = default;
};

/// Makes a call as the run says, or with memory where there is no run.
template<typename Function>
void Within(FailingRun* inRun, Function&& inFunction)
{
    if (inRun != nullptr)
        inRun->During(inFunction);
    else
        inFunction();
}

/// Makes the case's call, the first of the process to handle text, with each allocation failing in turn and all
/// after it, and then with memory back: each answer that memory failed is the failure status, or the answer that the
/// call gives with memory, which is no failure. The case makes its call within the run that it is given.
template<typename Case>
void ExpectFirstUseSurvivesEachFailure(const char* inWhat, OSStatus inFailure, Case inCase)
{
    BeginFirstTextUse();
    std::vector<Answer> answers;
    SweepFailingAllocations(inWhat, kMostAllocations, [&](FailingRun& inRun) { answers.push_back(inCase(&inRun)); });
    const Answer withMemory = inCase(nullptr);
    EXPECT_EQ(withMemory.status, noErr) << inWhat << " with memory back";
    for (size_t allowed = 0; allowed < answers.size(); ++allowed) {
        const Answer& answer = answers[allowed];
        EXPECT_TRUE(answer == withMemory || answer.status == inFailure)
            << inWhat << " answered " << answer.status << " and " << answer.result << " after " << allowed
            << " allocations, where with memory it answers " << withMemory.result;
    }
}

}

TEST(FirstTextUseMemoryTest, UppercasingIsWholeOrLeavesTheText)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << kCannotFail;
    if (RanInFreshProcess())
        return;
    // A string that memory is too short to map is left as it was: that is its failure.
    ExpectFirstUseSurvivesEachFailure("uppercasing", memFullErr, [](FailingRun* inRun) {
        const auto text = Adopted(KyStringCreateMutableCopy(nullptr, 0, Adopted(String("straße"))));
        Within(inRun, [&] { KyStringUppercase(text, nullptr); });
        const bool isMapped = KyStringCompare(text, Adopted(String("STRASSE")), 0) == kKyCompareEqualTo;
        const bool isLeft = KyStringCompare(text, Adopted(String("straße")), 0) == kKyCompareEqualTo;
        return Answer { isMapped ? noErr : isLeft ? memFullErr : paramErr };
    });
}

TEST(FirstTextUseMemoryTest, ALocalizedComparisonCollatesOnceMemoryIsBack)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << kCannotFail;
    if (RanInFreshProcess())
        return;
    // Where no collator can be opened the texts are compared code by code, which orders these two the other way.
    ExpectFirstUseSurvivesEachFailure("collating", memFullErr, [](FailingRun* inRun) {
        const auto accented = Adopted(String("äb"));
        const auto plain = Adopted(String("ac"));
        KyComparisonResult order = kKyCompareEqualTo;
        Within(inRun, [&] { order = KyStringCompare(accented, plain, kKyCompareLocalized); });
        return Answer { order == kKyCompareLessThan ? noErr : order == kKyCompareGreaterThan ? memFullErr : paramErr };
    });
}

TEST(FirstTextUseMemoryTest, MeasuringTextAnswersMemFullErrOrItsWidth)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << kCannotFail;
    if (RanInFreshProcess())
        return;
    ExpectFirstUseSurvivesEachFailure("measuring", memFullErr, [](FailingRun* inRun) {
        Answer answer;
        Within(inRun, [&] {
            OwnedLayout layout;
            RunaTextMeasurement before = 0, after = 0, ascent = 0, descent = 0;
            answer.status = LayOut(layout);
            if (answer.status == noErr)
                answer.status = RunaGetUnjustifiedBounds(layout, 0, kRunaToTextEnd, &before, &after, &ascent, &descent);
            answer.result = answer.status == noErr ? SInt64(after) - before : 0;
        });
        return answer;
    });
}

TEST(FirstTextUseMemoryTest, BreakingALineAnswersMemFullErrOrItsBreak)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << kCannotFail;
    if (RanInFreshProcess())
        return;
    constexpr RunaTextMeasurement kTwoWordsWide = 80 << 16;
    ExpectFirstUseSurvivesEachFailure("breaking a line", memFullErr, [](FailingRun* inRun) {
        Answer answer;
        Within(inRun, [&] {
            OwnedLayout layout;
            UniCharArrayOffset lineBreak = 0;
            answer.status = LayOut(layout);
            if (answer.status == noErr)
                answer.status = RunaBreakLine(layout, 0, kTwoWordsWide, false, &lineBreak);
            answer.result = answer.status == noErr ? SInt64(lineBreak) : 0;
        });
        return answer;
    });
}

TEST(FirstTextUseMemoryTest, AFamilyLookedUpByNameIsFoundOnceMemoryIsBack)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << kCannotFail;
    if (RanInFreshProcess())
        return;
    // The lookup answers no family where memory fails it.
    ExpectFirstUseSurvivesEachFailure("looking up a family", memFullErr, [](FailingRun* inRun) {
        constexpr unsigned char kFamilyName[] = "\x0B"
                                                "DejaVu Sans";
        FMFontFamily family = kInvalidFontFamily;
        Within(inRun, [&] { family = FMGetFontFamilyFromName(kFamilyName); });
        const bool isNone = family == kInvalidFontFamily || family == FMFontFamily {};
        return Answer { isNone ? memFullErr : noErr, isNone ? 0 : family };
    });
}
