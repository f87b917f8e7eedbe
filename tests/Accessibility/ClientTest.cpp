// A client's view of the application: elements, attributes, actions and notifications.

#include "Accessibility/AccessibilityServer.h"
#include "Accessibility/NotificationRegistry.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A fixture that puts up one visible window with a pane in it and then questions both as an
// accessibility client would, through elements made from their object references. Tests shape the
// answers by installing event handlers on a pane, call the client functions, and compare the
// value, the error or the label of a logged report. Work that the application puts off, such as a
// press or an observer's callback, is seen only after fDesk.Run(), so a test that counts such work
// posts first, runs the desk and then looks. Handlers are handed pointers to locals of the test,
// so they must be gone before those locals are.
class ClientTest : public testing::Test {
protected:
    // The window's top left corner is at 100, 100 and the first pane starts at its origin, so the
    // screen point 110, 110 that the hit tests use lies 10 units inside the pane in both
    // directions.
    ClientTest()
    {
        const Rect bounds { 100, 100, 300, 400 };
        CreateNewWindow(
            kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &bounds, &fWindow);
        ShowWindow(fWindow);
        // Lets the work that showing the window has queued run out, so that a later run in a test
        // delivers what that test caused.
        fDesk.Run();
        fPane = AddPane(nullptr);
    }

    ~ClientTest() override { DisposeWindow(fWindow); }

    // Without a parent the pane stays where its creation in the window puts it. Panes share the
    // same bounds, so siblings and nested panes lie exactly over one another, and a hit test has
    // to choose among them by order and not by place.
    ControlRef AddPane(ControlRef inParent)
    {
        const Rect bounds { 0, 0, 50, 50 };
        ControlRef pane = nullptr;
        CreateUserPaneControl(fWindow, &bounds, kControlSupportsEmbedding, &pane);
        if (inParent != nullptr)
            PxViewAddSubview(inParent, pane);
        // Set outright, because an ignored pane would be passed over in the lists, hit tests and
        // notifications that the tests look at.
        PxObjectSetAccessibilityIgnored(Object(pane), false);
        return pane;
    }

    static PxObjectRef Object(ControlRef inView) { return reinterpret_cast<PxObjectRef>(inView); }
    // Part 0 stands for the view itself, another number for a part within it. The element is new
    // at each call, so two elements for one view are compared with KyEqual and not by pointer.
    static Ref<AXUIElementRef> Element(ControlRef inView, UInt64 inPart = 0)
    {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(inView), inPart));
    }

    // Declared before the window's reference, and destroyed only after the destructor's body has
    // disposed of the window, so the desk is there for the window's whole life.
    Desk fDesk;
    WindowRef fWindow = nullptr;
    // A test may dispose of this pane itself; the destructor therefore touches only the window.
    ControlRef fPane = nullptr;
};

// Builds pane > (first, ignored > (inner, otherInner)) and reads it from three sides: downwards
// the ignored pane is replaced by its two children, upwards it is skipped, and a hit test never
// ends on it.
TEST_F(ClientTest, IgnoredObjectsGiveWayToTheirChildrenAndTheirParent)
{
    const ControlRef first = AddPane(fPane), ignored = AddPane(fPane);
    const ControlRef inner = AddPane(ignored), otherInner = AddPane(ignored);
    PxObjectSetAccessibilityIgnored(Object(ignored), true);

    Ref<KyTypeRef> value;
    ASSERT_EQ(AXUIElementCopyAttributeValue(Element(fPane), KYSTR("AXChildren"), value.Out()), noErr);
    std::vector<PxObjectRef> children;
    // The array gives untyped values, and each is turned back into the object it stands for, so
    // that the comparison below can be by pointer.
    for (const KyTypeRef child : ValuesOfArray(KyCast<KyArrayRef>(value)))
        children.push_back(AXUIElementGetPxObject(static_cast<AXUIElementRef>(child)));
    // Three children are expected, with the ignored pane absent. Only membership is checked, so
    // this test does not fix the order in which they are listed.
    EXPECT_TRUE(std::ranges::is_permutation(children, std::array { Object(first), Object(inner), Object(otherInner) }));

    ASSERT_EQ(AXUIElementCopyAttributeValue(Element(inner), KYSTR("AXParent"), value.Out()), noErr);
    EXPECT_TRUE(KyEqual(value, Element(fPane)));

    // All the panes cover this point. The answer is the last one added inside the ignored pane, so
    // the search goes through the ignored pane and takes the later sibling.
    Ref<AXUIElementRef> hit;
    ASSERT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), 110, 110, hit.Out()), noErr);
    EXPECT_TRUE(KyEqual(hit, Element(otherInner)));
}

