// The styled text storage: its characters and runs, the text environment, caret steps and script runs.

#include "Dozazirudu/Storage/StyledText.h"

#include "Dozazirudu/Unicode/ScriptFontMapping.h"

#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Support/Report.h"

#include <Platform/ScriptLayout.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>

#include <algorithm>
#include <new>

namespace {

constexpr SInt16 kLargeCharsGrowth = 50;
constexpr SInt16 kSmallCharsGrowth = 10;
/// The high half of a SetDefaults message that marks a run after the first of a rebuilt table.
constexpr SInt32 kLaterScriptRunDefaults = 1 << 16;

}

// Builds the run table, the character array and the font map in turn. A failure returns at once
// and leaves what was made before it in the members, from where Free can release it.
OSStatus CStyledText::IStyledText(GrafPtr textPort, CRunObject* protoObj, CRunsRanges* runRange, SInt16 sizeInfo)
{
    // The prototype is the storage's from the start, so that a storage that cannot be made whole lets go of it.
    fSavedObj = protoObj;
    fRunsRanges = runRange != nullptr ? runRange : new (std::nothrow) CRunsRanges;
    PX_REQUIRE(fRunsRanges != NULL, "IStyledText_NoMemory", memFullErr);
    // The table gets a run of its own made by the prototype, not the prototype itself, which stays
    // in fSavedObj. A table passed in is initialised here as well.
    fRunsRanges->IRunsRanges(protoObj != nullptr ? protoObj->CreateNew() : nullptr, sizeInfo);
    fTextPort = textPort;
    fTextChars = new (std::nothrow) CArray;
    PX_REQUIRE(fTextChars != NULL, "IStyledText_NoMemory", memFullErr);
    // Characters take two bytes in this base storage too: the Unicode engine is the only one built on it.
    fTextChars->IArray(sizeof(UniChar), sizeInfo == kLargeTablesHint ? kLargeCharsGrowth : kSmallCharsGrowth);
    fTextEnvLevel = 0;
    fHasSelfCreatedDwContext = fDozaziruduClientIsSystem = fCompositing = fDragNDropMode = false;
    fFontDefaults = new (std::nothrow) CScriptFontMappingArray;
    PX_REQUIRE(fFontDefaults != NULL, "IStyledText_NoMemory", memFullErr);
    // Before the first engine has started there is no process-wide map to copy: the theme's fonts serve.
    return gFontMappings != nullptr ? fFontDefaults->IScriptFontMappingArray(gFontMappings)
                                    : fFontDefaults->IScriptFontMappingArray(Boolean(false));
}

// Copes with a storage that IStyledText left half made, and with a second call, since each member
// is tested first and set to null afterwards.
void CStyledText::Free()
{
    if (fRunsRanges != nullptr) {
        fRunsRanges->Free();
        delete fRunsRanges;
        fRunsRanges = nullptr;
    }
    if (fSavedObj != nullptr)
        fSavedObj->Free();
    fSavedObj = nullptr;
    if (fTextChars != nullptr) {
        fTextChars->Free();
        delete fTextChars;
        fTextChars = nullptr;
    }
    if (fFontDefaults != nullptr) {
        fFontDefaults->Free();
        delete fFontDefaults;
        fFontDefaults = nullptr;
    }
}

// While gDozaziruduImaging is set, the port that is current at the call is used and the stored one
// is passed over.
GrafPtr CStyledText::GetTextPort() const
{
    if (!gDozaziruduImaging)
        return fTextPort;
    GrafPtr current = nullptr;
    GetPort(&current);
    return current;
}

