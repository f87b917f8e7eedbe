// Palettes: the lists of colours that ports draw with by number. Screens hold direct colour, so no palette changes what
// is already drawn.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

enum PX_TYPED(SInt16) {
    pmCourteous = 0,
    pmTolerant = 2,
    pmAnimated = 4,
    pmExplicit = 8
};
/// When a window is to be redrawn because colours changed.
enum PX_TYPED(UInt16) {
    pmNoUpdates = 0x8000,
    pmBkUpdates = 0xA000,
    pmFgUpdates = 0xC000,
    pmAllUpdates = 0xE000
};
/// Which entry of `pmDataFields` holds the private flags, and the flag of a palette that goes with its window.
enum PX_TYPED(SInt16) {
    kPaletteFlagsField = 2,
    kPaletteDisposeWithWindowFlag = 0x1000
};

typedef struct ColorInfo {
    RGBColor ciRGB;
    SInt16 ciUsage;
    SInt16 ciTolerance;
    SInt16 ciDataFields[3];
} ColorInfo;

typedef struct Palette {
    SInt16 pmEntries;
    SInt16 pmDataFields[7];
    ColorInfo pmInfo[1];
} Palette, *PalettePtr, **PaletteHandle;

/// A new palette with the table's colours, and black where the table (or null) has none.
PLEXA_EXPORT PaletteHandle NewPalette(SInt16 inEntries, CTabHandle inColors, SInt16 inUsage, SInt16 inTolerance);
/// A new palette from a 'pltt' resource, which is laid out as a Palette, big-endian; or null.
PLEXA_EXPORT PaletteHandle GetNewPalette(SInt16 inResourceID);
/// Takes the palette from every port that has it, and from the default's place.
PLEXA_EXPORT void SkPredisposePalette(PaletteHandle inPalette);
PLEXA_EXPORT void SkDisposePalette(PaletteHandle inPalette);
PLEXA_EXPORT void SetEntryColor(PaletteHandle ioPalette, SInt16 inEntry, const RGBColor* inColor);

/// A port borrows its palette.
PLEXA_EXPORT PaletteHandle GetPortPalette(CGrafPtr inPort);
PLEXA_EXPORT void SetPortPalette(CGrafPtr inPort, PaletteHandle inPalette);
/// Notes the update flags in the new palette, and says whether it differs from the old one.
PLEXA_EXPORT Boolean SkSetPalette(PaletteHandle inOld, PaletteHandle inNew, SInt16 inUpdates);
/// The palette of ports that have none; null at first.
PLEXA_EXPORT PaletteHandle LMGetLayerPalette(void);
PLEXA_EXPORT void SkSetDefaultPalette(PaletteHandle inPalette, SInt16 inUpdates);
/// The palette becomes the caller's to dispose of: it no longer goes with its window. Returns the palette.
PLEXA_EXPORT PaletteHandle SkDetachPalette(PaletteHandle inPalette);
PLEXA_EXPORT PaletteHandle SkDetachDefaultPalette(void);
/// Whether the palette (null for the default) asks for updates and has changed since it was last activated.
PLEXA_EXPORT Boolean SkActivatePalette(PaletteHandle inPalette);
/// Changes those of the entries that are animated: in the window's palette, or without a window in the default one.
PLEXA_EXPORT void SkAnimateEntry(Boolean inHasWindow, PaletteHandle inPalette, SInt16 inEntry, const RGBColor* inColor);
PLEXA_EXPORT void SkAnimatePalette(Boolean inHasWindow, PaletteHandle inPalette, CTabHandle inColors,
    SInt16 inSourceIndex, SInt16 inEntry, SInt16 inLength);

/// Sets a colour of the current port from its palette.
PLEXA_EXPORT void PmForeColor(SInt16 inEntry);

PX_END_C
