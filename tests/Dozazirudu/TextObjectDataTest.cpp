// Data into and out of text objects beyond UTF-16 text: classic text, refused kinds, the incoming-data filter, the
// type identifiers of a range, an image drawn in its place, and an object bound to a window: its geometry, focus,
// caret timer and the window that closes under it.

#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "SampleSound.h"
#include "Support/Bitmap.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/Numeric.h"
#include "Support/ReadOnlyBytes.h"
#include "Support/Ref.h"
#include "Support/WindowResizing.h"
#include "TextObjectFixture.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <Plexa/Application.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/TextDocumentKeys.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TypeIdentifiers.h>

namespace {

// The tests put data into a text object or change its frame, window or focus, then read the result
// back through the public calls and, where those do not tell enough, through the object's fields,
// its engine or the drawn pixels. Filters are plain functions, so they leave what they saw in
// globals that a test clears before the call it watches. Runs for images and sounds are registered
// for the whole process, so tests that need them missing run in a fresh process. Drawing tests
// compare pixels with the carets' points that the same object answers.
struct DataFixture : TextObjectFixtureBase { };

// What ClaimingFilter saw of its last call, and how often it was called. A test assigns an empty
// value before the call it watches, so that nothing from an earlier test is left in it.
struct FilterCall {
    int calls = 0;
    // Starts outside the sources 0 to 3 that the tests read, so that a filter that was not called
    // cannot pass for one that was.
    RUVDataSource source = 99;
    // The handle that the filter got from RUVGetReferencedData. The filter does not free it: the
    // test that looks at it disposes of it.
    Handle data = nullptr;
    OSStatus readStatus = noErr;
    UInt32 reference = 0;
};
FilterCall gFilterCall;

Boolean ClaimingFilter(RUVDataType, RUVOffset, RUVOffset, RUVObject inObject, UInt32 inReference,
    RUVDataSource inSource, const EventRecord*, RUVObjectRefcon)
{
    ++gFilterCall.calls;
    gFilterCall.source = inSource;
    gFilterCall.reference = inReference;
    // The data are read here, inside the filter, because the reference is good only while the call
    // runs; a read with the same reference afterwards is answered with paramErr.
    gFilterCall.readStatus = RUVGetReferencedData(inObject, inReference, inSource, &gFilterCall.data);
    return true;
}

}

TEST_F(DataFixture, ClassicTextIsTranslatedAndOtherKindsAreRefused)
{
    // The array holds five bytes with its closing zero, and the calls are given 4, so the zero is
    // not part of the text. Byte 0x8E is an e with an acute accent in Mac Roman, so the four bytes
    // become four UTF-16 units, 8 bytes of data.
    const char classic[] = "caf\x8E";
    ASSERT_EQ(RUVSetData(fObject, 'TEXT', classic, 4, 0, kRUVEndOffset), noErr);
    EXPECT_EQ(Text(), u"caf\u00E9");
    EXPECT_EQ(RUVDataSize(fObject), 8U);
    // A compositing object is bound to its client's drawing, so the change can be undone.
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");
    // Sounds are registered first, so that the refusal of these four bytes is for what they hold
    // and not for an unknown kind. The three types are refused in different ways: a movie is a
    // known kind that is not supported, while 'zzzz' is no kind at all and gives paramErr.
    RegisterEmbeddedRunPrototypes(kUsageSound);
    EXPECT_NE(RUVSetData(fObject, 'snd ', classic, 4, 0, 0), noErr) << "not a sound resource";
    EXPECT_EQ(RUVSetData(fObject, 'moov', classic, 4, 0, 0), kRUVUnsupportedDataTypeErr);
    EXPECT_EQ(RUVSetData(fObject, 'zzzz', classic, 4, 0, 0), paramErr);
    EXPECT_EQ(Text(), u"");

    ASSERT_EQ(Set(u"caf\u00E9"), noErr);
    Handle encoded = nullptr;
    ASSERT_EQ(RUVGetDataEncoded(fObject, 0, kRUVEndOffset, &encoded, 'TEXT'), noErr);
    ASSERT_NE(encoded, nullptr);
    // The text is four units, 8 bytes inside the object, and comes out as classic text with one
    // byte for each character, the accented one included.
    EXPECT_EQ(GetHandleSize(encoded), 4);
    DisposeHandle(encoded);
}

TEST_F(DataFixture, NoBytesOfAnyKindDeleteTheRange)
{
    // 'moov' is in the list although the same type with four bytes is refused as unsupported: with
    // no bytes there is nothing to make an object of, and the call comes down to deleting offsets
    // 0 to 2, which leaves "ef" of "adef".
    for (const OSType type : { 'PICT', 'snd ', 'moov', 'utxt' }) {
        ASSERT_EQ(Set(u"adef"), noErr);
        EXPECT_EQ(RUVSetData(fObject, type, nullptr, 0, 0, 2), noErr) << FourCharText(type).chars;
        EXPECT_EQ(Text(), u"ef") << FourCharText(type).chars;
    }
}

TEST_F(DataFixture, EncodedDataTakeOnlyTheMetaOffsetFromTheSelection)
{
    ASSERT_EQ(Set(u"hello"), noErr);
    RUVSetSelection(fObject, 1, 3);
    // The selection is 1 to 3, "el". Each offset is resolved by itself here: a start taken from
    // the selection with an end of 5 gives 1 to 5, "ello", and a start of 0 with the selection's
    // end gives 0 to 3, "hel". RUVGetData differs, as it takes both ends from the selection when
    // the start asks for it.
    const struct {
        RUVOffset start;
        RUVOffset end;
        OSType encoding;
        const char* text;
    } cases[] = {
        { kRUVUseCurrentSelection, 5, 'utxt', "ello" },
        { kRUVUseCurrentSelection, 5, 'TEXT', "ello" },
        { 0, kRUVUseCurrentSelection, 'TEXT', "hel" },
        { kRUVUseCurrentSelection, kRUVUseCurrentSelection, 'TEXT', "el" },
    };
    for (const auto& c : cases) {
        Handle data = nullptr;
        ASSERT_EQ(RUVGetDataEncoded(fObject, c.start, c.end, &data, c.encoding), noErr) << c.text;
        ASSERT_NE(data, nullptr) << c.text;
        std::string text;
        if (c.encoding == 'TEXT') {
            text.assign(*data, static_cast<size_t>(GetHandleSize(data)));
        } else {
            // The handle's size counts bytes, so "ello" is 8 bytes and 4 units. Narrowing a unit
            // to a char loses nothing, since the text is plain ASCII.
            const auto* units = reinterpret_cast<const UniChar*>(*data);
            for (Size unit = 0; unit < GetHandleSize(data) / Size { sizeof(UniChar) }; ++unit)
                text += static_cast<char>(units[unit]);
        }
        EXPECT_EQ(text, c.text);
        DisposeHandle(data);
    }
}

TEST_F(DataFixture, ARangeThatStartsPastTheTextGivesNoDataWhateverItsOffsets)
{
    ASSERT_EQ(Set(u"hello"), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 2, 3), noErr);
    // The text is five characters long. Starts from 0x80000000 up have the top bit set: taken as
    // signed 32-bit numbers they would be negative and would seem to lie before the text instead
    // of past its end, so they have to be compared as unsigned.
    const struct {
        RUVOffset start;
        RUVOffset end;
        bool encodedToo;
    } cases[] = {
        { 100, 200, true },
        { 0x80000000, 0x80000001, true },
        { 0xFFFFFFF0, 0xFFFFFFFE, true },
        // Resolved first, the selection's end lies before the start, which the encoded call refuses.
        { 0x80000000, kRUVUseCurrentSelection, false },
    };
    // No data means success with a handle of size 0, not a null handle, so a caller may look at
    // the size without a check of its own. The handle still belongs to the caller, who disposes of
    // it.
    const auto expectNoData = [](OSStatus inStatus, Handle inData, RUVOffset inStart, RUVOffset inEnd) {
        EXPECT_EQ(inStatus, noErr) << std::hex << inStart << ".." << inEnd;
        EXPECT_TRUE(inData != nullptr && GetHandleSize(inData) == 0) << std::hex << inStart << ".." << inEnd;
        DisposeHandle(inData);
    };
    for (const auto& c : cases) {
        Handle data = nullptr;
        const OSStatus status = RUVGetData(fObject, c.start, c.end, &data);
        // Status and handle are taken first and checked in the helper, which prints the offsets in
        // hexadecimal so that a failing case can be found in the table.
        expectNoData(status, data, c.start, c.end);
        if (!c.encodedToo)
            continue;
        // The handle was disposed of by the helper, so the variable is cleared before it is used
        // again; otherwise a call that set nothing would leave the old pointer to be examined.
        data = nullptr;
        const OSStatus encoded = RUVGetDataEncoded(fObject, c.start, c.end, &data, 'TEXT');
        expectNoData(encoded, data, c.start, c.end);
    }
    EXPECT_EQ(Text(), u"hello");
}

TEST_F(DataFixture, AWholeReplaceTakesTheFirstStyleAndTheSelectionStandsForAMetaRange)
{
    RUVTypeAttributes bold {};
    bold.tag = kRUVStyleAttribute;
    bold.size = sizeof(UInt32);
    bold.data.dataValue = kFaceBold;
    ASSERT_EQ(Set(u"abc"), noErr);
    // Only the "a" becomes bold; the "b" and the "c" stay plain. The text is then deleted whole
    // and set anew, so the bold that is found below must have come through the empty object from
    // the first character.
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &bold, 0, 1), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'utxt', nullptr, 0, 0, kRUVEndOffset), noErr);
    ASSERT_EQ(Set(u"xyz"), noErr);
    // Offset 0 is the first character and 2 the last. The last matters most, as the character that
    // stood there before was plain: bold there shows that the new text took one style throughout.
    for (const RUVOffset offset : { 0U, 2U }) {
        // To read an attribute the tag and the size have to be filled in beforehand; the call puts
        // the value into the data. The value holds the whole style, so it is masked before it is
        // compared.
        RUVTypeAttributes style {};
        style.tag = kRUVStyleAttribute;
        style.size = sizeof(UInt32);
        ASSERT_EQ(
            RUVGetIndexedRunInfoFromRange(fObject, 0, offset, offset + 1, nullptr, nullptr, nullptr, 1, &style), noErr);
        EXPECT_EQ(style.data.dataValue & kFaceBold, UInt32 { kFaceBold }) << offset;
    }

    ASSERT_EQ(Set(u"hello"), noErr);
    RUVSetSelection(fObject, 1, 3);
    Handle data = nullptr;
    // The end of 0 lies before the selection's start and would make no range with it. As the start
    // stands for the selection, the end is passed over and the selected 1 to 3, "el", is returned.
    ASSERT_EQ(RUVGetData(fObject, kRUVUseCurrentSelection, 0, &data), noErr) << "the end goes with the start";
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), size_t(GetHandleSize(data)) / 2), u"el");
    DisposeHandle(data);
    // With no bytes this deletes the selected "el" of "hello", which leaves "hlo". The call after
    // it has no bytes and an empty range, 1 to 1, and has to succeed without changing anything.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', nullptr, 0, kRUVUseCurrentSelection, kRUVUseCurrentSelection), noErr);
    EXPECT_EQ(Text(), u"hlo");
    ASSERT_EQ(RUVSetData(fObject, 'utxt', nullptr, 0, 1, 1), noErr);
    EXPECT_EQ(Text(), u"hlo");

    // U+FFFE is the byte-order mark U+FEFF with its two bytes the other way round. It is no mark
    // in this machine's order, so it stays in the text as a unit beside the "a", which makes two
    // units, 4 bytes.
    ASSERT_EQ(Set(u"\uFFFEa"), noErr);
    EXPECT_EQ(RUVDataSize(fObject), 2 * sizeof(UniChar)) << "only the byte-order mark is dropped";
}

