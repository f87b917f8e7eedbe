// Documents of text objects in files and data: each form saved and read back, the kind of a file found from its
// name and content, rich-text bundles, the own format's selection and links, revert, and writing ranges into data.

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Attributes/RunObject.h"
#include "Dozazirudu/IO/FileSuites.h"
#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "SampleSound.h"
#include "TextObjectFixture.h"

#include "Support/Bitmap.h"
#include "Support/Footprint.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"

#include <Platform/DwContext.h>
#include <Platform/Fonts.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/TextDocumentKeys.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A size that no default of a writer or a reader gives.
constexpr Fixed kStyledSize = 19 << 16;

// The test folder has to exist already, because canonical resolves the path on disk and throws
// when it cannot. The name is joined on afterwards without being looked up, so it may stand for a
// file still to be made, or for one that is meant to stay absent.
fs::path PathFor(const std::string& inName)
{
    return fs::canonical(TestFolder()) / inName;
}

// Reads in binary so that line ends and zero bytes come through unchanged. A file that cannot be
// opened gives an empty string, since the stream iterator then equals the end iterator at once. A
// check that something is not in the contents therefore holds for a missing file too, and wants a
// positive check beside it.
std::string Contents(const std::string& inName)
{
    std::ifstream read(PathFor(inName), std::ios::binary);
    return { std::istreambuf_iterator<char>(read), {} };
}

// The caller owns the URL that is made here. The tests push it onto fURLs, which releases it at
// the end. The last argument says that the path is no directory, and it is passed as false for
// bundles and other folders as well.
KyURLRef URLFor(const std::string& inName)
{
    const std::string path = PathFor(inName).string();
    return KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<KyIndex>(path.size()), false);
}

/// The bytes of the red PNG picture, as a string to compare with.
std::string RedPNGBytes()
{
    // The length is given outright because the bytes of a picture include zeros, at which a string
    // built from the pointer alone would end.
    return { reinterpret_cast<const char*>(kRedPNG), sizeof kRedPNG };
}

// Declared ahead because the fixture's picture check calls both, while their definitions stand
// much further down, beside the other helpers that look into the engine's runs.
std::u16string CharactersOf(RUVObject inObject);
std::string BytesOf(RUVObject inObject, SInt32 inOffset);

// Holds what the file tests share: the object under test comes from the base class, and the files
// made along the way are reached through their URLs. The usual course is Set, then SaveAs, then
// ReadInto with fURLs.back(), so that what is checked has gone through the file and not just
// through the object's memory.
struct FilesFixture : TextObjectFixtureBase {
    void TearDown() override
    {
        // Each entry holds one reference from URLFor. A URL that a test keeps in a local variable
        // is the same reference and not a second one, so tests must not release it themselves.
        for (KyURLRef url : fURLs)
            KyRelease(url);
        TextObjectFixtureBase::TearDown();
    }
    /// The URL of a file of that content, made anew.
    KyURLRef File(const std::string& inName, const std::string& inContents = {})
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before its URL is handed out. Opening it for output also cuts off whatever an
        // earlier case left under the same name.
        std::ofstream(PathFor(inName), std::ios::binary) << inContents;
        fURLs.push_back(URLFor(inName));
        return fURLs.back();
    }
    OSStatus SaveAs(const std::string& inName, RUVDataType inType, const std::string& inOld = {})
    {
        // File runs first and puts the old contents in place, so the save goes over a file that
        // exists; a save to a path with no file is refused. The URL is left at fURLs.back(), where
        // the tests pick it up to read the file back.
        return RUVSaveObjectToKyURLRef(fObject, inType, File(inName, inOld));
    }
    /// A fresh object that reads the file.
    OSStatus ReadInto(RUVObject* outObject, KyURLRef inURL)
    {
        // The object is made before the read and handed out whatever the read answers, so the
        // caller deletes it after a failed read as well. The pointer is overwritten without a look
        // at its old value: a test that reads twice into one variable has to delete the first
        // object in between. The read goes to the empty range 0 to 0 of the new, empty object.
        const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
        EXPECT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, outObject), noErr);
        return RUVSetDataFromKyURLRef(*outObject, inURL, 0, 0);
    }
    /// The text "AB" with the red PNG picture between its letters.
    void SetPictureBetweenTwoLetters()
    {
        // An ASSERT here leaves this helper alone and not the test that called it. Callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE, so that they do not go on to save a text without
        // its picture.
        RegisterEmbeddedRunPrototypes(kUsageImages);
        ASSERT_EQ(Set(u"AB"), noErr);
        // The empty range 1 to 1 inserts without replacing: "AB" becomes A, the object character
        // U+FFFC, B, with the picture at offset 1.
        ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 1, 1), noErr);
    }
    /// Reads the file into a fresh object, which must hold two letters with the picture of those bytes between them.
    void ExpectPictureBetweenTwoLetters(KyURLRef inURL, const std::string& inBytes)
    {
        RUVObject read = nullptr;
        ASSERT_EQ(ReadInto(&read, inURL), noErr);
        EXPECT_EQ(CharactersOf(read), u"A\uFFFCB");
        EXPECT_EQ(BytesOf(read, 1), inBytes);
        RUVDeleteObject(read);
    }
    // Static, so that tests without this fixture can use it on objects of their own. The size of
    // the handle is in bytes and is halved to count UTF-16 units: 20 bytes are 10 units. The text
    // is copied out before the handle, which belongs to this function, is disposed of.
    static std::u16string TextOf(RUVObject inObject)
    {
        Handle data = nullptr;
        EXPECT_EQ(RUVGetData(inObject, 0, kRUVEndOffset, &data), noErr);
        std::u16string text(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
        DisposeHandle(data);
        return text;
    }

    // Owns one reference for each URL, released in TearDown. The last entry is by custom the file
    // made most recently, so a call of File between a save and its read changes which file back()
    // means.
    std::vector<KyURLRef> fURLs;
};

// Reads four bytes with the most significant one first: 00 00 01 04 gives 0x104, or 260. The
// caller makes sure that four bytes stand at the offset, as the index is not checked.
UInt32 BigEndianWord(const std::string& inBytes, size_t inAt)
{
    UInt32 word = 0;
    // The cast to an unsigned byte comes before the widening. Where char is signed, a byte such as
    // 0xFE would otherwise widen to a negative number and set all the bits above it.
    for (size_t index = 0; index < 4; ++index)
        word = word << 8 | static_cast<UInt8>(inBytes[inAt + index]);
    return word;
}

}

// One object is saved in four forms in turn, and each file is read into a fresh object, so nothing
// that the first object remembers can make up for something missing in a file.
TEST_F(FilesFixture, EachFormIsSavedAndReadBackAndAShorterSaveLeavesNoTail)
{
    ASSERT_EQ(Set(u"saved text"), noErr);
    struct Case {
        const char* name;
        RUVDataType type;
    };
    for (const Case& c : { Case { "plain.txt", 'TEXT' }, Case { "wide.utxt", 'utxt' }, Case { "own.rozo", 'rozo' },
             Case { "rich.rtf", 'RTF ' } }) {
        // The file starts out with 500 letters x, far more than the ten characters of the text. If
        // a save wrote over the start without cutting the file to its new length, the letters
        // would be left at the end, where the search below finds them.
        ASSERT_EQ(SaveAs(c.name, c.type, std::string(500, 'x')), noErr) << c.name;
        // A save that succeeds counts the document as unchanged. The refused save further down
        // checks the opposite, that the count stays above zero.
        EXPECT_EQ(RUVGetChangeCount(fObject), 0U);
        // Three letters in a row are looked for, as a lone x may rightly stand in the file: the
        // text has one, and so has a chunk kind such as 'utxt'.
        EXPECT_EQ(Contents(c.name).find("xxx"), std::string::npos) << c.name;
        RUVObject read = nullptr;
        EXPECT_EQ(ReadInto(&read, fURLs.back()), noErr) << c.name;
        EXPECT_EQ(TextOf(read), u"saved text") << c.name;
        RUVDeleteObject(read);
    }
    EXPECT_EQ(Contents("plain.txt"), "saved text");
    const std::string wide = Contents("wide.utxt");
    // The length 4 is given because the third byte is zero. The file opens with the big-endian
    // byte-order mark, and the first letter follows as 00 73. For ten characters the whole file is
    // 2 + 2 * 10 = 22 bytes.
    EXPECT_EQ(wide.substr(0, 4), std::string("\xFE\xFF\0s", 4));
    EXPECT_EQ(wide.size(), 2 + 2 * 10U);
    // Rich text that other programs read, not the flattened form.
    EXPECT_EQ(Contents("rich.rtf").rfind("{\\rtf", 0), 0U);
}

TEST_F(FilesFixture, RichTextKeepsEachKindOfLineEnd)
{
    // Seven ends in all: the return, the line feed, the pair of both, the paragraph separator, two
    // returns in a row that enclose an empty paragraph, and the line feed at the very end. Text
    // that came back with one kind turned into another would fail the plain comparison.
    const std::u16string text = u"return\rfeed\nboth\r\nseparator\u2029\r\rlast\n";
    ASSERT_EQ(Set(text), noErr);
    ASSERT_EQ(SaveAs("ends.rtf", 'RTF '), noErr);
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(TextOf(read), text);
    RUVDeleteObject(read);
    // Other programs see one paragraph for each end, a return and a line feed together included.
    const std::string written = Contents("ends.rtf");
    size_t paragraphs = 0;
    // Every "\pard" begins with "\par" as well, so each hit is looked at over five characters and
    // counted when it is not the longer word. Moving on by one character is enough, since a hit
    // cannot begin inside another.
    for (size_t at = written.find("\\par"); at != std::string::npos; at = written.find("\\par", at + 1))
        paragraphs += written.compare(at, 5, "\\pard") != 0;
    EXPECT_EQ(paragraphs, 7U) << written;
}

TEST_F(FilesFixture, ASaveToAFileThatIsNotThereIsRefusedAndReportedInTheFormsOwnWords)
{
    ASSERT_EQ(Set(u"unsaved"), noErr);
    // Just the path is built here; the folder in it is never made. The URL is therefore well
    // formed, but no file reference can be had for it, and that is the step at which both saves
    // stop.
    fURLs.push_back(URLFor("no such folder/doc.rozo"));
    struct Case {
        // The calls are kept as functions and not as results, so that each runs inside the loop,
        // while the report log of its own case exists.
        std::function<OSStatus()> save;
        const char* text;
        const char* label;
    } cases[] = {
        { [this] { return RUVSaveObjectToKyURLRef(fObject, 'rozo', fURLs.back()); },
            "Plexa: KyURLGetFSRef( url, &fileRef )", "save_Err" },
        { [this] { return RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, nullptr, nullptr, fURLs.back()); },
            "Plexa: KyURLGetFSRef( iURLRef, &fileRef )", "saveURL_Err" },
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the call, so that a report from the first way of
        // saving cannot pass for one from the second.
        const ReportLog reports;
        EXPECT_EQ(c.save(), paramErr) << c.label;
        const auto& all = reports.Reports();
        const auto found = std::ranges::find(all, std::string(c.label), &ReportLog::Report::label);
        // This has to be an ASSERT, because the iterator is dereferenced on the next line.
        ASSERT_NE(found, all.end()) << c.label;
        EXPECT_EQ(found->text, c.text);
    }
    // A refused save must not pass the document off as saved: the change made by Set still counts.
    EXPECT_NE(RUVGetChangeCount(fObject), 0U);
}

TEST_F(FilesFixture, AnEmptyDocumentIsSavedAsRichTextThatReadsBackEmpty)
{
    // Nothing was set, so this is the object as the fixture made it. The output must still be rich
    // text with its header and not a file of no bytes, and reading that header back must not bring
    // any character with it.
    ASSERT_EQ(SaveAs("empty.rtf", 'RTF '), noErr);
    EXPECT_EQ(Contents("empty.rtf").rfind("{\\rtf", 0), 0U);
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(TextOf(read), u"");
    RUVDeleteObject(read);
    // As the editor writes it, into data.
    KyDataRef data = nullptr;
    // The flattened data belongs to the caller, who copies its bytes and releases it. Comparing it
    // with the file ties the two ways out together: data for another program and a saved file have
    // to agree byte for byte.
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'RTF ', &data), noErr);
    ASSERT_NE(data, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), size_t(KyDataGetLength(data)));
    KyRelease(data);
    EXPECT_EQ(bytes, Contents("empty.rtf"));
}

TEST_F(FilesFixture, AnEmptyTextFileReadsAsAnEmptyText)
{
    // File is called without contents, so each file has no bytes. The three names take different
    // ways to a reader: two extensions that name a text form, and a name that says nothing, for
    // which empty contents give no hint either.
    for (const char* name : { "empty.txt", "empty.utxt", "nothing" }) {
        RUVObject read = nullptr;
        EXPECT_EQ(ReadInto(&read, File(name)), noErr) << name;
        // The length is in bytes: five characters of two bytes each make 10. Typing after the
        // empty read shows that the object was left in a state in which it can be edited.
        EXPECT_EQ(TextOf(read), u"") << name;
        // The object goes on as with any other document.
        EXPECT_EQ(RUVSetData(read, 'utxt', u"typed", 10, 0, 0), noErr) << name;
        EXPECT_EQ(TextOf(read), u"typed") << name;
        RUVDeleteObject(read);
    }
    // A folder holds no text, whatever its name and the document type asked for: only a rich-text bundle is read from
    // one.
    fs::create_directories(PathFor("folder.txt"));
    // The URL comes straight from URLFor, since File would try to write a file where the folder
    // stands.
    fURLs.push_back(URLFor("folder.txt"));
    // The one-element arrays are temporaries. They live until the end of the whole statement,
    // which is long enough for the call that reads the key and the value out of them.
    const auto options =
        Adopted(KyDictionaryCreate(nullptr, std::array<const void*, 1> { kRUVDataOptionDocumentTypeKey }.data(),
            std::array<const void*, 1> { kRUVPlainTextDocumentType }.data(), 1, &kKyTypeDictionaryKeyCallBacks,
            &kKyTypeDictionaryValueCallBacks));
    RUVObject read = nullptr;
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &read), noErr);
    EXPECT_EQ(RUVReadFromKyURL(read, 0, 0, options.Get(), fURLs.back(), nullptr), kRUVUnsupportedDataTypeErr);
    EXPECT_EQ(TextOf(read), u"");
    RUVDeleteObject(read);
}

