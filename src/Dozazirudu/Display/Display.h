// CDozaziruduDisplay, the engine's window onto its frames: the view rectangle, the background, the drawing
// environment (port, clip), the scroll position and scrolling, and for clients that draw on request the area still
// to be redrawn; drawing the frames line by line, redrawing only what an edit changed, and mapping points to
// characters and back.
#pragma once

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Display/Line.h"
#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Platform/DwTypes.h>
#include <Platform/SketchaPictures.h>

#include <vector>

/// What the last edit asks of the text object.
enum : SInt16 {
    kLastEditAdjustScrollBars = 16,
    kLastEditInvalidatedFrames = 32,
    kLastEditShowSelection = 64,
    kLastEditBackgroundChanged = 128,
};

/// The flags of a drawing request.
enum : UInt16 {
    kDrawEraseLines = 1,
    kDrawFirstLineOffscreen = 2,
    kDrawFrameOffscreen = 4,
    kDrawInCurrentPort = 16,
};

/// The only kind of background: a colour.
using RUVBackgroundType = UInt32;
constexpr RUVBackgroundType kRUVBackgroundColor = 1;

/// The pool of arrays of line runs that drawing borrows one frame at a time.
class CTempLines : public CTempReferences {
public:
    void ITempLines() { ITempReferences(); }
    CArray* GetLines() { return static_cast<CArray*>(Get()); }
    void DoneWithLines(CArray* inLines) { Done(inLines); }

protected:
    void* CreateNewReference() override;
    void FreeReference(void* inReference) override;
};

extern CTempLines* gTempLines;

class CDozaziruduDisplay : public DozaziruduBaseObject {
public:
    static void InitDisplay(Boolean permitOffScreen);

    CDozaziruduDisplay() = default;
    virtual ~CDozaziruduDisplay() = default;

    void IDozaziruduDisplay();
    void SetHandlers(TDisplayHandlers* ioHandlers, SInt16 inSizeInfo);

    virtual void Free();
    virtual void FreeData();
    virtual void DrawInCurrentPort(const Rect& updateRect, UInt16 drawFlags);
    virtual void Draw(const Rect& updateRect, UInt16 drawFlags);
    virtual void Focus(RgnHandle* savedClip);
    virtual void UnFocus(RgnHandle savedClip);
    virtual void BeginEdit(TEditInfo* editInfo);
    virtual void EndEdit(
        const TEditInfo& editInfo, SInt32 firstFormatLine, SInt32 lastFormatLine, TCharOffset* selOffset);

    // Accessors.
    CFrames* GetFramesHandler() const { return fFrames; }
    DwContextRef GetDwContextRef() const { return fDwContext; }
    char GetDirection() const { return fDirection; }
    void GetZoom(Point* outNumer, Point* outDenom) const { fFrames->GetZoom(outNumer, outDenom); }
    SInt8 GetDrawingState() const { return fDrawVisLevel; }
    Boolean IsRedraw() const { return fRedraw; }
    void SetRedrawMode(Boolean inRedraw) { fRedraw = inRedraw; }
    void SetDisplayIsWindow(Boolean inIsWindow) { fDisplayIsWindow = inIsWindow; }
    Boolean GetDisplayIsWindow() const { return fDisplayIsWindow; }
    void SetAutoIndext(Boolean inAutoIndent) { fAutoIndent = inAutoIndent; }
    Boolean GetAutoIndent() const { return fAutoIndent; }
    void InvalidateRunsBounds() { fInvalidRunsBounds = true; }
    void ClearInvalidatedArea() { fInvalidatedArea = Rect {}; }
    const Rect& GetInvalidatedArea() const { return fInvalidatedArea; }
    void SetCurrentMouseLocation(Point inPoint)
    {
        fCurrentMouseLocation = inPoint;
        ++fMouseLocationAnswers;
    }
    Point GetLastMouseLocation() const { return fCurrentMouseLocation; }
    /// How many points the client has handed back; a change tells that it answered a question.
    UInt32 CountMouseLocationAnswers() const { return fMouseLocationAnswers; }
    void GetClientRequestedClipBound(Rect* outBounds) const;
    Boolean HasClientRequestedClipBound() const { return fClipRgn != nullptr; }
    void SetLastEditAction(SInt16 inAction) { fLastEditAction = static_cast<SInt16>(fLastEditAction | inAction); }
    SInt16 GetLastEditAction() const { return fLastEditAction; }
    void ForgetLastEditAction() { fLastEditAction = 0; }
    void GetTotalLineHight(SInt32* outHeight) const;
    /// The lines' total height in pixels, which a tall text can take beyond the 16.16 form.
    SInt32 GetTotalLinesPixels() const;
    void ClearLineRuns() { fLine->ClearOrderedRuns(); }
    CArray* GetRunaRunsArray() const { return fLine != nullptr ? fLine->GetRunaRunsArray() : nullptr; }
    /// The echo characters for a run of the length, or none while nothing is echoed.
    UniChar* GetEchoBuffer(SInt32 inLength);

