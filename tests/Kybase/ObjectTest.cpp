// Runtime types, numbers, dates and identifiers.

#include "Kybase/Fixtures.h"

#include <cmath>

// Checks the runtime's smaller types through their public calls: object lifetime, numbers, dates,
// formatters, identifiers and data. Most tests compare results with values worked out by hand,
// often from a table of cases, and several end with input that must be refused with null. The
// formatter test for dates sets the process's time zone before it creates anything that depends on
// it.
TEST(RuntimeTest, FinalizerRunsOnceAndMayRetainTheObject)
{
    struct Instance {
        KyRuntimeBase base;
        int value;
    };
    static std::vector<int> sFinalized;
    sFinalized.clear();
    const KyRuntimeClass type = { .className = "Probe", .finalize = [](KyTypeRef inObject) {
                                     KyRelease(KyRetain(inObject));
                                     sFinalized.push_back(static_cast<const Instance*>(inObject)->value);
                                 } };
    const KyTypeID id = _KyRuntimeRegisterClass(&type);
    // The size passed is only what follows the base. The object starts with that base, so one
    // pointer serves as both the runtime's object and an `Instance`.
    auto* object = static_cast<Instance*>(
        const_cast<void*>(_KyRuntimeCreateInstance(nullptr, id, sizeof(Instance) - sizeof(KyRuntimeBase), nullptr)));
    EXPECT_EQ(object->value, 0);
    EXPECT_EQ(KyGetTypeID(object), id);
    EXPECT_TRUE(Text(object).starts_with("<Probe 0x"));

    object->value = 7;
    // A balanced pair leaves the creator's hold in place, so the finalizer may not run yet.
    KyRelease(KyRetain(object));
    EXPECT_TRUE(sFinalized.empty());
    KyRelease(object);
    EXPECT_EQ(sFinalized, std::vector { 7 });
}

TEST(NumberTest, NarrowingWritesAValueAndReportsTheLoss)
{
    // Fractions are cut towards zero, and whole numbers keep their low 16 bits: 0x12345 gives
    // 0x2345. A number beyond every integer type gives -1, which is also what the low 16 bits of
    // INT64_MAX read as.
    const struct {
        double value;
        SInt16 narrowed;
        bool isExact;
    } cases[] = {
        { -5, -5, true },
        { 2.75, 2, false },
        { 0x12345, 0x2345, false },
        { NAN, 0, false },
        { 1e300, -1, false },
    };
    for (const auto& c : cases) {
        // No row expects 99, so an output left unwritten fails even where the loss is reported
        // correctly.
        SInt16 narrowed = 99;
        EXPECT_EQ(KyNumberGetValue(
                      Adopted(KyNumberCreate(nullptr, kKyNumberDoubleType, &c.value)), kKyNumberSInt16Type, &narrowed),
            c.isExact)
            << c.value;
        EXPECT_EQ(narrowed, c.narrowed) << c.value;
    }
    EXPECT_EQ(KyNumberCreate(nullptr, kKyNumberMaxType + 1, &cases[0].value), nullptr);
}

TEST(NumberTest, EqualityIsByValueWhateverTheType)
{
    const SInt8 small = 3;
    const float real = 3;
    // As doubles, both would round to 2^63 and seem equal, so 64-bit integers must be compared as
    // integers.
    const SInt64 large[] = { INT64_MAX, INT64_MAX - 1 };
    const auto left = Adopted(KyNumberCreate(nullptr, kKyNumberSInt8Type, &small));
    const auto right = Adopted(KyNumberCreate(nullptr, kKyNumberFloatType, &real));
    EXPECT_TRUE(KyEqual(left, right));
    EXPECT_EQ(KyHash(left), KyHash(right));
    EXPECT_FALSE(KyEqual(Adopted(KyNumberCreate(nullptr, kKyNumberSInt64Type, &large[0])),
        Adopted(KyNumberCreate(nullptr, kKyNumberSInt64Type, &large[1]))));
}

TEST(DateTest, DifferenceIsSpreadOverTheUnitsAskedFor)
{
    const KyAbsoluteTime earlier = KyGregorianDateGetAbsoluteTime({ 2003, 1, 31, 12, 0, 0 }, nullptr);
    const KyAbsoluteTime later = KyGregorianDateGetAbsoluteTime({ 2004, 3, 1, 13, 2, 3.5 }, nullptr);
    // Time counts in seconds from the start of 2001: two years of 365 days, then 30 days and a
    // half to noon on 31 January.
    EXPECT_EQ(earlier, (730 + 30.5) * 86400);

    // Larger units are taken first. A year leads to 31 January 2004, a month to 29 February, since
    // that month has no 31st, and a day to 1 March at noon; 1:02:03.5 is left.
    const KyGregorianUnits all =
        KyAbsoluteTimeGetDifferenceAsGregorianUnits(later, earlier, nullptr, kKyGregorianAllUnits);
    EXPECT_EQ(std::tuple(all.years, all.months, all.days, all.hours, all.minutes, all.seconds),
        std::tuple(1, 1, 1, 1, 2, 3.5));
    // With one unit asked for, the whole difference goes into it.
    EXPECT_EQ(KyAbsoluteTimeGetDifferenceAsGregorianUnits(later, earlier, nullptr, kKyGregorianUnitsSeconds).seconds,
        later - earlier);
}

