// The spell checker of a text engine, over the spelling plug-in that the toolbox loads once for the process.

#include "Dozazirudu/Document/SpellChecker.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Media/MediaLibrary.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyBundle.h>
#include <Platform/KyPlugIn.h>
#include <Platform/KyURL.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/MenuCommands.h>
#include <Plexa/MenuItems.h>
#include <Plexa/UnicodeTextObjects.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <span>
#include <utility>

namespace {

// Finds misspelt words in a text engine through a plug-in, keeps them as marks in order of
// location, and draws, moves and removes them as text and selection change. Ranges still to be
// checked wait in a second list: a repeating timer takes a share at each turn, while words in view
// are checked at once. After a check of the whole text, edits are followed as changed ranges, so
// that marks in stretches an edit kept can be placed again without a look-up. Menu commands and
// the plug-in's panel callbacks lead into the same methods. The interface and the callback record
// are shared by the process.
constexpr MenuCommand kCheckSpellingCommand = 'cksp';
constexpr MenuCommand kLearnSpellingCommand = 'lrwd';
constexpr MenuCommand kShowSpellingPanelCommand = 'shsp';
constexpr MenuCommand kIgnoreSpellingCommand = 'igsp';
constexpr MenuCommand kCheckAsYouTypeCommand = 'aspc';
constexpr MenuCommand kChangeSpellingCommand = 'chsp';
constexpr MenuCommand kGuessesSeparator = 'sep2';
constexpr EventParamName kEventParamIgnoredWord = 'igwd';
constexpr EventParamName kEventParamNewWord = 'nwrd';
constexpr SInt16 kCheckMarkCharacter = 18;
constexpr SInt16 kNoMarkCharacter = 0;
constexpr UInt16 kUnmarkDrawFlags = kDrawEraseLines;
constexpr double kMarkRectWidening = 1.0;
/// The characters whose words a turn of the idle check takes, some milliseconds of look-ups, and how soon one turn
/// follows another, which leaves the loop time for the user's input between them.
constexpr KyIndex kCheckedInATurn = 1 << 14;
constexpr EventTimerInterval kTurnInterval = 0.005;
/// Room for two 64-bit numbers in a mark's description.
constexpr size_t kMarkDescriptionSize = 48;

KyPlugInRef gSpellingPlugIn = nullptr;
CSCSpellCheckerStruct** gSpellingInterface = nullptr;

bool gPlugInLoadTried = false;

std::string& PlugInPathSetting()
{
    // The string is made on first use and not destroyed, so it can be read however early or late
    // in the process a checker is made.
    static auto* const sPath = new std::string;
    return *sPath;
}

/// The spelling plug-in's interface, loaded the first time a spell checker is made; null when it cannot be. The
/// load is tried once per process, so that its failure is told once.
CSCSpellCheckerStruct** LoadPlugIn()
{
    // The second and later calls return here with whatever the first one left, null after a
    // failure, and print nothing.
    if (std::exchange(gPlugInLoadTried, true))
        return gSpellingInterface;
    if (gSpellingPlugIn == nullptr) {
        // A path given through SetSpellingPlugInPath wins over the bundle's own name.
        const std::string path =
            PlugInPathSetting().empty() ? PlugInPath(kSpellCheckerBundleName) : PlugInPathSetting();
        const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<KyIndex>(path.size()), true));
        gSpellingPlugIn = url != nullptr ? KyPlugInCreate(nullptr, url) : nullptr;
        if (gSpellingPlugIn == nullptr)
            std::fputs("Could not create KyPluginRef.\n", stderr);
    }
    if (gSpellingPlugIn == nullptr || gSpellingInterface != nullptr)
        return gSpellingInterface;
    const auto type = Adopted(CopySpellCheckerUUID(kSpellCheckerPlugInType));
    const auto factories = Adopted(KyPlugInFindFactoriesForPlugInTypeInPlugIn(type, gSpellingPlugIn));
    if (factories == nullptr || KyArrayGetCount(factories) == 0) {
        std::fputs("Could not find any factories.\n", stderr);
        return nullptr;
    }
    // The first factory that answers for the type is used; others are not tried if it fails.
    auto** instance = static_cast<CSCSpellCheckerStruct**>(
        KyPlugInInstanceCreate(nullptr, static_cast<KyUUIDRef>(KyArrayGetValueAtIndex(factories, 0)), type));
    if (instance == nullptr) {
        std::fputs("Failed to create instance.\n", stderr);
        return nullptr;
    }
    // QueryInterface hands out a reference of its own, so the instance can be released right after
    // it and the interface stays usable. A failed query leaves the global null.
    const auto interfaceID = Adopted(CopySpellCheckerUUID(kSpellCheckerInterfaceID));
    (*instance)->QueryInterface(
        instance, KyUUIDGetUUIDBytes(interfaceID), reinterpret_cast<void**>(&gSpellingInterface));
    (*instance)->Release(instance);
    if (gSpellingInterface == nullptr)
        std::fputs("Failed to get interface.\n", stderr);
    return gSpellingInterface;
}

// Both ends count, so a caret just before or just after a word touches its mark: for a mark at 10
// of length 5, offsets 10 to 15 answer true.
bool Contains(KyRange inMark, SInt32 inOffset)
{
    return inOffset >= inMark.location && inOffset <= inMark.location + inMark.length;
}

/// The first of the marks, which are in order of their locations, that lies at or after the location. Looked for by
/// halving, since a large range checked word by word marks and draws once for every word.
std::vector<KyRange>::iterator FirstMarkFrom(std::vector<KyRange>& inMarks, KyIndex inLocation)
{
    return std::ranges::lower_bound(inMarks, inLocation, {}, &KyRange::location);
}

/// Whether a mark holds characters of the text that a change replaced.
bool HoldsReplaced(const KyRange& inMark, const KyRange& inChange, KyIndex inInserted)
{
    // A change's length is how much the text grew, so what it replaced is the inserted count less
    // that length: 5 characters put in for 3 have length 2, and 5 - 2 = 3. A pure insertion
    // replaced nothing and takes no mark with it, even in the middle of one.
    const KyIndex replaced = inInserted - inChange.length;
    return replaced > 0 && inMark.location < inChange.location + replaced
        && inMark.location + inMark.length > inChange.location;
}

/// For changes in order of their locations, each located as the text stood before any of them, how far each of them
/// and those before it move the text after it.
std::vector<KyIndex> MovedSums(std::span<const KyRange> inChanges)
{
    // Each sum includes the change's own growth: lengths 2, -1 and 4 give 2, 1 and 5. A change's
    // start in the new text is therefore its location plus its sum less its own length.
    std::vector<KyIndex> moved(inChanges.size());
    KyIndex sum = 0;
    for (size_t index = 0; index < inChanges.size(); ++index)
        moved[index] = sum += inChanges[index].length;
    return moved;
}

/// Where a range stands after such changes: each end moves as a mark there would, and one in text that went stays
/// where that text was.
KyRange MovedRange(const KyRange& inRange, std::span<const KyRange> inChanges, const std::vector<KyIndex>& inMoved)
{
    const auto move = [&](KyIndex inOffset) {
        // This finds the first change at or after the offset, so those that start before it are
        // the ones that move it. An insertion exactly at the offset leaves it where it is.
        const auto after = std::ranges::lower_bound(
            inChanges, inOffset, {}, [](const KyRange& inChange) { return inChange.location; });
        if (after == inChanges.begin())
            return inOffset;
        const auto index = static_cast<size_t>(after - 1 - inChanges.begin());
        const KyRange& last = inChanges[index];
        // The second value is where the last change starts in the new text, and an offset behind
        // that start may not fall before it. With 4 characters deleted at 10, offset 12 would
        // become 8 and is held at 10, while offset 20 becomes 16.
        return std::max(inOffset + inMoved[index], last.location + inMoved[index] - last.length);
    };
    const KyIndex from = move(inRange.location);
    // The end is kept from falling before the start, so a range whose text all went comes back
    // with length 0.
    return KyRange { from, std::max(move(inRange.location + inRange.length), from) - from };
}

