// The clipboard suites: the flavours a copy promises and what they give when asked, the order in which a paste
// prefers the flavours, and rich text taken in from run descriptions.

#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/IO/UnicodeBytes.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Foundation/FailingAllocations.h"
#include "IOSuiteFixture.h"
#include "SampleRuns.h"
#include "Support/Footprint.h"
#include "Support/ReportLog.h"

#include <Plexa/ApplicationEvents.h>
#include <Plexa/Events.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Scrap.h>

#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/TypeIdentifiers.h>

#include "Services/SessionFolder.h"
#include "Support/FreshProcess.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

/// The runs of rich text that one run describes, with numbers for its keys.
Ref<KyMutableArrayRef> OneRunDescribed(std::initializer_list<std::pair<const char*, double>> inValues)
{
    // Each number is adopted and released at the end of its turn of the loop, so the dictionary
    // has to hold a reference of its own; the type callbacks passed here make it do so. The array
    // does the same for the dictionary, which lets the function return the array alone.
    const auto description = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    for (const auto& [key, value] : inValues) {
        const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &value));
        KyDictionarySetValue(description.Get(), _KyStringMakeConstant(key), number.Get());
    }
    auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    KyArrayAppendValue(runs.Get(), description.Get());
    return runs;
}

// The source tables come from IOSuiteFixture: a test fills fChars, fRuns and perhaps fRulers, and
// Output takes them into fScrap. The clipboard lies in between, and the test reaches it through
// fPasteboard. Paste brings the clipboard's contents into fScrap and from there into fTarget and
// fTargetRuns, so a result is read from tables that the source did not fill.
struct ScrapFixture : IOSuiteFixture {
    void SetUp() override
    {
        IOSuiteFixture::SetUp();
        // The test holds a clipboard reference apart from the suite's own. It sees the clipboard
        // as another program would, and has to synchronize before it reads.
        ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &fPasteboard), noErr);
        fScrap.IDozaziruduTEScrap(nullptr, true);
        fTarget.IArray(sizeof(UniChar), 8);
        fTargetRuns.IObjectsRanges(nullptr, 1);
    }
    void TearDown() override
    {
        // Some tests have already freed fScrap by now, to see what it leaves on the clipboard, so
        // Free has to bear a second call.
        fScrap.Free();
        fTargetRuns.Free();
        fTarget.Free();
        KyRelease(fPasteboard);
        IOSuiteFixture::TearDown();
    }
    PasteboardItemID FirstItem() const
    {
        // Items are counted from 1. The identifier stays null if the call fails without writing
        // one.
        PasteboardItemID item = nullptr;
        PasteboardGetItemIdentifier(fPasteboard, 1, &item);
        return item;
    }
    std::vector<OSType> Flavors() const
    {
        PasteboardSynchronize(fPasteboard);
        KyArrayRef flavors = nullptr;
        std::vector<OSType> codes;
        // A clipboard whose flavours cannot be listed gives an empty list, which shows up as a
        // mismatch with the flavours a test expects.
        if (PasteboardCopyItemFlavors(fPasteboard, FirstItem(), &flavors) != noErr)
            return codes;
        // The clipboard's order is kept, because tests compare the order in which flavours were
        // put as well as their presence.
        for (KyIndex index = 0; index < KyArrayGetCount(flavors); ++index)
            codes.push_back(MapFlavorStringToOSType(static_cast<KyStringRef>(KyArrayGetValueAtIndex(flavors, index))));
        KyRelease(flavors);
        return codes;
    }
    RefFor<const OpaqueKyData> DataOf(OSType inFlavor) const
    {
        // Synchronizing brings this reference up to date with what a suite has put since. Asking
        // for the data of a promised flavour is what has it made, so a test that watches reports
        // or memory puts its watch around this call. The result is null when no data comes back.
        PasteboardSynchronize(fPasteboard);
        const auto identifier = Adopted(MapTypeToFileTypeString(inFlavor));
        KyDataRef data = nullptr;
        PasteboardCopyItemFlavorData(fPasteboard, FirstItem(), identifier.Get(), &data);
        return Adopted(data);
    }
    /// Another application's copy.
    void Offer(const std::vector<std::pair<OSType, std::vector<UInt8>>>& inFlavors)
    {
        PasteboardClear(fPasteboard);
        for (const auto& [flavor, bytes] : inFlavors) {
            // 'ut16' is a code of these tests for Unicode text in the external byte order, which
            // is named by its uniform type; other codes go through the general mapping. The
            // constant is retained because Adopted releases what it takes, as it must do with the
            // mapping's new string.
            const auto identifier =
                Adopted(flavor == 'ut16' ? static_cast<KyStringRef>(KyRetain(kUTTypeUTF16ExternalPlainText))
                                         : MapTypeToFileTypeString(flavor));
            const auto data = Adopted(KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size())));
            // One item identifier serves all the flavours, so they are alternatives within a
            // single item. A paste chooses among them instead of meeting several items.
            PasteboardPutItemFlavor(
                fPasteboard, reinterpret_cast<PasteboardItemID>(1), identifier.Get(), data.Get(), 0);
        }
    }
    /// A picture followed by the text "ab".
    void MakePictureAndText()
    {
        const UniChar object = kObjectReplacementChar;
        // ReplaceElements takes the count removed, the count put in, the position and the data:
        // here nothing goes and one character comes in at 0. InsertObjectRange takes the index of
        // the range and the offset at which it ends, so the picture is range 0 up to 1 and the
        // text is range 1 up to 3.
        fChars.ReplaceElements(0, 1, 0, &object);
        fRuns.InsertObjectRange(0, 1, PictureRun::Make(), false);
        const UniChar text[] = { 'a', 'b' };
        fChars.ReplaceElements(0, 2, 1, text);
        fRuns.InsertObjectRange(1, 3, PlainUnicodeRun::Make(), false);
    }
    /// Gives the clipboard suite a stream of the classic encoding that holds the first characters and their runs;
    /// the stream is the caller's, to keep while the suite reads it.
    std::unique_ptr<BytesStream> HoldClassicText(SInt32 inLength)
    {
        // A second suite writes the text, since the classic encoding is chosen when a suite is
        // started. Its stream is copied into bytes before it is freed, and fScrap then reads a new
        // stream over those bytes.
        CDozaziruduIOSuite classic;
        EXPECT_EQ(classic.IDozaziruduIOSuite(false, nullptr, true, 'TEXT', kPermanentEncodingClassic), noErr);
        EXPECT_EQ(classic.Output(0, inLength, &fRuns, nullptr, &fChars, kIOFlagText | kIOFlagRuns), noErr);
        TDataHeader header {};
        // Finding a 'TEXT' chunk shows that the characters really were stored as classic text.
        // With Unicode text in the stream the tests that use it would prove nothing.
        EXPECT_EQ(classic.SearchIOSuiteType('TEXT', &header, true), noErr);
        CStream* stream = classic.GetStream();
        std::vector<UInt8> bytes(static_cast<size_t>(stream->GetSize()));
        // Reading goes on from the current position, so the stream is wound back before its full
        // size is read.
        stream->SetPosition(0);
        EXPECT_EQ(stream->ReadBytes(bytes.data(), stream->GetSize(), true), noErr);
        classic.Free();
        auto held = std::make_unique<BytesStream>(bytes);
        EXPECT_EQ(fScrap.NewIOStream(false, held.get(), true), noErr);
        return held;
    }
    OSStatus Paste()
    {
        UInt8 flags = 0;
        // A failed conversion returns at once: fPasteFlags keeps its earlier value and the target
        // tables are left alone.
        PX_PROPAGATE(fScrap.ConvertFromPublicScrap(&flags));
        // Kept at this point, because Input is handed the same variable for an answer of its own.
        fPasteFlags = flags;
        SInt32 count = 0;
        return fScrap.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr);
    }

    PasteboardRef fPasteboard = nullptr;
    CDozaziruduTEScrap fScrap;
    CArray fTarget;
    CObjectsRanges fTargetRuns;
    UInt8 fPasteFlags = 0;
};

constexpr SInt16 kBoxSide = 20;

/// An object of a fixed size, which gives its layout style its ascent and width.
class BoxRun : public CGraphicsRun {
public:
    static BoxRun* Make()
    {
        auto* run = new BoxRun;
        run->IGraphicsRun(nullptr);
        run->SetDefaults(0, nullptr);
        run->UpdateRunaiBounds();
        return run;
    }
    CAttrObject* CreateNew() const override { return Make(); }
    OSType GetClassId() const override { return 'boxr'; }
    void GetDimensions(SInt16* outHeight, SInt16* outWidth) override
    {
        *outHeight = kBoxSide;
        *outWidth = kBoxSide;
    }
    void DrawInRect(const Rect&) override { }
};

std::vector<UInt8> NativeBytes(const std::u16string& inText)
{
    // The units are copied as they lie in memory, in this machine's byte order: on a little-endian
    // machine u"x" gives 78 00.
    const auto* bytes = reinterpret_cast<const UInt8*>(inText.data());
    return { bytes, bytes + inText.size() * sizeof(char16_t) };
}

std::vector<UInt8> BigEndianBytes(std::u16string_view inText)
{
    // The high byte goes first whatever the machine: u"x" gives 00 78, and the mark U+FEFF gives
    // FE FF.
    std::vector<UInt8> bytes;
    for (const char16_t unit : inText)
        bytes.insert(bytes.end(), { static_cast<UInt8>(unit >> 8), static_cast<UInt8>(unit & 0xFF) });
    return bytes;
}

std::vector<UInt8> ClassicBytes(std::string_view inText)
{
    return { inText.begin(), inText.end() };
}