TEST(DateTest, FormatterFollowsLocaleAndTimeZone)
{
    // Must come before the formatter is made and the system's zone is copied. Tokyo is nine hours
    // ahead of UTC, so time 0, midnight in UTC, reads as 09:00.
    setenv("TZ", "Asia/Tokyo", true);
    const auto locale = Adopted(KyLocaleCreate(nullptr, KYSTR("de_DE")));
    const auto formatter =
        Adopted(KyDateFormatterCreate(nullptr, locale, kKyDateFormatterShortStyle, kKyDateFormatterShortStyle));
    EXPECT_EQ(Taken(KyDateFormatterCreateStringWithAbsoluteTime(nullptr, formatter, 0)), "01.01.01, 09:00");
    EXPECT_EQ(KyAbsoluteTimeGetGregorianDate(0, Adopted(KyTimeZoneCopySystem())).hour, 9);
}

TEST(NumberFormatterTest, NumbersTakeTheLocalesDigitsAndSeparators)
{
    const struct {
        const char* locale;
        KyNumberType type;
        double value;
        std::string text;
    } cases[] = {
        { "en_US", kKyNumberKyIndexType, 1, "1" },
        { "en_US", kKyNumberKyIndexType, 1234, "1,234" },
        { "de_DE", kKyNumberSInt32Type, -1234, "-1.234" },
        { "de_DE", kKyNumberFloat64Type, 2.5, "2,5" },
        { "ar_EG", kKyNumberKyIndexType, 12, "\u0661\u0662" },
    };
    for (const auto& c : cases) {
        const auto formatter = Adopted(KyNumberFormatterCreate(
            nullptr, Adopted(KyLocaleCreate(nullptr, String(c.locale))), kKyNumberFormatterDecimalStyle));
        ASSERT_NE(formatter, nullptr) << c.locale;
        // The formatter reads the number through an untyped pointer, so the pointer must lead to a
        // variable of exactly the type named. The table holds doubles, hence these converted
        // copies.
        const auto whole = static_cast<KyIndex>(c.value);
        const auto narrow = static_cast<SInt32>(c.value);
        const void* value = c.type == kKyNumberKyIndexType ? static_cast<const void*>(&whole)
            : c.type == kKyNumberSInt32Type                ? static_cast<const void*>(&narrow)
                                                           : static_cast<const void*>(&c.value);
        EXPECT_EQ(Taken(KyNumberFormatterCreateStringWithValue(nullptr, formatter, c.type, value)), c.text)
            << c.locale << " " << c.value;
    }
    const auto locale = Adopted(KyLocaleCreate(nullptr, KYSTR("en_US")));
    // A style of 0 and, below, a missing locale are both refused.
    EXPECT_EQ(KyNumberFormatterCreate(nullptr, locale, 0), nullptr);
    EXPECT_EQ(KyNumberFormatterCreate(nullptr, nullptr, kKyNumberFormatterDecimalStyle), nullptr);
}

TEST(UUIDTest, TextRoundTripsAndMalformedTextIsRefused)
{
    const KyUUIDRef constant =
        KyUUIDGetConstantUUIDWithBytes(nullptr, 0xAB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Sixteen bytes are written as groups of 4, 2, 2, 2 and 6, in capitals; reading takes small
    // letters as well.
    EXPECT_EQ(Taken(KyUUIDCreateString(nullptr, constant)), "AB010203-0405-0607-0809-0A0B0C0D0E0F");
    EXPECT_TRUE(
        KyEqual(constant, Adopted(KyUUIDCreateFromString(nullptr, KYSTR("ab010203-0405-0607-0809-0a0b0c0d0e0f")))));
    // The length and digits are right and only the last separator is wrong, so the separators
    // themselves must be checked.
    EXPECT_EQ(KyUUIDCreateFromString(nullptr, KYSTR("AB010203-0405-0607-0809+0A0B0C0D0E0F")), nullptr);
}

TEST(DataTest, DataWithoutACopyReadsTheCallersBytesAndFreesThemOnlyWhenAskedTo)
{
    const std::vector<UInt8> bytes { 1, 2, 3, 4 };
    // With the null allocator as deallocator, releasing the data leaves the bytes to the vector,
    // which has to outlive it.
    const KyDataRef borrowed = KyDataCreateWithBytesNoCopy(nullptr, bytes.data(), 4, kKyAllocatorNull);
    const KyDataRef copied = KyDataCreate(nullptr, bytes.data(), 4);
    EXPECT_EQ(KyDataGetBytePtr(borrowed), bytes.data());
    EXPECT_EQ(KyDataGetLength(borrowed), 4);
    EXPECT_TRUE(KyEqual(borrowed, copied));
    KyRelease(borrowed);
    KyRelease(copied);

    // The default deallocator frees a block of its own with the data.
    auto* owned = static_cast<UInt8*>(KyAllocatorAllocate(kKyAllocatorDefault, 8, 0));
    std::fill_n(owned, 8, UInt8(7));
    // From here the data owns the block, and the release below frees it; the test must not free it
    // as well.
    const KyDataRef adopted = KyDataCreateWithBytesNoCopy(nullptr, owned, 8, kKyAllocatorDefault);
    EXPECT_EQ(KyDataGetBytePtr(adopted)[7], 7);
    KyRelease(adopted);

    // Null bytes are accepted with a length of 0, and the data still gives a pointer that is not
    // null. With a length of 4, as at the end, they are refused.
    const KyDataRef empty = KyDataCreateWithBytesNoCopy(nullptr, nullptr, 0, kKyAllocatorNull);
    EXPECT_EQ(KyDataGetLength(empty), 0);
    EXPECT_NE(KyDataGetBytePtr(empty), nullptr);
    KyRelease(empty);
    EXPECT_EQ(KyDataCreateWithBytesNoCopy(nullptr, nullptr, 4, kKyAllocatorNull), nullptr);
}
