// The ruler's two strips and their rows of pictures: drawing the format, hit testing, and turning drags of tab
// stops, markers and icons into changes of the paragraph format.
#include "Dozazirudu/Ruler/RulerUI.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Display/OffScreen.h"
#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Application.h>
#include <Plexa/KeyCodes.h>

#include <algorithm>

namespace {

/// The justification that a click on each picture sets; the last one also shows every other value.
constexpr char kPictJust[] = { kJustLeft, kJustCenter, kJustRight, kJustFull };
/// The tab kind that each tab icon makes, in icon order: left, centre, right, decimal.
constexpr char kIconTabKind[] = { 0, 1, -1, 2 };
// Taken from the table's length, so a new justification needs a new entry in kPictJust and a
// matching picture at the next resource ID.
constexpr SInt16 kCountJustPicts = std::size(kPictJust);
constexpr SInt16 kCountTabIcons = std::size(kIconTabKind);
constexpr SInt16 kNoPicture = -1;
/// The least room kept between the margins while one is dragged.
constexpr SInt16 kMarginsMinGap = 50;
// Used when the strip is too narrow to share out spare room. The pictures may then run past its
// right edge.
constexpr SInt16 kDefaultIconsGap = 30;
// Below this pixel depth the icons strip is filled with a pattern instead of a grey colour.
constexpr SInt16 kGreyDepth = 2;
constexpr UInt16 kIconsBackground = 45000;

// The default branch serves kind 2 and also any unlisted kind, so the result can be used as an
// index into gBitMaps without a check.
SInt16 BitMapIndexForKind(char inKind)
{
    switch (inKind) {
    case 0: return kLeftTabBitMapIndex;
    case 1: return kCenterTabBitMapIndex;
    case -1: return kRightTabBitMapIndex;
    default: return kDecTabBitMapIndex;
    }
}

SInt16 Width(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.right - inRect.left);
}

SInt16 Height(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.bottom - inRect.top);
}

/// A bitmap's bounds placed with their top-left corner at the point.
Rect PlaceBits(const BitMap& inBits, SInt16 inLeft, SInt16 inTop)
{
    return { inTop, inLeft, static_cast<SInt16>(inTop + Height(inBits.bounds)),
        static_cast<SInt16>(inLeft + Width(inBits.bounds)) };
}

// Draws into whatever port is current, so the caller must have set it. The whole of the source
// bounds maps onto inDest, and a destination of another size would stretch the image.
void CopyBitMapToPort(const BitMap& inBits, const Rect& inDest, SInt16 inMode)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    CopyBits(&inBits, GetPortBitMapForCopyBits(port), &inBits.bounds, &inDest, inMode, nullptr);
}

Rect Moved(const Rect& inRect, Point inOffset)
{
    Rect moved = inRect;
    OffsetRect(&moved, inOffset.h, inOffset.v);
    return moved;
}

}

// Picture rows.

void CRulerPictureCluster::IRulerPictureCluster(SInt16 inFirstPictResId, SInt16 inCountPicts)
{
    // A null fBitMaps marks a row made of picture resources; Draw picks its branch by it. The
    // first picture's size serves for the whole row, and since it is kept in eight bits, neither
    // side may exceed 255.
    fPictResStart = inFirstPictResId;
    fCountPicts = inCountPicts;
    fBitMaps = nullptr;
    const PicHandle first = GetPicture(inFirstPictResId);
    if (!PX_CHECK_AS(first != nullptr, "pict"))
        return;
    Rect bounds {};
    SkGetPictureBounds(first, &bounds);
    fPictWidth = static_cast<UInt8>(Width(bounds));
    fPictHeight = static_cast<UInt8>(Height(bounds));
}

