// Plain-text files with their style resources, UTF-16 files and the kinds of files.

#include "Dozazirudu/IO/FileSuites.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "IOSuiteFixture.h"

#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"

#include <Platform/Fonts.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Plexa/TextDocumentKeys.h>

#include <filesystem>
#include <fstream>

namespace {

// The folder is resolved to its real path and must exist. The file's name is added afterwards, so
// the file itself need not exist yet.
std::filesystem::path PathFor(const std::string& inName)
{
    return std::filesystem::canonical(TestFolder()) / inName;
}

FSSpec MakeFile(const std::string& inName, const std::string& inContents)
{
    // The unnamed stream closes at the end of this statement, so the contents are on disk before
    // the file is looked up. An FSRef can be made for an existing file only.
    std::ofstream(PathFor(inName), std::ios::binary) << inContents;
    FSRef ref {};
    // These are EXPECT and not ASSERT because the function returns a value, and ASSERT can be used
    // only where nothing is returned.
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(PathFor(inName).c_str()), &ref, nullptr), noErr);
    FSSpec spec {};
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    return spec;
}

/// Gives the file a fork holding the resource.
void AddForkResource(const FSSpec& inFile, ResType inType, ResID inID, const std::vector<UInt8>& inBytes)
{
    FSpCreateResFile(&inFile, 'test', 'TEXT', 0);
    const ResFileRefNum fork = FSpOpenResFile(&inFile, fsRdWrPerm);
    ASSERT_NE(fork, kResFileNotOpened);
    Handle handle = nullptr;
    PtrToHand(inBytes.data(), &handle, static_cast<Size>(inBytes.size()));
    // AddResource gives the handle to the resource file that was just opened, which is the current
    // one. CloseResFile writes the resource out and releases its memory, so the handle must not be
    // disposed of here.
    AddResource(handle, inType, inID, nullptr);
    CloseResFile(fork);
}

// Begins with the default entry, so the fields that a test does not vary have valid values.
ScrpSTElement Entry(SInt32 inStart, SInt16 inSize)
{
    ScrpSTElement entry = DefaultStyleEntry();
    entry.scrpStartChar = inStart;
    entry.scrpSize = inSize;
    entry.scrpFont = 3;
    return entry;
}

struct FileSuiteFixture : IOSuiteFixture {
    /// Reads the file through a plain-text suite into the fixture's empty tables.
    OSStatus ReadPlain(const FSSpec& inFile, const std::string& inContents)
    {
        // The characters come from this stream, while the file specification leads the suite to
        // the resource fork. The contents are therefore given twice: once in the file and once
        // here.
        auto* stream = new BytesStream(StreamBuilder().Bytes({ inContents.begin(), inContents.end() }).Get());
        CTersaIOSuite suite;
        suite.ITersaIOSuite(inFile, kNoResourceFork, false, true, true, stream, false);
        const OSStatus status = suite.Input(0, 0, &fRuns, &fRulers, &fChars, nullptr, &fFlags, &fCount, nullptr);
        // The selection is kept in the suite, so it is asked for after Input has read it and
        // before Free.
        suite.GetTextSelectionRange(&fSelection);
        suite.Free();
        return status;
    }
    OSStatus ReadUnicode(const std::vector<UInt8>& inBytes)
    {
        CSimpleUnicodeIOSuite suite;
        suite.ISimpleUnicodeIOSuite(true, true, new BytesStream(inBytes));
        const OSStatus status = suite.Input(0, 0, &fRuns, &fRulers, &fChars, nullptr, &fFlags, &fCount, nullptr);
        suite.Free();
        return status;
    }

    // The kIOFlag bits for what the last read found: text, runs, rulers.
    UInt8 fFlags = 0;
    SInt32 fCount = 0;
    // Set by ReadPlain; ReadUnicode leaves it alone.
    TCharOffsetRange fSelection;
};

}

TEST_F(FileSuiteFixture, APlainFileWithoutAForkReadsAsTextAloneAndReportsTheForkItCouldNotOpen)
{
    const FSSpec file = MakeFile("plain.txt", "just text");
    // Made before the read so that it is there when the reports come.
    const ReportLog reports;
    ASSERT_EQ(ReadPlain(file, "just text"), noErr);
    EXPECT_EQ(Text(fChars), u"just text");
    // A missing fork is no error for the read itself: the text arrives, the flags name nothing
    // else, and the run table stays empty.
    EXPECT_EQ(fFlags, kIOFlagText);
    EXPECT_EQ(fRuns.CountRanges(), 0);
    ASSERT_FALSE(reports.Reports().empty());
    for (const auto& report : reports.Reports()) {
        EXPECT_EQ(report.label, "FSpOpenResFile_failed");
        EXPECT_EQ(report.text, "Plexa: newRef != -1");
        EXPECT_EQ(report.status, fnfErr);
    }
}

