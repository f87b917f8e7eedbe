// The rich-text bundle and its bridge: rich text read into text, run descriptions and document information, and
// written back plain or flattened with attachments; the accessors of a run description; a missing bundle; and
// rich text that breaks the rules.

#include "Dozazirudu/IO/RichTextBundle.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Plexa/TextDocumentKeys.h>

#include <Platform/KyNumber.h>
#include <Platform/KyString.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The length comes from the string and not from a terminator, so zero bytes inside the text reach
// the reader too. The flattened blocks below depend on this, because their header holds one.
Ref<KyDataRef> DataOf(const std::string& inText)
{
    return Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(inText.data()), KyIndex(inText.size())));
}

// Copies the string out through a buffer of 1024 bytes, terminator included, which is ample for
// the short texts and names used here. The buffer starts zeroed, so a conversion that writes
// nothing gives an empty string and not stray bytes.
std::string UTF8(KyStringRef inString)
{
    char bytes[1024] = {};
    KyStringGetCString(inString, bytes, sizeof bytes, kKyStringEncodingUTF8);
    return bytes;
}

// The run is borrowed from the array: it is not adopted, so it must not be used after the array
// has gone.
KyDictionaryRef RunAt(KyArrayRef inRuns, KyIndex inIndex)
{
    return static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(inRuns, inIndex));
}

// Reads any numeric value as a double, so one helper serves counts, sizes and colour parts alike.
// A missing key gives -1, which is how a test that expects 0 can tell a stored zero from no value
// at all.
double Number(KyDictionaryRef inRun, const char* inKey)
{
    double value = -1;
    const void* number = KyDictionaryGetValue(inRun, _KyStringMakeConstant(inKey));
    if (number != nullptr)
        KyNumberGetValue(static_cast<KyNumberRef>(number), kKyNumberDoubleType, &value);
    return value;
}

// What one read handed out, with the references owned. An output that the call left alone stays
// null, so a test can check after a failure that nothing was handed out.
struct Read {
    OSStatus status = noErr;
    Ref<KyStringRef> text;
    Ref<KyArrayRef> runs;
    Ref<KyDictionaryRef> attributes;
};

// Reads rich text from memory, through the reader for flattened blocks if inFlattened is set and
// through the plain one otherwise.
Read ReadRTF(const std::string& inBytes, bool inFlattened = false)
{
    // The outputs start null, because they are adopted below whatever the status is. A failing
    // call that does not touch them then yields empty references and not the release of a stray
    // pointer.
    KyStringRef text = nullptr;
    KyArrayRef runs = nullptr;
    KyDictionaryRef attributes = nullptr;
    const auto data = DataOf(inBytes);
    Read result;
    result.status = inFlattened ? CallReadRTFDData(data.Get(), &text, &runs, &attributes)
                                : CallReadRTFData(data.Get(), &text, &runs, &attributes);
    result.text = Adopted(text);
    result.runs = Adopted(runs);
    result.attributes = Adopted(attributes);
    return result;
}

/// Reads a rich-text file or package.
Read ReadDocument(const std::filesystem::path& inPath)
{
    const std::string path = inPath.string();
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), KyIndex(path.size()), true));
    KyStringRef text = nullptr;
    KyArrayRef runs = nullptr;
    KyDictionaryRef attributes = nullptr;
    Read result;
    // The status is kept and not asserted here, since some callers expect the read to be refused.
    result.status = CallReadRTFDoc(url.Get(), &text, &runs, &attributes);
    result.text = Adopted(text);
    result.runs = Adopted(runs);
    result.attributes = Adopted(attributes);
    return result;
}

