// Lines broken to the width of destRect, and recalculated after an edit from one line before it to the first line
// whose start the edit only moved.

#include "TextEdit/TextEditInternal.h"

#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFixedShift = 16;
constexpr SInt32 kNoChangedEnd = -1;

/// Where the changed text ends in the new text, when the caller knows it better than the length change says.
SInt32 gChangedEnd = kNoChangedEnd;

void GetLineInfoFromStyles(SInt16 inStart, SInt16 inEnd, TEHandle inTE, SInt16* outHeight, SInt16* outAscent)
{
    if (!IsStyledText(Rec(inTE))) {
        *outHeight = -1;
        return;
    }
    const TEStyleRec& styles = StyleRec(inTE);
    const STElement* table = StyleTable(inTE);
    SInt16 run = GetStyleForOffset(inStart, inTE);
    *outHeight = table[styles.runs[run].styleIndex].stHeight;
    *outAscent = table[styles.runs[run].styleIndex].stAscent;
    do {
        const STElement& style = table[styles.runs[run].styleIndex];
        *outHeight = std::max(*outHeight, style.stHeight);
        *outAscent = std::max(*outAscent, style.stAscent);
        ++run;
    } while (run < styles.nRuns && styles.runs[run].startChar < inEnd);
}

/// Makes room for inCount line starts and, in a styled record, as many line heights.
bool MakeLineRoom(TEHandle inTE, SInt32 inCount)
{
    SInt32 capacity = LineCapacity(inTE);
    if (capacity < inCount) {
        const SInt32 wanted = inCount + kLineSlack;
        if (ResizeKeepingState(
                reinterpret_cast<Handle>(inTE), static_cast<Size>(kLineStartsOffset + wanted * sizeof(SInt16)))
            != noErr)
            return false;
        capacity = wanted;
    }
    if (IsStyledText(Rec(inTE))) {
        const auto heights = reinterpret_cast<Handle>(StyleRec(inTE).lhTab);
        if (GetHandleSize(heights) < static_cast<Size>(capacity * sizeof(LHElement))
            && ResizeKeepingState(heights, static_cast<Size>(capacity * sizeof(LHElement))) != noErr)
            return false;
    }
    return true;
}

struct NewLines {
    std::vector<SInt16> starts;
    std::vector<LHElement> heights;
};

void StoreLines(TEHandle inTE, NewLines& ioLines)
{
    if (!MakeLineRoom(inTE, static_cast<SInt32>(ioLines.starts.size()))) {
        // Without room for every line, the last line that fits takes the rest of the text.
        SInt32 room = LineCapacity(inTE);
        if (IsStyledText(Rec(inTE)))
            room = std::min<SInt32>(
                room, GetHandleSize(reinterpret_cast<Handle>(StyleRec(inTE).lhTab)) / sizeof(LHElement));
        ioLines.starts.resize(static_cast<size_t>(std::max<SInt32>(room, 1)));
        ioLines.starts.back() = Rec(inTE).teLength;
    }
    TERec& te = Rec(inTE);
    std::ranges::copy(ioLines.starts, te.lineStarts);
    te.nLines = static_cast<SInt16>(ioLines.starts.size() - 1);
    if (IsStyledText(te)) {
        ioLines.heights.resize(ioLines.starts.size());
        std::copy(ioLines.heights.begin(), ioLines.heights.begin() + te.nLines, LineHeights(inTE));
    }
    LineHeightsChanged();
}

}

