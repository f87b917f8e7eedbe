// The frame commands: each remembers its frames' rectangles, acts on them in order, and invalidates what they
// covered before and after.

#include "Dozazirudu/Frames/FrameCommands.h"

#include "Dozazirudu/Engine/Dozazirudu.h"

#include <algorithm>
#include <new>

namespace {

constexpr SInt16 kCommandFramesGrowth = 4;

}

// The value's address is handed over as a whole element, so this suits arrays whose elements are
// the key alone. Index -1 puts the element at the end.
OSErr CLongArray::AppendValue(SInt32 inValue)
{
    return InsertElements(1, &inValue, -1) != nullptr ? OSErr { noErr } : OSErr { memFullErr };
}

// An insertion sort on raw bytes. With keys 2 5 7 3, the last element looks back past 7 and 5,
// stops after 2, and the rotation gives 2 3 5 7.
void CLongArray::Sort()
{
    const SInt32 count = CountElements();
    const auto size = static_cast<size_t>(GetElementSize());
    // An element smaller than its key could not be read as one, so such an array is left as it is.
    if (count < 2 || size < sizeof(SInt32))
        return;
    // In place, each element moved back over the larger keys before it: a list of frames is short, and sorting it
    // takes no memory that could run out.
    auto* const elements = static_cast<char*>(GetElementPtr(0));
    const auto at = [elements, size](SInt32 inIndex) { return elements + size * static_cast<size_t>(inIndex); };
    for (SInt32 index = 1; index < count; ++index) {
        const SInt32 key = ElementKey(at(index));
        SInt32 place = index;
        // The strict comparison keeps elements with equal keys in their former order.
        while (place > 0 && ElementKey(at(place - 1)) > key)
            --place;
        // The range turns by one whole element, so the data behind a key travels with it.
        std::rotate(at(place), at(index), at(index + 1));
    }
}

// The common action.

void CLinkedFramesCommand::ILinkedFramesCommand(
    CDozazirudu* inEngine, SInt16 inCommand, SInt16 inCountFrames, Boolean inFramesExist)
{
    IDozaziruduCommand(inEngine, inCommand);
    // The cast is unchecked: the engine's frames must be of the variable-size kind.
    fFramesHandler = static_cast<CVariableSizeFrames*>(inEngine->GetFrames());
    fFramesExist = inFramesExist;
    // Asked here and not in a constructor, where the override of the derived command would not be
    // reached yet.
    fFlags = GetFlags();
    fCountFrames = inCountFrames;
}

TLongRect CLinkedFramesCommand::CurrentBounds(SInt32 frameNo) const
{
    TLongRect bounds {};
    fFramesHandler->GetAbsTextBounds(frameNo, &bounds, false);
    return bounds;
}

void CLinkedFramesCommand::InvalidateFrames() const
{
    for (SInt16 index = 0; index < fCountFrames; ++index) {
        TFrameCmdData data {};
        GetIndFrameCmdData(index, &data);
        fFramesHandler->InvalFramePart(data.frameNo, kFrameEditInvalBounds, 0, nullptr);
    }
}

// Doing, undoing and redoing all come here, and the command's state tells them apart: a command
// that is done is being undone. Frames that exist are invalidated where they stand before anything
// moves them.
OSErr CLinkedFramesCommand::CommonAction(SInt16* outUserAction)
{
    if (fFramesExist)
        InvalidateFrames();
    const Boolean isUndo = GetCommandState() == kCommandDone;
    const bool toggles = fFlags & kToggleFramesLife;
    // Frames that this pass destroys have no place to invalidate afterwards. A new-frame command
    // thus invalidates only after it is done and only before it is undone, a delete command the
    // reverse, and a move both times.
    const bool invalidateAfter = !(toggles && fFramesExist);
    // Gathers the changes of all frames, so that the engine is told once after the last one.
    CDisplayChanges changes;
    for (SInt16 index = 0; index < fCountFrames; ++index) {
        TFrameCmdData data {};
        GetIndFrameCmdData(index, &data);
        if (const OSErr error = DoMainAction(data, index, isUndo, &changes); error != noErr)
            return error;
        if (invalidateAfter)
            fFramesHandler->InvalFramePart(data.frameNo, kFrameEditInvalBounds, 0, nullptr);
    }
    // The next pass goes the other way, so what was created now counts as existing, and what was
    // deleted as gone.
    if (toggles)
        fFramesExist = !fFramesExist;
    if (outUserAction != nullptr)
        *outUserAction = static_cast<SInt16>(fDozazirudu->DisplayChanged(changes) | kFrameCommandAction);
    return noErr;
}

// One frame and several.

void CMonoFrameCommand::IMonoFrameCommand(
    CDozazirudu* inEngine, SInt16 inCommand, const TFrameCmdData& inData, Boolean inFramesExist)
{
    ILinkedFramesCommand(inEngine, inCommand, 1, inFramesExist);
    fFrameCmdData = inData;
}

