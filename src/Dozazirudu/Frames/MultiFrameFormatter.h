// CMultiFrameFormatter, the frame formatter of text that flows through several frames: which lines each frame
// holds, kept current on every line change, and the reflow that moves lines between frames as heights change.
#pragma once

#include "Dozazirudu/Frames/FrameFormatter.h"

/// One frame's lines: up to one before the end, and their unscaled height. The height is wider than a frame's, since
/// the last linked frame keeps every line that does not fit, however tall.
struct TFrameLines {
    SInt32 lastLine;
    SInt32 linesHeight;
};

class CMultiFrameFormatter : public CFrameFormatter {
public:
    void IMultiFrameFormatter();

    void Free() override;
    void FreeData() override;
    OSErr InsertLine(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow) override;
    OSErr SetLineHeightInfo(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow) override;
    void RemoveLines(SInt32 countLines, SInt32 lineNo, CFormatReflowLines* ioReflow) override;
    SInt32 GetFrameTextHeight(SInt32 frameNo, Boolean inScaled) const override;
    OSErr ForceOverflow(SInt32 lineNo) override;
    SInt32 GetCountFrames() const override { return GetCountFilledFrames(); }
    /// The frames that hold lines, the entries of the table. The work of this class counts these: a subclass may
    /// count more frames, of which those after the filled ones wait for lines.
    SInt32 GetCountFilledFrames() const { return fFramesLines != nullptr ? fFramesLines->CountElements() : 0; }
    bool GetFrameLineRange(SInt32 frameNo, TCharOffsetPair* outLines) const override;
    SInt32 LineToFrame(TCharOffset inLine) const override;

    virtual void Compact();
    virtual bool VariableSizeFrames() const { return false; }
    /// Whether the frame's lines no longer match its height: the pixels that must leave (negative: that it can
    /// take back), the first line that does not fit whole, and the lines that move.
    virtual bool MeasureFrame(SInt32 frameNo, SInt32* outPixReflow, SInt32* outNewFrameEnd, TCharOffsetPair* outLines);
    virtual bool BreakFrame(
        SInt32 frameNo, SInt32* outPixReflow, TCharOffsetPair* outLines, CFormatReflowLines* ioReflow);
    virtual OSErr AppendFrame(SInt32 framePix, SInt32 lastLine);

    OSErr CheckReflow(SInt32 frameNo, CFormatReflowLines* ioReflow, Boolean checkFrameBefore, SInt32 pixReflow,
        const TCharOffsetPair* linesReflow);
    SInt32 RemoveFormattedFrames(SInt32 frameNo, SInt32* ioPixToRemove, TCharOffsetPair* ioLinesToRemove);
    void RemoveFrames(SInt32 count, SInt32 frameNo);
    void RemoveFrameLines(SInt32 frameNo, SInt32 firstLine, SInt32 lastLine);

    TFrameLines* FrameAt(SInt32 inFrame) const
    {
        return static_cast<TFrameLines*>(fFramesLines->GetElementPtr(inFrame));
    }

protected:
    bool IsUnzoomed() const { return fNumer == fDenom; }
    /// The scaled height of lines whose unscaled height is known.
    SInt32 ScaledHeight(const TCharOffsetPair& inLines, SInt32 inUnscaled) const;
    /// Adds scaled pixels to a field of the frame's record in the open edit, when it has one that counts.
    void AddToEditRecord(SInt32 frameNo, SInt32 T1FrameEditInfo::*inField, SInt32 inPixels) const;
    void AddToEditRecord(SInt32 frameNo, SInt16 T1FrameEditInfo::*inField, SInt32 inPixels) const;

    CRanges* fFramesLines = nullptr;
    Boolean fCheckReflow = false;
};
