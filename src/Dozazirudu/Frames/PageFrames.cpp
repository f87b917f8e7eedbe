// Page and column geometry, and the breaking of lines into pages.

#include "Dozazirudu/Frames/PageFrames.h"

#include "Dozazirudu/Common/TempRegions.h"
#include "Support/Report.h"

#include <algorithm>
#include <new>

// Breaks lines into pages of one height, and places those pages in rows on the absolute plane,
// each optionally divided into columns. Format rebuilds the page table from the first line,
// storing for each page the height of its lines and the line after its last. The geometry turns a
// page number into a row and column, then into an offset, and point lookup reverses that path.
// With columns, a frame is one column, numbered through all pages, and ColumnToPage splits its
// number into page and position. Column widths are derived values, calculated again after a change
// of size, zoom or column settings.
OSErr CPageFormatter::Format()
{
    fFramesLines->FreeData(true);
    for (SInt32 line = 0; line < CountLines();) {
        SInt32 pix = fPageHeight;
        SInt32 next = PixelToLine(&pix, line, false, nullptr, nullptr);
        // A line taller than the page, or a page of no height, still gets a page of its own.
        if (next <= line) {
            next = line + 1;
            pix = GetLinesHeight(line, line, false);
        }
        PX_PROPAGATE(AppendFrame(pix, next));
        line = next;
    }
    return noErr;
}

void CPageFormatter::IPageFormatter()
{
    IMultiFrameFormatter();
    fPageHeight = 0;
}

void CPageFrames::IPageFrames()
{
    IMonoSizeFrames();
    // Page numbers are divided by this count, so it must never be zero.
    fRowPages = 1;
}

void CPageFrames::CreateFrameFormatter()
{
    auto* formatter = new (std::nothrow) CPageFormatter;
    if (formatter != nullptr)
        formatter->IPageFormatter();
    fFrameFormatter = formatter;
}

void CPageFrames::SetCountRowPages(SInt16 inCount, CDisplayChanges* ioChanges)
{
    SInt16 kind = 0;
    // Pages are placed by dividing by the count: a row of no pages is refused and changes nothing.
    if (inCount != fRowPages && inCount > 0) {
        fRowPages = inCount;
        // Page sizes stay the same and only their places change, so no line has to be broken
        // again.
        kind = kChangeInvalidateDisplay | kChangeCheckScroll;
    }
    // The kinds are combined by OR, so passing 0 keeps what earlier changes have asked for.
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(kind);
}

SInt32 CPageFrames::GetPageWidth(Boolean inScaled) const
{
    const Rect& margins = inScaled ? fScaledMargins : fMargins;
    // The width is read from the fields and not through GetTextBoundsSize, which answers the width
    // of a single column in the columnar class.
    return margins.left + (inScaled ? fScaledTextBoundsSize.h : fTextBoundsSize.h) + margins.right;
}

SInt32 CPageFrames::GetPageHeight(Boolean inScaled) const
{
    const Rect& margins = inScaled ? fScaledMargins : fMargins;
    return margins.top + (inScaled ? fScaledTextBoundsSize.v : fTextBoundsSize.v) + margins.bottom;
}

// Mirrors a position within its row for any direction other than 0: in a row of 3, position 0
// becomes 2. Applied twice it gives the first value back, so the same call serves both placing and
// point lookup.
SInt16 CPageFrames::Flip(SInt16 indexInRow, SInt16 countInRow, char inDirection)
{
    return inDirection != 0 ? static_cast<SInt16>(countInRow - indexInRow - 1) : indexInRow;
}

void CPageFrames::PageNoToCell(SInt32 frameNo, TCell* outCell) const
{
    // With 3 pages in a row, page 5 lies in row 1, column 2, or in column 0 when the direction is
    // flipped.
    outCell->row = frameNo / fRowPages;
    outCell->column = Flip(static_cast<SInt16>(frameNo % fRowPages), fRowPages, fDirection);
}

TLongPoint CPageFrames::PageOffset(SInt32 inPage, Boolean inScaled) const
{
    TCell cell {};
    PageNoToCell(inPage, &cell);
    // Each step is a whole page with its margins plus one gutter: a page height of 800 and a
    // gutter of 10 put row 2 at 1620.
    return { (GetPageHeight(inScaled) + GetPageGutter()) * cell.row,
        (GetPageWidth(inScaled) + GetPageGutter()) * cell.column };
}

