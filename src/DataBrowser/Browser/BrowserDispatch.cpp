// The browser's data tags and messages: each request is offered to the current view first, and handled here only
// when the view declines it.
#include "DataBrowser/Browser/Browser.h"

#include "DataBrowser/Browser/BrowserRecords.h"
#include "DataBrowser/View/BrowserView.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Plexa/TextControls.h>
#include <Plexa/UserFocus.h>

#include <cstring>

namespace {

/// The general control tags that the browser answers beside its own.
enum : OSType {
    // SetDataSelf takes this tag but GetDataSelf has no case for it, so a request to read it gets
    // the view's status.
    kBrowserBackgroundTag = 'bkgd',
};

/// What a view part redraws after a change.
constexpr UInt16 kRedrawContent = 4;
// The three part values are separate bits, 4, 2 and 1, and the whole-view value has all sixteen
// bits set.
constexpr UInt16 kRedrawHScrollBar = 2;
constexpr UInt16 kRedrawVScrollBar = 1;
constexpr UInt16 kRedrawWholeView = 0xFFFF;

constexpr ControlPartCode kControlEntireControl = kControlNoPart;
constexpr ControlKind kDataBrowserKind { kControlKindSignatureOrvel, kControlKindDataBrowser };
constexpr OSType kCommandUndo = 'undo';
constexpr OSType kCommandRedo = 'redo';
constexpr OSType kCommandSelectAll = 'sall';
// The largest SInt16, used as the end of the selection so that the length of the text need not be
// looked up first.
constexpr SInt16 kSelectAllEnd = 32767;

/// The edit field's message for a cut, copy, paste or clear, or 0 for another command.
ControlDefProcMessage EditFieldMessage(DataBrowserEditCommand inCommand)
{
    // The browser's own commands and the general menu commands lead to the same four messages. The
    // messages are consecutive, so paste is the first one plus 2. EditCommand takes 0 to mean that
    // the command is not one of these.
    switch (inCommand) {
    case kBrowserEditCut:
    case kPxCommandCut: return kControlMsgFirstEditCommand;
    case kBrowserEditCopy:
    case kPxCommandCopy: return kControlMsgFirstEditCommand + 1;
    case kBrowserEditPaste:
    case kPxCommandPaste: return kControlMsgFirstEditCommand + 2;
    case kBrowserEditClear:
    case kPxCommandClear: return kControlMsgLastEditCommand;
    default: return 0;
    }
}

bool IsUndoOrRedo(DataBrowserEditCommand inCommand)
{
    return inCommand == kBrowserEditUndo || inCommand == kCommandUndo || inCommand == kCommandRedo;
}

bool IsSelectAll(DataBrowserEditCommand inCommand)
{
    return inCommand == kBrowserEditSelectAll || inCommand == kCommandSelectAll;
}

/// The messages whose parameter the browser reads: a 32-bit edit command, an item or container record, or a
/// container's ID.
bool ReadsParameter(SInt32 inMessage)
{
    // This relies on the message constants from the first to the last being consecutive. A message
    // with a parameter added outside that range would miss the null check in SendMessage.
    return inMessage >= kDataBrowserEnableEditCommandMsg && inMessage <= kDataBrowserCloseContainerMsg;
}

/// Whether a selection change of that operation may select items: an addition, an assignment or a toggle.
bool MaySelectItems(DataBrowserSetOption inOperation)
{
    // SetSelectedItems needs this to tell a request that could select everything from one that
    // only removes.
    return inOperation == kDataBrowserItemsAdd || inOperation == kDataBrowserItemsAssign
        || inOperation == kDataBrowserItemsToggle;
}

/// Appends the item to the handle of item IDs that the client data is.
void GatherItems(DataBrowserItemID inItem, DataBrowserItemState, void* ioItems)
{
    // The handle's size serves as the item count, so no separate counter is kept. With IDs of 4
    // bytes, a handle of 8 bytes holds 2 items; it grows to 12 and the new ID goes in at offset 8.
    const auto items = static_cast<Handle>(ioItems);
    const Size count = GetHandleSize(items) / static_cast<Size>(sizeof(BrowserItemID));
    const Size newSize = (count + 1) * static_cast<Size>(sizeof(BrowserItemID));
    // Growing may move the block, so the handle is dereferenced only afterwards, in the copy
    // below.
    SetHandleSize(items, newSize);
    // The size is read back to learn whether the growth worked. If it did not, this item is left
    // out, as writing it would run past the end of the block.
    if (!PX_CHECK_AS(
            GetHandleSize(items) == newSize, "GetHandleSize(items) == (Size)((numItems+1) * sizeof(BrowserItemID))"))
        return;
    std::memcpy(*items + count * static_cast<Size>(sizeof(BrowserItemID)), &inItem, sizeof(inItem));
}

template<typename Value>
constexpr bool SizeIs(Size inSize)
{
    // The size must match exactly, not merely suffice. The cast keeps the comparison between
    // signed values.
    return inSize == static_cast<Size>(sizeof(Value));
}

template<typename Value>
Value ValueIn(const char* inBuffer)
{
    // Copying the bytes avoids reading through a cast pointer, as a char buffer need not be
    // aligned for Value. The type must be trivially copyable.
    Value value {};
    std::memcpy(&value, inBuffer, sizeof(Value));
    return value;
}

template<typename Value>
void StoreIn(char* outBuffer, const Value& inValue)
{
    std::memcpy(outBuffer, &inValue, sizeof(Value));
}

/// Stores the size, when asked for, before the data.
template<typename Value>
OSStatus Answer(char* outBuffer, Size inSize, SInt32* outActualSize, const Value& inValue)
{
    // A wrong size leaves both the buffer and the actual size untouched. A Boolean asked for with
    // a size of 4, for example, gives paramErr and nothing else.
    if (!SizeIs<Value>(inSize))
        return paramErr;
    if (outActualSize != nullptr)
        *outActualSize = sizeof(Value);
    StoreIn(outBuffer, inValue);
    return noErr;
}

}

