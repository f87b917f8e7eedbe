// Plain text shaped by the font's own tables gives what the shaping library gives, glyph for glyph, and runs that it
// cannot shape so are left to the library.

#include "Text/PlainShaping.h"
#include "Dwend/Font.h"
#include "Kybase/Strings.h"
#include "Text/FontCatalog.h"
#include "Text/Lookups.h"
#include "Text/Shaper.h"
#include "Text/TextFonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

using namespace Text;

namespace {

// Scripts are held as the library's own tag values, so one constant serves ShapePlain and
// PlannedLookups alike, and ScriptOf can be compared with the library directly.
constexpr UInt32 kLatin = HB_SCRIPT_LATIN;
constexpr UInt32 kCommon = HB_SCRIPT_COMMON;

/// How many of the dictionary's lines are shaped: a sanitized build runs several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kDictionaryLines = 60;
#else
constexpr size_t kDictionaryLines = 500;
#endif
constexpr size_t kWordsALine = 8;
constexpr char kDictionary[] = "/usr/share/hunspell/en_US.dic";

/// The fonts of plain text and those of the theme, by name; those not installed are left out.
std::vector<std::pair<std::string, DwFontRef>> Fonts()
{
    // The plain text fonts and the two italics come first and are not checked here; a null font
    // among them fails the first test that asserts on it. The named families are looked up, and
    // one that is not found adds no entry.
    std::vector<std::pair<std::string, DwFontRef>> fonts;
    for (const auto& [name, id] : PlainTextFonts())
        fonts.emplace_back(name, FaceWithID(id)->Font());
    for (const Style style : { Style(kFaceItalic), Style(kFaceBold | kFaceItalic) })
        fonts.emplace_back(style == kFaceItalic ? "system italic" : "system bold italic", SystemFace(style).Font());
    for (const std::string_view name : { "URW Bookman", "C059" }) {
        RunaFontID font = kInvalidFont;
        if (RunaFindFontFromName(name.data(), name.size(), kFontFamilyName, kFontNoPlatformCode, kFontNoScriptCode,
                kFontNoLanguageCode, &font)
            == noErr)
            fonts.emplace_back(name, FaceWithID(font)->Font());
    }
    return fonts;
}

/// The glyphs that the library gives a plain item, as the shaper asks it: Latin, without contextual alternates.
std::vector<PlainGlyph> ShapedByLibrary(DwFontRef inFont, std::u16string_view inText, size_t inStart, size_t inEnd)
{
    hb_buffer_t* buffer = hb_buffer_create();
    // The buffer gets the whole text with the part's bounds, not a copy of the part. The library
    // then sees the characters around the part as context, and clusters count from the start of
    // the text, as the own shaper's do.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(inText.data()), int(inText.size()), unsigned(inStart),
        int(inEnd - inStart));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    // The value 0 over the global range turns contextual alternates off for the whole buffer. Left
    // at the library's default they would be applied, and fonts that have them could differ from
    // the own shaping.
    const hb_feature_t noAlternates { HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END };
    hb_shape(inFont->Shaper(), buffer, &noAlternates, 1);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    std::vector<PlainGlyph> glyphs;
    for (unsigned index = 0; index < count; ++index) {
        // After shaping, codepoint holds a glyph number and no longer a character. The
        // unsafe-to-break flag marks a glyph before which the text cannot be cut and shaped in
        // parts with the same result; it is what uncuttable is compared with.
        glyphs.push_back({ DwGlyph(infos[index].codepoint), infos[index].cluster, positions[index].x_advance,
            positions[index].x_offset, positions[index].y_offset,
            (hb_glyph_info_get_glyph_flags(&infos[index]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0 });
    }
    // The infos and positions belong to the buffer, so they are copied into the glyphs before it
    // goes.
    hb_buffer_destroy(buffer);
    return glyphs;
}

// Takes the whole text as one left-to-right item with no features asked. An empty optional means
// that the own shaper declined the text, which is different from shaping it into no glyphs.
std::optional<std::vector<PlainGlyph>> ShapedOnOwn(DwFontRef inFont, std::u16string_view inText, UInt32 inScript)
{
    return ShapePlain(inText, { 0, inText.size(), inFont, inScript }, false, {});
}

std::string Described(const PlainGlyph& inGlyph)
{
    std::ostringstream described;
    described << "glyph " << inGlyph.glyph << " cluster " << inGlyph.cluster << " advance " << inGlyph.advance
              << " offset " << inGlyph.xOffset << "," << inGlyph.yOffset << (inGlyph.uncuttable ? " uncuttable" : "");
    return described.str();
}

/// The first glyph where the two differ, described; empty when they are the same.
std::string FirstDifference(const std::vector<PlainGlyph>& inOwn, const std::vector<PlainGlyph>& inLibrary)
{
    // The loop runs to the longer of the two, so a missing or surplus glyph at the end is a
    // difference too: with 3 glyphs against 4, index 3 is reported. Fields are compared exactly,
    // with no tolerance.
    for (size_t index = 0; index < std::max(inOwn.size(), inLibrary.size()); ++index) {
        if (index >= inOwn.size() || index >= inLibrary.size())
            return "glyph " + std::to_string(index) + ": one shaping has no more glyphs";
        const PlainGlyph& own = inOwn[index];
        const PlainGlyph& library = inLibrary[index];
        if (own.glyph != library.glyph || own.cluster != library.cluster || own.advance != library.advance
            || own.xOffset != library.xOffset || own.yOffset != library.yOffset || own.uncuttable != library.uncuttable)
            return "glyph " + std::to_string(index) + ": own " + Described(own) + ", library " + Described(library);
    }
    return {};
}

std::string Utf8(std::u16string_view inText)
{
    std::string bytes;
    for (size_t index = 0; index < inText.size();) {
        // NextCharacter moves the index past what it reads, a surrogate pair included, which is
        // why the loop has no step of its own.
        const char32_t character = Kybase::NextCharacter(inText, index);
        if (character < 0x80) {
            bytes += char(character);
        } else if (character < 0x800) {
            // For é, U+00E9, the upper bits are 3 and the lower six 0x29, which gives the bytes C3
            // A9.
            bytes += char(0xC0 | character >> 6);
            bytes += char(0x80 | (character & 0x3F));
        } else {
            bytes += char(0xE0 | character >> 12);
            bytes += char(0x80 | (character >> 6 & 0x3F));
            bytes += char(0x80 | (character & 0x3F));
        }
    }
    return bytes;
}

std::u16string Utf16(std::string_view inBytes)
{
    std::u16string text;
    for (size_t index = 0; index < inBytes.size();) {
        const auto byte = UInt8(inBytes[index]);
        // The first byte tells the length of the sequence, and shifting 0x7F by that length leaves
        // its payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for four. C3
        // A9 thus gives 3 shifted by six, plus 0x29, which is U+00E9.
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t character = length == 1 ? byte : byte & (0x7F >> length);
        // The second condition stops at the end of the bytes, so a sequence cut short is not read
        // past its end.
        for (size_t each = 1; each < length && index + each < inBytes.size(); ++each)
            character = character << 6 | (UInt8(inBytes[index + each]) & 0x3F);
        index += length;
        if (character < 0x10000) {
            text += char16_t(character);
        } else {
            // 0xD7C0 is 0xD800 less the 0x40 that 0x10000 becomes when shifted by ten, so the
            // offset need not be subtracted first. U+1F600 gives 0xD7C0 + 0x7D, which is D83D, and
            // then DE00.
            text += char16_t(0xD7C0 + (character >> 10));
            text += char16_t(0xDC00 | (character & 0x3FF));
        }
    }
    return text;
}

/// Every ordered pair of printable Basic Latin characters: a line for each first one, which stands between all the
/// others.
std::vector<std::u16string> AsciiPairs()
{
    std::vector<std::u16string> lines;
    for (char16_t first = u' '; first <= u'~'; ++first) {
        std::u16string line;
        for (char16_t second = u' '; second <= u'~'; ++second)
            line += { first, second };
        // The line for A reads "A A!A" and so on up to "A~A". The closing A gives the last
        // character its pair in the other order too, and each line is 191 characters long: 95
        // pairs and one more.
        lines.push_back(line + first);
    }
    return lines;
}

/// Lines of random triples of the letters and signs that fonts kern and join most, and words of accented letters.
std::vector<std::u16string> SampledLines()
{
    constexpr std::u16string_view kKerned = u"AVWTYLPFavwtyoe.,-'\"/()[]{}fijlrk17!?:;@&%#*+=<>_~^`|$ ";
    constexpr std::u16string_view kAccented =
        u"àáâãäåæçèéêëìíîïñòóôõöøùúûüýÿĀāĂăĆćČčĎďĐđĒēĘęĚěĞğĪīıŁłŃńŇňŌōŐőŒœŘřŚśŞşŠšŢţŤťŪūŮůŰűŸŹźŻżŽžß";
    // A fixed seed gives the same lines in each run with one standard library, so a failure can be
    // repeated. Another library's distribution may pick other letters.
    std::mt19937 random(51);
    std::vector<std::u16string> lines;
    for (const std::u16string_view letters : { kKerned, kAccented }) {
        for (int line = 0; line < 200; ++line) {
            std::u16string text;
            // Each letter in both sets is one UTF-16 unit, so picking by index cannot split a
            // character. A set that went beyond the Basic Multilingual Plane would need another
            // way of picking.
            for (int letter = 0; letter < 60; ++letter)
                text += letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
            lines.push_back(text);
        }
    }
    return lines;
}

/// Lines of the dictionary's words, as it writes them and capitalised; none when it is not installed.
std::vector<std::u16string> DictionaryLines()
{
    std::ifstream file(kDictionary);
    std::vector<std::string> words;
    for (std::string line; std::getline(file, line);) {
        // An entry may carry flags after a slash, which are cut off; without a slash, find gives
        // npos and the whole line is kept. Skipping what begins with a digit also drops the word
        // count at the head of the file. The cast keeps bytes above 0x7F from reaching isdigit as
        // negative values.
        if (const std::string word = line.substr(0, line.find('/')); !word.empty() && !std::isdigit(UInt8(word[0])))
            words.push_back(word);
    }
    std::vector<std::u16string> lines;
    // Spreads the sample over the whole alphabet rather than taking its beginning. With 50000
    // words and 500 lines the step is 50000 / 4000 = 12, so a line spans 96 words and 520 lines
    // result, each then added in two forms. A short list gets a step of 1, and an empty one yields
    // no line.
    const size_t step = std::max<size_t>(1, words.size() / (kWordsALine * kDictionaryLines));
    for (size_t start = 0; start + step * kWordsALine <= words.size(); start += step * kWordsALine) {
        std::string line;
        for (size_t word = 0; word < kWordsALine; ++word)
            line += (word > 0 ? " " : "") + words[start + word * step];
        lines.push_back(Utf16(line));
        // The capitals are made byte by byte while the line is still UTF-8. In the C locale
        // toupper leaves bytes above 0x7F alone, so accented letters stay as they are and the
        // sequences stay whole.
        for (char& letter : line)
            letter = char(std::toupper(UInt8(letter)));
        lines.push_back(Utf16(line));
    }
    return lines;
}

/// The texts of the toolbox's own string tables.
std::vector<std::u16string> ToolboxStrings()
{
    std::vector<std::u16string> strings;
    // The iterator throws when the directory does not exist, so a wrong source path fails the test
    // instead of giving an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PLEXA_SOURCE_DIR "/resources")) {
        if (entry.path().extension() != ".strings")
            continue;
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (size_t start = text.find("<string>"); start != text.npos; start = text.find("<string>", start)) {
            // Moving past the tag gives the start of the text and also keeps the next search from
            // finding the same tag again. Entities such as &amp; are not decoded; both shapers get
            // the same characters either way.
            start += std::strlen("<string>");
            strings.push_back(Utf16(text.substr(start, text.find("</string>", start) - start)));
        }
    }
    return strings;
}

// Declined lines are counted apart from shaped ones because Compare does not judge them: whether a
// font may decline a line depends on the text, and the caller decides.
struct Tally {
    size_t shaped = 0;
    size_t declined = 0;
};

/// Shapes each line both ways; a line that the own shaper takes must come out as the library's.
Tally Compare(const std::string& inFontName, DwFontRef inFont, const std::vector<std::u16string>& inLines)
{
    Tally tally;
    for (const std::u16string& line : inLines) {
        const std::optional<std::vector<PlainGlyph>> own = ShapedOnOwn(inFont, line, kLatin);
        // Declining is a valid answer, and there is then nothing to compare with the library.
        if (!own) {
            ++tally.declined;
            continue;
        }
        ++tally.shaped;
        const std::string difference = FirstDifference(*own, ShapedByLibrary(inFont, line, 0, line.size()));
        // An expectation, not an assertion, so the remaining lines are still compared after one
        // differs. Comparing with an empty string makes the failure print the first glyph that is
        // different.
        EXPECT_EQ(difference, "") << inFontName << ", line \"" << Utf8(line) << "\"";
    }
    return tally;
}

TEST(PlainShapingTest, PlainTextIsShapedAsTheLibraryShapesIt)
{
    const std::vector<std::u16string> dictionary = DictionaryLines();
    const std::vector<std::u16string> pairs = AsciiPairs();
    const std::vector<std::u16string> sampled = SampledLines();
    const std::vector<std::u16string> strings = ToolboxStrings();
    // Guards against string tables that are no longer found or read, with which the comparison
    // further down would have nothing to shape.
    ASSERT_GT(strings.size(), 40U);
    for (const auto& [name, font] : Fonts()) {
        ASSERT_NE(font, nullptr) << name;
        // Plain Basic Latin is the text that the own shaper is for: each font's is shaped by it.
        const Tally ascii = Compare(name, font, pairs);
        EXPECT_EQ(ascii.declined, 0U) << name;
        const Tally words = Compare(name, font, dictionary);
        // With no dictionary installed there are no lines, and this holds with nothing compared.
        EXPECT_EQ(words.declined, 0U) << name;
        // The tally is ignored here, since a font that lacks one of the accented letters declines
        // the lines that hold it. Lines that are taken must still match.
        Compare(name, font, sampled);
        const Tally own = Compare(name, font, strings);
        // The string tables may hold characters outside plain Latin, so some lines may be
        // declined, but more than half must be taken.
        EXPECT_GT(own.shaped, own.declined) << name;
    }
}

/// The plain face of every family installed, by the family's name.
std::vector<std::pair<std::string, DwFontRef>> EveryFamilysPlainFace()
{
    std::vector<std::pair<std::string, DwFontRef>> faces;
    FMFontFamilyIterator iterator;
    if (FMCreateFontFamilyIterator(&iterator) != noErr)
        return faces;
    // The loop ends at the first result other than noErr, which is how the end of the families
    // shows. A family without a usable plain face is passed over.
    for (FMFontFamily family = 0; FMGetNextFontFamily(&iterator, &family) == noErr;) {
        const Face* face = NearestFace(family, kFacePlain);
        if (face == nullptr || face->Font() == nullptr)
            continue;
        Str255 name;
        GetFontName(family, name);
        // The name is a Pascal string: its first byte is the length and the characters start after
        // it, with no terminating zero to rely on.
        faces.emplace_back(std::string(reinterpret_cast<const char*>(name + 1), name[0]), face->Font());
    }
    return faces;
}

// Whatever faces the machine has, and whichever the font configuration chooses, shape plain text alike either way.
TEST(PlainShapingTest, EveryFamilysPlainFaceShapesAsTheLibraryShapesIt)
{
    // DictionaryLines adds each line as written and then in capitals, so 8 lines are four samples
    // in both forms. The number is small because each family on the machine is shaped with them.
    constexpr size_t kLinesAFamily = 8;
    std::vector<std::u16string> lines = AsciiPairs();
    const std::vector<std::u16string> dictionary = DictionaryLines();
    lines.insert(
        lines.end(), dictionary.begin(), dictionary.begin() + ptrdiff_t(std::min(kLinesAFamily, dictionary.size())));
    const auto faces = EveryFamilysPlainFace();
    for (const auto& [name, font] : faces)
        Compare(name, font, lines);
    // Without this the test would pass on a machine where the families could not be listed.
    // Declined lines are accepted for these faces, in contrast to those of Fonts().
    EXPECT_GT(faces.size(), 1U);
}

/// The characters that the library maps in a face, in order.
std::vector<UTF32Char> LibrarysCharacters(DwFontRef inFont)
{
    const Owned<hb_set_t*, hb_set_destroy> set(hb_set_create());
    hb_face_collect_unicodes(hb_font_get_face(inFont->Shaper()), set);
    std::vector<UTF32Char> characters;
    // Starting from the invalid value makes hb_set_next give the first member, and it returns
    // false after the last. The members come in ascending order.
    for (hb_codepoint_t character = HB_SET_VALUE_INVALID; hb_set_next(set, &character);)
        characters.push_back(character);
    return characters;
}

// A face's glyphs for its characters are read from its own map, which gives every character the library's glyph and
// holds the characters that the library finds in it.
TEST(PlainShapingTest, EveryFacesOwnMapOfItsCharactersIsTheLibrarys)
{
    constexpr UTF32Char kBasicPlaneEnd = 0x10000;
    constexpr UInt32 kMap = 0x636D6170; // 'cmap'
    auto faces = Fonts();
    // Taken before the other families are appended, so that an index below it means one of the
    // fonts of Fonts(). Those must have a character map that the own reader accepts; the families
    // added after them only have to give the library's answers.
    const size_t mustBeRead = faces.size();
    std::ranges::move(EveryFamilysPlainFace(), std::back_inserter(faces));
    for (size_t index = 0; index < faces.size(); ++index) {
        const auto& [name, font] = faces[index];
        if (index < mustBeRead) {
            ASSERT_TRUE(Dwend::CharacterMap::Of(font->Table(kMap), 0).has_value()) << name;
        }
        const std::vector<UTF32Char> library = LibrarysCharacters(font);
        const Owned<hb_set_t*, hb_set_destroy> collected(hb_set_create());
        font->CollectCharacters(collected);
        const Owned<hb_set_t*, hb_set_destroy> expected(hb_set_create());
        for (const UTF32Char character : library)
            hb_set_add(expected, character);
        EXPECT_TRUE(hb_set_is_equal(collected, expected))
            << name << ": " << hb_set_get_population(collected) << " characters, the library's " << library.size();
        std::vector<UTF32Char> asked(kBasicPlaneEnd);
        // Each code point of the basic plane is asked about, mapped or not, so a glyph given for a
        // character that the face lacks is caught as well. Above that plane only the characters
        // that the library maps are asked about, which keeps the work small.
        std::iota(asked.begin(), asked.end(), 0);
        std::ranges::copy_if(
            library, std::back_inserter(asked), [&](UTF32Char inCharacter) { return inCharacter >= kBasicPlaneEnd; });
        for (const UTF32Char character : asked) {
            // A character that the library does not map compares as glyph 0, so GlyphFor must give
            // 0 for it too.
            hb_codepoint_t glyph = 0;
            hb_font_get_nominal_glyph(font->Shaper(), character, &glyph);
            ASSERT_EQ(font->GlyphFor(character), glyph) << name << std::hex << " U+" << character;
        }
    }
}

TEST(PlainShapingTest, AnItemShapedInPartsIsShapedAsTheLibraryShapesTheSameParts)
{
    const std::u16string text = u"Office affine AVAW Ta. Yo, fjord (\"x\") efficient";
    for (const auto& [name, font] : Fonts()) {
        // Steps of 7 with parts of 11 make neighbours overlap by 4: 0 to 11, 7 to 18, 14 to 25.
        // Many parts begin or end inside a word, so kerning and ligatures at the edges are tried,
        // and clusters must still count from the start of the whole text.
        for (size_t start = 0; start < text.size(); start += 7) {
            const size_t end = std::min(text.size(), start + 11);
            const auto own = ShapePlain(text, { start, end, font, kLatin }, false, {});
            ASSERT_TRUE(own.has_value()) << name << " " << start;
            EXPECT_EQ(FirstDifference(*own, ShapedByLibrary(font, text, start, end)), "") << name << " " << start;
        }
    }
}

// The result is ascending and without duplicates, so the own list of lookups must be in that order
// to be equal to it.
std::vector<UInt16> Listed(const hb_set_t* inSet)
{
    std::vector<UInt16> listed;
    for (hb_codepoint_t each = HB_SET_VALUE_INVALID; hb_set_next(inSet, &each);)
        listed.push_back(UInt16(each));
    return listed;
}

/// Whether the library, shaping plain text in the font, may look at a space, as the shaper asks it.
bool LibraryLooksAtSpaces(DwFontRef inFont, bool inCountsFractions)
{
    hb_face_t* face = hb_font_get_face(inFont->Shaper());
    hb_codepoint_t space = 0;
    // A font with no glyph for the space counts as looking at it, the cautious answer, since its
    // spaces cannot be checked against the lookups.
    if (!hb_font_get_nominal_glyph(inFont->Shaper(), u' ', &space))
        return true;
    // For these tables mere presence is enough: their contents are not searched for the space, so
    // a font that has one is taken to look at it.
    for (const hb_tag_t table : { HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'),
             HB_TAG('k', 'e', 'r', 'x') }) {
        // The blob is a reference that must be given back, so its length is read first. A table
        // that the face lacks comes as an empty blob.
        hb_blob_t* blob = hb_face_reference_table(face, table);
        const bool has = hb_blob_get_length(blob) > 0;
        hb_blob_destroy(blob);
        if (has)
            return true;
    }
    for (const hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
        const auto planned = PlannedLookups(inFont, table, kLatin, false, inCountsFractions);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(planned, &lookup);) {
            const Owned<hb_set_t*, hb_set_destroy> glyphs(hb_set_create());
            // One set receives the glyphs before, the input, the glyphs after and the output, so a
            // space that is merely context for a lookup counts just as one that is replaced.
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, glyphs, glyphs, glyphs, glyphs);
            if (hb_set_has(glyphs, space))
                return true;
        }
    }
    return false;
}

