#include "Dozazirudu/Document/Command.h"

#include "Dozazirudu/Engine/Dozazirudu.h"

void CDozaziruduCommand::IDozaziruduCommand(CDozazirudu* inEngine, SInt16 inCommandId)
{
    fDozazirudu = inEngine;
    fCmdId = inCommandId;
    fState = kCommandNew;
    fCanUndo = true;
}

OSStatus CDozaziruduCommand::StepUnlessRefused(
    OSStatus (CDozaziruduCommand::*inStep)(SInt16*), SInt16* outUserAction, SInt8 inNewState)
{
    // An undo or redo that the should-change callback refuses changes nothing, so the command stays as it was.
    const OSStatus status = (this->*inStep)(outUserAction);
    if (!fDozazirudu->GetChangeRefusedState())
        fState = inNewState;
    return status;
}

OSStatus CDozaziruduCommand::Execute(SInt16* outUserAction)
{
    SInt16 localAction = 0;
    if (outUserAction == nullptr)
        outUserAction = &localAction;
    OSStatus status = noErr;
    // The step leaves the engine's refusal state saying whether the should-change callback refused its change.
    fDozazirudu->SetChangeRefusedState(false);
    switch (fState) {
    case kCommandNew:
        status = DoIt(outUserAction);
        fState = fCanUndo ? kCommandDone : kCommandFinished;
        break;
    case kCommandDone: status = StepUnlessRefused(&CDozaziruduCommand::UndoIt, outUserAction, kCommandUndone); break;
    case kCommandUndone: status = StepUnlessRefused(&CDozaziruduCommand::RedoIt, outUserAction, kCommandDone); break;
    default: *outUserAction = 0; return noErr;
    }
    if (status != noErr)
        fState = kCommandFinished;
    return status;
}
