// The engine object: start-up, the registered run and ruler classes, creation and disposal, the edit pipeline
// through which every change of the text passes, and the pending run that typing takes.

#include "Dozazirudu/Engine/Dozazirudu.h"

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include <Platform/Scripts.h>

#include <algorithm>
#include <new>

CDozaziruduScrap* CDozazirudu::fLocalScrap = nullptr;

namespace {

constexpr ScriptCode kLastScriptCode = 31;
/// The general flag of the script services that turns keyboard synchronisation off.
constexpr intptr_t kKeyboardSyncDisabledFlag = 1 << 27;
constexpr UInt32 kSuiteCharacters = 1;
constexpr UInt32 kSuiteRuns = 2;
constexpr UInt32 kSuiteRulers = 4;
constexpr UInt32 kSuiteEverything = kSuiteCharacters | kSuiteRuns | kSuiteRulers;
constexpr UInt32 kSuiteCharactersAndRuns = kSuiteCharacters | kSuiteRuns;

struct THyperLinkLook {
    HyperLinkAttributeRecord CDozazirudu::*style;
    RGBColor color;
    const char* name;
};

template<typename T>
T* MakeCollaborator()
{
    return new (std::nothrow) T;
}

template<typename T>
void FreeCollaborator(T*& ioObject)
{
    if (ioObject == nullptr)
        return;
    ioObject->Free();
    delete ioObject;
    ioObject = nullptr;
}

void FreeRun(CRunObject*& ioRun)
{
    if (ioRun != nullptr)
        ioRun->Free();
    ioRun = nullptr;
}

}

OSStatus InputIOSuite(CDozaziruduIOSuite* inSuite, SInt32 inOffset, SInt32 inLength, CRunsRanges* ioRuns,
    CRulersRanges* ioRulers, CArray* ioChars, CFormatter* ioFormatter, UInt32* outFlags, SInt32* outCount,
    CDozazirudu* inClient)
{
    UInt8 flags = 0;
    const OSStatus status =
        inSuite->Input(inOffset, inLength, ioRuns, ioRulers, ioChars, ioFormatter, &flags, outCount, inClient);
    // Rulers read into the table may give the last paragraph another format, which the pending ruler then follows.
    // Only then: a replace that takes no rulers may be about to give its new text the pending ruler itself.
    if ((flags & kIOFlagRulers) != 0 && ioRulers != nullptr)
        ioRulers->InvalidatePendingRuler(inOffset, *outCount);
    *outFlags = flags;
    return status;
}

// Start-up and the registered classes.

OSStatus CDozazirudu::DozaziruduStart(unsigned char inUseOffscreen)
{
    gHasColor = true;
    gDefaultTab = { 30, kTabLeft, 0 };
    PX_PROPAGATE(InitObjects());
    TempRegions();
    if (gParagCtrlChars == nullptr)
        gParagCtrlChars = new (std::nothrow) CParagCtrlChars;
    PX_REQUIRE(gParagCtrlChars != nullptr, "DozaziruduStart_noMemory", OSStatus { memFullErr });
    SInt32 enabled = 0;
    g2Bytes = false;
    for (ScriptCode script = kLastScriptCode; script >= 0; --script) {
        if (GetScriptVariable(script, smScriptEnabled) == 0)
            continue;
        ++enabled;
        if ((kTwoByteScriptsMask >> script) & 1)
            g2Bytes = true;
    }
    gHasManyScripts = enabled > 1;
    gDozaziruduImaging = false;
    CDozaziruduDisplay::InitDisplay(inUseOffscreen);
    gRegisteredRuns.IRegisteredObjects();
    gRegisteredRulers.IRegisteredObjects();
    return noErr;
}

void CDozazirudu::RegisterRun(CRunObject* inPrototype)
{
    if (PX_CHECK_AS(inPrototype != nullptr, "theObject"))
        gRegisteredRuns.Add(inPrototype);
}

