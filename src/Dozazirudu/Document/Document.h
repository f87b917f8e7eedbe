// OpaqueRUVObject, the document behind a text object: it owns one engine and what binds it to a window or a port,
// keeps the undo list of its commands, its action groups and change counts, the incoming-data filter, and answers
// the text object calls.
#pragma once

#include "Dozazirudu/Document/EasyTextDrag.h"
#include "Dozazirudu/Document/Printer.h"
#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/EventTargets.h>
#include <Plexa/EventTimers.h>
#include <Plexa/UnicodeTextObjects.h>

#include <Platform/Files.h>

#include <string>
#include <vector>

class CDozaziruduEditCommand;
class CDozaziruduIOSuite;
class CHyperLink;
class CUnicodeDozazirudu;
class CFileIOSuite;
class CStream;

/// A count of changes; it wraps below zero.
class CCounter {
public:
    void IncrementCount() { ++fCount; }
    void DecrementCount() { --fCount; }
    void Reset() { fCount = 0; }
    void ZeroCount() { fCount = 0; }
    UInt32 GetCount() const { return fCount; }

private:
    UInt32 fCount = 0;
};

/// What the incoming-data filter is asked about: pasted, dropped, typed or confirmed inline text.
enum : SInt16 {
    kFilterPasteCommand = 4,
    kFilterDragCommand = 1024,
    kFilterKeyboardCommand = 2048,
    kFilterInlineCommand = 8192,
};

/// The kinds of counters.
enum : SInt16 {
    kCounterTyping = 0,
    kCounterEdits = 1,
    kCounterStyles = 2,
};

/// The counters of one direction of changes: typing, other edits and style changes.
struct InputCounters {
    CCounter fCounters[3];
    UInt32 GetCounter(SInt16 inKind) const { return fCounters[inKind].GetCount(); }
    void Increment(SInt16 inKind) { fCounters[inKind].IncrementCount(); }
    void Clear(SInt16 inKind) { fCounters[inKind].ZeroCount(); }
    void Reset()
    {
        for (CCounter& counter : fCounters)
            counter.Reset();
    }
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

/// The edit actions of the undo list.
enum : SInt16 {
    kTypingAction = 1,
    kCutAction = 2,
    kPasteAction = 4,
    kClearAction = 8,
    kStyleChangeAction = 16,
    kRulerChangeAction = 32,
    kReplaceTextAction = 256,
    kWholeTextRulerAction = 512,
    kAttachDataAction = 4096,
    kDropAction = 5001,
};
/// The most undo levels a document keeps.
constexpr SInt16 kMaxUndoLevels = 32;
/// The group number of a command added outside every action group.
constexpr SInt32 kNoActionGroup = -1;
/// The most action groups that keep a record of their own.
constexpr SInt32 kMaxGroupingActionRecords = 100;
// The records are used in turn, which loses none that undo can still reach: every group is an undo level.
static_assert(kMaxUndoLevels < kMaxGroupingActionRecords);
/// The record that the action group of this number fills.
constexpr SInt32 GroupingRecordSlot(SInt32 inGroup)
{
    return inGroup % kMaxGroupingActionRecords;
}
/// The kinds of data a document accepts for insertion.
constexpr SInt16 kMaxSupportedFileTypes = 7;

/// One action group: the client's key, the commands added in it and the latest of them.
struct CGroupingActionRecord {
    KyStringRef actionKey = nullptr;
    UInt32 actionCount = 0;
    CDozaziruduEditCommand* fHeaderCommandInGrouping = nullptr;

    void SetNewGroupingAction(KyStringRef inKey, CDozaziruduEditCommand* inCommand)
    {
        actionKey = inKey;
        actionCount = 1;
        fHeaderCommandInGrouping = inCommand;
    }
    void UpdatetheGroupingUndo(CDozaziruduEditCommand* inCommand)
    {
        fHeaderCommandInGrouping = inCommand;
        ++actionCount;
    }
};

/// The incoming-data filter and what it is handed during one call.
struct CCallback {
    RUVIncomingDataFilterProcPtr fDataFilter = nullptr;
    UInt32 fFilterFlags = 0;
    UInt32 fCallBackTimeStamp = 0;
    /// The source of the running call: only its data may be read, since the others' pointers may be stale.
    RUVDataSource fCallBackSource = 0;
    const void* fTempDataPtr = nullptr;
    UInt32 fTempDataLength = 0;
    CDozaziruduIOSuite* fSuite = nullptr;
};

/// One of a document's scroll bars: a scroll-bar control whose reference is this record, and the values last set.
class CScrollBar {
public:
    /// Takes the control, whose reference becomes this record and whose action tracks the document.
    void IScrollBar(ControlRef sBar, RUVObject document);
    void xFree();
    Boolean HasControl() const { return fScrollBar != nullptr; }
    operator ControlRef() const { return fScrollBar; }
    void SetControlReference(PxRefCon inRefCon);
    SInt32 GetControlValue() const;
    SInt32 GetControlMaximum() const;
    SInt32 GetOldValue() const { return fOldVal; }
    RUVObject GetControlDocument() const { return fDocument; }
    /// A negative maximum is 0; the bar is drawn when it changes.
    void SetMaxValue(SInt32 maxVal);
    void SetTheControlViewSize(SInt32 inSize);
    void SetControlValue(SInt32 val);
    ControlPartCode Track(Point inWhere);
    ControlPartCode TestControl(Point inWhere) const;
    void Draw();
    void MoveControl(SInt16 h, SInt16 v);
    void SizeControl(SInt16 width, SInt16 height);
    void ShowControl();
    void HideControl();