    // View and geometry.
    void GetViewRect(Rect* outRect) const;
    void SetViewRect(const Rect& inRect);
    void GetViewFrames(CSectFrames* outFrames) const;
    void InvalidDraw(Boolean invalAll);
    void InvalidateDisplay();
    void SetDirection(char newDirection);
    void SetZoom(Point inNumer, Point inDenom);

    // Drawing environment.
    Boolean ReadyForDrawing() const;
    void DisableDrawing();
    void EnableDrawing();
    void SetDrawEnv(TDrawEnv* savedDrawEnv, Boolean checkUpdateRgn);
    void RestoreDrawEnv(const TDrawEnv& savedDrawEnv);
    void Focus(Boolean becomingFocused, Boolean turnSelOn);
    void GetCurrentClipRgn(RgnHandle currClip, RgnHandle saveClip) const;
    void SetPortClipRgn(RgnHandle inRegion) const;
    void SetClientRequestedClipBound(const Rect* clipRect);

    // Background.
    void SetDisplayBackground(const RGBColor& newColor);
    void SetDisplayBackground(PicHandle /*newImage*/) { }
    RUVBackgroundType GetBackgroundColor(RGBColor* outColor) const;
    void CopyDisplayBackgroundColor(RGBColor& outColor) const { outColor = fBackground; }
    DwColorRef GetBackgroundColorRef() const;
    DwColorRef GetUserSetBackGroundColorRef() const { return fUserSetBackgroundColorRef; }
    Boolean EraseWithBackground(const Rect* iRect, RgnHandle iRgn);
    Boolean EraseRectWithBackground(const Rect* iRect) { return EraseWithBackground(iRect, nullptr); }
    Boolean EraseRgnWithBackground(RgnHandle iRgn) { return EraseWithBackground(nullptr, iRgn); }

    // Scrolling.
    void GetScrolledValues(TLongPoint* outValues) const;
    void AdjustScrollValues(TLongPoint* ioValues) const;
    void Scroll(TLongPoint* ioValues);
    Boolean CheckScroll(Boolean doUpdate);
    Boolean ScrollRect(const Rect& rectToScroll, SInt32 hPix, SInt32 vPix, RgnHandle invalidRgn, Boolean move);
    void CompositingScroll(TLongPoint* ioValues);
    Boolean InvalidateScrolledRect(const Rect& inRect, SInt32 inH, SInt32 inV, RgnHandle outInvalid);
    Boolean IsSelectionVisible(const Rect& visRect, TLongPoint* outScroll, Boolean matchPrevious, Boolean visSelEnd,
        const TCharOffsetRange* useThisSelection, Boolean singleLineOnly);
    float CalculatePercentDocumentScrolled(float inMax) const;

    // Invalidation, compositing mode.
    void AddToInvalidatedArea(const Rect* newInvalidatedArea);
    void BroadcastInvalidatedArea();

