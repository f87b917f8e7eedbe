// CRunObject, the abstract base of every run that the style-run table maps onto text: it measures, draws, breaks,
// hit-tests and sizes its stretch, and carries the scale and hyperlink attributes and a cached line height.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"

#include <Platform/DwTypes.h>

class CDozazirudu;
class CHyperLink;

/// The attributes of every run.
enum : UInt32 {
    kAttrHorizontalScale = 'hscl',
    kAttrVerticalScale = 'vscl',
    kAttrHyperLink = 'urla',
};

constexpr SInt16 kScaleUnity = 100;
/// The message bit of SetDefaults that keeps a run's own defaults unset.
constexpr SInt32 kDefaultsKeepRunAttributes = 0x10000;
constexpr SInt16 kHeightInvalid = -1;
constexpr SInt16 kNoRunDirection = 2;
constexpr SInt16 kNoRunScript = 32;

/// What a run's BreakLine answers.
enum : SInt16 {
    kBreakAtBoundary = 0,
    kBreakForced = 1,
    kBreakFitsAndContinues = 2,
};

class CRunObject;

/// One run of a line.
struct LineRunInfo {
    CRunObject* runObj;
    SInt32 runOffset;
    SInt32 runLen;
    Fixed runWidth;
    Fixed runExtraWidth;
    char runCtrlChar;
};

/// What a run needs to measure, draw or hit-test its part of a line.
struct LineRunDisplayInfo {
    const UniChar* runChars;
    // A line of a paragraph that does not wrap is the whole paragraph.
    SInt32 runLen;
    char lineDirection;
    /// For CharacterToPixel: 1 when the leading edge is wanted.
    char filler;
    Fixed runWidth;
    Fixed runExtraWidth;
    Point zoomNumer;
    Point zoomDenom;
    void* runaLayoutOwner;
};

/// Where a run stands, for clicks, idle time and selection.
struct RunPositionInfo {
    SInt16 runLineTop;
    SInt16 runLineHeight;
    Fixed runLeftEdge;
    Fixed runTotalWidth;
    Point zoomNumer;
    Point zoomDenom;
};

constexpr size_t kClickCommandParamCount = 10;

/// What a run's Click asks the engine to do.
struct ClickCommandInfo {
    UInt8 clickFlags;
    UInt8 commandId;
    SInt32 commandParams[kClickCommandParamCount];
};

class CRunObject : public CAttrObject {
public:
    void IRunObject(CDozazirudu* inOwner);

