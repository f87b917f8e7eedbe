// Drawing the display: the frames an update touches, the runs of equal lines inside each, each line laid out on the
// one line object just before it is drawn, and the selection last.

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Display/OffScreen.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Support/Report.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

namespace {

// Touching or crossed sides count as empty, so a rectangle with top 20 and bottom 20 encloses
// nothing. DrawFrameText uses this to keep such line rectangles out of the redrawn area.
bool IsEmpty(const Rect& inRect)
{
    return inRect.top >= inRect.bottom || inRect.left >= inRect.right;
}

/// Borrows an array of line runs for one frame.
class BorrowedLines {
public:
    // Takes the array from the global gTempLines and hands it back when the object leaves scope,
    // so early returns in the callers need no cleanup. Callers must ask Lent() before using the
    // array.
    BorrowedLines()
        : fLines(gTempLines->GetLines())
    {
    }
    ~BorrowedLines() { gTempLines->DoneWithLines(fLines); }
    /// Whether an array could be lent: none when memory ran out.
    bool Lent() const { return fLines != nullptr; }
    // A copy would hand the same array back twice, once from each destructor.
    BorrowedLines(const BorrowedLines&) = delete;
    BorrowedLines& operator=(const BorrowedLines&) = delete;
    CArray* operator->() const { return fLines; }
    operator CArray*() const { return fLines; }
    // The reference points into the array's own storage, so it must not be kept beyond the life of
    // this object. The index is passed on as it is and has to lie below CountElements().
    const TSectLines& At(SInt32 inIndex) const
    {
        return *static_cast<const TSectLines*>(fLines->GetElementPtr(inIndex));
    }

private:
    CArray* fLines;
};

}

// Sets up the drawing environment, matches the clip to updateRect, erases once, draws the frames
// and then the selection. Every way out after SetDrawEnv has to pass through RestoreDrawEnv, as
// the fRedraw branch does for itself.
void CDozaziruduDisplay::Draw(const Rect& updateRect, UInt16 drawFlags)
{
    if (!ReadyForDrawing())
        return;
    // Whatever scrolled or changed while nothing could be drawn is laid out again here, line by line.
    fInvalidRunsBounds = false;
    TDrawEnv env {};
    env.allowNesting = false;
    SetDrawEnv(&env, false);
    Rect redrawn {};
    // This branch draws frame 0 only and passes drawFlags on unchanged, so any erasing is left to
    // DrawFrameText. The clip is not touched, and the selection is drawn without a limiting
    // rectangle.
    if (fRedraw) {
        DrawFrameText(0, drawFlags, &updateRect, &redrawn);
        if (fSelection != nullptr)
            fSelection->Draw(nullptr);
        RestoreDrawEnv(env);
        return;
    }
    fStyledText->LockChars(false);
    GrafPtr port = fStyledText->GetObjectGrafPort();
    TempRegion savedClip;
    bool clipChanged = false;
    const bool syncPort = port != nullptr && !gDozaziruduImaging;
    if (syncPort) {
        SyncOwnDwContextWithPort();
        TempRegion clip;
        TempRegion update;
        GetCurrentClipRgn(clip, savedClip);
        RectRgn(update, &updateRect);
        // A clip that already equals the update rectangle is left alone, and clipChanged then
        // keeps the restore below from running. Otherwise the update rectangle is first cut down
        // to the visible part, so the new clip does not open areas the old one closed.
        if (!EqualRgn(clip, update)) {
            Rect r = updateRect;
            CalcClipRect(&r);
            ClipRect(&r);
            clipChanged = true;
        }
        // The order matters: ClipForDw saves the context state and sets its clip once for the
        // whole update, and the flag then turns the calls inside DrawFrameText into no-ops.
        // Setting the flag first would skip this save as well.
        ClipForDw();
        fDisableDwClipSyncToSk = true;
    }
    EraseRectWithBackground(&updateRect);
    // The whole update rectangle has just been erased, so the lines need not erase again and
    // kDrawEraseLines is taken out. The other flags still reach each frame.
    DrawEachFrame(updateRect, static_cast<UInt16>(drawFlags & ~kDrawEraseLines), &redrawn);
    // Must be cleared before RestoreDwendState below, which does nothing while the flag is set and
    // would leave the state saved by ClipForDw on the context's stack.
    fDisableDwClipSyncToSk = false;
    fStyledText->UnlockChars();
    // Comes after the text, so the selection lies over freshly drawn lines. With fUpdateOnScroll
    // it is limited to the area DrawFrameText reported as redrawn.
    if (fSelection != nullptr && !(gDozaziruduImaging && !fStyledText->IsSystemClient() && !fRedraw))
        fSelection->Draw(fUpdateOnScroll ? &redrawn : nullptr);
    if (syncPort) {
        if (clipChanged)
            SetPortClipRgn(savedClip);
        RestoreDwendState();
    }
    RestoreDrawEnv(env);
}