// A handler supplies an array of three under a name of its own, and the test asks for ranges of
// it. A range that covers the whole gives back the very array that the handler supplied; a shorter
// one gives a new array.
TEST_F(ClientTest, ARangeOfAllTheValuesIsTheArrayItself)
{
    const auto fixed = MakeMutableArray();
    for (const KyTypeRef value : std::initializer_list<KyTypeRef> { KYSTR("one"), KYSTR("two"), KYSTR("three") })
        KyArrayAppendValue(fixed, value);
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetNamedAttribute };
    // Answers one name only. Declining the others with eventNotHandledErr leaves them to the
    // pane's ordinary handling, which the client calls may also need.
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void* inArray) -> OSStatus {
        KyStringRef name = nullptr;
        GetEventParameter(
            inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, nullptr, sizeof(name), nullptr, &name);
        if (name == nullptr || !KyEqual(name, KYSTR("AXFixed")))
            return eventNotHandledErr;
        // The parameter is set from the address of a reference, so the untyped user data is first
        // put in a variable of the right type.
        const KyTypeRef array = inArray;
        return SetEventParameter(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, sizeof(array), &array);
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(PxObjectGetEventTarget(Object(fPane)), answer, 1, &type, fixed.Get(), &handler);

    // The count is the lesser of what was asked for and what is left after the start: from 1 with
    // at most 5, 3 - 1 = 2 values remain. From 0 with at most 5 the range is cut to 3, which is
    // the whole, so the array itself is still expected.
    const struct {
        SInt32 start, most;
        bool same;
        KyIndex count;
    } cases[] = { { 0, 3, true, 3 }, { 0, 5, true, 3 }, { 0, 2, false, 2 }, { 1, 5, false, 2 } };
    for (const auto& c : cases) {
        Ref<KyArrayRef> values;
        ASSERT_EQ(
            AXUIElementCopyAttributeValues(Element(fPane), KYSTR("AXFixed"), c.start, c.most, values.Out()), noErr);
        // Compares pointers on purpose: KyEqual would also accept a copy with the same contents.
        EXPECT_EQ(values.Get() == static_cast<KyArrayRef>(fixed.Get()), c.same) << c.start << " " << c.most;
        EXPECT_EQ(KyArrayGetCount(values), c.count) << c.start << " " << c.most;
    }
    // The handler holds a bare pointer to the array, so it is removed while the array still lives.
    RemoveEventHandler(handler);
}

// The handler answers in two old forms, a Point and bare characters, and the client must get a
// wrapped DwPoint and a string instead.
TEST_F(ClientTest, ALegacyPointOrPlainTextAnswerReachesTheClientAsAPointOrAString)
{
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetNamedAttribute };
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        KyStringRef name = nullptr;
        GetEventParameter(
            inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, nullptr, sizeof(name), nullptr, &name);
        // A Point holds the vertical coordinate first, so this is 7 down and 9 across, and must
        // arrive as x = 9 and y = 7. Unequal numbers are needed to show a swap.
        static constexpr Point kCorner { 7, 9 };
        // Has no terminating zero. The length travels as the parameter's size, here 4, so a reader
        // that looked for a terminator would run past the end.
        static constexpr char kLabel[] = { 'T', 'i', 'd', 'e' };
        if (name != nullptr && KyEqual(name, KYSTR("AXCorner")))
            return SetEventParameter(
                inEvent, kEventParamAccessibleAttributeValue, typeSkPoint, sizeof(kCorner), &kCorner);
        if (name != nullptr && KyEqual(name, KYSTR("AXLabel")))
            return SetEventParameter(inEvent, kEventParamAccessibleAttributeValue, typeChar, sizeof(kLabel), kLabel);
        return eventNotHandledErr;
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(PxObjectGetEventTarget(Object(fPane)), answer, 1, &type, nullptr, &handler);

    Ref<KyTypeRef> value;
    ASSERT_EQ(AXUIElementCopyAttributeValue(Element(fPane), KYSTR("AXCorner"), value.Out()), noErr);
    // An assertion and not an expectation, because the cast below is only valid once the value is
    // known to be a wrapped one.
    ASSERT_EQ(KyGetTypeID(value), AXValueGetTypeID());
    const auto point = static_cast<AXValueRef>(value.Get());
    EXPECT_EQ(AXValueGetType(point), kAXValueDwPointType);
    DwPoint corner {};
    ASSERT_TRUE(AXValueGetValue(point, kAXValueDwPointType, &corner));
    EXPECT_EQ(corner.x, 9);
    EXPECT_EQ(corner.y, 7);

    ASSERT_EQ(AXUIElementCopyAttributeValue(Element(fPane), KYSTR("AXLabel"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(value)), "Tide");
    RemoveEventHandler(handler);
}

