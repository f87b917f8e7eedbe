// Windows built from design files: their class, attributes, background, title, limits and placement.

#include "DesignFileFixture.h"
#include "FwTalvinRuntime/FwTalvinWindow.h"
#include "Support/FreshProcess.h"
#include "Support/Growth.h"
#include "Support/ReportLog.h"

using WindowObjectTest = DesignFileFixture;

namespace {

WindowAttributes AttributesOf(WindowRef inWindow)
{
    // Starting from 0 keeps the result defined even if the call writes nothing.
    WindowAttributes attributes = 0;
    GetWindowAttributes(inWindow, &attributes);
    return attributes;
}

}

TEST_F(WindowObjectTest, WindowWithoutKeysIsAHiddenStandardDocumentWindow)
{
    // The menu "M" is there for the end of the test, where asking for it as a window must fail
    // with the wrong type.
    const FwBrevRef brev = Open(R"(<string>W</string><object class="FwTalvinWindow"/>
        <string>M</string><object class="FwTalvinMenu"/>)");
    const WindowRef window = Build(brev);
    ASSERT_NE(window, nullptr);
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    EXPECT_EQ(windowClass, kDocumentWindowClass);
    EXPECT_FALSE(IsWindowVisible(window));
    const WindowAttributes attributes = AttributesOf(window);
    for (const WindowAttributes bit :
        { kWindowCloseBoxAttribute, kWindowCollapseBoxAttribute, kWindowHorizontalZoomAttribute,
            kWindowVerticalZoomAttribute, kWindowResizableAttribute, kWindowStandardHandlerAttribute })
        EXPECT_NE(attributes & bit, 0u) << bit;
    // These two bits must be off when the file says nothing, unlike the ones in the loop above.
    EXPECT_EQ(attributes & (kWindowNoConstrainAttribute | kWindowLiveResizeAttribute), 0u);
    ThemeBrush brush = 0;
    EXPECT_EQ(_GetWindowThemeBrush(window, &brush), noErr);
    EXPECT_EQ(brush, kThemeBrushDocumentWindowBackground);
    Ref<KyStringRef> title;
    CopyWindowTitleAsKyString(window, title.Out());
    EXPECT_EQ(ToStdString(title), "");

    // The file is read once: what it holds later is not seen by the same reference.
    Rewrite(R"(<string>W</string><object class="FwTalvinWindow"><string name="title">Changed</string></object>)");
    const WindowRef second = Build(brev);
    // Each build makes a new window, even for the same name and reference.
    EXPECT_NE(second, window);
    CopyWindowTitleAsKyString(second, title.Out());
    EXPECT_EQ(ToStdString(title), "");
    // Starts as a valid window, so that the null afterwards proves that the failing call cleared
    // its output. It is set again before the second failure for the same reason.
    WindowRef none = window;
    EXPECT_EQ(CreateWindowFromBrev(brev, KYSTR("M"), &none), kFwRuntimeWrongObjectTypeErr);
    EXPECT_EQ(none, nullptr);
    none = window;
    EXPECT_EQ(CreateWindowFromBrev(brev, KYSTR("Nothing"), &none), kFwRuntimeObjectNotFoundErr);
    EXPECT_EQ(none, nullptr);
}

