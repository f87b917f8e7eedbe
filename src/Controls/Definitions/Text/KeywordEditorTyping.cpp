// The keyword editor at the keyboard: keys that move between atoms and delete them, Return that turns the typed text
// into an atom, and the completion list that a pause in typing fills from the application's answer.

#include "Controls/Definitions/Text/KeywordEditor.h"

#include "Controls/Definitions/StandardControl.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>

namespace {

// Seconds, the unit of EventTimerInterval. ArmCompletionTimer gets this delay whatever finite
// delay the caller of SetTimerFireDelay names.
constexpr EventTimerInterval kKeyboardEventTimerDelay = 0.25;
constexpr SInt16 kListOffsetFromTextField = 1;
constexpr UInt32 kCommandKeyModifier = 0x0100;
// The hilite that the editor wears while its list is up: DisplayList sets it once the list has
// been shown, and HideList puts kControlNoPart back.
constexpr ControlPartCode kListShownHilite = 28;

/// What a key is to the editor before the text object gets it.
enum class KeyRole {
    // Goes to HandleNavigationCharCode, which may still decline the key and leave it to the text.
    kNavigation,
    kConfirm,
    kEscape,
    // Tab goes straight to the next handler like a typed key, but it disarms the completion timer
    // instead of arming it.
    kTab,
    kTyped
};

// Backspace counts as navigation because it can delete an atom. While the entry holds text,
// HandleNavigateTextField declines it and the next handler edits the text instead.
KeyRole RoleOfKey(UInt32 inCharCode)
{
    switch (inCharCode) {
    case kHomeCharCode:
    case kEndCharCode:
    case kPageUpCharCode:
    case kPageDownCharCode:
    case kBackspaceCharCode:
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode: return KeyRole::kNavigation;
    case kEnterCharCode:
    case kReturnCharCode: return KeyRole::kConfirm;
    case kEscapeCharCode: return KeyRole::kEscape;
    case kTabCharCode: return KeyRole::kTab;
    default: return KeyRole::kTyped;
    }
}

/// Sends one of the editor's questions to its target and reads the answer, or null.
template<typename Answer>
Answer Ask(NewEvent& ioEvent, EventTargetRef inTarget, EventParamName inAnswer, EventParamType inType,
    const char* inMissingLabel)
{
    // Each failure is reported under its own label and gives an empty answer, so a caller need
    // only test for null. The event stays the caller's and the answer is not retained here, which
    // is why CreateSearchResultsForPrefix retains its array before its own event goes out of
    // scope.
    PX_REQUIRE(ioEvent.Status() == noErr, "CantCreateEvent", Answer {});
    const OSStatus sent = SendEventToEventTarget(ioEvent.Get(), inTarget);
    PX_REQUIRE(sent == noErr, "NothingReturned", Answer {});
    Answer answer {};
    PX_REQUIRE(ReadParam(ioEvent.Get(), inAnswer, inType, answer) == noErr, inMissingLabel, Answer {});
    return answer;
}

}

// Events.

OSStatus PxKeywordEditor::ClassEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    auto* const editor = static_cast<PxKeywordEditor*>(inUserData);
    PX_REQUIRE(editor != nullptr, nullptr, OSStatus { eventNotHandledErr });
    switch (GetEventClass(inEvent)) {
    case kEventClassKeyboard: return editor->HandleKeyboardEvent(inCallRef, inEvent);
    case kEventClassTextInput: return editor->HandleTextInputEvent(inCallRef, inEvent);
    case kEventClassTextDataList: return editor->HandleTextDataListEvent(inEvent);
    }
    return eventNotHandledErr;
}