// Gathers the errors a client can get: for a range outside the values, for names in a batch, for
// an unknown action, and for elements that no longer or never stood for an object here.
TEST_F(ClientTest, RangesBatchesAndStaleElementsGiveTheClientsErrors)
{
    for (int i = 0; i < 5; ++i)
        AddPane(fPane);
    Ref<KyArrayRef> values;
    // Five children from index 2 leave 5 - 2 = 3, so asking for more than there are shortens the
    // range and is no error.
    ASSERT_EQ(AXUIElementCopyAttributeValues(Element(fPane), KYSTR("AXChildren"), 2, 10, values.Out()), noErr);
    EXPECT_EQ(KyArrayGetCount(values), 3);
    // The start is held to stricter rules than the length: -1 lies before the first value, and 5
    // equals the count and so lies one past the last index.
    for (const SInt32 start : { -1, 5 })
        EXPECT_EQ(AXUIElementCopyAttributeValues(Element(fPane), KYSTR("AXChildren"), start, 1, values.Out()),
            kAXErrorIllegalArgument);

    // One name the pane has, one it lacks, and one entry that is no string at all, so that the
    // failures differ by index.
    const auto names = MakeMutableArray();
    for (const KyTypeRef name :
        std::initializer_list<KyTypeRef> { KYSTR("AXRole"), KYSTR("AXNothing"), kKyBooleanTrue })
        KyArrayAppendValue(names, name);
    // Without the option to stop, the call succeeds as a whole, and each failure sits in the
    // result at its name's index, as a wrapped error.
    ASSERT_EQ(AXUIElementCopyMultipleAttributeValues(Element(fPane), names, 0, values.Out()), noErr);
    for (const auto& [index, expected] :
        { std::pair { 1, kAXErrorAttributeUnsupported }, { 2, kAXErrorIllegalArgument } }) {
        // Starts as noErr, which no case expects, so a value that cannot be unwrapped as an error
        // fails the comparison below.
        AXError error = noErr;
        AXValueGetValue(static_cast<AXValueRef>(KyArrayGetValueAtIndex(values, index)), kAXValueAXErrorType, &error);
        EXPECT_EQ(error, expected);
    }
    // With the option to stop, the first failure becomes the result of the call. That is the
    // unknown name at index 1, so the illegal entry at index 2 does not decide the error.
    EXPECT_EQ(AXUIElementCopyMultipleAttributeValues(
                  Element(fPane), names, kAXCopyMultipleAttributeOptionStopOnError, values.Out()),
        kAXErrorAttributeUnsupported);
    EXPECT_EQ(AXUIElementPerformAction(Element(fPane), KYSTR("AXNothing")), kAXErrorActionUnsupported);

    // Made before the pane is disposed of, since afterwards there is no object to make it from.
    // The element outlives its object and must then be refused.
    const auto stale = Element(fPane);
    DisposeControl(fPane);
    EXPECT_EQ(AXUIElementCopyAttributeNames(stale, values.Out()), kAXErrorInvalidUIElement);
    // This element was never tied to an object: it carries another tag and one byte of data, and
    // gets the same error as the stale one.
    EXPECT_EQ(AXUIElementCopyAttributeNames(Adopted(_AXUIElementCreateWithPtr("x", 1, 'othr')), values.Out()),
        kAXErrorInvalidUIElement);
}

// Adds one shown and one unshown window to the fixture's, then reads the application's lists,
// whose order matters here.
TEST_F(ClientTest, ApplicationListsTheMenuBarAndThenItsWindowsFromTheFront)
{
    const Rect bounds { 150, 150, 250, 350 };
    // The second of these is never shown, and its absence from the lists below is part of what is
    // tested.
    WindowRef front = nullptr, hidden = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &front);
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &hidden);
    ShowWindow(front);
    SelectWindow(front);
    fDesk.Run();
    const auto element = [](WindowRef inWindow) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inWindow), 0));
    };
    const auto application = Adopted(AXUIElementCreateApplication());
    const auto read = [&](KyStringRef inName) {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(application, inName, value.Out()), noErr);
        return value;
    };
    // Order and length both count. Elements are compared with KyEqual because reading the
    // attribute gives other references than the ones made here. The expected list holds bare
    // references, and the temporaries behind them last until the end of the statement that calls
    // this.
    const auto same = [](KyTypeRef inValue, std::initializer_list<KyTypeRef> inExpected) {
        const auto values = ValuesOfArray(KyCast<KyArrayRef>(inValue));
        return std::ranges::equal(values, inExpected, [](KyTypeRef a, KyTypeRef b) { return KyEqual(a, b); });
    };

    const auto menuBar = read(KYSTR("AXMenuBar"));
    ASSERT_NE(menuBar.Get(), nullptr);
    EXPECT_TRUE(same(read(KYSTR("AXChildren")), { menuBar, element(front), element(fWindow) }));
    EXPECT_TRUE(same(read(KYSTR("AXWindows")), { element(front), element(fWindow) }));
    EXPECT_TRUE(KyEqual(read(KYSTR("AXFocusedWindow")), element(front)));
    EXPECT_TRUE(KyEqual(read(KYSTR("AXFrontmost")), kKyBooleanTrue));

    // The request is accepted but changes nothing: the attribute still reads true straight
    // afterwards.
    EXPECT_EQ(AXUIElementSetAttributeValue(application, KYSTR("AXFrontmost"), kKyBooleanFalse), noErr);
    EXPECT_TRUE(KyEqual(read(KYSTR("AXFrontmost")), kKyBooleanTrue));
    // Only the acceptance of this attribute is checked, and not any effect.
    EXPECT_EQ(AXUIElementSetAttributeValue(application, KYSTR("AXEnhancedUserInterface"), kKyBooleanTrue), noErr);
    DisposeWindow(front);
    DisposeWindow(hidden);
}

