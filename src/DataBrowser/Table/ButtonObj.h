// The content objects of check box and popup menu cells: a theme button in a rectangle that tracks a press, and the
// loop that follows the mouse while its button is held down.
#pragma once

#include "DataBrowser/Table/ContentObjects.h"

#include <Plexa/MouseTracking.h>
#include <Plexa/ThemeButtons.h>

class ButtonObj;

/// Follows the mouse from a press until Continue answers false, which it must for the release.
class TMouseDownLoop {
public:
    TMouseDownLoop() = default;
    virtual ~TMouseDownLoop() = default;

    /// Called for each movement, edge crossing or pause; the point is in the control's coordinates and may be
    /// changed. False ends the loop.
    virtual bool Continue(Point& ioWhere, MouseTrackingResult inTrackingResult) = 0;
    /// The point and the rectangle are in the control's coordinates; without a rectangle every movement counts.
    void Track(GrafPtr inPort, bool inCompositingEnabled, ControlRef inControl, Point inMousePt, const Rect* inRect);

protected:
    /// The point handed to the previous Continue, or the starting point.
    Point lastPt {};
    /// Continue is called again and again while the mouse rests in the rectangle, faster the longer it is held.
    bool continuousInRect = false;
    /// The next pass reads the mouse at once and hands on the previous result.
    bool forceGetMouse = false;

private:
    MouseTrackingResult Wait(GrafPtr inPort, bool inCompositing, const Rect& inRect, RgnHandle inRegion,
        bool& ioInRegion, EventTime inStart, MouseTrackingResult inLast, Point& outWhere);
};

/// A theme button: check boxes (kind 1), popup buttons (kind 5), the buttonless popup and header buttons.
class ButtonObj : public BrowserObj {
public:
    /// The kind of a popup that shows only its arrows.
    static constexpr ThemeButtonKind kHackSleekPopupButton = 0xFFFF;

    /// Follows a press in a button, showing it pressed while the mouse is inside.
    class Tracker : public TMouseDownLoop {
    public:
        Tracker(
            bool inCompositing, ControlRef inControl, bool inAllMovement, const TDeviceRenderer::Context* inContext);
        bool Continue(Point& ioWhere, MouseTrackingResult inTrackingResult) override;

        const TDeviceRenderer::Context* Context() const { return context; }

    private:
        friend class ButtonObj;
        void Redraw(ThemeDrawState inState);

        ButtonObj* button = nullptr;
        const bool compositing;
        ControlRef control;
        const bool allMovement;
        /// The theme's sounds for press, release, entry and exit, kept for the kind; never played.
        OSType sounds[4] {};
        bool mouseInButtonRect = false;
        const TDeviceRenderer::Context* context;
    };

    /// Laid out at once, at the rectangle.
    ButtonObj(
        const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, ThemeButtonKind inKind);

    Rect& Bounds() override { return buttonRect; }
    const Rect& const_Bounds() const override { return buttonRect; }
    bool AcceptDataIfNewerThanCache(const Rect& inRect, Alignment inAlignment,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp) override;
    void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) override;
    const TItemData& Data() const override { return data; }
    bool HitTest(const Rect& inMouseRect) const override;
    void GetDragRgn(RgnHandle ioRgn) const override;
    virtual void LabelProc(const Rect* inBounds, const PxThemeButtonDrawInfo* inInfo, HiliteMode inHiliteMode,
        bool inDrawHilite, const TDeviceRenderer::Context& inContext);
    virtual void Draw(
        HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, const TDeviceRenderer::Context& inContext);
    virtual void NewState(UInt32 inState);

    void Draw(const TDeviceRenderer::Context& inContext);
    /// True when the press began on the active button and the mouse was released inside it.
    bool Track(Point inWhere, Tracker& ioTracker);
    /// Buttonless popups only: the button without its arrows.
    Rect GetLabelBounds() const;

    ThemeButtonKind Kind() const { return buttonKind; }
    BrowserButtonDrawInfoData& DrawInfoData() { return data; }
    const BrowserButtonDrawInfoData& DrawInfoData() const { return data; }

protected:
    Rect buttonRect;
    ThemeButtonKind buttonKind;
    const ThemeButtonDrawInfo* oldInfo = nullptr;
    BrowserButtonDrawInfoData data;
};

class CheckboxButton : public ButtonObj {
public:
    CheckboxButton(const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo);
};

/// A popup menu: the chosen item's text on a popup button, or beside the arrows of the buttonless form.
class PopupMenuButton : public ButtonObj {
public:
    /// Option 1 asks for the buttonless form.
    PopupMenuButton(
        const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt8 inOptions);

    using ButtonObj::AcceptDataIfNewerThanCache;
    /// A new font changes only the item's text; the button keeps its layout.
    bool AcceptDataIfNewerThanCache(const Rect& inRect, const FontCache::FontStyle& inFont,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp);
    const TItemData& Data() const override { return data; }
    void LabelProc(const Rect* inBounds, const PxThemeButtonDrawInfo* inInfo, HiliteMode inHiliteMode,
        bool inDrawHilite, const TDeviceRenderer::Context& inContext) override;

    /// Shows the menu at the button; true when another item was chosen.
    bool Track(Point inWhere, ControlRef inControl);
    BrowserPopupMenuData& MenuData() { return data; }

private:
    FontCache::FontStyle fontStyle;
    BrowserPopupMenuData data;
};

/// The arrows of buttonless popups, white for kAlternateFill; kept once loaded. Either size may be null.
DwImageRef GetSleekPopupArrowsImage(HiliteMode inHiliteMode, float* outHeight, float* outWidth);
