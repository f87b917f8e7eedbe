// The Text page as a person uses it: the segments set the paragraph beside the split view's divider, and the
// divider moves the panes.

#include "Gallery/GalleryFixture.h"

#include <Platform/Fonts.h>

namespace {

class TextPageTest : public GalleryTest {
protected:
    TextPageTest()
    {
        fGallery.Perform(kShowPage + kTextPage);
        fDesk.Wait(0.2).Run();
    }

    /// The paragraph is the split view's second pane.
    ControlFontStyleRec ParagraphStyle() const
    {
        PxViewRef paragraph = nullptr;
        PxViewGetIndexedSubview(fGallery.View(kSplitView), 2, &paragraph);
        ControlFontStyleRec style {};
        GetControlData(paragraph, kControlNoPart, kControlStaticTextStyleTag, sizeof(style), &style, nullptr);
        return style;
    }

    float PaneWidth() const
    {
        PxRect frame {};
        PxViewGetFrame(fGallery.View(kScrollView), &frame);
        return frame.size.width;
    }
};

TEST_F(TextPageTest, TheSegmentsAlignTheParagraphAndSetItsFace)
{
    // The segments are as wide as their labels: "Right" and "Bold" lie this far in.
    constexpr float kRightAcross = 185, kBoldAcross = 38, kFirstRowDown = 11, kSecondRowDown = 41;
    fDesk.Click(PointIn(fGallery.View(kSegmentedView), kRightAcross, kFirstRowDown)).Wait(0.2).Run();
    EXPECT_EQ(GetControl32BitValue(fGallery.View(kSegmentedView)), 3);
    EXPECT_EQ(ParagraphStyle().just, teFlushRight);
    EXPECT_EQ(ParagraphStyle().style, kFacePlain);

    const DwPoint bold = PointIn(fGallery.View(kSegmentedView), kBoldAcross, kSecondRowDown);
    fDesk.Click(bold).Wait(0.2).Run();
    EXPECT_EQ(ParagraphStyle().style, kFaceBold);
    EXPECT_EQ(ParagraphStyle().just, teFlushRight) << "the alignment stays";
    fDesk.Click(bold).Wait(0.2).Run();
    EXPECT_EQ(ParagraphStyle().style, kFacePlain);
}

TEST_F(TextPageTest, DraggingTheDividerWidensOnePaneAndNarrowsTheOther)
{
    constexpr float kMove = 60, kDown = 100;
    const float before = PaneWidth();
    const DwPoint divider = PointIn(fGallery.View(kSplitView), before + 2, kDown);
    fDesk.Drag(divider, DwPoint { divider.x - kMove, divider.y }).Wait(0.2).Run();
    EXPECT_EQ(PaneWidth(), before - kMove);
}

}