    Boolean fIsVert = false;
    SInt32 fOldVal = 0;
    SInt32 fCurrVal = 0;
    GrafPtr fGPort = nullptr;
    ControlRef fScrollBar = nullptr;
    SInt32 fMaxVal = 0;
    RUVObject fDocument = nullptr;
    ControlActionUPP fActionUPP = nullptr;
};

/// The keys that move about without changing the text: home, end, the page keys and the arrows.
Boolean NonModKeys(UInt8 inKey);
/// Offers a key to the text services first, unless it is a navigation or command key; true when they took it.
Boolean TSMCheck(OpaqueRUVObject* inObject, EventRecord* inEvent);

struct OpaqueRUVObject : public DozaziruduBaseObject {
    OSStatus IDozaziruduDoc(Boolean show, Boolean showRuler, RUVFrameOptions frameOptions, WindowRef window,
        const Rect* frame, UInt32 frameType, OSType fileType, const FSSpec* fileSpec, UInt32 iPermanentEncoding,
        UInt32* oRUVFrameID);
    void Free();

    // Rights.
    Boolean UserCanModify() const { return (fModifiableState & kUserModifyBit) != 0; }
    Boolean ClientCanModify() const { return (fModifiableState & kClientModifyBit) != 0; }
    void SetNobodyCanModify() { fModifiableState = kNobodyCanModify; }
    void SetClientCanModify() { fModifiableState = kClientCanModify; }
    void SetUserCanModify() { fModifiableState = kUserCanModify; }
    /// With true, marks the object made read-only; answers whether it was.
    Boolean SetViaRUVNewObject(Boolean inSet);

    // Accessors.
    void* GetRefcon() const { return fRefCon; }
    void SetRefcon(void* inRefCon) { fRefCon = inRefCon; }
    void SetFileSpec(const FSSpec* inSpec);
    void SetPlainTextResType(OSType inType);
    UInt32 GetPermanentTypeEncoding() const { return fDocumentPermanentEncoding; }
    void SetPermanentTypeEncoding(UInt32 inEncoding) { fDocumentPermanentEncoding = inEncoding; }
    Boolean IsWindowPresent() const { return fWindow != nullptr || fGWorldWindow != nullptr; }
    Boolean DrawingIntoWindow() const { return fWindow != nullptr; }
    Boolean IsPane() const { return fIsAPane; }
    Boolean IsRUVObjectActive() const { return fActiv; }
    UInt32 GetSleepTicks() const;
    void Idle() { fDozazirudu->Idle(); }
    OSStatus CopySelection() { return fDozazirudu->Copy(); }
    Boolean IsCompositing() const { return fDozazirudu->IsCompositing(); }
    Boolean ObjectBelongsToSystemClient() const { return fDozazirudu->IsSystemClient(); }
    void Dirty() { fChangeCount.IncrementCount(); }
    Boolean GetEchoState() const { return fIsEchoOn; }
    void SetEchoState(Boolean inOn) { fIsEchoOn = inOn; }
    Boolean GetDragAndDropSupportState() const { return fSupportDragAndDrop; }
    void SetDragAndDropSupportState(Boolean inOn) { fSupportDragAndDrop = inOn; }
    UInt32 GetAutoScrollBehaviorValue() const { return fAutoScrollBehaviorValue; }
    Boolean isWrapAroundViewRect() const { return fWrapAroundViewRect; }
    PxObjectRef GetPxObjectRef() const { return fPxObjectRef; }
    void SetPxObjectRef(PxObjectRef inObject) { fPxObjectRef = inObject; }
    CDozaziruduEditCommand* GetTheLastCommand() const { return fLastCommand; }
    void CacheShowSelectionInfo(Boolean inShowEnd)
    {
        fNeedToInvokeShowSelection = true;
        fShowSelectionEnd = inShowEnd;
    }
    /// The port the object draws into: its window's, else the one it was attached to.
    GrafPtr GetDocumentPort() const;
    /// The window the object draws into, or the one that owns its port.
    WindowRef GetDocumentWindowRef() const;