// What the shaper asks of the font's lookups before it shapes plain text word by word.
TEST(PlainShapingTest, TheLookupsOfPlainTextAndTheGlyphsTheyReachAreTheLibrarys)
{
    for (const auto& [name, font] : Fonts()) {
        hb_face_t* face = hb_font_get_face(font->Shaper());
        for (const bool countsFractions : { false, true }) {
            for (const hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
                const bool isSubstitution = table == HB_OT_TAG_GSUB;
                const auto planned = PlannedLookups(font, table, kLatin, false, countsFractions);
                const auto own = PlainPlannedLookups(font, isSubstitution, countsFractions);
                ASSERT_TRUE(own.has_value()) << name;
                EXPECT_EQ(*own, Listed(planned)) << name << " " << isSubstitution << " " << countsFractions;
                // The lists are compared for both settings, but the glyphs of each lookup just
                // once, with fractions counted, because that walks the whole font for each lookup.
                if (!countsFractions)
                    continue;
                // Every glyph that each lookup reaches, and only those.
                for (const UInt16 lookup : *own) {
                    const Owned<hb_set_t*, hb_set_destroy> glyphs(hb_set_create());
                    hb_ot_layout_lookup_collect_glyphs(face, table, lookup, glyphs, glyphs, glyphs, glyphs);
                    // The bound is one more than the glyph count, so the first number past the
                    // last glyph is asked about too: with 300 glyphs, 0 to 300. The cap keeps the
                    // bound within sixteen bits.
                    const auto count = DwGlyph(std::min(hb_face_get_glyph_count(face) + 1, 0xFFFFu));
                    for (DwGlyph glyph = 0; glyph < count; ++glyph) {
                        ASSERT_EQ(PlainLookupReaches(font, isSubstitution, lookup, glyph), hb_set_has(glyphs, glyph))
                            << name << " lookup " << lookup << " of " << isSubstitution << ", glyph " << glyph;
                    }
                }
            }
            EXPECT_EQ(PlainLooksAtSpaces(font, countsFractions), LibraryLooksAtSpaces(font, countsFractions))
                << name << " " << countsFractions;
        }
        // Words can be shaped apart when no lookup sees the space between them. A font that does
        // look at spaces, say to kern them with a letter, has to have its text shaped in one
        // piece.
        EXPECT_EQ(ShapesWordByWord(font, false), !LibraryLooksAtSpaces(font, false)) << name;
    }
}

