// The Unicode engine's edit: the replace that keeps one layout per paragraph in step with the text, where paragraph
// layouts are built, restored, re-styled and given their soft breaks, paragraph formats as layout controls,
// justification and direction changes, cache flushing and word selection.

#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Document/SpellChecker.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr SInt32 kMaxLayoutAttributes = 13;
constexpr UInt32 kLineOptionsAlwaysSet = 2;
constexpr UInt32 kFullJustificationOptions = 34;
constexpr UInt32 kForcedJustificationOptions = 2;
constexpr UInt32 kSuiteKindMask = 7;
constexpr SInt16 kSuiteUnitsGrowth = 64;
constexpr Fract kFractZero = 0;

/// The layout controls of one call, collected in order.
struct TLayoutControls {
    RunaAttributeTag tags[kMaxLayoutAttributes];
    ByteCount sizes[kMaxLayoutAttributes];
    ConstRunaAttributeValuePtr values[kMaxLayoutAttributes];
    SInt32 count = 0;

    void Add(RunaAttributeTag inTag, ByteCount inSize, const void* inValue)
    {
        if (!PX_CHECK_AS(count < kMaxLayoutAttributes, "index <= kMaxLayoutAttributes"))
            return;
        tags[count] = inTag;
        sizes[count] = inSize;
        values[count] = inValue;
        ++count;
    }
    OSStatus SetOn(RunaTextLayout inLayout) const
    {
        return count == 0 ? noErr
                          : RunaSetLayoutControlsWrapper(inLayout, static_cast<ItemCount>(count), tags, sizes, values);
    }
};

/// Sets the controls on the built layouts of the paragraphs of a range, or on the pending one of an empty text. A
/// layout that cannot take them lets go of itself: it is made again from its paragraph's format.
void SetLayoutControlsOver(
    CUnicodeDozazirudu* ioEngine, const TCharOffsetRange& inRange, const TLayoutControls& inControls)
{
    CTextLayoutRanges* layouts = ioEngine->GetLayoutRanges();
    const auto setOn = [&](CTextLayoutObject* ioObject, RunaTextLayout inLayout) {
        if (PX_VERIFY(inControls.SetOn(inLayout)) != noErr && ioObject != nullptr)
            ioObject->ReleaseLayout();
    };
    if (ioEngine->CountCharsBytes() == 0) {
        if (RunaTextLayout layout = ioEngine->GetTextLayout(inRange.rangeStart, true, true); layout != nullptr)
            setOn(layouts->GetPendingLayoutObject(), layout);
        return;
    }
    const SInt32 first = layouts->OffsetToRangeIndex(inRange.rangeStart);
    for (SInt32 index = std::max<SInt32>(first, 0); index < layouts->CountRanges(); ++index) {
        if (index > first && layouts->GetRangeEnd(index) > inRange.End())
            break;
        if (CTextLayoutObject* object = layouts->LayoutAt(index);
            object != nullptr && object->GetTextLayout() != nullptr)
            setOn(object, object->GetTextLayout());
    }
}

/// The one object of a table over a span: null when the table is empty, none when the span has several or the table
/// does not reach its end.
std::optional<CAttrObject*> SoleObjectOver(const CObjectsRanges* inTable, SInt32 inStart, SInt32 inLength)
{
    if (inTable == nullptr || inTable->CountRanges() == 0)
        return nullptr;
    CAttrObject* object = nullptr;
    SInt32 left = 0;
    if (inTable->GetNextObjectRange(inStart, &object, &left) < 0 || left < inLength)
        return std::nullopt;
    return object;
}

/// A copy of an object that no table holds, to compare with what a table holds later; null without memory.
CAttrObject* DetachedCopy(const CAttrObject* inObject)
{
    CAttrObject* copy = inObject->CreateNew();
    if (copy != nullptr)
        copy->Assign(inObject, true);
    return copy;
}

/// The paragraphs that a replace leaves as they were, as the marks of misspelt words are kept over it; none without
/// the memory for them.
std::vector<TKeptStretch> KeptStretches(const std::vector<TUntouchedParagraph>& inParagraphs)
{
    std::vector<TKeptStretch> kept;
    try {
        kept.reserve(inParagraphs.size());
        for (const TUntouchedParagraph& paragraph : inParagraphs)
            kept.push_back({ paragraph.start, paragraph.end, paragraph.moved });
    } catch (const std::bad_alloc&) {
        kept.clear();
    }
    return kept;
}

constexpr UniChar kGraphemeJoiner = 0x034F;

bool IsHighSurrogate(UniChar inUnit)
{
    return inUnit >= 0xD800 && inUnit <= 0xDBFF;
}

bool IsLowSurrogate(UniChar inUnit)
{
    return inUnit >= 0xDC00 && inUnit <= 0xDFFF;
}

/// The echo of a paragraph, unit for unit: the echo character for each character. The second unit of a character
/// outside the basic plane echoes as a joiner of no width, so that the echo has one cluster where the text has one
/// character, and a caret, a click or a deletion never stops between its two units, which would leave half of it.
void EchoParagraph(UniChar* outEcho, const UniChar* inText, SInt32 inLength, UniChar inEchoCharacter)
{
    for (SInt32 index = 0; index < inLength; ++index)
        outEcho[index] = index > 0 && IsLowSurrogate(inText[index]) && IsHighSurrogate(inText[index - 1])
            ? kGraphemeJoiner
            : inEchoCharacter;
}

/// The user's preferred line direction, as the layout control takes it.
UInt8 LineDirectionPreference()
{
    return GetLineDirectionPreference() ? kRunaRightToLeft : kRunaLeftToRight;
}

}

/// The paragraphs inside a stretch of one text run and one paragraph format, as they were before a replace of the
/// stretch. After it, a paragraph inside the stretch that comes back with the same text, in the same place among the
/// others and in the same style and format, is left as it was: the undo and the redo of a replace of many places put
/// most paragraphs of the stretch back as they were.
class TParagraphsBefore {
public:
    TParagraphsBefore(const CUnicodeDozazirudu& inEngine, SInt32 inStart, SInt32 inLength)
        : fEngine(inEngine)
        , fStart(inStart)
    {
        const CTextLayoutRanges* layouts = inEngine.GetLayoutRanges();
        if (layouts == nullptr || inLength <= 0 || !inEngine.GetFormatter()->HasWordWrap())
            return;
        const SInt32 first = layouts->OffsetToRangeIndex(TCharOffset(inStart, false));
        const SInt32 last = layouts->OffsetToRangeIndex(TCharOffset(inStart + inLength, true));
        const std::optional<CAttrObject*> run = SoleObjectOver(inEngine.GetRunsRanges(), inStart, inLength);
        const std::optional<CAttrObject*> ruler = SoleObjectOver(inEngine.GetRulersRanges(), inStart, inLength);
        if (first < 0 || last - first < kFewestParagraphs || !run || *run == nullptr
            || !static_cast<CRunObject*>(*run)->IsTextRun() || !ruler)
            return;
        fRun = DetachedCopy(*run);
        fRuler = *ruler != nullptr ? DetachedCopy(*ruler) : nullptr;
        if (fRun == nullptr || (*ruler != nullptr && fRuler == nullptr))
            return;
        try {
            for (SInt32 index = first; index <= last; ++index)
                fEnds.push_back(layouts->GetRangeEnd(index));
            fText.assign(reinterpret_cast<const char16_t*>(inEngine.GetCharPtr(inStart)), size_t(inLength));
        } catch (const std::bad_alloc&) {
            fEnds.clear();
        }
    }
    TParagraphsBefore(const TParagraphsBefore&) = delete;
    TParagraphsBefore& operator=(const TParagraphsBefore&) = delete;
    ~TParagraphsBefore()
    {
        for (CAttrObject* object : { fRun, fRuler })
            if (object != nullptr)
                object->Free();
    }

    SInt32 Start() const { return fStart; }