TEST_F(FilesFixture, AnOwnFormatDocumentEndsWithItsSelectionAndKeepsItsLinksOnTheirRuns)
{
    ASSERT_EQ(Set(u"see the link here"), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 4, 7), noErr);
    ASSERT_EQ(SaveAs("nolinks.rozo", 'rozo'), noErr);
    const std::string bytes = Contents("nolinks.rozo");
    ASSERT_GT(bytes.size(), 20U);
    // The first word counts the bytes of the chunks after it. To it come the word itself, 4 bytes,
    // and the record at the end, 16 bytes, so the file is 20 bytes longer than the word says. The
    // assertion above keeps the offsets counted back from the end inside the file.
    EXPECT_EQ(BigEndianWord(bytes, 0) + 20, bytes.size());
    // The selection closes the file: the word 16 bytes before the end holds its start and the word
    // 8 bytes before the end its end, here 4 and 7 for the word "the".
    EXPECT_EQ(BigEndianWord(bytes, bytes.size() - 16), 4U);
    EXPECT_EQ(BigEndianWord(bytes, bytes.size() - 8), 7U);
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    RUVOffset start = 0, end = 0;
    RUVGetSelection(read, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 4 }, RUVOffset { 7 }));
    RUVDeleteObject(read);

    // A link on the middle run comes back on that run only.
    ASSERT_EQ(AttachLink(fObject, "https://example.org/", 8, 12), noErr);
    ASSERT_EQ(SaveAs("links.rozo", 'rozo'), noErr);
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    // The lambda copies the pointer that read holds at this moment, so it has to stand after the
    // second ReadInto. Made earlier, it would ask the object that has been deleted.
    const auto linkAt = [read](SInt32 inOffset) {
        const CRunObject* run = read->fDozazirudu->CharToRun({ inOffset, false });
        CHyperLink* found = nullptr;
        return run != nullptr && run->GetAttributeValue(kAttrHyperLink, &found) && found != nullptr;
    };
    EXPECT_FALSE(linkAt(2));
    EXPECT_TRUE(linkAt(9));
    EXPECT_FALSE(linkAt(14));
    RUVDeleteObject(read);
}

// A document read into a range of other text brings its links to its own runs, whatever runs stand before it.
TEST_F(FilesFixture, AnOwnFormatDocumentReadIntoOtherTextKeepsItsLinksOnItsOwnRuns)
{
    ASSERT_EQ(Set(u"plain LINK"), noErr);
    // "LINK" stands at 6 to 10 of the document, so wherever the document is read in, its link must
    // begin 6 characters after that place.
    ASSERT_EQ(AttachLink(fObject, "https://example.org/", 6, 10), noErr);
    KyDataRef flattened = nullptr;
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &flattened), noErr);
    const auto document = Adopted(flattened);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVZOREDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    const auto linkAt = [this](SInt32 inOffset) {
        const CRunObject* run = fObject->fDozazirudu->CharToRun({ inOffset, false });
        CHyperLink* found = nullptr;
        return run != nullptr && run->GetAttributeValue(kAttrHyperLink, &found) && found != nullptr;
    };
    // The document goes in at the start, in the middle and at the end of "abcdef". At 3 the text
    // becomes "abcplain LINKdef" and the link has to cover 9 to 13, with 9 = 3 + 6.
    const struct {
        RUVOffset at;
        std::u16string_view text;
    } cases[] = { { 0, u"plain LINKabcdef" }, { 3, u"abcplain LINKdef" }, { 6, u"abcdefplain LINK" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "read at " << c.at);
        // The text is set anew for each case, and a larger size on its second half splits it into
        // two runs. The read has to place its links by its own runs; counted from the start of the
        // whole text they would land on the wrong ones.
        ASSERT_EQ(Set(u"abcdef"), noErr);
        RUVTypeAttributes larger {};
        larger.tag = kRUVSizeAttribute;
        larger.data.dataValue = 24U << 16;
        ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &larger, 3, 6), noErr);
        ASSERT_EQ(RUVReadFromKyData(fObject, c.at, c.at, options.Get(), document.Get(), nullptr), noErr);
        ASSERT_EQ(Text(), c.text);
        const auto linkStart = static_cast<SInt32>(c.at) + 6;
        // Every character is asked and not just those of the link, so a link that is too long, too
        // short or shifted fails at the exact offset.
        for (SInt32 offset = 0; offset < static_cast<SInt32>(c.text.size()); ++offset)
            EXPECT_EQ(linkAt(offset), offset >= linkStart && offset < linkStart + 4) << "at " << offset;
    }
}

// Two links of one look, read back from the own format, each keep their own address.
TEST_F(FilesFixture, OwnFormatLinksOfOneLookKeepTheirOwnAddresses)
{
    ASSERT_EQ(Set(u"one two three"), noErr);
    // "one" is at 0 to 3 and "three" at 8 to 13, with plain text between them. Both links are
    // attached in the same way and differ in their address alone, so a form that stored runs of
    // equal look once would give both words one address.
    ASSERT_EQ(AttachLink(fObject, "https://example.org/one", 0, 3), noErr);
    ASSERT_EQ(AttachLink(fObject, "https://example.org/three", 8, 13), noErr);
    KyDataRef own = nullptr;
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &own), noErr);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVZOREDocumentType };
    const KyDictionaryRef zore = KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr);
    // The text is emptied first, so that the links found afterwards can have come from the data
    // alone.
    ASSERT_EQ(Set(u""), noErr);
    ASSERT_EQ(RUVReadFromKyData(fObject, 0, 0, zore, own, nullptr), noErr);
    const auto addressAt = [this](SInt32 inOffset) -> std::string {
        const CRunObject* run = fObject->fDozazirudu->CharToRun({ inOffset, false });
        CHyperLink* found = nullptr;
        if (run == nullptr || !run->GetAttributeValue(kAttrHyperLink, &found) || found == nullptr)
            return "none";
        // Zeroed first, so that an address which could not be converted comes out as an empty
        // string, and fails the comparison, instead of reading whatever was in the array.
        char text[256] = {};
        KyStringGetCString(KyURLGetString(found->GetURL()), text, sizeof(text), kKyStringEncodingUTF8);
        return text;
    };
    // The first pass looks at the text as it was read. The undo and redo at its end take the read
    // back and make it again, so the second pass looks at links that the undo record brought back.
    for (const char* when : { "read", "redone" }) {
        EXPECT_EQ(addressAt(1), "https://example.org/one") << when;
        EXPECT_EQ(addressAt(5), "none") << when;
        EXPECT_EQ(addressAt(10), "https://example.org/three") << when;
        RUVUndo(fObject);
        RUVRedo(fObject);
    }
    KyRelease(own);
    KyRelease(zore);
}

// A file whose name says nothing of its kind is known for one of the own format by its text chunk, which an empty
// document has as well; its document attributes go with it.
TEST_F(FilesFixture, AnEmptyOwnFormatDocumentReadsBackEmptyWithItsAttributesWhateverTheFilesName)
{
    const void* keys[] = { kRUVDocumentAttributeTitleKey };
    const void* values[] = { KYSTR("Blank page") };
    const auto attributes = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // No options are given, and the file's name has no extension. The length word checked below
    // shows that the own format is what gets written in this case.
    ASSERT_EQ(RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, nullptr, attributes.Get(), File("blank")), noErr);
    const std::string bytes = Contents("blank");
    ASSERT_GE(bytes.size(), 8U);
    EXPECT_EQ(BigEndianWord(bytes, 0) + 20, bytes.size());

    RUVObject read = nullptr;
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &read), noErr);
    KyDictionaryRef readAttributes = nullptr;
    EXPECT_EQ(RUVReadFromKyURL(read, 0, kRUVEndOffset, nullptr, fURLs.back(), &readAttributes), noErr);
    EXPECT_EQ(TextOf(read), u"");
    // The value is borrowed from the dictionary, so it is compared before the dictionary is
    // released. The dictionary itself belongs to this test, and it may be null when the file holds
    // no attributes.
    const void* title =
        readAttributes != nullptr ? KyDictionaryGetValue(readAttributes, kRUVDocumentAttributeTitleKey) : nullptr;
    EXPECT_TRUE(title != nullptr && KyEqual(title, KYSTR("Blank page")));
    if (readAttributes != nullptr)
        KyRelease(readAttributes);
    RUVDeleteObject(read);
}

TEST_F(FilesFixture, TheKindOfAFileComesFromItsNameAndThenItsContent)
{
    struct Case {
        const char* name;
        std::string contents;
        OSStatus status;
        std::u16string text;
    };
    // A function called on the spot, so that the bytes can be a constant. The checks inside are
    // EXPECTs, because an ASSERT needs a function that returns nothing and this one returns the
    // bytes.
    const std::string ownFormat = [this] {
        EXPECT_EQ(Set(u"own"), noErr);
        KyDataRef data = nullptr;
        EXPECT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &data), noErr);
        std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data));
        KyRelease(data);
        return bytes;
    }();
    // The name decides first, in capitals too, and the contents where the name says nothing. Marks
    // of both byte orders turn ".txt" into UTF-16. A UTF-8 mark is not treated so: EF BB BF come
    // back as three Roman characters before "abc". That literal is in two pieces because a hex
    // escape takes in all hex digits after it, and a, b and c are such digits.
    const Case cases[] = {
        { "upper.RTF", "{\\rtf1 rich}", noErr, u"rich" },
        { "noextension", ownFormat, noErr, u"own" },
        { "marked.txt", std::string("\xFE\xFF\0h\0i", 6), noErr, u"hi" },
        { "swapped.txt", std::string("\xFF\xFEh\0i\0", 6), noErr, u"hi" },
        { "bom.txt",
            "\xEF\xBB\xBF"
            "abc",
            noErr,
            u"\xD4\xAA\xF8"
            u"abc" },
        { "plain", "just text", noErr, u"just text" },
    };
    for (const Case& c : cases) {
        RUVObject read = nullptr;
        EXPECT_EQ(ReadInto(&read, File(c.name, c.contents)), c.status) << c.name;
        EXPECT_EQ(TextOf(read), c.text) << c.name;
        RUVDeleteObject(read);
    }
    // An extension of another case is a type of its own, which no reader takes.
    RUVObject read = nullptr;
    // The same bytes as in the first case, which was read, so it is the extension that makes the
    // difference: the reader does not fall back on the contents once a name has an extension of
    // this kind.
    EXPECT_NE(ReadInto(&read, File("mixed.Rtf", "{\\rtf1 rich}")), noErr);
    EXPECT_EQ(TextOf(read), u"");
    RUVDeleteObject(read);
}

// The first folder has both the extension and a text file inside and is read. The second has
// neither, and is refused with the error for an unsupported type.
TEST_F(FilesFixture, AFolderIsReadOnlyAsARichTextBundle)
{
    fs::create_directories(PathFor("doc.RTFD"));
    std::ofstream(PathFor("doc.RTFD") / "text.rtf", std::ios::binary) << "{\\rtf1 bundled}";
    fURLs.push_back(URLFor("doc.RTFD"));
    RUVObject read = nullptr;
    EXPECT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(TextOf(read), u"bundled");
    RUVDeleteObject(read);

    fs::create_directories(PathFor("plain.folder"));
    fURLs.push_back(URLFor("plain.folder"));
    // The earlier object was deleted, and ReadInto makes another one even for a read that is
    // refused, so the deletion after this line is needed as well.
    EXPECT_EQ(ReadInto(&read, fURLs.back()), kRUVUnsupportedDataTypeErr);
    RUVDeleteObject(read);
}

TEST_F(FilesFixture, ABundleIsSavedForAnyDocumentAndRefusedOnlyWhenOptionsAskForAttachmentsItHasNot)
{
    ASSERT_EQ(Set(u"no pictures"), noErr);
    fs::create_directories(PathFor("saved.rtfd"));
    fURLs.push_back(URLFor("saved.rtfd"));
    // The direct save is told the type and writes a bundle even for text without pictures. The
    // range writer further down refuses the same document when its options name the bundle type.
    EXPECT_EQ(RUVSaveObjectToKyURLRef(fObject, 'RTFD', fURLs.back()), noErr);
    RUVObject read = nullptr;
    EXPECT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(TextOf(read), u"no pictures");
    RUVDeleteObject(read);

    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVRTFDDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    fs::create_directories(PathFor("asked.rtfd"));
    fURLs.push_back(URLFor("asked.rtfd"));
    EXPECT_EQ(RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, options.Get(), nullptr, fURLs.back()), paramErr);
    // The refusal comes before any writing: the folder that was made for the bundle has to be as
    // empty as it was.
    EXPECT_TRUE(fs::is_empty(PathFor("asked.rtfd")));
}

TEST_F(FilesFixture, AFlattenedRichTextFileOfEarlierSavesStillReads)
{
    // Earlier saves of rich text wrote the bundle's flattened form into the file.
    const std::string rich = "{\\rtf1 earlier}";
    const KyDataRef source =
        KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(rich.data()), static_cast<KyIndex>(rich.size()));
    KyStringRef text = nullptr;
    KyArrayRef runs = nullptr;
    KyDictionaryRef attributes = nullptr;
    // The old kind of file is built by hand, by reading rich text into characters and runs and
    // flattening them again. What this call hands out belongs to the test.
    ASSERT_EQ(CallReadRTFData(source, &text, &runs, &attributes), noErr);
    KyDataRef flattened = nullptr;
    ASSERT_EQ(CallFlattenRTFDoc(text, runs, nullptr, &flattened), noErr);
    // Any of the four may be null, the attributes above all, as this rich text has none to give;
    // releasing is therefore guarded. They can go here because the flattened data has been made by
    // now.
    for (KyTypeRef owned : { KyTypeRef(source), KyTypeRef(text), KyTypeRef(runs), KyTypeRef(attributes) })
        if (owned != nullptr)
            KyRelease(owned);
    const std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(flattened)), KyDataGetLength(flattened));
    KyRelease(flattened);
    RUVObject read = nullptr;
    EXPECT_EQ(ReadInto(&read, File("old.rtf", bytes)), noErr);
    EXPECT_EQ(TextOf(read), u"earlier");
    RUVDeleteObject(read);
}

TEST_F(FilesFixture, RangesAreAppendedToDataInTheFormTheOptionsSelect)
{
    ASSERT_EQ(Set(u"abcdef"), noErr);
    KyMutableDataRef data = KyDataCreateMutable(nullptr, 0);
    ByteCount length = 99;
    // An empty range is an error of the caller and appends nothing. The length starts at 99, a
    // value that the calls below have to replace.
    EXPECT_EQ(RUVWriteRangeToKyData(fObject, 2, 2, nullptr, nullptr, data, &length), paramErr);
    EXPECT_EQ(KyDataGetLength(data), 0);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVPlainTextDocumentType };
    const KyDictionaryRef plain = KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr);
    ASSERT_EQ(RUVWriteRangeToKyData(fObject, 1, 4, plain, nullptr, data, &length), noErr);
    EXPECT_EQ(length, 3U);
    // The second write is added behind the first: "bcd" and then "ef" make "bcdef". The length
    // handed back by the first was 3, the bytes of "bcd".
    ASSERT_EQ(RUVWriteRangeToKyData(fObject, 4, 6, plain, nullptr, data, &length), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data)), "bcdef");

    // Data reads back: plain text without options, the own format with its selection record.
    ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, nullptr, data, nullptr), noErr);
    EXPECT_EQ(Text(), u"bcdef");
    KyDataRef own = nullptr;
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &own), noErr);
    const void* ownValues[] = { kRUVZOREDocumentType };
    const KyDictionaryRef zore =
        KyDictionaryCreate(nullptr, keys, ownValues, 1, &kKyTypeDictionaryKeyCallBacks, nullptr);
    ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, zore, own, nullptr), noErr);
    EXPECT_EQ(Text(), u"bcdef");
    KyDataRef refused = nullptr;
    // A bundle is not to be had as data by this call, whereas the call that writes a range into
    // data does take the bundle type, as a later test shows.
    EXPECT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'RTFD', &refused), paramErr);
    KyRelease(own);
    KyRelease(zore);
    KyRelease(plain);
    KyRelease(data);
}