/// Whether the library finds that no substitution of plain text applies to text of the glyphs alone.
bool LibrarySubstitutesNone(DwFontRef inFont, const std::vector<DwGlyph>& inGlyphs)
{
    hb_face_t* face = hb_font_get_face(inFont->Shaper());
    const auto lookups = PlannedLookups(inFont, HB_OT_TAG_GSUB, kLatin, false, false);
    const Owned<hb_set_t*, hb_set_destroy> glyphs(hb_set_create());
    for (const DwGlyph glyph : inGlyphs)
        hb_set_add(glyphs, glyph);
    const Owned<hb_set_t*, hb_set_destroy> reached(hb_set_copy(glyphs));
    // The closure adds to the copy each glyph that the lookups can make from those present, so an
    // unchanged set means that nothing new arises.
    hb_ot_layout_lookups_substitute_closure(face, lookups, reached);
    bool none = hb_set_is_equal(reached, glyphs);
    // The closure cannot show a substitution whose result is already in the set. If f, i and their
    // ligature are all given, it adds nothing though the ligature would form. So the glyphs that
    // each lookup makes must also share none with the set.
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
        const Owned<hb_set_t*, hb_set_destroy> made(hb_set_create());
        hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookup, nullptr, nullptr, nullptr, made);
        hb_set_intersect(made, glyphs);
        none = none && hb_set_is_empty(made);
    }
    return none;
}