TEST_F(DataFixture, AFilterWithoutFlagsIsRefusedAndTheOneBeforeItStays)
{
    ASSERT_EQ(RUVSetDataFilter(fObject, ClaimingFilter, kRUVFilterClipboardMask), noErr);
    // A second filter that differs from the first, so that the pointer read back tells which of
    // them is installed. The lambda captures nothing and can therefore be used as a plain function
    // pointer.
    const RUVIncomingDataFilterProcPtr passing = [](RUVDataType, RUVOffset, RUVOffset, RUVObject, UInt32, RUVDataSource,
                                                     const EventRecord*, RUVObjectRefcon) -> Boolean { return false; };
    // Flags of 0 would name no source to filter. The call has to fail before it stores anything,
    // or the object would be left with the new filter and the old flags, or the other way round.
    EXPECT_EQ(RUVSetDataFilter(fObject, passing, 0), paramErr);
    RUVIncomingDataFilterProcPtr filter = nullptr;
    UInt32 flags = 0;
    ASSERT_EQ(RUVGetDataFilter(fObject, &filter, &flags), noErr);
    EXPECT_EQ(filter, ClaimingFilter);
    EXPECT_EQ(flags, UInt32 { kRUVFilterClipboardMask });
}

// A client that did not ask for images at the start could not keep one through a save or a paste: it is refused one,
// and its text is kept.
TEST(ImagelessClientTest, AnImageIsRefusedAndTheTextKept)
{
    // Registering images lasts as long as the process, so a test that ran earlier could have
    // registered them and the refusal would not be seen. The body runs in a process of its own,
    // and the one that started it returns here.
    if (RanInFreshProcess())
        return;
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    // The two characters are 4 bytes. The images are then offered at offset 1, between the
    // letters, so that a half-made insertion would show as a third character.
    ASSERT_EQ(RUVSetData(object, 'utxt', u"ab", 2 * sizeof(UniChar), 0, kRUVEndOffset), noErr);
    for (const RUVDataType type : { RUVDataType { 'PNGf' }, RUVDataType { 'PICT' } }) {
        EXPECT_EQ(RUVSetData(object, type, kRedPNG, sizeof kRedPNG, 1, 1), kRUVUnsupportedDataTypeErr) << type;
        EXPECT_EQ(RUVDataSize(object), 2 * sizeof(UniChar)) << type;
    }
    RUVDeleteObject(object);
}

// Nor can a client that asked for images but not for sounds keep a sound: it is refused one, read-only bytes
// included, and takes images still.
TEST(SoundlessClientTest, ASoundIsRefusedAndTheTextKept)
{
    // Both halves of the test depend on what the process has registered: images must be there and
    // sounds must not, which only a fresh process can promise.
    if (RanInFreshProcess())
        return;
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    RegisterEmbeddedRunPrototypes(kUsageImages);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"ab", 2 * sizeof(UniChar), 0, kRUVEndOffset), noErr);
    // The bytes lie in memory that cannot be written, so a call that tried to change the resource
    // in place before refusing it would stop the process instead of passing unnoticed.
    const ReadOnlyBytes sound(kSoundResource);
    EXPECT_EQ(RUVSetData(object, 'snd ', sound.Data(), sound.Size(), 1, 1), kRUVUnsupportedDataTypeErr);
    EXPECT_EQ(RUVDataSize(object), 2 * sizeof(UniChar));
    // The refused sound must not spoil the object for what it does support: the image goes in at
    // the same offset and brings the text to three characters, 6 bytes.
    EXPECT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, 1, 1), noErr);
    EXPECT_EQ(RUVDataSize(object), 3 * sizeof(UniChar));
    RUVDeleteObject(object);
}

TEST_F(DataFixture, AnImageIsOneObjectWhoseDataComeBackAndCannotMixWithText)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    // The image goes behind "ab" and counts as one character however many bytes it has: three
    // units, 6 bytes, as the next check says.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    EXPECT_EQ(RUVDataSize(fObject), 6U);
    Handle data = nullptr;
    // The range from 2 to the end holds the image and nothing else, so the call returns the
    // image's own bytes, as many as were put in. A range with text and an image has no single
    // form, and the call below refuses it.
    ASSERT_EQ(RUVGetData(fObject, 2, kRUVEndOffset, &data), noErr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(GetHandleSize(data), Size { sizeof kRedPNG });
    DisposeHandle(data);
    EXPECT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), kRUVMixedDataTypesErr);
    // The variable still holds the handle disposed of above, so this check shows that the call
    // clears the result when it fails and does not leave a stale pointer with the caller.
    EXPECT_EQ(data, nullptr);
    KyArrayRef identifiers = nullptr;
    ASSERT_EQ(RUVCopyTypeIdentifiersForRange(fObject, 0, kRUVEndOffset, &identifiers), noErr);
    // Text alone can be exported in four ways, but a range with an image in it in one only.
    EXPECT_EQ(KyArrayGetCount(identifiers), 1);
    KyRelease(identifiers);
    // The insertion of the image is one step to undo, and the text of before is back as it was.
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
}

TEST_F(DataFixture, ASoundResourceInReadOnlyMemoryBecomesOneObjectThatGivesTheSoundBack)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    const auto kSound = kSoundResource;
    // The resource is handed over from memory that cannot be written, so the object has to work on
    // a copy of it if it needs to change anything on the way in.
    const ReadOnlyBytes sound(kSound);
    ASSERT_EQ(Set(u"ab"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'snd ', sound.Data(), sound.Size(), 1, 1), noErr);
    EXPECT_EQ(RUVDataSize(fObject), 3 * sizeof(UniChar));
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(fObject, 1, 2, &data), noErr);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(GetHandleSize(data), Size { sizeof kSound });
    // The comparison starts at the sound header and goes on to the end. The bytes before the
    // header are left out, so a change there is allowed, while the size of the whole has to be the
    // same.
    EXPECT_EQ(
        std::memcmp(*data + kSoundHeaderOffset, kSound.data() + kSoundHeaderOffset, sizeof kSound - kSoundHeaderOffset),
        0);
    DisposeHandle(data);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
}

TEST_F(DataFixture, TextWithAnImageIsCopiedAsRichTextThatCarriesTheImage)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    // The selection covers the letters and the image, which RUVGetData would refuse as mixed. The
    // copy has a form for it: flattened rich text with the image as an attachment.
    ASSERT_EQ(RUVSetSelection(fObject, 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    Ref<PasteboardRef> clipboard;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    PasteboardSynchronize(clipboard);
    PasteboardItemID item = nullptr;
    ASSERT_EQ(PasteboardGetItemIdentifier(clipboard, 1, &item), noErr);
    Ref<KyDataRef> flattened;
    ASSERT_EQ(PasteboardCopyItemFlavorData(clipboard, item, kUTTypeFlatRTFD, flattened.Out()), noErr);

    Ref<KyStringRef> text;
    Ref<KyArrayRef> runs;
    Ref<KyDictionaryRef> attributes;
    // The flattened data are taken apart by the reader that an import uses, which gives the text,
    // an array of runs and the document's attributes separately.
    ASSERT_EQ(CallReadRTFDData(flattened, text.Out(), runs.Out(), attributes.Out()), noErr);
    // U+FFFC, the object replacement character, stands in the text where the image was. There are
    // two runs: the letters are run 0 and the image is run 1.
    EXPECT_EQ(KyStringCompare(text, KYSTR("ab\uFFFC"), 0), kKyCompareEqualTo);
    ASSERT_EQ(KyArrayGetCount(runs), 2);
    const auto image = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(runs, 1));
    // The image is found in two steps: the run's dictionary holds a file name under
    // "AttachmentFileName", and that name is itself the key under which the same dictionary holds
    // the file's bytes.
    const auto name = static_cast<KyStringRef>(KyDictionaryGetValue(image, KYSTR("AttachmentFileName")));
    ASSERT_NE(name, nullptr);
    const auto data = static_cast<KyDataRef>(KyDictionaryGetValue(image, name));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<UInt8>(KyDataGetBytePtr(data), KyDataGetBytePtr(data) + KyDataGetLength(data)),
        std::vector<UInt8>(std::begin(kRedPNG), std::end(kRedPNG)));
}

// The flattened rich text that a copy puts carries a sound too, and reading it gives the same sound back.
TEST_F(DataFixture, TextWithASoundIsCopiedAsRichTextThatReadsBackWithTheSound)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    auto sound = kSoundResource;
    ASSERT_EQ(Set(u"ab"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'snd ', sound.data(), sound.size(), 1, 1), noErr);
    // Returns the bytes of the one object at the offset, or an empty string when they cannot be
    // read. Two failed reads would therefore compare as equal, which is why the first result is
    // asserted not to be empty before anything is compared with it.
    const auto bytesAt = [this](RUVOffset inOffset) {
        Handle data = nullptr;
        if (RUVGetData(fObject, inOffset, inOffset + 1, &data) != noErr || data == nullptr)
            return std::string();
        std::string bytes(*data, static_cast<size_t>(GetHandleSize(data)));
        DisposeHandle(data);
        return bytes;
    };
    const std::string copied = bytesAt(1);
    ASSERT_FALSE(copied.empty());
    ASSERT_EQ(RUVSetSelection(fObject, 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    Ref<PasteboardRef> clipboard;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    PasteboardSynchronize(clipboard);
    PasteboardItemID item = nullptr;
    ASSERT_EQ(PasteboardGetItemIdentifier(clipboard, 1, &item), noErr);
    Ref<KyDataRef> flattened;
    ASSERT_EQ(PasteboardCopyItemFlavorData(clipboard, item, kUTTypeFlatRTFD, flattened.Out()), noErr);

    // The reader is told the kind of the data through an options dictionary with one entry. Rich
    // text is the type given, although the data are the flattened form with attachments.
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVRTFDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    // The whole text is read anew in place of the one copied.
    ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options.Get(), flattened, nullptr), noErr);
    // The range read into is the whole text, so three characters mean that the old ones were
    // replaced; had the new ones been added, there would be six.
    EXPECT_EQ(RUVDataSize(fObject), 3 * sizeof(UniChar));
    EXPECT_EQ(bytesAt(1), copied);
}

TEST_F(DataFixture, AnImageReadIntoAnObjectWithoutPicturesBecomesAQuestionMark)
{
    // Images are read back by their class, as in a program that starts the engine with pictures.
    RegisterEmbeddedRunPrototypes(kUsageImages);
    ASSERT_EQ(Set(u"ab"), noErr);
    // The image goes between the letters, so the text is "a", the image and "b". The whole is then
    // written out in the object's own format and read back twice from those same data.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 1, 1), noErr);
    Ref<KyDataRef> own;
    ASSERT_EQ(RUVFlattenObjectToKyDataRef(fObject, 'rozo', own.Out()), noErr);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey };
    const void* values[] = { kRUVZOREDocumentType };
    const auto options = Adopted(KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, nullptr));
    for (const bool pictures : { true, false }) {
        // The setting belongs to the class and so holds for the whole process. It is changed for
        // the one read and put back before the checks, so that later reads find pictures allowed
        // again.
        CGraphicsRun::SetApplicationClientPictureSupport(pictures);
        ASSERT_EQ(RUVReadFromKyData(fObject, 0, kRUVEndOffset, options, own, nullptr), noErr);
        CGraphicsRun::SetApplicationClientPictureSupport(true);
        Handle data = nullptr;
        // An image is one object: the whole text is not plain text while it is there.
        EXPECT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), pictures ? kRUVMixedDataTypesErr : noErr);
        if (!pictures) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t)),
                u"a?b");
        }
        DisposeHandle(data);
    }
}

TEST(TextObjectData, ClassicTextIntoAnObjectThatDrawsNowhereLeavesNothingToUndo)
{
    RUVObject object = nullptr;
    // The object has no window, no port and no compositing option, so it has nowhere to draw.
    // Three classic bytes become three units, 6 bytes, but no command is kept, unlike in the
    // object of the fixture, where the same kind of change can be undone.
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    ASSERT_EQ(RUVSetData(object, 'TEXT', "abc", 3, 0, kRUVEndOffset), noErr);
    EXPECT_EQ(RUVDataSize(object), 6U);
    EXPECT_EQ(object->GetTheLastCommand(), nullptr);
    RUVDeleteObject(object);
}

