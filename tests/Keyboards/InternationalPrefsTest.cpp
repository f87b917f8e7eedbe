// International values: read from the scripts' resources, customised in the preferences, and the cache that the
// processes of a session share.

#include "Keyboards/Source/InternationalPrefs.h"
#include "Foundation/FailingAllocations.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwSEventRecord.h>
#include <Platform/KyPreferences.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kLineRoom = 64;

Ref<KyTypeRef> Value(ScriptCode inScript, const char* inKey)
{
    return Adopted(IntlGetValue(inScript, MakeString(inKey)));
}

OSStatus Set(ScriptCode inScript, const char* inKey, KyTypeRef inValue)
{
    return IntlSetValue(inScript, MakeString(inKey), inValue);
}

std::string Text(const Ref<KyTypeRef>& inValue)
{
    return inValue != nullptr ? ToStdString(KyCast<KyStringRef>(inValue.Get())) : "(none)";
}

SInt32 Number(const Ref<KyTypeRef>& inValue)
{
    return NumberValue<SInt32>(inValue).value_or(-999);
}

TEST(InternationalPrefsTest, ValuesComeFromTheScriptsResources)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ".");
    EXPECT_EQ(Text(Value(smRoman, "OrvelCurrencySymbol")), "$");
    EXPECT_EQ(Text(Value(smRoman, "OrvelLongDateSeparator1")), ", ");
    EXPECT_EQ(Number(Value(smRoman, "OrvelItlbKeys")), GetScriptVariable(smRoman, smScriptKeys));
    EXPECT_EQ(Number(Value(smJapanese, "OrvelNumberResID")), GetScriptVariable(smJapanese, smScriptNumber));
    EXPECT_EQ(Number(Value(smRoman, "OrvelItlcGenFlags")), 0);
    // A script that is not enabled has none, and a key that is not known has none either.
    EXPECT_EQ(Value(smKhmer, "OrvelDecimalSeparator"), nullptr);
    EXPECT_EQ(Value(smRoman, "OrvelNoSuchValue"), nullptr);
    EXPECT_EQ(IntlGetValue(smRoman, nullptr), nullptr);
}

TEST(InternationalPrefsTest, CustomValuesAreKeptUnlessTheyEqualTheResources)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString(",")), noErr);
    EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ",");
    EXPECT_TRUE(IntlIsCustom(smRoman, MakeString("OrvelDecimalSeparator")));
    // The resource's own value removes the customisation.
    EXPECT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString(".")), noErr);
    EXPECT_FALSE(IntlIsCustom(smRoman, MakeString("OrvelDecimalSeparator")));
    EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ".");
    // The layout of a script is kept even when it is the resource's.
    const SInt16 keys = GetScriptVariable(smRoman, smScriptKeys);
    EXPECT_EQ(Set(smRoman, "OrvelItlbKeys", MakeNumber<SInt16>(keys)), noErr);
    const auto stored = Adopted(KyPreferencesCopyAppValue(MakeString("OrvelItlbKeys"), PlexkitGetBundleIDName()));
    EXPECT_NE(DictionaryValue<KyNumberRef>(KyCast<KyDictionaryRef>(stored.Get()), MakeString("smRoman")), nullptr);
    EXPECT_EQ(Number(Value(smRoman, "OrvelItlbKeys")), keys);
    // NULL removes it.
    EXPECT_EQ(Set(smRoman, "OrvelCurrencySymbol", MakeString("EU")), noErr);
    EXPECT_EQ(Text(Value(smRoman, "OrvelCurrencySymbol")), "EU");
    EXPECT_EQ(Set(smRoman, "OrvelCurrencySymbol", nullptr), noErr);
    EXPECT_FALSE(IntlIsCustom(smRoman, MakeString("OrvelCurrencySymbol")));
}

/// The platform's international cache as this process holds it.
std::vector<UInt8> CacheBlock()
{
    Ptr block = nullptr;
    Size size = 0;
    IntlGetInitValues(&block, &size);
    std::vector<UInt8> bytes(block, block + (block != nullptr ? size : 0));
    DisposePtr(block);
    return bytes;
}