void CRulerPictureCluster::IRulerPictureCluster(BitMap* inBitMaps, SInt16 inCountBitMaps)
{
    // The array is borrowed, not copied, and its first entry is measured here, so the bitmaps must
    // be loaded before this call and outlive the row. A cell is the bitmap plus a margin on both
    // sides: a 9-pixel bitmap with a margin of 3 would give a 15-pixel cell.
    fBitMaps = inBitMaps;
    fCountPicts = inCountBitMaps;
    fPictWidth = static_cast<UInt8>(Width(inBitMaps[0].bounds) + 2 * kBitMapPictMargin);
    fPictHeight = static_cast<UInt8>(Height(inBitMaps[0].bounds) + 2 * kBitMapPictMargin);
}

void CRulerPictureCluster::SetTopLeft(SInt16 inTop, SInt16 inLeft)
{
    fTop = inTop;
    fLeft = inLeft;
}

// There is one gap fewer than there are cells: four cells of 20 with a spacing of 5 would take 4 *
// 20 + 3 * 5 = 95.
void CRulerPictureCluster::CalcDimensions(SInt16* outWidth, SInt16* outHeight) const
{
    *outWidth = static_cast<SInt16>(fPictWidth * fCountPicts + kRulerPictsSpacing * (fCountPicts - 1));
    *outHeight = fPictHeight;
}

// Drawing, inverting and hit testing all get their cells from here, so they agree on where a
// picture is. SetTopLeft must have placed the row first.
void CRulerPictureCluster::CalcPictureRect(SInt16 inPictIndex, Rect* outRect) const
{
    outRect->top = fTop;
    outRect->left = static_cast<SInt16>(fLeft + (fPictWidth + kRulerPictsSpacing) * inPictIndex);
    outRect->bottom = static_cast<SInt16>(fTop + fPictHeight);
    outRect->right = static_cast<SInt16>(outRect->left + fPictWidth);
}

void CRulerPictureCluster::Draw()
{
    for (SInt16 index = static_cast<SInt16>(fCountPicts - 1); index >= 0; --index) {
        Rect cell {};
        CalcPictureRect(index, &cell);
        if (fBitMaps == nullptr) {
            if (const PicHandle picture = GetPicture(static_cast<SInt16>(fPictResStart + index)))
                DrawPicture(picture, &cell);
            continue;
        }
        // The inset takes off the margin that was added to the cell's size, which leaves the
        // bitmap's own size and so copies it unscaled, provided that the bitmaps match the first
        // one in size.
        EraseRect(&cell);
        FrameRect(&cell);
        InsetRect(&cell, kBitMapPictMargin, kBitMapPictMargin);
        if (fBitMaps[index].baseAddr != nullptr)
            CopyBitMapToPort(fBitMaps[index], cell, srcCopy);
    }
}

// Inverting twice restores the picture, so one call marks a cell and the next unmarks it. The
// one-pixel inset leaves the cell's outline alone.
void CRulerPictureCluster::InvertPicture(SInt16 inPictIndex) const
{
    Rect cell {};
    CalcPictureRect(inPictIndex, &cell);
    InsetRect(&cell, 1, 1);
    InvertRect(&cell);
}

// A point in the spacing between two cells, or outside the row, yields kNoPicture.
SInt16 CRulerPictureCluster::PointToPicture(Point inPoint) const
{
    for (SInt16 index = 0; index < fCountPicts; ++index) {
        Rect cell {};
        CalcPictureRect(index, &cell);
        if (PtInRect(inPoint, &cell))
            return index;
    }
    return kNoPicture;
}

// What both strips share.

void CRulerBar::IRulerBar(CDozazirudu* inDozazirudu, CRulerObject* inCurrRuler)
{
    fDozazirudu = inDozazirudu;
    fCurrRuler = inCurrRuler;
    fBounds = {};
}

// A null ruler, or one that gives no value for the tag, counts as 0, so the markers still get a
// place. Use it only for attributes stored as SInt16, because the buffer is read as that type.
SInt16 CRulerBar::RulerValue(const CRulerObject* inRuler, UInt32 inTag) const
{
    TAttrValueBuffer value {};
    return inRuler != nullptr && inRuler->GetAttributeValue(inTag, value.data()) ? AttrBufferValue<SInt16>(value.data())
                                                                                 : SInt16 { 0 };
}