OSErr CMultiFrameCommand::IMultiFrameCommand(
    CDozazirudu* inEngine, SInt16 inCommand, CLongArray* inFrames, Boolean inFramesExist)
{
    // A null list makes a command without frames, whose passes have nothing to act on.
    const SInt32 count = inFrames != nullptr ? inFrames->CountElements() : 0;
    // Comes before the loop below, because CurrentBounds needs the frames handler that this sets.
    ILinkedFramesCommand(inEngine, inCommand, static_cast<SInt16>(count), inFramesExist);
    fFrames = new (std::nothrow) CLongArray;
    if (fFrames == nullptr)
        return memFullErr;
    fFrames->IArray(sizeof(TFrameCmdData), kCommandFramesGrowth);
    // All elements are made at once, so the loop only fills in places that exist. The caller's
    // list is read and not kept.
    if (const OSStatus status = fFrames->SetElementsCount(count); status != noErr)
        return static_cast<OSErr>(status);
    for (SInt32 index = 0; index < count; ++index) {
        const SInt32 frameNo = inFrames->GetValue(index);
        const TFrameCmdData data { frameNo, CurrentBounds(frameNo) };
        fFrames->SetElementsVal(index, &data, 1);
    }
    // Ascending frame numbers are a precondition of CDeleteFramesCommand::DoMainAction, which
    // counts on the earlier entries being the lower frames.
    fFrames->Sort();
    return noErr;
}

// Copes with an array that was never made, as after a failed IMultiFrameCommand.
void CMultiFrameCommand::Free()
{
    if (fFrames != nullptr) {
        fFrames->Free();
        delete fFrames;
        fFrames = nullptr;
    }
    CLinkedFramesCommand::Free();
}

void CMultiFrameCommand::GetIndFrameCmdData(SInt16 inIndex, TFrameCmdData* outData) const
{
    fFrames->GetElementsVal(inIndex, outData, 1);
}

// The four commands.

void CNewFrameCommand::INewFrameCommand(CDozazirudu* inEngine, SInt32 frameNo, const TLongRect* absTextRect)
{
    // The frame does not exist yet, so the rectangle remembered is the one it is to get, and
    // redoing adds it there again.
    IMonoFrameCommand(inEngine, kNewFrameCommand, { frameNo, *absTextRect }, false);
}

OSErr CNewFrameCommand::DoMainAction(const TFrameCmdData& inData, SInt16, Boolean isUndo, CDisplayChanges* ioChanges)
{
    if (isUndo) {
        fFramesHandler->DeleteFrame(inData.frameNo, ioChanges);
        return noErr;
    }
    return fFramesHandler->AddFrame(inData.frameNo, inData.textBounds, ioChanges);
}

OSErr CDeleteFramesCommand::IDeleteFramesCommand(CDozazirudu* inEngine, CLongArray* inFrames)
{
    return IMultiFrameCommand(inEngine, kDeleteFramesCommand, inFrames, true);
}

// Deleting frames 2 and 5 removes 2, after which the former 5 is number 4, that is 5 less its
// index 1 in the list. Undoing adds them in the same ascending order, 2 and then 5, so each gets
// its old number back without a correction.
OSErr CDeleteFramesCommand::DoMainAction(
    const TFrameCmdData& inData, SInt16 inIndex, Boolean isUndo, CDisplayChanges* ioChanges)
{
    if (isUndo)
        return fFramesHandler->AddFrame(inData.frameNo, inData.textBounds, ioChanges);
    // The frames before this one in the list are gone already.
    fFramesHandler->DeleteFrame(inData.frameNo - inIndex, ioChanges);
    return noErr;
}

void CModifyFrameCommand::IModifyFrameCommand(CDozazirudu* inEngine, SInt32 frameNo, const TLongRect* newTextBounds)
{
    // Set ahead of the common initialisation, because CurrentBounds is called for an argument of
    // it and already uses the handler.
    fFramesHandler = static_cast<CVariableSizeFrames*>(inEngine->GetFrames());
    IMonoFrameCommand(inEngine, kModifyFrameCommand, { frameNo, CurrentBounds(frameNo) }, true);
    // The old rectangle stays in the frame data for undoing, the new one here for doing and
    // redoing.
    fNewTextBounds = *newTextBounds;
}

OSErr CModifyFrameCommand::DoMainAction(const TFrameCmdData& inData, SInt16, Boolean isUndo, CDisplayChanges* ioChanges)
{
    fFramesHandler->SetAbsTextBounds(inData.frameNo, isUndo ? inData.textBounds : fNewTextBounds, ioChanges);
    return noErr;
}

OSErr COffsetFramesCommand::IOffsetFramesCommand(
    CDozazirudu* inEngine, CLongArray* inFrames, SInt32 hOffset, SInt32 vOffset)
{
    SetOffsets(hOffset, vOffset);
    return IMultiFrameCommand(inEngine, kOffsetFramesCommand, inFrames, true);
}

// Takes effect with the next pass that does or redoes the command. The remembered rectangles stay
// the starting point.
void COffsetFramesCommand::SetOffsets(SInt32 hOffset, SInt32 vOffset)
{
    fHOffset = hOffset;
    fVOffset = vOffset;
}

OSErr COffsetFramesCommand::DoMainAction(
    const TFrameCmdData& inData, SInt16, Boolean isUndo, CDisplayChanges* ioChanges)
{
    // Works from the remembered rectangle and not from the frame's current one, so offsets do not
    // add up over repeated redoing, and undoing restores the exact place.
    TLongRect bounds = inData.textBounds;
    if (!isUndo)
        bounds.Offset(fHOffset, fVOffset);
    fFramesHandler->SetAbsTextBounds(inData.frameNo, bounds, ioChanges);
    return noErr;
}
