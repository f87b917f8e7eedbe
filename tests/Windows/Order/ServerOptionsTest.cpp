// The state that a window's server window carries: tags, attachment, opacity, transform, alpha, ordering.
#include "OrderFixture.h"

#include "Support/ReportLog.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowData.h"

#include <tuple>

namespace {

// Sets one piece of a window's state through a window call and then reads it back, mostly from the
// server window behind it, so that a value kept on the near side alone does not pass. The fixture
// opens windows by letter and maps a letter to its server window; Tags reads that window's tag
// bits and Tag makes the mask that picks one out. Calls given a null window or a null output are
// checked for their error code and, in several tests, for the label that they report.
class ServerOptionsTest : public OrderFixture {
protected:
    // Starts from 0, so a read that fails is recorded as a failure and gives no tags instead of an
    // indeterminate value.
    UInt32 Tags(char inLetter) const
    {
        UInt32 tags = 0;
        EXPECT_EQ(
            DwSGetWindowTags(GetDwSConnectionID(), ServerWindow(inLetter), &tags, kDwSNumBitsInMask), kDwSErrorSuccess);
        return tags;
    }

    // Turns a tag's bit number into its mask: 13 gives 0x2000. The number must stay below 32, the
    // width of the shifted value.
    static constexpr UInt32 Tag(UInt32 inTag) { return 1u << inTag; }
};

TEST_F(ServerOptionsTest, AWindowAttachedToAParentTakesTheParentsPlaceInTheOverviewUntilItIsDetached)
{
    Open("CPH");
    // H and P are opened alike and differ in this alone, so the two attachments below differ in
    // whether the overview shows the parent.
    ASSERT_EQ(PxWindowChangeAvailability(Window('H'), kPxWindowHiddenInOverview, 0), noErr);
    constexpr UInt32 kOverviewTags = Tag(kDwSTagDocument) | Tag(kDwSTagFloating) | Tag(kDwSTagAttached);
    const UInt32 own = Tags('C') & kOverviewTags;
    ASSERT_EQ(own, Tag(kDwSTagDocument));

    // H is tried while C still has its own tags. Had P come first, an unchanged result here would
    // be the attached state and say nothing about H.
    SetPlatformWindowAttached(GetWindowData(Window('C')), GetWindowData(Window('H')));
    EXPECT_EQ(Tags('C') & kOverviewTags, own) << "a parent hidden in the overview changes nothing";
    SetPlatformWindowAttached(GetWindowData(Window('C')), GetWindowData(Window('P')));
    EXPECT_EQ(Tags('C') & kOverviewTags, Tag(kDwSTagAttached));
    SetPlatformWindowAttached(GetWindowData(Window('C')), nullptr);
    EXPECT_EQ(Tags('C') & kOverviewTags, own);
}

TEST_F(ServerOptionsTest, TheMenuBarsTagsReachTheServerWindowOfAWindowOnly)
{
    Open("A");
    constexpr UInt32 kTag = 13;
    EXPECT_EQ(_PxWindowSetPlatformTag(Window('A'), kTag), noErr);
    EXPECT_NE(Tags('A') & Tag(kTag), 0u);
    EXPECT_EQ(_PxWindowClearPlatformTag(Window('A'), kTag), noErr);
    EXPECT_EQ(Tags('A') & Tag(kTag), 0u);
    const ReportLog reports;
    EXPECT_EQ(_PxWindowSetPlatformTag(nullptr, kTag), errInvalidWindowRef);
    EXPECT_EQ(_PxWindowClearPlatformTag(nullptr, kTag), errInvalidWindowRef);
}

TEST_F(ServerOptionsTest, OpacityReachesTheServerOnlyForABufferedWindow)
{
    Open("B");
    Open("N", kNonRetainedWindowClass);
    for (const char letter : { 'B', 'N' }) {
        WindowData* const data = GetWindowData(Window(letter));
        // The starting opacity is read, not assumed, so that the call asks both windows for a
        // change. B must then read back the opposite of before, and N the same as before.
        const bool before = IsPlatformWindowOpaque(data);
        SetPlatformWindowOpacity(data, !before);
        EXPECT_EQ(IsPlatformWindowOpaque(data), letter == 'B' ? !before : before) << letter;
    }
}

TEST_F(ServerOptionsTest, TransformAndAlphaCheckTheirOutputBeforeTheWindowAndReachTheServer)
{
    Open("A");
    const ReportLog reports;
    // 0.5, 10 and 20 have exact float values, so what is read back can be compared without a
    // tolerance.
    DwAffineTransform transform = DwAffineTransformMake(0.5f, 0, 0, 0.5f, 10, 20);
    // With both arguments bad, paramErr shows that the transform pointer is looked at first. The
    // next pair has only the window wrong and gets errInvalidWindowRef.
    EXPECT_EQ(SetWindowTransform(nullptr, nullptr), paramErr);
    EXPECT_EQ(GetWindowTransform(nullptr, nullptr), paramErr);
    EXPECT_EQ(SetWindowTransform(nullptr, &transform), errInvalidWindowRef);
    EXPECT_EQ(GetWindowTransform(nullptr, &transform), errInvalidWindowRef);
    for (const char* label :
        { "exception_SetWindowTransform_nilInTransform", "exception_GetWindowTransform_nilOutTransform",
            "exception_SetWindowTransform_InvalidWindowRef", "exception_GetWindowTransform_InvalidWindowRef" })
        EXPECT_TRUE(reports.HasLabel(label)) << label;

    ASSERT_EQ(SetWindowTransform(Window('A'), &transform), noErr);
    DwAffineTransform read {};
    ASSERT_EQ(GetWindowTransform(Window('A'), &read), noErr);
    EXPECT_EQ(std::tuple(read.a, read.d, read.tx, read.ty), std::tuple(0.5f, 0.5f, 10.0f, 20.0f));

    float alpha = 0;
    EXPECT_EQ(GetWindowAlpha(Window('A'), nullptr), paramErr);
    EXPECT_EQ(SetWindowAlpha(nullptr, 0.5f), errInvalidWindowRef);
    ASSERT_EQ(SetWindowAlpha(Window('A'), 0.5f), noErr);
    ASSERT_EQ(GetWindowAlpha(Window('A'), &alpha), noErr);
    EXPECT_EQ(alpha, 0.5f);
}

TEST_F(ServerOptionsTest, FillingTheAlphaChannelTurnsEveryPixelOfTheWindowBlack)
{
    Open("A");
    fDesk.Run();
    Rect content {};
    GetWindowBounds(Window('A'), kWindowContentRgn, &content);
    const Point inside { static_cast<SInt16>(content.top + 5), static_cast<SInt16>(content.left + 5) };
    // If the pixel were black already, the check after the fill would prove nothing.
    ASSERT_NE(Desk::Pixel(inside), 0xFF000000u);
    EXPECT_EQ(FillWindowAlphaChannel(Window('A'), 1.0f), noErr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(inside), 0xFF000000u);
}

TEST_F(ServerOptionsTest, InvalidatingTheShadowClearsTheWindowsRequestForIt)
{
    Open("A");
    WindowData* const data = GetWindowData(Window('A'));
    // Set by hand, so that the false read afterwards shows the work of the call.
    data->SetShadowNeedsInvalidate(true);
    EXPECT_EQ(PxWindowInvalidateShadow(Window('A')), noErr);
    EXPECT_FALSE(data->GetShadowNeedsInvalidate());
    const ReportLog reports;
    EXPECT_EQ(PxWindowInvalidateShadow(nullptr), errInvalidWindowRef);
    EXPECT_TRUE(reports.HasLabel("exception_PxWindowInvalidateShadow_InvalidWindowRef"));
}

TEST_F(ServerOptionsTest, ServerOrderingStaysSuspendedUntilEverySuspensionHasEnded)
{
    // Suspensions count from 0, and an enable at 0 is ignored. The calls below take the count
    // through 0, 1, 2, 1 and 0, and ordering is on only at 0.
    ASSERT_TRUE(IsDwOrderingEnabled());
    EnableDwOrdering();
    DisableDwOrdering();
    EXPECT_FALSE(IsDwOrderingEnabled()) << "an enable without a disable left nothing to undo";
    DisableDwOrdering();
    EnableDwOrdering();
    EXPECT_FALSE(IsDwOrderingEnabled());
    EnableDwOrdering();
    EXPECT_TRUE(IsDwOrderingEnabled());
}

TEST_F(ServerOptionsTest, AMovementGroupTakesAsItsParentOnlyAWindowThatItContains)
{
    Open("ABC");
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrMoveTogether);
    Join(group, "AB");
    const ReportLog reports;
    EXPECT_EQ(SetWindowGroupMovementParent(nullptr, Window('A')), windowGroupInvalidErr);
    EXPECT_EQ(SetWindowGroupMovementParent(group, nullptr), errInvalidWindowRef);
    const WindowRef parent = GetWindowGroupMovementParent(group);
    EXPECT_EQ(SetWindowGroupMovementParent(group, Window('C')), paramErr);
    EXPECT_EQ(GetWindowGroupMovementParent(group), parent);
    for (const char* label :
        { "exception_SetWindowGroupMovementParent_InvalidGroup", "exception_SetWindowGroupMovementParent_InvalidWindow",
            "exception_SetWindowGroupMovementParent_WindowIsNotContainedInGroup" })
        EXPECT_TRUE(reports.HasLabel(label)) << label;

    // Which of A and B the group chose for itself is left open. Taking the other one makes the set
    // a real change that the read can show.
    const WindowRef other = parent == Window('A') ? Window('B') : Window('A');
    EXPECT_EQ(SetWindowGroupMovementParent(group, other), noErr);
    EXPECT_EQ(GetWindowGroupMovementParent(group), other);
}

}