Boolean CRulerBar::IsRightToLeft() const
{
    return fDozazirudu->GetDirection() != kDirectionLeftToRight;
}

// The icons strip.

void CRulerIconsBar::IRulerIconsBar(
    CDozazirudu* inDozazirudu, CRulerObject* inCurrRuler, CRulerTabsBar* inTabsBar, SInt16 inFirstPictResId)
{
    IRulerBar(inDozazirudu, inCurrRuler);
    fTabsBar = inTabsBar;
    fRulerJustPictures.IRulerPictureCluster(inFirstPictResId, kCountJustPicts);
    // The icons are the first kCountTabIcons entries of gBitMaps. A clicked icon's index selects
    // both its bitmap and its kind in kIconTabKind, so the two orders must agree.
    fRulerTabsPictures.IRulerPictureCluster(gBitMaps, kCountTabIcons);
}

// Spare width is split into three equal gaps: before the tab icons, between the two rows and after
// the justification pictures. With a width of 500 and rows of 80 and 90, the gap is 330 / 3 = 110,
// so the rows start at 110 and 300 from the left. Spare room under 3 divides to 0 and takes the
// default gap.
void CRulerIconsBar::SetBounds(const Rect& inBounds)
{
    CRulerBar::SetBounds(inBounds);
    SInt16 tabsWidth = 0, tabsHeight = 0, justWidth = 0, justHeight = 0;
    fRulerTabsPictures.CalcDimensions(&tabsWidth, &tabsHeight);
    fRulerJustPictures.CalcDimensions(&justWidth, &justHeight);
    SInt16 gap = static_cast<SInt16>((Width(inBounds) - tabsWidth - justWidth) / 3);
    if (gap <= 0)
        gap = kDefaultIconsGap;
    fRulerTabsPictures.SetTopLeft(static_cast<SInt16>(inBounds.top + (kIconsBarHeight - tabsHeight) / 2),
        static_cast<SInt16>(inBounds.left + gap));
    fRulerJustPictures.SetTopLeft(static_cast<SInt16>(inBounds.top + (kIconsBarHeight - justHeight) / 2),
        static_cast<SInt16>(inBounds.left + 2 * gap + tabsWidth));
}

// A missing ruler or attribute reads as kJustDefault, so Draw has a picture to mark.
char CRulerIconsBar::CurrentJust(const CRulerObject* inRuler) const
{
    TAttrValueBuffer value {};
    return inRuler != nullptr && inRuler->GetAttributeValue(kAttrJustification, value.data())
        ? AttrBufferValue<char>(value.data())
        : char { kJustDefault };
}

SInt16 CRulerIconsBar::JustValueToPictIndex(char inJust) const
{
    const auto* found = std::find(std::begin(kPictJust), std::end(kPictJust), inJust);
    return found != std::end(kPictJust) ? static_cast<SInt16>(found - std::begin(kPictJust))
                                        : static_cast<SInt16>(kCountJustPicts - 1);
}

void CRulerIconsBar::Draw()
{
    // The grey is 45000 of 65535 in each channel, about 69 percent of full brightness.
    if (GetMaxPixDepth(fBounds) < kGreyDepth) {
        Pattern grey {};
        FillRect(&fBounds, GetSkGlobalsGray(&grey));
    } else {
        RGBColor saved {};
        GetBackColor(&saved);
        const RGBColor background { kIconsBackground, kIconsBackground, kIconsBackground };
        RGBBackColor(&background);
        EraseRect(&fBounds);
        // The old background must be back before the rows are drawn, because the tab icons' cells
        // are erased with the port's background colour.
        RGBBackColor(&saved);
    }
    fRulerJustPictures.Draw();
    // Marks the current justification. CheckUpdate later relies on exactly one picture being
    // inverted.
    fRulerJustPictures.InvertPicture(JustValueToPictIndex(CurrentJust(fCurrRuler)));
    fRulerTabsPictures.Draw();
}