// The cache of international values goes to the session after every change, and a process that finds it there
// takes it whole in place of working the customisations out again.
TEST(InternationalPrefsTest, TheCustomisedCacheIsPublishedAndTakenBackWhole)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    const std::vector<UInt8> before = CacheBlock();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString(",")), noErr);
    const std::vector<UInt8> changed = CacheBlock();
    ASSERT_NE(changed, before);
    // This process's cache goes back to what it was; the session's copy keeps the change.
    ASSERT_EQ(IntlSetInitValues(before.data(), Size(before.size())), noErr);
    ASSERT_EQ(CacheBlock(), before);
    EXPECT_TRUE(GetPasteboardInternationalCache());
    EXPECT_EQ(CacheBlock(), changed);
    ASSERT_EQ(IntlSetInitValues(before.data(), Size(before.size())), noErr);
    EXPECT_EQ(InitIntlValue(), noErr);
    EXPECT_EQ(CacheBlock(), changed) << "the start-up takes the session's copy";
}

// A customisation that memory cuts short is answered as a failure and never stored short of another script's; one
// answered as set is kept and read back.
TEST(InternationalPrefsTest, ACustomValueThatMemoryRunsShortForIsKeptWholeOrItsFailureIsAnswered)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    constexpr std::size_t kMostAllowed = 2000;
    FailingAllocations::LoadTheUnwinder();
    const auto key = MakeString("OrvelDecimalSeparator");
    const auto comma = MakeString(",");
    ASSERT_EQ(IntlSetValue(smJapanese, key, comma), noErr);
    const auto stored = [&] { return Adopted(KyPreferencesCopyAppValue(key, PlexkitGetBundleIDName())); };
    const auto before = stored();
    ASSERT_EQ(IntlSetValue(smRoman, key, comma), noErr);
    const auto expected = stored();
    SweepFailingAllocations(
        "customising a separator", kMostAllowed,
        [&](FailingRun& ioRun) {
            ASSERT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString(".")), noErr);
            ASSERT_TRUE(KyEqual(stored(), before));
            const OSStatus status = ioRun.During([&] { return IntlSetValue(smRoman, key, comma); });
            const auto after = stored();
            EXPECT_TRUE(KyEqual(after, before) || KyEqual(after, expected)) << "after " << ioRun.Allowed();
            if (status != noErr)
                return;
            EXPECT_TRUE(KyEqual(after, expected)) << "answered as set after " << ioRun.Allowed();
            EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ",") << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST(InternationalPrefsTest, WhatAFieldCannotHoldIsRefusedAndNotKept)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    // Four bytes do not go into the three of the currency symbol: nothing is kept, the cache is as it was.
    EXPECT_EQ(Set(smRoman, "OrvelCurrencySymbol", MakeString("EURO")), paramErr);
    EXPECT_FALSE(IntlIsCustom(smRoman, MakeString("OrvelCurrencySymbol")));
    EXPECT_EQ(Text(Value(smRoman, "OrvelCurrencySymbol")), "$");
    EXPECT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString("..")), paramErr);
    EXPECT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeNumber<SInt32>(1)), paramErr);
    // Keys outside the table, the system font among them, are refused.
    EXPECT_EQ(Set(smRoman, "OrvelItlbSysFond", MakeNumber<SInt16>(3)), paramErr);
    EXPECT_EQ(Set(smRoman, "OrvelItlbSysSize", MakeNumber<SInt16>(12)), paramErr);
    EXPECT_EQ(IntlSetValue(smRoman, nullptr, nullptr), paramErr);
    // A resource id is a number: one of another type changes nothing, and the fields that it chooses stay the user's.
    EXPECT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString(",")), noErr);
    for (const char* key : { "OrvelNumberResID", "OrvelDateResID", "OrvelTimeResID" }) {
        const Ref<KyTypeRef> before = Value(smRoman, key);
        EXPECT_EQ(Set(smRoman, key, MakeString("3")), paramErr) << key;
        EXPECT_TRUE(KyEqual(Value(smRoman, key), before)) << key;
        // So is an id that names no resource of the region's.
        EXPECT_EQ(Set(smRoman, key, MakeNumber<SInt16>(999)), resNotFound) << key;
        EXPECT_TRUE(KyEqual(Value(smRoman, key), before)) << key;
    }
    EXPECT_TRUE(IntlIsCustom(smRoman, MakeString("OrvelDecimalSeparator")));
    EXPECT_EQ(Set(smRoman, "OrvelThousandSeparator", MakeString(" ")), noErr);
    EXPECT_EQ(Text(Value(smRoman, "OrvelThousandSeparator")), " ");
    // An empty symbol is three zeros, read back as empty.
    EXPECT_EQ(Set(smRoman, "OrvelCurrencySymbol", MakeString("")), noErr);
    EXPECT_EQ(Text(Value(smRoman, "OrvelCurrencySymbol")), "");
}

