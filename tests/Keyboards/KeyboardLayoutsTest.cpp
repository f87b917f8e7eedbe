// Keyboard layouts as references with properties, the current layout, and key equivalents through it.

#include "Foundation/FailingAllocations.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/LayoutFiles.h"
#include "Keyboards/Source/KeyMatching.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Keyboards/TestLayouts.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

KeyboardLayoutRef BuiltIn()
{
    KeyboardLayoutRef layout = nullptr;
    EXPECT_EQ(KLGetKeyboardLayoutWithIdentifier(0, &layout), noErr);
    return layout;
}

intptr_t Number(KeyboardLayoutRef inLayout, KLPropertyTag inTag)
{
    const void* value = nullptr;
    EXPECT_EQ(KLGetKeyboardLayoutProperty(inLayout, inTag, &value), noErr) << inTag;
    return reinterpret_cast<intptr_t>(value);
}

}

TEST(KeyboardLayoutsTest, LayoutsAreFoundByIndexIdentifierAndNameAsOneReference)
{
    // The layout table, the current layout and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    SInt32 count = 0;
    ASSERT_EQ(KLGetKeyboardLayoutCount(&count), noErr);
    ASSERT_EQ(count, 1);
    KeyboardLayoutRef byIndex = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutAtIndex(0, &byIndex), noErr);
    KeyboardLayoutRef byName = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithName(KYSTR("Plexa Standard"), &byName), noErr);
    EXPECT_EQ(byIndex, BuiltIn());
    EXPECT_EQ(byName, byIndex);

    KeyboardLayoutRef none = byIndex;
    EXPECT_EQ(KLGetKeyboardLayoutWithIdentifier(77, &none), noErr);
    EXPECT_EQ(none, nullptr);
    none = byIndex;
    EXPECT_EQ(KLGetKeyboardLayoutWithName(KYSTR("Nothing"), &none), noErr);
    EXPECT_EQ(none, nullptr);
    for (const SInt32 index : { -1, 1 })
        EXPECT_EQ(KLGetKeyboardLayoutAtIndex(index, &none), paramErr) << index;
}

TEST(KeyboardLayoutsTest, PropertiesComeFromTheCacheOrAreMadeOnceAndKept)
{
    // The layout table, the current layout and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    const KeyboardLayoutRef layout = BuiltIn();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Number(layout, kKLIdentifier), 0);
    EXPECT_EQ(Number(layout, kKLKind), kKLKCHRKind);
    EXPECT_EQ(Number(layout, kKLArrayIndex), 0);
    EXPECT_EQ(Number(layout, kKLKCHRSize), intptr_t(MakeDefaultKeyLayout().size()));
    EXPECT_EQ(Number(layout, kKLuchrSize), 0);
    for (const KLPropertyTag absent : { kKLuchrData, kKLitlkData, kKLPathData, kKLISOCode })
        EXPECT_EQ(Number(layout, absent), 0) << absent;
    EXPECT_NE(Number(layout, kKLKCHRData), 0);

    const void* name = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutProperty(layout, kKLName, &name), noErr);
    EXPECT_TRUE(KyEqual(static_cast<KyStringRef>(name), KYSTR("Plexa Standard")));
    const void* again = nullptr;
    {
        // The built-in layout has no bundle to localise its name, which is no failure.
        const ReportLog log;
        KLGetKeyboardLayoutProperty(layout, kKLLocalizedName, &again);
        log.ExpectOnly({});
    }
    EXPECT_TRUE(KyEqual(static_cast<KyStringRef>(again), KYSTR("Plexa Standard")));

    // A Roman layout without a bundle types the Latin script, so it can type ASCII.
    const void* repertoire = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutProperty(layout, kKLCharacterRepertoire, &repertoire), noErr);
    ASSERT_NE(repertoire, nullptr);
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(static_cast<KyArrayRef>(repertoire), 0), KYSTR("Latn")));

    const void* icons[3] = {};
    const KLPropertyTag iconTags[] = { kKLIcon, kKLAlternateIcon, kKLButtonIcon };
    for (size_t i = 0; i < std::size(iconTags); ++i) {
        ASSERT_EQ(KLGetKeyboardLayoutProperty(layout, iconTags[i], &icons[i]), noErr);
        const void* kept = nullptr;
        KLGetKeyboardLayoutProperty(layout, iconTags[i], &kept);
        EXPECT_EQ(kept, icons[i]);
    }
    EXPECT_NE(icons[0], icons[1]);

    const void* value = nullptr;
    {
        // A tag past the last is refused by the tag's name and by the property it would name.
        const ReportLog log;
        EXPECT_EQ(KLGetKeyboardLayoutProperty(layout, 21, &value), paramErr);
        std::vector<std::string> texts;
        for (const ReportLog::Report& report : log.Reports())
            texts.push_back(report.text);
        EXPECT_EQ(texts,
            (std::vector<std::string> {
                "Plexa: iPropertyTag < GetKLPropertyStringCount()", "Plexa: kyTagString != NULL" }));
    }
    EXPECT_EQ(KLGetKeyboardLayoutProperty(nullptr, kKLName, &value), paramErr);
}

