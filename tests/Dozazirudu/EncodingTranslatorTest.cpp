// The encoding translator: UTF-16 to and from legacy text and UTF-8, the script-run scrap, and the offsets walk.

#include "Dozazirudu/Unicode/EncodingTranslator.h"
#include "Dozazirudu/Storage/StyledText.h"
#include "Foundation/FailingAllocations.h"
#include "SampleRuns.h"

#include <gtest/gtest.h>

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/TextEdit.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The size is asked for first, because an empty output has no bytes to stream: the helper then
// returns at once, with no stream opened and none to tear down.
std::vector<UInt8> Output(CEncodingTranslator& inTranslator)
{
    const UInt32 size = inTranslator.GetTranslationSizeInBytes();
    if (size == 0)
        return {};
    const auto* bytes = static_cast<const UInt8*>(inTranslator.StreamTranslatedBytes(&size, 0));
    // The bytes are copied out before TearDownStream, so the result doesn't depend on a pointer
    // into the translator's own block.
    std::vector<UInt8> copy(bytes, bytes + size);
    inTranslator.TearDownStream();
    return copy;
}

// Reads the output as UTF-16 in the machine's own byte order. The division drops an odd last byte,
// so 5 bytes give 2 characters and the copy stays inside both buffers.
std::u16string UnicodeOutput(CEncodingTranslator& inTranslator)
{
    const std::vector<UInt8> bytes = Output(inTranslator);
    std::u16string text(bytes.size() / 2, 0);
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

// The length handed to Translate counts UTF-16 characters here, not bytes, while outLength comes
// back in bytes of the translated text. No offsets are asked for, and the encoding is left to
// follow from the script.
OSErr ToText(CEncodingTranslator& inTranslator, std::u16string_view inText, ScriptCode inScript, UInt32* outLength,
    ScriptCode* outScript = nullptr)
{
    return inTranslator.Translate(reinterpret_cast<const char*>(inText.data()), static_cast<UInt32>(inText.size()),
        outLength, nullptr, nullptr, 0, kTranslateToText, inScript, kNoTranslationFont, outScript, kNoProvidedEncoding);
}

}

TEST(EncodingTranslatorTest, UnicodeBecomesTheScriptsText)
{
    CEncodingTranslator translator;
    UInt32 length = 0;
    EXPECT_EQ(ToText(translator, u"Café", smRoman, &length), noErr);
    // Four UTF-16 characters give four bytes, since é is the single byte 0x8E in the Roman
    // encoding.
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(Output(translator), (std::vector<UInt8> { 'C', 'a', 'f', 0x8E }));
}

// Roman has no α or β, so one conversion into the asked script can't carry the text. The answer
// names the script used instead, and each of the three characters takes one byte.
TEST(EncodingTranslatorTest, TextThatNeedsFallbacksIsConvertedAgainByScriptRuns)
{
    CEncodingTranslator translator;
    UInt32 length = 0;
    // Minus one is none of the expected scripts, so a call that leaves outScript unwritten shows
    // up.
    ScriptCode script = -1;
    EXPECT_EQ(ToText(translator, u"Aαβ", smRoman, &length, &script), noErr);
    EXPECT_EQ(script, smGreek);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(translator.GetTranslationSizeInBytes(), 3u) << "the runs replace the first conversion";
    EXPECT_EQ(Output(translator), (std::vector<UInt8> { 'A', 0xE1, 0xE2 }));
}

// Going to Unicode, the source length and the incoming offsets count legacy bytes, and the
// outgoing offsets count bytes of UTF-16. Each source byte becomes one two-byte character here, so
// offset 2, after the second character, comes out as 4, and the end 4 as 8.
TEST(EncodingTranslatorTest, LegacyTextBecomesUnicodeWithItsOffsets)
{
    CEncodingTranslator translator;
    const char bytes[] = { 'a', char(0xD0), char(0xD1), 'b' };
    const ByteOffset in[] = { 0, 2, 4 };
    ByteOffset out[3] = {};
    UInt32 length = 0;
    EXPECT_EQ(translator.Translate(bytes, sizeof(bytes), &length, in, out, 3, 'utxt', smCyrillic, kNoTranslationFont,
                  nullptr, kNoProvidedEncoding),
        noErr);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(UnicodeOutput(translator), u"aабb");
    EXPECT_EQ(std::vector<ByteOffset>(out, out + 3), (std::vector<ByteOffset> { 0, 4, 8 }));
}