    /// Those that the stretch, now of the new length, holds again as they were, with how far each moved.
    std::vector<TUntouchedParagraph> Untouched(SInt32 inNewLength) const
    {
        std::vector<TUntouchedParagraph> untouched;
        const CTextLayoutRanges* layouts = fEngine.GetLayoutRanges();
        if (fEnds.empty() || !SameStyleAndFormat(inNewLength))
            return untouched;
        const SInt32 first = layouts->OffsetToRangeIndex(TCharOffset(fStart, false));
        const SInt32 last = layouts->OffsetToRangeIndex(TCharOffset(fStart + inNewLength, true));
        if (first < 0 || static_cast<size_t>(last - first + 1) != fEnds.size())
            return untouched;
        const auto oldEnd = fStart + static_cast<SInt32>(fText.size());
        const SInt32 newEnd = fStart + inNewLength;
        try {
            // The first and the last paragraph reach out of the stretch.
            for (size_t paragraph = 1; paragraph + 1 < fEnds.size(); ++paragraph) {
                const SInt32 wasStart = fEnds[paragraph - 1];
                const SInt32 wasEnd = fEnds[paragraph];
                const auto index = first + static_cast<SInt32>(paragraph);
                const SInt32 start = layouts->GetRangeStart(index);
                const SInt32 length = layouts->GetRangeLen(index);
                if (wasStart < fStart || wasEnd > oldEnd || start < fStart || start + length > newEnd
                    || length != wasEnd - wasStart
                    || !std::equal(fText.begin() + (wasStart - fStart), fText.begin() + (wasEnd - fStart),
                        reinterpret_cast<const char16_t*>(fEngine.GetCharPtr(start))))
                    continue;
                untouched.push_back({ wasStart, wasEnd, start - wasStart });
            }
        } catch (const std::bad_alloc&) {
            untouched.clear();
        }
        return untouched;
    }

    /// The paragraphs inside the stretch but for those given, in order, where they stood.
    std::vector<TUntouchedParagraph> InsideBut(const std::vector<TUntouchedParagraph>& inGiven) const
    {
        std::vector<TUntouchedParagraph> inside;
        const auto oldEnd = fStart + static_cast<SInt32>(fText.size());
        try {
            auto given = inGiven.begin();
            for (size_t paragraph = 1; paragraph + 1 < fEnds.size(); ++paragraph) {
                const SInt32 wasStart = fEnds[paragraph - 1];
                while (given != inGiven.end() && given->start < wasStart)
                    ++given;
                if (wasStart >= fStart && fEnds[paragraph] <= oldEnd
                    && (given == inGiven.end() || given->start != wasStart))
                    inside.push_back({ wasStart, fEnds[paragraph], 0 });
            }
        } catch (const std::bad_alloc&) {
            inside.clear();
        }
        return inside;
    }

private:
    /// A stretch of fewer paragraphs than this holds none inside it.
    static constexpr SInt32 kFewestParagraphs = 2;

    bool SameStyleAndFormat(SInt32 inNewLength) const
    {
        const std::optional<CAttrObject*> run = SoleObjectOver(fEngine.GetRunsRanges(), fStart, inNewLength);
        const std::optional<CAttrObject*> ruler = SoleObjectOver(fEngine.GetRulersRanges(), fStart, inNewLength);
        return run && *run != nullptr && fRun->IsEqual(*run) && ruler
            && (*ruler == nullptr ? fRuler == nullptr : fRuler != nullptr && fRuler->IsEqual(*ruler));
    }

    const CUnicodeDozazirudu& fEngine;
    SInt32 fStart;
    /// Where each paragraph that the stretch touched ended, and the stretch's text.
    std::vector<SInt32> fEnds;
    std::u16string fText;
    /// Copies of the stretch's run and paragraph format, to compare with those of the new text.
    CAttrObject* fRun = nullptr;
    CAttrObject* fRuler = nullptr;
};

