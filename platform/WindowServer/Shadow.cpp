// A window's soft shadow. Most rows and columns of a window are alike, so only its corners and a short stretch
// of each side are blurred, and the result is stretched back to size.

#include "WindowServer/Shadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace WindowServer {

namespace {

// Builds a window's shadow mask at a reduced size and expands it on demand. CreateShadowMask cuts
// the middle out of the longest run of equal rows, then of equal columns, pads the rest by the
// style's margin and has ShadowOf blur and darken it. The ShadowMask remembers where the cuts
// were, and ReadRow and Whole repeat one row and one column there. This relies on FindCut keeping
// Margin() equal lines on both sides of the one that repeats.
constexpr int kBlurPasses = 3;
constexpr int kSolid = 255;
/// The darkness of a shadow of density 1, and of the hairline around a window.
constexpr double kFullDarkness = 0.56;
constexpr int kRimDarkness = 46;

// Starts out all zero. Row checks no range, while At reads 0 outside, which lets ShadowOf look
// past the edges.
struct Plane {
    Plane(int inWidth, int inHeight)
        : width(inWidth)
        , height(inHeight)
        , values(size_t(inWidth) * inHeight)
    {
    }

    UInt8* Row(int inY) { return values.data() + size_t(inY) * width; }
    int At(int inX, int inY) const
    {
        return inX >= 0 && inX < width && inY >= 0 && inY < height ? values[size_t(inY) * width + inX] : 0;
    }

    int width;
    int height;
    std::vector<UInt8> values;
};

/// Rows or columns that are left out from the middle of a run of equal ones.
struct Cut {
    int start = 0;
    int count = 0;

    // Turns an index among the kept lines into one before the cut: with start 10 and count 79, 9
    // stays 9 and 10 becomes 89.
    int Original(int inIndex) const { return inIndex < start ? inIndex : inIndex + count; }
};

/// Three box blurs of this radius come close to a Gaussian of the given deviation.
int BlurRadius(float inSpread)
{
    return ToPixel(inSpread);
}

template<typename Predicate>
Cut FindCut(int inCount, int inKeep, Predicate inEqualsPrevious)
{
    Cut best;
    for (int index = 1, runStart = 0; index < inCount; ++index) {
        if (!inEqualsPrevious(index))
            runStart = index;
        else if (const int spare = index - runStart - 2 * inKeep; spare > best.count)
            best = { runStart + inKeep, spare };
    }
    return best;
}

/// Blurs each row, and turns the plane on its side so that the next call blurs the columns.
Plane BlurAndTranspose(Plane inPlane, int inRadius)
{
    Plane result(inPlane.height, inPlane.width);
    const int window = 2 * inRadius + 1;
    std::vector<int> sums(inPlane.width + 1);
    int* const sum = sums.data();
    for (int y = 0; y < inPlane.height; ++y) {
        UInt8* const row = inPlane.Row(y);
        for (int pass = 0; pass < kBlurPasses; ++pass) {
            // The sums are taken before the row is overwritten, so each pass can work in place, at
            // a cost that does not grow with the radius.
            for (int x = 0; x < inPlane.width; ++x)
                sum[x + 1] = sum[x] + row[x];
            for (int x = 0; x < inPlane.width; ++x) {
                const int from = x > inRadius ? x - inRadius : 0;
                const int to = x + inRadius < inPlane.width ? x + inRadius + 1 : inPlane.width;
                // The divisor stays the full window where an edge clips the box, so pixels beyond
                // count as clear. Adding the radius rounds to nearest: with radius 1, 0 0 255 0 0
                // becomes 0 85 85 85 0 after one pass.
                row[x] = UInt8((sum[to] - sum[from] + inRadius) / window);
            }
        }
        UInt8* column = result.Row(0) + y;
        for (int x = 0; x < inPlane.width; ++x)
            column[size_t(x) * result.width] = row[x];
    }
    return result;
}

Plane ShadowOf(const Plane& inCoverage, const ShadowStyle& inStyle)
{
    const int radius = BlurRadius(inStyle.spread);
    // Two calls transpose twice, so the result lines up with the coverage again.
    const Plane blurred = BlurAndTranspose(BlurAndTranspose(inCoverage, radius), radius);
    const int darkness = ToPixel(inStyle.density * kFullDarkness * kSolid);

    Plane shadow(inCoverage.width, inCoverage.height);
    for (int y = 0; y < shadow.height; ++y) {
        UInt8* const row = shadow.Row(y);
        for (int x = 0; x < shadow.width; ++x) {
            const int uncovered = kSolid - inCoverage.At(x, y);
            // Solid pixels keep the plane's initial 0, so no shadow lies beneath them.
            if (uncovered == 0)
                continue;
            int value = blurred.At(x - inStyle.offsetX, y - inStyle.offsetY) * darkness / kSolid;
            if (inStyle.hasRim) {
                // The bitwise or is 255 when a neighbour is solid and 0 when none is covered. A
                // value of 100 beside a solid pixel gains 155 * 46 / 255 = 27.
                const int beside = inCoverage.At(x - 1, y) | inCoverage.At(x + 1, y) | inCoverage.At(x, y - 1)
                    | inCoverage.At(x, y + 1);
                value += (kSolid - value) * kRimDarkness / kSolid * beside / kSolid;
            }
            row[x] = UInt8(value * uncovered / kSolid);
        }
    }
    return shadow;
}

}

