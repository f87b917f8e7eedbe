// Scripts, the run converter, type selection and the compatibility queries.

#include "Foundation/FailingAllocations.h"
#include "Kybase/I18nLibrary.h"
#include "Support/FreshProcess.h"
#include "Support/PortFixture.h"
#include "Support/ScopeGuard.h"
#include "System/Fixtures.h"

#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Replaces a diamond by one byte and refuses any other character, which leaves the snowman in the
// cases below to the converter's own "?". It does not look at the room it is given, so it relies
// on there being at least one byte.
OSStatus DiamondFallback(const UniChar* inSource, ByteCount, ByteCount* outUsed, UInt8* outText, ByteCount,
    ByteCount* outLength, void*, const UnicodeMapping*)
{
    if (*inSource != u'◆')
        return kTECUnmappableElementErr;
    *outUsed = sizeof(UniChar);
    *outText = '#';
    *outLength = 1;
    return noErr;
}

// Hands the selector the name at an index of the array passed as its data. The index is not
// checked, so the count given to the search must match the array. The string is created here and
// given away with the release option; without that option each look-up would leak one. A null name
// yields a null string and still returns true.
Boolean NameItem(UInt32 inIndex, void* inNames, void*, KyStringRef* outName, UCTypeSelectOptions* outOptions)
{
    const char* name = static_cast<const char**>(inNames)[inIndex];
    *outName = name != nullptr ? KyStringCreateWithCString(nullptr, name, kKyStringEncodingUTF8) : nullptr;
    *outOptions = kUCTSOptionsReleaseStringMask;
    return true;
}

}

TEST(RunConverterTest, ChoosesAnEncodingAndReportsFallbacksAndLackOfRoom)
{
    constexpr OptionBits kLenient = kUnicodeUseFallbacksMask;
    // Roman is preferred, so "café" is Roman whether its accent is composed or separate, while
    // "aあ" goes over to Japanese as a whole. "ああ" needs four bytes and stops after two when it has
    // three. With kUnicodeTextRunMask "éあ" would take two runs, but there is room for one, so it
    // ends after 0x8E with kTECArrayFullErr. No room may exceed 9, the size of the buffer below.
    const struct {
        std::u16string_view source;
        OptionBits flags;
        ByteCount room;
        OSStatus status;
        std::string_view text;
        TextEncoding encoding;
    } cases[] = {
        { u"café", kLenient, 9, noErr, "caf\x8E", kTextEncodingKivRoman },
        { u"cafe\u0301", kLenient, 9, noErr, "caf\x8E", kTextEncodingKivRoman },
        { u"aあ", kLenient, 9, noErr, "a\x82\xA0", kTextEncodingKivJapanese },
        { u"é◆ẽ☃", kLenient, 9, kTECUsedFallbacksStatus, "\x8E#e?", kTextEncodingKivRoman },
        { u"a☃", 0, 9, kTECUnmappableElementErr, "a", kTextEncodingKivRoman },
        { u"ああ", kLenient, 3, kTECOutputBufferFullStatus, "\x82\xA0", kTextEncodingKivJapanese },
        { u"éあ", kUnicodeTextRunMask, 9, kTECArrayFullErr, "\x8E", kTextEncodingKivRoman },
    };
    const TextEncoding preferred = kTextEncodingKivRoman;
    UnicodeToTextRunInfo converter = nullptr;
    ASSERT_EQ(CreateUnicodeToTextRunInfoByEncoding(kUnicodePreferFirstEncoding, &preferred, &converter), noErr);
    SetFallbackUnicodeToTextRun(converter, DiamondFallback, kUnicodeFallbackDefaultFirst, nullptr);
    for (const auto& c : cases) {
        // The trace is the index of the case in the table.
        SCOPED_TRACE(&c - cases);
        const std::vector<UniChar> source(c.source.begin(), c.source.end());
        char text[9];
        ByteCount length = 0;
        // A fresh run and length for each case keep the results of the one before from passing for
        // its own.
        TextEncodingRun run {};
        EXPECT_EQ(ConvertFromUnicodeToTextRun(converter, source.size() * sizeof(UniChar), source.data(), c.flags, 0,
                      nullptr, nullptr, nullptr, c.room, nullptr, &length, text, 1, nullptr, &run),
            c.status);
        EXPECT_EQ(std::string_view(text, length), c.text);
        EXPECT_EQ(run.textEncoding, c.encoding);
    }
    DisposeUnicodeToTextRunInfo(&converter);
}