TEST(EncodingTranslatorTest, AGrowingTextSucceedsOnTheRetryWithMoreRoom)
{
    // Each function-key glyph takes up to three UTF-16 characters: more than the first estimate's room.
    CEncodingTranslator translator;
    const std::string keys(12, char(0x78));
    UInt32 length = 0;
    EXPECT_EQ(translator.Translate(keys.data(), static_cast<UInt32>(keys.size()), &length, nullptr, nullptr, 0, 'utxt',
                  0, kNoTranslationFont, nullptr, kTextEncodingKivKeyboardGlyphs),
        noErr);
    // Twelve keys, three characters each, two bytes a character: 72 bytes from 12. The length has
    // to be that of the completed retry, not of the attempt that ran out of room.
    EXPECT_EQ(length, 12u * 6);
    EXPECT_EQ(UnicodeOutput(translator).substr(0, 6), u"F10F10");
}

// The last argument is the room to add, not the new size: 8 bytes and 16 more make 24. The place
// is a raw pointer into the block, so a resize that moves the block has to set it again, at the
// same distance of 6 from the new start.
TEST(EncodingTranslatorTest, AnOutputBlockThatCannotGrowKeepsItsSizeAndThePlaceInIt)
{
    Handle block = NewHandleClear(8);
    HLock(block);
    char* place = *block + 6;
    _RefuseHandleGrowth(block, true);
    // A refused growth must leave both the size and the place as they were, so that the caller can
    // still use what was written so far.
    EXPECT_EQ(ResizeOutputHandle(block, &place, 16), memFullErr);
    EXPECT_EQ(GetHandleSize(block), 8);
    EXPECT_EQ(place, *block + 6);
    _RefuseHandleGrowth(block, false);
    EXPECT_EQ(ResizeOutputHandle(block, &place, 16), noErr);
    EXPECT_EQ(GetHandleSize(block), 24);
    EXPECT_EQ(place, *block + 6);
    DisposeHandle(block);
}