TEST(RichTextBundle, ReadsTextStylesColoursAndTheDocumentsInformation)
{
    const Read read = ReadRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Serif-Bold;}{\\f1 Mono;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}"
                              "{\\info{\\title A title}{\\author Someone}}"
                              "\\f0\\fs24 Plain \\b\\i bold\\b0\\i0  \\cf1\\ul red\\ulnone\\cf0\\par"
                              "\\pard\\qc\\f1\\fs25 caf\\'e9 \\u8364?\\tab end\\\nnext\\\r\nlast}");
    ASSERT_EQ(read.status, noErr);
    // A backslash before a line end ends a paragraph as the word for it does.
    KyStringRef expected = KYSTR("Plain bold red\ncaf\u00e9 \u20ac\tend\nnext\nlast");
    EXPECT_EQ(KyStringCompare(read.text.Get(), expected, 0), kKyCompareEqualTo) << UTF8(read.text.Get());
    // The six runs are "Plain ", "bold", the space, "red", the paragraph end after it, and
    // everything from "caf" on. The plain space and the plain paragraph end count as runs because
    // the styles on either side of them differ.
    ASSERT_EQ(KyArrayGetCount(read.runs.Get()), 6);
    KyDictionaryRef bold = RunAt(read.runs.Get(), 1);
    // "Plain " takes the offsets 0 to 5, so the bold word starts at 6.
    EXPECT_EQ(Number(bold, "Location"), 6);
    EXPECT_EQ(Number(bold, "Length"), 4);
    // The traits add up as bits: bold alone reads as 2 in the flattening test below, and italic
    // adds 1.
    EXPECT_EQ(Number(bold, "FontTraits"), 3);
    EXPECT_EQ(UTF8(static_cast<KyStringRef>(KyDictionaryGetValue(bold, KYSTR("FontName")))), "Serif-Bold");
    // Run 2 is the space between the two words, so the red word is run 3. Its \cf1 means the entry
    // after the empty first one in the colour table, and the 255 there is read as 1 on a scale
    // from 0 to 1.
    KyDictionaryRef red = RunAt(read.runs.Get(), 3);
    EXPECT_EQ(Number(red, "ForegroundColorRed"), 1);
    // This also shows that the key is there, since Number would give -1 without it.
    EXPECT_EQ(Number(red, "ForegroundColorGreen"), 0);
    EXPECT_EQ(Number(red, "Underline"), 1);
    KyDictionaryRef centred = RunAt(read.runs.Get(), 5);
    // The paragraph's \qc reads as the value 2, and it holds across the later line ends because no
    // \pard follows to reset it.
    EXPECT_EQ(Number(centred, "Alignment"), 2);
    EXPECT_EQ(Number(centred, "PointSize"), 12.5);
    // The information comes back under the Bz names, although a writer hands it over under the
    // kRUV keys, as the next test does.
    EXPECT_EQ(
        UTF8(static_cast<KyStringRef>(KyDictionaryGetValue(read.attributes.Get(), KYSTR("BzTitleDocumentAttribute")))),
        "A title");
    EXPECT_EQ(
        UTF8(static_cast<KyStringRef>(KyDictionaryGetValue(read.attributes.Get(), KYSTR("BzAuthorDocumentAttribute")))),
        "Someone");
}

