// The style-run table's searches and line heights, and the ruler table's paragraph rules and pending ruler.

#include "Dozazirudu/Storage/RunsRanges.h"

#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Support/Report.h"

#include <algorithm>

namespace {

constexpr SInt16 kLargeRunsGrowth = 10;
constexpr SInt16 kSmallRunsGrowth = 1;
constexpr SInt16 kRulersGrowth = 1;
constexpr SInt16 kLargeSizeHint = 2;

}

// The searches find the paragraphs that the ruler table holds, so that a format given to one paragraph does not run
// on into the next: rich text and the files of other systems end their paragraphs with line feeds or paragraph
// separators as well as with CRs.

SInt32 GetParagStartOffset(const void* charsPtr, SInt32 lenBefore)
{
    // The pointer stands just after the characters to search, so the loop reads from chars[-1]
    // backwards and not the character at the pointer itself. In "ab", CR, "cd" with the pointer at
    // "d" and 4 characters before it, the CR is met at distance 2 and the answer is 1.
    const auto* chars = static_cast<const UniChar*>(charsPtr);
    const SInt32 length = std::min(lenBefore, kMaxParagraphSearch);
    for (SInt32 distance = 1; distance <= length; ++distance) {
        if (IsParagraphTerminatorChar(chars[-distance]))
            return distance - 1;
    }
    return lenBefore;
}

SInt32 GetParagEndOffset(const void* charsPtr, SInt32 lenAfter)
{
    const auto* chars = static_cast<const UniChar*>(charsPtr);
    const SInt32 length = std::min(lenAfter, kMaxParagraphSearch);
    for (SInt32 index = 0; index < length; ++index) {
        // CR is tested before the other terminators so that a CR LF pair counts as one end: "a",
        // CR, LF gives 3, not 2. The LF is looked for up to lenAfter, not the search limit, so a
        // pair that straddles the limit stays whole.
        if (chars[index] == kCarriageReturnChar)
            return index + 1 < lenAfter && chars[index + 1] == kLineFeedChar ? index + 2 : index + 1;
        if (IsParagraphTerminatorChar(chars[index]))
            return index + 1;
    }
    return lenAfter;
}

void CRunsRanges::IRunsRanges(CAttrObject* protoObj, SInt16 sizeInfo)
{
    IObjectsRanges(protoObj, sizeInfo == kLargeSizeHint ? kLargeRunsGrowth : kSmallRunsGrowth);
}

// The test takes a range index and answers its run or null; the nearest match wins. An index past
// the table starts at the last range, while a negative index or an empty table gives null.
template<typename Test>
CRunObject* CRunsRanges::SearchBackward(SInt32 inIndex, Test inTest) const
{
    for (SInt32 index = std::min(inIndex, CountRanges() - 1); index >= 0; --index)
        if (CRunObject* run = inTest(index); run != nullptr)
            return run;
    return nullptr;
}

// The counterpart of SearchBackward: a negative index starts at range 0, and one past the last
// range finds nothing.
template<typename Test>
CRunObject* CRunsRanges::SearchForward(SInt32 inIndex, Test inTest) const
{
    for (SInt32 index = std::max<SInt32>(inIndex, 0); index < CountRanges(); ++index)
        if (CRunObject* run = inTest(index); run != nullptr)
            return run;
    return nullptr;
}

CRunObject* CRunsRanges::IsTextRun(SInt32 runIndex) const
{
    CRunObject* run = RunAt(runIndex);
    return run != nullptr && run->IsTextRun() ? run : nullptr;
}

CRunObject* CRunsRanges::IsSameScript(SInt32 runIndex, char theScript) const
{
    CRunObject* run = RunAt(runIndex);
    return run != nullptr && run->GetRunScript() == theScript ? run : nullptr;
}

CRunObject* CRunsRanges::SearchTextRunBackward(SInt32 runIndex) const
{
    return SearchBackward(runIndex, [this](SInt32 inIndex) { return IsTextRun(inIndex); });
}

CRunObject* CRunsRanges::SearchTextRunForward(SInt32 runIndex) const
{
    return SearchForward(runIndex, [this](SInt32 inIndex) { return IsTextRun(inIndex); });
}

