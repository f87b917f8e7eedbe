// Strings: encodings, formats, comparing, searching and editing.

#include "Foundation/FailingAllocations.h"
#include "Kybase/Fixtures.h"

#include <link.h>

#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

// Checks strings, attributed strings and character sets by building small objects, calling one
// operation and comparing the outcome with text, ranges, hashes or pointers written out by hand.
// Each test makes its own objects, and many walk a local table whose rows pair an input with the
// answer expected. Results are turned into plain text before comparison, so a refused conversion
// shows up in the tables as "(null)". The attributed string tests also repeat operations while
// allocations are made to fail. The last test runs in a child process, because it depends on what
// that process has already loaded.
TEST(StringTest, CopySharesOnlyWhatCannotChange)
{
    const auto fixed = String("text");
    EXPECT_EQ(Adopted(KyStringCreateCopy(nullptr, fixed)).Get(), fixed.Get());

    const auto changing = Adopted(KyStringCreateMutableCopy(nullptr, 0, fixed));
    const auto copy = Adopted(KyStringCreateCopy(nullptr, changing));
    EXPECT_EQ(KyHash(changing), KyHash(fixed));
    // The string is both source and destination here, so the append has to take in the four old
    // units and end at "texttext", not read its own growing tail. The copy made earlier must still
    // say "text", and the hash taken afterwards must follow the new contents.
    KyStringAppend(changing, changing);
    EXPECT_EQ(Text(copy), "text");
    EXPECT_EQ(KyHash(changing), KyHash(KYSTR("texttext")));
}

TEST(StringTest, AStringWithoutACopyReadsTheCallersUnitsAndFreesThemOnlyWhenAskedTo)
{
    std::u16string units = u"borrowed";
    const auto* characters = reinterpret_cast<const UniChar*>(units.data());
    const auto length = static_cast<KyIndex>(units.size());
    // No units are copied, so the caller's buffer has to outlive the string. The null allocator as
    // deallocator leaves that buffer to its owner, here the std::u16string.
    const auto borrowed = Adopted(KyStringCreateWithCharactersNoCopy(nullptr, characters, length, kKyAllocatorNull));
    EXPECT_EQ(KyStringGetCharactersPtr(borrowed), characters);
    EXPECT_EQ(KyStringGetLength(borrowed), length);
    EXPECT_TRUE(KyEqual(borrowed, KYSTR("borrowed")));
    EXPECT_EQ(KyHash(borrowed), KyHash(KYSTR("borrowed")));
    KyRange found {};
    EXPECT_TRUE(
        KyStringFindWithOptions(borrowed, KYSTR("ROW"), KyRange { 0, length }, kKyCompareCaseInsensitive, &found));
    // In "borrowed" the r at index 2 is followed by another r, so the match for "ROW" starts at
    // the second one, index 3.
    EXPECT_EQ(found.location, 3);

    // A mutable copy has units of its own; the borrowed string reads the caller's as they are now.
    const auto changing = Adopted(KyStringCreateMutableCopy(nullptr, 0, borrowed));
    // The write must come after the mutable copy is made: the copy then keeps the small b while
    // the borrowed string shows the capital. The hash was compared before this point, while the
    // units still spelled the constant it is compared with.
    units[0] = u'B';
    EXPECT_EQ(Text(borrowed), "Borrowed");
    EXPECT_EQ(Text(changing), "borrowed");

    // The default deallocator frees a block of its own with the string.
    auto* owned = static_cast<UniChar*>(KyAllocatorAllocate(kKyAllocatorDefault, 2 * sizeof(UniChar), 0));
    owned[0] = u'o';
    owned[1] = u'k';
    EXPECT_EQ(Text(Adopted(KyStringCreateWithCharactersNoCopy(nullptr, owned, 2, kKyAllocatorDefault))), "ok");

    // A null pointer is accepted with a length of zero, yet asking for the characters must still
    // give a pointer that is not null.
    const auto empty = Adopted(KyStringCreateWithCharactersNoCopy(nullptr, nullptr, 0, kKyAllocatorNull));
    EXPECT_EQ(KyStringGetLength(empty), 0);
    EXPECT_NE(KyStringGetCharactersPtr(empty), nullptr);
}

