// The text box: a run of UTF-16 text laid out, wrapped to a rectangle, measured, moved or resized to the text,
// rotated or set vertically, clipped and drawn, for one call, without a text object.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/DwTypes.h>
#include <Plexa/UnicodeTextBox.h>
#include <vector>

/// Raw option tags made from the public options, owning their two arrays.
class RUVTextBoxParamsPriv : public RUVTextBoxParams {
public:
    RUVTextBoxParamsPriv()
        : RUVTextBoxParams { 0, nullptr, nullptr }
    {
    }
    ~RUVTextBoxParamsPriv() { Release(); }
    RUVTextBoxParamsPriv(const RUVTextBoxParamsPriv&) = delete;
    RUVTextBoxParamsPriv& operator=(const RUVTextBoxParamsPriv&) = delete;

    /// Room for that many tags; the count is not set.
    OSStatus ITextBoxParamsPriv(ItemCount iOptionTagCount);
    /// The tags of the set option bits, in the option table's order, then the style.
    OSStatus ITextBoxParamsPriv(const RUVTextBoxOptionsData* iOptions, RunaStyle iStyle);

private:
    void Release();
};

class RUVTextBoxObject : public DozaziruduBaseObject {
public:
    RUVTextBoxObject() = default;
    ~RUVTextBoxObject();
    RUVTextBoxObject(const RUVTextBoxObject&) = delete;
    RUVTextBoxObject& operator=(const RUVTextBoxObject&) = delete;

    /// Prepares the style and the layout, the caller's or its own over the characters, and applies the options.
    OSStatus ITextBoxObject(const UniChar* iText, UniCharCount iTextLength, Rect* iBox, RunaTextLayout iLayout,
        const RUVTextBoxParams* iParams);
    OSStatus SetOptions(const RUVTextBoxParams* iParams);
    /// Draws or measures the first characters of the layout; the box becomes what the text covers, when asked.
    OSStatus DrawText(UniCharCount itextLength, Rect* iBox);
    /// The style of a port's text: its font, size, face and colour.
    OSStatus SetStyleFromGrafPtr(RunaStyle iStyle, GrafPtr iGrafPtr, Boolean clearExistingAttributes);

    RunaTextLayout GetLayout() const { return fLayout; }
    Boolean IsVertical() const { return fStronglyVerticalText; }

private:
    /// What one draw measured of its lines.
    struct LineMetrics {
        ItemCount lines = 0;
        SInt16 longest = 0;
        Fixed ascent = 0;
        Fixed descent = 0;
        Fixed hangingIndent = 0;
        /// Where each line ends, as it was measured: a paragraph's end keeps no soft break in the layout.
        std::vector<UniCharArrayOffset> ends;
    };

    OSStatus PrepareOwnStyle();
    /// The width that lines are broken to: the box's height for vertical text, its width otherwise.
    Fixed LineWidth() const;
    OSStatus MeasureLines(
        UniCharCount inLength, Fixed inLineWidth, Boolean inWrap, Boolean inOneBreakAtEnd, LineMetrics* outMetrics);
    void UpdateBox(const LineMetrics& inMetrics);
    OSStatus DrawLines(const std::vector<UniCharArrayOffset>& inLineEnds, const LineMetrics& inMetrics, DwPoint inPen,
        Point inRotationPoint, Fixed inRotation, const Rect& inCovered);
    void DisposeOwned();

    RunaStyle fStyle = nullptr;
    RunaTextLayout fLayout = nullptr;
    DwContextRef fDwContextRef = nullptr;
    Rect fTextBounds {};
    Fixed fRotation = 0;
    Fract fFlushness = 0;
    Boolean fWrapText = true;
    Boolean fDrawText = true;
    Boolean fFontSubstitution = false;
    Boolean fUpdateTextBounds = true;
    Boolean fDeleteStyleWhenDone = false;
    Boolean fDeleteLayoutWhenDone = false;
    Boolean fStronglyVerticalText = false;
};

OSStatus RotatePoint(Point inPoint, Point inRotationPoint, Fixed inAngle, Point* outPoint);
OSStatus RotateRect(const Rect* inRect, Point inRotationPoint, Fixed inAngle, Point* outBL, Point* outTL, Point* outTR,
    Point* outBR, Boolean inVertical);
OSStatus BoundingRect(Point inBL, Point inTL, Point inTR, Point inBR, Rect* outRect);
OSStatus BoundingRotatedRect(
    const Rect* inRect, Point inRotationPoint, Fixed inAngle, Rect* outRect, Boolean inVertical);
/// A point of a port's 2-D drawing space in the port's coordinates.
void DwToSkCoordinates(Fixed* ioX, Fixed* ioY, GrafPtr inPort);
