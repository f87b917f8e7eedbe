// The accessibility bridge while memory runs out: a list that a client asks for reaches it whole, or the request
// fails; it never arrives short of a value.

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ShownWindowTest.h"

#include <Platform/AXValue.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

/// More than any of these requests asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr Rect kPaneBounds { 0, 0, 50, 50 };
constexpr MenuID kMenuID = 600;

PxObjectRef Object(ControlRef inView)
{
    return reinterpret_cast<PxObjectRef>(inView);
}

ControlRef AddPane(WindowRef inWindow, ControlRef inParent)
{
    ControlRef pane = nullptr;
    EXPECT_EQ(CreateUserPaneControl(inWindow, &kPaneBounds, kControlSupportsEmbedding, &pane), noErr);
    if (inParent != nullptr)
        PxViewAddSubview(inParent, pane);
    PxObjectSetAccessibilityIgnored(Object(pane), false);
    return pane;
}

/// Help in the system's encoding, outside ASCII, whose text is converted at each request: memory can run short for it.
void GiveHelp(ControlRef inView)
{
    HMHelpContentRec help {};
    help.content[kHMMinimumContentIndex].contentType = kHMPascalStrContent;
    memcpy(help.content[kHMMinimumContentIndex].u.tagString, "\x0FHilfe f\x9Fr alles", 16);
    EXPECT_EQ(HMSetControlHelpContent(inView, &help), noErr);
}

/// The number of values of an array, or -1 for anything else.
KyIndex CountOf(KyTypeRef inValue)
{
    const auto array = KyCast<KyArrayRef>(inValue);
    return array != nullptr ? KyArrayGetCount(array) : -1;
}

using AccessibilityMemoryTest = ShownWindowTest;

}

// A pane's children are two panes and, in place of an ignored pane between them, that pane's own two children.
TEST_F(AccessibilityMemoryTest, AListThatMemoryRunsOutForFailsAndNeverArrivesShortOfAValue)
{
    const ControlRef parent = AddPane(fWindow, nullptr);
    AddPane(fWindow, parent);
    const ControlRef ignored = AddPane(fWindow, parent);
    AddPane(fWindow, ignored);
    AddPane(fWindow, ignored);
    AddPane(fWindow, parent);
    PxObjectSetAccessibilityIgnored(Object(ignored), true);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(parent), 0));
    const auto names = MakeMutableArray();
    KyArrayAppendValue(names, KYSTR("AXChildren"));
    KyArrayAppendValue(names, KYSTR("AXRole"));
    // A window adds names of its own to those of every object.
    const auto window = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fWindow), 0));
    KyArrayRef allWindowNames = nullptr;
    ASSERT_EQ(AXUIElementCopyAttributeNames(window, &allWindowNames), noErr);
    const KyIndex windowNames = CountOf(Adopted(allWindowNames));
    // A menu's children are its items and then the view that was placed under it.
    constexpr KyIndex kMenuChildren = 3;
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    const auto ownMenu = Adopted(menu);
    for (const KyStringRef item : { KYSTR("Cut"), KYSTR("Copy") })
        ASSERT_EQ(AppendMenuItemTextWithKyString(menu, item, 0, 0, nullptr), noErr);
    const auto menuElement =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(menu), 0));
    ASSERT_EQ(
        PxObjectOverrideAccessibilityContainment(Object(AddPane(fWindow, nullptr)), menuElement, nullptr, nullptr),
        noErr);
    // The menu's view is made at the first request, before memory runs short.
    Ref<KyTypeRef> menuChildren;
    ASSERT_EQ(AXUIElementCopyAttributeValue(menuElement, KYSTR("AXChildren"), menuChildren.Out()), noErr);
    ASSERT_EQ(CountOf(menuChildren), kMenuChildren);

    constexpr KyIndex kChildren = 4;
    const struct {
        const char* what;
        std::function<AXError(KyTypeRef*)> ask;
        std::function<bool(KyTypeRef)> whole;
    } requests[] = {
        { "AXUIElementCopyAttributeValue",
            [&](KyTypeRef* outValue) { return AXUIElementCopyAttributeValue(element, KYSTR("AXChildren"), outValue); },
            [](KyTypeRef inValue) { return CountOf(inValue) == kChildren; } },
        { "AXUIElementCopyAttributeValues",
            [&](KyTypeRef* outValue) {
                return AXUIElementCopyAttributeValues(
                    element, KYSTR("AXChildren"), 1, 2, reinterpret_cast<KyArrayRef*>(outValue));
            },
            [](KyTypeRef inValue) { return CountOf(inValue) == 2; } },
        { "AXUIElementCopyAttributeNames",
            [&](KyTypeRef* outValue) {
                return AXUIElementCopyAttributeNames(window, reinterpret_cast<KyArrayRef*>(outValue));
            },
            [&](KyTypeRef inValue) { return CountOf(inValue) == windowNames; } },
        { "AXUIElementCopyAttributeValue of a menu's children",
            [&](KyTypeRef* outValue) {
                return AXUIElementCopyAttributeValue(menuElement, KYSTR("AXChildren"), outValue);
            },
            [](KyTypeRef inValue) { return CountOf(inValue) == kMenuChildren; } },
        // A value that cannot be had is an error in its place, never a short list.
        { "AXUIElementCopyMultipleAttributeValues",
            [&](KyTypeRef* outValue) {
                return AXUIElementCopyMultipleAttributeValues(
                    element, names, 0, reinterpret_cast<KyArrayRef*>(outValue));
            },
            [](KyTypeRef inValue) {
                if (CountOf(inValue) != 2)
                    return false;
                const KyTypeRef children = KyArrayGetValueAtIndex(static_cast<KyArrayRef>(inValue), 0);
                return CountOf(children) == kChildren || KyGetTypeID(children) == AXValueGetTypeID();
            } },
    };
    for (const auto& request : requests) {
        SweepFailingAllocations(request.what, kMostAllowed, [&](FailingRun& ioRun) {
            KyTypeRef value = nullptr;
            const AXError error = ioRun.During([&] { return request.ask(&value); });
            const auto held = Adopted(value);
            if (error == noErr) {
                EXPECT_TRUE(request.whole(value))
                    << request.what << " answers a short list with " << ioRun.Allowed() << " allocations allowed";
            }
        });
    }
}

