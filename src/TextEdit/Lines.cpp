// Offsets, lines and points of an edit record: line rectangles, widths and indents, display order, line breaks and
// whole characters.

#include "TextEdit/TextEditInternal.h"

#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

// Turns text offsets into lines, rectangles and points, and points back into lines, from the
// record's lineStarts table and either one fixed line height or a table of heights. Offset2Point
// joins most of it: Offset2LineIndex finds the line, GetLineRect places it, FormatLine gives its
// runs in display order, and GetLineLeftIndent adds the justification. lineStarts holds one entry
// past the last line, so a line's end can be read as the next line's start. Measuring a styled
// line changes the current style and does not put it back. DoLineBreak and the two character
// functions decide where a line may end and where a whole character starts.
constexpr SInt16 kHeightMask = 0x7FFF;

// Clears the top bit of the stored height, so the result is never negative: a stored 0x800C counts
// as 12.
SInt16 HeightOf(const LHElement& inLine)
{
    return static_cast<SInt16>(inLine.lhHeight & kHeightMask);
}

/// The height of the lines above the line. The table is read afresh each time: an application may write its line
/// heights into the style record without a recalculation.
SInt32 TopOfLine(SInt16 inLine, TEHandle inTE)
{
    const LHElement* heights = LineHeights(inTE);
    const SInt16 line = std::clamp<SInt16>(inLine, 0, Rec(inTE).nLines);
    SInt32 top = 0;
    for (SInt16 above = 0; above < line; ++above)
        top += HeightOf(heights[above]);
    return top;
}

// A styled record uses its table of heights only while lineHeight is zero or negative. Functions
// that place or find lines must ask this first, because an unstyled record has no table to read.
bool HasFixedHeights(const TERec& inTE)
{
    return IsUnstyledText(inTE) || inTE.lineHeight > 0;
}

Ptr TextOf(TEHandle inTE)
{
    return *Rec(inTE).hText;
}

/// The offsets of one style run that lie on a line.
struct LinePart {
    SInt16 start, end;
};

// Cuts a run to the line: a run over 5..20 on a line over 10..15 gives 10..15. A run that starts
// after the line gives a start at or beyond the line's end, which GetLineWidth uses to stop.
LinePart PartOfRun(SInt16 inRun, SInt16 inLineStart, SInt16 inLineEnd, TEHandle inTE)
{
    return { std::max(RunsOf(inTE)[inRun].startChar, inLineStart), std::min(RunEnd(inRun, inTE), inLineEnd) };
}

/// Where a part's text ends without the blanks after it.
SInt16 VisibleEnd(const LinePart& inPart, Ptr inText)
{
    return static_cast<SInt16>(inPart.start + VisibleLength(inText + inPart.start, inPart.end - inPart.start));
}

/// The width of a part of a line in its run's style, which is left current.
SInt32 MeasurePart(SInt16 inRun, const LinePart& inPart, TEHandle inTE)
{
    // The style must be set before the hook is called, since text is measured in the current font,
    // size and face.
    SetStyle(StyleTable(inTE)[RunsOf(inTE)[inRun].styleIndex]);
    return CallTextWidthHook(inTE, static_cast<SInt16>(inPart.end - inPart.start), inPart.start, TextOf(inTE));
}

}

// The offset just past the line, its line-end character included. A line at or beyond nLines ends
// at teLength, and a table entry beyond the text is cut back to teLength.
SInt16 LineEnd(SInt16 inLine, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    if (inLine >= te.nLines)
        return te.teLength;
    return std::min(te.lineStarts[inLine + 1], te.teLength);
}

SInt16 Offset2LineIndex(SInt16 inOffset, bool inLeadingEdge, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    // Taking offsets of 0 and below here also keeps the offset from becoming negative when 1 is
    // subtracted for a trailing edge.
    if (inOffset <= 0 || te.nLines == 0)
        return 0;
    // Past the last table entry the answer may be nLines itself, the empty line after a final line
    // end, which the binary search could not return.
    if (inOffset >= te.lineStarts[te.nLines])
        return GetTrueLastLine(inTE);
    const SInt16 offset = inLeadingEdge ? inOffset : static_cast<SInt16>(inOffset - 1);
    SInt32 top = te.nLines, bottom = 0;
    // Halves the range while lineStarts[bottom] <= offset < lineStarts[top] holds, and stops when
    // the two are neighbours, so bottom is the line.
    while (top > bottom + 1) {
        const SInt32 middle = (top + bottom) / 2;
        (offset < te.lineStarts[middle] ? top : bottom) = middle;
    }
    PX_CHECK(te.lineStarts[bottom] <= offset && offset < te.lineStarts[top], "Offset2LineIndex_SearchInvariant");
    return static_cast<SInt16>(bottom);
}