TEST(ScriptTest, TheSecondByteOfACharacterIsNeverTakenForALetter)
{
    // Bytes 1 and 2 form one Japanese character whose second byte has the value of "A", which a
    // conversion byte by byte would take for a letter.
    char text[] = "A\x83\x41Z";
    EXPECT_EQ(CharacterByteType(text, 1, smJapanese), smFirstByte);
    EXPECT_EQ(CharacterByteType(text, 2, smJapanese), smLastByte);
    EXPECT_EQ(CharacterByteType(text, 2, smCurrentScript), smSingleByte);
    // "A" and "Z" are lowered, but 0x41 at index 2 stays, as it belongs to the character begun by
    // 0x83.
    LowercaseText(text, 4, smJapanese);
    EXPECT_STREQ(text, "a\x83\x41z");
    // The same bytes read as Roman are four letters: 0x83 is É and becomes 0x8E, and 0x41 is now a
    // plain "A" and becomes 0x61.
    LowercaseText(text, 4, smRoman);
    EXPECT_STREQ(text, "a\x8E\x61z");
    EXPECT_EQ(CharacterType(" ", 0, smRoman) & (smcTypeMask | smcClassMask), smPunctBlank);
    EXPECT_NE(CharacterType("\xE0", 0, smHebrew) & smCharRight, 0);
}

TEST(ScriptTest, TheCurrentScriptIsThatOfThePortsFont)
{
    constexpr SInt16 kJapaneseFamily = 0x4000;
    constexpr SInt16 kRomanFamily = 2;
    // Provides the port whose font TextFont sets, and has to live as long as the current script is
    // asked for.
    const PortTest::World world;
    TextFont(kJapaneseFamily);
    EXPECT_EQ(FontScript(), smJapanese);
    EXPECT_EQ(CharacterByteType("\x83\x41", 0, smCurrentScript), smFirstByte);
    // Gives the encoding for a script, so that the current script can be compared with a named one
    // without spelling out the encoding expected.
    const auto encodingOf = [](ScriptCode inScript) {
        TextEncoding encoding = kTextEncodingUnicodeDefault;
        EXPECT_EQ(
            UpgradeScriptInfoToTextEncoding(inScript, kTextLanguageDontCare, kTextRegionDontCare, nullptr, &encoding),
            noErr);
        return encoding;
    };
    EXPECT_EQ(encodingOf(smCurrentScript), encodingOf(smJapanese));
    // Only the font changes, yet the same two bytes are now single characters.
    TextFont(kRomanFamily);
    EXPECT_EQ(encodingOf(smCurrentScript), encodingOf(smRoman));
    EXPECT_EQ(CharacterByteType("\x83\x41", 0, smCurrentScript), smSingleByte);
}

TEST(ScriptTest, TheParseTableMarksTheFirstBytesOfTwoByteCharacters)
{
    CharByteTable table {};
    ASSERT_TRUE(FillParseTable(table, smJapanese));
    EXPECT_EQ(table[0x83], 1);
    EXPECT_EQ(table['A'], 0);
    // Filling the table again has to clear old marks too: entry 0x83 was 1 for Japanese and must
    // return to 0.
    ASSERT_TRUE(FillParseTable(table, smRoman));
    EXPECT_EQ(table[0x83], 0);
    EXPECT_FALSE(FillParseTable(nullptr, smRoman));
}