// The client library calls the bridge through a table of C functions: memory that runs out is an answer, memFullErr
// or, for an object of the core library that cannot be made, kybaseUnknownErr; never an exception that would leave
// through the table, nor a complaint about an argument. Names come as an array, and an observer is registered or not.
TEST_F(AccessibilityMemoryTest, ARequestThatMemoryRunsOutForAnswersMemFullErr)
{
    const ControlRef pane = AddPane(fWindow, nullptr);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(pane), 0));
    const auto observer = Adopted(AXObserverCreate(nullptr, nullptr));
    const auto notification = MakeString("AXMoved");
    const auto press = MakeString("AXPress");

    const struct {
        const char* what;
        std::function<AXError()> ask;
    } requests[] = {
        { "AXUIElementCopyAttributeNames",
            [&] {
                KyArrayRef names = nullptr;
                const AXError error = AXUIElementCopyAttributeNames(element, &names);
                const auto held = Adopted(names);
                return error == noErr && names == nullptr ? AXError(kAXErrorNoValue) : error;
            } },
        { "AXUIElementPerformAction",
            [&] {
                const AXError error = AXUIElementPerformAction(element, press);
                return error == kAXErrorActionUnsupported ? AXError(noErr) : error;
            } },
        { "AXObserverAddNotification",
            [&] {
                const AXError error = AXObserverAddNotification(observer, element, notification);
                if (error == noErr)
                    AXObserverRemoveNotification(observer, element, notification);
                return error;
            } },
    };
    for (const auto& request : requests) {
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            SweepFailingAllocations(
                request.what, kMostAllowed,
                [&](FailingRun& ioRun) {
                    const AXError error = ioRun.During(request.ask);
                    EXPECT_TRUE(error == noErr || error == memFullErr || error == kybaseUnknownErr)
                        << request.what << " answers " << error << " with " << ioRun.Allowed() << " allowed";
                },
                failures);
        }
    }
}

