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

#include <new>
#include <optional>
#include <utility>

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

void CDozazirudu::OffsetSpellingMarks(KyRange inReplaceRange)
{
    if (SpellCheckingIsOn())
        fSpellChecker->Offset(inReplaceRange);
}

void CDozazirudu::OffsetSpellingMarks(std::span<const KyRange> inChanges)
{
    if (SpellCheckingIsOn())
        fSpellChecker->Offset(inChanges);
}

void CDozazirudu::SpellCheckInsertedText(TCharOffsetRange& ioInsertedRange, unsigned char /*inMustTest*/)
{
    if (!SpellCheckingIsOn() || ioInsertedRange.End() <= 0 || !fSpellChecker->CheckWhileTyping()
        || CountCharsBytes() == 0)
        return;
    static const KyCharacterSetRef sSpaces = KyCharacterSetGetPredefined(kKyCharacterSetWhitespaceAndNewline);
    const SInt32 length = CountCharsBytes();
    TCharOffset position = ioInsertedRange.rangeStart;
    // The word before a trailing edge is the one just checked, which would give the same answer again.
    std::optional<std::pair<SInt32, SInt32>> checked;
    // A word's bounds are the boundaries on either side of it, so the word that ends at the trailing edge of its own
    // end is that word: it is not looked for again.
    std::optional<TCharOffsetRange> found;
    do {
        TCharOffsetRange word {};
        if (found && position.trailEdge && position.offset == found->End())
            word = *found;
        else
            CharToWord(position, &word);
        if (word.Len() == 1 && position.trailEdge && word.Start() < length
            && KyCharacterSetIsCharacterMember(sSpaces, *GetCharPtr(word.Start())))
            CharToWord(TCharOffset(position.offset, !position.trailEdge), &word);
        found = word.IsEmpty() ? std::nullopt : std::optional(word);
        if (const std::pair range { word.Start(), word.End() }; checked != range) {
            fSpellChecker->CheckSpelling(&word, nullptr, nullptr);
            checked = range;
        }
        // A word that does not move on would hold the loop: step past it.
        const SInt32 next = word.End() > position.offset ? word.End() : position.offset + 1;
        position = TCharOffset(next, !position.trailEdge);
    } while (position.offset < ioInsertedRange.End() && position.offset <= length);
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
    const auto inside = [&](SInt32 inOffset) {
        return inOffset >= inSelection.Start() && inOffset <= inSelection.End();
    };
    if (!word.IsEmpty() && (inside(word.Start()) || inside(word.End())))
        return inSelection;
    SetSelectionRange(word, true, true, false);
    return word;
}