TEST(ScriptTest, TextsAreOrderedByScriptAndThenAsInADictionary)
{
    // Case does not decide the order: as bytes "B" (0x42) would come before "a" (0x61), but
    // apricot comes first.
    EXPECT_EQ(TextOrder("apricot", "Banana", 7, 6, smRoman, smRoman, currentDefLang, currentDefLang), -1);
    // The scripts are compared before the letters. "a" would precede "z", but the text in the
    // system script goes first.
    EXPECT_EQ(TextOrder("a", "z", 1, 1, smJapanese, smSystemScript, currentDefLang, currentDefLang), 1);
    // The last two arguments make case and accents count. É and é differ only in case, which is
    // ignored here; on the next line a missing accent makes the texts unequal, and after that
    // accents are the part ignored.
    EXPECT_TRUE(EqualString(Counted("\x83TE"), Counted("\x8Ete"), false, true));
    EXPECT_FALSE(EqualString(Counted("ete"), Counted("\x8Ete"), false, true));
    EXPECT_TRUE(EqualString(Counted("ete"), Counted("\x8Ete"), true, false));
    EXPECT_EQ(RelString(Counted("Abc"), Counted("abc"), true, true), -1);
}

TEST(ScriptTest, VariablesBelongToOneScript)
{
    // The system script and its font last the process: the tests after it, and a second run, find the usual ones.
    const SInt32 script = GetScriptManagerVariable(smSysScript);
    const SInt32 font = GetScriptVariable(smSystemScript, smScriptSysFond);
    // The script has to go back before the font. smSystemScript means whichever script is the
    // system's at the time, so in the other order the font would be written to Hebrew, which the
    // test leaves in force.
    const ScopeExit putBack([&] {
        SetScriptManagerVariable(smSysScript, script);
        SetScriptVariable(smSystemScript, smScriptSysFond, font);
    });
    EXPECT_EQ(SetScriptVariable(smSystemScript, smScriptSysFond, 77), noErr);
    // The system script is Roman here, so a value set through smSystemScript is read back through
    // smRoman, while Greek keeps its own.
    EXPECT_EQ(GetScriptVariable(smRoman, smScriptSysFond), 77);
    EXPECT_EQ(GetScriptVariable(smGreek, smScriptSysFond), 0);
    EXPECT_EQ(SetScriptVariable(smTibetan, smScriptSysFond, 1), smBadScript);
    EXPECT_EQ(GetSysDirection(), 0);
    SetScriptManagerVariable(smSysScript, smHebrew);
    // The direction follows the system script: 0 for left to right and -1 for right to left.
    EXPECT_EQ(GetSysDirection(), -1);
    // Font numbers are divided among the scripts in blocks of 0x200 from 0x4000, the Japanese one.
    // 0x4200 starts the next block.
    EXPECT_EQ(Font2RealScript(0x4200), smTradChinese);
}