std::shared_ptr<const TParagraphsBefore> CUnicodeDozazirudu::NoteParagraphsBefore(SInt32 inStart, SInt32 inLength) const
{
    try {
        return std::make_shared<const TParagraphsBefore>(*this, inStart, inLength);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CUnicodeDozazirudu::KeepLinesOver(const std::shared_ptr<const TParagraphsBefore>& inBefore,
    std::vector<TUntouchedParagraph> inUntouched, SInt32 inNewLength)
{
    // The paragraphs that the replace before this one took out and this one gives back keep the lines that they had
    // then; those that this one takes out keep theirs for the next.
    std::vector<TUntouchedParagraph> givenBack;
    if (fReplacedParagraphs != nullptr && inBefore != nullptr && fReplacedParagraphs->Start() == inBefore->Start())
        givenBack = fReplacedParagraphs->Untouched(inNewLength);
    std::vector<TUntouchedParagraph> replaced;
    if (inBefore != nullptr)
        replaced = inBefore->InsideBut(inUntouched);
    fFormatter->KeepLinesOf(std::move(inUntouched), std::move(givenBack), std::move(replaced));
    fReplacedParagraphs = inBefore;
}

// The replace.

OSStatus CUnicodeDozazirudu::ReplaceRange(
    SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params, unsigned char invisible, unsigned char isNotEdit)
{
    FixActiveInputArea();
    InlineAreaFixed_AdjustRange(&rangeStart, &rangeEnd);
    return UnicodeReplaceRange(rangeStart, rangeEnd, params, invisible, isNotEdit);
}

TReplaceParams* CUnicodeDozazirudu::ShouldChangeInRange(SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams,
    const UniChar* inText, SInt32 inCount, SInt32* outNewCount, OSStatus* outStatus)
{
    *outStatus = noErr;
    Boolean cancel = false;
    SInt32 newCount = inCount;
    const UniChar* text = CallShouldChangeInRangeProc(inStart, inEnd, inText, inCount, &newCount, &cancel);
    // Text other than the candidate is the callback's, made with malloc, and is taken over here.
    struct FreeAnswer {
        void operator()(const UniChar* inAnswer) const { std::free(const_cast<UniChar*>(inAnswer)); }
    };
    const std::unique_ptr<const UniChar, FreeAnswer> answered(text != inText ? text : nullptr);
    // No units are no text, and the candidate holds no more than its own count, whatever count came with them.
    if (text == nullptr)
        newCount = 0;
    else if (text == inText)
        newCount = std::min(newCount, inCount);
    *outNewCount = newCount;
    if (cancel) {
        SetChangeRefusedState(true);
        return nullptr;
    }
    if (text == inText && newCount == inCount)
        return const_cast<TReplaceParams*>(&inParams);
    newCount = std::max<SInt32>(newCount, 0);
    // Other text that cannot be taken for lack of memory fails the edit: it is no cancel.
    auto* units = new (std::nothrow) UniChar[static_cast<size_t>(newCount) + 1];
    if (units == nullptr) {
        *outStatus = memFullErr;
        return nullptr;
    }
    std::copy_n(text, newCount, units);
    auto* params = new (std::nothrow) TReplaceParams(TTextDescriptor(units, newCount));
    if (params == nullptr) {
        delete[] units;
        *outStatus = memFullErr;
        return nullptr;
    }
    params->fCalcScriptRuns = inParams.fCalcScriptRuns;
    params->fTrailEdge = inParams.fTrailEdge;
    params->fInvalPendingRun = inParams.fInvalPendingRun;
    return params;
}

CUnicodeDozazirudu::TSuiteAnswer CUnicodeDozazirudu::AskChangeForSuite(
    SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams, TReplaceParams** outParams, SInt32* outNewCount)
{
    CArray units;
    units.IArray(sizeof(UniChar), kSuiteUnitsGrowth);
    const ScopeExit freeUnits([&] { units.Free(); });
    UInt32 kind = 0;
    SInt32 count = 0;
    // A suite of runs or rulers alone leaves the characters as they are, and the callback is asked about
    // characters; an empty one removes the range.
    if (InputIOSuite(inParams.fIOSuite, 0, 0, nullptr, nullptr, &units, nullptr, &kind, &count, this) != noErr
        || ((kind & kIOFlagText) == 0 && kind != 0))
        return TSuiteAnswer::kAsItStands;
    const auto* text = static_cast<const UniChar*>(units.LockArray(false));
    OSStatus status = noErr;
    *outParams = ShouldChangeInRange(inStart, inEnd, inParams, text, count, outNewCount, &status);
    units.UnlockArray();
    if (*outParams == nullptr)
        return status == noErr ? TSuiteAnswer::kCancel : TSuiteAnswer::kNoMemory;
    return *outParams == &inParams ? TSuiteAnswer::kAsItStands : TSuiteAnswer::kOtherText;
}

namespace {

/// Parameters that the should-change callback made, which the replace disposes of.
struct TMadeParams {
    TReplaceParams* params = nullptr;
    const TReplaceParams* caller = nullptr;

    ~TMadeParams()
    {
        if (params != nullptr && params != caller) {
            delete[] static_cast<const UniChar*>(params->fTextDesc.fTextPtr);
            delete params;
        }
    }
};

}

void CUnicodeDozazirudu::LevelParagraphsWithText(SInt32 inStart)
{
    const SInt32 difference = CountCharsBytes() - fLayoutRanges->GetLastRangeEnd();
    if (difference > 0)
        NewDataForLayoutRanges(inStart, difference, true);
    else if (difference < 0)
        fLayoutRanges->RemoveTextFromLayoutObject(inStart, -difference);
}

OSStatus CUnicodeDozazirudu::SaveText(CSavedText& outSaved) const
{
    PX_PROPAGATE(CTSMDozazirudu::SaveText(outSaved));
    return fLayoutRanges->SaveRanges(outSaved.fParagraphs);
}

void CUnicodeDozazirudu::PutBackText(CSavedText& ioSaved)
{
    if (!ioSaved.fHeld)
        return;
    fLayoutRanges->PutBackRanges(ioSaved.fParagraphs);
    CTSMDozazirudu::PutBackText(ioSaved);
    // The characters are in another block now, whose lock level is the same.
    fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
    fTextChars->UnlockArray();
    // The layouts that the failed edit was told of measure other text: they are made again over the text given back.
    fLayoutRanges->ForgetEveryLayout();
    fReplacedParagraphs.reset();
}

void CUnicodeDozazirudu::TEditState::GiveBackTakenRun()
{
    // A run that nobody counted a reference to is never freed by a release, and its caller's free does nothing.
    if (takenRun != nullptr && takenRun->GetCountReferences() > 0)
        takenRun->Reference();
    takenRun = nullptr;
}

OSStatus CUnicodeDozazirudu::UnicodeReplaceRange(SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& inParams,
    unsigned char invisible, unsigned char isNotEdit)
{
    TEditState edit;
    try {
        return ReplaceInEdit(rangeStart, rangeEnd, inParams, invisible, isNotEdit, &edit);
    } catch (const std::bad_alloc&) {
        edit.GiveBackTakenRun();
        // Memory that runs out on the way fails the edit as a refused step does: the paragraphs cover the text as it
        // now stands, and an edit that was begun is ended, so that the drawing set up for it is given back.
        try {
            LevelParagraphsWithText(std::clamp(rangeStart, 0, CountCharsBytes()));
        } catch (const std::bad_alloc&) {
            fLayoutRanges->ValidateLayoutRange(0, 0);
        }
        PX_REPORT("!(err)", "ReplaceRange_NoMemory", memFullErr);
        if (edit.begun && !edit.ended) {
            edit.info.editSuccess = false;
            TCharOffset caret(std::clamp(rangeStart, 0, CountCharsBytes()), inParams.fTrailEdge);
            EndEdit(edit.info, -1, -1, &caret, false);
        }
        return memFullErr;
    }
}

OSStatus CUnicodeDozazirudu::ReplaceInEdit(SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& inParams,
    unsigned char invisible, unsigned char isNotEdit, TEditState* ioEdit)
{
    const SInt32 before = CountCharsBytes();
    const SInt32 oldLen = ClampToText(&rangeStart, &rangeEnd);
    const std::shared_ptr<const TParagraphsBefore> paragraphs = NoteParagraphsBefore(rangeStart, oldLen);
    const bool askChange = fShouldChangeCallback != nullptr && (fActivStart < 0 || inParams.fFixingText);
    const bool bracket = !invisible && !isNotEdit;
    TEditInfo& editInfo = ioEdit->info;
    editInfo.checkUpdateRgn = oldLen != 0;
    if (bracket) {
        BeginEdit(&editInfo);
        ioEdit->begun = true;
    }
    const auto endEdit = [&](SInt32 inFirst, SInt32 inLast, TCharOffset* inCaret, Boolean inUpdateKeyScript) {
        ioEdit->ended = true;
        EndEdit(editInfo, inFirst, inLast, inCaret, inUpdateKeyScript);
    };
    const auto finish = [&](OSStatus inStatus, bool inFailed) {
        if (inFailed)
            ioEdit->GiveBackTakenRun();
        if (bracket) {
            editInfo.editSuccess = false;
            TCharOffset caret(rangeStart, inParams.fTrailEdge);
            endEdit(-1, -1, inFailed ? &caret : nullptr, false);
        }
        return inStatus;
    };

    CAttrObject* ruler = nullptr;
    const SInt32 extra = fRulersRanges->GetReplaceExtraChars(rangeStart, rangeEnd, &ruler);
    Boolean updateKeyScript = true;
    TMadeParams made;
    made.caller = &inParams;
    const TReplaceParams* params = &inParams;
    SInt32 count = inParams.fTextDesc.fTextSize;
    UInt32 suiteKind = 0;
    bool plainText = inParams.fIOSuite == nullptr;
    bool skipRuns = false;
    bool fromSuite = false;
    // Characters and paragraph formats that came without runs take a run here, as characters alone do.
    bool textWithoutRuns = false;

    if (inParams.fIOSuite != nullptr && askChange) {
        SInt32 newCount = 0;
        switch (AskChangeForSuite(rangeStart, rangeEnd, inParams, &made.params, &newCount)) {
        case TSuiteAnswer::kCancel: return finish(noErr, false);
        case TSuiteAnswer::kNoMemory:
            PX_REPORT("!(err)", "ShouldChangeInRange_NoMemory", memFullErr);
            return finish(memFullErr, true);
        case TSuiteAnswer::kAsItStands: break;
        case TSuiteAnswer::kOtherText:
            params = made.params;
            count = params->fTextDesc.fTextSize;
            plainText = true;
            break;
        }
    }

    if (params->fIOSuite != nullptr) {
        if (oldLen > 0)
            fLayoutRanges->RemoveTextFromLayoutObject(rangeStart, oldLen);
        fTextChars->UnlockArray();
        SInt32 inserted = 0;
        // Other text keeps the paragraph formats of where it goes; an undone or redone edit brings back its own.
        const bool takesRulers = fRulersRanges->CountRanges() == 0 || inParams.fRestoreRulers;
        const OSStatus status = InputIOSuite(inParams.fIOSuite, rangeStart, oldLen, fRunsRanges,
            takesRulers ? fRulersRanges : nullptr, fTextChars, fFormatter, &suiteKind, &inserted, this);
        fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
        // On every way out, the paragraphs cover the text as it now stands.
        LevelParagraphsWithText(rangeStart);
        if (status != noErr) {
            PX_REPORT("!(err)", "IOSuiteInput", status);
            fLayoutRanges->ValidateLayoutRange(rangeStart, 0);
            return finish(status, true);
        }
        count = inserted;
        fromSuite = true;
        if (fSingleLineOnly)
            ReplaceLineTerminators(rangeStart, count);
        suiteKind &= kSuiteKindMask;
        if (suiteKind == 2 || suiteKind == 4) {
            SInt32 first = -1, last = -1;
            const OSStatus formatStatus = fFormatter->Format(rangeStart, rangeEnd, &first, &last);
            // Only an edit begun above is ended: ending one that is no edit would restore a selection state and
            // a drawing environment that were never saved.
            if (bracket)
                endEdit(first, last, nullptr, updateKeyScript);
            Compact();
            fPendingRun->Invalid();
            return formatStatus;
        }
        skipRuns = suiteKind == 3;
        textWithoutRuns = suiteKind == (kIOFlagText | kIOFlagRulers);
        if (suiteKind == 7 || textWithoutRuns)
            fRulersRanges->ValidateRulerRange(rangeStart, count);
    }

    if (inParams.fIOSuite == nullptr && askChange) {
        SInt32 newCount = 0;
        OSStatus asked = noErr;
        made.params = ShouldChangeInRange(rangeStart, rangeEnd, inParams,
            static_cast<const UniChar*>(inParams.fTextDesc.fTextPtr), count, &newCount, &asked);
        if (made.params == nullptr) {
            if (asked != noErr)
                PX_REPORT("!(err)", "ShouldChangeInRange_NoMemory", asked);
            return finish(asked, asked != noErr);
        }
        params = made.params;
        count = params->fTextDesc.fTextSize;
    }

    bool graphicTouches = false;
    // New text in a run of its own, or in another run than the character before it, is restyled in the paragraphs
    // that hold it once they are made: a layout gives text put into it the style of the text before it, and a
    // paragraph that the edit joins to the one after it keeps that one's layout, which knows nothing of the new run.
    bool ownStyle = false;
    std::vector<UniChar> streamed;
    const UniChar* units = nullptr;
    if (plainText) {
        // The characters are read and made room for first, so that a failure leaves every table as it was.
        if (const OSStatus read = params->fTextDesc.Units(streamed, &units); read != noErr) {
            PX_REPORT("!(err)", "ReadChars", read);
            return finish(read, true);
        }
        if (count > oldLen) {
            fTextChars->UnlockArray();
            const OSStatus reserved = fTextChars->Reserve(count - oldLen);
            fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
            if (reserved != noErr) {
                PX_REPORT("!(err)", "ReplaceChars", memFullErr);
                return finish(memFullErr, true);
            }
        }
    }
    if (plainText || suiteKind == 1 || suiteKind == 3 || textWithoutRuns) {
        // The same text again, with its styles only: its paragraphs keep their formats.
        const bool keepsRulers = (fromSuite && inParams.fRestoreRulers && count == oldLen) || textWithoutRuns;
        const OSStatus tables =
            ReplaceRunsAndRulers(rangeStart, oldLen + extra, count + extra, ruler, !keepsRulers, [&]() -> OSStatus {
                if (skipRuns)
                    return noErr;
                if (params->fNewRuns != nullptr)
                    return fRunsRanges->ReplaceRange(rangeStart, oldLen, params->fNewRuns, params->fPlugNewRuns);
                if (params->fReplaceObj != nullptr) {
                    CRunObject* previous = rangeStart > 0 ? CharToRun(TCharOffset(rangeStart, true)) : nullptr;
                    CRunObject* next = CharToRun(TCharOffset(rangeEnd, false));
                    graphicTouches = previous != next
                        && ((previous != nullptr && !previous->IsTextRun()) || (next != nullptr && !next->IsTextRun()));
                    const OSStatus replaced =
                        fRunsRanges->ReplaceRange(rangeStart, oldLen, count, params->fReplaceObj, params->fTakeObjCopy);
                    if (replaced == noErr && !params->fTakeObjCopy)
                        ioEdit->takenRun = params->fReplaceObj;
                    return replaced;
                }
                CRunObject* run = oldLen > 0 ? CharToTextRun(TCharOffset(rangeStart, false)) : nullptr;
                if (run == nullptr) {
                    run = UpdatePendingRun();
                    // A typing style that memory was too short to make whole would give the text another style: it
                    // is made again, and one still short waits for the next use.
                    if (run != nullptr && run == GetPendingRun() && run->RanShort()) {
                        run->Invalid();
                        run = UpdatePendingRun();
                    }
                    if (run != nullptr && run == GetPendingRun() && run->RanShort()) {
                        run->Invalid();
                        return OSStatus { memFullErr };
                    }
                }
                return fRunsRanges->ReplaceRange(rangeStart, oldLen, count, run, true);
            });
        if (tables != noErr) {
            PX_REPORT("!(err)", "ReplaceRanges", tables);
            return finish(tables, true);
        }
        if (!skipRuns) {
            CRunObject* newRun = nullptr;
            SInt32 runLength = 0;
            const bool found = count > 0 && fRunsRanges->GetNextRun(rangeStart, &newRun, &runLength) >= 0;
            ownStyle =
                found && (runLength <= count || (rangeStart > 0 && CharToRun(TCharOffset(rangeStart, true)) != newRun));
            if (found && runLength <= count)
                if (CTextLayoutObject* object =
                        fLayoutRanges->LayoutAt(fLayoutRanges->OffsetToRangeIndex(TCharOffset(rangeStart, false)));
                    object != nullptr)
                    object->ResyncSet(true);
        }
        if (oldLen == before && count == 0 && fDisplay != nullptr)
            fDisplay->ClearLineRuns();
    }
    if (plainText) {
        if (oldLen > 0)
            fLayoutRanges->RemoveTextFromLayoutObject(rangeStart, oldLen);
        fTextChars->UnlockArray();
        const OSStatus replaced = fTextChars->ReplaceElements(oldLen, count, rangeStart, units);
        fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
        if (replaced != noErr) {
            PX_REPORT("!(err)", "ReplaceChars", replaced);
            return finish(replaced, true);
        }
        if (fSingleLineOnly)
            ReplaceLineTerminators(rangeStart, count);
        if (count > 0) {
            if (const OSStatus status =
                    NewDataForLayoutRanges(rangeStart, count, fromSuite || graphicTouches || ownStyle);
                status != noErr) {
                PX_REPORT("status == noErr", "unicodeReplaceRange_newDataForLayoutRanges", status);
                return finish(status, true);
            }
        } else {
            fLayoutRanges->ValidateLayoutRange(rangeStart, 0);
        }
    } else if (suiteKind == 7 || suiteKind == 1 || suiteKind == 3 || textWithoutRuns) {
        fLayoutRanges->ValidateLayoutRange(rangeStart, count);
        for (SInt32 index = fLayoutRanges->OffsetToRangeIndex(TCharOffset(rangeStart, false)); index >= 0
             && index < fLayoutRanges->CountRanges() && fLayoutRanges->GetRangeStart(index) <= rangeStart + count;
             ++index)
            if (CTextLayoutObject* object = fLayoutRanges->LayoutAt(index); object != nullptr)
                object->ResyncSet(true);
    }
    // Script runs are made for plain text and for a suite's characters with or without runs; a suite of another
    // kind keeps its runs and the keyboard script is still brought up to date.
    if (plainText || suiteKind == 1 || suiteKind == 3 || textWithoutRuns) {
        if (params->fCalcScriptRuns && !skipRuns)
            RunToScriptRuns(rangeStart, count, gDefaultRun);
        else
            updateKeyScript = false;
    }

    AttachNewText(rangeStart, count);
    if (count > 0 && *GetCharPtr(rangeStart) == kObjectReplacementChar)
        GetTextLayout(TCharOffset(0, true), true, true);
    UpdateCaretHeight();

    std::vector<TUntouchedParagraph> untouched =
        paragraphs != nullptr ? paragraphs->Untouched(count) : std::vector<TUntouchedParagraph> {};
    if (!invisible)
        OffsetSpellingMarks(KyRange { rangeStart, count - oldLen }, count, KeptStretches(untouched));
    else
        TextChangedUnseen();
    // The lines follow the text even when the edit is not shown.
    SInt32 first = -1, last = -1;
    KeepLinesOver(paragraphs, std::move(untouched), count);
    const OSStatus status = fFormatter->ReplaceRange(rangeStart, oldLen + extra, count + extra, &first, &last);
    // Lines that memory is too short to break fail the edit: an insertion is taken out again, so that the failure
    // leaves the text as it was. A replace, whose old text is gone, keeps the new text.
    if (status != noErr)
        ioEdit->GiveBackTakenRun();
    const bool takenOut = status != noErr && oldLen == 0 && count > 0 && TakeOutInsertion(rangeStart, count);
    if (takenOut)
        count = 0;
    TCharOffset caret(rangeStart + count, params->fTrailEdge);
    if (bracket) {
        editInfo.editSuccess = !takenOut;
        endEdit(first, last, &caret, updateKeyScript && !takenOut);
    }
    if (fromSuite)
        Compact();
    if (params->fInvalPendingRun && fPendingRun != nullptr)
        fPendingRun->Invalid();
    if (fDisplay != nullptr)
        fDisplay->BroadcastInvalidatedArea();
    if (fDidChangeCallback != nullptr && !takenOut) {
        const bool inline_ = fActivStart >= 0 && !params->fFixingText;
        CallDidChangeProc(inline_ ? GetCharPtr(fActivStart) : nullptr, inline_ ? fActivEnd - fActivStart : 0,
            inline_ ? fActivStart : 0, inline_ ? fActivEnd : 0);
    }
    return status;
}

bool CUnicodeDozazirudu::TakeOutInsertion(SInt32 inStart, SInt32 inCount)
try {
    // What is only put back as it was is no change that the client's callbacks hear of.
    const ScopedValue noShouldChange(fShouldChangeCallback, RUVShouldChangeProcPtr {});
    const ScopedValue noDidChange(fDidChangeCallback, RUVDidChangeProcPtr {});
    TEditState edit;
    return ReplaceInEdit(inStart, inStart + inCount, TReplaceParams(), false, true, &edit) == noErr;
} catch (const std::bad_alloc&) {
    NoteMemoryShortage();
    return false;
}

void CUnicodeDozazirudu::AttachNewText(SInt32 inStart, SInt32 inCount)
{
    if (fMonostyledText)
        AttachToNewUniStyleRunsUsingMonostyle(inStart, inCount);
    else
        AttachToNewUniStyleRuns(inStart, inCount);
    if (inCount > 0)
        MarkLayoutRangesWithGraphics(inStart, inCount);
}

// Paragraph data that follows the text.

OSStatus CUnicodeDozazirudu::NewDataForLayoutRanges(SInt32 inRangeStart, SInt32 inNewLength, Boolean inRestoreStyles)
{
    // The new paragraphs go straight into the table: a table of them made first would cost as much again.
    const OSStatus status = fLayoutRanges->InsertNewParagraphs(inRangeStart, inNewLength);
    if (status != noErr) {
        PX_REPORT("status == noErr", "newDataForLayoutRanges_buildNewLayoutObjectsRanges", status);
        return status;
    }
    fLayoutRanges->ValidateLayoutRange(inRangeStart, inNewLength);
    const SInt32 first = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inRangeStart, false));
    const SInt32 last = fLayoutRanges->OffsetToRangeIndex(TCharOffset(inRangeStart + inNewLength, false));
    if (first != last && fLayoutRanges->LayoutAt(first) != nullptr
        && fLayoutRanges->LayoutAt(first) == fLayoutRanges->LayoutAt(last)) {
        if (CTextLayoutObject* own = fLayoutRanges->NewLayoutObject(); own != nullptr)
            fLayoutRanges->ReplaceObject(last, own);
    }
    if (inRangeStart + inNewLength < CountCharsBytes() && fLayoutRanges->LayoutAt(first) != nullptr
        && fLayoutRanges->LayoutAt(first)->HasGraphic())
        MarkLayoutRangesWithGraphics(fLayoutRanges->GetRangeStart(last), fLayoutRanges->GetRangeLen(last));
    if (inRestoreStyles) {
        // A paragraph without an object is styled when it is first laid out anyway.
        for (SInt32 index = std::max<SInt32>(first, 0); index <= last; ++index) {
            if (CTextLayoutObject* object = fLayoutRanges->LayoutAt(index); object != nullptr)
                object->ResyncSet(true);
        }
    }
    return noErr;
}

