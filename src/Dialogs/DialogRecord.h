// The dialog record behind a DialogRef, its items, and what the dialog manager's files share about them.
#pragma once

#include <Plexa/Dialogs.h>

#include <memory>
#include <vector>

constexpr UInt32 kDebugDialogRefStart = 'DLGR';
constexpr UInt32 kDebugDialogRefEnd = 'dlgr';

/// The dialog features: the flags of NewFeaturesDialog and of 'dlgx' and 'alrx'.
enum : UInt32 {
    kDialogFeatureThemeSavvy = 0x01,
    kDialogFeatureItemsAreControls = 0x02,
    kDialogFeatureMovableModalHandling = 0x04,
    kDialogFeatureTabUsesRootFocusOrder = 0x20,
    kDialogFeatureCompositing = 0x40,
    kDialogFeatureRoundedCorners = 0x80,
};

/// The modal flags.
enum : UInt32 {
    kModalFlagStandardFilter = 0x04,
    kModalFlagTracksCursor = 0x08,
    kModalFlagCancelMarked = 0x10,
    kModalFlagDefaultMarked = 0x20,
    kModalFlagRunModally = 0x40,
    kModalFlagRunNotMovable = 0x80,
    kModalFlagsKept = 0xFF,
};

/// The kinds of item and the disabled bit of an item's type.
enum : UInt8 {
    kDialogItemUser = 0,
    kDialogItemHelp = 1,
    kDialogItemButton = 4,
    kDialogItemCheckBox = 5,
    kDialogItemRadioButton = 6,
    kDialogItemResourceControl = 7,
    kDialogItemStaticText = 8,
    kDialogItemEditText = 16,
    kDialogItemIcon = 32,
    kDialogItemPicture = 64,
    kDialogItemDisabled = 0x80,
    kDialogItemKindMask = 0x7F,
    kDialogItemControlBit = 0x04,
};

/// A hidden item's rectangle lies this far to the right; any item from the threshold on counts as hidden.
constexpr SInt16 kHiddenItemOffset = 16384;
constexpr SInt16 kHiddenItemThreshold = 8192;

/// One item as the dialog keeps it. The slot is pointer-wide: a handle, a view or a user-item procedure.
struct DialogItem {
    void* handle = nullptr;
    Rect rect {};
    UInt8 type = 0;
    std::vector<UInt8> data;

    UInt8 Kind() const { return type & kDialogItemKindMask; }
    bool IsDisabled() const { return (type & kDialogItemDisabled) != 0; }
    bool IsControlItem() const { return (type & kDialogItemControlBit) != 0 && Kind() < kDialogItemStaticText; }
    bool IsHidden() const { return rect.left >= kHiddenItemThreshold; }
    /// The slot's view, or null when the slot holds anything else.
    ControlRef View() const;
    Handle AsHandle() const { return static_cast<Handle>(handle); }
};

using DialogItemList = std::vector<DialogItem>;

struct CustomAlertIconRec {
    void* iconData;
    UInt32 iconType;
};

/// The dialog manager's record of one dialog. It never moves: its window and its reference carry its address.
class _DialogRec {
public:
    explicit _DialogRec(UInt32 inFeatures) { Initialize(inFeatures); }
    _DialogRec(const _DialogRec&) = delete;
    ~_DialogRec();

    void Initialize(UInt32 inFeatures);
    void Assert() const;
    void CreateDefaultItems();