TEST(StringTest, EveryRomanAndWesternByteRoundTrips)
{
    for (const KyStringEncoding encoding : { kKyStringEncodingRoman, kKyStringEncodingWindowsLatin1 }) {
        std::vector<UInt8> bytes(256);
        // Fills the vector with 0 to 255, so each possible byte value is decoded once, control
        // codes included.
        std::iota(bytes.begin(), bytes.end(), 0);
        const auto string = Adopted(KyStringCreateWithBytes(nullptr, bytes.data(), bytes.size(), encoding, false));
        std::vector<UInt8> back(256);
        // Both encodings take one byte per unit, so 256 units must fill 256 bytes exactly. With a
        // loss byte of 0, a unit without a code would end the conversion early and the count
        // returned would fall below 256.
        EXPECT_EQ(KyStringGetBytes(string, { 0, 256 }, encoding, 0, false, back.data(), back.size(), nullptr), 256)
            << encoding;
        EXPECT_EQ(back, bytes) << encoding;
    }
    // The literal is split after \x93 because a hex escape takes in as many hex digits as follow,
    // and c, a and f are all hex digits. The 8 counts bytes: the opening quote, c, a, f, 0xE9, the
    // closing quote, the space and 0x80.
    EXPECT_EQ(Taken(KyStringCreateWithBytes(nullptr,
                  reinterpret_cast<const UInt8*>("\x93"
                                                 "caf\xE9\x94 \x80"),
                  8, kKyStringEncodingWindowsLatin1, false)),
        "“café” €");
}

TEST(StringTest, BytesThatStandForTheirOwnValuesReadAsAnyOtherText)
{
    // Each row gives the bytes and the units they must become. The same word é-t-é is reached from
    // 0xE9 in ISO Latin 1, where the byte equals the code point, and from 0x8E in Roman, where it
    // has to be mapped.
    const struct {
        std::string_view bytes;
        KyStringEncoding encoding;
        std::u16string_view units;
    } cases[] = {
        { "Button 12", kKyStringEncodingUTF8, u"Button 12" },
        { "Button 12", kKyStringEncodingASCII, u"Button 12" },
        { "Button 12", kKyStringEncodingRoman, u"Button 12" },
        { "\xE9t\xE9", kKyStringEncodingISOLatin1, u"\u00E9t\u00E9" },
        { "\x8Et\x8E", kKyStringEncodingRoman, u"\u00E9t\u00E9" },
        { "", kKyStringEncodingUTF8, u"" },
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const UInt8*>(c.bytes.data());
        const auto made = Adopted(KyStringCreateWithBytes(nullptr, bytes, c.bytes.size(), c.encoding, false));
        const auto* units = reinterpret_cast<const UniChar*>(c.units.data());
        // The reference string is built from units instead of bytes, so equality and hash are
        // shown not to depend on how a string was made.
        const auto expected = Adopted(KyStringCreateWithCharacters(nullptr, units, c.units.size()));
        ASSERT_NE(made, nullptr) << c.bytes;
        EXPECT_EQ(KyStringGetLength(made), static_cast<KyIndex>(c.units.size())) << c.bytes;
        EXPECT_TRUE(KyEqual(made, expected)) << c.bytes;
        EXPECT_EQ(KyHash(made), KyHash(expected)) << c.bytes;
        // The pointer has to be there even for strings made from bytes and for the empty one. The
        // assertion ends the test here, since the next check reads through the pointer.
        ASSERT_NE(KyStringGetCharactersPtr(made), nullptr) << c.bytes;
        EXPECT_EQ(
            std::u16string_view(reinterpret_cast<const char16_t*>(KyStringGetCharactersPtr(made)), c.units.size()),
            c.units);

        // A copy of a changing string keeps the text as it was.
        const auto changing = Adopted(KyStringCreateMutableCopy(nullptr, 0, made));
        // The copy is taken before the append. If it shared storage with the changing string, the
        // "!" would appear in it and the comparison with the first string would fail.
        const auto copy = Adopted(KyStringCreateCopy(nullptr, changing));
        KyStringAppend(changing, KYSTR("!"));
        EXPECT_TRUE(KyEqual(copy, made)) << c.bytes;
        EXPECT_EQ(KyStringGetLength(changing), KyStringGetLength(made) + 1) << c.bytes;
    }
}