// Takes a document through the writer and the reader for flattened blocks. The runs come from a
// real read, so the styles that are written have the form that the reader itself produces.
TEST(RichTextBundle, FlattensTextWithAnAttachmentAndReadsItBack)
{
    const Read source = ReadRTF("{\\rtf1{\\fonttbl{\\f0 Sans;}}\\f0\\fs28 Look: \\b here\\b0 }");
    ASSERT_EQ(source.status, noErr);
    // The text gains an object character whose run carries an attachment.
    const auto text = Adopted(
        KyStringCreateWithCString(nullptr, (UTF8(source.text.Get()) + "\xEF\xBF\xBC").c_str(), kKyStringEncodingUTF8));
    // The array from the read is copied into a mutable one so that a run can be added to it.
    const auto runs = Adopted(KyArrayCreateMutableCopy(nullptr, 0, source.runs.Get()));
    const auto attachment = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // The location counts characters and not bytes. The text is "Look: here" and the object
    // character, 11 characters in all, so the attachment is at 10. Counting the UTF-8 bytes would
    // give 12, because the object character takes three.
    SetRTFRunLocation(attachment.Get(), static_cast<UInt32>(KyStringGetLength(text.Get()) - 1));
    SetRTFRunLength(attachment.Get(), 1);
    SetRTFRunAttachmentFileName(attachment.Get(), KYSTR("image1.png"));
    SetRTFRunAttachmentData(attachment.Get(), DataOf("image bytes").Get());
    // The attachment's run goes last, which keeps the runs in the order of their locations.
    KyArrayAppendValue(runs.Get(), attachment.Get());
    const auto attributes = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    KyDictionarySetValue(attributes.Get(), kRUVDocumentAttributeTitleKey, KYSTR("Flat"));
    // The keywords are given only to show that they are left out. The count of one attribute at
    // the end of the test depends on this entry.
    KyDictionarySetValue(attributes.Get(), kRUVDocumentAttributeKeywordsKey, KYSTR("never handed over"));

    KyDataRef flattened = nullptr;
    ASSERT_EQ(CallFlattenRTFDoc(text.Get(), runs.Get(), attributes.Get(), &flattened), noErr);
    const auto owned = Adopted(flattened);
    // The length is passed along because a flattened block contains zero bytes, at which a plain C
    // string would end.
    const std::string bytes(
        reinterpret_cast<const char*>(KyDataGetBytePtr(flattened)), static_cast<size_t>(KyDataGetLength(flattened)));

    // Reading starts from the bytes alone, so whatever is found below must have been carried in
    // the block.
    const Read back = ReadRTF(bytes, true);
    ASSERT_EQ(back.status, noErr);
    EXPECT_EQ(KyStringCompare(back.text.Get(), text.Get(), 0), kKyCompareEqualTo) << UTF8(back.text.Get());
    const KyIndex count = KyArrayGetCount(back.runs.Get());
    // The runs are "Look: ", "here" in bold, and the object character.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(Number(RunAt(back.runs.Get(), 1), "FontTraits"), 2);
    // The \fs28 of the source is in half points, which makes 14 points.
    EXPECT_EQ(Number(RunAt(back.runs.Get(), 0), "PointSize"), 14);
    // The object character is its own run, the last one, because only it carries an attachment.
    KyDictionaryRef object = RunAt(back.runs.Get(), 2);
    KyStringRef name = nullptr;
    ASSERT_TRUE(GetRTFRunAttachmentFileName(object, &name));
    EXPECT_EQ(UTF8(name), "image1.png");
    // A run keeps the attachment's bytes under the file name itself as the key, so the name has to
    // be fetched first and then looked up in the same dictionary.
    const auto* data = static_cast<KyDataRef>(KyDictionaryGetValue(object, name));
    ASSERT_NE(data, nullptr);
    // Eleven is the length of "image bytes". The data has no terminator, so the length must be
    // given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), 11), "image bytes");
    EXPECT_EQ(
        UTF8(static_cast<KyStringRef>(KyDictionaryGetValue(back.attributes.Get(), KYSTR("BzTitleDocumentAttribute")))),
        "Flat");
    // Only the title is left of the two attributes, so the keywords were not written.
    EXPECT_EQ(KyDictionaryGetCount(back.attributes.Get()), 1);
}

TEST(RichTextBundle, WritesAPackageOfTextAndAttachmentsThatReadsBack)
{
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folders. The other tests that write to the temporary folder do the same.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rich-text-" + std::to_string(getpid()) + ".rtfd");
    const std::string path = folder.string();
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), KyIndex(path.size()), true));
    // An "x" and the object character, two characters in all, which the loop covers with one run
    // each.
    const auto text = Adopted(KyStringCreateWithCString(nullptr, "x\xEF\xBF\xBC", kKyStringEncodingUTF8));
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    for (UInt32 location : { 0u, 1u }) {
        const auto run = Adopted(
            KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        SetRTFRunLocation(run.Get(), location);
        SetRTFRunLength(run.Get(), 1);
        // Only the second run, the one over the object character, gets an attachment. Its name
        // tries to climb out of the package into the parent folder.
        if (location == 1) {
            SetRTFRunAttachmentFileName(run.Get(), KYSTR("../escape.png"));
            SetRTFRunAttachmentData(run.Get(), DataOf("png").Get());
        }
        KyArrayAppendValue(runs.Get(), run.Get());
    }
    // No document attributes are given, which the writer accepts.
    ASSERT_EQ(CallWriteRTFDoc(url.Get(), text.Get(), runs.Get(), nullptr), noErr);
    // The writer puts the rich text itself under this name, beside the attachments.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "text.rtf"));
    // A name that would leave the package is not used as it stands.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.png"));

    KyStringRef readText = nullptr;
    KyArrayRef readRuns = nullptr;
    KyDictionaryRef readAttributes = nullptr;
    ASSERT_EQ(CallReadRTFDoc(url.Get(), &readText, &readRuns, &readAttributes), noErr);
    const auto ownedText = Adopted(readText);
    const auto ownedRuns = Adopted(readRuns);
    const auto ownedAttributes = Adopted(readAttributes);
    EXPECT_EQ(KyStringCompare(readText, text.Get(), 0), kKyCompareEqualTo);
    ASSERT_EQ(KyArrayGetCount(readRuns), 2);
    // The name in the package need not be the one that was asked for, so it is taken from the run
    // that was read and not compared with a fixed string. What counts is that data is stored under
    // it.
    KyStringRef name = nullptr;
    ASSERT_TRUE(GetRTFRunAttachmentFileName(RunAt(readRuns, 1), &name));
    EXPECT_NE(KyDictionaryGetValue(RunAt(readRuns, 1), name), nullptr);
    std::filesystem::remove_all(folder);
}

