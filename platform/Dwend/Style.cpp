// Computing shadows and focus rings.

#include "Dwend/Style.h"
#include "Support/CallGuard.h"

#include <numeric>

using namespace Dwend;

namespace {

// Turns the alpha of a drawing into a coverage plane for its shadow or focus ring. Derive copies
// the alpha into a plane widened by Spread, then either stamps a ring along the edge or blurs the
// plane and shifts it. Reach computes its distance with the same helpers, so a change to how
// radius or offset becomes pixels has to keep both in step. The two creation functions only fill
// in a style; scaling and limiting wait until a matrix is known.
constexpr double kMaximumRadius = 100;
constexpr double kMaximumOffset = 1000;
/// A ring is solid to its radius from the shape's edge, and half as strong in the next pixel.
constexpr double kRingFringe = 1.5;
/// A blur's radius is twice its deviation, and it is cut off at three.
constexpr double kBlurFringeFactor = 1.5;
constexpr Rgba kRingTints[] = { { 0.49f, 0.68f, 0.85f }, { 0.61f, 0.67f, 0.74f } };

// Negative and NaN radii fail the comparison and give 0. A radius of 80 at scale 2 would be 160
// and is held to 100, which bounds the kernel and the disc.
double RadiusInPixels(const DwStyle& inStyle, const Matrix& inBaseToCanvas)
{
    const double radius = inStyle.radius * ScaleOf(inBaseToCanvas).x;
    return radius > 0 ? std::min(radius, kMaximumRadius) : 0;
}

// A ring of radius 3 gives floor(4.5) = 4, as a pixel 5 away would have negative strength; a blur
// of radius 3 gives ceil(4.5) = 5. At radius 0 a blur needs no margin, but a ring still gets 1,
// which Ring needs to look at neighbours.
int Spread(const DwStyle& inStyle, double inRadius)
{
    return int(inStyle.isFocusRing ? std::floor(inRadius + kRingFringe) : std::ceil(inRadius * kBlurFringeFactor));
}

std::pair<int, int> OffsetInPixels(const DwStyle& inStyle, const Matrix& inBaseToCanvas)
{
    const Vector offset = ApplyToDistance(inBaseToCanvas, { inStyle.offset.width, inStyle.offset.height });
    // Each axis is judged alone, and one that is too large, or NaN, is dropped to 0 rather than
    // held to the limit.
    const auto whole = [](double inValue) { return std::abs(inValue) < kMaximumOffset ? Box::Round(inValue) : 0; };
    return { whole(offset.x), whole(offset.y) };
}

Coverage AlphaPlane(const Canvas& inDrawing, int inMargin)
{
    const PixelBox drawn = inDrawing.Drawn();
    Coverage plane(drawn.Outset(inMargin));
    for (int y = drawn.top; y < drawn.bottom; ++y)
        std::transform(inDrawing.At(drawn.left, y), inDrawing.At(drawn.right, y), plane.At(drawn.left, y), AlphaOf);
    return plane;
}

/// Convolves the bytes that lie inStride apart.
void BlurLine(UInt8* ioFirst, int inCount, int inStride, std::span<const float> inKernel, std::vector<float>& ioScratch)
{
    // The padding of spread zeros at both ends centres the kernel on each pixel without bounds
    // checks. The copy is needed because results go back in place, where later sums would
    // otherwise read blurred bytes.
    const size_t spread = inKernel.size() / 2;
    ioScratch.assign(inCount + 2 * spread, 0);
    for (int index = 0; index < inCount; ++index)
        ioScratch[index + spread] = ioFirst[size_t(index) * inStride];
    // Starting the sum at 0.5 makes the cast to a byte round to nearest instead of down.
    for (int index = 0; index < inCount; ++index)
        ioFirst[size_t(index) * inStride] =
            UInt8(std::inner_product(inKernel.begin(), inKernel.end(), &ioScratch[index], 0.5f));
}

// A Gaussian is separable, so a pass over the rows and one over the result's columns equal a
// square kernel at far less cost. The radius must be above 0, as the deviation is a divisor.
void Blur(Coverage& ioPlane, double inRadius, int inSpread)
{
    std::vector<float> kernel;
    const double deviation = inRadius / 2;
    for (int distance = -inSpread; distance <= inSpread; ++distance)
        kernel.push_back(float(std::exp(-distance * distance / (2 * deviation * deviation))));
    // Weights that sum to 1 keep evenly covered areas at their strength although the curve's tails
    // are cut off.
    const float total = std::accumulate(kernel.begin(), kernel.end(), 0.0f);
    for (float& weight : kernel)
        weight /= total;

    const PixelBox box = ioPlane.box;
    std::vector<float> scratch;
    for (int y = box.top; y < box.bottom; ++y)
        BlurLine(ioPlane.At(box.left, y), box.Width(), 1, kernel, scratch);
    for (int x = box.left; x < box.right; ++x)
        BlurLine(ioPlane.At(x, box.top), box.Height(), ioPlane.rowBytes, kernel, scratch);
}

/// Stamps a soft disc around each pixel on the shape's edge, and keeps what falls outside the shape.
Coverage Ring(const Coverage& inAlpha, double inRadius, int inSpread, float inThreshold)
{
    // Strengths are left unclamped, so that a pixel's shortfall can be subtracted before Unit
    // limits the result. With radius 2 the centre holds 3.5 and a pixel 3 away 0.5.
    std::vector<float> disc;
    for (int y = -inSpread; y <= inSpread; ++y) {
        for (int x = -inSpread; x <= inSpread; ++x)
            disc.push_back(float(inRadius + kRingFringe - std::hypot(x, y)));
    }
    // With a least of 0 no pixel would count as outside, and no edge would be found.
    const UInt8 least = std::max<UInt32>(1, ToByte(inThreshold));
    const int down = inAlpha.rowBytes;
    Coverage ring(inAlpha.box);
    const auto stamp = [&](ptrdiff_t inCenter) {
        // A partly covered pixel has the true edge that much further in.
        const float shortfall = 1 - float(inAlpha.bytes[inCenter]) / kOpaque;
        const float* strength = disc.data();
        for (int y = -inSpread; y <= inSpread; ++y) {
            for (int x = -inSpread; x <= inSpread; ++x, ++strength) {
                const ptrdiff_t index = inCenter + y * down + x;
                // Overlapping stamps keep the strongest value, so their order does not matter.
                if (*strength > shortfall && inAlpha.bytes[index] < least)
                    ring.bytes[index] = std::max<UInt32>(ring.bytes[index], ToByte(Unit(*strength - shortfall)));
            }
        }
        // The edge pixel gets just what the shape leaves uncovered. Other stamps pass it over, as
        // its alpha is not below least.
        ring.bytes[inCenter] = ToByte(shortfall);
    };

    // Undoes the margin that Derive added, so that stamps and neighbour reads stay within the
    // plane.
    const PixelBox drawn = inAlpha.box.Outset(-inSpread);
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        const UInt8* end = inAlpha.At(drawn.right, y);
        for (const UInt8* alpha = inAlpha.At(drawn.left, y); alpha != end; ++alpha) {
            if (*alpha >= least
                && (alpha[-1] < least || alpha[1] < least || alpha[-down] < least || alpha[down] < least))
                stamp(alpha - inAlpha.bytes.data());
        }
    }
    return ring;
}

}