TEST(StringTest, DecodesEachEncodingAndRefusesMalformedBytes)
{
    // One bad sequence refuses the whole input: "caf" followed by 0xC0 0xAF, an overlong form of
    // the slash, yields nothing and not "caf". A lone 0x82 is a Japanese lead byte without its
    // second byte. For Unicode, FF FE marks little-endian order, so AC 20 reads as U+20AC; without
    // a mark, 20 AC is read big-endian and gives the same sign. A UTF-8 mark is dropped from the
    // text. One keyboard glyph byte may give several characters, as 0x78 gives "F10".
    const struct {
        std::string_view bytes;
        KyStringEncoding encoding;
        const char* text;
    } cases[] = {
        { "\x8E\xA5\xC9", kKyStringEncodingRoman, "é•…" },
        { "\x12\x11\x78\xC3", kKyStringEncodingKeyboardGlyphs, "✓⌘F10✓" },
        { "\x82\xA0/", kKyStringEncodingJapanese, "あ/" },
        { "\xFF\xFE\xAC\x20", kKyStringEncodingUnicode, "€" },
        { "\x20\xAC", kKyStringEncodingUnicode, "€" },
        { "\x82", kKyStringEncodingJapanese, "(null)" },
        { "\xC0\xAF", kKyStringEncodingUTF8, "(null)" },
        { "ab\xC3\xA9"
          "cd",
            kKyStringEncodingUTF8, "abécd" },
        { "caf\xC0\xAF", kKyStringEncodingUTF8, "(null)" },
        { "\xEF\xBB\xBF"
          "ab",
            kKyStringEncodingUTF8, "ab" },
        { "a", kKyStringEncodingInvalidId, "(null)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Taken(KyStringCreateFromExternalRepresentation(nullptr, Data(c.bytes), c.encoding)), c.text);
}

TEST(StringTest, AScriptsEncodingWithoutATableReadsOnlyItsASCIIHalf)
{
    // The three numbers probe the edges of the range: 8 and 32 are accepted for ASCII bytes, while
    // 33 is refused even for plain "Layout".
    constexpr KyStringEncoding kArmenian = 8;
    constexpr KyStringEncoding kUninterpreted = 32;
    constexpr KyStringEncoding kFirstAfterScripts = 33;
    // The first byte of each row is the count of bytes after it, so "\x06Layout" holds six.
    // Literals are split where the text begins with a hex digit, as in "\x03" and "a-z", or the
    // escape would swallow it. The row "\x00" gives a view of length zero, but its data still
    // points at a readable zero byte, which is the count.
    const struct {
        std::string_view counted;
        KyStringEncoding encoding;
        const char* text;
    } cases[] = {
        { "\x06Layout", kArmenian, "Layout" },
        { "\x03"
          "a-z",
            kUninterpreted, "a-z" },
        { "\x00", kArmenian, "" },
        { "\x04"
          "Caf\x8E",
            kArmenian, "(null)" },
        { "\x06Layout", kFirstAfterScripts, "(null)" },
        { "\x06Layout", kKyStringEncodingUnicode + 1, "(null)" },
        // Encodings with a table read both halves as before.
        { "\x04"
          "Caf\x8E",
            kKyStringEncodingRoman, "Café" },
        { "\x02\xB0"
          "b",
            kKyStringEncodingCyrillic, "Аb" },
        { "\x02\xE1"
          "b",
            kKyStringEncodingGreek, "αb" },
        { "\x01\x82", kKyStringEncodingJapanese, "(null)" },
    };
    for (const auto& c : cases) {
        // Just the pointer is handed on; the length of the view is not used, because the string
        // carries its own count.
        const auto* counted = reinterpret_cast<const UInt8*>(c.counted.data());
        EXPECT_EQ(Taken(KyStringCreateWithPascalString(nullptr, counted, c.encoding)), c.text) << c.encoding;
    }
}

TEST(StringTest, ConversionStopsAtWhatHasNoCodeOrDoesNotFit)
{
    UInt8 bytes[8];
    KyIndex used = 0;
    // The accent joins the e, so two units become the single byte 0x8E. The next character has no
    // Roman code and the loss byte is 0, so conversion stops there: 2 units read, 1 byte written,
    // and the z is never reached.
    EXPECT_EQ(
        KyStringGetBytes(KYSTR("e\u0301あz"), { 0, 4 }, kKyStringEncodingRoman, 0, false, bytes, sizeof(bytes), &used),
        2);
    EXPECT_EQ(std::string(bytes, bytes + used), "\x8E");
    // The emoji is two units but is replaced by one question mark, not two. All 4 units are
    // therefore consumed while 3 bytes come out, so the return value and the used count differ.
    EXPECT_EQ(
        KyStringGetBytes(KYSTR("a😀z"), { 0, 4 }, kKyStringEncodingRoman, '?', false, bytes, sizeof(bytes), &used), 4);
    EXPECT_EQ(std::string(bytes, bytes + used), "a?z");

    char text[4];
    // The text needs four bytes in UTF-8 and a terminator, five in all. The two-byte é is not cut
    // in half to fill the buffer: the result is false, with "ab" left behind and properly
    // terminated.
    EXPECT_FALSE(KyStringGetCString(KYSTR("abé"), text, sizeof(text), kKyStringEncodingUTF8));
    EXPECT_STREQ(text, "ab");
    UInt8 counted[400];
    // The buffer has room for all 300 characters, but a single count byte cannot exceed 255. The
    // call reports failure and still leaves a count of 255.
    EXPECT_FALSE(
        KyStringGetPascalString(String(std::string(300, 'x')), counted, sizeof(counted), kKyStringEncodingRoman));
    EXPECT_EQ(counted[0], 255);
}

TEST(StringTest, FormatsObjectsNumbersAndPositions)
{
    // The arguments pass through C variadics, so each must have the type its conversion reads;
    // nothing converts them on the way.
    const auto format = [](const char* inFormat, auto... inArguments) {
        return Taken(KyStringCreateWithFormat(nullptr, nullptr, String(inFormat), inArguments...));
    };
    EXPECT_EQ(format("%@ %@ %s 100%%", KYSTR("é"), kKyBooleanTrue, "c"), "é true c 100%");
    EXPECT_EQ(
        format("%04X|%-4d|%ld|%.2f|%C", 0xAB, -1, INT64_MIN, 1.5, 0x2318), "00AB|-1  |-9223372036854775808|1.50|⌘");
    // Positions count from 1 and an argument may be used twice, so the second one is printed on
    // both sides of the first.
    EXPECT_EQ(format("%2$@ %1$g %2$@", 0.25, KYSTR("x")), "x 0.25 x");
    // Width 4 and precision 2 are taken from the arguments before the string: "abc" is cut to "ab"
    // and padded to four places. A lone percent sign at the end prints nothing.
    EXPECT_EQ(format("%*.*s|%", 4, 2, "abc"), "  ab|");
    // Here %n stores nothing and prints just its letter. Argument 1 is first read as an integer,
    // so the later request for it as an object prints "@" instead of treating 5 as a pointer.
    EXPECT_EQ(format("%n%1$d%1$@", 5), "n5@");
}

TEST(StringTest, ParsesTheNumberThatItBeginsWith)
{
    EXPECT_EQ(KyStringGetIntValue(KYSTR(" +12px")), 12);
    // A number too large for 32 bits is held at the nearest limit instead of wrapping round.
    EXPECT_EQ(KyStringGetIntValue(KYSTR("-99999999999")), INT32_MIN);
    EXPECT_EQ(KyStringGetIntValue(KYSTR("x1")), 0);
    EXPECT_EQ(KyStringGetDoubleValue(KYSTR("-1.25,5")), -1.25);
}

TEST(StringTest, ComparesAsTheOptionsAsk)
{
    // With no options, units are compared by value: a (0x61) comes after B (0x42), and "a9" after
    // "a10" because 9 is greater than 1. Numeric comparison reads digits as a whole, so 9 is less
    // than 010, leading zero and all. In the last row the letters differ just in case, and the
    // numbers decide: 9 before 10.
    const struct {
        const char* left;
        const char* right;
        KyStringCompareFlags options;
        KyComparisonResult order;
    } cases[] = {
        { "a", "B", 0, kKyCompareGreaterThan },
        { "a", "B", kKyCompareLocalized, kKyCompareLessThan },
        { "Straße", "STRASSE", kKyCompareCaseInsensitive, kKyCompareEqualTo },
        { "é", "e\u0301", kKyCompareNonliteral, kKyCompareEqualTo },
        { "é", "e", kKyCompareDiacriticInsensitive, kKyCompareEqualTo },
        { "a9", "a10", 0, kKyCompareGreaterThan },
        { "a9", "a010", kKyCompareNumerically, kKyCompareLessThan },
        { "é9", "É10", kKyCompareNumerically | kKyCompareLocalized, kKyCompareLessThan },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyStringCompare(String(c.left), String(c.right), c.options), c.order) << c.left << ' ' << c.right;
}

TEST(StringTest, FindsAsTheOptionsAsk)
{
    // The searched text has seven units: a, b, e, the accent, a space, a, b. The anchored option
    // tests the start, or the end when joined with backwards, so "a" fails there because the text
    // ends in b. The length found belongs to the text searched: one-unit É matches the two units
    // at 2 and 3. An empty string is not found.
    const struct {
        const char* sought;
        KyStringCompareFlags options;
        KyIndex location;
        KyIndex length;
    } cases[] = {
        { "ab", 0, 0, 2 },
        { "ab", kKyCompareBackwards, 5, 2 },
        { "b", kKyCompareAnchored, kKyNotFound, 0 },
        { "a", kKyCompareAnchored | kKyCompareBackwards, kKyNotFound, 0 },
        { "ab", kKyCompareAnchored | kKyCompareBackwards, 5, 2 },
        { "É", kKyCompareCaseInsensitive | kKyCompareNonliteral, 2, 2 },
        { "", 0, kKyNotFound, 0 },
    };
    for (const auto& c : cases) {
        const KyRange found = KyStringFind(KYSTR("abe\u0301 ab"), String(c.sought), c.options);
        EXPECT_EQ(std::pair(found.location, found.length), std::pair(c.location, c.length))
            << c.sought << ' ' << c.options;
    }
}

TEST(StringTest, EditsInPlace)
{
    const auto string = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("ﬁx-a-b")));
    // Compatibility normalization splits the ligature into f and i, so the later uppercase gives
    // "FI".
    KyStringNormalize(string, kKyStringNormalizationFormKC);
    // The range of 100 reaches beyond the seven units there are, and the call works within the
    // text. The replacement contains the text sought, so it must not be searched again: two
    // hyphens give two replacements.
    EXPECT_EQ(KyStringFindAndReplace(string, KYSTR("-"), KYSTR("--"), { 0, 100 }, 0), 2);
    KyStringUppercase(string, nullptr);
    EXPECT_EQ(Text(string), "FIX--A--B");
    EXPECT_EQ(Taken(KyStringCreateArrayBySeparatingStrings(nullptr, string, KYSTR("--"))), "(FIX, A, B)");
}

