// The questions the editor asks: which file to open or save as, in a sheet with a field for its path, and what to do
// with the changes of a window that closes, in the standard sheet; and the alert that says what failed.

#include "Editor.h"

#include <cctype>
#include <filesystem>
#include <memory>

namespace {

constexpr SInt16 kPromptWidth = 460;
constexpr SInt16 kPromptHeight = 120;
constexpr SInt16 kMargin = 20;
constexpr SInt16 kLabelHeight = 16;
constexpr SInt16 kFieldHeight = 18;
constexpr SInt16 kButtonWidth = 82;
constexpr SInt16 kButtonHeight = 20;
constexpr SInt16 kButtonGap = 12;

/// A path asked for: its window, its field, and what becomes of the answer.
struct PathQuestion {
    WindowRef window = nullptr;
    WindowRef parent = nullptr;
    PxViewRef field = nullptr;
    std::function<void(const std::string&)> answer;
    EventHandlerRef handler = nullptr;
};

void EndQuestion(PathQuestion* inQuestion)
{
    RemoveEventHandler(inQuestion->handler);
    if (inQuestion->parent != nullptr)
        HideSheetWindow(inQuestion->window);
    DisposeWindow(inQuestion->window);
    delete inQuestion;
}

OSStatus AnswerPath(EventHandlerCallRef, EventRef inEvent, void* inQuestion)
{
    auto* question = static_cast<PathQuestion*>(inQuestion);
    const UInt32 command = CommandOf(inEvent);
    if (command != kPxCommandOK && command != kPxCommandCancel)
        return eventNotHandledErr;
    const std::string path = command == kPxCommandOK ? FieldText(question->field) : std::string();
    const auto answer = std::move(question->answer);
    EndQuestion(question);
    if (!path.empty())
        answer(path);
    return noErr;
}

PxViewRef AddPromptButton(WindowRef inWindow, int inRight, KyStringRef inTitle, UInt32 inCommand)
{
    return AddButton(inWindow,
        Box(inRight - kButtonWidth, kPromptHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight), inTitle,
        inCommand);
}

/// The sheet (or, with no window to hang from, a small window) with the question, the path's field and its buttons.
WindowRef MakePathWindow(
    WindowRef inParent, const std::string& inQuestion, const std::string& inSuggestion, PxViewRef* outField)
{
    const WindowClass kind = inParent != nullptr ? kSheetWindowClass : kMovableModalWindowClass;
    const WindowRef window = NewPanel(kind, 0, Box(0, 0, kPromptWidth, kPromptHeight));
    if (window == nullptr)
        return nullptr;
    const int width = kPromptWidth - 2 * kMargin;
    AddLabel(window, Box(kMargin, kMargin, width, kLabelHeight), inQuestion);
    *outField = AddField(window, Box(kMargin + 3, kMargin + kLabelHeight + 10, width - 6, kFieldHeight), "");
    SetFieldText(*outField, inSuggestion);
    const int right = kPromptWidth - kMargin;
    SetWindowDefaultButton(window, AddPromptButton(window, right, KYSTR("OK"), kPxCommandOK));
    SetWindowCancelButton(
        window, AddPromptButton(window, right - kButtonWidth - kButtonGap, KYSTR("Cancel"), kPxCommandCancel));
    return window;
}

/// The standard sheets' buttons send their commands to the window they hang from, which hears them once.
struct SaveQuestion {
    std::function<void(SaveAnswer)> answer;
    EventHandlerRef handler = nullptr;
};

OSStatus AnswerSave(EventHandlerCallRef, EventRef inEvent, void* inQuestion)
{
    auto* question = static_cast<SaveQuestion*>(inQuestion);
    SaveAnswer answer = SaveAnswer::kCancel;
    switch (CommandOf(inEvent)) {
    case kPxCommandOK: answer = SaveAnswer::kSave; break;
    case kPxCommandOther: answer = SaveAnswer::kDontSave; break;
    case kPxCommandCancel: break;
    default: return eventNotHandledErr;
    }
    RemoveEventHandler(question->handler);
    const auto reply = std::move(question->answer);
    delete question;
    reply(answer);
    return noErr;
}

}