void CUnicodeDozazirudu::AttachToNewUniStyleRuns(SInt32 inStart, SInt32 inLength)
{
    const SInt32 count = CountCharsBytes();
    if (count == 0 || fRunsRanges->CountRanges() == 0)
        return;
    const SInt32 first = fRunsRanges->OffsetToRangeIndex(TCharOffset(inStart, false));
    SInt32 last = fRunsRanges->OffsetToRangeIndex(TCharOffset(inStart + inLength, false));
    if (last > first && fRunsRanges->GetRangeEnd(last) != count)
        last = fRunsRanges->OffsetToRangeIndex(TCharOffset(inStart + inLength, true));
    for (SInt32 index = std::max<SInt32>(first, 0); index <= last && index < fRunsRanges->CountRanges(); ++index) {
        CRunObject* run = fRunsRanges->RunAt(index);
        if (run == nullptr)
            continue;
        if (run->IsTextRun()) {
            auto* unicodeRun = dynamic_cast<CUnicodeTextRun*>(run);
            if (unicodeRun != nullptr && unicodeRun->GetOwner() == nullptr) {
                unicodeRun->SetOwner(this);
            } else if (unicodeRun == nullptr || unicodeRun->GetOwner() != this) {
                auto* own = new (std::nothrow) CUnicodeTextRun;
                PX_REQUIRE_AS(own != NULL, "newUCRun != NULL", "No_Memory");
                own->IUnicodeTextRun(this);
                own->SetDefaults(0, nullptr);
                own->Assign(run, true);
                // Assigning takes the source's owner too, and the copy is this engine's.
                own->SetOwner(this);
                fRunsRanges->SetObjectRange(index, fRunsRanges->GetRangeEnd(index), own, false);
                run = own;
            }
        }
        run->ClearWidthCache();
    }
}