TEST_F(DataFixture, AFilterThatClaimsTypedTextKeepsItOutAndReadsItOnlyDuringTheCall)
{
    // A filter without flags is refused. With the keyboard flag it is accepted, and both values
    // are then read back from the object as they were given.
    EXPECT_EQ(RUVSetDataFilter(fObject, ClaimingFilter, 0), paramErr);
    ASSERT_EQ(RUVSetDataFilter(fObject, ClaimingFilter, kRUVFilterKeyboardMask), noErr);
    RUVIncomingDataFilterProcPtr filter = nullptr;
    UInt32 flags = 0;
    ASSERT_EQ(RUVGetDataFilter(fObject, &filter, &flags), noErr);
    EXPECT_EQ(filter, ClaimingFilter);
    EXPECT_EQ(flags, UInt32 { kRUVFilterKeyboardMask });

    const UniChar typed[] = { u'h', u'i' };
    gFilterCall = {};
    // The filter is called directly, as typing would call it. 2048 arrives at the filter as the
    // keyboard source, and the answer is the filter's own: true, meaning that the text is claimed
    // and is not to be inserted.
    EXPECT_TRUE(fObject->CallDataFilter(2048, nullptr, 'utxt', typed, sizeof(typed), -1, -1, nullptr));
    EXPECT_EQ(gFilterCall.calls, 1);
    EXPECT_EQ(gFilterCall.source, RUVDataSource { kRUVInputKeyboardSource });
    ASSERT_EQ(gFilterCall.readStatus, noErr);
    ASSERT_NE(gFilterCall.data, nullptr);
    EXPECT_EQ(GetHandleSize(gFilterCall.data), Size { sizeof(typed) });
    DisposeHandle(gFilterCall.data);
    Handle late = nullptr;
    // The reference is the one that worked inside the filter. Once the call has ended it no longer
    // leads to the typed characters, so a client cannot keep it for later.
    EXPECT_EQ(RUVGetReferencedData(fObject, gFilterCall.reference, kRUVInputKeyboardSource, &late), paramErr);
    // The sources that can be read are 0 to 3, so 4 is the first number beyond them and is
    // refused.
    EXPECT_EQ(RUVGetReferencedData(fObject, 0, 4, &late), paramErr);

    // Input-method text is not among the flags, so the filter is not asked.
    EXPECT_FALSE(fObject->CallDataFilter(8192, nullptr, 'utxt', typed, sizeof(typed), -1, -1, nullptr));
    // Still 1: the input-method call was answered false without reaching the filter, so its text
    // goes on to be inserted.
    EXPECT_EQ(gFilterCall.calls, 1);
    // A null filter takes the old one away whatever flags come with it: the keyboard flag given
    // here is not kept, and both the filter and the flags read back as empty.
    ASSERT_EQ(RUVSetDataFilter(fObject, nullptr, kRUVFilterKeyboardMask), noErr);
    ASSERT_EQ(RUVGetDataFilter(fObject, &filter, &flags), noErr);
    EXPECT_EQ(filter, nullptr);
    EXPECT_EQ(flags, 0U);
}

namespace {

/// What a filter read of each source during its last call.
std::array<OSStatus, kRUVInputKeyboardSource + 1> gReadsBySource {};

Boolean ReadEverySourceFilter(RUVDataType, RUVOffset, RUVOffset, RUVObject inObject, UInt32 inReference,
    RUVDataSource inSource, const EventRecord*, RUVObjectRefcon)
{
    gFilterCall.source = inSource;
    // Tries the one reference with each source in turn. Only the source of the running call should
    // give data; the status of each attempt is kept by its source's number for the test to
    // compare.
    for (UInt32 source = 0; source < gReadsBySource.size(); ++source) {
        Handle data = nullptr;
        gReadsBySource[source] = RUVGetReferencedData(inObject, inReference, source, &data);
        DisposeHandle(data);
    }
    // The data are not claimed, so a paste goes on as if there were no filter.
    return false;
}

}

TEST_F(DataFixture, AFilterReadsOnlyTheSourceOfTheRunningCall)
{
    ASSERT_EQ(
        RUVSetDataFilter(fObject, ReadEverySourceFilter, kRUVFilterKeyboardMask | kRUVFilterClipboardMask), noErr);
    const UniChar typed[] = { u'z', u'z' };
    EXPECT_FALSE(fObject->CallDataFilter(2048, nullptr, 'utxt', typed, sizeof(typed), -1, -1, nullptr));
    // The array is indexed by source, and the keyboard is source 3: it alone can be read, and 0 to
    // 2 answer paramErr.
    EXPECT_EQ(gReadsBySource, (std::array<OSStatus, 4> { paramErr, paramErr, paramErr, noErr }));

    // The typed characters are gone by the time of the paste: only the clipboard may be read during it.
    ASSERT_EQ(Set(u"clip"), noErr);
    RUVSelectAll(fObject);
    ASSERT_EQ(RUVCopy(fObject), noErr);
    // Both globals are cleared between the two calls. This puts noErr in the whole array, so the
    // paramErr values expected below must come from the paste, and the source of 99 would show
    // that the filter was not called.
    gFilterCall = {};
    gReadsBySource = {};
    ASSERT_EQ(RUVPaste(fObject), noErr);
    ASSERT_EQ(gFilterCall.source, RUVDataSource { kRUVInputClipboardSource });
    // The clipboard is source 1. The keyboard, source 3, could be read in the call before and now
    // answers paramErr, so nothing of the earlier typing can be reached through the paste's
    // reference.
    EXPECT_EQ(gReadsBySource, (std::array<OSStatus, 4> { paramErr, noErr, paramErr, paramErr }));
}

TEST_F(DataFixture, ARangeOfTextExportsAsFourTypeIdentifiers)
{
    ASSERT_EQ(Set(u"text"), noErr);
    KyArrayRef identifiers = nullptr;
    ASSERT_EQ(RUVCopyTypeIdentifiersForRange(fObject, 0, kRUVEndOffset, &identifiers), noErr);
    ASSERT_NE(identifiers, nullptr);
    // Plain text can be written in four types, and the order is part of the answer: rich text
    // comes second.
    ASSERT_EQ(KyArrayGetCount(identifiers), 4);
    const auto* second = static_cast<KyStringRef>(KyArrayGetValueAtIndex(identifiers, 1));
    EXPECT_EQ(KyStringCompare(second, kUTTypeRTF, 0), kKyCompareEqualTo);
    KyRelease(identifiers);
    // Without a place for the array there is nothing to answer, and the call says so instead of
    // making an array that nobody could release.
    EXPECT_EQ(RUVCopyTypeIdentifiersForRange(fObject, 0, 1, nullptr), paramErr);

    // The end offset stands for the end as a start too: an image before an empty range there does not count.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 0, 0), noErr);
    ASSERT_EQ(RUVCopyTypeIdentifiersForRange(fObject, kRUVEndOffset, kRUVEndOffset, &identifiers), noErr);
    EXPECT_EQ(KyArrayGetCount(identifiers), 4);
    KyRelease(identifiers);
}

TEST_F(DataFixture, TheTypeIdentifiersOfARangeFollowTheRunsThatTheRangeCounts)
{
    // Characters 0 to 3 are the letters and character 4 is the image, so the end of the text is 5.
    // In the table a count of 4 means that the range was taken as text, and 1 that the image
    // counted.
    ASSERT_EQ(Set(u"text"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 4, 4), noErr);
    const struct {
        RUVOffset selection, start, end;
        OSStatus status;
        KyIndex count;
    } cases[] = {
        { 0, 0, 4, noErr, 4 },
        { 0, 0, 5, noErr, 1 },
        // An empty range counts the run at its start; when it is the selection, the run that typing would use.
        { 0, 4, 4, noErr, 1 },
        { 4, 4, 4, noErr, 4 },
        { 0, 5, 5, noErr, 4 },
        { 0, 5, 2, paramErr, 0 },
    };
    for (const auto& c : cases) {
        // The selection is set anew for each row because the answer for an empty range depends on
        // it: 4 to 4 gives 1 while the caret is at 0, and 4 once the caret stands at 4 too.
        ASSERT_EQ(RUVSetSelection(fObject, c.selection, c.selection), noErr);
        KyArrayRef identifiers = nullptr;
        EXPECT_EQ(RUVCopyTypeIdentifiersForRange(fObject, c.start, c.end, &identifiers), c.status)
            << c.start << ".." << c.end;
        // A range whose end lies before its start is refused and leaves the array null, which is
        // counted as 0 here so that the refused row fits the same check as the others.
        EXPECT_EQ(identifiers != nullptr ? KyArrayGetCount(identifiers) : 0, c.count) << c.start << ".." << c.end;
        if (identifiers != nullptr)
            KyRelease(identifiers);
    }
}

TEST_F(DataFixture, TypeIdentifiersThatCannotBeMadeAreAnsweredAsAShortageAndMadeOnALaterCall)
{
    // The own format's identifier is made on the process's first call.
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(Set(u"text"), noErr);
    // The limit of the sweep, far above what a single call should need, so that a call that never
    // stops allocating ends the test as a failure instead of running on.
    constexpr std::size_t kMostAllocations = 200;
    // Made by the test itself before memory is made to fail, so that there is something to compare
    // with that does not come from the call being tested.
    const KyStringRef ownFormat = UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, KYSTR("rozo"), nullptr);
    ASSERT_NE(ownFormat, nullptr);
    // A whole answer has four identifiers, none of them null, with the own format's first. The
    // null check comes before the comparison, because an identifier that could not be made might
    // otherwise leave a gap in an array of the right length.
    const auto expectWhole = [ownFormat](KyArrayRef inIdentifiers, std::size_t inAllowed) {
        ASSERT_EQ(KyArrayGetCount(inIdentifiers), 4) << "after " << inAllowed;
        for (KyIndex index = 0; index < 4; ++index)
            EXPECT_NE(KyArrayGetValueAtIndex(inIdentifiers, index), nullptr) << "after " << inAllowed;
        EXPECT_EQ(KyStringCompare(static_cast<KyStringRef>(KyArrayGetValueAtIndex(inIdentifiers, 0)), ownFormat, 0),
            kKyCompareEqualTo);
    };
    // The allocations fail from each in turn on: the call answers every identifier or a shortage and none, and the
    // next call answers them all.
    SweepFailingAllocations("copying the identifiers", kMostAllocations, [&](FailingRun& inRun) {
        KyArrayRef identifiers = nullptr;
        // Only this one call runs with failing memory. The checks allocate as well, so they have
        // to stand outside it.
        const OSStatus status =
            inRun.During([&] { return RUVCopyTypeIdentifiersForRange(fObject, 0, kRUVEndOffset, &identifiers); });
        if (status == noErr) {
            expectWhole(identifiers, inRun.Allowed());
            KyRelease(identifiers);
        } else {
            EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
            // A shortage gives no array at all, not one with fewer entries: the caller has nothing
            // to release and cannot take a part for the whole.
            EXPECT_EQ(identifiers, nullptr) << "after " << inRun.Allowed();
        }
        // The identifier that is made once for the process may have failed to be made just now.
        // This call has memory again and must make it, which shows that the failure was not kept
        // as if it were the answer.
        ASSERT_EQ(RUVCopyTypeIdentifiersForRange(fObject, 0, kRUVEndOffset, &identifiers), noErr);
        expectWhole(identifiers, inRun.Allowed());
        KyRelease(identifiers);
    });
    KyRelease(ownFormat);
}

