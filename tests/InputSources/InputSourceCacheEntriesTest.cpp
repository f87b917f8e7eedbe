// The entries of the input-source table as descriptors, and the lookups that stored preferences are checked with.

#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A user that no test runs as.
constexpr uid_t kSomeOtherUser = 4321;

// Fixture that leaves the process with one installed resource layout, identifier 300 named
// "Second", beside the built-in one. The indexes that the tests use rest on this set-up: 0 is
// "Second", 1 the built-in layout, 2 the keyboard input method, 3 and 4 the palettes.
class InputSourceCacheEntriesTest : public testing::Test {
protected:
    // When the test has been handed to a fresh process, this one returns before the copy is
    // installed, so its own layout folder stays as it was.
    void SetUp() override
    {
        // The input-source table, the layout folders and the preferences are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        InstallLayoutCopy("second.rsrc", 300, "Second");
    }

    // GoogleTest still runs the body after SetUp returns early, so a test must look at this flag
    // first, or it would check a table without the layout.
    bool fHandedOver = false;
};

}

TEST_F(InputSourceCacheEntriesTest, EachEntryHasADescriptorThatFindsItAgain)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(islcGetInputSourceCountInCache(), 5)
        << "the two layouts, then the library's keyboard input method and its two palettes";
    // The installed layout comes first, the built-in one after it.
    const auto descriptor = Adopted(islcCopyInputSourceDataInCacheAtIndex(0));
    // Fatal, because the lines below read the dictionary.
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(descriptor, kCacheDescriptorKindKey), KYSTR("Keyboard Layout")));
    EXPECT_EQ(NumberValue<SInt32>(islcGetInputSourceIdentifierFromCacheDescriptor(descriptor)), 300);
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(descriptor, kCacheDescriptorLayoutNameKey), KYSTR("Second")));
    // A layout is described by identifier and name and has no bundle identifier; for an input
    // method it is the other way round, as a later test checks.
    EXPECT_EQ(islcGetInputSourceBundleIDFromCacheDescriptor(descriptor), nullptr);
    EXPECT_TRUE(KyEqual(
        Adopted(islcCreateInputSourceKindFromCacheDescriptor(descriptor)), KYSTR("TSMInputSourceKindKeyboardLayout")));
    EXPECT_TRUE(KyEqual(Adopted(islcCreateInputKindFromCacheElem(0)), KYSTR("TSMInputSourceKindKeyboardLayout")));

    // The first lookup fills this in and the second is handed it again. The caller owns it, and
    // the single release below covers both lookups.
    KyArrayRef context = nullptr;
    SInt32 index = -1;
    EXPECT_TRUE(islcGetInputSourceCacheIndexFromData(descriptor, &index, &context));
    EXPECT_EQ(index, 0);
    ASSERT_NE(context, nullptr);
    const auto builtIn = Adopted(islcCopyInputSourceDataInCacheAtIndex(1));
    EXPECT_TRUE(islcGetInputSourceCacheIndexFromData(builtIn, &index, &context));
    EXPECT_EQ(index, 1);
    KyRelease(context);

    // Kind and identifier 300 still match the installed layout, so the changed name alone must
    // make the lookup fail.
    auto other = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, descriptor));
    KyDictionarySetValue(other, kCacheDescriptorLayoutNameKey, KYSTR("Elsewhere"));
    {
        // The log lives in a block of its own, so that it holds the reports of this one lookup.
        const ReportLog log;
        EXPECT_FALSE(islcGetInputSourceCacheIndexFromData(other, &index, nullptr));
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_EQ(log.Reports()[0].text, "Plexa: count == 1");
    }
    // Valid indexes run from 0 to 4, so the count itself, 5, is the first one past the end.
    EXPECT_EQ(islcGetInputSourceDataInCacheAtIndex(islcGetInputSourceCountInCache(), nullptr), nullptr);
}

TEST_F(InputSourceCacheEntriesTest, AListElementOutOfTheCacheIsAnsweredFromItsDescriptorAndReportedSo)
{
    if (fHandedOver)
        return;
    auto gone = MakeMutableDictionary();
    KyDictionarySetValue(gone, kCacheDescriptorKindKey, KYSTR("Keyboard Input Method"));
    KyDictionarySetValue(gone, kCacheDescriptorBundleIDKey, KYSTR("orvel.test.gone"));
    auto left = MakeMutableDictionary();
    // An index of -1 points at no entry, which leaves the descriptor below as the one source of an
    // answer.
    KyDictionarySetValue(left, kInputSourceCacheIndexKey, MakeNumber<SInt32>(-1));
    KyDictionarySetValue(left, kInputSourceCacheDataKey, gone);
    {
        const ReportLog log;
        EXPECT_TRUE(KyEqual(islGetComponentInputSourceBundleID(left), KYSTR("orvel.test.gone")));
        EXPECT_TRUE(log.HasLabel("islGetComponentInputSourceBundleID_NotFound"));
    }
    const auto empty = MakeMutableDictionary();
    const ReportLog log;
    // Starts at 0, a valid index, so that the -1 expected below proves that the failed lookup
    // wrote its result.
    SInt32 index = 0;
    EXPECT_FALSE(islGetInputSourceCacheIndex(empty, &index));
    EXPECT_EQ(index, -1);
    ASSERT_FALSE(log.Reports().empty());
    EXPECT_EQ(log.Reports()[0].text, "Plexa: foundCacheData");
}