// Text that ends in a line end has one more, empty line for the caret, which nLines does not
// count. With two counted lines the result is then 2, otherwise 1. Callers must therefore accept a
// line equal to nLines, as GetLineRect and LineEnd do.
SInt16 GetTrueLastLine(TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    if (te.teLength == 0)
        return 0;
    const bool endsInReturn =
        te.lineStarts[te.nLines] == te.teLength && CallEOLHook(inTE, static_cast<UInt8>(TextOf(inTE)[te.teLength - 1]));
    return endsInReturn ? te.nLines : static_cast<SInt16>(te.nLines - 1);
}

// Returns true only if the point lies on a counted line. *outLine is -1 for a point at or above
// the top of the text or for a record without lines, and nLines or more for a point below the last
// line.
bool PointToLine(SInt16 inV, SInt16* outLine, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    *outLine = -1;
    if (te.nLines == 0)
        return false;
    // The difference of two 16-bit values needs 32 bits. With a line height of 1 the quotient
    // could also exceed a 16-bit line number, hence the limit in the division below.
    SInt32 distance = inV - te.destRect.top;
    if (distance <= 0)
        return false;
    if (HasFixedHeights(te)) {
        // Lines without height all lie above the point; only a styled record has a table of heights.
        *outLine =
            te.lineHeight > 0 ? static_cast<SInt16>(std::min<SInt32>(distance / te.lineHeight, INT16_MAX)) : te.nLines;
    } else {
        const LHElement* heights = LineHeights(inTE);
        SInt16 line = 0;
        while (line < te.nLines) {
            distance -= HeightOf(heights[line]);
            if (distance <= 0)
                break;
            ++line;
        }
        *outLine = line;
    }
    return *outLine >= 0 && *outLine < te.nLines;
}

// Also answers for lines outside the table, such as the empty line after a final line end, which
// has no entry of its own.
SInt16 GetLineHeight(SInt16 inLine, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    if (HasFixedHeights(te))
        return te.lineHeight;
    if (inLine >= 0 && inLine < te.nLines)
        return HeightOf(LineHeights(inTE)[inLine]);
    // With the selection start at the end of the text, the first style in the null scrap, if there
    // is one, gives the height. Otherwise the style of the last run does.
    const StScrpHandle scrap = NullScrap(inTE);
    if (te.selStart == te.teLength && (**scrap).scrpNStyles > 0)
        return static_cast<SInt16>((**scrap).scrpStyleTab[0].scrpHeight & kHeightMask);
    // The maximum keeps the index at 0 when there are no runs.
    const TEStyleRec& styles = StyleRec(inTE);
    return static_cast<SInt16>(
        StyleTable(inTE)[styles.runs[std::max(styles.nRuns - 1, 0)].styleIndex].stHeight & kHeightMask);
}