    void GetCurrentMouseLocation(Point* outPoint, Boolean isGlobalToLocal);

    // Drawing.
    void DrawChars(SInt32 firstOffset, SInt32 lastOffset, UInt16 drawFlags);
    Boolean DrawFrameText(SInt32 frameNo, UInt16 drawFlags, const Rect* rectToDraw, Rect* redrawnRect);
    void DrawLineGroup(const TSectLines& groupToDraw, RgnHandle drawClip, UInt16 drawFlags);
    void DoLineLayout(SInt32 lineNo, Boolean isDrawing);
    void GetLineHilites(
        SInt32 lineNo, TCharOffsetRange charRange, CLineHilitesList* lineHilites, Boolean lineBounds, char caretDir);
    Boolean CalculateLinesToHighlight(const Rect* updateRect, SInt32 frameNo, SInt32* firstLine, SInt32* lastLine);
    /// The characters of the lines inside the view rectangle, a range for each frame that shows some.
    std::vector<KyRange> RangesInView();
    /// memFullErr when memory is too short for the echo, which then stays as it was.
    OSErr SetEchoText(
        const UInt8* pattern, SInt32 patternLength, SInt16 font, SInt16 size, Boolean isSingleByte, Boolean on);
    EchoCharInfo* GetEchoText() const { return fLine != nullptr ? fLine->GetEchoText() : nullptr; }
    void SetDwContextRef(DwContextRef ctx);
    /// Puts the origin of the context that the engine made for its port where the port's origin now is; false when
    /// the engine draws into no context of its own.
    Boolean SyncOwnDwContextWithPort();
    void ClipForDw();
    void RestoreDwendState();
    Boolean CalcClipRect(Rect* theRect) const;
    Boolean ClipFurther(Rect* moreClipRect, RgnHandle origClip) const;
    void UpdateActiveGraphic();
    void UpdateActiveController(const TSectLines& groupToDraw);

    // Redisplay after an edit.
    void FrameEndEdit(const T1FrameEditInfo& editInfo, SInt32 startPix, SInt32 newHeight);
    void ScrollFrame(const T1FrameEditInfo& editInfo);
    void UpdateOverflowLines(const T1FrameEditInfo& editInfo);
    void EraseFrameBottom(SInt32 frameNo);
    void UpdateScrolledArea(RgnHandle invalidRgn, const T1FrameEditInfo& frameEditInfo);
    void RemoveUpdateRgnFromClipRgn(RgnHandle theRgn);

    // Hit mapping and line metrics.
    SInt32 PointToLine(Point thePt, TCharOffsetRange* lineRange, Boolean* outsideFrame, Boolean* outsideLine) const;
    SInt32 LongPointToLine(
        TLongPoint thePt, TCharOffsetRange* lineRange, Boolean* outsideFrame, Boolean* outsideLine) const;
    /// The character under a point of a mouse event: in draw space, or for a compositing object in its client's
    /// coordinates, where the local view places the text.
    CRunObject* PointToChar(Point inClientPt, TCharOffsetRange* charRange, Boolean* outsideFrame, Boolean* outsideLine);
    /// A point of a mouse event as the frames find lines by it: a compositing client draws the text at the local view's
    /// top, where a point of its own is moved up to the first line.
    Point ClientPointToLines(Point inPoint) const;
    /// The character under a point of absolute space.
    CRunObject* LongPointToChar(
        TLongPoint thePt, TCharOffsetRange* charRange, Boolean* outsideFrame, Boolean* outsideLine);
    /// The character under a point of draw space, the space in which CharToPoint and CharToLongPoint answer, with no
    /// clipping to 16 bits.
    CRunObject* DrawPointToChar(
        TLongPoint thePt, TCharOffsetRange* charRange, Boolean* outsideFrame, Boolean* outsideLine);
    void CharToPoint(TCharOffset theChar, SInt32* top, SInt32* left, SInt16* height);
    Point CharToPoint(TCharOffset theChar, SInt16* height);
    TLongPoint CharToLongPoint(TCharOffset theChar, SInt32* height);
    Boolean VisibleToBackOrder(TCharOffset* charOffset, char runDir);
    OSStatus GetLineMetrics(UInt32 iLineNo, SInt32* oLineWidth, SInt32* oLineHeight, SInt16* oAscent);