// Line breaking tells whether plain text fits from the widest that its characters are set, read from the tables.
TEST(PlainShapingTest, WhatTheWidestBasicLatinWidthsAreReadFromIsTheLibrarys)
{
    const std::u16string_view kSets[] = {
        u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
        u"0123456789", u"fil", u"ij\u0307\u0308\u0301", u"aeiou\u0300\u0301\u0302\u0303\u0308",
        u"\u00E0\u00E9\u00EE\u00F5\u00FC\u00DF\u0131\u0237", u"ffiflst"
    };
    for (const auto& [name, font] : Fonts()) {
        for (const std::u16string_view characters : kSets) {
            std::vector<DwGlyph> glyphs;
            for (const char16_t character : characters) {
                if (const DwGlyph glyph = font->GlyphFor(character); glyph != 0)
                    glyphs.push_back(glyph);
            }
            // Sorted and without duplicates, as two characters may share a glyph. Characters that
            // the font lacks were left out above, so the missing glyph takes no part.
            std::ranges::sort(glyphs);
            glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
            const std::optional<bool> own = PlainSubstitutesNone(font, glyphs);
            // Basic Latin is what line breaking asks about.
            if (characters.size() > 90) {
                ASSERT_TRUE(own.has_value()) << name;
            }
            if (own.has_value()) {
                EXPECT_EQ(*own, LibrarySubstitutesNone(font, glyphs)) << name << ", \"" << Utf8(characters) << "\"";
            }
        }
        const auto count = DwGlyph(std::min(hb_face_get_glyph_count(hb_font_get_face(font->Shaper())), 0xFFFFu));
        for (DwGlyph glyph = 0; glyph < count; ++glyph) {
            // The widths are compared in the font's units and for each glyph, not merely for the
            // Latin ones.
            ASSERT_EQ(PlainAdvance(font, glyph), hb_font_get_glyph_h_advance(font->Shaper(), glyph))
                << name << " glyph " << glyph;
        }
    }
}

