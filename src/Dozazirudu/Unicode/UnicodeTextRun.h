// CUnicodeTextRun, the style run of the Unicode engine: the classic text run's attributes kept in step with a
// layout-service style that carries them and everything the layout service adds (any attribute by tag, font
// features and variations); its stream record and its style saved while a hyperlink is applied.
#pragma once

#include "Dozazirudu/Attributes/SkTextRun.h"

#include <Platform/Runa.h>
#include <Plexa/UnicodeTextObjects.h>

#include <vector>

class CUnicodeDozazirudu;
struct RunaRunInfo;

/// The system script's preferred font and size, from the script font map that the engine was started with; the
/// script services' own preference stands in before that.
SInt16 SystemScriptFont();
SInt16 SystemScriptFontSize();

/// Draws a stretch of the engine's text as its paragraph layout sets it, starting at x (16.16) on the baseline y of
/// legacy drawing. Text runs draw their characters so, and an embedded object its placeholder in the layout.
void DrawLayoutStretch(CUnicodeDozazirudu& inOwner, SInt32 inOffset, SInt32 inLength, Fixed inX, SInt32 inBaseline);

/// The pieces of a line that tabs and control characters cut, where the paragraph layout sets them and where the line
/// places them. A left-to-right line places its pieces from its left end in their order, a right-to-left one from its
/// right end, each as wide as the width that the line gave it; the layout's own measure gives where the line's ends
/// lie. What the layout gives for a character of a piece (a caret, a glyph's bounds, a highlight), moved by the
/// piece's shift, is where the character is drawn, its caret stands and a click finds it. A line of one piece, or a
/// layout that cannot say, moves nothing.
class TLinePiecePlaces {
public:
    TLinePiecePlaces(RunaTextLayout inLayout, const RunaRunInfo* inPieces, SInt32 inCount, char inDirection);

    /// How far the piece is moved from where the layout sets it; 0 for an index outside the line.
    Fixed Shift(SInt32 inIndex) const;
    /// Where the piece is drawn, from the left end of the line as the layout sets it.
    Fixed DrawOrigin(SInt32 inIndex) const;
    /// The piece that the line places under a position of the line, or the nearest one; 0 for a line of one piece.
    SInt32 PieceAt(Fixed inPosition) const;

private:
    struct Place {
        Fixed layoutLeft = 0;
        Fixed layoutRight = 0;
        Fixed shift = 0;
        /// The left end of all of the piece, its control character too: a stretch is drawn from there.
        Fixed drawLeft = 0;
    };
    std::vector<Place> fPlaces;
    Fixed fLineLeft = 0;
};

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
    bool LastMeasureFailed() const override { return fMeasureFailed; }
    void Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent) override;
    Fixed CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* ioCaretInfo) override;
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
    bool fMeasureFailed = false;
    SInt16 fCachedAscent = -1;
    SInt16 fCachedDescent = -1;
    TCharOffsetRange fHeightCacheOffsetRange { -1, -1, false, true };
    RunaStyle fPreLinkRunaStyle = nullptr;
};
