// The Unicode engine's replace of many ranges by one text in a single edit: the text is rebuilt once, the style runs
// and paragraph formats of the stretch are rebuilt in one pass, and its paragraphs are laid out once, with the same
// result as replacing the ranges one by one from the last.

#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Storage/RunsRanges.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

namespace {

constexpr SInt16 kPiecesGrowth = 16;
/// The most units a text holds: their bytes fit a signed 32-bit count.
constexpr SInt64 kLongestText = INT32_MAX / static_cast<SInt64>(sizeof(UniChar));

/// A stretch of the new text and the style run that it takes.
struct TRunPiece {
    SInt32 length;
    CAttrObject* object;
};

/// Adds a stretch, merged into the one before when both take the same shareable run, as the table merges neighbours.
void AddPiece(std::vector<TRunPiece>& ioPieces, SInt32 inLength, CAttrObject* inObject)
{
    if (inLength <= 0)
        return;
    if (!ioPieces.empty() && ioPieces.back().object == inObject && IsShareable(inObject)) {
        ioPieces.back().length += inLength;
        return;
    }
    ioPieces.push_back({ inLength, inObject });
}

bool HoldsLineTerminator(const UniChar* inChars, SInt32 inCount)
{
    return std::any_of(inChars, inChars + inCount, [](UniChar inChar) { return IsLineTerminatorChar(inChar); });
}

}

bool CUnicodeDozazirudu::CanReplaceRangesAtOnce(
    std::span<const TCharOffsetPair> inRanges, const UniChar* inText, SInt32 inCount) const
{
    // Whatever the client or an input method may see or change between the single replaces goes the long way.
    if (inRanges.empty() || fShouldChangeCallback != nullptr || IsInlineInputActive()
        || fRunsRanges->CountRanges() == 0)
        return false;
    if (std::find(inText, inText + inCount, kObjectReplacementChar) != inText + inCount)
        return false;
    // Line ends in the new text make paragraphs of their own, as each single replace does; a return that would pair
    // with a line feed beside a range would make two paragraph ends into one.
    const bool startsWithLineFeed = inCount > 0 && inText[0] == kLineFeedChar;
    const bool endsWithReturn = inCount > 0 && inText[inCount - 1] == kCarriageReturnChar;
    const SInt32 length = CountCharsBytes();
    SInt32 previousEnd = 0;
    for (const TCharOffsetPair& range : inRanges) {
        if (range.firstOffset < previousEnd || range.lastOffset <= range.firstOffset || range.lastOffset > length)
            return false;
        // No paragraph end goes: no range holds one, and no return comes to stand before a line feed.
        if (HoldsLineTerminator(GetCharPtr(range.firstOffset), range.lastOffset - range.firstOffset))
            return false;
        const bool afterReturn = range.firstOffset > 0 && *GetCharPtr(range.firstOffset - 1) == kCarriageReturnChar;
        const bool beforeLineFeed = range.lastOffset < length && *GetCharPtr(range.lastOffset) == kLineFeedChar;
        if ((afterReturn && (startsWithLineFeed || (inCount == 0 && beforeLineFeed)))
            || (beforeLineFeed && endsWithReturn))
            return false;
        for (SInt32 offset = range.firstOffset; offset < range.lastOffset;) {
            CAttrObject* run = nullptr;
            SInt32 left = 0;
            if (fRunsRanges->GetNextObjectRange(offset, &run, &left) < 0 || left <= 0 || !IsShareable(run)
                || !static_cast<CRunObject*>(run)->IsTextRun())
                return false;
            offset += left;
        }
        previousEnd = range.lastOffset;
    }
    return true;
}

