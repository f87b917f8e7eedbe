// The text object's readers fed what no writer makes: long paragraphs, large documents and broken data. Each answers
// an error or the sound result, in time and memory that grow no faster than the input.

#include "TextObjectFixture.h"

#include "Dozazirudu/IO/FileSuites.h"
#include "Support/ByteStream.h"
#include "Support/Footprint.h"
#include "Support/FreshProcess.h"
#include "Support/Growth.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/TestFolder.h"
#include "Support/Timing.h"

#include <Platform/KyURL.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPictures.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/TextDocumentKeys.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

/// Runs of each timed work, which takes up to a second.
constexpr int kLongRuns = 3;

using HostileInputFixture = TextObjectFixtureBase;

/// A text of one paragraph whose direction changes at every other character.
std::u16string MarkedParagraph(size_t inPairs)
{
    constexpr char16_t kRightToLeftMark = 0x200F;
    std::u16string text;
    text.reserve(inPairs * 2);
    for (size_t pair = 0; pair < inPairs; ++pair)
        text.append({ kRightToLeftMark, u'a' });
    return text;
}

/// A text of paragraphs of words, as a writer makes them: one character in seven a space, one paragraph in every
/// five hundred characters.
std::string Prose(size_t inCharacters)
{
    constexpr size_t kParagraph = 500, kWord = 7;
    std::string text;
    text.reserve(inCharacters);
    for (size_t index = 0; index < inCharacters; ++index)
        text += index % kParagraph == kParagraph - 1 ? '\r' : index % kWord == kWord - 1 ? ' ' : char('a' + index % 26);
    return text;
}

/// Options that name the document type of data to read.
Ref<KyDictionaryRef> DocumentOptions(KyStringRef inType)
{
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { inType };
    return Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
}

/// Puts flavours on the clipboard as another application's copy.
void OfferOnClipboard(const std::vector<std::pair<OSType, std::vector<UInt8>>>& inFlavors)
{
    PasteboardRef clipboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &clipboard), noErr);
    PasteboardClear(clipboard);
    for (const auto& [flavor, bytes] : inFlavors) {
        const auto identifier = Adopted(MapTypeToFileTypeString(flavor));
        const auto data = Adopted(KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size())));
        PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), identifier.Get(), data.Get(), 0);
    }
    KyRelease(clipboard);
}

/// The 29 bytes of a PNG signature and header that claim an image of 2^31 - 1 by 2^31 - 1 pixels.
std::vector<UInt8> HugePNGHeader()
{
    constexpr UInt32 kHeaderLength = 13, kLargestSide = 0x7FFFFFFF;
    constexpr UInt8 kEightBits = 8, kRGBA = 6;
    BigEndianWriter writer;
    writer.WriteBytes("\x89PNG\r\n\x1A\n", 8).Write<UInt32>(kHeaderLength).WriteBytes("IHDR", 4);
    writer.Write<UInt32>(kLargestSide).Write<UInt32>(kLargestSide).Write<UInt8>(kEightBits).Write<UInt8>(kRGBA);
    writer.WriteZeros(3);
    return writer.Take();
}

/// The bytes of a small picture drawn here, which an object takes as an image.
std::vector<UInt8> DrawnPicture()
{
    constexpr Rect kFrame { 0, 0, 20, 30 };
    const PicHandle picture = OpenPicture(&kFrame);
    PaintRect(&kFrame);
    ClosePicture();
    const auto* bytes = reinterpret_cast<const UInt8*>(*picture);
    std::vector<UInt8> drawn(bytes, bytes + GetHandleSize(reinterpret_cast<Handle>(picture)));
    KillPicture(picture);
    return drawn;
}

}