// A read from data or from a file takes the place of the range it is given, and only of it, as one change that undo
// takes back.
TEST_F(FilesFixture, AReadReplacesItsRangeAloneAsOneUndoableChange)
{
    const std::string bytes = "XY";
    const KyDataRef data =
        KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<KyIndex>(bytes.size()));
    ASSERT_EQ(Set(u"abcdef"), noErr);
    // The selection is put on the last letter, away from the range that is read into. If the read
    // went by the selection instead of its arguments, "f" would be replaced and not "cd".
    RUVSetSelection(fObject, 5, 6);
    ASSERT_EQ(RUVReadFromKyData(fObject, 2, 4, nullptr, data, nullptr), noErr);
    EXPECT_EQ(Text(), u"abXYef");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"abcdef");
    KyRelease(data);

    // The same from a file, with more bytes than the range has letters: "bcde" at 1 to 5 gives way
    // to five digits, and "a" and "f" stay on either side. One undo must bring all four letters
    // back.
    ASSERT_EQ(RUVSetDataFromKyURLRef(fObject, File("middle.txt", "12345"), 1, 5), noErr);
    EXPECT_EQ(Text(), u"a12345f");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"abcdef");
}

// A write into data that memory runs short for appends the whole range and counts it, or appends nothing and fails;
// either way the memory that the write took is given back.
TEST_F(FilesFixture, AWriteIntoDataThatMemoryRunsShortForAppendsTheRangeWholeOrFails)
{
    ASSERT_EQ(Set(u"some words to write"), noErr);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVPlainTextDocumentType };
    const auto plain = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    FailingAllocations::LoadTheUnwinder();
    // Null options select the own format, and the second entry selects plain text, so both writers
    // go through the same sweep.
    for (const auto& [name, options] :
        { std::pair { "own", KyDictionaryRef {} }, std::pair { "plain", plain.Get() } }) {
        const auto whole = Adopted(KyDataCreateMutable(nullptr, 0));
        ASSERT_EQ(RUVWriteRangeToKyData(fObject, 0, 10, options, nullptr, whole.Get(), nullptr), noErr) << name;
        // What an undisturbed write appends is taken first and serves as the measure for every
        // write of the sweep that reports success.
        const std::string expected(reinterpret_cast<const char*>(KyDataGetBytePtr(whole.Get())),
            static_cast<size_t>(KyDataGetLength(whole.Get())));
        SweepFailingAllocations(
            name, 5000,
            [&](FailingRun& inRun) {
                // Fresh data for each step, so that bytes appended at an earlier step cannot be
                // mistaken for those of this one.
                const auto data = Adopted(KyDataCreateMutable(nullptr, 0));
                ByteCount length = 0;
                // Counted after the data object exists and right before the write, so the
                // difference is what the write itself took and did not give back.
                const std::ptrdiff_t before = footprint_detail::BlocksInUse();
                const OSStatus status = inRun.During(
                    [&] { return RUVWriteRangeToKyData(fObject, 0, 10, options, nullptr, data.Get(), &length); });
                const std::string appended(reinterpret_cast<const char*>(KyDataGetBytePtr(data.Get())),
                    static_cast<size_t>(KyDataGetLength(data.Get())));
                if (status == noErr) {
                    EXPECT_EQ(appended, expected) << name << " after " << inRun.Allowed();
                    EXPECT_EQ(length, expected.size()) << name << " after " << inRun.Allowed();
                    // A successful write leaves here, before the count of blocks is compared: the
                    // data has rightly grown and holds memory that was not there before.
                    return;
                }
                EXPECT_TRUE(appended.empty()) << name << " after " << inRun.Allowed();
                // The count of blocks means something just where the allocator in use can be
                // measured, so the comparison is left out elsewhere, while the check that nothing
                // was appended holds everywhere.
                if (CanMeasureFootprint()) {
                    EXPECT_EQ(footprint_detail::BlocksInUse(), before) << name << " after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

namespace {

/// The files in this process's folder of temporary files.
size_t TemporaryFiles()
{
    const fs::path folder = fs::path(TestFolder()) / "run" / ("plexa-" + std::to_string(getuid()));
    std::error_code error;
    size_t count = 0;
    // The overloads that take an error code are used, so a folder that has not been made yet
    // counts as holding no files instead of ending the test with an exception.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        ++count;
    return count;
}

}

// Rich text is written through a file of its own: a write that memory runs short for fails as such, rather than as a
// file that is not there or an argument that is wrong, and gives the file back.
TEST_F(FilesFixture, RichTextFlattenedWhileMemoryRunsShortIsWholeOrAFailureThatLeavesNoFile)
{
    ASSERT_EQ(Set(u"some rich words"), noErr);
    FailingAllocations::LoadTheUnwinder();
    KyDataRef whole = nullptr;
    // An undisturbed run gives the bytes that a successful one has to match. The data is released
    // before the sweep, after its bytes have been copied.
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'RTF ', &whole), noErr);
    const std::string expected(
        reinterpret_cast<const char*>(KyDataGetBytePtr(whole)), static_cast<size_t>(KyDataGetLength(whole)));
    KyRelease(whole);
    SweepFailingAllocations(
        "rich text", 5000,
        [&](FailingRun& inRun) {
            // Counted again at each step and not once for all, so that a file left behind is
            // reported at the step that left it.
            const size_t files = TemporaryFiles();
            KyDataRef data = nullptr;
            const OSStatus status = inRun.During([&] { return RUVFlattenObjectToKyDataRef(fObject, 'RTF ', &data); });
            if (status == noErr) {
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(KyDataGetBytePtr(data)),
                              static_cast<size_t>(KyDataGetLength(data))),
                    expected)
                    << "after " << inRun.Allowed();
                KyRelease(data);
                return;
            }
            // The bundle that cannot write its file says that it could not.
            EXPECT_TRUE(status == memFullErr || status == ioErr) << status << " after " << inRun.Allowed();
            // On failure nothing may be handed out. The test releases data on the successful way
            // alone, so an object handed out together with an error would be lost.
            EXPECT_EQ(data, nullptr) << "after " << inRun.Allowed();
            EXPECT_EQ(TemporaryFiles(), files) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(FilesFixture, TheEncodingOptionChoosesUnicodeTextAndOneThatIsNoNumberCountsAsUnicode)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    // Writes the same three letters with one encoding option, or with none when the argument is
    // null, and returns the bytes. Options and data are made anew for each call, so no case sees
    // the setting of the one before.
    const auto written = [&](KyTypeRef inEncoding) {
        KyMutableDictionaryRef options =
            KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
        KyDictionarySetValue(options, kRUVDataOptionDocumentTypeKey, kRUVPlainTextDocumentType);
        if (inEncoding != nullptr)
            KyDictionarySetValue(options, kRUVDataOptionCharacterEncodingKey, inEncoding);
        KyMutableDataRef data = KyDataCreateMutable(nullptr, 0);
        EXPECT_EQ(RUVWriteRangeToKyData(fObject, 0, 3, options, nullptr, data, nullptr), noErr);
        std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data));
        KyRelease(data);
        KyRelease(options);
        return bytes;
    };
    // Each call makes a number that the caller has to release. Those in the table below are
    // released in the loop.
    const auto number = [](SInt32 inValue) { return KyNumberCreate(nullptr, kKyNumberSInt32Type, &inValue); };
    const KyNumberRef unicode = number(0x100);
    const std::string utf16 = written(unicode);
    // Three characters of two bytes make 6 bytes at the least. The check is not for equality, so a
    // byte-order mark in front is allowed.
    EXPECT_GE(utf16.size(), 6U);
    const struct {
        KyTypeRef encoding;
        bool isUnicode;
    } cases[] = {
        { nullptr, false },
        { number(126), true },
        { number(0x124), true },
        { number(0x201), false },
        { number(0), false },
        { KYSTR("not a number"), true },
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        // There are two outcomes, the UTF-16 bytes taken above or the single bytes "abc". A value
        // that is not a number counts as Unicode, but a missing option does not.
        EXPECT_EQ(written(c.encoding), c.isUnicode ? utf16 : "abc") << "case " << index;
        // The type is asked before releasing because the table mixes owners: the numbers were
        // created here, whereas the string is a constant and the first entry is null.
        if (c.encoding != nullptr && KyGetTypeID(c.encoding) == KyNumberGetTypeID())
            KyRelease(c.encoding);
    }
    KyRelease(unicode);
}

TEST_F(FilesFixture, RevertReadsTheSavedFileAgainAndWithoutOneEmptiesTheText)
{
    ASSERT_EQ(Set(u"unsaved"), noErr);
    // The object was never saved or read from a file, so there is nothing to go back to and the
    // text becomes empty. That too counts as unchanged.
    ASSERT_EQ(RUVRevert(fObject), noErr);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(RUVGetChangeCount(fObject), 0U);

    ASSERT_EQ(Set(u"first version"), noErr);
    ASSERT_EQ(SaveAs("kept.txt", 'TEXT'), noErr);
    ASSERT_EQ(Set(u"changed"), noErr);
    // Since the save, the object knows its file, and no URL is passed here. The words set after
    // the save give way to those in the file.
    ASSERT_EQ(RUVRevert(fObject), noErr);
    EXPECT_EQ(Text(), u"first version");
    EXPECT_EQ(RUVGetChangeCount(fObject), 0U);
}

TEST_F(FilesFixture, ARevertOrAWriteThatCannotBeMadeChangesNothing)
{
    ASSERT_EQ(Set(u"first version"), noErr);
    ASSERT_EQ(SaveAs("refused.txt", 'TEXT'), noErr);
    ASSERT_EQ(Set(u"changed"), noErr);

    ASSERT_EQ(SetPrivileges(kRUVReadOnly), noErr);
    // The text was changed after the save, so a revert that went through in spite of the
    // privileges would show as "first version" in the check below.
    EXPECT_EQ(RUVRevert(fObject), kRUVErrReadOnlyText);
    ASSERT_EQ(SetPrivileges(kRUVReadWrite), noErr);
    const RUVControlTag visibility = kRUVVisibilityTag;
    RUVControlData hidden {};
    hidden.uValue = false;
    // A hidden object refuses to revert with a different error from a read-only one. It is shown
    // again afterwards, so that the checks which follow look at an ordinary object.
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &visibility, &hidden), noErr);
    EXPECT_EQ(RUVRevert(fObject), paramErr);
    RUVControlData shown {};
    shown.uValue = true;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &visibility, &shown), noErr);
    EXPECT_EQ(Text(), u"changed");

    // Options that name the media document type are refused before anything is written.
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVMovellaDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    // The target is the file saved above, still the last in fURLs. A writer that opened or emptied
    // the file before looking at the options would have lost "first version" by the time it
    // refused.
    EXPECT_EQ(RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, options.Get(), nullptr, fURLs.back()), paramErr);
    EXPECT_EQ(Contents("refused.txt"), "first version");
    EXPECT_NE(RUVGetChangeCount(fObject), 0U);
}

TEST_F(FilesFixture, AfterARevertEachCommandLeftUndoesOverTheTextItRecorded)
{
    ASSERT_EQ(Set(u"one"), noErr);
    ASSERT_EQ(Set(u" two", kRUVEndOffset, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVRevert(fObject), noErr);
    // A revert without a file leaves nothing to undo, although two commands were carried out
    // before it. The undo that follows must then do nothing, rather than work on text that is no
    // longer there.
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");

    ASSERT_EQ(Set(u"first version"), noErr);
    ASSERT_EQ(SaveAs("reverted.txt", 'TEXT'), noErr);
    ASSERT_EQ(Set(u" changed", kRUVEndOffset, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVRevert(fObject), noErr);
    ASSERT_EQ(Text(), u"first version");
    // With a file the revert is itself a command. The first undo takes back the revert, the second
    // the added " changed", and the third the text set at the start. Each has to find the text in
    // the state in which it was recorded.
    for (const char16_t* expected : { u"first version changed", u"first version", u"" }) {
        RUVUndo(fObject);
        EXPECT_EQ(Text(), expected);
    }
}

/// A new plain-text file with an empty resource fork, open for writing in both forks.
struct OpenPlainFile {
    // The steps depend on one another: the file must exist before a reference to it can be made,
    // the reference gives the file specification, and the resource fork has to be created before
    // it can be opened. The checks are EXPECTs, as an ASSERT cannot be used in a constructor.
    explicit OpenPlainFile(const std::string& inName)
    {
        std::ofstream(PathFor(inName), std::ios::binary);
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(PathFor(inName).c_str()), &ref, nullptr), noErr);
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
        FSpCreateResFile(&spec, 'test', 'TEXT', 0);
        EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &data), noErr);
        resources = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_NE(resources, kResFileNotOpened);
    }
    // Called by the test between the save and any look at the file, so that what was written is in
    // both forks. There is no destructor that would do it.
    void Close()
    {
        FSClose(data);
        CloseResFile(resources);
    }
    /// The resource that the file was saved with.
    std::vector<UInt8> Resource(ResType inType, ResID inID) const
    {
        // Opens the resource fork again for reading alone, independent of the reference used for
        // saving, so it shows what reached the file. A resource that is not there gives an empty
        // vector.
        const ResFileRefNum fork = FSpOpenResFile(&spec, fsRdPerm);
        std::vector<UInt8> bytes;
        // The handle belongs to the open resource file and goes away when that is closed. Its
        // bytes are therefore copied first, and the handle is not disposed of here.
        if (Handle handle = Get1Resource(inType, inID); handle != nullptr)
            bytes.assign(*handle, *handle + GetHandleSize(handle));
        CloseResFile(fork);
        return bytes;
    }

    // Filled in by the constructor and handed to RUVSave as it is: the specification names the
    // file, and the two reference numbers stand for its open forks.
    FSSpec spec {};
    SInt16 data = 0;
    ResFileRefNum resources = kResFileNotOpened;
};

// The own format keeps the permanent encoding that the save names: classic text without the document's attributes,
// or Unicode text with them. A type that no other writer takes is written in the own format.
TEST_F(FilesFixture, ASaveInTheOwnFormatWritesThePermanentEncodingItNames)
{
    ASSERT_EQ(Set(u"kept"), noErr);
    const void* keys[] = { kRUVDocumentAttributeTitleKey };
    const void* values[] = { KYSTR("Titled") };
    const auto attributes = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // This first save gives the object its title. The saves in the loop are passed no attributes,
    // yet those in Unicode have an 'info' chunk, so the object must have kept them.
    ASSERT_EQ(RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, nullptr, attributes.Get(), File("titled.rozo")), noErr);
    // The kinds of the chunks of a document, in their order.
    const auto chunks = [](const std::string& inBytes) {
        std::vector<OSType> kinds;
        // The chunks end 4 bytes after the count in the first word, which keeps the selection
        // record behind them from being taken for a chunk. The smaller of the two ends holds the
        // walk inside a file that is shorter than its own count.
        const size_t end = std::min<size_t>(inBytes.size(), 4 + BigEndianWord(inBytes, 0));
        // A chunk is its kind, the length of its content and the content, so the next one begins 8
        // bytes and that length further on: from 4, a content of 10 bytes leads to 22. The
        // condition asks for a whole header before either word is read.
        for (size_t at = 4; at + 8 <= end; at += 8 + BigEndianWord(inBytes, at + 4))
            kinds.push_back(BigEndianWord(inBytes, at));
        return kinds;
    };
    const struct {
        OSType type;
        UInt32 encoding;
        std::vector<OSType> chunks;
    } cases[] = {
        { 'rozo', kRUVTextEncodingClassic, { 'TEXT', 'runs', 'rlrs' } },
        { 'rozo', kRUVTextEncodingUnicode, { 'utxt', 'runs', 'rlrs', 'info' } },
        { 'what', kRUVTextEncodingUnicode, { 'utxt', 'runs', 'rlrs', 'info' } },
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        const std::string name = "encoded" + std::to_string(index) + ".any";
        OpenPlainFile file(name);
        EXPECT_EQ(RUVSave(fObject, c.type, 'styl', c.encoding, &file.spec, file.data, file.resources), noErr);
        // The forks are closed before the contents are read by path.
        file.Close();
        EXPECT_EQ(chunks(Contents(name)), c.chunks) << name;
    }
}

