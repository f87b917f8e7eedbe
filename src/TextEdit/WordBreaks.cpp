// The words of an edit record: found by the script's word rules within neighbouring runs of one script.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

ScriptCode ScriptOfRun(SInt16 inRun, TEHandle inTE)
{
    return FontToScript(StyleTable(inTE)[RunsOf(inTE)[inRun].styleIndex].stFont);
}

SInt16 RunStart(SInt16 inRun, TEHandle inTE)
{
    const SInt16 start = RunsOf(inTE)[inRun].startChar;
    return start < 0 ? Rec(inTE).teLength : std::min(start, Rec(inTE).teLength);
}

void DoFindWordBreaks(SInt16 inPos, bool inLeadingEdge, TEHandle inTE, ScriptCode inScript, BreakTablePtr inBreaks,
    SInt16* ioStart, SInt16* ioEnd)
{
    const Handle text = Rec(inTE).hText;
    const SInt8 state = HGetState(text);
    HLock(text);
    OffsetTable offsets;
    FindWordBreaks(*text + *ioStart, static_cast<SInt16>(*ioEnd - *ioStart), static_cast<SInt16>(inPos - *ioStart),
        inLeadingEdge, inBreaks, offsets, inScript);
    HSetState(text, state);
    *ioEnd = static_cast<SInt16>(*ioStart + offsets[0].offSecond);
    *ioStart = static_cast<SInt16>(*ioStart + offsets[0].offFirst);
}

/// The run whose character decides: the one before the offset on a trailing edge at a run's start.
SInt16 DecidingRun(SInt16 inPos, bool inLeadingEdge, TEHandle inTE)
{
    SInt16 run = GetStyleForOffset(inPos, inTE);
    if (!inLeadingEdge && RunsOf(inTE)[run].startChar == inPos && inPos > 0 && run > 0)
        --run;
    return run;
}

ScriptCode FindScriptRunBounds(SInt16 inPos, bool inLeadingEdge, TEHandle inTE, SInt16 inMin, SInt16 inMax,
    SInt16* outRun, SInt16* outStart, SInt16* outEnd)
{
    if (!IsStyledText(Rec(inTE))) {
        *outStart = inMin;
        *outEnd = inMax;
        return FontToScript(Rec(inTE).txFont);
    }
    const SInt16 chosen = DecidingRun(inPos, inLeadingEdge, inTE);
    const ScriptCode script = ScriptOfRun(chosen, inTE);
    const SInt16 floor = GetStyleForOffset(inMin, inTE);
    SInt16 back = chosen;
    while (inMin < RunStart(back, inTE) && back > floor && ScriptOfRun(static_cast<SInt16>(back - 1), inTE) == script)
        --back;
    *outStart = std::max(inMin, RunStart(back, inTE));
    const SInt16 ceiling =
        std::min<SInt16>(static_cast<SInt16>(GetStyleForOffset(inMax, inTE) + 1), StyleRec(inTE).nRuns);
    SInt16 forward = static_cast<SInt16>(chosen + 1);
    while (forward < ceiling && RunStart(forward, inTE) < inMax && ScriptOfRun(forward, inTE) == script)
        ++forward;
    *outEnd = std::min(RunStart(forward, inTE), inMax);
    *outRun = chosen;
    return script;
}

void FindWordBksOverRunIteration(
    SInt16 inPos, bool inLeadingEdge, TEHandle inTE, BreakTablePtr inBreaks, SInt16* outStart, SInt16* outEnd)
{
    const SInt16 minPos = 0, maxPos = Rec(inTE).teLength;
    if (!IsStyledText(Rec(inTE))) {
        *outStart = minPos;
        *outEnd = maxPos;
        DoFindWordBreaks(inPos, inLeadingEdge, inTE, FontToScript(Rec(inTE).txFont), inBreaks, outStart, outEnd);
        return;
    }
    const SInt16 chosen = DecidingRun(inPos, inLeadingEdge, inTE);
    SetStyle(StyleTable(inTE)[RunsOf(inTE)[chosen].styleIndex]);
    const ScriptCode script = ScriptOfRun(chosen, inTE);
    SInt16 back = chosen, forward = static_cast<SInt16>(chosen + 1);
    bool backFinished = false, forwardFinished = false;
    SInt16 runStart = RunStart(back, inTE), runEnd = std::min(RunStart(forward, inTE), maxPos);
    do {
        if (!backFinished) {
            if (minPos < RunStart(back, inTE) && back > 0
                && ScriptOfRun(static_cast<SInt16>(back - 1), inTE) == script) {
                --back;
                backFinished = RunStart(back, inTE) <= minPos;
            } else {
                backFinished = true;
            }
            runStart = std::max(minPos, RunStart(back, inTE));
        }
        if (!forwardFinished) {
            if (RunStart(forward, inTE) < maxPos && forward < StyleRec(inTE).nRuns
                && ScriptOfRun(forward, inTE) == script) {
                ++forward;
                forwardFinished = RunStart(forward, inTE) >= maxPos;
            } else {
                forwardFinished = true;
            }
            runEnd = std::min(RunStart(forward, inTE), maxPos);
        }
        *outStart = runStart;
        *outEnd = runEnd;
        DoFindWordBreaks(inPos, inLeadingEdge, inTE, script, inBreaks, outStart, outEnd);
        if (*outEnd < runEnd)
            forwardFinished = true;
        if (*outStart > runStart)
            backFinished = true;
    } while (!backFinished || !forwardFinished);
}

}

void FindWordAround(UInt16 inPos, SInt16 inCaller, TEHandle inTE, UInt16* outStart, UInt16* outEnd)
{
    bool leadingEdge = false;
    BreakTablePtr breaks = kWordSelectBreaks;
    switch (inCaller) {
    case teFindWordClick:
    case teFindWordDrag: leadingEdge = HadLeadingEdgeClick(inTE); break;
    case teFindWordLineBreak:
        leadingEdge = true;
        breaks = kLineWrapBreaks;
        break;
    case teFindWordUpdate: breaks = kLineWrapBreaks; break;
    default: break;
    }
    const auto pos = static_cast<SInt16>(std::min<UInt16>(inPos, static_cast<UInt16>(Rec(inTE).teLength)));
    SInt16 start = 0, end = 0;
    if (inCaller == teFindWordLineBreak) {
        SInt16 run = 0;
        // The line breaker reads only where the word starts, which the text after the character at the break
        // cannot change; reading no further keeps the breaking of a line as long as the line.
        const ScriptCode script = FindScriptRunBounds(
            pos, true, inTE, Dispatch(inTE).fTEFindLineStart, GetNextCharacter(inTE, pos), &run, &start, &end);
        if (IsStyledText(Rec(inTE)))
            SetStyle(StyleTable(inTE)[RunsOf(inTE)[run].styleIndex]);
        DoFindWordBreaks(pos, true, inTE, script, breaks, &start, &end);
    } else {
        FindWordBksOverRunIteration(pos, leadingEdge, inTE, breaks, &start, &end);
    }
    *outStart = static_cast<UInt16>(start);
    *outEnd = static_cast<UInt16>(end);
}

void DefaultTEFindWord(UInt16 inPos, SInt16 inCaller, TEPtr, TEHandle inTE, UInt16* outStart, UInt16* outEnd)
{
    // An application's hook calls this from its own frames, which no exception may cross: without memory the word
    // is empty.
    *outStart = *outEnd = std::min<UInt16>(inPos, static_cast<UInt16>(Rec(inTE).teLength));
    CallGuarded(__func__, [&] { FindWordAround(inPos, inCaller, inTE, outStart, outEnd); });
}