/// Puts ranges in order of their locations, one range for those that overlap or touch.
void Join(std::vector<KyRange>& ioRanges)
{
    std::ranges::sort(ioRanges, {}, &KyRange::location);
    std::vector<KyRange> joined;
    for (const KyRange& range : ioRanges) {
        const KyIndex end = range.location + range.length;
        // Touching is enough: { 0, 5 } and { 5, 3 } give { 0, 8 }. Taking the larger end keeps a
        // range that lies inside the last one from shortening it.
        if (!joined.empty() && range.location <= joined.back().location + joined.back().length) {
            KyRange& last = joined.back();
            last.length = std::max(end, last.location + last.length) - last.location;
        } else {
            joined.push_back(range);
        }
    }
    ioRanges = std::move(joined);
}

/// Of the text that one change put in at a location, the stretches between those that it gave back as they were.
void AddGaps(KyIndex inLocation, KyIndex inInserted, std::span<const TKeptStretch> inKept, std::vector<KyRange>& ioGaps)
{
    // The stretches come in order and in offsets of the old text; their moved value carries them
    // to the new one. With 20 characters put in at 100 and a stretch from 105 to 110 moved by 2,
    // the gaps are { 100, 7 } and { 112, 8 }.
    KyIndex from = inLocation;
    for (const TKeptStretch& stretch : inKept) {
        if (stretch.start + stretch.moved > from)
            ioGaps.push_back({ from, stretch.start + stretch.moved - from });
        from = stretch.end + stretch.moved;
    }
    if (inLocation + inInserted > from)
        ioGaps.push_back({ from, inLocation + inInserted - from });
}

/// Moves marks over changes as above, each putting the same number of characters in place of those it replaced: a
/// mark goes with the characters that a change replaced, and every change before it moves it. Of the marks that go,
/// those that the function places again are given back, where it places them.
template<typename Place>
std::vector<KyRange> MoveMarks(std::vector<KyRange>& ioMarks, std::span<const KyRange> inChanges,
    const std::vector<KyIndex>& inMoved, KyIndex inInserted, const Place& inPlace)
{
    const auto locations = [](const KyRange& inChange) { return inChange.location; };
    std::vector<KyRange> placed;
    std::erase_if(ioMarks, [&](KyRange& ioMark) {
        // Two searches by halving, one over the changes' ends and one over their starts, bound
        // those that could overlap the mark, so a long list is not walked for every mark. They
        // need changes that are in order and do not overlap, and a mark with some length.
        const auto reaching = std::ranges::partition_point(inChanges, [&](const KyRange& inChange) {
            return inChange.location + (inInserted - inChange.length) <= ioMark.location;
        });
        const auto beyond = std::ranges::lower_bound(inChanges, ioMark.location + ioMark.length, {}, locations);
        if (std::any_of(reaching, beyond,
                [&](const KyRange& inChange) { return HoldsReplaced(ioMark, inChange, inInserted); })) {
            // The function gets the mark where it stood before the changes and answers where it
            // stands after them.
            if (const std::optional<KyRange> again = inPlace(ioMark))
                placed.push_back(*again);
            return true;
        }
        // A mark that stays keeps its length and moves by the sum of the changes that start before
        // it. A change that starts at the mark's own location does not move it.
        const auto after = std::ranges::lower_bound(inChanges, ioMark.location, {}, locations);
        if (after != inChanges.begin())
            ioMark.location += inMoved[static_cast<size_t>(after - 1 - inChanges.begin())];
        return false;
    });
    return placed;
}

// The user data is the checker that the plug-in should call. A checker named there clears it when
// it is destroyed, so null means that nobody is left to act.
void ChangeCallBack(KyStringRef inWord, void* inUserData)
{
    if (inUserData != nullptr)
        static_cast<CSpellChecker*>(inUserData)->ChangeSpelling(inWord);
}

// Null arguments ask for the batch check, which looks for the next misspelling after the
// selection.
void CheckCallBack(void* inUserData)
{
    if (inUserData != nullptr)
        static_cast<CSpellChecker*>(inUserData)->CheckSpelling(nullptr, nullptr, nullptr);
}

void IgnoreCallBack(KyStringRef inWord, void* inUserData)
{
    if (inUserData != nullptr)
        static_cast<CSpellChecker*>(inUserData)->IgnoreSpelling(inWord, nullptr);
}

// The word is handed to KyShow and nothing else happens: no mark and no list of a checker changes.
void ForgetCallBack(KyStringRef inWord, void* /*inUserData*/)
{
    KyShow(inWord);
}

/// The library's text for a misspelling without guesses, loaded once. The key itself is what comes back where the
/// table could not be read, as when memory ran short: that answer serves this menu, and the next looks again.
KyStringRef NoGuessesText()
{
    static const KyStringRef kKey = KYSTR("NoGuessesFound");
    static std::atomic<KyStringRef> sText;
    const KyStringRef kept = KeptOnceFound(
        sText,
        []() -> KyStringRef {
            KyStringRef text = KyBundleCopyLocalizedString(PlexkitGetBundle(), kKey, kKey, KYSTR("ContextualMenu"));
            // The key is also passed as the default, so a text equal to it means that the look-up
            // failed. Null then keeps it from being stored as the found text.
            if (text != nullptr && KyStringCompare(text, kKey, 0) == kKyCompareEqualTo) {
                KyRelease(text);
                return nullptr;
            }
            return text;
        },
        KyRelease);
    return kept != nullptr ? kept : kKey;
}

}

// This must come before the first call of LoadPlugIn, which reads the path once and does not try
// again.
void SetSpellingPlugInPath(const char* inPath)
{
    PlugInPathSetting() = inPath != nullptr ? inPath : "";
}

std::string DescribeMark(const KyRange* inMark)
{
    if (inMark == nullptr)
        return "<NULL>";
    // Two 64-bit numbers take at most 20 characters each with their sign, the brackets, spaces and
    // comma 6 and the closing null 1: 47 in all, which fits the 48.
    char text[kMarkDescriptionSize] = {};
    std::snprintf(
        text, sizeof(text), "< %ld, %ld >", static_cast<long>(inMark->location), static_cast<long>(inMark->length));
    return text;
}

// One record serves the process, so its userData can name a single checker at a time. Activate
// puts itself there when it makes a reference, and the record is static because the plug-in is
// given its address.
CSCCallBacks& CSpellChecker::CallBacks()
{
    static CSCCallBacks sCallBacks = { 0, ChangeCallBack, CheckCallBack, IgnoreCallBack, ForgetCallBack, nullptr };
    return sCallBacks;
}

// Making a checker this way is what loads the plug-in, the first time it happens.
CSpellChecker::CSpellChecker(CDozazirudu* inEngine)
    : CSpellChecker(inEngine, LoadPlugIn())
{
}

CSpellChecker::CSpellChecker(CDozazirudu* inEngine, CSCSpellCheckerStruct** inPlugIn)
    : fSpellCheckingInterface(inPlugIn)
    , fDozaziruduObject(inEngine)
{
}