/// A bundle of rich text in one run and with no attachments, flattened as the clipboard carries it.
std::vector<UInt8> BundleBytes(KyStringRef inText)
{
    const auto description = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // The one run starts at 0 and has the length of the text in UTF-16 units, 6 for "bundle".
    SetRTFRunLocation(description.Get(), 0);
    SetRTFRunLength(description.Get(), static_cast<UInt32>(KyStringGetLength(inText)));
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    KyArrayAppendValue(runs.Get(), description.Get());
    KyDataRef data = nullptr;
    EXPECT_EQ(CallFlattenRTFDoc(inText, runs.Get(), nullptr, &data), noErr);
    // The failure is already recorded by the expectation above. Empty bytes let the test go on
    // without reading through a null reference.
    if (data == nullptr)
        return {};
    // The pointer leads into the data object, so the bytes are copied out before that object is
    // released.
    std::vector<UInt8> bytes(KyDataGetBytePtr(data), KyDataGetBytePtr(data) + KyDataGetLength(data));
    KyRelease(data);
    return bytes;
}

}

// Reads the copy back through the Scrap Manager, which knows flavours by four-character codes,
// instead of through the pasteboard. The flavours are still promises at that point, so asking for
// a size or for data has to have them made here too.
TEST_F(ScrapFixture, AProgramReadingTheScrapFindsEveryTextFlavourThatACopyOffers)
{
    MakeText(u"bold text", { 4, 5 });
    ASSERT_EQ(fScrap.Output(0, 9, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    ScrapRef scrap = nullptr;
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    UInt32 count = 0;
    ASSERT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    std::vector<ScrapFlavorInfo> listed(count);
    ASSERT_EQ(GetScrapFlavorInfoList(scrap, &count, listed.data()), noErr);
    // The engine's own flavour has no four-character tag for other programs; the text flavours all have one.
    std::vector<OSType> types;
    // The list call takes count both in and out, so the loop goes by the number of entries it
    // filled in.
    for (UInt32 index = 0; index < count; ++index)
        types.push_back(listed[index].flavorType);
    std::erase(types, OSType('rozo'));
    EXPECT_EQ(types, (std::vector<OSType> { 'TEXT', 'styl', 'utxt', 'ustl' }));

    // 'TEXT' has one byte for each of the 9 characters and 'utxt' has two, which makes 18. 'styl'
    // begins with a two-byte count and has 20 bytes for each run, so the two runs make 2 + 2 * 20
    // = 42.
    const struct {
        OSType flavor;
        Size size;
    } cases[] = { { 'TEXT', 9 }, { 'utxt', 18 }, { 'styl', 2 + 2 * 20 } };
    for (const auto& c : cases) {
        Size size = 0;
        EXPECT_EQ(GetScrapFlavorSize(scrap, c.flavor, &size), noErr) << std::hex << c.flavor;
        EXPECT_EQ(size, c.size) << std::hex << c.flavor;
    }
    char plain[16] = {};
    // On the way in this is the room in plain, 16 bytes; on the way out it is the number of bytes
    // given, 9. The string is cut by that number, not by a terminator.
    Size size = sizeof plain;
    ASSERT_EQ(GetScrapFlavorData(scrap, 'TEXT', &size, plain), noErr);
    EXPECT_EQ(std::string(plain, static_cast<size_t>(size)), "bold text");
}

TEST_F(ScrapFixture, CopyingTextPromisesItsFlavoursInOrderAndMakesThemOnlyWhenAsked)
{
    MakeText(u"bold text", { 4, 5 });
    ASSERT_EQ(fScrap.Output(0, 9, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'rozo', 'TEXT', 'styl', 'utxt', 'ustl' }));
    EXPECT_EQ(FirstItem(), reinterpret_cast<PasteboardItemID>(static_cast<uintptr_t>(kScrapItemID)));
    PasteboardFlavorFlags flags = 0;
    const auto identifier = Adopted(MapTypeToFileTypeString('utxt'));
    // The flag has to be read before DataOf is called, because asking for the data has the flavour
    // made, and it need not be a promise after that.
    PasteboardGetItemFlavorFlags(fPasteboard, FirstItem(), identifier.Get(), &flags);
    EXPECT_NE(flags & kPasteboardFlavorPromised, 0u);

    const auto text = DataOf('utxt');
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(KyDataGetBytePtr(text.Get())), 9), u"bold text");
    const auto plain = DataOf('TEXT');
    ASSERT_NE(plain.Get(), nullptr);
    EXPECT_EQ(KyDataGetLength(plain.Get()), 9);
    const auto styles = DataOf('styl');
    ASSERT_NE(styles.Get(), nullptr);
    const auto entries =
        ParseStyleScrap(KyDataGetBytePtr(styles.Get()), static_cast<SInt32>(KyDataGetLength(styles.Get())));
    // MakeText gives its runs sizes that go up by one from 10. The second run starts after 4
    // characters, so entry 1 has start 4 and size 11.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].scrpStartChar, 0);
    EXPECT_EQ(entries[1].scrpStartChar, 4);
    EXPECT_EQ(entries[1].scrpSize, 11);

    // The own flavour is a public suite of the text and runs, without rulers.
    const auto own = DataOf('rozo');
    ASSERT_NE(own.Get(), nullptr);
    const std::vector<UInt8> bytes(
        KyDataGetBytePtr(own.Get()), KyDataGetBytePtr(own.Get()) + KyDataGetLength(own.Get()));
    // A separate suite is opened on the flavour's bytes alone, which shows that they can be read
    // without fScrap. What it reads goes into the target tables, and read says which kinds of
    // content it found.
    BytesStream stream(bytes);
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, &stream, true, 0, 0);
    UInt8 read = 0;
    SInt32 count = 0;
    EXPECT_EQ(suite.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &read, &count, nullptr), noErr);
    // Output was asked for everything and given fRulers, so the missing ruler flag comes from the
    // flavour and not from the copy.
    EXPECT_EQ(read, kIOFlagText | kIOFlagRuns);
    EXPECT_EQ(Text(fTarget), u"bold text");
    EXPECT_EQ(fTargetRuns.CountRanges(), 2);
    suite.Free();
}

TEST_F(ScrapFixture, ARunThatGivesTheClassicTextNoBytesGetsNoStyleEntryAndIsReported)
{
    // A family number past the last script's: the classic encoding has nothing for the middle run's text.
    constexpr SInt16 kFontOfNoClassicScript = -0x7000;
    // The runs cover "ab", "-" and "cd" and have sizes 10, 11 and 12, so an entry below can be
    // told by its size.
    MakeText(u"ab-cd", { 2, 1, 2 });
    CAttrObject* middle = fRuns.RangeIndexToObject(1);
    SetAttribute<SInt16>(middle, kAttrFont, kFontOfNoClassicScript);
    ASSERT_EQ(fScrap.Output(0, 5, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    // The log starts after the copy, so the one report counted below comes from making the styles
    // on request.
    const ReportLog reports;
    const auto styles = DataOf('styl');
    ASSERT_NE(styles.Get(), nullptr);
    const auto entries =
        ParseStyleScrap(KyDataGetBytePtr(styles.Get()), static_cast<SInt32>(KyDataGetLength(styles.Get())));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(
        std::make_pair(entries[0].scrpStartChar, entries[0].scrpSize), std::make_pair(SInt32 { 0 }, SInt16 { 10 }));
    // Nothing is written for "-", so the classic text is "abcd" and the third run starts at byte
    // 2, not 3. Size 12 shows that the entry belongs to the third run and that the middle one was
    // left out.
    EXPECT_EQ(
        std::make_pair(entries[1].scrpStartChar, entries[1].scrpSize), std::make_pair(SInt32 { 2 }, SInt16 { 12 }));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: oLength > 0 && aRun != NULL");
}

TEST_F(ScrapFixture, TheTextFlavoursPutAtOnceGiveTheStylesThatTheStyleFlavourGivesAlone)
{
    // A family of the Japanese script: its two characters take two bytes each in the classic text.
    constexpr SInt16 kJapaneseFont = 0x4000;
    MakeText(u"ab\u65E5\u672Ccd", { 2, 2, 2 });
    SetAttribute<SInt16>(fRuns.RangeIndexToObject(1), kAttrFont, kJapaneseFont);
    ASSERT_EQ(fScrap.Output(0, 6, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    // Starts from an empty clipboard, so the flavours found afterwards are those of this one put.
    // They stay until the next put, which lets a caller look at Flavors after the call.
    const auto stylesOf = [&](OSType inFlavor) {
        EXPECT_EQ(fScrap.EmptyPublicScrap(), noErr);
        UInt8 flags = 0;
        EXPECT_EQ(fScrap.ExportAllText_new(inFlavor, &flags), noErr);
        const auto styles = DataOf('styl');
        return styles == nullptr ? std::vector<UInt8> {}
                                 : std::vector<UInt8>(KyDataGetBytePtr(styles.Get()),
                                     KyDataGetBytePtr(styles.Get()) + KyDataGetLength(styles.Get()));
    };
    const std::vector<UInt8> alone = stylesOf('styl');
    EXPECT_EQ(Flavors(), std::vector<OSType> { 'styl' });
    const auto entries = ParseStyleScrap(alone.data(), static_cast<SInt32>(alone.size()));
    ASSERT_EQ(entries.size(), 3u);
    // Starts count bytes of classic text, not characters: "ab" takes 2 and the two Japanese
    // characters take 4, so the last run starts at 2 + 4 = 6.
    EXPECT_EQ((std::vector<SInt32> { entries[0].scrpStartChar, entries[1].scrpStartChar, entries[2].scrpStartChar }),
        (std::vector<SInt32> { 0, 2, 6 }));
    // The styles have to be the same byte for byte whether they are put alone or together with the
    // text. Their offsets must not depend on what else is made in the same call.
    EXPECT_EQ(stylesOf(kScrapAllTextFlavors), alone);
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'TEXT', 'styl', 'utxt', 'ustl' }));
    const auto text = DataOf('TEXT');
    ASSERT_NE(text.Get(), nullptr);
    // Two letters, two characters of two bytes and two letters: 2 + 4 + 2 = 8 bytes for 6
    // characters.
    EXPECT_EQ(KyDataGetLength(text.Get()), 8);
}

TEST_F(ScrapFixture, MoreRunsThanAStyleScrapHoldsPutEveryTextFlavourButTheStyles)
{
    // One run more than the limit is the smallest number at which the styles have to be left out.
    constexpr SInt32 kRuns = kMaxStyleEntries + 1;
    fChars.ReplaceElements(0, kRuns, 0, std::u16string(kRuns, u'x').data());
    for (SInt32 index = 0; index < kRuns; ++index) {
        PlainUnicodeRun* run = PlainUnicodeRun::Make();
        // Neighbouring runs get sizes 10 and 11 in turn, so no two side by side are equal. Equal
        // neighbours could be joined, and the number of runs would fall below the limit.
        SetAttribute<SInt16>(run, kAttrSize, static_cast<SInt16>(10 + index % 2));
        fRuns.InsertObjectRange(index, index + 1, run, false);
    }
    CBasicRuler* ruler = CBasicRuler::Make();
    ruler->SetDefaults(0, nullptr);
    fRulers.InsertObjectRange(0, kRuns, ruler, false);
    ASSERT_EQ(fScrap.Output(0, kRuns, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    ASSERT_EQ(fScrap.EmptyPublicScrap(), noErr);
    UInt8 flags = 0;
    // Styles that do not fit are no error: the call answers noErr. The length checked below shows
    // that the text was not cut at the limit.
    EXPECT_EQ(fScrap.ExportAllText_new(kScrapAllTextFlavors, &flags), noErr);
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'TEXT', 'utxt', 'ustl' }));
    const auto text = DataOf('TEXT');
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(KyDataGetLength(text.Get()), kRuns);
}

