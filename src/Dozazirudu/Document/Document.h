// OpaqueRUVObject, the document behind a text object: it owns one engine and what binds it to a view, keeps the
// undo list of its commands and the change count, and answers the text object calls.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Plexa/UnicodeTextObjects.h>

class CDozaziruduEditCommand;

/// A count of changes.
class CCounter {
public:
    void IncrementCount() { ++fCount; }
    void DecrementCount() { --fCount; }
    void Reset() { fCount = 0; }
    UInt32 GetCount() const { return fCount; }

private:
    UInt32 fCount = 0;
};

/// The counters of one direction of changes: typing, other edits and style changes.
struct InputCounters {
    CCounter fCounters[3];
    void Reset()
    {
        for (CCounter& counter : fCounters)
            counter.Reset();
    }
};

/// The kinds of counters.
enum : SInt16 {
    kCounterTyping = 0,
    kCounterEdits = 1,
    kCounterStyles = 2,
};

/// Who may change the text.
enum : SInt8 {
    kNobodyCanModify = 0,
    kUserModifyBit = 1,
    kClientModifyBit = 2,
    kClientCanModify = 2,
    kUserCanModify = 3,
    kMadeReadOnlyBit = 8,
};

/// The edit action of a replace.
constexpr SInt16 kReplaceTextAction = 256;
/// The most undo levels a document keeps.
constexpr SInt16 kMaxUndoLevels = 32;

struct OpaqueRUVObject : public DozaziruduBaseObject {
    OSStatus IDozaziruduDoc(Boolean show, Boolean showRuler, RUVFrameOptions frameOptions, WindowRef window,
        const Rect* frame, UInt32 frameType, OSType fileType, const void* fileSpec, UInt32 iPermanentEncoding,
        UInt32* oRUVFrameID);
    void Free();

    Boolean UserCanModify() const { return (fModifiableState & kUserModifyBit) != 0; }
    Boolean ClientCanModify() const { return (fModifiableState & kClientModifyBit) != 0; }
    void SetClientCanModify() { fModifiableState = kClientCanModify; }
    void SetUserCanModify() { fModifiableState = kUserCanModify; }
    /// With true, marks the object made read-only; answers whether it was.
    Boolean SetViaRUVNewObject(Boolean inSet);
    Boolean IsWindowPresent() const { return fWindow != nullptr || fGWorldWindow != nullptr; }
    Boolean IsCompositing() const { return fDozazirudu->IsCompositing(); }
    void Dirty() { fChangeCount.IncrementCount(); }
    void CacheShowSelectionInfo(Boolean inShowEnd)
    {
        fNeedToInvokeShowSelection = true;
        fShowSelectionEnd = inShowEnd;
    }

    /// Builds, links and performs a replace of the text.
    OSStatus NewCommand(
        SInt16 commandId, const AttrObjModifier* modifier, TKeyDownParams* keyParams, TReplaceParams* replaceParams);
    void CommitLastCommand();
    /// Brings the scroll bars up to date; an object without any has nothing to do.
    void AdjustControls(Boolean /*needsResize*/, Boolean /*checkMaxVal*/) { }
    void ShowSelection(Boolean matchPrevious, Boolean showSelEnd);

    CDozazirudu* fDozazirudu = nullptr;
    Boolean fHasVScrollBar = false;
    Boolean fHasHScrollBar = false;
    RUVFrameOptions fDebugSaveOptions = 0;
    WindowRef fWindow = nullptr;
    GrafPtr fGWorldWindow = nullptr;
    Rect fDocViewRect {};
    Boolean fIsAPane = false;
    Boolean fActiv = false;
    Boolean fDrawGrowIcon = false;
    SInt8 fModifiableState = kNobodyCanModify;
    Boolean fWrapAroundViewRect = false;
    Boolean fROZOObjectIsTSM = false;
    Boolean fSupportDragAndDrop = false;
    Boolean fNeedToInvokeShowSelection = false;
    Boolean fShowSelectionEnd = false;
    UInt32 fAutoScrollBehaviorValue = 0;
    SInt16 fNumberOfUndos = 0;
    UInt32 fDocumentPermanentEncoding = 0;
    UInt32 fFrameType = 0;
    CCounter fChangeCount;
    InputCounters fDoCounters;
    InputCounters fRedoUndoCounters;
    CDozaziruduEditCommand* fLastCommand = nullptr;
    void* fRefCon = nullptr;

private:
    void BuildListCommands(CDozaziruduEditCommand* inCommand);
    void MakeRoomForNewCommand(CDozaziruduEditCommand* inCommand);
    OSStatus ExecuteCurrCommand();
    void FreeUndoList();
};

/// Starts the engine library once, before the first object.
OSStatus ReallyInitDozazirudu(Boolean iSystemC);
