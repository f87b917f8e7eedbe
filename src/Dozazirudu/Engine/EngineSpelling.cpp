// The engine's side of spell checking: making the spell checker, keeping its marks in step with the text and the
// selection, checking inserted words, drawing the marks and choosing what a contextual menu works on.

#include "Dozazirudu/Engine/Dozazirudu.h"

#include "Dozazirudu/Document/CommandObject.h"
#include "Dozazirudu/Document/SpellChecker.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/Report.h"

#include <Platform/KyCharacterSet.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace {

/// Checking the word of a character costs more than digesting this many characters: a range longer than the text
/// over this is checked faster by comparing the whole text's digest, where that can spare the check.
constexpr SInt64 kDigestsPerCheck = 16;
/// The most characters whose words are checked at once when a range is left: some tens of milliseconds of look-ups.
/// The words of a longer range are checked at once only where they are in view, and the others while the loop is idle.
constexpr SInt32 kLongestCheckedAtOnce = 1 << 17;
/// A change of text can change where the words beside it begin and end, within this many characters of it.
constexpr SInt32 kWordContext = 2;

}

OSStatus CDozazirudu::SetSpellChecking(unsigned char inAsYouType)
{
    if (fSpellChecker == nullptr)
        fSpellChecker = new (std::nothrow) CSpellChecker(this);
    if (fContextualMenu == nullptr)
        fContextualMenu = GetContextualMenuFromBrev();
    if (fSpellChecker != nullptr) {
        fSpellChecker->SetCheckWhileTyping(inAsYouType);
        fSpellChecker->Activate();
    }
    return noErr;
}

void CDozazirudu::FreeSpellChecker()
{
    delete fSpellChecker;
    fSpellChecker = nullptr;
}

void CDozazirudu::SetCheckAsYouType(unsigned char inAsYouType)
{
    if (fSpellChecker != nullptr)
        fSpellChecker->SetCheckWhileTyping(inAsYouType);
}

Boolean CDozazirudu::GetCheckAsYouType() const
{
    return fSpellChecker != nullptr && fSpellChecker->CheckWhileTyping();
}

Boolean CDozazirudu::SpellCheckingIsOn() const
{
    return fSpellChecker != nullptr && fCommandHandler != nullptr
        && (fCommandHandler->GetCommandOptions() & kRUVSupportSpellingCommandProcessing) != 0;
}

void CDozazirudu::UpdateSpellingMarks(const TCharOffsetRange& inRange)
{
    if (SpellCheckingIsOn())
        fSpellChecker->UpdateMarks(inRange);
}

void CDozazirudu::OffsetSpellingMarks(KyRange inReplaceRange, SInt32 inInserted)
{
    if (SpellCheckingIsOn())
        fSpellChecker->Offset(inReplaceRange, inInserted);
}

void CDozazirudu::OffsetSpellingMarks(std::span<const KyRange> inChanges, SInt32 inInserted)
{
    if (SpellCheckingIsOn())
        fSpellChecker->Offset(inChanges, inInserted);
}

void CDozazirudu::OffsetSpellingMarks(KyRange inReplaceRange, SInt32 inInserted, std::span<const TKeptStretch> inKept)
{
    if (SpellCheckingIsOn())
        fSpellChecker->Offset(inReplaceRange, inInserted, inKept);
}

void CDozazirudu::TextChangedUnseen()
{
    if (SpellCheckingIsOn())
        fSpellChecker->ForgetCheckedWhole();
}