void CDozazirudu::RegisterRuler(CRulerObject* inPrototype)
{
    if (PX_CHECK_AS(inPrototype != nullptr, "theObject"))
        gRegisteredRulers.Add(inPrototype);
}

CRunObject* CDozazirudu::GetNewRunObject()
{
    if (!PX_CHECK_AS(gRegisteredRuns.GetCountObjects() != 0, "gRegisteredRuns.GetCountObjects()"))
        return nullptr;
    return static_cast<CRunObject*>(CDozaziruduIOSuite::GetDefaultObject(kIORunsType));
}

CRulerObject* CDozazirudu::GetNewRulerObject()
{
    if (!PX_CHECK_AS(gRegisteredRulers.GetCountObjects() != 0, "gRegisteredRulers.GetCountObjects()"))
        return nullptr;
    return static_cast<CRulerObject*>(CDozaziruduIOSuite::GetDefaultObject(kIORulersType));
}

Boolean CDozazirudu::IsImaging()
{
    return gDozaziruduImaging;
}

void CDozazirudu::SetImaging(Boolean inImaging)
{
    gDozaziruduImaging = inImaging;
}

// Creation and disposal.

CDozazirudu::CDozazirudu()
{
    fRUVInvalidationUPP = nullptr;
    fRUVMouseLocationUPP = nullptr;
    fRUVScrollUPP = nullptr;
    fTalvinEventHandler = nullptr;
    fCommandHandler = nullptr;
    fShouldChangeCallback = nullptr;
    fDidChangeCallback = nullptr;
}

OSStatus CDozazirudu::IDozazirudu(
    GrafPtr textPort, TDozaziruduHandlers* handlers, CRunsRanges* runRange, SInt16 sizeInfo)
{
    IStyledText(textPort, GetNewRunObject(), runRange, kLargeTablesHint);
    fPendingRun = GetNewRunObject();
    fLocalDefaultRun = fPendingRun != nullptr ? static_cast<CRunObject*>(fPendingRun->CreateNew()) : nullptr;

    if (handlers->selectionHandler == nullptr) {
        handlers->selectionHandler = MakeCollaborator<CSelection>();
        if (handlers->selectionHandler != nullptr)
            handlers->selectionHandler->ISelection();
    }
    fSelection = handlers->selectionHandler;

    fRulersRanges = MakeCollaborator<CRulersRanges>();
    if (fRulersRanges != nullptr)
        fRulersRanges->IRulersRanges(fTextChars, GetNewRulerObject());

    if (handlers->formatHandler == nullptr) {
        handlers->formatHandler = MakeCollaborator<CFormatter>();
        if (handlers->formatHandler != nullptr)
            handlers->formatHandler->IFormatter();
    }
    fFormatter = handlers->formatHandler;

    if (handlers->displayHandler == nullptr) {
        handlers->displayHandler = MakeCollaborator<CDozaziruduDisplay>();
        if (handlers->displayHandler != nullptr)
            handlers->displayHandler->IDozaziruduDisplay();
    }
    fDisplay = handlers->displayHandler;

    TDisplayHandlers displayHandlers { fSelection, this, fFormatter, handlers->framesHandler, fRulersRanges };
    if (fDisplay != nullptr)
        fDisplay->SetHandlers(&displayHandlers, sizeInfo);
    handlers->framesHandler = fFrames = displayHandlers.framesHandler;
    if (fFormatter != nullptr)
        fFormatter->SetHandlers(this, fFrames, fRulersRanges, sizeInfo);
    if (fSelection != nullptr)
        fSelection->SetHandlers(this, fDisplay);
    fFrameFormatter = fFrames != nullptr ? fFrames->GetFrameFormatter() : nullptr;

    if (gDefaultRun != nullptr && fPendingRun != nullptr) {
        fPendingRun->SetDefaults(static_cast<SInt32>(GetScriptManagerVariable(smSysScript)), fFontDefaults);
        fPendingRun->Update(gDefaultRun, 1, nullptr);
    }
    if (fLocalDefaultRun != nullptr && fPendingRun != nullptr)
        fLocalDefaultRun->Assign(fPendingRun, true);

    fIsVisible = true;
    fIsNotEdit = fSingleLineSel = fMonostyledText = fUserCannotModify = false;
    fFlattenMovies = fDozaziruduClientIsSystem = false;
    fDrawSelectionWhenInactive = true;
    fSingleLineOnly = fSingleLineOnlyWithWidth = false;
    fSelectedFontSupported = 0;
    fSingleLevelUndo = fIsPxTextView = fIsPxTextViewAdm = false;
    fScrollFrame = true;
    fLocalView = {};
    fIsGroupUndo = false;
    fTalvinEventInfo = {};
    fDisableKeyboardSync = false;
    fKyPSupport = fKyPUpdating = false;
    FillHyperLinkDefaults();
    // An engine short of a part fails as a whole; Free takes back the parts that were made.
    PX_REQUIRE(HasItsParts(), "IDozazirudu_NoMemory", memFullErr);
    return noErr;
}

