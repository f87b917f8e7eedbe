// The finer rules of the radio button, the disclosure triangle, the image well and the window header.

#include "InputTest.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <set>
#include <vector>

namespace {

// Checks several controls in a composited and in a plain window, by what they answer and by what
// they show. RegionOf gives the box of a part as the control reports it, PixelsOf copies an area
// of the screen, and other checks read data by tag or out of an archive. Mouse steps and looks are
// queued on fDesk and take place when it runs. Loops that make controls at one place dispose of
// each before making the next, or the older ones would lie under the new.
class ButtonDetailsTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    ButtonDetailsTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Only the bounding box is kept, so two regions of different shape but equal extent compare as
    // equal.
    static Rect RegionOf(ControlRef inControl, ControlPartCode inPart)
    {
        const OwnedRegion region;
        EXPECT_EQ(GetControlRegion(inControl, inPart, region), noErr) << inPart;
        return BoundsOf(region);
    }
    // Takes bounds relative to the window's content and moves a copy of them to where that content
    // lies on the screen.
    static std::vector<UInt32> PixelsOf(const Rect& inBounds)
    {
        Rect area = inBounds;
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    // In the order top, left, bottom, right: 20 high and 120 wide, so the press at x 60, y 30
    // falls inside.
    const Rect fBounds { 20, 20, 40, 140 };
};

INSTANTIATE_TEST_SUITE_P(Compositing, ButtonDetailsTest, testing::Bool());

TEST_P(ButtonDetailsTest, ADefaultButtonStandsStillWhileItIsHeldAndPulsesAgainAfterwards)
{
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &button), noErr);
    SetWindowDefaultButton(fWindow, button);
    Settle();
    // The inner lambda runs during fDesk.Run(), after this one has returned. It refers to the
    // caller's set itself, so the sets must live until the run is over.
    const auto looksOverTime = [&](std::set<std::vector<UInt32>>& outLooks) {
        for (int step = 0; step < 4; ++step)
            fDesk.Wait(0.1).Then([&] { outLooks.insert(PixelsOf(fBounds)); });
    };
    std::set<std::vector<UInt32>> held, after;
    fDesk.Press(At(60, 30)).Wait(0.1);
    looksOverTime(held);
    fDesk.MoveTo(At(300, 250)).Wait(0.1);
    looksOverTime(held);
    fDesk.Release().Wait(0.1);
    looksOverTime(after);
    fDesk.Run();
    // Both phases feed one set, and equal looks count once: eight samples that make two looks mean
    // that nothing moved within either phase.
    EXPECT_EQ(held.size(), 2u) << "pressed, then plain while the mouse is away";
    EXPECT_GT(after.size(), 2u);
}

TEST_P(ButtonDetailsTest, ARadioButtonThatDoesNotToggleKeepsSoThroughAnArchiveAndMayBeMixed)
{
    ControlRef radio = nullptr;
    ASSERT_EQ(CreateRadioButtonControl(fWindow, &fBounds, KYSTR("Choice"), kViewValueOff, false, &radio), noErr);
    Ref<PxArchiveRef> writer, reader;
    Ref<KyDataRef> data;
    ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
    ASSERT_EQ(PxView::FindPxView(radio)->Encode(writer), noErr);
    ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
    ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr);
    // Starts as true, so that a decode that wrote nothing could not pass for the expected false.
    Boolean toggles = true;
    EXPECT_EQ(PxArchiveDecodeBoolean(reader, KYSTR("PxAutoToggle"), &toggles), noErr);
    EXPECT_FALSE(toggles);

    const Ref<KyTypeRef> decoded = RoundTrip(radio);
    ASSERT_NE(decoded.Get(), nullptr);
    // Borrowed from decoded, which has to stay in scope while the copy is used.
    const ControlRef copy = AsControl(decoded);
    EXPECT_EQ(GetControl32BitMaximum(copy), kViewValueMixed);
    UInt32 features = 0;
    ASSERT_EQ(GetControlFeatures(copy, &features), noErr);
    EXPECT_EQ(features & kControlAutoToggles, 0u);
    EXPECT_NE(features & kControlHasRadioBehavior, 0u);

    EXPECT_EQ(SetViewData(radio, kControlSizeTag, ControlSize { kControlSizeAuto }), kDataNotSupportedErr);
    EXPECT_EQ(SetViewData(radio, kControlSizeTag, ControlSize { kControlSizeMini }), noErr);
}

TEST_P(ButtonDetailsTest, ATriangleWithoutItsTitleIsTheTriangleAloneForEveryPart)
{
    for (const bool drawsTitle : { true, false }) {
        ControlRef triangle = nullptr;
        ASSERT_EQ(CreateDisclosureTriangleControl(fWindow, &fBounds, kControlDisclosureTrianglePointDefault,
                      KYSTR("More settings"), 0, drawsTitle, true, &triangle),
            noErr);
        const Rect alone = RegionOf(triangle, kViewPartTriangle);
        const Rect indicator = RegionOf(triangle, kViewPartIndicator);
        EXPECT_TRUE(EqualRect(&indicator, &alone)) << drawsTitle;
        const Rect structure = RegionOf(triangle, kControlStructureMetaPart);
        // With the title drawn the structure reaches further right than the triangle; without it
        // both end at the same edge.
        EXPECT_EQ(structure.right > alone.right, drawsTitle);

        Rect best {};
        SInt16 baseline = 0;
        GetBestControlRect(triangle, &best, &baseline);
        // The best size is square in both rounds, so it leaves the title out even when that is
        // drawn.
        EXPECT_EQ(best.right - best.left, best.bottom - best.top) << drawsTitle;
        DisposeControl(triangle);
    }
}

