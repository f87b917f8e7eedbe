// CUnicodeTextRun, the style run of the Unicode engine: the classic text run's attributes kept in step with a
// layout-service style that carries them and everything the layout service adds (any attribute by tag, font
// features and variations); its stream record and its style saved while a hyperlink is applied.
#pragma once

#include "Dozazirudu/Attributes/SkTextRun.h"

#include <Platform/Runa.h>
#include <Plexa/UnicodeTextObjects.h>

class CUnicodeDozazirudu;
struct RunaRunInfo;

/// The system script's preferred font and size, from the script font map that the engine was started with; the
/// script services' own preference stands in before that.
SInt16 SystemScriptFont();
SInt16 SystemScriptFontSize();

/// Draws a stretch of the engine's text as its paragraph layout sets it, starting at x (16.16) on the baseline y of
/// legacy drawing. Text runs draw their characters so, and an embedded object its placeholder in the layout.
void DrawLayoutStretch(CUnicodeDozazirudu& inOwner, SInt32 inOffset, SInt32 inLength, Fixed inX, SInt32 inBaseline);

/// How far from the line's left end a piece begins in the layout's own measure. A left-to-right line: 0 where the
/// layout sets each piece as a line of its own, the width of the text before it where the layout sets the whole line
/// at once. A right-to-left line is set whole from its right end, so there a piece begins where the piece after it
/// ends, and the last piece at the line's left end. The pieces are drawn each from its own start, left to right, so a
/// position that the layout gives is made relative to its piece by taking this off. 0 for one past the last piece,
/// for a line of one piece and for a layout that cannot say; 0 for the first piece of a left-to-right line.
Fixed PieceStartInLayout(
    RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, SInt32 inIndex, char inDirection);

/// Whether a position of the layout lies beyond the piece in the line where the piece is drawn. Right to left, the
/// layout sets the pieces after a piece to its left, so a point right of the piece belongs to one drawn after it. A
/// left-to-right line never says so: the offset that the layout finds there tells.
bool LiesBeyondPiece(RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, SInt32 inIndex,
    char inDirection, Fixed inPosition);

/// The attributes of the Unicode run besides the classic ones.
enum : UInt32 {
    kAttrRunaStyle = 'astl',
    kAttrRunaAttribute = 'atsa',
};

/// The tags of the style record in the engine's stream: written as the first, all four read.
enum : OSType {
    kUnicodeStyleRecordTag = 'UCga',
    kUnicodeStyleRecordOldTag = 'UCtr',
    kUnicodeStyleRecordStaTag = 'USta',
    kUnicodeStyleRecordDrTag = 'USdr',
};

class CUnicodeTextRun : public CSkTextRun {
public:
    void IUnicodeTextRun(CDozazirudu* inOwner);