TEST_F(DataFixture, TextSetWhileMemoryRunsOutIsLaidOutWholeOrAnsweredAsAShortage)
{
    // An upper limit for the loop below, which normally ends when a set gets through without a
    // refusal.
    constexpr std::size_t kMostAllocations = 4000;
    // Paragraphs that wrap at the object's width, so that a set puts many lines into the table one after another.
    std::u16string text;
    // A paragraph is 24 words of 5 units and then 4 more units, 124 in all, so the six come to 744
    // units.
    for (int paragraph = 0; paragraph < 6; ++paragraph) {
        for (int word = 0; word < 24; ++word)
            text += u"word ";
        text += u"end\r";
    }
    // The line count and the line of every seventh character.
    const auto layout = [&]() {
        ItemCount lines = 0;
        EXPECT_EQ(RUVGetLineCount(fObject, &lines), noErr);
        // The line count goes first and the heights of the sampled carets follow: offsets 0, 7, 14
        // and so on up to 742, 107 of them. A line that is missing or misplaced moves the carets
        // below it, so comparing the two lists finds it without looking at the line table itself.
        std::vector<SInt32> places { static_cast<SInt32>(lines) };
        for (RUVOffset offset = 0; offset <= text.size(); offset += 7) {
            Point point {};
            EXPECT_EQ(RUVOffsetToPoint(fObject, offset, &point), noErr);
            places.push_back(point.v);
        }
        return places;
    };
    ASSERT_EQ(Set(text), noErr);
    const std::vector<SInt32> whole = layout();
    // More than 12 lines for six paragraphs means that they wrapped. If they did not, the set
    // would fill the table with a handful of lines and the test would prove little.
    ASSERT_GT(whole.front(), 12);
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        std::size_t allowed = 0;
        for (; allowed < kMostAllocations; ++allowed) {
            // Starts again from a one-letter text, so that the result of a failed set can be told:
            // it is the "x" of before or the whole new text, and anything between is an error.
            ASSERT_EQ(Set(u"x"), noErr);
            OSStatus status = noErr;
            bool refused = false;
            {
                // Memory fails only while this object lives, so its scope holds the set and
                // nothing else. Whether anything was refused has to be asked before the scope
                // ends.
                const FailingAllocations failing(allowed, failures);
                status = Set(text);
                refused = failing.Refused();
            }
            if (status == noErr) {
                EXPECT_EQ(layout(), whole) << "every line is in place after " << allowed;
            } else {
                EXPECT_EQ(status, memFullErr) << "after " << allowed;
                // The shortage may be met before the text is changed or afterwards, while it is
                // laid out, so both the old and the new text are accepted, but no mixture of them.
                const std::u16string now = Text();
                EXPECT_TRUE(now == u"x" || now == text) << "after " << allowed;
            }
            // The same set with memory to spare. It has to give the full layout whatever the
            // failed one left behind, so a half-filled line table must not be taken as a starting
            // point.
            ASSERT_EQ(Set(text), noErr) << "after " << allowed;
            EXPECT_EQ(layout(), whole) << "the next set lays the text out whole after " << allowed;
            // Nothing was refused, so the set needed no more allocations than were allowed, and
            // larger numbers would only repeat this run.
            if (!refused)
                break;
        }
        // Holds only if the loop ended by itself. At the limit there would still have been
        // refusals, and the points after it would be untested.
        EXPECT_LT(allowed, kMostAllocations);
    }
}

namespace {

// An object that fills a window 300 wide and 200 high. The window is not shown, which is enough
// for the tests of geometry, focus and timers; those that look at the screen have a fixture of
// their own.
struct WindowFixture : ::testing::Test {
    static constexpr SInt16 kWidth = 300;
    static constexpr SInt16 kHeight = 200;

    void SetUp() override
    {
        const Rect bounds { 100, 100, 100 + kHeight, 100 + kWidth };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        // A test may close the window itself and then sets the field to null, so that the window
        // is not disposed of twice. The object goes first, since it may still be bound to the
        // window.
        if (fWindow != nullptr)
            DisposeWindow(fWindow);
    }

    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

}

TEST_F(WindowFixture, AFocusedObjectBlinksOnATimerThatGoesWithTheFocus)
{
    // The largest signed 32-bit number of ticks: without the focus there is no caret to blink, so
    // the object never needs to be woken. With the focus the answer drops to something shorter.
    EXPECT_EQ(RUVGetSleepTicks(fObject), 0x7FFFFFFFU);
    RUVFocus(fObject, true);
    EXPECT_TRUE(fObject->IsRUVObjectActive());
    // The focus brings a timer for the caret, a handler that watches for menus and one that hears
    // the window close. Taking the focus away has to remove the timer and the first handler, or
    // they would go on calling an object that has no caret to show.
    EXPECT_NE(fObject->fIdleTimerRef, nullptr);
    EXPECT_NE(fObject->fIdleEventHandlerRef, nullptr);
    EXPECT_NE(fObject->fWindowClosedEventHandlerRef, nullptr);
    EXPECT_LT(RUVGetSleepTicks(fObject), 0x7FFFFFFFU);
    RUVFocus(fObject, false);
    EXPECT_EQ(fObject->fIdleTimerRef, nullptr);
    EXPECT_EQ(fObject->fIdleEventHandlerRef, nullptr);
}

TEST_F(WindowFixture, TheCaretStopsBlinkingWhileAMenuTracksAndStartsAgainAfter)
{
    RUVFocus(fObject, true);
    ASSERT_NE(fObject->fIdleTimerRef, nullptr);
    // The tracking event is sent to the application by hand, as a menu would send it, so that no
    // real menu has to be opened. The timer is taken away, not merely ignored, and the end of the
    // tracking makes a new one.
    NewEvent(kEventClassMenu, kEventMenuBeginTracking).Send(GetApplicationEventTarget());
    EXPECT_EQ(fObject->fIdleTimerRef, nullptr);
    // The watch on the menus stays, to hear the tracking end.
    EXPECT_NE(fObject->fIdleEventHandlerRef, nullptr);
    NewEvent(kEventClassMenu, kEventMenuEndTracking).Send(GetApplicationEventTarget());
    EXPECT_NE(fObject->fIdleTimerRef, nullptr);
}

TEST_F(WindowFixture, ClosingTheWindowUnbindsTheObject)
{
    RUVFocus(fObject, true);
    ASSERT_TRUE(RUVIsObjectAttachedToWindow(fObject));
    DisposeWindow(fWindow);
    // The window is gone, so TearDown must not dispose of it again.
    fWindow = nullptr;
    // The object lives on without its window. It has let go of the window and has dropped its
    // caret timer and the handler that told it of the closing, so that nothing of it refers to the
    // closed window.
    EXPECT_FALSE(RUVIsObjectAttachedToWindow(fObject));
    EXPECT_EQ(fObject->fIdleTimerRef, nullptr);
    EXPECT_EQ(fObject->fWindowClosedEventHandlerRef, nullptr);
}

TEST_F(WindowFixture, TheFrameFollowsTheWindowAndTheRectanglesAreAnswered)
{
    Rect frame {};
    RUVGetViewRect(fObject, &frame);
    Rect port {};
    GetWindowPortBounds(fWindow, &port);
    EXPECT_TRUE(EqualRect(&frame, &port));
    // An object made without a frame fills its window and is no pane. Setting a frame of its own
    // further down makes it one, and some calls, such as the zoom of the window, depend on that.
    EXPECT_FALSE(fObject->IsPane());

    // Filled with 9s, so that the zeros expected below have to be written by the call and cannot
    // be what was there already.
    PxRect rectangle { { 9, 9 }, { 9, 9 } };
    ASSERT_EQ(RUVGetPxRect(fObject, kRUVFrameRectKey, &rectangle), noErr);
    EXPECT_EQ(rectangle.size.width, kWidth);
    // A key that names no rectangle is not an error: the answer is success with an empty
    // rectangle.
    ASSERT_EQ(RUVGetPxRect(fObject, 99, &rectangle), noErr);
    EXPECT_EQ(rectangle.size.width, 0);
    ASSERT_EQ(RUVGetPxRect(fObject, kRUVScrollableTextRectKey, &rectangle), noErr);
    EXPECT_EQ(rectangle.size.width, 0);
    EXPECT_EQ(rectangle.origin.x, 0);

    // The sides are given as top, left, bottom, right, so the left edge is 20 and the right one
    // 220. The destination's corner moves with the frame, to top 10 and left 20.
    RUVSetFrameBounds(fObject, 10, 20, 110, 220, 0);
    RUVGetViewRect(fObject, &frame);
    EXPECT_EQ(frame.left, 20);
    EXPECT_EQ(frame.right, 220);
    EXPECT_TRUE(fObject->IsPane());
    RUVLongRect destination {};
    ASSERT_EQ(RUVGetRectBounds(fObject, nullptr, &destination, nullptr), noErr);
    EXPECT_EQ(destination.left, 20);
    EXPECT_EQ(destination.top, 10);

    const RUVControlTag wrap = kRUVWordWrapStateTag;
    RUVControlData off {};
    // With wrapping off the text's width no longer comes from the frame: it is set to one fixed
    // large width, whatever the 200 of the frame would allow.
    off.uValue = kRUVNoAutoWrap;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &wrap, &off), noErr);
    TLongPoint size {};
    fObject->fDozazirudu->GetTextBoundsSize(&size, false, 0);
    EXPECT_EQ(size.h, kNoWrapTextWidth);
}

TEST_F(WindowFixture, TheViewAndTheDestinationAreSetInEitherFormAndAResizeKeepsTheFramesCorner)
{
    const auto destination = [&] {
        RUVLongRect rect {};
        EXPECT_EQ(RUVGetRectBounds(fObject, nullptr, &rect, nullptr), noErr);
        return rect;
    };
    // The view and the destination differ on purpose, so that one taken for the other would be
    // noticed.
    const Rect view { 10, 20, 110, 220 };
    const RUVLongRect wanted { 30, 40, 130, 190 };
    RUVSetRectBounds(fObject, &view, &wanted, true);
    Rect frame {};
    RUVGetViewRect(fObject, &frame);
    EXPECT_TRUE(EqualRect(&frame, &view));
    EXPECT_TRUE(fObject->IsPane());
    const RUVLongRect set = destination();
    // The bottom is left out of the comparison: top, left and right are what the destination is
    // held to here.
    EXPECT_EQ(std::tie(set.top, set.left, set.right), std::tie(wanted.top, wanted.left, wanted.right));

    // The other form takes the rectangles that enclose its own; the view may be left as it is.
    const PxRect moved { { 50.5F, 60.25F }, { 99.0F, 70.0F } };
    RUVSetPxRectBounds(fObject, nullptr, &moved, false);
    const RUVLongRect enclosing = destination();
    EXPECT_EQ(std::tie(enclosing.top, enclosing.left, enclosing.right), std::make_tuple(60, 50, 150));
    RUVGetViewRect(fObject, &frame);
    EXPECT_TRUE(EqualRect(&frame, &view));

    // A resize moves the frame's right and bottom edges; the text takes the new width less the scroll bar's.
    RUVResizeFrame(fObject, 150, 80, 0);
    RUVGetViewRect(fObject, &frame);
    EXPECT_EQ(std::tie(frame.top, frame.left, frame.bottom, frame.right), std::make_tuple(10, 20, 90, 170));
    const RUVLongRect resized = destination();
    EXPECT_EQ(resized.right - resized.left, 150);
}

