// The counts and section heads that the groups keep: what they report when a caller hands them what cannot be right.
#include "OrderFixture.h"

#include "Support/ReportLog.h"
#include "Windows/Source/Groups/WindowGroupData.h"

#include <functional>

namespace {

using GroupCountsTest = OrderFixture;

// One wrong call and the exact reports it must cause, in order. The call gets an empty group and a
// window that belongs to another group, and uses whichever of them it needs.
struct Misuse {
    const char* name;
    std::function<void(WindowGroupData* inGroup, WindowData* inWindow)> call;
    std::vector<std::string> reports;
};

TEST_F(GroupCountsTest, WhatCannotBeRightIsReportedAndChangesNoCount)
{
    Open("AB");
    // The group holds nothing, so its counts start at 0 and a single wrong change would show.
    const WindowGroupRef empty = MakeGroup(0);
    WindowGroupData* group = GetGroupData(empty);
    WindowData* window = GetWindowData(Window('A'));

    // The casts of nullptr choose between the two forms of AddToGroup, one for a window and one
    // for a child group. "Child still linked" shows the order that RemoveFromGroup expects: the
    // child's link to its parent has to be cleared before the call.
    const std::vector<Misuse> misuses {
        { "no record", [](auto*, auto*) { UpdateWindowCount(nullptr, 1, 1); }, { "Plexa: data != NULL" } },
        { "no change", [](auto* inGroup, auto*) { UpdateWindowCount(inGroup, 0, 0); },
            { "Plexa: subWindowChange != 0" } },
        { "no parent", [](auto*, auto* inWindow) { AddToGroup(nullptr, inWindow); }, { "Plexa: parentData != NULL" } },
        { "no window", [](auto* inGroup, auto*) { AddToGroup(inGroup, static_cast<WindowData*>(nullptr)); },
            { "Plexa: object != NULL" } },
        { "no child", [](auto* inGroup, auto*) { AddToGroup(inGroup, static_cast<WindowGroupData*>(nullptr)); },
            { "Plexa: object != NULL" } },
        { "window of another group", [](auto* inGroup, auto* inWindow) { AddToGroup(inGroup, inWindow); },
            { "Plexa: InternalGetWindowGroup( window ) == parentData->GetGroupRef()" } },
        { "child of another parent",
            [](auto* inGroup, auto* inWindow) { AddToGroup(inGroup, GroupOfWindow(inWindow)); },
            { "Plexa: data->GetParentData() == parentData" } },
        { "child still linked",
            [](auto*, auto* inWindow) { RemoveFromGroup(GetRootGroupData(), GroupOfWindow(inWindow)); },
            { "Plexa: data->GetParentData() == NULL" } },
        { "no heads", [](auto* inGroup, auto*) { UpdateSectionHeads(inGroup, nullptr, nullptr, false); },
            { "Plexa: oldHead != NULL || newHead != NULL" } },
        { "no heads' record", [](auto*, auto* inWindow) { UpdateSectionHeads(nullptr, nullptr, inWindow, false); },
            { "Plexa: data != NULL" } },
    };
    for (const Misuse& misuse : misuses) {
        // A new log for each case keeps the reports of one misuse out of the next.
        const ReportLog log;
        misuse.call(group, window);
        std::vector<std::string> texts;
        for (const ReportLog::Report& report : log.Reports())
            texts.push_back(report.text);
        // Each case expects a single report, so a function that reported and then carried on into
        // a second check would fail here.
        EXPECT_EQ(texts, misuse.reports) << misuse.name;
        EXPECT_EQ(group->fWindowCount, 0u) << misuse.name;
        EXPECT_EQ(group->fSubWindowCount, 0u) << misuse.name;
        EXPECT_EQ(group->fSectionHead, nullptr) << misuse.name;
        // The window's real group still counts A and B, so the wrong call did not reach the other
        // side either.
        EXPECT_EQ(GroupOfWindow(window)->fSubWindowCount, 2u) << misuse.name;
    }
}

TEST_F(GroupCountsTest, ADecreaseBeyondTheCountIsReported)
{
    Open("AB");
    WindowGroupData* documents = GetGroupData(Documents());
    // This group is empty and lies below the document tier, so a change to its counts is passed up
    // to the tier.
    WindowGroupData* group = GetGroupData(MakeGroup(0));
    const ReportLog log;
    // The document tier, which holds both windows itself, is left with fewer below it than in it.
    UpdateWindowCount(group, -1, -1);
    std::vector<std::string> texts;
    for (const ReportLog::Report& report : log.Reports())
        texts.push_back(report.text);
    // The first two reports come from the empty group, which has 0 and is asked to give up 1 of
    // each count. The third comes from the tier: the change takes its count of windows below from
    // 2 to 1, while it still holds 2 itself.
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            "Plexa: windowChange >= 0 || ( data->GetWindowCount() >= (UInt32) (-windowChange) )",
            "Plexa: subWindowChange >= 0 || ( data->GetSubWindowCount() >= (UInt32) (-subWindowChange) )",
            "Plexa: data->GetSubWindowCount() >= data->GetWindowCount()" }));

    // Nothing is mended here: the counts are put back for the fixture's clean-up.
    UpdateWindowCount(group, 1, 1);
    // The decrease was applied in spite of the reports, so adding the same amounts brings the
    // counts back to exactly 0 here and 2 in the tier.
    EXPECT_EQ(group->fSubWindowCount, 0u);
    EXPECT_EQ(documents->fSubWindowCount, 2u);
}

