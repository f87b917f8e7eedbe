// Elements of this library's objects, and the records that clients hand back for them.

#include "Accessibility/Elements.h"
#include "Events/Application/PxApplication.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"

#include <Platform/AXElement.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

namespace {

// Checks how accessibility elements are made from an object and two identifiers, read back through
// their getters, and built from the records that arrive as data. The fixture keeps one pane alive
// and uses its address as the object, and DataOf packs a record into data of a chosen length.
// Outputs are filled with kUnwritten before a call, so an output left alone can be told from one
// that was set to zero. Reports of bad arguments are caught in a ReportLog made for each case.
constexpr UInt64 kUnwritten = 0xDEADBEEF;

class ElementsTest : public testing::Test {
protected:
    ElementsTest()
    {
        const Rect bounds { 0, 0, 50, 50 };
        CreateUserPaneControl(nullptr, &bounds, 0, &fPane);
    }
    // Runs with a null fPane when a test has disposed of the pane itself.
    ~ElementsTest() override { DisposeControl(fPane); }

    // The same address under the object's type. Nothing is retained, so the result is good only
    // while the pane lives.
    PxObjectRef Object() const { return reinterpret_cast<PxObjectRef>(fPane); }

    static Ref<KyDataRef> DataOf(const AccessibleRecord& inRecord, size_t inSize = sizeof(AccessibleRecord))
    {
        // The buffer holds at least a whole record, so the copy below stays inside it when inSize
        // is a byte short. When inSize is a byte over, the extra byte is zero. Only inSize bytes
        // go into the data.
        std::vector<UInt8> bytes(std::max(inSize, sizeof(inRecord)));
        std::memcpy(bytes.data(), &inRecord, sizeof(inRecord));
        return MakeData(bytes.data(), inSize);
    }

