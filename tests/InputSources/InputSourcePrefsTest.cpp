// The single input sources and the global text-input properties kept in the library's preferences, with the
// preference and class-key helpers of the input services.

#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSourcesPrivate.h"
#include "StoredSources.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

namespace {

// Makes a dictionary with a single entry, so a test that counts 1 afterwards knows that nothing
// was added to it.
Ref<KyDictionaryRef> DictionaryOf(KyStringRef inKey, KyTypeRef inValue)
{
    auto dictionary = MakeMutableDictionary();
    KyDictionarySetValue(dictionary, inKey, inValue);
    return Ref<KyDictionaryRef>(dictionary);
}

}

TEST(InputSourcePrefsTest, OnlyTheCurrentSourcesFallBackOnWhatAnyUserKeeps)
{
    // The preferences are the process's own.
    if (RanInFreshProcess())
        return;
    // Five stored sources share one contract and differ only in the last field, so a row holds the
    // key, its reader and its setter, and the loop runs the same steps for each.
    const struct {
        KyStringRef key;
        KyDictionaryRef (*copy)();
        void (*set)(KyDictionaryRef);
        bool anyUserToo;
    } sources[] = {
        { kOrvelCurrentInputSourceKey, isPrefsCopyCurrentInputSource, isPrefsSetCurrentInputSource, true },
        { kOrvelCurrentAsciiInputSourceKey, isPrefsCopyCurrentAsciiInputSource, isPrefsSetCurrentAsciiInputSource,
            true },
        { kOrvelDefaultAsciiInputSourceKey, isPrefsCopyDefaultAsciiKeyboardLayout, isPrefsSetDefaultAsciiKeyboardLayout,
            true },
        { kOrvelPreviousInputSourceKey, isPrefsCopyPreviousInputSource, isPrefsSetPreviousInputSource, false },
        { kOrvelSavedCurrentInputSourceKey, isPrefsCopySavedCurrentInputSource, isPrefsSetSavedCurrentInputSource,
            false },
    };
    const auto anyUsers = LayoutDescriptor(7, "Any");
    const auto users = LayoutDescriptor(8, "Mine");
    for (const auto& source : sources) {
        const std::string name = ToStdString(source.key);
        // The current user gets a value that is present but unusable. A reader with a fallback
        // must therefore go on to the other domain after a failed check, and not only when the key
        // is missing; the others answer null although a usable value exists there.
        Store(source.key, anyUsers, kKyPreferencesAnyUser);
        Store(source.key, KYSTR("not a source"));
        const auto copied = Adopted(source.copy());
        if (source.anyUserToo)
            EXPECT_TRUE(copied != nullptr && KyEqual(copied, anyUsers)) << name;
        else
            EXPECT_EQ(copied, nullptr) << name;

        // A setter stores for the current user, and none removes what it stored.
        source.set(users);
        EXPECT_TRUE(KyEqual(Stored(source.key), users)) << name;
        EXPECT_TRUE(KyEqual(Adopted(source.copy()), users)) << name;
        // Null is how a setter removes the record. Only the current user's value goes; the loop
        // does not touch the one kept for any user again.
        source.set(nullptr);
        EXPECT_EQ(Stored(source.key), nullptr) << name;
    }
}