// The two ways of asking fail differently: without a handle a missing type answers -1, with one it
// answers resNotFound and leaves the handle null.
TEST_F(FileSuiteFixture, AResourceLookupWithoutAHandleOnlySaysWhetherTheForkHoldsTheType)
{
    const FSSpec file = MakeFile("forked.txt", "text");
    AddForkResource(file, kStyleResourceType, kStyleResourceID, StoreStyleScrap({ Entry(0, 9) }));
    CTersaIOSuite suite;
    suite.ITersaIOSuite(file, kNoResourceFork, false, true, true, nullptr, false);
    EXPECT_EQ(suite.HasResType(kStyleResourceType, nullptr, kStyleResourceID), noErr);
    EXPECT_EQ(suite.HasResType(kSettingsResourceType, nullptr, kSettingsResourceID), -1);
    Handle found = nullptr;
    EXPECT_EQ(suite.HasResType(kSettingsResourceType, &found, kSettingsResourceID), resNotFound);
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(suite.HasResType(kStyleResourceType, &found, kStyleResourceID), noErr);
    EXPECT_NE(found, nullptr) << "the resource is handed out, detached from its file";
    // Once detached, the handle belongs to the caller and is disposed of as ordinary memory, not
    // released as a resource.
    DisposeHandle(found);
    suite.Free();
}

TEST_F(FileSuiteFixture, AStyleResourceGivesRunsAndDropsAnEntryPastTheText)
{
    const FSSpec file = MakeFile("styled.txt", "abcdef");
    // The count says five entries; the bytes hold three, and the last starts past the text.
    std::vector<UInt8> stored = StoreStyleScrap({ Entry(0, 9), Entry(2, 14), Entry(40, 20) });
    // The count is the first two bytes, high byte first, so the second byte alone turns 3 into 5.
    // The reader has to be bound by the bytes present and not by the count.
    stored[1] = 5;
    AddForkResource(file, kStyleResourceType, kStyleResourceID, stored);
    ASSERT_EQ(ReadPlain(file, "abcdef"), noErr);
    EXPECT_EQ(Text(fChars), u"abcdef");
    EXPECT_EQ(fFlags, kIOFlagText | kIOFlagRuns);
    // The entry at 40 lies past the six characters and is dropped. An entry gives a start and no
    // end: the first run ends where the second starts, at 2, and the last reaches the end of the
    // text, 6.
    ASSERT_EQ(fRuns.CountRanges(), 2);
    EXPECT_EQ(fRuns.GetRangeEnd(0), 2);
    EXPECT_EQ(fRuns.GetRangeEnd(1), 6);
    EXPECT_EQ(AttributeOf<SInt16>(fRuns.RangeIndexToObject(1), kAttrSize), 14);
}

// The third entry starts at 1, behind the second at 3, and would give a run of negative length.
// Reading stops there, and the run from 3 is stretched to the end of the text.
TEST_F(FileSuiteFixture, StyleEntriesOutOfOrderStopTheRunsAtTheLastGoodOne)
{
    const FSSpec file = MakeFile("disorder.txt", "abcdef");
    AddForkResource(
        file, kStyleResourceType, kStyleResourceID, StoreStyleScrap({ Entry(0, 9), Entry(3, 10), Entry(1, 11) }));
    ASSERT_EQ(ReadPlain(file, "abcdef"), noErr);
    ASSERT_EQ(fRuns.CountRanges(), 2);
    EXPECT_EQ(fRuns.GetLastRangeEnd(), 6);
}

