// Colour spaces and colours.

#include "Dwend/Color.h"
#include "Support/CallGuard.h"

namespace Dwend {

namespace {

// The values index the table in Shared, so the two must keep the same order. Device and display
// spaces have equal component counts but are separate objects, which keeps their colours from
// comparing equal.
enum class Space {
    DeviceGray,
    DeviceRGB,
    DisplayGray,
    DisplayRGB,
    Pattern,
    GrayPattern,
    RGBPattern
};

// The result is borrowed. The public create functions retain it before handing it out, so that a
// caller's release is balanced.
DwColorSpaceRef Shared(Space inSpace)
{
    const auto make = [](size_t inComponents, bool inIsPattern) {
        return Make<DwColorSpace>(inComponents, inIsPattern).Leak();
    };
    static const DwColorSpaceRef sSpaces[] = { make(kGrayComponents, false), make(kRGBComponents, false),
        make(kGrayComponents, false), make(kRGBComponents, false), make(0, true), make(kGrayComponents, true),
        make(kRGBComponents, true) };
    return sSpaces[static_cast<size_t>(inSpace)];
}

}

DwColorSpaceRef DeviceGray()
{
    return Shared(Space::DeviceGray);
}
DwColorSpaceRef DeviceRGB()
{
    return Shared(Space::DeviceRGB);
}

// The other components start at zero, so setting the one after the last colour component makes
// opaque black: index 1 for gray, 3 for RGB.
Color::Color(DwColorSpaceRef inSpace)
    : space(inSpace)
{
    components[space->componentCount] = 1;
}

// Reads one float more than the space has components, the last being alpha. A pattern space
// without a base has none, so only alpha is read.
Color::Color(DwColorSpaceRef inSpace, const float* inComponents, DwPatternRef inPattern)
    : space(inSpace)
    , pattern(Retained(inPattern))
{
    std::transform(inComponents, inComponents + space->componentCount + 1, components.begin(), Unit);
}

// Alpha sits right after the colour components: gray { 0.5, 0.8 } becomes { 0.5, 0.5, 0.5, 0.8 }.
// With no components the first value is alpha, and the colour is black.
Rgba Color::ToRgba() const
{
    const auto [first, second, third, fourth] = components;
    switch (space->componentCount) {
    case kRGBComponents: return { first, second, third, fourth };
    case kGrayComponents: return { first, first, first, second };
    default: return { 0, 0, 0, first };
    }
}

}

using namespace Dwend;

DWEND_DEFINE_COUNTING(DwColorSpace)
DWEND_DEFINE_RETAIN(DwColor)

DwColorSpaceRef DwColorSpaceCreateDeviceGray()
try {
    return DwColorSpaceRetain(DeviceGray());
}
PX_CATCH(nullptr)
DwColorSpaceRef DwColorSpaceCreateDeviceRGB()
try {
    return DwColorSpaceRetain(DeviceRGB());
}
PX_CATCH(nullptr)
DwColorSpaceRef DwColorSpaceCreateDisplayGray()
try {
    return DwColorSpaceRetain(Shared(Space::DisplayGray));
}
PX_CATCH(nullptr)
DwColorSpaceRef DwColorSpaceCreateDisplayRGB()
try {
    return DwColorSpaceRetain(Shared(Space::DisplayRGB));
}
PX_CATCH(nullptr)

DwColorSpaceRef DwColorSpaceCreatePattern(DwColorSpaceRef inBaseSpace)
try {
    // Only the count matters: a device and a display base give the same pattern space, and a null
    // base counts zero and gives the plain one.
    switch (DwColorSpaceGetNumberOfComponents(inBaseSpace)) {
    case kRGBComponents: return DwColorSpaceRetain(Shared(Space::RGBPattern));
    case kGrayComponents: return DwColorSpaceRetain(Shared(Space::GrayPattern));
    default: return DwColorSpaceRetain(Shared(Space::Pattern));
    }
}
PX_CATCH(nullptr)

size_t DwColorSpaceGetNumberOfComponents(DwColorSpaceRef inSpace)
{
    return inSpace != nullptr ? inSpace->componentCount : 0;
}

// Comparing spaces by address works because each is a single shared object. Unused components stay
// zero, so comparing the whole array is sound.
bool DwColor::Equals(const DwColor& inOther) const
{
    return value.space == inOther.value.space && value.components == inOther.value.components
        && value.pattern.Get() == inOther.value.pattern.Get();
}

DwColorRef DwColorCreate(DwColorSpaceRef inSpace, const float* inComponents)
try {
    // A pattern space is accepted here without a pattern; InkOf then gives the colour no alpha.
    if (inSpace == nullptr || inComponents == nullptr)
        return nullptr;
    return Make<DwColor>(Color(inSpace, inComponents)).Leak();
}
PX_CATCH(nullptr)

DwColorRef DwColorCreateWithPattern(DwColorSpaceRef inSpace, DwPatternRef inPattern, const float* inComponents)
try {
    if (inSpace == nullptr || !inSpace->isPattern || inPattern == nullptr || inComponents == nullptr)
        return nullptr;
    return Make<DwColor>(Color(inSpace, inComponents, inPattern)).Leak();
}
PX_CATCH(nullptr)

float DwColorGetAlpha(DwColorRef inColor)
try {
    return inColor != nullptr ? inColor->value.ToRgba().alpha : 0;
}
PX_CATCH(float {})

const float* DwColorGetComponents(DwColorRef inColor)
try {
    // The pointer leads into the colour itself and is valid only as long as the colour is.
    return inColor != nullptr ? inColor->value.components.data() : nullptr;
}
PX_CATCH(nullptr)