void CPageFrames::GetPageAbsTextBounds(SInt32 inPage, TLongRect* outRect, Boolean inScaled) const
{
    // The base class is named outright, because a virtual call would come back here through
    // GetAbsTextBounds. Its rectangle is then moved to the page's cell.
    CFrames::GetAbsTextBounds(inPage, outRect, inScaled);
    const TLongPoint offset = PageOffset(inPage, inScaled);
    outRect->Offset(offset.h, offset.v);
}

void CPageFrames::GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    GetPageAbsTextBounds(frameNo, outRect, inScaled);
}

void CPageFrames::GetAbsFrameBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    const TLongPoint& size = inScaled ? fScaledTextBoundsSize : fTextBoundsSize;
    // The size and place are those of the page, so all columns of one page answer the same
    // rectangle.
    const SInt32 page = PageOfFrame(frameNo);
    const TLongPoint offset = PageOffset(page, inScaled);
    *outRect = { offset.v, offset.h, offset.v + size.v, offset.h + size.h };
}

SInt32 CPageFrames::GetTotalHeight() const
{
    // A partly filled row takes full height: 5 pages in rows of 2 need 3 rows. The gutter after
    // the last row is counted too.
    const SInt32 rows = LongRoundUp(GetCountPages(), fRowPages);
    return rows * (GetPageHeight(true) + GetPageGutter());
}

SInt32 CPageFrames::GetTotalWidth() const
{
    // In a flipped row the first page sits at the far right, so even a single page needs the width
    // of the full row. Otherwise the width ends with the last page present.
    const SInt32 across = fDirection != 0 ? fRowPages : std::min<SInt32>(fRowPages, GetCountPages());
    return across * (GetPageWidth(true) + GetPageGutter());
}

SInt32 CPageFrames::NearestPage(const TLongPoint& inPoint) const
{
    // A point left of or above the first page answers the nearest page in its row or column, as one past the last
    // answers the last: the nearest page, not none.
    SInt32 column = 0;
    // A gutter belongs to the page before it: with a step of 210, a point at 205 still gives
    // column 0.
    if (fRowPages != 1)
        column = std::clamp<SInt32>(inPoint.h / (GetPageWidth(true) + GetPageGutter()), 0, fRowPages - 1);
    const SInt32 row = std::max<SInt32>(inPoint.v / (GetPageHeight(true) + GetPageGutter()), 0);
    // The column found is a place on the plane, so Flip turns it back into the page's order within
    // the row.
    const SInt32 page = fRowPages * row + Flip(static_cast<SInt16>(column), fRowPages, fDirection);
    // A row past the end, or an empty cell in the last row, answers the last page. Without pages
    // the result is -1.
    return std::min(page, GetCountPages() - 1);
}

SInt32 CPageFrames::PointToNearestFrame(const TLongPoint& inPoint) const
{
    return NearestPage(inPoint);
}

void CPageFrames::SectFrames(const Rect& inRect, CSectFrames* outSected) const
{
    TLongRect rect {};
    DrawToAbs(inRect, &rect);
    // In this direction the first frame of a row lies on the right, so the search starts from the
    // right edge.
    if (fDirection == -1)
        std::swap(rect.left, rect.right);
    const SInt32 first = PointToNearestFrame({ rect.top, rect.left });
    const SInt32 rowEnd = PointToNearestFrame({ rect.top, rect.right });
    const SInt32 last = PointToNearestFrame({ rect.bottom, rect.right });
    // The block is described by its first frame, the frames it spans in one row, its last frame
    // and the length of a full row. In rows of 3, a block from page 1 to page 5 that spans two
    // pages has first 1, across 2 and last 5. The virtual lookup makes these columns in the
    // columnar class.
    outSected->SetUniform(first, static_cast<SInt16>(rowEnd - first + 1), last, RowFrames());
}

void CColumnarFrames::IColumnarFrames()
{
    IPageFrames();
    fColumnsPerPage = 1;
    fColumnWidth = fColumnGutter = fScaledColumnWidth = fScaledColumnGutter = 0;
}

