// Pages and columns: equal pages laid out in rows with a gutter between them, pages cut into equal columns, and
// the frame formatter that breaks the lines into pages of one height.
#pragma once

#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Frames/MultiFrameFormatter.h"

/// Where a page lies: its row and its column in the row, already flipped for right-to-left frames.
struct TCell {
    SInt32 row;
    SInt16 column;
};

class CPageFormatter : public CMultiFrameFormatter {
public:
    void IPageFormatter();

    /// One height for every page.
    void SetFrameHeight(SInt32, SInt16 inHeight) override { fPageHeight = inHeight; }
    SInt16 GetFrameHeight(SInt32) const override { return fPageHeight; }
    /// Rebuilds the pages from the line heights; every page holds one line at least.
    OSErr Format() override;

private:
    SInt16 fPageHeight = 0;
};

class CPageFrames : public CMonoSizeFrames {
public:
    void IPageFrames();

    void GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const override;
    void GetAbsFrameBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const override;
    SInt32 GetTotalHeight() const override;
    SInt32 GetTotalWidth() const override;
    void SectFrames(const Rect& inRect, CSectFrames* outSected) const override;
    void CreateFrameFormatter() override;
    SInt32 PointToNearestFrame(const TLongPoint& inPoint) const override;
    virtual SInt32 GetCountPages() const { return GetCountFrames(); }
    virtual SInt16 GetPageGutter() const { return kPageGutter; }

    void SetCountRowPages(SInt16 inCount, CDisplayChanges* ioChanges);
    SInt32 GetPageWidth(Boolean inScaled) const;
    SInt32 GetPageHeight(Boolean inScaled) const;
    static SInt16 Flip(SInt16 indexInRow, SInt16 countInRow, char inDirection);
    void PageNoToCell(SInt32 frameNo, TCell* outCell) const;

    static constexpr SInt16 kPageGutter = 5;

protected:
    /// The page that holds a frame, and how many frames a whole row holds.
    virtual SInt32 PageOfFrame(SInt32 frameNo) const { return frameNo; }
    virtual SInt16 RowFrames() const { return fRowPages; }
    /// The page's place, from the absolute origin.
    TLongPoint PageOffset(SInt32 inPage, Boolean inScaled) const;
    /// The text bounds of a page as the pages lay them out.
    void GetPageAbsTextBounds(SInt32 inPage, TLongRect* outRect, Boolean inScaled) const;
    SInt32 NearestPage(const TLongPoint& inPoint) const;

    SInt16 fRowPages = 1;
};

class CColumnarFrames : public CPageFrames {
public:
    void IColumnarFrames();

    void SetZoom(Point inNumer, Point inDenom) override;
    void GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 frameNo) const override;
    void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo) override;
    void GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const override;
    void InvalFramePart(SInt32 frameNo, UInt32 invalFlags, SInt32 invalMessage, RgnHandle inClip) override;
    SInt16 GetLineFormatWidth(SInt32) const override { return fColumnWidth; }
    SInt16 GetLineMaxWidth(SInt32) const override { return fScaledColumnWidth; }
    SInt32 PointToNearestFrame(const TLongPoint& inPoint) const override;
    SInt32 GetCountPages() const override;

    void SetCoulmnsInfo(SInt16 columnsPerPage, SInt16 columnGutter, CDisplayChanges* ioChanges);
    void GetCoulmnsInfo(SInt16* outColumnsPerPage, SInt16* outColumnGutter) const;
    /// The page of a column; the column becomes its place on the page.
    SInt32 ColumnToPage(SInt32* ioColumnNo) const;
    void CalcColumnWidth();
    void CalcScaledVals();
    void SectPages(const Rect& inRect, CSectFrames* outSectedPages) const;
    void GetPageTextBounds(SInt32 pageNo, Rect* outRect) const;
    void GetPageFrameBounds(SInt32 pageNo, Rect* outRect) const;

protected:
    SInt32 PageOfFrame(SInt32 frameNo) const override;
    SInt16 RowFrames() const override { return static_cast<SInt16>(fRowPages * fColumnsPerPage); }

private:
    SInt16 fColumnsPerPage = 1;
    SInt16 fColumnWidth = 0;
    SInt16 fColumnGutter = 0;
    SInt16 fScaledColumnWidth = 0;
    SInt16 fScaledColumnGutter = 0;
};
