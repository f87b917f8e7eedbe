// The passes of the default text hook: drawing lines, highlighting, the caret's rectangles and the offset under a
// point; and the highlight hook that underlines inline input.

#include "TextEdit/TextEditInternal.h"

#include "Support/Report.h"

#include <Plexa/TextInputEvents.h>

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

// DoHilite clears this bit just before it inverts a region, which makes QuickDraw use the
// highlight colour for that inversion.
constexpr UInt8 kHiliteModeColorBit = 0x80;
// The pen mode in TSMHighHook. In this mode QuickDraw paints with the port's highlight colour,
// which is why the text pens below set HiliteColor and not the foreground colour.
constexpr SInt16 kHiliteMode = 50;
constexpr UInt16 kHalfGrey = 0x8000;
constexpr SInt16 kClauseGap = 2;
constexpr Pattern kWhitePattern = { { 0, 0, 0, 0, 0, 0, 0, 0 } };
constexpr Pattern kSolidPattern = { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } };
constexpr Pattern kEvenGrey = { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };
constexpr Pattern kOddGrey = { { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA } };
constexpr RGBColor kWhite = { 0xFFFF, 0xFFFF, 0xFFFF };

// Values of fHiliteStyle that DrawInlineRange knows. Raw or converted decides the pen, selected or
// not decides the thickness of the underline.
enum : SInt16 {
    kInlineRaw = 2,
    kInlineSelectedRaw = 3,
    kInlineConverted = 4,
    kInlineSelectedConverted = 5,
};

/// The port's colours, patterns, pen and text mode, kept around drawing.
struct ColorPenState {
    RGBColor foreColor {};
    RGBColor backColor {};
    /// The port's pixel patterns when they are true pixel patterns; the port borrows them from their owner.
    PixPatHandle penPixPat = nullptr;
    PixPatHandle backPixPat = nullptr;
    /// The background pattern when the port's background is a plain one.
    Pattern backPat {};
    // Stays false when the port has no background pixel pattern; restoring then leaves the
    // background pattern alone.
    bool backPatternIsValid = false;
    PenState pen {};
    SInt16 textMode = 0;
};

// The pixel pattern handles are borrowed and not copied, so their owner must keep them alive until
// SetColorAndPenState has run.
ColorPenState GetColorAndPenState()
{
    ColorPenState state;
    GetForeColor(&state.foreColor);
    GetBackColor(&state.backColor);
    GrafPtr port;
    GetPort(&port);
    // A plain pen pattern is not noted here, because GetPenState below already saves it with the
    // pen.
    if (PixPatHandle pen = SkPeekPortPenPixPat(port); pen != nullptr && (*pen)->patType != kSkPlainPattern)
        state.penPixPat = pen;
    if (PixPatHandle back = SkPeekPortBackPixPat(port); back != nullptr) {
        if ((*back)->patType == kSkPlainPattern)
            state.backPat = (*back)->pat1Data;
        else
            state.backPixPat = back;
        state.backPatternIsValid = true;
    }
    GetPenState(&state.pen);
    state.textMode = GetPortTextMode(port);
    return state;
}

void SetColorAndPenState(const ColorPenState& inState)
{
    // Comes before PenPixPat because it sets the pen's plain pattern; the other way round it would
    // replace the pixel pattern just restored.
    SetPenState(&inState.pen);
    RGBForeColor(&inState.foreColor);
    RGBBackColor(&inState.backColor);
    if (inState.penPixPat != nullptr)
        PenPixPat(inState.penPixPat);
    if (inState.backPatternIsValid) {
        if (inState.backPixPat != nullptr)
            BackPixPat(inState.backPixPat);
        else
            BackPat(&inState.backPat);
    }
    TextMode(inState.textMode);
}

// Touches only the background colour and pattern, which are what EraseRect fills with. Callers
// save the port's state first.
void NormalizeColorAndPen()
{
    RGBBackColor(&kWhite);
    BackPat(&kWhitePattern);
}

// Keeps top and bottom and stretches the sides to the outer edges of both rectangles, so that
// erasing also reaches the margins beside the text. A destRect of 10 to 200 with a viewRect of 0
// to 150 gives 0 to 200.
Rect Widened(Rect inRect, const TERec& inTE)
{
    inRect.left = std::min(inTE.destRect.left, inTE.viewRect.left);
    inRect.right = std::max(inTE.destRect.right, inTE.viewRect.right);
    return inRect;
}