void AskForPath(WindowRef inParent, const std::string& inQuestion, const std::string& inSuggestion,
    const std::function<void(const std::string&)>& inAnswer)
{
    // A window shows one sheet at a time: while another hangs from it the question is not asked.
    if (inParent != nullptr && PxWindowIsDocumentModalTarget(inParent, nullptr)) {
        SysBeep(1);
        return;
    }
    auto question = std::make_unique<PathQuestion>();
    question->window = MakePathWindow(inParent, inQuestion, inSuggestion, &question->field);
    if (question->window == nullptr)
        return;
    question->parent = inParent;
    question->answer = inAnswer;
    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(
        GetWindowEventTarget(question->window), AnswerPath, 1, kCommands, question.get(), &question->handler);
    const WindowRef window = question->window;
    const PxViewRef field = question->field;
    if (inParent != nullptr && ShowSheetWindow(window, inParent) != noErr) {
        question->parent = nullptr;
        return EndQuestion(question.release());
    }
    question.release();
    if (inParent == nullptr) {
        RepositionWindow(window, nullptr, kWindowCenterOnMainScreen);
        ShowWindow(window);
    }
    SetKeyboardFocus(window, field, kControlFocusNextPart);
}

namespace {

/// The buttons of a standard sheet: the default one, and the Cancel and the other one where they are not null.
struct SheetButtons {
    KyStringRef defaultText;
    KyStringRef cancelText;
    KyStringRef otherText;
};

/// The letter that, with the command key, presses a question's other button, Don't Save.
constexpr UInt32 kOtherButtonLetter = 'd';

OSStatus PressOtherButton(EventHandlerCallRef, EventRef inEvent, void* inSheet)
{
    UInt32 character = 0, modifiers = 0;
    ControlRef other = nullptr;
    if (!TypedKeyOf(inEvent, &character, &modifiers) || (modifiers & cmdKey) == 0
        || UInt32(std::tolower(int(character))) != kOtherButtonLetter
        || GetDialogItemAsControl(static_cast<DialogRef>(inSheet), kStdAlertOtherButton, &other) != noErr)
        return eventNotHandledErr;
    PxViewSimulateClick(other, kViewPartButton, 0, nullptr);
    return noErr;
}

/// A standard sheet of the kind with the buttons given, whose answer the function hears.
void AskInSheet(WindowRef inWindow, AlertType inKind, const std::string& inMessage, const std::string& inExplanation,
    const SheetButtons& inButtons, const std::function<void(SaveAnswer)>& inAnswer)
{
    // A window shows one sheet at a time. While another hangs from it the question is not asked: the buttons of that
    // sheet, whose commands come to the same window, would answer it.
    if (PxWindowIsDocumentModalTarget(inWindow, nullptr)) {
        SysBeep(1);
        return inAnswer(SaveAnswer::kCancel);
    }
    AlertStdKyStringAlertParamRec params {};
    GetStandardAlertDefaultParams(&params, kStdKyStringAlertVersionOne);
    params.defaultText = inButtons.defaultText;
    params.cancelText = inButtons.cancelText;
    params.otherText = inButtons.otherText;
    params.defaultButton = kStdAlertOKButton;
    params.cancelButton = inButtons.cancelText != nullptr ? kStdAlertCancelButton : 0;
    // The other answer, Don't Save, closes the window: its sheet goes with it at once rather than sliding away first.
    params.flags = kStdAlertDoNotAnimateOnOther;
    DialogRef sheet = nullptr;
    const Text message(inMessage);
    const Text explanation(inExplanation);
    if (CreateStandardSheet(inKind, message.Get(), explanation.Get(), &params, GetWindowEventTarget(inWindow), &sheet)
        != noErr)
        return inAnswer(SaveAnswer::kCancel);
    auto* question = new SaveQuestion { inAnswer };
    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(GetWindowEventTarget(inWindow), AnswerSave, 1, kCommands, question, &question->handler);
    if (inButtons.otherText != nullptr) {
        static const EventTypeSpec kKeys[] = { { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent } };
        InstallEventHandler(GetWindowEventTarget(GetDialogWindow(sheet)), PressOtherButton, 1, kKeys, sheet, nullptr);
    }
    ShowSheetWindow(GetDialogWindow(sheet), inWindow);
}

}

