// A small image and the few kinds of shape that the artwork is made of. The origin is at the top left.
#pragma once

#include "Support/Ref.h"

#include <cairo.h>

#include <initializer_list>
#include <string>
#include <vector>

struct Color {
    UInt32 rgb = 0;
    double alpha = 1;

    constexpr Color WithAlpha(double inAlpha) const { return { rgb, inAlpha }; }
    constexpr UInt8 Red() const { return static_cast<UInt8>(rgb >> 16); }
    constexpr UInt8 Green() const { return static_cast<UInt8>(rgb >> 8); }
    constexpr UInt8 Blue() const { return static_cast<UInt8>(rgb); }
    constexpr RGBColor AsRGBColor() const
    {
        return { UInt16(Red() * 0x101), UInt16(Green() * 0x101), UInt16(Blue() * 0x101) };
    }
};

struct Spot {
    double x = 0;
    double y = 0;
};

struct Extent {
    int width = 0;
    int height = 0;
};

struct Insets {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr double Right() const { return x + width; }
    constexpr double Bottom() const { return y + height; }
    constexpr Spot Center() const { return { x + width / 2, y + height / 2 }; }
    constexpr Box Moved(double inX, double inY) const { return { x + inX, y + inY, width, height }; }
    constexpr Box Inset(double inBy) const { return { x + inBy, y + inBy, width - 2 * inBy, height - 2 * inBy }; }
    constexpr Box Inset(Insets inBy) const
    {
        return { x + inBy.left, y + inBy.top, width - inBy.left - inBy.right, height - inBy.top - inBy.bottom };
    }
};

/// Premultiplied 0xAARRGGBB pixels, row by row.
struct Bitmap {
    Extent size;
    std::vector<UInt32> pixels;

    bool operator==(const Bitmap& inOther) const { return pixels == inOther.pixels; }

    /// Mirrored about the diagonal, which makes a vertical control of a horizontal one.
    Bitmap Transposed() const;
};

enum class Direction {
    Right,
    DownRight,
    Down,
    DownLeft,
    Left,
    UpLeft,
    Up
};

class Canvas {
public:
    explicit Canvas(Extent inSize);

    Box Bounds() const { return fBounds; }
    Bitmap Crop(Box inBox) const;

    /// A radius of half the shorter side or more makes a pill or a circle.
    void Fill(Box inBox, Color inColor, double inRadius = 0);
    void FillGradient(Box inBox, Color inTop, Color inBottom);

    /// A line one pixel wide, just inside the box.
    void Outline(Box inBox, Color inColor, double inRadius = 0);

    void Dot(Spot inCenter, double inRadius, Color inColor);
    void Line(std::initializer_list<Spot> inPoints, Color inColor, double inWidth);
    void Arc(Spot inCenter, double inRadius, double inFromTurns, double inToTurns, Color inColor, double inWidth);

    /// A stroke of the given width rounds its corners and makes it larger.
    void Polygon(const std::vector<Spot>& inPoints, Color inColor, double inStrokeWidth = 0);

    /// An open arrowhead that reaches `inReach` to either side.
    void Chevron(Spot inCenter, double inReach, Direction inDirection, Color inColor, double inWidth = 1.5);

    /// False when the file cannot be written.
    bool WritePNG(const std::string& inPath) const;

    /// Limits all later drawing.
    void Clip(Box inBox, double inRadius = 0);

private:
    void AddRoundedBox(Box inBox, double inRadius);
    void SetColor(Color inColor);
    void Stroke(Color inColor, double inWidth);

    Box fBounds;
    Owned<cairo_surface_t*, cairo_surface_destroy> fSurface;
    Owned<cairo_t*, cairo_destroy> fContext;
};

/// The point at a distance from a centre, a fraction of a turn clockwise from the top.
Spot AroundClock(Spot inCenter, double inDistance, double inTurns);