CRunObject* CRunsRanges::SearchScriptBackward(SInt32 runIndex, char theScript) const
{
    return SearchBackward(runIndex, [this, theScript](SInt32 inIndex) { return IsSameScript(inIndex, theScript); });
}

CRunObject* CRunsRanges::SearchScriptForward(SInt32 runIndex, char theScript) const
{
    return SearchForward(runIndex, [this, theScript](SInt32 inIndex) { return IsSameScript(inIndex, theScript); });
}

CRunObject* CRunsRanges::CharToTextRun(TCharOffset inOffset) const
{
    const SInt32 index = OffsetToRangeIndex(inOffset);
    if (index < 0)
        return nullptr;
    if (CRunObject* run = SearchTextRunBackward(index); run != nullptr)
        return run;
    // The backward search has already tested the range at the index, so this one starts after it.
    // A run before the offset is therefore preferred to one after it, however near the latter is.
    return SearchTextRunForward(index + 1);
}

CRunObject* CRunsRanges::CharToScriptRun(TCharOffset charOffset, char theScript) const
{
    const SInt32 index = OffsetToRangeIndex(charOffset);
    if (index < 0)
        return nullptr;
    // Here the run at the offset is answered without testing its script, so a caller can't take
    // the result as a match.
    if (!gHasManyScripts || theScript == -1)
        return RunAt(index);
    if (CRunObject* run = SearchScriptBackward(index, theScript); run != nullptr)
        return run;
    return SearchScriptForward(index + 1, theScript);
}

SInt16 CRunsRanges::GetScriptRange(TCharOffset /*charOffset*/, SInt32* startOffset, SInt32* countChars) const
{
    *startOffset = 0;
    *countChars = GetLastRangeEnd();
    return 0;
}

// Ascent, descent and leading are maximised separately and may come from different runs: 12 and 3
// beside 10 and 5, without leading, make a height of 17 and an ascent of 12. With no range at the
// offset both are 0. The flags of the output are not written.
void CRunsRanges::CalcRunsHeight(SInt32 charsOffset, SInt32 charsCount, TLineHeightInfo* lineHeightInfo)
{
    SInt16 ascent = 0, descent = 0, leading = 0;
    const SInt32 first = OffsetToRangeIndex(TCharOffset(charsOffset, false));
    if (first >= 0) {
        const SInt32 lineEnd = charsOffset + charsCount;
        const TCharOffsetRange lineRange(charsOffset, lineEnd, false, true);
        LockArray(false);
        for (SInt32 index = first; index < CountRanges(); ++index) {
            SInt16 runAscent = 0, runDescent = 0, runLeading = 0;
            RunAt(index)->GetHeightInfo(lineRange, &runAscent, &runDescent, &runLeading, nullptr);
            ascent = std::max(ascent, runAscent);
            descent = std::max(descent, runDescent);
            leading = std::max(leading, runLeading);
            // Tested after measuring, so that a line of no characters still takes the height of
            // the run at its offset.
            if (GetRangeEnd(index) >= lineEnd)
                break;
        }
        UnlockArray();
    }
    lineHeightInfo->lineHeight = static_cast<SInt16>(ascent + descent + leading);
    lineHeightInfo->lineAscent = ascent;
}

SInt32 CRunsRanges::GetNextRun(SInt32 inOffset, CRunObject** theRun, SInt32* runLen) const
{
    CAttrObject* object = nullptr;
    const SInt32 index = GetNextObjectRange(inOffset, &object, runLen);
    *theRun = static_cast<CRunObject*>(object);
    return index;
}

void CRulersRanges::IRulersRanges(CArray* chars, CAttrObject* protoObj)
{
    IObjectsRanges(protoObj, kRulersGrowth);
    fChars = chars;
    // Without a prototype, or when CreateNew answers null, there is no pending ruler: the methods
    // that use it test for that, and IsWhole tells the caller.
    fPendingRuler = protoObj != nullptr ? static_cast<CRulerObject*>(protoObj->CreateNew()) : nullptr;
    if (fPendingRuler != nullptr)
        fPendingRuler->SetDefaults(0, nullptr);
}

void CRulersRanges::Free()
{
    CObjectsRanges::Free();
    if (fPendingRuler != nullptr)
        fPendingRuler->Free();
    fPendingRuler = nullptr;
}