// Returns whether the line is being drawn off screen. If the off-screen world cannot be fitted to
// this line, off-screen drawing ends and the result is false. DoDraw feeds the result into the
// next call, so the remaining lines are then drawn directly too.
bool PreDrawLine(const Rect& inLineRect, bool inOffScreen, bool inErase, TEHandle inTE)
{
    if (inOffScreen) {
        const auto width = static_cast<SInt16>(inLineRect.right - inLineRect.left);
        const auto hite = static_cast<SInt16>(inLineRect.bottom - inLineRect.top);
        if (UpdateOffScrWorld(width, hite, inTE)) {
            SetOnScreenRect(inLineRect, inTE);
        } else {
            EndOffScreen(inTE);
            inOffScreen = false;
        }
    }
    if (inErase)
        EraseRect(&inLineRect);
    return inOffScreen;
}

void PostDrawLine(bool inOffScreen, TEHandle inTE)
{
    if (inOffScreen)
        CopyOffScreenBits(inTE);
}

// Draws from the current pen position, so DoDraw must call MoveTo first. Plain text goes to the
// draw hook in one piece, styled text run by run in the order FormatLine gives.
void DrawLineText(TEHandle inTE, SInt16 inStart, SInt16 inEnd)
{
    const Ptr text = *Rec(inTE).hText;
    if (IsUnstyledText(Rec(inTE))) {
        CallDrawHook(inTE, inStart, static_cast<SInt16>(inEnd - inStart), text);
        return;
    }
    SInt16 buffer[kFormatBufferRuns];
    Handle order = nullptr;
    SInt16 count = 0, next = 0;
    const SInt16* runs = FormatLine(buffer, &order, inStart, inEnd, &count, &next, inTE);
    for (SInt16 run; (run = GetNextStyleIndex(runs, &next, count)) >= 0;) {
        SetStyle(StyleTable(inTE)[RunsOf(inTE)[run].styleIndex]);
        // A run can begin before the line and end after it, so it is cut to the line. A run from 5
        // to 20 on a line from 10 to 15 draws the 5 characters from 10.
        const SInt16 partStart = std::max(RunsOf(inTE)[run].startChar, inStart);
        const SInt16 partEnd = std::min(RunEnd(run, inTE), inEnd);
        // The text handle is dereferenced again for each part, since the calls in between may move
        // memory.
        if (partEnd > partStart)
            CallDrawHook(inTE, partStart, static_cast<SInt16>(partEnd - partStart), *Rec(inTE).hText);
    }
    PostFormatLine(order);
}

// Picks the offset for a point beside the text: a direction of 0 means left of it, -1 right of it.
// In a left-to-right system the left side gives the line's start and the right side its end;
// right-to-left swaps them. At the end, the leading edge is reported only if a return follows.
// Without one, the same offset also starts the next line, and the trailing edge ties it to this
// line.
void DoSearchOutsideText(
    SInt16 inDirection, SInt16 inLineStart, SInt16 inLineEnd, SInt16* outResult, bool* outLeadingEdge, bool inIsEOLChar)
{
    if (inDirection == GetSysDirection()) {
        *outResult = inLineStart;
        *outLeadingEdge = true;
    } else {
        *outResult = inLineEnd;
        *outLeadingEdge = inIsEOLChar;
    }
}

// Tells where a caret lies relative to a line's rectangle: -1 before it, 1 after it, 0 within it.
// The bottoms are compared first, so the horizontal position counts only on the same line. Against
// a rectangle from 10 to 100 with its bottom at 40, a caret with its bottom at 56 gives 1, and one
// at bottom 40 and right 5 gives -1.
SInt16 CompareSelRect(const Rect& inOffsetRect, const Rect& inSelRect)
{
    if (inSelRect.bottom < inOffsetRect.bottom)
        return -1;
    if (inSelRect.bottom > inOffsetRect.bottom)
        return 1;
    if (inSelRect.right < inOffsetRect.left)
        return -1;
    if (inSelRect.right > inOffsetRect.right)
        return 1;
    return 0;
}

