// The spelling panel: a small window that shows the misspelt word with its guesses, and passes on the user's
// Change, Find Next, Ignore and Learn.
#pragma once

#include <Platform/KyString.h>
#include <Plexa/Types.h>

#include <string>
#include <vector>

/// What the panel's buttons ask for, and where its guesses come from.
class SpellingPanelClient {
public:
    virtual ~SpellingPanelClient() = default;
    /// The guesses for a word, in UTF-8, best first.
    virtual std::vector<std::string> GuessesFor(KyStringRef inWord) = 0;
    /// Replace the misspelt word with this one.
    virtual void Change(KyStringRef inWord) = 0;
    /// Go on to the next misspelt word.
    virtual void FindNext() = 0;
    virtual void Ignore(KyStringRef inWord) = 0;
    virtual void Learn(KyStringRef inWord) = 0;
};

class SpellingPanel {
public:
    /// The panel's commands, which its buttons send to its window.
    static constexpr UInt32 kChangeCommand = 'Pchg';
    static constexpr UInt32 kFindNextCommand = 'Pnxt';
    static constexpr UInt32 kIgnoreCommand = 'Pign';
    static constexpr UInt32 kLearnCommand = 'Plrn';

    explicit SpellingPanel(SpellingPanelClient& inClient);
    ~SpellingPanel();
    SpellingPanel(const SpellingPanel&) = delete;
    SpellingPanel& operator=(const SpellingPanel&) = delete;

    /// The window is made when the panel is first shown; closing it only hides it.
    void Show();
    void Hide();
    bool IsVisible() const;
    /// The word the panel is about: it fills the word field and the guesses.
    void ShowWord(KyStringRef inWord);
    /// Puts a word in the field, as the user might have typed it; the guesses stay.
    void SetFieldWord(KyStringRef inWord);

private:
    static OSStatus WindowHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inPanel);
    static OSStatus ListHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inPanel);
    void Make();
    void AddButton(const Rect& inBounds, KyStringRef inTitle, UInt32 inCommand);
    OSStatus Perform(UInt32 inCommand);
    void FillGuesses();
    void TakeSelectedGuess();
    /// A copy of the field's text, which the caller releases.
    KyStringRef CopyFieldWord() const;
    /// The word the panel was given, else the field's; the caller releases it.
    KyStringRef CopyPanelWord() const;

    SpellingPanelClient& fClient;
    WindowRef fWindow = nullptr;
    ControlRef fField = nullptr;
    ControlRef fGuessList = nullptr;
    KyStringRef fWord = nullptr;
    std::vector<std::string> fGuesses;
};
