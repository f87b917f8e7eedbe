// Areas with edges anywhere: the algebra of bands and spans.

#include "WindowServer/FloatRegion.h"

#include <algorithm>
#include <cmath>

namespace WindowServer {

namespace {

using Span = FloatRegion::Span;
using Band = FloatRegion::Band;

// Works out unions, intersections and differences of areas by a sweep. The edges of both operands
// cut the plane into strips, a predicate keeps or drops each strip, and kept strips that touch are
// joined again. Combined does this from top to bottom over bands and hands each strip to
// CombinedSpans, which does the same from left to right; EdgesOf and Covers serve both. Results
// are built through AppendBand, which joins touching bands with equal spans, and an intersection
// with a single rectangle skips the sweep and only clips.
float WithinReach(float inValue)
{
    constexpr auto kLimit = float(kCoordinateLimit);
    return std::clamp(inValue, -kLimit, kLimit);
}

/// The edges of both, in order and each once.
template<typename Item, typename Projection>
std::vector<float> EdgesOf(const std::vector<Item>& inFirst, const std::vector<Item>& inSecond, Projection inEdges)
{
    std::vector<float> edges;
    edges.reserve(2 * (inFirst.size() + inSecond.size()));
    for (const auto* items : { &inFirst, &inSecond }) {
        for (const Item& item : *items) {
            const auto [near, far] = inEdges(item);
            edges.push_back(near);
            edges.push_back(far);
        }
    }
    // Unique drops only equal neighbours, so the sort must come first: 0-10 and 10-20 give 0, 10,
    // 10, 20 and then 0, 10, 20.
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

/// Whether the items, which are in order, cover the stretch that starts at an edge; the cursor only moves on.
template<typename Item, typename Far, typename Near>
bool Covers(const std::vector<Item>& inItems, size_t& ioCursor, float inEdge, Far inFar, Near inNear)
{
    // An item that ends exactly at the edge is passed over, since far edges lie outside. The
    // cursor never goes back, so callers must ask with rising edges.
    while (ioCursor < inItems.size() && inFar(inItems[ioCursor]) <= inEdge)
        ++ioCursor;
    // Looking at the start of the strip is enough: its end is the next edge of either operand, so
    // no item begins or ends within it.
    return ioCursor < inItems.size() && inNear(inItems[ioCursor]) <= inEdge;
}

// For 0-10 and 5-20 the edges are 0, 5, 10 and 20. A union keeps all three strips and grows them
// into one span, 0-20; a difference keeps only 0-5.
template<typename Keep>
std::vector<Span> CombinedSpans(const std::vector<Span>& inFirst, const std::vector<Span>& inSecond, Keep inKeep)
{
    const auto left = [](const Span& inSpan) { return inSpan.left; };
    const auto right = [](const Span& inSpan) { return inSpan.right; };
    const std::vector<float> edges =
        EdgesOf(inFirst, inSecond, [](const Span& inSpan) { return std::pair(inSpan.left, inSpan.right); });
    std::vector<Span> spans;
    size_t first = 0, second = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const bool inFirstSpan = Covers(inFirst, first, edges[i], right, left);
        const bool inSecondSpan = Covers(inSecond, second, edges[i], right, left);
        if (!inKeep(inFirstSpan, inSecondSpan))
            continue;
        // Comparing floats exactly is right here, because both values are copies from the same
        // list of edges.
        if (!spans.empty() && spans.back().right == edges[i])
            spans.back().right = edges[i + 1];
        else
            spans.push_back({ edges[i], edges[i + 1] });
    }
    return spans;
}

}

FloatRegion::FloatRegion(const DwRect& inRect)
{
    const float x1 = inRect.origin.x, x2 = x1 + inRect.size.width;
    const float y1 = inRect.origin.y, y2 = y1 + inRect.size.height;
    // A NaN in the origin or in the size carries into the sum, so testing the far edges finds
    // both.
    if (std::isnan(x2) || std::isnan(y2))
        return;
    // A negative size swaps the edges: an origin of 10 with a width of -4 gives 6 to 10. A
    // rectangle wholly out of reach has both edges brought to the same limit, and the test for
    // area below then drops it.
    const float left = WithinReach(std::min(x1, x2)), right = WithinReach(std::max(x1, x2));
    const float top = WithinReach(std::min(y1, y2)), bottom = WithinReach(std::max(y1, y2));
    if (left < right && top < bottom)
        fBands.push_back({ top, bottom, { { left, right } } });
}

// Each rectangle becomes a region of its own first, so one without area joins as an empty part and
// adds nothing.
FloatRegion::FloatRegion(std::span<const DwRect> inRects)
    : FloatRegion(Joined({ inRects.begin(), inRects.end() }))
{
}

FloatRegion::FloatRegion(std::span<const PixelBox> inBoxes)
{
    std::vector<FloatRegion> parts;
    parts.reserve(inBoxes.size());
    for (const PixelBox& box : inBoxes)
        parts.emplace_back(ToRect(box));
    *this = Joined(std::move(parts));
}

// Two by two, so that many parts cost little more than sorting them.
FloatRegion FloatRegion::Joined(std::vector<FloatRegion> inParts)
{
    // Each round about halves the parts: five become three, then two, then one.
    while (inParts.size() > 1) {
        std::vector<FloatRegion> joined;
        joined.reserve((inParts.size() + 1) / 2);
        // With an odd count the last part has no partner and moves on to the next round unchanged.
        for (size_t i = 0; i < inParts.size(); i += 2)
            joined.push_back(i + 1 < inParts.size() ? inParts[i] | inParts[i + 1] : std::move(inParts[i]));
        inParts = std::move(joined);
    }
    return inParts.empty() ? FloatRegion() : std::move(inParts.front());
}

DwRect FloatRegion::Bounds() const
{
    if (IsEmpty())
        return {};
    float left = fBands.front().spans.front().left, right = fBands.front().spans.back().right;
    // The order of bands gives the top and bottom at once, but any band may reach farthest to a
    // side. Within a band the first and last spans suffice.
    for (const Band& band : fBands) {
        left = std::min(left, band.spans.front().left);
        right = std::max(right, band.spans.back().right);
    }
    const float top = fBands.front().top, bottom = fBands.back().bottom;
    return { { left, top }, { right - left, bottom - top } };
}

bool FloatRegion::Contains(DwPoint inPoint) const
{
    // Finds the first band whose bottom lies below the point. With bands 0-10 and 10-20, a y of 10
    // skips the first and lands in the second, as bottom edges are outside.
    const auto band = std::ranges::upper_bound(fBands, inPoint.y, {}, &Band::bottom);
    if (band == fBands.end() || !(band->top <= inPoint.y))
        return false;
    const auto span = std::ranges::upper_bound(band->spans, inPoint.x, {}, &Span::right);
    return span != band->spans.end() && span->left <= inPoint.x;
}

bool FloatRegion::Contains(const DwRect& inRect) const
{
    const FloatRegion rect(inRect);
    // The rectangle is covered when nothing of it remains. An empty one also leaves nothing, hence
    // the test before.
    return !rect.IsEmpty() && (rect - *this).IsEmpty();
}

bool FloatRegion::Intersects(const DwRect& inRect) const
{
    return !(*this & FloatRegion(inRect)).IsEmpty();
}

FloatRegion FloatRegion::Offset(float inX, float inY) const
{
    FloatRegion moved = *this;
    for (Band& band : moved.fBands) {
        band.top += inY;
        band.bottom += inY;
        for (Span& span : band.spans) {
            span.left += inX;
            span.right += inX;
        }
    }
    return moved;
}

FloatRegion FloatRegion::operator|(const FloatRegion& inOther) const
{
    return Combined(*this, inOther, [](bool inFirst, bool inSecond) { return inFirst || inSecond; });
}

FloatRegion FloatRegion::operator&(const FloatRegion& inOther) const
{
    // Most of the areas that drawing meets are rectangles.
    if (inOther.IsRectangular())
        return WithinRectangle(inOther.fBands.front());
    // The order of operands does not matter to an intersection, so either one may serve as the
    // clipping rectangle.
    if (IsRectangular())
        return inOther.WithinRectangle(fBands.front());
    return Combined(*this, inOther, [](bool inFirst, bool inSecond) { return inFirst && inSecond; });
}

FloatRegion FloatRegion::WithinRectangle(const Band& inRectangle) const
{
    const Span& sides = inRectangle.spans.front();
    FloatRegion meeting;
    for (const Band& band : fBands) {
        const float top = std::max(band.top, inRectangle.top), bottom = std::min(band.bottom, inRectangle.bottom);
        if (!(top < bottom))
            continue;
        std::vector<Span> spans;
        for (const Span& span : band.spans) {
            const Span within { std::max(span.left, sides.left), std::min(span.right, sides.right) };
            if (within.left < within.right)
                spans.push_back(within);
        }
        // Clipping can make neighbours alike: bands 0-10 with span 0-50 and 10-20 with span 0-80,
        // cut to sides 0-40, become one band 0-20. A band left with no spans is dropped.
        meeting.AppendBand(top, bottom, std::move(spans));
    }
    return meeting;
}

FloatRegion FloatRegion::operator-(const FloatRegion& inOther) const
{
    return Combined(*this, inOther, [](bool inFirst, bool inSecond) { return inFirst && !inSecond; });
}

std::vector<DwRect> FloatRegion::Rects() const
{
    std::vector<DwRect> rects;
    for (const Band& band : fBands) {
        for (const Span& span : band.spans)
            rects.push_back({ { span.left, band.top }, { span.right - span.left, band.bottom - band.top } });
    }
    return rects;
}

Region FloatRegion::Pixels() const
{
    if (IsRectangular())
        return Region(EnclosingBox(Bounds()));
    std::vector<PixelBox> boxes;
    for (const DwRect& rect : Rects())
        boxes.push_back(EnclosingBox(rect));
    return Region(boxes);
}

// The predicate must be false when neither operand covers a strip, or the gaps between bands and
// spans would fill.
template<typename Keep>
FloatRegion FloatRegion::Combined(const FloatRegion& inFirst, const FloatRegion& inSecond, Keep inKeep)
{
    const auto top = [](const Band& inBand) { return inBand.top; };
    const auto bottom = [](const Band& inBand) { return inBand.bottom; };
    const std::vector<float> edges = EdgesOf(
        inFirst.fBands, inSecond.fBands, [](const Band& inBand) { return std::pair(inBand.top, inBand.bottom); });
    // Gives both branches of the choices below an lvalue of one type, so the spans are bound by
    // reference and not copied.
    static const std::vector<Span> kNoSpans;

    FloatRegion result;
    size_t first = 0, second = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const bool inFirstBand = Covers(inFirst.fBands, first, edges[i], bottom, top);
        const bool inSecondBand = Covers(inSecond.fBands, second, edges[i], bottom, top);
        const auto& firstSpans = inFirstBand ? inFirst.fBands[first].spans : kNoSpans;
        const auto& secondSpans = inSecondBand ? inSecond.fBands[second].spans : kNoSpans;
        result.AppendBand(edges[i], edges[i + 1], CombinedSpans(firstSpans, secondSpans, inKeep));
    }
    return result;
}

// Bands must come from the top down and must not overlap, as only the last one is looked at.
// Joining equal neighbours here is what lets regions be compared member by member.
void FloatRegion::AppendBand(float inTop, float inBottom, std::vector<Span> inSpans)
{
    if (inSpans.empty())
        return;
    if (!fBands.empty() && fBands.back().bottom == inTop && fBands.back().spans == inSpans)
        fBands.back().bottom = inBottom;
    else
        fBands.push_back({ inTop, inBottom, std::move(inSpans) });
}

}