// With allowNesting 0 the calls are counted and the work is done on the change from 0 to 1; an
// inner call leaves its saved record unfilled. So each call needs its RestoreTextEnv with the same
// allowNesting: two nested pairs count 1, 2, 1, 0, and only the last one restores. With
// allowNesting set, the switch is made without touching the count.
void CStyledText::SetTextEnv(TTextEnv* ioSavedTextEnv, Boolean inForDraw)
{
    if (ioSavedTextEnv->allowNesting == 0 && ++fTextEnvLevel != 1)
        return;
    GetPort(&ioSavedTextEnv->savedPort);
    if (GrafPtr port = GetTextPort(); port != nullptr)
        SetPort(port);
    if (fSavedObj != nullptr)
        fSavedObj->SaveRunEnv(inForDraw);
    if (gHasManyScripts) {
        ioSavedTextEnv->savedFontForce = static_cast<SInt32>(GetScriptManagerVariable(smFontForce));
        SetScriptManagerVariable(smFontForce, 0);
    }
}

void CStyledText::RestoreTextEnv(const TTextEnv& inSavedTextEnv, Boolean inForDraw)
{
    if (inSavedTextEnv.allowNesting == 0 && --fTextEnvLevel != 0)
        return;
    // The run environment goes back while the text port is still current, in the reverse of the
    // order in which SetTextEnv changed the two.
    if (fSavedObj != nullptr)
        fSavedObj->SetRunEnv(inForDraw);
    if (inSavedTextEnv.savedPort != nullptr)
        SetPort(inSavedTextEnv.savedPort);
    if (gHasManyScripts)
        SetScriptManagerVariable(smFontForce, inSavedTextEnv.savedFontForce);
}

void CStyledText::CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange, TWordStops& /*ioStops*/)
{
    CharToWord(theChar, wordRange);
}

void CStyledText::CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange)
{
    SInt32 start = 0, count = 0;
    const SInt16 script = fRunsRanges->GetScriptRange(theChar, &start, &count);
    // An uninterpreted or empty range is not searched for breaks: the whole range is the word.
    if (script == smUninterp || count == 0) {
        wordRange->Set(start, start + count, false, true);
        return;
    }
    const SInt32 offset = std::clamp(theChar.offset, start, start + count);
    // The window is cut to 16383 characters on either side, so its length fits the SInt16 that
    // FindWordBreaks is given. In a range from 0 to 40000 an offset of 20000 gives 3617 to 36383,
    // a length of 32766.
    const SInt32 first = std::max(start, offset - kMaxWordSearch);
    const SInt32 last = std::min(start + count, offset + kMaxWordSearch);
    TTextEnv env {};
    SetTextEnv(&env, false);
    TextFont(static_cast<SInt16>(GetScriptVariable(script, smScriptAppFond)));
    OffsetTable offsets {};
    // The characters are UTF-16 whatever the script of their font.
    FindWordBreaks(LockChars(false) + first, static_cast<SInt16>(last - first), static_cast<SInt16>(offset - first),
        !theChar.trailEdge, kWordSelectBreaks, offsets, smUnicodeScript);
    UnlockChars();
    RestoreTextEnv(env, false);
    wordRange->Set(first + offsets[0].offFirst, first + offsets[0].offSecond, false, true);
}

SInt32 CStyledText::AdvanceOffset(SInt32 inOffset, Boolean inForward, Boolean /*inClearing*/)
{
    // The character that the caret would cross: at offset 5 it is 5 going forward and 4 going
    // back. Going back it is addressed by its trailing edge, so at a boundary between runs the run
    // before the caret is asked.
    const SInt32 character = inForward ? inOffset : inOffset - 1;
    if (character < 0 || character >= CountCharsBytes())
        return 0;
    const TCharOffset where = inForward ? TCharOffset(inOffset, false) : TCharOffset(inOffset - 1, true);
    const SInt32 index = fRunsRanges->OffsetToRangeIndex(where);
    // An unshared run is crossed in one step as long as the run itself, so the caret does not stop
    // inside it.
    if (CRunObject* run = fRunsRanges->RunAt(index); run != nullptr && (run->GetObjFlags() & kObjFlagNotShared) != 0)
        return fRunsRanges->GetRangeLen(index);
    if (g2Bytes) {
        const SInt32 before = std::min(character, kMaxWordSearch);
        TCharOffset ignored(0, false);
        SInt32 scriptStart = 0, scriptLength = 0;
        const SInt16 script = fRunsRanges->GetScriptRange(ignored, &scriptStart, &scriptLength);
        const SInt16 byteType = GetByteOrder(GetCharPtr(character - before), static_cast<SInt16>(before), script);
        if (inForward)
            return byteType == smFirstByte ? 2 : 1;
        return byteType == smLastByte ? 2 : 1;
    }
    return 1;
}