TEST(EncodingTranslatorTest, UTF8GoesBothWaysAndAlwaysCarriesAByteOrderMark)
{
    CEncodingTranslator empty;
    UInt32 length = 0;
    // No input still gives output: the three bytes of the mark, which the length includes.
    EXPECT_EQ(empty.TranslateUnicodeToUTF8("", 0, &length), noErr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(Output(empty), (std::vector<UInt8> { 0xEF, 0xBB, 0xBF }));

    CEncodingTranslator there;
    const std::u16string text = u"añ€😀";
    // The length is in UTF-16 characters, and the emoji counts as two of them, a surrogate pair.
    // The five characters become 1 + 2 + 3 + 4 bytes of UTF-8, and the mark makes 13.
    EXPECT_EQ(there.TranslateUnicodeToUTF8(
                  reinterpret_cast<const char*>(text.data()), static_cast<SInt32>(text.size()), &length),
        noErr);
    const std::vector<UInt8> utf8 = Output(there);
    EXPECT_EQ(length, utf8.size());
    EXPECT_EQ(std::string(utf8.begin() + 3, utf8.end()), "añ€😀");

    CEncodingTranslator back;
    // The three mark bytes are stepped over and taken off the length, which is in bytes in this
    // direction, so the result can be compared with the text that went in.
    EXPECT_EQ(back.TranslateUTF8ToUnicode(
                  reinterpret_cast<const char*>(utf8.data()) + 3, static_cast<SInt32>(utf8.size() - 3), &length),
        noErr);
    EXPECT_EQ(UnicodeOutput(back), text);
}

// A failure still leaves the characters converted before the bad bytes in the output, and the
// status tells a text that was cut from one that is wrong.
TEST(EncodingTranslatorTest, MalformedOrCutUTF8FailsWithWhatCameBefore)
{
    // 0xC3 opens a two-byte character whose second byte is missing, so the text is cut. 0xFF can't
    // occur in UTF-8, and ED A0 80 would spell the surrogate U+D800, which UTF-8 forbids. The
    // literal with 0xFF is split because the hexadecimal escape would otherwise take the following
    // c as a digit.
    const struct {
        std::string bytes;
        OSStatus status;
    } cases[] = {
        { "ab\xC3", kTECPartialCharErr },
        { "ab\xFF"
          "c",
            kTextMalformedInputErr },
        { "ab\xED\xA0\x80", kTextMalformedInputErr },
    };
    for (const auto& c : cases) {
        CEncodingTranslator translator;
        UInt32 length = 0;
        EXPECT_EQ(
            translator.TranslateUTF8ToUnicode(c.bytes.data(), static_cast<SInt32>(c.bytes.size()), &length), c.status);
        EXPECT_EQ(UnicodeOutput(translator), u"ab");
    }
}

TEST(EncodingTranslatorTest, StreamingAndReleasingTheOutput)
{
    CEncodingTranslator translator;
    UInt32 length = 0;
    ASSERT_EQ(ToText(translator, u"abc", smRoman, &length), noErr);
    const UInt32 count = 3;
    // An offset at the end of the three bytes, or past it, has nothing to stream and answers null.
    // The pointer for offset 1 has two bytes left behind it, which is why two are compared
    // although the count says 3.
    EXPECT_EQ(translator.StreamTranslatedBytes(&count, 3), nullptr);
    EXPECT_EQ(translator.StreamTranslatedBytes(&count, 7), nullptr);
    const auto* bytes = static_cast<const char*>(translator.StreamTranslatedBytes(&count, 1));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 2), "bc");
    translator.TearDownStream();

    // Releasing hands the block to the caller, who disposes of it. The translator is left empty,
    // with a size of zero, and can translate again into a new block.
    Handle block = translator.ReleaseBuffer();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetHandleSize(block), 3);
    EXPECT_EQ(std::string(*block, 3), "abc");
    DisposeHandle(block);
    EXPECT_EQ(translator.GetTranslationSizeInBytes(), 0u);
    ASSERT_EQ(ToText(translator, u"d", smRoman, &length), noErr);
    EXPECT_EQ(Output(translator), (std::vector<UInt8> { 'd' }));
}

TEST(EncodingTranslatorTest, RunsOfScriptsFillTheStyleScrapUpToItsLimit)
{
    // The scrap record holds its whole style table inside it, so it is made on the heap rather
    // than on the stack.
    auto scrap = std::make_unique<StScrpRec>();
    CEncodingTranslator translator;
    const std::u16string mixed = u"Hello Привет";
    Handle text = NewHandle(0);
    // This method takes its length in bytes, unlike Translate, which counts UTF-16 characters: 12
    // characters are passed as 24.
    translator.TranslateFromUnicodeToTxTRuns(mixed.data(), static_cast<SInt32>(mixed.size() * 2), text, scrap.get());
    // Every character takes one byte in its script, 6 for the Roman part with its space and 6 for
    // the Cyrillic part, so the second run starts at byte 6.
    EXPECT_EQ(GetHandleSize(text), 12);
    ASSERT_EQ(scrap->scrpNStyles, 2);
    EXPECT_EQ(scrap->scrpStyleTab[0].scrpStartChar, 0);
    EXPECT_EQ(scrap->scrpStyleTab[1].scrpStartChar, 6);
    EXPECT_GT(scrap->scrpStyleTab[1].scrpHeight, 0);
    EXPECT_EQ(scrap->scrpStyleTab[1].scrpFace, 0);

    // Greek and Cyrillic letters in turn make each character a run of its own: 1800 runs, more
    // than the scrap can hold.
    std::u16string alternating;
    for (int pair = 0; pair < 900; ++pair)
        alternating += u"αж";
    translator.TranslateFromUnicodeToTxTRuns(
        alternating.data(), static_cast<SInt32>(alternating.size() * 2), text, scrap.get());
    // The text is complete although the scrap is full: the runs past the limit lose their entry,
    // not their characters. The size is 1800 and not 1812, so the second translation replaced the
    // first text in the handle. With runs of one byte, entry n starts at byte n, which gives the
    // start of the last entry.
    EXPECT_EQ(GetHandleSize(text), 1800);
    EXPECT_EQ(scrap->scrpNStyles, kMaxScrapRuns);
    EXPECT_EQ(scrap->scrpStyleTab[kMaxScrapRuns - 1].scrpStartChar, kMaxScrapRuns - 1);
    DisposeHandle(text);
}