TEST_P(ButtonDetailsTest, ATriangleRemembersWhetherItWasLastDrawnOpen)
{
    ControlRef triangle = nullptr;
    ASSERT_EQ(CreateDisclosureTriangleControl(
                  fWindow, &fBounds, kControlDisclosureTrianglePointLeft, KYSTR("More"), 1, true, true, &triangle),
        noErr);
    const auto last = [&] {
        // Neither 0 nor 1, so a call that leaves the buffer alone cannot look like an answer.
        UInt16 value = 0xFFFF;
        Size size = 0;
        EXPECT_EQ(GetControlData(triangle, 0, kControlTriangleLastValueTag, sizeof(value), &value, &size), noErr);
        EXPECT_EQ(size, 2);
        return value;
    };
    Draw1Control(triangle);
    Settle();
    EXPECT_EQ(last(), 1);
    // Changing the value is not enough for the tag to follow: the control is drawn and settled
    // before it is read again.
    SetControl32BitValue(triangle, 0);
    Draw1Control(triangle);
    Settle();
    EXPECT_EQ(last(), 0) << "closed, pointing left";
    SetDisclosureTriangleLastValue(triangle, 5);
    // The 5 that was set is read back as 1, the value of an open triangle.
    EXPECT_EQ(last(), 1);
}

// A disclosure button whose bounds the theme cannot take says so in its own words, for its structure as for its box.
TEST_P(ButtonDetailsTest, ADisclosureButtonWhoseShapeTheThemeCannotFindSaysSo)
{
    ControlRef button = nullptr;
    ASSERT_EQ(CreateDisclosureButtonControl(fWindow, &fBounds, 0, true, &button), noErr);
    // These are fBounds with top and bottom, and left and right, exchanged: 40 to 20 down and 140
    // to 20 across. The button is made with good bounds first, so creation is not what fails.
    const Rect upsideDown { 40, 140, 20, 20 };
    SetControlBounds(button, &upsideDown);
    for (const ControlPartCode part :
        { ControlPartCode { kControlStructureMetaPart }, ControlPartCode { kViewPartIndicator } }) {
        // A new log for each part, so that the report for the structure cannot count for the
        // indicator.
        const ReportLog log;
        const OwnedRegion region;
        EXPECT_NE(GetControlRegion(button, part, region), noErr) << part;
        EXPECT_TRUE(log.HasLabel("CantGetShape")) << part;
    }
}

TEST_P(ButtonDetailsTest, AWellTooSmallForAnIconShowsOnlyItsFrame)
{
    ControlButtonContentInfo icon { kControlContentIconRef, {} };
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertCautionIcon, &icon.u.iconRef), noErr);
    // The wells are 11 by 60, 12 by 20 and 14 by 18, height first. The last is the narrowest and
    // still shows its icon, so in these rows it is the height that decides.
    const struct {
        Rect bounds;
        bool showsIcon;
    } wells[] = { { { 20, 20, 31, 80 }, false }, { { 20, 20, 32, 40 }, false }, { { 20, 20, 34, 38 }, true } };
    for (const auto& row : wells) {
        ControlRef empty = nullptr, full = nullptr;
        Rect other = row.bounds;
        // The filled well lies 100 lower, clear of the empty one, which is at most 14 high.
        OffsetRect(&other, 0, 100);
        ASSERT_EQ(CreateImageWellControl(fWindow, &row.bounds, nullptr, &empty), noErr);
        ASSERT_EQ(CreateImageWellControl(fWindow, &other, &icon, &full), noErr);
        DrawControls(fWindow);
        Settle();
        // Wells of equal size differ only in their content, so any difference in pixels is the
        // icon.
        EXPECT_EQ(PixelsOf(row.bounds) != PixelsOf(other), row.showsIcon) << row.bounds.bottom - row.bounds.top;
        DisposeControl(empty);
        DisposeControl(full);
    }
    ReleaseIconRef(icon.u.iconRef);
}

TEST_P(ButtonDetailsTest, AWindowHeaderTellsItsLookOnlyIntoABufferOfItsSize)
{
    const Rect bounds { 20, 20, 60, 220 };
    ControlRef plain = nullptr, list = nullptr;
    ASSERT_EQ(CreateWindowHeaderControl(fWindow, &bounds, false, &plain), noErr);
    ASSERT_EQ(CreateWindowHeaderControl(fWindow, &bounds, true, &list), noErr);

    UInt8 buffer[2] = { 0xAA, 0xAA };
    Size size = 0;
    // The look takes one byte, and even a larger buffer is refused. The needed size is still
    // reported, and the 0xAA filling shows that neither byte was written.
    EXPECT_EQ(GetControlData(list, 0, kControlWindowHeaderIsListHeaderTag, 2, buffer, &size), kDataSizeMismatchErr);
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[1], 0xAA);
    EXPECT_EQ(size, 1);

    const Rect plainContent = RegionOf(plain, kControlContentMetaPart);
    const Rect listContent = RegionOf(list, kControlContentMetaPart);
    // A list header's content reaches one further down than a plain header's, from the same top.
    EXPECT_EQ(listContent.bottom, plainContent.bottom + 1);
    EXPECT_EQ(listContent.top, plainContent.top);

    ASSERT_EQ(SetViewData(plain, kControlWindowHeaderIsListHeaderTag, Boolean { true }), noErr);
    // Turning the plain header into a list header afterwards moves its content just as creating it
    // so does.
    const Rect changed = RegionOf(plain, kControlContentMetaPart);
    EXPECT_TRUE(EqualRect(&changed, &listContent));
}

}
