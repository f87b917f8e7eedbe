// The controls on the gallery's pages move one another, and only a page that shows animates.

#include "Gallery/GalleryFixture.h"
#include "Support/Numeric.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Each test begins on the indicators page, drives it with gestures chained on fDesk, and reads the
// controls back after Run. The switch between pages and the later checks both go through fGallery,
// so a test can move to another page midway and still ask about controls on the one it left.
class PagesTest : public GalleryTest {
protected:
    PagesTest()
    {
        fGallery.Perform(kShowPage + kIndicatorsPage);
        fDesk.Wait(0.1).Run();
    }

    /// The global point at fractions of a view's width and height.
    DwPoint At(GalleryView inView, float inAcross, float inDown) const
    {
        const PxViewRef view = fGallery.View(inView);
        PxRect bounds {};
        PxViewGetBounds(view, &bounds);
        // The fractions are scaled by the view's own size: 0.5 across and 0.25 down a view 20 by
        // 40 gives the local point 10, 10, which PointIn turns into a global one.
        return PointIn(view, bounds.size.width * inAcross, bounds.size.height * inDown);
    }

    /// Every control that animates answers the same tag.
    bool IsAnimating(GalleryView inView) const
    {
        // Starting from false, a call that writes nothing reads as not animating.
        Boolean animating = false;
        GetControlData(fGallery.View(inView), kControlNoPart, kControlProgressBarAnimatingTag, sizeof(animating),
            &animating, nullptr);
        return animating;
    }

    SInt32 ValueOf(GalleryView inView) const { return GetControl32BitValue(fGallery.View(inView)); }
};

TEST_F(PagesTest, DraggingTheSliderMovesTheProgressBar)
{
    const SInt32 before = ValueOf(kSliderView);
    fDesk.Drag(At(kSliderView, 0.4f, 0.3f), At(kSliderView, 0.9f, 0.3f)).Wait(0.1).Run();
    // The slider must really have moved, or the equality below could hold for a drag that did
    // nothing.
    EXPECT_GT(ValueOf(kSliderView), before);
    EXPECT_EQ(ValueOf(kProgressView), ValueOf(kSliderView));
}

TEST_F(PagesTest, TheLittleArrowsStepTheNumberWithinItsRange)
{
    // The upper half of the control steps up and the lower half steps down, so a quarter and three
    // quarters of the height hit the middle of each.
    const DwPoint up = At(kCopiesArrowsView, 0.5f, 0.25f), down = At(kCopiesArrowsView, 0.5f, 0.75f);
    const auto shown = [&] { return TextOf(fGallery.View(kCopiesNumberView), kControlStaticTextKyStringTag); };
    fDesk.Click(up).Click(up).Wait(0.1).Run();
    EXPECT_EQ(ValueOf(kCopiesArrowsView), 3);
    EXPECT_EQ(shown(), "3");
    // One click more than the way back needs: 3 goes to 2, then 1, and the third click must leave
    // it at 1.
    fDesk.Click(down).Click(down).Click(down).Wait(0.1).Run();
    EXPECT_EQ(ValueOf(kCopiesArrowsView), 1) << "the least number of copies";
    EXPECT_EQ(shown(), "1");
}

TEST_F(PagesTest, TheScrollBarScrollsTheList)
{
    fDesk.Click(At(kListScrollBarView, 0.5f, 0.97f)).Wait(0.1).Run();
    const SInt32 scrolled = ValueOf(kListScrollBarView);
    // A scrolled distance of zero would satisfy the frame check below without any scrolling.
    EXPECT_GT(scrolled, 0);
    PxRect frame {};
    PxViewGetFrame(fGallery.View(kScrolledListView), &frame);
    // The list moves up inside its parent as the value grows: a value of 15 puts its origin at
    // -15.
    EXPECT_EQ(frame.origin.y, -static_cast<float>(scrolled));
}

TEST_F(PagesTest, OnlyTheShownPageAnimates)
{
    EXPECT_TRUE(IsAnimating(kBusyBarView));
    EXPECT_TRUE(IsAnimating(kChasingArrowsView));
    EXPECT_FALSE(IsAnimating(kLiveClockView));
    // No Run follows the switch, so the animations must have stopped and started by the time
    // Perform returns.
    fGallery.Perform(kShowPage + kClockPage);
    EXPECT_FALSE(IsAnimating(kBusyBarView));
    EXPECT_FALSE(IsAnimating(kChasingArrowsView));
    EXPECT_TRUE(IsAnimating(kLiveClockView));
    fGallery.Perform(kShowPage + 1);
    EXPECT_FALSE(IsAnimating(kLiveClockView));
}