// A face's advances and the boxes of its glyphs' ink are read from its own tables, and are the library's for every
// glyph.
TEST(PlainShapingTest, EveryGlyphsAdvanceAndInkAreTheLibrarys)
{
    auto faces = Fonts();
    std::ranges::move(EveryFamilysPlainFace(), std::back_inserter(faces));
    for (const auto& [name, font] : faces) {
        const auto count = DwGlyph(std::min(hb_face_get_glyph_count(hb_font_get_face(font->Shaper())), 0xFFFFu));
        for (DwGlyph glyph = 0; glyph < count; ++glyph) {
            // The face gives advances as fractions of the em, the library in font units: 500 units
            // of 1000 are 0.5. Both sides must be rounded alike, as the comparison allows no
            // difference.
            ASSERT_EQ(
                font->Advance(glyph), float(hb_font_get_glyph_h_advance(font->Shaper(), glyph)) / font->unitsPerEm)
                << name << " glyph " << glyph;
            // The missing glyph's box is the face's mark for a missing character.
            if (glyph == DwFont::kMissingGlyph)
                continue;
            hb_glyph_extents_t extents {};
            // Extents of zero width count as no ink, so a glyph such as the space must have no box
            // at all, not an empty one.
            const bool hasExtents = hb_font_get_glyph_extents(font->Shaper(), glyph, &extents) && extents.width != 0;
            const std::optional<DwRect> box = font->InkBox(glyph);
            ASSERT_EQ(box.has_value(), hasExtents) << name << " glyph " << glyph;
            if (!box)
                continue;
            const float scale = 1.0f / float(font->unitsPerEm);
            // The library measures from the top, with a negative height, while the rectangle
            // starts at the bottom. A bearing of 700 and a height of -710 give a bottom of -10 and
            // a height of 710, before scaling to the em.
            const DwRect expected =
                DwRectMake(float(extents.x_bearing) * scale, float(extents.y_bearing + extents.height) * scale,
                    float(extents.width) * scale, float(-extents.height) * scale);
            ASSERT_TRUE(DwRectEqualToRect(*box, expected)) << name << " glyph " << glyph;
        }
    }
}

