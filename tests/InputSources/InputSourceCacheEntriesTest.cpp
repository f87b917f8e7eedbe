// The entries of the input-source table as descriptors, and the lookups that stored preferences are checked with.

#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

class InputSourceCacheEntriesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The input-source table, the layout folders and the preferences are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        InstallLayoutCopy("second.rsrc", 300, "Second");
    }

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
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(descriptor, kCacheDescriptorKindKey), KYSTR("Keyboard Layout")));
    EXPECT_EQ(NumberValue<SInt32>(islcGetInputSourceIdentifierFromCacheDescriptor(descriptor)), 300);
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(descriptor, kCacheDescriptorLayoutNameKey), KYSTR("Second")));
    EXPECT_EQ(islcGetInputSourceBundleIDFromCacheDescriptor(descriptor), nullptr);
    EXPECT_TRUE(KyEqual(
        Adopted(islcCreateInputSourceKindFromCacheDescriptor(descriptor)), KYSTR("TSMInputSourceKindKeyboardLayout")));
    EXPECT_TRUE(KyEqual(Adopted(islcCreateInputKindFromCacheElem(0)), KYSTR("TSMInputSourceKindKeyboardLayout")));

    KyArrayRef context = nullptr;
    SInt32 index = -1;
    EXPECT_TRUE(islcGetInputSourceCacheIndexFromData(descriptor, &index, &context));
    EXPECT_EQ(index, 0);
    ASSERT_NE(context, nullptr);
    const auto builtIn = Adopted(islcCopyInputSourceDataInCacheAtIndex(1));
    EXPECT_TRUE(islcGetInputSourceCacheIndexFromData(builtIn, &index, &context));
    EXPECT_EQ(index, 1);
    KyRelease(context);

    auto other = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, descriptor));
    KyDictionarySetValue(other, kCacheDescriptorLayoutNameKey, KYSTR("Elsewhere"));
    EXPECT_FALSE(islcGetInputSourceCacheIndexFromData(other, &index, nullptr));
    EXPECT_EQ(islcGetInputSourceDataInCacheAtIndex(islcGetInputSourceCountInCache(), nullptr), nullptr);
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
    EXPECT_FALSE(islcDoesKeyboardLayoutNameFromIDMatchName(0, KYSTR("Second")));

    SInt32 layoutID = -1;
    EXPECT_TRUE(islcGetIdentifierFromCacheElem(0, &layoutID));
    EXPECT_EQ(layoutID, 300);
    SInt32 method = -1;
    EXPECT_FALSE(islcFindInputMethodFromBundleID(KYSTR("orvel.inputmethod.None"), nullptr, &method));
    EXPECT_EQ(KBLayoutIDStringGetIntValue(Adopted(KBLayoutIDStringCreate(-28673))), -28673);
}

TEST_F(InputSourceCacheEntriesTest, TheDebugDumpsShowTheDescriptorsOfTheirKind)
{
    if (fHandedOver)
        return;
    const auto count = [](const std::string& inText, const std::string& inSought) {
        int found = 0;
        for (size_t at = inText.find(inSought); at != std::string::npos; at = inText.find(inSought, at + 1))
            ++found;
        return found;
    };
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
