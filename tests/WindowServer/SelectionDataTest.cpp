// The forms in which the clipboard crosses to the host's other programs, apart from the wire.

#include "WindowServer/X11/SelectionData.h"

#include <gtest/gtest.h>

using namespace WindowServer::X11;

namespace {

// The view ends at the literal's first NUL, so sample bytes given here must hold none.
ByteVector Bytes(std::string_view inText)
{
    return ToVector(BytesOf(inText));
}

}

// A Latin-1 character is one byte, so U+00E9 becomes 0xE9, while U+20AC lies above 0xFF: there
// String is missing from the offer, and asking for it anyway gives no answer.
TEST(SelectionDataTest, TextIsOfferedAsLatin1OnlyWhereEveryCharacterHasAPlaceThere)
{
    using enum SelectionTarget;
    const struct {
        HostClipboardContents contents;
        // Compared as a vector, so the order of the targets counts as well as their presence.
        std::vector<SelectionTarget> offered;
        std::optional<ByteVector> asString;
    } cases[] = {
        { { "caf\u00e9" }, { Targets, Timestamp, UTF8, PlainUTF8, Text, String }, ByteVector { 'c', 'a', 'f', 0xE9 } },
        { { "\u20ac 5" }, { Targets, Timestamp, UTF8, PlainUTF8, Text }, std::nullopt },
        { { "", Bytes("{\\rtf1 x}") }, { Targets, Timestamp, RichText }, std::nullopt },
        { { "x", Bytes("{\\rtf1 x}") }, { Targets, Timestamp, UTF8, PlainUTF8, Text, String, RichText }, Bytes("x") },
        { { "", std::nullopt, Bytes("\x89PNG") }, { Targets, Timestamp, Image }, std::nullopt },
        { { "x", std::nullopt, Bytes("\x89PNG") }, { Targets, Timestamp, UTF8, PlainUTF8, Text, String, Image },
            Bytes("x") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OfferedTargets(c.contents), c.offered) << c.contents.text;
        const auto answer = AnswerFor(String, c.contents);
        // A missing answer becomes nullopt, which differs from an answer that holds no bytes.
        EXPECT_EQ(answer ? std::optional(answer->bytes) : std::nullopt, c.asString) << c.contents.text;
    }
}

TEST(SelectionDataTest, EachTargetIsAnsweredInItsOwnType)
{
    using enum SelectionTarget;
    // The second character, U+4E2D, has no Latin-1 form, so String goes unanswered below although
    // there is text.
    const HostClipboardContents contents { "\u00e9\u4e2d", Bytes("{\\rtf1 b}"), Bytes("\x89PNG") };
    const struct {
        SelectionTarget asked;
        // The type that the answer declares, which may differ from the target asked: Text is
        // answered as UTF8. It is nullopt where AnswerFor gives nothing, and the bytes of that row
        // are then not compared.
        std::optional<SelectionTarget> type;
        ByteVector bytes;
    } cases[] = {
        { UTF8, UTF8, Bytes("\u00e9\u4e2d") },
        { Text, UTF8, Bytes("\u00e9\u4e2d") },
        { PlainUTF8, PlainUTF8, Bytes("\u00e9\u4e2d") },
        { RichText, RichText, Bytes("{\\rtf1 b}") },
        { Image, Image, Bytes("\x89PNG") },
        { String, std::nullopt, {} },
        { Targets, std::nullopt, {} },
    };
    for (const auto& c : cases) {
        const auto answer = AnswerFor(c.asked, contents);
        ASSERT_EQ(answer ? std::optional(answer->type) : std::nullopt, c.type) << NameOf(c.asked);
        if (answer) {
            EXPECT_EQ(answer->bytes, c.bytes) << NameOf(c.asked);
        }
    }
}

TEST(SelectionDataTest, AnswersAreReadAsTheirTypeSays)
{
    // In UTF-8 a 0xE9 opens a sequence of three bytes. Here nothing follows it, so the same array
    // reads as "café" under String and ends in U+FFFD under UTF8.
    const UInt8 latin1[] = { 'c', 'a', 'f', 0xE9 };
    EXPECT_EQ(TextOfAnswer(SelectionTarget::String, latin1), "caf\u00e9");
    EXPECT_EQ(TextOfAnswer(SelectionTarget::UTF8, Bytes("caf\u00e9")), "caf\u00e9");
    EXPECT_EQ(TextOfAnswer(SelectionTarget::UTF8, latin1), "caf\ufffd") << "malformed UTF-8";
}

TEST(SelectionDataTest, TheHostsTextAndImageBecomeTheFlavoursThatTheToolboxReads)
{
    const auto flavors = FlavorsFromHost({ "\u00e9", Bytes("{\\rtf1 e}"), Bytes("\x89PNG") });
    // The text gives two flavours, UTF-16 before UTF-8, and the RTF and the image one each. The
    // assertion stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(flavors.size(), 4u);
    const char16_t unit = u'\u00e9';
    EXPECT_EQ(flavors[0].type, "public.utf16-plain-text");
    // Two bytes in the machine's own order, with neither a byte order mark nor a terminator.
    EXPECT_EQ(flavors[0].data, ToVector(BytesOf(&unit, sizeof unit)));
    EXPECT_EQ(flavors[1].type, "public.utf8-plain-text");
    EXPECT_EQ(flavors[2].type, "public.rtf");
    EXPECT_EQ(flavors[3].type, "public.png");
    EXPECT_EQ(flavors[3].data, Bytes("\x89PNG"));
    // Empty text adds no text flavour, so the image moves to the first place.
    const auto image = FlavorsFromHost({ "", std::nullopt, Bytes("\x89PNG") });
    ASSERT_EQ(image.size(), 1u) << "an image alone";
    EXPECT_EQ(image[0].type, "public.png");
    EXPECT_TRUE(FlavorsFromHost({}).empty()) << "nothing to paste";
}
