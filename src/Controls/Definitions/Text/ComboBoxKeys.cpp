// The combo box at the keyboard and around its list: what each key does before the field gets it, the completion a
// quarter of a second after the last typed key, the list's showing, placing, sizing and hiding, its reports, and the
// mouse wheel and clicks elsewhere in the window while the list is shown.

#include "Controls/Definitions/Text/ComboBox.h"

#include "Controls/Definitions/StandardControl.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"

#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

namespace {

// Tested by HandleNavigationCharCode, where it turns an arrow key from a one-row step into a page
// scroll.
constexpr UInt32 kCommandKeyModifier = 0x0100;
constexpr EventMouseWheelAxis kVerticalWheelAxis = 1;

// Registered on the target of the whole window, so that clicks outside the combo box's own bounds
// are reported to it too.
constexpr EventTypeSpec kComboBoxParentWindowEvents[] = {
    { kEventClassMouse, kEventMouseDown },
};

/// What a key does before the text field gets it.
enum class KeyRole {
    kNavigation,
    kConfirm,
    kDelete,
    kMotion,
    kEscape,
    kTyped
};

// The role settles both what HandleKeyboardEvent does before the field sees the key and whether
// completion is armed afterwards. Tab and the side arrows do nothing beforehand; they are kept
// apart from typed keys so that moving the caret does not start a completion.
KeyRole RoleOfKey(UInt32 inCharCode)
{
    switch (inCharCode) {
    case kHomeCharCode:
    case kEndCharCode:
    case kPageUpCharCode:
    case kPageDownCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode: return KeyRole::kNavigation;
    case kEnterCharCode:
    case kReturnCharCode: return KeyRole::kConfirm;
    case kBackspaceCharCode:
    case kDeleteCharCode: return KeyRole::kDelete;
    case kTabCharCode:
    case kLeftArrowCharCode:
    case kRightArrowCharCode: return KeyRole::kMotion;
    case kEscapeCharCode: return KeyRole::kEscape;
    default: return KeyRole::kTyped;
    }
}

}

// Keys.

OSStatus PxComboBox::HandleKeyboardEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    UInt32 charCode = 0;
    // A key whose character cannot be read is taken as a typed one.
    const KeyRole role = GetKeyboardEventKeyChar(inEvent, &charCode) == noErr ? RoleOfKey(charCode) : KeyRole::kTyped;
    switch (role) {
    case KeyRole::kNavigation: {
        const UInt32 modifiers = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
        const OSStatus status = HandleNavigationCharCode(charCode, modifiers);
        // eventNotHandledErr means that the list had no use for the key, which then goes on to the
        // text field. Any other status, a failure included, ends the handling here.
        if (status != eventNotHandledErr)
            return status;
        break;
    }
    case KeyRole::kConfirm: PX_VERIFY(ConfirmText()); break;
    // The text is about to change, so the highlighted row would no longer stand for it.
    case KeyRole::kDelete: PX_VERIFY(fList.ClearSelection()); break;
    case KeyRole::kEscape:
        // Escape is consumed when it closes a shown list; with the list hidden it passes on to the
        // next handler.
        if (IsListVisible())
            return HideList();
        break;
    case KeyRole::kMotion:
    case KeyRole::kTyped: break;
    }
    const OSStatus status = CallNextEventHandler(inCallRef, inEvent);
    // The next handler has run by now, so the timer later reads the text with this key in it. The
    // earlier match no longer describes that text, and each new key restarts the delay.
    if (role == KeyRole::kTyped) {
        fSelectionMatch = kSelectionMatchInvalid;
        SetTimerFireDelay(kComboBoxTimerDelay);
    } else {
        // Other keys cancel a pending completion. After "ap" has become "apple" with "ple"
        // selected, Backspace removes "ple"; a completion running then would put it straight back.
        SetTimerFireDelay(kEventDurationForever);
    }
    return status;
}