TEST_F(HostileInputFixture, DataThatIsNoImageSoundOrMovieIsRefusedAndTheTextKept)
{
    constexpr size_t kRandomBytes = 2000;
    std::mt19937 random(38);
    std::vector<UInt8> noise(kRandomBytes);
    std::ranges::generate(noise, [&] { return static_cast<UInt8>(random()); });
    const struct {
        OSType type;
        std::vector<UInt8> bytes;
    } cases[] = {
        { 'PICT', noise },
        { 'PNGf', HugePNGHeader() },
    };
    ASSERT_EQ(Set(u"kept"), noErr);
    for (const auto& c : cases) {
        EXPECT_NE(RUVSetData(fObject, c.type, c.bytes.data(), c.bytes.size(), 0, kRUVEndOffset), noErr)
            << FourCharText(c.type).chars << ", " << c.bytes.size() << " bytes";
        EXPECT_EQ(Text(), u"kept") << FourCharText(c.type).chars << ", " << c.bytes.size() << " bytes";
    }

    const std::string path = TestFolder() + "/huge.png";
    const std::vector<UInt8> huge = HugePNGHeader();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), huge.size());
    const auto url = Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(path), kKyURLPOSIXPathStyle, false));
    EXPECT_NE(RUVSetDataFromKyURLRef(fObject, url, 0, kRUVEndOffset), noErr);
    EXPECT_EQ(Text(), u"kept");

    const std::vector<UInt8> picture = DrawnPicture();
    EXPECT_EQ(RUVSetData(fObject, 'PICT', picture.data(), picture.size(), 0, kRUVEndOffset), noErr)
        << "a picture is still taken";
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), noErr);
    EXPECT_EQ(std::vector<UInt8>(*data, *data + GetHandleSize(data)), picture) << "the object holds the picture alone";
    DisposeHandle(data);
}

TEST_F(HostileInputFixture, PastedStylesThatNameFontsThatDoNotExistKeepTheirTextAtOnce)
{
    constexpr SInt16 kLowest = -32768, kHighest = 32767, kNoSuchFamily = 9999;
    constexpr size_t kLength = 1260;
    const std::string text(kLength, 'x');
    const struct {
        SInt16 first, second;
    } cases[] = {
        { kLowest, kLowest },
        { kHighest, kLowest },
        { kLowest, kHighest },
        { kNoSuchFamily, kApplicationFontFamily },
    };
    for (const auto& c : cases) {
        ScrpSTElement first = DefaultStyleEntry(), second = first, third = first;
        first.scrpFont = c.first;
        second.scrpFont = c.second;
        second.scrpStartChar = kLength / 3;
        third.scrpStartChar = 2 * kLength / 3;
        // Three entries: the 62 bytes of the style scrap that once cost gigabytes.
        const std::vector<UInt8> styles = StoreStyleScrap({ first, second, third });
        ASSERT_EQ(styles.size(), 62u);
        OfferOnClipboard({ { 'TEXT', { text.begin(), text.end() } }, { 'styl', styles } });
        ASSERT_EQ(Set(u""), noErr);
        EXPECT_EQ(RUVPaste(fObject), noErr) << c.first << ", " << c.second;
        EXPECT_EQ(Text(), std::u16string(kLength, u'x')) << c.first << ", " << c.second;
    }
}

TEST_F(HostileInputFixture, ClassicTextOfOneLongParagraphCostsAtMostABoundedMultipleOfItsBytes)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "peak memory cannot be measured here";
    // In a process of its own, so that no block freed before can hide the peak.
    if (RanInFreshProcess())
        return;
    constexpr size_t kBytes = 500'000;
    // The paragraph keeps the analysis of a few stretches of itself, not of each character; no line keeps a cell for
    // each of its characters unless something asks for it.
    constexpr double kMostBytesPerByte = 80;
    std::string text;
    for (size_t index = 0; text.size() < kBytes; ++index)
        text += index % 7 == 6 ? ' ' : char('a' + index % 26);
    const size_t peak =
        PeakBytesOf([&] { ASSERT_EQ(RUVSetData(fObject, 'TEXT', text.data(), text.size(), 0, kRUVEndOffset), noErr); });
    EXPECT_LT(double(peak), kMostBytesPerByte * double(kBytes)) << peak << " bytes at the peak for " << kBytes;
    RecordProperty("bytes at the peak for each byte read", std::to_string(double(peak) / kBytes));
}