// The record goes through two windows: the first gives its states to the file, and a second, fresh
// one has to receive them when an object is made from that file.
TEST(TextObjectFileTest, ASettingsRecordCarriesTheWindowsStatesOutAndBackIn)
{
    const Rect bounds { 100, 100, 400, 500 };
    // A Rect is written top, left, bottom, right. The three rectangles differ in every side, so a
    // state that was swapped with the other, or replaced by the window's bounds, cannot pass.
    const Rect user { 120, 110, 300, 420 };
    const Rect standard { 40, 0, 700, 900 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    SetWindowUserState(window, &user);
    SetWindowStandardState(window, &standard);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    const std::u16string_view text = u"settings";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, 0), noErr);
    OpenPlainFile file("states.txt");
    // The third argument selects what goes into the resource fork beside the text: here the
    // settings record, in the other saves of this kind the style scrap.
    ASSERT_EQ(RUVSave(object, 'TEXT', 'KWSR', 0, &file.spec, file.data, file.resources), noErr);
    file.Close();
    // The object goes before the window that it was made in.
    RUVDeleteObject(object);
    DisposeWindow(window);
    const std::vector<UInt8> stored = file.Resource(kSettingsResourceType, kSettingsResourceID);
    // The stored bytes are looked at directly, so that an error in writing can be told from one in
    // reading. The user state is the zoomed-out rectangle and the standard state the zoomed-in
    // one.
    const KWSRRecord record = ParseSettingsRecord(stored.data(), static_cast<SInt32>(stored.size()));
    EXPECT_TRUE(EqualRect(&record.zoomedOut, &user));
    EXPECT_TRUE(EqualRect(&record.zoomedIn, &standard));

    // The new window has the same bounds but was given neither state, so what is read from it
    // afterwards was set by opening the file.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    ASSERT_EQ(RUVNewObject(&file.spec, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    Rect read {};
    GetWindowUserState(window, &read);
    EXPECT_TRUE(EqualRect(&read, &user));
    GetWindowStandardState(window, &read);
    EXPECT_TRUE(EqualRect(&read, &standard));
    RUVDeleteObject(object);
    DisposeWindow(window);
}

TEST_F(FilesFixture, AStyleEntryTakesTheHeightOfItsRunsLine)
{
    ASSERT_EQ(Set(u"small TALL"), noErr);
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    // The size is a 16.16 fixed-point number, so 40 stands in the upper half. It applies to "TALL"
    // at 6 to 10, on the same line as the smaller word before it.
    size.data.dataValue = static_cast<UInt32>(40 << 16);
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 6, 10), noErr);
    Fixed width = 0, lineHeight = 0;
    ASSERT_EQ(RUVGetLineMetrics(fObject, 0, &width, &lineHeight), noErr);
    OpenPlainFile file("heights.txt");
    ASSERT_EQ(RUVSave(fObject, 'TEXT', 'styl', 0, &file.spec, file.data, file.resources), noErr);
    file.Close();
    const std::vector<UInt8> stored = file.Resource(kStyleResourceType, kStyleResourceID);
    const std::vector<ScrpSTElement> entries = ParseStyleScrap(stored.data(), static_cast<SInt32>(stored.size()));
    ASSERT_EQ(entries.size(), 2U);
    for (const ScrpSTElement& entry : entries)
        EXPECT_EQ(entry.scrpHeight, lineHeight >> 16) << "entry at " << entry.scrpStartChar;
}

TEST(TextObjectFileTest, AnObjectMadeWithAFileReadsIt)
{
    std::ofstream(PathFor("made.txt"), std::ios::binary) << "from the file";
    FSRef ref {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(PathFor("made.txt").c_str()), &ref, nullptr), noErr);
    FSSpec spec {};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(&spec, nullptr, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    EXPECT_EQ(FilesFixture::TextOf(object), u"from the file");

    // A document just opened is not edited, and an Undo has nothing to take back.
    for (const bool undone : { false, true }) {
        // The first pass looks at the object as it was opened, the second after an Undo that has
        // nothing to do. Both must find the same: no undo, no changes counted and the file's text.
        if (undone)
            RUVUndo(object);
        EXPECT_FALSE(RUVCanUndo(object, nullptr)) << "undone " << undone;
        EXPECT_EQ(RUVGetChangeCount(object), 0U) << "undone " << undone;
        for (const UInt32 mask : { kRUVTextChangesCountMask, kRUVStyleChangesCountMask }) {
            // Starts at 99, so that a call which answered noErr without setting the count would
            // fail the comparison.
            ItemCount count = 99;
            ASSERT_EQ(RUVGetActionChangeCount(object, mask, &count), noErr);
            EXPECT_EQ(count, 0U) << "mask " << mask << ", undone " << undone;
        }
        EXPECT_EQ(FilesFixture::TextOf(object), u"from the file");
    }
    RUVDeleteObject(object);
}

TEST(TextObjectFileTest, AnObjectMadeWithAFileInAWindowGivesTheWindowTheFilesNameAsItIsWritten)
{
    const Rect bounds { 100, 100, 400, 500 };
    // Plain letters, accented letters and Japanese ones: the title is compared as UTF-8 with the
    // name that was given to the file, so a way through a narrower encoding would lose the last
    // two.
    for (const std::string name : { "notes.txt", "\u00e9t\u00e9.txt", "\u65e5\u672c\u8a9e.txt" }) {
        std::ofstream(PathFor(name), std::ios::binary) << "named";
        FSRef ref {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(PathFor(name).c_str()), &ref, nullptr), noErr);
        FSSpec spec {};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
        RUVObject object = nullptr;
        ASSERT_EQ(RUVNewObject(&spec, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
        KyStringRef title = nullptr;
        ASSERT_EQ(CopyWindowTitleAsKyString(window, &title), noErr);
        EXPECT_EQ(ToStdString(title), name);
        KyRelease(title);
        RUVDeleteObject(object);
        DisposeWindow(window);
    }
}

TEST(TextObjectFileTest, AFileThatCannotBeReadFailsTheCreationUnderTheReadsOwnReports)
{
    FSSpec spec {};
    const std::string folder = fs::canonical(TestFolder()).string();
    FSRef folderRef {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &folderRef, nullptr), noErr);
    FSCatalogInfo info {};
    ASSERT_EQ(
        FSGetCatalogInfo(&folderRef, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    const unsigned char name[] = "\x07missing";
    // A specification can be made for a file that is not there: the call answers fnfErr and still
    // fills it in from the volume, the folder and the name. The name is a Pascal string, a length
    // byte of 7 followed by the 7 letters of "missing".
    ASSERT_EQ(FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), name, &spec), fnfErr);
    const ReportLog log;
    // Begins as a pointer that is not null, so that the check below proves that a failed creation
    // clears it.
    RUVObject object = reinterpret_cast<RUVObject>(1);
    EXPECT_NE(RUVNewObject(&spec, nullptr, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.HasLabel("readFromFile_cantOpenDataFork"));
    EXPECT_TRUE(log.HasLabel("ruvNewObject_iDozaziruduDoc"));
    // The set-up hands the read's status on without a report of its own.
    EXPECT_FALSE(log.HasLabel("iDozaziruduDoc_readFromFile"));
}

TEST_F(FilesFixture, AGroupUndoneBeforeASaveRedoesAfterItAndLosesNoCommand)
{
    // Under the leak checker a command cut off from the undo list shows as lost.
    RUVBeginActionGroup(fObject, KYSTR("typing"));
    // Both insertions are made inside one group, at 0 and then at 2, so a single undo has to take
    // away "abcd" as a whole.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"ab", 4, 0, 0), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"cd", 4, 2, 2), noErr);
    RUVEndActionGroup(fObject);
    RUVUndo(fObject);
    ASSERT_EQ(TextOf(fObject), u"");
    ASSERT_EQ(SaveAs("undone.rozo", 'rozo'), noErr);
    // After the undo the group stands on the redo side alone. The save in between must not drop it
    // from there, nor count it as something that can be undone.
    EXPECT_FALSE(RUVCanUndo(fObject, nullptr));
    ASSERT_TRUE(RUVCanRedo(fObject, nullptr));
    RUVRedo(fObject);
    EXPECT_EQ(TextOf(fObject), u"abcd");
    RUVUndo(fObject);
    // A new command after an undo ends the possibility of redoing. The undone group has to be
    // given up properly at this point, and this is where one that was merely cut off would be
    // lost.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"ef", 4, 0, 0), noErr);
    EXPECT_EQ(TextOf(fObject), u"ef");
    EXPECT_FALSE(RUVCanRedo(fObject, nullptr));
    EXPECT_TRUE(RUVCanUndo(fObject, nullptr));
}

namespace {

// The options are the caller's to release. The callbacks make the dictionary hold the number
// itself, so the reference from its creation is given up here.
KyDictionaryRef PlainTextOptions(SInt32 inEncoding)
{
    KyNumberRef number = KyNumberCreate(nullptr, kKyNumberSInt32Type, &inEncoding);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey, kRUVDataOptionCharacterEncodingKey };
    const void* values[] = { kRUVPlainTextDocumentType, number };
    KyDictionaryRef options =
        KyDictionaryCreate(nullptr, keys, values, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    KyRelease(number);
    return options;
}

TEST_F(FilesFixture, PlainTextReadsInTheEncodingTheOptionsName)
{
    // One byte sequence for each way of reading: C3 A9 is one é in UTF-8, and in Roman the single
    // byte 8E is. The UTF-8 mark is dropped when the options name that encoding, whereas the test
    // of names and contents, which names none, gets it as three characters.
    const struct {
        std::string bytes;
        SInt32 encoding;
        std::u16string text;
    } cases[] = {
        { "caf\xC3\xA9 \xE2\x82\xAC", SInt32(kKyStringEncodingUTF8), u"caf\u00E9 \u20AC" },
        { "\xEF\xBB\xBFmark", SInt32(kKyStringEncodingUTF8), u"mark" },
        { "caf\x8E", SInt32(kKyStringEncodingRoman), u"caf\u00E9" },
    };
    for (const auto& c : cases) {
        KyDictionaryRef options = PlainTextOptions(c.encoding);
        EXPECT_EQ(RUVReadFromKyURL(fObject, 0, kRUVEndOffset, options, File("plain.txt", c.bytes), nullptr), noErr);
        KyRelease(options);
        EXPECT_EQ(Text(), c.text) << c.bytes;
    }
}

}

TEST_F(FilesFixture, AFileSaidToHoldPlainTextIsReadAsTextWhateverItsName)
{
    // Most of these extensions have no reader of their own, and "png" belongs to a picture. With
    // the document type in the options the name is not asked at all.
    for (const char* name : { "f.sh", "f.py", "f.md", "f.json", "f.conf", "f.csv", "f.ini", "f.js", "f.log", "f.xml",
             "f.yaml", "f.pl", "f.png" }) {
        KyDictionaryRef options = PlainTextOptions(SInt32(kKyStringEncodingUTF8));
        EXPECT_EQ(RUVReadFromKyURL(fObject, 0, kRUVEndOffset, options, File(name, "hello world"), nullptr), noErr)
            << name;
        KyRelease(options);
        EXPECT_EQ(Text(), u"hello world") << name;
    }
}

TEST_F(FilesFixture, RichTextReadHandsItsDocumentAttributesToTheObjectAndASaveKeepsThem)
{
    const std::string rich = "{\\rtf1{\\info{\\title Field notes}{\\author Ada}}body}";
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVRTFDocumentType };
    const KyDictionaryRef options =
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr);
    const auto valueOf = [](KyDictionaryRef inAttributes, KyStringRef inKey) {
        const void* value = inAttributes != nullptr ? KyDictionaryGetValue(inAttributes, inKey) : nullptr;
        // Filled with "(none)" beforehand, so that an attribute which is not there gives a text
        // that can be compared like the others.
        char bytes[64] = "(none)";
        if (value != nullptr)
            KyStringGetCString(static_cast<KyStringRef>(value), bytes, sizeof bytes, kKyStringEncodingUTF8);
        return std::string(bytes);
    };
    KyDictionaryRef attributes = nullptr;
    ASSERT_EQ(RUVReadFromKyURL(fObject, 0, kRUVEndOffset, options, File("info.rtf", rich), &attributes), noErr);
    EXPECT_EQ(Text(), u"body");
    EXPECT_EQ(valueOf(attributes, kRUVDocumentAttributeTitleKey), "Field notes");
    EXPECT_EQ(valueOf(attributes, kRUVDocumentAttributeAuthorKey), "Ada");
    EXPECT_EQ(valueOf(attributes, kRUVDocumentAttributeCopyrightKey), "(none)");
    KyRelease(attributes);

    // Data read in hands back no attributes, but the object takes them: a save of its own carries them.
    const KyDataRef data =
        KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(rich.data()), static_cast<KyIndex>(rich.size()));
    // The body is replaced by "x" over its whole range, so that the read after it has something to
    // replace.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"x", 2, 0, kRUVEndOffset), noErr);
    attributes = nullptr;
    ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, data, &attributes), noErr);
    // The read from data must leave this pointer alone, as it was null before the call. The save
    // that follows shows that the attributes went to the object instead.
    EXPECT_EQ(attributes, nullptr);
    KyRelease(data);
    ASSERT_EQ(SaveAs("saved.rtf", 'RTF '), noErr);
    EXPECT_NE(Contents("saved.rtf").find("Field notes"), std::string::npos) << Contents("saved.rtf");
    KyRelease(options);
}