/// Paints a line of the thickness at the bottom of the rectangle; a clause that ends inside it stops 2 pixels short,
/// so that neighbouring clauses stay apart.
void PaintUnderline(Rect inRect, SInt16 inThickness, bool inEndIn)
{
    inRect.top = static_cast<SInt16>(inRect.bottom - inThickness);
    if (inEndIn)
        inRect.right = static_cast<SInt16>(inRect.right - kClauseGap);
    PaintRect(&inRect);
}

void SingleUnderline(const Rect& inRect, bool, bool inEndIn)
{
    PaintUnderline(inRect, 1, inEndIn);
}

void DoubleUnderline(const Rect& inRect, bool, bool inEndIn)
{
    PaintUnderline(inRect, 2, inEndIn);
}

/// Unconfirmed text: a 50 % grey checkerboard that lines up with the screen.
void UseRawTextPen(const Rect& inRect)
{
    Point corner = { inRect.top, inRect.left };
    LocalToGlobal(&corner);
    // The parity of the global corner picks the pattern, so that pieces drawn separately continue
    // one checkerboard. With h = 11 and v = 21 the xor is 30, which is even, and kEvenGrey is
    // taken; moving by one pixel either way takes the other.
    PenPat(((corner.h ^ corner.v) & 1) == 0 ? &kEvenGrey : &kOddGrey);
    const RGBColor grey = { kHalfGrey, kHalfGrey, kHalfGrey };
    HiliteColor(&grey);
}

/// Converted text: solid black.
void UseConvertedTextPen()
{
    PenPat(&kSolidPattern);
    const RGBColor black = { 0, 0, 0 };
    HiliteColor(&black);
}

void DrawRawText(const Rect& inRect, bool inStartIn, bool inEndIn)
{
    UseRawTextPen(inRect);
    SingleUnderline(inRect, inStartIn, inEndIn);
}

void DrawSelectedRawText(const Rect& inRect, bool inStartIn, bool inEndIn)
{
    UseRawTextPen(inRect);
    DoubleUnderline(inRect, inStartIn, inEndIn);
}

void DrawConvertedText(const Rect& inRect, bool inStartIn, bool inEndIn)
{
    UseConvertedTextPen();
    SingleUnderline(inRect, inStartIn, inEndIn);
}

void DrawSelectedConvertedText(const Rect& inRect, bool inStartIn, bool inEndIn)
{
    UseConvertedTextPen();
    DoubleUnderline(inRect, inStartIn, inEndIn);
}

// A style other than the four known ones draws nothing.
void DrawInlineRange(const Rect& inRect, SInt16 inStyle, bool inStartIn, bool inEndIn)
{
    switch (inStyle) {
    case kInlineRaw: DrawRawText(inRect, inStartIn, inEndIn); break;
    case kInlineSelectedRaw: DrawSelectedRawText(inRect, inStartIn, inEndIn); break;
    case kInlineConverted: DrawConvertedText(inRect, inStartIn, inEndIn); break;
    case kInlineSelectedConverted: DrawSelectedConvertedText(inRect, inStartIn, inEndIn); break;
    default: break;
    }
}

}