ShadowMask::ShadowMask(int inWidth, std::vector<UInt8> inSmall, Stretch inRows, Stretch inColumns)
    : fWidth(inWidth)
    , fHeight(inWidth > 0 ? int(inSmall.size() / size_t(inWidth)) : 0)
    , fSmall(std::move(inSmall))
    , fRows(inRows)
    , fColumns(inColumns)
{
}

// With start 32 and count 367, rows 32 to 399 all give small row 32, and row 400 gives 33. The row
// must lie within Height().
const UInt8* ShadowMask::SmallRow(int inY) const
{
    return fSmall.data() + size_t(inY < fRows.start ? inY : std::max(inY - fRows.count, fRows.start)) * fWidth;
}

// The whole row is the small one's columns before the stretch, its one column of the stretch drawn out, and its
// columns after it.
void ShadowMask::ReadRow(int inX, int inY, std::span<UInt8> outRow) const
{
    std::ranges::fill(outRow, 0);
    if (inY < 0 || inY >= Height())
        return;
    const UInt8* const small = SmallRow(inY);
    const int end = inX + int(outRow.size());
    const auto part = [&](int inFrom, int inTo, const auto& inWrite) {
        if (const int from = std::max(inFrom, inX), to = std::min(inTo, end); from < to)
            inWrite(outRow.data() + (from - inX), from, to - from);
    };
    const int stretchEnd = fColumns.start + fColumns.count;
    part(
        0, fColumns.start, [&](UInt8* inOut, int inFrom, int inCount) { std::memcpy(inOut, small + inFrom, inCount); });
    part(fColumns.start, stretchEnd,
        [&](UInt8* inOut, int, int inCount) { std::memset(inOut, small[fColumns.start], inCount); });
    part(stretchEnd, Width(),
        [&](UInt8* inOut, int inFrom, int inCount) { std::memcpy(inOut, small + inFrom - fColumns.count, inCount); });
}

void ShadowMask::Draw(cairo_t* inCanvas, int inX, int inY) const
{
    Cairo::cairo_mask_surface(inCanvas, Whole(), inX, inY);
}

CairoSurface ShadowMask::Whole() const
{
    CairoSurface mask(Cairo::cairo_image_surface_create(CAIRO_FORMAT_A8, Width(), Height()));
    if (Cairo::cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS)
        return {};
    UInt8* row = Cairo::cairo_image_surface_get_data(mask);
    for (int y = 0; y < Height(); ++y, row += Cairo::cairo_image_surface_get_stride(mask)) {
        const UInt8* source = SmallRow(y);
        std::memcpy(row, source, fColumns.start);
        std::memset(row + fColumns.start, source[fColumns.start], fColumns.count);
        // The copy starts at the stretch column again, so that column appears count + 1 times and
        // the parts add up to Width().
        std::memcpy(row + fColumns.start + fColumns.count, source + fColumns.start, fWidth - fColumns.start);
    }
    Cairo::cairo_surface_mark_dirty(mask);
    return mask;
}