OSStatus CUnicodeDozazirudu::ReplaceRanges(std::span<const TCharOffsetPair> inRanges, const UniChar* inText,
    SInt32 inCount, unsigned char invisible, unsigned char isNotEdit)
{
    PX_REQUIRE(CanReplaceRangesAtOnce(inRanges, inText, inCount), "ReplaceRanges_NotAtOnce", OSStatus { paramErr });
    const SInt32 start = inRanges.front().firstOffset;
    const SInt32 end = inRanges.back().lastOffset;
    const SInt32 oldLen = end - start;
    // The text is held as 16-bit units in one block, whose size in bytes fits a signed 32-bit count.
    const SInt64 replacedUnits = std::accumulate(inRanges.begin(), inRanges.end(), SInt64 { 0 },
        [](SInt64 inSum, const TCharOffsetPair& inRange) { return inSum + inRange.lastOffset - inRange.firstOffset; });
    const SInt64 grown = static_cast<SInt64>(inCount) * static_cast<SInt64>(inRanges.size()) - replacedUnits;
    PX_REQUIRE(CountCharsBytes() + grown <= kLongestText, "ReplaceRanges_TooLong", OSStatus { memFullErr });

    // Everything the edit needs is made before anything changes, so that a failure leaves the text as it was.
    std::vector<KyRange> changes;
    std::vector<UniChar> text;
    SInt32 runsStart = 0;
    CObjectsRanges* runs = nullptr;
    try {
        changes.reserve(inRanges.size());
        for (const TCharOffsetPair& range : inRanges)
            changes.push_back({ range.firstOffset, inCount - (range.lastOffset - range.firstOffset) });
        text.reserve(static_cast<size_t>(oldLen + grown));
        SInt32 position = start;
        for (const TCharOffsetPair& range : inRanges) {
            text.insert(text.end(), GetCharPtr(position), GetCharPtr(position) + (range.firstOffset - position));
            text.insert(text.end(), inText, inText + inCount);
            position = range.lastOffset;
        }
        runs = NewRunsForRanges(inRanges, inCount, &runsStart);
    } catch (const std::bad_alloc&) {
        runs = nullptr;
    }
    PX_REQUIRE(runs != nullptr, "ReplaceRanges_NoMemory", OSStatus { memFullErr });
    const auto count = static_cast<SInt32>(text.size());
    // The table's references go to the runs of the text once it is spliced in, and are released if it is not.
    const ScopeExit freeRuns([&] {
        runs->Free();
        delete runs;
    });
    const SInt32 runsOldLen = runs->GetLastRangeEnd() - (count - oldLen);

    const bool bracket = !invisible && !isNotEdit;
    TEditInfo editInfo;
    editInfo.checkUpdateRgn = true;
    if (bracket)
        BeginEdit(&editInfo);
    const auto fail = [&](OSStatus inStatus) {
        if (bracket) {
            editInfo.editSuccess = false;
            TCharOffset caret(start, true);
            EndEdit(editInfo, -1, -1, &caret, false);
        }
        return inStatus;
    };

    std::vector<TUntouchedParagraph> untouched = UntouchedParagraphs(inRanges, inCount);
    const std::shared_ptr<const TParagraphsBefore> paragraphs = NoteParagraphsBefore(start, oldLen);
    CAttrObject* ruler = nullptr;
    const SInt32 extra = fRulersRanges->GetReplaceExtraChars(start, end, &ruler);
    // Room for the characters and the runs first, so that a failure leaves every table as it was.
    if (count > oldLen) {
        fTextChars->UnlockArray();
        const OSStatus reserved = fTextChars->Reserve(count - oldLen);
        fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
        if (reserved != noErr)
            return fail(memFullErr);
    }
    if (const OSStatus status = fRunsRanges->ReplaceRange(runsStart, runsOldLen, runs, true); status != noErr)
        return fail(status);
    runs->SetFreeObjects(false);
    ShiftRulersForRanges(inRanges, inCount);

    fLayoutRanges->RemoveTextFromLayoutObject(start, oldLen);
    fTextChars->UnlockArray();
    const OSStatus replaced = fTextChars->ReplaceElements(oldLen, count, start, text.data());
    fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
    if (replaced != noErr)
        return fail(replaced);
    if (count > 0) {
        if (const OSStatus status = NewDataForLayoutRanges(start, count, true); status != noErr) {
            PX_REPORT("status == noErr", "replaceRanges_newDataForLayoutRanges", status);
            return fail(status);
        }
    } else {
        fLayoutRanges->ValidateLayoutRange(start, 0);
    }

    KyIndex moved = 0;
    for (const KyRange& change : changes) {
        if (inCount > 0)
            RunToScriptRuns(static_cast<SInt32>(change.location + moved), inCount, gDefaultRun);
        moved += change.length;
    }
    AttachNewText(start, count);
    UpdateCaretHeight();
    if (!invisible)
        OffsetSpellingMarks(changes, inCount);
    else
        TextChangedUnseen();

    SInt32 first = -1, last = -1;
    KeepLinesOver(paragraphs, std::move(untouched), count);
    const OSStatus status = fFormatter->ReplaceRange(start, oldLen + extra, count + extra, &first, &last);
    // The caret ends where the single replaces leave it: after the text put into the first range, the last one done.
    TCharOffset caret(start + inCount, true);
    if (bracket)
        EndEdit(editInfo, first, last, &caret, true);
    if (fPendingRun != nullptr)
        fPendingRun->Invalid();
    if (fDisplay != nullptr)
        fDisplay->BroadcastInvalidatedArea();
    if (fDidChangeCallback != nullptr)
        for (size_t index = 0; index < inRanges.size(); ++index)
            CallDidChangeProc(nullptr, 0, 0, 0);
    return status;
}

