// Rectangles and transforms.

#include "Dwend/DwendTest.h"

TEST(GeometryTest, NullRectangleDiffersFromAnEmptyOne)
{
    const DwRect rect = DwRectMake(10, 10, 4, 4);
    EXPECT_FALSE(DwRectEqualToRect(DwRectNull, DwRectZero));
    // Taking 3 from each side of a width of 4 leaves 4 - 6 = -2, which gives the null rectangle.
    EXPECT_TRUE(DwRectIsNull(DwRectInset(rect, 3, 0)));
    EXPECT_TRUE(DwRectIsNull(DwRectIntersection(rect, DwRectMake(20, 10, 4, 4))));
    EXPECT_FALSE(DwRectIntersectsRect(rect, DwRectMake(14, 10, 4, 4)));
    EXPECT_RECT(DwRectUnion(DwRectNull, rect), 10, 10, 4, 4);
    EXPECT_RECT(DwRectUnion(DwRectZero, rect), 0, 0, 14, 14);
    // A width of -2 from 3.5 spans 1.5 to 3.5, which grows outward to 1 to 4, and -0.5 to 0.5
    // grows to -1 to 1.
    EXPECT_RECT(DwRectIntegral(DwRectMake(3.5f, -0.5f, -2, 1)), 1, -1, 3, 2);
}

TEST(GeometryTest, TransformsApplyTheNewStepFirst)
{
    const DwAffineTransform transform = DwAffineTransformScale(DwAffineTransformMakeTranslation(10, 20), 2, -2);
    // Scaled first, y from 1 to 4 becomes -2 to -8, then 18 to 12 once moved.
    EXPECT_RECT(DwRectApplyAffineTransform(DwRectMake(1, 1, 2, 3), transform), 12, 12, 4, 6);
    const DwPoint back = DwPointApplyAffineTransform(
        DwPointApplyAffineTransform(DwPoint { 3, 4 }, transform), DwAffineTransformInvert(transform));
    EXPECT_FLOAT_EQ(back.x, 3);
    EXPECT_FLOAT_EQ(back.y, 4);
}