// Returns true only if outModifier was filled in. Nothing is changed here in the text or in the
// current ruler; the caller has to apply the modifier.
Boolean CRulerIconsBar::Click(Point inMouse, AttrObjModifier* outModifier)
{
    PX_CHECK_AS(PtInRect(inMouse, &fBounds), "PtInRect(mouse, &fBounds)");
    if (const SInt16 icon = fRulerTabsPictures.PointToPicture(inMouse); icon != kNoPicture)
        return DoTabsPictClick(icon, outModifier);
    if (const SInt16 picture = fRulerJustPictures.PointToPicture(inMouse); picture != kNoPicture)
        return DoJustPictClick(picture, outModifier);
    return false;
}

Boolean CRulerIconsBar::DoJustPictClick(SInt16 inPictIndex, AttrObjModifier* outModifier)
{
    const char just = kPictJust[inPictIndex];
    // Clicking the justification already in force reports no change, so no needless format change
    // is made.
    if (CurrentJust(fCurrRuler) == just)
        return false;
    outModifier->Set(kAttrJustification, &just, sizeof(just), 0);
    return true;
}

// Drags a copy of the icon up to the tabs strip. The tab is made only if the image is released on
// the strip's top row, which DragBits reports as true; dropped lower, it leaves no change.
Boolean CRulerIconsBar::DoTabsPictClick(SInt16 inPictIndex, AttrObjModifier* outModifier)
{
    DragBitsData data { &gBitMaps[inPictIndex], {}, {}, {}, {} };
    fRulerTabsPictures.CalcPictureRect(inPictIndex, &data.bitsRect);
    InsetRect(&data.bitsRect, kBitMapPictMargin, kBitMapPictMargin);
    // The limits take their sides and top from the tabs strip but reach down to the bottom of the
    // icons strip, where the drag starts.
    fTabsBar->GetBounds(&data.constrainRect);
    data.constrainRect.bottom = fBounds.bottom;
    // With false, the first move draws an image without first taking one away, so the icon itself
    // stays in its cell.
    if (!DragBits(&data, 1, false))
        return false;
    const Ttab tab { fTabsBar->TabRectToTabValue(Moved(data.bitsRect, data.offset)), kIconTabKind[inPictIndex], 0 };
    outModifier->Set(kAttrTabs, &tab, sizeof(tab), kTabsInsertStop);
    return true;
}

// Has to run while fCurrRuler still holds the old format, since the old picture is unmarked from
// it. Going from kJustLeft to kJustRight inverts cells 0 and 2.
void CRulerIconsBar::CheckUpdate(const CRulerObject* inNewRuler)
{
    const SInt16 oldPicture = JustValueToPictIndex(CurrentJust(fCurrRuler));
    const SInt16 newPicture = JustValueToPictIndex(CurrentJust(inNewRuler));
    // The values are compared, not the pictures. If kJustFull gives way to an unlisted value, both
    // map to cell 3, which is inverted twice and stays marked.
    if (CurrentJust(fCurrRuler) == CurrentJust(inNewRuler))
        return;
    fRulerJustPictures.InvertPicture(oldPicture);
    fRulerJustPictures.InvertPicture(newPicture);
}

// The tabs strip.