TEST_F(WindowObjectTest, SwitchesBrushesAndLimitsFollowTheFile)
{
    // Writes the keys into a new design file and builds its window, so no case sees the keys of
    // the one before.
    const auto window = [&](const std::string& inKeys) {
        return Build(Open("<string>W</string><object class=\"FwTalvinWindow\">" + inKeys + "</object>"));
    };
    // Class 14 has no shadow of its own accord, but an explicit hasShadow wins over the class in
    // the third case. The last case shows that TRUE leaves a document window its shadow.
    const struct {
        const char* keys;
        bool shadowless;
    } shadows[] = {
        { R"(<boolean name="hasShadow">FALSE</boolean>)", true },
        { R"(<int name="talvinWindowClass">14</int>)", true },
        { R"(<int name="talvinWindowClass">14</int><boolean name="hasShadow">TRUE</boolean>)", false },
        { R"(<boolean name="hasShadow">TRUE</boolean>)", false },
    };
    for (const auto& c : shadows)
        EXPECT_EQ((AttributesOf(window(c.keys)) & kWindowNoShadowAttribute) != 0, c.shadowless) << c.keys;
    // The key and the attribute have opposite senses: isConstrained set to FALSE turns the
    // no-constrain bit on.
    EXPECT_NE(
        AttributesOf(window(R"(<boolean name="isConstrained">FALSE</boolean>)")) & kWindowNoConstrainAttribute, 0u);
    EXPECT_EQ(AttributesOf(window(R"(<boolean name="hasCloseBox">FALSE</boolean>)")) & kWindowCloseBoxAttribute, 0u);

    ThemeBrush brush = 0;
    EXPECT_EQ(_GetWindowThemeBrush(window(R"(<int name="themeBrush">7</int>)"), &brush), noErr);
    EXPECT_EQ(brush, kThemeBrushUtilityWindowBackgroundActive);
    // Cleared before the next call, so that the brush of the case above cannot be mistaken for
    // this one's.
    brush = 0;
    // Without a themeBrush key the class chooses the brush.
    _GetWindowThemeBrush(window(R"(<int name="talvinWindowClass">4</int>)"), &brush);
    EXPECT_EQ(brush, kThemeBrushMovableModalBackground);
    brush = 0;
    // Metal wins over the themeBrush key: the 7 that gave the utility brush above has no effect
    // here.
    _GetWindowThemeBrush(window(R"(<boolean name="metal">TRUE</boolean><int name="themeBrush">7</int>)"), &brush);
    EXPECT_EQ(brush, 0);

    WindowClass windowClass = 0;
    // A class number that the library does not know falls back to the document class and still
    // gives a window.
    GetWindowClass(window(R"(<int name="talvinWindowClass">999</int>)"), &windowClass);
    EXPECT_EQ(windowClass, kDocumentWindowClass);

    PxSize minimum {}, maximum {};
    // 2147483647 is the largest 32-bit signed value and counts as no limit. The maximum must then
    // equal that of a plain window made without a file, while the minimum of 200 still applies.
    GetWindowResizeLimits(window(R"(<int name="WindowMinWidth">200</int><int name="WindowMaxWidth">2147483647</int>
        <string name="title">Limits</string>)"),
        &minimum, &maximum);
    EXPECT_EQ(minimum.width, 200);
    WindowRef plain = nullptr;
    const Rect bounds { 100, 100, 200, 200 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &plain), noErr);
    PxSize usualMinimum {}, usualMaximum {};
    GetWindowResizeLimits(plain, &usualMinimum, &usualMaximum);
    DisposeWindow(plain);
    EXPECT_EQ(maximum.width, usualMaximum.width) << "the largest width sets no maximum";
    EXPECT_EQ(maximum.height, usualMaximum.height);
    // Ordinary maximums are taken as they are, for both width and height.
    GetWindowResizeLimits(
        window(R"(<int name="WindowMaxWidth">600</int><int name="WindowMaxHeight">500</int>)"), &minimum, &maximum);
    EXPECT_EQ(maximum.width, 600);
    EXPECT_EQ(maximum.height, 500);
}