OSStatus TBrowser::SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer)
{
    if (inBuffer == nullptr)
        return paramErr;
    // The view style is taken before the test for a view, so it can be set while the browser has
    // none. Every other tag needs a view.
    if (inTag == kDataBrowserViewStyleTag)
        return ViewStyle(ValueIn<DataBrowserViewStyle>(inBuffer));
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    // Any status but noErr counts as the view declining. It is kept, because SetDataSelf returns
    // it for a tag that the browser does not know either.
    const OSStatus viewStatus = fBrowserView->SetData(inPart, inTag, inSize, inBuffer);
    if (viewStatus == noErr)
        return noErr;
    return SetDataSelf(inTag, inSize, inBuffer, viewStatus);
}

OSStatus TBrowser::SetDataSelf(OSType inTag, Size inSize, char* inBuffer, OSStatus inViewStatus)
{
    // The cases use fBrowserView without a test, so this must be called only once SetData has
    // found a view.
    switch (inTag) {
    case kDataBrowserTargetTag:
        return SizeIs<DataBrowserItemID>(inSize) ? Target(ValueIn<DataBrowserItemID>(inBuffer)) : paramErr;
    case kDataBrowserEditItemTag: {
        // The record holds pointers to the item and the property, not the values themselves, so
        // both pointers are checked before they are followed.
        const auto* pair = RecordAtStart<IDPropertyPairRec>(inSize, inBuffer);
        if (pair == nullptr || pair->p.arg1 == nullptr || pair->p.arg2 == nullptr)
            return paramErr;
        return fBrowserView->StartEditSession(*pair->p.arg1, *pair->p.arg2);
    }
    case kDataBrowserEditTextTag: {
        // The text belongs to the edit field, which is used only during an edit session.
        if (!EditingText())
            return kDataNotSupportedErr;
        // The reference is read from the caller's bytes only when they hold one.
        if (inSize < Size(sizeof(KyStringRef)))
            return paramErr;
        const auto text = ValueIn<KyStringRef>(inBuffer);
        if (text == nullptr)
            return paramErr;
        // The size and bytes go on to the edit field as the caller gave them; the copy above
        // serves only to rule out a null string.
        return PX_VERIFY_AS(
            SetControlData(fTextEditRef, kControlEntireControl, kControlEditTextKyStringTag, inSize, inBuffer),
            "result == 0 ");
    }
    case kDataBrowserActiveItemsTag: {
        if (!SizeIs<Boolean>(inSize))
            return paramErr;
        const OSStatus status = ActiveItems(ValueIn<Boolean>(inBuffer) != 0);
        // The content is redrawn whatever the status, and after the change, so that it shows the
        // new state.
        fBrowserView->SignalRedraw(kRedrawContent);
        return status;
    }
    case kDataBrowserSelectionFlagsTag:
        if (!SizeIs<DataBrowserSelectionFlags>(inSize))
            return paramErr;
        DataProxy().SelectionFlags = ValueIn<DataBrowserSelectionFlags>(inBuffer);
        return noErr;
    case kDataBrowserCallbacksTag:
        return SizeIs<DataBrowserCallbacks>(inSize) ? StdCallbacks(RecordIn<DataBrowserCallbacks>(inBuffer)) : paramErr;
    case kDataBrowserCustomCallbacksTag:
        return SizeIs<DataBrowserCustomCallbacks>(inSize)
            ? CustomCallbacks(RecordIn<DataBrowserCustomCallbacks>(inBuffer))
            : paramErr;
    case kDataBrowserItemStateTag: PX_CHECK_MESSAGE(false, "", "Read only property"); return kDataNotSupportedErr;
    case kDataBrowserSelectedItemsTag: {
        // Not const, since SetSelectedItems may lower the count in the record.
        auto* record = RecordAtStart<SetSelectedItemsRec>(inSize, inBuffer);
        return record != nullptr ? SetSelectedItems(*record) : paramErr;
    }
    case kDataBrowserSortOrderTag:
        return SizeIs<BrowserSortOrder>(inSize) ? SetSortOrder(ValueIn<BrowserSortOrder>(inBuffer)) : paramErr;
    case kDataBrowserSortPropertyTag:
        return SizeIs<BrowserPropertyID>(inSize) ? SetSortProperty(ValueIn<BrowserPropertyID>(inBuffer)) : paramErr;
    case kDataBrowserScrollBarInsetTag: {
        if (!SizeIs<Rect>(inSize))
            return paramErr;
        // The old inset is read before it is replaced, so that only the affected scroll bar is
        // redrawn. If only left goes from 0 to 10, the horizontal bar is signalled and the
        // vertical one is not.
        const Rect old = ScrollBarInset();
        const Rect inset = ValueIn<Rect>(inBuffer);
        ScrollBarInset(inset);
        if (inset.left != old.left || inset.right != old.right)
            fBrowserView->SignalRedraw(kRedrawHScrollBar);
        if (inset.top != old.top || inset.bottom != old.bottom)
            fBrowserView->SignalRedraw(kRedrawVScrollBar);
        return noErr;
    }
    case kControlDataBrowserIncludesFrameAndFocusTag: {
        if (!SizeIs<Boolean>(inSize))
            return paramErr;
        const OSStatus status = HasFrame(ValueIn<Boolean>(inBuffer) != 0);
        fBrowserView->SignalRedraw(kRedrawWholeView);
        return status;
    }
    case kBrowserBackgroundTag:
        return SizeIs<ThemeBrush>(inSize) ? BackgroundBrush(ValueIn<ThemeBrush>(inBuffer)) : paramErr;
    case kControlFontStyleTag:
        return SizeIs<ControlFontStyleRec>(inSize) ? FontStyle(RecordIn<ControlFontStyleRec>(inBuffer)) : paramErr;
    case kControlKeyFilterTag:
        return SizeIs<ControlKeyFilterUPP>(inSize) ? KeyFilter(ValueIn<ControlKeyFilterUPP>(inBuffer)) : paramErr;
    case kControlEditTextValidationProcTag:
        return SizeIs<ControlEditTextValidationUPP>(inSize)
            ? Validation(ValueIn<ControlEditTextValidationUPP>(inBuffer))
            : paramErr;
    case kControlSizeTag:
        if (!SizeIs<ControlSize>(inSize))
            return kDataSizeMismatchErr;
        // The order matters. The insets that depend on the scroll bars are taken off while the old
        // size still applies, and put back once the new size is set. Changing the size first would
        // take off a different amount than was added.
        fBrowserView->RemoveScrollBarBasedInsets();
        SetScrollBarSize(ValueIn<ControlSize>(inBuffer));
        fBrowserView->AddScrollBarBasedInsets();
        return noErr;
    // The browser does not know the tag either, so the caller gets the view's reason for declining
    // it.
    default: return inViewStatus;
    }
}