TEST_F(HostileInputFixture, TextOfLineBreaksTakesAtItsPeakAFewBytesForEachParagraph)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "peak memory cannot be measured here";
    // In a process of its own, so that no block freed before can hide the peak.
    if (RanInFreshProcess())
        return;
    // A paragraph that was never laid out keeps its characters, its place in the paragraph table and its line; the
    // classic text is translated once on its way in.
    constexpr size_t kParagraphs = 200'000;
    const std::string classic(kParagraphs, '\r');
    const std::u16string unicode(kParagraphs, u'\r');
    const struct {
        const char* name;
        OSType type;
        const void* bytes;
        size_t size;
        double mostBytesEach;
    } cases[] = {
        { "Unicode text", 'utxt', unicode.data(), unicode.size() * sizeof(char16_t), 16 },
        { "plain text", 'TEXT', classic.data(), classic.size(), 18 },
    };
    for (const auto& c : cases) {
        MakeObject();
        const size_t peak =
            PeakBytesOf([&] { ASSERT_EQ(RUVSetData(fObject, c.type, c.bytes, c.size, 0, kRUVEndOffset), noErr); });
        ASSERT_EQ(RUVDataSize(fObject), kParagraphs * sizeof(UniChar));
        EXPECT_LT(double(peak) / kParagraphs, c.mostBytesEach) << c.name;
        RecordProperty(
            std::string(c.name) + " bytes at the peak for each paragraph", std::to_string(double(peak) / kParagraphs));
    }
}

TEST_F(HostileInputFixture, AParagraphOfManyDirectionRunsIsSetInTimeLinearInItsLength)
{
    constexpr size_t kPairs = 5'000;
    const std::u16string small = MarkedParagraph(kPairs), large = MarkedParagraph(kPairs * kTenTimes);
    // Each run sets its text and empties the object again, so that neither pays for the other's layout.
    const auto set = [this](const std::u16string& inText) {
        return [this, &inText] {
            ASSERT_EQ(Set(inText), noErr);
            ASSERT_EQ(Set(u""), noErr);
        };
    };
    const auto [smallSeconds, largeSeconds] = QuickestInTurns<kLongRuns>(set(small), set(large));
    EXPECT_LT(largeSeconds, kMostGrowth * smallSeconds) << largeSeconds << " s against " << smallSeconds << " s";
}

