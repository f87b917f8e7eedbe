// An area of the plane with edges anywhere, not only on the borders of pixels.
#pragma once

#include "WindowServer/Region.h"

#include <vector>

namespace WindowServer {

/// A union of rectangles with floating-point edges, kept in bands from the top. A band holds its spans from the
/// left, with gaps between them, and no two bands that touch hold the same spans: so equal areas are equal values.
/// Points on a left or top edge are inside, those on a right or bottom edge are not.
class FloatRegion {
public:
    struct Span {
        float left;
        float right;
        bool operator==(const Span&) const = default;
    };

    struct Band {
        float top;
        float bottom;
        std::vector<Span> spans;
        bool operator==(const Band&) const = default;
    };

    FloatRegion() = default;
    /// A rectangle of any orientation; one without area, or with a NaN edge, is empty. Edges beyond the reach of
    /// pixels are brought back to it.
    explicit FloatRegion(const DwRect& inRect);
    /// The union of rectangles, each taken as the one-rectangle constructor takes it.
    explicit FloatRegion(std::span<const DwRect> inRects);
    /// The union of whole-pixel boxes.
    explicit FloatRegion(std::span<const PixelBox> inBoxes);

    bool IsEmpty() const { return fBands.empty(); }
    bool IsRectangular() const { return fBands.size() == 1 && fBands.front().spans.size() == 1; }
    DwRect Bounds() const;
    bool Contains(DwPoint inPoint) const;
    /// False for an empty rectangle.
    bool Contains(const DwRect& inRect) const;
    bool Intersects(const DwRect& inRect) const;
    bool operator==(const FloatRegion&) const = default;

    FloatRegion Offset(float inX, float inY) const;
    FloatRegion operator|(const FloatRegion& inOther) const;
    FloatRegion operator&(const FloatRegion& inOther) const;
    FloatRegion operator-(const FloatRegion& inOther) const;

    /// Its rectangles, band by band from the top and each band from the left.
    std::vector<DwRect> Rects() const;
    /// Every pixel that it touches.
    Region Pixels() const;

private:
    static FloatRegion Joined(std::vector<FloatRegion> inParts);
    template<typename Keep>
    static FloatRegion Combined(const FloatRegion& inFirst, const FloatRegion& inSecond, Keep inKeep);
    void AppendBand(float inTop, float inBottom, std::vector<Span> inSpans);
    /// The meeting with a rectangle, given as its one band.
    FloatRegion WithinRectangle(const Band& inRectangle) const;

    std::vector<Band> fBands;
};

}
