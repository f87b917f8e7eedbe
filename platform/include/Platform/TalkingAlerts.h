// Alerts read aloud: when the user has turned spoken alerts on, an alert's texts are handed to the speech
// synthesiser (the program espeak-ng) once the alert has waited unanswered for the user's delay.
//
// The preferences of every application that drive it: "OrvelTalkingAlerts" (true turns spoken alerts on) and
// "OrvelTalkingAlertsDelay" (the wait in seconds, 10 when unset).
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

/// A registered spoken alert; 0 is none.
typedef UInt32 TalkingAlertReference;

/// The property keys of a spoken alert's texts: its title, then its message.
#define kTalkingAlertTitleTextKey KYSTR("TitleTextPropKey")
#define kTalkingAlertMainTextKey KYSTR("MainTextPropKey")

/// Whether the user has turned spoken alerts on.
PLEXA_EXPORT Boolean TalkingAlertsEnabled(void);
/// Has the texts of the dictionary, title first, spoken after the user's delay unless the alert is cancelled
/// first. 0, and nothing spoken, when spoken alerts are off or the dictionary holds no text. A program that
/// cannot be started speaks nothing.
PLEXA_EXPORT TalkingAlertReference RegisterTalkingAlertWithProperties(KyDictionaryRef inProperties);
/// Keeps the alert from being spoken, or stops its speech, and ends the reference. An ended or unknown reference
/// is ignored.
PLEXA_EXPORT void CancelTalkingAlert(TalkingAlertReference inAlert);

PX_END_C