TEST_F(FileSuiteFixture, ASettingsRecordGivesOneRunOneRulerAndTheSelection)
{
    const FSSpec file = MakeFile("settings.txt", "hello world");
    KWSRRecord record {};
    record.fontSize = 18;
    record.spaceWidth = 4;
    record.tabWidth = 5;
    record.selectionStart = 2;
    record.selectionEnd = 7;
    std::vector<UInt8> stored = StoreSettingsRecord(record);
    ASSERT_EQ(stored.size(), static_cast<size_t>(kStoredSettingsSize));
    AddForkResource(file, kSettingsResourceType, kSettingsResourceID, stored);
    ASSERT_EQ(ReadPlain(file, "hello world"), noErr);
    EXPECT_EQ(fFlags, kIOFlagsAll);
    ASSERT_EQ(fRuns.CountRanges(), 1);
    EXPECT_EQ(AttributeOf<SInt16>(fRuns.RangeIndexToObject(0), kAttrSize), 18);
    ASSERT_EQ(fRulers.CountRanges(), 1);
    // The default tab is the width of a space times the spaces in a tab, 4 x 5 = 20.
    EXPECT_EQ(AttributeOf<RUVTab>(fRulers.RangeIndexToObject(0), kAttrDefaultTab).value, 20);
    EXPECT_EQ(fSelection, TCharOffsetRange(2, 7));
}

TEST_F(FileSuiteFixture, ASettingsRecordWithoutATabWidthKeepsTheDefaultTab)
{
    // The default is read from a fresh ruler, so the test does not depend on its number.
    CBasicRuler* fresh = CBasicRuler::Make();
    fresh->SetDefaults(0, nullptr);
    const SInt16 defaultTab = AttributeOf<RUVTab>(fresh, kAttrDefaultTab).value;
    fresh->Free();
    // Either factor at zero would make a tab of width zero, so the ruler's own default must stay.
    const struct {
        SInt16 spaceWidth;
        SInt16 tabWidth;
        SInt16 tab;
    } cases[] = { { 4, 5, 20 }, { 0, 5, defaultTab }, { 4, 0, defaultTab } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spaceWidth << " x " << c.tabWidth);
        // Each case has a file of its own, because a shared one would still hold the settings
        // resource of the case before.
        const FSSpec file = MakeFile("tabs-" + std::to_string(c.spaceWidth) + "-" + std::to_string(c.tabWidth), "tab");
        KWSRRecord record {};
        record.fontSize = 12;
        record.spaceWidth = c.spaceWidth;
        record.tabWidth = c.tabWidth;
        AddForkResource(file, kSettingsResourceType, kSettingsResourceID, StoreSettingsRecord(record));
        // The three tables belong to the fixture and outlast a case, and ReadPlain expects them
        // empty.
        fRuns.FreeData(true);
        fRulers.FreeData(true);
        fChars.SetElementsCount(0);
        ASSERT_EQ(ReadPlain(file, "tab"), noErr);
        ASSERT_EQ(fRulers.CountRanges(), 1);
        EXPECT_EQ(AttributeOf<RUVTab>(fRulers.RangeIndexToObject(0), kAttrDefaultTab).value, c.tab);
    }
}

TEST_F(FileSuiteFixture, AShortSettingsRecordReadsAsIfPaddedWithZeros)
{
    KWSRRecord record {};
    record.fontSize = 9;
    std::vector<UInt8> stored = StoreSettingsRecord(record);
    // Ten bytes still include the font size. Fields past the cut, such as the end of the
    // selection, read as zero.
    stored.resize(10);
    const KWSRRecord read = ParseSettingsRecord(stored.data(), static_cast<SInt32>(stored.size()));
    EXPECT_EQ(read.fontSize, 9);
    EXPECT_EQ(read.selectionEnd, 0);
}

// The first pass writes both runs as two entries, the second just the first three characters as
// one. An entry left over from the first pass would describe text that is no longer there.
TEST_F(FileSuiteFixture, WritingStylesTwiceLeavesTheEntriesOfTheLastWrite)
{
    const FSSpec file = MakeFile("written.txt", "");
    FSpCreateResFile(&file, 'test', 'TEXT', 0);
    MakeText(u"one two", { 3, 4 });
    for (const bool twice : { false, true }) {
        // The test opens the fork and closes it after the suite is freed. Closing writes the
        // resource to disk, where the next pass finds it.
        const ResFileRefNum fork = FSpOpenResFile(&file, fsRdWrPerm);
        ASSERT_NE(fork, kResFileNotOpened);
        BytesStream data;
        CTersaIOSuite suite;
        suite.ITersaIOSuite(file, fork, true, true, false, &data, false);
        EXPECT_EQ(suite.Output(0, twice ? 3 : 7, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
        EXPECT_EQ(StreamBytes(&data).size(), twice ? 3u : 7u);
        suite.Free();
        CloseResFile(fork);
    }
    const ResFileRefNum fork = FSpOpenResFile(&file, fsRdPerm);
    Handle styles = Get1Resource(kStyleResourceType, kStyleResourceID);
    ASSERT_NE(styles, nullptr);
    // The entries are copied out before the fork is closed, since closing it releases the
    // resource's memory and the handle with it.
    const std::vector<ScrpSTElement> entries =
        ParseStyleScrap(reinterpret_cast<const UInt8*>(*styles), static_cast<SInt32>(GetHandleSize(styles)));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].scrpSize, 10);
    CloseResFile(fork);
    // Writing part of the text must not change the document's own runs.
    EXPECT_EQ(fRuns.GetRangeEnd(0), 3);
}