// A save whose copy of the attributes memory is too short for fails, rather than writing none with success.
TEST_F(FilesFixture, ASaveWithAttributesThatMemoryRunsShortForWritesThemOrFails)
{
    const void* keys[] = { kRUVDocumentAttributeTitleKey };
    const void* values[] = { KYSTR("Field notes") };
    const auto attributes = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    ASSERT_EQ(Set(u"body"), noErr);
    KyURLRef url = File("noted.rozo");
    // Opens the file in an object of its own and gives back the title found there. It is called
    // after the disturbed save is over, so the reading has all the memory it needs. The text is
    // copied before the dictionary that holds it is released.
    const auto titleOfFile = [&] {
        RUVObject read = nullptr;
        EXPECT_EQ(RUVCreateObject(nullptr, 0, &read), noErr);
        KyDictionaryRef readAttributes = nullptr;
        EXPECT_EQ(RUVReadFromKyURL(read, 0, kRUVEndOffset, nullptr, url, &readAttributes), noErr);
        RUVDeleteObject(read);
        const void* title =
            readAttributes != nullptr ? KyDictionaryGetValue(readAttributes, kRUVDocumentAttributeTitleKey) : nullptr;
        const std::string text = title != nullptr ? ToStdString(static_cast<KyStringRef>(title)) : "(none)";
        if (readAttributes != nullptr)
            KyRelease(readAttributes);
        return text;
    };
    SweepFailingAllocations(
        "a save with attributes", 5000,
        [&](FailingRun& inRun) {
            const OSStatus status = inRun.During(
                [&] { return RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, nullptr, attributes.Get(), url); });
            if (status == noErr) {
                // Success is what is put to the test here: a save that reports noErr must have
                // written the title. A save that reports an error is allowed at any step.
                EXPECT_EQ(titleOfFile(), "Field notes") << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

namespace {

// For attributes whose value fits into the entry itself. The size defaults to that of a 32-bit
// value and has to be given for shorter ones, as for a Boolean.
RUVTypeAttributes ValueEntry(RUVTypeRunAttributes inTag, UInt32 inValue, ByteCount inSize = sizeof(UInt32))
{
    RUVTypeAttributes entry {};
    entry.tag = inTag;
    entry.size = inSize;
    entry.data.dataValue = inValue;
    return entry;
}

// For attributes that are reached through a pointer. The entry does not own the data, so the
// buffer must outlive every call that uses it. The same form serves to set an attribute and, with
// an empty buffer, to ask for one.
RUVTypeAttributes PointerEntry(RUVTypeRunAttributes inTag, void* inData, ByteCount inSize)
{
    RUVTypeAttributes entry {};
    entry.tag = inTag;
    entry.size = inSize;
    entry.data.dataPtr = inData;
    return entry;
}

SInt32 Justification(RUVObject inObject)
{
    const RUVControlTag tag = kRUVJustificationTag;
    RUVControlData data {};
    EXPECT_EQ(RUVGetRUVObjectControls(inObject, 1, &tag, &data), noErr);
    return data.sValue;
}

}

TEST_F(FilesFixture, RichTextKeepsTheFontTheAlignmentTheKerningAndTheLigatures)
{
    ASSERT_EQ(Set(u"centred serif words"), noErr);
    // A Pascal string: 12 is the count of characters in "DejaVu Serif", the space included.
    Str255 serif { 12, 'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'e', 'r', 'i', 'f' };
    Fract halfInhibited = Fract { 1 } << 29; // 0.5 as a 2.30 fraction
    Boolean noLigatures = true;
    RUVRunaAttributeTagData kerning { kRunaKerningInhibitFactorTag, sizeof halfInhibited, &halfInhibited };
    RUVRunaAttributeTagData ligatures { kRunaNoLigatureSplitTag, sizeof noLigatures, &noLigatures };
    // Three entries in one call: the font by its name, and two whose pointer leads to a tag record
    // which in turn points to its value. All the values are locals of this test and live through
    // the call.
    const RUVTypeAttributes styled[] = { PointerEntry(kRUVFontNameAttribute, serif, sizeof serif),
        PointerEntry(kRUVRunaAttributeAttribute, &kerning, sizeof kerning),
        PointerEntry(kRUVRunaAttributeAttribute, &ligatures, sizeof ligatures) };
    ASSERT_EQ(RUVSetTypeAttributes(fObject, std::size(styled), styled, 0, kRUVEndOffset), noErr);
    const RUVControlTag tag = kRUVJustificationTag;
    RUVControlData centred {};
    centred.sValue = kRUVCenter;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &centred), noErr);

    ASSERT_EQ(SaveAs("styled.rtf", 'RTF '), noErr);
    // The file names the font by its PostScript name, written without the space, while the check
    // after reading asks for the family name, with it.
    EXPECT_NE(Contents("styled.rtf").find("DejaVuSerif"), std::string::npos) << Contents("styled.rtf");
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(TextOf(read), u"centred serif words");
    EXPECT_EQ(Justification(read), kRUVCenter);
    std::array<UInt8, 256> name {};
    // The entries are filled in by the call below for the first run. The name comes back in the
    // buffer as a Pascal string, and the other two come back in the entry itself, so those start
    // at 0 to show that they were set.
    std::array<RUVTypeAttributes, 3> entries { PointerEntry(kRUVFontNameAttribute, name.data(), name.size()),
        ValueEntry(kRunaKerningInhibitFactorTag, 0), ValueEntry(kRunaNoLigatureSplitTag, 0, sizeof(Boolean)) };
    ASSERT_EQ(
        RUVGetIndexedRunInfoFromRange(read, 0, 0, 1, nullptr, nullptr, nullptr, entries.size(), entries.data()), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.data() + 1), name[0]), "DejaVu Serif");
    EXPECT_EQ(static_cast<Fract>(entries[1].data.dataValue), halfInhibited);
    EXPECT_NE(entries[2].data.dataValue, 0U) << "ligatures stay off";
    RUVDeleteObject(read);
}

namespace {

/// The family name of the font of the character at the offset.
std::string FontNameAt(RUVObject inObject, RUVOffset inOffset)
{
    // Asks for run 0 of the range that holds just this character. The first byte of the answer is
    // the length of the name, so the name begins at the second.
    std::array<UInt8, 256> name {};
    RUVTypeAttributes entry = PointerEntry(kRUVFontNameAttribute, name.data(), name.size());
    EXPECT_EQ(RUVGetIndexedRunInfoFromRange(inObject, 0, inOffset, inOffset + 1, nullptr, nullptr, nullptr, 1, &entry),
        noErr);
    return std::string(reinterpret_cast<const char*>(name.data() + 1), name[0]);
}

/// The family that the host's font configuration stands in for a kind of font: which one depends on the fonts
/// installed, so the tests ask rather than assume.
std::string FamilyOfKind(const char* inKind)
{
    Str255 name {};
    EXPECT_EQ(FMGetFontFamilyName(FMGetFontFamilyForKind(inKind), name), noErr) << "no family for " << inKind;
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

/// What follows the paragraph's last alignment word before its text.
char AlignmentBefore(const std::string& inRich, const std::string& inText)
{
    // In rich text an alignment holds until another is named, so the last "\q" word before the
    // text decides, even when it stands in an earlier paragraph. For "\pard\qc\f0 Centred" the
    // answer is c. The first place where the text occurs is taken, so the text looked for must not
    // also be part of an earlier paragraph; a question mark means that the text or the word was
    // not found.
    const size_t text = inRich.find(inText);
    const size_t word = text == std::string::npos ? std::string::npos : inRich.rfind("\\q", text);
    return word == std::string::npos ? '?' : inRich[word + 2];
}

}

// A save that memory runs short for fails, rather than writing a file that has lost the text, its font or its size.
TEST_F(FilesFixture, AStyledSaveThatMemoryRunsShortForWritesItWholeOrFails)
{
    ASSERT_EQ(Set(u"serif words"), noErr);
    Str255 serif { 12, 'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'e', 'r', 'i', 'f' };
    const RUVTypeAttributes styled[] = { PointerEntry(kRUVFontNameAttribute, serif, sizeof serif),
        ValueEntry(kRUVSizeAttribute, kStyledSize, sizeof(Fixed)) };
    ASSERT_EQ(RUVSetTypeAttributes(fObject, std::size(styled), styled, 0, kRUVEndOffset), noErr);
    FailingAllocations::LoadTheUnwinder();
    for (const auto& [name, type] :
        { std::pair { "short.rtf", RUVDataType { 'RTF ' } }, std::pair { "short.rozo", RUVDataType { 'rozo' } } }) {
        KyURLRef url = File(name);
        SweepFailingAllocations(
            name, 20000,
            [&](FailingRun& inRun) {
                const OSStatus status = inRun.During([&] { return RUVSaveObjectToKyURLRef(fObject, type, url); });
                // A failed save ends the step here. What the file then holds is the subject of a
                // later test; this one asks that success means a whole document.
                if (status != noErr)
                    return;
                RUVObject read = nullptr;
                ASSERT_EQ(ReadInto(&read, url), noErr) << name << " after " << inRun.Allowed();
                EXPECT_EQ(TextOf(read), u"serif words") << name << " after " << inRun.Allowed();
                EXPECT_EQ(FontNameAt(read, 0), "DejaVu Serif") << name << " after " << inRun.Allowed();
                RUVTypeAttributes size = ValueEntry(kRUVSizeAttribute, 0, sizeof(Fixed));
                EXPECT_EQ(RUVGetIndexedRunInfoFromRange(read, 0, 0, 1, nullptr, nullptr, nullptr, 1, &size), noErr);
                // The size is one that no default gives, so finding it shows that the attribute
                // itself was written and read.
                EXPECT_EQ(static_cast<Fixed>(size.data.dataValue), kStyledSize) << name << " after " << inRun.Allowed();
                RUVDeleteObject(read);
            },
            FailingAllocations::Failures::kOne);
    }
}

// Rich text as other programs write it: paragraphs of their own alignments, a line break inside a paragraph, and
// fonts named by their family names, some not installed, whose kind says what may stand for them.
TEST_F(FilesFixture, RichTextFromOtherProgramsKeepsEachParagraphsAlignmentItsLineBreaksAndTheKindOfItsFonts)
{
    const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier New;}"
                             "{\\f2\\fswiss DejaVu Sans;}{\\f3\\froman DejaVu Serif;}}"
                             "\\pard\\qc\\f0 Centred\\par\\pard\\qr\\f1 Right\\line broken\\par"
                             "\\pard\\ql\\f2 Left\\par\\pard\\qc\\f3 Again centred}";
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, File("other.rtf", rich)), noErr);
    // Paragraph marks come back as line feeds and the break inside a paragraph as U+2028. The
    // offsets used below follow from this: "Right" begins at 8, "Left" at 21 and "Again centred"
    // at 26, so 28 lies in the last paragraph.
    EXPECT_EQ(TextOf(read), u"Centred\nRight\u2028broken\nLeft\nAgain centred");
    EXPECT_EQ(FontNameAt(read, 0), FamilyOfKind("serif")) << "a serif for a serif that is not installed";
    EXPECT_EQ(FontNameAt(read, 8), FamilyOfKind("monospace")) << "a monospace for a monospace that is not installed";
    EXPECT_EQ(FontNameAt(read, 28), "DejaVu Serif") << "an installed font found by its family name";

    // The object that was read takes the place of the fixture's, which is deleted first. SaveAs
    // and the fixture's clean-up then work on it, so the test does not delete it again.
    RUVDeleteObject(fObject);
    fObject = read;
    ASSERT_EQ(SaveAs("again.rtf", 'RTF '), noErr);
    const std::string saved = Contents("again.rtf");
    EXPECT_EQ(AlignmentBefore(saved, "Centred"), 'c') << saved;
    EXPECT_EQ(AlignmentBefore(saved, "Right"), 'r') << saved;
    EXPECT_EQ(AlignmentBefore(saved, "Left"), 'l') << saved;
    EXPECT_EQ(AlignmentBefore(saved, "Again centred"), 'c') << saved;
    // The break is written as a break, not as the end of a paragraph, so the second line keeps
    // belonging to the right-aligned paragraph.
    EXPECT_NE(saved.find("Right\\line broken"), std::string::npos) << saved;
}