TEST_F(WindowObjectTest, SwitchesLeftToTheClassKeepItsDefaultUnlessTheFileSetsThem)
{
    // Pairs each switch with a class that has its bit on by default, so that FALSE in the file has
    // something to turn off.
    const struct {
        WindowClass windowClass;
        const char* key;
        WindowAttributes bit;
    } switches[] = {
        { kFloatingWindowClass, "hideOnSuspend", kWindowHideOnSuspendAttribute },
        { kUtilityWindowClass, "hideOnFullScreen", kWindowHideOnFullScreenAttribute },
        { kDocumentWindowClass, "inWindowMenu", kWindowInWindowMenuAttribute },
        { kSheetWindowClass, "doesNotCycle", kWindowDoesNotCycleAttribute },
    };
    const auto attributes = [&](WindowClass inClass, const std::string& inKeys) {
        return AttributesOf(
            Build(Open("<string>W</string><object class=\"FwTalvinWindow\"><int name=\"talvinWindowClass\">"
                + std::to_string(inClass) + "</int>" + inKeys + "</object>")));
    };
    for (const auto& c : switches) {
        const std::string key = c.key;
        // The first check builds without the key and the second with FALSE. Without the first, a
        // bit that the class never had would pass the second.
        EXPECT_NE(attributes(c.windowClass, "") & c.bit, 0u) << key << " is the class's own";
        EXPECT_EQ(attributes(c.windowClass, "<boolean name=\"" + key + "\">FALSE</boolean>") & c.bit, 0u) << key;
    }
    // The other direction: TRUE in the file gives the bit to a document window.
    EXPECT_NE(attributes(kDocumentWindowClass, R"(<boolean name="hideOnSuspend">TRUE</boolean>)")
            & kWindowHideOnSuspendAttribute,
        0u);
    EXPECT_NE(attributes(kDocumentWindowClass, R"(<boolean name="doesNotCycle">TRUE</boolean>)")
            & kWindowDoesNotCycleAttribute,
        0u);
}

TEST_F(WindowObjectTest, SpringsMoveAnAxisInProportionOrFromTheTrailingEdge)
{
    // The first case has its centre at 512 of 1024, one half, so on 1280 the centre goes to 640
    // and the 400 pixels run from 440 to 840. In the second the trailing edge becomes 1280 - 24 =
    // 1256. In the third it would be 300 - 524 = -224, which puts the leading edge at -624; that
    // is held at 0 and the size is kept, giving 0 to 400. A design size of 0 leaves both edges
    // alone, as there is nothing to measure against.
    const struct {
        SInt16 leading, trailing;
        SInt32 deviceFirst, designFirst, deviceSize, designSize;
        bool proportional;
        SInt16 wantLeading, wantTrailing;
    } cases[] = {
        { 312, 712, 0, 0, 1280, 1024, true, 440, 840 },    // centred stays centred
        { 600, 1000, 0, 0, 1280, 1024, false, 856, 1256 }, // keeps 24 pixels to the right edge
        { 100, 500, 0, 0, 300, 1024, false, 0, 400 },      // never left of the screen
        { 100, 500, 0, 0, 1280, 0, true, 100, 500 },       // a file without the screen's size
        { 100, 500, 0, 0, 1280, 0, false, 100, 500 },
    };
    for (const auto& c : cases) {
        // ApplySprings changes both edges in place, so it works on copies and the table keeps its
        // inputs for the messages.
        SInt16 leading = c.leading, trailing = c.trailing;
        ApplySprings(leading, trailing, c.deviceFirst, c.designFirst, c.deviceSize, c.designSize, c.proportional);
        EXPECT_EQ(leading, c.wantLeading) << c.leading << " on " << c.designSize;
        EXPECT_EQ(trailing, c.wantTrailing) << c.leading << " on " << c.designSize;
    }
}