    void Free() override;
    void FreeData() override;
    CAttrObject* Reference() override;
    void AddReference() override;
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    void Invalid() override;
    void SetAttributeValue(UInt32 inTag, const void* inValue) override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    /// A run whose link an update takes away takes back the style it had before the link.
    void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous) override;

    virtual bool IsTextRun() const = 0;
    virtual bool IsUnicodeTextRun() const = 0;
    virtual void SaveRunEnv(Boolean /*inForDrawing*/) { }
    virtual void SetRunEnv(Boolean /*inForDrawing*/) const { }
    virtual char GetRunDir() const { return kNoRunDirection; }
    virtual bool Is2Bytes() const { return false; }
    virtual SInt16 GetRunScript() const { return kNoRunScript; }
    virtual void SetKeyScript() const { }
    virtual void SetLineWidth(SInt32 /*inStart*/, SInt32 /*inLength*/, SInt32 /*inLineWidth*/) { }
    /// Ascent, descent and leading, scaled, cached until a height attribute changes.
    virtual void GetHeightInfo(
        const TCharOffsetRange& inRange, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading, UInt32* outFlags);
    virtual void UpdateShape(SInt32 /*inLeftEdge*/, SInt16 /*inLineTop*/, SInt16 /*inLineHeight*/,
        const Rect& /*inClip*/, Point /*inZoomNumer*/, Point /*inZoomDenom*/)
    {
    }
    virtual void Hide() { }
    /// Keeps an active object's controller (a movie's) up to date while the text idles.
    virtual void UpdateActiveController() { }
    virtual void PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange) = 0;
    virtual Fixed CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* ioCaretInfo) = 0;
    virtual void Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent) = 0;
    virtual Fixed FullJustifPortion(const LineRunDisplayInfo& /*inInfo*/) { return 0; }
    virtual Fixed MeasureWidth(const LineRunDisplayInfo& inInfo) = 0;
    /// Whether the last MeasureWidth could not measure the piece, for want of the layout that memory was too short to
    /// make: its width is then no measure.
    virtual bool LastMeasureFailed() const { return false; }
    /// Reduces the width available by the piece's; answers one of the break codes above.
    virtual SInt16 BreakLine(const UniChar* inChars, SInt32 inLength, SInt32 inOffset, Fixed* ioWidth,
        Boolean inForceBreak, SInt32* outBreakLength) = 0;
    virtual void Click(const RunPositionInfo& /*inPosition*/, SInt16 /*inClickCount*/, Point /*inWhere*/,
        SInt32 /*inModifiers*/, ClickCommandInfo* /*outCommand*/, Rect* /*outRect*/)
    {
    }
    virtual bool IsPointInside(Point /*inWhere*/, const RunPositionInfo& /*inPosition*/) { return false; }
    virtual bool SetCursor(Point /*inWhere*/) const { return false; }
    virtual bool FilterControlChar(UInt8 /*inChar*/) const { return false; }
    virtual SInt32 GetIdleTime() const { return -1; }
    virtual void Idle(const RunPositionInfo& /*inPosition*/) { }
    virtual void SetSel(char /*inSelected*/, RunPositionInfo& /*ioPosition*/, Boolean /*inDraw*/) { }
    virtual void DrawSelection(RunPositionInfo& /*ioPosition*/) { }
    /// Draws the selection of an object selected alone into the drawing context of a compositing object, whose
    /// drawing is made afresh each time: the bounds are those that the engine's coordinates are taken in.
    virtual void DrawSelectionInContext(
        const RunPositionInfo& /*inPosition*/, DwContextRef /*inContext*/, const Rect& /*inBounds*/)
    {
    }
    virtual OSStatus WritePreLinkStyle(CStream* ioStream);
    virtual OSStatus ReadPreLinkStyle(CStream* ioStream);
    virtual OSType GetPublicType() const { return 0; }
    virtual OSStatus GetPublicTypes(UInt32** types, UInt32* typeCount);
    virtual OSStatus ImportPublicData(Handle /*inData*/) { return noErr; }
    virtual OSStatus ExportPublicData(Handle* /*outData*/) { return noErr; }
    virtual OSStatus ImportPublicDataAsType(Handle inData, OSType /*inType*/) { return ImportPublicData(inData); }
    virtual void SetSoftLineBreaks(SInt32 /*inLineStart*/, SInt32 /*inRunStart*/, SInt32 /*inUnused*/) { }
    virtual void ClearWidthCache() { }
    virtual void CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading) = 0;
    virtual SInt16 GetLastKeyboardScript() const { return -1; }
    virtual void SaveCurrentKeyboardScript() { }
    /// Gives the run back the style it had before its link; memFullErr, with the run as it was, when it cannot.
    virtual OSStatus RestorePreLinkRunStyleSettings() { return noErr; }
    /// The run's own style kept for when its link goes; memFullErr when it could not be kept.
    virtual OSStatus SavePreLinkStyleSettings() { return noErr; }
    virtual bool NeedToSavePreLinkStyle() { return false; }
    /// After its link was taken away: the run's style before the link comes back over the span of the update's
    /// value, and the run keeps it no longer. A run that cannot take it back keeps it, and reports itself short.
    virtual void TakeBackPreLinkStyle(const void* /*inValue*/) { }
    virtual void FilterRunAttributes() { }

    /// One record for every run: the link's URL and pre-link style, or a 32-bit 0.
    OSStatus WriteLink(CStream* ioStream);
    OSStatus ReadLink(CStream* ioStream);
    void InvalidateHeight() { fAscent = kHeightInvalid; }
    /// Combines the zoom ratio with the run's scale attributes.
    void AdjustScaleVals(Point* ioNumer, Point* ioDenom) const;

    CDozazirudu* GetDozazirudu() const { return fDozazirudu; }
    CHyperLink* GetHyperLink() const { return fHyperLink; }
    SInt16 GetHScale() const { return fHScale; }

protected:
    void SetHyperLink(CHyperLink* inLink);

    CDozazirudu* fDozazirudu = nullptr;
    SInt16 fAscent = kHeightInvalid;
    SInt16 fDescent = 0;
    SInt16 fLeading = 0;
    SInt16 fHScale = kScaleUnity;
    SInt16 fVScale = kScaleUnity;
    CHyperLink* fHyperLink = nullptr;
};

/// Combines a ratio into another, as percent when both differ from 1.
void MulRatio(SInt16 inNumer, SInt16 inDenom, SInt16* ioNumer, SInt16* ioDenom);
/// The hit of a pixel in content that is selected and hit as a whole.
void IndivisiblePixelToChar(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange);
Fixed IndivisibleCharToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset);