void CUnicodeDozazirudu::AttachToNewUniStyleRunsUsingMonostyle(SInt32 inStart, SInt32 inLength)
{
    const SInt32 countRuns = fRunsRanges->CountRanges();
    if (countRuns == 0 || CountCharsBytes() == 0)
        return;
    const SInt32 first = fRunsRanges->OffsetToRangeIndex(TCharOffset(inStart, false));
    const SInt32 last = fRunsRanges->OffsetToRangeIndex(TCharOffset(inStart + inLength, true));
    CRunObject* model = first > 0 ? fRunsRanges->RunAt(0)
        : last < countRuns - 1    ? fRunsRanges->RunAt(countRuns - 1)
                                  : UpdatePendingRun();
    for (SInt32 index = std::max<SInt32>(first, 0); index <= last && index < countRuns; ++index) {
        CRunObject* run = fRunsRanges->RunAt(index);
        if (run != nullptr && run->IsTextRun() && model != nullptr && run != model && run->GetCountReferences() == 1)
            run->Assign(model, true);
    }
    AttachToNewUniStyleRuns(inStart, inLength);
}

void CUnicodeDozazirudu::MarkLayoutRangesWithGraphics(SInt32 inStart, SInt32 inLength)
{
    const SInt32 count = CountCharsBytes();
    for (SInt32 offset = inStart; offset < std::min(inStart + inLength, count);) {
        const SInt32 found =
            SearchUniChar(kObjectReplacementChar, GetCharPtr(offset), std::min(inStart + inLength, count) - offset);
        if (found < 0)
            return;
        offset += found;
        if (CTextLayoutObject* object =
                fLayoutRanges->ObjectAt(fLayoutRanges->OffsetToRangeIndex(TCharOffset(offset, false)));
            object != nullptr)
            object->SetHasGraphic(true);
        ++offset;
    }
}

// Obtaining a paragraph's layout.

CTextLayoutObject* CUnicodeDozazirudu::ParagraphObject(
    TCharOffset inOffset, SInt32* outIndex, SInt32* outStart, SInt32* outLength)
{
    const SInt32 count = CountCharsBytes();
    if (count == 0
        || (!inOffset.trailEdge && inOffset.offset >= count && IsLineTerminatorChar(*GetCharPtr(count - 1)))) {
        *outIndex = -1;
        *outStart = count;
        *outLength = 0;
        return fLayoutRanges->GetPendingLayout(count, 0);
    }
    const SInt32 index = fLayoutRanges->OffsetToRangeIndex(inOffset);
    *outIndex = index;
    *outStart = fLayoutRanges->GetRangeStart(index);
    *outLength = fLayoutRanges->GetRangeLen(index);
    return fLayoutRanges->ObjectAt(index);
}

void CUnicodeDozazirudu::ApplyPendingSettings()
{
    if (fPendingLayoutOptions)
        fPendingLayoutOptions = DoLayoutOptions(fLayoutRanges);
    if (fPendingFontSubstitution)
        fPendingFontSubstitution = DoFontSubstitutionOptions(fLayoutRanges);
    if (fPendingHighlightColor && fHighlightColor != nullptr)
        SetHighlightColor(fHighlightColor, nullptr);
}