    ControlRef fPane = nullptr;
};

TEST_F(ElementsTest, AnElementNamesAnObjectAndASecondIdentifierOnlyBesideAFirst)
{
    // A null report marks a case that must give an element. The pair 0 and 5 breaks the rule that
    // a second identifier needs a first, while 0 and 0 is allowed.
    const struct {
        PxObjectRef object;
        UInt64 identifier, additional;
        const char* report;
    } cases[] = {
        { Object(), 5, 0, nullptr },
        { Object(), 5, 7, nullptr },
        { Object(), 0, 0, nullptr },
        { Object(), 0, 5, "Plexa: inIdentifier != 0 || inAdditionalIdentifier == 0" },
        { nullptr, 5, 7, "Plexa: inPxObject != NULL" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(c.object, c.identifier, c.additional));
        const auto label = std::to_string(c.identifier) + "," + std::to_string(c.additional);
        if (c.report != nullptr) {
            EXPECT_EQ(element, nullptr) << label;
            // Asserted, not expected, because the lines below index the first report.
            ASSERT_EQ(log.Reports().size(), 1u) << label;
            EXPECT_EQ(log.Reports()[0].text, c.report) << label;
            EXPECT_EQ(log.Reports()[0].label, "BadParam") << label;
            continue;
        }
        ASSERT_NE(element, nullptr) << label;
        // Filled so that the case of 0 and 0 shows the getters writing zero and not merely leaving
        // a zero in place.
        UInt64 identifier = kUnwritten, additional = kUnwritten;
        AXUIElementGetIdentifier(element, &identifier);
        AXUIElementGetAdditionalIdentifier(element, &additional);
        EXPECT_EQ(AXUIElementGetPxObject(element), c.object) << label;
        EXPECT_EQ(identifier, c.identifier) << label;
        EXPECT_EQ(additional, c.additional) << label;
    }
}

TEST_F(ElementsTest, TheApplicationsElementStandsForTheApplicationWhateverItsData)
{
    const PxObjectRef application = PxApplication::GetApplication();
    const auto made = Adopted(AXUIElementCreateApplication());
    UInt64 identifier = kUnwritten, additional = kUnwritten;
    AXUIElementGetIdentifier(made, &identifier);
    AXUIElementGetAdditionalIdentifier(made, &additional);
    EXPECT_EQ(AXUIElementGetPxObject(made), application);
    EXPECT_EQ(identifier, 0u);
    EXPECT_EQ(additional, 0u);

    // What a client sends with the application's tag is never read, not even when there is nothing.
    for (const Ref<KyDataRef>& data : { Ref<KyDataRef>(), DataOf({ Object(), 5, 7 }), MakeData("x", 1) }) {
        Ref<AXUIElementRef> element;
        ASSERT_EQ(CreateElementFromData(data, kAXApplicationElementType, element.Out()), noErr);
        EXPECT_EQ(AXUIElementGetPxObject(element), application);
        AXUIElementGetIdentifier(element, &identifier);
        EXPECT_EQ(identifier, 0u);
    }

    // An address that is only compared here. It is a plain reference and not a Ref, so nothing
    // tries to release it.
    auto unwritten = reinterpret_cast<AXUIElementRef>(kUnwritten);
    // The record itself is good here, so the refusal comes from the tag alone.
    EXPECT_EQ(CreateElementFromData(DataOf({ Object(), 5, 7 }), 'othr', &unwritten), kAXErrorInvalidUIElement);
    EXPECT_EQ(unwritten, reinterpret_cast<AXUIElementRef>(kUnwritten));
}

TEST_F(ElementsTest, UnpackingARecordNeedsEveryArgumentAWholeRecordAndAnObject)
{
    const AccessibleRecord named { Object(), 5, 7 };
    const struct {
        const char* what;
        Ref<KyDataRef> data;
        bool withOutputs;
        OSStatus status;
        // Whether the identifiers are set, which does not follow from the status: a record with a
        // null object gives memFullErr and still hands out 5 and 7.
        bool written;
    } cases[] = {
        { "a record", DataOf(named), true, noErr, true },
        { "no data", {}, true, paramErr, false },
        { "no outputs", DataOf(named), false, paramErr, false },
        { "a byte short", DataOf(named, sizeof(named) - 1), true, kAXErrorInvalidUIElement, false },
        { "a byte over", DataOf(named, sizeof(named) + 1), true, kAXErrorInvalidUIElement, false },
        { "no object", DataOf({ nullptr, 5, 7 }), true, memFullErr, true },
    };
    for (const auto& c : cases) {
        auto object = reinterpret_cast<PxObjectRef>(kUnwritten);
        UInt64 identifier = kUnwritten, additional = kUnwritten;
        const OSStatus status = c.withOutputs
            ? AXUIElementDataGetPxObjectAndIdentifiers(c.data, &object, &identifier, &additional)
            : AXUIElementDataGetPxObjectAndIdentifiers(c.data, nullptr, nullptr, nullptr);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(identifier, c.written ? 5 : kUnwritten) << c.what;
        EXPECT_EQ(additional, c.written ? 7 : kUnwritten) << c.what;
    }
}

TEST_F(ElementsTest, ARecordFromAClientBecomesAnElementOnlyWhileItsObjectLives)
{
    Ref<AXUIElementRef> element;
    ASSERT_EQ(AXUIElementCreateWithAXUIElementData(DataOf({ Object(), 5, 7 }), element.Out()), noErr);
    EXPECT_EQ(AXUIElementGetPxObject(element), Object());
    UInt64 additional = 0;
    AXUIElementGetAdditionalIdentifier(element, &additional);
    EXPECT_EQ(additional, 7u);

    const AccessibleRecord named { Object(), 0, 0 };
    // Sizes one byte either side of the record are refused even though the object is alive, and so
    // is null data.
    for (const auto& data : { DataOf(named, sizeof(named) - 1), DataOf(named, sizeof(named) + 1), Ref<KyDataRef>() })
        EXPECT_EQ(AXUIElementCreateWithAXUIElementData(data, element.Out()), kAXErrorInvalidUIElement);
    // The data holds the bare address of the pane and does not keep it alive, so after the next
    // line the record names an object that is gone.
    const Ref<KyDataRef> stale = DataOf(named);
    // Clears fPane before the disposal, so the destructor does not dispose of the same pane twice.
    DisposeControl(std::exchange(fPane, nullptr));
    EXPECT_EQ(AXUIElementCreateWithAXUIElementData(stale, element.Out()), kAXErrorInvalidUIElement);
    EXPECT_EQ(CreateElementFromData(stale, kTalvinElementType, element.Out()), kAXErrorInvalidUIElement);
}

TEST_F(ElementsTest, AnIdentifierIsWrittenOnlyFromAnElementThatCouldBeRead)
{
    const struct {
        const char* what;
        Ref<AXUIElementRef> element;
        // What the getter leaves in the output: 5 from this library's element, 0 from one with
        // another tag, and kUnwritten when nothing could be read.
        UInt64 identifier;
    } cases[] = {
        { "ours", Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(Object(), 5, 7)), 5 },
        { "another library's", Adopted(_AXUIElementCreateWithPtr("x", 1, 'othr')), 0 },
        // Not an element at all: its data cannot be had.
        { "a string", Adopted(reinterpret_cast<AXUIElementRef>(MakeString("none").Leak())), kUnwritten },
    };
    for (const auto& c : cases) {
        UInt64 identifier = kUnwritten, additional = kUnwritten;
        AXUIElementGetIdentifier(c.element, &identifier);
        EXPECT_EQ(identifier, c.identifier) << c.what;
        AXUIElementGetAdditionalIdentifier(c.element, &additional);
        // Our element carries 7 as its second identifier; for the other two the outcome matches
        // the first getter's, 0 or kUnwritten.
        EXPECT_EQ(additional, c.identifier == 5 ? 7 : c.identifier) << c.what;
    }
}

TEST_F(ElementsTest, EachMissingArgumentOfAnIdentifierGetterIsReportedByItself)
{
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(Object(), 5, 7));
    UInt64 written = kUnwritten;
    const struct {
        const char* what;
        AXUIElementRef element;
        UInt64* out;
        // Null stands for the getter's own message about its output, which differs between the two
        // getters. With both arguments missing only the element is reported, so each case gives
        // exactly one report.
        const char* report;
    } cases[] = {
        { "no element", nullptr, &written, "Plexa: inUIElement != NULL" },
        { "no output", element, nullptr, nullptr },
        { "neither", nullptr, nullptr, "Plexa: inUIElement != NULL" },
    };
    using Getter = void (*)(AXUIElementRef, UInt64*);
    const struct {
        Getter get;
        const char* output;
    } getters[] = {
        { AXUIElementGetIdentifier, "Plexa: outIdentifier != NULL" },
        { AXUIElementGetAdditionalIdentifier, "Plexa: outAdditionalIdentifier != NULL" },
    };
    for (const auto& getter : getters) {
        for (const auto& c : cases) {
            const ReportLog log;
            getter.get(c.element, c.out);
            ASSERT_EQ(log.Reports().size(), 1u) << c.what;
            EXPECT_EQ(log.Reports()[0].text, c.report != nullptr ? c.report : getter.output) << c.what;
            EXPECT_EQ(log.Reports()[0].label, "BadParam") << c.what;
            EXPECT_EQ(written, kUnwritten) << c.what;
        }
    }
}

}