// Callers may pass null for results they do not want; the others are cleared, so that they hold no
// stale value beside the null layout.
RunaTextLayout CStyledText::GetRunaTextLayout(SInt32 /*inOffset*/, UInt32* outRelativeOffset, void** outOwner,
    Boolean /*inNeedStyles*/, Boolean /*inTrailingEdge*/)
{
    if (outRelativeOffset != nullptr)
        *outRelativeOffset = 0;
    if (outOwner != nullptr)
        *outOwner = nullptr;
    return nullptr;
}

CRunObject* CStyledText::GetNextRun(SInt32 inOffset, SInt32* outRunLen) const
{
    CRunObject* run = nullptr;
    fRunsRanges->GetNextRun(inOffset, &run, outRunLen);
    return run;
}

CRunObject* CStyledText::CharToRun(TCharOffset inOffset) const
{
    return static_cast<CRunObject*>(fRunsRanges->OffsetToObject(inOffset));
}

SInt16 CStyledText::GetByteOrder(const UniChar* inChars, SInt16 inOffset, SInt16 inCharScript)
{
    TTextEnv env {};
    SetTextEnv(&env, false);
    const SInt16 byteType = CharacterByteType(inChars, inOffset, inCharScript);
    RestoreTextEnv(env, false);
    return byteType;
}

SInt16 CStyledText::CalcNextScriptRun(SInt32 inOffset, SInt32 inLength, SInt32* outRunLen) const
{
    const CRunObject* run = GetNextRun(inOffset, outRunLen);
    if (run == nullptr) {
        run = gDefaultRun;
        *outRunLen = inLength;
    } else {
        *outRunLen = std::min(*outRunLen, inLength);
    }
    return run != nullptr ? run->GetRunScript() : kNoRunScript;
}

OSStatus CStyledText::RunToScriptRuns(SInt32 runOffset, SInt32 runLen, const CRunObject* defaultRun)
{
    if (!gHasManyScripts || runLen == 0)
        return noErr;
    CRunObject* oldRunObj = CharToRun(TCharOffset(runOffset, false));
    PX_REQUIRE(oldRunObj, "RunToScriptRuns_NoRun", paramErr);
    PX_REQUIRE(oldRunObj->IsTextRun(), "RunToScriptRuns_NotText", paramErr);
    const SInt16 oldScript = oldRunObj->GetRunScript();
    // Text all of the run's own script stays in the run.
    SInt32 firstLength = 0;
    if (CalcNextScriptRun(runOffset, runLen, &firstLength) == oldScript && firstLength >= runLen)
        return noErr;
    auto* newRun = static_cast<CRunObject*>(fSavedObj != nullptr ? fSavedObj->CreateNew() : nullptr);
    if (newRun == nullptr)
        return memFullErr;
    // The new run starts as a copy of the old one, so a segment of another script keeps the
    // attributes that SetDefaults and Update do not change.
    newRun->Assign(oldRunObj, true);
    const SInt16 defaultScript = defaultRun != nullptr ? defaultRun->GetRunScript() : kNoRunScript;
    OSStatus status = noErr;
    for (SInt32 offset = runOffset; status == noErr && runLen > 0;) {
        SInt32 length = 0;
        const SInt16 script = CalcNextScriptRun(offset, runLen, &length);
        // A length of 0 would leave the offset where it is, and the loop would not end.
        if (length <= 0)
            break;
        if (script != oldScript) {
            // The script goes in the low 16 bits and the mark above them: script 1 gives 0x10001.
            // The cast to unsigned keeps a negative script from spreading its sign into the mark.
            newRun->SetDefaults(static_cast<UInt16>(script) | kLaterScriptRunDefaults, nullptr);
            if (script == defaultScript && defaultRun != nullptr)
                newRun->Update(defaultRun, 0, nullptr);
            // Old and new length are equal, so the table covers as much text as before and only
            // the run object over the segment changes.
            status = fRunsRanges->ReplaceRange(offset, length, length, newRun, true);
        }
        offset += length;
        runLen -= length;
    }
    newRun->Free();
    return status;
}