void CRulersRanges::FreeData(Boolean inCompact)
{
    // The first range's format is copied before the base class drops the ranges, as
    // GetPendingRuler supplies the ruler once the text is empty.
    if (CountRanges() > 0 && fPendingRuler != nullptr)
        fPendingRuler->Assign(RangeIndexToObject(0), true);
    CObjectsRanges::FreeData(inCompact);
}

bool CRulersRanges::EndsParagraph(SInt32 inOffset) const
{
    if (inOffset < 0 || inOffset >= CountChars())
        return false;
    const UniChar character = *Chars(inOffset);
    // A CR before an LF does not end the paragraph; the LF does. In "a", CR, LF, "b", offset 1
    // answers false and offset 2 true, so no ruler starts between the two.
    if (character == kCarriageReturnChar)
        return inOffset + 1 >= CountChars() || *Chars(inOffset + 1) != kLineFeedChar;
    // A ruler may not start after a line separator, or the paragraph searches and a saved file would see one
    // paragraph where the table holds two.
    return IsParagraphTerminatorChar(character);
}

CRulerObject* CRulersRanges::GetPendingRuler(SInt32 inOffset, SInt32 inLength)
{
    if (inLength != 0)
        return nullptr;
    const SInt32 count = CountChars();
    // After "ab" and a CR, offset 3 is pending, since a new empty paragraph starts there; after
    // plain "ab", offset 2 still belongs to the paragraph before it.
    const bool pending = count == 0 || (inOffset == count && EndsParagraph(count - 1));
    if (!pending || fPendingRuler == nullptr)
        return nullptr;
    // The ruler is refreshed only on use after being marked invalid; otherwise it keeps changes
    // made to it directly. The base class's OffsetToObject is named because the override calls
    // this method and would recurse.
    if (fPendingRuler->IsInvalid()) {
        if (count == 0)
            fPendingRuler->SetDefaults(0, nullptr);
        else if (CAttrObject* last = CObjectsRanges::OffsetToObject(TCharOffset(inOffset, false)); last != nullptr)
            fPendingRuler->Assign(last, true);
    }
    return fPendingRuler;
}

CAttrObject* CRulersRanges::OffsetToObject(TCharOffset inOffset)
{
    CAttrObject* theObj = GetPendingRuler(inOffset.offset, 0);
    if (theObj == nullptr)
        theObj = CObjectsRanges::OffsetToObject(inOffset);
    PX_CHECK(theObj);
    return theObj;
}

UInt32 CRulersRanges::UpdateRangeObjects(
    SInt32 startOffset, SInt32 len, const AttrObjModifier& modifier, OSStatus* outStatus)
{
    if (outStatus != nullptr)
        *outStatus = noErr;
    // At an empty last paragraph the change goes to the pending ruler alone, and the ranges stay
    // as they are.
    if (CRulerObject* pending = GetPendingRuler(startOffset, len); pending != nullptr) {
        pending->Update(modifier, pending);
        return noErr;
    }
    // The pending ruler may be a copy of a ruler that is about to change, so it is marked to be
    // copied again.
    InvalidatePendingRuler(startOffset, len);
    return CObjectsRanges::UpdateRangeObjects(startOffset, len, modifier, outStatus);
}

CAttrObject* CRulersRanges::GetContinuousObj(SInt32 startOffset, SInt32 /*len*/)
{
    return OffsetToObject(TCharOffset(startOffset, false));
}

void CRulersRanges::InvalidatePendingRuler(SInt32 /*inOffset*/, SInt32 /*inLength*/)
{
    if (fPendingRuler != nullptr)
        fPendingRuler->Invalid();
}

void CRulersRanges::SetDefaultRuler(char rulerJust)
{
    if (fPendingRuler == nullptr)
        return;
    char just = rulerJust;
    fPendingRuler->SetDefaults(0, &just);
    // The old length comes from the table and the new one from the characters, so the table covers
    // the current text afterwards. A copy is asked for because the pending ruler remains this
    // table's own.
    CObjectsRanges::ReplaceRange(0, GetLastRangeEnd(), CountChars(), fPendingRuler, true);
    // In empty text the pending ruler must stay valid: GetPendingRuler would otherwise reset it to
    // defaults without the justification just set.
    if (CountChars() > 0)
        InvalidatePendingRuler(0, 0);
}