TEST_F(ScrapFixture, APastePrefersTheOwnFlavourOverUnicodeText)
{
    MakeText(u"own", { 3 });
    CDozaziruduIOSuite source;
    source.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    source.Output(0, 3, &fRuns, nullptr, &fChars, kIOFlagText | kIOFlagRuns);
    // The own flavour is offered second, so its choice cannot come from its place in the list. The
    // two texts differ, so the result tells which flavour it came from.
    Offer({ { 'utxt', NativeBytes(u"other") }, { 'rozo', StreamBytes(source.GetStream()) } });
    source.Free();
    ASSERT_EQ(Paste(), noErr);
    EXPECT_EQ(fPasteFlags, kIOFlagText | kIOFlagRuns);
    EXPECT_FALSE(fScrap.IsLocal());
    EXPECT_EQ(Text(fTarget), u"own");
}

TEST_F(ScrapFixture, APasteTakesTheRichestFlavourOnOffer)
{
    // The last case offers a picture alone, and needs a registered run class of that public type
    // to make its object from.
    gRegisteredRuns.Add(PictureRun::Make());
    const std::vector<UInt8> classic = ClassicBytes("classic");
    const std::vector<UInt8> rich = ClassicBytes("{\\rtf1 rich}");
    const std::vector<UInt8> picture { 7, 8, 9 };
    // Cases two to four each drop the winner of the case before. Where several flavours are
    // offered the winner stands last, so its place among them cannot explain the choice. The texts
    // differ from flavour to flavour, and U+FFFC is the character that holds an object's place.
    const struct {
        const char* name;
        std::vector<std::pair<OSType, std::vector<UInt8>>> offered;
        std::u16string text;
    } cases[] = {
        { "rich text with attachments first",
            { { 'TEXT', classic }, { 'utxt', NativeBytes(u"unicode") }, { 'RTF ', rich },
                { 'RTFD', BundleBytes(KYSTR("bundle")) } },
            u"bundle" },
        { "then rich text", { { 'TEXT', classic }, { 'utxt', NativeBytes(u"unicode") }, { 'RTF ', rich } }, u"rich" },
        { "then Unicode text in this machine's order",
            { { 'TEXT', classic }, { 'ut16', BigEndianBytes(u"external") }, { 'utxt', NativeBytes(u"unicode") } },
            u"unicode" },
        { "then Unicode text in the external order", { { 'TEXT', classic }, { 'ut16', BigEndianBytes(u"external") } },
            u"external" },
        { "empty Unicode text", { { 'utxt', {} } }, u"" },
        { "only one mark goes", { { 'ut16', BigEndianBytes(u"\uFEFF\uFEFFmarked") } }, u"\uFEFFmarked" },
        { "then classic text", { { 'PICT', picture }, { 'TEXT', classic } }, u"classic" },
        { "and last one object", { { 'PICT', picture } }, u"\uFFFC" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(c.offered);
        // Paste inserts at 0 and removes nothing, so the text and runs of the case before would
        // otherwise be compared as well.
        fTarget.SetElementsCount(0);
        fTargetRuns.FreeData(true);
        ASSERT_EQ(Paste(), noErr);
        EXPECT_EQ(Text(fTarget), c.text);
    }
}

TEST_F(ScrapFixture, UnicodeTextLosesItsMarkAndTakesTheRunsOfItsStyles)
{
    // The bytes are in this machine's order although the flavour is that of the external order. On
    // a little-endian machine the mark in front is what tells how to read them; it is used and
    // dropped, which leaves six characters.
    Offer({ { 'ut16', NativeBytes(u"\uFEFFmarked") } });
    ASSERT_EQ(Paste(), noErr);
    EXPECT_EQ(Text(fTarget), u"marked");
    EXPECT_EQ(fPasteFlags, kIOFlagText);

    // Styles from a copy of this engine: one run for each of their records.
    MakeText(u"abcdef", { 2, 4 });
    CDozaziruduTEScrap copy;
    copy.IDozaziruduTEScrap(nullptr, true);
    copy.Output(0, 6, &fRuns, nullptr, &fChars, kIOFlagsAll, true);
    const auto styles = DataOf('ustl');
    ASSERT_NE(styles.Get(), nullptr);
    // The bytes are copied and the second suite is freed before Offer clears the clipboard. The
    // paste below then has bytes alone to work from, with no promise left to answer.
    const std::vector<UInt8> ustl(
        KyDataGetBytePtr(styles.Get()), KyDataGetBytePtr(styles.Get()) + KyDataGetLength(styles.Get()));
    copy.Free();
    Offer({ { 'utxt', NativeBytes(u"abcdef") }, { 'ustl', ustl } });
    fTarget.SetElementsCount(0);
    ASSERT_EQ(Paste(), noErr);
    EXPECT_EQ(fPasteFlags, kIOFlagText | kIOFlagRuns);
    ASSERT_EQ(fTargetRuns.CountRanges(), 2);
    // The runs were 2 and 4 characters long, so the first range ends at 2.
    EXPECT_EQ(fTargetRuns.GetRangeEnd(0), 2);
}

TEST_F(ScrapFixture, UnicodeStylesWithoutADefaultRunAreLetGoAndLeaveTheRunsChunkAsWritten)
{
    MakeText(u"abcdef", { 1, 2, 3 });
    CDozaziruduTEScrap copy;
    copy.IDozaziruduTEScrap(nullptr, true);
    copy.Output(0, 6, &fRuns, nullptr, &fChars, kIOFlagsAll, true);
    const auto styles = DataOf('ustl');
    ASSERT_NE(styles.Get(), nullptr);
    copy.Free();
    const std::vector<UInt8> text = StoredUnicode(reinterpret_cast<const UniChar*>(u"abcdef"), 6);
    // No run can be made for the records: the styles that the data gave must still be let go.
    gRegisteredRuns.Free();
    const ScopeExit registering([] { gRegisteredRuns.Add(PlainUnicodeRun::Make()); });
    // Both calls start from an empty local suite and take the same steps: the text first, then the
    // runs that the styles describe. The answer is that of the last step.
    const auto fill = [&] {
        fScrap.Empty();
        fScrap.SetLocal(true);
        EXPECT_EQ(fScrap.PutText(text.data(), static_cast<SInt32>(text.size()), kIOUnicodeTextType), noErr);
        return fScrap.PutRunsFromUSTLStyle(styles.Get());
    };
    // This call fails as the next one does, and its answer is not looked at. It makes whatever is
    // made just once, so the blocks counted next are not raised by first use.
    fill();
    const std::ptrdiff_t before = footprint_detail::BlocksInUse();
    {
        const ReportLog log;
        EXPECT_EQ(fill(), memFullErr);
        EXPECT_TRUE(log.HasLabel("GetDefaultObject_Returned_NULL_Object"));
    }
    TDataHeader header {};
    ASSERT_EQ(fScrap.SearchIOSuiteType(kIORunsType, &header, true), noErr);
    // The chunk exists but counts no range, since not even the first record got a run.
    EXPECT_EQ(header.dataSize, 0);
    fScrap.Empty();
    if (CanMeasureFootprint()) {
        EXPECT_EQ(footprint_detail::BlocksInUse(), before);
    }
}

namespace {

/// A stream in memory that refuses to be written while it is told to, as a full memory would.
class RefusingStream : public BytesStream {
public:
    OSStatus WriteBytes(const void* inBytes, SInt32 inCount) override
    {
        return fRefuses ? OSStatus(memFullErr) : BytesStream::WriteBytes(inBytes, inCount);
    }

    // Off at first, so that a suite can be started and given its text. A test turns it on for the
    // step that is to fail.
    bool fRefuses = false;
};

}

TEST_F(ScrapFixture, UnicodeStylesWithoutRoomForTheirRunsChunkSaySo)
{
    MakeText(u"abcdef", { 2, 4 });
    CDozaziruduTEScrap copy;
    copy.IDozaziruduTEScrap(nullptr, true);
    copy.Output(0, 6, &fRuns, nullptr, &fChars, kIOFlagsAll, true);
    const auto styles = DataOf('ustl');
    ASSERT_NE(styles.Get(), nullptr);
    copy.Free();
    const std::vector<UInt8> text = StoredUnicode(reinterpret_cast<const UniChar*>(u"abcdef"), 6);

    // Declared before the suite, which is given its address: locals are destroyed in reverse
    // order, so the stream outlives the suite.
    RefusingStream stream;
    CDozaziruduTEScrap suite;
    ASSERT_EQ(suite.IDozaziruduTEScrap(&stream, true), noErr);
    suite.Empty();
    suite.SetLocal(true);
    ASSERT_EQ(suite.PutText(text.data(), static_cast<SInt32>(text.size()), kIOUnicodeTextType), noErr);
    // The text chunk is written by now, so the refusal first meets the start of the runs chunk.
    stream.fRefuses = true;
    {
        const ReportLog log;
        EXPECT_EQ(suite.PutRunsFromUSTLStyle(styles.Get()), memFullErr);
        EXPECT_TRUE(log.HasLabel("NewIOSuitType_Failed"));
    }
    // Writing is allowed again before the suite is searched and freed. The search has to fail,
    // which shows that no half-made runs chunk was left behind.
    stream.fRefuses = false;
    TDataHeader header {};
    EXPECT_NE(suite.SearchIOSuiteType(kIORunsType, &header, true), noErr);
    suite.Free();
}

namespace {

/// A run of which only so many more can be made: the rest are refused, as memory would refuse them.
class ScarceRun : public PlainUnicodeRun {
public:
    static ScarceRun* Make(int inMore)
    {
        auto* run = new ScarceRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        run->fMore = inMore;
        return run;
    }
    // The count goes down at each call, and is mutable because CreateNew is const. Made with 1,
    // the first call finds 1 and gives a plain run; the second finds 0 and gives null.
    CAttrObject* CreateNew() const override { return fMore-- > 0 ? PlainUnicodeRun::Make() : nullptr; }

private:
    mutable int fMore = 0;
};

}

TEST_F(ScrapFixture, ClassicStylesThatNotEveryRunCanBeMadeForLeaveTheRunsChunkAsWritten)
{
    const std::string text = "one two six";
    // The entries start with the words of the text, at 0, 4 and 8, so three runs are wanted where
    // the registered class can make one.
    std::vector<ScrpSTElement> entries(3, DefaultStyleEntry());
    entries[1].scrpStartChar = 4;
    entries[2].scrpStartChar = 8;
    gRegisteredRuns.Free();
    gRegisteredRuns.Add(ScarceRun::Make(1));
    // The registry is shared by the tests of the process, so the usual class is put back on the
    // way out, even when an assertion ends the test early.
    const ScopeExit registering([] {
        gRegisteredRuns.Free();
        gRegisteredRuns.Add(PlainUnicodeRun::Make());
    });
    fScrap.Empty();
    fScrap.SetLocal(true);
    ASSERT_EQ(fScrap.PutText(text.data(), static_cast<SInt32>(text.size()), kIOClassicTextType), noErr);
    EXPECT_EQ(fScrap.PutRunsFromTEStyles(entries, static_cast<SInt32>(text.size())), memFullErr);
    // The header counts the one range written: the suite finds the runs it holds, to let them go, by that count.
    TDataHeader header {};
    ASSERT_EQ(fScrap.SearchIOSuiteType(kIORunsType, &header, true), noErr);
    EXPECT_EQ(header.dataSize, kLocalObjectRangeSize);
}

TEST_F(ScrapFixture, AnEmbeddedObjectGivesTheUnicodeStylesItsOwnLayoutStyle)
{
    // The letter and the object have a run each, so the second style in the flavour is the one
    // that the box gave.
    const UniChar chars[] = { 'a', kObjectReplacementChar };
    fChars.ReplaceElements(0, 2, 0, chars);
    fRuns.InsertObjectRange(0, 1, PlainUnicodeRun::Make(), false);
    fRuns.InsertObjectRange(1, 2, BoxRun::Make(), false);
    ASSERT_EQ(fScrap.Output(0, 2, &fRuns, nullptr, &fChars, kIOFlagsAll, true), noErr);
    const auto flattened = DataOf('ustl');
    ASSERT_NE(flattened.Get(), nullptr);
    RunaStyleRunInfo runs[2] {};
    RunaStyle styles[2] {};
    ItemCount runCount = 0, styleCount = 0;
    ASSERT_EQ(RunaUnflattenStyleRunsFromStream(kRunaFlattenedStyleRunsFormat, 0,
                  static_cast<ByteCount>(KyDataGetLength(flattened.Get())), KyDataGetBytePtr(flattened.Get()), 2, 2,
                  runs, styles, &runCount, &styleCount),
        noErr);
    // Asserted before styles[1] is read: with fewer styles that element would still be null.
    ASSERT_EQ(styleCount, 2U);
    Fixed width = 0;
    EXPECT_EQ(RunaGetAttribute(styles[1], kRunaImposeWidthTag, sizeof width, &width, nullptr), noErr);
    // The box is 20 wide and has kGraphicsSelectionDim added on both sides. The shift turns the
    // sum into 16.16 fixed point, the form in which the width attribute is kept.
    EXPECT_EQ(width, Fixed { kBoxSide + 2 * kGraphicsSelectionDim } << 16);
    // Unflattening made new styles, which are the caller's to dispose of.
    for (RunaStyle style : styles)
        RunaDisposeStyle(style);
}

TEST_F(ScrapFixture, ClassicTextWithStylesSharingAStartGivesOneRun)
{
    // The second entry is a copy of the first, so both start at the same character and the first
    // has no text of its own. The size is changed to 18 to tell the pasted run from one made of
    // the default entry.
    ScrpSTElement first = DefaultStyleEntry();
    first.scrpSize = 18;
    ScrpSTElement second = first;
    Offer({ { 'TEXT', { 'p', 'l', 'a', 'i', 'n' } }, { 'styl', StoreStyleScrap({ first, second }) } });
    ASSERT_EQ(Paste(), noErr);
    EXPECT_EQ(Text(fTarget), u"plain");
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    EXPECT_EQ(fTargetRuns.GetRangeEnd(0), 5);
    EXPECT_EQ(AttributeOf<SInt16>(fTargetRuns.RangeIndexToObject(0), kAttrSize), 18);
}

TEST_F(ScrapFixture, APasteboardWithoutTextIsPastableOnlyForARegisteredType)
{
    // No run class is registered for 'PNGf', so the clipboard has contents but nothing to paste. A
    // single character of text is enough to change the answer.
    Offer({ { 'PNGf', { 1, 2, 3 } } });
    EXPECT_FALSE(fScrap.IsPublicScrapPastable());
    Offer({ { 'utxt', NativeBytes(u"x") } });
    EXPECT_TRUE(fScrap.IsPublicScrapPastable());
}

TEST_F(ScrapFixture, AnOwnFlavourAskedOfTextWithoutRunsIsReportedAndPutsNothing)
{
    Offer({ { 'TEXT', ClassicBytes("plain") } });
    UInt8 flags = 0;
    ASSERT_EQ(fScrap.ConvertFromPublicScrap(&flags), noErr);
    // Plain classic text brings no runs with it, so the text flag comes back alone. The own
    // flavour is made of text and runs, and the suite now lacks the second.
    ASSERT_EQ(flags, kIOFlagText);
    const ReportLog log;
    // The refusal goes into the report and not into the result, which is noErr. The clipboard then
    // still lists the 'TEXT' offered at the start and nothing beside it.
    EXPECT_EQ(fScrap.ConvertToPublicScrap(&flags), noErr);
    EXPECT_TRUE(log.HasLabel("Free_IOSuite"));
    EXPECT_EQ(Flavors(), std::vector<OSType> { 'TEXT' });
}

TEST_F(ScrapFixture, AClipboardThatCannotBeReadIsReportedAndOffersNothingUntilItIsInStepAgain)
{
    Offer({ { 'TEXT', ClassicBytes("plain") } });
    // This is the suite's reference, while Offer works through the test's own. Bringing this one
    // into step and then offering through the other leaves the suite behind, which is the state
    // the test needs.
    const PasteboardRef clipboard = fScrap.GetCurrPublicScrap();
    PasteboardSynchronize(clipboard);
    // Another copy since the suite last looked: the clipboard answers nothing until the suite catches up.
    Offer({ { 'TEXT', ClassicBytes("other") } });
    {
        const ReportLog log;
        EXPECT_EQ(fScrap.IsPublicScrapDataAvail('TEXT'), paramErr);
        EXPECT_TRUE(log.HasLabel("EXIT_NO"));
    }
    // Coming back into step is all it takes: the same question is answered without starting the
    // suite again.
    PasteboardSynchronize(clipboard);
    EXPECT_EQ(fScrap.IsPublicScrapDataAvail('TEXT'), noErr);
}

TEST_F(ScrapFixture, RunDescriptionsBecomeRunsAndTheRulerTheAlignmentMostAskFor)
{
    const auto Describe = [](double inLength, double inAlignment, double inSize) {
        KyMutableDictionaryRef description = KyDictionaryCreateMutable(
            nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
        for (const auto& [key, value] : { std::pair { "Length", inLength }, std::pair { "Alignment", inAlignment },
                 std::pair { "PointSize", inSize }, std::pair { "FontTraits", 3.0 } }) {
            const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &value));
            KyDictionarySetValue(description, _KyStringMakeConstant(key), number.Get());
        }
        return Adopted(description);
    };
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    // Three runs of 2 characters cover the 6 of the text. There is no paragraph break, so one
    // ruler serves them all; alignment 1 is asked for twice and 2 once, so the ruler takes 1,
    // which is flush right.
    for (const auto& [alignment, size] : { std::pair { 1.0, 12.0 }, std::pair { 1.0, 13.0 }, std::pair { 2.0, 14.0 } })
        KyArrayAppendValue(runs.Get(), Describe(2, alignment, size).Get());
    ASSERT_EQ(fScrap.CopyRTFData(runs.Get(), KYSTR("abcdef"), nullptr, nullptr, nullptr), noErr);
    CObjectsRanges targetRulers;
    targetRulers.IObjectsRanges(nullptr, 1);
    UInt8 flags = 0;
    SInt32 count = 0;
    ASSERT_EQ(fScrap.Input(0, 0, &fTargetRuns, &targetRulers, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    EXPECT_EQ(Text(fTarget), u"abcdef");
    ASSERT_EQ(fTargetRuns.CountRanges(), 3);
    EXPECT_EQ(AttributeOf<SInt16>(fTargetRuns.RangeIndexToObject(2), kAttrSize), 14);
    EXPECT_EQ(AttributeOf<SInt32>(fTargetRuns.RangeIndexToObject(0), kAttrFace), 3);
    ASSERT_EQ(targetRulers.CountRanges(), 1);
    EXPECT_EQ(AttributeOf<SInt8>(targetRulers.RangeIndexToObject(0), kAttrJustification), kJustRight);
    targetRulers.Free();

    // Lengths that do not cover the text give it one default run.
    const auto wrong = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    // A length of 99 does not fit 3 characters. The call still answers noErr, and the text comes
    // in with one range that ends at 3.
    KyArrayAppendValue(wrong.Get(), Describe(99, 0, 14).Get());
    ASSERT_EQ(fScrap.CopyRTFData(wrong.Get(), KYSTR("abc"), nullptr, nullptr, nullptr), noErr);
    // The target still holds "abcdef" and its three runs, which would spoil the counts below.
    fTarget.SetElementsCount(0);
    fTargetRuns.FreeData(true);
    ASSERT_EQ(fScrap.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    EXPECT_EQ(fTargetRuns.GetRangeEnd(0), 3);
}

TEST_F(ScrapFixture, OnlyARunWithALayoutStyleIsDescribedWithAFontName)
{
    PlainUnicodeRun* styled = PlainUnicodeRun::Make();
    // Mapping the attributes gives this run its layout style. The other run is initialised and no
    // more, and the assertion makes sure that it has no style, so the two differ in what the test
    // is about.
    styled->MapSkAttributesToRunoAttributes(nullptr);
    auto* unstyled = new PlainUnicodeRun;
    unstyled->IUnicodeTextRun(nullptr);
    ASSERT_EQ(unstyled->GetRunaiStyle(), nullptr);
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    for (CRunObject* run : { static_cast<CRunObject*>(styled), static_cast<CRunObject*>(unstyled) })
        ASSERT_EQ(fScrap.SetTextRunInfo(runs.Get(), run, 0, 3, 1), noErr);
    const auto named = [&](KyIndex inIndex) {
        const auto description = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(runs.Get(), inIndex));
        return KyDictionaryContainsKey(description, KYSTR("FontName"));
    };
    EXPECT_TRUE(named(0));
    EXPECT_FALSE(named(1));
    // The runs were not put into a table that would free them, so the test has to.
    styled->Free();
    unstyled->Free();
}

// Descriptions that memory ran short for are refused, rather than handed out without some runs or some of a run's
// keys, which rich text would be written from as though they were whole.
TEST_F(ScrapFixture, RunsThatMemoryRunsShortToDescribeAreRefusedRatherThanDescribedInPart)
{
    MakeText(u"bold text", { 4, 5 });
    ASSERT_EQ(fScrap.Output(0, 9, &fRuns, &fRulers, &fChars, kIOFlagsAll, false), noErr);
    KyMutableArrayRef made = nullptr;
    // Described once with memory to spare, as the measure for the sweep: an array that comes back
    // with noErr has to equal this one in its runs and their keys.
    ASSERT_EQ(fScrap.ConvertRunsToKyArray(&made), noErr);
    const auto whole = Adopted(made);
    ASSERT_EQ(KyArrayGetCount(whole.Get()), 2);
    SweepFailingAllocations(
        "describing the runs", 400,
        [&](FailingRun& inRun) {
            // Null at the start of each run of the sweep, so an array found after a failure can
            // only have come from this call.
            KyMutableArrayRef runs = nullptr;
            // Memory that the engine's own containers could not have throws, and the interface answers memFullErr.
            const OSStatus status = inRun.During([&]() -> OSStatus {
                try {
                    return fScrap.ConvertRunsToKyArray(&runs);
                } catch (const std::bad_alloc&) {
                    return memFullErr;
                }
            });
            // Taken over before the status is looked at, so an array handed out along with an
            // error is both noticed and released.
            const auto described = Adopted(runs);
            if (status != noErr) {
                EXPECT_EQ(described.Get(), nullptr) << "after " << inRun.Allowed();
                return;
            }
            EXPECT_TRUE(KyEqual(described.Get(), whole.Get())) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ScrapFixture, AlignedDescriptionsWithoutARulerClassAreReportedAsAMissingRuler)
{
    // The registry is started again with no ruler class in it. The alignment in the description
    // asks for a ruler, and as none can be made the import answers memFullErr.
    gRegisteredRulers.Free();
    gRegisteredRulers.IRegisteredObjects();
    const auto runs = OneRunDescribed({ { "Length", 3.0 }, { "Alignment", 2.0 } });
    const ReportLog log;
    EXPECT_EQ(fScrap.CopyRTFData(runs.Get(), KYSTR("abc"), nullptr, nullptr, nullptr), memFullErr);
    // Text and label have to match within the same report. Other reports may stand beside it, so
    // their number is not checked.
    EXPECT_TRUE(std::ranges::any_of(log.Reports(),
        [](const auto& inReport) { return inReport.text == "Plexa: theRuler != NULL" && inReport.label == "EXIT"; }));
}

TEST_F(ScrapFixture, ADescriptionsColourComponentsAreTakenWholeAndOnlyThoseItGives)
{
    // Red and green are given and blue is not. Red shows how a fraction is turned into 16 bits,
    // green shows the top of the range, and blue shows what a missing component becomes.
    const auto runs =
        OneRunDescribed({ { "Length", 3.0 }, { "ForegroundColorRed", 0.3 }, { "ForegroundColorGreen", 1.0 } });
    ASSERT_EQ(fScrap.CopyRTFData(runs.Get(), KYSTR("abc"), nullptr, nullptr, nullptr), noErr);
    UInt8 flags = 0;
    SInt32 count = 0;
    ASSERT_EQ(fScrap.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    const auto color = AttributeOf<RGBColor>(fTargetRuns.RangeIndexToObject(0), kAttrColor);
    // 0.3 of 65535 is 19660.5, of which the whole 19660 is taken; blue was not given.
    EXPECT_EQ(color.red, 19660);
    EXPECT_EQ(color.green, 65535);
    EXPECT_EQ(color.blue, 0);
}

TEST_F(ScrapFixture, AParagraphWhoseRunsAskForNoAlignmentIsFlushLeftBesideOneThatAsks)
{
    const auto Describe = [](double inLength, std::optional<double> inAlignment) {
        KyMutableDictionaryRef description = KyDictionaryCreateMutable(
            nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
        const auto length = Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &inLength));
        KyDictionarySetValue(description, KYSTR("Length"), length.Get());
        if (inAlignment) {
            const auto alignment = Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &*inAlignment));
            KyDictionarySetValue(description, KYSTR("Alignment"), alignment.Get());
        }
        return Adopted(description);
    };
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    // The first run, 3 long, covers "ab" and the line feed that ends the paragraph. The second
    // covers "cd" and has no Alignment key at all, which is not the same as an alignment of 0.
    KyArrayAppendValue(runs.Get(), Describe(3, 2.0).Get());
    KyArrayAppendValue(runs.Get(), Describe(2, std::nullopt).Get());
    ASSERT_EQ(fScrap.CopyRTFData(runs.Get(), KYSTR("ab\ncd"), nullptr, nullptr, nullptr), noErr);
    CObjectsRanges targetRulers;
    targetRulers.IObjectsRanges(nullptr, 1);
    UInt8 flags = 0;
    SInt32 count = 0;
    ASSERT_EQ(fScrap.Input(0, 0, &fTargetRuns, &targetRulers, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    ASSERT_EQ(targetRulers.CountRanges(), 2);
    EXPECT_EQ(AttributeOf<SInt8>(targetRulers.RangeIndexToObject(0), kAttrJustification), kJustCenter);
    // The second paragraph does not take over the centring of the one before it.
    EXPECT_EQ(AttributeOf<SInt8>(targetRulers.RangeIndexToObject(1), kAttrJustification), kJustLeft);
    targetRulers.Free();
}

TEST_F(ScrapFixture, ADescribedSizeOfNoneIsTheSystemScriptsSizeInTheFontMap)
{
    constexpr SInt16 kMappedSize = 23;
    CScriptFontMappingArray::InitScriptMappings();
    CScriptFontMappingArray map;
    ASSERT_EQ(map.IScriptFontMappingArray(false), noErr);
    const auto systemScript = static_cast<SInt16>(GetScriptManagerVariable(smSysScript));
    // The entry is made for the encoding of the system script, which is the one that a search for
    // kSystemScriptInMap has to find. The size is in fixed point, so 23 goes in as 23 << 16.
    const RUVKivOSPreferredFontDescription sized { 0, Fixed { kMappedSize } << 16,
        CScriptFontMappingArray::MapScriptToEncoding(systemScript), 0 };
    ASSERT_EQ(map.AddFontDescriptions(&sized, 1), noErr);
    ASSERT_EQ(map.FindSkFontSizeForScript(kSystemScriptInMap), kMappedSize);
    // If the script's own size were 23 as well, the result could not show that it came from the
    // map.
    ASSERT_NE(GetScriptVariable(systemScript, smScriptAppFondSize), kMappedSize);
    // The global points at the local map until the test ends. This is declared after map, so it is
    // undone first and the global does not outlast the map it points to.
    const ScopedValue mapped(gFontMappings, &map);

    // PointSize is present but 0, which is not used as a size: the run gets 23 from the map.
    const auto runs = OneRunDescribed({ { "Length", 3.0 }, { "PointSize", 0.0 } });
    ASSERT_EQ(fScrap.CopyRTFData(runs.Get(), KYSTR("abc"), nullptr, nullptr, nullptr), noErr);
    UInt8 flags = 0;
    SInt32 count = 0;
    ASSERT_EQ(fScrap.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    EXPECT_EQ(AttributeOf<SInt16>(fTargetRuns.RangeIndexToObject(0), kAttrSize), kMappedSize);
}

TEST_F(ScrapFixture, TheRunsAndRulerOfPastedRichTextAreHeldWhereTheLeakCheckerLooks)
{
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker looks at the whole process, where other tests start the engine again and let go of what its
    // first start registered: the test runs where none ran before it.
    if (RanInFreshProcess())
        return;
    // The local ranges follow the text, so the length of the text decides where their addresses lie.
    for (const std::string_view rtf : { "{\\rtf1 {\\b bold} plain}", "{\\rtf1 {\\b bold} plain.}" }) {
        Offer({ { 'RTF ', ClassicBytes(rtf) } });
        UInt8 flags = 0;
        ASSERT_EQ(fScrap.ConvertFromPublicScrap(&flags), noErr);
        ASSERT_EQ(flags, kIOFlagText | kIOFlagRuns);
        // The suite still holds the pasted runs and ruler, so they are not leaks. The checker
        // would name them only if their pointers were kept where it does not look, such as at
        // unaligned addresses.
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << rtf;
    }
#else
    GTEST_SKIP() << "the leak checker comes with the address sanitizer";
#endif
}

TEST_F(ScrapFixture, AnAttachmentPathOutsideItsPackageGivesADefaultRun)
{
    KyMutableDictionaryRef description =
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    const double length = 1;
    const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &length));
    KyDictionarySetValue(description, KYSTR("Length"), number.Get());
    // The path is absolute, and the import below is given no package, so there is none that the
    // file could lie in.
    KyDictionarySetValue(description, KYSTR("AttachmentFilePath"), KYSTR("file:///etc/passwd"));
    const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    KyArrayAppendValue(runs.Get(), description);
    KyRelease(description);
    ASSERT_EQ(fScrap.CopyRTFData(runs.Get(), KYSTR("\uFFFC"), nullptr, nullptr, nullptr), noErr);
    UInt8 flags = 0;
    SInt32 count = 0;
    ASSERT_EQ(fScrap.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    // The placeholder character still gets its range, with the class of the default run: the file
    // is not taken, and the import does not fail over it.
    EXPECT_EQ(fTargetRuns.RangeIndexToObject(0)->GetClassId(), static_cast<OSType>('UCTx'));
}

/// A clipboard suite that makes an embedded run for every attachment file it is handed, and counts them.
class AttachmentScrap : public CDozaziruduTEScrap {
public:
    // The arguments are not used. Reaching this call already means that the suite accepted the
    // path, and that is what the count records.
    CRunObject* CreateMultimediaRun(KyURLRef, KyStringRef, OpaqueRUVObject*) override
    {
        ++fFiles;
        return PictureRun::Make();
    }
    int fFiles = 0;
};

TEST_F(ScrapFixture, AnAttachmentPathIsTakenOnlyForARegularFileThatStaysInsideThePackage)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TestFolder()) / "attachments";
    const fs::path package = folder / "document.rtfd";
    // A run before this one in the process left its links.
    fs::remove_all(folder);
    fs::create_directories(package / "folder");
    std::ofstream(package / "image.png") << "png";
    std::ofstream(folder / "outside.png") << "png";
    // A relative link is resolved from the folder it lies in. The first one leads to outside.png
    // beside the package, and the second to image.png within it.
    fs::create_symlink("../outside.png", package / "leaving.png");
    fs::create_symlink("image.png", package / "staying.png");
    const auto packageURL = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(package.c_str()), static_cast<KyIndex>(package.native().size()), true));
    // The number is how many files reach CreateMultimediaRun. The two accepted paths end at a
    // regular file inside the package, one of them through a link. The others end outside it, at a
    // folder or at nothing; the empty path names the package folder itself.
    const struct {
        const char* path;
        int taken;
    } cases[] = { { "image.png", 1 }, { "staying.png", 1 }, { "leaving.png", 0 }, { "../outside.png", 0 },
        { "folder", 0 }, { "", 0 }, { "missing.png", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Joining paths does not resolve "..", so the URL still carries it and it is left to the
        // suite to see where the path leads.
        const std::string url = "file://" + (package / c.path).string();
        const auto description = Adopted(KyDictionaryCreateMutable(
            nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        const double length = 1;
        KyDictionarySetValue(
            description.Get(), KYSTR("Length"), Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &length)).Get());
        KyDictionarySetValue(description.Get(), KYSTR("AttachmentFilePath"),
            Adopted(KyStringCreateWithCString(nullptr, url.c_str(), kKyStringEncodingUTF8)).Get());
        const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
        KyArrayAppendValue(runs.Get(), description.Get());
        // A new suite for each path, so fFiles counts from 0.
        AttachmentScrap scrap;
        scrap.IDozaziruduTEScrap(nullptr, true);
        // A refused path is not an error: the import answers noErr for all the cases, and the
        // count alone tells them apart.
        EXPECT_EQ(scrap.CopyRTFData(runs.Get(), KYSTR("\uFFFC"), nullptr, nullptr, packageURL.Get()), noErr);
        EXPECT_EQ(scrap.fFiles, c.taken);
        scrap.Free();
    }
}

TEST_F(ScrapFixture, ALonePicturePromisesItsOwnFlavourAndTextWithOneAddsRichText)
{
    const UniChar object = kObjectReplacementChar;
    fChars.ReplaceElements(0, 1, 0, &object);
    fRuns.InsertObjectRange(0, 1, PictureRun::Make(), false);
    ASSERT_EQ(fScrap.Output(0, 1, &fRuns, nullptr, &fChars, kIOFlagsAll, true), noErr);
    // The copy asked for everything, yet an object with no text beside it brings none of the text
    // flavours.
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'rozo', 'PICT' }));
    // The picture comes with room for a picture file's header in front of it.
    ASSERT_EQ(fScrap.ExportMediaToPublicScrap('PICT'), noErr);
    PasteboardSynchronize(fScrap.GetCurrPublicScrap());
    const auto picture = Adopted(fScrap.GetPublicScrapKyDataRef('PICT'));
    ASSERT_NE(picture.Get(), nullptr);
    // The 512 bytes of room stand before the 3 exported ones, so the picture starts at index 512
    // with its first byte, 7.
    ASSERT_EQ(KyDataGetLength(picture.Get()), 512 + 3);
    EXPECT_EQ(KyDataGetBytePtr(picture.Get())[0], 0);
    EXPECT_EQ(KyDataGetBytePtr(picture.Get())[512], 7);

    const UniChar text[] = { 'a', 'b' };
    // The letters go in at 1, after the object, and their run ends at 3. Text and an object
    // together are what brings the text flavours and 'RTFD' into the list.
    fChars.ReplaceElements(0, 2, 1, text);
    fRuns.InsertObjectRange(1, 3, PlainUnicodeRun::Make(), false);
    ASSERT_EQ(fScrap.Output(0, 3, &fRuns, nullptr, &fChars, kIOFlagsAll, true), noErr);
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'rozo', 'PICT', 'TEXT', 'styl', 'utxt', 'ustl', 'RTFD' }));
}

