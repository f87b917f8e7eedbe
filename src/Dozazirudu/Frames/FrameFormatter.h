// Line heights and frame formatters: the heights and ascents of every line, kept in runs of equal lines, the
// mapping of lines onto frames, and the process-wide record of what an edit did to each frame.
#pragma once

#include "Dozazirudu/Storage/Ranges.h"
#include "Dozazirudu/Storage/RunsRanges.h"

#include <array>
#include <span>
#include <vector>

/// What a frame formatter asks of the line formatter while it moves lines between frames: the lines to break
/// again, and whether it may reflow at all.
class CFormatReflowLines {
public:
    CFormatReflowLines() { Reset(); }

    void Reset()
    {
        fFirstLine = fLastLine = -1;
        fAllowReflow = true;
        fReflowType = 0;
    }
    bool GetFirst(SInt32* outLine) const
    {
        *outLine = fFirstLine;
        return fFirstLine >= 0;
    }
    bool GetLast(SInt32* outLine) const
    {
        *outLine = fLastLine;
        return fLastLine >= 0;
    }
    void SetFirst(SInt32 inLine)
    {
        if (fFirstLine < 0 || inLine < fFirstLine)
            fFirstLine = inLine;
    }
    void SetLast(SInt32 inLine)
    {
        if (inLine > fLastLine)
            fLastLine = inLine;
    }
    void SetReflowFlag(Boolean inAllow) { fAllowReflow = inAllow; }
    Boolean GetReflowFlag() const { return fAllowReflow; }
    void SetReflowType(char inType) { fReflowType = inType; }
    char GetReflowType() const { return fReflowType; }

private:
    SInt32 fFirstLine;
    SInt32 fLastLine;
    Boolean fAllowReflow;
    char fReflowType;
};

/// A run of consecutive lines of one height and ascent.
struct TLineHeightGroup {
    SInt32 groupCountLines;
    SInt16 lineHeight;
    SInt16 lineAscent;
    SInt16 scaledHeight;
    SInt16 scaledAscent;
};

class CLinesHeights : public CArray {
public:
    void ILinesHeights();

    virtual void FreeData();
    virtual OSErr InsertLine(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow);
    virtual OSErr SetLineHeightInfo(const TLineHeightInfo& inInfo, SInt32 lineNo, CFormatReflowLines* ioReflow);
    virtual void RemoveLines(SInt32 countLines, SInt32 lineNo, CFormatReflowLines* ioReflow);
    virtual void SetVScale(SInt16 inNumer, SInt16 inDenom);
    SInt32 RemoveElements(SInt32 removeIndex, SInt32 countToRemove) override;

    SInt32 CountLines() const { return fLastLineIndex + 1; }
    /// Sets up the other table as a copy of these heights: memFullErr when memory is too short for it.
    OSErr CopyHeightsTo(CLinesHeights& outCopy) const;
    /// Trades every height with the other table, asking for no memory.
    void SwapHeights(CLinesHeights& ioOther);
    void GetLineHeightInfo(SInt32 lineNo, TLineHeightInfo* outInfo, Boolean inScaled) const;
    SInt32 GetLinesHeight(SInt32 firstLine, SInt32 lastLine, Boolean inScaled) const;
    SInt32 GetTotalLinesHeight(Boolean inScaled) const;
    /// The group that holds a line; the line becomes its index inside the group.
    TLineHeightGroup* LineToHeightGroup(SInt32* ioLineNo, SInt32* outGroupNo) const;
    /// How many lines of a group, from an index, a height reaches; the height drops by theirs.
    SInt32 HeightToCountLines(
        const TLineHeightGroup& inGroup, SInt32 groupLineNo, Boolean inScaled, SInt32* ioHeight) const;
    /// The line at a vertical offset from the top of a line; the offset becomes that of the line's top.
    SInt32 PixelToLine(
        SInt32* ioVPix, SInt32 lineNo, Boolean inScaled, TLineHeightGroup** outGroup, SInt32* outGroupLineIndex) const;
    void CalcScaledHeightInfo(TLineHeightGroup* ioGroup) const;
    bool EqualGroup(SInt32 groupIndex, const TLineHeightGroup& inGroup) const;
    bool EqualGroup(SInt32 group1Index, SInt32 group2Index) const;
    bool Concat(SInt32 group1Index, SInt32 group2Index, const TLineHeightGroup* inGroup);

    TLineHeightGroup* GroupAt(SInt32 inIndex) const { return static_cast<TLineHeightGroup*>(GetElementPtr(inIndex)); }
    SInt32 CountGroups() const { return CountElements(); }

protected:
    SInt32 GroupHeight(const TLineHeightGroup& inGroup, Boolean inScaled) const
    {
        return inScaled ? inGroup.scaledHeight : inGroup.lineHeight;
    }
    /// Any change of the groups moves the lines under the lookup cursor.
    void ForgetCursor() const { fCursorGroup = -1; }
    OSErr InsertGroups(SInt32 inIndex, std::span<const TLineHeightGroup> inGroups);

