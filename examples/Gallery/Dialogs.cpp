// The page of dialogs: the four standard alerts, a standard sheet, a modal dialog made in code, one made from its
// resources and an alert from its template, and what was last chosen in any of them.

#include "Parts.h"

#include <string>

namespace {

constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
// The upper groups end at 156, and the answer starts 12 points below them, at 168.
constexpr int kUpperHeight = 156, kLowerTop = kUpperHeight + 12;
constexpr int kButtonWidth = 150, kButtonHeight = 20, kRowStep = 32;

/// An alert or sheet, and the titles of its buttons: a null default title takes the library's own, and a null
/// cancel or other title leaves that button out.
struct AlertSpec {
    // Also the key that FindAlert searches by, so each row needs a command of its own.
    UInt32 command;
    AlertType type;
    // Begins the sentence that reports the answer, as in "The stop alert: OK."
    const char* name;
    const char* error;
    const char* explanation;
    const char* okTitle;
    const char* cancelTitle;
    const char* otherTitle;
};

// The sheet has its row here too, so ShowSheet and TellSheetAnswer share its titles. The stop and
// note alerts name no buttons and get just the library's default one.
constexpr AlertSpec kAlerts[] = {
    { kShowStopAlert, kAlertStopAlert, "The stop alert", "The document “Letter” could not be opened.",
        "The disk that holds it is not available.", nullptr, nullptr, nullptr },
    { kShowNoteAlert, kAlertNoteAlert, "The note alert", "The copy is finished.", "42 items were copied to “Backups”.",
        nullptr, nullptr, nullptr },
    { kShowCautionAlert, kAlertCautionAlert, "The caution alert",
        "Do you want to save the changes you made in “Letter”?", "Your changes will be lost if you don't save them.",
        "Save", "Cancel", "Don't Save" },
    { kShowPlainAlert, kAlertPlainAlert, "The plain alert", "Search the whole disk?", "This may take a while.",
        "Search", "Cancel", nullptr },
    { kShowStandardSheet, kAlertCautionAlert, "The sheet", "“Letter” already exists. Do you want to replace it?",
        "Replacing it overwrites what it holds.", "Replace", "Cancel", nullptr },
};

// Returns null for a command that has no row, which is how ShowDialog tells that a command isn't
// meant for this page.
const AlertSpec* FindAlert(UInt32 inCommand)
{
    for (const AlertSpec& alert : kAlerts)
        if (alert.command == inCommand)
            return &alert;
    return nullptr;
}

/// Owns the button titles that a parameter record lends.
class AlertTitles {
public:
    // Makes the strings first and then lends them to the record, so the object has to stay alive
    // for as long as the record is in use.
    explicit AlertTitles(const AlertSpec& inAlert)
        : fOK(inAlert.okTitle)
        , fCancel(inAlert.cancelTitle)
        , fOther(inAlert.otherTitle)
    {
        // Fills the whole record with defaults, so it has to come before the lines below or it
        // would undo them.
        GetStandardAlertDefaultParams(&fParams, kStdKyStringAlertVersionOne);
        fParams.movable = true;
        // With no title of its own, the alert keeps the default text that the call above has set.
        if (fOK.string != nullptr)
            fParams.defaultText = fOK.string;
        fParams.cancelText = fCancel.string;
        fParams.otherText = fOther.string;
        // Names the button that Escape stands for. An alert without a cancel title, such as the
        // stop alert, gets 0, meaning none.
        fParams.cancelButton = fCancel.string != nullptr ? kStdAlertCancelButton : 0;
    }

    // The pointer is into this object and is good only while the object lives.
    const AlertStdKyStringAlertParamRec* Params() const { return &fParams; }

private:
    /// A string of UTF-8 text, or null.
    struct Title {
        explicit Title(const char* inText)
            : string(inText != nullptr ? KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8) : nullptr)
        {
        }
        // A copy would release the same string a second time, so copying is ruled out.
        Title(const Title&) = delete;
        ~Title()
        {
            if (string != nullptr)
                KyRelease(string);
        }
        KyStringRef string;
    };