TEST_F(WindowObjectTest, SpringsKeepTheWindowsPlaceOnAScreenOfAnotherSize)
{
    Rect available {};
    ASSERT_EQ(GetAvailableWindowPositioningBounds(GetMainDevice(), &available), noErr);
    // The file was written on a screen narrower and shorter than this one, at the same corner.
    const Rect design { available.top, available.left, static_cast<SInt16>(available.bottom - 200),
        static_cast<SInt16>(available.right - 256) };
    // Builds a window whose file names the design screen and the given springs, and returns its
    // outer bounds. The screen is written in the order top, left, bottom, right.
    const auto structure = [&](SInt32 inSprings) {
        char keys[256];
        std::snprintf(keys, sizeof keys,
            R"(<string name="ScreenRectAtEncodeTime">%d %d %d %d</string><int name="WindowRods">%d</int>)", design.top,
            design.left, design.bottom, design.right, int(inSprings));
        const WindowRef window = Build(OpenWindow("", keys));
        Rect bounds {};
        GetWindowBounds(window, kWindowStructureRgn, &bounds);
        return bounds;
    };
    // No springs, so this is the place the window gets without any adjustment. The cases below are
    // measured against it.
    const Rect unmoved = structure(0);
    const auto centre = [](SInt32 inLeading, SInt32 inTrailing) { return (inLeading + inTrailing) / 2; };

    // Both horizontal bits together ask for the proportional move; 0x2 alone, further down, keeps
    // the distance to the right edge.
    const Rect proportional = structure(0x2 | 0x1);
    // The share is how far across its screen the window's centre lies, from 0 at the left edge to
    // 1 at the right.
    const float designShare =
        float(centre(unmoved.left, unmoved.right) - design.left) / float(design.right - design.left);
    const float share =
        float(centre(proportional.left, proportional.right) - available.left) / float(available.right - available.left);
    // Window edges are whole pixels, so the two shares can differ slightly. On a screen 1280 wide,
    // 0.01 allows about 13 pixels.
    EXPECT_NEAR(share, designShare, 0.01f);
    EXPECT_EQ(proportional.right - proportional.left, unmoved.right - unmoved.left);
    EXPECT_EQ(proportional.top, unmoved.top) << "the other axis stays";

    const Rect fromTheRight = structure(0x2);
    // The design screen ends 256 pixels before this one, so keeping the distance to the right edge
    // moves the window 256 pixels to the right.
    EXPECT_EQ(available.right - fromTheRight.right, design.right - unmoved.right);
    EXPECT_EQ(fromTheRight.right - fromTheRight.left, unmoved.right - unmoved.left);

    // The same on the vertical axis: the screen is 200 pixels taller than the design, so the
    // window moves down by 200 and its left edge stays.
    const Rect fromTheBottom = structure(0x8);
    EXPECT_EQ(available.bottom - fromTheBottom.bottom, design.bottom - unmoved.bottom);
    EXPECT_EQ(fromTheBottom.left, unmoved.left);
}

TEST_F(WindowObjectTest, TheHelpTagOfTheFileCoversTheWindow)
{
    // The short text goes into the minimum content and the extended text into the maximum, and the
    // one that the file leaves out reads as no content. A missing display side gives 0.
    const struct {
        const char* keys;
        HMContentType first, second;
        HMTagDisplaySide side;
    } cases[] = {
        { R"(<string name="helpTagText">Tip</string><int name="helpTagDisplaySide">3</int>)", kHMKyStringContent,
            kHMNoContent, 3 },
        { R"(<string name="helpTagExtendedText">More</string>)", kHMNoContent, kHMKyStringContent, 0 },
    };
    for (const auto& c : cases) {
        HMHelpContentRec help {};
        ASSERT_EQ(HMGetWindowHelpContent(Build(OpenWindow("", c.keys)), &help), noErr) << c.keys;
        EXPECT_EQ(help.version, kHMHelpVersion);
        EXPECT_EQ(help.tagSide, c.side) << c.keys;
        EXPECT_EQ(HMContentType { help.content[kHMMinimumContentIndex].contentType }, c.first) << c.keys;
        EXPECT_EQ(HMContentType { help.content[kHMMaximumContentIndex].contentType }, c.second) << c.keys;
        // The tag carries an empty hot rectangle rather than the window's own coordinates.
        const Rect everywhere {};
        EXPECT_EQ(help.absHotRect, everywhere);
    }
    HMHelpContentRec none {};
    EXPECT_NE(HMGetWindowHelpContent(Build(OpenWindow("")), &none), noErr) << "a file without a tag sets none";
}

