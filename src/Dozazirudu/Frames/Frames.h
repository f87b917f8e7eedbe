// Frame geometry: the frames that the lines are laid out in, their sizes, margins, zoom and scroll, and the two
// coordinate spaces (absolute, 32-bit; draw, the port's 16-bit) in which the rest of the engine works.
#pragma once

#include "Dozazirudu/Frames/FrameFormatter.h"

/// What a geometry or layout change asks the engine to redo.
enum : SInt16 {
    kChangeRebreakAllLines = 1,
    kChangeRemapLinesToFrames = 2,
    kChangeRebreakLineRange = 4,
    kChangeInvalidateDisplay = 8,
    kChangeCheckScroll = 16,
};

class CDisplayChanges {
public:
    void SetChangesKind(SInt16 inKind) { fKind = static_cast<SInt16>(fKind | inKind); }
    SInt16 GetChangesKind() const { return fKind; }
    /// Widens the range of lines to break again.
    void SetFormatRange(const TCharOffsetPair& inRange);
    void GetFormatRange(TCharOffsetPair* outRange) const { *outRange = fFormatRange; }

private:
    SInt16 fKind = 0;
    TCharOffsetPair fFormatRange { 0x7FFFFFFF, 0 };
};

constexpr size_t kMaxSectedFrames = 64;

struct TUniformSectFrames {
    SInt32 fFirstFrame;
    SInt16 fCountAcross;
    SInt32 fLastFrame;
    SInt16 fRowFrames;
    SInt16 fCurrentAcross;
};

struct TMultiformFrames {
    SInt16 fCountSected;
    SInt32 fSectedFrames[kMaxSectedFrames];
};

/// The frames that a rectangle touches: a block of frames in rows, or a list, with a cursor.
class CSectFrames {
public:
    void SetUniform(SInt32 firstFrame, SInt16 countAcross, SInt32 lastFrame, SInt16 rowFrames);
    /// Holds at most 64 frames; a further one is dropped.
    void AppendMultiform(SInt32 frameNo);
    bool IsEmpty() const { return fCurrentFrame == kEmpty; }
    bool IsUniform() const { return fMultiformFrames.fCountSected < 0; }
    SInt32 GetFirstFrame() const;
    SInt32 GetLastFrame() const;
    /// The next frame, or -1.
    SInt32 GetNextFrame();

private:
    static constexpr SInt32 kEmpty = -2;

    TUniformSectFrames fUniformFrames {};
    TMultiformFrames fMultiformFrames {};
    SInt32 fCurrentFrame = kEmpty;
};

/// A run of equal-height lines inside a rectangle.
struct TSectLines {
    SInt32 firstLine;
    Rect firstLineRect;
    SInt16 countLines;
    SInt16 lineAscent;
};

/// Where LineToPoint puts a line that no frame holds.
constexpr SInt32 kNoLinePosition = -32000;

class CFrames : public DozaziruduBaseObject {
public:
    virtual ~CFrames() = default;

    void IFrames();