TEST_F(ScrapFixture, ACopyOfTwoObjectsOfOneKindPromisesTheirFlavourOnceAndGivesTheFirst)
{
    const UniChar object = kObjectReplacementChar;
    for (const SInt32 at : { 0, 1 })
        fChars.ReplaceElements(0, 1, at, &object);
    fRuns.InsertObjectRange(0, 1, PictureRun::Make(), false);
    fRuns.InsertObjectRange(1, 2, PictureRun::Make(), false);
    ASSERT_EQ(fScrap.Output(0, 2, &fRuns, nullptr, &fChars, kIOFlagsAll, true), noErr);
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'rozo', 'PICT' }));
    // DataOf reads the flavour as it lies on the clipboard, without the room that
    // GetPublicScrapKyDataRef puts in front, so the picture starts at index 0.
    const auto picture = DataOf('PICT');
    ASSERT_NE(picture.Get(), nullptr);
    EXPECT_EQ(std::vector<UInt8>(KyDataGetBytePtr(picture.Get()), KyDataGetBytePtr(picture.Get()) + 3),
        (std::vector<UInt8> { 7, 8, 9 }));

    const UniChar text = 'a';
    // The letter goes between the pictures. Its run comes in as range 1 and ends at 2, which moves
    // the second picture on to range 2 and its end to 3, so the copy now takes 3 characters.
    fChars.ReplaceElements(0, 1, 1, &text);
    fRuns.InsertObjectRange(1, 2, PlainUnicodeRun::Make(), false);
    ASSERT_EQ(fScrap.Output(0, 3, &fRuns, nullptr, &fChars, kIOFlagsAll, true), noErr);
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'rozo', 'PICT', 'TEXT', 'styl', 'utxt', 'ustl', 'RTFD' }));
}

