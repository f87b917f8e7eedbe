// A set of whole pixels, kept as boxes in bands.

#include "Dwend/PixelRegion.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace Dwend {

// Keeps a set of pixels as a list of boxes in bands. The boxes of a band share their top and
// bottom and run from left to right without touching, the bands run downward, and adjoining bands
// with the same spans are joined, so equal sets have equal lists. An empty region or a single
// rectangle lives in fBounds alone, and fBoxes exists only for two boxes or more. Both the
// constructor from loose boxes and Combined sweep down the rows, write one band for each stretch
// in which nothing changes, and let CloseBand join it to the band above.
enum class RegionOperation {
    kUnion,
    kIntersection,
    kDifference
};

namespace {

/// Past every coordinate that a region holds.
constexpr int kBeyond = INT_MAX;

/// Where the band that begins at a box ends.
size_t BandEnd(std::span<const PixelBox> inBoxes, size_t inStart)
{
    // Bands differ in their tops, so an equal top is enough to tell that a box belongs to the
    // band.
    size_t end = inStart;
    while (end < inBoxes.size() && inBoxes[end].top == inBoxes[inStart].top)
        ++end;
    return end;
}

bool Keeps(bool inFirst, bool inSecond, RegionOperation inOperation)
{
    switch (inOperation) {
    case RegionOperation::kUnion: return inFirst || inSecond;
    case RegionOperation::kIntersection: return inFirst && inSecond;
    case RegionOperation::kDifference: return inFirst && !inSecond;
    }
    return false;
}

/// Adds below the boxes the band of rows that an operation keeps of two bands' spans, left to right, none touching
/// another.
void AddCombinedBand(std::span<const PixelBox> inFirst, std::span<const PixelBox> inSecond, RegionOperation inOperation,
    int inTop, int inBottom, std::vector<PixelBox>& ioBoxes)
{
    // Walks the left and right edges of both bands in order, noting whether the place is inside a
    // span of each. For 0 to 10 and 5 to 15, a union opens at 0 and closes at 15, while a
    // difference opens at 0 and closes at 5.
    size_t first = 0, second = 0;
    bool inA = false, inB = false, kept = false;
    int start = 0;
    // Entering a span keeps the index, since its right edge comes next. Leaving it moves on to the
    // next span.
    const auto cross = [](bool& ioInside, size_t& ioIndex) {
        ioInside = !ioInside;
        if (!ioInside)
            ++ioIndex;
    };
    while (first < inFirst.size() || second < inSecond.size()) {
        const int xA = first < inFirst.size() ? (inA ? inFirst[first].right : inFirst[first].left) : kBeyond;
        const int xB = second < inSecond.size() ? (inB ? inSecond[second].right : inSecond[second].left) : kBeyond;
        const int x = std::min(xA, xB);
        // Both lists cross an edge that they share before the result is judged. In a union, spans
        // from 0 to 5 and from 5 to 9 thus become one from 0 to 9, without a break at 5.
        if (xA == x)
            cross(inA, first);
        if (xB == x)
            cross(inB, second);
        // After the last edge both walks are outside, where no operation keeps anything, so an
        // open span is closed before the loop ends.
        const bool keeps = Keeps(inA, inB, inOperation);
        if (keeps && !kept)
            start = x;
        else if (!keeps && kept)
            ioBoxes.push_back({ start, inTop, x, inBottom });
        kept = keeps;
    }
}

/// Ends the band that begins at a box, the last of the boxes: one that goes on from the last band with the same spans
/// makes it taller. Answers how many boxes are left.
size_t CloseBand(std::span<PixelBox> ioBoxes, size_t& ioLastBand, size_t inStart)
{
    // A band without spans adds nothing. The gap it leaves keeps its neighbours apart, as their
    // bottom and top no longer meet.
    if (inStart == ioBoxes.size())
        return inStart;
    const std::span<PixelBox> last = ioBoxes.subspan(ioLastBand, inStart - ioLastBand), band = ioBoxes.subspan(inStart);
    const auto sameSpan = [](const PixelBox& inA, const PixelBox& inB) {
        return inA.left == inB.left && inA.right == inB.right;
    };
    // Rows 0 to 4 and rows 4 to 9 with the same spans become rows 0 to 9. The new boxes are then
    // surplus, and the returned count leaves them out.
    if (!last.empty() && last.front().bottom == band.front().top && std::ranges::equal(last, band, sameSpan)) {
        for (PixelBox& box : last)
            box.bottom = band.front().bottom;
        return inStart;
    }
    ioLastBand = inStart;
    return ioBoxes.size();
}

void CloseBand(std::vector<PixelBox>& ioBoxes, size_t& ioLastBand, size_t inStart)
{
    // The list stays as it is or gets shorter here, which drops the boxes of a band that was
    // joined to the one above.
    ioBoxes.resize(CloseBand(std::span(ioBoxes), ioLastBand, inStart));
}

/// The smallest box around boxes in bands.
PixelBox BoundsOf(std::span<const PixelBox> inBoxes)
{
    // Needs at least one box. The order of the bands gives the top and the bottom directly, so
    // only the sides have to be searched for.
    PixelBox bounds { inBoxes.front().left, inBoxes.front().top, inBoxes.front().right, inBoxes.back().bottom };
    for (const PixelBox& box : inBoxes) {
        bounds.left = std::min(bounds.left, box.left);
        bounds.right = std::max(bounds.right, box.right);
    }
    return bounds;
}

}