TEST(TypeSelectTest, FindsTheClosestNameAndStartsAfreshAfterAPause)
{
    const char* names[] = { "Zoom", "Item 10", nullptr, "Item 2", "Éclair", "Open…" };
    // In order the names run Éclair, Item 2, Item 10, Open…, Zoom. "i" finds Item 2; "tem " and
    // "1" follow within a fraction of a second and make "item 1", which finds Item 10. The later
    // keys come ten seconds apart and start afresh. "k" begins no name and goes to the next one in
    // order, Open…; "zz" lies past them all and goes to the last, Zoom.
    const struct {
        const char* key;
        double time;
        UInt32 index;
    } keys[] = { { "i", 10, 3 }, { "tem ", 10.2, 3 }, { "1", 10.4, 1 }, { "e", 20, 4 }, { "k", 30, 5 },
        { "zz", 40, 0 } };
    UCTypeSelectRef selector = nullptr;
    // Digits are compared as numbers, which puts Item 2 before Item 10; compared as characters,
    // "i" would find Item 10 first.
    ASSERT_EQ(UCTypeSelectCreateSelector(
                  "en", kUCCollatePunctuationSignificantMask | kUCCollateDigitsAsNumberMask, &selector),
        noErr);
    for (const auto& key : keys) {
        Boolean update = false;
        UCTypeSelectAddKeyToSelector(
            selector, Adopted(KyStringCreateWithCString(nullptr, key.key, kKyStringEncodingUTF8)), key.time, &update);
        // Lies outside the list, so a search that leaves the index unset fails the comparison.
        UInt32 index = 99;
        EXPECT_TRUE(update);
        EXPECT_EQ(UCTypeSelectFindItem(selector, std::size(names), names, nullptr, NameItem, &index), noErr);
        EXPECT_EQ(index, key.index) << key.key;
    }
    // The last key came at 40. Half a second later typing still continues, and five seconds later
    // the buffer would start over.
    EXPECT_FALSE(UCTypeSelectWouldResetBuffer(selector, nullptr, 40.5));
    EXPECT_TRUE(UCTypeSelectWouldResetBuffer(selector, nullptr, 45));
    UCTypeSelectReleaseSelector(&selector);
}

// The default locale is read for the first time by a selector of the user's language, which memory runs short for.
TEST(TypeSelectTest, TheFirstSelectorThatMemoryRunsShortForIsMadeOrRefused)
{
    // True in the process that only started the other one. The sweep runs in the new process,
    // where nothing has read the default locale yet.
    if (RanInFreshProcess())
        return;
    constexpr unsigned kPatienceSeconds = 30;
    constexpr std::size_t kMostAllocations = 400;
    // A call that never comes back ends this process, and the test fails in the one that started it.
    alarm(kPatienceSeconds);
    FailingAllocations::LoadTheUnwinder();
    // The collating library is loaded with memory, as a program has loaded it long before its first menu.
    Kybase::I18n::ucol_close(nullptr);
    SweepFailingAllocations("a selector", kMostAllocations, [&](FailingRun& inRun) {
        UCTypeSelectRef selector = nullptr;
        const OSStatus status = inRun.During([&] { return UCTypeSelectCreateSelector(nullptr, 0, &selector); });
        // Status and selector have to agree at every point of failure: a selector with noErr and
        // none otherwise. The line below allows memFullErr as the only error.
        EXPECT_EQ(status == noErr, selector != nullptr) << status << " after " << inRun.Allowed();
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
        // Also reached after a refused creation, when the selector is null.
        UCTypeSelectReleaseSelector(&selector);
    });
    // Takes back the pending alarm, which would otherwise end the process if it outlived the
    // thirty seconds.
    alarm(0);
}

TEST(CompatibilityTest, EveryFixIsInForceUntilItIsWithdrawn)
{
    EXPECT_TRUE(CompatibilityFixIsInForce(KYSTR("3985360")));
    EXPECT_TRUE(_KyExecutableLinkedOnOrAfter(4));
    // The variables change after the first questions were answered, so neither query may keep its
    // first answer. The list is split at its commas and compared by whole entries: "398536" is
    // only the beginning of "3985360" and stays in force.
    setenv("PLEXA_WITHDRAWN_FIXES", "12,3985360", true);
    setenv("PLEXA_LINKED_RELEASE", "3", true);
    EXPECT_FALSE(CompatibilityFixIsInForce(KYSTR("3985360")));
    EXPECT_TRUE(CompatibilityFixIsInForce(KYSTR("398536")));
    // Release 3 is on or after 3 but not 4. With no release set, 4 was answered with true above.
    EXPECT_FALSE(_KyExecutableLinkedOnOrAfter(4));
    EXPECT_TRUE(_KyExecutableLinkedOnOrAfter(3));
    // The environment belongs to the process, and tests that run later would otherwise find the
    // fix withdrawn.
    unsetenv("PLEXA_WITHDRAWN_FIXES");
    unsetenv("PLEXA_LINKED_RELEASE");
}