    Title fOK, fCancel, fOther;
    AlertStdKyStringAlertParamRec fParams {};
};

/// The title of the button that answered: the library names the default button when the alert does not.
std::string ButtonTitle(const AlertSpec& inAlert, DialogItemIndex inItem)
{
    // For the caution alert, the other button gives "Don't Save"; for the stop alert, which has no
    // titles, the OK button gives "OK".
    switch (inItem) {
    case kStdAlertOKButton: return inAlert.okTitle != nullptr ? inAlert.okTitle : "OK";
    case kStdAlertCancelButton: return inAlert.cancelTitle != nullptr ? inAlert.cancelTitle : "Cancel";
    case kStdAlertOtherButton: return inAlert.otherTitle != nullptr ? inAlert.otherTitle : "Other";
    }
    // Reached for an item number that is none of the three, such as 0.
    return "no button";
}

// The one place where an answer is written: each dialog on this page reports through it, and each
// sentence replaces the one before.
void Say(PxViewRef inAnswer, const std::string& inText)
{
    const Text text(inText.c_str());
    const KyStringRef string = text.Get();
    SetControlData(inAnswer, kControlNoPart, kControlStaticTextKyStringTag, sizeof(string), &string);
}

// Waits until the alert is answered, then tells the answer. If it can't be created or run, the
// last answer stays in place.
void RunAlert(const AlertSpec& inAlert, PxViewRef inAnswer)
{
    const AlertTitles titles(inAlert);
    DialogRef alert = nullptr;
    if (CreateStandardAlert(
            inAlert.type, Text(inAlert.error).Get(), Text(inAlert.explanation).Get(), titles.Params(), &alert)
        != noErr)
        return;
    DialogItemIndex hit = 0;
    if (RunStandardAlert(alert, nullptr, &hit) == noErr)
        Say(inAnswer, std::string(inAlert.name) + ": " + ButtonTitle(inAlert, hit) + ".");
}

/// The sheet's buttons send their commands to the answer, which tells them.
void ShowSheet(const AlertSpec& inAlert, WindowRef inParent, PxViewRef inAnswer)
{
    // A window takes one sheet at a time.
    if (PxWindowIsDocumentModalTarget(inParent, nullptr))
        return;
    // This goes out of scope while the sheet is still open, so the sheet has to take what it needs
    // of the titles as it is created.
    const AlertTitles titles(inAlert);
    DialogRef sheet = nullptr;
    // Naming the answer's event target here is what brings the sheet's button commands to
    // TellSheetAnswer. The call doesn't wait for the user, so there is no result to report yet.
    if (CreateStandardSheet(inAlert.type, Text(inAlert.error).Get(), Text(inAlert.explanation).Get(), titles.Params(),
            GetControlEventTarget(inAnswer), &sheet)
        == noErr)
        ShowSheetWindow(GetDialogWindow(sheet), inParent);
}

// Turns a sheet's command back into the button that sent it and reports its title: kPxCommandOK
// gives "The sheet: Replace." Any other command returns false and isn't claimed.
bool TellSheetAnswer(EventRef inEvent, PxViewRef inAnswer)
{
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    const struct {
        UInt32 command;
        DialogItemIndex item;
    } kButtons[] = { { kPxCommandOK, kStdAlertOKButton }, { kPxCommandCancel, kStdAlertCancelButton },
        { kPxCommandOther, kStdAlertOtherButton } };
    for (const auto& [buttonCommand, item] : kButtons) {
        if (command.commandID == buttonCommand) {
            // Used without a null test, so the row for kShowStandardSheet has to stay in kAlerts.
            const AlertSpec& sheet = *FindAlert(kShowStandardSheet);
            Say(inAnswer, std::string(sheet.name) + ": " + ButtonTitle(sheet, item) + ".");
            return true;
        }
    }
    return false;
}