// How far a face's caret leans is read from its own header, and the scripts of characters are known without the
// library: both as the library gives them.
TEST(PlainShapingTest, CaretSlantsAndTheScriptsOfCharactersAreTheLibrarys)
{
    auto faces = Fonts();
    std::ranges::move(EveryFamilysPlainFace(), std::back_inserter(faces));
    size_t leaning = 0;
    for (const auto& [name, font] : faces) {
        hb_position_t rise = 0;
        hb_position_t run = 0;
        // The slant is run over rise: 200 over 1000 is 0.2. A face that lacks either value, or
        // whose rise is 0, must report 0, and testing the rise here also avoids dividing by it.
        const bool leans = hb_ot_metrics_get_position(font->Shaper(), HB_OT_METRICS_TAG_HORIZONTAL_CARET_RISE, &rise)
            && hb_ot_metrics_get_position(font->Shaper(), HB_OT_METRICS_TAG_HORIZONTAL_CARET_RUN, &run) && rise != 0;
        EXPECT_EQ(font->CaretSlant(), leans ? float(run) / float(rise) : 0) << name;
        leaning += leans && run != 0;
    }
    // At least one face has to lean, or the loop would have compared nothing but zeros.
    EXPECT_GT(leaning, 0U);
    constexpr UTF32Char kLastCharacter = 0x10FFFF;
    for (UTF32Char character = 0; character <= kLastCharacter; ++character) {
        const UInt32 script = hb_unicode_script(hb_unicode_funcs_get_default(), character);
        // ScriptOf has no separate answer for unknown and inherited characters, such as combining
        // marks: both must come out as common, so that they can join a run of any script.
        const bool joinsAny = script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INHERITED;
        ASSERT_EQ(ScriptOf(character), joinsAny ? UInt32(HB_SCRIPT_COMMON) : script) << std::hex << "U+" << character;
    }
}

