// The spelling panel, made of the toolbox's own window, field, list box and buttons.

#include "SpellingPanel.h"

#include "Shared/ListBoxCells.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/Lists.h>
#include <Plexa/PushButton.h>
#include <Plexa/TextControls.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

#include <iterator>

namespace {

using PanelCells::ListOf;
using PanelCells::SetRows;
using PanelCells::StringOfUtf8;
using PanelCells::Utf8TextDefinition;

// The panel's place on the screen and the places of its parts in its window.
constexpr Rect kPanelBounds = { 96, 560, 316, 920 };
// Rect runs top, left, bottom, right, so the field is 240 wide and 22 high. The window is 360 by
// 220 inside, and the parts keep 12 from its edges.
constexpr Rect kFieldBounds = { 12, 12, 34, 252 };
// The height of 162 shows ten rows of kGuessRowHeight, which take 160.
constexpr Rect kGuessesBounds = { 46, 12, 208, 252 };
constexpr SInt16 kButtonLeft = 264;
constexpr SInt16 kButtonRight = 348;
constexpr SInt16 kButtonTop = 12;
constexpr SInt16 kButtonHeight = 20;
// Measured from top to top: with buttons 20 high it leaves gaps of 12.
constexpr SInt16 kButtonPitch = 32;
constexpr SInt16 kGuessRowHeight = 16;

constexpr EventTypeSpec kWindowEvents[] = { { kEventClassCommand, kEventCommandProcess },
    { kEventClassWindow, kEventWindowClose } };
// One event serves both a single and a double click; the part code tells them apart.
constexpr EventTypeSpec kListEvents[] = { { kEventClassControl, kEventControlHit } };

}

// The client is held by reference and not owned, so it must outlive the panel.
SpellingPanel::SpellingPanel(SpellingPanelClient& inClient)
    : fClient(inClient)
{
}

SpellingPanel::~SpellingPanel()
{
    // The field, list and buttons belong to the window and go with it, so they are not disposed of
    // one by one.
    if (fWindow != nullptr)
        DisposeWindow(fWindow);
    if (fWord != nullptr)
        KyRelease(fWord);
}

void SpellingPanel::Show()
{
    if (fWindow == nullptr)
        Make();
    // Tested again because Make can fail and leave no window; the next Show then tries once more.
    if (fWindow != nullptr)
        ShowWindow(fWindow);
}

void SpellingPanel::Hide()
{
    if (fWindow != nullptr)
        HideWindow(fWindow);
}

bool SpellingPanel::IsVisible() const
{
    return fWindow != nullptr && IsWindowVisible(fWindow);
}

// May be called before the window exists: the word and guesses are kept, and Make shows them
// later. A null word clears both without asking the client.
void SpellingPanel::ShowWord(KyStringRef inWord)
{
    if (fWord != nullptr)
        KyRelease(fWord);
    // The panel keeps its own copy, so the caller may release its string after the call.
    fWord = inWord != nullptr ? KyStringCreateCopy(nullptr, inWord) : nullptr;
    fGuesses = fWord != nullptr ? fClient.GuessesFor(fWord) : std::vector<std::string>();
    SetFieldWord(fWord);
    FillGuesses();
}

// Leaves fWord and fGuesses alone. After ShowWord("teh") and SetFieldWord("the"), Change passes on
// "the", while Ignore and Learn still pass on "teh".
void SpellingPanel::SetFieldWord(KyStringRef inWord)
{
    if (fField == nullptr)
        return;
    KyStringRef text = inWord != nullptr ? inWord : KYSTR("");
    // The control takes the string reference itself as its data, hence the size of the reference
    // and its address, not those of the text.
    SetControlData(fField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(text), &text);
    Draw1Control(fField);
}

void SpellingPanel::Make()
{
    if (CreateNewWindow(
            kUtilityWindowClass, kWindowCloseBoxAttribute | kWindowStandardHandlerAttribute, &kPanelBounds, &fWindow)
        != noErr)
        return;
    SetWindowTitleWithKyString(fWindow, KYSTR("Spelling"));
    CreateEditUnicodeTextControl(fWindow, &kFieldBounds, KYSTR(""), false, nullptr, &fField);
    // Starts with no rows and one column; FillGuesses brings the rows.
    CreateListBoxControl(fWindow, &kGuessesBounds, false, 0, 1, false, true, kGuessRowHeight, 0, false,
        Utf8TextDefinition(), &fGuessList);
    const std::pair<KyStringRef, UInt32> buttons[] = { { KYSTR("Change"), kChangeCommand },
        { KYSTR("Find Next"), kFindNextCommand }, { KYSTR("Ignore"), kIgnoreCommand },
        { KYSTR("Learn"), kLearnCommand } };
    for (size_t index = 0; index < std::size(buttons); ++index) {
        // For "Ignore", index 2, the top is 12 + 32 * 2 = 76 and the bottom 96.
        const auto top = static_cast<SInt16>(kButtonTop + kButtonPitch * static_cast<SInt16>(index));
        AddButton(Rect { top, kButtonLeft, static_cast<SInt16>(top + kButtonHeight), kButtonRight },
            buttons[index].first, buttons[index].second);
    }
    // Static, so that all panels share one UPP; the panel an event is meant for comes as the
    // handler's user data, which is why this is passed below.
    static const EventHandlerUPP windowHandler = NewEventHandlerUPP(WindowHandler);
    InstallEventHandler(
        GetWindowEventTarget(fWindow), windowHandler, std::size(kWindowEvents), kWindowEvents, this, nullptr);
    if (fGuessList != nullptr) {
        static const EventHandlerUPP listHandler = NewEventHandlerUPP(ListHandler);
        InstallEventHandler(
            GetControlEventTarget(fGuessList), listHandler, std::size(kListEvents), kListEvents, this, nullptr);
    }
    // Brings in what ShowWord stored while there was no window to show it.
    SetFieldWord(fWord);
    FillGuesses();
}