TEST_F(FilesFixture, ParagraphsOfOneFormatAreSavedAsRichTextWithTheFormatOnceAndReadBackInIt)
{
    // Text of line breaks, as another program may hand over: each paragraph costs its mark, not its format again.
    constexpr size_t kParagraphs = 1000;
    ASSERT_EQ(Set(std::u16string(kParagraphs, u'\r') + u"end"), noErr);
    ASSERT_EQ(SaveAs("lines.rtf", 'RTF '), noErr);
    const std::string lines = Contents("lines.rtf");
    // The first and the last place of the word are the same when it occurs once. Written for each
    // paragraph, it would occur some thousand times.
    EXPECT_EQ(lines.find("\\pard"), lines.rfind("\\pard")) << lines.substr(0, 200);
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(TextOf(read), std::u16string(kParagraphs, u'\r') + u"end");
    RUVDeleteObject(read);

    // Centred paragraphs saved so keep their alignment when read and saved again.
    ASSERT_EQ(ReadInto(&read, File("centred.rtf", "{\\rtf1\\ansi\\pard\\qc one\\par two\\par three}")), noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    ASSERT_EQ(SaveAs("centred-once.rtf", 'RTF '), noErr);
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    ASSERT_EQ(SaveAs("centred-twice.rtf", 'RTF '), noErr);
    const std::string twice = Contents("centred-twice.rtf");
    // Read and saved twice, the format still stands once at the top, and the alignment of the
    // third paragraph is found by looking back to it.
    EXPECT_EQ(AlignmentBefore(twice, "three"), 'c') << twice;
    EXPECT_EQ(twice.find("\\pard"), twice.rfind("\\pard")) << twice;
}

TEST_F(FilesFixture, EditsOverParagraphsOfEachAlignmentSaveUndoAndRedoWithoutTouchingThem)
{
    const std::string rich = "{\\rtf1\\ansi\\pard\\qc Centred\\par\\pard\\qr Right\\par\\pard\\ql Left}";
    // Saves the object and looks for the alignment of each paragraph in the file, since the text
    // alone would not show a paragraph that has taken on its neighbour's format.
    const auto alignmentsKept = [this](const char* inStep) {
        ASSERT_EQ(SaveAs("aligned-again.rtf", 'RTF '), noErr);
        const std::string saved = Contents("aligned-again.rtf");
        EXPECT_EQ(AlignmentBefore(saved, "Centred"), 'c') << inStep << saved;
        EXPECT_EQ(AlignmentBefore(saved, "Right"), 'r') << inStep << saved;
        EXPECT_EQ(AlignmentBefore(saved, "Left"), 'l') << inStep << saved;
    };
    RUVTypeAttributes bold {};
    bold.tag = kRUVStyleAttribute;
    bold.size = sizeof(UInt32);
    bold.data.dataValue = 1;
    // A style over all of them, and a cut from within the first to within the last.
    const std::function<OSStatus(RUVObject)> edits[] = {
        [&](RUVObject inObject) { return RUVSetTypeAttributes(inObject, 1, &bold, 0, kRUVEndOffset); },
        [](RUVObject inObject) {
            // In "Centred\nRight\nLeft" the range 3 to 17 begins in the first word and ends before
            // the last letter, so "Cent" is left and all three paragraphs become one.
            RUVSetSelection(inObject, 3, 17);
            return RUVCut(inObject);
        },
    };
    for (const auto& edit : edits) {
        RUVObject read = nullptr;
        // The document is read anew for each edit, so that the second one does not start from what
        // the first and its undoing left.
        ASSERT_EQ(ReadInto(&read, File("aligned.rtf", rich)), noErr);
        RUVDeleteObject(fObject);
        fObject = read;
        ASSERT_EQ(edit(fObject), noErr);
        const std::u16string edited = TextOf(fObject);
        // Holds for the style alone. After the cut the three words are no longer there to be
        // looked up, so the alignments are checked once the undo has brought them back.
        if (edited == u"Centred\nRight\nLeft")
            alignmentsKept("styled ");
        RUVUndo(fObject);
        EXPECT_EQ(TextOf(fObject), u"Centred\nRight\nLeft");
        alignmentsKept("undone ");
        RUVRedo(fObject);
        EXPECT_EQ(TextOf(fObject), edited);
        RUVUndo(fObject);
        alignmentsKept("undone again ");
    }
}

TEST_F(FilesFixture, UndoingAJustificationOfTheWholeTextGivesEachParagraphItsOwnAlignmentBack)
{
    RUVObject read = nullptr;
    ASSERT_EQ(
        ReadInto(&read, File("three.rtf", "{\\rtf1\\ansi\\pard\\qc Centred\\par\\pard\\qr Right\\par\\pard\\ql Left}")),
        noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    const auto expectAlignments = [this](const char* inStep, std::string_view inExpected) {
        ASSERT_EQ(SaveAs("justified.rtf", 'RTF '), noErr);
        const std::string saved = Contents("justified.rtf");
        const char* const paragraphs[] = { "Centred", "Right", "Left" };
        // The letters of the expected string go with the paragraphs in order: "crl" means centred,
        // right and left. The string must therefore have three letters.
        for (size_t index = 0; index < std::size(paragraphs); ++index)
            EXPECT_EQ(AlignmentBefore(saved, paragraphs[index]), inExpected[index])
                << inStep << paragraphs[index] << "\n"
                << saved;
    };
    const RUVControlTag tag = kRUVJustificationTag;
    RUVControlData data {};
    // One alignment is set for the whole object, over paragraphs that had three different ones.
    // The undo record has to keep all three, since a single old value could not give back "crl".
    data.sValue = kRUVFlushLeft;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    expectAlignments("justified ", "lll");
    RUVUndo(fObject);
    expectAlignments("undone ", "crl");
    RUVRedo(fObject);
    expectAlignments("redone ", "lll");
    RUVUndo(fObject);
    expectAlignments("undone again ", "crl");
    EXPECT_EQ(TextOf(fObject), u"Centred\nRight\nLeft");
}

// A cut from within the first paragraph to within the third joins what is left of both to the first paragraph's
// format, which the last paragraph shares; undone, the third paragraph's format goes back up to its own end only.
TEST_F(FilesFixture, UndoingACutOverParagraphsLeavesTheParagraphsAfterThemTheirOwnAlignment)
{
    const std::string rich =
        "{\\rtf1\\ansi\\pard\\qc Centred\\par\\pard\\qr Right\\par\\pard\\ql Left words\\par\\pard\\qc Again centred}";
    const auto expectAlignments = [this](const char* inStep) {
        ASSERT_EQ(SaveAs("cut-again.rtf", 'RTF '), noErr);
        const std::string saved = Contents("cut-again.rtf");
        EXPECT_EQ(AlignmentBefore(saved, "Centred"), 'c') << inStep << saved;
        EXPECT_EQ(AlignmentBefore(saved, "Right"), 'r') << inStep << saved;
        EXPECT_EQ(AlignmentBefore(saved, "Left words"), 'l') << inStep << saved;
        EXPECT_EQ(AlignmentBefore(saved, "Again centred"), 'c') << inStep << saved;
    };
    // Cut and Clear take away the same range, but Cut also puts it on the clipboard. The pair runs
    // through one body because both have to record the paragraph formats alike.
    for (OSStatus (*const edit)(RUVObject) : { &RUVCut, &RUVClear }) {
        RUVObject read = nullptr;
        ASSERT_EQ(ReadInto(&read, File("four.rtf", rich)), noErr);
        RUVDeleteObject(fObject);
        fObject = read;
        // "Centred\nRight\nLeft words" has its "words" at 19, so 3 to 19 takes "tred", "Right" and
        // "Left " with both ends between them and leaves "Cenwords".
        RUVSetSelection(fObject, 3, 19);
        ASSERT_EQ(edit(fObject), noErr);
        ASSERT_EQ(TextOf(fObject), u"Cenwords\nAgain centred");
        RUVUndo(fObject);
        EXPECT_EQ(TextOf(fObject), u"Centred\nRight\nLeft words\nAgain centred");
        expectAlignments("undone ");
        // A second round, because the redo works from the state that the first undo restored; a
        // format put back over too long a range could show here for the first time.
        RUVRedo(fObject);
        RUVUndo(fObject);
        expectAlignments("undone again ");
    }
}

namespace {

/// Types the keys into the object, as the keyboard would.
void TypeInto(RUVObject inObject, std::string_view inKeys)
{
    for (const char key : inKeys) {
        // A key press is built by hand and given straight to the object, without an event queue.
        // The character goes into the message as an unsigned byte, so that no sign spreads into
        // the bits above it.
        EventRecord event {};
        event.what = keyDown;
        event.message = static_cast<UInt8>(key);
        ASSERT_EQ(inObject->DoKeyDown(event), noErr);
    }
}

}

// The paragraph that the user starts after the last one of a document read takes the last one's format, whether
// the document ends with a paragraph mark or not, and keeps it through a save and a read.
TEST_F(FilesFixture, AParagraphStartedAfterTheLastOneOfARichTextTakesItsFormat)
{
    // In the first case the text ends without a mark and the typed return starts the new
    // paragraph. In the second the text ends with a mark, so the caret already stands in an empty
    // last paragraph, and the typed words have to take the centring from the one before.
    const struct {
        const char* rich;
        const char* keys;
        const char16_t* text;
    } cases[] = {
        { "{\\rtf1\\ansi\\pard\\qr Right\\par\\pard\\qc Centred}", "\rTyped", u"Right\nCentred\rTyped" },
        { "{\\rtf1\\ansi\\pard\\qr Right\\par\\pard\\qc Centred\\par}", "Typed", u"Right\nCentred\nTyped" },
    };
    for (const auto& c : cases) {
        RUVObject read = nullptr;
        ASSERT_EQ(ReadInto(&read, File("ends.rtf", c.rich)), noErr);
        RUVDeleteObject(fObject);
        fObject = read;
        RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
        TypeInto(fObject, c.keys);
        ASSERT_EQ(Text(), c.text);
        ASSERT_EQ(SaveAs("typed.rtf", 'RTF '), noErr);
        const std::string saved = Contents("typed.rtf");
        EXPECT_EQ(AlignmentBefore(saved, "Right"), 'r') << c.rich << "\n" << saved;
        EXPECT_EQ(AlignmentBefore(saved, "Typed"), 'c') << c.rich << "\n" << saved;

        // Read and saved once more, as the format might have held in the object and in the first
        // file and still not have been tied to the new paragraph in a way that a reader finds.
        ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
        RUVDeleteObject(fObject);
        fObject = read;
        ASSERT_EQ(SaveAs("typed-again.rtf", 'RTF '), noErr);
        EXPECT_EQ(AlignmentBefore(Contents("typed-again.rtf"), "Typed"), 'c') << c.rich << "\n"
                                                                              << Contents("typed-again.rtf");
    }
}

// Paragraphs that rich text ends with line feeds are paragraphs like those that end with returns: each is an element
// of its own, and a format given to one stays in it.
TEST_F(FilesFixture, AFormatGivenToOneParagraphOfARichTextStaysInIt)
{
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, File("three.rtf", "{\\rtf1\\ansi\\pard\\qc One\\par Two\\par Three}")), noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    ASSERT_EQ(Text(), u"One\nTwo\nThree");
    ItemCount paragraphs = 0;
    ASSERT_EQ(RUVCountElements(fObject, 0, kRUVEndOffset, kRUVParagraphElement, &paragraphs), noErr);
    // Line feeds have to end paragraphs in the engine's count. If they did not, the whole text
    // would be one element, and the alignment given below would reach all of it.
    EXPECT_EQ(paragraphs, 3U);

    const char right = kJustRight;
    const AttrObjModifier modifier(kAttrJustification, &right, sizeof right, 0);
    // The range is a bare caret inside "One", and the ruler is that of the paragraph around it.
    // Right alignment is therefore expected for the first paragraph, and centring still for the
    // two after it.
    ASSERT_EQ(fObject->fDozazirudu->UpdateRangeRulers(TCharOffsetRange(1, 1), modifier, false), noErr);
    ASSERT_EQ(SaveAs("one-right.rtf", 'RTF '), noErr);
    const std::string saved = Contents("one-right.rtf");
    EXPECT_EQ(AlignmentBefore(saved, "One"), 'r') << saved;
    EXPECT_EQ(AlignmentBefore(saved, "Two"), 'c') << saved;
    EXPECT_EQ(AlignmentBefore(saved, "Three"), 'c') << saved;
}

// Other programs name a font by its family; the text is read in the family's plain face, whichever face the font
// catalogue lists first.
TEST_F(FilesFixture, RichTextNamingAnInstalledFamilyIsReadInItsPlainFace)
{
    const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman DejaVu Serif;}}\\f0 Plain words}";
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, File("family.rtf", rich)), noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    ASSERT_EQ(SaveAs("again.rtf", 'RTF '), noErr);
    const std::string saved = Contents("again.rtf");
    // The space before the name and the semicolon after it frame the plain face exactly. The
    // second search looks for the hyphen with which the names of the other faces go on, such as
    // those of bold or italic.
    EXPECT_NE(saved.find(" DejaVuSerif;"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("DejaVuSerif-"), std::string::npos) << saved;
}

namespace {

/// The font table of rich text, as written.
std::string FontTableOf(const std::string& inRich)
{
    // Takes the text from the opening of the table to the first closing brace that ends a line. It
    // is empty when either is missing, so the tests look for names that must be there as well as
    // for some that must not.
    const size_t start = inRich.find("{\\fonttbl");
    const size_t end = start == std::string::npos ? start : inRich.find("}\n", start);
    return end == std::string::npos ? std::string {} : inRich.substr(start, end - start);
}

}

// A font that is not installed keeps its name and family in what is written back while a stand-in of its family
// draws it; a run given another font is written in that font, and an installed font carries its family too. The
// installed font is the one that the font configuration stands in for serifs, the one whose family is known.
TEST_F(FilesFixture, RichTextSavedAgainNamesTheFontsThatItWasReadWith)
{
    // The installed font is asked for and put into the rich text, so the test does not depend on
    // which fonts the machine has.
    const std::string serifName = FamilyOfKind("serif");
    const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier New;}"
                             "{\\f2\\fswiss Arial;}{\\f3\\froman "
        + serifName + ";}}\\f0 Serif words\\par\\f1 Fixed words\\par\\f2 Changed\\par\\f3 Installed}";
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, File("fonts.rtf", rich)), noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    const FMFontFamily serif = FMGetFontFamilyForKind("serif");
    constexpr FMFontStyle kPlain = 0;
    FMFont face = kInvalidFont;
    // The plain face of the family is looked up to learn its PostScript name, because that is the
    // name which the saved table is expected to hold for a font that is installed.
    ASSERT_EQ(FMGetFontFromFontFamilyInstance(serif, kPlain, &face, nullptr), noErr);
    KyStringRef faceName = nullptr;
    ASSERT_EQ(RunoFontGetPostScriptName(face, 0, &faceName), noErr);
    const std::string installedEntry = "\\froman " + ToStdString(faceName) + ";";
    KyRelease(faceName);
    RUVTypeAttributes font { kRUVFontAttribute, sizeof(UInt32), {} };
    // The family is a signed 16-bit number; going through the unsigned type keeps a negative one
    // from filling the upper half of the 32-bit value.
    font.data.dataValue = static_cast<UInt16>(serif);
    // Found by search, so the offset stays right when the words before it change. The range adds
    // 7, the length of "Changed".
    const SInt32 changed = static_cast<SInt32>(TextOf(fObject).find(u"Changed"));
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &font, changed, changed + 7), noErr);

    // The second save is made from an object that read the first, so the names must survive in
    // what was written and not just in the memory of the object that read the original.
    for (const char* name : { "again.rtf", "twice.rtf" }) {
        ASSERT_EQ(SaveAs(name, 'RTF '), noErr);
        const std::string table = FontTableOf(Contents(name));
        EXPECT_NE(table.find("\\froman Times New Roman;"), std::string::npos) << table;
        EXPECT_NE(table.find("\\fmodern Courier New;"), std::string::npos) << table;
        EXPECT_NE(table.find(installedEntry), std::string::npos) << installedEntry << " in " << table;
        EXPECT_EQ(table.find("Arial"), std::string::npos) << "the changed run is in its new font: " << table;
        EXPECT_EQ(table.find("\\fnil"), std::string::npos) << "no stand-in is named: " << table;

        RUVObject again = nullptr;
        ASSERT_EQ(ReadInto(&again, fURLs.back()), noErr);
        EXPECT_EQ(FontNameAt(again, 0), FamilyOfKind("serif")) << name;
        // "Serif words" and its end take the offsets 0 to 11, so 12 is the first letter of the
        // words in the fixed-width font.
        EXPECT_EQ(FontNameAt(again, 12), FamilyOfKind("monospace")) << name;
        RUVDeleteObject(fObject);
        fObject = again;
    }
}

// A font that is not installed and whose rich text gives it no kind, or one that says nothing, is drawn in the
// default font and keeps its name in what is written back; a run given another font is written in that one.
TEST_F(FilesFixture, RichTextNamingAFontOfNoKnownKindThatIsNotInstalledKeepsItsNameWhenSavedAgain)
{
    const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Quillmark Grotesk;}{\\f1 Vantablock Serif;}"
                             "{\\f2\\fnil Plinthwork Mono;}}\\f0 Unknown kind\\par\\f1 No kind\\par\\f2 Changed}";
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, File("unknown.rtf", rich)), noErr);
    RUVDeleteObject(fObject);
    fObject = read;
    RUVTypeAttributes font { kRUVFontAttribute, sizeof(UInt32), {} };
    // The run that is changed gets a font that exists. Its old name has no more use in the
    // document, so the table must drop it, while the other two names stay.
    font.data.dataValue = static_cast<UInt16>(FMGetFontFamilyForKind("serif"));
    const SInt32 changed = static_cast<SInt32>(TextOf(fObject).find(u"Changed"));
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &font, changed, changed + 7), noErr);

    for (const char* name : { "unknown-again.rtf", "unknown-twice.rtf" }) {
        ASSERT_EQ(SaveAs(name, 'RTF '), noErr);
        const std::string table = FontTableOf(Contents(name));
        EXPECT_NE(table.find("\\fnil Quillmark Grotesk;"), std::string::npos) << name << ": " << table;
        // This font came without any kind. It is written with the kind that says nothing, so that
        // the entry is complete, and still under its own name.
        EXPECT_NE(table.find("\\fnil Vantablock Serif;"), std::string::npos) << name << ": " << table;
        EXPECT_EQ(table.find("Plinthwork"), std::string::npos) << "the changed run is in its new font: " << table;

        RUVObject again = nullptr;
        ASSERT_EQ(ReadInto(&again, fURLs.back()), noErr);
        EXPECT_EQ(TextOf(again), u"Unknown kind\nNo kind\nChanged") << name;
        RUVDeleteObject(fObject);
        fObject = again;
    }
}