    virtual void Free();
    virtual void FreeData();
    virtual void SetZoom(Point inNumer, Point inDenom);
    virtual void GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 frameNo) const = 0;
    virtual void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo) = 0;
    virtual void GetAbsTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const;
    virtual void SetFramesMargins(const Rect& inMargins, CDisplayChanges* ioChanges);
    virtual void GetFramesMargins(Rect* outMargins, Boolean inScaled) const;
    virtual SInt32 GetTotalHeight() const = 0;
    virtual SInt32 GetTotalWidth() const = 0;
    virtual void InvalFramePart(SInt32 frameNo, UInt32 invalFlags, SInt32 invalMessage, RgnHandle inClip);
    virtual SInt16 GetLineFormatWidth(SInt32 lineNo) const = 0;
    virtual SInt16 GetLineMaxWidth(SInt32 lineNo) const = 0;
    virtual void SectFrames(const Rect& inRect, CSectFrames* outSected) const = 0;
    virtual void Draw(SInt32 /*frameNo*/) const { }
    virtual void CreateFrameFormatter() = 0;
    virtual SInt32 PointToNearestFrame(const TLongPoint& inPoint) const = 0;
    /// The frame's placed rectangle; the single frame lies at the origin.
    virtual void GetAbsFrameBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const;

    CFrameFormatter* GetFrameFormatter() const { return fFrameFormatter; }
    SInt32 GetCountFrames() const { return fFrameFormatter->GetCountFrames(); }
    void GetZoom(Point* outNumer, Point* outDenom) const;
    void SetDirection(char inDirection) { fDirection = inDirection; }
    char GetDirection() const { return fDirection; }
    void GetTextBounds(SInt32 frameNo, Rect* outRect, Boolean inScaled) const;
    /// As GetTextBounds, in 32 bits: a text scrolled further than 16 bits reach keeps its place.
    void GetLongTextBounds(SInt32 frameNo, TLongRect* outRect, Boolean inScaled) const;
    void GetFrameBounds(SInt32 frameNo, Rect* outRect, Boolean inScaled) const;
    void GetDestinationBounds(TLongRect* outRect) const;

    SInt16 HAbsToDraw(SInt32 inH) const { return ClipToInt(LongHAbsToDraw(inH)); }
    SInt16 VAbsToDraw(SInt32 inV) const { return ClipToInt(LongVAbsToDraw(inV)); }
    SInt32 HDrawToAbs(SInt32 inH) const { return inH + HScroll() + fDrawOrigin.h - fFramesOrigin.h; }
    SInt32 VDrawToAbs(SInt32 inV) const { return inV + VScroll() + fDrawOrigin.v - fFramesOrigin.v; }
    void AbsToDraw(const TLongRect& inRect, Rect* outRect) const;
    void DrawToAbs(const Rect& inRect, TLongRect* outRect) const;
    Point AbsToDraw(const TLongPoint& inPoint) const { return { VAbsToDraw(inPoint.v), HAbsToDraw(inPoint.h) }; }
    TLongPoint LongAbsToDraw(const TLongPoint& inPoint) const
    {
        return { LongVAbsToDraw(inPoint.v), LongHAbsToDraw(inPoint.h) };
    }
    void DrawToAbs(Point inPoint, TLongPoint* outPoint) const
    {
        *outPoint = { VDrawToAbs(inPoint.v), HDrawToAbs(inPoint.h) };
    }

    /// The content moved right or down by the pixels given.
    void FramesScrolled(SInt32 hPix, SInt32 vPix)
    {
        fHScrolledPix -= hPix;
        fVScrolledPix -= vPix;
    }
    SInt32 GetVScrolledPix() const { return fVScrolledPix; }
    SInt32 GetHScrolledPix() const { return fHScrolledPix; }
    void SetDrawOrigin(SInt32 inH, SInt32 inV) { fDrawOrigin = { inV, inH }; }
    void GetDrawOrigin(SInt32* outH, SInt32* outV) const;
    void SetFramesOrigin(SInt32 inH, SInt32 inV) { fFramesOrigin = { inV, inH }; }
    void GetFramesOrigin(SInt32* outH, SInt32* outV) const;

    /// The scaled absolute top-left of a line; (-32000, -32000) when no frame holds it.
    void LineToPoint(SInt32 lineNo, TLongPoint* outPoint) const;
    /// The line's rectangle across its frame's text; false when no frame holds it.
    bool LineToPoint(SInt32 lineNo, TLongRect* outRect) const;
    Point LineToPoint(SInt32 lineNo) const;
    TLongPoint LineToLongPoint(SInt32 lineNo) const;
    SInt32 PointToFrame(const TLongPoint& inPoint, Boolean* outOutside) const;
    SInt32 PointToFrame(Point inPoint, Boolean* outOutside) const;
    /// The line under a point, or -1.
    SInt32 LongPointToLine(TLongPoint inPoint, Boolean* outOutsideFrame, Boolean* outOutsideLine) const;
    SInt32 PointToLine(Point inPoint, Boolean* outOutsideFrame, Boolean* outOutsideLine) const;
    /// The runs of equal lines of a frame inside a draw-space rectangle, which is narrowed to the frame's text.
    bool SectLines(Rect* ioRect, SInt32 frameNo, SInt16* outCountLines, CArray* outSectedLines) const;
    Boolean DoesFrameNeedErase(SInt32 /*frameNo*/) const { return fFrameNeedsErase; }
    void RecalcScaledMargins();

protected:
    SInt32 HScroll() const;
    SInt32 VScroll() const;
    SInt32 LongHAbsToDraw(SInt32 inH) const { return inH - HScroll() - fDrawOrigin.h + fFramesOrigin.h; }
    SInt32 LongVAbsToDraw(SInt32 inV) const { return inV - VScroll() - fDrawOrigin.v + fFramesOrigin.v; }

    CFrameFormatter* fFrameFormatter = nullptr;
    Point fNumer { 1, 1 };
    Point fDenom { 1, 1 };
    SInt8 fDirection = 0;
    SInt32 fVScrolledPix = 0;
    SInt32 fHScrolledPix = 0;
    TLongPoint fDrawOrigin { 0, 0 };
    TLongPoint fFramesOrigin { 0, 0 };
    Boolean fFrameNeedsErase = false;
    Rect fMargins {};
    Rect fScaledMargins {};
};

/// The frame kinds whose frames all have one size.
class CMonoSizeFrames : public CFrames {
public:
    void IMonoSizeFrames();
    void RecalcScaledSize();

    void SetZoom(Point inNumer, Point inDenom) override;
    void GetTextBoundsSize(TLongPoint* outSize, Boolean inScaled, SInt32 frameNo) const override;
    void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo) override;
    SInt16 GetLineFormatWidth(SInt32) const override { return static_cast<SInt16>(fTextBoundsSize.h); }
    SInt16 GetLineMaxWidth(SInt32) const override { return static_cast<SInt16>(fScaledTextBoundsSize.h); }

protected:
    TLongPoint fTextBoundsSize { 0, 0 };
    TLongPoint fScaledTextBoundsSize { 0, 0 };
};

/// Exactly one frame, frame 0.
class CMonoFrame : public CMonoSizeFrames {
public:
    void IMonoFrame() { IMonoSizeFrames(); }

    void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo) override;
    SInt32 GetTotalHeight() const override;
    SInt32 GetTotalWidth() const override;
    void SectFrames(const Rect& inRect, CSectFrames* outSected) const override;
    void CreateFrameFormatter() override;
    SInt32 PointToNearestFrame(const TLongPoint&) const override { return 0; }

    /// The height that stands for an unlimited frame.
    static constexpr SInt32 kUnlimitedHeight = 0x40000000;
};