void CColumnarFrames::SetCoulmnsInfo(SInt16 columnsPerPage, SInt16 columnGutter, CDisplayChanges* ioChanges)
{
    SInt16 kind = 0;
    // Columns are measured by dividing by the count: a page of no columns is refused and changes nothing.
    if ((columnsPerPage != fColumnsPerPage || columnGutter != fColumnGutter) && columnsPerPage > 0) {
        fColumnsPerPage = columnsPerPage;
        fColumnGutter = columnGutter;
        CalcColumnWidth();
        CalcScaledVals();
        // A new count or gutter changes the width that lines are broken to, so all lines must be
        // broken again.
        kind = kChangeRebreakAllLines;
    }
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(kind);
}

void CColumnarFrames::GetCoulmnsInfo(SInt16* outColumnsPerPage, SInt16* outColumnGutter) const
{
    *outColumnsPerPage = fColumnsPerPage;
    *outColumnGutter = fColumnGutter;
}

// Takes a frame number and leaves in its place the position within the page: with 3 columns, frame
// 7 gives page 2 and position 1.
SInt32 CColumnarFrames::ColumnToPage(SInt32* ioColumnNo) const
{
    if (fColumnsPerPage <= 1) {
        const SInt32 page = *ioColumnNo;
        *ioColumnNo = 0;
        return page;
    }
    const SInt32 page = *ioColumnNo / fColumnsPerPage;
    *ioColumnNo %= fColumnsPerPage;
    return page;
}

SInt32 CColumnarFrames::PageOfFrame(SInt32 frameNo) const
{
    // ColumnToPage overwrites its argument, so it works on a copy.
    SInt32 column = frameNo;
    return ColumnToPage(&column);
}

void CColumnarFrames::CalcColumnWidth()
{
    // The gutters between the columns come off first: a width of 500 with 3 columns and gutters of
    // 10 leaves 480, or 160 for each. A remainder of the division stays unused at the edge.
    fColumnWidth = static_cast<SInt16>((fTextBoundsSize.h - fColumnGutter * (fColumnsPerPage - 1)) / fColumnsPerPage);
}

void CColumnarFrames::CalcScaledVals()
{
    // The gutter comes first because the width below needs it. The column width is divided out of
    // the scaled text width, not scaled from fColumnWidth, so rounding cannot make the columns
    // wider together than the page.
    fScaledColumnGutter = ScaleVal(fColumnGutter, fNumer.h, fDenom.h, false);
    fScaledColumnWidth =
        static_cast<SInt16>((fScaledTextBoundsSize.h - fScaledColumnGutter * (fColumnsPerPage - 1)) / fColumnsPerPage);
}

void CColumnarFrames::SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo)
{
    // The base class must store the new size first, since both calculations read it.
    CMonoSizeFrames::SetTextBoundsSize(inSize, ioChanges, frameNo);
    CalcColumnWidth();
    CalcScaledVals();
}

void CColumnarFrames::SetZoom(Point inNumer, Point inDenom)
{
    CMonoSizeFrames::SetZoom(inNumer, inDenom);
    CalcScaledVals();
}

void CColumnarFrames::GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 frameNo) const
{
    CMonoSizeFrames::GetTextBoundsSize(outSize, inScaled, frameNo);
    // To callers a frame is one column, so only the width is replaced; the height is that of the
    // page's text.
    outSize->h = inScaled ? fScaledColumnWidth : fColumnWidth;
}

SInt32 CColumnarFrames::GetCountPages() const
{
    const SInt32 frames = GetCountFrames();
    return fColumnsPerPage < 2 ? frames : LongRoundUp(frames, fColumnsPerPage);
}

void CColumnarFrames::GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const
{
    if (fColumnsPerPage <= 1) {
        GetPageAbsTextBounds(frameNo, outRect, inScaled);
        return;
    }
    SInt32 position = frameNo;
    const SInt32 page = ColumnToPage(&position);
    GetPageAbsTextBounds(page, outRect, inScaled);
    // Columns are mirrored within the page just as pages are within the row.
    position = Flip(static_cast<SInt16>(position), fColumnsPerPage, fDirection);
    const SInt32 width = inScaled ? fScaledColumnWidth : fColumnWidth;
    const SInt32 gutter = inScaled ? fScaledColumnGutter : fColumnGutter;
    if (position != 0)
        outRect->left += (width + gutter) * position;
    // The right edge is set for the first column too, so no column takes the width of the page.
    // With a width of 160 and a gutter of 10, position 2 begins 340 to the right and ends 160
    // further on.
    outRect->right = outRect->left + width;
}