TEST_F(PagesTest, TheIndicatorsWidenWithTheWindow)
{
    constexpr float kWider = 80;
    const auto frameOf = [&](GalleryView inView) {
        PxRect frame {};
        PxViewGetFrame(fGallery.View(inView), &frame);
        return frame;
    };
    const PxRect bar = frameOf(kProgressView), scrollBar = frameOf(kListScrollBarView);
    const Rect content = ContentBounds(fGallery.MainWindow());
    // Five points in from the bottom right corner of the content, where a drag resizes the window.
    // Only x changes in the drag, so the height stays as it was.
    const DwPoint corner { content.right - 5.0f, content.bottom - 5.0f };
    fDesk.Drag(corner, DwPoint { corner.x + kWider, corner.y }).Run();
    EXPECT_EQ(frameOf(kProgressView).size.width, bar.size.width + kWider);
    // The progress bar stretches by the 80 points, while the scroll bar is carried along with the
    // right edge.
    EXPECT_EQ(frameOf(kListScrollBarView).origin.x, scrollBar.origin.x + kWider);
}

}

namespace {

class ClassicTextPageTest : public GalleryTest {
protected:
    ClassicTextPageTest()
    {
        fGallery.Perform(kShowPage + kClassicTextPage);
        fDesk.Wait(0.1).Run();
    }

    // The text comes back without a terminating zero, so its length is taken from the size
    // reported. That size can exceed the buffer, and is held to its 64 bytes.
    std::string FieldText() const
    {
        char text[64] {};
        Size size = 0;
        GetControlData(
            fGallery.View(kClassicFieldView), kControlNoPart, kControlEditTextTextTag, sizeof(text), text, &size);
        return std::string(text, static_cast<size_t>(std::min<Size>(size, sizeof(text))));
    }
};

TEST_F(ClassicTextPageTest, AClickedFieldTakesTypedKeys)
{
    // The right arrow drops any selection and leaves the caret after it, so the typing adds to the
    // text instead of replacing it.
    fDesk.Click(Within(fGallery.View(kClassicFieldView), 0.9f)).Wait(0.2).Key(kVirtualKeyRightArrow);
    fDesk.Type(" now").Wait(0.1).Run();
    EXPECT_EQ(FieldText(), "Type here now");
}

TEST_F(ClassicTextPageTest, TheListTakesAClickAndTheArrowKeys)
{
    const PxViewRef box = fGallery.View(kClassicListView);
    ListHandle list = nullptr;
    GetControlData(box, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    ASSERT_NE(list, nullptr);
    PxRect bounds {};
    PxViewGetBounds(box, &bounds);
    // With rows 16 points high, 16 + 8 is the middle of the second row.
    PxPoint second { bounds.origin.x + 40, bounds.origin.y + 16 + 8 };
    // Converted in place from the view's coordinates to the screen's, which the click needs.
    PxPointConvert(&second, kPxSpaceView, box, kPxSpacePixel, nullptr);
    fDesk.Click(second).Wait(0.1).Key(kVirtualKeyDownArrow).Wait(0.1).Run();
    // LGetSelect searches onward from the cell passed in, so it must start at the first one. Rows
    // count from 0: the click selects row 1 and the down arrow moves on to row 2.
    Cell selected { 0, 0 };
    ASSERT_TRUE(LGetSelect(true, &selected, list));
    EXPECT_EQ(selected.v, 2);
}

}

class ContainersPageTest : public GalleryTest {
protected:
    ContainersPageTest()
    {
        fGallery.Perform(kShowPage + kContainersPage);
        fDesk.Wait(0.1).Run();
    }

