// The user's choice of full keyboard access and the list of the system-wide shortcuts when memory runs short: each is
// stored or handed out whole, or the call answers the failure and leaves things as they were.

#include "Foundation/OneFailureRoad.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <Platform/KyPreferences.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <string>

namespace {

std::string StoredMode()
{
    const auto stored = Adopted(KyPreferencesCopyAppValue(KYSTR("OrvelKeyboardUIMode"), kKyPreferencesAnyApplication));
    const auto mode = NumberValue<SInt32>(stored);
    return mode ? std::to_string(*mode) : "none";
}

/// The last list of shortcuts handed out: how many, and how many values each holds.
Ref<KyArrayRef> sHotKeys;

std::string DescribeHotKeys()
{
    if (sHotKeys == nullptr)
        return "none";
    std::string text = std::to_string(KyArrayGetCount(sHotKeys)) + ":";
    for (const KyTypeRef entry : ValuesOfArray(sHotKeys)) {
        const auto dictionary = KyCast<KyDictionaryRef>(entry);
        text += " " + (dictionary != nullptr ? std::to_string(KyDictionaryGetCount(dictionary)) : std::string("?"));
    }
    return text;
}

}

TEST(KeyboardAccessMemoryTest, TheShortcutsAreHandedOutWholeOrNotAtAll)
{
    ExpectEachFailureLeavesTheStateOrAWholeResult("CopySymbolicHotKeys",
        {
            .setUp = [] { sHotKeys = {}; },
            .call =
                [] {
                    KyArrayRef copy = nullptr;
                    const OSStatus status = CopySymbolicHotKeys(&copy);
                    sHotKeys = Adopted(copy);
                    return status == noErr;
                },
            .state = DescribeHotKeys,
            .tearDown = [] { sHotKeys = {}; },
        });
}

TEST(KeyboardAccessMemoryTest, FullKeyboardAccessIsStoredOrTheFailureIsAnswered)
{
    ExpectEachFailureLeavesTheStateOrAWholeResult("_SetFullTabbingEnabled",
        {
            .setUp = [] { ASSERT_EQ(_SetFullTabbingEnabled(false), noErr); },
            .call = [] { return _SetFullTabbingEnabled(true) == noErr; },
            .state = [] { return StoredMode() + (_IsFullTabbingEnabled() ? " full" : " partial"); },
            .tearDown = [] { _SetFullTabbingEnabled(false); },
        });
}