TEST_F(FileSuiteFixture, AStyleResourceThatCannotGrowIsLeftAsItWasAndTheSaveFails)
{
    const FSSpec file = MakeFile("grown.txt", "");
    FSpCreateResFile(&file, 'test', 'TEXT', 0);
    MakeText(u"one two", { 3, 4 });
    // One entry first, then two, which need a larger resource than the fork holds.
    for (const bool grown : { false, true }) {
        const ResFileRefNum fork = FSpOpenResFile(&file, fsRdWrPerm);
        ASSERT_NE(fork, kResFileNotOpened);
        // A loaded resource has one handle in its file's map, so refusing growth on this one also
        // affects the suite when it looks the resource up.
        if (grown) {
            Handle styles = Get1Resource(kStyleResourceType, kStyleResourceID);
            ASSERT_NE(styles, nullptr);
            _RefuseHandleGrowth(styles, true);
        }
        BytesStream data;
        CTersaIOSuite suite;
        suite.ITersaIOSuite(file, fork, true, true, false, &data, false);
        EXPECT_EQ(suite.Output(0, grown ? 7 : 3, &fRuns, &fRulers, &fChars, kIOFlagsAll), grown ? memFullErr : noErr);
        suite.Free();
        // The refusal is lifted before the fork closes, so it covers the suite's write alone.
        if (grown)
            _RefuseHandleGrowth(Get1Resource(kStyleResourceType, kStyleResourceID), false);
        CloseResFile(fork);
    }
    const ResFileRefNum fork = FSpOpenResFile(&file, fsRdPerm);
    Handle styles = Get1Resource(kStyleResourceType, kStyleResourceID);
    ASSERT_NE(styles, nullptr);
    // The failed save leaves the entry of the first pass whole, instead of a resource that is half
    // written or emptied.
    EXPECT_EQ(
        ParseStyleScrap(reinterpret_cast<const UInt8*>(*styles), static_cast<SInt32>(GetHandleSize(styles))).size(),
        1u);
    CloseResFile(fork);
}

TEST_F(FileSuiteFixture, ASettingsRecordWithoutARunNamesTheSystemScriptsFontInTheFontMap)
{
    const SInt16 applicationFont = static_cast<SInt16>(GetScriptVariable(smSystemScript, smScriptAppFond));
    FMFontFamilyIterator families {};
    ASSERT_EQ(FMCreateFontFamilyIterator(&families), noErr);
    FMFontFamily other = 0;
    // Stops at the first family that differs from the application font, so that the name found in
    // the record can tell which source it came from. With no such family, the assertion below ends
    // the test.
    while (FMGetNextFontFamily(&families, &other) == noErr && other == applicationFont) { }
    // Disposed of before the assertion, which may leave the function.
    FMDisposeFontFamilyIterator(&families);
    ASSERT_NE(other, applicationFont);
    CScriptFontMappingArray::InitScriptMappings();
    CScriptFontMappingArray map;
    ASSERT_EQ(map.IScriptFontMappingArray(false), noErr);
    // The description is stored under the encoding of the machine's actual system script, while
    // the lookup below uses the map's own constant for the system script. Both have to meet at the
    // same entry.
    const auto systemScript = static_cast<SInt16>(GetScriptManagerVariable(smSysScript));
    const RUVKivOSPreferredFontDescription mapped { other, 0,
        CScriptFontMappingArray::MapScriptToEncoding(systemScript), 0 };
    ASSERT_EQ(map.AddFontDescriptions(&mapped, 1), noErr);
    ASSERT_EQ(map.FindSkFontForScript(kSystemScriptInMap), other);
    // Declared after the map, so it is destroyed first, while the map it points to still exists.
    const ScopedValue mapping(gFontMappings, &map);

    const FSSpec file = MakeFile("settings-without-runs.txt", "");
    FSpCreateResFile(&file, 'test', 'TEXT', 0);
    MakeText(u"text", { 4 });
    const ResFileRefNum fork = FSpOpenResFile(&file, fsRdWrPerm);
    ASSERT_NE(fork, kResFileNotOpened);
    BytesStream data;
    CTersaIOSuite suite;
    suite.ITersaIOSuite(file, fork, false, true, false, &data, false);
    // Neither runs nor their flag are passed, so there is no run to take a font from and the name
    // must come from the font map.
    EXPECT_EQ(suite.Output(0, 4, nullptr, &fRulers, &fChars, kIOFlagRulers), noErr);
    suite.Free();
    Handle stored = Get1Resource(kSettingsResourceType, kSettingsResourceID);
    ASSERT_NE(stored, nullptr);
    const KWSRRecord record =
        ParseSettingsRecord(reinterpret_cast<const UInt8*>(*stored), static_cast<SInt32>(GetHandleSize(stored)));
    CloseResFile(fork);
    Str255 name {};
    GetFontName(other, name);
    // The two names are stored differently: the record's runs up to its first zero, and
    // GetFontName answers a Pascal string, whose first byte is the length.
    EXPECT_EQ(std::string(record.fontName.begin(), std::ranges::find(record.fontName, 0)),
        std::string(name + 1, name + 1 + name[0]));
}