// Hides the application through its attribute and shows it again. While hidden, the window is not
// visible, yet both lists must keep it, so visibility alone cannot be what decides membership.
TEST_F(ClientTest, HidingTheApplicationKeepsItsWindowsAmongItsChildren)
{
    const auto application = Adopted(AXUIElementCreateApplication());
    const auto window = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fWindow), 0));
    const auto read = [&](KyStringRef inName) {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(application, inName, value.Out()), noErr);
        return value;
    };
    const auto lists = [&](KyStringRef inName) {
        // Kept in a variable because the values taken from it are bare references that are still
        // used in the next statement.
        const auto array = read(inName);
        const auto values = ValuesOfArray(KyCast<KyArrayRef>(array.Get()));
        return std::ranges::any_of(values, [&](KyTypeRef inValue) { return KyEqual(inValue, window); });
    };
    Boolean settable = false;
    ASSERT_EQ(AXUIElementIsAttributeSettable(application, KYSTR("AXHidden"), &settable), noErr);
    EXPECT_TRUE(settable);

    ASSERT_EQ(AXUIElementSetAttributeValue(application, KYSTR("AXHidden"), kKyBooleanTrue), noErr);
    // The window's visibility is looked at only after the desk has run, both here and after the
    // application is shown again.
    fDesk.Run();
    EXPECT_FALSE(IsWindowVisible(fWindow));
    EXPECT_TRUE(KyEqual(read(KYSTR("AXHidden")), kKyBooleanTrue));
    EXPECT_TRUE(lists(KYSTR("AXChildren"))) << "hidden only because the application is";
    EXPECT_TRUE(lists(KYSTR("AXWindows")));

    ASSERT_EQ(AXUIElementSetAttributeValue(application, KYSTR("AXHidden"), kKyBooleanFalse), noErr);
    fDesk.Run();
    EXPECT_TRUE(IsWindowVisible(fWindow));
    EXPECT_TRUE(KyEqual(read(KYSTR("AXHidden")), kKyBooleanFalse));
}

// Puts a button in a sheet, presses it as a client would, and counts the hits before and after the
// desk runs; then asks the button for its window.
TEST_F(ClientTest, PressActsLaterAndAViewInASheetBelongsToTheParentWindow)
{
    const Rect sheetBounds { 0, 0, 100, 200 }, buttonBounds { 20, 20, 40, 100 };
    WindowRef sheet = nullptr;
    CreateNewWindow(kSheetWindowClass, kWindowCompositingAttribute, &sheetBounds, &sheet);
    ShowSheetWindow(sheet, fWindow);
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(sheet, &buttonBounds, KYSTR("Go"), &button), noErr);
    int hits = 0;
    const EventTypeSpec type { kEventClassControl, kEventControlHit };
    // Counts and then declines the event, so the button's ordinary handling of the hit goes on.
    const auto count = [](EventHandlerCallRef, EventRef, void* ioHits) -> OSStatus {
        ++*static_cast<int*>(ioHits);
        return eventNotHandledErr;
    };
    // The handler's reference is not kept; the handler writes to a local of this test, and the
    // sheet with its button is disposed of before that local ends.
    InstallEventHandler(GetControlEventTarget(button), count, 1, &type, &hits, nullptr);

    EXPECT_EQ(AXUIElementPerformAction(Element(button), KYSTR("AXPress")), noErr);
    // The action has already reported success, but the hit has not happened: success means that
    // the press was accepted, not that it was carried out.
    EXPECT_EQ(hits, 0);
    fDesk.Run();
    EXPECT_EQ(hits, 1);

    Ref<KyTypeRef> window;
    // The answer is the window the sheet is attached to and not the sheet, although the button was
    // created in the sheet.
    ASSERT_EQ(AXUIElementCopyAttributeValue(Element(button), KYSTR("AXWindow"), window.Out()), noErr);
    EXPECT_TRUE(KyEqual(
        window, Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fWindow), 0))));
    DisposeWindow(sheet);
}

// Performs an action whose name holds a character that conversion to bytes would lose, and lets
// the handler note both whether the name is equal and whether it is another object.
TEST_F(ClientTest, AnActionHandlerIsGivenACopyOfTheNameWithEveryCharacter)
{
    // A lone surrogate has no form in any byte encoding: only a copy of the characters keeps it.
    static constexpr UniChar kName[] = { 'A', 'X', 0xD800, 'Z' };
    const auto name = Adopted(KyStringCreateWithCharacters(nullptr, kName, std::size(kName)));
    // Both flags start false, so a handler that is never called fails the test as well. The name
    // is a bare reference; the variable it comes from outlives the handler.
    struct Heard {
        KyStringRef asked;
        bool same = false;
        bool copied = false;
    } heard { name };
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessiblePerformNamedAction };
    const auto perform = [](EventHandlerCallRef, EventRef inEvent, void* ioHeard) -> OSStatus {
        auto& heard = *static_cast<Heard*>(ioHeard);
        KyStringRef given = nullptr;
        GetEventParameter(
            inEvent, kEventParamAccessibleActionName, typeKyStringRef, nullptr, sizeof(given), nullptr, &given);
        heard.same = given != nullptr && KyEqual(given, heard.asked);
        // Differs by pointer while the line above demands equal contents; together they mean a
        // full copy.
        heard.copied = given != heard.asked;
        return noErr;
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(PxObjectGetEventTarget(Object(fPane)), perform, 1, &type, &heard, &handler);
    // The flags are read right after this call with no run of the desk, so the handler must have
    // been called before it returned.
    EXPECT_EQ(AXUIElementPerformAction(Element(fPane), name), noErr);
    EXPECT_TRUE(heard.same);
    EXPECT_TRUE(heard.copied);
    RemoveEventHandler(handler);
}

