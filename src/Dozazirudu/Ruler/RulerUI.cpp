// The ruler as a whole: loading its bitmaps, placing and drawing its two strips, routing clicks and following the
// selection's paragraph format and frame.
#include "Dozazirudu/Ruler/RulerUI.h"

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Ruler/RulerArtwork.h"
#include "Dozazirudu/Storage/RunsRanges.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstring>

// Keeps a ruler bar in step with the paragraph at the start of the selection and turns clicks on
// it into format changes for the caller to apply. RulerUIStart loads the shared bitmaps before any
// ruler is set up, and RulerUITerminate releases them. Each ruler owns one ruler object, which
// both strips read through the same pointer. Clicks only fill in a modifier; the displayed format
// catches up in CheckUpdate, which compares the text's ruler with the stored one, redraws what
// differs and then stores the new one. Drawing and tracking happen between Focus and Unfocus.
BitMap gBitMaps[kCountBitMaps] {};
// Set by RulerUIStart and read by IRulerUI, so the start call must come first.
SInt16 CRulerUI::fFirstPictResId = 0;

namespace {

/// A 'bMap' resource: width, height and row bytes, then the rows.
constexpr Size kBitMapHeaderSize = 6;

// The high byte comes first and the result is signed: 0x01 0x2C gives 300, 0xFF 0xFE gives -2.
SInt16 ReadBigEndian16(const UInt8* inBytes)
{
    return static_cast<SInt16>(inBytes[0] << 8 | inBytes[1]);
}

OSErr LoadBitMap(SInt16 inResID, BitMap* outBits)
{
    const Handle resource = GetResource(kBitMapRsrcType, inResID);
    PX_REQUIRE_AS(resource != nullptr && *resource != nullptr, "bitMapRes", nullptr, OSErr(resNotFound));
    const Size size = GetHandleSize(resource);
    const auto* bytes = reinterpret_cast<const UInt8*>(*resource);
    // A resource shorter than its header isn't read at all; the zeros stand in until the check
    // below refuses it.
    const SInt16 width = size >= kBitMapHeaderSize ? ReadBigEndian16(bytes) : 0;
    const SInt16 height = size >= kBitMapHeaderSize ? ReadBigEndian16(bytes + 2) : 0;
    const SInt16 rowBytes = size >= kBitMapHeaderSize ? ReadBigEndian16(bytes + 4) : 0;
    // The rows must be there for CopyBits to read: a short or inconsistent resource is refused.
    PX_REQUIRE(size >= kBitMapHeaderSize && width >= 0 && height >= 0 && rowBytes >= 0 && rowBytes * 8 >= width
            && SInt32 { rowBytes } * height <= size - kBitMapHeaderSize,
        "BitMapDamaged", OSErr(paramErr));
    // The pixels get a block of their own, so the bitmap no longer depends on the resource, which
    // is made purgeable below.
    const Ptr pixels = NewPtr(size - kBitMapHeaderSize);
    if (pixels == nullptr)
        return memFullErr;
    std::memcpy(pixels, bytes + kBitMapHeaderSize, static_cast<size_t>(size - kBitMapHeaderSize));
    // The old pixels go only once the new ones are ready, so a failed load leaves outBits as it
    // was.
    DisposePtr(outBits->baseAddr);
    *outBits = { pixels, rowBytes, { 0, 0, height, width } };
    HPurge(resource);
    return noErr;
}

}

// Stops at the first bitmap that fails to load. Loading runs from the last index down, so the
// entries below the failed one keep a null baseAddr, which the drawing code skips. Those already
// loaded stay until RulerUITerminate.
OSErr CRulerUI::RulerUIStart(SInt16 inFirstPictResId, SInt16 inFirstBitMapResId)
{
    ProvideRulerArtwork();
    fFirstPictResId = inFirstPictResId;
    for (BitMap& bits : gBitMaps)
        bits.baseAddr = nullptr;
    for (SInt16 index = kCountBitMaps - 1; index >= 0; --index)
        PX_PROPAGATE(LoadBitMap(static_cast<SInt16>(inFirstBitMapResId + index), &gBitMaps[index]));
    return noErr;
}

