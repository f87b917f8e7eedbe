// Hue, saturation and brightness, and the darker colour that goes with the user's highlight colour.
#pragma once

#include "Appearance/AppearanceCore/ThemeContext.h"

/// Each runs from 0 to 1.
struct HSBColor {
    float hue, saturation, brightness;
};

HSBColor _HxRGBToHSB(const RGBAColor& inColor);
RGBAColor _HxHSBToRGB(const HSBColor& inColor);

RGBAColor DarkenRGBChannelsToAlternatePrimary(const RGBAColor& inColor);
void DarkenRGBColorToAlternatePrimary(RGBColor* ioColor);

RGBAColor GetHiliteColorAsRGBA();

Ref<DwColorRef> MakeDwColor(const RGBAColor& inColor);

/// The foreground is a port's pen and a context's stroke; the background is its fill.
void SetPlainPortColor(const RGBColor& inColor, bool inForeground);
void SetPlainContextColor(DwContextRef inContext, const RGBAColor& inColor, bool inForeground);
