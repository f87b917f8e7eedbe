// The views that a design file names only by a control definition or a class: custom controls and view objects,
// and the user panes that stand in when neither can be made.

#include "DesignFileFixture.h"

#include <cstring>

using CustomObjectTest = DesignFileFixture;

namespace {

/// A view class of the test's own that, unlike the plain view, takes no subviews of itself.
constexpr const char* kPlainClass = "test.custom.plain";

/// Its views are plain views: construction and destruction are all that the class adds.
OSStatus HandlePlainEvent(EventHandlerCallRef, EventRef inEvent, void*)
{
    if (GetEventKind(inEvent) == kEventPxObjectDestruct)
        return noErr;
    // The instance parameter is read as a PxObjectRef and written back to the same parameter as a
    // plain pointer, so the view itself serves as the class's instance data. Nothing is allocated
    // here, which is why the destruct branch above has nothing to free.
    const auto object = GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance);
    return SetParam(inEvent, kEventParamPxObjectInstance, static_cast<void*>(object));
}

// Tests may call this as often as they like: the class is registered on the first call in the
// process, and later calls only check the stored status again.
void RegisterPlainClass()
{
    // Only these two kinds reach HandlePlainEvent, so whatever is not a destruct there is a
    // construct. A kind added here would need a branch of its own in the handler.
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectDestruct } };
    static const OSStatus registered = PxObjectRegisterSubclass(KYSTR("test.custom.plain"), kPxViewClassID, 0,
        NewEventHandlerUPP(HandlePlainEvent), std::size(kEvents), kEvents, nullptr, nullptr);
    EXPECT_EQ(registered, noErr);
}

/// What the last view of the recording class found in the event that initialised it.
struct Initialised {
    SInt32 count = 0;
    OSType code = 0;
    PxRect bounds {};
    /// The Unicode title item of the collection that a custom control's class is handed.
    std::vector<UInt8> unicodeTitle;
};
// The class is registered without user data, so its handler has only this global to write to. A
// test resets it before building its view; otherwise it could read what an earlier view left
// behind.
Initialised gInitialised;

/// A plain view class that records the parameters of its initialisation before the plain view takes it.
OSStatus HandleRecordingEvent(EventHandlerCallRef inNext, EventRef inEvent, void*)
{
    if (GetEventKind(inEvent) == kEventPxObjectInitialize) {
        gInitialised.count = GetParamOrZero<SInt32>(inEvent, 'cnt ');
        // The type 'osst' is spelled out because it is the type that the test's parameters
        // dictionary gives for this name.
        GetEventParameter(inEvent, 'code', 'osst', nullptr, sizeof(OSType), nullptr, &gInitialised.code);
        GetEventParameter(
            inEvent, kEventParamBounds, typePxRect, nullptr, sizeof(PxRect), nullptr, &gInitialised.bounds);
        const auto data = GetParamOrZero<Collection>(inEvent, kEventParamInitCollection);
        // The first call passes no buffer and only learns the item's size; the second fills a
        // vector of that size. Without a collection or a title item the vector keeps its old
        // content, so it is empty only after a reset.
        if (SInt32 size = 0;
            data != nullptr && GetCollectionItem(data, kControlCollectionTagUnicodeTitle, 0, &size, nullptr) == noErr) {
            gInitialised.unicodeTitle.resize(size);
            GetCollectionItem(data, kControlCollectionTagUnicodeTitle, 0, &size, gInitialised.unicodeTitle.data());
        }
        // The event must go on to the plain view's class, which does the real initialisation; its
        // status becomes the handler's result.
        return CallNextEventHandler(inNext, inEvent);
    }
    return HandlePlainEvent(inNext, inEvent, nullptr);
}

void RegisterRecordingClass()
{
    // Unlike the plain class, this one also asks for the initialize event, without which nothing
    // would be recorded.
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectInitialize }, { kEventClassPxObject, kEventPxObjectDestruct } };
    static const OSStatus registered = PxObjectRegisterSubclass(KYSTR("test.custom.recording"), kPxViewClassID, 0,
        NewEventHandlerUPP(HandleRecordingEvent), std::size(kEvents), kEvents, nullptr, nullptr);
    EXPECT_EQ(registered, noErr);
}

// Builds a custom object with fixed bounds, in the order top, left, bottom, right: 100 high and
// 200 wide. The array's count of 9 is an upper limit, not the number of entries, so a test may
// pass no subviews or a few.
std::string Custom(const std::string& inKeys, const std::string& inSubviews = "")
{
    return R"(<object class="FwTalvinCustom"><string name="bounds">10 20 110 220</string>)" + inKeys
        + R"(<array name="subviews" count="9">)" + inSubviews + "</array></object>";
}

