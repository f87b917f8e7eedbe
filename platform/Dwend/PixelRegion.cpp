// A set of whole pixels, kept as boxes in bands.

#include "Dwend/PixelRegion.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace Dwend {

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

/// The spans of one row that an operation keeps of two rows' spans, left to right, none touching another.
void CombineSpans(std::span<const PixelBox> inFirst, std::span<const PixelBox> inSecond, RegionOperation inOperation,
    std::vector<PixelBox>& outSpans)
{
    outSpans.clear();
    size_t first = 0, second = 0;
    bool inA = false, inB = false, kept = false;
    int start = 0;
    const auto cross = [](bool& ioInside, size_t& ioIndex) {
        ioInside = !ioInside;
        if (!ioInside)
            ++ioIndex;
    };
    while (first < inFirst.size() || second < inSecond.size()) {
        const int xA = first < inFirst.size() ? (inA ? inFirst[first].right : inFirst[first].left) : kBeyond;
        const int xB = second < inSecond.size() ? (inB ? inSecond[second].right : inSecond[second].left) : kBeyond;
        const int x = std::min(xA, xB);
        if (xA == x)
            cross(inA, first);
        if (xB == x)
            cross(inB, second);
        const bool keeps = Keeps(inA, inB, inOperation);
        if (keeps && !kept)
            start = x;
        else if (!keeps && kept)
            outSpans.push_back({ start, 0, x, 0 });
        kept = keeps;
    }
}

/// Adds a band of spans below the others; one that goes on from the last with the same spans makes it taller.
void AppendBand(
    std::vector<PixelBox>& ioBoxes, size_t& ioLastBand, int inTop, int inBottom, std::span<const PixelBox> inSpans)
{
    if (inSpans.empty())
        return;
    const std::span<PixelBox> last = std::span(ioBoxes).subspan(ioLastBand);
    const auto sameSpan = [](const PixelBox& inA, const PixelBox& inB) {
        return inA.left == inB.left && inA.right == inB.right;
    };
    if (!last.empty() && last.front().bottom == inTop && std::ranges::equal(last, inSpans, sameSpan)) {
        for (PixelBox& box : last)
            box.bottom = inBottom;
        return;
    }
    ioLastBand = ioBoxes.size();
    for (const PixelBox& span : inSpans)
        ioBoxes.push_back({ span.left, inTop, span.right, inBottom });
}

}

PixelRegion::PixelRegion(const PixelBox& inBox)
    : fBounds(inBox.IsEmpty() ? PixelBox() : inBox)
{
}

PixelRegion::PixelRegion(std::vector<PixelBox>&& inBoxes)
{
    if (inBoxes.empty())
        return;
    fBounds = { inBoxes.front().left, inBoxes.front().top, inBoxes.front().right, inBoxes.back().bottom };
    for (const PixelBox& box : inBoxes) {
        fBounds.left = std::min(fBounds.left, box.left);
        fBounds.right = std::max(fBounds.right, box.right);
    }
    if (inBoxes.size() > 1)
        fBoxes = std::make_unique<std::vector<PixelBox>>(std::move(inBoxes));
}

PixelRegion::PixelRegion(const PixelRegion& inOther)
    : fBounds(inOther.fBounds)
    , fBoxes(inOther.fBoxes ? std::make_unique<std::vector<PixelBox>>(*inOther.fBoxes) : nullptr)
{
}

PixelRegion::PixelRegion(PixelRegion&& inOther) noexcept
    : fBounds(std::exchange(inOther.fBounds, {}))
    , fBoxes(std::move(inOther.fBoxes))
{
}

PixelRegion& PixelRegion::operator=(const PixelRegion& inOther)
{
    return *this = PixelRegion(inOther);
}

PixelRegion& PixelRegion::operator=(PixelRegion&& inOther) noexcept
{
    fBounds = std::exchange(inOther.fBounds, {});
    fBoxes = std::move(inOther.fBoxes);
    return *this;
}

PixelRegion::~PixelRegion() = default;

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

PixelRegion::PixelRegion(std::span<const PixelBox> inBoxes, const PixelBox& inLimit)
{
    // Joined in pairs, round by round, so that no box is merged into a long list more than a few times.
    std::vector<PixelRegion> parts;
    parts.reserve(inBoxes.size());
    for (const PixelBox& box : inBoxes) {
        if (const PixelBox part = box.Intersection(inLimit); !part.IsEmpty())
            parts.emplace_back(part);
    }
    while (parts.size() > 1) {
        const size_t count = parts.size();
        for (size_t index = 0; 2 * index < count; ++index)
            parts[index] =
                2 * index + 1 < count ? parts[2 * index] | parts[2 * index + 1] : std::move(parts[2 * index]);
        parts.resize((count + 1) / 2);
    }
    if (!parts.empty())
        *this = std::move(parts.front());
}

bool PixelRegion::Contains(int inX, int inY) const
{
    if (inX < fBounds.left || inX >= fBounds.right || inY < fBounds.top || inY >= fBounds.bottom)
        return false;
    const std::span<const PixelBox> boxes = Boxes();
    const auto box = std::ranges::partition_point(boxes, [&](const PixelBox& inBox) { return inBox.bottom <= inY; });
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
    for (auto it = first; it != boxes.end() && it->top < inBox.bottom; ++it) {
        if (const PixelBox part = it->Intersection(inBox); !part.IsEmpty())
            covered += UInt64(part.Width()) * UInt64(part.Height());
    }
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

void PixelRegion::Translate(int inX, int inY)
{
    if (IsEmpty())
        return;
    if (fBoxes) {
        for (PixelBox& box : *fBoxes)
            box = box.Offset(inX, inY);
    }
    fBounds = fBounds.Offset(inX, inY);
}

PixelRegion PixelRegion::Combined(const PixelRegion& inOther, RegionOperation inOperation) const
{
    const std::span<const PixelBox> boxesA = Boxes(), boxesB = inOther.Boxes();
    std::vector<PixelBox> boxes, spans;
    size_t lastBand = 0;
    size_t bandA = 0, bandB = 0;
    int y = INT_MIN;
    // Row by row, in stretches where neither operand's spans change.
    while (bandA < boxesA.size() || bandB < boxesB.size()) {
        const bool hasA = bandA < boxesA.size(), hasB = bandB < boxesB.size();
        const int topA = hasA ? boxesA[bandA].top : kBeyond, topB = hasB ? boxesB[bandB].top : kBeyond;
        y = std::max(y, std::min(topA, topB));
        const bool inA = topA <= y, inB = topB <= y;
        const int next = std::min(inA ? boxesA[bandA].bottom : topA, inB ? boxesB[bandB].bottom : topB);
        const size_t endA = inA ? BandEnd(boxesA, bandA) : bandA, endB = inB ? BandEnd(boxesB, bandB) : bandB;
        CombineSpans(boxesA.subspan(bandA, endA - bandA), boxesB.subspan(bandB, endB - bandB), inOperation, spans);
        AppendBand(boxes, lastBand, y, next, spans);
        y = next;
        if (inA && boxesA[bandA].bottom == y)
            bandA = endA;
        if (inB && boxesB[bandB].bottom == y)
            bandB = endB;
        if ((inOperation == RegionOperation::kIntersection && (bandA == boxesA.size() || bandB == boxesB.size()))
            || (inOperation == RegionOperation::kDifference && bandA == boxesA.size()))
            break;
    }
    return PixelRegion(std::move(boxes));
}

}