void CRulerUI::RulerUITerminate()
{
    for (BitMap& bits : gBitMaps) {
        DisposePtr(bits.baseAddr);
        bits.baseAddr = nullptr;
    }
}

void CRulerUI::IRulerUI(CDozazirudu* inDozazirudu)
{
    fDozazirudu = inDozazirudu;
    fBounds = {};
    fTextBounds = {};
    // Both strips get this same pointer, so one Assign to the object updates what they all see.
    fCurrRuler = CDozazirudu::GetNewRulerObject();
    fTabsBar.IRulerTabsBar(inDozazirudu, fCurrRuler);
    fIconsBar.IRulerIconsBar(inDozazirudu, fCurrRuler, &fTabsBar, fFirstPictResId);
}

// The strips still hold the pointer afterwards, so they must not be used again until IRulerUI has
// run.
void CRulerUI::Free()
{
    if (fCurrRuler != nullptr)
        fCurrRuler->Free();
    fCurrRuler = nullptr;
}

void CRulerUI::SetBounds(const Rect& inBounds)
{
    fBounds = inBounds;
    const SInt16 iconsTop = static_cast<SInt16>(inBounds.top + kTabsBarHeight);
    fIconsBar.SetBounds({ iconsTop, inBounds.left, static_cast<SInt16>(iconsTop + kIconsBarHeight), inBounds.right });
    // Only the left and right sides of the frame's text are kept; top and bottom are replaced to
    // fit the ruler. If kTabsBarHeight were 20 and the ruler began at 40, the strip would span 41
    // to 60, leaving one row free above it.
    GetCurrFrameTextBounds(&fTextBounds);
    fTextBounds.bottom = iconsTop;
    fTextBounds.top = static_cast<SInt16>(iconsTop - (kTabsBarHeight - 1));
    fTabsBar.SetBounds(fTextBounds);
}

// Click and CheckUpdate demand a valid ruler, and this is what makes it so, from Draw and
// Activate. If the text has no ruler to give, it stays invalid.
void CRulerUI::RefreshInvalidRuler()
{
    if (fCurrRuler == nullptr || !fCurrRuler->IsInvalid())
        return;
    if (const CRulerObject* current = CalcCurrentRulerObject())
        fCurrRuler->Assign(current, true);
}

void CRulerUI::Activate(Boolean inBecomingActive)
{
    if (inBecomingActive) {
        RefreshInvalidRuler();
        CheckTextBounds();
    }
    RulerUIFocusInfo saved {};
    Focus(&saved);
    fTabsBar.Activate(inBecomingActive);
    fIconsBar.Activate(inBecomingActive);
    Unfocus(saved);
}

void CRulerUI::Draw()
{
    RefreshInvalidRuler();
    RulerUIFocusInfo saved {};
    Focus(&saved);
    EraseRect(&fBounds);
    fTabsBar.Draw();
    fIconsBar.Draw();
    // The bottom and right sides of a rectangle lie just outside it, hence the 1 taken off to keep
    // the line inside the ruler.
    MoveTo(fBounds.left, static_cast<SInt16>(fBounds.bottom - 1));
    LineTo(static_cast<SInt16>(fBounds.right - 1), static_cast<SInt16>(fBounds.bottom - 1));
    Unfocus(saved);
}

Boolean CRulerUI::Click(Point inMouse, AttrObjModifier* outModifier)
{
    PX_CHECK(fCurrRuler != nullptr && !fCurrRuler->IsInvalid(), "!fCurrRuler->IsInvalid()");
    if (!PtInRect(inMouse, &fBounds))
        return false;
    Rect iconsBounds {}, tabsBounds {};
    fIconsBar.GetBounds(&iconsBounds);
    fTabsBar.GetBounds(&tabsBounds);
    RulerUIFocusInfo saved {};
    // Must precede the strips' clicks: DragBits reads the mouse and draws its images in the
    // current port, and the clip keeps them inside the ruler.
    Focus(&saved);
    Boolean changed = false;
    if (PtInRect(inMouse, &iconsBounds))
        changed = fIconsBar.Click(inMouse, outModifier);
    else if (PtInRect(inMouse, &tabsBounds))
        changed = fTabsBar.Click(inMouse, outModifier);
    Unfocus(saved);
    return changed;
}