// Makes a child refuse three kinds of request and checks which label each client call leaves in
// the log. The calls' own results are not looked at, since the label is what tells the failures
// apart.
TEST_F(ClientTest, AnObjectThatFailsARequestIsReportedByTheRequestsOwnLabel)
{
    const ControlRef child = AddPane(fPane);
    const EventTypeSpec types[] = { { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
        { kEventClassAccessibility, kEventAccessibleGetChildAtPoint } };
    // An actual error and not eventNotHandledErr, which would only pass the request on to other
    // handling.
    const auto refuse = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return paramErr; };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(PxObjectGetEventTarget(Object(child)), refuse, std::size(types), types, nullptr, &handler);
    // The parent answers that the child is under the point, and the child then fails.
    const EventTypeSpec childTypes[] = { { kEventClassAccessibility, kEventAccessibleGetChildAtPoint } };
    // Names the child as the next object at any point. The search thus succeeds at the parent and
    // goes on to the child, where the refusing handler waits.
    const auto pointToChild = [](EventHandlerCallRef, EventRef inEvent, void* inChild) -> OSStatus {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inChild), 0));
        const KyTypeRef value = element.Get();
        return SetEventParameter(inEvent, kEventParamAccessibleChild, typeKyTypeRef, sizeof(value), &value);
    };
    EventHandlerRef parentHandler = nullptr;
    InstallEventHandler(
        PxObjectGetEventTarget(Object(fPane)), pointToChild, std::size(childTypes), childTypes, child, &parentHandler);

    // The last two differ only in where the search starts. From the pane, the child is reached as
    // a step and fails as a child; from the child itself, the same refusal is that of the root.
    const struct {
        const char* request;
        std::function<void()> ask;
        const char* label;
    } cases[] = {
        { "settable",
            [&] {
                Boolean settable = false;
                AXUIElementIsAttributeSettable(Element(child), KYSTR("AXValue"), &settable);
            },
            "CantSendEvent" },
        { "range",
            [&] {
                Ref<KyArrayRef> values;
                AXUIElementCopyAttributeValues(Element(child), KYSTR("AXChildren"), 0, 1, values.Out());
            },
            "CantGetNamedAttributeData" },
        { "hit test",
            [&] {
                Ref<AXUIElementRef> hit;
                AXUIElementCopyElementAtPosition(Element(fPane), 110, 110, hit.Out());
            },
            "CantHitTestChild" },
        { "hit test at a root that fails",
            [&] {
                Ref<AXUIElementRef> hit;
                AXUIElementCopyElementAtPosition(Element(child), 110, 110, hit.Out());
            },
            "CantHitTestRoot" },
    };
    for (const auto& c : cases) {
        // A new log for each case, so a label left by an earlier request cannot satisfy a later
        // one.
        const ReportLog log;
        c.ask();
        EXPECT_TRUE(log.HasLabel(c.label)) << c.request;
    }
    RemoveEventHandler(parentHandler);
    RemoveEventHandler(handler);
}

// A child answer that cannot be read as an object fails the hit test: it is not an answer that there is no child.
TEST_F(ClientTest, AChildAnswerThatIsNoObjectFailsTheHitTest)
{
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetChildAtPoint };
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        // A point in place of an element. Setting the parameter is no failure of the handler, so
        // the error has to come from reading the answer as an object.
        static constexpr PxPoint kNoObject { 1, 2 };
        return SetEventParameter(inEvent, kEventParamAccessibleChild, typePxPoint, sizeof(kNoObject), &kNoObject);
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(PxObjectGetEventTarget(Object(fPane)), answer, 1, &type, nullptr, &handler);
    Ref<AXUIElementRef> hit;
    const ReportLog log;
    EXPECT_NE(AXUIElementCopyElementAtPosition(Element(fPane), 110, 110, hit.Out()), noErr);
    // The failure must leave the result empty, and not give the pane as though it had no child
    // there.
    EXPECT_EQ(hit, nullptr);
    // The label is the root's because the pane, where the search started, gave the unreadable
    // answer itself.
    EXPECT_TRUE(log.HasLabel("CantHitTestRoot"));
    RemoveEventHandler(handler);
}