OSStatus TBrowser::SetSelectedItems(SetSelectedItemsRec& ioRecord)
{
    // An open edit session ends before the selection changes, and does so even when the request is
    // then refused below.
    fBrowserView->CancelEditSession(false);
    if (DataProxy().SelectionFlags.IsFlagOn(kBrowserSelectOnlyOne)) {
        // Only the first listed item is used. A count of 0 stays 0: raised to 1 it would have the model read an
        // item that the caller did not list.
        if (ioRecord.p.arg1 > 1)
            ioRecord.p.arg1 = 1;
        // Without a list the model selects or toggles every item, as select-all would, which this flag refuses;
        // a removal of them all is still carried out.
        if (ioRecord.p.arg2 == nullptr && MaySelectItems(ioRecord.p.arg3))
            return noErr;
        // The item that an addition or a toggle selects then takes the place of the one selected: the model does
        // that, once it knows that the client let the item be selected.
    }
    // Reached only when the request goes on to the model; the refused select-all above returns
    // without a redraw. For a single-item browser, a list of five items arrives here with a count
    // of 1.
    fBrowserView->SignalRedraw(kRedrawContent);
    return DataProxy().SetSelection(ioRecord.p.arg1, ioRecord.p.arg2, ioRecord.p.arg3);
}

OSStatus TBrowser::GetData(ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize)
{
    if (outBuffer == nullptr)
        return paramErr;
    // No tag is exempt here. Unlike in SetData, even the view style cannot be read without a view.
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    const OSStatus viewStatus = fBrowserView->GetData(inPart, inTag, inSize, outBuffer, outActualSize);
    if (viewStatus == noErr)
        return noErr;
    return GetDataSelf(inTag, inSize, outBuffer, outActualSize, viewStatus);
}

