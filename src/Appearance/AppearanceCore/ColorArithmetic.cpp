// Converting between the forms of a colour, and darkening one.

#include "Appearance/AppearanceCore/ColorArithmetic.h"

#include <Platform/SketchaDrawing.h>

#include <algorithm>
#include <array>

namespace {

// Converts colours between 16-bit components, floating-point channels and hue, saturation and
// brightness, and derives the darker partner of a highlight colour. Darkening first looks for an
// exact match in a fixed table, and otherwise goes through the hue form, adjusts it and converts
// back. The two hue conversions share one numbering of six sectors, so a change to either must be
// made in both.
constexpr float kFullComponent = 65535;
constexpr float kFullByte = 255;
constexpr float kHueSectors = 6;

using Bytes = std::array<int, 3>;

/// The standard highlight colours have alternates that were picked by eye.
constexpr struct {
    Bytes selection;
    Bytes alternate;
} kSpecialSelectionColors[] = {
    { { 195, 249, 145 }, { 102, 197, 71 } },
    { { 251, 237, 115 }, { 255, 193, 31 } },
    { { 255, 210, 129 }, { 255, 138, 34 } },
    { { 255, 177, 140 }, { 243, 70, 72 } },
    { { 233, 184, 255 }, { 140, 78, 184 } },
    { { 181, 213, 255 }, { 56, 117, 215 } },
    { { 198, 198, 198 }, { 127, 127, 127 } },
};

// The half guards the table lookup: 195 / 255 times 255 may come out a hair below 195, and
// dropping the fraction would then give 194 and miss the entry.
int ToByte(float inChannel)
{
    return ToSInt32(inChannel * kFullByte + 0.5f);
}

/// A channel outside 0 ... 1 gives the nearest component rather than one that wraps round.
UInt16 ToComponent(float inChannel)
{
    return static_cast<UInt16>(std::clamp(ToSInt32(inChannel * kFullComponent), 0, SInt32(kFullComponent)));
}

}

RGBAColor RGBToRGBAColor(const RGBColor& inColor)
{
    return { inColor.red / kFullComponent, inColor.green / kFullComponent, inColor.blue / kFullComponent, 1 };
}

// Alpha is dropped, not blended in.
RGBColor RGBAColorToRGBColor(const RGBAColor& inColor)
{
    return { ToComponent(inColor.red), ToComponent(inColor.green), ToComponent(inColor.blue) };
}

RGBColor RGBAColorWithAlphaToApproximateRGBColor(const RGBAColor& inColor)
{
    // Blends over white, taking the channels as not premultiplied: black at alpha 0.25 becomes
    // 0.75, or component 49151.
    const auto overWhite = [&](float inChannel) { return inChannel * inColor.alpha + (1 - inColor.alpha); };
    return RGBAColorToRGBColor({ overWhite(inColor.red), overWhite(inColor.green), overWhite(inColor.blue), 1 });
}

RGBAColor GetHiliteColorAsRGBA()
{
    RGBColor color {};
    LMGetHiliteRGB(&color);
    return RGBToRGBAColor(color);
}

HSBColor _HxRGBToHSB(const RGBAColor& inColor)
{
    const auto [least, most] = std::minmax({ inColor.red, inColor.green, inColor.blue });
    // Greys have no hue, and going on would divide by a delta of zero.
    if (most == least)
        return { 0, 0, most };

    const float delta = most - least;
    const float red = (most - inColor.red) / delta;
    const float green = (most - inColor.green) / delta;
    const float blue = (most - inColor.blue) / delta;
    float sector = 0;
    // Comparing floats for equality is sound here, as both extremes are copies of channels. Orange
    // (1, 0.5, 0) has red most and blue least, so the sector is 1 - 0.5 = 0.5 and the hue 0.5 / 6.
    // Pure red takes the other branch and gets 5 + 1 = 6, a hue of 1.
    if (most == inColor.red)
        sector = least == inColor.green ? 5 + blue : 1 - green;
    else if (most == inColor.green)
        sector = least == inColor.blue ? 1 + red : 3 - blue;
    else
        sector = least == inColor.red ? 3 + green : 5 - red;
    return { sector / kHueSectors, delta / most, most };
}

RGBAColor _HxHSBToRGB(const HSBColor& inColor)
{
    // Hue 1 is the same red as hue 0. Left at position 6 it would have fraction 0 and be clamped
    // to the last row, turning pure red into magenta.
    const float position = inColor.hue == 1 ? 0 : inColor.hue * kHueSectors;
    const int sector = ToSInt32(position);
    const float fraction = position - static_cast<float>(sector);
    const float most = inColor.brightness;
    const float least = most * (1 - inColor.saturation);
    const float falling = most * (1 - inColor.saturation * fraction);
    const float rising = most * (1 - inColor.saturation * (1 - fraction));
    const RGBAColor colors[] = {
        { most, rising, least, 1 },
        { falling, most, least, 1 },
        { least, most, rising, 1 },
        { least, falling, most, 1 },
        { rising, least, most, 1 },
        { most, least, falling, 1 },
    };
    // A hue outside 0 to 1 takes the nearest sector: there is no colour left as it was to fall back on.
    return colors[std::clamp<int>(sector, 0, std::size(colors) - 1)];
}

RGBAColor DarkenRGBChannelsToAlternatePrimary(const RGBAColor& inColor)
{
    const Bytes bytes { ToByte(inColor.red), ToByte(inColor.green), ToByte(inColor.blue) };
    for (const auto& [selection, alternate] : kSpecialSelectionColors) {
        if (selection == bytes)
            return { alternate[0] / kFullByte, alternate[1] / kFullByte, alternate[2] / kFullByte, 1 };
    }

    constexpr float kStep = 0.2f;
    HSBColor color = _HxRGBToHSB(inColor);
    // A grey stays grey; given saturation, its placeholder hue of 0 would tint it red. Mid grey
    // 0.5 just goes down to brightness 0.3.
    if (color.saturation > 0)
        color.saturation = std::min(color.saturation + kStep, 1.0f);
    color.brightness = std::max(color.brightness - kStep, 0.0f);
    return _HxHSBToRGB(color);
}

void DarkenRGBColorToAlternatePrimary(RGBColor* ioColor)
{
    *ioColor = RGBAColorToRGBColor(DarkenRGBChannelsToAlternatePrimary(RGBToRGBAColor(*ioColor)));
}
