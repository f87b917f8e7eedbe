// Hit mapping and line metrics: which character lies under a point, where a character is drawn, and the measures
// of a laid-out line.

#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Selection/Selection.h"

namespace {

constexpr char kCaretDirectionPrimary = 1;
/// The farthest from its start that a position in a line reaches: its measures are 16.16 fixed point.
constexpr SInt32 kFarthestLinePosition = INT16_MAX;

}

SInt32 CDozaziruduDisplay::PointToLine(
    Point thePt, TCharOffsetRange* lineRange, Boolean* outsideFrame, Boolean* outsideLine) const
{
    const SInt32 line = fFrames->PointToLine(thePt, outsideFrame, outsideLine);
    if (line >= 0 && lineRange != nullptr)
        fFormatter->GetLineRange(line, lineRange);
    return line;
}

SInt32 CDozaziruduDisplay::LongPointToLine(
    TLongPoint thePt, TCharOffsetRange* lineRange, Boolean* outsideFrame, Boolean* outsideLine) const
{
    const SInt32 line = fFrames->LongPointToLine(thePt, outsideFrame, outsideLine);
    if (line >= 0 && lineRange != nullptr)
        fFormatter->GetLineRange(line, lineRange);
    return line;
}

CRunObject* CDozaziruduDisplay::LinePointToChar(
    SInt32 line, TLongPoint thePt, TLongPoint linePt, TCharOffsetRange* charRange)
{
    if (line == fFormatter->CountLines() - 1
        && thePt.v > linePt.v + fFrameFormatter->GetLinesHeight(line, line, true)) {
        TCharOffset end(fFormatter->GetLineEnd(line), true);
        if (fSelection != nullptr)
            fSelection->AdjustCharOffset(&end);
        charRange->rangeStart = charRange->rangeEnd = end;
        return fStyledText->CharToRun(end);
    }
    // A point above the first line is the start of the text. The point asked about decides, not where the mouse
    // happens to be: a query made by a program has nothing to do with the mouse.
    if (line == 0 && thePt.v < linePt.v) {
        const TCharOffset start(0, false);
        charRange->rangeStart = charRange->rangeEnd = start;
        return fStyledText->CharToRun(start);
    }
    DoLineLayout(line, false);
    TLineHeightInfo info {};
    fFrameFormatter->GetLineHeightInfo(line, &info, true);
    const SInt32 baseline = linePt.v + info.lineAscent;
    // Positions in a line are 16.16 fixed point: a point farther from the line's start than they reach is held at
    // the farthest, where the last character that they tell apart lies, rather than wrapped round to the left.
    const Fixed vPixel = PixelsToFixed(thePt.v - baseline);
    const Fixed hPixel = PixelsToFixed(thePt.h - linePt.h);
    return fLine->PixelToCharacter(hPixel, vPixel, charRange);
}

Point CDozaziruduDisplay::ClientPointToLines(Point inPoint) const
{
    if (!fStyledText->IsCompositing() || fDozazirudu == nullptr)
        return inPoint;
    // The client draws the text at its local view, down as well as across: a point lies as far below the first line
    // as it lies below the local view's top.
    Rect view {};
    GetViewRect(&view);
    inPoint.v = static_cast<SInt16>(inPoint.v - (fDozazirudu->GetLocalView().top - view.top));
    return inPoint;
}

CRunObject* CDozaziruduDisplay::PointToChar(
    Point inClientPt, TCharOffsetRange* charRange, Boolean* outsideFrame, Boolean* outsideLine)
{
    const Point thePt = ClientPointToLines(inClientPt);
    const SInt32 line = PointToLine(thePt, nullptr, outsideFrame, outsideLine);
    if (line < 0) {
        charRange->rangeStart.offset = -1;
        return nullptr;
    }
    TLongPoint linePt(fFrames->LineToPoint(line));
    if (fStyledText->IsCompositing() && fDozazirudu != nullptr) {
        // The local view places the text in its client's coordinates: the line moves by as much as the view's left
        // edge lies apart from it, whether or not its frames start away from the view's corner.
        Rect view {};
        GetViewRect(&view);
        linePt.h += fDozazirudu->GetLocalView().left - view.left;
    }
    return LinePointToChar(line, TLongPoint(thePt), linePt, charRange);
}

