// CEasyTextDrag, a text object's drag client: it tells the engine's drag support what the object accepts, hands
// tracking and drops to the object, and puts a drop on the object's undo list.
#pragma once

#include "Dozazirudu/Drag/DozaziruduDrag.h"

struct OpaqueRUVObject;

class CEasyTextDrag : public CDozaziruduDrag {
public:
    OSStatus ClientConvertFileData(FileFlavor* inFile, CRunObject** outRun) override;
    OSStatus ClientConvertFromHandleOfType(char** inData, OSType inType, CRunObject** outRun) override;
    OSStatus ClientDragTracking(SInt16 inMessage, DragRef inDrag, Boolean inSameWindDifferentObj) override;
    OSStatus ClientDragReceive(DragRef inDrag, Boolean inSameWindDifferentObj) override;
    Boolean ClientFilterData(CDozaziruduIOSuite* inSuite, OSType inType) override;
    Boolean DoesClientNeedFiltering() override;
    OSStatus CanAcceptDragItem(DragRef inDrag, DragItemRef inItem) override;
    OSStatus ReceiveDragItem(
        DragRef inDrag, DragItemRef inItem, TCharOffset inReceiveOffset, CDozaziruduDropCommand* inCommand) override;
    WindowRef GetClientWindow() override;
    OSStatus ClientNewDropCommand(CDozaziruduDropCommand* inCommand) override;

    void IEasyTextDrag(CDozazirudu* inEngine, OpaqueRUVObject* inDocument);
    /// Whether an item has a flavour that this object may take.
    Boolean ObjectCanAcceptDrag(DragRef inDrag, DragItemRef inItem);

private:
    OpaqueRUVObject* fDocument = nullptr;
};
