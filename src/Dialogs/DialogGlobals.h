// The dialog manager's process-wide state: the alert stage and the speech hooks. Main thread only.
#pragma once

#include "Dialogs/DialogRecord.h"

using DialogSpeechCheckProc = Boolean (*)(DialogRef inDialog, UInt32* outDelay);
using DialogSpeechProc = void (*)(DialogRef inDialog);

// The values are fixed numbers in a signed 32-bit type, and kUndecided is the one a new
// DialogGlobals starts in.
enum class SpeakableState : SInt32 {
    kUndecided = 0,
    kWaiting = 1,
    kSpeaking = 2,
    kOff = 3
};

struct DialogGlobals {
    // Starts at -1 rather than 0, so that a fresh state does not look like alert 0.
    SInt16 alertID = -1;
    SInt16 alertCount = 0;
    // All three hooks start null, so a caller has to test one before calling through it.
    DialogSpeechCheckProc checkProc = nullptr;
    DialogSpeechProc startProc = nullptr;
    DialogSpeechProc stopProc = nullptr;
    _DialogRec* speakableDialog = nullptr;
    SpeakableState speakableDialogState = SpeakableState::kUndecided;
    UInt32 speakableDialogStartTime = 0;
};

DialogGlobals& Globals();

void InitDialogs();
void InstallDialogSpeechCallbacks(DialogSpeechCheckProc inCheck, DialogSpeechProc inStart, DialogSpeechProc inStop);
bool LikeSpeakableDialog(UInt32 inEventTime, UInt32* outStartTime);
void StartSpeech(_DialogRec* inDialog);
void StopSpeech(_DialogRec* inDialog);