TEST(KeyboardLayoutsTest, TheCurrentLayoutIsTheKeyScriptsAndTheCountNeverChanges)
{
    // The layout table, the current layout and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    KeyboardLayoutRef current = nullptr;
    ASSERT_EQ(KLGetCurrentKeyboardLayout(&current), noErr);
    EXPECT_EQ(current, BuiltIn());
    EXPECT_EQ(KLSetCurrentKeyboardLayout(current), noErr);
    EXPECT_EQ(GetScriptVariable(smRoman, smScriptKeys), 0);

    islcInputSourceCacheInvalidate();
    islcRebuildInputSourceCache(0);
    SInt32 count = 0;
    EXPECT_EQ(KLGetKeyboardLayoutCount(&count), noErr);
    EXPECT_EQ(count, 1);

    const void* kchrBefore = nullptr;
    const void* itlkBefore = nullptr;
    ASSERT_EQ(KLGetCurrentKCHRitlk(&kchrBefore, &itlkBefore), noErr);
    const UInt8 data[] = { 1 };
    EXPECT_EQ(KLSetCurrentKCHRitlk(data, data + 1), noErr);
    const void* kchr = nullptr;
    const void* itlk = nullptr;
    EXPECT_EQ(KLGetCurrentKCHRitlk(&kchr, &itlk), noErr);
    EXPECT_EQ(kchr, data);
    EXPECT_EQ(itlk, data + 1);
    EXPECT_EQ(KLGetCurrentKCHRitlk(nullptr, nullptr), noErr);
    // The data above dies with this test: the later ones translate through what was current before.
    EXPECT_EQ(KLSetCurrentKCHRitlk(kchrBefore, itlkBefore), noErr);
}

// The list of layouts is made once for the process: one made while memory was too short to open the cache would
// leave the process without a layout for good.
TEST(KeyboardLayoutsTest, AFirstCountThatMemoryRunsShortForIsMadeAgainWithEveryLayout)
{
    // The layout table, the cache and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    InstallLayoutCopy("second.rsrc", 300, "Second");
    FailingAllocations::LoadTheUnwinder();
    // A sanitizer's C allocator is its own and does not fail.
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    constexpr int kNothingRefused = 2;
    constexpr std::size_t kMostAllocations = 1 << 16;
    int outcome = EXIT_FAILURE;
    std::size_t allowed = 0;
    // Each count is the process's first, so each is made in a process of its own.
    for (; allowed < kMostAllocations; allowed = allowed * 2 + 1) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FailingRun run(allowed, FailingAllocations::Failures::kOne, kAllocators);
            SInt32 first = 0;
            const OSStatus status = run.During([&] { return KLGetKeyboardLayoutCount(&first); });
            SInt32 count = 0;
            const bool whole = (status == memFullErr || (status == noErr && first == 2))
                && KLGetKeyboardLayoutCount(&count) == noErr && count == 2;
            _exit(!whole ? EXIT_FAILURE : run.Refused() ? EXIT_SUCCESS : kNothingRefused);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        outcome = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
        if (outcome != EXIT_SUCCESS)
            break;
    }
    EXPECT_EQ(outcome, kNothingRefused) << "with " << allowed << " allocations let through";
}