bool CDozazirudu::HasItsParts() const
{
    return fRunsRanges != nullptr && fRunsRanges->HasContinuousObj() && fTextChars != nullptr
        && fFontDefaults != nullptr && fSavedObj != nullptr && fPendingRun != nullptr && fLocalDefaultRun != nullptr
        && fSelection != nullptr && fRulersRanges != nullptr && fRulersRanges->IsWhole() && fFormatter != nullptr
        && fFormatter->IsWhole() && fDisplay != nullptr && fFrames != nullptr && fFrameFormatter != nullptr;
}

void CDozazirudu::FillHyperLinkDefaults()
{
    static constexpr THyperLinkLook kLooks[] = {
        { &CDozazirudu::fNotPressedYetStyle, { 0x1A1A, 0x1A1A, 0xFFFF }, "fNotPressedYetStyle" },
        { &CDozazirudu::fTrackingStyle, { 0xF7F7, 0x3434, 0x3434 }, "fTrackingStyle" },
        { &CDozazirudu::fWasPressedButNotPressedNowStyle, { 0x0D0D, 0x6D6D, 0x0D0D },
            "fWasPressedButNotPressedNowStyle" },
    };
    for (const THyperLinkLook& look : kLooks) {
        RunaStyle& style = (this->*look.style).runaStyle;
        style = nullptr;
        if (PX_VERIFY_AS(RunaCreateStyle(&style), "status == 0 ") != noErr) {
            style = nullptr;
            continue;
        }
        const Boolean underline = true;
        const RunaAttributeTag tags[] = { kRunaColorTag, kRunaSkUnderlineTag };
        const ByteCount sizes[] = { sizeof(RGBColor), sizeof(Boolean) };
        const ConstRunaAttributeValuePtr values[] = { &look.color, &underline };
        PX_VERIFY_AS(RunaSetAttributes(style, 2, tags, sizes, values), "status == noErr", look.name);
    }
}

void CDozazirudu::Free()
{
    FreeEventHandlers();
    if (CDozaziruduScrap* scrap = GetLocalScrap(); scrap != nullptr)
        scrap->MakeGoodOnPromises();
    FreeCollaborator(fDisplay);
    FreeCollaborator(fSelection);
    FreeCollaborator(fFormatter);
    FreeRun(fPendingRun);
    FreeRun(fLocalDefaultRun);
    FreeCollaborator(fRulersRanges);
    CStyledText::Free();
    if (fTalvinEventInfo.fDictionary != nullptr)
        KyRelease(fTalvinEventInfo.fDictionary);
    fTalvinEventInfo.fDictionary = nullptr;
    for (HyperLinkAttributeRecord* record :
        { &fNotPressedYetStyle, &fWasPressedButNotPressedNowStyle, &fTrackingStyle })
        if (record->runaStyle != nullptr) {
            RunaDisposeStyle(record->runaStyle);
            record->runaStyle = nullptr;
        }
}

// The edit pipeline.