TEST_F(InputSourceCacheEntriesTest, LayoutsAreFoundByNameAndTheirNamesCheckedByIdentifier)
{
    if (fHandedOver)
        return;
    SInt32 identifier = 0;
    EXPECT_TRUE(islcFindKeyboardLayoutIDFromName(KYSTR("Second"), &identifier));
    EXPECT_EQ(identifier, 300);
    EXPECT_FALSE(islcFindKeyboardLayoutIDFromName(KYSTR("Third"), &identifier));
    EXPECT_TRUE(islcDoesKeyboardLayoutNameFromIDMatchName(300, KYSTR("Second")));
    // Identifier 0 does exist, as the built-in layout, so it is the name that fails to match here.
    EXPECT_FALSE(islcDoesKeyboardLayoutNameFromIDMatchName(0, KYSTR("Second")));

    SInt32 layoutID = -1;
    EXPECT_TRUE(islcGetIdentifierFromCacheElem(0, &layoutID));
    EXPECT_EQ(layoutID, 300);
    SInt32 method = -1;
    EXPECT_FALSE(islcFindInputMethodFromBundleID(KYSTR("orvel.inputmethod.None"), nullptr, &method));
    // A negative identifier must survive the trip through its string with its sign, since layouts
    // of the Unicode group have negative ones.
    EXPECT_EQ(KBLayoutIDStringGetIntValue(Adopted(KBLayoutIDStringCreate(-28673))), -28673);
}

TEST_F(InputSourceCacheEntriesTest, AnInputMethodIsFoundByItsBundleAndAModeThatItLacksIsNot)
{
    if (fHandedOver)
        return;
    constexpr SInt32 kKeyboardMethod = 2, kPalette = 3;
    const auto bundle = Adopted(islcCreateBundleIDFromCacheElem(kKeyboardMethod));
    ASSERT_NE(bundle, nullptr);
    const auto descriptor = Adopted(islcCopyInputSourceDataInCacheAtIndex(kKeyboardMethod));
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(descriptor, kCacheDescriptorKindKey), KYSTR("Keyboard Input Method")));
    EXPECT_TRUE(KyEqual(islcGetInputSourceBundleIDFromCacheDescriptor(descriptor), bundle));
    EXPECT_EQ(islcGetInputSourceIdentifierFromCacheDescriptor(descriptor), nullptr);
    const auto palette = Adopted(islcCopyInputSourceDataInCacheAtIndex(kPalette));
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(palette, kCacheDescriptorKindKey), KYSTR("NonKeyboard Input Method")));

    SInt32 index = -1;
    EXPECT_TRUE(islcFindInputMethodFromBundleID(bundle, nullptr, &index));
    EXPECT_EQ(index, kKeyboardMethod);
    // Reset, so that the index seen after the failed lookup comes from that call and not from the
    // one before.
    index = -1;
    EXPECT_FALSE(islcFindInputMethodFromBundleID(bundle, KYSTR("orvel.inputmode.None"), &index));
    // A caller must therefore go by the result and not by the index, which is filled in even when
    // the mode is missing.
    EXPECT_EQ(index, kKeyboardMethod) << "the input method was found, its mode was not";

    SInt32 identifier = 0;
    EXPECT_TRUE(islcGetIdentifierFromCacheElem(kKeyboardMethod, &identifier));
    EXPECT_NE(identifier, 0) << "an input method's identifier is its installed component";
}