    static SInt16 fLastEditAction;

private:
    void DrawEachFrame(const Rect& updateRect, UInt16 drawFlags, Rect* ioRedrawn);
    void InvalidateViewFramesFrom(SInt32 firstFrame, RgnHandle inClip);
    /// The part of a character's point mapping that the draw-space and absolute forms share.
    CRunObject* LinePointToChar(SInt32 line, TLongPoint thePt, TLongPoint linePt, TCharOffsetRange* charRange);
    /// The point, or where text that does not wrap runs on past its frame's right edge, as far as the positions of a
    /// line reach, a point just inside that edge: the frame that holds the line is found there.
    TLongPoint WithinUnwrappedLines(TLongPoint thePt) const;
    Boolean FrameTextInRect(SInt32 frameNo, Rect* ioRect, const Rect* rectToDraw) const;
    void PaintUserBackground(const Rect& inRect) const;
    /// A rectangle in the drawing context's space, where the text's glyphs are drawn.
    DwRect ToContextArea(const Rect& inRect) const;
    /// Draws a line, remembering how far its glyphs' ink reaches out of its rectangle.
    void DrawLineInking(const Rect& inLineRect, SInt16 inAscent);
    /// A rectangle grown by how far any line's ink has reached out of its own, on each side or (mirrored) the
    /// opposite one: the area a line's old ink may cover, or that of the lines whose ink may reach into an area.
    Rect ReachOfInk(const Rect& inRect, bool inMirrored) const;
    bool ReachesOutOfLines() const;
    /// Whether the text can be drawn into the offscreen world: a drawing context draws into the port that it was
    /// made for, and never into the world.
    bool CanDrawOffScreen() const;
    /// Clips the drawing of glyphs to an area within the clip, erased first if asked; false when nothing of it shows.
    /// A true answer leaves the context's state saved for the caller to restore.
    bool NarrowToInk(Rect* ioArea, bool inErase);
    Rect PortOrViewBounds() const;
    void RemovePendingUpdateFromClip();
    /// The layouts fill the background behind text whose highlight goes.
    void TellLayoutsOfBackground();

    CSelection* fSelection = nullptr;
    CFrames* fFrames = nullptr;
    CStyledText* fStyledText = nullptr;
    CDozazirudu* fDozazirudu = nullptr;
    CFormatter* fFormatter = nullptr;
    CFrameFormatter* fFrameFormatter = nullptr;
    RUVBackgroundType fBackgroundType = kRUVBackgroundColor;
    RGBColor fBackground { 0xFFFF, 0xFFFF, 0xFFFF };
    PicHandle fImage = nullptr;
    DwColorRef fBackgroundRef = nullptr;
    DwColorRef fUserSetBackgroundColorRef = nullptr;
    SInt8 fDirection = 0;
    CLine* fLine = nullptr;
    SInt8 fDrawEnvLevel = 0;
    SInt8 fHasViewRect = false;
    Rect fViewRect {};
    Boolean fAutoIndent = false;
    Boolean fDisplayIsWindow = true;
    DwContextRef fDwContext = nullptr;
    SInt8 fDrawVisLevel = 0;
    SInt8 fInvalidRunsBounds = false;
    Boolean fUpdateOnScroll = false;
    Rect fInvalidatedArea {};
    /// How far the glyphs' ink of any line drawn has reached out of the line's rectangle, on each side.
    Rect fInkOverhang {};
    Boolean fRedraw = false;
    Point fCurrentMouseLocation {};
    UInt32 fMouseLocationAnswers = 0;
    RgnHandle fClipRgn = nullptr;
    Boolean fDisableDwClipSyncToSk = false;

    static DwColorRef fWhiteRef;
};