TEST_F(WindowFixture, AFrameBeyondTheLastCoordinateStopsThere)
{
    constexpr SInt16 kLast = 32767;
    // A Rect holds 16-bit coordinates, from -32768 to 32767, while the calls take 32-bit numbers.
    // Without the stop an edge of 40000 would wrap round to a negative number and the frame would
    // be turned inside out. A text width of 0 in a row means that the width is not checked.
    const struct {
        const char* name;
        std::function<void(RUVObject)> set;
        Rect frame;
        SInt32 textWidth;
    } cases[] = {
        { "frame bounds", [](RUVObject inObject) { RUVSetFrameBounds(inObject, 10, 20, 110, 40000, 0); },
            { 10, 20, 110, kLast }, 0 },
        { "frame bounds below", [](RUVObject inObject) { RUVSetFrameBounds(inObject, -40000, -50000, 10, 20, 0); },
            { -kLast - 1, -kLast - 1, 10, 20 }, 0 },
        { "resized frame", [](RUVObject inObject) { RUVResizeFrame(inObject, 40000, 100, 0); }, { 0, 0, 100, kLast },
            kLast },
        { "resized frame at its largest",
            [](RUVObject inObject) { RUVResizeFrame(inObject, 0xFFFFFFFF, 0xFFFFFFFF, 0); }, { 0, 0, kLast, kLast },
            kLast },
        { "resized frame away from the corner",
            [](RUVObject inObject) {
                RUVSetFrameBounds(inObject, 10, 20, 110, 220, 0);
                // The left edge is 20, so the full width would put the right edge at 32787. It
                // stops at 32767, and the text gets the width that is left, 32767 - 20 = 32747.
                RUVResizeFrame(inObject, kLast, 100, 0);
            },
            { 10, 20, 110, kLast }, kLast - 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one object, so its frame is put back to the window's size before each of
        // them, and no row starts from the edges that another left.
        RUVSetFrameBounds(fObject, 0, 0, kHeight, kWidth, 0);
        c.set(fObject);
        Rect frame {};
        RUVGetViewRect(fObject, &frame);
        EXPECT_EQ(std::tie(frame.top, frame.left, frame.bottom, frame.right),
            std::tie(c.frame.top, c.frame.left, c.frame.bottom, c.frame.right));
        // The object answers its view in two ways, through the public call and through its own
        // method. Both have to give the stopped edges.
        Rect view {};
        fObject->GetViewRect(&view);
        EXPECT_EQ(std::tie(view.left, view.right), std::tie(c.frame.left, c.frame.right));
        if (c.textWidth != 0) {
            TLongPoint size {};
            fObject->fDozazirudu->GetTextBoundsSize(&size, false, 0);
            EXPECT_EQ(size.h, c.textWidth);
        }
    }
}

TEST(TextObjectFrameTest, ACompositingObjectKeepsItsFrameAsItsLocalViewAndDrawsFromTheCorner)
{
    RUVObject object = nullptr;
    const PxRect bounds { { 0, 0 }, { 100, 100 } };
    ASSERT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &object), noErr);
    RUVSetFrameBounds(object, 10, 20, 110, 220, 0);
    // The client's rectangle is kept as the local view, while the object works in a space of its
    // own with the corner at 0, 0. The frame is therefore 100 high and 200 wide, the size without
    // the place.
    const Rect local = object->fDozazirudu->GetLocalView();
    EXPECT_EQ(std::tie(local.top, local.left, local.bottom, local.right), std::make_tuple(10, 20, 110, 220));
    Rect frame {};
    RUVLongRect destination {};
    ASSERT_EQ(RUVGetRectBounds(object, &frame, &destination, nullptr), noErr);
    EXPECT_EQ(std::tie(frame.top, frame.left, frame.bottom, frame.right), std::make_tuple(0, 0, 100, 200));
    EXPECT_EQ(std::tie(destination.top, destination.left), std::make_tuple(0, 0));

    // Edges beyond the last coordinate stop there, in the local view and in the frame.
    RUVSetFrameBounds(object, 10, 20, 110, 40000, 0);
    const Rect wide = object->fDozazirudu->GetLocalView();
    EXPECT_EQ(std::tie(wide.left, wide.right), std::make_tuple(20, 32767));
    RUVGetViewRect(object, &frame);
    EXPECT_EQ(std::tie(frame.left, frame.right), std::make_tuple(0, 32767));
    RUVDeleteObject(object);
}

TEST(TextObjectFrameTest, ACompositingObjectAwayFromTheCornerFindsTheCharacterAtEachOfItsCarets)
{
    // The object is made away from its client's corner, or made at the corner and its text moved away from it.
    const struct {
        const char* name;
        PxRect bounds;
        bool movesItsText;
    } cases[] = {
        { "made away from the corner", { { 50, 20 }, { 200, 60 } }, false },
        { "text moved from the corner", { { 0, 0 }, { 300, 100 } }, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(&test.bounds, kRUVDoCompositingMask, &object), noErr);
        RegisterEmbeddedRunPrototypes(kUsageImages);
        if (test.movesItsText) {
            const Rect view { 0, 0, 100, 300 };
            // Only the destination leaves the corner, to top 23 and left 37; the view stays where
            // it is. Points and offsets must then agree by the text's place and not by the view's.
            const RUVLongRect destination { 23, 37, 100, 270 };
            RUVSetRectBounds(object, &view, &destination, false);
        }
        const std::u16string text = u"abcde\rfgh";
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(UniChar), 0, kRUVEndOffset), noErr);
        // An image between the letters is found as one character too.
        ASSERT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, 3, 3), noErr);
        // Nine units and the image make ten characters, so the loop tests the offsets 0 to 10, the
        // end of the text included. The image at 3 moves the return from 5 to 6.
        const auto length = static_cast<RUVOffset>(text.size() + 1);
        for (RUVOffset offset = 0; offset <= length; ++offset) {
            Point point {};
            ASSERT_EQ(RUVOffsetToPoint(object, offset, &point), noErr);
            // Starts as a value that is not the offset being looked for, so that a call that sets
            // nothing fails the check. The point tried lies 3 pixels below the top of the caret's
            // line and 1 to the right of the caret, still nearest to that caret.
            RUVOffset found = kRUVEndOffset;
            RUVPointToOffset(
                object, Point { static_cast<SInt16>(point.v + 3), static_cast<SInt16>(point.h + 1) }, &found);
            EXPECT_EQ(found, offset) << "at " << point.h << "," << point.v;
        }
        RUVDeleteObject(object);
    }
}

// RUVOffsetToPoint and its Px form answer in the object's draw space: the port's coordinates, or those of a
// compositing object's own frame, as RUVRedraw draws it. The point that either gives, a little inside its caret's
// line, leads back to the offset through both RUVPointToOffset and RUVPxPointToOffset, wherever the frame lies and
// however far the text is scrolled.
TEST_F(WindowFixture, EachOffsetsPointLeadsBackToItWhereverTheFrameLies)
{
    // Six lines, the returns at 5, 9, 13, 17 and 21, and 25 units in all. That gives enough height
    // for the last row of the table to scroll by 20 pixels and still have lines above and below to
    // mix up.
    const std::u16string text = u"abcde\rfgh\rijk\rlmn\ropq\rrst";
    const auto fill = [&](RUVObject inObject) {
        ASSERT_EQ(RUVSetData(inObject, 'utxt', text.data(), text.size() * sizeof(UniChar), 0, kRUVEndOffset), noErr);
    };
    const auto windowObject = [&](const Rect* inFrame) {
        RUVObject object = nullptr;
        EXPECT_EQ(RUVNewObject(nullptr, fWindow, inFrame, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
        return object;
    };
    const auto compositingObject = [] {
        RUVObject object = nullptr;
        const PxRect bounds { { 0, 0 }, { 300, 100 } };
        EXPECT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &object), noErr);
        return object;
    };
    // Top 20, left 50, bottom 70 and right 250. The top and the left differ, so that an offset
    // applied to the wrong axis gives a wrong character and not the right one by chance.
    const Rect away { 20, 50, 70, 250 };
    const RUVLongRect awayDestination { 20, 50, 70, 250 };
    // A row holds a function that makes its object and not the object itself, so that an object
    // exists only during its own turn of the loop and is deleted at the end of it.
    const struct {
        const char* name;
        std::function<RUVObject()> make;
        SInt32 scroll;
    } cases[] = {
        { "a window's object at the corner", [&] { return windowObject(nullptr); }, 0 },
        { "a window's object with its frame away from the corner", [&] { return windowObject(&away); }, 0 },
        { "a window's object whose view and destination were moved",
            [&] {
                RUVObject object = windowObject(nullptr);
                RUVSetRectBounds(object, &away, &awayDestination, true);
                return object;
            },
            0 },
        { "a compositing object at the corner", compositingObject, 0 },
        { "a compositing object whose frame was set away from its client's corner",
            [&] {
                RUVObject object = compositingObject();
                RUVSetFrameBounds(object, away.top, away.left, away.bottom, away.right, 0);
                return object;
            },
            0 },
        { "a compositing object whose view was moved",
            [&] {
                RUVObject object = compositingObject();
                // Only the view is given. The null destination leaves the text's rectangle to the
                // object, so this row differs from the one that sets the frame as a whole.
                RUVSetRectBounds(object, &away, nullptr, true);
                return object;
            },
            0 },
        { "a compositing object set away and scrolled",
            [&] {
                RUVObject object = compositingObject();
                RUVSetFrameBounds(object, away.top, away.left, away.bottom, away.right, 0);
                return object;
            },
            20 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        RUVObject object = test.make();
        ASSERT_NE(object, nullptr);
        fill(object);
        // The amounts are passed by address and need variables of their own for each object. Rows
        // that do not scroll make the same call with 0, which must change nothing.
        SInt32 vertical = test.scroll;
        SInt32 horizontal = 0;
        ASSERT_EQ(RUVScroll(object, kRUVScrollByPixels, kRUVScrollByPixels, &vertical, &horizontal), noErr);
        for (RUVOffset offset = 0; offset <= text.size(); ++offset) {
            // The offsets of the five returns are passed over; the first character of each line
            // and the end of the text at 25 are tested.
            if (offset < text.size() && text[offset] == u'\r')
                continue;
            Point point {};
            ASSERT_EQ(RUVOffsetToPoint(object, offset, &point), noErr);
            RUVOffset found = kRUVEndOffset;
            RUVPointToOffset(
                object, Point { static_cast<SInt16>(point.v + 3), static_cast<SInt16>(point.h + 1) }, &found);
            EXPECT_EQ(found, offset) << "at " << point.h << "," << point.v;
            PxPoint pxPoint {};
            ASSERT_EQ(RUVOffsetToPxPoint(object, offset, &pxPoint), noErr);
            // The Px form gives the same place as the whole-number form, and here without a
            // fraction, so the two may be used side by side.
            EXPECT_EQ(std::make_pair(pxPoint.x, pxPoint.y), std::make_pair(float(point.h), float(point.v)));
            // Fractions of a half are used on purpose, since whole numbers would not show whether
            // this call can take a point between two pixels.
            const PxPoint inside { pxPoint.x + 1.5F, pxPoint.y + 3.5F };
            // Reset, because the earlier call has already left the right offset there and would
            // hide a failure of this one.
            found = kRUVEndOffset;
            RUVPxPointToOffset(object, &inside, &found);
            EXPECT_EQ(found, offset) << "at " << inside.x << "," << inside.y;
        }
        RUVDeleteObject(object);
    }
}

// The column that up and down arrows keep is the engine's own: a compositing object whose frame its client set away
// from its corner moves straight up and down, as one at the corner does.
TEST(TextObjectFrameTest, UpAndDownArrowsKeepTheirColumnInACompositingObjectAwayFromItsCorner)
{
    constexpr UInt8 kUpArrow = 0x1E;
    constexpr UInt8 kDownArrow = 0x1F;
    // Letters of one width, so that each column is a whole letter on either line.
    const std::u16string text = u"mmmmm\rmmmmm";
    const struct {
        const char* name;
        bool away;
        RUVOffset from;
        UInt8 key;
        RUVOffset to;
    } cases[] = {
        { "up at the corner", false, 8, kUpArrow, 2 },
        { "down at the corner", false, 3, kDownArrow, 9 },
        { "up away from the corner", true, 8, kUpArrow, 2 },
        { "down away from the corner", true, 3, kDownArrow, 9 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        RUVObject object = nullptr;
        const PxRect bounds { { 0, 0 }, { 300, 100 } };
        ASSERT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &object), noErr);
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(UniChar), 0, kRUVEndOffset), noErr);
        if (test.away)
            RUVSetFrameBounds(object, 20, 50, 120, 350, 0);
        // The object gets the focus before the key is sent, as it would when a user types in it,
        // and the caret is set to where the move begins.
        RUVFocus(object, true);
        ASSERT_EQ(RUVSetSelection(object, test.from, test.from), noErr);
        EventRecord key {};
        key.what = keyDown;
        key.message = test.key;
        RUVKeyDown(object, &key);
        RUVOffset start = 0;
        RUVOffset end = 0;
        RUVGetSelection(object, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(test.to, test.to));
        RUVDeleteObject(object);
    }
}