TEST_F(InputSourceCacheEntriesTest, TheDebugDumpsShowTheDescriptorsOfTheirKind)
{
    if (fHandedOver)
        return;
    const auto count = [](const std::string& inText, const std::string& inSought) {
        int found = 0;
        // The search resumes one character after the last match, so a match is counted once and
        // the loop ends at npos.
        for (size_t at = inText.find(inSought); at != std::string::npos; at = inText.find(inSought, at + 1))
            ++found;
        return found;
    };
    // How many descriptors of each kind a dump must show. The mode dump expects none, as no input
    // mode is in the table.
    const struct {
        void (*dump)();
        int layouts;
        int methods;
        int palettes;
    } cases[] = { { DebugDumpInputSourceCache, 2, 1, 2 }, { DebugDumpKeyboardLayoutCache, 2, 0, 0 },
        { DebugDumpInputMethodCache, 0, 1, 2 }, { DebugDumpInputModeCache, 0, 0, 0 } };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        c.dump();
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(shown, "KeyboardLayout ID"), c.layouts) << shown;
        EXPECT_EQ(count(shown, "NonKeyboard Input Method"), c.palettes) << shown;
        // "NonKeyboard Input Method" contains the sought text, so palettes are counted too and
        // must be taken off: the full dump has 3 matches, less 2 palettes, which leaves 1 method.
        EXPECT_EQ(count(shown, "Keyboard Input Method") - c.palettes, c.methods) << shown;
    }

    // The list, which holds the enabled sources only, and one element of it.
    testing::internal::CaptureStderr();
    DebugDumpInputSourceList();
    const std::string list = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(list, "KeyboardLayout Name = Plexa Standard"), 1) << list;
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    ASSERT_NE(current, nullptr);
    testing::internal::CaptureStderr();
    DebugDumpInputSource(current);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(InputSourceDumpFileTest, TheDataComesBackFromAFileOfItsOwnerAloneThatIsNeverReachedThroughALink)
{
    // A folder made anew: a run before this one in the process left its dump and its link.
    const std::string folder = TestFolder() + "/dump";
    // Without this, create_directory would return false for a folder that is already there.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // The name ends in the effective user ID, so users who share a folder have separate dumps:
    // user 1000 gets "InputSourceDump.1000".
    const std::string path = InputSourceDumpFilePath(folder.c_str());
    EXPECT_EQ(path, folder + "/InputSourceDump." + std::to_string(geteuid()));
    EXPECT_EQ(InputSourceDumpFilePath(), "/var/tmp/InputSourceDump." + std::to_string(geteuid()));
    // The zero byte inside shows that the data goes by its length and does not end at a NUL.
    const std::vector<UInt8> data { 'K', 'B', 'D', 'X', 0, 7 };

    // A link in the file's place, even to a good dump, is never read through; writing replaces it and leaves what it
    // led to alone.
    const std::string elsewhere = folder + "/elsewhere";
    ASSERT_TRUE(std::filesystem::create_directory(elsewhere));
    const std::vector<UInt8> untouched { 'u', 'n' };
    ASSERT_TRUE(WriteInputSourceDumpFile(untouched, elsewhere.c_str()));
    // The target is a whole dump of the same user, so the refusal below can only come from the
    // link.
    ASSERT_EQ(symlink(InputSourceDumpFilePath(elsewhere.c_str()).c_str(), path.c_str()), 0);
    EXPECT_EQ(ReadInputSourceDumpFile(folder.c_str()), std::nullopt) << "a link is not followed";
    ASSERT_TRUE(WriteInputSourceDumpFile(data, folder.c_str()));
    EXPECT_EQ(ReadInputSourceDumpFile(elsewhere.c_str()), untouched);

    struct stat info { };
    // lstat describes the path itself; stat would follow a link and could pass on its target's
    // account.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Four bytes of size and six of data make 10.
    EXPECT_EQ(info.st_size, off_t(sizeof(UInt32) + data.size())) << "the size, then the data";
    EXPECT_EQ(ReadInputSourceDumpFile(folder.c_str()), data);
    ASSERT_TRUE(WriteInputSourceDumpFile({}, folder.c_str()));
    // An empty dump reads back as an empty vector, which differs from nullopt, the answer for a
    // file that is refused.
    EXPECT_EQ(ReadInputSourceDumpFile(folder.c_str()), std::vector<UInt8>());

    // A file that says it holds more than it does, or that is another user's, is not read.
    ASSERT_TRUE(WriteInputSourceDumpFile(data, folder.c_str()));
    // Cut from 10 bytes to 9: the size still says 6, but 5 bytes of data remain.
    ASSERT_EQ(truncate(path.c_str(), off_t(sizeof(UInt32) + data.size() - 1)), 0);
    EXPECT_EQ(ReadInputSourceDumpFile(folder.c_str()), std::nullopt);
    // Written whole again, so that the owner is the one thing wrong in the next check.
    ASSERT_TRUE(WriteInputSourceDumpFile(data, folder.c_str()));
    // Giving a file to another user takes privileges, so the check is passed over when the test
    // does not run as root or the change is refused.
    if (geteuid() == 0 && chown(path.c_str(), kSomeOtherUser, kSomeOtherUser) == 0) {
        EXPECT_EQ(ReadInputSourceDumpFile(folder.c_str()), std::nullopt);
    }
}