// Redraws the lines that hold the range, limited to those in view, and erases each line before
// drawing unless the record is being scrolled. If the last line of text is among them, the space
// below it is cleared as well.
void DoDraw(TEHandle inTE, SInt16 inStart, SInt16 inEnd)
{
    const TERec& te = Rec(inTE);
    SInt16 firstLine = Offset2LineIndex(inStart, true, inTE);
    SInt16 lastLine = Offset2LineIndex(inEnd, true, inTE);
    const bool scrolling = Dispatch(inTE).fDrawDuringScroll;
    // Without lines the upper bound would be -1, below the lower bound of 0, which std::clamp does
    // not allow.
    if (te.nLines > 0) {
        firstLine = std::clamp<SInt16>(firstLine, 0, static_cast<SInt16>(te.nLines - 1));
        lastLine = std::clamp<SInt16>(lastLine, 0, static_cast<SInt16>(te.nLines - 1));
        SInt16 topLine, bottomLine;
        PointToLine(te.viewRect.top, &topLine, inTE);
        firstLine = std::max({ firstLine, topLine, SInt16(0) });
        if (!PointToLine(static_cast<SInt16>(te.viewRect.bottom - 1), &bottomLine, inTE) && bottomLine < 0)
            bottomLine = 0;
        lastLine = std::min(lastLine, std::clamp<SInt16>(bottomLine, 0, static_cast<SInt16>(te.nLines - 1)));
        if (!scrolling && firstLine > 0 && inStart == te.lineStarts[firstLine])
            --firstLine;
    }
    // Saved before the background turns white and restored only after the last erase, so every
    // erase in between uses the same background.
    const ColorPenState saved = GetColorAndPenState();
    if (GetFeatureFlag(inTE, teFeatureWhiteBackground))
        NormalizeColorAndPen();
    // With glyph preservation off, the Font Manager may fit tall glyphs into the font's line
    // height. The setting is not part of ColorPenState, so it is kept and put back separately.
    const Boolean preserved = GetPreserveGlyph();
    SetPreserveGlyph(false);

    Rect lineRect;
    SInt16 ascent = 0;
    GetLineRect(firstLine, &lineRect, &ascent, inTE);
    const Rect firstErase = Widened(lineRect, te);
    // BeginOffScreen is tried only if the record asks for it, and its failure just means drawing
    // directly. The size is that of the first line; PreDrawLine adapts it for each line.
    bool offScreen = Dispatch(inTE).fWantsOffScreen
        && BeginOffScreen(static_cast<SInt16>(firstErase.right - firstErase.left),
            static_cast<SInt16>(firstErase.bottom - firstErase.top), inTE);
    for (SInt16 line = firstLine; line <= lastLine; ++line) {
        // A line index at or past nLines has no entry to use as a start, so the end of the text
        // stands in.
        const SInt16 lineStart = line < te.nLines ? te.lineStarts[line] : te.teLength;
        const SInt16 lineEnd = LineEnd(line, inTE);
        GetLineRect(line, &lineRect, &ascent, inTE);
        offScreen = PreDrawLine(Widened(lineRect, te), offScreen, !scrolling, inTE);
        // A line that holds nothing but its return is erased but not drawn.
        const bool onlyReturn =
            lineEnd - lineStart == 1 && CallEOLHook(inTE, static_cast<UInt8>((*te.hText)[lineStart]));
        // Puts the pen on the baseline, at the line's indent; the draw hook starts from there.
        MoveTo(static_cast<SInt16>(lineRect.left + GetLineLeftIndent(line, nullptr, inTE)),
            static_cast<SInt16>(lineRect.top + ascent));
        if (!onlyReturn && lineEnd > lineStart)
            DrawLineText(inTE, lineStart, lineEnd);
        PostDrawLine(offScreen, inTE);
    }
    SetPreserveGlyph(preserved);
    // Only when the last line has been drawn can old pixels be cleared beneath the text. The
    // rectangle is stretched to the bottom of the view if it ends above that.
    if (lastLine + 1 >= te.nLines) {
        Rect below;
        GetLineRect(-2, &below, &ascent, inTE);
        below = Widened(below, te);
        if (below.top < te.viewRect.bottom) {
            below.bottom = std::max(below.bottom, te.viewRect.bottom);
            EraseRect(&below);
        }
    }
    SetColorAndPenState(saved);
}