PixelRegion::PixelRegion(const PixelBox& inBox)
    : fBounds(inBox.IsEmpty() ? PixelBox() : inBox)
{
}

// The boxes must already be in bands. A single one is kept as the bounds alone, because other
// methods take the presence of fBoxes to mean that the region is no plain rectangle.
PixelRegion::PixelRegion(std::vector<PixelBox>&& inBoxes)
{
    if (inBoxes.empty())
        return;
    fBounds = BoundsOf(inBoxes);
    if (inBoxes.size() > 1)
        fBoxes = std::make_unique<std::vector<PixelBox>>(std::move(inBoxes));
}

PixelRegion::PixelRegion(const PixelRegion& inOther)
    : fBounds(inOther.fBounds)
    , fBoxes(inOther.fBoxes ? std::make_unique<std::vector<PixelBox>>(*inOther.fBoxes) : nullptr)
{
}

// The other region's bounds are emptied along with its boxes. Left in place without boxes, they
// would read as one solid rectangle.
PixelRegion::PixelRegion(PixelRegion&& inOther) noexcept
    : fBounds(std::exchange(inOther.fBounds, {}))
    , fBoxes(std::move(inOther.fBoxes))
{
}

PixelRegion& PixelRegion::operator=(const PixelRegion& inOther)
{
    // The copy is made in full before anything here changes, so a failed allocation leaves this
    // region as it was, and assigning a region to itself works.
    return *this = PixelRegion(inOther);
}

PixelRegion& PixelRegion::operator=(PixelRegion&& inOther) noexcept
{
    fBounds = std::exchange(inOther.fBounds, {});
    fBoxes = std::move(inOther.fBoxes);
    return *this;
}

PixelRegion::~PixelRegion() = default;

// The span points into the region itself, for a rectangle at fBounds, so it must not outlive the
// region or a change to it.
std::span<const PixelBox> PixelRegion::Boxes() const
{
    if (fBoxes)
        return *fBoxes;
    return IsEmpty() ? std::span<const PixelBox>() : std::span(&fBounds, 1);
}

bool PixelRegion::operator==(const PixelRegion& inOther) const
{
    return std::ranges::equal(Boxes(), inOther.Boxes());
}

// Takes boxes in any order, which may overlap, and keeps their parts inside the limit.
PixelRegion::PixelRegion(std::span<const PixelBox> inBoxes, const PixelBox& inLimit)
{
    const auto isKept = [&](const PixelBox& inBox) { return !inBox.Intersection(inLimit).IsEmpty(); };
    // Counting first settles the case of one box or none without building any list.
    const size_t count = size_t(std::ranges::count_if(inBoxes, isKept));
    if (count <= 1) {
        if (const auto kept = std::ranges::find_if(inBoxes, isKept); kept != inBoxes.end())
            *this = PixelRegion(kept->Intersection(inLimit));
        return;
    }
    std::vector<PixelBox> sorted, active, boxes;
    std::vector<int> edges;
    sorted.reserve(count);
    active.reserve(count);
    boxes.reserve(count);
    edges.reserve(2 * count);
    for (const PixelBox& box : inBoxes) {
        if (const PixelBox part = box.Intersection(inLimit); !part.IsEmpty()) {
            sorted.push_back(part);
            edges.push_back(part.top);
            edges.push_back(part.bottom);
        }
    }
    std::ranges::sort(sorted, {}, &PixelBox::top);
    std::ranges::sort(edges);
    // Repeated edges are removed so that no stretch has a height of zero.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Down the rows between one edge and the next, with the boxes that reach across them.
    size_t next = 0, lastBand = 0;
    // No box begins or ends between two neighbouring edges, so the same boxes cross every row of
    // the stretch.
    for (size_t edge = 0; edge + 1 < edges.size(); ++edge) {
        const int top = edges[edge], bottom = edges[edge + 1];
        // Boxes that end at this edge are taken out, and those that begin here come in. Each top
        // is itself an edge, so a box enters exactly at its own first row.
        std::erase_if(active, [&](const PixelBox& inBox) { return inBox.bottom <= top; });
        for (; next < sorted.size() && sorted[next].top <= top; ++next)
            active.push_back(sorted[next]);
        // New boxes were added at the end. Sorted by their left sides, the spans can be merged in
        // a single pass.
        std::ranges::sort(active, {}, &PixelBox::left);
        const size_t start = boxes.size();
        for (const PixelBox& box : active) {
            // Touching spans are joined as well as overlapping ones: 0 to 5 and 5 to 9 give 0 to
            // 9. The larger right side is taken because a box may lie inside the one before, as 2
            // to 4 does in 0 to 10. The test against start keeps the band above out of this.
            if (boxes.size() > start && box.left <= boxes.back().right)
                boxes.back().right = std::max(boxes.back().right, box.right);
            else
                boxes.push_back({ box.left, top, box.right, bottom });
        }
        CloseBand(boxes, lastBand, start);
    }
    *this = PixelRegion(std::move(boxes));
}