// The kind starts zeroed, so a call that writes nothing gives 0 and not stray memory.
ControlKind KindOf(ControlRef inView)
{
    ControlKind kind {};
    GetControlKind(inView, &kind);
    return kind;
}

OptionBits FeaturesOf(ControlRef inView)
{
    UInt32 features = 0;
    GetControlFeatures(inView, &features);
    return features;
}

}

TEST_F(CustomObjectTest, AUserPaneThatStandsInHoldsTheSubviewsOfTheFile)
{
    const std::string subviews = R"(<object class="FwTalvinPxView"><int name="controlID">1</int></object>
        <object class="FwTalvinStaticText"><int name="controlID">2</int><string name="bounds">5 5 20 60</string>
        </object>)";
    // The objects are left open on purpose: the loop appends the same subviews array and the
    // closing tag to each.
    const char* const standIns[] = {
        R"(<object class="FwTalvinPxView"><string name="classID">no.such.class</string>)",
        R"(<object class="FwTalvinCustom"><string name="classID">no.such.class</string>)",
        R"(<object class="FwTalvinCustom"><int name="controlDefType">0</int>)",
        R"(<object class="FwTalvinCustom"><int name="controlDefType">7</int>)",
    };
    for (const char* object : standIns) {
        const std::vector<ControlRef> views = Views(Build(
            OpenWindow(std::string(object) + R"(<array name="subviews" count="2">)" + subviews + "</array></object>")));
        // Stops the test before views[0] is read from an empty vector.
        ASSERT_EQ(views.size(), 1u) << object;
        EXPECT_EQ(KindOf(views[0]).kind, kControlKindUserPane) << object;
        std::vector<SInt32> ids;
        // The ids are gathered in the order of the subviews, so the comparison with 1, 2 checks
        // their order as well as their presence.
        for (const ControlRef subview : Subviews(views[0])) {
            ControlID id {};
            GetControlID(subview, &id);
            ids.push_back(id.id);
        }
        EXPECT_EQ(ids, (std::vector<SInt32> { 1, 2 })) << object;
    }
}

TEST_F(CustomObjectTest, ADefinitionIsChosenByResourceAndVariation)
{
    // With type 0 and resource 0 the variation picks the button: none given is a push button, 1 a
    // check box, 2 a radio button. Leaving out the resource is not the same as giving 0: it ends
    // in a user pane, as types 1 and 2 do here.
    const struct {
        const char* keys;
        OSType kind;
    } cases[] = {
        { R"(<int name="controlDefType">0</int><int name="CDEFResID">0</int>)", kControlKindPushButton },
        { R"(<int name="controlDefType">0</int><int name="CDEFResID">0</int><int name="variation">1</int>)",
            kControlKindCheckBox },
        { R"(<int name="controlDefType">0</int><int name="CDEFResID">0</int><int name="variation">2</int>)",
            kControlKindRadioButton },
        { R"(<int name="controlDefType">0</int>)", kControlKindUserPane },
        { R"(<int name="controlDefType">1</int>)", kControlKindUserPane },
        { R"(<int name="controlDefType">2</int><int name="CDEFResID">0</int>)", kControlKindUserPane },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOf(Single(Custom(c.keys))).kind, c.kind) << c.keys;
}