    // The undo list.
    /// Builds, links and, except for typing, performs the command of an edit action.
    OSStatus NewCommand(
        SInt16 commandId, const AttrObjModifier* modifier, TKeyDownParams* keyParams, TReplaceParams* replaceParams);
    /// Adds and performs a command that its caller built.
    OSStatus NewCommand(CDozaziruduEditCommand* inCommand);
    /// Drops the last command and keeps its change: for a command whose change moved no text that an older one
    /// recorded (a typing run deleted again, a command that never ran).
    void CommitLastCommand();
    void ReleaseLastCommand() { CommitLastCommand(); }
    /// Marks where the document was saved or reverted: a typing run ends there, and the list stays whole, so that
    /// every command in it still undoes over the text that it recorded.
    void CloseLastCommand();
    void BeginNewInlineSession();
    void EmptyUndoStack();
    /// Whether the object uses the text services and inline input is open in its engine: an undo or a redo then
    /// confirms it first, so undo is offered and the object counts as changed.
    Boolean HasOpenInlineInput() const;
    /// Confirms open inline input as a command of its own, for an undo or a redo to start from; whether it did.
    Boolean FixInlineInput();
    void Undo(Boolean inUndo);
    Boolean CanUndo(Boolean inUndo, UInt32* outActionKey) const;
    Boolean CanUndo(Boolean inUndo, KyStringRef* outActionKey) const;
    UInt32 GetCommandStatus(const CDozaziruduEditCommand* inCommand, Boolean inForUndo) const;
    KyStringRef GetCommandActionStatus(const CDozaziruduEditCommand* inCommand, Boolean inForUndo) const;
    /// After an edit made outside a command: brings the scroll bars and the shown selection up to date.
    void CheckLastEditAction(Boolean inShowSelectionEnd);

    // Classic events.
    /// The key path of a classic key: its character goes into the key parameters, then the key is performed.
    OSStatus DoKeyDown(const EventRecord& inEvent);
    /// Performs a key whose parameters are made: a key that changes the text joins the typing run or starts a new
    /// one, any other moves the selection; then the end of the selection that the key moved is shown.
    void UnicodeKeyDown(TKeyDownParams& ioParams, const EventRecord& inEvent);
    /// Whether the key may act: the user may change the text, or it only moves about.
    Boolean WriteableFilter(TKeyDownParams* ioParams, const EventRecord* inEvent);
    void Click(const EventRecord& inEvent);
    /// Sets the cursor for a point inside the text; false outside it, with the cursor untouched.
    Boolean AdjustCursor(Point inLocalPoint);
    /// Whether the click dragged the selection.
    Boolean IsDragEvent(const EventRecord& inEvent);
    /// Starts the drag client, with the engine's handlers on the window when asked.
    void InitDragging(Boolean inInstallHandlers);
    /// Lets go of the window's drag handlers, when the object takes part in drags.
    void FreeDragClient()
    {
        if (fSupportDragAndDrop)
            fDragger.Free();
    }
    OSStatus DragTracking(SInt16 inMessage, DragRef inDrag, Boolean inSameWindDifferentObj);
    OSStatus DragReceive(DragRef inDrag, Boolean inSameWindDifferentObj);
    /// Scrolls the text while a drag stays in the band just outside the view.
    void CheckDragScroll(DragRef inDrag);
    CEasyTextDrag* GetDragObject() { return &fDragger; }
    /// The mouse location that a composited object's client tracks for it.
    void SetCurrentMouseLocation(Point inPoint);

    // Event handlers.
    /// Installs the groups of the engine's dictionary, moved to the new window, or the default groups on it, and
    /// the command handler; -1 without a window.
    OSStatus InstallTalvinEventHandler(WindowRef newWindow, WindowRef oldWindow);
    /// After a binding: the handlers go to the document window, moved from the old one.
    OSStatus InstallHandlersOnDocumentWindow(WindowRef inOldWindow);
    void ManageTalvinEventDictionaries(KyDictionaryRef inDictionary);