TEST(StringTest, LowercasesByTheLocaleGiven)
{
    const struct {
        const char* text;
        const char* locale;
        const char* lowered;
    } cases[] = {
        { "EN-gb_Z@[`{", nullptr, "en-gb_z@[`{" },
        { "ÉCOLE Ω", nullptr, "école ω" },
        { "TITLE", nullptr, "title" },
        { "TITLE", "tr", "tıtle" },
        { "", nullptr, "" },
    };
    for (const auto& c : cases) {
        const auto string = Adopted(KyStringCreateMutableCopy(nullptr, 0, String(c.text)));
        const auto locale = c.locale != nullptr ? Adopted(KyLocaleCreate(nullptr, String(c.locale))) : nullptr;
        KyStringLowercase(string, locale);
        EXPECT_EQ(Text(string), c.lowered) << c.text << " in " << (c.locale != nullptr ? c.locale : "no language");
    }
}

TEST(AttributedStringTest, RunsSplitAndJoinAsAttributesAndTextChange)
{
    const auto string = Adopted(KyAttributedStringCreateMutable(nullptr, 0));
    KyAttributedStringReplaceString(string, { 0, 0 }, KYSTR("abcdef"));
    const auto bold = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    KyDictionarySetValue(bold, KYSTR("bold"), kKyBooleanTrue);
    KyAttributedStringSetAttributes(string, { 1, 2 }, bold, false);
    KyAttributedStringSetAttributes(string, { 4, 1 }, bold, false);
    // Before this, b and c are bold, d is not, and e is. The new text replaces c and d and takes
    // the attributes of c, the first character replaced. The bold of b, of xyz and of e then
    // touches and must join into one run, starting at 1 with length 5.
    KyAttributedStringReplaceString(string, { 2, 2 }, KYSTR("xyz"));

    KyRange run = {};
    EXPECT_EQ(KyDictionaryGetValue(KyAttributedStringGetAttributes(string, 3, &run), KYSTR("bold")), kKyBooleanTrue);
    EXPECT_EQ(std::pair(run.location, run.length), (std::pair<KyIndex, KyIndex>(1, 5)));
    EXPECT_EQ(KyDictionaryGetValue(KyAttributedStringGetAttributes(string, 6, nullptr), KYSTR("bold")), nullptr);
    EXPECT_EQ(Text(KyAttributedStringGetString(string)), "abxyzef");
}