// The editor gets the first say on a key and the next handler gets what it declines. Any status
// other than eventNotHandledErr ends the event here, errors included, and the timer then stays as
// it was.
OSStatus PxKeywordEditor::HandleKeyboardEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    UInt32 charCode = 0;
    PX_VERIFY(GetKeyboardEventKeyChar(inEvent, &charCode));
    const KeyRole role = RoleOfKey(charCode);
    OSStatus status = eventNotHandledErr;
    switch (role) {
    case KeyRole::kNavigation: {
        UInt32 modifiers = 0;
        PX_VERIFY(ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers));
        status = HandleNavigationCharCode(charCode, modifiers);
        break;
    }
    case KeyRole::kConfirm: status = ConfirmText(); break;
    case KeyRole::kEscape:
        // Escape belongs to the editor only while the list is up; otherwise it travels on like any
        // other key.
        if (fList.IsVisible())
            status = HideList();
        break;
    case KeyRole::kTab:
    case KeyRole::kTyped: break;
    }
    if (status != eventNotHandledErr)
        return status;
    status = CallNextEventHandler(inCallRef, inEvent);
    // This comes after the next handler, so the pause is counted from the changed text. Keys of
    // the other roles disarm the timer: after a Backspace in the text, completion would otherwise
    // put the deleted ending back.
    SetTimerFireDelay(role == KeyRole::kTyped ? kKeyboardEventTimerDelay : kEventDurationForever);
    return status;
}

// Home, End and the paging keys only scroll a visible list. Up and Down move the list's selection
// while it shows; with the list hidden, HandleNavigateTextField has no case for them and they
// reach the text.
OSStatus PxKeywordEditor::HandleNavigationCharCode(UInt32 inCharCode, UInt32 inModifiers)
{
    switch (inCharCode) {
    case kHomeCharCode:
    case kEndCharCode:
    case kPageUpCharCode:
    case kPageDownCharCode: {
        if (!fList.IsVisible())
            return eventNotHandledErr;
        return fList.ScrollList(ScrollBehaviorForKey(inCharCode));
    }
    case kBackspaceCharCode:
    case kLeftArrowCharCode:
    case kRightArrowCharCode: return HandleNavigateTextField(inCharCode, inModifiers);
    case kUpArrowCharCode:
    case kDownArrowCharCode: break;
    default: PX_REPORT("Unexpected navigation character code", nullptr, noErr); return eventNotHandledErr;
    }
    if (!fList.IsVisible())
        return HandleNavigateTextField(inCharCode, inModifiers);
    const bool up = inCharCode == kUpArrowCharCode;
    // With Command held, the vertical arrows page through the list instead of moving its selection
    // by one.
    if ((inModifiers & kCommandKeyModifier) != 0)
        return fList.ScrollList(up ? ListScrollBehavior::kPageUp : ListScrollBehavior::kPageDown);
    return fList.SelectNeighbour(up);
}

// Collapses the selection to a single place as well as moving it. There is no range check here, so
// callers test the limits first. They pass multiples of kPlacesPerAtom, which keeps a gap a gap
// and an atom an atom.
void PxKeywordEditor::MoveLocation(SInt32 inPlaces)
{
    fSelection.length = 0;
    fSelection.location += inPlaces;
}