std::vector<TUntouchedParagraph> CUnicodeDozazirudu::UntouchedParagraphs(
    std::span<const TCharOffsetPair> inRanges, SInt32 inCount) const
{
    // No range crosses the end of a paragraph, so a paragraph between them that none of them is in keeps its text,
    // its style runs and its format.
    std::vector<TUntouchedParagraph> untouched;
    SInt32 index = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inRanges.front().firstOffset, false));
    const SInt32 lastIndex = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inRanges.back().lastOffset, true));
    if (index < 0)
        return untouched;
    SInt32 moved = 0;
    size_t next = 0;
    try {
        for (; index <= lastIndex; ++index) {
            const SInt32 paragraphStart = fLayoutRanges->GetRangeStart(index);
            const SInt32 paragraphEnd = fLayoutRanges->GetRangeEnd(index);
            bool touched = false;
            for (; next < inRanges.size() && inRanges[next].firstOffset < paragraphEnd; ++next) {
                moved += inCount - (inRanges[next].lastOffset - inRanges[next].firstOffset);
                touched = true;
            }
            if (!touched && paragraphEnd > paragraphStart)
                untouched.push_back({ paragraphStart, paragraphEnd, moved });
        }
    } catch (const std::bad_alloc&) {
        // Without the room to note them, every paragraph is broken again.
        untouched.clear();
    }
    return untouched;
}

CObjectsRanges* CUnicodeDozazirudu::NewRunsForRanges(
    std::span<const TCharOffsetPair> inRanges, SInt32 inCount, SInt32* outStart) const
{
    // The stretch reaches one run beyond the ranges on either side, so that runs that a removal or a replacement
    // brings together merge as they do when each range is replaced alone.
    const SInt32 runCount = fRunsRanges->CountRanges();
    SInt32 index =
        std::max<SInt32>(fRunsRanges->OffsetToRangeIndex(TCharOffset(inRanges.front().firstOffset, false)) - 1, 0);
    const SInt32 lastIndex = std::min<SInt32>(
        fRunsRanges->OffsetToRangeIndex(TCharOffset(inRanges.back().lastOffset, true)) + 1, runCount - 1);
    const SInt32 stretchEnd = fRunsRanges->GetRangeEnd(lastIndex);

    std::vector<TRunPiece> pieces;
    SInt32 position = fRunsRanges->GetRangeStart(index);
    *outStart = position;
    const auto addOldRuns = [&](SInt32 inUntil) {
        while (position < inUntil) {
            while (fRunsRanges->GetRangeEnd(index) <= position)
                ++index;
            const SInt32 pieceEnd = std::min(fRunsRanges->GetRangeEnd(index), inUntil);
            AddPiece(pieces, pieceEnd - position, fRunsRanges->RunAt(index));
            position = pieceEnd;
        }
    };
    for (const TCharOffsetPair& range : inRanges) {
        addOldRuns(range.firstOffset);
        // The new text takes the run of the first character that it replaces.
        AddPiece(pieces, inCount, fRunsRanges->CharToTextRun(TCharOffset(range.firstOffset, false)));
        position = range.lastOffset;
    }
    addOldRuns(stretchEnd);

    auto* table = new (std::nothrow) CObjectsRanges;
    if (table == nullptr)
        return nullptr;
    table->IObjectsRanges(nullptr, kPiecesGrowth);
    if (table->Reserve(static_cast<SInt32>(pieces.size())) != noErr) {
        table->Free();
        delete table;
        return nullptr;
    }
    SInt32 pieceEnd = 0;
    for (const TRunPiece& piece : pieces) {
        pieceEnd += piece.length;
        table->InsertObjectRange(-1, pieceEnd, piece.object, true);
    }
    return table;
}

void CUnicodeDozazirudu::ShiftRulersForRanges(std::span<const TCharOffsetPair> inRanges, SInt32 inCount)
{
    // No range crosses the end of a paragraph, so each paragraph's format only moves by what its ranges added.
    const SInt32 rulerCount = fRulersRanges->CountRanges();
    SInt32 index = fRulersRanges->OffsetToRangeIndex(TCharOffset(inRanges.front().firstOffset, false));
    if (index < 0)
        return;
    SInt32 moved = 0;
    size_t next = 0;
    for (; index < rulerCount && next < inRanges.size(); ++index) {
        const SInt32 rulerEnd = fRulersRanges->GetRangeEnd(index);
        for (; next < inRanges.size() && inRanges[next].firstOffset < rulerEnd; ++next)
            moved += inCount - (inRanges[next].lastOffset - inRanges[next].firstOffset);
        fRulersRanges->SetRangeEnd(index, rulerEnd + moved);
    }
    if (index < rulerCount)
        fRulersRanges->OffsetRanges(moved, index, -1);
    fRulersRanges->InvalLastContinuousStart();
}
