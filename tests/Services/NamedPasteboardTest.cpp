// Named pasteboards with generations: data belongs to the generation in which it was set.

#include <Platform/Platform.h>

#include "Support/KyValues.h"

#include <gtest/gtest.h>

namespace {

constexpr UInt32 kItem = 'KbdM';

Ref<KyDataRef> Bytes(std::string_view inText)
{
    return MakeData(inText.data(), inText.size());
}

}

TEST(NamedPasteboardTest, DataBelongsToTheGenerationItWasSetIn)
{
    const KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("TestNamedPasteboard"));
    ASSERT_NE(pasteboard, nullptr);
    // A second request for the same name gives the very same object.
    EXPECT_EQ(KyPasteboardCreate(nullptr, KYSTR("TestNamedPasteboard")), pasteboard);
    const KyIndex before = KyPasteboardGetGenerationCount(pasteboard);

    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    ASSERT_EQ(begun.error, noErr);
    EXPECT_EQ(begun.generation, before + 1);
    EXPECT_EQ(KyPasteboardGetGenerationCount(pasteboard), begun.generation);
    // Data for the generation before the current one is refused, so a writer that has been
    // overtaken cannot mix its data into the new contents.
    EXPECT_EQ(KyPasteboardSetData(pasteboard, begun.generation - 1, kItem, KYSTR("A"), Bytes("old"), 0),
        kKyPasteboardGenerationErr);
    ASSERT_EQ(KyPasteboardSetData(pasteboard, begun.generation, kItem, KYSTR("A"), Bytes("first"), 0), noErr);

    KyPasteboardCopyDataReturn copied {};
    // Generation -1 asks for the current one, whichever it is; the result tells which it was.
    KyPasteboardCopyData(&copied, pasteboard, -1, kItem, KYSTR("A"));
    ASSERT_EQ(copied.error, noErr);
    const auto data = Adopted(copied.data);
    EXPECT_TRUE(KyEqual(data, Bytes("first")));
    EXPECT_EQ(copied.generation, begun.generation);
    // The result structure is used again, so a failure has to reset its data to null, or the
    // pointer adopted above would still be in it.
    KyPasteboardCopyData(&copied, pasteboard, -1, kItem, KYSTR("B"));
    EXPECT_EQ(copied.error, kKyPasteboardNoDataErr);
    EXPECT_EQ(copied.data, nullptr);

    // A new generation leaves nothing of the old one.
    KyPasteboardBeginGeneration(&begun, pasteboard);
    KyPasteboardCopyData(&copied, pasteboard, -1, kItem, KYSTR("A"));
    EXPECT_EQ(copied.error, kKyPasteboardNoDataErr);
    // Now begun holds the second generation, so one less is the one in which "first" was set. With
    // a count of 5 at the start, that is 6 out of 7.
    KyPasteboardCopyData(&copied, pasteboard, begun.generation - 1, kItem, KYSTR("A"));
    EXPECT_NE(copied.error, noErr);
}