// The modal dialog made in code: its items, in the order that numbers them.
enum OptionItem : DialogItemIndex {
    // Dialog items count from 1. The values have to follow the order of the items in
    // MakeOptionsDialog, or the code would read and set the wrong controls.
    kOptionOK = 1,
    kOptionCancel,
    kOptionCollate,
    kOptionBothSides,
    kOptionAllPages,
    kOptionCurrentPage,
};

// Finds the control behind an item. It works because the dialog is made with a control hierarchy;
// if there is no control, the result stays null.
ControlRef ItemView(DialogRef inDialog, DialogItemIndex inItem)
{
    ControlRef view = nullptr;
    GetDialogItemAsControl(inDialog, inItem, &view);
    return view;
}

bool IsOn(DialogRef inDialog, DialogItemIndex inItem)
{
    return GetControl32BitValue(ItemView(inDialog, inItem)) != 0;
}

// Builds the dialog with its starting choices, or returns null if the item list or the dialog
// can't be made. The caller disposes of it.
DialogRef MakeOptionsDialog()
{
    const TemplateItem items[] = {
        { kButtonItemKind, Box(236, 124, 70, 20), "OK" },
        { kButtonItemKind, Box(154, 124, 70, 20), "Cancel" },
        { kCheckBoxItemKind, Box(20, 16, 280, 18), "Collate the copies" },
        { kCheckBoxItemKind, Box(20, 40, 280, 18), "Print on both sides" },
        { kRadioButtonItemKind, Box(20, 78, 120, 18), "All pages" },
        { kRadioButtonItemKind, Box(150, 78, 150, 18), "The current page" },
    };
    const Handle list = ItemList(items).ToHandle();
    if (list == nullptr)
        return nullptr;
    constexpr Rect kBounds = Box(220, 180, 326, 160);
    // A counted string: the first byte, 7, is the number of letters in "Options" and has to change
    // with the title. A title that begins with A to F or a digit would run into the hex escape, so
    // the two would then have to be split into separate literals.
    constexpr unsigned char kTitle[] = "\x07Options";
    // The control hierarchy is what ItemView and IsOn depend on; the movable modal flag leaves
    // dragging the dialog to ModalDialog.
    constexpr UInt32 kFlags = kDialogFlagsUseThemeBackground | kDialogFlagsUseControlHierarchy
        | kDialogFlagsHandleMovableModal | kDialogFlagsUseThemeControls;
    const DialogRef dialog = NewFeaturesDialog(
        nullptr, &kBounds, kTitle, true, kMovableModalProcID, reinterpret_cast<WindowRef>(-1), false, 0, list, kFlags);
    if (dialog == nullptr)
        return nullptr;
    SetDialogDefaultItem(dialog, kOptionOK);
    SetDialogCancelItem(dialog, kOptionCancel);
    // The controls left alone start as off, so OK pressed at once reports "collated, on one side,
    // all pages."
    SetControl32BitValue(ItemView(dialog, kOptionCollate), 1);
    SetControl32BitValue(ItemView(dialog, kOptionAllPages), 1);
    return dialog;
}

// Reads the controls of the open dialog, so it has to be called before the dialog is disposed of.
// One radio button is enough to tell the pages, since RunOptionsDialog keeps exactly one of the
// pair on.
std::string OptionsChosen(DialogRef inDialog)
{
    std::string chosen = IsOn(inDialog, kOptionCollate) ? "collated" : "not collated";
    chosen += IsOn(inDialog, kOptionBothSides) ? ", on both sides" : ", on one side";
    return chosen + (IsOn(inDialog, kOptionAllPages) ? ", all pages." : ", the current page.");
}

