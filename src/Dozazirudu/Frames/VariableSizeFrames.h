// Linked frames: frames of their own sizes placed anywhere in the absolute space, the text flowing from each into
// the next in frame order; lines that move into a frame of another width are broken again. The last frame keeps
// whatever does not fit.
#pragma once

#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Frames/MultiFrameFormatter.h"

/// A frame's absolute position.
struct TLinkedFrameInfo {
    SInt32 top;
    SInt32 left;
};

/// A frame's unscaled size.
struct TFrameFormatInfo {
    // Sixteen bits a side; CVariableSizeFrames clips larger values before they get here.
    SInt16 frameHeight;
    SInt16 frameWidth;
};

/// In every result of lines to break again, a first line of -1 means none.
constexpr SInt32 kNoLinesToFormat = -1;

// Distributes the lines over frames of individual sizes. It keeps two counts apart: the defined
// frames, one size record each in fFrames, and the filled frames, whose line records the base
// class holds. Filled frames come first in frame order, and defined ones after them wait empty for
// text.
class CVariableSizeFrameFormatter : public CMultiFrameFormatter {
public:
    void IVariableSizeFrameFormatter();

    void Free() override;
    void FreeData() override;
    void SetFrameHeight(SInt32 frameNo, SInt16 inHeight) override;
    SInt16 GetFrameHeight(SInt32 frameNo) const override;
    // Counts the defined frames, not those the text has reached; GetCountFilledFrames gives the
    // latter.
    SInt32 GetCountFrames() const override { return fFrames != nullptr ? fFrames->CountElements() : 0; }
    bool GetFrameLineRange(SInt32 frameNo, TCharOffsetPair* outLines) const override;
    bool VariableSizeFrames() const override { return true; }
    bool BreakFrame(
        SInt32 frameNo, SInt32* outPixReflow, TCharOffsetPair* outLines, CFormatReflowLines* ioReflow) override;
    OSErr AppendFrame(SInt32 framePix, SInt32 lastLine) override;

    SInt16 GetFrameWidth(SInt32 frameNo) const;
    OSErr AddFrame(SInt32 frameNo, SInt16 inWidth, SInt16 inHeight, TCharOffsetPair* outLinesToFormat);
    void DeleteFrame(SInt32 frameNo, TCharOffsetPair* outLinesToFormat);
    void DeleteAllFrames();
    void SetFrameSize(SInt32 frameNo, SInt16 inWidth, SInt16 inHeight, TCharOffsetPair* outLinesToFormat);
    void FrameChangedSize(SInt32 frameNo, TCharOffsetPair* outLinesToFormat);

private:
    // Does no checking: fFrames must exist and frameNo must lie within the count, which callers
    // test first.
    TFrameFormatInfo* SizeAt(SInt32 frameNo) const
    {
        return static_cast<TFrameFormatInfo*>(fFrames->GetElementPtr(frameNo));
    }
    void AllLinesFrom(SInt32 firstLine, TCharOffsetPair* outLines) const;

    // Owned here: created in IVariableSizeFrameFormatter and deleted in Free.
    CArray* fFrames = nullptr;
};

// Places the linked frames and passes their sizes on to the formatter. Methods that add, delete or
// resize a frame update both tables, turn the formatter's stale lines into a CDisplayChanges and
// recompute the totals. Go through this class rather than the formatter, or positions and sizes
// fall out of step.
class CVariableSizeFrames : public CFrames {
public:
    void IVariableSizeFrames();

    void Free() override;
    void FreeData() override;
    void GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 frameNo) const override;
    void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo) override;
    void GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const override;
    // A frame's outer bounds are its text bounds here, with no margin added.
    void GetAbsFrameBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const override
    {
        GetAbsTextBounds(frameNo, outRect, inScaled);
    }
    void SetFramesMargins(const Rect& inMargins, CDisplayChanges* ioChanges) override;
    SInt32 GetTotalHeight() const override { return fTotalHeight; }
    SInt32 GetTotalWidth() const override { return fTotalWidth; }
    SInt16 GetLineFormatWidth(SInt32 lineNo) const override;
    SInt16 GetLineMaxWidth(SInt32 lineNo) const override;
    void SectFrames(const Rect& inRect, CSectFrames* outSected) const override;
    void CreateFrameFormatter() override;
    SInt32 PointToNearestFrame(const TLongPoint& inPoint) const override;

    void SetAbsTextBounds(SInt32 frameNo, const TLongRect& inRect, CDisplayChanges* ioChanges);
    void CalcTotalDimensions();
    bool IsLastFrameOverflow() const;
    OSErr AddFrame(SInt32 frameNo, const TLongRect& inRect, CDisplayChanges* ioChanges);
    void DeleteFrame(SInt32 frameNo, CDisplayChanges* ioChanges);
    void DeleteAllFrames();
    SInt32 CountDefinedFrames() const { return fFrames != nullptr ? fFrames->CountElements() : 0; }
    CVariableSizeFrameFormatter* GetVSFrameFormatter() const { return fVSFrameFormatter; }

private:
    // Like SizeAt, relies on the caller for a valid frame number and an existing table.
    const TLinkedFrameInfo& PositionAt(SInt32 frameNo) const
    {
        return *static_cast<const TLinkedFrameInfo*>(fFrames->GetElementPtr(frameNo));
    }
    static void ReportLines(const TCharOffsetPair& inLines, CDisplayChanges* ioChanges);

    // The same object as fFrameFormatter, under its own type; valid after CreateFrameFormatter and
    // null again after Free.
    CVariableSizeFrameFormatter* fVSFrameFormatter = nullptr;
    // Positions by frame number, parallel to the formatter's size table.
    CArray* fFrames = nullptr;
    // Scaled extents cached by CalcTotalDimensions.
    SInt32 fTotalWidth = 0;
    SInt32 fTotalHeight = 0;
};
