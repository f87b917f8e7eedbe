// The views of a design file: the settings that all of them share, their trees and layout, and files whose objects
// contain themselves.

#include "DesignFileFixture.h"
#include "Support/ReportLog.h"

using ControlObjectTest = DesignFileFixture;

namespace {

// Wraps the given keys in a button whose bounds, in the order top, left, bottom, right, make it 20
// high and 80 wide. The keys go in as raw XML after the bounds, so a test can add any setting
// without repeating the frame.
std::string Button(const std::string& inKeys)
{
    return R"(<object class="FwTalvinButton"><string name="bounds">10 10 30 90</string>)" + inKeys + "</object>";
}

/// A view class of the test's own: each view starts with an ID of its own and takes subviews, and the class notes the
/// order in which its views are made.
class MarkedViews {
public:
    // The ID a view keeps when the file gives it none. Neither half is zero, so a test can tell an
    // ID left alone from one overwritten with zeros.
    static constexpr ControlID kOwnID { 'mark', 9 };

    /// The class stays registered: its views outlive the test body, with the windows of the fixture.
    MarkedViews()
    {
        // The static makes registration happen once per process, however many tests create a
        // MarkedViews; later instances only check the stored status again.
        static const OSStatus registered = PxObjectRegisterSubclass(KYSTR("test.marked"), kPxViewClassID, 0,
            NewEventHandlerUPP(HandleEvent), std::size(kEvents), kEvents, nullptr, nullptr);
        EXPECT_EQ(registered, noErr);
        // The list is shared by all instances, so it is emptied here. Otherwise a test would also
        // see the views of earlier tests.
        sMade.clear();
    }

    /// The IDs of the views in the order they were made.
    static std::vector<SInt32> IDsInOrderMade()
    {
        // IDs are read when this is called, not when a view is constructed, because the file's ID
        // is only in place after the build. The views must therefore still exist at the time of
        // the call.
        std::vector<SInt32> ids;
        for (const PxObjectRef object : sMade) {
            ControlID id {};
            GetControlID(reinterpret_cast<ControlRef>(object), &id);
            ids.push_back(id.id);
        }
        return ids;
    }

    // Plain references that are neither retained nor removed when a view is destroyed. They are
    // good only while the windows of the current test live.
    static inline std::vector<PxObjectRef> sMade;

private:
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectInitialize }, { kEventClassPxObject, kEventPxObjectDestruct } };

    // Handles the life of one view. Construction records the object and makes the object itself
    // the instance data, so the later events receive the view in inView. Initialization then sets
    // the ID and the feature that Marked needs for its subviews.
    static OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent, void* inView)
    {
        // The instance data is the object itself and nothing was allocated for it, so there is
        // nothing to free.
        if (GetEventKind(inEvent) == kEventPxObjectDestruct)
            return noErr;
        if (GetEventKind(inEvent) == kEventPxObjectConstruct) {
            const auto object = GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance);
            // Noting the object at construction, the earliest event, makes the list show when each
            // view came into being rather than when it was configured or embedded.
            sMade.push_back(object);
            return SetParam(inEvent, kEventParamPxObjectInstance, static_cast<void*>(object));
        }
        // The base class initializes first, so the ID and the feature are set on a view that is
        // ready for them. If it fails, its status goes back unchanged and neither is set.
        if (const OSStatus status = CallNextEventHandler(inCall, inEvent); status != noErr)
            return status;
        const auto view = static_cast<ControlRef>(inView);
        SetControlID(view, &kOwnID);
        return PxViewChangeFeatures(view, kPxViewAllowsSubviews, 0);
    }
};

// The count attribute stays 9 whatever inSubviews holds, so tests that use this also rely on the
// reader going by the elements present and not by the count.
std::string Marked(const std::string& inKeys, const std::string& inSubviews = "")
{
    return R"(<object class="FwTalvinPxView"><string name="classID">test.marked</string>)" + inKeys
        + R"(<array name="subviews" count="9">)" + inSubviews + "</array></object>";
}

std::string MarkedWithID(SInt32 inID, const std::string& inSubviews = "")
{
    return Marked("<int name=\"controlID\">" + std::to_string(inID) + "</int>", inSubviews);
}