OSStatus PxKeywordEditor::HandleNavigateTextField(UInt32 inCharCode, UInt32)
{
    // With characters in the focused entry, arrows and Backspace belong to the text. The editor
    // moves between atoms or deletes them only when the entry is empty or an atom is selected.
    const bool busy = IsTextFocused() && fUnicodeText.GetCharacterCount() > 0;
    if (busy)
        return eventNotHandledErr;
    const SInt32 location = SInt32(fSelection.location);
    switch (inCharCode) {
    case kBackspaceCharCode: {
        // From a gap this is the atom in front of it, and from an atom it is the atom itself:
        // place 4 gives (4 - 1) / 2 = 1, and place 3 gives (3 - 1) / 2 = 1 as well.
        const SInt32 left = (location - 1) / 2;
        if (location == 0 || location - 1 < 0 || left < 0 || left >= AtomCount())
            return eventNotHandledErr;
        const auto atom = static_cast<ControlRef>(const_cast<void*>(KyArrayGetValueAtIndex(GetAtomList(), left)));
        // Deleting a selected first atom leaves no place chosen: the next move picks one again.
        MoveLocation(-kPlacesPerAtom);
        // The location has already moved, so the release works with the new place. Deleting atom 1
        // from place 4 leaves place 2, the gap where that atom began.
        const OSStatus status = ReleaseAtomFromField(atom);
        if (fList.IsVisible())
            PX_VERIFY(fList.Hide());
        return status;
    }
    case kLeftArrowCharCode:
        if (location <= MinTextLocation())
            return eventNotHandledErr;
        MoveLocation(-kPlacesPerAtom);
        break;
    case kRightArrowCharCode:
        if (location + kPlacesPerAtom > MaxTextLocation())
            return eventNotHandledErr;
        MoveLocation(kPlacesPerAtom);
        break;
    default: return eventNotHandledErr;
    }
    AdjustTextField();
    Invalidate();
    // A move still answers eventNotHandledErr, so HandleKeyboardEvent goes on to the next handler
    // and disarms the timer. A successful deletion ends the event there instead.
    return eventNotHandledErr;
}

OSStatus PxKeywordEditor::HandleTextInputEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    if (!IsTextFocused())
        return eventNotHandledErr;
    // The next handler changes the text first, and only then can the atoms be laid out around its
    // new size. The layout runs whatever status came back.
    const OSStatus status = CallNextEventHandler(inCallRef, inEvent);
    Relayout();
    return status;
}

OSStatus PxKeywordEditor::HandleTextDataListEvent(EventRef inEvent)
{
    const KyStringRef selected = fList.GetSelectionString();
    switch (GetEventKind(inEvent)) {
    // Selecting an item only puts its string into the entry; choosing it turns the string into an
    // atom.
    case kEventTextDataListItemSelected: return ItemSelected(selected);
    case kEventTextDataListItemChosen: return ItemChosen(selected);
    }
    return eventNotHandledErr;
}

// Atoms from the typed text.

void PxKeywordEditor::ClearText()
{
    PX_VERIFY(fUnicodeText.SetSelectionTextKyString(0, kTextEnd, KYSTR("")));
}

// The word, its index and its presence in the list are all taken before anything is asked of the
// application. The answer is always noErr, so the key is used up even when no atom comes back.
OSStatus PxKeywordEditor::ConfirmText()
{
    // Halving a place gives the atom index to insert at: place 4, the gap in front of atom 2,
    // gives 2.
    const KyIndex index = fSelection.location / 2;
    const auto text = Adopted(fUnicodeText.CopyKyString());
    // The entry is emptied before the application is asked, so the word reaches its handler only
    // through the event.
    ClearText();
    bool fromList = false;
    if (fList.IsVisible()) {
        const KyArrayRef strings = fList.GetList();
        // A word typed in full counts as coming from the list too, provided that the list is
        // showing and holds an equal string.
        fromList = text != nullptr && KyArrayContainsValue(strings, { 0, KyArrayGetCount(strings) }, text.Get());
        PX_VERIFY(fList.Hide());
    }
    if (const ControlRef atom = CreateAtomWithSelection(text != nullptr ? text.Get() : KYSTR(""), fromList))
        PX_VERIFY(PlaceNewAtom(atom, index));
    return noErr;
}

ControlRef PxKeywordEditor::CreateAtomWithSelection(KyStringRef inString, bool inFromList)
{
    NewEvent event(kEventClassKeywordEditor, kEventKeywordEditorCreateAtom);
    event.With(kEventParamFieldContentsString, typeKyStringRef, inString)
        .With(kEventParamFromListSelection, typeBoolean, Boolean(inFromList));
    const ControlRef atom = Ask<ControlRef>(event, GetEventTarget(), kEventParamAtom, typeControlRef, "NoAtomReturned");
    // Only a view can stand in the field; any other answer is none.
    PX_REQUIRE(atom == nullptr || PxView::FindPxView(atom) != nullptr, "NoAtomReturned", ControlRef {});
    return atom;
}

