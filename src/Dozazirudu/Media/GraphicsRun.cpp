// The graphics run: measuring, placing, drawing, framing and breaking an embedded object; and the file-based run
// that streams the object's data through a temporary file.

#include "Dozazirudu/Media/GraphicsRun.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Media/TempFile.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/Memory.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ThemeCursors.h>

namespace {

// Lays out, draws and breaks lines around one embedded object that stands in the text as a single
// character, and moves the object's bytes between a stream and a temporary file.
// GetScaledDimensions is the common source of size: measuring, line breaking, placement and the
// bounds given to the layout style go through it, so a change there shifts them together.
// BreakLine leaves its result in fExtraWidth, which later measurements read, so a run's width
// depends on the last break made for it. The file-based run holds its file through a counted
// object that several runs may share, and lets go of a shared one before it creates or deletes a
// file.
constexpr UInt32 kGraphicsObjFlags = 7;
// One pixel in 16.16 fixed point. A pixel count held in an SInt16 can be multiplied by it without
// overflow: 32767 * 65536 is still below the limit of a signed 32-bit value.
constexpr Fixed kOnePixel = 0x10000;
// Measures at natural scale. Line breaking and the layout's ascent and width use it, so they do
// not change with the zoom; drawing and hit placement take the zoom of the line instead.
constexpr Point kUnitRatio { 1, 1 };
constexpr Pattern kSelectionGray { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };
constexpr float kPlaceholderGray = 0.5F;
/// The grey levels of the selection frame drawn into a context: black for an active selection, the middle grey of
/// the port's grey pattern for an inactive one.
constexpr float kSelectionFrameBlack = 0.0F;
constexpr float kSelectionFrameGray = 0.5F;

// Tests for the exact all-zero rectangle that Hide stores, not for a rectangle without area: a
// zero-width object at a real place on the page still counts as shown.
bool IsEmptyBounds(const Rect& inRect)
{
    return inRect.top == 0 && inRect.left == 0 && inRect.bottom == 0 && inRect.right == 0;
}

}

// The order of the casts does not matter for a null run: a dynamic_cast of a null pointer gives
// null, so it falls through to the last return.
RunaStyle LayoutStyleOf(const CAttrObject* inRun)
{
    if (const auto* text = dynamic_cast<const CUnicodeTextRun*>(inRun); text != nullptr)
        return text->GetRunaiStyle();
    if (const auto* object = dynamic_cast<const CGraphicsRun*>(inRun); object != nullptr)
        return object->GetRunaStyle();
    return nullptr;
}

Boolean CGraphicsRun::fSystemSupportsPictures = false;
Boolean CGraphicsRun::fApplicationSupportsPictures = false;

bool CGraphicsRun::DoesClientSupportGraphics(Boolean inSystem)
{
    return inSystem ? fSystemSupportsPictures : fApplicationSupportsPictures;
}

void CGraphicsRun::IGraphicsRun(CDozazirudu* inOwner)
{
    IRunObject(inOwner);
    // -1 means that no limit is set; GetScaledDimensions and UpdateRunaiBounds test for it before
    // they cap a width.
    fMaxWidth = -1;
    if (RunaCreateStyleWrapper(&fRunaStyle) != noErr) {
        PX_REPORT("RunaCreateStyleWrapper( &fRunaStyle ) == 0 ", nullptr, noErr);
        fRunaStyle = nullptr;
        // Without its style the layout gives the object no room of its own, as without its ascent and width: a
        // table given the run refuses it.
        fRanShort = true;
    }
}

void CGraphicsRun::Assign(const CAttrObject* inSource, Boolean inDuplicate)
{
    CRunObject::Assign(inSource, inDuplicate);
    fRanShort = fRanShort || fRunaStyle == nullptr;
}

void CGraphicsRun::FreeData()
{
    // The style belongs to this run alone and goes before the base class frees its part. The
    // pointer is cleared so that a later UpdateRunaiBounds, or a second call here, finds nothing
    // to work on.
    if (fRunaStyle != nullptr)
        RunaDisposeStyleWrapper(fRunaStyle);
    fRunaStyle = nullptr;
    CRunObject::FreeData();
}