void AskToSave(WindowRef inWindow, const std::string& inName, const std::function<void(SaveAnswer)>& inAnswer)
{
    AskInSheet(inWindow, kAlertCautionAlert,
        "Do you want to save the changes you made in the document “" + inName + "”?",
        "Your changes will be lost if you don’t save them.", { KYSTR("Save"), KYSTR("Cancel"), KYSTR("Don’t Save") },
        inAnswer);
}

void AskToReplace(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer)
{
    AskInSheet(inWindow, kAlertCautionAlert, "“" + inName + "” already exists. Do you want to replace it?",
        "A file with the same name already exists. Replacing it will overwrite its current contents.",
        { KYSTR("Replace"), KYSTR("Cancel"), nullptr },
        [inAnswer](SaveAnswer inChoice) { inAnswer(inChoice == SaveAnswer::kSave); });
}

void AskToRevert(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer)
{
    AskInSheet(inWindow, kAlertCautionAlert, "Do you want to revert to the saved version of “" + inName + "”?",
        "Your changes since it was last saved will be lost.", { KYSTR("Revert"), KYSTR("Cancel"), nullptr },
        [inAnswer](SaveAnswer inChoice) { inAnswer(inChoice == SaveAnswer::kSave); });
}

void AskToSaveOverChanges(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer)
{
    AskInSheet(inWindow, kAlertCautionAlert,
        "“" + inName + "” has been changed by another program. Do you want to save over it?",
        "Saving replaces what the other program wrote with this document.",
        { KYSTR("Save Anyway"), KYSTR("Cancel"), nullptr },
        [inAnswer](SaveAnswer inChoice) { inAnswer(inChoice == SaveAnswer::kSave); });
}

void AskToDropStyles(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer)
{
    AskInSheet(inWindow, kAlertCautionAlert, "Do you want to save “" + inName + "” as plain text?",
        "Plain text keeps only the characters: the fonts, sizes, styles, colours and pictures will be lost.",
        { KYSTR("Save as Plain Text"), KYSTR("Cancel"), nullptr },
        [inAnswer](SaveAnswer inChoice) { inAnswer(inChoice == SaveAnswer::kSave); });
}

void AskToSaveInUTF8(WindowRef inWindow, const std::string& inName, const std::string& inEncodingName,
    const std::function<void(bool)>& inAnswer)
{
    AskInSheet(inWindow, kAlertCautionAlert, "Do you want to save “" + inName + "” in UTF-8?",
        "Its text holds characters that " + inEncodingName
            + ", the encoding it was opened in, cannot hold. UTF-8 holds every character.",
        { KYSTR("Save in UTF-8"), KYSTR("Cancel"), nullptr },
        [inAnswer](SaveAnswer inChoice) { inAnswer(inChoice == SaveAnswer::kSave); });
}

void TellWherePrinted(
    WindowRef inWindow, const std::string& inFile, bool inNeverSaved, const std::function<void()>& inSeen)
{
    const std::filesystem::path file(inFile);
    const std::string folder = "“" + file.parent_path().string() + "”";
    AskInSheet(inWindow, kAlertNoteAlert, "The document was printed into “" + file.filename().string() + "”.",
        inNeverSaved
            ? "The document has never been saved, so its PDF file is in the folder that the editor started in, "
                + folder + "."
            : "The PDF file is in the folder " + folder + ".",
        { KYSTR("OK"), nullptr, nullptr }, [inSeen](SaveAnswer) { inSeen(); });
}

void Complain(const std::string& inWhat, const Outcome& inWhy)
{
    DialogRef alert = nullptr;
    const Text message(inWhat);
    const Text explanation(inWhy.reason
        + (inWhy.status != noErr ? " (The system answered with status " + std::to_string(inWhy.status) + ".)" : ""));
    if (CreateStandardAlert(kAlertStopAlert, message.Get(), explanation.Get(), nullptr, &alert) != noErr)
        return;
    DialogItemIndex item = 0;
    RunStandardAlert(alert, nullptr, &item);
}
