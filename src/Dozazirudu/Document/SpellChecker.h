// The spell checker of a text engine: misspelt words found through the spelling plug-in, kept as marks, drawn
// with the plug-in's underline, and the spelling commands, their status and the contextual menu's guesses.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/Document/SpellCheckerInterface.h"

#include <Plexa/EventTimers.h>
#include <Plexa/Events.h>
#include <Plexa/Menus.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDozazirudu;
class CUnicodeDozazirudu;

/// How a mark shows in a dump of the marks: "< location, length >", or "<NULL>" for none.
std::string DescribeMark(const KyRange* inMark);

/// A paragraph that a change of text leaves as it was, where it stood before the change, and how far the change moves
/// it.
struct TKeptStretch {
    KyIndex start;
    KyIndex end;
    KyIndex moved;
};

/// A spelling plug-in in place of the library's own, or the library's again for null. It counts only before the
/// process makes its first spell checker, which looks for the plug-in once.
void SetSpellingPlugInPath(const char* inPath);

class CSpellChecker {
public:
    explicit CSpellChecker(CDozazirudu* inEngine);
    /// A checker that speaks to the given plug-in interface; none leaves every operation without effect.
    CSpellChecker(CDozazirudu* inEngine, CSCSpellCheckerStruct** inPlugIn);
    virtual ~CSpellChecker();
    CSpellChecker(const CSpellChecker&) = delete;
    CSpellChecker& operator=(const CSpellChecker&) = delete;

    Boolean CanCallPlugIn() const { return fSpellCheckingInterface != nullptr; }
    CDozazirudu* DozaziruduObject() const { return fDozaziruduObject; }

    void Activate();
    void Deactivate();
    /// Forgets every mark; whether there were any.
    Boolean EmptyMarks();
    void MarkSpellingsRange(KyRange inRange, Boolean inFromCheck);
    void UpdateMarks(const TCharOffsetRange& inRange);
    void DrawMarks(KyRange inLineRange, Boolean inUnused);
    void InvalidateMarkRect(const DwRect& inRect);
    /// Moves the marks after a change of text by the change's length, the characters inserted at its location having
    /// replaced as many fewer: the marks of the characters replaced go with them.
    void Offset(KyRange inChange, KyIndex inInserted);
    /// The same for changes in order of their locations, each located as the text stood before any of them, as
    /// when they are made one by one from the last.
    void Offset(std::span<const KyRange> inChanges, KyIndex inInserted);
    /// The same for one change that gives back the stretches as they were: while the changes since the whole text was
    /// checked are known, the marks of those stretches are put by, to be marked again when their words are next
    /// checked, and only the text between them counts as changed.
    void Offset(KyRange inChange, KyIndex inInserted, std::span<const TKeptStretch> inKept);
    /// Whether the selection is a marked word; the words that wait there are checked first.
    Boolean SelectionNeedsMark();
    void RemoveAllMarksForWord(KyStringRef inWord);
    void ShowHidePanel(Boolean inShow);
    OSStatus SpellingPanel(EventRef inEvent);
    /// Checks a range word by word, or the whole text from the selection's end when none is given.
    OSStatus CheckSpelling(const TCharOffsetRange* inRange, KyArrayRef* outGuesses, Boolean* outFound);
    /// Replaces the selection with the word; kRUVErrReadOnlyText when the user may not modify the text.
    OSStatus ChangeSpelling(KyStringRef inWord);
    OSStatus IgnoreSpelling(KyStringRef inWord, EventRef inEvent);
    OSStatus LearnSpelling(EventRef inEvent);
    OSStatus EnableAsYouType(EventRef inEvent);
    OSStatus HandleCommands(EventRef inEvent);
    OSStatus HandleCommandUpdates(EventRef inEvent);
    void PrepareContextualMenuForSelection(const TCharOffsetRange& inRange, MenuRef inMenu);
    Boolean CheckWhileTyping() const { return fContinuousSpellCheckingEnabled; }
    void SetCheckWhileTyping(Boolean inCheck) { fContinuousSpellCheckingEnabled = inCheck; }
    /// The marks, in order of their locations.
    const std::vector<KyRange>& Marks() const { return fMisspelledWords; }
    /// The length of a text and a digest of its characters.
    using TextDigest = std::pair<size_t, size_t>;
    static TextDigest DigestOf(std::u16string_view inText);
    /// Whether every word of the whole text, which has the digest, was checked since the marks last moved or were all
    /// taken away: its words are then marked as a check of them would mark them, but for the words whose marks went
    /// since, one by one.
    bool HasCheckedWhole(const TextDigest& inText) const { return fCheckedWhole == inText; }
    /// Every word of the whole text, which has the digest, has just been checked.
    void CheckedWhole(const TextDigest& inText);
    /// Whether every change of the text since the whole of it was last checked is known, the text being of a length:
    /// a word that none of them touches, that does not wait and whose mark did not go is then marked as a check of it
    /// would mark it, or has its mark put by.
    bool KnowsChangesSinceWhole(KyIndex inLength) const
    {
        return fChangedSinceWhole.has_value() && fKnownLength == inLength;
    }
    /// Forgets what was known of the text's words since the whole of it was checked: it changed unseen.
    void ForgetCheckedWhole();
    /// Of the text changed since the whole was checked, the stretches that touch a range, as far as they lie in it:
    /// they are forgotten here, as their words are checked.
    std::vector<KyRange> TakeChanges(KyIndex inFrom, KyIndex inTo);
    /// Marks again the marks put by that lie in a range, which a check of their words would give them; those whose
    /// words changed since are left to the check of the changes.
    void MarkPutByWithin(KyIndex inFrom, KyIndex inTo);
    /// The marks that went since the whole text was checked, of the words that begin from one offset up to another:
    /// they are forgotten here, as their words are checked again.
    std::vector<KyRange> TakeGoneMarks(SInt32 inFrom, SInt32 inTo);