TEST_F(ScrapFixture, DeactivatingTheApplicationKeepsTheOpenPromisesOnce)
{
    MakeText(u"kept", { 4 });
    ASSERT_EQ(fScrap.Output(0, 4, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    EventRef deactivated = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassApplication, kEventAppDeactivated, 0, 0, &deactivated), noErr);
    // The event is handed to the loop's observers as though it had just been dequeued, so the
    // application does not have to be deactivated in fact.
    _NotifyEventLoopObservers(kEventLoopObserveEventDequeued, deactivated);
    ReleaseEvent(deactivated);
    PasteboardSynchronize(fPasteboard);
    PasteboardFlavorFlags flags = 0;
    const auto identifier = Adopted(MapTypeToFileTypeString('utxt'));
    ASSERT_EQ(PasteboardGetItemFlavorFlags(fPasteboard, FirstItem(), identifier.Get(), &flags), noErr);
    // With the flag clear the flavour has its data and no longer depends on the suite.
    EXPECT_EQ(flags & kPasteboardFlavorPromised, 0u);
    // The observer went with them: it is installed again by the next put.
    EXPECT_EQ(_RemoveEventLoopObserver(nullptr), paramErr);
}

TEST_F(ScrapFixture, AttachmentsAreNamedInTextOrderFromOneAtEveryDescription)
{
    PictureRun* picture = PictureRun::Make();
    CRunObject* text = PlainUnicodeRun::Make();
    // A description starts with the run at offset 0, whether that is an attachment or text.
    for (const bool textFirst : { false, true }) {
        // The second turn describes the same runs again with the same suite, so a count carried
        // over from the first would show as a higher number.
        for (const bool again : { false, true }) {
            SCOPED_TRACE(
                testing::Message() << (textFirst ? "text first" : "picture first") << (again ? ", again" : ""));
            const auto runs = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
            if (textFirst)
                EXPECT_EQ(fScrap.SetTextRunInfo(runs.Get(), text, 0, 4, 0), noErr);
            else
                EXPECT_EQ(fScrap.SetAttachmentRunInfo(runs.Get(), picture, 0, 1, 0), noErr);
            EXPECT_EQ(fScrap.SetAttachmentRunInfo(runs.Get(), picture, 4, 1, 0), noErr);
            ASSERT_EQ(KyArrayGetCount(runs.Get()), 2);
            const auto second = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(runs.Get(), 1));
            const auto name = static_cast<KyStringRef>(KyDictionaryGetValue(second, KYSTR("AttachmentFileName")));
            char named[32] = {};
            KyStringGetCString(name, named, sizeof(named), kKyStringEncodingUTF8);
            // After text, the picture at offset 4 is the first attachment and is named image1.
            // After the picture at offset 0 it is the second and is named image2.
            EXPECT_STREQ(named, textFirst ? "image1.PICT" : "image2.PICT");
            const auto data = static_cast<KyDataRef>(KyDictionaryGetValue(second, KYSTR("AttachmentData")));
            EXPECT_EQ(KyDataGetLength(data), 3);
        }
    }
    text->Free();
    picture->Free();
}

