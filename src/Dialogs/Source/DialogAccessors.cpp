// The dialog record, its bindings to its window and its reference, the accessors and the small predicates.
#include "Dialogs/DialogRecord.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Runtime/RefTable.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Memory.h>
#include <Platform/SketchaPorts.h>

#include <Platform/Processes.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/DialogsPrivate.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <unordered_set>

namespace {

// Ties together the three faces of a dialog: the private record, the encoded reference given to
// callers, and the window. A record enters the live set when it is made and leaves it when it is
// freed, and both lookups, from a window and from a reference, answer only with records in that
// set. The public accessors go through these lookups and fall back to a fixed answer for a bad
// reference. The rest classifies windows and events for dialog handling and keeps the default item
// in step with its control.
constexpr WindowProperty<_DialogRec*> kDialogRecordProperty { 'dref' };
constexpr WindowProperty<UInt8> kAlwaysPostsUpdatesProperty { kWindowAlwaysPostsUpdatesTag };
constexpr UInt32 kAppRequiresActivateMode = 0x800;
constexpr SInt16 kActiveButtonHilite = 0;
constexpr SInt16 kInactiveButtonHilite = 255;

/// Every record that exists: a reference is only decoded to one of these.
std::unordered_set<const _DialogRec*>& LiveRecords()
{
    // Allocated once and never deleted, so the set can still be used while static objects are
    // being destroyed at exit.
    static auto* const sRecords = new std::unordered_set<const _DialogRec*>;
    return *sRecords;
}

/// The compatibility answer is asked once per process by each caller.
bool TakesWindowAsDialog(DialogRef inDialog, bool inSwitch)
{
    return inSwitch && IsValidWindowPtr(reinterpret_cast<WindowRef>(inDialog));
}

}

_DialogRec::~_DialogRec()
{
    fDebugStart = fDebugEnd = 0;
}

// Frees the item list but only clears the other handles, so it suits a record that does not yet
// own them. An edit field of -1 means none, since 0 is the first item.
void _DialogRec::Initialize(UInt32 inFeatures)
{
    fDebugStart = kDebugDialogRefStart;
    fDebugEnd = kDebugDialogRefEnd;
    fWindow = nullptr;
    fPort = nullptr;
    fItems.reset();
    fTEHandle = nullptr;
    fEditField = -1;
    fCancelItem = fDefaultItem = 0;
    fModalFlags = 0;
    fFeatures = inFeatures;
    fItemColorTable = nullptr;
    fModalEventMask = 0;
    fIconRec = {};
    fRunning = fTSMTEAware = fNavCompositing = false;
}

void _DialogRec::Assert() const
{
    PX_CHECK(fDebugStart == kDebugDialogRefStart);
    PX_CHECK(fDebugEnd == kDebugDialogRefEnd);
}

void _DialogRec::CreateDefaultItems()
{
    if (fItems == nullptr)
        fItems = std::make_unique<DialogItemList>();
}

// The port is cached with the window, so both must change together through this method; a null
// window clears both.
void _DialogRec::SetWindow(WindowRef inWindow)
{
    fWindow = inWindow;
    fPort = inWindow != nullptr ? GetWindowPort(inWindow) : nullptr;
}

void _DialogRec::DisposeItemColorTable()
{
    if (fItemColorTable != nullptr)
        DisposeHandle(fItemColorTable);
}

DialogRef _DialogRec::GetDialogPtr() const
{
    return RecodeRef<DialogRef>(this);
}

// Modal alone is not enough: the window must also have a title bar to be dragged by. If its
// features cannot be read, the answer is false.
bool _DialogRec::IsMovableModal() const
{
    UInt32 features = 0;
    if (GetWindowFeatures(fWindow, &features) != noErr)
        return false;
    return (features & kWindowIsModal) != 0 && (features & kWindowHasTitleBar) != 0;
}

// The index counts from 0 while dialog item numbers count from 1, so item 2 is index 1. A missing
// list or an index out of range gives null.
DialogItem* _DialogRec::GetItemPtr(SInt16 inIndex) const
{
    if (fItems == nullptr || inIndex < 0 || inIndex >= CountItems())
        return nullptr;
    return &(*fItems)[static_cast<size_t>(inIndex)];
}

_DialogRec* NewDialogRecord(UInt32 inFeatures)
{
    // Held by a unique_ptr until it is in the live set, so the record is freed if the insertion
    // throws. Failed allocation gives null rather than an exception.
    std::unique_ptr<_DialogRec> record(new (std::nothrow) _DialogRec(inFeatures));
    if (record != nullptr)
        LiveRecords().insert(record.get());
    return record.release();
}

void FreeDialogRecord(_DialogRec* inRecord)
{
    // Leaves the set before the memory goes, so a later lookup of this address fails instead of
    // returning a dead record.
    LiveRecords().erase(inRecord);
    delete inRecord;
}

// Links both ways: the property leads from window to record, and SetWindow stores the window and
// its port in the record.
void BindPrivateDialogRefToWindowRef(_DialogRec* inRecord, WindowRef inWindow)
{
    kDialogRecordProperty.Set(inWindow, inRecord);
    inRecord->SetWindow(inWindow);
}