// GetNextFrame yields the touched frames one at a time, and a negative number ends the loop. Each
// frame's text goes first and the frame's own drawing follows on top.
void CDozaziruduDisplay::DrawEachFrame(const Rect& updateRect, UInt16 drawFlags, Rect* ioRedrawn)
{
    CSectFrames frames;
    fFrames->SectFrames(updateRect, &frames);
    for (SInt32 frame = frames.GetNextFrame(); frame >= 0; frame = frames.GetNextFrame()) {
        DrawFrameText(frame, drawFlags, &updateRect, ioRedrawn);
        fFrames->Draw(frame);
    }
}

// Draws without the environment and clip handling that Draw does, so the caller's port settings
// apply as they stand.
void CDozaziruduDisplay::DrawInCurrentPort(const Rect& updateRect, UInt16 drawFlags)
{
    fStyledText->LockChars(false);
    CSectFrames frames;
    fFrames->SectFrames(updateRect, &frames);
    for (SInt32 frame = frames.GetNextFrame(); frame >= 0; frame = frames.GetNextFrame()) {
        if (fFrames->DoesFrameNeedErase(frame))
            drawFlags |= kDrawEraseLines;
        Rect strip {};
        fFrames->GetFrameBounds(frame, &strip, true);
        Rect margins {};
        fFrames->GetFramesMargins(&margins, true);
        // Lines start below the top margin, so erasing line by line would leave this strip
        // untouched. It is cut to the top margin's height and erased separately, within the update
        // rectangle.
        strip.bottom = static_cast<SInt16>(strip.top + margins.top);
        Rect erase {};
        if (SectRect(&strip, &updateRect, &erase))
            EraseRectWithBackground(&erase);
        DrawFrameText(frame, drawFlags, &updateRect, nullptr);
        fFrames->Draw(frame);
    }
    fStyledText->UnlockChars();
    if (fSelection != nullptr && fStyledText->IsSystemClient())
        fSelection->Draw(nullptr);
}

// Redraws the lines holding the given characters, one frame at a time, by turning each frame's
// share of lines into a rectangle for DrawFrameText. The selection is not drawn here.
void CDozaziruduDisplay::DrawChars(SInt32 firstOffset, SInt32 lastOffset, UInt16 drawFlags)
{
    if (!ReadyForDrawing())
        return;
    PX_CHECK(fInvalidRunsBounds == 0);
    TDrawEnv env {};
    env.allowNesting = false;
    SetDrawEnv(&env, false);
    fStyledText->LockChars(false);
    SInt32 line = fFormatter->OffsetToLine(TCharOffset(firstOffset, false));
    const SInt32 lastLine = fFormatter->OffsetToLine(TCharOffset(lastOffset, true));
    while (line >= 0 && line <= lastLine) {
        const SInt32 frame = fFrameFormatter->LineToFrame(TCharOffset(line, false));
        TCharOffsetPair lines {};
        // A line without a frame, or a frame without a line range, ends the drawing; going on
        // would leave no next line to step to.
        if (frame < 0 || !fFrameFormatter->GetFrameLineRange(frame, &lines))
            break;
        TLongRect tb {};
        fFrames->GetAbsTextBounds(frame, &tb, true);
        if (line > lines.firstOffset)
            tb.top += fFrameFormatter->GetLinesHeight(lines.firstOffset, line - 1, true);
        tb.bottom = tb.top + fFrameFormatter->GetLinesHeight(line, std::min(lines.lastOffset, lastLine), true);
        Rect drawRect {};
        fFrames->AbsToDraw(tb, &drawRect);
        DrawFrameText(frame, drawFlags, &drawRect, nullptr);
        line = lines.lastOffset + 1;
    }
    fStyledText->UnlockChars();
    RestoreDrawEnv(env);
}