void CRulerTabsBar::DrawRuler(const CRulerObject* inRuler)
{
    TAttrValueBuffer value {};
    const CTabs* tabs = inRuler != nullptr && inRuler->GetAttributeValue(kAttrTabs, value.data())
        ? AttrBufferValue<const CTabs*>(value.data())
        : nullptr;
    for (SInt16 index = tabs != nullptr ? static_cast<SInt16>(tabs->CountTabs() - 1) : -1; index >= 0; --index) {
        BitMap* bits = nullptr;
        Rect where {};
        TabToBitMap(tabs->GetIndTab(index), &bits, &where);
        if (bits->baseAddr != nullptr)
            CopyBitMapToPort(*bits, where, srcCopy);
    }
    const struct {
        SInt16 index;
        void (CRulerTabsBar::*place)(const CRulerObject*, Rect*) const;
    } markers[] = { { kIndentBitMapIndex, &CRulerTabsBar::GetIndentRect },
        { kLeftMargBitMapIndex, &CRulerTabsBar::GetLeftMargRect },
        { kRightMargBitMapIndex, &CRulerTabsBar::GetRightMargRect } };
    for (const auto& marker : markers) {
        Rect where {};
        (this->*marker.place)(inRuler, &where);
        if (gBitMaps[marker.index].baseAddr != nullptr)
            CopyBitMapToPort(gBitMaps[marker.index], where, srcCopy);
    }
}

// Centres the bitmap on the tab's value, counted from the left edge, or from the right edge in
// right-to-left text. For a strip from 100 to 500, a tab at 72 and a bitmap 9 wide, half is 4: the
// image starts at 100 + 72 - 4 = 168, or at 500 - 72 - 4 = 424.
void CRulerTabsBar::TabToBitMap(Ttab inTab, BitMap** outTabBits, Rect* outTabRect) const
{
    BitMap& bits = gBitMaps[BitMapIndexForKind(inTab.kind)];
    const SInt16 half = static_cast<SInt16>(Width(bits.bounds) / 2);
    const SInt16 left = IsRightToLeft() ? static_cast<SInt16>(fBounds.right - inTab.value - half)
                                        : static_cast<SInt16>(fBounds.left + inTab.value - half);
    *outTabBits = &bits;
    *outTabRect = PlaceBits(bits, left, fBounds.top);
}

// The inverse of TabToBitMap, and the two must change together: an image at 168 gives 168 - 100 +
// 4 = 72, and right to left one at 424 gives 500 - 424 - 4 = 72.
SInt16 CRulerTabsBar::TabRectToTabValue(const Rect& inTabRect) const
{
    const SInt16 half = static_cast<SInt16>(Width(inTabRect) / 2);
    return IsRightToLeft() ? static_cast<SInt16>(fBounds.right - inTabRect.left - half)
                           : static_cast<SInt16>(inTabRect.left - fBounds.left + half);
}

// The indent is counted from the strip's left edge, not from the left margin. DragMarker therefore
// has to move both when they are to keep their distance.
void CRulerTabsBar::GetIndentRect(const CRulerObject* inRuler, Rect* outRect) const
{
    *outRect = PlaceBits(gBitMaps[kIndentBitMapIndex],
        static_cast<SInt16>(fBounds.left + RulerValue(inRuler, kAttrIndent)), fBounds.top);
}

// Sits on the strip's bottom edge while the indent marker hangs from the top, which sets the two
// apart vertically when their values are equal.
void CRulerTabsBar::GetLeftMargRect(const CRulerObject* inRuler, Rect* outRect) const
{
    const BitMap& bits = gBitMaps[kLeftMargBitMapIndex];
    *outRect = PlaceBits(bits, static_cast<SInt16>(fBounds.left + RulerValue(inRuler, kAttrLeftMargin)),
        static_cast<SInt16>(fBounds.bottom - Height(bits.bounds)));
}

// The margin is counted leftwards from the right edge, and the marker's right side stands on it:
// with an edge at 500, a margin of 36 and a width of 7, the marker spans 457 to 464.
void CRulerTabsBar::GetRightMargRect(const CRulerObject* inRuler, Rect* outRect) const
{
    const BitMap& bits = gBitMaps[kRightMargBitMapIndex];
    *outRect = PlaceBits(bits,
        static_cast<SInt16>(fBounds.right - RulerValue(inRuler, kAttrRightMargin) - Width(bits.bounds)), fBounds.top);
}

