// CDozaziruduCommand, the root of every undoable command of a text object: it does, undoes and redoes its change
// as it is executed again and again, and never runs again after a failure.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

class CDozazirudu;

/// The states of a command.
enum : SInt8 {
    kCommandNew = 0,
    kCommandDone = 1,
    kCommandUndone = 2,
    kCommandFinished = 4,
};

class CDozaziruduCommand : public DozaziruduBaseObject {
public:
    virtual ~CDozaziruduCommand() = default;

    virtual void Free() { }
    virtual OSStatus DoIt(SInt16* outUserAction) = 0;
    virtual OSStatus UndoIt(SInt16* outUserAction) = 0;
    virtual OSStatus RedoIt(SInt16* outUserAction) = 0;

    void IDozaziruduCommand(CDozazirudu* inEngine, SInt16 inCommandId);
    /// Does a new command, undoes a done one, redoes an undone one.
    OSStatus Execute(SInt16* outUserAction);
    SInt8 GetCommandState() const { return fState; }
    SInt16 GetCommandId() const { return fCmdId; }
    Boolean CanUndo() const { return fCanUndo; }
    CDozazirudu* GetDozazirudu() const { return fDozazirudu; }

protected:
    Boolean fIsGrouping = false;
    /// The number of the action group the command was added in, counting the object's groups from 0; -1 outside
    /// a group.
    SInt32 fGroupNumber = -1;
    CDozazirudu* fDozazirudu = nullptr;
    SInt16 fCmdId = 0;
    Boolean fCanUndo = true;
    SInt8 fState = kCommandNew;

private:
    /// Runs an undo or redo step and takes the new state, unless the change was refused.
    OSStatus StepUnlessRefused(
        OSStatus (CDozaziruduCommand::*inStep)(SInt16*), SInt16* outUserAction, SInt8 inNewState);
};