// Besides real lines, it takes special values: nLines or more is the line below the text, -2 is
// the space under the last line, and other negative values give the block from the top of
// destRect. An empty styled record leaves *ioAscent as it was, so callers set it first.
void GetLineRect(SInt16 inLine, Rect* outRect, SInt16* ioAscent, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    if (inLine >= 0 && inLine < te.nLines) {
        *outRect = te.destRect;
        // A styled record's positive line height forces every line to it, as PointToLine and GetLineHeight find
        // them: lines are placed where a point finds them.
        if (HasFixedHeights(te)) {
            outRect->top = static_cast<SInt16>(te.destRect.top + te.lineHeight * inLine);
            outRect->bottom = static_cast<SInt16>(outRect->top + te.lineHeight);
            *ioAscent = IsUnstyledText(te) || te.fontAscent > 0 ? te.fontAscent : LineHeights(inTE)[inLine].lhAscent;
        } else {
            const LHElement& line = LineHeights(inTE)[inLine];
            outRect->top = static_cast<SInt16>(te.destRect.top + TopOfLine(inLine, inTE));
            outRect->bottom = static_cast<SInt16>(outRect->top + HeightOf(line));
            *ioAscent = line.lhAscent;
        }
        return;
    }
    if (inLine >= te.nLines) {
        // The space below the text supplies the top and sides; only the bottom is then set, one
        // line height down.
        GetLineRect(-2, outRect, ioAscent, inTE);
        outRect->bottom = static_cast<SInt16>(outRect->top + GetLineHeight(inLine, inTE));
        if (te.nLines > 0) {
            // The extra line borrows the last line's ascent. The rectangle goes into a local so
            // that the one just built is kept.
            Rect last;
            GetLineRect(static_cast<SInt16>(te.nLines - 1), &last, ioAscent, inTE);
        } else if (IsUnstyledText(te)) {
            // An empty record still has its font's ascent, which places its caret.
            *ioAscent = te.fontAscent;
        }
        return;
    }
    if (inLine == -2) {
        if (te.nLines > 0) {
            GetLineRect(static_cast<SInt16>(te.nLines - 1), outRect, ioAscent, inTE);
            // The old bottom must be copied to the top before it is replaced.
            outRect->top = outRect->bottom;
            outRect->bottom = te.destRect.bottom;
        } else {
            *outRect = te.destRect;
        }
        // The space reaches the lower of the two rectangles' bottoms, so it covers the view even
        // where destRect ends above it.
        outRect->bottom = std::max(outRect->bottom, te.viewRect.bottom);
        return;
    }
    // -3: from the top of destRect to one line height below the last line.
    if (te.nLines > 0) {
        GetLineRect(static_cast<SInt16>(te.nLines - 1), outRect, ioAscent, inTE);
        // The top still belongs to the last line here, so the difference is its height. Lines of
        // 12 and 15 from 0 put the last one at 12..27 and the bottom at 42. Resetting the top
        // comes last for this reason.
        outRect->bottom = static_cast<SInt16>(outRect->bottom + (outRect->bottom - outRect->top));
    } else {
        *outRect = te.destRect;
        outRect->bottom = static_cast<SInt16>(te.destRect.top + GetLineHeight(0, inTE));
    }
    outRect->top = te.destRect.top;
}

// Measures the line without the blanks at its end, so that right-justified and centred text lines
// up by its visible characters. A styled line is summed run by run, with only the last part
// trimmed at first.
SInt16 GetLineWidth(SInt16 inLine, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    // The table has an entry at nLines, so the clamp stays within it; a line beyond the end starts
    // there and normally has no text.
    const SInt16 start = te.lineStarts[std::clamp<SInt16>(inLine, 0, te.nLines)];
    const SInt16 end = LineEnd(inLine, inTE);
    if (end <= start)
        return 0;
    const Ptr text = TextOf(inTE);
    if (IsUnstyledText(te)) {
        const auto visible = static_cast<SInt16>(VisibleLength(text + start, end - start));
        return CallTextWidthHook(inTE, visible, start, text);
    }
    const SInt16 firstRun = GetStyleForOffset(start, inTE);
    SInt16 lastRun = firstRun;
    LinePart last {};
    SInt32 width = 0;
    for (SInt16 run = firstRun; run < StyleRec(inTE).nRuns; ++run) {
        const LinePart part = PartOfRun(run, start, end, inTE);
        if (part.start >= end)
            break;
        // Blanks at the end of an earlier run still count at this stage, because visible text may
        // follow them.
        const bool isLast = part.end >= end;
        last = { part.start, isLast ? VisibleEnd(part, text) : part.end };
        lastRun = run;
        width += MeasurePart(run, last, inTE);
        if (isLast)
            break;
    }
    // Blanks that end the line in earlier runs do not count either.
    for (SInt16 run = static_cast<SInt16>(lastRun - 1); last.end == last.start && run >= firstRun; --run) {
        const LinePart part = PartOfRun(run, start, end, inTE);
        // Only neighbouring parts may be exchanged like this; a gap between them would take off a
        // width that was never added.
        PX_CHECK(part.start < part.end && part.end == last.start, "GetLineWidth_RunPartsAgree");
        width -= MeasurePart(run, part, inTE);
        last = { part.start, VisibleEnd(part, text) };
        width += MeasurePart(run, last, inTE);
    }
    // The sum is kept in 32 bits and limited only here, so that a very wide line does not wrap to
    // a negative width.
    return static_cast<SInt16>(std::clamp<SInt32>(width, 0, INT16_MAX));
}