namespace {

constexpr char kRightArrowKey = 29;
constexpr char kLeftArrowKey = 28;
/// The least room that a picture that cannot be shown takes on its line.
constexpr SInt16 kLeastUnshownWidth = 24;

/// A package whose text holds "A", a picture of that name that no importer reads, then "B".
KyURLRef UnshownPicturePackage(const std::string& inPackage, const std::string& inPicture, const std::string& inBytes)
{
    // The package is cleared first because one test makes it twice with different picture names,
    // and the picture of the first round would otherwise lie beside the second. The URL returned
    // is the caller's to release.
    fs::remove_all(PathFor(inPackage));
    fs::create_directories(PathFor(inPackage));
    std::ofstream(PathFor(inPackage) / "TXT.rtf", std::ios::binary)
        << "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Sans;}\\f0 A{{\\otherpicture " << inPicture << "\n}\\'ac}B}";
    std::ofstream(PathFor(inPackage) / inPicture, std::ios::binary) << inBytes;
    return URLFor(inPackage);
}

/// The object's characters, those of its embedded objects among them.
std::u16string CharactersOf(RUVObject inObject)
{
    // The count is taken as a number of 16-bit units, which are copied in one piece from the place
    // of the first character. An empty text does not ask for that place at all. Unlike TextOf,
    // this reads the engine's own characters, where an embedded object is U+FFFC.
    const CDozazirudu* engine = inObject->fDozazirudu;
    const SInt32 count = engine->CountCharsBytes();
    return count > 0 ? std::u16string(reinterpret_cast<const char16_t*>(engine->GetCharPtr(0)), count) : u"";
}

/// The picture of the object's character at the offset, or none.
CMvGraphicImportRun* PictureAt(RUVObject inObject, SInt32 inOffset)
{
    // Null when the run at the offset is of another class, as a run of text is, or when there is
    // no run, since the cast of a null pointer is null.
    return dynamic_cast<CMvGraphicImportRun*>(inObject->fDozazirudu->CharToRun({ inOffset, false }));
}

/// The bytes that the picture at the offset hands out.
std::string BytesOf(RUVObject inObject, SInt32 inOffset)
{
    CMvGraphicImportRun* picture = PictureAt(inObject, inOffset);
    Handle data = nullptr;
    // Every way of failing gives an empty string, which cannot equal the bytes of a picture. The
    // handle that was handed out belongs to this function and goes once its bytes are copied.
    if (picture == nullptr || picture->ExportPublicData(&data) != noErr || data == nullptr)
        return {};
    std::string bytes(*data, static_cast<size_t>(GetHandleSize(data)));
    DisposeHandle(data);
    return bytes;
}

SInt16 LeftOf(RUVObject inObject, RUVOffset inOffset)
{
    Point point {};
    EXPECT_EQ(RUVOffsetToPoint(inObject, inOffset, &point), noErr);
    // Taken at two offsets that follow one another on a line, the difference is the width of the
    // character between them; the tests measure the mark of a picture in this way.
    return point.h;
}

/// The inked pixels of the columns from the left edge to the right one, the object drawn whole into a bitmap.
int InkBetween(RUVObject inObject, SInt16 inLeft, SInt16 inRight)
{
    constexpr SInt16 kWidth = TextObjectFixtureBase::kWidth, kHeight = TextObjectFixtureBase::kHeight;
    Bitmap bitmap(kWidth, kHeight);
    // The bitmap's context has its origin at the bottom with y going up, while the object draws
    // from the top down. Moving by the height and turning y round brings the two together, so that
    // row 0 is the top.
    DwContextTranslateCTM(bitmap, 0, kHeight);
    DwContextScaleCTM(bitmap, 1, -1);
    const Rect all { 0, 0, kHeight, kWidth };
    RUVRedraw(inObject, bitmap, &all);
    int inked = 0;
    // Any pixel that is not zero counts as ink. The left column is included and the right one is
    // not, so neighbouring stretches can be measured without counting a column twice.
    for (int y = 0; y < kHeight; ++y)
        for (int x = inLeft; x < inRight; ++x)
            inked += bitmap.At(x, y) != 0;
    return inked;
}

void PressKey(RUVObject inObject, char inKey)
{
    EventRecord event {};
    event.what = keyDown;
    event.message = static_cast<UInt8>(inKey);
    EXPECT_EQ(inObject->DoKeyDown(event), noErr);
}

// The length of 16 is given because there are zero bytes inside, the first of them after only four
// bytes.
const std::string kUnreadPicture("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\xFF\xD9", 16);

}

// A picture that no importer reads is still in the text: a framed mark with its name, one character that the caret
// stops before and after, that a selection deletes and Undo brings back whole.
TEST_F(FilesFixture, AnUnshownPictureIsAMarkWithItsNameThatIsMovedOverSelectedAndDeleted)
{
    RegisterEmbeddedRunPrototypes(kUsageImages);
    struct Mark {
        SInt16 width;
        int ink;
    };
    std::vector<Mark> marks;
    for (const std::string picture : { "a.jpg", "a-photograph-of-the-harbour.jpg" }) {
        fURLs.push_back(UnshownPicturePackage("unshown.rtfd", picture, kUnreadPicture));
        RUVObject read = nullptr;
        ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
        ASSERT_EQ(CharactersOf(read), u"A\uFFFCB");
        // Offsets 1 and 2 are the two sides of the picture. The text after it has to begin further
        // right, as checked below with offset 3, so the mark takes room of its own in the line.
        const SInt16 before = LeftOf(read, 1), after = LeftOf(read, 2);
        EXPECT_GE(after - before, kLeastUnshownWidth) << picture;
        EXPECT_GT(LeftOf(read, 3), after) << picture;
        marks.push_back({ static_cast<SInt16>(after - before), InkBetween(read, before, after) });
        EXPECT_GT(marks.back().ink, 0) << "nothing marks " << picture;

        // The object gets the focus before keys are pressed. One arrow must carry the caret over
        // the whole mark, from 1 to 2 and back, since it is a single character.
        RUVFocus(read, true);
        RUVSetSelection(read, 1, 1);
        PressKey(read, kRightArrowKey);
        RUVOffset start = 0, end = 0;
        RUVGetSelection(read, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 2 }, RUVOffset { 2 })) << picture;
        PressKey(read, kLeftArrowKey);
        RUVGetSelection(read, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(RUVOffset { 1 }, RUVOffset { 1 })) << picture;

        ASSERT_EQ(RUVSetSelection(read, 1, 2), noErr);
        EXPECT_EQ(BytesOf(read, 1), kUnreadPicture) << picture;
        // After the deletion the picture exists in the undo record alone. The undo has to bring
        // back its bytes and its width, not merely the character that stands for it.
        ASSERT_EQ(RUVClear(read), noErr);
        EXPECT_EQ(CharactersOf(read), u"AB") << picture;
        RUVUndo(read);
        EXPECT_EQ(CharactersOf(read), u"A\uFFFCB") << picture;
        EXPECT_EQ(BytesOf(read, 1), kUnreadPicture) << picture;
        EXPECT_EQ(LeftOf(read, 2) - LeftOf(read, 1), marks.back().width) << picture;
        RUVDeleteObject(read);
    }
    // The name is drawn in the mark, which grows with it.
    EXPECT_GT(marks[1].width, marks[0].width);
    // The two names differ in length and nothing else does, so both more width and more ink can
    // come from the drawn name alone.
    EXPECT_GT(marks[1].ink, marks[0].ink);
}

// The engine's own form keeps such a picture's name with its bytes.
TEST_F(FilesFixture, AnUnshownPictureKeepsItsNameAndBytesInTheOwnForm)
{
    RegisterEmbeddedRunPrototypes(kUsageImages);
    const std::string picture = "harbour at dawn.jpg";
    fURLs.push_back(UnshownPicturePackage("unshown.rtfd", picture, kUnreadPicture));
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    // Kept from the first object, to be compared with the mark after the own form was read. Equal
    // width means that the name is drawn as before.
    const SInt16 width = LeftOf(read, 2) - LeftOf(read, 1);
    ASSERT_EQ(RUVSaveObjectToKyURLRef(read, 'rozo', File("unshown.rozo")), noErr);
    RUVDeleteObject(read);

    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(CharactersOf(read), u"A\uFFFCB");
    EXPECT_EQ(BytesOf(read, 1), kUnreadPicture);
    ASSERT_NE(PictureAt(read, 1), nullptr);
    EXPECT_EQ(PictureAt(read, 1)->GetAttachmentName(), picture);
    EXPECT_EQ(LeftOf(read, 2) - LeftOf(read, 1), width);
    RUVDeleteObject(read);
}

// A picture of a kind that no flavour names is copied in the engine's own flavour alone: the clipboard offers no
// flavour that a reader asks for in vain.
TEST_F(FilesFixture, ACopiedUnshownPictureOffersOnlyFlavoursThatCanBeRead)
{
    RegisterEmbeddedRunPrototypes(kUsageImages);
    fURLs.push_back(UnshownPicturePackage("unshown.rtfd", "harbour.jpg", kUnreadPicture));
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    ASSERT_EQ(RUVSetSelection(read, 1, 2), noErr);
    ASSERT_EQ(RUVCopy(read), noErr);

    Ref<PasteboardRef> clipboard;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    // Brings this reference up to date with the clipboard, which the copy above filled through
    // another reference.
    PasteboardSynchronize(clipboard);
    PasteboardItemID item = nullptr;
    ASSERT_EQ(PasteboardGetItemIdentifier(clipboard, 1, &item), noErr);
    Ref<KyArrayRef> identifiers;
    ASSERT_EQ(PasteboardCopyItemFlavors(clipboard, item, identifiers.Out()), noErr);
    ASSERT_GE(KyArrayGetCount(identifiers), 1);
    // Each flavour on the list is asked for, and each must give its data. A flavour promised for a
    // kind that cannot be written would fail here under its own name.
    for (KyIndex index = 0; index < KyArrayGetCount(identifiers); ++index) {
        const auto identifier = static_cast<KyStringRef>(KyArrayGetValueAtIndex(identifiers, index));
        Ref<KyDataRef> data;
        EXPECT_EQ(PasteboardCopyItemFlavorData(clipboard, item, identifier, data.Out()), noErr)
            << ToStdString(identifier);
    }
    // The object that was copied from is gone before the paste, so the picture must come from the
    // clipboard alone.
    RUVDeleteObject(read);

    RUVSelectAll(fObject);
    ASSERT_EQ(RUVPaste(fObject), noErr);
    EXPECT_EQ(CharactersOf(fObject), u"\uFFFC");
    EXPECT_EQ(BytesOf(fObject, 0), kUnreadPicture);
}

// A count of bytes to read is the most that is read: a file shorter than the count is read whole.
TEST_F(FilesFixture, AFileIsReadUpToTheCountOfBytesAskedOrToItsEnd)
{
    // Counts above, at and below the size of the file. For Unicode text the byte-order mark counts
    // too: 4 bytes are the mark and one character, so "a" comes in and the é after it does not.
    const struct {
        OSType type;
        std::string contents;
        ByteCount count;
        std::u16string_view text;
    } cases[] = {
        { 'TEXT', "ten bytes!", 1000, u"ten bytes!" },
        { 'TEXT', "ten bytes!", 10, u"ten bytes!" },
        { 'TEXT', "ten bytes!", 4, u"ten " },
        { 'utxt', std::string("\xFE\xFF\0a\0\xE9", 6), 1000, u"a\u00E9" },
        { 'utxt', std::string("\xFE\xFF\0a\0\xE9", 6), 4, u"a" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contents.size() << " bytes, " << c.count << " asked");
        File("counted.txt", c.contents);
        FSRef ref {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(PathFor("counted.txt").c_str()), &ref, nullptr), noErr);
        FSSpec spec {};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
        SInt16 file = 0;
        ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &file), noErr);
        EXPECT_EQ(RUVSetDataFromFile(fObject, file, c.type, c.count, 0, kRUVEndOffset), noErr);
        FSClose(file);
        EXPECT_EQ(TextOf(fObject), c.text);
    }
}

// The caller's type decides over the file's name: the importers that the media library installs read it.
TEST_F(FilesFixture, AFileThatTheCallerSaysHoldsAPNGIsOnePictureWhateverItsName)
{
    RegisterEmbeddedRunPrototypes(kUsageImages);
    const std::string png = RedPNGBytes();
    for (const char* name : { "shot.txt", "shot.rtf" }) {
        File(name, png);
        FSRef ref {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(PathFor(name).c_str()), &ref, nullptr), noErr);
        FSSpec spec {};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
        SInt16 file = 0;
        ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &file), noErr);
        // The type and the count come from the caller, and the reference number says nothing of a
        // name. The object must then hold the one character of a picture, not the bytes as text.
        EXPECT_EQ(RUVSetDataFromFile(fObject, file, 'PNGf', png.size(), 0, kRUVEndOffset), noErr) << name;
        FSClose(file);
        EXPECT_EQ(CharactersOf(fObject), u"\uFFFC") << name;
        EXPECT_EQ(BytesOf(fObject, 0), png) << name;
    }
}

// Rich text in one file carries its PNG and JPEG pictures in itself, as other programs write and read them.
// A bundle is a folder whatever the letter case of its extension, and keeps its picture as a file of its own.
TEST_F(FilesFixture, ABundleIsSavedAsAFolderWithItsPictureWhateverTheCaseOfItsExtension)
{
    ASSERT_NO_FATAL_FAILURE(SetPictureBetweenTwoLetters());
    const std::string png = RedPNGBytes();
    for (const char* name : { "lower.rtfd", "upper.RTFD", "mixed.Rtfd" }) {
        // The folder is made beforehand under each spelling, because the save goes to a place that
        // exists. That it is still a folder afterwards is checked as well, since it could have
        // been replaced by a file of rich text.
        fs::create_directories(PathFor(name));
        fURLs.push_back(URLFor(name));
        ASSERT_EQ(RUVSaveObjectToKyURLRef(fObject, 'RTFD', fURLs.back()), noErr) << name;
        EXPECT_TRUE(fs::is_directory(PathFor(name))) << name;
        SCOPED_TRACE(name);
        ExpectPictureBetweenTwoLetters(fURLs.back(), png);
    }
}

// A file, not a folder, under a bundle's name holds its pictures inside, as rich text of one file does.
TEST_F(FilesFixture, AFileNamedAsABundleKeepsThePicturesInsideIt)
{
    ASSERT_NO_FATAL_FAILURE(SetPictureBetweenTwoLetters());
    const std::string png = RedPNGBytes();
    ASSERT_EQ(SaveAs("inside.rtf", 'RTF '), noErr);
    // The bytes of an ordinary rich-text file are put under the name of a bundle. The reader has
    // to see that this is a file and find the picture in the text, not look for one in a folder.
    ExpectPictureBetweenTwoLetters(File("inside.RTFD", Contents("inside.rtf")), png);
}