CSpellChecker::~CSpellChecker()
{
    // The plug-in must not call back into a checker that is gone.
    if (CallBacks().userData == this)
        CallBacks().userData = nullptr;
    // The timer carries this object's pointer, so it has to be removed before the object is gone.
    ForgetWaitingWords();
    if (fSpellCheckerRef != nullptr)
        KyRelease(fSpellCheckerRef);
}

// A tag of 0 stands for one not asked for yet. Checks, ignored words and activation all name the
// document by this tag, so it is fetched once and kept; without a plug-in it stays 0 and is asked
// for again next time.
SInt32 CSpellChecker::DocumentTag()
{
    if (fDocumentTag == 0 && CanCallPlugIn())
        fDocumentTag = (*fSpellCheckingInterface)->CSCUniqueSpellDocumentTag(fSpellCheckingInterface);
    return fDocumentTag;
}

// The window of the text port comes first, and the standard object's view is asked when the port
// leads to none. Null means that neither has a window.
WindowRef CSpellChecker::EngineWindow() const
{
    if (GrafPtr port = fDozaziruduObject->GetTextPort(); port != nullptr)
        if (WindowRef window = GetWindowFromPort(port); window != nullptr)
            return window;
    PxObjectRef view = fDozaziruduObject->GetStandardObject();
    return view != nullptr ? PxViewGetWindow(reinterpret_cast<PxViewRef>(view)) : nullptr;
}

void CSpellChecker::Activate()
{
    // The flag is set even when there is no plug-in or window to go on with, because the command
    // handlers read it on its own.
    fActive = true;
    if (!CanCallPlugIn())
        return;
    WindowRef window = EngineWindow();
    if (window == nullptr)
        return;
    auto* const plugIn = *fSpellCheckingInterface;
    // A reference is made for one window. An engine that now stands in another gives its reference
    // up and gets a new one below.
    if (fSpellCheckerRef != nullptr && plugIn->CSCGetWindowRef(fSpellCheckingInterface, fSpellCheckerRef) != window) {
        KyRelease(fSpellCheckerRef);
        fSpellCheckerRef = nullptr;
    }
    if (fSpellCheckerRef == nullptr) {
        // The record has to name this checker by the time the plug-in gets it.
        CallBacks().userData = this;
        fSpellCheckerRef = plugIn->CSCCreateSpellCheckerRef(fSpellCheckingInterface, window, &CallBacks());
    }
    if (fSpellCheckerRef != nullptr)
        plugIn->CSCActivateSpellChecker(fSpellCheckingInterface, fSpellCheckerRef, DocumentTag());
}

void CSpellChecker::Deactivate()
{
    fActive = false;
    if (fSpellCheckerRef != nullptr && CanCallPlugIn())
        (*fSpellCheckingInterface)->CSCDeactivateSpellChecker(fSpellCheckingInterface, fSpellCheckerRef, DocumentTag());
}

// Drops what is known of the last whole check, but neither the marks nor the waiting words. A
// reset fChangedSinceWhole means that the changes are unknown, which is not the same as an empty
// list: that one says that nothing has changed.
void CSpellChecker::ForgetCheckedWhole()
{
    fCheckedWhole.reset();
    fGoneMarks.clear();
    fWaitingAreWhole = false;
    fChangedSinceWhole.reset();
    fPutBy.clear();
}

void CSpellChecker::ForgetWaitingWords()
{
    fWordsToCheck.clear();
    fWaitingAreWhole = false;
    // The field has to be null afterwards, since CheckLater installs a timer only where it finds
    // none.
    if (fCheckTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(fCheckTimer, nullptr));
}

void CSpellChecker::CheckLater(KyRange inRange, bool inIsWhole)
{
    CheckLater(std::span(&inRange, 1), inIsWhole);
}

void CSpellChecker::CheckLater(std::span<const KyRange> inRanges, bool inIsWhole)
{
    // Read before the new ranges go in, as something may wait in any case afterwards.
    const bool wasWaiting = HasWordsToCheck();
    // The new ranges take in those that they overlap or touch.
    fWordsToCheck.insert(fWordsToCheck.end(), inRanges.begin(), inRanges.end());
    Join(fWordsToCheck);
    // Waiting words that stand for a whole text still do when more is added to them. A partial
    // range that comes into an empty list does not, whatever the flag said before.
    fWaitingAreWhole = inIsWhole || (wasWaiting && fWaitingAreWhole);
    if (fCheckTimer == nullptr)
        InstallEventLoopTimer(GetMainEventLoop(), kTurnInterval, kTurnInterval, CheckTurn, this, &fCheckTimer);
    // What the user can see is checked now and does not wait for the timer.
    if (CDozaziruduDisplay* display = fDozaziruduObject->GetDisplayHandler(); display != nullptr)
        for (const KyRange& shown : display->RangesInView())
            CheckWaitingWords(shown);
}

// Checks the part of the waiting words that lies in the range and leaves the rest waiting. With {
// 0, 100 } waiting and { 40, 10 } asked for, { 40, 10 } is checked while { 0, 40 } and { 50, 50 }
// stay. Once nothing is left the timer goes, and a text that waited as a whole is recorded as
// checked.
void CSpellChecker::CheckWaitingWords(KyRange inRange)
{
    if (fWordsToCheck.empty())
        return;
    // The words are taken from those that wait before they are checked: checking draws the marks of their lines,
    // which asks for the words that wait there.
    std::vector<KyRange> taken;
    std::vector<KyRange> left;
    const KyIndex end = inRange.location + inRange.length;
    for (const KyRange& waiting : fWordsToCheck) {
        const KyIndex waitingEnd = waiting.location + waiting.length;
        const KyIndex from = std::max(waiting.location, inRange.location);
        // An empty range is treated as one character long, so that asking for a bare position
        // still finds what waits there.
        const KyIndex to = std::min(waitingEnd, std::max(end, inRange.location + 1));
        if (from >= to) {
            left.push_back(waiting);
            continue;
        }
        taken.push_back(KyRange { from, to - from });
        if (waiting.location < from)
            left.push_back(KyRange { waiting.location, from - waiting.location });
        if (to < waitingEnd)
            left.push_back(KyRange { to, waitingEnd - to });
    }
    if (taken.empty())
        return;
    fWordsToCheck = std::move(left);
    // Read here and again after the checks: a mark removed or an edit made in between clears the
    // flag, and then the marks are no longer those of a whole check.
    const bool isWhole = fWaitingAreWhole;
    for (const KyRange& range : taken)
        fDozaziruduObject->CheckWordsOf(
            TCharOffsetRange(static_cast<SInt32>(range.location), static_cast<SInt32>(range.location + range.length)));
    if (!fWordsToCheck.empty())
        return;
    // Worked out before ForgetWaitingWords, which clears the flag.
    const bool wasWhole = isWhole && fWaitingAreWhole;
    ForgetWaitingWords();
    if (wasWhole) {
        const SInt32 length = fDozaziruduObject->CountCharsBytes();
        // Just the digest is kept of the text, so the characters stay locked no longer than the
        // hash takes.
        CheckedWhole(DigestOf(std::u16string_view(
            reinterpret_cast<const char16_t*>(fDozaziruduObject->LockChars(false)), size_t(length))));
        fDozaziruduObject->UnlockChars();
    }
}