RunaTextLayout CUnicodeDozazirudu::GetTextLayout(TCharOffset inOffset, Boolean inWantBreaks, Boolean inDeletePrevious)
{
    if (fLayoutRanges == nullptr)
        return nullptr;
    SInt32 index = -1, start = 0, length = 0;
    CTextLayoutObject* object = ParagraphObject(inOffset, &index, &start, &length);
    if (object == nullptr)
        return nullptr;
    // While the text is echoed, the layout shows the echo characters instead; without them it is not laid out,
    // since its own characters would show.
    const bool echoed = fDisplay != nullptr && fDisplay->GetEchoText() != nullptr;
    UniChar* echo = echoed ? fDisplay->GetEchoBuffer(length) : nullptr;
    if (echoed && echo == nullptr) {
        PX_REPORT("echoBuffer != NULL", "getTextLayout_echoBuffer", memFullErr);
        return nullptr;
    }
    if (echo != nullptr)
        EchoParagraph(echo, fBufferPtr + start, length, fDisplay->GetEchoText()->pattern);
    const UniChar* chars = echo != nullptr ? echo : fBufferPtr + start;
    RunaTextLayout layout = object->GetTextLayout();
    bool restyle = object->ResyncOccured();
    bool takenOver = false;
    if (layout != nullptr) {
        ApplyPendingSettings();
        object->SyncAddress(chars, static_cast<UInt32>(length), nullptr);
        if (echo != nullptr)
            RunaClearLayoutCache(layout, kRunaFromTextBeginning);
    } else {
        Boolean deletePrevious = inDeletePrevious && index > 0;
        if (fLayoutRanges->RestoreLayoutObject(object, chars, length, &layout, index, &deletePrevious) != noErr
            || layout == nullptr) {
            PX_REPORT("status == noErr", "getTextLayout_restoreLayoutObject", paramErr);
            return nullptr;
        }
        takenOver = deletePrevious;
        auto* ruler = static_cast<CRulerObject*>(fRulersRanges->OffsetToObject(TCharOffset(start, false)));
        // A layout taken over from the previous paragraph keeps its controls only when the rulers agree.
        const CAttrObject* previousRuler = takenOver
            ? fRulersRanges->OffsetToObject(TCharOffset(fLayoutRanges->GetRangeStart(index - 1), false))
            : nullptr;
        if (!takenOver || (ruler != nullptr && previousRuler != ruler)) {
            // What the previous paragraph's ruler set stays on its layout unless this one sets it too.
            if (takenOver)
                ClearRulerControls(layout);
            // A layout built for drawing or measuring is not broken first: it takes the width that breaking gives
            // lines, without which flush and right-to-left lines would stand at the left, unless its ruler has one.
            PX_VERIFY(fLayoutRanges->SetLineWidth(fFormatter->LineFormatWidth(), layout));
            if (ruler != nullptr)
                RestoreLayoutAttributes(ruler, layout);
        }
        restyle = true;
    }
    if (restyle && !(takenOver && fMonostyledText)) {
        // A layout left with only some of its styles would break its lines for the wrong ones: it keeps the
        // restyling mark, so that the next call styles it again.
        if (const OSStatus status = RestoreLayoutStyles(layout, start, length); status != noErr) {
            object->ResyncSet(true);
            PX_REPORT("status == noErr", "getTextLayout_restoreLayoutStyles", status);
            return nullptr;
        }
    }
    // Clearing the restyling mark must not lose the breaks that a restyle for drawing alone did not set.
    const bool breaksWanted = fFormatter->HasWordWrap() && (restyle || object->BreaksOwed());
    if (breaksWanted && inWantBreaks)
        SetSoftBreaksFromLines(layout, start, length);
    object->SetBreaksOwed(breaksWanted && !inWantBreaks);
    object->ResyncSet(false);
    return layout;
}

RunaTextLayout CUnicodeDozazirudu::GetRunaTextLayout(
    SInt32 inOffset, UInt32* outRelativeOffset, void** outOwner, Boolean inNeedStyles, Boolean inTrailingEdge)
{
    const TCharOffset offset(inOffset, inTrailingEdge);
    if (outRelativeOffset != nullptr)
        *outRelativeOffset = static_cast<UInt32>(AbsOffsetToRelativeOffset(offset));
    if (outOwner != nullptr)
        *outOwner = this;
    return GetTextLayout(offset, inNeedStyles, true);
}

bool CUnicodeDozazirudu::LeavesLinesLeftToRight(SInt32 inOffset) const
{
    // Without a ruler a layout keeps the controls that it had, and it may be taken over with any of them.
    const auto* ruler = static_cast<const CRulerObject*>(fRulersRanges->OffsetToObject(TCharOffset(inOffset, false)));
    if (ruler == nullptr)
        return false;
    SInt8 direction = kDirectionNotSet;
    ruler->GetAttributeValue(kAttrBaseDirection, &direction);
    if (direction == kDirectionUserPreference)
        return LineDirectionPreference() == kRunaLeftToRight;
    return direction == kDirectionLeftToRight || direction == kDirectionNotSet;
}

bool CUnicodeDozazirudu::SurelyOneLine(SInt32 inIndex, Fixed inLineWidth, Fixed* outAscent, Fixed* outDescent)
{
    // While the cache has room, a paragraph is laid out as it is broken, and its layout is kept; once it is full, a
    // layout built for breaking would only take over the one before it. A built layout is broken as it stands, which
    // also keeps its soft breaks true; an echoed text is laid out in other characters.
    const CTextLayoutObject* object = fLayoutRanges->LayoutAt(inIndex);
    if (!fLayoutRanges->IsCacheFull() || (object != nullptr && object->GetTextLayout() != nullptr) || inLineWidth <= 0
        || (fDisplay != nullptr && fDisplay->GetEchoText() != nullptr))
        return false;
    const SInt32 start = fLayoutRanges->GetRangeStart(inIndex);
    const SInt32 length = fLayoutRanges->GetRangeLen(inIndex);
    CRunObject* run = nullptr;
    SInt32 runLength = 0;
    if (fRunsRanges->GetNextRun(start, &run, &runLength) < 0 || run == nullptr || !run->IsTextRun()
        || runLength < length)
        return false;
    const RunaStyle style = LayoutStyleOf(run);
    if (style == nullptr || !LeavesLinesLeftToRight(start))
        return false;
    constexpr RunaLineLayoutOptions kOptions = kInitialLayoutOptions | kLineOptionsAlwaysSet;
    return RunaStyleSurelyFitsOneLine(
        style, fBufferPtr + start, static_cast<UniCharCount>(length), inLineWidth, kOptions, outAscent, outDescent);
}

void CUnicodeDozazirudu::SetSoftBreaksFromLines(RunaTextLayout inLayout, SInt32 inStart, SInt32 inLength)
{
    if (inLength <= 0)
        return;
    const SInt32 end = inStart + inLength;
    const SInt32 firstLine = fFormatter->OffsetToLine(TCharOffset(inStart, false));
    const SInt32 lastLine = fFormatter->OffsetToLine(TCharOffset(end, true));
    for (SInt32 line = std::max<SInt32>(firstLine, 0); line < lastLine; ++line) {
        const SInt32 lineEnd = fFormatter->GetLineEnd(line);
        if (lineEnd > inStart && lineEnd < end)
            PX_VERIFY(RunaSetSoftLineBreakWrapper(inLayout, static_cast<UniCharArrayOffset>(lineEnd - inStart)));
    }
}

OSStatus CUnicodeDozazirudu::RestoreLayoutStyles(RunaTextLayout inLayout, SInt32 inOffset, SInt32 inLength)
{
    PX_REQUIRE(inLayout != NULL, "restoreLayoutStyles_noLayout", OSStatus { paramErr });
    const SInt32 end = inOffset + inLength;
    for (SInt32 position = inOffset; position < end;) {
        CRunObject* run = nullptr;
        SInt32 runLength = 0;
        if (fRunsRanges->GetNextRun(position, &run, &runLength) < 0 || runLength <= 0)
            return noErr;
        const SInt32 length = std::min(runLength, end - position);
        if (RunaStyle style = LayoutStyleOf(run); style != nullptr) {
            const OSStatus status = RunaSetRunStyleWrapper(inLayout, style,
                static_cast<UniCharArrayOffset>(position - inOffset), static_cast<UniCharCount>(length));
            if (status != noErr)
                return status;
        }
        position += length;
    }
    return noErr;
}

void CUnicodeDozazirudu::FillUnhighlightBackGroundColor(RunaRGBAlphaColor* outColor)
{
    RGBColor background { 0xFFFF, 0xFFFF, 0xFFFF };
    if (fDisplay != nullptr)
        fDisplay->GetBackgroundColor(&background);
    *outColor = { background.red / 65535.0f, background.green / 65535.0f, background.blue / 65535.0f, 1.0f };
}

OSStatus CUnicodeDozazirudu::UpdateRunaUnlightFunction(const RunaUnhighlightData& inData)
{
    return fLayoutRanges != nullptr ? fLayoutRanges->SetUnhighlightBackground(&inData) : noErr;
}

void CUnicodeDozazirudu::ClearRulerControls(RunaTextLayout inLayout)
{
    static constexpr RunaAttributeTag kRulerControls[] = { kRunaLineJustificationFactorTag, kRunaLineLayoutOptionsTag,
        kRunaLineWidthTag, kRunaLineFlushFactorTag, kRunaLineRotationTag };
    PX_VERIFY(RunaClearLayoutControls(inLayout, std::size(kRulerControls), kRulerControls));
}