// Splits the range into the first line, the lines between and the last line, since only the first
// and last can be partly covered. An inactive record with the outline feature gets a one-pixel
// frame around the range.
void DoHilite(TEHandle inTE, SInt16 inStart, SInt16 inEnd)
{
    PX_CHECK_AS(inStart != inEnd, "startOffset != endOffset", "DoHilite_EmptyRange");
    const TERec& te = Rec(inTE);
    const SInt16 firstLine = Offset2LineIndex(inStart, true, inTE);
    const SInt16 lastLine = Offset2LineIndex(inEnd, true, inTE);
    const SInt32 lines = lastLine - firstLine + 1;
    const SInt16 end = std::min(inEnd, te.teLength);
    const bool outline = te.active == 0 && GetFeatureFlag(inTE, teFeatureOutlineHilite);
    // From here to CloseRgn, QuickDraw collects the framed shapes into a region, so the
    // highlighting calls in between must all happen before the region is closed.
    if (outline)
        OpenRgn();
    const SInt16 firstEnd = firstLine < te.nLines ? std::min(LineEnd(firstLine, inTE), end) : end;
    // The last-but-one argument is 2 for the piece that ends the range, 0 for a first line with
    // more to follow and 1 for a line between.
    HiliteOneLine(firstLine, inStart, firstEnd, lines < 2 ? 2 : 0, inTE);
    if (lines > 2) {
        // During inline input each line needs its own call, because TSMHighHook underlines at the
        // bottom of the rectangle it gets. One block for several lines would be underlined only at
        // its bottom.
        if (GetFeatureFlag(inTE, teFeatureInlineInputActive)) {
            for (SInt16 line = static_cast<SInt16>(firstLine + 1); line < lastLine; ++line)
                HiliteOneLine(line, te.lineStarts[line], LineEnd(line, inTE), 1, inTE);
        } else {
            Rect block, last;
            SInt16 ascent = 0;
            GetLineRect(static_cast<SInt16>(firstLine + 1), &block, &ascent, inTE);
            if (lines > 3) {
                GetLineRect(static_cast<SInt16>(lastLine - 1), &last, &ascent, inTE);
                block.bottom = last.bottom;
            }
            CallHighHook(Widened(block, te), inTE);
        }
    }
    if (lines > 1 && lastLine < te.nLines)
        HiliteOneLine(lastLine, te.lineStarts[lastLine], end, 2, inTE);
    if (outline) {
        const RgnHandle frame = NewRgn();
        const RgnHandle inside = NewRgn();
        CloseRgn(frame);
        // The region minus a copy of itself shrunk by one pixel leaves a frame one pixel wide.
        CopyRgn(frame, inside);
        InsetRgn(inside, 1, 1);
        DiffRgn(frame, inside, frame);
        // Must directly precede the inversion: QuickDraw sets the bit again after drawing, so
        // clearing it works for one operation only.
        LMSetHiliteMode(LMGetHiliteMode() & ~kHiliteModeColorBit);
        InvertRgn(frame);
        DisposeRgn(frame);
        DisposeRgn(inside);
    }
}

// Draws nothing: it leaves the caret's rectangle in selRect and the second half of a split caret
// in fSecondCaret, which is empty if there is none. TSMHighHook also uses it to measure where a
// clause starts and ends.
void DoCaret(TEHandle inTE, SInt16 inOffset)
{
    TERec& te = Rec(inTE);
    // The system direction can stand in for the alignment, because its value for right-to-left,
    // -1, equals teFlushRight.
    const SInt16 caretJust = te.just == teFlushDefault ? GetSysDirection() : te.just;
    const bool leadingEdge = (te.clikStuff & 0xFF) != 0;
    const SInt16 line = Offset2LineIndex(inOffset, leadingEdge, inTE);
    Rect lineRect;
    SInt16 ascent = 0;
    GetLineRect(line, &lineRect, &ascent, inTE);
    Rect caret = lineRect;
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    // The keyboard's script sets the primary direction: -1 for right-to-left, 0 for left-to-right.
    const SInt16 primary = GetScriptVariable(keyScript, smScriptRight) != 0 ? -1 : 0;
    Point point;
    Offset2Point(inOffset, primary, leadingEdge, &point, inTE);
    // The caret is one pixel wide and lies beside the point: for h = 50 it covers 49 to 50, or 50
    // to 51 when flush right.
    caret.left = caretJust == teFlushRight ? point.h : static_cast<SInt16>(point.h - 1);
    caret.right = static_cast<SInt16>(caret.left + 1);
    Rect second = {};
    if (UserWantsSplitCaret()) {
        Point other;
        // Asks for the same offset in the opposite direction. The two positions differ where text
        // directions meet; elsewhere the caret stays whole.
        Offset2Point(inOffset, primary == -1 ? 0 : -1, leadingEdge, &other, inTE);
        if (other.h != point.h) {
            second.left = caretJust == teFlushRight ? static_cast<SInt16>(other.h - 1) : other.h;
            second.right = static_cast<SInt16>(second.left + 1);
            second.bottom = caret.bottom;
            // The second caret takes the lower half and the primary one keeps the upper. On a line
            // from 100 to 116 they become 108 to 116 and 100 to 108. The second must copy
            // caret.bottom before that is shortened.
            second.top = static_cast<SInt16>(second.bottom - (lineRect.bottom - lineRect.top) / 2);
            caret.bottom = second.top;
        }
    }
    Rec(inTE).selRect = caret;
    Dispatch(inTE).fSecondCaret = second;
}