// A package that another program made may give its rich text another name: its one rich-text file is read. One with
// several and none of the bundle's own name, or whose one is a link, is refused.
TEST(RichTextBundle, APackageWhoseTextHasAnotherNameIsReadFromItsOneRichTextFile)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("named-" + std::to_string(getpid()) + ".rtfd");
    // A valid document outside the package for the link to point to. The refusal is then owed to
    // the link and not to a missing or unreadable target.
    const fs::path outside = fs::temp_directory_path() / ("outside-" + std::to_string(getpid()) + ".rtf");
    std::ofstream(outside) << "{\\rtf1 outside}";
    // Each case gives the files, an optional link and the text expected, where a null text means
    // that the read must fail. The extension matches in capitals too (Notes.RTF), text.rtf wins
    // over other.rtf, a.rtf and b.rtf leave the choice open, a lone link does not count, and a
    // .txt file is not rich text.
    const struct {
        std::vector<std::string> files;
        const char* link;
        const char* text;
    } cases[] = {
        { { "Notes.RTF", "picture.png" }, nullptr, "Notes.RTF" },
        { { "other.rtf", "text.rtf" }, nullptr, "text.rtf" },
        { { "a.rtf", "b.rtf" }, nullptr, nullptr },
        { {}, "Link.rtf", nullptr },
        { { "notes.txt" }, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        // Files left from the case before would change how many rich-text files the package has,
        // and with that the outcome.
        fs::remove_all(folder);
        fs::create_directory(folder);
        // Each file has its own name as its text, so the text that was read tells which file was
        // chosen.
        for (const std::string& name : c.files)
            std::ofstream(folder / name) << "{\\rtf1 " << name << "}";
        if (c.link != nullptr)
            fs::create_symlink(outside, folder / c.link);
        const Read read = ReadDocument(folder);
        // Names the case in failure messages. The one case without files has a link, so there is
        // something to show in each.
        const std::string files = c.files.empty() ? c.link : c.files.front();
        if (c.text == nullptr) {
            EXPECT_NE(read.status, noErr) << files;
            continue;
        }
        ASSERT_EQ(read.status, noErr) << files;
        EXPECT_EQ(UTF8(read.text.Get()), c.text) << files;
    }
    fs::remove_all(folder);
    fs::remove(outside);
}

