#include "Dozazirudu/Document/Command.h"

void CDozaziruduCommand::IDozaziruduCommand(CDozazirudu* inEngine, SInt16 inCommandId)
{
    fDozazirudu = inEngine;
    fCmdId = inCommandId;
    fState = kCommandNew;
    fCanUndo = true;
}

OSStatus CDozaziruduCommand::Execute(SInt16* outUserAction)
{
    SInt16 localAction = 0;
    if (outUserAction == nullptr)
        outUserAction = &localAction;
    OSStatus status = noErr;
    switch (fState) {
    case kCommandNew:
        status = DoIt(outUserAction);
        fState = fCanUndo ? kCommandDone : kCommandFinished;
        break;
    case kCommandDone:
        status = UndoIt(outUserAction);
        fState = kCommandUndone;
        break;
    case kCommandUndone:
        status = RedoIt(outUserAction);
        fState = kCommandDone;
        break;
    default: *outUserAction = 0; return noErr;
    }
    if (status != noErr)
        fState = kCommandFinished;
    return status;
}
