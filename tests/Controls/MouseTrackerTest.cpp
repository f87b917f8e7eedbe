// The debugging window that describes what lies under the mouse each time a mouse event is posted.

#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"
#include "ViewTest.h"

#include <Plexa/Private/ViewsPrivate.h>

namespace {

// This signature and a number make up the ControlID under which Field looks for a view in the
// tracker's window.
constexpr OSType kFieldSignature = 'Mous';
constexpr SInt32 kViewGroup = 1000;

/// The check boxes from 100 on, one for each of these features.
constexpr UInt32 kFeatureBits[] = { 0x2, 0x4, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x4000, 0x20000,
    0x100000, 0x200000 };
// The check box of kFeatureBits[i] has the ID 100 + i, so 0x2 is shown by 100, 0x4000 by 110 and
// 0x200000 by 113. The order of the table therefore has to follow the order of the check boxes.
constexpr SInt32 kFirstFeatureCheck = 100;

class MouseTrackerTest : public WindowedViewTest {
protected:
    void SetUp() override
    {
        WindowedViewTest::SetUp();
        _OpenMouseTracker();
        fTracker = FindTracker();
        ASSERT_NE(fTracker, nullptr);
        // Selecting the test window puts it in front of the tracker, so that a point in its
        // content is found in it and not in the tracker.
        SelectWindow(fWindow);
    }

    void TearDown() override
    {
        // Post leaves its events in the main queue and the tests need not dispatch them, so they
        // are thrown away before they can reach the next test.
        FlushEventQueue(GetMainEventQueue());
        WindowedViewTest::TearDown();
    }

    /// The windows titled as the tracker is, front to back.
    static std::vector<WindowRef> Trackers()
    {
        std::vector<WindowRef> found;
        for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
            KyStringRef title = nullptr;
            CopyWindowTitleAsKyString(window, &title);
            if (ToStdString(title) == "Mouse")
                found.push_back(window);
            // The title is a copy that belongs to the caller, so it is released on every turn,
            // whether it matched or not.
            KyRelease(title);
        }
        return found;
    }

    static WindowRef FindTracker()
    {
        const std::vector<WindowRef> trackers = Trackers();
        return trackers.empty() ? nullptr : trackers.front();
    }

    ControlRef Field(SInt32 inID) const
    {
        const ControlID id { kFieldSignature, inID };
        ControlRef field = nullptr;
        // A missing field is recorded as a failure under its ID, and null is returned, so the test
        // goes on to its other fields.
        EXPECT_EQ(GetControlByID(fTracker, &id, &field), noErr) << inID;
        return field;
    }

    std::string TextOf(SInt32 inID) const
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(Field(inID), kControlStaticTextKyStringTag, &text), noErr) << inID;
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    /// A mouse movement at a point of the screen, posted to the main queue as the event source posts one.
    static Ref<EventRef> Post(PxPoint inWhere, UInt32 inChord = 0)
    {
        EventRef event = nullptr;
        EXPECT_EQ(CreateMouseEvent(kEventMouseMoved, GetCurrentEventTime(), inWhere, 0, &event), noErr);
        // The chord has to be in the event before it is posted, because the tests read the
        // tracker's fields straight after Post, without running the event loop.
        SetParam(event, kEventParamMouseChord, inChord);
        EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard), noErr);
        // The reference from creation passes to the result, so a test can still read what posting
        // added to the event.
        return Adopted(event);
    }

    static std::string Hex(const void* inRef)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "0x%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inRef)));
        return text;
    }

    WindowRef fTracker = nullptr;
};

}

TEST_F(MouseTrackerTest, OverNoWindowItShowsNothingUnderTheMouseAndHidesTheViewGroup)
{
    Post({ -5000, -5000 }, 0x3);
    EXPECT_EQ(TextOf(1), "-5000, -5000");
    EXPECT_EQ(TextOf(2), "0x3");
    EXPECT_EQ(TextOf(3), "0x0");
    EXPECT_EQ(TextOf(4), "0x0");
    EXPECT_EQ(TextOf(5), "part 0");
    EXPECT_EQ(TextOf(11), "part 0");
    EXPECT_FALSE(IsControlVisible(Field(kViewGroup)));
}

TEST_F(MouseTrackerTest, OverAViewItDescribesTheViewAndTellsTheEventWhereInTheWindowItIs)
{
    // A Rect runs top, left, bottom, right. The point posted below, 40 across and 50 down in the
    // content, lies within 20 to 80 across and 30 to 70 down.
    const Rect place { 30, 20, 70, 80 };
    ControlRef view = nullptr;
    ASSERT_EQ(CreateCheckBoxControl(fWindow, &place, KYSTR("Probe"), 0, true, &view), noErr);
    const ControlID id { 'test', 7 };
    SetControlID(view, &id);
    Settle();

    const Ref<EventRef> event = Post({ kContent.left + 40.0f, kContent.top + 50.0f });
    EXPECT_EQ(GetParamOrZero<WindowRef>(event, kEventParamWindowRef), fWindow) << "the posted event is told its window";
    const auto inWindow = GetParam<PxPoint>(event, kEventParamWindowMouseLocation);
    ASSERT_TRUE(inWindow.has_value());
    // The location in the window is counted from the corner of its structure, title bar included,
    // not from its content.
    Rect structure {};
    GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
    EXPECT_EQ(inWindow->x, float(kContent.left + 40 - structure.left));
    EXPECT_EQ(inWindow->y, float(kContent.top + 50 - structure.top));

    EXPECT_EQ(TextOf(3), Hex(fWindow));
    EXPECT_EQ(TextOf(4), Hex(view));
    EXPECT_EQ(TextOf(11), "part " + std::to_string(inContent));
    EXPECT_TRUE(IsControlVisible(Field(kViewGroup)));
    EXPECT_EQ(TextOf(6), "Probe");
    EXPECT_EQ(TextOf(7), "orvl/cbox");
    EXPECT_EQ(TextOf(8), "30 20 70 80");
    EXPECT_EQ(TextOf(10), "test/7");

    UInt32 features = 0;
    GetControlFeatures(view, &features);
    // At least one feature has to be set, or the loop below could pass with every check box off.
    EXPECT_NE(features & 0x4000, 0u) << "a check box that toggles itself shows it";
    SInt32 check = kFirstFeatureCheck;
    for (const UInt32 bit : kFeatureBits) {
        EXPECT_EQ(GetControl32BitValue(Field(check)), (features & bit) != 0 ? 1 : 0) << "check " << check;
        ++check;
    }
}

TEST_F(MouseTrackerTest, OpeningItAgainMakesNoSecondWindow)
{
    // SetUp has opened the tracker already. Comparing the whole list shows both that no window was
    // added and that the first one was kept.
    _OpenMouseTracker();
    EXPECT_EQ(Trackers(), std::vector<WindowRef> { fTracker });
}