TEST_F(FilesFixture, APNGOrJPEGPictureIsKeptInsideRichTextOfOneFile)
{
    ASSERT_NO_FATAL_FAILURE(SetPictureBetweenTwoLetters());
    const std::string png = RedPNGBytes();
    ASSERT_EQ(SaveAs("picture.rtf", 'RTF '), noErr);
    EXPECT_NE(Contents("picture.rtf").find("{\\pict\\pngblip\\picw3\\pich2"), std::string::npos)
        << Contents("picture.rtf");

    // Turns each byte into two digits, the upper half first: 0x4E gives "4e". The casts matter
    // because a negative char would shift to a negative index.
    const auto hex = [](const std::string& inBytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string digits;
        for (const char byte : inBytes) {
            digits += kDigits[static_cast<UInt8>(byte) >> 4];
            digits += kDigits[static_cast<UInt8>(byte) & 0xF];
        }
        return digits;
    };
    // Another program writes the picture twice: the second form is for readers that do not know the first.
    const std::string otherProgram =
        "{\\rtf1\\ansi A{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv b}}}\\pngblip\\picw3"
        "\\pich2\\picwgoal60\\pichgoal40 \n"
        + hex(png).substr(0, 20) + "\n" + hex(png).substr(20) + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}B}";
    // A JPEG picture, which no importer here reads, is kept with its bytes.
    const std::string otherJPEG = "{\\rtf1\\ansi A{\\pict\\jpegblip " + hex(kUnreadPicture) + "}B}";
    // The entries of a braced list are evaluated from left to right, so fURLs.back() is still the
    // file saved above when it is read, before the two calls of File add theirs. The order of the
    // rows must therefore stay.
    const struct {
        KyURLRef file;
        std::string bytes;
    } cases[] = { { fURLs.back(), png }, { File("other.rtf", otherProgram), png },
        { File("jpeg.rtf", otherJPEG), kUnreadPicture } };
    for (const auto& c : cases) {
        RUVObject read = nullptr;
        ASSERT_EQ(ReadInto(&read, c.file), noErr);
        EXPECT_EQ(CharactersOf(read), u"A\uFFFCB");
        EXPECT_EQ(BytesOf(read, 1), c.bytes);
        // What was read is saved with the picture in it again.
        ASSERT_EQ(RUVSaveObjectToKyURLRef(read, 'RTF ', File("again.rtf")), noErr);
        RUVDeleteObject(read);
        ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
        EXPECT_EQ(BytesOf(read, 1), c.bytes);
        RUVDeleteObject(read);
    }
}

namespace {

/// The class of the object's run at the offset and the bytes that the object hands out for that character.
std::pair<OSType, std::string> ObjectAt(RUVObject inObject, SInt32 inOffset)
{
    // Gives the class and the bytes as a pair, so that one comparison tells whether the same kind
    // of object came back with the same data. A failure gives an empty pair, and the tests check
    // the class first so that two failures cannot pass for equal.
    const CRunObject* run = inObject->fDozazirudu->CharToRun({ inOffset, false });
    Handle data = nullptr;
    if (run == nullptr || RUVGetData(inObject, inOffset, inOffset + 1, &data) != noErr || data == nullptr)
        return {};
    std::string bytes(*data, static_cast<size_t>(GetHandleSize(data)));
    DisposeHandle(data);
    return { run->GetClassId(), bytes };
}

}

// A sound goes into a bundle as a file of its own, and the bundle reads back with the same sound in its place.
TEST_F(FilesFixture, ASoundIsSavedInABundleAsAFileOfItsOwnAndReadBackWhole)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    auto sound = kSoundResource;
    ASSERT_EQ(Set(u"AB"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'snd ', sound.data(), sound.size(), 1, 1), noErr);
    const auto saved = ObjectAt(fObject, 1);
    ASSERT_EQ(saved.first, OSType { kResourceSoundRunClassID });
    // Without bytes here the comparisons below would hold for a sound that had lost its data on
    // the way.
    ASSERT_FALSE(saved.second.empty());

    fs::create_directories(PathFor("sound.rtfd"));
    fURLs.push_back(URLFor("sound.rtfd"));
    ASSERT_EQ(RUVSaveObjectToKyURLRef(fObject, 'RTFD', fURLs.back()), noErr);
    // The file in the bundle holds just the bytes that the object hands out, with nothing added
    // around them.
    EXPECT_EQ(Contents("sound.rtfd/sound1.mov"), saved.second);
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(CharactersOf(read), u"A\uFFFCB");
    EXPECT_EQ(ObjectAt(read, 1), saved);
    RUVDeleteObject(read);
}

// Rich text in one file keeps a sound's data in the group that names it, which other programs pass over: the file
// reads back with the same sound in its place.
TEST_F(FilesFixture, ASoundIsKeptInsideRichTextOfOneFileAndReadBackWhole)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    auto sound = kSoundResource;
    ASSERT_EQ(Set(u"AB"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'snd ', sound.data(), sound.size(), 1, 1), noErr);
    const auto saved = ObjectAt(fObject, 1);
    ASSERT_EQ(saved.first, OSType { kResourceSoundRunClassID });
    ASSERT_EQ(SaveAs("sound.rtf", 'RTF '), noErr);
    const std::string written = Contents("sound.rtf");
    EXPECT_EQ(written.rfind("{\\rtf", 0), 0u) << written;
    // The star marks a group that readers may skip when they do not know its name, which is what
    // lets the data travel in a file meant for other programs too.
    EXPECT_NE(written.find("{\\*\\pxattachmentdata"), std::string::npos) << written;

    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(CharactersOf(read), u"A\uFFFCB");
    EXPECT_EQ(ObjectAt(read, 1), saved);
    // Saved again, the sound is still there.
    ASSERT_EQ(RUVSaveObjectToKyURLRef(read, 'RTF ', File("again.rtf")), noErr);
    RUVDeleteObject(read);
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(ObjectAt(read, 1), saved);
    RUVDeleteObject(read);
}

// A sound counts as an embedded object when the options ask for a bundle with attachments; text alone still does not.
TEST_F(FilesFixture, ABundleThatTheOptionsAskForIsWrittenForATextWhoseOnlyObjectIsASound)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVRTFDDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    fs::create_directories(PathFor("asked.rtfd"));
    fURLs.push_back(URLFor("asked.rtfd"));
    ASSERT_EQ(Set(u"AB"), noErr);
    // With the same options and folder, the two letters alone are refused. The sound inserted next
    // is the one thing that changes before the second attempt, so it must be what makes the
    // difference.
    EXPECT_EQ(RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, options.Get(), nullptr, fURLs.back()), paramErr);

    auto sound = kSoundResource;
    ASSERT_EQ(RUVSetData(fObject, 'snd ', sound.data(), sound.size(), 1, 1), noErr);
    const auto saved = ObjectAt(fObject, 1);
    ASSERT_EQ(RUVWriteRangeToKyURL(fObject, 0, kRUVEndOffset, options.Get(), nullptr, fURLs.back()), noErr);
    EXPECT_EQ(Contents("asked.rtfd/sound1.mov"), saved.second);
    RUVObject read = nullptr;
    ASSERT_EQ(ReadInto(&read, fURLs.back()), noErr);
    EXPECT_EQ(ObjectAt(read, 1), saved);
    RUVDeleteObject(read);
}

// A range written as a bundle into data holds the bundle's flattened form, pictures and all, and reads back from the
// data; the document's own file is left as it was.
TEST_F(FilesFixture, ARangeWrittenAsABundleIntoDataKeepsItsPictureAndReadsBack)
{
    RegisterEmbeddedRunPrototypes(kUsageImages);
    const std::string png = RedPNGBytes();
    // With the picture put in at 2 the text is x, A, picture, B, y. The range 1 to 4 written below
    // leaves out the outer letters, so their absence shows that the range was kept to.
    ASSERT_EQ(Set(u"xABy"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    ASSERT_EQ(SaveAs("own.rtf", 'RTF '), noErr);
    const std::string ownFile = Contents("own.rtf");

    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVRTFDDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    const auto data = Adopted(KyDataCreateMutable(nullptr, 0));
    // Four bytes are there beforehand, so that the write is seen to add behind them. The length it
    // reports counts its own bytes alone, and the total is 4 more.
    const std::string before = "kept";
    KyDataAppendBytes(data.Get(), reinterpret_cast<const UInt8*>(before.data()), static_cast<KyIndex>(before.size()));
    ByteCount length = 0;
    ASSERT_EQ(RUVWriteRangeToKyData(fObject, 1, 4, options.Get(), nullptr, data.Get(), &length), noErr);
    ASSERT_GT(length, 0U);
    EXPECT_EQ(static_cast<ByteCount>(KyDataGetLength(data.Get())), before.size() + length);
    EXPECT_EQ(Contents("own.rtf"), ownFile);

    // The reader expects the bundle from the first byte, so the four bytes in front are left out
    // of the copy.
    const auto written =
        Adopted(KyDataCreate(nullptr, KyDataGetBytePtr(data.Get()) + before.size(), static_cast<KyIndex>(length)));
    RUVObject read = nullptr;
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &read), noErr);
    EXPECT_EQ(RUVReadFromKyData(read, 0, kRUVEndOffset, options.Get(), written.Get(), nullptr), noErr);
    EXPECT_EQ(CharactersOf(read), u"A\uFFFCB");
    EXPECT_EQ(BytesOf(read, 1), png);
    RUVDeleteObject(read);
}

// A save that memory runs short for keeps the document that the file or the bundle held; one that succeeds holds the
// new text. A bundle is written beside the old one and takes its place only once it is whole.
TEST_F(FilesFixture, ASaveThatMemoryRunsShortForKeepsTheDocumentThatWasThere)
{
    FailingAllocations::LoadTheUnwinder();
    for (const auto& [name, type] : { std::pair { "keep.txt", RUVDataType { 'TEXT' } },
             std::pair { "keep.rtf", RUVDataType { 'RTF ' } }, std::pair { "keep.rtfd", RUVDataType { 'RTFD' } } }) {
        KyURLRef url = File(name);
        // File has made a plain file under each name. For the bundle it is exchanged for a folder,
        // and the URL stays good because it holds a path.
        if (type == 'RTFD') {
            fs::remove(PathFor(name));
            fs::create_directory(PathFor(name));
        }
        SweepFailingAllocations(
            name, 20000,
            [&](FailingRun& inRun) {
                // Every step begins with an undisturbed save of the old words. Otherwise a step
                // that fails would find whatever the step before had left, and could not show that
                // the old document was kept.
                ASSERT_EQ(Set(u"the old words"), noErr);
                ASSERT_EQ(RUVSaveObjectToKyURLRef(fObject, type, url), noErr);
                ASSERT_EQ(Set(u"some new words instead"), noErr);
                // Counts what lies in the folder around the document, so that a half-written file
                // or bundle beside it is noticed.
                const auto entries = [&] {
                    const fs::directory_iterator folder(PathFor(name).parent_path());
                    return std::distance(fs::begin(folder), fs::end(folder));
                };
                const auto entriesBefore = entries();
                const OSStatus status = inRun.During([&] { return RUVSaveObjectToKyURLRef(fObject, type, url); });
                RUVObject read = nullptr;
                ASSERT_EQ(ReadInto(&read, url), noErr) << name << " after " << inRun.Allowed();
                // There is no third outcome: the new words after success, the old ones after
                // failure, and the file can be read in both cases.
                EXPECT_EQ(TextOf(read), status == noErr ? u"some new words instead" : u"the old words")
                    << name << " after " << inRun.Allowed() << ", status " << status;
                RUVDeleteObject(read);
                // Nothing of a failed save is left beside the document.
                if (status != noErr) {
                    EXPECT_LE(entries(), entriesBefore) << name << " after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

// Own-format data of mixed scripts and styles, written into data and read into a text while memory runs short: the
// write appends all of the document or nothing, and the read puts all of it in place of its range or leaves the text.
TEST_F(FilesFixture, OwnFormatDataWrittenAndReadWhileMemoryRunsShortIsWholeOrNothing)
{
    // Latin, Hebrew, an emoji of two UTF-16 units, Chinese and a second paragraph, so that the
    // text falls into runs of several scripts. The larger size is put on the four Hebrew letters
    // at 4 to 8 and adds a change of style.
    const std::u16string text = u"Abc \u05E9\u05DC\u05D5\u05DD \U0001F600 \u6F22\u5B57\nxyz";
    ASSERT_EQ(Set(text), noErr);
    RUVTypeAttributes size {};
    size.tag = kRUVSizeAttribute;
    size.size = sizeof(UInt32);
    size.data.dataValue = 30 << 16;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 4, 8), noErr);
    const auto written = Adopted(KyDataCreateMutable(nullptr, 0));
    ByteCount length = 0;
    ASSERT_EQ(RUVWriteRangeToKyData(fObject, 0, kRUVEndOffset, nullptr, nullptr, written.Get(), &length), noErr);
    ASSERT_GT(length, 0u);
    SweepFailingAllocations(
        "an own-format write", 5000,
        [&](FailingRun& inRun) {
            const auto data = Adopted(KyDataCreateMutable(nullptr, 0));
            ByteCount appended = 0;
            const OSStatus status = inRun.During([&] {
                return RUVWriteRangeToKyData(fObject, 0, kRUVEndOffset, nullptr, nullptr, data.Get(), &appended);
            });
            if (status == noErr) {
                EXPECT_EQ(appended, length) << "after " << inRun.Allowed();
                // The whole data is compared and not its length alone, so a style or a run left
                // out without an error would show too.
                EXPECT_TRUE(KyEqual(data.Get(), written.Get())) << "after " << inRun.Allowed();
            } else {
                EXPECT_EQ(KyDataGetLength(data.Get()), 0) << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVZOREDocumentType };
    const auto options = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    SweepFailingAllocations(
        "an own-format read", 5000,
        [&](FailingRun& inRun) {
            // The document goes between the two letters. A read that gave up half way would leave
            // something between Q and R, or would have lost one of them.
            ASSERT_EQ(Set(u"QR"), noErr);
            const OSStatus status =
                inRun.During([&] { return RUVReadFromKyData(fObject, 1, 1, options.Get(), written.Get(), nullptr); });
            const std::u16string after = Text();
            if (status == noErr)
                EXPECT_EQ(after, u"Q" + text + u"R") << "after " << inRun.Allowed();
            else
                EXPECT_EQ(after, u"QR") << "after " << inRun.Allowed() << ", status " << status;
        },
        FailingAllocations::Failures::kOne);
}

// A document read from a file while memory runs short replaces the range, or fails and leaves the text as it was with
// the memory that the reading took given back. The same failure is met twice: the first may leave layouts and caches
// made afresh, while a block that each failed read leaves behind shows at the second.
TEST_F(FilesFixture, AReadFromAFileThatMemoryRunsShortForTakesItWholeOrLeavesNothingBehind)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    const KyURLRef file = File("words.txt", std::string(3000, 'w'));
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(Set(u"abc"), noErr);
    // One read is made undisturbed, so that the sweep starts from a text of the same size as the
    // one it reads in.
    ASSERT_EQ(RUVSetDataFromKyURLRef(fObject, file, 0, kRUVEndOffset), noErr);
    SweepFailingAllocations(
        "reading a file", 5000,
        [&](FailingRun& inRun) {
            const std::u16string text = Text();
            const auto read = [&] {
                return inRun.During([&] { return RUVSetDataFromKyURLRef(fObject, file, 0, kRUVEndOffset); });
            };
            // The first attempt at this step is there to see whether the failure happens at all.
            // If the read succeeds, there is no failure to look at, and the step ends.
            if (read() == noErr)
                return;
            EXPECT_EQ(Text(), text) << "after " << inRun.Allowed();
            // Counted between the two failed reads, so that what the first one left in caches is
            // already included. The second read fails at the same place and must end with the same
            // number of blocks; when it succeeds instead, no count is compared.
            const std::ptrdiff_t before = footprint_detail::BlocksInUse();
            if (const OSStatus again = read(); again != noErr) {
                EXPECT_EQ(footprint_detail::BlocksInUse(), before)
                    << "answered " << again << " after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}