_DialogRec* GetPrivateDialogRefFromWindowRef(WindowRef inWindow)
{
    if (inWindow == nullptr)
        return nullptr;
    const auto record = kDialogRecordProperty.Get(inWindow);
    // The stored pointer is compared with the live set before anyone follows it, so a property
    // that outlived its record reads as no dialog.
    return record && LiveRecords().contains(*record) ? *record : nullptr;
}

_DialogRec* GetPrivateDialogRefFromPublicDialogRef(DialogRef inDialog)
{
    // The decoded value may be garbage, so it is only looked up as an address and not dereferenced
    // here.
    auto* record = RecodeRef<_DialogRec*>(inDialog);
    return record != nullptr && LiveRecords().contains(record) ? record : nullptr;
}

OSStatus _CreatePrivateDialogRefAndBindToWindowRef(WindowRef inWindow, UInt32 inFeatures)
try {
    _DialogRec* privDialogRef = NewDialogRecord(inFeatures);
    PX_REQUIRE(privDialogRef != NULL, "CantCreateDialog", OSStatus { memFullErr });
    BindPrivateDialogRefToWindowRef(privDialogRef, inWindow);
    NewDialogCommon(privDialogRef, nullptr);
    // Makes an empty list only if the record has none at this point; an existing list is kept.
    privDialogRef->CreateDefaultItems();
    privDialogRef->SetNavCompositing(true);
    kAlwaysPostsUpdatesProperty.Set(inWindow, 1);
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

/// Checks a reference as every accessor does; null when it names no record.
_DialogRec* AccessorRecord(DialogRef inDialog, const char* inLabel)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "DialogIsValid(dialog)", inLabel))
        return nullptr;
    _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_CHECK(dRef != NULL, inLabel);
    return dRef;
}

}

WindowRef GetDialogWindow(DialogRef inDialog)
try {
    // When the switch is on, a caller may pass a window where a dialog is expected, and gets that
    // same window back.
    static const bool sWorkaround = ShouldApplySetPortDialogPortWorkaround();
    if (TakesWindowAsDialog(inDialog, sWorkaround))
        return reinterpret_cast<WindowRef>(inDialog);
    const _DialogRec* dialog = AccessorRecord(inDialog, "GetDialogWindow_BadDialog");
    return dialog != nullptr ? dialog->GetWindow() : nullptr;
}
PX_CATCH(nullptr)

TEHandle GetDialogTextEditHandle(DialogRef inDialog)
try {
    const _DialogRec* dialog = AccessorRecord(inDialog, "GetDialogTextEditHandle_BadDialog");
    return dialog != nullptr ? dialog->GetTEHandle() : nullptr;
}
PX_CATCH(nullptr)

DialogItemIndex GetDialogDefaultItem(DialogRef inDialog)
try {
    const _DialogRec* dialog = AccessorRecord(inDialog, "GetDialogDefaultItem_BadDialog");
    return dialog != nullptr ? dialog->GetDefaultItem() : DialogItemIndex { 0 };
}
PX_CATCH(DialogItemIndex {})

DialogItemIndex GetDialogCancelItem(DialogRef inDialog)
try {
    const _DialogRec* dialog = AccessorRecord(inDialog, "GetDialogCancelItem_BadDialog");
    // A bad reference gives -1 here, whereas GetDialogDefaultItem gives 0.
    return dialog != nullptr ? dialog->GetCancelItem() : DialogItemIndex { -1 };
}
PX_CATCH(DialogItemIndex {})

DialogItemIndex GetDialogKeyboardFocusItem(DialogRef inDialog)
try {
    const _DialogRec* dialog = AccessorRecord(inDialog, "GetDialogKeyboardFocusItem_BadDialog");
    if (dialog == nullptr)
        return -1;
    // Turns the zero-based edit field into an item number: field 2 gives 3, and -1, no field,
    // gives 0. A bad reference gave -1 above.
    return dialog->GetEditField() < 0 ? DialogItemIndex { 0 }
                                      : static_cast<DialogItemIndex>(dialog->GetEditField() + 1);
}
PX_CATCH(DialogItemIndex {})

CGrafPtr GetDialogPort(DialogRef inDialog)
try {
    const _DialogRec* dialog = AccessorRecord(inDialog, "GetDialogPort_BadDialog");
    return dialog != nullptr ? dialog->GetPort() : nullptr;
}
PX_CATCH(nullptr)

void SetPortDialogPort(DialogRef inDialog)
try {
    static const bool sWorkaround = ShouldApplySetPortDialogPortWorkaround();
    if (TakesWindowAsDialog(inDialog, sWorkaround)) {
        SetPortWindowPort(reinterpret_cast<WindowRef>(inDialog));
        return;
    }
    if (const _DialogRec* dialog = AccessorRecord(inDialog, "SetPortDialogPort_BadDialog"))
        SetPort(dialog->GetPort());
}
PX_CATCH()