// Turns selPoint into a text offset. The line is found first, then the position in it, by
// measuring runs or the whole line.
SInt16 DoSearch(TEHandle inTE)
{
    const TERec& te = Rec(inTE);
    bool leadingEdge = false;
    bool isEOLChar = false;
    SInt16 result = 0;
    SInt16 line;
    PointToLine(te.selPoint.v, &line, inTE);
    // Every return goes through here, so the edge that belongs to the offset is stored with it. It
    // is captured by reference and must be set before the call. DoCaret needs an edge to choose
    // between two lines at a line break.
    const auto finish = [&](SInt16 inResult) {
        SetLeadingEdgeClick(inTE, leadingEdge);
        return inResult;
    };
    if (line < 0)
        return finish(0);
    if (line >= te.nLines) {
        leadingEdge = true;
        return finish(te.teLength);
    }
    const SInt16 lineStart = te.lineStarts[line];
    SInt16 lineEnd = LineEnd(line, inTE);
    const Ptr text = *te.hText;
    // Leaves the return out of the measured text, so a point to the right of it lands before the
    // return and not on the next line. A line from 10 to 14 that ends in a return is searched from
    // 10 to 13.
    if (lineEnd > lineStart && CallEOLHook(inTE, static_cast<UInt8>(text[lineEnd - 1]))) {
        --lineEnd;
        isEOLChar = true;
    }
    // From here on the position is relative to the left edge of the line's text, including its
    // indent.
    SInt32 pixel = te.selPoint.h - (te.destRect.left + GetLineLeftIndent(line, nullptr, inTE));
    if (pixel < 1) {
        DoSearchOutsideText(0, lineStart, lineEnd, &result, &leadingEdge, isEOLChar);
        return finish(result);
    }
    if (lineStart == lineEnd) {
        leadingEdge = true;
        return finish(lineStart);
    }
    UInt16 width = 0, charOffset = 0;
    Boolean edge = false;
    if (IsStyledText(te)) {
        SInt16 buffer[kFormatBufferRuns];
        Handle order = nullptr;
        SInt16 count = 0, next = 0, segmentStart = lineStart;
        const SInt16* runs = FormatLine(buffer, &order, lineStart, lineEnd, &count, &next, inTE);
        // Each miss subtracts the run's width, so pixel becomes relative to the next run; a hit
        // sets it to -1, which ends the loop. With runs 30 and 40 wide and pixel 45, the first run
        // misses and the second is asked about 15.
        for (SInt16 run; pixel >= 0 && (run = GetNextStyleIndex(runs, &next, count)) >= 0;) {
            SetStyle(StyleTable(inTE)[RunsOf(inTE)[run].styleIndex]);
            segmentStart = std::max(RunsOf(inTE)[run].startChar, lineStart);
            const SInt16 segmentEnd = std::min(RunEnd(run, inTE), lineEnd);
            if (segmentEnd <= segmentStart)
                continue;
            if (CallHitTestHook(inTE, static_cast<SInt16>(segmentEnd - segmentStart), static_cast<SInt16>(pixel), 0,
                    *Rec(inTE).hText + segmentStart, &width, &charOffset, &edge))
                pixel = -1;
            else
                pixel -= width;
        }
        PostFormatLine(order);
        // Below 1 covers both a hit, marked by -1, and a point that comes out at 0 exactly at the
        // end of the last run. Both use the offset and edge of the last hit test.
        if (pixel < 1) {
            leadingEdge = edge;
            result = static_cast<SInt16>(segmentStart + charOffset);
        } else {
            DoSearchOutsideText(-1, lineStart, lineEnd, &result, &leadingEdge, isEOLChar);
        }
        return finish(result);
    }
    if (CallHitTestHook(inTE, static_cast<SInt16>(lineEnd - lineStart), static_cast<SInt16>(pixel), 0, text + lineStart,
            &width, &charOffset, &edge)) {
        leadingEdge = edge;
        return finish(static_cast<SInt16>(lineStart + charOffset));
    }
    DoSearchOutsideText(-1, lineStart, lineEnd, &result, &leadingEdge, isEOLChar);
    return finish(result);
}