    // Gives one entry for each direct subcontrol, in index order; a group that holds nothing gives
    // an empty vector.
    std::vector<bool> EnabledContents(GalleryView inGroup) const
    {
        std::vector<bool> enabled;
        UInt16 count = 0;
        CountSubControls(fGallery.View(inGroup), &count);
        // Subcontrols are indexed from 1 to count inclusive, so entry 0 of the result is
        // subcontrol 1.
        for (UInt16 index = 1; index <= count; ++index) {
            ControlRef view = nullptr;
            GetIndexedSubControl(fGallery.View(inGroup), index, &view);
            enabled.push_back(IsControlEnabled(view));
        }
        return enabled;
    }
};

TEST_F(ContainersPageTest, AGroupSwitchedOffSwitchesOffWhatItHoldsAndThePopUpChoosesTheUnit)
{
    // This point near the top left corner lies on the check box in the group's title.
    const DwPoint box = PointIn(fGallery.View(kSwitchedGroupView), 14, 8);
    fDesk.Click(box).Wait(0.1).Run();
    EXPECT_EQ(GetControl32BitValue(fGallery.View(kSwitchedGroupView)), 0);
    EXPECT_EQ(EnabledContents(kSwitchedGroupView), (std::vector<bool> { false, false }));
    fDesk.Click(box).Wait(0.1).Run();
    EXPECT_EQ(EnabledContents(kSwitchedGroupView), (std::vector<bool> { true, true }));

    const auto width = [&] { return TextOf(fGallery.View(kUnitsWidthView), kControlStaticTextKyStringTag); };
    EXPECT_EQ(width(), "A sheet of A4 is 8.27 inches wide.");
    // The sentence is read straight after the value is set, without running events, so it must be
    // rewritten during this call. The figures agree: 8.27 inches times 2.54 is 21.0 centimetres.
    SetControl32BitValue(fGallery.View(kUnitsGroupView), 2);
    EXPECT_EQ(width(), "A sheet of A4 is 21.0 centimetres wide.");
}

TEST_F(ContainersPageTest, AViewThatWasOffBeforeItsGroupWasSwitchedOffStaysOff)
{
    const PxViewRef group = fGallery.View(kSwitchedGroupView);
    ControlRef share = nullptr;
    GetIndexedSubControl(group, 2, &share);
    // Disabled by itself before the group goes off, so the group has to restore what it found and
    // not simply enable everything.
    DisableControl(share);
    SetControl32BitValue(group, 0);
    SetControl32BitValue(group, 1);
    EXPECT_EQ(EnabledContents(kSwitchedGroupView), (std::vector<bool> { true, false }));
}

TEST_F(GalleryTest, TheGroupsOfEveryPageKeepApartWhenTheWindowGrows)
{
    constexpr short kWider = 300, kTaller = 120;
    const Rect before = ContentBounds(fGallery.MainWindow());
    // SizeWindow takes a width and a height, not edges, hence the subtractions.
    SizeWindow(fGallery.MainWindow(), short(before.right - before.left + kWider),
        short(before.bottom - before.top + kTaller), true);
    fDesk.Wait(0.2).Run();
    const auto frameOf = [](PxViewRef inView) {
        PxRect frame {};
        PxViewGetFrame(inView, &frame);
        return frame;
    };
    // The pages lie in the content beside the tabs, and each holds its groups side by side.
    for (PxViewRef page = PxViewGetFirstSubview(ContentOf(fGallery.MainWindow())); page != nullptr;
         page = PxViewGetNextView(page)) {
        for (PxViewRef group = PxViewGetFirstSubview(page); group != nullptr; group = PxViewGetNextView(group)) {
            // Starting after the current group compares each pair once: three groups give 1-2, 1-3
            // and 2-3. Pages that are hidden are checked as well.
            for (PxViewRef other = PxViewGetNextView(group); other != nullptr; other = PxViewGetNextView(other)) {
                // Frames are in the superview's coordinates, and can be compared because both
                // groups lie in the same page.
                const PxRect one = frameOf(group), two = frameOf(other);
                EXPECT_FALSE(DwRectIntersectsRect(one, two))
                    << one.origin.x << "," << one.origin.y << " " << one.size.width << "x" << one.size.height
                    << " over " << two.origin.x << "," << two.origin.y << " " << two.size.width << "x"
                    << two.size.height;
            }
        }
    }
}

// Every button of the small and mini rows is given the font of its size, as the interface files give it.
TEST_F(GalleryTest, SmallAndMiniButtonsTakeTheFontOfTheirSize)
{
    constexpr OSType kTitled[] = { kControlKindPushButton, kControlKindCheckBox, kControlKindRadioButton,
        kControlKindPopupButton };
    std::map<ControlSize, int> checked;
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(PxViewRef)> visit = [&](PxViewRef inParent) {
        for (PxViewRef view = PxViewGetFirstSubview(inParent); view != nullptr; view = PxViewGetNextView(view)) {
            // Descends before the kind is looked at, since the checks below skip containers but
            // must not skip the buttons inside them.
            visit(view);
            ControlKind kind {};
            GetControlKind(view, &kind);
            if (std::ranges::find(kTitled, kind.kind) == std::end(kTitled))
                continue;
            // A control that gives no size counts as normal and is passed over.
            ControlSize size = kControlSizeNormal;
            GetControlData(view, kControlNoPart, kControlSizeTag, sizeof(size), &size, nullptr);
            if (size != kControlSizeSmall && size != kControlSizeMini)
                continue;
            ControlFontStyleRec style {};
            GetControlData(view, kControlNoPart, kControlFontStyleTag, sizeof(style), &style, nullptr);
            // The font field means something only when this flag is set.
            EXPECT_TRUE(style.flags & kControlUseFontMask) << FourCharText(kind.kind).chars;
            EXPECT_EQ(style.font, size == kControlSizeSmall ? kControlFontSmallSystemFont : kControlFontMiniSystemFont)
                << FourCharText(kind.kind).chars;
            ++checked[size];
        }
    };
    visit(ContentOf(fGallery.MainWindow()));
    // Guards against a walk that found no buttons and so checked nothing; a size never counted
    // reads as 0 here.
    EXPECT_GE(checked[kControlSizeSmall], 4);
    EXPECT_GE(checked[kControlSizeMini], 4);
}

TEST_F(GalleryTest, TheDetailsTriangleRevealsItsDetailsAndHidesThemAgain)
{
    fGallery.Perform(kShowPage + 1);
    fDesk.Wait(0.2).Run();
    const PxViewRef details = fGallery.View(kDetailsView);
    ASSERT_NE(details, nullptr);
    EXPECT_FALSE(PxViewIsVisible(details));
    // The triangle lies at the group's first row, above its details.
    const DwPoint triangle = PointIn(PxViewGetSuperview(details), kInset + 6, kFirstRow + 12);
    // The same point is clicked both times, so the triangle must stay in place when the details
    // appear.
    for (const bool shown : { true, false }) {
        fDesk.Click(triangle).Wait(0.2).Run();
        EXPECT_EQ(PxViewIsVisible(details), shown);
    }
}