void CSpellChecker::CheckTurn(EventLoopTimerRef /*inTimer*/, void* inChecker)
{
    auto* self = static_cast<CSpellChecker*>(inChecker);
    if (self->fWordsToCheck.empty()) {
        self->ForgetWaitingWords();
        return;
    }
    // A turn takes the ranges that wait, in order, as far as its share of characters reaches: many short ranges
    // are not a turn each. It ends with a line, so that it starts where a word does.
    const std::vector<KyRange>& waiting = self->fWordsToCheck;
    size_t last = 0;
    KyIndex taken = 0;
    // Ranges that fit are summed, and the one after them is cut to what remains of the 16384. With
    // lengths of 10000, 5000 and 5000, taken comes to 15000 and the third range gives 1384
    // characters.
    for (; last + 1 < waiting.size() && taken + waiting[last].length < kCheckedInATurn; ++last)
        taken += waiting[last].length;
    const KyRange& next = waiting[last];
    const KyIndex end = next.location + std::min(next.length, kCheckedInATurn - taken);
    TCharOffsetRange line {};
    self->fDozaziruduObject->CharToLine(TCharOffset(static_cast<SInt32>(end), false), &line);
    // The line may reach past what waits, so the turn stops at the range's end at the latest, and
    // it does not stop short of the share worked out above.
    const KyIndex turnEnd = std::min<KyIndex>(next.location + next.length, std::max<KyIndex>(end, line.End()));
    const KyIndex from = waiting.front().location;
    // One range from the first waiting word to the turn's end is enough, because CheckWaitingWords
    // picks out what waits in it and passes over the gaps. It replaces fWordsToCheck, so the
    // references waiting and next must not be used after this call.
    self->CheckWaitingWords(KyRange { from, turnEnd - from });
}

// Takes the changes in order, located as the text stood before them. A range whose text went comes
// back empty and is dropped; when none is left, the timer goes as well.
void CSpellChecker::MoveWaitingWords(std::span<const KyRange> inChanges)
{
    if (fWordsToCheck.empty())
        return;
    const std::vector<KyIndex> moved = MovedSums(inChanges);
    std::vector<KyRange> kept;
    for (const KyRange& waiting : fWordsToCheck) {
        const KyRange range = MovedRange(waiting, inChanges, moved);
        if (range.length > 0)
            kept.push_back(range);
    }
    fWordsToCheck = std::move(kept);
    if (fWordsToCheck.empty())
        ForgetWaitingWords();
}

// Length and hash stand in for the text, so that a later text can be compared with the one checked
// without keeping a copy.
CSpellChecker::TextDigest CSpellChecker::DigestOf(std::u16string_view inText)
{
    return { inText.size(), std::hash<std::u16string_view>()(inText) };
}

// Starts a new record. The emplace makes the list of changes present and empty, which says that
// nothing has changed since. fKnownLength ties that list to one text length, which MoveWithChanges
// compares before it goes on using the list.
void CSpellChecker::CheckedWhole(const TextDigest& inText)
{
    fCheckedWhole = inText;
    fGoneMarks.clear();
    fChangedSinceWhole.emplace();
    fKnownLength = static_cast<KyIndex>(inText.first);
    fPutBy.clear();
}

// Hands out the changed stretches in the range, cut to it, and keeps the rest. A change { 3, 6 }
// asked for from 5 to 7 gives { 5, 2 } and leaves { 3, 2 } and { 7, 2 }. Nothing comes back when
// the changes are unknown.
std::vector<KyRange> CSpellChecker::TakeChanges(KyIndex inFrom, KyIndex inTo)
{
    std::vector<KyRange> taken;
    if (!fChangedSinceWhole)
        return taken;
    std::vector<KyRange> left;
    for (const KyRange& change : *fChangedSinceWhole) {
        const KyIndex end = change.location + change.length;
        // Touching counts, since a change right beside a word can make it another word, and a
        // deletion stands in the list with length 0. A longer change that merely touches the range
        // gives an empty stretch and stays in the list whole.
        if (end < inFrom || change.location > inTo) {
            left.push_back(change);
            continue;
        }
        const KyIndex from = std::max(change.location, inFrom);
        const KyIndex to = std::min(end, inTo);
        taken.push_back(KyRange { from, to - from });
        if (change.location < from)
            left.push_back(KyRange { change.location, from - change.location });
        if (to < end)
            left.push_back(KyRange { to, end - to });
    }
    *fChangedSinceWhole = std::move(left);
    return taken;
}

// Puts marks that lie wholly within the range back among the marks, without asking the plug-in.
// Each of them leaves fPutBy, whether it was marked again or dropped because a change touched it.
void CSpellChecker::MarkPutByWithin(KyIndex inFrom, KyIndex inTo)
{
    if (fPutBy.empty())
        return;
    // A mark put by whose word a change touched since is not marked again: its word is checked with the change.
    const auto touchesChange = [&](const KyRange& inMark) {
        // With no list of changes nothing tells that the word is as it was, so it counts as
        // touched.
        if (!fChangedSinceWhole)
            return true;
        // The changes are joined and in order, so their ends are in order too. The first one that
        // ends at or after the mark's start decides: if it starts behind the mark's end, so do
        // those after it.
        const auto change = std::ranges::lower_bound(*fChangedSinceWhole, inMark.location, {},
            [](const KyRange& inChange) { return inChange.location + inChange.length; });
        return change != fChangedSinceWhole->end() && change->location <= inMark.location + inMark.length;
    };
    bool marked = false;
    std::erase_if(fPutBy, [&](const KyRange& inMark) {
        if (inMark.location < inFrom || inMark.location + inMark.length > inTo)
            return false;
        if (!touchesChange(inMark)) {
            MarkSpellingsRange(inMark, true);
            marked = true;
        }
        return true;
    });
    // Drawn once, and after the list has been gone through, because drawing can check waiting
    // words and so come back into this object.
    if (marked)
        DrawMarks(KyRange { inFrom, inTo - inFrom }, false);
}

// Once a word is ignored or learned, a mark put by may no longer hold. Its range is made a change
// instead, so that the word is looked up again rather than marked from the list.
void CSpellChecker::UnPutBy()
{
    if (fChangedSinceWhole) {
        fChangedSinceWhole->insert(fChangedSinceWhole->end(), fPutBy.begin(), fPutBy.end());
        Join(*fChangedSinceWhole);
    }
    fPutBy.clear();
}

// Hands out marks taken off since the whole check and forgets them here. They are chosen by where
// they start, with inFrom counted and inTo not, so two neighbouring ranges cannot both claim one.
std::vector<KyRange> CSpellChecker::TakeGoneMarks(SInt32 inFrom, SInt32 inTo)
{
    std::vector<KyRange> taken;
    std::erase_if(fGoneMarks, [&](const KyRange& inMark) {
        const bool within = inMark.location >= inFrom && inMark.location < inTo;
        if (within)
            taken.push_back(inMark);
        return within;
    });
    return taken;
}

// Nothing is redrawn here; the answer tells the caller whether there were marks to clear from the
// display.
Boolean CSpellChecker::EmptyMarks()
{
    ForgetCheckedWhole();
    ForgetWaitingWords();
    const Boolean hadMarks = !fMisspelledWords.empty();
    fMisspelledWords.clear();
    return hadMarks;
}

void CSpellChecker::MarkSpellingsRange(KyRange inRange, Boolean inFromCheck)
{
    // A mark set from outside a check first makes the old ones give way, as UpdateMarks decides. A
    // check skips this, or one word found could take away the marks of others.
    if (!inFromCheck)
        UpdateMarks(TCharOffsetRange(
            static_cast<SInt32>(inRange.location), static_cast<SInt32>(inRange.location + inRange.length)));
    // Looked up after UpdateMarks, which can insert and erase marks and leave an earlier iterator
    // stale. A mark at the same location is replaced, so the list keeps its order with one mark to
    // a location.
    const auto place = FirstMarkFrom(fMisspelledWords, inRange.location);
    if (place != fMisspelledWords.end() && place->location == inRange.location)
        *place = inRange;
    else
        fMisspelledWords.insert(place, inRange);
}