// A change that memory runs short for leaves every character with its attributes, the old ones or the new.
TEST(AttributedStringTest, ChangesThatMemoryRunsShortForAreMadeWholeOrNotAtAll)
{
    constexpr std::size_t kMostAllocations = 200;
    FailingAllocations::LoadTheUnwinder();
    const auto bold = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    KyDictionarySetValue(bold, KYSTR("bold"), kKyBooleanTrue);
    // Writes one mark per character: b for bold, a hyphen for attributes without bold, and a
    // question mark for no attributes at all. No accepted result contains a question mark, so a
    // character left without a dictionary fails the checks.
    const auto marksOf = [](KyAttributedStringRef inString) {
        std::string marks;
        for (KyIndex index = 0; index < KyAttributedStringGetLength(inString); ++index) {
            const KyDictionaryRef attributes = KyAttributedStringGetAttributes(inString, index, nullptr);
            marks += attributes == nullptr                                   ? '?'
                : KyDictionaryGetValue(attributes, KYSTR("bold")) != nullptr ? 'b'
                                                                             : '-';
        }
        return marks;
    };
    SweepFailingAllocations("setting attributes", kMostAllocations, [&](FailingRun& inRun) {
        const auto string = Adopted(KyAttributedStringCreateMutable(nullptr, 0));
        KyAttributedStringReplaceString(string, { 0, 0 }, KYSTR("abcdef"));
        // The string is set up outside the part that runs short, so a refusal strikes the change
        // alone. A half-made result such as "-b----" matches neither accepted form.
        inRun.During([&] { KyAttributedStringSetAttributes(string, { 1, 3 }, bold, false); });
        const std::string marks = marksOf(string);
        EXPECT_TRUE(marks == "-bbb--" || marks == "------") << marks << " after " << inRun.Allowed();
    });
    SweepFailingAllocations("making an attributed string", kMostAllocations, [&](FailingRun& inRun) {
        const auto made = Adopted(inRun.During([&] { return KyAttributedStringCreate(nullptr, KYSTR("abc"), bold); }));
        EXPECT_TRUE(made == nullptr || marksOf(made) == "bbb") << "after " << inRun.Allowed();
    });
    // Text put into an empty string needs a dictionary of its own; text put among runs takes its neighbour's. A
    // single refusal lets the text change after the runs could not.
    const struct {
        const char* before;
        KyRange replaced;
        const char* after;
    } replacements[] = { { "", { 0, 0 }, "---" }, { "-bbb--", { 2, 0 }, "-bbbbbb--" } };
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        for (const auto& each : replacements) {
            const auto replace = [&](FailingRun& inRun) {
                const auto string = Adopted(KyAttributedStringCreateMutable(nullptr, 0));
                // The starting marks serve twice: their length says how many letters to put in,
                // and they are also the result expected if the change is not made.
                KyAttributedStringReplaceString(string, { 0, 0 }, String(std::string(std::strlen(each.before), 'a')));
                // For the row that starts empty this range lies past the end, and the row relies
                // on it leaving no bold behind: the text put in later must read "---".
                KyAttributedStringSetAttributes(string, { 1, 3 }, bold, false);
                inRun.During([&] { KyAttributedStringReplaceString(string, each.replaced, KYSTR("xyz")); });
                const std::string marks = marksOf(string);
                EXPECT_TRUE(marks == each.before || marks == each.after) << marks << " after " << inRun.Allowed();
            };
            SweepFailingAllocations("replacing text", kMostAllocations, replace, failures);
        }
    }
}