void CUnicodeDozazirudu::RestoreLayoutAttributes(CRulerObject* inRuler, RunaTextLayout inLayout)
{
    TLayoutControls controls;
    SInt32 justification = 0, options = 0, width = 0, flush = 0, rotation = 0;
    const auto fromRuler = [&](UInt32 inTag, SInt32* outValue) {
        return inRuler->GetAttributeValue(inTag, outValue) && *outValue != kRulerValueNotSet;
    };
    if (fromRuler(kAttrJustificationFactor, &justification))
        controls.Add(kRunaLineJustificationFactorTag, sizeof(Fract), &justification);
    if (fromRuler(kAttrLineLayoutOptions, &options)) {
        options |= static_cast<SInt32>(kLineOptionsAlwaysSet);
        controls.Add(kRunaLineLayoutOptionsTag, sizeof(UInt32), &options);
    }
    if (fromRuler(kAttrLineWidth, &width) && width >= 0 && !fSingleLineOnlyWithWidth)
        controls.Add(kRunaLineWidthTag, sizeof(Fixed), &width);
    if (fromRuler(kAttrFlushFactor, &flush))
        controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &flush);
    if (fromRuler(kAttrLineRotation, &rotation))
        controls.Add(kRunaLineRotationTag, sizeof(Fixed), &rotation);
    SInt8 direction = kDirectionNotSet;
    UInt8 lineDirection = kRunaLeftToRight;
    inRuler->GetAttributeValue(kAttrBaseDirection, &direction);
    if (direction == kDirectionLeftToRight || direction == kDirectionRightToLeft
        || direction == kDirectionUserPreference) {
        lineDirection = direction == kDirectionRightToLeft ? static_cast<UInt8>(kRunaRightToLeft)
            : direction == kDirectionUserPreference        ? LineDirectionPreference()
                                                           : static_cast<UInt8>(kRunaLeftToRight);
        controls.Add(kRunaLineDirectionTag, sizeof(UInt8), &lineDirection);
    } else if (direction != kDirectionNotSet) {
        PX_DEBUG_MESSAGE("Illegal Direction setting");
    }
    if (fApplyBaselines)
        controls.Add(kRunaLineBaselineValuesTag, sizeof(fBaselines), fBaselines);
    UInt32 lineOptions = fLineOptions | kLineOptionsAlwaysSet;
    if (fApplyOptions)
        controls.Add(kRunaLineLayoutOptionsTag, sizeof(UInt32), &lineOptions);
    PX_VERIFY(CTextLayoutObject::SetFontFallbacks(inLayout, fFontFallbacks));
    RUVTab tab {};
    if (inRuler->GetAttributeValue(kAttrDefaultTab, &tab)) {
        RunaTab tabs[kRunaMaximumTabs];
        CTextLayoutRanges::FillTabs(tab, tabs);
        PX_VERIFY(RunaSetTabArray(inLayout, tabs, kRunaMaximumTabs));
    }
    DwContextRef context = GetDwContextRef();
    if (context != nullptr)
        controls.Add(kRunaDwContextTag, sizeof(DwContextRef), &context);
    if (fHighlightColor != nullptr)
        controls.Add(kRunaLineHighlightColorTag, sizeof(DwColorRef), &fHighlightColor);
    RunaUnhighlightData unhighlight {};
    unhighlight.dataType = kRunaBackgroundColor;
    FillUnhighlightBackGroundColor(&unhighlight.unhighlightData.backColor);
    PX_VERIFY(RunaSetHighlightingMethod(inLayout, kRunaUseUnhighlightBackground, &unhighlight));
    PX_VERIFY(controls.SetOn(inLayout));
    if (fApplyFontSubstitution)
        RunaSetTransientFontMatching(inLayout, fFontSubstitution);
    if (direction == kDirectionNotSet) {
        const RunaAttributeTag tag = kRunaLineDirectionTag;
        RunaClearLayoutControls(inLayout, 1, &tag);
    }
}

// Soft breaks, caches and paragraph formats.

OSStatus CUnicodeDozazirudu::UpdateFormatter(
    SInt32 updateFlags, const TCharOffsetRange& inRange, SInt32* outFirstLine, SInt32* outLastLine)
{
    PX_PROPAGATE(CDozazirudu::UpdateFormatter(updateFlags, inRange, outFirstLine, outLastLine));
    return fFormatter->SyncRunaSoftBreaksWithLineEnds(*outFirstLine, *outLastLine, fLayoutRanges);
}

void CUnicodeDozazirudu::FlushRunaLineCache(SInt32 inLineNo)
{
    TCharOffsetRange line {};
    fFormatter->GetLineRange(inLineNo, &line);
    UInt32 relative = 0;
    RunaTextLayout layout = GetRunaTextLayout(line.Start(), &relative, nullptr, true, false);
    if (PX_CHECK_AS(layout != nullptr, "layout != NULL"))
        RunaClearLayoutCache(layout, relative);
}

void CUnicodeDozazirudu::FlushRunaCache(SInt32 /*inIgnored*/, SInt32 inOffset)
{
    if (fLayoutRanges == nullptr)
        return;
    if (inOffset == -1) {
        TCharOffsetRange selection {};
        GetSelectionRange(&selection);
        inOffset = selection.Start();
    }
    fLayoutRanges->MakeRoom(std::max<SInt32>(fLayoutRanges->OffsetToRangeIndex(TCharOffset(inOffset, false)), 0));
}

OSStatus CUnicodeDozazirudu::UpdateRangeRulers(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    const UInt32 tag = inModifier.fAttr;
    if (tag == kAttrDefaultTab)
        PX_TRY_AS(fLayoutRanges->SetTabs(AttrBufferValue<RUVTab>(inModifier.fAttrValue.data())), "err == noErr",
            "updateRangeRulers_setTabs");
    // A whole format of margins and stops (the ruler bar's margin and indent together) would be dropped below;
    // one that carries a justification would need its layout controls made, so it is left to the single change.
    const bool formatWithoutJust = inModifier.fObj != nullptr && !inModifier.fObj->IsAttributeON(kAttrJustification);
    if (tag == kAttrDefaultTab || tag == kAttrTabs || tag == kAttrIndent || tag == kAttrLeftMargin
        || tag == kAttrRightMargin || formatWithoutJust)
        return CDozazirudu::UpdateRangeRulers(inRange, inModifier, inInvisible);
    if (tag != kAttrJustification)
        return noErr;

    AttrObjModifier modifier(inModifier);
    RulerSettings settings = AttrBufferValue<RulerSettings>(modifier.fAttrValue.data());
    const char code = static_cast<char>(settings.ruvInfo.justData & ~kJustSettingsFlag);
    TLongRect frame {};
    if (fFrames != nullptr)
        fFrames->GetAbsTextBounds(0, &frame, false);
    const Fixed lineWidth = static_cast<Fixed>(std::clamp<SInt32>(frame.Width(), 0, 32767) << 16);
    const bool rightToLeft = GetDirection() == kDirectionRightToLeft;
    Fract flush = kFractZero, justification = kFractZero;
    UInt32 options = 0;
    TLayoutControls controls;
    switch (code) {
    case kJustDefault:
    case kJustLeft:
    case kJustRight:
    case kJustCenter:
        flush = code == kJustRight || (code == kJustDefault && rightToLeft) ? kFractOne
            : code == kJustCenter                                           ? kFractHalf
                                                                            : kFractZero;
        controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &flush);
        controls.Add(kRunaLineWidthTag, sizeof(Fixed), &lineWidth);
        controls.Add(kRunaLineJustificationFactorTag, sizeof(Fract), &justification);
        settings.runaTag = kRunaLineFlushFactorTag;
        settings.runaValue = static_cast<char>(flush == kFractOne ? 1 : flush == kFractHalf ? 2 : 0);
        break;
    case kJustFull:
    case kJustForcedFull:
        justification = kFractOne;
        options = code == kJustFull ? kFullJustificationOptions : kForcedJustificationOptions;
        flush = rightToLeft ? kFractOne : kFractZero;
        controls.Add(kRunaLineJustificationFactorTag, sizeof(Fract), &justification);
        controls.Add(kRunaLineWidthTag, sizeof(Fixed), &lineWidth);
        controls.Add(kRunaLineLayoutOptionsTag, sizeof(UInt32), &options);
        controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &flush);
        settings.runaTag = kRunaLineJustificationFactorTag;
        settings.runaValue = static_cast<char>(code == kJustFull ? 3 : 0);
        break;
    default:
        PX_DEBUG_MESSAGE("Invalid JustData setting.");
        controls.Add(kRunaLineWidthTag, sizeof(Fixed), &lineWidth);
        break;
    }
    settings.lineWidth = lineWidth;
    settings.ruvInfo.justData = static_cast<char>(settings.ruvInfo.justData | kJustSettingsFlag);
    SetAttrBufferValue(modifier.fAttrValue.data(), settings);

    TEditInfo editInfo;
    if (!inInvisible)
        BeginEdit(&editInfo);
    // The paragraph formats take the change once for all the paragraphs of the range, whole or not at all, and the
    // layouts follow only a change that was made: the formats and the lines never disagree.
    TCharOffset start = inRange.rangeStart, end = inRange.rangeEnd;
    fRulersRanges->CharRangeToParagRange(&start, &end);
    OSStatus changed = noErr;
    fRulersRanges->UpdateRangeObjects(start.offset, end.offset - start.offset, modifier, &changed);
    if (changed == noErr)
        SetLayoutControlsOver(this, inRange, controls);
    SInt32 firstLine = -1, lastLine = -1;
    OSStatus status = noErr;
    if (!inInvisible) {
        status = UpdateFormatter(3, TCharOffsetRange(start, end), &firstLine, &lastLine);
        EndEdit(editInfo, firstLine, lastLine, nullptr, true);
        if (fSelection != nullptr)
            fSelection->Invalid(false);
    }
    return changed != noErr ? changed : status;
}

