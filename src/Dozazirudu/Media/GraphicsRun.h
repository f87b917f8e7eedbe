// CGraphicsRun, the base of the runs that embed one object (a picture, an image, a sound) as one character: a
// scaled and framed box on the line, space reserved in the layout, the selection frame and the line break around
// it. CFileBasedGraphicsRun keeps the object's data in a temporary file and streams it in chunks.
#pragma once

#include "Dozazirudu/Attributes/RunObject.h"

#include <Platform/DwTypes.h>
#include <Platform/Files.h>
#include <Platform/Runa.h>

class CDozaziruduTempFile;

/// How far the selection frame lies around an object, on each side.
constexpr SInt16 kGraphicsSelectionDim = 2;
/// Object data moves between streams and files in chunks of this many bytes.
constexpr SInt32 kRWBufferSize = 30720;

/// The selection states of an object.
enum : char {
    kObjectNotSelected = 0,
    kObjectSelectedInactive = 2,
    kObjectSelected = 1,
};

class CGraphicsRun : public CRunObject {
public:
    void IGraphicsRun(CDozazirudu* inOwner);

    void FreeData() override;
    /// A copy made without a layout style of its own ran short, whatever it took over.
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    UInt32 GetObjFlags() const override;
    bool IsTextRun() const override { return false; }
    bool IsUnicodeTextRun() const override { return false; }
    void UpdateShape(SInt32 inLeftEdge, SInt16 inLineTop, SInt16 inLineHeight, const Rect& inClip, Point inZoomNumer,
        Point inZoomDenom) override;
    void Hide() override;
    void PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange) override;
    Fixed CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* ioCaretInfo) override;
    void Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent) override;
    Fixed MeasureWidth(const LineRunDisplayInfo& inInfo) override;
    SInt16 BreakLine(const UniChar* inChars, SInt32 inLength, SInt32 inOffset, Fixed* ioWidth, Boolean inForceBreak,
        SInt32* outBreakLength) override;
    bool SetCursor(Point inWhere) const override;
    void SetSel(char inSelected, RunPositionInfo& ioPosition, Boolean inDraw) override;
    void DrawSelection(RunPositionInfo& ioPosition) override;
    void DrawSelectionInContext(
        const RunPositionInfo& inPosition, DwContextRef inContext, const Rect& inBounds) override;
    void CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading) override;

    virtual OSStatus GetDataSize(SInt32* outSize);
    virtual SInt16 GetSelectionDim() const { return kGraphicsSelectionDim; }
    /// The object's natural size.
    virtual void GetDimensions(SInt16* outHeight, SInt16* outWidth) = 0;
    virtual void DrawInRect(const Rect& inRect) = 0;
    virtual void ShapeChanged(
        Boolean /*inBoundsChanged*/, Boolean /*inClipChanged*/, Boolean /*inHidden*/, Boolean /*inUnused*/)
    {
    }
    virtual SInt16 GetSelInset() const { return kGraphicsSelectionDim; }
    /// The bounds that the engine's drawing coordinates are taken in: its text port's, or its view without one.
    static Rect DrawingBoundsOf(const CDozazirudu* inEngine);
    /// Frames in grey the room of an object that has nothing to show, in the engine's drawing context.
    static void FramePlaceholder(DwContextRef inContext, const Rect& inRect, const Rect& inBounds);
    /// Frames a rectangle with lines of a grey level (0 black), in the engine's drawing context.
    static void FrameInContext(DwContextRef inContext, const Rect& inRect, const Rect& inBounds, float inGray);

    /// The natural size scaled, with the selection margin on every side.
    void GetScaledDimensions(SInt16* outHeight, SInt16* outWidth, Point inNumer, Point inDenom);
    void GetContentBounds(Rect* outBounds) const { *outBounds = fContentBounds; }
    void GetObjectRect(const RunPositionInfo& inPosition, Rect* outRect);
    /// The rectangle that the selection frames: the object's, grown by the selection inset; false when it is empty.
    bool GetSelectionFrame(const RunPositionInfo& inPosition, Rect* outFrame);
    /// Places the object in a line box: centred when shorter, its bottom on the box's when taller.
    void AdjustObjRect(Rect* ioRect, Point inNumer, Point inDenom);
    char GetSel() const { return fSel; }
    SInt32 GetMaxWidth() const { return fMaxWidth; }
    void SetMaxWidth(SInt32 inWidth) { fMaxWidth = inWidth; }
    SInt16 GetExtraWidth() const { return fExtraWidth; }
    RunaStyle GetRunaStyle() const { return fRunaStyle; }
    /// Gives the layout the object's ascent and width.
    void UpdateRunaiBounds();

    static bool DoesClientSupportGraphics(Boolean inSystem);
    static void SetSystemClientPictureSupport(Boolean inSupport) { fSystemSupportsPictures = inSupport; }
    static void SetApplicationClientPictureSupport(Boolean inSupport) { fApplicationSupportsPictures = inSupport; }

protected:
    Rect fContentBounds {};
    Rect fClipBounds {};
    SInt16 fExtraWidth = 0;
    char fSel = kObjectNotSelected;
    SInt32 fMaxWidth = -1;
    RunaStyle fRunaStyle = nullptr;

    static Boolean fSystemSupportsPictures;
    static Boolean fApplicationSupportsPictures;
};

/// The layout style that a text run or an embedded object keeps; null for any other run.
RunaStyle LayoutStyleOf(const CAttrObject* inRun);

struct StreamOutData {
    SInt32 remainingDataSize = 0;
    SInt32 actualOutSize = 0;
    SInt32 currOffset = 0;
};

struct StreamInData {
    SInt32 currSize = 0;
    OSErr err = noErr;
};

class CFileBasedGraphicsRun : public CGraphicsRun {
public:
    void IFileBasedGraphicsRun(OSType inFileBasedAttr, CDozazirudu* inOwner);

    void FreeData() override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    OSStatus GetDataSize(SInt32* outSize) override;

    virtual OSStatus BeginStreamOut(StreamOutData* ioData);
    virtual OSStatus BeginStreamIn(StreamInData* ioData, SInt32 inSize);
    virtual OSStatus EndStreamIn(StreamInData* ioData);
    virtual OSStatus ReadDataPortion(SInt32 inOffset, void* outBuffer, SInt32 inCount);
    virtual OSStatus WriteDataPortion(SInt32 inOffset, const void* inBuffer, SInt32 inCount);

    OSStatus StreamOut(void* outBuffer, SInt32 inBufferSize, StreamOutData* ioData);
    OSStatus StreamIn(const void* inBuffer, SInt32 inCount, StreamInData* ioData);
    OSStatus CreateFile(SInt16* outFileRef);
    OSStatus DeleteFile();
    void SetFileSpec(const FSSpec& inSpec);
    bool HasFile() const;

protected:
    CDozaziruduTempFile* fFile = nullptr;
    OSType fFileBasedAttr = 0;

private:
    bool MakeFileObject();
    /// Lets go of a file that other runs share, so that what comes next changes this run's data alone.
    void LeaveSharedFile();
    void ReleaseFile();
};