    // Reading documents.
    Boolean IsTypeSupported(OSType inType, OSType inClassID) const;
    /// The type itself when some run takes it, else 0; a kind of data the client does not allow is refused.
    OSStatus ValidateDataTypeOrZeroType(OSType inOrigType, OSType* outConvertedType) const;
    Boolean IsFileSupported(const FSSpec& inSpec) const;
    /// 'rozo' for a document of the engine's own format without links, 0 for a picture, else 'TEXT'.
    OSType HeuristicFileType(const FSSpec& inSpec, SInt16 inFileRef) const;
    /// The type of the name's extension, else of the content.
    OSType TypeFromName(const FSSpec& inSpec, SInt16 inFileRef) const;
    Boolean FileIsKnownProgramEditor(const FSSpec& inSpec) const;
    Boolean AllowFileType(OSType inType) const;
    SInt16 GetCountSupportedFiles() const { return fCountSupportedFiles; }
    OSType GetIndexedSupportedFileType(SInt16 inIndex) const;
    OSStatus CreateMovieRunFromFile(const FSSpec& inSpec, CRunObject** outRun);
    OSStatus CreateSoundRunFromFile(const FSSpec& inSpec, CRunObject** outRun, OSType inType);
    OSStatus CreateResourceSoundRunFromFile(const FSSpec& inSpec, CRunObject** outRun, OSType inType);
    /// A sound run of the 'snd ' resource in the handle, which stays the caller's.
    OSStatus CreateResourceSoundRunFromHandle(Handle inSound, CRunObject** outRun);
    OSStatus CreateGraphicsRunFromFile(const FSSpec& inSpec, CRunObject** outRun);
    /// Takes the handle.
    OSStatus CreateGraphicsRunFromHandleOfType(Handle inData, OSType inType, CRunObject** outRun);
    /// An image run that keeps bytes no importer reads, under the name of the file they came in, and draws nothing
    /// of them. Takes the handle.
    OSStatus CreateUnshownImageRun(Handle inData, const std::string& inName, CRunObject** outRun);
    /// A new dictionary of the attributes under the text objects' keys, from those keys or from the bundle's.
    void ConvertDocAttributes(KyDictionaryRef inAttributes, KyDictionaryRef* outAttributes, Boolean inFromZORE) const;
    /// A count of bytes to read that takes a whole file.
    static constexpr UInt32 kAllBytes = 0x7FFFFFFF;
    OSStatus InsertFromFile(const FSSpec& inSpec, SInt16 inFileRef, OSType inFileType, const TCharOffsetRange& inRange,
        Boolean newDoc, UInt32 inBytesToRead, Boolean inSetSelection, KyDictionaryRef* oDocumentAttributes,
        KyDictionaryRef inOptions);
    OSStatus InsertFromStream(KyDataRef inData, OSType inFileType, UInt32 encoding, const TCharOffsetRange& inRange,
        Boolean newDoc, UInt32 bytesToRead, Boolean inSetSelection, KyDictionaryRef* oDocumentAttributes);
    /// The document's own file, read at creation or on revert.
    OSStatus ReadFromFile(const FSSpec* inFileSpec, Boolean inNewDoc, OSType inFileType);
    /// The file or bundle of the URL (none: the document's), which becomes the document's.
    OSStatus ReadFromKyURLRef(KyURLRef inURL, RUVOffset inStart, RUVOffset inEnd);
    /// As above with a type (0: found from the file), attributes handed back and data options; the URL becomes the
    /// document's only after a read that succeeded.
    OSStatus ReadFromKyURLRef(KyURLRef inURL, RUVOffset inStart, RUVOffset inEnd, OSType inFileType,
        KyDictionaryRef* oDocumentAttributes, KyDictionaryRef inOptions);
    /// The range a read replaces: the selection for kRUVUseCurrentSelection; another becomes the selection unless the
    /// text is empty.
    TCharOffsetRange ReadRange(RUVOffset inStart, RUVOffset inEnd, Boolean* outTextWasEmpty);
    /// The URL becomes the document's, the old one released.
    void SetDocumentURL(KyURLRef inURL);

    // Writing and saving documents.
    SInt16 GetFileFormat(OSType inFileType) const;
    void DataOptionsGetTypeAndEncoding(KyDictionaryRef inDataOptions, OSType* outFileType, UInt32* outEncoding) const;
    OSStatus WriteDozaziruduIOSuite(CStream* ioStream, TCharOffsetRange inRange, UInt32 inEncoding);
    /// Takes the suite, which it frees.
    OSStatus WriteTersaIOSuite(CFileIOSuite* ioSuite, CStream* ioStream, TCharOffsetRange inRange, SInt16 inResRef,
        Boolean inSaveAsStylResources, KyDictionaryRef inOptions);
    /// Writes into data (`inIntoData`) or for a file; only a bundle is written differently for each.
    OSStatus WriteStream(CStream* ioStream, OSType inFileType, SInt16 inResRef, RUVOffset inStart, RUVOffset inEnd,
        KyDictionaryRef inOptions, Boolean inIntoData);
    OSStatus WriteFile(OSType inFileType, SInt16 inDataRef, SInt16 inResRef, KyDictionaryRef inOptions);
    OSStatus WriteFile(OSType inFileType, SInt16 inDataRef, SInt16 inResRef, RUVOffset inStart, RUVOffset inEnd,
        KyDictionaryRef inOptions);
    OSStatus WriteKyDataRef(OSType inFileType, KyDataRef* outData);
    OSStatus WriteKyDataRef(KyMutableDataRef ioData, RUVOffset inStart, RUVOffset inEnd,
        KyDictionaryRef inDocAttributes, ByteCount* outDataLength, KyDictionaryRef inOptions);
    OSStatus Save(OSType inFileType, SInt16 inDataRef, SInt16 inResRef, KyDataRef* outData, KyDictionaryRef inOptions);
    OSStatus Save(OSType inFileType, KyURLRef inURL);
    OSStatus Save(KyURLRef inURL, RUVOffset inStart, RUVOffset inEnd, KyDictionaryRef inDocumentAttributes,
        KyDictionaryRef inOptions);
    OSStatus Save(KyMutableDataRef ioData, RUVOffset inStart, RUVOffset inEnd, KyDictionaryRef inDocAttributes,
        ByteCount* outDataSize, KyDictionaryRef inOptions);
    OSStatus Revert();