UInt32 CGraphicsRun::GetObjFlags() const
{
    return CRunObject::GetObjFlags() | kGraphicsObjFlags;
}

OSStatus CGraphicsRun::GetDataSize(SInt32* outSize)
{
    *outSize = 0;
    return noErr;
}

bool CGraphicsRun::SetCursor(Point /*inWhere*/) const
{
    SetThemeCursor(kThemeArrowCursor);
    return true;
}

// Width is settled before scaling: a forced break's negative fExtraWidth is taken off, or else
// fMaxWidth caps it. Then both sides are scaled and the margin added, unscaled, twice. A natural
// size of 200 wide by 100 high with fMaxWidth 150 and no forced break gives 154 by 104 at 1:1 with
// the margin of 2.
void CGraphicsRun::GetScaledDimensions(SInt16* outHeight, SInt16* outWidth, Point inNumer, Point inDenom)
{
    GetDimensions(outHeight, outWidth);
    // BreakLine stores either zero or a negative overflow here, so a positive value means that
    // something else wrote the field.
    PX_CHECK_AS(fExtraWidth <= 0, "fExtraWidth <= 0");
    if (fExtraWidth < 0)
        *outWidth = static_cast<SInt16>(*outWidth + fExtraWidth);
    else if (fMaxWidth != -1 && *outWidth > fMaxWidth)
        *outWidth = static_cast<SInt16>(fMaxWidth);
    AdjustScaleVals(&inNumer, &inDenom);
    const SInt16 margin = static_cast<SInt16>(2 * GetSelectionDim());
    *outHeight = static_cast<SInt16>(ScaleVal(*outHeight, inNumer.v, inDenom.v, true) + margin);
    *outWidth = static_cast<SInt16>(ScaleVal(*outWidth, inNumer.h, inDenom.h, true) + margin);
}

// Reads the left, top and bottom of the box and computes the right edge anew. In a box from 100 to
// 140, an object 24 high with its margin has dv 16, halved to 8, and lies at 108 to 132, then at
// 110 to 130 once the margin is taken off. One 50 high has dv -10, which is not halved, so it lies
// at 90 to 140 before the inset and rises above the line.
void CGraphicsRun::AdjustObjRect(Rect* ioRect, Point inNumer, Point inDenom)
{
    SInt16 height = 0, width = 0;
    GetScaledDimensions(&height, &width, inNumer, inDenom);
    SInt16 dv = static_cast<SInt16>(ioRect->bottom - ioRect->top - height);
    if (dv > 0)
        dv = static_cast<SInt16>(dv / 2);
    ioRect->top = static_cast<SInt16>(ioRect->top + dv);
    ioRect->bottom = static_cast<SInt16>(ioRect->top + height);
    ioRect->right = static_cast<SInt16>(ioRect->left + width);
    InsetRect(ioRect, kGraphicsSelectionDim, kGraphicsSelectionDim);
}

// Gives the same placement as Draw, but from a stored run position, so that the selection frame
// can be found without drawing the line.
void CGraphicsRun::GetObjectRect(const RunPositionInfo& inPosition, Rect* outRect)
{
    outRect->top = inPosition.runLineTop;
    outRect->bottom = static_cast<SInt16>(inPosition.runLineTop + inPosition.runLineHeight);
    outRect->left = WholePixels(inPosition.runLeftEdge);
    outRect->right = static_cast<SInt16>(outRect->left + WholePixels(inPosition.runTotalWidth));
    AdjustObjRect(outRect, inPosition.zoomNumer, inPosition.zoomDenom);
}

// The object is one character to the text, so a pixel inside it can only resolve to one of its
// sides and not to a place within it.
void CGraphicsRun::PixelToCharacter(const LineRunDisplayInfo& inInfo, Fixed inPixel, TCharOffsetRange* outRange)
{
    IndivisiblePixelToChar(inInfo, inPixel, outRange);
}