void CDozazirudu::BeginEdit(TEditInfo* ioEditInfo)
{
    if (fDisplay != nullptr)
        fDisplay->BeginEdit(ioEditInfo);
}

void CDozazirudu::EndEdit(const TEditInfo& inEditInfo, SInt32 firstFormatLine, SInt32 lastFormatLine,
    TCharOffset* inSelOffset, unsigned char /*inUpdateKeyScript*/)
{
    if (fDisplay != nullptr)
        fDisplay->EndEdit(inEditInfo, firstFormatLine, lastFormatLine, inSelOffset);
}

void CDozazirudu::SuspendLineBreaks()
{
    if (fFormatter != nullptr)
        fFormatter->SuspendFormatting();
}

OSStatus CDozazirudu::ResumeLineBreaks(TCharOffset inCaret)
{
    if (fFormatter == nullptr)
        return noErr;
    TEditInfo editInfo;
    BeginEdit(&editInfo);
    SInt32 first = -1, last = -1;
    const OSStatus status = fFormatter->ResumeFormatting(&first, &last);
    EndEdit(editInfo, first, last, &inCaret, true);
    if (fDisplay != nullptr)
        fDisplay->BroadcastInvalidatedArea();
    return status;
}

CRunObject* CDozazirudu::ReplaceRunFor(SInt32 rangeStart, const TReplaceParams& params, Boolean* outTakeCopy)
{
    *outTakeCopy = true;
    if (params.fReplaceObj != nullptr) {
        *outTakeCopy = params.fTakeObjCopy;
        return params.fReplaceObj;
    }
    if (CRunObject* run = CharToTextRun(TCharOffset(rangeStart, false)); run != nullptr)
        return run;
    return UpdatePendingRun();
}

OSStatus CDozazirudu::ReplaceTablesAndChars(SInt32 rangeStart, SInt32 oldLen, SInt32 extra, CAttrObject* inRuler,
    const TReplaceParams& params, UInt32 inSuiteFlags)
{
    const SInt32 newLen = params.fTextDesc.fTextSize;
    const bool replacesChars = inSuiteFlags == 0;
    // The characters are read and made room for first, so that a failure leaves every table as it was.
    std::vector<UniChar> streamed;
    const UniChar* units = nullptr;
    if (replacesChars)
        PX_TRY_AS(params.fTextDesc.Units(streamed, &units), "!(err)", "ReadChars");
    if (replacesChars && newLen > oldLen && fTextChars->Reserve(newLen - oldLen) != noErr)
        return memFullErr;
    PX_PROPAGATE(ReplaceRunsAndRulers(rangeStart, oldLen + extra, newLen + extra, inRuler, true, [&] {
        if (inSuiteFlags == kSuiteCharactersAndRuns)
            return OSStatus(noErr);
        if (params.fNewRuns != nullptr)
            return fRunsRanges->ReplaceRange(rangeStart, oldLen, params.fNewRuns, params.fPlugNewRuns);
        Boolean takeCopy = true;
        CRunObject* run = ReplaceRunFor(rangeStart, params, &takeCopy);
        return fRunsRanges->ReplaceRange(rangeStart, oldLen, newLen, run, takeCopy);
    }));
    if (!replacesChars)
        return noErr;
    PX_TRY_AS(fTextChars->ReplaceElements(oldLen, newLen, rangeStart, units), "!(err)", "ReplaceChars");
    return noErr;
}

OSStatus CDozazirudu::ReadyRulersReplace(SInt32 inNewLength, CAttrObject* inRuler, CAttrObject** outCopy)
{
    return fRulersRanges->ReadyReplace(inNewLength, inRuler, outCopy);
}

OSStatus CDozazirudu::ReplaceReadiedRulers(
    SInt32 inStart, SInt32 inOldLength, SInt32 inNewLength, CAttrObject* inRuler, CAttrObject* inCopy)
{
    const bool copied = inCopy != nullptr;
    return PX_VERIFY(fRulersRanges->ReplaceRange(inStart, inOldLength, inNewLength, copied ? inCopy : inRuler, !copied),
        "ReplaceRulers");
}