TEST_F(HostileInputFixture, AnOwnDocumentWithABrokenRunTableOrEndMarkIsRefusedAndTheObjectKept)
{
    const std::u16string text = u"a document of the own format";
    ASSERT_EQ(Set(text), noErr);
    KyDataRef own = nullptr;
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &own), noErr);
    const std::vector<UInt8> document(KyDataGetBytePtr(own), KyDataGetBytePtr(own) + KyDataGetLength(own));
    KyRelease(own);
    const std::u16string kept = u"kept as it was";
    const auto runs = std::ranges::search(document, std::string_view("runs")).begin() - document.begin();
    const size_t firstRunLength = runs + 8;
    const struct {
        const char* what;
        size_t at;
        UInt32 word;
    } cases[] = {
        { "largest run", firstRunLength, 0x7FFFFFFF },
        { "negative run", firstRunLength, 0x80000000 },
        { "empty run", firstRunLength, 0 },
        { "run of -1", firstRunLength, 0xFFFFFFFF },
        { "negative end mark", 0, UInt32(-100) },
    };
    const auto options = DocumentOptions(kRUVZOREDocumentType);
    for (const auto& c : cases) {
        std::vector<UInt8> broken = document;
        for (int byte = 0; byte < 4; ++byte)
            broken[c.at + byte] = static_cast<UInt8>(c.word >> (24 - 8 * byte));
        const auto data = Adopted(KyDataCreate(nullptr, broken.data(), static_cast<KyIndex>(broken.size())));
        ASSERT_EQ(Set(kept), noErr);
        EXPECT_NE(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, data, nullptr), noErr) << c.what;
        EXPECT_EQ(Text(), kept) << c.what;
    }

    // A chunk of a kind that the reader does not know is passed over: the text comes with the default run.
    std::vector<UInt8> unknown = document;
    unknown[runs + 2] = 'X';
    const auto data = Adopted(KyDataCreate(nullptr, unknown.data(), static_cast<KyIndex>(unknown.size())));
    EXPECT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, data, nullptr), noErr);
    EXPECT_EQ(Text(), text);

    // A document of text and paragraph formats without any runs is read with the default run, into an empty object
    // as over a text, and every range of it can be had again.
    constexpr size_t kChunkHeader = 8;
    const auto wordAt = [&](size_t inAt) { return BigEndianReader(&document[inAt], sizeof(UInt32)).Read<UInt32>(); };
    const size_t runsChunk = kChunkHeader + wordAt(runs + sizeof(UInt32));
    std::vector<UInt8> withoutRuns(document.begin(), document.begin() + runs);
    withoutRuns.insert(withoutRuns.end(), document.begin() + runs + runsChunk, document.end());
    const auto sizeWord = BigEndianWriter().Write<UInt32>(UInt32(wordAt(0) - runsChunk)).Take();
    std::ranges::copy(sizeWord, withoutRuns.begin());
    ASSERT_NE(std::ranges::search(withoutRuns, std::string_view("rlrs")).begin(), withoutRuns.end());
    const auto noRuns = Adopted(KyDataCreate(nullptr, withoutRuns.data(), static_cast<KyIndex>(withoutRuns.size())));
    for (const bool fresh : { true, false }) {
        if (fresh)
            MakeObject();
        else
            ASSERT_EQ(Set(kept), noErr);
        EXPECT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, noRuns, nullptr), noErr) << fresh;
        EXPECT_EQ(Text(), text) << fresh;
        Handle part = nullptr;
        EXPECT_EQ(RUVGetData(fObject, 2, 10, &part), noErr) << fresh;
        EXPECT_EQ(part != nullptr ? GetHandleSize(part) : 0, 8 * Size(sizeof(char16_t))) << fresh;
        DisposeHandle(part);
        ItemCount count = 0;
        EXPECT_EQ(RUVCountRunsInRange(fObject, 0, kRUVEndOffset, &count), noErr) << fresh;
        EXPECT_EQ(count, 1u) << fresh;
    }
}

