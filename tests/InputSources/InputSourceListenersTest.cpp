// What other processes announce about input sources reaches this one's caches; its own announcements do not.

#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void* FromProcess(pid_t inProcess)
{
    return reinterpret_cast<void*>(intptr_t(inProcess));
}

void EnableInPreferencesOnly(TSMInputSourceRef inSource)
{
    KyDictionaryRef flat = nullptr;
    ASSERT_TRUE(_CreateFlattenedInputSource(inSource, &flat));
    const auto owned = Adopted(flat);
    auto enabled = MakeMutableArray();
    KyArrayAppendValue(enabled, flat);
    KyPreferencesSetValue(kOrvelEnabledInputSourcesKey, enabled, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
        kKyPreferencesCurrentHost);
}

}

TEST(InputSourceListenersTest, OnlyAnotherProcesssEnablingDropsTheCachedState)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    // The built-in layout is enabled from the start; a second one is not.
    InstallLayoutCopy("listened.rsrc", 300, "Listened");
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(300));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIsEnabled), kKyBooleanFalse);
    EnableInPreferencesOnly(source);

    InputSourceToolboxListener(kToolboxMessageEnabledInputSourcesChanged, FromProcess(getpid()), nullptr);
    EXPECT_EQ(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIsEnabled), kKyBooleanFalse);
    InputSourceToolboxListener(kToolboxMessageEnabledInputSourcesChanged, FromProcess(getpid() + 1), nullptr);
    EXPECT_EQ(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIsEnabled), kKyBooleanTrue);
}

TEST(InputSourceListenersTest, AnotherProcesssSelectionIsReadAgainFromItsPasteboard)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const auto builtIn = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
    ASSERT_EQ(TSMEnableInputSource(builtIn), noErr);
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    ASSERT_NE(current, nullptr);
    InputSourceToolboxListener(kToolboxMessageSelectedInputSourcesChanged, FromProcess(getpid() + 1), nullptr);
    const auto again = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    EXPECT_NE(again.Get(), current.Get());
    EXPECT_TRUE(KyEqual(again, current));
}

TEST(InputSourceListenersTest, AnotherProcesssInstallationReopensTheCache)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const InputSourceDataCacheHeader* before = GetInputSourceCacheHeader();
    ASSERT_NE(before, nullptr);
    InputSourceToolboxListener(kToolboxMessageInstalledInputSourcesChanged, FromProcess(getpid() + 1), nullptr);
    EXPECT_NE(GetInputSourceCacheHeader(), nullptr);
    EXPECT_EQ(before->magicCookie, kInputSourceCacheMagicCookie);
}
