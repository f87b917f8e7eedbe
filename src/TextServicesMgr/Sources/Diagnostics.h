// Developer aids of the text services: switches read once from the environment, and the test actions of client
// simulation.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

/// "TSMEventTracing": trace the key road.
Boolean TSMTracingEvents();
/// "TSMClientSimulation": shift-option letter keys run test actions.
Boolean TSMSimulateClient();
/// "TSMInputModesDisabled" turns input modes off; unset means on.
Boolean IsTSMInputModesEnabled();
/// noErr when a test key acted; eventNotHandledErr otherwise.
OSStatus EventIsTSMKeyTest(EventRef inEvent);
/// Posts a Kana key down, or an Eisu key down, to the main queue.
void PostKanaEisuuKeyEvent(Boolean inKana);
/// Replaces some single typed characters, as a test of the application's text filter.
OSStatus TSMTestTextFilterHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inData);
void PrintAllTextServices();
void PrintTSMProcessName();
/// Posts option-e and then e as key transitions of the window server, for trying dead keys by hand.
void SendKeyEventStream();