// The distance from destRect.left to the line's first pixel. For a frame of 200 and a width of 50
// it is 1 flush left, 150 flush right and 76 centred. A line wider than the frame can give a
// negative indent in the last two cases.
SInt16 GetLineLeftIndent(SInt16 inLine, SInt16* outWidth, TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    // GetSysDirection gives -1 on a right-to-left system, which is also teFlushRight, and 0 on a
    // left-to-right one, which falls to the flush left case.
    const SInt16 just = te.just == teFlushDefault ? GetSysDirection() : te.just;
    const auto frameWidth = static_cast<SInt16>(te.destRect.right - te.destRect.left);
    // The flush left indent does not depend on the width, so the line is measured only if the
    // caller asked for it.
    if (just != teFlushRight && just != teCenter) {
        if (outWidth != nullptr)
            *outWidth = GetLineWidth(inLine, inTE);
        return 1;
    }
    const SInt16 width = GetLineWidth(inLine, inTE);
    if (outWidth != nullptr)
        *outWidth = width;
    return just == teFlushRight ? static_cast<SInt16>(frameWidth - width)
                                : static_cast<SInt16>(((frameWidth - width) >> 1) + 1);
}

// Gives the bottom of the offset's line and the horizontal place of the offset in it. The styled
// case adds the widths of the runs displayed before the offset, then the part of its own run up to
// it: for runs 0..4 and 4..9, offset 6 takes the first run whole and two bytes of the second.
void Offset2Point(SInt16 inOffset, SInt16 inDirection, bool inLeadingEdge, Point* outPoint, TEHandle inTE)
{
    const SInt16 line = Offset2LineIndex(inOffset, inLeadingEdge, inTE);
    const TERec& te = Rec(inTE);
    // The line may be nLines, where start and end are both teLength; the width then stays 0 and
    // only the indent counts.
    const SInt16 start = line < te.nLines ? te.lineStarts[line] : te.teLength;
    const SInt16 end = LineEnd(line, inTE);
    Rect lineRect;
    SInt16 ascent = 0;
    GetLineRect(line, &lineRect, &ascent, inTE);
    outPoint->v = lineRect.bottom;
    SInt32 width = 0;
    const Ptr text = TextOf(inTE);
    const SInt16 offset = std::clamp(inOffset, start, end);
    SInt16* const lineEntry = Rec(inTE).lineStarts + line;
    if (end > start && IsUnstyledText(te)) {
        width = CallNWidthHook(inTE, static_cast<SInt16>(end - start), static_cast<SInt16>(offset - start), 0,
            inDirection, text + start, lineEntry);
    } else if (end > start) {
        const SInt16 mapped = StorageToDisplay(offset, start, end, inDirection, inTE);
        // The offset is measured in a run of the direction of the run that holds it, or, moved to the other end of
        // its block, of the block: where two runs meet, the one of the other direction shows elsewhere. At the end
        // of the line the run that holds the offset is the one before it.
        const SInt16 holder = GetStyleForOffset(offset < end ? offset : static_cast<SInt16>(end - 1), inTE);
        const Boolean blockIsRightToLeft = Right2LeftStyle(holder, &StyleRec(inTE));
        SInt16 buffer[kFormatBufferRuns];
        Handle order = nullptr;
        SInt16 count = 0, next = 0;
        const SInt16* runs = FormatLine(buffer, &order, start, end, &count, &next, inTE);
        for (SInt16 run; (run = GetNextStyleIndex(runs, &next, count)) >= 0;) {
            const SInt16 partStart = std::max(RunsOf(inTE)[run].startChar, start);
            const SInt16 partEnd = std::min(RunEnd(run, inTE), end);
            SetStyle(StyleTable(inTE)[RunsOf(inTE)[run].styleIndex]);
            if (partStart <= mapped && mapped <= partEnd
                && Right2LeftStyle(run, &StyleRec(inTE)) == blockIsRightToLeft) {
                width += CallNWidthHook(inTE, static_cast<SInt16>(partEnd - partStart),
                    static_cast<SInt16>(mapped - partStart), 0, inDirection, text + partStart, lineEntry);
                break;
            }
            // A run displayed before the offset counts in full, its blanks included, since they
            // take up room between runs.
            width += CallTextWidthHook(inTE, static_cast<SInt16>(partEnd - partStart), partStart, text);
        }
        PostFormatLine(order);
    }
    // The sum is limited at the right edge of destRect only; on the left, a negative indent can
    // still take the point outside.
    const SInt32 h = te.destRect.left + width + GetLineLeftIndent(line, nullptr, inTE);
    outPoint->h = static_cast<SInt16>(std::min<SInt32>(h, te.destRect.right));
}