SInt32 CDozazirudu::ClampToText(SInt32* ioStart, SInt32* ioEnd) const
{
    const SInt32 count = CountCharsBytes();
    *ioStart = std::clamp(*ioStart, 0, count);
    *ioEnd = std::clamp(*ioEnd, 0, count);
    if (*ioEnd < *ioStart)
        std::swap(*ioStart, *ioEnd);
    return *ioEnd - *ioStart;
}

// Every terminator becomes a space, the CR of a CR LF too: once its LF is a space, a CR left alone would end a line
// of its own, and single-line text has one line.
void CDozazirudu::ReplaceLineTerminators(SInt32 inStart, SInt32 inLength)
{
    const SInt32 end = std::min(inStart + inLength, CountCharsBytes());
    for (SInt32 offset = inStart; offset < end; ++offset) {
        UniChar* character = GetCharPtr(offset);
        if (IsLineTerminatorChar(*character))
            *character = ' ';
    }
}

OSStatus CDozazirudu::ReplaceRange(
    SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params, unsigned char invisible, unsigned char isNotEdit)
{
    const SInt32 oldLen = ClampToText(&rangeStart, &rangeEnd);
    const bool bracket = !invisible && !isNotEdit;
    TEditInfo editInfo;
    editInfo.checkUpdateRgn = oldLen != 0;
    if (bracket)
        BeginEdit(&editInfo);
    const auto fail = [&](OSStatus inStatus) {
        if (bracket) {
            editInfo.editSuccess = false;
            EndEdit(editInfo, -1, -1, nullptr, false);
        }
        return inStatus;
    };

    CAttrObject* ruler = nullptr;
    SInt32 extra = fRulersRanges->GetReplaceExtraChars(rangeStart, rangeEnd, &ruler);
    SInt32 newLen = params.fTextDesc.fTextSize;
    Boolean splitByScript = params.fCalcScriptRuns;
    Boolean updateKeyScript = true;
    UInt32 suiteFlags = 0;

    if (params.fIOSuite != nullptr) {
        SInt32 inserted = 0;
        const OSStatus status = InputIOSuite(params.fIOSuite, rangeStart, oldLen, fRunsRanges, fRulersRanges,
            fTextChars, fFormatter, &suiteFlags, &inserted, nullptr);
        if (status != noErr) {
            PX_REPORT("!(err)", "IOSuiteInput", status);
            return fail(status);
        }
        newLen = inserted;
        suiteFlags &= kSuiteEverything;
        if (suiteFlags == kSuiteEverything)
            extra = fRulersRanges->ValidateRulerRange(rangeStart, newLen);
        if (suiteFlags == kSuiteRuns || suiteFlags == kSuiteRulers) {
            SInt32 first = -1, last = -1;
            const OSStatus formatStatus = fFormatter->Format(rangeStart, rangeEnd, &first, &last);
            if (bracket)
                EndEdit(editInfo, first, last, nullptr, updateKeyScript);
            Compact();
            fPendingRun->Invalid();
            return formatStatus;
        }
        if (suiteFlags == kSuiteCharactersAndRuns)
            splitByScript = false;
    }

    if (suiteFlags == 0 || suiteFlags == kSuiteCharacters || suiteFlags == kSuiteCharactersAndRuns) {
        TReplaceParams sized = params;
        sized.fTextDesc.fTextSize = newLen;
        if (const OSStatus status = ReplaceTablesAndChars(rangeStart, oldLen, extra, ruler, sized, suiteFlags);
            status != noErr) {
            PX_REPORT("!(err)", "ReplaceChars", status);
            return fail(status);
        }
        if (splitByScript)
            RunToScriptRuns(rangeStart, newLen, gDefaultRun);
        else
            updateKeyScript = false;
    }
    if (fSingleLineOnly && newLen > 0)
        ReplaceLineTerminators(rangeStart, newLen);
    UpdateCaretHeight();
    if (!invisible)
        OffsetSpellingMarks(KyRange { rangeStart, newLen - oldLen }, newLen);
    else
        TextChangedUnseen();
    SInt32 first = -1, last = -1;
    const OSStatus status = fFormatter->ReplaceRange(rangeStart, oldLen + extra, newLen + extra, &first, &last);
    TCharOffset caret(rangeStart + newLen, params.fTrailEdge);
    if (bracket)
        EndEdit(editInfo, first, last, &caret, updateKeyScript);
    if (params.fIOSuite != nullptr)
        Compact();
    if (params.fInvalPendingRun && fPendingRun != nullptr)
        fPendingRun->Invalid();
    return status;
}