// Returns eventNotHandledErr for a key that should reach the text field instead, which the caller
// relies on.
OSStatus PxComboBox::HandleNavigationCharCode(UInt32 inCharCode, UInt32 inModifiers)
{
    switch (inCharCode) {
    case kHomeCharCode:
    case kEndCharCode:
    case kPageUpCharCode:
    case kPageDownCharCode: {
        // With the list hidden, these four keys belong to the text field.
        if (!IsListVisible())
            return eventNotHandledErr;
        return fList.ScrollList(ScrollBehaviorForKey(inCharCode));
    }
    case kUpArrowCharCode:
    case kDownArrowCharCode: break;
    default: PX_REPORT("Unexpected navigation character code", nullptr, noErr); return eventNotHandledErr;
    }
    const bool up = inCharCode == kUpArrowCharCode;
    const KyIndex count = GetItemCount();
    // An empty list is ruled out before DisplayList, because Show returns noErr without showing a
    // window when there are no strings.
    if (count == 0)
        return eventNotHandledErr;
    // The first arrow key just opens the list; the selection moves from the next one on.
    if (!IsListVisible())
        return DisplayList();
    if ((inModifiers & kCommandKeyModifier) != 0)
        return fList.ScrollList(up ? ListScrollBehavior::kPageUp : ListScrollBehavior::kPageDown);
    return fList.SelectNeighbour(up);
}

// A shown list is closed either way, but its selected string goes into the field only while the
// completion still matches the text. After further typing fSelectionMatch is invalid, and the
// typed text stands as it is.
OSStatus PxComboBox::ConfirmText()
{
    if (IsListVisible()) {
        const KyStringRef selected = fList.GetSelectionString();
        if (selected != nullptr && fSelectionMatch == kSelectionMatchValid)
            PX_VERIFY(ItemChosen(selected));
        else
            PX_VERIFY(HideList());
    }
    return SelectWholeText();
}

// Completion.

void PxComboBox::SetTimerFireDelay(EventTimerInterval inInterval)
{
    // The interval serves as a switch: kEventDurationForever disarms the timer, and any other
    // value arms it with kComboBoxTimerDelay.
    ArmCompletionTimer(fTimer, inInterval != kEventDurationForever, kComboBoxTimerDelay, PxComboBoxTimerProc, this);
}

void PxComboBox::PxComboBoxTimerProc(EventLoopTimerRef, void* inUserData)
{
    auto* const comboBox = static_cast<PxComboBox*>(inUserData);
    PX_REQUIRE(comboBox != nullptr, nullptr);
    comboBox->UpdateListSelectionToReflectTextField();
}

// Runs when the timer fires. It finds the first string that begins with the typed text, opens the
// list if asked to, and then clears, scrolls to or completes with that string, depending on the
// attributes.
void PxComboBox::UpdateListSelectionToReflectTextField()
{
    const auto text = Adopted(fEditableText.CopyKyString());
    // Invalidated before DisplayList is called below, which then clears a stale highlight instead
    // of revealing it again.
    fSelectionMatch = kSelectionMatchInvalid;
    if (IsNullOrEmpty(text) || GetItemCount() == 0)
        return;
    // Taken before the text is replaced, since it marks where the completed part begins.
    const UInt32 typedLength = UInt32(KyStringGetLength(text));
    // Opening comes before the reveals below: RevealItem does nothing until the browser exists,
    // and showing the list creates it.
    if (IsAttributeEnabled(kPxComboBoxAutoDisclosureAttribute) && !IsListVisible() && IsActive())
        PX_VERIFY(DisplayList());
    const KyStringRef match = fList.GetClosestFitString(text);
    if (match == nullptr) {
        // A null string makes RevealItem clear the selection.
        PX_VERIFY(fList.RevealItem(nullptr, false));
        return;
    }
    if (!IsAttributeEnabled(kPxComboBoxAutoCompletionAttribute)) {
        PX_VERIFY(fList.RevealItem(match, false));
        return;
    }
    PX_VERIFY(fList.RevealItem(match, true));
    // The whole text is replaced, not just extended, so the list's spelling wins: typing "AP" with
    // "apple" in the list leaves "apple". This follows the reveal, so the text and selection set
    // here stand whatever the browser reported meanwhile.
    PX_VERIFY(fEditableText.SetSelectionTextKyString(0, kTextEnd, match));
    // Selecting the tail lets the next typed key overwrite it. For "ap" completed to "apple" the
    // selection starts at 2 and covers "ple".
    PX_VERIFY(fEditableText.SetSelection(typedLength, kTextEnd));
    fSelectionMatch = kSelectionMatchValid;
}