// The command ID is what turns a click into the command event that WindowHandler receives. The
// button is not remembered, since nothing addresses it later.
void SpellingPanel::AddButton(const Rect& inBounds, KyStringRef inTitle, UInt32 inCommand)
{
    ControlRef button = nullptr;
    if (CreatePushButtonControl(fWindow, &inBounds, inTitle, &button) == noErr)
        SetControlCommandID(button, inCommand);
}

OSStatus SpellingPanel::WindowHandler(EventHandlerCallRef /*inCallRef*/, EventRef inEvent, void* inPanel)
{
    auto* panel = static_cast<SpellingPanel*>(inPanel);
    if (GetEventClass(inEvent) == kEventClassWindow) {
        // Answering noErr keeps the standard handler from disposing of the window on a close,
        // which would leave fWindow pointing at nothing.
        panel->Hide();
        return noErr;
    }
    PxCommand command {};
    if (GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command)
        != noErr)
        return eventNotHandledErr;
    return panel->Perform(command.commandID);
}

OSStatus SpellingPanel::ListHandler(EventHandlerCallRef /*inCallRef*/, EventRef inEvent, void* inPanel)
{
    auto* panel = static_cast<SpellingPanel*>(inPanel);
    ControlPartCode part = kControlNoPart;
    // If the part cannot be read it stays kControlNoPart, and the hit counts as a single click.
    GetEventParameter(inEvent, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr, &part);
    // Must come before the change, because Perform reads the word back from the field.
    panel->TakeSelectedGuess();
    // A double-click on a guess is its change.
    if (part == kControlListBoxDoubleClickPart)
        panel->Perform(kChangeCommand);
    return eventNotHandledErr;
}

// Each case that copies a word leaves it in word, and the one release after the switch covers them
// all. Commands that are not the panel's return before anything is copied, so that other handlers
// can have them.
OSStatus SpellingPanel::Perform(UInt32 inCommand)
{
    KyStringRef word = nullptr;
    switch (inCommand) {
    case kChangeCommand:
        word = CopyFieldWord();
        // An empty field changes nothing, yet the command still counts as handled.
        if (word != nullptr && KyStringGetLength(word) > 0)
            fClient.Change(word);
        break;
    case kFindNextCommand: fClient.FindNext(); break;
    case kIgnoreCommand:
        word = CopyPanelWord();
        if (word != nullptr && KyStringGetLength(word) > 0)
            fClient.Ignore(word);
        break;
    case kLearnCommand:
        word = CopyPanelWord();
        if (word != nullptr && KyStringGetLength(word) > 0)
            fClient.Learn(word);
        break;
    default: return eventNotHandledErr;
    }
    if (word != nullptr)
        KyRelease(word);
    return noErr;
}

void SpellingPanel::FillGuesses()
{
    ListHandle list = fGuessList != nullptr ? ListOf(fGuessList) : nullptr;
    if (list == nullptr)
        return;
    // Drawing is off while the rows are replaced, so the list is drawn once, when it is complete.
    LSetDrawingMode(false, list);
    SetRows(list, fGuesses);
    LSetDrawingMode(true, list);
    Draw1Control(fGuessList);
}

void SpellingPanel::TakeSelectedGuess()
{
    // Reached only from ListHandler, which is installed only when the list exists.
    ListHandle list = ListOf(fGuessList);
    // LGetSelect searches from this cell on and moves it to the first selected one. Its row is
    // then the index into fGuesses, so rows and guesses must keep the same order.
    Cell cell { 0, 0 };
    if (list == nullptr || !LGetSelect(true, &cell, list) || cell.v < 0
        || static_cast<size_t>(cell.v) >= fGuesses.size())
        return;
    KyStringRef guess = StringOfUtf8(fGuesses[static_cast<size_t>(cell.v)]);
    SetFieldWord(guess);
    if (guess != nullptr)
        KyRelease(guess);
}

KyStringRef SpellingPanel::CopyFieldWord() const
{
    KyStringRef text = nullptr;
    if (fField != nullptr)
        GetControlData(fField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(text), &text, nullptr);
    return text;
}

KyStringRef SpellingPanel::CopyPanelWord() const
{
    // A copy in either case, so the caller releases the result without asking where it came from.
    return fWord != nullptr ? KyStringCreateCopy(nullptr, fWord) : CopyFieldWord();
}