// Repeats one translation while allocations are made to fail, and accepts two outcomes: the
// complete result or memFullErr. The scrap is made once outside the sweep, and the handle outside
// During, so that the translation is what meets the failures.
TEST(EncodingTranslatorTest, RunsThatMemoryRunsShortForAnswerMemFullWithTheTextUnlocked)
{
    std::u16string alternating;
    for (int pair = 0; pair < 100; ++pair)
        alternating += u"αж";
    auto scrap = std::make_unique<StScrpRec>();
    SweepFailingAllocations("runs of scripts", 400, [&](FailingRun& inRun) {
        CEncodingTranslator translator;
        Handle text = NewHandle(0);
        const auto translate = [&]() -> OSStatus {
            // An exception leaving the method is a failure of the test. It is caught here so that
            // the sweep can go on and tell how many allocations were allowed.
            try {
                return translator.TranslateFromUnicodeToTxTRuns(
                    alternating.data(), static_cast<SInt32>(alternating.size() * 2), text, scrap.get());
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << "threw after " << inRun.Allowed();
                return memFullErr;
            }
        };
        const OSStatus status = inRun.During(translate);
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
        // The lock is checked after success and failure alike, since an early return that skipped
        // the unlocking would leave the caller with a locked handle.
        EXPECT_EQ(HGetState(text) & kHandleLockedMask, 0) << inRun.Allowed();
        // Contents are promised on success alone: 100 pairs give 200 characters, with one byte and
        // one run each.
        if (status == noErr) {
            EXPECT_EQ(GetHandleSize(text), 200);
            EXPECT_EQ(scrap->scrpNStyles, 200);
        }
        DisposeHandle(text);
    });
}

TEST(EncodingTranslatorTest, AByteOrderMarkThatMemoryRunsShortForIsNotCounted)
{
    // Text whose UTF-8 fills the room reserved for it, so that the mark needs more.
    const std::u16string text = u"€€€ñññ";
    SweepFailingAllocations("UTF-8", 400, [&](FailingRun& inRun) {
        CEncodingTranslator translator;
        // Starts at zero so that a call that throws before setting it still agrees with an output
        // that is empty.
        UInt32 length = 0;
        // The engine's interface answers memFullErr for memory that its own containers could not have.
        const OSStatus status = inRun.During([&]() -> OSStatus {
            try {
                return translator.TranslateUnicodeToUTF8(
                    reinterpret_cast<const char*>(text.data()), static_cast<SInt32>(text.size()), &length);
            } catch (const std::bad_alloc&) {
                return memFullErr;
            }
        });
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
        // The length names what the output holds, mark or no mark.
        EXPECT_EQ(length, translator.GetTranslationSizeInBytes()) << inRun.Allowed();
    });
}

TEST(EncodingTranslatorTest, CountingStopsWhenTheNextCharacterDoesNotFit)
{
    COffsetsTranslator offsets;
    // Two characters of two bytes each in the Japanese encoding, and each becomes one UTF-16
    // character, again of two bytes.
    const char japanese[] = { char(0x82), char(0xA0), char(0x82), char(0xA2) };
    const struct {
        ByteOffset room, read, produced;
    } cases[] = { { 3, 2, 2 }, { 4, 4, 4 }, { 1, 0, 0 }, { 100, 4, 4 } };
    // With room for 3 bytes the first character fits and the second would need 4, so counting
    // stops at 2 read and 2 produced. Room for 1 byte gives zero for both and is no error. The
    // nines make a count left unwritten visible.
    for (const auto& c : cases) {
        ByteOffset read = 9, produced = 9;
        EXPECT_EQ(offsets.TranslateToUnicode(japanese, sizeof(japanese), c.room, &read, &produced, smJapanese), noErr);
        EXPECT_EQ(read, c.read) << c.room;
        EXPECT_EQ(produced, c.produced) << c.room;
    }
}