TEST_F(CustomObjectTest, ADefinitionsViewKeepsTheSettingsAndTheWholeTitle)
{
    // The star has no place in Roman text, so the title would come back changed if it passed
    // through that encoding on the way.
    const ControlRef box = Single(Custom(R"(<int name="controlDefType">0</int><int name="CDEFResID">0</int>
        <int name="variation">1</int><int name="value">1</int><int name="maximum">2</int>
        <string name="title">Stars ★ here</string><boolean name="allowsSubviews">true</boolean>)"));
    EXPECT_EQ(BoundsOf(box), (Rect { 10, 20, 110, 220 }));
    EXPECT_EQ(GetControl32BitValue(box), 1);
    EXPECT_EQ(GetControl32BitMaximum(box), 2);
    Ref<KyStringRef> title;
    CopyControlTitleAsKyString(box, title.Out());
    EXPECT_EQ(ToStdString(title), "Stars ★ here");
    // The file says allowsSubviews, yet a check box made from a definition does not gain the
    // embedding feature by it.
    EXPECT_EQ(FeaturesOf(box) & kControlSupportsEmbedding, 0u);
}

TEST_F(CustomObjectTest, AClassBasedViewTakesSubviewsOnlyWhenTheFileAllowsThem)
{
    RegisterPlainClass();
    // Both rounds give the same subview and differ only in allowsSubviews, so that key alone
    // decides whether the feature is set and the subview is kept.
    for (const bool allows : { false, true }) {
        const ControlRef view = Single(Custom(std::string(R"(<string name="classID">)") + kPlainClass
                + R"(</string><int name="value">3</int><int name="maximum">9</int><string name="title">Stars ★</string>
                <boolean name="allowsSubviews">)"
                + (allows ? "true" : "false") + "</boolean>",
            R"(<object class="FwTalvinPxView"><int name="controlID">4</int></object>)"));
        // Rules out a user pane standing in for the class, which would make the checks below
        // meaningless.
        ASSERT_TRUE(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(view), KYSTR("test.custom.plain")));
        EXPECT_EQ((FeaturesOf(view) & kControlSupportsEmbedding) != 0, allows);
        EXPECT_EQ(Subviews(view).size(), allows ? 1u : 0u);
        EXPECT_EQ(GetControl32BitValue(view), 3);
        EXPECT_EQ(GetControl32BitMaximum(view), 9);
        EXPECT_EQ(BoundsOf(view), (Rect { 10, 20, 110, 220 }));
        Ref<KyStringRef> title;
        CopyControlTitleAsKyString(view, title.Out());
        EXPECT_EQ(ToStdString(title), "Stars ★") << "the title reaches the class whole";
    }
}

TEST_F(CustomObjectTest, AViewObjectsClassIsInitialisedWithItsFrameAndTheFilesParameters)
{
    RegisterRecordingClass();
    gInitialised = {};
    // The three arrays run in parallel: the entry at one index gives a parameter's name, type and
    // value, so 'cnt ' is a long of -4 and 'code' an osst of 'abcd'. The space in "cnt " belongs
    // to the four-character name.
    const ControlRef view =
        Single(R"(<object class="FwTalvinPxView"><string name="classID">test.custom.recording</string>
        <string name="viewFrame">5 6 70 80</string><dictionary name="parameters" count="3">
        <string>names</string><array count="2"><string>cnt </string><string>code</string></array>
        <string>types</string><array count="2"><string>long</string><string>osst</string></array>
        <string>values</string><array count="2"><string>-4</string><string>abcd</string></array></dictionary></object>)");
    ASSERT_TRUE(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(view), KYSTR("test.custom.recording")));
    EXPECT_EQ(gInitialised.count, -4);
    EXPECT_EQ(gInitialised.code, OSType('abcd'));
    // A viewFrame is read as x, y, width, height, unlike the bounds key: "5 6 70 80" has its
    // origin at 5, 6 and is 80 high.
    EXPECT_EQ(gInitialised.bounds.origin.x, 5);
    EXPECT_EQ(gInitialised.bounds.size.height, 80);
}

TEST_F(CustomObjectTest, AClassIsHandedTheTitleAsAnExternalRepresentationWithItsByteOrderMark)
{
    RegisterRecordingClass();
    gInitialised = {};
    const ControlRef view = Single(Custom(R"(<string name="classID">test.custom.recording</string>
        <string name="title">Abé</string>)"));
    ASSERT_TRUE(PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(view), KYSTR("test.custom.recording")));
    const std::vector<UInt8>& bytes = gInitialised.unicodeTitle;
    constexpr UniChar kByteOrderMark = 0xFEFF;
    constexpr size_t kUnits = 3;
    // The é is a single UTF-16 unit, so the title has 3 units and the item (3 + 1) * 2 = 8 bytes.
    // The assertion also ensures that there are bytes to copy the mark from.
    ASSERT_EQ(bytes.size(), (kUnits + 1) * sizeof(UniChar)) << "the mark, then one unit per character";
    UniChar first = 0;
    std::memcpy(&first, bytes.data(), sizeof(first));
    EXPECT_EQ(first, kByteOrderMark) << "in the host's order";
    // Decoding takes the mark as a sign of the byte order and not as a character, so the string
    // compares equal to the bare title.
    const auto title = Adopted(KyStringCreateFromExternalRepresentation(
        nullptr, MakeData(bytes.data(), bytes.size()), kKyStringEncodingUnicode));
    EXPECT_EQ(ToStdString(title), "Abé");
    Ref<KyStringRef> shown;
    // The control's own title is checked too, as the mark must not show up in it.
    CopyControlTitleAsKyString(view, shown.Out());
    EXPECT_EQ(ToStdString(shown), "Abé");
}