    WindowRef GetWindow() const { return fWindow; }
    void SetWindow(WindowRef inWindow);
    GrafPtr GetPort() const { return fPort; }
    DialogItemList* GetItems() const { return fItems.get(); }
    void SetItems(std::unique_ptr<DialogItemList> inItems) { fItems = std::move(inItems); }
    TEHandle GetTEHandle() const { return fTEHandle; }
    void SetTEHandle(TEHandle inRecord) { fTEHandle = inRecord; }
    SInt16 GetEditField() const { return fEditField; }
    void SetEditField(SInt16 inIndex) { fEditField = inIndex; }
    SInt16 GetCancelItem() const { return fCancelItem; }
    void SetCancelItem(SInt16 inItem) { fCancelItem = inItem; }
    SInt16 GetDefaultItem() const { return fDefaultItem; }
    void SetDefaultItem(SInt16 inItem) { fDefaultItem = inItem; }
    UInt32 GetModalFlags() const { return fModalFlags; }
    void SetModalFlags(UInt32 inFlags) { fModalFlags = inFlags; }
    UInt32 GetFeatures() const { return fFeatures; }
    void SetFeatures(UInt32 inFeatures) { fFeatures = inFeatures; }
    Handle GetItemColorTable() const { return fItemColorTable; }
    void SetItemColorTable(Handle inTable) { fItemColorTable = inTable; }
    void DisposeItemColorTable();
    UInt16 GetModalEventMask() const { return fModalEventMask; }
    void SetModalEventMask(UInt16 inMask) { fModalEventMask = inMask; }
    void* GetCustomAlertIcon() const { return fIconRec.iconData; }
    UInt32 GetCustomAlertIconType() const { return fIconRec.iconType; }
    bool GetRunning() const { return fRunning; }
    void SetRunning(bool inRunning) { fRunning = inRunning; }
    bool GetTSMTEAware() const { return fTSMTEAware; }
    void SetTSMTEAware(bool inAware) { fTSMTEAware = inAware; }
    bool GetNavCompositing() const { return fNavCompositing; }
    void SetNavCompositing(bool inNavCompositing) { fNavCompositing = inNavCompositing; }
    bool GetItemsLocked() const { return fItemsLocked; }
    void SetItemsLocked(bool inLocked) { fItemsLocked = inLocked; }
    /// While held, the text field is not looked for: a call that moves or sizes every item of a list that holds no
    /// edit field holds it, since each item call would look through the whole list again and find nothing.
    bool& SetupHeld() { return fSetupHeld; }

    DialogRef GetDialogPtr() const;

    bool TestDialogAttribute(UInt32 inBits) const { return (fFeatures & inBits) != 0; }
    void SetDialogAttribute(UInt32 inBits) { fFeatures |= inBits; }
    bool IsDialogThemeSavvy() const { return TestDialogAttribute(kDialogFeatureThemeSavvy); }
    bool ItemsAreControls() const { return TestDialogAttribute(kDialogFeatureItemsAreControls); }
    bool IsMovableModal() const;

    /// The number of items; 0 without a list.
    SInt16 CountItems() const { return fItems != nullptr ? static_cast<SInt16>(fItems->size()) : 0; }
    /// The item at a 0-based index, or null.
    DialogItem* GetItemPtr(SInt16 inIndex) const;

private:
    UInt32 fDebugStart = 0;
    WindowRef fWindow = nullptr;
    GrafPtr fPort = nullptr;
    std::unique_ptr<DialogItemList> fItems;
    TEHandle fTEHandle = nullptr;
    SInt16 fEditField = -1;
    SInt16 fCancelItem = 0;
    SInt16 fDefaultItem = 0;
    UInt32 fModalFlags = 0;
    UInt32 fFeatures = 0;
    Handle fItemColorTable = nullptr;
    UInt16 fModalEventMask = 0;
    CustomAlertIconRec fIconRec {};
    bool fRunning = false;
    bool fTSMTEAware = false;
    bool fNavCompositing = false;
    bool fItemsLocked = false; ///< A locked list keeps its items in place: it cannot grow.
    bool fSetupHeld = false;
    UInt32 fDebugEnd = 0;
};

/// Makes a record and enters it among the live ones; null when it cannot be had.
_DialogRec* NewDialogRecord(UInt32 inFeatures);
/// Leaves the live records and frees the record.
void FreeDialogRecord(_DialogRec* inRecord);

void BindPrivateDialogRefToWindowRef(_DialogRec* inRecord, WindowRef inWindow);
_DialogRec* GetPrivateDialogRefFromWindowRef(WindowRef inWindow);
/// A reference that does not name a live record, a window among them, decodes to null.
_DialogRec* GetPrivateDialogRefFromPublicDialogRef(DialogRef inDialog);

bool IsDialog(WindowRef inWindow);
bool IsDialogKind(WindowRef inWindow);
WindowRef CurrentDialogWindow();
WindowRef ClaimEvent(const EventRecord& inEvent);
bool AppRequiresActivate();
bool IsSuspendResumeEvent(const EventRecord& inEvent);
EventRecord CreateActivateEvent(const EventRecord& inResumeEvent);
void SyncDefaultButton(_DialogRec* inDialog);

/// Items.
void ForEachDialogItem(
    _DialogRec* inDialog, bool (*inCallback)(_DialogRec*, SInt16, DialogItem&, PxRefCon), PxRefCon inRefCon);
