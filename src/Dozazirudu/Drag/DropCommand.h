// CDozaziruduDropCommand, a drop into the text as one undoable edit: it inserts each dropped item's content at the
// drop offset and, for a move inside the text, deletes the dragged text at its old place.
#pragma once

#include "Dozazirudu/Document/EditCommand.h"

#include <vector>

/// The edit action of a drop.
constexpr SInt16 kDropCommandId = 5001;

class CDozaziruduDropCommand : public CDozaziruduEditCommand {
public:
    OSStatus IDozaziruduDropCommand(
        CDozazirudu* inEngine, Boolean* outNoMemForUndo, TCharOffset inDropOffset, Boolean inDragIsMove);

    void Free() override;
    OSStatus DoIt(SInt16* outUserAction) override;
    OSStatus UndoIt(SInt16* outUserAction) override;
    OSStatus RedoIt(SInt16* outUserAction) override;

    /// The command owns the suite from then on.
    virtual OSStatus AddSuite(CDozaziruduIOSuite* inSuite);
    /// Keeps the engine's selection, the dragged text of a move.
    virtual OSStatus SaveCurrentSelection();
    virtual void ClearRange(const TCharOffsetRange& inRange);

    SInt32 CountSuites() const { return static_cast<SInt32>(fDropSuites.size()); }
    TCharOffset GetUndoOffset() const { return fUndoOffset; }
    SInt32 GetDropLength() const { return fDropLength; }
    /// The drop moves text inside the engine, rather than copying it in.
    Boolean IsMove() const { return fDragIsMove; }

private:
    void SelectRange(const TCharOffsetRange& inRange) const;
    /// Puts the items in at the drop offset; memFullErr for memory that runs short on the way.
    OSStatus InsertSuites(TCharOffset& ioInsertion);

    std::vector<CDozaziruduIOSuite*> fDropSuites;
    Boolean fDragIsMove = false;
    TCharOffset fDropOffset {};
    TCharOffset fUndoOffset {};
    SInt32 fDropLength = 0;
    TCharOffset fMovedOffset {};
    Boolean fHasOpenFile = false;
};