TEST_F(WindowFixture, AnEmptyFrameTakesTheDefaultWidth)
{
    // The frame is emptied directly in the object, which no public call is asked to do, and
    // PageSetupChanged then works the text's width out anew. A width of 0 could not hold a
    // character, so the text is given 552 instead.
    fObject->fDocViewRect = Rect {};
    fObject->PageSetupChanged(false, -1);
    TLongPoint size {};
    fObject->fDozazirudu->GetTextBoundsSize(&size, false, 0);
    EXPECT_EQ(size.h, 552);
}

TEST_F(WindowFixture, ABackgroundIsAColourAndATextViewRefusesTheDrawingCalls)
{
    RUVBackground background {};
    // A type other than a colour is refused, and that before the colour is looked at. The same
    // structure with the colour type is accepted.
    background.bgType = 2;
    EXPECT_EQ(RUVSetBackground(fObject, &background), paramErr);
    background.bgType = kRUVBackgroundColorType;
    background.bg.color = RGBColor { 0xFFFF, 0, 0 };
    EXPECT_EQ(RUVSetBackground(fObject, &background), noErr);
    EXPECT_EQ(RUVDrawObject(fObject, nullptr, kRUVDrawScrollBarsMask), noErr);

    RUVObject textView = nullptr;
    // The text view belongs to whoever made it, so drawing it and binding it to a window are
    // disabled for an ordinary caller. The admin mode set below opens the same calls.
    ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, kRUVPxTextViewMask, 0, 0, 0, &textView, nullptr, nullptr), noErr);
    EXPECT_EQ(RUVDrawObject(textView, nullptr, kRUVDrawTextWithSelectionMask), kRUVFunctionDisabledErr);
    EXPECT_EQ(RUVAttachObjectToWindowRef(textView, fWindow), kRUVFunctionDisabledErr);
    RUVSetPxTextViewAdminMode(textView, true);
    EXPECT_EQ(RUVDrawObject(textView, nullptr, kRUVDrawTextWithSelectionMask), noErr);
    // Binding to a null port is accepted in the admin mode and leaves the object bound to nothing:
    // it is not attached and has no window to answer.
    EXPECT_EQ(RUVAttachObjectToWindow(textView, nullptr, false), noErr);
    EXPECT_FALSE(RUVIsObjectAttachedToWindow(textView));
    EXPECT_EQ(RUVGetWindowRef(textView), nullptr);
    RUVDeleteObject(textView);
}