void CRulerUI::CheckUpdate()
{
    PX_CHECK(fCurrRuler != nullptr && !fCurrRuler->IsInvalid(), "!fCurrRuler->IsInvalid()");
    const CRulerObject* newRuler = CalcCurrentRulerObject();
    // Called before the test below so that it runs even when the format is unchanged.
    const Boolean moved = CheckTextBounds();
    if (newRuler == nullptr || fCurrRuler == nullptr || (newRuler->IsEqual(fCurrRuler) && !moved))
        return;
    RulerUIFocusInfo saved {};
    Focus(&saved);
    fIconsBar.CheckUpdate(newRuler);
    // If the text's sides moved, CheckTextBounds has already marked the strip for redrawing, so
    // drawing it here would be wasted.
    if (!moved)
        fTabsBar.CheckUpdate(newRuler);
    // Comes last, because the icons strip needs the old format to unmark its picture.
    fCurrRuler->Assign(newRuler, true);
    Unfocus(saved);
}

// Every call needs its Unfocus, which also gives back the borrowed region. The clip belongs to the
// port, so it is saved after switching to the text's port.
void CRulerUI::Focus(RulerUIFocusInfo* outSavedInfo)
{
    GetPort(&outSavedInfo->savedPort);
    SetPort(fDozazirudu->GetObjectGrafPort());
    outSavedInfo->savedClip = TempRegions().GetRegion();
    GetClip(outSavedInfo->savedClip);
    ClipRect(&fBounds);
}

void CRulerUI::Unfocus(const RulerUIFocusInfo& inSavedInfo)
{
    // The clip is restored while the text's port is still current; after SetPort it would land in
    // the wrong port.
    SetClip(inSavedInfo.savedClip);
    TempRegions().DoneWithRegion(inSavedInfo.savedClip);
    SetPort(inSavedInfo.savedPort);
}

// A selection across several paragraphs shows the format at its start. The result belongs to the
// text and may be null, so callers check it and don't free it.
const CRulerObject* CRulerUI::CalcCurrentRulerObject() const
{
    TCharOffsetRange selection;
    fDozazirudu->GetSelectionRange(&selection);
    return fDozazirudu->CharToRuler(selection.Start());
}

void CRulerUI::GetCurrFrameTextBounds(Rect* outRect) const
{
    TCharOffsetRange selection;
    fDozazirudu->GetSelectionRange(&selection);
    const SInt32 frameNo = fDozazirudu->GetFrameFormatter()->CharToFrame(selection.Start());
    fDozazirudu->GetFrames()->GetTextBounds(frameNo, outRect, true);
}

Boolean CRulerUI::CheckTextBounds()
{
    Rect current {};
    GetCurrFrameTextBounds(&current);
    // Only the sides are compared, since the top and bottom were set by SetBounds and don't follow
    // the frame.
    if (current.left == fTextBounds.left && current.right == fTextBounds.right)
        return false;
    const WindowRef window = GetWindowFromPort(fDozazirudu->GetObjectGrafPort());
    // The strip is marked at its old place here and at its new one below. Going from 20-320 to
    // 40-360, the first call covers the pixels from 20 to 40 that the new place would miss.
    if (window != nullptr)
        InvalWindowRect(window, &fTextBounds);
    fTextBounds.left = current.left;
    fTextBounds.right = current.right;
    if (window != nullptr)
        InvalWindowRect(window, &fTextBounds);
    fTabsBar.SetBounds(fTextBounds);
    return true;
}