TEST_F(GroupCountsTest, TheHeadsAreCheckedAgainstTheListUnlessTheChecksArePaused)
{
    Open("AB");
    WindowGroupData* root = GetRootGroupData();
    // Gives the place of the message in what was written to stderr, so npos means that the heads
    // were found correct.
    const auto check = [] {
        testing::internal::CaptureStderr();
        ValidateSectionHeads();
        return testing::internal::GetCapturedStderr().find("WindowGroup section head is incorrect.\n");
    };
    EXPECT_EQ(check(), std::string::npos);

    // The root is given B as its head while A is the true one. The old value is kept, because the
    // wrong head must not outlast the test.
    WindowData* const head = std::exchange(root->fSectionHead, GetWindowData(Window('B')));
    EXPECT_NE(check(), std::string::npos);
    {
        // The head is still wrong inside this scope, so the silence comes from the pause alone.
        const SectionHeadChecksPaused paused;
        EXPECT_EQ(check(), std::string::npos);
    }
    root->fSectionHead = head;
    // The last check runs after the pause has ended and with the true head back.
    EXPECT_EQ(check(), std::string::npos);
}

}

TEST_F(GroupCountsTest, TheHighestSelectableParentEndsBelowTheFirstGroupThatIsNot)
{
    // Made without the selectable attribute, this group is where the climb from the groups inside
    // it has to stop.
    const WindowGroupRef barrier = MakeGroup(0);
    const WindowGroupRef outer = MakeGroup(kWindowGroupAttrSelectable, barrier);
    const WindowGroupRef inner = MakeGroup(kWindowGroupAttrSelectable, outer);
    // From inner the climb passes outer and stops there, as barrier cannot be selected. A start
    // that is not selectable is reported and returned unchanged, and null is reported and gives
    // null.
    const struct {
        WindowGroupRef group;
        WindowGroupRef highest;
        std::vector<std::string> reports;
    } cases[] = {
        { inner, outer, {} },
        { outer, outer, {} },
        { barrier, barrier, { "Plexa: data->IsSelectable()" } },
        { nullptr, nullptr, { "Plexa: inGroup != NULL" } },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        EXPECT_EQ(FindHighestSelectableParent(c.group), c.highest);
        std::vector<std::string> texts;
        for (const ReportLog::Report& report : log.Reports())
            texts.push_back(report.text);
        EXPECT_EQ(texts, c.reports);
    }
}

TEST_F(GroupCountsTest, AClassHasTheSectionHeadOfItsTier)
{
    Open("AB");
    Open("F", kFloatingWindowClass);
    // The utility tier has no window here, so its head is null although its group exists. For all
    // classes together the head must agree with the front window found by the other route.
    const struct {
        WindowClass windowClass;
        WindowGroupRef group;
        WindowRef head;
    } cases[] = {
        { kDocumentWindowClass, Documents(), Window('A') },
        { kFloatingWindowClass, GetWindowGroupOfClass(kFloatingWindowClass), Window('F') },
        { kUtilityWindowClass, GetWindowGroupOfClass(kUtilityWindowClass), nullptr },
        { kAllWindowClasses, GetWindowGroupOfClass(kAllWindowClasses),
            GetFrontWindowOfClass(kAllWindowClasses, false) },
    };
    for (const auto& c : cases) {
        // Cleared in each pass, so a group left over from the case before cannot satisfy the
        // check.
        WindowGroupRef group = nullptr;
        EXPECT_EQ(SectionHeadOfWindowClass(c.windowClass, &group), c.head) << c.windowClass;
        EXPECT_EQ(group, c.group) << c.windowClass;
        // The group is optional: without a place to put it, the head must come out the same.
        EXPECT_EQ(SectionHeadOfWindowClass(c.windowClass, nullptr), c.head) << c.windowClass;
    }

    // Selecting B brings it to the front of its tier, and the head has to follow the new order.
    SelectWindow(Window('B'));
    EXPECT_EQ(SectionHeadOfWindowClass(kDocumentWindowClass, nullptr), Window('B'));
}
