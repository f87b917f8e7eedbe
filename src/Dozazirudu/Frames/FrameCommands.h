// The undoable commands that add, delete, move and resize linked frames, sharing one routine for doing, undoing
// and redoing, and the small sorted array of their frame lists.
#pragma once

#include "Dozazirudu/Document/Command.h"
#include "Dozazirudu/Frames/VariableSizeFrames.h"
#include "Dozazirudu/Storage/Array.h"

/// An array whose elements begin with a 32-bit key.
class CLongArray : public CLongTagArray {
public:
    OSErr AppendValue(SInt32 inValue);
    SInt32 GetValue(SInt32 inIndex) const { return KeyAt(inIndex); }
    /// Ascending by key, whatever the element size.
    void Sort();
};

/// What a command remembers of one frame.
struct TFrameCmdData {
    SInt32 frameNo;
    TLongRect textBounds;
};

/// The commands' ids.
enum : SInt16 {
    kNewFrameCommand = 5001,
    kDeleteFramesCommand = 5002,
    kModifyFrameCommand = 5003,
    kOffsetFramesCommand = 5004,
};

/// The command creates or destroys its frames.
constexpr char kToggleFramesLife = 1;
/// The user action of a frame command, besides what the engine reports.
constexpr SInt16 kFrameCommandAction = 32;

class CLinkedFramesCommand : public CDozaziruduCommand {
public:
    OSStatus DoIt(SInt16* outUserAction) override { return CommonAction(outUserAction); }
    OSStatus UndoIt(SInt16* outUserAction) override { return CommonAction(outUserAction); }
    OSStatus RedoIt(SInt16* outUserAction) override { return CommonAction(outUserAction); }
    virtual void GetIndFrameCmdData(SInt16 inIndex, TFrameCmdData* outData) const = 0;
    virtual OSErr DoMainAction(
        const TFrameCmdData& inData, SInt16 inIndex, Boolean isUndo, CDisplayChanges* ioChanges) = 0;
    virtual char GetFlags() const { return 0; }

    void ILinkedFramesCommand(CDozazirudu* inEngine, SInt16 inCommand, SInt16 inCountFrames, Boolean inFramesExist);

protected:
    OSErr CommonAction(SInt16* outUserAction);
    /// The frame's current unscaled placed rectangle.
    TLongRect CurrentBounds(SInt32 frameNo) const;

    CVariableSizeFrames* fFramesHandler = nullptr;
    SInt16 fCountFrames = 0;
    Boolean fFramesExist = false;
    SInt8 fFlags = 0;

private:
    void InvalidateFrames() const;
};

class CMonoFrameCommand : public CLinkedFramesCommand {
public:
    void GetIndFrameCmdData(SInt16, TFrameCmdData* outData) const override { *outData = fFrameCmdData; }
    void IMonoFrameCommand(CDozazirudu* inEngine, SInt16 inCommand, const TFrameCmdData& inData, Boolean inFramesExist);

protected:
    TFrameCmdData fFrameCmdData {};
};

class CMultiFrameCommand : public CLinkedFramesCommand {
public:
    void Free() override;
    void GetIndFrameCmdData(SInt16 inIndex, TFrameCmdData* outData) const override;
    OSErr IMultiFrameCommand(CDozazirudu* inEngine, SInt16 inCommand, CLongArray* inFrames, Boolean inFramesExist);

protected:
    CLongArray* fFrames = nullptr;
};

class CNewFrameCommand : public CMonoFrameCommand {
public:
    void INewFrameCommand(CDozazirudu* inEngine, SInt32 frameNo, const TLongRect* absTextRect);
    char GetFlags() const override { return kToggleFramesLife; }
    OSErr DoMainAction(
        const TFrameCmdData& inData, SInt16 inIndex, Boolean isUndo, CDisplayChanges* ioChanges) override;
};

class CDeleteFramesCommand : public CMultiFrameCommand {
public:
    OSErr IDeleteFramesCommand(CDozazirudu* inEngine, CLongArray* inFrames);
    char GetFlags() const override { return kToggleFramesLife; }
    OSErr DoMainAction(
        const TFrameCmdData& inData, SInt16 inIndex, Boolean isUndo, CDisplayChanges* ioChanges) override;
};

class CModifyFrameCommand : public CMonoFrameCommand {
public:
    void IModifyFrameCommand(CDozazirudu* inEngine, SInt32 frameNo, const TLongRect* newTextBounds);
    OSErr DoMainAction(
        const TFrameCmdData& inData, SInt16 inIndex, Boolean isUndo, CDisplayChanges* ioChanges) override;

private:
    TLongRect fNewTextBounds {};
};

class COffsetFramesCommand : public CMultiFrameCommand {
public:
    OSErr IOffsetFramesCommand(CDozazirudu* inEngine, CLongArray* inFrames, SInt32 hOffset, SInt32 vOffset);
    void SetOffsets(SInt32 hOffset, SInt32 vOffset);
    OSErr DoMainAction(
        const TFrameCmdData& inData, SInt16 inIndex, Boolean isUndo, CDisplayChanges* ioChanges) override;

private:
    SInt32 fHOffset = 0;
    SInt32 fVOffset = 0;
};