TEST(TextObjectInAPortOfItsOwn, ADrawErasesWhatTheTextDoesNotCover)
{
    constexpr SInt16 kPortWidth = 200;
    constexpr SInt16 kPortHeight = 100;
    constexpr Rect kBounds { 0, 0, kPortHeight, kPortWidth };
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &kBounds, nullptr, nullptr, 0), noErr);
    const PixMapHandle pixels = GetGWorldPixMap(world);
    auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
    const SInt32 rowBytes = GetPixRowBytes(pixels);
    // The port starts black, so a white pixel far from the text can only come from the draw having
    // erased the background there.
    std::memset(base, 0, static_cast<size_t>(rowBytes) * kPortHeight);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    ASSERT_EQ(RUVAttachObjectToWindow(object, world, false), noErr);
    EXPECT_TRUE(RUVIsObjectAttachedToWindow(object));
    ASSERT_EQ(RUVSetData(object, 'utxt', u"ink", 3 * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // The object's port is made current for the draw, and the one that was current before is put
    // back afterwards, so that later tests do not draw into a port that has been disposed of.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(world);
    RUVDraw(object, nullptr);
    SetPort(saved);
    // Far from the text the port is the background's white, on every row.
    for (int y = 0; y < kPortHeight; y += kPortHeight / 4)
        EXPECT_EQ(base[y * rowBytes + 4 * (kPortWidth - 5) + 1], 0xFF) << y;
    RUVDeleteObject(object);
    DisposeGWorld(world);
}

namespace {

/// The pixels of a port, 32 bits each, blue in the lowest byte.
class PortPixels {
public:
    // The pixel map belongs to the port and is only borrowed, so the port has to outlive this
    // object.
    explicit PortPixels(GrafPtr inPort)
        : fPixels(GetPortPixMap(inPort))
    {
        GetPortBounds(inPort, &fBounds);
    }

    // Clears the visible width of each row, 4 bytes for a pixel, and leaves padding at the end of
    // a row alone. What is not black afterwards has been drawn since.
    void Blacken() const
    {
        for (int y = 0; y < Height(); ++y)
            std::memset(Row(y), 0, 4 * static_cast<size_t>(Width()));
    }
    /// How many pixels of the area, or of the whole port, are not black.
    int Inked(std::optional<Rect> inArea = std::nullopt) const
    {
        // Looks at the three colour bytes and passes over the fourth. Black drawing on the
        // blackened port is not counted, so the number is mostly the background that a draw
        // paints, not the strokes of the letters.
        return Count(
            inArea, [](const UInt8* inPixel) { return inPixel[0] != 0 || inPixel[1] != 0 || inPixel[2] != 0; });
    }
    /// How many pixels are of a colour, not black, white or a grey between them.
    int Tinted() const
    {
        // In a grey the three bytes are equal, smoothed edges of black text on white included, so
        // a difference between neighbours means a colour, as a selection's highlight has.
        return Count(
            std::nullopt, [](const UInt8* inPixel) { return inPixel[0] != inPixel[1] || inPixel[1] != inPixel[2]; });
    }

private:
    int Width() const { return fBounds.right - fBounds.left; }
    int Height() const { return fBounds.bottom - fBounds.top; }
    UInt8* Row(int inY) const
    {
        // A row of the map may be longer than the port is wide, so the step from one row to the
        // next is the map's row size and not the width times 4.
        return reinterpret_cast<UInt8*>(GetPixBaseAddr(fPixels)) + inY * GetPixRowBytes(fPixels);
    }
    template<typename Test>
    int Count(std::optional<Rect> inArea, Test&& inTest) const
    {
        Rect area = inArea.value_or(Rect { 0, 0, static_cast<SInt16>(Height()), static_cast<SInt16>(Width()) });
        const Rect whole { 0, 0, static_cast<SInt16>(Height()), static_cast<SInt16>(Width()) };
        // The area is cut to the port before the loops run, so that no pixel outside the map's
        // rows is read. If nothing is left of it, the loops do not run and the count is 0.
        SectRect(&area, &whole, &area);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += inTest(Row(y) + 4 * x) ? 1 : 0;
        return count;
    }

    PixMapHandle fPixels;
    Rect fBounds {};
};

}

// The items asked for are drawn and nothing else: the scroll bars alone leave the text undrawn, and the text is drawn
// with its selection only when that is asked for; the selection is drawn again afterwards.
TEST_F(WindowFixture, ChosenItemsAreDrawnAloneAndTheSelectionOnlyWhenAsked)
{
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"ink ink ink", 11 * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVFocus(fObject, true);
    ASSERT_EQ(RUVSetSelection(fObject, 0, kRUVEndOffset), noErr);
    const GrafPtr port = GetWindowPort(fWindow);
    const PortPixels pixels(port);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    // The port is blackened before each draw, so that a count tells of that draw alone and not of
    // what an earlier one left.
    const auto draw = [&](UInt32 inItems) {
        pixels.Blacken();
        EXPECT_EQ(RUVDrawObject(fObject, nullptr, inItems), noErr);
    };
    draw(kRUVDrawTextWithSelectionMask);
    // Kept to be compared with the last draw of the test. The text is black on white, so the
    // coloured pixels are the selection's.
    const int selected = pixels.Tinted();
    EXPECT_GT(selected, 0) << "no selection drawn";
    draw(kRUVDrawTextWithoutSelectionMask);
    // The text is drawn over the whole view, the scroll bars along two of its edges.
    const int withText = pixels.Inked();
    EXPECT_GT(withText, 0) << "no text drawn";
    EXPECT_EQ(pixels.Tinted(), 0) << "the selection drawn";
    // The scroll bars take two narrow strips, so well under a quarter of the pixels are touched
    // unless the text's area is painted with them.
    draw(kRUVDrawScrollBarsMask);
    EXPECT_LT(pixels.Inked(), withText / 4) << "the text drawn with the scroll bars";
    // Drawing without the selection must not change the selection itself. The same request as the
    // first has to give the same number of coloured pixels again.
    draw(kRUVDrawTextWithSelectionMask);
    EXPECT_EQ(pixels.Tinted(), selected) << "the selection is not drawn again";
    SetPort(saved);
}

// A draw into a rectangle lays the text out there for that draw alone and draws nowhere else; the frame stays the
// rectangle's.
TEST(TextObjectInAPortOfItsOwn, ADrawInARectangleDrawsThereAndGivesBackTheTextsWidthAndOrigin)
{
    constexpr Rect kBounds { 0, 0, 100, 200 };
    // The area is 100 wide and 40 high, inside a port of 200 by 100 with room on all four sides,
    // so that drawing beyond any edge of it would be seen.
    constexpr Rect kArea { 40, 60, 80, 160 };
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &kBounds, nullptr, nullptr, 0), noErr);
    RUVObject object = nullptr;
    // The text wraps at the view's edge, so that laying it out in the rectangle narrows it.
    ASSERT_EQ(RUVCreateObject(nullptr, kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
    ASSERT_EQ(RUVAttachObjectToWindow(object, world, false), noErr);
    ASSERT_EQ(RUVSetData(object, 'utxt', u"ink ink", 7 * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    CDozazirudu* engine = object->fDozazirudu;
    TLongPoint size {};
    // The size and the origin are noted before the draw, because the draw has to change both for a
    // time to lay the text out in the narrower rectangle, and must put them back.
    engine->GetTextBoundsSize(&size, false, 0);
    SInt32 originH = -1, originV = -1;
    engine->GetFrames()->GetFramesOrigin(&originH, &originV);
    const PortPixels pixels(world);
    pixels.Blacken();
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(world);
    RUVDrawInRectangle(object, &kArea);
    SetPort(saved);

    EXPECT_GT(pixels.Inked(kArea), 0) << "nothing drawn in the rectangle";
    // The count over the whole port equals the count inside the rectangle only if nothing was
    // painted outside it.
    EXPECT_EQ(pixels.Inked(), pixels.Inked(kArea)) << "drawn outside the rectangle";
    TLongPoint after {};
    engine->GetTextBoundsSize(&after, false, 0);
    EXPECT_EQ(std::tie(after.h, after.v), std::tie(size.h, size.v));
    SInt32 h = -1, v = -1;
    engine->GetFrames()->GetFramesOrigin(&h, &v);
    EXPECT_EQ(std::tie(h, v), std::tie(originH, originV));
    Rect frame {};
    RUVGetViewRect(object, &frame);
    // Unlike the width and the origin, the frame is not put back: after the draw it is the
    // rectangle that was drawn in.
    EXPECT_TRUE(EqualRect(&frame, &kArea));
    RUVDeleteObject(object);
    DisposeGWorld(world);
}

namespace {

/// A shown window that a text object fills, and the desk that drives them.
struct ShownWindowFixture : ::testing::Test {
    void SetUp() override
    {
        const Rect bounds { 100, 100, 300, 400 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ShowWindow(fWindow);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        // Lets the window appear and the object draw for the first time, so that a test starts
        // from a settled screen.
        fDesk.Run();
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

}

TEST_F(ShownWindowFixture, AWindowGrownSmallStopsAtTheLeastSizeAndTheFrameFollows)
{
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    EventRecord press {};
    press.what = mouseDown;
    // The press is 3 pixels in from the bottom right corner, and the mouse is let go 5 pixels in
    // from the top left one. Without a limit the window would become about 8 pixels wide and high.
    press.where = Point { static_cast<SInt16>(content.bottom - 3), static_cast<SInt16>(content.right - 3) };
    const Point nearTheCorner { static_cast<SInt16>(content.top + 5), static_cast<SInt16>(content.left + 5) };
    // The mouse's moves are queued before the call, since RUVGrowWindow follows the mouse until
    // the button is released and returns only then.
    fDesk.MoveTo(nearTheCorner).Press(nearTheCorner).Release().Run([&] { RUVGrowWindow(fObject, &press); });
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    EXPECT_EQ(content.right - content.left, 64);
    EXPECT_EQ(content.bottom - content.top, 64);
    Rect view {};
    RUVGetViewRect(fObject, &view);
    EXPECT_EQ(view.right - view.left, 64);
}

TEST_F(ShownWindowFixture, AZoomOfTheWindowThatTheObjectFillsTakesTheFrameWithItAndAZoomOfAPaneDoesNothing)
{
    Rect before {};
    GetWindowPortBounds(fWindow, &before);
    RUVZoomWindow(fObject, inZoomOut);
    fDesk.Run();
    Rect port {}, frame {};
    GetWindowPortBounds(fWindow, &port);
    // Without a change of size the comparison after it would hold for a frame that did not follow
    // at all.
    ASSERT_FALSE(EqualRect(&port, &before)) << "the window kept its size";
    RUVGetViewRect(fObject, &frame);
    EXPECT_TRUE(EqualRect(&frame, &port));

    // A frame of its own, smaller than the window, makes the object a pane. The window then
    // belongs to more than this object, and a zoom asked of it leaves the window as it is.
    RUVSetFrameBounds(fObject, 10, 10, 60, 200, 0);
    ASSERT_TRUE(fObject->IsPane());
    RUVZoomWindow(fObject, inZoomIn);
    fDesk.Run();
    Rect after {};
    GetWindowPortBounds(fWindow, &after);
    EXPECT_TRUE(EqualRect(&after, &port));
}

TEST_F(ShownWindowFixture, AFocusedObjectBoundAgainToItsWindowOrItsWindowsPortKeepsBlinking)
{
    RUVFocus(fObject, true);
    fDesk.Run();
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    constexpr SInt16 kCaretArea = 16;
    // The object is empty, so its caret stands at the top left of the window's content. A square
    // of 16 pixels there holds the caret and nothing else that changes.
    const Rect caret { content.top, content.left, SInt16(content.top + kCaretArea), SInt16(content.left + kCaretArea) };
    constexpr double kTicksPerSecond = 60;
    // GetCaretTime answers in ticks, 60 to a second; the desk waits in seconds.
    const double blink = GetCaretTime() / kTicksPerSecond;
    // Three ways to bind an object to what it is bound to already. The call for ports is also
    // given a window in a port's place, with true as its last argument to say so.
    const struct {
        const char* destination;
        std::function<OSStatus()> bind;
    } bindings[] = {
        { "the window's port", [&] { return RUVAttachObjectToWindow(fObject, GetWindowPort(fWindow), false); } },
        { "the window", [&] { return RUVAttachObjectToWindowRef(fObject, fWindow); } },
        { "the window, through the call for ports",
            [&] { return RUVAttachObjectToWindow(fObject, reinterpret_cast<GrafPtr>(fWindow), true); } },
    };
    for (const auto& binding : bindings) {
        SCOPED_TRACE(binding.destination);
        ASSERT_EQ(binding.bind(), noErr);
        fDesk.Run();
        // A timer that fires just before the caret's time is up leaves it for the next: it shows within two times.
        constexpr int kLooks = 6;
        // Taken after the binding has been dealt with, so that a redraw caused by the binding is
        // not mistaken for a blink.
        const std::vector<UInt32> before = Desk::Pixels(caret);
        bool blinked = false;
        for (int look = 0; look < kLooks && !blinked; ++look) {
            // Looks twice in a caret time, six looks in all, which is three caret times. A single
            // look after a full time or two could meet the caret in the same state as before.
            fDesk.Wait(blink / 2).Run();
            blinked = Desk::Pixels(caret) != before;
        }
        EXPECT_TRUE(blinked) << "the caret did not blink";
    }
}

namespace {

/// What a client that lets the standard handler zoom its window does: it binds the object to the window again.
OSStatus BindAgainAfterAZoom(EventHandlerCallRef, EventRef, void* inObject)
{
    auto* object = static_cast<RUVObject>(inObject);
    // Binding to the same window again makes the object take up the window's new size.
    RUVBindObjectToWindowRef(object, RUVGetWindowRef(object));
    // The event is answered as not handled, so that the other handlers of the window still get it.
    return eventNotHandledErr;
}

}

TEST(TextObjectInAWindowThatChangesSize, TheFrameFollowsTheGrowBoxAndAZoomTheClientTellsOfAndTypedTextIsShown)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    // The standard handler lets the window answer the click in its zoom box by itself. The object
    // learns nothing of that, which is why the client's handler is installed below.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute,
                  &bounds, &window),
        noErr);
    ShowWindow(window);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    RUVFocus(object, true);
    const EventTypeSpec zoomed { kEventClassWindow, kEventWindowZoomed };
    ASSERT_EQ(
        InstallEventHandler(GetWindowEventTarget(window), BindAgainAfterAZoom, 1, &zoomed, object, nullptr), noErr);
    Desk desk;
    desk.Run();
    for (const WindowResizing& step : GrowThenZoom()) {
        SCOPED_TRACE(step.how);
        Rect before {};
        GetWindowPortBounds(window, &before);
        step.resize(desk, window);
        Rect port {}, frame {};
        GetWindowPortBounds(window, &port);
        // A step that did not resize the window would let the frame's check pass for nothing.
        ASSERT_FALSE(EqualRect(&port, &before)) << "the window kept its size";
        RUVGetViewRect(object, &frame);
        EXPECT_TRUE(EqualRect(&frame, &port));

        // The first line, across the whole width, shows what is typed there.
        Rect content {};
        GetWindowBounds(window, kWindowContentRgn, &content);
        constexpr SInt16 kLineHeight = 16;
        const Rect line { content.top, content.left, SInt16(content.top + kLineHeight), content.right };
        // The text of the step before is deleted, so that the line is empty in the first picture
        // and the typed letters are the only difference in the second.
        RUVSetData(object, 'utxt', u"", 0, 0, kRUVEndOffset);
        desk.Run();
        const std::vector<UInt32> empty = Desk::Pixels(line);
        desk.Type("WWWW").Run();
        EXPECT_TRUE(Desk::Pixels(line) != empty) << "the typed text is not drawn";
    }
    RUVDeleteObject(object);
    DisposeWindow(window);
}

TEST(TextObjectInAWindowThatChangesSize, AFrameTheClientSetsAfterItResizedTheWindowDrawsOnTheNewPixels)
{
    // The window starts 300 wide and 200 high, so it grows in both directions.
    constexpr SInt16 kNewWidth = 420;
    constexpr SInt16 kNewHeight = 260;
    const struct {
        const char* how;
        std::function<void(RUVObject)> setFrame;
    } cases[] = {
        { "frame bounds", [](RUVObject inObject) { RUVSetFrameBounds(inObject, 0, 0, kNewHeight, kNewWidth, 0); } },
        { "resized frame", [](RUVObject inObject) { RUVResizeFrame(inObject, kNewWidth, kNewHeight, 0); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const Rect bounds { 100, 100, 300, 400 };
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
        ShowWindow(window);
        RUVObject object = nullptr;
        ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
        Desk desk;
        desk.Run();
        // The client resizes the window itself, which gives it new pixels, and then tells the object its frame.
        SizeWindow(window, kNewWidth, kNewHeight, true);
        // The object was not told of the new size by any event of its own here: setting the frame
        // is the moment at which it has to find the window's new pixels. If it kept the old ones,
        // the text would be drawn where nobody sees it.
        c.setFrame(object);
        desk.Run();

        Rect content {};
        GetWindowBounds(window, kWindowContentRgn, &content);
        constexpr SInt16 kLineHeight = 16;
        const Rect line { content.top, content.left, SInt16(content.top + kLineHeight), content.right };
        // The picture is taken after the resize has been drawn, so that only the text set next can
        // make a difference.
        const std::vector<UInt32> empty = Desk::Pixels(line);
        ASSERT_EQ(RUVSetData(object, 'utxt', u"WWWW", 4 * sizeof(UniChar), 0, kRUVEndOffset), noErr);
        desk.Run();
        EXPECT_TRUE(Desk::Pixels(line) != empty) << "the text is not drawn";
        RUVDeleteObject(object);
        DisposeWindow(window);
    }
}

TEST_F(DataFixture, ALineThatStartsWithAnObjectDrawsTheObjectInItsRoomAndTheTextAfterIt)
{
    RegisterEmbeddedRunPrototypes(kUsageSound);
    constexpr SInt16 kSoundPictureWidth = 100;
    const auto sound = kSoundResource;
    // The width is the room that the object needs at least: 3 pixels for the image and 100 for the
    // picture that stands for a sound.
    const struct {
        RUVDataType type;
        const UInt8* data;
        size_t size;
        SInt16 width;
    } objects[] = { { 'PNGf', kRedPNG, sizeof kRedPNG, 3 },
        { 'snd ', sound.data(), sound.size(), kSoundPictureWidth } };
    for (const auto& object : objects) {
        const std::u16string_view text = u"Mmmmm";
        ASSERT_EQ(Set(text), noErr);
        ASSERT_EQ(RUVSetData(fObject, object.type, object.data, object.size, 0, 0), noErr);
        // The object is character 0, so the caret at 1 marks where the text begins, and the caret
        // at 5 + 1 = 6 marks the end of the line.
        Point afterObject {};
        Point end {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, 1, &afterObject), noErr);
        ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(text.size() + 1), &end), noErr);
        EXPECT_GE(afterObject.h, object.width) << "the text after the object lies under it";
        Bitmap bitmap(kWidth, kHeight);
        // The bitmap's origin is at its bottom left with y going up, while the object draws with y
        // going down. Moving by the height and flipping y makes the two agree, so that the text is
        // upright and at the top.
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &all);
        const DwRect ink = bitmap.Inked();
        ASSERT_FALSE(DwRectIsNull(ink)) << "nothing of the line is drawn";
        // The ink has to reach to within 2 pixels of the last caret, which allows for the empty
        // edge of the last letter.
        EXPECT_GE(ink.origin.x + ink.size.width, end.h - 2) << "the text after the object is not drawn";
        // The object's picture stands in its room, alone: the character that holds its place shows nothing.
        int inked = 0, foreign = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < afterObject.h; ++x) {
                // In the room before the text a pixel is 0 where nothing was drawn. The image is
                // plain red, so anything else there, red not above 200 or green not below 50, is
                // foreign, such as a question mark or a box for the placeholder. The sound's
                // picture has colours of its own and is only checked for being there.
                const UInt32 pixel = bitmap.At(x, y);
                inked += pixel != 0;
                foreign +=
                    object.type == 'PNGf' && pixel != 0 && !((pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) < 50);
            }
        }
        EXPECT_GT(inked, 0) << "the object is not drawn";
        EXPECT_EQ(foreign, 0);
    }
}