/// The first Latin letter in the font's range of letters that it lacks.
std::optional<char16_t> MissingLetter(DwFontRef inFont)
{
    // Looks through the extended Latin letters, since a missing letter of another script would be
    // declined for its script and would not show what the missing glyph does. A font that has them
    // all gives nothing, and the caller skips that check.
    for (char16_t letter = 0x100; letter < 0x250; ++letter) {
        if (inFont->GlyphFor(letter) == 0)
            return letter;
    }
    for (char16_t letter = 0x1E00; letter < 0x1F00; ++letter) {
        if (inFont->GlyphFor(letter) == 0)
            return letter;
    }
    return std::nullopt;
}

TEST(PlainShapingTest, RunsThatOnlyTheLibraryShapesExactlyAreLeftToIt)
{
    struct Case {
        const char* what;
        std::u16string text;
        UInt32 script = kLatin;
    };
    const std::vector<Case> cases = {
        { "a combining mark", u"cafe\u0301" },
        { "a soft hyphen", u"hyphen\u00ADation" },
        { "a zero-width space", u"zero\u200Bwidth" },
        { "a joiner", u"fi\u200Dre" },
        { "a word joiner", u"word\u2060joiner" },
        { "a variation selector", u"a\uFE0Fb" },
        { "an en space", u"en\u2002space" },
        { "a thin space", u"thin\u2009space" },
        { "a narrow no-break space", u"10\u202Fkm" },
        { "an ideographic space", u"wide\u3000space" },
        { "a fraction slash", u"1\u20442" },
        { "a division slash", u"1\u22152" },
        { "a left-to-right mark", u"mark\u200E" },
        { "a Greek letter", u"alpha \u03B1" },
        { "a Cyrillic letter", u"\u0434a" },
        { "a Hebrew letter", u"\u05D0" },
        { "a control character", u"tab\tstop" },
        { "a lone surrogate", u"lone\xD800" },
        { "an emoji", u"smile \U0001F600" },
        { "a Greek item", u"abc", HB_SCRIPT_GREEK },
        { "an Arabic item", u"abc", HB_SCRIPT_ARABIC },
    };
    for (const auto& [name, font] : Fonts()) {
        // Plain text must be accepted in both scripts first; otherwise a shaper that declined
        // everything would pass all the expectations that follow.
        ASSERT_TRUE(ShapedOnOwn(font, u"plain text", kLatin).has_value()) << name;
        ASSERT_TRUE(ShapedOnOwn(font, u"plain text", kCommon).has_value()) << name;
        for (const Case& each : cases)
            EXPECT_FALSE(ShapedOnOwn(font, each.text, each.script).has_value()) << name << ": " << each.what;
        if (const std::optional<char16_t> missing = MissingLetter(font)) {
            EXPECT_FALSE(ShapedOnOwn(font, std::u16string(u"lacks ") + *missing, kLatin).has_value()) << name;
        }
        // Right to left, and with features asked.
        const std::u16string text = u"plain text";
        EXPECT_FALSE(ShapePlain(text, { 0, text.size(), font, kLatin }, true, {}).has_value()) << name;
        // The feature asks for ligatures to be off. Even so simple a request is left to the
        // library: the own shaper takes an item only when no features are asked.
        const ShapeFeature noLigatures[] = { { HB_TAG('l', 'i', 'g', 'a'), 0 } };
        EXPECT_FALSE(ShapePlain(text, { 0, text.size(), font, kLatin }, false, noLigatures).has_value()) << name;
    }
}