    // Action groups and change counts.
    Boolean GetGroupingActionState() const { return fGAState; }
    void StartGroupingAction(Boolean inOpen, Boolean inFirst, KyStringRef inKey);
    ItemCount ChangeCount() const;
    UInt32 GetCountHelper(SInt16 inKind) const;
    OSStatus GetActionChangeCount(UInt32 inMask, ItemCount* outCount) const;
    OSStatus ClearActionChangeCount(UInt32 inMask);
    OSStatus GetGroupActionChangeCount(KyStringRef inKey, ItemCount* outCount) const;
    OSStatus ClearGroupActionChangeCount(KyStringRef inKey);
    /// One change made without a command: an edit in the counters and the change count.
    void CountEditWithoutCommand();

    // The incoming-data filter.
    void SetDataFilter(RUVIncomingDataFilterProcPtr inFilter, UInt32 inFlags);
    RUVIncomingDataFilterProcPtr GetDataFilter(UInt32* outFlags) const;
    Boolean CallDataFilter(SInt16 inCommand, CDozaziruduIOSuite* inSuite, OSType inType, const void* inChars,
        UInt32 inLength, SInt32 inInlineStart, SInt32 inInlineEnd, const EventRecord* inEvent);
    OSStatus GetReferencedData(UInt32 inReference, UInt32 inSource, Handle* outHandle);
    OSStatus OutputForFilter(Handle* outHandle);

    // Geometry and binding.
    OSStatus AttachObjectToWindow(GrafPtr iWindow, Boolean isActualWindow);
    OSStatus AttachObjectToWindowRef(WindowRef iWindowRef, Boolean changeHandler);
    void SetViewRect(const Rect* inRect);
    void GetViewRect(Rect* outRect) const;
    void GetFrameRect(Rect* outRect) const { *outRect = fDocViewRect; }
    void WindowResized();
    /// A window that changes size gets new pixels: a context that the engine made on the old ones is made again on
    /// the new.
    void FollowNewPixels();
    void SizeTextFrame(const TLongRect& inNewFrameRect, UInt32 inFrame);
    void SizeTextFrame(SInt16 inHeight, SInt16 inWidth, UInt32 inFrame);
    void PageSetupChanged(Boolean inUpdateDisplay, SInt16 inNewWidth);
    void SetWordWrap(Boolean inAutoWrap);
    static UInt8 GetScrollbarWidthAdjust();
    void GrowWindowEvent(const EventRecord& inEvent);
    void SizeDocumentWindow(SInt16 inH, SInt16 inV);
    void ZoomWindowEvent(SInt16 inPart);
    OSStatus GetTextRectBounds(TLongRect* outTextRect);
    OSStatus TextRectBounds(TLongRect* outTextRect, Boolean inSumLineHeights);
    // Scroll bars.
    /// Makes the bars that were asked for in the window's port; an old control goes first.
    void MakeScrollBars();
    void FreeScrollBars();
    void CalcScrollBarsRects(Rect* vRect, Rect* hRect) const;
    void GrowBoxRect(Rect* outRect) const;
    void AdjustScrollSizes();
    /// Brings the bars and the client's scroll information up to date with the text and its scrolled position.
    void AdjustControls(Boolean needsResize, Boolean checkMaxVal);
    void AdjustSingleScrollbar(Boolean isVert, Boolean checkMaxVal, Boolean ignoreScrollInfoUPP);
    /// After a scroll by the client: each bar that has a control follows the scrolled position; the client's
    /// scroll-info callback is not told of the scroll it asked for.
    void AdjustScrollBarValues();
    void ActivateScrollBars(Boolean becomingActive);
    void SetScrollBarActiveState(Boolean inState);
    void InvalidateScrollBars(Boolean eraseNow);
    void DrawGrowBox();
    void TrackScrollBarAction(ControlRef control, SInt16 part);
    /// The bar a point in the document port falls on, which then tracks the mouse; whether one did.
    Boolean TrackScrollBarClick(Point inLocalPoint);
    CScrollBar* ScrollBarOf(Boolean isVert) { return isVert ? &fVScroll : &fHScroll; }
    Boolean WantsScrollBar(Boolean isVert) const { return isVert ? fHasVScrollBar : fHasHScrollBar; }
    /// The asked-for scroll bar when it has a control, else null.
    CScrollBar* ScrollBarWithControl(Boolean isVert)
    {
        return WantsScrollBar(isVert) && ScrollBarOf(isVert)->HasControl() ? ScrollBarOf(isVert) : nullptr;
    }
    SInt32 GetMaxScrollValueFromDocument(Boolean isVert) const
    {
        return isVert ? fVerticalScrollMax : fHorizontalScrollMax;
    }
    void RememberMaxScrollValueInDocument(SInt32 inMax, Boolean isVert)
    {
        (isVert ? fVerticalScrollMax : fHorizontalScrollMax) = inMax;
    }
    SInt32 GetPrevScrollValueFromDocument(Boolean isVert) const { return isVert ? fPrevVScrollVal : fPrevHScrollVal; }
    void RememberScrolledValueInDocument(SInt32 inValue, Boolean isVert)
    {
        (isVert ? fPrevVScrollVal : fPrevHScrollVal) = inValue;
    }