// Watches the parent window only, then attaches a sheet and a drawer to it. Each brings a general
// and a specific notification, and the element handed over is the new window and not the one being
// watched.
TEST_F(ClientTest, ObserversOfAWindowHearOfItsNewSheetOrDrawerAndAreGivenIt)
{
    using Heard = std::vector<std::pair<std::string, Ref<AXUIElementRef>>>;
    // The element is only lent for the length of the callback, so the list retains it for the
    // comparisons made later.
    const auto note = [](AXUIElementRef inElement, KyStringRef inNotification, void* ioHeard) {
        static_cast<Heard*>(ioHeard)->emplace_back(ToStdString(inNotification), Retained(inElement));
    };
    const auto windowElement = [](WindowRef inWindow) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inWindow), 0));
    };
    const Rect bounds { 0, 0, 100, 200 };
    // Both are created before the observer registers, so what it hears comes from attaching and
    // opening them.
    WindowRef sheet = nullptr, drawer = nullptr;
    CreateNewWindow(kSheetWindowClass, kWindowCompositingAttribute, &bounds, &sheet);
    CreateNewWindow(
        kDrawerWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &bounds, &drawer);

    Heard heard;
    const auto observer = Adopted(AXObserverCreate(note, &heard));
    for (const KyStringRef name : { KYSTR("AXCreated"), KYSTR("AXSheetCreated"), KYSTR("AXDrawerCreated") })
        ASSERT_EQ(AXObserverAddNotification(observer, windowElement(fWindow), name), noErr);
    ShowSheetWindow(sheet, fWindow);
    ASSERT_EQ(SetDrawerParent(drawer, fWindow), noErr);
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), noErr);
    fDesk.Run();

    // The order is part of the expectation: for each window the general name comes before the
    // specific one, and the sheet, shown first, comes before the drawer.
    const std::pair<const char*, WindowRef> expected[] = { { "AXCreated", sheet }, { "AXSheetCreated", sheet },
        { "AXCreated", drawer }, { "AXDrawerCreated", drawer } };
    // Must stop the test on a mismatch, because the loop runs over what was heard and uses the
    // same index in the expected list.
    ASSERT_EQ(heard.size(), std::size(expected));
    for (size_t index = 0; index < heard.size(); ++index) {
        EXPECT_EQ(heard[index].first, expected[index].first);
        EXPECT_TRUE(KyEqual(heard[index].second, windowElement(expected[index].second))) << expected[index].first;
    }
    DisposeWindow(drawer);
    DisposeWindow(sheet);
}

// One observer watches part 3 of the pane, the other the application. The same pair of
// notifications is posted again and again while first an observer and then the pane is taken out
// of play.
TEST_F(ClientTest, ObserversHearLaterOfTheirOwnElementOrOfAllThroughTheApplication)
{
    const KyStringRef name = KYSTR("AXTested");
    const auto count = [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    int ofPart = 0, ofAll = 0;
    const auto part = Adopted(AXObserverCreate(count, &ofPart)), all = Adopted(AXObserverCreate(count, &ofAll));
    ASSERT_EQ(AXObserverAddNotification(part, Element(fPane, 3), name), noErr);
    // Registering the same observer, element and name twice is refused. The element here is a new
    // reference, so it is recognised by what it stands for.
    EXPECT_EQ(AXObserverAddNotification(part, Element(fPane, 3), name), kAXErrorNotificationAlreadyRegistered);
    // The pane itself is another element than its part 3, so there is no such registration to
    // remove.
    EXPECT_EQ(AXObserverRemoveNotification(part, Element(fPane), name), kAXErrorNotificationNotRegistered);
    ASSERT_EQ(AXObserverAddNotification(all, Adopted(AXUIElementCreateApplication()), name), noErr);

    // Posts once for the pane and once for its part 3. The counts are noted after posting but
    // before the desk runs, so a callback made during the posting would be missing from the
    // difference: the result shows that delivery comes later.
    const auto post = [&] {
        AXNotificationPxObjectNotify(name, Object(fPane), 0);
        AXNotificationPxObjectNotify(name, Object(fPane), 3);
        const std::pair before(ofPart, ofAll);
        fDesk.Run();
        return std::pair(ofPart - before.first, ofAll - before.second);
    };
    // The first observer hears only of its part, 1 of 2; the one on the application hears both.
    EXPECT_EQ(post(), std::pair(1, 2));
    // An invalidated observer hears nothing more, while the other still gets its 1.
    AXObserverInvalidate(all);
    EXPECT_EQ(post(), std::pair(1, 0));
    // Ignoring the pane silences its part too, although the registration on the part was never
    // removed.
    PxObjectSetAccessibilityIgnored(Object(fPane), true);
    EXPECT_EQ(post(), std::pair(0, 0));

    // Made while the pane still exists, to have an element to name once it is gone. Removal then
    // finds no registration, as it was dropped with the pane, and a new one is refused because the
    // element is invalid.
    const auto stale = Element(fPane, 3);
    DisposeControl(fPane);
    EXPECT_EQ(AXObserverRemoveNotification(part, stale, name), kAXErrorNotificationNotRegistered) << "it went too";
    EXPECT_EQ(AXObserverAddNotification(part, stale, name), kAXErrorInvalidUIElement);
}

}