int DwStyle::Reach(const Matrix& inBaseToCanvas) const
{
    const auto [x, y] = OffsetInPixels(*this, inBaseToCanvas);
    // One more, so that the edge along which a drawing was cut off has no effect that can be seen.
    return Spread(*this, RadiusInPixels(*this, inBaseToCanvas)) + std::max(std::abs(x), std::abs(y)) + 1;
}

Coverage DwStyle::Derive(const Canvas& inDrawing, const Matrix& inBaseToCanvas) const
{
    const double pixels = RadiusInPixels(*this, inBaseToCanvas);
    const int spread = Spread(*this, pixels);
    Coverage plane = AlphaPlane(inDrawing, spread);
    if (isFocusRing)
        return Ring(plane, pixels, spread, threshold);
    // At radius 0 the deviation would be 0 and the weights NaN; the shadow is then the plain
    // alpha.
    if (spread > 0)
        Blur(plane, pixels, spread);
    const auto [x, y] = OffsetInPixels(*this, inBaseToCanvas);
    // Only the box moves; the bytes stay where they are.
    plane.box = plane.box.Offset(x, y);
    return plane;
}

DwStyleRef DwStyleCreateFocusRingWithColor(const DwFocusRingStyle* inStyle, DwColorRef inColor)
try {
    if (inStyle == nullptr)
        return nullptr;
    auto style = Make<DwStyle>();
    style->isFocusRing = true;
    style->ordering = inStyle->ordering;
    // The comparison indexes the table: 1 for graphite, 0 for any other tint. The alpha fades a
    // given colour as well.
    style->color =
        (inColor != nullptr ? inColor->value.ToRgba() : kRingTints[inStyle->tint == kDwFocusRingTintGraphite])
            .Faded(Unit(inStyle->alpha));
    style->radius = inStyle->radius;
    style->threshold = Unit(inStyle->threshold);
    return style.Leak();
}
PX_CATCH(nullptr)

DwStyleRef DwStyleCreateShadow(DwSize inOffset, float inBlur, DwColorRef inColor)
try {
    if (inColor == nullptr)
        return nullptr;
    // The style keeps isFocusRing false, which sends Derive down the blurring path.
    auto style = Make<DwStyle>();
    style->color = inColor->value.ToRgba();
    style->offset = inOffset;
    style->radius = inBlur;
    return style.Leak();
}
PX_CATCH(nullptr)
