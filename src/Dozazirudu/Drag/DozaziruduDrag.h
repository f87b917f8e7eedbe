// CDozaziruduDrag, the engine's drag support: it drags the selection out with the engine's own and the public
// flavours, shows the drop caret and highlight while a drag passes over the text, and receives a drop into one
// undoable drop command. CDragScrap lets the classic-scrap suite read and write one drag item's flavours.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/IO/Scrap.h"

#include <Plexa/Drag.h>

class CDozazirudu;
class CDozaziruduDropCommand;
class CRunObject;
struct FileFlavor;
struct EventRecord;

/// The flavours of a drag of text.
enum : FlavorType {
    kLocalSuiteFlavor = 'lcal',
    kEngineFlavor = 'rozo',
};

/// An item that the client's filter took over.
constexpr OSStatus kPrivateThisSuiteFiltered = 666;
/// The 'styl' resource of a dropped text file.
constexpr SInt16 kTersaStyleID = 128;

class CDozaziruduDrag {
public:
    CDozaziruduDrag() = default;
    CDozaziruduDrag(const CDozaziruduDrag&) = delete;
    CDozaziruduDrag& operator=(const CDozaziruduDrag&) = delete;

    virtual OSStatus ClientConvertFileData(FileFlavor* /*inFile*/, CRunObject** /*outRun*/)
    {
        return dragNotAcceptedErr;
    }
    virtual OSStatus ClientConvertFromHandleOfType(char** /*inData*/, OSType /*inType*/, CRunObject** /*outRun*/)
    {
        return dragNotAcceptedErr;
    }
    virtual OSStatus ClientDragTracking(SInt16 /*inMessage*/, DragRef /*inDrag*/, Boolean /*inSameWindow*/)
    {
        return noErr;
    }
    virtual OSStatus ClientDragReceive(DragRef /*inDrag*/, Boolean /*inSameWindow*/) { return noErr; }
    virtual Boolean ClientFilterData(CDozaziruduIOSuite* /*inSuite*/, OSType /*inType*/) { return false; }
    virtual Boolean DoesClientNeedFiltering() { return false; }
    virtual OSStatus CanAcceptDragItem(DragRef inDrag, DragItemRef inItem);
    virtual OSStatus ReceiveDragItem(
        DragRef inDrag, DragItemRef inItem, TCharOffset inOffset, CDozaziruduDropCommand* inCommand);
    virtual WindowRef GetClientWindow() { return nullptr; }
    virtual OSStatus ClientNewDropCommand(CDozaziruduDropCommand* inCommand);

    void IDozaziruduDrag(CDozazirudu* inEngine) { fDozazirudu = inEngine; }
    void DozaziruduDragStart(Boolean inInstallHandlers);
    void SetDragState(Boolean inState) { fHasDrag = inState; }
    Boolean CanDrag() const { return fHasDrag; }
    void Free();
    Boolean AdjustCursor(Point inLocal);
    /// Whether a drag of the selection took place; the click is then consumed.
    Boolean Drag(const EventRecord& inEvent, Boolean* outTrashed);
    OSStatus DragTracking(SInt16 inMessage, DragRef inDrag, Boolean inFilter, Boolean inSameWindDifferentObj);
    OSStatus DragReceive(DragRef inDrag, Boolean inSameWindDifferentObj);
    OSErr SendData(FlavorType inFlavor, DragRef inDrag, DragItemRef inItem);
    void PreScroll(DragRef inDrag, SInt16 inDH, SInt16 inDV);
    void PostScroll(DragRef inDrag);
    TCharOffset GetDropOffset() const { return fdropCaretOffset; }
    GrafPtr GetObjectGrafPort() const;
    void DrawDropCaret();
    CDozazirudu* GetDozazirudu() const { return fDozazirudu; }
    /// Set while the engine tracks a drag that it started, over its own text.
    void SetDragTrackingMode(Boolean inTracking) { fIsDragTracking = inTracking; }