// The mark leaves the list before Unmark draws its line again, or that drawing could put the
// underline back.
void CSpellChecker::RemoveMarkAt(size_t inIndex)
{
    const KyRange mark = fMisspelledWords[inIndex];
    fMisspelledWords.erase(fMisspelledWords.begin() + static_cast<std::ptrdiff_t>(inIndex));
    // While a whole check is on record, the mark is set aside for TakeGoneMarks.
    if (fCheckedWhole || fChangedSinceWhole)
        fGoneMarks.push_back(mark);
    // The words that wait no longer make up a whole text marked as a check would mark it.
    fWaitingAreWhole = false;
    Unmark(mark);
}

// With checking as the user types, the first mark that touches an end of the range goes, at most
// one in a call, and after a batch check none does. Without it, the marks stay while the selection
// is exactly one of them; otherwise they all go, along with the waiting words and the record of
// the whole check.
void CSpellChecker::UpdateMarks(const TCharOffsetRange& inRange)
{
    // The words that wait at the range's ends have the marks that a check of them at once would have given.
    for (const SInt32 end : { inRange.Start(), inRange.End() })
        CheckWaitingWords(KyRange { std::max(end - 1, 0), 2 });
    if (fMisspelledWords.empty())
        return;
    if (fContinuousSpellCheckingEnabled) {
        if (fSelectionFromBatch)
            return;
        for (size_t index = 0; index < fMisspelledWords.size(); ++index) {
            if (Contains(fMisspelledWords[index], inRange.Start())
                || Contains(fMisspelledWords[index], inRange.End())) {
                RemoveMarkAt(index);
                return;
            }
        }
        return;
    }
    if (SelectionIsMarkedWord())
        return;
    ForgetCheckedWhole();
    ForgetWaitingWords();
    // The list is emptied before any line is drawn, or the drawing could underline the words
    // again.
    const std::vector<KyRange> marks = std::move(fMisspelledWords);
    fMisspelledWords.clear();
    for (const KyRange& mark : marks)
        Unmark(mark);
}

// An underline is taken off by drawing the word's characters again with their lines erased, so the
// mark must be out of the list by now.
void CSpellChecker::Unmark(KyRange inMark)
{
    CDozaziruduDisplay* display = fDozaziruduObject->GetDisplayHandler();
    if (display == nullptr)
        return;
    const CPortSwitch port(fDozaziruduObject->IsCompositing() ? nullptr : fDozaziruduObject->GetTextPort());
    const auto start = static_cast<SInt32>(inMark.location);
    display->DrawChars(start, start + static_cast<SInt32>(inMark.length), kUnmarkDrawFlags);
    // The selection comes last, over the lines that were just erased and drawn.
    if (CSelection* selection = fDozaziruduObject->GetSelectionHandler(); selection != nullptr)
        selection->Draw(nullptr);
}

// The two ends of the selection are tested differently. For a mark { 10, 5 } the start counts from
// 10 to 15 but the end from 11 to 15: a selection from 4 to 10 stops before the word and does not
// hold it, while a caret at 10 does.
Boolean CSpellChecker::MarkHoldsSelectionEnd(KyRange inMark) const
{
    TCharOffsetRange selection {};
    fDozaziruduObject->GetSelectionRange(&selection);
    const SInt32 end = static_cast<SInt32>(inMark.location + inMark.length);
    return Contains(inMark, selection.Start()) || (selection.End() > inMark.location && selection.End() <= end);
}

void CSpellChecker::DrawMarks(KyRange inLineRange, Boolean /*inUnused*/)
try {
    // Waiting words are reason enough to go on without any mark, since checking them below can
    // make some.
    if ((fMisspelledWords.empty() && fWordsToCheck.empty()) || inLineRange.length == 0 || !CanCallPlugIn())
        return;
    // The underline's rectangle is worked out by this class, so an engine of another kind gets no
    // marks drawn.
    auto* engine = dynamic_cast<CUnicodeDozazirudu*>(fDozaziruduObject);
    if (engine == nullptr)
        return;
    CDozaziruduDisplay* display = fDozaziruduObject->GetDisplayHandler();
    if (display == nullptr)
        return;
    // Marks of lines out of view are drawn with their lines, once these are shown; the words of those lines that
    // wait for their check are checked then.
    for (const KyRange& shown : display->RangesInView()) {
        const KyIndex from = std::max(inLineRange.location, shown.location);
        const KyIndex to = std::min(inLineRange.location + inLineRange.length, shown.location + shown.length);
        if (from > to)
            continue;
        CheckWaitingWords(KyRange { from, to - from });
        // The iterators are taken after the check above, which can insert marks and so move the
        // list. Searching from to + 1 takes in a mark that starts right at the end.
        DrawMarksFrom(*engine, FirstMarkFrom(fMisspelledWords, from), FirstMarkFrom(fMisspelledWords, to + 1));
    }
} catch (const std::bad_alloc&) {
    // The marks are drawn with a line: marks that cannot be worked out for lack of memory are left out, and the
    // line's drawing goes on and gives its port back.
    PX_REPORT("!(err)", "DrawMarks_NoMemory", memFullErr);
}

void CSpellChecker::DrawMarksFrom(
    CUnicodeDozazirudu& inEngine, std::vector<KyRange>::iterator inFirst, std::vector<KyRange>::iterator inLast)
{
    // A word at the caret may still be in the middle of typing, so its mark is held back while the
    // selection touches it. After a batch check the selection is the word that was found, and its
    // mark has to show.
    const bool skipTyped = fContinuousSpellCheckingEnabled && !fSelectionFromBatch;
    for (const KyRange& mark : std::span(inFirst, inLast)) {
        if (skipTyped && MarkHoldsSelectionEnd(mark))
            continue;
        // The rectangle has a height once it is found; without a context to draw it in, it is left for the next
        // draw.
        DwRect rect {};
        DwContextRef context = nullptr;
        if (inEngine.GetUnderlineRectUnderWord(mark, &rect, &context))
            (*fSpellCheckingInterface)->CSCMarkText(fSpellCheckingInterface, context, rect);
        else if (rect.size.height > 0)
            InvalidateMarkRect(rect);
    }
}

