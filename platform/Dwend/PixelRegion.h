// A set of whole pixels, kept as boxes in bands.
#pragma once

#include "Dwend/Surface.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Dwend {

/// How much of a box a region holds.
enum class Overlap {
    kNone,
    kPart,
    kAll
};
enum class RegionOperation;

/// Its boxes are in bands from the top: the boxes of one band share their top and bottom, lie left to right and
/// neither overlap nor touch, and two bands that touch differ in their spans. So one set of pixels has one list of
/// boxes, and two regions are equal when their lists are. An operation that memory runs out for throws
/// `std::bad_alloc` and leaves its operands as they were.
class PixelRegion {
public:
    PixelRegion() = default;
    explicit PixelRegion(const PixelBox& inBox);
    /// The union of the parts of the boxes that lie within a limit; empty and inverted boxes add nothing.
    PixelRegion(std::span<const PixelBox> inBoxes, const PixelBox& inLimit);
    PixelRegion(const PixelRegion& inOther);
    PixelRegion(PixelRegion&& inOther) noexcept;
    PixelRegion& operator=(const PixelRegion& inOther);
    PixelRegion& operator=(PixelRegion&& inOther) noexcept;
    ~PixelRegion();

    bool IsEmpty() const { return fBounds.IsEmpty(); }
    /// The smallest box around all the pixels; an empty one for none.
    const PixelBox& Bounds() const { return fBounds; }
    std::span<const PixelBox> Boxes() const;
    bool Contains(int inX, int inY) const;
    Overlap OverlapWith(const PixelBox& inBox) const;
    bool operator==(const PixelRegion& inOther) const;

    PixelRegion operator|(const PixelRegion& inOther) const;
    PixelRegion operator&(const PixelRegion& inOther) const;
    PixelRegion operator-(const PixelRegion& inOther) const;
    /// Moves every box; the caller keeps the coordinates from overflowing.
    void Translate(int inX, int inY);
    /// Keeps only the pixels within a box. Neither this nor `Translate` asks for memory.
    void Clip(const PixelBox& inLimit) noexcept;

private:
    explicit PixelRegion(std::vector<PixelBox>&& inBoxes);
    PixelRegion Combined(const PixelRegion& inOther, RegionOperation inOperation) const;
    /// The result where it is one of the operands, a box or nothing, which asks for no more memory than a copy.
    std::optional<PixelRegion> PlainlyCombined(const PixelRegion& inOther, RegionOperation inOperation) const;

    PixelBox fBounds;
    /// Null while the bounds are the only box, so that a rectangle asks for no memory.
    std::unique_ptr<std::vector<PixelBox>> fBoxes;
};

}