    // Scrolling and showing.
    void ShowSelection(Boolean matchPrevious, Boolean showSelEnd);
    void ShowOffset(RUVOffset inOffset);
    Boolean ShouldScroll() const;
    /// Home, End and the page keys scroll without moving the selection.
    void CheckScrollKeys(UInt8 inKey);
    /// The page step of a selection extended by shift and option with an up or down arrow; whether it scrolled.
    Boolean DoPageScroll(UInt16 inKey);
    /// Scrolls the engine by the amount, which the display clamps to the text.
    void ScrollEngine(TLongPoint inAmount);

    // Drawing, focus and idle.
    void ForceUpdate();
    void InvalidateRect(const Rect* inRect);
    void UpdateEvent();
    void DrawEachControl();
    bool FrameMeetsCurrentClip() const;
    void DisplayChanged(const CDisplayChanges& inChanges);
    OSStatus SetBackground(const RUVBackground* inInfo);
    void SetDwContextRef(DwContextRef inContext);
    void Focus(Boolean inBecomingFocused);
    void SetVisibilityState(Boolean inVisible);
    void SyncCaretState(Boolean inOn);
    OSStatus UpdateTFP();
    /// A style of the selection's font and size for the font panel, when the whole selection shares both; the
    /// caller disposes of it.
    RunaStyle NewPanelStyle();
    void InstallIdleProcedure();
    void RemoveIdleProcedure();
    void RemoveIdleMenuHandler();
    void InstallWindowClosedSafetyNet(WindowRef inWindow);
    void RemoveWindowClosedSafetyNet();
    void StopAndDetachMovies(WindowRef inWindow);

    // Object options.
    void SetFontSubstitutionOptions(Boolean inOn);
    void SetDirection(SInt8 inDirection);
    void SetBaseLines(const SInt32* inBaseLines);
    void SetLayoutOptions(UInt32 inOptions);
    void SetHighlightColor(DwColorRef inColor);
    void SetAutoScrollBehaviorValue(UInt32 inValue);
    /// Keeps a copy of the attributes for the next save, or none for null; memFullErr, with those held before kept,
    /// when memory is too short for the copy.
    OSStatus SetDocAttributes(KyDictionaryRef inAttributes);
    /// The document attributes the object keeps for its next save, or none; borrowed.
    KyDictionaryRef GetDocAttributes() const { return fNewDocAttributes; }
    Boolean ContainsEmbeddedMedia();
    /// Holds a link that style commands apply, until the object goes.
    void KeepStyleLink(CHyperLink* inLink);
    void ReleaseStyleLinks();
    void SetScrollInfoProc(RUVScrollInfoProcPtr inProc, PxRefCon inRefCon)
    {
        fRUVScrollInfoUPP = inProc;
        fScrollInfoRefCon = inRefCon;
    }