OSStatus PxKeywordEditor::ItemChosen(KyStringRef inString)
{
    PX_REQUIRE(inString != nullptr, nullptr, OSStatus { paramErr });
    const KyIndex index = fSelection.location / 2;
    ClearText();
    // The atom is made before the list is hidden, because inString was read from the list. A null
    // atom is passed on as well, and PlaceNewAtom turns it into the insertion's status.
    const OSStatus status = PlaceNewAtom(CreateAtomWithSelection(inString, true), index);
    PX_VERIFY(HideList());
    return status;
}

// The text steps past the atom before the insertion, so that the forced layout already sees its
// new gap. With the text at place 4 and index 2, the atom takes place 5 and the text place 6.
OSStatus PxKeywordEditor::PlaceNewAtom(ControlRef inAtom, KyIndex inIndex)
{
    // Without an atom the insertion refuses it, and the location stays.
    if (inAtom == nullptr)
        return InsertAtomInField(inAtom, inIndex, true);
    MoveLocation(kPlacesPerAtom);
    // The handler handed the atom over; one that finds no place, for a status or for memory, is given up, and the
    // text keeps its gap.
    ScopeExit giveUp([&] {
        // Membership in the atom list decides, not the status: an atom that got in before a later
        // failure stays, and the location stays past it.
        if (KyArrayContainsValue(GetAtomList(), { 0, AtomCount() }, inAtom))
            return;
        MoveLocation(-kPlacesPerAtom);
        KyRelease(inAtom);
    });
    PX_PROPAGATE(InsertAtomInField(inAtom, inIndex, true));
    return noErr;
}

OSStatus PxKeywordEditor::ItemSelected(KyStringRef inString)
{
    PX_REQUIRE(inString != nullptr, nullptr, OSStatus { paramErr });
    OSStatus selected = noErr;
    PX_PROPAGATE(PutListStringInField(fUnicodeText, inString, &selected));
    return selected;
}

// The completion list.

KyArrayRef PxKeywordEditor::CreateSearchResultsForPrefix(KyStringRef inPrefix)
{
    NewEvent event(kEventClassKeywordEditor, kEventKeywordEditorSearch);
    event.With(kEventParamFieldContentsString, typeKyStringRef, inPrefix);
    const KyArrayRef results =
        Ask<KyArrayRef>(event, GetEventTarget(), kEventParamCandidates, typeKyArrayRef, "NoArrayReturned");
    // Only strings can be listed: an answer holding anything else is no answer.
    if (results == nullptr)
        return nullptr;
    const KyIndex count = KyArrayGetCount(results);
    for (KyIndex index = 0; index < count; ++index)
        PX_REQUIRE(KyGetTypeID(KyArrayGetValueAtIndex(results, index)) == KyStringGetTypeID(), "NoArrayReturned",
            KyArrayRef {});
    return static_cast<KyArrayRef>(KyRetain(results));
}

// The delay serves only as a switch: kEventDurationForever disarms the timer and any other value
// arms it.
void PxKeywordEditor::SetTimerFireDelay(EventTimerInterval inDelay)
{
    ArmCompletionTimer(fTimer, inDelay != kEventDurationForever, kKeyboardEventTimerDelay, ClassTimerProc, this);
}

void PxKeywordEditor::ClassTimerProc(EventLoopTimerRef, void* inUserData)
{
    auto* const editor = static_cast<PxKeywordEditor*>(inUserData);
    PX_REQUIRE(editor != nullptr, nullptr);
    editor->TimerProc();
}

