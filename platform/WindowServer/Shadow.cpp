// A window's soft shadow. Most rows and columns of a window are alike, so only its corners and a short stretch
// of each side are blurred, and the result is stretched back to size.

#include "WindowServer/Shadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace WindowServer {

namespace {

constexpr int kBlurPasses = 3;
constexpr int kSolid = 255;
/// The darkness of a shadow of density 1, and of the hairline around a window.
constexpr double kFullDarkness = 0.56;
constexpr int kRimDarkness = 46;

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
            for (int x = 0; x < inPlane.width; ++x)
                sum[x + 1] = sum[x] + row[x];
            for (int x = 0; x < inPlane.width; ++x) {
                const int from = x > inRadius ? x - inRadius : 0;
                const int to = x + inRadius < inPlane.width ? x + inRadius + 1 : inPlane.width;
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
    const Plane blurred = BlurAndTranspose(BlurAndTranspose(inCoverage, radius), radius);
    const int darkness = ToPixel(inStyle.density * kFullDarkness * kSolid);

    Plane shadow(inCoverage.width, inCoverage.height);
    for (int y = 0; y < shadow.height; ++y) {
        UInt8* const row = shadow.Row(y);
        for (int x = 0; x < shadow.width; ++x) {
            const int uncovered = kSolid - inCoverage.At(x, y);
            if (uncovered == 0)
                continue;
            int value = blurred.At(x - inStyle.offsetX, y - inStyle.offsetY) * darkness / kSolid;
            if (inStyle.hasRim) {
                const int beside = inCoverage.At(x - 1, y) | inCoverage.At(x + 1, y) | inCoverage.At(x, y - 1)
                    | inCoverage.At(x, y + 1);
                value += (kSolid - value) * kRimDarkness / kSolid * beside / kSolid;
            }
            row[x] = UInt8(value * uncovered / kSolid);
        }
    }
    return shadow;
}

CairoSurface SurfaceOf(const Plane& inPlane)
{
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, inPlane.width, inPlane.height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return {};
    UInt8* row = cairo_image_surface_get_data(surface);
    for (int y = 0; y < inPlane.height; ++y, row += cairo_image_surface_get_stride(surface))
        std::memcpy(row, inPlane.values.data() + size_t(y) * inPlane.width, inPlane.width);
    cairo_surface_mark_dirty(surface);
    return surface;
}

/// The whole mask's pixels from `inTo` on, and the small mask's from `inFrom` on, along one side of a part.
struct Span {
    int from = 0;
    int to = 0;
    int size = 0;
    /// Whether the span repeats its one small row or column.
    bool isRepeat = false;
};

/// Before the stretch, the stretch, and after it.
std::array<Span, 3> SpansOf(const ShadowMask::Stretch& inStretch, int inSmallSize)
{
    return { { { 0, 0, inStretch.start, false }, { inStretch.start, inStretch.start, inStretch.count, true },
        { inStretch.start, inStretch.start + inStretch.count, inSmallSize - inStretch.start, false } } };
}

}

ShadowMask::ShadowMask(CairoSurface inSmall, Stretch inRows, Stretch inColumns)
    : fSmall(std::move(inSmall))
    , fRows(inRows)
    , fColumns(inColumns)
{
}

// Each part is the small mask moved, or one of its rows or columns scaled up without filtering, so that the parts
// meet exactly as long as the canvas puts each pixel on one of its own.
void ShadowMask::Draw(const FreshCanvas& inCanvas, int inX, int inY) const
{
    if (const Canvas canvas = inCanvas(); !MapsPixelToPixel(canvas)) {
        cairo_mask_surface(canvas, Whole(), inX, inY);
        return;
    }
    const int width = cairo_image_surface_get_width(fSmall), height = cairo_image_surface_get_height(fSmall);
    for (const Span& rows : SpansOf(fRows, height)) {
        for (const Span& columns : SpansOf(fColumns, width)) {
            if (rows.size <= 0 || columns.size <= 0)
                continue;
            const Canvas canvas = inCanvas();
            canvas.ClipBox(
                { inX + columns.to, inY + rows.to, inX + columns.to + columns.size, inY + rows.to + rows.size });
            const CairoPattern pattern(cairo_pattern_create_for_surface(fSmall));
            cairo_matrix_t toSmall {};
            cairo_matrix_init_translate(&toSmall, columns.from, rows.from);
            cairo_matrix_scale(
                &toSmall, columns.isRepeat ? 1.0 / columns.size : 1, rows.isRepeat ? 1.0 / rows.size : 1);
            cairo_matrix_translate(&toSmall, -(inX + columns.to), -(inY + rows.to));
            cairo_pattern_set_matrix(pattern, &toSmall);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_mask(canvas, pattern);
        }
    }
}