TEST_F(WindowObjectTest, WindowPositionWinsOverSprings)
{
    // On their own, springs of 3 with a design screen of 100 by 100 would ask for a proportional
    // move. The second window differs only in lacking those two keys, so equal bounds show that
    // they were ignored.
    const WindowRef window = Build(Open(R"(<string>W</string><object class="FwTalvinWindow">
        <string name="windowRect">100 100 300 400</string><int name="windowPosition">2</int>
        <int name="WindowRods">3</int><string name="ScreenRectAtEncodeTime">0 0 100 100</string></object>)"));
    Rect content {};
    GetWindowBounds(window, kWindowContentRgn, &content);
    WindowRef plain = Build(Open(R"(<string>W</string><object class="FwTalvinWindow">
        <string name="windowRect">100 100 300 400</string><int name="windowPosition">2</int></object>)"));
    Rect expected {};
    GetWindowBounds(plain, kWindowContentRgn, &expected);
    EXPECT_EQ(content, expected);
}

TEST_F(WindowObjectTest, FrameOfAClassThatIsNoViewGivesAStandardWindow)
{
    // Must exist before the build, so that it catches the report made there.
    const ReportLog log;
    // The class named for the frame is a menu, which cannot serve as a window's frame. The build
    // reports this and still returns a window instead of failing.
    const WindowRef window = Build(Open(R"(<string>W</string><object class="FwTalvinWindow">
        <string name="frameClassID">orvel.PxMenu</string></object>)"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(log.HasLabel("CantCreateObject"));
}

namespace {

/// The 'cnt ' parameter of the event that initialised the last frame view of the test's class; -1 before any.
SInt32 gFrameCount = -1;

// Handles the three events that the test registers. Anything that is neither initialise nor
// destruct is therefore the construct event.
OSStatus HandleFrameEvent(EventHandlerCallRef inNext, EventRef inEvent, void*)
{
    switch (GetEventKind(inEvent)) {
    case kEventPxObjectInitialize:
        // A missing parameter reads as 0, which differs from the starting -1. A 0 therefore proves
        // that a frame was initialised without the parameter.
        gFrameCount = GetParamOrZero<SInt32>(inEvent, 'cnt ');
        // Passes the event on, so that the base view class does its own initialising too.
        return CallNextEventHandler(inNext, inEvent);
    case kEventPxObjectDestruct: return noErr;
    default:
        // Construct must hand back a pointer to the instance's data. This class has none of its
        // own, so it returns the object reference that came in under the same parameter, now as a
        // plain pointer.
        return SetParam(inEvent, kEventParamPxObjectInstance,
            static_cast<void*>(GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance)));
    }
}

}

TEST_F(WindowObjectTest, TheFrameViewOfTheFilesClassGetsTheFileParametersOnlyOnce)
{
    // The class stays registered for the rest of the process.
    if (RanInFreshProcess())
        return;
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectInitialize }, { kEventClassPxObject, kEventPxObjectDestruct } };
    ASSERT_EQ(PxObjectRegisterSubclass(KYSTR("test.window.frame"), kPxViewClassID, 0,
                  NewEventHandlerUPP(HandleFrameEvent), std::size(kEvents), kEvents, nullptr, nullptr),
        noErr);
    // The three arrays run in parallel: the first name, type and value together make one
    // parameter, 'cnt ', a long of 12. The space after cnt belongs to the four-character name.
    const FwBrevRef brev = Open(R"(<string>W</string><object class="FwTalvinWindow">
        <string name="windowRect">100 100 300 400</string><string name="frameClassID">test.window.frame</string>
        <dictionary name="frameParameters" count="3">
          <string>names</string><array count="1"><string>cnt </string></array>
          <string>types</string><array count="1"><string>long</string></array>
          <string>values</string><array count="1"><string>12</string></array></dictionary></object>)");
    ASSERT_NE(Build(brev), nullptr);
    EXPECT_EQ(gFrameCount, 12);
    ASSERT_NE(Build(brev), nullptr);
    // It is 0 and not 12 or -1: the handler ran again for the second window and found no
    // parameter.
    EXPECT_EQ(gFrameCount, 0) << "the second frame is made without the file's parameters";
}