// Each pass reaches one radius further, the offset moves the result, and one pixel is left for the
// rim: radius 4 with offsets 0 and 3 gives 12 + 3 + 1 = 16. A smaller margin would clip the shadow
// and make the stretched lines wrong.
int ShadowStyle::Margin() const
{
    return IsVisible() ? kBlurPasses * BlurRadius(spread) + std::max(std::abs(offsetX), std::abs(offsetY)) + 1 : 0;
}

Coverage::Coverage(int inWidth)
    : fWidth(inWidth)
{
}

Coverage Coverage::OfRows(int inWidth, int inHeight, const std::function<void(int inY, std::span<UInt8>)>& inRow)
{
    std::vector<UInt8> row(std::max(inWidth, 0));
    Coverage coverage(inWidth);
    for (int y = 0; y < inHeight; ++y) {
        std::ranges::fill(row, 0);
        inRow(y, row);
        coverage.Append(row.data());
    }
    return coverage;
}

void Coverage::Append(const UInt8* inRow)
{
    if (fHeight == 0 || std::memcmp(inRow, Row(fHeight - 1), fWidth) != 0) {
        fRunStarts.push_back(fHeight);
        fRunRows.insert(fRunRows.end(), inRow, inRow + fWidth);
    }
    ++fHeight;
}

// The last run that starts at or before the row holds it: with starts 0, 3 and 50, row 10 is in
// run 1. The pointer lasts until the next Append.
const UInt8* Coverage::Row(int inY) const
{
    const auto run = std::ranges::upper_bound(fRunStarts, inY) - fRunStarts.begin() - 1;
    return fRunRows.data() + size_t(run) * fWidth;
}

bool Coverage::RepeatsRowAbove(int inY) const
{
    return inY > 0 && !std::ranges::binary_search(fRunStarts, inY);
}

std::shared_ptr<const ShadowMask> CreateShadowMask(const Coverage& inCoverage, const ShadowStyle& inStyle)
{
    const int width = inCoverage.Width();
    const int margin = inStyle.Margin();
    if (width <= 0 || inCoverage.Height() <= 0)
        return nullptr;

    const Cut rows = FindCut(inCoverage.Height(), margin, [&](int inY) { return inCoverage.RepeatsRowAbove(inY); });
    std::vector<const UInt8*> kept(inCoverage.Height() - rows.count);
    for (int y = 0; y < std::ssize(kept); ++y)
        kept[y] = inCoverage.Row(rows.Original(y));
    // Comparing the kept rows is enough, as each row that was cut equals one of them.
    const Cut columns = FindCut(width, margin, [&](int inX) {
        return std::ranges::all_of(kept, [=](const UInt8* inRow) { return inRow[inX] == inRow[inX - 1]; });
    });

    // For 400 equal columns and a margin of 16, 367 are cut and the plane is 33 + 32 = 65 wide;
    // with the count added back, the mask is 432 wide.
    Plane coverage(width - columns.count + 2 * margin, int(kept.size()) + 2 * margin);
    for (int y = 0; y < std::ssize(kept); ++y) {
        const UInt8* source = kept[y];
        UInt8* const row = coverage.Row(y + margin) + margin;
        std::memcpy(row, source, columns.start);
        std::memcpy(row + columns.start, source + columns.start + columns.count, width - columns.start - columns.count);
    }
    Plane small = ShadowOf(coverage, inStyle);
    return std::make_shared<const ShadowMask>(small.width, std::move(small.values),
        ShadowMask::Stretch { rows.start + margin, rows.count },
        ShadowMask::Stretch { columns.start + margin, columns.count });
}

}