// Markers are tested before tab stops, matching their being drawn on top. The outputs mean
// something only when this returns true, and outTab only when the attribute is kAttrTabs. The
// current ruler must exist.
Boolean CRulerTabsBar::PointToBitMap(
    Point inPoint, UInt32* outBitsAttr, BitMap** outBits, Rect* outBitsRect, Ttab* outTab) const
{
    const struct {
        UInt32 attr;
        SInt16 index;
        void (CRulerTabsBar::*place)(const CRulerObject*, Rect*) const;
    } markers[] = { { kAttrLeftMargin, kLeftMargBitMapIndex, &CRulerTabsBar::GetLeftMargRect },
        { kAttrIndent, kIndentBitMapIndex, &CRulerTabsBar::GetIndentRect },
        { kAttrRightMargin, kRightMargBitMapIndex, &CRulerTabsBar::GetRightMargRect } };
    for (const auto& marker : markers) {
        (this->*marker.place)(fCurrRuler, outBitsRect);
        if (PtInRect(inPoint, outBitsRect)) {
            *outBitsAttr = marker.attr;
            *outBits = &gBitMaps[marker.index];
            return true;
        }
    }
    *outBitsAttr = kAttrTabs;
    TAttrValueBuffer value {};
    const CTabs* tabs =
        fCurrRuler->GetAttributeValue(kAttrTabs, value.data()) ? AttrBufferValue<const CTabs*>(value.data()) : nullptr;
    for (SInt16 index = tabs != nullptr ? static_cast<SInt16>(tabs->CountTabs() - 1) : -1; index >= 0; --index) {
        *outTab = tabs->GetIndTab(index);
        TabToBitMap(*outTab, outBits, outBitsRect);
        if (PtInRect(inPoint, outBitsRect))
            return true;
    }
    return false;
}

Boolean CRulerTabsBar::Click(Point inMouse, AttrObjModifier* outModifier)
{
    PX_CHECK_AS(PtInRect(inMouse, &fBounds), "PtInRect(mouse, &fBounds)");
    UInt32 attr = 0;
    BitMap* bits = nullptr;
    Rect bitsRect {};
    Ttab tab {};
    if (!PointToBitMap(inMouse, &attr, &bits, &bitsRect, &tab))
        return false;
    return attr == kAttrTabs ? DragTab(tab, bits, bitsRect, outModifier)
                             : DragMarker(attr, bits, bitsRect, outModifier);
}

// Ends in one of three ways: released off the top row, the stop is removed; released there without
// sideways movement, nothing changes; otherwise the stop is replaced by one at the new value.
Boolean CRulerTabsBar::DragTab(Ttab inTab, BitMap* inBits, const Rect& inTabRect, AttrObjModifier* outModifier)
{
    DragBitsData data { inBits, inTabRect, fBounds, {}, {} };
    // Makes room below the strip, so that a stop can be pulled off its row and down over the
    // icons.
    data.constrainRect.bottom = static_cast<SInt16>(data.constrainRect.bottom + kIconsBarHeight);
    if (!DragBits(&data, 1, true)) {
        outModifier->Set(kAttrTabs, &inTab, sizeof(inTab), kTabsRemoveStop);
        return true;
    }
    if (data.offset.h == 0)
        return false;
    // Right to left, values grow towards the left, so the sign turns: a stop at 72 dragged 10
    // pixels right goes to 82 in left-to-right text and to 62 in right-to-left text.
    const SInt16 move =
        fDozazirudu->GetDirection() == kDirectionRightToLeft ? static_cast<SInt16>(-data.offset.h) : data.offset.h;
    Ttab moved = inTab;
    moved.value = static_cast<SInt16>(inTab.value + move);
    // Carries the old stop along with the moved one, so the change says which stop is replaced.
    const TModifyTabData change(inTab, moved);
    outModifier->Set(kAttrTabs, &change, sizeof(change), kTabsReplaceStop);
    return true;
}