namespace {

// The address sanitizer's leak checker cannot follow a library opened while the program runs, so a build under it
// links ICU's libraries with the program and they are there from the start.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnicodeLibraryComesWithTheProgram = true;
#else
constexpr bool kUnicodeLibraryComesWithTheProgram = false;
#endif

bool IsUnicodeLibraryLoaded()
{
    // The callback captures nothing, so it converts to the plain function pointer that the C call
    // wants. Searching for part of the name also matches files with a version number after ".so".
    const auto isIt = [](dl_phdr_info* inInfo, size_t, void*) {
        return std::strstr(inInfo->dlpi_name, "libicuuc.so") != nullptr ? 1 : 0;
    };
    // The walk over the loaded libraries stops at the first callback that returns nonzero and
    // passes that value on; zero means that none matched.
    return dl_iterate_phdr(isIt, nullptr) != 0;
}

/// What this thread found wrong of text that needs Unicode's tables; empty when all was right.
std::string UnicodeAnswersWrong()
{
    std::string wrong;
    // Failures are gathered as text and returned, because a failed expectation inside the child
    // process would not be counted by the parent.
    const auto expect = [&](bool inIsRight, const char* inWhat) {
        if (!inIsRight)
            wrong += std::string(inWhat) + "; ";
    };
    const auto upper = Adopted(KyStringCreateMutableCopy(nullptr, 0, String("straße ı")));
    // The text grows from eight units to nine as ß becomes SS, and the dotless ı becomes a plain
    // I.
    KyStringUppercase(upper, Adopted(KyLocaleCreate(nullptr, String("tr"))));
    expect(Text(upper) == "STRASSE I", "uppercase in Turkish");
    const auto composed = Adopted(KyStringCreateMutableCopy(nullptr, 0, String("e\u0301")));
    KyStringNormalize(composed, kKyStringNormalizationFormC);
    expect(Text(composed) == "\u00E9", "composed");
    expect(KyStringCompare(String("ÉCOLE"), String("école"), kKyCompareCaseInsensitive) == kKyCompareEqualTo, "folded");
    const KyCharacterSetRef letters = KyCharacterSetGetPredefined(kKyCharacterSetLetter);
    expect(KyCharacterSetIsCharacterMember(letters, u'\u0436') && !KyCharacterSetIsCharacterMember(letters, u'7'),
        "letters");
    // The letters come in the order c, a, b, while the other set gets the range a to c. The sets
    // must be equal and hash alike whatever the order or manner of building, and the character
    // beyond 16 bits must count as one member, not as two surrogates.
    const auto fromText = Adopted(KyCharacterSetCreateWithCharactersInString(nullptr, String("cab\U0001F600")));
    const auto fromRanges = Adopted(KyCharacterSetCreateMutable(nullptr));
    KyCharacterSetAddCharactersInRange(fromRanges, { 'a', 3 });
    KyCharacterSetAddCharactersInRange(fromRanges, { 0x1F600, 1 });
    expect(KyEqual(fromText, fromRanges) && KyHash(fromText) == KyHash(fromRanges), "equal sets");
    // With d added, the second set contains the first but no longer equals it.
    KyCharacterSetAddCharactersInString(fromRanges, String("d"));
    expect(!KyEqual(fromText, fromRanges) && KyCharacterSetIsSupersetOfSet(fromRanges, fromText), "a larger set");
    return wrong;
}

}

