// Functions, and the sampling of one into a shading's colour stops.

#include "Dwend/Shading.h"
#include "Support/CallGuard.h"

#include <Platform/DwShading.h>

#include <numeric>
#include <vector>

using namespace Dwend;

// Turns a caller's callback into a fixed list of colour stops, and those into cairo gradients.
// Creating an axial shading runs the function over its whole domain at once and keeps just the
// stops, so drawing never calls back and the shading holds no reference to the function. Each
// drawing then builds a new pattern from the stops.
struct DwFunction : KyRuntimeBase {
    static constexpr const char* kName = "DwFunction";
    static constexpr size_t kMaximumOutputs = kRGBComponents + 1;

    ~DwFunction()
    {
        if (callbacks.releaseInfo != nullptr)
            callbacks.releaseInfo(info);
    }

    Rgba Evaluate(DwColorSpaceRef inSpace, float inFraction) const
    {
        const float input = std::lerp(domain[0], domain[1], inFraction);
        // The callback writes over the components of a fresh colour, so one that it leaves alone
        // keeps its starting value.
        auto outputs = Color(inSpace).components;
        callbacks.evaluate(info, &input, outputs.data());
        // An empty range clamps nothing. With this order of min and max, a NaN output becomes the
        // lower bound.
        for (size_t index = 0; index < range.size() / 2; ++index)
            outputs[index] = std::max(range[2 * index], std::min(outputs[index], range[2 * index + 1]));
        return Color(inSpace, outputs.data()).ToRgba();
    }

    void* info = nullptr;
    DwFunctionCallbacks callbacks {};
    std::array<float, 2> domain { 0, 1 };
    std::vector<float> range;
};

namespace {

// A power of two, so each step's fraction is exact and the last sample falls on the domain's end.
constexpr int kSampleSteps = 256;

bool LiesMidway(const Rgba& inBefore, const Rgba& inColor, const Rgba& inAfter)
{
    constexpr float kTolerance = 1e-6f;
    return std::ranges::all_of(
        std::array { &Rgba::red, &Rgba::green, &Rgba::blue, &Rgba::alpha }, [&](auto inComponent) {
            return std::abs(std::midpoint(inBefore.*inComponent, inAfter.*inComponent) - inColor.*inComponent)
                < kTolerance;
        });
}

std::vector<DwShading::Stop> Sample(
    DwColorSpaceRef inSpace, const DwFunction& inFunction, bool inExtendStart, bool inExtendEnd)
{
    std::array<Rgba, kSampleSteps + 1> samples;
    for (int step = 0; step <= kSampleSteps; ++step)
        samples[step] = inFunction.Evaluate(inSpace, float(step) / kSampleSteps);

    // cairo extends both ends or neither, so an end that must stop is extended in a transparent colour.
    std::vector<DwShading::Stop> stops;
    if (!inExtendStart)
        stops.push_back({ 0, samples.front().Faded(0) });
    // A stop is left out where mixing its neighbours gives the same colour: a straight ramp keeps
    // just steps 0 and 256, while a jump between steps 100 and 101 keeps both. The ends are tested
    // first, as they have no neighbour on one side.
    for (int step = 0; step <= kSampleSteps; ++step) {
        if (step == 0 || step == kSampleSteps || !LiesMidway(samples[step - 1], samples[step], samples[step + 1]))
            stops.push_back({ double(step) / kSampleSteps, samples[step] });
    }
    // Stops at one offset count in the order they were added, so the transparent one must come
    // after the last sample here, and before the first one at 0.
    if (!inExtendEnd)
        stops.push_back({ 1, samples.back().Faded(0) });
    return stops;
}

}

CairoPattern DwShading::CreateSource(const Matrix& inCanvasToUser) const
{
    CairoPattern gradient(radii
            ? Cairo::cairo_pattern_create_radial(start.x, start.y, radii->first, end.x, end.y, radii->second)
            : Cairo::cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    for (const auto& [offset, color] : stops)
        Cairo::cairo_pattern_add_color_stop_rgba(gradient, offset, color.red, color.green, color.blue, color.alpha);
    Cairo::cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    // cairo's pattern matrix leads from the canvas to the pattern, so this one is set without
    // inverting it.
    Cairo::cairo_pattern_set_matrix(gradient, &inCanvasToUser);
    return gradient;
}

DWEND_DEFINE_RELEASE(DwFunction)

DwFunctionRef DwFunctionCreate(void* inInfo, size_t inDomainDimension, const float* inDomain, size_t inRangeDimension,
    const float* inRange, const DwFunctionCallbacks* inCallbacks)
try {
    // A refused call returns before the info is held, so its releaseInfo is not called.
    if (inCallbacks == nullptr || inCallbacks->evaluate == nullptr || inDomainDimension != 1
        || inRangeDimension > DwFunction::kMaximumOutputs)
        return nullptr;
    auto function = Make<DwFunction>();
    function->info = inInfo;
    function->callbacks = *inCallbacks;
    if (inDomain != nullptr)
        function->domain = { inDomain[0], inDomain[1] };
    if (inRange != nullptr)
        function->range.assign(inRange, inRange + 2 * inRangeDimension);
    return function.Leak();
}
PX_CATCH(nullptr)

DwShadingRef DwShadingCreateAxial(DwColorSpaceRef inSpace, DwPoint inStart, DwPoint inEnd, DwFunctionRef inFunction,
    bool inExtendStart, bool inExtendEnd)
try {
    if (inSpace == nullptr || inSpace->isPattern || inFunction == nullptr || !IsWithinLimit({ inStart.x, inStart.y })
        || !IsWithinLimit({ inEnd.x, inEnd.y }))
        return nullptr;
    auto shading = Make<DwShading>();
    shading->start = inStart;
    shading->end = inEnd;
    shading->stops = Sample(inSpace, *inFunction, inExtendStart, inExtendEnd);
    return shading.Leak();
}
PX_CATCH(nullptr)
