// Named pasteboards while memory runs out: a shortage is answered as one, and never as data that is missing or set.

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"

#include <Platform/KyPasteboard.h>

namespace {

// Bounds both sweeps below; a call that still meets a refused allocation at this limit is not
// expected.
constexpr std::size_t kMostAllowed = 200;
constexpr UInt32 kItem = 'KbdM';

Ref<KyDataRef> Bytes(std::string_view inText)
{
    return MakeData(inText.data(), inText.size());
}

TEST(NamedPasteboardMemoryTest, ACopyOrASetThatMemoryIsTooShortForAnswersMemFullErrAndKeepsTheData)
{
    FailingAllocations::LoadTheUnwinder();
    const KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("MemoryPasteboard"));
    ASSERT_NE(pasteboard, nullptr);
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    ASSERT_EQ(begun.error, noErr);
    // Both sweeps start from this value, and the second sets the same item and flavor again within
    // this generation.
    ASSERT_EQ(KyPasteboardSetData(pasteboard, begun.generation, kItem, KYSTR("A"), Bytes("kept"), 0), noErr);
    // Used inside a shortage as the call under test, and outside one to read back what a set left
    // behind.
    const auto copy = [&] {
        KyPasteboardCopyDataReturn copied {};
        KyPasteboardCopyData(&copied, pasteboard, -1, kItem, KYSTR("A"));
        return copied;
    };

    SweepFailingAllocations("a copy of pasteboard data", kMostAllowed, [&](FailingRun& ioRun) {
        const KyPasteboardCopyDataReturn copied = ioRun.During(copy);
        const auto data = Adopted(copied.data);
        SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed");
        // A call that met a refusal and still answers noErr fails here, as does one that reports a
        // shortage it never had.
        EXPECT_EQ(copied.error, ioRun.Refused() ? memFullErr : noErr);
        EXPECT_EQ(data != nullptr, copied.error == noErr);
    });

    SweepFailingAllocations("a set of pasteboard data", kMostAllowed, [&](FailingRun& ioRun) {
        // Made before the failing part, so that only the set's own allocations are refused.
        const auto replacement = Bytes("replaced");
        const SInt32 status = ioRun.During(
            [&] { return KyPasteboardSetData(pasteboard, begun.generation, kItem, KYSTR("A"), replacement, 0); });
        SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed");
        EXPECT_EQ(status, ioRun.Refused() ? memFullErr : noErr);
        const KyPasteboardCopyDataReturn copied = copy();
        const auto data = Adopted(copied.data);
        // A refused run must leave "kept" in place, which is also what the next run starts from.
        EXPECT_TRUE(KyEqual(data, status == noErr ? replacement : Bytes("kept")));
    });
}

}
