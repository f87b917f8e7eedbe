// What other processes announce about input sources reaches this one's caches, and what this process installed is
// enabled on the next pass of its event loop; its own announcements of enabling and selecting change nothing.

#include "InputSources/InputSourceListeners.h"
#include "InputServices/FakeInputMethods.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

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

/// Whether the input method of the bundle is enabled; the list holds only the enabled sources until unrestricted.
bool InputMethodEnabled(const char* inBundleID)
{
    TSMUnrestrictInputSourceAccess();
    const auto source = Adopted(CreateInputMethodRefFromBundleID(MakeString(inBundleID)));
    EXPECT_NE(source, nullptr) << inBundleID;
    return source != nullptr && TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIsEnabled) == kKyBooleanTrue;
}

/// Installs an input method after the cache was built; the next look at the cache finds it new and announces it.
void InstallInputMethod(const std::string& inName, const std::string& inBundleID)
{
    RegisterFakeInputMethod(inName, kKeyboardInputMethodClass, smRoman, inBundleID);
    InvalidateInputSourceCacheArray();
    ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr);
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

TEST(InputSourceListenersTest, WhatThisProcessInstalledIsEnabledOnTheNextPassOfTheLoop)
{
    // The input-source table, the components and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    ASSERT_NE(GetInputSourceCacheHeader(), nullptr);
    InstallInputSourceMgrHandlers();
    for (const char* bundleID : { "orvel.test.first", "orvel.test.second" }) {
        InstallInputMethod(bundleID, bundleID);
        EXPECT_EQ(GetNewComponentArray(), nullptr) << "the announcement handed the batch to the timer";
        EXPECT_FALSE(InputMethodEnabled(bundleID)) << "not before the loop runs";
        {
            const ReportLog log;
            InputSourceToolboxListener(kToolboxMessageInstalledInputSourcesChanged, FromProcess(getpid()), nullptr);
            EXPECT_TRUE(log.HasLabel("InstallNewComponentsInstalled_Timer_Pending")) << "one batch waits at a time";
        }
        RunCurrentEventLoop(kEventDurationNoWait);
        EXPECT_TRUE(InputMethodEnabled(bundleID));
    }
}

TEST(InputSourceListenersTest, WhatAnotherProcessInstalledIsReadButNotEnabled)
{
    // The input-source table, the components and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    ASSERT_NE(GetInputSourceCacheHeader(), nullptr);
    RegisterFakeInputMethod("Elsewhere", kKeyboardInputMethodClass, smRoman, "orvel.test.elsewhere");
    InputSourceToolboxListener(kToolboxMessageInstalledInputSourcesChanged, FromProcess(getpid() + 1), nullptr);
    RunCurrentEventLoop(kEventDurationNoWait);
    EXPECT_FALSE(InputMethodEnabled("orvel.test.elsewhere")) << "the cache knows it, but it stays disabled";
}

namespace {

KyDataRef NoteMessage(KyMessagePortRef, SInt32 inMessageID, KyDataRef, void* inReceived)
{
    static_cast<std::vector<SInt32>*>(inReceived)->push_back(inMessageID);
    return nullptr;
}

}

TEST(InputSourceListenersTest, AnInstallationThatFoundNothingNewTellsTheInputMethodServerThatTheModesChanged)
{
    // The input-source table, the components and the session's ports are the process's own.
    if (RanInFreshProcess())
        return;
    ASSERT_NE(GetInputSourceCacheHeader(), nullptr);
    ASSERT_EQ(GetNewComponentArray(), nullptr);
    std::vector<SInt32> received;
    const KyMessagePortRef server =
        KyMessagePortCreateLocal(nullptr, KYSTR("orvel.tsm.uiserver"), NoteMessage, &received);
    ASSERT_NE(server, nullptr);
    const auto source = Adopted(KyMessagePortCreateRunLoopSource(nullptr, server, 0));
    KyRunLoopAddSource(KyRunLoopGetCurrent(), source, kKyRunLoopDefaultMode);

    InputSourceToolboxListener(kToolboxMessageInstalledInputSourcesChanged, FromProcess(getpid()), nullptr);
    EXPECT_TRUE(received.empty()) << "not before the loop runs";
    RunCurrentEventLoop(kEventDurationNoWait);
    for (int turn = 0; turn < 5 && received.empty(); ++turn)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
    EXPECT_EQ(received, std::vector<SInt32> { kUIServerInputModesConfigChanged });
    KyRunLoopSourceInvalidate(source);
    KyMessagePortRelease(server);
}