// Changes an offset only at the two ends of a block whose direction is opposite to the system's.
// On a left-to-right system with a right-to-left block over 4..9, offset 4 becomes 9 while 6 stays
// 6. A direction equal to the block's own also leaves the offset alone.
SInt16 StorageToDisplay(SInt16 inOffset, SInt16 inLineStart, SInt16 inLineEnd, SInt16 inDirection, TEHandle inTE)
{
    if (!IsBidiSystem() || !IsStyledText(Rec(inTE)))
        return inOffset;
    TEStyleRec& styles = StyleRec(inTE);
    const SInt16 run = GetStyleForOffset(inOffset, inTE);
    const bool isRightToLeft = Right2LeftStyle(run, &styles);
    const bool systemRightToLeft = GetSysDirection() != 0;
    if (isRightToLeft == systemRightToLeft || (isRightToLeft && inDirection == -1)
        || (!isRightToLeft && inDirection == 0))
        return inOffset;
    SInt16 first = run, last = run;
    while (first > 0 && styles.runs[first - 1].startChar > inLineStart
        && Right2LeftStyle(static_cast<SInt16>(first - 1), &styles) == isRightToLeft)
        --first;
    while (last + 1 < styles.nRuns && styles.runs[last + 1].startChar < inLineEnd
        && Right2LeftStyle(static_cast<SInt16>(last + 1), &styles) == isRightToLeft)
        ++last;
    const SInt16 blockStart = std::max(styles.runs[first].startChar, inLineStart);
    const SInt16 blockEnd = std::min(RunEnd(last, inTE), inLineEnd);
    if (inOffset == blockStart)
        return blockEnd;
    if (inOffset == blockEnd)
        return blockStart;
    return inOffset;
}

// Prepares a walk over the line's runs with GetNextStyleIndex. A null result means storage order:
// for runs 3 to 5 the walk starts at 3 and ends before 6, and its counter is the run. Otherwise it
// counts from 0 through the returned array. The caller sets *outHandle to null beforehand and
// passes it to PostFormatLine when done.
SInt16* FormatLine(SInt16* ioBuffer, Handle* outHandle, SInt16 inLineStart, SInt16 inLineEnd, SInt16* outCount,
    SInt16* outFirst, TEHandle inTE)
{
    const SInt16 first = GetStyleForOffset(inLineStart, inTE);
    // The run that holds the line's end starts the next line: the last run with characters here holds the byte before.
    const SInt16 last = GetStyleForOffset(std::max<SInt16>(static_cast<SInt16>(inLineEnd - 1), inLineStart), inTE);
    const SInt16 count = static_cast<SInt16>(last - first + 1);
    const auto inStorageOrder = [&] {
        *outFirst = first;
        *outCount = static_cast<SInt16>(first + count);
        return nullptr;
    };
    if (count == 1 || !IsBidiSystem())
        return inStorageOrder();
    SInt16* order = ioBuffer;
    if (count > kFormatBufferRuns) {
        *outHandle = NewHandle(static_cast<Size>(count * sizeof(SInt16)));
        // Without room to order them, all the line's runs are still drawn and measured, in the order they are stored.
        if (*outHandle == nullptr)
            return inStorageOrder();
        // A plain pointer into the block is returned, so the block must stay in place until
        // PostFormatLine disposes of it.
        HLock(*outHandle);
        order = reinterpret_cast<SInt16*>(**outHandle);
    }
    for (SInt16 index = 0; index < count; ++index)
        order[index] = static_cast<SInt16>(first + index);
    // Reorders the array in place for display, asking Right2LeftStyle for the direction of a run.
    GetFormatOrder(order, 0, static_cast<SInt16>(count - 1), GetSysDirection() == -1, Right2LeftStyle, &StyleRec(inTE));
    *outFirst = 0;
    *outCount = count;
    return order;
}

// Returns the next run and moves the counter on, or -1 at the end, which cannot be a run index.
SInt16 GetNextStyleIndex(const SInt16* inOrder, SInt16* ioNext, SInt16 inCount)
{
    if (*ioNext >= inCount)
        return -1;
    const SInt16 index = inOrder != nullptr ? inOrder[*ioNext] : *ioNext;
    ++*ioNext;
    return index;
}

// Accepts null, the usual case, since a handle exists only if the line had more runs than the
// caller's buffer holds.
void PostFormatLine(Handle inHandle)
{
    if (inHandle != nullptr)
        DisposeHandle(inHandle);
}