TEST_F(WindowObjectTest, ATitleOfMegabytesIsKeptWholeAndShownAtAFewTimesItsBytes)
{
    // At 5 bytes for each byte of the title, the limit comes to 10,000,000 bytes.
    constexpr size_t kCharacters = 2'000'000;
    constexpr double kMostBytesPerByte = 5;
    std::string title;
    // Every seventh character is a space, first at index 6, which gives words of six letters. The
    // letters follow the index through the alphabet, so lost or moved text would show in the
    // comparison at the end.
    for (size_t index = 0; index < kCharacters; ++index)
        title += index % 7 == 6 ? ' ' : char('a' + index % 26);
    const FwBrevRef file = OpenWindow("", "<string name=\"title\">" + title + "</string>");
    WindowRef window = nullptr;
    // Covers both building and showing, so that the cost of drawing the title counts as well as
    // that of keeping it.
    const size_t peak = PeakBytesOf([&] {
        ASSERT_EQ(CreateWindowFromBrev(file, KYSTR("W"), &window), noErr);
        ShowWindow(window);
    });
    // The limit is checked only where the footprint can be measured, but the figure is recorded
    // either way.
    if (CanMeasureFootprint()) {
        EXPECT_LT(double(peak), kMostBytesPerByte * kCharacters) << peak << " bytes at the peak";
    }
    RecordProperty("bytes at the peak", std::to_string(peak));
    Ref<KyStringRef> kept;
    // Reads the title back in full, so that a low peak cannot come from cutting the text short.
    ASSERT_EQ(CopyWindowTitleAsKyString(window, kept.Out()), noErr);
    EXPECT_EQ(ToStdString(kept), title);
    DisposeWindow(window);
}

TEST_F(WindowObjectTest, TenTimesTheViewsOrTheTitleCostAtMostTheirShareOfTimeAndMemory)
{
    // Ten times the title is still less than a title bar shows.
    constexpr size_t kViews = 100, kCharacters = 600;
    constexpr int kRuns = 3;
    // Makes a file with the given number of equal labels in one root control. They all share the
    // same bounds, so the number of views changes but not the area they cover.
    const auto views = [&](size_t inCount) {
        std::string subviews;
        for (size_t index = 0; index < inCount; ++index)
            subviews += R"(<object class="FwTalvinStaticText"><string name="bounds">10 10 30 200</string>
                <string name="title">Some words of a label</string></object>)";
        return Open(R"(<string>W</string><object class="FwTalvinWindow">
            <string name="windowRect">100 100 400 500</string><object name="rootControl" class="FwTalvinRootControl">
            <array name="subviews" count=")"
            + std::to_string(inCount) + "\">" + subviews + "</array></object></object>");
    };
    // Makes a window without views, so that the length of the title is all that differs between
    // its two files.
    const auto titled = [&](size_t inCharacters) {
        std::string title;
        for (size_t index = 0; index < inCharacters; ++index)
            title += index % 7 == 6 ? ' ' : char('a' + index % 26);
        return OpenWindow("", "<string name=\"title\">" + title + "</string>");
    };
    // Each run builds the window, shows it, so that it is drawn, and disposes of it.
    const auto build = [](FwBrevRef inFile, size_t inViews) {
        // Captures by value, because the returned function runs after this one has ended and its
        // parameters are gone.
        return [inFile, inViews] {
            WindowRef window = nullptr;
            ASSERT_EQ(CreateWindowFromBrev(inFile, KYSTR("W"), &window), noErr);
            ShowWindow(window);
            // Makes sure that the larger file really built all its views, as a run that dropped
            // some would look cheaper than it is. The title files expect 0.
            ASSERT_EQ(Views(window).size(), inViews);
            // Disposing inside the run keeps windows from piling up and adding to the cost of
            // later runs.
            DisposeWindow(window);
        };
    };
    // The files are opened before the measuring starts, so making their text is not part of any
    // run.
    const FwBrevRef fewViews = views(kViews), manyViews = views(kViews * kTenTimes);
    ExpectLinearGrowth(GrowthOf<kRuns>(build(fewViews, kViews), build(manyViews, kViews * kTenTimes)), "views");
    const FwBrevRef shortTitle = titled(kCharacters), longTitle = titled(kCharacters * kTenTimes);
    ExpectLinearGrowth(GrowthOf<kRuns>(build(shortTitle, 0), build(longTitle, 0)), "a title");
}