OSStatus CDozazirudu::SaveText(CSavedText& outSaved) const
{
    PX_REQUIRE(!outSaved.fHeld, "SaveText_AlreadyHeld", OSStatus(paramErr));
    if (fTextChars->CopyElementsTo(outSaved.fChars) != noErr || fRunsRanges->SaveRanges(outSaved.fRuns) != noErr
        || fRulersRanges->SaveRanges(outSaved.fRulers) != noErr)
        return memFullErr;
    outSaved.fHeld = true;
    return noErr;
}

void CDozazirudu::PutBackText(CSavedText& ioSaved)
{
    if (!ioSaved.fHeld)
        return;
    fTextChars->SwapElements(ioSaved.fChars);
    fRunsRanges->PutBackRanges(ioSaved.fRuns);
    fRulersRanges->PutBackRanges(ioSaved.fRulers);
    ioSaved.fHeld = false;
    // A run that the failed edit measured again measured other characters.
    ClearRunWidthCaches();
    if (fPendingRun != nullptr)
        fPendingRun->Invalid();
    if (fDisplay != nullptr) {
        fDisplay->InvalidDraw(true);
        fDisplay->InvalidateDisplay();
    }
}

OSStatus CDozazirudu::UpdateFormatter(
    SInt32 updateFlags, const TCharOffsetRange& inRange, SInt32* outFirstLine, SInt32* outLastLine)
{
    if ((updateFlags & 3) != 0)
        return fFormatter->Format(inRange.Start(), inRange.End(), outFirstLine, outLastLine);
    *outFirstLine = fFormatter->OffsetToLine(TCharOffset(inRange.Start(), false));
    *outLastLine = inRange.IsEmpty() ? *outFirstLine : fFormatter->OffsetToLine(TCharOffset(inRange.End(), true));
    return noErr;
}

// The pending run.

Boolean CDozazirudu::KeyboardSyncDisabled() const
{
    return fDisableKeyboardSync || (GetScriptManagerVariable(smGenFlags) & kKeyboardSyncDisabledFlag) != 0;
}