OSStatus TBrowser::GetDataSelf(
    OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize, OSStatus inViewStatus) const
{
    switch (inTag) {
    case kDataBrowserTargetTag: return Answer(outBuffer, inSize, outActualSize, Target());
    case kDataBrowserEditItemTag: {
        // For this tag the output buffer is read as input: it holds the two pointers through which
        // the answer is stored, and outActualSize is left alone.
        const auto* pair = RecordAtStart<IDPropertyPairRec>(inSize, outBuffer);
        if (pair == nullptr)
            return paramErr;
        // Without a session, each pointer is filled on its own, so a caller may ask for just one.
        // During a session CurrentEditSession fills both together, so it is called only when both
        // are there.
        if (!EditingText()) {
            if (pair->p.arg1 != nullptr)
                *pair->p.arg1 = kDataBrowserNoItem;
            if (pair->p.arg2 != nullptr)
                *pair->p.arg2 = kDataBrowserNoProperty;
        } else if (pair->p.arg1 != nullptr && pair->p.arg2 != nullptr) {
            fBrowserView->CurrentEditSession(*pair->p.arg1, *pair->p.arg2);
        }
        return noErr;
    }
    case kDataBrowserEditTextTag:
        if (!EditingText())
            return kDataNotSupportedErr;
        return PX_VERIFY_AS(GetControlData(fTextEditRef, kControlEntireControl, kControlEditTextKyStringTag, inSize,
                                outBuffer, reinterpret_cast<Size*>(outActualSize)),
            "result == 0 ");
    case kDataBrowserViewStyleTag: return Answer(outBuffer, inSize, outActualSize, ViewStyle());
    // The braces turn the bool into a Boolean, so that Answer checks and reports the size of the
    // type that SetDataSelf also expects for this tag.
    case kDataBrowserActiveItemsTag: return Answer(outBuffer, inSize, outActualSize, Boolean { ActiveItems() });
    case kDataBrowserSelectionFlagsTag: return Answer(outBuffer, inSize, outActualSize, DataProxy().SelectionFlags());
    case kDataBrowserCallbacksTag: return Answer(outBuffer, inSize, outActualSize, StdCallbacks());
    case kDataBrowserCustomCallbacksTag: return Answer(outBuffer, inSize, outActualSize, CustomCallbacks());
    case kDataBrowserItemStateTag: {
        // The record carries the item ID in and a pointer for the state out, so the buffer itself
        // is not overwritten.
        const auto* record = RecordAtStart<ItemStateRec>(inSize, outBuffer);
        if (record == nullptr || record->p.arg2 == nullptr)
            return paramErr;
        // The model returns either a state or an error code in the same type. The error is sorted
        // out first, so that it is never stored as if it were a set of state flags.
        const DataBrowserItemState state = DataProxy().ItemState(record->p.arg1);
        if (static_cast<OSStatus>(state) == errDataBrowserItemNotFound)
            return errDataBrowserItemNotFound;
        *record->p.arg2 = state;
        return noErr;
    }
    case kDataBrowserItemCountTag: {
        const auto* record = RecordAtStart<GetItemCountRec>(inSize, outBuffer);
        if (record == nullptr || record->p.arg4 == nullptr)
            return paramErr;
        // Only a container has items to count. For any other ID the caller's count is left
        // unchanged.
        if (!ItemIsContainer(record->p.arg1))
            return errDataBrowserPropertyNotSupported;
        *record->p.arg4 = NumItems(record->p.arg1, record->p.arg2, record->p.arg3 != 0);
        return noErr;
    }
    case kDataBrowserItemsTag: {
        // The items go into the handle named in the record, not into the buffer.
        const auto* record = RecordAtStart<GetItemsRec>(inSize, outBuffer);
        return record != nullptr ? GetItems(*record) : paramErr;
    }
    case kDataBrowserSortOrderTag: return Answer(outBuffer, inSize, outActualSize, GetSortOrder());
    case kDataBrowserSortPropertyTag: return Answer(outBuffer, inSize, outActualSize, GetSortProperty());
    case kDataBrowserScrollBarInsetTag: return Answer(outBuffer, inSize, outActualSize, ScrollBarInset());
    case kControlDataBrowserIncludesFrameAndFocusTag:
        return Answer(outBuffer, inSize, outActualSize, Boolean { HasFrame() });
    case kControlFontStyleTag: return Answer(outBuffer, inSize, outActualSize, FontStyle());
    case kControlKeyFilterTag: return Answer(outBuffer, inSize, outActualSize, KeyFilter());
    case kControlEditTextValidationProcTag: return Answer(outBuffer, inSize, outActualSize, Validation());
    case kControlSizeTag:
        // Unlike Answer, this reports the size before checking it, so a caller that passed the
        // wrong size learns the right one together with kDataSizeMismatchErr.
        if (outActualSize != nullptr)
            *outActualSize = sizeof(ControlSize);
        if (!SizeIs<ControlSize>(inSize))
            return kDataSizeMismatchErr;
        StoreIn(outBuffer, GetScrollBarSize());
        return noErr;
    case kControlKindTag: return Answer(outBuffer, inSize, outActualSize, kDataBrowserKind);
    default: return inViewStatus;
    }
}