TLongPoint CDozaziruduDisplay::WithinUnwrappedLines(TLongPoint thePt) const
{
    if (fFormatter->HasWordWrap())
        return thePt;
    const SInt32 frame = fFrames->PointToNearestFrame(thePt);
    if (frame < 0)
        return thePt;
    TLongRect bounds {};
    fFrames->GetAbsTextBounds(frame, &bounds, true);
    if (thePt.h >= bounds.right && thePt.h <= bounds.left + kFarthestLinePosition)
        thePt.h = bounds.right - 1;
    return thePt;
}

CRunObject* CDozaziruduDisplay::LongPointToChar(
    TLongPoint thePt, TCharOffsetRange* charRange, Boolean* outsideFrame, Boolean* outsideLine)
{
    const SInt32 line = LongPointToLine(WithinUnwrappedLines(thePt), nullptr, outsideFrame, outsideLine);
    if (line < 0) {
        charRange->rangeStart.offset = -1;
        return nullptr;
    }
    return LinePointToChar(line, thePt, fFrames->LineToLongPoint(line), charRange);
}

CRunObject* CDozaziruduDisplay::DrawPointToChar(
    TLongPoint thePt, TCharOffsetRange* charRange, Boolean* outsideFrame, Boolean* outsideLine)
{
    const TLongPoint absolute(fFrames->VDrawToAbs(thePt.v), fFrames->HDrawToAbs(thePt.h));
    return LongPointToChar(absolute, charRange, outsideFrame, outsideLine);
}

void CDozaziruduDisplay::CharToPoint(TCharOffset theChar, SInt32* top, SInt32* left, SInt16* height)
{
    TCharOffsetRange selection {};
    TLongRect caret {};
    if (fSelection != nullptr) {
        fSelection->GetSelectionRange(&selection);
        if (selection.IsEmpty() && selection.Start() == theChar.offset && fSelection->GetCaretRect(&caret)) {
            *top = caret.top;
            if (left != nullptr)
                *left = caret.left;
            if (height != nullptr)
                *height = static_cast<SInt16>(caret.bottom - caret.top);
            return;
        }
    }
    const SInt32 line = fFormatter->OffsetToLine(theChar);
    TLongPoint pt {};
    fFrames->LineToPoint(line, &pt);
    *top = pt.v;
    if (left != nullptr) {
        DoLineLayout(line, false);
        *left = pt.h + fLine->CharacterToPixel(theChar, kCaretDirectionPrimary, nullptr);
    }
    if (height != nullptr)
        *height = static_cast<SInt16>(fFrameFormatter->GetLinesHeight(line, line, true));
}

Point CDozaziruduDisplay::CharToPoint(TCharOffset theChar, SInt16* height)
{
    TLongPoint pt {};
    CharToPoint(theChar, &pt.v, &pt.h, height);
    return fFrames->AbsToDraw(pt);
}

TLongPoint CDozaziruduDisplay::CharToLongPoint(TCharOffset theChar, SInt32* height)
{
    TLongPoint pt {};
    SInt16 lineHeight = 0;
    CharToPoint(theChar, &pt.v, &pt.h, &lineHeight);
    if (height != nullptr)
        *height = lineHeight;
    return fFrames->LongAbsToDraw(pt);
}

Boolean CDozaziruduDisplay::VisibleToBackOrder(TCharOffset* charOffset, char runDir)
{
    DoLineLayout(fFormatter->OffsetToLine(*charOffset), false);
    return fLine->VisibleToBackOrder(charOffset, runDir);
}

OSStatus CDozaziruduDisplay::GetLineMetrics(UInt32 iLineNo, SInt32* oLineWidth, SInt32* oLineHeight, SInt16* oAscent)
{
    if (iLineNo >= static_cast<UInt32>(fFormatter->CountLines()))
        return paramErr;
    const auto line = static_cast<SInt32>(iLineNo);
    fStyledText->LockChars(false);
    DoLineLayout(line, false);
    if (oLineHeight != nullptr)
        *oLineHeight = ToFixed(fFrameFormatter->GetLinesHeight(line, line, true));
    if (oAscent != nullptr) {
        TLineHeightInfo info {};
        fFrameFormatter->GetLineHeightInfo(line, &info, true);
        *oAscent = info.lineAscent;
    }
    if (oLineWidth != nullptr) {
        Fixed width = 0;
        fLine->GetLineWidth(&width);
        *oLineWidth = width;
    }
    fStyledText->UnlockChars();
    return noErr;
}
