// The font of a view's debug information: a family's name is written in the characters of the log, whatever its
// script.

#include "Dwend/Font.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/TestFolder.h"

#include <Platform/DwFont.h>
#include <Platform/Fonts.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace {

/// Outside ASCII, in a character that the legacy names hold.
constexpr char16_t kFamily[] = u"Caf\u00E9 Plexa";
constexpr char kFamilyInUTF8[] = "Caf\xC3\xA9 Plexa";
// A Pascal string: the first byte is the length, 0x0A for the ten characters that follow. The
// literal is split after it because C, a and f are hex digits, which an unbroken literal would
// take into the escape.
constexpr UInt8 kFamilyInRoman[] = "\x0A"
                                   "Caf\x8E Plexa";
constexpr char kFontsFolder[] = "renamed-font";
constexpr char kConfiguration[] = "renamed-font.conf";
constexpr UInt16 kWindowsPlatform = 3;
constexpr UInt16 kUnicodeEncoding = 1;
constexpr UInt16 kEnglishLanguage = 0x409;
// An sfnt file opens with a 12-byte header, whose word at offset 4 counts the tables. The
// directory follows, one 16-byte entry per table: tag, checksum, offset, length.
constexpr size_t kTableDirectory = 12;
constexpr size_t kTableEntry = 16;

// Font tables are big-endian, so the high byte goes first: 0x0409 is appended as 04 09.
void PutWord(std::string& ioBytes, UInt16 inValue)
{
    ioBytes += static_cast<char>(inValue >> 8);
    ioBytes += static_cast<char>(inValue & 0xFF);
}

/// A name table of the family, its style, its full name and its PostScript name.
std::string NameTable()
{
    // Listed by rising name ID, the order the format asks of records that share platform, encoding
    // and language.
    const std::pair<UInt16, std::u16string> names[] = { { 1, kFamily }, { 2, u"Regular" }, { 4, kFamily },
        { 6, u"CafePlexa" } };
    std::string records, strings;
    // Each record is six words, and its last is the string's offset in the storage, so it must be
    // read before the text is appended. The offsets come out as 0, 20, 34 and 54.
    for (const auto& [id, text] : names) {
        for (const UInt16 field : { kWindowsPlatform, kUnicodeEncoding, kEnglishLanguage, id,
                 static_cast<UInt16>(text.size() * 2), static_cast<UInt16>(strings.size()) })
            PutWord(records, field);
        for (const char16_t character : text)
            PutWord(strings, character);
    }
    std::string table;
    // The header is three words: format 0, the count 4 and the start of the strings, 6 + 4 * 12 =
    // 54.
    PutWord(table, 0);
    PutWord(table, static_cast<UInt16>(std::size(names)));
    PutWord(table, static_cast<UInt16>(6 + records.size()));
    return table + records + strings;
}

/// A copy of a font file whose names are those above: the new name table follows the file's end, and the table
/// directory points at it.
bool WriteRenamedCopy(const std::string& inSource, const std::filesystem::path& inCopy)
{
    std::ifstream source(inSource, std::ios::binary);
    // A file that can't be opened reads as empty and is turned away by the size check.
    std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (bytes.size() < kTableDirectory)
        return false;
    // The casts to UInt8 keep a byte of 0x80 or more from being sign-extended into the word.
    const auto word = [&](size_t inAt) { return UInt16(UInt8(bytes[inAt]) << 8 | UInt8(bytes[inAt + 1])); };
    const auto setLong = [&](size_t inAt, size_t inValue) {
        for (size_t index = 0; index < 4; ++index)
            bytes[inAt + index] = static_cast<char>(inValue >> (24 - 8 * index));
    };
    // Tables start on four-byte boundaries. The padding has to come before the size is taken as
    // the new table's offset.
    while (bytes.size() % 4 != 0)
        bytes += '\0';
    const std::string table = NameTable();
    for (UInt16 entry = 0; entry < word(4); ++entry) {
        const size_t at = kTableDirectory + kTableEntry * entry;
        // The bounds are tested first, so a count larger than the file holds can't lead to a read
        // past its end.
        if (at + kTableEntry > bytes.size() || bytes.compare(at, 4, "name") != 0)
            continue;
        setLong(at + 8, bytes.size());
        setLong(at + 12, table.size());
        // The temporary stream is closed at the end of this statement, so the copy is complete on
        // return.
        std::ofstream(inCopy, std::ios::binary) << bytes << table;
        return true;
    }
    return false;
}

/// An environment variable set until the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* inName, const std::string& inValue)
        : fName(inName)
    {
        // The old value is copied, since setenv may invalidate the pointer that getenv gave.
        if (const char* old = std::getenv(inName))
            fOld = old;
        setenv(inName, inValue.c_str(), true);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        if (fOld)
            setenv(fName, fOld->c_str(), true);
        else
            unsetenv(fName);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope, as a literal does.
    const char* fName;
    // Empty when the variable wasn't set, which the destructor answers by unsetting it rather than
    // leaving an empty value.
    std::optional<std::string> fOld;
};

/// The file of the system font's plain face, or empty.
std::string SystemFontFile()
{
    FMFont font = 0;
    Ref<KyStringRef> name;
    if (FMGetFontFromFontFamilyInstance(kOrvelSansFontFamily, 0, &font, nullptr) != noErr
        || RunoFontGetPostScriptName(font, 0, name.Out()) != noErr)
        return {};
    const auto face = Adopted(DwFontCreateWithName(ToStdString(name).c_str()));
    return face != nullptr ? face->FilePath() : std::string();
}

}

TEST(ViewDebugFontTest, AFamilyNameOutsideAsciiIsWrittenInTheLogsCharacters)
{
    // The fonts are found once in a process: a fresh one reads a configuration that holds only the renamed copy.
    const char* configured = std::getenv("FONTCONFIG_FILE");
    // The configuration's file name tells the two passes apart: the first prepares the files and
    // returns, the fresh process finds the name and goes on to the checks.
    if (configured == nullptr || std::filesystem::path(configured).filename() != kConfiguration) {
        const std::filesystem::path folder = std::filesystem::path(TestFolder()) / kFontsFolder;
        std::filesystem::create_directories(folder);
        const std::string source = SystemFontFile();
        if (source.empty())
            GTEST_SKIP() << "no file for the system font";
        ASSERT_TRUE(WriteRenamedCopy(source, folder / "CafePlexa.ttf"));
        std::ofstream(folder / kConfiguration)
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder.string() << "</dir><cachedir>"
            << (folder / "cache").string() << "</cachedir></fontconfig>\n";
        // Held in a named object so that the variable stays set throughout the call below.
        const ScopedEnvironment configuration("FONTCONFIG_FILE", (folder / kConfiguration).string());
        RanInFreshProcess();
        return;
    }

    const FMFontFamily family = FMGetFontFamilyFromName(kFamilyInRoman);
    ASSERT_NE(family, kInvalidFontFamily);
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    const Rect buttonBounds { 20, 20, 40, 120 };
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(window, &buttonBounds, KYSTR("Go"), &button), noErr);
    ControlFontStyleRec style {};
    // The flags name the fields that count, here the font alone.
    style.flags = kControlUseFontMask;
    style.font = family;
    ASSERT_EQ(SetControlFontStyle(button, &style), noErr);

    testing::internal::CaptureStdout();
    DebugPrintControl(button);
    const std::string text = testing::internal::GetCapturedStdout();
    const std::string line = std::string(kFamilyInUTF8) + " (" + std::to_string(family) + ")\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    DisposeWindow(window);
}