DialogItem* GetItemPtrByHandle(_DialogRec* inDialog, const void* inHandle, SInt16* outIndex);
bool IsItemVisible(const DialogItem& inItem, bool inBig);
bool IsItemNoEnabled(_DialogRec* inDialog, SInt16 inIndex);
Rect GetAdjustedRect(_DialogRec* inDialog, SInt16 inIndex, const DialogItem& inItem);
bool FindItem(_DialogRec* inDialog, Point inPoint, SInt16* outIndex, DialogItem** outItem, ControlRef* outView);
constexpr PxRefCon kDisposeItemShortening = 'shor';
bool DisposeItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, PxRefCon inUserData);
/// Whether an icon item's handle holds a colour icon: it is not empty, not of a black-and-white icon's size, and not
/// an 'ICON' resource.
bool IsColorIconHandle(Handle inIcon);
void StandardSetup(_DialogRec* inDialog);
/// Item numbers are 16-bit, so a list holds no more items than this.
constexpr size_t kLargestItemCount = 32767;
/// Whether the dialog's list has room for that many more items.
bool HasRoomForItems(const _DialogRec* inDialog, size_t inAdded);
/// Reads a list in its resource form; null when the bytes do not hold one, or more items than a list may have.
std::unique_ptr<DialogItemList> ParseItemList(const void* inBytes, size_t inSize);
class BigEndianReader;
/// Moves a reader at an item of a list in its resource form to the next item: 14 bytes and the item's data, to an
/// even offset. The last item may lack its padding byte.
void DoAdvanceDITLPtr(BigEndianReader& ioReader);
/// Locks the item list and answers whether it was locked already. A walk that keeps an item across calls that may
/// run the application's code holds the lock, so that the list cannot grow and move its items meanwhile.
bool LockDITL(_DialogRec* inDialog);
/// Puts back the state that LockDITL answered; a dialog disposed of meanwhile is left alone.
void RestoreDITLState(DialogRef inDialog, bool inWasLocked);
/// The list's lock for as long as it lives.
class LockedDITL {
public:
    explicit LockedDITL(_DialogRec* inDialog)
        : fDialog(inDialog->GetDialogPtr())
        , fWasLocked(LockDITL(inDialog))
    {
    }
    LockedDITL(const LockedDITL&) = delete;
    ~LockedDITL() { RestoreDITLState(fDialog, fWasLocked); }

private:
    DialogRef fDialog;
    bool fWasLocked;
};
/// Keeps the list's first count items, when the dialog has a list. The list never grows this way.
void SetDITLCount(_DialogRec* inDialog, SInt16 inCount);
/// Moves a view with the pen hidden around it.
void MoveItemView(ControlRef inView, Point inTopLeft, bool inHidePen);

/// Item creation.
bool InitializeItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, PxRefCon inUserData);
void ApplyFontTable(_DialogRec* inDialog, Handle inTable, SInt16 inFirstIndex);
ControlFontStyleRec GetStaticTextInfo(_DialogRec* inDialog, SInt16 inIndex);
void EmbedItemView(_DialogRec* inDialog, ControlRef inView);
/// Draws an item's view at once, unless the window is composited and draws it itself.
void DrawItemViewNow(_DialogRec* inDialog, ControlRef inView);

/// Text items.
struct GrafPortInfo;
void SetUpTextField(_DialogRec* inDialog, bool inChangeField);
void SetUpField(_DialogRec* inDialog, UInt32 inSelection, SInt16 inIndex, DialogItem* inItem);
void ChangeField(_DialogRec* inDialog, UInt32 inSelection, SInt16 inIndex, DialogItem* inItem);
constexpr UInt32 kKeepSelection = 0xFFFFFFFE;
bool FindDialogForHandle(const void* inHandle, _DialogRec** outDialog, SInt16* outIndex);

/// Drawing.
void DrawDialogFrame(_DialogRec* inDialog);
bool DrawOrUpdateItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, RgnHandle inRegion);
void DrawEditTextFrame(_DialogRec* inDialog, const DialogItem& inItem);
void EraseDialogBackgroundRect(_DialogRec* inDialog, const Rect& inRect);
void ApplyDialogBrushes(_DialogRec* inDialog, const Rect& inRect, bool inForeground, bool inBackground);
void DrawFocusRing(_DialogRec* inDialog, const Rect& inItemRect, bool inShown);

/// The standard filter.
Boolean GetNextUserCancelEvent(EventRecord* outEvent);

/// Parameter text.
void ReplaceCitations(Handle ioText);

/// Disposal.
void CloseDialog(DialogRef inDialog);

/// Creation.
void NewDialogCommon(_DialogRec* inDialog, std::unique_ptr<DialogItemList> inItems);