bool PixelRegion::Contains(int inX, int inY) const
{
    if (inX < fBounds.left || inX >= fBounds.right || inY < fBounds.top || inY >= fBounds.bottom)
        return false;
    const std::span<const PixelBox> boxes = Boxes();
    // Bottoms never decrease along the list, so a binary search finds the first band that ends
    // below the row.
    const auto box = std::ranges::partition_point(boxes, [&](const PixelBox& inBox) { return inBox.bottom <= inY; });
    // Only that band can hold the row. When the row falls in a gap between bands, the band's top
    // is already below it and the loop does not run.
    for (auto it = box; it != boxes.end() && it->top == box->top && it->top <= inY; ++it) {
        if (inX >= it->left && inX < it->right)
            return true;
    }
    return false;
}

Overlap PixelRegion::OverlapWith(const PixelBox& inBox) const
{
    if (inBox.IsEmpty() || fBounds.Intersection(inBox).IsEmpty())
        return Overlap::kNone;
    // The boxes do not overlap, so they hold all of it when their parts of it add up to all of it.
    UInt64 covered = 0;
    const std::span<const PixelBox> boxes = Boxes();
    const auto first =
        std::ranges::partition_point(boxes, [&](const PixelBox& inOne) { return inOne.bottom <= inBox.top; });
    // The bands above the box were skipped by the search, and the walk stops at the first one that
    // begins at or below its bottom. For a box of 100 pixels, parts of 60 and 40 mean all of it,
    // and 60 alone means a part.
    for (auto it = first; it != boxes.end() && it->top < inBox.bottom; ++it) {
        if (const PixelBox part = it->Intersection(inBox); !part.IsEmpty())
            covered += UInt64(part.Width()) * UInt64(part.Height());
    }
    // The bounds may meet the box while a hole or a notch of the region takes up the whole of it.
    if (covered == 0)
        return Overlap::kNone;
    return covered == UInt64(inBox.Width()) * UInt64(inBox.Height()) ? Overlap::kAll : Overlap::kPart;
}

PixelRegion PixelRegion::operator|(const PixelRegion& inOther) const
{
    return Combined(inOther, RegionOperation::kUnion);
}

PixelRegion PixelRegion::operator&(const PixelRegion& inOther) const
{
    return Combined(inOther, RegionOperation::kIntersection);
}

PixelRegion PixelRegion::operator-(const PixelRegion& inOther) const
{
    return Combined(inOther, RegionOperation::kDifference);
}

// Settles the cases that need no sweep through the bands, and answers nothing when the sweep is
// needed.
std::optional<PixelRegion> PixelRegion::PlainlyCombined(const PixelRegion& inOther, RegionOperation inOperation) const
{
    const bool overlaps = !fBounds.Intersection(inOther.fBounds).IsEmpty();
    // A rectangle that holds the other operand's bounds.
    const auto encloses = [](const PixelRegion& inOuter, const PixelRegion& inInner) {
        // The outer region must be a plain rectangle, as bounds with holes inside would not really
        // hold the other region.
        return !inOuter.fBoxes && inOuter.fBounds.Intersection(inInner.fBounds) == inInner.fBounds;
    };
    switch (inOperation) {
    case RegionOperation::kUnion:
        if (inOther.IsEmpty() || encloses(*this, inOther))
            return *this;
        if (IsEmpty() || encloses(inOther, *this))
            return inOther;
        break;
    case RegionOperation::kIntersection:
        if (!overlaps)
            return PixelRegion();
        // Two rectangles meet in one rectangle, whereas their union or difference may need several
        // boxes.
        if (!fBoxes && !inOther.fBoxes)
            return PixelRegion(fBounds.Intersection(inOther.fBounds));
        if (encloses(*this, inOther))
            return inOther;
        if (encloses(inOther, *this))
            return *this;
        break;
    case RegionOperation::kDifference:
        if (!overlaps)
            return *this;
        if (encloses(inOther, *this))
            return PixelRegion();
        break;
    }
    return std::nullopt;
}