TEST_F(HostileInputFixture, EachReaderTakesTimeAndMemoryThatGrowNoFasterThanItsInput)
{
    constexpr size_t kCharacters = 20'000;
    const auto utf16 = [](const std::string& inText) { return std::u16string(inText.begin(), inText.end()); };
    const auto bytesOf = [](const auto& inText) {
        const auto* bytes = reinterpret_cast<const UInt8*>(inText.data());
        return std::vector<UInt8>(bytes, bytes + inText.size() * sizeof(inText[0]));
    };
    const auto plain = [&](const std::string& inText) { return bytesOf(inText); };
    const auto richText = [&](const std::string& inText) {
        std::string document = "{\\rtf1\\ansi ";
        for (const char character : inText)
            document += character == '\r' ? std::string("\\par ") : std::string(1, character);
        return bytesOf(document + "}");
    };
    const auto ownDocument = [&](const std::string& inText) {
        EXPECT_EQ(Set(utf16(inText)), noErr);
        KyDataRef own = nullptr;
        EXPECT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &own), noErr);
        std::vector<UInt8> document(KyDataGetBytePtr(own), KyDataGetBytePtr(own) + KyDataGetLength(own));
        KyRelease(own);
        EXPECT_EQ(Set(u""), noErr);
        return document;
    };

    const auto setData = [this](OSType inType) {
        return [this, inType](const std::vector<UInt8>& inBytes) {
            ASSERT_EQ(RUVSetData(fObject, inType, inBytes.data(), inBytes.size(), 0, kRUVEndOffset), noErr);
        };
    };
    const auto readDocument = [this](KyStringRef inType) {
        return [this, inType](const std::vector<UInt8>& inBytes) {
            const auto data = Adopted(KyDataCreate(nullptr, inBytes.data(), static_cast<KyIndex>(inBytes.size())));
            ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, DocumentOptions(inType), data, nullptr), noErr);
        };
    };
    // Plain text with a style entry every few characters, as another application copies it.
    const auto pasteWithStyles = [this](const std::vector<UInt8>& inBytes) {
        constexpr size_t kStyleRun = 50;
        constexpr SInt16 kSizes[] = { 9, 10 };
        std::vector<ScrpSTElement> entries;
        for (size_t start = 0; start < inBytes.size(); start += kStyleRun) {
            ScrpSTElement& entry = entries.emplace_back(DefaultStyleEntry());
            entry.scrpStartChar = SInt32(start);
            entry.scrpSize = kSizes[start / kStyleRun % 2];
        }
        OfferOnClipboard({ { 'TEXT', inBytes }, { 'styl', StoreStyleScrap(entries) } });
        ASSERT_EQ(RUVPaste(fObject), noErr);
        OfferOnClipboard({});
    };
    using Bytes = std::vector<UInt8>;
    const struct {
        const char* reader;
        std::function<Bytes(const std::string&)> input;
        std::function<void(const Bytes&)> read;
    } readers[] = {
        { "plain text", plain, setData('TEXT') },
        { "Unicode text", [&](const std::string& inText) { return bytesOf(utf16(inText)); }, setData('utxt') },
        { "rich text", richText, readDocument(kRUVRTFDocumentType) },
        { "own format", ownDocument, readDocument(kRUVZOREDocumentType) },
        { "paste with styles", plain, pasteWithStyles },
    };
    const std::string smallText = Prose(kCharacters), largeText = Prose(kCharacters * kTenTimes);
    for (const auto& reader : readers) {
        // Each run reads into a new object, so that none keeps room that an earlier run made.
        const auto work = [&](const Bytes& inBytes, size_t inLength) {
            return [&, inLength] {
                MakeObject();
                reader.read(inBytes);
                ASSERT_EQ(Text().size(), inLength) << reader.reader;
                MakeObject();
            };
        };
        const Bytes small = reader.input(smallText), large = reader.input(largeText);
        ExpectLinearGrowth(
            GrowthOf<kLongRuns>(work(small, smallText.size()), work(large, largeText.size())), reader.reader);
    }
}

/// The readers of one long paragraph, each a test of its own: together they would take minutes where the machine is
/// slow.
constexpr const char* kLongParagraphReaders[] = { "PlainText", "UnicodeText", "RichText", "OwnFormat",
    "RightToLeftText", "WordsAndFractions" };

struct LongParagraphFixture : HostileInputFixture, ::testing::WithParamInterface<size_t> { };

INSTANTIATE_TEST_SUITE_P(Readers, LongParagraphFixture, ::testing::Range(size_t(0), std::size(kLongParagraphReaders)),
    [](const auto& inInfo) { return std::string(kLongParagraphReaders[inInfo.param]); });