CairoSurface ShadowMask::Whole() const
{
    const int width = cairo_image_surface_get_width(fSmall), height = cairo_image_surface_get_height(fSmall);
    CairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width + fColumns.count, height + fRows.count));
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS)
        return {};
    cairo_surface_flush(fSmall);
    const UInt8* const small = cairo_image_surface_get_data(fSmall);
    const int smallStride = cairo_image_surface_get_stride(fSmall);
    UInt8* row = cairo_image_surface_get_data(mask);
    for (int y = 0; y < height + fRows.count; ++y, row += cairo_image_surface_get_stride(mask)) {
        const UInt8* source =
            small + size_t(y < fRows.start ? y : std::max(y - fRows.count, fRows.start)) * smallStride;
        std::memcpy(row, source, fColumns.start);
        std::memset(row + fColumns.start, source[fColumns.start], fColumns.count);
        std::memcpy(row + fColumns.start + fColumns.count, source + fColumns.start, width - fColumns.start);
    }
    cairo_surface_mark_dirty(mask);
    return mask;
}

int ShadowStyle::Margin() const
{
    return IsVisible() ? kBlurPasses * BlurRadius(spread) + std::max(std::abs(offsetX), std::abs(offsetY)) + 1 : 0;
}

Coverage::Coverage(int inWidth)
    : fWidth(inWidth)
{
}

std::optional<Coverage> Coverage::Drawn(
    int inWidth, int inHeight, const std::function<void(const FreshCanvas&)>& inDraw)
{
    constexpr int kRowsAtOnce = 32;
    const CairoSurface rows(cairo_image_surface_create(CAIRO_FORMAT_A8, inWidth, std::min(inHeight, kRowsAtOnce)));
    if (cairo_surface_status(rows) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    const UInt8* const data = cairo_image_surface_get_data(rows);
    const size_t stride = cairo_image_surface_get_stride(rows);
    Coverage coverage(inWidth);
    for (int top = 0; top < inHeight; top += kRowsAtOnce) {
        Canvas(rows.Get()).Clear();
        inDraw([&] {
            Canvas canvas(rows.Get());
            cairo_translate(canvas, 0, -top);
            return canvas;
        });
        cairo_surface_flush(rows);
        for (int y = 0; y < std::min(kRowsAtOnce, inHeight - top); ++y)
            coverage.Append(data + y * stride);
    }
    return coverage;
}

Coverage Coverage::Of(cairo_surface_t* inSurface)
{
    cairo_surface_flush(inSurface);
    Coverage coverage(cairo_image_surface_get_width(inSurface));
    const UInt8* const data = cairo_image_surface_get_data(inSurface);
    const size_t stride = cairo_image_surface_get_stride(inSurface);
    for (int y = 0; data != nullptr && y < cairo_image_surface_get_height(inSurface); ++y)
        coverage.Append(data + y * stride);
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
    const Cut columns = FindCut(width, margin, [&](int inX) {
        return std::ranges::all_of(kept, [=](const UInt8* inRow) { return inRow[inX] == inRow[inX - 1]; });
    });

    Plane coverage(width - columns.count + 2 * margin, int(kept.size()) + 2 * margin);
    for (int y = 0; y < std::ssize(kept); ++y) {
        const UInt8* source = kept[y];
        UInt8* const row = coverage.Row(y + margin) + margin;
        std::memcpy(row, source, columns.start);
        std::memcpy(row + columns.start, source + columns.start + columns.count, width - columns.start - columns.count);
    }
    CairoSurface small = SurfaceOf(ShadowOf(coverage, inStyle));
    if (small == nullptr)
        return nullptr;
    return std::make_shared<const ShadowMask>(std::move(small), ShadowMask::Stretch { rows.start + margin, rows.count },
        ShadowMask::Stretch { columns.start + margin, columns.count });
}

}