Fixed CGraphicsRun::MeasureWidth(const LineRunDisplayInfo& inInfo)
{
    SInt16 height = 0, width = 0;
    GetScaledDimensions(&height, &width, inInfo.zoomNumer, inInfo.zoomDenom);
    return static_cast<Fixed>(width) * kOnePixel;
}

// The whole height counts as ascent, margin included, so the object stands on the baseline with
// nothing below it. UpdateRunaiBounds gives the layout the same height as its ascent; the two have
// to agree.
void CGraphicsRun::CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading)
{
    SInt16 height = 0, width = 0;
    GetScaledDimensions(&height, &width, kUnitRatio, kUnitRatio);
    *outAscent = height;
    *outDescent = 0;
    *outLeading = 0;
}

// The right edge set here is a starting value: AdjustObjRect replaces it with the left edge plus
// the scaled width. DrawInRect then receives the object's own box without the selection margin.
void CGraphicsRun::Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 /*inAscent*/)
{
    Rect box = inLineRect;
    box.left = static_cast<SInt16>(FixRound(inLeftEdge));
    box.right = static_cast<SInt16>(box.left + FixRound(inInfo.runWidth));
    AdjustObjRect(&box, inInfo.zoomNumer, inInfo.zoomDenom);
    DrawInRect(box);
}