namespace {

/// Where the line that starts at an offset ends: at the width, a return, or the text's end.
SInt16 DefaultTEFindLine(SInt16 inLineStart, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    const auto* text = reinterpret_cast<const UInt8*>(*te.hText);
    Fixed width = static_cast<Fixed>(te.destRect.right - te.destRect.left - 1) << kFixedShift;
    SInt32 offset = 1;
    bool eolFound = true;
    bool callFindWord = false;
    if (te.crOnly < 0) {
        SInt16 found;
        offset = scanEOL(text, inLineStart, te.teLength, &found, inTE) ? std::min<SInt32>(found + 1, te.teLength)
                                                                       : te.teLength;
    } else if (IsStyledText(te)) {
        SInt16 run = GetStyleForOffset(inLineStart, inTE);
        const TEStyleRec& styles = StyleRec(inTE);
        auto runEnd = [&](SInt16 inRun) {
            const SInt16 next = styles.runs[inRun + 1].startChar;
            return inRun + 1 >= styles.nRuns || next < 0 ? te.teLength : std::min(next, te.teLength);
        };
        SetStyle(StyleTable(inTE)[styles.runs[run].styleIndex]);
        eolFound = DoLineBreak(text, te.teLength, inLineStart, runEnd(run), &width, &offset, inTE);
        while (!eolFound && run + 1 < styles.nRuns) {
            offset = 0;
            ++run;
            SetStyle(StyleTable(inTE)[styles.runs[run].styleIndex]);
            eolFound = DoLineBreak(text, te.teLength, styles.runs[run].startChar, runEnd(run), &width, &offset, inTE);
        }
        if (!eolFound)
            offset = te.teLength;
        callFindWord = !eolFound;
    } else {
        eolFound = DoLineBreak(text, te.teLength, inLineStart, te.teLength, &width, &offset, inTE);
        callFindWord = !eolFound;
    }
    // A line of styled runs that all fit ends with the text; so does the last line of any record.
    if (callFindWord && offset > 0 && offset < te.teLength) {
        Dispatch(inTE).fTEFindLineStart = inLineStart;
        Dispatch(inTE).fTEFindLineEnd = static_cast<SInt16>(offset);
        SInt16 wordStart, wordEnd;
        CallTEFindWord(static_cast<SInt16>(offset), teFindWordLineBreak, inTE, &wordStart, &wordEnd);
        if (wordStart > inLineStart && wordStart < offset)
            offset = wordStart;
    }
    return static_cast<SInt16>(std::clamp<SInt32>(offset, inLineStart + 1, std::max<SInt16>(te.teLength, 0)));
}

}

SInt16 CallTEFindLine(SInt16 inLineStart, TEHandle inTE)
{
    return DefaultTEFindLine(inLineStart, inTE);
}

void SetRecalcChangedEnd(SInt32 inEnd)
{
    gChangedEnd = inEnd;
}

