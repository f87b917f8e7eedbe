// What the drawing tests share.
#pragma once

#include "Support/Bitmap.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

// Colours are packed as alpha, red, green, blue from the highest byte down, so kRed has alpha 255
// and red 255.
constexpr UInt32 kBlack = 0xFF000000;
constexpr UInt32 kRed = 0xFFFF0000;
constexpr UInt32 kGreen = 0xFF00FF00;
constexpr UInt32 kBlue = 0xFF0000FF;
constexpr UInt32 kWhite = 0xFFFFFFFF;
constexpr DwRect kWhole { { 0, 0 }, { 40, 40 } };

// The sides are compared as arrays, so one failure shows all four numbers.
#define EXPECT_RECT(actual, ...) EXPECT_EQ(Sides(actual), Sides(DwRectMake(__VA_ARGS__)))

inline std::array<float, 4> Sides(DwRect inRect)
{
    return { inRect.origin.x, inRect.origin.y, inRect.size.width, inRect.size.height };
}

/// Two pixels by two: red and green above blue and white.
inline Ref<DwImageRef> MakeQuarters()
{
    // Static, because the provider is given the address of these bytes and no release callback.
    // Each row takes 2 pixels of 4 bytes, hence 8.
    static constexpr UInt8 kBytes[] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
    return Adopted(DwImageCreate(2, 2, 8, 32, 8, Adopted(DwColorSpaceCreateDeviceRGB()), kDwImageAlphaPremultipliedLast,
        Adopted(DwDataProviderCreateWithData(nullptr, kBytes, sizeof kBytes, nullptr)), nullptr, false,
        kDwRenderingIntentDefault));
}

class DwendTest : public testing::Test {
protected:
    Bitmap fBitmap { 40, 40 };
};
