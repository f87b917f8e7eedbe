// The migration of the earlier release's default input method: the user's encoding file and the stored entries.

#include "TextServicesMgr/Fixtures.h"

#include "InputServices/FakeInputMethods.h"
#include "Support/FreshProcess.h"
#include "TextServicesMgr/Sources/PreferenceMigration.h"

#include <Platform/KyPreferences.h>

namespace {

Ref<KyArrayRef> Entry(const char* inName, const char* inDescription, SInt32 inFlags)
{
    auto entry = MakeMutableArray();
    KyArrayAppendValue(entry, MakeString(inName));
    KyArrayAppendValue(entry, MakeString(inDescription));
    KyArrayAppendValue(entry, MakeNumber(inFlags));
    return entry;
}

void StoreEntry(KyTypeRef inEntry)
{
    const auto scripts = MakeMutableDictionary();
    KyDictionarySetValue(scripts, KYSTR("smJapanese"), inEntry);
    const auto classes = MakeMutableDictionary();
    KyDictionarySetValue(classes, KYSTR("inpm"), scripts);
    KyPreferencesSetValue(KYSTR("OrvelDefaultInputMethodOfClass"), classes, KYSTR("orvel.Plexa"),
        kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
}

}

TEST(PreferenceMigrationTest, TheEncodingFileBeginsWithANumberInAnyBase)
{
    const std::pair<std::string, SInt32> cases[] = {
        { "0x1:0x0\n", 1 },
        { "25:0", 25 },
        { "010", 8 },
        { "", 0 },
        { "Japanese", 0 },
        // Only the first 23 bytes are read.
        { std::string(22, '0') + "7", 7 },
        { std::string(23, '0') + "7", 0 },
    };
    for (const auto& [text, encoding] : cases)
        EXPECT_EQ(ParseUserTextEncoding(text.data(), text.size()), encoding) << text;
}

TEST(PreferenceMigrationTest, AStoredEntryGivesTheNameAndTheDescriptionFromItsCharactersFourOn)
{
    Str255 name {};
    ComponentDescription description {};
    ASSERT_EQ(ParseOldDefaultInputMethodEntry(Entry("Kana", "...tsvcinpmtest", 0x7F008100), name, &description), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Kana");
    EXPECT_EQ(description.componentType, kTextServiceComponentType);
    EXPECT_EQ(description.componentSubType, kKeyboardInputMethodClass);
    EXPECT_EQ(description.componentManufacturer, OSType('test'));
    EXPECT_EQ(description.componentFlags, 0x008100u);
    // The flags are compared in their low 24 bits.
    EXPECT_EQ(description.componentFlagsMask, 0xFFFFFFu);
    // A description too short for its codes leaves them empty.
    ASSERT_EQ(ParseOldDefaultInputMethodEntry(Entry("Kana", "...tsv", 0), name, &description), noErr);
    EXPECT_EQ(description.componentType, 0u);

    auto twoValues = MakeMutableArray();
    KyArrayAppendValue(twoValues, MakeString("Kana"));
    KyArrayAppendValue(twoValues, MakeString("...tsvcinpmtest"));
    EXPECT_EQ(ParseOldDefaultInputMethodEntry(twoValues, name, &description), paramErr);
    auto wrongTypes = MakeMutableArray();
    for (int i = 0; i < 3; ++i)
        KyArrayAppendValue(wrongTypes, MakeNumber(i));
    EXPECT_EQ(ParseOldDefaultInputMethodEntry(wrongTypes, name, &description), paramErr);
    EXPECT_EQ(ParseOldDefaultInputMethodEntry(MakeString("Kana"), name, &description), paramErr);
}

TEST(PreferenceMigrationTest, TheStoredDefaultIsFoundOnlyUnderItsExactName)
{
    if (RanInFreshProcess())
        return;
    Component found = nullptr;
    EXPECT_EQ(UpdatePrefsReadDefaultInputMethodOfClass(smJapanese, &found), fnfErr);
    const Component kana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese);
    StoreEntry(Entry("Kana", "...tsvcinpmtest", kTextServiceFlag | (smJapanese << 8)));
    EXPECT_EQ(UpdatePrefsReadDefaultInputMethodOfClass(smJapanese, &found), noErr);
    EXPECT_EQ(found, kana);
    StoreEntry(Entry("kana", "...tsvcinpmtest", kTextServiceFlag | (smJapanese << 8)));
    EXPECT_EQ(UpdatePrefsReadDefaultInputMethodOfClass(smJapanese, &found), noErr);
    EXPECT_EQ(found, nullptr);
    StoreEntry(MakeString("Kana"));
    EXPECT_EQ(UpdatePrefsReadDefaultInputMethodOfClass(smJapanese, &found), paramErr);
    EXPECT_EQ(UpdatePrefsReadDefaultInputMethodOfClass(smKorean, &found), fnfErr);
}