namespace {

/// A length-prefixed entry of the untoken table, or nothing when the token lies beyond its last.
std::optional<std::string> TokenString(ScriptCode inScript, UInt16 inToken)
{
    // The table consists of big-endian words: its length, its last token, then for each token the
    // offset of its entry from the table's start. An entry is a length byte followed by its text.
    // For token 78 the offset is word 80, at byte 160.
    Handle table = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(inScript, smUnTokenTable, &table, &offset, &length);
    if (table == nullptr)
        return std::nullopt;
    EXPECT_LE(offset + length, GetHandleSize(table));
    const auto* bytes = reinterpret_cast<const UInt8*>(*table) + offset;
    // Puts the words together byte by byte, so the result does not depend on the byte order of the
    // machine.
    const auto wordAt = [&](size_t inIndex) { return bytes[2 * inIndex] << 8 | bytes[2 * inIndex + 1]; };
    EXPECT_EQ(wordAt(0), length);
    // Word 1 is the number of the last token and not a count, so a token equal to it is still
    // present.
    if (inToken > wordAt(1))
        return std::nullopt;
    const auto* entry = bytes + wordAt(2 + inToken);
    return std::string(reinterpret_cast<const char*>(entry) + 1, *entry);
}

}

TEST(ScriptTest, EachScriptsTokensGiveItsBulletAndItsDecimalPoint)
{
    constexpr UInt16 kBulletToken = 78;
    EXPECT_EQ(TokenString(smRoman, kBulletToken), "\xA5");
    // An entry that is present but empty is told apart from a token past the end, which gives
    // nothing at all.
    EXPECT_EQ(TokenString(smRoman, 0), "");
    EXPECT_EQ(TokenString(smRoman, kBulletToken + 1), std::nullopt);
    // A missing token gives size 0 here and fails the comparison, instead of throwing as value()
    // would.
    EXPECT_EQ(TokenString(smJapanese, kBulletToken).value_or("").size(), 2u);
    EXPECT_EQ(TokenString(smCyrillic, kBulletToken).value_or("").size(), 1u);

    Handle parts = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(smSystemScript, smNumberPartsTable, &parts, &offset, &length);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(length, 172);
    EXPECT_EQ((*parts)[offset + 29], '.');
    // An unknown table has to overwrite what the call before left in the variables, with a null
    // handle and a length of 0.
    GetIntlResourceTable(smRoman, 1, &parts, &offset, &length);
    EXPECT_EQ(parts, nullptr);
    EXPECT_EQ(length, 0);
}

namespace {

/// The system's number parts, with a comma for the decimal point and a point between thousands where asked.
std::vector<char> NumberParts(bool inContinental)
{
    Handle table = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(smSystemScript, smNumberPartsTable, &table, &offset, &length);
    // The parts are copied, so the exchange below does not touch the system's own table.
    std::vector<char> parts(*table + offset, *table + offset + length);
    if (inContinental) {
        // Byte 29 is the decimal point and byte 31 the mark between thousands; exchanging them
        // gives the continental form.
        std::swap(parts[29], parts[31]);
        EXPECT_EQ(parts[29], ',');
    }
    return parts;
}

}

