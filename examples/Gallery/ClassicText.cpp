// The page of classic text: edit fields over classic edit records, a scrolling text box, a list box, and a dialog
// from its resources whose edit items are fields too.

#include "Parts.h"

#include <string>

namespace {

// The right column begins at kPageWidth - 332, which puts its right edge on the page's. The gap
// between the columns is whatever the page leaves over.
constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
// kFormID is shared by the form's dialog template, its item list and its extension; kCreditsID
// belongs to the scrolling text.
constexpr SInt16 kCreditsID = 1280, kFormID = 1281;
constexpr UInt32 kFormFlags = kDialogFlagsUseThemeBackground | kDialogFlagsUseControlHierarchy;
/// The form's buttons among its items: Return answers OK, Escape Cancel.
constexpr DialogItemIndex kFormOK = 1, kFormCancel = 8;
/// The form's edit items.
constexpr DialogItemIndex kFormName = 3, kFormCity = 5, kFormNote = 7;

// Classic text breaks its lines with a carriage return, so each pair leaves one empty line.
const char kCredits[] = "Classic text boxes show text from the application's resources.\r\r"
                        "Without a scroll bar the text waits a moment, then moves up a few pixels at a time.\r\r"
                        "At the end it waits again, and starts over from the top.\r\r"
                        "With a scroll bar the reader moves it.";

// Builds the resources that ShowForm later loads by ID. An item's number is its place in this
// array, counted from 1, so OK is 1, the three fields are 3, 5 and 7, and Cancel is 8. Moving an
// entry means changing the kForm constants too.
void AddFormResources()
{
    const TemplateItem items[] = { { kButtonItemKind, Box(230, 120, 70, 20), "OK" },
        { kStaticTextItemKind, Box(16, 16, 90, 16), "Name:" }, { kEditTextItemKind, Box(110, 16, 186, 16), "Ada" },
        { kStaticTextItemKind, Box(16, 48, 90, 16), "City:" }, { kEditTextItemKind, Box(110, 48, 186, 16), "London" },
        { kStaticTextItemKind, Box(16, 80, 90, 16), "Note:" },
        { kEditTextItemKind, Box(110, 80, 186, 16), "Tab moves" },
        { kButtonItemKind, Box(150, 120, 70, 20), "Cancel" } };
    ItemList(items).AddAs('DITL', kFormID);
    Bytes form;
    // The order is fixed by the template's format: bounds, window kind, then the visible and close
    // box flags, each followed by a filler byte.
    form.Rectangle(Box(200, 160, 320, 152)).Word(kMovableModalProcID).Byte(1).Byte(0).Byte(0).Byte(0);
    // The title is a counted string: one length byte and six letters make 7 bytes, and Even pads
    // them to 8 so that the word after it is aligned.
    form.Long(0).Word(kFormID).Counted("A form").Even().Word(0);
    form.AddAs('DLOG', kFormID);
    // The extension carries the feature flags under the template's ID. The control hierarchy flag
    // among them is what lets FieldText reach the form's items as controls.
    Bytes extension;
    extension.Word(0).Long(static_cast<SInt32>(kFormFlags));
    extension.AddAs('dlgx', kFormID);
}

// Lays out four rows 32 points apart, one for each way of setting up an edit field, with the
// button that opens the form below them.
void FillFields(PxViewRef inPage)
{
    const PxViewRef group = Stretching(AddGroup(inPage, Box(0, 0, kHalfWidth, 190), KYSTR("Edit fields")));
    constexpr int kFieldLeft = 100, kFieldWidth = kHalfWidth - kFieldLeft - kInset;
    constexpr int kLabelWidth = 80, kFieldHeight = 16, kRowStep = 32;
    AddLabel(group, Box(kInset, kFirstRow, kLabelWidth, kFieldHeight), KYSTR("Plain:"));
    Named(Add(group, Box(kFieldLeft, kFirstRow, kFieldWidth, kFieldHeight), CreateEditTextControl, KYSTR("Type here"),
              false, false, nullptr),
        kClassicFieldView);
    AddLabel(group, Box(kInset, kFirstRow + kRowStep, kLabelWidth, kFieldHeight), KYSTR("Password:"));
    // The first true makes this a password field, which hides what is typed.
    Add(group, Box(kFieldLeft, kFirstRow + kRowStep, kFieldWidth, kFieldHeight), CreateEditTextControl, KYSTR("hidden"),
        true, false, nullptr);
    ControlFontStyleRec tinted {};
    // Only the members named in the flags are used, so the font, size and text colour left at zero
    // here don't override the control's own.
    tinted.flags = kControlUseBackColorMask | kControlUseJustMask;
    tinted.backColor = { 0xF4F4, 0xF0F0, 0xFFFF };
    tinted.just = teFlushRight;
    AddLabel(group, Box(kInset, kFirstRow + 2 * kRowStep, kLabelWidth, kFieldHeight), KYSTR("Right:"));
    Add(group, Box(kFieldLeft, kFirstRow + 2 * kRowStep, kFieldWidth, kFieldHeight), CreateEditTextControl,
        KYSTR("1,234.50"), false, false, &tinted);
    const PxViewRef locked = Add(group, Box(kFieldLeft, kFirstRow + 3 * kRowStep, kFieldWidth, kFieldHeight),
        CreateEditTextControl, KYSTR("Locked, not typed into"), false, false, nullptr);
    // The lock isn't among the creation arguments, so it is set on the finished control.
    const Boolean isLocked = true;
    SetControlData(locked, kControlNoPart, kControlEditTextLockedTag, sizeof(isLocked), &isLocked);
    AddLabel(group, Box(kInset, kFirstRow + 3 * kRowStep, kLabelWidth, kFieldHeight), KYSTR("Locked:"));
    // Sends kShowForm, the same command as the "Dialog from Resources…" button on the dialogs
    // page.
    AddButton(group, Box(kFieldLeft, kFirstRow + 124, 150, 20), KYSTR("Show a Form…"), kShowForm);
}

void FillBoxes(PxViewRef inPage)
{
    // The text has to exist as a resource before the boxes are made, because they are given its ID
    // and not the text itself.
    Bytes().Raw(kCredits).AddAs('TEXT', kCreditsID);
    const PxViewRef group =
        Bound(AddGroup(inPage, Box(kRightHalf, 0, kHalfWidth, 190), KYSTR("Scrolling text")), kRight | kTop);
    constexpr int kWide = kHalfWidth - 2 * kInset;
    // This box doesn't move by itself, so its two delays are zero. The next one does: it waits 90
    // before it starts, then 3 between steps of 1.
    Add(group, Box(kInset, kFirstRow, kWide, 60), CreateScrollingTextBoxControl, kCreditsID, false, UInt32 { 0 },
        UInt32 { 0 }, UInt16 { 1 });
    Add(group, Box(kInset, kFirstRow + 76, kWide, 60), CreateScrollingTextBoxControl, kCreditsID, true, UInt32 { 90 },
        UInt32 { 3 }, UInt16 { 1 });
}

// Reads one of the form's fields as UTF-8. An item that isn't a control, or whose text can't be
// read, gives an empty string.
std::string FieldText(DialogRef inForm, DialogItemIndex inItem)
{
    ControlRef field = nullptr;
    KyStringRef text = nullptr;
    if (GetDialogItemAsControl(inForm, inItem, &field) != noErr
        || GetControlData(field, kControlNoPart, kControlEditTextKyStringTag, sizeof(text), &text, nullptr) != noErr)
        return {};
    // Converted while the string is still held; the release below ends this function's claim on
    // it.
    const std::string utf8 = Utf8Of(text);
    KyRelease(text);
    return utf8;
}

void FillList(PxViewRef inPage)
{
    const PxViewRef group =
        Bound(AddGroup(inPage, Box(0, 202, kPageWidth, kPageHeight - 202), KYSTR("A list box")), kAllEdges);
    constexpr SInt16 kRows = 24, kCellHeight = 16;
    // 24 rows in one column, each 16 high, in a box of 128: about eight show at a time, so there
    // is something to scroll.
    const PxViewRef box = Add(group, Box(kInset, kFirstRow, 260, 128), CreateListBoxControl, false, kRows, SInt16 { 1 },
        false, true, kCellHeight, SInt16 { 0 }, false, static_cast<const ListDefSpec*>(nullptr));
    if (box == nullptr)
        return;
    Named(box, kClassicListView);
    ListHandle list = nullptr;
    // The handle belongs to the list box, so it is used to fill the cells and not disposed of
    // here.
    GetControlData(box, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    static const char* const kNames[] = { "Amber", "Beryl", "Coral", "Dune", "Ember", "Fern", "Garnet", "Heather" };
    for (SInt16 row = 0; row < kRows; ++row) {
        // The names repeat every eight rows with a rising number: row 0 is "Amber 1", row 8 "Amber
        // 2" and row 23 "Heather 3". The divisor 8 has to match the number of names, or rows would
        // share a title.
        const std::string name = std::string(kNames[row % std::size(kNames)]) + " " + std::to_string(row / 8 + 1);
        // The text is passed with its length and needs no terminator. A cell gives its row before
        // its column.
        LSetCell(name.data(), static_cast<SInt16>(name.size()), Cell { row, 0 }, list);
    }
    AddLabel(group, Box(300, kFirstRow, 340, 60),
        KYSTR("Click a row, or give the list the focus and use the arrow keys, Home, End and the page keys."));
}

}

// Must have run before ShowForm is called, since it is what puts the form's templates in place.
void FillClassicTextPage(PxViewRef inPage)
{
    AddFormResources();
    FillFields(inPage);
    FillBoxes(inPage);
    FillList(inPage);
}

// Shows the form, waits for OK or Cancel, and returns a sentence that tells the outcome. Left
// unedited, OK gives "OK, Ada of London, “Tab moves”."
std::string ShowForm()
{
    // The -1 asks for the dialog in front of all other windows.
    const DialogRef form = GetNewDialog(kFormID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (form == nullptr)
        return "The dialog from its templates was not shown.";
    SetDialogDefaultItem(form, kFormOK);
    SetDialogCancelItem(form, kFormCancel);
    DialogItemIndex hit = 0;
    // ModalDialog also returns for other items, such as typing in a field, so the loop goes on
    // until one of the two buttons is hit.
    while (hit != kFormOK && hit != kFormCancel)
        ModalDialog(nullptr, &hit);
    // The fields are read here because their controls go away with the dialog below.
    const std::string answer = hit == kFormOK ? "The dialog from its templates: OK, " + FieldText(form, kFormName)
            + " of " + FieldText(form, kFormCity) + ", “" + FieldText(form, kFormNote) + "”."
                                              : "The dialog from its templates: Cancel.";
    DisposeDialog(form);
    return answer;
}