bool CRulersRanges::ValidateRuler(SInt32 rulerIndex)
{
    if (rulerIndex <= 0)
        return true;
    const SInt32 start = GetRangeStart(rulerIndex);
    if (EndsParagraph(start - 1))
        return true;
    // Only the rest of the paragraph joins the ruler before it. A range may hold several paragraphs of one format,
    // and those after this one keep it.
    const SInt32 end = GetRangeEnd(rulerIndex);
    SInt32 joined = start;
    while (joined < end && !EndsParagraph(joined))
        ++joined;
    // The terminator found is included, and the minimum covers a range that ends without one. For
    // ranges 0 to 4 and 4 to 9 with a paragraph ending after offset 5, the length is 2, and the
    // replaced span runs from 3 to 6, starting one character early to touch the previous ruler.
    const SInt32 length = std::min(joined + 1, end) - start;
    CObjectsRanges::ReplaceRange(start - 1, length + 1, length + 1, nullptr, false);
    return false;
}

SInt32 CRulersRanges::ValidateRulerRange(SInt32 inOffset, SInt32 inLength)
{
    // Each pass that fails merges one range away, so the passes end.
    while (CountRanges() > 1) {
        TSectRanges sect;
        SectRanges(inOffset, inLength, &sect);
        // The extra characters are those of the trailing range beyond the span, or the whole next
        // range when the span ends on a boundary. They are counted before ValidateRuler can move
        // the ends: a range of 5 with 1 in the span gives 4.
        SInt32 trail = sect.trailIndex, extra = 0;
        if (sect.trailCount != 0) {
            extra = GetRangeLen(trail) - sect.trailSectCount;
        } else if (++trail < CountRanges()) {
            extra = GetRangeLen(trail);
        }
        if (!ValidateRuler(sect.leadIndex)) {
            if (sect.leadIndex == trail)
                return 0;
            // The merge has changed the table, so the indexes are worked out anew.
            continue;
        }
        if (sect.leadIndex != trail && trail < CountRanges() && !ValidateRuler(trail))
            return extra;
        return 0;
    }
    return 0;
}

void CRulersRanges::CharRangeToParagRange(TCharOffset* ioStart, TCharOffset* ioEnd) const
{
    const SInt32 count = CountChars();
    if (ioStart->offset > 0 && ioStart->offset <= count)
        ioStart->offset -= GetParagStartOffset(Chars(ioStart->offset), ioStart->offset);
    const SInt32 end = ioEnd->offset;
    // The search starts one character before the end, so an end just after a terminator stays put.
    // In "ab", CR, "cd", CR, an end of 3 stays 3, while 4 becomes 6 unless it is a trailing edge,
    // which stays within its paragraph.
    if (end > 0 && end <= count) {
        // An end right after a line separator goes on to its paragraph's end, as one after a paragraph's does.
        const bool keep = ioEnd->trailEdge && !EndsParagraph(end - 1) && *Chars(end - 1) != kLineSeparatorChar;
        if (!keep)
            ioEnd->offset = end - 1 + GetParagEndOffset(Chars(end - 1), count - (end - 1));
    }
    ioStart->trailEdge = false;
    ioEnd->trailEdge = true;
}

// A pending ruler is answered only for an insertion, as a span with characters has none. Extra
// characters are needed only when the span meets more than one ruler, or ends where the next
// begins: then the rest of the paragraph at its end is counted.
SInt32 CRulersRanges::GetReplaceExtraChars(SInt32 startOffset, SInt32 endOffset, CAttrObject** replaceObj)
{
    *replaceObj = GetPendingRuler(startOffset, endOffset - startOffset);
    if (endOffset == startOffset || CountRanges() <= 1)
        return 0;
    TSectRanges sect;
    SectRanges(startOffset, endOffset - startOffset, &sect);
    SInt32 trail = sect.trailIndex;
    if (sect.trailCount == 0)
        ++trail;
    if (sect.leadIndex == trail)
        return 0;
    const SInt32 count = CountChars();
    if (endOffset >= count)
        return 0;
    return GetParagEndOffset(Chars(endOffset), count - endOffset);
}