void PixelRegion::Translate(int inX, int inY)
{
    if (IsEmpty())
        return;
    // The bounds are stored apart from the boxes, so both have to move. For a plain rectangle the
    // bounds are all there is.
    if (fBoxes) {
        for (PixelBox& box : *fBoxes)
            box = box.Offset(inX, inY);
    }
    fBounds = fBounds.Offset(inX, inY);
}

// Clipping keeps the boxes in order and never adds one, so the boxes that are kept are written over those read.
void PixelRegion::Clip(const PixelBox& inLimit) noexcept
{
    // Nothing would be cut off, which includes the case of an empty region.
    if (fBounds.Intersection(inLimit) == fBounds)
        return;
    if (!fBoxes) {
        *this = PixelRegion(fBounds.Intersection(inLimit));
        return;
    }
    std::vector<PixelBox>& boxes = *fBoxes;
    size_t kept = 0, lastBand = 0;
    for (size_t band = 0; band < boxes.size();) {
        // The end of the band is found before its boxes are overwritten, since the search compares
        // their tops. As kept never passes band, no box is written over before it has been read.
        const size_t end = BandEnd(boxes, band), start = kept;
        for (; band < end; ++band) {
            if (const PixelBox cut = boxes[band].Intersection(inLimit); !cut.IsEmpty())
                boxes[kept++] = cut;
        }
        // Cutting can make neighbouring bands alike. If one spans 0 to 5 and the next 0 to 5 and 7
        // to 9, a limit at 6 leaves both with 0 to 5, and they are joined.
        kept = CloseBand(std::span(boxes).first(kept), lastBand, start);
    }
    boxes.resize(kept);
    fBounds = kept > 0 ? BoundsOf(boxes) : PixelBox();
    // With one box or none left, the bounds say everything. This comes last because the list is
    // still read for the bounds just above.
    if (kept <= 1)
        fBoxes.reset();
}

PixelRegion PixelRegion::Combined(const PixelRegion& inOther, RegionOperation inOperation) const
{
    if (const std::optional<PixelRegion> plain = PlainlyCombined(inOther, inOperation))
        return std::move(*plain);
    const std::span<const PixelBox> boxesA = Boxes(), boxesB = inOther.Boxes();
    std::vector<PixelBox> boxes;
    boxes.reserve(boxesA.size() + boxesB.size());
    size_t lastBand = 0;
    size_t bandA = 0, bandB = 0;
    int y = INT_MIN;
    // Row by row, in stretches where neither operand's spans change.
    while (bandA < boxesA.size() || bandB < boxesB.size()) {
        const bool hasA = bandA < boxesA.size(), hasB = bandB < boxesB.size();
        const int topA = hasA ? boxesA[bandA].top : kBeyond, topB = hasB ? boxesB[bandB].top : kBeyond;
        // Moves down to the next band across rows that neither operand holds, but stays put within
        // a band that has already begun.
        y = std::max(y, std::min(topA, topB));
        const bool inA = topA <= y, inB = topB <= y;
        // The stretch ends where a band that is under way ends or where one that is still to come
        // begins. For rows 0 to 10 and 4 to 6 the stretches are 0 to 4, 4 to 6 and 6 to 10.
        const int next = std::min(inA ? boxesA[bandA].bottom : topA, inB ? boxesB[bandB].bottom : topB);
        // An operand that has not yet begun at this row takes part with an empty range of boxes.
        const size_t endA = inA ? BandEnd(boxesA, bandA) : bandA, endB = inB ? BandEnd(boxesB, bandB) : bandB;
        const size_t start = boxes.size();
        AddCombinedBand(
            boxesA.subspan(bandA, endA - bandA), boxesB.subspan(bandB, endB - bandB), inOperation, y, next, boxes);
        CloseBand(boxes, lastBand, start);
        y = next;
        // A band is left behind only when the stretch reached its bottom. Otherwise it takes part
        // again in the next one.
        if (inA && boxesA[bandA].bottom == y)
            bandA = endA;
        if (inB && boxesB[bandB].bottom == y)
            bandB = endB;
        // Once either operand of an intersection is used up, or the first of a difference, nothing
        // further down can be kept.
        if ((inOperation == RegionOperation::kIntersection && (bandA == boxesA.size() || bandB == boxesB.size()))
            || (inOperation == RegionOperation::kDifference && bandA == boxesA.size()))
            break;
    }
    return PixelRegion(std::move(boxes));
}

}