/// The check boxes turn over and the radio buttons take turns until OK or Cancel.
void RunOptionsDialog(PxViewRef inAnswer)
{
    const DialogRef dialog = MakeOptionsDialog();
    if (dialog == nullptr)
        return;
    DialogItemIndex hit = 0;
    while (hit != kOptionOK && hit != kOptionCancel) {
        // Returns after each item that is hit, not only the buttons, so the loop handles the click
        // and then waits again.
        ModalDialog(nullptr, &hit);
        // The dialog reports the click but doesn't change the box, so the value is turned over
        // here: 1 becomes 0 and 0 becomes 1.
        if (hit == kOptionCollate || hit == kOptionBothSides)
            SetControl32BitValue(ItemView(dialog, hit), !IsOn(dialog, hit));
        if (hit == kOptionAllPages || hit == kOptionCurrentPage) {
            // Both buttons are set from the same hit, so one goes on as the other goes off.
            // Clicking the one that is already on changes nothing.
            SetControl32BitValue(ItemView(dialog, kOptionAllPages), hit == kOptionAllPages);
            SetControl32BitValue(ItemView(dialog, kOptionCurrentPage), hit == kOptionCurrentPage);
        }
    }
    // The choices are read before the dialog, and its controls with it, is disposed of below.
    Say(inAnswer, hit == kOptionOK ? "The modal dialog: OK, " + OptionsChosen(dialog) : "The modal dialog: Cancel.");
    DisposeDialog(dialog);
}

// The alert from its template: its items, and the stages, each of which shows it with OK as the default and beeps
// no more.
constexpr SInt16 kTemplateAlertID = 1282;
// Each of the four hex digits describes one stage, for the first to the fourth showing in a row.
// They are all alike, so a repeated alert behaves as the first did.
constexpr UInt16 kShowEveryTime = 0x4444;

enum TemplateAlertItem : DialogItemIndex {
    // As with the options, the numbers follow the order of the items below, from 1.
    kTemplateOK = 1,
    kTemplateCancel,
};

// Puts the item list and the alert template in place under one ID. It has to run before
// RunTemplateAlert, which knows them only by that ID.
void AddTemplateAlertResources()
{
    const TemplateItem items[] = {
        { kButtonItemKind, Box(276, 92, 70, 20), "OK" },
        { kButtonItemKind, Box(194, 92, 70, 20), "Cancel" },
        { kStaticTextItemKind, Box(72, 14, 274, 64),
            "This alert comes from its template and item list, as older applications keep them." },
    };
    ItemList(items).AddAs('DITL', kTemplateAlertID);
    Bytes alert;
    // The template's order is fixed: the bounds, the ID of its item list, then the stages.
    alert.Rectangle(Box(240, 200, 362, 126)).Word(kTemplateAlertID).Word(kShowEveryTime);
    alert.AddAs('ALRT', kTemplateAlertID);
}

void RunTemplateAlert(PxViewRef inAnswer)
{
    // Gives the number of the button that was hit. Any other result means that the alert didn't
    // appear, which the last sentence below reports.
    const DialogItemIndex hit = CautionAlert(kTemplateAlertID, nullptr);
    Say(inAnswer,
        hit == kTemplateOK           ? "The alert from its template: OK."
            : hit == kTemplateCancel ? "The alert from its template: Cancel."
                                     : "The alert from its template was not shown.");
}

// Adds one row: a button and a note beside it. Row 2, for example, starts 64 points below
// kFirstRow.
void AddChoice(PxViewRef inGroup, int inRow, const char* inTitle, UInt32 inCommand, const char* inNote)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddButton(inGroup, Box(kInset, top, kButtonWidth + 30, kButtonHeight), Text(inTitle).Get(), inCommand);
    // The button is 150 + 30 = 180 wide and the note starts 192 from the same edge, which leaves a
    // gap of 12. Its width then ends it kInset short of the group's right side.
    AddLabel(inGroup, Box(kInset + kButtonWidth + 42, top + 3, kHalfWidth - kButtonWidth - 42 - 2 * kInset, 16),
        Text(inNote).Get(), kThemeSmallSystemFont);
}