TEST_F(FileSuiteFixture, WithoutAForkThePlainTextIsWrittenAndNoResourceIsAdded)
{
    MakeText(u"text", { 4 });
    const ResFileRefNum current = CurResFile();
    BytesStream data;
    CTersaIOSuite suite;
    suite.ITersaIOSuite(FSSpec {}, kNoResourceFork, true, true, false, &data, true);
    EXPECT_EQ(suite.Output(0, 4, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    suite.Free();
    EXPECT_EQ(StreamBytes(&data), (std::vector<UInt8> { 't', 'e', 'x', 't' }));
    // The current resource file is the same as before, and it has gained no settings resource:
    // without a fork, adding one would have put it into whatever file was current.
    EXPECT_EQ(CurResFile(), current);
    EXPECT_EQ(Get1Resource(kSettingsResourceType, kSettingsResourceID), nullptr);
}

// A mark decides the byte order and does not become text. Without one the high byte comes first. A
// single byte left at the end is dropped without an error, so three bytes give one character and
// one byte gives none.
TEST_F(FileSuiteFixture, UnicodeFilesReadWithOrWithoutTheirMarkInEitherOrder)
{
    const struct {
        std::vector<UInt8> bytes;
        std::u16string text;
    } cases[] = {
        { { 0xFE, 0xFF, 0, 'h', 0, 'i' }, u"hi" },
        { { 0xFF, 0xFE, 'h', 0, 'i', 0 }, u"hi" },
        { { 0, 'o', 0, 'k' }, u"ok" },
        { { 0, 'a', 0 }, u"a" },
        { { 0xFE }, u"" },
    };
    for (const auto& test : cases) {
        // The character table is shared by the cases, and each reads into it from the start.
        fChars.SetElementsCount(0);
        EXPECT_EQ(ReadUnicode(test.bytes), noErr);
        EXPECT_EQ(Text(fChars), test.text);
    }
}

TEST_F(FileSuiteFixture, AWrittenUnicodeFileHasExactlyOneMark)
{
    // The text itself begins with U+FEFF. Its three characters come out as six bytes, not eight,
    // so that character and the file's mark are written as one.
    MakeText(u"\uFEFFab", { 3 });
    BytesStream data;
    CSimpleUnicodeIOSuite suite;
    suite.ISimpleUnicodeIOSuite(true, false, &data);
    EXPECT_EQ(suite.Output(0, 3, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    suite.Free();
    EXPECT_EQ(StreamBytes(&data), (std::vector<UInt8> { 0xFE, 0xFF, 0, 'a', 0, 'b' }));
}

TEST(FileKindTest, TheExtensionTableIsExactAndTheContentDecidesTheRest)
{
    // Known extensions match in lower or upper case but not mixed: "Txt" is taken as it stands.
    // Others become their own type, filled up with spaces to four characters, and more than four
    // give 0. Length counts characters and not UTF-8 bytes, so "über" fits although it has five
    // bytes. A character that Roman lacks becomes a question mark.
    const std::pair<const char*, OSType> cases[] = { { "a.txt", 'TEXT' }, { "a.TXT", 'TEXT' }, { "a.Txt", 'Txt ' },
        { "a.rtf", 'RTF ' }, { "a.RTF", 'RTF ' }, { "a.Rtf", 'Rtf ' }, { "a.uni", 'utxt' }, { "a.ruv", 'rozo' },
        { "a.jpg", 'jpg ' }, { "a.html", 'TEXT' }, { "a.longer", 0 }, { "plain", 0 }, { "a.", 0 },
        // Characters of names outside ASCII count one each, in the classic Roman encoding.
        { "a.\u00FC", 0x9F202020 }, { "a.\u00FCber", 0x9F626572 }, { "a.r\u00E9sum\u00E9", 0 },
        { "a.\u03A9", 0xBD202020 }, { "a.\u65E5", '?   ' } };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(GetFileExtensionAsType(name), type) << name;

    const UInt8 unicode[] = { 0xFE, 0xFF, 0, 'a' };
    const UInt8 rich[] = { '{', '\\', 'r', 't', 'f', '1' };
    const UInt8 plain[] = { 'h', 'e', 'l', 'l', 'o' };
    EXPECT_EQ(PeekTextType(unicode, 4), static_cast<OSType>('utxt'));
    EXPECT_EQ(PeekTextType(rich, 6), static_cast<OSType>('RTF '));
    EXPECT_EQ(PeekTextType(plain, 5), static_cast<OSType>('TEXT'));

    // An own-format document without links ends with its selection record: 4 + size word + 16 bytes.
    const UInt8 document[] = { 0, 0, 0, 10, 'u', 't', 'x', 't' };
    // The first four bytes give a size of 10, so the whole file must be 4 + 10 + 16 = 30 bytes
    // long. One byte more and the layout does not fit, and with three bytes the size cannot be
    // read, so both fall back to plain text.
    EXPECT_EQ(HeuristicFileType(document, 8, 30), static_cast<OSType>('rozo'));
    EXPECT_EQ(HeuristicFileType(document, 8, 31), static_cast<OSType>('TEXT'));
    EXPECT_EQ(HeuristicFileType(document, 3, 30), static_cast<OSType>('TEXT'));
}

TEST(FileWriteTest, AShorterWriteLeavesNothingOfTheLongerFileBefore)
{
    const FSSpec file = MakeFile("shrinking", "a much longer text than the next one");
    SInt16 refNum = 0;
    ASSERT_EQ(FSpOpenDF(&file, fsRdWrPerm, &refNum), noErr);
    BytesStream data(std::vector<UInt8> { 's', 'h', 'o', 'r', 't' });
    // The new contents are shorter than the old, so the file's end has to be moved down to 5.
    // Overwriting alone would leave the old tail behind.
    EXPECT_EQ(WriteStreamToFile(&data, refNum), noErr);
    FSClose(refNum);
    std::ifstream read(PathFor("shrinking"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), "short");
}

TEST_F(FileSuiteFixture, RichTextGoesThroughTheBundleAndAttachmentsNeedEmbeddedObjects)
{
    const FSSpec file = MakeFile("styled.rtf", "{\\rtf1 hello}");
    CRichTextFormatIOSuite reading;
    // The stream given here is empty, so the five characters of "hello" come from the file on
    // disk.
    reading.InitIOSuite(file, nullptr, kNoResourceFork, false, true, new BytesStream(), true);
    EXPECT_EQ(reading.Input(0, 0, &fRuns, &fRulers, &fChars, nullptr, &fFlags, &fCount, nullptr), noErr);
    EXPECT_EQ(fChars.CountElements(), 5);
    reading.Free();

    MakeText(u"plain", { 5 });
    CRichTextAndMultimediaIOSuite withAttachments;
    CRichTextFormatIOSuite plain;
    // Options that ask for attachments are refused for a document that has none.
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVRTFDDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    // Both writers go through the same base pointer, and the cast gives the list one element type.
    // The options are set on one of them alone.
    for (CRichTextFormatIOSuite* writing : { static_cast<CRichTextFormatIOSuite*>(&withAttachments), &plain }) {
        BytesStream data;
        writing->InitIOSuite(file, nullptr, kNoResourceFork, false, false, &data, true);
        if (writing == &withAttachments)
            writing->SetDataOptions(options.Get());
        // The refusal comes before anything is written: the stream stays empty, and a caller is
        // not left with part of a document.
        EXPECT_EQ(writing->Output(0, 5, &fRuns, &fRulers, &fChars, kIOFlagsAll), writing == &plain ? noErr : paramErr);
        EXPECT_EQ(data.GetSize() != 0, writing == &plain);
        writing->Free();
    }
}