TEST(InternationalPrefsTest, ANewNumberResourceCopiesItsFiveFields)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(Set(smRoman, "OrvelDecimalSeparator", MakeString(";")), noErr);
    // The German region's formats: comma, stop, "EUR".
    EXPECT_EQ(Set(smRoman, "OrvelNumberResID", MakeNumber<SInt16>(3)), noErr);
    EXPECT_EQ(Number(Value(smRoman, "OrvelNumberResID")), 3);
    EXPECT_FALSE(IntlIsCustom(smRoman, MakeString("OrvelDecimalSeparator")));
    EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ",");
    EXPECT_EQ(Text(Value(smRoman, "OrvelThousandSeparator")), ".");
    EXPECT_EQ(Text(Value(smRoman, "OrvelCurrencySymbol")), "EUR");
    // The date fields follow their own resource id, not this one.
    EXPECT_EQ(Text(Value(smRoman, "OrvelLongDateSeparator1")), ", ");
    // A new date resource id brings the short-date fields of that region's formats in place of the user's.
    EXPECT_EQ(Set(smRoman, "OrvelShortDateSeparator", MakeString("-")), noErr);
    EXPECT_EQ(Set(smRoman, "OrvelDateResID", MakeNumber<SInt16>(3)), noErr);
    EXPECT_FALSE(IntlIsCustom(smRoman, MakeString("OrvelShortDateSeparator")));
    EXPECT_EQ(Text(Value(smRoman, "OrvelShortDateSeparator")), ".");
    EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ",");
    // The region's long dates come with it, and stay the user's to change.
    EXPECT_EQ(Text(Value(smRoman, "OrvelLongDateSeparator1")), ", ");
    EXPECT_EQ(Set(smRoman, "OrvelLongDateSeparator1", MakeString(" - ")), noErr);
    EXPECT_TRUE(IntlIsCustom(smRoman, MakeString("OrvelLongDateSeparator1")));
    EXPECT_EQ(Text(Value(smRoman, "OrvelLongDateSeparator1")), " - ");
}

/// What a process of its own reads as its first international value, the Roman decimal separator; with
/// "key-script-first" it changes the key script before.
std::string ReadInAnotherProcess(const std::string& inFirst = {})
{
    const std::string command = std::string(INTL_READER_PATH) + " " + inFirst;
    FILE* reader = popen(command.c_str(), "r");
    if (reader == nullptr)
        return "(no process)";
    char line[kLineRoom] = "";
    const bool read = std::fgets(line, sizeof line, reader) != nullptr;
    EXPECT_EQ(pclose(reader), 0) << inFirst;
    std::string text = read ? line : "(nothing)";
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(InternationalPrefsTest, CustomisedValuesReachEveryProcessWhateverItAsksFirst)
{
    // The preferences and the session are the process's own, and the readers share them.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(Set(smRoman, "OrvelNumberResID", MakeNumber<SInt16>(3)), noErr);
    EXPECT_EQ(ReadInAnotherProcess(), ",") << "a process that reads a value first";
    EXPECT_EQ(ReadInAnotherProcess(), ",") << "a process started after one that published its values";
    EXPECT_EQ(ReadInAnotherProcess("key-script-first"), ",");
    // The high-level initialisation has told the converters which scripts have fonts.
    EXPECT_EQ(GetUnicodeConverterInstalledScripts(), FOGetFontFamilyScriptFlags());
}

TEST(InternationalPrefsTest, ScriptKeyStringsNameEveryScript)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(ToStdString(GetScriptKeyString(smUnicodeScript)), "smUnicodeScript");
    EXPECT_EQ(ToStdString(GetScriptKeyString(smSimpChinese)), "smSimpChinese");
    EXPECT_EQ(ToStdString(GetScriptKeyString(smSystemScript)), "smRoman");
    EXPECT_EQ(ToStdString(GetScriptKeyString(33)), "smUnicodeScript") << "the index of the Unicode script";
    EXPECT_EQ(GetScriptKeyString(34), nullptr);
    EXPECT_EQ(GetScriptKeyString(smUnicodeScript), GetScriptKeyString(smUnicodeScript));
    EXPECT_EQ(GetKeyStringScript(MakeString("smUnicodeScript")), smUnicodeScript);
    EXPECT_EQ(GetKeyStringScript(MakeString("smThai")), smThai);
    EXPECT_EQ(GetKeyStringScript(MakeString("smNothing")), smRoman);
}