TEST_F(ScrapFixture, EveryDescriptionNumbersItsImagesFromOneWhateverItsFirstRun)
{
    /// A picture of the image class.
    class ImageRun : public PictureRun {
    public:
        // Only the class ID differs from the base: the public type is still 'PICT' and the
        // exported bytes are the same. The ID is what gets this run described and the other one
        // passed over.
        OSType GetClassId() const override { return kGraphicImportRunClassID; }
    };
    auto* image = new ImageRun;
    image->IRunObject(nullptr);
    image->SetDefaults(0, nullptr);
    const UniChar objects[] = { kObjectReplacementChar, kObjectReplacementChar };
    fChars.ReplaceElements(0, 2, 0, objects);
    // The first run is of a class that is not described.
    fRuns.InsertObjectRange(0, 1, PictureRun::Make(), false);
    fRuns.InsertObjectRange(1, 2, image, false);
    ASSERT_EQ(fScrap.Output(0, 2, &fRuns, nullptr, &fChars, kIOFlagsAll, false), noErr);
    // The image lies at offset 1, so no attachment at offset 0 marks the start of a description.
    // The number has to begin again at one in the second pass all the same.
    for (const char* pass : { "first", "second" }) {
        SCOPED_TRACE(pass);
        KyMutableArrayRef described = nullptr;
        ASSERT_EQ(fScrap.ConvertRunsToKyArray(&described), noErr);
        const auto runs = Adopted(described);
        ASSERT_EQ(KyArrayGetCount(described), 1);
        const auto only = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(described, 0));
        char named[32] = {};
        KyStringGetCString(static_cast<KyStringRef>(KyDictionaryGetValue(only, KYSTR("AttachmentFileName"))), named,
            sizeof(named), kKyStringEncodingUTF8);
        EXPECT_STREQ(named, "image1.PICT");
    }
}