void CColumnarFrames::InvalFramePart(SInt32 frameNo, UInt32 invalFlags, SInt32 invalMessage, RgnHandle inClip)
{
    if ((invalFlags & kFrameEditInvalBounds) == 0) {
        CFrames::InvalFramePart(frameNo, invalFlags, invalMessage, inClip);
        return;
    }
    SInt32 position = frameNo;
    ColumnToPage(&position);
    // Only the first column of a page passes the bounds request to the base class; the others
    // invalidate just their own text rectangle.
    if (position != 0) {
        Rect bounds {};
        GetTextBounds(frameNo, &bounds, true);
        InvalSectRect(&bounds, inClip);
        return;
    }
    CFrames::InvalFramePart(frameNo, invalFlags, invalMessage, inClip);
}

SInt32 CColumnarFrames::PointToNearestFrame(const TLongPoint& inPoint) const
{
    const SInt32 page = NearestPage(inPoint);
    if (fColumnsPerPage <= 1)
        return page;
    TLongRect text {};
    // Without pages the number is -1, and page 0 then stands in for the geometry; the result below
    // still comes out negative.
    GetPageAbsTextBounds(std::max<SInt32>(page, 0), &text, true);
    const SInt32 step = fScaledColumnWidth + fScaledColumnGutter;
    // Columns squeezed to nothing would give a step of zero or less, so the division is skipped. A
    // point left of the text falls to position 0, one beyond it to the last.
    const SInt32 position = step > 0 ? std::clamp<SInt32>((inPoint.h - text.left) / step, 0, fColumnsPerPage - 1) : 0;
    const SInt32 column = fColumnsPerPage * page + Flip(static_cast<SInt16>(position), fColumnsPerPage, fDirection);
    // The last page may have fewer columns than it has room for: with 7 frames in 3 columns, a
    // point in its third column gives 8 and is held to 6.
    return std::min(column, GetCountFrames() - 1);
}

void CColumnarFrames::SectPages(const Rect& inRect, CSectFrames* outSectedPages) const
{
    CSectFrames columns;
    SectFrames(inRect, &columns);
    const SInt32 firstColumn = columns.GetFirstFrame();
    const SInt32 firstPage = PageOfFrame(firstColumn);
    // GetNextFrame moves the cursor, so the walk uses a copy and leaves columns as it was.
    CSectFrames probe = columns;
    SInt32 across = 0;
    // The block's first row: the columns up to the row's end.
    for (SInt32 frame = probe.GetNextFrame(); frame >= 0 && frame < firstColumn + RowFrames();
         frame = probe.GetNextFrame())
        across = std::max(across, frame - firstColumn + 1);
    // Columns become pages by taking the page of the first and the last column in the row. With 2
    // columns per page, columns 1 and 2 touch pages 0 and 1, so two pages lie across. An empty
    // walk counts as one column.
    const SInt32 pagesAcross = PageOfFrame(firstColumn + std::max<SInt32>(across, 1) - 1) - firstPage + 1;
    outSectedPages->SetUniform(
        firstPage, static_cast<SInt16>(pagesAcross), PageOfFrame(columns.GetLastFrame()), fRowPages);
}

void CColumnarFrames::GetPageTextBounds(SInt32 pageNo, Rect* outRect) const
{
    TLongRect text {};
    GetPageAbsTextBounds(pageNo, &text, true);
    AbsToDraw(text, outRect);
}

void CColumnarFrames::GetPageFrameBounds(SInt32 pageNo, Rect* outRect) const
{
    TLongRect frame {};
    // The base method expects a frame number, so the page is passed as its first column, which
    // PageOfFrame turns back into the page.
    CPageFrames::GetAbsFrameBounds(pageNo * fColumnsPerPage, &frame, true);
    AbsToDraw(frame, outRect);
}