    CDozazirudu* fDozazirudu = nullptr;
    Boolean fHasVScrollBar = false;
    Boolean fHasHScrollBar = false;
    CScrollBar fVScroll;
    CScrollBar fHScroll;
    RUVFrameOptions fDebugSaveOptions = 0;
    Boolean fGAState = false;
    Boolean isTheFirstCommandInGrouping = false;
    KyStringRef fCurrentGAKey = nullptr;
    CGroupingActionRecord fGroupingActionRecordList[kMaxGroupingActionRecords] {};
    SInt32 groupingActionRecordCount = 0;
    WindowRef fWindow = nullptr;
    GrafPtr fGWorldWindow = nullptr;
    Rect fDocViewRect {};
    PxObjectRef fPxObjectRef = nullptr;
    KyDictionaryRef fNewDocAttributes = nullptr;
    FSSpec fFileSpec {};
    KyURLRef fFileURL = nullptr;
    Boolean fIsAPane = false;
    Boolean fActiv = false;
    Boolean fUseRuler = false;
    Boolean fDrawGrowIcon = false;
    SInt8 fModifiableState = kNobodyCanModify;
    Boolean fUseInline = false;
    Boolean fWrapAroundViewRect = false;
    Boolean fIsEchoOn = false;
    /// The justification that the client last gave the text, which a change of direction leaves as it is.
    SInt8 fChosenJustification = kRUVFlushDefault;
    Boolean fROZOObjectIsTSM = false;
    Boolean fHasAppearance = false;
    Boolean fScrollBarActiveState = false;
    Boolean fSupportDragAndDrop = false;
    Boolean fNeedToInvokeShowSelection = false;
    Boolean fShowSelectionEnd = false;
    UInt32 fAutoScrollBehaviorValue = 0;
    SInt16 fNumberOfUndos = 0;
    /// The group whose first command the level limit trimmed while the rest of it stays in the list.
    SInt32 fTrimmedGroup = kNoActionGroup;
    UInt32 fDocumentPermanentEncoding = 0;
    OSType fSaveResType = 'KWSR';
    UInt32 fFrameType = 0;
    CCounter fChangeCount;
    InputCounters fDoCounters;
    InputCounters fRedoUndoCounters;
    OSType fSupportedFileTypes[kMaxSupportedFileTypes] {};
    SInt16 fCountSupportedFiles = 0;
    CDozaziruduEditCommand* fLastCommand = nullptr;
    CCallback fCallBack;
    void* fRefCon = nullptr;
    RUVScrollInfoProcPtr fRUVScrollInfoUPP = nullptr;
    PxRefCon fScrollInfoRefCon = 0;
    SInt32 fVerticalScrollMax = 0;
    SInt32 fHorizontalScrollMax = 0;
    SInt32 fPrevVScrollVal = 0;
    SInt32 fPrevHScrollVal = 0;
    EventHandlerRef fWindowClosedEventHandlerRef = nullptr;
    PxObjectRef fStandardObjectRef = nullptr;
    EventLoopTimerRef fIdleTimerRef = nullptr;
    EventHandlerRef fIdleEventHandlerRef = nullptr;
    KyDictionaryRef fDefaultHandlerDictionary = nullptr;
    CEasyTextDrag fDragger;
    CPrinter fPrinter;
    SInt32 fDragTicks = -1;
    std::vector<CHyperLink*> fStyleLinks;

private:
    void SetUpFields(RUVFrameOptions inOptions, WindowRef inWindow, const Rect* inFrame, UInt32 inFrameType,
        UInt32 inPermanentEncoding, Boolean inShowRuler);
    void ListSupportedTypes();
    /// The frames object of a columnar or variable-size frame type, made and initialised; none for the others.
    OSStatus MakeFrames(UInt32 inFrameType, TDozaziruduHandlers* outHandlers);
    OSStatus MakeEngine(RUVFrameOptions inOptions, TDozaziruduHandlers* inHandlers);
    void SetEngineModes(RUVFrameOptions inOptions);
    void SetPageWidthAndView(RUVFrameOptions inOptions, const Rect* inFrame);
    void FlushToLineEndForRightToLeft();
    /// A file read at creation leaves no undo command and no counts behind.
    void ForgetTheReading();
    void BuildListCommands(CDozaziruduEditCommand* inCommand);
    void MakeRoomForNewCommand(CDozaziruduEditCommand* inCommand);
    /// Frees the oldest command of the list for the level limit.
    void TrimOldestCommand();
    /// Counts a step that took a command on from the state it had.
    void CountStep(SInt16 inKind, SInt8 inStateBefore);
    OSStatus ExecuteCurrCommand();
    void FreeCommand(CDozaziruduEditCommand* inCommand);
    OSStatus InitCommand(CDozaziruduEditCommand* inCommand, SInt16 inCommandId, const AttrObjModifier* inModifier,
        TKeyDownParams* inKeyParams, TReplaceParams* inReplaceParams, Boolean* outNoMemory);
    /// The command whose action an undo or a redo names.
    const CDozaziruduEditCommand* KeyTarget(Boolean inUndo) const;
    /// Whether the undo or redo can be made, and the command whose action names it: none where the key keeps the
    /// undo-last action, as in single-level undo and while inline input is open.
    Boolean CanUndoStep(Boolean inUndo, const CDozaziruduEditCommand** outKeyCommand) const;
    void PerformKey(TKeyDownParams& ioParams, const EventRecord& inEvent);
    void ShowKeyResult(const TKeyDownParams& inParams, const EventRecord& inEvent);
    CDozaziruduIOSuite* MakeReadingSuite(OSType inType, const FSSpec& inSpec, CStream* inStream, Boolean inDataInMemory,
        KyDictionaryRef inOptions, OSStatus* outStatus);
    OSStatus ReadSuite(CDozaziruduIOSuite* inSuite, CStream* inStream, OSType inType, Boolean inSetSelection,
        KyDictionaryRef* oDocumentAttributes, const AttrObjModifier* inRange);
    /// Reads the suite (none, or a failed status: the status stays) as one replacement, frees it and the stream it
    /// does not own.
    OSStatus ReadAndRelease(CDozaziruduIOSuite* inSuite, CStream* inStream, OSType inType, OSStatus inStatus,
        Boolean inSetSelection, KyDictionaryRef* oDocumentAttributes, const AttrObjModifier* inRange);
    OSStatus ResolveFileType(const FSSpec& inSpec, SInt16 inFileRef, OSType* ioType) const;
    OSStatus InsertRun(CRunObject* inRun, const TCharOffsetRange& inRange, Boolean inSetSelection);
    OSStatus OpenURLFile(KyURLRef inURL, OSType* ioType, FSSpec* outSpec, SInt16* outFileRef, SInt32* outLength) const;
    /// Titles the window that the object draws into with the file's name.
    void ShowFileNameAsTitle(const FSSpec& inSpec);
    /// Saves into the file of the URL; a URL that names no file is reported with the whole text and the label given.
    OSStatus SaveToFileOfURL(
        KyURLRef inURL, OSType inFileType, KyDictionaryRef inOptions, const char* inNoFileText, const char* inLabel);
    void ConfirmInlineInput();
    /// After a save: the last command closed, no change left.
    void SavedNow();
    /// Every paragraph flush with the side the default line direction starts from.
    void SetWholeTextJustification();
    void TrackClick(const EventRecord& inEvent);
    /// Gives the engine the document port of the destination just stored, a window or a port, and sets up drawing,
    /// scroll bars and the caret there; a null destination takes all of it away.
    OSStatus BindToDocumentPort(WindowRef inOldWindow, const void* inDestination, Boolean inIntoWindow);
    /// The seven default groups, all on one target.
    static KyDictionaryRef MakeDefaultHandlerDictionary(EventTargetRef inTarget);
};

// Offsets of the range-taking calls.
/// Replaces the meta offsets by the selection's ends and by the end of the text.
void SwapMetaOffset(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd);
OSStatus AdjustOffsets(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd);
/// Refuses a start after the end and pins offsets beyond the text to its end.
OSStatus VerifyOffsets(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd);
/// Whether data of the type is text: 'TEXT' or 'utxt'.
bool IsTextDataType(RUVDataType inType);
/// Whether an embedded object of the run class is data of the type.
Boolean DataTypeMatchesRunClass(RUVDataType inDataType, OSType inClassID);
/// The layout style that the selection's text runs share (the caller disposes of it), and the instance of its font:
/// -1 when no text run was seen, -2 when they differ.
OSStatus ExtractContinuousUnicodeStyleInfo(
    RunaStyle* oContinuousStyle, SInt16* oContinuousInstance, CUnicodeDozazirudu* inEngine);

/// The setter of object control 'cbcb': installs the groups that the information names, or removes them.
OSStatus SetTalvinCallBackState(OpaqueRUVObject* inDocument, RUVTalvinEventInfo* inInfo);
/// An image of the type as one embedded run; its data go behind a picture file's header for 'PICT'.
OSStatus MakeImageRun(
    CDozazirudu* inEngine, RUVDataType inType, const void* inData, ByteCount inSize, CRunObject** outRun);
/// Starts the engine library once, before the first object.
OSStatus ReallyInitDozazirudu(Boolean iSystemC);
/// Starts the engine library ahead of its first object where the client has given its start-up options, so that what
/// they register is there to be asked about: an image on the clipboard is pastable only once the images' run is.
OSStatus StartForRecordedOptions();
/// Adds the prototypes that a system client's object asks for and the start did not register: the frame options'
/// bits 27 to 30 shifted down, whose values are the start's usage flags. Always noErr.
OSStatus SetupSystemInitialization(UInt32 iInitOptions);
/// Whether the engine library still waits for its start.
Boolean DozaziruduNeedsInitializing();
/// Replaces a range as one undoable change, or hands it to the inline layer while an input method composes.
OSStatus DoSetDataCommand(RUVObject inObject, RUVOffset inStart, RUVOffset inEnd, TReplaceParams* inParams);
/// Draws the changes of the display at once, whether or not the engine is visible.
OSStatus ReDrawObject(RUVObject iRUVObject, const CDisplayChanges& inChanges);
