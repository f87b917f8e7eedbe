// Property lists and preferences.

#include "Foundation/FailingAllocations.h"
#include "Kybase/Fixtures.h"
#include "Support/Footprint.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"
#include "Support/Timing.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks that property lists survive being written as XML and read back, that broken XML is
// refused with a reason, and that preference values are found, ranked, converted and stored as
// callers expect. The list tests compare what was read with the original by value; the preference
// tests set through one call and read back through another. Preferences are state of the whole
// process and also files below the test folder, so a test clears its keys or works in a domain of
// its own. Two tests fork, and their child has to end inside the test instead of returning to the
// test runner.
Ref<KyPropertyListRef> Parse(std::string_view inXML, KyStringRef* outError = nullptr)
{
    return Adopted(KyPropertyListCreateFromXMLData(nullptr, Data(inXML), kKyPropertyListImmutable, outError));
}

// An absent value comes back as the text "(null)" and a stored true as "true", so callers compare
// strings without handling null. The read asks for exactly one application and does not fall back
// to values set for any application.
std::string Stored(KyStringRef inKey, KyStringRef inApplication = kKyPreferencesCurrentApplication)
{
    return Taken(KyPreferencesCopyValue(inKey, inApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
}

}

TEST(PropertyListTest, EveryKindOfValueRoundTrips)
{
    // A control character, a zero unit and a high surrogate without its partner: XML text can hold
    // none of them as they are, so the writer needs another form for them.
    const UniChar awkward[] = { 0x11, 0, 0xD800 };
    // The lowest 64-bit integer has no positive counterpart, so a reader that collects the digits
    // first and negates afterwards would overflow.
    const SInt64 integer = INT64_MIN;
    const float real = 0.1f;
    // The first string has outer spaces, markup characters and a CR LF, which an XML reader turns
    // into a single LF unless it is escaped. The data of 0, 1 and 5 bytes covers base64 without
    // padding, with two padding signs and with one.
    const Ref<KyTypeRef> values[] = {
        String(" <a & b>\r\né "),
        Adopted(KyStringCreateWithCharacters(nullptr, awkward, std::size(awkward))),
        String(""),
        Adopted(KyNumberCreate(nullptr, kKyNumberSInt64Type, &integer)),
        Adopted(KyNumberCreate(nullptr, kKyNumberFloatType, &real)),
        Retained(kKyBooleanFalse),
        Adopted(KyDateCreate(nullptr, -1234.25)),
        Data(""),
        Data("\xFF"),
        Data("abcde"),
        Parse("<dict><key>k</key><array><true/><dict/></array></dict>"),
    };
    for (const auto& value : values) {
        const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, value));
        ASSERT_NE(data, nullptr) << Text(value);
        EXPECT_TRUE(
            KyEqual(value, Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr))))
            << Text(value);
    }
}

TEST(PropertyListTest, HostileInputGivesAReason)
{
    // A reader that recursed once per level without a limit would run out of stack here and end
    // the process instead of returning null.
    std::string deep;
    for (int level = 0; level < 100000; ++level)
        deep += "<array>";
    for (const std::string& xml : std::vector<std::string> { "", "<array><string>cut", deep,
             "<dict><key>alone</key></dict>", "<dict><true/></dict>", "<integer>12x</integer>", "<data>*</data>",
             "<date>2001-01</date>", "<!DOCTYPE s [<!ENTITY e 'x'>]><string>&e;</string>" }) {
        Ref<KyStringRef> error;
        // The message is cut to 60 characters because the nested input alone has 700,000, which is
        // 100,000 times the 7 of one tag.
        EXPECT_EQ(Parse(xml, error.Out()), nullptr) << xml.substr(0, 60);
        EXPECT_GT(KyStringGetLength(error), 0);
    }
}

TEST(PropertyListTest, TimeAndMemoryGrowWithTheDocument)
{
    // The two elements have 7 and 9 characters, so a value takes 8 bytes of input on average:
    // 40,000 values make about 320,000 bytes, and the large document about 3.2 million.
    const auto document = [](size_t inValues) {
        std::string xml = "<plist><array>";
        for (size_t value = 0; value < inValues; ++value)
            xml += value % 2 == 0 ? "<true/>" : "<string/>";
        return Data(xml + "</array></plist>");
    };
    constexpr size_t kValues = 40000;
    const auto small = document(kValues), large = document(10 * kValues);
    const auto read = [](KyDataRef inXML) {
        return [inXML] {
            const auto list =
                Adopted(KyPropertyListCreateFromXMLData(nullptr, inXML, kKyPropertyListImmutable, nullptr));
            ASSERT_NE(list, nullptr);
        };
    };
    // Linear work takes about 10 times as long for 10 times the input, and quadratic work about
    // 100 times. The limit of 15 tells them apart and leaves room for noise.
    constexpr double kMostGrowth = 15;
    const auto [once, tenfold] = QuickestInTurns<3>(read(small), read(large));
    EXPECT_LT(tenfold, kMostGrowth * once);
    if (!CanMeasureFootprint())
        return;
    // The values stand in a list of references, which grows by doubling, and the empty strings and the Booleans are
    // shared.
    constexpr double kMostBytesPerInputByte = 5;
    EXPECT_LT(double(PeakBytesOf(read(large))), kMostBytesPerInputByte * double(KyDataGetLength(large)));
}