// Unicode's tables are read when text first needs them, however many threads need them at once.
TEST(StringTest, TextThatNeedsUnicodesTablesGetsTheSameAnswersFromEveryThreadThatFirstAsks)
{
    // In this style the child starts the test program afresh instead of merely forking, so
    // libraries loaded by earlier tests are not already in it. It has to be set before the exit
    // test below begins.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (IsUnicodeLibraryLoaded() && !kUnicodeLibraryComesWithTheProgram) {
                // A library that is already there would make the race below meaningless, so the
                // child ends with failure at once.
                std::fputs("loaded before any text needed it\n", stderr);
                std::exit(EXIT_FAILURE);
            }
            constexpr int kThreads = 8;
            std::atomic<int> waiting = kThreads;
            std::vector<std::string> answers(kThreads);
            std::vector<std::thread> threads;
            for (int index = 0; index < kThreads; ++index) {
                // The index is captured by value because the loop goes on changing it; the rest is
                // shared by reference and outlives the threads, which are joined below.
                threads.emplace_back([&, index] {
                    // Each thread counts itself in and spins until the count reaches zero. The
                    // eighth takes it from 1 to 0, which releases them together, so that their
                    // first uses of the tables overlap.
                    for (--waiting; waiting > 0;) { }
                    // Each thread writes to a slot of its own in a vector that never changes size,
                    // and the slots are read after the joins, so no lock is needed.
                    answers[index] = UnicodeAnswersWrong();
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            const std::string wrong = std::accumulate(answers.begin(), answers.end(), std::string());
            std::fputs(wrong.empty() ? "all right\n" : ("wrong: " + wrong + "\n").c_str(), stderr);
            std::exit(wrong.empty() && IsUnicodeLibraryLoaded() ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "all right");
}
