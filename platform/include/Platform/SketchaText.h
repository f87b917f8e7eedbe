// Text in the font, size, face and mode of the current port. Bytes are in the Roman encoding.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

typedef struct FontInfo {
    SInt16 ascent, descent, widMax, leading;
} FontInfo;

PLEXA_EXPORT void TextFont(SInt16 inFamily);
/// Size 0 is the default size.
PLEXA_EXPORT void TextSize(SInt16 inSize);
PLEXA_EXPORT SInt16 GetDefFontSize(void);
PLEXA_EXPORT void TextFace(SInt16 inFace);
PLEXA_EXPORT void TextMode(SInt16 inMode);
PLEXA_EXPORT SInt16 GetPortTextFont(CGrafPtr inPort);
PLEXA_EXPORT SInt16 GetPortTextSize(CGrafPtr inPort);
PLEXA_EXPORT Style GetPortTextFace(CGrafPtr inPort);
PLEXA_EXPORT SInt16 GetPortTextMode(CGrafPtr inPort);

/// Settings of the current port, both off at first: whether glyphs advance by fractions of a pixel, and whether
/// those that rise above the ascent or fall below the descent are drawn whole.
PLEXA_EXPORT void SetFractEnable(Boolean inEnable);
PLEXA_EXPORT Boolean GetFractEnable(void);
PLEXA_EXPORT void SetPreserveGlyph(Boolean inPreserve);
PLEXA_EXPORT Boolean GetPreserveGlyph(void);

PLEXA_EXPORT void GetFontInfo(FontInfo* outInfo);
/// Draws from the pen, which is on the baseline, and moves the pen past the text. The bytes are characters of the
/// script of the port's font; those of a script written right to left show from right to left, with the digits and
/// Latin letters among them left to right.
PLEXA_EXPORT void DrawText(const void* inText, SInt16 inOffset, SInt16 inLength);
/// DrawText with the glyphs and their advances scaled by inNumerator / inDenominator: h across, v up and down. A
/// ratio with a zero part is 1:1.
PLEXA_EXPORT void DrawScaledText(
    const void* inText, SInt16 inOffset, SInt16 inLength, Point inNumerator, Point inDenominator);
PLEXA_EXPORT SInt16 TextWidth(const void* inText, SInt16 inOffset, SInt16 inLength);
PLEXA_EXPORT SInt16 StringWidth(ConstStringPtr inString);
PLEXA_EXPORT SInt16 CharWidth(SInt16 inCharacter);

typedef SInt16 TruncCode;
enum PX_TYPED(TruncCode) {
    truncEnd = 0,
    truncMiddle = 0x4000
};

PX_END_C