TEST(InternationalPrefsTest, TheCacheBlockIsCheckedBeforeItIsTaken)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    Ptr block = nullptr;
    Size size = 0;
    IntlGetInitValues(&block, &size);
    ASSERT_NE(block, nullptr);
    const std::vector<UInt8> whole(block, block + size);
    DisposePtr(block);
    EXPECT_EQ(IntlSetInitValues(whole.data(), static_cast<Size>(whole.size())), noErr);
    for (const size_t cut : { size_t { 0 }, size_t { 4 }, size_t { 8 }, whole.size() - 1 })
        EXPECT_EQ(IntlSetInitValues(whole.data(), static_cast<Size>(cut)), paramErr) << cut;
    std::vector<UInt8> longer = whole;
    longer.push_back(0);
    EXPECT_EQ(IntlSetInitValues(longer.data(), static_cast<Size>(longer.size())), paramErr);
    std::vector<UInt8> huge = whole;
    huge[8 + 8] = 0xFF; // the first entry's size
    EXPECT_EQ(IntlSetInitValues(huge.data(), static_cast<Size>(huge.size())), paramErr);
    EXPECT_EQ(Text(Value(smRoman, "OrvelDecimalSeparator")), ".");
}

TEST(InternationalPrefsTest, BuildInformationIsCheckedWhenRead)
{
    // The international values and their cache are the process's own.
    if (RanInFreshProcess())
        return;
    InputItems items;
    InputItemTempInfo layout { 0, kInputTypeKCHR, kKeyboardLayoutInputClass, true, false, false, smRoman, nullptr };
    layout.name = MakeString(std::string(200, 'n'));
    items.items.push_back(layout);
    items.items.push_back({ -28673, kInputTypeUchr, kKeyboardLayoutInputClass, false, false, true, smUnicodeScript,
        MakeString("Second") });
    items.inputItemsCount = 2;
    const std::vector<UInt8> bytes = FlattenInputItems(items, 0x6);
    ASSERT_EQ(bytes.size(), kBuildInfoHeaderSize + 2 * kBuildInfoRecordSize);
    UInt32 scripts = 0;
    const auto read = UnflattenInputItems(bytes, &scripts);
    ASSERT_TRUE(read);
    EXPECT_EQ(scripts, 0x6u);
    ASSERT_EQ(read->items.size(), 2u);
    EXPECT_EQ(KyStringGetLength(read->items[0].name), 128);
    EXPECT_EQ(read->items[1].inputId, -28673);
    EXPECT_TRUE(read->items[1].isInvisible);
    EXPECT_EQ(ToStdString(read->items[1].name), "Second");
    // Counts that do not add up, records past the data, and a name over its field give nothing.
    auto badCounts = bytes;
    badCounts[2] = 5;
    EXPECT_FALSE(UnflattenInputItems(badCounts, nullptr));
    EXPECT_FALSE(UnflattenInputItems(ByteSpan(bytes).first(bytes.size() - 1), nullptr));
    auto badName = bytes;
    badName[kBuildInfoHeaderSize + 18 + 1] = 0x02; // a name size of 512 on a little-endian machine
    EXPECT_FALSE(UnflattenInputItems(badName, nullptr));
    // Zero items are the 14-byte header alone: no build information.
    EXPECT_FALSE(UnflattenInputItems(FlattenInputItems({}, 0), nullptr));
    // Published items are taken only while every layout that they name is one of this program's: the second is not.
    InputItems published;
    SetPasteboardInputItemTempInfo(items, 0x6);
    EXPECT_FALSE(GetPasteboardInputItemTempInfo(published, &scripts));
    items.items[1].inputId = kDwSHostKeyboardLayoutID;
    SetPasteboardInputItemTempInfo(items, 0x6);
    EXPECT_FALSE(GetPasteboardInputItemTempInfo(published, &scripts)) << "a host layout of another program";
    items.items[1] = { 7, kInputTypeTextService, kKeyboardInputMethodClass, false, false, false, smRoman, nullptr };
    SetPasteboardInputItemTempInfo(items, 0x6);
    EXPECT_TRUE(GetPasteboardInputItemTempInfo(published, &scripts));
    EXPECT_EQ(published.inputItemsCount, 2u);
    ResetPasteboardInputItemTempInfo();
    EXPECT_FALSE(GetPasteboardInputItemTempInfo(published, &scripts));
}

}
