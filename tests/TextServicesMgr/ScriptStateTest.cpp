// The process state that the text services consult: the cached key-translation data of the current layout, the
// preference domain's name and the conversions between byte and character counts.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"
#include "InputSources/LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

constexpr ResID kByteOnlyLayoutID = 2300;
constexpr UInt32 kPendingDeadKey = 7;

TEST(ScriptStateTest, ALayoutsDataIsReadOnceAndAnotherLayoutDropsItWithItsDeadKey)
{
    // The layout folders are read once for the process: a layout installed after an earlier test read them would not
    // be seen.
    if (RanInFreshProcess())
        return;
    // The layout copy carries byte data only, so it has none for Unicode translation.
    InstallLayoutCopy("bytes.rsrc", kByteOnlyLayoutID, "Bytes Only");
    const ReportLog log;

    ASSERT_EQ(CheckUpdateDocsKCHRCache(0), noErr);
    const void* const builtIn = CachedKCHR();
    ASSERT_NE(builtIn, nullptr);
    gKCHRDeadKeyState = kPendingDeadKey;
    EXPECT_EQ(CheckUpdateDocsKCHRCache(0), noErr);
    EXPECT_EQ(CachedKCHR(), builtIn);
    EXPECT_EQ(gKCHRDeadKeyState, kPendingDeadKey) << "the same layout keeps the key that waits for the next";

    EXPECT_EQ(CheckUpdateDocsKCHRCache(kByteOnlyLayoutID), noErr);
    EXPECT_NE(CachedKCHR(), nullptr);
    EXPECT_NE(CachedKCHR(), builtIn);
    EXPECT_EQ(gKCHRDeadKeyState, 0u);

    gUCHRDeadKeyState = kPendingDeadKey;
    EXPECT_EQ(CheckUpdateDocsUCHRCache(kByteOnlyLayoutID), resNotFound);
    EXPECT_EQ(CachedUCHR(), nullptr);
    EXPECT_EQ(gUCHRDeadKeyState, 0u);
    EXPECT_TRUE(log.Reports().empty()) << "a layout without Unicode data is no fault";

    ReleaseDocsKCHRCache();
    EXPECT_EQ(CachedKCHR(), nullptr);
}

TEST(ScriptStateTest, ThePreferenceDomainHasOneKindAndCountsConvertByTwo)
{
    const char* name = nullptr;
    EXPECT_EQ(GetTextServicesMgrPrefString(0, &name), noErr);
    EXPECT_STREQ(name, "Text Services Manager");
    EXPECT_EQ(GetTextServicesMgrPrefString(1, &name), paramErr);

    EXPECT_EQ(UnicodifyByteCount(7), 3u);
    EXPECT_EQ(DeUnicodifyUCharCount(3), 6u);
}

}

TEST(KeyConvertersTest, APairWhoseMakingRanOutOfMemoryIsMadeWholeByTheNextConversion)
{
    // The pair is the process's, made once: the test starts where nothing has made it yet.
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const UniChar acute[] = { 0x00E9 };
    UInt8 codes[8] {};
    UInt32 count = 0;
    const auto convert = [&] {
        return GetCharCodesFromUnicode(smRoman, langEnglish, 0, sizeof(acute), acute, sizeof(codes), &count, codes);
    };
    EXPECT_NE(FailingAllocations::During(0, convert), noErr);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(convert(), noErr);
    EXPECT_EQ(std::vector<UInt8>(codes, codes + count), std::vector<UInt8> { 0x8E });
    UniChar unicode[8] {};
    UInt32 bytes = 0;
    EXPECT_EQ(GetUnicodeFromCharCodes(codes, count, smRoman, langEnglish, 0, &bytes, unicode, false), noErr);
    EXPECT_EQ(bytes, sizeof(UniChar));
    EXPECT_EQ(unicode[0], 0x00E9);
}