// Showing, hiding and sizing the list.

OSStatus PxComboBox::DisplayList()
{
    // Placement below needs fListDimensions, which LayoutList brings up to date.
    if (fListRequiresLayout)
        PX_TRY(LayoutList(), "DisplayList_CantPrepLayout");
    Rect list {};
    Rect frame {};
    {
        // Drawing into another port could be left behind by the conversions, so the port is
        // restored when this block ends.
        const SavedPort saved(PortOrCurrent());
        Point topLeft {};
        ThemeData().GetListGlobalPosition(fListDimensions, &topLeft, &frame);
        PxPoint point { float(topLeft.h), float(topLeft.v) };
        ConvertPointToView(point, nullptr);
        Point global = ToSkPoint(point);
        PlexkitWindowToGlobalPoint(GetWindowRef(), &global);
        // The order is top, left, bottom, right.
        list = { global.v, global.h, SInt16(global.v + fListDimensions.v), SInt16(global.h + fListDimensions.h) };
        GDHandle device = nullptr;
        PlexkitGetGreatestAreaDevice(&list, &device);
        Rect available {};
        if (device != nullptr && GetAvailableWindowPositioningBounds(device, &available) == noErr) {
            // A list that would pass the bottom of the usable screen area moves above the field.
            // With a frame 22 high and a list 90 high it goes up by 112, clearing both heights.
            if (list.bottom > available.bottom)
                OffsetRect(&list, 0, SInt16(-(RectHeight(frame) + fListDimensions.v)));
            if (list.right > available.right)
                OffsetRect(&list, SInt16(available.right - list.right), 0);
        }
    }
    if (fSelectionMatch != kSelectionMatchValid)
        PX_VERIFY(fList.ClearSelection());
    PX_TRY(fList.Show({ list.top, list.left }), "DisplayList_CantShowComboBoxListWindow");
    HiliteControl(GetControlRef(), kComboBoxDisclosurePart);
    // One handler is enough however often the list is displayed; HideList removes it and clears
    // the reference.
    if (fListDisplayHandler == nullptr)
        InstallListDisplayHandler(GetWindowRef());
    return noErr;
}

void PxComboBox::InstallListDisplayHandler(WindowRef inWindow)
{
    PX_VERIFY(InstallEventHandler(GetWindowEventTarget(inWindow), PxComboBoxEventHandlerProc,
        std::size(kComboBoxParentWindowEvents), kComboBoxParentWindowEvents, this, &fListDisplayHandler));
}

OSStatus PxComboBox::HideList()
{
    OSStatus status = fList.Hide();
    // The button's own highlight goes, and nothing else: asked of a box that is inactive or disabled, as when the
    // list closes with the deactivation, a highlight of no part would make it active or enabled again.
    HilitePane(this, kControlNoPart);
    if (fListDisplayHandler != nullptr) {
        // The handler carries this object as its user data, and clearing the reference lets the
        // next DisplayList install it again.
        status = RemoveEventHandler(fListDisplayHandler);
        fListDisplayHandler = nullptr;
    }
    return status;
}