TEST(AttachmentNameTest, TheNumberIsWrittenAsTheCurrentLocaleWritesNumbers)
{
    // The current locale is read once, from the environment of a process of the test's own.
    const char* const kept = std::getenv("LC_ALL");
    // The text is copied because setenv can make the pointer from getenv invalid. Whether the
    // variable was set at all is known from kept being null, so it can be unset again instead of
    // being left empty.
    const std::string before = kept != nullptr ? kept : "";
    // Set before the other process is started, which inherits the environment and takes its locale
    // from there.
    setenv("LC_ALL", "de_DE.UTF-8", true);
    // True in the process that started the other one: it puts its environment back and leaves the
    // checks to the new process.
    if (RanInFreshProcess()) {
        if (kept != nullptr)
            setenv("LC_ALL", before.c_str(), true);
        else
            unsetenv("LC_ALL");
        return;
    }
    // German groups digits with a point, so 1234 gives image1.234.mov. The number 1 has nothing to
    // group and shows the plain form.
    const struct {
        SInt32 number;
        const char* name;
    } cases[] = { { 1, "image1.mov" }, { 1234, "image1.234.mov" } };
    for (const auto& c : cases) {
        const auto name = Adopted(CreateAttachmentName("image", c.number, ".mov"));
        char text[32] = {};
        KyStringGetCString(name, text, sizeof(text), kKyStringEncodingUTF8);
        EXPECT_STREQ(text, c.name);
    }
}

namespace {

TEST_F(ScrapFixture, ASuiteThatGoesMakesWhatTheClipboardStillPromises)
{
    MakeText(u"kept text", { 9 });
    ASSERT_EQ(fScrap.Output(0, 9, &fRuns, &fRulers, &fChars, kIOFlagsAll, true), noErr);
    // After this there is no suite left to ask, so the data found below must have been made by the
    // time Free returned.
    fScrap.Free();
    for (const OSType flavor : { 'utxt', 'TEXT', 'rozo', 'styl' }) {
        const auto data = DataOf(flavor);
        ASSERT_NE(data.Get(), nullptr) << flavor;
        EXPECT_GT(KyDataGetLength(data.Get()), 0) << flavor;
    }
    const auto text = DataOf('utxt');
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(KyDataGetBytePtr(text.Get())), 9), u"kept text");
}

TEST_F(ScrapFixture, APromiseThatTheSuiteCouldNotKeepOutlivesItWithoutAKeeper)
{
    MakePictureAndText();
    ASSERT_EQ(fScrap.Output(0, 3, &fRuns, nullptr, &fChars, kIOFlagsAll, true), noErr);
    // Without the rich-text bundle the rich text cannot be made: it stays promised, and nothing is asked of the
    // suite that went.
    SetRTFBundlePath("/nonexistent/ZOREFile.bundle");
    fScrap.Free();
    // The pasteboard answers that a promise is left and nobody is there to keep it, which shows
    // that the suite withdrew as keeper when it went.
    EXPECT_EQ(PasteboardResolvePromises(fPasteboard), noPasteboardPromiseKeeperErr);
    // The bundle can be found again from here on, so the missing 'RTFD' below comes from the
    // missing keeper and not from the bundle.
    SetRTFBundlePath(nullptr);
    EXPECT_EQ(DataOf('RTFD').Get(), nullptr);
    // One flavour that could not be made did not keep the others from being made.
    EXPECT_NE(DataOf('utxt').Get(), nullptr);
}

TEST_F(ScrapFixture, ASuiteOfClassicTextHandsItOutAsUnicodeText)
{
    MakeText(u"classic", { 7 });
    // The stream is a local and goes at the end of the test body, before TearDown runs. fScrap
    // reads from it, so the suite is freed within the test while the stream still exists.
    const auto held = HoldClassicText(7);
    ASSERT_EQ(fScrap.ScrapPromiseProc(), noErr);
    // The suite stores one byte for each character, and the flavour is converted when it is asked
    // for. The 7 characters become 14 bytes, which the comparison below halves to count units.
    const auto text = DataOf('utxt');
    fScrap.Free();
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(KyDataGetBytePtr(text.Get())),
                  static_cast<size_t>(KyDataGetLength(text.Get())) / 2),
        u"classic");
}

TEST_F(ScrapFixture, ASuiteOfClassicTextWithAnObjectPromisesNoRichTextItCannotMake)
{
    gRegisteredRuns.Add(PictureRun::Make());
    MakePictureAndText();
    const auto held = HoldClassicText(3);
    ASSERT_EQ(fScrap.ScrapPromiseProc(), noErr);
    // The same contents held as Unicode text would also promise 'RTFD'. It is missing here because
    // that flavour cannot be made from classic text, and a promise that must fail is not given.
    EXPECT_EQ(Flavors(), (std::vector<OSType> { 'rozo', 'PICT', 'TEXT', 'styl', 'utxt', 'ustl' }));
    fScrap.Free();
}

TEST_F(ScrapFixture, ACopyThatMemoryRunsShortForAnswersMemFull)
{
    MakeText(u"bold text", { 4, 5 });
    // The interface answers memFullErr for memory that the engine's own containers could not have.
    const auto copy = [&]() -> OSStatus {
        try {
            return fScrap.Output(0, 9, &fRuns, &fRulers, &fChars, kIOFlagsAll, true);
        } catch (const std::bad_alloc&) {
            return memFullErr;
        }
    };
    SweepFailingAllocations("copy", 400, [&](FailingRun& inRun) {
        const OSStatus status = inRun.During(copy);
        // Success is accepted too, as a copy may need fewer allocations than this run allows. What
        // must not come back is a status that hides the shortage of memory behind another error.
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
    });
}