    void FreeData() override;
    /// A run of this class without an owner, until an engine adopts it.
    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return kUnicodeTextRunClassID; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    /// A duplicate never shares its style object with the source; it keeps a copy of the source's style from before
    /// its link.
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous) override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    OSStatus CloneAttribute(UInt32 inTag, void* outBuffer) const override;
    /// A style that could not be copied or changed for lack of memory.
    /// Pushes the run's style back onto the layouts of the span.
    void RestoreLookOver(SInt32 inStart, SInt32 inLength) override;
    bool IsUnicodeTextRun() const override { return true; }
    bool Is2Bytes() const override { return true; }
    SInt16 GetRunScript() const override { return fScript; }
    OSStatus WritePreLinkStyle(CStream* ioStream) override;
    OSStatus ReadPreLinkStyle(CStream* ioStream) override;
    OSType GetPublicType() const override { return 'utxt'; }
    void ClearWidthCache() override { fCachedWidth = 0; }
    OSStatus RestorePreLinkRunStyleSettings() override;
    OSStatus SavePreLinkStyleSettings() override;
    bool NeedToSavePreLinkStyle() override { return fPreLinkRunaStyle == nullptr; }
    void TakeBackPreLinkStyle(const void* inValue) override;
    void FilterRunAttributes() override;

    // The line protocol, over the paragraph layouts of the owner engine.
    Fixed MeasureWidth(const LineRunDisplayInfo& inInfo) override;
    void Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent) override;
    Fixed CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt16 inOffset, void* ioCaretInfo) override;
    void PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange) override;
    SInt16 BreakLine(const UniChar* inChars, SInt32 inLength, SInt32 inOffset, Fixed* ioWidth, Boolean inForceBreak,
        SInt32* outBreakLength) override;
    Fixed FullJustifPortion(const LineRunDisplayInfo& inInfo) override;
    void GetHeightInfo(const TCharOffsetRange& inRange, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading,
        UInt32* outFlags) override;
    void CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading) override;
    void SetSoftLineBreaks(SInt32 inLineStart, SInt32 inRunStart, SInt32 inUnused) override;
    void SetLineWidth(SInt32 inStart, SInt32 inLength, SInt32 inLineWidth) override;
    void ClearSoftBreaks(SInt32 inRunStart, SInt32 inOffset, SInt32 inLength);
    /// The underline of inline input under the run's part of the line.
    void DrawInlineHighlight(const LineRunDisplayInfo& inInfo, const Rect& inLineRect, SInt16 inAscent);
    /// The absolute offset of a character of the owner's text; the offset within its paragraph goes out.
    SInt32 CalcUniCharOffset(const UniChar* inFrom, UInt32* outRelativeOffset) const;

    /// The layout of the paragraph that holds the characters, their offset and their offset within it.
    RunaTextLayout StretchLayout(const UniChar* inChars, SInt32* outStart, UInt32* outRelative);

    /// Builds the style from the classic attributes; the font may be given instead of mapped.
    void MapSkAttributesToRunoAttributes(const RunaFontID* fontIDRef);
    /// Sets the classic attributes from a style.
    void MapRunoAttributesToSkAttributes(RunaStyle inStyle);
    /// Reads a run stored in the classic run's form and builds its style from it.
    OSStatus ReadSkRunFromStream(CStream* ioStream);
    OSStatus WriteRunaStyle(CStream* ioStream, OSType inTag, RunaStyle inStyle, SInt32 runByteLength);
    OSStatus ReadRunaStyle(CStream* ioStream);
    /// Pushes the run's style into every paragraph layout that the range touches.
    OSStatus DistributeStyleUpdate(SInt32 updateHere, SInt32 rangeLength);
    /// Removes from a style the features that a font does not offer, and its glyph selector.
    static void RemoveUnsupportedRunaFeatures(RunaStyle inStyle, RunaFontID newFontID);

    CUnicodeDozazirudu* GetOwner() const { return fOwner; }
    void SetOwner(CUnicodeDozazirudu* inOwner) { fOwner = inOwner; }
    RunaStyle GetRunaiStyle() const { return fRunoStyle; }
    RunaStyle GetPreLinkStyle() const { return fPreLinkRunaStyle; }

protected:
    /// Takes a style, which the run then holds one reference on.
    void TakeStyle(RunaStyle inStyle);
    /// Sets or clears font features or variations from a record of the 'atfe' or 'atva' form.
    void DoRunaFontFeatures(const TAttrArrayRecord* inFeatures);
    void DoRunaFontVariations(const TAttrArrayRecord* inVariations);
    /// The text that an update changes: the modifier's span, or the owner's selection for -1 to -1; none without owner.
    TCharOffsetRange UpdateRange(const void* inValue) const;
    void DistributeAfterUpdate(const TCharOffsetRange& inRange);
    static void ClearFeaturesTheFontLacks(RunaStyle inStyle, RunaFontID inFont);
    /// A break after the characters, whose width the line gives up, with more of the line after them.
    SInt16 PlaceAndContinue(const UniChar* inChars, SInt32 inLength, Fixed* ioWidth, SInt32* outBreakLength);

    CUnicodeDozazirudu* fOwner = nullptr;
    RunaStyle fRunoStyle = nullptr;
    Boolean fStyleDefaulted = false;
    TCharOffsetRange fLineOffset { 0, 0 };
    Fixed fCachedWidth = 0;
    SInt32 fCacheLastStart = -1;
    SInt32 fCacheLastLength = -1;
    SInt16 fCachedAscent = -1;
    SInt16 fCachedDescent = -1;
    TCharOffsetRange fHeightCacheOffsetRange { -1, -1, false, true };
    RunaStyle fPreLinkRunaStyle = nullptr;
};