// A client asks which server window shows an element: a window's own, the menu bar's for the root menu, and none for
// anything else.
TEST_F(ClientTest, AnElementsWindowIsTheServerWindowOfAWindowOrOfTheMenuBar)
{
    const AXUIElementServerCallbacks* server = GetTalvinAccessibilityCallbacks();
    // Calls the server's callback directly with the element's own data but with a tag that the
    // caller chooses, so that a wrong tag can be tried on an element that is otherwise good. The
    // window's number comes back through a pointer and is turned into an integer for comparison.
    const auto windowOf = [&](AXUIElementRef inElement, OSType inTag) {
        KyDataRef data = nullptr;
        OSType tag = 0;
        _AXUIElementGetData(inElement, &data, &tag);
        void* window = nullptr;
        const AXError error = server->getWindow(data, inTag, &window, nullptr);
        return std::pair(error, reinterpret_cast<uintptr_t>(window));
    };
    const auto window = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fWindow), 0));
    const MenuRef rootMenu = AcquireRootMenu();
    const auto menuBar =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(rootMenu), 0));
    // A number of 0 would equal the initial null of the lookup, and the comparison for the menu
    // bar would then show nothing.
    ASSERT_NE(_PxMenuGetDwWindowID(rootMenu), 0u);
    EXPECT_EQ(windowOf(window, 'talv'), std::pair(AXError(noErr), uintptr_t(GetNativeWindowFromWindowRef(fWindow))));
    EXPECT_EQ(windowOf(menuBar, 'talv'), std::pair(AXError(noErr), uintptr_t(_PxMenuGetDwWindowID(rootMenu))));
    // Balances the acquisition above, once the menu's number is no longer needed.
    ReleaseMenu(rootMenu);

    // The same window object with part 3: only the element for the whole window has a server
    // window, so this one is refused.
    const auto part = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fWindow), 3));
    const auto view = Element(fPane);
    // The third case reuses the element that succeeded above and changes only the tag, so the tag
    // alone must cause the refusal.
    for (const auto& [what, element, tag] : { std::tuple { "a part of the window", part.Get(), OSType('talv') },
             std::tuple { "a view", view.Get(), OSType('talv') },
             std::tuple { "another library's element", window.Get(), OSType('frgn') } })
        EXPECT_EQ(windowOf(element, tag).first, kAXErrorIllegalArgument) << what;
}

// The switch is read once a process, at the first notification, so the test has a process of its own whose
// surroundings have it from the start.
TEST_F(ClientTest, TheDebugSwitchPrintsEachNotificationAndEachClientThatItReaches)
{
    constexpr const char* kSwitch = "PlexkitShowAccessibilityNotifications";
    setenv(kSwitch, "1", true);
    // True in the process that started the fresh one: there the test is over, and the switch is
    // taken out again so that later tests do not print. The fresh process goes on below with the
    // switch set from its start.
    if (RanInFreshProcess()) {
        unsetenv(kSwitch);
        return;
    }
    const ControlRef other = AddPane(nullptr);
    // The callback does nothing, because only the printed line that names this client matters.
    const auto observer = Adopted(AXObserverCreate([](AXUIElementRef, KyStringRef, void*) {}, nullptr));
    ASSERT_EQ(AXObserverAddNotification(observer, Element(fPane), KYSTR("AXMoved")), noErr);
    // Gives capital digits, filled up with zeros to at least 8: an address of 1A2B becomes
    // 0x00001A2B, and a longer one keeps its full length.
    const auto hex = [](const void* inObject) {
        char text[32];
        std::snprintf(text, sizeof(text), "0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(inObject));
        return std::string(text);
    };
    // The text already ends in 0x, so the prefix that hex() puts in front is cut off before the
    // digits are added.
    const std::string reached = "AXRegistry: Notifying client 0x" + hex(observer.Get()).substr(2) + " of AXMoved\n";
    const std::string zeros = "0x0000000000000000";

    // Capturing starts only now, so the output of the setup stays out. The desk is not run before
    // the text is read: the lines must be printed while the notification is posted.
    testing::internal::CaptureStderr();
    AXNotificationPxObjectNotify(KYSTR("AXMoved"), Object(fPane), 0);
    // The client's line comes first and the notification's own line after it. The pane's part is
    // printed as two numbers of 16 digits, both zero for part 0.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        reached + "AXNotificationPxObjectNotify PxObject: " + hex(fPane) + ", ID: " + zeros + " " + zeros
            + ", Str: AXMoved\n");

    testing::internal::CaptureStderr();
    // The observer on the source pane is reached although the target is another pane. The longer
    // form prints both objects, and the target's part as 16 digits ending in 2.
    AXNotificationPxObjectNotifyForObject(KYSTR("AXMoved"), Object(fPane), 0, Object(other), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        reached + "AXNotificationPxObjectNotify: SourceObj: " + hex(fPane) + ", ID: " + zeros + " " + zeros
            + ", TargetObj: " + hex(other) + ", ID: 0x0000000000000002, AID: " + zeros + ", Str: AXMoved\n");
}