OSStatus TBrowser::GetItems(const GetItemsRec& inRecord) const
{
    const Handle items = inRecord.p.arg3;
    // A missing or invalid handle is reported by the check, but the request still ends with noErr
    // and no items are gathered.
    if (!PX_CHECK_AS(items != nullptr, "handle != NULL")
        || !PX_CHECK_AS(IsHandleValid(items), "IsHandleValid((Handle)msg->arg3)"))
        return noErr;
    // GatherItems resizes the handle for each item, and a locked block cannot move to find room.
    // The lock is therefore lifted for the walk, and the saved state, with its other flags, is put
    // back afterwards.
    const SInt8 state = HGetState(items);
    const bool locked = (state & kHandleLockedMask) != 0;
    if (locked)
        HSetState(items, static_cast<SInt8>(state & ~kHandleLockedMask));
    // The handle is not emptied first, so the items found are added after whatever the caller
    // already had in it.
    ForEachItem(inRecord.p.arg1, inRecord.p.arg2, &GatherItems, items, inRecord.p.arg4 != 0);
    if (locked)
        HSetState(items, state);
    return noErr;
}

OSStatus TBrowser::SendMessage(SInt32 inMessage, void* ioParameters)
{
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    // The view sees each message first, even one with null parameters. Its status is kept for
    // messages that the browser does not handle.
    const OSStatus viewStatus = fBrowserView->SendMessage(inMessage, ioParameters);
    if (viewStatus == noErr)
        return noErr;
    // The cases below dereference the parameter at once, so null is turned away here. Messages
    // outside the range, such as those for the edit field, may pass null.
    if (ReadsParameter(inMessage))
        PX_REQUIRE(ioParameters != nullptr, nullptr, OSStatus(paramErr));
    const auto containerChecked = [this](BrowserItemID inContainer) { return ItemIsContainer(inContainer); };
    switch (inMessage) {
    case kDataBrowserEnableEditCommandMsg:
    case kDataBrowserExecuteEditCommandMsg:
        // The status returned may be a yes or no instead of an error; see EditCommand.
        return EditCommand(inMessage, *static_cast<const DataBrowserEditCommand*>(ioParameters));
    case kDataBrowserAddItemsMsg: {
        const auto& record = RecordIn<AddRemoveItemsRec>(ioParameters);
        // The container is checked before the edit session is cancelled, so a refused request does
        // not disturb the user's editing. Updating and removing follow the same order.
        if (!containerChecked(record.p.arg1))
            return errDataBrowserPropertyNotSupported;
        fBrowserView->CancelEditSession(false);
        // The sorter tells the model which property the caller's list is already sorted by.
        return DataProxy().AddItems(record.p.arg1, record.p.arg2, record.p.arg3, DataSorter(*this, record.p.arg4));
    }
    case kDataBrowserRevealItemMsg: {
        const auto& record = RecordIn<RevealItemsRec>(ioParameters);
        // The first field names the item to reveal, not a container, so there is no container
        // check.
        return fBrowserView->RevealItem(record.p.arg1, record.p.arg2, record.p.arg3);
    }
    case kDataBrowserUpdateItemsMsg: {
        const auto& record = RecordIn<UpdateItemsRec>(ioParameters);
        if (!containerChecked(record.container))
            return errDataBrowserPropertyNotSupported;
        fBrowserView->CancelEditSession(false);
        return DataProxy().UpdateItems(record.container, record.numItems, record.items,
            DataSorter(*this, record.preSortProperty), record.propertyToUpdate, record.sortIfNecessary != 0);
    }
    case kDataBrowserForEachItemMsg: {
        const auto& record = RecordIn<ForEachItemRec>(ioParameters);
        if (!containerChecked(record.p.arg1))
            return errDataBrowserPropertyNotSupported;
        // Walking the items does not end an edit session, unlike adding, updating or removing
        // them.
        ForEachItem(record.p.arg1, record.p.arg2, record.p.arg3, record.p.arg4, record.p.arg5 != 0);
        return noErr;
    }
    case kDataBrowserRemoveItemsMsg: {
        const auto& record = RecordIn<AddRemoveItemsRec>(ioParameters);
        if (!containerChecked(record.p.arg1))
            return errDataBrowserPropertyNotSupported;
        fBrowserView->CancelEditSession(false);
        return DataProxy().RemoveItems(record.p.arg1, record.p.arg2, record.p.arg3, DataSorter(*this, record.p.arg4));
    }
    case kDataBrowserOpenContainerMsg: {
        // This parameter is the container's ID itself, not a record. The same holds for closing.
        const auto container = *static_cast<const DataBrowserItemID*>(ioParameters);
        return containerChecked(container) ? Open(container) : errDataBrowserPropertyNotSupported;
    }
    case kDataBrowserSortContainerMsg: {
        const auto& record = RecordIn<SortContainerRec>(ioParameters);
        return containerChecked(record.p.arg1) ? SortItems(record.p.arg1, record.p.arg2 != 0)
                                               : errDataBrowserPropertyNotSupported;
    }
    case kDataBrowserCloseContainerMsg: {
        const auto container = *static_cast<const DataBrowserItemID*>(ioParameters);
        return containerChecked(container) ? Close(container) : errDataBrowserPropertyNotSupported;
    }
    default:
        // The edit field's own messages can also be sent to the browser directly, and go on with
        // their parameter unchanged.
        if (inMessage >= kControlMsgFirstEditCommand && inMessage <= kControlMsgLastEditCommand)
            return ForwardToEditText(static_cast<ControlDefProcMessage>(inMessage), ioParameters);
        return viewStatus;
    }
}