// An attribute of a view that memory runs out for while it is asked is memory that ran out: never an attribute that
// the view lacks, nor, for a pane's children, an argument that is missing.
TEST_F(AccessibilityMemoryTest, AnAttributeThatMemoryRunsOutForAnswersMemFullErr)
{
    const ControlRef parent = AddPane(fWindow, nullptr);
    AddPane(fWindow, parent);
    AddPane(fWindow, parent);
    const Rect buttonBounds { 60, 60, 80, 140 };
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &buttonBounds, KYSTR("Go"), &button), noErr);
    GiveHelp(button);
    const auto pane = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(parent), 0));
    const auto push = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(button), 0));
    const struct {
        AXUIElementRef element;
        const char* attribute;
    } requests[] = {
        { pane, "AXChildren" },
        { pane, "AXRole" },
        { pane, "AXRoleDescription" },
        { pane, "AXPosition" },
        { push, "AXRole" },
        { push, "AXTitle" },
        { push, "AXHelp" },
    };
    for (const auto& request : requests) {
        const auto attribute = MakeString(request.attribute);
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            SweepFailingAllocations(
                request.attribute, kMostAllowed,
                [&](FailingRun& ioRun) {
                    KyTypeRef value = nullptr;
                    const AXError error =
                        ioRun.During([&] { return AXUIElementCopyAttributeValue(request.element, attribute, &value); });
                    const auto held = Adopted(value);
                    EXPECT_TRUE(error == noErr || error == memFullErr || error == kybaseUnknownErr)
                        << request.attribute << " answers " << error << " with " << ioRun.Allowed() << " allowed";
                },
                failures);
        }
    }
}

// An attribute that a pane is given while memory runs short is kept and read back, or its failure is answered: each
// run gives it to an identifier of its own, whose attributes are made at that set.
TEST_F(AccessibilityMemoryTest, AnAttributeSetIsKeptOrItsFailureIsAnswered)
{
    const ControlRef pane = AddPane(fWindow, nullptr);
    const auto hint = MakeString("hint");
    UInt64 identifier = 0;
    SweepFailingAllocations(
        "setting an attribute", kMostAllowed,
        [&](FailingRun& inRun) {
            ++identifier;
            const OSStatus status = inRun.During([&] {
                return PxObjectSetAuxiliaryAccessibilityAttribute(Object(pane), identifier, KYSTR("AXHelp"), hint);
            });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                return;
            }
            const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(pane), identifier));
            Ref<KyTypeRef> value;
            EXPECT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXHelp"), value.Out()), noErr)
                << "an attribute answered as set after " << inRun.Allowed() << " is not kept";
            EXPECT_TRUE(KyEqual(value, hint)) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// A pane's target is made at its first event, here the first request for it: memory too short for the target is
// memory that ran out, not an argument that is missing.
TEST_F(AccessibilityMemoryTest, AFirstRequestThatMemoryIsTooShortToMakeTheTargetForAnswersMemFullErr)
{
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a first request", kMostAllowed,
            [&](FailingRun& ioRun) {
                const ControlRef pane = AddPane(fWindow, nullptr);
                const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(pane), 0));
                KyArrayRef names = nullptr;
                const AXError error = ioRun.During([&] { return AXUIElementCopyAttributeNames(element, &names); });
                const auto held = Adopted(names);
                EXPECT_TRUE(error == noErr || error == memFullErr || error == kybaseUnknownErr)
                    << "answers " << error << " with " << ioRun.Allowed() << " allowed";
                DisposeControl(pane);
            },
            failures);
    }
}