    SInt16 fNumer = 1;
    SInt16 fDenom = 1;
    SInt32 fTotalHeight = 0;
    SInt32 fLastLineIndex = -1;

private:
    // Queries come in runs over neighbouring lines: the last group found and the line it starts at are kept, so
    // that the next lookup walks from there.
    mutable SInt32 fCursorGroup = -1;
    mutable SInt32 fCursorFirstLine = 0;
};

/// The flags of a frame's record during an edit.
enum : UInt32 {
    kFrameEditInvalBounds = 0x0001,
    kFrameEditErase = 0x0004,
    kFrameEditRedrawText = 0x0100,
    kFrameEditRemovedFrames = 0x01FE,
    kFrameEditNoBookkeeping = 0x0101,
};

struct T1FrameEditInfo {
    SInt32 frameNo;
    UInt32 flags;
    SInt32 invalMessage;
    SInt32 heightModif;
    SInt16 overflowIn;
    SInt16 overflowOut;
};

/// What happened to each frame during one edit, shared by every engine. Frames are caught in increasing order.
class CFrameEditInfo {
public:
    void BeginEdit();
    /// The frame's record, cleared; null when no room can be had for it, which an edit never waits for: the records
    /// past the first ones kept grow with the frames caught.
    T1FrameEditInfo* CatchFrame(SInt32 frameNo);
    /// True when the frame's record has none of the mask bits; the record is given either way.
    bool GetEditInfoPtr(SInt32 frameNo, T1FrameEditInfo** outInfo, UInt32 inMask) const;
    void SetEditFlag(UInt32 inFlag, SInt32 startFrame, SInt16 inCount);
    /// The next record, or null at the end, which starts the iteration again.
    T1FrameEditInfo* GetNext();
    SInt16 GetCount() const { return static_cast<SInt16>(fCount); }
    void EndEdit() { fCount = 0; }

    /// The records that need no room of their own: most edits catch no more frames.
    static constexpr SInt32 kKeptRecords = 50;

private:
    T1FrameEditInfo& RecordAt(SInt32 inIndex) const;

    SInt32 fCount = 0;
    mutable std::array<T1FrameEditInfo, kKeptRecords> fEditInfo {};
    mutable std::vector<T1FrameEditInfo> fMoreEditInfo;
    SInt32 fFirstFrame = 0;
    SInt32 fLastFrame = 0;
    SInt32 fIterateIndex = 0;
};

/// The one record of the process, made when the text engine is initialised.
extern CFrameEditInfo* gFrameEditInfo;

class CFrameFormatter : public CLinesHeights {
public:
    void IFrameFormatter() { ILinesHeights(); }

    virtual void ReplaceCharRange(SInt32, SInt32, SInt32, Boolean) { }
    virtual void SetFrameHeight(SInt32 frameNo, SInt16 inHeight) = 0;
    virtual SInt16 GetFrameHeight(SInt32 frameNo) const = 0;
    virtual SInt32 GetFrameTextHeight(SInt32 frameNo, Boolean inScaled) const = 0;
    virtual OSErr ForceOverflow(SInt32 lineNo) = 0;
    virtual OSErr Format() { return noErr; }
    virtual SInt32 GetCountFrames() const = 0;
    virtual bool GetFrameLineRange(SInt32 frameNo, TCharOffsetPair* outLines) const = 0;
    /// The frame that holds a line; the offset carries the line number.
    virtual SInt32 LineToFrame(TCharOffset inLine) const = 0;
    virtual void BeginEdit();
    /// Whether the frame is caught: false when no room could be had for its record.
    virtual bool CatchFrame(SInt32 frameNo);
    virtual T1FrameEditInfo* GetNextFrameEditInfo();
    virtual void EndEdit();

    void SetLineEnds(const CRanges* inLineEnds) { fLineEnds = inLineEnds; }
    SInt32 CharToFrame(TCharOffset charOffset) const;
    bool GetFrameCharRange(SInt32 frameNo, TCharOffsetPair* outChars) const;
    bool TestFrameOverflow(SInt32 lineNo, SInt16 newHeight) const;

protected:
    const CRanges* fLineEnds = nullptr;
};

class CMonoFrameFormatter : public CFrameFormatter {
public:
    void IMonoFrameFormatter() { IFrameFormatter(); }

    void SetFrameHeight(SInt32, SInt16) override { }
    SInt16 GetFrameHeight(SInt32) const override { return kMaxFrameHeight; }
    SInt32 GetFrameTextHeight(SInt32, Boolean inScaled) const override { return GetTotalLinesHeight(inScaled); }
    OSErr ForceOverflow(SInt32) override { return noErr; }
    SInt32 GetCountFrames() const override { return 1; }
    bool GetFrameLineRange(SInt32 frameNo, TCharOffsetPair* outLines) const override;
    SInt32 LineToFrame(TCharOffset) const override { return 0; }
    bool CatchFrame(SInt32 frameNo) override;
    T1FrameEditInfo* GetNextFrameEditInfo() override;

    static constexpr SInt16 kMaxFrameHeight = 32767;
};
