// The combo box's theme geometry: its parts by size, the points that belong to none, and the list's width.

#include "ViewTest.h"

#include "Controls/Definitions/Text/ComboBoxThemeData.h"

#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Plexa/Plexa.h>

#include <set>
#include <vector>

namespace {

// The status of GetThemeMetric is dropped. Because value starts at 0, the helper still returns a
// defined number if the call writes nothing.
SInt32 Metric(ThemeMetric inMetric)
{
    SInt32 value = 0;
    GetThemeMetric(inMetric, &value);
    return value;
}

// The default bounds are 60 high, taller than the control, so tests can tell the control's height
// from the view's. The edit text is passed as the part, which the focus test relies on.
TComboBoxThemeData Data(ControlSize inSize, PxRect inBounds = { { 0, 0 }, { 200, 60 } }, bool inUserFocus = true)
{
    return TComboBoxThemeData(inBounds, kViewPartEditText, true, true, inUserFocus, inSize);
}

TEST(ComboBoxThemeDataTest, TheControlTakesTheThemesHeightAtTheTop)
{
    const TComboBoxThemeData data = Data(kControlSizeNormal);
    Rect frame {};
    data.GetFrameSkRect(&frame);
    // The frame rectangle includes room for the focus ring, so it starts above the view's top edge
    // at a negative coordinate and ends the same distance below the control.
    const SInt32 focus = Metric(kThemeMetricFocusRectOutset);
    EXPECT_EQ(frame.top, -focus);
    EXPECT_EQ(frame.bottom, data.DisclosureHeight() + focus);
    EXPECT_GT(data.DisclosureHeight(), 0);
    EXPECT_LT(data.DisclosureHeight(), 60);
    // The height is the frame's own, for a view as tall as the frame and for one taller.
    for (const ControlSize size : { kControlSizeNormal, kControlSizeSmall, kControlSizeMini })
        EXPECT_EQ(Data(size, { { 0, 0 }, { 200, 60 } }).DisclosureHeight(),
            Data(size, { { 0, 0 }, { 200, float(Data(size).DisclosureHeight()) } }).DisclosureHeight());
    EXPECT_EQ(data.DisclosureWidth(), Metric(kThemeMetricComboBoxLargeDisclosureWidth));

    Rect button {};
    data.GetDisclosureWidgetBounds(&button);
    EXPECT_EQ(button.top, 0);
    EXPECT_EQ(button.left, 200 - data.DisclosureWidth());
    EXPECT_EQ(button.bottom, data.DisclosureHeight());
    EXPECT_EQ(button.right, 200);
    // A Point lists v before h, so this is 55 down and 10 across: inside the 60-high view, yet
    // under the control.
    EXPECT_EQ(data.GetPart({ 55, 10 }), kControlNoPart) << "below the control";
}

TEST(ComboBoxThemeDataTest, SizesMoveTheTextFieldsEdgesByAPixel)
{
    Rect normal {}, small {}, mini {};
    Data(kControlSizeNormal).GetTextFieldSkRect(&normal);
    Data(kControlSizeSmall).GetTextFieldSkRect(&small);
    Data(kControlSizeMini).GetTextFieldSkRect(&mini);
    const SInt32 inset = Metric(kThemeMetricEditTextWhitespace) + Metric(kThemeMetricEditTextFrameOutset);
    EXPECT_EQ(normal.top, inset);
    EXPECT_EQ(normal.left, inset);
    // The field is not centred by equal insets. With height H, normal spans inset to H - inset +
    // 1. Mini starts a pixel higher and ends at the same offset, making it H - 2 * inset + 2 tall.
    EXPECT_EQ(normal.bottom, Data(kControlSizeNormal).DisclosureHeight() - inset + 1);
    EXPECT_EQ(small.bottom, Data(kControlSizeSmall).DisclosureHeight() - inset + 2);
    EXPECT_EQ(mini.top, inset - 1);
    EXPECT_EQ(mini.bottom, Data(kControlSizeMini).DisclosureHeight() - inset + 1);
}

TEST(ComboBoxThemeDataTest, PartsAreTheFieldAndTheButtonAndNothingBetween)
{
    const TComboBoxThemeData data = Data(kControlSizeNormal);
    Rect field {}, button {};
    data.GetTextFieldSkRect(&field);
    data.GetDisclosureWidgetBounds(&button);
    // Point fields are 16-bit and brace initialisation rejects narrowing, hence the casts here and
    // below.
    const SInt16 middle = SInt16((field.top + field.bottom) / 2);
    EXPECT_EQ(data.GetPart({ middle, SInt16(field.left + 1) }), kViewPartEditText);
    EXPECT_EQ(data.GetPart({ middle, SInt16(button.left + 1) }), 28);
    // One pixel past the field's right edge falls in the gap before the button, which must hit
    // neither part.
    EXPECT_EQ(data.GetPart({ middle, SInt16(field.right + 1) }), kControlNoPart);
    EXPECT_EQ(data.GetPart({ middle, 0 }), kControlNoPart);
}

TEST(ComboBoxThemeDataTest, TheListLinesUpWithTheTextFrame)
{
    const TComboBoxThemeData data = Data(kControlSizeNormal);
    const SInt32 outset = Metric(kThemeMetricEditTextWhitespace) + Metric(kThemeMetricEditTextFrameOutset);
    Point topLeft {};
    Rect frame {}, field {};
    data.GetListGlobalPosition({}, &topLeft, &frame);
    data.GetTextFieldSkRect(&field);
    // The field's left edge is itself whitespace plus frame outset, so the list's frame begins at
    // the view's left edge, 0.
    EXPECT_EQ(frame.left, field.left - outset);
    EXPECT_EQ(topLeft.v, frame.bottom + 1);
    EXPECT_EQ(topLeft.h, frame.left + 1);

    const SInt32 frameOutset = Metric(kThemeMetricEditTextFrameOutset);
    // A Rect lists top, left, bottom, right, so this passes 5 on both sides, yet no 5 shows up in
    // the expected width. In the next case only the right side is set, and its 15 is added in
    // full.
    EXPECT_EQ(data.GetIdealListPixelWidth({ 0, 5, 0, 5 }), 200 - data.DisclosureWidth() - 2 * frameOutset);
    EXPECT_EQ(data.GetIdealListPixelWidth({ 0, 0, 0, 15 }),
        200 - Metric(kThemeMetricComboBoxLargeRightShadowOffset) - data.DisclosureWidth() + 15 + 1);

    float height = 0, width = 0;
    // The text height of 99 has no effect, since the result is the control's own height. Only the
    // text width of 50 counts, widened by the outset on both sides and the button.
    data.GetOptimalMetricsForTextMetrics(99, 50, &height, &width);
    EXPECT_EQ(height, data.DisclosureHeight());
    EXPECT_EQ(width, 50 + 2 * outset + data.DisclosureWidth());
}

TEST(ComboBoxThemeDataTest, TheFocusRingNeedsTheUserFocusWindow)
{
    EXPECT_TRUE(Data(kControlSizeNormal).DrawsFocus());
    EXPECT_FALSE(Data(kControlSizeNormal, { { 0, 0 }, { 200, 60 } }, false).DrawsFocus());
    // Built directly because Data always passes the edit text part. User focus alone is not
    // enough: with no focused part, no ring is drawn.
    EXPECT_FALSE(TComboBoxThemeData({ { 0, 0 }, { 200, 60 } }, kControlNoPart, true, true, true, kControlSizeNormal)
                     .DrawsFocus());
}

TEST(ComboBoxThemeDataTest, EachSizeDrawsItsOwnButton)
{
    constexpr size_t kWidth = 220, kHeight = 40;
    // Identical images collapse into one entry, so a count of three proves that every pair of
    // sizes differs.
    std::set<std::vector<UInt32>> looks;
    for (const ControlSize size : { kControlSizeNormal, kControlSizeSmall, kControlSizeMini }) {
        // The context draws straight into this buffer, so it is declared first and outlives the
        // context. A new zeroed one per size keeps earlier drawing out of the comparison.
        std::vector<UInt32> pixels(kWidth * kHeight);
        const auto context = Adopted(DwBitmapContextCreate(pixels.data(), kWidth, kHeight, 8, kWidth * sizeof(UInt32),
            GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
        const TComboBoxThemeData data = Data(size, { { 5, 5 }, { 200, 30 } });
        ASSERT_EQ(data.Draw(kThemeStateActive, context), noErr) << size;
        looks.insert(pixels);
    }
    EXPECT_EQ(looks.size(), 3u);
}

}
