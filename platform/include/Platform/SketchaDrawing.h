// The pen, colours and patterns of the current port, and the lines and shapes drawn with them.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

typedef struct PenState {
    Point pnLoc;
    Point pnSize;
    SInt16 pnMode;
    Pattern pnPat;
} PenState;

/// One pixel square, black, copying.
PLEXA_EXPORT void PenNormal(void);
PLEXA_EXPORT void PenSize(SInt16 inWidth, SInt16 inHeight);
PLEXA_EXPORT void PenMode(SInt16 inMode);
PLEXA_EXPORT void PenPat(const Pattern* inPattern);
PLEXA_EXPORT void BackPat(const Pattern* inPattern);
/// The port borrows the pattern. Disposing of it leaves the port with its black-and-white form.
PLEXA_EXPORT void PenPixPat(PixPatHandle inPattern);
PLEXA_EXPORT void BackPixPat(PixPatHandle inPattern);
PLEXA_EXPORT void GetPen(Point* outLocation);
PLEXA_EXPORT void GetPenState(PenState* outState);
PLEXA_EXPORT void SetPenState(const PenState* inState);
/// Nothing is drawn while the pen has been hidden more often than shown.
PLEXA_EXPORT void HidePen(void);
PLEXA_EXPORT void ShowPen(void);
/// Negative while the pen is hidden.
PLEXA_EXPORT SInt16 GetPortPenVisibility(CGrafPtr inPort);
PLEXA_EXPORT SInt32 GetPortPenMode(CGrafPtr inPort);
/// The pattern as the port holds it, not a copy. A plain pattern is the port's own, of type kSkPlainPattern.
PLEXA_EXPORT PixPatHandle SkPeekPortPenPixPat(CGrafPtr inPort);
PLEXA_EXPORT PixPatHandle SkPeekPortBackPixPat(CGrafPtr inPort);
/// How far from the port's top left the patterns start.
PLEXA_EXPORT void SkSetPatternOrigin(Point inOrigin);
PLEXA_EXPORT void SkGetPatternOrigin(Point* outOrigin);

/// The standard patterns. Each returns its argument.
PLEXA_EXPORT Pattern* GetSkGlobalsGray(Pattern* outPattern);

/// A plain grey pattern, which the caller disposes of.
PLEXA_EXPORT PixPatHandle NewPixPat(void);
PLEXA_EXPORT void DisposePixPat(PixPatHandle inPattern);
PLEXA_EXPORT void CopyPixPat(PixPatHandle inSource, PixPatHandle outPattern);
PLEXA_EXPORT void MakeRGBPat(PixPatHandle outPattern, const RGBColor* inColor);
/// A flattened pattern is big-endian: width and height (16 bits each), the eight bytes of its black-and-white form,
/// then a 32-bit 0xAARRGGBB for each pixel, row by row. The caller disposes of the result; kSkCorruptDataErr for other
/// data.
PLEXA_EXPORT OSStatus SkUnflattenPixPat(const void* inBytes, Size inSize, PixPatHandle* outPattern);

enum PX_TYPED(SInt32) {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409,
};

PLEXA_EXPORT void ForeColor(SInt32 inClassicColor);
PLEXA_EXPORT void BackColor(SInt32 inClassicColor);
PLEXA_EXPORT void RGBForeColor(const RGBColor* inColor);
PLEXA_EXPORT void RGBBackColor(const RGBColor* inColor);
/// The weight of the blending mode and the limit of the pinning modes.
PLEXA_EXPORT void OpColor(const RGBColor* inColor);
PLEXA_EXPORT void HiliteColor(const RGBColor* inColor);
PLEXA_EXPORT void GetForeColor(RGBColor* outColor);
PLEXA_EXPORT void GetBackColor(RGBColor* outColor);
PLEXA_EXPORT RGBColor* GetPortForeColor(CGrafPtr inPort, RGBColor* outColor);
PLEXA_EXPORT RGBColor* GetPortOpColor(CGrafPtr inPort, RGBColor* outColor);
PLEXA_EXPORT RGBColor* GetPortHiliteColor(CGrafPtr inPort, RGBColor* outColor);

/// The highlight colour that new ports start with.
PLEXA_EXPORT void LMGetHiliteRGB(RGBColor* outColor);
PLEXA_EXPORT void LMSetHiliteRGB(const RGBColor* inColor);
/// Announces a change of the highlight colour: the screens' colour tables get a new seed.
PLEXA_EXPORT void NewHiliteColor(void);
/// While this bit of the highlight mode is clear, the next inversion highlights instead, and sets the bit again.
enum PX_TYPED(UInt8) {
    kSkHiliteModeOffMask = 0x80
};
PLEXA_EXPORT UInt8 LMGetHiliteMode(void);
PLEXA_EXPORT void LMSetHiliteMode(UInt8 inMode);

PLEXA_EXPORT void MoveTo(SInt16 inH, SInt16 inV);
PLEXA_EXPORT void Move(SInt16 inDH, SInt16 inDV);
/// The pen hangs below and to the right of the line, and touches both ends.
PLEXA_EXPORT void LineTo(SInt16 inH, SInt16 inV);
PLEXA_EXPORT void Line(SInt16 inDH, SInt16 inDV);

/// Frame draws inside the outline with the pen; Paint fills with the pen; Erase with the background; Fill copies a
/// pattern.
PLEXA_EXPORT void FrameRect(const Rect* inRect);
PLEXA_EXPORT void PaintRect(const Rect* inRect);
PLEXA_EXPORT void EraseRect(const Rect* inRect);
PLEXA_EXPORT void InvertRect(const Rect* inRect);
PLEXA_EXPORT void FillRect(const Rect* inRect, const Pattern* inPattern);
/// The region calls leave SkError memFullErr where memory was too short to draw, and noErr where they drew.
PLEXA_EXPORT void FrameRgn(RgnHandle inRegion);
PLEXA_EXPORT void PaintRgn(RgnHandle inRegion);
PLEXA_EXPORT void EraseRgn(RgnHandle inRegion);
PLEXA_EXPORT void InvertRgn(RgnHandle inRegion);
PLEXA_EXPORT void PaintOval(const Rect* inRect);
PLEXA_EXPORT void InvertOval(const Rect* inRect);
PLEXA_EXPORT void FrameRoundRect(const Rect* inRect, SInt16 inOvalWidth, SInt16 inOvalHeight);

/// One pixel of the current port; black outside its pixels.
PLEXA_EXPORT void GetCPixel(SInt16 inH, SInt16 inV, RGBColor* outColor);

PX_END_C