TEST(EncodingTranslatorTest, SelectionOffsetsMapIntoTheStoredText)
{
    // Derives from the storage to reach its tables and fill them directly, without an engine.
    struct Storage : CStyledText {
        void Insert(std::u16string_view inText, CRunObject* inRun)
        {
            // The end is taken before the characters go in, because the count changes with them.
            // The same place and length then go to the run table, which keeps characters and runs
            // covering the same stretch.
            const SInt32 at = fTextChars->CountElements();
            fTextChars->InsertElements(static_cast<SInt32>(inText.size()), inText.data(), at);
            fRunsRanges->ReplaceRange(at, 0, static_cast<SInt32>(inText.size()), inRun, false);
        }
    } text;
    text.IStyledText(nullptr, SampleRun::Make(), nullptr, kLargeTablesHint);
    text.Insert(u"aé", SampleRun::Make());
    text.Insert(u"\uFFFC", SampleRun::Make(20, false, 32));
    text.Insert(u"bc", SampleRun::Make(12));

    // The incoming offsets are bytes of UTF-16, two a character. In the stored text the letters
    // count one byte each and the object character U+FFFC counts two, so what follows it lies one
    // further on: byte 8 is the fourth character boundary and maps to 4 + 1 = 5.
    COffsetsTranslator offsets;
    const struct {
        UInt32 start, end, storedStart, storedEnd;
        OSStatus result;
    } cases[] = {
        { 0, 0, 0, 0, 0 },
        { 2, 4, 1, 2, 0 },
        { 4, 4, 2, 2, 0 },
        { 2, kOffsetsEndMarker, 1, kOffsetsEndMarker, 0 },
        { 8, 10, 5, 6, 0 },
        { 2, 40, 1, 99, 1 },
    };
    for (const auto& c : cases) {
        const UInt32 start[2] = { c.start, c.end };
        // The 99 marks a value that was not written. An end past the text, such as 40, answers 1
        // and leaves its own slot alone, while the start is still converted. The end marker passes
        // through unchanged.
        UInt32 converted[2] = { 99, 99 };
        EXPECT_EQ(offsets.TranslateUnicodeOffsets(&text, start, converted), c.result) << c.start << " " << c.end;
        EXPECT_EQ(converted[0], c.storedStart) << c.start;
        EXPECT_EQ(converted[1], c.storedEnd) << c.end;
    }
    // And back: stored byte offsets to UTF-16 characters.
    const struct {
        UInt32 start, end, unicodeStart, unicodeEnd;
        OSStatus result;
    } back[] = {
        { 1, 2, 1, 2, 0 },
        { 4, 6, 3, 5, 0 },
        { 2, kOffsetsEndMarker, 2, kOffsetsEndMarker, 0 },
        { 1, 40, 1, 99, 1 },
    };
    // The object's two stored bytes are one character again on the way back, so stored 4 gives 3
    // and stored 6 gives 5.
    for (const auto& c : back) {
        const UInt32 stored[2] = { c.start, c.end };
        UInt32 converted[2] = { 99, 99 };
        EXPECT_EQ(offsets.TranslateOffsetsToUnicode(&text, stored, converted), c.result) << c.start << " " << c.end;
        EXPECT_EQ(converted[0], c.unicodeStart) << c.start;
        EXPECT_EQ(converted[1], c.unicodeEnd) << c.end;
    }
    // A start of 3 would fall inside a two-byte character and is refused. The check is on the
    // start: the pair 2 and 5, with an odd end, passes it.
    const UInt32 odd[2] = { 3, 4 };
    UInt32 converted[2] {};
    EXPECT_EQ(offsets.TranslateUnicodeOffsets(&text, odd, converted), paramErr);
    const UInt32 oddEnd[2] = { 2, 5 };
    EXPECT_EQ(COffsetsTranslator::CheckOffsetsValidity(oddEnd, 2), noErr);
    EXPECT_EQ(COffsetsTranslator::CheckOffsetsValidity(odd, 2), paramErr);
    text.Free();
}