CRunObject* CDozazirudu::UpdatePendingRun()
{
    if (fPendingRun == nullptr)
        return nullptr;
    const SInt16 keyScript = gHasManyScripts ? static_cast<SInt16>(GetScriptManagerVariable(smKeyScript)) : 0;
    TCharOffsetRange selection { 0, 0 };
    GetSelectionRange(&selection);
    if (fPendingRun->IsInvalid()) {
        const TCharOffset caret =
            selection.IsEmpty() && selection.rangeEnd.trailEdge ? selection.rangeEnd : selection.rangeStart;
        CRunObject* textRun = CharToTextRun(caret);
        if (textRun == nullptr) {
            RGBColor color {};
            const bool hasColor = fPendingRun->GetAttributeValue(kAttrColor, &color);
            fPendingRun->SetDefaults(kDefaultsKeepFaceAndColor | static_cast<UInt16>(keyScript), fFontDefaults);
            if (fLocalDefaultRun != nullptr && fLocalDefaultRun->GetRunScript() == keyScript)
                fLocalDefaultRun->Update(fPendingRun, 0, nullptr);
            if (hasColor)
                fPendingRun->SetAttributeValue(kAttrColor, &color);
            return fPendingRun;
        }
        fPendingRun->Assign(textRun, true);
        fPendingRun->FilterRunAttributes();
    }
    if (fPendingRun->GetRunScript() == keyScript || keyScript == smUnicodeScript)
        return fPendingRun;
    const bool syncDisabled = KeyboardSyncDisabled();
    CRunObject* scriptRun =
        syncDisabled ? nullptr : fRunsRanges->CharToScriptRun(selection.rangeStart, static_cast<char>(keyScript));
    if (scriptRun == nullptr) {
        SInt16 oldSize = 0;
        const bool hadSize = fPendingRun->GetAttributeValue(kAttrSize, &oldSize);
        if (!syncDisabled)
            fPendingRun->SetDefaults(kDefaultsKeepRunAttributes | static_cast<UInt16>(keyScript), fFontDefaults);
        SInt16 newSize = 0;
        if (hadSize && fPendingRun->GetAttributeValue(kAttrSize, &newSize) && oldSize > newSize)
            UpdatePendingRunOverSelection(kAttrSize, oldSize, selection);
        if (fLocalDefaultRun != nullptr && (fLocalDefaultRun->GetRunScript() == keyScript || syncDisabled))
            fLocalDefaultRun->Update(fPendingRun, 0, nullptr);
        return fPendingRun;
    }
    SInt16 font = 0;
    if (!scriptRun->GetAttributeValue(kAttrFont, &font))
        return fPendingRun;
    fPendingRun->SetAttributeValue(kAttrFont, &font);
    // The layout service's font of the run, when it has one, names the face more closely than the legacy number.
    RunaStyle style = nullptr;
    RunaFontID runaFont = 0;
    ByteCount size = 0;
    if (scriptRun->GetAttributeValue(kAttrRunaStyle, &style) && style != nullptr
        && RunaGetAttribute(style, kRunaFontTag, sizeof(runaFont), &runaFont, &size) == noErr)
        UpdatePendingRunOverSelection(kRunaFontTag, runaFont, selection);
    else
        UpdatePendingRunOverSelection(kAttrFont, font, selection);
    return fPendingRun;
}

template<typename T>
void CDozazirudu::UpdatePendingRunOverSelection(UInt32 inTag, const T& inValue, const TCharOffsetRange& inSelection)
{
    TAttrValueBuffer value {};
    SetAttrBufferValue(value.data(), inValue);
    SetAttrBufferSpan(value.data(), inSelection.Start(), inSelection.End());
    fPendingRun->Update(inTag, value.data(), 0, nullptr);
}

void CDozazirudu::CalcPendingRunNow(SInt32 inStartOffset)
{
    CRunObject* textRun = CharToTextRun(TCharOffset(inStartOffset, false));
    if (textRun == nullptr || fPendingRun == nullptr)
        return;
    fPendingRun->Assign(textRun, true);
    fPendingRun->FilterRunAttributes();
}

void CDozazirudu::UpdateCaretHeight()
{
    if (CountCharsBytes() != 0 || fPendingRun == nullptr)
        return;
    SInt16 ascent = 0, descent = 0, leading = 0;
    fPendingRun->CalcHeightInfo(&ascent, &descent, &leading);
    const auto height = static_cast<SInt16>(ascent + descent + leading);
    SetDefaultLineHeight(height);
    // The one empty line of an empty text is as tall as the caret.
    if (fFrameFormatter != nullptr && fFrameFormatter->CountLines() == 1)
        fFrameFormatter->SetLineHeightInfo({ height, ascent, 0 }, 0, nullptr);
}

void CDozazirudu::GetSelectionRange(TCharOffsetRange* outRange) const
{
    if (fSelection != nullptr)
        fSelection->GetSelectionRange(outRange);
    else
        *outRange = TCharOffsetRange(0, 0);
}

CRulerObject* CDozazirudu::CharToRuler(TCharOffset inOffset) const
{
    return fRulersRanges != nullptr ? static_cast<CRulerObject*>(fRulersRanges->OffsetToObject(inOffset)) : nullptr;
}