TEST(NumberFormatTest, WritesNumbersByTheirFormatAndTheNumberParts)
{
    // "0" forces a digit and "#" allows one: "00" pads 5 to 05 but does not cut 2026, and "#.##"
    // writes 0.5 without a leading zero. The minus sign is not counted as a digit, so -3 becomes
    // -03. With "0.##" the value -0.001 rounds to zero and loses its sign as well.
    const struct {
        const char* format;
        double value;
        bool continental;
        const char* text;
    } cases[] = {
        { "00", 5, false, "05" },
        { "00", 12, false, "12" },
        { "00", 2026, false, "2026" },
        { "00", 0, false, "00" },
        { "00", -3, false, "-03" },
        { "#", 0, false, "0" },
        { "#,###", 1234567, false, "1,234,567" },
        { "0.00", 3.14159, false, "3.14" },
        { "#.##", 0.5, false, ".5" },
        { "0.0#", 2.5, false, "2.5" },
        { "0.##", -0.001, false, "0" },
        { "#.###,00", 1234.5, true, "1.234,50" },
    };
    for (const auto& c : cases) {
        const std::vector<char> parts = NumberParts(c.continental);
        NumberFormatRec format {};
        ASSERT_EQ(StringToFormatRec(Counted(c.format), parts.data(), parts.size(), &format), fFormatOK) << c.format;
        // The text starts with old contents, so the length byte has to be written anew for each
        // result.
        Str255 text { 9, 'l', 'e', 'f', 't', 'o', 'v', 'e', 'r' };
        EXPECT_EQ(ExtendedToString(c.value, &format, parts.data(), parts.size(), text), fFormatOK) << c.format;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), c.text) << c.format << " " << c.value;
    }
}

TEST(NumberFormatTest, RefusesBadFormatsPartsAndValuesWithAnEmptyText)
{
    const std::vector<char> parts = NumberParts(false);
    // A lone point has no digit and counts as empty. A comma is refused after the decimal point,
    // though the thousands format above accepts one before it.
    const struct {
        const char* format;
        NumberFormatStatus status;
    } formats[] = {
        { "", fFormatEmpty },
        { ".", fFormatEmpty },
        { "0x0", fFormatUnknownSymbol },
        { "0.0,0", fFormatUnknownSymbol },
        { "0.0.0", fFormatTwoDecimalPoints },
        { "000000000000000000", fFormatTooManyDigits },
    };
    for (const auto& f : formats) {
        // The sevens would show a partial write: a refused format must not touch the caller's
        // record.
        NumberFormatRec format { 7, 7, 7, 7, true };
        EXPECT_EQ(StringToFormatRec(Counted(f.format), parts.data(), parts.size(), &format), f.status) << f.format;
        EXPECT_EQ(format.version, 7) << "the record is left as it was";
    }

    NumberFormatRec format {};
    const Counted twoDigits("00");
    std::vector<char> unversioned = parts;
    // The first two bytes hold the version of the parts; with both zero the table is refused
    // although its size is right.
    unversioned[0] = unversioned[1] = 0;
    EXPECT_EQ(StringToFormatRec(twoDigits, parts.data(), parts.size() - 1, &format), fFormatBadNumberParts);
    EXPECT_EQ(StringToFormatRec(twoDigits, unversioned.data(), unversioned.size(), &format), fFormatBadNumberParts);
    // This good record serves the values below, so the test ends here if it cannot be made.
    ASSERT_EQ(StringToFormatRec(twoDigits, parts.data(), parts.size(), &format), fFormatOK);

    const NumberFormatRec uncompiled {};
    // 1e300 is finite but has 301 digits before the point, more than the 255 characters a Str255
    // can hold. A zeroed record and a null one are both refused as not compiled.
    const struct {
        double value;
        const NumberFormatRec* format;
        NumberFormatStatus status;
    } values[] = {
        { std::nan(""), &format, fFormatValueNotFinite },
        { HUGE_VAL, &format, fFormatValueNotFinite },
        { 1e300, &format, fFormatTextTooLong },
        { 1, &uncompiled, fFormatNotCompiled },
        { 1, nullptr, fFormatNotCompiled },
    };
    for (const auto& v : values) {
        Str255 text { 3, 'o', 'l', 'd' };
        EXPECT_EQ(ExtendedToString(v.value, v.format, parts.data(), parts.size(), text), v.status) << v.value;
        // A failure leaves an empty text and not the old one, so a caller that ignores the status
        // shows nothing stale.
        EXPECT_EQ(text[0], 0) << v.value;
    }
}