// Searches from inStart up to but not including inEnd. Without a match *outFound is inEnd, so it
// is set either way.
bool scanEOL(const UInt8* inText, SInt16 inStart, SInt16 inEnd, SInt16* outFound, TEHandle inTE)
{
    for (SInt16 offset = inStart; offset < inEnd; ++offset) {
        if (CallEOLHook(inTE, inText[offset])) {
            *outFound = offset;
            return true;
        }
    }
    *outFound = inEnd;
    return false;
}

namespace {

// Its flags are 0: the platform's line breaking reads none.
bool myStyledLineBreak(
    const UInt8* inText, SInt16 inTextLength, SInt16 inStart, SInt16 inEnd, Fixed* ioWidth, SInt32* ioOffset)
{
    // The text is passed from inStart on, so offsets come back relative to it and are shifted to
    // the whole text afterwards.
    const SInt16 result =
        StyledLineBreak(inText + inStart, inTextLength - inStart, 0, inEnd - inStart, 0, ioWidth, ioOffset);
    *ioOffset += inStart;
    // Running out of text counts as a break too: with 100 bytes and a start of 40, an overflow at
    // relative offset 60 ends the last line at 100.
    return result != smBreakOverflow || *ioOffset >= inTextLength;
}

}

// Finds where a line ends, by width or at a line-end character, whichever comes first. The result
// is at least one byte past inStart, so that a caller going line by line moves forward even if
// nothing fits, and is at most teLength.
bool DoLineBreak(const UInt8* inText, SInt16 inTextLength, SInt16 inStart, SInt16 inEnd, Fixed* ioWidth,
    SInt32* ioOffset, bool* outEOLFound, TEHandle inTE)
{
    bool found = myStyledLineBreak(inText, inTextLength, inStart, inEnd, ioWidth, ioOffset);
    SInt16 eol;
    const bool eolFound =
        scanEOL(inText, inStart, static_cast<SInt16>(std::min<SInt32>(*ioOffset, inTextLength)), &eol, inTE);
    // The line-end character stays on the line it ends: with a width break at 40 and a line end at
    // 25, the next line starts at 26.
    if (eolFound)
        *ioOffset = std::min<SInt32>(eol + 1, *ioOffset);
    *ioOffset = std::min<SInt32>(std::max<SInt32>(*ioOffset, inStart + 1), Rec(inTE).teLength);
    *outEOLFound = eolFound;
    return found || eolFound;
}

// Steps back one whole character, which may be two bytes. For a two-byte character at 6..7, offset
// 8 first becomes 7, which is a last byte, and then 6.
SInt16 GetPreviousCharacter(TEHandle inTE, SInt16 inOffset)
{
    if (inOffset <= 0)
        return 0;
    SInt16 runStart = 0;
    SInt16 font = Rec(inTE).txFont;
    if (IsStyledText(Rec(inTE))) {
        // The run that holds the character before the offset: the previous one when the offset starts a run.
        SInt16 run = 0;
        IsEdgeOfStyleRun(inTE, false, inOffset, &run);
        runStart = RunsOf(inTE)[run].startChar;
        font = StyleTable(inTE)[RunsOf(inTE)[run].styleIndex].stFont;
    }
    SInt16 offset = static_cast<SInt16>(inOffset - 1);
    const Ptr text = TextOf(inTE);
    // Bytes are classified from the start of the run in the script of its font, because a byte's
    // role depends on those before it. At the run's start there is nothing to step back over.
    if (offset > runStart
        && CharacterByteType(text + runStart, static_cast<SInt16>(offset - runStart), FontToScript(font)) == smLastByte)
        --offset;
    return offset;
}

// The forward counterpart: offset 6 before a two-byte character becomes 7, a last byte, and then
// 8. At or past the end it returns the text length.
SInt16 GetNextCharacter(TEHandle inTE, SInt16 inOffset)
{
    const SInt16 length = Rec(inTE).teLength;
    if (inOffset >= length)
        return length;
    SInt16 runStart = 0;
    SInt16 font = Rec(inTE).txFont;
    if (IsStyledText(Rec(inTE))) {
        const SInt16 run = GetStyleForOffset(inOffset, inTE);
        runStart = RunsOf(inTE)[run].startChar;
        font = StyleTable(inTE)[RunsOf(inTE)[run].styleIndex].stFont;
    }
    SInt16 offset = static_cast<SInt16>(inOffset + 1);
    const Ptr text = TextOf(inTE);
    // The length test comes first so that no byte beyond the text is examined.
    if (offset < length
        && CharacterByteType(text + runStart, static_cast<SInt16>(offset - runStart), FontToScript(font)) == smLastByte)
        ++offset;
    return offset;
}
