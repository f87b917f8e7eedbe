// The ruler bar: a strip above an engine's text that shows the paragraph format at the selection start (tab stops,
// indent, margins, justification) and turns the user's clicks and drags on it into a change for the client to
// apply to the selected paragraphs.
#pragma once

#include "Dozazirudu/Attributes/Rulers.h"

#include <Platform/SketchaTypes.h>

class CDozazirudu;
struct AttrObjModifier;

constexpr SInt16 kRulerHeight = 31;
constexpr SInt16 kTabsBarHeight = 13;
constexpr SInt16 kIconsBarHeight = 18;
constexpr SInt16 kRulerPictsSpacing = 6;
constexpr SInt16 kBitMapPictMargin = 3;
constexpr ResType kBitMapRsrcType = 'bMap';
constexpr SInt16 kCountBitMaps = 7;

enum : SInt16 {
    kLeftTabBitMapIndex = 0,
    kCenterTabBitMapIndex = 1,
    kRightTabBitMapIndex = 2,
    kDecTabBitMapIndex = 3,
    kLeftMargBitMapIndex = 4,
    kIndentBitMapIndex = 5,
    kRightMargBitMapIndex = 6,
};

/// The library's own artwork for the ruler: pass these to RulerUIStart.
constexpr SInt16 kRulerFirstPictResID = -15872;
constexpr SInt16 kRulerFirstBitMapResID = -15872;

/// A tab stop dragged along the bar: the stop as it was and as it is now.
struct TModifyTabData {
    TModifyTabData() = default;
    TModifyTabData(Ttab inOldTab, Ttab inNewTab)
        : oldTab(inOldTab)
        , newTab(inNewTab)
    {
    }

    Ttab oldTab {};
    Ttab newTab {};
};

/// The port and clip that a ruler's drawing replaced.
struct RulerUIFocusInfo {
    GrafPtr savedPort;
    RgnHandle savedClip;
};

/// One bitmap dragged by DragBits.
struct DragBitsData {
    BitMap* bits;
    Rect bitsRect;
    Rect constrainRect;
    Rect destRect;
    Point offset;
};

/// Drags bitmaps with the mouse, drawn in exclusive-or into the current port, until the button goes up. Without
/// dragSameBits the images are copies that start hidden. True when the first ended on its limits' top row.
Boolean DragBits(DragBitsData* ioData, SInt16 inCountBits, Boolean inDragSameBits);
/// Moves a rectangle inside its limits; with snap, one at most 5 pixels below the top goes up onto it.
void ConstrainDragDestRect(Rect* ioDestRect, const Rect& inConstrainRect, Boolean inSnap);

/// A row of equal cells, each showing a picture resource or a bitmap.
class CRulerPictureCluster {
public:
    void IRulerPictureCluster(SInt16 inFirstPictResId, SInt16 inCountPicts);
    void IRulerPictureCluster(BitMap* inBitMaps, SInt16 inCountBitMaps);
    void SetTopLeft(SInt16 inTop, SInt16 inLeft);
    void CalcDimensions(SInt16* outWidth, SInt16* outHeight) const;
    void CalcPictureRect(SInt16 inPictIndex, Rect* outRect) const;
    void Draw();
    void InvertPicture(SInt16 inPictIndex) const;
    /// The index of the first cell holding the point, or -1.
    SInt16 PointToPicture(Point inPoint) const;

private:
    SInt16 fTop = 0;
    SInt16 fLeft = 0;
    UInt8 fPictWidth = 0;
    UInt8 fPictHeight = 0;
    SInt16 fPictResStart = 0;
    BitMap* fBitMaps = nullptr;
    SInt16 fCountPicts = 0;
};

/// What both strips of the ruler share: the engine, the format shown and the strip's bounds.
class CRulerBar {
public:
    virtual ~CRulerBar() = default;

    void IRulerBar(CDozazirudu* inDozazirudu, CRulerObject* inCurrRuler);
    virtual void SetBounds(const Rect& inBounds) { fBounds = inBounds; }
    virtual void Activate(Boolean /*inBecomingActive*/) { }
    virtual void Draw() = 0;
    /// True when the modifier was filled.
    virtual Boolean Click(Point inMouse, AttrObjModifier* outModifier) = 0;
    virtual void CheckUpdate(const CRulerObject* inNewRuler) = 0;
    void GetBounds(Rect* outBounds) const { *outBounds = fBounds; }

protected:
    /// The current format's value of a 16-bit attribute, 0 when unset.
    SInt16 RulerValue(const CRulerObject* inRuler, UInt32 inTag) const;
    Boolean IsRightToLeft() const;