// The focus that ends on an object that accessibility ignores is its nearest ancestor that it does not; a root that is
// itself ignored and holds the focus has none to show.
TEST_F(ClientTest, AFocusOnAnIgnoredObjectIsItsNearestShownAncestorAndAnIgnoredRootsIsNone)
{
    const ControlRef ignored = AddPane(fPane);
    PxObjectSetAccessibilityIgnored(Object(ignored), true);
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetFocusedChild };
    // Makes the pane claim that the focus is in the ignored child, which is passed as the
    // handler's user data.
    const auto focusOn = [](EventHandlerCallRef, EventRef inEvent, void* inChild) -> OSStatus {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inChild), 0));
        const KyTypeRef value = element.Get();
        return SetEventParameter(inEvent, kEventParamAccessibleChild, typeKyTypeRef, sizeof(value), &value);
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(PxObjectGetEventTarget(Object(fPane)), focusOn, 1, &type, ignored, &handler);

    Ref<AXUIElementRef> focus;
    // The search goes from the pane to the ignored child and must come back up to the pane, the
    // nearest ancestor that is shown.
    ASSERT_EQ(PlexkitCopyUIElementAtFocus(Element(fPane), focus.Out()), noErr);
    EXPECT_TRUE(KyEqual(focus, Element(fPane)));
    // Starts at the ignored pane itself, with no shown object between it and the root. The call
    // still succeeds: having no focus to show is an empty result and not an error.
    ASSERT_EQ(PlexkitCopyUIElementAtFocus(Element(ignored), focus.Out()), noErr);
    EXPECT_EQ(focus, nullptr);
    RemoveEventHandler(handler);
}

// Calls five server callbacks with no data and a foreign tag. They return the same error, so only
// the label in the log tells whether making the element or initialising its object failed.
TEST_F(ClientTest, ACallbackNamesWhetherItCouldNotMakeTheElementOrInitialiseItsObject)
{
    constexpr OSType kForeignTag = 'frgn';
    const AXUIElementServerCallbacks* server = GetTalvinAccessibilityCallbacks();
    Ref<KyArrayRef> array;
    Ref<KyTypeRef> value;
    SInt32 count = 0;
    const void* role[] = { KYSTR("AXRole") };
    // A proper list of names, so that the batch call has nothing but its data and tag to fail on.
    const auto attributes = Adopted(KyArrayCreate(nullptr, role, 1, &kKyTypeArrayCallBacks));
    const struct {
        const char* callback;
        std::function<AXError()> call;
        const char* label;
    } cases[] = {
        { "copyAttributeNames", [&] { return server->copyAttributeNames(nullptr, kForeignTag, array.Out(), nullptr); },
            "CantCreateElement" },
        { "copyAttributeValue",
            [&] { return server->copyAttributeValue(nullptr, kForeignTag, KYSTR("AXRole"), value.Out(), nullptr); },
            "CantCreateElement" },
        { "getAttributeValueCount",
            [&] { return server->getAttributeValueCount(nullptr, kForeignTag, KYSTR("AXChildren"), &count, nullptr); },
            "CantInitializeAccessible" },
        { "copyParameterizedAttributeNames",
            [&] { return server->copyParameterizedAttributeNames(nullptr, kForeignTag, array.Out(), nullptr); },
            "CantInitializeAccessible" },
        { "copyMultipleAttributeValues",
            [&] {
                return server->copyMultipleAttributeValues(nullptr, kForeignTag, attributes, 0, array.Out(), nullptr);
            },
            "CantInitializeAccessible" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        EXPECT_EQ(c.call(), kAXErrorInvalidUIElement) << c.callback;
        EXPECT_TRUE(log.HasLabel(c.label)) << c.callback;
    }
}

// The root of a focus search is read for its tag first: what cannot be read answers the read's own error, a tag of
// another library the invalid element, and the application's tag stands for the application as no root does.
TEST_F(ClientTest, AFocusRootAnswersTheErrorOfReadingItAndOfItsTag)
{
    // A real element that can be read, but whose tag belongs to another library, so it fails one
    // step later than a root that cannot be read.
    const auto foreign = Adopted(_AXUIElementCreateWithPtr(nullptr, 0, 'frgn'));
    // The first root is a string passed off as an element, so its data and tag cannot be got at
    // all; the second gives up its tag and is refused for it. Error and label both differ between
    // the two.
    const struct {
        const char* root;
        AXUIElementRef element;
        OSStatus status;
        const char* label;
    } cases[] = {
        { "no element", static_cast<AXUIElementRef>(static_cast<const void*>(KYSTR("AXRole"))), kAXErrorIllegalArgument,
            "CantGetData" },
        { "foreign tag", foreign, kAXErrorInvalidUIElement, "CantInitializeRoot" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        Ref<AXUIElementRef> focus;
        EXPECT_EQ(PlexkitCopyUIElementAtFocus(c.element, focus.Out()), c.status) << c.root;
        // A failed search leaves the result empty, as the caller would otherwise hold a focus
        // beside an error.
        EXPECT_EQ(focus, nullptr) << c.root;
        EXPECT_TRUE(log.HasLabel(c.label)) << c.root;
    }

    Ref<AXUIElementRef> ofApplication, ofNone;
    ASSERT_EQ(PlexkitCopyUIElementAtFocus(Adopted(AXUIElementCreateApplication()), ofApplication.Out()), noErr);
    ASSERT_EQ(PlexkitCopyUIElementAtFocus(nullptr, ofNone.Out()), noErr);
    // The pointer comparison covers the case in which neither search finds a focus; two separate
    // elements for the same focus need KyEqual.
    EXPECT_TRUE(ofApplication == ofNone || KyEqual(ofApplication, ofNone));
}