TEST(PropertyListTest, AHighSurrogateInUTF16NeverTakesTheUnitAfterIt)
{
    // Splits each unit into two bytes, so 0xFEFF becomes FE FF or FF FE. It adds no byte order
    // mark: where the text has none, the reader must find the order from the bytes themselves.
    const auto utf16 = [](std::u16string_view inText, bool inIsBigEndian) {
        std::string bytes;
        for (const char16_t unit : inText) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            bytes += inIsBigEndian ? std::string { high, low } : std::string { low, high };
        }
        return bytes;
    };
    for (const bool isBigEndian : { true, false }) {
        // The literals are split because a hex escape takes in every hex digit that follows, and
        // the letters A and B are such digits.
        for (const std::u16string_view text : { u"\uFEFF<string>\xD800"
                                                u"A</string>",
                 u"<string>\xDBFF\xDBFF"
                 u"B</string>",
                 u"<string>\xDC00</string>", u"<string>A\xD800</string>" }) {
            Ref<KyStringRef> error;
            EXPECT_EQ(Parse(utf16(text, isBigEndian), error.Out()), nullptr) << isBigEndian;
            EXPECT_GT(KyStringGetLength(error), 0);
        }
        // The pair stands for U+1F600: 0x10000, plus 0x3D shifted left by 10, plus 0x200. The
        // letter after it must stay a character of its own.
        const auto pair = Parse(utf16(u"<string>\xD83D\xDE00"
                                      u"A</string>",
            isBigEndian));
        EXPECT_TRUE(KyEqual(pair, String("\U0001F600A"))) << isBigEndian;
    }
}

TEST(PropertyListTest, OtherObjectsAndCyclesAreNotWritten)
{
    const auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    for (const KyTypeRef value : std::initializer_list<KyTypeRef> { kKyNull, array.Get() }) {
        KyArrayAppendValue(array, value);
        EXPECT_EQ(KyPropertyListCreateXMLData(nullptr, array), nullptr);
        // Emptying the array lets the second round test nothing but the array inside itself, and
        // leaves no cycle behind.
        KyArrayRemoveValueAtIndex(array, 0);
    }
}