// A number or a text that a handler answers reaches the client as a value, or as the memory that ran out in making
// it; never as an attribute that nothing answers.
TEST_F(AccessibilityMemoryTest, AnAnswerThatMemoryCannotConvertIsAFailureNotAnUnsupportedAttribute)
{
    const ControlRef pane = AddPane(fWindow, nullptr);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(pane), 0));
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetNamedAttribute };
    // Every name is answered, so that no failure to read it can make the request look unanswered.
    struct Answer {
        EventParamType type;
        std::vector<UInt8> bytes;
    };
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void* inAnswer) -> OSStatus {
        const auto& given = *static_cast<const Answer*>(inAnswer);
        return SetEventParameter(inEvent, kEventParamAccessibleAttributeValue, given.type,
            static_cast<UInt32>(given.bytes.size()), given.bytes.data());
    };
    const auto name = MakeString("AXAnswer");
    static constexpr SInt32 kCount = 7;
    static constexpr UniChar kLabel[] = { 'T', 'i', 'd', 'e' };
    const auto bytesOf = [](const void* inBytes, std::size_t inSize) {
        const auto* bytes = static_cast<const UInt8*>(inBytes);
        return std::vector<UInt8>(bytes, bytes + inSize);
    };
    const struct {
        const char* what;
        Answer answer;
        std::function<bool(KyTypeRef)> right;
    } cases[] = {
        { "a number", { typeSInt32, bytesOf(&kCount, sizeof(kCount)) },
            [](KyTypeRef inValue) { return NumberValue<SInt64>(inValue) == kCount; } },
        { "a text", { typeUnicodeText, bytesOf(kLabel, sizeof(kLabel)) },
            [](KyTypeRef inValue) { return ToStdString(KyCast<KyStringRef>(inValue)) == "Tide"; } },
    };
    for (const auto& c : cases) {
        EventHandlerRef handler = nullptr;
        ASSERT_EQ(InstallEventHandler(
                      PxObjectGetEventTarget(Object(pane)), answer, 1, &type, const_cast<Answer*>(&c.answer), &handler),
            noErr);
        SweepFailingAllocations(c.what, kMostAllowed, [&](FailingRun& ioRun) {
            KyTypeRef value = nullptr;
            const AXError error = ioRun.During([&] { return AXUIElementCopyAttributeValue(element, name, &value); });
            const auto held = Adopted(value);
            if (error == noErr)
                EXPECT_TRUE(c.right(value)) << c.what << " with " << ioRun.Allowed() << " allowed";
            else
                EXPECT_TRUE(error == memFullErr || error == kybaseUnknownErr)
                    << c.what << " answers " << error << " with " << ioRun.Allowed() << " allowed";
        });
        RemoveEventHandler(handler);
    }
}

// The tab group's chosen tab and a subview's parent are elements made for the answer: one that memory cannot make is
// reported in the words of the element that is missing.
TEST_F(AccessibilityMemoryTest, AnElementOfTheTabGroupThatCannotBeMadeIsReportedByWhatItIs)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "elements are made by the C allocator, which fails only without a sanitiser";
    const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), true } };
    const Rect tabsBounds { 20, 20, 220, 280 }, innerBounds { 80, 40, 100, 120 };
    ControlRef tabs = nullptr, inner = nullptr;
    ASSERT_EQ(CreateTabsControl(fWindow, &tabsBounds, kControlTabSizeLarge, kControlTabDirectionNorth,
                  std::size(entries), entries, &tabs),
        noErr);
    ASSERT_EQ(CreatePushButtonControl(fWindow, &innerBounds, KYSTR("Go"), &inner), noErr);
    ASSERT_EQ(EmbedControl(inner, tabs), noErr);
    SetControl32BitValue(tabs, 2);
    const auto value = MakeString("AXValue"), parent = MakeString("AXParent");
    const struct {
        ControlRef view;
        KyStringRef attribute;
        const char* text;
    } cases[] = {
        { tabs, value, "Plexa: value != NULL" },
        { inner, parent, "Plexa: parent != NULL" },
    };
    for (const auto& c : cases) {
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(Object(c.view), 0));
        bool reported = false;
        SweepFailingAllocations(
            c.text, kMostAllowed,
            [&](FailingRun& ioRun) {
                ioRun.Watch(c.text);
                KyTypeRef answer = nullptr;
                ioRun.During([&] { return AXUIElementCopyAttributeValue(element, c.attribute, &answer); });
                const auto held = Adopted(answer);
                reported = reported || ioRun.WatchedWasReported();
            },
            FailingAllocations::Failures::kOne);
        EXPECT_TRUE(reported) << c.text;
    }
}
