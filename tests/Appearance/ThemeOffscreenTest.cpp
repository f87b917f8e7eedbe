// The offscreen copy of a rectangle of a port, one world for each screen that it lies on.

#include "Appearance/Ports/ThemeOffscreen.h"
#include "Support/PortFixture.h"

#include <Platform/SketchaDevices.h>

#include <gtest/gtest.h>

namespace {

using namespace PortTest;

TEST(ThemeOffscreenTest, AnOffscreenCopiesItsPortAndItsDisposalClearsTheReference)
{
    const World world(40, 40);
    PaintWith(redColor, MakeRect(0, 0, 40, 40));
    constexpr Rect kArea { 10, 10, 30, 30 };
    ThemeOffscreenRef offscreen = nullptr;
    ASSERT_EQ(NewThemeOffscreen(&offscreen, world.port, kArea, false), noErr);
    ASSERT_NE(offscreen, nullptr);
    ASSERT_EQ(offscreen->ThemeOffscreenFromPort(nullptr), noErr);

    const GWorldPtr copy = offscreen->FindOffscreenWorld(GetMainDevice(), 32);
    ASSERT_NE(copy, nullptr);
    {
        const SavedPort saved(copy);
        EXPECT_EQ(ColorAt(kArea.left, kArea.top), kRed) << "the world uses the port's coordinates";
    }
    EXPECT_EQ(DisposeThemeOffscreen(&offscreen), noErr);
    EXPECT_EQ(offscreen, nullptr);
    EXPECT_EQ(DisposeThemeOffscreen(&offscreen), noErr);
}

TEST(ThemeOffscreenTest, NoPortMakesNoOffscreen)
{
    ThemeOffscreenRef offscreen = nullptr;
    EXPECT_EQ(NewThemeOffscreen(&offscreen, nullptr, Rect { 0, 0, 10, 10 }, true), paramErr);
    EXPECT_EQ(offscreen, nullptr);
}

}