namespace {

void RecalText(TEHandle inTE, SInt16 inChangeLength, SInt16* outDrawLineStart, SInt16* outFirst, SInt16* outLast)
{
    TERec& te = Rec(inTE);
    const bool styleOnly = !Dispatch(inTE).fRecalcTextInserted;
    const SInt16 delta = styleOnly ? SInt16(0) : static_cast<SInt16>(-inChangeLength);
    const SInt16 from = std::clamp<SInt16>(te.selStart, 0, te.teLength);
    const SInt32 knownEnd = gChangedEnd;
    gChangedEnd = kNoChangedEnd;
    const SInt32 changedEnd = std::clamp<SInt32>(
        knownEnd != kNoChangedEnd ? knownEnd : from + (styleOnly ? inChangeLength : std::max<SInt16>(delta, 0)), from,
        te.teLength);
    const bool wholeText = !styleOnly && delta == te.teLength;
    const bool isStyled = IsStyledText(te);

    const std::vector<SInt16> oldStarts(te.lineStarts, te.lineStarts + te.nLines + 1);
    std::vector<LHElement> oldHeights;
    if (isStyled)
        oldHeights.assign(LineHeights(inTE), LineHeights(inTE) + te.nLines);

    SInt16 line = 0;
    if (!wholeText && te.nLines > 0) {
        const bool afterFinalReturn = from == te.lineStarts[te.nLines] && from > 0
            && CallEOLHook(inTE, static_cast<UInt8>((*te.hText)[from - 1]));
        line = afterFinalReturn ? te.nLines : Offset2LineIndex(from, true, inTE);
        line = std::min<SInt16>(line, te.nLines);
        if (line > 0)
            --line;
    }

    NewLines lines;
    lines.starts.assign(oldStarts.begin(), oldStarts.begin() + line + 1);
    if (isStyled)
        lines.heights.assign(oldHeights.begin(), oldHeights.begin() + line);
    SInt16 start = te.nLines == 0 || wholeText ? SInt16(0) : lines.starts.back();
    lines.starts.back() = start;
    *outFirst = from;
    *outLast = te.teLength;
    bool resynchronised = false;
    while (start < te.teLength) {
        const SInt16 end = CallTEFindLine(start, inTE);
        if (start == lines.starts[line])
            *outFirst = from < end ? from : end;
        if (isStyled) {
            LHElement height {};
            GetLineInfoFromStyles(start, end, inTE, &height.lhHeight, &height.lhAscent);
            lines.heights.push_back(height);
        }
        lines.starts.push_back(end);
        if (!wholeText && end >= changedEnd && end < te.teLength) {
            // An old line began at the same text: the lines after it only move.
            const SInt16 oldEnd = static_cast<SInt16>(end - delta);
            const auto found = std::lower_bound(oldStarts.begin(), oldStarts.end() - 1, oldEnd);
            if (found != oldStarts.end() - 1 && *found == oldEnd) {
                const auto oldIndex = found - oldStarts.begin();
                const auto newIndex = static_cast<std::ptrdiff_t>(lines.starts.size()) - 1;
                bool sameHeights = oldIndex == newIndex;
                if (isStyled && sameHeights) {
                    SInt32 oldSum = 0, newSum = 0;
                    for (auto index = static_cast<std::ptrdiff_t>(line); index < newIndex; ++index) {
                        oldSum += oldHeights[index].lhHeight;
                        newSum += lines.heights[index].lhHeight;
                    }
                    sameHeights = oldSum == newSum;
                }
                for (auto index = oldIndex + 1; index < static_cast<std::ptrdiff_t>(oldStarts.size()); ++index)
                    lines.starts.push_back(static_cast<SInt16>(oldStarts[index] + delta));
                if (isStyled)
                    lines.heights.insert(lines.heights.end(), oldHeights.begin() + oldIndex, oldHeights.end());
                if (sameHeights)
                    *outLast = end;
                resynchronised = true;
                break;
            }
        }
        start = end;
    }
    if (!resynchronised || lines.starts.back() != te.teLength)
        lines.starts.back() = te.teLength;
    if (te.teLength == 0)
        lines.starts.assign(1, 0);
    StoreLines(inTE, lines);
    *outDrawLineStart = Rec(inTE).lineStarts[Offset2LineIndex(*outFirst, true, inTE)];
}

}

void DefaultTERecalc(TEPtr inTE, UInt16 inChangeLength, SInt16* outLineStart, SInt16* outFirst, SInt16* outLast)
{
    const TEHandle hTE = RecoverTEHandle(inTE);
    PX_REQUIRE(hTE != nullptr, "DefaultTERecalc_UnknownRecord");
    RecalText(hTE, static_cast<SInt16>(inChangeLength), outLineStart, outFirst, outLast);
}

void TECalText(TEHandle inTE)
{
    PX_REQUIRE(inTE != nullptr, "TECalText_NoRecord");
    const TEEntry entry(inTE);
    const SInt16 saved = Rec(inTE).selStart;
    Rec(inTE).selStart = 0;
    Dispatch(inTE).fRecalcTextInserted = true;
    SInt16 first, last;
    CallTERecalc(inTE, static_cast<SInt16>(-Rec(inTE).teLength), &first, &last);
    Rec(inTE).selStart = saved;
    CalcGrowPointIndent(saved, inTE);
}