void FillAlerts(PxViewRef inPage)
{
    const PxViewRef group = Stretching(AddGroup(inPage, Box(0, 0, kHalfWidth, kUpperHeight), KYSTR("Standard alerts")));
    const struct {
        const char* title;
        UInt32 command;
    } kButtons[] = { { "Stop Alert…", kShowStopAlert }, { "Note Alert…", kShowNoteAlert },
        { "Caution Alert…", kShowCautionAlert }, { "Plain Alert…", kShowPlainAlert } };
    // Two equal columns share what is left of the group's width after both insets and the gap.
    constexpr int kGap = 12, kAlertWidth = (kHalfWidth - 2 * kInset - kGap) / 2, kColumnStep = kAlertWidth + kGap;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        // Fills the grid row by row: index 2, the caution alert, gets column 0 of row 1.
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        AddButton(group, Box(kInset + column * kColumnStep, kFirstRow + row * kRowStep, kAlertWidth, kButtonHeight),
            Text(kButtons[i].title).Get(), kButtons[i].command);
    }
    AddLabel(group, Box(kInset, kFirstRow + 2 * kRowStep + 8, kHalfWidth - 2 * kInset, 32),
        KYSTR("Each waits for an answer before the gallery goes on. Return chooses the default button, and Escape "
              "cancels."),
        kThemeSmallSystemFont);
}

// The buttons only carry commands; whoever receives one passes it to ShowDialog, which picks the
// dialog.
void FillDialogs(PxViewRef inPage)
{
    const PxViewRef group = Bound(
        AddGroup(inPage, Box(kRightHalf, 0, kHalfWidth, kUpperHeight), KYSTR("Sheets and dialogs")), kTop | kRight);
    AddChoice(group, 0, "Standard Sheet…", kShowStandardSheet, "On the main window");
    AddChoice(group, 1, "Modal Dialog…", kShowModalDialog, "Made in code");
    // This form's templates are added by FillClassicTextPage, so that page has to be filled before
    // the button can show it.
    AddChoice(group, 2, "Dialog from Resources…", kShowForm, "From its templates");
    AddChoice(group, 3, "Alert from Resources…", kShowTemplateAlert, "The classic caution");
}

// Makes the label that the dialogs report to. It does two jobs: it shows the sentence, and its
// event target receives the sheet's commands.
void FillAnswer(PxViewRef inPage)
{
    const PxViewRef group = Bound(
        AddGroup(inPage, Box(0, kLowerTop, kPageWidth, kPageHeight - kLowerTop), KYSTR("The last answer")), kAllEdges);
    const PxViewRef answer = Named(Stretching(AddLabel(group, Box(kInset, kFirstRow, kPageWidth - 2 * kInset, 40),
                                       KYSTR("Nothing has been asked yet."), kThemeEmphasizedSystemFont)),
        kAnswerView);
    // Without this listener a sheet would close with its answer untold, since ShowSheet has long
    // returned by then.
    Listen<PxViewRef, TellSheetAnswer>(
        GetControlEventTarget(answer), { kEventClassCommand, kEventCommandProcess }, answer);
}

}

// The template is added along with the page, so it is there before its button can be pressed.
void FillDialogsPage(PxViewRef inPage)
{
    AddTemplateAlertResources();
    FillAlerts(inPage);
    FillDialogs(inPage);
    FillAnswer(inPage);
}

// Shows the dialog that belongs to a command and reports to inAnswer. True means that the command
// is one of this page's, even if its dialog couldn't be shown; false leaves it to others. Each
// dialog but the sheet is finished when this returns.
bool ShowDialog(UInt32 inCommand, WindowRef inParent, PxViewRef inAnswer)
{
    if (inCommand == kShowModalDialog) {
        RunOptionsDialog(inAnswer);
        return true;
    }
    if (inCommand == kShowTemplateAlert) {
        RunTemplateAlert(inAnswer);
        return true;
    }
    if (inCommand == kShowForm) {
        // ShowForm returns its sentence instead of writing it, so it is passed on to the answer
        // here.
        Say(inAnswer, ShowForm());
        return true;
    }
    const AlertSpec* alert = FindAlert(inCommand);
    if (alert == nullptr)
        return false;
    // The sheet is in the same table as the alerts but needs a parent window and doesn't wait, so
    // it has to be told apart before RunAlert.
    if (inCommand == kShowStandardSheet)
        ShowSheet(*alert, inParent, inAnswer);
    else
        RunAlert(*alert, inAnswer);
    return true;
}