Boolean CRulerTabsBar::DragMarker(UInt32 inAttr, BitMap* inBits, const Rect& inMarkerRect, AttrObjModifier* outModifier)
{
    // Keeping the marker's own top and bottom as limits allows sideways movement only.
    Rect limits = inMarkerRect;
    limits.left = fBounds.left;
    limits.right = fBounds.right;
    if (inAttr == kAttrRightMargin) {
        // The right marker must stay clear of whichever reaches further, left margin or indent.
        // With a strip starting at 10, a margin of 36 and an indent of 54, its left side stops at
        // 10 + 54 + 50 = 114.
        const SInt16 widest = std::max(RulerValue(fCurrRuler, kAttrLeftMargin), RulerValue(fCurrRuler, kAttrIndent));
        limits.left = static_cast<SInt16>(fBounds.left + widest + kMarginsMinGap);
    } else {
        limits.right = static_cast<SInt16>(fBounds.right - RulerValue(fCurrRuler, kAttrRightMargin) - kMarginsMinGap);
    }
    DragBitsData data[2] { { inBits, inMarkerRect, limits, {}, {} }, {} };
    // The left margin takes the indent along unless Option is down. This is settled before the
    // drag starts, so pressing the key midway has no effect.
    const bool withIndent = inAttr == kAttrLeftMargin && (GetCurrentEventKeyModifiers() & optionKey) == 0;
    if (withIndent) {
        data[1].bits = &gBitMaps[kIndentBitMapIndex];
        GetIndentRect(fCurrRuler, &data[1].bitsRect);
        data[1].constrainRect = data[1].bitsRect;
        data[1].constrainRect.left = limits.left;
        data[1].constrainRect.right = limits.right;
    }
    // The result is ignored: a marker can't leave its row, so only the sideways offset matters.
    DragBits(data, withIndent ? 2 : 1, true);
    if (data[0].offset.h == 0)
        return false;
    // A right margin grows as its marker moves left: an offset of -10 turns 36 into 46.
    const SInt16 move = inAttr == kAttrRightMargin ? static_cast<SInt16>(-data[0].offset.h) : data[0].offset.h;
    const SInt16 value = static_cast<SInt16>(RulerValue(fCurrRuler, inAttr) + move);
    if (withIndent) {
        // The indent uses its own offset, not the margin's, because it can meet a limit first.
        // Unhindered, a drag of 20 turns a margin of 36 and an indent of 54 into 56 and 74.
        return SetMarginAndIndent(
            value, static_cast<SInt16>(RulerValue(fCurrRuler, kAttrIndent) + data[1].offset.h), outModifier);
    }
    outModifier->Set(inAttr, &value, sizeof(value), 0);
    return true;
}

// Puts both values into one ruler object, so they go out as a single change. The object is handed
// to the modifier and not freed here. If none can be made, the drag counts as no change.
Boolean CRulerTabsBar::SetMarginAndIndent(SInt16 inMargin, SInt16 inIndent, AttrObjModifier* outModifier)
{
    CRulerObject* change = CDozazirudu::GetNewRulerObject();
    if (change == nullptr)
        return false;
    change->SetAttributeValue(kAttrLeftMargin, &inMargin);
    change->SetAttributeValue(kAttrIndent, &inIndent);
    outModifier->Set(change, 0);
    return true;
}

void CRulerTabsBar::CheckUpdate(const CRulerObject* inNewRuler)
{
    // Composing the strip off screen avoids flicker between erasing and drawing. If that can't
    // begin, the same calls draw straight into the port, and there is nothing to end.
    const bool offscreen = gOffScreen.BeginOffScreen(fBounds);
    EraseRect(&fBounds);
    // Draws from the new ruler, since fCurrRuler still holds the old format at this point.
    DrawRuler(inNewRuler);
    if (offscreen)
        gOffScreen.EndOffScreen(true);
}