void CDozazirudu::SpellCheckInsertedText(TCharOffsetRange& ioInsertedRange, unsigned char /*inMustTest*/)
{
    if (!SpellCheckingIsOn() || ioInsertedRange.End() <= 0 || !fSpellChecker->CheckWhileTyping()
        || CountCharsBytes() == 0)
        return;
    const SInt32 length = CountCharsBytes();
    // Only a range that is a large share of the text is worth the digest of the whole text.
    std::optional<CSpellChecker::TextDigest> text;
    if (SInt64(ioInsertedRange.Len()) * kDigestsPerCheck >= length) {
        text = CSpellChecker::DigestOf(
            std::u16string_view(reinterpret_cast<const char16_t*>(LockChars(false)), size_t(length)));
        UnlockChars();
    }
    // A whole text checked before and unchanged since is marked as a check of its words would mark it, but for the
    // words whose marks went: only they, and the first word, which the check always takes, are checked again.
    if (text && fSpellChecker->HasCheckedWhole(*text)) {
        TCharOffsetRange word = WordAt(ioInsertedRange.rangeStart);
        fSpellChecker->CheckSpelling(&word, nullptr, nullptr);
        for (const KyRange& gone :
            fSpellChecker->TakeGoneMarks(word.Start(), std::max(word.End(), ioInsertedRange.End()))) {
            word = WordAt(TCharOffset(static_cast<SInt32>(gone.location), false));
            fSpellChecker->CheckSpelling(&word, nullptr, nullptr);
        }
        return;
    }
    if (text && fSpellChecker->KnowsChangesSinceWhole(length)) {
        CheckChangesIn(ioInsertedRange, *text);
        return;
    }
    const bool isWhole = text && ioInsertedRange.Start() == 0 && ioInsertedRange.End() >= length;
    if (ioInsertedRange.Len() > kLongestCheckedAtOnce) {
        // The first word is the one at the start's own edge, which a range that waits, read from its leading
        // edges, might not take.
        CheckWordsOf(TCharOffsetRange(ioInsertedRange.rangeStart, TCharOffset(ioInsertedRange.Start() + 1, false)));
        fSpellChecker->CheckLater(KyRange { ioInsertedRange.Start(), ioInsertedRange.Len() }, isWhole);
        return;
    }
    CheckWordsOf(ioInsertedRange);
    if (isWhole)
        fSpellChecker->CheckedWhole(*text);
}

void CDozazirudu::CheckChangesIn(const TCharOffsetRange& inRange, const CSpellChecker::TextDigest& inText)
{
    // The first word, which the check always takes, and the words whose marks went are checked again, as for a text
    // that did not change; the words that the changes touch or may have moved are checked, and the others keep their
    // marks or get back those put by.
    TCharOffsetRange word = WordAt(inRange.rangeStart);
    fSpellChecker->CheckSpelling(&word, nullptr, nullptr);
    for (const KyRange& gone : fSpellChecker->TakeGoneMarks(word.Start(), std::max(word.End(), inRange.End()))) {
        word = WordAt(TCharOffset(static_cast<SInt32>(gone.location), false));
        fSpellChecker->CheckSpelling(&word, nullptr, nullptr);
    }
    fSpellChecker->MarkPutByWithin(inRange.Start(), inRange.End());
    std::vector<KyRange> changes = fSpellChecker->TakeChanges(inRange.Start(), inRange.End());
    KyIndex checked = 0;
    for (KyRange& change : changes) {
        const KyIndex from = std::max<KyIndex>(change.location - kWordContext, inRange.Start());
        const KyIndex to = std::min<KyIndex>(change.location + change.length + kWordContext, inRange.End());
        change = KyRange { from, std::max(to, from) - from };
        checked += change.length;
    }
    const SInt32 length = CountCharsBytes();
    const bool isWhole = inRange.Start() == 0 && inRange.End() >= length;
    if (checked > kLongestCheckedAtOnce || fSpellChecker->HasWordsToCheck()) {
        std::erase_if(changes, [](const KyRange& inChange) { return inChange.length == 0; });
        fSpellChecker->CheckLater(changes, isWhole);
        return;
    }
    for (const KyRange& change : changes)
        CheckWordsOf(TCharOffsetRange(static_cast<SInt32>(change.location),
            static_cast<SInt32>(change.location + std::max<KyIndex>(change.length, 1))));
    if (isWhole)
        fSpellChecker->CheckedWhole(inText);
}