void CSpellChecker::InvalidateMarkRect(const DwRect& inRect)
{
    CDozaziruduDisplay* display = fDozaziruduObject->GetDisplayHandler();
    if (display == nullptr)
        return;
    // The rectangle is in the view's flipped drawing coordinates.
    Rect bounds {};
    if (GrafPtr port = fDozaziruduObject->GetTextPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        fDozaziruduObject->GetViewRect(&bounds);
    const double height = bounds.bottom - bounds.top;
    Rect area {};
    area.left = static_cast<SInt16>(inRect.origin.x - kMarkRectWidening);
    area.right = static_cast<SInt16>(inRect.origin.x + inRect.size.width + kMarkRectWidening + 1);
    // The y axis is turned over here: in bounds 400 high, a rectangle at y 100 with height 3 gives
    // top 297 and bottom 301. The extra 1 at the bottom and the right makes up for the fraction
    // that the cast to SInt16 drops.
    area.top = static_cast<SInt16>(height - inRect.origin.y - inRect.size.height);
    area.bottom = static_cast<SInt16>(height - inRect.origin.y + 1);
    display->AddToInvalidatedArea(&area);
    display->BroadcastInvalidatedArea();
}

// A change is given by its location in the old text and by how much the text grew there, with the
// number of characters put in passed apart: 3 characters at 10 replaced by 5 are { 10, 2 } and 5.
void CSpellChecker::Offset(KyRange inChange, KyIndex inInserted)
{
    Offset(std::span(&inChange, 1), inInserted);
}

void CSpellChecker::Offset(std::span<const KyRange> inChanges, KyIndex inInserted)
{
    MoveWithChanges(inChanges, inInserted, {});
}

// The stretches are the parts of the replaced text that the change gave back as they were, so that
// marks in them can outlast it.
void CSpellChecker::Offset(KyRange inChange, KyIndex inInserted, std::span<const TKeptStretch> inKept)
{
    MoveWithChanges(std::span(&inChange, 1), inInserted, inKept);
}

// Call this once the text has changed, because the engine's length is read as the new one. The new
// lists are built aside, since ForgetCheckedWhole empties the old, and they take their place at
// the end if the record still holds.
void CSpellChecker::MoveWithChanges(
    std::span<const KyRange> inChanges, KyIndex inInserted, std::span<const TKeptStretch> inKept)
{
    const std::vector<KyIndex> moved = MovedSums(inChanges);
    const KyIndex length = fDozaziruduObject->CountCharsBytes();
    // A length that does not add up means that the text also changed in some way not told here,
    // and the record is then dropped. From a known length of 100, growths of 2 and 2 need a text
    // of 104.
    const bool known = fChangedSinceWhole && !inChanges.empty() && fKnownLength + moved.back() == length;
    // The stretches kept are only put by where nothing waits for its check in the text that the change replaced.
    const auto waitsThere = [&](const KyRange& inChange) {
        // The end of the replaced text in old offsets: 5 characters put in at 10 with a growth of
        // 2 replaced 3, so it is 13.
        const KyIndex end = inChange.location + inInserted - inChange.length;
        return std::ranges::any_of(fWordsToCheck, [&](const KyRange& inWaiting) {
            return inWaiting.location < end && inWaiting.location + inWaiting.length > inChange.location;
        });
    };
    // Words that still wait have no verdict yet, so a stretch among them cannot count as checked.
    // Stretches also belong to a single change, so several at once put nothing by.
    const bool putsBy = known && !inKept.empty() && inChanges.size() == 1 && !waitsThere(inChanges.front());
    // Where a mark that the change takes stands again, when it lies in a stretch kept.
    const auto keptAs = [&](const KyRange& inMark) -> std::optional<KyRange> {
        if (!putsBy)
            return std::nullopt;
        // The stretch before the one found is the last that starts at or before the mark, the only
        // one that can hold it. With a stretch from 105 to 110 moved by 2, a mark { 106, 3 }
        // stands again at { 108, 3 }, while { 108, 4 } ends at 112 and is not kept.
        const auto stretch = std::ranges::upper_bound(inKept, inMark.location, {}, &TKeptStretch::start);
        if (stretch == inKept.begin() || inMark.location + inMark.length > (stretch - 1)->end)
            return std::nullopt;
        return KyRange { inMark.location + (stretch - 1)->moved, inMark.length };
    };
    std::vector<KyRange> changed;
    if (known) {
        for (const KyRange& change : *fChangedSinceWhole)
            changed.push_back(MovedRange(change, inChanges, moved));
        // With stretches put by, the gaps between them are what changed; otherwise it is all that
        // each change put in, at its place in the new text. Replacing 3 characters by 5 at 10 and
        // at 20 has the sums 2 and 4 and gives { 10, 5 } and { 22, 5 }.
        if (putsBy)
            AddGaps(inChanges.front().location, inInserted, inKept, changed);
        else
            for (size_t index = 0; index < inChanges.size(); ++index)
                changed.push_back({ inChanges[index].location + moved[index] - inChanges[index].length, inInserted });
        Join(changed);
    }
    // The marks put by and those that went move as the marks do; the kept stretches keep theirs.
    std::vector<KyRange> putBy, gone;
    if (known) {
        // MoveMarks leaves the marks that no change took in the list it was given and returns
        // those placed again, so the two together are what carries on.
        putBy = MoveMarks(fPutBy, inChanges, moved, inInserted, keptAs);
        putBy.insert(putBy.end(), fPutBy.begin(), fPutBy.end());
        gone = MoveMarks(fGoneMarks, inChanges, moved, inInserted, keptAs);
        gone.insert(gone.end(), fGoneMarks.begin(), fGoneMarks.end());
    }
    // The digest stays cleared until the next whole check, as the text is no longer the one it was
    // made from. The lists are set again below when the record holds.
    ForgetCheckedWhole();
    MoveWaitingWords(inChanges);
    // Marks in kept stretches do not go straight back among the marks: they are put by until
    // MarkPutByWithin is asked for their range.
    const std::vector<KyRange> taken = MoveMarks(fMisspelledWords, inChanges, moved, inInserted, keptAs);
    if (!known)
        return;
    putBy.insert(putBy.end(), taken.begin(), taken.end());
    std::ranges::sort(putBy, {}, &KyRange::location);
    fPutBy = std::move(putBy);
    fGoneMarks = std::move(gone);
    fChangedSinceWhole = std::move(changed);
    fKnownLength = length;
}

// Answers whether the selection is exactly a mark, in start and in length. Words that wait in it
// are checked first, so the answer does not depend on how far the timer has come.
Boolean CSpellChecker::SelectionNeedsMark()
{
    TCharOffsetRange selection {};
    fDozaziruduObject->GetSelectionRange(&selection);
    if (selection.Len() > 0)
        CheckWaitingWords(KyRange { selection.Start(), selection.Len() });
    return std::ranges::any_of(fMisspelledWords, [&](const KyRange& inMark) {
        return inMark.location == selection.Start() && inMark.length == selection.Len();
    });
}

Boolean CSpellChecker::SelectionIsMarkedWord()
{
    return SelectionNeedsMark();
}

// The string has its own copy of the characters and so may outlive the lock. The caller releases
// it.
KyStringRef CSpellChecker::CopyText(KyRange inRange) const
{
    const UniChar* characters = fDozaziruduObject->LockChars(false);
    KyStringRef text = KyStringCreateWithCharacters(nullptr, characters + inRange.location, inRange.length);
    fDozaziruduObject->UnlockChars();
    return text;
}

KyStringRef CSpellChecker::CopySelectedText() const
{
    TCharOffsetRange selection {};
    fDozaziruduObject->GetSelectionRange(&selection);
    return CopyText(KyRange { selection.Start(), selection.Len() });
}

void CSpellChecker::RemoveAllMarksForWord(KyStringRef inWord)
{
    // Goes from the last mark down, since RemoveMarkAt erases at the index and moves the marks
    // after it.
    for (size_t index = fMisspelledWords.size(); index-- > 0;) {
        const auto text = Adopted(CopyText(fMisspelledWords[index]));
        // Letter case and the way accents are composed make no difference, so Teh and teh lose
        // their marks together.
        if (KyStringCompare(text, inWord, kKyCompareCaseInsensitive | kKyCompareNonliteral) == kKyCompareEqualTo)
            RemoveMarkAt(index);
    }
}

void CSpellChecker::ShowHidePanel(Boolean inShow)
{
    if (!CanCallPlugIn())
        return;
    if (inShow)
        (*fSpellCheckingInterface)->CSCShowSpellingPanel(fSpellCheckingInterface);
    else
        (*fSpellCheckingInterface)->CSCHideSpellingPanel(fSpellCheckingInterface);
}

OSStatus CSpellChecker::SpellingPanel(EventRef /*inEvent*/)
{
    ShowHidePanel(true);
    return noErr;
}

// The start passed in and the range that comes back both count from the beginning of the searched
// range. A length of 0 means that nothing misspelt was found.
KyRange CSpellChecker::FindMisspelling(KyRange inSearched, SInt32 inStart)
{
    const SInt32 tag = DocumentTag();
    // The plug-in reads the engine's characters where they are, locked while it does.
    const UniChar* characters = fDozaziruduObject->LockChars(false);
    // The string borrows the locked characters, and the null allocator keeps it from freeing them.
    // It is released as the lambda ends, before UnlockChars, so it does not outlive the lock.
    const KyRange word = [&] {
        const auto text = Adopted(KyStringCreateWithCharactersNoCopy(
            nullptr, characters + inSearched.location, inSearched.length, kKyAllocatorNull));
        return (*fSpellCheckingInterface)
            ->CSCCheckSpellingOfStringInDocument(fSpellCheckingInterface, text, inStart, nullptr, true, tag, nullptr);
    }();
    fDozaziruduObject->UnlockChars();
    return word;
}

// Without a range this is the batch check: the whole text is searched from the selection's end,
// and a word found is selected and shown in the panel. With a range, the first misspelling in it
// is marked and the selection is left alone. Guesses are given only for a word that was found.
OSStatus CSpellChecker::CheckSpelling(const TCharOffsetRange* inRange, KyArrayRef* outGuesses, Boolean* outFound)
{
    if (outGuesses != nullptr)
        *outGuesses = nullptr;
    if (fDozaziruduObject == nullptr || !CanCallPlugIn())
        return eventNotHandledErr;
    TCharOffsetRange selection {};
    fDozaziruduObject->GetSelectionRange(&selection);
    const bool batch = inRange == nullptr;
    const KyRange searched =
        batch ? KyRange { 0, fDozaziruduObject->CountCharsBytes() } : KyRange { inRange->Start(), inRange->Len() };
    const SInt32 start = batch ? selection.End() : 0;
    fSelectionFromBatch = false;
    auto* const plugIn = *fSpellCheckingInterface;
    KyRange word = FindMisspelling(searched, start);
    const Boolean found = word.length != 0;
    if (outFound != nullptr)
        *outFound = found;
    if (!found)
        return noErr;
    // The word's text is copied only for the panel and the guesses.
    const KyRange misspelt { searched.location + word.location, word.length };
    if (batch) {
        plugIn->CSCUpdateSpellingPanelWithMisspelledWord(fSpellCheckingInterface, Adopted(CopyText(misspelt)));
        // UpdateMarks and DrawMarksFrom read this flag: with it set, the found word keeps its mark
        // and shows it although it is selected.
        fSelectionFromBatch = true;
        fSelectedMisspelledRange = selection;
        fDozaziruduObject->SetSelectionRange(
            TCharOffsetRange(static_cast<SInt32>(word.location), static_cast<SInt32>(word.location + word.length)),
            true, true, false);
    } else {
        // The plug-in's answer counts from the start of the range: { 4, 5 } found in { 100, 20 }
        // is { 104, 5 } in the text. The batch search starts at 0 and needs no shift.
        word.location += searched.location;
    }
    MarkSpellingsRange(word, true);
    TCharOffsetRange line {};
    fDozaziruduObject->CharToLine(TCharOffset(static_cast<SInt32>(word.location), false), &line);
    DrawMarks(KyRange { line.Start(), line.Len() }, false);
    // The array goes to the caller, who releases it, as PrepareContextualMenuForSelection does.
    if (outGuesses != nullptr)
        *outGuesses = plugIn->CSCGuessesForWord(fSpellCheckingInterface, Adopted(CopyText(misspelt)));
    return noErr;
}

OSStatus CSpellChecker::ChangeSpelling(KyStringRef inWord)
{
    // A changed word is the user's edit, as typing is: a text that the user may not modify keeps its word.
    const auto* engine = dynamic_cast<const CTSMDozazirudu*>(fDozaziruduObject);
    // An engine of another class, or one without an owner, has nobody to forbid the edit, so the
    // change goes ahead.
    const OpaqueRUVObject* owner = engine != nullptr ? engine->GetOwnerObject() : nullptr;
    if (owner != nullptr && !owner->UserCanModify())
        return kRUVErrReadOnlyText;
    // A null or empty word leaves the selection as it is and still counts as done, so a command
    // that brings no word does not delete the user's text.
    if (inWord != nullptr && KyStringGetLength(inWord) > 0)
        fDozaziruduObject->ReplaceSelectionWithKyString(inWord, nullptr);
    return noErr;
}

OSStatus CSpellChecker::IgnoreSpelling(KyStringRef inWord, EventRef inEvent)
{
    OSStatus status = noErr;
    // The word is looked for in three places in turn: the argument, which the panel's callback
    // fills, then the event, then the selection.
    Ref<KyStringRef> word = Retained(inWord);
    if (word == nullptr && inEvent != nullptr) {
        KyStringRef parameter = nullptr;
        status = GetEventParameter(
            inEvent, kEventParamIgnoredWord, typeKyStringRef, nullptr, sizeof(parameter), nullptr, &parameter);
        PX_CHECK_AS(status == noErr || status == eventParameterNotFoundErr,
            "status==noErr || status==eventParameterNotFoundErr");
        if (status == noErr)
            word = Retained(parameter);
        // A word that is there but cannot be read is no reason to ignore the selection's instead.
        else if (status != eventParameterNotFoundErr)
            return status;
    }
    if (word == nullptr) {
        // A word taken from the selection is an answered command, not a missing parameter.
        word = Adopted(CopySelectedText());
        status = noErr;
    }
    if (word == nullptr || KyStringGetLength(word) == 0 || !CanCallPlugIn())
        return status;
    (*fSpellCheckingInterface)->CSCIgnoreWord(fSpellCheckingInterface, word, DocumentTag());
    UnPutBy();
    TCharOffsetRange selection {};
    fDozaziruduObject->GetSelectionRange(&selection);
    // The marks are cleared only where the selection is as long as the word, both counted in
    // UTF-16 units.
    if (selection.Len() == KyStringGetLength(word))
        RemoveAllMarksForWord(word);
    return status;
}

// The caller has to make sure that the plug-in can be called, as HandleCommands does, because the
// interface is used directly here.
OSStatus CSpellChecker::LearnSpelling(EventRef /*inEvent*/)
{
    const auto word = Adopted(CopySelectedText());
    if (word == nullptr || KyStringGetLength(word) == 0)
        return noErr;
    (*fSpellCheckingInterface)->CSCLearnWord(fSpellCheckingInterface, word);
    UnPutBy();
    RemoveAllMarksForWord(word);
    return noErr;
}

// The menu item's own mark tells the present state: a checked item turns the checking off, an
// unmarked one turns it on, and the item is then set to match. A command that did not come from a
// menu has no item to read and is not handled.
OSStatus CSpellChecker::EnableAsYouType(EventRef inEvent)
{
    PxCommand command {};
    PX_TRY_AS(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command), "status == 0 ", "EXIT");
    if ((command.attributes & kPxCommandFromMenu) == 0 || command.menu.menuRef == nullptr)
        return eventNotHandledErr;
    SInt16 mark = kNoMarkCharacter;
    GetItemMark(command.menu.menuRef, command.menu.menuItemIndex, &mark);
    if (mark == kCheckMarkCharacter) {
        SetCheckWhileTyping(false);
        CheckMenuItem(command.menu.menuRef, command.menu.menuItemIndex, false);
        return noErr;
    }
    if (mark == kNoMarkCharacter) {
        SetCheckWhileTyping(true);
        CheckMenuItem(command.menu.menuRef, command.menu.menuItemIndex, true);
        return noErr;
    }
    return eventNotHandledErr;
}