TEST_F(ScrapFixture, AClipboardWithNothingToPasteEmptiesTheSuiteAndSaysWhy)
{
    MakeText(u"old", { 3 });
    // The second case empties the registry, and an assertion may end the test early. The class is
    // added on the way out only if none is there, so it is not registered twice.
    const ScopeExit registering([] {
        if (gRegisteredRuns.GetCountObjects() == 0)
            gRegisteredRuns.Add(PlainUnicodeRun::Make());
    });
    // A type that no class takes empties the suite and answers paramErr. With no class registered
    // at all, the call answers kIOSuiteNoChunkErr and the old contents stay.
    const struct {
        const char* name;
        bool registered;
        OSStatus status;
        bool emptied;
    } cases[] = {
        { "no registered type is offered", true, paramErr, true },
        { "no type is registered", false, kIOSuiteNoChunkErr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The suite is filled again for each case, so IsEmpty tells what this case's call did to
        // it.
        ASSERT_EQ(fScrap.Output(0, 3, &fRuns, &fRulers, &fChars, kIOFlagsAll, false), noErr);
        Offer({ { 'PNGf', { 1, 2, 3 } } });
        if (!c.registered)
            gRegisteredRuns.Free();
        // Starts at 1, so the 0 found afterwards was written by the call.
        UInt8 flags = 1;
        EXPECT_EQ(fScrap.ConvertFromPublicScrap(&flags), c.status);
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(fScrap.IsEmpty(), c.emptied);
    }
}

TEST_F(ScrapFixture, APromiseThatMemoryRunsShortForLeavesNothingBehind)
{
    constexpr std::size_t kMostAllocations = 400;
    // A sanitizer's C allocator is its own and does not fail; its leak checker finds what is left, at the end.
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    MakeText(u"bold text", { 4, 5 });
    const auto promise = [&] { return fScrap.Output(0, 9, &fRuns, &fRulers, &fChars, kIOFlagsAll, true); };
    for (const OSType flavor : { 'rozo', 'TEXT', 'styl', 'utxt', 'ustl' }) {
        const std::string name = FourCharText(flavor).chars;
        // What is made once for every copy is made before memory runs short.
        ASSERT_EQ(promise(), noErr);
        ASSERT_NE(DataOf(flavor).Get(), nullptr);
        SweepFailingAllocations(
            name.c_str(), kMostAllocations,
            [&](FailingRun& inRun) {
                // Each run of the sweep needs a new promise. Data made for an earlier request
                // would otherwise be handed back as it is, and the code that makes the flavour
                // would not run.
                ASSERT_EQ(promise(), noErr);
                // Counted with a new promise standing, and compared once a further promise has
                // replaced it. Both counts are then taken in the same state and differ by what the
                // request left behind.
                const std::ptrdiff_t before = footprint_detail::BlocksInUse();
                // Whether the request succeeded does not matter here, and data that does come back
                // is dropped at once, before the blocks are counted again.
                inRun.During([&] { return DataOf(flavor); });
                // A new copy replaces whatever the request left on the clipboard.
                ASSERT_EQ(promise(), noErr);
                if (CanMeasureFootprint()) {
                    EXPECT_EQ(footprint_detail::BlocksInUse(), before) << name << " after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne, kAllocators);
    }
}

}

TEST_F(ScrapFixture, AFlavourThatMemoryRunsShortToLookForIsMissedOnlyWithAFailureReported)
{
    Offer({ { 'TEXT', ClassicBytes("plain") } });
    PasteboardSynchronize(fScrap.GetCurrPublicScrap());
    SweepFailingAllocations(
        "looking for a flavour", 200,
        [&](FailingRun& inRun) {
            // Another process's copy of the same contents: the clipboard's file is read again in the call.
            const auto folder = SessionSubfolder("pasteboards/none");
            ASSERT_TRUE(folder);
            const std::filesystem::path file =
                std::filesystem::path(*folder) / EscapedFileName("orvel.pasteboard.clipboard");
            const std::filesystem::path copy = file.string() + ".copy";
            // The copy is renamed over the original, which puts a whole new file in its place in
            // one step. The contents are the same, but the suite's reference now meets a file it
            // has not read.
            std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(copy, file);
            const OSStatus status = inRun.During([&] { return fScrap.IsPublicScrapDataAvail('TEXT'); });
            // Missing the flavour is allowed while memory is short, but not in silence: without a
            // label, a failure would look like a flavour that is not there.
            if (status != noErr) {
                EXPECT_NE(inRun.LastLabel(), nullptr) << "after " << inRun.Allowed();
            }
            // With memory back, the flavour is found again.
            EXPECT_EQ(fScrap.IsPublicScrapDataAvail('TEXT'), noErr) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// A flavour that memory ran short for is not handed out at all, rather than without some of its text or runs.
TEST_F(ScrapFixture, AFlavourThatMemoryRunsShortForIsHandedOutWholeOrNotAtAll)
{
    MakeText(u"bold text", { 4, 5 });
    const UniChar object = kObjectReplacementChar;
    // The object goes in at 9, after the text. Its run becomes range 2 and ends at 10, behind the
    // two text ranges that end at 4 and 9.
    fChars.ReplaceElements(0, 1, 9, &object);
    fRuns.InsertObjectRange(2, 10, PictureRun::Make(), false);
    const auto promise = [&] { return fScrap.Output(0, 10, &fRuns, nullptr, &fChars, kIOFlagsAll, true); };
    const auto bytesOf = [](KyDataRef inData) {
        return std::vector<UInt8>(KyDataGetBytePtr(inData), KyDataGetBytePtr(inData) + KyDataGetLength(inData));
    };
    for (const OSType flavor : { 'rozo', 'TEXT', 'styl', 'utxt', 'ustl', 'PICT', 'RTFD' }) {
        const std::string name = FourCharText(flavor).chars;
        ASSERT_EQ(promise(), noErr);
        // Made once with memory to spare, as the bytes that later results are compared with.
        const auto whole = DataOf(flavor);
        ASSERT_NE(whole.Get(), nullptr) << name;
        const std::vector<UInt8> expected = bytesOf(whole.Get());
        SweepFailingAllocations(
            name.c_str(), 2000,
            [&](FailingRun& inRun) {
                ASSERT_EQ(promise(), noErr);
                const auto data = inRun.During([&] { return DataOf(flavor); });
                // Null is a right answer here. Data is right only if it equals the whole flavour,
                // so a shortened one fails even though it could be read.
                if (data.Get() != nullptr) {
                    EXPECT_EQ(bytesOf(data.Get()), expected) << name << " after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

// Flavours put at once, as the filter of a paste puts them, are whole or not there when memory runs short.
TEST_F(ScrapFixture, FlavoursPutAtOnceWhileMemoryRunsShortAreWholeOrAbsent)
{
    MakeText(u"bold text", { 4, 5 });
    const UniChar object = kObjectReplacementChar;
    fChars.ReplaceElements(0, 1, 9, &object);
    fRuns.InsertObjectRange(2, 10, PictureRun::Make(), false);
    ASSERT_EQ(fScrap.Output(0, 10, &fRuns, nullptr, &fChars, kIOFlagsAll, false), noErr);
    // Collects the data by flavour and leaves out a flavour that is listed but gives none, so the
    // sweep treats it as absent.
    const auto contents = [&] {
        std::map<OSType, std::vector<UInt8>> flavours;
        for (const OSType flavor : Flavors())
            if (const auto data = DataOf(flavor); data.Get() != nullptr)
                flavours[flavor].assign(
                    KyDataGetBytePtr(data.Get()), KyDataGetBytePtr(data.Get()) + KyDataGetLength(data.Get()));
        return flavours;
    };
    UInt8 flags = 0;
    ASSERT_EQ(fScrap.EmptyPublicScrap(), noErr);
    ASSERT_EQ(fScrap.ConvertToPublicScrap(&flags), noErr);
    const auto whole = contents();
    // Guards the measure itself: with an almost empty clipboard here, the sweep would compare next
    // to nothing and still pass.
    ASSERT_GE(whole.size(), 3u);
    SweepFailingAllocations(
        "putting the flavours", 2000,
        [&](FailingRun& inRun) {
            // Emptied before memory runs short, so the flavours found afterwards were put in this
            // run.
            ASSERT_EQ(fScrap.EmptyPublicScrap(), noErr);
            inRun.During([&]() -> OSStatus {
                try {
                    return fScrap.ConvertToPublicScrap(&flags);
                } catch (const std::bad_alloc&) {
                    return memFullErr;
                }
            });
            // Goes over what was found and not over what was expected, so an absent flavour
            // passes. One that the undisturbed put did not give makes at throw, which fails the
            // test.
            for (const auto& [flavor, bytes] : contents())
                EXPECT_EQ(bytes, whole.at(flavor)) << FourCharText(flavor).chars << " after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// A picture that memory is short for is not handed out at all, rather than as the header without the picture.
TEST_F(ScrapFixture, APictureThatMemoryCutsShortIsHandedOutWholeOrNotAtAll)
{
    Offer({ { 'PICT', { 7, 8, 9 } } });
    PasteboardSynchronize(fScrap.GetCurrPublicScrap());
    SweepFailingAllocations(
        "a picture", 200,
        [&](FailingRun& inRun) {
            const auto picture = Adopted(inRun.During([&] { return fScrap.GetPublicScrapKyDataRef('PICT'); }));
            if (picture.Get() == nullptr)
                return;
            // A result has to have the 512 bytes of room and the 3 of the picture, 515 in all. The
            // byte at 512 shows that the picture was really copied in behind the room.
            ASSERT_EQ(KyDataGetLength(picture.Get()), 512 + 3) << inRun.Allowed();
            EXPECT_EQ(KyDataGetBytePtr(picture.Get())[512], 7) << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

namespace {

/// An embedded object of a kind given at its making, which exports a few bytes.
class KindedRun : public PictureRun {
public:
    static KindedRun* Make(OSType inKind)
    {
        auto* run = new KindedRun;
        run->IRunObject(nullptr);
        run->SetDefaults(0, nullptr);
        run->fText = false;
        run->fKind = inKind;
        return run;
    }
    // The kind is passed on, so that a copy of the run still goes out under the flavour of the
    // original.
    CAttrObject* CreateNew() const override { return Make(fKind); }
    OSType GetPublicType() const override { return fKind; }

private:
    OSType fKind = 0;
};

}

// Flavours put at once follow the rule of the promises: a kind goes out under a flavour only where that flavour gives
// it back, so a lone sound is never offered as a movie.
TEST_F(ScrapFixture, AnObjectPutAtOnceGoesOutOnlyUnderAFlavourThatGivesItsKindBack)
{
    const struct {
        OSType kind;
        std::vector<OSType> flavours;
    } cases[] = {
        { 'PICT', { 'rozo', 'PICT' } },
        { 'snd ', { 'rozo' } },
    };
    for (const auto& c : cases) {
        const std::string name = FourCharText(c.kind).chars;
        // The tables are started again, because each case is to hold one object alone: the object
        // of the case before would bring its own flavour with it.
        fChars.Free();
        fChars.IArray(sizeof(UniChar), 8);
        fRuns.Free();
        fRuns.IObjectsRanges(nullptr, 1);
        const UniChar object = kObjectReplacementChar;
        fChars.ReplaceElements(0, 1, 0, &object);
        fRuns.InsertObjectRange(0, 1, KindedRun::Make(c.kind), false);
        ASSERT_EQ(fScrap.Output(0, 1, &fRuns, nullptr, &fChars, kIOFlagsAll, false), noErr) << name;
        // Emptied first, so the flavours of the case before are not taken for those of this one.
        ASSERT_EQ(fScrap.EmptyPublicScrap(), noErr) << name;
        UInt8 flags = 0;
        ASSERT_EQ(fScrap.ConvertToPublicScrap(&flags), noErr) << name;
        EXPECT_EQ(Flavors(), c.flavours) << name;
    }
}