// Another program's package names each attached file in a group of its own, opened by a word of its own, and puts a
// character for the file beside that group: the file becomes an attachment, and the character goes. A name that is
// no file of the package stays text; text that merely looks like such a group is kept whole.
TEST(RichTextBundle, AGroupOfAnotherProgramThatNamesAFileOfItsPackageReadsAsThatAttachment)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("foreign-" + std::to_string(getpid()) + ".rtfd");
    const struct {
        const char* body;
        const char* text;
        const char* attached;
    } cases[] = {
        { "{{\\otherpicture picture.png \\width2400 \\height2400\n}\\'ac}",
            "A\xEF\xBF\xBC"
            "B",
            "picture.png" },
        { "{{\\otherpicture Pasted Picture.png \\width20}\xAC}",
            "A\xEF\xBF\xBC"
            "B",
            "Pasted Picture.png" },
        { "{{\\otherpicture Gr\\'fc\\u223?e.png}\\uc0\\u8203 }",
            "A\xEF\xBF\xBC"
            "B",
            "Gr\xC3\xBC\xC3\x9F"
            "e.png" },
        { "{{\\otherpicture gone.png \\width2400}\\'ac}", "Agone.png B", nullptr },
        { "{{\\otherpicture ../outside.png \\width1}\\'ac}", "A../outside.png B", nullptr },
        { "{{\\otherpicture TXT.rtf \\width1}\\'ac}", "ATXT.rtf B", nullptr },
        { "{\\b H{\\sub 2}O} {{\\super 2}x}{{\\lang1031 Hallo \\b Welt}!}", "AH2O 2xHallo Welt!B", nullptr },
    };
    // In the three cases where the name stays as text, it is gone.png, which is missing, a path
    // out of the package, or TXT.rtf, which is the rich text itself. The character beside the
    // group goes there as well. The last case nests ordinary groups for subscript, superscript and
    // language, and all their words must survive.
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directory(folder);
        // TXT.rtf is the only rich-text file, so it is read although it is not called text.rtf.
        // The code page 1252 in its header gives \'ac, \'fc and the raw byte \xAC their meaning.
        std::ofstream(folder / "TXT.rtf")
            << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Sans;}\\f0 A" << c.body << "B}";
        // The three files are there in each case, so an attachment depends only on what the body
        // names. Each file's content holds its own name, which ties the data of a run to the right
        // file.
        for (const char* name : { "picture.png", "Pasted Picture.png",
                 "Gr\xC3\xBC\xC3\x9F"
                 "e.png" })
            std::ofstream(folder / name) << "bytes of " << name;
        const Read read = ReadDocument(folder);
        ASSERT_EQ(read.status, noErr) << c.body;
        EXPECT_EQ(UTF8(read.text.Get()), c.text) << c.body;
        KyArrayRef runs = read.runs.Get();
        std::vector<std::string> attached;
        // Goes through all the runs and not just the expected one, so that an attachment too many
        // is noticed as well as a missing one.
        for (KyIndex index = 0; index < KyArrayGetCount(runs); ++index) {
            KyStringRef name = nullptr;
            if (!GetRTFRunAttachmentFileName(RunAt(runs, index), &name))
                continue;
            attached.push_back(UTF8(name));
            const auto* data = static_cast<KyDataRef>(KyDictionaryGetValue(RunAt(runs, index), name));
            ASSERT_NE(data, nullptr) << c.body;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), size_t(KyDataGetLength(data))),
                "bytes of " + attached.back());
        }
        // Comparing whole lists checks the names and their number at once: exactly one name where
        // a file is expected, and none where the group stays text.
        EXPECT_EQ(
            attached, c.attached != nullptr ? std::vector<std::string> { c.attached } : std::vector<std::string> {})
            << c.body;
    }
    fs::remove_all(folder);
}