// The answer eventNotHandledErr lets other handlers have the event, which is how commands pass on
// when this checker is inactive or does not know them.
OSStatus CSpellChecker::HandleCommands(EventRef inEvent)
{
    if (!fActive || !CanCallPlugIn() || GetEventClass(inEvent) != kEventClassCommand
        || GetEventKind(inEvent) != kEventCommandProcess)
        return eventNotHandledErr;
    PxCommand command {};
    PX_TRY_AS(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command), "status == 0 ", "EXIT");
    switch (command.commandID) {
    case kCheckSpellingCommand: return CheckSpelling(nullptr, nullptr, nullptr);
    case kLearnSpellingCommand: return LearnSpelling(inEvent);
    case kShowSpellingPanelCommand: return SpellingPanel(inEvent);
    case kIgnoreSpellingCommand: return IgnoreSpelling(nullptr, inEvent);
    case kCheckAsYouTypeCommand: return EnableAsYouType(inEvent);
    case kChangeSpellingCommand: {
        KyStringRef word = nullptr;
        const OSStatus status =
            GetEventParameter(inEvent, kEventParamNewWord, typeKyStringRef, nullptr, sizeof(word), nullptr, &word);
        PX_CHECK_AS(status == noErr || status == eventParameterNotFoundErr,
            "status == noErr || status == eventParameterNotFoundErr");
        // The title of the chosen menu item comes before the event's word.
        // PrepareContextualMenuForSelection puts the guesses in the menu under this command, so
        // the title is itself the replacement.
        Ref<KyStringRef> itemText;
        if ((command.attributes & kPxCommandFromMenu) != 0 && command.menu.menuRef != nullptr) {
            KyStringRef text = nullptr;
            if (CopyMenuItemTextAsKyString(command.menu.menuRef, command.menu.menuItemIndex, &text) == noErr)
                itemText = Adopted(text);
        }
        // When neither source gives a word, null is passed and ChangeSpelling leaves the text
        // alone.
        return ChangeSpelling(itemText != nullptr ? itemText.Get() : (status == noErr ? word : nullptr));
    }
    default: return eventNotHandledErr;
    }
}