void CUnicodeDozazirudu::SetDirection(char inDirection, CDisplayChanges* ioChanges)
{
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    const auto rulerAt = [&]() {
        return static_cast<CRulerObject*>(fRulersRanges->OffsetToObject(selection.rangeStart));
    };
    char justBefore = 0, directionBefore = 0, justAfter = 0, directionAfter = 0;
    if (CRulerObject* ruler = rulerAt(); ruler != nullptr) {
        ruler->GetAttributeValue(kAttrJustification, &justBefore);
        ruler->GetAttributeValue(kAttrBaseDirection, &directionBefore);
    }
    CDozazirudu::SetDirection(inDirection, ioChanges);
    if (CRulerObject* ruler = rulerAt(); ruler != nullptr) {
        ruler->GetAttributeValue(kAttrJustification, &justAfter);
        ruler->GetAttributeValue(kAttrBaseDirection, &directionAfter);
    }
    if (justBefore == justAfter && directionBefore == directionAfter)
        return;
    TLongRect frame {};
    if (fFrames != nullptr)
        fFrames->GetAbsTextBounds(0, &frame, false);
    const Fixed lineWidth = static_cast<Fixed>(std::clamp<SInt32>(frame.Width(), 0, 32767) << 16);
    const char code = static_cast<char>(justAfter & ~kJustSettingsFlag);
    fLayoutRanges->LockArray(false);
    for (SInt32 index = 0; index < fLayoutRanges->CountRanges(); ++index) {
        CTextLayoutObject* object = fLayoutRanges->LayoutAt(index);
        RunaTextLayout layout = object != nullptr ? object->GetTextLayout() : nullptr;
        if (layout == nullptr)
            layout = GetTextLayout(selection.rangeStart, true, true);
        if (layout == nullptr)
            continue;
        Fract flush = kFractZero, justification = kFractOne;
        UInt32 options = kLineOptionLastLineUnjustified;
        TLayoutControls controls;
        switch (code) {
        case kJustLeft: controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &flush); break;
        case kJustRight:
            flush = kFractOne;
            controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &flush);
            break;
        case kJustCenter:
            flush = kFractHalf;
            controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &flush);
            break;
        case kJustFull:
            controls.Add(kRunaLineJustificationFactorTag, sizeof(Fract), &justification);
            controls.Add(kRunaLineLayoutOptionsTag, sizeof(UInt32), &options);
            break;
        case kJustForcedFull: controls.Add(kRunaLineJustificationFactorTag, sizeof(Fract), &justification); break;
        default:
            PX_DEBUG_MESSAGE("Illegal Justification setting");
            fLayoutRanges->UnlockArray();
            return;
        }
        PX_VERIFY(controls.SetOn(layout));
        if (directionAfter == kDirectionNotSet) {
            const RunaAttributeTag tags[] = { kRunaLineDirectionTag, kRunaLineWidthTag };
            RunaClearLayoutControls(layout, 2, tags);
            continue;
        }
        if (directionAfter != kDirectionLeftToRight && directionAfter != kDirectionRightToLeft
            && directionAfter != kDirectionUserPreference) {
            PX_DEBUG_MESSAGE("Illegal Direction setting");
            fLayoutRanges->UnlockArray();
            return;
        }
        const UInt8 lineDirection = directionAfter == kDirectionRightToLeft ? static_cast<UInt8>(kRunaRightToLeft)
            : directionAfter == kDirectionUserPreference                    ? LineDirectionPreference()
                                                                            : static_cast<UInt8>(kRunaLeftToRight);
        TLayoutControls line;
        line.Add(kRunaLineDirectionTag, sizeof(UInt8), &lineDirection);
        line.Add(kRunaLineWidthTag, sizeof(Fixed), &lineWidth);
        PX_VERIFY(line.SetOn(layout));
    }
    fLayoutRanges->UnlockArray();
}

// Word selection.

void CUnicodeDozazirudu::CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange)
{
    UInt32 relative = 0;
    RunaTextLayout layout = GetRunaTextLayout(theChar.offset, &relative, nullptr, true, theChar.trailEdge);
    if (layout == nullptr) {
        PX_DEBUG_MESSAGE("No TextLayout in CharToWord.");
        wordRange->Set(0, 0, false, true);
        return;
    }
    const SInt32 start = theChar.offset - static_cast<SInt32>(relative);
    UniCharArrayOffset previous = relative, next = relative;
    // Each failed step is told by its own label.
    const auto step = [](OSStatus inStatus, const char* inLabel) {
        if (inStatus != noErr)
            PX_REPORT("status == noErr", inLabel, inStatus);
        return inStatus == noErr;
    };
    const auto back = [&](UniCharArrayOffset inFrom) {
        return step(RunaPreviousCursorPositionWrapper(layout, inFrom, kRunaByWord, &previous),
            "RunaPreviousCursorPosition_Failed");
    };
    const auto forward = [&](UniCharArrayOffset inFrom) {
        return step(RunaNextCursorPositionWrapper(layout, inFrom, kRunaByWord, &next), "RunaNextCursorPosition_Failed");
    };
    const bool found = theChar.trailEdge ? back(relative) && forward(previous) : forward(relative) && back(next);
    if (!found) {
        wordRange->Set(theChar.offset, theChar.offset, false, true);
        return;
    }
    wordRange->Set(start + static_cast<SInt32>(previous), start + static_cast<SInt32>(next), false, true);
}

namespace {

/// The stops of the paragraph that holds a character, as its layout gives them; false when there is no layout.
bool FindWordStops(CUnicodeDozazirudu& inEngine, TCharOffset inChar, CStyledText::TWordStops& ioStops)
{
    ioStops.offsets.clear();
    UInt32 relative = 0;
    RunaTextLayout layout = inEngine.GetRunaTextLayout(inChar.offset, &relative, nullptr, true, inChar.trailEdge);
    if (layout == nullptr)
        return false;
    std::vector<UniCharArrayOffset>& found = ioStops.found;
    ItemCount count = 0;
    for (;;) {
        if (RunaGetWordBoundaries(layout, relative, found.size(), found.data(), &count) != noErr)
            return false;
        if (count <= found.size())
            break;
        found.resize(count);
    }
    const SInt32 start = inChar.offset - static_cast<SInt32>(relative);
    std::transform(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count),
        std::back_inserter(ioStops.offsets), [&](UniCharArrayOffset inStop) { return start + SInt32(inStop); });
    return true;
}

}

void CUnicodeDozazirudu::CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange, TWordStops& ioStops)
{
    const std::vector<SInt32>& stops = ioStops.offsets;
    // At a paragraph's ends the edge decides which paragraph a character is in: that is left to the look-up.
    const auto inside = [&] {
        return !stops.empty() && theChar.offset > stops.front() && theChar.offset < stops.back();
    };
    if (!inside() && (!FindWordStops(*this, theChar, ioStops) || !inside())) {
        CharToWord(theChar, wordRange);
        return;
    }
    // A step by word goes to the first stop after an offset, or to the last one before it.
    const auto after = [&](SInt32 inOffset) { return *std::ranges::upper_bound(stops, inOffset); };
    const auto before = [&](SInt32 inOffset) { return *(std::ranges::lower_bound(stops, inOffset) - 1); };
    SInt32 previous = 0, next = 0;
    if (theChar.trailEdge) {
        previous = before(theChar.offset);
        next = after(previous);
    } else {
        next = after(theChar.offset);
        previous = before(next);
    }
    wordRange->Set(previous, next, false, true);
}