    /// Whether a reference that came with a drag names a suite that this process handed out and still holds;
    /// a suite so found is the caller's from then on.
    static bool TakeLocalSuite(CDozaziruduIOSuite* inSuite);

protected:
    void ShowDragFeedBack(TCharOffset inOffset, DragRef inDrag, Boolean inSameWindDifferentObj);
    OSErr AddDragFlavors(DragRef inDrag);

private:
    OSStatus CanAcceptDrag(DragRef inDrag);
    RgnHandle Focus();
    void Unfocus(RgnHandle inSavedClip);
    void InvertCaret(TCharOffset inOffset, SInt16 inMode);
    void SetDropCaret(TCharOffset inOffset);
    void DragInWindow(DragRef inDrag, Boolean inSameWindDifferentObj);
    void HideDragFeedBack(DragRef inDrag);
    Boolean IsPointInDragableSelection(Point inLocal);
    RgnHandle CalcDragRgn();
    OSErr SendDozaziruduFlavor(DragRef inDrag, DragItemRef inItem);
    OSErr SendDozaziruduLocalFlavor(DragRef inDrag, DragItemRef inItem);
    OSStatus ReceiveDozaziruduFlavor(
        DragRef inDrag, DragItemRef inItem, TCharOffset inOffset, CDozaziruduDropCommand* inCommand);
    /// Hands a received suite to the command, or puts its content in at the offset.
    OSStatus PlaceSuite(CDozaziruduIOSuite* inSuite, TCharOffset inOffset, CDozaziruduDropCommand* inCommand);
    OSStatus FilterItem(CDozaziruduIOSuite* inSuite, DragRef inDrag, DragItemRef inItem, OSType inKnownType,
        TCharOffset inOffset, Boolean* outFiltered);

    CDozazirudu* fDozazirudu = nullptr;
    Boolean fHasDrag = false;
    Boolean fcanAcceptDrag = false;
    SInt8 fsavedSelStat = -1;
    SInt32 fhilitedFrame = -1;
    Boolean fInstalledHandlers = false;
    Boolean fIsDragTracking = false;
    DragSendDataUPP fDragSendDataUPP = nullptr;
    DragReceiveHandlerUPP fDragReceiveHandlerUPP = nullptr;
    DragTrackingHandlerUPP fDragTrackingHandlerUPP = nullptr;
    TCharOffset fdropCaretOffset { -1, false };

    static CDozaziruduDrag* sSourceDragObject;
};

/// The tracking and receive handlers for a drag that another object of the window routes to a text.
OSErr DragTrackingForDragFilter(
    SInt16 inMessage, WindowRef inWindow, void* inDragClient, DragRef inDrag, Boolean inSameWindDifferentObj);
OSErr DragReceiveContinuation(WindowRef inWindow, void* inDragClient, DragRef inDrag, Boolean inSameWindDifferentObj);

class CDragScrap : public CDozaziruduTEScrap {
public:
    OSStatus IDragScrap(DragRef inDrag, DragItemRef inItem, CDozaziruduDrag* inDragObject);

    OSStatus ConvertFromPublicScrap(UInt8* outFlags) override;
    OSStatus IsPublicScrapDataAvail(OSType inFlavor) override;
    OSStatus GetPublicScrapDataSize(OSType inFlavor, SInt32* outSize) override;
    KyDataRef GetPublicScrapKyDataRef(OSType inFlavor) override;
    OSStatus GetPublicScrapData(OSType inFlavor, Handle ioData) override;
    OSStatus PutPublicScrapData(OSType inFlavor, const void* inSource, SInt32 inLength) override;
    OSStatus PutPublicScrapData(KyDataRef inData, OSType inFlavor) override;
    OSStatus EmptyPublicScrap() override { return noErr; }
    Boolean IsPublicScrapPastable() override;
    OSStatus PublicScrapToRun(CRunObject** outRun) override;
    virtual OSStatus GetDataFromFile(UInt8* outFlags, OSType* outFileType);

    /// Puts one flavour of what the suite holds on the item.
    OSStatus ChooseConverter(OSType inFlavor, UInt8* outFlags);
    /// The item's file flavour; paramErr for one of another size or naming nothing.
    OSStatus GetFileFlavor(FileFlavor* outFlavor);

private:
    /// Reads the whole of an open file, which the caller closes, into this scrap as its type says.
    OSStatus ReadTextFile(SInt16 inFile, OSType inType, const FileFlavor& inFlavor, UInt8* outFlags);
    /// The first of the item's flavours that an importer takes, made into an image run through the client.
    OSStatus ImageFlavorToRun(CRunObject** outRun);
    OSStatus AddRunsToFileData(Handle inStyles);
    Boolean FileHasStyleRuns(const FSSpec& inFile, Handle* outStyles);

    DragRef fDragRef = nullptr;
    DragItemRef fItemRef = 0;
    CDozaziruduDrag* fDragObject = nullptr;
};
