// Capturing and restoring the text, colour and pen state of the current port.
#pragma once

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaText.h>

struct ControlFontStyleRec;

inline constexpr RGBColor kBlackRGB { 0, 0, 0 };
inline constexpr RGBColor kWhiteRGB { 0xFFFF, 0xFFFF, 0xFFFF };
constexpr bool IsSameColor(const RGBColor& inFirst, const RGBColor& inSecond)
{
    return inFirst.red == inSecond.red && inFirst.green == inSecond.green && inFirst.blue == inSecond.blue;
}

inline constexpr Pattern kBlackPattern { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } };
inline constexpr Pattern kWhitePattern {};

struct FontState {
    SInt16 font;
    SInt16 size;
    SInt16 face;
    SInt16 mode;
};

struct GlyphState {
    Boolean saveFractEnable;
    Boolean savePreserveGlyph;
};

/// The pixel patterns are borrowed: the state is good only while they last.
struct ColorPenState {
    Boolean colorPort;
    Boolean bkPatternIsValid;
    RGBColor foreColor;
    RGBColor backColor;
    PenState pen;
    SInt16 textMode;
    PixPatHandle pnPixPat;
    PixPatHandle bkPixPat;
    Pattern bkPat;
    SInt32 fgColor;
    SInt32 bkColor;
    Point patternOrigin;
};

using DrawingStateFlags = UInt32;
enum : DrawingStateFlags {
    kDrawingStateColorAndPen = 1 << 0,
    kDrawingStateClip = 1 << 1,
    kDrawingStateFont = 1 << 2,
    kDrawingStateVisRgn = 1 << 3,
    kDrawingStateOrigin = 1 << 4,
    kDrawingStateAll = (1 << 5) - 1,
};

void SaveFontState(FontState* outState);
void SavePortFontState(CGrafPtr inPort, FontState* outState);
void RestoreFontState(const FontState* inState);
void RestorePortFontState(CGrafPtr inPort, const FontState* inState);
/// Turns off fractional widths and glyph preservation; restoring turns on again those that were on.
void NormalizeGlyphState(GlyphState* outState);
void RestoreGlyphState(const GlyphState* inState);
/// Saves the font state, then applies the style, which may be null.
void SetUpFontStyle(const ControlFontStyleRec* inStyle, FontState* outSavedState);
void SetUpControlFontStyle(const ControlFontStyleRec* inStyle);

void GetColorAndPenState(ColorPenState* outState, Boolean inHasColor = true);
void SetColorAndPenState(const ColorPenState* inState, Boolean inHasColor = true);
/// Black on white, with the normal pen, text mode and pattern origin.
void NormalizeColorAndPen();
void NormalizeForegroundAndPen();
/// Whether the port keeps only the plain form of this pattern.
Boolean IsPixPatOwnedBySk(PixPatHandle inPixPat);

inline void SafePenNormal()
{
    PenNormal();
}
inline void SafeBackPat(const Pattern* inPattern)
{
    BackPat(inPattern);
}
inline void SafePenPat(const Pattern* inPattern)
{
    PenPat(inPattern);
}
inline void SafeSetPenState(const PenState* inState)
{
    SetPenState(inState);
}

/// These nest, and each pair must be made on one port.
void SaveSkDrawingState(DrawingStateFlags inFlags);
void RestoreSkDrawingState();

void PlexkitRestoreGWorld(CGrafPtr inPort, GDHandle inDevice);
SInt16 GetCurrentDepth(CGrafPtr inPort);

class [[nodiscard]] SavedDrawingState {
public:
    explicit SavedDrawingState(DrawingStateFlags inFlags = kDrawingStateAll) { SaveSkDrawingState(inFlags); }
    SavedDrawingState(const SavedDrawingState&) = delete;
    ~SavedDrawingState() { RestoreSkDrawingState(); }
};

class [[nodiscard]] StSaveFontState {
public:
    StSaveFontState() { SaveFontState(&fState); }
    StSaveFontState(const StSaveFontState&) = delete;
    ~StSaveFontState() { RestoreFontState(&fState); }

private:
    FontState fState {};
};

class [[nodiscard]] StSaveColorPenState {
public:
    StSaveColorPenState() { GetColorAndPenState(&fState); }
    StSaveColorPenState(const StSaveColorPenState&) = delete;
    ~StSaveColorPenState() { SetColorAndPenState(&fState); }

    void Normalize() const { NormalizeColorAndPen(); }

private:
    ColorPenState fState {};
};