OSStatus CSpellChecker::HandleCommandUpdates(EventRef inEvent)
{
    if (!fActive || !CanCallPlugIn() || GetEventClass(inEvent) != kEventClassCommand
        || GetEventKind(inEvent) != kEventCommandUpdateStatus)
        return eventNotHandledErr;
    PxCommand command {};
    PX_TRY_AS(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command), "status == 0 ", "EXIT");
    MenuRef menu = command.menu.menuRef;
    MenuItemIndex item = command.menu.menuItemIndex;
    // An index of 0 names no item, so the first one with this command is looked up, which fills in
    // both the menu and the item.
    if (item == 0)
        PX_TRY_AS(GetIndMenuItemWithCommandID(menu, command.commandID, 1, &menu, &item), "status == 0 ", "EXIT");
    const auto enable = [&](bool inEnabled) {
        if (inEnabled)
            EnableMenuItem(menu, item);
        else
            DisableMenuItem(menu, item);
    };
    switch (command.commandID) {
    case kCheckSpellingCommand:
    case kShowSpellingPanelCommand: enable(true); return noErr;
    case kCheckAsYouTypeCommand:
        enable(true);
        CheckMenuItem(menu, item, fContinuousSpellCheckingEnabled);
        return noErr;
    // These three act on the selected misspelling, so they are offered only while the selection is
    // exactly a mark.
    case kChangeSpellingCommand:
    case kIgnoreSpellingCommand:
    case kLearnSpellingCommand: enable(SelectionIsMarkedWord()); return noErr;
    default: return eventNotHandledErr;
    }
}

void CSpellChecker::PrepareContextualMenuForSelection(const TCharOffsetRange& inRange, MenuRef inMenu)
{
    TCharOffsetRange startLine {}, endLine {}, startWord {}, endWord {};
    const SInt32 firstLine = fDozaziruduObject->CharToLine(inRange.rangeStart, &startLine);
    const SInt32 lastLine = fDozaziruduObject->CharToLine(inRange.rangeEnd, &endLine);
    fDozaziruduObject->CharToWord(inRange.rangeStart, &startWord);
    fDozaziruduObject->CharToWord(inRange.rangeEnd, &endWord);
    Boolean found = false;
    Ref<KyArrayRef> guesses;
    // The check is made only when both ends of the range lie in the same line and the same word,
    // so a selection over several words gets no guesses.
    if (firstLine == lastLine && startWord.Start() == endWord.Start() && startWord.End() == endWord.End()) {
        KyArrayRef words = nullptr;
        CheckSpelling(&inRange, &words, &found);
        guesses = Adopted(words);
    }
    if (!found) {
        // Goes from the last item to the first, because deleting an item renumbers those after it.
        for (MenuItemIndex item = CountMenuItems(inMenu); item >= 1; --item) {
            MenuCommand command = 0;
            if (GetMenuItemCommandID(inMenu, item, &command) == noErr
                && (command == kLearnSpellingCommand || command == kIgnoreSpellingCommand
                    || command == kGuessesSeparator))
                DeleteMenuItem(inMenu, item);
        }
    }
    // Also the way out when no word was found, as the guesses are then null.
    if (guesses == nullptr)
        return;
    // The separator parts what the checker offers from the rest, whether or not it had guesses.
    PX_VERIFY_AS(InsertMenuItemTextWithKyString(inMenu, KYSTR("-"), 0, kMenuItemAttrSeparator, 0), "status == 0 ");
    if (KyArrayGetCount(guesses) == 0) {
        PX_VERIFY_AS(
            InsertMenuItemTextWithKyString(inMenu, NoGuessesText(), 0, kMenuItemAttrDisabled, 0), "status == 0 ");
        return;
    }
    // Items go in at the top of the menu, so the last guess is inserted first: A, B and C go in as
    // C, B, A and then read A, B, C above the separator.
    for (KyIndex index = KyArrayGetCount(guesses); index-- > 0;) {
        const auto guess = static_cast<KyStringRef>(KyArrayGetValueAtIndex(guesses, index));
        if (PX_VERIFY_AS(InsertMenuItemTextWithKyString(inMenu, guess, 0, 0, kChangeSpellingCommand), "status == 0 ",
                "EXIT_ERROR")
            != noErr)
            return;
    }
}

// The entries.

OSStatus RUVSetSpellCheckAsYouType(RUVObject iRUVObject, Boolean iCheckAsYouType)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "EXIT", OSStatus { paramErr });
    iRUVObject->fDozazirudu->SetCheckAsYouType(iCheckAsYouType);
    return noErr;
}
// An exception does not reach the caller of this entry, who gets memFullErr instead.
PX_CATCH(memFullErr)

Boolean RUVGetSpellCheckAsYouType(RUVObject iRUVObject)
try {
    // A null object answers false, since a Boolean leaves no room for an error.
    return iRUVObject != nullptr && iRUVObject->fDozazirudu->GetCheckAsYouType();
}
PX_CATCH(false)