TEST(InputSourcePrefsTest, AGlobalPropertyIsSetAmongTheCurrentUsersAloneAndAnUnchangedValueIsNotWritten)
{
    // The preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const KyStringRef shared = KYSTR("Shared");
    const KyStringRef own = KYSTR("Own");
    Store(kOrvelGlobalTextInputPropertiesKey, DictionaryOf(shared, MakeNumber<SInt32>(1)), kKyPreferencesAnyUser);

    // With nothing for the current user, the readers take what any user keeps.
    EXPECT_TRUE(KyEqual(Adopted(isPrefsCopyGlobalTextInputProperty(shared)), MakeNumber<SInt32>(1)));
    // The Copy form hands over a reference that has to be adopted, while the Get form only lends
    // its value, so nothing is released here.
    EXPECT_TRUE(KyEqual(isPrefsGetGlobalTextInputProperty(shared), MakeNumber<SInt32>(1)));

    // The setter starts from the current user's own dictionary, which does not exist yet, so the
    // new one holds this entry alone.
    isPrefsSetGlobalTextInputProperty(own, kKyBooleanTrue);
    const auto stored = KyCast<KyDictionaryRef>(Stored(kOrvelGlobalTextInputPropertiesKey));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(KyDictionaryGetCount(stored), 1) << "what only any user keeps is not carried over";
    EXPECT_EQ(KyDictionaryGetValue(stored, own), kKyBooleanTrue);
    // The fallback works on the whole dictionary and not by key: once the current user has one, an
    // entry that only the shared dictionary holds is no longer found.
    EXPECT_EQ(isPrefsGetGlobalTextInputProperty(shared), nullptr);

    Store(kOrvelGlobalTextInputPropertiesKey, DictionaryOf(own, kKyBooleanTrue));
    const ReportLog log;
    isPrefsSetGlobalTextInputProperty(own, kKyBooleanTrue);
    EXPECT_TRUE(log.HasLabel("isPrefsSetGlobalTextInputProperties_ValueUnchanged"));
    EXPECT_EQ(KyDictionaryGetCount(KyCast<KyDictionaryRef>(Stored(kOrvelGlobalTextInputPropertiesKey))), 1);
}

TEST(InputSourcePrefsTest, BooleansAreReadFromBooleansOrNumbersAndWrittenOnlyWhenTheyChange)
{
    // The preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const auto two = MakeNumber<SInt32>(2);
    const auto zero = MakeNumber<SInt32>(0);
    // A number is true when it is not zero, so 2 reads as true. A value of another type takes the
    // fallback, which is why the text is tried with both.
    const struct {
        KyTypeRef value;
        Boolean fallback;
        Boolean read;
    } cases[] = {
        { kKyBooleanTrue, false, true },
        { kKyBooleanFalse, true, false },
        { two, false, true },
        { zero, true, false },
        { KYSTR("yes"), false, false },
        { KYSTR("yes"), true, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBoolean(c.value, c.fallback), c.read) << &c - cases;

    const KyStringRef key = KYSTR("ProbeSwitch");
    EXPECT_TRUE(GetBooleanFromKyPrefs(key, true));
    // A stored number that reads as the state already is left as it is.
    Store(key, MakeNumber<SInt32>(5));
    // 5 already reads as true, so nothing is written and the stored value remains a number.
    // Setting false changes the state, and only then does a boolean replace the number.
    EXPECT_EQ(SetBooleanToKyPrefs(key, true), noErr);
    EXPECT_TRUE(KyCast<KyNumberRef>(Stored(key)) != nullptr);
    EXPECT_EQ(SetBooleanToKyPrefs(key, false), noErr);
    EXPECT_EQ(Stored(key), kKyBooleanFalse);
    // The fallback is the opposite of the stored value, so a false answer can only come from what
    // was stored.
    EXPECT_FALSE(GetBooleanFromKyPrefs(key, true));
}

TEST(InputSourcePrefsTest, AClassKeyIsItsFourCharactersAndComesBackAsTheClass)
{
    // The round trip is made for four classes: each code becomes a string of its four characters,
    // and the string gives the same code back.
    for (const OSType textServiceClass : { OSType('inpm'), OSType('kybl'), OSType('scrv'), OSType('cplt') }) {
        const auto key = Adopted(CreateClassKey(textServiceClass));
        EXPECT_EQ(KyStringGetLength(key), 4);
        EXPECT_EQ(CreateClassFromKey(key), textServiceClass);
    }
    EXPECT_TRUE(KyEqual(Adopted(CreateClassKey('inpm')), KYSTR("inpm")));
    // A key of seven characters cannot be a four-character class, and the answer is 0 instead of a
    // code made from its beginning.
    EXPECT_EQ(CreateClassFromKey(KYSTR("toolong")), 0u);
}