    /// Has the words of a range checked a turn at a time while the loop is idle, but for those in view, which are
    /// checked now: a long text is not checked at once, which would hold up the user. Whether the range is the whole
    /// text, whose digest is then taken once the last of its words is checked.
    void CheckLater(KyRange inRange, bool inIsWhole);
    /// The same for ranges in order, apart from each other.
    void CheckLater(std::span<const KyRange> inRanges, bool inIsWhole);
    /// Whether words of a range wait for their check.
    bool HasWordsToCheck() const { return !fWordsToCheck.empty(); }
    /// Checks now the words that wait within a range, or that it touches.
    void CheckWaitingWords(KyRange inRange);

    /// The process's record of callbacks given to the plug-in.
    static CSCCallBacks& CallBacks();

private:
    SInt32 DocumentTag();
    WindowRef EngineWindow() const;
    void Unmark(KyRange inMark);
    Boolean MarkHoldsSelectionEnd(KyRange inMark) const;
    /// Draws the underlines of the marks from the first up to the last, which is not drawn.
    void DrawMarksFrom(
        CUnicodeDozazirudu& inEngine, std::vector<KyRange>::iterator inFirst, std::vector<KyRange>::iterator inLast);
    KyStringRef CopySelectedText() const;
    KyStringRef CopyText(KyRange inRange) const;
    /// The first misspelled word of the range at or after the start, the search wrapping; its length is 0 for none.
    KyRange FindMisspelling(KyRange inSearched, SInt32 inStart);
    void RemoveMarkAt(size_t inIndex);
    Boolean SelectionIsMarkedWord();

    CSCSpellCheckerRef fSpellCheckerRef = nullptr;
    CSCSpellCheckerStruct** fSpellCheckingInterface = nullptr;
    CDozazirudu* fDozaziruduObject;
    std::vector<KyRange> fMisspelledWords;
    SInt32 fDocumentTag = 0;
    Boolean fSelectionFromBatch = false;
    Boolean fContinuousSpellCheckingEnabled = false;
    Boolean fActive = false;
    KyStringRef fIgnoreItemStringRef = nullptr;
    KyStringRef fLearnItemStringRef = nullptr;
    TCharOffsetRange fSelectedMisspelledRange {};
    /// The length and a digest of the whole text when every word of it was last checked, and the marks that went
    /// since then, in the order they went.
    std::optional<TextDigest> fCheckedWhole;
    std::vector<KyRange> fGoneMarks;
    /// The ranges whose words wait for their check, in order and apart; whether they make up the whole text left, with
    /// no mark gone since; and the timer that checks them a turn at a time.
    std::vector<KyRange> fWordsToCheck;
    bool fWaitingAreWhole = false;
    EventLoopTimerRef fCheckTimer = nullptr;
    static void CheckTurn(EventLoopTimerRef inTimer, void* inChecker);
    /// Forgets the words that wait, unchecked.
    void ForgetWaitingWords();
    /// Moves the ranges that wait over changes of the text, as the marks move.
    void MoveWaitingWords(std::span<const KyRange> inChanges);
    /// The stretches of the text that changed since the whole of it was checked, in order and apart, the text's length
    /// then, and the marks put by since: the words of other stretches are marked as a check would mark them. None
    /// when the changes are not known.
    std::optional<std::vector<KyRange>> fChangedSinceWhole;
    KyIndex fKnownLength = 0;
    std::vector<KyRange> fPutBy;
    /// The words of the marks put by are to be checked again: the dictionary changed.
    void UnPutBy();
    /// Moves the marks, the words that wait and what is known since the whole text was checked over changes, the
    /// stretches kept among them being put by.
    void MoveWithChanges(std::span<const KyRange> inChanges, KyIndex inInserted, std::span<const TKeptStretch> inKept);
};