TEST(PreferencesTest, TheApplicationsValueHidesTheGlobalOne)
{
    const KyStringRef key = KYSTR("Key");
    // The values stay in the process's preferences: a later test, or this one run again, must not find them.
    const ScopeExit forget([&] {
        KyPreferencesSetAppValue(key, nullptr, kKyPreferencesAnyApplication);
        KyPreferencesSetAppValue(key, nullptr, kKyPreferencesCurrentApplication);
        KyPreferencesSetValue(
            key, nullptr, kKyPreferencesCurrentApplication, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    });
    KyPreferencesSetAppValue(key, KYSTR("YES"), kKyPreferencesAnyApplication);
    // The exact read of this application does not see the value set for any application, while the
    // next read, which searches, falls back to it.
    EXPECT_EQ(Stored(key), "(null)");
    EXPECT_TRUE(KyEqual(Adopted(KyPreferencesCopyAppValue(key, kKyPreferencesCurrentApplication)), KYSTR("YES")));

    KyPreferencesSetAppValue(key, KYSTR("12"), kKyPreferencesCurrentApplication);
    EXPECT_EQ(KyPreferencesGetAppIntegerValue(key, kKyPreferencesCurrentApplication, nullptr), 12);
    // The value for the current host ranks above the "12" set just before, so the integer read now
    // meets a word, gives 0 and reports it as invalid.
    KyPreferencesSetValue(
        key, KYSTR("word"), kKyPreferencesCurrentApplication, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    Boolean isValid = true;
    EXPECT_EQ(KyPreferencesGetAppIntegerValue(key, kKyPreferencesCurrentApplication, &isValid), 0);
    EXPECT_FALSE(isValid);
}

TEST(PreferencesTest, ABooleanIsReadFromBooleansNumbersAndWords)
{
    const KyStringRef key = KYSTR("BooleanKey");
    const int values[] = { 1, 0 };
    const auto one = Adopted(KyNumberCreate(nullptr, kKyNumberIntType, &values[0]));
    const auto zero = Adopted(KyNumberCreate(nullptr, kKyNumberIntType, &values[1]));
    // A value that cannot be read as a Boolean gives false and is marked invalid. The number 1
    // counts as true, but the string "1" is invalid.
    const struct {
        KyPropertyListRef value;
        bool valid;
        bool expected;
    } cases[] = { { kKyBooleanTrue, true, true }, { kKyBooleanFalse, true, false }, { one.Get(), true, true },
        { zero.Get(), true, false }, { KYSTR("Yes"), true, true }, { KYSTR("TRUE"), true, true },
        { KYSTR("no"), true, false }, { KYSTR("1"), false, false }, { KYSTR("word"), false, false },
        { nullptr, false, false } };
    for (const auto& item : cases) {
        SCOPED_TRACE(&item - cases);
        // The last case sets null, which removes the value: it tests a missing key and also leaves
        // the key clear for later tests.
        KyPreferencesSetAppValue(key, item.value, kKyPreferencesCurrentApplication);
        // Starting from the opposite of the expected flag makes a call that leaves it untouched
        // fail.
        Boolean valid = !item.valid;
        EXPECT_EQ(KyPreferencesGetAppBooleanValue(key, kKyPreferencesCurrentApplication, &valid), item.expected);
        EXPECT_EQ(valid, item.valid);
    }
}

TEST(PreferencesTest, ProcessesThatWriteDifferentKeysLoseNeither)
{
    constexpr int kKeys = 30;
    const KyStringRef domain = KYSTR("../both");
    // Both processes run the loop below, each with its own key names, and synchronise after every
    // key so that their writes can interleave. A process that wrote back just its own view of the
    // domain would wipe out the other's keys.
    const pid_t child = fork();
    for (int index = 0; index < kKeys; ++index) {
        KyPreferencesSetAppValue(
            String((child == 0 ? "child" : "parent") + std::to_string(index)), kKyBooleanTrue, domain);
        EXPECT_TRUE(KyPreferencesAppSynchronize(domain));
    }
    // Leaves without exit handlers and without running the rest of the test a second time in the
    // child.
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);

    KyPreferencesSetAppValue(KYSTR("child0"), nullptr, domain);
    KyPreferencesAppSynchronize(domain);
    EXPECT_EQ(Stored(KYSTR("child0"), domain), "(null)");
    // Starts at 1 because child0 has just been removed. Joining both reads lets one comparison
    // cover both writers.
    for (int index = 1; index < kKeys; ++index)
        EXPECT_EQ(Stored(String("child" + std::to_string(index)), domain)
                + Stored(String("parent" + std::to_string(index)), domain),
            "truetrue");
    EXPECT_TRUE(std::filesystem::exists(TestFolder() + "/config/plexa/..%2Fboth.xml"));
}

TEST(PreferencesTest, WhatAProcessNeverSynchronisedIsWrittenWhenItEnds)
{
    const KyStringRef domain = KYSTR("ended");
    const pid_t child = fork();
    if (child == 0) {
        KyPreferencesSetAppValue(KYSTR("Kept"), kKyBooleanTrue, domain);
        // Unlike _exit, this runs the exit handlers, which is the last chance for the
        // unsynchronised value to reach the file.
        std::exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    KyPreferencesAppSynchronize(domain);
    EXPECT_EQ(Stored(KYSTR("Kept"), domain), "true");
}

TEST(PreferencesTest, ADamagedFileCountsAsEmpty)
{
    // The value read back stays in the process's preferences, where a second run would find it before the file.
    const ScopeExit forget([] { KyPreferencesSetAppValue(KYSTR("Key"), nullptr, KYSTR("broken")); });
    // The key is complete but its value is cut off inside the tag, so nothing may be taken from
    // the file.
    WriteFile(TestFolder() + "/config/plexa/broken.xml", "<dict><key>Key</key><tr");
    EXPECT_EQ(Stored(KYSTR("Key"), KYSTR("broken")), "(null)");
    KyPreferencesSetAppValue(KYSTR("Key"), kKyBooleanTrue, KYSTR("broken"));
    EXPECT_TRUE(KyPreferencesAppSynchronize(KYSTR("broken")));
}

// A value that memory was too short to read is never taken for one that is not stored: the read that answers none
// then counts a shortage, while the stored file is read for the first time and after.
TEST(PreferencesTest, AValueThatMemoryIsTooShortToReadCountsAShortage)
{
    constexpr std::size_t kMostAllocations = 2000;
    // A domain for each, so that each reads its file for the first time.
    const struct {
        FailingAllocations::Allocators allocators;
        const char* domain;
    } cases[] = { { FailingAllocations::Allocators::kCxxOnly, "short" },
        { FailingAllocations::Allocators::kBoth, "short-both" } };
    for (const auto& [allocators, domain] : cases) {
        WriteFile(
            TestFolder() + "/config/plexa/" + domain + ".xml", "<dict><key>Key</key><string>value</string></dict>");
        const auto application = String(domain);
        SweepFailingAllocations(
            "a preference read", kMostAllocations,
            [&](FailingRun& inRun) {
                // Read afresh for every run, so a shortage counted in an earlier one cannot
                // satisfy the check.
                const UInt32 shortages = CountMemoryShortages();
                const auto value = Adopted(inRun.During([&] {
                    return KyPreferencesCopyValue(
                        KYSTR("Key"), application, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
                }));
                // The file does hold the key, so null here means that memory ran out, and the
                // counter must have moved to tell the caller so.
                if (value == nullptr) {
                    EXPECT_NE(CountMemoryShortages(), shortages) << "after " << inRun.Allowed() << " allocations";
                } else {
                    EXPECT_TRUE(KyEqual(value, KYSTR("value"))) << "after " << inRun.Allowed() << " allocations";
                }
                return value != nullptr;
            },
            FailingAllocations::Failures::kAll, allocators);
    }
}