namespace {

/// A bundle holding the accents layout (5000, "Accent Keys"), with a localised name and layout information for it.
void InstallAccentsBundle()
{
    const auto bundle = UserLayoutsFolder() / "Accents.bundle";
    std::filesystem::create_directories(bundle);
    const auto write = [](const std::filesystem::path& inPath, std::string_view inText) {
        std::FILE* file = std::fopen(inPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fwrite(inText.data(), 1, inText.size(), file);
        std::fclose(file);
    };
    write(bundle / "Accent.keylayout", KeyboardTests::kAccentLayout);
    write(bundle / "Info.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<properties><dict>
  <key>KyBundleIdentifier</key><string>orvel.keyboardlayout.accents</string>
  <key>Accent Keys</key><string>Accents localisés</string>
  <key>KLInfo_Accent Keys</key>
  <dict><key>ISOCode</key><string>ja_JP</string><key>TSMInvisibleKey</key><true/></dict>
</dict></properties>
)");
}

std::string Text(const void* inValue)
{
    return inValue != nullptr ? ToStdString(static_cast<KyStringRef>(inValue)) : "(none)";
}

}

// The values that a layout makes on first request and keeps: one made while memory was too short for the bundle or
// its information would be kept short of them for good.
TEST(KeyboardLayoutsTest, AValueMadeWhileMemoryRunsShortIsNotKeptShortOfWhatTheBundleSays)
{
    // The layout table, the cache and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    InstallAccentsBundle();
    KeyboardLayoutRef layout = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithIdentifier(5000, &layout), noErr);
    ASSERT_NE(layout, nullptr);
    FailingAllocations::LoadTheUnwinder();
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    const auto repertoire = [](const void* inValue) {
        const auto scripts = static_cast<KyArrayRef>(inValue);
        std::string text;
        for (KyIndex i = 0; scripts != nullptr && i < KyArrayGetCount(scripts); ++i)
            text += ToStdString(static_cast<KyStringRef>(KyArrayGetValueAtIndex(scripts, i))) + " ";
        return text;
    };
    const struct {
        KLPropertyTag tag;
        std::function<std::string(const void*)> shown;
        std::string expected;
    } cases[] = {
        { kKLLocalizedName, Text, "Accents localisés" },
        { kKLISOCode, Text, "ja_JP" },
        { kKLCharacterRepertoire, repertoire, "Hira Kana Hani " },
        { kKLIsInvisible, [](const void* inValue) { return inValue == kKyBooleanTrue ? "true" : "false"; }, "true" },
    };
    constexpr int kNothingRefused = 2;
    constexpr std::size_t kMostAllocations = 1 << 16;
    for (const auto& c : cases) {
        int outcome = EXIT_FAILURE;
        std::size_t allowed = 0;
        // Each request is the layout's first for the tag, so each is made in a process of its own.
        for (; allowed < kMostAllocations; allowed = allowed * 2 + 1) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                FailingRun run(allowed, FailingAllocations::Failures::kOne, kAllocators);
                const void* first = nullptr;
                const OSStatus status = run.During([&] { return KLGetKeyboardLayoutProperty(layout, c.tag, &first); });
                const void* value = nullptr;
                const bool whole = (status != noErr || c.shown(first) == c.expected)
                    && KLGetKeyboardLayoutProperty(layout, c.tag, &value) == noErr && c.shown(value) == c.expected;
                _exit(!whole ? EXIT_FAILURE : run.Refused() ? EXIT_SUCCESS : kNothingRefused);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            outcome = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
            if (outcome != EXIT_SUCCESS)
                break;
        }
        EXPECT_EQ(outcome, kNothingRefused) << "tag " << c.tag << " with " << allowed << " allocations let through";
    }
}