TEST(PlainShapingTest, AFaceWithoutTablesIsLeftToTheLibrary)
{
    for (const char* pattern : { "Nimbus Roman:fontformat=Type 1", "URW Bookman:fontformat=Type 1" }) {
        FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
        // Both substitutions have to be made before the match, as fontconfig requires, or the
        // pattern lacks the configured and default values.
        FcConfigSubstitute(nullptr, query, FcMatchPattern);
        FcDefaultSubstitute(query);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, query, &result);
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        // FcFontMatch gives the nearest font even when the named one is not installed, so the
        // format of what it found is checked again. With no Type 1 font found, that pattern is
        // passed over without a check.
        if (found != nullptr && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch
            && FcPatternGetString(found, FC_FONTFORMAT, 0, &format) == FcResultMatch
            && std::string_view(reinterpret_cast<const char*>(format)) == "Type 1") {
            const DwFontRef font = DwFont::Open(reinterpret_cast<const char*>(file), 0);
            ASSERT_NE(font, nullptr) << file;
            // With no character map to read, the own shaper has no way from characters to glyphs
            // and must decline even plain letters.
            EXPECT_TRUE(font->Table(HB_TAG('c', 'm', 'a', 'p')).empty());
            EXPECT_FALSE(ShapedOnOwn(font, u"plain", kLatin).has_value()) << file;
        }
        // The file and format strings belong to the found pattern, so it is destroyed after their
        // last use.
        FcPatternDestroy(query);
        if (found != nullptr)
            FcPatternDestroy(found);
    }
}

}
