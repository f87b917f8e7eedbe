// The user's choice of full keyboard access when memory runs short: the choice is stored whole, or the call answers
// the failure and the stored choice stays as it was.

#include "Foundation/OneFailureRoad.h"
#include "Support/KyValues.h"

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