TEST_P(LongParagraphFixture, OneLongParagraphCostsAtMostFiveTimesItsBytesAndTimeLinearInThem)
{
    // In a process of its own, so that no block freed before can hide the peak.
    if (RanInFreshProcess())
        return;
    constexpr size_t kSmallBytes = 500'000;
    constexpr double kMostBytesPerByte = 5;
    // What the process keeps whatever the length: the words it has shaped and the stretches of the paragraph that
    // are analysed at once.
    constexpr size_t kAllowance = 4 << 20;
    const auto utf16 = [](const std::string& inText) { return std::u16string(inText.begin(), inText.end()); };
    const auto bytesOf = [](const auto& inText) {
        const auto* bytes = reinterpret_cast<const UInt8*>(inText.data());
        return std::vector<UInt8>(bytes, bytes + inText.size() * sizeof(inText[0]));
    };
    const auto ownDocument = [&](const std::string& inText) {
        EXPECT_EQ(Set(utf16(inText)), noErr);
        KyDataRef own = nullptr;
        EXPECT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', &own), noErr);
        std::vector<UInt8> document(KyDataGetBytePtr(own), KyDataGetBytePtr(own) + KyDataGetLength(own));
        KyRelease(own);
        return document;
    };
    using Bytes = std::vector<UInt8>;
    // The data to read is the caller's, made before the call.
    const auto setData = [this](OSType inType) {
        return [this, inType](const Bytes& inBytes, KyDataRef) {
            ASSERT_EQ(RUVSetData(fObject, inType, inBytes.data(), inBytes.size(), 0, kRUVEndOffset), noErr);
        };
    };
    const auto readDocument = [this](KyStringRef inType) {
        return [this, options = DocumentOptions(inType)](const Bytes&, KyDataRef inData) {
            ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, inData, nullptr), noErr);
        };
    };
    // Words of Hebrew letters, set right to left.
    const auto hebrew = [&](const std::string& inText) {
        constexpr char16_t kAlef = 0x05D0;
        std::u16string text;
        text.reserve(inText.size());
        for (const char character : inText)
            text += character >= 'a' && character <= 'z' ? char16_t(kAlef + character - 'a') : char16_t(character);
        return bytesOf(text);
    };
    const auto setRightToLeft = [this](const Bytes& inBytes, KyDataRef) {
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = kRUVRightToLeft;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        ASSERT_EQ(RUVSetData(fObject, 'utxt', inBytes.data(), inBytes.size(), 0, kRUVEndOffset), noErr);
    };
    // Words with a fraction after every few, whose digits are shaped across the fraction slash.
    const auto fractions = [&](const std::string& inText) {
        constexpr size_t kWordsPerFraction = 5;
        std::u16string text;
        text.reserve(inText.size());
        size_t words = 0;
        for (const char character : inText) {
            text += char16_t(character);
            if (character == ' ' && ++words % kWordsPerFraction == 0)
                text += u"12\u204425 ";
        }
        return bytesOf(text);
    };
    const struct {
        const char* reader;
        size_t bytesPerCharacter;
        std::function<Bytes(const std::string&)> input;
        std::function<void(const Bytes&, KyDataRef)> read;
    } readers[] = {
        { "plain text", 1, bytesOf, setData('TEXT') },
        { "Unicode text", 2, [&](const std::string& inText) { return bytesOf(utf16(inText)); }, setData('utxt') },
        { "rich text", 1, [&](const std::string& inText) { return bytesOf("{\\rtf1\\ansi " + inText + "}"); },
            readDocument(kRUVRTFDocumentType) },
        { "own format", 2, ownDocument, readDocument(kRUVZOREDocumentType) },
        { "right-to-left text", 2, hebrew, setRightToLeft },
        { "words and fractions", 2, fractions, setData('utxt') },
    };
    static_assert(std::extent_v<decltype(readers)> == std::size(kLongParagraphReaders));
    const auto& reader = readers[GetParam()];
    // One paragraph of words: no line ends at all.
    const auto input = [&](size_t inBytes) {
        std::string text = Prose(inBytes / reader.bytesPerCharacter);
        std::ranges::replace(text, '\r', ' ');
        MakeObject();
        const Bytes bytes = reader.input(text);
        return std::pair(bytes, Adopted(KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size()))));
    };
    const auto [small, smallData] = input(kSmallBytes);
    const auto [large, largeData] = input(kSmallBytes * kTenTimes);
    size_t peak = 0;
    const auto readSmallTenTimes = [&] {
        for (size_t time = 0; time < kTenTimes; ++time) {
            MakeObject();
            reader.read(small, smallData.Get());
        }
    };
    const auto readLarge = [&] {
        MakeObject();
        peak = PeakBytesOf([&] { reader.read(large, largeData.Get()); });
    };
    const auto [smallSeconds, largeSeconds] = QuickestInTurns<1>(readSmallTenTimes, readLarge);
    EXPECT_LT(largeSeconds * double(kTenTimes) / smallSeconds, kMostGrowth)
        << reader.reader << ": " << largeSeconds << " s against ten times " << smallSeconds / kTenTimes << " s";
    if (CanMeasureFootprint()) {
        EXPECT_LT(double(peak), kMostBytesPerByte * double(large.size()) + kAllowance)
            << reader.reader << ": " << peak << " bytes at the peak for " << large.size();
    }
    RecordProperty(std::string(reader.reader) + " bytes at the peak for each byte read",
        std::to_string(double(peak) / double(large.size())));
    MakeObject();
}