// Computes the list's size from its rows and applies it. The font goes first, because the row
// height read afterwards can depend on it.
OSStatus PxComboBox::LayoutList()
{
    PX_TRY(fList.SetFontStyle(fStyle), "LayoutList_CantSetListStyle");
    // Without automatic sizing and with the default row count, the present fListDimensions are
    // kept and merely applied.
    if (IsAttributeEnabled(kPxComboBoxAutoSizeListAttribute) || fNumItems != kComboBoxListDefaultNumItems) {
        UInt16 idealWidth = 0, rowHeight = 0;
        Rect inset {};
        PX_TRY(fList.GetDimensions(&idealWidth, &rowHeight, &inset), "LayoutList_CantGetListDimensions");
        const UInt16 width = std::max(idealWidth, ThemeData().GetIdealListPixelWidth(inset));
        // Short lists get no blank rows: 5 strings with fNumItems at 8 and rows 18 high give a
        // height of 90. The height is capped at INT16_MAX to fit the Point.
        const UInt32 rows = std::min<UInt32>(UInt32(GetItemCount()), fNumItems);
        fListDimensions = { SInt16(std::min<UInt32>(UInt32(rowHeight) * rows, UInt32(INT16_MAX))), SInt16(width) };
    }
    PX_TRY(fList.SetDimensions(UInt16(fListDimensions.h), UInt16(fListDimensions.v)), "LayoutList_CantSetDimensions");
    fListRequiresLayout = false;
    return noErr;
}

// The list's reports.

OSStatus PxComboBox::ItemSelected(KyStringRef inString, KyIndex inIndex)
{
    // Handlers of the event below find the field already showing the new string.
    PX_PROPAGATE(PutListStringInField(fEditableText, inString));
    constexpr EventTargetOptions kToEveryHandler = kEventTargetSendToAllHandlers;
    NewEvent event(kEventClassPxComboBox, kEventComboBoxListItemSelected);
    event.With(kEventParamDirectObject, typeControlRef, GetControlRef())
        .With(kEventParamComboBoxListSelectedItemIndex, typeKyIndex, inIndex);
    PX_REQUIRE(event.Status() == noErr, "CantCreateNotificationEvent", event.Status());
    // A notification that no handler takes is no failure.
    event.Send(GetEventTarget(), kToEveryHandler);
    return noErr;
}

// Ends a choice: the string fills the field, all of it is selected and the list closes. If the
// text cannot be set, the list stays open. A failure to hide is reported but not returned.
OSStatus PxComboBox::ItemChosen(KyStringRef inString)
{
    PX_TRY(fEditableText.SetSelectionTextKyString(0, kTextEnd, inString), "ItemChosen_CantSetSelection");
    const OSStatus status = SelectWholeText();
    PX_VERIFY(HideList());
    return status;
}

// The mouse while the list is shown.

OSStatus PxComboBox::HandleMouseWheelScrollEvent(EventRef inEvent)
{
    if (!IsListVisible())
        return noErr;
    const auto axis = GetParamOrZero<EventMouseWheelAxis>(inEvent, kEventParamMouseWheelAxis);
    SInt32 delta = 0;
    ReadParam(inEvent, kEventParamMouseWheelDelta, typeLongInteger, delta);
    if (axis != kVerticalWheelAxis || delta == 0)
        return noErr;
    UInt16 rowHeight = 0;
    PX_VERIFY(fList.GetDimensions(nullptr, &rowHeight, nullptr));
    // A positive delta scrolls towards the top: a delta of 2 with rows 18 high moves the position
    // by -36.
    PX_VERIFY(fList.ScrollList(-delta * SInt32(rowHeight), 0));
    return noErr;
}

OSStatus PxComboBox::HandleMouseDownWithVisibleList(EventRef inEvent)
{
    Point global {};
    ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, global);
    PlexkitGlobalToWindowPoint(GetWindowRef(), &global);
    PxPoint point { float(global.h), float(global.v) };
    ConvertPointFromView(point, nullptr);
    // Clicks inside the box leave the list to the box's own handling.
    if (!DwRectContainsPoint(GetBounds(), point))
        PX_VERIFY(HideList());
    // The click is never consumed, so whatever lies under the mouse still gets it, even when it
    // closed the list.
    return eventNotHandledErr;
}