TEST(KeyboardLayoutsTest, KeyEquivalentsMatchThroughTheBuiltInLayout)
{
    // The layout table, the current layout and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    constexpr UInt16 kZ = 0x06;
    constexpr UInt16 kEquals = 0x18;
    constexpr UInt16 kA = 0x00;
    const struct {
        UInt32 itemCharacter;
        UInt32 itemModifiers;
        UInt16 key;
        UInt32 character;
        UInt32 modifiers;
        bool matches;
    } cases[] = {
        { 'Z', cmdKey, kZ, 'Z', cmdKey | shiftKey, false },
        { 'Z', cmdKey, kZ, 'z', cmdKey, true },
        { '+', cmdKey, kEquals, '+', cmdKey | shiftKey, true },
        { 'A', cmdKey | shiftKey, kA, 'A', cmdKey | shiftKey, true },
        { 'z', cmdKey, 200, 'q', cmdKey, false },
        { 'z', 0, kZ, 'z', 0, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyEventMatchesMenuItem(smRoman, c.itemCharacter, c.itemModifiers, c.key, c.character, c.modifiers),
            c.matches)
            << char(c.itemCharacter) << " against " << char(c.character) << " with " << c.modifiers;
    }
    // Control-A types the control character 1; the caller passes 'a' as the alternate character.
    EXPECT_TRUE(KeyEventMatchesMenuItemInternal(smRoman, 'a', controlKey, kA, 1, 'a', controlKey, 0, 0, false));
    EXPECT_TRUE(KeyEventMatchesMenuItem(-1, 'z', cmdKey, kZ, 'z', cmdKey));
    // A character above 127 belongs to its item's script, and only that key script types it.
    EXPECT_TRUE(KeyEventMatchesMenuItemInternal(smRoman, 0xA5, cmdKey, kZ, 0xA5, 0, cmdKey, 0, 0, false));
    EXPECT_FALSE(KeyEventMatchesMenuItemInternal(smJapanese, 0xA5, cmdKey, kZ, 0xA5, 0, cmdKey, 0, 0, false));

    // The classic test reads the key code and the modifiers of an event record through the cached byte table.
    EventRecord event {};
    event.what = keyDown;
    event.message = (kZ << 8) | 'z';
    event.modifiers = cmdKey;
    const struct {
        SInt16 test;
        bool types;
    } tests[] = { { 'z', true }, { 'Z', true }, { 'x', false }, { 0x1A, false } };
    for (const auto& t : tests)
        EXPECT_EQ(IsCmdChar(&event, t.test), t.types) << char(t.test);
    EXPECT_FALSE(IsCmdChar(nullptr, 'z'));
}

TEST(KeyboardLayoutsTest, TheKeysKindOfAScriptIsAskedOnce)
{
    // The layout table, the current layout and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(GetScriptKeysKindInfo(smRoman), kScriptKeysKCHR);
    EXPECT_EQ(KeyTranslate(nullptr, 0x00, nullptr) & 0xFF, UInt32('a'));
    EXPECT_FALSE(CurrentKeyLayoutRequiresCommandKey(cmdKey, 0x00));
}

TEST(KeyboardLayoutsTest, ALayoutWithUnicodeDataTranslatesThroughIt)
{
    // The layout table, the current layout and the layout folders are the process's own.
    if (RanInFreshProcess())
        return;
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Plexa/Keyboard Layouts";
    std::filesystem::create_directories(folder);
    const auto compiled = KeyboardTests::Compile(KeyboardTests::kAccentLayout);
    ASSERT_EQ(compiled.status, 0);
    const RMResourceEntry entry { 'uchr', 5000, "Accent Keys", compiled.data.data(), Size(compiled.data.size()) };
    ASSERT_EQ(RMWriteResourceFile((folder / "accent.rsrc").c_str(), &entry, 1), noErr);

    KeyboardLayoutRef layout = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithIdentifier(5000, &layout), noErr);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Number(layout, kKLKCHRData), 0);
    EXPECT_EQ(Number(layout, kKLKCHRSize), 0);
    EXPECT_EQ(Number(layout, kKLuchrSize), intptr_t(compiled.data.size()));
    ASSERT_EQ(KLSetCurrentKeyboardLayout(layout), noErr);
    KeyboardLayoutRef current = nullptr;
    EXPECT_EQ(KLGetCurrentKeyboardLayout(&current), noErr);
    EXPECT_EQ(current, layout);
    EXPECT_EQ(GetScriptKeysKindInfo(smRoman), kScriptKeysUchr);
    EXPECT_EQ(TranslateKey(KeyboardTests::kKeyA, 0, kTextEncodingKivRoman), UInt32('a'));
}