// Starts from the frame's bounds and narrows them to what needs drawing; false means nothing is
// left. Compositing looks at rectToDraw alone, gDozaziruduImaging takes the whole frame and
// ignores rectToDraw, and otherwise the current clip is applied before rectToDraw.
Boolean CDozaziruduDisplay::FrameTextInRect(SInt32 frameNo, Rect* ioRect, const Rect* rectToDraw) const
{
    fFrames->GetFrameBounds(frameNo, ioRect, true);
    if (fStyledText->IsCompositing())
        return rectToDraw == nullptr || SectRect(ioRect, rectToDraw, ioRect);
    if (gDozaziruduImaging)
        return true;
    if (!ReadyForDrawing() || !CalcClipRect(ioRect))
        return false;
    return rectToDraw == nullptr || SectRect(ioRect, rectToDraw, ioRect);
}

DwRect CDozaziruduDisplay::ToContextArea(const Rect& inRect) const
{
    // The text is drawn turned over within the port, or the view without one.
    Rect bounds {};
    if (GrafPtr port = fStyledText->GetTextPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        GetViewRect(&bounds);
    // Turns a top-down rectangle into one measured from the bottom. With bounds 400 high, a
    // rectangle from top 10 to bottom 30 and left 5 to right 105 gets origin (5, 370) and size 100
    // by 20.
    return DwRect { { static_cast<float>(inRect.left), static_cast<float>(bounds.bottom - bounds.top - inRect.bottom) },
        { static_cast<float>(inRect.right - inRect.left), static_cast<float>(inRect.bottom - inRect.top) } };
}

// Does nothing unless both a colour and a context are set. The state is saved around the fill so
// that the fill colour does not carry over into the text drawn next.
void CDozaziruduDisplay::PaintUserBackground(const Rect& inRect) const
{
    if (fUserSetBackgroundColorRef == nullptr || fDwContext == nullptr)
        return;
    Rect view {};
    GetViewRect(&view);
    const DwRect area { { static_cast<float>(inRect.left), static_cast<float>(view.bottom - view.top - inRect.bottom) },
        { static_cast<float>(inRect.right - inRect.left), static_cast<float>(inRect.bottom - inRect.top) } };
    DwContextSaveGState(fDwContext);
    DwContextSetFillColorWithColor(fDwContext, fUserSetBackgroundColorRef);
    DwContextFillRect(fDwContext, area);
    DwContextRestoreGState(fDwContext);
}

// Works out which area and which lines are concerned, then draws the line groups either straight
// into the context (compositing) or with erasing, clipping and optional offscreen drawing. Returns
// false when there is nothing to draw; true says the groups were gone through, not that each line
// was visible.
Boolean CDozaziruduDisplay::DrawFrameText(SInt32 frameNo, UInt16 drawFlags, const Rect* rectToDraw, Rect* redrawnRect)
{
    Rect r {};
    if (!FrameTextInRect(frameNo, &r, rectToDraw))
        return false;
    const bool compositing = fStyledText->IsCompositing();
    const bool inkReachesOut = ReachesOutOfLines();
    // Ink may lie outside its line: a line drawn again takes its old ink's area with it, and the lines whose ink
    // reaches into an area are drawn with it, within it.
    const bool erases = !compositing && (drawFlags & (kDrawEraseLines | kDrawFrameOffscreen));
    Rect inkArea = r;
    if (inkReachesOut && (compositing || erases))
        inkArea = ReachOfInk(r, false);
    // The area is reported before the context is looked for, so it is invalidated even when there
    // is nothing to draw into yet. It includes the overhanging ink, which would otherwise stay
    // behind outside the frame's lines.
    if (compositing) {
        AddToInvalidatedArea(&inkArea);
        if (fDwContext == nullptr)
            return false;
    }
    // The reach is mirrored here because the question is turned round: not how far ink from this
    // area goes, but which lines outside have ink coming in. If ink rises 3 above its line, lines
    // up to 3 below the area must be found too.
    Rect linesArea = inkReachesOut ? ReachOfInk(inkArea, true) : r;
    BorrowedLines runs;
    SInt16 count = 0;
    if (!runs.Lent() || !fFrames->SectLines(&linesArea, frameNo, &count, runs) || count == 0)
        return false;
    SectRect(&r, &linesArea, &r);
    // Elements are handed out by reference while lines are laid out and drawn, so the array is
    // locked until the last group is done.
    runs->LockArray(false);
    auto addToRedrawn = [redrawnRect](const Rect& inLine) {
        if (redrawnRect != nullptr && !IsEmpty(inLine))
            UnionRect(redrawnRect, &inLine, redrawnRect);
    };
    if (compositing) {
        drawFlags &= static_cast<UInt16>(~kDrawFirstLineOffscreen);
        if (redrawnRect != nullptr)
            *redrawnRect = r;
        PaintUserBackground(r);
        for (SInt32 index = 0; index < runs->CountElements(); ++index) {
            DrawLineGroup(runs.At(index), nullptr, drawFlags);
            addToRedrawn(runs.At(index).firstLineRect);
        }
    } else {
        // Line erasing stays inside r, so the part of rectToDraw beyond it is erased here as the
        // difference of the two regions. This has to come before r is replaced by the ink area
        // below.
        if (rectToDraw != nullptr && GetBackgroundColor(nullptr) == kRUVBackgroundColor) {
            TempRegion outside;
            TempRegion inside;
            RectRgn(outside, rectToDraw);
            RectRgn(inside, &r);
            DiffRgn(outside, inside, outside);
            if (!EmptyRgn(outside))
                EraseRgnWithBackground(outside);
        }
        ClipForDw();
        const bool narrowed = inkReachesOut && NarrowToInk(&inkArea, erases);
        // NarrowToInk has already erased the whole area if erasing was asked for. Erasing per line
        // after that would wipe ink that a neighbouring line has just drawn into this one, so the
        // erasing and offscreen flags are dropped.
        if (narrowed) {
            r = inkArea;
            drawFlags &= static_cast<UInt16>(~(kDrawEraseLines | kDrawFirstLineOffscreen | kDrawFrameOffscreen));
        }
        TempRegion clip;
        GetCurrentClipRgn(clip, nullptr);
        // Only an irregular clip is worth testing line by line; for a rectangular one
        // DrawLineGroup gets null and draws each line of the group.
        const bool rectangularClip = IsRegionRectangular(clip);
        bool wholeFrameOffscreen = false;
        if (drawFlags & kDrawFrameOffscreen) {
            // With the whole frame offscreen, one erase covers it and the line flags go. If that
            // cannot start, the lines erase themselves, and the first line is drawn offscreen only
            // when there is more than one group.
            if (CanDrawOffScreen() && gOffScreen.BeginOffScreen(r)) {
                wholeFrameOffscreen = true;
                EraseRectWithBackground(&r);
                drawFlags &= static_cast<UInt16>(~(kDrawEraseLines | kDrawFirstLineOffscreen));
            } else {
                drawFlags |= kDrawEraseLines;
                if (runs->CountElements() > 1)
                    drawFlags |= kDrawFirstLineOffscreen;
            }
        }
        if (redrawnRect != nullptr)
            *redrawnRect = r;
        for (SInt32 index = 0; index < runs->CountElements(); ++index) {
            DrawLineGroup(runs.At(index), rectangularClip ? nullptr : static_cast<RgnHandle>(clip), drawFlags);
            // The flag concerns the first group only, so it is dropped once that group is drawn.
            if (!wholeFrameOffscreen)
                drawFlags &= static_cast<UInt16>(~kDrawFirstLineOffscreen);
            addToRedrawn(runs.At(index).firstLineRect);
        }
        if (wholeFrameOffscreen)
            gOffScreen.EndOffScreen(true);
        // Undoes the save made in NarrowToInk. It is the inner one of two saves, so it goes before
        // RestoreDwendState, which undoes the one from ClipForDw.
        if (narrowed)
            DwContextRestoreGState(fDwContext);
        RestoreDwendState();
    }
    runs->UnlockArray();
    return true;
}

// Draws consecutive lines that share one height and ascent, moving a single rectangle down from
// line to line. Each line is laid out on fLine directly before it is drawn, since fLine holds one
// line at a time.
void CDozaziruduDisplay::DrawLineGroup(const TSectLines& group, RgnHandle drawClip, UInt16 drawFlags)
{
    Rect lineRect = group.firstLineRect;
    const bool erase = !fStyledText->IsCompositing() && (drawFlags & kDrawEraseLines);
    // A group without lines stands for an area with no text, which at most needs erasing.
    if (group.countLines == 0) {
        if (erase)
            EraseRectWithBackground(&lineRect);
        return;
    }
    const SInt16 height = static_cast<SInt16>(lineRect.bottom - lineRect.top);
    // Starts one line too high because the loop moves the rectangle before anything else, so that
    // skipped lines also advance it. A first line from 100 to 120 is set to 80 to 100 here, and
    // the loop brings it back to 100, then 120, then 140.
    OffsetRect(&lineRect, 0, static_cast<SInt16>(-height));
    bool offscreenFirst = drawFlags & kDrawFirstLineOffscreen;
    Rect margins {};
    fFrames->GetFramesMargins(&margins, true);
    for (SInt32 line = group.firstLine; line < group.firstLine + group.countLines; ++line) {
        OffsetRect(&lineRect, 0, height);
        if (drawClip != nullptr && !RectInRgn(&lineRect, drawClip))
            continue;
        // Stays true only if this is the group's first line and offscreen drawing really began, so
        // EndOffScreen below is called just for a matching begin. Otherwise the line is drawn
        // directly.
        if (offscreenFirst)
            offscreenFirst = line == group.firstLine && CanDrawOffScreen() && gOffScreen.BeginOffScreen(lineRect);
        DoLineLayout(line, false);
        if (erase)
            EraseRectWithBackground(&lineRect);
        // Erasing covers the full width of the line, while the text is set in by the left and
        // right margins.
        Rect drawRect = lineRect;
        drawRect.left = static_cast<SInt16>(drawRect.left + margins.left);
        drawRect.right = static_cast<SInt16>(drawRect.right - margins.right);
        DrawLineInking(drawRect, group.lineAscent);
        if (offscreenFirst)
            gOffScreen.EndOffScreen(true);
        offscreenFirst = false;
    }
}

// Draws the line and measures how far its ink went beyond the line's rectangle, keeping the
// largest reach per side in fInkOverhang. Later calls of DrawFrameText widen their areas by it.
// Without a context the line is drawn but nothing is measured.
void CDozaziruduDisplay::DrawLineInking(const Rect& inLineRect, SInt16 inAscent)
{
    if (fDwContext == nullptr)
        return fLine->Draw(inLineRect, inAscent);
    DwContextBeginGlyphInk(fDwContext);
    fLine->Draw(inLineRect, inAscent);
    const DwRect ink = DwContextEndGlyphInk(fDwContext);
    if (DwRectIsNull(ink))
        return;
    // The context's y grows upward: its top is the line's bottom side.
    const DwRect line = ToContextArea(inLineRect);
    // Rounds up so that a partly covered pixel counts, and ink that stays inside gives 0. A line
    // starting at x 10 with ink from 7.4 reaches out 2.6, which is stored as 3. The upper limit
    // keeps the value within SInt16.
    auto reach = [](float inBeyond) { return static_cast<SInt16>(std::clamp(std::ceil(inBeyond), 0.0f, 32767.0f)); };
    fInkOverhang.left = std::max(fInkOverhang.left, reach(DwRectGetMinX(line) - DwRectGetMinX(ink)));
    fInkOverhang.right = std::max(fInkOverhang.right, reach(DwRectGetMaxX(ink) - DwRectGetMaxX(line)));
    fInkOverhang.top = std::max(fInkOverhang.top, reach(DwRectGetMaxY(ink) - DwRectGetMaxY(line)));
    fInkOverhang.bottom = std::max(fInkOverhang.bottom, reach(DwRectGetMinY(line) - DwRectGetMinY(ink)));
}

// Offscreen drawing is for ports without a context, in line with SetDwContextRef, which switches
// gOffScreen by the same condition.
bool CDozaziruduDisplay::CanDrawOffScreen() const
{
    return fDwContext == nullptr;
}

bool CDozaziruduDisplay::ReachesOutOfLines() const
{
    return fInkOverhang.top > 0 || fInkOverhang.left > 0 || fInkOverhang.bottom > 0 || fInkOverhang.right > 0;
}

// On true the context's state has been saved and clipped to ioArea, and the caller owes one
// DwContextRestoreGState. On false nothing was saved or erased, though ioArea may have been
// changed by CalcClipRect.
bool CDozaziruduDisplay::NarrowToInk(Rect* ioArea, bool inErase)
{
    if (fDwContext == nullptr || !CalcClipRect(ioArea))
        return false;
    if (inErase)
        EraseRectWithBackground(ioArea);
    DwContextSaveGState(fDwContext);
    DwContextClipToRect(fDwContext, ToContextArea(*ioArea));
    return true;
}

// Grows a rectangle by the measured overhang. With a top overhang of 3 and a bottom one of 1, the
// rows 100 to 120 become 97 to 121, the area their own ink can cover. Mirrored they become 99 to
// 123, the area whose lines can put ink into them.
Rect CDozaziruduDisplay::ReachOfInk(const Rect& inRect, bool inMirrored) const
{
    const Rect& beyond = fInkOverhang;
    auto grown = [](SInt16 inSide, SInt16 inBy) {
        // The sum is formed as int and clamped before the cast, so a side near the limit of SInt16
        // stops there and does not wrap round.
        return static_cast<SInt16>(std::clamp(inSide + inBy, -32767, 32767));
    };
    return Rect { grown(inRect.top, SInt16(-(inMirrored ? beyond.bottom : beyond.top))),
        grown(inRect.left, SInt16(-(inMirrored ? beyond.right : beyond.left))),
        grown(inRect.bottom, inMirrored ? beyond.top : beyond.bottom),
        grown(inRect.right, inMirrored ? beyond.left : beyond.right) };
}

// Fills the shared fLine with the given line, replacing whatever line it held, so anything read
// from fLine belongs to the latest call. The width passed on is the line's maximum less the side
// margins.
void CDozaziruduDisplay::DoLineLayout(SInt32 lineNo, Boolean isDrawing)
{
    TCharOffsetRange range {};
    fFormatter->GetLineRange(lineNo, &range);
    SInt16 autoIndent = 0;
    if (fAutoIndent && lineNo > 0)
        autoIndent = fFrames->LineToPoint(lineNo - 1).h;
    Rect margins {};
    fFrames->GetFramesMargins(&margins, true);
    const auto width = static_cast<SInt16>(fFrames->GetLineMaxWidth(lineNo) - margins.left - margins.right);
    fLine->DoLineLayout(range.Start(), range.Len(), width, autoIndent, isDrawing);
}

void CDozaziruduDisplay::GetLineHilites(
    SInt32 lineNo, TCharOffsetRange charRange, CLineHilitesList* lineHilites, Boolean lineBounds, char caretDir)
{
    // fLine may still hold another line, so the wanted one is laid out again before it is asked
    // for its highlights.
    DoLineLayout(lineNo, false);
    fLine->GetLineHilites(charRange, lineHilites, lineBounds, caretDir);
}

Boolean CDozaziruduDisplay::CalculateLinesToHighlight(
    const Rect* updateRect, SInt32 frameNo, SInt32* firstLine, SInt32* lastLine)
{
    BorrowedLines runs;
    // SectLines gets a copy, so the caller's rectangle stays as it was for the next frame;
    // RangesInView passes the same one each time.
    Rect r = *updateRect;
    SInt16 count = 0;
    if (!runs.Lent() || !fFrames->SectLines(&r, frameNo, &count, runs) || runs->CountElements() == 0)
        return false;
    *firstLine = runs.At(0).firstLine;
    SInt32 total = 0;
    // Counts on the groups following each other without gaps. A first line of 4 with groups of 3
    // and 2 lines gives 8 as the last line.
    for (SInt32 index = 0; index < runs->CountElements(); ++index)
        total += runs.At(index).countLines;
    *lastLine = *firstLine + total - 1;
    return true;
}

std::vector<KyRange> CDozaziruduDisplay::RangesInView()
{
    std::vector<KyRange> ranges;
    Rect view {};
    GetViewRect(&view);
    for (SInt32 frame = 0; frame < fFrames->GetCountFrames(); ++frame) {
        SInt32 first = 0, last = 0;
        if (!CalculateLinesToHighlight(&view, frame, &first, &last))
            continue;
        TCharOffsetRange firstLine {}, lastLine {};
        fFormatter->GetLineRange(first, &firstLine);
        fFormatter->GetLineRange(last, &lastLine);
        // One range per visible frame, from the start of its first line to the end of its last.
        // Lines starting at 40 and ending at 95 give start 40 and length 55.
        ranges.push_back(KyRange { firstLine.Start(), lastLine.End() - firstLine.Start() });
    }
    return ranges;
}

OSErr CDozaziruduDisplay::SetEchoText(
    const UInt8* pattern, SInt32 patternLength, SInt16 font, SInt16 size, Boolean isSingleByte, Boolean on)
{
    return fLine != nullptr ? fLine->SetEchoText(pattern, patternLength, font, size, isSingleByte, on)
                            : OSErr { noErr };
}

void CDozaziruduDisplay::SetDwContextRef(DwContextRef ctx)
{
    fDwContext = ctx;
    gOffScreen.UseOffscreen(ctx == nullptr);
}

// Adjusts only a context that fStyledText created itself; one supplied from elsewhere keeps its
// origin.
Boolean CDozaziruduDisplay::SyncOwnDwContextWithPort()
{
    GrafPtr port = fStyledText->GetObjectGrafPort();
    if (port == nullptr || !fStyledText->WeCreatedDwContext() || fDwContext == nullptr)
        return false;
    SyncDwContextOriginWithPort(fDwContext, port);
    return true;
}

// Each call must be paired with RestoreDwendState, and none of the three conditions may change in
// between, or saves and restores no longer match. The state is saved even when there is no text
// port, so the restore needs no test for it.
void CDozaziruduDisplay::ClipForDw()
{
    if (fDwContext == nullptr || fStyledText->IsCompositing() || fDisableDwClipSyncToSk)
        return;
    DwContextSaveGState(fDwContext);
    if (GrafPtr port = fStyledText->GetTextPort(); port != nullptr)
        DwClipToSkClipWrapper(fDwContext, port);
}

void CDozaziruduDisplay::RestoreDwendState()
{
    if (fDwContext == nullptr || fStyledText->IsCompositing() || fDisableDwClipSyncToSk)
        return;
    DwContextRestoreGState(fDwContext);
}

// Narrows the rectangle to its visible part and returns false when nothing is left. With
// gDozaziruduImaging it returns false at once and leaves the rectangle alone, so callers that must
// draw then have to check for that themselves, as FrameTextInRect does.
Boolean CDozaziruduDisplay::CalcClipRect(Rect* theRect) const
{
    if (gDozaziruduImaging)
        return false;
    TempRegion clip;
    GetCurrentClipRgn(clip, nullptr);
    if (fStyledText->GetTextPort() == nullptr)
        return SectRect(theRect, &fViewRect, theRect);
    Rect bounds {};
    GetRegionBounds(clip, &bounds);
    if (IsRegionRectangular(clip)) {
        SectRect(theRect, &fViewRect, theRect);
        return SectRect(theRect, &bounds, theRect);
    }
    // For an irregular clip the result is the box around the shared region, which may still
    // contain clipped spots. DrawFrameText therefore tests each line against the region itself.
    TempRegion rectRegion;
    RectRgn(rectRegion, theRect);
    SectRgn(clip, rectRegion, clip);
    GetRegionBounds(clip, &bounds);
    return SectRect(theRect, &bounds, theRect);
}

Boolean CDozaziruduDisplay::ClipFurther(Rect* moreClipRect, RgnHandle origClip) const
{
    TempRegion clip;
    GetCurrentClipRgn(clip, origClip);
    Rect bounds {};
    GetRegionBounds(clip, &bounds);
    if (IsRegionRectangular(clip)) {
        if (!SectRect(moreClipRect, &bounds, moreClipRect))
            return false;
        ClipRect(moreClipRect);
        return true;
    }
    TempRegion rectRegion;
    RectRgn(rectRegion, moreClipRect);
    SectRgn(clip, rectRegion, rectRegion);
    if (EmptyRgn(rectRegion))
        return false;
    GetRegionBounds(rectRegion, moreClipRect);
    return true;
}

// Passes the update to the non-text runs in the visible lines of frame 0. It returns early for
// empty text and in the modes where nothing is drawn to a port directly.
void CDozaziruduDisplay::UpdateActiveGraphic()
{
    if (fStyledText->IsCompositing() || !ReadyForDrawing() || gDozaziruduImaging)
        return;
    if (fStyledText->GetRunsRanges()->GetLastRangeEnd() == 0)
        return;
    Rect r {};
    fFrames->GetFrameBounds(0, &r, true);
    Rect view {};
    GetViewRect(&view);
    if (!CalcClipRect(&r) || !SectRect(&r, &view, &r))
        return;
    BorrowedLines runs;
    SInt16 count = 0;
    if (!runs.Lent() || !fFrames->SectLines(&r, 0, &count, runs))
        return;
    for (SInt32 index = 0; index < runs->CountElements(); ++index)
        UpdateActiveController(runs.At(index));
}

void CDozaziruduDisplay::UpdateActiveController(const TSectLines& groupToDraw)
{
    for (SInt32 line = groupToDraw.firstLine; line < groupToDraw.firstLine + groupToDraw.countLines; ++line) {
        TCharOffsetRange range {};
        fFormatter->GetLineRange(line, &range);
        // A run may go past the end of the line, so the loop tests for more than zero, not for
        // zero. For a line of 10 characters, runs of 4 and 8 leave 6 and then -2, which ends it.
        for (SInt32 offset = range.Start(), remaining = range.Len(); remaining > 0;) {
            CRunObject* run = nullptr;
            SInt32 runLen = 0;
            fStyledText->GetRunsRanges()->GetNextRun(offset, &run, &runLen);
            // A run of no length would never reduce the remainder, so the loop would not end.
            if (run == nullptr || runLen <= 0)
                break;
            if (!run->IsTextRun())
                run->UpdateActiveController();
            offset += runLen;
            remaining -= runLen;
        }
    }
}