TCharOffsetRange CDozazirudu::WordAt(TCharOffset inPosition)
{
    TCharOffsetRange word {};
    TWordStops stops;
    CharToWord(inPosition, &word, stops);
    RetryBlank(inPosition, word, stops);
    return word;
}

void CDozazirudu::RetryBlank(TCharOffset inPosition, TCharOffsetRange& ioWord, TWordStops& ioStops)
{
    static const KyCharacterSetRef sSpaces = KyCharacterSetGetPredefined(kKyCharacterSetWhitespaceAndNewline);
    if (ioWord.Len() == 1 && inPosition.trailEdge && ioWord.Start() < CountCharsBytes()
        && KyCharacterSetIsCharacterMember(sSpaces, *GetCharPtr(ioWord.Start())))
        CharToWord(TCharOffset(inPosition.offset, !inPosition.trailEdge), &ioWord, ioStops);
}

void CDozazirudu::CheckWordsOf(const TCharOffsetRange& inRange)
{
    const SInt32 length = CountCharsBytes();
    // The words are looked up one after another, most in the paragraph of the one before.
    TWordStops stops;
    TCharOffset position = inRange.rangeStart;
    // The word before a trailing edge is the one just checked, which would give the same answer again.
    std::optional<std::pair<SInt32, SInt32>> checked;
    // A word's bounds are the boundaries on either side of it, so the word that ends at the trailing edge of its own
    // end is that word: it is not looked for again.
    std::optional<TCharOffsetRange> found;
    std::optional<TCharOffsetRange> first;
    do {
        TCharOffsetRange word {};
        if (found && position.trailEdge && position.offset == found->End())
            word = *found;
        else
            CharToWord(position, &word, stops);
        RetryBlank(position, word, stops);
        found = word.IsEmpty() ? std::nullopt : std::optional(word);
        if (!first)
            first = word;
        if (const std::pair range { word.Start(), word.End() }; checked != range) {
            fSpellChecker->CheckSpelling(&word, nullptr, nullptr);
            checked = range;
        }
        // A word that does not move on would hold the loop: step past it.
        const SInt32 next = word.End() > position.offset ? word.End() : position.offset + 1;
        position = TCharOffset(next, !position.trailEdge);
    } while (position.offset < inRange.End() && position.offset <= length);
    // The words whose marks went that the check took have what it gave them.
    fSpellChecker->TakeGoneMarks(first->Start(), std::max(first->End(), inRange.End()));
}

Boolean CDozazirudu::NeedSpellCheckMarkSelection() const
{
    return fSpellChecker != nullptr && fSpellChecker->SelectionNeedsMark();
}

void CDozazirudu::ExtraAdornment(KyRange inRange)
{
    if (SpellCheckingIsOn())
        fSpellChecker->DrawMarks(inRange, false);
}

TCharOffsetRange CDozazirudu::ContextualMenuTarget(Point inGlobalWhere, const TCharOffsetRange& inSelection)
{
    Point local = inGlobalWhere;
    ConvertEnginePoint(this, &local, true);
    TCharOffsetRange word {};
    unsigned char outsideFrame = false, outsideLine = false;
    PointToWord(local, &word, &outsideFrame, &outsideLine);
    // The word's start lies inside the selection when the selection holds its first character, its end when the
    // selection holds its last: a caret, or a selection that only touches the word, holds none of it, and the menu
    // then works on the word clicked.
    const bool startInside = word.Start() >= inSelection.Start() && word.Start() < inSelection.End();
    const bool endInside = word.End() > inSelection.Start() && word.End() <= inSelection.End();
    if (!word.IsEmpty() && (startInside || endInside))
        return inSelection;
    SetSelectionRange(word, true, true, false);
    return word;
}