// Each key and value of what is read is made apart, and memory may run short for any of them: the read then fails
// and hands out nothing, rather than a document that has lost a style, an attachment or its information.
TEST(RichTextBundle, AReadThatMemoryRunsShortForHandsOutAllOfTheDocumentOrNothing)
{
    // The text is chosen for the many things it makes the reader store: two fonts' worth of
    // traits, colours before and behind the text, an underline, two tab stops and the \px words.
    // The more values there are, the more places the sweep can make fail.
    const Read styled = ReadRTF("{\\rtf1{\\fonttbl{\\f0\\fnil Serif-Bold;}}{\\colortbl;\\red0\\green0\\blue255;}"
                                "\\f0\\fs30\\tx720\\tx1440\\pxkern500\\pxlig0 Tabbed\\tab \\b\\cf1\\cb1\\ul blue}");
    ASSERT_EQ(styled.status, noErr);
    const auto text = Adopted(
        KyStringCreateWithCString(nullptr, (UTF8(styled.text.Get()) + "\xEF\xBF\xBC").c_str(), kKyStringEncodingUTF8));
    const auto runs = Adopted(KyArrayCreateMutableCopy(nullptr, 0, styled.runs.Get()));
    const auto attachment = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // "Tabbed", a tab and "blue" make 11 characters, so the object character is at 11.
    SetRTFRunLocation(attachment.Get(), static_cast<UInt32>(KyStringGetLength(text.Get()) - 1));
    SetRTFRunLength(attachment.Get(), 1);
    SetRTFRunAttachmentFileName(attachment.Get(), KYSTR("sound.aiff"));
    SetRTFRunAttachmentData(attachment.Get(), DataOf("sound bytes").Get());
    KyArrayAppendValue(runs.Get(), attachment.Get());
    const auto information = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    KyDictionarySetValue(information.Get(), kRUVDocumentAttributeTitleKey, KYSTR("Short"));
    KyDictionarySetValue(information.Get(), kRUVDocumentAttributeAuthorKey, KYSTR("Someone"));
    KyDataRef flattened = nullptr;
    ASSERT_EQ(CallFlattenRTFDoc(text.Get(), runs.Get(), information.Get(), &flattened), noErr);
    const auto owned = Adopted(flattened);
    const std::string bytes(
        reinterpret_cast<const char*>(KyDataGetBytePtr(flattened)), static_cast<size_t>(KyDataGetLength(flattened)));
    // This read with memory to spare is the measure for each read in the sweep.
    const Read whole = ReadRTF(bytes, true);
    ASSERT_EQ(whole.status, noErr);
    // These checks make sure that the measure holds three runs, tab stops and both attributes.
    // Otherwise the sweep could pass by comparing documents that are both poorer than intended.
    ASSERT_EQ(KyArrayGetCount(whole.runs.Get()), 3);
    ASSERT_NE(KyDictionaryGetValue(RunAt(whole.runs.Get(), 1), KYSTR("TabStops")), nullptr);
    ASSERT_EQ(KyDictionaryGetCount(whole.attributes.Get()), 2);

    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "reading flattened rich text", 5000,
        [&](FailingRun& inRun) {
            Read read;
            KyStringRef readText = nullptr;
            KyArrayRef readRuns = nullptr;
            KyDictionaryRef readAttributes = nullptr;
            // Only the read itself is inside During. The adopting and the checks, which need
            // memory of their own, stay outside it.
            read.status =
                inRun.During([&] { return CallReadRTFDData(owned.Get(), &readText, &readRuns, &readAttributes); });
            read.text = Adopted(readText);
            read.runs = Adopted(readRuns);
            read.attributes = Adopted(readAttributes);
            // A failed read must leave all three outputs null, not just the text, so a caller
            // never has half a document to release or use.
            if (read.status != noErr) {
                EXPECT_EQ(read.text.Get(), nullptr) << inRun.Allowed();
                EXPECT_EQ(read.runs.Get(), nullptr) << inRun.Allowed();
                EXPECT_EQ(read.attributes.Get(), nullptr) << inRun.Allowed();
                return;
            }
            // A read that reports success must equal the full one in text, runs and attributes. A
            // style that was dropped in silence would show here, though the status said noErr.
            EXPECT_TRUE(KyEqual(read.text.Get(), whole.text.Get())) << inRun.Allowed();
            EXPECT_TRUE(KyEqual(read.runs.Get(), whole.runs.Get())) << inRun.Allowed();
            EXPECT_TRUE(KyEqual(read.attributes.Get(), whole.attributes.Get())) << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// Writing and reading a file or a package needs memory for its paths, its streams and its text: a call that runs short
// of it answers memFullErr, not a failure of the disk or of the rich text, and a read that fails hands out nothing.
TEST(RichTextBundle, AFileOrPackageThatMemoryRunsShortForAnswersTheShortage)
{
    namespace fs = std::filesystem;
    const auto text = Adopted(KyStringCreateWithCString(nullptr, "short x\xEF\xBF\xBC", kKyStringEncodingUTF8));
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const auto attachment = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // "short x" takes the offsets 0 to 6, so the object character is at 7. The text before it has
    // no run of its own.
    SetRTFRunLocation(attachment.Get(), 7);
    SetRTFRunLength(attachment.Get(), 1);
    SetRTFRunAttachmentFileName(attachment.Get(), KYSTR("picture.png"));
    SetRTFRunAttachmentData(attachment.Get(), DataOf("png").Get());
    KyArrayAppendValue(runs.Get(), attachment.Get());
    FailingAllocations::LoadTheUnwinder();
    // The extension decides the form: .rtf for a single file and .rtfd for a package, whose URL is
    // marked as a folder below.
    for (const char* extension : { ".rtf", ".rtfd" }) {
        SCOPED_TRACE(extension);
        const fs::path path = fs::temp_directory_path() / ("short-" + std::to_string(getpid()) + extension);
        const auto url =
            Adopted(KyURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                KyIndex(path.native().size()), std::string(extension) == ".rtfd"));
        // The bundle's entry points are found while memory lasts.
        ASSERT_EQ(CallWriteRTFDoc(url.Get(), text.Get(), runs.Get(), nullptr), noErr);
        ASSERT_EQ(ReadDocument(path).status, noErr);
        SweepFailingAllocations(
            "writing a rich-text document", 2000,
            [&](FailingRun& inRun) {
                const OSStatus status =
                    inRun.During([&] { return CallWriteRTFDoc(url.Get(), text.Get(), runs.Get(), nullptr); });
                // How the call ends depends on which allocation failed, so success is allowed too.
                // Any other status would blame the disk or the text for a lack of memory.
                EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
        // A write that was cut short in the sweep may have left the document incomplete. It is
        // written afresh so that each failure in the next sweep comes from reading.
        ASSERT_EQ(CallWriteRTFDoc(url.Get(), text.Get(), runs.Get(), nullptr), noErr);
        SweepFailingAllocations(
            "reading a rich-text document", 2000,
            [&](FailingRun& inRun) {
                KyStringRef readText = nullptr;
                KyArrayRef readRuns = nullptr;
                KyDictionaryRef readAttributes = nullptr;
                const OSStatus status =
                    inRun.During([&] { return CallReadRTFDoc(url.Get(), &readText, &readRuns, &readAttributes); });
                // Adopted before the checks, so that what a successful read handed out is released
                // after each run.
                const auto ownedText = Adopted(readText);
                const auto ownedRuns = Adopted(readRuns);
                const auto ownedAttributes = Adopted(readAttributes);
                EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
                if (status != noErr) {
                    EXPECT_EQ(readText, nullptr) << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
        fs::remove_all(path);
    }
}

TEST(RichTextBundle, RefusesWhatIsNotRichTextOrBreaksItsRules)
{
    // Three hundred groups opened inside each other and not one closed.
    const std::string deep(300, '{');
    // The first has no rich-text opening, the second stops in the middle of a \' escape, the third
    // nests too deep and ends there, and the fourth closes a group before it opens one. The plain
    // strings are wrapped in std::string because the braced list must have a single element type.
    for (const std::string& bytes :
        { std::string("plain text"), std::string("{\\rtf1 \\'4"), "{\\rtf1" + deep, std::string("}{\\rtf1 x}") }) {
        const Read read = ReadRTF(bytes);
        EXPECT_NE(read.status, noErr) << bytes;
        EXPECT_EQ(read.text.Get(), nullptr);
    }
    // Flattened blocks whose counts or sizes pass their end.
    const std::string header("PXRD\x00\x01", 6);
    // The first block counts two entries and ends after the name of one. The second gives its one
    // entry a size of 0x7FFFFFFF bytes with nothing behind it. The third has counts and sizes that
    // fit, but its entry is named "..".
    for (const std::string& bytes : { header + std::string("\x00\x02", 2) + std::string("\x00\x08text.rtf", 10),
             header + std::string("\x00\x01\x00\x08text.rtf\x7F\xFF\xFF\xFF", 16),
             header + std::string("\x00\x01\x00\x02..\x00\x00\x00\x00", 10) }) {
        const Read read = ReadRTF(bytes, true);
        EXPECT_NE(read.status, noErr);
    }
}

TEST(RichTextBundle, RunDescriptionAccessorsConvertTheirValues)
{
    const auto run = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    UInt32 underline = 0;
    // A run without the key answers false, which differs from an underline that is off.
    EXPECT_FALSE(GetRTFRunUnderline(run.Get(), &underline));
    // The underline works as a mark that is there or not: set with 0, it still reads back as 1.
    ASSERT_TRUE(SetRTFRunUnderline(run.Get(), 0));
    EXPECT_TRUE(GetRTFRunUnderline(run.Get(), &underline));
    EXPECT_EQ(underline, 1u);

    // Fixed has 16 bits of fraction, so 819200 is 12.5 × 65536, a size of 12.5 points. The half
    // point must survive the way in and out.
    ASSERT_TRUE(SetRTFRunPointSize(run.Get(), 819200));
    Fixed size = 0;
    ASSERT_TRUE(GetRTFRunPointSize(run.Get(), &size));
    EXPECT_EQ(size, 819200);

    const double green = 0.5;
    const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &green));
    // Only green is stored, so the getter has one part to convert and two that are missing.
    KyDictionarySetValue(run.Get(), KYSTR("ForegroundColorGreen"), number.Get());
    RGBColor color { 1, 2, 3 };
    ASSERT_TRUE(GetRTFRunForegroundColor(run.Get(), &color));
    EXPECT_EQ(color.red, 1);
    // Half of 65535 is 32767.5, and the fraction is cut off and not rounded up. Red and blue have
    // no key and keep the 1 and 3 that the caller put in.
    EXPECT_EQ(color.green, 32767);
    EXPECT_EQ(color.blue, 3);
    // One part is enough for the foreground getter to answer true, but the background has none at
    // all.
    EXPECT_FALSE(GetRTFRunBackgroundColor(run.Get(), &color));
    // A null run is refused and not touched.
    EXPECT_FALSE(SetRTFRunAlignment(nullptr, 1));

    const auto attributes = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    KyDictionarySetValue(attributes.Get(), kRUVDocumentAttributeAuthorKey, KYSTR("Me"));
    KyDictionarySetValue(attributes.Get(), KYSTR("Other"), KYSTR("dropped"));
    // Only known keys are translated: the author gets its Bz name, and "Other" is dropped.
    const auto translated = Adopted(ConvertToBzDocAttributes(attributes.Get()));
    EXPECT_EQ(KyDictionaryGetCount(translated.Get()), 1);
    EXPECT_NE(KyDictionaryGetValue(translated.Get(), KYSTR("BzAuthorDocumentAttribute")), nullptr);
}

TEST(RichTextBundle, WithoutTheBundleEveryCallFailsAndLeavesItsOutputs)
{
    // The path is shared by all the calls and outlives the test, so it must be put back at the
    // end.
    SetRTFBundlePath("/nonexistent/ZOREFile.bundle");
    // A marker that is never followed, only compared. With null here, an output that was left
    // alone could not be told from one that was cleared.
    KyStringRef text = reinterpret_cast<KyStringRef>(1);
    const auto data = DataOf("{\\rtf1 x}");
    EXPECT_EQ(CallReadRTFData(data.Get(), &text, nullptr, nullptr), kRichTextBundleUnavailableErr);
    EXPECT_EQ(text, reinterpret_cast<KyStringRef>(1));
    // Even with no arguments at all the answer is the missing bundle.
    EXPECT_EQ(CallWriteRTFDoc(nullptr, nullptr, nullptr, nullptr), kRichTextBundleUnavailableErr);
    KyDataRef flattened = nullptr;
    EXPECT_EQ(CallFlattenRTFDoc(KYSTR("x"), nullptr, nullptr, &flattened), kRichTextBundleUnavailableErr);
    // Null brings back the usual bundle. The read after it proves that the failures above do not
    // stick, and that a caller may pass null for outputs it does not want.
    SetRTFBundlePath(nullptr);
    EXPECT_EQ(CallReadRTFData(data.Get(), nullptr, nullptr, nullptr), noErr);
}

TEST(RichTextBundle, ABundleWhoseCodeDidNotLoadIsNotLookedForAgainAndItsCallsFailAtTheirEntries)
{
    // The folder exists and has a bundle's name but holds no code, so it can be found but not
    // loaded.
    const auto folder = std::filesystem::path(testing::TempDir()) / "Codeless.bundle";
    std::filesystem::create_directories(folder);
    SetRTFBundlePath(folder.c_str());
    const auto data = DataOf("{\\rtf1 x}");
    // The same call is made twice, and the order of the texts matters: the first call reports the
    // failed load, while the second skips loading and reports the entry point it cannot find.
    for (const std::string expected : { "Plexa: LoadRTFBundle()", "Plexa: entry point" }) {
        SCOPED_TRACE(expected);
        // A new log for each pass, so that the single report counted below belongs to this call.
        const ReportLog log;
        EXPECT_EQ(CallReadRTFData(data.Get(), nullptr, nullptr, nullptr), kRichTextBundleUnavailableErr);
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_EQ(log.Reports()[0].text, expected);
        EXPECT_EQ(log.Reports()[0].label, "CallReadRTFData_Err");
    }
    // Puts the usual bundle back for the tests that run after this one in the same process.
    SetRTFBundlePath(nullptr);
}

}