ControlSize SizeOf(ControlRef inView)
{
    // The status of the call below is ignored, so a view that doesn't report a size reads as
    // normal. A test for small or mini still fails in that case.
    ControlSize size = kControlSizeNormal;
    GetControlData(inView, kControlNoPart, kControlSizeTag, sizeof(size), &size, nullptr);
    return size;
}

}

TEST_F(ControlObjectTest, FrameBecomesBoundsAndAbsentKeysKeepDefaults)
{
    // The frame is x, y, width, height while Rect is top, left, bottom, right: 10 20 100 30 gives
    // top 20, left 10, bottom 20 + 30 = 50 and right 10 + 100 = 110. A valid frame wins over
    // bounds; one with a negative width is passed over and bounds apply.
    const struct {
        const char* keys;
        Rect bounds;
    } cases[] = {
        { R"(<string name="viewFrame">10 20 100 30</string><string name="bounds">1 2 3 4</string>)",
            { 20, 10, 50, 110 } },
        { R"(<string name="viewFrame">10 20 -1 30</string><string name="bounds">1 2 3 4</string>)", { 1, 2, 3, 4 } },
        { "", { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        const ControlRef view = Single(std::string(R"(<object class="FwTalvinUserPane">)") + c.keys + "</object>");
        EXPECT_EQ(BoundsOf(view), c.bounds) << c.keys;
    }
}

TEST_F(ControlObjectTest, CommonSettingsReachTheView)
{
    // Must come before the first Marked view is built, since its constructor registers the class.
    const MarkedViews marked;
    // Either key alone replaces the whole ID and the missing half becomes 0, so 5 yields { 0, 5 }.
    // An ID of 0 with no signature counts as no ID, and the one set by the class survives.
    const struct {
        const char* keys;
        ControlID id;
    } ids[] = {
        { R"(<int name="controlID">5</int>)", { 0, 5 } },
        { R"(<ostype name="controlSignature">abcd</ostype>)", { 'abcd', 0 } },
        { R"(<int name="controlID">0</int>)", MarkedViews::kOwnID },
        { "", MarkedViews::kOwnID },
    };
    for (const auto& c : ids) {
        ControlID id {};
        EXPECT_EQ(GetControlID(Single(Marked(c.keys)), &id), noErr);
        EXPECT_EQ(id.signature, c.id.signature) << c.keys;
        EXPECT_EQ(id.id, c.id.id) << c.keys;
    }

    // The small flag decides only while controlSize is 0; a size of 3 wins over it and gives mini.
    EXPECT_EQ(SizeOf(Single(Button(R"(<int name="controlSize">0</int><boolean name="small">true</boolean>)"))),
        kControlSizeSmall);
    EXPECT_EQ(SizeOf(Single(Button(R"(<int name="controlSize">3</int><boolean name="small">true</boolean>)"))),
        kControlSizeMini);

    // The sign of fontStyle chooses the flag: a negative value is taken as a font and 0 as a theme
    // font ID. Masking with both flags also proves that the other one is not set.
    const struct {
        const char* keys;
        SInt16 flags;
    } styles[] = {
        { R"(<int name="fontStyle">-2</int>)", kControlUseFontMask },
        { R"(<int name="fontStyle">0</int>)", kControlUseThemeFontIDMask },
    };
    for (const auto& style : styles) {
        const auto record = DataOf<ControlFontStyleRec>(Single(Button(style.keys)), kControlFontStyleTag);
        EXPECT_EQ(record.flags & (kControlUseFontMask | kControlUseThemeFontIDMask), style.flags) << style.keys;
    }

    // The booleans are in capitals here and in lower case elsewhere, so both spellings have to be
    // read.
    const ControlRef disabled =
        Single(Button(R"(<boolean name="enabled">FALSE</boolean><ostype name="command">quit</ostype>
        <boolean name="hidden">TRUE</boolean>)"));
    EXPECT_FALSE(IsControlEnabled(disabled));
    EXPECT_FALSE(IsControlVisible(disabled));
    UInt32 command = 0;
    GetControlCommandID(disabled, &command);
    EXPECT_EQ(command, 'quit');
    EXPECT_TRUE(IsControlVisible(Single(Button(""))));
}

TEST_F(ControlObjectTest, HelpTagsAttributesColoursAndSuspendedLayoutsReachTheView)
{
    const ControlRef view = Single(Button(R"(<string name="helpTagExtendedText">More</string>
        <int name="helpTagDisplaySide">2</int><boolean name="isFieldEditor">true</boolean>
        <boolean name="cmdToUserFocus">true</boolean><string name="foreColor">65535 0 0</string>
        <int name="justification">-1</int><boolean name="layoutSuspended">true</boolean>
        <object name="layoutInfo" class="FwTalvinPxLayoutInfo"><int name="bindingRightKind">2</int></object>)"));
    HMHelpContentRec help {};
    ASSERT_EQ(HMGetControlHelpContent(view, &help), noErr);
    EXPECT_EQ(help.version, kHMHelpVersion);
    EXPECT_EQ(help.tagSide, 2);
    // Only the extended text is in the file, so the minimum content has to be marked as absent.
    // The braces make a temporary, so the macro binds its reference to a copy and not to the field
    // of the record.
    EXPECT_EQ(HMContentType { help.content[kHMMinimumContentIndex].contentType }, kHMNoContent);
    // An assertion, because the union member read next is meaningful only for this content type.
    ASSERT_EQ(HMContentType { help.content[kHMMaximumContentIndex].contentType }, kHMKyStringContent);
    EXPECT_EQ(ToStdString(help.content[kHMMaximumContentIndex].u.tagKyString), "More");

    OptionBits attributes = 0;
    PxViewGetAttributes(view, &attributes);
    EXPECT_EQ(attributes & (kPxViewAttributeIsFieldEditor | kPxViewAttributeSendCommandToUserFocus),
        OptionBits { kPxViewAttributeIsFieldEditor | kPxViewAttributeSendCommandToUserFocus });
    const auto style = DataOf<ControlFontStyleRec>(view, kControlFontStyleTag);
    EXPECT_EQ(style.foreColor.red, 65535);
    EXPECT_EQ(style.just, -1);
    EXPECT_FALSE(PxViewIsLayoutActive(view));

    const ControlRef plain = Single(Button(R"(<boolean name="layoutSuspended">true</boolean>)"));
    EXPECT_TRUE(PxViewIsLayoutActive(plain)) << "without a layout there is nothing to suspend";
    // Cleared so that bits of the first view can't linger if the call fails to write.
    attributes = 0;
    PxViewGetAttributes(plain, &attributes);
    EXPECT_EQ(attributes & (kPxViewAttributeIsFieldEditor | kPxViewAttributeSendCommandToUserFocus), 0u);
    HMHelpContentRec none {};
    EXPECT_NE(HMGetControlHelpContent(plain, &none), noErr) << "a view without a tag in the file has none";
}

TEST_F(ControlObjectTest, SubviewsAreBuiltInOrderAndEachBuildMakesNewViews)
{
    const FwBrevRef brev =
        OpenWindow(R"(<object class="FwTalvinUserPane"><int name="controlID">1</int><int name="featureBits">2</int>
        <array name="subviews" count="2"><object class="FwTalvinUserPane"><int name="controlID">11</int></object>
          <object class="FwTalvinUserPane"><int name="controlID">12</int></object></array></object>
      <object class="FwTalvinUserPane"><int name="controlID">2</int></object>
      <object class="FwTalvinCheckBox"><int name="controlID">3</int></object>)");
    const WindowRef first = Build(brev);
    const auto idsOf = [](const std::vector<ControlRef>& inViews) {
        std::vector<SInt32> ids;
        for (const ControlRef view : inViews) {
            ControlID id {};
            GetControlID(view, &id);
            ids.push_back(id.id);
        }
        return ids;
    };
    const auto views = Views(first);
    EXPECT_EQ(idsOf(views), (std::vector<SInt32> { 1, 2, 3 }));
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(idsOf(Subviews(views[0])), (std::vector<SInt32> { 11, 12 }));

    // The first window still holds its views, so a different reference proves a new object and not
    // a reused address.
    const auto again = Views(Build(brev));
    ASSERT_EQ(again.size(), 3u);
    EXPECT_NE(again[0], views[0]);
}

TEST_F(ControlObjectTest, EachViewIsMadeBeforeItsSubviewsAndTheNextInTheList)
{
    const MarkedViews marked;
    // The expected order is depth first: 1, then its subview 11 with 111 inside it, then 12, and
    // only then 2 and 3. Only the three outermost count as views of the window.
    const WindowRef window = Build(OpenWindow(
        MarkedWithID(1, MarkedWithID(11, MarkedWithID(111)) + MarkedWithID(12)) + MarkedWithID(2) + MarkedWithID(3)));
    EXPECT_EQ(MarkedViews::IDsInOrderMade(), (std::vector<SInt32> { 1, 11, 111, 12, 2, 3 }));
    EXPECT_EQ(Views(window).size(), 3u);
}

TEST_F(ControlObjectTest, LayoutRulesNameTheViewsOfTheirBuild)
{
    // The right side has a kind and a view, the top side a view but no kind. The top reference
    // must be dropped, since without a kind the rule is not in force.
    const WindowRef window = Build(OpenWindow(R"(<object class="FwTalvinUserPane" id="a"><int name="controlID">1</int>
        </object>
      <object class="FwTalvinUserPane"><int name="controlID">2</int>
        <object name="layoutInfo" class="FwTalvinPxLayoutInfo"><int name="bindingRightKind">2</int>
          <reference name="bindingRightView" idRef="a"/><reference name="bindingTopView" idRef="a"/></object>
      </object>)"));
    const auto views = Views(window);
    ASSERT_EQ(views.size(), 2u);
    PxLayoutInfo info { kPxLayoutInfoVersionZero };
    ASSERT_EQ(PxViewGetLayoutInfo(views[1], &info), noErr);
    EXPECT_EQ(info.binding.right.kind, kPxLayoutBindMax);
    // The idRef has to resolve to the view made in this same build, hence the comparison of
    // references and not of IDs.
    EXPECT_EQ(info.binding.right.toView, views[0]);
    EXPECT_EQ(info.binding.top.kind, kPxLayoutBindNone);
    EXPECT_EQ(info.binding.top.toView, nullptr);
}

TEST_F(ControlObjectTest, ScaleAndPositionRulesReadTheirNumbersAndViewsOnlyWhileInForce)
{
    // The second pane mixes rules in force with rules that are not, each naming a view, and the
    // third has an empty layout. The fractions 0.5, 7.5 and 3.25 are exact in binary, so they can
    // be compared without a tolerance.
    const WindowRef window = Build(OpenWindow(R"(<object class="FwTalvinUserPane" id="a"><int name="controlID">1</int>
        </object>
      <object class="FwTalvinUserPane"><int name="controlID">2</int>
        <object name="layoutInfo" class="FwTalvinPxLayoutInfo"><float name="scaleXRatio">0.5</float>
          <reference name="scaleYView" idRef="a"/><int name="positionXKind">0</int><float name="positionXOffset">7.5</float>
          <reference name="positionXView" idRef="a"/>
          <int name="positionYKind">65537</int><float name="positionYOffset">3.25</float>
          <reference name="positionYView" idRef="a"/></object>
      </object>
      <object class="FwTalvinUserPane"><int name="controlID">3</int>
        <object name="layoutInfo" class="FwTalvinPxLayoutInfo"/></object>)"));
    const auto views = Views(window);
    ASSERT_EQ(views.size(), 3u);
    PxLayoutInfo info { kPxLayoutInfoVersionZero };
    ASSERT_EQ(PxViewGetLayoutInfo(views[1], &info), noErr);
    EXPECT_EQ(info.scale.x.ratio, 0.5f);
    EXPECT_EQ(info.scale.x.toView, nullptr) << "a scale without a view is relative to the parent";
    EXPECT_EQ(info.scale.y.toView, nullptr) << "the view of a scale of ratio 0 is not read";
    EXPECT_EQ(info.position.x.kind, 0);
    EXPECT_EQ(info.position.x.offset, 0.0f) << "the offset of a rule not in force is not read";
    EXPECT_EQ(info.position.x.toView, nullptr);
    // 65537 is 65536 + 1, so 1 is left.
    EXPECT_EQ(info.position.y.kind, 1) << "the kind keeps the low 16 bits";
    EXPECT_EQ(info.position.y.offset, 3.25f);
    EXPECT_EQ(info.position.y.toView, views[0]);

    // An empty layout object still gives the view layout info that can be read, with the kinds and
    // the ratio checked below at zero.
    PxLayoutInfo none { kPxLayoutInfoVersionZero };
    ASSERT_EQ(PxViewGetLayoutInfo(views[2], &none), noErr);
    const PxSideBinding sides[] = { none.binding.top, none.binding.left, none.binding.bottom, none.binding.right };
    for (const PxSideBinding& side : sides)
        EXPECT_EQ(side.kind, 0);
    EXPECT_EQ(none.scale.y.ratio, 0.0f);
    EXPECT_EQ(none.position.y.kind, 0);
}

TEST_F(ControlObjectTest, ObjectsThatHoldThemselvesAreBuiltOnce)
{
    // The pane refers to itself as a binding target, as its own subview and as a subview of its
    // child, and the child is listed again at the top level. The build has to end, with each pane
    // placed once.
    const WindowRef window = Build(OpenWindow(R"(<object class="FwTalvinUserPane" id="loop">
        <int name="controlID">1</int><int name="featureBits">2</int>
        <object name="layoutInfo" class="FwTalvinPxLayoutInfo"><int name="bindingLeftKind">1</int>
          <reference name="bindingLeftView" idRef="loop"/></object>
        <array name="subviews" count="2"><reference idRef="loop"/>
          <object class="FwTalvinUserPane" id="inner"><array name="subviews" count="1"><reference idRef="loop"/>
          </array></object></array></object>
      <reference idRef="inner"/>)"));
    ASSERT_NE(window, nullptr);
    const auto views = Views(window);
    ASSERT_EQ(views.size(), 1u);
    // The one subview is the inner pane; the reference of the outer pane to itself adds nothing.
    EXPECT_EQ(Subviews(views[0]).size(), 1u);
}

TEST_F(ControlObjectTest, UnknownClassesBecomeUserPanesThatHoldTheirSubviews)
{
    // Capturing has to start before the build, which is when the message is written.
    testing::internal::CaptureStderr();
    const ControlRef view = Single(R"(<object class="FwTalvinClock"><int name="featureBits">2</int>
        <array name="subviews" count="1"><object class="FwTalvinUserPane"/></array></object>)");
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Using a UserPane for unregistered class: "), std::string::npos);
    EXPECT_TRUE(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(view), KYSTR("orvel.PxUserPane")));
    // The replacement still reads the feature bits and the subviews written for the unknown class.
    EXPECT_EQ(Subviews(view).size(), 1u);
}

TEST_F(ControlObjectTest, ViewObjectsOfAClassThatIsNoViewFallBackToAUserPane)
{
    // Declared before the build so that the report made during it can be found here.
    const ReportLog log;
    const ControlRef view = Single(R"(<object class="FwTalvinPxView"><string name="classID">orvel.pxobject.menu</string>
        <string name="bounds">0 0 20 30</string></object>)");
    EXPECT_TRUE(log.HasLabel("CantCreateObject"));
    EXPECT_TRUE(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(view), KYSTR("orvel.PxUserPane")));
    // The fallback pane still takes the common settings of the object it replaces.
    EXPECT_EQ(BoundsOf(view), (Rect { 0, 0, 20, 30 }));

    const ControlRef plain = Single(R"(<object class="FwTalvinPxView"><string name="viewFrame">5 6 70 80</string>
        <string name="title">Plain</string></object>)");
    PxRect frame {};
    PxViewGetFrame(plain, &frame);
    // The third number is the width itself, 70, and not a right edge, which would give 70 - 5 =
    // 65.
    EXPECT_EQ(frame.size.width, 70);
    Ref<KyStringRef> title;
    CopyControlTitleAsKyString(plain, title.Out());
    EXPECT_EQ(ToStdString(title), "Plain");
}
