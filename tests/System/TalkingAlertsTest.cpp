// Spoken alerts: what reaches the speech synthesiser, when, and what a cancellation stops.

#include "Fixtures.h"

#include "Support/KyValues.h"
#include "Support/SpeechSynthesiser.h"

#include <thread>

namespace {

// Far below the 30-second delay of the cancelled alert, so a cancellation that sat the delay out
// would fail the comparison.
constexpr auto kPatience = std::chrono::seconds(5);

// A null argument leaves its key out of the dictionary instead of storing an empty text. Two nulls
// give an empty dictionary, which registration answers with 0.
Ref<KyMutableDictionaryRef> Texts(const char* inTitle, const char* inMessage)
{
    auto texts = MakeMutableDictionary();
    if (inTitle != nullptr)
        KyDictionarySetValue(texts, kTalkingAlertTitleTextKey, MakeString(inTitle));
    if (inMessage != nullptr)
        KyDictionarySetValue(texts, kTalkingAlertMainTextKey, MakeString(inMessage));
    return texts;
}

}

TEST(TalkingAlertsTest, TheTitleAndTheMessageAreSpokenOnALineEach)
{
    const SpeechSynthesiser speaker;
    ASSERT_TRUE(TalkingAlertsEnabled());
    const TalkingAlertReference alert = RegisterTalkingAlertWithProperties(Texts("Disk full", "Nothing was saved."));
    ASSERT_NE(alert, 0u);
    EXPECT_EQ(speaker.WaitForSpeech(), "Disk full\nNothing was saved.");
    CancelTalkingAlert(alert);
    // A second cancellation of the same reference has to return quietly; no result is checked.
    CancelTalkingAlert(alert);
}

TEST(TalkingAlertsTest, NothingIsRegisteredWhenTheyAreOffOrThereIsNoText)
{
    const SpeechSynthesiser speaker;
    EXPECT_EQ(RegisterTalkingAlertWithProperties(Texts(nullptr, nullptr)), 0u);
    EXPECT_EQ(RegisterTalkingAlertWithProperties(nullptr), 0u);
    SpeechSynthesiser::SetPreference("OrvelTalkingAlerts", nullptr);
    EXPECT_FALSE(TalkingAlertsEnabled());
    // The title alone is enough to be spoken elsewhere in these tests, so the 0 here comes from
    // the preference and not from the text.
    EXPECT_EQ(RegisterTalkingAlertWithProperties(Texts("Disk full", nullptr)), 0u);
}

TEST(TalkingAlertsTest, AnAlertCancelledWithinItsDelayIsNeverSpoken)
{
    constexpr int kLongDelay = 30;
    const SpeechSynthesiser speaker(kLongDelay);
    const auto started = std::chrono::steady_clock::now();
    const TalkingAlertReference alert = RegisterTalkingAlertWithProperties(Texts("Disk full", nullptr));
    ASSERT_NE(alert, 0u);
    CancelTalkingAlert(alert);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience) << "the wait ends with the cancellation";
    // Leaves time for speech that the cancellation itself might have set off to reach the
    // synthesiser before it is asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(speaker.HasSpoken());
}