OSStatus CStyledText::CalcScriptRuns(const CRunObject* defaultRun, char* outMajorDirection)
{
    // The old runs go first, since the loop below adds the new ones one behind the other from
    // offset 0.
    fRunsRanges->FreeData(true);
    const SInt32 count = CountCharsBytes();
    if (count == 0) {
        *outMajorDirection = 1;
        return noErr;
    }
    auto* run = static_cast<CRunObject*>(fSavedObj != nullptr ? fSavedObj->CreateNew() : nullptr);
    if (run == nullptr)
        return memFullErr;
    const SInt16 defaultScript = defaultRun != nullptr ? defaultRun->GetRunScript() : kNoRunScript;
    SInt32 balance = 0;
    OSStatus status = noErr;
    for (SInt32 offset = 0; status == noErr && offset < count;) {
        SInt32 length = 0;
        const SInt16 script = CalcNextScriptRun(offset, count - offset, &length);
        if (length <= 0)
            break;
        run->SetDefaults(static_cast<UInt16>(script) | (offset == 0 ? 0 : kLaterScriptRunDefaults), nullptr);
        if (script == defaultScript && defaultRun != nullptr)
            run->Update(defaultRun, 0, nullptr);
        // Each run counts once, whatever its length. Two runs of direction 0 and one other give a
        // balance of 1 and the result 0; one of each gives a balance of 0 and the result -1. An
        // empty text has the result 1 instead.
        balance += run->GetRunDir() == 0 ? 1 : -1;
        status = fRunsRanges->ReplaceRange(offset, 0, length, run, true);
        offset += length;
    }
    run->Free();
    *outMajorDirection = balance > 0 ? 0 : -1;
    return noErr;
}

SInt32 CParagCtrlChars::Define(const void* charsPtr, SInt32 startOffset, SInt32 maxOffset)
{
    fParagStart = startOffset;
    fCount = 0;
    fIndex = 0;
    const auto* chars = static_cast<const UniChar*>(charsPtr);
    const SInt32 limit = std::min(maxOffset - startOffset, kMaxParagraphSearch);
    // Without a terminator the scan takes in the whole limit; a start at or past the maximum gives
    // an empty paragraph.
    SInt32 scanned = std::max<SInt32>(limit, 0);
    for (SInt32 position = 0; position < limit;) {
        UniChar character = 0;
        const SInt16 found = GetUniCtrlCharOffset(chars + startOffset + position, limit - position, &character);
        if (found < 0)
            break;
        const SInt32 relative = position + found;
        fOffsets[fCount] = static_cast<SInt16>(relative);
        fCharStorage[fCount] = character;
        ++fCount;
        // A carriage return directly before a line feed does not end the paragraph: in "ab"
        // followed by the pair, offset 2 is recorded and the scan goes on to the line feed at 3.
        // The look ahead stays below maxOffset.
        const SInt32 absolute = startOffset + relative;
        const bool crBeforeLineFeed =
            character == kCarriageReturnChar && absolute + 1 < maxOffset && chars[absolute + 1] == kLineFeedChar;
        // A full table ends the scan as well, so the arrays are not overrun; the end returned is
        // then just past the 500th control character.
        if (fCount == kMaxParagraphControlChars || (IsLineTerminatorChar(character) && !crBeforeLineFeed)) {
            scanned = relative + 1;
            break;
        }
        position = relative + 1;
    }
    fParagEnd = startOffset + scanned;
    return fParagEnd;
}