OSStatus TBrowser::ForwardToEditText(ControlDefProcMessage inMessage, void* inParam) const
{
    // With no session there is no field to ask. The 0 then also serves as the answer "not enabled"
    // when EditCommand is asking about a cut, copy, paste or clear.
    if (!EditingText())
        return noErr;
    // The field's result is passed on as a status, so a nonzero result here may mean yes and not a
    // failure.
    return static_cast<OSStatus>(SendControlMessage(fTextEditRef, inMessage, inParam));
}

OSStatus TBrowser::EditCommand(SInt32 inMessage, DataBrowserEditCommand inCommand)
{
    // One method serves both messages: asking whether a command is possible, and carrying it out.
    // When asking, the status carries the answer, 1 for yes and 0 for no.
    const bool asking = inMessage == kDataBrowserEnableEditCommandMsg;
    // The field gets 1 as its parameter when it is only asked and 0 when it is to act. Asking
    // about paste, for example, sends the first edit message plus 2 with a parameter of 1.
    if (const ControlDefProcMessage message = EditFieldMessage(inCommand); message != 0)
        return ForwardToEditText(message, reinterpret_cast<void*>(static_cast<PxRefCon>(asking ? 1 : 0)));
    // Undo and redo are accepted but do nothing. When asked about, the same 0 says that they are
    // not enabled.
    if (IsUndoOrRedo(inCommand))
        return noErr;
    if (!IsSelectAll(inCommand)) {
        PX_CHECK_MESSAGE(false, "", "Unknown DataBrowser Edit command");
        return kMessageNotSupportedErr;
    }
    // During a session, select-all applies to the text being edited and leaves the selection of
    // items alone.
    if (EditingText()) {
        // The true becomes a status of 1, the yes that the asking caller expects.
        if (asking)
            return true;
        const ControlEditTextSelectionRec all { 0, kSelectAllEnd };
        return SetControlData(fTextEditRef, kControlEntireControl, kControlEditTextSelectionTag, sizeof(all), &all);
    }
    // Selecting every item needs active items and a browser that allows more than one selected
    // item.
    const bool possible = ActiveItems() && DataProxy().SelectionFlags.IsFlagOff(kBrowserSelectOnlyOne);
    if (asking)
        return possible;
    // When it is not possible, carrying out the command changes nothing and still returns noErr.
    if (possible) {
        DataProxy().SelectAll(kTurnOn);
        fBrowserView->SignalRedraw(kRedrawContent);
    }
    return noErr;
}
