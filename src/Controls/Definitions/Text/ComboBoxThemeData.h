// The geometry and the frame of a combo box, worked out from its bounds, state and size each time they are needed.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/ThemeButtons.h>

class TComboBoxThemeData {
public:
    TComboBoxThemeData(const PxRect& inBounds, ControlPartCode inFocusPart, bool inEnabled, bool inActive,
        bool inWindowHasUserFocus, ControlSize inSize);
    virtual ~TComboBoxThemeData() = default;

    /// The theme's height at the top of the bounds. A metric that cannot be had leaves the rest zero.
    OSStatus Init(const PxRect& inBounds, ControlPartCode inFocusPart, bool inEnabled, bool inActive,
        bool inWindowHasUserFocus, ControlSize inSize);
    void SetBounds(const Rect& inBounds);

    void GetFrameSkRect(Rect* outRect) const;
    void GetTextFieldSkRect(Rect* outRect) const;
    void GetTextFieldRect(PxRect* outRect) const;
    void GetDisclosureWidgetBounds(Rect* outRect) const;
    void GetDisclosureWidgetBounds(PxRect* outRect) const;
    /// The text part, the button part, or none.
    ControlPartCode GetPart(Point inPoint) const;
    void GetOptimalMetricsForTextMetrics(
        float inTextHeight, float inTextWidth, float* outHeight, float* outWidth) const;
    /// Where the list's top left goes, in view coordinates, and the frame that it lines up with.
    void GetListGlobalPosition(Point inListDimensions, Point* outTopLeft, Rect* outFrame) const;
    /// The list's width: that of the text frame, or beside a scroll bar whose inset is given, that of the field.
    UInt16 GetIdealListPixelWidth(const Rect& inScrollBarInset) const;
    /// The frame and the button, and a white text field that the owner draws its text on.
    OSStatus Draw(ThemeDrawState inState, DwContextRef inContext) const;

    SInt32 DisclosureWidth() const { return fDisclosureWidth; }
    SInt32 DisclosureHeight() const { return fDisclosureHeight; }
    bool DrawsFocus() const { return fDrawFocus; }

private:
    ThemeButtonKind ButtonKind() const;

    SInt32 fDisclosureWidth = 0;
    SInt32 fDisclosureHeight = 0;
    SInt32 fBottomShadowOffset = 0;
    SInt32 fRightShadowOffset = 0;
    SInt32 fWhiteSpaceOutset = 0;
    SInt32 fFrameOutset = 0;
    SInt32 fFocusOutset = 0;
    bool fDrawFocus = false;
    ControlSize fControlSize = kControlSizeNormal;
    Rect fControlBounds {};
};