// Asks the application for matches to the whole text, hands them to the list, shows the list if it
// has items, and then completes the text from it.
void PxKeywordEditor::TimerProc()
{
    const auto text = Adopted(fUnicodeText.CopySelectionTextToKyString(0, kTextEnd));
    PX_CHECK(text != nullptr);
    const auto results = Adopted(CreateSearchResultsForPrefix(text != nullptr ? text.Get() : KYSTR("")));
    PX_VERIFY(fList.SetList(results));
    // The editor may have been deactivated between the key and the timer, and an inactive one
    // opens no list.
    if (!fList.IsVisible() && fList.GetItemCount() > 0 && IsActive())
        PX_VERIFY(DisplayList());
    PX_VERIFY(UpdateListSelectionToReflectTextField());
}

OSStatus PxKeywordEditor::UpdateListSelectionToReflectTextField()
{
    const auto text = Adopted(fUnicodeText.CopySelectionTextToKyString(0, kTextEnd));
    PX_REQUIRE(text != nullptr, nullptr, OSStatus { noErr });
    if (fList.GetItemCount() == 0)
        return noErr;
    // Measured before the text is replaced, as it marks where the typed part ends. If "ap" was
    // typed and the best fit is "apple", the entry then holds "apple" with "ple" selected, so the
    // next typed character replaces the suggested ending.
    const UInt32 typedLength = UInt32(KyStringGetLength(text));
    if (const KyStringRef best = fList.GetClosestFitString(text)) {
        PX_VERIFY(fList.RevealItem(best, true));
        PX_VERIFY(fUnicodeText.SetSelectionTextKyString(0, kTextEnd, best));
        PX_VERIFY(fUnicodeText.SetSelection(typedLength, kTextEnd));
    }
    if (!fList.IsVisible() && fList.GetItemCount() > 0 && IsActive())
        PX_VERIFY(DisplayList());
    return noErr;
}

// Makes the list as wide as the editor's frame and tall enough for all its items: five rows of 16
// give a height of 80.
OSStatus PxKeywordEditor::LayoutList()
{
    const Rect frame = CalcFrameBounds();
    UInt16 rowHeight = 0;
    PX_PROPAGATE(fList.GetDimensions(nullptr, &rowHeight, nullptr));
    const UInt16 height = UInt16(UInt32(rowHeight) * UInt32(fList.GetItemCount()));
    return fList.SetDimensions(UInt16(RectWidth(frame)), height);
}

// The list hangs from the bottom left corner of the frame, one unit in and one down. The point
// goes from the view to the window's root view and from there to the screen; a frame with left 10
// and bottom 30 starts from (11, 31).
Point PxKeywordEditor::GetListGlobalPosition()
{
    const Rect frame = CalcFrameBounds();
    PxPoint point { float(frame.left + kListOffsetFromTextField), float(frame.bottom + kListOffsetFromTextField) };
    GrafPtr port = GetSkPort();
    if (port == nullptr)
        GetPort(&port);
    const SavedPort saved(port);
    ConvertPointToView(point, nullptr);
    Point global = ToSkPoint(point);
    PlexkitWindowToGlobalPoint(GetWindowRef(), &global);
    return global;
}

OSStatus PxKeywordEditor::DisplayList()
{
    PX_CHECK(!fList.IsVisible() && fList.GetItemCount() > 0);
    // The size is set before the list is shown, so that it does not appear with the dimensions of
    // its former items.
    PX_VERIFY(LayoutList());
    const OSStatus status = fList.Show(GetListGlobalPosition());
    if (status != noErr) {
        PX_REPORT("err == noErr", "DisplayList_CantShowComboBoxListWindow", status);
        return status;
    }
    HiliteControl(GetControlRef(), kListShownHilite);
    return noErr;
}

OSStatus PxKeywordEditor::HideList()
{
    PX_CHECK(fList.IsVisible());
    const OSStatus status = fList.Hide();
    // The hilite is cleared even if the list fails to hide; the caller gets the status of the
    // hiding.
    HilitePane(this, kControlNoPart);
    return status;
}