TEST_F(DataFixture, AnImageIsDrawnBetweenTheCaretsAroundItInEitherDirection)
{
    // In a row, the offset is where the image is put. Reading right to left, the caret before the
    // image lies to its right, so the checks take the smaller and the larger of the two carets and
    // not the first and the second.
    const struct {
        UInt16 direction;
        std::u16string_view text;
        RUVOffset at;
        // The selection also takes the letters before and after the image, and the line its justification.
        RUVOffset selectedBefore = 0;
        RUVOffset selectedAfter = 0;
        UInt32 justification = kRUVFlushDefault;
    } cases[] = {
        { kRUVLeftToRight, u"abcdef", 3 },
        { kRUVRightToLeft, u"\u05E9\u05DC\u05D5\u05D3\u05D4\u05D5", 3 },
        { kRUVRightToLeft, u"\u05E9\u05DC\u05D5", 3 },
        { kRUVRightToLeft, u"\u05E9\u05DC\u05D5", 0 },
        // The second line of a right-to-left text: the image stands in its own line, not in the first.
        { kRUVRightToLeft, u"\u05E9\u05DC\u05D5\r\u05D3\u05D4\u05D5", 5 },
        // Between letters that read the other way from their line, the image reads their way.
        { kRUVRightToLeft, u"abcdef", 3 },
        { kRUVLeftToRight, u"\u05E9\u05DC\u05D5\u05D3\u05D4\u05D5", 3 },
        // Selected with a letter beside it, the image is drawn again over the highlight, reading its letters' way.
        { kRUVRightToLeft, u"ab\u05E9\u05DC\u05D5 xy", 2, 0, 1 },
        { kRUVRightToLeft, u"\u05E9\u05DC\u05D5\u05D3", 2, 1, 1 },
        { kRUVLeftToRight, u"ab\u05E9\u05DC\u05D5\u05D3cd", 4, 1, 1 },
        // A justified line widens the image's place: the image still reads its letters' way.
        { kRUVLeftToRight, u"ab\u05E9\u05DC\u05D5\u05D3cd", 4, 0, 0, kRUVForceFullJust },
        { kRUVRightToLeft, u"\u05E9\u05DCabcd\u05D5\u05D3", 4, 0, 0, kRUVForceFullJust },
        { kRUVLeftToRight, u"abcdef", 3, 0, 0, kRUVForceFullJust },
    };
    for (const auto& test : cases) {
        const RUVControlTag tags[] = { kRUVLineDirectionTag, kRUVJustificationTag };
        RUVControlData data[2] {};
        // The direction is a 16-bit value and the justification a 32-bit one, so they go into
        // different members of the control data. Both are set before the text, which is then laid
        // out with them.
        data[0].sValue = static_cast<SInt16>(test.direction);
        data[1].uValue = test.justification;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 2, tags, data), noErr);
        ASSERT_EQ(Set(test.text), noErr);
        ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, test.at, test.at), noErr);
        Point before {};
        Point after {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, test.at, &before), noErr);
        ASSERT_EQ(RUVOffsetToPoint(fObject, test.at + 1, &after), noErr);
        Bitmap bitmap(kWidth, kHeight);
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        // Selected, the image is drawn with its line and again over the highlight: both times in its place.
        RUVFocus(fObject, true);
        // Without extra letters this selects the image alone, from its offset to the next. With
        // one on each side of an image at 4 it selects 3 to 6.
        RUVSetSelection(fObject, test.at - test.selectedBefore, test.at + 1 + test.selectedAfter);
        RUVRedraw(fObject, bitmap, &all);
        // Start values for an empty range: the first red pixel replaces both, and if there is none
        // the right edge stays at -1, which the assertion below catches.
        int left = kWidth;
        int right = -1;
        // The bitmap's rows count from its bottom.
        int top = kHeight;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const UInt32 pixel = bitmap.At(x, y);
                // Close to red is enough here, since the image may be scaled or smoothed when its
                // place is widened by the justification.
                if ((pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) < 50 && (pixel & 0xFF) < 50) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, kHeight - 1 - y);
                }
            }
        }
        ASSERT_GE(right, 0) << test.direction << " at " << test.at;
        EXPECT_GE(left, std::min(before.h, after.h)) << test.direction << " at " << test.at;
        // The carets are edges between pixels and the right value is the number of a pixel, so the
        // last red pixel has to be smaller than the right caret and may be equal to the left one.
        EXPECT_LT(right, std::max(before.h, after.h)) << test.direction << " at " << test.at;
        // Keeps the image in its own line: in the row with two lines, an image drawn in the first
        // would lie above the top of the caret's line.
        EXPECT_GE(top, before.v) << test.direction << " at " << test.at;
    }
}

// The image's place is measured from the frame's origin: in a frame narrower than the view and away from its corner, a
// right-to-left line stands at the frame's right, and an image at either end of it is drawn where its carets put it.
TEST_F(DataFixture, AnImageAtEitherEndOfARightToLeftLineIsDrawnInItsPlaceInAFrameAwayFromTheCorner)
{
    // The margins on the three sides differ, 23, 37 and 41, so that an origin that is left out,
    // added twice or taken from the wrong side puts the image in a place that the checks notice.
    constexpr SInt16 kFrameTop = 23, kFrameLeft = 37, kFrameRight = kWidth - 41;
    const PxRect bounds { { 0, 0 }, { kWidth, kHeight } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &object), noErr);
    const Rect view { 0, 0, kHeight, kWidth };
    const RUVLongRect frame { kFrameTop, kFrameLeft, kHeight, kFrameRight };
    RUVSetRectBounds(object, &view, &frame, false);
    const RUVControlTag tag = kRUVLineDirectionTag;
    RUVControlData data {};
    data.sValue = static_cast<SInt16>(kRUVRightToLeft);
    ASSERT_EQ(RUVSetRUVObjectControls(object, false, 1, &tag, &data), noErr);
    const std::u16string_view text = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    // The text is two words of four letters and a space, 9 units, so the end is 9, and the image
    // between the words goes in at 4.
    const auto end = static_cast<RUVOffset>(text.size());
    // Selected, the image is drawn again over the highlight, which must put it in the same place.
    const struct {
        const char* name;
        RUVOffset at;
        bool selected;
    } cases[] = { { "at the start", 0, false }, { "at the end", end, false }, { "selected at the start", 0, true },
        { "selected at the end", end, true }, { "selected between words", 4, true } };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        ASSERT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, test.at, test.at), noErr);
        // The highlight is drawn only in an object that has the focus, so the focus is given or
        // taken to match the row.
        RUVFocus(object, test.selected);
        if (test.selected)
            RUVSetSelection(object, test.at, test.at + 1);
        Point before {};
        Point after {};
        ASSERT_EQ(RUVOffsetToPoint(object, test.at, &before), noErr);
        ASSERT_EQ(RUVOffsetToPoint(object, test.at + 1, &after), noErr);
        const int placeLeft = std::min(before.h, after.h), placeRight = std::max(before.h, after.h);
        if (test.at == 0 || test.at == end) {
            // In a right-to-left line the first character stands at the right: the image at offset
            // 0 touches the frame's right edge, and the one at the end must not.
            EXPECT_EQ(placeRight == kFrameRight, test.at == 0) << "the first character stands at the frame's right";
        }
        Bitmap bitmap(kWidth, kHeight);
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(object, bitmap, &all);
        constexpr UInt32 kRed = 0xFFFF0000;
        int left = kWidth, right = -1, top = kHeight;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The exact opaque red is looked for, as the image is drawn here at its own size
                // with no smoothing to change its colour.
                if (bitmap.At(x, y) == kRed) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    // The bitmap's rows count from its bottom.
                    top = std::min(top, kHeight - 1 - y);
                }
            }
        }
        ASSERT_GE(right, left) << "the image is drawn";
        // The image's place holds its selection margin on both sides.
        const int margin = left - placeLeft;
        // The image stands in the middle of its place with up to 3 pixels free on the left and as
        // many on the right. With a place from 100 to 105 and red pixels 101 to 103, the margin is
        // 1 on the left, and 105 - (103 + 1) = 1 on the right.
        EXPECT_GE(margin, 0);
        EXPECT_LE(margin, 3);
        EXPECT_EQ(placeRight - (right + 1), margin);
        EXPECT_GE(top, kFrameTop);
    }
    RUVDeleteObject(object);
}

namespace {

/// The bottom that a frame four pixels high is given.
SInt16 BottomOfAShortFrame()
{
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    RUVObject object = nullptr;
    EXPECT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    // The top is 10 and the bottom 14, too low for a line of text. The answer is the bottom that
    // the object made of it: 14 if it took the frame as given, more if it made room for the first
    // line.
    RUVSetFrameBounds(object, 10, 10, 14, 200, 0);
    Rect set {};
    RUVGetViewRect(object, &set);
    RUVDeleteObject(object);
    return set.bottom;
}

}

TEST(TextObjectFrameTest, AShortFrameKeepsItsHeight)
{
    // The compatibility switch is read once per process.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(BottomOfAShortFrame(), 14);
}

TEST(TextObjectFrameTest, AShortFrameGrowsForItsFirstLineUnderTheRoomWorkaround)
{
    if (RanInFreshProcess())
        return;
    // Has to be set before the process makes its first object, since the value is not read again
    // afterwards. The fresh process also keeps it from reaching the other tests.
    setenv("PLEXA_WITHDRAWN_FIXES", "3410771", true);
    EXPECT_GT(BottomOfAShortFrame(), 14);
    unsetenv("PLEXA_WITHDRAWN_FIXES");
}

TEST(TextObjectFrameTest, TheTextRectangleOfATextTallerThanSixteenBitsHoldsItsWholeHeight)
{
    RUVObject object = nullptr;
    const PxRect bounds { { 0, 0 }, { 200, 100 } };
    ASSERT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &object), noErr);
    // A line is 8 units with its return, and 3000 of them are far taller than the 32767 pixels
    // that a 16-bit coordinate can hold.
    constexpr int kLines = 3000;
    std::u16string text;
    for (int i = 0; i < kLines; ++i)
        text += u"line \u05D0\u05D1\r";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ItemCount lines = 0;
    ASSERT_EQ(RUVGetLineCount(object, &lines), noErr);
    // Line heights are Fixed, with 16 bits of fraction, so a 32-bit sum would overflow at 32768
    // pixels, just where the test begins to matter. The sum is 64 bits wide and is shifted down
    // only at the end, so that fractions are not lost line by line.
    SInt64 height = 0;
    for (UInt32 line = 0; line < lines; ++line) {
        Fixed width = 0;
        Fixed lineHeight = 0;
        ASSERT_EQ(RUVGetLineMetrics(object, line, &width, &lineHeight), noErr);
        height += lineHeight;
    }
    height >>= 16;
    // Makes sure that the text is too tall for 16 bits; otherwise the checks below would say
    // nothing about tall texts.
    ASSERT_GT(height, 32767);

    // Scrolled to its end or at its start, the text's rectangle is as tall as its lines, and starts where they do.
    for (const RUVOffset shown : { RUVOffset { kRUVEndOffset }, RUVOffset { 0 } }) {
        // Both ends are tried, because scrolled to the end the text begins far above the view,
        // with a top below -32767, while at the start its top is 0. In both places the height has
        // to be the same.
        RUVShowOffset(object, shown);
        RUVLongRect rect {};
        ASSERT_EQ(RUVGetRectBounds(object, nullptr, nullptr, &rect), noErr);
        // The rectangle has whole coordinates and the lines' heights have fractions, so a
        // difference of up to 2 pixels is allowed.
        EXPECT_NEAR(rect.bottom - rect.top, height, 2) << "shown " << shown;
        PxRect textRect {};
        ASSERT_EQ(RUVGetPxRect(object, kRUVTextRectKey, &textRect), noErr);
        EXPECT_NEAR(textRect.size.height, static_cast<float>(height), 1.0F) << "shown " << shown;
        // The two forms of the rectangle have to agree on where the text starts, as well as on its
        // height.
        EXPECT_EQ(static_cast<SInt32>(textRect.origin.y), rect.top) << "shown " << shown;
        if (shown == 0)
            EXPECT_EQ(rect.top, 0);
        else
            EXPECT_LT(rect.top, -32767);
    }
    RUVDeleteObject(object);
}
