// Colour spaces and colours.

#include "Dwend/Color.h"

namespace Dwend {

namespace {

enum class Space {
    DeviceGray,
    DeviceRGB,
    DisplayGray,
    DisplayRGB,
    Pattern,
    GrayPattern,
    RGBPattern
};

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

Color::Color(DwColorSpaceRef inSpace)
    : space(inSpace)
{
    components[space->componentCount] = 1;
}

Color::Color(DwColorSpaceRef inSpace, const float* inComponents, DwPatternRef inPattern)
    : space(inSpace)
    , pattern(Retained(inPattern))
{
    std::transform(inComponents, inComponents + space->componentCount + 1, components.begin(), Unit);
}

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
{
    return DwColorSpaceRetain(DeviceGray());
}
DwColorSpaceRef DwColorSpaceCreateDeviceRGB()
{
    return DwColorSpaceRetain(DeviceRGB());
}
DwColorSpaceRef DwColorSpaceCreateDisplayGray()
{
    return DwColorSpaceRetain(Shared(Space::DisplayGray));
}
DwColorSpaceRef DwColorSpaceCreateDisplayRGB()
{
    return DwColorSpaceRetain(Shared(Space::DisplayRGB));
}

DwColorSpaceRef DwColorSpaceCreatePattern(DwColorSpaceRef inBaseSpace)
{
    switch (DwColorSpaceGetNumberOfComponents(inBaseSpace)) {
    case kRGBComponents: return DwColorSpaceRetain(Shared(Space::RGBPattern));
    case kGrayComponents: return DwColorSpaceRetain(Shared(Space::GrayPattern));
    default: return DwColorSpaceRetain(Shared(Space::Pattern));
    }
}

size_t DwColorSpaceGetNumberOfComponents(DwColorSpaceRef inSpace)
{
    return inSpace != nullptr ? inSpace->componentCount : 0;
}

bool DwColor::Equals(const DwColor& inOther) const
{
    return value.space == inOther.value.space && value.components == inOther.value.components
        && value.pattern.Get() == inOther.value.pattern.Get();
}

DwColorRef DwColorCreate(DwColorSpaceRef inSpace, const float* inComponents)
{
    if (inSpace == nullptr || inComponents == nullptr)
        return nullptr;
    return Make<DwColor>(Color(inSpace, inComponents)).Leak();
}

DwColorRef DwColorCreateWithPattern(DwColorSpaceRef inSpace, DwPatternRef inPattern, const float* inComponents)
{
    if (inSpace == nullptr || !inSpace->isPattern || inPattern == nullptr || inComponents == nullptr)
        return nullptr;
    return Make<DwColor>(Color(inSpace, inComponents, inPattern)).Leak();
}

float DwColorGetAlpha(DwColorRef inColor)
{
    return inColor != nullptr ? inColor->value.ToRgba().alpha : 0;
}

const float* DwColorGetComponents(DwColorRef inColor)
{
    return inColor != nullptr ? inColor->value.components.data() : nullptr;
}