Rect CGraphicsRun::DrawingBoundsOf(const CDozazirudu* inEngine)
{
    Rect bounds {};
    if (GrafPtr port = inEngine->GetTextPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        inEngine->GetViewRect(&bounds);
    return bounds;
}

void CGraphicsRun::FramePlaceholder(DwContextRef inContext, const Rect& inRect, const Rect& inBounds)
{
    FrameInContext(inContext, inRect, inBounds, kPlaceholderGray);
}

void CGraphicsRun::FrameInContext(DwContextRef inContext, const Rect& inRect, const Rect& inBounds, float inGray)
{
    if (inContext == nullptr || inRect.right <= inRect.left || inRect.bottom <= inRect.top)
        return;
    // The right and bottom edges of a rectangle lie just outside its pixels, so the lines are
    // drawn one pixel further in. A rectangle from 10 to 20 gets its last line at 19.
    const auto right = static_cast<SInt16>(inRect.right - 1);
    const auto bottom = static_cast<SInt16>(inRect.bottom - 1);
    const Point corners[] = { { inRect.top, inRect.left }, { inRect.top, right }, { bottom, right },
        { bottom, inRect.left } };
    // The remainder joins the last corner back to the first: with four corners, index 3 connects
    // to index 0 and closes the frame.
    for (size_t index = 0; index < std::size(corners); ++index)
        DwStrokeLineWrapper(inContext, corners[index], corners[(index + 1) % std::size(corners)], inBounds, inGray);
}

bool CGraphicsRun::GetSelectionFrame(const RunPositionInfo& inPosition, Rect* outFrame)
{
    GetObjectRect(inPosition, outFrame);
    if (outFrame->bottom <= outFrame->top || outFrame->right <= outFrame->left)
        return false;
    // A negative inset grows the rectangle. With an inset of 2, an object at 110 to 130 is framed
    // at 108 to 132, which is the margin that GetScaledDimensions reserved for it. The emptiness
    // test comes first, because growing an empty rectangle would give it a visible frame.
    InsetRect(outFrame, static_cast<SInt16>(-GetSelInset()), static_cast<SInt16>(-GetSelInset()));
    return true;
}

// Lines in a context are painted over what is there and cannot be undone by drawing again, unlike
// the port version. A change of selection shows here when the content is redrawn.
void CGraphicsRun::DrawSelectionInContext(
    const RunPositionInfo& inPosition, DwContextRef inContext, const Rect& inBounds)
{
    Rect frame {};
    if (fSel == kObjectNotSelected || !GetSelectionFrame(inPosition, &frame))
        return;
    FrameInContext(
        inContext, frame, inBounds, fSel == kObjectSelectedInactive ? kSelectionFrameGray : kSelectionFrameBlack);
}

// Inverts the pixels under the frame, so a second call with the same fSel and position removes
// what the first one drew. SetSel is built on this; a drawing mode that paints over the pixels
// would leave old frames behind.
void CGraphicsRun::DrawSelection(RunPositionInfo& ioPosition)
{
    Rect frame {};
    if (fSel == kObjectNotSelected || !GetSelectionFrame(ioPosition, &frame))
        return;
    GrafPtr port = nullptr;
    GetPort(&port);
    // While a region is recorded the frame becomes part of it, drawn with the pen as it is.
    if (IsPortRegionBeingDefined(port)) {
        FrameRect(&frame);
        return;
    }
    PenState saved {};
    GetPenState(&saved);
    PenMode(patXor);
    PenPat(fSel == kObjectSelectedInactive ? &kSelectionGray : &kBlackPattern);
    FrameRect(&frame);
    SetPenState(&saved);
}

// With drawing asked for, the first DrawSelection erases the frame of the old state and the second
// draws that of the new one, so fSel must change between the two. The frame of the old state has
// to be on the screen already, or the first call would draw it instead. An unselected state draws
// nothing, so selecting and deselecting each amount to one inversion.
void CGraphicsRun::SetSel(char inSelected, RunPositionInfo& ioPosition, Boolean inDraw)
{
    if (!inDraw) {
        fSel = inSelected;
        return;
    }
    DrawSelection(ioPosition);
    fSel = inSelected;
    DrawSelection(ioPosition);
}

// Takes the object's width off the room left in ioWidth and reports by outBreakLength whether the
// object stays on this line. With 100 pixels left and an object of 154 with margins, ioWidth
// becomes -54: unforced, the length is 0 and the object goes to another line; forced, it stays and
// fExtraWidth becomes -54. An object with no fMaxWidth then measures 150 - 54 + 4 = 100 and fills
// the line exactly.
SInt16 CGraphicsRun::BreakLine(const UniChar* /*inChars*/, SInt32 inLength, SInt32 /*inOffset*/, Fixed* ioWidth,
    Boolean inForceBreak, SInt32* outBreakLength)
{
    // Cleared before measuring, since GetScaledDimensions would otherwise return the width
    // narrowed by an earlier forced break, and the object could not widen again when the line
    // does.
    fExtraWidth = 0;
    SInt16 height = 0, width = 0;
    GetScaledDimensions(&height, &width, kUnitRatio, kUnitRatio);
    *ioWidth -= static_cast<Fixed>(width) * kOnePixel;
    *outBreakLength = 0;
    if (*ioWidth >= 0) {
        *outBreakLength = inLength;
        return *ioWidth > 0 ? kBreakFitsAndContinues : kBreakAtBoundary;
    }
    if (inForceBreak) {
        *outBreakLength = inLength;
        fExtraWidth = WholePixels(*ioWidth);
        return kBreakForced;
    }
    return kBreakAtBoundary;
}

// Records where the object now lies and what part of it the clip leaves visible. The object's
// bottom is set on the line's bottom: a line at 100 that is 40 high puts an object of 24 at 116 to
// 140, and at 118 to 138 without its margin.
void CGraphicsRun::UpdateShape(
    SInt32 inLeftEdge, SInt16 inLineTop, SInt16 inLineHeight, const Rect& inClip, Point inZoomNumer, Point inZoomDenom)
{
    SInt16 height = 0, width = 0;
    GetScaledDimensions(&height, &width, inZoomNumer, inZoomDenom);
    Rect bounds {};
    bounds.bottom = static_cast<SInt16>(inLineTop + inLineHeight);
    bounds.top = static_cast<SInt16>(bounds.bottom - height);
    bounds.left = WholePixels(inLeftEdge);
    bounds.right = static_cast<SInt16>(bounds.left + width);
    InsetRect(&bounds, GetSelectionDim(), GetSelectionDim());
    const Boolean boundsChanged = !EqualRect(&bounds, &fContentBounds);
    Rect clip {};
    SectRect(&bounds, &inClip, &clip);
    const Boolean clipChanged = !EqualRect(&clip, &fClipBounds);
    // Both rectangles are stored before ShapeChanged is called, so an override that reads
    // fContentBounds or fClipBounds sees the new ones. Nothing is announced when neither has
    // changed.
    if (boundsChanged || clipChanged) {
        fContentBounds = bounds;
        fClipBounds = clip;
        ShapeChanged(boundsChanged, clipChanged, false, false);
    }
    UpdateRunaiBounds();
}

// The zeroed bounds serve as the mark of a hidden object: a second call returns early and
// ShapeChanged is not told twice. The next UpdateShape with real bounds differs from them and
// announces the object again.
void CGraphicsRun::Hide()
{
    if (IsEmptyBounds(fContentBounds))
        return;
    fContentBounds = {};
    fClipBounds = {};
    ShapeChanged(true, true, true, false);
}

// Must run after anything that changes the object's size, because the layout keeps its own copy of
// ascent and width in the style. The tags, sizes and values are parallel arrays and must keep the
// same order and length.
void CGraphicsRun::UpdateRunaiBounds()
{
    if (fRunaStyle == nullptr)
        return;
    SInt16 height = 0, width = 0;
    GetScaledDimensions(&height, &width, kUnitRatio, kUnitRatio);
    if (fMaxWidth != -1 && width > fMaxWidth)
        width = static_cast<SInt16>(fMaxWidth);
    const Fixed ascent = static_cast<Fixed>(height) * kOnePixel;
    const Fixed imposedWidth = static_cast<Fixed>(width) * kOnePixel;
    const RunaAttributeTag tags[] = { kRunaAscentTag, kRunaImposeWidthTag };
    const ByteCount sizes[] = { sizeof ascent, sizeof imposedWidth };
    const ConstRunaAttributeValuePtr values[] = { &ascent, &imposedWidth };
    const OSStatus status = RunaSetAttributesWrapper(fRunaStyle, std::size(tags), tags, sizes, values);
    PX_CHECK_AS(status == noErr,
        "::RunaSetAttributesWrapper( fRunaStyle, sizeof( tags )/sizeof( tags[0] ), tags, sizes, values) == 0 ");
    // Running out of memory is remembered in the run, since the layout then still holds the former
    // room for the object. Other failures are reported by the check above and leave the flag as it
    // was.
    fRanShort = fRanShort || status == memFullErr;
}

// Takes the caret from the text layout when there is one, so that it agrees with the neighbouring
// text, and otherwise treats the object as one indivisible box. The owner pointer is cast without
// a test, so runaLayoutOwner has to be null or a CUnicodeDozazirudu. ioCaretInfo is filled on the
// successful layout path alone.
Fixed CGraphicsRun::CharacterToPixel(const LineRunDisplayInfo& inInfo, SInt32 inOffset, void* ioCaretInfo)
{
    auto* owner = static_cast<CUnicodeDozazirudu*>(inInfo.runaLayoutOwner);
    if (owner == nullptr)
        return IndivisibleCharToPixel(inInfo, inOffset);
    SInt32 absolute = 0;
    SInt32 reached = 0, pieceCount = 0;
    const RunaRunInfo* firstPiece = nullptr;
    if (fRunaStyle != nullptr && owner->CountCharsBytes() > 0) {
        absolute = static_cast<SInt32>(inInfo.runChars - owner->GetCharPtr(0)) + inOffset;
        if (const CArray* pieces = owner->GetRunaRunsArray(); pieces != nullptr) {
            // Finds the last piece that starts at or before the offset; the early stop relies on
            // the pieces being in rising order. With pieces starting at 0, 10 and 25, offset 12
            // gives reached = 1.
            for (SInt32 index = 0; index < pieces->CountElements(); ++index) {
                const auto* piece = static_cast<const RunaRunInfo*>(pieces->GetElementPtr(index));
                if (piece->runaAbsRunOffset > absolute)
                    break;
                reached = index;
            }
            pieceCount = pieces->CountElements();
            if (pieceCount > 0)
                firstPiece = static_cast<const RunaRunInfo*>(pieces->GetElementPtr(0));
        }
    }
    RunaTextLayout layout = owner->GetTextLayout(TCharOffset(absolute, false), true, false);
    if (layout == nullptr)
        return IndivisibleCharToPixel(inInfo, inOffset);
    const SInt32 relative = owner->AbsOffsetToRelativeOffset(TCharOffset(absolute, false));
    void* text = nullptr;
    Boolean inHandle = false;
    UniCharArrayOffset textOffset = 0;
    UniCharCount textLength = 0, totalLength = 0;
    if (RunaGetTextLocationWrapper(layout, &text, &inHandle, &textOffset, &textLength, &totalLength) != noErr) {
        PX_REPORT("noErr == status", nullptr, noErr);
        return 0;
    }
    // The caret is where the layout sets it; the line places its piece elsewhere.
    const Fixed origin = TLinePiecePlaces(layout, firstPiece, pieceCount, inInfo.lineDirection).Shift(reached);
    // At the very end of the layout's text no character follows whose leading edge could be asked
    // for, so the trailing edge of the one before is taken.
    const Boolean leading = static_cast<UniCharCount>(relative) != textLength;
    RunaCaret caret {}, second {};
    Boolean split = false;
    if (RunaOffsetToPositionWrapper(layout, static_cast<UniCharArrayOffset>(relative), leading, &caret, &second, &split)
        != noErr) {
        PX_REPORT("noErr == status", nullptr, noErr);
        return 0;
    }
    if (ioCaretInfo != nullptr) {
        // Both ends of the caret move by the same amount, which keeps the slant of an italic
        // caret.
        RunaCaret moved = caret;
        moved.fX += origin;
        moved.fDeltaX += origin;
        *static_cast<RunaCaret*>(ioCaretInfo) = moved;
    }
    // Differing ends mean a slanted caret, so its place is where the slanted line crosses the
    // baseline; an upright caret has one x for its whole height.
    if (caret.fX != caret.fDeltaX)
        return origin + CalculateXIntercept(caret.fY, caret.fDeltaY, caret.fX, caret.fDeltaX);
    return origin + caret.fX;
}

// The file-based run.

void CFileBasedGraphicsRun::IFileBasedGraphicsRun(OSType inFileBasedAttr, CDozazirudu* inOwner)
{
    IGraphicsRun(inOwner);
    fFile = nullptr;
    fFileBasedAttr = inFileBasedAttr;
}

void CFileBasedGraphicsRun::FreeData()
{
    ReleaseFile();
    CGraphicsRun::FreeData();
}

// Free gives up this run's reference. The pointer is cleared at once, since the run may not use
// the object after that even if other runs still do.
void CFileBasedGraphicsRun::ReleaseFile()
{
    if (fFile != nullptr)
        fFile->Free();
    fFile = nullptr;
}

void CFileBasedGraphicsRun::LeaveSharedFile()
{
    if (fFile != nullptr && fFile->GetCountReferences() > 1)
        ReleaseFile();
}

bool CFileBasedGraphicsRun::HasFile() const
{
    return fFile != nullptr && fFile->HasFile();
}

bool CFileBasedGraphicsRun::MakeFileObject()
{
    if (fFile != nullptr)
        return true;
    fFile = new (std::nothrow) CDozaziruduTempFile;
    if (fFile == nullptr)
        return false;
    fFile->IDozaziruduTempFile();
    return true;
}

// Leaving a shared file first makes MakeFileObject build a new object, so the data about to be
// written does not overwrite what the other runs show.
OSStatus CFileBasedGraphicsRun::CreateFile(SInt16* outFileRef)
{
    LeaveSharedFile();
    if (!MakeFileObject())
        return memFullErr;
    return fFile->Create(outFileRef);
}

OSStatus CFileBasedGraphicsRun::DeleteFile()
{
    // A file that other runs share stays theirs; this run only gives up its reference.
    LeaveSharedFile();
    return fFile != nullptr ? fFile->Delete() : OSStatus { noErr };
}

void CFileBasedGraphicsRun::SetFileSpec(const FSSpec& inSpec)
{
    if (fFile != nullptr && fFile->Names(inSpec))
        return;
    // A copy of a run is given the file of its source: it shares the file by one more reference, and the file goes
    // with the last run that holds it.
    if (CDozaziruduTempFile* holder = CDozaziruduTempFile::HolderOf(inSpec)) {
        // The new reference is taken before the old file is released, so the holder cannot
        // disappear in between.
        holder->Reference();
        ReleaseFile();
        fFile = holder;
        return;
    }
    // Here no run holds the named file. An object that this run has to itself is kept and pointed
    // at the new file; a shared one is left to the others and replaced.
    LeaveSharedFile();
    if (MakeFileObject())
        fFile->SetSpec(inSpec);
}

OSStatus CFileBasedGraphicsRun::ReadDataPortion(SInt32 inOffset, void* outBuffer, SInt32 inCount)
{
    PX_REQUIRE(fFile, nullptr, OSStatus { paramErr });
    return fFile->Read(inOffset, outBuffer, inCount);
}

OSStatus CFileBasedGraphicsRun::WriteDataPortion(SInt32 inOffset, const void* inBuffer, SInt32 inCount)
{
    PX_REQUIRE(fFile, nullptr, OSStatus { paramErr });
    return fFile->Write(inOffset, inBuffer, inCount);
}

OSStatus CFileBasedGraphicsRun::GetDataSize(SInt32* outSize)
{
    *outSize = 0;
    PX_REQUIRE(fFile, nullptr, OSStatus { paramErr });
    return fFile->GetSize(outSize);
}

OSStatus CFileBasedGraphicsRun::BeginStreamOut(StreamOutData* ioData)
{
    ioData->currOffset = 0;
    return GetDataSize(&ioData->remainingDataSize);
}

// Hands out the next portion, at most the buffer's size, and closes the file with the last. For
// 70000 bytes and a buffer of 30720 the portions are 30720, 30720 and 8560. The counters move on
// even when the read fails, so a caller stops at the first error rather than trying again.
OSStatus CFileBasedGraphicsRun::StreamOut(void* outBuffer, SInt32 inBufferSize, StreamOutData* ioData)
{
    ioData->actualOutSize = MinLong(inBufferSize, ioData->remainingDataSize);
    const OSStatus status = ReadDataPortion(ioData->currOffset, outBuffer, ioData->actualOutSize);
    ioData->remainingDataSize -= ioData->actualOutSize;
    ioData->currOffset += ioData->actualOutSize;
    if (ioData->remainingDataSize <= 0 && fFile != nullptr)
        fFile->Close();
    return status;
}

OSStatus CFileBasedGraphicsRun::BeginStreamIn(StreamInData* ioData, SInt32 /*inSize*/)
{
    ioData->err = static_cast<OSErr>(CreateFile(nullptr));
    return ioData->err;
}

// err holds the result of the latest write, so a later success would hide an earlier failure; the
// caller has to stop at the first error, as ReadFromStream does.
OSStatus CFileBasedGraphicsRun::StreamIn(const void* inBuffer, SInt32 inCount, StreamInData* ioData)
{
    ioData->err = static_cast<OSErr>(WriteDataPortion(ioData->currSize, inBuffer, inCount));
    ioData->currSize += inCount;
    return ioData->err;
}

// Turns the attribute on once the data has arrived whole, and otherwise removes the partial file.
// It returns noErr in both cases, so the outcome of the writing has to be read from ioData->err.
OSStatus CFileBasedGraphicsRun::EndStreamIn(StreamInData* ioData)
{
    if (ioData->err == noErr) {
        SetAttributeON(fFileBasedAttr);
        if (fFile != nullptr)
            fFile->Close();
    } else {
        DeleteFile();
    }
    return noErr;
}

namespace {

/// The chunk buffer of a stream copy, given back at the end.
class TChunkBuffer {
public:
    explicit TChunkBuffer(SInt32 inSize)
        : fHandle(AllocateTempHandle(inSize, true, &fError))
    {
    }
    ~TChunkBuffer()
    {
        if (fHandle != nullptr)
            DisposeHandle(fHandle);
    }
    TChunkBuffer(const TChunkBuffer&) = delete;
    TChunkBuffer& operator=(const TChunkBuffer&) = delete;

    // The address is read from the handle at each call and not kept, because a handle's block may
    // move in memory.
    char* Bytes() const { return fHandle != nullptr ? *fHandle : nullptr; }
    OSStatus Status() const { return fHandle != nullptr ? OSStatus { noErr } : OSStatus { memFullErr }; }

private:
    // Declared before fHandle because members are initialised in that order: the allocation writes
    // its error here, and the initial value would wipe it out if it came later.
    SInt16 fError = noErr;
    Handle fHandle;
};

}

// Writes the base run's data, then the byte count, then the bytes in chunks. ReadFromStream
// expects the same order.
OSStatus CFileBasedGraphicsRun::WriteToStream(CStream* ioStream)
{
    PX_TRY_AS(CGraphicsRun::WriteToStream(ioStream), "!(err)", "WriteToStream");
    StreamOutData data;
    PX_TRY_AS(BeginStreamOut(&data), "!(err)", "BeginStreamOut");
    PX_TRY_AS(ioStream->WriteLong(data.remainingDataSize), "!(err)", "WriteLong");
    // The buffer may be smaller than kRWBufferSize, yet StreamOut is given that size: it limits
    // itself to the bytes remaining, so 500 bytes of data use a buffer of 500. At least one byte
    // is asked for, so an empty object does not turn into an allocation of zero.
    const TChunkBuffer buffer(std::max<SInt32>(MinLong(kRWBufferSize, data.remainingDataSize), 1));
    PX_TRY_AS(buffer.Status(), "!(err)", "AllocateTempHandle");
    while (data.remainingDataSize > 0) {
        PX_TRY_AS(StreamOut(buffer.Bytes(), kRWBufferSize, &data), "!(err)", "StreamOut");
        PX_TRY_AS(ioStream->WriteBytes(buffer.Bytes(), data.actualOutSize), "!(err)", "WriteBytes");
    }
    return noErr;
}

OSStatus CFileBasedGraphicsRun::ReadFromStream(CStream* ioStream)
{
    PX_TRY_AS(CGraphicsRun::ReadFromStream(ioStream), "!(err)", "ReadFromStream");
    SInt32 size = 0;
    PX_TRY_AS(ioStream->ReadLong(&size), "!(err)", "ReadSize");
    // A size that the stream cannot hold is refused before anything is made for it.
    PX_REQUIRE_AS(size >= 0 && size <= ioStream->GetRemainingBytes(), "!(err)", "ReadSize", OSStatus { paramErr });
    const TChunkBuffer buffer(std::max<SInt32>(MinLong(size, kRWBufferSize), 1));
    PX_TRY_AS(buffer.Status(), "!(err)", "AllocateTempHandle");
    StreamInData data;
    OSStatus status = BeginStreamIn(&data, size);
    const char* label = "BeginStreamIn";
    while (status == noErr && size > 0) {
        const SInt32 chunk = MinLong(size, kRWBufferSize);
        status = ioStream->ReadBytes(buffer.Bytes(), chunk, true);
        label = "ReadBytes";
        if (status == noErr) {
            status = StreamIn(buffer.Bytes(), chunk, &data);
            label = "StreamIn";
        }
        size -= chunk;
    }
    if (status == noErr) {
        status = EndStreamIn(&data);
        label = "EndStreamIn";
    }
    // A failed ReadBytes leaves data.err at noErr, so EndStreamIn would take the data as complete
    // and turn the attribute on. It is passed over on failure, and the partial file is removed
    // here.
    if (status != noErr) {
        PX_REPORT("!(err)", label, status);
        DeleteFile();
        return status;
    }
    UpdateRunaiBounds();
    return noErr;
}
