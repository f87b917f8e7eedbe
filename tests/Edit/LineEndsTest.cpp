// Plain text's line ends as the editor reads and writes them: the first one found tells the kind, and writing makes
// every one that kind, in UTF-8 and in UTF-16 of either byte order, where only whole units count.

#include "Editor.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(LineEndsTest, TheFirstLineEndTellsTheKindAndWritingMakesEveryOneThatKind)
{
    const struct {
        const char* what;
        std::string bytes;
        bool utf16;
        LineEnd read;
        LineEnd written;
        std::string result;
    } cases[] = {
        { "mixed UTF-8", "a\r\nb\rc\nd", false, LineEnd::kCRLF, LineEnd::kLF, "a\nb\nc\nd" },
        { "no line end", "abc", false, LineEnd::kLF, LineEnd::kCR, "abc" },
        { "nothing", "", false, LineEnd::kLF, LineEnd::kCRLF, "" },
        { "a return last", "a\r", false, LineEnd::kCR, LineEnd::kCRLF, "a\r\n" },
        { "UTF-16, least significant first",
            "\xFF\xFE"
            "a\0\r\0\n\0b\0"s,
            true, LineEnd::kCRLF, LineEnd::kLF,
            "\xFF\xFE"
            "a\0\n\0b\0"s },
        { "UTF-16, most significant first", "\xFE\xFF\0a\0\r"s, true, LineEnd::kCR, LineEnd::kCRLF,
            "\xFE\xFF\0a\0\r\0\n"s },
        // U+0D0A holds the bytes of a return and a line feed, and is a letter.
        { "a unit whose bytes are line ends", "\xFE\xFF\x0D\x0A\0\n"s, true, LineEnd::kLF, LineEnd::kCR,
            "\xFE\xFF\x0D\x0A\0\r"s },
        { "a last odd byte", "\xFE\xFF\0\rz"s, true, LineEnd::kCR, LineEnd::kLF, "\xFE\xFF\0\nz"s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineEndOf(c.bytes, c.utf16), c.read);
        EXPECT_EQ(WithLineEnds(c.bytes, c.utf16, c.written), c.result);
    }
}

}