DialogRef GetDialogFromWindow(WindowRef inWindow)
try {
    PX_REQUIRE_AS(inWindow != nullptr, "WindowPtrIsValid(window)", "GetDialogFromWindow_BadWindow", DialogRef {});
    const _DialogRec* dRef = GetPrivateDialogRefFromWindowRef(inWindow);
    PX_REQUIRE(dRef != NULL, "GetDialogFromWindow_WindowNotADialog", DialogRef {});
    return dRef->GetDialogPtr();
}
PX_CATCH(nullptr)

OSStatus __GetDialogFlags(DialogRef inDialog, UInt32* outFlags)
try {
    PX_REQUIRE_AS(inDialog != nullptr, "dialog != nil", "GetDialogFlags_nilDialogPtr", OSStatus { paramErr });
    PX_REQUIRE_AS(outFlags != nullptr, "flags != nil", "GetDialogFlags_nilFlagsPtr", OSStatus { paramErr });
    const _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dRef != NULL, "GetDialogFlags_NotADialog", OSStatus { paramErr });
    *outFlags = dRef->GetModalFlags();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus __SetDialogFlags(DialogRef inDialog, UInt32 inFlags)
try {
    PX_REQUIRE_AS(inDialog != nullptr, "dialog != nil", "SetDialogFlags_nilDialogPtr", OSStatus { paramErr });
    _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dRef != NULL, "SetDialogFlags_BadDialog", OSStatus { paramErr });
    // Replaces the flags rather than adding to them. Bits outside kModalFlagsKept are dropped
    // without an error, so __GetDialogFlags may return fewer than were set.
    dRef->SetModalFlags(inFlags & kModalFlagsKept);
    return noErr;
}
PX_CATCH(memFullErr)

bool IsDialog(WindowRef inWindow)
{
    return GetPrivateDialogRefFromWindowRef(inWindow) != nullptr;
}

// Looks only at the window's kind, so true does not promise a record; IsDialog tests for that.
bool IsDialogKind(WindowRef inWindow)
{
    return GetWindowKind(inWindow) == kDialogWindowKind;
}

WindowRef CurrentDialogWindow()
{
    const WindowRef active = ActiveNonFloatingWindow();
    return active != nullptr ? active : FrontNonFloatingWindow();
}

WindowRef ClaimEvent(const EventRecord& inEvent)
{
    // Update and activate events carry their window in the message. Other events name none and go
    // to the current dialog window.
    if (inEvent.what == updateEvt || inEvent.what == activateEvt)
        return reinterpret_cast<WindowRef>(inEvent.message);
    return CurrentDialogWindow();
}

bool AppRequiresActivate()
{
    const ProcessSerialNumber current { 0, kCurrentProcess };
    // Zeroed so that the name and file pointers are null, which tells the call not to fill them;
    // the length must be set before the call.
    ProcessInfoRec info {};
    info.processInfoLength = sizeof(info);
    if (GetProcessInformation(&current, &info) != noErr)
        return false;
    return (info.processMode & kAppRequiresActivateMode) != 0;
}

bool IsSuspendResumeEvent(const EventRecord& inEvent)
{
    return inEvent.what == osEvt && static_cast<UInt8>(inEvent.message >> kOSMessageShift) == suspendResumeMessage;
}

EventRecord CreateActivateEvent(const EventRecord& inResumeEvent)
{
    EventRecord event = inResumeEvent;
    // Works because resumeFlag and activeFlag are both bit 0: a resume message of 0x01000001 sets
    // activeFlag, a suspend of 0x01000000 clears it. It must precede the new message, which
    // overwrites the bit.
    event.modifiers = static_cast<EventModifiers>((event.modifiers & ~activeFlag) | (event.message & resumeFlag));
    event.what = activateEvt;
    event.message = reinterpret_cast<uintptr_t>(CurrentDialogWindow());
    return event;
}

// The control decides and the item follows. An item that is not a control, or has no handle, is
// left alone.
void SyncDefaultButton(_DialogRec* inDialog)
{
    const DialogRef dialog = inDialog->GetDialogPtr();
    DialogItemType type = 0;
    Handle item = nullptr;
    GetDialogItem(dialog, inDialog->GetDefaultItem(), &type, &item, nullptr);
    if ((type & kDialogItemControlBit) == 0 || item == nullptr)
        return;
    const bool disabled = (type & kDialogItemDisabled) != 0;
    const SInt16 wanted = disabled ? kInactiveButtonHilite : kActiveButtonHilite;
    if (GetControlHilite(reinterpret_cast<ControlRef>(item)) == wanted)
        return;
    Rect box {};
    GetDialogItem(dialog, inDialog->GetDefaultItem(), &type, &item, &box);
    // The states differ here, so flipping the bit brings them together: an enabled button item of
    // type 4 whose control is at 255 becomes 132. The box was fetched again because SetDialogItem
    // writes it back along with the type.
    SetDialogItem(
        dialog, inDialog->GetDefaultItem(), static_cast<DialogItemType>(type ^ kDialogItemDisabled), item, &box);
}