    CDozazirudu* fDozazirudu = nullptr;
    CRulerObject* fCurrRuler = nullptr;
    Rect fBounds {};
};

/// The top strip: tab stops, the first-line indent and the margins, which the user drags.
class CRulerTabsBar : public CRulerBar {
public:
    void IRulerTabsBar(CDozazirudu* inDozazirudu, CRulerObject* inCurrRuler) { IRulerBar(inDozazirudu, inCurrRuler); }
    void Draw() override { DrawRuler(fCurrRuler); }
    Boolean Click(Point inMouse, AttrObjModifier* outModifier) override;
    void CheckUpdate(const CRulerObject* inNewRuler) override;

    void DrawRuler(const CRulerObject* inRuler);
    void TabToBitMap(Ttab inTab, BitMap** outTabBits, Rect* outTabRect) const;
    SInt16 TabRectToTabValue(const Rect& inTabRect) const;
    void GetIndentRect(const CRulerObject* inRuler, Rect* outRect) const;
    void GetLeftMargRect(const CRulerObject* inRuler, Rect* outRect) const;
    void GetRightMargRect(const CRulerObject* inRuler, Rect* outRect) const;
    /// The marker or tab stop under the point, markers first; the attribute is 'tabs' when none is.
    Boolean PointToBitMap(Point inPoint, UInt32* outBitsAttr, BitMap** outBits, Rect* outBitsRect, Ttab* outTab) const;

private:
    Boolean DragTab(Ttab inTab, BitMap* inBits, const Rect& inTabRect, AttrObjModifier* outModifier);
    Boolean DragMarker(UInt32 inAttr, BitMap* inBits, const Rect& inMarkerRect, AttrObjModifier* outModifier);
    Boolean SetMarginAndIndent(SInt16 inMargin, SInt16 inIndent, AttrObjModifier* outModifier);
};

/// The bottom strip: the justification pictures and the tab-kind icons that are dragged up to make a tab stop.
class CRulerIconsBar : public CRulerBar {
public:
    void IRulerIconsBar(
        CDozazirudu* inDozazirudu, CRulerObject* inCurrRuler, CRulerTabsBar* inTabsBar, SInt16 inFirstPictResId);
    void SetBounds(const Rect& inBounds) override;
    void Draw() override;
    Boolean Click(Point inMouse, AttrObjModifier* outModifier) override;
    void CheckUpdate(const CRulerObject* inNewRuler) override;

    Boolean DoJustPictClick(SInt16 inPictIndex, AttrObjModifier* outModifier);
    Boolean DoTabsPictClick(SInt16 inPictIndex, AttrObjModifier* outModifier);
    SInt16 JustValueToPictIndex(char inJust) const;

private:
    char CurrentJust(const CRulerObject* inRuler) const;

    CRulerPictureCluster fRulerJustPictures;
    CRulerPictureCluster fRulerTabsPictures;
    CRulerTabsBar* fTabsBar = nullptr;
};

/// A whole ruler over one engine. The client places it, forwards activation, drawing and clicks, and calls
/// CheckUpdate after each change of selection or format.
class CRulerUI {
public:
    /// Loads the bitmaps, once before any ruler is made: resNotFound or memFullErr when one cannot be had.
    static OSErr RulerUIStart(SInt16 inFirstPictResId, SInt16 inFirstBitMapResId);
    static void RulerUITerminate();

    void IRulerUI(CDozazirudu* inDozazirudu);
    void Free();

    void SetBounds(const Rect& inBounds);
    void GetBounds(Rect* outBounds) const { *outBounds = fBounds; }
    SInt16 GetRulerHeight() const { return kRulerHeight; }

    void Activate(Boolean inBecomingActive);
    void Draw();
    /// True when the modifier was filled with a change of the paragraph format.
    Boolean Click(Point inMouse, AttrObjModifier* outModifier);
    void CheckUpdate();

private:
    void Focus(RulerUIFocusInfo* outSavedInfo);
    void Unfocus(const RulerUIFocusInfo& inSavedInfo);
    const CRulerObject* CalcCurrentRulerObject() const;
    void GetCurrFrameTextBounds(Rect* outRect) const;
    Boolean CheckTextBounds();
    void RefreshInvalidRuler();

    static SInt16 fFirstPictResId;

    CDozazirudu* fDozazirudu = nullptr;
    CRulerObject* fCurrRuler = nullptr;
    Rect fBounds {};
    Rect fTextBounds {};
    CRulerIconsBar fIconsBar;
    CRulerTabsBar fTabsBar;
};

/// The ruler's bitmaps, filled by RulerUIStart.
extern BitMap gBitMaps[kCountBitMaps];