// Underlines the parts of inline input that fall in the given rectangle. Without range
// information, or in an inactive record, it draws nothing at all.
void TSMHighHook(const Rect* inRect, TEPtr inTE)
{
    const TEHandle hTE = RecoverTEHandle(inTE);
    if (hTE == nullptr || inTE->active == 0 || Dispatch(hTE).fHilitingRangeInfo == nullptr)
        return;
    const Rect& view = Rec(hTE).viewRect;
    // Skips rectangles beside the view and those one pixel wide, which is the width of a caret.
    if (view.left > inRect->right || inRect->left > view.right || inRect->right - inRect->left == 1)
        return;
    const bool white = GetFeatureFlag(hTE, teFeatureWhiteBackground);
    const ColorPenState saved = GetColorAndPenState();
    if (white)
        NormalizeColorAndPen();
    GrafPtr port;
    GetPort(&port);
    RGBColor hilite;
    // The highlight colour is not part of ColorPenState, and the text pens change it, so it is
    // kept here and put back after the loop.
    GetPortHiliteColor(port, &hilite);
    PenMode(kHiliteMode);
    const Handle ranges = Dispatch(hTE).fHilitingRangeInfo;
    // The loop holds a pointer into the block while it calls code that may move memory, so the
    // block is locked. Restoring the old state, not just unlocking, keeps a lock that was already
    // there.
    const SInt8 state = HGetState(ranges);
    HLock(ranges);
    // The stored count is limited to the ranges that fit in the handle: a count of 5 with room for
    // 3 gives 3.
    const auto count = std::min<Size>(*reinterpret_cast<SInt16*>(*ranges),
        (GetHandleSize(ranges) - static_cast<Size>(kTextRangeArrayHeader)) / static_cast<Size>(sizeof(TextRange)));
    auto* range = reinterpret_cast<TextRange*>(*ranges + kTextRangeArrayHeader);
    for (Size index = 0; index < count; ++index) {
        TextRange& r = range[index];
        // Cuts the range to the text and writes the result back into the handle, so the shortened
        // values stay there.
        r.fStart = std::min<SInt32>(r.fStart, Rec(hTE).teLength);
        r.fEnd = std::min<SInt32>(r.fEnd, Rec(hTE).teLength);
        // Skips ranges that are empty or do not touch the selection. Sharing an end is enough:
        // with a selection from 10 to 20, a range from 20 to 25 still goes on.
        if (!(r.fStart < r.fEnd && r.fStart <= Rec(hTE).selEnd && Rec(hTE).selStart <= r.fEnd))
            continue;
        Rect draw = *inRect;
        if (Dispatch(hTE).forceInlineHiliteVertical) {
            Rect lineRect;
            SInt16 ascent = 0;
            GetLineRect(Offset2LineIndex(Rec(hTE).selStart, true, hTE), &lineRect, &ascent, hTE);
            // Places the underline relative to the baseline instead of the line's bottom: top 100,
            // ascent 12 and shift 2 give a bottom of 114.
            draw.bottom = static_cast<SInt16>(draw.top + ascent + Dispatch(hTE).forceInlineHiliteShift);
        }
        DoCaret(hTE, static_cast<SInt16>(r.fStart));
        // A clause that starts after this rectangle is skipped. One that starts before it keeps
        // the rectangle's left edge, and only a start within it moves that edge.
        const SInt16 startSide = CompareSelRect(*inRect, Rec(hTE).selRect);
        if (startSide == 1)
            continue;
        const bool startIn = startSide == 0;
        if (startIn)
            draw.left = Rec(hTE).selRect.right;
        DoCaret(hTE, static_cast<SInt16>(r.fEnd));
        // The same for the end: a clause that ended earlier is skipped, and one that goes on past
        // the rectangle is underlined to its right edge, without the gap.
        const SInt16 endSide = CompareSelRect(*inRect, Rec(hTE).selRect);
        if (endSide == -1)
            continue;
        const bool endIn = endSide == 0;
        if (endIn)
            draw.right = Rec(hTE).selRect.right;
        DrawInlineRange(draw, r.fHiliteStyle, startIn, endIn);
    }
    HSetState(ranges, state);
    HiliteColor(&hilite);
    if (white)
        SetColorAndPenState(saved);
}
